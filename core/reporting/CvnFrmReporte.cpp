/*
 * Shows a parameter window described by a TTablaReporte and runs the report it defines. The
 * constructor builds the groups the table asks for, and the first show fills in their defaults.
 * Aceptar then works out the period, validates the choices, builds the SQL, opens qryMOvimientos
 * and prints into Documento. Hooks in the table can replace or extend several of these steps, and
 * an alternative table chosen for a run is reached through Diseno(), while the parameters still
 * come from FTabla. Work tables named during a run are recorded in FTablasTrabajo and dropped when
 * it ends.
 */
#include "core/reporting/CvnFrmReporte.h"

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaDia.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnRejillaTiposMovimiento.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TabOrder.h"
#include "core/reporting/CvnDMReporte.h"

TfrmRepBase::TfrmRepBase(const reportes::TTablaReporte& tabla, QWidget* parent)
    : QWidget(parent)
    , qryMOvimientos(std::make_unique<data::Query>())
    , FTabla(tabla)
{
    // Closing the window also deletes it, so a pointer kept by a caller is no longer valid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    data::Connection* conexion = DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
    qryMOvimientos->SetConnection(conexion);
    qryMOvimientos->SetName("qryMOvimientos");

    auto* principal = new QVBoxLayout(this);
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName("PageControl");
    principal->addWidget(PageControl);
    TbShtParametros = new QWidget;
    TbShtParametros->setObjectName("TbShtParametros");
    TbShtReporte = new QWidget;
    TbShtReporte->setObjectName("TbShtReporte");
    PageControl->addWidget(TbShtParametros);
    PageControl->addWidget(TbShtReporte);

    auto* capa = new QVBoxLayout(TbShtParametros);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("PnlParametros");
    scroll->setWidgetResizable(true);
    capa->addWidget(scroll);
    auto* panel = new QWidget;
    scroll->setWidget(panel);
    LayoutParametros = new QVBoxLayout(panel);

    auto* fechas = new QGridLayout;
    dtpFechaIni = new QDateEdit;
    dtpFechaIni->setObjectName("dtpFechaIni");
    dtpFechaFin = new QDateEdit;
    dtpFechaFin->setObjectName("dtpFechaFin");
    for (QDateEdit* e : {dtpFechaIni, dtpFechaFin}) {
        e->setDisplayFormat("dd/MM/yyyy");
        e->setCalendarPopup(true);
    }
    auto* lblIni = new QLabel("Fecha &Inicial:");
    lblIni->setBuddy(dtpFechaIni);
    auto* lblFin = new QLabel("Fecha &Final:");
    lblFin->setObjectName("lblFechaFin");
    lblFin->setBuddy(dtpFechaFin);
    fechas->addWidget(lblIni, 0, 0);
    fechas->addWidget(dtpFechaIni, 0, 1);
    fechas->addWidget(lblFin, 1, 0);
    fechas->addWidget(dtpFechaFin, 1, 1);
    LayoutParametros->addLayout(fechas);

    grbSucursales = new QGroupBox("Sucursal");
    grbSucursales->setObjectName("grbSucursales");
    auto* suc = new QGridLayout(grbSucursales);
    cbxTodosSucursal = new QCheckBox("Todos");
    cbxTodosSucursal->setObjectName("cbxTodosSucursal");
    cbxTodosSucursal->setChecked(true);
    lblSucursalIni = new QLabel("Inicial:");
    lblSucursalFin = new QLabel("Final:");
    cmbSucursalIni = new QComboBox;
    cmbSucursalIni->setObjectName("cmbSucursalIni");
    cmbSucursalFin = new QComboBox;
    cmbSucursalFin->setObjectName("cmbSucursalFin");
    // a caption with a mnemonic ("&Sucursal:") needs its combo as buddy
    lblSucursalIni->setBuddy(cmbSucursalIni);
    lblSucursalFin->setBuddy(cmbSucursalFin);
    suc->addWidget(cbxTodosSucursal, 0, 0, 1, 2);
    suc->addWidget(lblSucursalIni, 1, 0);
    suc->addWidget(cmbSucursalIni, 1, 1);
    suc->addWidget(lblSucursalFin, 2, 0);
    suc->addWidget(cmbSucursalFin, 2, 1);
    LayoutParametros->addWidget(grbSucursales);

    FTipos = new TRejillaTiposMovimiento;
    FTipos->SoloTeclado = FTabla.tiposSoloTeclado;
    FTipos->ModificadorConservaTodos = FTabla.tiposConservaTodos;
    grbTiposMovimiento = FTipos;
    // These members are shortcuts to what FTipos owns, so that the rest of the form can reach the
    // grid and its query directly.
    cbxTipoMovimiento = FTipos->cbxTipoMovimiento;
    dbgTiposMovimiento = FTipos->dbgTiposMovimiento;
    qryTipoMovimiento = FTipos->qryTipoMovimiento.get();
    DSTipoMovimiento = FTipos->DSTipoMovimiento;
    LayoutParametros->addWidget(grbTiposMovimiento);

    auto* botones = new QHBoxLayout;
    btnAceptar = new QPushButton("&Aceptar");
    btnAceptar->setObjectName("btnAceptar");
    btnSalir = new QPushButton("&Salir");
    btnSalir->setObjectName("btnSalir");
    // Esc as well, without taking Alt+S from the caption
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, btnSalir, &QPushButton::click);
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnSalir);
    // The stretch stays the last item of LayoutParametros: tick boxes and the table's own controls
    // are later inserted at count() - 1, just above it. The buttons go into the outer layout, so
    // they do not scroll away with the parameters.
    LayoutParametros->addStretch();
    capa->addLayout(botones);
    // three panels; the third shows "F2 Consulta" and the progress texts
    StBarCat = new QStatusBar;
    StBarCat->setObjectName("StBarCat");
    StBarCat->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel;
        panel->setObjectName("StBarCatPanel" + QString::number(i));
        panel->setMinimumWidth(i == 0 ? 200 : i == 1 ? 300 : 50);
        // The third panel alone has a stretch factor, so it takes the width left over by the first
        // two.
        StBarCat->addWidget(panel, i == 2 ? 1 : 0);
    }
    principal->addWidget(StBarCat);

    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    // during a run the first Salir only asks the run to stop
    connect(btnSalir, &QPushButton::clicked, this, [this] {
        if (Procesando)
            Procesando = false;
        else
            close();
    });
    connect(cbxTodosSucursal, &QCheckBox::toggled, this, [this] { cbxTodosSucursalClick(); });
    cmbSucursalIni->installEventFilter(this);
    cmbSucursalFin->installEventFilter(this);
    // Filtering on the application makes eventFilter see events of widgets in other windows too,
    // so its branches have to check which object they are dealing with. The destructor removes
    // this filter.
    qApp->installEventFilter(this);

    setWindowTitle(FTabla.ventana);
    // the table's own groups, after the dates and the branches
    using reportes::TParametro;
    // Dates sit at index 0, branches at 1 and movement types at 2. Inserting at 2 and counting up
    // keeps the table's order and pushes the types down: with Empleados and then Impuestos, these
    // land at 2 and 3 and the types end at 4.
    int posicion = 2;
    for (const TParametro p : FTabla.parametros) {
        switch (p) {
        case TParametro::Sucursal:
            // A single branch reuses the group of the range, with the initial combo alone left in
            // view.
            cbxTodosSucursal->hide();
            lblSucursalFin->hide();
            cmbSucursalFin->hide();
            if (!FTabla.rotuloSucursal.isEmpty())
                lblSucursalIni->setText(FTabla.rotuloSucursal);
            AgregaBusquedaF2(cmbSucursalIni, "sucursales", "Sucursales", 3);
            break;
        case TParametro::Empleados:
        case TParametro::Cajeros:
            LayoutParametros->insertWidget(posicion++, RangoTodos("Empleados", "Empleados",
                                                                  cbxTodosEmpleados,
                                                                  cmbEmpleadoIni, cmbEmpleadoFin));
            // Cashiers use the same group and members as employees; just the object name of the
            // tick box differs.
            if (p == TParametro::Cajeros)
                cbxTodosEmpleados->setObjectName("cbxTodoEmpleados");
            AgregaBusquedaF2(cmbEmpleadoIni, "fun_usuarios", "Empleados", 6);
            AgregaBusquedaF2(cmbEmpleadoFin, "fun_usuarios", "Empleados", 6);
            break;
        case TParametro::Funciones:
            LayoutParametros->insertWidget(posicion++, RangoTodos("Funciones", "Funciones",
                                                                  cbxTodosFunciones,
                                                                  cmbFuncionIni, cmbFuncionFin));
            cmbFuncionIni->setObjectName("cmbFuncionIni");
            cmbFuncionFin->setObjectName("cmbFuncionFin");
            AgregaBusquedaF2(cmbFuncionIni, "fun_funciones", "Funciones de Seguridad", 3);
            AgregaBusquedaF2(cmbFuncionFin, "fun_funciones", "Funciones de Seguridad", 3);
            break;
        case TParametro::FormaPago: {
            auto* grupo = new QGroupBox("Forma Pago");
            auto* capa = new QVBoxLayout(grupo);
            cmbFormaPago = new QComboBox;
            cmbFormaPago->setObjectName("cmbFormaPago");
            capa->addWidget(cmbFormaPago);
            LayoutParametros->insertWidget(posicion++, grupo);
            AgregaBusquedaF2(cmbFormaPago, "pagos", "Formas de pago", 3);
            break;
        }
        case TParametro::Articulos:
            LayoutParametros->insertWidget(posicion++, GrupoArticulos());
            break;
        case TParametro::Impuestos:
            LayoutParametros->insertWidget(posicion++, RangoTodos("Impuestos", "Impuestos",
                                                                  cbxTodosImpuesto,
                                                                  cmbImpuestoIni, cmbImpuestoFin));
            cbxTodosImpuesto->setObjectName("cbxTodosImpuesto");
            break;
        case TParametro::Horas:
            // The hours go right under the dates, which moves the branches from 1 to 2. The
            // position therefore rises as well, from 2 to 3 if this comes first, or the next group
            // would be placed above the branches.
            LayoutParametros->insertWidget(1, GrupoHoras());
            ++posicion;
            break;
        case TParametro::Clasificacion:
            LayoutParametros->insertWidget(posicion++, GrupoClasificacion());
            break;
        case TParametro::AgruparPor:
            LayoutParametros->insertWidget(posicion++, GrupoAgruparPor());
            break;
        case TParametro::ProcesarPor:
        case TParametro::ProcesarPorListas:
        case TParametro::Departamentos:
        case TParametro::FiltroExistencia:
        case TParametro::FiltroEstatus:
        case TParametro::Conteo:
            LayoutParametros->insertWidget(posicion++, GrupoExistencias(p));
            break;
        // These two groups were already built above for every table; FormShow decides whether they
        // are visible.
        case TParametro::Sucursales:
        case TParametro::TiposMovimiento:
            break;
        }
    }
    // the tick boxes, after every group
    for (const reportes::TCasilla& c : FTabla.casillas) {
        auto* caja = new QCheckBox(c.texto);
        caja->setObjectName(c.nombre);
        caja->setChecked(c.marcada);
        LayoutParametros->insertWidget(LayoutParametros->count() - 1, caja);
    }
    if (FTabla.controles) {
        auto* propios = new QVBoxLayout;
        LayoutParametros->insertLayout(LayoutParametros->count() - 1, propios);
        FTabla.controles(*this, *propios);
    }
    AgregaOpciones();
}

