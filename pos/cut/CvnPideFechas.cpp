/*
 * Asks for a range of dates in a small modal window and hands both dates back to the caller.
 * PideFechasPropia builds the window on the stack, sets both pickers to the current date, runs it
 * and reads the pickers afterwards. The order of the dates is checked on accepting, in
 * BtnAceptarClick, while Salir closes without any check.
 */
#include "pos/cut/CvnPideFechas.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnResultadoModal.h"
#include "core/util/CvnReloj.h"
#include "platform/ui/Dialogs.h"
#include "pos/cut/CvnBuscaCortes.h"

namespace {

// Enter in the initial date goes on to the final one; Aceptar itself
// (clicked, Alt+A or Enter elsewhere) accepts.
class TEnterAFinal : public QObject {
public:
    TEnterAFinal(QWidget* final, QObject* padre) : QObject(padre), final_(final) {}

protected:
    // Returning true keeps Enter from reaching the dialog, whose default button would otherwise
    // accept before the final date was looked at.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                final_->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    QWidget* final_;
};

} // namespace

TFrmPideFechas::TFrmPideFechas(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPideFechas"));
    setWindowTitle(QStringLiteral("Captura Fecha Proceso"));
    auto* raiz = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    const auto fecha = [this](const char* nombre) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QLatin1String(nombre));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    DTPFechaInicial = fecha("DTPFechaInicial");
    DTpFechaFinal = fecha("DTpFechaFinal");
    campos->addRow(QStringLiteral("Fecha inicial"), DTPFechaInicial);
    campos->addRow(QStringLiteral("Fecha final"), DTpFechaFinal);
    raiz->addLayout(campos);
    auto* botones = new QHBoxLayout;
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    BtnSalir = new QPushButton(QStringLiteral("&Salir"), this);
    BtnSalir->setObjectName(QStringLiteral("BtnSalir"));
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnSalir);
    raiz->addLayout(botones);
    // The dialog is the filter's parent and deletes it; the filter merely points to the final
    // date's picker.
    DTPFechaInicial->installEventFilter(new TEnterAFinal(DTpFechaFinal, this));
    connect(BtnAceptar, &QPushButton::clicked, this, [this] { BtnAceptarClick(); });
    connect(BtnSalir, &QPushButton::clicked, this, [this] { done(kResultadoModalCancelado); });
}

// Equal dates pass, so a single day is a valid range. A refused range leaves the window open with
// the cursor on the initial date.
void TFrmPideFechas::BtnAceptarClick()
{
    if (DTPFechaInicial->date() > DTpFechaFinal->date()) {
        MuestraAviso(false, false,
                     QStringLiteral("La fecha inicial debe ser menor o igual que la final"));
        DTPFechaInicial->setFocus(Qt::OtherFocusReason);
        return;
    }
    done(kResultadoModalOk);
}

namespace corte {

bool PideFechasPropia(const QString& titulo, QDate& desde, QDate& hasta)
{
    TFrmPideFechas forma(ui::Parent());
    if (!titulo.isEmpty())
        forma.setWindowTitle(titulo);
    // Stays invalid when there is no DMComun or the server's date could not be had; the date then
    // comes from HoyReloj.
    QDateTime hoy;
    if (DMComun)
        DMComun->FechaHoraServidor(hoy);
    const QDate fecha = hoy.isValid() ? hoy.date() : HoyReloj();
    forma.DTPFechaInicial->setDate(fecha);
    forma.DTpFechaFinal->setDate(fecha);
    const int r = ui::RunModal(forma);
    // both dates come back, also on cancel; the caller looks at the result
    desde = forma.DTPFechaInicial->date();
    hasta = forma.DTpFechaFinal->date();
    // Any way out other than Aceptar gives false, although desde and hasta have been overwritten
    // by then.
    return r == kResultadoModalOk;
}

} // namespace corte
