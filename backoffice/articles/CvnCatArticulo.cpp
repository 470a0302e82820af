// The article form: its widgets, opening, showing an article with its main
// stock row, the enabling by state, the search by barcode and the scanner.
#include "backoffice/articles/CvnCatArticulo.h"

#include "backoffice/articles/CvnConsultaSatelite.h"
#include "core/search/CvnRejillaDetalle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QValidator>
#include <QVBoxLayout>
#include <utility>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/security/CvnPideUsuario.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnLlaveBase.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/TPString.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TabOrder.h"

namespace {

// Numbers of the user rights this form relies on: the first is given to the base through Describe,
// the second is asked for in HabilitaControles before the average cost may be typed.
constexpr int kFuncionModifica = 223;
constexpr int kFuncionCostoPromedio = 263;

// A validator that rejects nothing. It uses the fact that validate gets the text by reference:
// what it changes there is what the box ends up showing, so letters turn to capitals as they are
// typed.
class Mayusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override
    {
        texto = files::UpperInCodePage(texto);
        return Acceptable;
    }
};

// Makes an edit box that is not tied to a field; the ones for the stock row are bound later
// through ligasExistencia_. A width of 0 sets no length limit. The box has no parent yet, so the
// caller must put it in a layout to give it an owner.
QLineEdit* Caja(const char* nombre, int ancho = 0, bool mayusculas = false)
{
    auto* e = new QLineEdit;
    e->setObjectName(nombre);
    if (ancho > 0)
        e->setMaxLength(ancho);
    if (mayusculas)
        e->setValidator(new Mayusculas(e));
    return e;
}

// Makes a date box for display only: it starts disabled, and HabilitaControles turns these boxes
// off again each time it enables the page they are on.
QDateEdit* Fecha(const char* nombre)
{
    auto* d = new QDateEdit;
    d->setObjectName(nombre);
    // the picker's own format: the program's date format stays as it is
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setMinimumDate(QDate(1899, 12, 30));
    d->setEnabled(false);
    return d;
}

// The combo entries begin with the code that is stored, so "C  CAJA" gives "C". A blank entry
// gives an empty text.
QString PrimeraPalabra(const QString& texto) { return texto.trimmed().section(QLatin1Char(' '), 0, 0); }

} // namespace

TfrmCatArticulo::TfrmCatArticulo(QWidget* parent)
    : TFrmCatalogo(parent)
{
    setObjectName("frmCatArticulo");
    setWindowTitle(QStringLiteral("Catálogo de Artículos"));
    // its audit prefix carries no trailing blank and an edit keeps none: its own hooks
    Describe({.tabla = QStringLiteral("articulos_maestro"),
              .llave = {QStringLiteral("cod_articulo")},
              .derecho = kFuncionModifica});
    TitulosRejilla = {{QStringLiteral("cod_articulo"), QStringLiteral("Código Artículo")},
                      {QStringLiteral("cod_alterno"), QStringLiteral("Código Alterno")},
                      {QStringLiteral("descripcion_corta"), QStringLiteral("Descripción Corta")},
                      {QStringLiteral("descripcion_larga"), QStringLiteral("Descripcion Larga")},
                      {QStringLiteral("cod_provedor"), QStringLiteral("Provedor")}};

    // The form has its own article query, on the connection used by the data module's query, so
    // moving through articles here does not move the shared one.
    qryArticulo = std::make_unique<data::Query>(DMCorvanta->qryArticulo->GetConnection());
    qryArticulo->SetName(QStringLiteral("qryArticulo"));
    qryExistencia = std::make_unique<data::Query>(DMComun->Conexion0());
    qryExistencia->SetName(QStringLiteral("qryExistencia"));
    // the main stock row is written by the save's own statement
    qryExistencia->SetMemoryOnly(true);
    // This query holds the article's row in every branch for the table page, while qryExistencia
    // holds only the current branch's main row.
    QryExi = std::make_unique<data::Query>(DMComun->Conexion0());
    QryExi->SetName(QStringLiteral("QryExi"));
    // A second binding, beside the base's own for the article's fields, ties boxes to the stock
    // row. It must exist before CreaEncabezado and CreaPaginas, which both bind boxes through it.
    ligasExistencia_ = new data::FieldBinding(qryExistencia.get(), this);

    CreaEncabezado();
    CreaPaginas();
    CreaMargenes();
    CreaRejillas();
    CreaPreciosSucursales();
    CreaAtributos();
    // the "Existencia" page, attribute grid included, fits under the header
    // on a 1024x768 screen: close rows and thin frames
    if (auto* ge = qobject_cast<QGridLayout*>(tabExistencia->layout())) {
        ge->setContentsMargins(4, 4, 4, 4);
        ge->setVerticalSpacing(2);
    }
    for (QLayout* capa : tabExistencia->findChildren<QLayout*>()) {
        // Only grids and top-to-bottom boxes are tightened. Side-by-side rows keep their spacing,
        // because the page is short of height and not of width.
        if (auto* rejilla = qobject_cast<QGridLayout*>(capa))
            rejilla->setVerticalSpacing(2);
        else if (auto* caja = qobject_cast<QBoxLayout*>(capa); caja && caja->direction() == QBoxLayout::TopToBottom)
            caja->setSpacing(2);
        // A layout nested inside a group box also reports that box as its parentWidget. Its
        // parent() is the outer layout, though, so the second test limits the margins to the box's
        // own layout.
        if (qobject_cast<QGroupBox*>(capa->parentWidget()) && capa->parent() == capa->parentWidget())
            capa->setContentsMargins(6, 2, 6, 2);
    }
    CreaTransferencia();
    CreaPaginaReporte();

    auto* barras = new QAction(QStringLiteral("Busca x Barras"), this);
    barras->setObjectName("mnuBuscaxBarras");
    barras->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // The shortcut works only while the focus is in this form or one of its children, so other
    // open windows can use the same keys. It also needs the addAction below, which ties the action
    // to the form.
    barras->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(barras);
    connect(barras, &QAction::triggered, this, [this] { mnuBuscaxBarrasClick(); });
    auto* etiquetas = new QAction(QStringLiteral("Imprimir Etiquetas"), this);
    etiquetas->setObjectName("mnuImprimirEtiquetas");
    etiquetas->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    etiquetas->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(etiquetas);
    connect(etiquetas, &QAction::triggered, this, [this] { CargaArticulosEtiquetas(); });
    auto* duplica = new QAction(QStringLiteral("Duplicar articulo"), this);
    duplica->setObjectName("mnuDuplicarArticulo");
    duplica->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    duplica->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(duplica);
    connect(duplica, &QAction::triggered, this, [this] { DuplicaArticulo(); });
    MenuRegistro()->addSeparator();
    // The same action objects go into the menu and the toolbar, so HabilitaControles turns off the
    // entry, the button and the shortcut in one step.
    for (QAction* a : {etiquetas, barras, duplica}) {
        MenuRegistro()->addAction(a);
        ToolBarCat->addAction(a);
    }
    Accion("Refresh")->setText(QStringLiteral("CtrlA Actualizar"));
    Accion("Primero")->setText(QStringLiteral("CF11 Primero"));
    Accion("Ultimo")->setText(QStringLiteral("CF12 Ultimo"));
    barras->setText(QStringLiteral("CtrlB Buscar"));
    etiquetas->setText(QStringLiteral("CtrlE Etiquetas"));
    duplica->setText(QStringLiteral("Duplicar"));
    // Ctrl+A reloads the lists besides the rows
    disconnect(Accion("Refresh"), &QAction::triggered, nullptr, nullptr);
    // The base's handler was disconnected just above. With both connected, one Ctrl+A would run
    // the base's refresh as well as this one.
    connect(Accion("Refresh"), &QAction::triggered, this, [this] { sMnActualizarClick(); });

    // Whatever the port has ready is read in one piece and passed to RecibeScanner, which decides
    // by the focus where the code goes.
    esperaScanner_ = CreaEsperaScaner(this, 100, ComPortAnyPlaceIBM,
                                      [this](QSerialPort& puerto) { RecibeScanner(puerto.readAll()); });
    // The filter opens the scanner's port when these boxes gain the focus. dbeClave gets its
    // filter in CreaEncabezado.
    edtCodigoBarras->installEventFilter(this);
    edtCodigoAlterno->installEventFilter(this);

    DeclaraRevisiones();
    // Must come before LlenaListas, which skips the category combos that are still hidden.
    MuestraCategorias();
    LlenaListas();
    // enabled before the first article is shown: showing it reads it once
    HabilitaControles();
    Inicia(qryArticulo.get());
    // the detail filter offers the stock row's columns
    if (!qryExistencia->Active())
        AbreExistenciaPrincipal(QString());
    // Both combos take their names from the query's columns, so it has to be open by now. If
    // showing the first article did not open it, it was opened just above with a blank code.
    LlenaComboCampos(*qryExistencia, *cmbFiltroExistencia1);
    LlenaComboCampos(*qryExistencia, *cmbFiltroExistencia2);
    // the header shows whole; the detail pages take the rest of the height
    if (auto* desplaza = findChild<QScrollArea*>(QStringLiteral("ScrollCat")))
        desplaza->setMinimumHeight(PnlCat->sizeHint().height() + 2 * desplaza->frameWidth());
    resize(974, 640);
}

