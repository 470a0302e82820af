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
#include <QProcess>
#include <sys/resource.h>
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

// In the child: imports the workbook into the emptied tables and prints
// "1|rows|ms|MB" or "0|<text>|ms|MB".
int ImportaLibro(const QString& archivo)
{
    if (!IniciaModulosBench("IMPORTACION"))
        return 1;
    SinSalida salida;
    FijaSalidaExporta(&salida);
    gSucursal = QStringLiteral("001");
    QElapsedTimer t;
    t.start();
    const bool ok = ImportaArticulos(archivo, false);
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("%d|%s|%.0f|%.1f\n", ok && !QFile::exists(archivo) ? 1 : 0,
                qPrintable(ok ? QString::number(Filas()) : salida.ultima.left(200)), ms, MemoriaMaximaMb());
    FijaSalidaExporta(nullptr);
    delete DMComun;
    DMComun = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // the child: its first argument would be taken for the configuration file
    if (const QString libro = qEnvironmentVariable("CORVANTA_BENCH_LIBRO"); !libro.isEmpty())
        return ImportaLibro(libro);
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
    struct Hijo {
        QString filas;
        double ms = 0, mb = 0;
    };
    auto enHijo = [&](const QString& ruta, Hijo& h) {
        if (!vacia() || !Con().Execute(QStringLiteral("truncate table articulos_existencias"))) {
            std::fprintf(stderr, "%s\n", qPrintable(Con().LastError()));
            return false;
        }
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("CORVANTA_BENCH_LIBRO"), ruta);
        hijo.setProcessEnvironment(entorno);
        hijo.start(QCoreApplication::applicationFilePath(), {});
        const bool termino = hijo.waitForFinished(3600000) && hijo.exitCode() == 0;
        const QStringList partes =
            QString::fromUtf8(hijo.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last().split(QLatin1Char('|'));
        if (!termino || partes.size() != 4 || partes[0] != QLatin1String("1")) {
            std::fprintf(stderr, "%s no se importó: %s %s\n", qPrintable(ruta), qPrintable(partes.join(QLatin1Char('|'))),
                         qPrintable(QString::fromUtf8(hijo.readAllStandardError()).left(500)));
            return false;
        }
        h = {partes[1], partes[2].toDouble(), partes[3].toDouble()};
        return true;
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
    Hijo texto;
    QFile::remove(archivo);
    QFile::copy(copia, archivo);
    if (!enHijo(archivo, texto))
        return 1;
    std::printf("El mismo archivo de texto en un proceso propio: %.0f ms, memoria máxima %.0f MB\n", texto.ms, texto.mb);

    Hijo h;
    if (!enHijo(libro, h))
        return 1;
    const double mb = h.mb;
    std::printf("Libro de la exportación de %d artículos (todas las columnas, con sus existencias; %.1f MB): "
                "importado entero, %s artículos, en %.0f ms; memoria máxima %.0f MB frente a 256 MB (meta <= 1: %.2f)\n",
                kArticulosBench, mbLibro, qPrintable(h.filas), h.ms, mb, mb / 256);
    FijaSalidaExporta(nullptr);
    delete DMComun;
    DMComun = nullptr;
    return mb <= 256 ? 0 : 2;
}
