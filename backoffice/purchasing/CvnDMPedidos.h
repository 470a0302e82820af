#pragma once
// The order data module: the purchase, transfer or supply order being
// entered, received or supplied (header members, line grid, totals and
// taxes, attribute, series, lot and quick-capture sets) and every operation
// that computes, validates, loads, saves, deletes, receives or plans it. One
// instance (DMPedidos), created right after DMComun and kept until exit; the
// order screens set its members and call it.
//
// Loads, saves and deletes run on DMComun's connection element 0, inside the
// save's transaction when one is open. The save itself is GrabaPedido: its
// questions (invoice, back-dating, series, lots, plan) are asked through
// Hooks before the transaction begins.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace data {
class Connection;
class DataSet;
class Query;
} // namespace data

namespace pedidos {
struct TPrecargaRenglones;
} // namespace pedidos

class TDMPedidos;

// The questions of a save, answered before its transaction. An empty member
// takes the system's own dialog (or, for the invoice, the members as set).
struct THooksPedido {
    // The supplier invoice of the payable: fills NumFactura, ImporteFactura,
    // FechaFactura, FechaVence, DiasCredito; false writes no payable.
    std::function<bool(TDMPedidos& pedidos, int idPedido)> PideCuentaPorPagar;
    // "Generar movimiento al inventario para el día": false keeps today.
    std::function<bool(QDate& fecha)> PideFechaMovimiento;
    // Serial numbers of DataGridSeries; false: not assigned.
    std::function<bool(TDMPedidos& pedidos)> CapturaSeries;
    // Lots of controlled medicines of DataGridLotesRecetas (answer ignored).
    std::function<bool(TDMPedidos& pedidos)> CapturaLotes;
    // The plan data of one order (PideDatosPlanCompras).
    std::function<bool(const QString& sucursal, int idPedido, QString& ano, int& folio,
                       QString& factura, double& importe, QDate& fechaRecibe)>
        PideDatosPlan;
};

// Header values at the last save.
struct TPreviosPedido {
    QString CodMovimiento, CodProvedor, SucursalOrigen, SucursalDestino, NumPedido,
        ObservacionesPedido;
    QDateTime FechaPedido;
};

class TDMPedidos : public QObject {
    Q_OBJECT
public:
    explicit TDMPedidos(QObject* parent = nullptr);
    ~TDMPedidos() override;

    // --- datasets --------------------------------------------------------------
    std::unique_ptr<data::Query> DataPedidoMaestro, DataPedidoDetalle, DataPedidoAtributos,
        QueryPlanComprasAux, QueryCalculaPlanCompras, QueryPlanComprasTemp, QryMovimientos,
        QryPedidos;
    std::unique_ptr<data::DataSet> DataPedido, DataGridPedido, DataTaxPedido, DataGridSeries,
        DataGridLotesRecetas, DataCapturaAtributos, DataConsultaAtributos, DataCantidades;
    // The attribute rows of the order from its load to its save (the order's
    // pedidos_atributos rows as the module holds them): id_atributo,
    // cod_articulo, cod_atributo1, cod_atributo2, cantidad_pedida,
    // cantidad_recibe_surte. GrabaPedido replaces the stored ones with them.
    std::unique_ptr<data::DataSet> DataAtributosPedido;

    // --- public state (set by the order screens) ---------------------------------
    int IdPedidoActual = 0;
    QString EstatusPedido = QStringLiteral("A");
    QString CodMovimiento, CodProvedor, SucursalOrigen, SucursalDestino, NumPedido,
        ObservacionesPedido, UsuarioPedido;
    QDateTime FechaPedido, FechaCaptura;
    QString MonedaPedido;
    double TipoCambio = 1;
    QString NumFactura;
    double ImporteFactura = 0;
    QDate FechaFactura, FechaVence;
    int DiasCredito = 0;
    TPreviosPedido Previos;
    int ContadorRenglones = 0;
    int ContadorComponentes = 0;
    bool TotalizaActivo = true;
    bool AgrupaArticulos = false;
    bool CostoAutorizado = false;
    QString AutorizoCosto;   // who granted it
    bool Afectando = false;
    bool GeneraFaltante = false;
    bool FolioAsignado = false;
    bool RenglonModificado = false;
    bool AtributosModificados = false;
    bool VerificaSeries = false;
    // The order's supplier lowers the cost of free pieces (wholesaler setting
    // articulos_gratis_afectan_costo, read for the supplier when the order is
    // received).
    bool GratisAfectanCosto = false;
    QString TablaAtributos, TablaAtributosPedidas, TablaAtributosRecibeSurte;
    THooksPedido Hooks;

