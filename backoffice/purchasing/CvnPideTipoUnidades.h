#pragma once
// "Tipo Unidades ?": the unit type of an order line.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmTipoUnidades : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTipoUnidades(QWidget* owner = nullptr);

    QLabel* lblPrompt;
    QLineEdit* edtTipoUdes;     // at most 4 characters
    QPushButton* BtnAceptar;    // modal result 1
    QPushButton* BtnCancelar;   // "&Salir", modal result 2
};

// True when accepted: tipo is then the trimmed text; otherwise it keeps its value.
bool PideTipoUnidades(const QString& titulo, QString& tipo);
