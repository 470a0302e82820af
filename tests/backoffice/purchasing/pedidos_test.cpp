// The order data module through the harness: line maths, the save with its
// receipt into stock, reopening, payable, back-dated recomputation, edit
// lock and attribute rows, and the failure of any statement of an apply.
#include <QDateTime>
#include <gtest/gtest.h>

#include "backoffice/purchasing/CvnCargaPedido.h"
#include "core/util/CvnClasesOperacion.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "support/corvanta/ArnesPedidos.h"

namespace {

using test::Existencia;
using test::Valor;

double Num(const QString& sql) { return Valor(sql).toDouble(); }
QString Txt(const QString& sql) { return Valor(sql).toString().trimmed(); }

class Pedidos : public test::ArnesPedidos {
protected:
    void SetUp() override
    {
        gEnlaceConcentrador = 0;
        ArnesPedidos::SetUp();
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        gEnlaceConcentrador = 0;
        ArnesPedidos::TearDown();
    }
    // Back-dated movements are allowed; the next apply is dated `dias` ago.
    void FechaAtras(int dias)
    {
        ASSERT_EQ(test::Exec("update generales set alta_movim_cualquier_dia='S'"), "");
        dm->CargaGenerales();
        pedidos->Hooks.PideFechaMovimiento = [dias](QDate& f) {
            f = f.addDays(-dias);
            return true;
        };
    }
    void SinFechaAtras()
    {
        ASSERT_EQ(test::Exec("update generales set alta_movim_cualquier_dia='N'"), "");
        dm->CargaGenerales();
        pedidos->Hooks.PideFechaMovimiento = nullptr;
    }
    // A receipt of `cantidad` A100 at `precio`, applied (dated `dias` ago).
    int Recibe(double cantidad, double precio, int dias = 0)
    {
        if (dias > 0)
            FechaAtras(dias);
        Nuevo("080", "PRV01");
        EXPECT_TRUE(Renglon("A100", cantidad, precio));
        EXPECT_TRUE(Afecta());
        SinFechaAtras();
        return pedidos->IdPedidoActual;
    }
};

// --- line maths ------------------------------------------------------------------------

TEST_F(Pedidos, ImporteDeRenglonYPartesDelPedido)
{
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 3, 10.00, -1, 10, 2));
    EXPECT_DOUBLE_EQ(pedidos->DataGridPedido->FieldByName("Total").AsFloat(), 25.00);

    // subtotal 1000 with 5 % and a bonus of 50: 900, the bonus shared by base / 950
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 6, 100));
    ASSERT_TRUE(Renglon("G600", 4, 100));
    data::DataSet& p = *pedidos->DataPedido;
    p.Edit();
    p.FieldByName("DescuentoFinVenta").SetAsFloat(5);
    p.FieldByName("BonificaFinVenta").SetAsFloat(50);
    p.Post();
    pedidos->CalculaTotalPedido();
    EXPECT_DOUBLE_EQ(p.FieldByName("Total").AsFloat(), 900);
    data::DataSet& g = *pedidos->DataGridPedido;
    g.First();
    EXPECT_NEAR(g.FieldByName("TotalNeto").AsFloat(), 600 - 30 - 30, 1e-9);   // 570 x 50 / 950
    g.Next();
    EXPECT_NEAR(g.FieldByName("TotalNeto").AsFloat(), 400 - 20 - 20, 1e-9);
    EXPECT_NEAR(g.FieldByName("ValorIva").AsFloat(), 360 * 0.16, 1e-9);
}

