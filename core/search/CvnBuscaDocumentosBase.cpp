/*
 * Builds and runs a modal document list: a search box over a grid, with a date range and an
 * optional status filter under it. A derived dialog supplies the table, column names, extra
 * conditions and Lista, then calls AgregaEncabezado, AgregaEstatus if wanted, and AgregaLista, in
 * that order, because they share encabezado_. From then on a filter change rebuilds the statement
 * through AbreLista, while typed or scanned text goes through BuscaIncremental. Both build it in
 * SentenciaLista and open it in AbreConParametro. Sorting follows the shared ColumnaBusqueda and
 * Direccion.
 */
#include "core/search/CvnBuscaDocumentosBase.h"

#include <climits>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPort>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnListaDocumentos.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"

QDate FechaServidor()
{
    QDateTime ahora;
    if (DMComun)
        DMComun->FechaHoraServidor(ahora);
    // ahora stays invalid when there is no DMComun or the call does not fill it, and then HoyReloj
    // gives the date, so the period always has a start value.
    return ahora.isValid() ? ahora.date() : HoyReloj();
}

namespace {

// A column never narrower than its title (bold) or its date-time mask.
QList<data::DataSetModel::Column> AnchosMinimos(QList<data::DataSetModel::Column> columnas)
{
    for (auto& c : columnas) {
        // The title sets a floor and a wider given width is kept. "Codigo Artículo" has 15
        // characters, so int(18.75) + 2 = 20 replaces the 14 asked for in ColumnasLineas.
        c.width = std::max(c.width, int(c.title.size() * 1.25) + 2);
        if (c.format.contains(QLatin1String("yyyy")))
            c.width = std::max(c.width, int(c.format.size() * 1.3));
    }
    return columnas;
}

} // namespace

TFrmBuscaDocumentosBase::TFrmBuscaDocumentosBase(QWidget* owner) : TFrmBusquedaBase(owner)
{
    // The leading space matters: the typed search and the sort append Direccion straight after the
    // field name.
    Direccion = QStringLiteral(" DESC");
}

TFrmBuscaDocumentosBase::~TFrmBuscaDocumentosBase() = default;

// --- building -----------------------------------------------------------------------

QHBoxLayout* TFrmBuscaDocumentosBase::AgregaEncabezado(int limiteBusqueda)
{
    AgregaFilaBusqueda(QStringLiteral("Buscar"), limiteBusqueda);
    // The dates and the other filters go in a row of their own under the
    // list (AgregaLista places it), so that Tab, which goes from the search
    // box to the list, then meets them in the order they show.
    auto* fila = new QHBoxLayout;
    // Only remembered here and not yet in the dialog's layout. AgregaEstatus appends to it and
    // AgregaLista places it, so both need this method to have run first.
    encabezado_ = fila;
    dtpDesde = AgregaFechaPeriodo(this, fila, "dtpDesde", QStringLiteral("Desde"));
    dtpHasta = AgregaFechaPeriodo(this, fila, "dtpHasta", QStringLiteral("Hasta"));
    dtpDesde->installEventFilter(this);
    dtpHasta->installEventFilter(this);
    RegresaConEsc({dtpDesde, dtpHasta});
    // Each change of the text searches at once, except when FijaBusqueda is writing the box or the
    // grid has the focus.
    connect(edtBuscar, &QLineEdit::textChanged, this, [this] {
        if (!fijando_ && !GridLista->hasFocus())
            BuscaIncremental();
    });
    return fila;
}

// Each item pairs the text shown with the letter stored in the status column. An empty letter
// means no status condition, as CondicionEstatus reads it.
void TFrmBuscaDocumentosBase::AgregaEstatus(const QList<QPair<QString, QString>>& items)
{
    estatus_ = items;
    cmbEstatus = new QComboBox(this);
    cmbEstatus->setObjectName(QStringLiteral("cmbEstatus"));
    for (const auto& item : items)
        cmbEstatus->addItem(item.first);
    QHBoxLayout* fila = encabezado_;
    fila->addWidget(new QLabel(QStringLiteral("Estatus"), this));
    fila->addWidget(cmbEstatus);
    cmbEstatus->installEventFilter(this);
    RegresaConEsc({cmbEstatus});
    // Connected after the items are added, since adding the first one already changes the current
    // index. The visibility test keeps a preset made before the dialog shows from running a query;
    // FormShow opens the list anyway.
    connect(cmbEstatus, &QComboBox::currentIndexChanged, this, [this] {
        if (isVisible())
            AbreLista();
    });
}

