#include "reports/CvnRepCtePagos.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include "core/datamodule/CvnDMComun.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRepClientesRango.h"

// The object name set here is what Formas() searches for, so the two must change together. Without
// DMComun the query stays without a connection.
TFormasPagoReporte::TFormasPagoReporte(QObject* parent)
    : QObject(parent), qryTipoPago(std::make_unique<data::Query>())
{
    setObjectName("FormasPago");
    qryTipoPago->SetName("qryTipoPago");
    if (DMComun)
        qryTipoPago->SetConnection(DMComun->ADOConnectionCorvanta.get());
}

// Defined here because the header only forward-declares data::Query, and unique_ptr needs the
// complete type to delete it.
TFormasPagoReporte::~TFormasPagoReporte() = default;

// The box's state outlives a reload: ticked, the new rows are all selected; unticked, the grid
// comes back with nothing selected. If the query is not open after the load, MarcaTodasFormas
// returns without touching the grid.
void TFormasPagoReporte::Carga()
{
    if (DMReporte)
        DMReporte->CargaPagos(*qryTipoPago);
    MarcaTodasFormas();
}

void TFormasPagoReporte::MarcaTodasFormas()
{
    // A view has no selection model until a model is attached to it, hence the null test before
    // anything else.
    QItemSelectionModel* m = dbgFormaPago->selectionModel();
    if (!m || !qryTipoPago->Active())
        return;
    QItemSelection s;
    // The box is tested in the loop condition, so with it unticked the loop adds nothing and the
    // empty selection below clears the grid.
    for (int fila = 0; cbxFormaPago->isChecked() && fila < qryTipoPago->RecordCount(); ++fila) {
        // One cell per row is enough: the Rows flag in the select call widens it to the whole row.
        const QModelIndex i = DSTipoPago->index(fila, 0);
        s.select(i, i);
    }
    m->select(s, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Gives an empty list when the grid has no model yet or the query is closed, which prepara then
// treats as nothing chosen. It walks the rows from the top rather than the selection, so the order
// in which the user clicked does not matter.
QList<QPair<QString, QString>> TFormasPagoReporte::Elegidas() const
{
    QList<QPair<QString, QString>> formas;
    QItemSelectionModel* m = dbgFormaPago->selectionModel();
    if (!m || !qryTipoPago->Active())
        return formas;
    const int codigo = qryTipoPago->FieldByName("cod_pago").Index();
    const int descripcion = qryTipoPago->FieldByName("descripcion").Index();
    // The code is trimmed because it is later compared with sigla_pago and joined into the heading
    // list; the description is kept as it was read.
    for (int fila = 0; fila < qryTipoPago->RecordCount(); ++fila)
        if (m->isRowSelected(fila, QModelIndex()))
            formas << qMakePair(qryTipoPago->RowValue(fila, codigo).toString().trimmed(),
                                qryTipoPago->RowValue(fila, descripcion).toString());
    return formas;
}

bool TFormasPagoReporte::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbgFormaPago && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Masking drops flags such as the keypad's. What is left must be exactly Shift or exactly
        // Control; with Alt, or with both together, the box stays as it is.
        const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                             Qt::AltModifier);
        if (k->key() == Qt::Key_Control && (mods == Qt::ShiftModifier || mods == Qt::ControlModifier)) {
            // With the flag down, the toggled handler leaves the selection alone, so Control can
            // be used to take single rows out of a full selection. The signal arrives inside
            // setChecked, so the flag can go up again right after it.
            FMarcarTodasFormas = false;
            cbxFormaPago->setChecked(false);
        }
        FMarcarTodasFormas = true;
    } else if (evento->type() == QEvent::MouseButtonRelease && objeto == dbgFormaPago->viewport()) {
        // the type first: the grid may be half destroyed when its viewport's last events arrive
        cbxFormaPago->setChecked(false);
    }
    return false;
}

namespace {

using namespace reportes;

// the tender columns the layout has room for
constexpr int kMaximoFormas = 10;

// Null when the form has no tender grid yet; callers test for it and then behave as if no tender
// were chosen.
TFormasPagoReporte* Formas(const TfrmRepBase& f)
{
    return f.findChild<TFormasPagoReporte*>("FormasPago");
}

} // namespace

