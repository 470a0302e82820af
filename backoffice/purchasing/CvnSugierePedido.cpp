// The suggestion dialog: its controls, the filter list and the two runs.
// The offer choice and the offer orders are in CvnSugierePedidoOfertas.cpp.
#include "backoffice/purchasing/CvnSugierePedido.h"

#include <QApplication>
#include <algorithm>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/search/CvnTiposMovimientoLista.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

// Trimmed, so that padded text columns compare equal to codes typed or held elsewhere.
QString Txt(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}
double Num(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsFloat();
}

// The order's totals and the stock dataset's calculated fields stay off
// during a run and come back at its end, whatever way it ends.
class SinTotales {
public:
    // Takes the present values first. DMPedidos must exist, and CalculaSubtotalPedido has to be
    // called by the run itself once the object is gone.
    SinTotales() : campos_(gCalculaCamposExistencias), totaliza_(DMPedidos->TotalizaActivo)
    {
        gCalculaCamposExistencias = false;
        DMPedidos->TotalizaActivo = false;
    }
    ~SinTotales()
    {
        // Puts back the values found, not true, so a run started with either switch already off
        // leaves it off.
        gCalculaCamposExistencias = campos_;
        DMPedidos->TotalizaActivo = totaliza_;
    }

private:
    bool campos_, totaliza_;
};

// One filled subcategory is enough: such an article is suggested by attribute pairs, and its line
// gets rows in DataAtributosPedido.
bool ConMatriz(const QString& subcate1, const QString& subcate2)
{
    return !subcate1.trimmed().isEmpty() || !subcate2.trimmed().isEmpty();
}

// The starting message of both runs. Adding a line clears it, so it is still there at the end when
// no suggested line was accepted.
const char* const kSinArticulos =
    "No hay articulos inventariables a procesar en los filtros seleccionados";

} // namespace

