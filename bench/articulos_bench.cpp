// An article resolved by barcode the way a sale line resolves it
// (ValidaArticulo), on a catalogue of 100,000 articles with stock rows in
// three branches, against one bare indexed select of the same stock row.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "BaseBench.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnPrograma.h"

namespace {

const char* kBase = "cvn_bench_articulos";
int gSiguiente = 1;

void BM_ValidaArticuloPorCodigoBarras(benchmark::State& state)
{
    for (auto _ : state) {
        QString codigo = BarrasBench(gSiguiente), promocion, promocionFija, error;
        double existencia = 0;
        gSiguiente = SiguienteBench(gSiguiente);
        if (!ValidaArticulo(true, existencia, codigo, promocion, promocionFija, error)) {
            state.SkipWithError(qPrintable("ValidaArticulo: " + error));
            return;
        }
    }
}
BENCHMARK(BM_ValidaArticuloPorCodigoBarras)->Unit(benchmark::kMicrosecond)->MinTime(kTiempoRonda);

BENCHMARK(SelectDirectoPorCodigoBarras)->Unit(benchmark::kMicrosecond)->MinTime(kTiempoRonda);


} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaCatalogoBench(kBase, "B", {"001", "002", "003"}))
        return 1;
    if (!IniciaModulosBench("VENTAS"))
        return 1;
    ReporteRazon razon("ValidaArticulo", 1, [](double medido, double base) {
        std::printf("\nValidaArticulo por código de barras: %.3f ms; búsqueda directa: %.3f ms; %s\n",
                    medido * 1e3, base * 1e3,
                    TextoRazon(RazonPares("BM_ValidaArticuloPorCodigoBarras", "SelectDirectoPorCodigoBarras"), "5")
                        .c_str());
    });
    return CorreBenchmarks(argc, argv, razon);
}
