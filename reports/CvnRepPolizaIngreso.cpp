/*
 * Runs the window in which the accounting entry of one day, branch and type is generated or
 * restored, corrected in a grid, saved, printed and exported. The controls feed FTipo, FSucursal,
 * FInicio and FFin, and Opciones copies these into the TPolizaContable held by Poliza just before
 * it generates or restores. That object keeps the lines, partials, totals and errors; the window
 * refreshes its boxes and buttons from it after each change. Poliza->generada is lowered while
 * code rewrites lines and raised afterwards, and the grid's edit hooks read it. The Save button's
 * enabled state doubles as the mark of changes still to be saved.
 */
#include "reports/CvnRepPolizaIngreso.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <utility>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/datamodule/CvnDMOperaDia.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/datamodule/CvnDMOperaSucursales.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnReloj.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsFormatos.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"
#include "platform/report/Output.h"
#include "platform/ui/FieldKeys.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnEditaparcialesPoliza.h"
#include "reports/CvnPolizaExporta.h"
#include "reports/CvnPolizaImprime.h"

namespace {

// The same number is used to ask for the right before an edit and to record the change after it,
// so the two stay paired.
constexpr int kFuncionEdicion = 320;
// The numbers are the grid's column positions. The order also carries meaning: columns 0 to 2 are
// the charge side and those after kImporteC the credit side, which mnuMuestraSubCuentasClick tests
// with a plain comparison.
enum Columna { kCuentaC = 0, kNombreC, kImporteC, kCuentaA, kNombreA, kImporteA };

// Without a configured format the fallback applies: 1234.5 becomes "1,234.50".
QString Moneda(double v)
{
    return data::FormatFloat(gFormatoMoneda.isEmpty() ? "#,##0.00" : gFormatoMoneda, v);
}

// The amount columns: the right is asked before an edit starts, the row is
// posted (and audited) when the edit ends; a side with partials is yellow.
class TDelegadoImportes : public TDelegadoTeclas {
public:
    // the window's F-keys end the edit too (F3, F8 and F10 already do)
    TDelegadoImportes(QTableView* vista, TfrmRepPolizaIngreso* forma)
        : TDelegadoTeclas(vista, {Qt::Key_F5, Qt::Key_F7, Qt::Key_F9}), forma_(forma)
    {
    }
    // Qt sends ShortcutOverride to the focused editor before it fires a shortcut, which is the
    // last moment to store the typed amount ahead of an export.
    bool eventFilter(QObject* editor, QEvent* evento) override
    {
        // A command of the window on a Ctrl key (the exports) runs on the
        // amount being typed: the cell is stored before the command runs.
        if (evento->type() == QEvent::ShortcutOverride && EsComando(*static_cast<QKeyEvent*>(evento))) {
            // a refused amount holds the command (the cell opens again on it)
            if (!data::CommitTypedCell(qobject_cast<QAbstractItemView*>(parent()), static_cast<QWidget*>(editor))) {
                // An accepted override is delivered as an ordinary key press, so the shortcut does
                // not fire while the amount stands refused.
                evento->accept();
                ui::HoldCommand(*static_cast<QKeyEvent*>(evento));
                return true;
            }
            // The amount is stored; leaving the event unaccepted lets the shortcut fire and the
            // export read the new value.
            return false;
        }
        return TDelegadoTeclas::eventFilter(editor, evento);
    }
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& opcion,
                          const QModelIndex& indice) const override
    {
        // Returning no editor is what refuses the edit. The question is asked on each attempt, so
        // the right is checked again for every cell opened.
        if (!forma_->tdsCuentasBeforeEdit(indice.column()))
            return nullptr;
        return TDelegadoTeclas::createEditor(padre, opcion, indice);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modelo,
                      const QModelIndex& indice) const override
    {
        TDelegadoTeclas::setModelData(editor, modelo, indice);
        // The base class has just written the value. The row is posted only if that left the set
        // in edit state, and totals and audit follow only a post that succeeded.
        data::DataSet& ds = forma_->Poliza->cuentas;
        if (ds.State() == data::DataSetState::Edit && ds.Post())
            forma_->tdsCuentasAfterPost(indice.column());
    }
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcion,
               const QModelIndex& indice) const override
    {
        // Painted before the base class draws, so the amount stays readable on top of the yellow.
        if (forma_->TieneParciales(indice.row(), indice.column()))
            pintor->fillRect(opcion.rect, Qt::yellow);
        TDelegadoTeclas::paint(pintor, opcion, indice);
    }

private:
    // Compares against the window's enabled actions, among them the three exports added in the
    // constructor. The keypad bit is dropped because it is not part of a shortcut; the key of a
    // disabled export does not store the cell.
    bool EsComando(const QKeyEvent& k) const
    {
        const QKeySequence tecla(QKeyCombination(k.modifiers() & ~Qt::KeypadModifier, Qt::Key(k.key())));
        for (const QAction* a : forma_->actions())
            if (a->isEnabled() && a->shortcut() == tecla)
                return true;
        return false;
    }

    TfrmRepPolizaIngreso* forma_;
};

} // namespace

