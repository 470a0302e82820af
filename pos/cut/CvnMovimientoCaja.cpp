/*
 * Runs the shared part of the windows that move cash by tender: a grid over
 * DMVenta->DataFormasPago, a total kept in a field of DataVenta, and the rules for closing. On the
 * first show the derived window loads its tenders in AlMostrar, then the total is computed and the
 * cursor goes to the amount. Keys that leave a row pass from eventFilter to ValidaRenglon, which
 * posts the row, applies the derived rule and totals again. Leaving and posting both work through
 * PuedeCerrar, and closeEvent refuses while it is false. Modelo stays null here, so the derived
 * constructor has to set it.
 */
#include "pos/cut/CvnMovimientoCaja.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "pos/cut/CvnRejillaCaja.h"
#include "pos/sale/CvnDMVentas.h"

// The derived constructor builds on this layout: the row with the total box and the buttons must
// stay the last item of the root layout, with BtnTotal a direct child of the dialog.
TFrmMovimientoCaja::TFrmMovimientoCaja(QWidget* owner, const QString& campoTotal)
    : QDialog(owner), campoTotal_(campoTotal)
{
    resize(640, 420);
    auto* raiz = new QVBoxLayout(this);
    Grid = new QTableView(this);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    // The filter sees a key before the view does, so the row can be checked before the cursor
    // moves off it.
    Grid->installEventFilter(this);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(Grid, 1);

    auto* abajo = new QHBoxLayout;
    grbTotal = new QGroupBox(QStringLiteral("TOTAL"), this);
    grbTotal->setObjectName(QStringLiteral("grbTotal"));
    auto* lay = new QHBoxLayout(grbTotal);
    DBTotal = new QLabel(grbTotal);
    DBTotal->setObjectName(QStringLiteral("DBTotal"));
    DBTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lay->addWidget(DBTotal);
    abajo->addWidget(grbTotal, 1);
    BtnTotal = new QPushButton(QStringLiteral("F3 &Total"), this);
    BtnTotal->setObjectName(QStringLiteral("BtnTotal"));
    BtnTotal->setDefault(true);
    BtnTotal->setAutoDefault(false);
    BtnSalir = new QPushButton(QStringLiteral("Esc &Salir"), this);
    BtnSalir->setObjectName(QStringLiteral("BtnSalir"));
    BtnSalir->setAutoDefault(false);
    abajo->addWidget(BtnTotal);
    abajo->addWidget(BtnSalir);
    raiz->addLayout(abajo);

    PopupMenu = new QMenu(this);
    MnuTermina = PopupMenu->addAction(QStringLiteral("Totaliza  Venta"));
    MnuTermina->setObjectName(QStringLiteral("MnuTermina"));
    MnuTermina->setShortcut(Qt::Key_F3);
    MnuTermina->setShortcutContext(Qt::WindowShortcut);
    // The action must also belong to the dialog: a shortcut held just by a pop-up menu that is not
    // showing would not fire in the window.
    addAction(MnuTermina);
    MnuSalir = PopupMenu->addAction(QStringLiteral("&Salir"));
    MnuSalir->setObjectName(QStringLiteral("MnuSalir"));
    MnuCalculadora = PopupMenu->addAction(QStringLiteral("Calculadora"));
    MnuCalculadora->setObjectName(QStringLiteral("MnuCalculadora"));
    connect(MnuTermina, &QAction::triggered, this, [this] { MnuTerminaClick(); });
    connect(MnuSalir, &QAction::triggered, this, [this] { MnuSalirClick(); });
    connect(MnuCalculadora, &QAction::triggered, this, [this] { MnuCalculadoraClick(); });
    connect(BtnTotal, &QPushButton::clicked, this, [this] { MnuTerminaClick(); });
    connect(BtnSalir, &QPushButton::clicked, this, [this] { MnuSalirClick(); });
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(Grid->viewport()->mapToGlobal(p)); });
    connect(Grid, &QTableView::clicked, this, [this] { CalculaTotal(); });
    // Enter and the moving keys end the amount being typed and reach the
    // grid; a refused amount stops them there (the view's own delegate
    // would commit the editor once more, after the refusal had let it go).
    // A row left by a click on another one gets the row's rule as a key
    // gives it.
    auto* delegado = new TDelegadoTeclas(Grid);
    // Runs the same pair as ValidaRenglon, the derived rule and then the total, for a row the
    // cursor has already left.
    delegado->RevisaAlSalir([this](const QModelIndex& celda, const QVariant&) {
        return RevisaFilaDejada(FP(), celda.row(), [this] {
            DespuesDeValidar(FP());
            CalculaTotal();
            return true;
        });
    });
    Grid->setItemDelegate(delegado);

    if (DMVenta && DMVenta->DataFormasPago) {
        // an amount below zero would add cash to the cut: it is refused and
        // the amount the row had comes back, however the row is left
        data::DataSet& fp = *DMVenta->DataFormasPago;
        // The data set outlives this window, so the handler found here is kept for the destructor
        // to put back.
        antesDePostPrevio_ = fp.BeforePost;
        fp.BeforePost = [previo = antesDePostPrevio_](data::DataSet& c) {
            data::Field& cantidad = c.FieldByName(QStringLiteral("CantPagada"));
            if (cantidad.AsFloat() < 0) {
                // With 200 on the row, typing -50 puts 200 back. Without an old value, or with a
                // negative one, the amount becomes 0. The post itself goes on with the corrected
                // amount.
                const QVariant viejo = cantidad.OldValue();
                const double anterior = viejo.isValid() ? viejo.toDouble() : 0.0;
                cantidad.SetAsFloat(anterior < 0 ? 0.0 : anterior);
                MuestraAviso(false, false, QStringLiteral("El importe no puede ser negativo"));
            }
            // The earlier handler runs last, so it sees the corrected amount.
            if (previo)
                previo(c);
        };
    }
}

