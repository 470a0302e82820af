/*
 * Shows and maintains the purchase plan of one year, for a single branch or for all, in a grid
 * that edits in memory. CargaPlan reads the rows for the year box and SucursalPlan, and runs again
 * after a refresh, a generation, an import or a change of those two fields. A cell edit goes
 * through the model's alEditar to GrabaRenglon, whose Post fires AntesDeGrabar; there the row, the
 * order's number and the supplier's term are written in one transaction. AntesDeEditar must have
 * taken the old values first, since that write finds the row by them. Keys and focus changes of
 * the fields and the grid all pass through eventFilter.
 */
#include "backoffice/purchasing/CvnPlanCompras.h"

#include <QAction>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "backoffice/purchasing/CvnVentanaRejilla.h"
#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/movements/CvnTransaccion.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/TPString.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "pos/sale/CvnPideComun.h"

using namespace pedidos;

namespace {

QString U(const char* t) { return QString::fromUtf8(t); }

// These are positions in the SetColumns list of the constructor, so a column added or moved there
// must be followed here. CargaPlan counts on the same order when it retitles columns 14 to 19.
const int kFolio = 0, kRecibido = 1, kPlazo = 5, kEstatus = 26;

// The columns a user may type into, written back with the row.
const char* const kEditables[] = {
    "fecha_recibido", "plazo", "factura_remision", "fecha_revision", "fecha_vencimiento",
    "imp_factura", "imp_recibido", "imp_a_pagar", "imp_compras_tasa0", "imp_compras_gravadas",
    "imp_ieps_50", "imp_ieps_30", "imp_ieps_20", "imp_ieps_25_vinos", "imp_ieps_25_cervezas",
    "imp_ieps_25_bebidas", "imp_iva", "imp_total_con_impuestos", "imp_valor_venta",
    "ptje_utilidad", "ok_contabilidad", "pagos_pac", "estatus", "modificado", "folio_plan"};

} // namespace

// The plan as the grid shows it: closed rows blue, titles sky blue with the
// sorted one yellow, and what may be typed.
class TModeloPlanCompras : public TModeloGrabaAlEditar {
public:
    using TModeloGrabaAlEditar::TModeloGrabaAlEditar;
    // Set by the constructor's currentColumnChanged handler and read by flags(), so it holds the
    // answer for the user who last entered one of the two guarded columns.
    bool folioEditable = false;   // right 413
    int columnaOrden = 0;

    // A row counts as open only when its trimmed estatus is exactly ABIERTO; a blank or any other
    // text turns it blue. Roles other than the foreground are left to the base model.
    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (rol == Qt::ForegroundRole) {
            const data::DataSet& d = *GetDataSet();
            return d.RowValue(i.row(), d.FieldByName("estatus").Index()).toString().trimmed() !=
                           QLatin1String("ABIERTO")
                       ? QVariant(QColor(Qt::blue))
                       : QVariant();
        }
        return TModeloGrabaAlEditar::data(i, rol);
    }
    QVariant headerData(int s, Qt::Orientation o, int rol) const override
    {
        if (o == Qt::Horizontal && rol == Qt::BackgroundRole)
            return s == columnaOrden ? QColor(Qt::yellow) : QColor(0xA6, 0xCA, 0xF0);
        return data::DataSetModel::headerData(s, o, rol);
    }
    // The base model decides for most columns, but the folio and the received date follow
    // folioEditable in both directions: the flag is added or taken away whatever the base
    // answered.
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = data::DataSetModel::flags(i);
        if (i.column() == kFolio || i.column() == kRecibido)
            return folioEditable ? f | Qt::ItemIsEditable : f & ~Qt::ItemIsEditable;
        return f;
    }
};