bool TfrmRepBase::EsMatriz()
{
    // While the general data is not loaded the answer is false, which leaves the branch controls
    // disabled.
    return DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active() &&
           gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
}

QString TfrmRepBase::CodigoArticulo(const QLineEdit& edit)
{
    // Takes the first field of the text split at spaces, so a box holding "1045 Leche" gives
    // "1045".
    return QuitaEspacios(ExtraeCampo(edit.text(), " ", 1));
}

QString TfrmRepBase::TablaTrabajo(TSQLFijo prefijo)
{
    QString nombre;
    NombreTablaTemporal(prefijo, nombre);
    // A name is recorded once however often it is asked for, so the clean-up in GeneraReporte does
    // not drop the same table twice.
    if (!FTablasTrabajo.contains(nombre))
        FTablasTrabajo << nombre;
    return nombre;
}

const reportes::TTablaReporte& TfrmRepBase::Diseno() const
{
    // FDiseno is set at the start of each run and stays afterwards; before the first run, or
    // without the table's diseno hook, the base table answers.
    return FDiseno ? *FDiseno : FTabla;
}

bool TfrmRepBase::Usa(reportes::TParametro parametro) const
{
    return FTabla.parametros.contains(parametro);
}

TfrmRepBase::~TfrmRepBase()
{
    qApp->removeEventFilter(this);
    // the window still closes once this part is gone: the watcher of the
    // classification boxes must not see those last focus changes
    delete findChild<QObject*>(QStringLiteral("VigilaProcesarPor"), Qt::FindDirectChildrenOnly);
}

void TfrmRepBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Hiding and showing the window again keeps what the user chose, because the defaults are set
    // at the first show alone.
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
        OrdenaTabulador();
    }
}

// Creation order would put a report's own groups after the movement types,
// so Tab passed over them.
void TfrmRepBase::OrdenaTabulador()
{
    QList<QWidget*> orden = ui::VisualOrder(LayoutParametros);
    // The buttons live outside LayoutParametros, so they are added at the end if the visual order
    // did not bring them.
    for (QPushButton* b : {btnAceptar, btnSalir})
        if (!orden.contains(b))
            orden << b;
    ui::SetTabOrder(orden);
}

void TfrmRepBase::closeEvent(QCloseEvent* event)
{
    FTipos->Cierra();
    qryMOvimientos->Close();
    QWidget::closeEvent(event);
}

QString TfrmRepBase::CodigoCombo(const QComboBox& combo)
{
    return ExtraeCampo(combo.currentText(), " ", 1);
}

void TfrmRepBase::FormShow()
{
    const QDate hoy = HoyReloj();
    // On 17 March a range starts as 1 to 17 March, and a single-date report as 17 March.
    dtpFechaIni->setDate(FTabla.fechaUnica ? hoy : PrimerDiaMes(hoy));
    dtpFechaFin->setDate(hoy);
    bool matriz = false;
    const bool sucursales = Usa(reportes::TParametro::Sucursales) ||
                            Usa(reportes::TParametro::Sucursal);
    const bool tipos = Usa(reportes::TParametro::TiposMovimiento);
    if (sucursales && DMReporte && DMComun) {
        LlenaCombosSucursales(*DMReporte->qryReporte, *cmbSucursalIni, *cmbSucursalFin);
        matriz = EsMatriz();
    }
    grbSucursales->setVisible(sucursales);
    // Unless EsMatriz is true the branch choice is locked: the combos and the tick box stay
    // disabled. The same happens when the modules are absent, since matriz then keeps its false.
    cmbSucursalIni->setEnabled(matriz);
    cmbSucursalFin->setEnabled(matriz);
    cbxTodosSucursal->setEnabled(matriz);
    {
        // The signal is held back so that cbxTodosSucursalClick does not run in the middle of the
        // set-up; HabilitaSucursales applies the final state below.
        const QSignalBlocker bloqueo(cbxTodosSucursal);
        cbxTodosSucursal->setChecked(true);
    }
    // With a fixed range there is no "all" choice: the box is cleared and hidden, overriding the
    // tick set just above.
    if (FTabla.rangoSucursalFijo) {
        const QSignalBlocker bloqueo(cbxTodosSucursal);
        cbxTodosSucursal->setChecked(false);
        cbxTodosSucursal->hide();
    }
    PageControl->setCurrentIndex(0);
    dtpFechaIni->setFocus();
    HabilitaSucursales();
    grbTiposMovimiento->setVisible(tipos);
    FTipos->FMarcarTodos = true;
    if (tipos)
        FTipos->Carga(FTabla.tipos);
    // The hook runs after the defaults, so it can change the dates, branches or types they set;
    // LlenaParametros follows it.
    if (FTabla.alMostrar)
        FTabla.alMostrar(*this);
    LlenaParametros();
}

