/*
 * Runs the window where one supplier's payables are listed, given a payment amount, paid, deleted
 * or created from an order. The supplier code, status and due date make one SQL condition that
 * feeds both the grid and the totals under it. An amount typed in a row, or a sum spread over
 * several, is first stored in importe_pago; AplicaPagos later turns those stored amounts into
 * payments inside one transaction. Writes to a row pass through AntesDeGrabar, which can abort
 * them. Focus drives much of the flow: entering or leaving a control loads, validates or
 * distributes, and decides which actions are enabled.
 */
#include "backoffice/purchasing/CvnPagosProvedores.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "backoffice/purchasing/CvnMuestraPagosCxP.h"
#include "backoffice/purchasing/CvnRepProvedoresSaldo.h"
#include "backoffice/purchasing/CvnPidePagoCxP.h"
#include "backoffice/purchasing/CvnVentanaRejilla.h"
#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"
#include "platform/files/Capitals.h"

using pedidos::Ent;
using pedidos::Num;
using pedidos::Txt;

// Money is compared and added as whole cents, because a double rarely holds a decimal amount
// exactly. 0.29 * 100 comes out as 28.999999999999996, which truncation would turn into 28;
// rounding gives 29.
qint64 Centavos(double importe) { return std::llround(importe * 100.0); }

// Gives each balance its proportional share of the amount, all in cents, in the same order as the
// balances came. With balances 30000 and 10000 and an amount of 20000, the first gets (30000 *
// 20000 * 2 + 40000) / 80000 = 15000 and the second 5000.
QList<qint64> RepartePago(const QList<qint64>& restas, qint64 importe)
{
    qint64 debe = 0;
    for (qint64 r : restas)
        debe += r;
    QList<qint64> partes;
    for (qint64 r : restas) {
        // With nothing owed there is no proportion to take and the division below would be by
        // zero. A zero is still added, so that the result keeps one entry per balance: the caller
        // matches them by position.
        if (debe <= 0) {
            partes << 0;
            continue;
        }
        // r * importe / debe to the nearest cent, halves up
        const __int128 p = (__int128(r) * importe * 2 + debe) / (__int128(debe) * 2);
        // A share is capped at its own balance, so an amount above the whole debt fills the rows
        // and goes no further. The 128-bit product above is needed because two 64-bit amounts
        // multiplied can overflow 64 bits.
        partes << std::min<qint64>(qint64(p), r);
    }
    return partes;
}

namespace {

// For literals with accented letters, which are stored in the source as UTF-8.
QString U(const char* t) { return QString::fromUtf8(t); }
// The way back from cents, used just before an amount is shown or stored in a float field.
double Pesos(qint64 centavos) { return double(centavos) / 100.0; }

// Column positions in the grid. They must follow the order of the SetColumns list in the
// constructor; the range tests from cFactura to cTotal and the step to the next column on Enter
// also rely on this order.
enum Columna { cPedido, cFactura, cFechaFactura, cFechaVence, cTotal, cPagado, cImporte, cResta };

// Balance of the current row in cents: invoice total less what is paid and less the amount waiting
// in importe_pago. An invoice of 500.00 with 200.00 paid and 50.00 waiting leaves 25000.
qint64 RestaDe(const data::DataSet& d)
{
    // Each amount is rounded to cents before subtracting, so float residue cannot leave a stray
    // cent. An overpaid row counts as zero, not as a negative balance.
    return std::max<qint64>(0, Centavos(Num(d, "total_factura")) - Centavos(Num(d, "total_pagado")) -
                                   Centavos(Num(d, "importe_pago")));
}

} // namespace

// The payables as the grid shows them: closed rows grey, due ones maroon,
// the paid total of a row with payments on yellow; what may be typed.
class TModeloPagosProvedores : public TModeloGrabaAlEditar {
public:
    using TModeloGrabaAlEditar::TModeloGrabaAlEditar;
    // Refreshed whenever the current cell enters one of the invoice columns; flags() reads it to
    // decide whether those cells open.
    bool facturaEditable = false;   // right 417 of the current user
    int columnaOrden = cFechaVence;

    // Overrides the two colour roles alone; text, alignment and the rest come from the base model.
    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (rol != Qt::ForegroundRole && rol != Qt::BackgroundRole)
            return TModeloGrabaAlEditar::data(i, rol);
        const data::DataSet& d = *GetDataSet();
        // Reads the row being painted, not the dataset's current record, so painting never moves
        // the cursor.
        auto valor = [&](const char* campo) {
            const int f = d.FieldByName(campo).Index();
            return d.RowValue(i.row(), f);
        };
        if (rol == Qt::BackgroundRole)
            return i.column() == cPagado && valor("total_pagado").toDouble() > 0
                       ? QVariant(QColor(Qt::yellow))
                       : QVariant();
        // Tested before the due date, so a closed payable stays grey however old it is.
        if (valor("estatus").toString().trimmed() == QLatin1String("C"))
            return QColor(0x80, 0x80, 0x80);
        // The time of day is dropped: a payable that falls due today is already maroon.
        if (valor("fecha_vence").toDateTime().date() <= HoyReloj())
            return QColor(0x80, 0, 0);
        return QVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int rol) const override
    {
        // The payment column is tested first and keeps its green. It cannot be the sorted column
        // anyway, since OrdenaColumna refuses it.
        if (o == Qt::Horizontal && rol == Qt::BackgroundRole)
            return s == cImporte ? QColor(Qt::green)
                   : s == columnaOrden ? QColor(Qt::yellow)
                                       : QColor(0xA6, 0xCA, 0xF0);
        return data::DataSetModel::headerData(s, o, rol);
    }
    // Editing is taken away from every cell first and handed back cell by cell, so a column not
    // named below stays closed.
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = data::DataSetModel::flags(i) & ~Qt::ItemIsEditable;
        const data::DataSet& d = *GetDataSet();
        if (!i.isValid() || ReadOnly())
            return f;
        const int id = d.RowValue(i.row(), d.FieldByName("id_pedido").Index()).toInt();
        const bool abierto =
            d.RowValue(i.row(), d.FieldByName("estatus").Index()).toString().trimmed() !=
            QLatin1String("C");
        // Compared in cents, so 100.10 + 200.20 against 300.30 counts as paid. A row with a zero
        // total and nothing paid also counts as paid and takes no payment.
        const bool pagado =
            Centavos(d.RowValue(i.row(), d.FieldByName("total_pagado").Index()).toDouble()) >=
            Centavos(d.RowValue(i.row(), d.FieldByName("total_factura").Index()).toDouble());
        // Id 0 marks a new row that has no order yet. It takes no typing: BuscaPedido fills it
        // from the chosen order.
        if (id == 0 || !abierto)
            return f;
        if (i.column() >= cFactura && i.column() <= cTotal && facturaEditable)
            return f | Qt::ItemIsEditable;
        if (i.column() == cImporte && !pagado)
            return f | Qt::ItemIsEditable;
        return f;
    }
};

