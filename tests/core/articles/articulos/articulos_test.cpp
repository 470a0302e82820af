/*
 * Exercises the free functions that resolve article codes, read scale labels and receipt codes,
 * look up till catalogues, compute prices, taxes and costs, and name invoice files. Most take no
 * module argument: they work on the globals and on the current row of the datasets in dm, so many
 * tests first locate an article, till or movement type and then call the function that depends on
 * that row. Tables of cases drive the checks, and outputs usually start with impossible values to
 * show whether a function wrote them. Tests that change rows delete their own keys first or
 * restore the values afterwards.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaCFD.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "tests/core/articles/articulos/Articulos.h"

namespace {

using articulos::Modulo;

class ValidaArticuloTest : public Modulo {};

// One input code with its expected outcome. The error text is compared in every case; the key,
// stock and promotions are compared just when valido is true.
struct CasoArticulo {
    const char* codigo;
    bool valido;
    const char* llave;      // the key it resolves to
    double existencia;
    const char* promocion;
    const char* promocionFija;
    const char* error;
};

// Resolves each code with the sales module active at branch 001. The refusals differ in wording by
// the stage that fails: no match, no stock row at this branch, no master row, inactive, or an
// unknown attribute.
TEST_F(ValidaArticuloTest, ResuelveCodigoBarrasAlternoYAtributos)
{
    // Codes are trimmed: " 750101 " finds 1002, and three blanks leave an empty code, hence the
    // double space in that message. The bar code of 1001 exists at both branches, and a stock of
    // 25 proves that the 001 row was taken. ROPAM resolves to ROPA|M, the article and its
    // attribute joined by the separator stored in generales.
    const CasoArticulo casos[] = {
        {"1001", true, "1001", 25, "PN", "PF1", ""},
        {"750101055300075", true, "1001", 25, "PN", "PF1", ""},       // bar code of this branch
        {" 750101 ", true, "1002", 0, "", "", ""},
        {"ALT-1002", true, "1002", 0, "", "", ""},                     // alternate code
        {"1005", true, "1005", 0, "", "", ""},                         // a bar code of branch 002 only
        {"B002ONLY", false, "", 0, "", "", "Código B002ONLY no existente"},
        {"750101055300076", false, "", 0, "", "", "Código 750101055300076 no existente"},   // bad check digit
        {"9999", false, "", 0, "", "", "Código 9999 no existente"},
        {"   ", false, "", 0, "", "", "Código  no existente"},
        // the article exists, its stock row at this branch does not
        {"1012", false, "", 0, "", "", "Artículo 1012 sin registro de existencias en la sucursal 001"},
        {"GHOSTBAR", false, "", 0, "", "", "Código GHOST no existe en tabla articulos_maestro"},
        {"1011", false, "", 0, "", "", "Artículo 1011 inactivo"},
        {"ROPAM", true, "ROPA|M", 6, "P1", "PF", ""},                  // bar code of a variant
        {"ROPA|CH", true, "ROPA|CH", 4, "", "", ""},
        {"ROPA|XL", false, "", 0, "", "", "Atributo1 XL no existe"},
    };
    for (const CasoArticulo& c : casos) {
        SCOPED_TRACE(c.codigo);
        // The code is both input and output, so it is set anew for each case. Starting the
        // promotions at "x" and the stock at -1 makes an output that was never written fail, even
        // where the expected value is empty or 0.
        QString codigo = c.codigo, promocion = "x", fija = "x", error;
        double existencia = -1;
        ui::testing::Script script;   // nothing may be shown
        const bool valido = ValidaArticulo(true, existencia, codigo, promocion, fija, error);
        EXPECT_EQ(valido, c.valido);
        EXPECT_EQ(error, QString(c.error));
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        // After a refusal the outputs and the dataset rows are not part of what is checked.
        if (!c.valido)
            continue;
        EXPECT_EQ(codigo, QString(c.llave));
        EXPECT_DOUBLE_EQ(existencia, c.existencia);
        EXPECT_EQ(promocion, QString(c.promocion));
        EXPECT_EQ(fija, QString(c.promocionFija));
        // the module's datasets hold the article and the stock row found
        EXPECT_EQ(dm->DataExistencias->FieldByName("cod_articulo").AsString(),
                  QString(c.llave).section('|', 0, 0));
        EXPECT_EQ(dm->DataExistencias->FieldByName("sucursal").AsString(), "001");
        // section keeps the text before the first separator, so ROPA|M is compared as ROPA, while
        // a key without one, such as 1001, is compared whole.
        EXPECT_EQ(dm->DataArticulos->FieldByName("cod_articulo").AsString(),
                  QString(c.llave).section('|', 0, 0));
    }
}

// The same article 1011 that is refused under VENTAS in the table above is accepted once another
// module is active.
TEST_F(ValidaArticuloTest, InactivoSoloSeRechazaEnVentas)
{
    gModulo = "CATALOGOS";
    QString codigo = "1011", promocion, fija, error;
    double existencia = 0;
    EXPECT_TRUE(ValidaArticulo(true, existencia, codigo, promocion, fija, error)) << error.toStdString();
}

// ROPA has stock rows per size, CH and M, so the bare code does not identify one row and
// validation opens a dialog. The three blocks cover cancelling it, choosing in it, and having
// attributes switched off.
TEST_F(ValidaArticuloTest, SinAtributosAbreElSelector)
{
    QString promocion, fija, error;
    double existencia = 0;

    // cancelled: false and no message of its own
    {
        ui::testing::Script script;
        // The answer must be queued before the call, because the dialog opens and closes inside
        // ValidaArticulo. A result of 0 is a rejected dialog.
        script.Modal(0);
        QString codigo = "ROPA";
        EXPECT_FALSE(ValidaArticulo(true, existencia, codigo, promocion, fija, error));
        EXPECT_EQ(error, "");
        // Fatal on purpose: the next line indexes the first record, which must exist.
        ASSERT_EQ(script.Records(ui::testing::Kind::Modal).size(), 1);
        EXPECT_EQ(script.Records()[0].objectName, "FrmBuscaAtributos");
    }
    // the variant chosen in the picker
    {
        ui::testing::Script script;
        // Plays the user: moves DataExistencias to size M and accepts with 1. The validator takes
        // the variant from the row left current, which is how ROPA becomes ROPA|M with a stock of
        // 6.
        script.Modal([this](QDialog&) {
            dm->DataExistencias->Locate("cod_atributo1", "M");
            return 1;
        });
        QString codigo = "ROPA";
        EXPECT_TRUE(ValidaArticulo(true, existencia, codigo, promocion, fija, error))
            << error.toStdString();
        EXPECT_EQ(codigo, "ROPA|M");
        EXPECT_DOUBLE_EQ(existencia, 6);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    // the attribute feature switched off refuses such an article
    {
        // The key is complete here, so no picker would be needed; the refusal comes from the
        // switch alone and arrives as error text, with no dialog shown.
        gUsaAtributos = false;
        ui::testing::Script script;
        QString codigo = "ROPA|M";
        EXPECT_FALSE(ValidaArticulo(true, existencia, codigo, promocion, fija, error));
        EXPECT_TRUE(error.contains("atributos")) << error.toStdString();
        EXPECT_TRUE(script.Records().isEmpty());
    }
}

// Checks two things with calculated stock fields turned on by the caller: the stock dataset still
// stands on variant M after resolving ROPAM, and the flag has the caller's value when the call
// returns.
TEST_F(ValidaArticuloTest, ResolverNoDejaLosCamposCalculadosEncendidos)
{
    gCalculaCamposExistencias = true;
    QString codigo = "ROPAM", promocion, fija, error;
    double existencia = 0;
    ASSERT_TRUE(ValidaArticulo(false, existencia, codigo, promocion, fija, error));
    // the stock row stays the variant found, not the article's plain row
    EXPECT_EQ(dm->DataExistencias->FieldByName("cod_atributo1").AsString(), "M");
    EXPECT_TRUE(gCalculaCamposExistencias);
    // TearDown does not touch this flag, so it is turned off here for tests that follow outside
    // this fixture.
    gCalculaCamposExistencias = false;
}

// One scale label and the expected reading. When encontrado is false, articulo and peso are
// placeholders that the test does not compare.
struct CasoBascula {
    const char* etiqueta;
    // Passed as the first argument: true demands a matching article sold by weight, false accepts
    // the digits as they come, so 99999 is returned although no such article exists.
    bool valida;
    bool encontrado;
    const char* articulo;
    double peso;
};

// A label has 13 characters: a two-digit prefix, five for the article, five for the weight in
// thousandths and a check digit. 2812345012500 splits into 28, 12345, 01250 and 0, giving article
// 12345 and 1.25. In 2000555002125 the article part 00555 is matched as 555, the bar code of
// QUESO, and 00212 gives 0.212. Prefix 21 is not taken as a scale label.
TEST_F(ValidaArticuloTest, EtiquetasDeBascula)
{
    const CasoBascula casos[] = {
        {"2812345012500", true, true, "12345", 1.25},
        {"2812345012509", true, true, "12345", 1.25},   // the check digit is not read
        {"2000123012500", true, true, "123", 1.25},
        {"2000555002125", true, true, "QUESO", 0.212},  // a bar code of this branch
        {"2877700012500", true, false, "", 0},          // not sold by weight
        {"2899999012500", true, false, "", 0},          // unknown article
        {"2899999012500", false, true, "99999", 1.25},  // not validated
        {"28123450125", true, false, "", 0},            // 11 characters
        {"2812345000000", true, false, "", 0},          // no weight
        {"28123450A2500", true, false, "", 0},          // malformed weight
        {"2112345012500", true, false, "", 0},
    };
    for (const CasoBascula& c : casos) {
        SCOPED_TRACE(c.etiqueta);
        QString codigo = c.etiqueta;
        double peso = -1;
        // Starts as the opposite of the expected result, so a call that leaves the flag alone
        // fails in both directions.
        bool encontrado = !c.encontrado;
        LeeCodigoBascula(c.valida, peso, codigo, encontrado);
        EXPECT_EQ(encontrado, c.encontrado);
        if (c.encontrado) {
            EXPECT_EQ(codigo, QString(c.articulo));
            EXPECT_NEAR(peso, c.peso, 1e-9);
        } else {
            // A label that is not accepted must leave the code and the weight as they were, so the
            // caller can still try it as an ordinary code.
            EXPECT_EQ(codigo, QString(c.etiqueta));
            EXPECT_EQ(peso, -1);
        }
    }
}

// Uses plain TEST, as these two functions work on the text alone and need neither the module nor
// the database.
TEST(CodigosDeRecibo, FolioYOrden)
{
    // Prefix 24 marks a counter folio and 25 a service order, and the number is the ten characters
    // after it. In 2400000012345678 those are 0000001234, hence 1234, and the rest is ignored. Too
    // short a code, letters in the number or the other prefix give 0.
    const struct {
        const char* codigo;
        int mostrador, orden;
    } casos[] = {
        {"240000001234", 1234, 0},
        {"24ABCDEFGHIJ", 0, 0},
        {"24000000123", 0, 0},   // 11 characters
        {"250000000077", 0, 77},
        {"2400000012345678", 1234, 0},   // characters 3 to 12
        {"", 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Both functions read the same code, and starting from -1 shows that each writes 0 when
        // the code is not its own.
        int mostrador = -1, orden = -1;
        FolioMostradorDeCodigo(c.codigo, mostrador);
        OrdenServicioDeCodigo(c.codigo, orden);
        EXPECT_EQ(mostrador, c.mostrador);
        EXPECT_EQ(orden, c.orden);
    }
}

// --- movement types and tenders for the till --------------------------------------

class CatalogosCajaTest : public Modulo {};

// Looks up sale, return and two added types, then asks about entry and unpaid exit. The lookup
// comes first because the two questions take no argument and answer for the type last found.
TEST_F(CatalogosCajaTest, TiposDeMovimientoYSusReglas)
{
    // Removing the rows first lets the insert succeed even if an earlier run on the same database
    // left them behind.
    Ejecuta("delete from movimientos_tipos where codigo_movimiento in ('099','OS1')");
    Ejecuta("insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,"
            "salida_sin_pago) values ('099','SALIDA SIN PAGO','J','N','S'),('OS1','ORDENES','O','E','N')");
    const struct {
        const char* codigo;
        bool entrada, sinPagar;
    } casos[] = {
        {"010", false, false},   // sale: an exit
        {"020", true, false},    // return: an entry
        {"099", false, true},
        {"OS1", true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Fatal, since the two checks below would otherwise speak for the type of an earlier case.
        ASSERT_TRUE(BuscaTipoMovimiento(c.codigo));
        EXPECT_EQ(OperacionConEntrada(), c.entrada);
        EXPECT_EQ(PermiteSalirSinPagar(), c.sinPagar);
    }
    EXPECT_FALSE(BuscaTipoMovimiento(""));
    EXPECT_FALSE(BuscaTipoMovimiento("XXX"));

    QString operacion = "x", descripcion = "x", movim = "x";
    EXPECT_TRUE(LeeTipoMovimiento(false, "060", operacion, descripcion, movim));
    EXPECT_EQ(operacion, "C");
    EXPECT_EQ(descripcion, "Cotizacion");
    EXPECT_EQ(movim, "N");

    ui::testing::Script script;
    script.Modal(1);
    // With true as the first argument a missing type is announced in a dialog, which the queued
    // answer closes. The three outputs are blanked, replacing the values of type 060 left by the
    // previous call.
    EXPECT_FALSE(LeeTipoMovimiento(true, "XYZ", operacion, descripcion, movim));
    EXPECT_EQ(operacion + descripcion + movim, "");
    EXPECT_TRUE(script.Texts().join("\n").contains("Tipo de movimiento XYZ no existente"))
        << script.Report().toStdString();
}

// An unknown tender is tolerated: its description falls back to the code itself, and its rate to
// 1, so that amounts stay unchanged when multiplied or divided.
TEST_F(CatalogosCajaTest, FormasDePagoYTipoDeCambio)
{
    QString descripcion;
    DescripcionFormaPago("EFE", descripcion);
    EXPECT_EQ(descripcion, "EFECTIVO");
    DescripcionFormaPago("ZZZ", descripcion);
    EXPECT_EQ(descripcion, "ZZZ");
    // The description lookup must close DataPagos when it is done, also after a miss.
    EXPECT_FALSE(dm->DataPagos->Active());

    // EUR is stored with a rate of 0 and still reads as 1, which keeps a later division by the
    // rate possible.
    const struct {
        const char* codigo;
        double tipo;
    } tipos[] = {{"DLS", 20}, {"EUR", 1}, {"ZZZ", 1}, {"", 1}, {"EFE", 1}};
    for (const auto& t : tipos) {
        double tipo = -1;
        TipoCambioFormaPago(t.codigo, tipo);
        EXPECT_DOUBLE_EQ(tipo, t.tipo) << t.codigo;
    }
    EXPECT_TRUE(EsTarjetaCredito("BAN"));
    EXPECT_FALSE(EsTarjetaCredito("EFE"));
    EXPECT_TRUE(ExisteFormaPago("EFE"));
    EXPECT_FALSE(ExisteFormaPago(""));
    EXPECT_FALSE(ExisteFormaPago("ZZZ"));

    QString error;
    // The new rate stays in the table, and four decimals must survive the round trip. Doing this
    // to DLS would upset MonedaDelArticulo, which counts on a rate of 20.
    ASSERT_TRUE(FijaTipoCambio("YEN", error, 0.1475)) << error.toStdString();
    double tipo = 0;
    TipoCambioFormaPago("YEN", tipo);
    EXPECT_DOUBLE_EQ(tipo, 0.1475);

    Ejecuta("delete from pagos_restringidos");
    Ejecuta("insert into pagos_restringidos (cod_pago,cod_movimiento) values ('BAN','010')");
    // A restriction holds for the exact pair of tender and movement type; BAN is free for 012, and
    // an empty movement matches nothing.
    EXPECT_TRUE(PagoRestringido("BAN", "010"));
    EXPECT_FALSE(PagoRestringido("BAN", "012"));
    EXPECT_FALSE(PagoRestringido("BAN", ""));
}

// Covers lookups that report whether a row exists. Some leave a dataset on the result for the
// caller to read, such as DataImpuestos with the 16 percent of tax A or DataComponentes with the
// two parts of KIT.
TEST_F(CatalogosCajaTest, BusquedasPorLlave)
{
    EXPECT_TRUE(BuscaImpuesto("A"));
    EXPECT_DOUBLE_EQ(dm->DataImpuestos->FieldByName("porcentaje").AsFloat(), 16);
    EXPECT_FALSE(BuscaImpuesto("Q"));
    EXPECT_TRUE(BuscaMotivoDevolucion("1"));
    EXPECT_FALSE(BuscaMotivoDevolucion(""));

    Ejecuta("delete from articulos_componentes where cod_articulo_base='KIT'");
    Ejecuta("insert into articulos_componentes (cod_articulo_base,cod_componente,cantidad) values "
            "('KIT','1001',2),('KIT','1002',1)");
    EXPECT_TRUE(BuscaComponentes("KIT"));
    EXPECT_EQ(dm->DataComponentes->RecordCount(), 2);

    Ejecuta("delete from articulos_series where cod_articulo='1001'");
    Ejecuta("insert into articulos_series (cod_articulo,numero_serie,id_venta,disponible) values "
            "('1001','S1',0,'S'),('1001','S2',7,'N')");
    EXPECT_TRUE(BuscaSerieArticulo("1001", "S2"));
    EXPECT_FALSE(BuscaSerieArticulo("1001", "S9"));
    // An empty serial number is not a miss: it asks whether the article has serials at all.
    EXPECT_TRUE(BuscaSerieArticulo("1001", ""));
    // The arguments must match the row's disponible mark and its id_venta together: S2 is N on
    // sale 7, so sale 8 finds nothing, while S1 is S with sale 0.
    EXPECT_TRUE(BuscaSeriesDisponibles("1001", "N", 7));
    EXPECT_FALSE(BuscaSeriesDisponibles("1001", "N", 8));
    EXPECT_TRUE(BuscaSeriesDisponibles("1001", "S", 0));

    Ejecuta("delete from ordenes_servicio where numero_orden=91");
    Ejecuta("insert into ordenes_servicio (numero_orden,id_orden,numero_alterno) values (91,1,'ALT-91')");
    // Orders are found by numero_alterno here, not by the number 91, and the shared qryTemp has to
    // be closed again afterwards.
    EXPECT_TRUE(ExisteOrdenServicio("ALT-91"));
    EXPECT_FALSE(ExisteOrdenServicio("ALT-92"));
    EXPECT_FALSE(ExisteOrdenServicio(""));
    EXPECT_FALSE(dm->qryTemp->Active());
    Ejecuta("delete from cotiza_entrega_maestro where num_cotiza=5");
    Ejecuta("insert into cotiza_entrega_maestro (num_cotiza) values (5)");
    EXPECT_TRUE(ExisteCotizacionEntrega(5));
    EXPECT_FALSE(ExisteCotizacionEntrega(6));
}

// The till's codigo_imprimir picks what is printed: A the article code, B the bar code, L the
// alternate code. With a blank setting or an unknown article the caller's text stays, shown by
// "previo". A variant prints its own bar code, so ROPA|M gives ROPAM.
TEST_F(CatalogosCajaTest, CodigoAImprimirSegunLaCaja)
{
    Ejecuta("delete from cajas where numero in (61,62,63,64)");
    Ejecuta("insert into cajas (numero,nombre,codigo_imprimir) values "
            "(61,'C61','A'),(62,'C62','B'),(63,'C63','L'),(64,'C64','')");
    const struct {
        int caja;
        const char* llave;
        const char* codigo;
    } casos[] = {
        {61, "1002", "1002"},      {62, "1002", "750101"}, {63, "1002", "ALT-1002"},
        {64, "1002", "previo"},    {62, "9999", "previo"}, {62, "ROPA|M", "ROPAM"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja);
        // CodigoAImprimir receives no till number, so the till has to be located before each call.
        ASSERT_TRUE(dm->LocalizaCaja(c.caja, ""));
        QString codigo = "previo";
        CodigoAImprimir(c.llave, codigo);
        EXPECT_EQ(codigo, QString(c.codigo));
    }
}

// --- currency, taxes, average cost --------------------------------------------------

class CalculosTest : public Modulo {};

// Converts between the article's currency and the tender's. DLS1 costs 10 dollars, so 10 x 20 =
// 200 pesos, or 10 if paid in DLS. For the peso article 1001, 10 / 20 = 0.5. A rate of 1 as last
// argument leaves the stored rate in force, while 19 replaces it: 10 / 19 = 0.526, rounded to
// 0.53.
TEST_F(CalculosTest, MonedaDelArticulo)
{
    QString error;
    const struct {
        const char* articulo;
        const char* pago;
        double precio, tipo, esperado;
    } casos[] = {
        {"DLS1", "", 10, 1, 200},      // dollars to pesos at the tender's rate
        {"DLS1", "DLS", 10, 1, 10},
        {"1001", "DLS", 10, 1, 0.5},   // pesos to dollars
        {"1001", "DLS", 10, 19, 0.53},
        {"1001", "", 10, 1, 10},
        {"1001", "EUR", 10, 1, 10},    // a rate of 0 counts as 1
        {"DLS1", "", 0, 1, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.articulo) + " " + c.pago);
        // The conversion is not told which article it is for; it depends on the one located here.
        ASSERT_TRUE(dm->LocalizaArticulo(c.articulo, "", "", error));
        double precio = c.precio;
        ConvierteMonedaArticulo(c.pago, precio, c.tipo);
        EXPECT_NEAR(precio, c.esperado, 1e-9);
    }
}

TEST_F(CalculosTest, ImpuestosEnCascada)
{
    const struct {
        const char* incluidos;   // generales.precios_con_impuesto_incluido
        double importe, iva, ieps, esperadoIva, esperadoIeps;
    } casos[] = {
        {"S", 116, 16, 0, 16, 0},
        {"N", 100, 16, 8, 17.28, 8},
        {"S", 125.28, 16, 8, 17.28, 8},   // the same sale with both taxes inside
        {"N", 0, 16, 8, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.importe);
        // Prices and costs get opposite switches, so a function that reads the wrong one gives a
        // wrong figure.
        Ejecuta(QString("update generales set precios_con_impuesto_incluido='%1', "
                        "costos_con_impuesto_incluido='%2'")
                    .arg(c.incluidos, QString(c.incluidos) == "S" ? "N" : "S"));
        // Reopening is needed after the update, because the dataset opened in SetUp still holds
        // the old switches.
        AbreGenerales();
        const TImpuestosCascada t = CalculaImpuestos(c.importe, {.iva = c.iva, .ieps = c.ieps});
        EXPECT_NEAR(t.iva, c.esperadoIva, 1e-9);
        EXPECT_NEAR(t.ieps, c.esperadoIeps, 1e-9);
        // costs follow their own switch, here the other way round
        const double sinIncluir = c.importe * c.ieps / 100;
        const TImpuestosCascada k = CalculaImpuestosCosto(c.importe, {.iva = c.iva, .ieps = c.ieps});
        // One tax is enough to tell the two modes apart. Costs without tax inside give IEPS
        // straight on the amount, 125.28 x 0.08 = 10.0224. Costs with tax inside give IVA by
        // dividing by 1.16, whatever the IEPS is, since IVA is the outer layer; 100 gives about
        // 13.79.
        if (QString(c.incluidos) == "S")
            EXPECT_NEAR(k.ieps, sinIncluir, 1e-9);
        else
            EXPECT_NEAR(k.iva, c.importe * 0.16 / 1.16, 1e-9);
    }
    // Puts back the seeded switches, as the generales row is shared with the tests that run later.
    Ejecuta("update generales set precios_con_impuesto_incluido='S', costos_con_impuesto_incluido='N'");
    AbreGenerales();
    EXPECT_TRUE(PreciosIncluyenImpuesto());
    EXPECT_FALSE(CostosIncluyenImpuesto());

    double a = -1, b = -1;
    PorcentajesImpuestos("A", "E", a, b);
    EXPECT_DOUBLE_EQ(a, 16);
    EXPECT_DOUBLE_EQ(b, 0);
    // An unknown tax code counts as 0 percent and does not disturb the other one.
    PorcentajesImpuestos("ZZ", "A", a, b);
    EXPECT_DOUBLE_EQ(a, 0);
    EXPECT_DOUBLE_EQ(b, 16);
    EXPECT_TRUE(TieneComponentes("P"));
    EXPECT_FALSE(TieneComponentes("N"));
    // as the searches compare it (CondicionKit): in any case, blanks at the
    // end ignored, a blank before the mark not
    for (const char* marca : {"i", "p", "s ", "I  "})
        EXPECT_TRUE(TieneComponentes(marca)) << marca;
    for (const char* marca : {"n", "", "x", " I", " P"})
        EXPECT_FALSE(TieneComponentes(marca)) << marca;
}

// Weighs the current cost by the stock and the incoming cost by the quantity received: (10 x 10 +
// 10 x 20) / 20 = 15. With a stock of -5 the plain formula would give 150 / 5 = 30, so the
// incoming cost 20 is taken instead. When 5 and -5 leave nothing, the current cost stays and no
// division by zero takes place.
TEST_F(CalculosTest, CostoPromedio)
{
    const struct {
        double costo, existencia, entrada, costoEntrada, esperado;
    } casos[] = {
        {10, 10, 10, 20, 15},
        {1, 10, 3, 2, 1.23},     // 16 / 13 to generales.decimales (2)
        {10, -5, 10, 20, 20},    // negative stock: the incoming cost
        {10, 5, -5, 20, 10},     // nothing left: the current cost
        {10, 0, 4, 12.5, 12.5},
    };
    for (const auto& c : casos) {
        // The cost is passed in and replaced in place, hence the copy of the constant case.
        double costo = c.costo;
        CostoPromedio(costo, c.existencia, c.entrada, c.costoEntrada);
        EXPECT_NEAR(costo, c.esperado, 1e-9) << c.costo << " " << c.existencia;
    }
}

// --- electronic-invoice files -----------------------------------------------------------

class ArchivosCFDTest : public Modulo {
protected:
    void SetUp() override
    {
        Modulo::SetUp();
        // A fatal failure or a skip in the base SetUp returns here as usual, so it has to be asked
        // for before dm is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(carpeta.isValid());
        ASSERT_TRUE(QDir().mkpath(carpeta.path() + "/cfd"));
        FijaBase(carpeta.path() + "/cfd");
    }

    // Changes the invoice folder of branch 001. Closing QrySucursales forces the next use to read
    // the row again; left open, it could keep the earlier folder.
    void FijaBase(const QString& base)
    {
        Ejecuta("update sucursales set cfd_directorio_archivos='" + base + "' where id_sucursal='001'");
        dm->QrySucursales->Close();
    }

    // Separate from trabajo and removed with the fixture, together with the year and month folders
    // that the tests create.
    QTemporaryDir carpeta;
};

TEST_F(ArchivosCFDTest, DirectorioDelMesDeEstaSucursal)
{
    // a check of another branch leaves its row in QrySucursales
    QString mensaje;
    // Leaves branch 002 as the current row, so the next call succeeds only if it goes back to the
    // branch in gSucursal.
    ASSERT_TRUE(dm->ValidaSucursal("002", mensaje));
    QString directorio;
    // SetUp made just the cfd folder; the call has to create 2024 and 05 beneath it and return the
    // path with a closing slash, ready for a file name.
    DirectorioCFD(directorio, QDate(2024, 5, 17));
    EXPECT_EQ(directorio, carpeta.path() + "/cfd/2024/05/");
    EXPECT_TRUE(QFileInfo(directorio).isDir());

    // a base that cannot hold folders gives the base itself
    QFile archivo(carpeta.path() + "/no-es-carpeta");
    // An ordinary file takes the place of the base folder, which makes creating subfolders fail on
    // purpose.
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    FijaBase(archivo.fileName());
    DirectorioCFD(directorio, QDate(2024, 5, 17));
    EXPECT_EQ(directorio, archivo.fileName() + "/");
}

// A name joins prefix, series and folio, date, tax id and extension, as in CFD_A15_20240517. For a
// cancellation the cancelled document A15 with its own date 20240430 leads, and the cancelling NC3
// with 20240517 follows. The folder still comes from the first date, so the April document is
// filed under 05.
TEST_F(ArchivosCFDTest, NombresDeArchivoQuedanEnSuCarpeta)
{
    const QString mes = carpeta.path() + "/cfd/2024/05/";
    QString archivo;
    NombreArchivoCFD("CFD_", "A", 15, QDate(2024, 5, 17), QDate(), "AAA&010101ÑA1", "xml", "", 0,
                     archivo);
    EXPECT_EQ(archivo, mes + "CFD_A15_20240517_AAA&010101ÑA1.xml");
    NombreArchivoCFD("CFDB_", "NC", 3, QDate(2024, 5, 17), QDate(2024, 4, 30), "XAXX010101000",
                     "pdf", "A", 15, archivo);
    EXPECT_EQ(archivo, mes + "CFDB_A15_20240430_XAXX010101000_Cancelada_NC3_20240517.pdf");

    // data cannot climb out of the folder
    NombreArchivoCFD("../", "../../etc/x", 1, QDate(2024, 5, 17), QDate(), "../../r", "/sh", "", 0,
                     archivo);
    // Establishes that the path starts with the month folder, which the two checks below need when
    // they cut that length off and look for separators in the rest.
    EXPECT_EQ(QFileInfo(archivo).absolutePath() + "/", mes);
    EXPECT_FALSE(archivo.mid(mes.size()).contains('/'));
    EXPECT_FALSE(archivo.mid(mes.size()).contains(".."));
}

} // namespace
