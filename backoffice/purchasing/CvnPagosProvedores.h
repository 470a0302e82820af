#pragma once
// Accounts payable to suppliers: the payables of one supplier, the amounts
// assigned to them (typed, distributed or "what is owed"), their payment in
// one batch with one payment form and document, and their deletion.
// Amounts are compared and added in cents.
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TModeloPagosProvedores;

namespace data {
class Query;
} // namespace data

// An amount in cents.
qint64 Centavos(double importe);

// The share of each row of an amount, in cents: proportional to what the
// row still owes (rounded to the cent) and never more than that; all 0 when
// nothing is owed.
QList<qint64> RepartePago(const QList<qint64>& restas, qint64 importe);

class TFrmPagosProvedores : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPagosProvedores(QWidget* owner = nullptr);
    ~TFrmPagosProvedores() override;

    QComboBox* cmbEstatus;        // "Abiertos", "Cerrados", "Todos"
    QComboBox* cmbProvedor;
    QCheckBox* chkFechaVence;     // "Fecha Vence"
    QDateEdit* DTPFechaVence;
    QTableView* GridPagos;
    QLabel *lblTotalFacturado, *lblTotalPagado, *lblTotalPorPagar, *lblTotalImportePago;
    QLineEdit* edtImportePago;    // "Importe Pago a Distribuir"
    QPushButton *BtnAplicaPagos, *BtnElimina, *BtnVerPagos, *BtnRestaPagar, *BtnReportes,
        *BtnSalir;
    QLabel* StatusBar1;           // "F2 Busca Pedido" on a new row's order cell
    QMenu* PopupMenu1;
    QAction *mnuAplicaPagos, *mnuEliminaCxP, *mnuVerPagos, *mnuRestaPagar, *mnuSalir;
    std::unique_ptr<data::Query> QryPagos;   // pedidos_por_pagar of the supplier

    // Totals of the shown supplier, in cents.
    qint64 TotalFacturado = 0, TotalPagado = 0, TotalPorPagar = 0, TotalImportePago = 0;
    bool DesdeImporte = false;   // the focus came from the amount to distribute
    QString Orden = QStringLiteral(" DESC");

    // The supplier: the first word of the combo's text.
    QString Provedor() const;
    void CargaProvedores();
    void SaleProvedor();
    void CargaPagos();
    void CalculaTotales();
    // Leaving "Importe Pago a Distribuir": false when the amount was refused.
    bool DistribuyeImporte();
    void RestaPorPagar();
    // "Aplica Pagos": false when nothing was paid.
    bool AplicaPagos();
    void EliminaCxP();
    void VerPagos();
    void Reportes();
    // A new payable row at the end, and the order chosen for it.
    void NuevoRenglon();
    void BuscaPedido();
    bool LlenaRenglonPedido(int idPedido);
    // The rows the commands act on (0-based): the selected ones, or the
    // current one.
    QList<int> RenglonesElegidos() const;
    void ActualizaAcciones();
    void ActualizaBarra();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void AntesDeGrabar();
    // Posts the row being edited; false when its rules refused it (it is
    // back as stored).
    bool GrabaRenglon();
    bool TeclaRejilla(QKeyEvent* k);
    void OrdenaColumna(int columna);
    QString CondicionPagos() const;

    TModeloPagosProvedores* modelo_ = nullptr;
    bool mostrada_ = false;
};
