/*
 * Asks for a date in a small modal form with a calendar. PideFecha picks the starting date,
 * publishes the form through FrmPideFecha while it is open and hands the date back when it is
 * accepted.
 */
#include "core/dialogs/CvnPideFecha.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnDialogos.h"
#include "core/util/CvnReloj.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmPideFecha* FrmPideFecha = nullptr;

TFrmPideFecha::TFrmPideFecha(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPideFecha"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    DTPFechaProceso = new QDateEdit(this);
    DTPFechaProceso->setObjectName(QStringLiteral("DTPFechaProceso"));
    DTPFechaProceso->setCalendarPopup(true);
    DTPFechaProceso->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    layout->addWidget(DTPFechaProceso);

    layout->addLayout(CreaBotonesAceptar(this, BtnAceptar, BtnCancelar));
}

bool PideFecha(const QString& titulo, QDate& fecha)
{
    TFrmPideFecha forma(ui::Parent());
    FrmPideFecha = &forma;
    forma.setWindowTitle(titulo);
    // Works on a copy, so a null fecha is still null after a cancel.
    QDate inicial = fecha;
    if (inicial.isNull()) {
        // The clock's time is the fallback: it stays when there is no DMComun to ask for the
        // server's.
        QDateTime servidor = AhoraReloj();
        if (DMComun)
            DMComun->FechaHoraServidor(servidor);
        inicial = servidor.date();
    }
    forma.DTPFechaProceso->setDate(inicial);
    forma.DTPFechaProceso->setFocus();
    const bool aceptada = ui::RunModal(forma) == 1;
    // Cleared before returning, since forma lives on the stack and the pointer would otherwise
    // outlive it.
    FrmPideFecha = nullptr;
    // Only an accepted date replaces the caller's.
    if (aceptada)
        fecha = forma.DTPFechaProceso->date();
    return aceptada;
}
