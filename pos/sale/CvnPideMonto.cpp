/*
 * Prompts for one amount and closes on OK only when it lies within the bounds. PideMonto loads the
 * form with bounds, caption and starting value and runs it; the check sits in done, which the
 * dialog's accept and reject both go through, and the accepted number travels back in Monto.
 */
#include "pos/sale/CvnPideMonto.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideComun.h"

TFrmMonto* FrmMonto = nullptr;   // estado: proceso: the window while it is open; whoever makes it sets it

TFrmMonto::TFrmMonto(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmMonto"));
    auto* layout = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    lblPrompt = new QLabel(QStringLiteral("Importe ?"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    EdtMonto = new QLineEdit(this);
    EdtMonto->setObjectName(QStringLiteral("EdtMonto"));
    EdtMonto->setMaxLength(12);
    EdtMonto->setAlignment(Qt::AlignRight);
    fila->addWidget(lblPrompt);
    fila->addWidget(EdtMonto);
    layout->addLayout(fila);

    TerminaDialogoPide(*this, layout, BtnAceptar, BtnCancelar);
}

void TFrmMonto::done(int resultado)
{
    // Only result 1 is checked, so leaving never depends on what was typed. Returning without
    // QDialog::done keeps the dialog open.
    if (resultado == 1) {
        double valor = 0;
        const QString error = RevisaNumeroCapturado(
            *EdtMonto, Minimo, Maximo,
            "Solo valores entre " + FormateaNumero(gFormatoMoneda, Minimo).trimmed() + " y " +
                FormateaNumero(gFormatoMoneda, Maximo).trimmed(),
            valor);
        if (!error.isEmpty()) {
            // what was typed stays, to be corrected
            RechazaCaptura(EdtMonto, error);
            return;
        }
        Monto = valor;
    }
    QDialog::done(resultado);
}

bool PideMonto(const QString& titulo, const QString& prompt, double& monto, double maximo,
               double minimo)
{
    TFrmMonto forma(ui::Parent());
    FrmMonto = &forma;
    struct Libera {
        ~Libera() { FrmMonto = nullptr; }
    } libera;
    forma.setWindowTitle(titulo);
    if (!prompt.isEmpty())
        forma.lblPrompt->setText(prompt);
    forma.MontoInicial = monto;
    forma.Monto = monto;
    // Both bounds start at 0 in the form, so they must be set before it runs or only 0 would be
    // accepted.
    forma.Minimo = minimo;
    forma.Maximo = maximo;
    // Trimmed because padding would count against the box's 12 characters.
    forma.EdtMonto->setText(FormateaNumero(gFormatoImporte, monto).trimmed());
    forma.EdtMonto->selectAll();
    forma.EdtMonto->setFocus();
    const bool aceptado = ui::RunModal(forma) == 1;
    monto = aceptado ? forma.Monto : forma.MontoInicial;
    return aceptado;
}

bool PideMontoCatalogos(const QString& titulo, const QString& prompt, double& monto,
                        double minimo, double maximo)
{
    // Both bounds are doubles, so swapping them still compiles; with 1 and 500 in the wrong order
    // no amount passes.
    return PideMonto(titulo, prompt, monto, maximo, minimo);
}
