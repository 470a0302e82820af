// Two sales reports over 1,000,000 sale lines (100,000 movements of ten
// lines in March 2024, twenty cashiers): the hour and weekday grid against
// one bare statement summing the same cells by hour and weekday, and sales
// by employee to PDF against its own statement read forward-only. Each
// report and its baseline run in turns; the median of the per-pair ratios.
// The runs are Aceptar's without the preview.
#include <QApplication>
#include <QDateEdit>
#include <QTemporaryDir>
#include <cstdio>

#include "BaseBench.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/report/Output.h"
#include "reports/CvnDMReporte.h"
#include "reports/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"

namespace {

const char* kBase = "cvn_bench_empleados";
constexpr int kMovimientos = 100000;
constexpr int kPares = 7;

bool LlenaVentas()
{
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return false;
    const QString sentencias[] = {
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
        "second, concat('C', 1 + seq % 20), concat('C', 1 + seq % 20) from seq_1_to_" +
            QString::number(kMovimientos),
        "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, codigo_articulo, "
        "es_un_componente, cantidad, total_neto, valor_descuentos, valor_iva, valor_ieps) select "
        "m.seq, '001', l.seq, concat('B', 1 + (m.seq * 7 + l.seq) % 1000), 'N', -1.0 - l.seq % 3, "
        "116, 1, 16, 0 from seq_1_to_" + QString::number(kMovimientos) + " m, seq_1_to_10 l",
    };
    for (const QString& sql : sentencias)
        if (!con.Execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
            return false;
        }
    return true;
}

TfrmRepBase* Abre(const QString& id)
{
    TfrmRepBase* f = reportes::CreaReporte(id);
    f->show();
    f->dtpFechaIni->setDate(QDate(2024, 3, 1));
    f->dtpFechaFin->setDate(QDate(2024, 3, 31));
    return f;
}

void Imprime(const char* meta, const TRazonIntercalada& r, int paginas)
{
    if (!r.ok) {
        std::printf("%s: la corrida falló\n", meta);
        return;
    }
    std::printf("%s (%d renglones, %d páginas): %.1f ms; sentencia sola: %.1f ms; razón %.2f "
                "[%.2f .. %.2f] (meta <= 3)\n",
                meta, kMovimientos * 10, paginas, r.msMedido, r.msBase, r.mediana, r.minima,
                r.maxima);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaVentas())
        return 1;
    if (!IniciaModulosBench("REPORTES"))
        return 1;
    gSucursal = "001";
    gCaja = 1;
    CreaDMCorvanta();
    auto* dmReporte = new TDMReporte;
    // CORVANTA_BENCH_PARES: fewer turns for a quick look
    const int pares = qEnvironmentVariableIsSet("CORVANTA_BENCH_PARES")
                          ? std::max(1, qEnvironmentVariableIntValue("CORVANTA_BENCH_PARES"))
                          : kPares;

    // the grid: its work table against the cells summed by the server
    TfrmRepBase* horas = Abre("horadiasemana");
    const QString celdas =
        "SELECT HOUR(fecha_hora_movim) hora, WEEKDAY(fecha_hora_movim) dia, SUM(cantidad*-1) "
        "cantidad, round(SUM(total_neto + valor_descuentos),2) importe FROM movimientos_maestro "
        "m,movimientos_detalle d,articulos_maestro a WHERE d.id_movimiento=m.id_movimiento AND "
        "m.sucursal = d.sucursal AND d.codigo_articulo= a.cod_articulo AND es_un_componente = 'N' "
        "AND m.sucursal >= '001' AND m.sucursal <= '001' AND fecha_hora_movim >= '2024/03/01' AND "
        "fecha_hora_movim < '2024/04/01' GROUP BY hora, dia";
    int paginasHoras = 0;
    const TRazonIntercalada rHoras = RazonIntercalada(
        pares,
        [&] {
            const bool ok = horas->EjecutaReporte(false);
            paginasHoras = horas->Documento.PageCount();
            return ok;
        },
        [&] { return LecturaDirecta(celdas) > 0; });

    // by employee to PDF against its statement
    TfrmRepBase* empleados = Abre("empleados");
    const QString pdf = carpeta.filePath("empleados.pdf");
    int paginasEmpleados = 0;
    const TRazonIntercalada rEmpleados = RazonIntercalada(
        pares,
        [&] {
            QString error;
            const bool ok = empleados->EjecutaReporte(false) &&
                            report::ExportPdf(empleados->Documento, pdf, error);
            paginasEmpleados = empleados->Documento.PageCount();
            return ok;
        },
        [&] { return LecturaDirecta(empleados->UltimaSentencia) > 0; });

    std::printf("\n");
    Imprime("Ventas por hora y día de la semana", rHoras, paginasHoras);
    Imprime("Ventas por empleado a PDF", rEmpleados, paginasEmpleados);
    delete horas;
    delete empleados;
    delete dmReporte;
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
