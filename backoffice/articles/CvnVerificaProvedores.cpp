/*
 * Keeps the suppliers of one article, with their last cost and status, in a grid dialog: the list
 * is read from provedores_costos, edited, and written back whole in one transaction. Free
 * functions hold the rules and the SQL, the table model applies them to the list it shares with
 * the dialog, and the dialog turns keys, buttons and menu into calls on the model. A code typed
 * goes through PostaLineaProvedor when its cell is written and through RevisaLineaProvedor when a
 * key leaves the line or the list is saved. CodPrevio holds the last code accepted and an empty
 * Nombre is taken as a new line, so both change together. The list is loaded before the model is
 * built on it.
 */
#include "backoffice/articles/CvnVerificaProvedores.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/movements/CvnTransaccion.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"

namespace {

// Empty when the general data is closed or has no row; the callers pass the result on as it is.
QString SucursalMatrizDe(TDMComun& dm)
{
    const data::DataSet& g = *dm.DataGenerales;
    return g.Active() && !g.IsEmpty() ? g.FieldByName("sucursal_matriz").AsString() : QString();
}

// Connection element 0; without it, nullptr and the reason in error.
data::Connection* ConexionDe(TDMComun& dm, QString& error)
{
    data::Connection* conexion = dm.Conexion0();
    if (!conexion)
        error = QStringLiteral("Sin conexión a la base de datos");
    return conexion;
}

} // namespace

// Puts a line in order after one of its cells is written and returns the notice to show, empty
// when there is none. A new line keeps any code typed, since RevisaLineaProvedor looks it up
// later; a line already accepted goes back to CodPrevio when its code is blanked or is not in the
// catalogue. Nombre and CodPrevio are left alone even when the new code exists, and that
// difference is what tells the later check that the line is still pending.
QString PostaLineaProvedor(TLineaProvedor& linea, bool nueva, const TBuscaProvedor& busca)
{
    QString mensaje;
    linea.CodProvedor = linea.CodProvedor.trimmed();
    if (!nueva) {
        if (linea.CodProvedor.isEmpty())
            linea.CodProvedor = linea.CodPrevio;
        else if (!linea.CodPrevio.isEmpty() && linea.CodProvedor != linea.CodPrevio &&
                 !busca(linea.CodProvedor)) {
            mensaje = "Provedor " + linea.CodProvedor + " no existe ";
            linea.CodProvedor = linea.CodPrevio;
        }
    }
    // A negative cost loses its sign: -12.5 is kept as 12.5.
    linea.UltimoCosto = std::fabs(linea.UltimoCosto);
    linea.Estatus = files::UpperInCodePage(linea.Estatus.trimmed());
    // The status ends as exactly one of A, B, D or N. "baja" becomes "BAJA" and then "B"; an empty
    // text or "xyz" becomes "N". The test for empty comes first because at(0) needs a character.
    if (linea.Estatus.isEmpty() || !QStringLiteral("ABDN").contains(linea.Estatus.at(0)))
        linea.Estatus = QStringLiteral("N");
    else
        linea.Estatus = linea.Estatus.left(1);
    return mensaje;
}

// Looks up the code of one line and, when it is accepted, fills Nombre and sets CodPrevio, which
// marks the line as checked. With duplicados it also refuses a code another line has, and may then
// erase the line from the list, so callers must not keep references or row numbers across the
// call. The renglon returned is the line the cursor should go to.
TResultadoRevision RevisaLineaProvedor(TListaProvedores& lista, int renglon, bool duplicados,
                                       const TBuscaProvedor& busca)
{
    TResultadoRevision r;
    r.renglon = renglon;
    if (renglon < 0 || renglon >= static_cast<int>(lista.size()))
        return r;
    TLineaProvedor& linea = lista[renglon];
    // The code is compared without its blanks, and an unchanged or empty one costs no look-up. An
    // empty code is therefore not refused here; the save skips such lines.
    const QString codigo = linea.CodProvedor.trimmed();
    if (codigo.isEmpty() || codigo == linea.CodPrevio)
        return r;
    const std::optional<QString> nombre = busca(codigo);
    if (!nombre) {
        // the code stays as typed, to be mended: it is refused again until
        // it is, and closing the list asks about it
        r.resultado = TRevisionProvedor::NoExiste;
        r.mensaje = "Provedor " + codigo + " no existente";
        return r;
    }
    if (duplicados) {
        for (int i = 0; i < static_cast<int>(lista.size()); ++i) {
            if (i == renglon || lista[i].CodProvedor.trimmed() != codigo)
                continue;
            r.resultado = TRevisionProvedor::Duplicado;
            // A line with no name was just added, so it is dropped and the cursor goes to the one
            // that already has the supplier. A line accepted before gets its former code back
            // instead, and with it its name and code agree again.
            if (linea.Nombre.isEmpty()) {
                lista.erase(lista.begin() + renglon);
                // Erasing moves up the lines below. With the new line at 1 and its twin at 3, the
                // twin is at 2 afterwards; with the twin at 0 nothing moves.
                r.renglon = i < renglon ? i : i - 1;
            } else {
                linea.CodProvedor = linea.CodPrevio;
                r.renglon = i;
            }
            return r;
        }
    }
    // The three fields change together: from here the trimmed code equals CodPrevio, so the next
    // check of this line returns at once.
    linea.CodProvedor = codigo;
    linea.Nombre = *nombre;
    linea.CodPrevio = codigo;
    r.cambio = true;
    return r;
}

