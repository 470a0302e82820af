// Workbooks from outside read with bounds: a few hundred bytes that name a
// far cell or row, or many sheets over one large part, markup that the XML
// reader would hold whole, or more data than the read may keep, are refused
// with a text instead of taking the program's memory.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QtEndian>
#include <QTemporaryDir>
#include <tuple>

#include "platform/files/Workbook.h"
#include "platform/files/Zip.h"

namespace {

class LibroHostil : public ::testing::Test {
protected:
    // A workbook of the given sheets: (sheet name, part name) and the parts' XML.
    QString Libro(const QList<std::pair<QString, QString>>& hojas, const QMap<QString, QByteArray>& partes)
    {
        QByteArray libro = "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>", rels = "<Relationships>";
        int n = 0;
        for (const auto& [hoja, parte] : hojas) {
            ++n;
            libro += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(hoja).arg(n).toUtf8();
            rels += QStringLiteral("<Relationship Id=\"rId%1\" Target=\"%2\"/>").arg(n).arg(parte).toUtf8();
        }
        QMap<QString, QByteArray> todo = partes;
        if (!todo.contains("workbook.xml"))
            todo.insert("workbook.xml", libro + "</sheets></workbook>");
        todo.insert("_rels/workbook.xml.rels", rels + "</Relationships>");
        QList<files::ZipSource> fuentes;
        for (auto it = todo.cbegin(); it != todo.cend(); ++it) {
            const QString ruta = dir.filePath("partes/" + it.key());
            QDir().mkpath(QFileInfo(ruta).path());
            QFile f(ruta);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
            fuentes.append({ruta, "xl/" + it.key()});
        }
        const QString archivo = dir.filePath(QStringLiteral("libro%1.xlsx").arg(++libros));
        QString error;
        EXPECT_TRUE(files::CreateZip(archivo, fuentes, error)) << error.toStdString();
        return archivo;
    }
    QString UnaHoja(const QByteArray& filas)
    {
        return Libro({{"Hoja1", "worksheets/sheet1.xml"}},
                     {{"worksheets/sheet1.xml", "<worksheet><sheetData>" + filas + "</sheetData></worksheet>"}});
    }
    // Reading fails with a text that begins "Libro demasiado grande" and
    // names `motivo`, and leaves no sheet behind.
    static void Rechazado(const QString& archivo, const char* motivo, const files::WorkbookLimits& limites = {})
    {
        files::Workbook libro;
        QString error;
        EXPECT_FALSE(files::ReadWorkbook(archivo, libro, error, limites));
        EXPECT_TRUE(error.startsWith("Libro demasiado grande")) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(motivo))) << error.toStdString();
        EXPECT_TRUE(libro.sheets.isEmpty());
    }
    QTemporaryDir dir;
    int libros = 0;
};

