// The closed-order adjustment: the receipt moved to an earlier day and the
// article's running stock and average rebuilt from there, all or nothing;
// the dialog's checks.
#include <QCheckBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "Cuentas.h"
#include "backoffice/purchasing/CvnPideDatosAjustePedido.h"
#include "core/util/CvnTiposPerfil.h"

namespace {

using test::Num;
using test::Txt;

const QDateTime kDia1(QDate(2024, 6, 1), QTime(9, 0));
// Noon matters: a receipt moved to 2 June is stored at 00:00 and so falls before this sale on the
// same day.
const QDateTime kDia2(QDate(2024, 6, 2), QTime(12, 0));
const QDateTime kDia3(QDate(2024, 6, 3), QTime(9, 0));

// Fixture with one article, A100, whose three movements carry correct running figures, and the
// closed order 40 tied to the last of them. Each test moves that receipt, or breaks a figure on
// purpose, and compares the rebuilt lines.
class Ajuste : public test::Cuentas {
protected:
    void SetUp() override
    {
        test::Cuentas::SetUp();
        if (!dm)
            return;
        gCodigoPerfilCliente = QStringLiteral("059");
        // Emptied whole, because Lineas reads every movement line without a filter.
        for (const char* t : {"movimientos_maestro", "movimientos_detalle", "pedidos_maestro", "pedidos_detalle"})
            ASSERT_EQ(test::Exec(QString("delete from %1").arg(t)), "");
        // 5 at 10.00 on day 1, a sale of 3 on day 2 at noon, the receipt of 10 at 12.00 on day 3
        Movimiento(1, "080", kDia1, 5, 10, 5, 10);
        Movimiento(2, "VTA", kDia2, -3, 20, 2, 10);
        // The average after this line is (2 x 10 + 10 x 12) / 12 = 11.67. The stock row below
        // repeats the 12 units and the 11.67, so lines and stock agree before a test starts.
        Movimiento(3, "080", kDia3, 10, 12, 12, 11.67);
        ASSERT_EQ(test::Exec("update articulos_existencias set existencia=12, costo_promedio=11.67, "
                             "costo_ultima_entrada=12 where cod_articulo='A100' and sucursal='001'"),
                  "");
        // id_movimiento ties the order to the receipt; the adjustment moves the dates of both.
        ASSERT_EQ(test::InsertaFila("pedidos_maestro",
                                    {{"id_pedido", 40}, {"sucursal", "001"}, {"estatus", "C"},
                                     {"cod_movimiento", "080"}, {"cod_provedor", "PRV01"}, {"id_movimiento", 3},
                                     {"fecha_hora_pedido", kDia3}, {"fecha_hora_captura", kDia3}}),
                  "");
        ASSERT_EQ(test::InsertaFila("pedidos_detalle", {{"id_pedido", 40}, {"sucursal", "001"}, {"id_articulo", 1},
                                                        {"codigo_articulo", "A100"}, {"cantidad_pedida", 10},
                                                        {"cantidad_recibe_surte", 10}}),
                  "");
    }
    void TearDown() override
    {
        gCodigoPerfilCliente.clear();
        test::Cuentas::TearDown();
    }
    // `existencia` and `promedio` are the running figures after the line. They are stored as
    // given, not worked out, so a caller must pass values that fit the earlier lines. A sale has a
    // negative quantity.
    static void Movimiento(int id, const char* tipo, const QDateTime& fecha, double cantidad, double precio,
                           double existencia, double promedio)
    {
        ASSERT_EQ(test::InsertaFila("movimientos_maestro", {{"id_movimiento", id}, {"sucursal", "001"},
                                                            {"cod_movimiento", tipo}, {"fecha_hora_movim", fecha}}),
                  "");
        ASSERT_EQ(test::InsertaFila("movimientos_detalle",
                                    {{"id_movimiento", id}, {"sucursal", "001"}, {"id_articulo", 1},
                                     {"codigo_articulo", "A100"}, {"cantidad", cantidad}, {"precio", precio},
                                     {"existencia_articulo", existencia}, {"costo_promedio", promedio},
                                     {"es_un_componente", "N"}}),
                  "");
    }
    // The browser on order 40, and the dialog answered with that day.
    void Ajusta(ui::testing::Script& script, const QDate& dia, bool existencias = true, bool costo = true,
                int avisos = 0)
    {
        TFrmBuscaPedidos b;
        b.show();
        // Order 40 is closed; with every status listed, the Locate below can find it.
        b.cmbEstatus->setCurrentText("Todos");
        b.CargaPedidos();
        ASSERT_TRUE(pedidos->DataPedidoMaestro->Locate("id_pedido", 40));
        // Captures by value. done(1) goes through the dialog's own check, which can refuse to
        // close, and the result passed on is then the dialog's.
        script.Modal([=](QDialog& d) {
            auto& f = static_cast<TfrmPideDatosAjustePedido&>(d);
            f.DTPFecha->setDate(dia);
            f.chkExistencias->setChecked(existencias);
            f.chkCostoPromedio->setChecked(costo);
            f.BtnAceptar->setFocus();
            f.done(1);
            return ui::testing::DialogResult;
        });
        script.Modal(6);   // "Ajustar ... ?": yes
        // `avisos` is the number of notices expected after the confirmation, such as the one for a
        // failed statement. All answers are queued before AjustaClick, which does not return until
        // the dialogs are closed.
        for (int i = 0; i < avisos; ++i)
            script.Modal(1);
        b.AjustaClick();
        // Copied because the browser is local and is gone when this returns.
        estado = b.StatusBar1->currentMessage();
    }
    // One item per line as id:stock/average, with the average at two decimals. The order is by id,
    // not by date, so a receipt moved before the sale still shows after it.
    static QString Lineas()
    {
        return Txt("select group_concat(concat(id_movimiento,':',existencia_articulo,'/',"
                   "format(costo_promedio,2)) order by id_movimiento) from movimientos_detalle");
    }
    QString estado;
};

TEST_F(Ajuste, MoverLaEntradaAntesDeLaVentaRehaceExistenciaYCosto)
{
    ui::testing::Script script;
    // At 00:00 on 2 June the receipt finds 5 units at 10.00: (5 x 10 + 10 x 12) / 15 = 11.33. The
    // sale at noon then takes 3 and leaves 12 at the same average.
    Ajusta(script, QDate(2024, 6, 2));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Texts().value(1).startsWith(
        "Ajustar Existencias y Costo Promedio del pedido 40\r\n del  03 Jun 2024 09:00  al  02 Jun 2024 00:00 ? "))
        << script.Report().toStdString();
    // receipt 15 at 11.33, then the sale 12 at 11.33
    EXPECT_EQ(Lineas(), "1:5/10.00,2:12/11.33,3:15/11.33");
    // The stock row takes the figures of the last line by date, here the sale, and not of the
    // highest id.
    EXPECT_EQ(Txt("select concat(existencia,'/',format(costo_promedio,2)) from articulos_existencias "
                  "where cod_articulo='A100' and sucursal='001'"),
              "12/11.33");
    EXPECT_EQ(Txt("select date_format(fecha_hora_movim,'%Y-%m-%d %H:%i') from movimientos_maestro "
                  "where id_movimiento=3"),
              "2024-06-02 00:00");
    // Both dates of the order follow the movement to midnight of the chosen day.
    EXPECT_EQ(Txt("select concat(fecha_hora_pedido,'|',fecha_hora_captura) from pedidos_maestro where id_pedido=40"),
              "2024-06-02 00:00:00|2024-06-02 00:00:00");
    EXPECT_TRUE(estado.endsWith("  Proceso Terminado.")) << estado.toStdString();
}

