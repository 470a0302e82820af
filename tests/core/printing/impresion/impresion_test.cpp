/*
 * Checks how text becomes printer jobs, from the bytes of one job to the dialogs around a run.
 * ArmaImpresionTexto is compared byte by byte, mostly using a definition whose sequences are
 * readable marks. ImprimeArchivoTexto is then run on text files, usually with a folder as the
 * printer, so each copy ends up as a file that can be read back. These runs share globals:
 * gImpresora must hold the definition before a job is made, and Carpetas sets the work folder and
 * clears the ticket's barcode start. The fixtures delete the print window afterwards, and a dialog
 * script stands in for the user.
 */
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "support/CasosDorados.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

// A file that cannot be opened gives a text no expected job contains, so the comparison fails with
// a readable reason and is not confused with an empty job.
QByteArray Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// The length is needed for bytes with a NUL inside; without it the text ends at the first one.
QByteArray B(const char* texto, int largo = -1)
{
    return largo < 0 ? QByteArray(texto) : QByteArray(texto, largo);
}

// A definition whose sequences read as marks, so an expected job reads as
// the order in which they are written.
impresoras Marcada()
{
    impresoras imp;
    imp.nombre = "EPSON TICKET";
    imp.retorno_de_carro = "\r";
    imp.salto_linea = "\n";
    imp.reset_impresora = "<R>";
    imp.tipo_letra = "<L>";
    imp.separacion_entre_lineas = "<S>";
    imp.paso_comprimido = "<P>";
    imp.lineas_por_pagina = "<LP>";
    imp.salta_lineas_inicio = "<I>";
    imp.salta_lineas_final = "<F>";
    imp.corta_papel = "<C>";
    imp.salto_hoja = "<H>";
    imp.codigo_barras = "<CB>";
    return imp;
}

// The marks of Marcada in the order a job must carry them before the lines. Tests compare whole
// jobs, so a sequence added to Marcada has to be added here or to kFin.
const QByteArray kInicio = "<R><L><S><P><LP><I>";
const QByteArray kFin = "<F><C><H>";

// Work folder for the log and the text files, capture folder as printer.
class Carpetas {
public:
    // Constructing it redirects the globals, so it has to exist before anything is printed. The
    // barcode start is cleared since a value left by another test would change how "&CBarras&"
    // lines come out.
    Carpetas()
    {
        QDir().mkpath(dir.path() + "/trabajo");
        QDir().mkpath(dir.path() + "/captura");
        gDirectorioTrabajo = dir.path() + "/trabajo/";
        captura = dir.path() + "/captura/";
        gTicketSecuenciaCodigoBarras.clear();
        gModulo = "VENTAS";
    }
    QString Archivo(const QString& nombre, const QString& texto) const
    {
        const QString ruta = gDirectorioTrabajo + nombre;
        files::WriteText(ruta, texto);
        return ruta;
    }
    QStringList Trabajos() const { return QDir(captura).entryList(QDir::Files, QDir::Name); }
    QString Bitacora() const
    {
        QString texto;
        files::ReadText(ArchivoBitacora(QDateTime::currentDateTime()), texto);
        return texto;
    }

    // Owns the folders on disk, which are removed with this object.
    QTemporaryDir dir;
    QString captura;
};

} // namespace

