/*
 * Shows the wholesalers' offers of one date in a grid and turns the quantities typed there into
 * lines of the order held by DMPedidos. FormShow fills the three lists and then CargaOfertas
 * queries by them; leaving a list queries again. A changed row passes AntesDeGrabar, which may
 * refuse it, and then DespuesDeGrabar, which writes the quantity to importacion_ofertas.
 * mnuPedirClick walks the loaded rows, adds the order lines, clears the quantities it used and
 * reloads. CantidadesPendientes enables ordering, and CalculaCampos turns the calculated fields
 * off during that walk.
 */
#include "backoffice/purchasing/CvnOfertasMayoristas.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/articles/CvnCatArticuloReportes.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "backoffice/purchasing/CvnLocalizaPedido.h"
#include "backoffice/base/ObjCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/TPString.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"

namespace {

// These values are column numbers of the grid and must follow the order of the SetColumns list in
// the constructor. The colouring, the title clicks and the first focused cell rely on them: kPedir
// is 3 because cantidad_a_pedir is the fourth column there.
enum Columna {
    kArticulo, kNombre, kExistencia, kPedir, kTipo, kGratis, kMinima, kDescuento, kPrecio,
    kOferta, kProvedor
};

QString Txt(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}
double Num(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsFloat();
}

// "Pedir" with its title in yellow and its text red while not 0.
class TModeloOfertas : public data::DataSetModel {
public:
    using data::DataSetModel::DataSetModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.column() == kPedir) {
            const data::DataSet& d = *GetDataSet();
            // The quantity is read by the row being painted and not from the current record, so
            // each row is coloured by its own value.
            if (d.RowValue(index.row(), d.FieldByName("cantidad_a_pedir").Index()).toDouble() != 0)
                return QColor(Qt::red);
        }
        return data::DataSetModel::data(index, role);
    }
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override
    {
        if (rol == Qt::BackgroundRole && orientacion == Qt::Horizontal && seccion == kPedir)
            return QColor(Qt::yellow);
        return data::DataSetModel::headerData(seccion, orientacion, rol);
    }
};

// A column is read-only unless the last argument says otherwise. Only cantidad_a_pedir passes
// false, which makes it the one cell the user can edit.
data::DataSetModel::Column Columna(const char* campo, const char* titulo, int ancho,
                                   const QString& formato = {}, bool soloLectura = true)
{
    data::DataSetModel::Column c =
        ColumnaRejilla(QString::fromLatin1(campo), QString::fromUtf8(titulo), ancho, formato);
    c.readOnly = soloLectura;
    return c;
}

} // namespace