// Builds the window without loading data, which waits for FormShow. Poliza is created first
// because the grid's model is tied to its lines, and the event filter is installed near the end
// because findChildren sees just the controls that exist by then.
TfrmRepPolizaIngreso::TfrmRepPolizaIngreso(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("frmRepPolizaIngreso");
    setWindowTitle("Reporte de Asientos Contables");
    resize(960, 600);   // whole inside the reports window on a 1024x768 screen
    // The partials are borrowed from the report module, not owned by the window, hence the
    // cleaning in the destructor.
    data::DataSet* parciales = DMReporte ? DMReporte->DataCuentasParciales.get() : nullptr;
    // estado: proceso: an empty set when no report module exists (tests only)
    static data::DataSet sinModulo;   // only without the report module (never in the program)
    Poliza = std::make_unique<poliza::TPolizaContable>(DMComun ? DMComun->Conexion0() : nullptr,
                                                       parciales ? *parciales : sinModulo);
    // Progress of the entry goes to the second pane; the first one is kept for the window's own
    // messages on generating and restoring.
    Poliza->alPaso = [this](const QString& t) { MuestraEstatus(t, 1); };

    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    grbDatosPoliza = new QGroupBox(this);
    grbDatosPoliza->setObjectName("grbDatosPoliza");
    auto* datos = new QGridLayout(grbDatosPoliza);
    datos->addWidget(new QLabel("Fecha:", grbDatosPoliza), 0, 0);
    dtpFechaIni = new QDateEdit(grbDatosPoliza);
    dtpFechaIni->setObjectName("dtpFechaIni");
    dtpFechaIni->setDisplayFormat("dd/MM/yyyy");
    dtpFechaIni->setCalendarPopup(true);
    datos->addWidget(dtpFechaIni, 0, 1);
    datos->addWidget(new QLabel("Sucursal:", grbDatosPoliza), 1, 0);
    cmbSucursalIni = new QComboBox(grbDatosPoliza);
    cmbSucursalIni->setObjectName("cmbSucursalIni");
    cmbSucursalIni->setMinimumWidth(220);
    datos->addWidget(cmbSucursalIni, 1, 1);
    rdgTipoPoliza = new TGrupoRadio(grbDatosPoliza);
    rdgTipoPoliza->setObjectName("rdgTipoPoliza");
    rdgTipoPoliza->setTitle(QString::fromUtf8("Tipo Póliza"));
    // The positions are translated in rdgTipoPolizaClick: 0 gives 'I', 1 gives 'O', 2 gives 'N'.
    // Reordering the texts means changing that method too.
    rdgTipoPoliza->FijaItems({"Ingresos", "Compras", "Intercambio"});
    rdgTipoPoliza->FijaItemIndex(0);
    datos->addWidget(rdgTipoPoliza, 0, 2, 2, 1);
    rdgCosto = new TGrupoRadio(grbDatosPoliza);
    rdgCosto->setObjectName("rdgCosto");
    rdgCosto->setTitle("Costo de venta");
    // The position itself is handed on to generation, printing and export. Position 2 is also the
    // one ReiniciaPoliza selects when no cost can be chosen.
    rdgCosto->FijaItems({"Promedio", "Ultimo", "Ninguno"});
    rdgCosto->FijaColumnas(3);
    rdgCosto->FijaItemIndex(0);
    datos->addWidget(rdgCosto, 0, 3, 2, 1);
    arriba->addWidget(grbDatosPoliza);

    grbParciales = new QGroupBox(this);
    grbParciales->setObjectName("grbParciales");
    auto* opciones = new QGridLayout(grbParciales);
    // The boxes start ticked, but ReiniciaPoliza sets the last three again from the type and the
    // accounts. chbParciales is not touched there, so the user's choice survives a change of day,
    // branch or type.
    auto casilla = [&](const char* nombre, const QString& texto, int r, int c) {
        auto* b = new QCheckBox(texto, grbParciales);
        b->setObjectName(nombre);
        b->setChecked(true);
        opciones->addWidget(b, r, c);
        return b;
    };
    // one column: side by side they made the window wider than a 1024 screen
    chbParciales = casilla("chbParciales", "Desglosar SubCuentas", 0, 0);
    chbDesglosarDoctosCredito =
        casilla("chbDesglosarDoctosCredito", QString::fromUtf8("Desglosar Doctos. Crédito"), 1, 0);
    chbDesglosarDescuentos = casilla("chbDesglosarDescuentos", "Desglosar Descuentos", 2, 0);
    chbDesglosarMermas = casilla("chbDesglosarMermas", "Desglosar Mermas", 3, 0);
    opciones->setVerticalSpacing(2);
    arriba->addWidget(grbParciales);
    arriba->addStretch();
    raiz->addLayout(arriba);

    auto* barra = new QHBoxLayout;
    barra->setObjectName("ToolBar");
    auto boton = [&](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        // reached by Tab and pressed by Space or Enter, not taking the focus on a click
        b->setFocusPolicy(Qt::TabFocus);
        b->setAutoDefault(true);
        barra->addWidget(b);
        return b;
    };
    btnAgregar = boton("btnAgregar", "F3 Agregar");
    btnGenerar = boton("btnGenerar", "F7 Generar");
    btnRecupera = boton("btnRecupera", "F8 Recuperar");
    btnImprimir = boton("btnImprimir", "F9 Imprimir");
    btnGuardar = boton("btnGuardar", "F10 Guardar");
    btnExportar = boton("btnExportar", "Exporta");
    BtnSalir = boton("BtnSalir", "Esc Salir");
    barra->addStretch();
    raiz->addLayout(barra);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    tabPoliza = new QWidget;
    tabPoliza->setObjectName("tabPoliza");
    auto* gen = new QVBoxLayout(tabPoliza);
    dbgPoliza = new QTableView(tabPoliza);
    dbgPoliza->setObjectName("dbgPoliza");
    dbgPoliza->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgPoliza->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the edit triggers because it opens the partials of the line.
    dbgPoliza->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    // Tab and Shift+Tab go on round the window, not along the row
    dbgPoliza->setTabKeyNavigation(false);
    dbgPoliza->setItemDelegate(new TDelegadoImportes(dbgPoliza, this));
    dbgPoliza->installEventFilter(this);
    dbgPoliza->setMinimumHeight(200);
    dsCuentas = new data::DataSetModel(&Poliza->cuentas, this);
    // The order must match enum Columna: the edit checks, the yellow marks and the partials window
    // all go by column number.
    dsCuentas->SetColumns({{"cuenta_c", "Cuenta", 12, {}, true},
                           {"nombre_c", QString::fromUtf8("Descripción CARGO"), 28, {}, true},
                           {"importe_c", "Importe", 12, "#,##0.00"},
                           {"cuenta_a", "Cuenta", 12, {}, true},
                           {"nombre_a", QString::fromUtf8("Descripción ABONO"), 28, {}, true},
                           {"importe_a", "Importe", 12, "#,##0.00"}});
    // The model as a whole has to accept writing for the amounts; which cell may really be opened
    // is decided in tdsCuentasBeforeEdit.
    dsCuentas->SetReadOnly(false);
    dsCuentas->AttachView(dbgPoliza);
    connect(dbgPoliza, &QAbstractItemView::doubleClicked, this, [this] { mnuMuestraSubCuentasClick(); });
    gen->addWidget(dbgPoliza, 1);
    auto* panel = new QWidget(tabPoliza);
    panel->setObjectName("Panel1");
    auto* totales = new QHBoxLayout(panel);
    totales->setContentsMargins(0, 0, 0, 0);
    totales->addStretch();
    auto total = [&](const QString& titulo, const char* nombre) {
        totales->addWidget(new QLabel(titulo, panel));
        auto* e = new QLineEdit("0.00", panel);
        e->setObjectName(nombre);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(140);
        totales->addWidget(e);
        return e;
    };
    edtTotalCargos = total("Total Cargos:", "edtTotalCargos");
    edtTotalAbonos = total("Total Abonos:", "edtTotalAbonos");
    gen->addWidget(panel);
    PageControl->addTab(tabPoliza, QString::fromUtf8("&Generación"));
    tabError = new QWidget;
    tabError->setObjectName("tabError");
    auto* est = new QVBoxLayout(tabError);
    memError = new QPlainTextEdit(tabError);
    memError->setObjectName("memError");
    memError->setReadOnly(true);
    est->addWidget(memError);
    PageControl->addTab(tabError, "&Estatus");
    raiz->addWidget(PageControl, 1);

    StBarCat = new QStatusBar(this);
    StBarCat->setObjectName("StBarCat");
    StBarCat->setSizeGripEnabled(false);
    Panel0 = new QLabel(StBarCat);
    Panel0->setMinimumWidth(250);
    Panel1 = new QLabel(StBarCat);
    Panel1->setMinimumWidth(300);
    StBarCat->addWidget(Panel0);
    StBarCat->addWidget(Panel1);
    raiz->addWidget(StBarCat);

    PopupMenuOpciones = new QMenu(this);
    PopupMenuOpciones->setObjectName("PopupMenuOpciones");
    // What follows the tab in a text is just shown as the key in the menu and creates no shortcut.
    // The function keys work through eventFilter and keyPressEvent, the exports through the
    // shortcuts set below.
    auto accion = [&](const char* nombre, const QString& texto, auto fn) {
        QAction* a = PopupMenuOpciones->addAction(texto);
        a->setObjectName(nombre);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    mnuAgregar = accion("mnuAgregar", "Agregar Cuenta\tF3", [this] { btnAgregaCuentaClick(); });
    mnuMuestraSubCuentas = accion("mnuMuestraSubCuentas", "Muestra SubCuentas\tF5",
                                  [this] { mnuMuestraSubCuentasClick(); });
    mnuGenerar = accion("mnuGenerar", QString::fromUtf8("Genera póliza\tF7"), [this] { btnGenerarClick(); });
    mnuRecupera = accion("mnuRecupera", QString::fromUtf8("Recupera póliza\tF8"), [this] { btnRecuperaClick(); });
    mnuImprimir = accion("mnuImprimir", QString::fromUtf8("Imprime póliza\tF9"), [this] { btnImprimirClick(); });
    mnuGuardar = accion("mnuGuardar", QString::fromUtf8("Guarda póliza\tF10"), [this] { mnuGuardarClick(); });
    mnuExportaCorvanta = accion("mnuExportaCorvanta", "Exporta Formato Corvanta\tCtrl+A",
                                [this] { mnuExportaCorvantaClick(); });
    mnuExportaContPaq = accion("mnuExportaContPaq", "Exporta formato Contpaq\tCtrl+E",
                               [this] { mnuExportaContPaqClick(); });
    mnuExportaCOI = accion("mnuExportaCOI", "Exporta formato COI\tCtrl+C", [this] { mnuExportaCOIClick(); });
    // the exports are the window's commands on their keys, from any field of it
    for (auto [a, tecla] : {std::pair{mnuExportaCorvanta, Qt::Key_A}, std::pair{mnuExportaContPaq, Qt::Key_E},
                            std::pair{mnuExportaCOI, Qt::Key_C}}) {
        // The action must also be added to the window itself: with this context a shortcut answers
        // while the focus is in a widget that has the action, or in a child of it.
        a->setShortcut(QKeySequence(Qt::CTRL | tecla));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuOpciones->popup(mapToGlobal(p)); });
    // the exports in sight too, not only under the right button
    auto* exportaciones = new QMenu(btnExportar);
    exportaciones->setObjectName("mnuExportaciones");
    // The button's menu shares the actions of the context menu, so HabilitaAcciones governs both
    // at once.
    exportaciones->addActions({mnuExportaCorvanta, mnuExportaContPaq, mnuExportaCOI});
    btnExportar->setMenu(exportaciones);

    connect(btnAgregar, &QPushButton::clicked, this, [this] { btnAgregaCuentaClick(); });
    connect(btnGenerar, &QPushButton::clicked, this, [this] { btnGenerarClick(); });
    connect(btnRecupera, &QPushButton::clicked, this, [this] { btnRecuperaClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnGuardar, &QPushButton::clicked, this, [this] { mnuGuardarClick(); });
    connect(BtnSalir, &QPushButton::clicked, this, [this] { btnSalirClick(); });
    connect(rdgTipoPoliza, &TGrupoRadio::Click, this, [this](int) { rdgTipoPolizaClick(); });
    // dateChanged also fires when code sets the date, which is why FormShow blocks it. The combo's
    // activated signal below comes only from the user, so filling the combo does not reset the
    // entry.
    connect(dtpFechaIni, &QDateEdit::dateChanged, this, [this] { dtpFechaIniExit(); });
    connect(cmbSucursalIni, &QComboBox::activated, this, [this] { cmbSucursalIniExit(); });
    // the form sees the command keys before the control with the focus
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // There are no lines yet, so everything that works on lines starts disabled; generating and
    // restoring stay available.
    HabilitaAcciones(false, false);
}

// Removing the filter and then the rows leaves the shared set plain for its next user.
TfrmRepPolizaIngreso::~TfrmRepPolizaIngreso()
{
    // the partials belong to the report module and outlive the window
    Poliza->parciales.SetFiltered(false);
    Poliza->parciales.EmptyDataSet();
}

void TfrmRepPolizaIngreso::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // the frame of the program's window takes the focus when it opens or on a
    // click on a button; the keys of this window work only inside it
    if (QWidget* marco = parentWidget(); marco && marco->inherits("QMdiSubWindow"))
        marco->installEventFilter(this);
    // A window can be shown many times, for instance after being minimised; the flag keeps the
    // first-time set-up from wiping the entry on a later showing.
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
}