// The same line (10 ordered, 8 received, at 100) in every mode a document
// is worked on (its registry), in an open and in a closed order: its amount
// and the order's subtotal take the received quantity while the order is
// received or closed, the ordered one otherwise. And where the line can be
// typed (an open order), "-5" typed into the quantity the mode takes and a
// cost of -100 are posted as 5 and 100, by the grid's own check.
TEST_F(Pedidos, CadaModoTomaLaCantidadQueLeToca)
{
    for (const TClaseOperacion& modo : ModosEdicion())
        for (const QString& estatus : {QStringLiteral("A"), QStringLiteral("C")}) {
            SCOPED_TRACE((modo.codigo + " " + estatus).toStdString());
            Nuevo("080", "PRV01", modo.codigo.at(0));
            pedidos->EstatusPedido = estatus;
            ASSERT_TRUE(Renglon("A100", 10, 100, 8));
            const bool recibida = modo.codigo == QLatin1String("R") || estatus == QLatin1String("C");
            data::DataSet& g = *pedidos->DataGridPedido;
            EXPECT_DOUBLE_EQ(g.FieldByName("Total").AsFloat(), recibida ? 800 : 1000);
            EXPECT_DOUBLE_EQ(pedidos->DataPedido->FieldByName("SubTotal").AsFloat(), recibida ? 800 : 1000);
            // a closed order's grid takes no typing, and the browser's mode
            // ('B', while it reads an order) is no window's: nothing is
            // typed there
            if (estatus == QLatin1String("C") || modo.codigo == QLatin1String("B"))
                continue;
            const char* cantidad = modo.codigo == QLatin1String("R") ? "CantidadRecibeSurte" : "Cantidad";
            ASSERT_TRUE(g.Edit());
            g.FieldByName(cantidad).SetAsFloat(-5);
            g.FieldByName("Precio").SetAsFloat(-100);
            g.Post();
            EXPECT_DOUBLE_EQ(g.FieldByName(cantidad).AsFloat(), 5);
            EXPECT_DOUBLE_EQ(g.FieldByName("Precio").AsFloat(), 100);
            EXPECT_DOUBLE_EQ(g.FieldByName("Total").AsFloat(), 500);
        }
}

TEST_F(Pedidos, SignosYMonedaDeLosRenglonesGuardados)
{
    struct Caso {
        const char* tipo;
        double tipoCambio, cantidad, neto, precio;
    } casos[] = {{"080", 1, 10, -50, 5}, {"SAL", 1, -10, 50, 5}, {"080", 17.5, 10, -875, 87.5}};
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia=50 where cod_articulo='A100'"), "");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.tipoCambio));
        Nuevo(c.tipo, "PRV01");
        if (c.tipoCambio != 1) {
            pedidos->MonedaPedido = "USD";
            pedidos->TipoCambio = c.tipoCambio;
        }
        ASSERT_TRUE(Renglon("A100", 10, 5.00, 0));
        ASSERT_TRUE(Guarda());
        const QString donde = " from pedidos_detalle where sucursal='001' and id_pedido=" +
                              QString::number(pedidos->IdPedidoActual);
        EXPECT_DOUBLE_EQ(Num("select cantidad_pedida" + donde), c.cantidad);
        EXPECT_DOUBLE_EQ(Num("select total_neto" + donde), c.neto);
        EXPECT_DOUBLE_EQ(Num("select precio" + donde), c.precio);
    }
    // a branch's orders are numbered from 1
    EXPECT_EQ(Num("select min(id_pedido) from pedidos_maestro where sucursal='001'"), 1);
    EXPECT_EQ(Num("select max(id_pedido) from pedidos_maestro where sucursal='001'"), 3);
}

// --- receipt, reopening, payable -----------------------------------------------------------