// Fills the list with the stored rows, each one passed through RevisaLineaProvedor to get its
// name. The notices of suppliers not found are gathered in avisos and do not stop the load; false
// means that the connection or the main query failed, with the reason in error.
bool CargaProvedoresArticulo(TDMComun& dm, const QString& articulo, TListaProvedores& lista,
                             QStringList& avisos, QString& error)
{
    lista.clear();
    data::Connection* conexion = ConexionDe(dm, error);
    if (!conexion)
        return false;
    data::Query q(conexion);
    if (!dm.AbreConsulta(false, false, q,
                         "select * from provedores_costos where cod_articulo_base=" +
                             data::Quote(articulo) + " order by cod_articulo_base,cod_provedor",
                         error))
        return false;
    // A query of its own for the names, because q is still being walked while they are looked up.
    data::Query nombres(conexion);
    const TBuscaProvedor busca = [&](const QString& c) -> std::optional<QString> {
        // The error of a name look-up stays here: a query that fails counts as a supplier not
        // found and leaves the caller's error untouched.
        QString e;
        if (!dm.AbreConsulta(false, false, nombres,
                             "select nombre from provedores_maestro where cod_provedor=" +
                                 data::Quote(c),
                             e) ||
            nombres.IsEmpty())
            return std::nullopt;
        return nombres.FieldByName("nombre").AsString().trimmed();
    };
    for (q.First(); !q.Eof(); q.Next()) {
        TLineaProvedor l;
        l.CodProvedor = q.FieldByName("cod_provedor").AsString().trimmed();
        l.UltimoCosto = q.FieldByName("ultimo_costo").AsFloat();
        l.Estatus = q.FieldByName("estatus").AsString().trimmed();
        l.CodArticuloProvedor = q.FieldByName("cod_articulo_provedor").AsString();
        lista.push_back(l);
        // The line is checked right after it is added, so its index is the size less one.
        // Duplicates are not tested, which also means that the check cannot erase the line during
        // the load.
        const TResultadoRevision r =
            RevisaLineaProvedor(lista, static_cast<int>(lista.size()) - 1, false, busca);
        if (!r.mensaje.isEmpty())
            avisos << r.mensaje;
        // a stored supplier gone from the catalogue is no typing: it loses its code
        if (r.resultado == TRevisionProvedor::NoExiste)
            lista.back().CodProvedor = lista.back().CodPrevio;
    }
    return true;
}

// Replaces all the supplier rows of the article by the lines of the list, inside one transaction.
// The stored rows are read first, since the delete wipes the article codes that the inserts put
// back and the set that tells which suppliers are added or gone. No failure path reaches Confirma.
// Lines without a code are skipped; the others are written as they stand, so the caller checks
// them beforehand.
bool GuardaProvedoresArticulo(TDMComun& dm, const QString& articulo,
                              const TListaProvedores& lista, QString& error)
{
    data::Connection* conexion = ConexionDe(dm, error);
    if (!conexion)
        return false;
    movimientos::Transaccion transaccion(*conexion);
    if (!transaccion.Inicia(error))
        return false;
    // Each stored supplier with its own code of the article: the code goes
    // back with its supplier, never with a line switched to another one.
    QHash<QString, QString> antes;
    {
        data::Query q(conexion);
        if (!dm.AbreConsulta(false, false, q,
                             "select cod_provedor, cod_articulo_provedor from provedores_costos "
                             "where cod_articulo_base=" +
                                 data::Quote(articulo),
                             error))
            return false;
        for (q.First(); !q.Eof(); q.Next())
            antes.insert(q.FieldByName("cod_provedor").AsString().trimmed(),
                         q.FieldByName("cod_articulo_provedor").AsString());
    }
    if (!dm.EjecutaSQL(false, true,
                       "DELETE FROM provedores_costos where cod_articulo_base=" + data::Quote(articulo),
                       error))
        return false;
    QSet<QString> despues;
    for (const TLineaProvedor& l : lista) {
        const QString provedor = l.CodProvedor.trimmed();
        if (provedor.isEmpty())
            continue;
        despues.insert(provedor);
        // The insert names no columns, so the values must follow the column order of the table:
        // article, supplier, last cost, the supplier's code of the article, status. A supplier
        // that was not stored before is not in antes and gets an empty code there.
        if (!dm.EjecutaSQL(false, true,
                           "insert INTO provedores_costos values (" + data::QuoteTrimmed(articulo) +
                               "," + data::Quote(provedor) + "," + data::QuoteAsText(l.UltimoCosto) +
                               "," + data::Quote(antes.value(provedor)) + "," +
                               data::QuoteTrimmed(l.Estatus) + ")",
                           error)) {
            if (error.isEmpty())
                error = QStringLiteral("No se guardaron los provedores del artículo");
            return false;
        }
    }
    // Only the differences between the two sets are registered. With A and B stored and B and C in
    // the list, C goes in as "A", A goes in as "B", and supplier B, present in both, gets no
    // entry.
    const QString matriz = SucursalMatrizDe(dm);
    for (const QString& p : despues)
        if (!antes.contains(p))
            dm.RegistraModificacion(QStringLiteral("prco"), articulo, p, QStringLiteral("A"), matriz);
    for (const QString& p : antes.keys())
        if (!despues.contains(p))
            dm.RegistraModificacion(QStringLiteral("prco"), articulo, p, QStringLiteral("B"), matriz);
    return transaccion.Confirma(error);
}

