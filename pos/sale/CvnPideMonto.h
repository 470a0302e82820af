#pragma once
// The amount prompt: one amount between a minimum and a maximum.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmMonto : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMonto(QWidget* owner = nullptr);

    QLabel* lblPrompt;          // "Importe ?"
    QLineEdit* EdtMonto;        // at most 12 characters
    QPushButton* BtnAceptar;    // modal result 1
    QPushButton* BtnCancelar;   // "&Salir", modal result 2

    // --- while shown -----------------------------------------------------
    double MontoInicial = 0;
    double Minimo = 0;
    double Maximo = 0;
    double Monto = 0;           // the accepted value

    void done(int resultado) override;   // checks the amount on OK
};

extern TFrmMonto* FrmMonto;   // the prompt while it is shown

// Asks for an amount under the caption titulo; prompt, when not empty,
// replaces "Importe ?". True when accepted: monto then holds a value
// between minimo and maximo (both included); otherwise it keeps its value.
bool PideMonto(const QString& titulo, const QString& prompt, double& monto, double maximo,
               double minimo);

// The back office's call of the same prompt (bounds in the other order).
bool PideMontoCatalogos(const QString& titulo, const QString& prompt, double& monto,
                        double minimo, double maximo);
