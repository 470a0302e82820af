// The installer window: configuration read and written in one place, the
// installation run from its own button, the checks of what the machine
// needs, the log, the desktop entry and a second start.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/security/CvnClaves.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnUtilsClaves.h"
#include "installer/CvnAccesoDirecto.h"
#include "installer/CvnCreaBaseDatos.h"
#include "installer/CvnInstala.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/files/IniFile.h"
#include "platform/sys/SingleInstance.h"
#include "support/ProgramaPrueba.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"

using ui::testing::Script;

namespace {

const QString kBase = QStringLiteral("corvanta_t");
const QString kClaveUsuarios = QStringLiteral("SECRETO7");

int Modo(const QString& archivo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(archivo).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

QString Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A variable of the environment set for one test and put back after it.
class Entorno {
public:
    Entorno(const char* nombre, const QByteArray& valor) : nombre_(nombre)
    {
        habia_ = qEnvironmentVariableIsSet(nombre);
        anterior_ = qgetenv(nombre);
        qputenv(nombre, valor);
    }
    ~Entorno()
    {
        if (habia_)
            qputenv(nombre_, anterior_);
        else
            qunsetenv(nombre_);
    }

private:
    const char* nombre_;
    bool habia_;
    QByteArray anterior_;
};

// Paints of a widget while it shows a value above 0: a bar that moves only
// after the work is done is never painted in between.
class CuentaPintadas : public QObject {
public:
    explicit CuentaPintadas(QProgressBar* barra) : barra_(barra) { barra->installEventFilter(this); }
    int pintadas = 0;
    int mayor = 0;   // the highest percentage painted

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == barra_ && evento->type() == QEvent::Paint && barra_->value() > 0) {
            ++pintadas;
            mayor = qMax(mayor, 100 * barra_->value() / barra_->maximum());
        }
        return false;
    }

private:
    QProgressBar* barra_;
};

// Each test runs in a fresh current folder; the configuration file is t.ini
// there (argument 1 of the program, resolved against the current folder).
class Instalador : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        anterior = QDir::currentPath();
        QDir::setCurrent(dir.path());
        FijaNombreArchivoConfiguracion("t.ini");
        programas = dir.filePath("pro gramas") + "/";
        QDir().mkpath(programas);
    }
    void TearDown() override
    {
        FijaNombreArchivoConfiguracion(QString());
        QDir::setCurrent(anterior);
    }

    // t.ini for the test server.
    void EscribeIni(const QString& directorios = QString())
    {
        const test::ServerInfo s = test::Server();
        const QString texto = "[BaseDatos]\r\nSQLTipo=MySQL\r\nSQLServer=" + s.socket +
                              "\r\nSQLProvider=MSDASQL.1\r\nSQLBaseDatos=" + kBase + "\r\nSQLUser=" + s.user +
                              "\r\nSQLPassword=" + (s.password.isEmpty() ? QString() : CodificaClaveIni(s.password)) +
                              "\r\n[Directorios]\r\nDirectorioTrabajo=" + dir.filePath("trabajo") +
                              "\r\nDirectorioScripts=" + qEnvironmentVariable("CORVANTA_SOURCE_DIR") +
                              "/installer/scripts/\r\n" + directorios + "[Parametros]\r\nClaveInicialUsuarios=" +
                              CodificaClaveIni(kClaveUsuarios) + "\r\n";
        ASSERT_TRUE(files::WriteText(dir.filePath("t.ini"), texto));
    }

    // The window shown offscreen, its programs' folder the test's.
    std::unique_ptr<TfrmInstala> Ventana()
    {
        auto w = std::make_unique<TfrmInstala>();
        w->Instalacion.DirectorioProgramas = programas;
        w->show();
        return w;
    }

    QTemporaryDir dir;
    QString anterior;
    QString programas;
};

