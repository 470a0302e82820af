// Sales by article over 1,000,000 sale lines (100,000 movements of ten
// lines, 5,000 articles, three branches, March 2024): the report's bare
// statement with its defaults read forward-only, interleaved after the whole
// run to PDF (statement, totals, layaway advances, page model, file); the
// statement is the one the report's run of the same round built.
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

const char* kBase = "cvn_bench_ventas_articulo";
constexpr int kMovimientos = 100000;
constexpr int kArticulos = 5000;
TfrmRepBase* gForma = nullptr;
QString gPdf;
int gFilas = 0, gPaginas = 0;

bool LlenaVentas()
{
    const QString movimientos = QString::number(kMovimientos);
    return EjecutaBench(
        kBase,
        {
            "update generales set sucursal_matriz = '001', numero_sucursal = '001', "
            "precios_con_impuesto_incluido = 'S'",
            "insert into sucursales (id_sucursal, nombre) values ('001', 'CENTRO'), ('002', 'NORTE'), "
            "('003', 'SUR')",
            "insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion) "
            "values ('V01', 'VENTA', 'V')",
            "insert into articulos_maestro (cod_articulo, descripcion_larga, tipo_articulo) select "
            "concat('B', seq), concat('ARTICULO DE VENTA ', seq), 'N' from seq_1_to_" +
                QString::number(kArticulos),
            // a third of the movements in each branch, every 26 seconds over the month
            "insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, fecha_hora_movim, "
            "cod_movimiento, fecha_hora_corte) select seq, concat('00', 1 + seq % 3), 'V', '2024-03-01' "
            "+ interval (seq * 26) second, 'V01', '2024-03-01' + interval (seq * 26) second from seq_1_to_" +
                movimientos,
        }) &&
           InsercionMasivaBench(kBase, "movimientos_detalle",
            "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, codigo_articulo, "
            "cod_articulo_base, es_un_componente, cantidad, total_neto, valor_descuentos, valor_iva, "
            "valor_ieps, cuantos_gratis) select m.seq, concat('00', 1 + m.seq % 3), l.seq, concat('B', 1 + "
            "(m.seq * 7 + l.seq) % " + QString::number(kArticulos) + "), concat('B', 1 + (m.seq * 7 + l.seq) % " +
                QString::number(kArticulos) + "), 'N', -1.0 - l.seq % 3, 116, 1, 16, 0, if(l.seq = 10 and m.seq % "
                "50 = 0, -1, 0) from seq_1_to_" + movimientos + " m, seq_1_to_10 l");
}

void BM_VentasArticuloPdf(benchmark::State& state)
{
    ReportePdfBench(state, *gForma, gPdf, gPaginas);
}
BENCHMARK(BM_VentasArticuloPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The report's statement with its defaults (every branch of the range),
// every column read.
void BM_SentenciaVentasArticulo(benchmark::State& state)
{
    SentenciaDeReporteBench(state, *gForma, gFilas);
}
BENCHMARK(BM_SentenciaVentasArticulo)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    gPdf = carpeta.filePath("ventas_articulo.pdf");
    gForma = AbreReporteBench("ventasarticulo", QDate(2024, 3, 1), QDate(2024, 3, 31));

    ReporteMilisegundos reporte([](std::map<std::string, double>& ms) {
        std::printf("\nVentas por artículo a PDF (%d renglones de venta, %d filas, %d páginas): %.1f ms; "
                    "sentencia sola: %.1f ms; %s\n",
                    kMovimientos * 10, gFilas, gPaginas, ms["BM_VentasArticuloPdf"],
                    ms["BM_SentenciaVentasArticulo"],
                    TextoRazon(RazonPares("BM_VentasArticuloPdf", "BM_SentenciaVentasArticulo"), "3").c_str());
    });
    CorreIntercalados(argc, argv, reporte);
    delete gForma;
    return 0;
}