TfrmOfertasMayoristas::TfrmOfertasMayoristas(QWidget* owner)
    : QWidget(owner), QryOfertas(std::make_unique<data::Query>())
{
    setObjectName(QStringLiteral("frmOfertasMayoristas"));
    setWindowTitle(QString::fromUtf8("Registro de ofertas de Mayoristas Farmacéuticos"));
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    auto boton = [this, barra](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        // Without focus of their own the buttons leave it where it was when clicked. A click
        // therefore does not take the focus from a list, which would reload the offers through
        // eventFilter.
        b->setFocusPolicy(Qt::NoFocus);
        barra->addWidget(b);
        return b;
    };
    tBtnLocaliza = boton("tBtnLocaliza", QStringLiteral("F1 Localiza"));
    tBtnListado = boton("tBtnListado", QStringLiteral("F8  Listado"));
    tBtnPedir = boton("tBtnPedir", QStringLiteral("F10 Pedir"));
    tBtnSalir = boton("tBtnSalir", QStringLiteral("Esc Salir"));
    barra->addStretch();
    connect(tBtnLocaliza, &QPushButton::clicked, this, [this] { mnuLocalizaClick(); });
    connect(tBtnListado, &QPushButton::clicked, this, [this] { ImprimeOfertas(); });
    connect(tBtnPedir, &QPushButton::clicked, this, [this] { mnuPedirClick(); });
    connect(tBtnSalir, &QPushButton::clicked, this, [this] { close(); });
    raiz->addLayout(barra);

    auto* encabezado = new QGridLayout;
    auto lista = [this, encabezado](const char* nombre, const QString& etiqueta, int columna) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setMinimumWidth(220);
        // The filter gives the list its function keys, its walk with Enter, and the reload when it
        // loses the focus.
        c->installEventFilter(this);
        encabezado->addWidget(new QLabel(etiqueta, this), 0, columna);
        encabezado->addWidget(c, 1, columna);
        return c;
    };
    cmbFechaOferta = lista("cmbFechaOferta", QStringLiteral("Fecha oferta"), 0);
    cmbProvedor = lista("cmbProvedor", QStringLiteral("Proveedor"), 1);
    cmbCategorias = lista("cmbCategorias", QStringLiteral("Categorias"), 2);
    raiz->addLayout(encabezado);

    GridOfertas = new QTableView(this);
    GridOfertas->setObjectName(QStringLiteral("GridOfertas"));
    GridOfertas->setSelectionMode(QAbstractItemView::SingleSelection);
    GridOfertas->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    GridOfertas->verticalHeader()->setDefaultSectionSize(20);
    GridOfertas->setItemDelegate(new TDelegadoTeclas(GridOfertas));
    GridOfertas->installEventFilter(this);
    connect(GridOfertas->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { TituloClick(c); });
    raiz->addWidget(GridOfertas, 1);
    // the pop-up menu names the keys; the keys themselves are the window's
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    const auto entrada = [this](const char* nombre, const QString& texto, int tecla, std::function<void()> accion) {
        QAction* a = PopupMenu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        // A key of 0 means an entry without a shortcut, as the one that closes the window.
        if (tecla)
            a->setShortcut(QKeySequence(tecla));
        a->setShortcutContext(Qt::WidgetShortcut);   // shown only: the menu never has the focus
        connect(a, &QAction::triggered, this, std::move(accion));
        return a;
    };
    mnuLocaliza = entrada("mnuLocaliza", QStringLiteral("Localiza"), Qt::Key_F1, [this] { mnuLocalizaClick(); });
    mnuImprime = entrada("mnuImprime", QStringLiteral("Imprime"), Qt::Key_F8, [this] { ImprimeOfertas(); });
    mnuPedir = entrada("mnuPedir", QStringLiteral("Pedir"), Qt::Key_F10, [this] { mnuPedirClick(); });
    mnuTerminaOperacion = entrada("mnuTerminaOperacion", QStringLiteral("Termina"), 0, [this] { close(); });
    GridOfertas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridOfertas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& donde) { PopupMenu->popup(GridOfertas->viewport()->mapToGlobal(donde)); });

    QryOfertas->SetName(QStringLiteral("QryOfertas"));
    QryOfertas->SetMemoryOnly(true);   // the quantity is written by its own statement
    if (DMComun)
        QryOfertas->SetConnection(DMComun->Conexion0());
    // The calculated fields are added to the query before the model names them among its columns.
    PreparaCampos();
    modelo_ = new TModeloOfertas(QryOfertas.get(), this);
    modelo_->SetColumns({Columna("cod_articulo", "Codigo Articulo", 14),
                         Columna("NombreArticulo", "Descripcion", 36),
                         Columna("Existencia", "Existencia", 9, gFormatoEntero),
                         Columna("cantidad_a_pedir", "Pedir", 8, gFormatoEntero, false),
                         Columna("tipo_oferta", "Tipo", 4),
                         Columna("piezas_sin_cargo", "Gratis", 6),
                         Columna("cantidad_minima", "C. Minima", 8, gFormatoEntero),
                         Columna("porcentaje_descuento", "%Desc", 6),
                         Columna("precio_farmacia", "Precio ", 10, gFormatoImporte),
                         Columna("precio_oferta", "Oferta", 10, gFormatoImporte),
                         Columna("NombreProvedor", "Proveedor", 30)});
    modelo_->SetReadOnly(false);
    modelo_->AttachView(GridOfertas);
    // The two post handlers work as a pair: the first checks the quantity and can stop the post,
    // and the second runs only for a row that was accepted. Inserting and deleting are aborted
    // outright, because the rows are offers already imported and only their quantity changes here.
    QryOfertas->BeforePost = [this](data::DataSet& d) { AntesDeGrabar(d); };
    QryOfertas->AfterPost = [this](data::DataSet& d) { DespuesDeGrabar(d); };
    QryOfertas->BeforeInsert = [](data::DataSet& d) { d.Abort(); };
    QryOfertas->BeforeDelete = [](data::DataSet& d) { d.Abort(); };
    // Installed on the application, the filter receives the events of every object, not just this
    // window's. That is why eventFilter compares the watched object before it acts on a key.
    qApp->installEventFilter(this);
    resize(1000, 600);
}