// The order matters. The query members are destroyed right after this body, while the form's child
// widgets live on until the base destructor. Whatever listens to a query must therefore be
// disconnected or deleted here.
TfrmCatArticulo::~TfrmCatArticulo()
{
    // the queries' end unticks the bound boxes: no grid is enabled any more
    if (DBPideNumeroSerie)
        disconnect(DBPideNumeroSerie, nullptr, this, nullptr);
    // the grids and the bound edits listen to the queries: they go first
    for (TRejillaDetalle* r : {dbgComponente, dbgProveedores, dbgPrecioVariable, dbgSeries, dbgGenericos})
        delete r;
    // Cleared so that the query does not call back into a form that is half destroyed when it
    // closes.
    if (qrySeries)
        qrySeries->AfterScroll = nullptr;
    // It is a child of the form, so without this it would be deleted only by the base destructor,
    // after the query it listens to has gone.
    delete ligasExistencia_;
}

// --- widgets -----------------------------------------------------------------------------

void TfrmCatArticulo::CreaEncabezado()
{
    // The cast is not checked: it relies on the base having given the header panel a grid layout.
    auto* g = static_cast<QGridLayout*>(PnlCat->layout());
    // three label-and-field pairs a row: the fields take the width, not the
    // labels; the first, under the short description, twice as much
    for (int col = 0; col < 6; ++col)
        g->setColumnStretch(col, col == 1 ? 2 : col % 2);
    // The boxes made with EditMayusculas and CasillaSN name their column here. Those made with
    // Caja are bound to the stock row at the end of this method, or, like the two tax boxes, are
    // filled by code.
    dbeClave = EditMayusculas("dbeClave", "cod_articulo", 20);
    edtCodigoAlterno = EditMayusculas("edtCodigoAlterno", "cod_alterno", 20);
    dbeDescCorta = EditMayusculas("dbeDescCorta", "descripcion_corta", 30);
    AnchoParaCaracteres(dbeDescCorta, dbeDescCorta->maxLength());
    dbeDescLarga = EditMayusculas("dbeDescLarga", "descripcion_larga", 60);
    dbeMoneda = EditMayusculas("dbeMoneda", "moneda", 3);
    dbeUdesEntrada = EditMayusculas("dbeUdesEntrada", "udes_entrada", 3);
    dbeUdesSalida = EditMayusculas("dbeUdesSalida", "udes_salida", 3);
    edtCodigoBarras = Caja("edtCodigoBarras", 20, true);
    edtPromocion = Caja("edtPromocion", 6, true);
    edtPromocionFija = Caja("edtPromocionFija", 6, true);
    edtIva = Caja("edtIva");
    edtIEPS = Caja("edtIEPS");
    edtIva->setEnabled(false);
    edtIEPS->setEnabled(false);
    dbePrecioVenta = Caja("dbePrecioVenta", 12);
    dbeCostoPromedio1 = Caja("dbeCostoPromedio1", 12);
    dbeExistenciaActual1 = Caja("dbeExistenciaActual1");
    dbeExistenciaActual1->setReadOnly(true);
    DBPideBascula = CasillaSN("DBPideBascula", QStringLiteral("Usa báscula:"), "usa_bascula");
    DBPideNumeroSerie = CasillaSN("DBPideNumeroSerie", QStringLiteral("Pide número serie"), "pide_numero_serie");
    DBActivo = CasillaSN("DBActivo", QStringLiteral("Activo:"), "activo");
    // The first word of each entry is the code kept in the record; MuestraDatosArticulo finds the
    // entry by it, so new entries must start with their code and a blank.
    cmbVentaBajoCosto = ListaPrefijo("cmbVentaBajoCosto", {QStringLiteral("P  PROMEDIO"),
                                                           QStringLiteral("U  ULTIMO COSTO"),
                                                           QStringLiteral("N  NO IMPEDIR")});
    cmbDondeSeVende = ListaPrefijo("cmbDondeSeVende", {QStringLiteral("C  CAJA"), QStringLiteral("M  MOSTRADOR"),
                                                       QStringLiteral("A  AMBAS")});
    // This list and the next start empty because their entries depend on settings; LlenaListas
    // fills them, and fills them again on Ctrl+A.
    cmbDescuentoClientes = ListaPrefijo("cmbDescuentoClientes", {});
    cmbTipoArticulo = ListaPrefijo("cmbTipoArticulo", {});

    const auto etiqueta = [](const QString& texto, QWidget* buddy) {
        auto* l = new QLabel(texto);
        l->setBuddy(buddy);
        return l;
    };
    int f = 0;
    // Puts a label at the given column and its field in the next one. The calls below use columns
    // 0, 2 and 4, and the third of each row passes f++, which gives the current row and then moves
    // on to the next.
    const auto par = [&](int fila, int col, const QString& texto, QWidget* w) {
        g->addWidget(etiqueta(texto, w), fila, col);
        g->addWidget(w, fila, col + 1);
    };
    par(f, 0, QStringLiteral("Código:"), dbeClave);
    par(f, 2, QStringLiteral("Código alterno:"), edtCodigoAlterno);
    par(f++, 4, QStringLiteral("Código barras:"), edtCodigoBarras);
    par(f, 0, QStringLiteral("Descripción corta:"), dbeDescCorta);
    g->addWidget(etiqueta(QStringLiteral("Descripción larga:"), dbeDescLarga), f, 2);
    g->addWidget(dbeDescLarga, f++, 3, 1, 3);   // up to 60 characters: the rest of its row
    par(f, 0, QStringLiteral("Promoción:"), edtPromocion);
    par(f, 2, QStringLiteral("Promoción Fija:"), edtPromocionFija);
    par(f++, 4, QStringLiteral("Moneda"), dbeMoneda);
    par(f, 0, QStringLiteral("IVA:"), edtIva);
    par(f, 2, QStringLiteral("IEPS:"), edtIEPS);
    par(f++, 4, QStringLiteral("Impide venta bajo costo:"), cmbVentaBajoCosto);
    {
        // long captions in a row of their own: they would widen every label column
        auto* fila = new QHBoxLayout;
        for (const auto& [texto, lista] : {std::pair{QStringLiteral("Donde se permite vender:"), cmbDondeSeVende},
                                           std::pair{QStringLiteral("Aplica descuento clientes:"), cmbDescuentoClientes},
                                           std::pair{QStringLiteral("Tipo Articulo:"), cmbTipoArticulo}}) {
            fila->addWidget(etiqueta(texto, lista));
            fila->addWidget(lista, 1);
        }
        g->addLayout(fila, f++, 0, 1, 6);
    }
    par(f, 0, QStringLiteral("Precio de Venta"), dbePrecioVenta);
    par(f, 2, QStringLiteral("Costo promedio"), dbeCostoPromedio1);
    par(f++, 4, QStringLiteral("Existencia Actual"), dbeExistenciaActual1);
    auto* unidades = new QGroupBox(QStringLiteral("Tipo unidades"));
    auto* gu = new QHBoxLayout(unidades);
    gu->addWidget(etiqueta(QStringLiteral("Entrada:"), dbeUdesEntrada));
    gu->addWidget(dbeUdesEntrada);
    gu->addWidget(etiqueta(QStringLiteral("Salida:"), dbeUdesSalida));
    gu->addWidget(dbeUdesSalida);
    g->addWidget(unidades, f, 0, 1, 2);
    g->addWidget(DBPideBascula, f, 2);
    g->addWidget(DBPideNumeroSerie, f, 3);
    g->addWidget(DBActivo, f, 4);
    // Tab walks the header's rows left to right, as they are read
    QWidget* anterior = nullptr;
    // itemAtPosition returns the same item for every column it spans. Without this set, the long
    // description, which covers three columns, would be chained to itself.
    QSet<QWidget*> enCadena;
    for (int fila = 0; fila < g->rowCount(); ++fila)
        for (int col = 0; col < g->columnCount(); ++col) {
            QLayoutItem* item = g->itemAtPosition(fila, col);
            QWidget* w = item ? item->widget() : nullptr;
            QList<QWidget*> dentro;
            // Each cell gives the widgets that take the focus: those inside a nested row, the two
            // boxes of the units group, or the single field. Labels are left out. A new group box
            // in the header would need a case of its own.
            if (QLayout* capa = item ? item->layout() : nullptr) {
                for (int i = 0; i < capa->count(); ++i)
                    if (QWidget* d = capa->itemAt(i)->widget(); d && !qobject_cast<QLabel*>(d))
                        dentro << d;
            } else if (w == unidades) {
                dentro = {dbeUdesEntrada, dbeUdesSalida};
            } else if (w && !qobject_cast<QLabel*>(w)) {
                dentro = {w};
            }
            for (QWidget* d : dentro) {
                if (enCadena.contains(d))   // a field spanning columns
                    continue;
                enCadena.insert(d);
                // Each widget is chained after the one found before it, so the Tab order follows
                // from the visiting order, row by row.
                if (anterior)
                    setTabOrder(anterior, d);
                anterior = d;
            }
        }

    // These boxes belong to the branch's stock row. The average cost and the stock also have a box
    // on the "Existencia" page bound to the same column, so both places show one value.
    ligasExistencia_->Bind(edtCodigoBarras, "cod_barras");
    ligasExistencia_->Bind(edtPromocion, "cod_promocion");
    ligasExistencia_->Bind(edtPromocionFija, "cod_promocion_fija");
    ligasExistencia_->Bind(dbePrecioVenta, "precio_venta");
    ligasExistencia_->Bind(dbeCostoPromedio1, "costo_promedio");
    ligasExistencia_->Bind(dbeExistenciaActual1, "existencia");

    // F2 on the code box searches articles. The scanner's port is closed while the search is open
    // and reopened whatever the result. The chosen code is written only in the BUSCANDO state; in
    // others it would replace the key of the record on screen.
    ConsultaF2(dbeClave, [this] {
        CierraPuertoScanner();
        QString codigo = dbeClave->text();
        const bool ok = BuscaArticulo(false, codigo);
        AbrePuertoScanner();
        if (ok && Estado == QLatin1String("BUSCANDO")) {
            Datos()->FieldByName("cod_articulo").SetAsString(codigo);
            Ligas()->Refresh();
        }
    });
    // The chosen currency is written only while the record is being edited or inserted. Refresh
    // then carries the field's new value to the box.
    ConsultaF2(dbeMoneda, [this] {
        QString codigo = dbeMoneda->text(), descripcion;
        if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Formas de Pago"), QStringLiteral("pagos"),
                          codigo, descripcion) &&
            (Datos()->State() == data::DataSetState::Edit || Datos()->State() == data::DataSetState::Insert)) {
            Datos()->FieldByName("moneda").SetAsString(codigo.trimmed());
            Ligas()->Refresh();
        }
    });
    dbeClave->installEventFilter(this);
    // the new code is checked (and its stock row written) however its box
    // is left, and by F3 when it was not
    RevisaAlSalir(dbeClave, [this] { return dbeClaveExit(); });
    dbeDescCorta->installEventFilter(this);
    // toggled also fires when the box is changed by code, so the grids follow the article shown as
    // well as the user's clicks. The destructor cuts this connection before the queries go.
    connect(DBPideNumeroSerie, &QCheckBox::toggled, this, [this] { HabilitaRejillas(); });
}

