#include "core/search/CvnRejillaTiposMovimiento.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnTiposMovimientoLista.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"

namespace {

// Keeps the grid's selected rows across cursor moves of its dataset (a move
// with the controls disabled resets the grid, which loses its selection).
class ConservaSeleccion {
public:
    // Remembers row numbers, not model indexes, because a reset invalidates indexes; the guard
    // therefore fits only moves that leave the rows in the same order.
    explicit ConservaSeleccion(QTableView& grid) : grid_(grid)
    {
        if (QItemSelectionModel* m = grid_.selectionModel())
            for (const QModelIndex& i : m->selectedRows())
                filas_ << i.row();
    }
    ~ConservaSeleccion()
    {
        QItemSelectionModel* m = grid_.selectionModel();
        if (!m || !grid_.model())
            return;
        QItemSelection s;
        for (int f : filas_) {
            const QModelIndex i = grid_.model()->index(f, 0);
            if (i.isValid())
                s.select(i, i);
        }
        // With nothing remembered this clears the selection, which also removes a row the cursor
        // move itself marked.
        m->select(s, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private:
    QTableView& grid_;
    QList<int> filas_;
};

} // namespace

TRejillaTiposMovimiento::TRejillaTiposMovimiento(QWidget* parent)
    : QGroupBox(QStringLiteral("Tipos de movimientos"), parent)
    , qryTipoMovimiento(std::make_unique<data::Query>())
{
    setObjectName("grbTiposMovimiento");
    // Without DMComun the query starts with no connection; CargaTiposMovimiento supplies one at
    // load time.
    qryTipoMovimiento->SetConnection(DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr);
    qryTipoMovimiento->SetName("qryTipoMovimiento");
    auto* tipos = new QVBoxLayout(this);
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
    // several types in view, not a strip of two
    dbgTiposMovimiento->setMinimumHeight(dbgTiposMovimiento->horizontalHeader()->sizeHint().height() +
                                         8 * dbgTiposMovimiento->verticalHeader()->defaultSectionSize() +
                                         2 * dbgTiposMovimiento->frameWidth());
    connect(cbxTipoMovimiento, &QCheckBox::toggled, this, [this] { cbxTipoMovimientoClick(); });
    // Both objects are watched because the table receives the keys and its viewport the mouse.
    dbgTiposMovimiento->installEventFilter(this);
    dbgTiposMovimiento->viewport()->installEventFilter(this);
}

// Defined here, where data::Query is a complete type, as unique_ptr needs it to delete the query.
TRejillaTiposMovimiento::~TRejillaTiposMovimiento() = default;

void TRejillaTiposMovimiento::Carga(const QString& codigo)
{
    FMarcarTodos = true;
    CargaTiposMovimiento(*qryTipoMovimiento, codigo);
    {
        // The signal is held back so the handler runs exactly once, by the direct call below,
        // whether or not the box was already ticked.
        const QSignalBlocker bloqueo(cbxTipoMovimiento);
        cbxTipoMovimiento->setChecked(true);
    }
    cbxTipoMovimientoClick();
}

void TRejillaTiposMovimiento::cbxTipoMovimientoClick()
{
    if (FMarcarTodos)
        MarcaTodosTipos();
}

// The rows "Todos" selects: all but, under profile 002, the sale exchanges.
QList<int> TRejillaTiposMovimiento::FilasDeTodos() const
{
    QList<int> filas;
    if (!qryTipoMovimiento->Active())
        return filas;
    const bool perfil002 = DMComun && DMComun->EsPerfil002();
    const int tipo = qryTipoMovimiento->FieldByName("tipo_de_operacion").Index();
    for (int fila = 0; fila < qryTipoMovimiento->RecordCount(); ++fila)
        if (!perfil002 || tipo < 0 || qryTipoMovimiento->RowValue(fila, tipo).toString() != "J")
            filas << fila;
    return filas;
}

void TRejillaTiposMovimiento::MarcaTodosTipos()
{
    QItemSelectionModel* m = dbgTiposMovimiento->selectionModel();
    if (!m || !qryTipoMovimiento->Active())
        return;
    // An unticked box leaves this selection empty, so the final select clears the grid.
    QItemSelection s;
    if (cbxTipoMovimiento->isChecked())
        for (int fila : FilasDeTodos()) {
            const QModelIndex i = DSTipoMovimiento->index(fila, 0);
            s.select(i, i);
        }
    {
        // The inner block ends the guard before the new selection is applied; otherwise its
        // destructor would put the old rows back over it.
        ConservaSeleccion conserva(*dbgTiposMovimiento);
        qryTipoMovimiento->First();
    }
    m->select(s, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString TRejillaTiposMovimiento::CodigosElegidos(bool comillas)
{
    QString lista;
    {
        ConservaSeleccion conserva(*dbgTiposMovimiento);
        CodigosSeleccionados(comillas, *qryTipoMovimiento, lista, *dbgTiposMovimiento);
    }
    QString sinComa;
    // Each code comes with a comma after it, so "V1,A2," needs its last character removed; an
    // empty list has none.
    if (!lista.isEmpty())
        QuitaUltimoCaracter(lista, sinComa);
    return sinComa;
}

bool TRejillaTiposMovimiento::HaySeleccion()
{
    ConservaSeleccion conserva(*dbgTiposMovimiento);
    return HayRenglonesSeleccionados(*dbgTiposMovimiento);
}

bool TRejillaTiposMovimiento::TodosElegidos()
{
    if (!cbxTipoMovimiento->isChecked())
        return false;
    QItemSelectionModel* m = dbgTiposMovimiento->selectionModel();
    if (!m)
        return false;
    QList<int> elegidas;
    for (const QModelIndex& i : m->selectedRows())
        elegidas << i.row();
    // The selected rows come in no fixed order, while FilasDeTodos is ascending. With the box
    // ticked and no rows at all both lists are empty and the answer is true.
    std::sort(elegidas.begin(), elegidas.end());
    return elegidas == FilasDeTodos();
}

void TRejillaTiposMovimiento::Cierra()
{
    qryTipoMovimiento->Close();
}

bool TRejillaTiposMovimiento::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type t = evento->type();
    if (objeto == dbgTiposMovimiento && t == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                             Qt::AltModifier);
        if (k->key() == Qt::Key_Control &&
            (mods == Qt::ShiftModifier || mods == Qt::ControlModifier)) {
            // The flag is off while the box changes, so its handler leaves the marked rows in
            // place.
            FMarcarTodos = false;
            cbxTipoMovimiento->setChecked(false);
        }
        FMarcarTodos = true;
        return false;
    }
    if (objeto == dbgTiposMovimiento->viewport() && t == QEvent::MouseButtonRelease && !SoloTeclado) {
        // Shift alone or Ctrl alone adds to the selection: "Todos" stays
        const Qt::KeyboardModifiers mods = static_cast<QMouseEvent*>(evento)->modifiers() &
                                           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // With ModificadorConservaTodos, Shift alone or Ctrl alone keeps the tick, but both
        // together do not, since mods then equals neither.
        if (!ModificadorConservaTodos || (mods != Qt::ShiftModifier && mods != Qt::ControlModifier))
            cbxTipoMovimiento->setChecked(false);
        return false;
    }
    return QGroupBox::eventFilter(objeto, evento);
}