TfrmPlanCompras::TfrmPlanCompras(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FrmPlanCompras"));
    setWindowTitle(QStringLiteral("Plan de Compras"));
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QHBoxLayout;
    edtAnoPlan = new QLineEdit(this);
    edtAnoPlan->setObjectName(QStringLiteral("edtAnoPlan"));
    edtAnoPlan->setMaxLength(4);
    edtAnoPlan->setMaximumWidth(70);
    cmbSucursal = new QComboBox(this);
    cmbSucursal->setObjectName(QStringLiteral("cmbSucursal"));
    cmbSucursal->setMinimumWidth(200);
    panel->addWidget(new QLabel(U("Año Plan"), this));
    panel->addWidget(edtAnoPlan);
    panel->addWidget(new QLabel(QStringLiteral("Sucursal"), this));
    panel->addWidget(cmbSucursal);
    // The buttons take no focus, so a click leaves the cursor where it was and does not raise the
    // FocusOut that eventFilter turns into a reload. It also keeps them out of the focusNextChild
    // and focusPreviousChild rounds.
    auto boton = [&](QPushButton*& b, const char* nombre, const QString& texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setFocusPolicy(Qt::NoFocus);
        panel->addWidget(b);
    };
    boton(BtnGenerar, "BtnGenerar", QStringLiteral("F8 &Generar"));
    boton(BtnExportar, "BtnExportar", QStringLiteral("F6 &Exportar"));
    boton(BtnImportar, "BtnImportar", QStringLiteral("F7 &Importar"));
    boton(BtnRefrescar, "BtnRefrescar", QStringLiteral("F5 &Refrescar"));
    boton(BtnSalir, "BtnSalir", QStringLiteral("Esc &Salir"));
    panel->addStretch(1);
    layout->addLayout(panel);

    // Without DMComun the query is still built, on a null connection, so that the model has a data
    // set to show; CargaPlan returns early in that case and never opens it.
    QryPlanCompras = std::make_unique<data::Query>(DMComun ? DMComun->Conexion0() : nullptr);
    QryPlanCompras->SetName(QStringLiteral("QryPlanCompras"));
    // the grid edits in memory; a posted row is written with what goes with it
    QryPlanCompras->SetMemoryOnly(true);
    // The two handlers work as a pair: the first keeps the values the row had before typing, the
    // second compares with them and uses them as the key of the update.
    QryPlanCompras->AfterEdit = [this](data::DataSet&) { AntesDeEditar(); };
    QryPlanCompras->BeforePost = [this](data::DataSet&) { AntesDeGrabar(); };
    GridPlanCompras = new QTableView(this);
    GridPlanCompras->setObjectName(QStringLiteral("GridPlanCompras"));
    modelo_ = new TModeloPlanCompras(QryPlanCompras.get(), this);
    const QString f = QStringLiteral("dd MMM yyyy"), m = QStringLiteral("#,##0.00"),
                  e = QStringLiteral("#,##0");
    modelo_->SetColumns({{"folio_plan", "Folio", 7, e},
                         {"fecha_recibido", "F. Recibido", 11, f},
                         {"id_pedido", "Id.Pedido", 8, e, true},
                         {"cod_provedor", "Prov.", 7, {}, true},
                         {"nombre_provedor", "Nombre Proveedor", 24, {}, true},
                         {"plazo", "Plazo", 6},
                         {"factura_remision", "Fac/Rem", 12},
                         {"fecha_revision", "F. Revision", 11, f},
                         {"fecha_vencimiento", "F. Vence", 11, f},
                         {"imp_factura", "Imp. Factura", 11, m},
                         {"imp_recibido", "Imp Recibido", 11, m},
                         {"imp_a_pagar", "Imp. a Pagar", 11, m},
                         {"imp_compras_tasa0", "Compras Tasa 0", 11, m},
                         {"imp_compras_gravadas", "Compras Gravadas", 11, m},
                         {"imp_ieps_50", "Ieps 50", 10, m},
                         {"imp_ieps_30", "Ieps 30", 10, m},
                         {"imp_ieps_20", "Ieps 20", 10, m},
                         {"imp_ieps_25_vinos", "Ieps 25 Vinos", 10, m},
                         {"imp_ieps_25_cervezas", "Ieps 25 Cervezas", 10, m},
                         {"imp_ieps_25_bebidas", "Ieps 25 Bebidas", 10, m},
                         {"imp_iva", "Importe IVA", 10, m},
                         {"imp_total_con_impuestos", "Total Con Impuestos", 11, m},
                         {"imp_valor_venta", "Valor Venta", 11, m},
                         {"ptje_utilidad", "% Utilidad", 8, m},
                         {"ok_contabilidad", "Ok Cont.", 5},
                         {"pagos_pac", "Pagos P/AC", 5},
                         {"estatus", "Estatus", 9, {}, true}});
    // every column but the order's own is typed; the folio and the received
    // date ask right 413 as they are entered
    modelo_->SetReadOnly(false);
    modelo_->AttachView(GridPlanCompras);
    // Enter or an arrow in a cell stores it and moves as in the grid
    GridPlanCompras->setItemDelegate(new TDelegadoTeclas(GridPlanCompras));
    // The state is tested first because GrabaRenglon answers false when the row is not in Edit;
    // without the test, an edit that left nothing pending would be reported as refused.
    modelo_->alEditar = [this] {
        return QryPlanCompras->State() != data::DataSetState::Edit || GrabaRenglon();
    };
    layout->addWidget(GridPlanCompras, 1);

    PopMenuEntregas = new QMenu(this);
    PopMenuEntregas->setObjectName(QStringLiteral("PopMenuEntregas"));
    auto accion = [this](QAction*& a, const char* nombre, const QString& texto, const QKeySequence& tecla,
                         QPushButton* b, std::function<void()> hace) {
        a = AccionVentana(this, PopMenuEntregas, nombre, texto, tecla, b, std::move(hace));
    };
    accion(mnuRefrescar, "mnuRefrescar", QStringLiteral("Refrescar"), Qt::Key_F5, BtnRefrescar,
           [this] { CargaPlan(); });
    accion(mnuExportaPlan, "mnuExportaPlan", QStringLiteral("Exporta Plan"), Qt::Key_F6, BtnExportar,
           [this] { ExportaPlan(); });
    accion(mnuImportaPlan, "mnuImportaPlan", QStringLiteral("Importa Plan"), Qt::Key_F7, BtnImportar,
           [this] { ImportaPlan(); });
    accion(mnuGeneraPlan, "mnuGeneraPlan", QStringLiteral("Generar"), Qt::Key_F8, BtnGenerar,
           [this] { GeneraPlan(); });
    // No shortcut is given here because Escape is handled by eventFilter and TeclaRejilla.
    accion(mnuSalir, "mnuSalir", QStringLiteral("&Salir"), {}, BtnSalir, [this] { close(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopMenuEntregas->popup(mapToGlobal(p)); });
    connect(GridPlanCompras->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // One direction is shared by all the titles and flips on each click, whichever column is
        // hit. As FormShow starts with ASC, a first click on Plazo sorts by "plazo DESC" and a
        // second click there by "plazo ASC".
        Orden = Orden == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        ColumnaOrden = c;
        QryPlanCompras->SetSort(modelo_->Columns().at(c).field + Orden);
        ColoreaTitulos();
    });
    // A view has no selection model until it has a model, so this connection has to come after
    // AttachView. The right is looked up again at each entry into either column from another one,
    // which picks up a change of user.
    connect(GridPlanCompras->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex& i) {
                if (i.column() == kFolio || i.column() == kRecibido)
                    modelo_->folioEditable = AsignaUsuarioActual(gUsuario, 413, false);
            });
    // Only these three widgets are filtered. The editor opened inside a cell is not among them, so
    // its keys stay with the delegate.
    for (QWidget* w : {static_cast<QWidget*>(edtAnoPlan), static_cast<QWidget*>(cmbSucursal),
                       static_cast<QWidget*>(GridPlanCompras)})
        w->installEventFilter(this);
}

