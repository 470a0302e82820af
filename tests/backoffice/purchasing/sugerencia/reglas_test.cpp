// The suggestion's rules over plain values: filters, quantities, offer choice.
#include <gtest/gtest.h>

#include "backoffice/purchasing/CvnSugierePedidoReglas.h"

namespace {

using namespace sugerencia;

TEST(ReglasSugerencia, FiltroSQLUneLosRenglonesComoAlternativas)
{
    // Each filter has a kind and two ends, and only the text before the first blank counts as the
    // code: "A1 ARTICULO UNO" gives 'A1'. A digit is appended to the category column's name, so
    // "2" tests am.cod_cate2. A "P" row also accepts articles that have a cost row from a supplier
    // in the range. No filters give no text, so the result can be appended to a where clause in
    // either case.
    struct Caso {
        QList<TFiltro> filtros;
        QString esperado;
    } casos[] = {
        {{}, ""},
        {{{"A", "A1 ARTICULO UNO", "A5 ARTICULO CINCO"}, {"2", "10 CAT DIEZ", "20 CAT VEINTE"}},
         " and ((am.cod_articulo>='A1' and am.cod_articulo<='A5') or (am.cod_cate2>='10' and "
         "am.cod_cate2<='20'))"},
        {{{"P", "PRV01  PROVEEDOR", "PRV09 X"}},
         " and ((am.cod_provedor>='PRV01' and am.cod_provedor<='PRV09') or (am.cod_articulo in "
         "(select cod_articulo_base from provedores_costos  where cod_provedor>='PRV01' and "
         "cod_provedor<='PRV09')))"},
        // a code is a value: its quote is doubled
        {{{"A", "O'X uno", "Z"}}, " and ((am.cod_articulo>='O''X' and am.cod_articulo<='Z'))"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FiltroArticulosSQL(c.filtros, "am.cod_articulo", "am.cod_provedor", "am.cod_cate"),
                  c.esperado);
}

TEST(ReglasSugerencia, PruebaDeProveedor)
{
    const QList<TFiltro> conP{{"A", "A1", "A9"}, {"P", "PRV02 DOS", "PRV04 CUATRO"}};
    const QList<TFiltro> sinP{{"A", "A1", "A9"}};
    // Stands in for the two database lookups with given answers. They are captured by value
    // because the returned object outlives the parameters.
    auto consulta = [](bool costo, QStringList provedores) {
        TConsultaProvedor c;
        c.CostoDelProvedorPedido = [costo] { return costo; };
        c.ProvedoresDelArticulo = [provedores] { return provedores; };
        return c;
    };
    struct Caso {
        // pedido is the order's supplier and articulo the article's own. costo and costos are what
        // the lookups answer. With PRV01 on the order, an article of PRV03 fails although PRV03
        // lies between PRV02 and PRV04, and passes once costo says that the order's supplier has a
        // cost for it.
        QList<TFiltro> filtros;
        QString pedido, articulo;
        bool costo;
        QStringList costos;
        bool cumple;
    } casos[] = {
        {conP, "", "PRV03", false, {}, true},
        {conP, "", "PRV05", false, {}, false},
        {conP, "", "PRV04", false, {}, true},              // both ends included
        {conP, "", "", false, {"PRV09", "PRV02"}, true},   // without supplier: its cost rows
        {conP, "", "", false, {"PRV09"}, false},
        {sinP, "", "PRV99", false, {}, true},              // no "P" row: no test
        {conP, "PRV01", "PRV01", false, {}, true},         // the order's supplier decides
        {conP, "PRV01", "PRV03", false, {}, false},
        {conP, "PRV01", "PRV03", true, {}, true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CumpleFiltroProvedor(c.filtros, c.pedido, c.articulo, consulta(c.costo, c.costos)),
                  c.cumple)
            << c.pedido.toStdString() << "/" << c.articulo.toStdString();
}

TEST(ReglasSugerencia, NetoDeReposicion)
{
    QList<TCantidadAtributo> atributos;
    // The rows are summed, -5 + 2 = -3. Without attributes in use the list stays empty.
    EXPECT_EQ(NetoReposicion({{"A", "", "", -5}, {"A", "", "", 2}}, false, atributos), -3);
    EXPECT_TRUE(atributos.isEmpty());
    EXPECT_EQ(NetoReposicion({{"A", "", "", -2}, {"A", "", "", 2}}, false, atributos), 0);
    // The net is 0.5, above zero, yet each negative row still gives an entry with its sign turned.
    // The row of 4 gives none.
    EXPECT_EQ(NetoReposicion({{"A", "M", "", -2}, {"A", "L", "", -1.5}, {"A", "S", "", 4}}, true,
                             atributos),
              0.5);
    ASSERT_EQ(atributos.size(), 2);
    EXPECT_EQ(atributos[0].Atributo1, "M");
    EXPECT_EQ(atributos[0].Cantidad, 2);
    // The 1.5 of L loses its fraction, as the entry holds a whole number, while the net above
    // keeps it.
    EXPECT_EQ(atributos[1].Cantidad, 1);
}

TEST(ReglasSugerencia, PuntoDeReorden)
{
    // At or below the reorder point the row is filled up to its maximum: 12 - 3 = 9, and with
    // packs of 6 the total is 9 x 6 = 54 while the attribute entry stays at 9 packs. The total is
    // not rounded even when the entry is: 4.5 packs of 4 give 18 with an entry of 4. Rows above
    // their reorder point add nothing, and a stock of -4 with a maximum of 0 asks for 4.
    struct Caso {
        QList<TExistenciaReorden> renglones;
        double reordenBase, maximoBase, factor;
        bool matriz;
        double total;
        QList<int> atributos;
    } casos[] = {
        {{{"", "", 5, 12, 3, 0}}, 0, 0, 0, false, 9, {}},
        {{{"", "", 5, 12, 5, 0}}, 0, 0, 0, false, 7, {}},      // at the reorder point
        {{{"", "", 5, 12, 6, 0}}, 0, 0, 0, false, 0, {}},
        {{{"R", "", 5, 12, 3, 6}}, 0, 0, 1, true, 54, {9}},    // packs of 6
        {{{"R", "", 5, 12, 3, 6}}, 0, 0, 0, true, 54, {9}},
        {{{"", "", 0, 0, -4, 0}}, 0, 0, 0, false, 4, {}},
        {{{"R", "", 0, 0, 2, 1}}, 5, 10, 0, true, 8, {8}},      // the main row's values
        {{{"R", "", 5, 12, 3, 4}, {"A", "", 5, 12, 9, 1}}, 0, 0, 0, true, 36, {9}},
        {{{"R", "", 5, 10, 0, 4}}, 0, 0, 0, true, 40, {10}},
        {{{"R", "", 5, 10, 5, 4}}, 0, 0, 0, true, 20, {5}},
        {{{"R", "", 5, 9, 4, 4}}, 0, 0, 0, true, 20, {5}},     // 20 / 4 = 5
        {{{"R", "", 5, 9, 3, 4}}, 0, 0, 0, true, 24, {6}},
        {{{"R", "", 5, 7.5, 3, 4}}, 0, 0, 0, true, 18, {4}},   // 4.5: halves to even
        {{{"R", "", 5, 9.5, 3, 4}}, 0, 0, 0, true, 26, {6}},   // 6.5: halves to even
        {{{"R", "", 5, 12, 3, 1}}, 0, 0, 4, true, 9, {8}},     // units of 4
    };
    for (const Caso& c : casos) {
        // A new list for each case, so entries of one case cannot show up in the next.
        QList<TCantidadAtributo> atributos;
        EXPECT_EQ(CantidadPuntoReorden(c.renglones, c.reordenBase, c.maximoBase, c.factor, c.matriz,
                                       atributos),
                  c.total);
        QList<int> cantidades;
        for (const TCantidadAtributo& a : atributos)
            cantidades << a.Cantidad;
        EXPECT_EQ(cantidades, c.atributos) << c.total;
    }
}

TEST(ReglasSugerencia, OfertaMasBarata)
{
    // Each offer has a supplier, a pack size and a price. A pack size of 0 leaves the need as it
    // is. Otherwise the quantity becomes whole packs, at least one: with packs of 12, 30 turns
    // into 24 and 7 into 12. Offers are taken in turn, so the quantity left by one is the start
    // for a cheaper one after it: 7 becomes 10 for A, then 9 for B.
    struct Caso {
        QList<TOfertaCosto> ofertas;
        double necesidad;
        int elegida;
        double cantidad;
    } casos[] = {
        {{}, 30, -1, 30},
        {{{"A", 0, 10.00}, {"B", 0, 8.50}}, 30, 1, 30},
        {{{"A", 0, 8.50}, {"B", 0, 8.50}}, 30, 0, 30},       // a tie keeps the first
        {{{"A", 12, 5}}, 30, 0, 24},
        {{{"A", 12, 5}}, 7, 0, 12},
        {{{"A", 10, 5}, {"B", 3, 4}}, 7, 1, 9},              // from the 10 of the first
        {{{"A", 10, 5}, {"B", 3, 6}}, 7, 0, 10},
        {{{"A", 0, 5}, {"C", 0, 0}}, 7, 1, 7},               // a free offer costs 0
    };
    for (const Caso& c : casos) {
        // The quantity goes in as the need and comes out as what to order, so each case works on a
        // copy. With no offers it comes back unchanged, with -1 as the choice.
        double cantidad = c.necesidad;
        EXPECT_EQ(EligeOfertaMasBarata(c.ofertas, cantidad), c.elegida);
        EXPECT_EQ(cantidad, c.cantidad);
    }
}

TEST(ReglasSugerencia, ImportesDeOfertaEnLaMonedaDelPedido)
{
    const TRenglonOferta r{"B", "A100", 4, 8.50, 16, 0};
    // At a rate of 1 the cost is the offer's own and the net is 4 x 8.50 = 34.
    const TImportesOferta local = ImportesOferta(r, 1);
    EXPECT_DOUBLE_EQ(local.Costo, 8.50);
    EXPECT_DOUBLE_EQ(local.Neto, 34);
    const TImportesOferta dolares = ImportesOferta(r, 17.5);
    // The rate divides: 8.50 / 17.5 is about 0.4857. Multiplying back shows that the cost is not
    // rounded to cents, since 0.49 x 17.5 would give 8.575.
    EXPECT_DOUBLE_EQ(dolares.Costo * 17.5, 8.50);
    EXPECT_DOUBLE_EQ(dolares.Neto * 17.5, 34);
    // The local net does not depend on the rate.
    EXPECT_DOUBLE_EQ(dolares.NetoLocal, 34);
}

} // namespace
