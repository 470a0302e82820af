// The fixed-column readers of the wholesalers' and the old system's files,
// without a database: a line in, its values out.
#include <gtest/gtest.h>

#include "core/util/CvnUtilsValida.h"
#include "exchange/CvnCamposFijos.h"
#include "exchange/CvnLayoutsMayoristas.h"
#include "platform/files/Encoding.h"
#include "tests/exchange/ArnesMayoristas.h"

namespace {

using test::LineaFija;

TEST(CamposFijos, ImpliedDecimalsAndWholeNumbers)
{
    struct Caso {
        const char* texto;
        int decimales;
        std::optional<double> valor;
    };
    const Caso casos[] = {
        {"12345", 2, 123.45}, {"123.4", 2, 123.4}, {"5", 2, 0.05},   {"05", 2, 0.05},  {" 150 ", 2, 1.5},
        {"-250", 2, -2.5},    {"16", 0, 16.0},     {"", 2, std::nullopt}, {"   ", 2, std::nullopt},
        {"12a4", 2, std::nullopt}, {"1.2.3", 2, std::nullopt}, {"1234", 3, 1.234}, {"4", 3, 0.004},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto v = campos::Implicito(QString::fromLatin1(c.texto), c.decimales);
        ASSERT_EQ(v.has_value(), c.valor.has_value());
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.valor);
        }
    }
    // the old system's readers: empty or unreadable is 0, a point stays
    EXPECT_DOUBLE_EQ(LeeNumeroDOS("5", 2), 0.05);
    EXPECT_DOUBLE_EQ(LeeNumeroDOS("", 2), 0.0);
    EXPECT_DOUBLE_EQ(LeeCantidadDOS("1500"), 1.5);
    EXPECT_DOUBLE_EQ(LeeCantidadDOS("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(LeeCantidadDOS("4"), 0.004);
    EXPECT_EQ(LeeEnteroDOS(" -12x3"), -12);
    EXPECT_EQ(LeeEnteroDOS("abc"), 0);
    // strictly, what follows the digits is no whole number: "    S" is not 0
    for (const auto& [texto, bien, valor] : {std::tuple{"00012", true, 12}, std::tuple{" -7 ", true, -7},
                                             std::tuple{"", true, 0}, std::tuple{"    S", false, 0},
                                             std::tuple{"12x3", false, 0}, std::tuple{"1 2", false, 0},
                                             std::tuple{"1.5", false, 0}, std::tuple{"99999999999", false, 0}}) {
        int v = -1;
        EXPECT_EQ(LeeEnteroEstrictoDOS(QString::fromLatin1(texto), v), bien) << texto;
        if (bien) {
            EXPECT_EQ(v, valor) << texto;
        }
    }
    EXPECT_EQ(LeeFechaDOS("20240229"), QDate(2024, 2, 29));
    EXPECT_FALSE(LeeFechaDOS("20230229").isValid());
    EXPECT_EQ(LeeFechaHoraDOS("20240301", "930"), QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    EXPECT_EQ(CampoDOS("ab", 5, 3), QString());
    EXPECT_EQ(CampoDOS("abc  de\t", 4, 10), QStringLiteral("de"));
}

TEST(LayoutsMayoristas, ArticleLines)
{
    // DROGUEROS catalogue: IVA "C" is tax "A", short text, the whole layout
    const QString drogueros = LineaFija({{1, "123456"}, {7, "C"}, {8, "aspirina 500"}, {38, "000001500"},
                                     {47, "000001000"}, {65, "m"}, {66, "7501234567897"}, {80, "00800"}, {108, "X"}});
    TLineaArticuloMayorista d = LeeLineaArticulo(TMayorista::Drogueros, false, drogueros, false);
    EXPECT_EQ(d.codigoProveedor, "123456");
    EXPECT_EQ(d.codigoIva, "A");
    EXPECT_EQ(d.descripcionCorta, "ASPIRINA 500");
    EXPECT_EQ(d.descripcionLarga, d.descripcionCorta);
    EXPECT_DOUBLE_EQ(*d.precio, 15.0);
    EXPECT_DOUBLE_EQ(*d.costo, 10.0);
    EXPECT_EQ(d.familia, "M");
    EXPECT_EQ(d.barras.trimmed(), "7501234567897");
    EXPECT_DOUBLE_EQ(*d.tasaIeps, 8.0);
    EXPECT_TRUE(d.controlado);
    EXPECT_EQ(d.movimiento, TMovimientoMayorista::Alta);
    // the line as the file holds it, Windows-1252: "Ñ" and "á" are one byte
    // each, read as themselves, and the columns after them do not move
    const QByteArray crudo = QByteArray("123457A" "PI\xD1" "A \xE1" "cida 1L").leftJustified(37, ' ')
                             + "000002500" "000001800";
    const auto w = LeeLineaArticulo(TMayorista::Drogueros, false, files::FromWindows1252(crudo), false);
    EXPECT_EQ(w.descripcionCorta, QString::fromUtf8("PIÑA ÁCIDA 1L"));
    EXPECT_DOUBLE_EQ(*w.precio, 25.0);
    EXPECT_DOUBLE_EQ(*w.costo, 18.0);
    // a blank price is no price (the line is refused, not given the last one)
    EXPECT_FALSE(LeeLineaArticulo(TMayorista::Drogueros, false, LineaFija({{1, "1"}, {47, "000001000"}}), false).precio);

    // DROGUEROS price list: movement kinds, no family
    struct Mov {
        const char* k;
        TMovimientoMayorista m;
    };
    for (const Mov& m : {Mov{"1", TMovimientoMayorista::Alta}, Mov{"c", TMovimientoMayorista::Alta},
                         Mov{"B", TMovimientoMayorista::Baja}, Mov{"9", TMovimientoMayorista::Ignora}}) {
        const auto r = LeeLineaArticulo(TMayorista::Drogueros, true, LineaFija({{3, "000777"}, {9, "Z"}, {64, m.k}}), false);
        EXPECT_EQ(r.movimiento, m.m) << m.k;
        EXPECT_EQ(r.codigoIva, "B");
        EXPECT_FALSE(r.tieneFamilia);
    }

    // MARZAM: whole-percent rate in the catalogue; the price list reads no
    // rate nor family (those columns lie inside its cost) and picks its price
    const auto mc = LeeLineaArticulo(TMayorista::Marzam, false,
                                     LineaFija({{1, "M000001"}, {39, "0000900"}, {46, "0001250"}, {53, "16"}, {55, "ET"},
                                            {100, "7501234567897"}}),
                                     false);
    EXPECT_DOUBLE_EQ(*mc.tasaIva, 16.0);
    EXPECT_EQ(mc.familia, "ET");
    EXPECT_EQ(DescripcionFamilia(TMayorista::Marzam, mc.familia), "FARMACEUTICO");
    const QString lista = LineaFija({{1, "GASA"}, {32, "M000002"}, {39, "0001160"}, {46, "0001000"}, {53, "1600700"},
                                 {60, "7501234567897"}});
    const auto ml = LeeLineaArticulo(TMayorista::Marzam, true, lista, false);
    EXPECT_FALSE(ml.tasaIva);
    EXPECT_FALSE(ml.tieneFamilia);
    EXPECT_DOUBLE_EQ(*ml.costo, 16007.0);
    EXPECT_DOUBLE_EQ(*ml.precio, 10.0);
    EXPECT_DOUBLE_EQ(*LeeLineaArticulo(TMayorista::Marzam, true, lista, true).precio, 11.6);

    // FANASA: kinds, control "2"/"3", long description over 35 columns
    const QString fanasa = LineaFija({{1, "A"}, {2, "F0000001"}, {10, "7501234567897"}, {23, "M"}, {26, "3"}, {27, "A"},
                                  {28, "16"}, {30, "CREMA HUMECTANTE PARA MANOS 100ML"}, {85, "000002000"},
                                  {94, "000003000"}});
    const auto f = LeeLineaArticulo(TMayorista::Fanasa, false, fanasa, false);
    EXPECT_TRUE(f.controlado);
    EXPECT_DOUBLE_EQ(*f.tasaIva, 16.0);
    EXPECT_EQ(f.descripcionCorta, "CREMA HUMECTANTE PARA MANOS 10");
    EXPECT_EQ(f.descripcionLarga, "CREMA HUMECTANTE PARA MANOS 100ML");
    QString otro = fanasa;
    otro[0] = QLatin1Char('X');
    EXPECT_EQ(LeeLineaArticulo(TMayorista::Fanasa, true, otro, false).movimiento, TMovimientoMayorista::Ignora);
    otro[0] = QLatin1Char('B');
    EXPECT_EQ(LeeLineaArticulo(TMayorista::Fanasa, true, otro, false).movimiento, TMovimientoMayorista::Baja);

    // RAMA: the price list is the catalogue one column further right
    const QString rama = LineaFija({{1, "R00001"}, {7, "7501234567897"}, {21, "JARABE"}, {56, "C"}, {58, "M"}, {59, "A"},
                                {61, "S"}, {62, "00001000"}, {70, "00002000"}});
    const auto rc = LeeLineaArticulo(TMayorista::Rama, false, rama, false);
    EXPECT_TRUE(rc.controlado);
    EXPECT_DOUBLE_EQ(*rc.tasaIeps, 60.0);
    EXPECT_DOUBLE_EQ(*rc.costo, 10.0);
    const auto rl = LeeLineaArticulo(TMayorista::Rama, true, QLatin1Char(' ') + rama, false);
    EXPECT_EQ(rl.codigoProveedor, "R00001");
    EXPECT_DOUBLE_EQ(*rl.precio, 20.0);
    EXPECT_NE(LeeLineaArticulo(TMayorista::Rama, true, rama, false).codigoProveedor, "R00001");

    // NADRO: IVA codes mapped, an unlisted one stays
    for (const auto& [c, m] : QList<QPair<QString, QString>>{{"1", "A"}, {"4", "A"}, {"2", "B"}, {"3", "B"}, {"C", "C"}})
        EXPECT_EQ(LeeLineaArticulo(TMayorista::Nadro, true, LineaFija({{17, c}}), false).codigoIva, m) << c.toStdString();
    EXPECT_EQ(DescripcionFamilia(TMayorista::Nadro, "7"), "PERFUMERIA");
}

TEST(LayoutsMayoristas, OffersAndInvoices)
{
    const auto d = LeeLineaOferta(TMayorista::Drogueros,
                                  LineaFija({{8, "000123"}, {24, "d"}, {25, "00000002"}, {33, "0000010000"}, {63, "01000"},
                                         {68, "0000001"}, {75, "0000000"}, {89, "7501234567897"}}));
    EXPECT_EQ(d.tipo, "D");
    EXPECT_DOUBLE_EQ(d.precioFarmacia, 100.0);
    EXPECT_DOUBLE_EQ(d.descuento, 10.0);
    EXPECT_EQ(d.minimo, 2);
    // the discount is read for type "D" only
    EXPECT_DOUBLE_EQ(LeeLineaOferta(TMayorista::Drogueros, LineaFija({{24, "P"}, {63, "01000"}})).descuento, 0.0);

    struct Marzam {
        const char* libres;
        const char* descuento;
        const char* tipo;
    };
    for (const Marzam& m : {Marzam{"0002", "00", "M"}, Marzam{"0000", "05", "D"}, Marzam{"0000", "00", ""}}) {
        const auto o = LeeLineaOferta(TMayorista::Marzam,
                                      LineaFija({{1, "M000001"}, {39, "0001000"}, {46, "0006"}, {50, m.libres},
                                             {54, m.descuento}, {58, "7501234567897"}}));
        EXPECT_EQ(o.tipo, QString::fromLatin1(m.tipo)) << m.libres << m.descuento;
        EXPECT_EQ(o.minimo, 6);
        EXPECT_EQ(o.piezasConCargo, 1);
    }
    EXPECT_EQ(LeeLineaOferta(TMayorista::Rama, LineaFija({{1, "R1"}, {37, "03"}})).tipo, "1");

    // DROGUEROS invoice: both discounts to a cent; the free-goods mark
    const QString factura = LineaFija({{8, "123"}, {15, "000123"}, {21, "0000004"}, {28, "0000010000"}, {78, "1000"},
                                   {82, "0500"}, {86, "7501234567897"}, {110, "0000000025"}, {128, "0000001"}});
    const auto fd = LeeLineaFacturaDrogueros(factura);
    EXPECT_EQ(fd.factura, "123");
    EXPECT_EQ(fd.cantidad, 4);
    EXPECT_EQ(fd.cantidadSinCargo, 1);
    EXPECT_DOUBLE_EQ(fd.precio, 85.5);
    EXPECT_EQ(fd.idPedido, "0000000025");
    QString libre = factura;
    libre.replace(37, 10, QStringLiteral("9999999999"));
    const auto fl = LeeLineaFacturaDrogueros(libre);
    EXPECT_EQ(fl.cantidad, 0);
    EXPECT_EQ(fl.cantidadSinCargo, 4);

    // FANASA: only lines longer than 80 characters are headers or details
    const auto h = LeeLineaFacturaFanasa(LineaFija({{1, "F"}, {2, "12345"}, {7, "00000777"}, {27, "00000025"}}, 81));
    EXPECT_EQ(h.tipo, TRegistroFanasa::Encabezado);
    EXPECT_EQ(h.negocio, "12345");
    EXPECT_EQ(h.pedido, "00000025");
    const QString detalle = LineaFija({{1, "D"}, {2, "F0000001"}, {10, "7501234567897"}, {23, "000003"}, {85, "0001000"}});
    EXPECT_EQ(LeeLineaFacturaFanasa(detalle.left(80)).tipo, TRegistroFanasa::Otro);
    const auto dd = LeeLineaFacturaFanasa(detalle.leftJustified(92, QLatin1Char(' ')));
    EXPECT_EQ(dd.tipo, TRegistroFanasa::Detalle);
    EXPECT_DOUBLE_EQ(dd.precio, 3.33);
    EXPECT_EQ(LeeLineaFacturaFanasa(QStringLiteral("S")).tipo, TRegistroFanasa::Cierre);
}

// A cut line or a garbled amount is named with its line, never read as 0;
// a blank field stays allowed where the line does not need it.
TEST(LayoutsMayoristas, CutAndGarbledOfferAndInvoiceLinesAreRefused)
{
    enum Archivo { OfertaDrogueros, OfertaFanasa, OfertaRama, OfertaMarzam, FacturaDrogueros, FacturaFanasa };
    const auto error = [](Archivo a, const QString& l) {
        switch (a) {
        case OfertaDrogueros: return LeeLineaOferta(TMayorista::Drogueros, l, 7).error;
        case OfertaFanasa: return LeeLineaOferta(TMayorista::Fanasa, l, 7).error;
        case OfertaRama: return LeeLineaOferta(TMayorista::Rama, l, 7).error;
        case OfertaMarzam: return LeeLineaOferta(TMayorista::Marzam, l, 7).error;
        case FacturaDrogueros: return LeeLineaFacturaDrogueros(l, 7).error;
        case FacturaFanasa: return LeeLineaFacturaFanasa(l, 7).error;
        }
        return QString();
    };
    // the line with `texto` written over its columns from `columna`
    const auto con = [](QString l, int columna, const QString& texto) { return l.replace(columna - 1, texto.size(), texto); };
    const QString drogueros = LineaFija({{8, "000123"}, {24, "D"}, {25, "00000002"}, {33, "0000010000"},
                                         {43, "0000009000"}, {53, "0000012000"}, {63, "01000"}, {68, "0000001"},
                                         {75, "0000000"}, {89, "7501234567897"}});
    const QString precio = con(drogueros, 24, "P");
    const QString fanasa = LineaFija({{1, "F0000001"}, {9, "7501234567897"}, {28, "000010000"}, {37, "02"}, {39, "1000"}});
    const QString marzam = LineaFija({{1, "M000001"}, {39, "0001000"}, {46, "0006"}, {50, "0002"}, {54, "00"},
                                      {58, "7501234567897"}});
    const QString factura = LineaFija({{8, "123"}, {15, "000123"}, {21, "0000004"}, {28, "0000010000"},
                                       {38, "0000000000"}, {78, "1000"}, {82, "0500"}, {86, "7501234567897"},
                                       {110, "0000000025"}, {128, "0000001"}});
    const QString libre = con(factura, 38, "9999999999");
    const QString detalle =
        LineaFija({{1, "D"}, {2, "F0000001"}, {10, "7501234567897"}, {23, "000003"}, {85, "0001000"}}, 92);
    const QString blanco10(10, QLatin1Char(' '));
    struct Caso {
        Archivo archivo;
        QString linea;
        const char* error;
    };
    const Caso casos[] = {
        // DROGUEROS offers: 101 columns; the price the offer is costed from
        {OfertaDrogueros, drogueros, ""},
        // an EAN-8 ends the line early; twelve digits cut by its end are an
        // EAN-13 that lost a column
        {OfertaDrogueros, con(drogueros, 89, "12345670     ").left(96), ""},
        {OfertaDrogueros, drogueros.left(100), "Código de barras no válido en línea 7"},
        {OfertaDrogueros, drogueros.left(40), "Registro incompleto en línea 7: tiene 40 posiciones, se esperaban 67"},
        // a line stripped after the last field its type needs
        {OfertaDrogueros, con(drogueros, 89, blanco10 + "   ").left(67), ""},
        {OfertaDrogueros, con(con(drogueros, 24, "1"), 63, "     ").left(42), ""},
        {OfertaDrogueros, con(drogueros, 33, "00000A1250"), "Precio de farmacia no válido en línea 7"},
        {OfertaDrogueros, con(drogueros, 33, blanco10), "Precio de farmacia no válido en línea 7"},
        {OfertaDrogueros, con(drogueros, 43, "0000x09000"), "Precio de oferta no válido en línea 7"},
        {OfertaDrogueros, con(drogueros, 53, "00001-2000"), "Precio público no válido en línea 7"},
        {OfertaDrogueros, con(drogueros, 53, blanco10), ""},
        {OfertaDrogueros, con(drogueros, 25, "0000000A"), "Cantidad mínima no válida en línea 7"},
        {OfertaDrogueros, con(drogueros, 25, "        "), ""},
        {OfertaDrogueros, con(drogueros, 63, "     "), "Descuento no válido en línea 7"},
        {OfertaDrogueros, con(drogueros, 63, "1O000"), "Descuento no válido en línea 7"},
        {OfertaDrogueros, con(drogueros, 68, "00000-1"), "Piezas con cargo no válidas en línea 7"},
        {OfertaDrogueros, con(drogueros, 75, "000000Z"), "Piezas sin cargo no válidas en línea 7"},
        {OfertaDrogueros, con(drogueros, 75, "       "), ""},
        // a price offer is costed from its offer price; the discount is not read
        {OfertaDrogueros, con(con(precio, 33, blanco10), 53, blanco10), ""},
        // ... but it is a figure all the same
        {OfertaDrogueros, con(con(con(precio, 33, blanco10), 63, "XXXXX"), 53, blanco10), "Descuento no válido en línea 7"},
        {OfertaDrogueros, con(precio, 43, blanco10), "Precio de oferta no válido en línea 7"},
        {OfertaDrogueros, con(precio, 33, "0000010O00"), "Precio de farmacia no válido en línea 7"},
        // a free-goods offer from its free pieces
        {OfertaDrogueros, con(con(con(drogueros, 24, "C"), 33, blanco10), 75, "0000002"), ""},
        {OfertaDrogueros, con(con(drogueros, 24, "C"), 75, "       "), "Piezas sin cargo no válidas en línea 7"},
        // FANASA and RAMA offers: 42 columns
        {OfertaFanasa, fanasa, ""},
        {OfertaRama, fanasa.left(41), "Descuento no válido en línea 7"},
        // the optional discount blank, stripped: the line ends at the minimum
        {OfertaFanasa, fanasa.left(38), ""},
        {OfertaRama, fanasa.left(37), "Cantidad mínima no válida en línea 7"},
        {OfertaFanasa, fanasa.left(30), "Registro incompleto en línea 7: tiene 30 posiciones, se esperaban 36"},
        {OfertaRama, con(fanasa, 28, "00000A125"), "Precio de farmacia no válido en línea 7"},
        {OfertaFanasa, con(fanasa, 28, "         "), "Precio de farmacia no válido en línea 7"},
        {OfertaFanasa, con(fanasa, 37, "0x"), "Cantidad mínima no válida en línea 7"},
        {OfertaRama, con(fanasa, 39, "1.0."), "Descuento no válido en línea 7"},
        {OfertaFanasa, con(con(fanasa, 37, "  "), 39, "    "), ""},
        // MARZAM offers: 70 columns (the barcode is taken as it stands)
        {OfertaMarzam, marzam, ""},
        {OfertaMarzam, con(marzam, 58, "12345670     ").left(65), ""},   // an EAN-8
        {OfertaMarzam, marzam.left(69), "Código de barras no válido en línea 7"},
        {OfertaMarzam, marzam.left(45), "Registro incompleto en línea 7: tiene 45 posiciones, se esperaban 55"},
        {OfertaMarzam, con(marzam, 39, "00A1250"), "Precio de farmacia no válido en línea 7"},
        {OfertaMarzam, con(marzam, 39, "       "), "Precio de farmacia no válido en línea 7"},
        {OfertaMarzam, con(marzam, 46, "00-6"), "Cantidad mínima no válida en línea 7"},
        {OfertaMarzam, con(marzam, 50, "00A2"), "Piezas sin cargo no válidas en línea 7"},
        {OfertaMarzam, con(marzam, 54, "0O"), "Descuento no válido en línea 7"},
        // a line with no offer needs no price
        {OfertaMarzam, con(con(con(marzam, 39, "       "), 50, "    "), 54, "  "), ""},
        {OfertaMarzam, con(con(marzam, 50, "    "), 54, "  "), ""},
        // DROGUEROS invoices: 134 columns
        {FacturaDrogueros, factura, ""},
        // a free quantity the line's end cuts lost a column (0000001 reads 0)
        {FacturaDrogueros, factura.left(133), "Cantidad sin cargo no válida en línea 7"},
        {FacturaDrogueros, factura.left(127), ""},   // a blank one stripped
        {FacturaDrogueros, factura.left(60), "Registro incompleto en línea 7: tiene 60 posiciones, se esperaban 119"},
        // an order id one column short names another order
        {FacturaDrogueros, factura.left(118), "Registro incompleto en línea 7: tiene 118 posiciones, se esperaban 119"},
        {FacturaDrogueros, con(factura, 110, "000000025 "), "Pedido no válido en línea 7"},
        {FacturaDrogueros, con(factura, 110, " 000000025"), "Pedido no válido en línea 7"},
        {FacturaDrogueros, factura.left(119), ""},
        {FacturaDrogueros, con(factura, 21, "00000A4"), "Cantidad no válida en línea 7"},
        {FacturaDrogueros, con(factura, 21, "       "), "Cantidad no válida en línea 7"},
        {FacturaDrogueros, con(factura, 28, "00000A1250"), "Precio no válido en línea 7"},
        {FacturaDrogueros, con(factura, 28, blanco10), "Precio no válido en línea 7"},
        {FacturaDrogueros, con(factura, 78, "10%0"), "Primer descuento no válido en línea 7"},
        // a minus over a discount's first digit: "1000" read as 0
        {FacturaDrogueros, con(factura, 78, "-000"), "Primer descuento no válido en línea 7"},
        {FacturaDrogueros, con(factura, 82, "05 0"), "Segundo descuento no válido en línea 7"},
        {FacturaDrogueros, con(con(factura, 78, "    "), 82, "    "), ""},
        {FacturaDrogueros, con(factura, 128, "000000I"), "Cantidad sin cargo no válida en línea 7"},
        {FacturaDrogueros, con(factura, 128, "       "), ""},
        // free goods: the free quantity is columns 21-27; a blank price passes
        {FacturaDrogueros, con(con(libre, 28, blanco10), 128, "       "), ""},
        // the free quantity of 128-134 is not read there, but is a figure
        {FacturaDrogueros, con(con(libre, 28, blanco10), 128, "XXXXXXX"), "Cantidad sin cargo no válida en línea 7"},
        {FacturaDrogueros, con(libre, 28, "000A010000"), "Precio no válido en línea 7"},
        {FacturaDrogueros, libre.left(109), "Registro incompleto en línea 7: tiene 109 posiciones, se esperaban 119"},
        // FANASA invoices: a detail reaches column 91
        {FacturaFanasa, detalle, ""},
        {FacturaFanasa, detalle.left(88), "Registro incompleto en línea 7: tiene 88 posiciones, se esperaban 91"},
        {FacturaFanasa, con(detalle, 23, "0000A3"), "Cantidad no válida en línea 7"},
        {FacturaFanasa, con(detalle, 23, "      "), "Cantidad no válida en línea 7"},
        {FacturaFanasa, con(detalle, 85, "00010O0"), "Importe no válido en línea 7"},
        {FacturaFanasa, con(detalle, 85, "       "), "Importe no válido en línea 7"},
        {FacturaFanasa, LineaFija({{1, "F"}, {2, "12345"}, {7, "00000777"}, {27, "00000025"}}, 81), ""},
        {FacturaFanasa, detalle.left(80), ""},   // too short to be a detail: ignored
        // a line shifted by a column, an offer's amount below 0
        {OfertaDrogueros, drogueros + "7", "Texto después de la columna 101 en línea 7"},
        {OfertaDrogueros, con(drogueros, 25, "-0000002"), "Cantidad mínima no válida en línea 7"},
        {OfertaDrogueros, con(drogueros, 53, "-000012000"), "Precio público no válido en línea 7"},
        {OfertaFanasa, fanasa.left(30) + "7" + fanasa.mid(30), "Texto después de la columna 42 en línea 7"},
        {OfertaMarzam, marzam + "1", "Texto después de la columna 70 en línea 7"},
        {OfertaMarzam, con(marzam, 46, "-006"), "Cantidad mínima no válida en línea 7"},
        {FacturaDrogueros, factura + "7", "Texto después de la columna 134 en línea 7"},
        {FacturaFanasa, detalle.left(88) + detalle.mid(89), "Importe no válido en línea 7"},
        {FacturaFanasa, detalle.left(84) + "0" + detalle.mid(84), "Texto después de la columna 91 en línea 7"},
        {FacturaFanasa, con(detalle, 23, " 00003"), "Cantidad no válida en línea 7"},
        // every field as its kind, read or not: a figure over its whole
        // width, a code of its form, a barcode from its first column
        {OfertaDrogueros, con(drogueros, 24, "*"), "Tipo de oferta no válido en línea 7"},
        {OfertaDrogueros, con(drogueros, 25, " 0000002"), "Cantidad mínima no válida en línea 7"},
        {OfertaDrogueros, con(drogueros, 33, "000010000 "), "Precio de farmacia no válido en línea 7"},
        {OfertaDrogueros, con(drogueros, 53, " 000012000"), "Precio público no válido en línea 7"},
        {OfertaDrogueros, con(drogueros, 89, " 750123456789"), "Código de barras no válido en línea 7"},
        {OfertaFanasa, con(fanasa, 9, " 750123456789"), "Código de barras no válido en línea 7"},
        {OfertaRama, con(fanasa, 28, " 00010000"), "Precio de farmacia no válido en línea 7"},
        {OfertaRama, con(fanasa, 39, "100 "), "Descuento no válido en línea 7"},
        {OfertaMarzam, con(marzam, 1, "0000010"), "Código de proveedor no válido en línea 7"},
        {OfertaMarzam, con(marzam, 46, " 006"), "Cantidad mínima no válida en línea 7"},
        {OfertaMarzam, con(marzam, 58, " 750123456789"), "Código de barras no válido en línea 7"},
        {FacturaDrogueros, con(factura, 38, "99999 9999"), "Marca de mercancía sin cargo no válida en línea 7"},
        {FacturaDrogueros, con(factura, 86, " 7501234567897"), "Código de barras no válido en línea 7"},
        {FacturaDrogueros, con(factura, 110, "2X"), "Pedido no válido en línea 7"},
        {FacturaDrogueros, con(factura, 21, "000004 "), "Cantidad no válida en línea 7"},
        {FacturaFanasa, con(detalle, 10, " 750123456789"), "Código de barras no válido en línea 7"},
        // a header's order id shifted right names another order; one that is
        // no number is the driver's memo
        {FacturaFanasa, LineaFija({{1, "F"}, {2, "12345"}, {7, "00000777"}, {28, "0000002"}}, 81),
         "Pedido no válido en línea 7"},
        {FacturaFanasa, LineaFija({{1, "F"}, {2, "12345"}, {7, "00000777"}, {27, "ABC"}}, 81), ""},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "caso " << n++ << ": " << c.linea.toStdString());
        EXPECT_EQ(error(c.archivo, c.linea).toStdString(), c.error);
    }
}

// Whole article lines of every layout, every field and flag written.
struct LineaEntera {
    const char* caso;
    TMayorista layout;
    bool lista;
    QString linea;
};

QList<LineaEntera> LineasEnteras(const QString& b = QStringLiteral("7501000000029"))
{
    const QString fanasa = LineaFija({{1, "A"}, {2, "F0000001"}, {10, b}, {23, "M"}, {26, "3"}, {27, "A"}, {28, "16"},
                                      {30, "CREMA HUMECTANTE PARA MANOS 100ML"}, {85, "000002000"}, {94, "000003000"}});
    const QString rama = LineaFija({{1, "R00001"}, {7, b}, {21, "JARABE PARA LA TOS INFANTIL 120 ML"}, {56, "C"},
                                    {58, "M"}, {59, "A"}, {61, "S"}, {62, "00001000"}, {70, "00002000"}});
    return {
        {"DROGUEROS catálogo", TMayorista::Drogueros, false,
         LineaFija({{1, "123456"}, {7, "C"}, {8, "ASPIRINA 500 MG CAJA CON 20 TA"}, {38, "000001500"}, {47, "000001000"},
                    {65, "M"}, {66, b}, {80, "00800"}, {108, "X"}})},
        {"DROGUEROS lista", TMayorista::Drogueros, true,
         LineaFija({{3, "123456"}, {9, "A"}, {10, "ASPIRINA 500 MG CAJA CON 20 TA"}, {45, "000001500"}, {54, "000001000"},
                    {64, "1"}, {65, b}, {79, "00800"}, {102, "X"}})},
        {"MARZAM catálogo", TMayorista::Marzam, false,
         LineaFija({{1, "M000001"}, {8, "GASA ESTERIL 10 X 10 CM SOBRE"}, {39, "0000900"}, {46, "0001250"}, {53, "16"},
                    {55, "ET"}, {99, "X"}, {100, b}})},
        {"MARZAM lista", TMayorista::Marzam, true,
         LineaFija({{1, "GASA ESTERIL 10 X 10 CM SOBRE"}, {32, "M000002"}, {39, "0001160"}, {46, "0001000"},
                    {53, "0000700"}, {60, b}, {99, "X"}})},
        {"FANASA catálogo", TMayorista::Fanasa, false, fanasa},
        {"FANASA lista", TMayorista::Fanasa, true, fanasa},
        {"RAMA catálogo", TMayorista::Rama, false, rama},
        {"RAMA lista", TMayorista::Rama, true, QLatin1Char(' ') + rama},
        {"NADRO lista", TMayorista::Nadro, true,
         LineaFija({{2, "N0000001"}, {10, "1"}, {16, "X"}, {17, "1"}, {18, "PARACETAMOL 500 MG TABLETAS 10"},
                    {63, "000001500"}, {72, "000001000"}, {88, b}})},
    };
}

// What the driver does with a line's barcode: one that fails skips the line.
bool BarrasValidas(const QString& campo)
{
    const QString b = campo.trimmed();
    for (const QChar ch : b)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return (b.size() == 8 || b.size() == 12 || b.size() == 13) && ValidaCodigoBarras(b);
}

// One character slipped in at any column of a whole line moves what
// follows one column right: such a line is refused, or skipped, or reads
// the same price and cost; never other ones.
TEST(LayoutsMayoristas, UnaLineaCorridaNoCambiaPrecioNiCosto)
{
    for (const LineaEntera& l : LineasEnteras()) {
        SCOPED_TRACE(l.caso);
        const auto original = LeeLineaArticulo(l.layout, l.lista, l.linea, false, 1);
        ASSERT_EQ(original.error, "");
        ASSERT_EQ(original.movimiento, TMovimientoMayorista::Alta);
        ASSERT_TRUE(BarrasValidas(original.barras));
        ASSERT_TRUE(original.precio && original.costo);
        for (const QChar ch : {QLatin1Char('7'), QLatin1Char('0'), QLatin1Char(' '), QLatin1Char('A')})
            for (int k = 0; k <= l.linea.size(); ++k) {
                QString corrida = l.linea;
                corrida.insert(k, ch);
                const auto r = LeeLineaArticulo(l.layout, l.lista, corrida, false, 1);
                const bool igual = r.precio == original.precio && r.costo == original.costo;
                EXPECT_TRUE(!r.error.isEmpty() || r.movimiento != TMovimientoMayorista::Alta || !BarrasValidas(r.barras)
                            || igual)
                    << "'" << ch.toLatin1() << "' en la columna " << k + 1 << ": " << corrida.toStdString();
            }
    }
    // the whole FANASA line with a 7 at column 85: its cost would read 7,000,020.00
    QString fanasa = LineasEnteras()[4].linea;
    fanasa.insert(84, QLatin1Char('7'));
    EXPECT_EQ(LeeLineaArticulo(TMayorista::Fanasa, true, fanasa, false, 3).error,
              QString::fromUtf8("Texto después de la columna 102 en línea 3"));
}

// A line that ends before its one-column flags reads them blank (a tool
// that strips trailing blanks leaves them out), the file's last line
// without its line break too. An amount may be written with its point;
// never with a blank in front.
TEST(LayoutsMayoristas, BanderasFinalesEImportesConPunto)
{
    const auto lee = [](const LineaEntera& l, const QString& linea) {
        return LeeLineaArticulo(l.layout, l.lista, linea, false, 3);
    };
    const QList<LineaEntera> lineas = LineasEnteras();
    // where the last field of more than one column ends, the last column,
    // and what a line must reach (the MARZAM list's barcode may be short)
    const struct {
        int indice, completa, ultima, minimo;
    } sinBanderas[] = {{0, 84, 108, 55}, {1, 83, 102, 64}, {3, 72, 99, 59}};
    for (const auto& c : sinBanderas) {
        const LineaEntera& l = lineas[c.indice];
        SCOPED_TRACE(l.caso);
        const QString corta = l.linea.left(c.completa);
        const auto r = lee(l, corta);
        EXPECT_EQ(r.error, "");
        EXPECT_FALSE(r.controlado);
        EXPECT_EQ(lee(l, l.linea.left(c.minimo - 1)).error,
                  QString::fromUtf8("Registro incompleto en línea 3: tiene %1 posiciones, se esperaban %2").arg(c.minimo - 1).arg(c.minimo));
    }
    // a rate pushed one column on stops between the trailing flags
    EXPECT_EQ(lee(lineas[0], lineas[0].linea.left(79) + " 00000").error,
              QString::fromUtf8("Registro incompleto en línea 3: tiene 85 posiciones, se esperaban 108"));
    EXPECT_EQ(lee(lineas[0], lineas[0].linea.left(79) + "00000").error, "");

    const LineaEntera& d = lineas[0];
    const auto con = [&](const QString& precio) {
        QString l = d.linea;
        l.replace(37, 9, precio);
        return lee(d, l);
    };
    EXPECT_EQ(con("000015.00").error, "");
    EXPECT_DOUBLE_EQ(*con("000015.00").precio, 15.0);
    EXPECT_DOUBLE_EQ(*con("000123.45").precio, 123.45);
    for (const char* malo : {" 00015.00", "0015.0.00", "-00001500", "000015.0 "})
        EXPECT_EQ(con(QString::fromLatin1(malo)).error, QString::fromUtf8("Precio no válido en línea 3")) << malo;
}

// Only a line that adds or updates is held to its layout's width and its
// amounts: an unlink or skipped line carries none.
TEST(LayoutsMayoristas, OnlyAddLinesAreHeldToTheirWidthAndAmounts)
{
    QString l = LineaFija({{1, "B"}, {2, "00000029"}, {10, "7501000000029"}});
    EXPECT_EQ(LeeLineaArticulo(TMayorista::Fanasa, true, l, false, 4).error, "");
    l[0] = QLatin1Char('X');
    EXPECT_EQ(LeeLineaArticulo(TMayorista::Fanasa, true, l, false, 4).error, "");
    l[0] = QLatin1Char('A');
    EXPECT_EQ(LeeLineaArticulo(TMayorista::Fanasa, true, l, false, 4).error,
              QString::fromUtf8("Registro incompleto en línea 4: tiene 22 posiciones, se esperaban 102"));
}

// A line stripped of its trailing blanks whose last field is a barcode (a
// UPC in its 13-digit form, an EAN-8) or a blank quantity reads it short or
// blank, as the one-column flags are read, with or without the file's last
// line break. Twelve digits cut
// by the line's end are an EAN-13 that lost a column: refused; the same
// digits with the blank after them (the line written whole) read.
TEST(LayoutsMayoristas, UltimoCampoCortoDeUnaLineaSinBlancosFinales)
{
    const QString upc = QStringLiteral("036000291452");
    ASSERT_TRUE(ValidaCodigoBarras(upc));
    const QString ean = "0" + upc;
    const auto nadro = [](const QString& b) {
        return LineaFija({{2, "N0000001"}, {10, "1"}, {17, "1"}, {18, "PARACETAMOL"}, {63, "000001500"},
                          {72, "000001000"}, {88, b}});
    };
    const auto marzam = [](const QString& b) {
        return LineaFija({{1, "M000001"}, {8, "GASA"}, {39, "0000900"}, {46, "0001250"}, {53, "16"}, {55, "ET"},
                          {100, b}});
    };
    const auto lista = [](const QString& b) {
        return LineaFija({{1, "GASA"}, {32, "M000002"}, {39, "0001160"}, {46, "0001000"}, {53, "0000700"}, {60, b}});
    };
    const struct {
        const char* caso;
        TMayorista layout;
        bool lista;
        std::function<QString(const QString&)> linea;
        int ultima;
    } articulos[] = {
        {"NADRO lista", TMayorista::Nadro, true, nadro, 100},
        {"MARZAM catálogo", TMayorista::Marzam, false, marzam, 112},
        {"MARZAM lista", TMayorista::Marzam, true, lista, 99},
    };
    const auto incompleto = [](int tiene, int esperaban) {
        return QString::fromUtf8("Registro incompleto en línea 3: tiene %1 posiciones, se esperaban %2").arg(tiene).arg(esperaban);
    };
    for (const auto& c : articulos) {
        SCOPED_TRACE(c.caso);
        for (const QString& b : {ean, QStringLiteral("12345670")}) {
            const QString linea = c.linea(b);
            const auto r = LeeLineaArticulo(c.layout, c.lista, linea, false, 3);
            EXPECT_EQ(r.error, "");
            EXPECT_EQ(r.barras.trimmed(), b);
            EXPECT_TRUE(r.precio && r.costo);
        }
        EXPECT_EQ(LeeLineaArticulo(c.layout, c.lista, c.linea(upc), false, 3).error,
                  QString::fromUtf8("Código de barras no válido en línea 3"));
        EXPECT_EQ(LeeLineaArticulo(c.layout, c.lista, (c.linea(upc) + " ").leftJustified(c.ultima, ' '), false, 3).error,
                  "");
        // with a blank barcode the line still reads; the barcode check skips it
        QString sinBarras = c.linea(ean).left(c.linea(ean).size() - ean.size());
        while (sinBarras.endsWith(QLatin1Char(' ')))
            sinBarras.chop(1);
        const auto sin = LeeLineaArticulo(c.layout, c.lista, sinBarras, false, 3);
        EXPECT_EQ(sin.error, "");
        EXPECT_EQ(sin.barras.trimmed(), "");
    }
    // offers and the DROGUEROS invoice
    const QString drogueros = LineaFija({{8, "000123"}, {24, "D"}, {25, "00000002"}, {33, "0000010000"}, {63, "01000"},
                                         {89, upc}});
    // twelve digits cut by the line's end: refused; with their blank, read
    EXPECT_EQ(LeeLineaOferta(TMayorista::Drogueros, drogueros, 3).error,
              QString::fromUtf8("Código de barras no válido en línea 3"));
    const auto o = LeeLineaOferta(TMayorista::Drogueros, drogueros + " ", 3);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.barras, upc);
    const QString ofertaMarzam = LineaFija({{1, "M000001"}, {39, "0001000"}, {46, "0006"}, {50, "0002"}, {54, "00"},
                                            {58, upc}});
    EXPECT_EQ(LeeLineaOferta(TMayorista::Marzam, ofertaMarzam, 3).error,
              QString::fromUtf8("Código de barras no válido en línea 3"));
    const auto m = LeeLineaOferta(TMayorista::Marzam, ofertaMarzam + " ", 3);
    EXPECT_EQ(m.error, "");
    EXPECT_EQ(m.barras.trimmed(), upc);
    const QString factura = LineaFija({{8, "123"}, {15, "000123"}, {21, "0000004"}, {28, "0000010000"},
                                       {38, "0000000000"}, {78, "1000"}, {82, "0500"}, {86, upc}, {110, "0000000025"}});
    const auto f = LeeLineaFacturaDrogueros(factura, 3);
    EXPECT_EQ(f.error, "");
    EXPECT_EQ(f.idPedido, "0000000025");
    EXPECT_EQ(f.cantidad, 4);
    EXPECT_EQ(f.cantidadSinCargo, 0);
    // a line that does not reach the end of its order id is cut
    EXPECT_EQ(LeeLineaFacturaDrogueros(factura.left(99), 3).error, incompleto(99, 119));
}

