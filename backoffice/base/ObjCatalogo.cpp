// The catalogue base form: widgets, actions, enabling, navigation, closing,
// keys and the grid search.
#include "backoffice/base/ObjCatalogo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QActionEvent>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>
#include <QFontMetrics>
#include <algorithm>

#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnLlaveBase.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Format.h"
#include "platform/data/Sql.h"
#include "platform/data/Query.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextLimits.h"
#include "platform/ui/Titulos.h"

namespace {

// Items laid out left to right in rows as wide as the widget, the next row
// started where one is full: every button of a narrow form stays in view.
class CapaEnRenglones final : public QLayout {
public:
    // Passing the widget to QLayout makes this its layout at once, so BarraComandos only has to
    // create it. The margins and the spacing set here are read back by sizeHint, minimumSize and
    // Acomoda, so the three agree on one set of numbers.
    explicit CapaEnRenglones(QWidget* padre) : QLayout(padre)
    {
        setContentsMargins(2, 2, 2, 2);
        setSpacing(2);
    }
    ~CapaEnRenglones() override
    {
        // QLayout leaves its items to the subclass. takeAt(0) gives nullptr once the list is
        // empty, which ends the loop. Only the layout items are deleted here: the buttons
        // themselves belong to the bar widget.
        while (QLayoutItem* i = takeAt(0))
            delete i;
    }
    void addItem(QLayoutItem* item) override { items_ << item; }
    int count() const override { return int(items_.size()); }
    // QList::value gives nullptr outside the list, which is how Qt's own walk over a layout's
    // items knows where to stop; at() would not allow that index.
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run of Acomoda: the same wrapping as the real placement, with nothing moved. Height
    // and placement must come from that one routine, or the bar would reserve a different number
    // of rows than it draws.
    int heightForWidth(int ancho) const override { return Acomoda(QRect(0, 0, ancho, 0), false); }
    QSize sizeHint() const override
    {
        // one row
        const QMargins m = contentsMargins();
        int ancho = 0, alto = 0;
        for (QLayoutItem* i : items_) {
            if (i->isEmpty())
                continue;
            // The spacing goes in only from the second item on. Three buttons 50 wide with spacing
            // 2 add up to 50 + 52 + 52 = 154, and the margins of 2 make 158. Hidden items count as
            // empty and take no room.
            ancho += (ancho > 0 ? spacing() : 0) + i->sizeHint().width();
            alto = std::max(alto, i->sizeHint().height());
        }
        return QSize(ancho + m.left() + m.right(), alto + m.top() + m.bottom());
    }
    // The minimum is the largest single item, not the whole row, so the window may be narrowed
    // until the buttons stand one above the other. The height those rows then need comes from
    // heightForWidth.
    QSize minimumSize() const override
    {
        QSize s;
        for (QLayoutItem* i : items_)
            if (!i->isEmpty())
                s = s.expandedTo(i->minimumSize());
        const QMargins m = contentsMargins();
        return s + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    void setGeometry(const QRect& r) override
    {
        QLayout::setGeometry(r);
        Acomoda(r, true);
    }

private:
    // The height the items take in that width; placed there when asked.
    int Acomoda(const QRect& r, bool coloca) const
    {
        // Walks the items with a pen at x, y and the height of the tallest item in the current
        // row. Only the left, top and right of the rectangle matter, which is why heightForWidth
        // can pass one of height 0.
        const QRect zona = r.marginsRemoved(contentsMargins());
        int x = zona.x(), y = zona.y(), altoRenglon = 0;
        for (QLayoutItem* i : items_) {
            if (i->isEmpty())
                continue;
            const QSize s = i->sizeHint();
            // QRect::right() is the last pixel inside, hence the + 1. In a width of 100 the zone
            // runs from 2 to 97: a first item of 50 sits at 2, the next would start at 54 and end
            // at 104, past 98, so it wraps. The x > zona.x() test keeps an item wider than the bar
            // in its row instead of leaving an empty row above it.
            if (x > zona.x() && x + s.width() > zona.right() + 1) {
                x = zona.x();
                y += altoRenglon + spacing();
                altoRenglon = 0;
            }
            if (coloca)
                i->setGeometry(QRect(QPoint(x, y), s));
            x += s.width() + spacing();
            altoRenglon = std::max(altoRenglon, s.height());
        }
        const QMargins m = contentsMargins();
        // y already includes the top margin, so only the last row and the bottom margin are added.
        // Two rows of 40 end at 2 + 40 + 2 + 40 + 2 = 86. Subtracting r.y() turns the position
        // into a height when the bar does not start at 0.
        return y + altoRenglon - r.y() + m.bottom();
    }
    QList<QLayoutItem*> items_;
};

// The form's command bar: a button for each action added to it.
class BarraComandos final : public QWidget {
public:
    explicit BarraComandos(QWidget* padre) : QWidget(padre)
    {
        new CapaEnRenglones(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

protected:
    // Qt sends this event when addAction or removeAction is called on the bar. CreaAcciones
    // therefore adds plain actions, and each button follows its action's text, enabled state and
    // trigger through setDefaultAction.
    void actionEvent(QActionEvent* evento) override
    {
        QAction* a = evento->action();
        if (evento->type() == QEvent::ActionAdded) {
            auto* b = new QToolButton(this);
            b->setDefaultAction(a);
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setAutoRaise(true);
            // the keys drive the form: the buttons take no focus, as in a tool bar
            b->setFocusPolicy(Qt::NoFocus);
            // Drops the three letters "sMn" of the action's name: "sMnNuevo" gives "TlBtnNuevo".
            // The action must have its object name before it is added to the bar, since the name
            // is read only here.
            b->setObjectName(QStringLiteral("TlBtn") + a->objectName().mid(3));
            layout()->addWidget(b);
            botones_.insert(a, b);
        } else if (evento->type() == QEvent::ActionRemoved) {
            // take() removes the entry and hands over the button, or nullptr for an action that
            // has none, which delete accepts.
            delete botones_.take(a);
        }
        QWidget::actionEvent(evento);
    }

private:
    QHash<QAction*, QToolButton*> botones_;
};

// Upper-cases what is typed before the box (and its binding) sees it.
class ValidadorMayusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Refuses nothing: the text is changed in place through the reference, and QLineEdit keeps
    // what the validator leaves there. Returning Acceptable throughout means the box never holds
    // back typing or its editingFinished signal.
    State validate(QString& texto, int&) const override
    {
        texto = files::UpperInCodePage(texto);
        return Acceptable;
    }
};

// The grid's titles: the search colours, and the sorted column in bold.
class ModeloCatalogo final : public TModeloRejillaBusqueda {
public:
    using TModeloRejillaBusqueda::TModeloRejillaBusqueda;
    // The grid column whose title is bold, -1 for none. ColoreaTitulos copies it from the form's
    // columnaOrden_ before repainting.
    int columnaOrden = -1;
    // a copy: the grid may still paint its titles while the form that
    // named them is being destroyed
    QHash<QString, QString> titulos;

    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override
    {
        if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole && !titulos.isEmpty()) {
            // A section is a position in the grid, so FieldIndex turns it into the dataset's field
            // first; a negative index has no field behind it. The titles are looked up by exact
            // field name, letter case included, and a field without an entry falls through to the
            // base model's title.
            const int campo = FieldIndex(seccion);
            if (campo >= 0) {
                const auto t = titulos.constFind(GetDataSet()->Fields(campo).FieldName());
                if (t != titulos.constEnd())
                    return *t;
            }
        }
        if (orientacion == Qt::Horizontal && rol == Qt::FontRole && seccion == columnaOrden) {
            QFont f = QApplication::font("QHeaderView");
            f.setBold(true);
            return f;
        }
        return TModeloRejillaBusqueda::headerData(seccion, orientacion, rol);
    }
};

// The wheel moves through the form's grids row by row: over the form, and
// with the focus in it, a wheel step becomes an Up or Down key.
class RuedaDeForma final : public QObject {
public:
    explicit RuedaDeForma(QWidget* forma) : QObject(forma), forma_(forma)
    {
        // The filter sits on the application because a wheel event goes to whatever widget is
        // under the pointer, not to the form. As a child of the form this object goes with it, and
        // Qt drops the filter of a destroyed object by itself.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::Wheel)
            return false;
        auto* w = qobject_cast<QWidget*>(objeto);
        QWidget* foco = QApplication::focusWidget();
        // Both the widget under the wheel and the one with the focus must belong to this form.
        // With several forms open each has its own filter, and this test leaves the event to the
        // one concerned.
        if (!w || !foco || (w != forma_ && !forma_->isAncestorOf(w)) || !forma_->isAncestorOf(foco))
            return false;
        return RuedaComoFlechas(*forma_, evento, true);
    }

private:
    QWidget* forma_;
};

// One row of the command table in CreaAcciones. `nombre` is the key that joins the action, its
// handler and the later Accion(nombre) lookups; `boton` false leaves the command with its key and
// menu entry but no button.
struct DefinicionAccion {
    const char* nombre;
    const char* texto;
    QKeySequence tecla;
    bool boton;
};

} // namespace

// Builds the form without any data: the query arrives later in Inicia, so until then datos_,
// ligas_ and modelo_ have to be tested before use. CreaControles must run first, because
// CreaAcciones puts its buttons into ToolBarCat. With WA_DeleteOnClose an accepted close also
// destroys the form.
TFrmCatalogo::TFrmCatalogo(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Catálogo "));
    setMinimumSize(384, 300);
    setAttribute(Qt::WA_DeleteOnClose);
    CreaControles();
    CreaAcciones();
    new RuedaDeForma(this);
}

TFrmCatalogo::~TFrmCatalogo()
{
    // The listener captures this form, so it has to be removed from a query that lives on. When
    // the query went first, the listener has already set datos_ to nullptr and there is nothing to
    // remove.
    if (datos_ && escucha_ >= 0)
        datos_->RemoveListener(escucha_);
    // closeEvent leaves "SALIR" in Estado. Any other value means the form is destroyed without
    // having gone through an accepted close.
    if (Estado != QLatin1String("SALIR"))
        ReanudaTimer();
}

QSize TFrmCatalogo::sizeHint() const
{
    QSize tam = QWidget::sizeHint();
    // the scroll area offers only part of its fields; the window asks for all
    if (auto* desplaza = findChild<QScrollArea*>(QStringLiteral("ScrollCat")); desplaza && PnlCat) {
        // Adds what the scroll area's own hint leaves out, never less than zero. Fields 700 wide
        // with their frame against an offered 500 make the hint 200 wider; fields that already fit
        // change nothing.
        const QSize campos = PnlCat->sizeHint() + QSize(2 * desplaza->frameWidth(), 2 * desplaza->frameWidth());
        const QSize ofrece = desplaza->sizeHint();
        tam += QSize(qMax(0, campos.width() - ofrece.width()), qMax(0, campos.height() - ofrece.height()));
    }
    return tam;
}

bool TFrmCatalogo::EnEdicion() const
{
    return !Estado.isEmpty() && Estado != QLatin1String("SALIR");
}

// Narrower than EnEdicion: a pending search ("BUSCANDO") is not counted. eventFilter relies on the
// difference, locking the table and filter pages only while a record is being added, changed or
// deleted.
bool TFrmCatalogo::EstaEditando() const
{
    return Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA") ||
           Estado == QLatin1String("BAJA");
}

void TFrmCatalogo::CreaControles()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    ToolBarCat = new BarraComandos(this);
    ToolBarCat->setObjectName("ToolBarCat");
    raiz->addWidget(ToolBarCat);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    raiz->addWidget(PageControl, 1);

