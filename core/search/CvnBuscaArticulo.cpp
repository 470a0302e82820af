/*
 * Runs the modal article search: builds the grid window, writes the SQL for the first listing and
 * for later searches, and hands the chosen code or codes back to the caller. BuscaArticulo creates
 * the form, sets CodigoInicial, calls FormShow and then runs it; accept leaves the chosen code in
 * edtBuscar, where BuscaArticulo reads it. Listings go through AbreArticulos into the shared
 * DMComun->DataArticulos, and the model paints from that dataset. Price, stock and bar code are
 * worked out per article on first display and cached until the next listing. The global
 * gCalculaCamposExistencias switches that calculation, so code that changes it puts the earlier
 * value back or, at the end of BuscaArticulo, turns it off.
 */
#include "core/search/CvnBuscaArticulo.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaAtributo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/articles/CvnExistencias.h"
#include "core/articles/CvnExistenciasEnTransito.h"
#include "core/articles/CvnPreciosvariables.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/CvnUtilsValida.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmBuscaArticulos* FrmBuscaArticulos = nullptr;

namespace {

// Positions in the list built by ColumnasArticulos; the two must stay in step, because painting,
// searching and hiding all go by these numbers. Category n sits at kCategoria1 + n - 1, so
// category 6 is column 12.
enum Columna {
    kCodigo = 0,
    kDescripcion = 1,
    kPrecio = 2,
    kExistencia = 3,
    kCodBarras = 4,
    kAlterno = 5,
    kProvedor = 6,
    kCategoria1 = 7,   // ... 12
};

// Green is text for a variable price or a filled currency, yellow the background for a promotion,
// navy the code of an article with attributes, red the highlighted category and blue stock in
// transit.
const QColor kVerde(0x00, 0x80, 0x00);
const QColor kAmarillo(0xFF, 0xFF, 0x00);
const QColor kMarino(0x00, 0x00, 0x80);
const QColor kRojo(0xFF, 0x00, 0x00);
const QColor kAzul(0x00, 0x00, 0xFF);

// The order here defines the column numbers of Columna. It is built on call rather than as a
// constant, so the price column takes the value gFormatoMoneda has when the form is made.
QList<data::DataSetModel::Column> ColumnasArticulos()
{
    QList<data::DataSetModel::Column> c = {
        ColumnaRejilla(QStringLiteral("cod_articulo"), QStringLiteral("Código Artículo"), 14),
        ColumnaRejilla(QStringLiteral("descripcion_larga"), QStringLiteral("Descripcion Larga"), 40),
        ColumnaRejilla(QStringLiteral("Precio_neto_a_mostrar"), QStringLiteral("Precio Venta"), 11,
                       gFormatoMoneda),
        ColumnaRejilla(QStringLiteral("Existencia_a_mostrar"), QStringLiteral("Existencia"), 10, {},
                       Qt::AlignRight | Qt::AlignVCenter),
        ColumnaRejilla(QStringLiteral("Cod_barras_a_mostrar"), QStringLiteral("Código Barras"), 15),
        ColumnaRejilla(QStringLiteral("cod_alterno"), QStringLiteral("Código Alterno"), 14),
        ColumnaRejilla(QStringLiteral("cod_provedor"), QStringLiteral("Provedor"), 8),
    };
    // These six land on columns 7 to 12. The titles Categ1 to Categ6 are defaults that FormShow
    // replaces for categories with a description.
    for (int n = 1; n <= 6; ++n)
        c.append(ColumnaRejilla(QStringLiteral("cod_cate%1").arg(n), QStringLiteral("Categ%1").arg(n), 8));
    // Columns 13 onwards. CampoBusqueda returns nothing for them, so they are shown but cannot be
    // searched or sorted by.
    const char* resto[][2] = {
        {"cod_subcate1", "Atrib1"},        {"cod_subcate2", "Atrib2"},
        {"cod_iva", "Iva"},                {"cod_ieps", "Ieps"},
        {"cobro_minimo", "Cobro Mínimo"},  {"moneda", "Moneda"},
        {"dias_entrega", "Dias Entrega"},  {"puntos_otorga", "Puntos"},
        {"udes_entrada", "Udes. Entrada"}, {"udes_salida", "Udes. Salida"},
        {"observaciones", "Observaciones"},
    };
    for (const auto& r : resto)
        c.append(ColumnaRejilla(QLatin1String(r[0]), QString::fromUtf8(r[1]), 8));
    return c;
}

// Without a Conexion0 the query keeps the connection it already has.
void UsaConexion0(data::Query& q)
{
    if (data::Connection* c = DMComun->Conexion0())
        q.SetConnection(c);
}

} // namespace

// The grid's view of DataArticulos. The stock columns (price, stock, bar
// code, and the flags behind their colours) are the data module's own
// calculated fields, worked out by its handler only for the rows the grid
// shows: a search may list the whole catalogue, and each row costs several
// queries. Values are kept per article until the next listing, as are the
// supplier status colours.
class TModeloBuscaArticulos final : public TModeloRejillaBusqueda {
public:
    // Results of one calculation for one article. Plain copies are kept because the work row they
    // come from is cancelled straight after reading.
    struct TCampos {
        QVariant precio;
        QString existencia;
        QString barras;
        bool transito = false;
        bool precioVariable = false;
        bool promocion = false;
    };

    TModeloBuscaArticulos(data::DataSet* ds, TFrmBuscaArticulos* forma)
        : TModeloRejillaBusqueda(ds, forma), forma_(forma)
    {
    }

    // Has to run before a new listing, or rows would show prices, stock and colours remembered
    // from the previous one. Pointers obtained from Campos are dead after this.
    void Olvida()
    {
        estatus_.clear();
        campos_.clear();
    }

