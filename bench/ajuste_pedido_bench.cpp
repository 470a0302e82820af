// Adjusting a closed receipt followed by 50,000 movement lines of its
// article (stock and average rebuilt on every line and on the stock row, in
// one transaction) against the bare loop of the same UPDATEs by key in one
// transaction. The two run interleaved; the line gives the median of the
// per-pair ratios and their spread.
#include <QApplication>
#include <QElapsedTimer>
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
constexpr int kLineas = 50000;
constexpr int kPorMovimiento = 100;
constexpr int kPares = 5;
const QDateTime kRecibo(QDate(2024, 3, 1), QTime(9, 0));

bool Siembra()
{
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
    for (int m = 0; m < kLineas / kPorMovimiento; ++m) {
        const int id = m + 2;
        const QString fecha = kRecibo.addSecs(60 * (m + 1)).toString("yyyy-MM-dd hh:mm:ss");
        QStringList lineas;
        for (int l = 1; l <= kPorMovimiento; ++l)
            lineas << QString("(%1,'001',%2,'B1',-1,20,'N')").arg(id).arg(l);
        if (!EjecutaBench(QString("insert into movimientos_maestro (id_movimiento, sucursal, cod_movimiento, "
                                  "fecha_hora_movim) values (%1,'001','VTA','%2')")
                              .arg(id)
                              .arg(fecha)) ||
            !EjecutaBench("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
                          "codigo_articulo, cantidad, precio, es_un_componente) values " +
                          lineas.join(',')))
            return false;
    }
    return DMComun->CargaGenerales();
}

double MedianaDe(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The same lines rewritten bare, by key, in one transaction, and the stock row.
bool Directo(int n, double& ms)
{
    data::Connection& c = *DMComun->Conexion0();
    QSqlQuery q(c.Database());
    QElapsedTimer t;
    t.start();
    if (!c.BeginTrans())
        return false;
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
    for (int m = 0; m < kLineas / kPorMovimiento; ++m)
        for (int l = 1; l <= kPorMovimiento; ++l)
            if (!ejecuta(QString("update movimientos_detalle set existencia_articulo=%1, costo_promedio=12, "
                                 "costo_ultima_entrada=12 where id_movimiento=%2 and sucursal='001' and "
                                 "id_articulo=%3")
                             .arg(--existencia)
                             .arg(m + 2)
                             .arg(l)))
                return false;
    if (!ejecuta(QString("update articulos_existencias set costo_promedio=12, costo_ultima_entrada=12, "
                         "existencia=%1 where cod_articulo='B1' and cod_atributo1='' and cod_atributo2='' "
                         "and sucursal='001'")
                     .arg(existencia)))
        return false;
    const bool ok = c.CommitTrans();
    ms = t.nsecsElapsed() / 1e6;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !IniciaModulosBench("CATALOGOS") || !Siembra())
        return 1;
    gUsuario = QStringLiteral("00");
    auto pedidos = std::make_unique<TDMPedidos>();
    DMPedidos = pedidos.get();
    std::vector<double> ajuste, directo, razones;
    int avisos = 0;
    for (int n = 0; n < kPares; ++n) {
        QString error;
        QElapsedTimer t;
        t.start();
        const bool ok = pedidos->AjustaPedidoCerrado(
            1, QStringLiteral("001"), 1, kRecibo, kRecibo, QString(), true, true,
            [&](const QString&, int, int) { ++avisos; }, error);
        const double a = t.nsecsElapsed() / 1e6;
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        double b = 0;
        if (!Directo(n, b))
            return 1;
        ajuste.push_back(a);
        directo.push_back(b);
        razones.push_back(a / b);
    }
    std::vector<double> orden = razones;
    std::sort(orden.begin(), orden.end());
    std::printf("Ajuste de un pedido cerrado seguido de %d renglones de su artículo: %.1f ms; "
                "UPDATE por llave de los mismos renglones en una transacción: %.1f ms; razón %.2f "
                "(meta <= 2), dispersión %.2f-%.2f en %d pares (%d avisos de avance por ajuste)\n",
                kLineas, MedianaDe(ajuste), MedianaDe(directo), MedianaDe(razones), orden.front(),
                orden.back(), kPares, avisos / kPares);
    pedidos.reset();
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