void TfrmCatArticulo::CreaPaginas()
{
    pagDetalle = new QTabWidget;
    pagDetalle->setObjectName("pagDetalle");
    static_cast<QVBoxLayout*>(TbShtReg->layout())->addWidget(pagDetalle, 1);
    // Creates a page and adds its tab at once, so the order of the calls below is the order of the
    // tabs. MuestraDatosArticulo later shows or hides three of them.
    const auto pagina = [this](const char* nombre, const QString& titulo) {
        auto* w = new QWidget;
        w->setObjectName(nombre);
        pagDetalle->addTab(w, titulo);
        return w;
    };
    tabClasificacion = pagina("tabClasificacion", QStringLiteral("&Clasificación "));
    tabProveedores = pagina("tabProveedores", QStringLiteral("&Otros Proveedores"));
    tabExistencia = pagina("tabExistencia", QStringLiteral("&Existencia    "));
    tabComponentes = pagina("tabComponentes", QStringLiteral("Co&mponentes"));
    tabPrecio = pagina("tabPrecio", QStringLiteral("&Precios Variables"));
    TabSerie = pagina("TabSerie", QStringLiteral("&Series"));
    TabGenericos = pagina("TabGenericos", QStringLiteral("Genericos"));
    tabPreciosSucursales = pagina("tabPreciosSucursales", QStringLiteral("P&recios Sucursales"));

    // Clasificación
    auto* gc = new QGridLayout(tabClasificacion);
    cmbProveedor = new QComboBox;
    cmbProveedor->setObjectName("cmbProveedor");
    gc->addWidget(new QLabel(QStringLiteral("Proveedor principal:")), 0, 0);
    gc->addWidget(cmbProveedor, 0, 1);
    // Index i stands for category i + 1: cmbCatego[0] is category 1, the department, and its
    // widget is named "cmbCatego1".
    for (int i = 0; i < 6; ++i) {
        cmbCatego[i] = new QComboBox;
        cmbCatego[i]->setObjectName(QStringLiteral("cmbCatego%1").arg(i + 1));
        lblCatego[i] = new QLabel(i == 0 ? QStringLiteral("Departamento:") : QStringLiteral("Categoría %1:").arg(i + 1));
        lblCatego[i]->setObjectName(QStringLiteral("lblCatego%1").arg(i + 1));
        lblCatego[i]->setBuddy(cmbCatego[i]);
        gc->addWidget(lblCatego[i], i + 1, 0);
        gc->addWidget(cmbCatego[i], i + 1, 1);
        cmbCatego[i]->installEventFilter(this);
    }
    // This combo and the six above share the F2 search in eventFilter.
    cmbProveedor->installEventFilter(this);
    imgArticulo = new QLabel;
    imgArticulo->setObjectName("imgArticulo");
    imgArticulo->setFixedSize(160, 160);
    imgArticulo->setScaledContents(true);
    imgArticulo->hide();
    gc->addWidget(imgArticulo, 0, 2, 5, 1);
    dbmObservaciones = new QPlainTextEdit;
    dbmObservaciones->setObjectName("dbmObservaciones");
    gc->addWidget(new QLabel(QStringLiteral("Observaciones:")), 7, 0, Qt::AlignTop);
    gc->addWidget(dbmObservaciones, 7, 1, 1, 2);
    // activated fires only on a choice made by the user, not on setCurrentIndex. Code that changes
    // the department must therefore refresh the taxes itself, as MuestraDatosArticulo and
    // eventFilter do.
    connect(cmbCatego[0], &QComboBox::activated, this, [this] { MuestraImpuestosDepartamento(); });

    // Existencia
    auto* ge = new QGridLayout(tabExistencia);
    auto* fechas = new QGroupBox(QStringLiteral("Ultimas Fechas"));
    auto* gf = new QGridLayout(fechas);
    dtpEntrada = Fecha("dtpEntrada");
    dtpSalida = Fecha("dtpSalida");
    dtpVenta = Fecha("dtpVenta");
    dtpCompra = Fecha("dtpCompra");
    dtpCambioPrecio = Fecha("dtpCambioPrecio");
    int i = 0;
    for (auto [t, d] : {std::pair{"Entrada", dtpEntrada}, {"Salida", dtpSalida}, {"Venta", dtpVenta},
                        {"Compra", dtpCompra}, {"Cambio Precio", dtpCambioPrecio}}) {
        gf->addWidget(new QLabel(QString::fromUtf8(t)), i, 0);
        gf->addWidget(d, i++, 1);
    }
    // side by side: the page is wide and low under the header. The dates
    // (and the size run) in one column, the costs and stock in the next,
    // the attribute box beside them with the rest of the width
    auto* columnaFechas = new QVBoxLayout;
    columnaFechas->setObjectName("capaFechas");
    auto* columnaCostos = new QVBoxLayout;
    ge->addLayout(columnaFechas, 0, 0);
    ge->addLayout(columnaCostos, 0, 1);
    columnaFechas->addWidget(fechas);
    auto* costos = new QGroupBox(QStringLiteral("Costos y margenes de utilidad"));
    auto* gco = new QGridLayout(costos);
    dbeCostoPromedio = Caja("dbeCostoPromedio", 12);
    dbeUltimoCosto = Caja("dbeUltimoCosto", 12);
    dbeUltimoCosto->setEnabled(false);
    dbeCostoReposicion = Caja("dbeCostoReposicion", 10);
    gco->addWidget(new QLabel(QStringLiteral("Costo promedio")), 0, 0);
    gco->addWidget(dbeCostoPromedio, 0, 1);
    gco->addWidget(new QLabel(QString::fromUtf8("Costo última entrada")), 1, 0);
    gco->addWidget(dbeUltimoCosto, 1, 1);
    gco->addWidget(new QLabel(QStringLiteral("Costo actualizado")), 2, 0);
    gco->addWidget(dbeCostoReposicion, 2, 1);
    columnaCostos->addWidget(costos);
    auto* loc = new QGroupBox(QStringLiteral("Localizaciones"));
    auto* gl = new QHBoxLayout(loc);
    dbeLocFisica1 = Caja("dbeLocFisica1", 4, true);
    dbeLocFisica2 = Caja("dbeLocFisica2", 4, true);
    gl->addWidget(dbeLocFisica1);
    gl->addWidget(dbeLocFisica2);
    auto* filaLocalizacion = new QHBoxLayout;
    columnaCostos->addLayout(filaLocalizacion);
    filaLocalizacion->addWidget(loc);
    auto* exi = new QGroupBox(QStringLiteral("Existencia actual"));
    auto* gx = new QHBoxLayout(exi);
    dbcInventariable = CasillaSN("dbcInventariable", QStringLiteral("Inventariable:"), "inventariable");
    dbeExistencia = Caja("dbeExistencia");
    dbeExistencia->setEnabled(false);
    gx->addWidget(dbcInventariable);
    gx->addWidget(dbeExistencia);
    filaLocalizacion->addWidget(exi, 1);
    auto* reorden = new QGroupBox(QStringLiteral("Punto de Reorden"));
    auto* gr = new QHBoxLayout(reorden);
    dbeMaximo = Caja("dbeMaximo", 10);
    dbeReorden = Caja("dbeReorden", 10);
    gr->addWidget(new QLabel(QStringLiteral("Máximo")));
    gr->addWidget(dbeMaximo);
    gr->addWidget(new QLabel(QStringLiteral("Reorden")));
    gr->addWidget(dbeReorden);
    columnaCostos->addWidget(reorden);
    columnaCostos->addStretch(1);
    columnaFechas->addStretch(1);
    // the boxes as wide as what they hold: the width goes to the attributes
    for (auto [caja, caracteres] : {std::pair{dbeCostoPromedio, 10}, {dbeUltimoCosto, 10}, {dbeCostoReposicion, 10},
                                    {dbeLocFisica1, 4}, {dbeLocFisica2, 4}, {dbeExistencia, 10}, {dbeMaximo, 8},
                                    {dbeReorden, 8}})
        caja->setMaximumWidth(caja->fontMetrics().horizontalAdvance(QStringLiteral("0").repeated(caracteres)) +
                              caja->minimumSizeHint().width());
    // These boxes write to the stock row in qryExistencia, not to the article. HabilitaControles
    // keeps the last cost and the stock disabled, so for those two the binding only shows a value.
    ligasExistencia_->Bind(dbeCostoPromedio, "costo_promedio");
    ligasExistencia_->Bind(dbeUltimoCosto, "costo_ultima_entrada");
    ligasExistencia_->Bind(dbeCostoReposicion, "costo_reposicion");
    ligasExistencia_->Bind(dbeLocFisica1, "loc_fisica1");
    ligasExistencia_->Bind(dbeLocFisica2, "loc_fisica2");
    ligasExistencia_->Bind(dbeExistencia, "existencia");
    ligasExistencia_->Bind(dbeMaximo, "maximo");
    ligasExistencia_->Bind(dbeReorden, "reorden");

    // Componentes
    auto* gk = new QVBoxLayout(tabComponentes);
    cmbTieneComponentes = new QComboBox;
    cmbTieneComponentes->setObjectName("cmbTieneComponentes");
    cmbTieneComponentes->addItems({QStringLiteral("N  NO "), QStringLiteral("S  SI ( NO IMPRIMIR )"),
                                   QStringLiteral("I   SI ( IMPRIMIR )"), QStringLiteral("P  SI ( PREGUNTAR )")});
    auto* fk = new QHBoxLayout;
    fk->addWidget(new QLabel(QStringLiteral("Tiene componentes:")));
    fk->addWidget(cmbTieneComponentes, 1);
    gk->addLayout(fk);
    lblTotalComponentes = new QLabel;
    lblTotalComponentes->setObjectName("lblTotalComponentes");
    gk->addStretch(1);
    gk->addWidget(lblTotalComponentes);

    // Precios Variables
    auto* gp = new QGridLayout(tabPrecio);
    // Unlike the boxes of the "Existencia" page, these four are fields of the article itself.
    dbeCobroMinimo = EditTexto("dbeCobroMinimo", "cobro_minimo");
    dbeUnidades = EditTexto("dbeUnidades", "factor_unidades");
    dbePuntos = EditTexto("dbePuntos", "puntos_otorga");
    dbeDiasEntrega = EditTexto("dbeDiasEntrega", "dias_entrega");
    for (QLineEdit* e : {dbeCobroMinimo, dbeUnidades, dbePuntos})
        e->setMaxLength(10);
    dbeDiasEntrega->setMaxLength(3);
    // Lets eventFilter run dbeDiasEntregaExit when the focus leaves this box.
    dbeDiasEntrega->installEventFilter(this);
    gp->addWidget(new QLabel(QStringLiteral("Cobro mínimo:")), 0, 0);
    gp->addWidget(dbeCobroMinimo, 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("Unidades:")), 0, 2);
    gp->addWidget(dbeUnidades, 0, 3);
    gp->addWidget(new QLabel(QStringLiteral("Puntos:")), 0, 4);
    gp->addWidget(dbePuntos, 0, 5);
    gp->addWidget(new QLabel(QStringLiteral("Días entrega:")), 0, 6);
    gp->addWidget(dbeDiasEntrega, 0, 7);
    gp->setRowStretch(1, 1);

    // Series: the serial search group
    auto* gs = new QVBoxLayout(TabSerie);
    pnlSeries = new QGroupBox(QStringLiteral("Busca Series"));
    pnlSeries->setObjectName("pnlSeries");
    auto* gss = new QHBoxLayout(pnlSeries);
    edtBuscaSerieNumero = Caja("edtBuscaSerieNumero", 20, false);
    edtSerieArticulo = Caja("edtBuscaSerieArticulo", 20, true);
    auto* buscar = new QPushButton(QStringLiteral("Buscar"));
    buscar->setObjectName("btnBuscaSerie");
    gss->addWidget(new QLabel(QStringLiteral("Número Serie")));
    gss->addWidget(edtBuscaSerieNumero);
    gss->addWidget(new QLabel(QStringLiteral("Artículo")));
    gss->addWidget(edtSerieArticulo);
    gss->addWidget(buscar);
    gs->addStretch(1);
    gs->addWidget(pnlSeries);
    connect(buscar, &QPushButton::clicked, this, [this] { BuscaSerie(); });
    ConsultaF2(edtBuscaSerieNumero, [this] { ConsultaSerie(edtBuscaSerieNumero); });
    ConsultaF2(edtSerieArticulo, [this] { ConsultaSerie(edtSerieArticulo); });

    (new QVBoxLayout(tabProveedores))->addStretch(1);
    (new QVBoxLayout(TabGenericos))->addStretch(1);
    (new QVBoxLayout(tabPreciosSucursales))->addStretch(1);
}

