/*
 * Runs the grid where codes and quantities of an order are typed by hand, and carries them to the
 * order. The rows live in DMPedidos->DataCantidades; ValidaRenglonCaptura checks the current one
 * against the order whenever a key, a click on another row, the save or the exit leaves it, and
 * TotalizaCaptura keeps the totals. CapturaCantidadesPedido shows the dialog and changes no order
 * line: AplicaCantidadesCaptura does that afterwards, from the same rows. CodigoPrevio and
 * CantidadPrevia hold what the last check accepted, and PuedeCerrar and Modo decide whether and
 * how the dialog closes.
 */
#include "backoffice/purchasing/CvnCapturaPedidoManual.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"

namespace {

// Same order as the columns given to SetColumns in the constructor; FormShow and the key handling
// index by these values.
enum Columna { kCodigo, kCantidad, kPedida, kCosto, kNombre };

double Num(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsFloat();
}
// Trimmed, so a code padded with blanks compares equal to the bare one and a blank field counts as
// empty.
QString Txt(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}
void Fija(data::DataSet& d, const char* campo, const QVariant& valor)
{
    d.FieldByName(QLatin1String(campo)).SetAsVariant(valor);
}

// Red while less than ordered was captured, blue when more.
class TModeloCaptura : public data::DataSetModel {
public:
    using data::DataSetModel::DataSetModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The colour depends on the row alone, so all its cells share it. It reads by row number,
        // not from the cursor: 10 ordered and 8 captured is red, 12 captured is blue, and a new
        // row with 0 and 0 is black.
        if (role == Qt::ForegroundRole && index.isValid()) {
            const data::DataSet& d = *GetDataSet();
            const double pedida =
                d.RowValue(index.row(), d.FieldByName("CantidadPedido").Index()).toDouble();
            const double captura =
                d.RowValue(index.row(), d.FieldByName("Cantidad").Index()).toDouble();
            if (pedida > captura)
                return QColor(Qt::red);
            if (pedida < captura)
                return QColor(Qt::blue);
            return QColor(Qt::black);
        }
        return data::DataSetModel::data(index, role);
    }
};

} // namespace

