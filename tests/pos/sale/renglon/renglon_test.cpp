// ValidaRenglonVenta on the seeded database: price, quantity, stock, kits,
// promotions and variable prices of a typed or scanned line.
#include "RenglonVenta.h"

#include "core/util/CvnTiposPerfil.h"

using ui::testing::Kind;
using ui::testing::Script;

namespace {
const QString kNoFraccion = "Articulo 1001 no esta programado para aceptar cantidades fraccionarias";
}

TEST_F(RenglonVenta, Article1001ScannedGetsItsPriceAndTotal)
{
    Script script;
    ASSERT_TRUE(Teclea("750101055300075"));
    EXPECT_EQ(Campo("Codigo"), "1001");
    EXPECT_EQ(Campo("CodigoPrevio"), "1001");
    EXPECT_EQ(Campo("Descripcion"), "COCA COLA");
    EXPECT_EQ(Campo("DescripcionLarga"), "COCA COLA LATA 355ml");
    EXPECT_CENTAVOS(Valor("Precio"), 6.50);
    EXPECT_CENTAVOS(Valor("PrecioPrevio"), 6.50);
    EXPECT_CENTAVOS(Valor("Total"), 6.50);
    EXPECT_EQ(Valor("PtjeIva"), 16);
    EXPECT_EQ(Campo("cod_iva"), "A");
    EXPECT_CENTAVOS(Valor("CostoPromedio"), 3.50);
    EXPECT_EQ(venta->DataGridVenta->FieldByName("Id_componente").AsInteger(), 0);
    EXPECT_CENTAVOS(Encabezado("SubTotal"), 6.50);

    // typed by its key, three of them
    ASSERT_TRUE(Teclea("1001", 3));
    EXPECT_CENTAVOS(Valor("Total"), 19.50);
    EXPECT_CENTAVOS(Encabezado("SubTotal"), 26.00);
    venta->CalculaTotalVenta();
    EXPECT_CENTAVOS(Encabezado("Total"), 30.16);   // 26.00 + 16 %
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();

    // an unknown code is refused with the look-up's message, the line empty again
    Cierra(script);
    ASSERT_FALSE(Teclea("999999"));
    EXPECT_EQ(Avisos(script), QStringList{"Código 999999 no existente"});
    EXPECT_EQ(Campo("Codigo"), "");
    EXPECT_EQ(Valor("Cantidad"), 1);
    EXPECT_CENTAVOS(Encabezado("SubTotal"), 26.00);
}

