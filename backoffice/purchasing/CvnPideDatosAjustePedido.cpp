/*
 * Asks which article, day and switches an order's adjustment will use, and lets the dialog close
 * with 1 only after checking them. PideDatosAjustePedido fills the fields, runs the dialog and
 * copies the fields back. The accepting path ends in done(), which looks the code up among the
 * order's lines, compares the day with Limite and works out Fecha. IdPedido, FechaAnterior and
 * Limite must be set before the dialog runs, because those steps read them.
 */
#include "backoffice/purchasing/CvnPideDatosAjustePedido.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideComun.h"

TfrmPideDatosAjustePedido::TfrmPideDatosAjustePedido(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPideDatosAjustePedido"));
    setWindowTitle(QStringLiteral("Datos para Ajustar el Pedido"));
    auto* layout = new QVBoxLayout(this);
    auto* forma = new QFormLayout;
    edtCodigo = CampoPide(this, "edtCodigo", 20, true);
    BtnBusca = new QPushButton(QStringLiteral("&Busca"), this);
    BtnBusca->setObjectName(QStringLiteral("BtnBusca"));
    BtnBusca->setToolTip(QString::fromUtf8("Búsqueda de artículos"));
    // Push buttons in a dialog are auto-default, so without this Enter could open the search
    // instead of confirming.
    BtnBusca->setAutoDefault(false);
    auto* fila = new QHBoxLayout;
    fila->addWidget(edtCodigo, 1);
    fila->addWidget(BtnBusca);
    lblArticulo = new QLabel(this);
    lblArticulo->setObjectName(QStringLiteral("lblArticulo"));
    DTPFecha = FechaPide(this, "DTPFecha");
    chkExistencias = new QCheckBox(QStringLiteral("Ajustar Existencias"), this);
    chkExistencias->setObjectName(QStringLiteral("chkExistencias"));
    chkCostoPromedio = new QCheckBox(QStringLiteral("Ajustar Costo Promedio"), this);
    chkCostoPromedio->setObjectName(QStringLiteral("chkCostoPromedio"));
    forma->addRow(QString::fromUtf8("Código Artículo"), fila);
    forma->addRow(QString(), lblArticulo);
    forma->addRow(QStringLiteral("Nueva Fecha Pedido"), DTPFecha);
    forma->addRow(QString(), chkExistencias);
    forma->addRow(QString(), chkCostoPromedio);
    layout->addLayout(forma);
    TerminaDialogoPide(*this, layout, BtnAceptar, BtnSalir);
    connect(BtnBusca, &QPushButton::clicked, this, [this] { BuscaArticulo(); });
    // This must stay after the last control is created: findChildren walks the whole tree once,
    // and a widget added later would not answer F2 through the filter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TfrmPideDatosAjustePedido::BuscaArticulo()
{
    QString codigo = edtCodigo->text().trimmed();
    // The leading :: picks the global search, which the method of the same name hides. On cancel
    // the typed code stays as it was.
    if (!::BuscaArticulo(false, codigo))
        return;
    edtCodigo->setText(codigo.trimmed());
    // Setting the text by code raises no focus-out, so the description is refreshed by hand.
    SaleCodigo();
}

void TfrmPideDatosAjustePedido::SaleCodigo()
{
    QString error;
    const QString codigo = edtCodigo->text().trimmed();
    if (!codigo.isEmpty() && DMComun &&
        DMComun->LocalizaArticulo(codigo, QString(), QString(), error))
        lblArticulo->setText(DMComun->DataArticulos->FieldByName("descripcion_larga").AsString().trimmed());
    else
        lblArticulo->setText("Todos los articulos del Pedido " + QString::number(IdPedido));
}

bool TfrmPideDatosAjustePedido::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2) {
        BuscaArticulo();
        return true;
    }
    // result() stays 0 until done() records an answer, so losing the focus after that does not
    // start another lookup.
    if (objeto == edtCodigo && evento->type() == QEvent::FocusOut && result() == 0)
        SaleCodigo();
    return QDialog::eventFilter(objeto, evento);
}

void TfrmPideDatosAjustePedido::done(int resultado)
{
    // Escape and the window's close box arrive as QDialog's 0, so everything except 1 becomes 2
    // and skips the checks.
    if (resultado != 1) {
        QDialog::done(2);
        return;
    }
    const QString codigo = edtCodigo->text().trimmed();
    if (!codigo.isEmpty() && DMComun) {
        data::Query q(DMComun->Conexion0());
        // A typed code has to be a line of this order in this branch. An empty code skips the
        // query, since it stands for the whole order.
        q.SetSQL("SELECT * FROM pedidos_detalle WHERE id_pedido=" + data::Quote(IdPedido) +
                 " AND sucursal=" + data::Quote(gSucursal) + " AND codigo_articulo=" +
                 data::Quote(codigo));
        if (q.Open() && q.IsEmpty()) {
            ui::Message("Articulo " + codigo + " no existente en pedido");
            edtCodigo->clear();
            edtCodigo->setFocus();
            return;
        }
    }
    const QDate dia = DTPFecha->date();
    // Only days are compared, so the day of Limite itself is accepted whatever its hour.
    if (dia > Limite.date()) {
        ui::Message("Esta fecha debe ser menor o igual que " +
                    FormateaFechaHora(QStringLiteral("dd mmm yyyy"), Limite));
        Fecha = FechaAnterior;
        DTPFecha->setDate(FechaAnterior.date());
        DTPFecha->setFocus();
        return;
    }
    // An unchanged day keeps the order's original time, while a new day starts at midnight. With
    // an order of day 5 at 14:30, choosing 5 gives 14:30 again and choosing 4 gives day 4 at
    // 00:00.
    Fecha = dia == FechaAnterior.date() ? FechaAnterior : QDateTime(dia, QTime(0, 0));
    // Confirming from another control only advances the focus, after the checks above have passed,
    // so Enter can walk through the fields.
    if (!BtnAceptar->hasFocus()) {
        focusNextChild();
        return;
    }
    QDialog::done(1);
}

bool PideDatosAjustePedido(int idPedido, QString& codigo, QDateTime& fecha, bool& ajustaCosto,
                           bool& ajustaExistencias, const QDateTime& limite)
{
    TfrmPideDatosAjustePedido forma(ui::Parent());
    forma.setWindowTitle("Datos para Ajustar el Pedido " + QString::number(idPedido));
    forma.IdPedido = idPedido;
    forma.FechaAnterior = fecha;
    forma.Fecha = fecha;
    forma.Limite = limite;
    forma.edtCodigo->setText(codigo);
    forma.lblArticulo->clear();
    forma.DTPFecha->setDate(fecha.date());
    forma.DTPFecha->setFocus();
    const bool ok = ui::RunModal(forma) == 1;
    // The outputs are written after a cancel too, so the caller must look at the returned value
    // before using them.
    codigo = files::UpperInCodePage(forma.edtCodigo->text().trimmed());
    fecha = forma.Fecha;
    ajustaCosto = forma.chkCostoPromedio->isChecked();
    ajustaExistencias = forma.chkExistencias->isChecked();
    return ok;
}