TfrmSugierePedido::TfrmSugierePedido(QWidget* owner)
    : QDialog(owner), DataFiltros(std::make_unique<data::DataSet>()),
      qryTipoMovimiento(std::make_unique<data::Query>())
{
    setObjectName(QStringLiteral("frmSugierePedido"));
    setWindowTitle(QStringLiteral("Opciones para sugerir nuevo pedido"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Object names are given one by one through this helper.
    auto nombra = [](QObject* o, const char* n) { o->setObjectName(QString::fromLatin1(n)); };
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;

    rdgFormaSugerir = new TGrupoRadio(this);
    nombra(rdgFormaSugerir, "rdgFormaSugerir");
    rdgFormaSugerir->setTitle(QStringLiteral("Sugerir pedido por"));
    rdgFormaSugerir->FijaItems({QString::fromUtf8("Reposición"), QStringLiteral("Punto de Reorden")});
    // Chosen before the signal is connected, so CambiaFormaSugerir cannot run while the controls
    // it touches do not exist yet.
    rdgFormaSugerir->FijaItemIndex(0);
    connect(rdgFormaSugerir, &TGrupoRadio::Click, this, [this](int) { CambiaFormaSugerir(); });
    arriba->addWidget(rdgFormaSugerir);

    grbOfertas = new QGroupBox(QString::fromUtf8("Considerar Ofertas del día"), this);
    nombra(grbOfertas, "grbOfertas");
    auto* go = new QVBoxLayout(grbOfertas);
    cmbFechaOferta = new QComboBox(grbOfertas);
    nombra(cmbFechaOferta, "cmbFechaOferta");
    chbElegirOferta = new QCheckBox(QStringLiteral("Permite elegir la oferta"), grbOfertas);
    nombra(chbElegirOferta, "chbElegirOferta");
    chbElegirOferta->setChecked(true);
    go->addWidget(cmbFechaOferta);
    go->addWidget(chbElegirOferta);
    arriba->addWidget(grbOfertas);

    grbFechas = new QGroupBox(QStringLiteral("Fechas de venta para reposición"), this);
    nombra(grbFechas, "grbFechas");
    auto* gf = new QGridLayout(grbFechas);
    dtpFechaIni = new QDateEdit(grbFechas);
    nombra(dtpFechaIni, "dtpFechaIni");
    DTPHoraIni = new QTimeEdit(grbFechas);
    nombra(DTPHoraIni, "DTPHoraIni");
    dtpFechaFin = new QDateEdit(grbFechas);
    nombra(dtpFechaFin, "dtpFechaFin");
    DTPHoraFin = new QTimeEdit(grbFechas);
    nombra(DTPHoraFin, "DTPHoraFin");
    for (QDateEdit* d : {dtpFechaIni, dtpFechaFin}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit* t : {DTPHoraIni, DTPHoraFin})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    gf->addWidget(new QLabel(QStringLiteral("Inicial:"), grbFechas), 0, 0);
    gf->addWidget(dtpFechaIni, 0, 1);
    gf->addWidget(DTPHoraIni, 0, 2);
    gf->addWidget(new QLabel(QStringLiteral("Final:"), grbFechas), 1, 0);
    gf->addWidget(dtpFechaFin, 1, 1);
    gf->addWidget(DTPHoraFin, 1, 2);
    arriba->addWidget(grbFechas);
    raiz->addLayout(arriba);

    grbClasificacion = new QGroupBox(QStringLiteral("Procesar"), this);
    nombra(grbClasificacion, "grbClasificacion");
    auto* gc = new QGridLayout(grbClasificacion);
    rgpClasificacion = new TGrupoRadio(grbClasificacion);
    nombra(rgpClasificacion, "rgpClasificacion");
    rgpClasificacion->setTitle(QStringLiteral("Filtro"));
    connect(rgpClasificacion, &TGrupoRadio::Click, this, [this](int) { CambiaClasificacion(); });
    cbxTodoClasificacion = new QCheckBox(QStringLiteral("Todos"), grbClasificacion);
    nombra(cbxTodoClasificacion, "cbxTodoClasificacion");
    cbxTodoClasificacion->setChecked(true);
    // Connected to clicked, not toggled: setChecked in CambiaClasificacion emits no clicked, so
    // code that ticks the box does not run HabilitaRango or move the focus.
    connect(cbxTodoClasificacion, &QCheckBox::clicked, this, [this] { HabilitaRango(); });
    cmbClasificacionIni = new QComboBox(grbClasificacion);
    nombra(cmbClasificacionIni, "cmbClasificacionIni");
    cmbClasificacionFin = new QComboBox(grbClasificacion);
    nombra(cmbClasificacionFin, "cmbClasificacionFin");
    lblInicial = new QLabel(QStringLiteral("Inicial:"), grbClasificacion);
    lblFinal = new QLabel(QStringLiteral("Final:"), grbClasificacion);
    for (QComboBox* c : {cmbClasificacionIni, cmbClasificacionFin}) {
        c->setMinimumWidth(260);
        // The filter gives both boxes F2 for the look-up and their own handling of Enter.
        c->installEventFilter(this);
    }
    btnAgregar = new QPushButton(QStringLiteral("Agregar Filtro"), grbClasificacion);
    nombra(btnAgregar, "btnAgregar");
    // Without this the button would become the dialog's default while it has the focus, and Enter
    // would add a filter.
    btnAgregar->setAutoDefault(false);
    connect(btnAgregar, &QPushButton::clicked, this, [this] { AgregaFiltro(); });
    GridFiltros = new QTableView(grbClasificacion);
    nombra(GridFiltros, "GridFiltros");
    GridFiltros->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridFiltros->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFiltros->installEventFilter(this);
    gc->addWidget(rgpClasificacion, 0, 0, 3, 1);
    gc->addWidget(cbxTodoClasificacion, 0, 1, 1, 2);
    gc->addWidget(lblInicial, 1, 1);
    gc->addWidget(cmbClasificacionIni, 1, 2);
    gc->addWidget(lblFinal, 2, 1);
    gc->addWidget(cmbClasificacionFin, 2, 2);
    gc->addWidget(btnAgregar, 3, 2);
    gc->addWidget(GridFiltros, 4, 0, 1, 3);
    raiz->addWidget(grbClasificacion, 1);

    chbAgregaArticulosSinMovimientos =
        new QCheckBox(QString::fromUtf8("Agregar artículos sin movimientos"), this);
    nombra(chbAgregaArticulosSinMovimientos, "chbAgregaArticulosSinMovimientos");
    raiz->addWidget(chbAgregaArticulosSinMovimientos);

    grbTiposMovimiento =
        new QGroupBox(QStringLiteral("Tipos de movimientos a considerar por reposición"), this);
    nombra(grbTiposMovimiento, "grbTiposMovimiento");
    auto* gt = new QVBoxLayout(grbTiposMovimiento);
    auto* cajas = new QHBoxLayout;
    cbxVentasDevoluciones = new QCheckBox(QStringLiteral("Ventas y Devoluciones"), grbTiposMovimiento);
    nombra(cbxVentasDevoluciones, "cbxVentasDevoluciones");
    cbxEntradasSalidas = new QCheckBox(QStringLiteral("Entradas y Salidas "), grbTiposMovimiento);
    nombra(cbxEntradasSalidas, "cbxEntradasSalidas");
    for (QCheckBox* c : {cbxVentasDevoluciones, cbxEntradasSalidas}) {
        c->setChecked(true);
        // toggled also fires on setChecked, so eventFilter raises sinRemarcar_ while it unticks
        // the boxes on its own account.
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!sinRemarcar_)
                MarcaTiposMovimiento();
        });
        cajas->addWidget(c);
    }
    gt->addLayout(cajas);
    dbgTiposMovimiento = new QTableView(grbTiposMovimiento);
    nombra(dbgTiposMovimiento, "dbgTiposMovimiento");
    dbgTiposMovimiento->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTiposMovimiento->setSelectionMode(QAbstractItemView::MultiSelection);
    dbgTiposMovimiento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTiposMovimiento->installEventFilter(this);
    // The table receives keys itself but its viewport receives the mouse, so noticing a choice
    // made by hand needs both filters.
    dbgTiposMovimiento->viewport()->installEventFilter(this);
    gt->addWidget(dbgTiposMovimiento);
    raiz->addWidget(grbTiposMovimiento, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    nombra(BtnAceptar, "BtnAceptar");
    BtnAceptar->setDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("Esc &Salir"), this);
    nombra(BtnCancelar, "BtnCancelar");
    BtnCancelar->setAutoDefault(false);
    // Both buttons end in done, which starts the run for Accepted and raises Cancela for anything
    // else.
    connect(BtnAceptar, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    raiz->addLayout(botones);

    StatusBar1 = new QStatusBar(this);
    nombra(StatusBar1, "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    Panel0 = new QLabel(StatusBar1);
    Panel0->setMinimumWidth(400);
    Panel1 = new QLabel(StatusBar1);
    nombra(Panel1, "Panel1");
    StatusBar1->addWidget(Panel0);
    StatusBar1->addWidget(Panel1, 1);
    raiz->addWidget(StatusBar1);

    DataFiltros->SetName(QStringLiteral("DataFiltros"));
    DataFiltros->AddField(QStringLiteral("IdCategoria"), data::FieldType::String, 1);
    DataFiltros->AddField(QStringLiteral("NombreCategoria"), data::FieldType::String, 20);
    DataFiltros->AddField(QStringLiteral("Inicial"), data::FieldType::String, 60);
    DataFiltros->AddField(QStringLiteral("Final"), data::FieldType::String, 60);
    // The fields have to be declared before the dataset is created, and the model below is built
    // on the finished dataset. The rows live in memory only and are emptied at each FormShow.
    DataFiltros->CreateDataSet();
    modeloFiltros_ = new data::DataSetModel(DataFiltros.get(), this);
    modeloFiltros_->SetColumns({ColumnaRejilla(QStringLiteral("NombreCategoria"), QStringLiteral("Filtro"), 14),
                                ColumnaRejilla(QStringLiteral("Inicial"), QStringLiteral("Inicial"), 30),
                                ColumnaRejilla(QStringLiteral("Final"), QStringLiteral("Final"), 30)});
    modeloFiltros_->SetReadOnly(true);
    modeloFiltros_->AttachView(GridFiltros);

    qryTipoMovimiento->SetName(QStringLiteral("qryTipoMovimiento"));
    if (DMComun)
        qryTipoMovimiento->SetConnection(DMComun->Conexion0());
    modeloTipos_ = new data::DataSetModel(qryTipoMovimiento.get(), this);
    modeloTipos_->SetColumns({ColumnaRejilla(QStringLiteral("codigo_movimiento"), QString::fromUtf8("Código"), 6),
                              ColumnaRejilla(QStringLiteral("descripcion"), QString::fromUtf8("Descripción"), 30)});
    modeloTipos_->SetReadOnly(true);
    modeloTipos_->AttachView(dbgTiposMovimiento);
    resize(900, 680);
}

TfrmSugierePedido::~TfrmSugierePedido() = default;

// --- showing -------------------------------------------------------------------------------

void TfrmSugierePedido::FormShow()
{
    // Default period: with today the 15th it starts on the 8th at 00:00 and ends on the 15th.
    const QDate hoy = HoyReloj();
    dtpFechaIni->setDate(hoy.addDays(-7));
    dtpFechaFin->setDate(hoy);
    DTPHoraIni->setTime(QTime(0, 0));
    DTPHoraFin->setTime(QTime(23, 59, 58));
    LlenaOpcionesFiltro();
    HabilitaRango();
    setWindowTitle(QStringLiteral("Opciones para sugerir nuevo pedido"));
    chbAgregaArticulosSinMovimientos->setChecked(false);
    chbAgregaArticulosSinMovimientos->setVisible(true);
    // Cleared first, so a dialog shown again for an order without a supplier does not keep the
    // former one.
    textoProvedor_.clear();
    const QString provedor = DMPedidos->CodProvedor.trimmed();
    if (!provedor.isEmpty()) {
        textoProvedor_ = provedor;
        // When the supplier is not found the bare code stays as the text; when it is, the code is
        // padded to 7 places and the name follows.
        if (DMComun->LocalizaProvedor(provedor))
            textoProvedor_ = RellenaDerecha(provedor, 7) + Txt(*DMComun->DataProvedores, "nombre");
        // The title was set back to its base text above, so showing the dialog again does not pile
        // up supplier names.
        setWindowTitle(windowTitle() + " a " + textoProvedor_);
    }
    if (gEsFarmacia) {
        LlenaFechasOferta();
        grbOfertas->setVisible(true);
    } else {
        // Emptied as well as hidden, so no offer date from an earlier showing stays selected.
        cmbFechaOferta->clear();
        grbOfertas->setVisible(false);
    }
    CargaTiposMovimiento(*qryTipoMovimiento, QString());
    {
        // Blocked so that ticking the boxes does not mark the types once per box; the single call
        // below does it when both are set.
        const QSignalBlocker a(cbxVentasDevoluciones), b(cbxEntradasSalidas);
        cbxVentasDevoluciones->setChecked(true);
        cbxEntradasSalidas->setChecked(true);
    }
    MarcaTiposMovimiento();
    DataFiltros->EmptyDataSet();
    // The filter list has just been emptied and a run needs at least one filter, so the button
    // waits for AgregaFiltro.
    BtnAceptar->setEnabled(false);
}

void TfrmSugierePedido::LlenaOpcionesFiltro()
{
    // The position is the key used elsewhere: 0 is articles, 1 suppliers, and from 2 on the
    // category code is the position minus 1, so entry 2 is category 1 and entry 7 is category 6.
    // This needs the definitions to come in order and without gaps. If the read fails, the first
    // two entries remain.
    QStringList items{QStringLiteral("Articulos"), QStringLiteral("Proveedores")};
    data::Query q(DMComun->Conexion0());
    QString error;
    if (DMComun->AbreConsulta(true, true, q,
                              "SELECT cod_definicion, descripcion FROM categorias_definicion "
                              "WHERE cod_definicion >= " +
                                  data::Quote("1") + " AND  cod_definicion <= " + data::Quote("6") +
                                  " ORDER BY cod_definicion ",
                              error))
        for (q.First(); !q.Eof(); q.Next())
            items << q.FieldByName("descripcion").AsString().trimmed();
    rgpClasificacion->FijaItems(items);
    rgpClasificacion->FijaItemIndex(0);
    // Called directly so that the range boxes are filled for the first entry whether or not
    // setting the index emits Click.
    CambiaClasificacion();
}

void TfrmSugierePedido::HabilitaRango()
{
    const bool rango = !cbxTodoClasificacion->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{cmbClasificacionIni, cmbClasificacionFin,
                                                       lblInicial, lblFinal})
        w->setEnabled(rango);
    if (!rango) {
        if (cmbClasificacionIni->count() > 0)
            cmbClasificacionIni->setCurrentIndex(0);
        if (cmbClasificacionFin->count() > 0)
            cmbClasificacionFin->setCurrentIndex(cmbClasificacionFin->count() - 1);
    } else {
        cmbClasificacionIni->setFocus();
    }
}

