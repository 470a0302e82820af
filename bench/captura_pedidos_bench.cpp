// Opening a saved 1,000-line order in the order window (its lines read,
// each validated quietly, the totals) against the bare reads of its lines
// and, per line, its article, stock row and supplier cost row; and the
// order browser's list over 20,000 orders against its bare SELECT. Each pair
// runs interleaved; a line per goal gives the median of the per-pair ratios.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BaseBench.h"
#include "backoffice/purchasing/CvnBuscaPedidos.h"
#include "backoffice/purchasing/CvnCargaPedido.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"

namespace {

// The schema that PreparaBaseBench sets up and the data modules then work on.
const char* kBase = "cvn_bench_captura_pedidos";
constexpr int kRenglones = 1000;
// Must stay a multiple of 2,000, the batch size in Siembra; otherwise the last batch would insert
// too many orders and the list's count check would fail.
constexpr int kPedidos = 20000;
constexpr int kPares = 7;

// Pads to four digits, so 7 gives P0007 and 1000 gives P1000. Seeding and the bare reads both
// build codes here, which keeps them in step.
QString Codigo(int i) { return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')); }

// Seeds order 1 with its 1,000 lines and their articles, stock and supplier costs, then the 20,000
// order headers. It uses DMComun, so main calls it after IniciaModulosBench.
bool Siembra()
{
    // One VALUES list per table, so each is filled by a single statement instead of 1,000. Every
    // line gets exactly one article, one stock row and one cost row, which LecturasPedido relies
    // on for its row count.
    QStringList articulos, existencias, costos, lineas;
    for (int i = 1; i <= kRenglones; ++i) {
        const QString c = "'" + Codigo(i) + "'";
        articulos << "(" + c + ",'ART " + Codigo(i) + "','ARTICULO " + Codigo(i) + "','S','PRV01','S','A')";
        existencias << "(" + c + ",'001',50,10,10,1)";
        costos << "('PRV01'," + c + ",11,'A')";
        lineas << "(1,'001'," + QString::number(i) + "," + c + "," + c + ",'N',10,10,12,-120,20)";
    }
    // Type 080 is deleted first so that its insert cannot collide with a row already there. The
    // chain stops at the first failure.
    if (!EjecutaBench("delete from movimientos_tipos where codigo_movimiento='080'") ||
        !EjecutaBench("insert into movimientos_tipos (codigo_movimiento, descripcion, "
                 "tipo_de_operacion, tipo_movim, afecta_costos, pide_provedor) values "
                 "('080','COMPRA','M','E','A','S')") ||
        !EjecutaBench("insert into provedores_maestro (cod_provedor, nombre, dias_credito) values "
                 "('PRV01','PROVEEDOR UNO',30)") ||
        !EjecutaBench("insert into articulos_maestro (cod_articulo, descripcion_corta, "
                 "descripcion_larga, inventariable, cod_provedor, activo, cod_iva) values " +
                 articulos.join(',')) ||
        !EjecutaBench("insert into articulos_existencias (cod_articulo, sucursal, existencia, "
                 "costo_promedio, costo_ultima_entrada, piezas_por_empaque) values " +
                 existencias.join(',')) ||
        !EjecutaBench("insert into provedores_costos (cod_provedor, cod_articulo_base, ultimo_costo, "
                 "estatus) values " + costos.join(',')) ||
        !EjecutaBench("insert into pedidos_detalle (id_pedido, sucursal, id_articulo, "
                 "codigo_articulo, cod_articulo_base, es_un_componente, cantidad_pedida, "
                 "cantidad_recibe_surte, precio, total_neto, precio_venta_cierre) values " +
                 lineas.join(',')) ||
        !EjecutaBench("update generales set separador_articulos='-', decimales=2"))
        return false;
    // 20,000 orders over 200 days, this branch
    for (int bloque = 0; bloque < kPedidos; bloque += 2000) {
        QStringList filas;
        // i % 200 spreads the orders from 1 January to 18 July 2024, 100 a day. Every third order
        // gets status C and the rest A. Order 1, the one that owns the seeded lines, is among them
        // with status A.
        for (int i = bloque + 1; i <= bloque + 2000; ++i)
            filas << "(" + QString::number(i) + ",'001','N" + QString::number(i) +
                         "', date_add('2024-01-01', interval " + QString::number(i % 200) +
                         " day),'080','" + (i % 3 ? "A" : "C") + "','PRV01','001',1,1000)";
        if (!EjecutaBench("insert into pedidos_maestro (id_pedido, sucursal, num_pedido, "
                     "fecha_hora_pedido, cod_movimiento, estatus, cod_provedor, "
                     "sucursal_destino, tipo_cambio, total_pedido) values " + filas.join(',')))
            return false;
    }
    // Comes last so that DMComun loads the separator and decimals just written to generales.
    return DMComun->CargaGenerales();
}

// Takes a copy, since sorting would break the pairing by position in the caller's vector. The
// vector must not be empty; with an odd size the result is the true middle value.
double MedianaDe(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Reads every column of every row of the statement.
bool Lee(QSqlQuery& q, const QString& sql, int& filas)
{
    // Forward-only spares the driver from keeping rows already passed, so the base stays as cheap
    // as a plain read can be.
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return false;
    }
    const int columnas = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columnas; ++c)
            q.value(c);
        // Adds to the caller's count without resetting it, so several statements can share one
        // total.
        ++filas;
    }
    return true;
}

