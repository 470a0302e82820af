/*
 * Asks for the payment form of an order's payable and, when that form requires it, a document
 * number. PidePagoCxP loads the combo through CargaFormasPago, runs the dialog and returns the
 * code and document. Each change of the combo reaches CambiaFormaPago, which opens or closes the
 * document field, and done() checks both values before closing with 1. The list, the lookups and
 * the checks share the single query DMComun->DataPagos, so its current row matters: fields are
 * read right after ExisteFormaPago has looked up the code.
 */
#include "backoffice/purchasing/CvnPidePagoCxP.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideComun.h"

TFrmPagoCxP::TFrmPagoCxP(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPagoCxP"));
    setWindowTitle(QStringLiteral("Forma de Pago"));
    auto* layout = new QVBoxLayout(this);
    lblImporte = new QLabel(this);
    lblImporte->setObjectName(QStringLiteral("lblImporte"));
    layout->addWidget(lblImporte);
    auto* forma = new QFormLayout;
    cmbFormaPago = new QComboBox(this);
    cmbFormaPago->setObjectName(QStringLiteral("cmbFormaPago"));
    cmbFormaPago->setEditable(false);
    cmbFormaPago->setMinimumWidth(260);
    edtNumDocumento = CampoPide(this, "edtNumDocumento", 20, false);
    lblNumDocumento = new QLabel(QStringLiteral("Num.Documento"), this);
    forma->addRow(QStringLiteral("Forma de Pago"), cmbFormaPago);
    forma->addRow(lblNumDocumento, edtNumDocumento);
    layout->addLayout(forma);
    BtnBusca = new QPushButton(QStringLiteral("&Busca"), this);
    BtnBusca->setObjectName(QStringLiteral("BtnBusca"));
    BtnBusca->setToolTip(QString::fromUtf8("Búsqueda de artículos"));
    BtnBusca->setAutoDefault(false);
    layout->addWidget(BtnBusca);
    TerminaDialogoPide(*this, layout, BtnAceptar, BtnCancelar);
    connect(BtnBusca, &QPushButton::clicked, this, [this] { BuscaFormaPago(); });
    // This also fires when code changes the selection, as BuscaFormaPago and ReiniciaForma do, so
    // the document field follows without a further call.
    connect(cmbFormaPago, &QComboBox::currentIndexChanged, this, [this] { CambiaFormaPago(); });
    cmbFormaPago->installEventFilter(this);
    edtNumDocumento->installEventFilter(this);
    BtnAceptar->installEventFilter(this);
}

QString TFrmPagoCxP::CodigoPago() const
{
    // The code is the text before the first space of the item, so "12  Cheque" gives "12". With
    // nothing selected the text is empty and so is the code.
    return ExtraeCampo(cmbFormaPago->currentText(), QStringLiteral(" "), 1).trimmed();
}

void TFrmPagoCxP::CargaFormasPago()
{
    // The first addItem on an empty combo selects it and would signal CambiaFormaPago, whose
    // lookup uses the same DataPagos this loop is walking.
    cmbFormaPago->blockSignals(true);
    cmbFormaPago->clear();
    data::Query& q = *DMComun->DataPagos;
    QString error;
    // In SQL a null afecta_saldos makes "not in" unknown, so those rows are left out along with
    // "1" and "2".
    if (DMComun->AbreConsulta(false, false, q,
                              "select * from pagos" + QString(" where afecta_saldos not in (") +
                                  data::Quote("1") + "," + data::Quote("2") + ")" +
                                  // a tender stored without the switch does not redeem points
                                  " and (redime_puntos=" + data::Quote("N") +
                                  " or redime_puntos=" + data::Quote("") +
                                  " or redime_puntos is null)" +
                                  " order by orden_despliegue",
                              error)) {
        for (q.First(); !q.Eof(); q.Next())
            cmbFormaPago->addItem(
                RellenaDerecha(q.FieldByName("cod_pago").AsString().trimmed(), 4) +
                q.FieldByName("descripcion").AsString().trimmed());
    } else {
        MuestraAviso(false, false, error);
    }
    cmbFormaPago->setCurrentIndex(cmbFormaPago->count() > 0 ? 0 : -1);
    cmbFormaPago->blockSignals(false);
    lblNumDocumento->setEnabled(false);
    edtNumDocumento->setEnabled(false);
    // Signals were blocked while filling, so the document field is adjusted here for the
    // preselected form.
    CambiaFormaPago();
    cmbFormaPago->setFocus();
}

void TFrmPagoCxP::CambiaFormaPago()
{
    bool pide = false;
    if (!CodigoPago().isEmpty() && ExisteFormaPago(CodigoPago()))
        pide = DMComun->DataPagos->FieldByName("pide_numero_doc").AsString().trimmed() ==
               QLatin1String("S");
    lblNumDocumento->setEnabled(pide);
    edtNumDocumento->setEnabled(pide);
    // A number typed for one form must not travel with another that asks for none. Between two
    // forms that both ask, the text is kept.
    if (!pide)
        edtNumDocumento->clear();
}

