// Hostile workbooks read as an import reads them (files::WorkbookRows, one
// row at a time), each read in a child process of its own so that its peak
// memory (VmHWM) is the read's alone: a sheet of shared strings that
// inflates to 200 MB, a valid-looking sheet of 899,281 rows, one cell of
// 200 MB, rows that reach column XFD, elements nested millions deep, and a
// book of the size a branch exchange sends. Each read runs in turns with inflating the same parts to
// nothing (A B A B ...). Per book: the peak memory against the 256 MB an
// import may hold, and the time against the inflating. Then the old binary
// books (.xls): one of Excel 4 declaring 65,535 x 256 cells in 28 bytes, one cell at
// (65,536, 256) in 1, 3 and 6 sheets, 12 sheets of one cell at (65,535,
// 255) without DIMENSIONS records, 20 dates of 2,000,000,000 days, and a
// plain one of 60,000 rows of 3 dates, each read once: time and peak memory.
// Last, hostile files taken by the import itself, each in a process of its
// own, against the 2 s and 256 MB an import of them may take: a 1.6 KB book
// whose one data row is row 1,048,576 (motivos de devolución and the
// combined sheet of articles), a 3.8 MB book of 7.5 million valid rows, two
// books of a few KB whose workbook or shared strings part, in UTF-16, uses
// an entity of 4,000 characters 170,000 times, 250,000 valid rows beside a
// megabyte of padding in an entry no sheet reads, the .xls without
// DIMENSIONS, and a text file whose header line is 200 MB.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QtEndian>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

#include "BaseBench.h"
#include "Intercalado.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/files/Workbook.h"
#include "platform/files/Zip.h"
#include "core/datamodule/CvnDMComun.h"

namespace {

constexpr int kPares = 3;
constexpr double kMemoriaMeta = 256;   // MB an import may hold

// In the child: reads the book and prints "1|" or "0|<text>", then the peak.
int Lee(const QString& ruta)
{
    files::WorkbookRows libro;
    QString error;
    qint64 celdas = 0;
    bool ok = libro.Open(ruta, error);
    for (int h = 0; ok && h < libro.Names().size(); ++h)
        ok = libro.ReadRows(h, [&](qint64, const QList<files::Cell>& r) {
            celdas += r.size();
            return true;
        }, error);
    std::printf("%d|%s|%lld|%.1f\n", ok ? 1 : 0, qPrintable(error.left(200)), celdas, MemoriaMaximaMb());
    return 0;
}

// In the child: inflates every entry to nothing.
int Infla(const QString& ruta)
{
    QStringList nombres;
    QString error;
    if (!files::ZipEntryNames(ruta, nombres, error))
        return 1;
    QByteArray bufer(65536, Qt::Uninitialized);
    qint64 total = 0;
    for (const QString& n : nombres) {
        files::ZipEntryReader r;
        if (!r.Open(ruta, n, qint64(1) << 40, error))
            return 1;
        for (qint64 k; (k = r.Read(bufer.data(), bufer.size())) > 0;)
            total += k;
    }
    std::printf("1|%lld|0|%.1f\n", total, MemoriaMaximaMb());
    return 0;
}

struct Resultado {
    bool leido = false;
    QString texto;
    qint64 celdas = 0;
    double mb = 0;
};

bool Hijo(const QString& modo, const QString& ruta, Resultado& r)
{
    QProcess p;
    p.start(QApplication::applicationFilePath(), {modo, ruta});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return false;
    const QStringList partes = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('|'));
    if (partes.size() != 4)
        return false;
    r.leido = partes[0] == QLatin1String("1");
    r.texto = partes[1];
    r.celdas = partes[2].toLongLong();
    r.mb = partes[3].toDouble();
    return true;
}

