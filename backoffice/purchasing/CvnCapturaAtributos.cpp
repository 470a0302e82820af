/*
 * Edits the quantities of one article as a matrix, one attribute down the rows and the other
 * across the columns, above a second grid of quantities to compare with. The caller must have
 * filled MatrizAtributos and the two DMPedidos data sets before FormShow, which decides whether
 * the matrix can be edited and builds the columns. Leaving a cell by keyboard goes through
 * RevisaSalida, which checks outgoing quantities against stock. Saving and leaving both end in
 * Cierra, where GuardaAtributos copies the matrix to the order and adds up the pieces.
 * gModoEdicion, with 'R' for receiving or supplying, changes the titles, the stock rule and the
 * field written.
 */
#include "backoffice/purchasing/CvnCapturaAtributos.h"

#include <QApplication>
#include <QGroupBox>
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"

using namespace pedidos;

namespace {

// Capture cells against the comparison cell of the same row and column:
// smaller red, larger blue, equal black.
class TModeloCaptura : public data::DataSetModel {
public:
    using data::DataSetModel::DataSetModel;
    // Set by FormShow; it turns the whole matrix gray and skips the comparison.
    bool soloLectura = false;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            if (soloLectura)
                return QColor(Qt::gray);
            const int columnas = MatrizAtributos().columnas.size();
            // Only quantity cells are compared. With 3 matrix columns those are 1 to 3; column 0
            // (the row's attribute) and column 4 (Total) stay black.
            if (index.column() < 1 || index.column() > columnas)
                return QColor(Qt::black);
            const data::DataSet& c = *GetDataSet();
            const data::DataSet& k = *DMPedidos->DataConsultaAtributos;
            if (!k.Active())
                return QColor(Qt::black);
            // Rows are paired by the text of their first field, not by position, so the two data
            // sets may be in different order. A row with no partner stays black.
            const QString fila = c.RowValue(index.row(), 0).toString();
            for (int i = 0; i < k.RecordCount(); ++i)
                if (k.RowValue(i, 0).toString() == fila) {
                    // Both sides use the same column number, so the two data sets must keep their
                    // fields in the same order. A 2 against a 5 is red, a 7 against a 5 is blue.
                    const double v = c.RowValue(index.row(), index.column()).toDouble();
                    const double w = k.RowValue(i, index.column()).toDouble();
                    return QColor(v < w ? Qt::red : v > w ? Qt::blue : Qt::black);
                }
            return QColor(Qt::black);
        }
        return data::DataSetModel::data(index, role);
    }
};

bool Salida() { return Txt(*DMComun->DataTipoMov, "tipo_movim").trimmed() == QLatin1String("S"); }

} // namespace

