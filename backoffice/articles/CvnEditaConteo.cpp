/*
 * Edits an inventory count: its lines are typed, searched, suggested or read from files, stored
 * one by one in conteos_detalle, and finally applied to the stock. CargaConteo turns the header
 * fields into llave_ and fills the model; each row holds the line as shown and the line as stored.
 * GuardaFila takes a changed row through its checks to AlmacenaLineaConteo, and Abandona goes back
 * to the stored one. Keys reach teclas_ through eventFilter, also from an open cell. Aplica and
 * LeeConteo hold back closing while they run, then reload the count.
 */
#include "backoffice/articles/CvnEditaConteo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "backoffice/articles/CvnListadosConteo.h"
#include "backoffice/articles/CvnSugiereConteo.h"
#include "backoffice/purchasing/CvnLocalizaPedido.h"
#include "core/articles/CvnAplicaConteo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/TypedCell.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/report/Output.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideMonto.h"
#include "platform/ui/Titulos.h"

// --- the grid's model ---------------------------------------------------------------

const TModeloConteo::TDatosArticulo& TModeloConteo::Datos(const QString& articulo) const
{
    // The trimmed code is the cache's key, so a padded code finds the same entry. The result is a
    // reference into cache_, not a copy.
    const QString codigo = articulo.trimmed();
    auto it = cache_.constFind(codigo);
    if (it != cache_.constEnd())
        return *it;
    TDatosArticulo d;
    if (!codigo.isEmpty() && DMComun) {
        data::Query q(DMComun->Conexion0());
        // The sale price is read by a subquery with max, so an article with several stock rows in
        // the branch still gives a single row here.
        q.SetSQL("SELECT am.descripcion_larga, am.cod_subcate1, am.cod_subcate2, am.usa_bascula,"
                 " (select max(precio_venta) from articulos_existencias ae where ae.cod_articulo = am.cod_articulo"
                 " AND ae.sucursal= " + data::Quote(sucursal.trimmed()) + ") precio"
                 " FROM articulos_maestro am WHERE am.cod_articulo = " + data::Quote(codigo));
        if (q.Open() && !q.IsEmpty()) {
            d.descripcion = q.FieldByName("descripcion_larga").AsString().trimmed();
            d.atributo1 = !q.FieldByName("cod_subcate1").AsString().trimmed().isEmpty();
            d.atributo2 = !q.FieldByName("cod_subcate2").AsString().trimmed().isEmpty();
            d.precio = q.FieldByName("precio").AsFloat();
            d.existe = true;
            d.usaBascula = q.FieldByName("usa_bascula").AsString().trimmed() == QLatin1String("S");
        }
    }
    // Misses are kept too: an empty code, a failed query or an unknown article leaves an entry
    // with existe unset, so painting the grid doesn't query again for each cell.
    return *cache_.insert(codigo, d);
}

QVariant TModeloConteo::data(const QModelIndex& i, int role) const
{
    if (!i.isValid())
        return {};
    const TFila& f = Fila(i.row());
    const TLineaConteo& l = f.linea;
    // Stock above the count shows red and below it blue: stock 10 with 8 counted is red, stock 8
    // with 10 counted is blue. A count of zero is left in the normal colour, as not counted yet.
    if (role == Qt::ForegroundRole && i.column() == Existencia && l.cantidad != 0) {
        if (l.existencia > l.cantidad)
            return QColor(Qt::red);
        if (l.existencia < l.cantidad)
            return QColor(Qt::blue);
        return {};
    }
    if (role == Qt::TextAlignmentRole && (i.column() == Existencia || i.column() == Cantidad))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (i.column()) {
    case Articulo:
        return l.articulo;
    case Atributo1:
        return l.atributo1;
    case Atributo2:
        return l.atributo2;
    case Descripcion:
        return Datos(l.articulo).descripcion;
    case Existencia:
        return FormateaNumero(formatoCantidad, l.existencia);
    case Cantidad:
        // The editor opens on the plain number, while the grid shows it through the quantity
        // format.
        return role == Qt::EditRole ? QVariant(QString::number(l.cantidad)) : FormateaNumero(formatoCantidad, l.cantidad);
    default:
        return {};
    }
}

// Changes just the row in memory and marks it modificada; the database is written later by
// GuardaFila. False means the value was not taken and the row is as before.
bool TModeloConteo::setData(const QModelIndex& i, const QVariant& v, int role)
{
    if (!i.isValid() || role != Qt::EditRole)
        return false;
    TFila& f = Fila(i.row());
    // Codes are kept trimmed and in capitals, the form in which lines are later compared. The
    // quantity below is read from the untouched value instead.
    const QString texto = files::UpperInCodePage(v.toString().trimmed());
    switch (i.column()) {
    case Articulo:
        f.linea.articulo = texto;
        break;
    case Atributo1:
        f.linea.atributo1 = texto;
        break;
    case Atributo2:
        f.linea.atributo2 = texto;
        break;
    case Cantidad: {
        // read as every typed number is, keeping a weighed article's grams;
        // a fraction for an article that takes none is refused here, with
        // the count's own message, so the line keeps its quantity and the
        // cell opens again on the text
        if (v.toString().trimmed().isEmpty())
            return false;
        // Cleared on each attempt, because the key handler of the open cell looks at it after
        // setModelData to learn whether the text was refused.
        rechazada = false;
        const std::optional<double> c = data::ParseTypedNumber(v.toString(), data::MaskDecimals(gFormatoCantidad));
        QString aviso;
        if (!c) {
            aviso = data::InvalidNumberText(headerData(i.column(), Qt::Horizontal, Qt::DisplayRole).toString());
        } else if (*c != std::floor(*c)) {
            // 2.5 is refused for a catalogue article that is not sold by weight. For a code not in
            // the catalogue the fraction passes here, and the article itself is checked when the
            // line is stored.
            const TDatosArticulo& d = Datos(f.linea.articulo);
            QString llave = f.linea.articulo;
            if (DMComun)
                DMComun->UneLlaveArticulo(f.linea.articulo, f.linea.atributo1, f.linea.atributo2, llave);
            if (d.existe && !d.usaBascula)
                aviso = "Articulo " + llave + " no esta programado para aceptar cantidades fraccionarias";
        }
        if (!aviso.isEmpty()) {
            rechazada = true;
            data::RefuseTypedCell(vista, i, v, aviso);
            return false;
        }
        f.linea.cantidad = *c;
        break;
    }
    default:
        return false;
    }
    // Without this mark GuardaFila takes a stored row as unchanged and writes nothing.
    f.modificada = true;
    Refresca(i.row());
    return true;
}

// Decides which cells open. The quantity does in any row of an editable count; an attribute does
// while it is empty, attributes are in use and the article has that one.
Qt::ItemFlags TModeloConteo::flags(const QModelIndex& i) const
{
    Qt::ItemFlags b = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!i.isValid() || !editable)
        return b;
    const TFila& f = Fila(i.row());
    // The article of a stored line is fixed, since it is part of the key the line is found by in
    // the database. A line not stored yet can still change it.
    const bool conCodigo = f.guardada && !f.linea.articulo.isEmpty();
    switch (i.column()) {
    case Articulo:
        return conCodigo ? b : b | Qt::ItemIsEditable;
    case Atributo1:
        return gUsaAtributos && f.linea.atributo1.isEmpty() && Datos(f.linea.articulo).atributo1 ? b | Qt::ItemIsEditable : b;
    case Atributo2:
        return gUsaAtributos && f.linea.atributo2.isEmpty() && Datos(f.linea.articulo).atributo2 ? b | Qt::ItemIsEditable : b;
    case Cantidad:
        return b | Qt::ItemIsEditable;
    default:
        return b;
    }
}

