// A posting is written whole or not at all: whichever statement fails, and
// whichever step fails without a text.
#include "RegistroCorte.h"

#include "platform/data/Command.h"
#include "platform/data/FaultInjection.h"
#include "pos/sale/CvnTarjetasRegaloVenta.h"

using ui::testing::Script;

namespace {

const char* kTarjeta = "0010000000042";

} // namespace

class FallasRegistro : public RegistroCorte {
protected:
    void SetUp() override
    {
        RegistroCorte::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Ejecuta("delete from pagos where cod_pago='TRL'");
        Ejecuta("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, "
                "tipo_pago, tipo_cambio, limite_pago) values ('TRL','TARJETA REGALO',3,'N','L',1,"
                "50000)");
        Ejecuta("insert into tarjetas_regalo (sucursal_genera, id_tarjeta, id_movimiento_genera) "
                "values ('001', 42, 7)");
        ASSERT_TRUE(CargaFormasPago(data::Fragment()));
        // a customer of the sale, so that his purchase statistics are written too
        Ejecuta("delete from clientes where numero_cliente=77");
        Ejecuta("insert into clientes (numero_cliente, sucursal, nombre) values (77, '001', "
                "'CLIENTE 77')");
        AbreCorte("03", 100);
    }

    // A kit (1002 with two components), 1001 with a free 1010, a store
    // gift card sold; paid 100 with the local card and the rest in cash.
    void VentaCompleta()
    {
        Renglon("1002", 1, 32);
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_TRUE(g.Edit());
        g.FieldByName("Tiene_componentes").SetAsString("P");
        g.FieldByName("Id_componente").SetAsInteger(1);
        ASSERT_TRUE(g.Post());
        data::DataSet& c = *DMComun->DataGridComponentes;
        if (!c.Active()) {
            ASSERT_TRUE(c.CreateDataSet());
        }
        for (const char* codigo : {"1005", "1003"}) {
            ASSERT_TRUE(c.Append());
            c.FieldByName("IdComponente").SetAsInteger(1);
            c.FieldByName("CodArticulo").SetAsString(codigo);
            c.FieldByName("CodDepto").SetAsString("01");
            c.FieldByName("Cantidad").SetAsFloat(2);
            ASSERT_TRUE(c.Post());
        }
        Renglon("1001", 2, 6.5);
        ASSERT_TRUE(g.Edit());
        g.FieldByName("cod_artic_gratis").SetAsString("1010");
        g.FieldByName("num_artic_gratis").SetAsInteger(1);
        ASSERT_TRUE(g.Post());
        Renglon("1008", 1, 100, "I");
        Totales(145);
        Paga("TRL", 100, kTarjeta);
        Paga("EFE", 45);
        data::DataSet& v = *venta->DataVenta;
        ASSERT_TRUE(v.Edit());
        v.FieldByName("NumeroCliente").SetAsInteger(77);
        v.FieldByName("SucursalCliente").SetAsString("001");
        ASSERT_TRUE(v.Post());
    }
};

TEST_F(FallasRegistro, EveryFailingStatementLeavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(VentaCompleta());
    const QString antes = Foto();
    // the statements the posting sends: taken inside a transaction of the
    // test's own, which the posting leaves to it and the test undoes
    QStringList sentencias;
    {
        data::Connection& c = *DMComun->Conexion0();
        ASSERT_TRUE(c.BeginTrans());
        data::SetStatementFault([&sentencias](data::Connection&, const QString& sql) {
            sentencias << sql.trimmed();
            return QString();
        });
        Script script;
        int folio = 0, id = 0;
        EXPECT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
        data::SetStatementFault({});
        ASSERT_TRUE(c.RollbackTrans());
        caja.tickets.clear();
    }
    ASSERT_EQ(Foto(), antes);
    const int enviadas = int(sentencias.size());
    ASSERT_GT(enviadas, 20);
    for (int k = 1; k <= enviadas; ++k) {
        SCOPED_TRACE(k);
        SCOPED_TRACE(sentencias[k - 1].left(80).toStdString());
        // two reads of the common module the customer statistics may miss:
        // the server's clock (the till's is taken instead) and the customer
        // read back after his row was written
        const QString& sql = sentencias[k - 1];
        if ((k > 1 && sql.startsWith("select CURRENT_TIMESTAMP")) ||
            (sql.startsWith("select * from clientes") &&
             sentencias[k - 2].startsWith("update clientes")))
            continue;
        data::SetStatementFault(data::FailNthStatement(k, "falla inducida"));
        Script script;
        script.Modal(1);
        int folio = 0, id = 0;
        const bool ok = Registra("010", folio, id, script);
        data::SetStatementFault({});
        ASSERT_FALSE(ok);
        ASSERT_EQ(Foto(), antes);
        ASSERT_EQ(Avisos(script).size(), 1);
        const QString aviso = Avisos(script)[0];
        // an unread customer is reported as not there
        EXPECT_TRUE(aviso.contains("falla inducida") ||
                    aviso == "No se puede recuperar id movimiento" ||
                    aviso == "Cliente 77 Sucursal 001 no existente")
            << aviso.toStdString();
        EXPECT_TRUE(gTarjetasRegaloVenta.isEmpty());
        EXPECT_TRUE(caja.tickets.isEmpty());
    }
    Script script;
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    // the whole posting: kit and free rows, the card redeemed, one card sold
    EXPECT_EQ(Texto("select group_concat(concat(id_articulo,':',codigo_articulo,':',"
                    "id_componente,':',es_un_componente,':',cantidad) order by id_articulo) "
                    "from movimientos_detalle"),
              "1:1002:1:N:-1,2:1005:1:S:-2,3:1003:1:S:-2,4:1001:4:N:-2,5:1010:4:N:-1,"
              "6:1008:6:N:-1");
    EXPECT_EQ(Real("select precio from movimientos_detalle where codigo_articulo='1010'"),
              0.000001);
    EXPECT_EQ(Entero("select id_movimiento_canjea from tarjetas_regalo where id_tarjeta=42"), 1);
    ASSERT_EQ(gTarjetasRegaloVenta.size(), 1);
    EXPECT_EQ(gTarjetasRegaloVenta[0].Renglon, 3);
    EXPECT_EQ(NumeroTarjetaRegalo("001", gTarjetasRegaloVenta[0].IdTarjeta), "0010000000043");
    EXPECT_EQ(Entero("select id_movimiento_genera from tarjetas_regalo where id_tarjeta=43"), 1);
    EXPECT_EQ(Texto("select concat(veces_compra1,'|',total_compra1) from clientes where "
                    "numero_cliente=77"),
              "1|145");
}

