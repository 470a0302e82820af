// The article form on a catalogue of 100,000 articles (every 100th with 5
// components, 3 suppliers, 10 variable prices and 20 serial numbers):
// opening it against the bare read of its rows; showing another article
// against the bare reads that show one, each list in one statement; both
// again with every request held 0.5 ms as on a shop's network, and their
// statements counted at the server; F7, a new price and F3 against the bare
// statements of that save.
#include <QApplication>
#include <QStringList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BaseBench.h"
#include "RetardoBench.h"
#include "backoffice/articles/CvnCatArticulo.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFormas.h"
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

void LeeCatalogoDirecto(benchmark::State& state) { LecturaDirectaBench(state, kConsulta, gFilas); }

void AbreLaForma(benchmark::State& state)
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
BENCHMARK(LeeCatalogoDirecto)->Name("BM_LecturaDirecta")->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);
BENCHMARK(AbreLaForma)->Name("BM_AbreForma")->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

// The articles a walk shows: one with satellites, then one without.
QString Articulo(int paso) { return QStringLiteral("A%1").arg((paso % 999 + 1) * 100 + (paso % 2)); }

// Every row and column of a statement, bare.
void Lee(QSqlQuery& q, const QString& sql)
{
    q.exec(sql);
    // the columns once: record() on a row reads every value of it again
    const int columnas = q.record().count();
    while (q.next())
        for (int i = 0; i < columnas; ++i)
            benchmark::DoNotOptimize(q.value(i));
}

// The reads that show an article, each list in one statement: the master
// row, the main stock row here and at every branch, the components and the
// suppliers with their names, the variable prices, the serial numbers and
// the kit totals.
void LeeArticulo(QSqlQuery& q, const QString& codigo)
{
    const QString c = "'" + codigo + "'";
    Lee(q, "select * from articulos_maestro where cod_articulo = " + c);
    Lee(q, "select * from articulos_existencias where cod_articulo = " + c +
               " and sucursal = '001' and cod_atributo1 = '' and cod_atributo2 = ''");
    Lee(q, "select cod_articulo, cod_barras, sucursal, existencia, precio_venta from articulos_existencias where "
           "cod_articulo = " + c + " and cod_atributo1 = '' and cod_atributo2 = ''");
    q.exec("select c.*, m.descripcion_larga from articulos_componentes c left join articulos_maestro m on "
           "m.cod_articulo = c.cod_componente where c.cod_articulo_base = " + c + " order by c.cod_componente");
    bool kit = false;
    while (q.next()) {
        kit = true;
        benchmark::DoNotOptimize(q.value(1));
    }
    Lee(q, "select c.*, p.nombre from provedores_costos c left join provedores_maestro p on p.cod_provedor = "
           "c.cod_provedor where c.cod_articulo_base = " + c + " order by c.cod_provedor");
    Lee(q, "select * from articulos_precios_variables where cod_articulo = " + c + " order by num_cliente");
    Lee(q, "select * from articulos_series where cod_articulo = " + c + " order by numero_serie");
    if (kit)
        Lee(q, "select sum(c.cantidad * c.precio), sum(c.cantidad * e.costo_promedio) from articulos_componentes c, "
               "articulos_existencias e where c.cod_articulo_base = " + c + " and e.cod_articulo = c.cod_componente "
               "and e.sucursal = '001' and e.cod_atributo1 = c.cod_compo_atributo1 and e.cod_atributo2 = "
               "c.cod_compo_atributo2");
}

void LecturasDeUnArticulo(benchmark::State& state)
{
    QSqlQuery q(DMComun->Conexion0()->Database());
    q.setForwardOnly(true);
    int paso = 0;
    for (auto _ : state)
        LeeArticulo(q, Articulo(paso++));
}

// The form that walks the articles and the row of each article it shows,
// set up once and kept: neither its opening nor the search of the rows is
// counted with the showing.
struct Paseo {
    std::unique_ptr<TfrmCatArticulo> forma;
    std::vector<int> renglones;
};
std::unique_ptr<Paseo> gPaseo;

bool PreparaPaseo()
{
    if (gPaseo)
        return true;
    auto p = std::make_unique<Paseo>();
    p->forma = AbreForma();
    // the row of each article, read without moving the form
    const data::Query& d = *p->forma->Datos();
    const int columna = d.FieldByName(QStringLiteral("cod_articulo")).Index();
    std::map<QString, int> renglon;
    for (int i = 0; i < d.RecordCount(); ++i)
        renglon[d.RowValue(i, columna).toString()] = i + 1;
    for (int paso = 0; paso < 1998; ++paso) {
        const auto it = renglon.find(Articulo(paso));
        if (it == renglon.end()) {
            Cierra(p->forma);
            return false;
        }
        p->renglones.push_back(it->second);
    }
    gPaseo = std::move(p);
    return true;
}

