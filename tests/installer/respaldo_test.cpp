// Backup and restore from the installer: names that never collide, a
// private dump zipped alone, credentials only in a private option file, a
// restore that reads exactly the one member of its archive.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "installer/CvnInstala.h"
#include "installer/CvnRespaldoInstalador.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/files/Zip.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"

using ui::testing::Script;

namespace {

const QString kUsuario = QStringLiteral("cvn_instala");
// The password holds a hash, a semicolon, an equals sign, a space and both kinds of quote. These
// mean something in an option file or an SQL string, so a backup passes only if the code quotes
// the value wherever it writes it.
const QString kClave = QStringLiteral("Ins#t'al\"a z;=w");

// Keeps only the nine permission bits, so a result compares directly with 0600. A file that cannot
// be examined gives -1, which matches no mode.
int Modo(const QString& ruta)
{
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A missing or unreadable file reads as empty text, the same as an empty one.
QString Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Lists plain files sorted by name; subfolders and hidden files are left out.
QStringList Archivos(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::Files, QDir::Name);
}

// Gives each test a MySQL account, a backup folder and a tools folder that gDirectorioMySQL points
// to while the test runs. The dump script placed there records how the installer calls it, and the
// tests read those records back. SetUp changes process-wide state (the umask and
// gDirectorioMySQL), so TearDown has to put it back for the tests that follow.
class RespaldoInstalador : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        // the executable's database; the restore test empties one of its own
        base = test::CreaBaseCorvanta();
        ASSERT_FALSE(base.isEmpty());
        const QString cuenta = "'" + kUsuario + "'@'localhost'";
        // An account left by an interrupted run would make the CREATE USER below fail.
        test::Exec("DROP USER IF EXISTS " + cuenta);
        ASSERT_EQ(test::Exec("CREATE USER " + cuenta + " IDENTIFIED BY " + data::Quote(kClave)), "");
        ASSERT_EQ(test::Exec("GRANT ALL ON *.* TO " + cuenta), "");
        directorioMySQL = gDirectorioMySQL;
        gDirectorioMySQL = herramientas.path() + "/";
        // With 022 a file created in the ordinary way ends up 0644, so the checks for 0600 pass
        // only if the installer restricts its files itself.
        mascara = ::umask(022);

        // The dump program as the installer sees it: notes its command line
        // and the option file's mode, then runs the real one (or fails
        // after writing part of a dump when told to).
        const QString real = QStandardPaths::findExecutable("mariadb-dump");
        ASSERT_FALSE(real.isEmpty()) << "mariadb-dump no está instalado (paquete mariadb-client)";
        const QByteArray h = herramientas.path().toUtf8();
        // Arguments go to argv.txt one per line, and each option file's path and mode go to
        // opciones.txt and modo.txt. The mode must be noted here, while the dump runs, because the
        // option file is gone afterwards. Everything is appended, so two backups leave two
        // entries. With CVN_FALLA_DUMP set, the script writes a partial result file, prints an
        // error and exits with 2. Otherwise exec hands over to the real program, whose output and
        // exit status reach the installer unchanged.
        const QByteArray guion =
            "#!/bin/sh\n"
            "for a in \"$@\"; do echo \"$a\" >> '" + h + "/argv.txt'; done\n"
            "for a in \"$@\"; do case \"$a\" in --defaults-extra-file=*)\n"
            "  f=\"${a#--defaults-extra-file=}\"; echo \"$f\" >> '" + h + "/opciones.txt';\n"
            "  stat -c '%a' \"$f\" >> '" + h + "/modo.txt';;\n"
            "esac; done\n"
            "if [ -n \"$CVN_FALLA_DUMP\" ]; then\n"
            "  for a in \"$@\"; do case \"$a\" in --result-file=*) echo parcial > \"${a#--result-file=}\";; esac; done\n"
            "  echo 'Got error: 1045' >&2; exit 2\n"
            "fi\n"
            "exec '" + real.toUtf8() + "' \"$@\"\n";
        QFile f(herramientas.path() + "/mariadb-dump");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(guion);
        f.close();
        // Without the execute permission the installer could not start the script.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        ::umask(mascara);
        // The variable belongs to the whole process and would make the dumps of later tests fail
        // too.
        qunsetenv("CVN_FALLA_DUMP");
        gDirectorioMySQL = directorioMySQL;
        test::Exec("DROP USER IF EXISTS '" + kUsuario + "'@'localhost'");
    }

    // Reads base when called, so a test that switches to another database must do so before asking
    // for the data.
    TDatosRespaldo Datos() const
    {
        TDatosRespaldo d;
        d.tipo = data::Kind::MySql;
        d.servidor = test::Server().socket;
        d.usuario = kUsuario;
        d.clave = kClave;
        d.baseDatos = base;
        d.directorioRespaldo = respaldos.path() + "/";
        return d;
    }

    // Rows of every table of the database.
    QMap<QString, int> Filas() const
    {
        QMap<QString, int> filas;
        // A database without tables makes group_concat return NULL, which becomes empty text and
        // then an empty map.
        const QString tablas =
            test::Valor("select group_concat(table_name order by table_name) from information_schema.tables "
                        "where table_type='BASE TABLE' and table_schema=" + data::Quote(base))
                .toString();
        for (const QString& t : tablas.split(',', Qt::SkipEmptyParts))
            filas[t] = test::Valor("select count(*) from `" + base + "`.`" + t + "`").toInt();
        return filas;
    }

    QString base;
    // Both folders are deleted with their contents when the fixture object is destroyed, after
    // TearDown.
    QTemporaryDir respaldos, herramientas;
    QString directorioMySQL;
    // Has a starting value because TearDown runs even when SetUp stops at an assertion before
    // saving the real mask.
    mode_t mascara = 022;
};