// --- state ----------------------------------------------------------------

void TfrmRepPolizaIngreso::FormShow()
{
    // The temporary table's name is settled before any generation and stays in Poliza, from where
    // printing and btnSalirClick take it.
    NombreTablaTemporal("tmp_reporte_anticipos_", Poliza->tablaAnticipos);
    LlenaSucursales();
    FTipo = 'I';
    FInicio = FFin = AhoraReloj();
    FSucursal = gSucursal;
    FNombreSucursal = gNombreSucursal;
    {
        // With the signal on, setting the date would run dtpFechaIniExit while FDiaPicker is still
        // unset, and reset the entry halfway through this set-up.
        const QSignalBlocker bloqueo(dtpFechaIni);
        dtpFechaIni->setDate(FInicio.date());
    }
    FDiaPicker = FInicio.date();
    // Localiza has to come before ReiniciaPoliza, which decides the options from the special
    // accounts found here.
    Localiza();
    ReiniciaPoliza();
    PageControl->setCurrentWidget(tabPoliza);
    rdgTipoPoliza->setFocus();
}

void TfrmRepPolizaIngreso::LlenaSucursales()
{
    if (!DMReporte || !DMReporte->qryReporte)
        return;
    LlenaCombo(*DMReporte->qryReporte, *cmbSucursalIni, "SUC", QString(), false);
    BuscaEnCombo(cmbSucursalIni, gSucursal, 3);
    // The branch can be changed just at the head office; elsewhere the combo stays on this branch.
    cmbSucursalIni->setEnabled(TfrmRepBase::EsMatriz());
}

