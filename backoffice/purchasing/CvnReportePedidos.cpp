/*
 * Runs a modal-style options window for the purchase order report, from picking the filters to
 * previewing the result. On the first show it loads the branches, the movement types and the list
 * of classifications, and the chosen classification then drives the range, the additional filter
 * and the breakdown boxes. Accepting copies the controls into a TOpcionesReportePedidos, which
 * yields the statement and, with the opened query, the document to preview. The window stays open
 * after a preview, so several reports can be run in a row. One application-wide event filter
 * handles F2 searches and the checks made when focus leaves a control.
 */
#include "backoffice/purchasing/CvnReportePedidos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/search/CvnRejillaTiposMovimiento.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/report/Output.h"
#include "platform/ui/Dialogs.h"

namespace {

// Combos and edits hold a code followed by a description, and this takes the code back: "P
// Proveedor" gives "P". Whatever is written into those controls must therefore put the code first,
// with a blank after it.
QString PrimeraPalabra(const QString& texto)
{
    return ExtraeCampo(texto.trimmed(), QStringLiteral(" "), 1).trimmed();
}

// Restores the cursor whatever way the run ends.
struct CursorEspera {
    // Override cursors form a stack in Qt, so each set needs exactly one restore; the destructor
    // supplies it even on an early return.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Builds the controls by hand and connects them, but loads no data for the ranges or lists;
// FormShow() does that. The event filter goes in last because eventFilter() compares against these
// controls and reads them, so they must exist first.
TfrmReportePedidos::TfrmReportePedidos(QWidget* parent)
    : QDialog(parent)
    , QryPedidos(std::make_unique<data::Query>())
    , QryPedidosCopia(std::make_unique<data::Query>())
{
    setObjectName("frmReportePedidos");
    setWindowTitle("Opciones para imprimir pedidos");
    // Without DMComun the window is still built, with a null connection, and the loading methods
    // and GeneraReporte() return before using it.
    data::Connection* conexion = DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
    QryPedidos->SetConnection(conexion);
    QryPedidos->SetName("QryPedidos");
    QryPedidosCopia->SetConnection(conexion);
    QryPedidosCopia->SetName("QryPedidosCopia");

    auto nombra = [](QWidget* w, const char* n) { w->setObjectName(n); };
    auto* principal = new QVBoxLayout(this);
    auto* fila1 = new QHBoxLayout;
    grbFechas = new QGroupBox("Fechas de cierre");
    nombra(grbFechas, "grbFechas");
    auto* gf = new QGridLayout(grbFechas);
    dtpFechaIni = new QDateEdit;
    dtpFechaFin = new QDateEdit;
    nombra(dtpFechaIni, "dtpFechaIni");
    nombra(dtpFechaFin, "dtpFechaFin");
    for (QDateEdit* d : {dtpFechaIni, dtpFechaFin}) {
        d->setDisplayFormat("dd/MM/yyyy");
        d->setCalendarPopup(true);
    }
    auto* lIni = new QLabel("Fecha &Inicial:");
    lIni->setBuddy(dtpFechaIni);
    auto* lFin = new QLabel("Fecha &Final:");
    lFin->setBuddy(dtpFechaFin);
    gf->addWidget(lIni, 0, 0);
    gf->addWidget(dtpFechaIni, 0, 1);
    gf->addWidget(lFin, 1, 0);
    gf->addWidget(dtpFechaFin, 1, 1);
    fila1->addWidget(grbFechas);
    rdgTipoPedido = new TGrupoRadio;
    nombra(rdgTipoPedido, "rdgTipoPedido");
    rdgTipoPedido->setTitle("Pedidos");
    rdgTipoPedido->FijaColumnas(2);
    // The order of the items is a contract: index 0 is open and index 1 is closed for
    // LlenaRango(), BuscaRango(), Opciones() and the title of the dates group.
    rdgTipoPedido->FijaItems({"Abiertos", "Cerrados"});
    rdgTipoPedido->FijaItemIndex(1);
    fila1->addWidget(rdgTipoPedido);
    auto* grbSucursal = new QGroupBox("Sucursal");
    nombra(grbSucursal, "grbSucursal");
    auto* gs = new QVBoxLayout(grbSucursal);
    cmbSucursal = new QComboBox;
    nombra(cmbSucursal, "cmbSucursal");
    gs->addWidget(cmbSucursal);
    fila1->addWidget(grbSucursal);
    principal->addLayout(fila1);

    GroupBox3 = new TRejillaTiposMovimiento;
    // Only a shortcut to the check box that belongs to the movement type frame; it must not be
    // created or deleted here.
    cbxTipoMovimiento = GroupBox3->cbxTipoMovimiento;
    principal->addWidget(GroupBox3);

    grbProcesarPor = new QGroupBox("Procesar por");
    nombra(grbProcesarPor, "grbProcesarPor");
    auto* gp = new QGridLayout(grbProcesarPor);
    rgpClasificacion = new TGrupoRadio;
    nombra(rgpClasificacion, "rgpClasificacion");
    rgpClasificacion->FijaColumnas(5);
    gp->addWidget(rgpClasificacion, 0, 0, 1, 4);
    cbxTodoClasificacion = new QCheckBox("Todos");
    nombra(cbxTodoClasificacion, "cbxTodoClasificacion");
    cbxTodoClasificacion->setChecked(true);
    lblClasificacionIni = new QLabel("Inicial:");
    lblClasificacionFin = new QLabel("Final:");
    edtClasificacionIni = new QLineEdit;
    edtClasificacionFin = new QLineEdit;
    nombra(edtClasificacionIni, "edtClasificacionIni");
    nombra(edtClasificacionFin, "edtClasificacionFin");
    gp->addWidget(cbxTodoClasificacion, 1, 0);
    gp->addWidget(lblClasificacionIni, 1, 1);
    gp->addWidget(edtClasificacionIni, 1, 2);
    gp->addWidget(lblClasificacionFin, 2, 1);
    gp->addWidget(edtClasificacionFin, 2, 2);
    principal->addWidget(grbProcesarPor);

    auto* fila2 = new QHBoxLayout;
    grbFiltro = new QGroupBox("Filtro adicional ");
    nombra(grbFiltro, "grbFiltro");
    auto* gfi = new QHBoxLayout(grbFiltro);
    cmbCategorias = new QComboBox;
    nombra(cmbCategorias, "cmbCategorias");
    edtCategoriaIni = new QLineEdit;
    edtCategoriaFin = new QLineEdit;
    nombra(edtCategoriaIni, "edtCategoriaIni");
    nombra(edtCategoriaFin, "edtCategoriaFin");
    for (QLineEdit* e : {edtCategoriaIni, edtCategoriaFin}) {
        e->setMaxLength(6);
        e->setEnabled(false);
        // textEdited fires for typing and not for setText(), so rewriting the text here does not
        // call the handler again. setText() sends the cursor to the end, hence the position is
        // saved first and put back, which lets the user type in the middle of a code.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int c = e->cursorPosition();
            e->setText(files::UpperInCodePage(t));
            e->setCursorPosition(c);
        });
    }
    gfi->addWidget(cmbCategorias);
    gfi->addWidget(edtCategoriaIni);
    gfi->addWidget(edtCategoriaFin);
    fila2->addWidget(grbFiltro);
    grbImpuestos = new QGroupBox("Impuestos");
    nombra(grbImpuestos, "grbImpuestos");
    auto* gi = new QVBoxLayout(grbImpuestos);
    chbImpuestoCostos = new QCheckBox;
    chbImpuestoPrecios = new QCheckBox;
    nombra(chbImpuestoCostos, "chbImpuestoCostos");
    nombra(chbImpuestoPrecios, "chbImpuestoPrecios");
    gi->addWidget(chbImpuestoCostos);
    gi->addWidget(chbImpuestoPrecios);
    fila2->addWidget(grbImpuestos);
    principal->addLayout(fila2);

