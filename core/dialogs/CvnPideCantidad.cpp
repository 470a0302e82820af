/*
 * Asks for a number within a range and keeps the dialog open until it gets one or the user leaves.
 * PideCantidad sets the mask, the limits and the starting text before showing the form. The form's
 * accept() checks the entry and leaves the number in Valor, which PideCantidad reads after the
 * dialog closes.
 */
#include "core/dialogs/CvnPideCantidad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialogs/CvnAvisos.h"
#include "platform/data/Format.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextLimits.h"

namespace {
// Trimmed because the result goes into an edit field and into the middle of a message.
QString Formatea(const QString& mascara, double valor) { return data::FormatFloat(mascara, valor).trimmed(); }
} // namespace

TFrmCantidad::TFrmCantidad(QWidget* owner) : QDialog(owner ? owner : ui::Parent())
{
    setObjectName("FrmCantidad");
    auto* l = new QVBoxLayout(this);
    lblPrompt = new QLabel(QStringLiteral("Cantidad ?"));
    lblPrompt->setObjectName("lblPrompt");
    EdtMonto = new QLineEdit(QStringLiteral("0"));
    EdtMonto->setObjectName("EdtMonto");
    EdtMonto->setMaxLength(12);
    l->addWidget(lblPrompt);
    l->addWidget(EdtMonto);
    auto* b = new QHBoxLayout;
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    BtnAceptar->setObjectName("BtnAceptar");
    BtnAceptar->setDefault(true);
    BtnSalir = new QPushButton(QStringLiteral("&Salir"));
    BtnSalir->setObjectName("BtnSalir");
    b->addWidget(BtnAceptar);
    b->addWidget(BtnSalir);
    l->addLayout(b);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmCantidad::accept);
    connect(BtnSalir, &QPushButton::clicked, this, &TFrmCantidad::reject);
}

// Overrides the dialog's own accept, so an entry that fails the check never reaches
// QDialog::accept() and the window stays open.
void TFrmCantidad::accept()
{
    // a comma only groups thousands: "12,5" is no quantity, never 125
    const std::optional<double> v = data::ParseTypedNumber(EdtMonto->text().trimmed(), -1);
    // Both limits are accepted. With Minimo 1 and Maximo 5, 1 and 5 pass, while 0.5 and 6 bring up
    // the range message.
    if (v && *v >= Minimo && *v <= Maximo) {
        Valor = *v;
        QDialog::accept();
        return;
    }
    // An empty v means the text was no number and gets its own message; a number outside the range
    // gets the limits, written with the same mask as the field.
    MuestraAviso(false, false,
                 v ? "Solo valores entre " + Formatea(Mascara, Minimo) + " y " + Formatea(Mascara, Maximo)
                   : ui::InvalidNumberIn(EdtMonto));
    // what was typed stays, to be corrected
    EdtMonto->setFocus();
    EdtMonto->selectAll();
}

bool PideCantidad(const QString& titulo, const QString& mensaje, const QString& mascara, double& cantidad,
                  double inicial, double minimo)
{
    TFrmCantidad f;
    f.setWindowTitle(titulo);
    // An empty mensaje keeps the form's "Cantidad ?".
    if (!mensaje.isEmpty())
        f.lblPrompt->setText(mensaje);
    f.Mascara = mascara;
    f.Minimo = minimo;
    // The starting quantity is the ceiling, so the user can confirm or lower it but not raise it.
    f.Maximo = inicial;
    f.EdtMonto->setText(Formatea(mascara, inicial));
    f.EdtMonto->setFocus();
    f.EdtMonto->selectAll();
    const bool aceptado = ui::RunModal(f) == QDialog::Accepted;
    // cantidad is written on both paths, so what it held before the call is lost even on a cancel.
    cantidad = aceptado ? f.Valor : inicial;
    return aceptado;
}
