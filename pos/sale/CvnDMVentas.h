#pragma once
// The sale being entered at the till, held in memory until the payment
// dialog posts it: one header record, the lines, the tenders, the tax totals
// and the work sets that the payment, posting, invoice and customer-document
// code fill and read. What is not a field (recovered documents, currency and
// rate of the document, electronic-document texts, wallet data, points of
// the posting) lives in the variables of this unit.
//
// Amounts are in the document's currency: local when gMonedaFactura is
// empty, else foreign at gTipoCambio local units per foreign unit.
// A line priced exactly gTolerancia (0.000001) is a free article of a
// promotion.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include "platform/sys/ParaPruebas.h"

class QTime;

namespace data {
class DataSet;
class Fragment;
class Query;
} // namespace data

class TDMVenta : public QObject {
    Q_OBJECT
public:
    // Creates every set with its fields and runs DataModuleCreate. Create it
    // after DMComun: the views use its published connection and the kit and
    // serial-number sets of DMComun receive their fields here.
    explicit TDMVenta(QObject* parent = nullptr);
    ~TDMVenta() override;

    // The header with its one record (TipoCambioDolar 1), LimpiaVenta, the
    // display masks. The other memory sets are opened empty.
    void DataModuleCreate();

    // --- header ------------------------------------------------------------
    // Amounts, counters and texts of the header back to a new sale; the
    // cashier and TipoCambioDolar are kept.
    void LimpiaVenta();
    // The whole operation emptied for the next one: header, lines, taxes,
    // tenders, the kit and serial-number sets, the customer and the sale's
    // state; the cashier's cut and the foreign currency of the loaded
    // tenders stay.
    void LimpiaOperacion();
    void AsignaVendedorVenta(const QString& codigo, const QString& nombre);
    // Customer into the header (name + " (number)" above 0) and his rebate
    // as end-of-sale rebate; then his seller, when the operation asks for one.
    void AsignaClienteVenta(int numero, int grupo, const QString& sucursal, const QString& nombre,
                            const QString& rfc, double bonificacion);

    // --- taxes ---------------------------------------------------------------
    void LimpiaImpuestosVenta();
    // porcentaje of that code in DataTaxVenta; 0 for an empty or unknown code.
    void ObtienePorcentajeImpuesto(const QString& codigo, double& porcentaje);

    // --- tenders ---------------------------------------------------------------
    // Every row back to no amount and no card data; repeated rows deleted.
    void LimpiaFormasPago();
    // A row for the tender codigo (its attributes from pagos), or, with an
    // empty code, a repeated row of the current tender. With an expiry
    // ("xxYYMM": characters 5-6 and 3-4 become FechaVence "MMYY") the amount
    // and card data are taken. False, silently, on any error.
    bool AgregaFormaPago(const QString& codigo, const QString& tarjeta, const QString& vence,
                         const QString& autorizacion, const QString& formaLectura,
                         const QDate& fechaPagare, const QTime& horaPagare, double importe,
                         int afiliacion);

    // --- totals ------------------------------------------------------------------
    // The current line's total: (price x quantity, less Descuento1 %, less
    // Bonificacion), less Descuento2 %, to the cent. Writes nothing.
    double CalculaTotalRenglon();
    // NumeroArticulos, SubTotal, MaxTotalRegistrado, HuboVentasMostrador,
    // HuboOrdenesServicio. Nothing while gCalculaTotales is false.
    void CalculaSubtotalVenta();
    // End-of-sale discount and rebate checks, Total, then the taxes.
    void CalculaTotalVenta();
    // Tax values of every line, DataTaxVenta totals, header Iva, Ieps, Total.
    void CalculaImpuestosVenta();
    void SumaAnticipoPagado(double importe);
    // TotalRecibido, RestaPorPagar, Cambio from the tenders.
    void CalculaPagosVenta();
    // An end-of-sale promotion with a credit tender applies to the customer
    // of DMComun->DataClientes.
    bool HayPromocionFinVenta();

