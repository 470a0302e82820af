#pragma once
// "Captura cantidades de pedido": codes scanned or typed in a plain list
// (DMPedidos->DataCantidades) with the quantity received or supplied, the
// quantity ordered and the cost; "F10 &Guardar" makes the order's lines
// named in the list hold exactly those quantities (AplicaCantidadesCaptura).
#include <QChar>
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class TDelegadoTeclas;

namespace data {
class DataSetModel;
}

class TfrmCapturaManual : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCapturaManual(QWidget* owner = nullptr);
    ~TfrmCapturaManual() override;

    QTableView* GridEntrega = nullptr;
    QLineEdit* edtCantidad = nullptr;   // "Cantidad"
    QLineEdit* edtImporte = nullptr;    // "Importe"
    QPushButton* btnSalir = nullptr;
    QPushButton* btnGuardar = nullptr;
    QPushButton* btnBuscar = nullptr;

    QChar Modo = QLatin1Char('S');
    bool PuedeCerrar = false;

    void FormShow();
    bool ValidaRenglonCaptura();
    // The same of a row whose cell was left by a click, wherever the cursor
    // is now: it goes back there when the row passes.
    bool ValidaRenglonDejado(int fila);
    void TotalizaCaptura();
    void BorraRenglonCaptura();
    void mnuBuscaArticuloClick();
    void mnuGuardarClick();
    void MnuSalirClick();
    void MnuCalculadoraClick();
    // The grid's keys; true when the key was taken.
    bool GridEntregaKeyDown(int tecla, Qt::KeyboardModifiers modificadores);

    void reject() override;
    void done(int resultado) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MuestraTotales();
    void SeleccionaColumna(int columna);
    data::DataSetModel* modelo_ = nullptr;
    TDelegadoTeclas* delegado_ = nullptr;
};

// The capture of the order; true when it ended with "F10 &Guardar".
bool CapturaCantidadesPedido(int idPedido);

// After an accepted capture: every line (and attribute row) of the order
// named in the capture list gets exactly the captured quantity; the others
// keep theirs. The list stays as it is.
void AplicaCantidadesCaptura();