TEST_F(Instalador, RunFromTheWindowCreatesTheSeededDatabaseAndALogWithoutPasswords)
{
    CVN_REQUIRE_DATABASE();
    ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
    test::Exec("DROP DATABASE IF EXISTS " + kBase);
    EscribeIni();
    auto w = Ventana();
    EXPECT_EQ(w->EdtSQLBaseDatos->text(), kBase);
    EXPECT_EQ(w->EdtSQLServidor->text(), test::Server().socket);
    EXPECT_EQ(w->windowTitle(), "Instalación Corvanta Inicio 2.68");
    EXPECT_FALSE(w->btnEjecutar->isEnabled());   // the agreement is the gate
    EXPECT_FALSE(w->PageControl1->isTabVisible(w->PageControl1->indexOf(w->TabBaseDatos)));

    QTest::mouseClick(w->chbAcepto, Qt::LeftButton);
    ASSERT_TRUE(w->btnEjecutar->isEnabled());
    EXPECT_TRUE(w->PageControl1->isTabVisible(w->PageControl1->indexOf(w->TabBaseDatos)));
    EXPECT_TRUE(w->chbCrearBaseDatos->isChecked());
    EXPECT_EQ(w->chbCrearBaseDatos->text(), "Crear base de datos CORVANTA_T");
    // the users notice: only the Supervisor, and never a password
    const QString aviso = w->LineasPanel().join('\n');
    EXPECT_TRUE(aviso.contains("\"Supervisor\"")) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(kClaveUsuarios)) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains("\"sa\"")) << aviso.toStdString();
    w->chbAccesoDirecto->setChecked(false);

    // the Supervisor's initial password left empty: generated, shown once
    QString generada;
    CuentaPintadas barra(w->ProgressBar1);
    {
        Script script;
        script.Input("");
        QTest::mouseClick(w->btnEjecutar, Qt::LeftButton);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        const QList<ui::testing::Record> mensajes = script.Records(ui::testing::Kind::Message);
        ASSERT_EQ(mensajes.size(), 1) << script.Report().toStdString();
        const QRegularExpression re("^La contraseña inicial del usuario SUPERVISOR \\(00\\) es:  ([A-Z0-9]{10})\r\n");
        const QRegularExpressionMatch m = re.match(mensajes.first().text);
        ASSERT_TRUE(m.hasMatch()) << mensajes.first().text.toStdString();
        generada = m.captured(1);
    }
    EXPECT_NE(generada, kClaveUsuarios);
    // the bar moved while the database was being created, and is hidden again
    EXPECT_GT(barra.pintadas, 0);
    EXPECT_EQ(barra.mayor, 100);   // and reached its end
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    const QStringList panel = w->LineasPanel();
    EXPECT_EQ(panel.last(), "Proceso de Instalación Terminado.") << panel.join('\n').toStdString();
    EXPECT_FALSE(w->chbCrearBaseDatos->isChecked()) << panel.join('\n').toStdString();
    EXPECT_TRUE(w->btnTerminar->isEnabled());

    const QString b = kBase + ".";
    EXPECT_EQ(test::Valor("select group_concat(cod_articulo order by cod_articulo) from " + b +
                          "articulos_existencias")
                  .toString(),
              "1001,1002,1003,1004,1005,1006,1007,1008,1009,1010");
    EXPECT_EQ(test::Valor("select group_concat(cod_pago order by cod_pago) from " + b + "pagos").toString(),
              "BAN,EFE");
    EXPECT_EQ(test::Valor("select count(*) from " + b + "movimientos_tipos").toInt(), 10);
    EXPECT_EQ(test::Valor("select nombre from " + b + "clientes where numero_cliente=0").toString(),
              "PUBLICO EN GENERAL");
    EXPECT_EQ(test::Valor("select upper(nombre) from " + b + "fun_usuarios where clave_usuario='00'").toString(),
              "SUPERVISOR");
    for (const char* u : {"00", "01", "02", "03"})
        EXPECT_TRUE(VerificaClave(generada, test::Valor(QString("select clave_secreta from ") + b +
                                                        "fun_usuarios where clave_usuario='" + u + "'")
                                                .toString()))
            << u;
    // kept as the initial password, so the first sign-in asks for a new one
    EXPECT_EQ(TCreaBaseDatos::ClaveSupervisorConfigurada(dir.filePath("t.ini")), generada);

    // the log: in the work folder, owner only, every line but no password
    const QString log = w->Instalacion.ArchivoBitacora();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(QFileInfo(log).fileName().startsWith("InstalaCorvanta_"));
    EXPECT_EQ(QFileInfo(log).absolutePath(), dir.filePath("trabajo"));
    EXPECT_EQ(Modo(log), 0600);
    const QString texto = Lee(log);
    EXPECT_TRUE(texto.contains("Proceso de Instalación Terminado.")) << texto.toStdString();
    EXPECT_FALSE(texto.contains(kClaveUsuarios)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(generada)) << texto.toStdString();
    test::Exec("DROP DATABASE IF EXISTS " + kBase);
}

