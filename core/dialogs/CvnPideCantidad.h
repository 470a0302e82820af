#pragma once
// The quantity prompt with a range: the initial value is also the highest
// accepted and what a cancel gives back.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmCantidad : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCantidad(QWidget* owner = nullptr);

    QLabel* lblPrompt;
    QLineEdit* EdtMonto;
    QPushButton* BtnAceptar;   // "&Aceptar"
    QPushButton* BtnSalir;     // "&Salir"

    QString Mascara;
    double Minimo = 0;
    double Maximo = 0;
    double Valor = 0;

    // A number from Minimo to Maximo closes; anything else says the range,
    // puts the initial value back and keeps asking.
    void accept() override;
};

// True only for "&Aceptar"; cantidad takes the accepted value, or the
// initial one when cancelled.
bool PideCantidad(const QString& titulo, const QString& mensaje, const QString& mascara, double& cantidad,
                  double inicial, double minimo);
