// Database backup of the MySQL kind against the test server: the zip's name,
// a dump that restores with the same rows, and a password that never shows
// on the dump program's command line nor in any file left behind.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/backup/CvnRespalda.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Sql.h"
#include "platform/files/Zip.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

const QString kUsuario = QStringLiteral("cvn_respaldo");

QString Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool Escribe(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}

// Every regular file under carpeta whose name matches filtro.
QStringList Archivos(const QString& carpeta, const QStringList& filtro = {})
{
    QStringList r;
    for (const QFileInfo& i : QDir(carpeta).entryInfoList(filtro, QDir::Files | QDir::Hidden))
        r << i.absoluteFilePath();
    return r;
}

class Respaldo : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        ASSERT_TRUE(respaldos.isValid() && herramientas.isValid() && trabajo.isValid());
        usuario = gSQLUser;
        clave = gSQLPassword;
        directorioRespaldo = gDirectorioRespaldo;
        directorioMySQL = gDirectorioMySQL;
        directorioTrabajo = gDirectorioTrabajo;
        facturaElectronica = gUsaFacturaElectronica;
        gDirectorioRespaldo = respaldos.path() + "/";
        gDirectorioMySQL = herramientas.path() + "/";
        gDirectorioTrabajo = trabajo.path() + "/";
        gUsaFacturaElectronica = false;
        gSucursal = "001";
        // a usual creation mask, so what is private is made so by the backup
        mascara = ::umask(022);

        // The dump program as the backup sees it: a stand-in that notes its
        // own command line and the option file's permissions, runs the real
        // program with the same arguments and notes the permissions of the
        // dump it left (or cuts a good dump short when told to fail).
        const QString real = QStandardPaths::findExecutable("mariadb-dump");
        ASSERT_FALSE(real.isEmpty()) << "mariadb-dump no está instalado (paquete mariadb-client)";
        const QString h = herramientas.path();
        const QByteArray guion =
            "#!/bin/sh\n"
            "tr '\\0' '\\n' < /proc/$$/cmdline >> '" + (h + "/llamadas.txt").toUtf8() + "'\n"
            "for a in \"$@\"; do\n"
            "  case \"$a\" in --defaults-extra-file=*)\n"
            "    stat -c '%a' \"${a#--defaults-extra-file=}\" >> '" + (h + "/permisos.txt").toUtf8() + "';;\n"
            "  esac\n"
            "done\n"
            "'" + real.toUtf8() + "' \"$@\"; rc=$?\n"
            "for a in \"$@\"; do\n"
            "  case \"$a\" in --result-file=*)\n"
            "    f=\"${a#--result-file=}\"\n"
            "    if [ -n \"$CVN_CORTA_RESPALDO\" ]; then truncate -s 200 \"$f\"; rc=2; fi\n"
            "    [ -e \"$f\" ] && stat -c '%a' \"$f\" >> '" + (h + "/dump.txt").toUtf8() + "';;\n"
            "  esac\n"
            "done\n"
            "exit $rc\n";
        const QString envoltura = h + "/mariadb-dump";
        ASSERT_TRUE(Escribe(envoltura, guion));
        QFile::setPermissions(envoltura, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
    }

    void TearDown() override
    {
        ::umask(mascara);
        qunsetenv("CVN_CORTA_RESPALDO");
        gSQLUser = usuario;
        gSQLPassword = clave;
        gDirectorioRespaldo = directorioRespaldo;
        gDirectorioMySQL = directorioMySQL;
        gDirectorioTrabajo = directorioTrabajo;
        gUsaFacturaElectronica = facturaElectronica;
        test::Exec("DROP USER IF EXISTS '" + kUsuario + "'@'localhost'");
        test::DescartaDMComun(dm);
    }

    // A user of the test database with a password full of characters that
    // need escaping; the backup runs as that user.
    QString CreaUsuarioConClave()
    {
        const QString secreto = QString("Rsp#%1\"x\\y z;'w")
                                    .arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0'));
        const QString base = test::CreaBaseCorvanta();
        // on the module's session, where a backslash is just a character
        QString error;
        const QString cuenta = "'" + kUsuario + "'@'localhost'";
        EXPECT_TRUE(dm->EjecutaSQL(false, false, "DROP USER IF EXISTS " + cuenta, error)) << error.toStdString();
        EXPECT_TRUE(dm->EjecutaSQL(false, false, "CREATE USER " + cuenta + " IDENTIFIED BY " + data::Quote(secreto),
                                   error)) << error.toStdString();
        EXPECT_TRUE(dm->EjecutaSQL(false, false, "GRANT ALL ON `" + base + "`.* TO " + cuenta, error))
            << error.toStdString();
        gSQLUser = kUsuario;
        gSQLPassword = secreto;
        return secreto;
    }

    QStringList Llamadas() const
    {
        return Lee(herramientas.path() + "/llamadas.txt").split('\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<TDMComun> dm;
    QTemporaryDir respaldos, herramientas, trabajo;
    QString usuario, clave, directorioRespaldo, directorioMySQL, directorioTrabajo;
    bool facturaElectronica = false;
    mode_t mascara = 022;
};

int Modo(const QString& ruta)
{
    struct stat st;
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST_F(Respaldo, ZipConDumpRestaurableSinExponerLaClave)
{
    const QString secreto = CreaUsuarioConClave();
    const QString base = gSQLBaseDatos;
    QString version;
    TextoVersion(version);

    ui::testing::Script script;
    QString mensaje;
    ASSERT_TRUE(RespaldaBaseDatos(true, mensaje)) << mensaje.toStdString() << "\n"
                                                  << Lee(ArchivoBitacora(QDateTime::currentDateTime())).toStdString();
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();   // silent

    // One zip named base + version + yyyymmddhhmm, and the plain dump removed.
    const QStringList archivos = Archivos(respaldos.path());
    ASSERT_EQ(archivos.size(), 1) << archivos.join(", ").toStdString();
    const QString zip = archivos.first();
    const QString nombre = QFileInfo(zip).fileName();
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(base + version) + "\\d{12}\\.ZIP$")
                    .match(nombre).hasMatch())
        << nombre.toStdString();
    EXPECT_EQ(mensaje, "Respaldo exitoso comprimido en " + gDirectorioRespaldo + nombre);
    // user hashes and branch secrets: the dump was born owner-only, so is the zip
    EXPECT_EQ(Lee(herramientas.path() + "/dump.txt").trimmed(), "600");
    EXPECT_EQ(Modo(zip), 0600);
    // a silent backup still logs its outcome
    EXPECT_TRUE(Lee(ArchivoBitacora(QDateTime::currentDateTime())).contains(mensaje));

    QStringList entradas;
    QString error;
    ASSERT_TRUE(files::ZipEntryNames(zip, entradas, error)) << error.toStdString();
    ASSERT_EQ(entradas, QStringList{nombre.chopped(4) + ".sql"});
    QByteArray dump;
    ASSERT_TRUE(files::ReadZipEntry(zip, entradas.first(), dump, error)) << error.toStdString();

    // The password: never an argument of the dump program, in a private
    // option file that is gone afterwards, and in no file left behind.
    const QStringList llamadas = Llamadas();
    ASSERT_FALSE(llamadas.isEmpty());
    QString opciones;
    for (const QString& a : llamadas) {
        EXPECT_FALSE(a.contains(secreto)) << a.toStdString();
        EXPECT_FALSE(a.startsWith("--password") || a.startsWith("-p")) << a.toStdString();
        if (a.startsWith("--defaults-extra-file="))
            opciones = a.mid(int(strlen("--defaults-extra-file=")));
    }
    EXPECT_TRUE(llamadas.contains("--result-file=" + gDirectorioRespaldo + entradas.first()));
    EXPECT_EQ(llamadas.last(), base);
    ASSERT_FALSE(opciones.isEmpty()) << llamadas.join(' ').toStdString();
    EXPECT_EQ(Lee(herramientas.path() + "/permisos.txt").trimmed(), "600");
    EXPECT_FALSE(QFileInfo::exists(opciones));
    EXPECT_FALSE(QString::fromUtf8(dump).contains(secreto));
    EXPECT_FALSE(mensaje.contains(secreto));
    QStringList revisados = Archivos(respaldos.path()) + Archivos(trabajo.path()) +
                            Archivos(herramientas.path()) +
                            Archivos(QDir::tempPath(), {"cvn_respaldo_*"});
    for (const QString& archivo : revisados) {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << archivo.toStdString();
        EXPECT_FALSE(f.readAll().contains(secreto.toUtf8())) << archivo.toStdString();
    }

    // The dump restores into an empty database with the same rows.
    const QString restaurada = test::ExtraDatabase("restaurada");
    ASSERT_FALSE(restaurada.isEmpty());
    const QString sqlDump = trabajo.path() + "/dump.sql";
    ASSERT_TRUE(Escribe(sqlDump, dump));
    QProcess cliente;
    QStringList argumentos = {"--no-defaults", "--socket=" + test::Server().socket,
                              "--user=" + test::Server().user, restaurada};
    ASSERT_TRUE(test::Server().password.isEmpty()) << "el servidor de prueba no debe tener clave de root";
    cliente.setStandardInputFile(sqlDump);
    cliente.start(QStandardPaths::findExecutable("mariadb"), argumentos);
    ASSERT_TRUE(cliente.waitForFinished(120000));
    ASSERT_EQ(cliente.exitCode(), 0) << cliente.readAllStandardError().toStdString();

    const QString tablas = "SELECT table_name FROM information_schema.tables WHERE table_type='BASE TABLE' "
                           "AND table_schema=";
    const int cuantas = test::Valor("SELECT count(*) FROM (" + tablas + data::Quote(base) + ") t").toInt();
    ASSERT_GT(cuantas, 50);
    EXPECT_EQ(test::Valor("SELECT count(*) FROM (" + tablas + data::Quote(restaurada) + ") t").toInt(), cuantas);
    const QStringList nombres =
        test::Valor("SELECT group_concat(table_name order by table_name separator ',') FROM (" + tablas +
                    data::Quote(base) + ") t")
            .toString()
            .split(',');
    ASSERT_EQ(nombres.size(), cuantas);
    int conRenglones = 0;
    for (const QString& t : nombres) {
        const qlonglong antes = test::Valor("SELECT count(*) FROM `" + base + "`.`" + t + "`").toLongLong();
        const QVariant despues = test::Valor("SELECT count(*) FROM `" + restaurada + "`.`" + t + "`");
        ASSERT_TRUE(despues.isValid()) << t.toStdString();
        EXPECT_EQ(despues.toLongLong(), antes) << t.toStdString();
        conRenglones += antes > 0;
    }
    EXPECT_GT(conRenglones, 5);
    EXPECT_EQ(test::Valor("SELECT count(*) FROM `" + restaurada + "`.articulos_maestro").toInt(), 10);
}

