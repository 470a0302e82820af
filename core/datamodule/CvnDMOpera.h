#pragma once
// Shared data operations on the common data module: the audit trail, the
// printer definition every text print reads (gImpresora), the document
// number series of table folios, loyalty points, the business day and two
// helpers of branch reports.
//
// Unless a routine takes a connection, it works on DMComun and its
// connection element 0 (Conexion0), the one postings run their
// transaction on.
#include <QChar>
#include <QString>
#include <QStringList>

class QDate;
class QDateTime;

namespace data {
class Connection;
class Fragment;
} // namespace data

// --- audit --------------------------------------------------------------------
// One auditoria row when the function is audited (fun_funciones.
// registra_auditoria 'S'); datos is emptied once the row is written.
// Uses in the same second by the same user get distinct times, never a lost
// row; a row that cannot be written is logged with its reason.
void RegistraAuditoria(qint16 idFuncion, const QString& usuario, const QString& operacion,
                       QString& datos);

// --- printers -----------------------------------------------------------------
// Loads impresoras row idImpresora into gImpresora (cleared first); true when
// exactly one row was found. A database error is shown.
bool CargaImpresora(const QString& idImpresora);

// --- folios -------------------------------------------------------------------
// Every number is taken under a lock of the series row: inside the caller's
// transaction when the connection has one open (the lock lasts until the
// caller commits), otherwise in a transaction of its own.

// Description written when a series row is created ("Ventas" for VEN...;
// the code itself for any other series).
QString DescripcionFolio(const QString& serie);
void ArmaInsertFolio(const QString& serie, quint8 caja, int folio, QString& sql);

// The next number of the series of that till (till 0: shared by all). 0 and
// the error text (logged) when none could be taken.
int ObtieneFolio(const QString& serie, quint8 caja, QString& error);
int ObtieneFolio(data::Connection& conexion, const QString& serie, quint8 caja, QString& error);

// A block of cantidad consecutive numbers of the shared series (till 0):
// actual = primero = the first, ultimo = primero + cantidad - 1. error is
// empty on success.
void ReservaFolios(const QString& serie, int cantidad, int& actual, int& primero, int& ultimo,
                   QString& error);
void ReservaFolios(data::Connection& conexion, const QString& serie, int cantidad, int& actual,
                   int& primero, int& ultimo, QString& error);

// The number the series would give next, without taking it (1 without a row
// or after 2147483647), and its folio_limite (0 without a row). Inside an
// open transaction the series stays locked until the caller ends it, so that
// the numbers used up to FijaFolio are this till's alone. -1 when the series
// could not be read: the error is shown, logged and left in error, and the
// caller uses no number.
int ConsultaFolio(const QString& serie, quint8 caja, int& limite, QString& error);
int ConsultaFolio(data::Connection& conexion, const QString& serie, quint8 caja, int& limite,
                  QString& error);

// Sets the series' current number (creating its row when missing).
bool FijaFolio(const QString& serie, quint8 caja, int valor, QString& error);
bool FijaFolio(data::Connection& conexion, const QString& serie, quint8 caja, int valor,
               QString& error);

// --- loyalty points -------------------------------------------------------------
// Factors and the card prefix come from DMComun->DataGenerales.
bool ValidaTarjetaClienteFrecuente(bool muestraMensaje, const QString& tarjeta);
// tipo: '%' (percentage), 'X' (multiplier) or 'T'. False when the text is
// not a number (valor then stays 0).
bool LeeFactorPuntos(const QString& factor, double& valor, QChar& tipo);
double PesosPorPuntos(int puntos);
int PuntosPorPesos(double importe);
int PuntosParaPagar(double importe);
// Applies the imported clientes_puntos rows of other branches to the
// customers, in one transaction (the caller's when one is open).
bool AplicaPuntosOtrasSucursales(QString& error);

// --- business day ---------------------------------------------------------------
// By generales.hora_inicio_nuevo_dia (its time part; 0 = midnight): the
// start is the previous day at that time plus one second, the end the day at
// that time (23:59:59 at midnight).
void AjustaInicioDia(QDateTime& fechaHora);
void AjustaFinDia(QDateTime& fechaHora);

// --- branch reports --------------------------------------------------------------
// Open cuts (cortes_resumen.estatus_corte 'A') of the branches in the period;
// the first one is shown.
bool HayCortesPendientes(const QString& sucursalInicial, const QString& sucursalFinal,
                         const QDateTime& desde, const QDateTime& hasta);
