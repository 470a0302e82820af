// The capture window's sheet of a count: its lines with the box for the
// count, each quantity with a mask of its own (fractions only where there
// are) and the totals of stock and quantity.
#include <gtest/gtest.h>

#include "backoffice/articles/CvnListadosConteo.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/report/Output.h"

namespace {

// Builds the sheet of count 2 from two hand-made lines, compares its whole text with a literal and
// then counts the boxes, which the text does not show. The masks and the company name are globals
// and the clock is replaceable, so the test sets them before calling HojaConteo and undoes that
// before checking anything.
TEST(HojaConteo, RenglonesCajaYTotales)
{
    const QString empresa = gNombreEmpresa, importe = gFormatoImporte, cantidad = gFormatoCantidad,
                  entero = gFormatoEntero;
    gNombreEmpresa = "TIENDA DE PRUEBA";
    gFormatoImporte = "#,##0.00";
    gFormatoCantidad = "#,##0.000";
    gFormatoEntero = "#,##0";
    // The footer prints this hour as the issue time; a running clock would change the text on each
    // run.
    Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 3), QTime(18, 0)); };
    // Stock 3 + 0 gives the total 3.000 and quantity 2.5 + 4 gives 6.500; totals keep their
    // decimals even when whole.
    const QList<TRenglonHoja> renglones{{"A-1", "UNO", 12.5, 3, 2.5}, {"B", "DOS", 1, 0, 4}};
    const report::Document d = HojaConteo(renglones, 2, QDateTime(QDate(2024, 6, 3), QTime(9, 30)), "001 CENTRO");
    Reloj.Ahora = nullptr;
    gNombreEmpresa = empresa;
    gFormatoImporte = importe;
    gFormatoCantidad = cantidad;
    gFormatoEntero = entero;
    const QString esperado = QString::fromUtf8(
        "       TIENDA DE PRUEBA\n"
        "       Listado para toma de inventario   Conteo: 2    03 Jun 2024 09:30\n"
        "       Sucursal : 001 CENTRO\n"
        "Código        Descripción                   Precio Vta Existencia Conteo Cantidad\n"
        "A-1           UNO                             12.50       3           2.500\n"
        "B             DOS                              1.00       0               4\n"
        "              Total                                   3.000           6.500\n"
        "Fecha emisión:  03/06/2024 18:00:00                            Hoja:  1\n");
    EXPECT_EQ(report::TextOf(d), esperado);
    int cajas = 0;
    for (const report::PrintedBand& b : d.pages.at(0).bands)
        for (const report::Element& e : b.elements)
            cajas += e.kind == report::ElementKind::Frame;
    EXPECT_EQ(cajas, 2);
}

} // namespace
