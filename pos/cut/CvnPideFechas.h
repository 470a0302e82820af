#pragma once
// The date-range prompt ("Captura Fecha Proceso"): PideFechas of
// CvnBuscaCortes shows it.
#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

class TFrmPideFechas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPideFechas(QWidget* owner = nullptr);

    QDateEdit* DTPFechaInicial;
    QDateEdit* DTpFechaFinal;
    QPushButton* BtnAceptar;   // "&Aceptar"
    QPushButton* BtnSalir;     // "&Salir"

    // On the first date: moves to the second. A start after the end is
    // refused. Else closes with OK.
    void BtnAceptarClick();
};

namespace corte {
// PideFechas' own body: both pickers at the server's date; the dates come
// back without time, also on cancel. True: accepted.
bool PideFechasPropia(const QString& titulo, QDate& desde, QDate& hasta);
} // namespace corte