// The titles follow the order of the column constants, so a column added or moved there has to be
// moved here too.
QVariant TModeloConteo::headerData(int s, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal)
        return QAbstractTableModel::headerData(s, o, role);
    // estado: proceso: a table of texts, never written
    static const char* titulos[] = {"Artículo", "Atributo1", "Atributo2", "Descripción", "Existencia",
                                    "Cantidad Contada"};
    if (role == Qt::DisplayRole && s >= 0 && s < Columnas)
        return QString::fromUtf8(titulos[s]);
    if (role == Qt::ForegroundRole && s == Cantidad)
        return QColor(Qt::darkYellow);
    return {};
}

// Sorts the rows in memory; the stored order is not touched, and CargaConteo brings it back. The
// description is left out because it isn't part of the line: it comes from Datos. The reset makes
// the view drop its current cell.
void TModeloConteo::sort(int columna, Qt::SortOrder orden)
{
    if (columna == Descripcion || columna < 0)
        return;
    beginResetModel();
    std::stable_sort(filas_.begin(), filas_.end(), [&](const TFila& a, const TFila& b) {
        const auto clave = [&](const TFila& f) -> QVariant {
            switch (columna) {
            case Atributo1: return f.linea.atributo1;
            case Atributo2: return f.linea.atributo2;
            case Existencia: return f.linea.existencia;
            case Cantidad: return f.linea.cantidad;
            default: return f.linea.articulo;
            }
        };
        // Equal keys must answer false in both directions: std::stable_sort needs a strict order,
        // and negating the ascending result for a descending sort would break that.
        const int c = QVariant::compare(clave(a), clave(b)) == QPartialOrdering::Less ? -1
                      : QVariant::compare(clave(a), clave(b)) == QPartialOrdering::Greater ? 1 : 0;
        return orden == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    endResetModel();
}

// Replaces the rows whole, including those typed and not stored. The reset makes the views forget
// their current cell, so callers place the cursor again.
void TModeloConteo::Carga(std::vector<TFila> filas)
{
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

// Adds a blank row at the end and returns its number; the key is not used. The vector may move its
// rows as it grows, so a reference taken from Fila before this call must not be used after it.
int TModeloConteo::AgregaNueva(const TLlaveConteo&)
{
    const int r = rowCount();
    beginInsertRows({}, r, r);
    filas_.push_back({});
    endInsertRows();
    return r;
}

// The row must exist, as nothing checks it here. The rows below move up by one, so row numbers and
// references held by the caller have to be worked out again.
void TModeloConteo::Quita(int r)
{
    beginRemoveRows({}, r, r);
    filas_.erase(filas_.begin() + r);
    endRemoveRows();
}

// --- the keys of an open cell go to the form first --------------------------------------

namespace {

// Offers each key pressed in an open editor to the window's function first. When that returns true
// the key ends there; otherwise TDelegadoTeclas handles it as usual.
class TDelegadoConteo : public TDelegadoTeclas {
public:
    TDelegadoConteo(std::function<bool(QWidget*, QKeyEvent*)> tecla, QAbstractItemView* vista)
        : TDelegadoTeclas(vista), tecla_(std::move(tecla))
    {
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && tecla_(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e)))
            return true;
        return TDelegadoTeclas::eventFilter(o, e);
    }

private:
    std::function<bool(QWidget*, QKeyEvent*)> tecla_;
};

// The combos hold a code padded with blanks and then a name, so the first word is the code: "001
// Centro" gives "001". A code with a blank inside would be cut.
QString Palabra(const QString& texto) { return texto.trimmed().section(QLatin1Char(' '), 0, 0); }

} // namespace

// --- the window ---------------------------------------------------------------------

TfrmEditaConteo::TfrmEditaConteo(QWidget* owner) : QWidget(owner)
{
    // Order matters in this constructor: the model and the buttons exist before the delegate and
    // the menu that use them, the combos are filled before a header is selected in them, and
    // CargaConteo comes last because it reads the header fields and places the cursor.
    setObjectName("frmEditaConteo");
    setWindowTitle(QString::fromUtf8("Edición de conteo de inventario"));
    auto* l = new QVBoxLayout(this);
    auto* encabezado = new QHBoxLayout;
    cmbSucursal = new QComboBox;
    cmbSucursal->setObjectName("cmbSucursal");
    dtpFechaConteo = new QDateTimeEdit;
    dtpFechaConteo->setObjectName("dtpFechaConteo");
    dtpFechaConteo->setDisplayFormat("dd/MM/yyyy HH:mm");
    auto* grupo = new QGroupBox(QString::fromUtf8("Número Conteo"));
    grupo->setObjectName("rdgNumConteo");
    auto* radios = new QHBoxLayout(grupo);
    for (int i = 0; i < 3; ++i) {
        rdgNumConteo[i] = new QRadioButton(QString::number(i + 1));
        rdgNumConteo[i]->setObjectName(QStringLiteral("rdgNumConteo%1").arg(i + 1));
        radios->addWidget(rdgNumConteo[i]);
        // clicked comes from the user and not from setChecked, so choosing a number in code loads
        // nothing. A click on the number already loaded doesn't read the count again.
        connect(rdgNumConteo[i], &QRadioButton::clicked, this, [this] {
            if (!cargando_ && NumeroConteo() != llave_.conteo)
                CargaConteo();
        });
    }
    rdgNumConteo[0]->setChecked(true);
    cmbOperacion = new QComboBox;
    cmbOperacion->setObjectName("cmbOperacion");
    encabezado->addWidget(new QLabel(QStringLiteral("Sucursal Conteo")));
    encabezado->addWidget(cmbSucursal, 1);
    encabezado->addWidget(new QLabel(QString::fromUtf8("Fecha Hora Conteo")));
    encabezado->addWidget(dtpFechaConteo);
    encabezado->addWidget(grupo);
    encabezado->addWidget(new QLabel(QString::fromUtf8("Operación para aplicar")));
    encabezado->addWidget(cmbOperacion, 1);
    l->addLayout(encabezado);
    auto* barra = new QHBoxLayout;
    const auto boton = [&](QPushButton*& b, const char* nombre, const char* texto, auto accion) {
        b = BotonComando(barra, nombre, QString::fromUtf8(texto), this, accion);
    };
    boton(btnLocaliza, "btnLocaliza", "F1 Localiza", [this] { Localiza(); });
    boton(btnBusca, "btnBusca", "F2 Busca", [this] { Busca(); });
    boton(btnInicializa, "btnInicializa", "F4 Inicializa", [this] { Inicializa(); });
    boton(btnImprime, "btnImprime", "F5 Imprime", [this] { Imprime(); });
    boton(btnSugiere, "btnSugiere", "F6  Sugiere", [this] { Sugiere(); });
    boton(btnAplicaParcial, "btnAplicaParcial", "F7 Aplica Parcial", [this] { Aplica(true); });
    boton(btnAplicaTotal, "btnAplicaTotal", "F8 Aplica Total", [this] { Aplica(false); });
    boton(btnLeeConteo, "btnLeeConteo", "F9 Lee Conteo", [this] { LeeConteo(); });
    boton(btnSalir, "btnSalir", "Esc Salir", [this] { close(); });
    barra->addStretch(1);
    l->addLayout(barra);
    GridConteo = new QTableView;
    GridConteo->setObjectName("GridConteo");
    Modelo = new TModeloConteo(this);
    GridConteo->setModel(Modelo);
    Modelo->vista = GridConteo;
    auto* delegado = new TDelegadoConteo(
        [this](QWidget* editor, QKeyEvent* k) {
            // Keys that don't act on the row, letters and digits among them, stay with the editor.
            if (!EsTeclaDeRenglon(k->key()) && k->key() != Qt::Key_Escape)
                return false;
            // the typed text goes into the line before the key acts; a
            // refused one opens again on what was typed, the key not taken
            Modelo->rechazada = false;
            // The text is handed over and the editor closed by hand, because the key may move to
            // another row or remove this one. Escape goes on even when the text was refused, so a
            // wrong quantity can't keep the window open.
            GridConteo->itemDelegate()->setModelData(editor, Modelo, GridConteo->currentIndex());
            emit GridConteo->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
            GridConteo->setFocus();
            if (Modelo->rechazada && k->key() != Qt::Key_Escape)
                return true;
            // The key is replayed as if the grid had received it, so it follows the same path with
            // and without an open cell. Returning true keeps the editor from acting on the
            // original as well.
            QKeyEvent copia(QEvent::KeyPress, k->key(), k->modifiers());
            eventFilter(GridConteo, &copia);
            return true;
        },
        GridConteo);
    // a line whose cell was left however (a click on another row or cell,
    // a command) is stored as the keys store it; one refused is given up as
    // by them, so nothing is left to hold a command
    delegado->RevisaAlSalir([this](const QModelIndex& celda, const QVariant&) {
        // The row is compared with the count of rows because the line may be gone by the time this
        // check runs. The result is true whatever the store says: a refused line has been given up
        // already.
        if (editable_ && celda.row() < Modelo->rowCount())
            GuardaFila(celda.row(), true, true);
        return true;
    });
    GridConteo->setItemDelegate(delegado);
    // F2 is the article search here, not the cell editor
    GridConteo->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    GridConteo->setSelectionMode(QAbstractItemView::SingleSelection);
    GridConteo->setSortingEnabled(false);
    GridConteo->horizontalHeader()->setSectionsClickable(true);
    connect(GridConteo->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // estado: proceso: the sort order last chosen, kept on purpose
        static Qt::SortOrder orden = Qt::DescendingOrder;
        // Turned before it is used, so the first click sorts ascending. The order is shared by the
        // columns and by later windows: a click on another column turns it again.
        orden = orden == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        Modelo->sort(c, orden);
    });
    // every title whole ("Cantidad Contada"), the description wider
    ui::AnchoParaTitulos(GridConteo);
    GridConteo->setColumnWidth(TModeloConteo::Descripcion, 260);
    l->addWidget(GridConteo, 1);
    auto* estado = new QStatusBar;
    Panel0 = new QLabel;
    Panel0->setObjectName("Panel0");
    Panel1 = new QLabel;
    Panel1->setObjectName("Panel1");
    estado->addWidget(Panel0, 1);
    estado->addWidget(Panel1, 1);
    l->addWidget(estado);

    // The grid's pop-up menu: each entry is its button, enabled as it is.
    PopupMenu1 = new QMenu(GridConteo);
    PopupMenu1->setObjectName("PopupMenu1");
    const std::pair<const char*, QPushButton*> entradas[] = {
        {"Localiza", btnLocaliza},         {"Busca", btnBusca},          {"Inicializa", btnInicializa},
        {"Imprime", btnImprime},           {"Sugiere", btnSugiere},      {"Aplicar Parcial", btnAplicaParcial},
        {"Aplicar Total", btnAplicaTotal}, {"Lee Conteo", btnLeeConteo}, {"Termina", btnSalir}};
    // Goes in step with entradas, position by position; an entry added there needs its key here,
    // since the loop below uses one index for both.
    const Qt::Key teclas[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6,
                              Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_Escape};
    for (int i = 0; i < int(std::size(entradas)); ++i) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(entradas[i].first));
        // the key is shown; the window handles it
        a->setShortcut(teclas[i]);
        a->setShortcutContext(Qt::WidgetShortcut);
        QPushButton* b = entradas[i].second;
        connect(a, &QAction::triggered, b, &QPushButton::click);
    }
    // The buttons are looked at each time the menu opens, so Habilita doesn't need to know about
    // the menu. The actions are in the order of entradas.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this, entradas] {
        for (int i = 0; i < int(std::size(entradas)); ++i)
            PopupMenu1->actions()[i]->setEnabled(entradas[i].second->isEnabled());
    });
    GridConteo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridConteo, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu1->popup(GridConteo->viewport()->mapToGlobal(p));
    });

    // the combos
    QString error;
    data::Query q(DMComun->Conexion0());
    if (DMComun->AbreConsulta(false, false, q, QStringLiteral("select * from sucursales order by id_sucursal"), error))
        for (q.First(); !q.Eof(); q.Next())
            cmbSucursal->addItem(q.FieldByName("id_sucursal").AsString().trimmed().leftJustified(5, QLatin1Char(' ')) +
                                 q.FieldByName("nombre").AsString().trimmed());
    // The blank entry stands for no operation chosen: Operacion() is then empty, and CargaConteo
    // may fill in the one the stored header has.
    cmbOperacion->addItem(QString());
    if (DMComun->AbreConsulta(false, false, q,
                              "select * from movimientos_tipos where tipo_de_operacion= " + data::Quote("M") +
                                  " and (pide_provedor=" + data::Quote("N") + " or pide_provedor=" + data::Quote("E") +
                                  ") order by codigo_movimiento",
                              error))
        for (q.First(); !q.Eof(); q.Next())
            cmbOperacion->addItem(q.FieldByName("codigo_movimiento").AsString().trimmed().leftJustified(5, QLatin1Char(' ')) +
                                  // mayúsculas: descripción mostrada en la lista
                                  q.FieldByName("descripcion").AsString().trimmed().toUpper());

    DMComun->CargaGenerales();
    // DataGenerales has to be loaded first. Quantities are shown as whole numbers unless the shop
    // has articles sold by weight.
    Modelo->formatoCantidad =
        DMComun->DataGenerales->FieldByName("hay_articulos_usan_bascula").AsString().trimmed() == QLatin1String("S")
            ? gFormatoCantidad
            : gFormatoEntero;
    // a new count, or the browser's current header
    data::DataSet& m = *DMComun->DataConteosMaestros;
    // In mode 'N', or when the browser has no open header row, the window starts a new count in
    // the current branch at the server's time.
    const bool existente = gModoEdicion != QLatin1Char('N') && m.Active() && !m.IsEmpty();
    QDateTime fecha;
    if (existente) {
        sucursalTrabajo_ = m.FieldByName("sucursal").AsString().trimmed();
        fecha = m.FieldByName("fecha").AsDateTime();
        // Held within 1 to 3 because it indexes the three radio buttons: a stored 0 selects the
        // first.
        const int n = std::clamp(m.FieldByName("conteo").AsInteger(), 1, 3);
        rdgNumConteo[n - 1]->setChecked(true);
        const QString operacion = m.FieldByName("cod_movimiento").AsString().trimmed();
        for (int i = 0; i < cmbOperacion->count(); ++i)
            if (!operacion.isEmpty() && Palabra(cmbOperacion->itemText(i)) == operacion)
                cmbOperacion->setCurrentIndex(i);
    } else {
        sucursalTrabajo_ = gSucursal.trimmed();
        DMComun->FechaHoraServidor(fecha);
    }
    // The date is part of the count's key and is handled to the minute, as the field shows it:
    // 10:45:37 becomes 10:45:00.
    fecha = QDateTime(fecha.date(), QTime(fecha.time().hour(), fecha.time().minute()));
    dtpFechaConteo->setDateTime(fecha);
    for (int i = 0; i < cmbSucursal->count(); ++i)
        if (Palabra(cmbSucursal->itemText(i)) == sucursalTrabajo_)
            cmbSucursal->setCurrentIndex(i);
    // Installed once the fields have their values; the destructor takes off the same four filters.
    for (QWidget* w : {static_cast<QWidget*>(cmbSucursal), static_cast<QWidget*>(dtpFechaConteo),
                       static_cast<QWidget*>(GridConteo), static_cast<QWidget*>(cmbOperacion)})
        w->installEventFilter(this);
    PreparaTeclas();
    resize(900, 560);
    CargaConteo();
}