    // The stock fields of a row; nullptr while another dialog opened from
    // this one is in front (the calculation reopens shared datasets that
    // dialog may be showing).
    const TCampos* Campos(int fila) const
    {
        // The cache key is the article code, not the row number, so re-sorting the grid does not
        // invalidate what was worked out.
        const QString articulo = Texto(fila, QStringLiteral("cod_articulo"));
        auto it = campos_.constFind(articulo);
        if (it != campos_.constEnd())
            return &*it;
        // Nothing is cached on this path, so a later repaint tries again once this form is in
        // front.
        if (!EnFrente())
            return nullptr;
        // The calculation runs on a scratch row. The handler needs inventariable and usa_bascula
        // as well as the code, so those go in while the flag is off, and setting cod_articulo with
        // the flag on triggers the work once with all three values present.
        data::DataSet& c = Calculo();
        const bool antes = gCalculaCamposExistencias;
        gCalculaCamposExistencias = false;   // nothing until the key is in
        c.Append();
        c.FieldByName("inventariable").SetAsString(Texto(fila, QStringLiteral("inventariable")));
        c.FieldByName("usa_bascula").SetAsString(Texto(fila, QStringLiteral("usa_bascula")));
        gCalculaCamposExistencias = true;
        c.FieldByName("cod_articulo").SetAsString(articulo);
        TCampos r;
        r.precio = c.FieldByName("Precio_neto_a_mostrar").AsVariant();
        r.existencia = c.FieldByName("Existencia_a_mostrar").AsString();
        r.barras = c.FieldByName("Cod_barras_a_mostrar").AsString();
        r.transito = c.FieldByName("Hay_en_transito").AsBoolean();
        r.precioVariable = c.FieldByName("Hay_precio_variable").AsBoolean();
        r.promocion = c.FieldByName("Tiene_promocion").AsBoolean();
        // The scratch row is dropped, so the work set does not grow with the rows shown.
        c.Cancel();
        // The earlier value comes back rather than a fixed one, since painting can happen both
        // with the switch on and with it off.
        gCalculaCamposExistencias = antes;
        // The result points into campos_, so use it at once and do not hold it across other calls
        // to the model.
        return &*campos_.insert(articulo, r);
    }

    // Painting is what drives the calculation: asking for the text of a stock column, or for its
    // colours, calls Campos for that row, and the views ask just for the rows they draw.
    QVariant data(const QModelIndex& index, int rol) const override
    {
        if (!index.isValid())
            return {};
        const int fila = index.row();
        const int columna = index.column();
        if (rol == Qt::DisplayRole || rol == Qt::EditRole) {
            if (columna != kPrecio && columna != kExistencia && columna != kCodBarras)
                return TModeloRejillaBusqueda::data(index, rol);
            // With another dialog in front the cell stays blank for now instead of forcing the
            // calculation.
            const TCampos* c = Campos(fila);
            if (!c)
                return QString();
            if (columna == kExistencia)
                return c->existencia;
            if (columna == kCodBarras)
                return c->barras;
            // A null price shows as blank, while a real price of 0 goes through the money format,
            // so the two can be told apart.
            return c->precio.isNull() ? QString() : data::FormatFloat(gFormatoMoneda, c->precio.toDouble());
        }
        if (rol != Qt::ForegroundRole && rol != Qt::BackgroundRole)
            return TModeloRejillaBusqueda::data(index, rol);
        const bool fondo = rol == Qt::BackgroundRole;
        switch (columna) {
        case kPrecio: {
            const TCampos* c = Campos(fila);
            // Background and text are independent signals: a promotional article with a variable
            // price shows green on yellow.
            if (fondo)
                return c && c->promocion ? QBrush(kAmarillo) : QVariant();
            // The currency test reads the listing itself, so a filled currency turns the price
            // green even when Campos returned nullptr.
            if ((c && c->precioVariable) || !Texto(fila, QStringLiteral("moneda")).isEmpty())
                return QBrush(kVerde);
            return {};
        }
        case kCodigo:
            if (fondo) {
                const QColor c = ColorEstatus(fila);
                return c.isValid() ? QBrush(c) : QVariant();
            }
            // A first attribute code marks an article that has attributes, the same test
            // VerAtributos makes before opening its dialog.
            return Texto(fila, QStringLiteral("cod_subcate1")).isEmpty() ? QVariant() : QBrush(kMarino);
        case kDescripcion: {
            if (fondo)
                return {};
            // The highlight compares the field of the chosen definition with the typed code. With
            // a combo text starting with 3 and ABC typed, rows whose cod_cate3 is exactly ABC turn
            // red. An empty code highlights nothing, otherwise rows without a category would
            // match.
            const int definicion = forma_->DefinicionResaltada();
            const QString categoria = forma_->edtCategoria->text();
            if (definicion > 0 && !categoria.isEmpty() &&
                Texto(fila, QStringLiteral("cod_cate%1").arg(definicion)) == categoria)
                return QBrush(kRojo);
            return {};
        }
        case kExistencia: {
            // A background request skips Campos, as this column has no background colour to
            // decide.
            const TCampos* c = fondo ? nullptr : Campos(fila);
            return c && c->transito ? QBrush(kAzul) : QVariant();
        }
        default:
            return {};
        }
    }

private:
    // True when no modal window is active or the active one is this form. Both per-row look-ups,
    // Campos and ColorEstatus, check it before touching shared datasets.
    bool EnFrente() const
    {
        const QWidget* modal = QApplication::activeModalWidget();
        return !modal || modal == forma_;
    }