// --- opening ------------------------------------------------------------------------------

void TfrmCatArticulo::MuestraCategorias()
{
    // All six are hidden first and only those with a definition come back. A category removed
    // since the last read thus disappears on Ctrl+A, and if the query fails none is shown.
    for (int i = 0; i < 6; ++i) {
        lblCatego[i]->hide();
        cmbCatego[i]->hide();
    }
    data::Query& q = *DMCorvanta->qryTemp;
    q.Close();
    q.SetSQL("SELECT cod_definicion, descripcion FROM categorias_definicion WHERE cod_definicion >= " +
             data::Quote("1") + " AND  cod_definicion <= " + data::Quote("6"));
    if (q.Open())
        for (q.First(); !q.Eof(); q.Next()) {
            const int n = q.FieldByName("cod_definicion").AsString().trimmed().toInt();
            // The limits in the query are quoted texts, and compared as text a code such as "12"
            // lies between "1" and "6". This test drops it, and also codes that are not numbers,
            // which toInt turns into 0; either would index outside the six boxes.
            if (n < 1 || n > 6)
                continue;
            lblCatego[n - 1]->setText(q.FieldByName("descripcion").AsString().trimmed() + ":");
            lblCatego[n - 1]->show();
            cmbCatego[n - 1]->show();
        }
    q.Close();
}

