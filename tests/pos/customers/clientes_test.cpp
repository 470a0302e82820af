// Customer statistics, points, receivables and wallet rows of a posting.
#include <QDir>
#include <QFile>

#include "DocumentosCliente.h"
#include "core/util/CvnClasesOperacion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "support/corvanta/OtraCaja.h"

namespace {

class ClientesVenta : public DocumentosCliente {
protected:
    int AnoServidor()
    {
        QDateTime ahora;
        dm->FechaHoraServidor(ahora);
        return ahora.date().year();
    }
    double Cuenta(const QString& columna, int cliente, int movimiento)
    {
        return Valor(QString("select %1 from clientes_cobrar_maestro where numero_cliente=%2 and "
                             "id_movim_opera=%3")
                         .arg(columna)
                         .arg(cliente)
                         .arg(movimiento))
            .toDouble();
    }
    QString Estatus(int cliente, int movimiento)
    {
        return Valor(QString("select estatus from clientes_cobrar_maestro where numero_cliente=%1 "
                             "and id_movim_opera=%2")
                         .arg(cliente)
                         .arg(movimiento))
            .toString();
    }
};

TEST_F(ClientesVenta, ThreeFullYearBucketsMoveDownForANewYear)
{
    const int y = AnoServidor();
    Operacion("VEN", "V", "S");
    Cliente(51, {{"ano_compra1", y - 3}, {"veces_compra1", 1}, {"total_compra1", 10},
                 {"ano_compra2", y - 2}, {"veces_compra2", 2}, {"total_compra2", 20},
                 {"ano_compra3", y - 1}, {"veces_compra3", 3}, {"total_compra3", 30}});
    Renglon("1001", 1, 75);
    Encabezado({{"Total", 75.0}});
    QString mensaje;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return ActualizaClienteVenta(700, 1, m, momento); }, mensaje))
        << mensaje.toStdString();
    const QString sql = "select %1 from clientes where numero_cliente=51";
    EXPECT_EQ(Valor(sql.arg("ano_compra1")).toInt(), y - 2);
    EXPECT_EQ(Valor(sql.arg("veces_compra1")).toInt(), 2);
    EXPECT_EQ(Valor(sql.arg("total_compra2")).toDouble(), 30);
    EXPECT_EQ(Valor(sql.arg("ano_compra3")).toInt(), y);
    EXPECT_EQ(Valor(sql.arg("veces_compra3")).toInt(), 1);
    EXPECT_EQ(Valor(sql.arg("total_compra3")).toDouble(), 75);
    EXPECT_EQ(Valor(sql.arg("modificado")).toString(), "S");
    // DataClientes shows the new values
    EXPECT_EQ(dm->DataClientes->FieldByName("ano_compra3").AsInteger(), y);

    // a return of this year takes its amount off and still counts
    Operacion("DEV", "V", "E");
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return ActualizaClienteVenta(701, 2, m, momento); }, mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(Valor(sql.arg("veces_compra3")).toInt(), 2);
    EXPECT_EQ(Valor(sql.arg("total_compra3")).toDouble(), 0);
}

TEST_F(ClientesVenta, AnotherTillsPostingForTheSameCustomerIsNotLost)
{
    const int y = AnoServidor();
    Operacion("VEN", "V", "S");
    Cliente(52, {{"ano_compra1", y}, {"veces_compra1", 4}, {"total_compra1", 100}});
    Renglon("1001", 1, 10);
    Encabezado({{"Total", 10.0}});
    // this till read the customer when it was assigned; the other one posts
    // 25.00 for him meanwhile, as its own ActualizaClienteVenta writes it
    test::OtraCaja otra({"select * from clientes where numero_cliente=52 for update",
                         "update clientes set veces_compra1=5, total_compra1=125 where "
                         "numero_cliente=52"});
    QString mensaje;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return ActualizaClienteVenta(710, 1, m, momento); }, mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(otra.Termina(), "");
    EXPECT_EQ(Valor("select veces_compra1 from clientes where numero_cliente=52").toInt(), 6);
    EXPECT_EQ(Valor("select total_compra1 from clientes where numero_cliente=52").toDouble(), 135);
}

