#pragma once
// The two line discounts (percent) and the rebate (amount) of the selected
// sale lines.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmDescuentoBonifica : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDescuentoBonifica(QWidget* owner = nullptr);

    QLabel* Label1;              // "% Descuento 1"
    QLineEdit* EdtDescuento1;    // at most 6 characters
    QLabel* Label2;              // "% Descuento 2"
    QLineEdit* EdtDescuento2;    // at most 6 characters
    QLabel* Label3;              // "Importe Bonificación"
    QLineEdit* EdtBonifica;      // at most 10 characters
    QPushButton* BtnAceptar;     // default; modal result 1
    QPushButton* BtnCancelar;    // "&Cancelar", modal result 2

    // --- while shown: the last values read --------------------------------
    double Descuento1 = 0;
    double Descuento2 = 0;
    double Bonifica = 0;

    // Enter in the first two fields moves on; otherwise checks the three.
    void BtnAceptarClick();
};

extern TFrmDescuentoBonifica* FrmDescuentoBonifica;   // the prompt while it is shown

// Shows the three values ("#,##0.00"), read-only unless editable. True when
// accepted; the three values are the last ones the prompt read (so a refused
// field leaves its value at 0), and stay as given when nothing was read.
bool PideDescuentoBonificacion(bool editable, double& descuento1, double& descuento2,
                               double& bonifica);
