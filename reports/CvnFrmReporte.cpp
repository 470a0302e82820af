/*
 * Takes a date period, a branch range and a set of movement types from a form and turns them into
 * a printed report. The first show fills the combos and the type grid; accepting computes the
 * period, checks the input, opens the statement from ArmaSentencia and lays the rows out between a
 * common title and footer, with DisenaReporte adding the bands in between. The result stays in
 * Documento, for the preview or for a caller of EjecutaReporte. The grid's selected rows are
 * shared by the SQL filter, the heading and the validation, so code that moves the type query's
 * cursor has to preserve them. One event filter, hooked on the whole application, ties wheel, keys
 * and focus changes to these parameters.
 */
#include "reports/CvnFrmReporte.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaDia.h"
#include "core/datamodule/CvnDMOperaSucursales.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/TPString.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "platform/ui/Dialogs.h"
#include "reports/CvnDMReporte.h"

namespace {

QDateTime RelojSistema()
{
    return QDateTime::currentDateTime();
}

// Keeps the grid's selected rows across cursor moves of its dataset (a move
// with the controls disabled resets the grid, which loses its selection).
class ConservaSeleccion {
public:
    // Remembers row numbers, not indexes, because a model reset invalidates indexes. The rows must
    // therefore keep their order while the object lives, and the grid must outlive it.
    explicit ConservaSeleccion(QTableView& grid) : grid_(grid)
    {
        if (QItemSelectionModel* m = grid_.selectionModel())
            for (const QModelIndex& i : m->selectedRows())
                filas_ << i.row();
    }
    ~ConservaSeleccion()
    {
        QItemSelectionModel* m = grid_.selectionModel();
        // The view may have lost its model in the meantime; then there is nothing to select in.
        if (!m || !grid_.model())
            return;
        QItemSelection s;
        for (int f : filas_) {
            // A row number past the end gives an invalid index and is dropped, so a shorter list
            // loses just those rows.
            const QModelIndex i = grid_.model()->index(f, 0);
            if (i.isValid())
                s.select(i, i);
        }
        // Column 0 stands for the row: the Rows flag widens it to all columns. With no remembered
        // rows the selection is empty and ClearAndSelect leaves the grid unselected.
        m->select(s, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private:
    QTableView& grid_;
    QList<int> filas_;
};

} // namespace

// The one clock of the reports: the default dates and the report's own clock read it through this
// pointer, so replacing it moves both. It must not be null, as it is called unchecked.
QDateTime (*gRelojReportes)() = RelojSistema;

// Picks the text by the type of the value: dates and numbers go through their mask, other types
// ignore it. Null gives an empty text, not a zero. ImprimeReporte installs it as the formatter of
// the report.
QString FormateaValorReporte(const QVariant& valor, const QString& mascara)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    const QMetaType::Type tipo = QMetaType::Type(valor.typeId());
    if (tipo == QMetaType::QDateTime || tipo == QMetaType::QDate) {
        // A plain date gets midnight so that both date types share one formatter.
        const QDateTime fh = tipo == QMetaType::QDate ? QDateTime(valor.toDate(), QTime(0, 0))
                                                      : valor.toDateTime();
        // The mask is read by FormateaFechaHora, not by Qt, so its letters differ from those of
        // the date editors: the month is "mm" here and "MM" there.
        return FormateaFechaHora(mascara.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mascara, fh);
    }
    const bool numero = tipo == QMetaType::Double || tipo == QMetaType::Int ||
                        tipo == QMetaType::LongLong || tipo == QMetaType::UInt ||
                        tipo == QMetaType::ULongLong || tipo == QMetaType::Float;
    if (numero && !mascara.isEmpty())
        return FormateaNumero(mascara, valor.toDouble());
    // Fifteen significant digits hide the binary rounding of a double: 0.1 + 0.2 prints as 0.3,
    // and 1234.50 as 1234.5. Integers skip this and keep all their digits.
    if (numero && (tipo == QMetaType::Double || tipo == QMetaType::Float))
        return QString::number(valor.toDouble(), 'g', 15);
    return valor.toString();
}

TfrmRepBase::TfrmRepBase(QWidget* parent)
    : QWidget(parent)
    , qryTipoMovimiento(std::make_unique<data::Query>())
    , qryMOvimientos(std::make_unique<data::Query>())
{
    // close() deletes the form, so it must be created with new, and a pointer to it is dead once
    // it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    data::Connection* conexion = DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
    qryTipoMovimiento->SetConnection(conexion);
    qryTipoMovimiento->SetName("qryTipoMovimiento");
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
    // The order fixes the page numbers: index 0, the parameters, is the page that FormShow and
    // ImprimeReporte return to.
    PageControl->addWidget(TbShtParametros);
    PageControl->addWidget(TbShtReporte);

    // The outer layout holds the scroll area and, below it, the buttons; the parameters go in the
    // inner one. The buttons thus stay in view however many parameters are added.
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
    // Ticked before its signal is connected, so no handler runs on the still empty combos.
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

    grbTiposMovimiento = new QGroupBox("Tipos de movimientos");
    grbTiposMovimiento->setObjectName("grbTiposMovimiento");
    auto* tipos = new QVBoxLayout(grbTiposMovimiento);
    cbxTipoMovimiento = new QCheckBox("Todos");
    cbxTipoMovimiento->setObjectName("cbxTipoMovimiento");
    cbxTipoMovimiento->setChecked(true);
    dbgTiposMovimiento = new QTableView;
    dbgTiposMovimiento->setObjectName("dbgTiposMovimiento");
    dbgTiposMovimiento->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTiposMovimiento->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgTiposMovimiento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DSTipoMovimiento = new data::DataSetModel(qryTipoMovimiento.get(), this);
    DSTipoMovimiento->AddColumn("codigo_movimiento", QString::fromUtf8("Código"), 8);
    DSTipoMovimiento->AddColumn("descripcion", QString::fromUtf8("Descripción"), 36);
    DSTipoMovimiento->SetReadOnly(true);
    DSTipoMovimiento->AttachView(dbgTiposMovimiento);
    tipos->addWidget(cbxTipoMovimiento);
    tipos->addWidget(dbgTiposMovimiento);
    LayoutParametros->addWidget(grbTiposMovimiento);

    auto* botones = new QHBoxLayout;
    btnAceptar = new QPushButton("&Aceptar");
    btnAceptar->setObjectName("btnAceptar");
    btnSalir = new QPushButton("&Salir");
    btnSalir->setObjectName("btnSalir");
    btnSalir->setShortcut(Qt::Key_Escape);
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnSalir);
    LayoutParametros->addStretch();
    capa->addLayout(botones);

    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { close(); });
    connect(cbxTodosSucursal, &QCheckBox::toggled, this, [this] { cbxTodosSucursalClick(); });
    connect(cbxTipoMovimiento, &QCheckBox::toggled, this, [this] { cbxTipoMovimientoClick(); });
    cmbSucursalIni->installEventFilter(this);
    cmbSucursalFin->installEventFilter(this);
    dbgTiposMovimiento->installEventFilter(this);
    // An item view gets its keys itself but its mouse events on the viewport, so both need the
    // filter.
    dbgTiposMovimiento->viewport()->installEventFilter(this);
    // Seen from here on: the events of the whole application, before the filters of the single
    // widgets. An event of a combo or grid filtered above that is not consumed passes through
    // eventFilter twice, so its handling must bear repetition.
    qApp->installEventFilter(this);
}