TEST_F(ClientesVenta, RedeemedPointsRoundHalvesToEven)
{
    Ejecuta("update generales set pesos_x_puntos='10'");
    ASSERT_TRUE(dm->CargaGenerales());
    struct Caso {
        std::vector<double> pagos;
        int puntos;
    } casos[] = {{{55.0, 34.0}, 9}, {{45.0}, 4}, {{}, 0}};
    for (const Caso& c : casos) {
        venta->DataFormasPago->EmptyDataSet();
        for (double p : c.pagos)
            Pago("PTS", p, {{"RedimePuntos", "S"}});
        Pago("EFE", 100, {{"RedimePuntos", "N"}});
        int puntos = -1;
        CalculaPuntosRedimidos(puntos);
        EXPECT_EQ(puntos, c.puntos);
    }
}

TEST_F(ClientesVenta, EarnedPointsFollowTheTenders)
{
    Ejecuta("update generales set forma_asignar_puntos_cf='I', puntos_x_pesos='0'");
    ASSERT_TRUE(dm->CargaGenerales());
    Operacion("VEN", "V", "S");
    Renglon("1001", 2.7, 5, {{"Puntos_otorga", 5}});
    Encabezado({{"Total", 13.5}});
    struct Caso {
        const char* otorga;
        double pagado;
        int puntos;
    } casos[] = {{"", 13.5, 10}, {"2X", 13.5, 30}, {"2X", 10, 10}, {"-2", 13.5, 0}, {"-1", 13.5, 10}};
    for (const Caso& c : casos) {
        venta->DataFormasPago->EmptyDataSet();
        Pago("EFE", c.pagado, {{"PuntosOtorga", c.otorga}});
        int ganados = 0;
        CalculaPuntosGanados(ganados);
        EXPECT_EQ(ganados, c.puntos) << c.otorga << " " << c.pagado;
    }
}

TEST_F(ClientesVenta, ACreditSaleOpensAReceivableThatAPaymentOrAReturnSettles)
{
    Operacion("VEN", "V", "S");
    Cliente(53, {{"saldo_actual1", 1000}, {"dias_credito", 30}});
    Renglon("1001", 1, 500);
    Pago("CRE", 500, {{"AfectaSaldo", "1"}});
    Encabezado({{"Total", 500.0}});
    QString mensaje;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return ActualizaClienteVenta(800, 11, m, momento); }, mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(Valor("select saldo_actual1 from clientes where numero_cliente=53").toDouble(), 500);
    EXPECT_EQ(Estatus(53, 800), "P");
    EXPECT_EQ(Cuenta("importe_cargo", 53, 800), 500);
    EXPECT_EQ(Valor("select importe_opera from clientes_cobrar_detalle where numero_cliente=53 and "
                    "id_movim_opera=800")
                  .toDouble(),
              500);

    // a customer payment of the whole amount
    Operacion("ABO", "B", "N", {{"afectar_saldo_cliente", "1"}});
    data::DataSet& a = *venta->DataGridAbonos;
    ASSERT_TRUE(a.Append());
    a.FieldByName("IdMovimOpera").SetAsInteger(800);
    a.FieldByName("CantidadPagada").SetAsFloat(500);
    ASSERT_TRUE(a.Post());
    QDateTime monedero = momento;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return RegistraAbonosCliente(12, monedero, m, momento.addSecs(5)); },
        mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(Estatus(53, 800), "C");

    // a return of another credit sale settles it 'L' on the recovered sale
    Operacion("VEN", "V", "S");
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return ActualizaClienteVenta(801, 13, m, momento); }, mensaje))
        << mensaje.toStdString();
    Operacion("DEV", "V", "E");
    gIdMovimientoRecuperado = 801;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return ActualizaClienteVenta(802, 14, m, momento.addSecs(60)); },
        mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(Estatus(53, 801), "L");
    EXPECT_EQ(Cuenta("importe_abonado", 53, 801), -500);
    EXPECT_EQ(Valor("select count(*) from clientes_cobrar_maestro where numero_cliente=53 and "
                    "id_movim_opera=802")
                  .toInt(),
              0);
}