    TbShtReg = new QWidget;
    TbShtReg->setObjectName("TbShtReg");
    auto* scroll = new QScrollArea(TbShtReg);
    scroll->setObjectName("ScrollCat");
    scroll->setWidgetResizable(true);
    // no Tab stop of its own, where no field shows the keys; it still
    // scrolls to the field that takes them
    scroll->setFocusPolicy(Qt::NoFocus);
    PnlCat = new QWidget;
    PnlCat->setObjectName("PnlCat");
    layout_ = new QGridLayout(PnlCat);
    // Column 0 holds the labels, 1 the controls and 2 the extras of AgregaRenglon. The spare width
    // goes to column 2, so the boxes keep the width computed for them.
    layout_->setColumnStretch(2, 1);
    scroll->setWidget(PnlCat);
    (new QVBoxLayout(TbShtReg))->addWidget(scroll);
    // a field that takes the keys is in sight, however it was reached
    connect(qApp, &QApplication::focusChanged, this, [this, scroll](QWidget*, QWidget* ahora) {
        // `ahora` is null when the application loses the focus, and the signal also comes for
        // widgets of other windows, so only a field inside PnlCat makes the page scroll.
        if (ahora && PnlCat && PnlCat->isAncestorOf(ahora))
            scroll->ensureWidgetVisible(ahora);
    });
    PageControl->addTab(TbShtReg, QStringLiteral("&Registro"));

    TbShtGrid = new QWidget;
    TbShtGrid->setObjectName("TbShtGrid");
    auto* rejilla = new QVBoxLayout(TbShtGrid);
    auto* fila = new QHBoxLayout;
    auto* lblBusca = new QLabel(QStringLiteral("&Buscar:"));
    edtBusca = new QLineEdit;
    edtBusca->setObjectName("edtBusca");
    edtBusca->setValidator(new TValidaMayusculas(0, edtBusca, false));
    lblBusca->setBuddy(edtBusca);
    fila->addWidget(lblBusca);
    fila->addWidget(edtBusca, 1);
    rejilla->addLayout(fila);
    DBGrid = new QTableView;
    DBGrid->setObjectName("DBGrid");
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows carry no numbers; the numbered header also measured every row
    // again whenever a title changed its font.
    DBGrid->verticalHeader()->hide();
    rejilla->addWidget(DBGrid, 1);
    PageControl->addTab(TbShtGrid, QStringLiteral("&Tabla"));

    // The additional report filter: shown by a descendant's report page.
    tabFiltroReporte = new QWidget;
    tabFiltroReporte->setObjectName("tabFiltroReporte");
    pnlFiltroReporte = new QWidget(tabFiltroReporte);
    pnlFiltroReporte->setObjectName("pnlFiltroReporte");
    (new QVBoxLayout(tabFiltroReporte))->addWidget(pnlFiltroReporte);
    auto* filtros = new QVBoxLayout(pnlFiltroReporte);
    gbxFiltroReporte = new QGroupBox(QStringLiteral("Filtros adicionales de consulta"));
    gbxFiltroReporte->setObjectName("gbxFiltroReporte");
    filtros->addWidget(gbxFiltroReporte);
    filtros->addStretch(1);
    auto* g = new QGridLayout(gbxFiltroReporte);
    const QStringList condiciones{"=", "<>", ">", "<", ">=", "<="};
    auto combo = [](const char* nombre) {
        auto* c = new QComboBox;
        c->setObjectName(nombre);
        return c;
    };
    cbxAplicaFiltroAdicional = new QCheckBox(QStringLiteral("Aplicar filtro adicional"));
    cbxAplicaFiltroAdicional->setObjectName("cbxAplicaFiltroAdicional");
    cmbFiltroCampo1 = combo("cmbFiltroCampo1");
    cmbFiltroCondicion1 = combo("cmbFiltroCondicion1");
    cmbFiltroCondicion1->addItems(condiciones);
    edtFiltroValor1 = new QLineEdit;
    edtFiltroValor1->setObjectName("edtFiltroValor1");
    cmbFiltroOperador2 = combo("cmbFiltroOperador2");
    cmbFiltroOperador2->addItems({"", "AND", "OR"});
    cmbFiltroCampo2 = combo("cmbFiltroCampo2");
    cmbFiltroCondicion2 = combo("cmbFiltroCondicion2");
    cmbFiltroCondicion2->addItems(condiciones);
    edtFiltroValor2 = new QLineEdit;
    edtFiltroValor2->setObjectName("edtFiltroValor2");
    lblFormatoFecha1_ = new QLabel(QStringLiteral("dd/mm/yyyy"));
    lblFormatoFecha1_->setObjectName("lblFiltroFormatoFecha1");
    lblFormatoFecha2_ = new QLabel(QStringLiteral("dd/mm/yyyy"));
    lblFormatoFecha2_->setObjectName("lblFiltroFormatoFecha2");
    lblFormatoFecha1_->hide();
    lblFormatoFecha2_->hide();
    g->addWidget(cbxAplicaFiltroAdicional, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Campo:")), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Condición")), 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Valor")), 1, 3);
    g->addWidget(cmbFiltroCampo1, 2, 1);
    g->addWidget(cmbFiltroCondicion1, 2, 2);
    g->addWidget(edtFiltroValor1, 2, 3);
    g->addWidget(lblFormatoFecha1_, 2, 4);
    g->addWidget(new QLabel(QStringLiteral("Operador")), 3, 0);
    g->addWidget(cmbFiltroOperador2, 4, 0);
    g->addWidget(cmbFiltroCampo2, 4, 1);
    g->addWidget(cmbFiltroCondicion2, 4, 2);
    g->addWidget(edtFiltroValor2, 4, 3);
    g->addWidget(lblFormatoFecha2_, 4, 4);
    connect(cbxAplicaFiltroAdicional, &QCheckBox::toggled, this, [this] { HabilitaFiltrosReporte(); });
    connect(cmbFiltroOperador2, &QComboBox::currentIndexChanged, this, [this] { HabilitaFiltrosReporte(); });
    // Takes the text of the combo as a field name and shows the date format hint only for a Date
    // or DateTime field. datos_ is read on each change: before Inicia, or after the query is gone,
    // the hint is simply hidden.
    auto muestraFecha = [this](QComboBox* campo, QLabel* etiqueta) {
        const data::Field* f = datos_ ? datos_->FindField(campo->currentText()) : nullptr;
        etiqueta->setVisible(f && (f->DataType() == data::FieldType::DateTime ||
                                   f->DataType() == data::FieldType::Date));
    };
    connect(cmbFiltroCampo1, &QComboBox::currentIndexChanged, this,
            [=, this] { muestraFecha(cmbFiltroCampo1, lblFormatoFecha1_); });
    connect(cmbFiltroCampo2, &QComboBox::currentIndexChanged, this,
            [=, this] { muestraFecha(cmbFiltroCampo2, lblFormatoFecha2_); });

    StBarCat = new QStatusBar(this);
    StBarCat->setObjectName("StBarCat");
    StBarCat->setSizeGripEnabled(false);
    // Panel 0 shows the state or the title, 1 the record position, 2 the key help of the search
    // box and 3 the search column. Panel 2 takes the spare width.
    for (int i = 0; i < 4; ++i) {
        paneles_[i] = new QLabel;
        paneles_[i]->setObjectName(QStringLiteral("StBarCatPanel%1").arg(i));
        StBarCat->addWidget(paneles_[i], i == 2 ? 1 : 0);
    }
    raiz->addWidget(StBarCat);

    // Key and focus events reach the table view itself, mouse events its viewport. eventFilter
    // needs both: keys for walking and blocking, clicks to keep the row still while something is
    // pending.
    DBGrid->installEventFilter(this);
    DBGrid->viewport()->installEventFilter(this);
    edtBusca->installEventFilter(this);
    connect(DBGrid, &QTableView::doubleClicked, this, [this] {
        // The double click bypasses the action, so it has to ask whether Editar is enabled;
        // otherwise it could start an edit with one already pending or with no rows.
        if (Accion("Editar")->isEnabled())
            sMnEditarClick();
    });
    connect(DBGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { OrdenaPorColumna(c); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int) {
        // Entering the table empties the search box but does not run the query again: the rows of
        // the last search stay until Enter or Tab on the empty box calls RestauraConsulta. Leaving
        // it clears the two panels that speak only of the search.
        if (PageControl->currentWidget() == TbShtGrid) {
            edtBusca->clear();
            edtBusca->setFocus();
            MarcaColumnaBusqueda();
        } else {
            FijaPanel(2, {});
            FijaPanel(3, {});
        }
    });
    // These two filters are what lets eventFilter refuse a page change by tab letter, click, wheel
    // or arrow keys while a record is being edited.
    PageControl->tabBar()->installEventFilter(this);
    PageControl->installEventFilter(this);
}

