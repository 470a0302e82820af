#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <vector>

#include "core/util/CvnLlaveBase.h"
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
#include "platform/data/DialectCompare.h"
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

QString gModulo;   // estado: proceso: configuration and general data read at start
quint8 gTipoBaseDatos = 0;   // estado: proceso: configuration and general data read at start

data::Kind TipoBase()
{
    return gTipoBaseDatos == 1 ? data::Kind::MySql : data::Kind::SqlServer;
}

QString LlaveComoBase(QStringView texto)
{
    return data::dialect::CollationKey(TipoBase(), texto);
}

int gTiempoEsperaComando = 60;   // estado: proceso: configuration and general data read at start
int gTiempoEsperaConexion = 30;   // estado: proceso: configuration and general data read at start

// estado: proceso: configuration and general data read at start
QString gFormatoImporte = QStringLiteral("#,##0.00");
// estado: proceso: configuration and general data read at start
QString gFormatoMoneda = QStringLiteral("$#,##0.00");
// estado: proceso: configuration and general data read at start
QString gFormatoEntero = QStringLiteral("#,##0");
// estado: proceso: configuration and general data read at start
QString gFormatoCantidad = QStringLiteral("#,##0.000");
// estado: proceso: configuration and general data read at start
QString gFormatoPorcentaje = QStringLiteral("#,##0.00%");
// estado: proceso: configuration and general data read at start
QString gFormatoFechaCorta = QStringLiteral("dd/mm/yyyy");
// estado: proceso: configuration and general data read at start
QString gFormatoHoraCorta = QStringLiteral("hh:mm");
// estado: proceso: configuration and general data read at start
QString gFormatoHoraLarga = QStringLiteral("hh:mm:ss");

// estado: proceso: configuration and general data read at start
QString gDirectorioPrograma = CarpetaEjecutable();
// estado: proceso: configuration and general data read at start
QString gDirectorioImagenesPrograma = gDirectorioPrograma + QStringLiteral("IMAGENES/");
QString gArchivoConfiguracion;   // estado: proceso: configuration and general data read at start
QString gDirectorioTrabajo;   // estado: proceso: configuration and general data read at start
QString gDirectorioRespaldo;   // estado: proceso: configuration and general data read at start
QString gDirectorioImagenes;   // estado: proceso: configuration and general data read at start
QString gDirectorioExporta;   // estado: proceso: configuration and general data read at start
QString gDirectorioScripts;   // estado: proceso: configuration and general data read at start
QString gDirectorioMySQL;   // estado: proceso: configuration and general data read at start
QString gLogoEmpresa;   // estado: proceso: configuration and general data read at start
// estado: proceso: configuration and general data read at start
QString gDirectorioExportaBrelto = QStringLiteral("BRELTO/");
QString gFormatoExportaBrelto;   // estado: proceso: configuration and general data read at start
QString gFormatoCFD;   // estado: proceso: configuration and general data read at start

QString gSQLServer;   // estado: proceso: configuration and general data read at start
QString gSQLProvider;   // estado: proceso: configuration and general data read at start
QString gSQLBaseDatos;   // estado: proceso: configuration and general data read at start
QString gSQLUser;   // estado: proceso: configuration and general data read at start
QString gSQLPassword;   // estado: proceso: configuration and general data read at start
QString gCadenaConexion;   // estado: proceso: configuration and general data read at start
double gVersionBaseDatos = 0;   // estado: proceso: configuration and general data read at start

QString gPuertoScaner;   // estado: proceso: configuration and general data read at start
quint16 gBaudRatePuertoScaner = 0;   // estado: proceso: configuration and general data read at start
quint16 gDataBitsPuertoScaner = 0;   // estado: proceso: configuration and general data read at start
quint16 gStopBitsPuertoScaner = 0;   // estado: proceso: configuration and general data read at start
QString gParidadPuertoScaner;   // estado: proceso: configuration and general data read at start

// estado: proceso: configuration and general data read at start
QString gOrdenCamposBuscaClientes = QStringLiteral("*");
quint8 gIndiceBusquedaInicialClientes = 0;   // estado: proceso: configuration and general data read at start
bool gGeneraBitacoraTiempos = false;   // estado: proceso: configuration and general data read at start
bool gCargaTecladoTouchIt = false;   // estado: proceso: configuration and general data read at start
QString gSonidoRegistroVenta;   // estado: proceso: configuration and general data read at start
// estado: proceso: configuration and general data read at start
bool gCajeroDebeAutorizarSacarSuCorte = false;
// estado: proceso: configuration and general data read at start
bool gIniciaVentasAgrupandoArticulos = false;
// estado: proceso: configuration and general data read at start
int gMiliSegundosEfectoVisualAgrupaArticulos = 0;
int gCopiasReciboVentaPendiente = 0;   // estado: proceso: configuration and general data read at start
QString gModoPruebas;   // estado: proceso: configuration and general data read at start
quint8 gLongitudCodArticuloDOS = 0;   // estado: proceso: configuration and general data read at start
quint8 gLongitudCodAtributo1DOS = 0;   // estado: proceso: configuration and general data read at start
quint8 gLongitudCodAtributo2DOS = 0;   // estado: proceso: configuration and general data read at start
// estado: proceso: configuration and general data read at start
QString gVersionCorvantaDOS = QStringLiteral("2K14");
quint8 gCopiasNotasEntrega = 1;   // estado: proceso: configuration and general data read at start
bool gDesconectaVPNActiva = false;   // estado: proceso: configuration and general data read at start
bool gPruebaSinWebService = false;   // estado: proceso: configuration and general data read at start
bool gCorreoSinCifrar = false;   // estado: proceso: configuration and general data read at start
bool gRespaldoEnCorteFinDia = false;   // estado: proceso: configuration and general data read at start
QString gUsuarioMonedero;   // estado: proceso: configuration and general data read at start
QString gClaveMonedero;   // estado: proceso: configuration and general data read at start
QString gURLMonedero;   // estado: proceso: configuration and general data read at start
QString gFormatoAutorizacionBancaria;   // estado: proceso: configuration and general data read at start
QString gProgramaAutorizacionBancaria;   // estado: proceso: configuration and general data read at start
QString gDirectorioAutorizacionBancaria;   // estado: proceso: configuration and general data read at start
QString gDiferirPagosBancarios;   // estado: proceso: configuration and general data read at start
QString gTicketPrefijoCodigoBarras;   // estado: proceso: configuration and general data read at start
QString gTicketSecuenciaCodigoBarras;   // estado: proceso: configuration and general data read at start
QString gTicketOperacionesCodigoBarras;   // estado: proceso: configuration and general data read at start

