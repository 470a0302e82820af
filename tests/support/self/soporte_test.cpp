// The test support itself: the golden-case runner and the readable printing
// of Qt values in failures.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/CasosDorados.h"
#include "support/QtPrint.h"

namespace {

// A file that cannot be opened reads as a marker text, so a failed comparison tells it apart from
// an empty file.
QByteArray Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// ASSERT_TRUE needs a void function and returns only from this helper: the calling test goes on
// after a failure. The QFile destructor closes the file, so the bytes are on disk when the caller
// compares.
void Escribe(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Uses EXPECT because a function that returns a value cannot ASSERT; an empty list gives a default
// case instead of calling front() on nothing.
test::CasoDorado Ejemplo()
{
    const auto casos = test::ListaCasosDorados("support/self");
    EXPECT_EQ(casos.size(), 1u);
    return casos.empty() ? test::CasoDorado() : casos.front();
}

} // namespace

TEST(CasosDorados, ListsTheCaseAndItsInputs)
{
    const test::CasoDorado caso = Ejemplo();
    EXPECT_EQ(caso.Nombre(), "ejemplo");
    // QStringList equality depends on order, so this also fixes the sorted listing and the
    // subfolder kept in the name.
    EXPECT_EQ(caso.ArchivosEntrada(), QStringList({"parametros.txt", "sub/otro.bin", "texto.txt"}));
    EXPECT_EQ(caso.ArchivosEsperados(), QStringList({"pie.prn", "texto.txt"}));
    EXPECT_EQ(caso.Entrada("texto.txt"), "uno\r\ndos\r\n");
    EXPECT_TRUE(caso.TieneEntrada("sub/otro.bin"));
    EXPECT_FALSE(caso.TieneEntrada("no_existe.txt"));
    const QMap<QString, QString> p = caso.Parametros();
    EXPECT_EQ(p.value("impresora"), "EPSONT");
    EXPECT_EQ(p.value("titulo"), "Corte de Caja");
    EXPECT_TRUE(p.contains("copias"));
    // Two values and the bare presence of copias are checked above; the count rules out extra
    // entries.
    EXPECT_EQ(p.size(), 3);
}

TEST(CasosDorados, MismatchWritesTheOutputAndShowsTheFirstDifferentLine)
{
    const test::CasoDorado caso = Ejemplo();
    const QString salida = caso.RutaProducido("texto.txt");
    EXPECT_TRUE(caso.Compara("texto.txt", "UNO\r\nDOS\r\n"));
    EXPECT_FALSE(QFile::exists(salida));

    const ::testing::AssertionResult r = caso.Compara("texto.txt", "UNO\r\nDxS\r\n");
    ASSERT_FALSE(r);
    const std::string m = r.message();
    EXPECT_NE(m.find("texto.txt difiere del esperado"), std::string::npos) << m;
    // Lines and columns count from 1 and bytes from 0: UNO\r\n fills bytes 0 to 4, D is byte 5 and
    // the differing x is byte 6, column 2.
    EXPECT_NE(m.find("línea 2, columna 2 (byte 6)"), std::string::npos) << m;
    // Lines are split at \n alone, so the \r stays in the text shown, escaped.
    EXPECT_NE(m.find("esperado:  \"DOS\\r\""), std::string::npos) << m;
    EXPECT_NE(m.find("producido: \"DxS\\r\""), std::string::npos) << m;
    EXPECT_NE(m.find(salida.toStdString()), std::string::npos) << m;
    EXPECT_EQ(Lee(salida), "UNO\r\nDxS\r\n");

    // A later match removes the stale output.
    EXPECT_TRUE(caso.Compara("texto.txt", "UNO\r\nDOS\r\n"));
    EXPECT_FALSE(QFile::exists(salida));

    const ::testing::AssertionResult sinEsperado = caso.Compara("nuevo.prn", "abc");
    ASSERT_FALSE(sinEsperado);
    EXPECT_NE(std::string(sinEsperado.message()).find("no existe esperado/nuevo.prn"),
              std::string::npos);
    EXPECT_EQ(Lee(caso.RutaProducido("nuevo.prn")), "abc");
    // With no expected file, no later match can clear this output, so the test removes it.
    QFile::remove(caso.RutaProducido("nuevo.prn"));
}

// Takes one folder through three states: a file missing, an exact match, and one file too many.
TEST(CasosDorados, FolderMustHoldExactlyTheExpectedFiles)
{
    const test::CasoDorado caso = Ejemplo();
    QTemporaryDir dir;
    Escribe(dir.path() + "/texto.txt", "UNO\r\nDOS\r\n");
    auto r = caso.ComparaCarpeta(dir.path());
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("no se produjo pie.prn"), std::string::npos)
        << r.message();