    auto* fila3 = new QGridLayout;
    chbDesglosarArticulos = new QCheckBox(QString::fromUtf8("Desglosar Artículos"));
    chbDesglosarPedidos = new QCheckBox("Desglosar Pedidos");
    chbDesglosarAtributosM = new QCheckBox("Desglosar Atributos Matricial");
    chbGeneralDetallado = new QCheckBox("Reporte General Detallado");
    chbGeneralResumido = new QCheckBox("Reporte General Resumido");
    nombra(chbDesglosarArticulos, "chbDesglosarArticulos");
    nombra(chbDesglosarPedidos, "chbDesglosarPedidos");
    nombra(chbDesglosarAtributosM, "chbDesglosarAtributosM");
    nombra(chbGeneralDetallado, "chbGeneralDetallado");
    nombra(chbGeneralResumido, "chbGeneralResumido");
    chbDesglosarArticulos->setChecked(true);
    chbDesglosarPedidos->setChecked(true);
    chbDesglosarAtributosM->setEnabled(gUsaAtributos);
    fila3->addWidget(chbDesglosarArticulos, 0, 0);
    fila3->addWidget(chbDesglosarPedidos, 0, 1);
    fila3->addWidget(chbDesglosarAtributosM, 0, 2);
    fila3->addWidget(chbGeneralDetallado, 1, 0);
    fila3->addWidget(chbGeneralResumido, 1, 1);
    principal->addLayout(fila3);

