/*
 * Lists what the customer now in DMComun->DataClientes bought between two dates, in a modal window
 * that opens only when there is something to show. MuestraComprasCliente sets the customer, the
 * branch and the dates and then calls CargaCompras, which builds its query from those values, so
 * they have to be in place first. The rows reach the grid through the DSCompras model, whose
 * columns are laid out again at each load. The event filter loads the list again when the "Hasta"
 * date is left, and a click on a title sorts the set that is open.
 */
#include "pos/customers/CvnSugiereCompraCliente.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

// Gives a field of DataGenerales as trimmed text, or an empty string when the set is closed, has
// no row or lacks the field, so a missing setting reads as one not filled in. DMComun must exist;
// the callers test it first.
QString Generales(const char* campo)
{
    const data::DataSet& g = *DMComun->DataGenerales;
    if (!g.Active() || g.IsEmpty())
        return QString();
    const data::Field* f = g.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

} // namespace

TFrmSugiereCompraCliente::TFrmSugiereCompraCliente(QWidget* owner)
    : QDialog(owner), DataCompras(std::make_unique<data::Query>())
{
    setObjectName(QStringLiteral("FrmSugiereCompraCliente"));
    setWindowTitle(QStringLiteral("Ultimas compras de cliente"));
    DataCompras->SetName(QStringLiteral("DataCompras"));
    DataCompras->SetMemoryOnly(true);
    if (DMComun)
        DataCompras->SetConnection(DMComun->ADOConnectionCorvanta.get());

    auto* diseno = new QVBoxLayout(this);
    auto* fechas = new QHBoxLayout;
    dtpDesde = new QDateEdit(this);
    dtpDesde->setObjectName(QStringLiteral("dtpDesde"));
    dtpHasta = new QDateEdit(this);
    dtpHasta->setObjectName(QStringLiteral("dtpHasta"));
    for (QDateEdit* d : {dtpDesde, dtpHasta}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        // The filter lets Enter move on from either date and catches the moment "Hasta" loses the
        // focus.
        d->installEventFilter(this);
    }
    fechas->addWidget(new QLabel(QStringLiteral("Desde"), this));
    fechas->addWidget(dtpDesde);
    fechas->addWidget(new QLabel(QStringLiteral("Hasta"), this));
    fechas->addWidget(dtpHasta);
    fechas->addStretch();
    btnSalir = new QPushButton(QStringLiteral("Esc &Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
    // it and close the window.
    btnSalir->setAutoDefault(false);
    fechas->addWidget(btnSalir);
    diseno->addLayout(fechas);

    GridCompras = CreaRejillaBusqueda(this, "GridCompras", true);
    GridCompras->installEventFilter(this);
    diseno->addWidget(GridCompras, 1);
    auto* modelo = new TModeloRejillaBusqueda(DataCompras.get(), this);
    modelo->ultimaColumna = 6;   // every title sky blue
    DSCompras = modelo;
    DSCompras->SetReadOnly(true);
    FormatoCantidad();
    DSCompras->AttachView(GridCompras);
    connect(GridCompras->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { OrdenaPorColumna(c); });
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    resize(820, 420);
}

// Defined here because the header only declares data::Query, and the unique_ptr needs the whole
// type to delete it.
TFrmSugiereCompraCliente::~TFrmSugiereCompraCliente() = default;

// Only an 'S' in hay_articulos_usan_bascula shows quantities with gFormatoCantidad; any other
// value, a missing setting or no DMComun gives gFormatoEntero. The setting is read at each call,
// so a change shows with the next load.
void TFrmSugiereCompraCliente::FormatoCantidad()
{
    const QString mascara =
        DMComun && Generales("hay_articulos_usan_bascula") == QLatin1String("S") ? gFormatoCantidad
                                                                               : gFormatoEntero;
    DSCompras->SetColumns({
        ColumnaRejilla(QStringLiteral("Fecha"), QStringLiteral("Fecha"), 12, QStringLiteral("dd MMM yyyy")),
        ColumnaRejilla(QStringLiteral("Cod_articulo"), QStringLiteral("Cod. Artículo"), 20),
        ColumnaRejilla(QStringLiteral("Cod_atributo1"), QStringLiteral("Atributo1"), 6),
        ColumnaRejilla(QStringLiteral("Cod_atributo2"), QStringLiteral("Atributo2"), 6),
        ColumnaRejilla(QStringLiteral("Descripcion"), QStringLiteral("Descripción"), 40),
        ColumnaRejilla(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 10, mascara),
        ColumnaRejilla(QStringLiteral("Total"), QStringLiteral("Total"), 12, QStringLiteral("#,##0.00")),
    });
}

// Both dates count in full: the range starts at 00:00 of "Desde" and ends before 00:00 of the day
// after "Hasta". With 01/03 to 31/03, a sale on 31/03 at 18:45 is in and one on 01/04 at 00:00 is
// out. The left join keeps lines whose article is not in articulos_maestro, without a description.
// DMComun must exist by now.
bool TFrmSugiereCompraCliente::CargaCompras()
{
    // Sale lines (operation kinds V and J, stock out) of the customer; returns
    // are movements of other kinds and stay out.
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) +
        "select m.fecha_hora_movim Fecha, d.codigo_articulo Cod_articulo,"
        " d.cod_atributo1 Cod_atributo1, d.cod_atributo2 Cod_atributo2,"
        " a.descripcion_larga Descripcion, d.cantidad Cantidad, d.total_neto Total"
        " from movimientos_maestro m"
        " inner join movimientos_detalle d on d.id_movimiento=m.id_movimiento and d.sucursal=m.sucursal"
        " inner join movimientos_tipos t on t.codigo_movimiento=m.cod_movimiento"
        " left join articulos_maestro a on a.cod_articulo=d.codigo_articulo"
        " where m.num_cliente=" + data::Quote(NumeroCliente) +
        " and m.sucursal_cliente=" + data::Quote(SucursalCliente) +
        " and t.tipo_de_operacion in ('V','J') and t.tipo_movim='S'"
        " and m.fecha_hora_movim>=" + data::Quote(QDateTime(dtpDesde->date(), QTime(0, 0))) +
        " and m.fecha_hora_movim<" + data::Quote(QDateTime(dtpHasta->date().addDays(1), QTime(0, 0))) +
        " order by m.fecha_hora_movim desc, d.id_articulo";
    QString error;
    const bool ok = DMComun->AbreConsulta(true, true, *DataCompras, sql, error);
    FormatoCantidad();
    return ok;
}

void TFrmSugiereCompraCliente::OrdenaPorColumna(int columna)
{
    // One direction serves all the columns, and it turns before the sort: after opening with "
    // DESC" the first click sorts ascending, and a second click descending, even on another title.
    DireccionOrden = DireccionOrden == QLatin1String(" DESC") ? QStringLiteral(" ASC")
                                                              : QStringLiteral(" DESC");
    const int campo = DSCompras->FieldIndex(columna);
    if (campo < 0 || !DataCompras->Active())
        return;
    if (!DataCompras->SetSort(DataCompras->Fields(campo).FieldName() + DireccionOrden))
        ui::Message(DataCompras->LastError());
}

bool TFrmSugiereCompraCliente::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == GridCompras) {
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
                // There is nothing to accept in this list, so Enter leaves it just as Esc does.
                reject();
                return true;
            case Qt::Key_Insert:
            case Qt::Key_Delete:
                // Swallowed before the grid sees them, as the list is only for reading.
                return true;
            default:
                break;
            }
        } else if (watched == dtpDesde || watched == dtpHasta) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Enter goes on to the next control as Tab does, and Shift+Enter goes back; the
                // key ends here and does not reach the date field.
                k->modifiers() & Qt::ShiftModifier ? focusPreviousChild() : focusNextChild();
                return true;
            }
        }
    }
    // Leaving "Hasta" loads the list again for the dates shown.
    // (not when its calendar or another window takes the focus for a while)
    const auto razon = event->type() == QEvent::FocusOut
                           ? static_cast<QFocusEvent*>(event)->reason()
                           : Qt::OtherFocusReason;
    if (watched == dtpHasta && event->type() == QEvent::FocusOut &&
        razon != Qt::PopupFocusReason && razon != Qt::ActiveWindowFocusReason) {
        CargaCompras();
        GridCompras->setFocus();
    }
    // The focus event is still passed on, so the date field can finish its own handling of it.
    return QDialog::eventFilter(watched, event);
}

