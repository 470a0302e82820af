#pragma once
// The reason of a return, when the general data ask for one.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

class TFrmPideMotivoDevolucion : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPideMotivoDevolucion(QWidget* owner = nullptr);

    QLabel* Label1;             // "Motivo ?"
    QComboBox* cmbMotivo;       // code padded to 4 + description; at most 6 typed characters
    QPushButton* BtnAceptar;    // modal result 1
    QPushButton* BtnCancelar;   // "&Salir", modal result 2

    // Every return reason of motivos_devolucion, none chosen.
    void LlenaMotivosDevolucion();
    void done(int resultado) override;   // OK needs an existing reason
};

extern TFrmPideMotivoDevolucion* FrmPideMotivoDevolucion;   // the prompt while it is shown

// With generales.pedir_motivo_devolucion 'S' asks the reason and puts it
// into the sale header (MotivoDevolucion = code + " " + description); true
// when accepted with a reason. Without a reason mensaje receives
// "Se requiere motivo devolución". Not asked: true at once.
bool PideMotivoDevolucion(QString& mensaje);