TEST_F(Pedidos, RecibeReabreYVuelveAAfectar)
{
    gEnlaceConcentrador = 1;
    ASSERT_EQ(test::Exec("delete from sucursales"), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "001"}}), "");
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia=0, costo_promedio=0 "
                         "where cod_articulo='A100'"),
              "");
    // 5 at 10.00 two days ago, then 10 at 12.00 today
    const int primero = Recibe(5, 10.00, 2);
    EXPECT_EQ(primero, 1);
    pedidos->NumFactura = "F-1";
    pedidos->ImporteFactura = 120;
    const int id = Recibe(10, 12.00);
    test::FilaExistencia e = Existencia("A100");
    EXPECT_DOUBLE_EQ(e.existencia, 15);
    EXPECT_DOUBLE_EQ(e.promedio, 11.33);
    EXPECT_DOUBLE_EQ(e.ultima, 12);
    EXPECT_DOUBLE_EQ(Num("select ultimo_costo from provedores_costos where cod_provedor='PRV01' "
                         "and cod_articulo_base='A100'"),
                     12);
    const QString pedido = " from pedidos_maestro where sucursal='001' and id_pedido=" +
                           QString::number(id);
    EXPECT_EQ(Txt("select estatus" + pedido), "C");
    const int mov = Valor("select id_movimiento" + pedido).toInt();
    ASSERT_GT(mov, 0);
    const QString movimiento = " where sucursal='001' and id_movimiento=" + QString::number(mov);
    EXPECT_DOUBLE_EQ(Num("select total_movimiento from movimientos_maestro" + movimiento), -120);
    EXPECT_DOUBLE_EQ(Num("select total_neto from movimientos_detalle" + movimiento), -120);
    EXPECT_DOUBLE_EQ(Num("select cantidad from movimientos_detalle" + movimiento), 10);
    EXPECT_DOUBLE_EQ(Num("select existencia_articulo from movimientos_detalle" + movimiento), 15);
    EXPECT_DOUBLE_EQ(Num("select costo_promedio from movimientos_detalle" + movimiento), 11.33);
    const QString pagar = " from pedidos_por_pagar where sucursal='001' and id_pedido=" +
                          QString::number(id);
    EXPECT_EQ(Txt("select estatus" + pagar), "A");
    EXPECT_DOUBLE_EQ(Num("select total_pagado" + pagar), 0);
    EXPECT_DOUBLE_EQ(Num("select total_factura" + pagar), 120);

    // reopening: stock and costs of before, the movement gone, the head office told
    ASSERT_EQ(test::Exec("update pedidos_por_pagar set total_pagado=30"), "");
    ASSERT_TRUE(Afecta());
    e = Existencia("A100");
    EXPECT_DOUBLE_EQ(e.existencia, 5);
    EXPECT_DOUBLE_EQ(e.promedio, 10);
    EXPECT_DOUBLE_EQ(e.ultima, 10);
    EXPECT_EQ(Txt("select estatus" + pedido), "A");
    EXPECT_EQ(Num("select id_movimiento" + pedido), 0);
    EXPECT_EQ(Num("select count(*) from movimientos_detalle" + movimiento), 0);
    EXPECT_EQ(Num("select count(*) from movimientos_maestro" + movimiento), 0);
    EXPECT_EQ(Num("select count(*) from concentrador_modificados where id_tabla='eped' and "
                  "accion_cm='B' and codigo1='" + QString::number(id) + "'"),
              1);

    // applied again with another invoice: one payable, its number and payments kept
    pedidos->NumFactura = "F-2";
    pedidos->ImporteFactura = 150;
    ASSERT_TRUE(Afecta());
    EXPECT_EQ(Num("select count(*)" + pagar), 1);
    EXPECT_DOUBLE_EQ(Num("select total_factura" + pagar), 150);
    EXPECT_DOUBLE_EQ(Num("select total_pagado" + pagar), 30);
    EXPECT_EQ(Txt("select num_factura" + pagar), "F-1");
    EXPECT_DOUBLE_EQ(Existencia("A100").existencia, 15);
}