void TfrmSugierePedido::LlenaFechasOferta()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cmbFechaOferta->clear();
    // The blank entry comes first and so is the one shown, which leaves the offers out until a
    // date is chosen.
    cmbFechaOferta->addItem(QString());
    data::Query q(DMComun->Conexion0());
    // Reads the dates from 10 days ago on: if today is the 20th, an offer of the 10th is listed
    // and one of the 9th is not.
    q.SetSQL(data::dialect::DatePrefix(TipoBase()) +
             "select distinct fecha_oferta from importacion_ofertas " + " where fecha_oferta>= " +
             data::Quote(HoyReloj().addDays(-10)));
    if (q.Open()) {
        for (q.First(); !q.Eof(); q.Next())
            cmbFechaOferta->addItem(
                q.FieldByName("fecha_oferta").AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    } else {
        // After a failed read the blank entry is the only one, so the dialog can still be used
        // without offers.
        MuestraAviso(false, false, q.LastError());
    }
    QApplication::restoreOverrideCursor();
}

void TfrmSugierePedido::MarcaTiposMovimiento()
{
    data::Query& q = *qryTipoMovimiento;
    QItemSelectionModel* s = dbgTiposMovimiento->selectionModel();
    // Nothing can be marked while the query is closed or before the view has its selection model.
    if (!q.Active() || !s)
        return;
    const bool ventas = cbxVentasDevoluciones->isChecked();
    const bool entradas = cbxEntradasSalidas->isChecked();
    // The column positions are taken once, and the rows are read by index without moving the
    // query's current record.
    const int codigo = q.FieldByName("codigo_movimiento").Index();
    const int tipo = q.FieldByName("tipo_de_operacion").Index();
    QItemSelection marcados;
    int primero = -1;
    for (int i = 0; i < q.RecordCount(); ++i) {
        if (q.RowValue(i, codigo).toString().trimmed().isEmpty())
            continue;
        const QString t = q.RowValue(i, tipo).toString().trimmed();
        // The second box stands for type "M" and the first for every other type. With only the
        // first ticked, a "V" row is marked and an "M" row is not; with neither ticked nothing is.
        if ((ventas && t != QLatin1String("M")) || (entradas && t == QLatin1String("M"))) {
            marcados.select(modeloTipos_->index(i, 0), modeloTipos_->index(i, 1));
            if (primero < 0)
                primero = i;
        }
    }
    q.DisableControls();
    // Record numbers start at 1 while the loop counts from 0, so row 0 becomes record 1. Without a
    // marked row the query goes to its first record.
    q.SetRecNo(primero >= 0 ? primero + 1 : 1);
    q.EnableControls();
    // Done after the record has moved, and with ClearAndSelect, so whatever the move did to the
    // selection is replaced by the marks.
    s->select(marcados, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TfrmSugierePedido::CambiaFormaSugerir()
{
    // Reorder point works from stock levels, so the dates, the movement types and the articles
    // without movements apply to replenishment only.
    const bool reposicion = rdgFormaSugerir->ItemIndex() == 0;
    grbFechas->setEnabled(reposicion);
    chbAgregaArticulosSinMovimientos->setChecked(false);
    chbAgregaArticulosSinMovimientos->setEnabled(reposicion);
    grbTiposMovimiento->setEnabled(reposicion);
    cbxVentasDevoluciones->setChecked(reposicion);
    cbxEntradasSalidas->setChecked(reposicion);
    // The boxes call this through toggled only when their state changes; the direct call also
    // covers boxes that already had it.
    MarcaTiposMovimiento();
}

void TfrmSugierePedido::CambiaClasificacion()
{
    cmbClasificacionIni->setEnabled(false);
    cmbClasificacionFin->setEnabled(false);
    cbxTodoClasificacion->setChecked(true);
    cbxTodoClasificacion->setEnabled(true);
    if (rgpClasificacion->ItemIndex() == 1 && !DMPedidos->CodProvedor.trimmed().isEmpty()) {
        for (QComboBox* c : {cmbClasificacionIni, cmbClasificacionFin}) {
            c->clear();
            c->addItem(textoProvedor_.isEmpty() ? DMPedidos->CodProvedor.trimmed() : textoProvedor_);
            c->setCurrentIndex(0);
        }
        cbxTodoClasificacion->setEnabled(false);
        return;
    }
    LlenaCombosRango(*cbxTodoClasificacion, *rgpClasificacion, *cmbClasificacionIni,
                     *cmbClasificacionFin);
    for (QComboBox* c : {cmbClasificacionIni, cmbClasificacionFin})
        c->setEnabled(false);
}

void TfrmSugierePedido::AgregaFiltro()
{
    // CodigoRango is used only to test that each end has a code; the rows below keep the whole
    // text of the boxes, which Filtros later hands on unchanged.
    const QString inicial = sugerencia::CodigoRango(cmbClasificacionIni->currentText());
    const QString final_ = sugerencia::CodigoRango(cmbClasificacionFin->currentText());
    if (inicial.isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("Falta definir el filtro inicial"));
        cmbClasificacionIni->setEnabled(true);
        cmbClasificacionIni->setFocus();
        return;
    }
    if (final_.isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("Falta definir el filtro final"));
        cmbClasificacionFin->setEnabled(true);
        cmbClasificacionFin->setFocus();
        return;
    }
    const int item = rgpClasificacion->ItemIndex();
    data::DataSet& f = *DataFiltros;
    f.Append();
    // Articles are stored as "A" and suppliers as "P". From position 2 on it is the category code,
    // so position 4 is stored as "3". The field holds a single character.
    f.FieldByName("IdCategoria").SetAsString(item == 0   ? QStringLiteral("A")
                                             : item == 1 ? QStringLiteral("P")
                                                         : QString::number(item - 1));
    f.FieldByName("NombreCategoria").SetAsString(rgpClasificacion->ItemSeleccionado());
    f.FieldByName("Inicial").SetAsString(cmbClasificacionIni->currentText());
    f.FieldByName("Final").SetAsString(cmbClasificacionFin->currentText());
    f.Post();
    BtnAceptar->setEnabled(!f.IsEmpty());
}

