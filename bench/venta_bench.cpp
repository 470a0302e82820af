// A sale of 200 lines scanned by barcode and validated one by one
// (ValidaRenglonVenta: article, price, promotion, below-cost rule, stock,
// totals), on a catalogue of 100,000 articles, against the bare look-up of
// one stock row by barcode.
#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "BaseBench.h"
#include "core/CvnDMComun.h"
#include "core/CvnDMOpera.h"
#include "core/CvnPrograma.h"
#include "core/CvnTipos.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

const char* kBase = "cvn_bench_venta";
constexpr int kArticulos = 100000;
constexpr int kRenglones = 200;

QString Barras(int n)
{
    return QString::number(7500000000000LL + n);
}

int Siguiente(int n)
{
    return (n + 7919) % kArticulos + 1;
}

bool Ejecuta(data::Connection& con, const char* sql)
{
    if (con.Execute(sql))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
    return false;
}

bool LlenaCatalogo()
{
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return false;
    return Ejecuta(con,
                   "insert into articulos_maestro (cod_articulo, descripcion_larga, descripcion_corta,"
                   " cod_iva, inventariable, activo, tipo_articulo) select concat('V', seq),"
                   " concat('ARTICULO DE VENTA ', seq), concat('ARTICULO ', seq), 'A', 'S', 'S', 'N'"
                   " from seq_1_to_100000") &&
           Ejecuta(con,
                   "insert into articulos_existencias (cod_articulo, sucursal, cod_atributo1,"
                   " cod_atributo2, cod_barras, precio_venta, costo_promedio, existencia)"
                   " select concat('V', seq), '001', '', '', 7500000000000 + seq, 10 + seq % 90,"
                   " 5, 50 from seq_1_to_100000");
}

std::unique_ptr<TDMVenta> gVenta;
int gArticulo = 1;

bool PreparaVenta()
{
    // the whole stock check runs for every line
    QString error;
    if (!DMComun->EjecutaSQL(false, false,
                             "update generales set permite_vender_sin_existencia='N'", error) ||
        !DMComun->CargaGenerales() || !BuscaTipoMovimiento("010")) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    InicializaEstadoVenta();
    gVenta = std::make_unique<TDMVenta>();
    gCalculaTotales = true;
    gPideAutorizacionDescuentos = true;
    return CargaImpuestos() && CargaFormasPago(QString());
}

void BM_ValidaRenglonVentaPorCodigoBarras(benchmark::State& state)
{
    data::DataSet& g = *gVenta->DataGridVenta;
    for (auto _ : state) {
        state.PauseTiming();
        g.Close();
        g.CreateDataSet();
        gContadorArticuloRegistrado = 0;
        gVenta->LimpiaVenta();
        state.ResumeTiming();
        for (int i = 0; i < kRenglones; ++i) {
            g.Append();
            g.FieldByName("Codigo").SetAsString(Barras(gArticulo));
            gArticulo = Siguiente(gArticulo);
            int folio = 0, orden = 0;
            if (!gVenta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden)) {
                state.SkipWithError("renglón rechazado");
                return;
            }
        }
    }
    if (gVenta->DataGridVenta->RecordCount() != kRenglones)
        state.SkipWithError("la venta no tiene sus renglones");
    state.SetItemsProcessed(state.iterations() * kRenglones);
}
BENCHMARK(BM_ValidaRenglonVentaPorCodigoBarras)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SelectDirectoPorCodigoBarras(benchmark::State& state)
{
    QSqlQuery q(DMComun->Conexion0()->Database());
    q.setForwardOnly(true);
    int n = 1;
    for (auto _ : state) {
        q.exec("select * from articulos_existencias where cod_barras='" + Barras(n) +
               "' and sucursal='001'");
        n = Siguiente(n);
        if (!q.next()) {
            state.SkipWithError("sin fila");
            return;
        }
    }
}
BENCHMARK(BM_SelectDirectoPorCodigoBarras)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Prints the time per line and its ratio to the bare look-up.
class Razon : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // adjusted times are in the benchmark's own unit
            const double segundos = r.GetAdjustedRealTime() /
                                    benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (r.run_name.str().find("ValidaRenglon") != std::string::npos)
                renglon_ = segundos / kRenglones;
            else
                directo_ = segundos;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (renglon_ <= 0 || directo_ <= 0)
            return;
        std::printf("\nRenglón validado: %.3f ms (meta < 10 ms); búsqueda directa: %.3f ms; "
                    "razón %.1f (meta <= 20)\n",
                    renglon_ * 1e3, directo_ * 1e3, renglon_ / directo_);
    }

private:
    double renglon_ = 0, directo_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaCatalogo())
        return 1;
    InicializaVariablesGlobales();
    gModulo = "VENTAS";
    if (!CreaDMComun() || !PreparaVenta())
        return 1;
    benchmark::Initialize(&argc, argv);
    Razon razon;
    benchmark::RunSpecifiedBenchmarks(&razon);
    benchmark::Shutdown();
    gVenta.reset();
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
