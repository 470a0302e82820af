#pragma once
// The break-down of one accounting-entry line into sub-accounts of the
// branch's chart, each with its amount, on DMReporte's partials filtered to
// the account. Closing checks that the sub-accounts add up to the line.
#include <QDialog>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace data {
class DataSetModel;
}

class TfrmEditaParcialesPoliza : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaParcialesPoliza(QWidget* parent = nullptr);
    ~TfrmEditaParcialesPoliza() override;

    QTableView* GridEntrega;
    data::DataSetModel* DsCuentasParciales;
    QPushButton* btnBuscar;
    QPushButton* btnEliminar;
    QPushButton* btnTransfiere;
    QPushButton* BtnSalir;
    QLabel* lblTotalCuenta;
    QLabel* lblTotalSubCuenta;
    QMenu* PopMenuPagos;

    // Editor state (set by EditaParcialesPoliza).
    QChar TipoPoliza = 'I';
    QString TipoCuenta;            // side of the account
    QString Cuenta, NombreCuenta;
    double ImporteCuenta = 0;
    double SumaSubCuentas = 0;
    bool PermiteDiferencias = false;
    bool Ajusta = false;
    bool Modificado = false;

    void FormShow();
    void SumaParciales();
    bool ValidaParcial();
    // The same of a row whose cell was left by a click, wherever the cursor
    // is now: it goes back there when the row passes.
    bool ValidaParcialDejado(int fila);
    void EliminaParcial();
    void mnuBuscarClick();
    void mnuTransfiereRestaClick();
    void mnuGuardarClick();
    void MnuCalculadoraClick();

protected:
    void showEvent(class QShowEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool FormCloseQuery();
    // The key of GridEntregaKeyDown; true when it was taken.
    bool GridEntregaKeyDown(int tecla, Qt::KeyboardModifiers modificadores);
    void ActuaComoEnter();
    bool FPuedeCerrar = false;
    QChar FModoCierre = 'S';
    bool FCerrando = false;
    class TDelegadoTeclas* delegado_ = nullptr;
};

// Opens the editor modally on the account's partials. modificado: whether
// any partial changed; totalAjustado: the partials' sum when differences
// are allowed and the user agreed to adjust the line, else 0.
void EditaParcialesPoliza(const QString& cuenta, const QString& nombre, QChar tipoPoliza,
                          const QString& tipoCuenta, bool permiteDiferencias, double importe,
                          bool& modificado, double& totalAjustado);