QString TfrmSugierePedido::FiltroTiposMovimiento()
{
    QString lista;
    CodigosSeleccionados(true, *qryTipoMovimiento, lista, *dbgTiposMovimiento);
    // No marked type gives no condition at all, which means all types, not none;
    // SugierePorReposicion therefore refuses to start without a marked row.
    if (lista.isEmpty())
        return {};
    // Drops the last character of the list, its trailing separator, which would break the IN
    // clause.
    lista.chop(1);
    return " AND mm.cod_movimiento IN ( " + lista + ")";
}

QList<sugerencia::TFiltro> TfrmSugierePedido::Filtros() const
{
    QList<sugerencia::TFiltro> filtros;
    const data::DataSet& f = *DataFiltros;
    const int id = f.FieldByName("IdCategoria").Index();
    const int ini = f.FieldByName("Inicial").Index();
    const int fin = f.FieldByName("Final").Index();
    // Reads by row index, so the current row of the filter grid does not move during a run.
    for (int i = 0; i < f.RecordCount(); ++i)
        filtros << sugerencia::TFiltro{f.RowValue(i, id).toString().trimmed(),
                                       f.RowValue(i, ini).toString(), f.RowValue(i, fin).toString()};
    return filtros;
}

QString TfrmSugierePedido::FiltroArticulosSQL(TSQLFijo articulo, TSQLFijo provedor,
                                              TSQLFijo categoria) const
{
    // The callers name the columns with the aliases of their own statement, so one filter list
    // serves differently written statements.
    return sugerencia::FiltroArticulosSQL(Filtros(), articulo, provedor, categoria);
}

// Each row of a run's read; a read that fails leaves nothing, as before.
static void RecorreFilas(const QString& sql, const std::function<void(data::Query&)>& fila)
{
    data::Query q(DMComun->Conexion0());
    QString error;
    if (DMComun->AbreConsulta(true, true, q, sql, error))
        for (q.First(); !q.Eof(); q.Next())
            fila(q);
}

bool TfrmSugierePedido::CumpleFiltroProvedor(const QString& provedor, const QString& articulo) const
{
    // the cost rows asked about are read once a run, not once an article
    sugerencia::TConsultaProvedor consulta;
    // The two look-ups are handed over as functions, so a table is read only if the filter rules
    // ask for it.
    consulta.CostoDelProvedorPedido = [this, articulo] {
        if (!costosProvedorPedido_) {
            // Filled before the read, so a read that fails or finds nothing is not tried again for
            // each article. done resets both lists when a new run starts.
            costosProvedorPedido_.emplace();
            RecorreFilas("select cod_articulo_base from provedores_costos where cod_provedor=" +
                             data::Quote(DMPedidos->CodProvedor.trimmed()) + " and estatus=" + data::Quote("N"),
                         [this](data::Query& q) {
                             // Counts the rows per article. An article that is missing gives 0 and
                             // one with two rows gives 2, and neither passes the test for 1 below.
                             ++(*costosProvedorPedido_)[TDMPedidos::LlaveCodigo(q.Fields(0).AsString())];
                         });
        }
        // one row, as a look-up of the article's row finds it
        return costosProvedorPedido_->value(TDMPedidos::LlaveCodigo(articulo)) == 1;
    };
    // Collects the suppliers of every article in one read. It takes rows of any status except "B",
    // while the look-up above takes status "N" only.
    consulta.ProvedoresDelArticulo = [this, articulo] {
        if (!provedoresArticulo_) {
            provedoresArticulo_.emplace();
            RecorreFilas("select cod_articulo_base, cod_provedor from provedores_costos where estatus<>" +
                             data::Quote("B"),
                         [this](data::Query& q) {
                             (*provedoresArticulo_)[TDMPedidos::LlaveCodigo(q.Fields(0).AsString())]
                                 << q.Fields(1).AsString().trimmed();
                         });
        }
        // An article without cost rows gets an empty list.
        return provedoresArticulo_->value(TDMPedidos::LlaveCodigo(articulo));
    };
    return sugerencia::CumpleFiltroProvedor(Filtros(), DMPedidos->CodProvedor, provedor, consulta);
}

// --- keys ------------------------------------------------------------------------------------

