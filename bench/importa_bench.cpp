// The import of a text file of 100,000 articulos_maestro rows into the
// empty table against LOAD DATA of the same rows into it emptied, run in
// turns (A B A B ...): the goal line gives the median of the pairs' ratios
// and their spread. Then a branch's daily path, each against the bare
// statements of the same writes, in turns: the same file again over the rows
// it wrote (nothing changes) against LOAD DATA ... REPLACE of them; the
// exchange's file of the articles with their stock rows, 1 % of its
// descriptions and prices changed, against REPLACE of both tables and the
// price-change journal of those rows. Then the export's own workbook of the
// 100,000 articles (every column, with their stock rows) against the text
// export of the same rows, each imported in a process of its own: times,
// and the workbook's peak memory against the 256 MB an import may hold.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ArchivoIntercambioBench.h"
#include "BaseBench.h"
#include "Intercalado.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Connection.h"
#include "platform/data/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

const char* kBase = "cvn_bench_importa";
constexpr int kPares = 5;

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
    SalidaBench salida;
    FijaSalidaExporta(&salida);
    const bool hijo = CorreComoHijo(
        [](const QString& archivo) { return ImportaArticulos(archivo, false) && !QFile::exists(archivo); },
        [&](bool ok) { return QStringList{ok ? QString::number(Filas()) : salida.ultima.left(400)}; });
    FijaSalidaExporta(nullptr);
    return hijo;
}