// The models are tied to their data sets here, but they get columns and views only in FormShow,
// since the columns depend on the article's matrix. modo counts only while receiving or supplying:
// 1 makes the matrix read only, 2 compares it with the ordered quantities.
TFrmCapturaAtributos::TFrmCapturaAtributos(int modo, QWidget* owner) : QDialog(owner), modo_(modo)
{
    setObjectName(QStringLiteral("FrmCapturaAtributos"));
    setWindowTitle(QString::fromUtf8("Edición de atributos de artículos en formato matricial"));
    auto* raiz = new QVBoxLayout(this);
    auto rejilla = [this](const char* nombre, QGroupBox*& caja, const QString& titulo) {
        caja = new QGroupBox(titulo, this);
        auto* l = new QVBoxLayout(caja);
        auto* g = new QTableView(caja);
        g->setObjectName(QLatin1String(nombre));
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setTabKeyNavigation(false);
        g->verticalHeader()->setDefaultSectionSize(20);
        g->installEventFilter(this);
        l->addWidget(g);
        return g;
    };
    GridCaptura = rejilla("GridCaptura", gbxCaptura, QString());
    GridCaptura->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    delegado_ = new TDelegadoTeclas(GridCaptura);
    // a quantity left by a click or Tab is checked as Enter checks it
    delegado_->RevisaAlSalir(
        [this](const QModelIndex& celda, const QVariant&) { return RevisaExistencia(celda.row(), celda.column()); });
    GridCaptura->setItemDelegate(delegado_);
    GridConsulta = rejilla("GridConsulta", gbxConsulta, QString());
    GridConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raiz->addWidget(gbxCaptura, 1);
    raiz->addWidget(gbxConsulta, 1);
    auto* pie = new QHBoxLayout;
    btnGuardar = new QPushButton(QStringLiteral("F10 &Guardar"), this);
    btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
    btnSalir = new QPushButton(QStringLiteral("Esc &Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    for (QPushButton* b : {btnGuardar, btnSalir}) {
        // The buttons neither take the focus nor act as default, so Enter stays a cell key and a
        // click on them leaves the focus in the grid.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    connect(btnGuardar, &QPushButton::clicked, this, [this] { GuardarClick(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { SalirClick(); });
    pie->addStretch();
    pie->addWidget(btnGuardar);
    pie->addWidget(btnSalir);
    raiz->addLayout(pie);
    // the grid's pop-up menu; F10 itself is the window's key
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    mnuGuardar = PopupMenu->addAction(QStringLiteral("Guardar"));
    mnuGuardar->setObjectName(QStringLiteral("mnuGuardar"));
    mnuGuardar->setShortcut(QKeySequence(Qt::Key_F10));
    // The key is shown beside the menu entry, while F10 pressed in the grid is handled by
    // eventFilter.
    mnuGuardar->setShortcutContext(Qt::WidgetShortcut);
    connect(mnuGuardar, &QAction::triggered, this, [this] { GuardarClick(); });
    GridCaptura->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridCaptura, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& donde) { PopupMenu->popup(GridCaptura->viewport()->mapToGlobal(donde)); });
    captura_ = new TModeloCaptura(DMPedidos->DataCapturaAtributos.get(), this);
    consulta_ = new data::DataSetModel(DMPedidos->DataConsultaAtributos.get(), this);
    resize(720, 520);
}

TFrmCapturaAtributos::~TFrmCapturaAtributos() = default;

