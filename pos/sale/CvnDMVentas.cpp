// The sale document: its sets and fields, the sale state, the header
// routines and the module's own events. Totals, taxes and tenders are in
// CvnDMVentasTotales.cpp.
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnDMVentasFacturas.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <initializer_list>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnEstadoOperacion.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"

TDMVenta* DMVenta = nullptr;   // estado: proceso: the sale's data module, made at start

struct TDMVenta::Private {
    QHash<QString, QString> mascaras;   // "DataVenta.Total" -> mask
};

// --- sale state ----------------------------------------------------------------------

bool gCalculaTotales = false;   // estado: operación
bool gGridVentaActivo = false;   // estado: operación
bool gVentaPorDepartamento = false;   // estado: operación
bool gOperacionReimpresion = false;   // estado: operación
bool gDevolucionLibre = false;   // estado: operación
bool gMostradorRecuperado = false;   // estado: operación
bool gCotizacionRecuperada = false;   // estado: operación
bool gDescuentoAutorizado = false;   // estado: operación
bool gPideAutorizacionDescuentos = false;   // estado: operación
bool gFacturaGlobalRecuperada = false;   // estado: operación
bool gNotaCreditoGlobalRecuperada = false;   // estado: operación
bool gEsFormatoCFCBB = false;   // estado: operación
bool gEsCotizacionGrafica = false;   // estado: operación
bool gEsFormatoCFD = false;   // estado: operación
bool gEsFormatoCFDI = false;   // estado: operación
int gIdVentaAsociadaDevolucion = 0;   // estado: operación
int gContadorIdComponentes = 0;   // estado: operación
int gContadorArticuloRegistrado = 0;   // estado: operación
int gIdMovimientoRecuperado = 0;   // estado: operación
int gIdMovimientoVinculadoRecuperado = 0;   // estado: operación
int gClienteRecuperado = 0;   // estado: operación
int gFolioVentaRecuperado = 0;   // estado: operación
int gFolioFacturaRecuperada = 0;   // estado: operación
int gFolioMostradorRecuperado = 0;   // estado: operación
int gFolioOrdenServicioRecuperado = 0;   // estado: operación
double gAnticipoOrdenServicio = 0;   // estado: operación
int gFolioApartadoRecuperado = 0;   // estado: operación
int gFolioCotizacionRecuperado = 0;   // estado: operación
QDateTime gFechaHoraFacturaRecuperada;   // estado: operación
QDateTime gFechaHoraCorteRecuperado;   // estado: operación
QString gSerieFacturaRecuperada;   // estado: operación
QString gCajeroCorteRecuperado;   // estado: operación
int gFolioCorteRecuperado = 0;   // estado: operación
QString gLeyendaAutorizo;   // estado: operación
QString gAutorizoDevolucion;   // estado: operación
QString gLeyendaPromocion;   // estado: operación
double gTipoCambio = 1.0;   // estado: operación
QString gMonedaFactura;   // estado: operación
QString gFiltroFormaPago;   // estado: operación
QString gFormaPagoPromocion;   // estado: operación
QString gSiglaMonedaExtranjera;   // estado: operación
QString gImprimirTicketFactura;   // estado: operación
QString gFormatoImpresion;   // estado: operación
QString gFormaSumarComponentesEnOrdenes;   // estado: operación
QString gRFCFactura;   // estado: operación
// estado: operación
QString gCfdArchivoXML, gCfdArchivoFirmado, gCfdArchivoPDF, gCfdAnoAprobacion, gCfdNoAprobacion,
    gCfdSerie, gCfdFolio, gCfdCertificado, gCfdNoCertificado, gCfdSello, gCfdVersion, gCfdUUID,
    gCfdFecha, gCfdSelloCadena, gCfdSelloSAT, gCfdCadenaTimbre;
QString gTarjetaMonedero;   // estado: operación
QString gAutorizacionMonedero;   // estado: operación
QString gTransaccionMonedero;   // estado: operación
double gDescuentoMonederoDevolucion = 0;   // estado: operación
bool gAgrupaArticulos = false;   // estado: operación
QString gVentaPendienteElegida;   // estado: operación
bool gVentaPendienteRecuperada = false;   // estado: operación
bool gGenerandoNotaCreditoGlobal = false;   // estado: operación
QString gCodigoMovimientoRecuperado;   // estado: operación
QString gTipoOperacionRecuperada;   // estado: operación
QDateTime gFechaHoraMovimientoRecuperado;   // estado: operación
QString gNombreCajeroRecuperado;   // estado: operación
QDateTime gFechaHoraFacturaGlobalRecuperada;   // estado: operación
QString gFormatoReimpresion;   // estado: operación
double gDescuentoCotizacionRecuperada = 0;   // estado: operación
int gPuntosOtorgados = 0;   // estado: operación
int gPuntosRedimidos = 0;   // estado: operación
double gSaldoMonedero = 0;   // estado: operación
QString gIdOperaMonedero;   // estado: operación
int gStanMonedero = 0;   // estado: operación
int gIdReceta = 0;   // estado: operación
double gImporteMonedero = 0;   // estado: operación
QString gUltimaCedulaReceta;   // estado: operación
QDate gUltimaFechaReceta;   // estado: operación