    auto* botones = new QHBoxLayout;
    BtnAceptar = new QPushButton("&Aceptar");
    BtnCancelar = new QPushButton("Esc &Salir");
    nombra(BtnAceptar, "BtnAceptar");
    nombra(BtnCancelar, "BtnCancelar");
    BtnAceptar->setDefault(true);
    BtnAceptar->setAutoDefault(true);
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    principal->addLayout(botones);

    connect(BtnAceptar, &QPushButton::clicked, this, [this] { BtnAceptarClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(rdgTipoPedido, &TGrupoRadio::Click, this, [this](int) { rdgTipoPedidoClick(); });
    connect(rgpClasificacion, &TGrupoRadio::Click, this, [this](int) { rgpClasificacionClick(); });
    // The check boxes are connected through clicked, which setChecked() does not emit. Handlers
    // can thus untick one another's boxes without setting off a chain of calls, but each must
    // bring the dependent controls up to date itself.
    connect(cbxTodoClasificacion, &QCheckBox::clicked, this, [this] { cbxTodoClasificacionClick(); });
    // Codes typed for one category mean nothing in another, so a change of category empties both
    // limits.
    connect(cmbCategorias, &QComboBox::currentIndexChanged, this, [this] {
        edtCategoriaIni->clear();
        edtCategoriaFin->clear();
    });
    connect(chbDesglosarArticulos, &QCheckBox::clicked, this, [this] { chbDesglosarArticulosClick(); });
    connect(chbGeneralDetallado, &QCheckBox::clicked, this, [this] { chbGeneralDetalladoClick(); });
    connect(chbGeneralResumido, &QCheckBox::clicked, this, [this] { chbGeneralResumidoClick(); });
    // the application's events: the wheel rule and the keys and focus of the controls
    qApp->installEventFilter(this);
}

// Deleting the unique_ptr queries needs the complete data::Query type, which this file includes.
TfrmReportePedidos::~TfrmReportePedidos() = default;

// Loads the data on the first show only, so hiding and showing the same window again keeps the
// user's choices.
void TfrmReportePedidos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
}

// Esc, the Salir button and closing the window all end in QDialog's reject(), which makes this the
// one place to release the data sets on leaving.
void TfrmReportePedidos::reject()
{
    QryPedidos->Close();
    GroupBox3->Cierra();
    QDialog::reject();
}

// Sets the starting state. The dates come before LlenaClasificacion() because that call ends in
// LlenaRango(), which reads them to find the first and last order.
void TfrmReportePedidos::FormShow()
{
    const QDate hoy = HoyReloj();
    dtpFechaIni->setDate(hoy);
    dtpFechaFin->setDate(hoy);
    grbFechas->setTitle("Fechas de cierre");
    LlenaClasificacion();
    HabilitaRango();
    GroupBox3->Carga(QStringLiteral("MOV"));
    LlenaSucursales();
    dtpFechaIni->setFocus();
    const bool precios = PreciosIncluyenImpuesto();
    // The label offers the opposite of how prices are kept, and the tick follows the setting. With
    // tax included the box reads "sin impuestos" and is ticked; otherwise it reads "con impuestos"
    // and is not. By the labels, both starts ask for prices without tax. Costs work the same way
    // below.
    chbImpuestoPrecios->setText(precios ? "Mostrar precios sin impuestos" : "Mostrar precios con impuestos");
    chbImpuestoPrecios->setChecked(precios);
    const bool costos = CostosIncluyenImpuesto();
    chbImpuestoCostos->setText(costos ? "Mostrar costos sin impuestos" : "Mostrar costos con impuestos");
    chbImpuestoCostos->setChecked(costos);
    // For other profiles the two boxes are hidden and stay unticked, so the tests on them
    // elsewhere fall through to the ordinary report.
    const bool general = DMComun && (DMComun->EsPerfil059() || DMComun->EsPerfil001());
    chbGeneralDetallado->setVisible(general);
    chbGeneralResumido->setVisible(general);
}

// Fills the branch combo and preselects the current branch, or the first row if it is not in the
// list. When the query fails the combo stays empty.
void TfrmReportePedidos::LlenaSucursales()
{
    cmbSucursal->clear();
    if (!DMComun)
        return;
    QString error;
    data::Query& s = *DMComun->DataSucursales;
    if (!DMComun->AbreConsulta(true, true, s, "select * from sucursales order by id_sucursal", error))
        return;
    int elegido = 0;
    for (s.First(); !s.Eof(); s.Next()) {
        const QString id = s.FieldByName("id_sucursal").AsString().trimmed();
        if (id == gSucursal.trimmed())
            elegido = cmbSucursal->count();
        // Padding the id to four columns leaves the blank that PrimeraPalabra() splits on: "12" is
        // listed as "12  " plus the name and is read back as "12".
        cmbSucursal->addItem(id.leftJustified(4, ' ') + s.FieldByName("nombre").AsString().trimmed());
    }
    cmbSucursal->setCurrentIndex(cmbSucursal->count() ? elegido : -1);
    // Only the head office can pick another branch; elsewhere the combo stays on the preselected
    // one.
    cmbSucursal->setEnabled(gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString());
}

// Rebuilds the radio items for the kind of report: sort orders for the detailed general report,
// none for the summary one, and otherwise four fixed items followed by the categories. Other
// methods go by position, so a new fixed item means changing the tests on 2, 3 and "i - 3" in all
// of them.
void TfrmReportePedidos::LlenaClasificacion()
{
    rgpClasificacion->LimpiaItems();
    if (chbGeneralDetallado->isChecked()) {
        rgpClasificacion->FijaItems({"Fecha Pedido", "Id. Pedido", QString::fromUtf8("Número Pedido"),
                                     "Tipo Movimiento", "Proveedor/Sucursal"});
        rgpClasificacion->FijaItemIndex(0);
    } else if (!chbGeneralResumido->isChecked()) {
        QStringList items{QString::fromUtf8("Número Pedido"), "Id. Pedido", "Articulo", "Proveedor"};
        if (DMCorvanta && DMComun) {
            QString error;
            data::Query& q = *DMCorvanta->qryTemp;
            // The categories land from index 4 on, ordered by code, and the rest of the class gets
            // the code back as index minus 3: index 4 is code 1, index 6 is code 3. This relies on
            // the definitions starting at 1 and having no gaps.
            if (DMComun->AbreConsulta(true, true, q,
                                      "SELECT cod_definicion, descripcion FROM categorias_definicion WHERE "
                                      "cod_definicion >= " + data::Quote("1") + " AND  cod_definicion <= " +
                                          data::Quote("6") + " ORDER BY cod_definicion ",
                                      error)) {
                for (q.First(); !q.Eof(); q.Next())
                    items << q.FieldByName("descripcion").AsString().trimmed();
                q.Close();
            }
        }
        rgpClasificacion->FijaItems(items);
        rgpClasificacion->FijaItemIndex(0);
    }
    // Brings the range, the filter and the breakdown boxes into line with the new items; with a
    // general report ticked it returns at once.
    rgpClasificacionClick();
}

// Applies the rules of the chosen classification and resets the breakdown boxes, so earlier ticks
// are lost when it changes.
void TfrmReportePedidos::rgpClasificacionClick()
{
    if (chbGeneralDetallado->isChecked() || chbGeneralResumido->isChecked())
        return;
    const int i = rgpClasificacion->ItemIndex();
    LlenaRango();
    LlenaFiltroAdicional();
    chbDesglosarArticulos->setChecked(true);
    // Classified by article (index 2), the article breakdown is compulsory: ticked above and
    // locked here.
    chbDesglosarArticulos->setEnabled(i != 2);
    chbDesglosarAtributosM->setChecked(false);
    chbDesglosarAtributosM->setEnabled(gUsaAtributos);
    // Breaking down by order makes sense only when the groups are not orders themselves. For
    // number and id (0 and 1) the box is cleared and locked; from article on it starts ticked and
    // can be changed.
    chbDesglosarPedidos->setChecked(i >= 2);
    chbDesglosarPedidos->setEnabled(i >= 2);
}

// Writes the first and last existing values into the two range edits, replacing what was typed.
// Orders depend on the open or closed choice and on the dates; articles, suppliers and categories
// do not.
void TfrmReportePedidos::LlenaRango()
{
    const int i = rgpClasificacion->ItemIndex();
    if (i < 0 || chbGeneralDetallado->isChecked() || chbGeneralResumido->isChecked())
        return;
    if (i <= 1)
        RangoPedidos(rdgTipoPedido->ItemIndex() == 1 ? 1 : 0, i == 1, *edtClasificacionIni, dtpFechaIni->date(),
                     dtpFechaFin->date(), *edtClasificacionFin);
    else if (i == 2)
        PrimerUltimoArticulo(*edtClasificacionIni, *edtClasificacionFin);
    else if (i == 3)
        PrimerUltimoProveedor(*edtClasificacionIni, *edtClasificacionFin);
    else
        PrimeraUltimaCategoria(i - 3, *edtClasificacionIni, *edtClasificacionFin);
}

void TfrmReportePedidos::HabilitaRango()
{
    const bool rango = !cbxTodoClasificacion->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{edtClasificacionIni, edtClasificacionFin,
                                                      lblClasificacionIni, lblClasificacionFin})
        w->setEnabled(rango);
    if (rango)
        edtClasificacionIni->setFocus();
}