bool MuestraComprasCliente()
{
    if (!DMComun)
        return false;
    const data::DataSet& c = *DMComun->DataClientes;
    if (!c.Active() || c.IsEmpty())
        return false;
    const int numero = c.FieldByName(QStringLiteral("numero_cliente")).AsInteger();
    const int dias = Generales("dias_sugiere_compras").toInt();
    // A setting that is empty or not a number turns into 0 and switches the list off, as 0 itself
    // does.
    if (numero <= 0 || dias <= 0)
        return false;
    gCalculaCamposExistencias = false;
    TFrmSugiereCompraCliente forma(ui::Parent());
    forma.DireccionOrden = QStringLiteral(" DESC");
    forma.NumeroCliente = numero;
    forma.SucursalCliente = c.FieldByName(QStringLiteral("sucursal")).AsString().trimmed();
    forma.setWindowTitle("Compras del cliente " +
                         c.FieldByName(QStringLiteral("nombre")).AsString().trimmed() + " (" +
                         QString::number(numero) + ")");
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    forma.dtpHasta->setDate(ahora.date());
    // The dates are set before the load because the query reads them from the controls. With 30
    // days and 31 March as today, "Desde" becomes 1 March.
    forma.dtpDesde->setDate(ahora.date().addDays(-dias));
    forma.CargaCompras();
    bool aceptado = false;
    // A failed query and an empty list end the same way: no window is shown and the result is
    // false.
    if (forma.DataCompras->Active() && !forma.DataCompras->IsEmpty()) {
        forma.GridCompras->setFocus();
        aceptado = ui::RunModal(forma) == QDialog::Accepted;
    }
    forma.DataCompras->Close();
    return aceptado;
}
