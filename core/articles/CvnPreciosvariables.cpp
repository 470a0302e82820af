/*
 * Lists the variable prices that the data module found for one article. MuestraPreciosVariables
 * splits the key and runs the search in DMComun first; only when that succeeds does it build the
 * dialog, whose grid reads DMComun->DataPreciosVariables directly. The dialog only displays: its
 * model is read-only, and the ways out all go through reject.
 */
#include "core/articles/CvnPreciosvariables.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/articles/CvnExistencias.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Titulos.h"

// DMComun must exist before the dialog is built, because the model is tied to its data set right
// here.
TFrmPreciosVariables::TFrmPreciosVariables(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPreciosVariables"));
    setWindowTitle(QStringLiteral("Precios variables de artículos"));

    auto* layout = new QVBoxLayout(this);
    GridPreciosVariables = new QTableView(this);
    GridPreciosVariables->setObjectName(QStringLiteral("GridPreciosVariables"));
    GridPreciosVariables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPreciosVariables->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridPreciosVariables->setTabKeyNavigation(false);
    // The grid receives the keys while it has the focus, so the dialog watches them from here and
    // can act on Escape and Enter before the grid does.
    GridPreciosVariables->installEventFilter(this);
    DSPreciosVariables = new TModeloTitulos(DMComun->DataPreciosVariables.get(), this);
    DSPreciosVariables->SetReadOnly(true);
    // One entry per grid column, shown in the order of the table below. Quantities, amounts and
    // the start date bring their own mask; only the first column asks for a width.
    struct Columna {
        const char* campo;
        QString titulo;
        int ancho;
        QString formato;
    };
    const Columna columnas[] = {
        {"NombreClienteGrupo", QStringLiteral("Grupo o Cliente a quien aplica"), 30, {}},
        {"cod_atributo1", QStringLiteral("Atributo1"), 0, {}},
        {"cod_atributo2", QStringLiteral("Atributo2"), 0, {}},
        {"sucursal", QStringLiteral("Sucursal"), 0, {}},
        {"cantidad_minima", QStringLiteral("Cant. Mínima"), 0, gFormatoCantidad},
        {"cantidad_maxima", QStringLiteral("Cant. Máxima"), 0, gFormatoCantidad},
        {"precio_venta", QStringLiteral("Precio Venta"), 0, gFormatoImporte},
        {"proximo_precio", QStringLiteral("Proximo Precio"), 0, gFormatoImporte},
        {"fecha_hora_nuevo_precio", QStringLiteral("Fecha Inicio"), 0, QStringLiteral("dd/MM/yyyy hh:mm")},
        {"cod_promocion", QStringLiteral("Promoción"), 0, {}},
    };
    for (const Columna& c : columnas)
        DSPreciosVariables->AddColumn(QString::fromLatin1(c.campo), c.titulo, c.ancho, c.formato);
    // The view is attached once the columns are complete, and before the call that keeps their
    // widths, which works on the view's titles.
    DSPreciosVariables->AttachView(GridPreciosVariables);
    // each title whole, also in the bold of a selected row's columns
    ui::MantieneAnchoParaTitulos(GridPreciosVariables);
    layout->addWidget(GridPreciosVariables, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnSalir = new QPushButton(QStringLiteral("Esc &Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    // Keeps Enter from pressing the button as a side effect of the dialog's default handling; in
    // the grid, Enter is handled by eventFilter.
    btnSalir->setAutoDefault(false);
    botones->addWidget(btnSalir);
    layout->addLayout(botones);
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 320);
}

TFrmPreciosVariables::~TFrmPreciosVariables() = default;

// Escape and both Enter keys close the dialog, as the button does. Returning true stops the key
// there, so the grid never sees it; other keys and other objects follow the normal path.
bool TFrmPreciosVariables::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GridPreciosVariables && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            reject();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MuestraPreciosVariables(const QString& llaveArticulo, const QString& descripcion,
                             int grupoClientes, int numeroCliente,
                             const QString& sucursalCliente, double cantidad)
{
    QString codigo, atributo1, atributo2;
    DMComun->SeparaLlaveArticulo(llaveArticulo, codigo, atributo1, atributo2);
    // The search has to come before the dialog, which shows whatever the shared data set holds.
    // When it returns false the call ends without opening a window.
    if (!DMComun->BuscaPreciosVariables(codigo, atributo1, atributo2, gSucursal, grupoClientes,
                                        numeroCliente, sucursalCliente, cantidad))
        return;
    TFrmPreciosVariables forma(ui::Parent());
    forma.setWindowTitle("Precios Variables del artículo " + codigo + "  " + descripcion);
    // With the focus in the grid from the start, Escape and Enter reach the event filter without a
    // click.
    forma.GridPreciosVariables->setFocus();
    ui::RunModal(forma);
}