void TfrmReportePedidos::rdgTipoPedidoClick()
{
    grbFechas->setTitle(rdgTipoPedido->ItemIndex() == 0 ? "Fechas de apertura" : "Fechas de cierre");
    LlenaRango();
}

void TfrmReportePedidos::cbxTodoClasificacionClick()
{
    if (cbxTodoClasificacion->isChecked())
        LlenaRango();
    HabilitaRango();
}

// Rebuilds the additional filter so that it never offers the dimension already used as
// classification. The blank first entry means no filter, and the limits stay disabled until a
// category is chosen.
void TfrmReportePedidos::LlenaFiltroAdicional()
{
    edtCategoriaIni->clear();
    edtCategoriaFin->clear();
    edtCategoriaIni->setEnabled(false);
    edtCategoriaFin->setEnabled(false);
    // Clearing and refilling the combo changes its index, which would run the handler that empties
    // the limits; they are already empty here. The block lasts until the method returns, by
    // whichever path.
    const QSignalBlocker bloqueo(cmbCategorias);
    cmbCategorias->clear();
    cmbCategorias->addItem(" ");
    const int i = rgpClasificacion->ItemIndex();
    if (i != 3)
        cmbCategorias->addItem("P Proveedor");
    if (!DMComun)
        return;
    QString error;
    data::Query& d = *DMComun->DataDefCategorias;
    // a failure is shown and logged once by AbreConsulta; the list keeps what it has
    if (!DMComun->AbreConsulta(true, true, d,
                               "select * from categorias_definicion where  cod_definicion>=" + data::Quote("1") +
                                   " and cod_definicion<=" + data::Quote("6"),
                               error))
        return;
    for (d.First(); !d.Eof(); d.Next()) {
        const QString cod = d.FieldByName("cod_definicion").AsString().trimmed();
        // With classification index 5, for example, category "2" is skipped because the report is
        // already grouped by it.
        if (i >= 4 && cod == QString::number(i - 3))
            continue;
        cmbCategorias->addItem(cod + " " + d.FieldByName("descripcion").AsString().trimmed());
    }
}

