#pragma once
// Shared by the slices of unit CvnCorte: statement helpers on the posting
// connection and the state of one posting.
#include <QDateTime>
#include <QString>
#include <QTime>
#include <vector>

#include "core/movements/CvnTransaccion.h"

namespace data {
class Connection;
class Query;
} // namespace data

namespace corte {

// Connection element 0 of DMComun (the posting connection).
data::Connection& Conexion();
// Runs one statement on the posting connection; false and its error text.
bool Ejecuta(const QString& sql, QString& error, int* filas = nullptr);
// Opens a query on the posting connection; false and its error text.
bool Abre(data::Query& consulta, const QString& sql, QString& error);
// The server's date-time on the posting connection; false and the error.
bool FechaHoraServidor(QDateTime& fechaHora, QString& error);
// " where " and the key of one cut of this branch (cortes_resumen,
// cortes_detalle, cortes_entregas).
QString CondicionCorte(const QString& cajero, int folio, const QDateTime& fechaHoraCorte);
// The cut's cortes_detalle rows, in their order, into d; a failure is shown.
bool AbreDetalleCorte(data::Query& d, const QString& cajero, int folio, const QDateTime& fechaHoraCorte);
} // namespace corte

namespace corte {

// One tender row of the sale (DMVenta->DataFormasPago).
struct TPagoVenta {
    QString sigla;              // trimmed
    QString tipoPago;           // as stored
    double cantPagada = 0;
    double tipoCambio = 0;
    QString permiteDarCambio;
    QString esTarjetaCredito;   // trimmed
    QString numTarjeta;
    QString numAutorizacion;
    QString idSeguimientoBanco;
    QString idStanMonedero;
    double saldoMonedero = 0;
    int doctosEntregados = 0;
    QString quienAutorizo;      // who let a card be keyed; empty: the posting's user
};

// The sale's figures and tenders the posting writes, read once from the
// sale document when it starts (LeeVenta).
struct TVentaRegistro {
    QString cajero;             // trimmed
    int numeroCliente = 0;
    QString sucursalCliente;
    QString codigoVendedor;
    double total = 0;
    double iva = 0;
    double ieps = 0;
    double bonificaFinVenta = 0;
    double descuentoFinVenta = 0;
    double totalRecibido = 0;
    double anticipoPagado = 0;
    double restaPorPagar = 0;
    double numeroArticulos = 0;
    double totalCambioDocumentos = 0;
    double totalRecoleccion = 0;
    QString conceptoFactura;
    QString observacionesFactura;
    QString motivoDevolucion;
    bool huboArticulosMesaRegalos = false;
    bool huboVentasMostrador = false;
    bool huboOrdenesServicio = false;
    double tipoCambio = 1;      // gTipoCambio
    QString monedaFactura;      // gMonedaFactura; empty: local currency
    std::vector<TPagoVenta> pagos;
};
TVentaRegistro LeeVenta();

// The state of one posting (RegistraOperacion), shared by its steps.
struct TRegistro {
    QString codigo;          // operation code, trimmed
    QString usuario;
    int folio = 0;
    double importe = 0;
    double cambio = 0;
    int idMovimiento = 0;

    QDateTime fechaHora;     // the server's, read once
    QDateTime fechaHoraRenglon;
    QTime inicio;
    QString mensaje;
    TVentaRegistro venta;

    int numeroDocumento = 0;
    QString serieFactura;
    int numeroFactura = 0;
    int ultimaFactura = 0;
    int hojas = 1;
    int apartado = 0;
    int idPago = 1;
    bool abreCajon = false;
    bool notasRegalo = false;
    bool tarjetasRegalo = false;
    bool avisoRecoleccion = false;

    // the operation type (DMComun->DataTipoMov)
    QString tipoOpera;
    QString tipoMovim;
    QString serieFacturacion;
    QString salidaSinPago;
    bool global = false;     // a global invoice or credit note
    bool operacionCaja = false;

    bool Entrada() const { return tipoMovim == QLatin1String("E"); }
    // A sale whose gift notes print after it (a layaway, a payment, a quote
    // or an invoice of tickets prints none): its cards are numbered then.
    bool ImprimeNotasRegalo() const
    {
        return tipoMovim == QLatin1String("S") && !operacionCaja && tipoOpera != QLatin1String("A") &&
               tipoOpera != QLatin1String("B") && tipoOpera != QLatin1String("C") &&
               tipoOpera != QLatin1String("F");
    }
};

// --- movement rows and stock (CvnCorteMovimientos.cpp) ----------------------
bool GeneraMovimientoInventario(const TRegistro& r);
// The promotions granted by the sale's lines (and whether it sells gift
// notes); the stock goes with the movement.
bool ActualizaPromocionesVenta(TRegistro& r);
// The sale's movement through movimientos::EscribeMovimientos: header
// (one per linked sale of a return), lines, stock, then its wallet rows.
bool RegistraMovimientoVenta(TRegistro& r);
bool RegistraDocumentoGlobal(TRegistro& r);
bool MarcaFacturaTickets(TRegistro& r);
// One store gift card per unit of every store gift-card line, numbered on
// the posting connection into gTarjetasRegaloVenta.
bool GeneraTarjetasRegaloVenta(TRegistro& r);

// --- cut records of a posting (CvnCorteRegistros.cpp) -----------------------
// One cortes_detalle row with the sale's customer; idPago grows by one when
// it was written. A row without a movement whose second is taken moves on
// to the next free second, given back in fechaHoraMovim.
bool RegistraCorteDetalle(const QString& cajero, int folio, int idMovimiento,
                          const QDateTime& fechaHoraCorte, int folioDocumento, int apartado,
                          QDateTime& fechaHoraMovim, const QString& siglaPago,
                          const QString& codigo, const QString& numDocumento,
                          const QString& autorizacion, const QString& idSeguimiento,
                          const QString& quienAutorizo, double importeVenta, double pesos,
                          double dolares, double tipoCambio, int doctos, int numeroCliente,
                          const QString& sucursalCliente, int& idPago, QString& mensaje);
// Adds one posting to the cashier's open cut (gFolioCorte, gFechaHoraCorte).
// False, "Corte <folio> del cajero <cajero> no encontrado", when that cut is
// not there; r.avisoRecoleccion: the cash in the till reached
// generales.tope_aviso_recoleccion.
bool ActualizaTotalesCorte(TRegistro& r, double efectivo, double articulos, double importeVenta);

// --- cut rows and gift cards paid with (CvnCortePagos.cpp) --------------------
bool RegistraMovimientoEfectivoCorte(TRegistro& r, const QString& sigla, double pesos,
                                     double dolares);
bool RegistraPagosCorte(TRegistro& r);
bool RegistraFondoCorte(TRegistro& r);
// Store gift cards paid with: local ones redeemed inside the posting's
// transaction; head-office ones redeemed in an open transaction of the head
// office's database. That one is committed first (ConfirmaTarjetasMatriz:
// false and r.mensaje when it fails, its redemption undone there as far as
// it got); when our own commit then fails, RevierteTarjetasMatriz undoes the
// redemption at the head office, and logs a pending reconciliation (also
// added to r.mensaje) when it cannot. TerminaTarjetasMatriz closes the head
// office after our commit; DeshaceTarjetasMatriz rolls it back and closes it.
bool CanjeaTarjetasRegalo(TRegistro& r);
bool ConfirmaTarjetasMatriz(TRegistro& r);
void RevierteTarjetasMatriz(TRegistro& r);
void TerminaTarjetasMatriz();
void DeshaceTarjetasMatriz();

} // namespace corte
