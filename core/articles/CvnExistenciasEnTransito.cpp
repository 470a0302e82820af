/*
 * Works out what is left of an article in this branch once pending counter sales, service orders
 * and layaways are taken off. MuestraExistenciasTransito fills the dialog's fields and runs it;
 * the first show calls CalculaExistencias, which reads the stock, opens the three pending lists,
 * adds them up with Suma and writes the figures. The lists stay open behind their grids, so the
 * user sees the rows that make up each total. The article fields and the mask must be set before
 * the dialog is shown.
 */
#include "core/articles/CvnExistenciasEnTransito.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/articles/CvnExistencias.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Titulos.h"

namespace {

// With tab navigation off, Tab leaves the grid for the next control instead of walking from cell
// to cell.
QTableView* NuevoGrid(const QString& nombre, QWidget* padre)
{
    auto* grid = new QTableView(padre);
    grid->setObjectName(nombre);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setTabKeyNavigation(false);
    return grid;
}

// Figures are output only: read-only, and without focus so that Tab skips them.
QLineEdit* NuevaCifra(const QString& nombre, QWidget* padre)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Sum of one column over every row read.
double Suma(data::Query& q, const QString& campo)
{
    double total = 0;
    // A query that is not open adds up to 0, so the caller can ask for the sum without looking at
    // the result of the opening.
    if (!q.Active())
        return total;
    // The loop moves the cursor of a query that a grid also shows. Its place is kept in the
    // bookmark, and the controls are disabled so the views do not follow row by row;
    // DisableControls must be matched by EnableControls below. Rows of 2, 3 and 1.5 give 6.5.
    const auto marca = q.GetBookmark();
    q.DisableControls();
    for (q.First(); !q.Eof(); q.Next())
        total += q.FieldByName(campo).AsFloat();
    // The loop ends past the last row. Going to the first one leaves the cursor on a row even when
    // there was no bookmark to return to.
    q.First();
    if (marca)
        q.GotoBookmark(marca);
    q.EnableControls();
    return total;
}

} // namespace