// Writes the main supplier of the article, in a transaction of its own; an empty provedor removes
// it, and then the status does not matter. The status is compared whole, so it has to be the
// single letter that PostaLineaProvedor leaves. "D" and "B" are refused before the connection is
// touched, while "A" and "N" go through.
bool FijaProvedorPrincipal(TDMComun& dm, const QString& articulo, const QString& provedor,
                           const QString& estatus, QString& error)
{
    if (!provedor.isEmpty()) {
        if (estatus == QLatin1String("D")) {
            error = QStringLiteral("Provedor con estatus Descontinuado");
            return false;
        }
        if (estatus == QLatin1String("B")) {
            error = QStringLiteral("Provedor con estatus baja");
            return false;
        }
    }
    data::Connection* conexion = ConexionDe(dm, error);
    if (!conexion)
        return false;
    movimientos::Transaccion transaccion(*conexion);
    if (!transaccion.Inicia(error))
        return false;
    // The article is also marked as modified in the same update, so both values change together or
    // not at all.
    if (!dm.EjecutaSQL(false, true,
                       "update articulos_maestro set cod_provedor=" + data::Quote(provedor) +
                           ", modificado=" + data::Quote("S") +
                           " where cod_articulo=" + data::Quote(articulo),
                       error))
        return false;
    dm.RegistraArticuloModificado(articulo, QStringLiteral("A"));
    return transaccion.Confirma(error);
}

// --- the grid's model ----------------------------------------------------------------------

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "core/util/CvnFormato.h"
#include "core/util/CvnUtilsFormatos.h"
#include "platform/data/TypedCell.h"

// The model works directly on the list given, with no copy of its own, so that list must outlive
// it. Rows added or removed anywhere else than through the model would not be announced to the
// view.
TModeloProvedores::TModeloProvedores(TListaProvedores& lista, TBuscaProvedor busca, QObject* parent)
    : QAbstractTableModel(parent), lista_(lista), busca_(std::move(busca))
{
}

int TModeloProvedores::rowCount(const QModelIndex& padre) const
{
    // A table has no rows below a cell, so a valid parent gives 0.
    return padre.isValid() ? 0 : static_cast<int>(lista_.size());
}

int TModeloProvedores::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : Columnas;
}

QVariant TModeloProvedores::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid() || i.row() >= rowCount())
        return {};
    const TLineaProvedor& l = lista_[static_cast<size_t>(i.row())];
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (i.column()) {
        case Provedor: return l.CodProvedor;
        case Nombre: return l.Nombre;
        case Costo:
            // The editor gets the plain number, as 1234.50, and the display the formatted one.
            // Both show two decimals.
            return rol == Qt::EditRole ? QVariant(QString::number(l.UltimoCosto, 'f', 2))
                                       : QVariant(FormateaNumero(QStringLiteral("#,##0.00"), l.UltimoCosto));
        case Estatus: return l.Estatus;
        default: return {};
        }
    case Qt::TextAlignmentRole:
        return i.column() == Costo ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::BackgroundRole:
        // The main supplier is marked in yellow, by its code; with no main supplier the test for
        // empty keeps lines without a code from being marked.
        if (i.column() == Provedor && !principal_.isEmpty() && l.CodProvedor == principal_)
            return QColor(Qt::yellow);
        if (i.column() == Estatus) {
            const QColor c = ColorPorLetra(l.Estatus, QColor());
            return c.isValid() ? QVariant(c) : QVariant();
        }
        return {};
    default: return {};
    }
}

QVariant TModeloProvedores::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (o != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 || seccion >= Columnas)
        return QAbstractTableModel::headerData(seccion, o, rol);
    static const char* const titulos[] = {"Provedor", "Nombre", "Ultimo Costo", "Estatus"};
    return QString::fromLatin1(titulos[seccion]);
}

Qt::ItemFlags TModeloProvedores::flags(const QModelIndex& i) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // The name comes from the catalogue with the code, so it is the one column that cannot be
    // typed.
    if (i.isValid() && i.column() != Nombre)
        f |= Qt::ItemIsEditable;
    return f;
}

