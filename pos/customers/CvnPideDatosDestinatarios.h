#pragma once
// The recipient dialog of the gift deliveries ("Datos Gererales del
// Cliente"): looks a recipient up by number, adds one (under the highest
// number + 1 when none is typed) or changes one.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFrmPideAltasDestinatarios : public QDialog {
    Q_OBJECT
public:
    TFrmPideAltasDestinatarios(bool aceptaSiempre, bool aceptaConNumero, bool permiteBuscar,
                               const QString& numero, QWidget* parent = nullptr);

    QLineEdit *edtNumero = nullptr, *edtNombre = nullptr, *edtCalle = nullptr, *edtColonia = nullptr,
              *edtDelegacion = nullptr, *edtCiudad = nullptr, *edtCodPostal = nullptr,
              *edtTelefonos = nullptr, *edtReferencia = nullptr;
    QCheckBox* chkConservar = nullptr;
    QPushButton *btnAceptar = nullptr, *btnSalir = nullptr, *btnBusca = nullptr;

    // Shows the recipient of the number box; false when none.
    bool MuestraDestinatario();
    void Busca();
    // The checks and the save; false (message shown) keeps the dialog open.
    bool Guarda();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString numeroInicial_;
    bool mostrado_ = false;
};

// True on OK: numero is the saved recipient's number.
bool PideAltasDestinatario(bool aceptaSiempre, bool aceptaConNumero, bool permiteBuscar, QString& numero);