TfrmOfertasMayoristas::~TfrmOfertasMayoristas()
{
    // Taken off before the members go, so that no event of the application reaches eventFilter
    // while the query and the widgets are being destroyed.
    qApp->removeEventFilter(this);
}

void TfrmOfertasMayoristas::PreparaCampos()
{
    QryOfertas->AddField(QStringLiteral("NombreArticulo"), data::FieldType::String, 60,
                         data::FieldKind::Calculated);
    QryOfertas->AddField(QStringLiteral("Existencia"), data::FieldType::Float, 0,
                         data::FieldKind::Calculated);
    QryOfertas->AddField(QStringLiteral("NombreProvedor"), data::FieldType::String, 30,
                         data::FieldKind::Calculated);
    QryOfertas->OnCalcFields = [this](data::DataSet& d) {
        // While mnuPedirClick walks the rows this flag is false and the three fields are left
        // alone, which spares the work for each record visited. FormShow sets it before the first
        // load; with it false the description, stock and supplier columns would not be filled.
        if (!CalculaCampos)
            return;
        d.FieldByName("NombreArticulo").SetAsString(d.FieldByName("descripcion_larga").AsString());
        d.FieldByName("Existencia").SetAsFloat(Num(d, "existencia_sucursal"));
        const QString codigo = Txt(d, "cod_provedor");
        const QString nombre = Txt(d, "nombre_provedor");
        // A supplier missing from provedores_maestro gives an empty name through the outer join,
        // and then the bare code is shown.
        d.FieldByName("NombreProvedor")
            .SetAsString(nombre.isEmpty() ? codigo : RellenaDerecha(codigo, 7) + nombre);
    };
}

// The order of the calls matters. FechaOferta is cleared first so that CargaFechasOferta can set
// it, and CargaOfertas comes after the three lists because it reads the date and the texts
// selected in them. Ordering starts disabled on each showing and is enabled by the first row
// stored.
void TfrmOfertasMayoristas::FormShow()
{
    Orden = QStringLiteral(" ASC");
    CalculaCampos = true;
    FechaOferta = QDate();
    CargaFechasOferta();
    LlenaProvedoresOferta();
    LlenaCategoriasOferta();
    CargaOfertas();
    CantidadesPendientes = false;
    HabilitaPedir();
    move(x(), 0);
    show();
    GridOfertas->setCurrentIndex(modelo_->index(0, kPedir));
    GridOfertas->setFocus();
}

void TfrmOfertasMayoristas::CargaFechasOferta()
{
    cmbFechaOferta->clear();
    data::Query q(DMComun->Conexion0());
    QString error;
    if (DMComun->AbreConsulta(true, true, q,
                              data::dialect::DatePrefix(TipoBase()) +
                                  " SELECT DISTINCT fecha_oferta FROM importacion_ofertas " +
                                  " order by fecha_oferta desc",
                              error))
        for (q.First(); !q.Eof(); q.Next()) {
            const QDate dia = q.Fields(0).AsDateTime().date();
            // written "dd/mm/yyyy" here; the program's date format is left alone
            cmbFechaOferta->addItem(dia.toString(QStringLiteral("dd/MM/yyyy")));
            // The dates come newest first, so the first valid one is the newest and later ones do
            // not replace it. It matches the entry selected below as long as the list is not
            // empty; with no dates FechaOferta stays invalid.
            if (!FechaOferta.isValid())
                FechaOferta = dia;
        }
    if (cmbFechaOferta->count() > 0)
        cmbFechaOferta->setCurrentIndex(0);
}

