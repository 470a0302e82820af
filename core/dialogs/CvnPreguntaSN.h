#pragma once
// Yes/No question with an optional time-out.
#include <QDialog>
#include <QString>

#include "platform/ui/Dialogs.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

extern quint16 gSegundosPreguntaSN;   // seconds left of the current question
void InicializaGlobalesPreguntaSN();  // no question counting (InicializaVariablesGlobales)

class TFrmPreguntaSN : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPreguntaSN(QWidget* owner = nullptr);

    QLabel* LblAviso;
    QPushButton* BtnSi;
    QPushButton* BtnNo;
    QLabel* LblContador;
    QTimer* TimerTimeOut;
    QTimer* TimerContador;

    void TimerContadorTimer();
    void TimerTimeOutTimer();
    void FormDeactivate();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

extern TFrmPreguntaSN* FrmPreguntaSN;   // the question while it is shown

// True only when the user answers Yes. With timeout > 0 (milliseconds) the
// question answers No by itself once that time has passed, as long as its
// window stayed active; once it loses the focus it waits for the user.
// `porOmision` is the button Enter presses, named by every call (No for a
// question whose Yes ends a program, drops what was typed or changes data
// the user did not ask for): a scanner's Enter must not answer it.
bool PreguntaSN(quint16 timeout, const QString& pregunta, ui::Answer porOmision);