TfrmRepBase::~TfrmRepBase()
{
    // Unhooked before the members are destroyed, since the filter reads FBusquedas and the widgets
    // while events of other windows may still arrive.
    qApp->removeEventFilter(this);
}

void TfrmRepBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event again after a hide or a minimise; the flag keeps the user's parameters
    // from being reset then.
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
}

void TfrmRepBase::closeEvent(QCloseEvent* event)
{
    qryTipoMovimiento->Close();
    qryMOvimientos->Close();
    QWidget::closeEvent(event);
}

// Takes the first blank-separated field of the shown text as the code, so an item must begin with
// its code and the code can hold no blank.
QString TfrmRepBase::CodigoCombo(const QComboBox& combo)
{
    return ExtraeCampo(combo.currentText(), " ", 1);
}

// Sets the defaults: from the first of the month to today, all branches, all movement types. The
// order matters: the combos are filled before HabilitaSucursales picks their first and last item,
// and the type query is loaded before its rows are selected.
void TfrmRepBase::FormShow()
{
    const QDate hoy = gRelojReportes().date();
    dtpFechaIni->setDate(PrimerDiaMes(hoy));
    dtpFechaFin->setDate(hoy);
    bool matriz = false;
    if (UsaSucursales() && DMReporte && DMComun) {
        LlenaCombosSucursales(*DMReporte->qryReporte, *cmbSucursalIni, *cmbSucursalFin);
        // The branch range can be changed just when the current branch is the one stored as
        // sucursal_matriz; elsewhere the check box and the combos stay disabled.
        matriz = gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
    }
    grbSucursales->setVisible(UsaSucursales());
    cmbSucursalIni->setEnabled(matriz);
    cmbSucursalFin->setEnabled(matriz);
    cbxTodosSucursal->setEnabled(matriz);
    {
        // Blocked because HabilitaSucursales is called below anyway; the signal would run it
        // before the focus is set.
        const QSignalBlocker bloqueo(cbxTodosSucursal);
        cbxTodosSucursal->setChecked(true);
    }
    PageControl->setCurrentIndex(0);
    dtpFechaIni->setFocus();
    HabilitaSucursales();
    grbTiposMovimiento->setVisible(UsaTiposMovimiento());
    // Must be on before cbxTipoMovimientoClick below, which selects nothing while it is off.
    FMarcarTodos = true;
    if (UsaTiposMovimiento()) {
        TDMReporte::CargaTiposMovimiento(*qryTipoMovimiento, CodigoTipos());
        // If the box was already ticked no signal would come, and if it was not, one would come
        // too many; blocking it and calling the handler once below covers both cases.
        const QSignalBlocker bloqueo(cbxTipoMovimiento);
        cbxTipoMovimiento->setChecked(true);
    }
    if (UsaTiposMovimiento())
        cbxTipoMovimientoClick();
    MuestraForma();
}