TfrmPlanCompras::~TfrmPlanCompras() = default;

// Answers for SucursalPlan, the branch last applied, and not for what the list shows at the
// moment; the two can differ until SaleSucursal runs.
bool TfrmPlanCompras::Todas() const
{
    return SucursalPlan.compare(QLatin1String("Todas"), Qt::CaseInsensitive) == 0;
}

void TfrmPlanCompras::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // Qt sends a show event each time the window is shown again, so the flag limits the initial
    // load to the first one. Otherwise hiding and showing the window would reset the year, the
    // branch and the sort.
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

// The year and SucursalPlan must be set before CargaPlan, which builds its query from both.
void TfrmPlanCompras::FormShow()
{
    Orden = QStringLiteral(" ASC");
    ColumnaOrden = 0;
    edtAnoPlan->setText(QString::number(HoyReloj().year()));
    LlenaSucursalesPlan();
    // The branch can be changed only with gEnlaceConcentrador at 1 or more and when this branch's
    // number equals that of sucursal_matriz; elsewhere the plan stays on gSucursal.
    cmbSucursal->setEnabled(gEnlaceConcentrador >= 1 && DMComun &&
                            General("numero_sucursal") == General("sucursal_matriz"));
    CargaPlan();
    if (modelo_->rowCount() > 0)
        GridPlanCompras->setCurrentIndex(
            modelo_->index(std::max(0, QryPlanCompras->CurrentRow()), kPlazo));
    GridPlanCompras->setFocus();
}

