// The profitability reports over 1,000,000 sale lines (100,000 movements of
// ten lines in March 2024, 1,000 articles of 20 suppliers, with costs): cost
// of sales by article to PDF and the sales ranking of the first 50 articles
// by quantity, each against its own statement read forward-only, in turns;
// the median of the per-pair ratios. The runs are Aceptar's without the
// preview; each statement is the one its report's run of the same round built.
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <cstdio>

#include "BaseBench.h"
#include "ReporteBench.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "platform/data/Connection.h"
#include "platform/report/Output.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"

namespace {

// Fills a month of sales, opens two report forms and times each one in turns with the statement it
// built. main keeps the order: data first, then the report modules, then the forms, which the
// benchmarks reach through globals. Each statement is taken from its form, so a form's report has
// to run before its statement does. Imprime reads the page counts the report runs left behind.
const char* kBase = "cvn_bench_rentabilidad";
// Each movement has ten lines, so the printed line count is this figure times 10.
constexpr int kMovimientos = 100000;

bool LlenaVentas()
{
    // The report modules start later in main, so the filling uses a connection of its own.
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return false;
    // Run in order, stopping at the first failure. Movements are 26 seconds apart: number 100,000
    // falls 2,600,000 seconds after 1 March, on 31 March at 02:13:20, still inside the reported
    // period. Suppliers go round by 1 + seq % 20, so article 19 gets P20 and article 20 gets P01,
    // with 50 articles each.
    const QString sentencias[] = {
        "update generales set sucursal_matriz = '001', numero_sucursal = '001', "
        "costos_con_impuesto_incluido = 'S', precios_con_impuesto_incluido = 'S'",
        "insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion) "
        "values ('V01', 'VENTA', 'V')",
        "delete from impuestos",
        "insert into impuestos (cod_impuesto, descripcion, porcentaje, iva_o_ieps) values "
        "('A', 'IVA 16%', 16, 'I')",
        "insert into provedores_maestro (cod_provedor, nombre) select concat('P', lpad(seq, 2, '0')), "
        "concat('PROVEEDOR ', seq) from seq_1_to_20",
        "insert into articulos_maestro (cod_articulo, descripcion_larga, cod_provedor) select "
        "concat('B', seq), concat('ARTICULO ', seq), concat('P', lpad(1 + seq % 20, 2, '0')) from "
        "seq_1_to_1000",
        "insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, fecha_hora_movim, "
        "cod_movimiento, fecha_hora_corte, cajero_corte) select seq, '001', 'V', "
        "'2024-03-01' + interval (seq * 26) second, 'V01', '2024-03-01' + interval (seq * 26) "
        "second, 'C1' from seq_1_to_" + QString::number(kMovimientos),
    };
    for (const QString& sql : sentencias)
        if (!con.Execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
            return false;
        }
    return InsercionMasivaBench(kBase, "movimientos_detalle",
        "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, codigo_articulo, "
        "es_un_componente, cantidad, total_neto, valor_iva, valor_ieps, codigo_iva, costo_promedio, "
        "costo_ultima_entrada) select m.seq, '001', l.seq, concat('B', 1 + (m.seq * 7 + l.seq) % 1000), "
        "'N', -1.0 - l.seq % 3, 116, 16, 0, 'A', 58 + l.seq, 60 from seq_1_to_" +
            QString::number(kMovimientos) + " m, seq_1_to_10 l");
}

// Opened in main once the report modules are up and deleted there after the last round; the
// benchmarks only borrow them.
TfrmRepBase* gCosto = nullptr;
TfrmRepBase* gOrden = nullptr;
QString gPdf;
int gFilasCosto = 0, gFilasOrden = 0;
int gPaginasCosto = 0, gPaginasOrden = 0;

void BM_CostoVentasPdf(benchmark::State& state)
{
    ReportePdfBench(state, *gCosto, gPdf, gPaginasCosto);
}
BENCHMARK(BM_CostoVentasPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SentenciaCosto(benchmark::State& state)
{
    // Registered after BM_CostoVentasPdf, whose run leaves the statement in the form. Changing the
    // order of the BENCHMARK lines would break that.
    SentenciaDeReporteBench(state, *gCosto, gFilasCosto);
}
BENCHMARK(BM_SentenciaCosto)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OrdenVentas(benchmark::State& state)
{
    for (auto _ : state) {
        // Builds the page model only, with no PDF, so this time does not include writing a file.
        if (!gOrden->EjecutaReporte(false)) {
            state.SkipWithError("el reporte falló");
            return;
        }
        gPaginasOrden = gOrden->Documento.PageCount();
    }
}
BENCHMARK(BM_OrdenVentas)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SentenciaOrden(benchmark::State& state)
{
    SentenciaDeReporteBench(state, *gOrden, gFilasOrden);
}
BENCHMARK(BM_SentenciaOrden)->Unit(benchmark::kMillisecond)->Iterations(1);

// The ratio comes from RazonPares, which works pair by pair, so it need not equal the quotient of
// the two times printed beside it.
void Imprime(std::map<std::string, double>& ms)
{
    std::printf("\nCosto de ventas por artículo con costos a PDF (%d renglones, %d páginas): %.1f ms; "
                "sentencia sola: %.1f ms; %s\n",
                kMovimientos * 10, gPaginasCosto, ms["BM_CostoVentasPdf"], ms["BM_SentenciaCosto"],
                TextoRazon(RazonPares("BM_CostoVentasPdf", "BM_SentenciaCosto"), "3").c_str());
    std::printf("Orden de ventas, 50 artículos por cantidad (%d renglones, %d páginas): %.1f ms; "
                "sentencia sola: %.1f ms; %s\n",
                kMovimientos * 10, gPaginasOrden, ms["BM_OrdenVentas"], ms["BM_SentenciaOrden"],
                TextoRazon(RazonPares("BM_OrdenVentas", "BM_SentenciaOrden"), "3").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    PresupuestoBench(100);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaVentas())
        return 1;
    TInicioReporteBench inicio;
    if (!inicio.ok)
        return 1;
    // The dates span the whole month that LlenaVentas fills, so no movement is left out.
    gCosto = AbreReporteBench("costoventas", QDate(2024, 3, 1), QDate(2024, 3, 31));
    gOrden = AbreReporteBench("ordenventas", QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Limits the ranking to 50 articles. The field is looked up by type and object name, and
    // findChild gives null when either differs from the form's.
    gOrden->findChild<QLineEdit*>("edtCategoriasReportar")->setText("50");
    gPdf = carpeta.filePath("costoventas.pdf");
    ReporteMilisegundos reporte(Imprime);
    CorreIntercalados(argc, argv, reporte);
    // The forms are deleted by hand here, before inicio, a local of main, is destroyed on return.
    delete gCosto;
    delete gOrden;
    return 0;
}