TEST(ArmaImpresionTexto, SequencesLinesBarcodesAndControls)
{
    const QString esc(QChar(27));
    impresoras star = Marcada();
    // Only the name differs from Marcada, and that is enough to end a barcode in RS instead of
    // NUL.
    star.nombre = "Star Micronics";
    impresoras sinCodigo = Marcada();
    sinCodigo.codigo_barras.clear();
    impresoras negritas = Marcada();
    // With these font codes in the definition, ESC E, ESC ! and ESC @ are expected to survive in a
    // line, while the drawer case with plain Marcada loses its ESC and keeps just the printable
    // characters after it.
    negritas.tipo_letra_inicio = esc + "E" + QChar(1);
    negritas.tipo_letra_fin = esc + "E" + QChar(0);
    impresoras vacia;
    vacia.retorno_de_carro = "\r";
    vacia.salto_linea = "\n";
    // a definition's codes 128-159, as CodigosATexto reads them from the table
    impresoras altos = vacia;
    altos.codigo_barras = CodigosATexto("29,104,140,29,107,2");
    // Together with "x", CR, LF, the six barcode bytes, "12" and its NUL, these five bytes make
    // the 17 of the expected job: 3 + 6 + 2 + 1 + 5.
    altos.corta_papel = CodigosATexto("27,112,0,150,140");

    // Barcodes come in two ways. A line starting with "&CBarras&" uses secuenciaCodigoBarras,
    // shown as <K>, and prints as plain text if that is empty. textoCodigoBarras follows the lines
    // with the definition's own codigo_barras, <CB>, and is dropped if the definition has none.
    // Some string literals are split after a hexadecimal escape because a following character such
    // as 5 or E would be read as part of it.
    const struct Caso {
        const char* nombre;
        impresoras imp;
        QStringList lineas;
        QString textoCodigoBarras;
        QString secuenciaCodigoBarras;
        bool limpia;
        QByteArray esperado;
    } casos[] = {
        {"lines between the sequences", Marcada(), {"uno", "", "tres"}, "", "", true,
         kInicio + "uno\r\n\r\ntres\r\n" + kFin},
        {"no sequences", vacia, {"a"}, "", "", true, "a\r\n"},
        {"barcode line ends in NUL", Marcada(), {"x", "&CBarras& 7501234567890 ", "y"}, "", "<K>",
         true, kInicio + "x\r\n<K>7501234567890" + B("\0", 1) + "y\r\n" + kFin},
        {"barcode line on a STAR ends in RS", star, {"&CBarras& 7501234567890"}, "", "<K>", true,
         kInicio + "<K>7501234567890\x1e" + kFin},
        {"barcode line without a sequence is text", Marcada(), {"&CBarras& 123"}, "", "", true,
         kInicio + "&CBarras& 123\r\n" + kFin},
        {"barcode text after the lines", Marcada(), {"x"}, "0012345", "", true,
         kInicio + "x\r\n<CB>0012345" + B("\0", 1) + kFin},
        {"barcode text without the definition's sequence", sinCodigo, {"x"}, "0012345", "", true,
         kInicio + "x\r\n" + kFin},
        {"text in Windows-1252", vacia, {"Cañón €5"}, "", "", true, "Ca\xf1\xf3n \x80" "5\r\n"},
        {"data can't open the drawer or cut", Marcada(),
         {"Cliente: Juan" + esc + "p" + QChar(0) + "((" + QChar(29) + "V" + QChar(12)}, "", "",
         true, kInicio + "Cliente: Juanp((V\r\n" + kFin},
        {"barcode data loses its controls too", Marcada(), {"&CBarras& 12" + esc + "i34"},
         QString("99") + QChar(12), "<K>", true,
         kInicio + "<K>12i34" + B("\0", 1) + "<CB>99" + B("\0", 1) + kFin},
        {"the definition's font codes stay in the text", negritas,
         {esc + "E" + QChar(1) + "TOTAL" + esc + "E" + QChar(0) + esc + "!0" + "X" + esc + "@"},
         "", "", true,
         kInicio + "\x1b" "E\x01TOTAL\x1b" "E" + B("\0", 1) + "\x1b!0X\x1b@\r\n" + kFin},
        {"codes 128-159 of the definition reach the printer as typed", altos, {"x"}, "12", "", true,
         B("x\r\n\x1dh\x8c\x1dk\x02" "12\0\x1bp\0\x96\x8c", 17)},
        {"template kept raw when asked", Marcada(), {QString(QChar(2)) + "L" + QChar(13)}, "", "",
         false, kInicio + "\x02L\r\r\n" + kFin},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ArmaImpresionTexto(c.imp, c.lineas, c.textoCodigoBarras, 0,
                                     c.secuenciaCodigoBarras, c.limpia),
                  c.esperado)
            << c.nombre;
}

