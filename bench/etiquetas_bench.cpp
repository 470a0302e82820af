// Labels of a change document of 5,000 lines: the label list loaded (the
// join of the document's lines with the articles and their stock rows,
// each row checked and its net price worked out) against the bare join plus
// one indexed select of the stock row per line, in turns; and the text
// print file of those 5,000 labels written and sent to the label printer.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

#include "BaseBench.h"
#include "backoffice/articles/CvnImprimeCodigoBarras.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Sql.h"

namespace {

const char* kBase = "cvn_bench_etiquetas";
// Must match the seq_1_to_5000 in LlenaDatos; the benchmarks compare their row counts with it.
constexpr int kLineas = 5000;
// The document's key: the same instant is written as text in LlenaDatos and in BM_CargaDirecta's
// select, and a change in one alone leaves the lists empty.
const QDateTime kFecha(QDate(2024, 3, 1), QTime(10, 30));
std::unique_ptr<TfrmImprimeCodigoBarras> gForma;
QString gArchivo;   // the print file

// Writes the label template into the folder that main later makes the working directory, then adds
// the change document, the printer and the till to the catalogue.
bool LlenaDatos(const QString& carpeta)
{
    if (!LlenaCatalogoBench(kBase, QStringLiteral("ART"), {QStringLiteral("001")}))
        return false;
    QFile formato(carpeta + "/ETIQUETA.CFG");
    if (!formato.open(QIODevice::WriteOnly))
        return false;
    // Three text lines, a bar code and the copies line; the @. marks stand where each label's own
    // data goes.
    formato.write("N\r\nA50,0,0,3,1,1,N,\"@.DLARGA,1,20;\"\r\nA50,40,0,2,1,1,N,\"@.PDESC1\"\r\n"
                  "A50,80,0,4,1,1,N,\"@.PRECIO\"\r\nB50,120,0,1,2,4,60,B,\"@.CBARRAS\"\r\nP@.COPIAS\r\n");
    formato.close();
    return EjecutaBench(kBase, {
        "update generales set numero_sucursal = '001', separador_articulos = '/'",
        // one line in every 20 articles, so the lines are spread over the catalogue
        "insert into cambios_costos_maestro (sucursal, fecha_cambio, cod_provedor, estatus_costos, estatus_precios)"
        " values ('001', '2024-03-01 10:30:00', '', 'P', 'P')",
        "insert into cambios_costos_detalle (sucursal, fecha_cambio, cod_provedor, cod_articulo, cod_atributo1,"
        " cod_atributo2) select '001', '2024-03-01 10:30:00', '', concat('ART', seq * 20), '', ''"
        " from seq_1_to_5000",
        "insert into impresoras (id_impresora, nombre, retorno_de_carro, salto_linea, tipo_impresora, vista_previa)"
        " values ('ETQ', 'ETIQUETAS', '13', '10', 'M', 'N')",
        "delete from cajas where numero = 1",
        "insert into cajas (numero, nombre, forma_operar_usuarios, id_impresora_etiquetas, impresora_etiquetas)"
        " values (1, 'CAJA01', '0', 'ETQ', " + data::Quote(carpeta + "/impresora/") + ")",
    });
}

void BM_CargaEtiquetas(benchmark::State& state)
{
    for (auto _ : state) {
        // The count is checked as well as the result, because a short list would pass as a fast
        // load.
        if (!gForma->CargaArticulosEtiquetas(0, QString(), kFecha, QString()) ||
            gForma->DataEtiquetas->RecordCount() != kLineas) {
            state.SkipWithError("la lista no se cargó completa");
            return;
        }
    }
}
BENCHMARK(BM_CargaEtiquetas)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bare join of the label list and one indexed select of each line's stock row.
void BM_CargaDirecta(benchmark::State& state)
{
    // Two queries on the same connection: renglon runs once for each row that q is standing on.
    QSqlQuery q(DMComun->Conexion0()->Database()), renglon(DMComun->Conexion0()->Database());
    q.setForwardOnly(true);
    renglon.setForwardOnly(true);
    for (auto _ : state) {
        int filas = 0;
        q.exec("SELECT 1 as cantidad, ae.cod_articulo, ae.cod_atributo1, ae.cod_atributo2,ae.cod_barras,"
               "ae.precio_venta, am.descripcion_larga FROM cambios_costos_detalle AS cd INNER JOIN articulos_maestro"
               " AS am ON cd.cod_articulo = am.cod_articulo INNER JOIN articulos_existencias AS ae ON cd.cod_articulo"
               " = ae.cod_articulo AND cd.cod_atributo1 = ae.cod_atributo1 AND cd.cod_atributo2 = ae.cod_atributo2"
               " AND cd.sucursal=ae.sucursal WHERE cd.fecha_cambio= '2024/03/01 10:30' AND cd.sucursal='001'");
        while (q.next()) {
            // Column 1 is ae.cod_articulo, as column 0 is the constant cantidad. The attributes
            // can be fixed as empty because LlenaDatos gives every line empty ones.
            renglon.exec("select * from articulos_existencias where cod_articulo='" + q.value(1).toString() +
                         "' and cod_atributo1='' and cod_atributo2='' and sucursal='001'");
            if (renglon.next())
                ++filas;
        }
        // Also catches a failed exec, whose result is not looked at above: next() then returns
        // false and filas stays 0.
        if (filas != kLineas) {
            state.SkipWithError("la unión no dio todos los renglones");
            return;
        }
    }
}
BENCHMARK(BM_CargaDirecta)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ArchivoEtiquetas(benchmark::State& state)
{
    for (auto _ : state) {
        // Preparation is kept off the clock, so the time covers the click and the size check.
        state.PauseTiming();
        // Without this, a file left by an earlier round would satisfy the size check even if the
        // click wrote nothing.
        QFile::remove(gArchivo);
        // Loads the list when it is not complete, so this benchmark does not depend on
        // BM_CargaEtiquetas having run first.
        if (gForma->DataEtiquetas->RecordCount() != kLineas)
            gForma->CargaArticulosEtiquetas(0, QString(), kFecha, QString());
        state.ResumeTiming();
        // click() calls the directly connected slots before it returns, so the file can be checked
        // on the next line.
        gForma->btnImprimir->click();
        // QFileInfo gives size 0 for a missing file too, so one test covers both a missing and an
        // empty file.
        if (QFileInfo(gArchivo).size() == 0) {
            state.SkipWithError("no se escribió el archivo de etiquetas");
            return;
        }
    }
}
BENCHMARK(BM_ArchivoEtiquetas)->Unit(benchmark::kMillisecond)->Iterations(1);

void Resumen(std::map<std::string, double>& ms)
{
    std::printf("\nCarga de las etiquetas de un documento de cambios de %d renglones: %.1f ms; frente a la unión "
                "sola con una consulta por renglón (%.1f ms): %s\n",
                kLineas, ms["BM_CargaEtiquetas"], ms["BM_CargaDirecta"],
                TextoRazon(RazonPares("BM_CargaEtiquetas", "BM_CargaDirecta"), "3").c_str());
    // This one has no paired baseline: it is measured against a fixed 1000 ms, the "1 s" in the
    // text.
    std::printf("Archivo de impresión de texto de %d etiquetas: %.1f ms; frente a 1 s: %s\n", kLineas,
                ms["BM_ArchivoEtiquetas"], TextoRazon(RazonFija("BM_ArchivoEtiquetas", 1000), "1").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    PresupuestoBench(60);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaDatos(carpeta.path()))
        return 1;
    if (!IniciaModulosBench("CATALOGOS"))
        return 1;
    CreaDMCorvanta();
    // Branch and till match the rows LlenaDatos wrote: branch 001 of the document and till 1 with
    // its label printer. They are set before the form is built.
    gSucursal = "001";
    gUsuario = "00";
    gCaja = 1;
    // Ends in a slash because file names are appended to it directly, as for gArchivo below.
    gDirectorioTrabajo = carpeta.path() + "/";
    gDirectorioScripts = gDirectorioTrabajo;
    // Has to be the very path the form writes, or BM_ArchivoEtiquetas would report that nothing
    // was written.
    gArchivo = gDirectorioTrabajo + "Etiqueta_Caja1.txt";
    DMComun->CargaGenerales();
    gForma = std::make_unique<TfrmImprimeCodigoBarras>();

    ReporteMilisegundos resumen(Resumen);
    // The result is held so that the cleanup runs before main returns it.
    const int r = CorreIntercalados(argc, argv, resumen);
    // gForma is a global and would otherwise be destroyed after main, when the QApplication is
    // already gone. It also goes before the data modules deleted below.
    gForma.reset();
    delete DMCorvanta;
    DMCorvanta = nullptr;
    delete DMComun;
    DMComun = nullptr;
    return r;
}