TEST_F(RenglonVenta, QuantitiesByArticleAndDepartment)
{
    Ejecuta("update articulos_maestro set usa_bascula='S' where cod_articulo='1006'");
    struct Caso {
        const char* codigo;
        bool departamento;
        double cantidad;
        bool aceptado;
        double total;
        QString mensaje;
    };
    const Caso casos[] = {
        {"1001", false, 3, true, 19.50, {}},
        {"1006", false, 0.35, true, 15.05, {}},       // sold by weight: 43.00 x 0.350
        {"1001", false, 2.5, false, 0, kNoFraccion},
        {"01", true, 2.5, true, 25.00, {}},           // a department takes fractions
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        Script script;
        if (c.departamento)
            RespondeMonto(script, "10");
        if (!c.mensaje.isEmpty())
            Cierra(script);
        EXPECT_EQ(Teclea(c.codigo, c.cantidad, false, c.departamento), c.aceptado);
        if (c.aceptado) {
            EXPECT_NEAR(Valor("Cantidad"), c.cantidad, 1e-9);
            EXPECT_CENTAVOS(Valor("Total"), c.total);
            EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
        } else {
            EXPECT_EQ(Avisos(script), QStringList{c.mensaje});
            EXPECT_EQ(Campo("Codigo"), "");
        }
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    // the department line: its description, taxes and category
    venta->DataGridVenta->First();
    ASSERT_TRUE(venta->DataGridVenta->Locate("Codigo", "01"));
    EXPECT_EQ(Campo("Descripcion"), "DEPARTAMENTO CON IMPUESTO");
    EXPECT_EQ(Campo("CodCate1"), "01");
    EXPECT_EQ(Valor("PtjeIva"), 16);
    EXPECT_TRUE(venta->DataGridVenta->FieldByName("EsDepartamento").AsBoolean());
}

TEST_F(RenglonVenta, SellingAboveStockIsRefusedAndTheLineDeleted)
{
    Generales("permite_vender_sin_existencia='N'");
    Existencia("1001", 2);
    // the CR of the message is a line break in the notice window
    const QString mensaje = "No hay existencia de artículo 1001\nCOCA COLA";
    {
        Script script;
        Cierra(script);
        EXPECT_FALSE(Teclea("1001", 3));
        EXPECT_EQ(Avisos(script), QStringList{mensaje});
        EXPECT_FALSE(Codigos().contains("1001"));
    }
    {
        Script script;
        ASSERT_TRUE(Teclea("1001", 2));
        // the stock counts what the other lines of the article already hold
        Cierra(script);
        EXPECT_FALSE(Teclea("750101055300075", 1));
        EXPECT_EQ(Avisos(script), QStringList{mensaje});
        EXPECT_EQ(Codigos().count("1001"), 1);
        EXPECT_CENTAVOS(Encabezado("SubTotal"), 13.00);
    }
    {
        // an article that is not inventoried sells without stock
        Ejecuta("update articulos_maestro set inventariable='N' where cod_articulo='1002'");
        Script script;
        EXPECT_TRUE(Teclea("1002", 5));
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    {
        // when function 16 asks for a password, an authoriser may let it go;
        // without one the line is refused as before
        Funcion(16, true);
        Script script;
        script.Modal(0);
        Cierra(script);
        EXPECT_FALSE(Teclea("1001", 1));
        ASSERT_EQ(script.Records(Kind::Modal).size(), 2);
        EXPECT_EQ(script.Records(Kind::Modal)[0].className, "TFrmIdentificacion");
        EXPECT_EQ(Avisos(script), QStringList{mensaje});
    }
}

TEST_F(RenglonVenta, KitChecksTheStockOfItsComponents)
{
    Generales("permite_vender_sin_existencia='N'");
    CreaKit();
    Existencia("1001", 3);
    Existencia("1005", 10);
    const QString mensaje = "No hay existencia en articulo KIT1 PAQUETE FIESTA\n de componente "
                            "1001\nCOCA COLA";
    {
        // two kits need four cans: the kit has stock, its component has not
        Script script;
        Cierra(script);
        EXPECT_FALSE(Teclea("KIT1", 2));
        EXPECT_EQ(Avisos(script), QStringList{mensaje});
        EXPECT_FALSE(Codigos().contains("KIT1"));
    }
    Script script;
    ASSERT_TRUE(Teclea("KIT1", 1));
    const int kit = venta->DataGridVenta->FieldByName("Id_componente").AsInteger();
    EXPECT_GT(kit, 0);
    data::DataSet& componentes = *dm->DataGridComponentes;
    ASSERT_EQ(componentes.RecordCount(), 2);
    componentes.First();
    EXPECT_EQ(componentes.FieldByName("IdComponente").AsInteger(), kit);
    EXPECT_EQ(componentes.FieldByName("CodArticulo").AsString(), "1001");
    EXPECT_EQ(componentes.FieldByName("Cantidad").AsFloat(), 2);
    EXPECT_EQ(componentes.FieldByName("CantidadBase").AsFloat(), 2);
    EXPECT_EQ(componentes.FieldByName("Descripcion").AsString(), "COCA COLA LATA 355ml");
    EXPECT_EQ(componentes.FieldByName("CodDepto").AsString(), "01");

    // the kit's two cans count against a line of the can itself
    Cierra(script);
    EXPECT_FALSE(Teclea("1001", 2));
    EXPECT_EQ(Avisos(script), QStringList{"No hay existencia de artículo 1001\nCOCA COLA"});
    EXPECT_TRUE(Teclea("1001", 1));

    // a kit line deleted takes its components with it
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_TRUE(g.Locate("Codigo", "KIT1"));
    ASSERT_TRUE(g.Delete());
    EXPECT_EQ(componentes.RecordCount(), 0);
}

TEST_F(RenglonVenta, PromotionSetsDiscountAndItsMaximumIsEnforced)
{
    const QDateTime hoy(QDate::currentDate(), QTime(0, 0));
    auto promocion = [&](const char* codigo, int porcentaje, int maximo, int cuantosGratis) {
        ASSERT_EQ(test::InsertaFila("promociones", {{"cod_promocion", codigo},
                                                    {"descripcion", "prueba"},
                                                    {"fecha_hora_inicio", hoy.addDays(-1)},
                                                    {"fecha_hora_fin", hoy.addDays(30)},
                                                    {"porcentaje", porcentaje},
                                                    {"maximo", maximo},
                                                    {"cuantos_gratis", cuantosGratis}}),
                  "");
    };
    promocion("MAX2", 10, 2, 0);
    promocion("GRAT", 10, 2, 1);
    Ejecuta("update articulos_existencias set cod_promocion='MAX2' where cod_articulo='1008'");
    Ejecuta("update articulos_existencias set cod_promocion='GRAT' where cod_articulo in "
            "('1009','1010')");

    Script script;
    // one unit per line whatever its quantity, up to two lines
    ASSERT_TRUE(Teclea("1008", 1));
    EXPECT_EQ(Campo("que_promocion"), "MAX2");
    EXPECT_EQ(Valor("Descuento1"), 10);
    EXPECT_EQ(Valor("DescuentoPrevio1"), 10);
    EXPECT_CENTAVOS(Valor("Total"), 27.00);
    EXPECT_EQ(Valor("PromocionesOtorgadas"), 1);
    ASSERT_TRUE(Teclea("1008", 5));
    EXPECT_EQ(Campo("que_promocion"), "MAX2");
    EXPECT_CENTAVOS(Valor("Total"), 135.00);
    ASSERT_TRUE(Teclea("1008", 1));
    EXPECT_EQ(Campo("que_promocion"), "");
    EXPECT_EQ(Valor("Descuento1"), 0);
    EXPECT_CENTAVOS(Valor("Total"), 30.00);

    // one free piece per piece: a line of 3 counts 3 and exceeds 2
    ASSERT_TRUE(Teclea("1010", 3));
    EXPECT_EQ(Campo("que_promocion"), "");
    EXPECT_EQ(Valor("Descuento1"), 0);
    EXPECT_EQ(venta->DataGridVenta->FieldByName("cuantos_x_uno").AsInteger(), 0);
    EXPECT_CENTAVOS(Valor("Total"), 42.00);
    // the counters are per article: two pieces of another one fit
    ASSERT_TRUE(Teclea("1009", 2));
    EXPECT_EQ(Campo("que_promocion"), "GRAT");
    EXPECT_EQ(venta->DataGridVenta->FieldByName("cuantos_x_uno").AsInteger(), 2);
    EXPECT_EQ(Valor("PromocionesOtorgadas"), 2);
    EXPECT_CENTAVOS(Valor("Total"), 21.60);   // 24.00 less 10 %
    // a third piece exceeds them
    ASSERT_TRUE(Teclea("1009", 1));
    EXPECT_EQ(Campo("que_promocion"), "");
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(RenglonVenta, VariablePriceOfTheQuantityAndItsNextPrice)
{
    QDateTime ahora;
    dm->FechaHoraServidor(ahora);
    auto precio = [&](double minimo, double maximo, double venta, double proximo,
                      const QDateTime& desde) {
        ASSERT_EQ(test::InsertaFila("articulos_precios_variables",
                                    {{"cod_articulo", "1002"},
                                     {"sucursal", ""},
                                     {"suc_cliente", "001"},
                                     {"cantidad_minima", minimo},
                                     {"cantidad_maxima", maximo},
                                     {"precio_venta", venta},
                                     {"proximo_precio", proximo},
                                     {"fecha_hora_nuevo_precio", desde}}),
                  "");
    };
    precio(1, 5, 30, 0, ahora);                    // no next price
    precio(6, 10, 28, 25, ahora.addSecs(-60));     // its next price already holds
    precio(11, 20, 27, 24, ahora.addDays(1));      // its next price starts tomorrow
    struct Caso {
        double cantidad, precio;
    };
    for (const Caso& c : {Caso{1, 30}, Caso{8, 25}, Caso{15, 27}, Caso{50, 32}}) {
        SCOPED_TRACE(c.cantidad);
        ASSERT_TRUE(Teclea("1002", c.cantidad));
        EXPECT_CENTAVOS(Valor("Precio"), c.precio);
    }
    // a change of quantity on the line finds the price of the new quantity
    CambiaRenglon("Cantidad", 3);
    int folio = 0, orden = 0;
    ASSERT_TRUE(venta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden));
    EXPECT_CENTAVOS(Valor("Precio"), 30);
    EXPECT_CENTAVOS(Valor("Total"), 90);
}

TEST_F(RenglonVenta, PriceBelowCostAndMissingPrice)
{
    Funcion(17, false);
    Ejecuta("update articulos_maestro set impide_venta_bajo_costo='P' where cod_articulo='1001'");
    Ejecuta("update articulos_existencias set costo_promedio=7 where cod_articulo='1001'");
    {
        Script script;
        Cierra(script, 2);
        EXPECT_FALSE(Teclea("1001"));
        EXPECT_EQ(Avisos(script), (QStringList{"Precio menor a Costo Promedio en articulo 1001\nCOCA COLA",
                                               "Precio menor a Costo Promedio"}));
        EXPECT_EQ(Campo("Codigo"), "");
    }
    Ejecuta("update articulos_existencias set precio_venta=0 where cod_articulo='1003'");
    {
        // an article without price: the cashier is asked, cancelling refuses
        Script script;
        RespondeMonto(script, "");
        EXPECT_FALSE(Teclea("1003"));
        ASSERT_EQ(script.Records(Kind::Modal).size(), 1);
        EXPECT_EQ(script.Records(Kind::Modal)[0].caption, "Precio de PAN");
        EXPECT_EQ(Campo("Codigo"), "");
    }
    {
        // a wallet card without price is accepted as it is
        Ejecuta("update articulos_maestro set tipo_articulo='A' where cod_articulo='1003'");
        Script script;
        EXPECT_TRUE(Teclea("1003"));
        EXPECT_EQ(Valor("Precio"), 0);
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
}

TEST_F(RenglonVenta, GroupingAddsTheScanToTheEarlierLine)
{
    Script script;
    ASSERT_TRUE(Teclea("1001", 1, true));
    ASSERT_TRUE(Teclea("1005", 1, true));
    ASSERT_TRUE(Teclea("750101055300075", 2, true));
    EXPECT_EQ(Codigos(), (QStringList{"1001", "1005", ""}));
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_TRUE(g.Locate("Codigo", "1001"));
    EXPECT_EQ(Valor("Cantidad"), 3);
    EXPECT_EQ(Valor("CantidadPrevia"), 3);
    EXPECT_CENTAVOS(Valor("Total"), 19.50);
    EXPECT_CENTAVOS(Encabezado("SubTotal"), 24.50);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(RenglonVenta, OnlyTheChangedKitFollowsItsNewQuantity)
{
    Generales("permite_vender_sin_existencia='N'");
    CreaKit();
    Existencia("1001", 5);
    Existencia("1005", 10);
    Script script;
    ASSERT_TRUE(Teclea("KIT1", 1));   // two cans in the kit
    ASSERT_TRUE(Teclea("1001", 1));
    // two cans on the line and two in the kit fit the five in stock; the
    // kit's cans do not grow with the quantity of another line
    CambiaRenglon("Cantidad", 2);
    int folio = 0, orden = 0;
    EXPECT_TRUE(venta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden));
    EXPECT_EQ(Valor("CantidadPrevia"), 2);
    EXPECT_CENTAVOS(Valor("Total"), 13.00);
    EXPECT_NEAR(SumaCantidadComponentesVenta("1001"), 2, 1e-9);

    // the kit line itself: its own components follow it (2 kits: 4 cans + 2)
    Cierra(script);
    ASSERT_TRUE(venta->DataGridVenta->Locate("Codigo", "KIT1"));
    CambiaRenglon("Cantidad", 2);
    EXPECT_NEAR(SumaCantidadComponentesVenta("1001"), 4, 1e-9);
    EXPECT_FALSE(venta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden));
    EXPECT_EQ(Avisos(script), QStringList{"No hay existencia en articulo KIT1 PAQUETE FIESTA\n"
                                          " de componente 1001\nCOCA COLA"});
    EXPECT_FALSE(Codigos().contains("KIT1"));
}

TEST_F(RenglonVenta, GroupedScanRefusedByStockLeavesTheEarlierLine)
{
    Generales("permite_vender_sin_existencia='N'");
    Existencia("1001", 2);
    Existencia("1005", 10);
    Script script;
    ASSERT_TRUE(Teclea("1001", 2, true));
    ASSERT_TRUE(Teclea("1005", 1, true));
    Cierra(script);
    EXPECT_FALSE(Teclea("750101055300075", 1, true));
    EXPECT_EQ(Avisos(script), QStringList{"No hay existencia de artículo 1001\nCOCA COLA"});
    EXPECT_EQ(Codigos(), (QStringList{"1001", "1005", ""}));
    ASSERT_TRUE(venta->DataGridVenta->Locate("Codigo", "1001"));
    EXPECT_EQ(Valor("Cantidad"), 2);
    EXPECT_CENTAVOS(Encabezado("SubTotal"), 18.00);
}

TEST_F(RenglonVenta, PromotionUnitsAreThoseOfTheLineValidated)
{
    const QDateTime hoy(QDate::currentDate(), QTime(0, 0));
    ASSERT_EQ(test::InsertaFila("promociones", {{"cod_promocion", "GRAT"},
                                                {"descripcion", "prueba"},
                                                {"fecha_hora_inicio", hoy.addDays(-1)},
                                                {"fecha_hora_fin", hoy.addDays(30)},
                                                {"porcentaje", 5},
                                                {"maximo", 10},
                                                {"cuantos_gratis", 1}}),
              "");
    Ejecuta("update articulos_existencias set cod_promocion='GRAT' where cod_articulo='1009'");
    ASSERT_TRUE(Teclea("1009", 1));
    ASSERT_TRUE(Teclea("1009", 2));
    venta->DataGridVenta->First();
    CambiaRenglon("Cantidad", 3);
    int folio = 0, orden = 0;
    ASSERT_TRUE(venta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden));
    EXPECT_EQ(Valor("Cantidad"), 3);
    EXPECT_EQ(Valor("PromocionesOtorgadas"), 3);
    EXPECT_EQ(Campo("que_promocion"), "GRAT");
}

TEST_F(RenglonVenta, WalletInitialLoadLine)
{
    gUsaMonedero = true;
    ASSERT_TRUE(Teclea("1001"));
    CambiaRenglon("Tipo_articulo", "A");
    {
        Script script;
        Cierra(script);
        venta->AgregaCargaInicialMonedero("9001", 7, 150);
        EXPECT_EQ(Avisos(script), QStringList{"No existe un artículo de tipo \"Carga Monedero\" para "
                                              "poder generar la Carga Inicial automática"});
        EXPECT_EQ(Renglones(), 1);
    }
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "CARGA"},
                                                      {"descripcion_corta", "CARGA MONEDERO"},
                                                      {"descripcion_larga", "CARGA MONEDERO"},
                                                      {"cod_iva", "E"},
                                                      {"tipo_articulo", "C"}}),
              "");
    Script script;
    venta->AgregaCargaInicialMonedero("9001", 7, 150);
    EXPECT_EQ(Codigos(), (QStringList{"1001", "CARGA"}));
    EXPECT_EQ(Campo("IdMonedero"), "9001");
    EXPECT_EQ(venta->DataGridVenta->FieldByName("IdClienteMonedero").AsInteger(), 7);
    EXPECT_CENTAVOS(Valor("Precio"), 150);
    EXPECT_CENTAVOS(Valor("Total"), 150);
    EXPECT_EQ(Campo("Tipo_articulo"), "C");
    EXPECT_EQ(venta->DataGridVenta->FieldByName("IdRenglonPago").AsInteger(), 2);
    // the same card again adds to its line
    CambiaRenglon("Tipo_articulo", "A");
    venta->AgregaCargaInicialMonedero("9001", 7, 50);
    EXPECT_EQ(Renglones(), 2);
    EXPECT_CENTAVOS(Valor("Precio"), 200);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

