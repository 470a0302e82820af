// Two goals of the customer reports, each run interleaved with its bare
// baseline (A, B, A, B ...) and judged by the median of the per-pair ratios:
//  - the detailed ageing of 200,000 documents of 20,000 customers to PDF
//    against its own statement read forward-only;
//  - the monthly SAT file of 50,000 invoices (rows to bytes to file)
//    against the bare read of the list's rows.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BaseBench.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "reports/CvnDMReporte.h"
#include "reports/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnRepCteFactura.h"

namespace {

const char* kBase = "cvn_bench_clientes";
constexpr int kClientes = 20000;
constexpr int kDocumentos = 200000;
constexpr int kFacturas = 50000;

bool Llena()
{
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return false;
    const QString n = QString::number(kDocumentos);
    const QString sentencias[] = {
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
        "insert into movimientos_maestro (id_movimiento, sucursal, num_cliente, tipo_cambio, fecha_hora_factura,"
        " num_documento) select seq, '001', 1 + seq % " + QString::number(kClientes) +
            ", 1, '2024-03-01' + interval (seq * 50) second, seq from seq_1_to_" + QString::number(kFacturas),
        "insert into movimientos_facturas (id_movimiento, sucursal, tipo_movimiento, serie_documento, num_documento,"
        " estatus, total_factura, iva_factura) select seq, '001', if(seq % 10 = 0, 'N', 'F'), 'A', seq,"
        " if(seq % 25 = 0, 'C', 'N'), 116 + seq % 1000, 16 from seq_1_to_" + QString::number(kFacturas),
    };
    for (const QString& sql : sentencias) {
        if (!con.Execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
            return false;
        }
    }
    return true;
}

double Segundos(const std::function<bool()>& corrida)
{
    QElapsedTimer t;
    t.start();
    if (!corrida())
        return -1;
    return t.nsecsElapsed() / 1e9;
}

// A, B, A, B ...: the median of the ratios A/B and their spread.
void Compara(const char* meta, double tope, int pares, const std::function<bool()>& rutina,
             const std::function<bool()>& base, const char* detalle)
{
    std::vector<double> razones;
    for (int i = 0; i < pares; ++i) {
        const double a = Segundos(rutina);
        const double b = Segundos(base);
        if (a < 0 || b <= 0) {
            std::printf("%s: la corrida falló\n", meta);
            return;
        }
        razones.push_back(a / b);
    }
    std::sort(razones.begin(), razones.end());
    const double mediana = razones[razones.size() / 2];
    std::printf("%s (%s): razón %.2f (meta <= %.0f), dispersión %.2f a %.2f en %d pares\n", meta, detalle,
                mediana, tope, razones.front(), razones.back(), pares);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !Llena())
        return 1;
    if (!IniciaModulosBench("REPORTES"))
        return 1;
    gSucursal = "001";
    gCodigoPerfilCliente = "059";
    DMComun->CargaGenerales();
    CreaDMCorvanta();
    auto* dmReporte = new TDMReporte;

    // the detailed ageing, 30-day buckets, every customer
    TfrmRepBase* forma = reportes::CreaReporte("ctesaldo");
    forma->show();
    forma->findChild<QComboBox*>("cmbPeriodoSaldos")->setCurrentIndex(3);
    const QString pdf = carpeta.filePath("antiguedad.pdf");
    int paginas = 0;
    auto antiguedad = [&] {
        QString error;
        const bool ok = forma->EjecutaReporte(false) && report::ExportPdf(forma->Documento, pdf, error);
        paginas = forma->Documento.PageCount();
        return ok;
    };
    if (!antiguedad())
        return 1;
    const QString sentencia = forma->UltimaSentencia;
    const int documentos = LecturaDirecta(sentencia);
    Compara("Antigüedad de saldos detallada a PDF", 3, 3, antiguedad,
            [&] { return LecturaDirecta(sentencia) == documentos; },
            qPrintable(QString("%1 documentos, %2 páginas").arg(documentos).arg(paginas)));

    // the monthly file of March 2024
    const QString lista =
        " SELECT  mf.serie_documento,mf.num_documento,mf.tipo_movimiento,mf.sucursal,mf.id_movimiento,"
        "mm.fecha_hora_factura,c.rfc, mm.tipo_cambio, mf.total_factura, mf.iva_factura, mf.estatus"
        " FROM movimientos_facturas mf, movimientos_maestro mm, clientes c WHERE mf.id_movimiento = mm.id_movimiento"
        " AND mf.sucursal = mm.sucursal AND mm.num_cliente = c.numero_cliente AND mm.sucursal = c.sucursal"
        " AND mm.fecha_hora_factura >= '2024/03/01' AND mm.fecha_hora_factura < '2024/04/01'"
        " ORDER BY mf.serie_documento,mf.num_documento";
    const QString archivo = carpeta.filePath("1AAA010101AAA032024.txt");
    auto sat = [&] {
        QSqlQuery q(DMComun->ADOConnectionCorvanta->Database());
        q.setForwardOnly(true);
        if (!q.exec(lista))
            return false;
        QList<TRenglonSAT> renglones;
        renglones.reserve(kFacturas);
        while (q.next()) {
            const bool cancelado = q.value(10).toString() == QLatin1String("C");
            const double signo = !cancelado && q.value(2).toString() == QLatin1String("N") ? -1 : 1;
            renglones.push_back({q.value(6).toString(), q.value(0).toString(), q.value(1).toLongLong(),
                                 q.value(5).toDateTime(), signo * q.value(8).toDouble() * q.value(7).toDouble(),
                                 signo * q.value(9).toDouble() * q.value(7).toDouble(), cancelado});
        }
        QString error;
        return EscribeArchivoSAT(archivo, GeneraArchivoSAT(renglones, "123", 2), error);
    };
    Compara("Archivo mensual SAT", 2, 7, sat, [&] { return LecturaDirecta(lista) > 0; },
            qPrintable(QString("%1 facturas").arg(LecturaDirecta(lista))));

    delete forma;
    delete dmReporte;
    delete DMCorvanta;
    DMCorvanta = nullptr;
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