// Builds the controls, ties the query to the grid model and connects the signals. No payables are
// read here; the first load waits for showEvent.
TFrmPagosProvedores::TFrmPagosProvedores(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmPagosProvedores"));
    setWindowTitle(QStringLiteral("Pagos a Proveedores"));
    resize(960, 520);   // every column of the grid in view
    auto* layout = new QVBoxLayout(this);

    auto* cabeza = new QHBoxLayout;
    cmbProvedor = new QComboBox(this);
    cmbProvedor->setObjectName(QStringLiteral("cmbProvedor"));
    cmbProvedor->setEditable(true);
    cmbProvedor->setInsertPolicy(QComboBox::NoInsert);
    cmbProvedor->setMinimumWidth(260);
    cmbEstatus = new QComboBox(this);
    cmbEstatus->setObjectName(QStringLiteral("cmbEstatus"));
    cmbEstatus->addItems({"Abiertos", "Cerrados", "Todos"});
    chkFechaVence = new QCheckBox(QStringLiteral("Fecha Vence"), this);
    chkFechaVence->setObjectName(QStringLiteral("chkFechaVence"));
    DTPFechaVence = new QDateEdit(this);
    DTPFechaVence->setObjectName(QStringLiteral("DTPFechaVence"));
    DTPFechaVence->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTPFechaVence->setCalendarPopup(true);
    cabeza->addWidget(new QLabel(QStringLiteral("Proveedor"), this));
    cabeza->addWidget(cmbProvedor, 1);
    cabeza->addWidget(new QLabel(QStringLiteral("Estatus"), this));
    cabeza->addWidget(cmbEstatus);
    cabeza->addWidget(chkFechaVence);
    cabeza->addWidget(DTPFechaVence);
    layout->addLayout(cabeza);

    // Without the data module the query gets no connection and the window still builds; the
    // methods that reach the database check DMComun first.
    QryPagos = std::make_unique<data::Query>(DMComun ? DMComun->Conexion0() : nullptr);
    QryPagos->SetName(QStringLiteral("QryPagos"));
    QryPagos->AddField(QStringLiteral("RestaPorPagar"), data::FieldType::Float, 0,
                       data::FieldKind::Calculated);
    // The balance is not a stored column. It is worked out from the row's three amounts, so it
    // follows a change of importe_pago without a new read.
    QryPagos->OnCalcFields = [](data::DataSet& d) {
        d.FieldByName("RestaPorPagar").SetAsFloat(Pesos(RestaDe(d)));
    };
    // Runs ahead of each post of this query, whether it comes from a typed cell, from a
    // distribution or from F7, so the checks on a row live in one place.
    QryPagos->BeforePost = [this](data::DataSet&) { AntesDeGrabar(); };
    GridPagos = new QTableView(this);
    GridPagos->setObjectName(QStringLiteral("GridPagos"));
    GridPagos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridPagos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridPagos->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    modelo_ = new TModeloPagosProvedores(QryPagos.get(), this);
    // Keep this list in step with the Columna enum. The fields marked true at the end are the
    // order id, the paid total and the balance, none of which flags() ever opens.
    modelo_->SetColumns({{"id_pedido", "Id. Pedido", 9, "#,##0", true},
                         {"num_factura", "Num. Factura", 14},
                         {"fecha_factura", "Fecha Factura", 12, "dd MMM yyyy"},
                         {"fecha_vence", "Fecha Vence", 12, "dd MMM yyyy"},
                         {"total_factura", "Total Factura", 12, "#,##0.00"},
                         {"total_pagado", "Total Pagado", 12, "#,##0.00", true},
                         {"importe_pago", "Importe Pago", 12, "#,##0.00"},
                         {"RestaPorPagar", "Saldo Por Pagar", 12, "#,##0.00", true}});
    modelo_->AttachView(GridPagos);
    // A typed cell is stored at once, so the totals read from the table already include it.
    modelo_->alEditar = [this] { return GrabaRenglon(); };
    // Enter in an open cell stores it and goes on as Enter in the grid does
    GridPagos->setItemDelegate(new TDelegadoTeclas(GridPagos));
    // every column in view without scrolling sideways: the window opens that wide
    GridPagos->setMinimumWidth(GridPagos->horizontalHeader()->length() + 2 * GridPagos->frameWidth() +
                               GridPagos->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                               (GridPagos->verticalHeader()->isHidden() ? 0 : 40));
    layout->addWidget(GridPagos, 1);

    auto* totales = new QGridLayout;
    auto etiqueta = [this](const char* nombre) {
        auto* l = new QLabel(QStringLiteral("0.00"), this);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblTotalFacturado = etiqueta("lblTotalFacturado");
    lblTotalPagado = etiqueta("lblTotalPagado");
    lblTotalPorPagar = etiqueta("lblTotalPorPagar");
    lblTotalImportePago = etiqueta("lblTotalImportePago");
    edtImportePago = new QLineEdit(QStringLiteral("0.00"), this);
    edtImportePago->setObjectName(QStringLiteral("edtImportePago"));
    edtImportePago->setMaxLength(14);
    edtImportePago->setAlignment(Qt::AlignRight);
    totales->addWidget(new QLabel(QStringLiteral("Total Facturado"), this), 0, 0);
    totales->addWidget(lblTotalFacturado, 0, 1);
    totales->addWidget(new QLabel(QStringLiteral("Total Pagado"), this), 0, 2);
    totales->addWidget(lblTotalPagado, 0, 3);
    totales->addWidget(new QLabel(QStringLiteral("Importe Pago a Distribuir"), this), 0, 4);
    totales->addWidget(edtImportePago, 0, 5);
    totales->addWidget(new QLabel(QStringLiteral("Total Por Pagar"), this), 1, 0);
    totales->addWidget(lblTotalPorPagar, 1, 1);
    totales->addWidget(new QLabel(QStringLiteral("Total Importe Pago"), this), 1, 2);
    totales->addWidget(lblTotalImportePago, 1, 3);
    layout->addLayout(totales);

    auto* botones = new QHBoxLayout;
    auto boton = [&](QPushButton*& b, const char* nombre, const QString& texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        // A click on a button must not take the focus: delete is enabled only while the grid has
        // it, and leaving the amount box would set off a distribution.
        b->setFocusPolicy(Qt::NoFocus);
        botones->addWidget(b);
    };
    boton(BtnAplicaPagos, "BtnAplicaPagos", QStringLiteral("F3 Aplica Pagos"));
    boton(BtnElimina, "BtnElimina", QStringLiteral("F4 Elimina"));
    boton(BtnVerPagos, "BtnVerPagos", QStringLiteral("F6 Ver Pagos"));
    boton(BtnRestaPagar, "BtnRestaPagar", QStringLiteral("F7 Resta Pagar"));
    boton(BtnReportes, "BtnReportes", QStringLiteral("F8 Reportes"));
    boton(BtnSalir, "BtnSalir", QStringLiteral("Esc Salir"));
    layout->addLayout(botones);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(StatusBar1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto accion = [this](QAction*& a, const char* nombre, const QString& texto, const QKeySequence& tecla,
                         QPushButton* b, std::function<void()> hace) {
        a = AccionVentana(this, PopupMenu1, nombre, texto, tecla, b, std::move(hace));
    };
    accion(mnuAplicaPagos, "mnuAplicaPagos", QStringLiteral("Aplica Pagos"), Qt::Key_F3, BtnAplicaPagos,
           [this] { AplicaPagos(); });
    accion(mnuEliminaCxP, "mnuEliminaCxP", QStringLiteral("Elimina CxP"), Qt::Key_F4, BtnElimina,
           [this] { EliminaCxP(); });
    accion(mnuVerPagos, "mnuVerPagos", QStringLiteral("Ver Pagos"), Qt::Key_F6, BtnVerPagos,
           [this] { VerPagos(); });
    accion(mnuRestaPagar, "mnuRestaPagar", QStringLiteral("Resta x Pagar"), Qt::Key_F7, BtnRestaPagar,
           [this] { RestaPorPagar(); });
    accion(mnuSalir, "mnuSalir", QStringLiteral("Salir"), {}, BtnSalir, [this] { close(); });
    // F8 has an action of its own, added to the window and not to the pop-up menu, so its button
    // is connected by hand.
    auto* reportes = new QAction(this);
    reportes->setShortcut(Qt::Key_F8);
    reportes->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(reportes);
    connect(reportes, &QAction::triggered, this, [this] { Reportes(); });
    connect(BtnReportes, &QPushButton::clicked, this, [this] { Reportes(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

    // Changes of status before the first show must not query; showEvent does the first load.
    connect(cmbEstatus, &QComboBox::currentIndexChanged, this, [this] {
        if (mostrada_)
            CargaPagos();
    });
    connect(chkFechaVence, &QCheckBox::toggled, this, [this] { CargaPagos(); });
    // Clearing the box reloads at once, which leaves the grid locked and without a supplier. While
    // a code is being typed only the actions are refreshed; the load waits until the box is left.
    connect(cmbProvedor, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty() && mostrada_)
            CargaPagos();
        else
            ActualizaAcciones();
    });
    connect(GridPagos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { OrdenaColumna(c); });
    // however a cell of the invoice's columns is reached (Enter, a click, an
    // arrow), right 417 decides whether the four take typing
    connect(GridPagos->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual) {
                if (actual.column() >= cFactura && actual.column() <= cTotal)
                    modelo_->facturaEditable = AsignaUsuarioActual(gUsuario, 417, false);
                ActualizaBarra();
            });
    // The paid total cannot be typed, so a click on it opens the payments behind it.
    connect(GridPagos, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == cPagado)
            VerPagos();
    });
    // Which actions are enabled depends on whether the grid or the amount box has the focus, so
    // any change of focus in the application refreshes them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget*) { ActualizaAcciones(); });
    // Controls listed here send their focus and key events through eventFilter; one left out gets
    // none of the Enter, Escape or on-leaving behaviour.
    for (QWidget* w : {static_cast<QWidget*>(cmbProvedor), static_cast<QWidget*>(cmbEstatus),
                       static_cast<QWidget*>(DTPFechaVence), static_cast<QWidget*>(edtImportePago),
                       static_cast<QWidget*>(GridPagos), static_cast<QWidget*>(chkFechaVence)})
        w->installEventFilter(this);
    DTPFechaVence->setEnabled(false);
}

