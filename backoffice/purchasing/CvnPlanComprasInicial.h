#pragma once
// The purchase-plan data of one order: year, folio, invoice number, amount
// and the day the invoice was received.
#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QLineEdit;
class QPushButton;

class TfrmPlanComprasInicial : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPlanComprasInicial(QWidget* owner = nullptr);

    QLineEdit* edtFolioPlan;
    QLineEdit* edtAnoPlan;
    QLineEdit* edtNumFactura;
    QLineEdit* edtImpfactura;
    QDateEdit* DTPFechaRecibe;
    QPushButton* BtnAceptar;    // modal result 1
    QPushButton* BtnCancelar;   // "&Salir", modal result 2

    // What it was given.
    QString Sucursal, AnoInicial;
    int IdPedido = 0;

    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    QString AnoPrevio;   // the year last accepted

private:
    void SaleAnoPlan();
};

// True when "&Aceptar" closed it with a folio above 0; the five values are
// read back in every case (a folio or amount that does not convert keeps
// the value given).
bool PideDatosPlanCompras(const QString& sucursal, int idPedido, QString& ano, int& folio,
                          QString& factura, double& importe, QDate& fechaRecibe);