// Runs when focus leaves the combo. A chosen category opens the limits and takes the user to the
// first one; the blank entry empties and closes them.
void TfrmReportePedidos::cmbCategoriasExit()
{
    const bool hay = !cmbCategorias->currentText().trimmed().isEmpty();
    if (!hay) {
        edtCategoriaIni->clear();
        edtCategoriaFin->clear();
    }
    edtCategoriaIni->setEnabled(hay);
    edtCategoriaFin->setEnabled(hay);
    if (hay)
        edtCategoriaIni->setFocus();
}

// Checks the code in a limit against the supplier or category catalogue and rewrites the edit from
// the record found, code first. An empty code passes. An unknown one is reported, emptied and
// given the focus again, with false as the result.
bool TfrmReportePedidos::ValidaFiltro(QLineEdit* edit)
{
    const QString codigo = PrimeraPalabra(edit->text());
    const QString tipo = PrimeraPalabra(cmbCategorias->currentText());
    if (codigo.isEmpty() || !DMComun)
        return true;
    if (tipo == "P") {
        if (DMComun->LocalizaProvedor(codigo)) {
            edit->setText(DMComun->DataProvedores->FieldByName("cod_provedor").AsString().trimmed() + " " +
                          DMComun->DataProvedores->FieldByName("nombre").AsString().trimmed());
            return true;
        }
        MuestraAviso(false, false, "Proveedor " + codigo + " no existente");
    } else {
        QString mensaje;
        if (DMComun->LocalizaCategoria(tipo, codigo, mensaje)) {
            edit->setText(DMComun->DataCategorias->FieldByName("cod_categoria").AsString().trimmed() + " " +
                          DMComun->DataCategorias->FieldByName("descripcion").AsString().trimmed());
            return true;
        }
        // Skips a one-character code and its blank to name the category in the message: "3 Color"
        // gives "Color".
        MuestraAviso(false, false, cmbCategorias->currentText().mid(2, 30).trimmed() + " " + codigo + " no existente");
    }
    edit->clear();
    edit->setFocus();
    return false;
}