TFrmMovimientoCaja::~TFrmMovimientoCaja()
{
    // Without this each new window would wrap one more check round the shared data set's handler.
    if (DMVenta && DMVenta->DataFormasPago)
        DMVenta->DataFormasPago->BeforePost = antesDePostPrevio_;
}

data::DataSet& TFrmMovimientoCaja::FP() const
{
    return *DMVenta->DataFormasPago;
}

// A rate of 1 or less, zero included, marks an amount already in pesos, which is returned
// unrounded. At a rate of 17.5, 10 counts as 175; at a rate of 1 it stays 10.
double TFrmMovimientoCaja::ImporteEnPesos(double cantidad, double tipoCambio)
{
    return tipoCambio > 1 ? RedondeaMultiplo(tipoCambio * cantidad, 0.05) : cantidad;
}

// Rebuilds the tender set from scratch, so amounts typed earlier are lost. When DataPagos is not
// open the set stays empty. conNumero also fills the fields for a document number.
void TFrmMovimientoCaja::PreparaFormasPago(bool conNumero)
{
    data::DataSet& fp = FP();
    fp.Close();
    fp.CreateDataSet();
    fp.SetSort(QStringLiteral("OrdenDespliegue"));
    data::Query& pagos = *DMComun->DataPagos;
    const auto texto = [&](const char* campo) {
        return pagos.FieldByName(QLatin1String(campo)).AsString().trimmed();
    };
    if (pagos.Active()) {
        for (pagos.First(); !pagos.Eof(); pagos.Next()) {
            const double tipoCambio = pagos.FieldByName("tipo_cambio").AsFloat();
            QString descripcion = texto("descripcion").toUpper();   // mayúsculas: descripción impresa
            // A rate above 1 is shown in the description: at 17.5 the text ends in ($17.500).
            if (tipoCambio > 1)
                descripcion += QStringLiteral(" (") +
                               FormateaNumero(QStringLiteral("$#,##0.000"), tipoCambio).trimmed() +
                               QStringLiteral(")");
            const QString tipoPago = texto("tipo_pago");
            // The chain stops at the first step that fails, and the row is posted only when all of
            // them succeeded.
            const bool ok =
                fp.Append() && fp.FieldByName("Sigla").SetAsString(files::UpperInCodePage(texto("cod_pago"))) &&
                fp.FieldByName("Descripcion").SetAsString(descripcion) &&
                fp.FieldByName("OrdenDespliegue")
                    .SetAsInteger(pagos.FieldByName("orden_despliegue").AsInteger()) &&
                fp.FieldByName("TipoCambio").SetAsFloat(tipoCambio) &&
                fp.FieldByName("CantPagada").SetAsFloat(0) &&
                fp.FieldByName("TipoPago").SetAsString(tipoPago.isEmpty() ? QStringLiteral(" ")
                                                                          : tipoPago);
            if (ok && conNumero) {
                fp.FieldByName("ConNumero").SetAsString(texto("pide_numero_doc"));
                fp.FieldByName("NumCharsTarjeta")
                    .SetAsInteger(pagos.FieldByName("num_digitos_doc").AsInteger());
                fp.FieldByName("NumTarjeta").SetAsString(QString());
            }
            if (!ok || !fp.Post()) {
                // The error is read before Cancel, so that it still belongs to the failed step.
                // The loop then ends: tenders already posted stay and the later ones are not
                // loaded.
                const QString error = fp.LastError();
                fp.Cancel();
                MuestraAviso(false, false,
                             error.isEmpty() ? QStringLiteral("No se pudo preparar la forma de pago")
                                             : error);
                break;
            }
        }
    }
    data::DataSet& v = *DMVenta->DataVenta;
    v.Edit();
    v.FieldByName(campoTotal_).SetAsFloat(0);
    v.Post();
    // The cursor starts on the tender EFE, or on the first one when there is none.
    if (!fp.Locate(QStringLiteral("Sigla"), QStringLiteral("EFE")))
        fp.First();
}