    // --- events of this module ------------------------------------------------------
    void DataGridVentaNewRecord(data::DataSet& conjunto);
    void DataGridVentaAfterPost(data::DataSet& conjunto);
    void DataGridVentaAfterDelete(data::DataSet& conjunto);
    void DataFormasPagoBeforePost(data::DataSet& conjunto);
    void DataVentasPendientesCalcFields(data::DataSet& conjunto);

    // Display mask of a field ("DataVenta", "Total"); empty when it has none.
    // The sale and payment windows show the sale's amounts with it.
    QString MascaraCampo(const QString& conjunto, const QString& campo) const;
    void FijaMascaraCampo(const QString& conjunto, const QString& campo, const QString& mascara);

    // --- in memory ----------------------------------------------------------------
    std::unique_ptr<data::DataSet> DataVenta, DataGridVenta, DataFormasPago, DataTaxVenta,
        DataTaxFactura, DataTerminaOrden, DataEntregas, DataGridAbonos, DataDevolucionManual,
        DataFacturasRecuperadas, DataVentasXCategoria, DataControlPagosFactura,
        DataImpresionFacturas, DataImpresionTicket;

    // --- on the database (filled by their users) ---------------------------------------
    std::unique_ptr<data::Query> DataVentasPendientes, DataMostradorMaestro, DataMostradorDetalle,
        DataOrdenes, DataApartadoMaestro, DataApartadoArticulos, DataApartadoPagos, QryMovMaestro,
        QryMovDetalle, QryFacturas, QryDescuentosFinVenta;

    // --- invoice links and customer-document views ----------------------------------
    // Bodies in CvnDMVentasFacturas.cpp. The invoice links run on the first
    // run-time connection (inside the posting's transaction) and report
    // through their error text; the views reopen their query.
    // The movimientos_facturas row of an invoice document of a movement.
    bool RegistraFacturaMovimiento(const QString& sucursal, const QString& serie, QChar tipoMovim,
                                   int idMovimiento, int numeroDocumento, double total, double iva,
                                   double ieps, QString& error);
    bool ActualizaImportesFactura(const QString& serie, int idMovimiento, int numeroDocumento,
                                  double total, double iva, double ieps, QString& error);
    // Cancels the invoice numbers of DataFacturasRecuperadas.
    bool CancelaFacturasRecuperadas(QString& error);
    void AgregaFacturaRecuperada(const QString& serie, int numeroInicial, int numeroFinal);
    // The wallet amounts of the recovered lines into gDescuentoMonederoDevolucion.
    void ObtieneMonederoDevolucion();
    // orden: the order suffix (" DESC"). True when exactly one row / any row.
    bool AbreMostradorMaestro(const QString& numero, const QString& orden);
    bool AbreMostradorDetalle(const QString& numero);
    bool AbreOrdenesServicio(const QString& numero, const QString& orden, int folioVenta);
    bool AbreApartadoMaestro(const QString& numero, const QString& orden);
    bool AbreApartadoArticulos(const QString& numero);
    bool AbreApartadoPagos(int numero);

    // Every set of the module by its name ("DataGridVenta"), or nullptr.
    CVN_PARA_PRUEBAS data::DataSet* ConjuntoPorNombre(const QString& nombre) const;

    // The line validation and the price, stock, promotion-limit and kit
    // steps of a line; their bodies live in pos/sale/CvnDMVentasRenglon*.cpp.

    // --- line validation ---------------------------------------------------------
    // Turns what was typed or scanned into the current line of DataGridVenta
    // into a complete line (article or department, quantity, price,
    // promotion, taxes, stock, serial numbers, kit components, prescription
    // and wallet data), or refuses it with its message. A refused line takes
    // back its previous values; one refused by the stock, prescription or
    // wallet step is deleted. When the typed code is a counter-sale or
    // service-order receipt that the caller accepts, its number comes back in
    // folioMostrador / ordenServicio and the line is refused for the caller
    // to recover that document.
    bool ValidaRenglonVenta(QObject* sender, bool agrupaArticulos, bool aceptaMostrador,
                            bool aceptaOrdenes, int& folioMostrador, int& ordenServicio);