bool TfrmSugierePedido::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type tipo = event->type();
    // The status bar shows the hint only while one of the two range boxes has the focus.
    if ((watched == cmbClasificacionIni || watched == cmbClasificacionFin) &&
        tipo == QEvent::FocusIn)
        Panel0->setText(QStringLiteral("F2 Consulta"));
    if ((watched == cmbClasificacionIni || watched == cmbClasificacionFin) &&
        tipo == QEvent::FocusOut)
        Panel0->clear();
    if ((watched == cmbClasificacionIni || watched == cmbClasificacionFin) &&
        tipo == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        auto* caja = static_cast<QComboBox*>(watched);
        const int item = rgpClasificacion->ItemIndex();
        // Starts as the present text, so the box keeps it when no look-up applies, for instance
        // for suppliers when the order already has one.
        QString resultado = caja->currentText();
        if (item == 0)
            SeleccionaArticulo(caja->currentText(), resultado);
        else if (item == 1 && DMPedidos->CodProvedor.trimmed().isEmpty())
            SeleccionaProveedor(caja->currentText(), resultado);
        else if (item >= 2 && DMComun->LocalizaDefinicionCategoria(QString::number(item - 1)))
            SeleccionaCategoria(0, QString::number(item - 1), caja->currentText(),
                                Txt(*DMComun->DataDefCategorias, "descripcion"), resultado);
        // setEditText works only on an editable box, so the order of these two calls matters.
        caja->setEditable(true);
        caja->setEditText(resultado);
        return true;
    }
    // an editable box keeps Enter from the dialog: it is the OK request here
    // too, which walks on to the next control
    if ((watched == cmbClasificacionIni || watched == cmbClasificacionFin) && tipo == QEvent::KeyPress &&
        (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
         static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
        // Without a filter the button is disabled and Enter is simply swallowed. Otherwise done
        // moves the focus on, since the button does not have it.
        if (BtnAceptar->isEnabled())
            done(QDialog::Accepted);
        return true;
    }
    if (watched == GridFiltros && tipo == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (!DataFiltros->IsEmpty())
            DataFiltros->Delete();
        // Deleting the last filter closes the button again, as an unfiltered run is not offered.
        BtnAceptar->setEnabled(!DataFiltros->IsEmpty());
        return true;
    }
    // choosing types by hand: the two boxes no longer say what is marked
    const bool aMano = (watched == dbgTiposMovimiento && tipo == QEvent::KeyPress &&
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) ||
                       (watched == dbgTiposMovimiento->viewport() &&
                        tipo == QEvent::MouseButtonRelease);
    if (aMano) {
        // Unticking fires toggled, which would mark the types anew and wipe out the choice just
        // made by hand. The flag is lowered again at once so that later clicks on the boxes work.
        sinRemarcar_ = true;
        cbxVentasDevoluciones->setChecked(false);
        cbxEntradasSalidas->setChecked(false);
        sinRemarcar_ = false;
    }
    // The event still goes on, so the table itself carries out the click or key that was noticed
    // above.
    return QDialog::eventFilter(watched, event);
}

// --- closing -----------------------------------------------------------------------------------

void TfrmSugierePedido::done(int resultado)
{
    // Also reached during a run, because Progreso lets events through. Raising Cancela is what
    // makes the loops stop; closing the dialog alone would not.
    if (resultado != QDialog::Accepted) {
        Cancela = true;
        QDialog::done(resultado);
        return;
    }
    // A second OK that comes in through Progreso while a run is going on must not start another
    // one.
    if (corriendo_)
        return;
    // OK from any other control only moves the focus on, so a run starts only with the focus on
    // the button.
    if (!BtnAceptar->hasFocus()) {
        focusNextChild();
        return;
    }
    Cancela = false;
    // The cost rows are read anew for each run, so changes made between two runs are seen.
    costosProvedorPedido_.reset();
    provedoresArticulo_.reset();
    CreaTablaOfertas();
    corriendo_ = true;
    const bool ok = rdgFormaSugerir->ItemIndex() == 0 ? SugierePorReposicion()
                                                      : SugierePorPuntoReorden();
    corriendo_ = false;
    if (!isVisible())
        return;   // "Esc &Salir" during the run already closed the dialog
    // A run that added nothing or ended with a message leaves the dialog open, so the filters can
    // be changed and tried again.
    if (!ok)
        return;
    // Runs only after a successful run that was not closed meanwhile; the offer lines are emptied
    // once it is done.
    GeneraPedidosOfertas();
    RenglonesOferta.clear();
    QDialog::done(QDialog::Accepted);
}

// --- status memo ---------------------------------------------------------------------------------

void TfrmSugierePedido::MemoInicia(const QString& encabezado)
{
    // Reset before the window is looked for, so the count starts at 0 even when there is no status
    // window.
    lineasMemo_ = 0;
    if (!frmEstatusExportacion)
        return;
    frmEstatusExportacion->Memo1->clear();
    frmEstatusExportacion->Memo1->appendPlainText(encabezado);
}

void TfrmSugierePedido::MemoAgrega(const QString& linea)
{
    // Counts the line even without a window; MemoMuestra needs the count to tell whether anything
    // was reported.
    ++lineasMemo_;
    if (frmEstatusExportacion)
        frmEstatusExportacion->Memo1->appendPlainText(linea);
}

void TfrmSugierePedido::MemoMuestra()
{
    // The heading written by MemoInicia is not counted, so a memo with nothing but its heading is
    // never shown.
    if (lineasMemo_ == 0 || !frmEstatusExportacion)
        return;
    frmEstatusExportacion->Memo1->appendPlainText(QStringLiteral("Esc para salir"));
    frmEstatusExportacion->show();
    frmEstatusExportacion->raise();
    frmEstatusExportacion->Memo1->setFocus();
}

void TfrmSugierePedido::Progreso(const QString& texto, int n, int total)
{
    // Lets through 1, 20, 40 and so on, which keeps repainting from slowing the run.
    if (n != 1 && n % 20 != 0)
        return;
    Panel1->setText(texto + QString::number(n) + " de " + QString::number(total));
    // Lets the user's Esc arrive during the run, so Cancela may change in this call. Callers have
    // to test it again before they go on adding lines.
    QApplication::processEvents();
}

bool TfrmSugierePedido::YaEnPedido(const QString& articulo)
{
    // The rows are compared by index, so the order's current row stays where it is. The article
    // has to come trimmed, as only the stored code is trimmed here.
    const data::DataSet& g = *DMPedidos->DataGridPedido;
    const int codigo = g.FieldByName("Codigo").Index();
    const int descripcion = g.FieldByName("Descripcion").Index();
    for (int i = 0; i < g.RecordCount(); ++i)
        if (g.RowValue(i, codigo).toString().trimmed() == articulo) {
            // Finding the article also writes it to the memo, so each call that finds it adds a
            // line to the report.
            MemoAgrega(RellenaDerecha(g.RowValue(i, codigo).toString().trimmed(), 21) +
                       g.RowValue(i, descripcion).toString());
            return true;
        }
    return false;
}