// CurrentRow may be negative when there is no current row; it is raised to 0 for the model.
void TFrmMovimientoCaja::ColumnaImporte()
{
    if (Modelo)
        Grid->setCurrentIndex(Modelo->index(std::max(0, FP().CurrentRow()), kColImporte));
}

int TFrmMovimientoCaja::ColumnaActual() const
{
    return Grid->currentIndex().isValid() ? Grid->currentIndex().column() : kColImporte;
}

// The walk moves the data set's own cursor, so the row is noted first and restored after. A row
// being edited should be posted beforehand, as ValidaRenglon does.
double TFrmMovimientoCaja::CalculaTotal()
{
    data::DataSet& fp = FP();
    const int fila = fp.CurrentRow();
    double total = 0;
    for (fp.First(); !fp.Eof(); fp.Next())
        total += ImporteEnPesos(fp.FieldByName("CantPagada").AsFloat(),
                                fp.FieldByName("TipoCambio").AsFloat());
    // CurrentRow counts from 0 and SetRecNo from 1: row index 2 is record 3.
    if (fila >= 0)
        fp.SetRecNo(fila + 1);
    data::DataSet& v = *DMVenta->DataVenta;
    v.Edit();
    v.FieldByName(campoTotal_).SetAsFloat(total);
    v.Post();
    DBTotal->setText(FormateaNumero(QStringLiteral("$#,##0.00"), total));
    return total;
}

// The order matters: the cell's editor goes into the row, the row is posted, the derived rule
// judges it, and the total is taken last so that it includes what the rule changed. False means
// just that the cell was refused.
bool TFrmMovimientoCaja::ValidaRenglon()
{
    if (!TomaCeldaEnEdicion(Grid, focusWidget()))
        return false;
    data::DataSet& fp = FP();
    if (fp.State() == data::DataSetState::Edit || fp.State() == data::DataSetState::Insert) {
        // A row that cannot be posted goes back to its former values; the derived rule then judges
        // those.
        if (!fp.Post())
            fp.Cancel();
        DespuesDeValidar(fp);
    }
    // the rows left by a click and not judged yet
    RevisaPendientesVentana(this);
    CalculaTotal();
    return true;
}