void MuestraOtroArticulo(benchmark::State& state)
{
    if (!PreparaPaseo()) {
        state.SkipWithError("sin artículo");
        return;
    }
    TfrmCatArticulo& forma = *gPaseo->forma;
    size_t paso = 0;
    for (auto _ : state) {
        forma.Datos()->SetRecNo(gPaseo->renglones[paso++ % gPaseo->renglones.size()]);
        QApplication::processEvents();
    }
}

BENCHMARK(LecturasDeUnArticulo)->Name("BM_LecturasDeUnArticulo")->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);
BENCHMARK(MuestraOtroArticulo)->Name("BM_MuestraOtroArticulo")->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

// The pairs of opening and showing again (registered in main, after the
// rest) with every request held as a shop's network holds it.
constexpr int kRetardoUs = 500;
std::unique_ptr<RetardoBench> gRelevo;

// The statements of F7, a price and F3 as the form sends them, bare: the
// rights checks, the uniqueness of the barcode, the master row, the change
// log, the main stock row and its audit in one transaction, then the
// article shown again.
void BM_SentenciasDelGuardado(benchmark::State& state)
{
    data::Connection& con = *DMComun->Conexion0();
    QSqlQuery q(con.Database());
    q.setForwardOnly(true);
    int precio = 10;
    for (auto _ : state) {
        const QString p = QString::number(precio++ % 90 + 10);
        for (int i = 0; i < 3; ++i)
            Lee(q, "select * from fun_funciones where id_funcion = 223");
        Lee(q, "select * from articulos_existencias where cod_articulo = 'A500' and sucursal = '001' and "
               "cod_atributo1 = '' and cod_atributo2 = ''");
        Lee(q, "select cod_articulo from articulos_existencias where cod_articulo <> 'A500' and cod_barras = "
               "'7500000000500'");
        Lee(q, "select cod_iva, cod_ieps from categorias_maestro where cod_categoria = '01' and cod_definicion = '1'");
        con.BeginTrans();
        q.exec("update articulos_maestro set modificado = 'S' where cod_articulo = 'A500'");
        Lee(q, "select * from sucursales where servidor <> '' and base_datos <> '' and id_sucursal = '001'");
        Lee(q, "select cod_articulo from articulos_existencias where cod_articulo = 'A500' and sucursal = '001' and "
               "cod_atributo1 = '' and cod_atributo2 = ''");
        q.exec("update articulos_existencias set precio_venta = " + p +
               " where cod_articulo = 'A500' and sucursal = '001' and cod_atributo1 = '' and cod_atributo2 = ''");
        Lee(q, "select registra_auditoria from fun_funciones where id_funcion = 223");
        q.exec("insert into auditoria (sucursal_operacion, fecha_hora_mov, clave_usuario, id_funcion, caja, "
               "operacion, datos) values ('001', now(6), '00', 223, 1, 'M', 'precio')");
        con.CommitTrans();
        LeeArticulo(q, QStringLiteral("A500"));
    }
}
BENCHMARK(BM_SentenciasDelGuardado)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

// The form that saves, opened once on A500 and kept for every round: its
// opening is measured apart.
std::unique_ptr<TfrmCatArticulo> gGuarda;

void BM_GuardaPrecio(benchmark::State& state)
{
    if (!gGuarda) {
        gGuarda = AbreForma();
        gGuarda->Datos()->Locate(QStringLiteral("cod_articulo"), QStringLiteral("A500"));
        QApplication::processEvents();
    }
    TfrmCatArticulo* forma = gGuarda.get();
    static int precio = 10;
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
}
BENCHMARK(BM_GuardaPrecio)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

// The statements per call of a routine against its baseline's, as a goal.
std::string RazonSentencias(const RazonBench& r, const char* meta)
{
    char texto[200];
    if (r.sentenciasMedido < 0 || r.sentenciasBase <= 0)
        return "sentencias sin contar";
    std::snprintf(texto, sizeof texto, "%.1f frente a %.1f; razón %.2f (meta <= %s)", r.sentenciasMedido,
                  r.sentenciasBase, r.sentenciasMedido / r.sentenciasBase, meta);
    return texto;
}