TfrmEditaConteo::~TfrmEditaConteo()
{
    // The child widgets are deleted by the base class, after this class's own members are gone.
    // With the filters off, a focus change during that time doesn't come back to this window.
    for (QWidget* w : {static_cast<QWidget*>(cmbSucursal), static_cast<QWidget*>(dtpFechaConteo),
                       static_cast<QWidget*>(GridConteo), static_cast<QWidget*>(cmbOperacion)})
        w->removeEventFilter(this);
}

QString TfrmEditaConteo::SucursalCombo() const
{
    // Falls back to the working branch when the combo has no text, so the count's key has a branch
    // whenever that one is set.
    const QString s = Palabra(cmbSucursal->currentText());
    return s.isEmpty() ? sucursalTrabajo_ : s;
}

int TfrmEditaConteo::NumeroConteo() const
{
    // Numbers go from 1 while the array starts at 0; with no button checked the answer is 1.
    for (int i = 0; i < 3; ++i)
        if (rdgNumConteo[i]->isChecked())
            return i + 1;
    return 1;
}

QString TfrmEditaConteo::Operacion() const { return Palabra(cmbOperacion->currentText()); }

void TfrmEditaConteo::CargaConteo()
{
    // While this is set, the radio buttons and the focus-out check don't start another load.
    // Disabling widgets and moving the focus below can send such events, so it is cleared at the
    // very end.
    cargando_ = true;
    const QDateTime fecha(dtpFechaConteo->date(), QTime(dtpFechaConteo->time().hour(), dtpFechaConteo->time().minute()));
    // From here on the window works on this key: the queries, the storing and the applying all use
    // llave_, not the header fields, until the next load.
    llave_ = {SucursalCombo(), fecha, NumeroConteo()};
    DMComun->AbreConteos(llave_.sucursal, QString::number(llave_.conteo), fecha, fecha);
    data::DataSet& m = *DMComun->DataConteosMaestros;
    // Remembers whether the count has a header yet. A new count has none, and GuardaFila sets this
    // when its first line is stored.
    encabezado_ = m.Active() && !m.IsEmpty();
    editable_ = true;
    if (encabezado_) {
        const QString operacion = m.FieldByName("cod_movimiento").AsString().trimmed();
        // An operation already chosen in the window is respected; the stored one is used just when
        // none is selected.
        if (Operacion().isEmpty())
            for (int i = 0; i < cmbOperacion->count(); ++i)
                if (!operacion.isEmpty() && Palabra(cmbOperacion->itemText(i)) == operacion)
                    cmbOperacion->setCurrentIndex(i);
        // A stored count can be changed while its status is "A". One without header stays
        // editable, as set above.
        editable_ = m.FieldByName("estatus").AsString().trimmed() == QLatin1String("A");
    }
    Modelo->sucursal = llave_.sucursal;
    Modelo->editable = editable_;
    std::vector<TModeloConteo::TFila> filas;
    data::Query q(DMComun->Conexion0());
    QString error;
    if (DMComun->AbreConsulta(true, true, q,
                              data::dialect::DatePrefix(DMComun->Conexion0()->DatabaseKind()) +
                                  " SELECT cod_articulo, cod_atributo1, cod_atributo2, cantidad, existencia FROM conteos_detalle" +
                                  llave_.Condicion() + " ORDER BY autoinc",
                              error)) {
        filas.reserve(static_cast<size_t>(q.RecordCount()));
        for (q.First(); !q.Eof(); q.Next()) {
            TModeloConteo::TFila f;
            f.linea = {q.FieldByName("cod_articulo").AsString().trimmed(), q.FieldByName("cod_atributo1").AsString().trimmed(),
                       q.FieldByName("cod_atributo2").AsString().trimmed(), q.FieldByName("cantidad").AsFloat(),
                       q.FieldByName("existencia").AsFloat()};
            // The copy serves two purposes: Abandona restores it, and its codes locate the row in
            // the database after the shown ones have been edited.
            f.original = f.linea;
            f.guardada = true;
            filas.push_back(std::move(f));
        }
    }
    Modelo->Carga(std::move(filas));
    // A count opened for another branch keeps its header locked even if its lines can be edited;
    // Habilita also withholds the two apply buttons from it.
    const bool propia = sucursalTrabajo_ == gSucursal.trimmed();
    if (!editable_ || !propia) {
        for (QWidget* w : {static_cast<QWidget*>(cmbSucursal), static_cast<QWidget*>(dtpFechaConteo),
                           static_cast<QWidget*>(cmbOperacion)})
            w->setEnabled(false);
        for (QRadioButton* r : rdgNumConteo)
            r->setEnabled(false);
    } else {
        // Branch and date can change while the count is empty. Once it has lines they would point
        // to another count, so they are locked; the count number stays free, and choosing another
        // loads that count.
        const bool sinLineas = Modelo->rowCount() == 0;
        cmbSucursal->setEnabled(sinLineas);
        dtpFechaConteo->setEnabled(sinLineas);
        cmbOperacion->setEnabled(true);
        for (QRadioButton* r : rdgNumConteo)
            r->setEnabled(true);
    }
    Habilita();
    // An empty count opens with a line ready to type, and one with lines on the quantity of the
    // first.
    if (editable_) {
        if (Modelo->rowCount() == 0)
            NuevaLinea();
        else
            IrA(0, TModeloConteo::Cantidad);
    }
    (dtpFechaConteo->isEnabled() ? static_cast<QWidget*>(dtpFechaConteo) : GridConteo)->setFocus();
    cargando_ = false;
}