// Part of a card is no card: 2.5 gift cards sold number two, 3 number three
// (a quantity stored a hair under 3 included).
TEST_F(FallasRegistro, GiftCardsSoldAreTheWholeUnits)
{
    for (const double cantidad : {2.5, 2.9999999999, 3.0}) {
        SCOPED_TRACE(cantidad);
        NuevaVenta();
        Renglon("1008", cantidad, 100, "I");
        Totales(cantidad * 100);
        Paga("EFE", cantidad * 100);
        Script script;
        int folio = 0, id = 0;
        ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
        EXPECT_EQ(gTarjetasRegaloVenta.size(), cantidad < 2.9 ? 2 : 3);
        EXPECT_EQ(Entero("select count(*) from tarjetas_regalo where id_movimiento_genera=" +
                         QString::number(id)),
                  cantidad < 2.9 ? 2 : 3);
    }
}

// A layaway paid off at once moves its stock but prints no gift notes, so
// its gift cards get no numbers either: a number belongs to a printed note.
TEST_F(FallasRegistro, ALayawayPaidOffNumbersNoGiftCard)
{
    Ejecuta("delete from movimientos_tipos where codigo_movimiento='APA'");
    Ejecuta("insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,"
            "ticket_o_factura) values ('APA','APARTADOS','A','S','T')");
    for (const char* t : {"apartados_maestro", "apartados_articulos", "apartados_pagos"})
        Ejecuta(QString("delete from ") + t);
    NuevaVenta("APA");
    Renglon("1008", 2, 100, "I");
    Totales(200);
    Paga("EFE", 200);
    Script script;
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("APA", folio, id, script)) << script.Report().toStdString();
    EXPECT_GT(id, 0);   // paid off: the layaway's movement is written
    EXPECT_TRUE(gTarjetasRegaloVenta.isEmpty());
    EXPECT_EQ(Entero("select count(*) from tarjetas_regalo where id_movimiento_genera=" + QString::number(id)), 0);
}

TEST_F(FallasRegistro, StepFailingWithoutTextShowsTheGeneralMessage)
{
    ASSERT_NO_FATAL_FAILURE(VentaCompleta());
    // the sale folio counter left where its next number is 0: a step that
    // fails without a text of the server
    Ejecuta("delete from folios where id_folio='VEN' and id_caja=0");
    Ejecuta("insert into folios values ('VEN', 0, -1, 'Ventas', '0')");
    const QString antes = Foto();
    Script script;
    script.Modal(1);
    int folio = 0, id = 0;
    EXPECT_FALSE(Registra("010", folio, id, script));
    EXPECT_EQ(Avisos(script), QStringList{"No se pudo completar esta operación."});
    EXPECT_EQ(Foto(), antes);
}

TEST_F(FallasRegistro, UsedLocalGiftCardRollsTheSaleBack)
{
    Ejecuta("update tarjetas_regalo set id_movimiento_canjea=5 where id_tarjeta=42");
    Renglon("1001", 2, 6.5);
    Totales(13);
    Paga("TRL", 13, kTarjeta);
    const QString antes = Foto();
    Script script;
    script.Modal(1);
    int folio = 0, id = 0;
    EXPECT_FALSE(Registra("010", folio, id, script));
    EXPECT_EQ(Avisos(script), QStringList{"Tarjeta de Regalo 0010000000042 ya utilizada"});
    EXPECT_EQ(Foto(), antes);
}

TEST_F(FallasRegistro, MissingCutRollsTheSaleBack)
{
    Renglon("1001", 2, 6.5);
    Totales(13);
    Paga("EFE", 13);
    Ejecuta("delete from cortes_resumen");
    const QString antes = Foto();
    Script script;
    script.Modal(1);
    int folio = 0, id = 0;
    EXPECT_FALSE(Registra("010", folio, id, script));
    EXPECT_EQ(Avisos(script), QStringList{"Corte 1 del cajero 03 no encontrado"});
    EXPECT_EQ(Foto(), antes);
}

TEST_F(FallasRegistro, AnOpenTransactionOfTheCallerIsLeftToIt)
{
    Renglon("1001", 2, 6.5);
    Totales(13);
    Paga("EFE", 13);
    data::Connection& c = *DMComun->Conexion0();
    ASSERT_TRUE(c.BeginTrans());
    Script script;
    int folio = 0, id = 0;
    EXPECT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    // still the caller's: nothing committed until he says so
    EXPECT_TRUE(c.InTransaction());
    EXPECT_EQ(Entero("select count(*) from movimientos_maestro"), 0);
    ASSERT_TRUE(c.RollbackTrans());
    EXPECT_EQ(Entero("select count(*) from movimientos_maestro"), 0);
}