bool TfrmSugierePedido::AgregaRenglon(const QString& articulo, double cantidad, double costo,
                                      const QString& observaciones, bool conMatriz,
                                      const QList<sugerencia::TCantidadAtributo>& atributos)
{
    TDMPedidos& p = *DMPedidos;
    data::DataSet& g = *p.DataGridPedido;
    p.NuevoRenglonPedido();
    // Read right after the new line is made: it is the number that ties this line to its attribute
    // rows.
    const int id = p.ContadorRenglones;
    g.FieldByName("Cantidad").SetAsFloat(cantidad);
    g.FieldByName("CantidadRecibeSurte").SetAsFloat(0);
    g.FieldByName("Precio").SetAsFloat(costo);
    g.FieldByName("Observaciones").SetAsString(observaciones);
    g.FieldByName("Codigo").SetAsString(articulo);
    if (conMatriz)
        g.FieldByName("IdAtributo").SetAsInteger(id);
    // The line is posted before it is validated, and a refused one returns before attribute rows
    // are written for it.
    g.Post();
    if (!p.ValidaRenglonPedido(false, false, false, 0))
        return false;
    if (conMatriz) {
        data::DataSet& a = *p.DataAtributosPedido;
        for (const sugerencia::TCantidadAtributo& c : atributos) {
            a.Append();
            // Every pair carries the line's number, the same value IdAtributo holds in the order
            // grid.
            a.FieldByName("id_atributo").SetAsInteger(id);
            a.FieldByName("cod_articulo").SetAsString(articulo);
            a.FieldByName("cod_atributo1").SetAsString(c.Atributo1);
            a.FieldByName("cod_atributo2").SetAsString(c.Atributo2);
            a.FieldByName("cantidad_pedida").SetAsInteger(c.Cantidad);
            a.FieldByName("cantidad_recibe_surte").SetAsInteger(0);
            a.Post();
        }
        p.AtributosModificados = true;
    }
    return true;
}

void TfrmSugierePedido::AgregaSugeridos(const QList<TSugerido>& sugeridos, QString& mensaje, int& agregados)
{
    // Works in blocks so that the article rows are read many at a time. If the block were 100,
    // then 250 suggestions would go as 0-99, 100-199 and 200-249, the last one cut by std::min.
    for (qsizetype inicio = 0; inicio < sugeridos.size() && !Cancela; inicio += kTramoPrecarga) {
        const qsizetype fin = std::min(sugeridos.size(), inicio + kTramoPrecarga);
        QStringList codigos;
        for (qsizetype i = inicio; i < fin; ++i)
            codigos << sugeridos[i].articulo.Codigo;
        // their rows read at once; without them each line reads its own
        QString error;
        DMPedidos->PrecargaArticulos(codigos, error);
        for (qsizetype i = inicio; i < fin && !Cancela; ++i) {
            const TSugerido& s = sugeridos[i];
            Progreso(QStringLiteral("Agregando al pedido "), int(i) + 1, int(sugeridos.size()));
            // Working copies: the offer choice gets quantity and cost as variables, while the
            // suggestion itself stays constant.
            double cantidad = s.cantidad, costo = 0;
            QString provedor, observaciones;
            EligeOferta(s.articulo, provedor, mensaje, observaciones, agregados, costo, cantidad);
            // Cancela is tested again because the user may have stopped at the offer choice. An
            // offer of another supplier does not go into this order; an empty supplier means an
            // ordinary line.
            if (Cancela || (!provedor.isEmpty() && provedor != DMPedidos->CodProvedor.trimmed()))
                continue;
            if (AgregaRenglon(s.articulo.Codigo, cantidad, costo, observaciones, s.matriz, s.atributos)) {
                ++agregados;
                // One accepted line removes the starting message, so the run can report success.
                mensaje.clear();
            }
        }
    }
    // Outside the loop, so that the block read ahead is also given up after a cancel.
    DMPedidos->TerminaPrecarga();
}

// --- replenishment --------------------------------------------------------------------------------

