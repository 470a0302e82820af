/*
 * Asks for the year, folio, invoice number, amount and reception day of one order's purchase plan,
 * and hands them back through reference arguments. PideDatosPlanCompras fills a modal dialog, runs
 * it and reads the fields back. While it is open, leaving the year field checks the year and may
 * fetch a new folio. Every closing passes through done, which lets an acceptance through only once
 * folio and amount have passed their checks. AnoPrevio, Sucursal and IdPedido are shared by these
 * steps and must be set before the dialog is shown.
 */
#include "backoffice/purchasing/CvnPlanComprasInicial.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideComun.h"

TfrmPlanComprasInicial::TfrmPlanComprasInicial(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPlanComprasInicial"));
    setWindowTitle(QStringLiteral("Datos para el plan de compras"));
    auto* layout = new QVBoxLayout(this);
    auto* forma = new QFormLayout;
    edtFolioPlan = CampoPide(this, "edtFolioPlan", 6, false);
    edtAnoPlan = CampoPide(this, "edtAnoPlan", 4, false);
    edtNumFactura = CampoPide(this, "edtNumFactura", 60, false);
    edtImpfactura = CampoPide(this, "edtImpfactura", 30, false);
    DTPFechaRecibe = FechaPide(this, "DTPFechaRecibe");
    // textEdited comes from the user's typing and not from setText, so rewriting the text in
    // capitals here does not call this again.
    connect(edtFolioPlan, &QLineEdit::textEdited, this,
            [this](const QString& t) { edtFolioPlan->setText(files::UpperInCodePage(t)); });
    forma->addRow(QStringLiteral("Folio Plan Compras"), edtFolioPlan);
    forma->addRow(QString::fromUtf8("Año Plan Compras"), edtAnoPlan);
    forma->addRow(QString::fromUtf8("Número Factura"), edtNumFactura);
    forma->addRow(QStringLiteral("Importe Factura"), edtImpfactura);
    forma->addRow(QStringLiteral("Fecha Recibe Factura"), DTPFechaRecibe);
    layout->addLayout(forma);
    TerminaDialogoPide(*this, layout, BtnAceptar, BtnCancelar);
    // Enter in a field goes on to the next one; Aceptar itself (clicked,
    // Alt+A or Enter on it) accepts
    for (QWidget* w : std::initializer_list<QWidget*>{edtFolioPlan, edtAnoPlan, edtNumFactura, edtImpfactura,
                                                      DTPFechaRecibe})
        w->installEventFilter(this);
}

bool TfrmPlanComprasInicial::eventFilter(QObject* objeto, QEvent* evento)
{
    // Aceptar is left out so that Enter on it still reaches the button; elsewhere Enter is
    // consumed here and cannot accept the dialog half filled.
    if (evento->type() == QEvent::KeyPress && objeto != BtnAceptar) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    // The year is checked on leaving its field only while the dialog is visible and has no result
    // yet, so that closing it does not bring up the year's message.
    if (objeto == edtAnoPlan && evento->type() == QEvent::FocusOut && result() == 0 &&
        isVisible())
        SaleAnoPlan();
    return QDialog::eventFilter(objeto, evento);
}

void TfrmPlanComprasInicial::SaleAnoPlan()
{
    // Last year is the oldest accepted: with the clock in 2025, 2024 passes and 2023 is refused,
    // and the field goes back to the last accepted year.
    const int minimo = HoyReloj().year() - 1;
    int ano = 0;
    if (!LeeEnteroCapturado(edtAnoPlan->text(), ano) || ano < minimo || ano > 9999) {
        MuestraAviso(false, false,
                     QString::fromUtf8("El año del plan debe ser un número entre ") +
                         QString::number(minimo) + " y 9999");
        edtAnoPlan->setText(AnoPrevio);
        edtAnoPlan->setFocus();
        return;
    }
    const QString texto = QString::number(ano);
    // Only a changed year asks for the branch's next folio. Passing through the field without
    // changing it keeps the folio given or typed; so does a failed query.
    if (texto != AnoPrevio && DMComun) {
        int folio = 0;
        QString error;
        if (DMComun->SiguienteFolioPlan(texto, Sucursal, folio, error))
            edtFolioPlan->setText(QString::number(folio));
    }
    AnoPrevio = texto;
}

void TfrmPlanComprasInicial::done(int resultado)
{
    // Escape or the window's own close button arrives with a result other than 1 and is turned
    // into 2, with no field checked.
    if (resultado != 1) {
        QDialog::done(2);
        return;
    }
    // Returning without calling QDialog::done keeps the dialog open. An empty folio passes this
    // block and is refused last, after the amount. The folio must be a whole number not used by
    // another order of the same year and branch; IdPedido tells the query which order is asking.
    if (!edtFolioPlan->text().trimmed().isEmpty()) {
        int folio = 0;
        QString mensaje;
        if (!LeeEnteroCapturado(edtFolioPlan->text(), folio))
            mensaje = QStringLiteral("Folio de plan compras incorrecto");
        else if (QString error; DMPedidos &&
                 DMPedidos->ExisteOtroPedidoEnPlan(edtAnoPlan->text().trimmed(), Sucursal, folio,
                                                   IdPedido, &error))
            mensaje = error.isEmpty() ? QStringLiteral("No se puede utilizar este folio porque ya existe")
                                      : error;
        if (!mensaje.isEmpty()) {
            MuestraAviso(false, false, mensaje);
            // what was typed stays, to be corrected
            edtFolioPlan->setFocus();
            edtFolioPlan->selectAll();
            return;
        }
    }
    if (!edtImpfactura->text().trimmed().isEmpty() &&
        !RevisaImporteFactura(edtImpfactura))
        return;
    if (edtFolioPlan->text().trimmed().isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("Se requiere numero de folio plan compras"));
        edtFolioPlan->setFocus();
        return;
    }
    QDialog::done(1);
}

bool PideDatosPlanCompras(const QString& sucursal, int idPedido, QString& ano, int& folio,
                          QString& factura, double& importe, QDate& fechaRecibe)
{
    TfrmPlanComprasInicial forma(ui::Parent());
    forma.setWindowTitle("Datos para el plan de compras del pedido " + QString::number(idPedido));
    forma.Sucursal = sucursal;
    forma.IdPedido = idPedido;
    forma.AnoInicial = ano;
    // The given year counts as already accepted; otherwise the first exit from the year field
    // would replace the order's folio with a new one.
    forma.AnoPrevio = ano;
    forma.edtAnoPlan->setText(ano);
    forma.edtFolioPlan->setText(QString::number(folio));
    forma.DTPFechaRecibe->setDate(fechaRecibe.isValid() ? fechaRecibe : HoyReloj());
    forma.edtNumFactura->setText(factura);
    forma.edtImpfactura->setText(TextoImporteCapturado(importe));
    forma.edtFolioPlan->setFocus();
    const bool aceptado = ui::RunModal(forma) == 1;
    ano = forma.edtAnoPlan->text();
    LeeEnteroCapturado(forma.edtFolioPlan->text(), folio);
    fechaRecibe = forma.DTPFechaRecibe->date();
    factura = forma.edtNumFactura->text();
    if (const std::optional<double> valor = LeeImporteCapturado(forma.edtImpfactura->text()))
        importe = *valor;
    // A folio of 0 can pass the dialog's own checks, so it is refused here: the caller gets false
    // although Aceptar was pressed.
    return aceptado && folio > 0;
}