TEST_F(Respaldo, ErrorDelProgramaDeRespaldo)
{
    const QString secreto = CreaUsuarioConClave();
    gSQLPassword = secreto + "mal";   // refused by the server

    ui::testing::Script script;
    script.Modal(1);   // the notice
    QString mensaje;
    EXPECT_FALSE(RespaldaBaseDatos(false, mensaje));
    EXPECT_TRUE(QRegularExpression("^Error [1-9]\\d* al Respaldar la base de datos\r\n" +
                                   QRegularExpression::escape(gSQLBaseDatos) + "$")
                    .match(mensaje).hasMatch())
        << mensaje.toStdString();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 1);
    // the notice box shows the CR LF as a line break
    EXPECT_TRUE(script.Records().first().text.contains(QString(mensaje).replace("\r\n", "\n")))
        << script.Report().toStdString();
    EXPECT_TRUE(Lee(ArchivoBitacora(QDateTime::currentDateTime())).contains("al Respaldar la base de datos"));
    // nothing zipped, no dump left; the option file went away with the failure too
    EXPECT_TRUE(Archivos(respaldos.path()).isEmpty()) << Archivos(respaldos.path()).join(", ").toStdString();
    for (const QString& a : Llamadas()) {
        EXPECT_FALSE(a.contains(secreto)) << a.toStdString();
        if (a.startsWith("--defaults-extra-file=")) {
            EXPECT_FALSE(QFileInfo::exists(a.mid(int(strlen("--defaults-extra-file=")))));
        }
    }
}

