// Applying a promotion by supplier from the promotions catalogue: 20,000
// articles of the supplier stocked in 3 branches (60,000 stock rows), the
// promoted articles classified in a category and this branch's counters set
// with a maximum of 5, against the bare statements (the joined UPDATEs and
// one INSERT ... SELECT of the counters) in one transaction.
#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

#include "BaseBench.h"
#include "backoffice/catalogs/CvnCatPromocion.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnPrograma.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"

namespace {

// Compares AplicaCriteriosPromocion, given a filled CriteriosPromocion, with three hand-written
// statements that put the same promotion on the same articles. main builds the database,
// LlenaDatos fills it through its own connection, and the data modules are then created, because
// both benchmarks and Limpia work on DMComun's connection. Each iteration calls Limpia with the
// clock stopped and then applies promotion P1 once. Resumen prints both times and the ratio of the
// pair.
const char* kBase = "cvn_bench_promociones";

// Prints the server's message and returns false on failure, so LlenaDatos can chain calls with &&
// and stop at the first statement that fails.
bool Ejecuta(data::Connection& con, const QString& sql)
{
    if (con.Execute(sql))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
    return false;
}

bool LlenaDatos()
{
    // DMComun does not exist yet at this point, so the rows go in through a connection that closes
    // when the function returns.
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return false;
    // Articles B1 to B20000 belong to PR1 and the other 5,000 to PR2, so the supplier filter has
    // rows to leave out. The cross join with three branches gives 75,000 stock rows, 60,000 of
    // them PR1's.
    return Ejecuta(con, "insert into promociones (cod_promocion, descripcion, maximo) values ('P1', 'BENCH', 5)") &&
           Ejecuta(con, "insert into articulos_maestro (cod_articulo, descripcion_corta, descripcion_larga, "
                        "cod_provedor) select concat('B', seq), 'ARTICULO', 'ARTICULO', "
                        "if(seq <= 20000, 'PR1', 'PR2') from seq_1_to_25000") &&
           Ejecuta(con, "insert into articulos_existencias (cod_articulo, sucursal, precio_venta) select "
                        "concat('B', a.seq), s.s, 10 from seq_1_to_25000 a, (select '001' s union all select '002' "
                        "union all select '003') s");
}

// Every iteration starts from articles without the promotion.
void Limpia()
{
    // The cleaning covers the rows of both suppliers. Without it a later run would find P1 and OFE
    // already set, and the server does not rewrite a row whose values stay the same, so that run
    // would do less work than the first.
    data::Connection& con = *DMComun->Conexion0();
    Ejecuta(con, "update articulos_existencias set cod_promocion = ''");
    Ejecuta(con, "update articulos_maestro set cod_cate2 = ''");
    Ejecuta(con, "delete from promociones_otorgadas");
}

void BM_AplicaPromocion(benchmark::State& state)
{
    CriteriosPromocion c;
    c.accion = QStringLiteral("Aplicar");
    c.codigo = QStringLiteral("P1");
    c.provedor = QStringLiteral("PR1");
    // Definition 2 with category OFE has its counterpart in the bare statements, which set
    // cod_cate2 to OFE.
    c.definicion = QStringLiteral("2");
    c.categoria = QStringLiteral("OFE");
    c.maximo = 5;
    for (auto _ : state) {
        state.PauseTiming();
        Limpia();
        state.ResumeTiming();
        QString error;
        bool avisado = false;
        if (!AplicaCriteriosPromocion(c, error, avisado)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(qPrintable("no se aplicó: " + error));
            break;
        }
    }
}
BENCHMARK(BM_AplicaPromocion)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AplicaDirecto(benchmark::State& state)
{
    data::Connection& con = *DMComun->Conexion0();
    QSqlQuery q(con.Database());
    const QString hoy = QDate::currentDate().toString("yyyy-MM-dd");
    for (auto _ : state) {
        state.PauseTiming();
        Limpia();
        state.ResumeTiming();
        con.BeginTrans();
        q.exec("UPDATE articulos_existencias ae, articulos_maestro am SET cod_promocion='P1' WHERE "
               "ae.cod_articulo=am.cod_articulo AND cod_provedor = 'PR1'");
        // Filters on the cod_promocion written by the statement before, so the two cannot change
        // places.
        q.exec("UPDATE articulos_maestro am inner join articulos_existencias ae ON am.cod_articulo=ae.cod_articulo "
               "SET am.cod_cate2='OFE' WHERE cod_promocion='P1' AND cod_provedor = 'PR1'");
        // Reads articulos_maestro alone, so it writes one counter per article for branch 001:
        // 20,000 rows, not 60,000, each with 5 available and 0 granted.
        q.exec("INSERT INTO promociones_otorgadas (sucursal, cod_promocion, cod_articulo, cod_atributo1, "
               "cod_atributo2, promociones_disponibles, promociones_otorgadas, fecha_aplicacion) SELECT '001', 'P1', "
               "cod_articulo, '', '', 5, 0, '" + hoy + "' FROM articulos_maestro WHERE cod_provedor = 'PR1'");
        con.CommitTrans();
    }
}
BENCHMARK(BM_AplicaDirecto)->Unit(benchmark::kMillisecond)->Iterations(1);

void Resumen(std::map<std::string, double>& ms)
{
    const double aplica = ms["BM_AplicaPromocion"], directo = ms["BM_AplicaDirecto"];
    std::printf("\nAplicar una promoción por proveedor a 20,000 artículos en 3 sucursales (clasificación, "
                "máximo 5): %.1f ms; frente a sus sentencias directas (%.1f ms): %s\n",
                aplica, directo, TextoRazon(RazonPares("BM_AplicaPromocion", "BM_AplicaDirecto"), "3").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaDatos())
        return 1;
    InicializaVariablesGlobales();
    if (!CreaDMComun())
        return 1;
    CreaDMCorvanta();
    // The same branch that the bare INSERT writes as a literal.
    gSucursal = "001";
    gUsuario = "00";

    ReporteMilisegundos resumen(Resumen);
    return CorreBenchmarks(argc, argv, resumen);
}