void TfrmOfertasMayoristas::LlenaProvedoresOferta()
{
    cmbProvedor->clear();
    cmbProvedor->addItem(QStringLiteral("       Todos"));
    data::Query q(DMComun->Conexion0());
    QString error;
    if (DMComun->AbreConsulta(true, true, q,
                              data::dialect::DatePrefix(TipoBase()) +
                                  " SELECT DISTINCT cod_provedor FROM importacion_ofertas " +
                                  " order by cod_provedor",
                              error)) {
        QStringList codigos;
        // The codes are gathered first and looked up afterwards, so LocalizaProvedor is called
        // outside the walk over this query.
        for (q.First(); !q.Eof(); q.Next())
            codigos << q.Fields(0).AsString().trimmed();
        for (const QString& codigo : codigos) {
            // A supplier with offers but no record of its own is still listed, with its code and a
            // blank name, so its offers can be chosen.
            const QString nombre = DMComun->LocalizaProvedor(codigo)
                                       ? Txt(*DMComun->DataProvedores, "nombre")
                                       : QString();
            // The code goes first because CargaOfertas gets the supplier back by taking the first
            // word of this text. Changing the layout here means changing the reading there.
            cmbProvedor->addItem(RellenaDerecha(codigo, 7) + RellenaDerecha(nombre, 32));
        }
    }
    cmbProvedor->setCurrentIndex(0);
}

void TfrmOfertasMayoristas::LlenaCategoriasOferta()
{
    cmbCategorias->clear();
    cmbCategorias->addItem(QStringLiteral("       Todas"));
    data::Query q(DMComun->Conexion0());
    QString error;
    if (DMComun->AbreConsulta(true, true, q,
                              " SELECT DISTINCT cod_definicion,cod_categoria,descripcion FROM "
                              "categorias_maestro  order by cod_definicion,cod_categoria",
                              error))
        for (q.First(); !q.Eof(); q.Next())
            cmbCategorias->addItem(RellenaDerecha(q.Fields(0).AsString().trimmed(), 3) +
                                   RellenaDerecha(q.Fields(1).AsString().trimmed(), 8) +
                                   q.Fields(2).AsString().trimmed());
    cmbCategorias->setCurrentIndex(0);
}

// Rebuilds the whole statement from FechaOferta and the texts of the two lists, and replaces the
// rows in the grid. Quantities typed earlier survive a reload because DespuesDeGrabar has written
// them to the table the rows are read from.
void TfrmOfertasMayoristas::CargaOfertas()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString provedor, definicion, categoria;
    ObtienePalabra(cmbProvedor->currentText(), QStringLiteral(" "), 1, provedor);
    ObtienePalabra(cmbCategorias->currentText(), QStringLiteral(" "), 1, definicion);
    ObtienePalabra(cmbCategorias->currentText(), QStringLiteral(" "), 2, categoria);
    provedor = provedor.trimmed();
    // The definition becomes part of a column name and cannot be quoted like a value, so the test
    // further down admits just one character from 1 to 6. Definition 2 with category ABC adds a
    // condition on am.cod_cate2; anything else adds no category condition.
    definicion = definicion.trimmed();
    categoria = categoria.trimmed();
    // The inner join leaves out offers whose product is not in articulos_maestro. Stock and
    // supplier are outer joins, so an offer without either still appears; the branch is tested
    // inside the join because in the where clause it would drop the offers with no stock row.
    QString sql = data::dialect::DatePrefix(TipoBase()) +
                  "select io.*, am.descripcion_larga, ae.existencia as existencia_sucursal, "
                  "pm.nombre as nombre_provedor from importacion_ofertas as io " +
                  "INNER JOIN articulos_maestro AS am ON io.cod_articulo = am.cod_articulo  " +
                  " LEFT JOIN articulos_existencias AS ae ON ae.cod_articulo = io.cod_articulo"
                  " and ae.sucursal=" +
                  data::Quote(gSucursal) + " and ae.cod_atributo1=" + data::Quote(QString()) +
                  " and ae.cod_atributo2=" + data::Quote(QString()) +
                  " LEFT JOIN provedores_maestro AS pm ON pm.cod_provedor = io.cod_provedor" +
                  " where fecha_oferta= " + data::Quote(FechaOferta);
    if (!provedor.isEmpty())
        sql += " and io.cod_provedor= " + data::Quote(provedor);
    // the definition is one digit of a category column's name
    if (!definicion.isEmpty() && !categoria.isEmpty() && definicion.size() == 1 &&
        definicion[0] >= QLatin1Char('1') && definicion[0] <= QLatin1Char('6'))
        sql += " and am.cod_cate" + definicion + "=" + data::Quote(categoria);
    // Sorting by product first puts the offers of several suppliers for the same product next to
    // each other, ready to compare.
    sql += " order by io.cod_articulo, io.cod_provedor, io.tipo_oferta";
    QString error;
    DMComun->AbreConsulta(true, true, *QryOfertas, sql, error);
    QApplication::restoreOverrideCursor();
}