// Fills the combos from scratch, which loses their current choice. On Ctrl+A, MuestraDatosArticulo
// runs afterwards and selects the article's values again.
void TfrmCatArticulo::LlenaListas()
{
    data::Query& q = *DMCorvanta->qryTemp;
    LlenaCombo(q, *cmbProveedor, QStringLiteral("PROVE"), QString(), true);
    static const char* const palabras[6] = {"CATDEPTO", "CATEG2", "CATEG3", "CATEG4", "CATEG5", "CATEG6"};
    // isHidden tells what MuestraCategorias decided; isVisible would be false for all of them
    // while the form itself is not yet on screen. The department's list is filled even when
    // hidden, because the taxes are looked up by it.
    for (int i = 0; i < 6; ++i)
        if (!cmbCatego[i]->isHidden() || i == 0)
            LlenaCombo(q, *cmbCatego[i], QString::fromLatin1(palabras[i]), QString(), true);
    // Cleared before adding, since this method runs again on each Ctrl+A and would otherwise
    // repeat the entries.
    cmbDescuentoClientes->clear();
    cmbDescuentoClientes->addItems({QStringLiteral("S Si"), QStringLiteral("N No")});
    if (gUsaMonedero)
        cmbDescuentoClientes->addItem(QStringLiteral("Y Si, no a monedero"));
    cmbTipoArticulo->clear();
    cmbTipoArticulo->addItem(QStringLiteral("N Normal"));
    if (gUsaMonedero)
        cmbTipoArticulo->addItems({QStringLiteral("A Activa Monedero"), QStringLiteral("C Carga Monedero")});
    // The first gift card entries need both the wallet setting and this profile. The ones after
    // them depend on their own profile alone.
    if (gUsaMonedero && DMComun->EsPerfil002())
        cmbTipoArticulo->addItems({QStringLiteral("J Activa Tarjeta Regalo"),
                                   QStringLiteral("G Recarga Tarjeta Regalo")});
    if (DMComun->EsPerfil037())
        cmbTipoArticulo->addItems({QStringLiteral("R Tarjeta Regalo"), QStringLiteral("I Tarjeta Regalo (Imp)")});
}

void TfrmCatArticulo::sMnActualizarClick()
{
    // Nothing is reloaded during an operation: rebuilding the combos would throw away what the
    // user has chosen but not yet saved.
    if (!Estado.isEmpty())
        return;
    MuestraCategorias();
    LlenaListas();
    // Both caches must be emptied before the article is shown again, or
    // MuestraImpuestosDepartamento would go on using the taxes read earlier.
    impuestosDepartamento_.clear();
    porcentajesImpuestos_.clear();
    MuestraDatosArticulo();
}

// --- showing an article ---------------------------------------------------------------------

QString TfrmCatArticulo::Departamento() const { return PrimeraPalabra(cmbCatego[0]->currentText()); }

// Shows the current record. The first call after a save, once Estado is empty, also sets the
// controls back to their resting state and, if asked, updates the prices in kits.
void TfrmCatArticulo::MuestraRegistro()
{
    bool vigentes = false;
    if (refrescaTrasGuardar_ && Estado.isEmpty()) {
        // Cleared before the work is done, so that it happens once for each save even if one of
        // the calls below leads back here.
        refrescaTrasGuardar_ = false;
        vigentes = satelitesVigentes_;
        HabilitaControles();
        if (actualizaKits_)
            ActualizaPrecioEnKits();
        actualizaKits_ = false;
    }
    // The mark is good for one showing only. Its value was copied above if this call follows a
    // save; left set, it would make a later article skip reading its related rows.
    satelitesVigentes_ = false;
    if (!mostrando_)
        MuestraDatosArticulo(vigentes);
}

// Brings the whole form in line with the current article: combos, notes, stock row, related grids,
// taxes, kit totals, pages, picture and margins. With satelitesVigentes true the related rows
// already on screen are kept if they belong to this code.
void TfrmCatArticulo::MuestraDatosArticulo(bool satelitesVigentes)
{
    data::Query* d = Datos();
    if (!d || !d->Active() || mostrando_)
        return;
    // Guards against re-entry, since opening queries and enabling grids below may lead back here.
    // It is reset only on the last line, so an early return added in between would stop the form
    // from showing articles.
    mostrando_ = true;
    // Selects the entry whose first word is the code in the field: "M" in cmbDondeSeVende selects
    // "M  MOSTRADOR", at index 1.
    const auto posiciona = [this, d](QComboBox* c, const char* campo) {
        const QString valor = d->FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
        int indice = -1;
        for (int i = 0; i < c->count(); ++i) {
            const QString palabra = PrimeraPalabra(c->itemText(i));
            if (MismoCodigo(palabra, valor)) {
                indice = i;
                break;
            }
        }
        // An empty field selects the blank entry, if the list starts with one, instead of leaving
        // the combo without a choice.
        if (indice < 0 && valor.isEmpty() && c->count() > 0 && c->itemText(0).trimmed().isEmpty())
            indice = 0;
        // When nothing matches, -1 clears the combo, so that the value of the article shown before
        // does not stay on screen.
        c->setCurrentIndex(indice);
    };
    posiciona(cmbProveedor, "cod_provedor");
    static const char* const categorias[6] = {"cod_cate1", "cod_cate2", "cod_cate3", "cod_cate4", "cod_cate5",
                                              "cod_cate6"};
    for (int i = 0; i < 6; ++i)
        posiciona(cmbCatego[i], categorias[i]);
    posiciona(cmbVentaBajoCosto, "impide_venta_bajo_costo");
    posiciona(cmbDondeSeVende, "donde_se_vende");
    posiciona(cmbTieneComponentes, "tiene_componentes");
    posiciona(cmbDescuentoClientes, "aplica_descuento_clientes");
    posiciona(cmbTipoArticulo, "tipo_articulo");
    {
        // Loading the text must not look like typing: the blocker holds back the signals that
        // setPlainText would send.
        QSignalBlocker b(dbmObservaciones);
        dbmObservaciones->setPlainText(d->FieldByName("observaciones").AsString());
    }
    // Without a current article the code is blank, and the calls below then clear their parts of
    // the form.
    const QString codigo = d->IsEmpty() ? QString() : d->FieldByName("cod_articulo").AsString();
    AbreExistenciaPrincipal(codigo);
    if (satelitesVigentes && codigo == codigoSatelites_) {
        // the save wrote the branch's main row: the lists that show it are read again
        AbrePreciosSucursales(codigo);
        MuestraAtributos(codigo);
    } else {
        // Also taken when the related rows were marked as current but belong to another code, so
        // rows of one article are not shown under another.
        AbreSatelites(codigo);
    }
    HabilitaRejillas();
    // Called here because setting the department combo by code does not send the signal that
    // normally triggers it.
    MuestraImpuestosDepartamento();
    // Comes after the related rows are opened, because it looks at the component query to tell
    // whether there is anything to add up.
    MuestraTotalComponentes();

    // True when this branch is the head branch. If the general data is missing or closed the
    // answer is false, and the page of branch prices stays hidden.
    const bool matriz = DMComun->DataGenerales && DMComun->DataGenerales->Active() &&
                        DMComun->DataGenerales->FieldByName("numero_sucursal").AsString() ==
                            DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
    // the tab bar is laid out again only when a page comes or goes
    ui::ShowPage(pagDetalle, TabSerie, gUsaSeries);
    ui::ShowPage(pagDetalle, TabGenericos, gEsFarmacia);
    ui::ShowPage(pagDetalle, tabPreciosSucursales, gEnlaceConcentrador >= 1 && matriz);
    DBPideNumeroSerie->setEnabled(gUsaSeries && PnlCat->isEnabled());
    // Files are searched only at rest; during an operation the picture already on screen stays.
    if (Estado.isEmpty())
        MuestraImagenArticulo();
    MuestraMargenes();
    mostrando_ = false;
}