TEST_F(Ajuste, UnArticuloConMuchasCombinacionesRehaceSuPropiaFila)
{
    // 47 size rows besides the article's own, and a line of a 48th size that
    // has no stock row: the walk meets it after the article's row is read
    for (int t = 1; t <= 47; ++t)
        ASSERT_EQ(test::InsertaFila("articulos_existencias",
                                    {{"cod_articulo", "A100"}, {"cod_atributo1", QString("T%1").arg(t, 2, 10, QChar('0'))},
                                     {"sucursal", "001"}, {"piezas_por_empaque", 1}}),
                  "");
    // One hour after the sale, at 13:00, so this is the last line once the receipt has moved.
    ASSERT_EQ(test::InsertaFila("movimientos_maestro", {{"id_movimiento", 4}, {"sucursal", "001"},
                                                        {"cod_movimiento", "080"},
                                                        {"fecha_hora_movim", kDia2.addSecs(3600)}}),
              "");
    ASSERT_EQ(test::InsertaFila("movimientos_detalle",
                                {{"id_movimiento", 4}, {"sucursal", "001"}, {"id_articulo", 1},
                                 {"codigo_articulo", "A100"}, {"cod_atributo1", "T48"}, {"cantidad", 1},
                                 {"precio", 11.33}, {"es_un_componente", "N"}}),
              "");
    ui::testing::Script script;
    // Only the stock is marked, so the average plays no part in what is compared.
    Ajusta(script, QDate(2024, 6, 2), true, false);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // By date the stock runs 5, then 15 with the receipt, 12 after the sale and 13 with the T48
    // unit: a line of any size counts in the article's running stock.
    EXPECT_EQ(Txt("select group_concat(concat(id_movimiento,':',existencia_articulo) order by id_movimiento) "
                  "from movimientos_detalle"),
              "1:5,2:12,3:15,4:13");
    // The blank attribute picks the article's own row among the 47 size rows.
    EXPECT_EQ(Num("select existencia from articulos_existencias where cod_articulo='A100' and "
                  "cod_atributo1='' and sucursal='001'"),
              13);
}