void TfrmEditaConteo::Habilita()
{
    // Applying needs the count, the window and this installation to be in the same branch. While a
    // count is being applied every button is off, the exit included.
    const bool propia = llave_.sucursal == gSucursal.trimmed() && sucursalTrabajo_ == gSucursal.trimmed();
    btnAplicaParcial->setEnabled(editable_ && propia && !aplicando_);
    btnAplicaTotal->setEnabled(editable_ && propia && !aplicando_);
    for (QPushButton* b : {btnBusca, btnInicializa, btnSugiere, btnLeeConteo})
        b->setEnabled(editable_ && !aplicando_);
    for (QPushButton* b : {btnLocaliza, btnImprime, btnSalir})
        b->setEnabled(!aplicando_);
}

// Gives -1 when the grid has no current cell, for example after a reset of the model.
int TfrmEditaConteo::FilaActual() const { return GridConteo->currentIndex().isValid() ? GridConteo->currentIndex().row() : -1; }

void TfrmEditaConteo::IrA(int fila, int columna)
{
    // A row out of range is ignored, which lets callers ask for the row above the first or below
    // the last without checking.
    if (fila < 0 || fila >= Modelo->rowCount())
        return;
    GridConteo->setCurrentIndex(Modelo->index(fila, columna));
}

// Keeps a single pending line at the end: if the last row isn't stored yet the cursor goes there,
// and no second blank one is added.
void TfrmEditaConteo::NuevaLinea()
{
    if (!editable_)
        return;
    const int n = Modelo->rowCount();
    // a pending empty line at the end is the new line
    if (n > 0 && !Modelo->Fila(n - 1).guardada) {
        IrA(n - 1, 0);
        return;
    }
    IrA(Modelo->AgregaNueva(llave_), 0);
}

