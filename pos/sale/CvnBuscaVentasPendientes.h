#pragma once
// Suspended sales of this till: the picker ("Búsqueda de Ventas Pendientes")
// and the removal of a resumed one's row.
// A test may put a double of either routine into the hook below.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
namespace data {
class DataSetModel;
}

// The picker of this till's suspended sales.
class TFrmBuscaVentasPendientes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBuscaVentasPendientes(QWidget* owner = nullptr);

    QLabel* lblBuscar;
    QLineEdit* edtBuscar;
    QPushButton* BtnAceptar;
    QPushButton* BtnCancelar;
    QTableView* GridPendientes;
    QStatusBar* StatusBar1;
    data::DataSetModel* DSVentasPendientes;

    // The rows of this till whose cashier holds the text; an error is
    // shown as a notice.
    void Busca(const QString& texto);
    // Column title clicked: toggles the direction and sorts by the cashier.
    void CambiaOrden(int columna);
    // Refusal messages of Selecciona, empty when the row may be resumed.
    QString RevisaSeleccion();

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString direccion_ = QStringLiteral(" ASC");
};

// Lists the suspended sales of this till; only the sale's own cashier may
// pick one. On OK the operation code and the key (work directory + the
// row's date-time "yyyyMMddhhmmss" + trimmed cashier) come back; both are
// cleared first. True on OK on a valid row.
bool BuscaVentaPendiente(QString& codigoOperacion, QString& llave);

// Deletes the ventas_pendientes row of till, cashier and date-time. True
// when deleted; the database's text comes back in mensaje.
bool BorraVentaPendiente(int caja, const QString& cajero, const QDateTime& fechaHora,
                         QString& mensaje);

// Replaceable bodies; empty: the unit's own. Reset with ServiciosBuscaVentasPendientes = {}.
struct TServiciosBuscaVentasPendientes {
    std::function<bool(QString&, QString&)> BuscaVentaPendiente;
    std::function<bool(int, const QString&, const QDateTime&, QString&)> BorraVentaPendiente;
};
extern TServiciosBuscaVentasPendientes ServiciosBuscaVentasPendientes;
