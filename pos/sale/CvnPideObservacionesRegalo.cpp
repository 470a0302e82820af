/*
 * Lets the user pick a concept from a comma-ended list, or type a short one, and returns it in
 * upper case. PideObservacionesRegalo fills the combo, runs the form and reads the combo's text;
 * any result but 1 answers false and leaves concepto as it was.
 */
#include "pos/sale/CvnPideObservacionesRegalo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/util/TPString.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideComun.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmPideObservacionesRegalo* FrmPideObservacionesRegalo = nullptr;

TFrmPideObservacionesRegalo::TFrmPideObservacionesRegalo(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPideObservacionesRegalo"));
    setWindowTitle(QStringLiteral("Selección del Concepto de la Tarjeta de Regalo"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(FilaCombo(this, QStringLiteral("Concepto Regalo ?"), Label1, "cmbConceptos",
                                260, cmbConceptos));
    TerminaDialogoPide(*this, layout, BtnAceptar, BtnCancelar);
}

// Escape and the window's close button arrive here; done(2) gives them the same result as the
// cancel button.
void TFrmPideObservacionesRegalo::reject()
{
    if (cmbConceptos->count() > 0)
        cmbConceptos->setCurrentIndex(0);
    done(2);
}

bool PideObservacionesRegalo(const QString& lista, QString& concepto)
{
    if (lista.isEmpty())
        return false;
    TFrmPideObservacionesRegalo forma(ui::Parent());
    FrmPideObservacionesRegalo = &forma;
    struct Libera {
        ~Libera() { FrmPideObservacionesRegalo = nullptr; }
    } libera;
    QString resto = lista;
    // "BODA,XV," adds "BODA", leaves "XV,", adds "XV" and ends on an empty rest.
    for (qsizetype coma = resto.indexOf(QLatin1Char(',')); coma >= 0;
         coma = resto.indexOf(QLatin1Char(','))) {
        forma.cmbConceptos->addItem(resto.left(coma));
        resto.remove(0, coma + 1);
    }
    forma.cmbConceptos->setCurrentIndex(forma.cmbConceptos->count() > 0 ? 0 : -1);
    forma.cmbConceptos->setFocus();
    if (ui::RunModal(forma) != 1)
        return false;
    const QString texto = forma.cmbConceptos->currentText();
    if (texto.isEmpty())
        return false;
    concepto = Mayusculas(texto.trimmed());
    // Text of blanks only passes the test above and is turned down here.
    return !concepto.isEmpty();
}
