// A sale of 200 lines scanned by barcode and validated one by one
// (ValidaRenglonVenta: article, price, promotion, below-cost rule, stock,
// totals), on a catalogue of 100,000 articles, against the bare look-up of
// one stock row by barcode.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "BaseBench.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/startup/CvnPrograma.h"
#include "platform/data/DataSet.h"
#include "platform/data/Sql.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

const char* kBase = "cvn_bench_venta";
constexpr int kRenglones = 200;

std::unique_ptr<TDMVenta> gVenta;
// Carries on from one sale to the next instead of starting again at 1, so successive iterations
// scan different articles.
int gArticulo = 1;

bool PreparaVenta()
{
    // the whole stock check runs for every line
    QString error;
    // The setting is written straight to the table, so CargaGenerales has to follow it for the
    // module to work with the new value. The || chain stops at the first step that fails.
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
    return CargaImpuestos() && CargaFormasPago(data::Fragment());
}

void BM_ValidaRenglonVentaPorCodigoBarras(benchmark::State& state)
{
    data::DataSet& g = *gVenta->DataGridVenta;
    for (auto _ : state) {
        // Emptying the grid and the sale's state is left out of the time, so what is measured is
        // appending, scanning and validating the 200 lines.
        state.PauseTiming();
        g.Close();
        g.CreateDataSet();
        // Goes back to zero together with the grid, so each sale starts without a count from the
        // one before.
        gContadorArticuloRegistrado = 0;
        gVenta->LimpiaVenta();
        state.ResumeTiming();
        for (int i = 0; i < kRenglones; ++i) {
            g.Append();
            g.FieldByName("Codigo").SetAsString(BarrasBench(gArticulo));
            gArticulo = SiguienteBench(gArticulo);
            int folio = 0, orden = 0;
            if (!gVenta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden)) {
                state.SkipWithError("renglón rechazado");
                return;
            }
        }
    }
    // The grid is created anew in each iteration, so this checks the last sale. Earlier ones are
    // covered by the rejection test inside the loop.
    if (gVenta->DataGridVenta->RecordCount() != kRenglones)
        state.SkipWithError("la venta no tiene sus renglones");
    state.SetItemsProcessed(state.iterations() * kRenglones);
}
BENCHMARK(BM_ValidaRenglonVentaPorCodigoBarras)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

BENCHMARK(SelectDirectoPorCodigoBarras)->Unit(benchmark::kMicrosecond)->MinTime(kTiempoRonda);


} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaCatalogoBench(kBase, "V", {"001"}))
        return 1;
    if (!IniciaModulosBench("VENTAS") || !PreparaVenta())
        return 1;
    // The times arrive in seconds, hence the 1e3 to print milliseconds. kRenglones is passed here
    // and to RazonPares because one iteration is a sale of 200 lines, while the direct search is
    // compared with a single line.
    ReporteRazon razon("ValidaRenglon", kRenglones, [](double renglon, double directo) {
        std::printf("\nRenglón validado: %.3f ms (meta < 10 ms); búsqueda directa: %.3f ms; "
                    "%s\n",
                    renglon * 1e3, directo * 1e3,
                    TextoRazon(RazonPares("BM_ValidaRenglonVentaPorCodigoBarras", "SelectDirectoPorCodigoBarras",
                                          kRenglones),
                               "20")
                        .c_str());
    });
    CorreIntercalados(argc, argv, razon);
    // The sale module is released while DMComun still exists.
    gVenta.reset();
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