TFrmPagosProvedores::~TFrmPagosProvedores()
{
    // ~QWidget moves the focus after this part is gone
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Sets the starting state on the first show and leaves later shows alone, so hiding and showing
// the window again keeps the supplier and filters chosen.
void TFrmPagosProvedores::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    if (mostrada_)
        return;
    mostrada_ = true;
    // OrdenaColumna flips the direction before it sorts, so starting at descending makes the first
    // click on a title sort ascending.
    Orden = QStringLiteral(" DESC");
    DesdeImporte = false;
    DTPFechaVence->setDate(HoyReloj());
    CargaPagos();
    cmbProvedor->setFocus();
}

// Cuts the code out of the combo's text, which holds the code padded to 7 places followed by the
// name. An empty result means no supplier is chosen, and the rest of the window is locked on it.
QString TFrmPagosProvedores::Provedor() const
{
    return files::UpperInCodePage(CodigoDeCombo(*cmbProvedor, 6));
}

// Refills the list each time the box gets the focus, with the suppliers that have at least one
// payable. It then reloads the payables of the text in the box. If the query fails the old list
// stays.
void TFrmPagosProvedores::CargaProvedores()
{
    if (!DMComun)
        return;
    QString error;
    // This query belongs to the data module and is shared, so it is closed before CargaPagos
    // starts further reads.
    data::Query& q = *DMComun->qryTemp;
    if (!DMComun->AbreConsulta(true, true, q,
                               "select DISTINCT pm.cod_provedor,nombre from provedores_maestro pm, "
                               "pedidos_por_pagar pp" +
                                   QString(" where pm.cod_provedor=pp.cod_provedor"),
                               error))
        return;
    // What was typed must survive the refill. Signals are blocked because clear() empties the
    // text, and the empty text would trigger a reload for no supplier.
    const QString texto = cmbProvedor->currentText();
    cmbProvedor->blockSignals(true);
    cmbProvedor->clear();
    for (q.First(); !q.Eof(); q.Next())
        cmbProvedor->addItem(RellenaDerecha(q.FieldByName("cod_provedor").AsString().trimmed(), 7) +
                             q.FieldByName("nombre").AsString().trimmed());
    // Adding items to an empty combo selects the first one; this undoes it before the saved text
    // goes back.
    cmbProvedor->setCurrentIndex(-1);
    cmbProvedor->setEditText(texto);
    cmbProvedor->blockSignals(false);
    q.Close();
    CargaPagos();
}

// Checks the typed code when the box is left and completes the text with the supplier's name. An
// unknown code brings a message and the focus back. The payables are reloaded in all cases, since
// the supplier may have changed.
void TFrmPagosProvedores::SaleProvedor()
{
    const QString codigo = files::UpperInCodePage(CodigoDeCombo(*cmbProvedor, 6));
    if (!codigo.isEmpty()) {
        if (DMComun && DMComun->LocalizaProvedor(codigo)) {
            cmbProvedor->blockSignals(true);
            cmbProvedor->setEditText(RellenaDerecha(codigo, 7) +
                                     DMComun->DataProvedores->FieldByName("nombre").AsString().trimmed());
            cmbProvedor->blockSignals(false);
        } else {
            MuestraAviso(false, false, "Proveedor " + codigo + " no existente");
            cmbProvedor->setFocus();
        }
    }
    CargaPagos();
}