const TTablaReporte& TablaCtePagos()
{
    // Built once, on the first call, so nothing here may depend on a particular form: the lambdas
    // receive the form and read its controls at each run. The statement groups by customer number
    // and customer branch, so a number used in two branches gives two rows. The period is
    // half-open, from :desde up to but not including :hasta. The movement-type list carries ABON
    // and ABDE itself, so the "sin_abonos" condition is what removes payments on account when both
    // apply.
    static const TTablaReporte tabla{
        .ventana = "Reporte de pagos",
        .titulo = "Total de operaciones por formas de pago y cliente",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursal, TParametro::TiposMovimiento},
        .tipos = "VAT",
        .periodo = TPeriodo::DiasCompletos,
        .rotuloSucursal = "Sucursal:",
        .sentencia =
            {.select = TPorBase(" SELECT  cortes_detalle.numero_cliente, sucursal_cliente, clientes.nombre, "
                                "clientes.codigo_alterno, :columnas_pago"),
             .desde = " FROM cortes_detalle INNER JOIN  clientes ON cortes_detalle.numero_cliente = "
                      "clientes.numero_cliente and cortes_detalle.sucursal_cliente = clientes.sucursal WHERE "
                      "fecha_hora_movim >= :desde AND  fecha_hora_movim < :hasta AND cortes_detalle.sucursal = "
                      ":sucursal_ini",
             .condiciones = {{"clientes", " AND cortes_detalle.numero_cliente >= :cte_ini AND "
                                          "cortes_detalle.numero_cliente <= :cte_fin"},
                             {"", " AND  cortes_detalle.cod_movimiento <> 'REC'"},
                             {"sin_abonos", " AND cortes_detalle.cod_movimiento <> 'ABON' AND "
                                            "cortes_detalle.cod_movimiento <> 'ABDE'"},
                             {"tipos", " AND  cortes_detalle.cod_movimiento IN ( 'ABON','ABDE',:tipos)"}},
             .cola = " GROUP BY cortes_detalle.numero_cliente, sucursal_cliente, clientes.nombre, "
                     "clientes.codigo_alterno ORDER BY cortes_detalle.numero_cliente"},
        .faltantes = {"fecha_hora_movim", "sucursal_cliente sucursal"},
        .encabezado = {{"QRLblPeriodo", "Periodo : Del {fecha_ini:abreviada} al {fecha_fin:abreviada}"},
                       {"QRLblSucursal", "Sucursal:  {sucursal_combo}"},
                       {"QRLblCliente", "Cliente: {clientes}"},
                       {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"}},
        .columnas = {{.titulo = "Cliente", .left = 0, .ancho = 60,
                      .alterno = {"numero_cliente", "codigo_alterno",
                                  [] { return DMComun && DMComun->EsPerfil034(); }}},
                     {.campo = "nombre", .titulo = "Nombre", .left = 65, .ancho = 260}},
        .resumen = {.texto = "Totales", .ancho = 200},
        .alMostrar = [](TfrmRepBase& f) {
            if (TFormasPagoReporte* formas = Formas(f))
                formas->Carga();
        },
        // one to ten tenders, whole customer numbers
        .prepara =
            [](TfrmRepBase& f) {
                // The customer range is tested before the tenders, so one bad entry gives one
                // message at a time. Returning false refuses the run.
                if (!RangoClientesValido(f))
                    return false;
                // A missing grid counts as zero tenders. Zero must be refused because the select
                // list ends with ":columnas_pago" after a comma, and an empty text there would not
                // be valid SQL.
                const qsizetype n = Formas(f) ? Formas(f)->Elegidas().size() : 0;
                if (n == 0) {
                    ui::Message("Debe seleccionar al menos una forma de pago");
                    return false;
                }
                if (n > kMaximoFormas) {
                    ui::Message("Debe seleccionar como máximo 10 formas de pago");
                    return false;
                }
                return true;
            },
        .controles =
            [](TfrmRepBase& f, QBoxLayout& capa) {
                // Parented to the form, which therefore owns it and lets Formas() find it. The
                // group box, check box and grid are created without a parent and get theirs from
                // the layouts they are added to.
                auto* formas = new TFormasPagoReporte(&f);
                auto* grupo = new QGroupBox("Formas de pago");
                auto* capaGrupo = new QVBoxLayout(grupo);
                formas->cbxFormaPago = new QCheckBox("Todos");
                formas->cbxFormaPago->setObjectName("cbxFormaPago");
                // Ticked before the toggled signal is connected below: the handler would otherwise
                // run while the grid and its model do not exist.
                formas->cbxFormaPago->setChecked(true);
                formas->dbgFormaPago = new QTableView;
                formas->dbgFormaPago->setObjectName("dbgFormaPago");
                formas->dbgFormaPago->setSelectionBehavior(QAbstractItemView::SelectRows);
                formas->dbgFormaPago->setSelectionMode(QAbstractItemView::ExtendedSelection);
                formas->dbgFormaPago->setEditTriggers(QAbstractItemView::NoEditTriggers);
                formas->DSTipoPago = new data::DataSetModel(formas->qryTipoPago.get(), formas);
                formas->DSTipoPago->AddColumn("cod_pago", QString::fromUtf8("Código"), 8);
                formas->DSTipoPago->AddColumn("descripcion", QString::fromUtf8("Descripción"), 30);
                formas->DSTipoPago->SetReadOnly(true);
                // From here on the grid has the selection model that MarcaTodasFormas and Elegidas
                // need.
                formas->DSTipoPago->AttachView(formas->dbgFormaPago);
                capaGrupo->addWidget(formas->cbxFormaPago);
                capaGrupo->addWidget(formas->dbgFormaPago);
                capa.addWidget(grupo);
                // Both objects are needed: key presses are delivered to the view, mouse events to
                // its viewport.
                formas->dbgFormaPago->installEventFilter(formas);
                formas->dbgFormaPago->viewport()->installEventFilter(formas);
                QObject::connect(formas->cbxFormaPago, &QCheckBox::toggled, formas, [formas] {
                    // The flag is down only while eventFilter unticks the box for the Control key.
                    // Any other toggle marks the grid again, all rows when ticked and none when
                    // unticked.
                    if (formas->FMarcarTodasFormas)
                        formas->MarcaTodasFormas();
                });
                AgregaCasilla(capa, "chbConsideraAbonos", "Considerar abonos", true);
                AgregaRangoClientes(f, capa, "Cliente", "Todos", true);
            },
        .valor =
            [](const TfrmRepBase& f, const QString& nombre, QString& sql) {
                if (nombre == QLatin1String("cte_ini"))
                    sql = data::Quote(NumeroClienteInicial(f));
                else if (nombre == QLatin1String("cte_fin"))
                    sql = data::Quote(NumeroClienteFinal(f));
                else if (nombre == QLatin1String("columnas_pago")) {
                    QStringList columnas;
                    const auto elegidas = Formas(f) ? Formas(f)->Elegidas() : QList<QPair<QString, QString>>();
                    // Each tender becomes a conditional sum. With codes A and B chosen, FP1 adds
                    // importe_pago_pesos where sigla_pago is A and FP2 where it is B; a row paid
                    // with another tender adds 0 to both. The number counts from 1 in grid order
                    // and must keep matching the heading codes.
                    for (qsizetype n = 0; n < elegidas.size() && n < kMaximoFormas; ++n)
                        columnas << " SUM(CASE cortes_detalle.sigla_pago WHEN " + data::Quote(elegidas[n].first) +
                                        " THEN  importe_pago_pesos ELSE 0 END) FP" + QString::number(n + 1);
                    sql = columnas.join(",");
                } else
                    return false;
                return true;
            },
        .bandera =
            [](const TfrmRepBase& f, const QString& nombre, bool& si) {
                // The box says "consider payments on account" while the condition excludes them,
                // so the flag is the box's opposite. Returning false marks a name as not answered
                // here.
                if (nombre == QLatin1String("clientes"))
                    si = FiltraClientes(f);
                else if (nombre == QLatin1String("sin_abonos"))
                    si = !Marcada(f, "chbConsideraAbonos");
                else
                    return false;
                return true;
            },
        .campoEncabezado =
            [](const TfrmRepBase& f, const QString& nombre, QString& texto) {
                if (nombre == QLatin1String("formas_pago")) {
                    // the codes of the tender columns
                    QStringList codigos;
                    // Same list and order as the FP columns, so the first code heads FP1, the
                    // second FP2. Columns start at 330 and advance by 62, which puts the tenth at
                    // 330 + 9 * 62 = 888.
                    if (TFormasPagoReporte* formas = Formas(f))
                        for (const auto& forma : formas->Elegidas())
                            codigos << forma.first;
                    texto = codigos.join(QLatin1Char('|'));
                    return true;
                }
                if (nombre != QLatin1String("clientes"))
                    return false;
                // A range whose two ends are equal prints as the single customer typed in the
                // first box, not as "5 al 5".
                if (TodosClientes(f))
                    texto = " Todos";
                else if (ClienteInicial(f) != ClienteFinal(f))
                    texto = ClienteInicial(f) + " al " + ClienteFinal(f);
                else
                    texto = f.findChild<QLineEdit*>("edtCteIni")->text();
                return true;
            },
        // a customer with nothing in the chosen tenders is left out
        .columnasLista = {.lista = "formas_pago", .maximo = kMaximoFormas, .left = 330,
                          .paso = 62, .ancho = 58, .campo = "FP", .nombreTitulo = "QRLblTFP",
                          .mascara = "##,###,##0.00", .sumaTotal = true, .ocultaFilaEnCero = true},
    };
    return tabla;
}