    // A one-row work set with the article fields the data module's handler
    // reads and its calculated fields; the handler fills them on the row
    // being added once the article code is set.
    data::DataSet& Calculo() const
    {
        // Built on first use and then reused. The calculated field definitions are copied from
        // DataArticulos, so the handler finds the same names here as there;
        // PreparaCamposCalculadosBusquedas is called before they are read.
        if (!calculo_) {
            calculo_ = std::make_unique<data::DataSet>();
            calculo_->SetName(QStringLiteral("CalculoBuscaArticulos"));
            calculo_->AddField(QStringLiteral("cod_articulo"), data::FieldType::String, 20);
            calculo_->AddField(QStringLiteral("inventariable"), data::FieldType::String, 1);
            calculo_->AddField(QStringLiteral("usa_bascula"), data::FieldType::String, 1);
            DMComun->PreparaCamposCalculadosBusquedas();
            for (const data::FieldDef& def : DMComun->DataArticulos->FieldDefs())
                if (def.kind == data::FieldKind::Calculated)
                    calculo_->AddFieldDef(def);
            // The data module's own handler is reused, so the grid and other users of those fields
            // follow one set of rules. It has to be in place before the set receives its first
            // row.
            calculo_->OnCalcFields = [](data::DataSet& ds) { DMComun->DataArticulosCalcFields(ds); };
            calculo_->CreateDataSet();
        }
        return *calculo_;
    }

    // Reads by row number instead of through the current record. A field the listing does not have
    // gives an empty QVariant, which Texto turns into an empty string.
    QVariant Valor(int fila, const QString& campo) const
    {
        const data::DataSet* ds = GetDataSet();
        const data::Field* f = ds ? ds->FindField(campo) : nullptr;
        return f ? ds->RowValue(fila, f->Index()) : QVariant();
    }
    QString Texto(int fila, const QString& campo) const { return Valor(fila, campo).toString(); }

    // The status of the article's own supplier cost row, else of its only one.
    QColor ColorEstatus(int fila) const
    {
        // Same pattern as Campos: look in the cache, give up without storing when another dialog
        // is in front, otherwise query and store.
        const QString articulo = Texto(fila, QStringLiteral("cod_articulo"));
        auto it = estatus_.constFind(articulo);
        if (it != estatus_.constEnd())
            return *it;
        if (!EnFrente())
            return QColor();
        TDMComun& dm = *DMComun;
        QString letra, error;
        // The second look-up runs when the article has no cost row for its own supplier. It counts
        // only if exactly one row is found, since with two or more there is no telling whose
        // status to show.
        if (dm.LocalizaCostoProvedor(Texto(fila, QStringLiteral("cod_provedor")), articulo,
                                     QString(), error) ||
            (dm.LocalizaCostosArticulo(articulo) && dm.DataProvedoresCostos->RecordCount() == 1))
            letra = dm.DataProvedoresCostos->FieldByName("estatus").AsString();
        const QColor c = ColorPorLetra(letra, QColor());
        // An invalid colour is stored too, so an article without a status is not queried again on
        // every repaint.
        estatus_.insert(articulo, c);
        return c;
    }

    // Used for the highlight controls and to recognise this form as the active modal window.
    TFrmBuscaArticulos* forma_;
    // The caches and the work set are mutable because data() is const in Qt's model interface, yet
    // fills them as cells are painted.
    mutable QHash<QString, QColor> estatus_;
    mutable QHash<QString, TCampos> campos_;
    mutable std::unique_ptr<data::DataSet> calculo_;
};

TFrmBuscaArticulos::TFrmBuscaArticulos(QWidget* owner)
    : TFrmBusquedaBase(owner), QueryPrecioCero(std::make_unique<data::Query>())
{
    setObjectName(QStringLiteral("FrmBuscaArticulos"));
    BuscaAlSalir = true;
    setWindowTitle(QStringLiteral("Búsqueda de artículos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // Published here and withdrawn in the destructor.
    FrmBuscaArticulos = this;
    QueryPrecioCero->SetName(QStringLiteral("QueryPrecioCero"));
    UltimaColumna = kCategoria1;
    // The help stays while a notice or another window is in front (the
    // branches' stock look-up writes its own line meanwhile).
    AyudaConOtraVentana = true;

    AgregaFilaBusqueda(QStringLiteral("Buscar por"), 60);

    grbFiltro = new QGroupBox(QStringLiteral("Resaltar categoría"), this);
    grbFiltro->setObjectName(QStringLiteral("grbFiltro"));
    auto* filtro = new QHBoxLayout(grbFiltro);
    cmbCategorias = new QComboBox(grbFiltro);
    cmbCategorias->setObjectName(QStringLiteral("cmbCategorias"));
    cmbCategorias->setEditable(false);
    edtCategoria = new QLineEdit(grbFiltro);
    edtCategoria->setObjectName(QStringLiteral("edtCategoria"));
    edtCategoria->setValidator(new TValidaMayusculas(6, edtCategoria));
    edtCategoria->setMaxLength(6);
    // Stays disabled until a category is chosen; SaleCategorias enables it.
    edtCategoria->setEnabled(false);
    filtro->addWidget(cmbCategorias, 1);
    filtro->addWidget(edtCategoria);

    GridArticulos = AgregaRejilla("GridArticulos", false);
    // under the grid: Tab goes from the search box to the grid, then here
    Diseno()->addWidget(grbFiltro);
    // modelo_ and DSArticulos point to one and the same object. Its columns are set before it goes
    // to the grid, so the view starts with the complete layout.
    modelo_ = new TModeloBuscaArticulos(DMComun->DataArticulos.get(), this);
    DSArticulos = modelo_;
    DSArticulos->SetColumns(ColumnasArticulos());
    UsaModelo(modelo_);
    // A click on a price cell does the same as F3.
    connect(GridArticulos, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == kPrecio)
            VerPrecios();
    });

    btnVerPrecios = AgregaBoton("btnVerPrecios", QStringLiteral("F3 Ver Precios"));
    btnGenericos = AgregaBoton("btnGenericos", QStringLiteral("F5 Genericos"));
    btnVerAtributos = AgregaBoton("btnVerAtributos", QStringLiteral("F6 Ver Atributos"));
    btnTransito = AgregaBoton("btnTransito", QStringLiteral("F7 EnTránsito"));
    btnVerExistencias = AgregaBoton("btnVerExistencias", QStringLiteral("F8 Exist. Sucur."));
    AgregaAceptarCancelar("BtnAceptar", QStringLiteral("Aceptar"), "BtnCancelar",
                          QStringLiteral("Esc Salir"));
    connect(btnVerPrecios, &QPushButton::clicked, this, [this] { VerPrecios(); });
    connect(btnGenericos, &QPushButton::clicked, this, [this] { Genericos(); });
    connect(btnVerAtributos, &QPushButton::clicked, this, [this] { VerAtributos(); });
    connect(btnTransito, &QPushButton::clicked, this, [this] { Transito(); });
    connect(btnVerExistencias, &QPushButton::clicked, this, [this] { VerExistencias(); });

    AgregaBarraEstado();
    RegresaConEsc({cmbCategorias, edtCategoria});
    // Tab order is set in pairs, each continuing from the last: search box, grid, category combo,
    // category code, then the buttons.
    setTabOrder(edtBuscar, GridArticulos);
    setTabOrder(GridArticulos, cmbCategorias);
    setTabOrder(cmbCategorias, edtCategoria);
    setTabOrder(edtCategoria, btnVerPrecios);

    // Whatever has arrived on the port is read in one go and judged by RecibeScanner.
    PreparaScanner(250, [this](QSerialPort& puerto) { RecibeScanner(puerto.readAll()); });
    resize(900, 520);
}