TfrmCapturaManual::TfrmCapturaManual(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCapturaManual"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* raiz = new QVBoxLayout(this);
    GridEntrega = new QTableView(this);
    GridEntrega->setObjectName(QStringLiteral("GridEntrega"));
    GridEntrega->setSelectionMode(QAbstractItemView::SingleSelection);
    GridEntrega->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    // Tab is left to the dialog's focus order and does not walk the cells; GridEntregaKeyDown
    // still checks the row before letting it through.
    GridEntrega->setTabKeyNavigation(false);
    GridEntrega->verticalHeader()->setDefaultSectionSize(20);
    delegado_ = new TDelegadoTeclas(GridEntrega);
    // a row left by a click on another one is checked as a key checks it
    delegado_->RevisaAlSalir([this](const QModelIndex& celda, const QVariant&) { return ValidaRenglonDejado(celda.row()); });
    GridEntrega->setItemDelegate(delegado_);
    GridEntrega->installEventFilter(this);
    modelo_ = new TModeloCaptura(DMPedidos->DataCantidades.get(), this);
    auto columna = [](const char* campo, const QString& titulo, int ancho, const QString& formato,
                      bool soloLectura) {
        data::DataSetModel::Column c = ColumnaRejilla(QString::fromLatin1(campo), titulo, ancho, formato);
        c.readOnly = soloLectura;
        return c;
    };
    modelo_->SetColumns({columna("Codigo", QString::fromUtf8("Código"), 16, {}, false),
                         columna("Cantidad", QStringLiteral("C.Recibe"), 10, gFormatoCantidad, false),
                         columna("CantidadPedido", QStringLiteral("C.Pedida"), 10, gFormatoCantidad, true),
                         columna("Costo", QStringLiteral("Costo"), 10, gFormatoImporte, true),
                         columna("Nombre", QStringLiteral("Nombre"), 40, {}, true)});
    modelo_->SetReadOnly(false);
    modelo_->AttachView(GridEntrega);
    raiz->addWidget(GridEntrega, 1);

    auto* pie = new QHBoxLayout;
    edtCantidad = new QLineEdit(this);
    edtCantidad->setObjectName(QStringLiteral("edtCantidad"));
    edtImporte = new QLineEdit(this);
    edtImporte->setObjectName(QStringLiteral("edtImporte"));
    for (QLineEdit* e : {edtCantidad, edtImporte}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
    }
    btnBuscar = new QPushButton(QStringLiteral("F2 &Buscar"), this);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    btnGuardar = new QPushButton(QStringLiteral("F10 &Guardar"), this);
    btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
    btnSalir = new QPushButton(QStringLiteral("Esc &Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    // The buttons take no focus, so a click on one leaves it in the grid, and without autoDefault
    // Enter does not press them.
    for (QPushButton* b : {btnBuscar, btnGuardar, btnSalir}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    connect(btnBuscar, &QPushButton::clicked, this, [this] { mnuBuscaArticuloClick(); });
    connect(btnGuardar, &QPushButton::clicked, this, [this] { mnuGuardarClick(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { MnuSalirClick(); });
    pie->addWidget(new QLabel(QStringLiteral("Cantidad"), this));
    pie->addWidget(edtCantidad);
    pie->addWidget(new QLabel(QStringLiteral("Importe"), this));
    pie->addWidget(edtImporte);
    pie->addStretch();
    pie->addWidget(btnBuscar);
    pie->addWidget(btnGuardar);
    pie->addWidget(btnSalir);
    raiz->addLayout(pie);

    GridEntrega->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridEntrega, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QString::fromUtf8("Busca artículo"), this, [this] { mnuBuscaArticuloClick(); });
        menu.addAction(QStringLiteral("Guardar"), this, [this] { mnuGuardarClick(); });
        menu.addAction(QStringLiteral("&Salir"), this, [this] { MnuSalirClick(); });
        menu.addAction(QStringLiteral("Calculadora"), this, [this] { MnuCalculadoraClick(); });
        menu.exec(GridEntrega->viewport()->mapToGlobal(p));
    });
    resize(760, 460);
}

TfrmCapturaManual::~TfrmCapturaManual() = default;

// Has to run before the dialog is shown: it resets the closing state, names the quantity column
// for an incoming or an outgoing order and places the cursor.
void TfrmCapturaManual::FormShow()
{
    PuedeCerrar = false;
    Modo = QLatin1Char('S');
    QList<data::DataSetModel::Column> columnas = modelo_->Columns();
    columnas[kCantidad].title = DMPedidos->EsEntrada() ? QStringLiteral("C.Recibe")
                                                       : QStringLiteral("C.Surte");
    modelo_->SetColumns(columnas);
    data::DataSet& c = *DMPedidos->DataCantidades;
    // The grid needs a row to type in, so an empty set gets a blank one.
    if (c.IsEmpty()) {
        c.Append();
        c.Post();
    }
    MuestraTotales();
    SeleccionaColumna(kCodigo);
    GridEntrega->setFocus();
}

void TfrmCapturaManual::SeleccionaColumna(int columna)
{
    const data::DataSet& c = *DMPedidos->DataCantidades;
    // RecNo counts from 1 and the model from 0: record 3 is row 2. qMax keeps a RecNo of 0 from
    // giving row -1.
    const int fila = qMax(0, c.RecNo() - 1);
    GridEntrega->setCurrentIndex(modelo_->index(fila, columna));
}

void TfrmCapturaManual::MuestraTotales()
{
    const data::DataSet& p = *DMPedidos->DataPedido;
    edtCantidad->setText(FormateaNumero(gFormatoCantidad, Num(p, "TotalCantidadCaptura")));
    edtImporte->setText(FormateaNumero(gFormatoImporte, Num(p, "TotalImporteCaptura")));
}

// Adds up by row number, without moving the capture's cursor, and skips rows with no code. Two
// rows of 3 at 10.50 and 2 at 4.00 give 5 pieces and 39.50. The sums are stored in DataPedido,
// where MuestraTotales reads them back.
void TfrmCapturaManual::TotalizaCaptura()
{
    const data::DataSet& c = *DMPedidos->DataCantidades;
    const int codigo = c.FieldByName("Codigo").Index();
    const int cantidad = c.FieldByName("Cantidad").Index();
    const int costo = c.FieldByName("Costo").Index();
    double piezas = 0, importe = 0;
    for (int i = 0; i < c.RecordCount(); ++i) {
        if (c.RowValue(i, codigo).toString().trimmed().isEmpty())
            continue;
        piezas += c.RowValue(i, cantidad).toDouble();
        importe += c.RowValue(i, cantidad).toDouble() * c.RowValue(i, costo).toDouble();
    }
    data::DataSet& p = *DMPedidos->DataPedido;
    p.Edit();
    Fija(p, "TotalCantidadCaptura", piezas);
    Fija(p, "TotalImporteCaptura", importe);
    p.Post();
    MuestraTotales();
}

// Checks the current row and completes it from the order. True means the row may be left; false
// means it was refused and the caller has to stay on it. Callers rely on the cursor being on the
// row to check, as ValidaRenglonDejado arranges for a row already left.
bool TfrmCapturaManual::ValidaRenglonCaptura()
{
    TDMPedidos& p = *DMPedidos;
    data::DataSet& c = *p.DataCantidades;
    if (!c.CheckBrowseMode() || c.IsEmpty())
        return !c.IsEmpty() || c.State() == data::DataSetState::Browse;
    const QString codigoPrevio = Txt(c, "CodigoPrevio");
    QString llave = files::UpperInCodePage(Txt(c, "Codigo"));
    // Only a changed row is checked again. A row accepted with 5 pieces passes at once until its
    // quantity or code differs, and a blank new row passes because both its codes are empty.
    const bool cambio = Num(c, "Cantidad") != Num(c, "CantidadPrevia");
    if (!((!llave.isEmpty() && cambio) || llave != codigoPrevio))
        return true;
    double q = Num(c, "Cantidad");
    {
        double peso = q;
        QString codigo = llave;
        bool encontrado = false;
        // A scale's label may carry both the code and the weight. When it is one, the code
        // replaces the text typed, and the weight becomes the quantity unless the edit mode is
        // 'R', which keeps the quantity of the row.
        LeeCodigoBascula(true, peso, codigo, encontrado);
        if (encontrado) {
            llave = codigo;
            if (gModoEdicion != QLatin1Char('R'))
                q = peso;
        }
    }
    QString mensaje, promocion, promocionFija;
    double existencia = 0;
    // An empty key is invalid without a message: erasing the code of an accepted row brings the
    // old code back and shows no notice.
    bool valido = !llave.isEmpty() &&
                  ValidaArticulo(false, existencia, llave, promocion, promocionFija, mensaje);
    if (!valido && mensaje.isEmpty() && !llave.isEmpty())
        mensaje = QString::fromUtf8("Artículo ") + llave + " no existente";
    QString nombre;
    if (valido) {
        nombre = DMComun->DataArticulos->FieldByName("descripcion_larga").AsString();
        data::DataSet& g = *p.DataGridPedido;
        // Locate moves the order grid's cursor, and the ordered quantity and the price are read
        // from that cursor further down, so nothing may move it in between.
        g.CheckBrowseMode();
        bool enPedido = g.Locate(QStringLiteral("Codigo"), llave);
        if (!enPedido) {
            QString codigo, a1, a2, error;
            DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
            const int idPedido = p.DataPedidoMaestro->Active() && !p.DataPedidoMaestro->IsEmpty()
                                     ? p.DataPedidoMaestro->FieldByName("id_pedido").AsInteger()
                                     : p.IdPedidoActual;
            // A key that is no line by itself may still be one attribute pair of a line, which is
            // looked up among the order's attributes. Without any attribute there is nothing more
            // to try.
            enPedido = (!a1.isEmpty() || !a2.isEmpty()) &&
                       p.LocalizaAtributosPedido(idPedido, 0, true, gSucursal, codigo, a1, a2, error);
        }
        if (!enPedido) {
            valido = false;
            mensaje = QString::fromUtf8("Artículo ") + llave + " no existente en este pedido";
        } else {
            // The previous values take the accepted ones in the same post; otherwise the next key
            // would find the row changed and check it again.
            c.Edit();
            Fija(c, "Codigo", llave);
            Fija(c, "CodigoPrevio", llave);
            Fija(c, "Cantidad", q);
            Fija(c, "CantidadPrevia", q);
            Fija(c, "CantidadPedido", Num(g, "Cantidad"));
            Fija(c, "Costo", Num(g, "Precio"));
            Fija(c, "Nombre", nombre);
            c.Post();
        }
    }
    // The last accepted code returns, which is empty on a new row. The quantity typed is kept.
    if (!valido) {
        c.Edit();
        Fija(c, "Codigo", codigoPrevio);
        c.Post();
    }
    if (cambio || valido) {
        // The row number is put back after the totals, so the caller goes on from the row just
        // checked.
        const int fila = c.RecNo();
        TotalizaCaptura();
        c.SetRecNo(fila);
    }
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    return valido;
}

// A click has already moved the cursor when the row left is checked. RevisaFilaDejada runs the
// check on that row; if it passes, the column chosen by the click is selected again, which is why
// it is read beforehand.
bool TfrmCapturaManual::ValidaRenglonDejado(int fila)
{
    data::DataSet& c = *DMPedidos->DataCantidades;
    if (c.CurrentRow() == fila)
        return ValidaRenglonCaptura();
    const int columna = GridEntrega->currentIndex().isValid() ? GridEntrega->currentIndex().column() : kCodigo;
    if (!RevisaFilaDejada(c, fila, [this] { return ValidaRenglonCaptura(); }))
        return false;   // the cursor stays on the row refused
    SeleccionaColumna(columna);
    return true;
}

void TfrmCapturaManual::BorraRenglonCaptura()
{
    data::DataSet& c = *DMPedidos->DataCantidades;
    // Deleting the last row leaves the set empty; the next Delete then adds a blank row to type
    // in. That row adds nothing, so the totals are not recalculated.
    if (c.IsEmpty()) {
        c.Append();
        if (!c.Post())
            MuestraAviso(false, true, c.LastError());
        return;
    }
    if (!c.Delete())
        MuestraAviso(false, true, c.LastError());
    TotalizaCaptura();
}

void TfrmCapturaManual::mnuBuscaArticuloClick()
{
    data::DataSet& c = *DMPedidos->DataCantidades;
    QString codigo = Txt(c, "Codigo");
    if (!BuscaArticulo(false, codigo))
        return;
    c.Edit();
    Fija(c, "Codigo", codigo);
    // Clearing the previous code makes the check run even when the same article is picked again.
    // The Return that follows does the check and moves on as if the code had been typed.
    Fija(c, "CodigoPrevio", QString());
    c.Post();
    GridEntregaKeyDown(Qt::Key_Return, Qt::NoModifier);
}

// Both checks must pass, the pending rows first and the current one after; if either fails,
// PuedeCerrar stays false and done leaves the dialog open.
void TfrmCapturaManual::mnuGuardarClick()
{
    // a row left by a click and not checked yet is checked first
    PuedeCerrar = delegado_->RevisaPendientes() && ValidaRenglonCaptura();
    Modo = QLatin1Char('A');
    done(QDialog::Accepted);
}

// Leaving without saving still checks the row. An unknown code on a new row stops the first Esc
// and is emptied; the second Esc finds nothing changed and closes.
void TfrmCapturaManual::MnuSalirClick()
{
    PuedeCerrar = ValidaRenglonCaptura();
    Modo = QLatin1Char('S');
    done(QDialog::Rejected);
}

void TfrmCapturaManual::MnuCalculadoraClick()
{
    AbreCalculadora();
}

// QDialog's own way out, such as the window's close button, goes through the same check as Esc.
void TfrmCapturaManual::reject()
{
    MnuSalirClick();
}

// The argument is ignored: Modo, set by the save or the exit just before, gives the result, and
// nothing closes until a check has set PuedeCerrar.
void TfrmCapturaManual::done(int)
{
    if (!PuedeCerrar)
        return;
    QDialog::done(Modo == QLatin1Char('A') ? QDialog::Accepted : QDialog::Rejected);
}

// True means the key was used up here; false lets the grid act on it. Keys outside the list below
// return false unchecked, so typing opens the cell editor as usual.
bool TfrmCapturaManual::GridEntregaKeyDown(int tecla, Qt::KeyboardModifiers modificadores)
{
    data::DataSet& c = *DMPedidos->DataCantidades;
    const bool ctrlShift = modificadores & (Qt::ControlModifier | Qt::ShiftModifier);
    if (tecla == Qt::Key_Insert || (ctrlShift && tecla == Qt::Key_Delete))
        return true;
    if (tecla == Qt::Key_Delete) {
        BorraRenglonCaptura();
        return true;
    }
    // No moving down from a row without a code, so blank rows do not pile up.
    if (tecla == Qt::Key_Down && Txt(c, "Codigo").isEmpty())
        return true;
    static const QList<int> valida{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down,   Qt::Key_Up,
                                   Qt::Key_Tab,    Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home,
                                   Qt::Key_End,    Qt::Key_F3};
    if (!valida.contains(tecla))
        return false;
    // A refused row uses up the key, so the cursor stays on it.
    if (!ValidaRenglonCaptura())
        return true;
    // A blank row can only be left upwards.
    if (Txt(c, "Codigo").isEmpty() && tecla != Qt::Key_Up)
        return true;
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (tecla == Qt::Key_Up || tecla == Qt::Key_Tab)
        return false;
    const int columna = GridEntrega->currentIndex().column();
    const bool ultimo = c.RecNo() >= c.RecordCount();
    // Above the last row, Enter and F3 go down one: Enter from the quantity returns to the code,
    // otherwise the column is kept. The other keys are the grid's own.
    if (!ultimo) {
        if (enter || tecla == Qt::Key_F3) {
            c.Next();
            SeleccionaColumna(enter && columna == kCantidad ? kCodigo : columna);
            return true;
        }
        return false;
    }
    c.CheckBrowseMode();
    if (Txt(c, "Codigo").isEmpty())
        return true;
    // On the last row, any of the remaining keys pressed outside the code column opens a new row
    // and starts on its code.
    if (columna != kCodigo) {
        c.Append();
        c.Post();
        SeleccionaColumna(kCodigo);
        return true;
    }
    const data::DataSet& tipo = *DMComun->DataTipoMov;
    // With this movement type the quantity is asked after the code; with the others each code
    // counts as one piece and a new row opens at once, so codes can be read one after another.
    if (tipo.Active() && Txt(tipo, "pide_codigo_barras") == QLatin1String("C")) {
        SeleccionaColumna(kCantidad);
        return true;
    }
    c.Edit();
    Fija(c, "Cantidad", 1.0);
    Fija(c, "CantidadPrevia", 1.0);
    c.Post();
    c.Append();
    c.Post();
    QApplication::processEvents();
    SeleccionaColumna(kCodigo);
    return true;
}

bool TfrmCapturaManual::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GridEntrega && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // F10, F2 and Esc are taken before the row handling, as the menu's actions do their own
        // checks.
        if (k->key() == Qt::Key_F10) {
            mnuGuardarClick();
            return true;
        }
        if (k->key() == Qt::Key_F2) {
            mnuBuscaArticuloClick();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            MnuSalirClick();
            return true;
        }
        if (GridEntregaKeyDown(k->key(), k->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// FormShow is called by hand before the modal loop. True means saved; the captured rows stay in
// DataCantidades for AplicaCantidadesCaptura.
bool CapturaCantidadesPedido(int idPedido)
{
    TfrmCapturaManual forma(ui::Parent());
    forma.setWindowTitle("Captura cantidades de pedido " + QString::number(idPedido));
    forma.FormShow();
    return ui::RunModal(forma) == QDialog::Accepted;
}

// Carries the captured quantities to the order's lines and attribute rows, then recalculates the
// subtotal once. Lines the capture does not name keep their quantities, and codes the order does
// not have are skipped without notice.
void AplicaCantidadesCaptura()
{
    TDMPedidos& p = *DMPedidos;
    data::DataSet& c = *p.DataCantidades;
    data::DataSet& g = *p.DataGridPedido;
    data::DataSet& a = *p.DataAtributosPedido;
    c.CheckBrowseMode();
    g.CheckBrowseMode();
    const int codigoGrid = g.FieldByName("Codigo").Index();
    // Gives a record number for SetRecNo, counted from 1, so that 0 can mean not found;
    // filaAtributo does the same.
    auto lineaDe = [&](const QString& codigo) {
        for (int i = 0; i < g.RecordCount(); ++i)
            if (g.RowValue(i, codigoGrid).toString().trimmed() == codigo)
                return i + 1;
        return 0;
    };
    auto filaAtributo = [&](int idAtributo, const QString& codigo, const QString& a1,
                            const QString& a2) {
        for (int fila : p.RenglonesAtributos(idAtributo, codigo)) {
            if (a.RowValue(fila, a.FieldByName("cod_atributo1").Index()).toString().trimmed() == a1 &&
                a.RowValue(fila, a.FieldByName("cod_atributo2").Index()).toString().trimmed() == a2)
                return fila + 1;
        }
        return 0;
    };
    // The quantity goes in before the total, since CalculaTotalRenglonPedido takes no arguments
    // and works from the module's current line.
    auto fijaRecibe = [&](double valor) {
        g.Edit();
        Fija(g, "CantidadRecibeSurte", valor);
        Fija(g, "CantidadRecibeSurtePrevia", valor);
        Fija(g, "Total", p.CalculaTotalRenglonPedido());
        g.Post();
    };
    c.DisableControls();
    // The first pass sets to 0 what the capture names and the second adds up, so old quantities do
    // not mix in. A code captured twice, with 3 and 2, goes 0, 3, 5; in a single pass, resetting
    // on the second row would lose the 3.
    for (int pasada = 1; pasada <= 2; ++pasada) {
        for (c.First(); !c.Eof(); c.Next()) {
            const QString llave = Txt(c, "Codigo");
            if (llave.isEmpty())
                continue;
            const double cantidad = Num(c, "Cantidad");
            if (const int linea = lineaDe(llave)) {
                g.SetRecNo(linea);
                fijaRecibe(pasada == 1 ? 0 : Num(g, "CantidadRecibeSurte") + cantidad);
                continue;
            }
            QString codigo, a1, a2;
            // Reached when the whole key is no line: it is split, and the line is looked up by the
            // bare article code. A key without attributes has nothing else to match.
            DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
            if (a1.isEmpty() && a2.isEmpty())
                continue;
            const int linea = lineaDe(codigo);
            if (!linea)
                continue;
            g.SetRecNo(linea);
            const int id = g.FieldByName("IdAtributo").AsInteger();
            if (const int fila = filaAtributo(id, codigo, a1, a2)) {
                a.SetRecNo(fila);
                a.Edit();
                a.FieldByName("cantidad_recibe_surte").SetAsInteger(pasada == 1 ? 0 : int(cantidad));
                a.Post();
                p.AtributosModificados = true;
            }
            // The line takes the sum of all its attribute rows, captured or not. With pairs of 4
            // and 6, the first one gives 4, as the other is still 0 from the first pass, and the
            // second one gives 10.
            double suma = 0;
            const QList<int> filas = p.RenglonesAtributos(id, codigo);
            for (int f : filas)
                suma += a.RowValue(f, a.FieldByName("cantidad_recibe_surte").Index()).toDouble();
            if (!filas.isEmpty())
                fijaRecibe(pasada == 1 ? 0 : suma);
        }
    }
    c.EnableControls();
    p.CalculaSubtotalPedido();
}
