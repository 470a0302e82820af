#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "core/startup/CvnConfiguracion.h"
#include "core/startup/CvnPrograma.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPagos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/files/IniFile.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/DialogScript.h"
#include "support/ProgramaPrueba.h"
#include "support/corvanta/BaseCorvanta.h"

namespace {

// Rows of every table of the database, to tell that a start changed nothing.
QMap<QString, qint64> CuentaFilas()
{
    QMap<QString, qint64> filas;
    const QString base = test::DatabaseName();
    const QVariant tablas = test::Valor(
        "select group_concat(table_name) from information_schema.tables where table_schema=" +
        QString("'%1' and table_type='BASE TABLE'").arg(base));
    for (const QString& t : tablas.toString().split(',', Qt::SkipEmptyParts))
        filas[t] = test::Valor("select count(*) from " + t).toLongLong();
    return filas;
}

// A program's start as the entries run it: configuration file in the
// current folder, the workstation CAJA01, printers in a capture folder.
class InicioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        ASSERT_TRUE(carpeta.isValid());
        anterior = QDir::currentPath();
        QDir::setCurrent(carpeta.path());
        QDir().mkpath("impresora");
        qputenv("NODO", "CAJA01");
        qputenv("PRINTER", (carpeta.path() + "/impresora/").toUtf8());
        InicializaVariablesGlobales();
        gModulo = "VENTAS";
        EscribeConfiguracion();
        FijaNombreArchivoConfiguracion("CORVANTASQL.INI");
    }

    void TearDown() override
    {
        if (DMComun) {
            delete DMComun;
            DMComun = nullptr;
        }
        QLocale::setDefault(QLocale::c());
        FijaNombreArchivoConfiguracion(QString());
        QDir::setCurrent(anterior);
        qunsetenv("NODO");
        qunsetenv("PRINTER");
    }

    void EscribeConfiguracion(const QString& extraSeccion = {}, const QString& extraClave = {},
                              const QString& extraValor = {})
    {
        files::IniFile ini(carpeta.path() + "/CORVANTASQL.INI");
        ini.WriteString("BaseDatos", "SQLTipo", "MySQL");
        ini.WriteString("BaseDatos", "SQLServer", test::Server().socket);
        ini.WriteString("BaseDatos", "SQLProvider", "MSDASQL.1");
        ini.WriteString("BaseDatos", "SQLBaseDatos", test::DatabaseName());
        ini.WriteString("BaseDatos", "SQLUser", test::Server().user);
        ini.WriteString("Directorios", "DirectorioTrabajo", carpeta.path() + "/");
        ini.WriteString("Directorios", "DirectorioExporta", carpeta.path() + "/");
        ini.WriteString("Directorios", "DirectorioMySQL", "/usr/bin/");
        if (!extraSeccion.isEmpty())
            ini.WriteString(extraSeccion, extraClave, extraValor);
        ASSERT_TRUE(ini.Save());
    }

    // Runs the common data module's start; the messages it showed are left
    // in `script`.
    bool Inicia(ui::testing::Script& script)
    {
        (void)script;
        DMComun = new TDMComun;
        const bool ok = DMComun->DataModuleCreate();
        if (!ok) {
            delete DMComun;
            DMComun = nullptr;
        }
        return ok;
    }

    QTemporaryDir carpeta;
    QString anterior;
};

