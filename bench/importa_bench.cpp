// The import of a text file of 100,000 articulos_maestro rows into the
// empty table against LOAD DATA of the same rows into it emptied, run in
// turns (A B A B ...): the goal line gives the median of the pairs' ratios
// and their spread; then the time of importing the file again over the
// rows it wrote (every row an update).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "BaseBench.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Connection.h"
#include "platform/data/Sql.h"

#include <QSqlQuery>

namespace {

const char* kBase = "cvn_bench_importa";
constexpr int kPares = 5;

// Only what went wrong reaches the console.
class SinSalida : public TSalidaExporta {
public:
    void Linea(const QString& texto) override { ultima = texto; }
    QString ultima;
};

data::Connection& Con() { return *DMComun->ADOConnectionCorvanta; }

int Filas()
{
    data::Connection& c = Con();
    QSqlQuery q(c.Database());
    return q.exec("select count(*) from articulos_maestro") && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path())
        || !LlenaCatalogoBench(kBase, QStringLiteral("ART"), {QStringLiteral("001")}))
        return 1;
    if (!IniciaModulosBench("IMPORTACION"))
        return 1;
    SinSalida salida;
    FijaSalidaExporta(&salida);
    gDirectorioExporta = carpeta.path() + QLatin1Char('/');
    gSucursal = QStringLiteral("001");
    // the exchange file, and the same rows as the server's own file
    TCorridaExporta corrida;
    if (!corrida.Exporta(QStringLiteral("Articulos.txt"), QStringLiteral("Articulos_maestro"),
                         QStringLiteral("select * from articulos_maestro order by cod_articulo"), QStringLiteral("A"),
                         true, true, false, false)) {
        std::fprintf(stderr, "no se pudo exportar\n");
        return 1;
    }
    const QString archivo = carpeta.path() + QStringLiteral("/Articulos.txt");
    const QString copia = carpeta.path() + QStringLiteral("/copia.txt");
    const QString plano = carpeta.path() + QStringLiteral("/articulos.tsv");
    QFile::copy(archivo, copia);
    const int filas = Filas();   // the catalogue and the seeded articles
    if (!Con().Execute(QStringLiteral("select * into outfile ") + data::Quote(plano) + QStringLiteral(" from articulos_maestro"))) {
        std::fprintf(stderr, "%s\n", qPrintable(Con().LastError()));
        return 1;
    }
    auto vacia = [] { return Con().Execute(QStringLiteral("truncate table articulos_maestro")); };
    auto importa = [&] {
        QFile::remove(archivo);
        QFile::copy(copia, archivo);
        return ImportaArticulos(archivo, false) && Filas() == filas;
    };
    auto carga = [&] {
        return Con().Execute(QStringLiteral("load data infile ") + data::Quote(plano)
                             + QStringLiteral(" into table articulos_maestro"))
               && Filas() == filas;
    };
    // one of each first: caches warm
    if (!vacia() || !carga()) {
        std::fprintf(stderr, "LOAD DATA falló: %s\n", qPrintable(Con().LastError()));
        return 1;
    }
    if (!vacia() || !importa()) {
        std::fprintf(stderr, "la importación falló: %s (%d renglones)\n", qPrintable(salida.ultima), Filas());
        return 1;
    }
    const bool ok = CorreParIntercalado(kPares, {"importa", [&] { return vacia() && importa(); }},
                                        {"carga", [&] { return vacia() && carga(); }});
    const RazonBench r = RazonPares("importa", "carga");
    if (!ok) {
        std::fprintf(stderr, "la importación o la carga falló\n");
        return 1;
    }
    QElapsedTimer t;
    t.start();
    if (!importa()) {
        std::fprintf(stderr, "la reimportación falló\n");
        return 1;
    }
    const double otraVez = t.nsecsElapsed() / 1e6;
    std::printf("Importación de %d artículos desde texto a la tabla vacía: %.0f ms; LOAD DATA: %.0f ms "
                "(medianas de %d pares); razón %.2f (meta <= 4); dispersión %.2f a %.2f; reimportación sobre los "
                "mismos renglones: %.0f ms\n",
                kArticulosBench, r.msMedido, r.msBase, kPares, r.mediana, r.bajo, r.alto, otraVez);
    FijaSalidaExporta(nullptr);
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
