#pragma once
// The customer's own order number (alternate service-order number) of the
// current sale line.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmPideOrdenAlterno : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPideOrdenAlterno(QWidget* owner = nullptr);

    QLabel* Label1;              // "No. Orden Alterno ?"
    QLineEdit* edtNumeroOrden;   // at most 10 characters
    QPushButton* BtnAceptar;     // modal result 1
    QPushButton* BtnCancelar;    // "&Salir", modal result 2

    QString NumeroInicial;       // the line's number when the prompt opened

    // Catalogue search of service orders into the field.
    void BuscaOrden();
    void done(int resultado) override;   // a number in use needs a Yes

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFrmPideOrdenAlterno* FrmPideOrdenAlterno;   // the prompt while it is shown

// Asks the alternate order number of the current line of DMVenta's lines and,
// when accepted, writes it into the line's NumOrdenAlterno (posted).
void PideOrdenAlterno();