// Writes a typed cell into its line and then lets PostaLineaProvedor put the whole line in order.
// Returning false leaves the line as it was: a blank cost, a cost that is no number or a column
// that cannot be written. Posteada goes out after every accepted cell, with an empty notice when
// nothing was wrong, because the dialog also takes it as the sign that there are changes to save.
bool TModeloProvedores::setData(const QModelIndex& i, const QVariant& valor, int rol)
{
    if (!i.isValid() || rol != Qt::EditRole || i.row() >= rowCount())
        return false;
    TLineaProvedor& l = lista_[static_cast<size_t>(i.row())];
    switch (i.column()) {
    case Provedor: l.CodProvedor = files::UpperInCodePage(valor.toString().trimmed()); break;
    case Costo: {
        // read as every number typed into a grid: a comma only groups thousands
        if (valor.toString().trimmed().isEmpty())
            return false;
        const std::optional<double> costo = data::ParseTypedNumber(valor.toString(), 2);
        if (!costo) {
            const QString titulo = headerData(i.column(), Qt::Horizontal, Qt::DisplayRole).toString();
            data::RefuseTypedCell(vista, i, valor, data::InvalidNumberText(titulo));
            return false;
        }
        l.UltimoCosto = *costo;
        break;
    }
    case Estatus: l.Estatus = valor.toString(); break;
    default: return false;
    }
    // A line without a name counts as new here, so a code not in the catalogue stays in it until
    // Revisa is called.
    const QString aviso = PostaLineaProvedor(l, l.Nombre.isEmpty(), busca_);
    // The whole line is repainted, as one cell can change others: a wrong code goes back and the
    // status may be set to "N".
    emit dataChanged(index(i.row(), 0), index(i.row(), Columnas - 1));
    emit Posteada(i.row(), aviso);
    return true;
}

// Reorders the list itself and not just its view, so row numbers taken before no longer hold, and
// the next save inserts in the new order. The reset makes the view forget its current cell.
void TModeloProvedores::sort(int columna, Qt::SortOrder orden)
{
    if (columna < 0 || columna >= Columnas)
        return;
    const auto clave = [columna](const TLineaProvedor& l) -> QVariant {
        switch (columna) {
        case Nombre: return l.Nombre;
        case Costo: return l.UltimoCosto;
        case Estatus: return l.Estatus;
        default: return l.CodProvedor;
        }
    };
    beginResetModel();
    std::stable_sort(lista_.begin(), lista_.end(), [&](const TLineaProvedor& a, const TLineaProvedor& b) {
        // The keys are compared by their type: costs 9 and 10 sort as numbers, where as texts "10"
        // would come first. Lines with equal keys keep the order they had.
        const QPartialOrdering c = QVariant::compare(clave(a), clave(b));
        return orden == Qt::AscendingOrder ? c == QPartialOrdering::Less : c == QPartialOrdering::Greater;
    });
    endResetModel();
}

// Adds a blank line at the end and returns its row, for the caller to place the cursor on it.
int TModeloProvedores::Agrega()
{
    const int r = rowCount();
    beginInsertRows({}, r, r);
    lista_.push_back({});
    endInsertRows();
    return r;
}

void TModeloProvedores::Quita(int r)
{
    if (r < 0 || r >= rowCount())
        return;
    beginRemoveRows({}, r, r);
    lista_.erase(lista_.begin() + r);
    endRemoveRows();
}

// Runs the line check on the shared list and tells the view what may have changed. The check
// erases lines by itself, without the model's row signals, so a line that may leave is covered by
// a full reset. That reset loses the current cell, and the caller has to select one again.
TResultadoRevision TModeloProvedores::Revisa(int r, bool duplicados)
{
    // Only a new line can leave the list under the duplicate test.
    const bool puedeSalir = duplicados && r >= 0 && r < rowCount() &&
                            lista_[static_cast<size_t>(r)].Nombre.isEmpty();
    if (puedeSalir)
        beginResetModel();
    const TResultadoRevision res = RevisaLineaProvedor(lista_, r, duplicados, busca_);
    if (puedeSalir)
        endResetModel();
    else if (r >= 0 && r < rowCount())
        emit dataChanged(index(r, 0), index(r, Columnas - 1));
    return res;
}

// Changes just the colour shown; the database is written before by FijaProvedorPrincipal. The
// whole column is repainted, since the old main supplier has to lose its yellow as well.
void TModeloProvedores::FijaPrincipal(const QString& provedor)
{
    principal_ = provedor;
    if (rowCount() > 0)
        emit dataChanged(index(0, Provedor), index(rowCount() - 1, Provedor), {Qt::BackgroundRole});
}

// --- the dialog -----------------------------------------------------------------------------

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/util/CvnEspera.h"
#include "platform/ui/Dialogs.h"