namespace {

// The sale document's own part of an operation's state.
void InicializaGlobalesVenta()
{
    gCalculaTotales = gGridVentaActivo = gVentaPorDepartamento = gOperacionReimpresion = false;
    gDevolucionLibre = gMostradorRecuperado = gCotizacionRecuperada = gDescuentoAutorizado = false;
    gPideAutorizacionDescuentos = gFacturaGlobalRecuperada = gNotaCreditoGlobalRecuperada = false;
    gEsFormatoCFCBB = gEsCotizacionGrafica = gEsFormatoCFD = gEsFormatoCFDI = false;
    gIdVentaAsociadaDevolucion = gContadorIdComponentes = gContadorArticuloRegistrado = 0;
    gIdMovimientoRecuperado = gClienteRecuperado = gFolioVentaRecuperado = gIdMovimientoVinculadoRecuperado = 0;
    gFolioFacturaRecuperada = gFolioMostradorRecuperado = gFolioOrdenServicioRecuperado = 0;
    gFolioApartadoRecuperado = gFolioCotizacionRecuperado = gFolioCorteRecuperado = 0;
    gAnticipoOrdenServicio = 0;
    gFechaHoraFacturaRecuperada = gFechaHoraCorteRecuperado = QDateTime();
    gFechaHoraMovimientoRecuperado = gFechaHoraFacturaGlobalRecuperada = QDateTime();
    for (QString* texto :
         {&gSerieFacturaRecuperada, &gCajeroCorteRecuperado, &gLeyendaAutorizo, &gAutorizoDevolucion,
          &gLeyendaPromocion, &gMonedaFactura, &gFiltroFormaPago, &gFormaPagoPromocion, &gSiglaMonedaExtranjera,
          &gImprimirTicketFactura, &gFormatoImpresion, &gFormaSumarComponentesEnOrdenes,
          &gRFCFactura, &gCfdArchivoXML, &gCfdArchivoFirmado, &gCfdArchivoPDF, &gCfdAnoAprobacion,
          &gCfdNoAprobacion, &gCfdSerie, &gCfdFolio, &gCfdCertificado, &gCfdNoCertificado,
          &gCfdSello, &gCfdVersion, &gCfdUUID, &gCfdFecha, &gCfdSelloCadena, &gCfdSelloSAT,
          &gCfdCadenaTimbre, &gTarjetaMonedero, &gAutorizacionMonedero, &gTransaccionMonedero,
          &gVentaPendienteElegida, &gCodigoMovimientoRecuperado, &gTipoOperacionRecuperada,
          &gNombreCajeroRecuperado, &gFormatoReimpresion, &gIdOperaMonedero, &gUltimaCedulaReceta})
        texto->clear();
    gUltimaFechaReceta = QDate();
    gTipoCambio = 1.0;
    gDescuentoMonederoDevolucion = gDescuentoCotizacionRecuperada = gSaldoMonedero = 0;
    gAgrupaArticulos = gVentaPendienteRecuperada = gGenerandoNotaCreditoGlobal = false;
    gPuntosOtorgados = gPuntosRedimidos = gStanMonedero = gIdReceta = 0;
    gImporteMonedero = 0;
}

[[maybe_unused]] const bool kEstadoVenta = RegistraInicializaOperacion(&InicializaGlobalesVenta);

} // namespace

void InicializaEstadoVenta()
{
    InicializaEstadoOperacion();
}

// --- field definitions ------------------------------------------------------------------

