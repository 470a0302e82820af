#pragma once
// The salesperson of the sale: a user chosen from the list or typed by key,
// or, when the salesperson function asks for a password, the user who
// authorises it.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TFrmPideVendedor : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPideVendedor(QWidget* owner = nullptr);

    QLabel* Label1;             // "Vendedor ?"
    QComboBox* cmbVendedor;     // key padded to 7 + name; at most 6 typed characters
    QPushButton* btnConsulta;   // "F2 &Busca"
    QPushButton* BtnAceptar;    // modal result 1
    QPushButton* BtnCancelar;   // "&Salir", modal result 2

    bool Requerido = false;     // while shown

    // Every user, the header's salesperson preselected.
    void LlenaVendedores();
    // Catalogue search of users; the choice goes into the combo.
    void btnConsultaClick();
    void done(int resultado) override;   // the salesperson check

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFrmPideVendedor* FrmPideVendedor;   // the prompt while it is shown

// Salesperson function: a password-protected function 25 makes the
// authorising user the salesperson; otherwise the prompt runs, and its combo
// becomes the sale's salesperson in every case (TDMVenta::AsignaVendedorVenta).
// True when accepted or when no salesperson is required.
bool PideVendedor(bool requerido);
