#pragma once
// Three days of stock movements in two branches (4 to 6 March 2024) for the
// stock reports' tests. Day 2 is the 5th:
//   ARTA    001: entry of 10 on day 1; on day 2 at 12:00 one sale movement
//           with two lines (stock 8, then 7: the higher line id wins), cost
//           5.5, price 20; a sale on day 3. 002: entry of 30 on day 1.
//   ARTB    moved only on day 3 (a sale of 3 leaving 17): day 2 is 20.
//   TOALLA  a sale on day 2 at 10:00 (stock 9, cost 4, price 15), then a kit
//           component line at 18:00 (stock 8, cost 99, price 0).
//   VASO    never moved; stock row of 3 packages of 12.
//   CAMISA  by attribute pair (ROJ, CH): entry on day 1, attribute stock 4.
#include <QDateTime>

#include "support/FixtureMovimientos.h"

namespace test {

// The tables the scenario writes, emptied before it is written.
inline const char* const kTablasEscenario[] = {
    "movimientos_maestro", "movimientos_detalle", "articulos_maestro", "articulos_existencias",
    "sucursales", "articulos_precios_variables", "promociones", "conteos_maestro",
    "conteos_detalle", "impuestos"};

inline QDateTime Dia(int dia, int hora, int minuto = 0)
{
    return QDateTime(QDate(2024, 3, 3 + dia), QTime(hora, minuto));
}

inline FixtureMovimientos EscenarioExistencias()
{
    using F = FixtureMovimientos;
    F f;
    f.Sucursal("001", "CENTRO").Sucursal("002", "NORTE");
    f.TipoInventario("E01", "ENTRADA COMPRA", "M", "E", "S");
    f.TipoInventario("010", "VENTA MOSTRADOR", "V", "S", "N");
    f.Agrega(F::ArticuloInventario{"ARTA", "ARTICULO A"})
        .Agrega(F::ArticuloInventario{"ARTB", "ARTICULO B"})
        .Agrega(F::ArticuloInventario{"TOALLA", "TOALLA"})
        .Agrega(F::ArticuloInventario{"VASO", "VASO"})
        .Agrega(F::ArticuloInventario{"CAMISA", "CAMISA", true});
    f.Agrega(F::Existencia{.articulo = "ARTA", .existencia = 6, .costoPromedio = 6, .precio = 21})
        .Agrega(F::Existencia{.articulo = "ARTA", .sucursal = "002", .existencia = 30,
                              .costoPromedio = 5, .precio = 20})
        .Agrega(F::Existencia{.articulo = "ARTB", .existencia = 17, .costoPromedio = 3, .precio = 9})
        .Agrega(F::Existencia{.articulo = "TOALLA", .existencia = 8, .costoPromedio = 4, .precio = 15})
        .Agrega(F::Existencia{.articulo = "VASO", .existencia = 3, .piezas = 12, .costoPromedio = 1,
                              .precio = 2})
        .Agrega(F::Existencia{.articulo = "CAMISA", .existencia = 4, .costoPromedio = 50,
                              .precio = 100, .atributo1 = "ROJ", .atributo2 = "CH"});

    // day 1
    f.Agrega(F::MovimientoInventario{.id = 1, .tipo = "E01", .fecha = Dia(1, 9), .total = -50});
    f.Agrega(F::LineaInventario{.movimiento = 1, .articulo = "ARTA", .cantidad = 10,
                                .existenciaArticulo = 10, .costoPromedio = 5, .costoUltima = 5});
    f.Agrega(F::LineaInventario{.movimiento = 1, .renglon = 2, .articulo = "CAMISA", .cantidad = 4,
                                .existenciaArticulo = 10, .existenciaAtributo = 4,
                                .costoPromedio = 50, .costoUltima = 50, .atributo1 = "ROJ",
                                .atributo2 = "CH"});
    f.Agrega(F::MovimientoInventario{.id = 1, .sucursal = "002", .tipo = "E01", .fecha = Dia(1, 9),
                                     .total = -150});
    f.Agrega(F::LineaInventario{.movimiento = 1, .sucursal = "002", .articulo = "ARTA", .cantidad = 30,
                                .existenciaArticulo = 30, .costoPromedio = 5, .costoUltima = 5});
    // day 2
    f.Agrega(F::MovimientoInventario{.id = 2, .tipo = "010", .operacion = "V", .fecha = Dia(2, 10),
                                     .total = 15});
    f.Agrega(F::LineaInventario{.movimiento = 2, .articulo = "TOALLA", .cantidad = -1,
                                .existenciaArticulo = 9, .costoPromedio = 4, .costoUltima = 4,
                                .precio = 15, .totalNeto = 15});
    f.Agrega(F::MovimientoInventario{.id = 3, .tipo = "010", .operacion = "V", .fecha = Dia(2, 12),
                                     .total = 60});
    f.Agrega(F::LineaInventario{.movimiento = 3, .articulo = "ARTA", .cantidad = -2,
                                .existenciaArticulo = 8, .costoPromedio = 5, .costoUltima = 5,
                                .precio = 19, .totalNeto = 38});
    f.Agrega(F::LineaInventario{.movimiento = 3, .renglon = 2, .articulo = "ARTA", .cantidad = -1,
                                .existenciaArticulo = 7, .costoPromedio = 5.5, .costoUltima = 6,
                                .precio = 20, .totalNeto = 20});
    f.Agrega(F::MovimientoInventario{.id = 4, .tipo = "010", .operacion = "V", .fecha = Dia(2, 18),
                                     .total = 0});
    f.Agrega(F::LineaInventario{.movimiento = 4, .articulo = "TOALLA", .cantidad = -1,
                                .existenciaArticulo = 8, .costoPromedio = 99, .costoUltima = 99,
                                .componente = true});
    // day 3
    f.Agrega(F::MovimientoInventario{.id = 5, .tipo = "010", .operacion = "V", .fecha = Dia(3, 9),
                                     .total = 48});
    f.Agrega(F::LineaInventario{.movimiento = 5, .articulo = "ARTB", .cantidad = -3,
                                .existenciaArticulo = 17, .costoPromedio = 3, .costoUltima = 3,
                                .precio = 9, .totalNeto = 27});
    f.Agrega(F::LineaInventario{.movimiento = 5, .renglon = 2, .articulo = "ARTA", .cantidad = -1,
                                .existenciaArticulo = 6, .costoPromedio = 6, .costoUltima = 6,
                                .precio = 21, .totalNeto = 21});
    return f;
}

} // namespace test
