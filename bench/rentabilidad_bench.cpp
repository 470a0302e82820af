// The profitability reports over 1,000,000 sale lines (100,000 movements of
// ten lines in March 2024, 1,000 articles of 20 suppliers, with costs): cost
// of sales by article to PDF and the sales ranking of the first 50 articles
// by quantity, each against its own statement read forward-only, in turns;
// the median of the per-pair ratios. The runs are Aceptar's without the
// preview.
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

#include "BaseBench.h"
#include "ReporteBench.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/report/Output.h"
#include "reports/CvnDMReporte.h"
#include "reports/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"

namespace {

const char* kBase = "cvn_bench_rentabilidad";
constexpr int kMovimientos = 100000;
constexpr int kPares = 7;

bool LlenaVentas()
{
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return false;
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
        "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, codigo_articulo, "
        "es_un_componente, cantidad, total_neto, valor_iva, valor_ieps, codigo_iva, costo_promedio, "
        "costo_ultima_entrada) select m.seq, '001', l.seq, concat('B', 1 + (m.seq * 7 + l.seq) % 1000), "
        "'N', -1.0 - l.seq % 3, 116, 16, 0, 'A', 58 + l.seq, 60 from seq_1_to_" +
            QString::number(kMovimientos) + " m, seq_1_to_10 l",
    };
    for (const QString& sql : sentencias)
        if (!con.Execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
            return false;
        }
    return true;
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
    const int pares = qEnvironmentVariableIsSet("CORVANTA_BENCH_PARES")
                          ? std::max(1, qEnvironmentVariableIntValue("CORVANTA_BENCH_PARES"))
                          : kPares;

    // cost of sales by article within suppliers, to PDF
    TfrmRepBase* costo = AbreReporteBench("costoventas");
    const QString pdf = carpeta.filePath("costoventas.pdf");
    int paginasCosto = 0;
    const TRazonIntercalada rCosto = RazonIntercalada(
        pares,
        [&] {
            QString error;
            const bool ok = costo->EjecutaReporte(false) && report::ExportPdf(costo->Documento, pdf, error);
            paginasCosto = costo->Documento.PageCount();
            return ok;
        },
        [&] { return LecturaDirecta(costo->UltimaSentencia) > 0; });

    // the first 50 articles by quantity
    TfrmRepBase* orden = AbreReporteBench("ordenventas");
    orden->findChild<QLineEdit*>("edtCategoriasReportar")->setText("50");
    int paginasOrden = 0;
    const TRazonIntercalada rOrden = RazonIntercalada(
        pares,
        [&] {
            const bool ok = orden->EjecutaReporte(false);
            paginasOrden = orden->Documento.PageCount();
            return ok;
        },
        [&] { return LecturaDirecta(orden->UltimaSentencia) > 0; });

    std::printf("\n");
    ImprimeRazonReporte("Costo de ventas por artículo con costos a PDF", rCosto, kMovimientos * 10, paginasCosto);
    ImprimeRazonReporte("Orden de ventas, 50 artículos por cantidad", rOrden, kMovimientos * 10, paginasOrden);
    delete costo;
    delete orden;
    delete dmReporte;
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
