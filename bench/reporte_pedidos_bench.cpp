// Order report by order id with its lines over 2,000 closed orders of ten
// lines each (20,000 lines, IVA and IEPS articles) to PDF, against the
// report's statement read forward-only. Run interleaved; the line gives
// the median of the per-pair ratios.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "BaseBench.h"
#include "Intercalado.h"
#include "backoffice/purchasing/CvnReportePedidos.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"

namespace {

// Measures the path from query to finished PDF for the order report, and next to it a plain read
// of the same statement. Opciones supplies the same choices to both sides, so
// SentenciaReportePedidos gets equal input each time. Both also demand the full number of lines,
// so a run over incomplete data counts as failed. Llena works through DMComun, so main starts the
// modules before it and sets gPdf before the first pair.
const char* kBase = "cvn_bench_reporte_pedidos";
// Multiplied by kRenglones it gives the 20,000 rows that Reporte and Lectura expect, so the
// filling and the checks change together.
constexpr int kPedidos = 2000;
constexpr int kRenglones = 10;

QString gPdf;
// Written by each report run and printed by main after the last pair.
int gPaginas = 0;

bool Llena()
{
    const QStringList sentencias = {
        "delete from impuestos",
        "insert into impuestos (cod_impuesto, descripcion, porcentaje, iva_o_ieps) values "
        "('I','IVA 16',16,'1'),('E','IEPS 8',8,'2')",
        "delete from movimientos_tipos",
        "insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, tipo_movim) "
        "values ('COM','COMPRA','M','E')",
        "insert into provedores_maestro (cod_provedor, nombre) values ('A01','PROVEEDOR UNO')",
        "insert into articulos_maestro (cod_articulo, descripcion_larga, inventariable, activo, cod_iva, cod_ieps) "
        "select concat('R', lpad(seq, 4, '0')), concat('ARTICULO ', seq), 'S', 'S', 'I', if(seq % 4 = 0, 'E', '') "
        "from seq_1_to_200",
        "insert into articulos_existencias (cod_articulo, cod_atributo1, cod_atributo2, sucursal) "
        "select concat('R', lpad(seq, 4, '0')), '', '', '001' from seq_1_to_200",
        QString("insert into pedidos_maestro (id_pedido, sucursal, num_pedido, estatus, cod_movimiento, "
                "cod_provedor, fecha_hora_pedido, fecha_hora_captura, total_pedido, total_iva, tipo_cambio) "
                "select seq, '001', concat('N-', seq), 'C', 'COM', 'A01', '2024-03-01' + interval (seq * 600) second, "
                "'2024-03-01' + interval (seq * 700) second, 1000, 160, 1 from seq_1_to_%1")
            .arg(kPedidos),
        QString("insert into pedidos_detalle (id_pedido, sucursal, id_articulo, codigo_articulo, "
                "cantidad_pedida, cantidad_recibe_surte, precio, precio_venta_cierre, valor_iva, valor_ieps, "
                "es_un_componente) select p.seq, '001', r.seq, concat('R', lpad(1 + (p.seq * 7 + r.seq) % 200, 4, "
                "'0')), 1 + r.seq, 1 + r.seq, 10 + r.seq, 20 + r.seq, 1.6 * (1 + r.seq), 0, 'N' "
                "from seq_1_to_%1 p, seq_1_to_%2 r")
            .arg(kPedidos)
            .arg(kRenglones),
        "update generales set precios_con_impuesto_incluido='S', costos_con_impuesto_incluido='N', "
        "separador_articulos='-'",
        "analyze table pedidos_maestro, pedidos_detalle",
    };
    for (const QString& s : sentencias)
        if (!EjecutaBench(s))
            return false;
    // Comes after the statements because one of them updates generales.
    return DMComun->CargaGenerales();
}

TOpcionesReportePedidos Opciones()
{
    TOpcionesReportePedidos o;
    // Both ends lie in March 2024, the month in which Llena dates its orders.
    o.fechaIni = QDate(2024, 3, 1);
    o.fechaFin = QDate(2024, 3, 31);
    o.sucursal = "001";
    o.sucursalTexto = "001 MATRIZ";
    o.clasificacion = 1;
    o.clasificacionTexto = "Id. Pedido";
    o.impuestoPrecios = true;
    o.preciosConImpuesto = true;
    return o;
}

bool Reporte()
{
    const TOpcionesReportePedidos o = Opciones();
    data::Query q(DMComun->ADOConnectionCorvanta.get());
    QString error;
    // The row count is checked before printing: a statement that opens but returns other than
    // 20,000 rows fails the run instead of giving a short, fast report.
    if (!DMComun->AbreConsulta(false, false, q, SentenciaReportePedidos(o, data::Kind::MySql), error) ||
        q.RecordCount() != kPedidos * kRenglones) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // Builds the pages from the open query; the PDF is a separate step after it, and both fall
    // within the timed run.
    const report::Document d = ImprimeReportePedidos(o, q);
    gPaginas = d.PageCount();
    return report::ExportPdf(d, gPdf, error);
}

bool Lectura()
{
    // Asks for the same count as Reporte, so both times cover the same number of rows.
    return LecturaDirecta(SentenciaReportePedidos(Opciones(), data::Kind::MySql)) == kPedidos * kRenglones;
}

} // namespace

int main(int argc, char** argv)
{
    PresupuestoBench(60);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !IniciaModulosBench("CATALOGOS"))
        return 1;
    gSucursal = "001";
    CreaDMCorvanta();
    // Needs the connection made by IniciaModulosBench, and has to finish before the pairs because
    // both sides read its rows.
    if (!Llena())
        return 1;
    gPdf = carpeta.filePath("pedidos.pdf");
    // Five pairs. The names given here are the keys that RazonPares looks up below, so they must
    // match.
    if (!CorreParIntercalado(5, {"reporte", Reporte}, {"lectura", Lectura}))
        return 1;
    const RazonBench r = RazonPares("reporte", "lectura");
    std::printf("Reporte de pedidos por id con artículos (%d pedidos cerrados de %d renglones) a PDF: %.0f ms, "
                "%d páginas; sentencia sola: %.0f ms; %s\n",
                kPedidos, kRenglones, r.msMedido, gPaginas, r.msBase, TextoRazon(r, "20").c_str());
    // The query of each run is local to Reporte, so none is left when the connection goes. The
    // module is deleted while the QApplication still exists.
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
