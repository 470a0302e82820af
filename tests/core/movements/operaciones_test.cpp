// The named changes to written movements and to a stock row's costs: each
// touches its own row and nothing beside it.
#include <QDateTime>
#include <gtest/gtest.h>

#include "core/movements/CvnMovimientosOperaciones.h"
#include "platform/data/Connection.h"
#include "platform/data/Prepared.h"
#include "support/TestDatabase.h"
#include "support/corvanta/BaseCorvanta.h"

namespace {

// The queries below join their columns in SQL, so this one value lets a test compare a whole row,
// or several rows, in a single EXPECT.
QString Texto(const QString& sql) { return test::Valor(sql).toString(); }

// Rows go in through the test helpers, the change under test runs on con or through a callable,
// and the outcome is read back by query rather than taken from the call's return value.
class OperacionesMovimiento : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-prepared base.
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        // The three tables must be empty: some tests read them back with no where clause and reuse
        // small fixed ids.
        for (const char* t : {"movimientos_maestro", "movimientos_detalle", "movimientos_facturas"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
        // Only articles whose code starts with K are cleared, so a new stock test has to use such
        // a code or its rows stay for the next run.
        ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo like 'K%'"), "");
        ASSERT_TRUE(con.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()))
            << con.LastError().toStdString();
    }

    // Each test gets its own fixture object, so a test may close this connection without affecting
    // the others.
    data::Connection con;
};

// The same movement number at another branch is another movement.
TEST_F(OperacionesMovimiento, HeaderChangesTouchOnlyTheBranchsMovement)
{
    // Both rows share number 5 and customer 3 and differ only in branch; the one at 002 is the
    // control read at the end.
    for (const char* sucursal : {"001", "002"})
        ASSERT_EQ(test::InsertaFila("movimientos_maestro",
                                    {{"id_movimiento", 5}, {"sucursal", sucursal},
                                     {"num_cliente", 3}, {"sucursal_cliente", "001"}}),
                  "");
    QString error;
    // The blanks around the order number are not stored: P-7 is read back.
    ASSERT_TRUE(movimientos::FijaPedidoMovimiento(con, "001", 5, " P-7 ", error))
        << error.toStdString();
    ASSERT_TRUE(movimientos::FijaFechaMovimiento(con, "001", 5,
                                                 QDateTime(QDate(2024, 3, 2), QTime(8, 15)), error))
        << error.toStdString();
    // The members are filled by position: invoices 100 to 101, then customer 0 with an empty
    // branch, which counts as none given. The apostrophe in the last text must reach the row
    // intact.
    movimientos::TFacturaDeMovimiento f{"001", 5, 100, 101, 0, "", "B", "VENTA", "O'Hara",
                                        QDateTime(QDate(2024, 3, 3), QTime(9, 0))};
    // no customer given: the movement keeps its own
    ASSERT_TRUE(movimientos::MarcaFacturado(con, f, error)) << error.toStdString();
    // concat_ws skips a NULL together with its separator, so a column left NULL shows up as a
    // missing field in the comparison.
    const QString fila = "select concat_ws('|', num_pedido, fecha_hora_movim, num_factura, "
                         "num_factura_fin, num_cliente, sucursal_cliente, serie_factura, "
                         "fecha_hora_factura, concepto_factura, observaciones_factura) "
                         "from movimientos_maestro where sucursal=";
    EXPECT_EQ(Texto(fila + "'001'"),
              "P-7|2024-03-02 08:15:00|100|101|3|001|B|2024-03-03 09:00:00|VENTA|O'Hara");
    f.numCliente = 9;
    f.sucursalCliente = "002";
    // The second call marks a movement that is already invoiced; with a customer given, 3 and 001
    // give way to 9 and 002.
    ASSERT_TRUE(movimientos::MarcaFacturado(con, f, error)) << error.toStdString();
    EXPECT_EQ(Texto("select concat(num_cliente, sucursal_cliente) from movimientos_maestro "
                    "where sucursal='001'"),
              "9002");
    // The leading bar shows an empty order number, not a NULL one, beside invoice 0 and the first
    // customer.
    EXPECT_EQ(Texto("select concat_ws('|', num_pedido, num_factura, num_cliente) from "
                    "movimientos_maestro where sucursal='002'"),
              "|0|3");
}

TEST_F(OperacionesMovimiento, InvoiceRowsTakeTheirAmountsAndTheRangeIsCancelled)
{
    // Each row outside the target misses it by one thing: 9 and 13 lie just beyond the range 10 to
    // 12, while the two numbered 11 have another series or another branch. The target series has
    // no 11, so the range also has a gap.
    struct Fila {
        const char* sucursal;
        const char* serie;
        int numero;
    } filas[] = {{"001", "FAC", 9}, {"001", "FAC", 10}, {"001", "FAC", 12},
                 {"001", "FAC", 13}, {"001", "B", 11}, {"002", "FAC", 11}};
    for (const Fila& f : filas)
        ASSERT_EQ(test::InsertaFila("movimientos_facturas",
                                    {{"id_movimiento", 7}, {"sucursal", f.sucursal},
                                     {"serie_documento", f.serie}, {"num_documento", f.numero},
                                     {"estatus", "A"}}),
                  "");
    QString error;
    ASSERT_TRUE(movimientos::FijaImportesFactura(con, "001", "FAC", 7, 10, 116.5, 16, 0.5, error))
        << error.toStdString();
    // Both ends count: 10 and 12 turn to C. Cancelling leaves the amounts, so 10 still shows
    // 116.5, 16 and 0.5.
    ASSERT_TRUE(movimientos::CancelaFacturas(con, "001", "FAC", 10, 12, error))
        << error.toStdString();
    EXPECT_EQ(Texto("select group_concat(concat_ws(':', sucursal, serie_documento, num_documento, "
                    "estatus, total_factura, iva_factura, ieps_factura) order by sucursal, "
                    "serie_documento, num_documento separator ' ') from movimientos_facturas"),
              "001:B:11:A:0:0:0 001:FAC:9:A:0:0:0 001:FAC:10:C:116.5:16:0.5 001:FAC:12:C:0:0:0 "
              "001:FAC:13:A:0:0:0 002:FAC:11:A:0:0:0");
}

