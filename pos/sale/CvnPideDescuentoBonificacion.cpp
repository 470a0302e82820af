/*
 * Asks for two percentages and an amount in one dialog and hands them back through the caller's
 * variables. PideDescuentoBonificacion copies the values into the form and shows them as text;
 * BtnAceptarClick reads that text back into the form's members, and these are copied out after the
 * dialog closes. The members are copied whatever the outcome, so the returned bool alone tells
 * whether the user accepted.
 */
#include "pos/sale/CvnPideDescuentoBonificacion.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/dialogs/CvnDialogos.h"
#include "core/util/CvnFormato.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideComun.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmDescuentoBonifica* FrmDescuentoBonifica = nullptr;

namespace {
// At the upper bounds the text just fits its box: "100.00" takes 6 characters and "100,000.00"
// takes 10.
const QString kMascara = QStringLiteral("#,##0.00");
} // namespace

TFrmDescuentoBonifica::TFrmDescuentoBonifica(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmDescuentoBonifica"));
    setWindowTitle(QStringLiteral("Descuentos por aplicar a artículos seleccionados"));
    auto* rejilla = new QGridLayout(this);
    auto fila = [this, rejilla](int n, const char* etiqueta, const char* nombreEtiqueta,
                                const char* nombre, int largo, QLabel*& label, QLineEdit*& edit) {
        // The captions go through UTF-8 for the accent in "Importe Bonificación".
        label = new QLabel(QString::fromUtf8(etiqueta), this);
        label->setObjectName(QString::fromLatin1(nombreEtiqueta));
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(nombre));
        edit->setMaxLength(largo);
        edit->setAlignment(Qt::AlignRight);
        rejilla->addWidget(label, n, 0);
        rejilla->addWidget(edit, n, 1);
    };
    fila(0, "% Descuento 1", "Label1", "EdtDescuento1", 6, Label1, EdtDescuento1);
    fila(1, "% Descuento 2", "Label2", "EdtDescuento2", 6, Label2, EdtDescuento2);
    fila(2, "Importe Bonificación", "Label3", "EdtBonifica", 10, Label3, EdtBonifica);

    rejilla->addLayout(CreaBotonesAceptar(this, BtnAceptar, BtnCancelar,
                                          QStringLiteral("&Cancelar"), false),
                       3, 0, 1, 2);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmDescuentoBonifica::BtnAceptarClick);
    FijaBordeDialogo(*this);
}

void TFrmDescuentoBonifica::BtnAceptarClick()
{
    // Enter is the OK button: in the first two fields it only moves on.
    QWidget* foco = focusWidget();
    if (foco == EdtDescuento1) {
        EdtDescuento2->setFocus();
        return;
    }
    if (foco == EdtDescuento2) {
        EdtBonifica->setFocus();
        return;
    }
    // Reached when the focus is on neither discount box. Each row ties a box to the member it
    // fills, so one loop can check all three with their own bounds.
    struct Campo {
        QLineEdit* edit;
        double* valor;
        double maximo;
        const char* mensaje;
    };
    const Campo campos[] = {
        {EdtDescuento1, &Descuento1, 100,
         "Porcentaje de descuento 1 incorrecto. Solo valores entre 0 y 100"},
        {EdtDescuento2, &Descuento2, 100,
         "Porcentaje de descuento 2 incorrecto. Solo valores entre 0 y 100"},
        {EdtBonifica, &Bonifica, 100000, "Bonificación incorrecta. Solo valores entre 0 y 100,000"},
    };
    // Boxes are read in order and the first refusal stops the loop. With 10, 150 and 5 typed,
    // Descuento1 becomes 10, Descuento2 becomes 0 and Bonifica keeps its earlier value.
    for (const Campo& c : campos) {
        if (c.edit->text().trimmed().isEmpty())
            c.edit->setText(QStringLiteral("0"));
        const QString error =
            RevisaNumeroCapturado(*c.edit, 0, c.maximo, QString::fromUtf8(c.mensaje), *c.valor);
        if (!error.isEmpty()) {
            // the value read is 0; the field keeps what was typed
            *c.valor = 0;
            RechazaCaptura(c.edit, error);
            return;
        }
    }
    done(1);
}

bool PideDescuentoBonificacion(bool editable, double& descuento1, double& descuento2,
                               double& bonifica)
{
    TFrmDescuentoBonifica forma(ui::Parent());
    FrmDescuentoBonifica = &forma;
    // Declared after forma, so it is destroyed first and the global is cleared before the dialog
    // it points to goes away.
    struct Libera {
        ~Libera() { FrmDescuentoBonifica = nullptr; }
    } libera;
    forma.Descuento1 = descuento1;
    forma.Descuento2 = descuento2;
    forma.Bonifica = bonifica;
    forma.EdtDescuento1->setText(FormateaNumero(kMascara, descuento1));
    forma.EdtDescuento2->setText(FormateaNumero(kMascara, descuento2));
    forma.EdtBonifica->setText(FormateaNumero(kMascara, bonifica));
    // Read-only boxes are still read back on OK, so accepting gives the value as shown: 33.333
    // displayed as "33.33" returns as 33.33.
    for (QLineEdit* e : {forma.EdtDescuento1, forma.EdtDescuento2, forma.EdtBonifica})
        e->setReadOnly(!editable);
    forma.EdtDescuento1->setFocus();
    const bool aceptado = ui::RunModal(forma) == 1;
    descuento1 = forma.Descuento1;
    descuento2 = forma.Descuento2;
    bonifica = forma.Bonifica;
    return aceptado;
}