// Attributes are detail below the article, so they cannot stay ticked without it. Ticking articles
// again only makes the attributes box available, and only if attributes are in use.
void TfrmReportePedidos::chbDesglosarArticulosClick()
{
    if (!chbDesglosarArticulos->isChecked()) {
        chbDesglosarAtributosM->setChecked(false);
        chbDesglosarAtributosM->setEnabled(false);
    } else {
        chbDesglosarAtributosM->setEnabled(gUsaAtributos);
    }
}

// The detailed general report uses the classification group only to choose the sort order, and
// disables the controls that do not apply.
void TfrmReportePedidos::chbGeneralDetalladoClick()
{
    const bool marcado = chbGeneralDetallado->isChecked();
    if (marcado)
        chbGeneralResumido->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{chbDesglosarPedidos, chbDesglosarArticulos,
                                                      chbDesglosarAtributosM, grbImpuestos, cbxTodoClasificacion,
                                                      grbFiltro})
        w->setEnabled(!marcado);
    // The summary box may have disabled this group, and unticking that box above does not run its
    // handler, so the group is enabled here explicitly.
    grbProcesarPor->setEnabled(true);
    grbProcesarPor->setTitle(marcado ? "Ordenar por" : "Procesar por");
    // Must come last: when the box is unticked the loop has enabled every breakdown box, and the
    // classification rules reached from here lock again those that do not apply.
    LlenaClasificacion();
}

// The summary report has no sort order to choose, so the classification group is disabled as well
// and its items are emptied.
void TfrmReportePedidos::chbGeneralResumidoClick()
{
    const bool marcado = chbGeneralResumido->isChecked();
    if (marcado)
        chbGeneralDetallado->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{chbDesglosarPedidos, chbDesglosarArticulos,
                                                      chbDesglosarAtributosM, grbImpuestos, cbxTodoClasificacion,
                                                      grbFiltro, grbProcesarPor})
        w->setEnabled(!marcado);
    if (marcado)
        grbProcesarPor->setTitle("Procesar por");
    LlenaClasificacion();
}

