// A till selling while the back office applies a wholesaler's file: a
// DROGUEROS catalogue of 20,000 lines (all of articles already here, their
// prices changed) through the wholesaler window's article process, while a
// second connection posts a sale of one of the file's articles every second
// (folio, movement, its line and the stock row, one transaction). Each
// sale's wait is its time less its own time (its median with nothing else
// running); a sale the server refuses (lock wait exceeded, deadlock) is
// counted and fails the benchmark.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "BaseBench.h"
#include "LineaDroguerosBench.h"
#include "CajaBench.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnImportaFarmacias.h"
#include "platform/data/Connection.h"
#include "platform/files/Encoding.h"

namespace {

const char* kBase = "cvn_bench_mayorista_venta";
constexpr int kLineas = 20000;

bool Siembra()
{
    QStringList s{
        "delete from impuestos",
        "insert into impuestos (cod_impuesto, descripcion, porcentaje, iva_o_ieps, id_fiscal) values ('A', 'IVA 16', 16, 'I', 1)",
        "delete from categorias_definicion",
        "delete from categorias_maestro",
        "insert into categorias_definicion values ('1', 'DEPARTAMENTO'), ('2', 'FAMILIA'), ('3', 'CONTROL SSA')",
        "insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, cod_iva) values "
        "('1', 'IA', 'IVA=16.00%', 'A'), ('2', 'FAR', 'FARMACEUTICO', 'A')",
        "insert into provedores_maestro (cod_provedor, nombre) values ('P01', 'DROGUERIA')",
        "update generales set precios_con_impuesto_incluido = 'N', decimales = 2",
        "insert into importacion_farmacias (cod_provedor, mayorista, proceso, nombre_archivo, afecta_clasificacion, "
        "afecta_descripcion, afecta_costo_provedor, aplica_descuento, afecta_costo_medio, afecta_costo_ultimo, "
        "suma_impuesto_precio, afecta_precios_en_linea, genera_cambio_precios, agrega_en_cambio_precios) values "
        "('P01', 'DROGUEROS', 'ALTA ARTICULOS', 'x', 'S', 'S', 'S', 'N', 'N', 'S', 'N', 'S', 'S', 'S')"};
    QStringList m, e;
    for (int i = 1; i <= kLineas; ++i) {
        const QString b = Ean(i);
        m << "('" + b + "', 'ARTICULO', 'A', 'IA', 'FAR')";
        e << "('" + b + "', '001', '" + b + "', 10, 1000000)";
        if (m.size() == 1000) {
            s << "insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1, cod_cate2) values " +
                     m.join(',');
            s << "insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) "
                 "values " + e.join(',');
            m.clear();
            e.clear();
        }
    }
    for (const QString& sql : std::as_const(s))
        if (!EjecutaBench(sql))
            return false;
    return true;
}

bool EscribeArchivo(const QString& ruta, int ronda)
{
    QStringList l;
    for (int i = 1; i <= kLineas; ++i)
        l << Linea(i, 1000 + ronda * 10 + (i % 7));
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) &&
           f.write(files::ToWindows1252(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) > 0;
}

QString CodigoVendido(int articulo) { return Ean(articulo); }

} // namespace

int main(int argc, char** argv)
{
    PresupuestoBench(120);
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !IniciaModulosBench("IMPORTACION") || !Siembra())
        return 1;
    gSucursal = QStringLiteral("001");
    gUsuario = QStringLiteral("00");
    gEsFarmacia = true;
    if (!BuscaImportacionFarmacias(QString(), QString(), QStringLiteral("EXPORTA PEDIDOS")))
        return 1;
    TfrmImportaFarmacias forma;
    forma.Fila = {QStringLiteral("P01"), QStringLiteral("DROGUEROS"), QStringLiteral("ALTA ARTICULOS"), QString(),
                  QString(), "S", "S", "S", "N", "N", "S", "N", "S", "S", "S"};
    forma.FechaProceso = QDate::currentDate();

    // the till's own time for a sale, nothing else running
    double propio = 0;
    if (!TiempoPropioDeVenta(kBase, [](int i) { return CodigoVendido(1 + i * 997 % kLineas); }, propio))
        return 1;

    // the file applied while the till sells every second
    const QString archivo = QDir(carpeta.path()).filePath(QStringLiteral("CATALOGO.TXT"));
    if (!EscribeArchivo(archivo, 1))
        return 1;
    TVentasDuranteTrabajo ventas;
    double segundos = 0;
    VendeCadaSegundoMientrasMide(
        kBase, propio, [](int n) { return CodigoVendido(1 + (n * 7919) % kLineas); },
        [&] { return (forma.ImportaArticulos(archivo, false, false), true); }, segundos, ventas);
    const std::vector<double>& esperas = ventas.esperas;
    const QStringList& rechazos = ventas.rechazos;
    const bool aplicado = forma.LineasActualizadas == kLineas;
    if (!aplicado)
        std::fprintf(stderr, "%d de %d renglones: %s\n", forma.LineasActualizadas, kLineas,
                     qPrintable(forma.Memo1->toPlainText().right(400)));
    const double maxima = esperas.empty() ? 0 : *std::max_element(esperas.begin(), esperas.end());
    std::printf("Catálogo de %d renglones aplicado en %.1f s (%s); %zu ventas durante él, una por segundo "
                "(propio tiempo de una venta %.1f ms)\n",
                kLineas, segundos, aplicado ? "entero" : "NO aplicado", esperas.size() + size_t(rechazos.size()),
                propio);
    std::printf("espera más larga de una venta más allá de su propio tiempo: %.3f s (meta <= 1 s); ventas "
                "rechazadas: %lld (meta 0)\n",
                maxima / 1e3, static_cast<long long>(rechazos.size()));
    if (!rechazos.isEmpty())
        std::printf("primer rechazo: %s\n", qPrintable(rechazos.first()));
    std::printf("razón %.2f (meta <= 1)\n", maxima / 1e3);
    delete DMComun;
    DMComun = nullptr;
    // a sale refused fails the benchmark, as a file not applied does
    return aplicado && rechazos.isEmpty() ? 0 : 1;
}