void TFrmPagoCxP::BuscaFormaPago()
{
    QString codigo = CodigoPago(), descripcion;
    if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Pagos"), QStringLiteral("pagos"),
                       codigo, descripcion))
        return;
    // Stays at -1 when the chosen code is not among the listed forms. The combo is then left
    // without selection, and done() refuses to accept until one is picked.
    int elegido = -1;
    for (int i = 0; i < cmbFormaPago->count() && elegido < 0; ++i)
        if (cmbFormaPago->itemText(i).left(3).trimmed() == codigo.trimmed())
            elegido = i;
    cmbFormaPago->setCurrentIndex(elegido);
}

void TFrmPagoCxP::ReiniciaForma()
{
    cmbFormaPago->setCurrentIndex(cmbFormaPago->count() > 0 ? 0 : -1);
    cmbFormaPago->setFocus();
}

bool TFrmPagoCxP::eventFilter(QObject* objeto, QEvent* evento)
{
    // Alt+A presses "Aceptar" as a click does, instead of walking the controls
    if (objeto == BtnAceptar && evento->type() == QEvent::Shortcut &&
        !static_cast<QShortcutEvent*>(evento)->isAmbiguous())
        BtnAceptar->setFocus(Qt::ShortcutFocusReason);
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_F2) {
            BuscaFormaPago();
            return true;
        }
        // Handled here so that Escape closes with 2 before the focused control can use the key.
        if (k->key() == Qt::Key_Escape) {
            done(2);
            return true;
        }
    }
    // leaving the tender by Tab or Enter goes to its document when it asks for one
    if (objeto == cmbFormaPago && evento->type() == QEvent::KeyPress && edtNumDocumento->isEnabled()) {
        // This applies only while the document field is enabled, since a disabled one cannot take
        // the focus. Otherwise the key follows its normal course.
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Tab || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            edtNumDocumento->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmPagoCxP::keyPressEvent(QKeyEvent* evento)
{
    // The filter covers just the combo, the document and BtnAceptar. F2 pressed on another
    // control, such as BtnBusca, climbs to the dialog and is caught here.
    if (evento->key() == Qt::Key_F2) {
        BuscaFormaPago();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TFrmPagoCxP::done(int resultado)
{
    if (resultado != 1) {
        QDialog::done(2);
        return;
    }
    const QString codigo = CodigoPago();
    if (codigo.isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("Se requiere una forma de pago"));
        ReiniciaForma();
        return;
    }
    // Besides checking the code, this lookup precedes the reads of pide_numero_doc and
    // num_digitos_doc below, so nothing that moves DataPagos may come between them.
    if (!ExisteFormaPago(codigo)) {
        MuestraAviso(false, false, "Forma de Pago " + codigo + " no existente");
        ReiniciaForma();
        return;
    }
    // Confirming from another control moves the focus on once the form is valid. The document is
    // checked only on the final confirmation.
    if (!BtnAceptar->hasFocus()) {
        focusNextChild();
        return;
    }
    data::Query& p = *DMComun->DataPagos;
    const int largo = int(edtNumDocumento->text().trimmed().size());
    if (p.FieldByName("pide_numero_doc").AsString().trimmed() != QLatin1String("S")) {
        // A form that asks for no document returns an empty one, even if the caller supplied a
        // number.
        edtNumDocumento->clear();
        lblNumDocumento->setEnabled(false);
        edtNumDocumento->setEnabled(false);
    } else if (largo < p.FieldByName("num_digitos_doc").AsInteger()) {
        // The minimum counts characters without outer spaces, digits or not. With num_digitos_doc
        // at 4, "123" is refused and "1234" passes; with 0 an empty document passes.
        MuestraAviso(false, false,
                     "El Numero de Documento debe tener al menos " +
                         QString::number(p.FieldByName("num_digitos_doc").AsInteger()) +
                         QString::fromUtf8(" dígitos"));
        lblNumDocumento->setEnabled(true);
        edtNumDocumento->setEnabled(true);
        edtNumDocumento->setFocus();
        return;
    }
    QDialog::done(1);
}

bool PidePagoCxP(int idPedido, QString& codigoPago, QString& documento, double importe)
{
    TFrmPagoCxP forma(ui::Parent());
    forma.setWindowTitle("Forma de Pago del pedido " + QString::number(idPedido));
    forma.lblImporte->setText("Importe a Pagar  " +
                              FormateaNumero(gFormatoMoneda, importe).trimmed());
    forma.CargaFormasPago();
    // Set after loading, because CambiaFormaPago clears the field when the first form asks for no
    // document.
    forma.edtNumDocumento->setText(documento);
    const bool ok = ui::RunModal(forma) == 1;
    // Both values are copied back even after a cancel, so they count only when the function
    // returns true.
    codigoPago = forma.CodigoPago();
    documento = forma.edtNumDocumento->text();
    return ok && !codigoPago.isEmpty();
}
