// A till selling while a branch applies the head office's catalogue: the
// exchange's file of 100,000 articles with their stock rows, every price
// and one description in ten changed, through ImportaArticulos, while a
// second connection posts a sale of one of the file's articles every second
// as the till writes it (folio, movement, its line, the stock row and the
// article marked changed, one transaction). Each sale's wait is its time
// less its own time (its median with nothing else running); a sale the
// server refuses (lock wait exceeded) is counted.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "ArchivoIntercambioBench.h"
#include "BaseBench.h"
#include "CajaBench.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Connection.h"

namespace {

const char* kBase = "cvn_bench_importa_venta";

// A copy of an exchange file with every price of articulos_existencias one
// more and the short description of one row in ten of articulos_maestro
// changed; the rows changed (the descriptions among them in
// `descripciones`), or -1.
int CambiaCatalogo(const QString& origen, const QString& destino, int& descripciones)
{
    int cambiados = 0;
    const bool ok = CambiaArchivoIntercambio(
        origen, destino, [&](const QString& tabla, int renglon, QStringList& campos, const TColumnaBench& columna) {
            if (tabla == QLatin1String("ARTICULOS_MAESTRO") && renglon % 10 == 0) {
                const qsizetype i = columna("DESCRIPCION_CORTA");
                if (i > 0 && i < campos.size()) {
                    campos[i] = QStringLiteral("DESCRIPCION CAMBIADA");
                    ++cambiados;
                    ++descripciones;
                }
            } else if (tabla == QLatin1String("ARTICULOS_EXISTENCIAS")) {
                const qsizetype i = columna("PRECIO_VENTA");
                if (i > 0 && i < campos.size()) {
                    campos[i] = QString::number(campos[i].toDouble() + 1, 'f', 2);
                    ++cambiados;
                }
            }
        });
    return ok ? cambiados : -1;
}

QString CodigoVendido(int articulo) { return QStringLiteral("ART") + QString::number(articulo); }

} // namespace

int main(int argc, char** argv)
{
    PresupuestoBench(300);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path())
        || !LlenaCatalogoBench(kBase, QStringLiteral("ART"), {QStringLiteral("001")})
        || !IniciaModulosBench("IMPORTACION"))
        return 1;
    SalidaBench salida;
    FijaSalidaExporta(&salida);
    gSucursal = QStringLiteral("001");

    // the head office's file of the articles with their stock rows (no
    // branch in them: they are this branch's, prices included)
    const QString exportados = carpeta.path() + QStringLiteral("/exporta/");
    QDir().mkpath(exportados);
    gDirectorioExporta = exportados;
    const bool exportado = ExportaArticulos(0, QStringLiteral("A"), QString(), QStringLiteral("ZZZZZZZZZZ"),
                                            QStringLiteral("TODAS"), QStringLiteral("TODAS"), false, false, false, 0);
    gDirectorioExporta = carpeta.path() + QLatin1Char('/');
    const QStringList textos = QDir(exportados).entryList({QStringLiteral("Articulos*.txt")});
    if (!exportado || textos.size() != 1) {
        std::fprintf(stderr, "no se pudo exportar el archivo de artículos: %s\n", qPrintable(salida.ultima));
        return 1;
    }
    const QString archivo = carpeta.path() + QStringLiteral("/Articulos.txt");
    int descripcionesCambiadas = 0;
    const int cambiados = CambiaCatalogo(exportados + textos.first(), archivo, descripcionesCambiadas);
    if (cambiados <= 0) {
        std::fprintf(stderr, "no se pudo cambiar el archivo de artículos\n");
        return 1;
    }

    // the till's own time for a sale, nothing else running
    double propio = 0;
    if (!TiempoPropioDeVenta(kBase, [](int i) { return CodigoVendido(1 + i * 997 % kArticulosBench); }, propio))
        return 1;

    TVentasDuranteTrabajo ventas;
    double segundos = 0;
    const bool ok = VendeCadaSegundoMientrasMide(
        kBase, propio, [](int n) { return CodigoVendido(1 + (n * 7919) % kArticulosBench); },
        [&] { return ImportaArticulos(archivo, false); }, segundos, ventas);
    const std::vector<double>& esperas = ventas.esperas;
    const QStringList& rechazos = ventas.rechazos;
    // applied whole: every description the file changed is there
    const int descripciones = LecturaDirecta(
        QStringLiteral("select cod_articulo from articulos_maestro where descripcion_corta = 'DESCRIPCION CAMBIADA'"));
    const bool aplicado = ok && descripciones == descripcionesCambiadas;
    if (!aplicado)
        std::fprintf(stderr, "no se aplicó entero (%d descripciones cambiadas): %s\n", descripciones,
                     qPrintable(salida.ultima));
    const double maxima = esperas.empty() ? 0 : *std::max_element(esperas.begin(), esperas.end());
    std::printf("Catálogo de %d artículos con sus existencias (%d renglones cambiados) aplicado en %.1f s (%s); "
                "%zu ventas durante él, una por segundo (propio tiempo de una venta %.1f ms)\n",
                kArticulosBench, cambiados, segundos, aplicado ? "entero" : "NO aplicado",
                esperas.size() + size_t(rechazos.size()), propio);
    std::printf("espera más larga de una venta más allá de su propio tiempo: %.3f s (meta <= 1 s); ventas "
                "rechazadas: %lld (meta 0)\n",
                maxima / 1e3, static_cast<long long>(rechazos.size()));
    if (!rechazos.isEmpty())
        std::printf("primer rechazo: %s\n", qPrintable(rechazos.first()));
    std::printf("razón %.2f (meta <= 1)\n", maxima / 1e3);
    FijaSalidaExporta(nullptr);
    delete DMComun;
    DMComun = nullptr;
    return aplicado && rechazos.isEmpty() ? 0 : 1;
}