void TfrmRepBase::HabilitaSucursales()
{
    const bool habilita = !cbxTodosSucursal->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(cmbSucursalIni), static_cast<QWidget*>(cmbSucursalFin),
                       static_cast<QWidget*>(lblSucursalIni), static_cast<QWidget*>(lblSucursalFin)})
        w->setEnabled(habilita && cbxTodosSucursal->isEnabled());
    if (!habilita) {
        if (cmbSucursalIni->count() > 0)
            cmbSucursalIni->setCurrentIndex(0);
        cmbSucursalFin->setCurrentIndex(cmbSucursalFin->count() - 1);
    } else {
        cmbSucursalIni->setFocus();
    }
}

void TfrmRepBase::cbxTodosSucursalClick()
{
    HabilitaSucursales();
}

// Runs when the initial combo loses the focus and drags the final one along: initial 4 and final 2
// become 4 and 4. The comparison is by position, so both combos must hold the same branches in the
// same order.
void TfrmRepBase::cmbSucursalIniExit()
{
    if (cmbSucursalFin->currentIndex() < cmbSucursalIni->currentIndex())
        cmbSucursalFin->setCurrentIndex(cmbSucursalIni->currentIndex());
}

// The mirror case: the combo just left wins, so initial 4 and final 2 become 2 and 2.
void TfrmRepBase::cmbSucursalFinExit()
{
    if (cmbSucursalFin->currentIndex() < cmbSucursalIni->currentIndex())
        cmbSucursalIni->setCurrentIndex(cmbSucursalFin->currentIndex());
}

void TfrmRepBase::cbxTipoMovimientoClick()
{
    // The flag is off while the code unticks the box on its own and the selected rows have to
    // stay.
    if (FMarcarTodos)
        MarcaTodosTipos();
}