TEST_F(Instalador, WithoutTheDumpProgramTheCheckNamesItsPackage)
{
    EscribeIni();
    QTemporaryDir vacio;
    Entorno path("PATH", vacio.path().toUtf8());
    auto w = Ventana();
    QTest::mouseClick(w->chbAcepto, Qt::LeftButton);
    EXPECT_TRUE(w->chbSQLExpress->text().contains("mariadb-client")) << w->chbSQLExpress->text().toStdString();
    EXPECT_EQ(w->chbSQLExpress->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(w->chbSQLExpress->text().contains("SQLExpress"));

    // the run reports the same line in red and creates nothing
    bool creaBase = true, acceso = false;
    QStringList rojas;
    w->Instalacion.Panel = [&](const QString& t, TColorMensaje c) {
        if (c == TColorMensaje::Rojo)
            rojas << t;
    };
    w->Instalacion.Ejecuta(creaBase, acceso);
    EXPECT_TRUE(creaBase);
    ASSERT_FALSE(rojas.isEmpty());
    EXPECT_TRUE(rojas.first().contains("mariadb-client")) << rojas.join('\n').toStdString();
}

TEST_F(Instalador, SaveWritesEveryFieldWhereItWasReadOwnerOnly)
{
    EscribeIni("DirectorioMySQL=/usr/bin/\r\n");
    auto w = Ventana();
    w->EdtSQLServidor->setText("db.tienda.mx:3307");
    w->EdtSQLBaseDatos->setText("tienda");
    w->EdtSQLUsuario->setText("cajero");
    w->EdtSQLPassword->setText("cl;a=ve\"");
    w->edtSQLProvider->setText("MSDASQL.1");
    w->EdtPathDirRespaldo->setText(dir.filePath("resp") + "/");
    w->EdtPathDirImagenes->setText(dir.filePath("img") + "/");
    w->edtPathDirExporta->setText(dir.filePath("exp") + "/");
    w->EdtPathDirScripts->setText(dir.filePath("scr") + "/");
    EXPECT_TRUE(w->ParametrosModificados);
    {
        Script script;
        QTest::mouseClick(w->btnGuardar, Qt::LeftButton);
        EXPECT_EQ(script.Texts(), QStringList{"Configuracion guardada en " + dir.filePath("t.ini")});
    }
    EXPECT_FALSE(w->ParametrosModificados);
    EXPECT_EQ(Modo(dir.filePath("t.ini")), 0600);

    TInstalacion otra;
    otra.LeeConfiguracion();
    const TParametrosInstalacion& p = otra.Parametros;
    EXPECT_EQ(p.servidor, "db.tienda.mx:3307");
    EXPECT_EQ(p.baseDatos, "tienda");
    EXPECT_EQ(p.usuario, "cajero");
    EXPECT_EQ(p.clave, "cl;a=ve\"");
    EXPECT_EQ(p.proveedor, "MSDASQL.1");
    EXPECT_EQ(p.directorioTrabajo, dir.filePath("trabajo") + "/");   // every folder with its separator
    EXPECT_EQ(p.directorioRespaldo, dir.filePath("resp") + "/");
    EXPECT_EQ(p.directorioImagenes, dir.filePath("img") + "/");
    EXPECT_EQ(p.directorioExporta, dir.filePath("exp") + "/");
    EXPECT_EQ(p.directorioScripts, dir.filePath("scr") + "/");
    EXPECT_EQ(p.directorioMySQL, "/usr/bin/");   // a key the window does not show stays
    EXPECT_EQ(gTipoBaseDatos, 1);
    EXPECT_EQ(files::IniFile(dir.filePath("t.ini")).ReadString("BaseDatos", "SQLTipo"), "MySQL");
}

TEST_F(Instalador, AFailedSaveIsShownAndKeepsTheChangesPending)
{
    // an absolute argument is read and written where it points, here
    // under a "folder" that is a file
    ASSERT_TRUE(files::WriteText(dir.filePath("archivo"), "x"));
    FijaNombreArchivoConfiguracion(dir.filePath("archivo/t.ini"));
    Script inicio;
    auto w = Ventana();
    EXPECT_EQ(w->Instalacion.RutaConfiguracion, dir.filePath("archivo/t.ini"));
    // the proposed folders beside it cannot be made either: each is said
    EXPECT_EQ(inicio.Texts().value(0), "No se puede crear directorio\r\n" + dir.filePath("archivo/Trabajo"));
    inicio.Clear();
    w->EdtPathDirTrabajo->setText(dir.filePath("trabajo"));
    {
        Script script;
        QTest::mouseClick(w->btnGuardar, Qt::LeftButton);
        ASSERT_EQ(script.Records().size(), 1) << script.Report().toStdString();
        // the folders beside it are made before anything is written
        EXPECT_EQ(script.Texts().first(), "No se puede crear directorio\r\n" + dir.filePath("archivo/Respaldo"));
    }
    EXPECT_TRUE(w->ParametrosModificados);
    for (QLineEdit* e : {w->EdtPathDirRespaldo, w->EdtPathDirImagenes, w->edtPathDirExporta, w->EdtPathDirScripts})
        e->setText(dir.filePath(e->objectName()));
    w->edtLogoEmpresa->clear();
    {
        Script script;
        QTest::mouseClick(w->btnGuardar, Qt::LeftButton);
        ASSERT_EQ(script.Records().size(), 1) << script.Report().toStdString();
        EXPECT_TRUE(script.Texts().first().startsWith("No se pudo escribir el archivo " + dir.filePath("archivo/t.ini")))
            << script.Texts().first().toStdString();
    }
    EXPECT_TRUE(w->ParametrosModificados);
    // closing asks to save; "No" closes without it
    Script script;
    script.Modal(7);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(script.Records().first().text, "Se modificaron parámetros. Desea guardar los cambios?");
}

TEST_F(Instalador, WithoutAFileTheProposalsAreMySQLWithoutPasswordAndFoldersBesideIt)
{
    auto w = Ventana();
    const TParametrosInstalacion& p = w->Instalacion.Parametros;
    EXPECT_EQ(gTipoBaseDatos, 1);
    EXPECT_EQ(p.servidor, "localhost");
    EXPECT_EQ(p.proveedor, "MSDASQL.1");
    EXPECT_EQ(p.baseDatos, "corvanta");
    EXPECT_EQ(p.usuario, "");
    EXPECT_EQ(p.clave, "");
    EXPECT_TRUE(w->Instalacion.SinConfiguracion);
    EXPECT_EQ(p.directorioTrabajo, dir.filePath("Trabajo"));
    EXPECT_EQ(p.directorioScripts, dir.filePath("Scripts"));
    EXPECT_EQ(p.logoEmpresa, dir.filePath("Imagenes/LogoCorvanta.jpg"));
    EXPECT_TRUE(QFileInfo(dir.filePath("Trabajo")).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath("Respaldo")).isDir());

    // SQL Server keeps its own proposals, still without a password
    ASSERT_TRUE(files::WriteText(dir.filePath("t.ini"), "[BaseDatos]\r\nSQLTipo=SQLServer\r\n"));
    TInstalacion s;
    s.LeeConfiguracion();
    EXPECT_EQ(gTipoBaseDatos, 0);
    EXPECT_EQ(s.Parametros.usuario, "sa");
    EXPECT_EQ(s.Parametros.proveedor, "SQLOLEDB.1");
    EXPECT_TRUE(s.Parametros.servidor.endsWith("\\SQLEXPRESS"));
    EXPECT_EQ(s.Parametros.clave, "");
    gTipoBaseDatos = 1;
}

