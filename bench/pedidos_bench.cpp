// F3 on a received 500-line purchase order (stock, costs, supplier costs,
// movement, order header and lines, payable in one transaction) against
// the bare statements that write the same rows in one transaction. The two
// run interleaved; the line gives the median of the per-pair ratios.
#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "BaseBench.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Sql.h"

namespace {

const char* kBase = "cvn_bench_pedidos";
// The seed, the order and the bare statements all loop to this count, but the 60000 totals in
// Directo are literals worked out from it (500 lines of 10 pieces at 12), so a new count needs new
// totals there.
constexpr int kRenglones = 500;
constexpr int kPares = 9;

// Pads to four digits, so 7 gives P0007. Siembra, OrdenAbierta and Directo all build their codes
// here, which is what makes the order lines and the bare updates hit the seeded rows.
QString Codigo(int i) { return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')); }

// The && chain stops at the first statement that fails and makes the whole seed false. It runs on
// an empty set of articles, and CargaGenerales comes last, after the update of generales.
bool Siembra()
{
    QStringList articulos, existencias;
    for (int i = 1; i <= kRenglones; ++i) {
        articulos << "('" + Codigo(i) + "','ART " + Codigo(i) + "','ARTICULO " + Codigo(i) +
                         "','S','PRV01','S','A')";
        // Every article starts with 50 pieces in branch 001, both costs at 10 and one piece per
        // pack.
        existencias << "('" + Codigo(i) + "','001',50,10,10,1)";
    }
    // The delete goes first so that the row inserted next is the only one with code 080.
    return EjecutaBench("delete from movimientos_tipos where codigo_movimiento='080'") &&
           EjecutaBench("insert into movimientos_tipos (codigo_movimiento, descripcion, "
                   "tipo_de_operacion, tipo_movim, afecta_costos, pide_provedor) values "
                   "('080','COMPRA','E','E','A','S')") &&
           EjecutaBench("insert into provedores_maestro (cod_provedor, nombre, dias_credito) values "
                   "('PRV01','PROVEEDOR UNO',30)") &&
           EjecutaBench("insert into articulos_maestro (cod_articulo, descripcion_corta, "
                   "descripcion_larga, inventariable, cod_provedor, activo, cod_iva) values " +
                   articulos.join(',')) &&
           EjecutaBench("insert into articulos_existencias (cod_articulo, sucursal, existencia, "
                   "costo_promedio, costo_ultima_entrada, piezas_por_empaque) values " +
                   existencias.join(',')) &&
           EjecutaBench("update generales set separador_articulos='-', decimales=2, "
                   "alta_movim_cualquier_dia='N'") &&
           DMComun->CargaGenerales();
}

// A fresh open order of 500 received lines, on screen.
bool OrdenAbierta(TDMPedidos& p)
{
    gModoEdicion = QLatin1Char('R');
    // The same TDMPedidos object serves every pair, so the id, the number and both grids are
    // cleared here; otherwise the new 500 lines would be added to those of the order before.
    p.IdPedidoActual = 0;
    p.EstatusPedido = QStringLiteral("A");
    p.CodMovimiento = QStringLiteral("080");
    p.CodProvedor = QStringLiteral("PRV01");
    p.NumPedido.clear();
    p.UsuarioPedido = gUsuario;
    p.FechaPedido = QDateTime::currentDateTime();
    p.NumFactura = QStringLiteral("F-1");
    p.DataGridPedido->EmptyDataSet();
    p.DataAtributosPedido->EmptyDataSet();
    p.InicializaTotalesPedido();
    p.CargaImpuestosPedido();
    BuscaTipoMovimiento(p.CodMovimiento);
    data::DataSet& g = *p.DataGridPedido;
    for (int i = 1; i <= kRenglones; ++i) {
        p.NuevoRenglonPedido();
        // The code and the quantities get the same value in their "previous" field as in the
        // current one, so a line carries no difference between the two.
        for (const char* c : {"Codigo", "CodigoPrevio"})
            g.FieldByName(c).SetAsString(Codigo(i));
        for (const char* c : {"Cantidad", "CantidadPrevia", "CantidadRecibeSurte",
                              "CantidadRecibeSurtePrevia"})
            g.FieldByName(c).SetAsFloat(10);
        g.FieldByName("Precio").SetAsFloat(12);
        g.FieldByName("PrecioPrevio").SetAsFloat(12);
        g.FieldByName("Descripcion").SetAsString("ARTICULO");
        // 10 pieces at 12 make 120, the amount Directo writes per line; 500 of them add up to its
        // 60000.
        g.FieldByName("Total").SetAsFloat(120);
        g.Post();
    }
    // The subtotal is worked out once, after all the lines are posted.
    p.CalculaSubtotalPedido();
    // This first save only stores the open order. The save that is compared is the second one,
    // made by graba in main with Afectando set to true.
    p.Afectando = false;
    return p.GrabaPedido();
}

// The same rows written bare in one transaction: per line the stock row,
// the supplier cost and the order line; the movement header and its lines,
// the order header and the payable.
bool Directo(int n)
{
    data::Connection& c = *DMComun->Conexion0();
    QSqlQuery q(c.Database());
    // Prints the database error and returns false, so that the calls below can be joined with ||
    // and stop at the first failure.
    auto ejecuta = [&](const QString& sql) {
        if (q.exec(sql))
            return true;
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return false;
    };
    // main passes a counter that grows with each call, so the ids go down: 2000000, then 1999999.
    // Each round therefore inserts under an id of its own, shared by the movement, the order and
    // the payable.
    const QString id = QString::number(2000000 - n);   // below the numbers the save takes
    if (!c.BeginTrans())
        return false;
    QStringList lineas;
    for (int i = 1; i <= kRenglones; ++i) {
        const QString cod = "'" + Codigo(i) + "'";
        // The stock is raised relative to its current value, so it grows by 10 each round, while
        // the costs are set to fixed figures. Stock, supplier cost and order line go as three
        // statements per article.
        if (!ejecuta("update articulos_existencias set costo_promedio=11, "
                     "costo_ultima_entrada=12, fecha_hora_actualizacion=now(), "
                     "fecha_ultima_compra=now(), existencia=existencia+10 where sucursal='001' "
                     "and cod_articulo=" + cod + " and cod_atributo1='' and cod_atributo2=''") ||
            !ejecuta("update provedores_costos set ultimo_costo=12 where cod_articulo_base=" +
                     cod + " and cod_provedor='PRV01'") ||
            !ejecuta("insert into pedidos_detalle (id_pedido, sucursal, id_articulo, "
                     "codigo_articulo, cod_articulo_base, es_un_componente, cantidad_pedida, "
                     "cantidad_recibe_surte, precio, total_neto) values (" + id + ",'001'," +
                     QString::number(i) + "," + cod + "," + cod + ",'N',10,10,12,-120)"))
            return false;
        // The movement lines are only collected here and go out later as one insert with 500 rows.
        // The 60 is the seeded stock of 50 plus the 10 received. Line totals are negative in the
        // movement (-120, and -60000 in its header), while the order header and the payable hold a
        // positive 60000.
        lineas << "(" + id + ",'001'," + QString::number(i) + "," + cod + "," +
                      QString::number(i) + "," + cod + ",'N',10,12,-120,60,11,12)";
    }
    if (!ejecuta("insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, "
                 "num_documento, fecha_hora_movim, cod_movimiento, total_movimiento) values (" +
                 id + ",'001','E'," + id + ",now(),'080',-60000)") ||
        !ejecuta("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
                 "codigo_articulo, id_componente, cod_articulo_base, es_un_componente, cantidad, "
                 "precio, total_neto, existencia_articulo, costo_promedio, "
                 "costo_ultima_entrada) values " + lineas.join(',')) ||
        !ejecuta("insert into pedidos_maestro (id_pedido, sucursal, estatus, cod_movimiento, "
                 "cod_provedor, total_pedido) values (" + id + ",'001','C','080','PRV01',60000)") ||
        !ejecuta("insert into pedidos_por_pagar (id_pedido, sucursal, cod_provedor, "
                 "total_factura) values (" + id + ",'001','PRV01',60000)"))
        return false;
    return c.CommitTrans();
}

} // namespace

// The order of the three preparations matters: the database must exist before the modules start,
// and Siembra uses DMComun, which it needs ready. Any failure ends the run with code 1 before
// anything is measured.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !IniciaModulosBench("CATALOGOS") || !Siembra())
        return 1;
    // Set before any order is built, because OrdenAbierta copies gUsuario into it.
    gUsuario = QStringLiteral("00");
    // The payable is part of the compared work: Directo writes its row in pedidos_por_pagar.
    gUsaCuentasPorPagar = true;
    auto pedidos = std::make_unique<TDMPedidos>();
    // The global only borrows the object; the unique_ptr owns it until the reset at the end.
    DMPedidos = pedidos.get();
    int n = 0;
    // Afectando is true only during this save and goes back to false whether it succeeds or not.
    const auto graba = [&] {
        pedidos->Afectando = true;
        const bool ok = pedidos->GrabaPedido();
        pedidos->Afectando = false;
        return ok;
    };
    // graba needs an open order on screen, so OrdenAbierta is handed over with it. Directo needs
    // no such step, since n++ gives it a fresh id.
    if (!CorreParIntercalado(kPares, {"f3", graba, [&] { return OrdenAbierta(*pedidos); }},
                             {"directo", [&] { return Directo(n++); }}))
        return 1;
    const RazonBench r = RazonPares("f3", "directo");
    std::printf("F3 de un pedido de %d renglones con cuenta por pagar: %.1f ms; sentencias "
                "directas de las mismas filas: %.1f ms; %s\n",
                kRenglones, r.msMedido, r.msBase, TextoRazon(r, "3").c_str());
    // The order module is destroyed before DMComun, and the global is then cleared so that it does
    // not keep a dangling pointer.
    pedidos.reset();
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
