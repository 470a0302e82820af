// Two sales reports over 1,000,000 sale lines (100,000 movements of ten
// lines in March 2024, twenty cashiers): the hour and weekday grid against
// one bare statement summing the same cells by hour and weekday, and sales
// by employee to PDF against its own statement read forward-only. Each
// report and its baseline run interleaved (Intercalado.h); the median of the
// per-pair ratios. The runs are Aceptar's without the preview; the employee
// report's statement is the one its run of the same round built.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "BaseBench.h"
#include "ReporteBench.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"

namespace {

const char* kBase = "cvn_bench_empleados";
// Ten detail lines per movement make the million; Imprime prints kMovimientos * 10, so that factor
// has to follow the seq_1_to_10 in LlenaVentas.
constexpr int kMovimientos = 100000;
// Globals because a benchmark function receives nothing but its state; main opens both reports
// once the data is in and deletes them after the last run.
TfrmRepBase* gHoras = nullptr;
TfrmRepBase* gEmpleados = nullptr;
QString gPdf;
int gFilasEmpleados = 0;
int gPaginasHoras = 0, gPaginasEmpleados = 0;

// The detail insert runs after the others have succeeded, since && stops at the first failure.
// Every movement and line is computed from its sequence number, so each run loads the same data.
bool LlenaVentas()
{
    // The count becomes part of a table name, seq_1_to_100000, which MariaDB's sequence engine
    // serves as rows 1 to 100000.
    const QString movimientos = QString::number(kMovimientos);
    return EjecutaBench(kBase, {
        "update generales set sucursal_matriz = '001', numero_sucursal = '001'",
        "insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion) "
        "values ('V01', 'VENTA', 'V')",
        "insert into fun_usuarios (clave_usuario, nombre, porcentaje_comision) select "
        "concat('C', seq), concat('CAJERO ', seq), seq % 5 from seq_1_to_20",
        "insert into articulos_maestro (cod_articulo, descripcion_larga) select concat('B', seq), "
        "concat('ARTICULO ', seq) from seq_1_to_1000",
        "insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, fecha_hora_movim, "
        "cod_movimiento, fecha_hora_corte, cajero_corte, cod_vendedor) select seq, '001', 'V', "
        "'2024-03-01' + interval (seq * 26) second, 'V01', '2024-03-01' + interval (seq * 26) "
        "second, concat('C', 1 + seq % 20), concat('C', 1 + seq % 20) from seq_1_to_" + movimientos,
    }) && InsercionMasivaBench(kBase, "movimientos_detalle",
        "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, codigo_articulo, "
        "es_un_componente, cantidad, total_neto, valor_descuentos, valor_iva, valor_ieps) select "
        "m.seq, '001', l.seq, concat('B', 1 + (m.seq * 7 + l.seq) % 1000), 'N', -1.0 - l.seq % 3, "
        "116, 1, 16, 0 from seq_1_to_" + movimientos + " m, seq_1_to_10 l");
}

// The grid's cells summed by the server.
const char* kCeldas =
    "SELECT HOUR(fecha_hora_movim) hora, WEEKDAY(fecha_hora_movim) dia, SUM(cantidad*-1) "
    "cantidad, round(SUM(total_neto + valor_descuentos),2) importe FROM movimientos_maestro "
    "m,movimientos_detalle d,articulos_maestro a WHERE d.id_movimiento=m.id_movimiento AND "
    "m.sucursal = d.sucursal AND d.codigo_articulo= a.cod_articulo AND es_un_componente = 'N' "
    "AND m.sucursal >= '001' AND m.sucursal <= '001' AND fecha_hora_movim >= '2024/03/01' AND "
    "fecha_hora_movim < '2024/04/01' GROUP BY hora, dia";

void BM_HorasDiaSemana(benchmark::State& state)
{
    for (auto _ : state) {
        if (!gHoras->EjecutaReporte(false)) {
            // SkipWithError does not leave the loop by itself, hence the return.
            state.SkipWithError("el reporte falló");
            return;
        }
        // Kept for the summary, which is printed after the runs.
        gPaginasHoras = gHoras->Documento.PageCount();
    }
}
// One iteration per run, so each run gives one time that can be paired with the baseline's.
BENCHMARK(BM_HorasDiaSemana)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CeldasHoras(benchmark::State& state)
{
    // An empty result counts as a failure too: a baseline that summed no cells would give a
    // meaningless ratio.
    for (auto _ : state)
        if (LecturaDirecta(kCeldas) <= 0) {
            state.SkipWithError("la sentencia falló");
            return;
        }
}
BENCHMARK(BM_CeldasHoras)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EmpleadosPdf(benchmark::State& state)
{
    ReportePdfBench(state, *gEmpleados, gPdf, gPaginasEmpleados);
}
BENCHMARK(BM_EmpleadosPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// Takes the report object instead of a text, so it depends on BM_EmpleadosPdf having run on
// gEmpleados before it.
void BM_SentenciaEmpleados(benchmark::State& state)
{
    SentenciaDeReporteBench(state, *gEmpleados, gFilasEmpleados);
}
BENCHMARK(BM_SentenciaEmpleados)->Unit(benchmark::kMillisecond)->Iterations(1);

// The keys are the benchmark function names as strings. After a rename, ms[...] would insert a
// zero and print 0.0 ms without any error.
void Imprime(std::map<std::string, double>& ms)
{
    // RazonPares takes the report first and its baseline second; swapped, the ratio would be
    // inverted.
    std::printf("\nVentas por hora y día de la semana (%d renglones, %d páginas): %.1f ms; sentencia "
                "sola: %.1f ms; %s\n",
                kMovimientos * 10, gPaginasHoras, ms["BM_HorasDiaSemana"], ms["BM_CeldasHoras"],
                TextoRazon(RazonPares("BM_HorasDiaSemana", "BM_CeldasHoras"), "3").c_str());
    std::printf("Ventas por empleado a PDF (%d renglones, %d páginas): %.1f ms; sentencia sola: "
                "%.1f ms; %s\n",
                kMovimientos * 10, gPaginasEmpleados, ms["BM_EmpleadosPdf"], ms["BM_SentenciaEmpleados"],
                TextoRazon(RazonPares("BM_EmpleadosPdf", "BM_SentenciaEmpleados"), "3").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    PresupuestoBench(100);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaVentas())
        return 1;
    // Declared after app and carpeta, so it is destroyed before them on every return.
    TInicioReporteBench inicio;
    if (!inicio.ok)
        return 1;
    // The same span as kCeldas, which writes it as from 1 March to before 1 April; change both
    // together or the report and its baseline cover different sales.
    gHoras = AbreReporteBench("horadiasemana", QDate(2024, 3, 1), QDate(2024, 3, 31));
    gEmpleados = AbreReporteBench("empleados", QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Inside the temporary folder, so the PDF goes away with it when main ends.
    gPdf = carpeta.filePath("empleados.pdf");

    ReporteMilisegundos reporte(Imprime);
    CorreIntercalados(argc, argv, reporte);
    // Deleted by hand while inicio and the application still exist.
    delete gHoras;
    delete gEmpleados;
    return 0;
}