// Where clause shared by CalculaTotales and CargaPagos. Both must use it, or the labels would add
// up other rows than the grid lists.
QString TFrmPagosProvedores::CondicionPagos() const
{
    QString sql = " where cod_provedor=" + data::Quote(Provedor());
    // The first letter of the choice is the stored status: A for open, C for closed. T asks for
    // both, so it adds no condition.
    const QString estatus = cmbEstatus->currentText().left(1);
    if (estatus != QLatin1String("T"))
        sql += " and estatus=" + data::Quote(estatus);
    // Compares with the start of the following day so that times do not matter: with the 15th
    // chosen, a payable due on the 15th at 18:00 is below the 16th and is listed.
    if (chkFechaVence->isChecked())
        sql += " AND fecha_vence < " + data::Quote(DTPFechaVence->date().addDays(1));
    return sql;
}

// Reads the totals from the table, not from the grid, and then locks or frees the controls
// according to whether a supplier is chosen. The results also steer ActualizaAcciones and the
// checks before a distribution or a payment.
void TFrmPagosProvedores::CalculaTotales()
{
    // Cleared first, so a failed query shows zeros and not the totals of the supplier before.
    TotalFacturado = TotalPagado = TotalImportePago = TotalPorPagar = 0;
    if (DMComun) {
        const data::Kind tipo = data::Kind(gTipoBaseDatos);
        // MariaDB takes no blank between an aggregate and its parenthesis
        const QString suma = data::dialect::Pick(
            tipo,
            "select sum (total_factura) total_facturas, SUM (total_pagado) total_abonado,sum "
            "(importe_pago) total_importe_pagos",
            "select sum(total_factura) total_facturas, SUM(total_pagado) total_abonado,"
            "sum(importe_pago) total_importe_pagos");
        data::Query q(DMComun->Conexion0());
        QString error;
        if (DMComun->AbreConsulta(true, true, q,
                                  data::dialect::DatePrefix(tipo) + suma + " from pedidos_por_pagar " +
                                      CondicionPagos(),
                                  error) &&
            !q.IsEmpty()) {
            TotalFacturado = Centavos(q.FieldByName("total_facturas").AsFloat());
            TotalPagado = Centavos(q.FieldByName("total_abonado").AsFloat());
            TotalImportePago = Centavos(q.FieldByName("total_importe_pagos").AsFloat());
            // What is waiting in importe_pago already counts as covered: 1000.00 invoiced, 300.00
            // paid and 200.00 waiting shows 500.00 to pay.
            TotalPorPagar = TotalFacturado - TotalPagado - TotalImportePago;
        }
    }
    lblTotalFacturado->setText(FormateaNumero(gFormatoMoneda, Pesos(TotalFacturado)).trimmed());
    lblTotalPagado->setText(FormateaNumero(gFormatoMoneda, Pesos(TotalPagado)).trimmed());
    lblTotalPorPagar->setText(FormateaNumero(gFormatoMoneda, Pesos(TotalPorPagar)).trimmed());
    lblTotalImportePago->setText(FormateaNumero(gFormatoImporte, Pesos(TotalImportePago)).trimmed());
    // With no supplier the grid and filters are closed, leaving the supplier box as the way in.
    // The date also needs its check box ticked.
    const bool hay = !Provedor().isEmpty();
    GridPagos->setEnabled(hay);
    modelo_->SetReadOnly(!hay);
    cmbEstatus->setEnabled(hay);
    chkFechaVence->setEnabled(hay);
    edtImportePago->setEnabled(hay);
    DTPFechaVence->setEnabled(hay && chkFechaVence->isChecked());
    ActualizaAcciones();
}

// Reloads totals and rows with the same condition. Call it after anything that changes which rows
// are listed.
void TFrmPagosProvedores::CargaPagos()
{
    // Runs even without a data module, so the labels and controls still reflect that there is
    // nothing loaded.
    CalculaTotales();
    if (!DMComun)
        return;
    QString error;
    DMComun->AbreConsulta(true, true, *QryPagos,
                          data::dialect::DatePrefix(data::Kind(gTipoBaseDatos)) +
                              "select * from pedidos_por_pagar " + CondicionPagos() +
                              " order by fecha_vence",
                          error);
    // CalculaTotales has already refreshed the actions, but against the rows loaded before; this
    // second pass sees the new ones.
    ActualizaAcciones();
}

// Decides which menu actions are enabled from the supplier, the totals and the focus. AplicaPagos
// relies on the result as its own precondition.
void TFrmPagosProvedores::ActualizaAcciones()
{
    const bool hay = !Provedor().isEmpty();
    const bool enRejilla = GridPagos->hasFocus();
    mnuAplicaPagos->setEnabled(hay && TotalImportePago != 0);
    // Outside the grid any payment of the supplier is enough. Inside it the current row must have
    // payments of its own, as VerPagos shows those of that row.
    bool verPagos = hay && TotalPagado != 0;
    if (verPagos && enRejilla && !QryPagos->IsEmpty())
        verPagos = Num(*QryPagos, "total_pagado") != 0;
    mnuVerPagos->setEnabled(verPagos);
    mnuEliminaCxP->setEnabled(hay && enRejilla && !QryPagos->IsEmpty());
    // F7 has two meanings, one for the grid and one for the amount box, and none elsewhere.
    mnuRestaPagar->setEnabled(hay && (enRejilla || edtImportePago->hasFocus()));
}

// --- posting ---------------------------------------------------------------------------------

void TFrmPagosProvedores::AntesDeGrabar()
{
    data::Query& d = *QryPagos;
    // A row still without an order is never stored.
    if (Ent(d, "id_pedido") == 0) {
        d.Abort();
        return;
    }
    // absolutes first: a negative amount would pass the comparison
    const double total = std::fabs(Num(d, "total_factura"));
    // The sign is dropped, not refused: -50.00 typed on an invoice of 200.00 is stored as 50.00,
    // while -250.00 is refused like 250.00.
    const double importe = std::fabs(Num(d, "importe_pago"));
    if (Centavos(importe) > Centavos(total)) {
        const auto aviso = [] {
            MuestraAviso(false, false, QStringLiteral("Importe Pago debe ser menor o igual que el Total Factura"));
        };
        // During a cell's commit the message is handed to the model instead of being opened from
        // inside the commit.
        if (modelo_->EnCommit())
            modelo_->Avisa(aviso);
        else
            aviso();
        d.Abort();
        return;
    }
    // Set before the right is checked, so that the supplier and order in question are on record by
    // then.
    gDatosAuditoria = "Proveedor=" + Provedor() + " Pedido=" + QString::number(Ent(d, "id_pedido"));
    // inside a cell's commit the right is only looked up: its prompt waits
    const bool permitido =
        modelo_->EnCommit() ? AsignaUsuarioActual(gUsuario, 414) : TieneDerecho(gUsuario, 414);
    ActualizaPanelUsuario();
    if (!permitido) {
        if (modelo_->EnCommit())
            modelo_->GrabaDespues();
        d.Abort();
        return;
    }
    // Writes back the amounts without their sign; the comparison above worked on copies.
    d.FieldByName("total_factura").SetAsFloat(total);
    d.FieldByName("importe_pago").SetAsFloat(importe);
}

