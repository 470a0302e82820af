// The format engine the invoice and order prints share: what a first pass
// learns, where a cell goes and which cells never print, and the gap closing.
#include <gtest/gtest.h>

#include "core/printing/CvnMotorFormato.h"

namespace {

// A placeholder name, "@." included, with the value that takes its place.
struct Campo {
    const char* nombre;
    QString valor;
};

// Takes one raw format line through the engine's steps in order: parse, drop a cell that may not
// print, replace its placeholder, place the result on the page. The returned text is what was
// placed; a null QString means the page was not touched.
QString Coloca(TPaginaFormato& p, const QString& cruda, const std::vector<Campo>& campos)
{
    const TLineaFormato l = LeeLineaFormato(cruda);
    if (!CeldaImprimible(l))
        return QString();
    const QString texto = ReemplazaCampoFormato(l, campos, [](const Campo& c) { return c.valor; });
    p.Coloca(l.renglon, l.columna, texto);
    return texto;
}

TEST(MotorFormato, LeeDetalleExtrasTotalesYAjustes)
{
    TEstadoFormato e;
    // Five lines are of type D, on rows 3 to 6. The three naming an extra stay out of plantillas,
    // which leaves 2, yet their rows still count for ultimoDetalle, so a sheet takes 6 - 3 + 1 = 4
    // rows.
    const QStringList lineas{"1,1,E,@.Numero_pedido,10",
                             "3,1,D,@.Codigo_articulo,10",
                             "3,12,D,@.Cantidad_articulo,8",
                             "4,5,D,@.Series_articulo,40",
                             "5,5,D,@.Observaciones_articulo,40",
                             "6,5,D,@.Series_articulo,20",
                             "8,1,T,@.Total,12",
                             "9,1,T,@.Total,12",
                             "10,0,F",
                             "11,1,C,@.Ajusta_Espacio_Entre_Detalle_y_Total,40",
                             "12,1,C,@.Alto_Linea_Renglon_Factura=18",
                             "13,1,C,@.Ancho_Font_Renglon_Factura=xx"};
    for (const QString& l : lineas)
        ClasificaLineaFormato(e, l, LeeLineaFormato(l), {"@.Observaciones_articulo", "@.Series_articulo"});
    EXPECT_EQ(e.primerDetalle, 3);
    EXPECT_EQ(e.ultimoDetalle, 6);
    EXPECT_EQ(e.RenglonesPorHoja(), 4);
    EXPECT_EQ(e.plantillas.size(), 2);
    EXPECT_EQ(e.Extra("@.Series_articulo"), "4,5,D,@.Series_articulo,40");   // the first one
    EXPECT_EQ(e.AnchoExtra("@.Series_articulo"), 40);
    EXPECT_EQ(e.AnchoExtra("@.Componentes_articulo"), 0);
    // Rows 8 and 9 both hold T cells; the first one wins.
    EXPECT_EQ(e.primerTotal, 8);
    EXPECT_TRUE(e.ajustaEspacio);
    EXPECT_EQ(e.altoLinea, 18);
    EXPECT_EQ(e.tamanoLetra, 7);   // no number: the default stays

    // the number is characters 30 to 34 of the cell, trimmed
    const std::pair<const char*, int> altos[] = {{"@.Alto_Linea_Renglon_Factura=20", 20},
                                                 {"@.Alto_Linea_Renglon_Factura= 20", 20},
                                                 {"@.Alto_Linea_Renglon_Factura=", 15}};
    // The name with its "=" takes 29 characters, so the number starts at the 30th. The last case
    // has nothing there and keeps 15.
    for (const auto& [celda, alto] : altos) {
        // A fresh state each turn, so the 15 of the last case is the default and not a leftover.
        TEstadoFormato f;
        const QString l = QStringLiteral("12,1,C,") + QLatin1String(celda);
        ClasificaLineaFormato(f, l, LeeLineaFormato(l), {});
        EXPECT_EQ(f.altoLinea, alto) << celda;
    }
}

TEST(MotorFormato, UnaCeldaTomaSuInicioYSuLargo)
{
    TPaginaFormato p(132);
    const QString descripcion = QString("A").repeated(30) + QString("B").repeated(30) + "CCCC";
    // The second name is a prefix of the first, so both occur in the cell; the long one has to win
    // or "no" would land in the text.
    const std::vector<Campo> campos{{"@.Descripcion_larga_articulo", descripcion}, {"@.Descripcion", "no"}};
    Coloca(p, "2,5,E,@.Descripcion_larga_articulo,30", campos);
    // The value after the width is the starting character, counted from 1: characters 31 to 60 are
    // the B's.
    Coloca(p, "3,5,E,@.Descripcion_larga_articulo,30,31", campos);
    EXPECT_EQ(p.Renglon(2), QString(4, ' ') + QString("A").repeated(30) + QString(98, ' '));
    EXPECT_EQ(p.Renglon(3).mid(4, 30), QString("B").repeated(30));
    // a label before the placeholder stays; only the first name found is replaced
    EXPECT_EQ(Coloca(p, "4,1,E,Total: @.Descripcion_larga_articulo,3", campos), "Total: AAA");
    // row 81, widths 0 and 133: never placed
    for (const char* fuera : {"81,1,E,FUERA,5", "5,1,E,CERO,0", "5,1,E,LARGO,133"})
        EXPECT_EQ(Coloca(p, fuera, campos), QString()) << fuera;
    EXPECT_TRUE(p.RenglonEnBlanco(5));
    // a page of a narrower printer
    TPaginaFormato angosta(AnchoPaginaImpresora(80));
    angosta.Coloca(1, 1, "X");
    EXPECT_EQ(angosta.Renglon(1).size(), 80);
    // Ten columns is not taken as a width; the answer is 132.
    EXPECT_EQ(AnchoPaginaImpresora(10), 132);
}

TEST(MotorFormato, CierraElHuecoDesdeElPrimerRenglonLibre)
{
    TEstadoFormato e;
    e.primerDetalle = 5;
    e.ultimoDetalle = 14;
    e.primerTotal = 18;
    e.ajustaEspacio = true;
    for (int salto : {0, 1}) {
        TPaginaFormato p;
        p.Coloca(5, 1, "L1");
        p.Coloca(6, 1, "L2");
        p.Coloca(16, 1, "IMPUESTOS");
        p.Coloca(17, 1, "OBSERVACIONES");
        p.Coloca(18, 1, "TOTAL");
        p.CierraHueco(e, salto);
        // Rows 16 and 17 lie between the detail area, which ends at 14, and the totals at 18. With
        // salto 0 they land on 8 and 9, with salto 1 on 9 and 10; row 18 stays put.
        const int destino = 7 + salto;   // the invoice from the free row, the order one below
        EXPECT_TRUE(p.Renglon(destino + 1).startsWith("IMPUESTOS")) << salto;
        EXPECT_TRUE(p.Renglon(destino + 2).startsWith("OBSERVACIONES")) << salto;
        EXPECT_TRUE(p.RenglonEnBlanco(16)) << salto;
        EXPECT_TRUE(p.Renglon(18).startsWith("TOTAL")) << salto;
    }
    // switched off: nothing moves
    e.ajustaEspacio = false;
    TPaginaFormato p;
    p.Coloca(16, 1, "IMPUESTOS");
    p.CierraHueco(e, 1);
    EXPECT_TRUE(p.Renglon(16).startsWith("IMPUESTOS"));
}

} // namespace