// Makes the grid follow the check box: ticked selects the rows, unticked clears them. It needs an
// open type query and does nothing without one.
void TfrmRepBase::MarcaTodosTipos()
{
    QItemSelectionModel* m = dbgTiposMovimiento->selectionModel();
    if (!m || !qryTipoMovimiento->Active())
        return;
    const bool marca = cbxTipoMovimiento->isChecked();
    const bool perfil002 = DMComun && DMComun->EsPerfil002();
    const int tipo = qryTipoMovimiento->FieldByName("tipo_de_operacion").Index();
    QItemSelection s;
    // Unticked, the loop does not run and the empty selection clears the grid at the end. RowValue
    // reads by row number, so the cursor need not move.
    for (int fila = 0; marca && fila < qryTipoMovimiento->RecordCount(); ++fila) {
        if (perfil002 && tipo >= 0 && qryTipoMovimiento->RowValue(fila, tipo).toString() == "J")
            continue;
        const QModelIndex i = DSTipoMovimiento->index(fila, 0);
        s.select(i, i);
    }
    {
        // The scope has to close before the select below: its destructor puts the old rows back
        // and would otherwise undo the new selection.
        ConservaSeleccion conserva(*dbgTiposMovimiento);
        qryTipoMovimiento->First();
    }
    m->select(s, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Builds the condition from the selected rows. It begins with AND, so it must follow another
// condition. With no row selected it is empty and restricts nothing.
QString TfrmRepBase::FiltroTiposMovimiento()
{
    QString lista;
    {
        ConservaSeleccion conserva(*dbgTiposMovimiento);
        TDMReporte::CodigosSeleccionados(true, *qryTipoMovimiento, lista, *dbgTiposMovimiento);
    }
    if (lista.isEmpty())
        return {};
    QString sinComa;
    // The list comes with a separator after its last code: "3,7," becomes "3,7" and the result "
    // AND  cod_movimiento IN ( 3,7)".
    QuitaUltimoCaracter(lista, sinComa);
    return " AND  cod_movimiento IN ( " + sinComa + ")";
}

// Serves the application-wide hook and the widget hooks alike, so each branch tests the object or
// the event type first. Returning true consumes the event; the branches that just observe return
// false.
bool TfrmRepBase::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type t = evento->type();
    if (t == QEvent::Wheel && isVisible()) {
        // the wheel becomes an arrow key for the focused widget
        auto* rueda = static_cast<QWheelEvent*>(evento);
        QWidget* foco = QApplication::focusWidget();
        if (foco) {
            // A notch up (+120) sends Key_Up and a notch down (-120) Key_Down. The key press
            // passes through this filter again, but it is no wheel event, so there is no loop.
            const int tecla = rueda->angleDelta().y() <= 0 ? Qt::Key_Down : Qt::Key_Up;
            QKeyEvent tecleo(QEvent::KeyPress, tecla, Qt::NoModifier);
            QApplication::sendEvent(foco, &tecleo);
            return true;
        }
        return false;
    }
    if (objeto == dbgTiposMovimiento && t == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                             Qt::AltModifier);
        if (k->key() == Qt::Key_Control &&
            (mods == Qt::ShiftModifier || mods == Qt::ControlModifier)) {
            FMarcarTodos = false;
            cbxTipoMovimiento->setChecked(false);
        }
        FMarcarTodos = true;
        return false;
    }
    if (objeto == dbgTiposMovimiento->viewport() && t == QEvent::MouseButtonRelease) {
        cbxTipoMovimiento->setChecked(false);
        return false;
    }
    if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2 &&
        FBusquedas.contains(objeto)) {
        // The cast holds because AgregaBusquedaF2, which takes a combo, fills FBusquedas.
        // Returning true also keeps the combo's own filter from opening the search a second time.
        BuscaEnCatalogo(static_cast<QComboBox*>(objeto));
        return true;
    }
    // Not consumed: the combo still needs the event for its own focus handling.
    if (t == QEvent::FocusOut) {
        if (objeto == cmbSucursalIni)
            cmbSucursalIniExit();
        else if (objeto == cmbSucursalFin)
            cmbSucursalFinExit();
    }
    return QWidget::eventFilter(objeto, evento);
}

