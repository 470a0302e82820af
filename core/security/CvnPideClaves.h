#pragma once
// The password change dialog of the login (an expired password must be
// replaced before the user goes on).
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmCambiaPassword : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCambiaPassword(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* EdtContrasena1;
    QLabel* Label2;
    QLineEdit* EdtContrasena2;
    QPushButton* BtnAceptar;

    void BtnAceptarClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFrmCambiaPassword* FrmCambiaPassword;   // the dialog while it is shown
