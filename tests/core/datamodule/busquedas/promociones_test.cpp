/*
 * Checks EvaluaReglasPromocion with a table of cases and no database. Each row of Casos takes a
 * fresh input from Base, changes it through its own function and states the expected answer and
 * benefits, and the one test at the end compares them all. The moment evaluated travels inside the
 * input, so the results do not depend on the clock. The result object is filled with old values
 * before the call, so fields the evaluation fails to reset show up as differences.
 */
#include <QDateTime>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComunPromociones.h"
#include "support/QtPrint.h"

namespace {

// The fixed year ties dates to weekdays: in March 2025 the 14th is a Friday, the 15th a Saturday,
// the 16th a Sunday and the 17th a Monday. The weekday rows depend on this.
QDateTime Momento(int mes, int dia, int hora, int minuto)
{
    return QDateTime(QDate(2025, mes, dia), QTime(hora, minuto));
}

// From 1 March 10:00 to 31 March 18:00 (2025), every day, no minimum.
TPromocionEvaluada Marzo()
{
    TPromocionEvaluada p;
    p.cod_promocion = "PMAR";
    p.fecha_hora_inicio = Momento(3, 1, 10, 0);
    p.fecha_hora_fin = Momento(3, 31, 18, 0);
    // "N" gives one continuous window. Rows that set "S" get a window from 10:00 to 18:00 on each
    // day, so 15 March at 03:00 applies with "N" and not with "S".
    p.verifica_solo_horas = "N";
    p.dias_semana = "";
    // This is the 5 expected by rows that leave the benefit alone. Rows about amounts, free pieces
    // or gifts first set it to 0 to see their own benefit alone.
    p.porcentaje = 5;
    // With "M" the larger percentage wins: a customer's 10 replaces the 5, a customer's 3 does
    // not. With "S" they add up, 10 + 5 = 15.
    p.forma_aplicar = "M";
    return p;
}

// Rows are filled by position, so the order of the members matters. Values left out at the end
// expect no benefit: "true, 0, 0, 0, 2" means that the promotion applies and gives two free
// pieces.
struct Caso {
    const char* nombre;
    std::function<void(TEntradaPromocion&)> prepara;
    // Only says whether the promotion itself applies. A row may expect false and still a
    // percentage, which is then the customer's own discount.
    bool aplica;
    double porcentaje = 0;
    double porcentaje2 = 0;
    double importe = 0;
    int gratis = 0;
    int regalo = 0;
    const char* articuloRegalo = "";
};

// Unchanged, this input applies the promotion and gives 5%. Fields not set here, such as the
// exclusion and the movement flags, keep the defaults of TEntradaPromocion.
TEntradaPromocion Base()
{
    TEntradaPromocion e;
    e.existe = true;
    e.promocion = Marzo();
    e.articulo = "A";
    e.cantidad = 1;
    // The row with an amount of 60 relies on this price: 60 is more than 50, so the amount comes
    // out as 0 although the promotion applies.
    e.precio = 50;
    e.ahora = Momento(3, 14, 12, 0);   // a Friday inside the window
    return e;
}

// Turns on both flags that the customer's discount needs, so a row that wants one of them off must
// clear it after this call. The bonus competes with the promotion's amount: 4 against 2 gives 4
// with "M", which also drops the percentage, and 6 with "S".
void Cliente(TEntradaPromocion& e, double descuento, double bonificacion)
{
    e.aplicaDescuentoCliente = true;
    e.clienteAbierto = true;
    e.descuentoCliente = descuento;
    e.bonificacionCliente = bonificacion;
}

// Window, weekday, minimum and kind rules of one promotion on one line.
const std::vector<Caso>& Casos()
{
    // The minimum is compared with quantity times price: 3 x 30 = 90 fails a minimum of 100, 3 x
    // 34 = 102 passes and so does 4 x 25 = 100. A negative amount is given per whole piece, so -5
    // with 3.7 pieces gives 15, while a positive 5 stays 5.
    static const std::vector<Caso> casos = {
        // continuous window: the times bind only the first and last day
        {"inicio exacto", [](auto& e) { e.ahora = Momento(3, 1, 10, 0); }, true, 5},
        {"un minuto antes del inicio", [](auto& e) { e.ahora = Momento(3, 1, 9, 59); }, false},
        {"madrugada a mitad del periodo", [](auto& e) { e.ahora = Momento(3, 15, 3, 0); }, true, 5},
        {"fin exacto", [](auto& e) { e.ahora = Momento(3, 31, 18, 0); }, true, 5},
        {"un minuto despues del fin", [](auto& e) { e.ahora = Momento(3, 31, 18, 1); }, false},
        {"dia anterior al inicio", [](auto& e) { e.ahora = Momento(2, 28, 12, 0); }, false},
        {"dia siguiente al fin", [](auto& e) { e.ahora = Momento(4, 1, 12, 0); }, false},
        // daily window
        {"solo horas: madrugada",
         [](auto& e) { e.promocion.verifica_solo_horas = "S"; e.ahora = Momento(3, 15, 3, 0); }, false},
        {"solo horas: 10:00 de un dia intermedio",
         [](auto& e) { e.promocion.verifica_solo_horas = "S"; e.ahora = Momento(3, 15, 10, 0); }, true, 5},
        {"solo horas: 18:00 del primer dia",
         [](auto& e) { e.promocion.verifica_solo_horas = "S"; e.ahora = Momento(3, 1, 18, 0); }, true, 5},
        {"solo horas: 18:01 de un dia intermedio",
         [](auto& e) { e.promocion.verifica_solo_horas = "S"; e.ahora = Momento(3, 15, 18, 1); }, false},
        {"solo horas: fuera de las fechas",
         [](auto& e) { e.promocion.verifica_solo_horas = "S"; e.ahora = Momento(4, 1, 12, 0); }, false},
        // weekdays
        {"LMXJV en sabado",
         [](auto& e) { e.promocion.dias_semana = "LMXJV"; e.ahora = Momento(3, 15, 12, 0); }, false},
        {"LMXJV en viernes",
         [](auto& e) { e.promocion.dias_semana = "LMXJV"; e.ahora = Momento(3, 14, 12, 0); }, true, 5},
        {"D en domingo",
         [](auto& e) { e.promocion.dias_semana = "D"; e.ahora = Momento(3, 16, 12, 0); }, true, 5},
        {"M es martes, no lunes",
         [](auto& e) { e.promocion.dias_semana = "M"; e.ahora = Momento(3, 17, 12, 0); }, false},
        {"dias en blanco: todos",
         [](auto& e) { e.promocion.dias_semana = "   "; e.ahora = Momento(3, 15, 12, 0); }, true, 5},
        // minimum line amount
        {"minimo 100: 3 a 30",
         [](auto& e) { e.promocion.precio_minimo = 100; e.cantidad = 3; e.precio = 30; }, false},
        {"minimo 100: 3 a 34",
         [](auto& e) { e.promocion.precio_minimo = 100; e.cantidad = 3; e.precio = 34; }, true, 5},
        {"minimo 100: 4 a 25 (igual)",
         [](auto& e) { e.promocion.precio_minimo = 100; e.cantidad = 4; e.precio = 25; }, true, 5},
        // kinds of benefit
        {"importe fijo",
         [](auto& e) { e.promocion.porcentaje = 0; e.promocion.importe = 5; e.cantidad = 3.7; }, true, 0, 0, 5},
        {"importe por pieza entera",
         [](auto& e) { e.promocion.porcentaje = 0; e.promocion.importe = -5; e.cantidad = 3.7; }, true, 0, 0, 15},
        {"importe mayor que el precio",
         [](auto& e) { e.promocion.porcentaje = 0; e.promocion.importe = 60; }, true, 0, 0, 0},
        {"segundo porcentaje",
         [](auto& e) { e.promocion.porcentaje = 10; e.promocion.importe = 5; e.promocion.porcentaje2 = 3; },
         true, 10, 3, 5},
        {"porcentaje 100 anula todo",
         [](auto& e) { e.promocion.porcentaje = 100; e.promocion.importe = 5; e.promocion.porcentaje2 = 10; },
         true, 0, 0, 0},
        {"segundo porcentaje de 100",
         [](auto& e) { e.promocion.porcentaje = 0; e.promocion.porcentaje2 = 100; }, true, 0, 0},
        {"piezas gratis",
         [](auto& e) { e.promocion.porcentaje = 0; e.promocion.cuantos_gratis = 1; e.cantidad = 2.5; },
         true, 0, 0, 0, 2},
        {"regalo de otro articulo",
         [](auto& e) {
             e.promocion.porcentaje = 0;
             // Seven pieces hold two full groups of three, and each group gives one piece: 2 of
             // "B". They count as gifts because "B" is not the article sold.
             e.promocion.cantidad_origen = 3; e.promocion.cantidad_destino = 1;
             e.promocion.articulo_destino = "B"; e.cantidad = 7;
         },
         true, 0, 0, 0, 0, 2, "B"},
        {"regalo del mismo articulo suma a gratis",
         [](auto& e) {
             // One free piece for each of the 7 sold plus the 2 earned by groups of three makes 9.
             // The gift is the article of the line, so nothing goes to piezasRegalo.
             e.promocion.porcentaje = 0; e.promocion.cuantos_gratis = 1;
             e.promocion.cantidad_origen = 3; e.promocion.cantidad_destino = 1;
             e.promocion.articulo_destino = "A"; e.cantidad = 7;
         },
         true, 0, 0, 0, 9},
        {"regalo sin articulo suma a gratis",
         [](auto& e) {
             e.promocion.porcentaje = 0;
             // Two full groups at two pieces each give 4. With no gift article named they are
             // counted as free pieces of the line.
             e.promocion.cantidad_origen = 3; e.promocion.cantidad_destino = 2; e.cantidad = 7;
         },
         true, 0, 0, 0, 4},
        {"regalo: cantidad menor al origen",
         [](auto& e) {
             e.promocion.porcentaje = 0;
             e.promocion.cantidad_origen = 3; e.promocion.cantidad_destino = 1;
             // Two pieces do not complete a group of three, so there is no gift, yet the promotion
             // still counts as applied.
             e.promocion.articulo_destino = "B"; e.cantidad = 2;
         },
         true},
        {"regalo: no en una entrada",
         [](auto& e) {
             e.promocion.porcentaje = 0;
             e.promocion.cantidad_origen = 3; e.promocion.cantidad_destino = 1;
             e.promocion.articulo_destino = "B"; e.cantidad = 7;
             // The same 7 pieces would earn 2 gifts on a sale. On an entry the gift is dropped,
             // but the answer stays true.
             e.tipoMovAbierto = true; e.movimientoEntrada = true;
         },
         true},
        // the customer's own discount
        {"cliente 10% con M sobre 5%",
         [](auto& e) { e.promocion.importe = 3; Cliente(e, 10, 0); }, true, 10, 0, 0},
        {"cliente 10% con S sobre 5%",
         [](auto& e) { e.promocion.importe = 3; e.promocion.forma_aplicar = "S"; Cliente(e, 10, 0); },
         true, 15, 0, 3},
        {"cliente 3% con M conserva el 5%",
         [](auto& e) { Cliente(e, 3, 0); }, true, 5},
        {"bonificacion con M quita el porcentaje",
         [](auto& e) { e.promocion.importe = 2; Cliente(e, 0, 4); }, true, 0, 0, 4},
        {"bonificacion con S se suma",
         [](auto& e) { e.promocion.importe = 2; e.promocion.forma_aplicar = "S"; Cliente(e, 0, 4); },
         true, 5, 0, 6},
        {"otra letra no toma el descuento del cliente",
         [](auto& e) { e.promocion.forma_aplicar = "X"; Cliente(e, 10, 4); }, true, 5},
        {"sin pedir el descuento del cliente",
         [](auto& e) { Cliente(e, 10, 0); e.aplicaDescuentoCliente = false; }, true, 5},
        {"clientes cerrado",
         [](auto& e) { Cliente(e, 10, 0); e.clienteAbierto = false; }, true, 5},
        // not applying
        {"excluida en la sucursal da el descuento del cliente",
         [](auto& e) { e.excluida = true; e.promocion.forma_aplicar = "S"; Cliente(e, 10, 0); }, false, 10},
        {"inexistente da el descuento del cliente",
         [](auto& e) { e.existe = false; Cliente(e, 10, 0); }, false, 10},
        {"fuera de fechas en una venta da el descuento del cliente",
         [](auto& e) {
             // Past the end date only the customer's 10 is left: "S" must not add the 5 of a
             // promotion that did not apply.
             e.ahora = Momento(4, 2, 12, 0); e.promocion.forma_aplicar = "S";
             e.tipoMovAbierto = true; Cliente(e, 10, 0);
         },
         false, 10},
        {"fuera de fechas en una entrada no",
         [](auto& e) {
             // Same date and customer as the row before, but on an entry, so not even the
             // customer's discount is given.
             e.ahora = Momento(4, 2, 12, 0); e.tipoMovAbierto = true; e.movimientoEntrada = true;
             Cliente(e, 10, 0);
         },
         false},
        {"fuera de fechas sin tipo de movimiento no",
         [](auto& e) { e.ahora = Momento(4, 2, 12, 0); Cliente(e, 10, 0); }, false},
    };
    return casos;
}

TEST(EvaluaReglasPromocion, CaseTable)
{
    for (const Caso& c : Casos()) {
        SCOPED_TRACE(c.nombre);
        // A new input for each row, so changes made by one case cannot reach the next.
        TEntradaPromocion e = Base();
        c.prepara(e);
        TResultadoPromocion r;
        r.porcentaje = 99;               // stale values from a previous line
        r.articuloRegalo = "VIEJO";
        EXPECT_EQ(EvaluaReglasPromocion(e, r), c.aplica);
        // The code must be empty when the promotion does not apply, even in rows where the
        // customer's discount fills the percentage.
        EXPECT_EQ(r.promocionAplicada, c.aplica ? QString("PMAR") : QString());
        EXPECT_DOUBLE_EQ(r.porcentaje, c.porcentaje);
        EXPECT_DOUBLE_EQ(r.porcentaje2, c.porcentaje2);
        EXPECT_DOUBLE_EQ(r.importe, c.importe);
        EXPECT_EQ(r.piezasGratis, c.gratis);
        EXPECT_EQ(r.piezasRegalo, c.regalo);
        EXPECT_EQ(r.articuloRegalo, QString(c.articuloRegalo));
    }
}

} // namespace