TEST_F(InicioTest, FreshDatabaseStartsAndASecondStartChangesNothing)
{
    {
        ui::testing::Script script;
        ASSERT_TRUE(Inicia(script)) << script.Report().toStdString();
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    EXPECT_DOUBLE_EQ(test::Valor("select version_corvanta from generales").toDouble(), 2.68);
    EXPECT_EQ(test::Valor("select count(*) from generales").toInt(), 1);
    EXPECT_EQ(test::Valor("select nombre from cajas where numero=1").toString(), "CAJA01");
    EXPECT_EQ(gCaja, 1);
    EXPECT_EQ(test::Valor("select count(*) from fun_funciones").toInt(), 282);
    EXPECT_GT(test::Valor("select count(*) from fun_grupos").toInt(), 0);
    EXPECT_GE(test::Valor("select count(*) from fun_usuarios").toInt(), 2);
    EXPECT_GT(test::Valor("select count(*) from impresoras").toInt(), 0);
    EXPECT_EQ(gFormatoFechaCorta, "dd mmm yyyy");
    EXPECT_EQ(gFormatoHoraLarga, "HH:mm:ss");

    const auto antes = CuentaFilas();
    delete DMComun;
    DMComun = nullptr;
    InicializaVariablesGlobales();
    gModulo = "VENTAS";
    ui::testing::Script script;
    ASSERT_TRUE(Inicia(script)) << script.Report().toStdString();
    EXPECT_EQ(CuentaFilas(), antes);
}

TEST_F(InicioTest, NewerDatabaseIsRefusedAndLeftAlone)
{
    {
        ui::testing::Script script;
        ASSERT_TRUE(Inicia(script));
    }
    delete DMComun;
    DMComun = nullptr;
    ASSERT_EQ(test::Exec("update generales set version_corvanta=2.70"), "");
    const auto antes = CuentaFilas();
    ui::testing::Script script;
    EXPECT_FALSE(Inicia(script));
    ASSERT_EQ(script.Records().size(), 1) << script.Report().toStdString();
    EXPECT_TRUE(script.Records()[0].text.contains("2.70")) << script.Records()[0].text.toStdString();
    EXPECT_TRUE(script.Records()[0].text.contains("2.68")) << script.Records()[0].text.toStdString();
    EXPECT_NEAR(test::Valor("select version_corvanta from generales").toDouble(), 2.70, 1e-4);
    EXPECT_EQ(CuentaFilas(), antes);
    ASSERT_EQ(test::Exec("update generales set version_corvanta=2.68"), "");
}

TEST_F(InicioTest, RegionalSeparatorOtherThanCommaOrPointStops)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); // blank thousands separator
    ui::testing::Script script;
    EXPECT_FALSE(Inicia(script));
    ASSERT_FALSE(script.Records().isEmpty());
    EXPECT_EQ(script.Records().last().text,
              "El separador númerico debe ser , ó .\r\n Revise la configuración regional de la computadora.");
}

TEST_F(InicioTest, FeatureSwitchesComeFromTheConfiguration)
{
    EscribeConfiguracion("Parametros", "PerfilCliente", "0345");
    files::IniFile ini(carpeta.path() + "/CORVANTASQL.INI");
    ini.WriteString("Parametros", "EsFarmacia", "si");
    ini.WriteString("Parametros", "EnlaceConcentrador", "2");
    ASSERT_TRUE(ini.Save());
    ui::testing::Script script;
    ASSERT_TRUE(Inicia(script)) << script.Report().toStdString();
    EXPECT_TRUE(gEsFarmacia);
    EXPECT_FALSE(gUsaMonedero);
    EXPECT_EQ(gEnlaceConcentrador, 2);
    EXPECT_TRUE(DMComun->EsPerfil034());
    EXPECT_FALSE(DMComun->EsPerfil002());
}

TEST(PerfilCliente, CodeOrTestName)
{
    struct Caso {
        const char* codigo;
        const char* pruebas;
        const char* perfil;
    } casos[] = {
        {"0345", "", "034"}, {"034", "", "034"}, {"", "ORVALIA", "002"}, {"", "BRELTO", "034"},
        {"001", "", "001"},  {"", "VESTARO", "001"}, {"059", "", "059"}, {"", "", ""},
        {"03", "", ""},
    };
    TDMComun dm;
    for (const Caso& c : casos) {
        gCodigoPerfilCliente = c.codigo;
        gModoPruebas = c.pruebas;
        const QString perfil = c.perfil;
        EXPECT_EQ(dm.EsPerfil001(), perfil == "001") << c.codigo << "/" << c.pruebas;
        EXPECT_EQ(dm.EsPerfil002(), perfil == "002") << c.codigo << "/" << c.pruebas;
        EXPECT_EQ(dm.EsPerfil034(), perfil == "034") << c.codigo << "/" << c.pruebas;
        EXPECT_EQ(dm.EsPerfil059(), perfil == "059") << c.codigo << "/" << c.pruebas;
    }
    gCodigoPerfilCliente.clear();
    gModoPruebas.clear();
}