// Fills lineas (the report's rich text) with the days of the period that the
// report's statement (columns fecha as "yyyy/mm/dd" and sucursal) does not
// return, one line per branch.
void ListaFechasFaltantes(const data::Fragment& sql, const QString& sucursalInicial,
                          const QString& sucursalFinal, QStringList& lineas, const QDate& desde,
                          const QDate& hasta);
// Electronic-wallet sums of a period (modo 2: desde..hasta) or of one cut
// (other modes: cut date-time desde, cashier, folio). Zero without the
// wallet feature.
void SumasMonedero(const QString& sucursalInicial, const QString& sucursalFinal, quint8 modo,
                   const QDateTime& desde, const QDateTime& hasta, const QString& cajero,
                   int folioCorte, QString& error, double& sumaCargos, double& sumaPromociones);

// --- catalogue look-ups ------------------------------------------------------------
// Each reopens its DMComun dataset on connection element 0 and leaves the
// row found current there (DataGrupos, DataTipoMov, DataSeries,
// DataComponentes, DataPagos, DataPagosRestringidos, DataMotivosCancela,
// DataImpuestos); callers read its fields afterwards. An empty key gives
// false without a query (except BuscaComponente and BuscaMotivoDevolucion).
bool BuscaGrupo(const QString& grupo);
bool BuscaTipoMovimiento(const QString& codigo);
bool BuscaSerieArticulo(const QString& articulo, const QString& serie);
bool BuscaSeriesDisponibles(const QString& articulo, const QString& disponible, int idVenta);
bool BuscaComponentes(const QString& articuloBase);
bool BuscaComponente(const QString& articuloBase, const QString& componente,
                     const QString& atributo1, const QString& atributo2, QString& error);
bool ExisteFormaPago(const QString& codigo);
bool PagoRestringido(const QString& pago, const QString& movimiento);
bool BuscaMotivoDevolucion(const QString& motivo);
// On qryTemp, closed afterwards.
bool ExisteOrdenServicio(const QString& numeroAlterno);
bool ExisteCotizacionEntrega(int numeroCotizacion);
bool BuscaImpuesto(const QString& codigo);

// --- tenders and taxes ---------------------------------------------------------------
// The code itself when the tender is not found.
void DescripcionFormaPago(const QString& codigo, QString& descripcion);
// 1 when the tender is not found or its rate is 0.
void TipoCambioFormaPago(const QString& codigo, double& tipoCambio);
bool EsTarjetaCredito(const QString& codigo);
bool FijaTipoCambio(const QString& codigo, QString& error, double tipoCambio);
// 0 for a code that is not found.
void PorcentajesImpuestos(const QString& impuesto1, const QString& impuesto2, double& porcentaje1,
                          double& porcentaje2);

// --- movement types --------------------------------------------------------------------
// "Tipo de movimiento X no existente" (shown when muestraMensaje) when not
// found; the outputs are emptied first.
bool LeeTipoMovimiento(bool muestraMensaje, const QString& codigo, QString& tipoOperacion,
                       QString& descripcion, QString& tipoMovim);
// On the current movement type (DMComun->DataTipoMov).
bool OperacionConEntrada();
bool PermiteSalirSinPagar();
bool EsOrdenServicio();

// --- parameters and small rules ----------------------------------------------------------
bool PreciosIncluyenImpuesto();
bool CostosIncluyenImpuesto();
// Kinds 'I', 'P' and 'S' carry components.
bool TieneComponentes(const QString& tipo);
// The code printed for an article by cajas.codigo_imprimir of this till
// ('A' key, 'B' bar code at this branch, 'L' alternate code); codigo is left
// as it was otherwise.
void CodigoAImprimir(const QString& llave, QString& codigo);
// Counter-sale ("24...") and service-order ("25...") receipt codes: the
// document number, 0 when the code is not such a receipt.
void FolioMostradorDeCodigo(const QString& codigo, int& numero);
void OrdenServicioDeCodigo(const QString& codigo, int& numero);

// --- articles ------------------------------------------------------------------------------
// Resolves a typed or scanned code at this branch (bar code, article key,
// alternate code; the attribute picker when the article needs attributes).
// On success codigo is the full article key, DataArticulos and
// DataExistencias hold the article and its stock row, error is empty.
// Shows nothing: failures come back in error.
bool ValidaArticulo(bool validaAtributos, double& existencia, QString& codigo, QString& promocion,
                    QString& promocionFija, QString& error);