namespace {

using T = data::FieldType;

struct Campo {
    const char* nombre;
    T tipo;
    int tamano = 0;
};

constexpr T S = T::String, F = T::Float, C = T::Currency, I = T::Integer, B = T::Boolean,
            D = T::Date;
// a line's descriptions: an article's widest (60) behind the "CANCELA "
// that a returned card's line carries, or the "Gratis <quantity> " of a
// free line
constexpr int kAnchoDescripcionRenglon = 80;

void Define(data::DataSet& conjunto, const char* nombre, std::initializer_list<Campo> campos)
{
    conjunto.SetName(QLatin1String(nombre));
    conjunto.ClearFieldDefs();
    for (const Campo& c : campos)
        conjunto.AddField(QLatin1String(c.nombre), c.tipo, c.tamano);
}

void DefineVenta(data::DataSet& c)
{
    Define(c, "DataVenta",
           {{"NumeroArticulos", F}, {"SubTotal", F}, {"DescuentoFinVenta", C},
            {"BonificaFinVenta", F}, {"DescuentoFinVentaPrevio", F}, {"BonificaFinVentaPrevio", F},
            {"Cambio", C}, {"Iva", F}, {"Ieps", F}, {"Total", C}, {"TotalRecibido", C},
            {"RestaPorPagar", C}, {"TipoCambioDolar", C}, {"Cajero", S, 40},
            {"NombreCajero", S, 69}, {"CodigoVendedor", S, 6}, {"NombreVendedor", S, 69},
            {"NumeroCliente", I}, {"SucursalCliente", S, 3}, {"GrupoCliente", I},
            {"NombreCliente", S, 80}, {"RfcCliente", S, 15}, {"FolioApartado", S, 12},
            {"MotivoDevolucion", S, 40}, {"MaxTotalRegistrado", F}, {"TotalRecoleccion", F},
            {"TotalOrdenTerminada", F}, {"AnticipoPagado", F}, {"ConceptoFactura", S, 60},
            {"ObservacionesFactura", S, 255}, {"TotalCambioDocumentos", F},
            {"TotalDeclaraCortePesos", F}, {"TotalDeclaraCorteDolares", F},
            {"HuboVentasMostrador", B}, {"HuboOrdenesServicio", B}, {"DesglosarIEPS", B},
            {"TotalDesgloseMoneda", F}, {"ConcentrarFactura", B}, {"HuboArticulosMesaRegalos", B},
            {"CorreoDocumento", S, 180}});
}

void DefineGridVenta(data::DataSet& c)
{
    // CodigoPrevio holds a whole article key, as wide as Codigo: a narrower
    // one would make every long key look changed.
    Define(c, "DataGridVenta",
           {{"Cantidad", F}, {"Codigo", S, 34}, {"Descripcion", S, kAnchoDescripcionRenglon}, {"Precio", F},
            {"Total", F}, {"Descuento1", F}, {"Bonificacion", F}, {"Descuento2", F},
            {"que_promocion", S, 6}, {"cuantos_x_uno", I}, {"num_artic_gratis", I},
            {"cod_artic_gratis", S, 15}, {"Nombre_artic_gratis", S, 30},
            {"PromocionesOtorgadas", I}, {"Pago_completo", B}, {"Tipo_recuperado", S, 1},
            {"Folio_recuperado", I}, {"Opera_recuperada", S, 4}, {"Id_movim_recuperado", I},
            {"Id_artic_recuperado", I}, {"CantidadRecuperada", F}, {"Observaciones", S, 60},
            {"Numero_recibo", I}, {"Num_vendedor1", S, 6}, {"Num_vendedor2", S, 6},
            {"Puntos_otorga", I}, {"CodigoPrevio", S, 34}, {"PrecioPrevio", F},
            {"CantidadPrevia", F}, {"DescuentoPrevio1", F}, {"DescuentoPrevio2", F},
            {"BonificacionPrevia", F}, {"cod_iva", S, 1}, {"cod_ieps", S, 1}, {"PtjeIva", F},
            {"PtjeIeps", F}, {"ValorIva", F}, {"ValorIeps", F}, {"ValorDescuentos", F},
            {"TotalNeto", F}, {"Tiene_componentes", S, 1}, {"Id_componente", I},
            {"Dias_de_entrega", I}, {"AnticipoPagado", F}, {"IdRenglonVenta", I},
            {"EsDepartamento", B}, {"MonedaArticulo", S, 3}, {"DescripcionLarga", S, kAnchoDescripcionRenglon},
            {"ImpideVentabajoCosto", S, 20}, {"CostoPromedio", F}, {"CostoUltimo", F},
            {"IdRenglonPago", I}, {"CodCate1", S, 6}, {"CodCate2", S, 6}, {"CodCate3", S, 6},
            {"CodCate4", S, 6}, {"CodCate5", S, 6}, {"CodCate6", S, 6},
            {"NumOrdenAlterno", S, 10}, {"IdEventoMesaRegalo", S, 13},
            {"CedulaDoctorReceta", S, 20}, {"FechaReceta", D}, {"CantidadFrecuenciaReceta", I},
            {"CantidadDuracionReceta", I}, {"CantidadTomarReceta", F},
            {"AplicaDescuentoCliente", S, 1}, {"IdMonedero", S, 20},
            {"AutorizacionMonedero", S, 10}, {"IdClienteMonedero", I}, {"SaldoMonedero", F},
            {"CargaInicialMonedero", F}, {"IdStanMonedero", S, 6}, {"LecturaMonederoBanda", B},
            {"Tipo_articulo", S, 1}, {"PtjeDescuentoMonedero", F},
            {"ImporteDescuentoMonedero", F}, {"FactorUnidades", I}});
}

void DefineFormasPago(data::DataSet& c)
{
    Define(c, "DataFormasPago",
           {{"Sigla", S, 3}, {"OrdenDespliegue", I}, {"Descripcion", S, 30}, {"ConNumero", S, 1},
            {"ConPassword", S, 1}, {"ConAutorizacion", S, 1}, {"ConValidacion", S, 1},
            {"PermiteDarCambio", S, 1}, {"NumCharsTarjeta", I}, {"NumCharAutorizacion", I},
            {"EsDocumento", S, 1}, {"TipoCambio", F}, {"ImprimeVoucher", S, 1},
            {"LeeTarjeta", S, 1}, {"EsTarjetaCredito", S, 1}, {"PreguntaDoctos", S, 1},
            {"PreguntaImporte", S, 1}, {"AfectaSaldo", S, 1}, {"LimitePago", F},
            {"PuntosOtorga", S, 10}, {"RedimePuntos", S, 1}, {"MaxPtjeCambio", F},
            {"PorcentajeComision", F}, {"TipoPago", S, 1}, {"CantPagada", C},
            {"ImporteComision", F}, {"NumTarjeta", S, 255}, {"NumAutorizacion", S, 6},
            {"FechaVence", S, 4}, {"TrackDos", S, 60}, {"CvvTrack", S, 60},
            {"FormaLecturaTarjeta", S, 1}, {"TarjetaInbursa", S, 1}, {"IdSeguimientoBanco", S, 20},
            {"Repetido", B}, {"DoctosPorEntregar", I}, {"DoctosEntregados", I},
            {"ImportePorEntregarPesos", C}, {"ImporteEntregadoPesos", C},
            {"ImportePorEntregarDolares", F}, {"ImporteEntregadoDolares", F},
            {"AfiliacionPagare", I}, {"FechaPagare", D}, {"HoraPagare", T::Time},
            {"SaldoMonedero", F}, {"IdStanMonedero", S, 6}, {"Voucher", T::Memo},
            {"QuienAutorizo", S, 6}});
}

void DefineImpresionFacturas(data::DataSet& c)
{
    Define(c, "DataImpresionFacturas",
           {{"Cantidad", F}, {"Codigo", S, 20}, {"Descripcion", S, kAnchoDescripcionRenglon}, {"Precio", F},
            {"Total", F}, {"Descuento1", F}, {"Bonificacion", F}, {"que_promocion", S, 6},
            {"cuantos_x_uno", I}, {"num_artic_gratis", I}, {"cod_artic_gratis", S, 15},
            {"Pago_completo", B}, {"Tipo_recuperado", S, 1}, {"Folio_recuperado", I},
            {"Opera_recuperada", S, 4}, {"Id_movim_recuperado", I}, {"Id_artic_recuperado", I},
            {"Observaciones", S, 60}, {"Numero_recibo", I}, {"Num_vendedor1", S, 6},
            {"Num_vendedor2", S, 6}, {"Puntos_otorga", I}, {"CodigoPrevio", S, 20},
            {"PrecioPrevio", F}, {"CantidadPrevia", F}, {"DescuentoPrevio1", F},
            {"BonificacionPrevia", F}, {"cod_ieps", S, 1}, {"cod_iva", S, 1}, {"PtjeIva", F},
            {"PtjeIeps", F}, {"ValorIva", F}, {"ValorIeps", F}, {"Tiene_componentes", S, 1},
            {"Id_componente", I}, {"Dias_de_entrega", I}, {"AnticipoPagado", F},
            {"CantidadRecuperada", F}, {"IdRenglonVenta", I}, {"EsDepartamento", B},
            {"CodDepto", S, 6}, {"ValorDescuentos", F}, {"TotalNeto", F},
            {"MonedaArticulo", S, 3}, {"DescripcionLarga", S, kAnchoDescripcionRenglon},
            {"ImpideVentabajoCosto", S, 20}, {"CostoPromedio", F}, {"CostoUltimo", F},
            {"Descuento2", F}, {"DescuentoPrevio2", F}, {"PrecioNeto", F}, {"PrecioBruto", F},
            {"TotNeto", F}, {"TotBruto", F}, {"ImporteMonedero", F}});
}

void DefineConjuntosMenores(TDMVenta& dm)
{
    Define(*dm.DataTaxVenta, "DataTaxVenta",
           {{"TipoImpuesto", S, 1}, {"CodImpuesto", S, 1}, {"descripcion", S, 15},
            {"porcentaje", F}, {"ImporteImpuesto", F}});
    Define(*dm.DataTaxFactura, "DataTaxFactura",
           {{"TipoImpuesto", S, 1}, {"CodImpuesto", S, 1}, {"Descripcion", S, 15},
            {"porcentaje", F}, {"ImporteImpuesto", F}, {"ImporteVenta", F}});
    Define(*dm.DataTerminaOrden, "DataTerminaOrden",
           {{"IdOrden", I}, {"CodArticulo", S, 20}, {"CodAtributo1", S, 6},
            {"CodAtributo2", S, 6}, {"Descripcion", S, 30}, {"Cantidad", F}, {"Precio", F},
            {"PrecioPrevio", F}, {"NumeroOrden", I}, {"CobroMinimo", F}, {"SumaATotal", B}});
    dm.DataTerminaOrden->AddField(QStringLiteral("Total"), F, 0, data::FieldKind::Calculated);
    Define(*dm.DataEntregas, "DataEntregas",
           {{"SiglaPago", S, 3}, {"Nombre", S, 30}, {"Cantidad", F}, {"Factor", F}});
    Define(*dm.DataGridAbonos, "DataGridAbonos",
           {{"IdMovimOpera", I}, {"FolioDocumento", S, 30}, {"FechaDocumento", D},
            {"TotalCargo", F}, {"TotalCargoDolares", F}, {"TotalAbonado", F},
            {"RestaPorPagar", F}, {"CantidadPagada", F}});
    Define(*dm.DataDevolucionManual, "DataDevolucionManual",
           {{"Codigo", S, 20}, {"Cantidad", F}, {"Nombre", S, 60}, {"CodigoPrevio", S, 20},
            {"CantidadPrevia", F}, {"PrecioVenta", F}, {"CantidadMaxima", F},
            {"Descuento1", F}, {"Bonifica", F}, {"Observaciones", S, 60}, {"Vendedor1", S, 6},
            {"Vendedor2", S, 6}, {"CuantosGratis", F}, {"Total", F}, {"Descuento2", F},
            {"PtjeMonedero", F}, {"ImporteMonedero", F}});
    Define(*dm.DataFacturasRecuperadas, "DataFacturasRecuperadas",
           {{"Serie", S, 3}, {"NumeroInicial", I}, {"NumeroFinal", I}});
    Define(*dm.DataVentasXCategoria, "DataVentasXCategoria",
           {{"IdCategoria", S, 1}, {"CodCategoria", S, 6}, {"Total", F}, {"Cantidad", F},
            {"CodArticulo", S, 34}, {"CodPago", S, 3}});
    Define(*dm.DataControlPagosFactura, "DataControlPagosFactura",
           {{"IdMovimiento", I}, {"CodPago", S, 3}, {"ImportePago", F}, {"NumDocumento", S, 20},
            {"NumAutorizacion", S, 6}});
    Define(*dm.DataImpresionTicket, "DataImpresionTicket",
           {{"Cantidad", F}, {"Codigo", S, 6}, {"Descripcion", S, 30}, {"precio", F},
            {"Total", F}, {"Descuento1", F}, {"Descuento2", F}, {"Bonificacion", F},
            {"CodIva", S, 1}, {"CodIeps", S, 1}, {"ValorDescuentos", F}});
}

QString Texto(const data::DataSet& c, const char* campo)
{
    return c.FieldByName(QLatin1String(campo)).AsString();
}

} // namespace