TEST_F(OperacionesMovimiento, AWalletDiscountGoesOnItsLineOnly)
{
    for (int linea : {1, 2})
        ASSERT_EQ(test::InsertaFila("movimientos_detalle",
                                    {{"id_movimiento", 4}, {"sucursal", "001"},
                                     {"id_articulo", linea}}),
                  "");
    QString error;
    ASSERT_TRUE(movimientos::FijaDescuentoMonedero(con, "001", 4, 2, 5, 12.25, error))
        << error.toStdString();
    EXPECT_EQ(Texto("select group_concat(concat_ws(':', id_articulo, ptje_descuento_monedero, "
                    "importe_descuento_monedero) order by id_articulo) from movimientos_detalle"),
              "1:0:0,2:5:12.25");
}

// A kit's or the form's costs land on the article's own row; a file's on
// every row of the article at the branch. What is not given stays.
TEST_F(OperacionesMovimiento, CostsGoOnTheRowsOfTheirKind)
{
    // The empty attribute is the article's own row; R is a second row at the same branch, and 002
    // checks that the other branch is left alone.
    struct Fila {
        const char* sucursal;
        const char* atributo;
    } filas[] = {{"001", ""}, {"001", "R"}, {"002", ""}};
    const QString costos = "select group_concat(concat_ws(':', sucursal, cod_atributo1, "
                           "precio_venta, costo_promedio, costo_ultima_entrada, "
                           "costo_reposicion, cod_promocion) order by sucursal, cod_atributo1 "
                           "separator ' ') from articulos_existencias where cod_articulo='K1'";
    // Puts the rows back to 1, 2, 3, 4 and X, so each half starts from the same values. A failed
    // ASSERT in here leaves only the lambda; the test goes on and is still reported as failed.
    auto iniciales = [&] {
        ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo='K1'"), "");
        for (const Fila& f : filas)
            ASSERT_EQ(test::InsertaFila("articulos_existencias",
                                        {{"cod_articulo", "K1"}, {"sucursal", f.sucursal},
                                         {"cod_atributo1", f.atributo}, {"precio_venta", 1},
                                         {"costo_promedio", 2}, {"costo_ultima_entrada", 3},
                                         {"costo_reposicion", 4}, {"cod_promocion", "X"}}),
                      "");
    };
    QString error;
    iniciales();
    // The last entry cost and the promotion are left unset, so 3 and X must survive on the row
    // that changes.
    movimientos::TCostosFila kit;
    kit.precioVenta = 50;
    kit.costoPromedio = 20.5;
    kit.costoReposicion = 21;
    ASSERT_TRUE(movimientos::FijaCostosFila(con, "001", "K1", kit, error)) << error.toStdString();
    EXPECT_EQ(Texto(costos), "001::50:20.5:3:21:X 001:R:1:2:3:4:X 002::1:2:3:4:X");

    iniciales();
    movimientos::TCostosFila archivo;
    archivo.costoUltimaEntrada = 8;
    archivo.promocion = "P2";
    // The file variant takes no connection: it hands its SQL and values to this callable, which
    // reports failure by returning false with the text in e.
    const auto prepara = [this](const QString& sql, const QVariantList& valores, QString& e) {
        data::Prepared p(&con, sql);
        if (p.Execute(valores))
            return true;
        e = p.LastError();
        return false;
    };
    ASSERT_TRUE(movimientos::FijaCostosArchivo(prepara, "001", "K1", archivo, error))
        << error.toStdString();
    EXPECT_EQ(Texto(costos), "001::1:2:8:4:P2 001:R:1:2:8:4:P2 002::1:2:3:4:X");

    // nothing given: no statement at all
    bool llamado = false;
    // The callable would report success if called, so the return value alone proves nothing; the
    // flag shows whether a statement was sent.
    EXPECT_TRUE(movimientos::FijaCostosArchivo(
        [&](const QString&, const QVariantList&, QString&) { return llamado = true; }, "001", "K1",
        {}, error));
    EXPECT_FALSE(llamado);
}

// A failed statement comes back with the server's text.
TEST_F(OperacionesMovimiento, AFailureComesBackWithItsError)
{
    // With the connection closed the statement fails whatever the data, so no row is needed.
    con.Close();
    QString error;
    EXPECT_FALSE(movimientos::FijaFechaMovimiento(con, "001", 1, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