// The same customer payment of 200 on a receivable of 1,000 with 500 paid,
// made under an operation of every movement kind: it adds 200 to what was
// paid, except in a return-type operation (movement 'E'), which takes the
// 200 back.
TEST_F(ClientesVenta, APaymentIsTakenBackOnlyInAReturnTypeOperation)
{
    for (const TClaseOperacion& movim : ClasesMovimiento()) {
        SCOPED_TRACE(movim.codigo.toStdString());
        Ejecuta("delete from clientes_cobrar_maestro where numero_cliente=57");
        Ejecuta("delete from clientes_cobrar_detalle where numero_cliente=57");
        Cliente(57, {{"saldo_actual1", 1000}});
        ASSERT_EQ(test::InsertaFila("clientes_cobrar_maestro", {{"sucursal", "001"},
                                                                {"numero_cliente", 57},
                                                                {"sucursal_cliente", "001"},
                                                                {"id_movim_opera", 880},
                                                                {"estatus", "P"},
                                                                {"importe_cargo", 1000},
                                                                {"importe_abonado", -500}}),
                  "");
        Operacion("ABO" + movim.codigo, "B", movim.codigo, {{"afectar_saldo_cliente", "1"}});
        data::DataSet& a = *venta->DataGridAbonos;
        a.EmptyDataSet();
        ASSERT_TRUE(a.Append());
        a.FieldByName("IdMovimOpera").SetAsInteger(880);
        a.FieldByName("CantidadPagada").SetAsFloat(200);
        ASSERT_TRUE(a.Post());
        Encabezado({{"Total", 200.0}});
        QDateTime monedero = momento;
        QString mensaje;
        ASSERT_TRUE(EnTransaccion(
            [&](QString& m) { return RegistraAbonosCliente(20, monedero, m, momento); }, mensaje))
            << mensaje.toStdString();
        EXPECT_EQ(Cuenta("importe_abonado", 57, 880), movim.codigo == QLatin1String("E") ? -300 : -700);
    }
}

// A credit tender saved with its rate left empty (stored 0) is a tender in
// pesos, as the cut counts it: the customer owes the sale, not 0.00.
TEST_F(ClientesVenta, ACreditTenderWithoutARateOwesItsAmountInPesos)
{
    struct Caso {
        double tipoCambio, pagado, pesos;
    } casos[] = {{0, 75, 75}, {1, 75, 75}, {17.5, 10, 175}};
    int movimiento = 830;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipoCambio);
        ++movimiento;
        Ejecuta("delete from clientes_cobrar_maestro where numero_cliente=55");
        Ejecuta("delete from clientes_cobrar_detalle where numero_cliente=55");
        Operacion("VEN", "V", "S");
        Cliente(55);
        venta->DataFormasPago->EmptyDataSet();
        Pago("CRE", c.pagado, {{"AfectaSaldo", "1"}, {"TipoCambio", c.tipoCambio}});
        Encabezado({{"Total", c.pesos}});
        QString mensaje;
        ASSERT_TRUE(EnTransaccion(
            [&](QString& m) { return ActualizaClienteVenta(movimiento, 1, m, momento); }, mensaje))
            << mensaje.toStdString();
        EXPECT_EQ(Cuenta("importe_cargo", 55, movimiento), c.pesos);
        EXPECT_EQ(Valor(QString("select importe_opera from clientes_cobrar_detalle where "
                                "numero_cliente=55 and id_movim_opera=%1")
                            .arg(movimiento))
                      .toDouble(),
                  c.pesos);
        EXPECT_EQ(Valor("select saldo_actual1 from clientes where numero_cliente=55").toDouble(),
                  -c.pesos);
    }
}

