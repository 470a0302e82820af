// The history purge of inventory movements (area 1 of the purge window):
// 100,000 movements in 3 branches with 10 lines each (1,000,000 lines), half
// of them before the day, against its four bare statements in one
// transaction. Every iteration starts from the same fresh data.
#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

#include "BaseBench.h"
#include "backoffice/shell/CvnDepuracionAreas.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnPrograma.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"

namespace {

const char* kBase = "cvn_bench_depuracion";
const QDate kDia(2024, 6, 1);

bool Ejecuta(data::Connection& con, const QString& sql)
{
    if (con.Execute(sql))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
    return false;
}

// Movement n of branch 001, 002 or 003 (n mod 3); the odd ones a day before
// kDia, the even ones on it. Each with 10 lines, an invoice row and a change
// log row.
bool LlenaDatos(data::Connection& con)
{
    const QString antes = kDia.addDays(-1).toString("yyyy-MM-dd 12:00:00");
    const QString dia = kDia.toString("yyyy-MM-dd 12:00:00");
    const QString sucursal = "concat('00', 1 + seq % 3)";
    for (const char* t : {"movimientos_detalle", "movimientos_facturas", "concentrador_modificados_movimientos",
                          "movimientos_maestro"})
        if (!Ejecuta(con, QStringLiteral("truncate table ") + t))
            return false;
    return Ejecuta(con, "insert into movimientos_maestro (id_movimiento, sucursal, fecha_hora_movim) select seq, " +
                            sucursal + ", if(seq % 2 = 1, '" + antes + "', '" + dia + "') from seq_1_to_100000") &&
           // one sequence in key order: a join of two would insert ten sweeps across the key
           Ejecuta(con, "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo) select seq div 10 + 1, "
                        "concat('00', 1 + (seq div 10 + 1) % 3), seq % 10 + 1 from seq_0_to_999999") &&
           Ejecuta(con, "insert into movimientos_facturas (id_movimiento, sucursal) select seq, " + sucursal +
                            " from seq_1_to_100000") &&
           Ejecuta(con, "insert into concentrador_modificados_movimientos (id_movimiento, sucursal) select seq, " +
                            sucursal + " from seq_1_to_100000");
}

void BM_DepuraMovimientos(benchmark::State& state)
{
    data::Connection& con = *DMComun->Conexion0();
    for (auto _ : state) {
        state.PauseTiming();
        if (!LlenaDatos(con)) {
            state.SkipWithError("no se llenaron los datos");
            break;
        }
        state.ResumeTiming();
        QString mensaje;
        if (!DepuraArea(1, kDia, QString(), mensaje)) {
            state.SkipWithError(qPrintable("no se depuró: " + mensaje));
            break;
        }
    }
}
BENCHMARK(BM_DepuraMovimientos)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DepuraDirecto(benchmark::State& state)
{
    data::Connection& con = *DMComun->Conexion0();
    QSqlQuery q(con.Database());
    const QString d = kDia.toString("''yyyy/MM/dd''");
    for (auto _ : state) {
        state.PauseTiming();
        if (!LlenaDatos(con)) {
            state.SkipWithError("no se llenaron los datos");
            break;
        }
        state.ResumeTiming();
        con.BeginTrans();
        for (const char* t : {"movimientos_detalle", "movimientos_facturas", "concentrador_modificados_movimientos"})
            q.exec(QStringLiteral("DELETE d FROM %1 d JOIN movimientos_maestro m ON m.id_movimiento = d.id_movimiento "
                                  "AND m.sucursal = d.sucursal WHERE m.fecha_hora_movim < %2")
                       .arg(QString::fromLatin1(t), d));
        q.exec("DELETE FROM movimientos_maestro WHERE fecha_hora_movim < " + d);
        con.CommitTrans();
    }
}
BENCHMARK(BM_DepuraDirecto)->Unit(benchmark::kMillisecond)->Iterations(1);

void Resumen(std::map<std::string, double>& ms)
{
    const double depura = ms["BM_DepuraMovimientos"], directo = ms["BM_DepuraDirecto"];
    std::printf("\nDepurar movimientos al inventario (100,000 movimientos, 1,000,000 renglones, 3 sucursales, la "
                "mitad anterior al día): %.1f ms; frente a sus cuatro sentencias directas (%.1f ms): %s\n",
                depura, directo, TextoRazon(RazonPares("BM_DepuraMovimientos", "BM_DepuraDirecto"), "1.2").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()))
        return 1;
    InicializaVariablesGlobales();
    if (!CreaDMComun())
        return 1;
    gSucursal = "001";
    gTiempoEsperaComando = 1200;   // as the window sets it for a run

    ReporteMilisegundos resumen(Resumen);
    return CorreBenchmarks(argc, argv, resumen);
}