// Opens the main stock row of an article in this branch, the one with both attributes blank, and
// makes sure there is a row behind the bound boxes: read, created in the table, or built in
// memory.
void TfrmCatArticulo::AbreExistenciaPrincipal(const QString& codigo)
{
    data::Query& q = *qryExistencia;
    q.Close();
    q.ClearParams();
    // the values quoted into the text: one round trip, where a prepared
    // statement takes three on every article shown
    q.SetSQL("SELECT *  FROM articulos_existencias  WHERE cod_articulo = " + data::Quote(codigo) +
             " AND   sucursal = " + data::Quote(gSucursal) + " AND  cod_atributo1 = '' AND  cod_atributo2 = ''");
    if (!q.Open()) {
        ui::Message(q.LastError(), {}, ui::Icon::Error);
        return;
    }
    // an article shown where it has no stock row yet gets one
    if (q.IsEmpty() && !codigo.trimmed().isEmpty() && ArticuloExiste(codigo)) {
        // Only the four key columns are given, so the rest take the table's defaults. The code was
        // checked against the articles first, so a mistyped one does not create stock.
        QString error;
        DMComun->EjecutaSQL(true, true,
                            "INSERT INTO articulos_existencias (cod_articulo, sucursal, cod_atributo1, "
                            "cod_atributo2) VALUES(" + data::Quote(codigo) + "," + data::Quote(gSucursal) +
                                ",'','')",
                            error);
        // Runs the same SELECT again, so the boxes show the new row as the database filled it in.
        q.Open();
    }
    // Still empty for a blank or unknown code, or if the insertion failed. A row in memory then
    // gives the bound boxes something to write to.
    if (q.IsEmpty())
        NuevaExistenciaEnMemoria();
    // Refreshed only now, after the row has been settled in one of the three ways above.
    ligasExistencia_->Refresh();
    MuestraFechas();

    // every branch's row shows under the table: read when that page is shown
    codigoExistencias_ = codigo;
    // On the table page the rows are read at once. On another page an open list is closed, because
    // its rows belong to the article shown before.
    if (PageControl->currentWidget() == TbShtGrid)
        LeeExistenciasSucursales();
    else if (QryExi->Active())
        QryExi->Close();
}

void TfrmCatArticulo::LeeExistenciasSucursales()
{
    // Reads the code remembered by AbreExistenciaPrincipal, so it can run later, when the page is
    // opened. With no branch in the WHERE, it brings the main row of every branch; the blank
    // attributes keep out the rows by attribute.
    QryExi->Close();
    QryExi->ClearParams();
    QryExi->SetSQL(QStringLiteral(
        "SELECT  cod_articulo,cod_barras,sucursal,existencia,fecha_hora_actualizacion,fecha_ultima_entrada,"
        "fecha_ultima_salida,fecha_ultima_venta,fecha_ultima_compra,fecha_ultimo_cambio_precio, costo_promedio,"
        "costo_ultima_entrada,costo_reposicion, precio_venta,cod_promocion,minimo,maximo,reorden,"
        "piezas_por_empaque,loc_fisica1,loc_fisica2 FROM articulos_existencias  WHERE cod_articulo = %1 "
        "AND  cod_atributo1 = '' AND  cod_atributo2 = ''").arg(data::Quote(codigoExistencias_)));
    QryExi->Open();
}

// The starting values of a new article's main stock row, in memory: the row
// itself is written once the new code is known.
void TfrmCatArticulo::NuevaExistenciaEnMemoria()
{
    // Only a row in memory: qryExistencia was set to memory only in the constructor, so the Post
    // at the end sends nothing to the database. It needs the query open, since the columns come
    // from it.
    data::Query& q = *qryExistencia;
    if (!q.Active())
        return;
    q.Append();
    // Dates start at 1 January 1900, texts blank and the remaining types at 0, so no column is
    // left without a value.
    const QDateTime inicial(QDate(1900, 1, 1), QTime(0, 0));
    for (int i = 0; i < q.FieldCount(); ++i) {
        data::Field& f = q.Fields(i);
        switch (f.DataType()) {
        case data::FieldType::DateTime:
        case data::FieldType::Date: f.SetAsDateTime(inicial); break;
        case data::FieldType::String:
        case data::FieldType::Memo: f.SetAsString(QString()); break;
        default: f.SetAsFloat(0); break;
        }
    }
    // Set after the loop, which would otherwise overwrite them with a blank and a 0. The article's
    // code stays blank because it is not known yet.
    q.FieldByName("sucursal").SetAsString(gSucursal);
    q.FieldByName("piezas_por_empaque").SetAsInteger(1);
    q.Post();
}

void TfrmCatArticulo::MuestraFechas()
{
    const data::Query& q = *qryExistencia;
    // With no row, or the query closed, an invalid date is passed on, so the boxes do not keep the
    // dates of the article shown before.
    const auto fija = [&q](QDateEdit* d, const char* campo) {
        const QDate f = q.Active() && !q.IsEmpty() ? q.FieldByName(QString::fromLatin1(campo)).AsDate() : QDate();
        data::ShowDate(*d, FechaValida(f));
    };
    fija(dtpEntrada, "fecha_ultima_entrada");
    fija(dtpSalida, "fecha_ultima_salida");
    fija(dtpVenta, "fecha_ultima_venta");
    fija(dtpCompra, "fecha_ultima_compra");
    fija(dtpCambioPrecio, "fecha_ultimo_cambio_precio");
}

void TfrmCatArticulo::MuestraImpuestosDepartamento()
{
    // each department is read once per refresh (Ctrl+A reads them again)
    const QString departamento = Departamento();
    // The cache is keyed by department code and holds four texts in fixed order: IVA code, its
    // text, IEPS code, its text. The positions 0 to 3 read below must match the order of the
    // insert.
    auto it = impuestosDepartamento_.constFind(departamento);
    if (it == impuestosDepartamento_.cend()) {
        QString iva, textoIva, ieps, textoIeps;
        DMCorvanta->ImpuestosDepartamento(departamento, iva, textoIva, ieps, textoIeps);
        it = impuestosDepartamento_.insert(departamento, {iva, textoIva, ieps, textoIeps});
    }
    ivaCodigo_ = it->value(0);
    iepsCodigo_ = it->value(2);
    const QString textoIva = it->value(1), textoIeps = it->value(3);
    // The box shows code and text together: code "1" with text "General" gives "1 General". A
    // department without this tax leaves the box blank. The bare codes stay in the members.
    edtIva->setText(ivaCodigo_.isEmpty() ? QString() : ivaCodigo_ + " " + textoIva);
    edtIEPS->setText(iepsCodigo_.isEmpty() ? QString() : iepsCodigo_ + " " + textoIeps);
}