// The order's bare reads: its lines, then per line its article, its stock
// row and the supplier's cost row.
bool LecturasPedido(double& ms)
{
    // Runs 3,001 statements: one for the lines and three for each of the 1,000 lines. The time
    // includes building their text.
    QSqlQuery q(DMComun->Conexion0()->Database());
    QElapsedTimer t;
    t.start();
    int filas = 0;
    if (!Lee(q, "select * from pedidos_detalle where id_pedido=1 and sucursal='001' order by "
                "id_pedido,sucursal,id_articulo",
             filas))
        return false;
    for (int i = 1; i <= kRenglones; ++i) {
        const QString c = "'" + Codigo(i) + "'";
        if (!Lee(q, "select * from articulos_maestro where cod_articulo=" + c, filas) ||
            !Lee(q, "select * from articulos_existencias where cod_articulo=" + c +
                        " and cod_atributo1='' and cod_atributo2='' and sucursal='001'",
                 filas) ||
            !Lee(q, "select * from provedores_costos where cod_provedor='PRV01' and "
                    "cod_articulo_base=" + c,
                 filas))
            return false;
    }
    ms = t.nsecsElapsed() / 1e6;
    if (filas != kRenglones * 4)
        std::fprintf(stderr, "lecturas: %d filas\n", filas);
    // Expects 4,000 rows: 1,000 lines plus three rows for each. Any other number means the base
    // did not read what it stands for, and the run is dropped.
    return filas == kRenglones * 4;
}

