// The posting of a finished 20-line cash sale (RegistraOperacion: folio,
// movement, stock, cut rows and totals in one transaction), against the bare
// INSERT + COMMIT of the same rows.
#include <QApplication>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "BaseBench.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/startup/CvnPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Sql.h"
#include "pos/cut/CvnCorte.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

// Posts one prepared cash sale again and again through RegistraOperacion, in turns with
// hand-written SQL that inserts rows of the same shape. PreparaRegistro opens a cut and fills the
// sale's data sets once, before any timing; the benchmarks then only read gTotal and the cut's
// date. It needs DMComun, so main starts the modules first. At the end main releases the sale
// before the data module.
const char* kBase = "cvn_bench_registro";
// Sets the lines of the prepared sale, the detail rows of the bare insert and the figure in the
// printed line, so the two sides stay comparable when it changes.
constexpr int kRenglones = 20;

std::unique_ptr<TDMVenta> gVenta;
// Summed line by line in PreparaRegistro, then used as the amount of every sale on both sides.
double gTotal = 0;

// Returns false at the first step that fails, and main then ends without running a benchmark. It
// is meant to run once: a second call would add to gTotal again.
bool PreparaRegistro()
{
    // no pickup reminder: its notice would wait for the cashier
    QString error;
    if (!DMComun->EjecutaSQL(false, false, "update generales set tope_aviso_recoleccion=0", error) ||
        !DMComun->CargaGenerales() || !BuscaTipoMovimiento("010"))
        return false;
    InicializaEstadoVenta();
    gVenta = std::make_unique<TDMVenta>();
    if (!CargaImpuestos() || !CargaFormasPago(data::Fragment()))
        return false;
    // the ticket is not part of the posting
    ServiciosImprimeTicket.ImprimeTicketVenta = [](int, int, bool, auto&&, auto&&) {
        // Answers true without printing, so no ticket work enters the measured time.
        return true;
    };
    QString mensaje;
    QDateTime ahora = QDateTime::currentDateTime();
    // Rebuilds the time from hours, minutes and seconds to drop the milliseconds: 10:15:30.417
    // becomes 10:15:30. The cut's row and gFechaHoraCorte then hold the same whole second.
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
    // The bare cut rows repeat this cut: folio 1, cashier 03 and the date kept in gFechaHoraCorte.
    gFolioCorte = 1;
    gFechaHoraCorte = ahora;
    if (!RegistraCorteResumen(1, "03", "CAJERO (03)", ahora, "VP", 'A', gCaja, 1, 0, mensaje)) {
        std::fprintf(stderr, "%s\n", qPrintable(mensaje));
        return false;
    }
    data::DataSet& v = *gVenta->DataVenta;
    data::DataSet& g = *gVenta->DataGridVenta;
    // Takes the grid's hook away, so each Post below stores the fields just as they are set here.
    g.BeforePost = nullptr;
    // the ten seeded articles, twice
    for (int i = 0; i < kRenglones; ++i) {
        // i = 0 gives 1001, i = 9 gives 1010 and i = 10 starts again at 1001, so each code appears
        // on two lines.
        const QString codigo = QString::number(1001 + i % 10);
        double precio = 0;
        QString error;
        if (!DMComun->PrecioVentaArticulo(codigo, precio, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        g.Append();
        g.FieldByName("Codigo").SetAsString(codigo);
        g.FieldByName("Cantidad").SetAsFloat(1);
        g.FieldByName("Precio").SetAsFloat(precio);
        // The quantity is 1, so the unit price is also the line's total and net total.
        g.FieldByName("Total").SetAsFloat(precio);
        g.FieldByName("TotalNeto").SetAsFloat(precio);
        g.FieldByName("cod_iva").SetAsString("A");
        g.Post();
        gTotal += precio;
    }
    v.Edit();
    v.FieldByName("Cajero").SetAsString("03");
    v.FieldByName("Total").SetAsFloat(gTotal);
    v.FieldByName("NumeroArticulos").SetAsFloat(kRenglones);
    // The customer hands over 10 more than the total and gets 10 back. The same 10 goes to
    // RegistraOperacion, and the cash row below must carry the same received amount: for a total
    // of 200, 210 in both places.
    v.FieldByName("TotalRecibido").SetAsFloat(gTotal + 10);
    v.FieldByName("Cambio").SetAsFloat(10);
    v.Post();
    data::DataSet& fp = *gVenta->DataFormasPago;
    // Moves to the cash row before editing; without such a row there is nothing to pay with and
    // the preparation fails.
    if (!fp.Locate("Sigla", "EFE"))
        return false;
    fp.Edit();
    fp.FieldByName("CantPagada").SetAsFloat(gTotal + 10);
    fp.Post();
    return true;
}

void BM_RegistraOperacionVenta20(benchmark::State& state)
{
    for (auto _ : state) {
        int folio = 0, id = 0;
        // Nothing is rebuilt between iterations: each call posts the sale left by PreparaRegistro.
        if (!RegistraOperacion("010", "03", folio, gTotal, 10, id)) {
            state.SkipWithError("la venta no se registró");
            return;
        }
    }
}
BENCHMARK(BM_RegistraOperacionVenta20)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

// The same rows written bare: folio, header, 20 details, 2 cut rows, 20
// stock updates, in one transaction.
void BM_InsercionDirecta(benchmark::State& state)
{
    data::Connection& c = *DMComun->Conexion0();
    QSqlQuery q(c.Database());
    // Static because the function is entered again in each round, and the numbering has to
    // continue where the last round stopped.
    static int id = 1000000;
    const QString corte = data::Quote(gFechaHoraCorte);
    // a failure ends the run with its reason and leaves no transaction open
    // for the next round
    const auto falla = [&](const QString& razon) {
        // A failed BeginTrans also comes here, when there may be no transaction to roll back.
        if (c.InTransaction())
            c.RollbackTrans();
        state.SkipWithError(qPrintable(razon));
    };
    // Has already reported the error and rolled back when it returns false, so the callers only
    // need to return.
    const auto ejecuta = [&](const QString& sql) {
        if (!q.exec(sql)) {
            falla(q.lastError().text());
            return false;
        }
        return true;
    };
    // rounds alternate with the product's sales: go on after the newest movement
    if (q.exec("select coalesce(max(id_movimiento), 0) from movimientos_maestro where sucursal='001'") &&
        q.next())
        id = std::max(id, q.value(0).toInt());
    for (auto _ : state) {
        // Incremented before use: if the newest movement is 1000020, this one is 1000021. The id
        // serves as the document number too.
        ++id;
        const QString ids = QString::number(id);
        if (!c.BeginTrans()) {
            falla("BeginTrans: " + c.LastError());
            return;
        }
        // The || chain stops at the first failure, so the header is not inserted when the folio
        // update fails.
        if (
            !ejecuta("update folios set folio=folio+1 where id_folio='VEN' and id_caja=0") ||
            !ejecuta("insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, "
                     "num_documento, fecha_hora_movim, caja_movim, cod_movimiento, "
                     "total_movimiento, cajero_corte, folio_corte, fecha_hora_corte) values (" +
                     ids + ",'001','V'," + ids + ",now(),1,'010'," +
                     data::Quote(gTotal) + ",'03',1," + corte + ")"))
            return;
        for (int i = 0; i < kRenglones; ++i) {
            const QString codigo = QString::number(1001 + i % 10);
            // The line number, 1 to 20, tells apart the two lines that share a code. The quantity
            // is -1 because a sale takes stock out, in step with existencia-1 in the update; with
            // each code on two lines, a sale lowers each of the ten stock rows by 2.
            if (!ejecuta("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
                         "codigo_articulo, id_componente, cod_articulo_base, es_un_componente, "
                         "cantidad, precio, total_neto, codigo_iva) values (" + ids + ",'001'," +
                         QString::number(i + 1) + ",'" + codigo + "'," + QString::number(i + 1) +
                         ",'" + codigo + "','N',-1,10,10,'A')") ||
                !ejecuta("update articulos_existencias set existencia=existencia-1, "
                         "fecha_ultima_venta=now(), fecha_hora_actualizacion=now() where "
                         "sucursal='001' and cod_articulo='" + codigo +
                         "' and cod_atributo1='' and cod_atributo2=''"))
                return;
        }
        // The two payment rows of one movement differ only in id_pago, 1 and 2.
        for (int p = 1; p <= 2; ++p)
            if (!ejecuta("insert into cortes_detalle (sucursal, fecha_hora_corte, cajero_corte, "
                         "folio_corte, id_movimiento, fecha_hora_movim, id_pago, sigla_pago, "
                         "importe_venta, importe_pago_pesos, tipo_cambio, cod_movimiento) values "
                         "('001'," + corte + ",'03',1," + ids + ",now()," + QString::number(p) +
                         ",'EFE',1,1,1,'010')"))
                return;
        if (!c.CommitTrans()) {
            falla("commit: " + c.LastError());
            return;
        }
    }
}
BENCHMARK(BM_InsercionDirecta)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()))
        return 1;
    if (!IniciaModulosBench("VENTAS") || !PreparaRegistro())
        return 1;
    // Both arguments are seconds per sale, so the inverse is sales per second: 0.02 s prints as
    // 50.0.
    ReporteRazon razon("RegistraOperacion", 1, [](double registro, double directo) {
        std::printf("\nVenta de %d renglones registrada: %.1f por segundo; inserción directa de "
                    "las mismas filas: %.1f por segundo; %s\n",
                    kRenglones, 1 / registro, 1 / directo,
                    TextoRazon(RazonPares("BM_RegistraOperacionVenta20", "BM_InsercionDirecta"), "3").c_str());
    });
    CorreIntercalados(argc, argv, razon);
    // Drops the stub set by PreparaRegistro. The sale's data sets go next, while DMComun still
    // exists, and the module last.
    ServiciosImprimeTicket = {};
    gVenta.reset();
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