    // Assigns the grid's BeforePost, BeforeDelete and AfterScroll (the
    // module's own AfterPost, AfterDelete and OnNewRecord stay).
    void PreparaValidacionRenglon();
    // Quantity limits, and the guards of every discount, rebate and price
    // change the cashier types into a line; then the line's total.
    void DataGridVentaBeforePost(data::DataSet& conjunto);
    // A kit line takes its components with it.
    void DataGridVentaBeforeDelete(data::DataSet& conjunto);
    // Quantity mask of the line and the article's picture.
    void DataGridVentaAfterScroll(data::DataSet& conjunto);

    // --- steps of a line ------------------------------------------------------------
    // Below-cost rule of the article ('P' average cost, 'U' last cost) for a
    // net unit price in the document's currency. False when the price is
    // refused (message shown) or its authorisation (17) is not granted.
    bool ValidaPrecioBajoCosto(const QString& regla, double precioNeto, double porcentajeIva,
                               double porcentajeIeps, double costoPromedio, double costoUltimo);

    // Price of the current line's article for the customer, branch, group
    // and quantity, in the document's currency; with pregunta the cashier
    // types a missing price. (Price step of a sale line.)
    // Works on the article and stock rows current in DMComun. A variable
    // price found for the line gives its precio_venta (or its proximo_precio,
    // when above 0, once the server clock has reached
    // fecha_hora_nuevo_precio), converted into the document's currency.
    void ObtienePrecioRenglon(int numeroCliente, const QString& sucursalCliente, double cantidad,
                              int grupoCliente, bool pregunta, double& precio);

    // Stock of the article key (and of its kit components) for every line of
    // the sale that holds it. False (message shown) when refused.
    bool ValidaExistenciaRenglon(const QString& llave, double existencia);

    // What a promotion gives a line.
    struct TPromocionRenglon {
        QString Llave;                  // the line's article key (input)
        double Cantidad = 0;            // the line's quantity (input)
        QString Promocion;              // que_promocion
        QString ArticuloGratis;         // cod_artic_gratis
        double Descuento1 = 0;
        double Descuento2 = 0;
        double Bonificacion = 0;
        int CuantosXUno = 0;
        int NumeroArticulosGratis = 0;
        int PromocionesOtorgadas = 0;   // units this line grants
    };
    // The maximum of the promotion current in DMComun->DataPromociones:
    // when the units already granted plus those of the lines of this key
    // exceed the units available, the promotion and its discounts are
    // cleared (in the outputs and on the current line).
    void ValidaMaximoPromocion(TPromocionRenglon& promocion);