void TfrmPlanCompras::LlenaSucursalesPlan()
{
    SucursalPlan = gSucursal;
    cmbSucursal->blockSignals(true);
    cmbSucursal->clear();
    if (DMComun) {
        data::Query& q = *DMComun->DataSucursales;
        QString error;
        if (DMComun->AbreConsulta(false, false, q, "select * from sucursales order by id_sucursal", error)) {
            for (q.First(); !q.Eof(); q.Next()) {
                const QString id = q.FieldByName("id_sucursal").AsString().trimmed();
                // The label is for reading, the item data carries the bare id that queries and
                // exports use. For id "12" the text is the padded id followed by the name, and the
                // data is "12".
                cmbSucursal->addItem(RellenaDerecha(id, 4) + q.FieldByName("nombre").AsString().trimmed(), id);
                if (id == gSucursal.trimmed())
                    cmbSucursal->setCurrentIndex(cmbSucursal->count() - 1);
            }
        } else {
            MuestraAviso(false, false, error);
        }
    }
    // This entry must stay last, because ExportaPlan takes the last real branch from the position
    // just before it. It is added even when the branches could not be read, so the list is not
    // left empty.
    cmbSucursal->addItem(QStringLiteral("    Todas"), QStringLiteral("Todas"));
    cmbSucursal->blockSignals(false);
}

// Setting columnaOrden on the model emits no signal, so the header has to be repainted by hand for
// the yellow title to move.
void TfrmPlanCompras::ColoreaTitulos()
{
    modelo_->columnaOrden = ColumnaOrden;
    GridPlanCompras->horizontalHeader()->viewport()->update();
}