// A gift card returned: "CANCELA " goes in front of both descriptions, and
// a long description of the article's full width is kept whole behind it.
TEST_F(RenglonVenta, AReturnedGiftCardKeepsItsWholeDescriptions)
{
    const QString larga = "TARJETA DE REGALO DE TEMPORADA PARA TODA LA FAMILIA 2026 XYZ";
    ASSERT_EQ(larga.size(), 60);
    const QString antes = test::Valor("select descripcion_larga from articulos_maestro where cod_articulo='1002'")
                              .toString();
    // the card service's dialog answers as for the card given
    const auto dialogoAntes = gPreguntasRenglonVenta.PideDatosMonederoElectronico;
    gPreguntasRenglonVenta.PideDatosMonederoElectronico = [](QChar, QString& tarjeta, int&, double, double&,
                                                             double&, bool&) {
        tarjeta = QStringLiteral("6000111122223333444");
        return true;
    };
    struct Deja {
        QString larga;
        decltype(dialogoAntes) dialogo;
        ~Deja()
        {
            gPreguntasRenglonVenta.PideDatosMonederoElectronico = dialogo;
            test::Exec("update articulos_maestro set descripcion_larga=" + data::Quote(larga) +
                       " where cod_articulo='1002'");
            test::Exec("update movimientos_tipos set tipo_movim='S' where codigo_movimiento='010'");
            BuscaTipoMovimiento("010");
        }
    } deja{antes, dialogoAntes};
    gUsaMonedero = true;
    Ejecuta("update articulos_maestro set tipo_articulo='J', descripcion_larga=" + data::Quote(larga) +
            " where cod_articulo='1002'");
    TipoMovimiento("tipo_movim='E'");
    const QString corta =
        test::Valor("select descripcion_corta from articulos_maestro where cod_articulo='1002'").toString().trimmed();
    ASSERT_TRUE(Teclea("1002"));
    EXPECT_EQ(Campo("DescripcionLarga"), "CANCELA " + larga);
    EXPECT_EQ(Campo("Descripcion"), "CANCELA " + corta);
}

