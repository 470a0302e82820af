// The exchange file's table writer over 100,000 articulos_maestro rows in
// the text form against the same SELECT read bare (forward-only, every
// column of every row). The two run in turns, A B A B ...; the goal line
// gives the median of the pairs' ratios and their spread.
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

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

double Lectura()
{
    QElapsedTimer t;
    t.start();
    return LecturaDirecta(kSql) == kArticulosBench ? t.nsecsElapsed() / 1e6 : -1;
}

double Exportacion()
{
    QElapsedTimer t;
    t.start();
    TCorridaExporta corrida;
    const bool ok = corrida.Exporta(QStringLiteral("ArticulosBench.txt"), QStringLiteral("Articulos_maestro"), kSql,
                                    QStringLiteral("A"), true, true, false, false);
    return ok && corrida.Registros() == kArticulosBench ? t.nsecsElapsed() / 1e6 : -1;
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
    gDirectorioExporta = carpeta.path() + QLatin1Char('/');
    // one of each first: caches and the file system warm
    Lectura();
    Exportacion();
    std::vector<double> razones;
    double sumaExporta = 0, sumaLectura = 0;
    for (int i = 0; i < kPares; ++i) {
        const double e = Exportacion();
        const double l = Lectura();
        if (e < 0 || l <= 0) {
            std::fprintf(stderr, "la exportación o la lectura falló\n");
            return 1;
        }
        sumaExporta += e;
        sumaLectura += l;
        razones.push_back(e / l);
    }
    std::sort(razones.begin(), razones.end());
    const double mediana = razones[razones.size() / 2];
    std::printf("Exportación a texto de %d artículos: %.0f ms; lectura sola: %.0f ms (promedios de %d pares); "
                "razón %.2f (de %.2f a %.2f) (meta <= 3)\n",
                kArticulosBench, sumaExporta / kPares, sumaLectura / kPares, kPares, mediana, razones.front(),
                razones.back());
    FijaSalidaExporta(nullptr);
    delete DMCorvanta;
    DMCorvanta = nullptr;
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