// Must run before the dialog is shown, and again for another article, as it resets the result
// fields and rebuilds the columns from the current matrix.
void TFrmCapturaAtributos::FormShow()
{
    TDMPedidos& p = *DMPedidos;
    const TMatrizAtributos& m = MatrizAtributos();
    Guardado = false;
    Piezas = 0;
    p.AtributosModificados = false;
    const bool recibe = gModoEdicion == QLatin1Char('R');
    // An order with status C is only looked at, and so is the matrix in mode 1 while receiving or
    // supplying.
    SoloLectura = p.EstatusPedido.trimmed() == QLatin1String("C") || (recibe && modo_ == 1);
    const QString prefijo = SoloLectura ? QStringLiteral("Consulta ") : QStringLiteral("Captura ");
    QString error;
    QString descripcion;
    if (DMComun->LocalizaArticulo(m.articulo, QString(), QString(), error)) {
        descripcion = Txt(*DMComun->DataArticulos, "descripcion_larga").trimmed();
        // Stock is checked only for articles marked S here; RevisaExistencia passes the others.
        inventariable_ = Txt(*DMComun->DataArticulos, "inventariable").trimmed() == QLatin1String("S");
    }
    const bool cerrado = p.EstatusPedido.trimmed() == QLatin1String("C");
    const bool entrada = p.EsEntrada();
    const QString a = entrada ? (cerrado ? "cantidades RECIBIDAS de " : "cantidades a RECIBIR de ")
                              : (cerrado ? "cantidades SURTIDAS de " : "cantidades a SURTIR de ");
    gbxCaptura->setTitle(prefijo + a + descripcion);
    // What the lower grid means, and so what the colours say, follows the mode. Outside receiving
    // or supplying it is the current stock, so a blue cell asks for more than there is.
    if (recibe && modo_ == 2)
        gbxConsulta->setTitle("Consulta cantidades PEDIDAS de " + descripcion);
    else if (recibe)
        gbxConsulta->setTitle((entrada ? "Consulta cantidades RECIBIDAS de " : "Consulta cantidades SURTIDAS de ") +
                              descripcion);
    else
        gbxConsulta->setTitle("Existencia Actual de " + descripcion);
    setWindowTitle(prefijo + QString::fromUtf8("Edición de atributos de artículos en formato matricial"));

    QList<data::DataSetModel::Column> columnas;
    // The row heading falls back to the second label when the first attribute has no label or no
    // subcategory.
    columnas << data::DataSetModel::Column{QStringLiteral("Atributo1"),
                                           m.etiqueta1.isEmpty() || m.subcategoria1.isEmpty() ? m.etiqueta2 : m.etiqueta1,
                                           10, {}, true, {}};
    // Each matrix value gets a field named with the prefix t_, so values S and M give the columns
    // Atributo1, t_S, t_M and Total. Only the quantity columns can be editable.
    for (const QString& v : m.columnas)
        columnas << data::DataSetModel::Column{"t_" + v, v, 6, {}, SoloLectura, {}};
    columnas << data::DataSetModel::Column{QStringLiteral("Total"), QStringLiteral("Total"), 7, {}, true, {}};
    captura_->SetColumns(columnas);
    captura_->SetReadOnly(SoloLectura);
    // The cast holds because the constructor always creates captura_ as a TModeloCaptura.
    static_cast<TModeloCaptura*>(captura_)->soloLectura = SoloLectura;
    captura_->AttachView(GridCaptura);
    // The lower grid reuses the same columns, all read only, so that cells line up with the matrix
    // above.
    for (auto& c : columnas)
        c.readOnly = true;
    consulta_->SetColumns(columnas);
    consulta_->SetReadOnly(true);
    consulta_->AttachView(GridConsulta);
    GridCaptura->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #87CEEB; }"));
    btnGuardar->setEnabled(!SoloLectura);
    mnuGuardar->setEnabled(!SoloLectura);
    // Starts on the first quantity cell, or on the heading column when the matrix has no columns.
    GridCaptura->setCurrentIndex(captura_->index(0, m.columnas.isEmpty() ? 0 : 1));
    GridCaptura->setFocus();
}

// Having no current cell counts as passed.
bool TFrmCapturaAtributos::RevisaExistencia()
{
    const QModelIndex actual = GridCaptura->currentIndex();
    return !actual.isValid() || RevisaExistencia(actual.row(), actual.column());
}

// Checks what is pending in the delegate and then the current cell. revisada_ is cleared first, so
// a valid index afterwards comes from a check made during this call; without it the same cell
// could warn, and ask for authorization, twice.
bool TFrmCapturaAtributos::RevisaSalida()
{
    revisada_ = QPersistentModelIndex();
    if (!delegado_->RevisaPendientes())
        return false;
    // the cell just typed is the current one: checked once
    if (revisada_.isValid() && revisada_ == GridCaptura->currentIndex())
        return true;
    return RevisaExistencia();
}