TFrmBuscaArticulos::~TFrmBuscaArticulos()
{
    // If a newer instance has already taken the pointer, it is left alone.
    if (FrmBuscaArticulos == this)
        FrmBuscaArticulos = nullptr;
}

// Text of a field in the current row, or an empty string when the listing is closed or has no
// rows, so callers need no check of their own.
QString TFrmBuscaArticulos::Valor(const char* campo) const
{
    const data::Query& articulos = *DMComun->DataArticulos;
    if (!articulos.Active() || articulos.IsEmpty())
        return QString();
    return articulos.FieldByName(QLatin1String(campo)).AsString();
}

// Maps a grid column to the table field used in SQL and sorting. Bar code maps to cod_articulo
// because BuscaDatos first turns the bar code into its article. Column 9 gives cod_cate3 (9 - 7 +
// 1). Price, stock and the columns after the categories give an empty string, meaning not
// searchable.
QString TFrmBuscaArticulos::CampoBusqueda(int columna) const
{
    switch (columna) {
    case kCodigo:
    case kCodBarras: return QStringLiteral("cod_articulo");
    case kDescripcion: return QStringLiteral("descripcion_larga");
    case kAlterno: return QStringLiteral("cod_alterno");
    case kProvedor: return QStringLiteral("cod_provedor");
    default: break;
    }
    if (columna >= kCategoria1 && columna < kCategoria1 + 6)
        return QStringLiteral("cod_cate%1").arg(columna - kCategoria1 + 1);
    return QString();
}

// Number of the chosen category, taken from the first character of the combo text, so "3 Marca"
// gives 3. The blank first entry, an empty combo or any other leading character gives 0, which
// means no highlight.
int TFrmBuscaArticulos::DefinicionResaltada() const
{
    const QString texto = cmbCategorias->currentText();
    if (texto.isEmpty())
        return 0;
    const QChar c = texto.at(0);
    return c >= QLatin1Char('1') && c <= QLatin1Char('6') ? c.unicode() - u'0' : 0;
}

// n runs from 1 to 6. A defined category is shown and moves UltimaColumna one further; an
// undefined one is hidden. Starting from kProvedor (6), two defined categories leave UltimaColumna
// at 8.
void TFrmBuscaArticulos::AsignaColumnaCategoria(int n)
{
    const int columna = kCategoria1 + n - 1;
    if (DMComun->LocalizaDefinicionCategoria(QString::number(n))) {
        TitulosCategorias[n - 1] =
            DMComun->DataDefCategorias->FieldByName("descripcion").AsString().trimmed();
        GridArticulos->setColumnHidden(columna, false);
        ++UltimaColumna;
    } else {
        GridArticulos->setColumnHidden(columna, true);
    }
}

void TFrmBuscaArticulos::LlenaCategorias()
{
    cmbCategorias->clear();
    // The blank entry comes first so that the highlight starts off and can be switched off again.
    cmbCategorias->addItem(QStringLiteral(" "));
    data::Query q(DMComun->Conexion0() ? DMComun->Conexion0()
                                       : DMComun->ADOConnectionCorvanta.get());
    q.SetSQL("select * from categorias_definicion where  cod_definicion>=" + data::Quote("1") +
             " and cod_definicion<=" + data::Quote("6"));
    // If the query fails, the combo keeps just the blank entry and the search works without the
    // highlight.
    if (!q.Open())
        return;
    // The code must stay at the front, followed by a space: DefinicionResaltada reads the first
    // character and TeclaCategoria takes the text before the space.
    for (q.First(); !q.Eof(); q.Next())
        cmbCategorias->addItem(q.FieldByName("cod_definicion").AsString() + " " +
                               q.FieldByName("descripcion").AsString());
}