// A copy of an exchange file with the short description of one row in a
// hundred of articulos_maestro and the price of one in a hundred of
// articulos_existencias changed; the prices changed, or -1.
int CambiaUnoPorCiento(const QString& origen, const QString& destino)
{
    int precios = 0;
    const bool ok = CambiaArchivoIntercambio(
        origen, destino, [&](const QString& tabla, int renglon, QStringList& campos, const TColumnaBench& columna) {
            if (renglon % 100 != 0)
                return;
            if (tabla == QLatin1String("ARTICULOS_MAESTRO")) {
                const qsizetype i = columna("DESCRIPCION_CORTA");
                if (i > 0 && i < campos.size())
                    campos[i] = QStringLiteral("DESCRIPCION CAMBIADA");
            } else if (tabla == QLatin1String("ARTICULOS_EXISTENCIAS")) {
                const qsizetype i = columna("PRECIO_VENTA");
                if (i > 0 && i < campos.size()) {
                    campos[i] = QString::number(campos[i].toDouble() + 1, 'f', 2);
                    ++precios;
                }
            }
        });
    return ok ? precios : -1;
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
    SalidaBench salida;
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
    std::printf("Importación de %d artículos desde texto a la tabla vacía: %.0f ms; LOAD DATA: %.0f ms "
                "(medianas de %d pares); razón %.2f (meta <= 3); dispersión %.2f a %.2f\n",
                kArticulosBench, r.msMedido, r.msBase, kPares, r.mediana, r.bajo, r.alto);

    // the same file again over the rows it wrote: nothing changes
    auto reemplaza = [&] {
        return Con().Execute(QStringLiteral("load data infile ") + data::Quote(plano)
                             + QStringLiteral(" replace into table articulos_maestro"))
               && Filas() == filas;
    };
    if (!CorreParIntercalado(kPares, {"reimporta", importa}, {"reemplaza", reemplaza})) {
        std::fprintf(stderr, "la reimportación o el reemplazo falló: %s\n", qPrintable(salida.ultima));
        return 1;
    }
    std::printf("El mismo archivo otra vez sobre sus renglones (%d artículos, ninguno cambia): %.0f ms; "
                "LOAD DATA ... REPLACE de los mismos renglones: %.0f ms; %s\n",
                kArticulosBench, MedianaMs("reimporta"), MedianaMs("reemplaza"),
                TextoRazon(RazonPares("reimporta", "reemplaza"), "1.5").c_str());

    // the exchange's file of the articles with their stock rows, sent by the
    // head office to every branch (its rows carry no branch: they are this
    // one's, prices included), 1 % of its descriptions and prices changed
    const QString diario = carpeta.path() + QStringLiteral("/diario/");
    QDir().mkpath(diario);
    gDirectorioExporta = diario;
    const bool exportado = ExportaArticulos(0, QStringLiteral("A"), QString(), QStringLiteral("ZZZZZZZZZZ"),
                                            QStringLiteral("TODAS"), QStringLiteral("TODAS"), false, false, false, 0);
    gDirectorioExporta = carpeta.path() + QLatin1Char('/');
    const QStringList textos = QDir(diario).entryList({QStringLiteral("Articulos*.txt")});
    if (!exportado || textos.size() != 1) {
        std::fprintf(stderr, "no se pudo exportar el archivo de artículos: %s\n", qPrintable(salida.ultima));
        return 1;
    }
    const QString completo = diario + textos.first();
    const QString cambiado = carpeta.path() + QStringLiteral("/cambiado.txt");
    const QString aplica = carpeta.path() + QStringLiteral("/Cambios.txt");
    const int cambiados = CambiaUnoPorCiento(completo, cambiado);
    if (cambiados <= 0) {
        std::fprintf(stderr, "no se pudo cambiar el archivo de artículos\n");
        return 1;
    }
    // the rows before and after the changes, as the server's own files
    const QString m0 = carpeta.path() + QStringLiteral("/m0.tsv"), e0 = carpeta.path() + QStringLiteral("/e0.tsv");
    const QString m1 = carpeta.path() + QStringLiteral("/m1.tsv"), e1 = carpeta.path() + QStringLiteral("/e1.tsv");
    const QString d1 = carpeta.path() + QStringLiteral("/d1.tsv");
    auto saca = [](const QString& tabla, const QString& ruta) {
        return Con().Execute(QStringLiteral("select * into outfile ") + data::Quote(ruta) + QStringLiteral(" from ")
                             + tabla);
    };
    auto reemplazaTabla = [](const QString& tabla, const QString& ruta) {
        return Con().Execute(QStringLiteral("load data infile ") + data::Quote(ruta)
                             + QStringLiteral(" replace into table ") + tabla);
    };
    auto sinDiario = [] {
        return Con().Execute(QStringLiteral("delete from importacion_cambios_precios_detalle"))
               && Con().Execute(QStringLiteral("delete from importacion_cambios_precios_maestro"));
    };
    // both sides start from the rows as the file had them
    auto restaura = [&] {
        return reemplazaTabla(QStringLiteral("articulos_maestro"), m0)
               && reemplazaTabla(QStringLiteral("articulos_existencias"), e0) && sinDiario();
    };
    auto cuenta = [](const QString& sql) {
        QSqlQuery q(Con().Database());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    };
    auto importaCambios = [&] {
        QFile::remove(aplica);
        QFile::copy(cambiado, aplica);
        return ImportaArticulos(aplica, false)
               && cuenta(QStringLiteral("select count(*) from importacion_cambios_precios_detalle")) == cambiados;
    };
    QString fechaDiario;
    if (!saca(QStringLiteral("articulos_maestro"), m0) || !saca(QStringLiteral("articulos_existencias"), e0)
        || !sinDiario() || !importaCambios()) {
        std::fprintf(stderr, "el archivo cambiado no se importó: %s (%d renglones en el diario)\n",
                     qPrintable(salida.ultima),
                     cuenta(QStringLiteral("select count(*) from importacion_cambios_precios_detalle")));
        return 1;
    }
    {
        QSqlQuery q(Con().Database());
        if (q.exec(QStringLiteral("select fecha_cambio, tipo_cambio from importacion_cambios_precios_maestro"))
            && q.next())
            fechaDiario = q.value(0).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (fechaDiario.isEmpty() || !saca(QStringLiteral("articulos_maestro"), m1)
        || !saca(QStringLiteral("articulos_existencias"), e1)
        || !saca(QStringLiteral("importacion_cambios_precios_detalle"), d1)) {
        std::fprintf(stderr, "%s\n", qPrintable(Con().LastError()));
        return 1;
    }
    // the same writes as bare statements in one transaction: every row of
    // both tables, the journal and its lines
    auto directas = [&] {
        QSqlDatabase db = Con().Database();
        db.transaction();
        const bool ok = reemplazaTabla(QStringLiteral("articulos_maestro"), m1)
                        && reemplazaTabla(QStringLiteral("articulos_existencias"), e1)
                        && Con().Execute(QStringLiteral("insert into importacion_cambios_precios_maestro values ('")
                                         + fechaDiario + QStringLiteral("', 'D', 'N')"))
                        && Con().Execute(QStringLiteral("load data infile ") + data::Quote(d1)
                                         + QStringLiteral(" into table importacion_cambios_precios_detalle"));
        db.commit();
        return ok;
    };
    const int existencias = cuenta(QStringLiteral("select count(*) from articulos_existencias"));
    if (!CorreParIntercalado(kPares, {"cambios", importaCambios, restaura}, {"directas", directas, restaura})) {
        std::fprintf(stderr, "la importación de los cambios o sus sentencias fallaron: %s\n", qPrintable(salida.ultima));
        return 1;
    }
    std::printf("El archivo de %d artículos con sus %d existencias, %d precios y descripciones cambiados (1 %%): "
                "%.0f ms; REPLACE de las dos tablas con el diario de cambios de precios: %.0f ms; %s\n",
                kArticulosBench, existencias, cambiados, MedianaMs("cambios"), MedianaMs("directas"),
                TextoRazon(RazonPares("cambios", "directas"), "2").c_str());
    if (!restaura())
        return 1;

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
    // the export's own workbook, every column, back into the emptied tables,
    // and its text form of the same rows
    const QString libros = carpeta.path() + QStringLiteral("/libro/");
    QDir().mkpath(libros);
    gDirectorioExporta = libros;
    const bool conLibro = ExportaArticulos(0, QStringLiteral("A"), QString(), QStringLiteral("ZZZZZZZZZZ"),
                                           QStringLiteral("TODAS"), QString(), false, true, false, 0);
    const bool conTexto = ExportaArticulos(0, QStringLiteral("A"), QString(), QStringLiteral("ZZZZZZZZZZ"),
                                           QStringLiteral("TODAS"), QString(), false, false, false, 0);
    gDirectorioExporta = carpeta.path() + QLatin1Char('/');
    const QStringList xlsx = QDir(libros).entryList({QStringLiteral("Articulos*.xlsx")});
    const QStringList txt = QDir(libros).entryList({QStringLiteral("Articulos*.txt")});
    if (!conLibro || !conTexto || xlsx.size() != 1 || txt.size() != 1) {
        std::fprintf(stderr, "no se pudo exportar el libro o su texto: %s\n", qPrintable(salida.ultima));
        return 1;
    }
    const QString libro = libros + xlsx.first();
    const QString textoLibro = libros + txt.first();
    const QString copiaTexto = carpeta.path() + QStringLiteral("/texto_libro.txt");
    const QString copiaLibro = carpeta.path() + QStringLiteral("/libro.xlsx");
    QFile::copy(textoLibro, copiaTexto);
    QFile::copy(libro, copiaLibro);
    const double mbLibro = QFileInfo(libro).size() / 1048576.0;
    // in turns, each in a process of its own (an imported file is renamed:
    // both are put back before their runs)
    CorridaHijo texto, h;
    std::vector<double> razones;
    std::vector<double> msTexto, msLibro;
    double mb = 0;
    for (int i = 0; i < 3; ++i) {
        QFile::remove(textoLibro);
        QFile::copy(copiaTexto, textoLibro);
        QFile::remove(libro);
        QFile::copy(copiaLibro, libro);
        if (!enHijo(textoLibro, texto) || !enHijo(libro, h))
            return 1;
        msTexto.push_back(texto.ms);
        msLibro.push_back(h.ms);
        razones.push_back(h.ms / texto.ms);
        mb = std::max(mb, h.mb);
    }
    std::sort(razones.begin(), razones.end());
    std::sort(msTexto.begin(), msTexto.end());
    std::sort(msLibro.begin(), msLibro.end());
    std::printf("Libro de la exportación de %d artículos (todas las columnas, con sus existencias; %.1f MB): "
                "importado entero, %s artículos, en %.0f ms; el texto de los mismos renglones: %.0f ms "
                "(medianas de 3 pares, cada uno en un proceso propio); razón %.2f (meta <= 2); dispersión %.2f a %.2f; "
                "memoria máxima %.0f MB frente a 256 MB (meta <= 1: %.2f)\n",
                kArticulosBench, mbLibro, qPrintable(h.datos.value(0)), msLibro[1], msTexto[1], razones[1],
                razones.front(), razones.back(), mb, mb / 256);
    FijaSalidaExporta(nullptr);
    delete DMComun;
    DMComun = nullptr;
    return mb <= 256 ? 0 : 2;
}
