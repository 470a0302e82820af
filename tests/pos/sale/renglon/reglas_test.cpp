// The grid's rules on an accepted line (BeforePost): quantity limits,
// discounts, rebate, a typed price, free lines; and the article picture.
#include <QFile>

#include "RenglonVenta.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposUsuario.h"

using ui::testing::Kind;
using ui::testing::Script;

TEST_F(RenglonVenta, QuantityLimitsOfAnAcceptedLine)
{
    Generales("cantidad_minima=1, cantidad_maxima=20");
    ASSERT_TRUE(Teclea("1001", 2));
    struct Caso {
        double tecleada, queda;
        QString mensaje;
    };
    const Caso casos[] = {
        {0, 2, {}},                                     // the previous quantity
        {-3, 3, {}},
        {0.5, 1, "Cantidad Mínima Permitida = 1"},
        {25, 20, "Cantidad Máxima Permitida = 20"},
        {-30, 20, "Cantidad Máxima Permitida = 20"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleada);
        Script script;
        if (!c.mensaje.isEmpty())
            Cierra(script);
        CambiaRenglon("Cantidad", c.tecleada);
        EXPECT_EQ(Valor("Cantidad"), c.queda);
        EXPECT_CENTAVOS(Valor("Total"), 6.5 * c.queda);
        EXPECT_EQ(Avisos(script), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
    }
}

TEST_F(RenglonVenta, DiscountsAgainstTheOperationLimits)
{
    TipoMovimiento("maximo_porcentaje_descuento=10, limite_descuento_clave=5");
    Funcion(8, false);
    ASSERT_TRUE(Teclea("1001", 2));
    {
        Script script;
        Cierra(script);
        CambiaRenglon("Descuento1", 15);
        EXPECT_EQ(Avisos(script), QStringList{"Descuento maximo permitido 10.00%"});
        EXPECT_EQ(Valor("Descuento1"), 0);
    }
    {
        // up to the limit without a password; the sign does not count
        Script script;
        CambiaRenglon("Descuento1", -4);
        EXPECT_EQ(Valor("Descuento1"), 4);
        EXPECT_EQ(Valor("DescuentoPrevio1"), 4);
        EXPECT_CENTAVOS(Valor("Total"), 12.48);
        EXPECT_FALSE(gDescuentoAutorizado);
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    {
        // above the limit function 8 decides; a refusal keeps the previous value
        Funcion(8, true);
        Script script;
        QString detalle;   // of the audit row, as the authorisation has it
        script.Modal([&detalle](QDialog&) {
            detalle = gDatosAuditoria;
            return 0;
        });
        CambiaRenglon("Descuento1", 8);
        EXPECT_EQ(Valor("Descuento1"), 4);
        EXPECT_EQ(script.Records(Kind::Modal).size(), 1);
        EXPECT_EQ(detalle, "$ 8.00% Descuento1 articulo 1001");
        EXPECT_EQ(gDatosAuditoria, "");   // the check took it
    }
    {
        Funcion(8, false);
        Script script;
        CambiaRenglon("Descuento2", 10);
        EXPECT_EQ(Valor("DescuentoPrevio2"), 10);
        EXPECT_TRUE(gDescuentoAutorizado);
        EXPECT_CENTAVOS(Valor("Total"), 11.23);   // 12.48 less 10 %
        // once authorised, the next one above the limit writes its own
        // audit row and leaves its detail to no later check
        CambiaRenglon("Descuento1", 6);
        EXPECT_EQ(Valor("DescuentoPrevio1"), 6);
        EXPECT_EQ(gDatosAuditoria, "");
    }
    {
        // a promotion's discount above the maximum is kept
        Script script;
        CambiaRenglon("que_promocion", "MAX2");
        gDescuentoAutorizado = false;
        TipoMovimiento("maximo_porcentaje_descuento=10, limite_descuento_clave=50");
        CambiaRenglon("Descuento1", 12);
        EXPECT_EQ(Valor("Descuento1"), 12);
        EXPECT_EQ(Valor("DescuentoPrevio1"), 12);
        EXPECT_EQ(Campo("que_promocion"), "MAX2");
    }
}

TEST_F(RenglonVenta, RebateThatLeavesNothingTakesBackThePrevious)
{
    TipoMovimiento("limite_bonifica_clave=100");
    ASSERT_TRUE(Teclea("1001", 2));
    Script script;
    CambiaRenglon("Bonificacion", 1);
    EXPECT_EQ(Valor("BonificacionPrevia"), 1);
    EXPECT_CENTAVOS(Valor("Total"), 12.00);
    CambiaRenglon("Bonificacion", 13);
    EXPECT_EQ(Valor("Bonificacion"), 1);
    EXPECT_CENTAVOS(Valor("Total"), 12.00);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(RenglonVenta, TypedPriceAndAChangedCode)
{
    ASSERT_TRUE(Teclea("1001", 2));
    {
        Funcion(19, true);
        Script script;
        QString detalle;   // of the audit row, as the authorisation has it
        script.Modal([&detalle](QDialog&) {
            detalle = gDatosAuditoria;
            return 1;
        });
        ASSERT_TRUE(venta->DataGridVenta->Edit());
        ASSERT_TRUE(venta->DataGridVenta->FieldByName("Precio").SetAsFloat(7.25));
        ASSERT_TRUE(venta->DataGridVenta->Post());
        EXPECT_EQ(Valor("PrecioPrevio"), 7.25);
        EXPECT_CENTAVOS(Valor("Total"), 14.50);
        EXPECT_EQ(detalle, "Precio Venta $ 7.25 de 1001");
        EXPECT_EQ(gDatosAuditoria, "");   // the check took it
        // the line does not change again when it is left
        int folio = 0, orden = 0;
        EXPECT_TRUE(venta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden));
        EXPECT_EQ(Valor("Precio"), 7.25);
        EXPECT_EQ(script.Records().size(), 1) << script.Report().toStdString();
    }
    for (bool autorizado : {false, true}) {
        SCOPED_TRACE(autorizado);
        Funcion(19, true);
        Script script;
        if (autorizado)
            script.Modal(0);
        Cierra(script);
        // outside the price limits no one is asked
        CambiaRenglon("Precio", autorizado ? 8.0 : 200000.0);
        EXPECT_EQ(Valor("Precio"), 7.25);
        EXPECT_EQ(Avisos(script), QStringList{"Precio invalido"});
        EXPECT_EQ(script.Records(Kind::Modal).size(), autorizado ? 2 : 1);
    }
    {
        // the operation does not let an accepted article change
        TipoMovimiento("permite_modificar_articulo_registrado='N'");
        Script script;
        CambiaRenglon("Codigo", "1005");
        EXPECT_EQ(Campo("Codigo"), "1001");
        TipoMovimiento("permite_modificar_articulo_registrado='S'");
        Cierra(script);
        CambiaRenglon("Codigo", "XX99");
        EXPECT_EQ(Campo("Codigo"), "1001");
        EXPECT_EQ(Avisos(script), QStringList{"Código XX99 no existente"});
    }
}

TEST_F(RenglonVenta, FreeLineCarriesItsQuantityInTheDescription)
{
    ASSERT_TRUE(Teclea("1001", 2));
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_TRUE(g.Edit());
    g.FieldByName("Precio").SetAsFloat(gTolerancia);
    g.FieldByName("PrecioPrevio").SetAsFloat(gTolerancia);
    ASSERT_TRUE(g.Post());
    EXPECT_EQ(Campo("Descripcion"), "Gratis 2 COCA COLA");
    EXPECT_EQ(Campo("DescripcionLarga"), "Gratis 2 COCA COLA LATA 355ml");
    CambiaRenglon("Cantidad", 10);
    EXPECT_EQ(Campo("Descripcion"), "Gratis 10 COCA COLA");
    CambiaRenglon("Cantidad", 3);
    EXPECT_EQ(Campo("Descripcion"), "Gratis 3 COCA COLA");
    EXPECT_EQ(Campo("DescripcionLarga"), "Gratis 3 COCA COLA LATA 355ml");
    EXPECT_EQ(Valor("Total"), 0);

    // descriptions as wide as their columns stay whole behind the mark
    const QString corta = QString("HELADO DE CHOCOLATE AMARGO 1LT").leftJustified(30, 'X');
    const QString larga = QString("HELADO DE CHOCOLATE AMARGO CON ALMENDRA ").leftJustified(60, 'Y');
    Ejecuta("update articulos_maestro set descripcion_corta='" + corta + "', descripcion_larga='" + larga +
            "' where cod_articulo='1002'");
    ASSERT_TRUE(Teclea("1002", 12));
    ASSERT_TRUE(g.Edit());
    g.FieldByName("Precio").SetAsFloat(gTolerancia);
    g.FieldByName("PrecioPrevio").SetAsFloat(gTolerancia);
    ASSERT_TRUE(g.Post());
    EXPECT_EQ(Campo("Descripcion"), "Gratis 12 " + corta);
    EXPECT_EQ(Campo("DescripcionLarga"), "Gratis 12 " + larga);
}