void TfrmOfertasMayoristas::HabilitaPedir()
{
    tBtnPedir->setEnabled(CantidadesPendientes);
    mnuPedir->setEnabled(CantidadesPendientes);
}

// Corrects or refuses the quantity before it is stored. A typed -5 becomes 5. With a minimum of
// 10, a 4 is set to 0, the user is told and the post is stopped, so nothing reaches the table. A
// quantity of 0 passes, which is how an order is withdrawn, and a minimum of 0 sets no limit.
void TfrmOfertasMayoristas::AntesDeGrabar(data::DataSet& d)
{
    double q = Num(d, "cantidad_a_pedir");
    if (q < 0) {
        q = -q;
        d.FieldByName("cantidad_a_pedir").SetAsFloat(q);
    }
    const double minima = Num(d, "cantidad_minima");
    if (q > 0 && minima > 0 && q < minima) {
        d.FieldByName("cantidad_a_pedir").SetAsFloat(0);
        MuestraAviso(false, false, "La cantidad a pedir debe ser mayor o igual que " +
                                       QString::number(minima));
        d.Abort();
    }
}

void TfrmOfertasMayoristas::DespuesDeGrabar(data::DataSet& d)
{
    QString error;
    // The query keeps changes only in memory, so this statement is what makes the quantity last.
    // Date, product, supplier and type together pick the offer, since one product can have
    // several. The cast to a whole number drops a fraction: 2.5 is written as 2.
    DMComun->EjecutaSQL(true, true,
                        data::dialect::DatePrefix(TipoBase()) +
                            "update importacion_ofertas set cantidad_a_pedir = " +
                            data::Quote(qint64(Num(d, "cantidad_a_pedir"))) +
                            " where fecha_oferta= " + data::Quote(d.FieldByName("fecha_oferta").AsDateTime()) +
                            " and cod_articulo= " + data::Quote(Txt(d, "cod_articulo")) +
                            " and cod_provedor= " + data::Quote(Txt(d, "cod_provedor")) +
                            " and tipo_oferta= " + data::Quote(Txt(d, "tipo_oferta")),
                        error);
    CantidadesPendientes = true;
    HabilitaPedir();
}

void TfrmOfertasMayoristas::TituloClick(int columna)
{
    // description, stock, offer price and supplier do not sort
    if (columna == kNombre || columna == kExistencia || columna == kOferta || columna == kProvedor)
        return;
    // One direction serves all the columns and turns with each accepted click. FormShow leaves it
    // ascending, so the first click sorts descending, and a second click sorts ascending even on
    // another column.
    Orden = Orden == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QryOfertas->SetSort(modelo_->Columns()[columna].field + Orden);
}

void TfrmOfertasMayoristas::mnuLocalizaClick()
{
    QString codigo, descripcion;
    if (!PideLocalizaArticulo(codigo, descripcion))
        return;
    QString mensaje;
    data::Query& q = *QryOfertas;
    auto localiza = [&q](const QString& c) {
        return q.Active() &&
               q.Locate(QStringLiteral("cod_articulo"), c, data::LocateOptions{false, true});
    };
    // The code is tried first. When a description was given too, its search runs afterwards,
    // clears the message of the code and decides the outcome.
    if (!codigo.isEmpty() && !localiza(codigo))
        mensaje = "Codigo " + codigo + " no existente en este pedido";
    if (!descripcion.isEmpty()) {
        // The search gets a copy of the description, so the message below shows what the user
        // typed whatever the call does to its argument.
        QString texto = descripcion, encontrado;
        mensaje.clear();
        // There are two steps: the description is turned into a product code, and that code is
        // then looked for among the loaded offers. A product that exists but has no offer in the
        // grid gives the same message as one not found.
        if (!DMComun->BuscaArticuloPorDescripcion(texto, encontrado) || !localiza(encontrado))
            mensaje = descripcion + " no existente en esta oferta";
    }
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
}