void TFrmBuscaDocumentosBase::AgregaLista(const QList<data::DataSetModel::Column>& columnas,
                                          bool varios)
{
    GridLista = AgregaRejilla("GridLista", true, 2);
    if (varios)
        GridLista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The model receives the Lista pointer as it is now, so Lista must be set before this call.
    auto* modelo = new TModeloRejillaBusqueda(Lista, this);
    modelo->SetColumns(AnchosMinimos(columnas));
    UsaModelo(modelo);
    // The stretch closes the filter row on the right, so a filter added after this point would
    // land beyond it.
    encabezado_->addStretch();
    Diseno()->addLayout(encabezado_);
    // Tab and Down in the search box go to the list, then the filters under
    // it, then its details
    setTabOrder(edtBuscar, GridLista);
}

QTableView* TFrmBuscaDocumentosBase::AgregaDetalle(const char* nombre, data::Query* vista,
                                                   const QList<data::DataSetModel::Column>& columnas)
{
    QTableView* g = AgregaRejilla(nombre, true, 1);
    auto* modelo = new data::DataSetModel(vista, this);
    modelo->SetColumns(AnchosMinimos(columnas));
    modelo->AttachView(g);
    g->installEventFilter(this);
    return g;
}

QList<data::DataSetModel::Column> TFrmBuscaDocumentosBase::ColumnasLineas(const char* campoNumero,
                                                                          const QString& tituloNumero)
{
    // The currency format is read when the columns are built; a later change of it does not reach
    // a grid already made.
    const QString moneda = gFormatoMoneda;
    return {ColumnaRejilla(campoNumero, tituloNumero, 8, "#,##0"),
            ColumnaRejilla("cod_articulo", QString::fromUtf8("Codigo Artículo"), 14),
            ColumnaRejilla("cod_atributo1", QStringLiteral("Atributo1"), 6),
            ColumnaRejilla("cod_atributo2", QStringLiteral("Atributo2"), 6),
            ColumnaRejilla("NombreArticulo", QString::fromUtf8("Descripción"), 24),
            ColumnaRejilla("cantidad", QStringLiteral("Cantidad"), 8),
            ColumnaRejilla("precio", QStringLiteral("Precio"), 10, moneda),
            ColumnaRejilla("total", QStringLiteral("Total"), 10, moneda),
            ColumnaRejilla("descuento", QStringLiteral("%Desc.1"), 6, "#,##0.00"),
            ColumnaRejilla("bonificacion", QStringLiteral("Bonifica"), 8, moneda),
            ColumnaRejilla("descuento2", QStringLiteral("%Desc.2"), 6, "#,##0.00"),
            ColumnaRejilla("observaciones", QStringLiteral("Observaciones"), 20),
            ColumnaRejilla("cod_vendedor1", QStringLiteral("Vendedor1"), 6),
            ColumnaRejilla("cod_vendedor2", QStringLiteral("Vendedor2"), 6)};
}

QAction* TFrmBuscaDocumentosBase::AgregaMenu(const char* nombre, const QString& texto,
                                             std::function<void()> accion)
{
    // With this policy Qt builds the context menu from the actions added to the dialog, so each
    // call adds one more entry to the same menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* a = new QAction(texto, this);
    a->setObjectName(QLatin1String(nombre));
    connect(a, &QAction::triggered, this, std::move(accion));
    addAction(a);
    return a;
}

// --- list -----------------------------------------------------------------------------

void TFrmBuscaDocumentosBase::FormShow()
{
    // Column and direction are reset before the first query, and the period is set before it too,
    // because the statement reads the direction and both dates. MarcaColumnaBusqueda comes after
    // AbreLista because it sorts only an active Lista.
    ColumnaBusqueda = 0;
    Direccion = QStringLiteral(" DESC");
    FijaPeriodo(dtpDesde, dtpHasta, FechaServidor());
    AbreLista();
    MarcaColumnaBusqueda();
    CierraPuertoScaner();
    AbrePuertoScaner();
    // Clears the box without starting a second search, as the list is already open.
    FijaBusqueda(QString());
    edtBuscar->setFocus();
}

QString TFrmBuscaDocumentosBase::CondicionEstatus() const
{
    if (!cmbEstatus || ColumnaEstatus.isEmpty())
        return {};
    // Both sides are upper-cased the same way, so the match ignores case. No match gives an empty
    // condition and the list shows every status.
    const QString texto = files::UpperInCodePage(cmbEstatus->currentText());
    for (const auto& [item, letra] : estatus_)
        if (files::UpperInCodePage(item) == texto && !letra.isEmpty())
            return " and " + ColumnaEstatus + "=" + data::Quote(letra);
    return {};
}

