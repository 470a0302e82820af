#include "backoffice/purchasing/CvnCuentasPagarInicial.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QVBoxLayout>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideComun.h"

using namespace pedidos;

TfrmCuentasPagarInicial::TfrmCuentasPagarInicial(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCuentasPagarInicial"));
    setWindowTitle(QStringLiteral("Datos para generar la Cuenta por Pagar"));
    auto* layout = new QVBoxLayout(this);
    auto* forma = new QFormLayout;
    edtNumFactura = CampoPide(this, "edtNumFactura", 60, true);
    edtImpfactura = CampoPide(this, "edtImpfactura", 30, true);
    DTPFechaFactura = FechaPide(this, "DTPFechaFactura");
    edtDias = CampoPide(this, "edtDias", 3, true);
    dtpFechaVence = FechaPide(this, "dtpFechaVence");
    forma->addRow(QString::fromUtf8("Número Factura"), edtNumFactura);
    forma->addRow(QStringLiteral("Importe Factura"), edtImpfactura);
    forma->addRow(QStringLiteral("Fecha Factura"), DTPFechaFactura);
    forma->addRow(QString::fromUtf8("Dias crédito"), edtDias);
    forma->addRow(QStringLiteral("Fecha Vence"), dtpFechaVence);
    layout->addLayout(forma);
    TerminaDialogoPide(*this, layout, BtnAceptar, BtnCancelar);
    connect(edtDias, &QLineEdit::textChanged, this, [this] { CambiaDias(); });
    connect(dtpFechaVence, &QDateEdit::dateChanged, this, [this] { CambiaVence(); });
    for (QLineEdit* e : {edtNumFactura, edtImpfactura, edtDias})
        e->installEventFilter(this);
    BtnAceptar->installEventFilter(this);
}

void TfrmCuentasPagarInicial::CambiaDias()
{
    int dias = 0;
    if (cambiando_ || !LeeEnteroCapturado(edtDias->text(), dias))
        return;
    cambiando_ = true;
    dtpFechaVence->setDate(DTPFechaFactura->date().addDays(dias));
    cambiando_ = false;
}

void TfrmCuentasPagarInicial::CambiaVence()
{
    if (cambiando_)
        return;
    cambiando_ = true;
    edtDias->setText(QString::number(DTPFechaFactura->date().daysTo(dtpFechaVence->date())));
    cambiando_ = false;
}