    // --- totals and taxes (CvnDMPedidos.cpp) ----------------------------------------
    void InicializaTotalesPedido();
    bool CargaImpuestosPedido();
    void LimpiaImpuestosPedido();
    double CalculaTotalRenglonPedido();
    void CalculaImportesRenglon(double& importe, double& descuentos, double cantidad,
                                double& iva, double& ieps);
    void CalculaSubtotalPedido();
    void TotalizaCapturaAtributos();
    void CalculaImpuestosPedido();
    void CalculaTotalPedido();
    void PorcentajeImpuesto(const QString& codigo, double& porcentaje);
    void DataPedidoMaestroCalcFields(data::DataSet& dataSet);
    // A new grid line (DataGridPedidoNewRecord) appended and left in insert.
    void NuevoRenglonPedido();

    // The articles, stock and supplier costs of a stored order's lines, read
    // at once for its load (CvnDMPedidosPrecarga.cpp); until TerminaPrecarga
    // the quiet validation of a line (validaCodigo false) reads them from
    // there. False, and nothing held, when a read fails.
    bool PrecargaRenglones(int idPedido, const QString& sucursal, QString& error);
    // The same for the articles of the given codes (a run that adds lines).
    bool PrecargaArticulos(const QStringList& codigos, QString& error);
    void TerminaPrecarga();
    // A code as the database compares it (LlaveComoBase).
    static QString LlaveCodigo(const QString& codigo);
    // A preloaded article, current in its set; nullptr when it was not read.
    const data::DataSet* ArticuloPrecargado(const QString& codigo);
    // A preloaded article has a stock row here with those attributes.
    bool ExistenciaPrecargada(const QString& codigo, const QString& atributo1,
                              const QString& atributo2) const;

    // --- line validation (CvnDMPedidosRenglon.cpp) ------------------------------------
    bool ValidaRenglonPedido(bool preguntaAgregar, bool validaCodigo, bool verificaExistencia,
                             int modoAtributos);
    // The first line (1-based, 0: none) whose code is not the one its check
    // took: refused, or typed and not checked yet.
    int RenglonRechazado() const;
    // Those lines checked again: false, with the line's message and the line
    // current, while one is still refused.
    bool RevisaRenglonesRechazados();
    bool VerificaExistenciaPedido(const QString& llave, double existencia);
    double CantidadArticuloEnPedido(const QString& llave);
    double CantidadComoComponente(const QString& llave);
    void CargaComponentesRenglon();
    void BorraComponentesRenglon(int grupo);
    // The grid's before-post (set on DataGridPedido): a negative quantity of
    // the mode, cost or free quantity is made positive, a line without code
    // in mode 'R' holds nothing, and the line's total follows.
    void CorrigeRenglonPedido();
    // An expiry typed as month abbreviation and year ("ENE 2031"): stored
    // upper-cased; a past month or a text not read is refused with its
    // message (false).
    bool DataGridLotesRecetasFechaCaducaSetText(const QString& texto);
    // Whether that text is an expiry the lots grid takes ("MAR 2026", not
    // past), saying nothing.
    static bool FechaCaducaValida(const QString& texto);