void TFrmCatalogo::CreaAcciones()
{
    menuRegistro_ = new QMenu(QStringLiteral("Re&gistro"), this);
    menuRegistro_->setObjectName("MenuCatalogo");
    // "Guardar" is a second key for the handler of "Aceptar", without a button of its own. The
    // names are keys used elsewhere as well: HabilitaBotones and HabilitaNavegacion look the
    // actions up by them, and a renamed entry would give them a null action.
    const DefinicionAccion definiciones[] = {
        {"Salir", "F10 Cerrar", QKeySequence(Qt::Key_F10), true},
        {"Nuevo", "F5 Nuevo", QKeySequence(Qt::Key_F5), true},
        {"Borrar", "F6 Borrar", QKeySequence(Qt::Key_F6), true},
        {"Editar", "F7 Editar", QKeySequence(Qt::Key_F7), true},
        {"Buscar", "F8 Buscar", QKeySequence(Qt::Key_F8), true},
        {"Imprimir", "F9 Imprimir", QKeySequence(Qt::Key_F9), true},
        {"Refresh", "Ctrl_A Actualizar", QKeySequence(Qt::CTRL | Qt::Key_A), true},
        {"Aceptar", "F3 Aceptar", QKeySequence(Qt::Key_F3), true},
        {"Cancelar", "F4 Cancelar", QKeySequence(Qt::Key_F4), true},
        {"Guardar", "Guardar", QKeySequence(Qt::CTRL | Qt::Key_Return), false},
        {"Primero", "C_F11 Primero", QKeySequence(Qt::CTRL | Qt::Key_F11), true},
        {"Anterior", "F11 Anterior", QKeySequence(Qt::Key_F11), true},
        {"Siguiente", "F12 Siguiente", QKeySequence(Qt::Key_F12), true},
        {"Ultimo", "C_F12 Ultimo", QKeySequence(Qt::CTRL | Qt::Key_F12), true},
    };
    // Every name in the table above needs an entry here. A missing one would give value() a null
    // member pointer, and the command would call through it when triggered.
    const QHash<QString, void (TFrmCatalogo::*)()> manejadores{
        {"Salir", &TFrmCatalogo::sMnCerrarClick},       {"Nuevo", &TFrmCatalogo::sMnNuevoClick},
        {"Borrar", &TFrmCatalogo::sMnBorrarClick},      {"Editar", &TFrmCatalogo::sMnEditarClick},
        {"Buscar", &TFrmCatalogo::sMnBuscarClick},      {"Imprimir", &TFrmCatalogo::sMnImprimirClick},
        {"Refresh", &TFrmCatalogo::sMnRefreshClick},    {"Aceptar", &TFrmCatalogo::sMnAceptarClick},
        {"Cancelar", &TFrmCatalogo::sMnCancelarClick},  {"Guardar", &TFrmCatalogo::sMnAceptarClick},
        {"Primero", &TFrmCatalogo::sMnPrimeroClick},    {"Anterior", &TFrmCatalogo::sMnAnteriorClick},
        {"Siguiente", &TFrmCatalogo::sMnSiguienteClick}, {"Ultimo", &TFrmCatalogo::sMnUltimoClick},
    };
    for (const DefinicionAccion& d : definiciones) {
        const QString nombre = QString::fromLatin1(d.nombre);
        auto* a = new QAction(QString::fromUtf8(d.texto), this);
        a->setObjectName("sMn" + nombre);
        a->setShortcut(d.tecla);
        // The shortcut works only while the focus is in this form or one of its children, so
        // several open forms can share F3 to F12 without clashing. The price is that a form
        // without the focus loses its keys, which is what HabilitaBotones and RetieneTeclado guard
        // against. It also requires the action to be added to the form, as the next line does.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        menuRegistro_->addAction(a);
        const auto metodo = manejadores.value(nombre);
        // a command may close and free the form: run it after the key event;
        // the keys stay in the form when it leaves a field disabled
        connect(a, &QAction::triggered, this, [this, metodo] {
            // Whether the keys were here has to be noted before the command runs, since the
            // command may disable the focused field or open another window. The QPointer turns
            // null if the command destroyed the form.
            QWidget* foco = QApplication::focusWidget();
            const bool propio = foco && isAncestorOf(foco);
            QPointer<TFrmCatalogo> forma(this);
            (this->*metodo)();
            if (forma)
                forma->RetieneTeclado(propio);
        });
        acciones_.insert(nombre, a);
        if (d.boton)
            ToolBarCat->addAction(a);   // its button is named "TlBtn" + nombre
    }
}

QAction* TFrmCatalogo::Accion(const QString& nombre) const { return acciones_.value(nombre); }

QString TFrmCatalogo::Panel(int i) const { return paneles_[i]->text(); }

void TFrmCatalogo::FijaPanel(int i, const QString& texto) { paneles_[i]->setText(texto); }

void TFrmCatalogo::MuestraMensaje(const QString& texto) { ui::Message(texto); }