// Prints the median of the pair ratios, which need not equal the ratio of the two medians shown.
// Pairs 10/2, 20/10 and 30/5 give ratios 5, 2 and 6, so 5 is printed, while the medians 20 and 5
// would give 4. meta is only text here; nothing is compared with it.
void Linea(const char* que, const char* base, std::vector<double> a, std::vector<double> b,
           std::vector<double> razones, const char* meta)
{
    std::vector<double> orden = razones;
    std::sort(orden.begin(), orden.end());
    std::printf("%s: %.1f ms; %s: %.1f ms; razón %.2f (meta <= %s), dispersión %.2f-%.2f en %d "
                "pares\n",
                que, MedianaDe(a), base, MedianaDe(b), MedianaDe(razones), meta, orden.front(),
                orden.back(), int(razones.size()));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !IniciaModulosBench("CATALOGOS") || !Siembra())
        return 1;
    gUsuario = QStringLiteral("00");
    gSucursal = QStringLiteral("001");
    gModoEdicion = QLatin1Char('R');
    CreaDMCorvanta();
    auto pedidos = std::make_unique<TDMPedidos>();
    // The global only borrows the module; the unique_ptr in main owns it.
    DMPedidos = pedidos.get();
    pedidos->CargaImpuestosPedido();
    // 080 and PRV01 are the movement type and supplier that Siembra gives order 1, so these have
    // to change together with the seed.
    BuscaTipoMovimiento(QStringLiteral("080"));
    pedidos->CodProvedor = QStringLiteral("PRV01");

    std::vector<double> abre, lecturas, razones;
    double peor = 0;
    // Each turn times the window's load and then the bare reads, so a slow spell on the machine
    // tends to hit both halves of a pair. There is no warm-up: the first turn counts too.
    for (int n = 0; n < kPares; ++n) {
        QElapsedTimer t;
        t.start();
        QString error;
        pedidos->InicializaTotalesPedido();
        // Locates the header, loads the lines and checks that all 1,000 arrived, so a partial load
        // cannot pass as a fast one. Resetting the totals above is inside the timed span as well.
        if (!pedidos->LocalizaPedidoMaestro(1, QStringLiteral("001"), error) ||
            !CargaPedidoEnRejilla(*pedidos, 1, QStringLiteral("001"), 1) ||
            pedidos->DataGridPedido->RecordCount() != kRenglones) {
            std::fprintf(stderr, "el pedido no se abrió %s\n", qPrintable(error));
            return 1;
        }
        const double a = t.nsecsElapsed() / 1e6;
        double b = 0;
        if (!LecturasPedido(b)) {
            std::fprintf(stderr, "lecturas fallidas\n");
            return 1;
        }
        // Keeps the slowest opening, since the 2,000 ms goal is on the worst case and a median
        // would hide it.
        peor = std::max(peor, a);
        abre.push_back(a);
        lecturas.push_back(b);
        razones.push_back(a / b);
    }
    Linea("Abrir un pedido de 1,000 renglones (leer, validar, totales)",
          "lecturas directas de renglones, artículos, existencias y costos", abre, lecturas,
          razones, "4");
    std::printf("Abrir el pedido, la vez más lenta: %.1f ms (meta < 2000 ms)\n", peor);

    gModoEdicion = QLatin1Char('E');
    TFrmBuscaPedidos busca;
    busca.show();
    // The range covers all of 2024, and with it every seeded date.
    busca.DTPDesde->setDate(QDate(2024, 1, 1));
    busca.DTPHasta->setDate(QDate(2024, 12, 31));
    // The choice at index 2 has to let both seeded statuses, A and C, through, because the loop
    // demands all 20,000 orders.
    busca.cmbEstatus->setCurrentIndex(2);
    // Taken once the filters are set, so the bare SELECT uses the same dates and status as the
    // window.
    const QString sql = busca.SentenciaPedidos();
    std::vector<double> lista, select, razonesLista;
    for (int n = 0; n < kPares; ++n) {
        QElapsedTimer t;
        t.start();
        busca.CargaPedidos();
        const double a = t.nsecsElapsed() / 1e6;
        if (pedidos->DataPedidoMaestro->RecordCount() != kPedidos) {
            std::fprintf(stderr, "la lista tiene %d pedidos\n", pedidos->DataPedidoMaestro->RecordCount());
            return 1;
        }
        QSqlQuery q(DMComun->Conexion0()->Database());
        int filas = 0;
        // Restarted after the query object is made, so the base measures only running the
        // statement and reading its rows.
        t.restart();
        if (!Lee(q, sql, filas) || filas != kPedidos) {
            std::fprintf(stderr, "select: %d filas\n", filas);
            return 1;
        }
        const double b = t.nsecsElapsed() / 1e6;
        lista.push_back(a);
        select.push_back(b);
        razonesLista.push_back(a / b);
    }
    Linea("Lista del buscador de pedidos sobre 20,000 pedidos", "SELECT directo", lista, select,
          razonesLista, "2");
    pedidos.reset();
    // Reached whatever the ratios are: missed goals show only in the printed lines, while failed
    // loads or wrong counts return 1 earlier.
    return 0;
}