bool TfrmSugierePedido::SugierePorReposicion()
{
    MemoInicia(QStringLiteral("Artículos que no se procesaron porque ya estan incluidos en este pedido"));
    int agregados = 0;
    if (!HayRenglonesSeleccionados(*dbgTiposMovimiento)) {
        MuestraAviso(false, false, QStringLiteral("Debe seleccionar el tipo de movimiento a procesar"));
        return false;
    }
    QString mensaje = QString::fromLatin1(kSinArticulos);
    const QDateTime inicio(dtpFechaIni->date(), DTPHoraIni->time());
    // The added minute includes the one that was typed: an end of 18:30:00 becomes 18:31:00, so a
    // movement at 18:30:40 still counts.
    const QDateTime fin = QDateTime(dtpFechaFin->date(), DTPHoraFin->time()).addSecs(60);
    // Sums the quantities per article and attribute pair for this branch. Movement types whose
    // tipo_movim is "N" are left out even if they are marked in the list.
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) +
        " SELECT md.codigo_articulo,md.cod_atributo1,md.cod_atributo2, SUM(md.cantidad) AS cantidad" +
        " FROM movimientos_maestro AS mm, movimientos_detalle AS md, articulos_maestro AS am, "
        "movimientos_tipos as mt" +
        " WHERE mm.id_movimiento=md.id_movimiento AND mm.sucursal=md.sucursal AND "
        "md.codigo_articulo=am.cod_articulo" +
        " AND mm.cod_movimiento=mt.codigo_movimiento AND mt.tipo_movim<>" + data::Quote("N") +
        FiltroTiposMovimiento() + " AND mm.fecha_hora_movim>=" + data::Quote(inicio) +
        " AND mm.fecha_hora_movim<=" + data::Quote(fin) + " AND mm.sucursal=" +
        data::Quote(gSucursal) + FiltroArticulosSQL("md.codigo_articulo", "am.cod_provedor", "am.cod_cate") +
        " GROUP BY md.codigo_articulo,md.cod_atributo1,md.cod_atributo2" +
        // the walk takes the rows of one article together
        " ORDER BY md.codigo_articulo,md.cod_atributo1,md.cod_atributo2";
    // Puts the focus on the exit button for the length of the run, so the keyboard can stop it.
    BtnCancelar->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The inner block ends the object before CalculaSubtotalPedido below, so the subtotal is
        // worked out with the totals switched on again.
        SinTotales sinTotales;
        data::Query q(DMComun->Conexion0());
        QString error;
        if (!DMComun->AbreConsulta(true, true, q, sql, error)) {
            mensaje = error;
        } else {
            const int total = q.RecordCount();
            // the sales of each article together, then its rows read at
            // once with those of the articles around it
            struct TVendido {
                QString articulo;
                QList<sugerencia::TMovimientoNeto> renglones;
            };
            QList<TVendido> vendidos;
            // No step in the loop head: the inner loop moves the query past all rows of the
            // article and so always advances at least one.
            for (q.First(); !q.Eof();) {
                const QString k = q.FieldByName("codigo_articulo").AsString().trimmed();
                TVendido v{k, {}};
                // The end is tested before the field is read. Rows A, A, B give one entry for A
                // with two lines and one for B with one, which works only because the statement
                // sorts by article.
                while (!q.Eof() && q.FieldByName("codigo_articulo").AsString().trimmed() == k) {
                    v.renglones << sugerencia::TMovimientoNeto{
                        k, q.FieldByName("cod_atributo1").AsString().trimmed(),
                        q.FieldByName("cod_atributo2").AsString().trimmed(),
                        q.FieldByName("cantidad").AsFloat()};
                    q.Next();
                }
                vendidos << v;
            }
            int n = 0;
            for (qsizetype tramo = 0; tramo < vendidos.size() && !Cancela; tramo += kTramoPrecarga) {
                const qsizetype finTramo = std::min(vendidos.size(), tramo + kTramoPrecarga);
                QStringList codigos;
                for (qsizetype i = tramo; i < finTramo; ++i)
                    codigos << vendidos[i].articulo;
                // without the rows read at once each article reads its own
                const bool precargados = DMPedidos->PrecargaArticulos(codigos, error);
                for (qsizetype i = tramo; i < finTramo && !Cancela; ++i) {
                    const QString& k = vendidos[i].articulo;
                    const QList<sugerencia::TMovimientoNeto>& renglones = vendidos[i].renglones;
                    Progreso(QStringLiteral("Procesando ventas "), n + 1, total);
                    // Progress counts movement rows, not articles, to match total: after articles
                    // with 3 and 2 rows, the third starts at 6. The count is raised here, before
                    // any of the skips below.
                    n += int(renglones.size());
                    const data::DataSet* leido = DMPedidos->ArticuloPrecargado(k);
                    // The single look-up is used only when the whole block could not be read.
                    // After a good read, an article that is missing from it is skipped.
                    if (!leido && !precargados && DMComun->LocalizaArticulo(k, QString(), QString(), error))
                        leido = DMComun->DataArticulos.get();
                    if (!leido)
                        continue;
                    const data::DataSet& art = *leido;
                    const QString codigo = Txt(art, "cod_articulo");
                    bool enPedido = false;
                    // The call stands before the || so that it runs for every row; an article with
                    // three attribute rows is reported three times in the memo.
                    for (int r = 0; r < renglones.size(); ++r)
                        enPedido = YaEnPedido(codigo) || enPedido;
                    if (enPedido)
                        continue;
                    // The texts are copied out of the row, so the offer choice does not depend on
                    // where the article dataset stands later.
                    const TArticuloSugerido articulo{codigo, Txt(art, "descripcion_larga"),
                                                     Txt(art, "usa_bascula"), Txt(art, "cod_iva"),
                                                     Txt(art, "cod_ieps")};
                    const bool matriz = ConMatriz(Txt(art, "cod_subcate1"), Txt(art, "cod_subcate2"));
                    if (!CumpleFiltroProvedor(Txt(art, "cod_provedor"), k))
                        continue;
                    QList<sugerencia::TCantidadAtributo> atributos;
                    // Sales count as negative here: a net of -5 orders 5 pieces, while 0 or more
                    // means as much came in as went out and nothing is needed.
                    const double neto = sugerencia::NetoReposicion(renglones, matriz, atributos);
                    if (neto >= 0)
                        continue;
                    double cantidad = -neto, costo = 0;
                    QString provedor, observaciones;
                    EligeOferta(articulo, provedor, mensaje, observaciones, agregados, costo, cantidad);
                    // An offer taken from another supplier gets no line in this order, and a stop
                    // during the choice must not add the article in hand.
                    if (Cancela || (!provedor.isEmpty() && provedor != DMPedidos->CodProvedor.trimmed()))
                        continue;
                    // an article without a stock row here gets no line
                    if (precargados ? !DMPedidos->ExistenciaPrecargada(codigo, QString(), QString())
                                    : !DMComun->LocalizaExistencia(codigo, QString(), QString(), QString(),
                                                                   gSucursal, error))
                        continue;
                    if (AgregaRenglon(codigo, cantidad, costo, observaciones, matriz, atributos)) {
                        ++agregados;
                        mensaje.clear();
                    }
                }
            }
            DMPedidos->TerminaPrecarga();
        }
        Panel1->clear();
        // Called within the block, so the totals also stay off for these lines, and after the
        // movements, so that YaEnPedido finds the articles just added.
        AgregaArticulosSinMovimientos(mensaje);
    }
    DMPedidos->CalculaSubtotalPedido();
    QApplication::restoreOverrideCursor();
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    MemoMuestra();
    // Both tests are needed: lines may have been added and a later step still have left a message.
    // Either way of failing keeps the dialog open.
    return agregados > 0 && mensaje.isEmpty();
}

void TfrmSugierePedido::AgregaArticulosSinMovimientos(QString& mensaje)
{
    if (!chbAgregaArticulosSinMovimientos->isChecked())
        return;
    const QString s = DMPedidos->CodProvedor.trimmed();
    const QString filtro = FiltroArticulosSQL("am.cod_articulo", "am.cod_provedor", "am.cod_cate");
    // Shared by both halves of the union, which must have the same number of columns in the same
    // order.
    const QString columnas = ",ae.cod_atributo1,ae.cod_atributo2,ae.precio_venta,ae.costo_promedio,"
                             "ae.costo_reposicion,ae.costo_ultima_entrada";
    QString sql = "select am.cod_provedor, am.cod_articulo" + columnas +
                  " FROM articulos_maestro as am INNER JOIN articulos_existencias AS ae ON "
                  "am.cod_articulo = ae.cod_articulo AND ae.sucursal=" +
                  data::Quote(gSucursal) + " WHERE am.inventariable=" + data::Quote("S") +
                  " and am.activo=" + data::Quote("S") + filtro;
    // With a supplier on the order, the first half is narrowed to articles that have it as their
    // own supplier, and the second adds articles found through its cost rows.
    if (!s.isEmpty())
        sql += " and am.cod_provedor=" + data::Quote(s) +
               " UNION ALL select pc.cod_provedor, cod_articulo_base" + columnas +
               " FROM provedores_costos pc INNER JOIN articulos_maestro am ON "
               "pc.cod_articulo_base = am.cod_articulo " +
               " INNER JOIN articulos_existencias ae ON pc.cod_articulo_base = ae.cod_articulo "
               "AND ae.sucursal=" +
               data::Quote(gSucursal) + " WHERE am.inventariable=" + data::Quote("S") +
               " and am.activo=" + data::Quote("S") + filtro + " and pc.cod_provedor=" +
               data::Quote(s) +
               " and (cod_articulo_base not in (select cod_articulo from articulos_maestro where "
               "am.cod_provedor=" +
               data::Quote(s) + "))";
    sql += " ORDER BY cod_articulo";
    data::Query q(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, true, q, sql, error)) {
        mensaje = error;
        return;
    }
    BtnCancelar->setFocus();
    // A count of its own, used for the message at the end; the caller's number of added lines does
    // not change.
    int agregados = 0;
    const int total = q.RecordCount();
    int n = 0;
    for (q.First(); !q.Eof() && !Cancela; q.Next()) {
        Progreso(QString::fromUtf8("Procesando artículos sin movimientos "), ++n, total);
        // Read by position, since the halves name the column differently: the supplier is field 0
        // and the article is field 1 in both.
        const QString articulo = q.Fields(1).AsString().trimmed();
        // The statement gives one row per stock row, so an article with several attribute pairs
        // comes more than once; the line added for the first keeps the others out.
        if (YaEnPedido(articulo))
            continue;
        if (!CumpleFiltroProvedor(q.Fields(0).AsString().trimmed(), articulo))
            continue;
        TDMPedidos& p = *DMPedidos;
        data::DataSet& g = *p.DataGridPedido;
        p.NuevoRenglonPedido();
        // These articles have no sales to go by, so the line enters with quantity 0 for the buyer
        // to fill in.
        g.FieldByName("Cantidad").SetAsFloat(0);
        g.FieldByName("CantidadRecibeSurte").SetAsFloat(0);
        g.FieldByName("Codigo").SetAsString(articulo);
        g.Post();
        // Checked after the post, as in AgregaRenglon, but with the second argument true.
        if (p.ValidaRenglonPedido(false, true, false, 0))
            ++agregados;
        else if (Txt(g, "CodigoPrevio").trimmed().isEmpty())
            g.Delete();   // a refused line, typed by nobody, is dropped (no row is left behind)
    }
    // Appended, hence the leading space, so an earlier message is kept. The text also makes
    // SugierePorReposicion return false.
    if (agregados == 0)
        mensaje += QStringLiteral(" No hay articulos en el rango seleccionado");
}