// An empty result stands for "no such column", whether the model is missing or the index is out of
// range.
QString TFrmBuscaDocumentosBase::CampoColumna(int columna) const
{
    const auto* modelo = Modelo();
    if (!modelo || columna < 0 || columna >= modelo->Columns().size())
        return {};
    return modelo->Columns().at(columna).field;
}

// Builds the statement and, for a typed search, fills patron with the value for :patron. An empty
// patron tells AbreConParametro that there is no parameter to set.
QString TFrmBuscaDocumentosBase::SentenciaLista(bool incremental, QString& patron) const
{
    const data::Kind tipo = TipoBase();
    patron.clear();
    // The range is half open: with dtpHasta at 2024/05/31 the test is < 2024/06/01, so documents
    // with a time of day on the last day are included.
    QString sql = data::dialect::DatePrefix(tipo) + " select * from " + Tabla + " where " +
                  ColumnaFecha + ">= " + data::Quote(dtpDesde->date().toString("yyyy/MM/dd")) +
                  " and " + ColumnaFecha + "< " +
                  data::Quote(dtpHasta->date().addDays(1).toString("yyyy/MM/dd")) +
                  CondicionEstatus() + CondicionFija;
    const QString campo = CampoColumna(ColumnaBusqueda);
    // CondicionLista limits only the plain list. A typed search on a valid column leaves it out
    // and so looks through all documents of the period and status.
    if (!incremental || !data::IsIdentifier(campo))
        sql += CondicionLista;
    if (incremental && data::IsIdentifier(campo)) {
        // The date column is compared through the dialect's date expression, because like needs a
        // form that matches typed text; other columns are used as they are.
        const QString expresion =
            campo == ColumnaFecha ? data::dialect::DateOfColumn(tipo, campo) : campo;
        patron = QLatin1Char('%') + edtBuscar->text().trimmed() + QLatin1Char('%');
        return sql + " and " + expresion + " like :patron order by " + campo + Direccion;
    }
    return sql + " order by " + CampoNumero + " " + Direccion;
}

bool TFrmBuscaDocumentosBase::AbreConParametro(const QString& sql, const QString& patron,
                                               bool muestra)
{
    if (!Lista || !DMComun)
        return false;
    // Closed and emptied of parameters before each opening, so the :patron of an earlier search is
    // not carried into a statement without one.
    Lista->Close();
    Lista->SetConnection(DMComun->Conexion0());
    Lista->ClearParams();
    if (!patron.isEmpty())
        Lista->SetParam(QStringLiteral("patron"), patron);
    QString error;
    // the list's own errors go to the log only; the typed search shows them
    const bool ok = DMComun->AbreConsulta(muestra, true, *Lista, sql, error);
    // A failed query and an empty result both end in ListaVacia, so a derived dialog handles the
    // two in one place.
    if (!ok || Lista->IsEmpty())
        ListaVacia();
    return ok;
}

bool TFrmBuscaDocumentosBase::AbreLista()
{
    QString patron;
    const bool ok = AbreConParametro(SentenciaLista(false, patron), patron, false);
    if (ok && Lista->Active())
        Lista->First();
    return ok;
}

bool TFrmBuscaDocumentosBase::BuscaIncremental()
{
    // A blank box means no search: the plain list returns, with CondicionLista applied again.
    if (edtBuscar->text().trimmed().isEmpty())
        return AbreLista();
    QString patron;
    const QString sql = SentenciaLista(true, patron);
    const bool ok = AbreConParametro(sql, patron, true);
    if (ok && Lista->Active())
        Lista->First();
    return ok;
}

void TFrmBuscaDocumentosBase::MarcaColumnaBusqueda()
{
    EnvuelveColumnaBusqueda();
    const QString campo = CampoColumna(ColumnaBusqueda);
    // Sorts the open dataset by the search column without building a new statement; a refused sort
    // is shown to the user.
    if (Lista && Lista->Active() && !campo.isEmpty() && !Lista->SetSort(campo + Direccion))
        ui::Message(Lista->LastError());
    lblBuscar->setText("Buscar por " + TituloColumnaBusqueda(campo));
    PintaTitulos(UltimaColumna);
}

// --- scanner --------------------------------------------------------------------------