TEST_F(Instalador, ConnectionDialogSetsTheFieldsOneByOne)
{
    EscribeIni();
    auto w = Ventana();
    w->EdtSQLServidor->setText("db:3307");
    Script script;
    script.Modal([](QDialog& d) {
        auto* servidor = d.findChild<QLineEdit*>("edtServidor");
        auto* clave = d.findChild<QLineEdit*>("edtClave");
        EXPECT_EQ(servidor->text(), "db");
        servidor->setText("otro");
        clave->setText("a;Password=b");
        return 1;
    });
    QTest::mouseClick(w->btnGeneraConexion, Qt::LeftButton);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(w->EdtSQLServidor->text(), "otro:3307");
    EXPECT_EQ(w->EdtSQLPassword->text(), "a;Password=b");
    EXPECT_EQ(w->EdtSQLBaseDatos->text(), kBase);
}

TEST_F(Instalador, DesktopEntryStartsTheLauncherWithTheConfigurationFile)
{
    EscribeIni();
    QTemporaryDir casa;
    Entorno home("HOME", casa.path().toUtf8());
    Entorno xdg("XDG_CONFIG_HOME", (casa.path() + "/.config").toUtf8());
    Entorno datos("XDG_DATA_HOME", (casa.path() + "/.local/share").toUtf8());
    ASSERT_TRUE(files::WriteText(programas + "Corvanta", "#!/bin/sh\n"));
    TInstalacion i;
    i.DirectorioProgramas = programas;
    i.LeeConfiguracion();
    QStringList lineas;
    i.Panel = [&](const QString& t, TColorMensaje) { lineas << t; };
    bool creaBase = false, acceso = true;
    i.Ejecuta(creaBase, acceso);
    EXPECT_FALSE(acceso);
    EXPECT_TRUE(lineas.contains("Acceso directo de Corvanta creado en el escritorio.")) << lineas.join('\n').toStdString();
    const QString escritorio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    EXPECT_TRUE(escritorio.startsWith(casa.path()));
    const QString entrada = escritorio + "/Corvanta.desktop";
    EXPECT_EQ(Modo(entrada), 0755);
    const QStringList texto = Lee(entrada).split('\n');
    EXPECT_TRUE(texto.contains("Exec=\"" + programas + "Corvanta\" \"" + dir.filePath("t.ini") + "\""))
        << Lee(entrada).toStdString();
    EXPECT_TRUE(texto.contains("Path=" + programas.chopped(1))) << Lee(entrada).toStdString();
    // the same entry in the menu of applications, and the panel says where
    const QString menu = casa.path() + "/.local/share/applications/Corvanta.desktop";
    EXPECT_EQ(Lee(menu), Lee(entrada));
    EXPECT_TRUE(lineas.contains(entrada + " y " + menu)) << lineas.join('\n').toStdString();

    // without the configuration file the run says why there is no shortcut
    QFile::remove(entrada);
    QFile::remove(dir.filePath("t.ini"));
    lineas.clear();
    acceso = true;
    i.Ejecuta(creaBase, acceso);
    EXPECT_TRUE(acceso);
    EXPECT_FALSE(QFileInfo::exists(entrada));
    EXPECT_TRUE(lineas.contains("No se creó el acceso directo: no existe el archivo de configuración " +
                                dir.filePath("t.ini") + "; guárdelo en la pestaña Base de Datos (Alt+G)."))
        << lineas.join('\n').toStdString();

    // without the launcher: a red line naming where it was looked for
    QFile::remove(programas + "Corvanta");
    lineas.clear();
    EXPECT_FALSE(i.CreaAccesoDirecto(escritorio));
    EXPECT_EQ(lineas.value(0), "No se pudo crear acceso directo de Corvanta\r\n No existe en " + programas.chopped(1));
}

TEST(AccesoDirecto, ExecArgumentsAreQuotedByTheDesktopEntryRules)
{
    const struct {
        const char* argumento;
        const char* exec;
        const char* valor;
    } casos[] = {
        {"/opt/cv/Corvanta", R"("/opt/cv/Corvanta")", R"("/opt/cv/Corvanta")"},
        {"/a b/t.ini", R"("/a b/t.ini")", R"("/a b/t.ini")"},
        {R"(/x"y$z`w\v%1)", R"("/x\"y\$z\`w\\v%%1")", R"("/x\\"y\\$z\\`w\\\\v%%1")"},
    };
    for (const auto& c : casos) {
        const QString exec = ArgumentoExecEscritorio(c.argumento);
        EXPECT_EQ(exec, c.exec) << c.argumento;
        EXPECT_EQ(ValorEscritorio(exec), c.valor) << c.argumento;
    }
}

