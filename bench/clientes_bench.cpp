// Two goals of the customer reports, each run interleaved with its bare
// baseline (Intercalado.h) and judged by the median of the per-pair ratios:
//  - the detailed ageing of 200,000 documents of 20,000 customers to PDF
//    against its own statement read forward-only;
//  - the monthly SAT file of 50,000 invoices (rows to bytes to file)
//    against the bare read of the list's rows.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "BaseBench.h"
#include "ReporteBench.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnRepCteFactura.h"

namespace {

// Measures two customer outputs, each beside the bare read of the rows it is made from: an ageing
// report printed to PDF and a monthly invoice file. main fills the tables, builds one report form
// and runs it once to obtain its statement, then counts the rows of both reads. The benchmarks
// take all of this from the globals, so none may run before that setup ends. The summary pairs the
// times by benchmark name.
const char* kBase = "cvn_bench_clientes";
constexpr int kClientes = 20000;
constexpr int kDocumentos = 200000;
constexpr int kFacturas = 50000;
// One form serves every PDF run; main creates it and deletes it.
TfrmRepBase* gForma = nullptr;
QString gPdf, gArchivo, gSentencia;
int gDocumentos = 0, gPaginas = 0, gRenglonesSat = 0;

// The rows of the monthly file of March 2024.
const char* kListaSat =
    " SELECT  mf.serie_documento,mf.num_documento,mf.tipo_movimiento,mf.sucursal,mf.id_movimiento,"
    "mm.fecha_hora_factura,c.rfc, mm.tipo_cambio, mf.total_factura, mf.iva_factura, mf.estatus"
    " FROM movimientos_facturas mf, movimientos_maestro mm, clientes c WHERE mf.id_movimiento = mm.id_movimiento"
    " AND mf.sucursal = mm.sucursal AND mm.num_cliente = c.numero_cliente AND mm.sucursal_cliente = c.sucursal"
    " AND mm.fecha_hora_factura >= '2024/03/01' AND mm.fecha_hora_factura < '2024/04/01'"
    " ORDER BY mf.serie_documento,mf.num_documento";

// The document's header and detail rows share seq and the same customer formula, so they match one
// to one, ten documents to a customer. Example: seq 60 belongs to customer 61, with a charge of
// 160, -10 paid and a date 60 days back. Invoices are 50 seconds apart from 1 March: the last,
// 50000 * 50 = 2,500,000 seconds, falls on 29 March, so all stay within the month kListaSat
// selects.
bool Llena()
{
    const QString n = QString::number(kDocumentos);
    return EjecutaBench(kBase, {
        "update generales set sucursal_matriz = '001', numero_sucursal = '001', rfc = 'AAA010101AAA'",
        "insert into sucursales (id_sucursal, nombre) values ('001', 'CENTRO')",
        "insert into clientes (numero_cliente, sucursal, nombre, rfc, dias_credito) select seq, '001',"
        " concat('CLIENTE DE PRUEBA ', seq), 'XAXX010101000', seq % 45 from seq_1_to_" + QString::number(kClientes),
        "insert into clientes_cobrar_maestro (sucursal, numero_cliente, sucursal_cliente, id_movim_opera, estatus,"
        " importe_cargo, importe_abonado) select '001', 1 + seq % " + QString::number(kClientes) +
            ", '001', seq, 'P', 100 + seq % 900, -(seq % 50) from seq_1_to_" + n,
        "insert into clientes_cobrar_detalle (sucursal, numero_cliente, sucursal_cliente, id_movim_opera, fecha_opera,"
        " cod_movimiento, saldo_afecta, importe_opera) select '001', 1 + seq % " + QString::number(kClientes) +
            ", '001', seq, curdate() - interval (seq % 200) day, 'V01', '1', 100 + seq % 900 from seq_1_to_" + n,
        "insert into movimientos_maestro (id_movimiento, sucursal, num_cliente, sucursal_cliente, tipo_cambio,"
        " fecha_hora_factura, num_documento) select seq, '001', 1 + seq % " + QString::number(kClientes) +
            ", '001', 1, '2024-03-01' + interval (seq * 50) second, seq from seq_1_to_" + QString::number(kFacturas),
        "insert into movimientos_facturas (id_movimiento, sucursal, tipo_movimiento, serie_documento, num_documento,"
        " estatus, total_factura, iva_factura) select seq, '001', if(seq % 10 = 0, 'N', 'F'), 'A', seq,"
        " if(seq % 25 = 0, 'C', 'N'), 116 + seq % 1000, 16 from seq_1_to_" + QString::number(kFacturas),
    });
}

// The detailed ageing, 30-day buckets, every customer, to PDF.
void BM_AntiguedadPdf(benchmark::State& state)
{
    ReportePdfBench(state, *gForma, gPdf, gPaginas);
}
// One iteration a run; repetition is left to the interleaved runner called in main.
BENCHMARK(BM_AntiguedadPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SentenciaAntiguedad(benchmark::State& state)
{
    LecturaDirectaBench(state, gSentencia, gDocumentos);
}
BENCHMARK(BM_SentenciaAntiguedad)->Unit(benchmark::kMillisecond)->Iterations(1);

// The monthly file: rows to bytes to file.
bool ArchivoSat()
{
    QSqlQuery q(DMComun->ADOConnectionCorvanta->Database());
    // Must be set before exec; it spares Qt from caching rows that are read once, in order.
    q.setForwardOnly(true);
    if (!q.exec(kListaSat))
        return false;
    QList<TRenglonSAT> renglones;
    // Room for every seeded invoice, so the list doesn't grow by reallocation within the measured
    // time.
    renglones.reserve(kFacturas);
    while (q.next()) {
        const bool cancelado = q.value(10).toString() == QLatin1String("C");
        // Credit rows ('N') count as negative unless cancelled. Example: seq 10 is 'N' with total
        // 126 and gives -126; seq 50 is both 'N' and 'C', so it stays at +166 and carries the
        // cancelled flag.
        const double signo = !cancelado && q.value(2).toString() == QLatin1String("N") ? -1 : 1;
        // Columns are read by position in kListaSat's select list, so a change of order there must
        // be repeated here. Total (8) and tax (9) are both multiplied by the exchange rate (7).
        renglones.push_back({q.value(6).toString(), q.value(0).toString(), q.value(1).toLongLong(),
                             q.value(5).toDateTime(), signo * q.value(8).toDouble() * q.value(7).toDouble(),
                             signo * q.value(9).toDouble() * q.value(7).toDouble(), cancelado});
    }
    QString error;
    // The whole content is generated from the list first, then written, so the time covers
    // reading, formatting and writing.
    return EscribeArchivoSAT(gArchivo, GeneraArchivoSAT(renglones, "123", 2), error);
}

void BM_ArchivoSat(benchmark::State& state)
{
    for (auto _ : state)
        if (!ArchivoSat()) {
            state.SkipWithError("el archivo falló");
            return;
        }
}
BENCHMARK(BM_ArchivoSat)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListaSat(benchmark::State& state)
{
    // Reads the same statement as ArchivoSat, so the ratio shows what building and writing the
    // file adds.
    LecturaDirectaBench(state, kListaSat, gRenglonesSat);
}
BENCHMARK(BM_ListaSat)->Unit(benchmark::kMillisecond)->Iterations(1);

void Imprime(std::map<std::string, double>& ms)
{
    std::printf("\nAntigüedad de saldos detallada a PDF (%d documentos, %d páginas): %.1f ms; sentencia "
                "sola: %.1f ms; %s\n",
                gDocumentos, gPaginas, ms["BM_AntiguedadPdf"], ms["BM_SentenciaAntiguedad"],
                TextoRazon(RazonPares("BM_AntiguedadPdf", "BM_SentenciaAntiguedad"), "3").c_str());
    // The last argument is the goal: the file may take up to twice its bare read, the PDF above up
    // to three times.
    std::printf("Archivo mensual SAT (%d facturas): %.1f ms; lectura sola: %.1f ms; %s\n", gRenglonesSat,
                ms["BM_ArchivoSat"], ms["BM_ListaSat"],
                TextoRazon(RazonPares("BM_ArchivoSat", "BM_ListaSat"), "2").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    // Llena needs the database that PreparaBaseBench makes, so it runs only if that succeeded.
    if (!PreparaBaseBench(kBase, carpeta.path()) || !Llena())
        return 1;
    TInicioReporteBench inicio;
    if (!inicio.ok)
        return 1;
    gCodigoPerfilCliente = "059";

    gForma = reportes::CreaReporte("ctesaldo");
    gForma->show();
    // Chosen before the first run, because the statement taken below must match the report that is
    // timed.
    gForma->findChild<QComboBox*>("cmbPeriodoSaldos")->setCurrentIndex(3);
    // Both outputs go to the temporary folder and are removed with it.
    gPdf = carpeta.filePath("antiguedad.pdf");
    gArchivo = carpeta.filePath("1AAA010101AAA032024.txt");
    // the report's own statement, as its first run builds it
    if (!gForma->EjecutaReporte(false))
        return 1;
    // Taken only after a successful run, since the baseline has to read exactly what the report
    // reads.
    gSentencia = gForma->UltimaSentencia;
    // These counts are the rows the baselines are given to expect and the figures the summary
    // prints.
    gDocumentos = LecturaDirecta(gSentencia);
    gRenglonesSat = LecturaDirecta(kListaSat);

    ReporteMilisegundos reporte(Imprime);
    CorreIntercalados(argc, argv, reporte);
    // The form is a widget, so it has to go before the QApplication, which is destroyed when main
    // returns.
    delete gForma;
    return 0;
}