// A line that reaches into its trailing flags but stops before the last of
// them lost a column inside (a tool that squeezes a double blank): each
// field after it stands one column off, a price ten times over. It is
// refused by the layout's own width, whatever the file's other lines; a
// line stripped down to its last field is not.
TEST(LayoutsMayoristas, UnaLineaConUnaColumnaDeMenosSeRechaza)
{
    const QList<LineaEntera> lineas = LineasEnteras();
    const struct {
        int indice, completa;
    } conBanderas[] = {{0, 84}, {3, 72}};   // (the DROGUEROS list's shifted movement reads as skipped)
    for (const auto& c : conBanderas) {
        const LineaEntera& l = lineas[c.indice];
        SCOPED_TRACE(l.caso);
        const int largo = int(l.linea.size());
        QString corta = l.linea;
        corta.remove(20, 1);   // inside the description
        EXPECT_EQ(LeeLineaArticulo(l.layout, l.lista, corta, false, 3).error,
                  QString::fromUtf8("Registro incompleto en línea 3: tiene %1 posiciones, se esperaban %2")
                      .arg(largo - 1)
                      .arg(largo));
        EXPECT_EQ(LeeLineaArticulo(l.layout, l.lista, l.linea + "     ", false, 3).error, "");
        EXPECT_EQ(LeeLineaArticulo(l.layout, l.lista, l.linea.left(c.completa), false, 3).error, "");
    }
}

} // namespace