// Chooses the first listing in order of priority: from the starting code on, by the configured
// filter, or simply the first active articles. The starting code wins over the filter and does not
// ask for active articles.
QString TFrmBuscaArticulos::SentenciaInicial() const
{
    // The first 200 in code order on both kinds.
    const data::Kind tipo = TipoBase();
    // Top and Limit both receive the same 200 and the database kind, so one statement text serves
    // both dialects; they have to be kept equal.
    const QString primeros = "select " + data::dialect::Top(tipo, 200) + "* from articulos_maestro where";
    const QString orden = " order by cod_articulo" + data::dialect::Limit(tipo, 200);
    const QString activo = " activo= " + data::Quote("S");
    if (!CodigoInicial.isEmpty())
        return primeros + " cod_articulo>=" + data::Quote(CodigoInicial) + orden;
    if (!gFiltroBuscaArticulos.isEmpty()) {
        // The configuration's own condition, as it stands.
        const data::Fragment filtro(gFiltroBuscaArticulos);
        // Unlike the other two, this listing has no limit of 200 rows.
        return "select * from articulos_maestro where" + activo + filtro.Sql() +
               " order by cod_articulo";
    }
    return primeros + activo + orden;
}

// Finds the active kit article with the lowest price that is not negative. FormShow uses it to
// choose the row to start on.
QString TFrmBuscaArticulos::SentenciaPrecioCero() const
{
    const data::Kind tipo = TipoBase();
    const QString t =
        "articulos_maestro.cod_articulo, ae.precio_venta FROM articulos_maestro INNER JOIN"
        " articulos_existencias AS ae ON articulos_maestro.cod_articulo = ae.cod_articulo"
        " WHERE (" + CondicionKit(QStringLiteral("articulos_maestro.tiene_componentes")) + ")" +
        " and (articulos_maestro.activo= " + data::Quote("S") + ")" +
        " and (ae.precio_venta >= 0)";
    // The lowest price (zero first) on both kinds.
    return "SELECT " + data::dialect::Top(tipo, 1) + t + " ORDER BY ae.precio_venta" +
           data::dialect::Limit(tipo, 1);
}

// Returns an empty string both when the query fails and when no article qualifies; FormShow then
// starts on the first row.
QString TFrmBuscaArticulos::LocalizaArticuloPrecioCero()
{
    UsaConexion0(*QueryPrecioCero);
    QString error;
    if (!DMComun->AbreConsulta(false, false, *QueryPrecioCero, SentenciaPrecioCero(), error) ||
        QueryPrecioCero->IsEmpty())
        return QString();
    QueryPrecioCero->First();
    return QueryPrecioCero->FieldByName("cod_articulo").AsString();
}

// The one way a listing is opened, for the first one as well as for searches. Sort and caches are
// reset before the query runs, so nothing of the previous listing is carried over.
void TFrmBuscaArticulos::AbreArticulos(const QString& sql, bool muestraError)
{
    data::Query& articulos = *DMComun->DataArticulos;
    // Each listing comes in the order of its statement.
    articulos.SetSort(QString());
    modelo_->Olvida();
    UsaConexion0(articulos);
    QString error;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The stock fields are worked out as rows are shown (see the model).
    const bool calcula = gCalculaCamposExistencias;
    // With the switch on, opening would calculate the stock fields for the rows being read, the
    // cost the model is there to avoid.
    gCalculaCamposExistencias = false;
    const bool ok = DMComun->AbreConsulta(false, false, articulos, sql, error);
    gCalculaCamposExistencias = calcula;
    // The normal cursor is back before a notice can appear. FormShow passes muestraError as false,
    // so a failed first listing just leaves the grid without one.
    QGuiApplication::restoreOverrideCursor();
    if (!ok && muestraError)
        MuestraAviso(false, false, error);
}

// Must be called after CodigoInicial is set and before the form is run. The order inside matters
// too: categories first, as they settle titles and the last column, then the listing, then the
// position.
void TFrmBuscaArticulos::FormShow()
{
    ColumnaBusqueda = kCodigo;
    // Set back to the last fixed column because AsignaColumnaCategoria counts up from here;
    // without it a second call would keep adding.
    UltimaColumna = kProvedor;
    Direccion = QStringLiteral(" ASC");
    lblBuscar->setText("Buscar por " + TituloColumna(ColumnaBusqueda));

    btnVerExistencias->setEnabled(gEnlaceConcentrador > 0);
    btnVerAtributos->setEnabled(gUsaAtributos);
    const data::Query& cajas = *DMComun->DataCajas;
    // In-transit stock is offered when the till's setting is exactly "C"; with no till record
    // loaded the button is disabled.
    btnTransito->setEnabled(cajas.Active() && !cajas.IsEmpty() &&
                            cajas.FieldByName("muestra_existencias_pantalla").AsString() ==
                                QLatin1String("C"));
    btnGenericos->setEnabled(gEsFarmacia);
    btnVerPrecios->setEnabled(true);

    for (int n = 1; n <= 6; ++n)
        AsignaColumnaCategoria(n);
    // Works on a copy of the column list and sets it back whole. A category without a description
    // keeps its CategN title.
    QList<data::DataSetModel::Column> columnas = DSArticulos->Columns();
    for (int n = 1; n <= 6; ++n) {
        if (!TitulosCategorias[n - 1].isEmpty())
            columnas[kCategoria1 + n - 1].title = TitulosCategorias[n - 1];
    }
    DSArticulos->SetColumns(columnas);
    LlenaCategorias();

    QString kit;
    AbreArticulos(SentenciaInicial(), false);
    if (CodigoInicial.isEmpty() && !gFiltroBuscaArticulos.isEmpty())
        kit = LocalizaArticuloPrecioCero();
    // The model holds its own copy of both numbers, so they are handed over again before the
    // repaint.
    DSArticulos->columnaBusqueda = ColumnaBusqueda;
    DSArticulos->ultimaColumna = UltimaColumna;
    DSArticulos->Repinta();

    edtBuscar->clear();
    // Closed first so that opening starts from a known state even if the port was already open.
    CierraPuertoScaner();
    AbrePuertoScaner();
    edtBuscar->setFocus();
    // The kit was found by a separate query that ignores the configured filter, so it may not be
    // in this listing; Locate then fails and the first row is used.
    if (CodigoInicial.isEmpty() && !gFiltroBuscaArticulos.isEmpty()) {
        data::Query& articulos = *DMComun->DataArticulos;
        if (kit.isEmpty() || !articulos.Locate(QStringLiteral("cod_articulo"), kit))
            articulos.First();
    }
}