void TfrmPlanCompras::CargaPlan()
{
    if (!DMComun)
        return;
    // the rows read again keep the column the cursor is in ("Plazo" at first)
    const QModelIndex antes = GridPlanCompras->currentIndex();
    const int columna = antes.isValid() ? antes.column() : kPlazo;
    // the IEPS titles as the categories of definition 1 name their taxes
    QStringList ieps{"Ieps 50", "Ieps 30", "Ieps 20", "Ieps 25 Vinos", "Ieps 25 Cervezas", "Ieps 25 Bebidas"};
    QString error;
    data::Query& c = *DMComun->qryTemp;
    if (DMComun->AbreConsulta(true, true, c,
                              "select * from categorias_maestro" + QString(" where cod_definicion=") +
                                  data::Quote("1"),
                              error)) {
        struct TCambio {
            QString descripcion;
            QString categoria;
        };
        // The categories are copied out before any tax is looked up, so the walk over the shared
        // qryTemp does not depend on what BuscaImpuesto does.
        QList<TCambio> cambios;
        for (c.First(); !c.Eof(); c.Next())
            cambios << TCambio{c.FieldByName("cod_ieps").AsString().trimmed(),
                               c.FieldByName("cod_categoria").AsString().trimmed()};
        for (const TCambio& t : cambios) {
            // DataImpuestos is read just below as standing on the tax found, so a failed lookup
            // must skip the category; its column then keeps the default title.
            if (!BuscaImpuesto(t.descripcion))
                continue;
            const QString d = DMComun->DataImpuestos->FieldByName("descripcion").AsString().trimmed();
            if (t.categoria == QLatin1String("3"))
                ieps[2] = d;
            else if (t.categoria == QLatin1String("4"))
                ieps[5] = d + " Bebidas";
            else if (t.categoria == QLatin1String("5"))
                ieps[4] = d + " Cervezas";
            else if (t.categoria == QLatin1String("6"))
                ieps[3] = d + " Vinos";
            else if (t.categoria == QLatin1String("7"))
                ieps[1] = d;
            else if (t.categoria == QLatin1String("8"))
                ieps[0] = d;
        }
    }
    QList<data::DataSetModel::Column> columnas = modelo_->Columns();
    // The list follows the grid's order, so ieps[0] titles column 14 (imp_ieps_50) and ieps[5]
    // titles column 19 (imp_ieps_25_bebidas). Category 5, for instance, fills ieps[4] and so
    // retitles column 18, the beers.
    for (int i = 0; i < 6; ++i)
        columnas[14 + i].title = ieps[i];
    modelo_->SetColumns(columnas);
    DMComun->AbreConsulta(true, true, *QryPlanCompras,
                          Prefijo() + "select * from plan_compras " + " where ano_plan=" +
                              data::Quote(edtAnoPlan->text().trimmed()) +
                              (Todas() ? QString(" order by sucursal, folio_plan")
                                       : " and sucursal=" + data::Quote(SucursalPlan)),
                          error);
    // The reload puts the cursor on the last row of the plan, and only the column is carried over
    // from before. With no rows the current cell is left alone.
    QryPlanCompras->Last();
    if (modelo_->rowCount() > 0)
        GridPlanCompras->setCurrentIndex(modelo_->index(std::max(0, QryPlanCompras->CurrentRow()), columna));
    ColoreaTitulos();
}

void TfrmPlanCompras::SaleAnoPlan()
{
    int ano = 0;
    const bool ok = LeeEnteroCapturado(edtAnoPlan->text(), ano);
    if (ok && ano > 2008) {
        CargaPlan();
        return;
    }
    MuestraAviso(false, false, U("El año debe ser un numero mayor que 2009"));
    edtAnoPlan->setText(QString::number(HoyReloj().year()));
}

void TfrmPlanCompras::SaleSucursal()
{
    const QString elegida = cmbSucursal->currentData().toString();
    // An item without data falls back to the first word of its text: "12  Centro" gives "12", and
    // the padded "    Todas" gives "Todas".
    SucursalPlan = elegida.isEmpty() ? cmbSucursal->currentText().trimmed().section(' ', 0, 0) : elegida;
    CargaPlan();
}

// --- editing ---------------------------------------------------------------------------------

void TfrmPlanCompras::AntesDeEditar()
{
    // The old year, branch and folio identify the stored row, so the update still finds it when
    // the folio itself was retyped. The old folio, term and received date tell AntesDeGrabar which
    // dates to recompute and which other tables to touch.
    const data::Query& d = *QryPlanCompras;
    anoAntes_ = Txt(d, "ano_plan").trimmed();
    sucursalAntes_ = Txt(d, "sucursal").trimmed();
    folioAntes_ = Ent(d, "folio_plan");
    plazoAntes_ = Ent(d, "plazo");
    recibidoAntes_ = d.FieldByName("fecha_recibido").AsDateTime();
}

