#pragma once
// The customer's recent purchases ("Ultimas compras de cliente"), shown
// after a customer is chosen so the cashier can offer them again. Read-only:
// the list is only shown, sorted and re-dated.
#include <QDate>
#include <QDialog>
#include <memory>

class QDateEdit;
class QPushButton;
class QTableView;

namespace data {
class Query;
class DataSetModel;
} // namespace data

class TFrmSugiereCompraCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSugiereCompraCliente(QWidget* owner = nullptr);
    ~TFrmSugiereCompraCliente() override;

    QDateEdit* dtpDesde = nullptr;
    QDateEdit* dtpHasta = nullptr;
    QTableView* GridCompras = nullptr;
    QPushButton* btnSalir = nullptr;
    std::unique_ptr<data::Query> DataCompras;
    data::DataSetModel* DSCompras = nullptr;
    QString DireccionOrden = QStringLiteral(" DESC");

    int NumeroCliente = 0;
    QString SucursalCliente;

    // The sale lines of the customer between the two dates, newest first.
    bool CargaCompras();
    // A click on a title: the other direction, sorted by that column.
    void OrdenaPorColumna(int columna);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormatoCantidad();
};

// Shows the purchases of the customer in DMComun->DataClientes over the
// last generales.dias_sugiere_compras days; nothing when that is 0 or there
// are none. False (the window has no accepting button).
bool MuestraComprasCliente();
