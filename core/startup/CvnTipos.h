#pragma once
// Process-wide settings of every program: identity (module, branch, till,
// user), working folders, configuration values and feature switches.
// Plain variables: everything runs on the main thread.
#include <QChar>
#include <QString>

class QImage;
namespace data {
enum class Kind;
}

// ---------------------------------------------------------------------------
// Printer definition (table impresoras); escape sequences already turned into
// characters by CodigosATexto.
struct impresoras {
    QString id_impresora;
    QString nombre;
    QString tipo_impresora;
    QString retorno_de_carro;
    QString salto_linea;
    QString salto_hoja;
    QString salta_lineas_inicio;
    QString salta_lineas_final;
    QString tipo_letra;
    QString tipo_letra_inicio;
    QString tipo_letra_fin;
    QString separacion_entre_lineas;
    QString paso_comprimido;
    QString lineas_por_pagina;
    QString corta_papel;
    QString suelta_hoja;
    QString reset_impresora;
    QString lectura_bascula;
    QString abre_cajon;
    QString codigo_barras;
    qint16 calor_impresora = 0;
    qint16 columnas = 0;
    bool vista_previa = false;
};

// ---------------------------------------------------------------------------
// Program identity and version
inline constexpr double gVersionPrograma = 2.68;
extern QString gModulo;                 // "CATALOGOS", "VENTAS", "REPORTES", ...
extern quint8 gTipoBaseDatos;           // 0 SQL Server, 1 MySQL
// gTipoBaseDatos as the dialect takes it: code asks data::dialect for the
// SQL of this kind (data::dialect::Top(TipoBase(), 1)) instead of branching.
data::Kind TipoBase();

// Time-outs (seconds)
extern int gTiempoEsperaComando;
extern int gTiempoEsperaConexion;

// Display masks
extern QString gFormatoImporte;
extern QString gFormatoMoneda;
extern QString gFormatoEntero;
extern QString gFormatoCantidad;
extern QString gFormatoPorcentaje;
// Date and time masks of the whole program (the start-up sets them).
extern QString gFormatoFechaCorta;      // "dd mmm yyyy" after start-up
extern QString gFormatoHoraCorta;       // "HH:mm"
extern QString gFormatoHoraLarga;       // "HH:mm:ss"

// Folders (each ends in "/") and files
extern QString gDirectorioPrograma;
extern QString gDirectorioImagenesPrograma;
extern QString gArchivoConfiguracion;
extern QString gDirectorioTrabajo;
extern QString gDirectorioRespaldo;
extern QString gDirectorioImagenes;
extern QString gDirectorioExporta;
extern QString gDirectorioScripts;
extern QString gDirectorioMySQL;
extern QString gLogoEmpresa;
extern QString gDirectorioExportaBrelto;
extern QString gFormatoExportaBrelto;
extern QString gFormatoCFD;

// Database
extern QString gSQLServer;
extern QString gSQLProvider;
extern QString gSQLBaseDatos;
extern QString gSQLUser;
extern QString gSQLPassword;            // plain, deciphered from the file
extern QString gCadenaConexion;         // without user and password parts
extern double gVersionBaseDatos;

// Serial scanner
extern QString gPuertoScaner;
extern quint16 gBaudRatePuertoScaner;
extern quint16 gDataBitsPuertoScaner;
extern quint16 gStopBitsPuertoScaner;
extern QString gParidadPuertoScaner;

// Settings of the configuration file
extern QString gOrdenCamposBuscaClientes;
extern quint8 gIndiceBusquedaInicialClientes;
extern bool gGeneraBitacoraTiempos;
extern bool gCargaTecladoTouchIt;
extern QString gSonidoRegistroVenta;
extern bool gCajeroDebeAutorizarSacarSuCorte;
extern bool gIniciaVentasAgrupandoArticulos;
extern int gMiliSegundosEfectoVisualAgrupaArticulos;
extern int gCopiasReciboVentaPendiente;
extern QString gModoPruebas;
extern quint8 gLongitudCodArticuloDOS;
extern quint8 gLongitudCodAtributo1DOS;
extern quint8 gLongitudCodAtributo2DOS;
extern QString gVersionCorvantaDOS;
extern quint8 gCopiasNotasEntrega;
extern bool gDesconectaVPNActiva;
extern bool gPruebaSinWebService;
extern bool gRespaldoEnCorteFinDia;
extern QString gUsuarioMonedero;
extern QString gClaveMonedero;
extern QString gURLMonedero;
extern QString gFormatoAutorizacionBancaria;
extern QString gProgramaAutorizacionBancaria;
extern QString gDirectorioAutorizacionBancaria;
extern QString gDiferirPagosBancarios;
extern QString gTicketPrefijoCodigoBarras;
extern QString gTicketSecuenciaCodigoBarras;   // characters with codes 0-255
extern QString gTicketOperacionesCodigoBarras;

// Branch, till and current user
extern QString gSucursal;
extern QString gSucursalClientes;
extern QString gNombreSucursal;
extern quint8 gCaja;
extern QString gNombreCaja;
extern QString gUsuario;
extern QString gNombreUsuario;
extern QString gGrupoUsuario;
extern QString gNivelUsuario;
extern QChar gFormaIdentificacion;      // '0' password, '1' user then print, '2' print
extern QString gSucursalDestino;

// Company and general data
extern QString gNombreComercial;
extern QString gNombreEmpresa;
extern bool gClientesCentralizados;
extern QChar gSeparadorCampos;
extern QString gExtensionArchivos;
extern QImage gImagenLogo;

// Working state shared by several windows
extern impresoras gImpresora;
extern QString gDatosAuditoria;
extern bool gEnterSiguienteControl;
extern bool gModoConfiguraFormato;
extern bool gCancelaProceso;
extern bool gLectorHuellaDisponible;
extern bool gCorreoDisponible;
extern bool gCalculaCamposExistencias;
extern bool gActivaDesplazaMovMaestro;
extern bool gCalculaCamposMovMaestro;
extern QChar gModoEdicion;
extern double gTolerancia;
extern QString gFiltroBuscaArticulos;
extern QString gPagoRedimePuntos;
extern bool gRegistraMovimientosConcentrador;
extern QString gConexionVPNActiva;
extern QString gDireccionAvisoPrivacidad;

// Customer profile and feature switches (filled at start-up)
extern QString gCodigoPerfilCliente;
extern bool gUsaAtributos;
extern bool gUsaSeries;
extern bool gUsaOrdenesServicio;
extern bool gEsFarmacia;
extern bool gHuellaHabilitada;
extern bool gUsaCuentasPorPagar;
extern bool gUsaMesaRegalos;
extern bool gUsaFacturaElectronica;
extern bool gUsaMonedero;
extern bool gUsaAutorizacionBancaria;
extern int gEnlaceConcentrador;         // head-office exchange on when above 0

// Month names of the program's own date texts
extern const char* const gAbreviaturasMes[12];   // "Ene" ... "Dic"
extern const char* const gNombresMes[12];        // "Enero" ... "Diciembre"

// Sets every variable back to its start value (the program folder stays),
// those of the other units too: each unit that keeps process-wide state
// registers the function that puts it back (once, when it is loaded, so a
// unit of another area needs no link from here).
void InicializaVariablesGlobales();

using InicializaGlobales = void (*)();
// Adds a unit's reset to those InicializaVariablesGlobales calls; true, so
// that it can initialise a constant of the unit.
bool RegistraInicializaGlobales(InicializaGlobales inicializa);