QString TFrmBuscaDocumentosBase::NumeroDeScanner(const QString& recibido) const
{
    // The last character is dropped and the rest read as a number, which also removes leading
    // zeros: "0012347" gives "1234". If the rest is not a number, as with "A12" or a single
    // character, the trimmed text is returned whole.
    QString codigo = recibido.trimmed();
    codigo.chop(1);
    bool ok = false;
    const qlonglong numero = codigo.toLongLong(&ok);
    return ok ? QString::number(numero) : recibido.trimmed();
}

void TFrmBuscaDocumentosBase::RecibeScanner(const QByteArray& datos)
{
    // A reading is ignored unless the search box has the focus, so it cannot overwrite the box
    // while the user is in the grid or a filter.
    if (!edtBuscar->hasFocus())
        return;
    // the change of the box filters the list
    edtBuscar->setText(NumeroDeScanner(QString::fromLatin1(datos.left(80))));
    DespuesDeScanner();
}

// --- helpers --------------------------------------------------------------------------

QString TFrmBuscaDocumentosBase::NumeroActual() const
{
    // Without a current row the answer is "0", not an empty text.
    if (!Lista || !Lista->Active() || Lista->IsEmpty())
        return QStringLiteral("0");
    return Lista->FieldByName(CampoNumero).AsString().trimmed();
}

// Returns false only for text that is not a number or does not fit an int. An empty box is valid
// and gives 0, so callers must tell 0 apart from a chosen number.
bool TFrmBuscaDocumentosBase::NumeroElegido(int& numero) const
{
    numero = 0;
    const QString texto = edtBuscar->text().trimmed();
    if (texto.isEmpty())
        return true;
    // a whole number as typed ("1,250" too)
    const std::optional<double> n = data::ParseTypedNumber(texto, 0);
    // The limits are tested before the cast, since converting a double outside the int range is
    // undefined in C++.
    if (!n || *n < INT_MIN || *n > INT_MAX)
        return false;
    numero = int(*n);
    return true;
}

void TFrmBuscaDocumentosBase::FijaBusqueda(const QString& texto)
{
    // setText emits textChanged before it returns, so the flag is up exactly while the handler
    // runs and holds back its search.
    fijando_ = true;
    edtBuscar->setText(texto);
    fijando_ = false;
}

// Puts the typed text back and searches once, explicitly, since FijaBusqueda silences the handler.
// The text is left selected so that the next key replaces it.
void TFrmBuscaDocumentosBase::DevuelveBusqueda(const QString& tecleado)
{
    FijaBusqueda(tecleado);
    BuscaIncremental();
    edtBuscar->selectAll();
}

QStringList TFrmBuscaDocumentosBase::NumerosSeleccionados() const
{
    QStringList numeros;
    QItemSelectionModel* seleccion = GridLista->selectionModel();
    if (!seleccion || !Lista || !Lista->Active())
        return numeros;
    QList<int> filas;
    for (const QModelIndex& i : seleccion->selectedRows())
        filas << i.row();
    // Selected rows need not come in list order, so they are sorted to return the numbers as the
    // grid shows them.
    std::sort(filas.begin(), filas.end());
    const data::Field* campo = Lista->FindField(CampoNumero);
    if (!campo)
        return numeros;
    for (int f : filas)
        numeros << Lista->RowValue(f, campo->Index()).toString().trimmed();
    return numeros;
}

bool TFrmBuscaDocumentosBase::EsFiltro(const QWidget* w) const
{
    // a date's focus is held by its inner text box
    for (const QWidget* filtro : {static_cast<const QWidget*>(dtpDesde),
                                  static_cast<const QWidget*>(dtpHasta),
                                  static_cast<const QWidget*>(cmbEstatus)})
        if (w && filtro && (w == filtro || filtro->isAncestorOf(w)))
            return true;
    return false;
}

// --- events ---------------------------------------------------------------------------

bool TFrmBuscaDocumentosBase::EventoControl(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // The null test on cmbEstatus matters: a watched object that is not a widget gives a null w,
    // which would otherwise equal a missing status box.
    if (w != dtpDesde && w != dtpHasta && (!cmbEstatus || w != cmbEstatus))
        return false;
    // leaving a date or the status box lists the range again
    if (EsSalida(event))
        AbreLista();
    // False in every case, so the control still handles the event itself after the list is
    // refreshed.
    return false;
}

bool TFrmBuscaDocumentosBase::TeclaForma(QKeyEvent* k)
{
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // a date or the status box takes Enter as a request to select,
        // which the rules refuse there (the focus goes back to the box)
        accept();
        return true;
    }
    return false;
}