// Connects the form to its query: SQL, binding, titles, opening, sort, listener and first display,
// in that order. The descendant must have set ConsultaBase and created its text boxes before this
// call, because edits_ is bound only once, here. A query that fails to open is reported and the
// form goes on with an inactive dataset.
void TFrmCatalogo::Inicia(data::Query* datos)
{
    datos_ = datos;
    // An empty ConsultaBase keeps the statement the query came with. An equal text is not set
    // again, so a query that is already open can be used as it is.
    if (!ConsultaBase.isEmpty() && datos_->SQL() != ConsultaBase)
        datos_->SetSQL(ConsultaBase);
    ligas_ = new data::FieldBinding(datos_, this);
    auto* modelo = new ModeloCatalogo(datos_, this);
    // a column reads as the record page names its field, unless the form
    // titles it itself
    titulosCampos_ = TitulosDeCampos();
    // Inserted after the titles read from the labels, so that a title the form gives for the same
    // field replaces the label's.
    for (auto it = TitulosRejilla.cbegin(); it != TitulosRejilla.cend(); ++it)
        titulosCampos_.insert(it.key(), it.value());
    modelo->titulos = titulosCampos_;
    modelo_ = modelo;
    if (!datos_->Active()) {
        datos_->DisableControls();
        if (!datos_->Open())
            ui::Message(datos_->LastError(), {}, ui::Icon::Error);
        datos_->EnableControls();
    }
    modelo_->AttachView(DBGrid);
    // the columns are the query's: each reopening brings their titles again
    ui::MantieneAnchoParaTitulos(DBGrid);
    OrdenInicial();
    datos_->First();
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        ligas_->Bind(it.key(), it.value());
    for (auto it = casillas_.cbegin(); it != casillas_.cend(); ++it)
        ligas_->BindCheckBox(it.key(), it.value());
    // The query may be a data module's, which outlives the form: the listener
    // goes with the form, and the form forgets a query that goes first.
    escucha_ = datos_->AddListener([this](data::DataChange c, int) {
        // The query is being destroyed: forgetting it, and the listener's number with it, keeps
        // the destructor and the later tests of datos_ from touching it.
        if (c == data::DataChange::Destroyed) {
            datos_ = nullptr;
            escucha_ = -1;
            return;
        }
        if (c == data::DataChange::Scroll || c == data::DataChange::Reset) {
            ActualizaEstatus();
            // With a record or a search pending the fields hold the user's work, so a move of the
            // cursor then refreshes only the status panels.
            if (Estado.isEmpty())
                MuestraRegistro();
        }
    });
    LlenaComboCampos(*datos_, *cmbFiltroCampo1);
    LlenaComboCampos(*datos_, *cmbFiltroCampo2);
    // Matches the ascending sort OrdenInicial has just applied. OrdenaPorColumna flips this text
    // before sorting, so the first click on a title sorts descending.
    DireccionOrden = QStringLiteral(" ASC");
    ColumnaBusqueda = 0;
    Estado.clear();
    HabilitaBotones(true);
    HabilitaFiltrosReporte();
    PageControl->setCurrentIndex(0);
    FormatoNumeros();
    MarcaColumnaBusqueda();
    MuestraRegistro();
}

void TFrmCatalogo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ActualizaEstatus();
    // the work area's child: its activation is the sub-window's
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // A form can be shown many times, for instance after being minimized. The property on the
    // sub-window marks the signal as connected, so the lambda is not attached a second time.
    if (sub && !sub->property("catalogoActivacion").toBool()) {
        sub->setProperty("catalogoActivacion", true);
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                    // The signal reports every state change, such as maximizing; only a change of
                    // the active bit matters here. The active form fills panels 0 and 1 and an
                    // inactive one empties them.
                    if ((antes & Qt::WindowActive) == (ahora & Qt::WindowActive))
                        return;
                    if (ahora & Qt::WindowActive) {
                        ActualizaEstatus();
                    } else {
                        FijaPanel(0, {});
                        FijaPanel(1, {});
                    }
                });
    }
}

// --- binding helpers --------------------------------------------------------

void TFrmCatalogo::AgregaRenglon(const QString& etiqueta, QWidget* control, QWidget* extra)
{
    const int fila = layout_->rowCount();
    auto* l = new QLabel(etiqueta);
    // The buddy does more than the Alt key: TitulosDeCampos follows it from the label to the box
    // to title the grid column. A box added without this link shows its own field name in the
    // grid.
    l->setBuddy(control);
    layout_->addWidget(l, fila, 0);
    layout_->addWidget(control, fila, 1);
    // The width follows maxLength, so the limit must be set before the row is added. A box without
    // one reports Qt's large default, which AnchoParaCaracteres cuts to kCaracteresVisibles.
    if (auto* caja = qobject_cast<QLineEdit*>(control))
        AnchoParaCaracteres(caja, caja->maxLength());
    if (extra)
        layout_->addWidget(extra, fila, 2);
    // Tab follows the rows as they read, whatever order the controls were made in
    for (QWidget* w : {control, extra})
        if (w && (w->focusPolicy() & Qt::TabFocus)) {
            // ultimoDelRenglon_ remembers the last Tab stop across calls, so each new control is
            // chained after the one of the row above. The first control of the form has nothing
            // before it.
            if (ultimoDelRenglon_)
                setTabOrder(ultimoDelRenglon_, w);
            ultimoDelRenglon_ = w;
        }
}

void TFrmCatalogo::AnchoParaCaracteres(QLineEdit* caja, int caracteres)
{
    caracteres = std::min(caracteres, kCaracteresVisibles);
    // the letters of a code or a name in capitals, and the frame around them
    const QString muestra = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
    const QFontMetrics medida(caja->font());
    // Average letter width times the characters, rounded up. The sample has 37 letters: if it
    // measures 371 pixels, 10 characters give (3710 + 36) / 37 = 101, where plain division would
    // give 100 and cut the last letter.
    const int letras = (medida.horizontalAdvance(muestra) * caracteres + muestra.size() - 1) / muestra.size();
    const int ancho = letras + caja->minimumSizeHint().width();
    // Only widens: a box whose own hint is already large enough keeps it.
    if (caja->sizeHint().width() < ancho)
        caja->setMinimumWidth(ancho);
}

QLineEdit* TFrmCatalogo::EditTexto(const QString& nombre, const QString& campo)
{
    auto* e = new QLineEdit(PnlCat);
    e->setObjectName(nombre);
    // The pair is only noted here; Inicia binds it. An empty `campo` makes a box the form fills
    // and reads by itself.
    if (!campo.isEmpty())
        edits_.insert(e, campo);
    return e;
}

QLineEdit* TFrmCatalogo::EditMayusculas(const QString& nombre, const QString& campo, int ancho)
{
    QLineEdit* e = EditTexto(nombre, campo);
    e->setValidator(new ValidadorMayusculas(e));
    if (ancho > 0)
        e->setMaxLength(ancho);
    return e;
}

QCheckBox* TFrmCatalogo::CasillaSN(const QString& nombre, const QString& texto, const QString& campo)
{
    auto* c = new QCheckBox(texto, PnlCat);
    c->setObjectName(nombre);
    casillas_.insert(c, campo);
    // Before Inicia there is no binding yet and the box waits in casillas_; afterwards it is bound
    // at once. Either way it is bound a single time.
    if (ligas_)
        ligas_->BindCheckBox(c, campo);
    return c;
}

void TFrmCatalogo::FijaValorCasillas(const QString& valor)
{
    // Field values can be set only while a record is being edited or added; in any other state the
    // call does nothing. The values go to the fields, and Refresh then brings the boxes in line
    // with them.
    if (!datos_ || (datos_->State() != data::DataSetState::Edit &&
                    datos_->State() != data::DataSetState::Insert))
        return;
    for (auto it = casillas_.cbegin(); it != casillas_.cend(); ++it)
        datos_->FieldByName(it.value()).SetAsString(valor);
    ligas_->Refresh();
}