// The branch goes into the options first because the look-up of the special accounts takes it from
// there. It is repeated on each change of branch or day.
void TfrmRepPolizaIngreso::Localiza()
{
    Poliza->opciones.sucursal = FSucursal;
    Poliza->LocalizaCuentasEspeciales();
}

// Tells whether at least one category is linked to an accounting account of the current branch, so
// one row is enough. A missing module or a failed query counts as no, which leaves the credit
// breakdown disabled.
bool TfrmRepPolizaIngreso::HayCuentasVentasCredito()
{
    if (!DMComun)
        return false;
    const data::Kind k = DMComun->Conexion0() ? DMComun->Conexion0()->DatabaseKind() : data::Kind::MySql;
    data::Query q;
    q.SetConnection(DMComun->Conexion0());
    QString error;
    const QString sql = "select " + data::dialect::Top(k, 1) +
                        "* from categorias_maestro cm, cuentas_contables cc where "
                        "cm.cuenta_poliza_ventas=cc.cuenta_poliza and cm.cuenta_poliza_ventas<>" +
                        data::Quote(QString()) + " and cc.sucursal=" + data::Quote(FSucursal) +
                        data::dialect::Limit(k, 1);
    return DMComun->AbreConsulta(false, true, q, sql, error) && q.Active() && !q.IsEmpty();
}

// Empties the entry and sets the options anew from FTipo and the special accounts, so both must be
// up to date on entry. It is the common end of a change of type, day or branch.
void TfrmRepPolizaIngreso::ReiniciaPoliza()
{
    memError->clear();
    // Lowered while the lines are cleared, so that the grid's hooks do not take the clearing for a
    // user's change.
    Poliza->generada = false;
    Poliza->LimpiaDatos();
    Poliza->errores.clear();
    Poliza->CuadraPoliza(false);
    MuestraTotales();
    HabilitaAcciones(false, false);
    const poliza::TCuentasEspeciales& e = Poliza->especiales;
    const bool ingresos = FTipo == 'I';
    // A cost of sale needs both the cost and the inventory account, and an income entry. If any of
    // these is lacking the group is disabled and falls to position 2, "Ninguno".
    rdgCosto->setEnabled(ingresos && !e.costo.isEmpty() && !e.inventario.isEmpty());
    rdgCosto->FijaItemIndex(rdgCosto->isEnabled() ? 0 : 2);
    // For 'I' the breakdown depends on linked category accounts; for 'O' it is offered in every
    // case under the purchases text; for 'N' it is off.
    const bool credito = (ingresos && HayCuentasVentasCredito()) || FTipo == 'O';
    chbDesglosarDoctosCredito->setEnabled(credito);
    chbDesglosarDoctosCredito->setChecked(credito);
    chbDesglosarDoctosCredito->setText(credito && FTipo == 'O'
                                           ? "Desglosar Doctos. Compra"
                                           : QString::fromUtf8("Desglosar Doctos. Crédito"));
    // Discounts start ticked only if all four accounts exist, taxed and exempt on both sides. The
    // box stays enabled for income even then, so the user may still tick it. Shrinkage works alike
    // with its one account.
    const bool descuentos = !e.descGravadosC.isEmpty() && !e.descGravadosA.isEmpty() &&
                            !e.descExentosC.isEmpty() && !e.descExentosA.isEmpty();
    chbDesglosarDescuentos->setEnabled(ingresos);
    chbDesglosarDescuentos->setChecked(ingresos && descuentos);
    chbDesglosarMermas->setEnabled(ingresos);
    chbDesglosarMermas->setChecked(ingresos && !e.mermas.isEmpty());
    // Raised although the entry is empty: from here on, changes in the grid go through the right
    // check and the balancing.
    Poliza->generada = true;
}

// The two flags tell where the lines come from; with both false, or with no lines, everything here
// goes off. Call it after the lines are in place, since it looks at whether the set is empty.
void TfrmRepPolizaIngreso::HabilitaAcciones(bool generada, bool restaurada)
{
    const bool filas = (generada || restaurada) && !Poliza->cuentas.IsEmpty();
    for (QPushButton* b : {btnAgregar, btnImprimir, btnGuardar})
        b->setEnabled(filas);
    for (QAction* a : {mnuAgregar, mnuMuestraSubCuentas, mnuImprimir, mnuGuardar, mnuExportaCorvanta})
        a->setEnabled(filas);
    bool contpaq = filas, coi = filas;
    // After generating, the Contpaq export needs profile 027 or 059 and the COI export profile
    // 002. A restored entry skips these tests and offers both as long as it has lines.
    if (!restaurada) {
        contpaq = filas && DMComun && (DMComun->EsPerfil027() || DMComun->EsPerfil059());
        coi = filas && DMComun && DMComun->EsPerfil002();
    }
    mnuExportaContPaq->setEnabled(contpaq);
    mnuExportaCOI->setEnabled(coi);
    btnExportar->setEnabled(filas);
    dbgPoliza->setEnabled(filas);
    // A restored entry equals what is stored, so saving is off until an edit turns it on, and
    // PreguntaGuardar stays silent meanwhile.
    if (restaurada)
        GuardaHabilitado(false);
}

// Button and menu entry change together, because F10 and PreguntaGuardar look at the button while
// the menu follows its action.
void TfrmRepPolizaIngreso::GuardaHabilitado(bool habilitado)
{
    btnGuardar->setEnabled(habilitado);
    mnuGuardar->setEnabled(habilitado);
}

// Only copies the totals held by Poliza; code that changes lines runs CuadraPoliza before calling
// this.
void TfrmRepPolizaIngreso::MuestraTotales()
{
    edtTotalCargos->setText(Moneda(Poliza->totalCargos));
    edtTotalAbonos->setText(Moneda(Poliza->totalAbonos));
}

void TfrmRepPolizaIngreso::MuestraEstatus(const QString& texto, int panel)
{
    (panel == 0 ? Panel0 : Panel1)->setText(texto);
}

void TfrmRepPolizaIngreso::ActualizaMemo()
{
    memError->setPlainText(Poliza->errores.join("\n"));
}

// Asks just when Save is enabled, that is, when there is something to save. It returns nothing, so
// the callers go on after either answer.
void TfrmRepPolizaIngreso::PreguntaGuardar()
{
    if (btnGuardar->isEnabled() && PreguntaSN(0, "Desea guardar antes los cambios ?", ui::Answer::Yes))
        mnuGuardarClick();
}

