#pragma once
// The one-date prompt.
#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QPushButton;

class TFrmPideFecha : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPideFecha(QWidget* owner = nullptr);

    QDateEdit* DTPFechaProceso;
    QPushButton* BtnAceptar;    // modal result 1
    QPushButton* BtnCancelar;   // "&Salir", modal result 2
};

extern TFrmPideFecha* FrmPideFecha;   // the prompt while it is shown

// Asks for a date under the caption titulo; the picker starts at fecha, or at
// the database server's date when fecha is null. True when accepted: fecha
// then holds the chosen date. Cancelled, fecha stays as it was.
bool PideFecha(const QString& titulo, QDate& fecha);