void TFrmCatalogo::ReiniciaCombos()
{
    // Chooses the first entry of every combo in the record panel, or none in an empty list.
    // Signals are not blocked, so handlers connected to the combos run as they would for a choice
    // of the user.
    for (QComboBox* c : PnlCat->findChildren<QComboBox*>())
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

QComboBox* TFrmCatalogo::ListaPrefijo(const QString& nombre, const QStringList& items)
{
    auto* c = new QComboBox(PnlCat);
    c->setObjectName(nombre);
    c->addItems(items);
    return c;
}

namespace {

// The entry that shows a stored value: the one it begins, or for a blank the
// blank entry; -1 when the list offers none.
int IndiceDeValor(const QComboBox& lista, const QString& guardado)
{
    // Trimming makes a padded value such as "A   " match the entry of "A", and a value of blanks
    // count as empty. An empty value skips the first loop, since every text begins with it, and
    // looks for a blank entry instead; with several of those the last one is returned.
    const QString valor = guardado.trimmed();
    for (int i = 0; i < lista.count() && !valor.isEmpty(); ++i)
        if (EmpiezaConCodigo(lista.itemText(i), valor))
            return i;
    int indice = -1;
    if (valor.isEmpty())
        for (int i = 0; i < lista.count(); ++i)
            if (lista.itemText(i).trimmed().isEmpty())
                indice = i;
    return indice;
}

} // namespace

void TFrmCatalogo::MuestraLista(QComboBox* lista, const QString& campo)
{
    if (!datos_ || !datos_->Active())
        return;
    // A stored value the list does not offer leaves the combo showing nothing. EscribeLista counts
    // on this: an index of -1 means the user chose nothing, and the stored value survives.
    lista->setCurrentIndex(IndiceDeValor(*lista, datos_->FieldByName(campo).AsString()));
}

void TFrmCatalogo::EscribeLista(QComboBox* lista, const QString& campo, int ancho)
{
    // only a choice of the user's goes back: a list that shows no entry, or
    // still the one of the stored value, leaves the column as it is
    const int mostrado = IndiceDeValor(*lista, datos_->FieldByName(campo).AsString());
    if (lista->currentIndex() < 0 || lista->currentIndex() == mostrado)
        return;
    // The code is the first word of the entry: "A Activo" gives "A". With `ancho` 1 an entry "AB
    // Otro" is cut to "A" as well; 0 or less keeps the whole word. The field is written only when
    // the code differs from what it holds.
    QString pieza = lista->currentText().trimmed().section(QLatin1Char(' '), 0, 0);
    if (ancho > 0)
        pieza = pieza.left(ancho);
    data::Field& f = datos_->FieldByName(campo);
    if (f.AsString() != pieza)
        f.SetAsString(pieza);
}

void TFrmCatalogo::ConsultaF2(QLineEdit* caja, std::function<void()> consulta)
{
    // Three parts work together: the property lets eventFilter recognise the box, the filter
    // catches F2, and the child action named "consultaF2" carries the search. The action has no
    // shortcut of its own, so without the filter F2 would do nothing.
    caja->setProperty("consultaF2", true);
    caja->installEventFilter(this);
    // the box's own action, run by F2 from the event filter
    auto* accion = new QAction(caja);
    accion->setObjectName("consultaF2");
    connect(accion, &QAction::triggered, this, [consulta] { consulta(); });
}

bool TFrmCatalogo::EscogeDeCatalogo(QLineEdit* caja, const QString& campo, const QString& titulo,
                                    const QString& tabla, const QString& filtro, bool fueraDeEdicion,
                                    QString* descripcion)
{
    // `codigo` goes in as the text of the box and comes back as the choice. When BuscaCatalogo
    // returns false the field, the box and `descripcion` all stay as they were.
    QString codigo = caja->text(), elegida;
    if (!BuscaCatalogo(0, QString(), filtro, titulo, tabla, codigo, elegida))
        return false;
    // While editing, the code goes into the field and the binding shows it. Otherwise only the box
    // changes, and only when `fueraDeEdicion` allows it; without that the result is still true and
    // the description is returned, but the code is not shown.
    if (datos_->State() == data::DataSetState::Edit || datos_->State() == data::DataSetState::Insert) {
        datos_->FieldByName(campo).SetAsString(codigo.trimmed());
        ligas_->Refresh();
    } else if (fueraDeEdicion) {
        caja->setText(codigo.trimmed());
    }
    if (descripcion)
        *descripcion = elegida;
    return true;
}

bool TFrmCatalogo::Rango::Todos() const { return todos->isChecked(); }
// The key given to the entry in LlenaRango, not its text. It is an invalid QVariant when the list
// has nothing selected, so an empty range has to be tested for.
QVariant TFrmCatalogo::Rango::Inicial() const { return inicial->currentData(); }
QVariant TFrmCatalogo::Rango::Final() const { return final->currentData(); }
QString TFrmCatalogo::Rango::TextoInicial() const { return inicial->currentText(); }
QString TFrmCatalogo::Rango::TextoFinal() const { return final->currentText(); }

TFrmCatalogo::Rango TFrmCatalogo::CreaRango(const QString& todos, const QString& inicial,
                                            const QString& final, const QString& prefijo)
{
    // Rango holds only pointers to its widgets, so the copies captured by the lambdas and the one
    // returned to the caller all speak of the same check box and lists.
    Rango r;
    r.todos = new QCheckBox(todos);
    r.todos->setObjectName("cbxTodos" + prefijo);
    r.todos->setChecked(true);
    r.inicial = new QComboBox;
    r.inicial->setObjectName("cmb" + prefijo + "Inicial");
    r.final = new QComboBox;
    r.final->setObjectName("cmb" + prefijo + "Final");
    auto* caja = new QGroupBox;
    caja->setObjectName("gbxRango" + prefijo);
    auto* g = new QGridLayout(caja);
    g->addWidget(r.todos, 0, 0, 1, 2);
    g->addWidget(new QLabel(inicial), 1, 0);
    g->addWidget(r.inicial, 1, 1);
    g->addWidget(new QLabel(final), 2, 0);
    g->addWidget(r.final, 2, 1);
    // Inserted at the top of the filter page, above the additional filters, so the range created
    // last stands first.
    static_cast<QVBoxLayout*>(pnlFiltroReporte->layout())->insertWidget(0, caja);
    // Checking "all" sets the lists to the first and last entry before the user sees them
    // disabled, so reading them still gives the full range. Unchecking only enables them. An empty
    // list ends at -1 in both.
    auto aplica = [r] {
        r.inicial->setEnabled(!r.todos->isChecked());
        r.final->setEnabled(!r.todos->isChecked());
        if (r.todos->isChecked()) {
            r.inicial->setCurrentIndex(r.inicial->count() > 0 ? 0 : -1);
            r.final->setCurrentIndex(r.final->count() - 1);
        }
    };
    connect(r.todos, &QCheckBox::toggled, this, aplica);
    // the two lists pull each other: the first never after the last
    connect(r.inicial, &QComboBox::currentIndexChanged, this, [r](int i) {
        // Example: the lists stand at 2 and 3 and the user moves the first to 5. The last is
        // pulled to 5, its own signal finds 5 not greater than 5, and the exchange ends there.
        if (r.final->currentIndex() < i)
            r.final->setCurrentIndex(i);
    });
    connect(r.final, &QComboBox::currentIndexChanged, this, [r](int i) {
        // The i >= 0 test matters when the last list loses its selection: without it the first one
        // would be set to none too.
        if (i >= 0 && r.inicial->currentIndex() > i)
            r.inicial->setCurrentIndex(i);
    });
    // The box was checked before its signal was connected, so the lists have to be brought in line
    // once by hand.
    aplica();
    return r;
}

void TFrmCatalogo::LlenaRango(Rango& rango, const QList<QPair<QString, QVariant>>& items)
{
    for (QComboBox* c : {rango.inicial, rango.final}) {
        // Clearing and refilling change the current index several times. With the signals blocked
        // the two lists do not pull each other while one is filled and the other still has its old
        // entries.
        QSignalBlocker bloqueo(c);
        c->clear();
        for (const auto& [texto, llave] : items)
            c->addItem(texto, llave);
    }
    rango.inicial->setCurrentIndex(items.isEmpty() ? -1 : 0);
    // Selects the whole range again, whatever was chosen before. For an empty list size() - 1 is
    // -1, no selection.
    rango.final->setCurrentIndex(int(items.size()) - 1);
    rango.inicial->setEnabled(!rango.Todos());
    rango.final->setEnabled(!rango.Todos());
}

// --- enabling and status ------------------------------------------------------

void TFrmCatalogo::HabilitaBotones(bool navegando)
{
    // the keyboard was in this form when the command came
    const bool propio = QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget());
    // The whole method depends on Estado, so callers must set the state before calling it.
    // `navegando` true keeps the current page; false brings the record page forward when a record
    // or a search starts.
    const bool b = Estado.isEmpty();
    if (b) {
        // Operations disable single fields, as EditaSinLlave does with the key. Enabling every
        // child here, once nothing is pending, is what undoes that for the next operation.
        for (QWidget* w : PnlCat->findChildren<QWidget*>())
            w->setEnabled(true);
    }
    const bool filas = datos_ && datos_->Active() && datos_->RecordCount() > 0;
    HabilitaNavegacion(b);
    for (const char* n : {"Nuevo", "Refresh", "Salir"})
        acciones_.value(n)->setEnabled(b);
    for (const char* n : {"Borrar", "Editar", "Buscar", "Imprimir"})
        acciones_.value(n)->setEnabled(b && filas);
    // Aceptar and Cancelar are the mirror of the other commands: enabled exactly while something
    // is pending.
    acciones_.value("Aceptar")->setEnabled(!b);
    acciones_.value("Cancelar")->setEnabled(!b);
    // "BAJA" is left out on purpose of the test: the record about to be deleted is shown, but its
    // fields cannot be changed.
    const bool editable = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA") ||
                          Estado == QLatin1String("BUSCANDO");
    PnlCat->setEnabled(editable);
    if (!navegando && editable) {
        PageControl->setCurrentWidget(TbShtReg);
        PnlCat->setFocus();
    }
    // the function keys need the focus inside the form
    QWidget* foco = QApplication::focusWidget();
    // Disabling PnlCat takes the keys from its field. The focus goes to the grid or to the pages,
    // so that F3, F4 and the rest still find it inside the form.
    if (!editable && (!foco || !isAncestorOf(foco) || !foco->isEnabled() || PnlCat->isAncestorOf(foco)))
        (PageControl->currentWidget() == TbShtGrid ? static_cast<QWidget*>(DBGrid) : PageControl)->setFocus();
    if (editable) {
        if (QWidget* campo = PrimerCampo())
            campo->setFocus();
    }
    // A form's own handlers may still disable the field that has the focus
    // (a page of its own) after this; a command is followed at once (see
    // CreaAcciones), anything else once its handlers are done.
    QTimer::singleShot(0, this, [this, propio] { RetieneTeclado(propio); });
}

QWidget* TFrmCatalogo::PrimerCampo() const
{
    // the first field Tab would stop on that shows: the panel itself, or a
    // box on a hidden page, would take no key
    for (QWidget* w = PnlCat->nextInFocusChain(); w && w != PnlCat; w = w->nextInFocusChain())
        if (PnlCat->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() &&
            w->isVisibleTo(this) && !qobject_cast<QLabel*>(w))
            return w;
    return nullptr;
}

