#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <vector>

#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPagos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/Connection.h"
#include "platform/sys/Environment.h"

namespace {

// Before the application object exists Qt cannot tell the executable's folder;
// the link of the running process can.
QString CarpetaEjecutable()
{
    const QString destino = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (destino.isEmpty())
        return sys::ProgramFolder();
    QString carpeta = QFileInfo(destino).absolutePath();
    if (!carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');
    return carpeta;
}

} // namespace

QString gModulo;
quint8 gTipoBaseDatos = 0;

data::Kind TipoBase()
{
    return gTipoBaseDatos == 1 ? data::Kind::MySql : data::Kind::SqlServer;
}

int gTiempoEsperaComando = 60;
int gTiempoEsperaConexion = 30;

QString gFormatoImporte = QStringLiteral("#,##0.00");
QString gFormatoMoneda = QStringLiteral("$#,##0.00");
QString gFormatoEntero = QStringLiteral("#,##0");
QString gFormatoCantidad = QStringLiteral("#,##0.000");
QString gFormatoPorcentaje = QStringLiteral("#,##0.00%");
QString gFormatoFechaCorta = QStringLiteral("dd/mm/yyyy");
QString gFormatoHoraCorta = QStringLiteral("hh:mm");
QString gFormatoHoraLarga = QStringLiteral("hh:mm:ss");

QString gDirectorioPrograma = CarpetaEjecutable();
QString gDirectorioImagenesPrograma = gDirectorioPrograma + QStringLiteral("IMAGENES/");
QString gArchivoConfiguracion;
QString gDirectorioTrabajo;
QString gDirectorioRespaldo;
QString gDirectorioImagenes;
QString gDirectorioExporta;
QString gDirectorioScripts;
QString gDirectorioMySQL;
QString gLogoEmpresa;
QString gDirectorioExportaBrelto = QStringLiteral("BRELTO/");
QString gFormatoExportaBrelto;
QString gFormatoCFD;

QString gSQLServer;
QString gSQLProvider;
QString gSQLBaseDatos;
QString gSQLUser;
QString gSQLPassword;
QString gCadenaConexion;
double gVersionBaseDatos = 0;

QString gPuertoScaner;
quint16 gBaudRatePuertoScaner = 0;
quint16 gDataBitsPuertoScaner = 0;
quint16 gStopBitsPuertoScaner = 0;
QString gParidadPuertoScaner;

QString gOrdenCamposBuscaClientes = QStringLiteral("*");
quint8 gIndiceBusquedaInicialClientes = 0;
bool gGeneraBitacoraTiempos = false;
bool gCargaTecladoTouchIt = false;
QString gSonidoRegistroVenta;
bool gCajeroDebeAutorizarSacarSuCorte = false;
bool gIniciaVentasAgrupandoArticulos = false;
int gMiliSegundosEfectoVisualAgrupaArticulos = 0;
int gCopiasReciboVentaPendiente = 0;
QString gModoPruebas;
quint8 gLongitudCodArticuloDOS = 0;
quint8 gLongitudCodAtributo1DOS = 0;
quint8 gLongitudCodAtributo2DOS = 0;
QString gVersionCorvantaDOS = QStringLiteral("2K14");
quint8 gCopiasNotasEntrega = 1;
bool gDesconectaVPNActiva = false;
bool gPruebaSinWebService = false;
bool gCorreoSinCifrar = false;
bool gRespaldoEnCorteFinDia = false;
QString gUsuarioMonedero;
QString gClaveMonedero;
QString gURLMonedero;
QString gFormatoAutorizacionBancaria;
QString gProgramaAutorizacionBancaria;
QString gDirectorioAutorizacionBancaria;
QString gDiferirPagosBancarios;
QString gTicketPrefijoCodigoBarras;
QString gTicketSecuenciaCodigoBarras;
QString gTicketOperacionesCodigoBarras;

QString gSucursal;
QString gSucursalClientes;
QString gNombreSucursal;
quint8 gCaja = 0;
QString gNombreCaja;
QString gUsuario;
QString gNombreUsuario;
QString gGrupoUsuario;
QString gNivelUsuario;
QChar gFormaIdentificacion = QLatin1Char('0');
QString gSucursalDestino;

QString gNombreComercial = QStringLiteral("CORVANTA");
QString gNombreEmpresa = QStringLiteral("CORVANTA");
bool gClientesCentralizados = false;
QChar gSeparadorCampos = QChar(9);
QString gExtensionArchivos = QStringLiteral(".txt");
QImage gImagenLogo;

impresoras gImpresora;
QString gDatosAuditoria;
bool gEnterSiguienteControl = true;
bool gModoConfiguraFormato = false;
bool gCancelaProceso = false;
bool gLectorHuellaDisponible = false;
bool gCorreoDisponible = false;
bool gCalculaCamposExistencias = false;
bool gActivaDesplazaMovMaestro = false;
bool gCalculaCamposMovMaestro = false;
QChar gModoEdicion = QLatin1Char(' ');
double gTolerancia = 0.000001;
QString gFiltroBuscaArticulos;
QString gPagoRedimePuntos;
bool gRegistraMovimientosConcentrador = false;
QString gConexionVPNActiva;
QString gDireccionAvisoPrivacidad;

QString gCodigoPerfilCliente;
bool gUsaAtributos = false;
bool gUsaSeries = false;
bool gUsaOrdenesServicio = false;
bool gEsFarmacia = false;
bool gHuellaHabilitada = false;
bool gUsaCuentasPorPagar = false;
bool gUsaMesaRegalos = false;
bool gUsaFacturaElectronica = false;
bool gUsaMonedero = false;
bool gUsaAutorizacionBancaria = false;
int gEnlaceConcentrador = 0;

const char* const gAbreviaturasMes[12] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                          "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
const char* const gNombresMes[12] = {"Enero",  "Febrero", "Marzo",      "Abril",
                                     "Mayo",   "Junio",   "Julio",      "Agosto",
                                     "Septiembre", "Octubre", "Noviembre", "Diciembre"};

namespace {

// Once the application exists, take the folder as the platform layer gives it.
void FijaDirectorioPrograma()
{
    gDirectorioPrograma = sys::ProgramFolder();
    gDirectorioImagenesPrograma = gDirectorioPrograma + QStringLiteral("IMAGENES/");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(FijaDirectorioPrograma)

namespace {

// Filled while the units load, so it is made on first use.
std::vector<InicializaGlobales>& Inicializaciones()
{
    static std::vector<InicializaGlobales> funciones;
    return funciones;
}

} // namespace

bool RegistraInicializaGlobales(InicializaGlobales inicializa)
{
    auto& funciones = Inicializaciones();
    if (inicializa && std::find(funciones.begin(), funciones.end(), inicializa) == funciones.end())
        funciones.push_back(inicializa);
    return true;
}

void LimpiaDirectoriosConfigurados()
{
    gDirectorioTrabajo.clear();
    gDirectorioRespaldo.clear();
    gDirectorioImagenes.clear();
    gDirectorioExporta.clear();
    gDirectorioScripts.clear();
    gDirectorioMySQL.clear();
    gLogoEmpresa.clear();
}

void InicializaVariablesGlobales()
{
    gModulo.clear();
    gTipoBaseDatos = 0;
    gTiempoEsperaComando = 60;
    gTiempoEsperaConexion = 30;
    gFormatoImporte = QStringLiteral("#,##0.00");
    gFormatoMoneda = QStringLiteral("$#,##0.00");
    gFormatoEntero = QStringLiteral("#,##0");
    gFormatoCantidad = QStringLiteral("#,##0.000");
    gFormatoPorcentaje = QStringLiteral("#,##0.00%");
    gFormatoFechaCorta = QStringLiteral("dd/mm/yyyy");
    gFormatoHoraCorta = QStringLiteral("hh:mm");
    gFormatoHoraLarga = QStringLiteral("hh:mm:ss");
    gDirectorioImagenesPrograma = gDirectorioPrograma + QStringLiteral("IMAGENES/");
    gArchivoConfiguracion.clear();
    LimpiaDirectoriosConfigurados();
    gDirectorioExportaBrelto = QStringLiteral("BRELTO/");
    gFormatoExportaBrelto.clear();
    gFormatoCFD.clear();
    gSQLServer.clear();
    gSQLProvider.clear();
    gSQLBaseDatos.clear();
    gSQLUser.clear();
    gSQLPassword.clear();
    gCadenaConexion.clear();
    gVersionBaseDatos = 0;
    gPuertoScaner.clear();
    gBaudRatePuertoScaner = 0;
    gDataBitsPuertoScaner = 0;
    gStopBitsPuertoScaner = 0;
    gParidadPuertoScaner.clear();
    gOrdenCamposBuscaClientes = QStringLiteral("*");
    gIndiceBusquedaInicialClientes = 0;
    gGeneraBitacoraTiempos = false;
    gCargaTecladoTouchIt = false;
    gSonidoRegistroVenta.clear();
    gCajeroDebeAutorizarSacarSuCorte = false;
    gIniciaVentasAgrupandoArticulos = false;
    gMiliSegundosEfectoVisualAgrupaArticulos = 0;
    gCopiasReciboVentaPendiente = 0;
    gModoPruebas.clear();
    gLongitudCodArticuloDOS = 0;
    gLongitudCodAtributo1DOS = 0;
    gLongitudCodAtributo2DOS = 0;
    gVersionCorvantaDOS = QStringLiteral("2K14");
    gCopiasNotasEntrega = 1;
    gDesconectaVPNActiva = false;
    gPruebaSinWebService = false;
    gCorreoSinCifrar = false;
    gRespaldoEnCorteFinDia = false;
    gUsuarioMonedero.clear();
    gClaveMonedero.clear();
    gURLMonedero.clear();
    gFormatoAutorizacionBancaria.clear();
    gProgramaAutorizacionBancaria.clear();
    gDirectorioAutorizacionBancaria.clear();
    gDiferirPagosBancarios.clear();
    gTicketPrefijoCodigoBarras.clear();
    gTicketSecuenciaCodigoBarras.clear();
    gTicketOperacionesCodigoBarras.clear();
    gSucursal.clear();
    gSucursalClientes.clear();
    gNombreSucursal.clear();
    gCaja = 0;
    gNombreCaja.clear();
    gUsuario.clear();
    gNombreUsuario.clear();
    gGrupoUsuario.clear();
    gNivelUsuario.clear();
    gFormaIdentificacion = QLatin1Char('0');
    gSucursalDestino.clear();
    gNombreComercial = QStringLiteral("CORVANTA");
    gNombreEmpresa = QStringLiteral("CORVANTA");
    gClientesCentralizados = false;
    gSeparadorCampos = QChar(9);
    gExtensionArchivos = QStringLiteral(".txt");
    gImagenLogo = QImage();
    gImpresora = impresoras();
    gDatosAuditoria.clear();
    gEnterSiguienteControl = true;
    gModoConfiguraFormato = false;
    gCancelaProceso = false;
    gLectorHuellaDisponible = false;
    gCorreoDisponible = false;
    gCalculaCamposExistencias = false;
    gActivaDesplazaMovMaestro = false;
    gCalculaCamposMovMaestro = false;
    gModoEdicion = QLatin1Char(' ');
    gTolerancia = 0.000001;
    gFiltroBuscaArticulos.clear();
    gPagoRedimePuntos.clear();
    gRegistraMovimientosConcentrador = false;
    gConexionVPNActiva.clear();
    gDireccionAvisoPrivacidad.clear();
    gCodigoPerfilCliente.clear();
    gUsaAtributos = false;
    gUsaSeries = false;
    gUsaOrdenesServicio = false;
    gEsFarmacia = false;
    gHuellaHabilitada = false;
    gUsaCuentasPorPagar = false;
    gUsaMesaRegalos = false;
    gUsaFacturaElectronica = false;
    gUsaMonedero = false;
    gUsaAutorizacionBancaria = false;
    gEnlaceConcentrador = 0;
    for (const InicializaGlobales inicializa : Inicializaciones())
        inicializa();
}
