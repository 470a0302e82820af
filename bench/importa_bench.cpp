// The import of a text file of 100,000 articulos_maestro rows into the
// empty table against LOAD DATA of the same rows into it emptied, run in
// turns (A B A B ...): the goal line gives the median of the pairs' ratios
// and their spread; then the time of importing the file again over the
// rows it wrote (every row an update). Then the export's own workbook of
// the 100,000 articles (every column, with their stock rows) imported in a
// process of its own: its time and peak memory against the 256 MB an import
// may hold.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// In the child: imports the file into the emptied tables; the rows then, or
// the memo's last line when it was refused.
bool ImportaComoHijo()
{
    SinSalida salida;
    FijaSalidaExporta(&salida);
    const bool hijo = CorreComoHijo(
        [](const QString& archivo) { return ImportaArticulos(archivo, false) && !QFile::exists(archivo); },
        [&](bool ok) { return QStringList{ok ? QString::number(Filas()) : salida.ultima.left(200)}; });
    FijaSalidaExporta(nullptr);
    return hijo;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (ImportaComoHijo())
        return 0;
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

    // a file imported in a process of its own, into the emptied tables:
    // rows, milliseconds and peak memory, or false (after a line on stderr)
    auto enHijo = [&](const QString& ruta, CorridaHijo& h) {
        if (!vacia() || !Con().Execute(QStringLiteral("truncate table articulos_existencias"))) {
            std::fprintf(stderr, "%s\n", qPrintable(Con().LastError()));
            return false;
        }
        if (!CorreEnHijo(ruta, h))
            return false;
        if (!h.ok)
            std::fprintf(stderr, "%s no se importó: %s\n", qPrintable(ruta), qPrintable(h.datos.join(QLatin1Char(' '))));
        return h.ok;
    };
    // the export's own workbook, every column, back into the emptied tables
    if (!ExportaArticulos(0, QStringLiteral("A"), QString(), QStringLiteral("ZZZZZZZZZZ"), QStringLiteral("TODAS"),
                          QString(), false, true, false, 0)) {
        std::fprintf(stderr, "no se pudo exportar el libro: %s\n", qPrintable(salida.ultima));
        return 1;
    }
    const QStringList libros = QDir(carpeta.path()).entryList({QStringLiteral("Articulos*.xlsx")});
    if (libros.size() != 1) {
        std::fprintf(stderr, "el libro exportado no está: %s\n", qPrintable(libros.join(QLatin1Char(' '))));
        return 1;
    }
    const QString libro = carpeta.path() + QLatin1Char('/') + libros.first();
    const double mbLibro = QFileInfo(libro).size() / 1048576.0;
    CorridaHijo texto;
    QFile::remove(archivo);
    QFile::copy(copia, archivo);
    if (!enHijo(archivo, texto))
        return 1;
    std::printf("El mismo archivo de texto en un proceso propio: %.0f ms, memoria máxima %.0f MB\n", texto.ms, texto.mb);

    CorridaHijo h;
    if (!enHijo(libro, h))
        return 1;
    const double mb = h.mb;
    std::printf("Libro de la exportación de %d artículos (todas las columnas, con sus existencias; %.1f MB): "
                "importado entero, %s artículos, en %.0f ms; memoria máxima %.0f MB frente a 256 MB (meta <= 1: %.2f)\n",
                kArticulosBench, mbLibro, qPrintable(h.datos.value(0)), h.ms, mb, mb / 256);
    FijaSalidaExporta(nullptr);
    delete DMComun;
    DMComun = nullptr;
    return mb <= 256 ? 0 : 2;
}