TEST_F(Ajuste, MoverLaEntradaDespuesDeLaVentaLaQuitaDeLasLineasIntermedias)
{
    // the receipt of day 1 moved to day 3: the sale of day 2 no longer has it
    ASSERT_EQ(test::Exec("update pedidos_maestro set id_movimiento=1, fecha_hora_pedido='2024-06-01 09:00:00' "
                         "where id_pedido=40"),
              "");
    ui::testing::Script script;
    // By date the sale now comes first and goes from 0 to -3, then movement 1 brings 5 and leaves
    // 2, and movement 3 brings 10 and leaves 12.
    Ajusta(script, QDate(2024, 6, 3));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // Movement 1 finds stock below zero, so its own price of 10.00 becomes the average without
    // weighing. Movement 3 is weighed as usual: (2 x 10 + 10 x 12) / 12 = 11.67.
    EXPECT_EQ(Lineas(), "1:2/10.00,2:-3/11.67,3:12/11.67");
    EXPECT_EQ(Num("select existencia from articulos_existencias where cod_articulo='A100' and sucursal='001'"), 12);
}

TEST_F(Ajuste, UnaFallaEnLaVentaNoCambiaNiFechas)
{
    const QStringList tablas{"movimientos_maestro", "movimientos_detalle", "pedidos_maestro", "articulos_existencias"};
    const QString antes = Foto(tablas);
    // The first matching update has already run when the second fails, so an equal snapshot proves
    // that it was undone, along with the dates.
    data::SetStatementFault(FallaSentencia("update movimientos_detalle", 2));
    ui::testing::Script script;
    Ajusta(script, QDate(2024, 6, 2), true, true, 1);
    data::SetStatementFault({});
    EXPECT_TRUE(script.Texts().contains("falla de prueba")) << script.Report().toStdString();
    EXPECT_EQ(Foto(tablas), antes);
    // The status text ends the same way after a failure; the notice and the snapshot are what tell
    // the two outcomes apart.
    EXPECT_TRUE(estado.endsWith("  Proceso Terminado.")) << estado.toStdString();
}

TEST_F(Ajuste, SoloLoMarcadoSeEscribe)
{
    // the same day kept, only the average: dates and stock stay as they are
    ASSERT_EQ(test::Exec("update movimientos_detalle set existencia_articulo=77, costo_promedio=0 "
                         "where id_movimiento=3"),
              "");
    // The 77 and the 50 match no sum of the movements, so a stock write that was not asked for
    // would show as 12.
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia=50, costo_promedio=0 "
                         "where cod_articulo='A100' and sucursal='001'"),
              "");
    ui::testing::Script script;
    Ajusta(script, QDate(2024, 6, 3), false, true);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The average comes from the quantities of the lines, 2 + 10, and not from the stored 77: (2 x
    // 10 + 10 x 12) / 12 = 11.67.
    EXPECT_EQ(Lineas(), "1:5/10.00,2:2/10.00,3:77/11.67");
    // With the day unchanged the hour stays at 09:00; a rewritten date would read 00:00.
    EXPECT_EQ(Txt("select date_format(fecha_hora_movim,'%Y-%m-%d %H:%i') from movimientos_maestro "
                  "where id_movimiento=3"),
              "2024-06-03 09:00");
    EXPECT_EQ(Txt("select concat(existencia,'/',format(costo_promedio,2)) from articulos_existencias "
                  "where cod_articulo='A100' and sucursal='001'"),
              "50/11.67");
}

TEST_F(Ajuste, ElDialogoRechazaOtroDiaOArticulo)
{
    const QDateTime limite(QDate(2024, 6, 5), QTime(10, 0));
    // Each case breaks one rule only: the first day is past the limit of 5 June with no article
    // given, the second is within it but names an article that order 40 does not have.
    const struct {
        const char* codigo;
        QDate dia;
        QString aviso;
    } casos[] = {{"", QDate(2024, 6, 6), "Esta fecha debe ser menor o igual que 05 Jun 2024"},
                 {"N400", QDate(2024, 6, 2), "Articulo N400 no existente en pedido"}};
    for (const auto& c : casos) {
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            auto& f = static_cast<TfrmPideDatosAjustePedido&>(d);
            f.edtCodigo->setText(c.codigo);
            f.DTPFecha->setDate(c.dia);
            f.BtnAceptar->setFocus();
            // Acceptance is refused, so the dialog must still be visible; the 2 returned below
            // then closes it as not accepted, and the call gives false.
            f.done(1);
            EXPECT_TRUE(f.isVisible());
            return 2;
        });
        QString codigo;
        QDateTime fecha = kDia3;
        bool costo = false, existencias = false;
        EXPECT_FALSE(PideDatosAjustePedido(40, codigo, fecha, costo, existencias, limite));
        EXPECT_TRUE(script.Texts().contains(c.aviso)) << script.Report().toStdString();
    }
}

} // namespace