// Looks among stored rows by the codes they have in the database, so neither a line being typed
// nor an edit not saved yet counts as a match. The three codes must be equal; -1 means none.
int TfrmEditaConteo::BuscaLinea(const TLineaConteo& l) const
{
    for (int r = 0; r < Modelo->rowCount(); ++r) {
        const TModeloConteo::TFila& f = Modelo->Fila(r);
        if (f.guardada && f.original.articulo == l.articulo && f.original.atributo1 == l.atributo1 &&
            f.original.atributo2 == l.atributo2)
            return r;
    }
    return -1;
}

// Undoes what was typed. A line that was never stored leaves the grid, which shifts the rows below
// it, so the caller can't go on using that row number or a reference to it. A stored line gets its
// saved values back.
void TfrmEditaConteo::Abandona(int fila)
{
    TModeloConteo::TFila& f = Modelo->Fila(fila);
    if (!f.guardada) {
        Modelo->Quita(fila);
        return;
    }
    f.linea = f.original;
    f.modificada = false;
    Modelo->Refresca(fila);
}

bool TfrmEditaConteo::GuardaLinea()
{
    const int r = FilaActual();
    // With no current row or a count that can't be edited there is nothing to store, which counts
    // as success so that the key goes on.
    if (r < 0 || !editable_)
        return true;
    return GuardaFila(r, true, true);
}

// Checks a row and stores it; false means it was refused and given up, or repeated with nothing
// asked. Without pregunta a repeated article is not offered for adding, which suits a suggestion.
// The row may be gone or replaced on return, even when the result is true, so callers look at the
// model again.
bool TfrmEditaConteo::GuardaFila(int fila, bool validaAtributos, bool pregunta)
{
    TModeloConteo::TFila& f = Modelo->Fila(fila);
    if (!f.modificada && f.guardada)
        return true;
    // Worked on as a copy, so the grid keeps the typed values until the outcome is known. The
    // count's sign is dropped: -5 is stored as 5.
    TLineaConteo l = f.linea;
    l.cantidad = std::abs(l.cantidad);
    // Erasing is not done by emptying the code: a stored line gets its values back, and a blank
    // pending one stays where it is. Either way the result is true and the key isn't held.
    if (l.articulo.isEmpty()) {
        if (f.guardada)
            Abandona(fila);
        return true;
    }
    QString llave, promocion, promocionFija, error;
    DMComun->UneLlaveArticulo(l.articulo, l.atributo1, l.atributo2, llave);
    double existencia = 0;
    if (!ValidaArticulo(validaAtributos, existencia, llave, promocion, promocionFija, error)) {
        if (!error.isEmpty())
            MuestraAviso(false, false, error);
        Abandona(fila);
        return false;
    }
    const bool usaBascula =
        DMComun->DataArticulos->FieldByName("usa_bascula").AsString().trimmed() == QLatin1String("S");
    // The codes are taken again from llave after the check, and the stock found by it is stored
    // with the line. DataArticulos is read just before, while it still holds the checked article.
    DMComun->SeparaLlaveArticulo(llave, l.articulo, l.atributo1, l.atributo2);
    l.existencia = existencia;
    // the same key again: the line that holds it, and the quantity to add
    int otra = -1;
    bool abandonada = false, preguntada = false;
    const TLineaConteo tecleada = l;
    // Handed to AlmacenaLineaConteo for a repeated key. The typed line is removed first and the
    // other looked up afterwards, because the removal shifts rows: with row 3 gone, the line that
    // was in row 5 is in row 4. It returns false when there is no such line or questions are off.
    const auto agrega = [&](double& monto) {
        Abandona(fila);
        abandonada = true;
        otra = BuscaLinea(tecleada);
        if (otra < 0 || !pregunta)
            return false;
        preguntada = true;
        IrA(otra, TModeloConteo::Cantidad);
        return PideMontoCatalogos(Modelo->Datos(tecleada.articulo).descripcion, QStringLiteral("Agregar Cantidad ?"),
                                  monto, 0, 1000000);
    };
    const TLineaAlmacenada resultado = AlmacenaLineaConteo(
        *DMComun->Conexion0(), llave_, Operacion(), l, f.guardada ? &f.original : nullptr, usaBascula, llave, agrega, error);
    switch (resultado) {
    case TLineaAlmacenada::Rechazada:
    case TLineaAlmacenada::Error:
        MuestraAviso(false, resultado == TLineaAlmacenada::Error, error);
        // If agrega has already dropped the line, the same row number may now belong to another
        // one, so it must not be given up twice.
        if (!abandonada)
            Abandona(fila);
        return false;
    case TLineaAlmacenada::Repetida:
        if (!abandonada)
            Abandona(fila);
        // Not asked means a silent refusal. Asked and declined means the user has dealt with it,
        // so a new line is opened and the result is true.
        if (!preguntada)
            return false;
        NuevaLinea();
        return true;
    case TLineaAlmacenada::Sumada:
        // l goes into the line that already held the article, both as shown and as stored, so that
        // line is not taken as modified.
        Modelo->Fila(otra).linea = l;
        Modelo->Fila(otra).original = l;
        Modelo->Refresca(otra);
        NuevaLinea();
        return true;
    case TLineaAlmacenada::Guardada:
        break;
    }
    // Shown and stored values are made equal; from now on Abandona returns to these and the
    // article's code is locked.
    f.linea = l;
    f.original = l;
    f.guardada = true;
    f.modificada = false;
    Modelo->Refresca(fila);
    // The first line stored gives the count its header, so branch and date can't change any more
    // without leaving this count.
    if (!encabezado_) {
        encabezado_ = true;
        cmbSucursal->setEnabled(false);
        dtpFechaConteo->setEnabled(false);
    }
    Habilita();
    return true;
}

