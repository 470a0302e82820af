/*
 * Fills DataGridLotesRecetas from the order grid, then lets the user type a batch and an expiry
 * month on each of its rows. PreparaLotesRecetas has to run before CapturaLotesRecetas, which
 * shows what the set already holds. Text goes from the cell editor through TDelegadoLotes into the
 * data set; Enter in an editor is then passed to the grid, where the form's own filter moves from
 * batch to expiry and on to the next row. The button, Esc and the window's close all end in done,
 * which asks before leaving with batches blank.
 */
#include "backoffice/purchasing/CvnCapturaLotesRecetas.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnReloj.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/TypedCell.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"

using namespace pedidos;

namespace {

constexpr int kColLote = 3;
constexpr int kColCaduca = 4;

const QStringList& Meses()
{
    static const QStringList meses{"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                   "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
    return meses;
}

QString MesActual()
{
    // month() runs from 1 to 12 and the list from 0, hence the - 1: a day in March 2024 gives "MAR
    // 2024".
    const QDate hoy = HoyReloj();
    return Meses()[hoy.month() - 1] + " " + QString::number(hoy.year());
}

// Batch upper-cased; an expiry the module refuses keeps the cell as it was.
class TDelegadoLotes final : public QStyledItemDelegate {
public:
    // The parent has to be the view itself, since setModelData and eventFilter cast it back to
    // refuse or commit a cell.
    TDelegadoLotes(TDMPedidos& p, QObject* padre) : QStyledItemDelegate(padre), p_(p) {}
    void setModelData(QWidget* editor, QAbstractItemModel* modelo,
                      const QModelIndex& indice) const override
    {
        auto* e = qobject_cast<QLineEdit*>(editor);
        if (!e)
            return;
        // The batch is written through the model by its index, but the expiry is compared and
        // posted on the set's current row, so the cursor must stand on the row being edited.
        data::DataSet& l = *p_.DataGridLotesRecetas;
        if (indice.column() == kColLote) {
            modelo->setData(indice, files::UpperInCodePage(e->text().trimmed()));
        } else if (indice.column() == kColCaduca) {
            // An expiry left as it was is neither checked nor posted: opening the cell and leaving
            // it writes nothing.
            if (e->text().trimmed() == Txt(l, "FechaCaduca").trimmed())
                return;
            if (!TDMPedidos::FechaCaducaValida(e->text())) {
                // the notice waits for the view to let this editor go; then
                // the cell opens again on what was typed
                TDMPedidos* p = &p_;
                // The text is copied into the lambda because the editor may be gone when it runs;
                // the module is held by pointer and has to outlive it.
                data::RefuseTypedCell(qobject_cast<QAbstractItemView*>(parent()), indice, e->text(),
                                      [p, texto = e->text()] { p->DataGridLotesRecetasFechaCaducaSetText(texto); });
                return;
            }
            if (p_.DataGridLotesRecetasFechaCaducaSetText(e->text()))
                l.Post();
        }
    }

    // Enter in an open cell writes it and moves on as Enter in the grid does
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* editor = qobject_cast<QWidget*>(objeto);
        if (editor && evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                // a refused expiry keeps the key from moving past it
                if (!data::CommitTypedCell(qobject_cast<QAbstractItemView*>(parent()), editor))
                    return true;
                // The cell is already committed when the key is sent on. The new event passes
                // through the form's filter on the grid, which does the move; returning true ends
                // the original key, so the base delegate does not handle it a second time.
                if (auto* vista = qobject_cast<QWidget*>(parent())) {
                    QKeyEvent enter(QEvent::KeyPress, tecla, Qt::NoModifier);
                    QCoreApplication::sendEvent(vista, &enter);
                }
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objeto, evento);
    }

private:
    TDMPedidos& p_;
};

} // namespace