QString gSucursal;   // estado: proceso: this till and branch, identified at start
QString gSucursalClientes;   // estado: proceso: this till and branch, identified at start
QString gNombreSucursal;   // estado: proceso: this till and branch, identified at start
quint8 gCaja = 0;   // estado: proceso: this till and branch, identified at start
QString gNombreCaja;   // estado: proceso: this till and branch, identified at start
QString gUsuario;   // estado: proceso: the user assigned; assigning or releasing one sets it
QString gNombreUsuario;   // estado: proceso: the user assigned; assigning or releasing one sets it
QString gGrupoUsuario;   // estado: proceso: the user assigned; assigning or releasing one sets it
QString gNivelUsuario;   // estado: proceso: the user assigned; assigning or releasing one sets it
// estado: proceso: the user assigned; assigning or releasing one sets it
QChar gFormaIdentificacion = QLatin1Char('0');
QString gSucursalDestino;   // estado: proceso: this till and branch, identified at start

// estado: proceso: configuration and general data read at start
QString gNombreComercial = QStringLiteral("CORVANTA");
// estado: proceso: configuration and general data read at start
QString gNombreEmpresa = QStringLiteral("CORVANTA");
bool gClientesCentralizados = false;   // estado: proceso: configuration and general data read at start
QChar gSeparadorCampos = QChar(9);   // estado: proceso: configuration and general data read at start
// estado: proceso: configuration and general data read at start
QString gExtensionArchivos = QStringLiteral(".txt");
QImage gImagenLogo;   // estado: proceso: configuration and general data read at start

impresoras gImpresora;   // estado: proceso: configuration and general data read at start
// estado: proceso: the detail of the next rights check's audit row; TieneDerecho, PideAutorizacion, AsignaUsuarioActual and DerechoNivelPrecio take it and empty it
QString gDatosAuditoria;
bool gEnterSiguienteControl = true;   // estado: proceso: configuration and general data read at start
bool gModoConfiguraFormato = false;   // estado: proceso: set and put back around the step that uses it
bool gCancelaProceso = false;   // estado: proceso: a long run's cancel; each run clears it as it starts
bool gLectorHuellaDisponible = false;   // estado: proceso: what this machine has, found at start
bool gCorreoDisponible = false;   // estado: proceso: what this machine has, found at start
bool gCalculaCamposExistencias = false;   // estado: proceso: set and put back around the step that uses it
// estado: proceso: on while a window of past movements shows them; that window puts it back as it closes
bool gActivaDesplazaMovMaestro = false;
// estado: proceso: on while a window of past movements shows them; that window puts it back as it closes
bool gCalculaCamposMovMaestro = false;
// estado: proceso: the mode of the document window about to open; each opener sets it first
QChar gModoEdicion = QLatin1Char(' ');
double gTolerancia = 0.000001;   // estado: proceso: configuration and general data read at start
// estado: proceso: the kit editor's filter of the article search while it is open; the editor puts it back as it closes
QString gFiltroBuscaArticulos;
QString gPagoRedimePuntos;   // estado: proceso: configuration and general data read at start
// estado: proceso: configuration and general data read at start
bool gRegistraMovimientosConcentrador = false;
QString gConexionVPNActiva;   // estado: proceso: what this machine has, found at start
QString gDireccionAvisoPrivacidad;   // estado: proceso: configuration and general data read at start

QString gCodigoPerfilCliente;   // estado: proceso: configuration and general data read at start
bool gUsaAtributos = false;   // estado: proceso: configuration and general data read at start
bool gUsaSeries = false;   // estado: proceso: configuration and general data read at start
bool gUsaOrdenesServicio = false;   // estado: proceso: configuration and general data read at start
bool gEsFarmacia = false;   // estado: proceso: configuration and general data read at start
bool gHuellaHabilitada = false;   // estado: proceso: configuration and general data read at start
bool gUsaCuentasPorPagar = false;   // estado: proceso: configuration and general data read at start
bool gUsaMesaRegalos = false;   // estado: proceso: configuration and general data read at start
bool gUsaFacturaElectronica = false;   // estado: proceso: configuration and general data read at start
bool gUsaMonedero = false;   // estado: proceso: configuration and general data read at start
bool gUsaAutorizacionBancaria = false;   // estado: proceso: configuration and general data read at start
int gEnlaceConcentrador = 0;   // estado: proceso: configuration and general data read at start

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
    // estado: proceso: the units' resets, registered as they load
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