// Posts the pending row and tells whether it was stored.
bool TFrmPagosProvedores::GrabaRenglon()
{
    data::Query& d = *QryPagos;
    // With no change pending there is nothing to write, which counts as success.
    if (d.State() != data::DataSetState::Edit && d.State() != data::DataSetState::Insert)
        return true;
    // a refused row goes back to what is stored (a new one without its order
    // goes); the posted row carries its own balance, so the grid is not read
    // again: that took the cell's editor, and the keyboard with it
    const bool grabado = d.Post();
    if (!grabado)
        d.Cancel();
    // Needed after a refusal too: the labels must match what the table holds.
    CalculaTotales();
    return grabado;
}

// --- distributing ----------------------------------------------------------------------------

QList<int> TFrmPagosProvedores::RenglonesElegidos() const
{
    // Selected rows as grid positions from 0. Without a selection the current row stands in, so
    // the list is empty only when there is no current row either. Callers add 1, because record
    // numbers start at 1.
    QList<int> filas;
    for (const QModelIndex& i : GridPagos->selectionModel()->selectedRows())
        filas << i.row();
    // The selection lists rows in the order they were picked; sorting puts them back in grid
    // order.
    std::sort(filas.begin(), filas.end());
    if (filas.isEmpty() && QryPagos->CurrentRow() >= 0)
        filas << QryPagos->CurrentRow();
    return filas;
}