// Equal dates pass, which allows a report for a single day.
bool TfrmReportePedidos::ValidaFechas()
{
    if (dtpFechaFin->date() < dtpFechaIni->date()) {
        ui::Message("La fecha inicial debe ser menor que la fecha final");
        return false;
    }
    return true;
}

void TfrmReportePedidos::BtnAceptarClick()
{
    if (ValidaFechas())
        GeneraReporte();
}

// Takes a snapshot of the controls, so that the statement and the layout are built from the same
// values.
TOpcionesReportePedidos TfrmReportePedidos::Opciones() const
{
    TOpcionesReportePedidos o;
    o.cerrados = rdgTipoPedido->ItemIndex() != 0;
    o.fechaIni = dtpFechaIni->date();
    o.fechaFin = dtpFechaFin->date();
    o.sucursal = PrimeraPalabra(cmbSucursal->currentText());
    o.sucursalTexto = cmbSucursal->currentText();
    o.todosTipos = cbxTipoMovimiento->isChecked();
    if (!o.todosTipos) {
        const QString codigos = GroupBox3->CodigosElegidos(false);
        // Splitting an empty string would give a list with one empty code, so the list is left
        // empty instead.
        if (!codigos.isEmpty())
            o.tipos = codigos.split(',');
    }
    o.clasificacion = rgpClasificacion->ItemIndex();
    o.clasificacionTexto = rgpClasificacion->ItemSeleccionado();
    o.todoClasificacion = cbxTodoClasificacion->isChecked();
    o.rangoIni = edtClasificacionIni->text();
    o.rangoFin = edtClasificacionFin->text();
    o.filtroCombo = cmbCategorias->currentText();
    o.filtroIni = edtCategoriaIni->text();
    o.filtroFin = edtCategoriaFin->text();
    o.impuestoCostos = chbImpuestoCostos->isChecked();
    o.impuestoPrecios = chbImpuestoPrecios->isChecked();
    o.desglosarArticulos = chbDesglosarArticulos->isChecked();
    o.desglosarPedidos = chbDesglosarPedidos->isChecked();
    o.desglosarAtributos = chbDesglosarAtributosM->isChecked();
    o.generalDetallado = chbGeneralDetallado->isChecked();
    o.generalResumido = chbGeneralResumido->isChecked();
    // The tax boxes change meaning with these settings, as their labels do, so the settings travel
    // along with the ticks.
    o.costosConImpuesto = CostosIncluyenImpuesto();
    o.preciosConImpuesto = PreciosIncluyenImpuesto();
    return o;
}

// Runs the whole report: checks the selection, opens the query, builds the document and previews
// it. On a failed or empty query it returns before the preview, and Documento keeps the previous
// report.
void TfrmReportePedidos::GeneraReporte()
{
    // the report frame refuses an empty choice too: no type would mean every type
    if (!cbxTipoMovimiento->isChecked() && !GroupBox3->HaySeleccion()) {
        ui::Message("Debe seleccionar el tipo de movimiento a procesar");
        GroupBox3->dbgTiposMovimiento->setFocus();
        return;
    }
    if (!DMComun)
        return;
    const TOpcionesReportePedidos o = Opciones();
    {
        // The block limits the wait cursor to the query and the layout; it is restored before the
        // preview takes over.
        CursorEspera espera;
        // Stored before the query is opened, so the text is also there after a failure.
        UltimaSentencia = SentenciaReportePedidos(o, TipoBase());
        QString error;
        // a failing statement is shown and logged once, here
        const bool abierta = DMComun->AbreConsulta(true, true, *QryPedidos, UltimaSentencia, error);
        if (abierta && !QryPedidos->IsEmpty()) {
            Documento = ImprimeReportePedidos(o, *QryPedidos, QryPedidosCopia.get());
            NombreImpresora = report::ResolvePrinter(ImpresoraReportePedidos());
        } else {
            QryPedidos->Close();
            // A failed query has already been reported by AbreConsulta; only one that opened
            // without rows needs this message.
            if (abierta)
                ui::Message("No existe información para los datos seleccionados");
            return;
        }
    }
    report::Preview(Documento, NombreImpresora, this);
    QryPedidos->Close();
}

QString ImpresoraReportePedidos()
{
    // this till's row, wherever the shared till data set stands
    return ImpresoraDeEstaCaja("impresora_pedidos");
}