    // Kit components of the current line (or the rows of a finished service
    // order) into DMComun->DataGridComponentes under the line's Id_componente.
    void AgregaComponentesRenglon();
    void BorraComponentesRenglon(int idComponente);
    // The line's serial numbers go back to the available ones.
    void LiberaSeriesRenglon(int renglon);
    // The wallet-load line of a new card with its initial load.
    void AgregaCargaInicialMonedero(const QString& tarjeta, int idClienteMonedero,
                                    double importe);
    // Doctor's licence and prescription date of the sale line being returned.
    void CopiaRecetaDevolucion(int idMovimiento, const QString& sucursal, const QString& llave);
    // The current line's article picture (gDirectorioImagenes + code + ".jpg",
    // else ".bmp") in the sale window; hidden when there is none, in a sale
    // by department and while a print format is designed.
    void MuestraImagenArticulo();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

extern TDMVenta* DMVenta;

// Loads the taxes of table impuestos into DataTaxVenta; false (shown) when
// there is none.
bool CargaImpuestos();
// Loads the tenders of table pagos into DataFormasPago, restricted to
// gFiltroFormaPago when it is set and by " tipo_pago" + condicion when the
// condition is given. The condition is SQL written by the caller (an
// operator and a value quoted with data::Quote, e.g. "<>'C'"), never typed
// text. False (shown) when there is none.
bool CargaFormasPago(const data::Fragment& condicion);

// --- sale state --------------------------------------------------------------------
// Zero, false or empty at start; the sale window sets them for each sale.
extern bool gCalculaTotales;
extern bool gGridVentaActivo;
extern bool gVentaPorDepartamento;
extern bool gOperacionReimpresion;
extern bool gDevolucionLibre;
extern bool gMostradorRecuperado;
extern bool gCotizacionRecuperada;
extern bool gDescuentoAutorizado;
extern bool gPideAutorizacionDescuentos;
extern bool gFacturaGlobalRecuperada;
extern bool gNotaCreditoGlobalRecuperada;
extern bool gEsFormatoCFCBB;
extern bool gEsCotizacionGrafica;
extern bool gEsFormatoCFD;
extern bool gEsFormatoCFDI;
extern int gIdVentaAsociadaDevolucion;
extern int gContadorIdComponentes;
extern int gContadorArticuloRegistrado;
extern int gIdMovimientoRecuperado;
// a reprinted return: the sale it returned, as its own print named it
extern int gIdMovimientoVinculadoRecuperado;
extern int gClienteRecuperado;
extern int gFolioVentaRecuperado;
extern int gFolioFacturaRecuperada;
extern int gFolioMostradorRecuperado;
extern int gFolioOrdenServicioRecuperado;
// The advance typed for service orders taken by an operation without a
// minimum percentage: the payment must take at least this much (0: none).
extern double gAnticipoOrdenServicio;
extern int gFolioApartadoRecuperado;
extern int gFolioCotizacionRecuperado;
extern QDateTime gFechaHoraFacturaRecuperada;
extern QDateTime gFechaHoraCorteRecuperado;
extern QString gSerieFacturaRecuperada;
extern QString gCajeroCorteRecuperado;
extern int gFolioCorteRecuperado;
extern QString gLeyendaAutorizo;
// Who authorised the return being finished (printed as "Autorizo: ").
extern QString gAutorizoDevolucion;
extern QString gLeyendaPromocion;
extern double gTipoCambio;                 // 1.0 by default
extern QString gMonedaFactura;             // empty: local currency
extern QString gFiltroFormaPago;
extern QString gFormaPagoPromocion;
extern QString gSiglaMonedaExtranjera;
extern QString gImprimirTicketFactura;     // "T" ticket, "F" invoice, "N" nothing
extern QString gFormatoImpresion;
extern QString gFormaSumarComponentesEnOrdenes;
extern QString gRFCFactura;
extern QString gCfdArchivoXML, gCfdArchivoFirmado, gCfdArchivoPDF, gCfdAnoAprobacion,
    gCfdNoAprobacion, gCfdSerie, gCfdFolio, gCfdCertificado, gCfdNoCertificado, gCfdSello,
    gCfdVersion, gCfdUUID, gCfdFecha, gCfdSelloCadena, gCfdSelloSAT, gCfdCadenaTimbre;
extern QString gTarjetaMonedero;
extern QString gAutorizacionMonedero;
extern QString gTransaccionMonedero;
extern double gDescuentoMonederoDevolucion;
extern bool gAgrupaArticulos;
extern QString gVentaPendienteElegida;
extern bool gVentaPendienteRecuperada;
extern bool gGenerandoNotaCreditoGlobal;
extern QString gCodigoMovimientoRecuperado;
extern QString gTipoOperacionRecuperada;
extern QDateTime gFechaHoraMovimientoRecuperado;
extern QString gNombreCajeroRecuperado;
extern QDateTime gFechaHoraFacturaGlobalRecuperada;
extern QString gFormatoReimpresion;
extern double gDescuentoCotizacionRecuperada;
extern int gPuntosOtorgados;
extern int gPuntosRedimidos;
extern double gSaldoMonedero;
extern QString gIdOperaMonedero;
extern int gStanMonedero;
// Prescription number of the operation (taken by its first controlled line).
extern int gIdReceta;
// The doctor's licence and the date of the operation's last prescription:
// proposed for its next controlled line; a new operation starts without
// them (an invalid date: today at the prompt).
extern QString gUltimaCedulaReceta;
extern QDate gUltimaFechaReceta;
// Amount of the sale's own wallet operation (credited, or taken back in a return).
extern double gImporteMonedero;

// Every variable above back to its start value.
void InicializaEstadoVenta();

class TDMComun;

// The kit components and serial numbers of DMComun (DataGridComponentes,
// DataGridSeriesAsignadas, DataGridSeriesDisponibles) get their fields,
// unless a user already gave them some.
void DefineConjuntosComun(TDMComun& dm);
