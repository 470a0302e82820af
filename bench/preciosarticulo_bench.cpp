// Bulk price tools of the article form against their bare statements:
// "Asignar Precios" with both boxes on an article of 10,000 stock rows (100
// attribute pairs in 100 branches) against its two UPDATEs in one
// transaction; the copy of 10,000 articles from branch 001 to two branches,
// a third of their rows missing there, against the same inserts and
// updates sent bare in one transaction.
#include <QApplication>
#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

#include "BaseBench.h"
#include "backoffice/articles/CvnActualizaArticulosMatriz.h"
#include "backoffice/articles/CvnPreciosArticulo.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"

namespace {

const char* kBase = "cvn_bench_preciosarticulo";

// Prints the connection's error on failure, so that the && chain in LlenaDatos can stop there with
// the cause already shown.
bool Ejecuta(data::Connection& con, const QString& sql)
{
    if (con.Execute(sql))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
    return false;
}

bool LlenaDatos()
{
    // Opens a connection of its own because main calls this before the modules start, when DMComun
    // is not yet there to use.
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return false;
    // For ZP1, each of 100 branches gets 100 attribute pairs: number 37 becomes C3 and T7 with 2
    // pieces per pack. Articles K1 to K10000 then get a row in branch 001, where K37 costs 47.
    // Branches 002 and 003 get a row at price 5 only when the number is not a multiple of 3, so K4
    // is there and K3 is not.
    return Ejecuta(con, "insert into articulos_maestro (cod_articulo, descripcion_corta, descripcion_larga) values "
                        "('ZP1', 'CAMISA', 'CAMISA')") &&
           Ejecuta(con, "insert into articulos_existencias (cod_articulo, sucursal, cod_atributo1, cod_atributo2, "
                        "piezas_por_empaque) select 'ZP1', lpad(s.seq, 3, '0'), concat('C', p.seq div 10), "
                        "concat('T', p.seq mod 10), 1 + p.seq mod 6 from seq_1_to_100 s, seq_0_to_99 p") &&
           Ejecuta(con, "insert into articulos_maestro (cod_articulo, descripcion_corta, descripcion_larga, cod_cate1)"
                        " select concat('K', seq), 'ARTICULO', 'ARTICULO', '01' from seq_1_to_10000") &&
           Ejecuta(con, "insert into articulos_existencias (cod_articulo, sucursal, precio_venta, cod_promocion, "
                        "cod_barras) select concat('K', seq), '001', 10 + seq mod 90, 'PR', concat('75', seq) "
                        "from seq_1_to_10000") &&
           Ejecuta(con, "insert into articulos_existencias (cod_articulo, sucursal, precio_venta) select "
                        "concat('K', a.seq), s.s, 5 from seq_1_to_10000 a, (select '002' s union all select '003') s "
                        "where a.seq mod 3 <> 0");
}

// A third of the articles lose their rows at the destinations again.
void QuitaTercio()
{
    // Drops the K and tests the rest as a number: K12 gives 12, a multiple of 3, so its rows go.
    // The pattern on K leaves the rows of ZP1 alone. Both copy benchmarks call this before each
    // pass, because a pass inserts these rows and the next would find nothing missing.
    DMComun->Conexion0()->Execute("delete from articulos_existencias where sucursal in ('002', '003') and "
                                  "cod_articulo like 'K%' and mod(cast(substr(cod_articulo, 2) as unsigned), 3) = 0");
}

void BM_AsignaPrecios(benchmark::State& state)
{
    // The price changes on each pass, running from 20 up to 99, then from 10 again. This matters
    // because MySQL does not rewrite a row whose values stay the same. BM_AsignaPreciosDirecto
    // starts from the same number and follows the same sequence.
    int precio = 10;
    for (auto _ : state) {
        QString error;
        if (!AsignaPreciosArticulo(*DMComun->Conexion0(), QStringLiteral("ZP1"), true, precio++ % 90 + 10, true,
                                   QStringLiteral("PR"), QDate::currentDate(), error)) {
            // SkipWithError does not leave the loop by itself, so the break is needed.
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(BM_AsignaPrecios)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

void BM_AsignaPreciosDirecto(benchmark::State& state)
{
    // Uses the same connection as the measured tool, so both sides work under the same session
    // settings.
    data::Connection& con = *DMComun->Conexion0();
    QSqlQuery q(con.Database());
    int precio = 10;
    for (auto _ : state) {
        con.BeginTrans();
        // The price is per piece and is multiplied by the pack size of each row: at 20, a row with
        // 2 pieces per pack ends at 40.
        q.exec("UPDATE articulos_existencias SET  precio_venta=piezas_por_empaque*" + QString::number(precio++ % 90 + 10) +
               ",fecha_ultimo_cambio_precio='" + QDate::currentDate().toString("yyyy/MM/dd") +
               "' WHERE cod_articulo = 'ZP1'");
        q.exec("UPDATE articulos_existencias SET  cod_promocion='PR' WHERE cod_articulo = 'ZP1'");
        con.CommitTrans();
    }
}
BENCHMARK(BM_AsignaPreciosDirecto)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

void BM_CopiaSucursales(benchmark::State& state)
{
    CopiaSucursales copia;
    copia.origen = "001";
    copia.destinos = {"002", "003"};
    // The last two values bound the article code from K to KZ. Digits sort before letters, so K1
    // to K10000 all fall inside, while ZP1 falls outside.
    copia.filtros = {{"A", "", "K", "KZ"}};
    for (auto _ : state) {
        // The delete that restores the missing rows is kept out of the measured time.
        state.PauseTiming();
        QuitaTercio();
        state.ResumeTiming();
        ResultadoCopiaSucursales r;
        // A pass counts only if the call succeeds, no article fails and exactly 10,000 are
        // handled; a partial copy would otherwise look like a fast one.
        if (!CopiaArticulosSucursales(*DMComun->Conexion0(), copia, {}, r) || r.fallidos > 0 || r.articulos != 10000) {
            state.SkipWithError("la copia falló");
            break;
        }
    }
}
// The number of passes is fixed at one per run here, instead of a minimum time as in the price
// benchmarks.
BENCHMARK(BM_CopiaSucursales)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same selection, the rows present read once, then the inserts of the
// missing rows and the updates sent bare in one transaction.
void BM_CopiaDirecta(benchmark::State& state)
{
    data::Connection& con = *DMComun->Conexion0();
    for (auto _ : state) {
        state.PauseTiming();
        QuitaTercio();
        state.ResumeTiming();
        QSqlQuery q(con.Database());
        // Must be set before exec. It lets the driver hand over rows without keeping them for
        // moving back, which is enough for the two reads below.
        q.setForwardOnly(true);
        q.exec("SELECT ae.cod_articulo, cod_atributo1, cod_atributo2, precio_venta, ae.cod_promocion, ae.cod_barras "
               "FROM articulos_existencias ae, articulos_maestro am WHERE ae.cod_articulo = am.cod_articulo and "
               "ae.sucursal='001' and ((am.cod_articulo>='K' and am.cod_articulo<='KZ')) ORDER BY ae.cod_articulo");
        // All the values are kept as text because they are joined into the update statements
        // below.
        struct Renglon { QString a, x, y, precio, promocion, barras; };
        std::vector<Renglon> renglones;
        while (q.next())
            renglones.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
        // Holds keys such as K4/002 for the rows already at the destinations, so one read replaces
        // a lookup per article and branch. The attributes are not in the key, which works only
        // while each K article has a single row per branch.
        QSet<QString> hay;
        q.exec("SELECT cod_articulo, sucursal FROM articulos_existencias WHERE sucursal IN ('002','003') AND "
               "cod_articulo like 'K%'");
        while (q.next())
            hay.insert(q.value(0).toString() + "/" + q.value(1).toString());
        QSqlQuery e(con.Database());
        con.BeginTrans();
        for (const Renglon& r : renglones) {
            // K3 is missing in both branches and takes two inserts; K4 takes none. With 3,333
            // multiples of 3, that makes 6,666 inserts in a pass. Each one copies the row of
            // branch 001 and changes only the branch.
            for (const char* d : {"002", "003"})
                if (!hay.contains(r.a + "/" + d))
                    e.exec("INSERT INTO articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,cod_barras,"
                           "sucursal,piezas_por_empaque,precio_venta,cod_promocion,minimo,reorden,loc_fisica1,"
                           "loc_fisica2) SELECT cod_articulo,cod_atributo1,cod_atributo2,cod_barras,'" +
                           QString::fromLatin1(d) +
                           "',piezas_por_empaque,precio_venta,cod_promocion,minimo,reorden,loc_fisica1,loc_fisica2 "
                           "FROM articulos_existencias AS articulos_existencias_1 WHERE (cod_articulo='" + r.a +
                           "') AND (cod_atributo1='') AND (cod_atributo2='') AND (sucursal= '001')");
            // One update covers both destinations and follows the inserts, so it reaches old and
            // new rows alike. That makes 10,000 updates in a pass, one per article.
            e.exec("UPDATE articulos_existencias set cod_promocion='" + r.promocion + "', cod_barras='" + r.barras +
                   "', precio_venta=" + r.precio + " WHERE cod_articulo='" + r.a +
                   "' AND cod_atributo1='' AND cod_atributo2='' AND sucursal IN ('002','003')");
        }
        con.CommitTrans();
    }
}
BENCHMARK(BM_CopiaDirecta)->Unit(benchmark::kMillisecond)->Iterations(1);

// The goal lines, after the console report.
void Resumen(std::map<std::string, double>& ms)
{
    // The keys must match the benchmark function names. Looking up a missing name in the map adds
    // it with 0, so a benchmark that did not run shows as 0.0 ms.
    const double asigna = ms["BM_AsignaPrecios"], asignaDirecto = ms["BM_AsignaPreciosDirecto"];
    const double copia = ms["BM_CopiaSucursales"], copiaDirecta = ms["BM_CopiaDirecta"];
    std::printf("\nAsignar Precios sobre 10,000 renglones: %.1f ms; frente a sus UPDATE directos (%.1f ms): %s\n",
                asigna, asignaDirecto,
                TextoRazon(RazonPares("BM_AsignaPrecios", "BM_AsignaPreciosDirecto"), "1.5").c_str());
    std::printf("Copia de 10,000 artículos de 001 a dos sucursales: %.1f ms; frente a sus sentencias directas "
                "(%.1f ms): %s\n",
                copia, copiaDirecta, TextoRazon(RazonPares("BM_CopiaSucursales", "BM_CopiaDirecta"), "2").c_str());
}

} // namespace

// The data goes in before the modules start, and the modules must be up before any benchmark runs,
// since all four use DMComun. A failure in any of these steps ends the run with code 1.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaDatos())
        return 1;
    if (!IniciaModulosBench("CATALOGOS"))
        return 1;
    CreaDMCorvanta();
    // The branch is the one the copy takes as its origin.
    gSucursal = "001";
    gUsuario = "00";

    // Takes Resumen as the function that prints the goal lines; the exit code of the program is
    // the one CorreBenchmarks returns.
    ReporteMilisegundos resumen(Resumen);
    return CorreBenchmarks(argc, argv, resumen);
}