TEST(ArmaImpresionTexto, HeaderLinesRepeatAfterSixtyLines)
{
    QStringList lineas;
    for (int i = 1; i <= 130; ++i)
        lineas << QString("L%1").arg(i);
    // The first copy of the header is the text's own first lines; after
    // more than 60 lines <F> and the header come again, and the repeated
    // lines count towards the next break (line 121, not 123).
    QByteArray esperado = kInicio;
    for (int i = 1; i <= 130; ++i) {
        // 61 lines go out before the first break. The repeated header counts as 2, so 59 more, L62
        // to L120, reach 61 again and the next break falls before L121.
        if (i == 62 || i == 121)
            esperado += "<F>L1\r\nL2\r\n";
        esperado += "L" + QByteArray::number(i) + "\r\n";
    }
    esperado += kFin;
    EXPECT_EQ(ArmaImpresionTexto(Marcada(), lineas, "", 2, ""), esperado);

    // Barcode lines are not counted: the breaks stay before L62 and L121.
    QStringList conCodigo = lineas;
    conCodigo.insert(5, "&CBarras& 111");
    QByteArray esperadoConCodigo = esperado;
    // The line end in the search keeps L6 from matching L60. Seven bytes go in: <K>, 111 and the
    // NUL.
    esperadoConCodigo.insert(esperado.indexOf("L6\r\n"), B("<K>111\0", 7));
    EXPECT_EQ(ArmaImpresionTexto(Marcada(), conCodigo, "", 2, "<K>"), esperadoConCodigo);

    // At most 20 header lines repeat.
    const QByteArray veinte = ArmaImpresionTexto(Marcada(), lineas, "", 25, "");
    // The first <F> is the break before L62; the one in kFin comes last.
    const qsizetype corte = veinte.indexOf("<F>");
    ASSERT_GT(corte, 0);
    EXPECT_TRUE(veinte.mid(corte).startsWith("<F>L1\r\n"));
    EXPECT_TRUE(veinte.mid(corte).contains("L20\r\nL62\r\n")) << "20 header lines, then line 62";
}