// Runs inside Post, before the row in memory is accepted. The order is the right, the status, the
// folio check, the derived dates and then the database; each refusal calls Abort and returns, so
// the grid does not keep a row that the database did not take.
void TfrmPlanCompras::AntesDeGrabar()
{
    data::Query& d = *QryPlanCompras;
    // inside a cell's commit no window may open: the right is only looked
    // up there, and a notice waits for the commit's end
    const bool enCommit = modelo_->EnCommit();
    const auto avisa = [this, enCommit](bool bitacora, const QString& texto) {
        if (enCommit)
            modelo_->Avisa([bitacora, texto] { MuestraAviso(false, bitacora, texto); });
        else
            MuestraAviso(false, bitacora, texto);
    };
    const bool permitido = enCommit ? AsignaUsuarioActual(gUsuario, 412) : TieneDerecho(gUsuario, 412);
    ActualizaPanelUsuario();
    if (!permitido) {
        if (enCommit)
            modelo_->GrabaDespues();
        d.Abort();
        return;
    }
    // The status ends as one of two words: "c" and "cerrado" give CERRADO, while a blank or "x"
    // gives ABIERTO. This and the modificado mark are set before the update is built, because both
    // fields are written with kEditables.
    QString estatus = Mayusculas(Txt(d, "estatus").trimmed());
    if (estatus == QLatin1String("C"))
        estatus = QStringLiteral("CERRADO");
    else if (estatus != QLatin1String("ABIERTO") && estatus != QLatin1String("CERRADO"))
        estatus = QStringLiteral("ABIERTO");
    Fija(d, "estatus", estatus);
    Fija(d, "modificado", QStringLiteral("S"));
    const int idPedido = Ent(d, "id_pedido");
    const int folio = Ent(d, "folio_plan");
    const int plazo = Ent(d, "plazo");
    const QDateTime recibido = d.FieldByName("fecha_recibido").AsDateTime();
    const QString provedor = Txt(d, "cod_provedor").trimmed();
    // The check runs only for a changed folio, and idPedido is passed along to tell this order
    // from others. A true result with error text is reported as that error; without text it means
    // the folio is taken.
    if (folio != folioAntes_) {
        QString error;
        if (DMPedidos->ExisteOtroPedidoEnPlan(anoAntes_, sucursalAntes_, folio, idPedido, &error)) {
            avisa(!error.isEmpty(),
                  error.isEmpty() ? QStringLiteral("No se puede utilizar este folio porque ya existe") : error);
            d.Abort();
            return;
        }
    }
    // Recomputed only when the received date changed, so a review date typed by hand survives
    // edits to other cells.
    if (recibido != recibidoAntes_)
        d.FieldByName("fecha_revision")
            .SetAsDateTime(QDateTime(TDMPedidos::FechaRevisionPlan(recibido.date()), QTime()));
    // The due date is the received date plus the term in days: received 10 March with a term of 30
    // gives 9 April. A due date typed by hand stays until one of those two changes.
    if (recibido != recibidoAntes_ || plazo != plazoAntes_)
        d.FieldByName("fecha_vencimiento").SetAsDateTime(recibido.addDays(plazo));

    // the row, the order's number and the supplier's term go together
    data::Connection& con = *DMComun->Conexion0();
    QString error;
    movimientos::Transaccion t(con);
    QStringList valores;
    // The list includes folio_plan with its new value, whereas the WHERE below uses the old one. A
    // column that becomes editable in the grid must be added to kEditables, or its change stays in
    // memory only.
    for (const char* campo : kEditables)
        valores << QString::fromLatin1(campo) + "=" + data::QuoteValue(d.FieldByName(campo).AsVariant());
    // Each statement runs only if those before it succeeded, and the commit comes last, so a
    // failure at any step undoes them all.
    bool ok = t.Inicia(error) &&
              Ejecuta(con,
                      Prefijo() + "update plan_compras set " + valores.join(QLatin1Char(',')) +
                          " where ano_plan=" + data::Quote(anoAntes_) + " and sucursal=" +
                          data::Quote(sucursalAntes_) + " and folio_plan=" + data::Quote(folioAntes_) +
                          " and id_pedido=" + data::Quote(idPedido),
                      error);
    if (ok && folio != folioAntes_)
        ok = Ejecuta(con,
                     "update pedidos_maestro set" + QString(" num_pedido= ") +
                         data::Quote(QString::number(folio)) + " where id_pedido= " +
                         data::Quote(idPedido) + " and sucursal= " + data::Quote(sucursalAntes_),
                     error);
    // The new term is stored on the supplier's own record, with no filter by branch or order, so
    // it reaches beyond this plan row.
    if (ok && plazo != plazoAntes_)
        ok = Ejecuta(con,
                     "update provedores_maestro set " + QString(" dias_credito=") +
                         data::Quote(QString::number(plazo)) + " where cod_provedor=" +
                         data::Quote(provedor),
                     error);
    if (ok)
        ok = t.Confirma(error);
    // The rollback comes before the notice, so that no transaction is left open while a window
    // waits for the user.
    if (!ok) {
        t.Deshace();
        avisa(true, error);
        d.Abort();
    }
}