// Controls are not followed as they change: this copy must be taken immediately before generating
// or restoring, or the entry is made with older options.
void TfrmRepPolizaIngreso::Opciones()
{
    poliza::TOpciones& o = Poliza->opciones;
    o.tipo = FTipo;
    o.sucursal = FSucursal;
    o.inicio = FInicio;
    o.fin = FFin;
    // A box counts only if it is enabled as well as ticked, so an option that does not apply to
    // the type is passed as off.
    o.doctosCredito = chbDesglosarDoctosCredito->isEnabled() && chbDesglosarDoctosCredito->isChecked();
    o.descuentos = chbDesglosarDescuentos->isEnabled() && chbDesglosarDescuentos->isChecked();
    o.mermas = chbDesglosarMermas->isEnabled() && chbDesglosarMermas->isChecked();
    o.parciales = chbParciales->isChecked();
    o.costoHabilitado = rdgCosto->isEnabled();
    o.costo = rdgCosto->ItemIndex();
    o.perfil002 = DMComun && DMComun->EsPerfil002();
    o.costosIncluyenImpuesto = DMComun && CostosIncluyenImpuesto();
}

// --- parameters -------------------------------------------------------------

void TfrmRepPolizaIngreso::rdgTipoPolizaClick()
{
    // Asked while FTipo and the lines still belong to the old entry, so that a save stores it
    // before it is emptied.
    PreguntaGuardar();
    const int i = rdgTipoPoliza->ItemIndex();
    // Any other position, no selection included, counts as income.
    FTipo = i == 1 ? 'O' : i == 2 ? 'N' : 'I';
    ReiniciaPoliza();
}

void TfrmRepPolizaIngreso::dtpFechaIniExit()
{
    const QDate dia = dtpFechaIni->date();
    // FDiaPicker holds the last day acted upon. A signal that brings the same day again does not
    // empty the entry.
    if (dia != FDiaPicker) {
        PreguntaGuardar();
        FDiaPicker = dia;
        Localiza();
        ReiniciaPoliza();
    }
    // Both ends rest at midnight of the day for now; generating and restoring set them to cover
    // the whole day.
    FInicio = FFin = QDateTime(dia, QTime(0, 0));
}

void TfrmRepPolizaIngreso::cmbSucursalIniExit()
{
    const QString texto = cmbSucursalIni->currentText();
    // The code is the text before the first blank and is compared with the current one, so
    // choosing the same branch again keeps the entry.
    const QString codigo = ExtraeCampo(texto.trimmed(), " ", 1);
    if (codigo != FSucursal) {
        PreguntaGuardar();
        FSucursal = codigo;
        Localiza();
        ReiniciaPoliza();
    }
    // Skips the code and its blank and keeps up to 30 characters: "003 Centro" gives code "003",
    // then the text from position 4, "Centro".
    FNombreSucursal = texto.trimmed().mid(codigo.size() + 1, 30).trimmed();
}

// --- generation, restore, save ----------------------------------------------

void TfrmRepPolizaIngreso::btnGenerarClick()
{
    const QDate dia = dtpFechaIni->date();
    FInicio = QDateTime(dia, QTime(0, 0));
    // The day runs from 00:00:00 to 23:59:59. For income the two calls below may move these
    // limits; purchases and exchanges keep the calendar day.
    FFin = QDateTime(dia, QTime(23, 59, 59));
    if (FTipo == 'I') {
        AjustaInicioDia(FInicio);
        AjustaFinDia(FFin);
    }
    // generated again from its grid, the keyboard stays in the grid; an
    // entry generated from the parameters takes the keyboard to its lines
    QWidget* foco = QApplication::focusWidget();
    // Noted before any question or disabling, since both can take the focus away from the grid or
    // from the cell editor inside it.
    bool enRejilla = foco && (foco == dbgPoliza || dbgPoliza->isAncestorOf(foco));
    // Runs on each return, also when the user declines. enRejilla is captured by reference, so the
    // value set after generating is the one used here.
    const auto devuelveFoco = qScopeGuard([this, &enRejilla] {
        if (enRejilla && dbgPoliza->isEnabled())
            dbgPoliza->setFocus(Qt::OtherFocusReason);
    });
    PreguntaGuardar();
    // Closings still to be fetched would leave the entry incomplete, so the user decides.
    // Declining returns before anything is generated and the lines on screen stay.
    if (HayCortesPendientes(FSucursal, FSucursal, FFin, FFin) &&
        !PreguntaSN(0, QString::fromUtf8("Desea obtener la póliza con cortes pendientes de obtener ?"), ui::Answer::Yes))
        return;
    {
        // The block limits the wait cursor to the work itself; it is gone by the time the notice
        // appears.
        TCursorEspera espera;
        Opciones();
        memError->clear();
        MuestraEstatus(QString::fromUtf8("Generando póliza"), 0);
        Poliza->GeneraPoliza();
        ActualizaMemo();
        MuestraTotales();
        // Placed after GeneraPoliza because the buttons depend on whether any line came out.
        HabilitaAcciones(true, false);
        enRejilla = enRejilla || dsCuentas->rowCount() > 0;
    }
    // Errors do not discard the entry: its lines stay in the grid and the notice sends the user to
    // the status tab, filled by ActualizaMemo.
    if (!Poliza->errores.isEmpty())
        MuestraAviso(false, false, QString::fromUtf8("Revise la pestaña de Estatus de generación de esta póliza"));
    else
        MuestraEstatus(QString::fromUtf8("Póliza generada."), 0);
}

void TfrmRepPolizaIngreso::btnRecuperaClick()
{
    PreguntaGuardar();
    const QDate dia = dtpFechaIni->date();
    FInicio = QDateTime(dia, QTime(0, 0));
    FFin = QDateTime(dia, QTime(23, 59, 59));
    bool hay = false;
    {
        TCursorEspera espera;
        Opciones();
        memError->clear();
        MuestraEstatus(QString::fromUtf8("Recuperando póliza"), 0);
        hay = Poliza->RecuperaPoliza();
        // The period is taken back from the options after the call, so that printing and the
        // exports go by whatever period the restore left there.
        FInicio = Poliza->opciones.inicio;
        FFin = Poliza->opciones.fin;
        ActualizaMemo();
        MuestraTotales();
        // Passing it as restored turns Save off and frees the exports from the profile tests. When
        // nothing was found the set has no lines and all of them go off.
        HabilitaAcciones(false, true);
    }
    if (hay)
        MuestraEstatus(QString::fromUtf8("Póliza recuperada."), 0);
    else
        MuestraAviso(false, false, QString::fromUtf8("No hay datos a recuperar en esa fecha para ese tipo de póliza"));
}

