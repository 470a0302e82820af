#include "core/dialogs/CvnPreguntaSN.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/util/CvnTiposInicializa.h"
#include "platform/ui/Dialogs.h"

// the seconds left of the question on screen; each question starts it again
quint16 gSegundosPreguntaSN = 0;   // estado: llamada: PreguntaSN
// estado: proceso: the window while it is open; whoever makes it sets it
TFrmPreguntaSN* FrmPreguntaSN = nullptr;

TFrmPreguntaSN::TFrmPreguntaSN(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPreguntaSN"));
    setWindowTitle(QStringLiteral("Confirmación"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    LblAviso = new QLabel(this);
    LblAviso->setObjectName(QStringLiteral("LblAviso"));
    LblAviso->setAlignment(Qt::AlignCenter);
    LblAviso->setWordWrap(true);
    QFont letra(QStringLiteral("Arial"));
    letra.setPixelSize(19);
    letra.setBold(true);
    LblAviso->setFont(letra);
    layout->addWidget(LblAviso, 1);

    auto* botones = new QHBoxLayout;
    BtnSi = new QPushButton(QStringLiteral("&Si"), this);
    BtnSi->setObjectName(QStringLiteral("BtnSi"));
    // Si is the default, except for a question whose Si loses work (ends a
    // program, leaves a window dropping what was typed, deletes): those are
    // asked with No as the default. A scanner sends Enter after every code,
    // so an Enter meant for the field before must not answer them.
    BtnSi->setDefault(true);
    BtnNo = new QPushButton(QStringLiteral("&No"), this);
    BtnNo->setObjectName(QStringLiteral("BtnNo"));
    LblContador = new QLabel(this);
    LblContador->setObjectName(QStringLiteral("LblContador"));
    LblContador->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblContador->setMinimumWidth(40);
    botones->addStretch();
    botones->addWidget(BtnSi);
    botones->addWidget(BtnNo);
    botones->addStretch();
    botones->addWidget(LblContador);
    layout->addLayout(botones);
    connect(BtnSi, &QPushButton::clicked, this, [this] { done(6); });
    connect(BtnNo, &QPushButton::clicked, this, [this] { done(7); });

    TimerTimeOut = new QTimer(this);
    TimerTimeOut->setObjectName(QStringLiteral("TimerTimeOut"));
    TimerContador = new QTimer(this);
    TimerContador->setObjectName(QStringLiteral("TimerContador"));
    TimerContador->setInterval(1000);
    connect(TimerTimeOut, &QTimer::timeout, this, &TFrmPreguntaSN::TimerTimeOutTimer);
    connect(TimerContador, &QTimer::timeout, this, &TFrmPreguntaSN::TimerContadorTimer);

    setFixedSize(460, 170);
}

void TFrmPreguntaSN::TimerContadorTimer()
{
    if (gSegundosPreguntaSN > 0) {
        --gSegundosPreguntaSN;
        LblContador->setText(QString::number(gSegundosPreguntaSN));
    }
}

void TFrmPreguntaSN::TimerTimeOutTimer()
{
    // Only a question the user is looking at answers itself.
    if (isActiveWindow())
        done(7);
}

void TFrmPreguntaSN::FormDeactivate()
{
    // Once the question lost the focus it waits for the user for good.
    TimerTimeOut->stop();
    TimerContador->stop();
}

bool TFrmPreguntaSN::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QDialog::event(event);
}

// The answer's letter answers without Alt too, as in the system's message
// boxes: the focus rests on a button, so no field wants the letter.
void TFrmPreguntaSN::keyPressEvent(QKeyEvent* event)
{
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        if (event->key() == Qt::Key_S) {
            BtnSi->click();
            return;
        }
        if (event->key() == Qt::Key_N) {
            BtnNo->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool PreguntaSN(quint16 timeout, const QString& pregunta, ui::Answer porOmision)
{
    TFrmPreguntaSN forma(ui::Parent());
    FrmPreguntaSN = &forma;
    struct Libera {
        TFrmPreguntaSN& forma;
        ~Libera()
        {
            forma.TimerTimeOut->stop();
            forma.TimerContador->stop();
            FrmPreguntaSN = nullptr;
        }
    } libera{forma};

    ui::Centra(forma);
    forma.LblAviso->setText(pregunta);
    if (porOmision == ui::Answer::No) {
        // the focused button is the one Enter presses
        forma.BtnSi->setDefault(false);
        forma.BtnNo->setDefault(true);
        forma.BtnNo->setFocus(Qt::OtherFocusReason);
    }
    forma.TimerTimeOut->stop();
    forma.TimerContador->stop();
    forma.LblContador->hide();
    forma.LblContador->clear();
    gSegundosPreguntaSN = 0;
    if (timeout > 0) {
        gSegundosPreguntaSN = timeout / 1000;
        forma.LblContador->setText(QString::number(gSegundosPreguntaSN));
        forma.LblContador->show();
        forma.TimerContador->start();
        forma.TimerTimeOut->setInterval(timeout);
        forma.TimerTimeOut->start();
    }
    return ui::RunModal(forma) == 6;
}

void InicializaGlobalesPreguntaSN()
{
    gSegundosPreguntaSN = 0;
}

namespace {
[[maybe_unused]] const bool kGlobalesPreguntaSN =
    RegistraInicializaGlobales(&InicializaGlobalesPreguntaSN);
}