// Adds an article with quantity zero and stores it at once. For a suggested one the attribute
// check and the question about a repeated article are both turned off, so a long list runs without
// stopping at each repeat.
bool TfrmEditaConteo::AgregaLinea(const QString& llave, bool sugerida)
{
    const int r = Modelo->AgregaNueva(llave_);
    QString codigo, a1, a2;
    DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
    Modelo->Fila(r).linea = {codigo, a1, a2, 0, 0};
    Modelo->Fila(r).modificada = true;
    const bool ok = GuardaFila(r, !sugerida, !sugerida);
    // The result of GuardaFila isn't enough: after a repeated article it can be true with a new
    // blank line in row r. The row must exist and be stored to count as added.
    return ok && r < Modelo->rowCount() && Modelo->Fila(r).guardada;
}

void TfrmEditaConteo::Localiza()
{
    QString codigo, nombre;
    if (!PideLocalizaArticulo(codigo, nombre))
        return;
    QString mensaje;
    if (!codigo.isEmpty()) {
        QString c, a1, a2;
        DMComun->SeparaLlaveArticulo(files::UpperInCodePage(codigo), c, a1, a2);
        int fila = -1;
        // The first pass takes the first line whose codes begin with those typed, so part of a
        // code is enough, and an attribute left empty matches any. If none does, the second pass
        // wants the same article and ignores the attributes.
        for (int r = 0; r < Modelo->rowCount() && fila < 0; ++r) {
            const TLineaConteo& l = Modelo->Fila(r).linea;
            if (l.articulo.startsWith(c) && l.atributo1.startsWith(a1) && l.atributo2.startsWith(a2))
                fila = r;
        }
        for (int r = 0; r < Modelo->rowCount() && fila < 0; ++r)
            if (Modelo->Fila(r).linea.articulo == c)
                fila = r;
        if (fila >= 0)
            IrA(fila, TModeloConteo::Cantidad);
        else
            mensaje = "Codigo " + codigo + " no existente en este conteo";
    }
    // The name is looked up in the database among the count's stored lines, anywhere in the
    // description, and the earliest entered is used. When a code was given as well, this search
    // runs second and decides where the cursor ends.
    if (!nombre.isEmpty()) {
        data::Query q(DMComun->Conexion0());
        QString error;
        DMComun->AbreConsulta(false, true, q,
                              data::dialect::DatePrefix(DMComun->Conexion0()->DatabaseKind()) +
                                  " SELECT cd.cod_articulo FROM conteos_detalle cd, articulos_maestro am" +
                                  llave_.Condicion(QStringLiteral("cd.")) +
                                  " AND cd.cod_articulo=am.cod_articulo AND descripcion_larga like " +
                                  data::Quote("%" + nombre + "%") + " ORDER BY cd.autoinc",
                              error);
        // A line without attributes is preferred; failing that, the loop below takes the first
        // line of the article with whatever attributes it has.
        const int fila = q.Active() && !q.IsEmpty()
                             ? BuscaLinea({q.FieldByName("cod_articulo").AsString().trimmed(), {}, {}, 0, 0})
                             : -1;
        int encontrada = fila;
        if (encontrada < 0 && q.Active() && !q.IsEmpty())
            for (int r = 0; r < Modelo->rowCount() && encontrada < 0; ++r)
                if (Modelo->Fila(r).linea.articulo == q.FieldByName("cod_articulo").AsString().trimmed())
                    encontrada = r;
        if (encontrada >= 0)
            IrA(encontrada, TModeloConteo::Cantidad);
        else
            mensaje = nombre + " no existente en este conteo";
    }
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
}

void TfrmEditaConteo::Busca()
{
    if (!editable_)
        return;
    const int r = FilaActual();
    // a line that has its code keeps it: the search is then only a look
    const bool conCodigo = r >= 0 && !Modelo->Fila(r).linea.articulo.isEmpty();
    // Several articles may be picked just from a line without code that is the last one, or with
    // no line at all, since the chosen ones are added at the end.
    const bool varios = !conCodigo && (r < 0 || r == Modelo->rowCount() - 1);
    QString codigo = r >= 0 ? Modelo->Fila(r).linea.articulo : QString();
    if (!BuscaArticulo(varios, codigo) || conCodigo)
        return;
    QStringList elegidos;
    data::DataSet* d = DMComun->DataBuscaArticulos.get();
    if (varios && d && d->Active())
        for (d->First(); !d->Eof(); d->Next())
            elegidos << d->FieldByName("CodArticulo").AsString().trimmed();
    // With a single choice, or no list open, the code returned by the search is the one used.
    if (elegidos.isEmpty())
        elegidos << codigo;
    // The pending line is removed so the chosen articles take its place. The row number below is
    // read after this, as the count of rows has changed.
    if (r >= 0 && !Modelo->Fila(r).guardada)
        Modelo->Quita(r);
    if (elegidos.size() == 1) {
        // one choice is the current line's: the cursor stays on it, and
        // Enter goes on to its quantity
        const int fila = Modelo->rowCount();
        if (AgregaLinea(elegidos.first(), false))
            IrA(fila, 0);
        else
            NuevaLinea();
        return;
    }
    for (const QString& c : elegidos)
        AgregaLinea(c, false);
    NuevaLinea();
}

void TfrmEditaConteo::Inicializa()
{
    // The suggested answer is No, because the quantities are overwritten in the database and can't
    // be brought back from here.
    if (!editable_ || !PreguntaSN(0, QStringLiteral("Desea poner en cero las cantidades capturadas ?"), ui::Answer::No))
        return;
    QString error;
    DMComun->EjecutaSQL(true, true,
                        data::dialect::DatePrefix(DMComun->Conexion0()->DatabaseKind()) +
                            " UPDATE conteos_detalle SET cantidad= 0" + llave_.Condicion(),
                        error);
    // Loaded again whether or not the update worked, so the grid shows what is really stored.
    CargaConteo();
}

void TfrmEditaConteo::Imprime()
{
    // A cell still open is settled first; otherwise its quantity would be missing from the sheet,
    // which is made from stored values.
    if (!RevisaPendientesVentana(this))
        return;
    bool hay = false;
    for (int r = 0; r < Modelo->rowCount() && !hay; ++r)
        hay = Modelo->Fila(r).guardada;
    if (!hay) {
        MuestraAviso(false, false, QStringLiteral("No hay articulos registrados para este conteo"));
        return;
    }
    QList<TRenglonHoja> renglones;
    for (int r = 0; r < Modelo->rowCount(); ++r) {
        const TModeloConteo::TFila& f = Modelo->Fila(r);
        // Pending lines are left out, and for the others the stored values are printed rather than
        // the shown ones.
        if (!f.guardada)
            continue;
        QString llave;
        DMComun->UneLlaveArticulo(f.original.articulo, f.original.atributo1, f.original.atributo2, llave);
        const TModeloConteo::TDatosArticulo& d = Modelo->Datos(f.original.articulo);
        renglones.append({llave, d.descripcion, d.precio, f.original.existencia, f.original.cantidad});
    }
    const report::Document hoja = HojaConteo(renglones, NumeroConteo(), dtpFechaConteo->dateTime(), cmbSucursal->currentText());
    report::Preview(hoja, report::ResolvePrinter(ImpresoraDeEstaCaja("impresora_catalogos")), this);
}