namespace {

QString SinBlancosFinales(QString l)
{
    while (l.endsWith(QLatin1Char(' ')))
        l.chop(1);
    return l;
}

// Every field of a line as its kind: a line that lost or gained a column
// anywhere, stripped of its trailing blanks or not, is refused, skipped, or
// reads the very values of the whole line (price, cost, barcode, taxes,
// family, control). The shop's 12-digit UPC, written in its 13-digit form,
// is where a line one column short reads another article.
TEST(LayoutsMayoristas, UnaColumnaDeMasODeMenosConOSinBlancosFinales)
{
    for (const QString& b : {QStringLiteral("7501000000029"), QStringLiteral("0036000291452")})
        for (LineaEntera l : LineasEnteras(b))
            for (const bool sinControl : {false, true}) {
                // the trailing control flag blank: a stripped line ends before it
                if (sinControl) {
                    if (!l.linea.endsWith(QLatin1Char('X')))
                        continue;
                    l.linea.back() = QLatin1Char(' ');
                }
                SCOPED_TRACE(std::string(l.caso) + " " + b.toStdString() + (sinControl ? " sin control" : ""));
                const auto o = LeeLineaArticulo(l.layout, l.lista, l.linea, false, 1);
                ASSERT_EQ(o.error, "");
                // an honest stripped line reads as the whole one
                const auto recortada = LeeLineaArticulo(l.layout, l.lista, SinBlancosFinales(l.linea), false, 1);
                EXPECT_EQ(recortada.error, "");
                EXPECT_EQ(recortada.precio, o.precio);
                // the IEPS rate and the flags that end a DROGUEROS line, and the
                // MARZAM list's control code, stand before columns it does not
                // read: a character put into them, or one of them lost, is
                // another rate or flag (which no kind can tell), not a shift
                const int cola = l.layout == TMayorista::Drogueros ? (l.lista ? 79 : 80)
                                 : l.layout == TMayorista::Marzam && l.lista ? 99
                                                                             : 1000;
                const auto mismo = [&o](const TLineaArticuloMayorista& r, bool enLaCola) {
                    return r.precio == o.precio && r.costo == o.costo && r.barras.trimmed() == o.barras.trimmed()
                           && r.codigoIva == o.codigoIva && r.tasaIva == o.tasaIva && r.familia == o.familia
                           && (enLaCola || (r.tasaIeps == o.tasaIeps && r.controlado == o.controlado));
                };
                for (int k = 0; k <= l.linea.size(); ++k)
                    for (const QChar ch : {QChar(), QChar(u'7'), QChar(u'0'), QChar(u' '), QChar(u'A')}) {
                        QString m = l.linea;
                        if (ch.isNull() && k < m.size())
                            m.remove(k, 1);
                        else if (!ch.isNull())
                            m.insert(k, ch);
                        else
                            continue;
                        for (const QString& linea : {m, SinBlancosFinales(m)}) {
                            const auto r = LeeLineaArticulo(l.layout, l.lista, linea, false, 1);
                            EXPECT_TRUE(!r.error.isEmpty() || r.movimiento != TMovimientoMayorista::Alta
                                        || !BarrasValidas(r.barras) || mismo(r, k + 1 >= cola))
                                << (ch.isNull() ? "borrada" : "'" + std::string(1, ch.toLatin1()) + "' puesta")
                                << " en la columna " << k + 1 << ": \"" << linea.toStdString() << "\"";
                        }
                    }
            }
}

// What each field may hold, named when it does not: MARZAM's code is "M"
// and six digits, NADRO's family a letter or digit, a rate is digits.
TEST(LayoutsMayoristas, CadaCampoDeSuClase)
{
    const QList<LineaEntera> l = LineasEnteras();
    const auto con = [](QString linea, int columna, const char* texto) {
        return linea.replace(columna - 1, qsizetype(qstrlen(texto)), QLatin1String(texto));
    };
    const struct {
        int indice;
        int columna;
        const char* texto;
        const char* error;
    } casos[] = {
        {2, 1, "0000010", "Código de proveedor no válido"},
        {3, 32, "M00001 ", "Código de proveedor no válido"},
        {2, 53, "6E", "Tasa de IVA no válida"},
        {0, 80, " 0800", "Tasa de IEPS no válida"},
        {4, 26, "C", "Control no válido"},
        {4, 28, "1A", "Tasa de IVA no válida"},
        {6, 61, "X", "Marca de IEPS no válida"},
        {6, 56, "7", "Control no válido"},
        {8, 10, "%", "Familia no válida"},
        {8, 88, " 750100000002", "Código de barras no válido"},
        {0, 66, "75010000 0029", "Código de barras no válido"},
        // the price column the setting does not take is a figure all the same
        {3, 39, "00 1160", "Precio no válido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(l[c.indice].caso) + " " + c.texto);
        EXPECT_EQ(LeeLineaArticulo(l[c.indice].layout, l[c.indice].lista, con(l[c.indice].linea, c.columna, c.texto), false, 4)
                      .error,
                  QString::fromUtf8(c.error) + QStringLiteral(" en línea 4"));
    }
    // an unlink line may leave its amounts blank, but not write them wrong
    QString baja = LineaFija({{1, "B"}, {2, "00000029"}, {10, "7501000000029"}, {85, "00000 100"}});
    EXPECT_EQ(LeeLineaArticulo(TMayorista::Fanasa, true, baja, false, 4).error,
              QString::fromUtf8("Costo no válido en línea 4"));
}

// A family the layout's table does not list is its own description, in
// every layout that gives one; a price or cost of 0 on an add line is read
// as 0 (a shifted line is found by its barcode, code and figures).
TEST(LayoutsMayoristas, UnaFamiliaFueraDeLaListaYUnImporteCeroSeLeen)
{
    const QList<LineaEntera> l = LineasEnteras();
    const auto con = [](QString linea, int columna, const char* texto) {
        return linea.replace(columna - 1, qsizetype(qstrlen(texto)), QLatin1String(texto));
    };
    const struct {
        int indice;
        int columna;
        const char* familia;
    } familias[] = {{0, 65, "7"}, {2, 55, "T "}, {2, 55, "9Z"}, {4, 23, "3"}, {5, 23, "#"}, {6, 58, "9"}, {7, 59, "0"}};
    for (const auto& f : familias) {
        const LineaEntera& e = l[f.indice];
        SCOPED_TRACE(std::string(e.caso) + " " + f.familia);
        const auto r = LeeLineaArticulo(e.layout, e.lista, con(e.linea, f.columna, f.familia), false, 4);
        EXPECT_EQ(r.error, "");
        const QString codigo = QString::fromLatin1(f.familia).trimmed();
        EXPECT_EQ(r.familia, codigo);
        EXPECT_EQ(DescripcionFamilia(e.layout, r.familia), codigo);
    }
    const struct {
        int indice;
        int costo, precio;
        const char* cero;
    } ceros[] = {{0, 47, 38, "000000000"}, {2, 39, 46, "0000000"}, {4, 85, 94, "000000000"}, {6, 62, 70, "00000000"}};
    for (const auto& c : ceros) {
        const LineaEntera& e = l[c.indice];
        SCOPED_TRACE(e.caso);
        const auto r = LeeLineaArticulo(e.layout, e.lista, con(con(e.linea, c.costo, c.cero), c.precio, c.cero), false, 4);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.precio, std::optional<double>(0.0));
        EXPECT_EQ(r.costo, std::optional<double>(0.0));
    }
}

// A form feed, vertical tab or end-of-file mark inside a description is no
// text a wholesaler writes, and the line is refused naming it; a tax code
// is compared as it stands, so a lower-case one (which names no tax of the
// system) is refused, as is a FANASA invoice kind in lower case (a line of
// no kind would be skipped without a word). DROGUEROS reads its own IVA
// letters, upper-cased, into the system's codes.
TEST(LayoutsMayoristas, ControlesEnUnTextoYLetrasMinusculas)
{
    const QList<LineaEntera> l = LineasEnteras();
    // where each line's description starts
    const int descripcion[] = {8, 10, 8, 1, 30, 30, 21, 22, 18};
    for (int i = 0; i < l.size(); ++i)
        for (const QChar control : {QChar(0x0C), QChar(0x0B), QChar(0x1A)}) {
            SCOPED_TRACE(std::string(l[i].caso) + " " + std::to_string(control.unicode()));
            QString linea = l[i].linea;
            linea[descripcion[i] + 2] = control;
            EXPECT_EQ(LeeLineaArticulo(l[i].layout, l[i].lista, linea, false, 4).error,
                      QStringLiteral("Descripción no válida en línea 4"));
        }
    const struct {
        int indice;
        int columna;
    } ivas[] = {{4, 27}, {5, 27}, {6, 59}, {7, 60}, {8, 17}};
    for (const auto& c : ivas) {
        SCOPED_TRACE(l[c.indice].caso);
        QString linea = l[c.indice].linea;
        linea[c.columna - 1] = QLatin1Char('a');
        EXPECT_EQ(LeeLineaArticulo(l[c.indice].layout, l[c.indice].lista, linea, false, 4).error,
                  QStringLiteral("Código de IVA no válido en línea 4"));
    }
    QString drogueros = l[0].linea;
    drogueros[6] = QLatin1Char('c');
    const TLineaArticuloMayorista d = LeeLineaArticulo(TMayorista::Drogueros, false, drogueros, false, 4);
    EXPECT_EQ(d.error, QString());
    EXPECT_EQ(d.codigoIva, "A");
    const QString detalle = LineaFija({{1, "d"}, {2, "F0000001"}, {10, "7501234567897"}, {23, "000003"}, {85, "0001000"}}, 92);
    EXPECT_EQ(LeeLineaFacturaFanasa(detalle, 4).error, QStringLiteral("Tipo no válido en línea 4"));
    EXPECT_EQ(LeeLineaFacturaFanasa(QStringLiteral("s"), 5).error, QStringLiteral("Tipo no válido en línea 5"));
}

// A tab or another control character put into a line moves the columns
// after it: whichever column it lands in, the line is refused, also where
// it pushes the movement out of place so that the line reads as one to
// skip (the DROGUEROS price list), naming the line and the column.
TEST(LayoutsMayoristas, UnCaracterDeControlMetidoRechazaLaLinea)
{
    for (const LineaEntera& l : LineasEnteras()) {
        SCOPED_TRACE(l.caso);
        ASSERT_EQ(LeeLineaArticulo(l.layout, l.lista, l.linea, false, 4).error, "");
        for (const QChar control : {QChar(0x09), QChar(0x0C)})
            for (int k = 0; k < l.linea.size(); ++k) {
                QString linea = l.linea;
                linea.insert(k, control);
                EXPECT_NE(LeeLineaArticulo(l.layout, l.lista, linea, false, 4).error, "")
                    << int(control.unicode()) << " en la columna " << k + 1;
            }
    }
    // the price list's line with a tab in its price reads its movement
    // from column 63, a blank: no line to skip, a refusal
    QString lista = LineasEnteras()[1].linea;
    ASSERT_EQ(LineasEnteras()[1].layout, TMayorista::Drogueros);
    ASSERT_TRUE(LineasEnteras()[1].lista);
    lista.insert(48, QLatin1Char('\t'));
    EXPECT_EQ(LeeLineaArticulo(TMayorista::Drogueros, true, lista, false, 4).error,
              QString::fromUtf8("Carácter de control en línea 4, posición 49"));
}

} // namespace

