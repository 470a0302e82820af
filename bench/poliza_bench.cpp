// The income accounting entry of a day with 50,000 sale lines (5,000 sales
// in 20 departments) and 10,000 cut rows (two tenders a sale): the whole
// generation against the statements it sends, run bare in turn (each read
// to its last row). Run interleaved (entry, statements ...); the median of
// the pair ratios.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "BaseBench.h"
#include "Intercalado.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "core/reporting/CvnDMReporte.h"
#include "reports/CvnPolizaContable.h"

namespace {

const char* kBase = "cvn_bench_poliza";
constexpr int kPares = 7;
// The statements in Llenado carry this same day as text, so both must change together or the entry
// finds no sales.
const QDate kDia(2024, 3, 15);

// Returns the statements in the order they must run: each delete before its insert, and
// cortes_entregas after movimientos_detalle, because it sums that table.
QStringList Llenado()
{
    QStringList s;
    QString cuentas = "insert into cuentas_contables (cuenta_poliza,descripcion,tipo_cuenta,tipo_poliza,"
                      "sucursal) values ('1101','CAJA','C','I','001'),('1102','BANCOS TARJETAS','C','I','001'),"
                      "('2101','ABONOS CLIENTES','A','I','001'),('5101','COSTO DE VENTAS','C','I','001'),"
                      "('1151','INVENTARIO','A','I','001'),('6101','FALTANTE/SOBRANTE','A','I','001'),"
                      "('6201','DIFERENCIA REDONDEO','A','I','001')";
    QString categorias = "insert into categorias_maestro (cod_definicion,cod_categoria,descripcion,"
                         "cuenta_ingresos) values ";
    // Department 3 gets account 4103 and category D03, which points to that account. The accounts
    // can always start with a comma because seven rows precede them; the categories start empty,
    // so the first one has none.
    for (int d = 1; d <= 20; ++d) {
        const QString n = QString::number(d).rightJustified(2, '0');
        cuentas += ",('41" + n + "','VENTAS DEPTO " + n + "','A','I','001')";
        categorias += QString(d > 1 ? "," : "") + "('1','D" + n + "','DEPTO " + n + "','41" + n + "')";
    }
    s << "delete from cuentas_contables" << cuentas << "delete from categorias_maestro" << categorias
      << "delete from pagos"
      << "insert into pagos (cod_pago,descripcion,cuenta_poliza,afecta_saldos) values "
         "('EFE','EFECTIVO','1101','0'),('TAR','TARJETA','1102','0')"
      // 5,000 sales through the day, ten lines each
      << "insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,cod_movimiento,"
         "fecha_hora_movim,fecha_hora_corte) select seq,'001','V','010',"
         "'2024-03-15 08:00:00' + interval (seq * 10) second,'2024-03-15 21:00:00' from seq_1_to_5000"
      << "insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,cod_depto,"
         "codigo_articulo,cantidad,total_neto,costo_promedio) select 1 + (seq - 1) div 10,'001',"
         "1 + (seq - 1) % 10,concat('D',lpad(1 + seq % 20,2,'0')),concat('A',seq % 997),-1,"
         "10 + seq % 90,5 + seq % 40 from seq_1_to_50000"
      // each sale paid half cash, half card
      << "insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,"
         "id_pago,sigla_pago,importe_pago_pesos,cod_movimiento,tipo_cambio,numero_cliente,"
         "sucursal_cliente) select '001','2024-03-15 21:00:00',concat('C',seq % 10),1 + seq % 10,"
         "1 + (seq - 1) div 2,1 + (seq - 1) % 2,if(seq % 2 = 1,'EFE','TAR'),100,'010',1,0,'' "
         "from seq_1_to_10000"
      // the cuts deliver the day's sales whole, so that the entry balances
      << "insert into cortes_entregas (sucursal,fecha_hora_corte,cajero_corte,folio_corte,sigla_pago,"
         "imp_por_entregar_pesos,imp_entregado_pesos) select '001','2024-03-15 21:00:00',"
         "concat('C',seq % 10),1 + seq % 10,if(seq < 10,'EFE','TAR'),v.parte,v.parte "
         "from seq_0_to_19, (select sum(total_neto) / 20 parte from movimientos_detalle) v"
      << "analyze table movimientos_detalle, movimientos_maestro, cortes_detalle";
    return s;
}

// Created in main once the modules exist, and used by Genera in each round.
std::unique_ptr<poliza::TPolizaContable> gPoliza;
// Filled once in main from a single generation, then replayed by Sentencias in the order sent.
QStringList gSentencias;

bool Genera()
{
    gPoliza->GeneraPoliza();
    // A generation counts as good when it leaves at least one account row.
    return !gPoliza->cuentas.IsEmpty();
}

// The statements of one generation, each run alone: reads to their last row.
bool Sentencias()
{
    data::Connection* con = DMComun->Conexion0();
    for (const QString& sql : gSentencias) {
        const QString t = sql.trimmed().toLower();
        // The trimmed, lowercase copy serves only to tell reads from writes; the original text is
        // what gets sent.
        if (t.startsWith("select")) {
            data::Query q(con);
            q.SetSQL(sql);
            if (!q.Open())
                return false;
            // Each field of each row is fetched as a value, so the bare side also pays for reading
            // the results and not just for running the query.
            for (q.First(); !q.Eof(); q.Next())
                for (int i = 0; i < q.FieldCount(); ++i)
                    q.Fields(i).AsVariant();
        } else if (!con->Execute(sql)) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    PresupuestoBench(60);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !EjecutaBench(kBase, Llenado()))
        return 1;
    if (!IniciaModulosBench("REPORTES"))
        return 1;
    gSucursal = "001";
    CreaDMCorvanta();
    auto* dmReporte = new TDMReporte;
    // The entry works on the connection of DMComun and a data set of dmReporte, so both must
    // outlive it.
    gPoliza = std::make_unique<poliza::TPolizaContable>(DMComun->Conexion0(), *dmReporte->DataCuentasParciales);
    poliza::TOpciones& o = gPoliza->opciones;
    o.tipo = 'I';
    o.sucursal = "001";
    // The range covers the whole day to its last second, so it takes in both the sales and the cut
    // at 21:00.
    o.inicio = QDateTime(kDia, QTime(0, 0));
    o.fin = QDateTime(kDia, QTime(23, 59, 59));
    o.costo = 0;
    gPoliza->tablaAnticipos = "tmp_reporte_anticipos_1";

    // what one generation sends
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        gSentencias << sql;
        return QString();
    });
    const bool ok = Genera();
    data::SetStatementFault({});
    // Both sides run once before the measurement. Charges must equal credits exactly, which the
    // seed makes possible by delivering the whole sales total.
    if (!ok || !Sentencias() || gPoliza->totalCargos != gPoliza->totalAbonos) {
        std::fprintf(stderr, "la póliza no se generó: %s\n", qPrintable(gPoliza->errores.join(" | ")));
        return 1;
    }

    if (!CorreParIntercalado(kPares, {"poliza", Genera}, {"sentencias", Sentencias}))
        return 1;
    const RazonBench r = RazonPares("poliza", "sentencias");
    std::printf("Póliza de ingresos de un día (50,000 renglones de venta, 10,000 renglones de corte): "
                "póliza %.0f ms, sus %d sentencias solas %.0f ms, renglones %d, cargos %.2f, abonos "
                "%.2f; %s\n",
                r.msMedido, int(gSentencias.size()), r.msBase, gPoliza->cuentas.RecordCount(), gPoliza->totalCargos,
                gPoliza->totalAbonos, TextoRazon(r, "2").c_str());
    // Teardown goes from user to used: the entry first, then the report module whose data set it
    // works on, and DMComun with the connection last.
    gPoliza.reset();
    delete dmReporte;
    delete DMCorvanta;
    DMCorvanta = nullptr;
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