// The kit components and serial numbers are sets of DMComun that belong to
// the sale; they get their fields here unless a user already gave them some.
void DefineConjuntosComun(TDMComun& dm)
{
    if (dm.DataGridComponentes && dm.DataGridComponentes->FieldDefs().isEmpty())
        Define(*dm.DataGridComponentes, "DataGridComponentes",
               {{"IdComponente", I}, {"Cantidad", F}, {"CodArticulo", S, 20},
                {"CodAtributo1", S, 6}, {"CodAtributo2", S, 6}, {"Precio", F},
                {"Descripcion", S, 60}, {"CodDepto", S, 6}, {"CantidadBase", F}});
    if (dm.DataGridSeriesAsignadas && dm.DataGridSeriesAsignadas->FieldDefs().isEmpty())
        Define(*dm.DataGridSeriesAsignadas, "DataGridSeriesAsignadas",
               {{"IdSerie", I}, {"Articulo", S, 20}, {"NumeroSerie", S, 20},
                {"NumPedimento", S, 20}, {"Aduana", S, 60}, {"FechaEntrada", D},
                {"InfoAdicional", S, 30}});
    if (dm.DataGridSeriesDisponibles && dm.DataGridSeriesDisponibles->FieldDefs().isEmpty())
        Define(*dm.DataGridSeriesDisponibles, "DataGridSeriesDisponibles",
               {{"Articulo", S, 20}, {"NumeroSerie", S, 20}, {"NumPedimento", S, 20},
                {"Aduana", S, 60}, {"FechaEntrada", D}, {"InfoAdicional", S, 30}});
}

