/*
 * Lets the cashier correct quantity and price of service order lines and then applies the minimum
 * charge. PideTerminaOrdenes settles how components add to the total, and FormShow copies
 * DMVenta->DataOrdenes into the work set DataTerminaOrden, which the grid edits in place. The
 * totals on screen are read from DataVenta, so a line being typed must be taken before they are
 * shown. accept() is the only way to a confirmed result, and it goes through AplicaCobroMinimo,
 * which writes the calculated prices back into the work set.
 */
#include "pos/customers/CvnTerminaOrdenes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnCobroMinimo.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

// DMVenta must exist before this is called; PideTerminaOrdenes tests it before it builds the
// dialog, whose constructor already needs the set.
data::DataSet& Trabajo()
{
    return *DMVenta->DataTerminaOrden;
}

double Venta(const char* campo)
{
    return DMVenta->DataVenta->FieldByName(QLatin1String(campo)).AsFloat();
}

// Tab in a cell being typed leaves the grid, as it does from the grid: the
// typed value is kept and the keys go to the next button.
class RejillaOrdenes final : public QTableView {
public:
    using QTableView::QTableView;
    // Called after the cell editor has closed, with true for Tab and false for Shift+Tab; it may
    // be left empty.
    std::function<void(bool adelante)> sale;

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
            QTableView::closeEditor(editor, hint);
            return;
        }
        // With its own hint the view would open the editor of the neighbouring cell; NoHint only
        // closes this one, and the callback then decides where the focus goes.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (sale)
            sale(hint == QAbstractItemDelegate::EditNextItem);
    }
};

} // namespace

void MuestraAvisoSinEspera(const QString& texto)
{
    // a window of its own: the finishing dialog closes right after
    auto* aviso = new QDialog(nullptr);
    aviso->setObjectName(QStringLiteral("FrmAvisoCobroMinimo"));
    aviso->setWindowTitle(QStringLiteral("Aviso"));
    // The window has no parent and no one keeps a pointer to it, so closing it has to free it.
    aviso->setAttribute(Qt::WA_DeleteOnClose);
    aviso->setModal(false);
    auto* capa = new QVBoxLayout(aviso);
    auto* etiqueta = new QLabel(texto, aviso);
    etiqueta->setObjectName(QStringLiteral("lblAviso"));
    capa->addWidget(etiqueta);
    auto* boton = new QPushButton(QStringLiteral("Aceptar"), aviso);
    capa->addWidget(boton);
    QObject::connect(boton, &QPushButton::clicked, aviso, &QDialog::close);
    aviso->show();
}