void TfrmEditaConteo::Sugiere()
{
    if (!editable_)
        return;
    TfrmSugiereConteo dialogo(this);
    if (ui::RunModal(dialogo) != QDialog::Accepted)
        return;
    // The pending line goes before any article is added; left in the middle, it would no longer be
    // the last row, where NuevaLinea looks for it.
    if (FilaActual() >= 0 && !Modelo->Fila(FilaActual()).guardada)
        Modelo->Quita(FilaActual());
    QString error;
    const QStringList llaves = dialogo.Articulos(sucursalTrabajo_, error);
    TCursorEspera espera;
    int procesados = 0;
    for (const QString& llave : llaves) {
        QString c, a1, a2;
        DMComun->SeparaLlaveArticulo(llave, c, a1, a2);
        // An article already in the count is not added again but counts as processed, so the
        // message about an empty range appears just when nothing in it could be used.
        if (BuscaLinea({c, a1, a2, 0, 0}) >= 0 || AgregaLinea(llave, true))
            ++procesados;
    }
    Habilita();
    if (!error.isEmpty())
        MuestraAviso(false, false, error);
    else if (procesados == 0)
        MuestraAviso(false, false, "No hay articulos a procesar en ese rango de " + dialogo.NombreRango());
    NuevaLinea();
    // the lines disable the date: the keys go where a loaded count puts them
    (dtpFechaConteo->isEnabled() ? static_cast<QWidget*>(dtpFechaConteo) : GridConteo)->setFocus();
}

// Applies the stored count to the stock, for the counted articles or for the whole catalogue.
// Pending line, operation, stored lines, confirmation and authorization are checked in that order,
// and any of them ends it before the stock is touched.
void TfrmEditaConteo::Aplica(bool parcial)
{
    if (!editable_ || aplicando_)
        return;
    // a line typed and not stored yet is stored first, as a key stores it
    if (!RevisaPendientesVentana(this))
        return;
    QString tipoOpera, descripcion, tipoMovim;
    if (!LeeTipoMovimiento(false, Operacion(), tipoOpera, descripcion, tipoMovim)) {
        MuestraAviso(false, false, QString::fromUtf8("Defina el tipo de operación a aplicar"));
        if (cmbOperacion->isEnabled())
            cmbOperacion->setFocus();
        return;
    }
    bool hay = false;
    for (int r = 0; r < Modelo->rowCount() && !hay; ++r)
        hay = Modelo->Fila(r).guardada;
    if (!hay) {
        MuestraAviso(false, false, QStringLiteral("No hay articulos registrados para este conteo"));
        return;
    }
    // applied to the whole catalogue it sets every article not counted to
    // zero: Enter (the scanner's, after a code) answers No
    if (!(parcial ? PreguntaSN(0, QStringLiteral("Desea aplicar el conteo solo de los articulos contados ?"),
                               ui::Answer::Yes)
                  : PreguntaSN(0, QString::fromUtf8("Desea aplicar el conteo a todos los articulos del catálogo ?"),
                               ui::Answer::No)))
        return;
    // Set before the authorization is asked, so that the text already describes this count.
    // Partial and total applying ask for different permissions.
    gDatosAuditoria = "Conteo " + QString::number(llave_.conteo) + " del " +
                      FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), llave_.fecha);
    if (!PideAutorizacion(parcial ? 246 : 247))
        return;
    TAplicacionConteo a;
    a.sucursal = sucursalTrabajo_;
    a.fecha = llave_.fecha;
    a.parcial = parcial;
    a.codigoMovimiento = Operacion();
    a.tipoOpera = tipoOpera;
    a.caja = gCaja;
    a.usuario = gUsuario;
    a.registraMovimientos = gRegistraMovimientosConcentrador;
    // The head branch is passed on when the link is on and that branch isn't this one; otherwise
    // the field stays as it was created.
    if (gEnlaceConcentrador > 0) {
        const QString matriz = DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString().trimmed();
        if (matriz != gSucursal.trimmed())
            a.sucursalMatriz = matriz;
    }
    a.avance = [this](const QString& t) {
        Panel1->setText(t);
        // Lets the window repaint and show the progress while keys and clicks wait, so nothing can
        // be typed into the count in the meantime.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QString error;
    {
        // a close request waits for the end: the stock-taking is applied whole or not at all
        TTiempoEsperaLargo tiempo;
        TCursorEspera espera;
        // Read after tiempo has been created, so it takes the waiting time in force inside this
        // block.
        a.tiempoEspera = gTiempoEsperaComando;
        // Both flags are set before Habilita and the call: aplicando_ turns the buttons off and
        // stops a second start, and puedeCerrar_ makes closeEvent note a close request instead of
        // obeying it.
        aplicando_ = true;
        puedeCerrar_ = false;
        GridConteo->setEnabled(false);
        Habilita();
        AplicaConteo(*DMComun->Conexion0(), a, error);
        aplicando_ = false;
        puedeCerrar_ = true;
        GridConteo->setEnabled(true);
        Panel1->clear();
    }
    // The reload comes after the flags are back, because it enables the buttons by them, and it
    // reads the status again to decide whether the count can still be edited.
    CargaConteo();
    MuestraAviso(false, false, error.isEmpty() ? QString::fromUtf8("Aplicación de conteos terminada") : error);
    // A close asked for during the work is carried out now, after the user has seen the result.
    if (cierrePedido_)
        close();
}