void TfrmRepPolizaIngreso::mnuGuardarClick()
{
    QString error;
    // The grid does not follow the lines while they are saved. The controls are enabled again
    // before the result is looked at, so a failed save does not leave the grid frozen.
    Poliza->cuentas.DisableControls();
    const bool ok = Poliza->GuardaPoliza(error);
    Poliza->cuentas.EnableControls();
    // Save goes off just on success; after a failure it stays on and the user is asked again
    // before the entry is lost.
    if (ok)
        GuardaHabilitado(false);
    MuestraAviso(false, !ok, ok ? QString::fromUtf8("La póliza ha sido guardada") : error);
}

// --- grid -------------------------------------------------------------------

bool TfrmRepPolizaIngreso::tdsCuentasBeforeEdit(int columna)
{
    // While code is rewriting the lines no right is asked for.
    if (!Poliza->generada)
        return true;
    // Accounts and names cannot be typed over; only the two amounts open.
    if (columna != kImporteC && columna != kImporteA)
        return false;
    const QString s = columna == kImporteC ? "_c" : "_a";
    const QString nombre = Poliza->cuentas.FieldByName("nombre" + s).AsString();
    // A row carries a charge and a credit side by side, and the shorter side ends in blank cells.
    // With no name there is no account, so there is no amount to edit.
    if (nombre.isEmpty())
        return false;
    QString dia;
    FechaMesAbreviado({}, " ", FFin.date(), dia);
    // The audit text is set before the right is asked for, so that it already describes this cell
    // during the check.
    gDatosAuditoria = dia + " " + "importe" + s + " " + nombre;
    // Kept until tdsCuentasAfterPost, which writes the audit record only for an edit authorised
    // here.
    FEdicionAutorizada = TieneDerecho(gUsuario, kFuncionEdicion);
    return FEdicionAutorizada;
}

void TfrmRepPolizaIngreso::tdsCuentasAfterPost(int columna)
{
    if (Poliza->generada) {
        // The entry is balanced before the totals are shown, so the boxes reflect the amount just
        // stored.
        Poliza->CuadraPoliza(false);
        MuestraTotales();
    }
    // This also turns saving back on for a restored entry, which starts with it off.
    GuardaHabilitado(true);
    if (FEdicionAutorizada && (columna == kImporteC || columna == kImporteA)) {
        const QString s = columna == kImporteC ? "_c" : "_a";
        QString dia;
        FechaMesAbreviado({}, " ", FFin.date(), dia);
        // Puts together day, field, account name and amount, so a charge to BANCOS changed to 1500
        // ends in "importe_c BANCOS Nuevo importe: 1500.00".
        QString detalle = dia + " " + "importe" + s + " " +
                          Poliza->cuentas.FieldByName("nombre" + s).AsString() + " " +
                          "Nuevo importe: " +
                          QString::number(Poliza->cuentas.FieldByName("importe" + s).AsCurrency(), 'f', 2);
        RegistraAuditoria(kFuncionEdicion, gUsuario, "C", detalle);
    }
    // The authorisation covers a single edit; the next cell has to ask again.
    FEdicionAutorizada = false;
}

// Called while painting, so it reads by row number and leaves the current record alone. It walks
// the partials until the account turns up, for each amount cell painted, so it must stay light.
bool TfrmRepPolizaIngreso::TieneParciales(int renglon, int columna) const
{
    if (columna != kImporteC && columna != kImporteA)
        return false;
    data::DataSet& c = Poliza->cuentas;
    const QString cuenta =
        c.RowValue(renglon, c.FieldByName(columna == kImporteC ? "cuenta_c" : "cuenta_a").Index()).toString();
    if (cuenta.isEmpty())
        return false;
    data::DataSet& p = Poliza->parciales;
    const int base = p.FieldByName("CuentaBase").Index();
    for (int i = 0; i < p.RecordCount(); ++i)
        if (p.RowValue(i, base).toString() == cuenta)
            return true;
    return false;
}

// Lists the keys that eventFilter takes away from the focused control. The keypad bit is ignored,
// but with Shift, Ctrl or Alt the key goes on to the control.
bool TfrmRepPolizaIngreso::TeclaDeForma(const QKeyEvent& k)
{
    const Qt::KeyboardModifiers m = k.modifiers() & ~Qt::KeypadModifier;
    switch (k.key()) {
    case Qt::Key_F3:
    case Qt::Key_F5:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9:
    case Qt::Key_F10: return m == Qt::NoModifier;
    default: return false;
    }
}