TfrmExistenciasTransito::TfrmExistenciasTransito(QWidget* owner)
    : QDialog(owner),
      qryExistencia(std::make_unique<data::Query>()),
      qryMostrador(std::make_unique<data::Query>()),
      qryOrdenes(std::make_unique<data::Query>()),
      qryApartados(std::make_unique<data::Query>())
{
    setObjectName(QStringLiteral("frmExistenciasTransito"));
    setWindowTitle(QStringLiteral("Existencias en Tránsito"));
    qryExistencia->SetName(QStringLiteral("qryExistencia"));
    qryMostrador->SetName(QStringLiteral("qryMostrador"));
    qryOrdenes->SetName(QStringLiteral("qryOrdenes"));
    qryApartados->SetName(QStringLiteral("qryApartados"));
    // As in the stock dialog, it can be built without DMComun, but CalculaExistencias cannot run
    // without it.
    if (DMComun)
        for (data::Query* q : {qryExistencia.get(), qryMostrador.get(), qryOrdenes.get(),
                               qryApartados.get()})
            q->SetConnection(DMComun->ADOConnectionCorvanta.get());

    auto* layout = new QVBoxLayout(this);
    lblNombreArticulo = new QLabel(this);
    lblNombreArticulo->setObjectName(QStringLiteral("lblNombreArticulo"));
    layout->addWidget(lblNombreArticulo);

    // Builds one group: box, grid, model and total. The widget pointers are taken by reference
    // because the lambda assigns the dialog's members through them. Each call appends to the main
    // layout, so the order of the calls is the order on screen from top to bottom.
    auto grupo = [&](QGroupBox*& caja, const char* nombre, const QString& titulo, QTableView*& grid,
                     const char* nombreGrid, data::Query* q, TModeloTitulos*& modelo,
                     QLineEdit*& total, const char* nombreTotal, const QString& etiqueta) {
        caja = new QGroupBox(titulo, this);
        caja->setObjectName(QString::fromLatin1(nombre));
        auto* v = new QVBoxLayout(caja);
        grid = NuevoGrid(QString::fromLatin1(nombreGrid), caja);
        modelo = new TModeloTitulos(q, this);
        modelo->SetReadOnly(true);
        modelo->AttachView(grid);
        v->addWidget(grid, 1);
        // Created without a parent; the box's layout takes ownership in addLayout.
        auto* fila = new QHBoxLayout;
        fila->addStretch();
        fila->addWidget(new QLabel(etiqueta, caja));
        total = NuevaCifra(QString::fromLatin1(nombreTotal), caja);
        fila->addWidget(total);
        v->addLayout(fila);
        layout->addWidget(caja, 1);
    };
    grupo(GroupMostrador, "GroupMostrador", QStringLiteral("Ventas Mostrador pedientes de cobrar"),
          GridMostrador, "GridMostrador", qryMostrador.get(), modeloMostrador_, edtTotalMostrador,
          "edtTotalMostrador", QStringLiteral("Total Mostrador"));
    grupo(GroupOrdenes, "GroupOrdenes", QStringLiteral("Ordenes de servicio pedientes de entregar"),
          GridOrdenes, "GridOrdenes", qryOrdenes.get(), modeloOrdenes_, edtTotalOrdenes,
          "edtTotalOrdenes", QStringLiteral("Total Ordenes"));
    grupo(GroupApartados, "GroupApartados", QStringLiteral("Apartados pedientes de entregar"),
          GridApartados, "GridApartados", qryApartados.get(), modeloApartados_, edtTotalApartados,
          "edtTotalApartados", QStringLiteral("Total Apartados"));

    auto* cifras = new QGridLayout;
    cifras->addWidget(new QLabel(QStringLiteral("Existencia Actual"), this), 0, 0);
    edtExistenciaActual = NuevaCifra(QStringLiteral("edtExistenciaActual"), this);
    cifras->addWidget(edtExistenciaActual, 0, 1);
    cifras->addWidget(new QLabel(QStringLiteral("Existencia Neta"), this), 1, 0);
    edtExistenciaNeta = NuevaCifra(QStringLiteral("edtExistenciaNeta"), this);
    cifras->addWidget(edtExistenciaNeta, 1, 1);
    // The empty third column takes the spare width, so the labels and figures stay together on the
    // left.
    cifras->setColumnStretch(2, 1);
    layout->addLayout(cifras);
    resize(560, 600);
}

// Needs the complete data::Query included above, since the four unique_ptr members delete their
// queries here.
TfrmExistenciasTransito::~TfrmExistenciasTransito() = default;

void TfrmExistenciasTransito::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Later show events keep the figures already worked out. CalculaExistencias sets the flag, so
    // a direct call before showing counts as the first run.
    if (!calculada_)
        CalculaExistencias();
}