TEST_F(Pedidos, PaquetesPiezasGratisYTipoSinCostos)
{
    // 3 packs of 12 of the ROJ row: 3 into the row, 36 pieces at Precio / 12
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A200-ROJ", 3, 24.00));
    ASSERT_TRUE(Afecta());
    EXPECT_DOUBLE_EQ(Existencia("A200", "ROJ").existencia, 3);
    EXPECT_DOUBLE_EQ(Existencia("A200", "ROJ").promedio, 24);
    EXPECT_DOUBLE_EQ(Existencia("A200").existencia, 36);
    EXPECT_DOUBLE_EQ(Existencia("A200").promedio, 2);

    // 10 paid and 2 free: 12 in stock, the free pieces on the movement line
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 10, 10.00, -1, 0, 0, 2));
    ASSERT_TRUE(Afecta());
    EXPECT_DOUBLE_EQ(Existencia("A100").existencia, 17);
    const int mov = Valor("select id_movimiento from pedidos_maestro where id_pedido=" +
                          QString::number(pedidos->IdPedidoActual))
                        .toInt();
    EXPECT_DOUBLE_EQ(Num("select cuantos_gratis from movimientos_detalle where id_movimiento=" +
                         QString::number(mov)),
                     2);
    EXPECT_DOUBLE_EQ(Num("select cantidad_sin_cargo from pedidos_detalle where id_pedido=" +
                         QString::number(pedidos->IdPedidoActual)),
                     2);

    // a type without costs moves stock and dates only
    const test::FilaExistencia antes = Existencia("A100");
    Nuevo("ENN");
    ASSERT_TRUE(Renglon("A100", 3, 99.00));
    ASSERT_TRUE(Afecta());
    const test::FilaExistencia despues = Existencia("A100");
    EXPECT_DOUBLE_EQ(despues.existencia, antes.existencia + 3);
    EXPECT_DOUBLE_EQ(despues.promedio, antes.promedio);
    EXPECT_DOUBLE_EQ(despues.ultima, antes.ultima);
}

// In a pharmacy, a supplier whose wholesaler settings say so spreads the
// cost of a receipt over its free pieces: 10 paid and 2 free at 12 enter at
// 10 each; with the setting off at 12. Nothing has to be set by the form.
TEST_F(Pedidos, PiezasGratisBajanElCostoCuandoElMayoristaLoDice)
{
    gEsFarmacia = true;
    // the supplier form writes the option whether or not a process has a file
    const struct {
        const char* marca;
        const char* archivo;
        double costo;
    } casos[] = {{"S", "PEDIDO.TXT", 10}, {"N", "PEDIDO.TXT", 12}, {"S", "", 10}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.marca) + " " + c.archivo);
        ASSERT_EQ(test::Exec("delete from importacion_farmacias"), "");
        ASSERT_EQ(test::InsertaFila("importacion_farmacias",
                                    {{"cod_provedor", "PRV01"}, {"mayorista", "FANASA"}, {"proceso", "PEDIDOS"},
                                     {"nombre_archivo", c.archivo},
                                     {"articulos_gratis_afectan_costo", c.marca}}),
                  "");
        pedidos->GratisAfectanCosto = false;
        Nuevo("080", "PRV01");
        ASSERT_TRUE(Renglon("A100", 10, 12.00, -1, 0, 0, 2));
        ASSERT_TRUE(Afecta());
        EXPECT_DOUBLE_EQ(Existencia("A100").ultima, c.costo);
        EXPECT_DOUBLE_EQ(Num("select ultimo_costo from provedores_costos where cod_provedor='PRV01' "
                             "and cod_articulo_base='A100'"),
                         c.costo);
    }
    ASSERT_EQ(test::Exec("delete from importacion_farmacias"), "");
    gEsFarmacia = false;
}

// A back-dated receipt needs its day: Cancel at the prompt asks again
// until a day is accepted, and the movement carries that day.
TEST_F(Pedidos, CancelarLaFechaDelMovimientoLaVuelveAPedir)
{
    ASSERT_EQ(test::Exec("update generales set alta_movim_cualquier_dia='S'"), "");
    dm->CargaGenerales();
    int preguntas = 0;
    QDate elegida;
    pedidos->Hooks.PideFechaMovimiento = [&](QDate& f) {
        if (++preguntas < 3)
            return false;
        f = elegida = f.addDays(-2);
        return true;
    };
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 4, 10.00));
    ASSERT_TRUE(Afecta());
    SinFechaAtras();
    EXPECT_EQ(preguntas, 3);
    const int mov = Valor("select id_movimiento from pedidos_maestro where id_pedido=" +
                          QString::number(pedidos->IdPedidoActual))
                        .toInt();
    ASSERT_GT(mov, 0);
    EXPECT_EQ(Valor("select fecha_hora_movim from movimientos_maestro where id_movimiento=" + QString::number(mov))
                  .toDateTime(),
              QDateTime(elegida, QTime(0, 0)));
}