void TfrmCatArticulo::MuestraImagenArticulo()
{
    bool hallada = false;
    const QString codigo = Datos() && Datos()->Active() && !Datos()->IsEmpty()
                               ? Datos()->FieldByName("cod_articulo").AsString()
                               : QString();
    // Missing files, and files that cannot be read as an image, are passed over. The loop does not
    // stop at the first hit, so the last readable file in the list is the one shown.
    for (const QString& archivo : ArchivosImagenArticulo(gDirectorioImagenes, codigo)) {
        if (!QFileInfo::exists(archivo))
            continue;
        QPixmap imagen(archivo);
        if (imagen.isNull())
            continue;
        imgArticulo->setPixmap(imagen);
        hallada = true;
    }
    // With no picture found the label is hidden, which also keeps the previous article's picture
    // off the screen.
    imgArticulo->setVisible(hallada);
}

void TfrmCatArticulo::MuestraTotalComponentes()
{
    const QString codigo = Datos() && Datos()->Active() && !Datos()->IsEmpty()
                               ? Datos()->FieldByName("cod_articulo").AsString()
                               : QString();
    // Set to zero first, because without a code or without kit rows nothing below writes them and
    // the last article's totals would remain.
    TotalPrecioKit = TotalCostoPromedioKit = TotalCostoUltimaKit = TotalCostoReposicionKit = 0;
    // without kit rows the totals are 0: nothing to read
    const bool sinRenglones = qryComponente && qryComponente->Active() && qryComponente->IsEmpty() &&
                              codigoSatelites_ == codigo;
    // The empty component query is believed only if it was opened for this same code; the
    // comparison with codigoSatelites_ sees to that. Otherwise the totals are read from the
    // database.
    if (!codigo.trimmed().isEmpty() && !sinRenglones)
        DMCorvanta->TotalesComponentes(codigo, TotalPrecioKit, TotalCostoPromedioKit, TotalCostoUltimaKit,
                                       TotalCostoReposicionKit);
    lblTotalComponentes->setText("Total " + FormateaNumero(gFormatoMoneda, TotalPrecioKit));
}

// --- enabling -------------------------------------------------------------------------------

void TfrmCatArticulo::HabilitaControles()
{
    // The three states in which fields accept input. Any other state, the empty one at rest
    // included, locks them.
    const bool captura = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA") ||
                         Estado == QLatin1String("BUSCANDO");
    const bool buscando = Estado == QLatin1String("BUSCANDO");
    // Turns every control of four pages on or off in one sweep, leaving labels and group boxes
    // alone. The lines after it take back the exceptions, so they must stay below this loop.
    for (QWidget* pagina : {tabClasificacion, tabExistencia, tabComponentes, tabPrecio})
        for (QWidget* w : pagina->findChildren<QWidget*>())
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QGroupBox*>(w))
                w->setEnabled(captura);
    // Searching counts as capture for the other fields, but this combo stays off during a search.
    cmbTieneComponentes->setEnabled(captura && !buscando);
    DBPideNumeroSerie->setEnabled(captura && gUsaSeries);
    edtIva->setEnabled(false);
    edtIEPS->setEnabled(false);
    // stock, last cost and the dates are never typed
    for (QWidget* w : std::initializer_list<QWidget*>{dbeExistencia, dbeExistenciaActual1, dbeUltimoCosto, dtpEntrada,
                                                      dtpSalida, dtpVenta, dtpCompra, dtpCambioPrecio})
        w->setEnabled(false);
    // The actions are found by the names given in the constructor. Turning them off also disables
    // their shortcuts, so none can replace the article while it is being edited.
    for (const char* n : {"mnuBuscaxBarras", "mnuImprimirEtiquetas", "mnuDuplicarArticulo"})
        if (auto* a = findChild<QAction*>(QString::fromLatin1(n)))
            a->setEnabled(!captura);
    // The serial search is the opposite case: it is offered only when no operation is under way.
    pnlSeries->setVisible(!captura);
    edtSerieArticulo->setEnabled(!captura);
    // the barcode belongs to the article while it has no attribute axes
    const bool atributos = Datos() && Datos()->Active() && !Datos()->IsEmpty() &&
                           (!Datos()->FieldByName("cod_subcate1").AsString().trimmed().isEmpty() ||
                            !Datos()->FieldByName("cod_subcate2").AsString().trimmed().isEmpty());
    edtCodigoBarras->setEnabled(captura && !atributos);
    // the right is asked again only when the current user changed
    if (!usuarioCosto_.has_value() || *usuarioCosto_ != gUsuario) {
        // The stored user is an optional, empty until the first call, so the right is always asked
        // for once. Later calls use the stored answer until gUsuario changes.
        puedeCosto_ = AsignaUsuarioActual(gUsuario, kFuncionCostoPromedio, false);
        usuarioCosto_ = gUsuario;
    }
    const bool costo = puedeCosto_;
    // Both boxes show the same column of the stock row, so they must be locked together; otherwise
    // the cost could be changed through the other one.
    dbeCostoPromedio->setReadOnly(!costo);
    dbeCostoPromedio1->setReadOnly(!costo);
    // The header boxes in this list are outside the pages handled by the loop above, so this line
    // is what locks them at rest.
    for (QLineEdit* e : {edtCodigoBarras, edtPromocion, edtPromocionFija, dbePrecioVenta, dbeCostoReposicion,
                         dbeLocFisica1, dbeLocFisica2, dbeMaximo, dbeReorden})
        e->setReadOnly(!captura);
    HabilitaRejillas();
}

// Runs for a key pressed in a grid during an operation: the controls are set again for the current
// state and the code box is then closed, so the key cannot change once work on its lines has
// begun.
void TfrmCatArticulo::TeclaEnRejillaEnOperacion()
{
    if (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA") ||
        Estado == QLatin1String("BUSCANDO")) {
        HabilitaControles();
        dbeClave->setEnabled(false);
    }
}

// --- search -----------------------------------------------------------------------------------

bool TfrmCatArticulo::BuscaConsulta(QString& codigo)
{
    // The port is closed for as long as the search is open and reopened whether or not an article
    // was chosen.
    CierraPuertoScanner();
    const bool ok = BuscaArticulo(false, codigo);
    AbrePuertoScanner();
    return ok;
}

// Finds an article by barcode in two steps: the chosen barcode gives the article's code through
// this branch's stock rows, and that code then becomes the only row of the article query. It does
// nothing while an operation is under way.
void TfrmCatArticulo::mnuBuscaxBarrasClick()
{
    if (!Estado.isEmpty())
        return;
    QString codigo = edtCodigoBarras->text(), descripcion;
    CierraPuertoScanner();
    const bool ok = BuscaCatalogo(0, QString(), QString(), QStringLiteral("Articulos"),
                                  QStringLiteral("articulos_existencias"), codigo, descripcion);
    AbrePuertoScanner();
    if (!ok)
        return;
    data::Query q(DMComun->Conexion0());
    q.SetSQL(QStringLiteral("SELECT * from articulos_existencias WHERE cod_barras = :barras AND   sucursal = "
                            ":sucursal ORDER BY cod_barras"));
    q.SetParam(QStringLiteral("barras"), codigo.trimmed());
    q.SetParam(QStringLiteral("sucursal"), gSucursal);
    // A failed query and a barcode without a row in this branch give the same message, and the
    // article on screen stays as it was.
    if (!q.Open() || q.IsEmpty()) {
        MuestraMensaje(QStringLiteral("Codigo de barras no existente"));
        return;
    }
    const QString articulo = q.FieldByName("cod_articulo").AsString();
    data::Query& d = *Datos();
    d.Close();
    // Parameters left from the query's previous text are removed before the new text brings its
    // own.
    d.ClearParams();
    d.SetSQL(QStringLiteral("SELECT * from articulos_maestro WHERE cod_articulo = :articulo ORDER BY  cod_articulo"));
    d.SetParam(QStringLiteral("articulo"), articulo);
    if (!d.Open())
        ui::Message(d.LastError(), {}, ui::Icon::Error);
    if (d.IsEmpty())
        MuestraMensaje(QStringLiteral("Articulo no existente"));
    HabilitaBotones(true);
    // Called directly, so that the form follows the new row, or is cleared if the article was not
    // found.
    MuestraDatosArticulo();
}