TEST_F(RenglonVenta, PrescriptionOfAReturnedControlledArticle)
{
    gEsFarmacia = true;
    gCodigoPerfilCliente = "027";
    ASSERT_EQ(test::InsertaFila("movimientos_detalle", {{"id_movimiento", 41},
                                                        {"sucursal", "001"},
                                                        {"id_articulo", 2},
                                                        {"codigo_articulo", "1007"},
                                                        {"cantidad", -1}}),
              "");
    ASSERT_EQ(test::InsertaFila("movimientos_control_recetas",
                                {{"id_movimiento", 41},
                                 {"sucursal", "001"},
                                 {"id_articulo", 2},
                                 {"cedula_doctor", "CED-778"},
                                 {"fecha_receta", QDateTime(QDate(2026, 3, 4), QTime(0, 0))}}),
              "");
    Script script;
    ASSERT_TRUE(Teclea("1007"));
    CambiaRenglon("CodCate4", "AC");   // a controlled article
    venta->CopiaRecetaDevolucion(40, "001", "1007");
    EXPECT_EQ(Campo("CedulaDoctorReceta"), "");
    venta->CopiaRecetaDevolucion(41, "001", "1007");
    EXPECT_EQ(Campo("CedulaDoctorReceta"), "CED-778");
    EXPECT_EQ(venta->DataGridVenta->FieldByName("FechaReceta").AsDate(), QDate(2026, 3, 4));
}
