#pragma once
// Writers of the customer documents a till operation produces or closes
// (counter sales, service orders, layaways, quotations), the checks used
// before such an operation is posted, and the customer statistics, points,
// receivables, gift-registry purchases and wallet movements of a posting.
// The writers run inside the posting's transaction on the first run-time
// connection, report through their message (true when it stays empty) and
// never show anything.
#include <QChar>
#include <QDateTime>
#include <QString>

// --- checks before posting -----------------------------------------------------
// The layaway's minimum advance (ptje_minimo_pago_apartado of the operation
// type) against the amount offered.
bool ValidaAnticipoApartado(QString& mensaje, double importe);
// True when the sale has no customer or its customer exists.
bool ValidaClienteVenta(QString& mensaje);
// Takes over a recovered document's customer, or checks it fits the sale's.
bool AsignaClienteRecuperado(int numeroCliente, const QString& sucursalCliente, QString& mensaje);
// Takes over a recovered document's salesperson, or checks it fits.
bool AsignaVendedorRecuperado(const QString& codigoVendedor, QString& mensaje);

// --- counter sales, service orders, layaways, quotations ---------------------------
bool ActualizaEstatusMostrador(int numeroOperacion, int folioCobro, QChar estatus,
                               const QDateTime& fechaHora, const QString& codigoMovimiento,
                               QString& mensaje);
// Marks the counter sales the sale took over as charged ('T').
bool CobraMostradoresRecuperados(int folio, QString& mensaje, const QDateTime& fechaHora);
bool RegistraMostrador(int numeroOperacion, QString& mensaje, const QDateTime& fechaHora);
bool RegistraMostradorDetalle(int numeroOperacion, QString& mensaje);
// Takes one order per priced line (or updates the recovered orders);
// numeroOrden comes back as the last number used.
bool RegistraOrdenServicio(int folio, bool prorrateaAnticipo, int& numeroOrden, QString& mensaje,
                           const QDateTime& fechaHora, double anticipo);
bool RegistraApartado(int folio, int& numeroApartado, QString& mensaje,
                      const QDateTime& fechaHora);
// fechaHoraFactura invalid when there is no invoice.
bool RegistraCotizacion(const QString& serieFactura, int numerosReservar, int numeroFactura,
                        const QDateTime& fechaHora, const QDateTime& fechaHoraFactura,
                        int idMovimientoCobro, int& numeroCotizacion, QString& mensaje);
bool ActualizaCotizacion(int numeroCotizacion, int numeroFactura, int idMovimientoCobro,
                         const QString& serieFactura, const QDateTime& fechaHoraFactura,
                         QString& mensaje);
// Opens its own transaction when none is open on the first connection.
bool BorraCotizacion(int numeroCotizacion, QString& mensaje);

// --- customer statistics, points, receivables, gifts, wallet -------------------------
bool ActualizaClienteVenta(int idMovimiento, int folio, QString& mensaje,
                           const QDateTime& fechaHora);
// Points the current sale earns and redeems (negated in a return).
void CalculaPuntosVenta(int& ganados, int& redimidos);
// Adds the points the sale earns to ganados.
void CalculaPuntosGanados(int& ganados);
// The points the redeeming tenders pay.
void CalculaPuntosRedimidos(int& puntos);
// One conversion of an amount: 0 unless importe and factor are above 0;
// kind '%' gives importe x factor, any other importe / factor, rounded to the
// nearest integer with halves to the even neighbour.
void CalculaPuntos(QChar tipo, int& puntos, double factor, double importe);
// The receivable movement of one credit tender (vencimiento is not written).
bool RegistraCreditoCliente(int idMovimiento, int folio, QString& mensaje,
                            const QDateTime& vencimiento, const QDateTime& fechaHora,
                            double tipoCambio, double dolares, double importe,
                            const QString& saldoAfecta);
// Customer payments; fechaHoraMonedero moves on for payments not tied to a
// document.
bool RegistraAbonosCliente(int folio, QDateTime& fechaHoraMonedero, QString& mensaje,
                           const QDateTime& fechaHora);
bool RegistraRegalosAdquiridos(int idMovimiento, QString& mensaje, const QDateTime& fechaHora);
// One movimientos_monedero row; fechaHora moves one minute on after it.
// referencia is not written.
bool RegistraMovimientoMonedero(int idMovimiento, const QString& tarjeta, QChar codigo,
                                const QString& autorizacion, const QString& idOpera,
                                const QString& referencia, double cargaInicial, double importe,
                                double saldo, QDateTime& fechaHora, QString& mensaje);
