// The exchange file's table writer over 100,000 articulos_maestro rows in
// the text form against the same SELECT read bare (forward-only, every
// column of every row). The two run in turns, A B A B ...; the goal line
// gives the median of the pairs' ratios and their spread.
#include <QApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <cstdio>

#include "BaseBench.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "exchange/CvnExporta.h"
#include "platform/data/Connection.h"

namespace {

const char* kBase = "cvn_bench_exporta";
const QString kSql = QStringLiteral("select * from articulos_maestro where cod_articulo like 'ART%' order by cod_articulo");
constexpr int kPares = 7;

class SinSalida : public TSalidaExporta {
public:
    void Linea(const QString&) override {}
};

bool Lectura() { return LecturaDirecta(kSql) == kArticulosBench; }

bool Exportacion()
{
    TCorridaExporta corrida;
    const bool ok = corrida.Exporta(QStringLiteral("ArticulosBench.txt"), QStringLiteral("Articulos_maestro"), kSql,
                                    QStringLiteral("A"), true, true, false, false);
    return ok && gRegistrosExportados == kArticulosBench;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path())
        || !LlenaCatalogoBench(kBase, QStringLiteral("ART"), {QStringLiteral("001")}))
        return 1;
    if (!IniciaModulosBench("IMPORTACION"))
        return 1;
    CreaDMCorvanta();
    SinSalida salida;
    FijaSalidaExporta(&salida);
    // the file goes to memory where the machine has it: on disk its writing
    // waited on what earlier benchmarks had left to flush (2.2 to 4.0 from
    // run to run), which is the disk's, not the export's
    QTemporaryDir enMemoria(QStringLiteral("/dev/shm/cvn_bench_exporta-XXXXXX"));
    gDirectorioExporta = (enMemoria.isValid() ? enMemoria.path() : carpeta.path()) + QLatin1Char('/');
    // one of each first: caches and the file system warm
    Lectura();
    Exportacion();
    if (!CorreParIntercalado(kPares, {"exporta", Exportacion}, {"lectura", Lectura}))
        return 1;
    const RazonBench r = RazonPares("exporta", "lectura");
    std::printf("Exportación a texto de %d artículos: %.0f ms; lectura sola: %.0f ms; %s\n", kArticulosBench,
                r.msMedido, r.msBase, TextoRazon(r, "3").c_str());
    FijaSalidaExporta(nullptr);
    delete DMCorvanta;
    DMCorvanta = nullptr;
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
