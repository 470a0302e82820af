/*
 * Edits the rows that split one account's amount, working directly on the partials set that
 * DMReporte owns, so a posted change is already in the shared data. EditaParcialesPoliza filters
 * that set, fills the form's fields and runs it modally; showing the form then writes the totals.
 * Grid keys pass through eventFilter to GridEntregaKeyDown, which has ValidaParcial check the row
 * before the cursor moves on, and the search and transfer commands finish on the same path.
 * Closing goes through done, which asks FormCloseQuery, and the results are read from the form
 * afterwards.
 */
#include "reports/CvnEditaparcialesPoliza.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Format.h"
#include "platform/ui/Dialogs.h"
#include "core/reporting/CvnDMReporte.h"

namespace {

// These numbers are the positions in the SetColumns list of the constructor, so both must change
// together. The key handler also counts on the amount being the last column: it tests columna <
// kImporte to mean "not at the amount yet".
enum Columna { kSubCuenta = 0, kDocumento, kNombre, kImporte };

QString Moneda(double v)
{
    // The fixed format serves while gFormatoMoneda is still empty.
    return data::FormatFloat(gFormatoMoneda.isEmpty() ? "#,##0.00" : gFormatoMoneda, v);
}

data::DataSet* Parciales()
{
    // The set stays owned by DMReporte. The result is null while there is no report module, so
    // each caller tests it before use.
    return DMReporte ? DMReporte->DataCuentasParciales.get() : nullptr;
}

} // namespace

TfrmEditaParcialesPoliza::TfrmEditaParcialesPoliza(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmEditaParcialesPoliza");
    setWindowTitle("Edición Parciales Poliza");
    auto* raiz = new QVBoxLayout(this);

    GridEntrega = new QTableView(this);
    GridEntrega->setObjectName("GridEntrega");
    GridEntrega->setSelectionBehavior(QAbstractItemView::SelectItems);
    GridEntrega->setSelectionMode(QAbstractItemView::SingleSelection);
    GridEntrega->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    delegado_ = new TDelegadoTeclas(GridEntrega, {Qt::Key_End, Qt::Key_Home, Qt::Key_F4, Qt::Key_F7});
    // a row left by a click on another one is checked as a key checks it
    delegado_->RevisaAlSalir([this](const QModelIndex& celda, const QVariant&) { return ValidaParcialDejado(celda.row()); });
    GridEntrega->setItemDelegate(delegado_);
    // The filter sees a key before the table view does, which is what lets the dialog check a row
    // and refuse the move.
    GridEntrega->installEventFilter(this);
    GridEntrega->setMinimumSize(560, 220);
    // estado: proceso: an empty set when no report module exists (tests only)
    static data::DataSet sinModulo;   // only without the report module (never in the program)
    DsCuentasParciales = new data::DataSetModel(Parciales() ? Parciales() : &sinModulo, this);
    DsCuentasParciales->SetColumns({{"SubCuenta", "SubCuenta", 14},
                                    {"NumDocumento", "Num.Docto.", 12, {}, true},
                                    {"Nombre", "Nombre", 30, {}, true},
                                    {"ImporteParcial", "Importe", 12, "#,##0.00"}});
    DsCuentasParciales->SetReadOnly(false);
    DsCuentasParciales->AttachView(GridEntrega);
    raiz->addWidget(GridEntrega, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    auto* fila = new QHBoxLayout(panel);
    fila->setContentsMargins(0, 0, 0, 0);
    auto boton = [&](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, panel);
        b->setObjectName(nombre);
        // A click on a button leaves the focus in the grid, so the current cell is kept; with
        // autoDefault off, Enter is left to the grid instead of pressing a button.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        fila->addWidget(b);
        return b;
    };
    btnBuscar = boton("btnBuscar", "F2 &Buscar");
    btnEliminar = boton("btnEliminar", "F4 &Elimina");
    btnTransfiere = boton("btnTransfiere", "F7 &Transfiere");
    BtnSalir = boton("BtnSalir", "Esc &Salir");
    auto total = [&](const QString& titulo, const char* nombre) {
        auto* g = new QGroupBox(titulo, panel);
        auto* l = new QHBoxLayout(g);
        auto* etiqueta = new QLabel("0.00", g);
        etiqueta->setObjectName(nombre);
        etiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        etiqueta->setMinimumWidth(100);
        l->addWidget(etiqueta);
        fila->addWidget(g);
        return etiqueta;
    };
    lblTotalCuenta = total("Total Cuenta", "lblTotalCuenta");
    lblTotalSubCuenta = total("Total SubCuenta", "lblTotalSubCuenta");
    raiz->addWidget(panel);

    PopMenuPagos = new QMenu(this);
    PopMenuPagos->setObjectName("PopMenuPagos");
    auto accion = [&](const char* nombre, const QString& texto, auto fn) {
        QAction* a = PopMenuPagos->addAction(texto);
        a->setObjectName(nombre);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    accion("mnuBuscar", "Buscar\tF2", [this] { mnuBuscarClick(); });
    accion("mnuElimina", "Elimina\tF4", [this] { EliminaParcial(); });
    accion("mnuTransfiereResta", "Diferencia\tF7", [this] { mnuTransfiereRestaClick(); });
    accion("mnuGuardar", "Guardar\tF10", [this] { mnuGuardarClick(); });
    accion("MnuSalir", "&Salir", [this] { close(); });
    accion("MnuCalculadora", "Calculadora", [this] { MnuCalculadoraClick(); });
    GridEntrega->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridEntrega, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopMenuPagos->popup(GridEntrega->viewport()->mapToGlobal(p)); });

    connect(btnBuscar, &QPushButton::clicked, this, [this] { mnuBuscarClick(); });
    connect(btnEliminar, &QPushButton::clicked, this, [this] { EliminaParcial(); });
    connect(btnTransfiere, &QPushButton::clicked, this, [this] { mnuTransfiereRestaClick(); });
    connect(BtnSalir, &QPushButton::clicked, this, [this] { close(); });
    resize(660, 380);
}

