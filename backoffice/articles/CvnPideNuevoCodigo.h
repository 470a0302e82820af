#pragma once
// The new code and descriptions of an article copy. Closing with "&Aceptar"
// refuses a code already registered, a code holding the article separator
// and an empty code; Enter walks from field to field and accepts only from
// the button.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFrmNuevoCodigo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNuevoCodigo(QWidget* parent = nullptr);
    QLineEdit *edtCodigo = nullptr, *edtDescripcionCorta = nullptr, *edtDescripcionLarga = nullptr;
    QPushButton *BtnAceptar = nullptr, *BtnCancelar = nullptr, *btnBuscar = nullptr;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void btnBuscarClick();
    // A code already registered is refused ("Código X ya registrado"),
    // emptied and focused.
    bool CodigoLibre();
};

// True only when accepted with a code; the texts come back as the dialog
// holds them when it closes.
bool PideNuevoCodigo(QString& codigo, QString& descripcionCorta, QString& descripcionLarga);
