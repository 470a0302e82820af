#pragma once
// The batch and expiry month of each controlled line of an order being
// received, captured before the order is applied (DataGridLotesRecetas of
// the order module; the movement writes them with its lines).
#include <QDialog>

class QPushButton;
class QTableView;
class TDMPedidos;
namespace data {
class DataSetModel;
}

class TFrmCapturaLotesRecetas : public QDialog {
    Q_OBJECT
public:
    TFrmCapturaLotesRecetas(TDMPedidos& pedidos, QWidget* owner = nullptr);

    QTableView* GridLotes;
    QPushButton* btnCancelar;   // "Esc Terminar": closes (modal result 1)

    // True when every row has its batch.
    bool Completos() const;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    TDMPedidos& pedidos_;
    data::DataSetModel* modelo_;
};

// One row per received line whose article is controlled ("AC") and whose
// received quantity, whole, is above 0: its line, article, description, no
// batch and this month as expiry.
void PreparaLotesRecetas(TDMPedidos& pedidos);
// The dialog over those rows; true when every row has its batch.
bool CapturaLotesRecetas(TDMPedidos& pedidos);