// Builds the statement for a search on the current column. Typing TORN under the description looks
// for TORN anywhere in descripcion_larga; with igual set the match is exact. An empty text, or a
// column without a field, adds no condition.
QString TFrmBuscaArticulos::SentenciaBusqueda(const QString& texto, bool igual) const
{
    QString condicion;
    const QString campo = CampoBusqueda(ColumnaBusqueda);
    if (!texto.isEmpty() && !campo.isEmpty())
        condicion = campo + (igual ? " = " + data::Quote(texto)
                                   : " like " + data::Quote(QLatin1Char('%') + texto +
                                                            QLatin1Char('%')));
    QString sql = data::dialect::DatePrefix(TipoBase()) + " select * from articulos_maestro ";
    // In the VENTAS module inactive articles are left out; other modules list them as well.
    if (gModulo == QLatin1String("VENTAS")) {
        sql += " where  activo= " + data::Quote("S");
        if (!condicion.isEmpty())
            sql += " and " + condicion;
    } else if (!condicion.isEmpty()) {
        sql += " where " + condicion;
    }
    // The listing is ordered by the field searched, or by article code when the column has none.
    return sql + " order by " + (campo.isEmpty() ? QStringLiteral("cod_articulo") : campo);
}

void TFrmBuscaArticulos::BuscaDatos()
{
    TextoBuscado();
    QString texto = edtBuscar->text();
    bool igual = false;
    if (ColumnaBusqueda == kCodBarras && !texto.isEmpty()) {
        // A bar code of this branch becomes its article; an unknown one lists them all.
        QString error;
        // After a hit, texto holds the article code instead of the bar code and must match
        // exactly: with a partial match, article 12 would also bring up 112 and 120.
        if (DMComun->LocalizaExistencia(QString(), QString(), QString(), texto, gSucursal, error)) {
            texto = DMComun->DataExistencias->FieldByName("cod_articulo").AsString();
            igual = true;
        } else {
            texto.clear();
        }
    }
    AbreArticulos(SentenciaBusqueda(texto, igual), true);
}

// What the cashier reads over the column, not the field behind it.
QString TFrmBuscaArticulos::TituloColumna(int columna) const
{
    // Category titles come from the stored descriptions, so column 8 reads TitulosCategorias[1].
    // Other columns take the grid header, and the field name if that is blank.
    if (columna >= kCategoria1 && columna - kCategoria1 < 6)
        return TitulosCategorias[columna - kCategoria1];
    const QString titulo =
        GridArticulos->model() ? GridArticulos->model()->headerData(columna, Qt::Horizontal).toString().trimmed()
                               : QString();
    return titulo.isEmpty() ? CampoBusqueda(columna) : titulo;
}

// Brings everything into line after ColumnaBusqueda changes: sort order, label and painted titles.
// It sorts the open listing and does not query again.
void TFrmBuscaArticulos::MarcaColumnaBusqueda()
{
    EnvuelveColumnaBusqueda();
    const QString campo = CampoBusqueda(ColumnaBusqueda);
    data::Query& articulos = *DMComun->DataArticulos;
    // Direccion carries its own leading space, as in " ASC", so it can be joined directly to the
    // field name.
    if (!campo.isEmpty() && articulos.Active() && !articulos.SetSort(campo + Direccion))
        ui::Message(articulos.LastError());
    lblBuscar->setText("Buscar por " + TituloColumna(ColumnaBusqueda));
    PintaTitulos(UltimaColumna);
}

void TFrmBuscaArticulos::MueveColumnaBusqueda(int paso)
{
    ColumnaBusqueda += paso;
    // Price and stock are calculated and cannot be searched, so the move jumps over both. Going
    // right from description (1) lands on 2 and becomes 4; going left from bar code (4) lands on 3
    // and becomes 1.
    if (ColumnaBusqueda == kPrecio || ColumnaBusqueda == kExistencia)
        ColumnaBusqueda = paso > 0 ? kCodBarras : kDescripcion;
    MarcaColumnaBusqueda();
    // Keeps the user on the same row while the column changes. If the grid has no current cell the
    // dataset's row is used, and a negative row leaves the grid as it is.
    const int fila = GridArticulos->currentIndex().isValid()
                         ? GridArticulos->currentIndex().row()
                         : DMComun->DataArticulos->CurrentRow();
    if (fila >= 0)
        GridArticulos->setCurrentIndex(DSArticulos->index(fila, ColumnaBusqueda));
}

// The direction is inverted on every title click, also when the click moves to another column. A
// click on price or stock counts as one on the description.
void TFrmBuscaArticulos::TituloClick(int columna)
{
    InvierteDireccion();
    ColumnaBusqueda = columna == kPrecio || columna == kExistencia ? kDescripcion : columna;
    MarcaColumnaBusqueda();
}