TEST_F(Pedidos, ArticuloSinFilaEnLaSucursalDeshaceLaRecepcion)
{
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 1, 10.00));
    ASSERT_TRUE(Renglon("G600", 1, 10.00));
    ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo='G600'"), "");
    ui::testing::Script script;
    script.Modal(1);
    EXPECT_FALSE(Afecta());
    EXPECT_TRUE(script.Texts().join("|").contains(
        QString::fromUtf8("No existe el artículo G600 en la sucursal 001")))
        << script.Report().toStdString();
    EXPECT_DOUBLE_EQ(Existencia("A100").existencia, 5);
    EXPECT_EQ(Num("select count(*) from pedidos_maestro"), 0);
    EXPECT_EQ(Num("select count(*) from movimientos_maestro"), 0);
    EXPECT_EQ(pedidos->EstatusPedido, "A");
}

// --- back-dated recomputation ----------------------------------------------------------------

TEST_F(Pedidos, RecepcionFechadaAyerRecalculaLaVentaDeHoy)
{
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia=0, costo_promedio=0 "
                         "where cod_articulo='A100'"),
              "");
    Recibe(5, 10.00, 3);
    // a sale of 3 today, written by the movement writer as the till does
    Nuevo("VTA");
    ASSERT_TRUE(Renglon("A100", 3, 20.00));
    ASSERT_TRUE(Afecta());
    const int venta = Valor("select id_movimiento from pedidos_maestro where id_pedido=" +
                            QString::number(pedidos->IdPedidoActual))
                          .toInt();
    EXPECT_DOUBLE_EQ(Existencia("A100").existencia, 2);

    Recibe(10, 12.00, 1);
    const QString linea = " from movimientos_detalle where id_movimiento=" + QString::number(venta);
    EXPECT_DOUBLE_EQ(Num("select existencia_articulo" + linea), 12);
    EXPECT_DOUBLE_EQ(Num("select costo_promedio" + linea), 11.33);
    const test::FilaExistencia e = Existencia("A100");
    EXPECT_DOUBLE_EQ(e.existencia, 12);
    EXPECT_DOUBLE_EQ(e.promedio, 11.33);
}

TEST_F(Pedidos, FilasDeAtributoIgualAsusMovimientos)
{
    // two cells of one line, received yesterday after an exit of one today
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A200-AZU", 4, 5.00));
    ASSERT_TRUE(Afecta());
    Nuevo("SAL");
    ASSERT_TRUE(Renglon("A200-AZU", 1, 5.00));
    ASSERT_TRUE(Afecta());

    FechaAtras(1);
    Nuevo("080", "PRV01");
    ASSERT_TRUE(RenglonMatriz("A200", 7, 5, 5, 6.00));
    Celda(7, "A200", "AZU", "", 2, 2);
    Celda(7, "A200", "ROJ", "", 3, 3);
    ASSERT_TRUE(Afecta());
    for (const char* a : {"AZU", "ROJ"}) {
        SCOPED_TRACE(a);
        const double suma = Num(QString("select sum(cantidad + cuantos_gratis) from movimientos_detalle "
                                        "where codigo_articulo='A200' and cod_atributo1='") +
                                a + "'");
        EXPECT_DOUBLE_EQ(Existencia("A200", a).existencia, suma);
    }
    EXPECT_DOUBLE_EQ(Existencia("A200", "AZU").existencia, 5);
    EXPECT_EQ(Num("select count(*) from pedidos_atributos where id_pedido=" +
                  QString::number(pedidos->IdPedidoActual)),
              2);
}

// --- edit locks ------------------------------------------------------------------------------