TEST_F(Instalador, ASecondInstallerSaysSoAndEndsWithoutError)
{
    const QString programa = QCoreApplication::applicationDirPath() + "/../programs/InstalaCorvanta";
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << programa.toStdString();
    // the first one holds the lock in the runtime folder the second is given
    test::ProgramaPrueba propio;
    Entorno xdg("XDG_RUNTIME_DIR", propio.Carpeta().toUtf8());
    sys::SingleInstance primera("INSTALACION");
    ASSERT_TRUE(primera.Acquire());
    QProcess segunda;
    QProcessEnvironment env = propio.Entorno();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    segunda.setProcessEnvironment(env);
    segunda.setProcessChannelMode(QProcess::MergedChannels);
    segunda.start(programa, {});
    ASSERT_TRUE(segunda.waitForFinished(60000));
    const QString salida = QString::fromUtf8(segunda.readAll());
    EXPECT_EQ(segunda.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segunda.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains("INSTALACION ya esta en ejecución")) << salida.toStdString();
}

} // namespace

namespace {

// With no file, a run that finds the database saves the configuration and
// shows the users notice: the password on the panel, masked in the log.
TEST_F(Instalador, WithoutAFileTheRunSavesTheConfigurationAndMasksThePasswordInTheLog)
{
    CVN_REQUIRE_DATABASE();
    const QString base = test::CreaBaseCorvanta();
    ASSERT_FALSE(base.isEmpty());
    TInstalacion i;
    i.DirectorioProgramas = programas;
    i.LeeConfiguracion();
    ASSERT_TRUE(i.SinConfiguracion);
    i.Parametros.servidor = test::Server().socket;
    i.Parametros.usuario = test::Server().user;
    i.Parametros.clave = test::Server().password;
    i.Parametros.baseDatos = base;
    QStringList panel, preguntas;
    i.Panel = [&](const QString& t, TColorMensaje) { panel << t; };
    i.Pregunta = [&](const QString& t, ui::Answer porOmision) {
        EXPECT_EQ(porOmision, ui::Answer::No) << t.toStdString();   // Yes would drop the data
        preguntas << t;
        return false;   // the existing database is not created again
    };
    bool creaBase = true, acceso = false;
    i.Ejecuta(creaBase, acceso);
    ASSERT_EQ(preguntas.size(), 1);
    EXPECT_TRUE(preguntas.first().startsWith("Ya existe la base de datos " + base.toUpper()));
    EXPECT_FALSE(i.SinConfiguracion);
    EXPECT_EQ(Modo(dir.filePath("t.ini")), 0600);
    EXPECT_EQ(files::IniFile(dir.filePath("t.ini")).ReadString("BaseDatos", "SQLBaseDatos"), base);
    const QString clave = i.ClaveUsuarios();
    const QString aviso = "Su contraseña inicial es la que se dio al crear la base de datos; al entrar por "
                          "primera vez se pide cambiarla.";
    EXPECT_TRUE(panel.contains(aviso)) << panel.join('\n').toStdString();
    EXPECT_FALSE(panel.join('\n').contains(clave)) << panel.join('\n').toStdString();
    const QString log = Lee(i.ArchivoBitacora());
    EXPECT_TRUE(log.contains(aviso)) << log.toStdString();
    EXPECT_FALSE(log.contains(clave)) << log.toStdString();
    EXPECT_EQ(Modo(i.ArchivoBitacora()), 0600);
}

// The browse buttons go through the dialog seam; the backup folder takes a
// separator, the work folder does not.
TEST_F(Instalador, BrowseButtonsFillTheirFields)
{
    EscribeIni();
    auto w = Ventana();
    QDir(dir.path()).mkpath("elegida");
    const QString elegida = dir.filePath("elegida");
    Script script;
    for (int i = 0; i < 2; ++i)
        script.Modal([&](QDialog& d) {
            static_cast<QFileDialog&>(d).setDirectory(elegida);
            return int(QDialog::Accepted);
        });
    script.Modal(0);
    QTest::mouseClick(w->BtnDirRespaldo, Qt::LeftButton);
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    const QString antes = w->EdtPathDirImagenes->text();
    QTest::mouseClick(w->BtnDirImagenes, Qt::LeftButton);   // cancelled
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(w->EdtPathDirRespaldo->text(), elegida + "/");
    EXPECT_EQ(w->EdtPathDirTrabajo->text(), elegida);
    EXPECT_EQ(w->EdtPathDirImagenes->text(), antes);
    EXPECT_EQ(script.Records()[0].caption, "Seleccione el Diretorio de Respaldo:");
    w->ParametrosModificados = false;
}

// "Crear Base Datos" outside a run: the engine's outcome once, the
// progress bar hidden again.
TEST_F(Instalador, CreateButtonShowsTheOutcomeOnce)
{
    CVN_REQUIRE_DATABASE();
    ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
    const QString base = kBase + "2";
    test::Exec("DROP DATABASE IF EXISTS " + base);
    EscribeIni();
    auto w = Ventana();
    w->EdtSQLBaseDatos->setText(base);
    {
        Script script;
        script.Input(" tienda 9 ");
        QTest::mouseClick(w->btnCreaBaseDatos, Qt::LeftButton);
        ASSERT_EQ(script.Records(ui::testing::Kind::Input).size(), 1);
        EXPECT_TRUE(script.Records(ui::testing::Kind::Input)[0].text.startsWith(
            "Contraseña inicial del usuario SUPERVISOR (00)."));
        const QList<ui::testing::Record> mensajes = script.Records(ui::testing::Kind::Message);
        ASSERT_EQ(mensajes.size(), 1);
        EXPECT_EQ(mensajes[0].text, "Tablas iniciales de " + base.toUpper() + " creadas correctamente");
    }
    // the typed password, as the password boxes type it, for every default user
    EXPECT_TRUE(VerificaClave("TIENDA 9", test::Valor("select clave_secreta from " + base +
                                                      ".fun_usuarios where clave_usuario='00'")
                                              .toString()));
    EXPECT_EQ(TCreaBaseDatos::ClaveSupervisorConfigurada(dir.filePath("t.ini")), "TIENDA 9");
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_EQ(test::Valor("select count(*) from " + base + ".movimientos_tipos").toInt(), 10);

    // cancelling the password creates nothing
    test::Exec("DROP DATABASE IF EXISTS " + base);
    {
        Script script;
        script.CancelInput();
        QTest::mouseClick(w->btnCreaBaseDatos, Qt::LeftButton);
        EXPECT_TRUE(script.Records(ui::testing::Kind::Message).isEmpty()) << script.Report().toStdString();
    }
    EXPECT_EQ(test::Valor("select count(*) from information_schema.schemata where schema_name=" +
                          data::Quote(base))
                  .toInt(),
              0);
    test::Exec("DROP DATABASE IF EXISTS " + base);
    w->ParametrosModificados = false;
}

// The MySQL script: the scripts folder when it holds it, else the copy
// beside the programs; never the folder the program was started from.
TEST_F(Instalador, MySQLScriptFromTheScriptsFolderElseBesideThePrograms)
{
    ASSERT_TRUE(files::WriteText(dir.filePath("CorvantaMySQL.sql"), "actual"));
    QDir(dir.path()).mkpath("scripts");
    ASSERT_TRUE(files::WriteText(dir.filePath("scripts/CorvantaMySQL.sql"), "scripts"));
    TCreaBaseDatos crea;
    crea.TipoBaseDatos = 1;
    crea.ArchivoScriptMySQL = "CorvantaMySQL.sql";
    crea.DirectorioScripts = dir.filePath("scripts");
    EXPECT_EQ(crea.ArchivoScript(), dir.filePath("scripts/CorvantaMySQL.sql"));
    crea.DirectorioScripts = dir.filePath("vacio");
    EXPECT_EQ(crea.ArchivoScript(), QCoreApplication::applicationDirPath() + "/CorvantaMySQL.sql");
    crea.ArchivoScriptMySQL = "/otro/CorvantaMySQL.sql";
    EXPECT_EQ(crea.ArchivoScript(), "/otro/CorvantaMySQL.sql");
}

} // namespace