TfrmEditaParcialesPoliza::~TfrmEditaParcialesPoliza() = default;

void TfrmEditaParcialesPoliza::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Runs on each show, after the caller has set the fields; in the constructor ImporteCuenta would
// still be 0. A row the grid already has as current is kept, otherwise row 0 is taken, and the
// cursor starts in the sub-account column.
void TfrmEditaParcialesPoliza::FormShow()
{
    lblTotalCuenta->setText(Moneda(ImporteCuenta));
    SumaParciales();
    FPuedeCerrar = false;
    FModoCierre = 'S';
    if (DsCuentasParciales->rowCount() > 0)
        GridEntrega->setCurrentIndex(DsCuentasParciales->index(GridEntrega->currentIndex().row() < 0
                                                                   ? 0
                                                                   : GridEntrega->currentIndex().row(),
                                                               kSubCuenta));
    GridEntrega->setFocus();
}

// Leaves the unrounded sum in SumaSubCuentas, which the transfer and the close query compare with
// ImporteCuenta; both call this first so that they don't work with an old sum. Rows with an empty
// CuentaBase are left out.
void TfrmEditaParcialesPoliza::SumaParciales()
{
    data::DataSet* p = Parciales();
    double suma = 0;
    if (p)
        for (int i = 0; i < p->RecordCount(); ++i) {
            const int base = p->FieldByName("CuentaBase").Index();
            if (!p->RowValue(i, base).toString().isEmpty())
                suma += p->RowValue(i, p->FieldByName("ImporteParcial").Index()).toDouble();
        }
    SumaSubCuentas = suma;
    lblTotalSubCuenta->setText(Moneda(suma));
}

