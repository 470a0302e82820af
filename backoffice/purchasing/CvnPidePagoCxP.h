#pragma once
// The payment form and document of a batch of supplier payments.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmPagoCxP : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPagoCxP(QWidget* owner = nullptr);

    QLabel* lblImporte;
    QComboBox* cmbFormaPago;
    QLabel* lblNumDocumento;
    QLineEdit* edtNumDocumento;
    QPushButton* BtnBusca;      // "&Busca"
    QPushButton* BtnAceptar;    // "&Aceptar", modal result 1
    QPushButton* BtnCancelar;   // "&Salir", modal result 2

    // The forms that do not touch balances nor redeem points.
    void CargaFormasPago();
    void CambiaFormaPago();
    void BuscaFormaPago();
    QString CodigoPago() const;

    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void ReiniciaForma();
};

// Shows the prompt for order idPedido and the amount; the code and the
// document come back whatever the button. True for "&Aceptar" with a code.
bool PidePagoCxP(int idPedido, QString& codigoPago, QString& documento, double importe);