TEST_F(Pedidos, AlIniciarSeLiberanLosCandadosDeEstaCaja)
{
    // orders left locked: by this till (3) here, by till 2 here, by till 3 of another branch
    const char* filas[][3] = {{"1", "001", "-3"}, {"2", "001", "-2"}, {"3", "002", "-3"}, {"4", "001", "0"}};
    for (const auto& f : filas)
        ASSERT_EQ(test::Exec(QString("insert into pedidos_maestro (id_pedido, sucursal, estatus, "
                                     "cod_movimiento, caja_pedido) values (%1,'%2','A','080',%3)")
                                 .arg(f[0], f[1], f[2])),
                  "");
    DMPedidos = nullptr;
    CreaDMPedidos();
    std::unique_ptr<TDMPedidos> creado(DMPedidos);
    DMPedidos = pedidos.get();
    EXPECT_EQ(Txt("select group_concat(concat(id_pedido,sucursal,':',caja_pedido) order by id_pedido) "
                  "from pedidos_maestro"),
              "1001:3,2001:-2,3002:-3,4001:0");
}

// --- loading a stored order ---------------------------------------------------------------

TEST_F(Pedidos, CargaConLecturasPreviasIgualALaDeCadaRenglon)
{
    // lines of every kind: plain with a cheaper supplier, kit, not in stock,
    // matrix, a cell, a cost of status B, one without a stock row, a code in
    // lower case and one no longer in the master; a line without cost
    ASSERT_EQ(test::Exec("delete from provedores_maestro where cod_provedor='PRV02'"), "");
    ASSERT_EQ(test::Exec("insert into provedores_maestro (cod_provedor, nombre, dias_credito) "
                         "values ('PRV02','PROVEEDOR DOS',0)"),
              "");
    ASSERT_EQ(test::Exec("insert into provedores_costos (cod_provedor, cod_articulo_base, "
                         "ultimo_costo, estatus) values ('PRV01','A100',11,'N'),"
                         "('PRV02','A100',9,'N'),('PRV02','E500',1,'N'),('PRV01','G600',4,'B')"),
              "");
    ASSERT_EQ(test::Exec("update generales set sugiere_costo_pedido='P'"), "");
    dm->CargaGenerales();
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A200-AZU", 2, 5.00));
    ASSERT_TRUE(Renglon("A100", 3, 12.00));
    ASSERT_TRUE(Renglon("K300", 1, 30.00));
    ASSERT_TRUE(Renglon("N400", 2, 5.00));
    ASSERT_TRUE(Renglon("E500", 4, 2.00));
    ASSERT_TRUE(Renglon("G600", 1, 8.00));
    ASSERT_TRUE(RenglonMatriz("A200", 9, 5, 5, 6.00));
    Celda(9, "A200", "ROJ", "", 5, 5);
    ASSERT_TRUE(Guarda());
    const int id = pedidos->IdPedidoActual;
    const QString alta = "insert into pedidos_detalle (id_pedido, sucursal, id_articulo, "
                         "codigo_articulo, cod_articulo_base, es_un_componente, cantidad_pedida, "
                         "cantidad_recibe_surte, precio) values (" + QString::number(id) + ",'001',";
    ASSERT_EQ(test::Exec(alta + "101,'a100','A100','N',1,1,12)"), "");
    ASSERT_EQ(test::Exec(alta + "102,'Z999','Z999','N',1,1,3)"), "");
    ASSERT_EQ(test::Exec(alta + "103,'E500','E500','N',2,2,0)"), "");
    ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo='E500'"), "");

    // the load's statements counted; without joint reads (refused) each line
    // looks its rows up itself
    auto carga = [&](bool juntas, int& sentencias) {
        QString error;
        EXPECT_TRUE(pedidos->LocalizaPedidoMaestro(id, "001", error)) << error.toStdString();
        pedidos->ContadorComponentes = 0;   // kits numbered alike in both loads
        data::SetStatementFault([juntas, &sentencias](data::Connection&, const QString& sql) {
            if (!juntas && sql.contains("in (select codigo_articulo"))
                return QString("sin lecturas previas");
            ++sentencias;
            return QString();
        });
        EXPECT_TRUE(CargaPedidoEnRejilla(*pedidos, id, "001", 1));
        data::SetStatementFault({});
        QStringList filas;
        data::DataSet& g = *pedidos->DataGridPedido;
        for (g.First(); !g.Eof(); g.Next()) {
            QStringList f;
            for (int c = 0; c < g.FieldCount(); ++c)
                f << g.Fields(c).FieldName() + "=" + g.Fields(c).AsString();
            filas << f.join(' ');
        }
        filas << pedidos->DataPedido->FieldByName("SubTotal").AsString()
              << pedidos->DataPedido->FieldByName("Total").AsString();
        return filas;
    };
    int juntas = 0, sueltas = 0;
    const QStringList conLecturas = carga(true, juntas);
    const QStringList renglonPorRenglon = carga(false, sueltas);
    ASSERT_EQ(conLecturas.size(), 12);   // ten lines and the two totals
    for (int i = 0; i < conLecturas.size(); ++i)
        EXPECT_EQ(conLecturas[i].toStdString(), renglonPorRenglon.value(i).toStdString());
    EXPECT_LT(juntas * 3, sueltas) << juntas << " " << sueltas;
    // the cheaper supplier and the cost's status reach the grid
    data::DataSet& g = *pedidos->DataGridPedido;
    ASSERT_TRUE(g.Locate("Codigo", "A100"));
    EXPECT_EQ(g.FieldByName("ProvedorMasBarato").AsString(), "PROVEEDOR DOS");
    ASSERT_TRUE(g.Locate("Codigo", "G600"));
    EXPECT_EQ(g.FieldByName("EstatusProvedor").AsString(), "B");
}