// Checks the current row and settles it. A sub-account found in the chart is stored with its name
// and side, an unknown one gives way to the previous code, and one that another named row already
// has sends the cursor to that row. The result tells the caller whether it may go on.
bool TfrmEditaParcialesPoliza::ValidaParcial()
{
    data::DataSet* p = Parciales();
    if (!p || p->IsEmpty())
        return true;
    bool aceptado = true;
    QString mensaje;
    // What was typed is posted before anything is read, so the checks below see the new values and
    // not a half-finished edit.
    if (p->State() == data::DataSetState::Edit || p->State() == data::DataSetState::Insert) {
        p->Post();
        Modificado = true;
    }
    const QString sub = p->FieldByName("SubCuenta").AsString();
    // A row without a sub-account passes, so a freshly added empty row can be left.
    if (sub.isEmpty())
        return true;
    const double importe = p->FieldByName("ImporteParcial").AsFloat();
    // SubCuentaPrevia and ImporteParcialPrevio hold the values last accepted. When both still
    // match, the chart is not asked again and the row is not written.
    if (importe == p->FieldByName("ImporteParcialPrevio").AsFloat() &&
        sub == p->FieldByName("SubCuentaPrevia").AsString())
        return true;
    // Must be taken here: the accepted branch below copies the new amount into
    // ImporteParcialPrevio, and the comparison would then find no change.
    const bool cambioImporte = importe != p->FieldByName("ImporteParcialPrevio").AsFloat();
    QString descripcion, lado;
    bool existe = true;
    if (!sub.trimmed().isEmpty()) {
        existe = DMCorvanta &&
                 DMCorvanta->ExisteCuentaContable(sub.trimmed(), gSucursal, QString(TipoPoliza),
                                                  descripcion, lado);
        aceptado = existe;
    }
    bool duplicado = false;
    if (existe) {
        // another named row of the account with this sub-account
        const data::DataSet::Bookmark actual = p->GetBookmark();
        // Only a row with a name counts as a duplicate, since the name is written when a code is
        // accepted. With 101 accepted on row 0, typing 101 on row 2 stops the loop at row 0; an
        // unnamed row holding 101 would be passed over.
        const int campoSub = p->FieldByName("SubCuenta").Index();
        const int campoNombre = p->FieldByName("Nombre").Index();
        for (int i = 0; i < p->RecordCount(); ++i) {
            if (i == p->CurrentRow())
                continue;
            if (p->RowValue(i, campoSub).toString() == sub &&
                !p->RowValue(i, campoNombre).toString().isEmpty()) {
                duplicado = true;
                break;
            }
        }
        if (duplicado) {
            p->GotoBookmark(actual);
            // A row that never got a name is new, so it is removed whole. A row that had a valid
            // sub-account before gets that code back and keeps its place.
            if (p->FieldByName("Nombre").AsString().isEmpty()) {
                EliminaParcial();
            } else {
                p->Edit();
                p->FieldByName("SubCuenta").SetAsString(p->FieldByName("SubCuentaPrevia").AsString());
                p->Post();
            }
            aceptado = false;
        }
    }
    if (aceptado) {
        p->Edit();
        // CuentaBase ties the row to the account: the editor's filter compares it and
        // SumaParciales skips rows without it. Storing the Previa and Previo fields here makes the
        // next check of an unchanged row end early.
        p->FieldByName("CuentaBase").SetAsString(Cuenta);
        p->FieldByName("SubCuenta").SetAsString(sub);
        p->FieldByName("SubCuentaPrevia").SetAsString(sub);
        p->FieldByName("ImporteParcialPrevio").SetAsFloat(importe);
        p->FieldByName("Nombre").SetAsString(descripcion);
        p->FieldByName("TipoCuenta").SetAsString(lado);
        p->Post();
    } else if (!duplicado) {
        // Only the code goes back to the last accepted one; the amount typed stays. On a new row
        // the previous code is empty, so the row returns to being an empty one, which passes the
        // next check.
        p->Edit();
        p->FieldByName("CuentaBase").SetAsString(Cuenta);
        p->FieldByName("SubCuenta").SetAsString(p->FieldByName("SubCuentaPrevia").AsString());
        p->Post();
        if (!existe)
            mensaje = "Cuenta " + sub + " no existente para sucursal " + gSucursal;
    }
    Modificado = true;
    if (cambioImporte || duplicado)
        SumaParciales();
    // The cursor goes to the row that already has the code, and finding it turns the result into
    // true. It comes after the deletion or restore above, because row numbers may have shifted.
    if (duplicado) {
        aceptado = p->Locate("SubCuenta", sub);
        if (aceptado)
            GridEntrega->setCurrentIndex(DsCuentasParciales->index(p->CurrentRow(), kSubCuenta));
    }
    // The notice is shown last, when the row is already back in a consistent state.
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    return aceptado;
}