TFrmCapturaLotesRecetas::TFrmCapturaLotesRecetas(TDMPedidos& pedidos, QWidget* owner)
    : QDialog(owner), pedidos_(pedidos)
{
    setObjectName(QStringLiteral("FrmCapturaLotesRecetas"));
    setWindowTitle(QString::fromUtf8("Asignación de Lotes y Fechas de Caducidad"));
    auto* capa = new QVBoxLayout(this);
    GridLotes = new QTableView(this);
    GridLotes->setObjectName(QStringLiteral("GridLotes"));
    GridLotes->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                               QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    GridLotes->setSelectionMode(QAbstractItemView::SingleSelection);
    capa->addWidget(GridLotes);
    modelo_ = new data::DataSetModel(pedidos.DataGridLotesRecetas.get(), this);
    data::DataSetModel::Column lote = ColumnaRejilla("Lote", "Lote", 20);
    data::DataSetModel::Column caduca = ColumnaRejilla("FechaCaduca", "Fecha Caduca", 12);
    data::DataSetModel::Column renglon = ColumnaRejilla("IdRenglon", QString::fromUtf8("Renglón"), 7);
    data::DataSetModel::Column articulo = ColumnaRejilla("Articulo", QString::fromUtf8("Artículo"), 16);
    data::DataSetModel::Column descripcion =
        ColumnaRejilla("Descripcion", QString::fromUtf8("Descripción"), 45);
    for (auto* c : {&renglon, &articulo, &descripcion})
        c->readOnly = true;
    lote.readOnly = caduca.readOnly = false;
    modelo_->SetReadOnly(false);
    modelo_->SetColumns({renglon, articulo, descripcion, lote, caduca});
    modelo_->AttachView(GridLotes);
    GridLotes->setItemDelegate(new TDelegadoLotes(pedidos, GridLotes));
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    btnCancelar = new QPushButton(QStringLiteral("Esc Terminar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setDefault(true);
    fila->addWidget(btnCancelar);
    capa->addLayout(fila);
    connect(btnCancelar, &QPushButton::clicked, this, [this] { done(1); });
    // The filter gets the grid's keys first. It consumes Enter on the batch and expiry columns,
    // which could otherwise reach the default button and close the dialog.
    GridLotes->installEventFilter(this);
    resize(860, 360);
}

void TFrmCapturaLotesRecetas::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    GridLotes->setFocus();
    if (modelo_->rowCount() > 0)
        GridLotes->setCurrentIndex(modelo_->index(0, kColLote));
}

bool TFrmCapturaLotesRecetas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == GridLotes && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const QModelIndex actual = GridLotes->currentIndex();
        switch (k->key()) {
        // Rows stand for received lines, so the grid neither adds nor deletes any.
        case Qt::Key_Insert:
        case Qt::Key_Delete:
            return true;
        // Tab leaves the grid for the next control instead of moving between cells.
        case Qt::Key_Tab:
            focusNextChild();
            return true;
        case Qt::Key_Backtab:
            focusPreviousChild();
            return true;
        // The paging keys, Home and End move exactly as Enter does, from batch to expiry and then
        // to the next row's batch.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (actual.column() == kColLote) {
                GridLotes->setCurrentIndex(actual.siblingAtColumn(kColCaduca));
                return true;
            }
            if (actual.column() == kColCaduca) {
                // Stops at the last row: with 3 rows, row 0 goes to 1, but row 2 gives min(3, 2) =
                // 2 and returns to its own batch.
                const int siguiente = std::min(actual.row() + 1, modelo_->rowCount() - 1);
                GridLotes->setCurrentIndex(modelo_->index(siguiente, kColLote));
                return true;
            }
            return false;
        case Qt::Key_Escape:
            done(1);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Reads the rows by number and so leaves the cursor alone. A batch of blanks counts as missing,
// the expiry is not looked at, and a set without rows is complete.
bool TFrmCapturaLotesRecetas::Completos() const
{
    const data::DataSet& l = *pedidos_.DataGridLotesRecetas;
    const int lote = l.FieldByName("Lote").Index();
    for (int i = 0; i < l.RecordCount(); ++i)
        if (l.RowValue(i, lote).toString().trimmed().isEmpty())
            return false;
    return true;
}

void TFrmCapturaLotesRecetas::done(int resultado)
{
    // A row still being edited is posted first, so that Completos sees its batch.
    pedidos_.DataGridLotesRecetas->CheckBrowseMode();
    if (!Completos() &&
        !PreguntaSN(0, QStringLiteral("Faltan lotes por asignar.") +
                           QStringLiteral(" Desea salir sin asignarlos ?"), ui::Answer::No))
        return;
    // A close by reject arrives as 0 and leaves as 1, so the modal result does not tell how the
    // capture ended; CapturaLotesRecetas asks Completos instead.
    QDialog::done(resultado == 0 ? 1 : resultado);
}

void PreparaLotesRecetas(TDMPedidos& p)
{
    data::DataSet& l = *p.DataGridLotesRecetas;
    data::DataSet& g = *p.DataGridPedido;
    // Starting from an empty set, a second call drops the batches typed since the first.
    l.EmptyDataSet();
    g.CheckBrowseMode();
    // The loop moves the order grid's own cursor; the bookmark puts it back, and the controls stay
    // disabled until then.
    const data::DataSet::Bookmark marca = g.GetBookmark();
    g.DisableControls();
    for (g.First(); !g.Eof(); g.Next()) {
        const QString llave = Txt(g, "Codigo").trimmed();
        // The quantity is cut to whole units before the test: 0.9 becomes 0 and is left out, 1.5
        // becomes 1 and gets a row.
        if (llave.isEmpty() || Txt(g, "CodCate4").trimmed() != QLatin1String("AC") ||
            std::trunc(Num(g, "CantidadRecibeSurte")) <= 0)
            continue;
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
        l.Append();
        Fija(l, "IdRenglon", Ent(g, "IdRenglonVenta"));
        Fija(l, "Articulo", codigo);
        Fija(l, "Descripcion", Txt(g, "Descripcion"));
        Fija(l, "Lote", QString());
        Fija(l, "FechaCaduca", MesActual());
        // A row that fails to post is reported and the loop goes on with the next line.
        if (!l.Post())
            MuestraAviso(false, true, l.LastError());
    }
    if (marca)
        g.GotoBookmark(marca);
    g.EnableControls();
    l.First();
}

bool CapturaLotesRecetas(TDMPedidos& p)
{
    TFrmCapturaLotesRecetas forma(p, ui::Parent());
    ui::RunModal(forma);
    return forma.Completos();
}