// Answers true only when a pending edit was stored. Post runs AntesDeGrabar, and when it fails the
// row is cancelled, which brings back the values it had before the edit.
bool TfrmPlanCompras::GrabaRenglon()
{
    data::Query& d = *QryPlanCompras;
    if (d.State() != data::DataSetState::Edit)
        return false;
    if (d.Post())
        return true;
    d.Cancel();
    return false;
}

void TfrmPlanCompras::closeEvent(QCloseEvent* evento)
{
    // Cells already left were stored through alEditar, so only an editor still open can hold
    // unsaved text. Without one, or when its trimmed text equals the cell's value, the window
    // closes with no question.
    const QModelIndex celda = GridPlanCompras->currentIndex();
    QWidget* editor = GridPlanCompras->indexWidget(celda);
    QString tecleado;
    if (auto* caja = qobject_cast<QLineEdit*>(editor))
        tecleado = caja->text();
    if (editor && tecleado.trimmed() != celda.data(Qt::EditRole).toString().trimmed()) {
        // The cell is let go, unstored, before any window opens: a question
        // or a prompt over an open cell would commit it (the right asked
        // after the answer, or the row stored whatever the answer).
        const int fila = celda.row(), columna = celda.column();
        emit GridPlanCompras->itemDelegateForIndex(celda)->closeEditor(editor,
                                                                       QAbstractItemDelegate::RevertModelCache);
        const ui::Answer r = ui::AskYesNoCancel(QStringLiteral("Desea guardar los cambios antes de salir ?"), QString(), ui::Answer::Yes);
        // kept ("Si"), dropped ("No"); refused or "Cancelar": the window
        // stays, the cell open again on what was typed
        if (r == ui::Answer::No || (r == ui::Answer::Yes && modelo_->Graba(modelo_->index(fila, columna), tecleado))) {
            QWidget::closeEvent(evento);
            return;
        }
        // The index is built again from the row and column numbers, since the closed editor and
        // the attempt to store may have changed the model. The new editor opens on the stored
        // value, so the typed text is put back by hand.
        const QModelIndex otra = modelo_->index(fila, columna);
        GridPlanCompras->setCurrentIndex(otra);
        GridPlanCompras->setFocus();
        GridPlanCompras->edit(otra);
        if (auto* caja = qobject_cast<QLineEdit*>(GridPlanCompras->indexWidget(otra))) {
            caja->setText(tecleado);
            caja->setFocus();
        }
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

// --- commands --------------------------------------------------------------------------------

void TfrmPlanCompras::GeneraPlan()
{
    // A plan is generated for one branch at a time, so the entry for all of them is turned away
    // before the right or the dates are asked.
    if (Todas()) {
        MuestraAviso(false, false, QStringLiteral("Seleccione la sucursal del plan a generar"));
        return;
    }
    // The user panel is refreshed before the answer is tested, so it is brought up to date on a
    // refusal as well.
    const bool permitido = TieneDerecho(gUsuario, 412);
    ActualizaPanelUsuario();
    if (!permitido)
        return;
    QDate desde, hasta;
    if (!PideFechas(QStringLiteral("Fechas para generar plan de compras"), desde, hasta))
        return;
    int folio = 0;
    // Override cursors stack in Qt, so each one set needs its restore; a return added between the
    // two would leave the wait cursor on. The dates are asked before it for the same reason that a
    // prompt needs a normal pointer.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMPedidos->GeneraPlanCompras(0, edtAnoPlan->text().trimmed(), desde, hasta, SucursalPlan,
                                 QStringLiteral("DECIDE"), folio);
    QApplication::restoreOverrideCursor();
    CargaPlan();
}

void TfrmPlanCompras::ExportaPlan()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMComun->RecargaGenerales();
    // Both are globals, reset here so that the cancel mark and the count of an earlier run do not
    // carry into this one.
    gCancelaProceso = false;
    gRegistrosExportados = 0;
    QString desde = SucursalPlan, hasta = SucursalPlan;
    // All branches become a range from the first item to the one before Todas. With 01, 02, 03 and
    // Todas the count is 4, so the range is itemData(0) = 01 to itemData(2) = 03; with Todas alone
    // both ends are empty.
    if (Todas()) {
        // every branch of the list
        desde = cmbSucursal->count() > 1 ? cmbSucursal->itemData(0).toString() : QString();
        hasta = cmbSucursal->count() > 1 ? cmbSucursal->itemData(cmbSucursal->count() - 2).toString()
                                         : QString();
    }
    const QString ano = edtAnoPlan->text().trimmed();
    ExportaPlanCompras(QStringLiteral("A"), ano, ano, desde, hasta, false, true, false);
    QApplication::restoreOverrideCursor();
}