bool TfrmRepBase::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type t = evento->type();
    if ((t == QEvent::ShortcutOverride || t == QEvent::KeyPress) && objeto->isWidgetType() &&
        isAncestorOf(static_cast<QWidget*>(objeto))) {
        // Alt+S is this window's Salir, not the main window's menu "Salir"
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // Qt sends ShortcutOverride before it looks for a shortcut, and accepting it makes the key
        // arrive as a plain KeyPress. Both events are consumed here, but the click happens on the
        // KeyPress, so Salir acts once. With the button hidden or disabled the key is still
        // swallowed and does not reach the main menu.
        if (tecla->key() == Qt::Key_S && tecla->modifiers() == Qt::AltModifier) {
            evento->accept();
            if (t == QEvent::KeyPress && btnSalir->isVisible() && btnSalir->isEnabled())
                btnSalir->click();
            return true;
        }
    }
    // A filter runs before the widget handles the event, and a check box toggles when Space is
    // released, so the flag is already set when toggled fires. Auto-repeated releases are ignored.
    if (t == QEvent::KeyRelease && objeto == cbxTodosSucursal && !static_cast<QKeyEvent*>(evento)->isAutoRepeat() &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Space)
        FTodosPorTecla = true;
    if (t == QEvent::Wheel && isVisible()) {
        // the wheel becomes an arrow key for the focused widget
        auto* rueda = static_cast<QWheelEvent*>(evento);
        QWidget* foco = QApplication::focusWidget();
        if (foco) {
            // A delta of -120 becomes one Down and +120 one Up; zero counts as Down. The size of
            // the delta does not matter: each wheel event gives a single key. With no focused
            // widget the wheel goes on to its own target.
            const int tecla = rueda->angleDelta().y() <= 0 ? Qt::Key_Down : Qt::Key_Up;
            QKeyEvent tecleo(QEvent::KeyPress, tecla, Qt::NoModifier);
            QApplication::sendEvent(foco, &tecleo);
            return true;
        }
        return false;
    }
    // edtArtIni is tested first because a table without the articles group leaves it null. The
    // event is not consumed, so the box still handles its focus change.
    if ((t == QEvent::FocusIn || t == QEvent::FocusOut) && edtArtIni && (objeto == edtArtIni || objeto == edtArtFin))
        MuestraAyudaConsulta(*StBarCat, t == QEvent::FocusIn);
    if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2 &&
        edtArtIni && (objeto == edtArtIni || objeto == edtArtFin)) {
        auto* edit = static_cast<QLineEdit*>(objeto);
        QString elegido;
        // The final box may have its own search through BuscaArticuloFin; the initial box, and a
        // final box without that hook, use the general one.
        if (edit == edtArtFin && BuscaArticuloFin)
            BuscaArticuloFin(edit->text(), elegido);
        else
            SeleccionaArticulo(edit->text(), elegido);
        edit->setText(elegido);
        return true;
    }
    if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2 &&
        FBusquedas.contains(objeto)) {
        // The cast relies on FBusquedas holding combos and nothing else, as the calls to
        // AgregaBusquedaF2 in the constructor do.
        BuscaEnCatalogo(static_cast<QComboBox*>(objeto));
        return true;
    }
    // Leaving a branch combo runs its exit step, and the event then continues to the base class so
    // that the combo also sees the loss of focus.
    if (t == QEvent::FocusOut) {
        if (objeto == cmbSucursalIni)
            cmbSucursalIniExit();
        else if (objeto == cmbSucursalFin)
            cmbSucursalFinExit();
    }
    return QWidget::eventFilter(objeto, evento);
}