void TFrmCatalogo::RetieneTeclado(bool propio)
{
    // a question or notice still open keeps the keys
    QWidget* modal = QApplication::activeModalWidget();
    // A hidden form must not pull the focus. A modal window counts as foreign only if it is not
    // the form's own, since the form may itself stand in a modal window.
    if (!isVisible() || (modal && modal != window()))
        return;
    QWidget* ahora = QApplication::focusWidget();
    // a window left inactive by a dialog just closed (the identification of
    // F7) keeps its own focus, which it gets back when it is active again
    if (!ahora && window())
        ahora = window()->focusWidget();
    const bool enForma = ahora && isAncestorOf(ahora);
    if (ahora == PnlCat && PnlCat->isEnabled()) {
        // a form that opens its fields after the command: its first one
        if (QWidget* campo = PrimerCampo())
            campo->setFocus();
        return;
    }
    // The focus is inside the form on a widget that can use it: nothing to repair. A hidden or
    // disabled one goes on to the end of the method, where the grid or the pages take over.
    if (enForma && ahora->isVisible() && ahora->isEnabled())
        return;
    // A form outside the work area has no sub-window, and area and activa are then null. The
    // decision rests on `propio` and on whether the focus stayed in the same window.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    QMdiSubWindow* activa = area ? area->activeSubWindow() : nullptr;
    if (!enForma) {
        if (!ahora) {
            // nobody has the keys: this form's if they were here or it is
            // the active window of its area
            if (!propio && !(area && activa == sub))
                return;
        } else {
            // a disabled field hands the keys on to the next one of the main
            // window, which may be another open window: taken back, unless
            // the command opened a window of its own (it is the active one)
            if (!propio || ahora->window() != window() || (activa && activa != sub && activa->isAncestorOf(ahora)))
                return;
        }
    }
    // Activated before the focus is set, so that the window marked as active and the one that
    // receives the keys are the same.
    if (area && activa != sub)
        area->setActiveSubWindow(sub);
    if (PageControl->currentWidget() == TbShtGrid)
        DBGrid->setFocus();
    else
        PageControl->setFocus();
}

void TFrmCatalogo::HabilitaNavegacion(bool habilitada)
{
    ActualizaEstatus();
    const int actual = datos_ && datos_->Active() ? datos_->RecNo() : 0;
    const int total = datos_ && datos_->Active() ? datos_->RecordCount() : 0;
    // Record numbers start at 1. On record 1 of 3 only Siguiente and Ultimo are enabled, on 3 of 3
    // only Primero and Anterior, and on a single record none of the four. `habilitada` false
    // disables them all.
    acciones_.value("Primero")->setEnabled(habilitada && actual > 1);
    acciones_.value("Anterior")->setEnabled(habilitada && actual > 1);
    acciones_.value("Siguiente")->setEnabled(habilitada && actual < total);
    acciones_.value("Ultimo")->setEnabled(habilitada && total > 0 && actual != total);
}

void TFrmCatalogo::ActualizaEstatus()
{
    int actual = 0, total = 0;
    if (datos_ && datos_->Active()) {
        // RecNo may be negative when there is no current record; the panel then reads 0.
        actual = qMax(0, datos_->RecNo());
        total = datos_->RecordCount();
    }
    FijaPanel(0, Estado.isEmpty() ? windowTitle() : Estado);
    FijaPanel(1, QStringLiteral("Registro %1 de %2").arg(actual).arg(total));
}

void TFrmCatalogo::RestauraConsulta()
{
    // Undoes a grid search: its statement, its bound values and its order. OrdenInicial is needed
    // because BuscaEnRejilla removed the dataset's own sort, and FormatoNumeros because boxes of
    // an earlier empty result may not be registered yet.
    datos_->Close();
    datos_->ClearParams();
    datos_->SetSQL(ConsultaBase);
    if (!datos_->Open())
        ui::Message(datos_->LastError(), {}, ui::Icon::Error);
    DireccionOrden = QStringLiteral(" ASC");
    FormatoNumeros();
    OrdenInicial();
    MarcaColumnaBusqueda();
}

void TFrmCatalogo::FormatoNumeros()
{
    // The numeric boxes are found through the query's fields, and only when there is a row. That
    // is why the method is called again after the base query is reopened.
    if (!datos_ || !datos_->Active() || datos_->IsEmpty())
        return;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        const data::Field* f = datos_->FindField(it.value());
        if (!f || (f->DataType() != data::FieldType::Float &&
                   f->DataType() != data::FieldType::Currency))
            continue;
        QLineEdit* caja = it.key();
        // numeros_ doubles as the list of boxes already prepared: a second call must not connect
        // textChanged again.
        if (!numeros_.contains(caja)) {
            numeros_.insert(caja, it.value());
            caja->installEventFilter(this);
            // the binding shows the bare value: put the mask back, unless
            // the user is typing in the box
            connect(caja, &QLineEdit::textChanged, this, [this, caja] {
                if (!caja->hasFocus())
                    MuestraNumero(caja, false);
            });
        }
        MuestraNumero(caja, caja->hasFocus());
    }
}

void TFrmCatalogo::MuestraNumero(QLineEdit* caja, bool tecleando)
{
    // setText below emits textChanged, whose handler calls this method again. The flag stops that
    // inner call.
    if (formateando_)
        return;
    const QString campo = numeros_.value(caja);
    // a text typed that is no number stays for F3 to refuse
    if (ligas_ && ligas_->Unread(caja))
        return;
    const data::Field* f = datos_ && datos_->Active() && datos_->CurrentRow() >= 0
                               ? datos_->FindField(campo)
                               : nullptr;
    // A null amount stays blank instead of turning into 0.00.
    if (!f || f->IsNull())
        return;
    // a box's own mask (its "mascara" property) before the amount mask
    QString mascara = caja->property("mascara").toString();
    if (mascara.isEmpty())
        mascara = gFormatoImporte.isEmpty() ? QStringLiteral("#,##0.00") : gFormatoImporte;
    // With the mask "#,##0.00" the value 1234.5 reads "1,234.50", and while the box has the focus
    // the comma is taken out of the mask, giving "1234.50", so the user does not type around
    // separators.
    const QString texto =
        data::FormatFloat(tecleando ? QString(mascara).remove(QLatin1Char(',')) : mascara, f->AsFloat());
    // Setting an equal text would still move the cursor in the box.
    if (caja->text() == texto)
        return;
    formateando_ = true;
    caja->setText(texto);
    formateando_ = false;
}

// --- navigation -------------------------------------------------------------------

void TFrmCatalogo::sMnPrimeroClick() { datos_->First(); HabilitaNavegacion(true); }
// The dataset's listener refreshes the panels and the fields on each move, but not the four
// actions; the call to HabilitaNavegacion enables them for the new position.
void TFrmCatalogo::sMnAnteriorClick() { datos_->Prior(); HabilitaNavegacion(true); }
void TFrmCatalogo::sMnSiguienteClick() { datos_->Next(); HabilitaNavegacion(true); }
void TFrmCatalogo::sMnUltimoClick() { datos_->Last(); HabilitaNavegacion(true); }

void TFrmCatalogo::sMnRefreshClick()
{
    datos_->Requery();   // a failed refresh is ignored: the rows stay
    HabilitaBotones(true);
}