    // --- persistence (CvnDMPedidosGraba.cpp) ---------------------------------------------
    void MarcaCajaPedido(int valorCaja, int idPedido);
    bool LocalizaPedidoMaestro(int idPedido, const QString& sucursal, QString& error);
    bool LocalizaPedidoDetalle(int idPedido, const QString& sucursal);
    bool LocalizaAtributosPedido(int idPedido, int idAtributo, bool todos,
                                 const QString& sucursal, const QString& articulo,
                                 const QString& atributo1, const QString& atributo2,
                                 QString& error);
    // The order's stored attribute rows into DataAtributosPedido (empty for 0).
    bool CargaAtributosPedido(int idPedido, QString& error);
    bool SiguienteIdPedido(int& numero, QString& error);
    bool InsertaPedidoMaestro(const QString& referencia, const QString& estatus,
                              const QString& observaciones, const QString& provedor,
                              const QDateTime& fechaPedido, const QDateTime& fechaCaptura,
                              double descuento, double bonificacion, double total, double iva,
                              double ieps, int pedidoOrigen, const QString& sucursalOrigen,
                              int idMovimiento, int valorCaja, int& nuevoNumero, QString& error);
    bool ActualizaPedidoMaestro(int idPedido, int idMovimiento, const QDateTime& fechaCaptura,
                                QString& error);
    bool InsertaRenglonPedido(const QString& codigo, const QString& atributo1,
                              const QString& atributo2, int idAtributo, double pedida,
                              double recibida, double sinCargo, double costo, double neto,
                              double iva, double ieps, double precioVenta,
                              const QString& esComponente, const QString& articuloBase,
                              int idPedido, int& contador, int& idComponente, QString& error);
    bool GrabaDetallePedido(int idPedido, int pedidoOrigen, QString& error);
    bool AsignaAtributosPedido(int idPedido, QString& error);
    bool BorraAtributosPedido(int idAtributo, QString& error);
    bool BorraPedidoMaestro(int idPedido, QString& error);
    bool BorraPedidoDetalle(int idPedido, QString& error);
    bool ActualizaNumeroPedido(int idPedido, int idMovimiento, const QString& referencia,
                               QString& error);
    bool GeneraPedidoFaltante(int idPedido);
    // The save (F10) and, with Afectando, the apply or reopening (F3).
    // Failures are shown; false when nothing was written.
    bool GrabaPedido();

    // --- stock (CvnDMPedidosInventario.cpp) ------------------------------------------
    // Closing: the lines, built once, give the supplier costs, the articles'
    // active mark and the movement that moves stock and costs. Reopening:
    // the same, then the stock back against the type with the costs of
    // before the movement.
    bool CierraInventarioPedido(int idPedido, const QString& referencia, const QDateTime& fecha,
                                int& idMovimiento, QString& error);
    bool RegresaInventarioPedido(int idMovimiento, const QDateTime& fecha, QString& error);
    bool BorraMovimientoPedido(int idMovimiento, int idPedido, QString& error);
    bool RecalculaCostosExistencias(int idPedido, const QDateTime& desde, QString& error);
    // A closed entry order moved to another day (fecha; the same date keeps
    // both dates) and its articles' stock and costs rebuilt from that day on
    // (articulo empty: every article of the order), only what is asked,
    // in one transaction with the move. avance hears the walk every 10
    // lines. False and the first error: nothing changed.
    bool AjustaPedidoCerrado(int idPedido, const QString& sucursal, int idMovimiento,
                             const QDateTime& anterior, const QDateTime& fecha,
                             const QString& articulo, bool existencias, bool costos,
                             const std::function<void(const QString&, int, int)>& avance,
                             QString& error);

    // --- payables and plan (CvnDMPedidosPlan.cpp) --------------------------------------
    bool GrabaCuentaPorPagar(int idPedido, QString& error);
    bool GeneraPlanCompras(int idPedido, const QString& ano, const QDate& desde,
                           const QDate& hasta, const QString& sucursal, const QString& estatus,
                           int& folio);
    // True also when the look-up fails (then *error holds why).
    bool ExisteOtroPedidoEnPlan(const QString& ano, const QString& sucursal, int folio,
                                int idPedido, QString* error = nullptr);
    bool BorraPlanComprasPedido(int idPedido, QString& error);
    static QDate FechaRevisionPlan(const QDate& fecha);

    // --- helpers of the operations ---------------------------------------------------
    data::Connection& Conexion() const;
    // The order's attribute rows of a line (filter on DataAtributosPedido).
    QList<int> RenglonesAtributos(int idAtributo, const QString& articulo) const;
    bool EsEntrada() const;   // DataTipoMov's tipo_movim is 'E'

private:
    bool CargaPrecarga(const QString& lineas, QString& error);
    std::unique_ptr<pedidos::TPrecargaRenglones> Precarga;
};

extern TDMPedidos* DMPedidos;

// Creates DMPedidos (after DMComun) and gives back the order locks this
// till of this branch still holds.
void CreaDMPedidos();