// Scale labels "28AAAAAKKGGG." and "2000AAAKKGGG.": the article into codigo
// and the weight in kilograms into peso. With valida the article must exist
// and be sold by weight.
void LeeCodigoBascula(bool valida, double& peso, QString& codigo, bool& encontrado);
// The price of the article current in DataArticulos between its currency and
// the tender's, rounded to 0.01.
void ConvierteMonedaArticulo(const QString& pago, double& precio, double tipoCambio);
// Two cascaded taxes (IVA as 1, IEPS as 2) of an amount with or without the
// taxes included, as generales says for prices (or for costs); not rounded.
void CalculaImpuestos(double& impuesto1, double& impuesto2, double porcentaje1,
                      double porcentaje2, double importe);
void CalculaImpuestosCosto(double& impuesto1, double& impuesto2, double porcentaje1,
                           double porcentaje2, double importe);
// Weighted average with an entry, rounded to generales.decimales.
void CostoPromedio(double& costo, double existencia, double cantidadEntrada, double costoEntrada);

// --- electronic-invoice files ------------------------------------------------------------------
// This branch's cfd_directorio_archivos + "yyyy/MM/", created when missing;
// the base folder itself when it cannot be created. Ends with "/".
void DirectorioCFD(QString& directorio, const QDate& fecha);
// The file of a document (folioCancela <= 0) or of the cancellation of one.
// Characters other than letters, digits, '-', '_' and '&' in the texts
// become '_', so that data never leave the folder.
void NombreArchivoCFD(const QString& prefijo, const QString& serie, int folio, const QDate& fecha,
                      const QDate& fechaCancela, const QString& rfc, const QString& extension,
                      const QString& serieCancela, int folioCancela, QString& archivo);

// --- promotions on articles --------------------------------------------------------------------
// Writes (accion "Aplicar", valor = the code) or clears (accion "Cancelar",
// valor empty) a promotion in the stock rows, article categories and
// categories chosen by article key, supplier or categories 1-6 (every text
// counts up to its first blank). fija != 0: cod_promocion_fija. Every
// statement runs in one transaction on connection element 0 (the caller's
// when one is open; the caller then commits); false when any fails, and
// nothing is changed. The back office asks first and reports the outcome.
bool AplicaPromocion(const QString& accion, const QString& promocion, const QString& valor,
                     const QString& articulo, const QString& provedor, const QString& categoria1,
                     const QString& categoria2, const QString& categoria3,
                     const QString& categoria4, const QString& categoria5,
                     const QString& categoria6, const QString& definicion,
                     const QString& categoria, int fija);
// Counters of granted promotions of this branch.
void PromocionOtorgada(bool actualiza, const QString& promocion, const QString& articulo,
                       const QString& atributo1, const QString& atributo2, qint16& disponibles,
                       qint16& otorgadas);
// Without an article: every article's counters of the promotion. False when
// the delete failed (logged).
bool BorraPromocionOtorgada(const QString& promocion, const QString& articulo,
                            const QString& atributo1, const QString& atributo2);

// --- wholesaler imports ---------------------------------------------------------------------
bool BuscaImportacionFarmacias(const QString& provedor, const QString& proceso,
                               const QString& procesoExcluido);
bool BuscaDescuentoImportacion(const QString& provedor, const QString& definicion,
                               const QString& categoria);
bool BuscaOfertaImportacion(const QString& articulo, const QString& provedor,
                            const QString& tipoOferta, const QDate& fechaOferta);
// The supplier's discount for the article (general, or of its first
// category 1-6 that has one) and factor = 1 - discount / 100.
void DescuentoProveedor(const QString& provedor, const QString& articulo, double& descuento,
                        double& factor);
// Cost of an offer line by offer type ('1', '2', 'D', 'C', 'M', 'P'); 0 for
// any other type.
void CalculaCostoImportacion(int cantidadMinima, int piezasSinCargo, const QString& tipoOferta,
                             double precioFarmacia, double precioOferta,
                             double porcentajeDescuento, const QString& provedor,
                             const QString& articulo, const QString& articuloSinCargo,
                             double& costo, double& descuentoProvedor);
// The supplier's promotion for a price (promocion is emptied first and set
// only when a range gives one); error "Rango promociones importacion: ...".
void RangoPromocionImportacion(const QString& provedor, const QString& categoria1,
                               const QString& categoria2, const QString& categoria3,
                               const QString& categoria4, const QString& categoria5,
                               const QString& categoria6, double precio, QString& promocion,
                               QString& error);
// Whether one of the article's categories excludes the supplier's ranges.
bool ExcepcionRangoPromocion(const QString& provedor, const QString& categoria1,
                             const QString& categoria2, const QString& categoria3,
                             const QString& categoria4, const QString& categoria5,
                             const QString& categoria6, QString& error);
