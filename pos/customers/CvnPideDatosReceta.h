#pragma once
// The prescription prompt of a sale line ("Control de Recetas"): the
// prescribing doctor, the date and the boxes the treatment needs.
#include <QDate>
#include <QDialog>
#include <QString>

#include "pos/sale/CvnDMVentas.h"   // the remembered licence and date of the operation

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QGroupBox;

// Units per box read from an article description: the three characters
// after the first "C/", trimmed, as a whole number; 0 when there is none.
int UnidadesPorCajaReceta(const QString& descripcion);

// The checks of the dose boxes and the boxes they suggest.
enum class TCampoReceta { Ninguno, Tomar, Cada, Durante, Requeridas };
struct TSugerenciaReceta {
    QString mensaje;                    // empty: the dose is valid
    TCampoReceta campo = TCampoReceta::Ninguno;   // the box that receives the focus
    bool sinNumero = false;             // the box holds a text that is no number
    int sugeridas = 0;                  // boxes the treatment needs
};
// doses a day = 24 / hours (whole division), units = days x doses x units per
// dose, boxes = units / units per box rounded up.
TSugerenciaReceta SugiereCajasReceta(const QString& tomar, const QString& cada,
                                     const QString& durante, int unidadesPorCaja);
// The quantity the cashier requires: a whole number of 1 or more, not above
// the suggestion when the box size is known. Empty message: valid, in cantidad.
QString RevisaCantidadRequerida(const QString& requeridas, int unidadesPorCaja, int sugeridas,
                                int& cantidad);

class TFrmPideDatosReceta : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPideDatosReceta(QWidget* parent = nullptr);

    QGroupBox *gbxDoctor = nullptr, *gbxReceta = nullptr;
    QLineEdit* edtCedula = nullptr;
    QPushButton *btnNuevo = nullptr, *btnBusca = nullptr, *btnAceptar = nullptr, *btnSalir = nullptr;
    QPlainTextEdit* memDoctor = nullptr;
    QDateEdit* dtpFecha = nullptr;
    QLineEdit *edtTomar = nullptr, *edtCada = nullptr, *edtDurante = nullptr,
              *edtUnidadesCaja = nullptr, *edtSugeridas = nullptr, *edtRequeridas = nullptr;
    int UnidadesPorCaja = 0;
    int Sugeridas = 0;

    // Fills the dialog from the current sale line.
    void Prepara(bool editable);
    void Busca();
    void NuevoDoctor();
    // Recomputes "Sugeridas"; false on a wrong dose (its message shown, the
    // focus on its box).
    bool CalculaSugerencia();
    // The doctor of the licence box shown; false when missing (the doctor's
    // text emptied, the licence kept in its box for the cashier to mend).
    bool ConsultaDoctor(bool avisa);
    // The closing checks; forzado: "F10 Aceptar" focused or "Guardar y salir".
    void Acepta(bool forzado);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The licence refused: the box focused, its text selected.
    void RechazaLicencia();
    bool mostrado_ = false;
};

// For the current line of DMVenta->DataGridVenta. True at once when the line
// needs no prescription: pharmacy feature off, a customer profile other than
// 027, a line without code, CodCate4 other than "AC", or a reprint. Otherwise
// true when the cashier confirmed the prescription (writing the line's
// CedulaDoctorReceta, FechaReceta, Cantidad, CantidadTomarReceta,
// CantidadFrecuenciaReceta and CantidadDuracionReceta), false when cancelled:
// the line validation then deletes the line.
// pideAutorizacion false (the "Modifica Receta" entry, whose answer is not
// used): a dialog left without accepting asks no authorisation.
bool PideDatosReceta(bool editable, bool pideAutorizacion = true);