// --- module -------------------------------------------------------------------------------

TDMVenta::TDMVenta(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("DMVenta"));
    for (auto* c : {&DataVenta, &DataGridVenta, &DataFormasPago, &DataTaxVenta, &DataTaxFactura,
                    &DataTerminaOrden, &DataEntregas, &DataGridAbonos, &DataDevolucionManual,
                    &DataFacturasRecuperadas, &DataVentasXCategoria, &DataControlPagosFactura,
                    &DataImpresionFacturas, &DataImpresionTicket})
        *c = std::make_unique<data::DataSet>();
    data::Connection* publicada = DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
    const std::pair<std::unique_ptr<data::Query>*, const char*> consultas[] = {
        {&DataVentasPendientes, "DataVentasPendientes"},
        {&DataMostradorMaestro, "DataMostradorMaestro"},
        {&DataMostradorDetalle, "DataMostradorDetalle"},
        {&DataOrdenes, "DataOrdenes"},
        {&DataApartadoMaestro, "DataApartadoMaestro"},
        {&DataApartadoArticulos, "DataApartadoArticulos"},
        {&DataApartadoPagos, "DataApartadoPagos"},
        {&QryMovMaestro, "QryMovMaestro"},
        {&QryMovDetalle, "QryMovDetalle"},
        {&QryFacturas, "QryFacturas"},
        {&QryDescuentosFinVenta, "QryDescuentosFinVenta"}};
    for (const auto& [q, nombre] : consultas) {
        *q = std::make_unique<data::Query>(publicada);
        (*q)->SetName(QLatin1String(nombre));
    }

    DefineVenta(*DataVenta);
    DefineGridVenta(*DataGridVenta);
    DefineFormasPago(*DataFormasPago);
    DefineImpresionFacturas(*DataImpresionFacturas);
    DefineConjuntosMenores(*this);

    DataVentasPendientes->SetSQL(QStringLiteral("select * from ventas_pendientes where id_caja=0"));
    DataVentasPendientes->AddField(QStringLiteral("NombreCajero"), S, 60,
                                   data::FieldKind::Calculated);
    DataVentasPendientes->OnCalcFields = [this](data::DataSet& c) { DataVentasPendientesCalcFields(c); };

    DataGridVenta->OnNewRecord = [this](data::DataSet& c) { DataGridVentaNewRecord(c); };
    DataGridVenta->AfterPost = [this](data::DataSet& c) { DataGridVentaAfterPost(c); };
    DataGridVenta->AfterDelete = [this](data::DataSet& c) { DataGridVentaAfterDelete(c); };
    PreparaValidacionRenglon();
    PreparaGuardasDocumentos(*this);
    DataFormasPago->BeforePost = [this](data::DataSet& c) { DataFormasPagoBeforePost(c); };
    DataGridAbonos->OnNewRecord = [](data::DataSet& c) {
        c.FieldByName(QStringLiteral("IdMovimOpera")).SetAsInteger(0);
        for (const char* campo : {"TotalCargo", "TotalAbonado", "CantidadPagada", "RestaPorPagar"})
            c.FieldByName(QLatin1String(campo)).SetAsFloat(0);
    };

    if (DMComun)
        DefineConjuntosComun(*DMComun);
    if (!DMVenta)
        DMVenta = this;
    DataModuleCreate();
}