#include <QApplication>
#include <QImage>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPrograma.h"

namespace {

// The window shown and active, so that its Alt shortcuts answer keys.
std::unique_ptr<TfrmInstala> VentanaActiva(const QString& programas)
{
    auto w = std::make_unique<TfrmInstala>();
    w->Instalacion.DirectorioProgramas = programas;
    w->resize(1024, 768);
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    return w;
}

// A key as the keyboard gives it: through the window, so that the buttons'
// Alt keys answer as they do for the user.
void Tecla(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QTest::keyClick(foco->window()->windowHandle(), tecla, modificadores);
    // a button's Alt key presses it as a click does, a moment later
    if (modificadores & Qt::AltModifier)
        QTest::qWait(300);
}

// t.ini holding the connection alone, as a first installation has it: the
// installer proposes every folder, the logo and the client folder.
void SoloConexion(const QString& archivo, const QString& base)
{
    const test::ServerInfo s = test::Server();
    ASSERT_TRUE(files::WriteText(archivo, "[BaseDatos]\r\nSQLTipo=MySQL\r\nSQLServer=" + s.socket +
                                              "\r\nSQLProvider=MSDASQL.1\r\nSQLBaseDatos=" + base +
                                              "\r\nSQLUser=" + s.user + "\r\nSQLPassword=" +
                                              (s.password.isEmpty() ? QString() : CodificaClaveIni(s.password)) +
                                              "\r\n"));
}

// A file saved by the installer (by keys: the agreement, the "Base de
// Datos" tab, Alt+G) starts the programs: the shared start-up of the back
// office, point of sale, reports and exchange programs goes through
// against its database without a single message.
TEST_F(Instalador, AFileSavedByKeysStartsTheProgramsWithoutAMessage)
{
    CVN_REQUIRE_DATABASE();
    const QString base = test::CreaBaseCorvantaExtra("arranque");
    ASSERT_FALSE(base.isEmpty());
    SoloConexion(dir.filePath("t.ini"), base);
    auto w = VentanaActiva(programas);
    ASSERT_EQ(QApplication::focusWidget(), w->chbAcepto);
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(w->chbAcepto->isChecked());
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(w->PageControl1->currentWidget(), w->TabBaseDatos);
    {
        Script script;
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_EQ(script.Texts(), QStringList{"Configuracion guardada en " + dir.filePath("t.ini")});
    }
    w->close();
    w.reset();

    const files::IniFile ini(dir.filePath("t.ini"));
    for (const char* clave : {"DirectorioTrabajo", "DirectorioRespaldo", "DirectorioImagenes", "DirectorioExporta",
                              "DirectorioScripts", "DirectorioMySQL"}) {
        const QString carpeta = ini.ReadString("Directorios", clave);
        EXPECT_TRUE(carpeta.endsWith('/')) << clave << ": " << carpeta.toStdString();
        EXPECT_TRUE(QFileInfo(carpeta).isDir()) << clave << ": " << carpeta.toStdString();
    }
    const QString logo = ini.ReadString("Directorios", "LogoEmpresa");
    EXPECT_FALSE(QImage(logo).isNull()) << logo.toStdString();

    // the start-up as ExportaCorvanta t.ini runs it, from the same folder
    InicializaVariablesGlobales();
    gModulo = "IMPORTACION";
    FijaNombreArchivoConfiguracion("t.ini");
    QDir().mkpath(dir.filePath("impresora"));
    Entorno nodo("NODO", "CAJA01");
    Entorno impresora("PRINTER", (dir.filePath("impresora") + "/").toUtf8());
    {
        Script script;
        DMComun = new TDMComun;
        const bool ok = DMComun->DataModuleCreate();
        EXPECT_TRUE(ok) << script.Report().toStdString();
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        delete DMComun;
        DMComun = nullptr;
    }
    EXPECT_EQ(test::Valor("select count(*) from " + base + ".generales").toInt(), 1);
    InicializaVariablesGlobales();
    FijaNombreArchivoConfiguracion("t.ini");
    gTipoBaseDatos = 1;
}

// "Terminar" closes the window from every tab, by its Alt key.
TEST_F(Instalador, TerminarClosesFromEveryTab)
{
    EscribeIni();
    for (int pestana = 0; pestana < 3; ++pestana) {
        auto w = VentanaActiva(programas);
        Tecla(Qt::Key_Space);   // the agreement shows the other tabs
        for (int i = 0; i < pestana; ++i)
            Tecla(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(w->PageControl1->currentIndex(), pestana);
        w->ParametrosModificados = false;
        Tecla(Qt::Key_T, Qt::AltModifier);
        EXPECT_FALSE(w->isVisible()) << "pestaña " << pestana;
    }
}

// A folder box whose folder cannot be made (its path goes through a file)
// says so once and takes the focus back when its user leaves it; another
// such box the focus was going to is not checked by being handed the focus
// back from (both would hand it to each other for ever), and is checked
// when its own user leaves it.
TEST_F(Instalador, AFolderThatCannotBeMadeTakesTheFocusBackOnce)
{
    EscribeIni();
    ASSERT_TRUE(files::WriteText(dir.filePath("archivo"), "x"));
    auto w = VentanaActiva(programas);
    Tecla(Qt::Key_Space);   // the agreement shows the folders' tab
    w->PageControl1->setCurrentWidget(w->TabDirectorios);
    QLineEdit* trabajo = w->EdtPathDirTrabajo;
    QLineEdit* respaldo = w->EdtPathDirRespaldo;
    const QString malTrabajo = dir.filePath("archivo/trabajo");
    const QString malRespaldo = dir.filePath("archivo/respaldo");
    trabajo->setText(malTrabajo);
    respaldo->setText(malRespaldo);
    trabajo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), trabajo);
    const QString aviso = "No se puede crear directorio\r\n";
    {
        Script script;
        QTest::mouseClick(respaldo, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(script.Texts(), QStringList{aviso + malTrabajo});
        EXPECT_EQ(QApplication::focusWidget(), trabajo);
    }
    {
        // changed and left again by its key: told again, the focus back again
        Script script;
        trabajo->end(false);
        QTest::keyClick(trabajo, Qt::Key_X);
        Tecla(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(script.Texts(), QStringList{aviso + malTrabajo + "x"});
        EXPECT_EQ(QApplication::focusWidget(), trabajo);
    }
    {
        // mended, it is made and let go; the other box, typed into, is
        // checked when its user leaves it
        const QString bien = dir.filePath("trabajo");
        trabajo->selectAll();
        QTest::keyClicks(trabajo, bien);
        Script script;
        QTest::mouseClick(respaldo, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(script.Texts().isEmpty()) << script.Report().toStdString();
        EXPECT_TRUE(QFileInfo(bien).isDir());
        ASSERT_EQ(QApplication::focusWidget(), respaldo);
        respaldo->end(false);
        QTest::keyClick(respaldo, Qt::Key_X);
        QTest::mouseClick(trabajo, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(script.Texts(), QStringList{aviso + malRespaldo + "x"});
        EXPECT_EQ(QApplication::focusWidget(), respaldo);
    }
    w->ParametrosModificados = false;
}

// A database that does not answer is reported with the server's reason, in
// Spanish when the database is not there.
TEST_F(Instalador, ConnectionTestSaysWhyTheDatabaseDoesNotAnswer)
{
    CVN_REQUIRE_DATABASE();
    EscribeIni();
    test::Exec("DROP DATABASE IF EXISTS corvanta_no_existe");
    auto w = VentanaActiva(programas);
    Tecla(Qt::Key_Space);
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), w->btnProbarConexion);
    w->EdtSQLBaseDatos->setFocus();
    Tecla(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->EdtSQLBaseDatos, "corvanta_no_existe");
    ASSERT_EQ(w->EdtSQLBaseDatos->text(), "corvanta_no_existe");
    w->btnProbarConexion->setFocus();
    Script script;
    Tecla(Qt::Key_Space);
    ASSERT_EQ(script.Texts().size(), 1) << script.Report().toStdString();
    const QString texto = script.Texts().first();
    EXPECT_TRUE(texto.startsWith("No se pudo conectar a la base de datos CORVANTA_NO_EXISTE\r\n")) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith("\r\nNo existe la base de datos 'corvanta_no_existe'")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Unknown", Qt::CaseInsensitive)) << texto.toStdString();
    w->ParametrosModificados = false;
}

// A server that does not answer: the run says so with the server's reason.
TEST_F(Instalador, RunSaysWhyTheServerDoesNotAnswer)
{
    EscribeIni();
    TInstalacion i;
    i.DirectorioProgramas = programas;
    i.LeeConfiguracion();
    i.Parametros.servidor = dir.filePath("no-hay.sock");
    QStringList rojas;
    i.Panel = [&](const QString& t, TColorMensaje c) {
        if (c == TColorMensaje::Rojo)
            rojas << t;
    };
    bool creaBase = true, acceso = false;
    i.Ejecuta(creaBase, acceso);
    EXPECT_TRUE(creaBase);
    const QString texto = rojas.join('\n');
    EXPECT_TRUE(texto.contains("el servidor no responde")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("no-hay.sock")) << texto.toStdString();
}

} // namespace

namespace {

// A new shop, no file yet: the setting tabs are out of reach until the
// agreement, then shown; the server's state on the first tab follows the
// server that the database was created on.
TEST_F(Instalador, TheAgreementShowsTheSettingTabsAndTheServerStateFollowsTheCreation)
{
    CVN_REQUIRE_DATABASE();
    ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
    const QString base = kBase + "_nueva";
    test::Exec("DROP DATABASE IF EXISTS " + base);
    ASSERT_FALSE(QFileInfo::exists(dir.filePath("t.ini")));
    auto w = VentanaActiva(programas);
    QTabWidget* pestanas = w->PageControl1;
    ASSERT_EQ(QApplication::focusWidget(), w->chbAcepto);
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pestanas->currentWidget(), w->TabInstala);
    w->chbAcepto->setFocus();

