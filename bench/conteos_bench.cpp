// Physical counts on a branch of 100,000 stock rows: counts 1 and 2 of
// 50,000 lines each. The total application against the same set-based
// statements sent bare in one transaction, the application against its
// 60-second ceiling, and opening the capture window on count 1 against 2 s.
// Every application starts from the same stock, counts and movements.
#include <QApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

#include "BaseBench.h"
#include "backoffice/articles/CvnEditaConteo.h"
#include "core/articles/CvnAplicaConteo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/Sql.h"

namespace {

// Builds its own bench database, fills it with SQL and registers three timed cases that work
// through the shared DMComun. The two applying cases write to the same tables, so each calls
// Reinicia first, off the clock, to put stock, counts and movements back. Aplicacion hands both
// the same parameters, and Resumen turns the collected times into ratios at the end. main has to
// fill the database and start the modules before the cases run, because they dereference DMComun.
const char* kBase = "cvn_bench_conteos";
// The counts are inserted, applied and opened under this one date, so all three must use it. Its
// seconds are zero, so a form cut to the minute loses nothing.
const QDateTime kFecha(QDate(2024, 6, 1), QTime(8, 0));

// Prints the server's error and answers false, so callers can chain statements with && and stop at
// the first that fails.
bool Ejecuta(data::Connection& con, const QString& sql)
{
    if (con.Execute(sql))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
    return false;
}

// Count 1: articles 1 to 50,000 at 40; count 2: 25,001 to 75,000 at 45;
// every stock row back to 50, no movement, the counts open.
bool Reinicia(data::Connection& con)
{
    // Emptying the movements lets BM_AplicaDirecto insert its fixed id_movimiento 1 again.
    // TRUNCATE commits implicitly in MySQL, so this has to run before BeginTrans, not inside the
    // transaction.
    return Ejecuta(con, "truncate table movimientos_detalle") && Ejecuta(con, "truncate table movimientos_maestro") &&
           Ejecuta(con, "update articulos_existencias set existencia = 50") &&
           Ejecuta(con, "update conteos_maestro set estatus = 'A'");
}

// Articles 25,001 to 50,000 end up in both counts and 75,001 to 100,000 in neither, so a total
// application meets articles counted twice, once and not at all.
bool LlenaConteos(const QString& base)
{
    const QString f = data::QuoteMinute(kFecha);
    // The codes concat('C', seq) must agree with the letter given to LlenaCatalogoBench. The
    // seq_1_to_50000 tables belong to MariaDB's sequence engine, which generates the numbers, so
    // the server needs that engine.
    return LlenaCatalogoBench(base, "C", {"001"}) &&
           EjecutaBench(base, {"update articulos_maestro set inventariable = 'S'",
                               "insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion,"
                               " pide_provedor) values ('AJU', 'AJUSTE', 'M', 'N')",
                               "insert into conteos_maestro (sucursal, fecha, conteo, estatus, cod_movimiento) values"
                               " ('001', " + f + ", 1, 'A', 'AJU'), ('001', " + f + ", 2, 'A', 'AJU')",
                               "insert into conteos_detalle (sucursal, fecha, conteo, cod_articulo, cantidad, existencia)"
                               " select '001', " + f + ", 1, concat('C', seq), 40, 50 from seq_1_to_50000",
                               "insert into conteos_detalle (sucursal, fecha, conteo, cod_articulo, cantidad, existencia)"
                               " select '001', " + f + ", 2, concat('C', seq), 45, 50 from seq_25001_to_75000"});
}

// Branch, date and movement code must match the rows LlenaConteos inserts, or there is no count to
// apply.
TAplicacionConteo Aplicacion()
{
    TAplicacionConteo a;
    a.sucursal = "001";
    a.fecha = kFecha;
    a.parcial = false;
    a.codigoMovimiento = "AJU";
    a.tipoOpera = "M";
    a.caja = 1;
    a.usuario = "00";
    a.tiempoEspera = 1200;
    return a;
}

void BM_AplicaConteo(benchmark::State& state)
{
    data::Connection& con = *DMComun->Conexion0();
    for (auto _ : state) {
        state.PauseTiming();
        // The reset rewrites every stock row, so it runs while the clock is paused.
        if (!Reinicia(con)) {
            state.SkipWithError("no se reiniciaron los datos");
            break;
        }
        state.ResumeTiming();
        QString error;
        if (!AplicaConteo(con, Aplicacion(), error)) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break.
            state.SkipWithError(qPrintable("no se aplicó: " + error));
            break;
        }
    }
}
// With no fixed count the library would repeat the case to reach its minimum time, with a full
// reset before each repeat.
BENCHMARK(BM_AplicaConteo)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same work as bare statements: the guard, the work rows, the stock,
// the article rows, the header and the lines.
void BM_AplicaDirecto(benchmark::State& state)
{
    data::Connection& con = *DMComun->Conexion0();
    // These statements come from the program's own SentenciasConteo, so a change there reaches
    // this baseline too. The SQL written out below has to be kept in step by hand.
    const TSentenciasConteo s = SentenciasConteo(data::Kind::MySql, Aplicacion());
    const QString d = data::Quote(kFecha);
    // Order matters: the work table must exist and hold its rows before the stock update and the
    // lines read it. Its auto_increment id_articulo becomes the line number. cantidad is a signed
    // difference: on a stock of 50, -10 leaves 40 and sets the last exit date, 5 leaves 55 and
    // sets the last entry date, and 0 skips the stock update but still gets a line. Creating or
    // dropping a temporary table does not commit the transaction.
    const QStringList sentencias = {
        s.estatus,
        "create temporary table tmp_auxiliar_conteo (id_articulo int not null auto_increment, sucursal varchar(3) not"
        " null default '', codigo_articulo varchar(20) not null default '', cod_atributo1 varchar(6) not null default"
        " '', cod_atributo2 varchar(6) not null default '', cod_depto varchar(6) not null default '', cantidad float"
        " not null default 0, codigo_iva varchar(1) not null default '', codigo_ieps varchar(1) not null default '',"
        " existencia_articulo float not null default 0, existencia_atributo float not null default 0,"
        " costo_promedio float not null default 0, costo_ultima_entrada float not null default 0,"
        " primary key (id_articulo))",
        s.noContados,
        s.contados,
        "update articulos_existencias ae, tmp_auxiliar_conteo t set ae.existencia = ae.existencia + t.cantidad,"
        " ae.fecha_hora_actualizacion = " + d + ", ae.fecha_ultima_entrada = case when t.cantidad > 0 then " + d +
            " else ae.fecha_ultima_entrada end, ae.fecha_ultima_salida = case when t.cantidad < 0 then " + d +
            " else ae.fecha_ultima_salida end where ae.cod_articulo = t.codigo_articulo and ae.cod_atributo1 ="
            " t.cod_atributo1 and ae.cod_atributo2 = t.cod_atributo2 and ae.sucursal = '001' and t.cantidad <> 0",
        "update articulos_existencias ae1, (select cod_articulo, sum(existencia) as existen from"
        " articulos_existencias where sucursal='001' and cod_atributo1 <> '' and cod_articulo in (select"
        " codigo_articulo from tmp_auxiliar_conteo where cod_atributo1 <> '') group by cod_articulo) ae2 set"
        " ae1.existencia = ae2.existen where ae2.cod_articulo = ae1.cod_articulo and ae1.cod_atributo1 = '' and"
        " ae1.sucursal = '001'",
        "insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, fecha_hora_movim, cod_movimiento)"
        " values (1, '001', 'M', " + d + ", 'AJU')",
        "insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_atributo1,"
        "cod_atributo2,cod_depto,cod_articulo_base,es_un_componente,id_componente,codigo_iva,codigo_ieps,cantidad,"
        "precio,total_neto,existencia_articulo,existencia_atributo,costo_promedio,costo_ultima_entrada) select 1,"
        " '001', id_articulo, codigo_articulo, cod_atributo1, cod_atributo2, cod_depto, codigo_articulo, 'N', 1,"
        " codigo_iva, codigo_ieps, cantidad, costo_ultima_entrada, cantidad * costo_ultima_entrada,"
        " existencia_articulo, case when cod_atributo1 <> '' then existencia_atributo else 0 end, costo_promedio,"
        " costo_ultima_entrada from tmp_auxiliar_conteo",
        "drop temporary table tmp_auxiliar_conteo"};
    for (auto _ : state) {
        state.PauseTiming();
        if (!Reinicia(con)) {
            state.SkipWithError("no se reiniciaron los datos");
            break;
        }
        state.ResumeTiming();
        con.BeginTrans();
        for (const QString& sql : sentencias)
            if (!Ejecuta(con, sql)) {
                state.SkipWithError("falló una sentencia directa");
                break;
            }
        // The clock is still running, so the commit counts in the baseline.
        con.CommitTrans();
    }
}
BENCHMARK(BM_AplicaDirecto)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opening the capture window on count 1 (50,000 lines) as the browser does.
void BM_AbreCaptura(benchmark::State& state)
{
    // Nothing is paused here: loading the count, building the window and destroying it at the end
    // of the pass are all timed.
    for (auto _ : state) {
        DMComun->AbreConteos("001", "1", kFecha, kFecha);
        gModoEdicion = QLatin1Char('E');
        TfrmEditaConteo w;
        w.show();
        // show() leaves work queued for the event loop; running it here brings the pending layout
        // and painting into the time.
        QApplication::processEvents();
        // A window that opened empty or half loaded would give a flattering time, so the row count
        // is checked.
        if (w.Modelo->rowCount() != 50000) {
            state.SkipWithError("la ventana no abrió los 50,000 renglones");
            break;
        }
    }
}
BENCHMARK(BM_AbreCaptura)->Unit(benchmark::kMillisecond)->Iterations(1);