// Returns true when the quantity may stay. A shortage warns in every mode, but outside receiving
// or supplying the quantity is kept. In that mode it needs authorization, and a refusal sets the
// cell to 0 and returns false, which callers take as an order not to move on.
bool TFrmCapturaAtributos::RevisaExistencia(int fila, int columna)
{
    TDMPedidos& p = *DMPedidos;
    data::DataSet& d = *p.DataCapturaAtributos;
    const TMatrizAtributos& m = MatrizAtributos();
    // Only editable quantity cells of a stocked article, on an outgoing movement of an order with
    // status A, are checked.
    if (SoloLectura || columna < 1 || columna > m.columnas.size() || !inventariable_ || !Salida() ||
        p.EstatusPedido.trimmed() != QLatin1String("A"))
        return true;
    d.CheckBrowseMode();
    if (fila < 0 || fila >= d.RecordCount())
        return true;
    revisada_ = captura_->index(fila, columna);
    // the cell's own row, wherever the cursor has gone since it was left
    const int campo = captura_->FieldIndex(columna);
    QString a1, a2, error;
    // Column 0 holds the row's attribute, so grid column 1 is columnas[0].
    ParAtributosCelda(d.RowValue(fila, captura_->FieldIndex(0)).toString(), m.columnas[columna - 1], a1, a2);
    const int cantidad = d.RowValue(fila, campo).toInt();
    // A combination with no stock record passes, and GuardaAtributos later skips it. With 5 in
    // stock, 5 passes and 6 warns.
    if (!DMComun->LocalizaExistencia(m.articulo, a1, a2, QString(), gSucursal, error) ||
        Num(*DMComun->DataExistencias, "existencia") >= cantidad)
        return true;
    MuestraAviso(false, false,
                 "No hay existencia de " + QString::number(cantidad) + " para " +
                     (!m.subcategoria1.isEmpty() ? m.etiqueta1 + " " + a1 + " " : QString()) +
                     (!m.subcategoria2.isEmpty() ? m.etiqueta2 + " " + a2 : QString()));
    if (gModoEdicion != QLatin1Char('R'))
        return true;
    // the right itself decides: asked only when it needs a password
    QString llave;
    DMComun->UneLlaveArticulo(m.articulo, a1, a2, llave);
    // Filled before the authorization is asked for, so that it describes this cell while
    // PideAutorizacion runs.
    gDatosAuditoria = "Cantidad=" + QString::number(cantidad) + ", Articulo " + llave;
    if (PideAutorizacion(16))
        return true;
    // refused: the cell is 0, and the cursor on it
    d.SetRecNo(fila + 1);
    // The edit acts on the current record, hence the move just above: records count from 1 and
    // model rows from 0.
    d.Edit();
    d.Fields(campo).SetAsInteger(0);
    d.Post();
    GridCaptura->setCurrentIndex(captura_->index(fila, columna));
    return false;
}

// Walks every cell of the matrix and passes its quantity to the order, zeros included. piezas
// becomes the sum of quantity times pieces per package: 2 packages of 12 and 3 of 10 give 54.
// Returns false when no combination had a stock record, so nothing was written.
bool TFrmCapturaAtributos::GuardaAtributos(double& piezas)
{
    TDMPedidos& p = *DMPedidos;
    data::DataSet& d = *p.DataCapturaAtributos;
    const TMatrizAtributos& m = MatrizAtributos();
    d.CheckBrowseMode();
    piezas = 0;
    const int actual = d.RecNo();
    const int idAtributo = Ent(*p.DataGridPedido, "IdAtributo");
    // Receiving or supplying writes its own field and leaves the ordered quantity alone.
    const char* campo = gModoEdicion == QLatin1Char('R') ? "cantidad_recibe_surte" : "cantidad_pedida";
    bool escrito = false;
    // Controls are off while the loop moves the cursor; the starting record is restored before
    // they are turned on again.
    d.DisableControls();
    for (d.First(); !d.Eof(); d.Next())
        for (int c = 0; c < m.columnas.size(); ++c) {
            QString a1, a2, error;
            ParAtributosCelda(Txt(d, "Atributo1"), m.columnas[c], a1, a2);
            if (!DMComun->LocalizaExistencia(m.articulo, a1, a2, QString(), gSucursal, error))
                continue;
            // Field 0 is the row's attribute, so the quantity of columnas[0] is in field 1.
            const int q = d.Fields(c + 1).AsInteger();
            FijaCantidadAtributo(p, idAtributo, m.articulo, a1, a2, campo, q);
            // Relies on DataExistencias standing on the record that LocalizaExistencia has just
            // found for this cell.
            piezas += Num(*DMComun->DataExistencias, "piezas_por_empaque") * q;
            escrito = true;
        }
    if (actual > 0)
        d.SetRecNo(actual);
    d.EnableControls();
    return escrito;
}

// GuardarClick and SalirClick set Guardado before coming here. When it is false nothing is written
// and the dialog ends as rejected.
void TFrmCapturaAtributos::Cierra()
{
    if (Guardado && !GuardaAtributos(Piezas))
        return;   // nothing written: the dialog stays
    done(Guardado ? QDialog::Accepted : QDialog::Rejected);
}