TEST(Scanner, ScannedCodeArrivesAsTypedText)
{
    QLineEdit campo;
    campo.show();
    campo.activateWindow();
    QApplication::setActiveWindow(&campo);
    campo.setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &campo);
    QSignalSpy enter(&campo, &QLineEdit::returnPressed);
    TDMComun dm;
    dm.TecleaTexto("7501234567890\r");
    EXPECT_EQ(campo.text(), "7501234567890");
    EXPECT_EQ(enter.count(), 1);
    campo.clear();
    dm.TecleaTexto("AB-1.5");
    EXPECT_EQ(campo.text(), "AB-1.5");
}

TEST(Scanner, PortWithoutBaudRateStaysVisibleToOtherWindows)
{
    gPuertoScaner = "/dev/ttyS9";
    gBaudRatePuertoScaner = 0;
    TDMComun dm;
    dm.ConfiguraScanner();
    EXPECT_FALSE(dm.ScannerActivo);
    EXPECT_EQ(gPuertoScaner, "/dev/ttyS9");
    gPuertoScaner.clear();
}

// Qt's own dialogs (save file, standard buttons) speak the system's language.
TEST(ProgramEntry, QtOwnDialogsSpeakSpanish)
{
    const QString modulo = gModulo, programa = gDirectorioPrograma, imagenes = gDirectorioImagenesPrograma;
    const QString organizacion = QCoreApplication::organizationName(), nombre = QCoreApplication::applicationName();
    const QLocale idioma;
    IniciaModulo(QStringLiteral("PRUEBA"), *qobject_cast<QApplication*>(QCoreApplication::instance()));
    EXPECT_EQ(QLocale().name(), "es_MX");
    QLocale::setDefault(idioma);
    gModulo = modulo;
    gDirectorioPrograma = programa;
    gDirectorioImagenesPrograma = imagenes;
    QCoreApplication::setOrganizationName(organizacion);
    QCoreApplication::setApplicationName(nombre);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Guardar como");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
}