bool TfrmEditaParcialesPoliza::ValidaParcialDejado(int fila)
{
    data::DataSet* p = Parciales();
    if (!p)
        return true;
    if (p->CurrentRow() == fila)
        return ValidaParcial();
    // The column is noted before the check, because ValidaParcial may move the grid's cursor to a
    // duplicate's row; afterwards the cell is set again from the set's current row and this
    // column.
    const int columna = GridEntrega->currentIndex().isValid() ? GridEntrega->currentIndex().column() : kSubCuenta;
    if (!RevisaFilaDejada(*p, fila, [this] { return ValidaParcial(); }))
        return false;   // the cursor stays on the row refused
    GridEntrega->setCurrentIndex(DsCuentasParciales->index(qMax(0, p->CurrentRow()), columna));
    return true;
}

// On an empty set this adds a row instead, so the grid has something to type in. Otherwise a
// pending edit is cancelled before the deletion. When the deletion fails, the error is shown and
// neither Modificado nor the totals change.
void TfrmEditaParcialesPoliza::EliminaParcial()
{
    data::DataSet* p = Parciales();
    if (!p)
        return;
    if (p->IsEmpty()) {
        p->Append();
    } else {
        if (p->State() != data::DataSetState::Browse)
            p->Cancel();
        if (!p->Delete()) {
            MuestraAviso(false, true, p->LastError());
            return;
        }
    }
    Modificado = true;
    SumaParciales();
}

// Lets the search and the transfer finish as if Enter had been typed, with the same check and the
// same move of the cursor.
void TfrmEditaParcialesPoliza::ActuaComoEnter()
{
    GridEntregaKeyDown(Qt::Key_Return, Qt::NoModifier);
}

// True means the key ends here; false lets the grid handle it as well. A key that leaves the row
// is let through only after ValidaParcial accepts the row.
bool TfrmEditaParcialesPoliza::GridEntregaKeyDown(int tecla, Qt::KeyboardModifiers mods)
{
    data::DataSet* p = Parciales();
    if (!p)
        return false;
    if (tecla == Qt::Key_Insert)
        return true;
    if (tecla == Qt::Key_Delete && (mods & (Qt::ShiftModifier | Qt::ControlModifier)))
        return true;
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // Going down from a row without a sub-account is refused, so Down does not pile up empty rows.
    if (tecla == Qt::Key_Down && !p->IsEmpty() && p->FieldByName("SubCuenta").AsString().isEmpty())
        return true;
    // Keys outside this list, such as digits, go to the grid without a check, since they don't
    // leave the cell.
    static const QList<int> valida = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down, Qt::Key_Up,
                                      Qt::Key_Tab, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End,
                                      Qt::Key_Home, Qt::Key_F3};
    if (!valida.contains(tecla))
        return false;
    if (!ValidaParcial())
        return true;
    static const QList<int> mueve = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down, Qt::Key_PageDown,
                                     Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home};
    // Up, Tab and F3 needed the check but no special move, so the grid does the rest.
    if (!mueve.contains(tecla))
        return false;
    const int columna = qMax(0, GridEntrega->currentIndex().column());
    const int renglon = p->CurrentRow();
    // A current row below 0, as with no current record, counts as the last one, so the code
    // further down can append the first row.
    const bool ultimo = renglon < 0 || renglon == p->RecordCount() - 1;
    if (!ultimo) {
        // Enter walks through sub-account, amount, next row. With three rows and the cursor on row
        // 0, the first Enter goes to the amount of row 0 and the second to the sub-account of row
        // 1. The other keys only return to the sub-account column here and leave the change of row
        // to the grid.
        if (enter && columna < kImporte) {
            GridEntrega->setCurrentIndex(DsCuentasParciales->index(renglon, kImporte));
        } else if (columna == kImporte) {
            const int destino = enter ? renglon + 1 : renglon;
            GridEntrega->setCurrentIndex(DsCuentasParciales->index(destino, kSubCuenta));
            if (!enter)
                return false;   // the key moves on as the grid does
        } else {
            return false;
        }
        return true;
    }
    if (p->State() == data::DataSetState::Insert)
        p->Post();
    // On the last row Enter still stops at the amount first when a sub-account is present; Enter
    // on that amount then reaches the append below.
    if (!p->IsEmpty() && !p->FieldByName("SubCuenta").AsString().isEmpty() && enter &&
        columna == kSubCuenta) {
        GridEntrega->setCurrentIndex(DsCuentasParciales->index(p->CurrentRow(), kImporte));
        return true;
    }
    // a new empty row after the last one
    p->Append();
    p->Post();
    GridEntrega->setCurrentIndex(DsCuentasParciales->index(p->CurrentRow(), kSubCuenta));
    return true;
}