TEST_F(LibroHostil, CeldaORenglonFueraDeLaHojaSeRechazanSinReservarMemoria)
{
    const struct {
        const char* caso;
        QByteArray filas;
    } casos[] = {
        {"columna ZZZZZZ", "<row r=\"2\"><c r=\"ZZZZZZ2\"><v>1</v></c></row>"},
        {"columna XFE", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"},
        {"renglón 2000000000", "<row r=\"2000000000\"><c r=\"A2000000000\"><v>1</v></c></row>"},
        {"renglón 1048577", "<row r=\"1048577\"><c><v>1</v></c></row>"},
        {"renglón que no cabe en un entero", "<row r=\"99999999999999999999\"><c><v>1</v></c></row>"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        Rechazado(UnaHoja(k.filas), "");
    }
    // the last column Excel has is read
    files::Workbook libro;
    QString error;
    ASSERT_TRUE(files::ReadWorkbook(UnaHoja("<row r=\"1\"><c r=\"XFD1\"><v>7</v></c><c r=\"b1\"><v>2</v></c></row>"), libro,
                                    error))
        << error.toStdString();
    ASSERT_EQ(libro.sheets.size(), 1);
    ASSERT_EQ(libro.sheets[0].rows.size(), 1);
    EXPECT_EQ(libro.sheets[0].rows[0].size(), files::kMaxColumns);
    EXPECT_EQ(libro.sheets[0].rows[0][files::kMaxColumns - 1].number, 7);
    EXPECT_EQ(libro.sheets[0].rows[0][1].number, 2);
}

TEST_F(LibroHostil, LasCeldasDeUnaHojaYDelLibroTienenTope)
{
    files::WorkbookLimits limites;
    limites.maxCellsPerSheet = 1000;
    limites.maxCells = 1500;
    files::Workbook libro;
    QString error;
    // empty cells held to reach one count too
    EXPECT_FALSE(files::ReadWorkbook(UnaHoja("<row r=\"1\"><c r=\"ALL1\"><v>1</v></c></row>"), libro, error, limites));
    EXPECT_TRUE(error.startsWith("Libro demasiado grande")) << error.toStdString();
    EXPECT_FALSE(files::ReadWorkbook(UnaHoja("<row r=\"1001\"><c><v>1</v></c></row>"), libro, error, limites));
    EXPECT_TRUE(error.startsWith("Libro demasiado grande")) << error.toStdString();
    EXPECT_TRUE(files::ReadWorkbook(UnaHoja("<row r=\"1\"><c r=\"ALK1\"><v>1</v></c></row>"), libro, error, limites))
        << error.toStdString();
    // two parts of 800 cells pass each sheet's bound but not the workbook's
    const QByteArray parte = "<worksheet><sheetData><row r=\"1\"><c r=\"ADS1\"><v>1</v></c></row></sheetData></worksheet>";
    EXPECT_FALSE(files::ReadWorkbook(
        Libro({{"A", "worksheets/a.xml"}, {"B", "worksheets/b.xml"}}, {{"worksheets/a.xml", parte}, {"worksheets/b.xml", parte}}),
        libro, error, limites));
    EXPECT_TRUE(error.startsWith("Libro demasiado grande")) << error.toStdString();
}

TEST_F(LibroHostil, VariasHojasDeUnaParteLaLeenUnaVez)
{
    // a part of about 200 KB; the workbook may inflate to 300 KB
    QByteArray filas;
    for (int r = 1; r <= 2000; ++r)
        filas += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>%2</t></is></c></row>")
                     .arg(r)
                     .arg(QString(40, QLatin1Char('x')))
                     .toUtf8();
    const QByteArray parte = "<worksheet><sheetData>" + filas + "</sheetData></worksheet>";
    ASSERT_GT(parte.size(), 150000);
    files::WorkbookLimits limites;
    limites.maxBytes = 300000;
    QList<std::pair<QString, QString>> hojas;
    for (int i = 1; i <= 13; ++i)
        hojas.append({QStringLiteral("Hoja%1").arg(i), "worksheets/grande.xml"});
    files::Workbook libro;
    QString error;
    ASSERT_TRUE(files::ReadWorkbook(Libro(hojas, {{"worksheets/grande.xml", parte}}), libro, error, limites))
        << error.toStdString();
    ASSERT_EQ(libro.sheets.size(), 13);
    EXPECT_EQ(libro.sheets[12].name, "Hoja13");
    ASSERT_EQ(libro.sheets[12].rows.size(), 2000);
    EXPECT_EQ(libro.sheets[12].rows[1999][0].text, QString(40, QLatin1Char('x')));
    // two parts of that size pass what the workbook may inflate to
    EXPECT_FALSE(files::ReadWorkbook(Libro({{"A", "worksheets/a.xml"}, {"B", "worksheets/b.xml"}},
                                           {{"worksheets/a.xml", parte}, {"worksheets/b.xml", parte}}),
                                     libro, error, limites));
    EXPECT_TRUE(error.startsWith("Libro demasiado grande")) << error.toStdString();
    EXPECT_TRUE(libro.sheets.isEmpty());
}

// Markup the XML reader would have to hold whole before it could look at it,
// and texts longer than a cell of Excel holds, end the read.
TEST_F(LibroHostil, MarcasYCeldasDesmedidasSeRechazan)
{
    const QByteArray mucho(2 << 20, 'x');
    const QByteArray conMenores = QByteArray(2 << 20, '<').replace(0, 1, "");
    QByteArray anidado;
    for (int i = 0; i < 200; ++i)
        anidado += "<x>";
    const struct {
        const char* caso;
        QByteArray filas;
        const char* motivo;
    } casos[] = {
        {"valor de 2 MB", "<row r=\"1\"><c><v>" + mucho + "</v></c></row>", "una marca de más de"},
        {"atributo de 2 MB", "<row r=\"1\" x=\"" + mucho + "\"><c><v>1</v></c></row>", "una marca de más de"},
        {"comentario de 2 MB con '<'", "<!-- " + conMenores + " --><row r=\"1\"><c><v>1</v></c></row>",
         "una marca de más de"},
        {"CDATA de 2 MB con '<'", "<row r=\"1\"><c t=\"str\"><v><![CDATA[" + conMenores + "]]></v></c></row>",
         "una marca de más de"},
        {"texto de celda de 32768 caracteres en trozos",
         "<row r=\"1\"><c t=\"inlineStr\"><is><r><t>" + QByteArray(20000, 'a') + "</t></r><r><t>"
             + QByteArray(12768, 'b') + "</t></r></is></c></row>",
         "una celda de más de 32767 caracteres"},
        {"200 elementos anidados", "<row r=\"1\"><c><v>1</v></c>" + anidado + "</row>", "anidados"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        Rechazado(UnaHoja(k.filas), k.motivo);
    }
    // a DTD (whose entities could multiply the text) is no workbook's
    files::Workbook libro;
    QString error;
    EXPECT_FALSE(files::ReadWorkbook(
        Libro({{"Hoja1", "worksheets/sheet1.xml"}},
              {{"worksheets/sheet1.xml", "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaa\">]>"
                                         "<worksheet><sheetData><row r=\"1\"><c t=\"str\"><v>&a;</v></c></row>"
                                         "</sheetData></worksheet>"}}),
        libro, error));
    EXPECT_TRUE(error.contains("DTD")) << error.toStdString();
    // what Excel itself writes at the edges is read: the longest cell, a
    // comment, CDATA and rich runs with a phonetic one left out
    const QByteArray larga(32767, 'z');
    ASSERT_TRUE(files::ReadWorkbook(
        UnaHoja("<!-- a < b --><row r=\"1\"><c t=\"inlineStr\"><is><t>" + larga + "</t></is></c>"
                "<c t=\"str\"><v><![CDATA[<1>]]></v></c><c t=\"inlineStr\"><is><r><t>ab</t></r><rPh><t>x</t></rPh>"
                "<r><t xml:space=\"preserve\"> c</t></r></is></c></row>"),
        libro, error))
        << error.toStdString();
    ASSERT_EQ(libro.sheets[0].rows[0].size(), 3);
    EXPECT_EQ(libro.sheets[0].rows[0][0].text, QString::fromLatin1(larga));
    EXPECT_EQ(libro.sheets[0].rows[0][1].text, "<1>");
    EXPECT_EQ(libro.sheets[0].rows[0][2].text, "ab c");
}

// What the read keeps (texts, cells and rows, the list of sheets) has a
// bound of its own, whatever the XML inflates to.
TEST_F(LibroHostil, LoQueRetieneLaLecturaTieneTope)
{
    files::WorkbookLimits limites;
    limites.maxHeldBytes = 4 << 20;
    QByteArray cadenas = "<sst>";
    for (int i = 0; i < 300; ++i)
        cadenas += "<si><t>" + QByteArray(10000, char('a' + i % 26)) + "</t></si>";
    cadenas += "</sst>";
    QByteArray renglones, enLinea, lejanas;
    for (int r = 1; r <= 60000; ++r)
        renglones += "<row><c><v>" + QByteArray::number(r) + "</v></c></row>";
    for (int r = 1; r <= 500; ++r)
        enLinea += "<row><c t=\"inlineStr\"><is><t>" + QByteArray(5000, 'q') + "</t></is></c></row>";
    for (int r = 1; r <= 4; ++r)
        lejanas += "<row><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    QList<std::pair<QString, QString>> hojas;
    for (int i = 0; i < 60000; ++i)
        hojas.append({QStringLiteral("Hoja%1").arg(i), "worksheets/sheet1.xml"});
    const QByteArray vacia = "<worksheet><sheetData/></worksheet>";
    const struct {
        const char* caso;
        QString libro;
    } casos[] = {
        {"cadenas compartidas", Libro({{"Hoja1", "worksheets/sheet1.xml"}},
                                      {{"worksheets/sheet1.xml", vacia}, {"sharedStrings.xml", cadenas}})},
        {"renglones", UnaHoja(renglones)},
        {"textos en línea", UnaHoja(enLinea)},
        {"celdas vacías hasta XFD", UnaHoja(lejanas)},
        {"hojas", Libro(hojas, {{"worksheets/sheet1.xml", vacia}})},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        Rechazado(k.libro, "pasan de 4 MB", limites);
    }
    // a third of those rows fit
    renglones.truncate(renglones.indexOf("<row><c><v>20001<"));
    files::Workbook libro;
    QString error;
    ASSERT_TRUE(files::ReadWorkbook(UnaHoja(renglones), libro, error, limites)) << error.toStdString();
    ASSERT_EQ(libro.sheets[0].rows.size(), 20000);
    EXPECT_EQ(libro.sheets[0].rows[19999][0].number, 20000);
}

// Read one row at a time, as an import reads: the held-bytes bound covers
// a row, not the book. A book whose rows together pass it is read whole; a
// single row past it, or a row met twice, is still refused.
TEST_F(LibroHostil, RenglonPorRenglonElTopeEsDeUnRenglon)
{
    files::WorkbookLimits limites;
    limites.maxHeldBytes = 1 << 20;
    QByteArray filas;
    for (int r = 1; r <= 3000; ++r)
        filas += QStringLiteral("<row r=\"%1\"><c t=\"inlineStr\"><is><t>%2</t></is></c><c><v>%1</v></c></row>")
                     .arg(r == 3000 ? r + 5 : r)
                     .arg(QString(500, QLatin1Char('a' + r % 26)))
                     .toUtf8();
    const QString grande = Libro({{"Articulos_maestro", "worksheets/sheet1.xml"}},
                                 {{"worksheets/sheet1.xml", "<worksheet><dimension ref=\"A1:B3005\"/><sheetData>" + filas
                                                                + "</sheetData></worksheet>"}});
    // the whole book passes the bound
    Rechazado(grande, "pasan de 1 MB", limites);
    files::WorkbookRows libro;
    QString error;
    ASSERT_TRUE(libro.Open(grande, error, limites)) << error.toStdString();
    ASSERT_EQ(libro.Find("ARTICULOS_MAESTRO"), 0);
    EXPECT_EQ(libro.Find("Otra"), -1);
    qint64 renglones = 0, ultimo = -1;
    bool enOrden = true;
    ASSERT_TRUE(libro.ReadRows(0, [&](qint64 numero, const QList<files::Cell>& celdas) {
        enOrden = enOrden && numero > ultimo && celdas.size() == 2 && celdas[1].number == double(numero + 1)
                  && celdas[0].text.size() == 500;
        ultimo = numero;
        ++renglones;
        return true;
    }, error)) << error.toStdString();
    EXPECT_TRUE(enOrden);
    EXPECT_EQ(renglones, 3000);
    EXPECT_EQ(ultimo, 3004);
    EXPECT_EQ(libro.DeclaredRows(0), 3005);
    // the reader stops when asked
    renglones = 0;
    ASSERT_TRUE(libro.ReadRows(0, [&](qint64, const QList<files::Cell>&) { return ++renglones < 10; }, error));
    EXPECT_EQ(renglones, 10);
    const struct {
        const char* caso;
        QByteArray filas;
        const char* motivo;
    } casos[] = {
        {"un renglón de más de 1 MB",
         "<row r=\"1\">" + QByteArray("<c t=\"inlineStr\"><is><t>" + QByteArray(30000, 'x') + "</t></is></c>").repeated(40)
             + "</row>",
         "pasan de 1 MB"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        files::WorkbookRows hostil;
        ASSERT_TRUE(hostil.Open(UnaHoja(k.filas), error, limites)) << error.toStdString();
        EXPECT_FALSE(hostil.ReadRows(0, [](qint64, const QList<files::Cell>&) { return true; }, error));
        EXPECT_TRUE(error.startsWith("Libro demasiado grande") && error.contains(QString::fromUtf8(k.motivo)))
            << error.toStdString();
    }
    // rows out of order are no matter of size: refused under a heading of
    // their own
    files::WorkbookRows desordenado;
    ASSERT_TRUE(desordenado.Open(UnaHoja("<row r=\"2\"><c><v>1</v></c></row><row r=\"2\"><c><v>1</v></c></row>"),
                                 error, limites));
    EXPECT_FALSE(desordenado.ReadRows(0, [](qint64, const QList<files::Cell>&) { return true; }, error));
    EXPECT_TRUE(error.startsWith(QString::fromUtf8("Libro con renglones fuera de orden: "))
                && error.contains(QString::fromUtf8("el renglón 2 viene después del 2")))
        << error.toStdString();
}

// A cell's text past the widest column the sheet may fill buys no rows:
// a book of many small rows padded with long cells is refused by its row
// bound before a row is read, not when its long cell is met.
TEST_F(LibroHostil, ElTextoDeUnaCeldaMasAllaDeSuColumnaNoCompraRenglones)
{
    QByteArray filas = QByteArray("<row><c><v>1</v></c></row>").repeated(150000);
    QByteArray relleno;
    quint32 semilla = 7;
    for (int i = 0; i < 1000000; ++i) {
        semilla = semilla * 1103515245u + 12345u;
        relleno += char('a' + (semilla >> 16) % 26);
    }
    filas += "<row><c t=\"inlineStr\"><is><t>" + relleno + "</t></is></c></row>";
    const QString libro = UnaHoja(filas);
    QString error;
    qint64 leidos = 0;
    const auto lee = [&](qint64 ancho) {
        files::WorkbookRows l;
        EXPECT_TRUE(l.Open(libro, error)) << error.toStdString();
        l.SetCellWidth(ancho);
        leidos = 0;
        return l.ReadRows(0, [&](qint64, const QList<files::Cell>&) { return ++leidos > 0; }, error);
    };
    // with no width known the padding buys the rows: every row is handed
    // before the long cell is met
    EXPECT_FALSE(lee(0));
    EXPECT_EQ(leidos, 150000);
    EXPECT_FALSE(lee(200));
    EXPECT_EQ(leidos, 0);
    EXPECT_TRUE(error.startsWith("Libro demasiado grande")) << error.toStdString();
}

// Old binary workbooks have the bounds of the new ones: the sheets' declared
// rows x columns and the date cells are looked at before freexl reads (and
// reserves) a cell; books of Excel 2 to 4 are refused. Each of these took
// tens of seconds and gigabytes.
TEST_F(LibroHostil, XlsDesmedidoSeRechazaAntesDeLeerCeldas)
{
    // Excel 4: BOF, DIMENSIONS of 65,535 x 256, EOF
    auto registro = [](quint16 tipo, const QList<quint16>& datos) {
        QByteArray r(4 + 2 * datos.size(), '\0');
        qToLittleEndian<quint16>(tipo, r.data());
        qToLittleEndian<quint16>(quint16(2 * datos.size()), r.data() + 2);
        for (int i = 0; i < datos.size(); ++i)
            qToLittleEndian<quint16>(datos[i], r.data() + 4 + 2 * i);
        return r;
    };
    const QString biff4 = dir.filePath("biff4.xls");
    {
        QFile f(biff4);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(registro(0x0409, {0, 0x10, 0}) + registro(0x0200, {0, 65535, 0, 256, 0}) + registro(0x000A, {}));
    }
    files::Workbook libro;
    QString error;
    EXPECT_FALSE(files::ReadXlsWorkbook(biff4, libro, error));
    EXPECT_TRUE(error.contains("Excel 2 a 4")) << error.toStdString();
    // Excel 97 books made by another program
    auto python = [&](const QString& nombre, const QString& cuerpo) {
        const QString ruta = dir.filePath(nombre);
        QProcess p;
        p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                {"-c", "import xlwt,sys\nb=xlwt.Workbook()\n" + cuerpo + "b.save(sys.argv[1])\n", ruta});
        return p.waitForFinished(30000) && p.exitCode() == 0 ? ruta : QString();
    };
    const struct {
        const char* caso;
        const char* cuerpo;
        const char* motivo;
    } casos[] = {
        {"una celda en (65536, 256)", "b.add_sheet('H').write(65535,255,1)\n", "65536 renglones por 256 columnas"},
        {"tres hojas así",
         "for i in range(3): b.add_sheet('H%d'%i).write(65535,255,1)\n", "65536 renglones por 256 columnas"},
        {"20 fechas de 2,000,000,000 días",
         "h=b.add_sheet('Articulos_maestro'); e=xlwt.easyxf(num_format_str='yyyy/mm/dd')\n"
         "for r in range(20): h.write(r,0,2000000000,e)\n",
         "fecha fuera de rango (2000000000)"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        const QString ruta = python(QString::fromUtf8(k.caso).left(8) + ".xls", QString::fromUtf8(k.cuerpo));
        if (ruta.isEmpty())
            GTEST_SKIP() << "python3-xlwt no está instalado";
        EXPECT_FALSE(files::ReadXlsWorkbook(ruta, libro, error));
        EXPECT_TRUE(error.startsWith("Libro demasiado grande") && error.contains(QString::fromUtf8(k.motivo)))
            << error.toStdString();
        EXPECT_TRUE(libro.sheets.isEmpty());
    }
    // within the bounds, what is used is kept: a date, a text, a number far right
    const QString bueno = python("bueno.xls", "import datetime\nh=b.add_sheet('Hoja')\n"
                                              "h.write(0,0,datetime.datetime(2026,5,1,10,30),xlwt.easyxf(num_format_str='yyyy/mm/dd hh:mm'))\n"
                                              "h.write(2,1,'texto'); h.write(3,200,7.5)\n");
    ASSERT_FALSE(bueno.isEmpty());
    ASSERT_TRUE(files::ReadXlsWorkbook(bueno, libro, error)) << error.toStdString();
    ASSERT_EQ(libro.sheets.size(), 1);
    const QList<QList<files::Cell>>& filas = libro.sheets[0].rows;
    ASSERT_EQ(filas.size(), 4);
    EXPECT_EQ(filas[0][0].date, QDateTime(QDate(2026, 5, 1), QTime(10, 30)));
    EXPECT_TRUE(filas[1].isEmpty());
    ASSERT_EQ(filas[2].size(), 2);
    EXPECT_EQ(filas[2][1].text, "texto");
    ASSERT_EQ(filas[3].size(), 201);
    EXPECT_EQ(filas[3][200].number, 7.5);
}

// Read row by row, a book hands only the rows it writes: a jump from row 1
// to row 1,048,576 is two rows, a row without a cell or with only empty
// cells is none, and a row's number is its own.
TEST_F(LibroHostil, SoloSeEntreganLosRenglonesQueElArchivoEscribe)
{
    const QString libro = UnaHoja("<row r=\"1\"><c t=\"inlineStr\"><is><t>Operacion</t></is></c></row>"
                                  "<row r=\"3\"/><row r=\"4\"><c r=\"A4\" s=\"1\"/><c r=\"B4\"/></row>"
                                  "<row r=\"1048576\"><c r=\"B1048576\"><v>7</v></c></row>");
    files::WorkbookRows filas;
    QString error;
    ASSERT_TRUE(filas.Open(libro, error)) << error.toStdString();
    QList<qint64> numeros;
    ASSERT_TRUE(filas.ReadRows(0, [&](qint64 n, const QList<files::Cell>& celdas) {
        numeros << n;
        return !celdas.isEmpty();
    }, error)) << error.toStdString();
    EXPECT_EQ(numeros, (QList<qint64>{0, 1048575}));
}

// The rows a book may hand grow with its bytes: 300,000 identical rows
// packed into a few kilobytes are refused before the first is handed.
TEST_F(LibroHostil, LosRenglonesTienenTopeSegunLosBytesDelArchivo)
{
    const QByteArray fila = "<row><c t=\"inlineStr\"><is><t>A</t></is></c><c><v>1</v></c></row>";
    const QString libro = UnaHoja(fila.repeated(300000));
    ASSERT_LT(QFileInfo(libro).size(), 200000);
    files::WorkbookRows filas;
    QString error;
    ASSERT_TRUE(filas.Open(libro, error)) << error.toStdString();
    qint64 entregados = 0;
    EXPECT_FALSE(filas.ReadRows(0, [&](qint64, const QList<files::Cell>&) { return ++entregados > 0; }, error));
    EXPECT_TRUE(error.startsWith("Libro demasiado grande") && error.contains("renglones para hojas de"))
        << error.toStdString();
    EXPECT_EQ(entregados, 0);
    // the same rows, as many as the bytes allow, are read
    const QString menos = UnaHoja(fila.repeated(files::kMinRowBound - 10));
    ASSERT_TRUE(filas.Open(menos, error)) << error.toStdString();
    ASSERT_TRUE(filas.ReadRows(0, [&](qint64, const QList<files::Cell>&) { return ++entregados > 0; }, error))
        << error.toStdString();
    EXPECT_EQ(entregados, files::kMinRowBound - 10);
    // the bytes that count are the sheet's: 250,000 such rows beside a
    // megabyte that no sheet reads are refused before the first is handed
    QByteArray relleno(1 << 20, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(relleno.data()), relleno.size() / 4);
    const QString rellenado =
        Libro({{"Hoja1", "worksheets/sheet1.xml"}},
              {{"worksheets/sheet1.xml", "<worksheet><sheetData>" + fila.repeated(250000) + "</sheetData></worksheet>"},
               {"media/relleno.bin", relleno}});
    ASSERT_GT(QFileInfo(rellenado).size(), 1000000);
    entregados = 0;
    ASSERT_TRUE(filas.Open(rellenado, error)) << error.toStdString();
    EXPECT_FALSE(filas.ReadRows(0, [&](qint64, const QList<files::Cell>&) { return ++entregados > 0; }, error));
    EXPECT_TRUE(error.startsWith("Libro demasiado grande") && error.contains("renglones para hojas de")) << error.toStdString();
    EXPECT_EQ(entregados, 0);
    // nor do they when the sheet's entry states a size that takes in the
    // megabyte after its data (the stream ends before)
    {
        const QString estirado = Libro({{"Hoja1", "worksheets/sheet1.xml"}},
                                       {{"worksheets/sheet1.xml",
                                         "<worksheet><sheetData>" + fila.repeated(250000) + "</sheetData></worksheet>"}});
        QFile f(estirado);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray zip = f.readAll();
        f.close();
        auto u16 = [&](qsizetype at) { return qsizetype(qFromLittleEndian<quint16>(zip.constData() + at)); };
        auto u32 = [&](qsizetype at) { return qsizetype(qFromLittleEndian<quint32>(zip.constData() + at)); };
        const qsizetype fin = zip.lastIndexOf("PK\x05\x06"), directorio = u32(fin + 16);
        qsizetype entrada = directorio;
        while (zip.mid(entrada + 46, u16(entrada + 28)) != "xl/worksheets/sheet1.xml")
            entrada += 46 + u16(entrada + 28) + u16(entrada + 30) + u16(entrada + 32);
        const qsizetype local = u32(entrada + 42), comprimido = u32(entrada + 20);
        // the sheet's data is the last before the directory
        ASSERT_EQ(local + 30 + u16(local + 26) + u16(local + 28) + comprimido, directorio);
        zip.insert(directorio, relleno);
        qToLittleEndian<quint32>(quint32(comprimido + relleno.size()), zip.data() + local + 18);
        qToLittleEndian<quint32>(quint32(comprimido + relleno.size()), zip.data() + entrada + relleno.size() + 20);
        qToLittleEndian<quint32>(quint32(directorio + relleno.size()), zip.data() + fin + relleno.size() + 16);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(zip);
        f.close();
        entregados = 0;
        ASSERT_TRUE(filas.Open(estirado, error)) << error.toStdString();
        EXPECT_FALSE(filas.ReadRows(0, [&](qint64, const QList<files::Cell>&) { return ++entregados > 0; }, error));
        EXPECT_TRUE(error.contains("terminan antes de los")) << error.toStdString();
        EXPECT_EQ(entregados, 0);
    }
    // nor when what pads the sheet's own bytes is inside the sheet: two
    // comments of 450,000 random letters, or an element no reader knows,
    // between the rows buy no rows
    {
        QByteArray letras(450000, 'a');
        QRandomGenerator azar(11);
        for (char& c : letras)
            c = char('a' + azar.bounded(26));
        const QByteArray mitad = fila.repeated(125000);
        for (const auto& [caso, antes, despues] :
             {std::tuple<const char*, QByteArray, QByteArray>{"comentarios", "<!--" + letras + "-->", "<!-- " + letras + " -->"},
              {"elemento", "<relleno>" + letras + "</relleno>", "<x:otro a=\"" + letras + "\"/>"},
              {"atributo largo", "<row r=\"1\" x=\"" + letras + "\"><c><v>1</v></c></row>", "<!--" + letras + "-->"}}) {
            SCOPED_TRACE(caso);
            const QString libro = UnaHoja(antes + mitad + despues + mitad);
            ASSERT_GT(QFileInfo(libro).size(), 600000);
            entregados = 0;
            ASSERT_TRUE(filas.Open(libro, error)) << error.toStdString();
            EXPECT_FALSE(filas.ReadRows(0, [&](qint64, const QList<files::Cell>&) { return ++entregados > 0; }, error));
            EXPECT_TRUE(error.startsWith("Libro demasiado grande") && error.contains("renglones para hojas de")
                        && error.contains("en lo que no son renglones"))
                << error.toStdString();
            EXPECT_EQ(entregados, 0);
        }
        // the same comments beside few rows are read past
        const QString pocos = UnaHoja("<!--" + letras + "-->" + fila.repeated(10) + "<!--" + letras + "-->");
        entregados = 0;
        ASSERT_TRUE(filas.Open(pocos, error)) << error.toStdString();
        ASSERT_TRUE(filas.ReadRows(0, [&](qint64, const QList<files::Cell>&) { return ++entregados > 0; }, error))
            << error.toStdString();
        EXPECT_EQ(entregados, 10);
    }
    // a book of this system's own writing, of more rows than the floor and
    // two columns of one value, is read whole
    files::Workbook propio;
    propio.sheets.append(files::Sheet{"Hoja1", {}});
    for (int r = 0; r < 150000; ++r)
        propio.sheets[0].rows.append(QList<files::Cell>{files::Cell::Text("A"), files::Cell::Number(1)});
    const QString escrito = dir.filePath("propio.xlsx");
    ASSERT_TRUE(files::WriteWorkbook(escrito, propio, error)) << error.toStdString();
    entregados = 0;
    ASSERT_TRUE(filas.Open(escrito, error)) << error.toStdString();
    ASSERT_TRUE(filas.ReadRows(0, [&](qint64, const QList<files::Cell>&) { return ++entregados > 0; }, error))
        << error.toStdString();
    EXPECT_EQ(entregados, 150000);
}

// What no workbook holds is refused whole, naming the part, or the cell and
// its row, by the whole read and the read row by row alike: a part in
// another encoding than UTF-8 (whose DTD the byte guard would not see), a
// cell written twice, a shared text that is not there, a formula without
// its value, two sheets of one name, a row met again.
TEST_F(LibroHostil, LoQueNingunLibroTraeSeRechazaNombrandoDonde)
{
    const QByteArray relaciones = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const QByteArray conEntidad = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE workbook [<!ENTITY h \"Hoja1\">]>"
                                  "<workbook " + relaciones + "><sheets><sheet name=\"&h;\" sheetId=\"1\" r:id=\"rId1\"/>"
                                  "</sheets></workbook>";
    auto utf16 = [](const QByteArray& xml, bool marca, bool grande) {
        QStringEncoder a(grande ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
        const QByteArray bytes = a.encode(QString::fromUtf8(xml));
        return (marca ? (grande ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE")) : QByteArray()) + bytes;
    };
    const QByteArray hoja = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                            "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\"><v>7</v></c></row>"
                            "</sheetData></worksheet>";
    const QByteArray cadenas = "<sst><si><t>CLAVE</t></si></sst>";
    auto conHoja = [&](const QByteArray& filas) {
        return Libro({{"Hoja1", "worksheets/sheet1.xml"}},
                     {{"worksheets/sheet1.xml", "<worksheet><sheetData>" + filas + "</sheetData></worksheet>"},
                      {"sharedStrings.xml", cadenas}});
    };
    const struct {
        const char* caso;
        QString libro;
        const char* motivo;
    } casos[] = {
        {"libro en UTF-16 con marca y DTD",
         Libro({}, {{"workbook.xml", utf16(conEntidad, true, false)}, {"worksheets/sheet1.xml", hoja},
                    {"sharedStrings.xml", cadenas}}),
         "xl/workbook.xml ilegible (línea 1 de su XML): está escrita en UTF-16"},
        {"cadenas en UTF-16 con marca y DTD",
         Libro({{"Hoja1", "worksheets/sheet1.xml"}},
               {{"worksheets/sheet1.xml", hoja},
                {"sharedStrings.xml", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE sst [<!ENTITY e \"CLAVE\">]>"
                                            "<sst><si><t>&e;</t></si></sst>", true, true)}}),
         "está escrita en UTF-16"},
        {"libro en UTF-16 sin marca", Libro({}, {{"workbook.xml", utf16(conEntidad, false, false)},
                                                 {"worksheets/sheet1.xml", hoja}}),
         "trae un byte nulo"},
        {"libro en UTF-32 con marca",
         Libro({}, {{"workbook.xml", QByteArray("\0\0\xFE\xFF", 4) + QStringEncoder(QStringEncoder::Utf32BE).encode(
                                                                       QString::fromUtf8(conEntidad))},
                    {"worksheets/sheet1.xml", hoja}}),
         "trae un byte nulo en la posición 1"},
        {"hoja que declara otra codificación",
         Libro({{"Hoja1", "worksheets/sheet1.xml"}},
               {{"worksheets/sheet1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + hoja}}),
         "hoja Hoja1: línea 1 de su XML: declara la codificación ISO-8859-1"},
        {"índice de cadena fuera", conHoja("<row r=\"1\"><c t=\"s\"><v>0</v></c></row><row r=\"2\"><c/><c t=\"s\"><v>1</v></c></row>"),
         "la celda B2 (renglón 2) nombra la cadena compartida 1 y el libro tiene 1"},
        {"índice de cadena negativo", conHoja("<row r=\"3\"><c r=\"C3\" t=\"s\"><v>-1</v></c></row>"),
         "la celda C3 (renglón 3) nombra la cadena compartida -1"},
        {"índice de cadena que no es número", conHoja("<row r=\"3\"><c r=\"C3\" t=\"s\"><v>x</v></c></row>"),
         "la celda C3 (renglón 3) nombra la cadena compartida x"},
        {"celda dos veces", conHoja("<row r=\"2\"><c r=\"B2\"><v>1</v></c><c r=\"B2\"><v>9</v></c></row>"),
         "la celda B2 (renglón 2) viene dos veces"},
        {"celda dos veces fuera de orden",
         conHoja("<row r=\"4\"><c r=\"C4\"><v>1</v></c><c r=\"A4\"><v>2</v></c><c r=\"C4\"/></row>"),
         "la celda C4 (renglón 4) viene dos veces"},
        {"fórmula sin valor", conHoja("<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><f>A2*2</f></c></row>"),
         "la celda B2 (renglón 2) tiene una fórmula sin su valor calculado"},
        {"dos hojas de un nombre",
         Libro({{"Hoja1", "worksheets/sheet1.xml"}, {"HOJA1", "worksheets/sheet2.xml"}},
               {{"worksheets/sheet1.xml", hoja}, {"worksheets/sheet2.xml", hoja}}),
         "el libro tiene dos hojas de nombre HOJA1"},
        {"dos hojas iguales en sus primeros 31 caracteres",
         Libro({{QString(31, 'x') + "a", "worksheets/sheet1.xml"}, {QString(31, 'X') + "b", "worksheets/sheet1.xml"}},
               {{"worksheets/sheet1.xml", hoja}}),
         "el libro tiene dos hojas de nombre XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
        {"renglón dos veces", conHoja("<row r=\"2\"><c><v>1</v></c></row><row r=\"2\"><c><v>9</v></c></row>"),
         "el renglón 2 viene después del 2"},
        // read by its column alone, E2's price would go to E1's row
        {"celda que nombra otro renglón",
         conHoja("<row r=\"2\"><c r=\"E2\" t=\"s\"><v>0</v></c></row>"
                 "<row r=\"3\"><c r=\"E3\" t=\"s\"><v>0</v></c><c r=\"F2\"><v>99</v></c></row>"),
         "la celda F2 está en el renglón 3"},
        {"celda de un renglón más allá de la hoja", conHoja("<row r=\"2\"><c r=\"F1048577\"><v>99</v></c></row>"),
         "la celda F1048577 está en el renglón 2"},
        {"celda de un renglón sin número", conHoja("<row><c r=\"A1\"><v>1</v></c></row><row><c r=\"A1\"><v>2</v></c></row>"),
         "la celda A1 está en el renglón 2"},
        {"lógica que no es 0 ni 1", conHoja("<row r=\"2\"><c r=\"B2\" t=\"b\"><v>2</v></c></row>"),
         "la celda B2 (renglón 2) es lógica y tiene 2"},
        {"número que no es finito", conHoja("<row r=\"2\"><c r=\"B2\"><v>nan</v></c></row>"),
         "la celda B2 (renglón 2) tiene nan, que no es un número"},
        {"infinito", conHoja("<row r=\"2\"><c r=\"B2\"><v>inf</v></c></row>"),
         "la celda B2 (renglón 2) tiene inf, que no es un número"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        files::Workbook libro;
        QString error;
        EXPECT_FALSE(files::ReadWorkbook(k.libro, libro, error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(k.motivo))) << error.toStdString();
        EXPECT_TRUE(libro.sheets.isEmpty());
        files::WorkbookRows filas;
        bool leido = filas.Open(k.libro, error);
        for (int h = 0; leido && h < filas.Names().size(); ++h)
            leido = filas.ReadRows(h, [](qint64, const QList<files::Cell>&) { return true; }, error);
        EXPECT_FALSE(leido);
        EXPECT_TRUE(error.contains(QString::fromUtf8(k.motivo))) << error.toStdString();
    }
    // what is near them is read: UTF-8 declared or with its mark, cells out
    // of order, a formula with its value (empty text too), a shared cell
    // without an index, two names over one part
    const QString bueno = Libro(
        {{"Hoja1", "worksheets/sheet1.xml"}, {"Hoja2", "worksheets/sheet1.xml"}},
        {{"worksheets/sheet1.xml",
          "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><worksheet><sheetData><row r=\"1\">"
          "<c r=\"C1\" t=\"s\"><v>0</v></c><c r=\"A1\"><f>1+1</f><v>2</v></c>"
          "<c r=\"B1\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"D1\" t=\"s\"/></row></sheetData></worksheet>"},
         {"sharedStrings.xml", cadenas}});
    files::Workbook libro;
    QString error;
    ASSERT_TRUE(files::ReadWorkbook(bueno, libro, error)) << error.toStdString();
    ASSERT_EQ(libro.sheets.size(), 2);
    ASSERT_EQ(libro.sheets[1].rows.size(), 1);
    const QList<files::Cell>& celdas = libro.sheets[1].rows[0];
    ASSERT_EQ(celdas.size(), 4);
    EXPECT_EQ(celdas[0].number, 2);
    EXPECT_EQ(celdas[1].kind, files::CellKind::Text);
    EXPECT_EQ(celdas[1].text, "");
    EXPECT_EQ(celdas[2].text, "CLAVE");
    EXPECT_EQ(celdas[3].kind, files::CellKind::Empty);
}

// A date is a day of the calendar Excel shows, 0 to 2958465 (9999-12-31):
// a serial past it, below 0 or not finite is refused naming its cell, not
// dropped nor clamped; a logical cell is no number.
TEST_F(LibroHostil, FechasFueraDelCalendarioYLogicasNoPasanPorCifras)
{
    const QByteArray estilos = "<styleSheet><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    auto libro = [&](const QByteArray& valor) {
        return Libro({{"Hoja1", "worksheets/sheet1.xml"}},
                     {{"worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>5</v></c></row>"
                                                "<row r=\"2\"><c r=\"A2\"><v>6</v></c><c r=\"B2\" s=\"1\"><v>" + valor
                                                + "</v></c></row></sheetData></worksheet>"},
                      {"styles.xml", estilos}});
    };
    for (const char* valor : {"1e308", "-1", "2958466", "NaN", "-inf"}) {
        SCOPED_TRACE(valor);
        files::WorkbookRows filas;
        QString error;
        ASSERT_TRUE(filas.Open(libro(valor), error)) << error.toStdString();
        qint64 entregados = 0;
        EXPECT_FALSE(filas.ReadRows(0, [&](qint64, const QList<files::Cell>&) { return ++entregados > 0; }, error));
        EXPECT_TRUE(error.contains("la celda B2 (renglón 2)")) << error.toStdString();
        EXPECT_EQ(entregados, 1);   // the row before; the whole file is refused by its caller
    }
    files::Workbook leido;
    QString error;
    ASSERT_TRUE(files::ReadWorkbook(libro("2958465.5"), leido, error)) << error.toStdString();
    EXPECT_EQ(leido.sheets[0].rows[1][1].date, QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
    ASSERT_TRUE(files::ReadWorkbook(libro("0"), leido, error)) << error.toStdString();
    EXPECT_EQ(leido.sheets[0].rows[1][1].date.date(), QDate(1899, 12, 30));

    // TRUE and FALSE are their own kind, and are written back as they came
    const QString logicas = UnaHoja("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c></row>");
    ASSERT_TRUE(files::ReadWorkbook(logicas, leido, error)) << error.toStdString();
    ASSERT_EQ(leido.sheets[0].rows[0].size(), 2);
    EXPECT_EQ(leido.sheets[0].rows[0][0].kind, files::CellKind::Boolean);
    EXPECT_EQ(leido.sheets[0].rows[0][0].number, 1);
    EXPECT_EQ(leido.sheets[0].rows[0][1].kind, files::CellKind::Boolean);
    EXPECT_EQ(leido.sheets[0].rows[0][1].number, 0);
    const QString copia = dir.filePath("copia.xlsx");
    ASSERT_TRUE(files::WriteWorkbook(copia, leido, error)) << error.toStdString();
    files::Workbook otra;
    ASSERT_TRUE(files::ReadWorkbook(copia, otra, error)) << error.toStdString();
    EXPECT_EQ(otra.sheets[0].rows[0][0].kind, files::CellKind::Boolean);
    EXPECT_EQ(otra.sheets[0].rows[0][0].number, 1);
}

// An .xls whose sheets have no DIMENSIONS record is sized by its cells, as
// freexl sizes it: one cell at (65,535, 255) in each of 12 sheets is
// refused before freexl reserves a cell (it took 3.1 GB and 37 s), and a
// sheet of two cells far apart hands two rows, not 60,000 empty ones.
TEST_F(LibroHostil, XlsSinDimensionesSeMidePorSusCeldas)
{
    auto python = [&](const QString& nombre, const QString& cuerpo) {
        const QString ruta = dir.filePath(nombre);
        QProcess p;
        p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                {"-c", "import xlwt,sys\nb=xlwt.Workbook()\n" + cuerpo + "b.save(sys.argv[1])\n"
                       "d=open(sys.argv[1],'rb').read()\nassert d.count(b'\\x00\\x02\\x0e\\x00')>0\n"
                       "open(sys.argv[1],'wb').write(d.replace(b'\\x00\\x02\\x0e\\x00',b'\\xbc\\x0a\\x0e\\x00'))\n",
                 ruta});
        return p.waitForFinished(30000) && p.exitCode() == 0 ? ruta : QString();
    };
    const QString doce = python("doce.xls", "for i in range(12): b.add_sheet('H%d'%i).write(65534,254,1)\n");
    if (doce.isEmpty())
        GTEST_SKIP() << "python3-xlwt no está instalado";
    files::WorkbookRows filas;
    QString error;
    EXPECT_FALSE(filas.Open(doce, error));
    EXPECT_TRUE(error.startsWith("Libro demasiado grande") && error.contains("65535 renglones por 255 columnas"))
        << error.toStdString();
    const QString dos = python("dos.xls", "h=b.add_sheet('motivos_devolucion'); h.write(0,0,'Operacion'); h.write(60000,1,'X')\n");
    ASSERT_FALSE(dos.isEmpty());
    ASSERT_TRUE(filas.Open(dos, error)) << error.toStdString();
    QList<qint64> numeros;
    ASSERT_TRUE(filas.ReadRows(0, [&](qint64 n, const QList<files::Cell>&) {
        numeros << n;
        return true;
    }, error)) << error.toStdString();
    EXPECT_EQ(numeros, (QList<qint64>{0, 60000}));
    // the whole book keeps each row in its place
    files::Workbook libro;
    ASSERT_TRUE(files::ReadXlsWorkbook(dos, libro, error)) << error.toStdString();
    ASSERT_EQ(libro.sheets.size(), 1);
    ASSERT_EQ(libro.sheets[0].rows.size(), 60001);
    EXPECT_EQ(libro.sheets[0].rows[60000].value(1).text, "X");
}

} // namespace