TEST_F(ClientesVenta, AFreeReturnAssociatedWithASalePaysBackThatSale)
{
    Operacion("VEN", "V", "S");
    Cliente(54);
    Renglon("1001", 1, 200);
    Pago("CRE", 200, {{"AfectaSaldo", "2"}});
    Encabezado({{"Total", 200.0}});
    QString mensaje;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return ActualizaClienteVenta(820, 1, m, momento); }, mensaje))
        << mensaje.toStdString();
    Operacion("DEV", "V", "E");
    gDevolucionLibre = true;
    gIdVentaAsociadaDevolucion = 820;
    gIdMovimientoRecuperado = 999;
    ASSERT_TRUE(EnTransaccion(
        [&](QString& m) { return ActualizaClienteVenta(821, 2, m, momento.addSecs(60)); }, mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(Estatus(54, 820), "L");
    EXPECT_EQ(Valor("select count(*) from clientes_cobrar_maestro where numero_cliente=54 and "
                    "id_movim_opera=999")
                  .toInt(),
              0);
}

TEST_F(ClientesVenta, WalletRowsOfOneMovementAreOneMinuteApart)
{
    Operacion("VEN", "V", "S");
    QDateTime fecha = momento;
    QString mensaje;
    ASSERT_TRUE(RegistraMovimientoMonedero(930, "TARJ1", 'C', "AUTORIZACION", "OP", "", 0, 50, 150,
                                           fecha, mensaje))
        << mensaje.toStdString();
    ASSERT_TRUE(RegistraMovimientoMonedero(930, "TARJ1", 'P', "A", "OP", "", 0, 5, 155, fecha,
                                           mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(fecha, momento.addSecs(120));
    EXPECT_EQ(Valor("select fecha from movimientos_monedero where id_movimiento=930 and "
                    "nombre_opera='PROMOCION'")
                  .toDateTime(),
              momento.addSecs(60));
    EXPECT_EQ(Valor("select autorizacion from movimientos_monedero where id_movimiento=930 and "
                    "nombre_opera='RECARGA'")
                  .toString(),
              "AUTORI");
    Operacion("DEV", "V", "E");
    ASSERT_TRUE(RegistraMovimientoMonedero(931, "TARJ1", 'C', "", "", "", 0, 50, 100, fecha, mensaje));
    EXPECT_EQ(Valor("select importe from movimientos_monedero where id_movimiento=931").toDouble(), -50);
    EXPECT_EQ(Valor("select nombre_opera from movimientos_monedero where id_movimiento=931").toString(),
              "CANCELA RECARGA");
}

TEST_F(ClientesVenta, GiftRegistryPurchasesAreRecordedPerLine)
{
    Operacion("VEN", "V", "S");
    Renglon("1001", 2, 10, {{"IdEventoMesaRegalo", "EV1"}});
    Renglon("1002", 1, 10);
    QString mensaje;
    ASSERT_TRUE(RegistraRegalosAdquiridos(940, mensaje, momento)) << mensaje.toStdString();
    EXPECT_EQ(Valor("select count(*) from mesa_regalos_adquiridos where id_movimiento=940").toInt(), 1);
    EXPECT_EQ(Valor("select cantidad from mesa_regalos_adquiridos where id_movimiento=940").toDouble(), 2);
}

} // namespace

namespace {

QString Bitacoras()
{
    QString todo;
    const QDir dir(gDirectorioTrabajo);
    for (const QString& f : dir.entryList({"*.LOG"}, QDir::Files)) {
        QFile archivo(dir.filePath(f));
        if (archivo.open(QIODevice::ReadOnly))
            todo += QString::fromLatin1(archivo.readAll());
    }
    return todo;
}

TEST_F(ClientesVenta, AFailedWalletShareUpdateIsLoggedAndThePaymentGoesOn)
{
    Operacion("ABO", "B", "N", {{"afectar_saldo_cliente", "1"}});
    Cliente(55);
    gUsaMonedero = true;
    gDescuentoMonederoDevolucion = 5;
    gTarjetaMonedero = "TARJ9";
    Ejecuta("delete from movimientos_detalle where id_movimiento=850");
    ASSERT_EQ(test::InsertaFila("movimientos_detalle",
                                {{"id_movimiento", 850}, {"sucursal", "001"}, {"id_articulo", 1}}),
              "");
    Ejecuta("drop trigger if exists falla_monedero");
    Ejecuta("create trigger falla_monedero before update on movimientos_detalle for each row "
            "signal sqlstate '45000' set message_text='detalle bloqueado'");
    Renglon("1001", 1, 100,
            {{"Id_movim_recuperado", 850}, {"Id_artic_recuperado", 1},
             {"PtjeDescuentoMonedero", 5}, {"ImporteDescuentoMonedero", 5}});
    data::DataSet& a = *venta->DataGridAbonos;
    ASSERT_TRUE(a.Append());
    a.FieldByName("IdMovimOpera").SetAsInteger(850);
    a.FieldByName("CantidadPagada").SetAsFloat(100);
    ASSERT_TRUE(a.Post());
    QDateTime monedero = momento;
    QString mensaje;
    const bool ok = EnTransaccion(
        [&](QString& m) { return RegistraAbonosCliente(3, monedero, m, momento); }, mensaje);
    Ejecuta("drop trigger falla_monedero");
    ASSERT_TRUE(ok) << mensaje.toStdString();
    EXPECT_TRUE(Bitacoras().contains(
        "No se actualizó el descuento de monedero del movimiento 850: "))
        << Bitacoras().toStdString();
    EXPECT_EQ(Valor("select importe from movimientos_monedero where id_movimiento=850 and "
                    "nombre_opera='PROMOCION'")
                  .toDouble(),
              5);
    EXPECT_EQ(Valor("select importe_abonado from clientes_cobrar_maestro where numero_cliente=55 "
                    "and id_movim_opera=850")
                  .toDouble(),
              -100);
}

} // namespace