// Prints the rows now loaded, with the same filters as the grid, and does nothing when there are
// none. The page header repeats the chosen date, supplier and category so the sheet tells what it
// covers.
void TfrmOfertasMayoristas::ImprimeOfertas()
{
    data::Query& q = *QryOfertas;
    if (!q.Active() || q.IsEmpty())
        return;
    report::Report r;
    r.title = QStringLiteral("Ofertas");
    r.page.orientation = report::Orientation::Landscape;
    r.SetClock([] { return AhoraReloj(); });
    const double ancho = r.page.ContentWidth();
    report::Band& encabezado = r.AddBand(report::BandKind::PageHeader, 110, QStringLiteral("Encabezado"));
    if (!gImagenLogo.isNull()) {
        report::Item logo;
        logo.kind = report::ItemKind::Image;
        logo.image = gImagenLogo;
        logo.width = 100;
        logo.height = 60;
        encabezado.Add(logo);
    }
    auto linea = [&encabezado, ancho](const QString& texto, double top, bool centro) {
        report::Item l;
        l.text = texto;
        l.top = top;
        l.left = centro ? 110 : 0;
        // A centred line starts at 110 and gives up 220 of the width, the same on both sides. It
        // stays centred on the page and clear of the logo, which is 100 wide at the left edge.
        l.width = centro ? ancho - 220 : ancho;
        l.align = centro ? report::Align::Center : report::Align::Left;
        l.font.bold = centro;
        encabezado.Add(l);
    };
    linea(gNombreEmpresa, 0, true);
    linea(QString::fromUtf8("Ofertas del día:  ") +
              FormateaFechaHora(QStringLiteral("dd mmm yyyy"), QDateTime(FechaOferta, QTime(0, 0))),
          22, true);
    linea("Provedores: " + cmbProvedor->currentText(), 50, false);
    linea("Categorias: " + cmbCategorias->currentText(), 68, false);
    linea(QString(), 86, false);
    auto col = [](const QString& titulo, const char* campo, double left, double width,
                  const char* mascara = nullptr) {
        ColumnaReporte c;
        c.titulo = titulo;
        c.campo = QString::fromLatin1(campo);
        c.left = left;
        c.width = width;
        // Giving a mask is what marks a column as numeric; those without one are printed as text.
        c.numero = mascara != nullptr;
        c.mascara = mascara ? QString::fromLatin1(mascara) : QString();
        return c;
    };
    // Left and width are set by hand and must not overlap: the offer price starts at 400 and is 80
    // wide, so it ends at 480, before the next column at 485. The last one ends at 890.
    AgregaColumnasReporte(r,
                          {col(QString::fromUtf8("Código"), "cod_articulo", 0, 90),
                           col(QString::fromUtf8("Descripción"), "NombreArticulo", 95, 300),
                           col(QStringLiteral("Precio Oferta"), "precio_oferta", 400, 80, "#,##0.00"),
                           col(QStringLiteral("Gratis"), "piezas_sin_cargo", 485, 50, "#,##0"),
                           col(QStringLiteral("Cantidad Minima"), "cantidad_minima", 540, 90, "#,##0"),
                           col(QStringLiteral("Cantidad a Pedir"), "cantidad_a_pedir", 635, 90, "#,##0"),
                           col(QStringLiteral("Provedor"), "cod_provedor", 735, 70),
                           col(QStringLiteral("% Descuento"), "porcentaje_descuento", 810, 80, "#,##0.00")},
                          18, 16, 0);
    PieFechaHoja(r);
    // The report walks the same query the grid shows, so the record number is kept and restored
    // afterwards. Otherwise printing would move the user's place in the grid.
    const int fila = q.RecNo();
    report::DataSetSource fuente(q);
    // The document is held by the window and not by this method, so it outlives the call.
    UltimoReporte = std::make_shared<report::Document>(r.Run(fuente));
    if (fila > 0)
        q.SetRecNo(fila);
    report::Preview(*UltimoReporte, ImpresoraCatalogosCaja(), this);
}

