// One sale has one set of figures: what the payment window shows is what
// the sale's invoice prints and stores, tax by tax.
#include "DialogoPagos.h"

#include <QLabel>

#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsNumeros.h"
#include "pos/invoices/CvnLineasFactura.h"

namespace {

class CifrasVenta : public DialogoPagos {
protected:
    // The figures of the sale's invoice, as its sheet adds them up.
    TTotalesHojaFactura Factura()
    {
        TImpresionFactura imp;
        imp.soloPrepara = true;
        QString mensaje;
        EXPECT_TRUE(ArmaLineasImpresion(*venta, imp, mensaje)) << mensaje.toStdString();
        ReiniciaHojaFactura(*venta, imp);
        data::DataSet& l = *venta->DataImpresionFacturas;
        for (l.First(); !l.Eof(); l.Next())
            EXPECT_TRUE(SumaLineaFactura(*venta, imp, l.FieldByName("Cantidad").AsFloat(), mensaje))
                << mensaje.toStdString();
        return imp.hoja;
    }
    static QString Moneda(double v) { return FormateaNumero(gFormatoMoneda, v).trimmed(); }
};

// 1001 + 1002 + 1004 with IEPS 8 % before their taxes and 10 % off: the
// lines' IEPS are 0.468, 2.304 and 4.464, which the sale rounds as one
// 7.24 and lines rounded one by one would make 7.23.
TEST_F(CifrasVenta, ThePaymentWindowShowsTheInvoicesFigures)
{
    Ejecuta("delete from impuestos where cod_impuesto='P'");
    ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", "P"}, {"descripcion", "IEPS 8%"},
                                              {"porcentaje", 8}, {"iva_o_ieps", "E"}}),
              "");
    ASSERT_TRUE(CargaImpuestos());
    Ejecuta("update generales set precios_con_impuesto_incluido='N'");
    TipoMov("maximo_porcentaje_descuento", "50");
    Recarga();
    gPideAutorizacionDescuentos = false;
    Ejecuta("delete from clientes where numero_cliente=890");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 890}, {"sucursal", "001"},
                                             {"nombre", "ABARROTES"}, {"rfc", "AAA010101AAA"}}),
              "");
    ASSERT_TRUE(dm->LocalizaCliente(890, "001"));
    for (const auto& [codigo, precio] : {std::pair{"1001", 6.5}, {"1002", 32.0}, {"1004", 62.0}})
        AgregaRenglon(codigo, 1, precio, {{"cod_ieps", "P"}, {"PtjeIeps", 8}});
    for (const bool desglosa : {true, false}) {
        SCOPED_TRACE(desglosa ? "IEPS desglosado" : "IEPS en los importes");
        FijaEncabezado("DesglosarIEPS", desglosa);
        FijaEncabezado("DescuentoFinVenta", 10);
        Totaliza();
        Abre();
        const TTotalesHojaFactura h = Factura();
        EXPECT_EQ(forma->DBIeps->text(), "$ 7.24");
        if (desglosa) {
            EXPECT_EQ(forma->DBIeps->text(), Moneda(h.ieps));
        }
        EXPECT_EQ(forma->DBIva->text(), Moneda(h.iva));
        EXPECT_EQ(forma->DbTotal->text(), Moneda(h.total));
        // the tax breakdown the invoice keeps holds the window's figures too
        data::DataSet& t = *venta->DataTaxFactura;
        ASSERT_TRUE(t.Locate("CodImpuesto", "P"));
        EXPECT_EQ(Moneda(t.FieldByName("ImporteImpuesto").AsFloat()), forma->DBIeps->text());
        forma.reset();
    }
}

} // namespace