void TFrmCapturaAtributos::GuardarClick()
{
    // The disabled button is not enough, because F10 reaches this method through eventFilter as
    // well.
    if (SoloLectura)
        return;
    DMPedidos->DataCapturaAtributos->CheckBrowseMode();
    if (!RevisaSalida())
        return;
    Guardado = true;
    Cierra();
}

// Asks only when the matrix was changed, with Yes as the default answer. Declining closes without
// writing; accepting saves through Cierra, unless a pending cell fails its check.
void TFrmCapturaAtributos::SalirClick()
{
    Guardado = false;
    if (!SoloLectura) {
        DMPedidos->DataCapturaAtributos->CheckBrowseMode();
        if (DMPedidos->AtributosModificados)
            Guardado = PreguntaSN(0, QStringLiteral("Desea guardar los cambios antes de salir ?"), ui::Answer::Yes);
        // what is saved passed its check
        if (Guardado && !delegado_->RevisaPendientes())
            return;
    }
    Cierra();
}

// QDialog sends Esc and the window's close button here, so they ask about changes too. Cierra ends
// with done, not reject, which would come back to this method.
void TFrmCapturaAtributos::reject()
{
    SalirClick();
}

// Handles the keys of both grids before the grids see them; returning true swallows the key.
bool TFrmCapturaAtributos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != GridCaptura && watched != GridConsulta))
        return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const int tecla = k->key();
    QTableView* g = static_cast<QTableView*>(watched);
    data::DataSet& d = watched == GridCaptura ? *DMPedidos->DataCapturaAtributos : *DMPedidos->DataConsultaAtributos;
    const int columnas = MatrizAtributos().columnas.size();
    // Tab leaves the grid instead of moving between cells, and a refused quantity keeps the focus
    // where it is. Shift+Tab goes back whether it arrives as Backtab or as Tab with Shift.
    if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) {
        d.CheckBrowseMode();
        if (watched == GridCaptura && !RevisaSalida())
            return true;
        focusNextPrevChild(tecla == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        SalirClick();
        return true;
    }
    // Enter in the lower grid walks all the columns, Total included, then drops to column 0 of the
    // next row. On the last cell it stays.
    if (watched == GridConsulta) {
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            const QModelIndex i = g->currentIndex();
            if (i.column() < columnas + 1)
                g->setCurrentIndex(g->model()->index(i.row(), i.column() + 1));
            else if (i.row() + 1 < g->model()->rowCount())
                g->setCurrentIndex(g->model()->index(i.row() + 1, 0));
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // Swallowed here, as the grid's AnyKeyPressed trigger could otherwise start an edit with them.
    if (tecla == Qt::Key_Insert || tecla == Qt::Key_Delete)
        return true;
    if (tecla == Qt::Key_F10) {
        GuardarClick();
        return true;
    }
    // These keys leave the cell, so its quantity is checked first; after a refusal the key is
    // dropped and the cursor stays on the cell.
    static const QList<int> revisa{Qt::Key_Return, Qt::Key_Enter,  Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown,
                                   Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End};
    if (!revisa.contains(tecla))
        return QDialog::eventFilter(watched, event);
    d.CheckBrowseMode();
    if (!RevisaSalida())
        return true;
    const QModelIndex i = g->currentIndex();
    const bool ultima = i.row() + 1 >= g->model()->rowCount();
    // Enter visits quantity cells only: with 3 columns it goes 1, 2, 3 and then to column 1 of the
    // next row, skipping the heading and Total. At the end of the last row it stays.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        if (i.column() < columnas)
            g->setCurrentIndex(g->model()->index(i.row(), i.column() + 1));
        else if (!ultima)
            g->setCurrentIndex(g->model()->index(i.row() + 1, 1));
        return true;
    }
    // Down on the last row is swallowed once its quantity has been checked.
    if (tecla == Qt::Key_Down && ultima)
        return true;
    return QDialog::eventFilter(watched, event);
}