// Turns the two dates into the instants of the period. It must run before the statement and the
// heading are built, as LlenaEncabezado prints these members and not the editors.
void TfrmRepBase::CalculaPeriodo()
{
    FFechaInicial = QDateTime(dtpFechaIni->date(), QTime(0, 0));
    AjustaInicioDia(FFechaInicial);
    FFechaFinal = QDateTime(dtpFechaFin->date(), QTime(0, 0));
    AjustaFinDia(FFechaFinal);
}

bool TfrmRepBase::ValidaParametros()
{
    // Equal dates are accepted as a period of one day. Otherwise the initial date is pulled back
    // to the final one, so 10/05 to 03/05 becomes 03/05 to 03/05 and accepting again passes this
    // test.
    if (dtpFechaFin->date() < dtpFechaIni->date()) {
        ui::Message("La fecha inicial debe ser menor que la fecha final");
        dtpFechaIni->setDate(dtpFechaFin->date());
        return false;
    }
    if (UsaTiposMovimiento()) {
        bool hay = false;
        {
            ConservaSeleccion conserva(*dbgTiposMovimiento);
            hay = HayRenglonesSeleccionados(*dbgTiposMovimiento);
        }
        if (!hay) {
            ui::Message("Debe seleccionar el tipo de movimiento a procesar");
            dbgTiposMovimiento->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmRepBase::btnAceptarClick()
{
    EjecutaReporte(true);
}

// Returns whether a document came out. Documento is emptied first, so after a rejected parameter
// or a query without rows it does not still hold the previous report. Without the preview the
// caller finds the pages in Documento.
bool TfrmRepBase::EjecutaReporte(bool conVistaPrevia)
{
    Documento = report::Document();
    CalculaPeriodo();
    if (!ValidaParametros())
        return false;
    GeneraReporte(conVistaPrevia);
    return !Documento.IsEmpty();
}

bool TfrmRepBase::AbreReporte(const QString& sql)
{
    QString error;
    return DMComun && DMComun->AbreConsulta(true, true, *qryMOvimientos, sql, error);
}

QString TfrmRepBase::MensajeSinDatos() const
{
    return QString::fromUtf8("No existe información para los datos seleccionados");
}

void TfrmRepBase::GeneraReporte(bool conVistaPrevia)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // whatever happens: query closed, work table dropped, cursor back
    struct AlTerminar {
        TfrmRepBase* f;
        ~AlTerminar()
        {
            f->qryMOvimientos->Close();
            // An empty name means that this report uses no work table.
            if (!f->FTablaTrabajo.isEmpty() && DMCorvanta)
                DMCorvanta->BorraTabla(f->FTablaTrabajo);
            QApplication::restoreOverrideCursor();
        }
    } alTerminar{this};

    QString desdeDonde;
    const QString sql = ArmaSentencia(desdeDonde);
    UltimaSentencia = sql;
    // An empty statement ends the run without a message; the cleanup above still happens.
    if (sql.isEmpty())
        return;
    AbreReporte(sql);
    // The state of the query decides, not the result of AbreReporte: a statement that did not open
    // and one without rows end here alike.
    if (!qryMOvimientos->Active() || qryMOvimientos->IsEmpty()) {
        ui::Message(MensajeSinDatos());
        return;
    }
    ImprimeReporte(desdeDonde, conVistaPrevia);
}

// Lists the days and branches that the report's rows cover. desdeDonde is appended as it stands,
// so it must begin with a blank and the FROM, carry no ORDER BY, and name a source with
// fecha_hora_corte and sucursal.
QString TfrmRepBase::SentenciaFaltantes(const QString& desdeDonde) const
{
    const QString fecha = data::dialect::DayTextOfColumn(TipoBase(), "fecha_hora_corte");
    return data::dialect::DatePrefix(TipoBase()) + "SELECT DISTINCT " + fecha + " fecha, sucursal" +
           desdeDonde + " ORDER BY fecha,sucursal";
}

// Gives the range that the found days are compared with: branch codes, not the combo texts, and
// plain dates without the hours of the period.
void TfrmRepBase::RangoFaltantes(QString& sucursalIni, QString& sucursalFin, QDate& desde,
                                 QDate& hasta) const
{
    sucursalIni = CodigoCombo(*cmbSucursalIni);
    sucursalFin = CodigoCombo(*cmbSucursalFin);
    desde = dtpFechaIni->date();
    hasta = dtpFechaFin->date();
}

// Adds pairs of item name and text; ImprimeReporte prints them in this order, one title line per
// pair.
void TfrmRepBase::LlenaEncabezado(QList<QPair<QString, QString>>& lineas)
{
    const QString ini = QuitaEspacios(cmbSucursalIni->currentText());
    const QString fin = QuitaEspacios(cmbSucursalFin->currentText());
    const QString formato = "dd mmm yyyy hh:mm";
    lineas << qMakePair(QString("QRLblPeriodo"), "Del " + FormateaFechaHora(formato, FFechaInicial) +
                                                     " al " + FormateaFechaHora(formato, FFechaFinal));
    QString tipos;
    if (cbxTipoMovimiento->isChecked()) {
        TDMReporte::TextoTodosMovimientos(tipos);
    } else {
        QString lista;
        {
            ConservaSeleccion conserva(*dbgTiposMovimiento);
            TDMReporte::CodigosSeleccionados(false, *qryTipoMovimiento, lista, *dbgTiposMovimiento);
        }
        QuitaUltimoCaracter(lista, tipos);
    }
    if (UsaTiposMovimiento())
        lineas << qMakePair(QString("QRLblTipoMovto"), "Tipo Movimiento: " + tipos);
    // A range of a single branch shows it once; otherwise the texts are joined as "first a last".
    lineas << qMakePair(QString("QRLblSucursal"),
                        "Sucursal:  " + (ini == fin ? ini : ini + " a " + fin));
}

// Lays out and runs the report over the open query. FFaltantes and the heading are filled first
// because the bands take their texts from them; the query must stay open until Run returns.
void TfrmRepBase::ImprimeReporte(const QString& desdeDonde, bool conVistaPrevia)
{
    FFaltantes.clear();
    const QString faltantes = SentenciaFaltantes(desdeDonde);
    if (!faltantes.isEmpty() && DMComun && DMReporte) {
        // A failing statement leaves the list empty without a message, but
        // goes to the daily log with its text.
        QString error;
        // Opened just to learn whether the statement runs, then closed: ListaFechasFaltantes
        // receives its text and not the open query.
        const bool valida = DMComun->AbreConsulta(false, true, *DMReporte->qryTemp, faltantes, error);
        DMReporte->qryTemp->Close();
        if (valida) {
            QString ini, fin;
            QDate desde, hasta;
            RangoFaltantes(ini, fin, desde, hasta);
            ListaFechasFaltantes(data::Fragment(faltantes), ini, fin, FFaltantes, desde, hasta);
        }
    }
    FEncabezado.clear();
    LlenaEncabezado(FEncabezado);

    report::Report reporte;
    reporte.title = TituloReporte();
    reporte.page.orientation = Orientacion();
    reporte.SetFormatter(FormateaValorReporte);
    reporte.SetClock([] { return gRelojReportes(); });

    // title: company, logo, report name, heading lines, "Obtenido en:"
    const double ancho = reporte.page.ContentWidth();
    // The height starts at 0 and is set once the lines are placed. With three heading lines: 22 +
    // 26 + 3 x 17 = 99 for "Obtenido en:", and 20 more make 119.
    report::Band& titulo = reporte.AddBand(report::BandKind::Title, 0, "qrpageheader");
    double top = 0;
    report::Item empresa = Etiqueta("QRLblEmpresa", gNombreEmpresa, 0, ancho,
                                    report::Align::Center, true);
    empresa.font.pointSize = 12;
    empresa.height = 20;
    titulo.Add(empresa);
    // The logo does not advance top: its height of 48 equals the 22 + 26 of the company and report
    // name rows beside it.
    if (!gImagenLogo.isNull()) {
        report::Item logo;
        logo.name = "QRImgLogoEmpresa";
        logo.kind = report::ItemKind::Image;
        logo.image = gImagenLogo;
        logo.width = 96;
        logo.height = 48;
        titulo.Add(logo);
    }
    top += 22;
    report::Item nombre = Etiqueta("QRLblNombreReporte", TituloReporte(), 0, ancho,
                                   report::Align::Center, true);
    nombre.top = top;
    titulo.Add(nombre);
    top += 26;
    for (const auto& [clave, texto] : FEncabezado) {
        report::Item linea = Etiqueta(clave, texto, 0, ancho);
        linea.top = top;
        titulo.Add(linea);
        top += 17;
    }
    report::Item obtenido = Etiqueta("QRObtenidoEn", "Obtenido en: " + gSucursal + " " + gNombreSucursal,
                                     0, ancho);
    obtenido.top = top;
    obtenido.font.pointSize = 7;
    titulo.Add(obtenido);
    top += 20;
    titulo.height = top;

    // The report's own bands go in here, after the title and before the footer; FFaltantes is
    // already filled, so AgregaFaltantes can be called from it.
    DisenaReporte(reporte);

    report::Band& pie = reporte.AddBand(report::BandKind::PageFooter, 20, "qrpagefooter");
    report::Item fecha;
    fecha.name = "QRSysFecha";
    fecha.kind = report::ItemKind::SystemData;
    fecha.system = report::SystemData::DateTime;
    fecha.text = QString::fromUtf8("Fecha emisión:  ");
    fecha.width = 300;
    fecha.font.pointSize = 8;
    pie.Add(fecha);
    report::Item hoja;
    hoja.name = "QRSysHoja";
    hoja.kind = report::ItemKind::SystemData;
    hoja.system = report::SystemData::PageNumber;
    hoja.text = "Hoja:  ";
    hoja.left = ancho - 100;
    hoja.width = 100;
    hoja.align = report::Align::Right;
    hoja.font.pointSize = 8;
    pie.Add(hoja);

    report::DataSetSource fuente(*qryMOvimientos);
    Documento = reporte.Run(fuente);
    // Set after Run, whose result replaces the whole document.
    Documento.title = TituloReporte();

    QString impresora;
    // The printer comes from the cash register's row when that data is open; otherwise
    // ResolvePrinter gets an empty name to decide on.
    if (DMComun && DMComun->DataCajas && DMComun->DataCajas->Active())
        impresora = QuitaEspacios(DMComun->DataCajas->FieldByName("impresora_reportes").AsString());
    NombreImpresora = report::ResolvePrinter(impresora);
    if (conVistaPrevia)
        report::Preview(Documento, NombreImpresora, this);
    PageControl->setCurrentIndex(0);
}

// Leaves top and height at the item's defaults; callers that stack lines set top themselves, as
// the title does.
report::Item TfrmRepBase::Etiqueta(const QString& nombre, const QString& texto, double left,
                                   double width, report::Align align, bool negrita)
{
    report::Item i;
    i.name = nombre;
    i.kind = report::ItemKind::Label;
    i.text = texto;
    i.left = left;
    i.width = width;
    i.align = align;
    i.font.bold = negrita;
    return i;
}

// The item takes the name of its field, so a second item on the same field needs another name set
// by the caller.
report::Item TfrmRepBase::Campo(const QString& campo, double left, double width,
                                const QString& mascara, report::Align align)
{
    report::Item i;
    i.name = campo;
    i.kind = report::ItemKind::Field;
    i.field = campo;
    i.left = left;
    i.width = width;
    i.mask = mascara;
    i.align = align;
    return i;
}

// Starts from Campo so that the summed column and its mask match the detail item, then changes the
// kind. Its own name tells the total from the detail field.
report::Item TfrmRepBase::Suma(const QString& nombre, const QString& campo, double left,
                               double width, const QString& mascara)
{
    report::Item i = Campo(campo, left, width, mascara, report::Align::Right);
    i.name = nombre;
    i.kind = report::ItemKind::Sum;
    return i;
}

void TfrmRepBase::AgregaFaltantes(report::Band& resumen, double top)
{
    report::Item memo;
    memo.name = "QRInfoNoProcesados";
    memo.kind = report::ItemKind::Memo;
    memo.text = FFaltantes.join("\n");
    memo.top = top;
    memo.width = 700;
    memo.height = 16;
    memo.font.pointSize = 8;
    resumen.Add(memo);
    // The band grows just enough to hold the memo and never shrinks: height 40 with top 30 becomes
    // 46, while height 60 stays 60.
    resumen.height = std::max(resumen.height, top + 16);
}

// A "Todos" range: ticked, both combos disabled on their first and last item.
QGroupBox* TfrmRepBase::RangoTodos(const QString& titulo, const QString& nombre, QCheckBox*& todos,
                 QComboBox*& ini, QComboBox*& fin)
{
    auto* g = new QGroupBox(titulo);
    auto* capa = new QGridLayout(g);
    todos = new QCheckBox("Todos");
    todos->setObjectName("cbxTodos" + nombre);
    todos->setChecked(true);
    ini = new QComboBox;
    // The last letter is cut for the combos: "Articulos" gives cbxTodosArticulos but
    // cmbArticuloIni and cmbArticuloFin.
    ini->setObjectName("cmb" + QString(nombre).chopped(1) + "Ini");
    fin = new QComboBox;
    fin->setObjectName("cmb" + QString(nombre).chopped(1) + "Fin");
    capa->addWidget(todos, 0, 0, 1, 2);
    capa->addWidget(new QLabel("Inicial:"), 1, 0);
    capa->addWidget(ini, 1, 1);
    capa->addWidget(new QLabel("Final:"), 2, 0);
    capa->addWidget(fin, 2, 1);
    auto habilita = [todos, ini, fin] {
        const bool on = !todos->isChecked();
        ini->setEnabled(on);
        fin->setEnabled(on);
        if (!on) {
            // Empty combos get -1, no selection; with 3 items the range becomes 0 to 2.
            ini->setCurrentIndex(ini->count() > 0 ? 0 : -1);
            fin->setCurrentIndex(fin->count() - 1);
        }
    };
    // The group is the context object, so both connections end with it.
    QObject::connect(todos, &QCheckBox::toggled, g, habilita);
    QObject::connect(ini, &QComboBox::currentIndexChanged, g, [ini, fin] {
        if (fin->currentIndex() < ini->currentIndex())
            fin->setCurrentIndex(ini->currentIndex());
    });
    return g;
}


// Ties a catalogue search to F2 on this combo. A second call for the same combo replaces its
// entry. The pointer is kept as key, so the combo should live as long as the form.
void TfrmRepBase::AgregaBusquedaF2(QComboBox* combo, const QString& tabla, const QString& titulo,
                                   int longitud)
{
    FBusquedas.insert(combo, TBusquedaF2{tabla, titulo, longitud});
    combo->installEventFilter(this);
}

// Starts the search from the code now shown. A cancelled search leaves the combo untouched.
void TfrmRepBase::BuscaEnCatalogo(QComboBox* combo)
{
    const auto b = FBusquedas.value(combo);
    QString codigo = CodigoCombo(*combo);
    QString descripcion;
    const int antes = combo->currentIndex();
    if (!BuscaCatalogo(0, QString(), QString(), b.titulo, b.tabla, codigo, descripcion))
        return;
    const int i = BuscaEnCombo(combo, codigo, b.longitud);
    // A code that the combo does not hold gives a negative index; the former item is then kept
    // instead of clearing the combo.
    combo->setCurrentIndex(i >= 0 ? i : antes);
}