// Installed on the application, this sees the events of all its objects, so each branch must check
// which control the event is for. Only the wheel rule and the F2 searches consume an event; the
// focus branches act and let it go on.
bool TfrmReportePedidos::eventFilter(QObject* objeto, QEvent* evento)
{
    // while the window is shown the wheel moves one row per step
    if (RuedaComoFlechas(*this, evento, true))
        return true;
    const QEvent::Type t = evento->type();
    if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2) {
        if (objeto == edtClasificacionIni || objeto == edtClasificacionFin) {
            BuscaRango(static_cast<QLineEdit*>(objeto));
            return true;
        }
        if (objeto == edtCategoriaIni || objeto == edtCategoriaFin) {
            BuscaFiltro(static_cast<QLineEdit*>(objeto));
            return true;
        }
    }
    // A limit has no meaning without a category, so entering one while the combo is blank sends
    // the user back to the combo.
    if (t == QEvent::FocusIn && (objeto == edtCategoriaIni || objeto == edtCategoriaFin) &&
        cmbCategorias->currentText().trimmed().isEmpty()) {
        edtCategoriaIni->clear();
        edtCategoriaFin->clear();
        cmbCategorias->setFocus();
    }
    if (t == QEvent::FocusOut) {
        if (objeto == cmbCategorias) {
            cmbCategoriasExit();
        } else if (objeto == edtCategoriaIni) {
            if (edtCategoriaIni->text().trimmed().isEmpty()) {
                // The final limit is available only once there is an initial one.
                edtCategoriaFin->clear();
                edtCategoriaFin->setEnabled(false);
            } else {
                edtCategoriaFin->setEnabled(true);
                ValidaFiltro(edtCategoriaIni);
            }
        } else if (objeto == edtCategoriaFin) {
            ValidaFiltro(edtCategoriaFin);
        } else if (objeto == dtpFechaIni || objeto == dtpFechaFin || objeto == cmbSucursal) {
            // leaving the dates or the branch gives the range of the new period
            QWidget* siguiente = QApplication::focusWidget();
            // By the time FocusOut arrives Qt has already set focusWidget() to the next control.
            // Moving between the dates and the branch does not reload the range; going anywhere
            // else, or to no control at all, does.
            const bool fuera = !siguiente || (siguiente != dtpFechaIni && siguiente != dtpFechaFin &&
                                              siguiente != cmbSucursal);
            if (fuera) {
                LlenaRango();
                HabilitaRango();
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// F2 on a range limit opens the search that fits the classification. The indexes are read as in
// LlenaRango(), category code i - 3 included, so both methods must change together.
void TfrmReportePedidos::BuscaRango(QLineEdit* edit)
{
    const int i = rgpClasificacion->ItemIndex();
    QString resultado;
    if (i <= 1 && i >= 0)
        SeleccionaPedido(rdgTipoPedido->ItemIndex() == 1 ? 1 : 0, i == 1, edit->text(), dtpFechaIni->date(),
                         dtpFechaFin->date(), resultado);
    else if (i == 2)
        SeleccionaArticulo(edit->text(), resultado);
    else if (i == 3)
        SeleccionaProveedor(edit->text(), resultado);
    else if (i >= 4)
        SeleccionaCategoria(1, QString::number(i - 3), edit->text(), rgpClasificacion->ItemSeleccionado(), resultado);
    else
        return;
    edit->setText(resultado);
}

// F2 on a filter limit searches suppliers for type "P" and otherwise the category whose code heads
// the combo's text. The edit changes only when the search returns true, and gets the code first so
// that ValidaFiltro() can read it back.
void TfrmReportePedidos::BuscaFiltro(QLineEdit* edit)
{
    const QString tipo = PrimeraPalabra(cmbCategorias->currentText());
    if (tipo.isEmpty())
        return;
    QString codigo = PrimeraPalabra(edit->text()), descripcion;
    const bool proveedor = tipo == "P";
    if (BuscaCatalogo(proveedor ? 0 : 1, proveedor ? QString() : tipo, QString(), cmbCategorias->currentText(),
                      proveedor ? "provedores_maestro" : "categorias_maestro", codigo, descripcion))
        edit->setText(codigo + " " + descripcion);
}
