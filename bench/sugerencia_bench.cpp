// F6 "Sugiere Pedido" on a new purchase order of supplier PRV01, through the
// dialog run modally (the dialog seam's script fills it and presses
// "Aceptar"): by reorder point over the 100,000-article catalogue (1,000 at
// or below their reorder point) and by replenishment over 1,000,000 sale
// lines of 1,000 articles, each adding 1,000 lines. Each runs interleaved
// (Intercalado.h) with the bare statements reading the same rows once per
// run; the median of the per-pair ratios.
// CORVANTA_BENCH_MOVIMIENTOS scales the sales (100,000 movements of ten lines).
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "BaseBench.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnSugierePedido.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Dialogs.h"

namespace {

const char* kBase = "cvn_bench_sugerencia";
// Both ways of suggesting are seeded to give this same count: every hundredth of 100,000 articles
// is due for reorder, and the sales fall on 1,000 distinct codes. CorreSugiere therefore checks
// both against one number.
constexpr int kSugeridos = 1000;
// Number of sale movements; each gets ten detail lines. main may replace the default before
// Siembra runs, and Siembra and Imprime both read it afterwards.
int gMovimientos = 100000;
int gLineasReorden = 0, gLineasReposicion = 0;
int gFallasDialogo = 0;
// Owns the order module. DMPedidos gets the bare pointer in main, so it must be set to null when
// this is reset.
std::unique_ptr<TDMPedidos> gPedidos;

bool Siembra()
{
    const QString movimientos = QString::number(gMovimientos);
    return LlenaCatalogoBench(kBase, "A", {"001"}) &&
           EjecutaBench(kBase, {
               "update generales set sucursal_matriz='001', numero_sucursal='001', "
               "separador_articulos='-', decimales=2",
               "delete from movimientos_tipos where codigo_movimiento in ('080','V01')",
               "insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, "
               "tipo_movim, afecta_costos, pide_provedor) values ('080','COMPRA','E','E','A','S'), "
               "('V01','VENTA','V','S','','')",
               "insert into provedores_maestro (cod_provedor, nombre, dias_credito) values "
               "('PRV01','PROVEEDOR UNO',30)",
               "update articulos_maestro set cod_provedor='PRV01'",
               // every hundredth article is at or below its reorder point (stock 50)
               "update articulos_existencias set reorden=60, maximo=100 where sucursal='001' and "
               "mod(cast(substr(cod_articulo, 2) as unsigned), 100)=0",
               // March 2024: ten sale lines a movement over articles A1..A1000
               "insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, "
               "fecha_hora_movim, cod_movimiento) select seq, '001', 'V', '2024-03-01' + interval "
               "(seq * 26 * 100000 div " + movimientos + ") second, 'V01' from seq_1_to_" + movimientos,
               // one sequence in key order: a join of two would insert ten sweeps across the key
               "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
               "codigo_articulo, es_un_componente, cantidad, total_neto) select seq div 10 + 1, '001', "
               "seq % 10 + 1, concat('A', 1 + ((seq div 10 + 1) * 7 + seq % 10 + 1) % 1000), 'N', -1, 116 "
               "from seq_0_to_" + QString::number(gMovimientos * 10 - 1),
           }) &&
           DMComun->CargaGenerales();
}

// A new order of PRV01 on screen, with no lines.
void NuevoPedido()
{
    // The module is shared by both benchmarks and every round, so whatever an earlier run left in
    // it has to be put back here field by field.
    TDMPedidos& p = *gPedidos;
    gModoEdicion = QLatin1Char('N');
    p.IdPedidoActual = 0;
    p.EstatusPedido = QStringLiteral("A");
    p.CodMovimiento = QStringLiteral("080");
    p.CodProvedor = QStringLiteral("PRV01");
    p.NumPedido.clear();
    p.UsuarioPedido = gUsuario;
    p.FechaPedido = QDateTime(QDate(2024, 4, 1), QTime(9, 0));
    p.TipoCambio = 1;
    p.ContadorRenglones = 0;
    // Sugiere returns the record count of this grid. Lines left by an earlier run would be counted
    // with the new ones and fail the check against kSugeridos.
    p.DataGridPedido->EmptyDataSet();
    p.DataAtributosPedido->EmptyDataSet();
    p.InicializaTotalesPedido();
    p.CargaImpuestosPedido();
    // Comes after CodMovimiento is set, because it looks up that code; Siembra has replaced the
    // row of 080 with one that has pide_provedor at 'S'.
    BuscaTipoMovimiento(p.CodMovimiento);
}

// F6 with the whole article range as the filter: the lines the order got,
// -1 when the dialog did not close accepted.
int Sugiere(int forma)
{
    // The script has to be in place before RunModal, which does not return until the dialog
    // closes.
    ui::testing::Script script;
    script.Modal([forma](QDialog& d) {
        auto& f = static_cast<TfrmSugierePedido&>(d);
        f.rdgFormaSugerir->FijaItemIndex(forma);
        // Called by hand once the index is set, so the dialog follows the chosen form before the
        // dates and the article range are filled in.
        f.CambiaFormaSugerir();
        f.dtpFechaIni->setDate(QDate(2024, 3, 1));
        f.DTPHoraIni->setTime(QTime(0, 0));
        f.dtpFechaFin->setDate(QDate(2024, 3, 31));
        // The bare statement of BM_LecturaReposicion ends at 2024-04-01 00:00:58, sixty seconds
        // after this time. Change the two together, or the pair no longer reads the same sales.
        f.DTPHoraFin->setTime(QTime(23, 59, 58));
        f.btnAgregar->click();   // "Todos": first to last article
        // click() does not move the focus by itself, so it is taken off the other fields first, as
        // it would be when a user goes to the button.
        f.BtnAceptar->setFocus();
        f.BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    // The inner block destroys the dialog before the totals are calculated. Building it, running
    // it and destroying it all count in the measured time, and so do the totals.
    int resultado = 0;
    {
        TfrmSugierePedido forma_(ui::Parent());
        forma_.FormShow();
        resultado = ui::RunModal(forma_);
    }
    gPedidos->CalculaSubtotalPedido();
    gPedidos->CalculaTotalPedido();
    gFallasDialogo += int(script.Failures().size());
    // -1 can't equal kSugeridos, so a dialog that was cancelled or left open makes CorreSugiere
    // report an error instead of a time.
    return resultado == QDialog::Accepted ? gPedidos->DataGridPedido->RecordCount() : -1;
}

void CorreSugiere(benchmark::State& state, int forma, int& lineas)
{
    // Runs once, before the timed loop. This fits the single iteration the benchmarks ask for: a
    // second one would start on an order that already has its lines.
    NuevoPedido();
    for (auto _ : state)
        lineas = Sugiere(forma);
    // lineas refers to one of the global counters, so the count outlives the benchmark and Imprime
    // can show it.
    if (lineas != kSugeridos)
        state.SkipWithError("renglones de más o de menos");
}

// The reads of a run, bare: one statement each, every row read.
void LeeTodo(benchmark::State& state, const QStringList& sentencias)
{
    // A result of zero stops the run just as a negative one does, so each statement must match
    // seeded rows. Otherwise a read of nothing would pass as a very fast one.
    for (auto _ : state)
        for (const QString& sql : sentencias)
            if (LecturaDirecta(sql) <= 0) {
                state.SkipWithError("la sentencia falló");
                return;
            }
}

// The codes compare as text, so A99999 is the upper end and A100000 lies inside the range, right
// after A10000. The leading "and" lets it be appended to a where clause that already has a
// condition.
const char* kFiltro = " and ((cod_articulo>='A1' and cod_articulo<='A99999'))";

void BM_PuntoReorden(benchmark::State& state) { CorreSugiere(state, 1, gLineasReorden); }
BENCHMARK(BM_PuntoReorden)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LecturaReorden(benchmark::State& state)
{
    // The second statement spells the range out instead of using kFiltro, because cod_articulo
    // exists in both joined tables and needs its am prefix.
    LeeTodo(state, {
        QStringLiteral("select cod_articulo,cod_provedor,cod_subcate1,cod_subcate2,"
                       "factor_udes_entrada,descripcion_larga,usa_bascula,cod_iva,cod_ieps from "
                       "articulos_maestro where inventariable='S' AND activo='S'") + kFiltro +
            " order by cod_articulo",
        QStringLiteral("select ae.cod_articulo,ae.cod_atributo1,ae.cod_atributo2,ae.reorden,"
                       "ae.maximo,ae.existencia,ae.piezas_por_empaque from articulos_existencias ae "
                       "inner join articulos_maestro am on ae.cod_articulo=am.cod_articulo where "
                       "ae.sucursal='001' and am.inventariable='S' AND am.activo='S' and "
                       "((am.cod_articulo>='A1' and am.cod_articulo<='A99999')) order by "
                       "ae.cod_articulo,ae.cod_atributo1,ae.cod_atributo2"),
    });
}
BENCHMARK(BM_LecturaReorden)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Reposicion(benchmark::State& state) { CorreSugiere(state, 0, gLineasReposicion); }
BENCHMARK(BM_Reposicion)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sales summed, then the articles and their stock rows here read once.
void BM_LecturaReposicion(benchmark::State& state)
{
    // The second statement lists A1 to A1000 because those are the codes the seed's modulus can
    // produce, that is, the articles that have sales.
    LeeTodo(state, {
        QStringLiteral(
            "SELECT md.codigo_articulo,md.cod_atributo1,md.cod_atributo2, SUM(md.cantidad) AS "
            "cantidad FROM movimientos_maestro AS mm, movimientos_detalle AS md, articulos_maestro "
            "AS am, movimientos_tipos as mt WHERE mm.id_movimiento=md.id_movimiento AND "
            "mm.sucursal=md.sucursal AND md.codigo_articulo=am.cod_articulo AND "
            "mm.cod_movimiento=mt.codigo_movimiento AND mt.tipo_movim<>'N' AND "
            "mm.fecha_hora_movim>='2024-03-01 00:00:00' AND mm.fecha_hora_movim<='2024-04-01 "
            "00:00:58' AND mm.sucursal='001' and ((md.codigo_articulo>='A1' and "
            "md.codigo_articulo<='A99999')) GROUP BY md.codigo_articulo,md.cod_atributo1,"
            "md.cod_atributo2 ORDER BY md.codigo_articulo,md.cod_atributo1,md.cod_atributo2"),
        QStringLiteral("select am.*, ae.* from articulos_maestro am inner join "
                       "articulos_existencias ae on ae.cod_articulo=am.cod_articulo and "
                       "ae.sucursal='001' where am.cod_articulo in (select concat('A', seq) from "
                       "seq_1_to_1000) order by am.cod_articulo"),
    });
}
BENCHMARK(BM_LecturaReposicion)->Unit(benchmark::kMillisecond)->Iterations(1);

// The times are looked up by benchmark name. operator[] adds a missing name with 0, so a benchmark
// left out of the run prints 0.0 ms; renaming a function means changing its text here too.
void Imprime(std::map<std::string, double>& ms)
{
    std::printf("\nSugerencia por punto de reorden (%d artículos, %d renglones): %.1f ms; lecturas "
                "solas: %.1f ms; %s\n",
                kArticulosBench, gLineasReorden, ms["BM_PuntoReorden"], ms["BM_LecturaReorden"],
                TextoRazon(RazonPares("BM_PuntoReorden", "BM_LecturaReorden"), "5").c_str());
    std::printf("Sugerencia por reposición (%d renglones de movimiento, %d renglones): %.1f ms; "
                "lecturas solas: %.1f ms; %s\n",
                gMovimientos * 10, gLineasReposicion, ms["BM_Reposicion"], ms["BM_LecturaReposicion"],
                TextoRazon(RazonPares("BM_Reposicion", "BM_LecturaReposicion"), "5").c_str());
    if (gFallasDialogo > 0)
        std::printf("avisos sin respuesta durante las corridas: %d\n", gFallasDialogo);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The function gives 0 when the variable is unset or is not a number, so those cases and
    // negative values keep the default.
    if (qEnvironmentVariableIntValue("CORVANTA_BENCH_MOVIMIENTOS") > 0)
        gMovimientos = qEnvironmentVariableIntValue("CORVANTA_BENCH_MOVIMIENTOS");
    QTemporaryDir carpeta;
    // The order matters: the base must exist before the modules start on it, and Siembra ends by
    // calling DMComun, so it goes last. The first failure skips the rest.
    if (!PreparaBaseBench(kBase, carpeta.path()) || !IniciaModulosBench("CATALOGOS") || !Siembra())
        return 1;
    gSucursal = QStringLiteral("001");
    gUsuario = QStringLiteral("00");
    gUsaCuentasPorPagar = true;
    CreaDMCorvanta();
    gPedidos = std::make_unique<TDMPedidos>();
    DMPedidos = gPedidos.get();
    ReporteMilisegundos reporte(Imprime);
    CorreIntercalados(argc, argv, reporte);
    // The order module goes first, while DMCorvanta and DMComun still exist; they are then deleted
    // in the reverse order of their creation.
    gPedidos.reset();
    DMPedidos = nullptr;
    delete DMCorvanta;
    DMCorvanta = nullptr;
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