// Adds one order line for each loaded offer with a quantity above 0, then clears the quantities of
// the offers that got their line. Only the rows of the current filter are walked, so quantities
// stored for another supplier, category or date are not ordered.
void TfrmOfertasMayoristas::mnuPedirClick()
{
    TDMPedidos& p = *DMPedidos;
    data::DataSet& g = *p.DataGridPedido;
    data::Query& q = *QryOfertas;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CalculaCampos = false;
    // A quantity still being edited is posted first, through the usual checks, so that the walk
    // finds it in its row. The controls are disabled after that to keep the grid from following
    // each step.
    q.CheckBrowseMode();
    q.DisableControls();
    // a line being edited in the order is stored first: every offer gets a line of its own
    g.CheckBrowseMode();
    bool ok = true;
    int agregados = 0;
    QStringList sinExistencia;
    struct TOferta {
        QDateTime fecha;
        QString articulo, provedor, tipo;
    };
    QList<TOferta> pedidas;
    // The walk ends at the first line the order refuses. Lines added before it stay in the order,
    // and their offers are cleared below like any others.
    for (q.First(); !q.Eof() && ok; q.Next()) {
        const double cantidad = Num(q, "cantidad_a_pedir");
        if (cantidad <= 0)
            continue;
        const QString articulo = Txt(q, "cod_articulo");
        QString error;
        if (!DMComun->LocalizaExistencia(articulo, QString(), QString(), QString(), gSucursal, error)) {
            sinExistencia << articulo;   // no line; its quantity stays for later
            continue;
        }
        p.NuevoRenglonPedido();
        g.FieldByName("Codigo").SetAsString(articulo);
        g.FieldByName("Precio").SetAsFloat(Num(q, "precio_oferta"));
        g.FieldByName("Cantidad").SetAsFloat(cantidad);
        g.FieldByName("CantidadRecibeSurte").SetAsFloat(0);
        g.FieldByName("IdAtributo").SetAsInteger(0);
        g.Post();
        // The line is posted before it is validated, so a refusal finds it already in the order
        // and has to deal with it there.
        if (p.ValidaRenglonPedido(false, true, true, 0)) {
            ++agregados;
            // The full key of the offer is noted now and used once the walk is over. An offer
            // skipped or refused never enters this list, which is what keeps its quantity.
            pedidas << TOferta{q.FieldByName("fecha_oferta").AsDateTime(), articulo,
                               Txt(q, "cod_provedor"), Txt(q, "tipo_oferta")};
        } else {
            ok = false;
            // the refused line, added here and typed by nobody, is dropped
            // (a refused code stays in its line only for the user to mend)
            if (Txt(g, "CodigoPrevio").trimmed().isEmpty())
                g.Delete();
        }
    }
    // the offers that got their line are ordered: their quantities go back to 0
    for (const TOferta& o : pedidas) {
        QString error;
        // All four key fields are needed here: with the product alone, offers of other suppliers
        // or types would lose quantities that were not ordered.
        DMComun->EjecutaSQL(true, true,
                            data::dialect::DatePrefix(TipoBase()) + "update importacion_ofertas set " +
                                " cantidad_a_pedir = 0" + " where fecha_oferta= " +
                                data::Quote(o.fecha) + " and cod_articulo= " + data::Quote(o.articulo) +
                                " and cod_provedor= " + data::Quote(o.provedor) +
                                " and tipo_oferta= " + data::Quote(o.tipo),
                            error);
    }
    // Turned on again before the controls are enabled, so the grid is not refreshed with the
    // calculated fields switched off.
    CalculaCampos = true;
    q.EnableControls();
    q.First();
    QApplication::restoreOverrideCursor();
    // The totals are worked out once for the whole batch, and also after a refusal, since lines
    // added before it remain in the order.
    p.CalculaSubtotalPedido();
    p.CalculaTotalPedido();
    QString mensaje;
    // After a refused line no message is built here and CantidadesPendientes keeps its value, so
    // the user can mend the order and press F10 again.
    if (ok) {
        if (agregados == 0) {
            mensaje = QStringLiteral("No se han registrado cantidades a pedir");
        } else {
            CantidadesPendientes = false;
            mensaje = QString::number(agregados) + " registro(s) agregado(s) al pedido";
        }
        if (!sinExistencia.isEmpty())
            mensaje += QString::fromUtf8("\r\nSin existencia registrada en esta sucursal, "
                                         "conservan su cantidad: ") +
                       sinExistencia.join(QStringLiteral(", "));
    }
    // The reload must follow the updates above, for the rows in memory still hold the old
    // quantities. HabilitaPedir then brings the button and the menu entry in line with the flag.
    CargaOfertas();
    HabilitaPedir();
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
}

