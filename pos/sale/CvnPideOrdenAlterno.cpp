/*
 * Edits the alternate order number of the sale's current line and warns when that number is
 * already in use. PideOrdenAlterno shows the line's number, F2 in the box opens a catalogue
 * search, and done asks for confirmation before a used number is accepted. The line is written
 * only after the dialog ends with 1. The same DataGridVenta serves for the starting value, the
 * duplicate check and the write, so its current line must not move in between.
 */
#include "pos/sale/CvnPideOrdenAlterno.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideComun.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmPideOrdenAlterno* FrmPideOrdenAlterno = nullptr;

namespace {

const QString kCampo = QStringLiteral("NumOrdenAlterno");

// Another line of the sale (not the current one) carries the number.
bool UsadoEnOtroRenglon(const QString& numero)
{
    data::DataSet& lineas = *DMVenta->DataGridVenta;
    const data::Field* campo = lineas.FindField(kCampo);
    if (!campo)
        return false;
    // Rows are read by index, so the current line stays where it is. It is skipped because its own
    // number is no duplicate.
    const int actual = lineas.CurrentRow();
    // numero has to come trimmed: a stored " 15 " matches "15".
    for (int fila = 0; fila < lineas.RecordCount(); ++fila)
        if (fila != actual && lineas.RowValue(fila, campo->Index()).toString().trimmed() == numero)
            return true;
    return false;
}

} // namespace

TFrmPideOrdenAlterno::TFrmPideOrdenAlterno(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPideOrdenAlterno"));
    auto* layout = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("No. Orden Alterno ?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtNumeroOrden = new QLineEdit(this);
    edtNumeroOrden->setObjectName(QStringLiteral("edtNumeroOrden"));
    edtNumeroOrden->setMaxLength(10);
    edtNumeroOrden->installEventFilter(this);
    fila->addWidget(Label1);
    fila->addWidget(edtNumeroOrden);
    layout->addLayout(fila);

    TerminaDialogoPide(*this, layout, BtnAceptar, BtnCancelar);
}

// Runs for the box because the constructor installs the dialog as its filter; returning true keeps
// F2 from reaching the box.
bool TFrmPideOrdenAlterno::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtNumeroOrden && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        BuscaOrden();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPideOrdenAlterno::BuscaOrden()
{
    QString numero = edtNumeroOrden->text().trimmed();
    QString descripcion;
    // The box changes only when the search answers true.
    if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Ordenes de Servicio"),
                      QStringLiteral("ordenes_servicio"), numero, descripcion))
        edtNumeroOrden->setText(numero);
    edtNumeroOrden->setFocus();
}

void TFrmPideOrdenAlterno::done(int resultado)
{
    const QString numero = edtNumeroOrden->text().trimmed();
    // An empty number is accepted without a question, so a line's number can be removed. Refusing
    // the reuse puts the starting number back and leaves the dialog open.
    if (resultado == 1 && !numero.isEmpty() &&
        (ExisteOrdenServicio(numero) || UsadoEnOtroRenglon(numero)) &&
        !ui::Ask("Numero de Orden Alterno " + numero + " ya utilizado." + "\r\n" +
                 "Desea asignarlo de nuevo ?", QString(), ui::Answer::Yes)) {
        edtNumeroOrden->setText(NumeroInicial);
        edtNumeroOrden->setFocus();
        return;
    }
    QDialog::done(resultado);
}

void PideOrdenAlterno()
{
    data::DataSet& lineas = *DMVenta->DataGridVenta;
    TFrmPideOrdenAlterno forma(ui::Parent());
    FrmPideOrdenAlterno = &forma;
    struct Libera {
        ~Libera() { FrmPideOrdenAlterno = nullptr; }
    } libera;
    forma.setWindowTitle(lineas.FieldByName(QStringLiteral("Codigo")).AsString() + " " +
                         lineas.FieldByName(QStringLiteral("Descripcion")).AsString());
    forma.NumeroInicial = lineas.FieldByName(kCampo).AsString();
    forma.edtNumeroOrden->setText(forma.NumeroInicial);
    forma.edtNumeroOrden->setFocus();
    if (ui::RunModal(forma) != 1)
        return;
    // A line already being edited or inserted is not put into edit again; Post follows in both
    // cases.
    const bool editaba = lineas.State() == data::DataSetState::Edit ||
                         lineas.State() == data::DataSetState::Insert;
    if (!editaba)
        lineas.Edit();
    lineas.FieldByName(kCampo).SetAsString(forma.edtNumeroOrden->text());
    lineas.Post();
}