// Reads the files left by the hand-held collectors in the work directory into this count.
// BI300_ScanData.txt has precedence: when it is there, the conteos*.txt files are not read in this
// run.
void TfrmEditaConteo::LeeConteo()
{
    if (!editable_)
        return;
    if (!frmEstatusExportacion)
        frmEstatusExportacion = new TfrmEstatusExportacion;
    frmEstatusExportacion->Memo1->clear();
    const QDir dir(gDirectorioTrabajo);
    TLecturaConteo l;
    l.llave = llave_;
    l.operacion = Operacion();
    l.sucursalTrabajo = sucursalTrabajo_;
    l.separador = DMComun->DataGenerales->FieldByName("separador_articulos").AsString();
    l.directorioTrabajo = dir.path();
    // The reader asks this to learn whether to stop. The answer can change because avance
    // processes events, user input included, and a close request then sets cierrePedido_.
    l.cancelado = [this] { return cierrePedido_; };
    l.mensaje = [](const QString& t) { frmEstatusExportacion->Memo1->appendPlainText(t); };
    l.avance = [this](const QString& t) {
        Panel0->setText(t);
        QCoreApplication::processEvents();
    };
    // The calculated stock fields are switched off during the read, and the previous value, not a
    // fixed true, is put back afterwards.
    const bool anterior = gCalculaCamposExistencias;
    gCalculaCamposExistencias = false;
    puedeCerrar_ = false;
    {
        TCursorEspera espera;
        const QStringList pidion = dir.entryList({QStringLiteral("BI300_ScanData.txt")}, QDir::Files);
        if (!pidion.isEmpty()) {
            LeeArchivoConteo(*DMComun->Conexion0(), l, TFormatoColector::Pidion, dir.filePath(pidion.first()));
        } else {
            const QStringList propios =
                dir.entryList({QStringLiteral("conteos*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
            if (propios.isEmpty())
                MuestraAviso(false, false, "No hay archivos CONTEOS*.TXT en directorio \r\n" + gDirectorioTrabajo);
            // Files are taken in order of name, and those remaining are skipped once closing has
            // been asked for.
            for (const QString& a : propios)
                if (!cierrePedido_)
                    LeeArchivoConteo(*DMComun->Conexion0(), l, TFormatoColector::Propio, dir.filePath(a));
        }
    }
    puedeCerrar_ = true;
    gCalculaCamposExistencias = anterior;
    CargaConteo();
    // The status window appears just when the read left something to tell; it is filled before
    // being shown, and the count behind it is already reloaded.
    if (!frmEstatusExportacion->Memo1->toPlainText().isEmpty()) {
        gCancelaProceso = false;
        frmEstatusExportacion->Memo1->appendPlainText(QStringLiteral("Esc para salir"));
        frmEstatusExportacion->show();
        frmEstatusExportacion->setFocus();
    }
    Panel0->clear();
    if (cierrePedido_)
        close();
}

// While work is running the request is noted and refused; Aplica and LeeConteo close the window
// themselves when they finish.
void TfrmEditaConteo::closeEvent(QCloseEvent* evento)
{
    if (!puedeCerrar_) {
        cierrePedido_ = true;
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

bool TfrmEditaConteo::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving the branch or the date loads the count they now name, if it is another. Dates are
    // compared to the minute, the precision of llave_, so seconds don't cause a reload.
    if (evento->type() == QEvent::FocusOut && !cargando_) {
        if (objeto == cmbSucursal && SucursalCombo() != llave_.sucursal)
            CargaConteo();
        else if (objeto == dtpFechaConteo &&
                 dtpFechaConteo->dateTime().toString("yyyyMMddhhmm") != llave_.fecha.toString("yyyyMMddhhmm"))
            CargaConteo();
    }
    if (evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    // Comes before the other key rules, so Escape closes from the header and from the grid alike.
    if (k->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (objeto != GridConteo) {
        // In the header Enter works as Tab and goes on to the next field.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        return QWidget::eventFilter(objeto, evento);
    }
    // In a count that can't be edited Enter just goes down a row in the same column; the other row
    // keys keep the grid's own behaviour and never reach teclas_.
    if (!editable_ && EsTeclaDeRenglon(k->key())) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            IrA(FilaActual() + 1, GridConteo->currentIndex().column());
            return true;
        }
        return QWidget::eventFilter(objeto, evento);
    }
    if (teclas_.Tecla(k->key(), k->modifiers()))
        return true;
    return QWidget::eventFilter(objeto, evento);
}

// Gives teclas_ the four actions it needs for this grid: delete, store, tell whether the line has
// an article, and move. Mueve returns true when it has dealt with the key and false to leave it to
// the grid.
void TfrmEditaConteo::PreparaTeclas()
{
    teclas_.Borra = [this] {
        if (!editable_)
            return;
        const int r = FilaActual();
        if (r >= 0) {
            // A copy, because Quita destroys the row. A stored line is deleted from the database
            // first, by its stored codes, and if that fails it stays in the grid too.
            const TModeloConteo::TFila f = Modelo->Fila(r);
            QString error;
            if (f.guardada &&
                !DMComun->EjecutaSQL(true, true,
                                     data::dialect::DatePrefix(DMComun->Conexion0()->DatabaseKind()) +
                                         " DELETE FROM conteos_detalle" + llave_.Condicion() + " AND cod_articulo = " +
                                         data::Quote(f.original.articulo) + " AND cod_atributo1 = " +
                                         data::Quote(f.original.atributo1) + " AND cod_atributo2 = " +
                                         data::Quote(f.original.atributo2),
                                     error))
                return;
            Modelo->Quita(r);
        }
        // The grid is not left without a row, so there is somewhere to type the next article.
        if (Modelo->rowCount() == 0)
            NuevaLinea();
        Habilita();
    };
    teclas_.Guarda = [this] {
        // Row and count are noted before storing, since GuardaLinea can remove or add rows. The
        // key goes on just when the same row is still the current one.
        const int antes = Modelo->rowCount();
        const int r = FilaActual();
        const bool guardada = GuardaLinea();
        GridConteo->setFocus();
        // a line that went (empty or repeated) leaves the grid where the store left it
        return guardada && Modelo->rowCount() == antes && r >= 0 && r < Modelo->rowCount() && FilaActual() == r;
    };
    teclas_.TieneArticulo = [this] { return !Modelo->Fila(FilaActual()).linea.articulo.isEmpty(); };
    teclas_.Mueve = [this](int tecla) {
        const int r = FilaActual();
        const TLineaConteo& l = Modelo->Fila(r).linea;
        const int columna = GridConteo->currentIndex().column();
        const bool ultima = r == Modelo->rowCount() - 1;
        switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            if (columna < TModeloConteo::Cantidad) {
                const TModeloConteo::TDatosArticulo& d = Modelo->Datos(l.articulo);
                // Skips what needs no typing: the description, the stock, and attributes the
                // article doesn't use or already has. For an article without attributes Enter goes
                // from its code straight to the quantity.
                IrA(r, TTeclasRejilla::SiguienteColumna(columna, TModeloConteo::Cantidad, [&](int c) {
                        switch (c) {
                        case TModeloConteo::Atributo1: return d.atributo1 && l.atributo1.isEmpty() && gUsaAtributos;
                        case TModeloConteo::Atributo2: return d.atributo2 && l.atributo2.isEmpty() && gUsaAtributos;
                        case TModeloConteo::Descripcion:
                        case TModeloConteo::Existencia: return false;
                        default: return true;
                        }
                    }));
            } else if (ultima) {
                NuevaLinea();
            } else {
                // From the quantity the cursor goes to the article of the next row, or to a new
                // line when this is the last.
                IrA(r + 1, 0);
            }
            return true;
        case Qt::Key_Up:
            // a line without article leaves Up to the grid
            if (l.articulo.isEmpty())
                return false;
            // On the first row this asks for row -1, which IrA ignores, so the cursor stays.
            IrA(r - 1, columna);
            return true;
        default:
            // Other keys belong to the grid except on the last line, where they open a new one.
            if (!ultima)
                return false;
            NuevaLinea();
            return true;
        }
    };
}

void TfrmEditaConteo::keyPressEvent(QKeyEvent* evento)
{
    // A key acts under the same condition as its button, so what Habilita turns off can't be
    // started from the keyboard either. Escape has no such test: closeEvent decides whether the
    // window may go.
    const auto activa = [](QPushButton* b, auto f) {
        if (b->isEnabled())
            f();
    };
    switch (evento->key()) {
    case Qt::Key_F1: activa(btnLocaliza, [this] { Localiza(); }); return;
    case Qt::Key_F2: activa(btnBusca, [this] { Busca(); }); return;
    case Qt::Key_F4: activa(btnInicializa, [this] { Inicializa(); }); return;
    case Qt::Key_F5: activa(btnImprime, [this] { Imprime(); }); return;
    case Qt::Key_F6: activa(btnSugiere, [this] { Sugiere(); }); return;
    case Qt::Key_F7: activa(btnAplicaParcial, [this] { Aplica(true); }); return;
    case Qt::Key_F8: activa(btnAplicaTotal, [this] { Aplica(false); }); return;
    case Qt::Key_F9: activa(btnLeeConteo, [this] { LeeConteo(); }); return;
    case Qt::Key_Escape: close(); return;
    default: QWidget::keyPressEvent(evento);
    }
}
