// Change documents: applying a document of 20,000 lines (10,000 stock rows,
// 10,000 variable prices) against its three bare UPDATEs in one
// transaction, in turns; and the editor's suggestion over 5,000 stock rows
// against the reads its lines need, each the cheapest statement that gets it.
#include <QApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

#include "BaseBench.h"
#include "backoffice/articles/CvnEditaCambioPrecios.h"
#include "core/articles/CvnAplicaCambioCostos.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Sql.h"

namespace {

const char* kBase = "cvn_bench_cambiocostos";
constexpr int kExistencias = 10000, kVariables = 10000, kSugeridas = 5000;
const QDateTime kFecha(QDate(2024, 3, 1), QTime(10, 30));
std::unique_ptr<TfrmEditaCambioPrecios> gEditor;

bool LlenaDatos()
{
    if (!LlenaCatalogoBench(kBase, QStringLiteral("ART"), {QStringLiteral("001")}))
        return false;
    return EjecutaBench(kBase, {
        "update generales set numero_sucursal = '001', sucursal_matriz = '001', separador_articulos = '/'",
        "insert into cambios_costos_maestro (sucursal, fecha_cambio, cod_provedor, estatus_costos, estatus_precios)"
        " values ('001', '2024-03-01 10:30:00', 'PB', 'P', 'P')",
        // one stock-row line in every 10 articles
        "insert into cambios_costos_detalle (sucursal, fecha_cambio, cod_provedor, cod_articulo,"
        " nuevo_costo_actualizacion, nuevo_precio_venta, cod_promocion) select '001', '2024-03-01 10:30:00', 'PB',"
        " concat('ART', seq * 10), 7, 70 + seq mod 10, '' from seq_1_to_10000",
        // a variable price of other 10,000 articles, and its line
        "insert into articulos_precios_variables (cod_articulo, sucursal, num_grupo_clientes, num_cliente, suc_cliente,"
        " cantidad_minima, cantidad_maxima, precio_venta, cod_promocion, cod_atributo1, cod_atributo2)"
        " select concat('ART', seq * 10 - 5), '001', 1, 0, '', 1, 100, 50, '', '', '' from seq_1_to_10000",
        "insert into cambios_costos_detalle (sucursal, fecha_cambio, cod_provedor, cod_articulo, num_grupo_clientes,"
        " cantidad_minima, cantidad_maxima, nuevo_costo_actualizacion, nuevo_precio_venta, cod_promocion)"
        " select '001', '2024-03-01 10:30:00', 'PB', concat('ART', seq * 10 - 5), 1, 1, 100, 7, 45, ''"
        " from seq_1_to_10000",
        // the suggestion's range: 5,000 articles of category SG
        "update articulos_maestro set cod_cate1 = 'SG' where cast(substr(cod_articulo, 4) as unsigned) mod 20 = 17",
    });
}

bool Pendiente()
{
    QString error;
    return DMComun->EjecutaSQL(false, false,
                               "update cambios_costos_maestro set estatus_costos = 'P', estatus_precios = 'P'",
                               error);
}

void BM_AplicaCambio(benchmark::State& state)
{
    TAplicacionCambio c;
    c.sucursal = c.sucursalAplicacion = QStringLiteral("001");
    c.fechaCambio = kFecha;
    c.provedor = QStringLiteral("PB");
    c.precios = true;
    c.marcaTodas = true;
    c.diaPrecio = QDate(2024, 3, 1);
    for (auto _ : state) {
        state.PauseTiming();
        Pendiente();
        state.ResumeTiming();
        QString error;
        if (!AplicaCambioCostos(*DMComun, c, error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}
// five applications a round: a round of one short call judges the ratio
// poorly when the slow suggestion leaves room for only three rounds
BENCHMARK(BM_AplicaCambio)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same three statements run bare, in one transaction.
void BM_UpdatesDirectos(benchmark::State& state)
{
    QSqlDatabase db = DMComun->Conexion0()->Database();
    TAplicacionCambio c;
    c.sucursal = c.sucursalAplicacion = QStringLiteral("001");
    c.fechaCambio = kFecha;
    c.provedor = QStringLiteral("PB");
    c.precios = true;
    c.diaPrecio = QDate(2024, 3, 1);
    const TSentenciasCambio s = SentenciasCambioCostos(data::Kind::MySql, c);
    for (auto _ : state) {
        state.PauseTiming();
        Pendiente();
        state.ResumeTiming();
        db.transaction();
        QSqlQuery q(db);
        const bool ok = q.exec(s.existencias) && q.exec(s.variables) && q.exec(s.encabezado);
        db.commit();
        if (!ok) {
            state.SkipWithError("falló una actualización");
            return;
        }
    }
}
BENCHMARK(BM_UpdatesDirectos)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Sugerencia(benchmark::State& state)
{
    TOpcionesCambio o;
    o.importe = 10;
    o.paso = 0.05;
    o.rango = TRangoSugerencia::Categoria;
    o.definicion = 1;
    o.inicial = o.final = QStringLiteral("SG");
    for (auto _ : state) {
        state.PauseTiming();
        QString error;
        DMComun->EjecutaSQL(false, false, "delete from cambios_costos_detalle where cod_provedor = ''", error);
        DMComun->EjecutaSQL(false, false, "delete from cambios_costos_maestro where cod_provedor = ''", error);
        gEditor->CargaDocumento(false);
        state.ResumeTiming();
        gEditor->ProcesaSugerencia(o);
        if (gEditor->QryGridCostos->RecordCount() != kSugeridas) {
            state.SkipWithError("la sugerencia no agregó los 5,000 renglones");
            return;
        }
    }
}
BENCHMARK(BM_Sugerencia)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reads a suggestion over the range cannot do without, each the cheapest
// statement that gets it, every row and column read: the branch's stock rows
// of the range with their article's supplier and taxes (the lines, their
// previous prices and costs, their margins); then, by key from the articles
// that read gave, their variable prices for this branch and for every branch
// (a line per price) and the bar codes of this branch equal to their codes
// (the article a line's code is found by). The range's category has no
// index, so only the first read goes through the catalogue, and from it:
// left to itself MariaDB starts from the stock rows and looks up every
// article (four times as slow).
void BM_LecturasSugerencia(benchmark::State& state)
{
    const QString existencias =
        "select am.cod_articulo, am.cod_provedor, am.cod_iva, am.cod_ieps, ae.cod_atributo1, ae.cod_atributo2,"
        " ae.precio_venta, ae.costo_promedio, ae.costo_reposicion, ae.costo_ultima_entrada"
        " from articulos_maestro am straight_join articulos_existencias ae on ae.cod_articulo = am.cod_articulo"
        " and ae.sucursal = '001' where am.cod_cate1 >= 'SG' and am.cod_cate1 <= 'SG'";
    QSqlDatabase db = DMComun->ADOConnectionCorvanta->Database();
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(existencias)) {
            state.SkipWithError("falló la lectura de existencias");
            return;
        }
        const int columnas = q.record().count();
        QStringList articulos;
        QString anterior;
        int filas = 0;
        while (q.next()) {
            for (int i = 1; i < columnas; ++i)
                benchmark::DoNotOptimize(q.value(i));
            // an article's attribute rows name it again; a repeat left in the list costs nothing
            const QString articulo = q.value(0).toString();
            if (articulo != anterior)
                articulos << articulo;
            anterior = articulo;
            ++filas;
        }
        if (filas < kSugeridas) {
            state.SkipWithError("la lectura no dio las 5,000 existencias");
            return;
        }
        const QString claves = data::QuoteList(articulos);
        if (LecturaDirecta("select * from articulos_precios_variables where cod_articulo in (" + claves +
                           ") and sucursal in ('001', '')") < 0 ||
            LecturaDirecta("select cod_barras, cod_articulo from articulos_existencias where cod_barras in (" +
                           claves + ") and sucursal = '001'") < 0) {
            state.SkipWithError("falló una lectura");
            return;
        }
    }
}
BENCHMARK(BM_LecturasSugerencia)->Unit(benchmark::kMillisecond)->Iterations(1);

void Resumen(std::map<std::string, double>& ms)
{
    std::printf("\nAplicar un documento de %d renglones (%d existencias, %d precios variables): %.1f ms; frente a "
                "sus tres UPDATE en una transacción (%.1f ms): %s\n",
                kExistencias + kVariables, kExistencias, kVariables, ms["BM_AplicaCambio"], ms["BM_UpdatesDirectos"],
                TextoRazon(RazonPares("BM_AplicaCambio", "BM_UpdatesDirectos"), "1.5").c_str());
    std::printf("Sugerencia sobre %d renglones de existencia: %.1f ms; frente a las lecturas que pide "
                "(existencias con proveedor e impuestos, precios variables, códigos de barras; %.1f ms): %s\n",
                kSugeridas, ms["BM_Sugerencia"], ms["BM_LecturasSugerencia"],
                TextoRazon(RazonPares("BM_Sugerencia", "BM_LecturasSugerencia"), "3").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    PresupuestoBench(60);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaDatos())
        return 1;
    if (!IniciaModulosBench("CATALOGOS"))
        return 1;
    CreaDMCorvanta();
    gSucursal = "001";
    gUsuario = "00";
    gModoEdicion = QLatin1Char('N');
    DMComun->CargaGenerales();
    gEditor = std::make_unique<TfrmEditaCambioPrecios>();

    ReporteMilisegundos resumen(Resumen);
    const int r = CorreIntercalados(argc, argv, resumen);
    gEditor.reset();
    return r;
}
