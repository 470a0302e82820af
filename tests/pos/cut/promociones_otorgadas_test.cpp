// The count of promotions granted follows the posting: a sale raises it by
// what its line was granted, the return of that line lowers it again.
#include "RegistroCorte.h"

using ui::testing::Script;

TEST_F(RegistroCorte, PromotionsGrantedRiseWithTheSaleAndFallWithItsReturn)
{
    // Cleared first, so the whole-table string compared below holds nothing but the three rows
    // inserted next.
    Ejecuta("delete from promociones_otorgadas");
    // Only the first row may move. Article 1002 is sold without a promotion, and branch 002
    // carries the same promotion and article as the selling branch.
    Ejecuta("insert into promociones_otorgadas (sucursal, cod_promocion, cod_articulo, cod_atributo1, "
            "cod_atributo2, promociones_disponibles, promociones_otorgadas) values "
            "('001','P2X1','1001','','',10,3), ('001','P2X1','1002','','',10,0), ('002','P2X1','1001','','',10,0)");
    const auto otorgadas = [] {
        return Texto("select group_concat(concat(sucursal,':',cod_articulo,':',promociones_otorgadas) "
                     "order by sucursal, cod_articulo) from promociones_otorgadas");
    };
    // Marks the last row of the grid, so it has to run right after the Renglon that adds the line.
    const auto promocion = [this](const QString& que, int cuantas) {
        data::DataSet& g = *caja.venta->DataGridVenta;
        g.Last();
        g.Edit();
        g.FieldByName("que_promocion").SetAsString(que);
        g.FieldByName("PromocionesOtorgadas").SetAsInteger(cuantas);
        ASSERT_TRUE(g.Post());
    };
    AbreCorte("03", 100);
    Renglon("1001", 4, 6.5);
    promocion("P2X1", 2);
    Renglon("1002", 1, 3);   // a line without a promotion touches nothing
    Totales(29);
    Paga("EFE", 29);
    int folio = 0, id = 0;
    {
        Script script;
        ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    }
    // 3 already granted + 2 in this sale = 5.
    EXPECT_EQ(otorgadas(), "001:1001:5,001:1002:0,002:1001:0");

    NuevaVenta("020");
    // id still holds the sale's movement and ties this line to it; the next Registra overwrites
    // it.
    Renglon("1001", 4, 6.5, {}, id);
    promocion("P2X1", 2);
    Totales(26);
    Paga("EFE", 26);
    {
        Script script;
        ASSERT_TRUE(Registra("020", folio, id, script)) << script.Report().toStdString();
    }
    // 5 - 2 = 3, the starting count, although the return states its 2 as a positive number.
    EXPECT_EQ(otorgadas(), "001:1001:3,001:1002:0,002:1001:0");
}