// The goal lines, after the console report.
void Resumen(std::map<std::string, double>& ms)
{
    const double crudo = ms["BM_LecturaDirecta"], abre = ms["BM_AbreForma"];
    const double lecturas = ms["BM_LecturasDeUnArticulo"], muestra = ms["BM_MuestraOtroArticulo"];
    const double sentencias = ms["BM_SentenciasDelGuardado"], guarda = ms["BM_GuardaPrecio"];
    const double red = kRetardoUs / 1000.0;
    const RazonBench abrir = RazonPares("BM_AbreForma", "BM_LecturaDirecta");
    const RazonBench mostrar = RazonPares("BM_MuestraOtroArticulo", "BM_LecturasDeUnArticulo");
    std::printf("\nForma de artículos sobre %d artículos, abrir: %.1f ms; %s\n", gFilas, abre,
                TextoRazon(RazonFija("BM_AbreForma", 3000), "1 frente a 3000 ms").c_str());
    std::printf("Abrir frente a lectura directa (%.1f ms): %s\n", crudo, TextoRazon(abrir, "2").c_str());
    std::printf("Abrir, sentencias por llamada frente a la lectura directa: %s\n", RazonSentencias(abrir, "32").c_str());
    std::printf("Con %.1f ms por ida y vuelta, abrir: %.1f ms; frente a lectura directa (%.1f ms): %s\n", red,
                ms["BM_AbreFormaEnRed"], ms["BM_LecturaDirectaEnRed"],
                TextoRazon(RazonPares("BM_AbreFormaEnRed", "BM_LecturaDirectaEnRed"), "2").c_str());
    std::printf("Mostrar otro artículo: %.2f ms; %s\n", muestra,
                TextoRazon(RazonFija("BM_MuestraOtroArticulo", 50), "1 frente a 50 ms").c_str());
    std::printf("Mostrar frente a sus lecturas directas (%.2f ms): %s\n", lecturas, TextoRazon(mostrar, "4").c_str());
    std::printf("Mostrar, sentencias por llamada frente a sus lecturas directas: %s\n",
                RazonSentencias(mostrar, "2").c_str());
    std::printf("Con %.1f ms por ida y vuelta, mostrar otro artículo: %.2f ms; frente a sus lecturas directas "
                "(%.2f ms): %s\n",
                red, ms["BM_MuestraOtroArticuloEnRed"], ms["BM_LecturasDeUnArticuloEnRed"],
                TextoRazon(RazonPares("BM_MuestraOtroArticuloEnRed", "BM_LecturasDeUnArticuloEnRed"), "2").c_str());
    std::printf("F7, precio, F3: %.2f ms; frente a sus sentencias directas (%.2f ms): %s\n", guarda, sentencias,
                TextoRazon(RazonPares("BM_GuardaPrecio", "BM_SentenciasDelGuardado"), "3").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // ten measures of short, noisy calls after a catalogue of 100,000
    // articles is built: three pairs left the medians of F7 and of the
    // opening over a network a tenth apart from run to run
    PresupuestoBench(100);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    // the programs' connections go through the relay that can hold them
    gRelevo = std::make_unique<RetardoBench>(SocketBench(), carpeta.path());
    if (gRelevo->Socket().isEmpty())
        return 1;
    if (!PreparaBaseBench(kBase, carpeta.path(), gRelevo->Socket()) ||
        !LlenaCatalogoBench(kBase, "A", {"001", "002", "003"}) || !LlenaSatelites())
        return 1;
    if (!IniciaModulosBench("CATALOGOS"))
        return 1;
    CreaDMCorvanta();
    gSucursal = "001";
    gUsuario = "00";

    for (const auto& [nombre, corre] : {std::pair{"BM_LecturaDirectaEnRed", &LeeCatalogoDirecto},
                                        {"BM_AbreFormaEnRed", &AbreLaForma},
                                        {"BM_LecturasDeUnArticuloEnRed", &LecturasDeUnArticulo},
                                        {"BM_MuestraOtroArticuloEnRed", &MuestraOtroArticulo}})
        RegistraEnRed(nombre, corre, *gRelevo, kRetardoUs)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);
    ReporteMilisegundos resumen(Resumen);
    CorreIntercalados(argc, argv, resumen);
    if (gPaseo)
        Cierra(gPaseo->forma);
    gPaseo.reset();
    if (gGuarda)
        Cierra(gGuarda);
    LiberaModulosBench();
    gRelevo.reset();
    return 0;
}