// --- scanner and keys -------------------------------------------------------------------------

void TfrmCatArticulo::AbrePuertoScanner() { AbrePuertoBusqueda(this, ComPortAnyPlaceIBM, esperaScanner_); }

void TfrmCatArticulo::CierraPuertoScanner() { CierraPuertoBusqueda(ComPortAnyPlaceIBM, esperaScanner_); }

void TfrmCatArticulo::RecibeScanner(const QByteArray& datos)
{
    // Only the first 80 bytes of a reading are used, which puts a limit on what a noisy port can
    // write into a box.
    const QString codigo = QuitaEspacios(QString::fromLatin1(datos.left(80)));
    if (edtBusca->hasFocus()) {
        // as if typed and Enter pressed: the search
        edtBusca->setText(codigo);
        // sendEvent handles the event before it returns, so it can live on the stack. The search
        // has run by the time this method ends.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edtBusca, &enter);
        return;
    }
    QLineEdit* destino = nullptr;
    for (QLineEdit* e : {dbeClave, edtCodigoBarras, edtCodigoAlterno})
        if (!destino && e->hasFocus())
            destino = e;
    // A reading that arrives while none of these boxes has the focus is dropped, so it does not
    // overwrite a field the user is not in.
    if (!destino)
        return;
    destino->setText(codigo);
    // leaving the field runs its checks at once
    if (!codigo.isEmpty())
        focusNextChild();
}

// Collects the focus and key rules of the watched widgets. Only F2 on the supplier or a category
// combo is consumed here; every other event goes on to the base filter, even after something was
// done with it.
bool TfrmCatArticulo::eventFilter(QObject* objeto, QEvent* evento)
{
    const auto tipo = evento->type();
    if ((objeto == cmbAtributo1 || objeto == cmbAtributo2) && tipo == QEvent::FocusOut)
        SaleEje(static_cast<QComboBox*>(objeto));
    // no second axis without a first: the focus goes on
    if (objeto == cmbAtributo2 && tipo == QEvent::FocusIn && cmbAtributo1->currentIndex() <= 0)
        QTimer::singleShot(0, cmbAtributo2, [this] {
            // The move is put off with a zero timer until the focus change in progress has ended.
            // By then the focus may have gone elsewhere, hence the second look.
            if (cmbAtributo2->hasFocus())
                focusNextPrevChild(true);
        });
    if (auto* rejilla = qobject_cast<TRejillaDetalle*>(objeto)) {
        // an editable grid entered without rows offers the first one (not
        // while the record is being saved and its fields let the focus go)
        if (tipo == QEvent::FocusIn && rejilla->Editable() && rejilla->Datos() && rejilla->Datos()->Active() &&
            rejilla->Datos()->IsEmpty() &&
            (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA")))
            rejilla->Agrega();
        // Help on the lookup is shown on entering an editable grid and removed on leaving it. The
        // serial grid is left out.
        if (tipo == QEvent::FocusIn || tipo == QEvent::FocusOut)
            MuestraAyudaConsulta(*Barra(), tipo == QEvent::FocusIn && rejilla->Editable() && rejilla != dbgSeries);
        return TFrmCatalogo::eventFilter(objeto, evento);
    }
    if (objeto == dbeClave || objeto == edtBusca || objeto == edtCodigoBarras || objeto == edtCodigoAlterno) {
        // The port is held only while one of these four boxes has the focus, and is released for
        // other uses the rest of the time.
        if (tipo == QEvent::FocusIn)
            AbrePuertoScanner();
        else if (tipo == QEvent::FocusOut)
            CierraPuertoScanner();
    } else if (objeto == dbeDescCorta && tipo == QEvent::FocusOut) {
        // The long description is filled from the short one only if it is blank, so a text already
        // written is kept, and only while the record accepts changes.
        if (dbeDescLarga->text().trimmed().isEmpty() && !dbeDescCorta->text().isEmpty() &&
            (Datos()->State() == data::DataSetState::Edit || Datos()->State() == data::DataSetState::Insert)) {
            Datos()->FieldByName("descripcion_larga").SetAsString(dbeDescCorta->text());
            Ligas()->Refresh();
        }
    } else if (objeto == dbeDiasEntrega && tipo == QEvent::FocusOut) {
        dbeDiasEntregaExit();
    } else if (tipo == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2) {
        auto* combo = qobject_cast<QComboBox*>(objeto);
        int eje = -1;
        // eje becomes the category number, 1 to 6, and stays -1 for the supplier or any other
        // widget. For cmbCatego[2] it is 3.
        for (int i = 0; i < 6; ++i)
            if (combo == cmbCatego[i])
                eje = i + 1;
        if (combo && (eje > 0 || combo == cmbProveedor)) {
            QString codigo = PrimeraPalabra(combo->currentText()), descripcion;
            bool ok = false;
            // Tells a search that was closed without a choice from a category with no definition
            // to search in. Only the first opens the drop-down list further down.
            bool buscado = false;
            if (combo == cmbProveedor) {
                buscado = true;
                ok = BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"),
                                   QStringLiteral("provedores_maestro"), codigo, descripcion);
            } else if (DMComun->LocalizaDefinicionCategoria(QString::number(eje))) {
                buscado = true;
                QString titulo;
                DMCorvanta->DescripcionDefinicion(QString::number(eje), titulo);
                ok = BuscaCatalogo(0, QString::number(eje), QString(), titulo.trimmed(),
                                   QStringLiteral("categorias_maestro"), codigo, descripcion);
            }
            if (ok) {
                // A negative result means the code is not in the combo, for instance one added
                // since the list was filled; the combo then keeps its choice.
                const int i = BuscaEnCombo(combo, codigo.trimmed(), int(codigo.trimmed().size()));
                if (i >= 0)
                    combo->setCurrentIndex(i);
                // setCurrentIndex does not send activated, so the taxes of the new department have
                // to be shown from here.
                if (combo == cmbCatego[0])
                    MuestraImpuestosDepartamento();
            } else if (buscado) {
                // nothing chosen: the list is offered instead
                combo->setFocus();
                combo->showPopup();
            }
            // Consumed whether or not something was chosen, so that the base does not act on the
            // same F2 again.
            return true;
        }
    }
    return TFrmCatalogo::eventFilter(objeto, evento);
}

void TfrmCatArticulo::dbeDiasEntregaExit()
{
    // the box's number is in its field (a text that is no number left it as it was)
    const data::Field* dias = Datos() && Datos()->Active() ? Datos()->FindField(QStringLiteral("dias_entrega")) : nullptr;
    // With no column or no current row the days count as 0. An empty message means that the value
    // is accepted.
    const QString mensaje = ValidaDiasEntregaAlSalir(dias && Datos()->CurrentRow() >= 0 ? dias->AsInteger() : 0);
    if (mensaje.isEmpty())
        return;
    MuestraMensaje(mensaje);
    // The refused number is replaced by 0 in the field, and Refresh brings that 0 to the box.
    if (Datos()->State() == data::DataSetState::Edit || Datos()->State() == data::DataSetState::Insert) {
        Datos()->FieldByName("dias_entrega").SetAsInteger(0);
        Ligas()->Refresh();
    }
    // Setting the focus inside the FocusOut being handled would be undone by the change in
    // progress, so it waits for the event loop. Naming the box as context cancels the call if the
    // box is deleted first.
    QTimer::singleShot(0, dbeDiasEntrega, [e = dbeDiasEntrega] { e->setFocus(); });
}

void TfrmCatArticulo::closeEvent(QCloseEvent* event)
{
    // The base goes first because it may refuse to close. Port and queries are released only once
    // the event is accepted, so a form that stays open keeps working.
    TFrmCatalogo::closeEvent(event);
    if (!event->isAccepted())
        return;
    CierraPuertoScanner();
    qryExistencia->Close();
    QryExi->Close();
}

QString TfrmCatArticulo::TextoAuditoriaRegistro() const
{
    // Reads the current row without testing for one, so it may be called only while an article is
    // loaded. Code "A100" gives "Artículo: A100", without a trailing blank.
    return "Artículo: " + Datos()->FieldByName("cod_articulo").AsString().trimmed();
}