TEST_F(Respaldo, RespaldoCortadoNoDejaArchivo)
{
    // The dump program writes part of the dump and fails.
    CreaUsuarioConClave();
    qputenv("CVN_CORTA_RESPALDO", "1");
    ui::testing::Script script;
    QString mensaje;
    EXPECT_FALSE(RespaldaBaseDatos(true, mensaje));
    EXPECT_TRUE(mensaje.startsWith("Error 2 al Respaldar la base de datos")) << mensaje.toStdString();
    ASSERT_EQ(Lee(herramientas.path() + "/dump.txt").trimmed(), "600");   // the partial dump was there
    EXPECT_TRUE(Archivos(respaldos.path()).isEmpty()) << Archivos(respaldos.path()).join(", ").toStdString();
}

TEST(EjecutaProcesoEspera, CodigoDeSalida)
{
    EXPECT_EQ(EjecutaProcesoEspera("/bin/sh", {"-c", "exit 3"}), 3);
    EXPECT_EQ(EjecutaProcesoEspera("/bin/true", {}), 0);
    QString errores;
    EXPECT_EQ(EjecutaProcesoEspera("/no/existe/mariadb-dump", {}, &errores), 127);
    EXPECT_FALSE(errores.isEmpty());
    // arguments reach the program as they are, no shell in between
    EXPECT_EQ(EjecutaProcesoEspera("/bin/sh", {"-c", "test \"$1\" = 'a b;$(x)'", "sh", "a b;$(x)"}), 0);
}

} // namespace