namespace {

// The look-up used while editing. It moves the shared supplier data set to the code and reads the
// name from there; without the data module every code counts as not found.
TBuscaProvedor BuscaEnCatalogo()
{
    return [](const QString& c) -> std::optional<QString> {
        if (!DMComun || !DMComun->LocalizaProvedor(c))
            return std::nullopt;
        return DMComun->DataProvedores->FieldByName("nombre").AsString().trimmed();
    };
}

// Used both as the editor of the status cell and to measure its column. The first letters must
// differ from each other and stay within the A, B, D and N that PostaLineaProvedor accepts, as the
// letter is all that is stored.
QComboBox* ListaEstatus(QWidget* padre)
{
    auto* c = new QComboBox(padre);
    c->addItems({QStringLiteral("Agotado"), QStringLiteral("Baja"), QStringLiteral("Descontinuado"),
                 QStringLiteral("Normal")});
    return c;
}

// The status pick list; the line keeps the first letter.
class DelegadoEstatus final : public TDelegadoTeclas {
public:
    using TDelegadoTeclas::TDelegadoTeclas;
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return ListaEstatus(padre);
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override
    {
        // The cast relies on createEditor giving a QComboBox for this column.
        auto* c = static_cast<QComboBox*>(editor);
        const QString letra = i.data(Qt::EditRole).toString();
        for (int k = 0; k < c->count(); ++k)
            if (!letra.isEmpty() && c->itemText(k).startsWith(letra))
                c->setCurrentIndex(k);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& i) const override
    {
        modelo->setData(i, static_cast<QComboBox*>(editor)->currentText().left(1));
    }
};

} // namespace

