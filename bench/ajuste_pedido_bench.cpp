// Adjusting a closed receipt followed by 50,000 movement lines of its
// article (stock and average rebuilt on every line and on the stock row, in
// one transaction) against the bare loop of the same UPDATEs by key in one
// transaction. The two run interleaved (Intercalado.h); the line gives the
// median of the per-pair ratios and their spread.
#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BaseBench.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"

namespace {

const char* kBase = "cvn_bench_ajuste_pedido";
// Has to be a multiple of kPorMovimiento: both the seed and the bare loop divide them, here into
// 500 movements.
constexpr int kLineas = 50000;
constexpr int kPorMovimiento = 100;
// An upper limit: OtraRonda may stop after three pairs.
constexpr int kPares = 5;
// The same moment stands as literal text in the statements of Siembra; change both together.
const QDateTime kRecibo(QDate(2024, 3, 1), QTime(9, 0));

// Seeds one receipt of 100,000 pieces at cost 12 as movement 1, with its closed order, then 50,000
// sales of one piece each. The chain of conditions stops at the first statement that fails.
bool Siembra()
{
    // The two movement types are deleted first so that the insert does not meet rows already
    // there.
    if (!EjecutaBench("delete from movimientos_tipos where codigo_movimiento in ('080','VTA')") ||
        !EjecutaBench("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, "
                      "tipo_movim, afecta_costos) values ('080','COMPRA','E','E','A'),"
                      "('VTA','VENTA','S','S','N')") ||
        !EjecutaBench("insert into articulos_maestro (cod_articulo, descripcion_larga, inventariable, activo) "
                      "values ('B1','ARTICULO B1','S','S')") ||
        !EjecutaBench("insert into articulos_existencias (cod_articulo, sucursal, existencia, "
                      "costo_promedio, costo_ultima_entrada, piezas_por_empaque) values "
                      "('B1','001',10,12,12,1)") ||
        !EjecutaBench("update generales set decimales=2") ||
        !EjecutaBench("insert into movimientos_maestro (id_movimiento, sucursal, cod_movimiento, "
                      "fecha_hora_movim) values (1,'001','080','2024-03-01 09:00:00')") ||
        !EjecutaBench("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
                      "codigo_articulo, cantidad, precio, es_un_componente) values "
                      "(1,'001',1,'B1',100000,12,'N')") ||
        !EjecutaBench("insert into pedidos_maestro (id_pedido, sucursal, estatus, cod_movimiento, "
                      "id_movimiento, fecha_hora_pedido) values (1,'001','C','080',1,'2024-03-01 09:00:00')") ||
        !EjecutaBench("insert into pedidos_detalle (id_pedido, sucursal, id_articulo, codigo_articulo, "
                      "cantidad_pedida, cantidad_recibe_surte) values (1,'001',1,'B1',100000,100000)"))
        return false;
    // the sales after it: 500 movements of 100 lines, a minute apart
    const QString movimientos = QString::number(kLineas / kPorMovimiento);
    if (!EjecutaBench("insert into movimientos_maestro (id_movimiento, sucursal, cod_movimiento, "
                      "fecha_hora_movim) select seq + 1, '001', 'VTA', '" +
                      kRecibo.toString("yyyy-MM-dd hh:mm:ss") + "' + interval (seq * 60) second from seq_1_to_" +
                      movimientos) ||
        !EjecutaBench("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
                      "codigo_articulo, cantidad, precio, es_un_componente) select seq div " +
                      QString::number(kPorMovimiento) + " + 2, '001', seq % " + QString::number(kPorMovimiento) +
                      " + 1, 'B1', -1, 20, 'N' from seq_0_to_" + QString::number(kLineas - 1)))
        return false;
    // Comes last so that it runs after the update of generales above.
    return DMComun->CargaGenerales();
}

// The same lines rewritten bare, by key, in one transaction, and the stock row.
bool Directo(int n)
{
    data::Connection& c = *DMComun->Conexion0();
    QSqlQuery q(c.Database());
    if (!c.BeginTrans())
        return false;
    // The start moves with n so that every pass writes new values; the server need not rewrite a
    // row that already holds the same ones. Pass 0 goes from 100000 down to 50000, pass 1 from
    // 100001 down to 50001.
    double existencia = 100000 + n;
    auto ejecuta = [&](const QString& sql) {
        if (q.exec(sql))
            return true;
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return false;
    };
    if (!ejecuta(QString("update movimientos_detalle set existencia_articulo=%1, costo_promedio=12, "
                         "costo_ultima_entrada=12 where id_movimiento=1 and sucursal='001' and id_articulo=1")
                     .arg(existencia)))
        return false;
    // Visits the sales in the order they were seeded, m + 2 being the ids Siembra gave. The stock
    // drops by one before it is written, so the first sale of pass 0 gets 99999.
    for (int m = 0; m < kLineas / kPorMovimiento; ++m)
        for (int l = 1; l <= kPorMovimiento; ++l)
            if (!ejecuta(QString("update movimientos_detalle set existencia_articulo=%1, costo_promedio=12, "
                                 "costo_ultima_entrada=12 where id_movimiento=%2 and sucursal='001' and "
                                 "id_articulo=%3")
                             .arg(--existencia)
                             .arg(m + 2)
                             .arg(l)))
                return false;
    // The stock row takes what is left after the last sale.
    if (!ejecuta(QString("update articulos_existencias set costo_promedio=12, costo_ultima_entrada=12, "
                         "existencia=%1 where cod_articulo='B1' and cod_atributo1='' and cod_atributo2='' "
                         "and sucursal='001'")
                     .arg(existencia)))
        return false;
    // The commit falls within the timed call, so its cost counts in the baseline.
    return c.CommitTrans();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    // The order matters: Siembra ends on DMComun, so the modules are started before it.
    if (!PreparaBaseBench(kBase, carpeta.path()) || !IniciaModulosBench("CATALOGOS") || !Siembra())
        return 1;
    gUsuario = QStringLiteral("00");
    auto pedidos = std::make_unique<TDMPedidos>();
    // The global only points at the module; the unique_ptr keeps the ownership.
    DMPedidos = pedidos.get();
    // Both run on over all the pairs: avisos adds up every progress call, and n numbers the bare
    // passes for Directo.
    int avisos = 0, n = 0;
    const auto ajusta = [&] {
        QString error;
        if (pedidos->AjustaPedidoCerrado(1, QStringLiteral("001"), 1, kRecibo, kRecibo, QString(), true, true,
                                         [&](const QString&, int, int) { ++avisos; }, error))
            return true;
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    };
    // The names are the keys under which the times are stored, and RazonPares below must ask for
    // the same ones. The adjustment goes first in each pair.
    if (!CorreParIntercalado(kPares, {"ajuste", ajusta}, {"directo", [&] { return Directo(n++); }}))
        return 1;
    const RazonBench r = RazonPares("ajuste", "directo");
    // The total of progress calls is divided by the pairs: 15 calls over 3 pairs print as 5. The
    // max avoids a division by zero when no pair gave a ratio. The goal of 2 is only printed; a
    // higher ratio does not change the exit code.
    std::printf("Ajuste de un pedido cerrado seguido de %d renglones de su artículo (%d avisos de avance por "
                "ajuste): %.1f ms; UPDATE por llave de los mismos renglones en una transacción: %.1f ms; %s\n",
                kLineas, avisos / std::max(r.pares, 1), r.msMedido, r.msBase, TextoRazon(r, "2").c_str());
    // Released by hand so that it goes before DMComun; left to the end of main, it would go after
    // it.
    pedidos.reset();
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