// A part written a piece at a time (the hostile ones are hundreds of MB).
class Parte {
public:
    Parte(const QString& ruta) : f_(ruta) { f_.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    Parte& operator<<(const QByteArray& b)
    {
        f_.write(b);
        return *this;
    }
    bool Cierra() { return f_.flush() && (f_.close(), true); }

private:
    QFile f_;
};

// Parts of a book written as they stand, in place of those Libro makes,
// and an entry that no sheet reads.
struct Otras {
    QByteArray libro, cadenas, relleno;
};

// A workbook of one sheet (or `hojas` sheets over it) whose sheet data, and
// shared strings when given, `escribe` puts into the parts.
QString Libro(const QString& carpeta, const QString& nombre,
              const std::function<void(Parte& hoja, Parte& cadenas)>& escribe,
              const QByteArray& nombreHoja = "Hoja1", const Otras& otras = {})
{
    const QString dir = carpeta + QLatin1Char('/') + nombre;
    QDir().mkpath(dir);
    auto texto = [&](const QString& archivo, const QByteArray& bytes) {
        Parte p(dir + QLatin1Char('/') + archivo);
        p << bytes;
        p.Cierra();
    };
    texto("workbook.xml", !otras.libro.isEmpty() ? otras.libro
                          : "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"" + nombreHoja + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    texto("rels.xml", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
    {
        Parte hoja(dir + QStringLiteral("/sheet1.xml"));
        Parte cadenas(dir + QStringLiteral("/sharedStrings.xml"));
        hoja << "<worksheet><sheetData>";
        cadenas << "<sst>";
        escribe(hoja, cadenas);
        hoja << "</sheetData></worksheet>";
        cadenas << "</sst>";
        hoja.Cierra();
        cadenas.Cierra();
    }
    if (!otras.cadenas.isEmpty())
        texto("sharedStrings.xml", otras.cadenas);
    QList<files::ZipSource> partes{{dir + QStringLiteral("/workbook.xml"), QStringLiteral("xl/workbook.xml")},
                                   {dir + QStringLiteral("/rels.xml"), QStringLiteral("xl/_rels/workbook.xml.rels")},
                                   {dir + QStringLiteral("/sharedStrings.xml"), QStringLiteral("xl/sharedStrings.xml")},
                                   {dir + QStringLiteral("/sheet1.xml"), QStringLiteral("xl/worksheets/sheet1.xml")}};
    if (!otras.relleno.isEmpty()) {
        texto("relleno.bin", otras.relleno);
        partes.append({dir + QStringLiteral("/relleno.bin"), QStringLiteral("xl/media/relleno.bin")});
    }
    const QString archivo = carpeta + QLatin1Char('/') + nombre + QStringLiteral(".xlsx");
    QString error;
    if (!files::CreateZip(archivo, partes, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return {};
    }
    QDir(dir).removeRecursively();
    return archivo;
}

struct Caso {
    const char* nombre;
    const char* descripcion;
    std::function<void(Parte&, Parte&)> escribe;
};

std::vector<Caso> Casos()
{
    return {
        {"cadenas", "800,000 cadenas compartidas de 250 letras, 200 MB de XML",
         [](Parte& hoja, Parte& cadenas) {
             const QByteArray si = "<si><t>" + QByteArray(250, 'x') + "</t></si>";
             for (int i = 0; i < 800000; ++i)
                 cadenas << si;
             hoja << "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>1</v></c></row>";
         }},
        {"renglones", "899,281 renglones de 3 celdas",
         [](Parte& hoja, Parte& cadenas) {
             cadenas << "<si><t>ARTICULO</t></si>";
             for (int r = 1; r <= 899281; ++r) {
                 const QByteArray n = QByteArray::number(r);
                 hoja << "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>0</v></c><c r=\"B" + n + "\"><v>" + n
                             + "</v></c><c r=\"C" + n + "\"><v>15.8</v></c></row>";
             }
         }},
        {"celda", "una celda de 200 MB",
         [](Parte& hoja, Parte&) {
             hoja << "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>";
             const QByteArray mb(1 << 20, 'x');
             for (int i = 0; i < 200; ++i)
                 hoja << mb;
             hoja << "</t></is></c></row>";
         }},
        {"lejanas", "2,000 renglones con una celda en la columna XFD",
         [](Parte& hoja, Parte&) {
             for (int r = 1; r <= 2000; ++r) {
                 const QByteArray n = QByteArray::number(r);
                 hoja << "<row r=\"" + n + "\"><c r=\"XFD" + n + "\"><v>1</v></c></row>";
             }
         }},
        {"anidado", "50,000,000 elementos anidados",
         [](Parte& hoja, Parte&) {
             hoja << "<row r=\"1\">";
             QByteArray bloque;
             for (int i = 0; i < 100000; ++i)
                 bloque += "<a>";
             for (int i = 0; i < 500; ++i)
                 hoja << bloque;
             hoja << "</row>";
         }},
        {"sucursal", "libro de intercambio: 50,000 renglones de 30 columnas",
         [](Parte& hoja, Parte& cadenas) {
             for (int i = 0; i < 1000; ++i)
                 cadenas << "<si><t>TEXTO " + QByteArray::number(i) + "</t></si>";
             for (int r = 1; r <= 50000; ++r) {
                 const QByteArray n = QByteArray::number(r);
                 QByteArray fila = "<row r=\"" + n + "\">";
                 for (int c = 0; c < 30; ++c)
                     fila += c % 2 ? "<c t=\"s\"><v>" + QByteArray::number((r * 31 + c) % 1000) + "</v></c>"
                                   : "<c><v>" + QByteArray::number(r * 0.25 + c) + "</v></c>";
                 hoja << fila + "</row>";
             }
         }},
    };
}

// The .xls of 12 sheets, each with one cell at row 65,535 and column 255,
// whose DIMENSIONS records have another type: freexl sizes such a sheet by
// its farthest cell. The first sheet is named `primera`.
bool XlsSinDimensiones(const QString& ruta, const QString& primera)
{
    QProcess p;
    p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
            {"-c",
             "import xlwt,sys\nb=xlwt.Workbook()\n"
             "for i in range(12): b.add_sheet(sys.argv[2] if i==0 else 'H%d'%i).write(65534,254,1)\n"
             "b.save(sys.argv[1])\n"
             "d=open(sys.argv[1],'rb').read().replace(b'\\x00\\x02\\x0e\\x00',b'\\xbc\\x0a\\x0e\\x00')\n"
             "open(sys.argv[1],'wb').write(d)\n",
             ruta, primera});
    return p.waitForFinished(600000) && p.exitCode() == 0;
}

// Only the memo's last line is kept: it names what refused the file.
class SinSalida : public TSalidaExporta {
public:
    void Linea(const QString& texto) override
    {
        if (!texto.trimmed().isEmpty() && !texto.startsWith(QLatin1String("Proceso de importaci")))
            ultima = texto;
    }
    QString ultima;
};

// In the child: imports "entrada|ruta" through the entry point of `entrada`;
// then the rows written (or the memo's last line when refused) and the rows
// with an empty code.
bool ImportaComoHijo()
{
    SinSalida salida;
    FijaSalidaExporta(&salida);
    const bool hijo = CorreComoHijo(
        [](const QString& orden) {
            const QString entrada = orden.section(QLatin1Char('|'), 0, 0), ruta = orden.section(QLatin1Char('|'), 1);
            return entrada == QLatin1String("articulos") ? ImportaArticulos(ruta, false)
                                                         : ImportaMotivosDevolucion(ruta, false);
        },
        [&](bool ok) {
            auto cuenta = [](const char* sql) {
                data::Cursor c(DMComun->ADOConnectionCorvanta.get());
                return c.Open(QString::fromLatin1(sql)) && c.Next() ? c.Value(0).toLongLong() : -1;
            };
            const qint64 vacios = cuenta("select (select count(*) from motivos_devolucion where cod_motivo='') "
                                         "+ (select count(*) from articulos_maestro where cod_articulo='')");
            const qint64 filas =
                cuenta("select (select count(*) from motivos_devolucion) + (select count(*) from articulos_maestro)");
            return QStringList{ok ? QString::number(filas) : salida.ultima.left(160), QString::number(vacios)};
        });
    FijaSalidaExporta(nullptr);
    return hijo;
}

struct Estadistica {
    double mediana = 0, bajo = 0, alto = 0;
};

Estadistica Cuartiles(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto en = [&v](double q) { return v[size_t(q * double(v.size() - 1) + 0.5)]; };
    return {en(0.5), en(0.25), en(0.75)};
}

constexpr double kTiempoMeta = 2000;   // ms an import of a hostile file may take
constexpr int kCorridas = 3;

// The hostile files through the import itself: each refused or read in
// under 2 s and 256 MB, and no row of an empty code written.
bool Importaciones(const QString& carpeta)
{
    const QString base = QStringLiteral("cvn_bench_libros");
    if (!PreparaBaseBench(base, carpeta))
        return false;
    QDir().mkpath(carpeta + QStringLiteral("/importa"));
    const QString dir = carpeta + QStringLiteral("/importa");
    auto texto = [](const QByteArray& t) { return "<c t=\"inlineStr\"><is><t>" + t + "</t></is></c>"; };
    auto lejano = [&](const QString& nombre, const QByteArray& hoja, const QList<QByteArray>& encabezado,
                      const QList<QByteArray>& datos) {
        return Libro(dir, nombre, [&](Parte& h, Parte&) {
            QByteArray fila = "<row r=\"1\">";
            for (const QByteArray& e : encabezado)
                fila += texto(e);
            h << fila + "</row><row r=\"1048576\">";
            for (const QByteArray& d : datos)
                h << texto(d);
            h << "</row>";
        }, hoja);
    };
    struct Archivo {
        QString nombre, entrada, descripcion, ruta;
    };
    QList<Archivo> archivos;
    archivos << Archivo{"lejano_motivos", "motivos", "libro cuyo renglón de datos es el 1,048,576",
                        lejano("lejano_motivos", "motivos_devolucion", {"Operacion", "cod_motivo", "descripcion"},
                               {"A", "7", "LEJANO"})};
    archivos << Archivo{"lejano_articulos", "articulos", "hoja combinada de artículos cuyo renglón de datos es el 1,048,576",
                        lejano("lejano_articulos", "Articulos_maestro",
                               {"Operacion", "cod_articulo", "descripcion_corta", "cod_atributo1", "sucursal", "precio_venta"},
                               {"A", "LEJ1", "LEJANO", "", "001", "10"})};
    archivos << Archivo{"siete_millones", "motivos", "7,500,000 renglones válidos e iguales",
                        Libro(dir, QStringLiteral("siete_millones"), [&](Parte& h, Parte&) {
                            h << "<row>" + texto("Operacion") + texto("cod_motivo") + texto("descripcion") + "</row>";
                            const QByteArray fila = "<row>" + texto("A") + texto("8") + texto("MOTIVO") + "</row>";
                            const QByteArray bloque = fila.repeated(10000);
                            for (int i = 0; i < 750; ++i)
                                h << bloque;
                        }, "motivos_devolucion")};
    // a part in UTF-16 whose DTD declares one entity of 4,000 characters,
    // used 170,000 times: in the name of a sheet, and in a shared text
    {
        const auto utf16 = [](const QByteArray& xml) {
            return QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(QString::fromUtf8(xml));
        };
        const QByteArray dtd = "<!DOCTYPE x [<!ENTITY e \"" + QByteArray(4000, 'E') + "\">]>";
        const QByteArray usos = QByteArray("&e;").repeated(170000);
        const QByteArray declaracion = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
        const auto articulos = [&](Parte& h, Parte&) {
            h << "<row>" + texto("Operacion") + texto("cod_articulo") + texto("descripcion_corta") + "</row>"
              << "<row>" + texto("A") + texto("DTD1") + texto("DTD") + "</row>";
        };
        archivos << Archivo{"dtd_libro", "articulos",
                            "xl/workbook.xml en UTF-16: una entidad de 4,000 caracteres nombra la hoja 170,000 veces",
                            Libro(dir, QStringLiteral("dtd_libro"), articulos, "Articulos_maestro",
                                  {utf16(declaracion + dtd
                                         + "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                           "relationships\"><sheets><sheet name=\"" + usos
                                         + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"),
                                   {}, {}})};
        archivos << Archivo{"dtd_cadenas", "articulos",
                            "xl/sharedStrings.xml en UTF-16: una entidad de 4,000 caracteres usada 170,000 veces",
                            Libro(dir, QStringLiteral("dtd_cadenas"), articulos, "Articulos_maestro",
                                  {{}, utf16(declaracion + dtd + "<sst><si><t>" + usos + "</t></si></sst>"), {}})};
    }
    // 250,000 valid rows packed small, and a megabyte that no sheet reads
    {
        QByteArray relleno(1 << 20, '\0');
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(relleno.data()), relleno.size() / 4);
        archivos << Archivo{"relleno", "motivos", "250,000 renglones válidos y 1 MB de relleno en una entrada sin leer",
                            Libro(dir, QStringLiteral("relleno"), [&](Parte& h, Parte&) {
                                h << "<row>" + texto("Operacion") + texto("cod_motivo") + texto("descripcion") + "</row>";
                                const QByteArray fila = "<row>" + texto("A") + texto("8") + texto("MOTIVO") + "</row>";
                                const QByteArray bloque = fila.repeated(10000);
                                for (int i = 0; i < 25; ++i)
                                    h << bloque;
                            }, "motivos_devolucion", {{}, {}, relleno})};
    }
    {
        const QString ruta = dir + QStringLiteral("/sin_dimensiones.xls");
        if (!XlsSinDimensiones(ruta, QStringLiteral("motivos_devolucion"))) {
            std::fprintf(stderr, "no se pudo escribir sin_dimensiones.xls (python3-xlwt)\n");
            return false;
        }
        archivos << Archivo{"sin_dimensiones", "motivos", "12 hojas de una celda en (65,535, 255) sin DIMENSIONS", ruta};
    }
    {
        const QString ruta = dir + QStringLiteral("/encabezado.txt");
        Parte f(ruta);
        f << "MOTIVOS_DEVOLUCION\r\nOperacion\t";
        const QByteArray mb(1 << 20, 'x');
        for (int i = 0; i < 200; ++i)
            f << mb;
        f << "\r\nA\t9\tENCABEZADO\r\n*FIN*\r\n";
        f.Cierra();
        archivos << Archivo{"encabezado", "motivos", "texto cuyo encabezado es una línea de 200 MB", ruta};
    }
    bool todo = true;
    for (const Archivo& a : archivos) {
        if (a.ruta.isEmpty())
            return false;
        const QString copia = a.ruta + QStringLiteral(".orig");
        QFile::remove(copia);
        QFile::rename(a.ruta, copia);
        std::vector<double> tiempos, memorias;
        CorridaHijo r;
        for (int i = 0; i < kCorridas; ++i) {
            QFile::remove(a.ruta);
            QFile::copy(copia, a.ruta);
            if (!CorreEnHijo(a.entrada + QLatin1Char('|') + a.ruta, r)) {
                std::fprintf(stderr, "la importación de %s no terminó\n", qPrintable(a.nombre));
                return false;
            }
            tiempos.push_back(r.ms / kTiempoMeta);
            memorias.push_back(r.mb / kMemoriaMeta);
        }
        const Estadistica t = Cuartiles(tiempos), m = Cuartiles(memorias);
        std::printf("Importación %s (%s; %lld bytes): %s; renglones de código vacío escritos: %lld\n",
                    qPrintable(a.nombre), qPrintable(a.descripcion), QFileInfo(copia).size(),
                    r.ok ? qPrintable(QStringLiteral("leído, %1 renglones en las tablas").arg(r.datos.value(0)))
                         : qPrintable(QStringLiteral("rechazado: ") + r.datos.value(0)),
                    r.datos.value(1).toLongLong());
        std::printf("  tiempo %.0f ms frente a %.0f ms; dispersión %.2f a %.2f en %d corridas; razón %.2f (meta <= 1)\n",
                    t.mediana * kTiempoMeta, kTiempoMeta, t.bajo, t.alto, kCorridas, t.mediana);
        std::printf("  memoria máxima %.0f MB frente a %.0f MB; dispersión %.2f a %.2f en %d corridas; razón %.2f (meta <= 1)\n",
                    m.mediana * kMemoriaMeta, kMemoriaMeta, m.bajo, m.alto, kCorridas, m.mediana);
        std::fflush(stdout);
        todo = todo && t.mediana <= 1 && m.alto <= 1 && r.datos.value(1) == QLatin1String("0");
        QFile::remove(copia);
        QFile::remove(a.ruta);
    }
    return todo;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (ImportaComoHijo())
        return 0;
    if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("--lee"))
        return Lee(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("--infla"))
        return Infla(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir carpeta;
    bool todo = true;
    for (const Caso& caso : Casos()) {
        const QString archivo = Libro(carpeta.path(), QString::fromLatin1(caso.nombre), caso.escribe);
        if (archivo.isEmpty())
            return 1;
        const std::string lee = std::string("lee_") + caso.nombre, infla = std::string("infla_") + caso.nombre;
        std::vector<double> memoria;
        Resultado lectura, inflado;
        const bool ok = CorreParIntercalado(
            kPares,
            {lee,
             [&] {
                 if (!Hijo(QStringLiteral("--lee"), archivo, lectura))
                     return false;
                 memoria.push_back(lectura.mb);
                 return true;
             }},
            {infla, [&] { return Hijo(QStringLiteral("--infla"), archivo, inflado); }});
        if (!ok)
            return 1;
        const Estadistica m = Cuartiles(memoria);
        const RazonBench t = RazonPares(lee, infla);
        const double zip = QFileInfo(archivo).size() / 1048576.0;
        std::printf("Libro %s (%s; %.2f MB de archivo, %.0f MB inflados): %s\n", caso.nombre, caso.descripcion, zip,
                    inflado.texto.toLongLong() / 1048576.0,
                    lectura.leido ? qPrintable(QStringLiteral("leído, %1 celdas").arg(lectura.celdas))
                                  : qPrintable(QStringLiteral("rechazado: ") + lectura.texto));
        std::printf("  memoria máxima de la lectura %.0f MB (inflar sus partes: %.0f MB); razón %.2f (meta <= 1) "
                    "frente a %.0f MB; dispersión %.2f a %.2f en %d pares\n",
                    m.mediana, inflado.mb, m.mediana / kMemoriaMeta, kMemoriaMeta, m.bajo / kMemoriaMeta,
                    m.alto / kMemoriaMeta, int(memoria.size()));
        std::printf("  tiempo de la lectura %.0f ms frente a inflar sus partes %.0f ms; %s\n", t.msMedido, t.msBase,
                    TextoRazon(t, "40").c_str());
        QFile::remove(archivo);
        todo = todo && m.alto <= kMemoriaMeta;
    }
    // the old binary books, made by another program (python3-xlwt) or by hand
    const QString biff4 = carpeta.path() + QStringLiteral("/biff4.xls");
    {
        auto registro = [](quint16 tipo, const QList<quint16>& datos) {
            QByteArray r(4 + 2 * datos.size(), '\0');
            qToLittleEndian<quint16>(tipo, r.data());
            qToLittleEndian<quint16>(quint16(2 * datos.size()), r.data() + 2);
            for (int i = 0; i < datos.size(); ++i)
                qToLittleEndian<quint16>(datos[i], r.data() + 4 + 2 * i);
            return r;
        };
        QFile f(biff4);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(registro(0x0409, {0, 0x10, 0}) + registro(0x0200, {0, 65535, 0, 256, 0}) + registro(0x000A, {}));
    }
    const struct {
        const char* nombre;
        const char* descripcion;
        const char* python;
    } viejos[] = {
        {"biff4", "Excel 4 que declara 65,535 x 256 celdas", nullptr},
        {"lejana1", "una celda en (65,536, 256)", "b.add_sheet('H').write(65535,255,1)\n"},
        {"lejana3", "una celda en (65,536, 256) en 3 hojas", "for i in range(3): b.add_sheet('H%d'%i).write(65535,255,1)\n"},
        {"lejana6", "una celda en (65,536, 256) en 6 hojas", "for i in range(6): b.add_sheet('H%d'%i).write(65535,255,1)\n"},
        {"sin_dimensiones", "12 hojas de una celda en (65,535, 255) sin registros DIMENSIONS", nullptr},
        {"fechas", "20 fechas de 2,000,000,000 días",
         "h=b.add_sheet('A'); e=xlwt.easyxf(num_format_str='yyyy/mm/dd')\nfor r in range(20): h.write(r,0,2000000000,e)\n"},
        {"normal", "60,000 renglones de 3 fechas de 2026",
         "import datetime\nh=b.add_sheet('A'); e=xlwt.easyxf(num_format_str='yyyy/mm/dd hh:mm:ss')\n"
         "for r in range(60000):\n for c in range(3): h.write(r,c,datetime.datetime(2026,5,1,10),e)\n"},
    };
    for (const auto& v : viejos) {
        QString ruta = biff4;
        if (QLatin1String(v.nombre) == QLatin1String("sin_dimensiones")) {
            ruta = carpeta.path() + QStringLiteral("/sin_dimensiones.xls");
            if (!XlsSinDimensiones(ruta, QStringLiteral("H0"))) {
                std::fprintf(stderr, "no se pudo escribir sin_dimensiones (python3-xlwt)\n");
                return 1;
            }
        } else if (v.python) {
            ruta = carpeta.path() + QLatin1Char('/') + QString::fromLatin1(v.nombre) + QStringLiteral(".xls");
            QProcess p;
            p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                    {"-c", "import xlwt,sys\nb=xlwt.Workbook()\n" + QString::fromLatin1(v.python) + "b.save(sys.argv[1])\n",
                     ruta});
            if (!p.waitForFinished(600000) || p.exitCode() != 0) {
                std::fprintf(stderr, "no se pudo escribir %s (python3-xlwt)\n", v.nombre);
                return 1;
            }
        }
        Resultado r;
        QElapsedTimer t;
        t.start();
        if (!Hijo(QStringLiteral("--lee"), ruta, r))
            return 1;
        std::printf("Libro %s.xls (%s; %lld bytes): %s\n  memoria máxima %.0f MB frente a %.0f MB; tiempo %.0f ms\n",
                    v.nombre, v.descripcion, QFileInfo(ruta).size(),
                    r.leido ? qPrintable(QStringLiteral("leído, %1 celdas").arg(r.celdas))
                            : qPrintable(QStringLiteral("rechazado: ") + r.texto),
                    r.mb, kMemoriaMeta, t.nsecsElapsed() / 1e6);
        todo = todo && r.mb <= kMemoriaMeta;
    }
    return Importaciones(carpeta.path()) && todo ? 0 : 2;
}