TfrmTerminaOrdenes::TfrmTerminaOrdenes(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTerminaOrdenes"));
    setWindowTitle(QString::fromUtf8("Terminación de Orden de Servicio"));
    auto* capa = new QVBoxLayout(this);
    auto* rejilla = new RejillaOrdenes(this);
    rejilla->sale = [this](bool adelante) { SaleDeRejilla(adelante); };
    dbgOrdenes = rejilla;
    dbgOrdenes->setObjectName(QStringLiteral("dbgOrdenes"));
    auto* modelo = new data::DataSetModel(&Trabajo(), this);
    auto columna = [](const char* campo, const QString& titulo, int ancho, const QString& formato,
                      bool editable) {
        data::DataSetModel::Column c = ColumnaRejilla(QLatin1String(campo), titulo, ancho, formato);
        // Only Cantidad and Precio are open to typing; the other columns are shown as they come
        // from the order.
        c.readOnly = !editable;
        return c;
    };
    modelo->SetColumns({columna("NumeroOrden", QStringLiteral("Num. Orden"), 8, "#,##0", false),
                        columna("CodArticulo", QString::fromUtf8("Código Artículo"), 14, {}, false),
                        columna("CodAtributo1", QStringLiteral("Atributo1"), 6, {}, false),
                        columna("CodAtributo2", QStringLiteral("Atributo2"), 6, {}, false),
                        columna("Descripcion", QStringLiteral("Descripcion"), 24, {}, false),
                        columna("Cantidad", QStringLiteral("Cantidad"), 8, {}, true),
                        columna("Precio", QStringLiteral("Precio"), 10, gFormatoMoneda, true),
                        columna("Total", QStringLiteral("SubTotal"), 10, gFormatoMoneda, false)});
    modelo->SetReadOnly(false);
    modelo->AttachView(dbgOrdenes);
    dbgOrdenes->installEventFilter(this);
    capa->addWidget(dbgOrdenes, 1);

    auto* pie = new QHBoxLayout;
    lblSubTotal = new QLabel(this);
    lblSubTotal->setObjectName(QStringLiteral("lblSubTotal"));
    pie->addWidget(lblSubTotal);
    pie->addStretch();
    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    // Enter in the dialog presses this button even when the focus is elsewhere, which is why
    // accept() looks at the focus.
    btnAceptar->setDefault(true);
    btnSalir = new QPushButton(QStringLiteral("Esc &Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    btnSalir->setAutoDefault(false);
    pie->addWidget(btnAceptar);
    pie->addWidget(btnSalir);
    auto* grupo = new QGroupBox(QStringLiteral("TOTAL"), this);
    auto* capaTotal = new QHBoxLayout(grupo);
    lblTotal = new QLabel(grupo);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    capaTotal->addWidget(lblTotal);
    pie->addWidget(grupo);
    capa->addLayout(pie);
    // Alt+A presses "&Aceptar" itself, as a click does
    btnAceptar->installEventFilter(this);
    connect(btnAceptar, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { reject(); });
    resize(760, 380);
}

// Nothing is added up here: both figures are read from DataVenta as they stand, so callers take
// the pending line first.
void TfrmTerminaOrdenes::MuestraTotales()
{
    lblSubTotal->setText(FormateaNumero(gFormatoMoneda, Venta("SubTotal")));
    lblTotal->setText(FormateaNumero(gFormatoMoneda, Venta("TotalOrdenTerminada")));
}

// Rebuilds the work set from scratch on each call. gFormaSumarComponentesEnOrdenes must be set
// before, because it decides which lines get SumaATotal.
void TfrmTerminaOrdenes::FormShow()
{
    data::Query& o = *DMVenta->DataOrdenes;
    setWindowTitle(QString::fromUtf8("Terminación de Orden de Servicio") + " " +
                   o.FieldByName("numero_orden").AsString().trimmed());
    data::DataSet& v = *DMVenta->DataVenta;
    v.Edit();
    // Back to 0 before the lines go in, so that the figure of an order finished earlier is not
    // carried over.
    v.FieldByName("TotalOrdenTerminada").SetAsFloat(0);
    v.Post();
    data::DataSet& t = Trabajo();
    if (!t.Active())
        t.CreateDataSet();
    // The set outlives the dialog, so it may still hold the lines of an earlier order.
    t.EmptyDataSet();
    t.SetSort(QStringLiteral("IdOrden ASC"));
    const QString forma = gFormaSumarComponentesEnOrdenes.trimmed();
    data::Query articulo(DMComun->Conexion0());
    // The loop moves the cursor of DataOrdenes, which the caller shares; the bookmark brings it
    // back to its row afterwards.
    const auto marca = o.GetBookmark();
    for (o.First(); !o.Eof(); o.Next()) {
        const int id = o.FieldByName("id_orden").AsInteger();
        t.Append();
        t.FieldByName("NumeroOrden").SetAsInteger(o.FieldByName("numero_orden").AsInteger());
        t.FieldByName("IdOrden").SetAsInteger(id);
        t.FieldByName("CodArticulo").SetAsString(o.FieldByName("cod_articulo").AsString().trimmed());
        t.FieldByName("CodAtributo1").SetAsString(o.FieldByName("cod_atributo1").AsString().trimmed());
        t.FieldByName("CodAtributo2").SetAsString(o.FieldByName("cod_atributo2").AsString().trimmed());
        t.FieldByName("Cantidad").SetAsFloat(o.FieldByName("cantidad_articulos").AsFloat());
        t.FieldByName("Precio").SetAsFloat(o.FieldByName("precio").AsFloat());
        t.FieldByName("CobroMinimo").SetAsFloat(0);
        bool suma = id == 1 ? (forma == "N" || forma == "S" || forma == "U")
                            : (forma == "I" || forma == "U");
        QString error;
        if (DMComun->AbreConsulta(true, true, articulo,
                                  "select descripcion_corta, cobro_minimo, tiene_componentes"
                                  " from articulos_maestro where cod_articulo=" +
                                      data::Quote(o.FieldByName("cod_articulo").AsString().trimmed()),
                                  error) &&
            !articulo.IsEmpty()) {
            t.FieldByName("Descripcion").SetAsString(articulo.FieldByName("descripcion_corta").AsString());
            if (id == 1) {
                t.FieldByName("CobroMinimo").SetAsFloat(articulo.FieldByName("cobro_minimo").AsFloat());
                // A main article without components has nothing else to carry its price, so it
                // counts even under 'I'.
                if (!TieneComponentes(articulo.FieldByName("tiene_componentes").AsString()))
                    suma = true;
            }
        }
        t.FieldByName("SumaATotal").SetAsBoolean(suma);
        // A line the set refuses is given up, so that the next Append starts from a set that is
        // not in edit.
        if (!t.Post())
            t.Cancel();
    }
    if (marca && o.BookmarkValid(marca))
        o.GotoBookmark(marca);
    t.First();
    MuestraTotales();
    // Column 5 is Cantidad, the first one that can be typed in; the index follows the column order
    // given in the constructor.
    if (dbgOrdenes->model())
        dbgOrdenes->setCurrentIndex(dbgOrdenes->model()->index(0, 5));
    dbgOrdenes->setFocus();
}

// Hands all the lines to CalculaCobroMinimo and writes back the quantities and prices it returns.
// When a price ends at 0 or below, the values already written stay in the rows, and the next try
// starts from them.
bool TfrmTerminaOrdenes::AplicaCobroMinimo()
{
    data::DataSet& t = Trabajo();
    // A cell still being typed has to be in the set before the lines are read, or the charge would
    // be worked out from the old value.
    t.CheckBrowseMode();
    QList<TRenglonOrden> renglones;
    for (t.First(); !t.Eof(); t.Next())
        renglones.append({t.FieldByName("NumeroOrden").AsInteger(),
                          t.FieldByName("IdOrden").AsInteger(), t.FieldByName("Cantidad").AsFloat(),
                          t.FieldByName("Total").AsFloat(), t.FieldByName("CobroMinimo").AsFloat()});
    const int decimales = DMComun->DataGenerales->FieldByName("decimales").AsInteger();
    const QList<TPrecioOrden> precios = CalculaCobroMinimo(renglones, OrdenUnica, decimales);
    bool todos = true;
    QStringList avisos;
    for (const TPrecioOrden& p : precios) {
        // Renglon counts from 0 in the order the lines were read and the record number from 1, so
        // Renglon 2 is record 3. This holds because the set is sorted by IdOrden, which is not
        // changed here.
        t.SetRecNo(p.Renglon + 1);
        t.Edit();
        t.FieldByName("Cantidad").SetAsFloat(p.Cantidad);
        t.FieldByName("Precio").SetAsFloat(p.Precio);
        t.FieldByName("PrecioPrevio").SetAsFloat(p.Precio);
        t.Post();
        if (p.Minimo)
            avisos << AvisoCobroMinimo(p, OrdenUnica);
        // Read back from the row and not from p, so what counts is the price the set really holds
        // after the Post.
        if (t.FieldByName("Precio").AsFloat() <= 0)
            todos = false;
    }
    MuestraTotales();
    if (!todos) {
        // The dialog stays open in this case, so the notices are joined into a single one; with
        // none to show, the refusal is silent.
        if (!avisos.isEmpty())
            MuestraAviso(false, false, avisos.join('\n'));
        return false;
    }
    // On success each notice gets a window of its own that does not hold up the closing of the
    // dialog.
    for (const QString& a : avisos)
        MuestraAvisoSinEspera(a);
    return true;
}

void TfrmTerminaOrdenes::accept()
{
    // only "&Aceptar" closes: Enter or a double click elsewhere stays here
    if (focusWidget() != btnAceptar) {
        dbgOrdenes->setFocus();
        return;
    }
    // Without a price above 0 on each priced line the dialog stays open, with the focus back in
    // the grid to correct it.
    if (!AplicaCobroMinimo()) {
        dbgOrdenes->setFocus();
        return;
    }
    QDialog::accept();
}

// The order matters: taking the line updates the set, the totals are then read from it, and only
// after that does the focus move. It serves both Tab in the grid and Tab in an open cell editor.
void TfrmTerminaOrdenes::SaleDeRejilla(bool adelante)
{
    Trabajo().CheckBrowseMode();
    MuestraTotales();
    adelante ? focusNextChild() : focusPreviousChild();
}

bool TfrmTerminaOrdenes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgOrdenes && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const auto mods = k->modifiers();
        const int fila = dbgOrdenes->currentIndex().row();
        const int filas = dbgOrdenes->model() ? dbgOrdenes->model()->rowCount() : 0;
        switch (k->key()) {
        case Qt::Key_Insert:
            return true;
        case Qt::Key_Delete:
            // Delete together with Shift or Ctrl stops here, so the keys cannot remove an order
            // line; Delete alone goes on to the grid.
            if (mods & (Qt::ShiftModifier | Qt::ControlModifier))
                return true;
            break;
        case Qt::Key_Down:
            // On the last row there is nowhere further down to go, so the key ends here.
            if (fila >= filas - 1)
                return true;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter walks down the same column and leaves the grid after the last row: with 3 rows
            // it goes from 0 to 1 to 2 and then out. An empty grid has row -1 and 0 rows, and -1
            // >= -1 also leads out.
            if (fila >= filas - 1) {
                Trabajo().CheckBrowseMode();
                MuestraTotales();
                focusNextChild();
            } else {
                dbgOrdenes->setCurrentIndex(
                    dbgOrdenes->model()->index(fila + 1, dbgOrdenes->currentIndex().column()));
            }
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Shift+Tab may come as Tab with Shift
            SaleDeRejilla(!(k->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier)));
            return true;
        default:
            break;
        }
    }
    // The shortcut would press the button without giving it the focus, and accept() would then
    // refuse; the focus is set first and the event goes on to do the click.
    if (watched == btnAceptar && event->type() == QEvent::Shortcut)
        btnAceptar->setFocus(Qt::ShortcutFocusReason);
    if (watched == dbgOrdenes && event->type() == QEvent::MouseButtonDblClick)
        return false;
    return QDialog::eventFilter(watched, event);
}

