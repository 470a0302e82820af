/*
 * Asks why goods are returned and records the answer in the sale header, when the general data
 * call for it. The combo's text carries everything: LlenaMotivosDevolucion builds rows as a key
 * padded to 4 plus a description, done cuts the key out to look it up, and PideMotivoDevolucion
 * cuts the text again for the header. Those column positions must change together.
 */
#include "pos/sale/CvnPideMotivoDevolucion.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideComun.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmPideMotivoDevolucion* FrmPideMotivoDevolucion = nullptr;

TFrmPideMotivoDevolucion::TFrmPideMotivoDevolucion(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPideMotivoDevolucion"));
    setWindowTitle(QStringLiteral("Motivo de la devolución"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(
        FilaCombo(this, QStringLiteral("Motivo ?"), Label1, "cmbMotivo", 280, cmbMotivo));
    TerminaDialogoPide(*this, layout, BtnAceptar, BtnCancelar);
}

void TFrmPideMotivoDevolucion::LlenaMotivosDevolucion()
{
    LlenaComboCatalogo(cmbMotivo,
                       QStringLiteral(" select * from motivos_devolucion order by cod_motivo"),
                       QStringLiteral("cod_motivo"), QStringLiteral("descripcion"), 4);
    // Filling an empty combo selects its first row, so the choice is cleared to make the user pick
    // one.
    VaciaCombo(cmbMotivo);
}

void TFrmPideMotivoDevolucion::done(int resultado)
{
    if (resultado == 1) {
        // Copied before the combo is emptied, since the message still quotes it. A typed "3" and a
        // picked "3   ROTO" both give the key "3".
        const QString texto = cmbMotivo->currentText();
        if (!BuscaMotivoDevolucion(texto.left(4).trimmed())) {
            VaciaCombo(cmbMotivo);
            RechazaCaptura(cmbMotivo, "Motivo " + texto.trimmed() + " no existente");
            return;
        }
    }
    QDialog::done(resultado);
}

bool PideMotivoDevolucion(QString& mensaje)
{
    if (DMComun->DataGenerales->FieldByName(QStringLiteral("pedir_motivo_devolucion"))
            .AsString()
            .trimmed() != QLatin1String("S"))
        return true;

    TFrmPideMotivoDevolucion forma(ui::Parent());
    FrmPideMotivoDevolucion = &forma;
    struct Libera {
        ~Libera() { FrmPideMotivoDevolucion = nullptr; }
    } libera;
    forma.LlenaMotivosDevolucion();
    forma.cmbMotivo->setFocus();
    const bool aceptado = ui::RunModal(forma) == 1;

    const QString texto = forma.cmbMotivo->currentText();
    const QString codigo = texto.left(2).trimmed();
    data::DataSet& venta = *DMVenta->DataVenta;
    venta.Edit();
    // A picked "3   ROTO" is stored as "3 ROTO": the description starts at position 4 and at most
    // 30 characters of it are taken.
    venta.FieldByName(QStringLiteral("MotivoDevolucion"))
        .SetAsString(codigo + " " + texto.mid(4, 30).trimmed());
    venta.Post();
    if (aceptado && !codigo.isEmpty())
        return true;
    mensaje = QStringLiteral("Se requiere motivo devolución");
    return false;
}
