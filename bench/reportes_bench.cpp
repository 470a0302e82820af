// The audit report over 10,000 audit rows of one branch: the report's bare
// statement (a forward-only QSqlQuery reading every column) against the
// whole report to PDF (query, page model, file), with the pages printed.
// The run is Aceptar's without its preview.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "BaseBench.h"
#include "ReporteBench.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnPrograma.h"
#include "platform/data/Connection.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"

namespace {

const char* kBase = "cvn_bench_reportes";
constexpr int kFilas = 10000;
TfrmRepBase* gForma = nullptr;
QString gPdf;
int gPaginas = 0;

// 10,000 rows of branch 001 over ten days of March 2024, twenty users and
// forty functions.
bool LlenaAuditoria()
{
    return EjecutaBench(kBase, {
        "insert into fun_usuarios (clave_usuario, nombre) select concat('U', seq),"
        " concat('USUARIO DE PRUEBA ', seq) from seq_1_to_20",
        "insert into fun_funciones (id_funcion, descripcion) select 1000 + seq,"
        " concat('FUNCION DE PRUEBA ', seq) from seq_1_to_40",
        "insert into auditoria (sucursal_operacion, fecha_hora_mov, clave_usuario, id_funcion, caja,"
        " operacion, datos) select '001', '2024-03-01' + interval (seq * 77) second,"
        " concat('U', 1 + seq % 20), 1001 + seq % 40, 1 + seq % 3, 'M',"
        " concat('Cambio de datos del registro ', seq, ' con un texto de detalle de longitud media')"
        " from seq_1_to_" + QString::number(kFilas),
    });
}

// The report's own statement for the whole period, every column read.
void BM_SentenciaAuditoria(benchmark::State& state)
{
    const QString sql =
        " SELECT a.fecha_hora_mov, a.clave_usuario, a.id_funcion,a.caja,a.sucursal_operacion,"
        " a.operacion, a.datos, u.nombre, f.descripcion"
        " FROM auditoria a, fun_usuarios u, fun_funciones f WHERE a.clave_usuario = u.clave_usuario"
        " AND  a.id_funcion = f.id_funcion AND  fecha_Hora_mov >= '2024/03/01' AND  fecha_hora_mov <"
        " '2024/03/11' AND  sucursal_operacion = '001' ORDER BY fecha_hora_mov DESC";
    LecturaDirectaBench(state, sql, kFilas);
}
BENCHMARK(BM_SentenciaAuditoria)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

void BM_ReporteAuditoriaPdf(benchmark::State& state)
{
    ReportePdfBench(state, *gForma, gPdf, gPaginas);
}
BENCHMARK(BM_ReporteAuditoriaPdf)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaAuditoria())
        return 1;
    TInicioReporteBench inicio;
    if (!inicio.ok)
        return 1;
    gPdf = carpeta.filePath("auditoria.pdf");
    gForma = AbreReporteBench("auditoria", QDate(2024, 3, 1), QDate(2024, 3, 10));

    ReporteRazon razon("ReporteAuditoria", 1, [](double medido, double base) {
        std::printf("\nReporte de auditoría a PDF (%d filas, %d páginas): %.1f ms; sentencia sola: "
                    "%.1f ms; %s\n",
                    kFilas, gPaginas, medido * 1e3, base * 1e3,
                    TextoRazon(RazonPares("BM_ReporteAuditoriaPdf", "BM_SentenciaAuditoria"), "5").c_str());
    });
    CorreIntercalados(argc, argv, razon);
    delete gForma;
    return 0;
}
