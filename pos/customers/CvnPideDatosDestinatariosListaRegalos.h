#pragma once
// The honoree dialog of the gift registry ("Datos Gererales del Festejado"):
// looks an honoree up by number, adds one under a new code of this branch,
// changes or deletes one (only while none of its events lists articles).
#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace data {
class Connection;
}

// Codes of honorees and events: this branch padded with '0' to 3, then the
// number padded with '0' to 10.
QString CodigoRegistro(const QString& sucursal, qint64 numero);
// A typed code of 4 to 12 characters: its first 3 stay and the rest is
// padded with '0' to 10. Anything else comes back trimmed as typed.
QString ExpandeCodigoRegistro(const QString& texto);
// The number after a highest code: its last 10 characters plus 1 (1 when
// there is none or it is not a number).
qint64 SiguienteNumeroRegistro(const QString& codigoMayor);

class TFrmPideAltasDestinatariosListaRegalos : public QDialog {
    Q_OBJECT
public:
    TFrmPideAltasDestinatariosListaRegalos(bool aceptaSiempre, bool numeroEditable, bool permiteBuscar,
                                           const QString& codigo, const QDate& fecha,
                                           QWidget* parent = nullptr);
    ~TFrmPideAltasDestinatariosListaRegalos() override;

    QLineEdit *edtNumero = nullptr, *edtNombre = nullptr, *edtCalle = nullptr, *edtColonia = nullptr,
              *edtDelegacion = nullptr, *edtCiudad = nullptr, *edtCodPostal = nullptr,
              *edtTelefonos = nullptr, *edtReferencia = nullptr;
    QDateEdit* dtpFecha = nullptr;
    QPushButton *btnBusca = nullptr, *btnAceptar = nullptr, *btnEliminar = nullptr, *btnSalir = nullptr;

    // Shows the honoree of the number box (expanded); false when none.
    bool MuestraFestejado(bool avisa);
    void Busca();
    void Elimina();
    // Writes the honoree (a new one under a new code); false with the
    // message shown.
    bool Guarda();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString codigoInicial_;
    bool mostrado_ = false;
};

// Opens the honoree dialog on codigo and fecha. True when it was accepted
// with a 13-character code; codigo and fecha then hold the dialog's. Left
// with Esc: false, and codigo comes back empty (nothing is to be created or
// re-assigned).
bool PideAltasFestejado(bool aceptaSiempre, bool numeroEditable, bool permiteBuscar, QString& codigo,
                        QDate& fecha);
