#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPagos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsConexion.h"
#include "platform/data/Connection.h"
#include "platform/files/Encoding.h"
#include "platform/files/IniFile.h"
#include "platform/sys/Environment.h"
#include "platform/ui/DialogScript.h"

namespace {

int Modo(const QString& archivo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(archivo).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Each test runs in a fresh current folder holding "prueba.ini" and the
// folders "trabajo", "exporta" and "mysql".
class Configuracion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        anterior = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QDir(dir.path()).mkpath("trabajo");
        QDir(dir.path()).mkpath("exporta");
        QDir(dir.path()).mkpath("mysql");
        InicializaVariablesGlobales();
        FijaNombreArchivoConfiguracion("prueba.ini");
    }
    void TearDown() override
    {
        FijaNombreArchivoConfiguracion(QString());
        QDir::setCurrent(anterior);
        InicializaVariablesGlobales();
    }
    // The [Directorios] section every valid file needs, plus the given text.
    void Escribe(const QString& extra, bool directorios = true)
    {
        QString texto;
        if (directorios)
            texto = "[Directorios]\r\nDirectorioTrabajo=trabajo\r\nDirectorioExporta=exporta\r\n";
        texto += extra;
        ASSERT_TRUE(files::WriteText(dir.filePath("prueba.ini"), texto));
    }
    bool Lee(bool mensajes = true) { return LeeConfiguracion(mensajes); }

    QTemporaryDir dir;
    QString anterior;
    ui::testing::Script script;
};

TEST_F(Configuracion, ArchivoFaltante)
{
    EXPECT_FALSE(Lee());
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_EQ(script.Texts()[0], "Archivo prueba.ini  NO existente o sin datos.\r\n"
                                 "Ejecute el programa InstalaCorvanta para crearlo");
    EXPECT_EQ(gArchivoConfiguracion, "prueba.ini");

    script.Clear();
    EXPECT_FALSE(Lee(false));
    EXPECT_TRUE(script.Texts().isEmpty());
}

TEST_F(Configuracion, SinArgumentoUsaCORVANTASQL)
{
    FijaNombreArchivoConfiguracion(QString());
    // the test executable has no first argument of its own
    EXPECT_EQ(NombreArchivoConfiguracion(), "CORVANTASQL.INI");
    EXPECT_EQ(gDirectorioPrograma, sys::ProgramFolder());
    EXPECT_EQ(gDirectorioImagenesPrograma, sys::ProgramFolder() + "IMAGENES/");
}