// Builds the window, loads the list and joins the two. The order matters: Carga creates modelo_,
// which the grid, the measuring in Dimensiona and the connections below all need.
TfrmVerificaProvedores::TfrmVerificaProvedores(const QString& articulo, const QString& texto,
                                               QWidget* owner)
    : QDialog(owner ? owner : ui::Parent()), articulo_(articulo)
{
    setObjectName("frmVerificaProvedores");
    setWindowTitle(QString::fromUtf8("Provedores de artículo ") + articulo + " " + texto);
    auto* l = new QVBoxLayout(this);
    GridProvedores = new QTableView(this);
    GridProvedores->setObjectName("GridProvedores");
    GridProvedores->installEventFilter(this);
    l->addWidget(GridProvedores);
    auto* b = new QHBoxLayout;
    auto* guardar = new QPushButton(QStringLiteral("F10 &Guardar"));
    guardar->setObjectName("BtnGuardar");
    auto* salir = new QPushButton(QStringLiteral("Esc &Salir"));
    salir->setObjectName("BtnSalir");
    auto* buscar = new QPushButton(QStringLiteral("F2 &Buscar"));
    buscar->setObjectName("BtnBuscar");
    b->addWidget(guardar);
    b->addWidget(salir);
    b->addWidget(buscar);
    l->addLayout(b);
    // The button saves and closes. F10 and the menu option call the same Guarda but leave the
    // dialog open.
    connect(guardar, &QPushButton::clicked, this, [this] {
        if (Guarda())
            QDialog::accept();
    });
    connect(salir, &QPushButton::clicked, this, &TfrmVerificaProvedores::reject);
    connect(buscar, &QPushButton::clicked, this, [this] { Busca(); });

    // The keys stay with keyPressEvent; the menu shows them and runs the same.
    PMenuOpcionesVenta = new QMenu(this);
    PMenuOpcionesVenta->setObjectName("PMenuOpcionesVenta");
    const auto opcion = [this](QAction*& a, const char* nombre, const QString& texto, QKeySequence tecla,
                               auto hace) {
        a = PMenuOpcionesVenta->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        a->setShortcut(tecla);
        a->setShortcutVisibleInContextMenu(true);
        connect(a, &QAction::triggered, this, hace);
    };
    opcion(mnuBuscar, "mnuBuscar", QStringLiteral("F2 &Buscar"), QKeySequence(Qt::Key_F2), [this] { Busca(); });
    opcion(mnuGuardar, "mnuGuardar", QStringLiteral("Guardar"), QKeySequence(Qt::Key_F10), [this] { Guarda(); });
    opcion(mnuFijaPrincipal, "mnuFijaPrincipal", QStringLiteral("Fijar como provedor principal"),
           QKeySequence(Qt::Key_F6), [this] { Principal(true); });
    opcion(mnuQuitaPrincipal, "mnuQuitaPrincipal", QStringLiteral("Quitar como provedor principal"),
           QKeySequence(Qt::Key_F7), [this] { Principal(false); });
    opcion(mnuTermina, "mnuTermina", QStringLiteral("Termina"), QKeySequence(), [this] { reject(); });
    connect(PMenuOpcionesVenta, &QMenu::aboutToShow, this, [this] { ActualizaMenu(); });

    // Runs before Posteada is connected, so nothing in the load counts as a change by the user.
    Carga();
    GridProvedores->setModel(modelo_);
    // The model needs the view to refuse a cost that cannot be read, in the cell where it was
    // typed.
    modelo_->vista = GridProvedores;
    // a cell's text goes into its line before Enter, Tab, an arrow, a page
    // key, Home or End checks the line (the view's own delegate would write
    // it only afterwards)
    GridProvedores->setItemDelegate(new TDelegadoTeclas(GridProvedores, {Qt::Key_Home, Qt::Key_End}));
    // typing opens the cell; F2 is the window's search
    GridProvedores->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    GridProvedores->setItemDelegateForColumn(TModeloProvedores::Estatus,
                                             new DelegadoEstatus(GridProvedores));
    Dimensiona();
    SigueFocoRejilla(GridProvedores, [this] { Entra(); });
    connect(modelo_, &TModeloProvedores::Posteada, this, [this](int, const QString& aviso) {
        if (!aviso.isEmpty())
            MuestraAviso(false, false, aviso);
        // Any cell accepted counts as a change, even when its text is the same as before, and
        // makes reject ask before closing.
        cambiado_ = true;
    });
    // A click on a title switches the direction (descending first) and sorts by it.
    connect(GridProvedores->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // One direction serves all the columns: after a descending sort by name, a click on the
        // cost sorts it ascending.
        descendente_ = !descendente_;
        modelo_->sort(c, descendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    GridProvedores->setFocus();
}

TfrmVerificaProvedores::~TfrmVerificaProvedores()
{
    // A cell still open writes itself into the list as the window hides: it
    // hides here, while the list is there, and says nothing any more.
    modelo_->blockSignals(true);
    hide();
}

// Works out a window width in which every column is seen whole, and gives the name column what
// remains. It runs once the model is set, as it measures the contents of the cells.
void TfrmVerificaProvedores::Dimensiona()
{
    QTableView* g = GridProvedores;
    g->setWordWrap(false);
    g->resizeColumnsToContents();
    // the pick list opens in the status cell (less its grid line): it shows
    // its longest entry
    const std::unique_ptr<QComboBox> lista(ListaEstatus(nullptr));
    g->setColumnWidth(TModeloProvedores::Estatus,
                      std::max(g->columnWidth(TModeloProvedores::Estatus),
                               lista->sizeHint().width() + (g->showGrid() ? 1 : 0)));
    // room for a full name (60 letters), or for the longest one listed
    int nombre = g->fontMetrics().horizontalAdvance(QString(60, QLatin1Char('X')));
    for (int r = 0; r < modelo_->rowCount(); ++r)
        nombre = std::max(nombre, g->sizeHintForIndex(modelo_->index(r, TModeloProvedores::Nombre)).width());
    // Besides the columns, the width counts the row header, both sides of the frame and a vertical
    // scroll bar, so that the name is not squeezed when the bar appears.
    int ancho = nombre + g->verticalHeader()->sizeHint().width() + 2 * g->frameWidth() +
                g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
    for (int c = 0; c < TModeloProvedores::Columnas; ++c)
        if (c != TModeloProvedores::Nombre)
            ancho += g->columnWidth(c);
    const QMargins m = layout()->contentsMargins();
    ancho += m.left() + m.right();
    // the name column takes what the window gives, which stays on the screen
    // (its frame and some air besides)
    g->horizontalHeader()->setSectionResizeMode(TModeloProvedores::Nombre, QHeaderView::Stretch);
    const QScreen* pantalla = parentWidget() ? parentWidget()->screen() : screen();
    if (pantalla)
        ancho = std::min(ancho, pantalla->availableGeometry().width() - 40);
    resize(ancho, 300);
}

// Reads the main supplier and the list, and shows the notices of the load. The model is created
// even when the load fails, because the rest of the dialog uses modelo_ without testing it.
void TfrmVerificaProvedores::Carga()
{
    QString error, principal;
    if (DMComun && DMComun->LocalizaArticulo(articulo_, QString(), QString(), error))
        principal = DMComun->DataArticulos->FieldByName("cod_provedor").AsString().trimmed();
    QStringList avisos;
    if (!DMComun || !CargaProvedoresArticulo(*DMComun, articulo_, lista_, avisos, error))
        MuestraAviso(false, true, error);
    for (const QString& a : avisos)
        MuestraAviso(false, false, a);
    // the list is filled before the model shows it
    modelo_ = new TModeloProvedores(lista_, BuscaEnCatalogo(), this);
    modelo_->FijaPrincipal(principal);
    cambiado_ = false;
}

// The row of the current cell, or -1 when there is none, as after a model reset.
int TfrmVerificaProvedores::Actual() const
{
    return GridProvedores->currentIndex().isValid() ? GridProvedores->currentIndex().row() : -1;
}

// Places the cursor on the supplier column of the line; a row out of range, such as -1 on an empty
// list, is ignored.
void TfrmVerificaProvedores::Selecciona(int r)
{
    if (r >= 0 && r < modelo_->rowCount())
        GridProvedores->setCurrentIndex(modelo_->index(r, TModeloProvedores::Provedor));
}

// Checks the line under the cursor, shows the reason if it is refused and places the cursor again.
// True means that the caller may go on; having no current line counts as passing. After a
// duplicate it is false even if the new line was dropped, and the cursor is then on the line that
// had the supplier first.
bool TfrmVerificaProvedores::RevisaActual()
{
    const int r = Actual();
    if (r < 0)
        return true;
    // Read before the check, since Revisa may reset the model and with it the current cell.
    const int columna = GridProvedores->currentIndex().column();
    const TResultadoRevision res = modelo_->Revisa(r, true);
    if (!res.mensaje.isEmpty())
        MuestraAviso(false, false, res.mensaje);
    cambiado_ = cambiado_ || res.cambio;
    // a line that passes keeps its cell, so that the key goes on from there
    // and what is typed next lands in the column the user sees; otherwise
    // the supplier of the line the check names
    if (res.resultado == TRevisionProvedor::Pasa && res.renglon == r && r < modelo_->rowCount())
        GridProvedores->setCurrentIndex(modelo_->index(r, std::max(0, columna)));
    else
        Selecciona(res.renglon);
    return res.resultado == TRevisionProvedor::Pasa;
}

// Checks, then saves, and says whether it was saved. The current line goes first and then the
// others still pending; one refusal stops everything before the database is touched. On success
// the changes are no longer pending and the cursor goes to the last line; on failure cambiado_
// stays as it was, so leaving asks again.
bool TfrmVerificaProvedores::Guarda()
{
    if (!RevisaActual() || !RevisaTodas() || !DMComun)
        return false;
    QString error;
    TCursorEspera espera;
    if (!GuardaProvedoresArticulo(*DMComun, articulo_, lista_, error)) {
        MuestraAviso(false, true, error);
        return false;
    }
    cambiado_ = false;
    Selecciona(modelo_->rowCount() - 1);
    return true;
}

// Every line whose code was never checked (a line left by the mouse, or
// reordered by a title click): the first one that fails stops the save.
bool TfrmVerificaProvedores::RevisaTodas()
{
    for (int r = 0; r < modelo_->rowCount(); ++r) {
        const TLineaProvedor& l = lista_[static_cast<size_t>(r)];
        // The same test by which RevisaLineaProvedor skips a line: no code, or the code already
        // accepted.
        if (l.CodProvedor.trimmed().isEmpty() || l.CodProvedor.trimmed() == l.CodPrevio)
            continue;
        // RevisaActual works on the current line, so the cursor is moved there first, and stays by
        // the one refused. A line is erased only in a check that fails, which ends the loop, so
        // the row count holds while it runs.
        Selecciona(r);
        if (!RevisaActual())
            return false;
    }
    return true;
}

// Places the cursor as the grid is entered, ready to add a supplier. From the last line, or with
// no current one, it opens a new line if the last has a name; from any other line it goes to the
// last.
void TfrmVerificaProvedores::Entra()
{
    if (lista_.empty()) {
        Selecciona(modelo_->Agrega());
        return;
    }
    const int ultimo = modelo_->rowCount() - 1;
    const int actual = Actual() < 0 ? ultimo : Actual();
    // A last line still without a name is used again, so entering the grid twice does not leave
    // two blank lines.
    Selecciona(actual == ultimo && !lista_[ultimo].Nombre.isEmpty() ? modelo_->Agrega() : ultimo);
}

// Where Enter goes from a cell. Above the last line it is the same column one line down; on the
// last line it goes from supplier to cost, from cost to status, and from there to a new line. The
// name is skipped because it cannot be typed.
void TfrmVerificaProvedores::Avanza(int r, int columna)
{
    if (r < modelo_->rowCount() - 1) {
        // With no current cell the column comes as -1 and is taken as the first.
        GridProvedores->setCurrentIndex(modelo_->index(r + 1, std::max(0, columna)));
        return;
    }
    if (columna == TModeloProvedores::Provedor || columna == TModeloProvedores::Costo) {
        GridProvedores->setCurrentIndex(modelo_->index(
            r, columna == TModeloProvedores::Provedor ? TModeloProvedores::Costo : TModeloProvedores::Estatus));
        return;
    }
    Selecciona(modelo_->Agrega());
}

void TfrmVerificaProvedores::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // the grid has the focus from the start: it is entered as by the user
    if (!mostrado_) {
        mostrado_ = true;
        Entra();
    }
}

// Fixes the supplier of the current line as the main one, or removes the one there is. It is
// written at once, apart from Guarda and from cambiado_, so leaving without saving the list does
// not undo it. The yellow mark moves after the database has accepted the change.
void TfrmVerificaProvedores::Principal(bool fija)
{
    const int r = Actual();
    if (!DMComun || (fija && (r < 0 || lista_[r].CodProvedor.isEmpty())))
        return;
    const QString provedor = fija ? lista_[r].CodProvedor : QString();
    QString error;
    if (!FijaProvedorPrincipal(*DMComun, articulo_, provedor, fija ? lista_[r].Estatus : QString(),
                               error)) {
        MuestraAviso(false, false, error);
        return;
    }
    modelo_->FijaPrincipal(provedor);
}

// Opens the catalogue search from the code of the current line; without a line there is nowhere to
// put the result, so it does nothing. A search left without a choice changes nothing in the line.
void TfrmVerificaProvedores::Busca()
{
    const int r = Actual();
    if (r < 0)
        return;
    QString codigo = lista_[r].CodProvedor, nombre;
    if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"),
                      QStringLiteral("provedores_maestro"), codigo, nombre)) {
        modelo_->setData(modelo_->index(r, TModeloProvedores::Provedor), codigo);
        // the chosen supplier goes on as if typed: its line is checked and
        // Enter takes the cursor on from "Provedor"
        GridProvedores->setCurrentIndex(modelo_->index(r, TModeloProvedores::Provedor));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent runs the key through eventFilter before it returns, so the line is checked and
        // the cursor moved by the time the focus is set below. On the last line, a supplier
        // accepted leaves the cursor on the cost.
        QApplication::sendEvent(GridProvedores, &enter);
    }
    // a click on the button took the keys: they go back to the grid, where
    // Enter goes on along the line instead of searching again
    GridProvedores->setFocus();
}