TEST_F(RespaldoInstalador, ZipHoldingOnePrivateDumpRestoredIntoTheEmptiedDatabase)
{
    // Datos() and Filas() both read base, so from here on they work on this separate database,
    // which can be dropped.
    base = test::CreaBaseCorvantaExtra("r");
    ASSERT_FALSE(base.isEmpty());
    const QMap<QString, int> antes = Filas();
    ASSERT_FALSE(antes.isEmpty());
    QString mensaje, zip, segundo;
    ASSERT_TRUE(GeneraRespaldo(Datos(), false, mensaje, &zip)) << mensaje.toStdString();
    ASSERT_TRUE(GeneraRespaldo(Datos(), false, mensaje, &segundo)) << mensaje.toStdString();

    // named to the second, upper case; a second backup never replaces the first
    const QString nombre = QFileInfo(zip).fileName();
    // The pattern allows no suffix because the first backup finds an empty folder.
    EXPECT_TRUE(QRegularExpression("^" + base.toUpper() + "_2\\.68__\\d{8}_\\d{6}\\.ZIP$").match(nombre).hasMatch())
        << nombre.toStdString();
    EXPECT_NE(zip, segundo);
    // Exactly two files also means that neither intermediate .sql dump was left beside its
    // archive.
    EXPECT_EQ(Archivos(respaldos.path()).size(), 2) << Archivos(respaldos.path()).join(',').toStdString();
    EXPECT_EQ(mensaje, "Respaldo exitoso comprimido en \r\n" + segundo);
    EXPECT_EQ(Modo(zip), 0600);
    QStringList entradas;
    QString error;
    ASSERT_TRUE(files::ZipEntryNames(zip, entradas, error)) << error.toStdString();
    // chopped(4) removes ".ZIP", so the single member must carry the archive's own name with the
    // .sql ending.
    EXPECT_EQ(entradas, QStringList{nombre.chopped(4) + ".sql"});

    // the password: in an owner-only option file, gone afterwards, on no command line
    const QStringList argv = Lee(herramientas.path() + "/argv.txt").split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(argv.isEmpty());
    for (const QString& a : argv) {
        EXPECT_FALSE(a.contains(kClave)) << a.toStdString();
        // Both tests are needed: "--password" does not start with "-p", and the short form does
        // not start with "--password". An option such as "--port" matches neither.
        EXPECT_FALSE(a.startsWith("--password") || a.startsWith("-p")) << a.toStdString();
    }
    EXPECT_TRUE(argv.contains("--single-transaction"));
    EXPECT_EQ(argv.last(), base);
    // One line per backup; stat prints the octal mode without a leading zero.
    EXPECT_EQ(Lee(herramientas.path() + "/modo.txt").split('\n', Qt::SkipEmptyParts), QStringList({"600", "600"}));
    for (const QString& o : Lee(herramientas.path() + "/opciones.txt").split('\n', Qt::SkipEmptyParts))
        EXPECT_FALSE(QFileInfo::exists(o)) << o.toStdString();

    // restored over the emptied database, through the window and its question
    test::Exec("DROP DATABASE `" + base + "`");
    test::Exec("CREATE DATABASE `" + base + "`");
    // Makes sure that the rows compared at the end can only come from the restore.
    ASSERT_TRUE(Filas().isEmpty());
    QTemporaryDir actual;
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(actual.path());
    {
        // The window lives in its own block so that it is destroyed before the working directory
        // changes back.
        TfrmInstala w;
        w.show();
        w.EdtSQLServidor->setText(test::Server().socket);
        w.EdtSQLUsuario->setText(kUsuario);
        w.EdtSQLPassword->setText(kClave);
        w.EdtSQLBaseDatos->setText(base);
        w.edtArchRestaura->setText(zip);
        Script script;
        // Queued before the click, because the click does not return until the dialogs it opens
        // have been answered.
        script.Modal(6);   // "Si"
        QTest::mouseClick(w.btnRestaura, Qt::LeftButton);
        // One record is the question about the existing database, the other the final message.
        ASSERT_EQ(script.Records().size(), 2) << script.Report().toStdString();
        EXPECT_TRUE(script.Records()[0].text.startsWith("Ya existe la base de datos " + base.toUpper() + "\r\n"));
        EXPECT_EQ(script.Records()[1].text, "Base de Datos " + base.toUpper() + " restaurada Correctamente");
        w.ParametrosModificados = false;
    }
    QDir::setCurrent(anterior);
    // Compares table names and row counts, not the contents of the rows.
    EXPECT_EQ(Filas(), antes);
}