bool TfrmEditaParcialesPoliza::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == GridEntrega && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_F2) {   // the search, not the grid's own edit key
            mnuBuscarClick();
            return true;
        }
        if (GridEntregaKeyDown(k->key(), k->modifiers()))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmEditaParcialesPoliza::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2: mnuBuscarClick(); return;
    case Qt::Key_F4: EliminaParcial(); return;
    case Qt::Key_F7: mnuTransfiereRestaClick(); return;
    case Qt::Key_F10: mnuGuardarClick(); return;
    // close() reaches done by way of QDialog's own close handling, so Esc meets the same question
    // as the window button. If done refuses, the dialog stays visible and the close is ignored.
    case Qt::Key_Escape: close(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void TfrmEditaParcialesPoliza::mnuBuscarClick()
{
    data::DataSet* p = Parciales();
    if (!p)
        return;
    // The current code goes in as the starting value and the chosen one comes back in the same
    // variable. A search that returns false leaves the row untouched.
    QString codigo = p->IsEmpty() ? QString() : p->FieldByName("SubCuenta").AsString();
    QString descripcion;
    if (!BuscaCatalogo(0, QString(), QString(TipoPoliza) + TipoCuenta,
                       "SubCuentas Contables para " + NombreCuenta, "cuentas_contables", codigo,
                       descripcion))
        return;
    p->IsEmpty() ? p->Append() : p->Edit();
    p->FieldByName("CuentaBase").SetAsString(Cuenta);
    p->FieldByName("SubCuenta").SetAsString(codigo);
    p->FieldByName("SubCuentaPrevia").SetAsString(codigo);
    p->FieldByName("Nombre").SetAsString(descripcion);
    p->Post();
    Modificado = true;
    ActuaComoEnter();
}

// Adds what is still missing to the current row. For an account of 1000 split into 300 and 500,
// the difference is 200, and the row of 500 becomes 700. Nothing happens when the parts already
// reach or exceed the total, or when the row has no sub-account to carry the amount.
void TfrmEditaParcialesPoliza::mnuTransfiereRestaClick()
{
    data::DataSet* p = Parciales();
    if (!p || p->IsEmpty())
        return;
    if (p->State() != data::DataSetState::Browse)
        p->Post();
    SumaParciales();
    const double d = ImporteCuenta - SumaSubCuentas;
    if (d <= 0 || p->FieldByName("SubCuenta").AsString().isEmpty())
        return;
    p->Edit();
    p->FieldByName("ImporteParcial").SetAsFloat(p->FieldByName("ImporteParcial").AsFloat() + d);
    p->Post();
    Modificado = true;
    // Run after the amount is posted: the check sees 700 against the earlier 500 and accepts it as
    // the new previous amount.
    ActuaComoEnter();
    SumaParciales();
}

void TfrmEditaParcialesPoliza::mnuGuardarClick()
{
    // a row left by a click and not checked yet is checked first
    FPuedeCerrar = delegado_->RevisaPendientes() && ValidaParcial();
    FModoCierre = 'A';
    close();
}

void TfrmEditaParcialesPoliza::MnuCalculadoraClick()
{
    AbreCalculadora();
}

// Decides whether the dialog may close. A pending edit is posted and the sum taken again first, so
// the amount just typed counts in the difference.
bool TfrmEditaParcialesPoliza::FormCloseQuery()
{
    data::DataSet* p = Parciales();
    if (p && p->State() != data::DataSetState::Browse)
        p->Post();
    SumaParciales();
    double diff = 0;
    // A sum of 0 means that the account has no breakdown, and it closes without a question. Both
    // totals are rounded before the subtraction, and the result again, so that binary remainders
    // such as 0.1 + 0.2 against 0.3 don't show up as a difference.
    if (SumaSubCuentas != 0)
        diff = std::abs(RedondeaDecimales(2, ImporteCuenta) - RedondeaDecimales(2, SumaSubCuentas));
    diff = RedondeaDecimales(2, diff);
    const QString texto = "Hay diferencia de " + Moneda(diff) + " entre el Total Cuenta y SubCuenta.";
    // With differences allowed the dialog closes whatever the answer, which only sets Ajusta.
    // Otherwise a difference other than 0 needs the user's consent to leave, and a refusal keeps
    // the dialog open.
    if (PermiteDiferencias) {
        FPuedeCerrar = true;
        if (diff != 0)
            Ajusta = PreguntaSN(0, texto + "\r\n" + "Desea ajustar el Total de la Cuenta al salir ?", ui::Answer::Yes);
    } else {
        FPuedeCerrar = diff == 0;
        if (!FPuedeCerrar)
            FPuedeCerrar = PreguntaSN(0, texto + "\r\n" + "\r\n" + "Desea salir asi ?", ui::Answer::No);
    }
    FModoCierre = 'S';
    return FPuedeCerrar;
}

void TfrmEditaParcialesPoliza::done(int resultado)
{
    // Esc and the window's close button pass through the close query too
    if (!FCerrando) {
        // Returning without the base call keeps the dialog open, with the account's filter still
        // on.
        if (!FormCloseQuery())
            return;
        if (data::DataSet* p = Parciales())
            p->SetFiltered(false);
    }
    // Set before the base call so that another pass through done does not ask again. It is not
    // cleared, so a form serves for one opening; EditaParcialesPoliza builds a new one each time.
    FCerrando = true;
    QDialog::done(resultado);
}

void EditaParcialesPoliza(const QString& cuenta, const QString& nombre, QChar tipoPoliza,
                          const QString& tipoCuenta, bool permiteDiferencias, double importe,
                          bool& modificado, double& totalAjustado)
{
    // Both results are cleared first, so a caller without a report module gets "nothing changed".
    modificado = false;
    totalAjustado = 0;
    data::DataSet* p = Parciales();
    if (!p)
        return;
    TfrmEditaParcialesPoliza forma(ui::Parent());
    forma.setWindowTitle("Importes Parciales de la cuenta " + cuenta + "  " + nombre);
    forma.TipoPoliza = tipoPoliza;
    forma.TipoCuenta = tipoCuenta;
    forma.Cuenta = cuenta;
    forma.NombreCuenta = nombre;
    forma.ImporteCuenta = importe;
    forma.PermiteDiferencias = permiteDiferencias;
    DMReporte->CuentaBase = cuenta;
    // The account is captured by value, because the set keeps this function after the statement
    // ends.
    p->SetFilterPredicate([cuenta](const data::DataSet& d) {
        return d.FieldByName("CuentaBase").AsString() == cuenta;
    });
    p->SetFiltered(true);
    p->SetSort("Nombre");
    p->First();
    ui::RunModal(forma);
    // The set is shared, so filter, predicate and sort are all taken off again; otherwise its next
    // user would see the rows of this account only.
    p->SetFiltered(false);
    p->SetFilterPredicate({});
    p->SetSort({});
    modificado = forma.Modificado;
    // SumaSubCuentas is the sum taken by the close query. For a line of 1000 with partials of 950,
    // a Yes returns 950 and a No returns 0, which leaves the line as it was.
    if (forma.PermiteDiferencias && forma.Ajusta)
        totalAjustado = forma.SumaSubCuentas;
}
