/*
 * Asks for the unit type of up to four characters in a modal dialog that PideTipoUnidades seeds
 * with the caller's text and reads back only when the modal result is 1.
 */
#include "backoffice/purchasing/CvnPideTipoUnidades.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideComun.h"

TfrmTipoUnidades::TfrmTipoUnidades(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTipoUnidades"));
    auto* layout = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    lblPrompt = new QLabel(QStringLiteral("Tipo Unidades ?"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    edtTipoUdes = new QLineEdit(this);
    edtTipoUdes->setObjectName(QStringLiteral("edtTipoUdes"));
    // QLineEdit cuts text set by code to this length too, so a longer incoming tipo is shown, and
    // accepted, shortened.
    edtTipoUdes->setMaxLength(4);
    fila->addWidget(lblPrompt);
    fila->addWidget(edtTipoUdes);
    layout->addLayout(fila);
    TerminaDialogoPide(*this, layout, BtnAceptar, BtnCancelar);
}

bool PideTipoUnidades(const QString& titulo, QString& tipo)
{
    TfrmTipoUnidades forma(ui::Parent());
    forma.setWindowTitle(titulo);
    forma.edtTipoUdes->setText(tipo);
    forma.edtTipoUdes->setFocus();
    if (ui::RunModal(forma) != 1)
        return false;
    // A blank entry that is accepted gives an empty tipo with a true result.
    tipo = forma.edtTipoUdes->text().trimmed();
    return true;
}