void TFrmBuscaArticulos::VerPrecios()
{
    // The scanner port is closed while another window is open and reopened afterwards, so a scan
    // made meanwhile does not start a search here. The other button actions that open a dialog
    // follow the same pair of calls.
    CierraPuertoScaner();
    MuestraPreciosVariables(Valor("cod_articulo"), Valor("descripcion_larga"), -1, 0, QString(),
                            -1);
    AbrePuertoScaner();
}

void TFrmBuscaArticulos::Genericos()
{
    // The current article goes in as the starting code, and the same variable returns the choice.
    // A chosen code is put in the search box and searched as if it had been typed.
    QString codigo = Valor("cod_articulo");
    QString descripcion;
    CierraPuertoScaner();
    const bool elegido = BuscaCatalogo(4, QString(), QString(), QStringLiteral("Articulos Genericos"),
                                       QStringLiteral("articulos_genericos"), codigo, descripcion);
    AbrePuertoScaner();
    if (elegido) {
        edtBuscar->setText(codigo);
        BuscaDatos();
    }
}

void TFrmBuscaArticulos::VerAtributos()
{
    if (Valor("cod_subcate1").isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("Articulo sin atributos definidios"));
        return;
    }
    QString atributo1, atributo2;
    CierraPuertoScaner();
    BuscaAtributos(Valor("cod_articulo"), Valor("descripcion_corta"), Valor("cod_subcate1"),
                   Valor("cod_subcate2"), atributo1, atributo2);
    AbrePuertoScaner();
}

void TFrmBuscaArticulos::Transito()
{
    const data::Query& articulos = *DMComun->DataArticulos;
    // Uses the model's cached fields, so normally no new calculation is needed for a row already
    // painted. A nullptr, for want of rows or because another dialog is in front, ends in the same
    // notice as an article with nothing in transit.
    const TModeloBuscaArticulos::TCampos* campos =
        articulos.Active() && !articulos.IsEmpty() ? modelo_->Campos(articulos.CurrentRow()) : nullptr;
    if (!campos || !campos->transito) {
        MuestraAviso(false, false, QStringLiteral("Articulo sin operaciones en tránsito"));
        return;
    }
    CierraPuertoScaner();
    MuestraExistenciasTransito(Valor("cod_articulo"), QString(), QString(),
                               Valor("descripcion_larga"), Valor("cod_subcate1"),
                               Valor("cod_subcate2"),
                               Valor("usa_bascula") == QLatin1String("S"));
    AbrePuertoScaner();
}

void TFrmBuscaArticulos::VerExistencias()
{
    // The current status text is kept and put back, because the connecting message replaces it
    // during the look-up.
    const QString antes = StatusBar1->currentMessage();
    StatusBar1->showMessage(QStringLiteral("Conectando con Servidor Central"));
    CierraPuertoScaner();
    MuestraExistencias(Valor("cod_articulo"), QString(), QString(), Valor("descripcion_larga"),
                       Valor("cod_subcate1"), Valor("cod_subcate2"));
    AbrePuertoScaner();
    StatusBar1->showMessage(antes);
}

void TFrmBuscaArticulos::RecibeScanner(const QByteArray& datos)
{
    // At most the first 80 bytes are used, read as Latin-1 so that each byte becomes one
    // character.
    const QString codigo = QuitaEspacios(QString::fromLatin1(datos.left(80)));
    // Scans are dropped unless the search box has the focus and the text passes as a bar code, so
    // they cannot overwrite the box while the user is elsewhere in the form.
    if (!edtBuscar->hasFocus() || !ValidaCodigoBarras(codigo))
        return;
    edtBuscar->setText(codigo);
    BuscaDatos();
}

void TFrmBuscaArticulos::accept()
{
    const data::Query& articulos = *DMComun->DataArticulos;
    if (!articulos.Active())
        return;   // nothing to read: refused without a word
    // The code of the current row replaces whatever was typed, since BuscaArticulo takes its
    // result from this box once the form closes. An empty code means no row to choose, and the
    // form stays open.
    edtBuscar->setText(QuitaEspacios(Valor("cod_articulo")));
    if (edtBuscar->text().isEmpty()) {
        RechazaBusqueda(edtBuscar, "Articulo " + edtBuscar->text() + " no existente");
        return;
    }
    QDialog::accept();
}

void TFrmBuscaArticulos::SaleCategorias()
{
    if (DefinicionResaltada() > 0) {
        // Enabling must come before setFocus, as a disabled widget does not take the focus.
        edtCategoria->setEnabled(true);
        edtCategoria->setFocus();
    } else {
        // Without a category, the code is cleared as well and the grid repainted, so red rows left
        // from an earlier highlight go away.
        edtCategoria->clear();
        edtCategoria->setEnabled(false);
        GridArticulos->viewport()->update();
    }
}

void TFrmBuscaArticulos::EntraCategoria()
{
    // The code means nothing without a category, so the focus is sent back to the combo.
    if (DefinicionResaltada() == 0)
        cmbCategorias->setFocus();
    else
        StatusBar1->showMessage(QStringLiteral("F2 Buscar"));
}

bool TFrmBuscaArticulos::TeclaForma(QKeyEvent* k)
{
    // Combinations with Shift, Ctrl or Alt are not taken here.
    if (k->modifiers() != Qt::NoModifier)
        return false;
    switch (k->key()) {
    case Qt::Key_F3: VerPrecios(); return true;
    case Qt::Key_F5: Genericos(); return true;
    case Qt::Key_F6: VerAtributos(); return true;
    case Qt::Key_F7:
        // A key press does not pass through the button, so its enabled state is checked here;
        // returning false leaves the key unhandled.
        if (!btnTransito->isEnabled())
            return false;
        Transito();
        return true;
    case Qt::Key_F8: VerExistencias(); return true;
    default: return false;
    }
}