void TfrmExistenciasTransito::CalculaExistencias()
{
    calculada_ = true;
    // A caller that gives no mask gets whole numbers.
    if (Mascara.isEmpty())
        Mascara = gFormatoEntero;
    // These pieces begin with AND, so they can only follow a condition already in the where. Their
    // column names carry no table alias and must therefore belong to just one table of each join.
    const QString atributos = " AND   cod_atributo1= " + data::Quote(Atributo1) +
                              " AND   cod_atributo2= " + data::Quote(Atributo2);
    const QString articulo = " AND   cod_articulo = " + data::Quote(Articulo);
    QString error;

    // Reset first, so a failed statement or an article without a stock row in this branch counts
    // as 0, also when the calculation is repeated.
    ExistenciaActual = 0;
    if (DMComun->AbreConsulta(true, true, *qryExistencia,
                              "select existencia FROM articulos_existencias  WHERE cod_articulo = " +
                                  data::Quote(Articulo) + atributos +
                                  " AND   sucursal= " + data::Quote(gSucursal),
                              error) &&
        !qryExistencia->IsEmpty())
        ExistenciaActual = qryExistencia->FieldByName(QStringLiteral("existencia")).AsFloat();

    // Only sales whose status is P are taken; the quantity comes from the detail row and the date
    // from its master.
    DMComun->AbreConsulta(true, true, *qryMostrador,
                          "select mm.numero_operacion, mm.fecha_hora_operacion, md.cantidad FROM "
                          "mostrador_detalle md, mostrador_maestro mm WHERE md.numero_operacion = "
                          "mm.numero_operacion" +
                              articulo + atributos + " AND   estatus_operacion= " + data::Quote("P"),
                          error);
    TotalMostrador = Suma(*qryMostrador, QStringLiteral("cantidad"));

    // Orders are chosen by exclusion: any status other than E or C counts as pending. A null
    // status is left out, because in SQL a comparison with null is not true.
    DMComun->AbreConsulta(true, true, *qryOrdenes,
                          "select numero_orden, fecha_hora_recibe, cantidad_articulos FROM "
                          "ordenes_servicio WHERE cod_articulo = " +
                              data::Quote(Articulo) + atributos + " AND   estatus_orden<> " +
                              data::Quote("E") + " AND   estatus_orden<> " + data::Quote("C"),
                          error);
    TotalOrdenes = Suma(*qryOrdenes, QStringLiteral("cantidad_articulos"));

    DMComun->AbreConsulta(true, true, *qryApartados,
                          "select am.num_apartado, am.fecha_hora_recibe, aa.cantidad FROM "
                          "apartados_articulos aa, apartados_maestro am WHERE am.num_apartado = "
                          "aa.num_apartado" +
                              articulo + atributos + " AND   estatus= " + data::Quote("P"),
                          error);
    TotalApartados = Suma(*qryApartados, QStringLiteral("cantidad"));

    // With 10 in stock, 2 in sales, 1 in orders and 3 in layaways the net is 4. It is not held at
    // zero: 1 in stock against 3 promised shows -2.
    ExistenciaNeta = ExistenciaActual - TotalMostrador - TotalOrdenes - TotalApartados;

    // Quantities in the grids with the same mask as the figures.
    const struct {
        // These names must match the select lists above; the orders call their quantity
        // cantidad_articulos, the other two cantidad.
        TModeloTitulos* modelo;
        const char* numero;
        const char* fecha;
        const char* cantidad;
    } grids[] = {{modeloMostrador_, "numero_operacion", "fecha_hora_operacion", "cantidad"},
                 {modeloOrdenes_, "numero_orden", "fecha_hora_recibe", "cantidad_articulos"},
                 {modeloApartados_, "num_apartado", "fecha_hora_recibe", "cantidad"}};
    for (const auto& g : grids) {
        // Starting from an empty column list keeps a repeated calculation from adding the same
        // three columns again.
        g.modelo->SetColumns({});
        g.modelo->AddColumn(QString::fromLatin1(g.numero));
        g.modelo->AddColumn(QString::fromLatin1(g.fecha));
        g.modelo->AddColumn(QString::fromLatin1(g.cantidad), QString(), 0, Mascara);
        g.modelo->Repinta();
    }
    // Done after the columns are in place, since the widths depend on the final titles.
    for (QTableView* g : {GridMostrador, GridOrdenes, GridApartados})
        ui::AnchoParaTitulos(g);

    edtExistenciaActual->setText(data::FormatFloat(Mascara, ExistenciaActual));
    edtTotalMostrador->setText(data::FormatFloat(Mascara, TotalMostrador));
    edtTotalOrdenes->setText(data::FormatFloat(Mascara, TotalOrdenes));
    edtTotalApartados->setText(data::FormatFloat(Mascara, TotalApartados));
    edtExistenciaNeta->setText(data::FormatFloat(Mascara, ExistenciaNeta));
}

void MuestraExistenciasTransito(const QString& codigo, const QString& atributo1,
                                const QString& atributo2, const QString& descripcion,
                                const QString& defAtributo1, const QString& defAtributo2,
                                bool usaBascula)
{
    TfrmExistenciasTransito forma(ui::Parent());
    forma.setWindowTitle("Existencias en Tránsito de artículo  " + codigo);
    forma.Articulo = codigo;
    forma.Atributo1 = atributo1;
    forma.Atributo2 = atributo2;
    forma.DefAtributo1 = defAtributo1;
    forma.DefAtributo2 = defAtributo2;
    // Chosen before RunModal because the calculation runs on the first show and uses the mask for
    // both the grids and the figures.
    forma.Mascara = usaBascula ? gFormatoCantidad : gFormatoEntero;
    forma.lblNombreArticulo->setText(descripcion);
    ui::RunModal(forma);
}
