#pragma once
// The doctor dialog of the till ("Datos Doctores"): looks a licence up in
// doctores, and adds or changes the doctor (marked modificado 'S' for the
// next export).
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFrmPideAltasDoctores : public QDialog {
    Q_OBJECT
public:
    TFrmPideAltasDoctores(bool aceptaSiempre, bool cedulaEditable, bool permiteBuscar,
                          const QString& cedula, QWidget* parent = nullptr);

    QLineEdit *edtCedula = nullptr, *edtNombre = nullptr, *edtCalle = nullptr,
              *edtColonia = nullptr, *edtDelegacion = nullptr, *edtCiudad = nullptr,
              *edtCodPostal = nullptr, *edtTelefonos = nullptr, *edtUniversidad = nullptr;
    QPushButton *btnBusca = nullptr, *btnAceptar = nullptr, *btnSalir = nullptr;

    // F2: the catalogue search; the chosen licence is looked up.
    void Busca();
    // Writes the doctor; false (message shown, dialog kept) on a missing
    // licence or name or a database error.
    bool Guarda();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Fills the boxes from the stored doctor; false when not found.
    bool Consulta(const QString& cedula);
    void LimpiaDatos();
    QString cedulaInicial_;
    bool mostrado_ = false;
};

// Shows the doctor dialog on `cedula`; true when a doctor was saved. The
// licence box at closing goes back in `cedula` in every case.
bool PideAltasDoctores(bool aceptaSiempre, bool cedulaEditable, bool permiteBuscar, QString& cedula);