// Fixing needs a line with a supplier; removing, an article that has a main one.
void TfrmVerificaProvedores::ActualizaMenu()
{
    const int r = Actual();
    mnuFijaPrincipal->setEnabled(r >= 0 && r < int(lista_.size()) && !lista_[r].CodProvedor.trimmed().isEmpty());
    mnuQuitaPrincipal->setEnabled(!modelo_->Principal().isEmpty());
}

void TfrmVerificaProvedores::MuestraMenu(const QPoint& global)
{
    // A menu already open stays where it is, since one press of the menu key can arrive both as a
    // key and as a context menu event.
    if (!PMenuOpcionesVenta->isVisible())
        PMenuOpcionesVenta->popup(global);
}

void TfrmVerificaProvedores::contextMenuEvent(QContextMenuEvent* e)
{
    MuestraMenu(e->globalPos());
}

// The window's own keys. Those not listed go on to QDialog, where Esc ends in reject.
void TfrmVerificaProvedores::keyPressEvent(QKeyEvent* e)
{
    const bool shift = e->modifiers() == Qt::ShiftModifier;
    // Tested before the plain keys: otherwise Shift+F10 would reach the F10 case and save instead
    // of opening the menu.
    if (e->key() == Qt::Key_Menu || (shift && e->key() == Qt::Key_F10)) {
        // by the keyboard the menu opens at the current cell
        const QRect celda = GridProvedores->visualRect(GridProvedores->currentIndex());
        // Without a visible current cell the menu opens at the top left corner of the grid.
        MuestraMenu(GridProvedores->viewport()->mapToGlobal(celda.isValid() ? celda.bottomLeft() : QPoint()));
        return;
    }
    switch (e->key()) {
    case Qt::Key_F10: Guarda(); return;
    case Qt::Key_F6: Principal(true); return;
    case Qt::Key_F7: Principal(false); return;
    case Qt::Key_F2: Busca(); return;
    default: QDialog::keyPressEvent(e);
    }
}

