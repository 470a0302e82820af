/*
 * Runs the shared data module's look-ups, variable prices, stock figures and promotions against a
 * real test database, and checks both the answer and the row left in the module's datasets. One
 * fixed set of rows is sown through the fixture's template argument, and the expected values are
 * worked out from those rows. The fixture sets the globals, lets its base connect the module and
 * then adds the calculated fields. The datasets belong to the module, so a search moves what a
 * later read sees, and several tests depend on that order. Where a dialog script is open, its
 * empty record proves that the routines answered through values and texts alone.
 */
#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloSembrado.h"

namespace {

using test::InsertaFila;
using V = test::Valores;

// Rows every test of this file reads (the database lives as long as the
// executable, so they are added once).
void AgregaFilas()
{
    // The rows lean on each other, so a change here moves expected values further down. Customers
    // 1 and 2 belong to branch 001 and 7 to branch 002, which makes 3 the next number at 001. PRV3
    // has the lowest cost of ART1, 7.0, but with status B, so the search for a cheaper supplier
    // has to settle on PRV2 at 8.5. The apostrophe in the first customer's name goes through both
    // the insert and the later reads.
    const QList<QPair<QString, V>> filas = {
        {"clientes", {{"numero_cliente", 1}, {"sucursal", "001"}, {"nombre", "ANA O'HARA"},
                      {"rfc", "OAHA800101AB1"}, {"codigo_alterno", "ALT1"}, {"tarjeta_cf", "T100"},
                      {"descuento", 10}}},
        {"clientes", {{"numero_cliente", 2}, {"sucursal", "001"}, {"nombre", "BETO"}}},
        {"clientes", {{"numero_cliente", 7}, {"sucursal", "002"}, {"nombre", "CARLOS"}}},
        {"clientes_grupos", {{"num_grupo", 3}, {"nombre", "MAYORISTAS"}}},
        {"sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}},
        {"sucursales", {{"id_sucursal", "002"}, {"nombre", "NORTE"}}},
        {"provedores_maestro", {{"cod_provedor", "PRV1"}, {"nombre", "PROVEEDOR UNO"}}},
        {"provedores_costos", {{"cod_articulo_base", "ART1"}, {"cod_provedor", "PRV1"}, {"ultimo_costo", 10.0}, {"estatus", "N"}}},
        {"provedores_costos", {{"cod_articulo_base", "ART1"}, {"cod_provedor", "PRV2"}, {"ultimo_costo", 8.5}, {"estatus", "N"}}},
        {"provedores_costos", {{"cod_articulo_base", "ART1"}, {"cod_provedor", "PRV3"}, {"ultimo_costo", 7.0}, {"estatus", "B"}}},
        {"articulos_maestro", {{"cod_articulo", "ART1"}, {"cod_alterno", "ALT-1"}, {"descripcion_corta", "JABON"},
                               {"descripcion_larga", "JABON DE TOCADOR 100 G"}, {"inventariable", "S"}, {"usa_bascula", "N"}}},
        {"articulos_maestro", {{"cod_articulo", "ART2"}, {"descripcion_corta", "CLAVO"},
                               {"descripcion_larga", "CLAVO A GRANEL"}, {"inventariable", "S"}, {"usa_bascula", "S"}}},
        {"articulos_maestro", {{"cod_articulo", "ART3"}, {"descripcion_corta", "RELOJ"},
                               {"descripcion_larga", "RELOJ DE PARED"}, {"inventariable", "S"}}},
        {"articulos_existencias", {{"cod_articulo", "ART1"}, {"sucursal", "001"}, {"cod_barras", "7501"},
                                   {"existencia", 10}, {"precio_venta", 100}, {"cod_promocion", "P10"}}},
        {"articulos_existencias", {{"cod_articulo", "ART2"}, {"sucursal", "001"}, {"cod_barras", "7502"},
                                   {"existencia", 0}, {"precio_venta", 0}, {"cod_promocion", "PVIEJA"},
                                   {"cod_promocion_fija", "P10"}}},
        {"articulos_existencias", {{"cod_articulo", "ART3"}, {"sucursal", "001"}, {"existencia", 4}, {"precio_venta", 30}}},
        // committed stock of ART1: 3 in a pending counter sale, 2 in an open
        // layaway; the paid sale and the delivered order do not count
        {"mostrador_maestro", {{"numero_operacion", 1}, {"estatus_operacion", "P"}}},
        {"mostrador_detalle", {{"numero_operacion", 1}, {"id_articulo", 1}, {"cod_articulo", "ART1"}, {"cantidad", 3}}},
        {"mostrador_maestro", {{"numero_operacion", 2}, {"estatus_operacion", "C"}}},
        {"mostrador_detalle", {{"numero_operacion", 2}, {"id_articulo", 1}, {"cod_articulo", "ART1"}, {"cantidad", 4}}},
        {"apartados_maestro", {{"num_apartado", 1}, {"estatus", "P"}}},
        {"apartados_articulos", {{"num_apartado", 1}, {"id_apartado", 1}, {"cod_articulo", "ART1"}, {"cantidad", 2}}},
        {"ordenes_servicio", {{"numero_orden", 1}, {"id_orden", 1}, {"estatus_orden", "E"}, {"cod_articulo", "ART1"}, {"cantidad_articulos", 5}}},
        {"ordenes_servicio", {{"numero_orden", 2}, {"id_orden", 1}, {"estatus_orden", "R"}, {"cod_articulo", "ART3"}, {"cantidad_articulos", 1}}},
        // variable prices: ART2 for everybody at every branch; ART1 for a
        // group, a customer, a customer and a group that do not exist
        {"articulos_precios_variables", {{"cod_articulo", "ART2"}, {"sucursal", ""}, {"cantidad_minima", 1},
                                         {"cantidad_maxima", 10}, {"precio_venta", 12.5}}},
        {"articulos_precios_variables", {{"cod_articulo", "ART1"}, {"sucursal", "001"}, {"num_grupo_clientes", 3},
                                         {"cantidad_minima", 1}, {"cantidad_maxima", 100}, {"precio_venta", 95}}},
        {"articulos_precios_variables", {{"cod_articulo", "ART1"}, {"sucursal", "001"}, {"num_cliente", 1},
                                         {"suc_cliente", "001"}, {"cantidad_minima", 1}, {"cantidad_maxima", 100}, {"precio_venta", 90}}},
        {"articulos_precios_variables", {{"cod_articulo", "ART1"}, {"sucursal", "002"}, {"num_cliente", 99},
                                         {"suc_cliente", "001"}, {"cantidad_minima", 1}, {"cantidad_maxima", 100}, {"precio_venta", 80}}},
        {"articulos_precios_variables", {{"cod_articulo", "ART1"}, {"sucursal", "002"}, {"num_grupo_clientes", 8},
                                         {"cantidad_minima", 1}, {"cantidad_maxima", 100}, {"precio_venta", 85}}},
        {"promociones", {{"cod_promocion", "P10"}, {"fecha_hora_inicio", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
                         {"fecha_hora_fin", QDateTime(QDate(2099, 12, 31), QTime(23, 59))}, {"verifica_solo_horas", "N"},
                         {"dias_semana", "LMXJVSD"}, {"porcentaje", 10}, {"forma_aplicar", "M"}}},
        {"promociones", {{"cod_promocion", "PVIEJA"}, {"fecha_hora_inicio", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
                         {"fecha_hora_fin", QDateTime(QDate(2001, 1, 1), QTime(0, 0))}, {"porcentaje", 50}, {"forma_aplicar", "M"}}},
        {"promociones", {{"cod_promocion", "PEXC"}, {"fecha_hora_inicio", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
                         {"fecha_hora_fin", QDateTime(QDate(2099, 12, 31), QTime(23, 59))}, {"dias_semana", ""},
                         {"porcentaje", 5}, {"forma_aplicar", "S"}}},
        {"promociones_excepciones", {{"cod_promocion", "PEXC"}, {"sucursal", "001"}}},
        {"categorias_maestro", {{"cod_definicion", "1"}, {"cod_categoria", "10"}, {"descripcion", "ABARROTES"}}},
        {"pagos_restringidos_clientes", {{"num_cliente", 1}, {"suc_cliente", "001"}, {"cod_pago", "EF"}}},
        {"cajas", {{"numero", 1}, {"nombre", "CAJA01"}, {"muestra_existencias_pantalla", "C"}}},
    };
    // InsertaFila gives back the error text, empty when the row went in. The assertion leaves at
    // the first row refused, since the tests would otherwise fail far from the cause.
    for (const auto& [tabla, valores] : filas)
        ASSERT_EQ(InsertaFila(tabla, valores), "") << tabla.toStdString();
}

// The seeding function is a template argument, so the base class decides when it runs. The tests
// share the seeded rows, and whatever a test writes to the database is still there for the next
// one.
class BusquedasTest : public test::ModuloSembrado<AgregaFilas> {
protected:
    // The globals are set before the base connects the module, and the calculated fields are
    // prepared only once there is a module to hold them. A skip or a fatal failure inside the base
    // SetUp returns from that function alone, so dm has to be tested here before it is used.
    void SetUp() override
    {
        gTipoBaseDatos = 1;
        gSucursal = "001";
        // Off by default, so the plain look-ups are checked without the display fields; the tests
        // about those fields turn it on themselves.
        gCalculaCamposExistencias = false;
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        dm->PreparaCamposCalculadosBusquedas();
    }

    // Runs also after a test that stopped at a failed assertion, so a switch left on there does
    // not reach the next test.
    void TearDown() override
    {
        gCalculaCamposExistencias = false;
        ModuloSembrado::TearDown();
    }

    // Sets how register 1 shows stock, then opens DataCajas on that row so the module works with
    // the new value. The update stays in the database, so a test that depends on the mode calls
    // this first instead of counting on the seeded "C". A failed assertion here ends only this
    // helper, not the test that called it.
    void AbreCaja(const QString& muestra)
    {
        QString error;
        ASSERT_TRUE(dm->EjecutaSQL(false, false,
                                   "update cajas set muestra_existencias_pantalla='" + muestra +
                                       "' where numero=1", error)) << error.toStdString();
        ASSERT_TRUE(dm->AbreConsulta(false, false, *dm->DataCajas,
                                     "select * from cajas where numero=1", error));
    }

    // Reads the field from the row the dataset stands on, as text. Numbers are therefore compared
    // in their text form: a cost of 10.0 is expected as "10".
    QString Texto(data::DataSet& ds, const char* campo) { return ds.FieldByName(campo).AsString(); }
};

// Each look-up: its answer and the row it leaves in its dataset.
TEST_F(BusquedasTest, LookUpsAnswerAndPositionTheirDataset)
{
    ui::testing::Script script;
    QString e;
    // One search with its expected answer. lee is optional and reads what the search left behind,
    // so it means something only after busca has run; without it just the answer is checked.
    struct Caso {
        const char* nombre;
        std::function<bool()> busca;
        bool encontrado;
        std::function<QString()> lee = {};
        QString esperado = {};
    };
    // The searches are lambdas and run in the loop below, but the count expected by the case
    // without a key is queried while this list is built. That case opens the whole table and still
    // answers false, because no single article was found. The branch with a quote inside would
    // match customer 1 if it were pasted into the statement unescaped. For a cheaper supplier than
    // PRV1 at 10, PRV2 at 8.5 wins; below PRV2's own 8.5 there is only PRV3, which is not active,
    // so the answer is false.
    const std::vector<Caso> casos = {
        {"cliente", [&] { return dm->LocalizaCliente(1, "001"); }, true,
         [&] { return Texto(*dm->DataClientes, "nombre"); }, "ANA O'HARA"},
        {"cliente de otra sucursal", [&] { return dm->LocalizaCliente(1, "002"); }, false},
        {"sucursal con comilla no cambia la consulta",
         [&] { return dm->LocalizaCliente(1, "001' or '1'='1"); }, false},
        {"cliente por tarjeta", [&] { return dm->LocalizaClientePorTarjeta("T100", e); }, true,
         [&] { return Texto(*dm->DataClientes, "numero_cliente"); }, "1"},
        {"tarjeta inexistente", [&] { return dm->LocalizaClientePorTarjeta("T999", e); }, false},
        {"cliente por codigo alterno", [&] { return dm->LocalizaClientePorCodigoAlterno("ALT1", e); }, true},
        {"cliente por RFC", [&] { return dm->LocalizaClientePorRFC("OAHA800101AB1", e); }, true},
        {"RFC vacio", [&] { return dm->LocalizaClientePorRFC("", e); }, false},
        {"grupo", [&] { return dm->LocalizaGrupoClientes(3); }, true,
         [&] { return Texto(*dm->DataClientesGrupos, "nombre"); }, "MAYORISTAS"},
        {"grupo 0", [&] { return dm->LocalizaGrupoClientes(0); }, false},
        {"sucursal", [&] { return dm->LocalizaSucursal("002"); }, true,
         [&] { return Texto(*dm->DataSucursales, "nombre"); }, "NORTE"},
        {"sucursal vacia", [&] { return dm->LocalizaSucursal(""); }, false},
        {"proveedor", [&] { return dm->LocalizaProvedor("PRV1"); }, true},
        {"costo del proveedor", [&] { return dm->LocalizaCostoProvedor("PRV1", "ART1", "", e); }, true,
         [&] { return Texto(*dm->DataProvedoresCostos, "ultimo_costo"); }, "10"},
        {"costo con otro estatus", [&] { return dm->LocalizaCostoProvedor("PRV1", "ART1", "B", e); }, false},
        {"costo menor de otro proveedor activo",
         [&] { return dm->BuscaCostoMenorOtroProvedor("ART1", "PRV1", e, 10); }, true,
         [&] { return Texto(*dm->DataProvedoresCostos, "cod_provedor"); }, "PRV2"},
        {"ningun costo menor", [&] { return dm->BuscaCostoMenorOtroProvedor("ART1", "PRV2", e, 8.5); }, false},
        {"costos del articulo", [&] { return dm->LocalizaCostosArticulo("ART1"); }, true,
         [&] { return QString::number(dm->DataProvedoresCostos->RecordCount()); }, "3"},
        {"articulo por codigo", [&] { return dm->LocalizaArticulo("ART1", "", "", e); }, true,
         [&] { return Texto(*dm->DataArticulos, "descripcion_corta"); }, "JABON"},
        {"articulo por codigo alterno", [&] { return dm->LocalizaArticulo("", "", "ALT-1", e); }, true,
         [&] { return Texto(*dm->DataArticulos, "cod_articulo"); }, "ART1"},
        {"sin llave: todos, no uno", [&] { return dm->LocalizaArticulo("", "", "", e); }, false,
         [&] { return QString::number(dm->DataArticulos->RecordCount()); },
         test::Valor("select count(*) from articulos_maestro").toString()},
        {"existencia por llave", [&] { return dm->LocalizaExistencia("ART1", "", "", "", "001", e); }, true,
         [&] { return Texto(*dm->DataExistencias, "cod_barras"); }, "7501"},
        {"existencia por codigo de barras",
         [&] { return dm->LocalizaExistencia("", "", "", "7502", "001", e); }, true,
         [&] { return Texto(*dm->DataExistencias, "cod_articulo"); }, "ART2"},
        {"existencia en otra sucursal", [&] { return dm->LocalizaExistencia("ART1", "", "", "", "002", e); }, false},
        {"definicion de categoria", [&] { return dm->LocalizaDefinicionCategoria("1"); }, true},
        {"categoria", [&] { return dm->LocalizaCategoria("1", "10", e); }, true,
         [&] { return Texto(*dm->DataCategorias, "descripcion"); }, "ABARROTES"},
        {"pago restringido", [&] { return dm->PagoRestringidoCliente("EF", "1", "001"); }, true},
        {"pago no restringido", [&] { return dm->PagoRestringidoCliente("TC", "1", "001"); }, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The text is shared by the cases, so it is emptied before each search. The misses in this
        // list are not errors and must leave it empty. LocalizaCategoria does write a text on a
        // miss, which is why only its hit is listed here and its miss has a check in the next
        // test.
        e.clear();
        EXPECT_EQ(c.busca(), c.encontrado);
        EXPECT_EQ(e, "");
        // Calling an empty std::function would throw, so the cases without a reader are passed
        // over.
        if (c.lee) {
            EXPECT_EQ(c.lee(), c.esperado);
        }
    }
    // A row not found is told by the return value, never by a dialog.
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(BusquedasTest, MessagesAndErrorsOfLookUps)
{
    ui::testing::Script script;
    QString mensaje;
    // Definition 1 exists but has no category 99, and the message names the category's code, not
    // the definition's.
    EXPECT_FALSE(dm->LocalizaCategoria("1", "99", mensaje));
    EXPECT_EQ(mensaje, "Departamento 99 no existente");

    // mensaje still holds the text of the failed category, so finding it empty afterwards shows
    // that a valid branch clears it.
    EXPECT_TRUE(dm->ValidaSucursal("001", mensaje));
    EXPECT_EQ(mensaje, "");
    EXPECT_FALSE(dm->ValidaSucursal("009", mensaje));
    EXPECT_EQ(mensaje, "No existe sucursal 009 en catalogo sucursales");
    // The code is put into the message as it came, so an empty one leaves two spaces in a row.
    EXPECT_FALSE(dm->ValidaSucursal("", mensaje));
    EXPECT_EQ(mensaje, "No existe sucursal  en catalogo sucursales");

    QString estatus;
    dm->EstatusCostoProvedor("PRV3", "ART1", estatus);
    EXPECT_EQ(estatus, "B");
    // There is no PRV9 row. estatus still holds the "B" of the call before, so the "N" is a
    // default that the routine writes, not a value left over.
    dm->EstatusCostoProvedor("PRV9", "ART1", estatus);
    EXPECT_EQ(estatus, "N");

    // Two keys make no valid statement: the error comes back as text.
    QString error;
    EXPECT_FALSE(dm->LocalizaArticulo("ART1", "", "ALT-1", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(BusquedasTest, NextCustomerNumberAndDescriptions)
{
    // Starts at -1, a number that no expected answer has, so a routine that left it untouched
    // would be noticed.
    int numero = -1;
    QString error;
    // No customer belongs to branch 009, so its numbering starts at 1.
    EXPECT_TRUE(dm->SiguienteNumeroCliente("009", numero, error));
    EXPECT_EQ(numero, 1);
    // Numbers run by branch: 001 has customers 1 and 2, which gives 3. A highest number taken over
    // all the branches would find customer 7 and give 8.
    EXPECT_TRUE(dm->SiguienteNumeroCliente("001", numero, error));
    EXPECT_EQ(numero, 3);

    QString descripcion;
    // The first argument chooses the description: true for the short one, false for the long one.
    EXPECT_TRUE(dm->DescripcionArticulo(true, "ART1", descripcion));
    EXPECT_EQ(descripcion, "JABON");
    EXPECT_TRUE(dm->DescripcionArticulo(false, "ART1", descripcion));
    EXPECT_EQ(descripcion, "JABON DE TOCADOR 100 G");
    EXPECT_FALSE(dm->DescripcionArticulo(true, "NOEXISTE", descripcion));
    // A miss must also leave the module's qryTemp closed, not open on an empty result.
    EXPECT_FALSE(dm->qryTemp->Active());

    // PARED is only the last word of ART3's long description and does not appear in its short one,
    // RELOJ, so a part of the long text is enough to find the article.
    QString texto = "PARED", codigo;
    EXPECT_TRUE(dm->BuscaArticuloPorDescripcion(texto, codigo));
    EXPECT_EQ(codigo, "ART3");
    texto = "NADA";
    // codigo still holds ART3 from the hit. It is emptied so that the last check shows the miss
    // put no code in it.
    codigo.clear();
    EXPECT_FALSE(dm->BuscaArticuloPorDescripcion(texto, codigo));
    EXPECT_EQ(codigo, "");
}

TEST_F(BusquedasTest, VariablePricesByQuantityBranchAndCustomer)
{
    // The filters of one price search and the number of rows it should leave. A group, customer or
    // quantity of -1 does not filter. A named branch brings its own rows and those for every
    // branch, while "Todas" brings the latter alone.
    struct Caso {
        const char* nombre;
        QString articulo, sucursal;
        int grupo, cliente;
        QString sucursalCliente;
        double cantidad;
        int filas;
    };
    // ART2 has one row, for 1 to 10 pieces at every branch: 5 finds it from branch 003, 11 falls
    // outside, and -1 skips the range. ART1 has four rows, two at 001 and two at 002, none of them
    // general. With no filter all 4 come, branch 002 alone gives 2, and "Todas" gives 0.
    const Caso casos[] = {
        {"rango 1-10 con 5 en cualquier sucursal", "ART2", "003", -1, -1, "", 5, 1},
        {"solo las de todas las sucursales", "ART2", "Todas", -1, -1, "", 5, 1},
        {"fuera del rango", "ART2", "003", -1, -1, "", 11, 0},
        {"sin cantidad", "ART2", "003", -1, -1, "", -1, 1},
        {"el grupo", "ART1", "001", 3, -1, "", 1, 1},
        {"otro grupo", "ART1", "001", 4, -1, "", 1, 0},
        {"el cliente con su sucursal", "ART1", "001", 0, 1, "001", 1, 1},
        {"todas las filas del articulo", "ART1", "", -1, -1, "", -1, 4},
        {"filas de una sucursal y las generales", "ART1", "002", -1, -1, "", 1, 2},
        {"solo generales", "ART1", "Todas", -1, -1, "", 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The answer and the row count have to agree: true exactly when at least one row came. The
        // count is read from the dataset right after the search, before the next case replaces its
        // rows.
        EXPECT_EQ(dm->BuscaPreciosVariables(c.articulo, "", "", c.sucursal, c.grupo, c.cliente,
                                            c.sucursalCliente, c.cantidad),
                  c.filas > 0);
        EXPECT_EQ(dm->DataPreciosVariables->RecordCount(), c.filas);
    }
}

// Naming whom a price is for needs the customers' and groups' names, but DataClientes is also
// where the current sale keeps its customer. The rows walked here belong to other customers, so a
// name looked up through that dataset would move it away from customer 2.
TEST_F(BusquedasTest, WhomAVariablePriceIsForLeavesTheCurrentCustomerAlone)
{
    ui::testing::Script script;
    ASSERT_TRUE(dm->LocalizaCliente(2, "001"));   // the sale's customer
    ASSERT_TRUE(dm->BuscaPreciosVariables("ART1", "", "", "", -1, -1, "", -1));
    QStringList nombres;
    // A reference to the module's own dataset, so after the second search below it reads ART2's
    // rows without being taken again.
    data::DataSet& pv = *dm->DataPreciosVariables;
    for (pv.First(); !pv.Eof(); pv.Next())
        nombres << pv.FieldByName("NombreClienteGrupo").AsString();
    // The list is compared in order, and the customer's row comes before the group's at each
    // branch, although the rows of group 3 and customer 1 were sown the other way round. Customer
    // 99 and group 8 are in no catalogue, so their number stands in for the name.
    EXPECT_EQ(nombres, QStringList({"Cliente: ANA O'HARA", "Grupo: MAYORISTAS",
                                    "Cliente Numero 99", "Grupo clientes Numero 8"}));
    ASSERT_TRUE(dm->BuscaPreciosVariables("ART2", "", "", "", -1, -1, "", -1));
    // ART2's price row names neither a customer nor a group, which reads as everybody.
    EXPECT_EQ(pv.FieldByName("NombreClienteGrupo").AsString(), "Todos los clientes");
    // Still the customer located at the start, after five price rows have had their name worked
    // out.
    EXPECT_EQ(dm->DataClientes->FieldByName("nombre").AsString(), "BETO");
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(BusquedasTest, StockCommittedToOpenDocuments)
{
    double mostrador, ordenes, apartados, disponible;
    // 10 in stock less 3 in the pending sale and 2 in the layaway leaves 5. If the paid sale's 4
    // and the delivered order's 5 were taken off too, the result would be -4.
    dm->ExistenciaDisponible("ART1", "", "", 10, "S", mostrador, ordenes, apartados, disponible);
    EXPECT_EQ(mostrador, 3);
    EXPECT_EQ(ordenes, 0);
    EXPECT_EQ(apartados, 2);
    EXPECT_EQ(disponible, 5);
    // Order 2 is still open with 1 piece of ART3, so 4 less 1 leaves 3. This is the case that
    // shows orders are counted at all, since ART1's only order is delivered.
    dm->ExistenciaDisponible("ART3", "", "", 4, "S", mostrador, ordenes, apartados, disponible);
    EXPECT_EQ(ordenes, 1);
    EXPECT_EQ(disponible, 3);
    // With "N" as the fifth argument nothing is set aside and the whole 10 is available. The
    // variables still hold ART3's figures, so the zero sum also shows that they are written again.
    dm->ExistenciaDisponible("ART1", "", "", 10, "N", mostrador, ordenes, apartados, disponible);
    EXPECT_EQ(mostrador + ordenes + apartados, 0);
    EXPECT_EQ(disponible, 10);
}

TEST_F(BusquedasTest, ArticleDisplayFields)
{
    ui::testing::Script script;
    // Has to be on before the look-up, because with the switch off the display fields stay null.
    gCalculaCamposExistencias = true;
    AbreCaja("C");
    QString error;
    ASSERT_TRUE(dm->LocalizaArticulo("ART1", "", "", error));
    data::DataSet& art = *dm->DataArticulos;
    // Mode "C" shows the available figure, 10 less the 5 committed, not the stock on hand. Those
    // committed pieces are also what raises Hay_en_transito; ART2 has none and leaves it false.
    EXPECT_EQ(Texto(art, "Existencia_a_mostrar"), "5");
    EXPECT_TRUE(art.FieldByName("Hay_en_transito").AsBoolean());
    EXPECT_TRUE(art.FieldByName("Hay_precio_variable").AsBoolean());
    EXPECT_DOUBLE_EQ(art.FieldByName("Precio_neto_a_mostrar").AsFloat(), 90);   // 100 less 10 %
    EXPECT_EQ(Texto(art, "Cod_barras_a_mostrar"), "7501");
    EXPECT_TRUE(art.FieldByName("Tiene_promocion").AsBoolean());
    // Nothing has searched for the stock row itself so far: looking up the article brought
    // DataExistencias along, with the same figures worked out on it.
    EXPECT_EQ(Texto(*dm->DataExistencias, "Existencia_a_mostrar"), "5");
    EXPECT_DOUBLE_EQ(dm->DataExistencias->FieldByName("Precio_neto_a_mostrar").AsFloat(), 90);

    // Price 0: the variable price of 12.50, less the fixed promotion (the
    // stock row's own promotion has ended).
    ASSERT_TRUE(dm->LocalizaArticulo("ART2", "", "", error));
    // 12.50 less the 10 % of P10 is 11.25. The 50 % of the ended PVIEJA would give 6.25.
    EXPECT_DOUBLE_EQ(art.FieldByName("Precio_neto_a_mostrar").AsFloat(), 11.25);
    EXPECT_TRUE(art.FieldByName("Hay_precio_variable").AsBoolean());
    EXPECT_TRUE(art.FieldByName("Tiene_promocion").AsBoolean());
    EXPECT_EQ(Texto(art, "Existencia_a_mostrar"), "0.000");   // sold by weight
    EXPECT_FALSE(art.FieldByName("Hay_en_transito").AsBoolean());
    EXPECT_DOUBLE_EQ(dm->DataExistencias->FieldByName("Precio_neto_a_mostrar").AsFloat(), 11.25);

    // A stock row looked up on its own reads the article's flag itself.
    dm->DataArticulos->Close();
    // With DataArticulos closed there is no article row to take usa_bascula from. A plain "5"
    // instead of "5.000" shows that the flag was still found.
    ASSERT_TRUE(dm->LocalizaExistencia("ART1", "", "", "", "001", error));
    EXPECT_EQ(Texto(*dm->DataExistencias, "Existencia_a_mostrar"), "5");

    // Mode "H" hides the figure: ART1 with 5 available says only that there is some, and ART2 with
    // 0 says nothing. Hay_en_transito is false in this mode although ART1's 5 pieces are still
    // committed.
    AbreCaja("H");
    ASSERT_TRUE(dm->LocalizaArticulo("ART1", "", "", error));
    EXPECT_EQ(Texto(art, "Existencia_a_mostrar"), "Si hay");
    EXPECT_FALSE(art.FieldByName("Hay_en_transito").AsBoolean());
    ASSERT_TRUE(dm->LocalizaArticulo("ART2", "", "", error));
    EXPECT_EQ(Texto(art, "Existencia_a_mostrar"), "");
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(BusquedasTest, CalculatedFieldsSurviveAnyReopenAndObeyTheSwitch)
{
    AbreCaja("C");
    QString error;
    gCalculaCamposExistencias = true;
    // Reopened by another routine with its own statement.
    ASSERT_TRUE(dm->AbreConsulta(false, false, *dm->DataArticulos,
                                 "select * from articulos_maestro where cod_articulo='ART1'", error));
    // The same 90 as through LocalizaArticulo, so the fields are tied to the dataset and not to
    // the routine that opens it.
    EXPECT_DOUBLE_EQ(dm->DataArticulos->FieldByName("Precio_neto_a_mostrar").AsFloat(), 90);

    gCalculaCamposExistencias = false;
    ASSERT_TRUE(dm->LocalizaArticulo("ART1", "", "", error));
    // The switch leaves the fields without a value but does not remove them, so code that reads
    // them by name keeps working. The pointer is asserted first, as the checks after it need the
    // field to exist.
    ASSERT_NE(dm->DataArticulos->FindField("Precio_neto_a_mostrar"), nullptr);
    EXPECT_TRUE(dm->DataArticulos->FieldByName("Precio_neto_a_mostrar").IsNull());
    EXPECT_EQ(Texto(*dm->DataArticulos, "Existencia_a_mostrar"), "");

    // Preparing twice adds nothing.
    const int campos = dm->DataArticulos->FieldDefs().size();
    // SetUp has already prepared the fields once, so this is the second call. Definitions added
    // again would make the count grow.
    dm->PreparaCamposCalculadosBusquedas();
    EXPECT_EQ(dm->DataArticulos->FieldDefs().size(), campos);
}

TEST_F(BusquedasTest, PromotionRowExclusionAndCustomer)
{
    ui::testing::Script script;
    // The results are shared by the calls below, so each check also proves that the call wrote its
    // own values over those of the one before.
    QString aplicada, regalo;
    double p = 0, p2 = 0, importe = 0;
    int gratis = 0, regalos = 0;
    // P10 runs from 2000 to 2099 on every day of the week, so the result does not depend on when
    // the test is run.
    EXPECT_TRUE(dm->EvaluaPromocion("P10", "001", "ART1", 1, 100, false, aplicada, regalo, p, p2,
                                    importe, gratis, regalos));
    EXPECT_EQ(aplicada, "P10");
    EXPECT_EQ(p, 10);

    EXPECT_FALSE(dm->EvaluaPromocion("PVIEJA", "001", "ART1", 1, 100, false, aplicada, regalo, p,
                                     p2, importe, gratis, regalos));
    // PVIEJA ended in 2001. The code and the 10 % left by the call before must be wiped, or an
    // ended promotion would seem to give a discount.
    EXPECT_EQ(aplicada, "");
    EXPECT_EQ(p, 0);

    // Excluded at this branch: only the customer's own 10 %, the "M" way.
    ASSERT_TRUE(dm->LocalizaCliente(1, "001"));
    // The answer tells whether the promotion applied, not whether there is a discount: it is false
    // here while p still comes back as 10.
    EXPECT_FALSE(dm->EvaluaPromocion("PEXC", "001", "ART1", 1, 100, true, aplicada, regalo, p, p2,
                                     importe, gratis, regalos));
    EXPECT_EQ(p, 10);
    EXPECT_EQ(aplicada, "");
    // At another branch it applies, summed with the customer's discount.
    EXPECT_TRUE(dm->EvaluaPromocion("PEXC", "002", "ART1", 1, 100, true, aplicada, regalo, p, p2,
                                    importe, gratis, regalos));
    // The promotion's 5 plus the customer's 10. The exception row names branch 001 alone, so 002
    // is free of it.
    EXPECT_EQ(p, 15);
    EXPECT_FALSE(dm->EvaluaPromocion("", "001", "ART1", 1, 100, false, aplicada, regalo, p, p2,
                                     importe, gratis, regalos));
    // The exceptions query must not stay open once the evaluations are over.
    EXPECT_FALSE(dm->QryPromocionesExcepciones->Active());
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

} // namespace
