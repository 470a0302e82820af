// The article form on a catalogue of 100,000 articles (every 100th with 5
// components, 3 suppliers, 10 variable prices and 20 serial numbers):
// opening it against the bare read of its rows; showing another article
// against the bare reads that show one; F7, a new price and F3 against the
// bare statements of that save.
#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

#include "BaseBench.h"
#include "backoffice/articles/CvnCatArticulo.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnPrograma.h"
#include "core/startup/CvnTipos.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

namespace {

const char* kBase = "cvn_bench_catarticulo";
int gFilas = 0;
const QString kConsulta = QStringLiteral("select * from articulos_maestro order by cod_articulo");

bool LlenaSatelites()
{
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return false;
    const QString sentencias[] = {
        "insert into articulos_componentes (cod_articulo_base, cod_componente, cantidad, precio)"
        " select concat('A', a.seq), concat('A', a.seq + c.seq), 1, 10 from seq_1_to_5 c,"
        " seq_1_to_100000 a where a.seq % 100 = 0 and a.seq + c.seq <= 100000",
        "insert into provedores_maestro (cod_provedor, nombre) select concat('P', seq), concat('PROVEEDOR ', seq)"
        " from seq_1_to_3",
        "insert into provedores_costos (cod_articulo_base, cod_provedor, ultimo_costo, estatus)"
        " select concat('A', a.seq), concat('P', p.seq), 5, 'N' from seq_1_to_3 p, seq_1_to_100000 a"
        " where a.seq % 100 = 0",
        "insert into articulos_precios_variables (cod_articulo, sucursal, cantidad_minima, cantidad_maxima,"
        " precio_venta) select concat('A', a.seq), '001', v.seq, v.seq + 1, 9 from seq_1_to_10 v,"
        " seq_1_to_100000 a where a.seq % 100 = 0",
        "insert into articulos_series (cod_articulo, numero_serie, disponible) select concat('A', a.seq),"
        " concat('S', a.seq, '-', s.seq), 'S' from seq_1_to_20 s, seq_1_to_100000 a where a.seq % 100 = 0",
        "update articulos_maestro set cod_cate1 = '01', tiene_componentes = 'N'",
    };
    for (const QString& sql : sentencias)
        if (!con.Execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
            return false;
        }
    data::Query cuenta(&con);
    cuenta.SetSQL(QStringLiteral("select count(*) from articulos_maestro"));
    if (!cuenta.Open())
        return false;
    gFilas = cuenta.Fields(0).AsInteger();
    return true;
}

std::unique_ptr<TfrmCatArticulo> AbreForma()
{
    auto forma = std::make_unique<TfrmCatArticulo>();
    forma->show();
    QApplication::processEvents();
    return forma;
}

void Cierra(std::unique_ptr<TfrmCatArticulo>& forma)
{
    forma->Estado = QStringLiteral("SALIR");
    forma.reset();
}

void BM_LecturaDirecta(benchmark::State& state) { LecturaDirectaBench(state, kConsulta, gFilas); }
BENCHMARK(BM_LecturaDirecta)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_AbreForma(benchmark::State& state)
{
    for (auto _ : state) {
        auto forma = AbreForma();
        if (forma->Datos()->RecordCount() != gFilas) {
            state.SkipWithError("filas de más o de menos");
            return;
        }
        state.PauseTiming();
        Cierra(forma);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbreForma)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The articles a walk shows: one with satellites, then one without.
QString Articulo(int paso) { return QStringLiteral("A%1").arg((paso % 999 + 1) * 100 + (paso % 2)); }

void BM_LecturasDeUnArticulo(benchmark::State& state)
{
    QSqlQuery q(DMComun->Conexion0()->Database());
    q.setForwardOnly(true);
    int paso = 0;
    for (auto _ : state) {
        const QString c = "'" + Articulo(paso++) + "'";
        const QString lecturas[] = {
            "select * from articulos_maestro where cod_articulo = " + c,
            "select * from articulos_existencias where cod_articulo = " + c +
                " and sucursal = '001' and cod_atributo1 = '' and cod_atributo2 = ''",
            "select * from articulos_existencias where cod_articulo = " + c +
                " and cod_atributo1 = '' and cod_atributo2 = ''",
            "select * from articulos_componentes where cod_articulo_base = " + c,
            "select * from provedores_costos where cod_articulo_base = " + c,
            "select * from articulos_precios_variables where cod_articulo = " + c,
            "select * from articulos_series where cod_articulo = " + c,
            "select cod_iva, cod_ieps from categorias_maestro where cod_categoria = '01' and cod_definicion = '1'",
        };
        for (const QString& sql : lecturas) {
            q.exec(sql);
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    benchmark::DoNotOptimize(q.value(i));
        }
    }
}
BENCHMARK(BM_LecturasDeUnArticulo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MuestraOtroArticulo(benchmark::State& state)
{
    auto forma = AbreForma();
    int paso = 0;
    for (auto _ : state) {
        if (!forma->Datos()->Locate(QStringLiteral("cod_articulo"), Articulo(paso++))) {
            state.SkipWithError("sin artículo");
            break;
        }
        QApplication::processEvents();
    }
    Cierra(forma);
}
BENCHMARK(BM_MuestraOtroArticulo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SentenciasDelGuardado(benchmark::State& state)
{
    data::Connection& con = *DMComun->Conexion0();
    QSqlQuery q(con.Database());
    int precio = 10;
    for (auto _ : state) {
        const QString p = QString::number(precio++ % 90 + 10);
        con.BeginTrans();
        q.exec("update articulos_maestro set modificado = 'S' where cod_articulo = 'A500'");
        q.exec("update articulos_existencias set precio_venta = " + p +
               " where cod_articulo = 'A500' and sucursal = '001' and cod_atributo1 = '' and cod_atributo2 = ''");
        q.exec("insert into auditoria (sucursal_operacion, fecha_hora_mov, clave_usuario, id_funcion, caja, "
               "operacion, datos) values ('001', now(6), '00', 223, 1, 'M', 'precio')");
        con.CommitTrans();
    }
}
BENCHMARK(BM_SentenciasDelGuardado)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GuardaPrecio(benchmark::State& state)
{
    auto forma = AbreForma();
    forma->Datos()->Locate(QStringLiteral("cod_articulo"), QStringLiteral("A500"));
    QApplication::processEvents();
    int precio = 10;
    for (auto _ : state) {
        forma->sMnEditarClick();
        forma->qryExistencia->Edit();
        forma->qryExistencia->FieldByName(QStringLiteral("precio_venta")).SetAsFloat(precio++ % 90 + 10);
        forma->sMnAceptarClick();
        QApplication::processEvents();
        if (!forma->Estado.isEmpty()) {
            state.SkipWithError("no guardó");
            break;
        }
    }
    Cierra(forma);
}
BENCHMARK(BM_GuardaPrecio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class Resumen : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            ms_[r.run_name.function_name] =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double crudo = ms_["BM_LecturaDirecta"], abre = ms_["BM_AbreForma"];
        const double lecturas = ms_["BM_LecturasDeUnArticulo"], muestra = ms_["BM_MuestraOtroArticulo"];
        const double sentencias = ms_["BM_SentenciasDelGuardado"], guarda = ms_["BM_GuardaPrecio"];
        std::printf("\nForma de artículos sobre %d artículos, abrir: %.1f ms; razón %.2f (meta <= 1 frente a 3000 ms)\n",
                    gFilas, abre, abre / 3000.0);
        std::printf("Abrir frente a lectura directa (%.1f ms): razón %.2f (meta <= 2)\n", crudo,
                    crudo > 0 ? abre / crudo : 0.0);
        std::printf("Mostrar otro artículo: %.2f ms; razón %.2f (meta <= 1 frente a 50 ms)\n", muestra, muestra / 50.0);
        std::printf("Mostrar frente a sus lecturas directas (%.2f ms): razón %.2f (meta <= 4)\n", lecturas,
                    lecturas > 0 ? muestra / lecturas : 0.0);
        std::printf("F7, precio, F3: %.2f ms; frente a sus sentencias directas (%.2f ms): razón %.2f (meta <= 3)\n",
                    guarda, sentencias, sentencias > 0 ? guarda / sentencias : 0.0);
    }

private:
    std::map<std::string, double> ms_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaCatalogoBench(kBase, "A", {"001", "002", "003"}) ||
        !LlenaSatelites())
        return 1;
    InicializaVariablesGlobales();
    gModulo = "CATALOGOS";
    if (!CreaDMComun())
        return 1;
    CreaDMCorvanta();
    gSucursal = "001";
    gUsuario = "00";

    benchmark::Initialize(&argc, argv);
    Resumen resumen;
    benchmark::RunSpecifiedBenchmarks(&resumen);
    benchmark::Shutdown();
    delete DMCorvanta;
    DMCorvanta = nullptr;
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