TDMVenta::~TDMVenta()
{
    if (DMVenta == this)
        DMVenta = nullptr;
}

void TDMVenta::DataModuleCreate()
{
    DataVenta->CreateDataSet();
    DataVenta->Append();
    DataVenta->FieldByName(QStringLiteral("TipoCambioDolar")).SetAsFloat(1);
    DataVenta->Post();
    LimpiaVenta();

    for (const char* campo :
         {"Cambio", "Total", "TotalRecibido", "RestaPorPagar", "BonificaFinVenta", "SubTotal", "Iva",
          "Ieps", "TotalOrdenTerminada", "AnticipoPagado", "TotalRecoleccion", "TotalDesgloseMoneda",
          "TotalCambioDocumentos", "TotalDeclaraCortePesos", "TotalDeclaraCorteDolares"})
        FijaMascaraCampo(QStringLiteral("DataVenta"), QLatin1String(campo), gFormatoMoneda);
    FijaMascaraCampo(QStringLiteral("DataVenta"), QStringLiteral("NumeroArticulos"),
                     QStringLiteral("##,###,##0"));
    FijaMascaraCampo(QStringLiteral("DataVenta"), QStringLiteral("DescuentoFinVenta"),
                     QStringLiteral("###,##0.00%"));
    FijaMascaraCampo(QStringLiteral("DataVenta"), QStringLiteral("TipoCambioDolar"),
                     QStringLiteral("$##,###,##0.0000"));
    FijaMascaraCampo(QStringLiteral("DataGridVenta"), QStringLiteral("Cantidad"),
                     QStringLiteral("#,##0"));
    FijaMascaraCampo(QStringLiteral("DataGridVenta"), QStringLiteral("Precio"),
                     QStringLiteral("#,##0.00"));
    for (const char* campo : {"PorcentajeComision", "ImporteComision"})
        FijaMascaraCampo(QStringLiteral("DataFormasPago"), QLatin1String(campo),
                         QStringLiteral("#,##0.00"));
    for (const char* campo : {"CantPagada", "ImportePorEntregarPesos", "ImporteEntregadoPesos"})
        FijaMascaraCampo(QStringLiteral("DataFormasPago"), QLatin1String(campo), gFormatoImporte);

    // The other memory sets start open and empty; their loaders create them
    // again when they fill them.
    for (data::DataSet* c :
         {DataGridVenta.get(), DataFormasPago.get(), DataTaxVenta.get(), DataTaxFactura.get(),
          DataTerminaOrden.get(), DataEntregas.get(), DataGridAbonos.get(),
          DataDevolucionManual.get(), DataFacturasRecuperadas.get(), DataVentasXCategoria.get(),
          DataControlPagosFactura.get(), DataImpresionFacturas.get(), DataImpresionTicket.get()})
        c->CreateDataSet();
    DataFormasPago->SetSort(QStringLiteral("OrdenDespliegue ASC"));
}