TEST_F(RespaldoInstalador, AFailedDumpLeavesNoFileAndReportsTheFailure)
{
    qputenv("CVN_FALLA_DUMP", "1");
    QString mensaje;
    EXPECT_FALSE(GeneraRespaldo(Datos(), false, mensaje));
    // The message starts with what the dump program wrote to its error output, without the line
    // break.
    EXPECT_EQ(mensaje, "Got error: 1045 al Respaldar la base de datos\r\n" + base.toUpper());
    // The script had already written a partial dump, so an empty folder shows that the installer
    // removed it.
    EXPECT_TRUE(Archivos(respaldos.path()).isEmpty()) << Archivos(respaldos.path()).join(',').toStdString();
}

TEST_F(RespaldoInstalador, ARestoreRefusesArchivesThatAreNotOneBackup)
{
    QTemporaryDir d;
    const QString dump = d.filePath("a.sql");
    ASSERT_TRUE(files::WriteText(dump, "create table intruso (x int);"));
    // Each case pairs an archive name with its members, given as the file on disk and the name
    // stored in the archive. The names climb out of the folder, are absolute, use a subfolder,
    // come in twos, or lack the .sql ending.
    struct Caso {
        const char* nombre;
        QList<files::ZipSource> miembros;
    } casos[] = {
        {"sube.zip", {{dump, "../x.sql"}}},
        {"absoluto.zip", {{dump, "/tmp/x.sql"}}},
        {"carpeta.zip", {{dump, "sub/x.sql"}}},
        {"dos.zip", {{dump, "x.sql"}, {dump, "y.sql"}}},
        {"otro.zip", {{dump, "x.txt"}}},
    };
    for (const Caso& c : casos) {
        const QString zip = d.filePath(c.nombre);
        QString error;
        ASSERT_TRUE(files::CreateZip(zip, c.miembros, error)) << error.toStdString();
        QString mensaje;
        EXPECT_FALSE(RecuperaRespaldo(Datos(), zip, mensaje)) << c.nombre;
        EXPECT_TRUE(mensaje.startsWith("El archivo " + zip + " no es un respaldo")) << mensaje.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(d.filePath("x.sql")));
    // The dump creates this table, so finding it in any schema would mean that a refused archive
    // had still reached the client.
    EXPECT_EQ(test::Valor("select count(*) from information_schema.tables where table_name='intruso'").toInt(), 0);

    // a folder named like an archive does not make a dump one
    QDir(d.path()).mkpath("r.zip");
    ASSERT_TRUE(files::WriteText(d.filePath("r.zip/b.sql"), "-- MariaDB dump 10.19\nselect 1;"));
    EXPECT_FALSE(EsArchivoRespaldoComprimido(d.filePath("r.zip/b.sql")));
    // No such file exists: the answer comes from the name alone, and case does not matter.
    EXPECT_TRUE(EsArchivoRespaldoComprimido(d.filePath("c.ZiP")));
    QString mensaje;
    // Taken as a plain dump, and accepted with its "-- MariaDB dump" heading.
    EXPECT_TRUE(RecuperaRespaldo(Datos(), d.filePath("r.zip/b.sql"), mensaje)) << mensaje.toStdString();

    // a client that fails is a failed restore
    ASSERT_TRUE(files::WriteText(d.filePath("malo.sql"), "esto no es sql;"));
    EXPECT_FALSE(RecuperaRespaldo(Datos(), d.filePath("malo.sql"), mensaje));
    EXPECT_FALSE(mensaje.contains("restaurada")) << mensaje.toStdString();
}