    const auto escribe = [](QLineEdit* campo, const QString& texto) {
        campo->setFocus();
        Tecla(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(campo, texto);
        ASSERT_EQ(campo->text(), texto);
    };
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(w->chbAcepto->isChecked());
    EXPECT_TRUE(pestanas->isTabVisible(pestanas->indexOf(w->TabBaseDatos)));
    EXPECT_TRUE(pestanas->isTabVisible(pestanas->indexOf(w->TabDirectorios)));
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(pestanas->currentWidget(), w->TabBaseDatos);

    // first on a server that does not answer, as the agreement finds it
    const test::ServerInfo s = test::Server();
    escribe(w->EdtSQLServidor, dir.filePath("no-hay.sock"));
    escribe(w->EdtSQLUsuario, s.user);
    escribe(w->EdtSQLPassword, s.password);
    escribe(w->EdtSQLBaseDatos, base);
    Tecla(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(pestanas->currentWidget(), w->TabInstala);
    w->chbAcepto->setFocus();
    Tecla(Qt::Key_Space);
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(w->chbAcepto->isChecked());
    EXPECT_TRUE(w->chbSQLExpress->text().contains("el servidor no responde")) << w->chbSQLExpress->text().toStdString();
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(pestanas->currentWidget(), w->TabBaseDatos);

    // then the database made on the right one, with the scripts of the sources
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(pestanas->currentWidget(), w->TabDirectorios);
    escribe(w->EdtPathDirScripts, qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/installer/scripts/");
    Tecla(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(pestanas->currentWidget(), w->TabBaseDatos);
    escribe(w->EdtSQLServidor, s.socket);
    w->btnCreaBaseDatos->setFocus();
    {
        Script script;
        script.Input("tienda 9");
        Tecla(Qt::Key_Space);
        EXPECT_EQ(script.Texts().last(), "Tablas iniciales de " + base.toUpper() + " creadas correctamente")
            << script.Report().toStdString();
    }
    EXPECT_FALSE(w->chbSQLExpress->text().contains("no responde")) << w->chbSQLExpress->text().toStdString();
    EXPECT_FALSE(w->chbCrearBaseDatos->isChecked());
    test::Exec("DROP DATABASE IF EXISTS " + base);
    w->ParametrosModificados = false;
}

} // namespace