void TfrmPlanCompras::ImportaPlan()
{
    const bool permitido = TieneDerecho(gUsuario, 412);
    ActualizaPanelUsuario();
    if (!permitido)
        return;
    const QString archivo =
        PideArchivoImportar(this, {"Excel (*.xls *.xlsx)", "Texto (*.txt)"}, "PlanCompras*.xls");
    // An empty name means there is nothing to import, and the plan on screen is left as it is.
    if (archivo.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMComun->RecargaGenerales();
    ImportaPlanCompras(archivo, false);
    QApplication::restoreOverrideCursor();
    CargaPlan();
}

// --- keys ------------------------------------------------------------------------------------

bool TfrmPlanCompras::TeclaRejilla(QKeyEvent* k)
{
    const int fila = GridPlanCompras->currentIndex().row();
    const int columna = GridPlanCompras->currentIndex().column();
    // In an empty grid the row is -1 and so is rowCount() - 1, so this is true and Down is
    // swallowed.
    const bool ultima = fila == modelo_->rowCount() - 1;
    switch (k->key()) {
    // Swallowed so that neither key reaches the grid, whose rows come from the plan and are not
    // added or removed here.
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Escape:   // "Esc Salir"; a cell being typed takes its own Esc first
        close();
        return true;
    // Tab leaves the grid for the next field instead of moving to the next cell, as a table view
    // would do.
    case Qt::Key_Tab:
        focusNextChild();
        return true;
    case Qt::Key_Down:
        return ultima;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves one cell to the right and, after the last column, to Plazo in the next row:
        // from row 3, column 26 it goes to row 4, column 5. On the last row it returns to Plazo of
        // that same row.
        if (columna < modelo_->columnCount() - 1)
            GridPlanCompras->setCurrentIndex(modelo_->index(fila, columna + 1));
        else
            GridPlanCompras->setCurrentIndex(modelo_->index(ultima ? fila : fila + 1, kPlazo));
        return true;
    default:
        return false;
    }
}

bool TfrmPlanCompras::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut) {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        // Opening the branch list or switching to another window also takes the focus away, but
        // the user has not finished with the field, so neither reloads the plan.
        if (razon != Qt::PopupFocusReason && razon != Qt::ActiveWindowFocusReason) {
            if (objeto == edtAnoPlan)
                SaleAnoPlan();
            else if (objeto == cmbSucursal)
                SaleSucursal();
        }
    } else if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == GridPlanCompras)
            return TeclaRejilla(k) || QWidget::eventFilter(objeto, evento);
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
        // Down acts like Enter in the year box and the branch list, as Up goes back, so the arrows
        // move between fields and do not change the chosen branch.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