// Sees the keys of the grid before the grid does. Returning true keeps a key from it; the moving
// keys are let through, or replaced by a move of ours, only after RevisaActual has accepted the
// line, so that no key leaves a refused one behind.
bool TfrmVerificaProvedores::eventFilter(QObject* o, QEvent* e)
{
    if (o == GridProvedores && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int r = Actual();
        // the check puts the cursor back on "Provedor"; Enter goes on from here
        const int columna = GridProvedores->currentIndex().column();
        switch (k->key()) {
        case Qt::Key_Insert: return true;
        case Qt::Key_Delete:
            // Delete with Shift, Ctrl or another modifier is swallowed; alone it removes the line
            // without asking, and the database changes when the list is saved.
            if (k->modifiers() != Qt::NoModifier)
                return true;
            if (lista_.empty())
                Selecciona(modelo_->Agrega());
            else if (r >= 0) {
                modelo_->Quita(r);
                cambiado_ = true;
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
        case Qt::Key_Tab:
        case Qt::Key_F3:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
        case Qt::Key_Home:
        case Qt::Key_End: {
            // A refused line ends the key here, with the cursor where the check has put it.
            if (!RevisaActual())
                return true;
            // From a line without a supplier only Up leads away, so Enter or Down cannot pile up
            // blank lines.
            if (r >= 0 && Actual() >= 0 && lista_[Actual()].CodProvedor.isEmpty() &&
                k->key() != Qt::Key_Up)
                return true;
            // Enter and F3 go on along the line, then to a new one; on the
            // last line the page keys, Home and End go along it as well
            const bool avanza = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
                                k->key() == Qt::Key_F3;
            const bool ultimo = Actual() == modelo_->rowCount() - 1;
            const bool pagina = k->key() == Qt::Key_PageDown || k->key() == Qt::Key_PageUp ||
                                k->key() == Qt::Key_Home || k->key() == Qt::Key_End;
            // On the last line Home acts as Enter does: from the cost it goes to the status. On
            // any other line it is left to the grid.
            if (avanza || (pagina && ultimo && Actual() == r)) {
                if (Actual() >= 0)
                    Avanza(Actual(), Actual() == r ? columna : TModeloProvedores::Provedor);
                return true;
            }
            // Down on the last line opens a new one. Elsewhere the key leaves the switch and the
            // grid moves the cursor itself.
            if (k->key() == Qt::Key_Down && ultimo) {
                Selecciona(modelo_->Agrega());
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Every way out except the save button comes here: Esc, the exit button, the menu and closing the
// window. With changes pending, Yes saves and then closes, and No closes and drops them. The
// dialog ends as rejected even after a save made here.
void TfrmVerificaProvedores::reject()
{
    // a save that fails keeps the dialog and its list as typed
    if (cambiado_ &&
        PreguntaSN(0, QStringLiteral("Desea guardar los cambios realizados antes de salir ?"), ui::Answer::Yes) &&
        !Guarda())
        return;
    QDialog::reject();
}