void TFrmCatalogo::sMnCerrarClick()
{
    // Closes the frame rather than the form: QMdiSubWindow passes the close on to its widget, so
    // closeEvent still decides, and no empty frame is left behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// --- closing and keys ---------------------------------------------------------------

void TFrmCatalogo::closeEvent(QCloseEvent* event)
{
    // From the grid the first close only steps back to the search box; a second one closes the
    // form. This holds for every way of closing, not just the Escape key.
    if (DBGrid->hasFocus()) {
        event->ignore();
        edtBusca->setFocus();
        return;
    }
    if (!Estado.isEmpty() && Estado != QLatin1String("SALIR")) {
        event->ignore();
        ui::Message(Estado == QLatin1String("BUSCANDO") ? QStringLiteral("Existe una busqueda pendiente")
                                                      : QStringLiteral("Existe un registro en Edición"),
                    QStringLiteral("AVISO"), ui::Icon::Warning);
        return;
    }
    // Set before the query is closed: if closing raises a Reset, the listener finds a state and
    // does not try to show a record. EnEdicion treats "SALIR" as nothing pending.
    Estado = QStringLiteral("SALIR");
    if (datos_)
        datos_->Close();
    FijaPanel(0, {});
    FijaPanel(1, {});
    event->accept();
}

void TFrmCatalogo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        sMnCerrarClick();
        return;
    }
    // Only keys the focused widget did not use arrive here. Enter then works like Tab, if the
    // global setting asks for it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && gEnterSiguienteControl) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFrmCatalogo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn && objeto->property("consultaF2").toBool())
        MuestraAyudaConsulta(*StBarCat, true);
    else if (evento->type() == QEvent::FocusOut && objeto->property("consultaF2").toBool())
        MuestraAyudaConsulta(*StBarCat, false);
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        // Entering an amount box takes the separators out, leaving it puts them back. A read-only
        // box keeps its separators, since nobody types in it.
        if (auto* caja = qobject_cast<QLineEdit*>(objeto); caja && numeros_.contains(caja))
            MuestraNumero(caja, evento->type() == QEvent::FocusIn && !caja->isReadOnly());
    }
    if (evento->type() == QEvent::FocusIn && objeto == edtBusca)
        FijaPanel(2, QStringLiteral("F2 / Shift-F2 Cambia columna búsqueda"));
    // adding, changing or deleting: the table and the report filters are
    // out of reach until F3 or F4 (the page change is refused)
    if (EstaEditando() && PageControl) {
        QTabBar* barra = PageControl->tabBar();
        // A page is refused if it is the table or the report filter and not the one already shown.
        // Index -1, a click beside the tabs, is not refused.
        const auto rehusada = [this](int i) {
            QWidget* pagina = PageControl->widget(i);
            return i >= 0 && i != PageControl->currentIndex() && (pagina == TbShtGrid || pagina == tabFiltroReporte);
        };
        // The Alt letters of the tabs arrive at the tab bar as Shortcut events. The key is matched
        // against each tab's own letter: Alt+T finds "&Tabla" and is swallowed, Alt+R goes on to
        // Qt.
        if (objeto == barra && evento->type() == QEvent::Shortcut) {
            const auto* atajo = static_cast<QShortcutEvent*>(evento);
            for (int i = 0; i < barra->count(); ++i)
                if (QKeySequence::mnemonic(barra->tabText(i)) == atajo->key())
                    return rehusada(i);
        }
        if (objeto == barra && (evento->type() == QEvent::MouseButtonPress ||
                                evento->type() == QEvent::MouseButtonDblClick))
            return rehusada(barra->tabAt(static_cast<QMouseEvent*>(evento)->position().toPoint()));
        // A wheel step could land on a refused page, so the wheel is taken out altogether while
        // editing.
        if (objeto == barra && evento->type() == QEvent::Wheel)
            return true;
        // the keys that walk the pages pass over the refused ones: the
        // form's own record pages stay reachable
        if ((objeto == barra || objeto == PageControl) && evento->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(evento);
            const bool control = k->modifiers() & Qt::ControlModifier;
            // In a right-to-left layout the tabs run the other way, so the right arrow means the
            // previous page.
            const bool izquierda = k->key() == (barra->isRightToLeft() ? Qt::Key_Right : Qt::Key_Left);
            int paso = 0;
            bool circular = false;
            if (objeto == barra && !control && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right)) {
                paso = izquierda ? -1 : 1;
            } else if (control && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
                                   k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown)) {
                const bool atras = k->key() == Qt::Key_Backtab || k->key() == Qt::Key_PageUp ||
                                   (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier));
                paso = atras ? -1 : 1;
                circular = true;
            }
            if (paso != 0) {
                const int n = barra->count();
                // Looks for the next page that may be shown. With Registro 0, Tabla 1 and a page
                // of the form's own at 2, Ctrl+Tab from 0 passes over 1 and opens 2. Going back
                // from 0, -1 becomes (-1 + 3) % 3 = 2. Plain arrows do not wrap and stop at the
                // ends; `vueltas` limits the walk to one round.
                for (int i = PageControl->currentIndex() + paso, vueltas = 0; vueltas < n; i += paso, ++vueltas) {
                    if (circular)
                        i = (i + n) % n;
                    else if (i < 0 || i >= n)
                        break;
                    if (i == PageControl->currentIndex())
                        break;
                    if (barra->isTabEnabled(i) && barra->isTabVisible(i) && !rehusada(i)) {
                        PageControl->setCurrentIndex(i);
                        break;
                    }
                }
                // Consumed even when no page was found, or Qt would make the change by itself and
                // reach a refused page.
                return true;
            }
        }
    }
    // A click or drag in the grid would change the current record. Unlike the page lock above,
    // this also covers a pending search.
    if (objeto == DBGrid->viewport() && !Estado.isEmpty() &&
        (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick ||
         evento->type() == QEvent::MouseMove))
        return true;
    if (evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    const int k = tecla->key();
    // Runs the action ConsultaF2 hung on the box. Only direct children are searched, so the action
    // found is the box's own.
    if (objeto->property("consultaF2").toBool() && k == Qt::Key_F2) {
        if (auto* a = objeto->findChild<QAction*>("consultaF2", Qt::FindDirectChildrenOnly))
            a->trigger();
        return true;
    }
    if (objeto == edtBusca) {
        if (k == Qt::Key_F2) {
            // May step outside the columns; MarcaColumnaBusqueda brings the number back into range
            // and names the column in panel 3.
            ColumnaBusqueda += (tecla->modifiers() & Qt::ShiftModifier) ? -1 : 1;
            MarcaColumnaBusqueda();
            return true;
        }
        if (k == Qt::Key_Down) {
            DBGrid->setFocus();
            return true;
        }
        if (k == Qt::Key_Tab || k == Qt::Key_Return || k == Qt::Key_Enter) {
            // An empty box means "show everything": the base query comes back. The focus stays in
            // the search box, so a new text can be typed at once.
            if (edtBusca->text().trimmed().isEmpty())
                RestauraConsulta();
            else
                BuscaEnRejilla();
            edtBusca->setFocus();
            return true;
        }
    }
    if (objeto == DBGrid) {
        // Lets the form react to a key in the grid during an operation. By default
        // TeclaEnRejillaEnOperacion disables the key fields, if the description asks for it.
        if (OperacionIniciada && EstaEditando())
            TeclaEnRejillaEnOperacion();
        if (k == Qt::Key_Escape) {
            edtBusca->setFocus();
            return true;
        }
        // a record or a search template pending holds until F3 or F4: a
        // row move would post it (or change the record to delete)
        if (!Estado.isEmpty() && k != Qt::Key_Tab && k != Qt::Key_Backtab)
            return true;
        // Swallowed so that the table never acts on them: records are added and deleted only
        // through F5 and F6, with their checks.
        if (k == Qt::Key_Delete || k == Qt::Key_Insert)
            return true;
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && modelo_) {
            // Enter walks the columns, from the last to the next record's first
            const QModelIndex i = DBGrid->currentIndex();
            if (i.isValid()) {
                // In the last column of the last record neither branch applies, and Enter leaves
                // the cell where it is.
                if (i.column() < modelo_->columnCount() - 1)
                    DBGrid->setCurrentIndex(modelo_->index(i.row(), i.column() + 1));
                else if (i.row() < modelo_->rowCount() - 1)
                    DBGrid->setCurrentIndex(modelo_->index(i.row() + 1, 0));
            }
            return true;
        }
        if (k == Qt::Key_Down && datos_ && datos_->RecNo() >= datos_->RecordCount())
            return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// --- grid search and sort -----------------------------------------------------------

void TFrmCatalogo::MarcaColumnaBusqueda()
{
    const int columnas = modelo_ ? modelo_->columnCount() : 0;
    if (columnas <= 0)
        return;
    const int ultima = columnas - 1;
    // F2 runs round the columns. With four of them, 4 becomes 0 and -1 becomes 3. A query with
    // fewer columns than the last one is covered as well.
    if (ColumnaBusqueda > ultima)
        ColumnaBusqueda = 0;
    if (ColumnaBusqueda < 0)
        ColumnaBusqueda = ultima;
    // the user reads the column's title, not the field behind it
    const int campo = modelo_->FieldIndex(ColumnaBusqueda);
    if (campo >= 0) {
        QString titulo = modelo_->headerData(ColumnaBusqueda, Qt::Horizontal).toString().trimmed();
        if (titulo.isEmpty())
            titulo = datos_->Fields(campo).FieldName();
        FijaPanel(3, "Buscar por " + titulo);
    }
    ColoreaTitulos();
}

void TFrmCatalogo::ColoreaTitulos()
{
    // modelo_ is the ModeloCatalogo made in Inicia, which makes the cast valid; before that it is
    // null. Search and sort marks live in the form and are only copied here, so a change to either
    // shows after this call.
    auto* modelo = static_cast<ModeloCatalogo*>(modelo_);
    if (!modelo)
        return;
    modelo->ultimaColumna = modelo->columnCount() - 1;
    modelo->columnaBusqueda = ColumnaBusqueda;
    modelo->columnaOrden = columnaOrden_;
    modelo->Repinta();
}

void TFrmCatalogo::OrdenInicial()
{
    // -1 is kept unless the dataset accepts the sort, so no title turns bold for an order that is
    // not there. Calculated fields are not sorted.
    columnaOrden_ = -1;
    const int indice = modelo_ ? modelo_->FieldIndex(0) : -1;
    if (indice >= 0 && !datos_->Fields(indice).IsCalculated() &&
        datos_->SetSort(datos_->Fields(indice).FieldName() + QStringLiteral(" ASC")))
        columnaOrden_ = 0;
    ColoreaTitulos();
}

QHash<QString, QString> TFrmCatalogo::TitulosDeCampos() const
{
    // Follows each label to its buddy and the buddy to its field, so it depends on AgregaRenglon
    // having linked them. Check boxes carry their own text and are added last, which lets them
    // replace a label's title for the same field. Blank captions are skipped and the grid then
    // shows the base title.
    QHash<QString, QString> titulos;
    for (QLabel* l : findChildren<QLabel*>()) {
        auto* caja = qobject_cast<QLineEdit*>(l->buddy());
        const QString titulo = ui::CleanCaption(l->text());
        if (caja && edits_.contains(caja) && !titulo.isEmpty())
            titulos.insert(edits_.value(caja), titulo);
    }
    for (auto it = casillas_.cbegin(); it != casillas_.cend(); ++it)
        if (const QString titulo = ui::CleanCaption(it.key()->text()); !titulo.isEmpty())
            titulos.insert(it.value(), titulo);
    return titulos;
}

void TFrmCatalogo::BuscaEnRejilla()
{
    const QString texto = edtBusca->text().trimmed();
    if (texto.isEmpty()) {
        HabilitaBotones(true);
        return;
    }
    // a text no row can hold never reaches the server; the rows stay
    if (const QString aviso = RevisaTextoBusqueda(texto); !aviso.isEmpty()) {
        MuestraAviso(false, false, aviso);
        return;
    }
    MarcaColumnaBusqueda();
    // MarcaColumnaBusqueda has just put ColumnaBusqueda in range, so this index belongs to an
    // existing column.
    const int indice = modelo_->FieldIndex(ColumnaBusqueda);
    if (indice < 0)
        return;
    // the field is one of the dataset's own columns; the text is a bound value
    const QString campo = datos_->Fields(indice).FieldName();
    // A field name cannot be a bound value and goes into the SQL as text, so it must be a plain
    // identifier. A calculated field does not exist on the server and cannot be searched.
    if (!data::IsIdentifier(campo) || datos_->Fields(indice).IsCalculated())
        return;
    QString sql = datos_->SQL().trimmed();
    // Brings the statement back to its "select ... from ..." part, so that searches do not pile
    // up. "select * from t WHERE a like :busca ORDER BY a" loses the ORDER part, then from LIKE
    // on, then from WHERE on, and "select * from t" remains.
    for (const char* palabra : {"ORDER", "LIKE", "WHERE"}) {
        const int p = sql.toUpper().indexOf(QLatin1String(palabra));   // mayúsculas: palabra de SQL
        if (p >= 0)
            sql = sql.left(p).trimmed();
    }
    sql += " WHERE " + campo + " like :busca";
    // the categories grid shows one definition only
    const bool categorias = sql.contains(QLatin1String("categorias_maestro"), Qt::CaseInsensitive);
    if (categorias)
        sql += " and cod_definicion = :definicion";
    sql += " ORDER BY " + campo;
    // a refused search leaves the grid with the rows it had, and the
    // statement that gave them for the next refresh
    const QString sqlAntes = datos_->SQL();
    // An invalid QVariant means the parameter was not set. It is kept apart from an empty value so
    // that the restoring below puts back only what was there.
    const QVariant buscaAntes = datos_->Param(QStringLiteral("busca"));
    const QVariant definicionAntes = datos_->Param(QStringLiteral("definicion"));
    const int ordenAntes = columnaOrden_;
    datos_->Close();
    // the rows come in the order of the search column
    datos_->SetSort({});
    columnaOrden_ = -1;
    datos_->SetSQL(sql);
    datos_->ClearParams();
    // The percent signs belong to the value, not to the SQL: the text SAL is sent as %SAL% and
    // finds it anywhere in the column.
    datos_->SetParam(QStringLiteral("busca"), "%" + texto + "%");
    if (categorias)
        datos_->SetParam(QStringLiteral("definicion"), gDefinicionCategoria);
    if (!datos_->Open()) {
        ui::Message(datos_->LastError(), {}, ui::Icon::Error);
        // The old statement and its values go back before reopening. If it was itself a search,
        // ordenAntes is -1 and its ORDER BY gives the order; otherwise the first column's sort is
        // applied again.
        datos_->SetSQL(sqlAntes);
        datos_->ClearParams();
        if (buscaAntes.isValid())
            datos_->SetParam(QStringLiteral("busca"), buscaAntes);
        if (definicionAntes.isValid())
            datos_->SetParam(QStringLiteral("definicion"), definicionAntes);
        datos_->Open();
        if (ordenAntes >= 0)
            OrdenInicial();
    }
    HabilitaBotones(true);
    MarcaColumnaBusqueda();
}

void TFrmCatalogo::OrdenaPorColumna(int columna)
{
    // sorting moves the cursor: never while a record or a search is pending
    if (!Estado.isEmpty())
        return;
    const int indice = modelo_->FieldIndex(columna);
    if (indice < 0 || datos_->Fields(indice).IsCalculated())
        return;
    // One direction serves all columns and flips at each click, even on a different title. After
    // opening, a click on column 0 sorts descending and the next one on column 2 ascending.
    DireccionOrden = DireccionOrden == QLatin1String(" ASC") ? QStringLiteral(" DESC")
                                                             : QStringLiteral(" ASC");
    datos_->SetSort(datos_->Fields(indice).FieldName() + DireccionOrden);
    columnaOrden_ = columna;
    // The search follows the sorted column, so the text typed next is looked for in the column
    // just clicked.
    ColumnaBusqueda = columna;
    MarcaColumnaBusqueda();
}

bool TFrmCatalogo::ModificaConAuditoria(Operacion op, int funcion)
{
    // Notes the right that applies to the operation and, for an edit, the text that identifies the
    // record in the audit. The text is taken before the change, while the key still has its stored
    // value. The result false means the operation is not refused.
    FuncionSeguridad = funcion;
    if (op == Operacion::Editar)
        FijaDetalleAuditoria(TextoAuditoriaRegistro());
    return false;
}

void TFrmCatalogo::Describe(const Descripcion& descripcion)
{
    // Must be called before Inicia, which reads ConsultaBase. Without a query of its own the form
    // gets one from the table and the first key field: table "t" with key "c" gives "select * from
    // t order by c". With neither query nor key ConsultaBase stays empty.
    descripcion_ = descripcion;
    Tabla = descripcion.tabla;
    CamposLlave = descripcion.llave;
    ConsultaBase = descripcion.consulta.isEmpty() && !descripcion.llave.isEmpty()
                       ? "select * from " + descripcion.tabla + " order by " + descripcion.llave.first()
                       : descripcion.consulta;
    FuncionSeguridad = descripcion.derecho;
    FuncionAuditoria = qint16(descripcion.derecho);
}

bool TFrmCatalogo::RehusaOperacion(Operacion op)
{
    // True refuses the operation. A form that only allows changes refuses adding and deleting
    // here, before any audit data is set. A description without `etiqueta` does no audit work and
    // lets the operation go on.
    if (descripcion_.soloCambios && (op == Operacion::Nuevo || op == Operacion::Borrar))
        return true;
    if (descripcion_.etiqueta.isEmpty())
        return false;
    return ModificaConAuditoria(op, descripcion_.derecho);
}

QString TFrmCatalogo::TextoAuditoriaRegistro() const
{
    // The label "Banco" with the key "01  " gives "Banco: 01 ". Only the first key field is named.
    // Without a label or a key the form's fixed TextoAuditoria is used.
    if (descripcion_.etiqueta.isEmpty() || CamposLlave.isEmpty())
        return TextoAuditoria;
    return descripcion_.etiqueta + ": " + datos_->FieldByName(CamposLlave.first()).AsString().trimmed() + " ";
}

bool TFrmCatalogo::BuscaConsulta(QString& codigo)
{
    // False without a search title, so the caller knows that no choice was made. `codigo` is both
    // the starting value and the result; the description of the choice is dropped.
    if (descripcion_.busqueda.isEmpty())
        return false;
    QString descripcion;
    return BuscaCatalogo(0, QString(), QString(), descripcion_.busqueda, Tabla, codigo, descripcion);
}

void TFrmCatalogo::EditaSinLlave(QWidget* llave, QWidget* primero)
{
    // The key is disabled first, so it can no longer hold the focus. An edit started from the
    // table keeps the keys in the grid, otherwise they go to the first field after the key.
    llave->setEnabled(false);
    if (PageControl->currentWidget() == TbShtGrid)
        DBGrid->setFocus();
    else
        primero->setFocus();
}

void TFrmCatalogo::TeclaEnRejillaEnOperacion()
{
    // Called by eventFilter for each key in the grid while a record is added, changed or deleted.
    // The boxes of the key columns stay disabled until HabilitaBotones runs with an empty Estado.
    if (!descripcion_.llaveFijaEnRejilla)
        return;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        if (CamposLlave.contains(it.value(), Qt::CaseInsensitive))   // mayúsculas: nombre de columna
            it.key()->setEnabled(false);
}