// --- failures -------------------------------------------------------------------------------

TEST_F(Pedidos, FallarCualquierSentenciaDeUnaAfectacionNoDejaNada)
{
    // an order with a kit, a matrix line and a payable, saved open
    auto prepara = [this] {
        test::ReiniciaPedidos();
        Nuevo("080", "PRV01");
        ASSERT_TRUE(Renglon("K300", 1, 30.00));
        ASSERT_TRUE(RenglonMatriz("A200", 9, 2, 2, 6.00));
        Celda(9, "A200", "AZU", "", 2, 2);
        ASSERT_TRUE(Guarda());
        pedidos->NumFactura = "F-9";
        pedidos->ImporteFactura = 42;
    };
    data::Connection con;
    ASSERT_TRUE(con.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()));
    auto foto = [&] {
        return test::TableSnapshot(
            con.Database(), {"articulos_existencias", "movimientos_maestro", "movimientos_detalle",
                             "pedidos_maestro", "pedidos_detalle", "pedidos_atributos",
                             "pedidos_por_pagar", "provedores_costos", "concentrador_modificados"});
    };
    prepara();
    int sentencias = 0;
    data::SetStatementFault(data::FailNthStatement(1 << 30, "x", &sentencias));
    ASSERT_TRUE(Afecta());
    data::SetStatementFault({});
    EXPECT_EQ(Txt("select estatus from pedidos_maestro"), "C");
    EXPECT_EQ(Num("select count(*) from pedidos_por_pagar"), 1);
    // the kit's two pieces of A100 and the matrix cell moved stock
    EXPECT_DOUBLE_EQ(Existencia("A100").existencia, 7);
    EXPECT_DOUBLE_EQ(Existencia("A200", "AZU").existencia, 2);

    // the notices of the failures are read here, not answered one by one
    const auto reporte = ui::testing::SetFailureReporter([](const QString&) {});
    int fallidas = 0;
    for (int k = 1; k <= sentencias; ++k) {
        SCOPED_TRACE(k);
        prepara();
        const QString inicio = foto();
        data::SetStatementFault(data::FailNthStatement(k, "falla inyectada"));
        ui::testing::Script script;
        const bool ok = Afecta();
        data::SetStatementFault({});
        if (ok)
            continue;   // a look-up whose failure changes nothing
        ++fallidas;
        EXPECT_EQ(foto(), inicio);
        EXPECT_EQ(pedidos->EstatusPedido, "A");
        // the header the module holds is the stored one, not the one the
        // rolled-back run had written and read back
        const data::DataSet& m = *pedidos->DataPedidoMaestro;
        if (m.Active() && !m.IsEmpty()) {
            EXPECT_EQ(m.FieldByName("estatus").AsString().trimmed(), "A");
        }
    }
    ui::testing::SetFailureReporter(reporte);
    EXPECT_GT(fallidas, 15);
}

} // namespace