bool TFrmBuscaArticulos::TeclaBuscar(QKeyEvent* k)
{
    // F1 does the same as Enter in the search box.
    if (k->key() == Qt::Key_F1)
        return BuscaConEnter();
    return TFrmBusquedaBase::TeclaBuscar(k);
}

bool TFrmBuscaArticulos::BuscaConEnter()
{
    BuscaDatos();
    return true;
}

// Returns true for the keys it has dealt with, and EventoControl then stops them from reaching the
// line edit.
bool TFrmBuscaArticulos::TeclaCategoria(QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_F2: {
        const QString titulo = cmbCategorias->currentText();
        QString codigo, descripcion;
        CierraPuertoScaner();
        const bool elegido =
            BuscaCatalogo(1, ExtraeCampo(titulo, QStringLiteral(" "), 1), QString(), titulo,
                          QStringLiteral("categorias_maestro"), codigo, descripcion);
        AbrePuertoScaner();
        // The code changes when something was chosen; leaving the catalogue without a choice keeps
        // the earlier highlight.
        if (elegido)
            edtCategoria->setText(codigo);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        // Moving the focus is enough to apply the highlight, since leaving the field makes
        // EventoControl repaint the grid.
        GridArticulos->setFocus();
        return true;
    case Qt::Key_Escape:
        edtBuscar->setFocus();
        return true;
    default:
        return false;
    }
}

// Watches the two highlight controls. Focus events are acted on but still return false, so Qt
// handles them as usual; true is returned just for keys that are fully dealt with here.
bool TFrmBuscaArticulos::EventoControl(QObject* watched, QEvent* event)
{
    if (watched != cmbCategorias && watched != edtCategoria)
        return false;
    const QEvent::Type tipo = event->type();
    const bool salida = EsSalida(event);   // not a popup or another window
    // The cast is valid for key presses alone, so k stays null for any other event and the key
    // branches are skipped.
    auto* k = tipo == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    if (watched == cmbCategorias) {
        if (salida) {
            SaleCategorias();
        } else if (k && k->key() == Qt::Key_Escape) {
            edtBuscar->setFocus();
            return true;
        } else if (k && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    } else if (watched == edtCategoria) {
        if (tipo == QEvent::FocusIn) {
            EntraCategoria();
        } else if (salida) {
            StatusBar1->clearMessage();
            // The rows are painted again because their red text depends on the code just entered.
            GridArticulos->viewport()->update();
        } else if (k && TeclaCategoria(k)) {
            return true;
        }
    }
    return false;
}

// Entry point for callers. codigo comes in as the article to start from and goes out as the text
// of the search box, whether or not the form was accepted, so callers must go by the return value.
// With multiple set, the selected codes are also left in DMComun->DataBuscaArticulos.
bool BuscaArticulo(bool multiple, QString& codigo)
{
    if (!DMComun)
        return false;
    gCalculaCamposExistencias = true;
    QString atributo1, atributo2, inicio;
    // The key may carry attributes besides the article; the search starts from the article part
    // alone.
    DMComun->SeparaLlaveArticulo(codigo, inicio, atributo1, atributo2);

    bool aceptado = false;
    {
        TFrmBuscaArticulos forma(ui::Parent());
        forma.CodigoInicial = inicio;
        if (multiple) {
            // Whole-row selection is needed as well as multiple selection, because selectedRows
            // reports just the rows selected in all their columns.
            forma.GridArticulos->setSelectionMode(QAbstractItemView::ExtendedSelection);
            forma.GridArticulos->setSelectionBehavior(QAbstractItemView::SelectRows);
        }
        forma.FormShow();
        aceptado = ui::RunModal(forma) == QDialog::Accepted;

        gCalculaCamposExistencias = false;
        codigo = QuitaEspacios(forma.edtBuscar->text());
        QList<int> filas;
        if (multiple) {
            for (const QModelIndex& i : forma.GridArticulos->selectionModel()->selectedRows())
                filas << i.row();
            // The selection comes in no guaranteed order, and the binary_search below needs the
            // row numbers sorted.
            std::sort(filas.begin(), filas.end());
        }
        // With no rows selected, DataBuscaArticulos is not touched and keeps its previous
        // contents.
        if (!filas.isEmpty()) {
            data::DataSet& elegidos = *DMComun->DataBuscaArticulos;
            elegidos.Close();
            elegidos.ClearFieldDefs();
            elegidos.AddField(QStringLiteral("CodArticulo"), data::FieldType::String, 20);
            elegidos.CreateDataSet();
            // Row numbers from the grid are matched with CurrentRow, so this must be done while
            // the listing still has the order the user saw, before the sort is cleared below.
            data::Query& articulos = *DMComun->DataArticulos;
            qsizetype copiados = 0;
            // The walk ends as soon as all selected rows are copied: with rows 2 and 5 chosen, it
            // stops after row 5 instead of reading the whole listing. The codes come out in grid
            // order, not in the order they were clicked.
            for (articulos.First(); !articulos.Eof() && copiados < filas.size(); articulos.Next()) {
                if (std::binary_search(filas.begin(), filas.end(), articulos.CurrentRow())) {
                    elegidos.Append();
                    elegidos.FieldByName("CodArticulo")
                        .SetAsString(articulos.FieldByName("cod_articulo").AsString());
                    elegidos.Post();
                    ++copiados;
                }
            }
        }
    }
    // The shared dataset is left in the order of its statement.
    DMComun->DataArticulos->SetSort(QString());
    // Off again on the way out, so later use of the shared datasets does not set off the stock
    // calculation.
    gCalculaCamposExistencias = false;
    return aceptado;
}