// --- reorder point ----------------------------------------------------------------------------------

bool TfrmSugierePedido::SugierePorPuntoReorden()
{
    QString mensaje = QString::fromLatin1(kSinArticulos);
    int agregados = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString prefijo = data::dialect::DatePrefix(TipoBase());
    // One statement for the articles and one for their stock rows here,
    // walked together by article.
    data::Query articulos(DMComun->Conexion0());
    data::Query existencias(DMComun->Conexion0());
    QString error;
    // The && skips the second read when the first one fails, so error holds the message of the
    // read that failed.
    const bool abierto =
        DMComun->AbreConsulta(
            true, true, articulos,
            prefijo + " select cod_articulo,cod_provedor,cod_subcate1,cod_subcate2,"
                      "factor_udes_entrada,descripcion_larga,usa_bascula,cod_iva,cod_ieps"
                      " from articulos_maestro where" +
                " inventariable=" + data::Quote("S") + " AND activo=" + data::Quote("S") +
                FiltroArticulosSQL("cod_articulo", "cod_provedor", "cod_cate") +
                " order by cod_articulo",
            error) &&
        DMComun->AbreConsulta(
            true, true, existencias,
            prefijo + " select ae.cod_articulo,ae.cod_atributo1,ae.cod_atributo2,ae.reorden,"
                      "ae.maximo,ae.existencia,ae.piezas_por_empaque"
                      " from articulos_existencias ae inner join articulos_maestro am on "
                      "ae.cod_articulo=am.cod_articulo where ae.sucursal=" +
                data::Quote(gSucursal) + " and am.inventariable=" + data::Quote("S") +
                " AND am.activo=" + data::Quote("S") +
                FiltroArticulosSQL("am.cod_articulo", "am.cod_provedor", "am.cod_cate") +
                " order by ae.cod_articulo,ae.cod_atributo1,ae.cod_atributo2",
            error);
    if (!abierto)
        mensaje = error;
    if (abierto && !articulos.IsEmpty()) {
        BtnCancelar->setFocus();
        // Lives only inside this block, so the totals are back before CalculaSubtotalPedido is
        // called below.
        SinTotales sinTotales;
        const int total = articulos.RecordCount();
        int n = 0;
        // The needs are collected first and added afterwards, because AgregaSugeridos reads the
        // article rows ahead in blocks.
        QList<TSugerido> sugeridos;
        existencias.First();
        for (articulos.First(); !articulos.Eof() && !Cancela; articulos.Next()) {
            Progreso(QString::fromUtf8("Procesando artículo "), ++n, total);
            const QString k = Txt(articulos, "cod_articulo");
            // the stock rows of k (the lists are in the same order)
            QList<sugerencia::TExistenciaReorden> principal, conAtributos;
            // Passes over stock rows of articles before k. With k "A3" the rows of "A1" and "A2"
            // are dropped and the walk stands on "A3". It never goes back, so both statements must
            // sort by article in the order QString compares.
            while (!existencias.Eof() && Txt(existencias, "cod_articulo") < k)
                existencias.Next();
            // A row without attributes holds the article's own levels and goes to principal; a row
            // with either attribute goes to conAtributos.
            while (!existencias.Eof() && Txt(existencias, "cod_articulo") == k) {
                sugerencia::TExistenciaReorden r{Txt(existencias, "cod_atributo1"),
                                                 Txt(existencias, "cod_atributo2"),
                                                 Num(existencias, "reorden"), Num(existencias, "maximo"),
                                                 Num(existencias, "existencia"),
                                                 Num(existencias, "piezas_por_empaque")};
                (r.Atributo1.isEmpty() && r.Atributo2.isEmpty() ? principal : conAtributos) << r;
                existencias.Next();
            }
            // Tested after the stock rows of k have been taken, so skipping the article leaves the
            // walk at the next one.
            if (!CumpleFiltroProvedor(Txt(articulos, "cod_provedor"), k))
                continue;
            const bool matriz =
                ConMatriz(Txt(articulos, "cod_subcate1"), Txt(articulos, "cod_subcate2"));
            // For an article with attributes the reorder point and the maximum come from its row
            // without attributes; both stay 0 when there is none. For other articles they stay 0
            // as well and the levels travel inside principal.
            double reorden = 0, maximo = 0;
            if (matriz && !principal.isEmpty()) {
                reorden = principal.first().Reorden;
                maximo = principal.first().Maximo;
            }
            QList<sugerencia::TCantidadAtributo> atributos;
            // Attribute articles are worked out from their pair rows and also fill atributos; the
            // others use the plain row. The factor comes from the article.
            const double necesidad = sugerencia::CantidadPuntoReorden(
                matriz ? conAtributos : principal, reorden, maximo,
                Num(articulos, "factor_udes_entrada"), matriz, atributos);
            // Nothing is suggested for an article that needs 0 or less.
            if (necesidad <= 0)
                continue;
            sugeridos << TSugerido{{k, Txt(articulos, "descripcion_larga"), Txt(articulos, "usa_bascula"),
                                    Txt(articulos, "cod_iva"), Txt(articulos, "cod_ieps")},
                                   necesidad,
                                   matriz,
                                   atributos};
        }
        // Also reached after a cancel, but its loops test Cancela first and then add nothing.
        AgregaSugeridos(sugeridos, mensaje, agregados);
    }
    DMPedidos->CalculaSubtotalPedido();
    Panel1->clear();
    QApplication::restoreOverrideCursor();
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    // Same rule as in replenishment: a failed read or no accepted line leaves a message, returns
    // false and keeps the dialog open.
    return agregados > 0 && mensaje.isEmpty();
}