// The lookups use operator[], so the map cannot be const and a case with no recorded time prints
// as 0.0 ms.
void Resumen(std::map<std::string, double>& ms)
{
    std::printf("\nAplicación total de conteos (conteos 1 y 2 de 50,000 renglones, 100,000 existencias): %.1f ms;"
                " frente a sus sentencias directas en una transacción (%.1f ms): %s\n",
                ms["BM_AplicaConteo"], ms["BM_AplicaDirecto"],
                TextoRazon(RazonPares("BM_AplicaConteo", "BM_AplicaDirecto"), "1.5").c_str());
    // Limits are in milliseconds like the recorded times: 60000 is 60 s, and 2000 below is 2 s.
    std::printf("Aplicación total de conteos frente a 60 s: %s\n",
                TextoRazon(RazonFija("BM_AplicaConteo", 60000), "1").c_str());
    std::printf("Abrir la captura sobre un conteo de 50,000 renglones (%.1f ms) frente a 2 s: %s\n",
                ms["BM_AbreCaptura"], TextoRazon(RazonFija("BM_AbreCaptura", 2000), "1").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    PresupuestoBench(60);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    // carpeta deletes its directory when main returns, so it must stay in scope for the whole run.
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaConteos(kBase))
        return 1;
    if (!IniciaModulosBench("C"))
        return 1;
    gSucursal = "001";
    // Same value as tiempoEspera in Aplicacion.
    gTiempoEsperaComando = 1200;
    ReporteMilisegundos resumen(Resumen);
    return CorreBenchmarks(argc, argv, resumen);
}