void TFrmMovimientoCaja::MnuSalirClick()
{
    // asked once: the close that follows comes back here
    if (!PuedeCerrar && !DejaSinRegistrar())
        return;
    // Set before done, so that closeEvent lets the close through and the question is not asked
    // again.
    PuedeCerrar = true;
    TipoCierre = QLatin1Char('S');
    data::DataSet& fp = FP();
    // An edit still open is dropped, not posted.
    if (fp.State() != data::DataSetState::Browse)
        fp.Cancel();
    resultado_ = kResultadoModalCancelado;
    done(kResultadoModalCancelado);
}

void TFrmMovimientoCaja::MnuCalculadoraClick()
{
    AbreCalculadora();
}

// Called after a posting attempt. The derived window sets PuedeCerrar from the outcome; while it
// is false the window stays open with its amounts.
void TFrmMovimientoCaja::TrataDeCerrar()
{
    TipoCierre = QLatin1Char('T');
    if (PuedeCerrar) {
        resultado_ = kResultadoModalOk;
        done(kResultadoModalOk);
    }
}

// Starts from cancelled, and reports OK only when both the dialog's code and resultado_ say so;
// any other way out counts as cancelled.
int TFrmMovimientoCaja::MuestraModal()
{
    resultado_ = kResultadoModalCancelado;
    const int r = ui::RunModal(*this);
    return r == kResultadoModalOk && resultado_ == kResultadoModalOk ? kResultadoModalOk
                                                                     : kResultadoModalCancelado;
}

// Qt also sends a show event when a minimised window is restored. mostrado_ keeps that from
// loading the tenders again and wiping the typed amounts.
void TFrmMovimientoCaja::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (mostrado_)
        return;
    mostrado_ = true;
    PuedeCerrar = false;
    TipoCierre = QLatin1Char('S');
    AlMostrar();
    CalculaTotal();
    ColumnaImporte();
    Grid->setFocus(Qt::OtherFocusReason);
}

// The title bar's close button has no effect until leaving or posting has set PuedeCerrar.
void TFrmMovimientoCaja::closeEvent(QCloseEvent* evento)
{
    if (!PuedeCerrar) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

// QDialog calls this for Escape; it takes the same path as Salir, question included.
void TFrmMovimientoCaja::reject()
{
    MnuSalirClick();
}

// Returning true swallows the key and false hands it on to the grid. TeclaFijaRejilla has the
// first say, with leaving as its callback.
bool TFrmMovimientoCaja::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != Grid || evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    const int tecla = k->key();
    if (TeclaFijaRejilla(tecla, [this] { MnuSalirClick(); }))
        return true;
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (!TeclaDejaRenglon(tecla))
        return false;
    if (!ValidaRenglon())
        return true;   // a refused cell opens again on what was typed
    data::DataSet& fp = FP();
    if (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12)
        return false;   // the window's shortcut runs the entry
    // RecNo counts from 1, so with five tenders the last one is 5. An empty set also counts as
    // being on the last row.
    const bool ultimo = fp.RecNo() >= fp.RecordCount();
    if (enter) {
        int columna = ColumnaActual();
        // The derived window picks the column before Next, while the cursor is still on the row
        // just validated. With a zero amount the column stays as it was.
        if (fp.FieldByName("CantPagada").AsFloat() != 0)
            columna = ColumnaTrasEnter(fp);
        if (!ultimo && EnterAvanza())
            fp.Next();
        Grid->setCurrentIndex(Modelo->index(fp.CurrentRow(), columna));
        return true;
    }
    // Down and Tab stop at the last tender instead of moving out of it.
    if ((tecla == Qt::Key_Down || tecla == Qt::Key_Tab) && ultimo)
        return true;
    return false;
}
