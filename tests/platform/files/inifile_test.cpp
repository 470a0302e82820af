/*
 * Exercises reading, editing and saving INI files, and the Windows-1252 text helpers, against real
 * files in a temporary folder. Most cases put raw bytes on disk, open them through IniFile, change
 * values in memory, call Save, and then compare the resulting bytes exactly. Edits reach the disk
 * only through Save, so checks on the file come after it. The last test drives the encoding and
 * whole-file helpers directly, without IniFile.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/files/Encoding.h"
#include "platform/files/IniFile.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // The name is fixed, so a second call in one test replaces the first file. The checks are
    // EXPECT because gtest's ASSERT macros return void and do not compile in a function that
    // returns a value. The bytes are flushed when f is destroyed on return, before a caller opens
    // the path.
    QString Write(const QByteArray& bytes)
    {
        const QString path = dir.filePath("CORVANTASQL.INI");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QByteArray Read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // gtest builds a new fixture for each test, so each has its own folder, deleted with its
    // contents when the fixture goes.
    QTemporaryDir dir;
};

} // namespace

TEST_F(IniFileTest, ValuesAreReadVerbatim)
{
    // Unix line ends, a lone CR, blanks around names and values, and values
    // QSettings would mangle (quotes, backslashes, commas, ';' and '=').
    const QString path = Write(
        "; configuracion\n"
        "[BaseDatos]\n"
        "SQLProvider = Provider=SQLOLEDB.1;Persist Security Info=False \n"
        "SQLServer=SERVIDOR\\SQLEXPRESS\r"
        "SQLPassword=\"A5,B6\"\r\n"
        "Vacio=\n"
        "[Directorios]\r\n"
        "DirectorioTrabajo=C:\\Corvanta\\Trabajo\\\r\n"
        "Comillas='uno' \"dos\"\r\n");
    files::IniFile ini(path);
    ASSERT_TRUE(ini.Exists());

    struct Case { const char* section; const char* key; QString expected; };
    const Case cases[] = {
        {"BaseDatos", "SQLProvider", "Provider=SQLOLEDB.1;Persist Security Info=False"},
        {"basedatos", "sqlserver", "SERVIDOR\\SQLEXPRESS"},
        {"BASEDATOS", "SQLPASSWORD", "\"A5,B6\""},
        {"Directorios", "DirectorioTrabajo", "C:\\Corvanta\\Trabajo\\"},
        {"Directorios", "Comillas", "'uno' \"dos\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key), c.expected) << c.section << " " << c.key;

    // The default stands in only for a missing key or section. A key written with nothing after
    // '=' gives the empty string, and ValueExists tells it from a missing one.
    EXPECT_EQ(ini.ReadString("BaseDatos", "Vacio", "def"), "");
    EXPECT_TRUE(ini.ValueExists("BaseDatos", "Vacio"));
    EXPECT_EQ(ini.ReadString("BaseDatos", "Falta", "def"), "def");
    EXPECT_EQ(ini.ReadString("NoExiste", "SQLServer", "def"), "def");
    EXPECT_EQ(ini.ReadString("BaseDatos", "; configuracion"), "");
    EXPECT_TRUE(ini.SectionExists("DIRECTORIOS"));
    EXPECT_EQ(ini.Sections(), QStringList({"BaseDatos", "Directorios"}));
    // Names come back in file order and in the file's spelling, though the section was asked for
    // in lower case. SQLPassword is listed only if the lone CR before it ends a line; otherwise it
    // would be part of SQLServer's value.
    EXPECT_EQ(ini.Keys("basedatos"),
              QStringList({"SQLProvider", "SQLServer", "SQLPassword", "Vacio"}));
}

TEST_F(IniFileTest, SaveKeepsWhatWasNotTouched)
{
    const QString path = Write(
        "; cabecera\n"
        "[BaseDatos]\n"
        "SQLTipo=SQLServer\n"
        "  SQLServer = VIEJO  \n"
        "Otra=\"queda\"\n"
        "\n"
        "; antes de directorios\n"
        "[Directorios]\n"
        "DirectorioTrabajo=C:\\T\\\n");
    files::IniFile ini(path);
    ini.WriteString("basedatos", "sqlserver", "nuevo\\srv");   // existing key, other case
    // The new key lands after Otra and before the blank line, so the comment that introduces the
    // next section stays next to it.
    ini.WriteString("BaseDatos", "SQLUser", "sa");              // new key: end of its section
    ini.WriteString("Parametros", "GeneraBitacoraTiempos", "SI"); // new section: end of file
    // The CR LF inside the value becomes one blank, giving "a=b;c d". Written as is, "d" would
    // start a line of its own.
    ini.WriteString("Parametros", "Nota", "a=b;c\r\nd");        // one line per key
    ASSERT_TRUE(ini.Save());

    // The input had bare LF ends and the output has CR LF throughout. The edited line loses its
    // outer blanks but keeps the file's spelling of the key.
    EXPECT_EQ(Read(path),
              "; cabecera\r\n"
              "[BaseDatos]\r\n"
              "SQLTipo=SQLServer\r\n"
              "SQLServer=nuevo\\srv\r\n"
              "Otra=\"queda\"\r\n"
              "SQLUser=sa\r\n"
              "\r\n"
              "; antes de directorios\r\n"
              "[Directorios]\r\n"
              "DirectorioTrabajo=C:\\T\\\r\n"
              "[Parametros]\r\n"
              "GeneraBitacoraTiempos=SI\r\n"
              "Nota=a=b;c d\r\n");

    // A second object reads from disk, so these values cannot come from the first one's memory.
    files::IniFile again(path);
    EXPECT_EQ(again.ReadString("BASEDATOS", "SQLSERVER"), "nuevo\\srv");
    EXPECT_EQ(again.ReadString("Parametros", "Nota"), "a=b;c d");
}

TEST_F(IniFileTest, MissingFileDeleteAndErase)
{
    files::IniFile ini(dir.filePath("nuevo.ini"));
    EXPECT_FALSE(ini.Exists());
    EXPECT_EQ(ini.ReadString("A", "b", "x"), "x");
    ini.WriteString("A", "b", "1");
    ini.WriteString("A", "c", "2");
    ini.WriteString("B", "d", "3");
    // The second argument is a key: this removes b from section A, ignoring case, and leaves
    // section B for the next call. Only c=2 remains to be saved.
    ini.DeleteKey("a", "B");
    ini.EraseSection("b");
    ASSERT_TRUE(ini.Save());
    EXPECT_TRUE(ini.Exists());
    EXPECT_EQ(Read(dir.filePath("nuevo.ini")), "[A]\r\nc=2\r\n");

    // The parent folders do not exist and Save does not create them, so it returns false and fills
    // the error text.
    files::IniFile unwritable(dir.filePath("no/existe/x.ini"));
    unwritable.WriteString("A", "b", "1");
    QString error;
    EXPECT_FALSE(unwritable.Save(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(IniFileTest, FileTextIsWindows1252)
{
    // The literal is split after \xED and \xF1 because a hex escape takes in every hex digit that
    // follows, and the next letter, 'a', is one.
    const QString path = Write("[Sucursal]\r\nNombre=Compa\xF1\xED""a Ma\xF1""ana \x80\r\n");
    files::IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Sucursal", "Nombre"), QString::fromUtf8("Compañía Mañana €"));
    ini.WriteString("Sucursal", "Ciudad", QString::fromUtf8("Querétaro ñ 漢"));
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(Read(path), QByteArray("[Sucursal]\r\nNombre=Compa\xF1\xED""a Ma\xF1""ana \x80\r\n"
                                     "Ciudad=Quer\xE9taro \xF1 ?\r\n"));
}

TEST(Encoding, Windows1252RoundTripAndHelpers)
{
    const QString text = QString::fromUtf8("ñÑáéíóúü¿¡ “€” Š");
    const QByteArray bytes = files::ToWindows1252(text);
    EXPECT_EQ(bytes, QByteArray("\xF1\xD1\xE1\xE9\xED\xF3\xFA\xFC\xBF\xA1 \x93\x80\x94 \x8A"));
    EXPECT_EQ(files::FromWindows1252(bytes), text);
    // Outside the code page, one '?' per character, also beyond the BMP.
    EXPECT_EQ(files::ToWindows1252(QString::fromUtf8("a漢😀b")), QByteArray("a??b"));

    QTemporaryDir dir;
    const QString path = dir.filePath("x.log");
    ASSERT_TRUE(files::AppendLine(path, QString::fromUtf8("año")));
    ASSERT_TRUE(files::AppendLine(path, "dos"));
    QString read;
    ASSERT_TRUE(files::ReadText(path, read));
    EXPECT_EQ(read, QString::fromUtf8("año\r\ndos\r\n"));
    // WriteText replaces the two appended lines and leaves the bare LF alone, whereas AppendLine
    // ends its line with CR LF.
    ASSERT_TRUE(files::WriteText(path, QString::fromUtf8("é\n")));
    ASSERT_TRUE(files::ReadText(path, read));
    EXPECT_EQ(read, QString::fromUtf8("é\n"));
    QString error;
    EXPECT_FALSE(files::AppendLine(dir.filePath("no/x.log"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(files::ReadText(dir.filePath("falta.txt"), read, &error));
}