// Handles, in this order, focus landing on the program's frame, the wheel over the grid, the
// window's function keys and the grid's own keys. Returning true ends the event; the rest goes on
// to the control.
bool TfrmRepPolizaIngreso::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == parentWidget() && evento->type() == QEvent::FocusIn) {
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        QWidget* destino = focusWidget();
        // Tab past the last field (Shift+Tab before the first) goes round the
        // window instead of back to the field it left
        if (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason)
            destino = CampoExtremo(razon == Qt::BacktabFocusReason);
        // The field that last had the focus may have been hidden or disabled since. The type group
        // then takes it, so the window's keys keep working.
        if (!destino || !isAncestorOf(destino) || !destino->isVisible() || !destino->isEnabled())
            destino = rdgTipoPoliza;
        destino->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (evento->type() == QEvent::Wheel && (objeto == dbgPoliza || objeto == dbgPoliza->viewport())) {
        // the wheel over the entry moves its current line, as Down and Up do
        if (dbgPoliza->isEnabled()) {
            // One event moves one line whatever the angle, and an angle of 0 counts as down.
            const int tecla = static_cast<QWheelEvent*>(evento)->angleDelta().y() <= 0 ? Qt::Key_Down : Qt::Key_Up;
            dbgPoliza->setFocus(Qt::MouseFocusReason);
            // The made-up key passes through this same filter, so the wheel also stops at the last
            // line. Returning true below keeps the grid from scrolling by itself as well.
            QKeyEvent tecleo(QEvent::KeyPress, tecla, Qt::NoModifier);
            QApplication::sendEvent(dbgPoliza, &tecleo);
        }
        return true;
    }
    if (evento->type() == QEvent::KeyPress && objeto != this && objeto->isWidgetType() &&
        TeclaDeForma(*static_cast<QKeyEvent*>(evento))) {
        keyPressEvent(static_cast<QKeyEvent*>(evento));
        return true;
    }
    if (objeto == dbgPoliza && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        switch (k->key()) {
        case Qt::Key_Insert:
        case Qt::Key_Delete: return true;   // the grid never grows or shrinks by keyboard
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            // Enter and Down on the last line are swallowed so that the grid does not try to go
            // past it: with 12 lines this acts on row 11.
            if (Poliza->cuentas.CurrentRow() == Poliza->cuentas.RecordCount() - 1)
                return true;
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Walks the focus chain, which is a ring, from the window until it comes back to it. For the first
// field it stops at the first match; for the last it keeps overwriting the match until the end. It
// gives null if no field qualifies, and eventFilter then uses the type group.
QWidget* TfrmRepPolizaIngreso::CampoExtremo(bool ultimo) const
{
    QWidget* hallado = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        hallado = w;
        if (!ultimo)
            break;
    }
    return hallado;
}

// Receives the function keys from eventFilter as well as keys given to the window itself. Each
// command runs just if its control is enabled, and its key is used up either way.
void TfrmRepPolizaIngreso::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    auto si = [](QPushButton* b, auto fn) {
        if (b->isEnabled())
            fn();
    };
    auto siAccion = [](QAction* a, auto fn) {
        if (a->isEnabled())
            fn();
    };
    switch (event->key()) {
    case Qt::Key_F3: si(btnAgregar, [this] { btnAgregaCuentaClick(); }); return;
    case Qt::Key_F5: siAccion(mnuMuestraSubCuentas, [this] { mnuMuestraSubCuentasClick(); }); return;
    case Qt::Key_F7: si(btnGenerar, [this] { btnGenerarClick(); }); return;
    case Qt::Key_F8: si(btnRecupera, [this] { btnRecuperaClick(); }); return;
    case Qt::Key_F9: si(btnImprimir, [this] { btnImprimirClick(); }); return;
    case Qt::Key_F10: si(btnGuardar, [this] { mnuGuardarClick(); }); return;
    case Qt::Key_Escape:
        // The first Escape moves the focus to the type group and a second one closes, which
        // matches the rule in closeEvent.
        if (dbgPoliza->hasFocus()) {
            // Escape first leaves the grid
            rdgTipoPoliza->setFocus();
            return;
        }
        btnSalirClick();
        return;
    // the exports' keys given to the window itself; from its fields they are
    // the actions' shortcuts
    case Qt::Key_A:
        if (ctrl) {
            siAccion(mnuExportaCorvanta, [this] { mnuExportaCorvantaClick(); });
            return;
        }
        break;
    case Qt::Key_E:
        if (ctrl) {
            siAccion(mnuExportaContPaq, [this] { mnuExportaContPaqClick(); });
            return;
        }
        break;
    case Qt::Key_C:
        if (ctrl) {
            siAccion(mnuExportaCOI, [this] { mnuExportaCOIClick(); });
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void TfrmRepPolizaIngreso::btnAgregaCuentaClick()
{
    QString cuenta, descripcion;
    if (!BuscaCatalogo(0, QString(), QString(FTipo), "Cuentas Contables de " + poliza::NombreTipoPoliza(FTipo),
                       "cuentas_contables", cuenta, descripcion))
        return;
    // Stays empty if there is no report module; here and below, whatever is not "C" is treated as
    // a credit account.
    QString lado;
    if (DMReporte)
        DMReporte->ObtieneTipoCuenta(cuenta, FSucursal, lado);
    const QString campo = lado == "C" ? "cuenta_c" : "cuenta_a";
    // An account already in the entry gets no second line: the cursor is put on its amount, ready
    // to be typed.
    if (Poliza->cuentas.Locate(campo, cuenta)) {
        dbgPoliza->setFocus();
        dbgPoliza->setCurrentIndex(dsCuentas->index(Poliza->cuentas.CurrentRow(), lado == "C" ? kImporteC : kImporteA));
        return;
    }
    // Lowered while the line with amount 0 is placed, then raised before balancing, so the
    // insertion is not taken for a user's edit.
    Poliza->generada = false;
    Poliza->ColocaCuenta(true, cuenta, 0, descripcion, lado == "C" ? "C" : "A");
    Poliza->generada = true;
    Poliza->CuadraPoliza(false);
    MuestraTotales();
    HabilitaAcciones(true, false);
    GuardaHabilitado(true);
}

void TfrmRepPolizaIngreso::mnuMuestraSubCuentasClick()
{
    const QModelIndex i = dbgPoliza->currentIndex();
    // With no current cell the column is -1, which falls on the charge side.
    const QString s = i.column() > kImporteC ? "_a" : "_c";
    data::DataSet& c = Poliza->cuentas;
    if (c.IsEmpty() || c.FieldByName("cuenta" + s).AsString().isEmpty()) {
        MuestraAviso(false, false, "Cuenta indefinida para mostrar detalles");
        return;
    }
    const QString cuenta = c.FieldByName("cuenta" + s).AsString();
    const QString nombre = c.FieldByName("nombre" + s).AsString();
    const double importe = c.FieldByName("importe" + s).AsCurrency();
    const poliza::TCuentasEspeciales& e = Poliza->especiales;
    const bool diferencias = !e.faltanteSobrante.isEmpty() || !e.sobrante.isEmpty() || !e.faltante.isEmpty();
    // The row is remembered because the Locate and SumaACuenta calls below may move the current
    // record.
    const int renglon = c.CurrentRow();
    bool modificado = false;
    // 0 is the value for "amount unchanged", and in that case the line is left as it is.
    double ajustado = 0;
    EditaParcialesPoliza(cuenta, nombre, FTipo, s == "_c" ? "C" : "A", diferencias, importe, modificado,
                         ajustado);
    if (modificado)
        GuardaHabilitado(true);
    if (ajustado != 0) {
        // SetRecNo counts from 1 and CurrentRow from 0, hence the added 1.
        c.SetRecNo(renglon + 1);
        const double diff = poliza::Moneda(importe - ajustado);
        Poliza->generada = false;
        c.Edit();
        c.FieldByName("importe" + s).SetAsCurrency(ajustado);
        c.Post();
        // the difference keeps the entry balanced: what the line lost on
        // its side is booked to the shortage or surplus accounts
        const double efecto = s == "_c" ? -diff : diff;   // change of charges - credits
        if (efecto != 0) {
            // With a joint account its existing line is adjusted on whichever side it stands, the
            // credit side tried first: efecto -10 takes 10 off a credit line or adds 10 to a
            // charge line. If it has no line yet, the sign picks the side and the amount goes in
            // positive.
            if (!e.faltanteSobrante.isEmpty()) {
                if (c.Locate("cuenta_a", e.faltanteSobrante))
                    Poliza->SumaACuenta(e.faltanteSobrante, "FALTANTE/SOBRANTE", "A", efecto);
                else if (c.Locate("cuenta_c", e.faltanteSobrante))
                    Poliza->SumaACuenta(e.faltanteSobrante, "FALTANTE/SOBRANTE", "C", -efecto);
                else
                    Poliza->SumaACuenta(e.faltanteSobrante, "FALTANTE/SOBRANTE", efecto > 0 ? "A" : "C",
                                        std::abs(efecto));
            } else if (efecto < 0) {
                // With separate accounts a negative effect is charged to the shortage account and
                // a positive one credited to the surplus account.
                Poliza->SumaACuenta(e.faltante, "FALTANTE", "C", -efecto);
            } else {
                Poliza->SumaACuenta(e.sobrante, "SOBRANTE", "A", efecto);
            }
        }
        // Raised before balancing, and the cursor returns to the edited line last, after the steps
        // that may move it.
        Poliza->generada = true;
        Poliza->CuadraPoliza(false);
        MuestraTotales();
        GuardaHabilitado(true);
        c.SetRecNo(renglon + 1);
    }
    // The yellow marks depend on the partials, which can change without a change in the lines, so
    // the grid is repainted in every case.
    dbgPoliza->viewport()->update();
}

// --- printing and exports ---------------------------------------------------

void TfrmRepPolizaIngreso::LlenaDocumento()
{
    data::DataSet reporte;
    // The print lines go into a set of their own, so the entry in the grid is not altered by
    // printing.
    poliza::LlenaDatosReporte(Poliza->cuentas, Poliza->parciales, chbParciales->isChecked(), reporte);
    poliza::TImpresionPoliza d;
    d.tipo = FTipo;
    d.dia = FFin.date();
    d.costo = rdgCosto->ItemIndex();
    d.costoHabilitado = rdgCosto->isEnabled();
    d.sucursalTexto = cmbSucursalIni->currentText();
    d.desglosa = chbParciales->isChecked();
    d.documentos = chbDesglosarDoctosCredito->isChecked();
    d.perfil027 = DMComun && DMComun->EsPerfil027();
    // Statistics and the advances table belong to income entries; for the other types those fields
    // keep their initial values.
    if (FTipo == 'I') {
        MuestraEstatus(QString::fromUtf8("Obteniendo datos estadísticos"), 1);
        d.estadisticos = poliza::ObtieneEstadisticos(DMComun ? DMComun->Conexion0() : nullptr, FSucursal,
                                                     FInicio, FFin, DMComun && DMComun->EsPerfil002());
        MuestraEstatus({}, 1);
        d.tablaAnticipos = Poliza->tablaAnticipos;
    }
    Documento = poliza::DocumentoPoliza(d, reporte, DMComun ? DMComun->Conexion0() : nullptr);
}

void TfrmRepPolizaIngreso::btnImprimirClick()
{
    {
        // The wait cursor covers the building of the document and ends before the preview opens.
        TCursorEspera espera;
        LlenaDocumento();
    }
    QString impresora;
    // The cash register's report printer is used when the register data is open; otherwise an
    // empty name is passed to ResolvePrinter.
    if (DMComun && DMComun->DataCajas && DMComun->DataCajas->Active())
        impresora = DMComun->DataCajas->FieldByName("impresora_reportes").AsString().trimmed();
    report::Preview(Documento, report::ResolvePrinter(impresora), this);
    PageControl->setCurrentWidget(tabPoliza);
}

// Format 0 writes the program's own layout, 1 Contpaq and any other value COI. Each branch
// prepares name, content and message, and the writing is common to all three.
void TfrmRepPolizaIngreso::ExportaArchivo(int formato)
{
    poliza::TExportacion e;
    e.tipo = FTipo;
    e.dia = FFin.date();
    e.sucursal = FSucursal;
    e.nombreSucursal = FNombreSucursal;
    e.costo = rdgCosto->ItemIndex();
    e.costoHabilitado = rdgCosto->isEnabled();
    e.desglosa = chbParciales->isChecked();
    QString nombre, mensaje, error;
    QByteArray contenido;
    const QString tipoTexto = FTipo == 'O' ? "COMPRAS" : FTipo == 'N' ? "INTERCAMBIO" : "INGRESOS";
    // The formats read through the lines, so the grid is detached meanwhile; both sets of controls
    // must be enabled again before any return.
    Poliza->cuentas.DisableControls();
    if (formato == 0) {
        nombre = poliza::NombreArchivoPropio(e);
        contenido = poliza::FormatoPropio(e, Poliza->cuentas);
        mensaje = "Poliza de " + tipoTexto + " con formato Corvanta generada en ";
    } else if (formato == 1) {
        // the folio is taken before the file is written
        e.folio = ObtieneFolio(FTipo == 'I' ? "PZI" : "PZD", 0, error);
        nombre = poliza::NombreArchivoPropio(e);
        contenido = poliza::FormatoContpaq(e, Poliza->cuentas, Poliza->parciales);
        mensaje = "Poliza CONTPAQ de " + poliza::ConceptoContpaq(e) + " generada en ";
    } else {
        nombre = poliza::NombreArchivoCOI(e);
        contenido = poliza::FormatoCOI(e, Poliza->cuentas, Poliza->parciales);
        mensaje = "Poliza COI de " + poliza::ConceptoCOI(e) + " generada en ";
    }
    Poliza->cuentas.EnableControls();
    // Only the folio can have set this text so far; without a folio no file is written.
    if (!error.isEmpty()) {
        MuestraAviso(false, false, error);
        return;
    }
    // Falls back to the working folder when no export folder is configured.
    const QString carpeta = gDirectorioExporta.isEmpty() ? gDirectorioTrabajo : gDirectorioExporta;
    if (!poliza::EscribeArchivo(carpeta, nombre, contenido, error)) {
        MuestraAviso(false, false, error);
        return;
    }
    MuestraAviso(false, false, mensaje + "\r\n" + QDir(carpeta).filePath(nombre));
}

void TfrmRepPolizaIngreso::mnuExportaCorvantaClick()
{
    ExportaArchivo(0);
}

void TfrmRepPolizaIngreso::mnuExportaContPaqClick()
{
    ExportaArchivo(1);
}

void TfrmRepPolizaIngreso::mnuExportaCOIClick()
{
    ExportaArchivo(2);
}

// --- closing ----------------------------------------------------------------

void TfrmRepPolizaIngreso::btnSalirClick()
{
    if (!Poliza->tablaAnticipos.isEmpty() && DMCorvanta)
        DMCorvanta->BorraTabla(Poliza->tablaAnticipos);
    close();
}

void TfrmRepPolizaIngreso::closeEvent(QCloseEvent* event)
{
    // With the focus in the grid the first attempt to close just leaves the grid, as Escape does;
    // the next one closes.
    if (dbgPoliza->hasFocus()) {
        event->ignore();
        rdgTipoPoliza->setFocus();
        return;
    }
    PreguntaGuardar();
    event->accept();
    // Deletion waits until control is back in the event loop, since the window is still handling
    // its own event. The destructor then clears the shared partials.
    deleteLater();
}
