// Start-up time of the point of sale on an up-to-date database: from the
// common data module's creation to the sale window shown (what main() does
// after the application object exists).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BaseBench.h"

#include "core/startup/CvnConfiguracion.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnPrograma.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPrograma.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/till/CvnVentas.h"

namespace {

bool Arranca()
{
    InicializaVariablesGlobales();
    gModulo = "VENTAS";
    if (!CreaDMComun())
        return false;
    {
        // the program's order: the sale module before its window
        TDMVenta dmVenta;
        TfrmVentas ventana;
        ventana.show();
        QCoreApplication::processEvents();
    }
    delete DMComun;
    DMComun = nullptr;
    return true;
}

void BM_InicioPuntoDeVenta(benchmark::State& state)
{
    for (auto _ : state) {
        if (!Arranca()) {
            state.SkipWithError("el arranque falló");
            return;
        }
    }
}
BENCHMARK(BM_InicioPuntoDeVenta)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench("cvn_bench_inicio", carpeta.path()))
        return 1;
    // The first start upgrades and seeds; the measured ones find it current.
    if (!Arranca())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