// The file dialogs' dates and the date fields are Spanish (Mexico) whatever
// the system's locale, and the programs a program starts get the user's
// own environment back.
TEST(ProgramEntry, DatesAreSpanishWhateverTheEnvironmentSays)
{
    const QString programa = QCoreApplication::applicationDirPath() + "/corvanta_programa_idioma";
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << programa.toStdString();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QDateTime fecha(QDate(2026, 12, 13), QTime(10, 30));
    {
        QFile f(carpeta.filePath("ventas.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.setFileTime(fecha, QFileDevice::FileModificationTime));
    }
    const QLocale mexico(QLocale::Spanish, QLocale::Mexico);
    const QStringList esperado{mexico.toString(fecha, QLocale::ShortFormat), "13 diciembre 2026"};
    const struct {
        const char* caso;
        QList<std::pair<QString, QString>> variables;
        QString lcAll;
    } casos[] = {
        {"C", {{"LC_ALL", "C"}, {"LANG", "C"}}, "C"},
        {"LANG en_US", {{"LANG", "en_US.UTF-8"}}, "-"},
        {"LC_ALL en_US", {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "en_US.UTF-8"},
        {"LC_TIME en_GB", {{"LANG", "C.UTF-8"}, {"LC_TIME", "en_GB.UTF-8"}}, "-"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"LC_ALL", "LANG", "LC_TIME", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
            entorno.remove(v);
        for (const auto& [nombre, valor] : c.variables)
            entorno.insert(nombre, valor);
        entorno.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.start(programa, {carpeta.path()});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QStringList lineas = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 3) << lineas.join(" | ").toStdString();
        EXPECT_EQ(lineas.mid(0, 2), esperado);
        EXPECT_FALSE(lineas.join(' ').contains("Dec")) << lineas.join(" | ").toStdString();
        EXPECT_EQ(lineas[2], c.lcAll);
    }
}

// Also while every program of this user is open in the default runtime
// folder, as a till of the demo would be.
TEST(ProgramEntry, MissingConfigurationEndsBeforeAnyWindowWithFailingCode)
{
    const QString programas = qEnvironmentVariable("CORVANTA_PROGRAMS_DIR");
    if (programas.isEmpty())
        GTEST_SKIP() << "programs folder unknown";
    QTemporaryDir ocupada;
    ASSERT_TRUE(ocupada.isValid());
    test::VariableEntorno runtime("XDG_RUNTIME_DIR", ocupada.path().toUtf8());
    std::vector<std::unique_ptr<sys::SingleInstance>> abiertos;
    for (const char* modulo : {"VENTAS", "CATALOGOS", "REPORTES", "IMPORTACION"}) {
        abiertos.push_back(std::make_unique<sys::SingleInstance>(modulo));
        ASSERT_TRUE(abiertos.back()->Acquire()) << modulo;
    }
    QTemporaryDir vacia;
    for (const char* programa : {"VentasCorvanta", "CatalogosCorvanta", "ReportesCorvanta", "ExportaCorvanta"}) {
        test::ProgramaPrueba propio;
        QProcess p;
        propio.Prepara(p);
        p.setWorkingDirectory(vacia.path());
        p.start(programas + "/" + programa, {});
        ASSERT_TRUE(p.waitForFinished(30000)) << programa;
        EXPECT_NE(p.exitCode(), 0) << programa;
        const QString salida = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(salida.contains("Archivo CORVANTASQL.INI  NO existente o sin datos."))
            << programa << ": " << salida.toStdString();
    }
}

// Every way the start can stop ends the program with a failing code and its
// reason, never silently: the configuration, the server, the database.
TEST(ProgramEntry, EachStopOfTheStartSaysWhy)
{
    CVN_REQUIRE_DATABASE();
    const QString programas = qEnvironmentVariable("CORVANTA_PROGRAMS_DIR");
    if (programas.isEmpty())
        GTEST_SKIP() << "programs folder unknown";
    QTemporaryDir carpeta;
    const QString c = carpeta.path();
    const struct {
        const char* caso;
        QString servidor;
        QString base;
        QString mysql;
        QString motivo;
    } casos[] = {
        {"sin DirectorioMySQL", test::Server().socket, test::DatabaseName(), "", "Directorio de MySQL Incorrecto en t.ini"},
        {"servidor ausente", c + "/no-hay.sock", test::DatabaseName(), "/usr/bin/", "no-hay.sock"},
        {"base ausente", test::Server().socket, "corvanta_no_existe", "/usr/bin/", "corvanta_no_existe"},
    };
    for (const auto& k : casos) {
        files::IniFile ini(c + "/t.ini");
        ini.WriteString("BaseDatos", "SQLTipo", "MySQL");
        ini.WriteString("BaseDatos", "SQLServer", k.servidor);
        ini.WriteString("BaseDatos", "SQLProvider", "MSDASQL.1");
        ini.WriteString("BaseDatos", "SQLBaseDatos", k.base);
        ini.WriteString("BaseDatos", "SQLUser", test::Server().user);
        ini.WriteString("Directorios", "DirectorioTrabajo", c + "/");
        ini.WriteString("Directorios", "DirectorioExporta", c + "/");
        ini.WriteString("Directorios", "DirectorioImagenes", c + "/");
        ini.WriteString("Directorios", "DirectorioScripts", c + "/");
        ini.WriteString("Directorios", "DirectorioMySQL", k.mysql);
        ASSERT_TRUE(ini.Save());
        QProcess p;
        p.setWorkingDirectory(c);
        p.start(programas + "/ExportaCorvanta", {"t.ini"});
        ASSERT_TRUE(p.waitForFinished(60000)) << k.caso;
        EXPECT_NE(p.exitCode(), 0) << k.caso;
        const QString salida = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(salida.contains(k.motivo)) << k.caso << ": " << salida.toStdString();
    }
}

} // namespace

namespace {

// The bank terminal's program named by the branch row.
class AutorizacionBancariaTest : public InicioTest {
protected:
    void SetUp() override
    {
        InicioTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        {
            ui::testing::Script script;
            ASSERT_TRUE(Inicia(script)) << script.Report().toStdString();
        }
        QDir().mkpath(carpeta.path() + "/banco");
        programa = carpeta.path() + "/banco/terminal.sh";
        marca = carpeta.path() + "/banco/arrancado";
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // the mark says the folder it was started in
        f.write(("#!/bin/sh\npwd -P > '" + marca + "'\nsleep 5\n").toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        ASSERT_EQ(test::Exec("update sucursales set autbanco_programa='" + programa +
                             "', autbanco_formato='PRUEBA' where id_sucursal='" + gSucursal + "'"),
                  "");
        gUsaAutorizacionBancaria = true;
    }

    QString programa, marca;
};

TEST_F(AutorizacionBancariaTest, NeverStartedOutsideThePointOfSale)
{
    gModulo = "CATALOGOS";
    gProgramaAutorizacionBancaria = programa;
    QString mensaje;
    EXPECT_TRUE(DMComun->IniciaAutorizacionBancaria(true, mensaje));
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marca));
}

TEST_F(AutorizacionBancariaTest, StartedOnlyFromAFolderOfTheLocalConfiguration)
{
    gModulo = "VENTAS";
    QString mensaje;
    gProgramaAutorizacionBancaria.clear();
    {
        // outside them it is not started, and the cashier is told
        ui::testing::Script script;
        EXPECT_FALSE(DMComun->IniciaAutorizacionBancaria(true, mensaje));
        EXPECT_FALSE(QFile::exists(marca));
        const QString aviso = QString::fromUtf8("No se pudo ejecutar el programa de autorización bancaria de PRUEBA");
        EXPECT_EQ(mensaje, aviso);
        const auto mensajes = script.Records(ui::testing::Kind::Message);
        ASSERT_EQ(mensajes.size(), 1) << script.Report().toStdString();
        EXPECT_EQ(mensajes[0].text, aviso);
    }

    gProgramaAutorizacionBancaria = programa;
    ui::testing::Script script;
    EXPECT_TRUE(DMComun->IniciaAutorizacionBancaria(true, mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(QFile::exists(marca)) << script.Report().toStdString();
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    // started in its own folder, not the suite's
    QFile arrancado(marca);
    ASSERT_TRUE(arrancado.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(arrancado.readAll()).trimmed(),
              QFileInfo(carpeta.path() + "/banco").canonicalFilePath());
}

TEST_F(AutorizacionBancariaTest, APathWithBlanksStartsThatProgram)
{
    // "terminal de banco.sh" split at its blanks would start "terminal"
    // with the arguments "de" and "banco.sh": a program of its own here.
    const QString carpetaBanco = carpeta.path() + "/banco";
    const auto guion = [](const QString& ruta, const QString& marcaGuion) {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\ntouch '" + marcaGuion + "'\nsleep 5\n").toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    const QString conBlancos = carpetaBanco + "/terminal de banco.sh";
    const QString prefijo = carpetaBanco + "/terminal";
    guion(conBlancos, marca);
    guion(prefijo, marca + "_prefijo");
    ASSERT_EQ(test::Exec("update sucursales set autbanco_programa='" + conBlancos + "' where id_sucursal='" +
                         gSucursal + "'"),
              "");
    gModulo = "VENTAS";
    gProgramaAutorizacionBancaria = conBlancos;
    ui::testing::Script script;
    QString mensaje;
    EXPECT_TRUE(DMComun->IniciaAutorizacionBancaria(true, mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(QFile::exists(marca));
    EXPECT_FALSE(QFile::exists(marca + "_prefijo"));
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

} // namespace