void TfrmRepBase::CalculaPeriodo()
{
    FFechaInicial = QDateTime(dtpFechaIni->date(), QTime(0, 0));
    // For whole days the end is the midnight after the last day: 1 to 31 March gives 1 March 00:00
    // to 1 April 00:00. In the other mode both ends start at midnight of their own day, here 31
    // March 00:00 for the end, and AjustaInicioDia and AjustaFinDia then move them.
    if (FTabla.periodo == reportes::TPeriodo::DiasCompletos) {
        FFechaFinal = QDateTime(dtpFechaFin->date().addDays(1), QTime(0, 0));
        return;
    }
    AjustaInicioDia(FFechaInicial);
    FFechaFinal = QDateTime(dtpFechaFin->date(), QTime(0, 0));
    AjustaFinDia(FFechaFinal);
}

bool TfrmRepBase::ValidaParametros()
{
    // Equal dates pass, so a range of one day is accepted. A single-date table skips the
    // comparison.
    if (!FTabla.fechaUnica && dtpFechaFin->date() < dtpFechaIni->date()) {
        ui::Message("La fecha inicial debe ser menor que la fecha final");
        // The corrected date does not let this run go on: false is still returned, and the user
        // has to press Aceptar again.
        if (FTabla.corrigeFechaInicial)
            dtpFechaIni->setDate(dtpFechaFin->date());
        return false;
    }
    if (Usa(reportes::TParametro::TiposMovimiento)) {
        if (!FTipos->HaySeleccion()) {
            ui::Message("Debe seleccionar el tipo de movimiento a procesar");
            dbgTiposMovimiento->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmRepBase::btnAceptarClick()
{
    // The table's own hook takes over the whole click, so the period and the checks of
    // EjecutaReporte do not run unless the hook starts them.
    if (FTabla.aceptar) {
        FTabla.aceptar(*this);
        return;
    }
    EjecutaReporte(true);
}

bool TfrmRepBase::EjecutaReporte(bool conVistaPrevia)
{
    // Emptying the document first keeps a refused or empty run from returning the pages of the
    // previous one; the result is true just when this run left content in it.
    Documento = report::Document();
    CalculaPeriodo();
    if (!ValidaParametros())
        return false;
    GeneraReporte(conVistaPrevia);
    return !Documento.IsEmpty();
}

void TfrmRepBase::GeneraReporte(bool conVistaPrevia)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // whatever happens: query closed, work table dropped, cursor back
    struct AlTerminar {
        TfrmRepBase* f;
        ~AlTerminar()
        {
            // The query is closed before the work tables are dropped, since it may still be
            // reading from one of them.
            f->qryMOvimientos->Close();
            if (DMCorvanta)
                for (const QString& tabla : f->FTablasTrabajo)
                    DMCorvanta->BorraTabla(tabla);
            // The list is emptied even when DMCorvanta is absent and nothing was dropped, so the
            // next run starts with no names.
            f->FTablasTrabajo.clear();
            QApplication::restoreOverrideCursor();
        }
    } alTerminar{this};

    // The address of the returned table is kept, so the hook has to return a reference to
    // something that outlives the run, not to a local.
    FDiseno = FTabla.diseno ? &FTabla.diseno(*this) : nullptr;
    // a first pass may filter by the types chosen too
    FTiposElegidos = Usa(reportes::TParametro::TiposMovimiento) ? CodigosElegidos(true) : QString();
    // A false from prepara ends the run without a message from here. It is asked of the table
    // chosen for this run, which is why FDiseno is set first.
    if (Diseno().prepara && !Diseno().prepara(*this))
        return;
    QString desdeDonde;
    const QString sql = ArmaSentencia(desdeDonde);
    // Stored before the check, so after a run that had nothing to execute it is empty instead of
    // showing the earlier statement.
    UltimaSentencia = sql;
    if (sql.isEmpty())
        return;
    QString error;
    const bool abierta = DMComun && DMComun->AbreConsulta(true, true, *qryMOvimientos, sql, error);
    // A failed opening normally stops here. With sinDatosTrasError the run goes on, and the
    // inactive query then leads to the table's no-data message.
    if (!abierta && !Diseno().sinDatosTrasError)
        return;
    if (!qryMOvimientos->Active() || qryMOvimientos->IsEmpty()) {
        ui::Message(Diseno().sinDatos);
        return;
    }
    // Reached with at least one row in the open query; desdeDonde was handed to ArmaSentencia to
    // be filled and is passed on here.
    ImprimeReporte(desdeDonde, conVistaPrevia);
}