// Handles the window's keys and the lists' loss of focus. Returning true ends the event here;
// false, or the base class's answer, lets the widget go on with it.
bool TfrmOfertasMayoristas::eventFilter(QObject* watched, QEvent* event)
{
    if (RuedaComoFlechasEnVentana(*this, watched, event))
        return true;
    if (event->type() == QEvent::FocusOut &&
        (watched == cmbFechaOferta || watched == cmbProvedor || watched == cmbCategorias)) {
        if (watched == cmbFechaOferta) {
            // The text is read with the same dd/MM/yyyy pattern CargaFechasOferta wrote it with.
            // If it cannot be read, as with an empty list, the previous date is kept.
            const QDate dia =
                QDate::fromString(cmbFechaOferta->currentText().trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (dia.isValid())
                FechaOferta = dia;
        }
        CargaOfertas();
        // The list still has to handle its own loss of focus, so the event is passed on after the
        // reload.
        return false;
    }
    // a cell's editor hands its keys on to the grid (TDelegadoTeclas)
    const bool propio = watched == GridOfertas || watched == cmbFechaOferta ||
                        watched == cmbProvedor || watched == cmbCategorias || watched == this;
    if (event->type() != QEvent::KeyPress || !propio)
        return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    switch (k->key()) {
    case Qt::Key_F1: mnuLocalizaClick(); return true;
    case Qt::Key_F8: ImprimeOfertas(); return true;
    // F10 is consumed even when ordering is disabled, so the key does not go on to Qt's own
    // handling.
    case Qt::Key_F10:
        if (tBtnPedir->isEnabled())
            mnuPedirClick();
        return true;
    case Qt::Key_Escape:
        if (watched == GridOfertas || watched == cmbFechaOferta || watched == cmbProvedor ||
            watched == cmbCategorias) {
            close();
            return true;
        }
        break;
    default: break;
    }
    const bool ctrlShift = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (watched == GridOfertas) {
        // Insert and Delete with Ctrl or Shift are swallowed before the grid sees them, in keeping
        // with the aborted inserts and deletes of the query. Delete alone goes through.
        if (k->key() == Qt::Key_Insert || (ctrlShift && k->key() == Qt::Key_Delete))
            return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            // The row is posted before moving, and a row still in edit keeps the focus where it
            // is. RecNo counts from 1 and the model's rows from 0, so RecNo used as an index is
            // the next row: from record 3 it gives index 3, the fourth row. On the last record
            // nothing moves.
            QryOfertas->CheckBrowseMode();
            if (QryOfertas->State() == data::DataSetState::Browse &&
                QryOfertas->RecNo() < QryOfertas->RecordCount())
                GridOfertas->setCurrentIndex(
                    modelo_->index(QryOfertas->RecNo(), GridOfertas->currentIndex().column()));
            return true;
        }
    }
    // Enter walks through the lists as Tab does, and with Shift it goes back. Moving on takes the
    // focus from the list, which in turn reloads the offers. Qt reports Shift+Tab as a different
    // key, so that combination is left to the base class.
    if ((watched == cmbFechaOferta || watched == cmbProvedor || watched == cmbCategorias) &&
        (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        (k->modifiers() & Qt::ShiftModifier) ? focusPreviousChild() : focusNextChild();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