bool TfrmCuentasPagarInicial::eventFilter(QObject* objeto, QEvent* evento)
{
    // Alt+A presses "Aceptar" as a click does, instead of walking the controls
    if (objeto == BtnAceptar) {
        if (evento->type() == QEvent::Shortcut &&
            !static_cast<QShortcutEvent*>(evento)->isAmbiguous())
            BtnAceptar->setFocus(Qt::ShortcutFocusReason);
        return QDialog::eventFilter(objeto, evento);
    }
    // Esc in the three edits leaves as "&Salir" does
    if (evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        done(2);
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmCuentasPagarInicial::done(int resultado)
{
    if (resultado != 1) {
        if (PreguntaSN(0, QStringLiteral("Desea salir sin generar la cuenta por pagar ?"), ui::Answer::No))
            QDialog::done(2);
        return;
    }
    int dias = 0;
    if (!LeeEnteroCapturado(edtDias->text(), dias) || dias < 0) {
        MuestraAviso(false, false, QString::fromUtf8("Días crédito debe ser mayor o igual a cero"));
        // what was typed stays, to be corrected
        edtDias->setFocus();
        edtDias->selectAll();
        return;
    }
    cambiando_ = true;
    dtpFechaVence->setDate(DTPFechaFactura->date().addDays(dias));
    cambiando_ = false;
    if (!RevisaImporteFactura(edtImpfactura))
        return;
    if (!BtnAceptar->hasFocus()) {
        focusNextChild();
        return;
    }
    if (edtNumFactura->text().trimmed().isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("Se requiere numero de factura"));
        edtNumFactura->setFocus();
        return;
    }
    QDialog::done(1);
}

void CargaCuentaPorPagar(TDMPedidos& p, int idPedido, const QString& provedor)
{
    p.NumFactura.clear();
    p.ImporteFactura = 0;
    p.FechaFactura = QDate();
    p.FechaVence = QDate();
    p.DiasCredito = 0;
    if (!gUsaCuentasPorPagar || gModoEdicion == QLatin1Char('N') || idPedido <= 0)
        return;
    data::Query q(&p.Conexion());
    QString error;
    if (!DMComun->AbreConsulta(true, true, q,
                               "select * from pedidos_por_pagar " + QString(" where id_pedido=") +
                                   data::Quote(idPedido) + " and sucursal=" +
                                   data::Quote(gSucursal) + " and cod_provedor=" +
                                   data::Quote(provedor.trimmed()),
                               error) ||
        q.IsEmpty())
        return;
    p.NumFactura = Txt(q, "num_factura").trimmed();
    p.ImporteFactura = Num(q, "total_factura");
    p.FechaFactura = q.FieldByName("fecha_factura").AsDateTime().date();
    p.FechaVence = q.FieldByName("fecha_vence").AsDateTime().date();
    p.DiasCredito = Ent(q, "dias_vence");
    if (p.DiasCredito == 0 && p.FechaFactura.isValid() && p.FechaVence.isValid())
        p.DiasCredito = int(p.FechaFactura.daysTo(p.FechaVence));
}

bool PideCuentaPorPagar(TDMPedidos& p, int idPedido, QString& error)
{
    error.clear();
    const data::DataSet& t = *p.DataPedido;
    double calculado = Num(t, "Total");
    if (General("costos_con_impuesto_incluido") != QLatin1String("S"))
        calculado = RedondeaDecimales(2, Num(t, "Total") + Num(t, "Iva") + Num(t, "Ieps"));
    if (p.NumFactura.trimmed().isEmpty())
        p.NumFactura = p.NumPedido.trimmed();
    if (p.ImporteFactura == 0 || p.ImporteFactura != calculado)
        p.ImporteFactura = calculado;
    if (!p.FechaFactura.isValid() || p.FechaFactura.year() <= 1900) {
        QDateTime ahora;
        DMComun->FechaHoraServidor(ahora);
        p.FechaFactura = ahora.date();
    }
    if (!p.FechaVence.isValid() || p.FechaVence.year() <= 1900)
        p.FechaVence = p.FechaFactura;
    if (p.DiasCredito == 0 && DMComun->LocalizaProvedor(p.CodProvedor.trimmed())) {
        p.DiasCredito = Ent(*DMComun->DataProvedores, "dias_credito");
        p.FechaVence = p.FechaFactura.addDays(p.DiasCredito);
    }
    TfrmCuentasPagarInicial forma(ui::Parent());
    forma.setWindowTitle("Datos para la Cuenta por Pagar del pedido " + QString::number(idPedido));
    forma.edtNumFactura->setText(p.NumFactura);
    forma.edtImpfactura->setText(TextoImporteCapturado(p.ImporteFactura));
    forma.DTPFechaFactura->setDate(p.FechaFactura);
    forma.dtpFechaVence->setDate(p.FechaVence);
    forma.edtDias->setText(QString::number(
        p.DiasCredito != 0 ? p.DiasCredito : int(p.FechaFactura.daysTo(p.FechaVence))));
    forma.edtNumFactura->setFocus();
    const bool aceptado = ui::RunModal(forma) == 1;
    p.NumFactura = forma.edtNumFactura->text().trimmed();
    if (const std::optional<double> importe = LeeImporteCapturado(forma.edtImpfactura->text()))
        p.ImporteFactura = *importe;
    p.FechaFactura = forma.DTPFechaFactura->date();
    p.FechaVence = forma.dtpFechaVence->date();
    int dias = 0;
    if (LeeEnteroCapturado(forma.edtDias->text(), dias))
        p.DiasCredito = dias;
    return aceptado;
}