namespace {

// Every record type's declared fields stand where the wholesaler writes
// them: the columns typed here from the layouts as the wholesalers give
// them, not from the readers' tables.
TEST(LayoutsMayoristas, CadaTablaDeclaradaEnSusColumnas)
{
    using R = TRegistroMayorista;
    const struct {
        R registro;
        const char* caso;
        QList<std::tuple<const char*, int, int>> campos;   // field, first column, width
    } tablas[] = {
        {R::DroguerosCatalogo, "DROGUEROS catálogo",
         {{"codigo", 1, 6}, {"iva", 7, 1}, {"descripcion", 8, 30}, {"precio", 38, 9}, {"costo", 47, 9}, {"familia", 65, 1},
          {"barras", 66, 14}, {"tasaIeps", 80, 5}, {"control", 108, 1}}},
        {R::DroguerosLista, "DROGUEROS lista",
         {{"codigo", 3, 6}, {"iva", 9, 1}, {"descripcion", 10, 30}, {"precio", 45, 9}, {"costo", 54, 9},
          {"movimiento", 64, 1}, {"barras", 65, 14}, {"tasaIeps", 79, 5}, {"control", 102, 1}}},
        {R::MarzamCatalogo, "MARZAM catálogo",
         {{"codigo", 1, 7}, {"descripcion", 8, 30}, {"costo", 39, 7}, {"precio", 46, 7}, {"tasaIva", 53, 2},
          {"familia", 55, 2}, {"control", 99, 1}, {"barras", 100, 13}}},
        {R::MarzamLista, "MARZAM lista",
         {{"descripcion", 1, 30}, {"codigo", 32, 7}, {"precio", 39, 7}, {"otroPrecio", 46, 7}, {"costo", 53, 7},
          {"barras", 60, 13}, {"control", 99, 1}}},
        {R::FanasaArticulos, "FANASA artículos",
         {{"movimiento", 1, 1}, {"codigo", 2, 8}, {"barras", 10, 13}, {"familia", 23, 1}, {"control", 26, 1},
          {"iva", 27, 1}, {"tasaIva", 28, 2}, {"descripcion", 30, 35}, {"costo", 85, 9}, {"precio", 94, 9}}},
        {R::RamaCatalogo, "RAMA catálogo",
         {{"codigo", 1, 6}, {"barras", 7, 14}, {"descripcion", 21, 35}, {"control", 56, 1}, {"familia", 58, 1},
          {"iva", 59, 1}, {"marcaIeps", 61, 1}, {"costo", 62, 8}, {"precio", 70, 8}}},
        {R::RamaLista, "RAMA lista",
         {{"codigo", 2, 6}, {"barras", 8, 14}, {"descripcion", 22, 35}, {"control", 57, 1}, {"familia", 59, 1},
          {"iva", 60, 1}, {"marcaIeps", 62, 1}, {"costo", 63, 8}, {"precio", 71, 8}}},
        {R::NadroLista, "NADRO lista",
         {{"codigo", 2, 8}, {"familia", 10, 1}, {"control", 16, 1}, {"iva", 17, 1}, {"descripcion", 18, 35},
          {"precio", 63, 9}, {"costo", 72, 9}, {"barras", 88, 13}}},
        {R::DroguerosOferta, "DROGUEROS ofertas",
         {{"codigo", 8, 6}, {"tipo", 24, 1}, {"minimo", 25, 8}, {"precioFarmacia", 33, 10}, {"precioOferta", 43, 10},
          {"precioPublico", 53, 10}, {"descuento", 63, 5}, {"piezasConCargo", 68, 7}, {"piezasSinCargo", 75, 7},
          {"codigoGratis", 82, 6}, {"barras", 89, 13}}},
        {R::FanasaOferta, "FANASA y RAMA ofertas",
         {{"codigo", 1, 8}, {"barras", 9, 13}, {"precioFarmacia", 28, 9}, {"minimo", 37, 2}, {"descuento", 39, 4}}},
        {R::MarzamOferta, "MARZAM ofertas",
         {{"codigo", 1, 7}, {"precioFarmacia", 39, 7}, {"minimo", 46, 4}, {"piezasSinCargo", 50, 4},
          {"descuento", 54, 2}, {"barras", 58, 13}}},
        {R::DroguerosFactura, "DROGUEROS factura",
         {{"factura", 8, 7}, {"codigo", 15, 6}, {"cantidad", 21, 7}, {"precio", 28, 10}, {"marcaSinCargo", 38, 10},
          {"descuento1", 78, 4}, {"descuento2", 82, 4}, {"barras", 86, 14}, {"pedido", 110, 10},
          {"cantidadSinCargo", 128, 7}}},
        {R::FanasaEncabezado, "FANASA encabezado",
         {{"tipo", 1, 1}, {"negocio", 2, 5}, {"factura", 7, 8}, {"pedido", 27, 8}}},
        {R::FanasaDetalle, "FANASA detalle",
         {{"tipo", 1, 1}, {"codigo", 2, 8}, {"barras", 10, 13}, {"cantidad", 23, 6}, {"importe", 85, 7}}},
    };
    for (const auto& t : tablas) {
        SCOPED_TRACE(t.caso);
        QStringList esperados, declarados;
        for (const auto& [campo, desde, largo] : t.campos)
            esperados << QStringLiteral("%1 %2-%3").arg(QLatin1String(campo)).arg(desde).arg(desde + largo - 1);
        for (const TCampoMayorista& c : CamposRegistroMayorista(t.registro))
            declarados << QStringLiteral("%1 %2-%3").arg(c.campo).arg(c.desde).arg(c.desde + c.largo - 1);
        EXPECT_EQ(declarados.join(", ").toStdString(), esperados.join(", ").toStdString());
    }
}

QString Recorta(QString l)
{
    while (l.endsWith(QLatin1Char(' ')))
        l.chop(1);
    return l;
}

// Honest lines: the optional trailing fields blank (the DROGUEROS IEPS rate
// and control code, the FANASA offer's discount), stripped of trailing
// blanks, read as the whole line with those fields blank.
TEST(LayoutsMayoristas, CamposOpcionalesEnBlancoYSinBlancosFinales)
{
    const QString catalogo = LineaFija({{1, "123456"}, {7, "C"}, {8, "ASPIRINA 500"}, {38, "000001500"},
                                        {47, "000001000"}, {65, "M"}, {66, "7501000000029"}}, 108);
    const QString lista = LineaFija({{3, "123456"}, {9, "A"}, {10, "ASPIRINA 500"}, {45, "000001500"}, {54, "000001000"},
                                     {64, "1"}, {65, "7501000000029"}}, 102);
    for (const auto& [lineaEntera, esLista] : {std::pair{catalogo, false}, std::pair{lista, true}}) {
        SCOPED_TRACE(esLista ? "lista" : "catálogo");
        const auto entera = LeeLineaArticulo(TMayorista::Drogueros, esLista, lineaEntera, false, 1);
        ASSERT_EQ(entera.error, "");
        const QString recortada = Recorta(lineaEntera);
        EXPECT_EQ(recortada.size(), esLista ? 77 : 78);
        const auto r = LeeLineaArticulo(TMayorista::Drogueros, esLista, recortada, false, 1);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.precio, entera.precio);
        EXPECT_EQ(r.costo, entera.costo);
        EXPECT_EQ(r.barras.trimmed(), entera.barras.trimmed());
        EXPECT_FALSE(r.tasaIeps);
        EXPECT_FALSE(r.controlado);
    }
    const QString oferta = LineaFija({{1, "F0000029"}, {9, "7501000000029"}, {28, "000010000"}, {37, "02"}}, 42);
    const auto o = LeeLineaOferta(TMayorista::Fanasa, Recorta(oferta), 1);
    EXPECT_EQ(o.error, "");
    EXPECT_DOUBLE_EQ(o.precioFarmacia, 100.0);
    EXPECT_EQ(o.minimo, 2);
    EXPECT_DOUBLE_EQ(o.descuento, 0.0);
}

} // namespace
