#pragma once
// The supplier's invoice of an order applied to stock: number, amount,
// dates and credit days, which the save writes as the order's payable.
#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QLineEdit;
class QPushButton;
class TDMPedidos;

class TfrmCuentasPagarInicial : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCuentasPagarInicial(QWidget* owner = nullptr);

    QLineEdit* edtNumFactura;
    QLineEdit* edtImpfactura;
    QDateEdit* DTPFechaFactura;
    QLineEdit* edtDias;
    QDateEdit* dtpFechaVence;
    QPushButton* BtnAceptar;    // "&Aceptar", modal result 1
    QPushButton* BtnCancelar;   // "&Salir", modal result 2

    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CambiaDias();
    void CambiaVence();
    bool cambiando_ = false;
};

// The order window's payable values of the order being opened (empty for a
// new order or without payables): the stored invoice of the order.
void CargaCuentaPorPagar(TDMPedidos& pedidos, int idPedido, const QString& provedor);

// Proposes the invoice (the order's total with its taxes, the supplier's
// credit days), shows the dialog and takes its values back into the order
// module's invoice members whichever button closed it. True only for
// "&Aceptar".
bool PideCuentaPorPagar(TDMPedidos& pedidos, int idPedido, QString& error);