    // The hex escape ends at @, which is not a hex digit, so the file starts with the single byte
    // 1B.
    Escribe(dir.path() + "/pie.prn", "\x1b@fin");
    EXPECT_TRUE(caso.ComparaCarpeta(dir.path()));

    Escribe(dir.path() + "/sobra.prn", "x");
    r = caso.ComparaCarpeta(dir.path());
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("no existe esperado/sobra.prn"), std::string::npos)
        << r.message();
    QFile::remove(caso.RutaProducido("sobra.prn"));
}

TEST(CasosDorados, AreaWithoutCasesFailsInsteadOfRunningNothing)
{
    // An area with no cases yields one placeholder that fails its comparison even for equal
    // content, so a mistyped path cannot pass as an empty run.
    const auto casos = test::ListaCasosDorados("support/no_existe");
    ASSERT_EQ(casos.size(), 1u);
    EXPECT_EQ(casos[0].Nombre(), "sin_casos");
    const auto r = casos[0].Compara("x", "x");
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("no hay casos dorados en"), std::string::npos);
}

TEST(CasosDorados, DifferenceOfLinesAndEnds)
{
    EXPECT_EQ(test::DiferenciaDorada("a\nb", "a\nb"), "");
    // One output ends earlier: the missing line reads as the end.
    const QString corto = test::DiferenciaDorada("a\nb\nc", "a\nb");
    // The texts are compared by lines: the raw bytes already part at byte 3, the second \n, but
    // the first differing line is the third, which starts at byte 4.
    EXPECT_TRUE(corto.contains("línea 3, columna 1 (byte 4)")) << corto.toStdString();
    EXPECT_TRUE(corto.contains("producido: (fin)")) << corto.toStdString();
    // A long line is shown around the difference.
    const QByteArray largo(300, 'x');
    QByteArray otro = largo;
    // Index 200 counts from 0, hence column 201 below.
    otro[200] = 'y';
    const QString ventana = test::DiferenciaDorada(largo, otro);
    EXPECT_TRUE(ventana.contains("columna 201")) << ventana.toStdString();
    EXPECT_TRUE(ventana.contains("\"...xxx")) << ventana.toStdString();
    // Both lines in full would take 600 characters, so this limit shows that they are cut.
    EXPECT_LT(ventana.size(), 400);
}

TEST(QtPrint, ValuesReadAsTextWithControlsEscaped)
{
    using ::testing::PrintToString;
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x1b escape.
    EXPECT_EQ(PrintToString(QString("Cañón\r\n\x1b" "E")), "\"Cañón\\r\\n\\x1bE\"");
    // The explicit length keeps the bytes after the embedded NUL, where a plain C string would
    // stop.
    EXPECT_EQ(PrintToString(QByteArray("\x1bp\x00\xf1\"", 5)), "\"\\x1bp\\x00\\xf1\\\"\"");
    EXPECT_EQ(PrintToString(QStringList({"a", "b"})), "{ \"a\", \"b\" }");
    EXPECT_EQ(PrintToString(QDate(2024, 2, 29)), "2024-02-29");
    EXPECT_EQ(PrintToString(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7))), "2024-02-29T13:05:07.000");
    EXPECT_EQ(PrintToString(QDate()), "QDate(invalid)");
    EXPECT_EQ(PrintToString(QVariant()), "QVariant()");
    // The type name in the text keeps a number and a string with the same digits apart in a
    // failure.
    EXPECT_EQ(PrintToString(QVariant(12)), "int(12)");
    EXPECT_EQ(PrintToString(QVariant(QString("x\ty"))), "QString(\"x\\ty\")");
    EXPECT_EQ(PrintToString(QChar('A')), "QChar(\"A\")");
}