// A dump is data: a shell command hidden in it never runs, a file that is
// not a dump is not fed to the client, and a client without --sandbox
// restores nothing.
TEST_F(RespaldoInstalador, ARestoreRunsNoCommandHiddenInTheDump)
{
    QTemporaryDir d;
    // This file appears only if the touch command inside the dump is executed.
    const QString marca = d.filePath("ejecutado");
    const QString dump = d.filePath("h.sql");
    ASSERT_TRUE(files::WriteText(dump, "/*M!999999\\- enable the sandbox mode */\n-- MariaDB dump 10.19\n"
                                       "create table antes (x int);\n\\! touch " + marca + "\n"
                                       "create table despues (x int);\n"));
    const QString zip = d.filePath("h.zip");
    QString error, mensaje;
    ASSERT_TRUE(files::CreateZip(zip, {{dump, "h.sql"}}, error)) << error.toStdString();
    EXPECT_FALSE(RecuperaRespaldo(Datos(), zip, mensaje));
    EXPECT_FALSE(mensaje.contains("restaurada")) << mensaje.toStdString();
    EXPECT_FALSE(QFileInfo::exists(marca));
    // The table created after the hidden command must be missing as well, so the restore may not
    // skip the command and carry on.
    EXPECT_EQ(test::Valor("select count(*) from information_schema.tables where table_schema=" + data::Quote(base) +
                          " and table_name='despues'").toInt(),
              0);

    // not a dump's heading: refused before the client runs
    ASSERT_TRUE(files::WriteText(dump, "create table intruso (x int);\n"));
    EXPECT_FALSE(EmpiezaComoRespaldoMySQL(dump));
    EXPECT_FALSE(RecuperaRespaldo(Datos(), dump, mensaje));
    // The message shows only the file name, not its path.
    EXPECT_EQ(mensaje, "El archivo h.sql no es un respaldo de base de datos");
    EXPECT_EQ(test::Valor("select count(*) from information_schema.tables where table_name='intruso'").toInt(), 0);

    // a client that does not know --sandbox is not used at all
    const QString llamadas = herramientas.filePath("cliente.txt");
    // Placed in the folder gDirectorioMySQL names, and only now, because the restore above needed
    // the real client.
    QFile f(herramientas.filePath("mariadb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Logs each call as one line and exits with 7 when it sees --sandbox, otherwise with 0. A
    // restore attempted without that option would therefore appear to succeed, and would show up
    // in the log.
    f.write("#!/bin/sh\necho \"$*\" >> '" + llamadas.toUtf8() + "'\n"
            "for a in \"$@\"; do [ \"$a\" = --sandbox ] && { echo \"unknown option '--sandbox'\" >&2; exit 7; }; done\n"
            "exit 0\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(ClienteAdmiteSandbox(herramientas.filePath("mariadb")));
    EXPECT_TRUE(ClienteAdmiteSandbox(QStandardPaths::findExecutable("mariadb")));
    // The heading is acceptable this time, so the refusal can only be due to the client.
    ASSERT_TRUE(files::WriteText(dump, "-- MariaDB dump 10.19\nselect 1;\n"));
    // Makes the second logged check; the first came from the direct ClienteAdmiteSandbox call.
    EXPECT_FALSE(RecuperaRespaldo(Datos(), dump, mensaje));
    EXPECT_TRUE(mensaje.contains("no admite la opción --sandbox")) << mensaje.toStdString();
    // only the two checks ran, never a restore
    EXPECT_EQ(Lee(llamadas).split('\n', Qt::SkipEmptyParts),
              QStringList({"--no-defaults --sandbox --version", "--no-defaults --sandbox --version"}));
}

TEST(RespaldoSQLServer, StatementsQuoteTheNameAndTheFile)
{
    // The database name is upper-cased for a backup, and the old device is dropped before one with
    // the same name is added.
    EXPECT_EQ(InstruccionesRespaldoSQLServer("corvanta", "/r/CORVANTA_2.68__20260101_101010.bck"),
              QStringList({"Use Master", "sp_dropdevice 'BackupCorvanta'",
                           "sp_addumpdevice 'disk', 'BackupCorvanta', '/r/CORVANTA_2.68__20260101_101010.bck'",
                           "BACKUP DATABASE [CORVANTA] TO BackupCorvanta"}));
    // The restore statement comes last and, unlike the backup, keeps the database name as given.
    EXPECT_EQ(InstruccionesRecuperaSQLServer("corvanta", "/r/o'k.bck", "corvanta_dat", "D:\\d.mdf", "corvanta_log",
                                             "D:\\l.ldf")
                  .last(),
              "RESTORE DATABASE [corvanta] FROM BackupCorvanta WITH Replace,  MOVE 'corvanta_dat' TO  'D:\\d.mdf', "
              "MOVE 'corvanta_log' TO  'D:\\l.ldf'");
    // The quote in the path is doubled, o'k becoming o''k, so that it does not end the SQL string
    // early.
    EXPECT_EQ(InstruccionesRecuperaSQLServer("corvanta", "/r/o'k.bck", "a", "b", "c", "d")[2],
              "sp_addumpdevice 'disk', 'BackupCorvanta', '/r/o''k.bck'");
}

TEST(RespaldoNombre, TakenNamesGetASuffixInsteadOfBeingReplaced)
{
    QTemporaryDir d;
    // A fixed moment makes the names predictable: 4 March 2026 at 05:06:07 gives 20260304_050607.
    const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The spaces around the name are trimmed and the rest is upper-cased, giving TIENDA.
    const QString primero = NombreArchivoRespaldo(d.path(), " tienda ", ".sql", t);
    EXPECT_EQ(primero, d.filePath("TIENDA_2.68__20260304_050607.sql"));
    // An existing .ZIP also blocks the .sql of the same name, so the next request gets _2. Once
    // _2.sql is taken as well, the one after gets _3.
    ASSERT_TRUE(files::WriteText(d.filePath("TIENDA_2.68__20260304_050607.ZIP"), "x"));
    EXPECT_EQ(NombreArchivoRespaldo(d.path(), "tienda", ".sql", t), d.filePath("TIENDA_2.68__20260304_050607_2.sql"));
    ASSERT_TRUE(files::WriteText(d.filePath("TIENDA_2.68__20260304_050607_2.sql"), "x"));
    EXPECT_EQ(NombreArchivoRespaldo(d.path(), "tienda", ".sql", t), d.filePath("TIENDA_2.68__20260304_050607_3.sql"));
}

} // namespace