TEST_F(Configuracion, DirectoriosVaciosOSeparadorSonLaCarpetaDelPrograma)
{
    struct Caso { QString valor; QString esperado; };
    const QList<Caso> casos = {
        {"", gDirectorioPrograma},
        {"\\", gDirectorioPrograma},
        {"/", gDirectorioPrograma},
        {"trabajo", "trabajo/"},
        {"trabajo\\", "trabajo/"},
        {"  trabajo/  ", "trabajo/"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        Escribe("[Directorios]\r\nDirectorioTrabajo=" + c.valor + "\r\nDirectorioRespaldo="
                    + c.valor + "\r\n",
                false);
        EXPECT_TRUE(Lee(false));
        EXPECT_EQ(gDirectorioTrabajo, c.esperado);
        EXPECT_EQ(gDirectorioRespaldo, c.esperado);
        // missing export, pictures and scripts folders are the program folder too
        EXPECT_EQ(gDirectorioExporta, gDirectorioPrograma);
        EXPECT_EQ(gDirectorioImagenes, gDirectorioPrograma);
        EXPECT_EQ(gDirectorioScripts, gDirectorioPrograma);
        EXPECT_TRUE(gDirectorioPrograma.endsWith('/'));
    }
}

TEST_F(Configuracion, SoloSeInformaElUltimoDirectorioIncorrecto)
{
    Escribe("[Directorios]\r\nDirectorioTrabajo=noexiste1\r\nDirectorioExporta=noexiste2\r\n",
            false);
    EXPECT_FALSE(Lee());
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_EQ(script.Texts()[0], "Directorio de Exporta Incorrecto en prueba.ini");

    Escribe("[Directorios]\r\nDirectorioTrabajo=noexiste1\r\n", false);
    script.Clear();
    EXPECT_FALSE(Lee());
    EXPECT_EQ(script.Texts(), QStringList{"Directorio de Trabajo Incorrecto en prueba.ini"});
}

TEST_F(Configuracion, AvisosInmediatosNoCuentanComoError)
{
    Escribe("DirectorioImagenes=noexiste\r\nDirectorioScripts=noexiste\r\n"
            "LogoEmpresa=logo.bmp\r\n");
    EXPECT_TRUE(Lee());
    EXPECT_EQ(script.Texts(), (QStringList{"Directorio de Imagenes Incorrecto en prueba.ini",
                                           "Directorio de Scripts Incorrecto en prueba.ini",
                                           "Archivo Logo Empresa no existente en prueba.ini"}));
    EXPECT_EQ(gDirectorioImagenes, "noexiste/");
    EXPECT_EQ(gLogoEmpresa, "logo.bmp");

    script.Clear();
    EXPECT_TRUE(Lee(false));
    EXPECT_TRUE(script.Texts().isEmpty());
}

TEST_F(Configuracion, TipoDeBaseDeDatosYCadenaDeConexion)
{
    struct Caso {
        QString tipo, usuario;
        quint8 esperado;
        QString cadena;
    };
    const QList<Caso> casos = {
        {"SQLServer", "", 0,
         "Provider=SQLOLEDB.1;Persist Security Info=False;Integrated Security=SSPI;"
         "Data Source=srv;Initial Catalog=corvanta"},
        {"sqlserver", "sa", 0,
         "Provider=SQLOLEDB.1;Persist Security Info=False;Data Source=srv;"
         "Initial Catalog=corvanta"},
        {"mysql", "root", 1, "Provider=SQLOLEDB.1;Persist Security Info=False;Data Source=srv"},
        {"MySQL", "", 1,
         "Provider=SQLOLEDB.1;Persist Security Info=False;Integrated Security=SSPI;Data Source=srv"},
        {"Oracle", "", 0,
         "Provider=SQLOLEDB.1;Persist Security Info=False;Integrated Security=SSPI;"
         "Data Source=srv;Initial Catalog=corvanta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo.toStdString());
        gTipoBaseDatos = 0;
        Escribe("DirectorioMySQL=mysql\r\n[BaseDatos]\r\nSQLTipo=" + c.tipo
                + "\r\nSQLServer=srv\r\nSQLProvider=SQLOLEDB.1\r\nSQLBaseDatos=corvanta\r\n"
                  "SQLUser="
                + c.usuario + "\r\n");
        EXPECT_TRUE(Lee()) << script.Report().toStdString();
        EXPECT_EQ(gTipoBaseDatos, c.esperado);
        EXPECT_EQ(gCadenaConexion, c.cadena);
        EXPECT_EQ(gSQLUser, c.usuario);
    }
    EXPECT_EQ(gDirectorioMySQL, "mysql/");
    EXPECT_EQ(ParteUsuarioConexion(""), "");
    EXPECT_EQ(ParteUsuarioConexion("sa"), ";User ID=sa");
    EXPECT_EQ(ParteClaveConexion(""), "");
    EXPECT_EQ(ParteClaveConexion("x1"), ";Password=x1");
}

TEST_F(Configuracion, LosValoresDeLaCadenaDeConexionNoCambianOtrasClaves)
{
    // a ';' or '=' or a quote in a value stays inside its own key
    Escribe("[BaseDatos]\r\nSQLTipo=SQLServer\r\nSQLServer=srv;Initial Catalog=otra\r\n"
            "SQLProvider=SQLOLEDB.1\r\nSQLBaseDatos=corvanta\r\nSQLUser=sa\r\n");
    EXPECT_TRUE(Lee()) << script.Report().toStdString();
    for (const QString& clave : {QString(";x=y"), QString("a\"b;c"), QString("'q'")}) {
        SCOPED_TRACE(clave.toStdString());
        const data::AdoText t = data::ParseAdoText(gCadenaConexion + ParteUsuarioConexion("u;Password=no") +
                                                   ParteClaveConexion(clave));
        EXPECT_EQ(t.DataSource(), "srv;Initial Catalog=otra");
        EXPECT_EQ(t.Catalog(), "corvanta");
        EXPECT_EQ(t.User(), "u;Password=no");
        EXPECT_EQ(t.Password(), clave);
    }
}

TEST_F(Configuracion, MySQLRequiereSuDirectorio)
{
    for (const QString& valor : {QString(), QString("\\"), QString("noexiste")}) {
        SCOPED_TRACE(valor.toStdString());
        Escribe("DirectorioMySQL=" + valor + "\r\n[BaseDatos]\r\nSQLTipo=MYSQL\r\n");
        script.Clear();
        EXPECT_FALSE(Lee());
        EXPECT_EQ(script.Texts(), QStringList{"Directorio de MySQL Incorrecto en prueba.ini"});
    }
}

TEST_F(Configuracion, EnteroQueNoEsNumeroDetieneLaLecturaYNombraLaClave)
{
    struct Caso { QString clave, valor, mensaje; };
    const QList<Caso> casos = {
        {"BaudRatePuertoScaner", "x",
         "Valor numérico incorrecto en [Parametros] BaudRatePuertoScaner: 'x'"},
        {"BaudRatePuertoScaner", "70000",
         "Valor numérico incorrecto en [Parametros] BaudRatePuertoScaner: '70000' "
         "(debe estar entre 0 y 65535)"},
        {"StopBitsPuertoScaner", "1.5",
         "Valor numérico incorrecto en [Parametros] StopBitsPuertoScaner: '1.5'"},
        {"CopiasReciboVentaPendiente", "dos",
         "Valor numérico incorrecto en [Parametros] CopiasReciboVentaPendiente: 'dos'"},
        {"IndiceBusquedaInicialClientes", "256",
         "Valor numérico incorrecto en [Parametros] IndiceBusquedaInicialClientes: '256' "
         "(debe estar entre 0 y 255)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave.toStdString());
        Escribe("[Parametros]\r\n" + c.clave + "=" + c.valor + "\r\nModoPruebasRV=orvalia\r\n");
        script.Clear();
        EXPECT_FALSE(Lee());
        EXPECT_EQ(script.Texts(), QStringList{c.mensaje});
        EXPECT_TRUE(gModoPruebas.isEmpty());   // the reading stopped there
    }
}

TEST_F(Configuracion, ParametrosLeidos)
{
    QFile sonido(dir.filePath("venta.wav"));
    ASSERT_TRUE(sonido.open(QIODevice::WriteOnly));
    sonido.close();
    Escribe("[Parametros]\r\nPuertoScaner=/dev/ttyS0\r\nBaudRatePuertoScaner=9600\r\n"
            "DataBitsPuertoScaner=8\r\nStopBitsPuertoScaner=1\r\nParidadPuertoScaner=non\r\n"
            "GeneraBitacoraTiempos=si\r\nCargaTecladoTouchIt=No\r\n"
            "SonidoRegistroVenta=venta.wav\r\nIndiceBusquedaInicialClientes=2\r\n"
            "Version_corvanta_DOS=2k15\r\nCopiasNotasEntrega=0\r\nOrdenCamposBuscaClientes=\r\n"
            "ModoPruebasRV=orvalia\r\nTicketSecuenciaCodigoBarras=29, 104,2\r\n"
            "[AutorizacionBancaria]\r\nFormatoAutorizacionBancaria=banco\r\n"
            "[Monedero]\r\nUsuario=tienda\r\nClave=2C4C6C\r\n");
    EXPECT_TRUE(Lee());
    EXPECT_EQ(gPuertoScaner, "/dev/ttyS0");
    EXPECT_EQ(gBaudRatePuertoScaner, 9600);
    EXPECT_EQ(gDataBitsPuertoScaner, 8);
    EXPECT_EQ(gParidadPuertoScaner, "NON");
    EXPECT_TRUE(gGeneraBitacoraTiempos);
    EXPECT_FALSE(gCargaTecladoTouchIt);
    EXPECT_EQ(gSonidoRegistroVenta, "venta.wav");
    EXPECT_EQ(gIndiceBusquedaInicialClientes, 2);
    EXPECT_EQ(gVersionCorvantaDOS, "2K15");
    EXPECT_EQ(gCopiasNotasEntrega, 0);
    EXPECT_EQ(gOrdenCamposBuscaClientes, "*");
    EXPECT_EQ(gModoPruebas, "ORVALIA");
    EXPECT_EQ(gTicketSecuenciaCodigoBarras, QString(QChar(29)) + QChar(104) + QChar(2));
    EXPECT_EQ(gUsuarioMonedero, "tienda");
    EXPECT_EQ(gClaveMonedero, "abc");
    // the bank terminal settings belong to the point of sale only
    EXPECT_TRUE(gFormatoAutorizacionBancaria.isEmpty());
    gModulo = "VENTAS";
    EXPECT_TRUE(Lee());
    EXPECT_EQ(gFormatoAutorizacionBancaria, "BANCO");
}

TEST_F(Configuracion, ValoresQueFaltan)
{
    Escribe("[Parametros]\r\nSonidoRegistroVenta=noexiste.wav\r\n");
    EXPECT_TRUE(Lee());
    EXPECT_EQ(gSonidoRegistroVenta, "BeepSistema");
    EXPECT_EQ(gCopiasNotasEntrega, 1);
    EXPECT_EQ(gVersionCorvantaDOS, "2K14");
    EXPECT_EQ(gDirectorioExportaBrelto, "BRELTO/");
    EXPECT_EQ(gBaudRatePuertoScaner, 0);

    Escribe("[Parametros]\r\nSonidoRegistroVenta=\r\n");
    EXPECT_TRUE(Lee());
    EXPECT_TRUE(gSonidoRegistroVenta.isEmpty());
}

TEST_F(Configuracion, GuardaYLeeLaClaveCifradaConservandoLoDemas)
{
    const QString archivo = dir.filePath("prueba.ini");
    Escribe("[Parametros]\r\nPuertoScaner=/dev/ttyUSB0\r\n");
    QFile::setPermissions(archivo, QFileDevice::Permissions(0x6644));
    ASSERT_EQ(Modo(archivo), 0644);
    gTipoBaseDatos = 1;
    ASSERT_TRUE(GuardaConfiguracion("trabajo", "", "", "exporta", "", "mysql", "", "srv",
                                    "MSDASQL.1", "corvanta", "root", "abc", archivo));
    EXPECT_EQ(Modo(archivo), 0600);

    files::IniFile ini(archivo);
    EXPECT_EQ(ini.ReadString("BaseDatos", "SQLPassword"), "2C4C6C");
    EXPECT_EQ(ini.ReadString("BaseDatos", "SQLTipo"), "MySQL");
    EXPECT_EQ(ini.ReadString("Parametros", "PuertoScaner"), "/dev/ttyUSB0");
    // the reader requires it for MySQL, so the writer keeps it
    EXPECT_EQ(ini.ReadString("Directorios", "DirectorioMySQL"), "mysql");

    gTipoBaseDatos = 0;
    const QString otro = dir.filePath("sqlserver.ini");
    ASSERT_TRUE(GuardaConfiguracion("trabajo", "", "", "exporta", "", "mysql", "", "srv", "SQLOLEDB.1",
                                    "corvanta", "sa", "abc", otro));
    EXPECT_FALSE(files::IniFile(otro).ValueExists("Directorios", "DirectorioMySQL"));
    ASSERT_TRUE(GuardaConfiguracion("trabajo", "", "", "exporta", "", "", "", "srv", "SQLOLEDB.1",
                                    "corvanta", "sa", "abc", archivo));
    EXPECT_TRUE(Lee());
    EXPECT_EQ(gSQLPassword, "abc");
    EXPECT_EQ(gPuertoScaner, "/dev/ttyUSB0");

    ASSERT_TRUE(GuardaConfiguracion("trabajo", "", "", "exporta", "", "", "", "srv", "SQLOLEDB.1",
                                    "corvanta", "sa", "", archivo));
    EXPECT_EQ(files::IniFile(archivo).ReadString("BaseDatos", "SQLPassword", "?"), "");
    EXPECT_TRUE(Lee());
    EXPECT_TRUE(gSQLPassword.isEmpty());
}

TEST_F(Configuracion, ArchivoNuevoNaceSoloParaSuDueno)
{
    const QString archivo = dir.filePath("nuevo.ini");
    ASSERT_TRUE(GuardaConfiguracion("", "", "", "", "", "", "", "srv", "p", "db", "", "clave",
                                    archivo));
    EXPECT_EQ(Modo(archivo), 0600);
    QString error;
    EXPECT_FALSE(GuardaConfiguracion("", "", "", "", "", "", "", "srv", "p", "db", "", "clave",
                                     dir.filePath("nohay/nuevo.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Configuracion, InterruptoresYPerfil)
{
    Escribe("[Parametros]\r\nUsaAtributos=SI\r\nEsFarmacia=si\r\nUsaMonedero=no\r\n"
            "EnlaceConcentrador=2\r\nPerfilCliente=0341\r\n");
    EXPECT_TRUE(Lee());
    EXPECT_FALSE(gUsaAtributos);   // the reader leaves them to the start-up
    EXPECT_TRUE(LeeInterruptoresConfiguracion());
    EXPECT_TRUE(gUsaAtributos);
    EXPECT_TRUE(gEsFarmacia);
    EXPECT_FALSE(gUsaMonedero);
    EXPECT_FALSE(gUsaSeries);
    EXPECT_EQ(gEnlaceConcentrador, 2);
    EXPECT_EQ(gCodigoPerfilCliente, "0341");

    Escribe("[Parametros]\r\nEnlaceConcentrador=uno\r\n");
    EXPECT_FALSE(LeeInterruptoresConfiguracion());
    EXPECT_EQ(script.Texts(),
              QStringList{"Valor numérico incorrecto en [Parametros] EnlaceConcentrador: 'uno'"});
}

} // namespace