// Takes the sum typed in the amount box and stores a share of it in importe_pago of the chosen
// rows. No payment is recorded here; that is left to AplicaPagos. Returns false when the amount is
// refused.
bool TFrmPagosProvedores::DistribuyeImporte()
{
    QString texto = edtImportePago->text().trimmed();
    // An empty box is read as zero, and zero is accepted: it puts 0.00 in the chosen rows, which
    // clears what was waiting there.
    if (texto.isEmpty())
        texto = QStringLiteral("0.00");
    // read as the grid's amounts are: a comma only groups thousands
    const std::optional<double> leido = data::ParseTypedNumber(texto, 2);
    const double importe = leido.value_or(0);
    QString error;
    if (!leido)
        error = QStringLiteral("Importe a pagar incorrecto");
    else if (Centavos(importe) > TotalFacturado)
        error = "El importe a pagar no puede ser mayor que " +
                FormateaNumero(gFormatoMoneda, Pesos(TotalFacturado)).trimmed();
    else if (importe < 0)
        error = QStringLiteral("El importe a pagar debe ser mayor que cero");
    // A refused amount is replaced by the total still waiting in the table, and the focus returns
    // to the box. The false result keeps Enter from moving on to the grid.
    if (!error.isEmpty()) {
        MuestraAviso(false, false, error);
        edtImportePago->setText(FormateaNumero(gFormatoImporte, Pesos(TotalImportePago)).trimmed());
        edtImportePago->setFocus();
        return false;
    }
    data::Query& d = *QryPagos;
    if (d.IsEmpty()) {
        mnuRestaPagar->setEnabled(false);
        return true;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The loops below move the current record, so its place is kept and restored at the end.
    const int actual = d.RecNo();
    const QList<int> filas = RenglonesElegidos();
    QList<qint64> restas;
    for (int f : filas) {
        d.SetRecNo(f + 1);
        restas << RestaDe(d);
    }
    const QList<qint64> partes = RepartePago(restas, Centavos(importe));
    for (int i = 0; i < filas.size(); ++i) {
        d.SetRecNo(filas[i] + 1);
        // A row that cannot be edited is left as it is and the others go on. One whose post is
        // refused is cancelled, so no half-edited row stays behind.
        if (!d.Edit())
            continue;
        d.FieldByName("importe_pago").SetAsFloat(Pesos(partes[i]));
        if (!d.Post())
            d.Cancel();
    }
    d.RefreshCalcFields();
    d.SetRecNo(actual);
    CalculaTotales();
    QApplication::restoreOverrideCursor();
    // This must come after CalculaTotales, whose refresh of the actions would enable F7 again
    // while the amount box has the focus.
    mnuRestaPagar->setEnabled(false);
    return true;
}

// From the amount box, F7 writes the joint balance of the chosen rows into the box. From the grid,
// it sets the payment of the current row to all that is still unpaid.
void TFrmPagosProvedores::RestaPorPagar()
{
    data::Query& d = *QryPagos;
    if (d.IsEmpty())
        return;
    if (DesdeImporte) {
        const int actual = d.RecNo();
        qint64 suma = 0;
        for (int f : RenglonesElegidos()) {
            d.SetRecNo(f + 1);
            suma += RestaDe(d);
        }
        d.SetRecNo(actual);
        // Only the text is filled in, so the user can still change the sum before it is
        // distributed.
        edtImportePago->setText(NumeroATextoSQL(Pesos(suma)));
        edtImportePago->setFocus();
        return;
    }
    if (!d.Edit())
        return;
    // RestaDe is not used here because it subtracts the waiting amount, and that is the one being
    // replaced. With 500.00 invoiced, 200.00 paid and 50.00 waiting, the payment becomes 300.00
    // and not 250.00.
    d.FieldByName("importe_pago")
        .SetAsFloat(Pesos(Centavos(Num(d, "total_factura")) - Centavos(Num(d, "total_pagado"))));
    if (!d.Post()) {
        if (!d.LastError().isEmpty())
            MuestraAviso(false, false, d.LastError());
        // Leaves the row as stored; otherwise it would stay open in edit state and block later
        // moves.
        d.Cancel();
    }
    CalculaTotales();
}

// --- applying --------------------------------------------------------------------------------

bool TFrmPagosProvedores::AplicaPagos()
{
    // The action is enabled only with a supplier chosen and a total waiting, so its state serves
    // as the check for both, also when called directly.
    if (!mnuAplicaPagos->isEnabled() || !DMComun)
        return false;
    // Settles an edit still open before the amounts are read.
    QryPagos->CheckBrowseMode();
    QString codigo, documento;
    const int idActual = QryPagos->IsEmpty() ? 0 : Ent(*QryPagos, "id_pedido");
    if (!PidePagoCxP(idActual, codigo, documento, Pesos(TotalImportePago)))
        return false;
    // Describes the payment before the right is asked for. Without right 415 nothing has been
    // written yet, so the method can simply return.
    gDatosAuditoria = "Proveedor=" + Provedor() + " ImportePago=" +
                      FormateaNumero(gFormatoImporte, Pesos(TotalImportePago)).trimmed() + " Pago=" +
                      codigo + " " + documento;
    const bool permitido = TieneDerecho(gUsuario, 415);
    ActualizaPanelUsuario();
    if (!permitido)
        return false;

    data::Connection& con = *DMComun->Conexion0();
    // The work below must be committed or undone as a whole. Inside someone else's transaction
    // that could not be decided here, so it is refused.
    if (con.InTransaction()) {
        MuestraAviso(false, true,
                     U("No se pueden aplicar los pagos mientras otra operación está en curso"));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stops the grid from following the scan over the rows. From here on there is no early return:
    // errors are carried in a variable so that EnableControls and the cursor are always restored.
    QryPagos->DisableControls();
    // Read once from the server, so all the payments of this run carry the same moment whatever
    // the workstation's clock says.
    QDateTime momento;
    DMComun->FechaHoraServidor(momento);
    const data::Kind tipo = con.DatabaseKind();
    const QString prefijo = data::dialect::DatePrefix(tipo);
    QString error;
    qint64 pagado = 0;
    // Tells whether the transaction was really begun here; without it there is nothing to commit
    // or roll back.
    bool propia = false;
    if (!con.BeginTrans())
        error = con.LastError();
    else
        propia = true;
    // the rows paid, each read again under lock: what is written is what is stored
    struct TFila {
        int id;
        QString sucursal, provedor;
    };
    // Keys are collected before anything is written. The amounts in the grid only choose the rows;
    // the amounts paid come from the locked read.
    QList<TFila> filas;
    data::Query& d = *QryPagos;
    for (d.First(); !d.Eof(); d.Next())
        if (Centavos(Num(d, "importe_pago")) > 0)
            filas << TFila{Ent(d, "id_pedido"), Txt(d, "sucursal").trimmed(), Txt(d, "cod_provedor").trimmed()};
    // Numbers the payments of this run from 1. It moves on only after a payment is written, so a
    // skipped row leaves no gap.
    int idPago = 1;
    for (const TFila& f : filas) {
        if (!error.isEmpty())
            break;
        const QString llave = " where id_pedido=" + data::Quote(f.id) + " and sucursal=" +
                              data::Quote(f.sucursal) + " and cod_provedor=" + data::Quote(f.provedor);
        data::Query q(&con);
        q.SetSQL(data::dialect::LockedSelect(tipo, "importe_pago, estatus", "pedidos_por_pagar", llave,
                                             data::dialect::LockHint::RangeRow));
        if (!q.Open()) {
            error = q.LastError();
            break;
        }
        // Another workstation may have closed the payable or cleared its amount since the grid was
        // loaded. Such a row is passed over here, and the comparison of totals after the loop then
        // stops the whole run.
        if (q.IsEmpty() || Txt(q, "estatus").trimmed() != QLatin1String("A") ||
            Centavos(Num(q, "importe_pago")) <= 0)
            continue;
        const qint64 importe = Centavos(Num(q, "importe_pago"));
        // One text is used for both the insert and the update, so the payment and the increase of
        // total_pagado cannot differ.
        const QString texto = NumeroATextoSQL(Pesos(importe));
        // the payment goes under the payable's own branch: that is where it is looked for
        if (!con.Execute(prefijo + "insert INTO pedidos_pagos Values (" + data::Quote(f.id) + "," +
                         data::Quote(f.sucursal) + "," + data::Quote(codigo) + "," +
                         data::Quote(momento) + "," + data::Quote(idPago) + "," +
                         data::Quote(texto) + "," + data::Quote(gUsuario) + "," +
                         data::Quote(documento) + ")") ||
            !con.Execute("update pedidos_por_pagar set total_pagado=total_pagado+" + texto +
                         ", importe_pago=0" + llave)) {
            error = con.LastError();
            break;
        }
        pagado += importe;
        ++idPago;
    }
    // What was written must equal the total the user confirmed. If 300.00 was waiting and a row of
    // 100.00 was cleared meanwhile, 200.00 does not match and none of the payments is kept.
    if (error.isEmpty() && pagado != TotalImportePago)
        error = "El importe pagado " + FormateaNumero(gFormatoImporte, Pesos(pagado)).trimmed() +
                " no coincide con el importe a pagar " +
                FormateaNumero(gFormatoImporte, Pesos(TotalImportePago)).trimmed() +
                U(": los pagos no se aplicaron");
    // paid in full to the cent: 100.10 + 200.20 adds up to 300.2999... in a float column
    if (error.isEmpty() &&
        !con.Execute("update pedidos_por_pagar set" + QString(" estatus=") + data::Quote("C") +
                     " where cod_provedor=" + data::Quote(Provedor()) + " and estatus=" +
                     data::Quote("A") + " and round(total_pagado,2)>=round(total_factura,2)"))
        error = con.LastError();
    // Payments, new paid totals and closed statuses share this transaction. A rollback therefore
    // also brings back the amounts waiting in importe_pago, and the user can try again.
    if (propia) {
        if (error.isEmpty()) {
            if (!con.CommitTrans())
                error = con.LastError();
        } else {
            con.RollbackTrans();
        }
    }
    edtImportePago->setText(QStringLiteral("0.00"));
    QryPagos->EnableControls();
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        MuestraAviso(false, true, error);
        // After a failure the grid is read again as well, since the usual cause of a mismatch is
        // that its rows are out of date.
        CargaPagos();
        return false;
    }
    CargaPagos();
    return true;
}

// --- deleting --------------------------------------------------------------------------------

void TFrmPagosProvedores::EliminaCxP()
{
    data::Query& d = *QryPagos;
    if (d.IsEmpty() || !DMComun)
        return;
    // A new row exists only in the grid, so dropping it needs neither a question nor a right.
    if (d.State() == data::DataSetState::Insert) {
        d.Cancel();
        return;
    }
    d.CheckBrowseMode();
    const QList<int> filas = RenglonesElegidos();
    struct TFila {
        int id;
        QString sucursal, provedor;
        bool pagos;
    };
    // Everything the deletion needs is copied first, so the loop of deletes does not depend on the
    // dataset's position.
    QList<TFila> elegidas;
    bool conPagos = false;
    const int actual = d.RecNo();
    for (int f : filas) {
        d.SetRecNo(f + 1);
        const bool pagos = Num(d, "total_pagado") != 0;
        conPagos = conPagos || pagos;
        elegidas << TFila{Ent(d, "id_pedido"), Txt(d, "sucursal").trimmed(),
                          Txt(d, "cod_provedor").trimmed(), pagos};
    }
    d.SetRecNo(actual);
    const int id = Ent(d, "id_pedido");
    // a selected payable with payments takes them along: none outlives its payable
    QString pregunta;
    // One selected payable with payments is enough for the stronger warning, even among several. A
    // single row without payments is asked about by its order number.
    if (conPagos)
        pregunta = QStringLiteral("Esta cuenta por pagar tiene pagos aplicados. Desea eliminarla ?");
    else if (elegidas.size() > 1)
        pregunta = QStringLiteral("Desea eliminar las cuentas por pagar seleccionadas ?");
    else if (id >= 1)
        pregunta = "Desea eliminar la cuenta por pagar del pedido " + QString::number(id) + " ?";
    if (!pregunta.isEmpty() && !PreguntaSN(0, pregunta, ui::Answer::No))
        return;
    gDatosAuditoria = "Proveedor=" + Provedor() + " Pedido=" + QString::number(id);
    // Right 416 is asked once for the whole selection, after the user has confirmed.
    const bool permitido = TieneDerecho(gUsuario, 416);
    ActualizaPanelUsuario();
    if (!permitido)
        return;
    data::Connection& con = *DMComun->Conexion0();
    if (con.InTransaction()) {
        MuestraAviso(false, true,
                     U("No se pueden eliminar cuentas por pagar mientras otra operación está en curso"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each payable has a transaction of its own: if one fails, those deleted before it stay
    // deleted and the loop goes on with the next.
    for (const TFila& f : elegidas) {
        // Payments are found by order and branch alone, as AplicaPagos stores no supplier with
        // them. The supplier is added only for the payable itself.
        const QString llave = " id_pedido=" + data::Quote(f.id) + " and sucursal =" + data::Quote(f.sucursal);
        QString error;
        if (!con.BeginTrans()) {
            error = con.LastError();
        } else {
            // Payments go first and the payable after them, in the same transaction, so a failure
            // in the second delete also restores the payments.
            if ((f.pagos && !con.Execute("delete from pedidos_pagos where" + llave)) ||
                !con.Execute("delete from pedidos_por_pagar where" + llave +
                             " and cod_provedor=" + data::Quote(f.provedor)))
                error = con.LastError();
            if (error.isEmpty() && !con.CommitTrans())
                error = con.LastError();
            // Also reached when the commit fails, so the connection is not left with a transaction
            // open for the next payable.
            if (!error.isEmpty())
                con.RollbackTrans();
        }
        if (!error.isEmpty()) {
            EscribeBitacora(error);
            MuestraAviso(false, false, error);
        }
    }
    QApplication::restoreOverrideCursor();
    CargaPagos();
}

// Uses the current row and its own branch, which is where AplicaPagos stores the payments.
void TFrmPagosProvedores::VerPagos()
{
    if (QryPagos->IsEmpty())
        return;
    MuestraPagosCxP(Ent(*QryPagos, "id_pedido"), Txt(*QryPagos, "sucursal").trimmed());
}

// The last argument is true when the due date filter is off, telling the report that the date was
// not chosen as a limit.
void TFrmPagosProvedores::Reportes()
{
    MuestraRepProvedoresSaldo(this, DTPFechaVence->date(), !chkFechaVence->isChecked());
}

// --- new rows --------------------------------------------------------------------------------

void TFrmPagosProvedores::NuevoRenglon()
{
    data::Query& d = *QryPagos;
    // Needs a supplier, since the row is created under it, and an open query to append to.
    if (Provedor().isEmpty() || !d.Active() || !d.Append())
        return;
    const QDateTime hoy(HoyReloj(), QTime());
    // Zero marks the row as waiting for its order: AntesDeGrabar refuses to store it, flags()
    // keeps it closed and F2 works on it.
    d.FieldByName("id_pedido").SetAsInteger(0);
    d.FieldByName("sucursal").SetAsString(gSucursal);
    d.FieldByName("cod_provedor").SetAsString(Provedor());
    d.FieldByName("num_factura").SetAsString(QString());
    d.FieldByName("fecha_factura").SetAsDateTime(hoy);
    d.FieldByName("fecha_vence").SetAsDateTime(hoy);
    d.FieldByName("total_factura").SetAsFloat(0);
    d.FieldByName("total_pagado").SetAsFloat(0);
    d.FieldByName("importe_pago").SetAsFloat(0);
    d.FieldByName("dias_vence").SetAsInteger(0);
    d.FieldByName("estatus").SetAsString(QStringLiteral("A"));
    // F2 acts only in the order column, so the new row starts there.
    GridPagos->setCurrentIndex(modelo_->index(d.CurrentRow(), cPedido));
    ActualizaBarra();
}

// Shows the F2 hint under the same conditions in which that key does something in the grid: the
// order column of a row without an order.
void TFrmPagosProvedores::ActualizaBarra()
{
    data::Query& d = *QryPagos;
    const bool nuevo = GridPagos->currentIndex().column() == cPedido && d.Active() && !d.IsEmpty() &&
                       Ent(d, "id_pedido") == 0;
    StatusBar1->setText(nuevo ? QStringLiteral("F2 Busca Pedido") : QString());
}

void TFrmPagosProvedores::BuscaPedido()
{
    data::Query& d = *QryPagos;
    // An order is chosen once; a row that already has one cannot be pointed at another.
    if (d.IsEmpty() || Ent(d, "id_pedido") != 0)
        return;
    QString codigo, descripcion;
    if (!BuscaCatalogo(0, QString(), Provedor(), QStringLiteral("Pedidos"),
                       QStringLiteral("pedidos_maestro"), codigo, descripcion))
        return;
    // Text that is not a number becomes 0 and finds no order, which leaves the row as it was.
    LlenaRenglonPedido(codigo.trimmed().toInt());
    ActualizaBarra();
}

// Fills the current row from a stored order of this branch and posts it. Returns true only when
// the row ended up stored under that order.
bool TFrmPagosProvedores::LlenaRenglonPedido(int idPedido)
{
    data::Query& d = *QryPagos;
    if (!DMComun || d.IsEmpty())
        return false;
    data::Query q(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, true, q,
                               "select * from pedidos_maestro" + QString(" where id_pedido=") +
                                   data::Quote(idPedido) + " and sucursal=" + data::Quote(gSucursal),
                               error) ||
        q.IsEmpty())
        return false;
    // Without this check the payable would be stored under another supplier and vanish from the
    // list at the next load.
    if (Txt(q, "cod_provedor").trimmed() != Provedor()) {
        MuestraAviso(false, false,
                     "El pedido " + QString::number(idPedido) + " no es del proveedor " + Provedor());
        return false;
    }
    // The order's total is enough when costs already include tax. Otherwise the taxes are added:
    // 1000.00 with total_iva 160.00 and total_ieps 0.00 gives 1160.00.
    double importe = Num(q, "total_pedido");
    if (pedidos::General("costos_con_impuesto_incluido") != QLatin1String("S"))
        importe = RedondeaDecimales(2, Num(q, "total_iva") + Num(q, "total_pedido") + Num(q, "total_ieps"));
    // a supplier that cannot be read gives no credit
    int dias = 0;
    if (DMComun->LocalizaProvedor(Txt(q, "cod_provedor").trimmed()))
        dias = DMComun->DataProvedores->FieldByName("dias_credito").AsInteger();
    // A new row is already in insert state and can take values as it is; a stored one has to be
    // opened first.
    if (d.State() == data::DataSetState::Browse && !d.Edit())
        return false;
    const QDateTime captura = q.FieldByName("fecha_hora_captura").AsDateTime();
    d.FieldByName("id_pedido").SetAsInteger(idPedido);
    d.FieldByName("sucursal").SetAsString(Txt(q, "sucursal").trimmed());
    d.FieldByName("cod_provedor").SetAsString(Txt(q, "cod_provedor").trimmed());
    d.FieldByName("num_factura").SetAsString(Txt(q, "num_pedido").trimmed());
    d.FieldByName("fecha_factura").SetAsDateTime(captura);
    // Credit runs from the day the order was captured, not from today: captured on 3 March with 30
    // days, it falls due on 2 April.
    d.FieldByName("fecha_vence").SetAsDateTime(captura.addDays(dias));
    d.FieldByName("dias_vence").SetAsInteger(dias);
    d.FieldByName("total_factura").SetAsFloat(importe);
    GrabaRenglon();
    // State alone would not do: after a refused post GrabaRenglon cancels, which also ends in
    // browse state, so the order id has to match as well.
    return d.State() == data::DataSetState::Browse && Ent(d, "id_pedido") == idPedido;
}

// --- keys ------------------------------------------------------------------------------------

void TFrmPagosProvedores::OrdenaColumna(int columna)
{
    // These two titles do not sort. The test comes before the flip, so clicking them does not
    // change the direction either.
    if (columna == cImporte || columna == cResta)
        return;
    // One direction is kept for the whole grid, so a click on a different column flips it too.
    Orden = Orden == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    modelo_->columnaOrden = columna;
    QryPagos->SetSort(modelo_->Columns().at(columna).field + Orden);
    // The yellow title comes from columnaOrden through headerData, so the header has to be painted
    // again.
    GridPagos->horizontalHeader()->viewport()->update();
}

// Handles the grid's keys; true means the key is used up and the table never sees it.
bool TFrmPagosProvedores::TeclaRejilla(QKeyEvent* k)
{
    data::Query& d = *QryPagos;
    // Other modifiers are dropped, so Delete on the numeric pad, which carries a modifier of its
    // own, works like the plain key.
    const Qt::KeyboardModifiers m = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const int columna = GridPagos->currentIndex().column();
    switch (k->key()) {
    case Qt::Key_Insert:
        return true;
    case Qt::Key_Delete:
        // With Shift or Ctrl nothing is deleted, but the key is still swallowed.
        if (m == Qt::NoModifier)
            EliminaCxP();
        return true;
    case Qt::Key_Escape:
        // In the grid Escape does not close the window: it discards the pending change and goes
        // back to the supplier.
        if (d.State() != data::DataSetState::Browse)
            d.Cancel();
        cmbProvedor->setFocus();
        return true;
    case Qt::Key_F2:
        if (columna == cPedido && !d.IsEmpty() && Ent(d, "id_pedido") == 0)
            BuscaPedido();
        return true;
    case Qt::Key_Down:
        // Going down from the last row starts a new one. With a change pending the key is left to
        // the table, so no row is appended on top of an unsaved one.
        if (!d.IsEmpty() && d.CurrentRow() == d.RecordCount() - 1 &&
            d.State() == data::DataSetState::Browse) {
            NuevoRenglon();
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Without a current cell the row is -1; it is raised to 0 so Enter starts at the first
        // row.
        const int fila = std::max(0, GridPagos->currentIndex().row());
        if (columna < cResta) {
            GridPagos->setCurrentIndex(modelo_->index(fila, columna + 1));
        } else if (fila + 1 < modelo_->rowCount()) {
            GridPagos->setCurrentIndex(modelo_->index(fila + 1, cPedido));
        } else {
            // Enter on the last cell of the last row: what is pending is stored before another row
            // is appended.
            GrabaRenglon();
            NuevoRenglon();
        }
        return true;
    }
    default:
        return false;
    }
}

// Gives the controls their behaviour on entering, on leaving and on keys. True stops the event;
// focus events are only observed and always go on to their control.
bool TFrmPagosProvedores::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == cmbProvedor)
            CargaProvedores();
        else if (objeto == edtImportePago)
            DesdeImporte = true;
        else if (objeto == GridPagos) {
            // The flag remembers which of the two places was entered last, and RestaPorPagar
            // chooses its meaning by it.
            DesdeImporte = false;
            // Entering the grid lands on the payment column, the one most work is done in, keeping
            // the current row or taking the first.
            if (GridPagos->currentIndex().column() != cImporte && modelo_->rowCount() > 0)
                GridPagos->setCurrentIndex(modelo_->index(std::max(0, GridPagos->currentIndex().row()), cImporte));
        }
    } else if (evento->type() == QEvent::FocusOut) {
        // Opening a drop-down or switching to another window also takes the focus away, but the
        // user has not finished with the control, so nothing is validated or distributed then.
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon != Qt::PopupFocusReason && razon != Qt::ActiveWindowFocusReason) {
            if (objeto == cmbProvedor)
                SaleProvedor();
            else if (objeto == edtImportePago)
                DistribuyeImporte();
            else if (objeto == DTPFechaVence)
                CargaPagos();
        }
    } else if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == GridPagos)
            return TeclaRejilla(k);
        // a supplier's code has 6 characters: typing stops there
        if (objeto == cmbProvedor && cmbProvedor->lineEdit() && !k->text().isEmpty() &&
            k->text().at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const QLineEdit* e = cmbProvedor->lineEdit();
            // Selected text is about to be replaced and does not count: 6 characters with 2
            // selected plus 1 typed make 5 and pass, while with none selected they make 7 and the
            // key is swallowed.
            if (e->text().size() - e->selectedText().size() + k->text().size() > 6)
                return true;
        }
        const bool atras = k->modifiers() & Qt::ShiftModifier;
        if (k->key() == Qt::Key_Escape) {
            // Only the amount box goes back to the supplier first: leaving it
            // distributes the amount, which closing must not do unseen.
            if (objeto == edtImportePago)
                cmbProvedor->setFocus();
            else
                close();
            return true;
        }
        if (objeto == cmbProvedor && k->key() == Qt::Key_F2) {
            QString codigo = Provedor(), descripcion;
            if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"),
                              QStringLiteral("provedores_maestro"), codigo, descripcion)) {
                cmbProvedor->setEditText(RellenaDerecha(codigo.trimmed(), 7) + descripcion.trimmed());
                // Moving on takes the focus from the box, and that runs SaleProvedor on the chosen
                // code. If nothing is chosen in the catalogue, the list of suppliers with payables
                // opens instead.
                focusNextChild();
            } else {
                cmbProvedor->showPopup();
            }
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab ||
            k->key() == Qt::Key_Backtab) {
            if (atras || k->key() == Qt::Key_Backtab) {
                focusPreviousChild();
                return true;
            }
            // Tab shares this branch only for the supplier box and for going backwards; in the
            // other controls it is left to Qt's normal order.
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            if (objeto == cmbProvedor) {
                SaleProvedor();
                if (!Provedor().isEmpty()) {
                    // A disabled control cannot take the focus, so the status box is enabled
                    // before it is given it.
                    cmbEstatus->setEnabled(true);
                    cmbEstatus->setFocus();
                } else {
                    focusNextChild();
                }
                return true;
            }
            if (objeto == cmbEstatus && enter) {
                // The date is skipped while its filter is off, because the box is disabled then.
                if (DTPFechaVence->isEnabled())
                    DTPFechaVence->setFocus();
                else
                    GridPagos->setFocus();
                return true;
            }
            if (objeto == DTPFechaVence && enter) {
                GridPagos->setFocus();
                return true;
            }
            if (objeto == edtImportePago && enter) {
                if (DistribuyeImporte())
                    GridPagos->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
