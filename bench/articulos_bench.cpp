// An article resolved by barcode the way a sale line resolves it
// (ValidaArticulo), on a catalogue of 100,000 articles with stock rows in
// three branches, against one bare indexed select of the same stock row.
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "BaseBench.h"
#include "core/CvnConfiguracion.h"
#include "core/CvnDMComun.h"
#include "core/CvnDMOpera.h"
#include "core/CvnPrograma.h"
#include "core/CvnTipos.h"
#include "platform/data/Connection.h"

namespace {

const char* kBase = "cvn_bench_articulos";
constexpr int kArticulos = 100000;

// Barcode of article n (7,500,000,000,000 + n: thirteen digits).
QString Barras(int n)
{
    return QString::number(7500000000000LL + n);
}

bool LlenaCatalogo()
{
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return false;
    const char* const sentencias[] = {
        "insert into articulos_maestro (cod_articulo, descripcion_larga, descripcion_corta, cod_iva, "
        "inventariable, activo) select concat('B', seq), concat('ARTICULO ', seq), concat('ART ', seq), "
        "'1', 'S', 'S' from seq_1_to_100000",
        "insert into articulos_existencias (cod_articulo, sucursal, cod_atributo1, cod_atributo2, "
        "cod_barras, precio_venta, existencia) select concat('B', a.seq), s.suc, '', '', "
        "7500000000000 + a.seq, 10 + a.seq % 90, 50 from seq_1_to_100000 a, "
        "(select '001' as suc union all select '002' union all select '003') s",
    };
    for (const char* sql : sentencias) {
        if (!con.Execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
            return false;
        }
    }
    return true;
}

int gSiguiente = 1;

void BM_ValidaArticuloPorCodigoBarras(benchmark::State& state)
{
    for (auto _ : state) {
        QString codigo = Barras(gSiguiente), promocion, promocionFija, error;
        double existencia = 0;
        gSiguiente = (gSiguiente + 7919) % kArticulos + 1;
        if (!ValidaArticulo(true, existencia, codigo, promocion, promocionFija, error)) {
            state.SkipWithError(qPrintable("ValidaArticulo: " + error));
            return;
        }
    }
}
BENCHMARK(BM_ValidaArticuloPorCodigoBarras)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_SelectDirectoPorCodigoBarras(benchmark::State& state)
{
    QSqlQuery q(DMComun->Conexion0()->Database());
    q.setForwardOnly(true);
    int n = 1;
    for (auto _ : state) {
        q.exec("select * from articulos_existencias where cod_barras='" + Barras(n) +
               "' and sucursal='001'");
        n = (n + 7919) % kArticulos + 1;
        if (!q.next()) {
            state.SkipWithError("sin fila");
            return;
        }
    }
}
BENCHMARK(BM_SelectDirectoPorCodigoBarras)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Prints the ratio of the two means after the runs.
class Razon : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_name.str().find("ValidaArticulo") != std::string::npos)
                valida_ = r.GetAdjustedRealTime();
            else
                directo_ = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (directo_ > 0)
            std::printf("\nValidaArticulo/select ratio: %.2f (goal <= 5.00)\n", valida_ / directo_);
    }

private:
    double valida_ = 0, directo_ = 0;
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
    if (!CreaDMComun())
        return 1;
    benchmark::Initialize(&argc, argv);
    Razon razon;
    benchmark::RunSpecifiedBenchmarks(&razon);
    benchmark::Shutdown();
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
