/*
 * Writes the fixed rows the order tests start from and reads stock back for their checks.
 * SiembraPedidos lays down what the tests share: movement types, a supplier, a tax, articles, a
 * kit and rights. ReiniciaPedidos then empties the tables orders write to and puts back the stock
 * rows of those same articles. Inserts come after a delete of the same keys, so both can run again
 * on a database that already holds the rows.
 */
#include "support/corvanta/ArnesPedidos.h"

namespace test {

namespace {

// tipoMovim fills both tipo_de_operacion and tipo_movim, so the two columns agree for a seeded
// type. A failed ASSERT_EQ returns from this helper only: the failure is recorded and the caller
// goes on with its next line.
void Tipo(const char* codigo, const char* tipoMovim, const char* afecta, const char* provedor)
{
    ASSERT_EQ(Exec(QString("delete from movimientos_tipos where codigo_movimiento='") + codigo + "'"), "");
    ASSERT_EQ(InsertaFila("movimientos_tipos", {{"codigo_movimiento", codigo},
                                                {"descripcion", codigo},
                                                {"tipo_de_operacion", tipoMovim},
                                                {"tipo_movim", tipoMovim},
                                                {"afecta_costos", afecta},
                                                {"pide_provedor", provedor}}),
              "");
}

// Starts from the defaults of an active, stocked article of PRV01 and lays extra over them. It
// only inserts, so the caller must have deleted the code first.
void Articulo(const char* codigo, const Valores& extra = {})
{
    Valores v{{"cod_articulo", codigo}, {"descripcion_corta", QString("ART ") + codigo},
              {"descripcion_larga", QString("ARTICULO ") + codigo}, {"inventariable", "S"},
              {"cod_provedor", "PRV01"}, {"activo", "S"}};
    // A column already among the defaults gets its value replaced, a new one is appended. N400
    // turns inventariable from S to N in place, while A200's cod_subcate1 becomes a seventh
    // column. Without the search inventariable would be named twice, which MySQL rejects in an
    // insert.
    for (const auto& e : extra) {
        bool puesto = false;
        for (auto& x : v)
            if (x.first == e.first) {
                x.second = e.second;
                puesto = true;
            }
        if (!puesto)
            v << e;
    }
    ASSERT_EQ(InsertaFila("articulos_maestro", v), "");
}

} // namespace

void SiembraPedidos()
{
    Tipo("080", "E", "A", "S");
    Tipo("ENN", "E", "N", "N");
    Tipo("SAL", "S", "N", "N");
    Tipo("VTA", "S", "N", "N");
    Tipo("TRS", "N", "N", "N");
    ASSERT_EQ(Exec("delete from provedores_maestro where cod_provedor='PRV01'"), "");
    ASSERT_EQ(InsertaFila("provedores_maestro", {{"cod_provedor", "PRV01"},
                                                 {"nombre", "PROVEEDOR UNO"},
                                                 {"dias_credito", 30}}),
              "");
    // The whole table is emptied, so the 16 percent row is the one tax left, and G600 points at it
    // through cod_iva.
    ASSERT_EQ(Exec("delete from impuestos"), "");
    ASSERT_EQ(InsertaFila("impuestos", {{"cod_impuesto", "A"}, {"descripcion", "IVA 16"},
                                        {"porcentaje", 16}, {"iva_o_ieps", "1"}}),
              "");
    ASSERT_EQ(Exec("delete from articulos_maestro where cod_articulo in "
                   "('A100','A200','K300','N400','E500','G600')"),
              "");
    Articulo("A100");
    Articulo("A200", {{"cod_subcate1", "7"}});
    Articulo("K300", {{"tiene_componentes", "I"}});
    Articulo("N400", {{"inventariable", "N"}});
    Articulo("E500", {{"cod_cate1", "0"}});
    Articulo("G600", {{"cod_cate1", "1"}, {"cod_iva", "A"}});
    ASSERT_EQ(Exec("delete from articulos_componentes where cod_articulo_base='K300'"), "");
    ASSERT_EQ(InsertaFila("articulos_componentes", {{"cod_articulo_base", "K300"},
                                                    {"cod_componente", "A100"},
                                                    {"cantidad", 2}}),
              "");
    for (int f : {16, 404, 407, 411})
        ASSERT_EQ(SiembraFuncion(f, "Pedidos " + QString::number(f), true, false), "");
    // SiembraFuncion writes con_clave='S', so the update below has to come after these calls. 410
    // is not in its list and keeps the S.
    ASSERT_EQ(SiembraFuncion(410, "Cambia costo sugerido", true, false), "");
    // 16 asks no password: receiving may supply more than the stock
    ASSERT_EQ(Exec("update fun_funciones set con_clave='N' where id_funcion in (16, 404, 407, 411)"), "");
}

void ReiniciaPedidos()
{
    // An update on an empty table succeeds and changes nothing, so the generales row must exist
    // before this runs. The harness calls CargaGenerales once before to have the row, and once
    // after to load these values.
    ASSERT_EQ(Exec("update generales set separador_articulos='-', decimales=2, "
                   "alta_movim_cualquier_dia='N', permite_vender_sin_existencia='N', "
                   "sugiere_costo_pedido='', sucursal_matriz='000'"),
              "");
    // A movement is numbered after the last one in movimientos_maestro: every
    // row kept by a movement's number goes with it, or the next test's first
    // movement (number 1 again) finds the lots of an earlier test's movement 1.
    for (const char* t : {"pedidos_maestro", "pedidos_detalle", "pedidos_atributos",
                          "pedidos_por_pagar", "plan_compras", "movimientos_maestro",
                          "movimientos_detalle", "movimientos_control_recetas",
                          "movimientos_facturas", "movimientos_monedero", "concentrador_modificados",
                          "concentrador_modificados_movimientos", "provedores_costos"})
        ASSERT_EQ(Exec(QString("delete from ") + t), "");
    // These articles lose their stock rows in all branches, though only 001 gets new ones below.
    ASSERT_EQ(Exec("delete from articulos_existencias where cod_articulo in "
                   "('A100','A200','K300','N400','E500','G600')"),
              "");
    // A200 has three rows: no attribute, ROJ in packs of 12 and AZU in packs of 1. costo goes to
    // both the average and the last entry cost, so A100 starts with 5 pieces and both costs at 10.
    struct {
        const char* codigo;
        const char* a1;
        double existencia, costo, piezas;
    } filas[] = {{"A100", "", 5, 10, 1}, {"A200", "", 0, 0, 1}, {"A200", "ROJ", 0, 0, 12},
                 {"A200", "AZU", 0, 0, 1}, {"K300", "", 0, 0, 1}, {"N400", "", 0, 0, 1},
                 {"E500", "", 0, 0, 1},    {"G600", "", 0, 0, 1}};
    for (const auto& f : filas)
        ASSERT_EQ(InsertaFila("articulos_existencias",
                              {{"cod_articulo", f.codigo}, {"cod_atributo1", f.a1},
                               {"sucursal", "001"}, {"existencia", f.existencia},
                               {"costo_promedio", f.costo}, {"costo_ultima_entrada", f.costo},
                               {"piezas_por_empaque", f.piezas}, {"precio_venta", 20}}),
                  "");
}

FilaExistencia Existencia(const QString& articulo, const QString& a1, const QString& a2)
{
    const QString donde = " from articulos_existencias where sucursal='001' and cod_articulo='" +
                          articulo + "' and cod_atributo1='" + a1 + "' and cod_atributo2='" + a2 +
                          "'";
    return {Valor("select existencia" + donde).toDouble(),
            Valor("select costo_promedio" + donde).toDouble(),
            Valor("select costo_ultima_entrada" + donde).toDouble()};
}

} // namespace test