TEST(LineasDeTexto, SplitsAsThePrintWindowDoes)
{
    // CR LF is one break, and CR or LF alone is one too. A break at the end adds no empty line,
    // and an empty text has no lines.
    EXPECT_EQ(LineasDeTexto("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(LineasDeTexto("a\r\n\r\n"), QStringList({"a", ""}));
    EXPECT_EQ(LineasDeTexto(""), QStringList());
}

// --- the print run -----------------------------------------------------------

class ImpresionTest : public ::testing::Test {
protected:
    void SetUp() override { gImpresora = impresoras{}; }
    void TearDown() override
    {
        // The print run can leave its window in this global. Deleting it and clearing the pointer
        // makes the next test start without this one's window; deleting null does nothing.
        delete FrmGeneraImpresion;
        FrmGeneraImpresion = nullptr;
    }
    Carpetas c;
};

// --- golden cases: a text file printed on a default till definition --------
//
// casos/<case>/entrada/texto.txt is the file printed (Windows-1252) and
// parametros.txt says how: impresora (the definition), titulo, copias,
// lineas_encabezado, codigo_barras (the text after the lines) and
// secuencia_codigo_barras (the ticket's barcode start, as byte codes).
// esperado/ holds every job the printer folder must receive.

class ImpresionDorada : public ::testing::TestWithParam<test::CasoDorado> {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        gImpresora = impresoras{};
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        dm->RegistraImpresorasDefault();
    }
    void TearDown() override
    {
        delete FrmGeneraImpresion;
        FrmGeneraImpresion = nullptr;
        gTicketSecuenciaCodigoBarras.clear();
        test::DescartaDMComun(dm);
    }
    Carpetas c;
    std::unique_ptr<TDMComun> dm;
};

TEST_P(ImpresionDorada, PrintsTheExpectedJobs)
{
    const test::CasoDorado& caso = GetParam();
    const QMap<QString, QString> p = caso.Parametros();
    // Fills gImpresora from the stored definition; its nombre is passed on below as the definition
    // to print with.
    ASSERT_TRUE(CargaImpresora(p.value("impresora"))) << p.value("impresora").toStdString();
    gTicketSecuenciaCodigoBarras = CodigosATexto(p.value("secuencia_codigo_barras"));
    const QString titulo = p.value("titulo", "Ticket");
    const QString archivo = gDirectorioTrabajo + titulo + ".txt";
    // A byte copy, so the Windows-1252 of the case is not converted. The file takes the title as
    // its name.
    ASSERT_TRUE(QFile::copy(caso.RutaEntrada("texto.txt"), archivo));

    ui::testing::Script script;
    // With mode "A" and a printer given, no dialog may appear. A number missing from
    // parametros.txt is passed as 0.
    EXPECT_TRUE(ImprimeArchivoTexto(archivo, gImpresora.nombre, "A", c.captura, titulo,
                                    p.value("codigo_barras"), false, false,
                                    p.value("copias").toInt(),
                                    p.value("lineas_encabezado").toInt(), 0, 0));
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_TRUE(caso.ComparaCarpeta(c.captura));
}

INSTANTIATE_TEST_SUITE_P(Casos, ImpresionDorada,
                         test::CasosDorados("core/printing/impresion"), test::NombreCasoDorado);

TEST_F(ImpresionTest, EveryCopyIsAJobWithTheWholeSequences)
{
    gImpresora = Marcada();
    const QString archivo = c.Archivo("Corte.txt", "uno\r\ndos\r\n");
    ui::testing::Script script;
    // Spaces in the title become underscores in the job name, and the 3 is the number of copies.
    EXPECT_TRUE(ImprimeArchivoTexto(archivo, "EPSON TICKET", "A", c.captura, "Corte de Caja", "",
                                    false, false, 3, 0, 0, 0));
    ASSERT_EQ(c.Trabajos(), QStringList({"000001_Corte_de_Caja.prn", "000002_Corte_de_Caja.prn",
                                         "000003_Corte_de_Caja.prn"}));
    for (const QString& t : c.Trabajos())
        EXPECT_EQ(Lee(c.captura + t), kInicio + "uno\r\ndos\r\n" + kFin);
    EXPECT_TRUE(script.Records().isEmpty());
}

TEST_F(ImpresionTest, PrinterThatCannotBeOpenedIsShownAndLogged)
{
    gImpresora = Marcada();
    const QString archivo = c.Archivo("Ticket.txt", "uno\r\n");
    // This folder is not created, so opening the printer fails.
    const QString impresora = c.dir.path() + "/apagada/";
    ui::testing::Script script;
    script.Modal(1);   // the notice
    QString error;
    EXPECT_FALSE(ImprimeArchivoTexto(archivo, "EPSON TICKET", "A", impresora, "Ticket_Caja1", "",
                                     false, false, 2, 0, 0, 0, &error));
    EXPECT_FALSE(error.isEmpty());
    // Shown once for the run, logged for each copy.
    ASSERT_EQ(script.Records().size(), 1) << script.Report().toStdString();
    EXPECT_TRUE(script.Records()[0].text.contains("No se pudo imprimir \"Ticket_Caja1\""))
        << script.Records()[0].text.toStdString();
    EXPECT_EQ(c.Bitacora().count("No se pudo imprimir \"Ticket_Caja1\""), 2) << c.Bitacora().toStdString();
}

TEST_F(ImpresionTest, FileThatCannotBeReadIsShownAndLogged)
{
    ui::testing::Script script;
    script.Modal(1);
    QString error;
    EXPECT_FALSE(ImprimeArchivoTexto(gDirectorioTrabajo + "no_existe.txt", "EPSON TICKET", "A",
                                     c.captura, "Ticket", "", false, false, 1, 0, 0, 0, &error));
    EXPECT_TRUE(error.startsWith("No se pudo leer el archivo")) << error.toStdString();
    EXPECT_EQ(script.Records().size(), 1);
    EXPECT_TRUE(c.Bitacora().contains("no_existe.txt"));
    EXPECT_TRUE(c.Trabajos().isEmpty());
}

TEST_F(ImpresionTest, WithoutPrinterNameTheUserChooses)
{
    gImpresora = Marcada();
    const QString archivo = c.Archivo("Ticket.txt", "uno\r\n");
    {
        // Mode "A", no printer, no dialog: the print dialog; cancelled,
        // nothing is printed.
        ui::testing::Script script;
        script.Modal(0);
        // A printer name of blanks counts as none. Cancelling is the user's choice and not a
        // failure, so the result is still true.
        EXPECT_TRUE(ImprimeArchivoTexto(archivo, "EPSON TICKET", "A", "  ", "Ticket", "", false,
                                        false, 1, 0, 0, 0));
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records()[0].className, "QPrintDialog");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    {
        // Any other mode shows the window first; Esc leaves with 2.
        ui::testing::Script script;
        int resultado = 0;
        script.Modal([&](QDialog& d) {
            EXPECT_EQ(d.objectName(), "FrmGeneraImpresion");
            EXPECT_EQ(d.windowTitle(), "Ticket");
            QTest::keyClick(&d, Qt::Key_Escape);
            resultado = d.result();
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(ImprimeArchivoTexto(archivo, "EPSON TICKET", "M", "", "Ticket", "", false,
                                        false, 1, 0, 0, 0));
        EXPECT_EQ(resultado, 2);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_TRUE(c.Trabajos().isEmpty());
}

TEST_F(ImpresionTest, DialogShowsTheTextAndF3Prints)
{
    gImpresora = Marcada();
    const QString archivo = c.Archivo("Pedido.txt", "Pedido 15\r\nCañón\r\n");
    ui::testing::Script script;
    // Runs while the window is open, as the user would see it, which is why the job can be counted
    // before it closes.
    script.Modal([&](QDialog& d) {
        auto* f = static_cast<TFrmGeneraImpresion*>(&d);
        EXPECT_EQ(f->Memo1->toPlainText(), "Pedido 15\nCañón");
        QTest::keyClick(&d, Qt::Key_F3);
        EXPECT_EQ(c.Trabajos().size(), 1) << "F3 prints at once";
        return 2;
    });
    EXPECT_TRUE(ImprimeArchivoTexto(archivo, "EPSON TICKET", "M", c.captura, "Pedido 15", "",
                                    true, false, 1, 0, 0, 0));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(c.Trabajos(), QStringList({"000001_Pedido_15.prn"}));
    // The text shown in the window is encoded for the job: ñ and ó come out as f1 and f3.
    EXPECT_EQ(Lee(c.captura + c.Trabajos()[0]), kInicio + "Pedido 15\r\nCa\xf1\xf3n\r\n" + kFin);
}

TEST_F(ImpresionTest, ModeSAndLaserWithoutPclPreviewAPageReport)
{
    gImpresora = Marcada();
    QString texto;
    // Two pages for 120 rows means a page holds at least 60 and fewer than 120.
    for (int i = 0; i < 120; ++i)
        texto += QString("Renglon %1\r\n").arg(i);
    const QString archivo = c.Archivo("Reporte.txt", texto);
    // Two ways to the preview: mode S with a till definition, and the LaserSinPcl definition in
    // mode M. The printer folder is given in both and must stay empty.
    for (const auto& [definicion, modo] : {std::pair{"EPSON TICKET", "S"}, {"LaserSinPcl", "M"}}) {
        ui::testing::Script script;
        script.Modal([](QDialog& d) {
            // 120 rows of 15 px on letter paper take two pages.
            auto* vista = d.findChild<QPrintPreviewWidget*>();
            EXPECT_TRUE(vista && vista->pageCount() == 2) << (vista ? vista->pageCount() : -1);
            return 0;
        });
        EXPECT_TRUE(ImprimeArchivoTexto(archivo, definicion, modo, c.captura, "Reporte", "", true,
                                        true, 1, 0, 0, 0));
        ASSERT_EQ(script.Records().size(), 1) << definicion;
        EXPECT_EQ(script.Records()[0].className, "QPrintPreviewDialog");
        EXPECT_EQ(script.Records()[0].caption, "Impresion de documentos");
    }
    EXPECT_TRUE(c.Trabajos().isEmpty()) << "nothing goes raw";
}

TEST(AbreCalculadora, StartsOneOrSaysThereIsNone)
{
    const QStringList antes = gCalculadoras;
    {
        ui::testing::Script script;
        gCalculadoras = {"corvanta-sin-calculadora"};
        AbreCalculadora();
        EXPECT_EQ(script.Texts(), QStringList({"No hay una calculadora instalada en este equipo"}));
    }
    {
        ui::testing::Script script;
        // The first name is not found, so the next one is tried; "true" is a Unix command that
        // starts and ends at once without a window.
        gCalculadoras = {"corvanta-sin-calculadora", "true"};
        AbreCalculadora();
        EXPECT_TRUE(script.Records().isEmpty());
    }
    // The list is global and has to be put back. The checks above are EXPECT, which goes on after
    // a failure, so this line is still reached.
    gCalculadoras = antes;
}