QString TDMVenta::MascaraCampo(const QString& conjunto, const QString& campo) const
{
    return d->mascaras.value(conjunto + QLatin1Char('.') + campo);
}

void TDMVenta::FijaMascaraCampo(const QString& conjunto, const QString& campo,
                                const QString& mascara)
{
    d->mascaras.insert(conjunto + QLatin1Char('.') + campo, mascara);
}

data::DataSet* TDMVenta::ConjuntoPorNombre(const QString& nombre) const
{
    for (data::DataSet* c : std::initializer_list<data::DataSet*>{
             DataVenta.get(), DataGridVenta.get(), DataFormasPago.get(),
          DataTaxVenta.get(), DataTaxFactura.get(), DataTerminaOrden.get(), DataEntregas.get(),
          DataGridAbonos.get(), DataDevolucionManual.get(), DataFacturasRecuperadas.get(),
          DataVentasXCategoria.get(), DataControlPagosFactura.get(), DataImpresionFacturas.get(),
          DataImpresionTicket.get(), DataVentasPendientes.get(),
          DataMostradorMaestro.get(), DataMostradorDetalle.get(), DataOrdenes.get(),
          DataApartadoMaestro.get(), DataApartadoArticulos.get(), DataApartadoPagos.get(),
          QryMovMaestro.get(), QryMovDetalle.get(), QryFacturas.get(),
          QryDescuentosFinVenta.get()})
        if (c->Name().compare(nombre, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de conjunto
            return c;
    return nullptr;
}

// --- header -----------------------------------------------------------------------------------

void TDMVenta::LimpiaOperacion()
{
    LimpiaFormasPago();
    LimpiaVenta();
    LimpiaImpuestosVenta();
    DataGridVenta->Cancel();
    DataGridVenta->EmptyDataSet();
    DataTerminaOrden->EmptyDataSet();
    DataFacturasRecuperadas->EmptyDataSet();
    for (data::DataSet* s : {DMComun->DataGridComponentes.get(),
                             DMComun->DataGridSeriesAsignadas.get(),
                             DMComun->DataGridSeriesDisponibles.get()})
        if (s && s->Active())
            s->EmptyDataSet();
    DMComun->DataClientes->Close();

    // every sale-state global back to empty; the cashier's cut and the
    // foreign currency of the loaded tenders stay
    const QString monedaExtranjera = gSiglaMonedaExtranjera;
    InicializaEstadoVenta();
    gSiglaMonedaExtranjera = monedaExtranjera;
    gTipoCambio = 1;
    gFormaSumarComponentesEnOrdenes = QStringLiteral(" ");
    gCalculaTotales = true;
    gPideAutorizacionDescuentos = true;
    gGridVentaActivo = true;
}

void TDMVenta::LimpiaVenta()
{
    data::DataSet& v = *DataVenta;
    if (!v.Edit()) {
        MuestraAviso(false, true, v.LastError());
        return;
    }
    for (const char* campo :
         {"SubTotal", "DescuentoFinVenta", "BonificaFinVenta", "DescuentoFinVentaPrevio",
          "BonificaFinVentaPrevio", "Iva", "Ieps", "Total", "TotalRecibido", "RestaPorPagar",
          "Cambio", "NumeroArticulos", "MaxTotalRegistrado", "TotalOrdenTerminada",
          "AnticipoPagado", "TotalRecoleccion", "TotalCambioDocumentos", "TotalDeclaraCortePesos",
          "TotalDeclaraCorteDolares", "TotalDesgloseMoneda"})
        v.FieldByName(QLatin1String(campo)).SetAsFloat(0);
    for (const char* campo : {"CodigoVendedor", "NombreVendedor", "NombreCliente", "RfcCliente",
                              "FolioApartado", "MotivoDevolucion", "ConceptoFactura",
                              "ObservacionesFactura", "CorreoDocumento"})
        v.FieldByName(QLatin1String(campo)).SetAsString(QString());
    v.FieldByName(QStringLiteral("NumeroCliente")).SetAsInteger(0);
    v.FieldByName(QStringLiteral("GrupoCliente")).SetAsInteger(0);
    v.FieldByName(QStringLiteral("SucursalCliente")).SetAsString(gSucursalClientes);
    for (const char* campo : {"HuboVentasMostrador", "HuboOrdenesServicio",
                              "HuboArticulosMesaRegalos", "DesglosarIEPS"})
        v.FieldByName(QLatin1String(campo)).SetAsBoolean(false);
    v.FieldByName(QStringLiteral("ConcentrarFactura")).SetAsBoolean(true);
    if (!v.Post())
        MuestraAviso(false, true, v.LastError());
}

void TDMVenta::AsignaVendedorVenta(const QString& codigo, const QString& nombre)
{
    data::DataSet& v = *DataVenta;
    if (!v.Edit())
        return;
    v.FieldByName(QStringLiteral("CodigoVendedor")).SetAsString(codigo);
    v.FieldByName(QStringLiteral("NombreVendedor"))
        .SetAsString(codigo.isEmpty() ? nombre : nombre + " (" + codigo + ")");
    if (!v.Post())
        MuestraAviso(false, true, v.LastError());
}

void TDMVenta::AsignaClienteVenta(int numero, int grupo, const QString& sucursal,
                                  const QString& nombre, const QString& rfc, double bonificacion)
{
    data::DataSet& v = *DataVenta;
    if (!v.Edit())
        return;
    v.FieldByName(QStringLiteral("NumeroCliente")).SetAsInteger(numero);
    v.FieldByName(QStringLiteral("SucursalCliente")).SetAsString(sucursal);
    v.FieldByName(QStringLiteral("GrupoCliente")).SetAsInteger(grupo);
    v.FieldByName(QStringLiteral("RfcCliente")).SetAsString(rfc);
    v.FieldByName(QStringLiteral("NombreCliente"))
        .SetAsString(numero > 0 ? nombre + " (" + QString::number(numero) + ")" : nombre);
    v.FieldByName(QStringLiteral("BonificaFinVenta")).SetAsFloat(bonificacion);
    if (!v.Post()) {
        MuestraAviso(false, true, v.LastError());
        return;
    }

    // The customer's own seller, when the operation asks for a seller.
    if (!DMComun)
        return;
    const data::DataSet& tipo = *DMComun->DataTipoMov;
    const QString pideVendedor =
        tipo.Active() && !tipo.IsEmpty() ? Texto(tipo, "pide_vendedor").trimmed() : QString();
    const data::DataSet& clientes = *DMComun->DataClientes;
    if (pideVendedor == QLatin1String("N") || !clientes.Active() || clientes.IsEmpty())
        return;
    const QString vendedor = Texto(clientes, "cod_vendedor").trimmed();
    if (vendedor.isEmpty() || !DMComun->LocalizaUsuario(vendedor))
        return;
    AsignaVendedorVenta(vendedor, Texto(*DMComun->DataUsuarios, "nombre").trimmed());
}

// --- events -----------------------------------------------------------------------------------

void TDMVenta::DataGridVentaNewRecord(data::DataSet& c)
{
    c.FieldByName(QStringLiteral("Cantidad")).SetAsFloat(1);
    c.FieldByName(QStringLiteral("CantidadPrevia")).SetAsFloat(1);
    c.FieldByName(QStringLiteral("EsDepartamento")).SetAsBoolean(false);
    c.FieldByName(QStringLiteral("CantidadTomarReceta")).SetAsFloat(1);
    c.FieldByName(QStringLiteral("CantidadFrecuenciaReceta")).SetAsInteger(12);
    c.FieldByName(QStringLiteral("CantidadDuracionReceta")).SetAsInteger(8);
    ++gContadorArticuloRegistrado;
    c.FieldByName(QStringLiteral("IdRenglonVenta")).SetAsInteger(gContadorArticuloRegistrado);
}

void TDMVenta::DataGridVentaAfterPost(data::DataSet&)
{
    CalculaSubtotalVenta();
}

void TDMVenta::DataGridVentaAfterDelete(data::DataSet& c)
{
    CalculaSubtotalVenta();
    // the cashier always has a line to type into
    if (c.IsEmpty())
        c.Append();
}

void TDMVenta::DataFormasPagoBeforePost(data::DataSet& c)
{
    data::Field& cantidad = c.FieldByName(QStringLiteral("CantPagada"));
    if (cantidad.AsFloat() > 999999999) {
        cantidad.SetAsFloat(0);
        MuestraAviso(false, false, QStringLiteral("Cantidad demasiado grande"));
        c.Abort(QStringLiteral("Cantidad demasiado grande"));
    }
}

void TDMVenta::DataVentasPendientesCalcFields(data::DataSet& c)
{
    if (DMComun && DMComun->LocalizaUsuario(Texto(c, "cajero").trimmed()))
        c.FieldByName(QStringLiteral("NombreCajero"))
            .SetAsString(Texto(*DMComun->DataUsuarios, "nombre"));
}