bool PideTerminaOrdenes(bool ordenElegida)
{
    if (!DMComun || !DMVenta)
        return SinBaseDatos();
    data::Query& o = *DMVenta->DataOrdenes;
    if (!o.Active() || o.IsEmpty())
        return false;
    data::DataSet& tipo = *DMComun->DataTipoMov;
    // The search further down moves DataTipoMov, which other code shares, so the current operation
    // type is noted here to be found again afterwards.
    const QString actual = tipo.Active() && !tipo.IsEmpty()
                               ? tipo.FieldByName("codigo_movimiento").AsString().trimmed()
                               : QString();
    QString forma = QStringLiteral("N");
    if (o.RecordCount() > 1 && BuscaTipoMovimiento(o.FieldByName("opera_recibe").AsString().trimmed())) {
        forma = tipo.FieldByName("agrega_componentes_ordenes").AsString().trimmed();
        if (forma.isEmpty())
            forma = QStringLiteral("N");
    }
    // Set before FormShow, which reads it for each line. Two lines whose operation type holds 'U'
    // make both the main line and the component count.
    gFormaSumarComponentesEnOrdenes = forma;
    if (!actual.isEmpty())
        BuscaTipoMovimiento(actual);
    TfrmTerminaOrdenes dialogo(ui::Parent());
    // AplicaCobroMinimo reads this when "&Aceptar" is pressed, so it has to be set before the
    // dialog runs.
    dialogo.OrdenUnica = ordenElegida;
    dialogo.FormShow();
    return ui::RunModal(dialogo) == QDialog::Accepted;
}
