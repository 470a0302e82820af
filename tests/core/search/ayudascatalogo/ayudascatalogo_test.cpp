// Helpers of the catalogue forms on the seeded test database: combo lists of
// every keyword, ranges, typed codes through the search dialog, value checks,
// the other-branch connection test and the stock matrix by attributes.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

#include "core/search/CvnCatUtilerias.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloSembrado.h"

// Table names and similar fragments can only be literals of the code.
static_assert(!std::is_convertible_v<QString, TSQLFijo>);
// The check above rules out implicit conversion from QString; this one also rules out an explicit
// TSQLFijo(text), so text built at run time fails to compile wherever a TSQLFijo is required.
static_assert(!std::is_constructible_v<TSQLFijo, QString>);

namespace {

using V = test::Valores;

// Rows for the lists that the seed leaves empty, an article with two
// attributes, and purchase orders around a day boundary.
void AgregaFilas()
{
    // Several rows exist for what a list must do with them. Order 10 and folio A are entered twice
    // and must be listed once; client 12345 goes in before client 7, so the order of a list comes
    // from its statement. Till 1 has the 80-column printer FAC and till 2 has none. Article 2001
    // points at definitions 7 and 8, and its stock rows give the sizes and colours of the matrix.
    const QList<QPair<QString, V>> filas = {
        {"categorias_definicion", {{"cod_definicion", "7"}, {"descripcion", "TALLA ROPA"}}},
        {"categorias_definicion", {{"cod_definicion", "8"}, {"descripcion", "COLOR"}}},
        {"categorias_maestro", {{"cod_definicion", "7"}, {"cod_categoria", "CH"}, {"descripcion", "CHICA"}}},
        {"categorias_maestro", {{"cod_definicion", "7"}, {"cod_categoria", "G"}, {"descripcion", "GRANDE"}}},
        {"categorias_maestro", {{"cod_definicion", "8"}, {"cod_categoria", "AZUL"}, {"descripcion", "AZUL"}}},
        {"categorias_maestro", {{"cod_definicion", "8"}, {"cod_categoria", "ROJO"}, {"descripcion", "ROJO"}}},
        {"impuestos", {{"cod_impuesto", "I"}, {"descripcion", "IEPS 8%"}, {"porcentaje", 8}, {"iva_o_ieps", "E"}}},
        {"provedores_maestro", {{"cod_provedor", "001"}, {"nombre", "PROVEEDOR UNO"}}},
        {"provedores_maestro", {{"cod_provedor", "002"}, {"nombre", "PROVEEDOR DOS"}}},
        {"impresoras", {{"id_impresora", "FAC"}, {"nombre", "FACTURAS"}, {"tipo_impresora", "F"}, {"columnas", 80}}},
        {"impresoras", {{"id_impresora", "TIC"}, {"nombre", "TICKETS"}, {"tipo_impresora", "T"}, {"columnas", 40}}},
        {"cajas", {{"numero", 1}, {"nombre", "CAJA01"}, {"id_impresora_facturas", "FAC"}}},
        {"cajas", {{"numero", 2}, {"nombre", "CAJA02"}}},
        {"clientes_grupos", {{"num_grupo", 3}, {"nombre", "MAYORISTAS"}}},
        {"clientes", {{"numero_cliente", 12345}, {"sucursal", "001"}, {"nombre", "MARIA LOPEZ"}, {"grupo_pertenece", 3}}},
        {"clientes", {{"numero_cliente", 7}, {"sucursal", "002"}, {"nombre", "JUAN PEREZ"}, {"grupo_pertenece", 3}}},
        {"cuentas_contables", {{"cuenta_poliza", "1101"}, {"descripcion", "CAJA GENERAL"}, {"sucursal", "001"}}},
        {"folios", {{"id_folio", "A"}, {"id_caja", 1}, {"folio", 0}, {"descripcion", "FACTURAS A"}}},
        {"folios", {{"id_folio", "A"}, {"id_caja", 2}, {"folio", 0}, {"descripcion", "FACTURAS A"}}},
        {"sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}},
        {"sucursales", {{"id_sucursal", "002"}, {"nombre", "NORTE"}}},
        {"ordenes_servicio", {{"numero_orden", 10}, {"id_orden", 1}}},
        {"ordenes_servicio", {{"numero_orden", 10}, {"id_orden", 2}}},
        {"ordenes_servicio", {{"numero_orden", 11}, {"id_orden", 1}}},
        {"fun_usuarios", {{"clave_usuario", "VEN1"}, {"nombre", "VENDEDOR UNO"}, {"porcentaje_comision", 5}}},
        {"fun_funciones", {{"id_funcion", 1}, {"descripcion", "ABRIR CAJA"}}},
        {"fun_funciones", {{"id_funcion", 2}, {"descripcion", "CORTE DE CAJA"}}},
        {"fun_grupos", {{"clave_grupo", "ADMIN"}, {"descripcion", "ADMINISTRADORES"}, {"estatus", "9"}}},
        {"fun_grupos", {{"clave_grupo", "CAJA"}, {"descripcion", "CAJEROS"}, {"estatus", "1"}}},
        {"categorias_corridas_maestro", {{"cod_corrida", "C1"}, {"descripcion", "CORRIDA UNO"}}},
        {"articulos_maestro", {{"cod_articulo", "2001"}, {"descripcion_corta", "PLAYERA"},
                               {"descripcion_larga", "PLAYERA ALGODON"}, {"cod_subcate1", "7"},
                               {"cod_subcate2", "8"}}},
        {"articulos_existencias", {{"cod_articulo", "2001"}, {"cod_atributo1", "CH"}, {"cod_atributo2", "AZUL"}, {"sucursal", "001"}}},
        {"articulos_existencias", {{"cod_articulo", "2001"}, {"cod_atributo1", "CH"}, {"cod_atributo2", "ROJO"}, {"sucursal", "001"}}},
        {"articulos_existencias", {{"cod_articulo", "2001"}, {"cod_atributo1", "G"}, {"cod_atributo2", "AZUL"}, {"sucursal", "001"}}},
        {"articulos_existencias", {{"cod_articulo", "2001"}, {"cod_atributo1", "G"}, {"cod_atributo2", "ROJO"}, {"sucursal", "001"}}},
        {"articulos_existencias", {{"cod_articulo", "2001"}, {"cod_atributo1", "CH"}, {"cod_atributo2", "ROJO"}, {"sucursal", "002"}}},
        {"pedidos_maestro", {{"id_pedido", 1}, {"sucursal", "001"}, {"num_pedido", "P-0100"},
                             {"fecha_hora_pedido", QDateTime(QDate(2024, 3, 9), QTime(10, 0))},
                             {"fecha_hora_captura", QDateTime(QDate(2024, 3, 9), QTime(11, 0))}}},
        {"pedidos_maestro", {{"id_pedido", 2}, {"sucursal", "001"}, {"num_pedido", "P-0050"},
                             {"fecha_hora_pedido", QDateTime(QDate(2024, 3, 10), QTime(0, 0))},
                             {"fecha_hora_captura", QDateTime(QDate(2024, 3, 10), QTime(0, 0))}}},
        {"pedidos_maestro", {{"id_pedido", 3}, {"sucursal", "001"}, {"num_pedido", "P-0200"},
                             {"fecha_hora_pedido", QDateTime(QDate(2024, 3, 10), QTime(0, 0, 1))},
                             {"fecha_hora_captura", QDateTime(QDate(2024, 3, 10), QTime(0, 0, 1))}}},
        {"pedidos_maestro", {{"id_pedido", 4}, {"sucursal", "001"}, {"num_pedido", "P-0001"},
                             {"fecha_hora_pedido", QDateTime(QDate(2024, 3, 8), QTime(23, 59))},
                             {"fecha_hora_captura", QDateTime(QDate(2024, 3, 9), QTime(8, 0))}}},
    };
    // InsertaFila returns an error text, empty on success. The fatal check leaves the function at
    // the first row refused and names its table.
    for (const auto& f : filas)
        ASSERT_EQ(test::InsertaFila(f.first, f.second), "") << f.first.toStdString();
    // the general row (made on first load): branch 001 is the head office
    auto dm = test::ConectaDMComun();
    ASSERT_TRUE(dm);
    // The load has to come before the update below: until it has made the general row, that update
    // would find nothing to change.
    ASSERT_TRUE(dm->CargaGenerales());
    test::DescartaDMComun(dm);
    // With both columns equal this branch counts as the head office; CombosDeSucursalesYUsuarios
    // changes numero_sucursal alone to get an ordinary branch, then puts it back.
    ASSERT_EQ(test::Exec("update generales set sucursal_matriz='001', numero_sucursal='001'"), "");
}

// Base of the tests here: the seeded module plus AgregaFilas, with the catalogue data module
// connected on top. It also holds an unconnected query and two readers of combo contents, so tests
// can compare plain string lists.
class AyudasCatalogo : public test::ModuloSembrado<AgregaFilas> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        // A fatal assertion in a called SetUp returns only from that function, so a null dm has to
        // be noticed here before connecting anything more.
        if (!dm)
            return;
        catalogo = test::ConectaDMCorvanta();
        ASSERT_TRUE(catalogo);
        // Both are globals that tests change: ValoresYTextos ends with gCaja at 2, and reloading
        // the general data sets gSucursal. Setting them for each test keeps the results
        // independent of the order of execution.
        gSucursal = "001";
        gCaja = 1;
    }
    void TearDown() override
    {
        // Released in reverse order of SetUp: the catalogue module goes first, while what the base
        // class set up is still there.
        test::DescartaDMCorvanta(catalogo);
        ModuloSembrado::TearDown();
    }
    static QStringList Items(const QComboBox& c)
    {
        QStringList r;
        for (int i = 0; i < c.count(); ++i)
            r << c.itemText(i);
        return r;
    }
    // Takes the code out of an item through ObtienePalabra, itself checked in ValoresYTextos. An
    // item such as "BAN  TARJETA BANCARIA" gives "BAN"; the blank item gives an empty string.
    static QString Primera(const QString& item)
    {
        QString p;
        ObtienePalabra(item, " ", 1, p);
        return p;
    }

    std::unique_ptr<TDMCorvanta> catalogo;
    // Built without a connection, so a test that passes it to a Llena... routine must call
    // SetConnection first.
    data::Query consulta{nullptr};
};

// Runs each keyword twice, with and without the blank item, and compares the codes in order, the
// first description, the selected index and the state of the query afterwards.
TEST_F(AyudasCatalogo, CadaPalabraLlenaSuLista)
{
    consulta.SetConnection(DMComun->ADOConnectionCorvanta.get());
    struct Caso {
        const char* palabra;
        // Used by the keywords that filter: a definition for CATEGORIA, a client group for
        // CLIFILTROSUC and a status limit for GPOUSUFIL. The other cases pass an empty text.
        const char* parametro;
        const char* blanco;        // first item when the blank item is asked
        QStringList codigos;       // first word of each item of a row
        const char* descripcion;   // text of the first row's item
    };
    // The lists check each other: IMP joins the codes of IMPIVA and IMPIEPS, while USUCOM and
    // USUSIN split the five users of USU without overlap. Clients come in numeric order, 0, 7,
    // 12345; as text, 12345 would come before 7. GPOUSUFIL takes its limit with blanks around it:
    // at 5, group CAJA with status 1 stays and ADMIN with status 9 drops out.
    const Caso casos[] = {
        {"CATEG1", "", " ", {"01", "02"}, "DEPARTAMENTO CON IMPUESTO"},
        {"CATEG2", "", " ", {"01", "02", "03", "04", "05"}, "ALIMENTOS"},
        {"CATEG7", "", " ", {"CH", "G"}, "CHICA"},
        {"CATEGORIA", "8", " ", {"AZUL", "ROJO"}, "AZUL"},
        {"ATRIB", "", " ", {"7", "8"}, "TALLA ROPA"},
        {"CATDEPTO", "", " ", {"01", "02"}, "IVA = A"},
        {"MOV", "", " ", {"010", "012", "020", "060", "070", "071", "COMP", "ENTR", "FAFD", "SALE"}, "Ventas con ticket"},
        {"MOVE", "", " ", {"COMP", "ENTR"}, "Compras"},
        {"MOVS", "", " ", {"SALE"}, "SALIDA DEL ALMACEN"},
        {"TIPMOV", "", " ", {"010", "012", "020", "071"}, "Ventas con ticket"},
        {"IMPIVA", "", " ", {"A", "E", "T"}, "IVA 16%"},
        {"IMPIEPS", "", " ", {"I"}, "IEPS 8%"},
        {"IMP", "", " ", {"A", "E", "I", "T"}, "IVA 16%"},
        {"PROMO", "", " ", {"AS01"}, "DESCUENTO MEDICINAS"},
        {"PROVE", "", " ", {"001", "002"}, "PROVEEDOR UNO"},
        {"PAG", "", "    TODAS", {"BAN", "EFE"}, "TARJETA BANCARIA"},
        {"PAGT", "", "    NINGUNO", {"BAN", "EFE"}, "TARJETA BANCARIA"},
        {"MON", "", " ", {"BAN", "EFE"}, "TARJETA BANCARIA"},
        {"CAJ", "", " ", {"1", "2"}, "CAJA01"},
        {"CLI", "", " ", {"0", "7", "12345"}, "PUBLICO EN GENERAL"},
        {"CLISUC", "", " ", {"0", "7", "12345"}, "001"},
        {"CLIFILTROSUC", "3", " ", {"7", "12345"}, "JUAN PEREZ"},
        {"GPO", "", " ", {"0", "3"}, "CORVANTA"},
        {"CTACONT", "", " ", {"1101"}, "CAJA GENERAL"},
        {"FOL", "", " ", {"A"}, "FACTURAS A"},
        {"MOTDEV", "", " ", {"1", "2"}, "GUSTO DEL CLIENTE"},
        {"ART", "", " ", {"1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008", "1009", "1010", "2001"}, "COCA COLA"},
        {"SUC", "", " ", {"001", "002"}, "CENTRO"},
        {"ORD", "", " ", {"10", "11"}, "10"},
        // the installer's default users 01-03 besides the supervisor
        {"USU", "", " ", {"00", "01", "02", "03", "VEN1"}, "SUPERVISOR"},
        {"USUCOM", "", " ", {"01", "VEN1"}, "GERENTE"},
        {"USUSIN", "", " ", {"00", "02", "03"}, "SUPERVISOR"},
        {"FUN", "", " ", {"1", "2"}, "ABRIR CAJA"},
        {"GPOUSU", "", " ", {"ADMIN", "CAJA"}, "ADMINISTRADORES"},
        {"GPOUSUFIL", " 5 ", " ", {"CAJA"}, "CAJEROS"},
        {"IMPRESOR", "", " ", {"FAC", "TIC"}, "FACTURAS"},
        {"CORRIDA", "", " ", {"C1"}, "CORRIDA UNO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.palabra);
        // Records the dialogs shown while it lives, so the empty record at the end of the round
        // proves that neither fill reported an error.
        ui::testing::Script script;
        for (const bool blanco : {true, false}) {
            QComboBox combo;
            // A leftover item that the fill must remove; if it stayed, the count below would be
            // one too high.
            combo.addItem("viejo");
            LlenaCombo(consulta, combo, c.palabra, c.parametro, blanco);
            QStringList items = Items(combo);
            // Fatal on purpose: takeFirst() and first() below need a list that is not empty.
            ASSERT_EQ(items.size(), c.codigos.size() + (blanco ? 1 : 0)) << items.join('|').toStdString();
            EXPECT_EQ(combo.currentIndex(), 0);
            if (blanco) {
                // takeFirst() also removes the blank item, so the codes collected next come from
                // table rows only.
                EXPECT_EQ(items.takeFirst(), c.blanco);
            }
            QStringList codigos;
            for (const QString& i : items)
                codigos << Primera(i);
            EXPECT_EQ(codigos, c.codigos);
            EXPECT_TRUE(items.first().contains(c.descripcion)) << items.first().toStdString();
        }
        // The query belongs to the caller and is reused for the next keyword, so LlenaCombo has to
        // leave it closed.
        EXPECT_FALSE(consulta.Active());
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
}

// Fixes the exact padding of an item, then the cases where a combo ends up empty: a parameter that
// matches nothing, an unknown keyword and an empty table.
TEST_F(AyudasCatalogo, FormatoDeLosRenglones)
{
    consulta.SetConnection(DMComun->ADOConnectionCorvanta.get());
    QComboBox combo;
    // text: declared size + 1, then a blank; integers: their length + 2, then a blank
    LlenaCombo(consulta, combo, "PAG", "", true);
    // A three-character code is padded to 4 and followed by a blank, which puts the description at
    // position 5; the description is padded to 31 and also followed by a blank.
    EXPECT_EQ(Items(combo), QStringList({"    TODAS", "BAN  " + QString("TARJETA BANCARIA").leftJustified(31) + " ",
                                         "EFE  " + QString("EFECTIVO").leftJustified(31) + " "}));
    EXPECT_EQ(combo.currentText(), "    TODAS");
    LlenaCombo(consulta, combo, "CLI", "", false);
    // The number 12345 has 5 digits, so it takes 7 places and then a blank, 8 in all. The width
    // follows each number, so the names of different clients do not line up.
    EXPECT_EQ(combo.itemText(2), "12345   " + QString("MARIA LOPEZ").leftJustified(61) + " ");
    LlenaCombo(consulta, combo, "CLISUC", "", false);
    // Here 7 takes 3 places plus a blank and the text 002 takes 4 plus a blank, so the branch
    // starts at position 4 and the name at position 9.
    EXPECT_EQ(combo.itemText(1), "7   002  " + QString("JUAN PEREZ").leftJustified(61) + " ");

    // a parameter that tries to widen the statement stays a value
    ui::testing::Script script;
    LlenaCombo(consulta, combo, "CATEGORIA", "2' OR '1'='1", true);
    // The whole text is compared with cod_definicion and matches no row. The blank item was asked
    // for, yet it is not added when the statement returns nothing.
    EXPECT_EQ(combo.count(), 0);
    LlenaCombo(consulta, combo, "GPOUSUFIL", "0' OR '1'='1", false);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();

    // an unknown keyword: the empty statement's error is shown, nothing listed
    LlenaCombo(consulta, combo, "NOEXISTE", "", true);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(script.Records().size(), 1);
    // Drops the expected error, so that the last check of the test covers only the fills that come
    // after it.
    script.Clear();

    // "PAG" over an empty table adds not even the blank item
    ASSERT_EQ(test::Exec("create table pagos_copia as select * from pagos"), "");
    ASSERT_EQ(test::Exec("delete from pagos"), "");
    LlenaCombo(consulta, combo, "PAG", "", true);
    EXPECT_EQ(combo.count(), 0);
    // A combo without items has no current index, so nothing may try to select item 0 here.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(test::Exec("insert into pagos select * from pagos_copia"), "");
    EXPECT_EQ(test::Exec("drop table pagos_copia"), "");
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

// Checks that the paired combos open on the widest range, first item against last, and that the
// branch pair depends on whether this branch is the head office.
TEST_F(AyudasCatalogo, CombosDeSucursalesYUsuarios)
{
    consulta.SetConnection(DMComun->ADOConnectionCorvanta.get());
    QComboBox desde, hasta;
    // the general data are reloaded: this branch is generales.numero_sucursal
    ASSERT_EQ(test::Exec("update generales set numero_sucursal='002'"), "");
    // Branch 002 now differs from sucursal_matriz, which is still 001, so both combos hold one
    // item.
    LlenaCombosSucursales(consulta, desde, hasta);   // a branch sees only itself
    ASSERT_EQ(desde.count(), 1);
    ASSERT_EQ(hasta.count(), 1);
    EXPECT_EQ(Primera(desde.currentText()), "002");
    EXPECT_EQ(Primera(hasta.currentText()), "002");

    // Gives back the value set in AgregaFilas, which makes this branch the head office again.
    ASSERT_EQ(test::Exec("update generales set numero_sucursal='001'"), "");
    LlenaCombosSucursales(consulta, desde, hasta);   // the head office sees every branch
    // The previous fill ran as branch 002, so finding 001 here shows that the routine read the
    // general data again and did not rely on the global it found.
    EXPECT_EQ(gSucursal, "001");
    EXPECT_EQ(desde.count(), 2);
    EXPECT_EQ(Primera(desde.currentText()), "001");
    EXPECT_EQ(Primera(hasta.currentText()), "002");

    LlenaCombosUsuarios(consulta, desde, hasta);
    // The same combos held two branches a moment ago; five items, not seven, show that they are
    // emptied before the users go in.
    EXPECT_EQ(hasta.count(), 5);
    EXPECT_EQ(Primera(desde.currentText()), "00");
    EXPECT_EQ(Primera(hasta.currentText()), "VEN1");
    EXPECT_FALSE(consulta.Active());
}

// Follows a report range from the radio option to the pair of combos and on to the printed
// description, then checks the helpers that write the first and last code into line edits.
TEST_F(AyudasCatalogo, RangosDeReporte)
{
    TGrupoRadio opciones;
    QCheckBox todos;
    QComboBox desde, hasta;
    // Disabled beforehand so that the check in the loop proves that LlenaCombosRango enables it.
    todos.setEnabled(false);
    LlenaOpcionesRango(opciones);
    EXPECT_EQ(opciones.Items(), QStringList({QString::fromUtf8("Artículo"), "Proveedor", "DEPARTAMENTO", "FAMILIA"}));
    EXPECT_EQ(opciones.ItemIndex(), 0);

    // Item 3 is the second category level: its ends, 01 and 05, are those of the CATEG2 list. The
    // category options therefore start at item 2 with definition 1.
    struct Caso {
        int item;
        const char* desde;
        const char* hasta;
        const char* rango;
    } casos[] = {
        {0, "1001 COCA COLA", "2001 PLAYERA", "Artículo: 1001 al 2001"},
        {1, "001 PROVEEDOR UNO", "002 PROVEEDOR DOS", "Proveedor: 001 al 002"},
        {3, "01 ALIMENTOS", "05 LIMPIEZA", "FAMILIA: 01 al 05"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.item);
        opciones.FijaItemIndex(c.item);
        LlenaCombosRango(todos, opciones, desde, hasta);
        EXPECT_TRUE(todos.isEnabled());
        EXPECT_TRUE(desde.isEditable());
        // Each combo receives a single item, the lowest code in one and the highest in the other.
        // They are reused from case to case, so the previous pair must be gone.
        EXPECT_EQ(Items(desde), QStringList{c.desde});
        EXPECT_EQ(Items(hasta), QStringList{c.hasta});
        EXPECT_EQ(desde.currentIndex(), 0);
        QString texto;
        todos.setChecked(false);
        // Only the first word of each combo reaches the text: "1001 COCA COLA" and "2001 PLAYERA"
        // become "1001 al 2001".
        DescribeRango(todos, opciones, desde, hasta, texto);
        EXPECT_EQ(texto, QString::fromUtf8(c.rango));
        todos.setChecked(true);
        DescribeRango(todos, opciones, desde, hasta, texto);
        EXPECT_EQ(texto, opciones.ItemSeleccionado() + ": Todos");
    }

    QLineEdit de, a;
    // These helpers use the long description and three blanks after the code, unlike the combos
    // above, which show the short one after a single blank.
    PrimerUltimoArticulo(de, a);
    EXPECT_EQ(de.text(), "1001   COCA COLA LATA 355ml");
    EXPECT_EQ(a.text(), "2001   PLAYERA ALGODON");
    PrimerUltimoProveedor(de, a);
    EXPECT_EQ(de.text(), "001   PROVEEDOR UNO");
    EXPECT_EQ(a.text(), "002   PROVEEDOR DOS");
    PrimeraUltimaCategoria(2, de, a);
    EXPECT_EQ(de.text(), "01   ALIMENTOS");
    EXPECT_EQ(a.text(), "05   LIMPIEZA");
    PrimeraUltimaCategoria(5, de, a);   // no categories: both cleared
    EXPECT_EQ(de.text(), "");
    EXPECT_EQ(a.text(), "");
    // qryTemp is shared by the routines of the module, so each one must close it before the next
    // sets its own statement.
    EXPECT_FALSE(DMCorvanta->qryTemp->Active());
}

// Shows which orders a one-day range takes in by each date, and that the ends are sought by id or
// by order number independently.
TEST_F(AyudasCatalogo, RangoDePedidosIncluyeElPrimerInstanteDelDiaSiguiente)
{
    const QDate dia(2024, 3, 9);
    // By order date, 9 March takes orders 1 and 2. By number the ends are then P-0050 and P-0100,
    // so the lower number belongs to the later id. Order 4 was placed on 8 March but captured on
    // the 9th, so type 1 brings it in, with P-0001 as the new lower end. Order 3, one second past
    // midnight, stays out of every case.
    struct Caso {
        int tipo;
        bool porId;
        const char* desde;
        const char* hasta;
    } casos[] = {
        {0, true, "1", "2"},            // 10:00 and the next day at 00:00:00; not 00:00:01
        {0, false, "P-0050", "P-0100"},
        {1, true, "1", "4"},            // by capture date the order of the day before enters
        {1, false, "P-0001", "P-0100"},
        {2, true, "1", "2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.tipo << " " << c.porId);
        QLineEdit de, a;
        RangoPedidos(c.tipo, c.porId, de, dia, dia, a);
        EXPECT_EQ(de.text(), c.desde);
        EXPECT_EQ(a.text(), c.hasta);
    }
    // Filled beforehand to prove that a range without orders clears both ends and does not leave
    // the old codes standing.
    QLineEdit de("x"), a("y");
    RangoPedidos(0, true, de, QDate(2020, 1, 1), QDate(2020, 1, 31), a);
    EXPECT_EQ(de.text(), "");
    EXPECT_EQ(a.text(), "");
    // The upper limit is the day after the last date, compared with <= and without a time. It
    // therefore reads as 00:00:00 of 10 March: that instant is included and 00:00:01 is not.
    EXPECT_EQ(CondicionRangoPedidos(0, dia, dia),
              " WHERE fecha_hora_pedido >= '2024/03/09' AND fecha_hora_pedido <= '2024/03/10' ");
}

TEST_F(AyudasCatalogo, FormasDeSqlServer)
{
    // Only MariaDB runs here: with the SQL Server kind chosen each statement
    // fails on the test server, and the text it sent is read back.
    EXPECT_EQ(SentenciaComboPalabra("CATDEPTO", {}, data::Kind::SqlServer),
              "SELECT cod_categoria,descripcion ,  CASE WHEN cod_iva = '' then 'IVA = '     ELSE "
              "'IVA = ' + cod_iva   END CodIva,  CASE  WHEN cod_ieps = '' then ''  ELSE "
              "'IEPS = ' + cod_ieps END CodIPES FROM categorias_maestro WHERE cod_definicion = '1' "
              "ORDER BY cod_categoria");

    TGrupoRadio opciones;
    LlenaOpcionesRango(opciones);
    struct Caso {
        const char* nombre;
        // Runs the routine with widgets of its own; only the statement left in qryTemp matters,
        // not what the widgets show.
        std::function<void()> corre;
        const char* sql;   // the last statement of the routine
    };
    // The routines that look for both ends finish with the last code, so the text left behind is
    // the descending one with TOP 1. In the exception case the six arguments after the supplier
    // fill id_categoria 1 to 6 in order: A goes to the first and F to the sixth.
    const Caso casos[] = {
        {"rango de articulos",
         [&] {
             QCheckBox todos;
             QComboBox desde, hasta;
             opciones.FijaItemIndex(0);
             LlenaCombosRango(todos, opciones, desde, hasta);
         },
         "select top 1 cod_Articulo, descripcion_corta from articulos_maestro order by cod_articulo desc"},
        {"rango de departamentos",
         [&] {
             QCheckBox todos;
             QComboBox desde, hasta;
             opciones.FijaItemIndex(2);
             LlenaCombosRango(todos, opciones, desde, hasta);
         },
         "select top 1 cod_categoria, descripcion from categorias_maestro where cod_definicion='1'"
         " order by cod_categoria desc"},
        {"primer y ultimo proveedor",
         [] { QLineEdit de, a; PrimerUltimoProveedor(de, a); },
         "SELECT TOP 1 cod_provedor, nombre FROM provedores_maestro ORDER BY cod_provedor DESC"},
        {"primera y ultima categoria",
         [] { QLineEdit de, a; PrimeraUltimaCategoria(2, de, a); },
         "SELECT TOP 1 cod_definicion,cod_categoria,descripcion FROM categorias_maestro WHERE "
         "cod_definicion = '2' ORDER BY cod_definicion,cod_categoria DESC"},
        {"rango de pedidos",
         [] { QLineEdit de, a; RangoPedidos(0, true, de, QDate(2024, 3, 9), QDate(2024, 3, 9), a); },
         "set dateformat ymd SELECT TOP 1 id_pedido, num_pedido FROM pedidos_maestro WHERE "
         "fecha_hora_pedido >= '2024/03/09' AND fecha_hora_pedido <= '2024/03/10' ORDER BY "
         "id_pedido DESC"},
        {"impuesto sin uso",
         [] { QString d; DMCorvanta->ImpuestoSinUso("I", "E", d); },
         "select top 1 * from categorias_maestro WHERE cod_ieps= 'I'"},
        {"articulo sin excepcion",
         [] { DMCorvanta->ArticuloSinExcepcion("TODAS", "001", "A", "", "", "", "", "F"); },
         "select top 1 * from importacion_excepciones where (cod_provedor='001') and (sucursal=''"
         " or sucursal='') and (((id_categoria='1') and (cod_categoria='A'))  or  "
         "((id_categoria='2') and (cod_categoria=''))  or  ((id_categoria='3') and "
         "(cod_categoria=''))  or  ((id_categoria='4') and (cod_categoria=''))  or  "
         "((id_categoria='5') and (cod_categoria=''))  or  ((id_categoria='6') and "
         "(cod_categoria='F')))"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ui::testing::Script script;   // the server's refusal is shown
        // The kind is a global, so it is switched only around the call and returned to 1 before
        // any check; otherwise later statements would go to MariaDB in SQL Server form.
        gTipoBaseDatos = 0;
        c.corre();
        gTipoBaseDatos = 1;
        // A failed statement stays in the query as its text, which is what allows the comparison
        // after the server has refused it.
        EXPECT_EQ(DMCorvanta->qryTemp->SQL(), QString::fromUtf8(c.sql));
        EXPECT_FALSE(script.Records().isEmpty());
    }
}

// Checks the text each search dialog gives back: the typed text when it is cancelled, the code and
// description of the chosen row when it is accepted. Script answers the modal dialogs in the order
// they were queued.
TEST_F(AyudasCatalogo, CodigosEscritosPorLosDialogosDeBusqueda)
{
    QString resultado;
    {
        ui::testing::Script script;
        script.Modal(0);   // cancelled: the text stays
        SeleccionaProveedor("002 lo que sea", resultado);
        EXPECT_EQ(resultado, "002 lo que sea");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    {
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {   // OK on the row the list starts at
            d.accept();
            return ui::testing::DialogResult;
        });
        SeleccionaCliente("12345 MARIA", resultado);
        // Only "MARIA" was typed after the number; the full name comes from the row, followed by a
        // trailing blank.
        EXPECT_EQ(resultado, "12345 MARIA LOPEZ ");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    {
        ui::testing::Script script;
        const auto acepta = [](QDialog& d) {
            d.accept();
            return ui::testing::DialogResult;
        };
        // One answer for each dialog below, in order: article and order are accepted, the category
        // is cancelled. A routine that opened one dialog more or less would shift the answers.
        script.Modal(acepta).Modal(acepta).Modal(0);
        SeleccionaArticulo("1007 ASPIRINA", resultado);
        EXPECT_EQ(resultado, "1007  ASPIRINA TAB 500MG C/100");
        // Type 1 searches by capture date, the only one that puts order 4 inside 9 March. Its text
        // is the id followed by two blanks.
        SeleccionaPedido(1, true, "4", QDate(2024, 3, 9), QDate(2024, 3, 9), resultado);
        EXPECT_EQ(resultado, "4  ");
        SeleccionaCategoria(0, "2", "03 MEDICINAS", "Familias", resultado);
        EXPECT_EQ(resultado, "03 MEDICINAS");
        // Done() confirms that the queued answers were used, so a dialog that never opened is
        // noticed too.
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
}

// Covers the small helpers for words, statement pieces, percentages, amounts, dates and
// descriptions, above all what each leaves in its output argument when there is nothing to return.
TEST_F(AyudasCatalogo, ValoresYTextos)
{
    struct Palabra {
        const char* texto;
        const char* separador;
        int n;
        const char* pieza;
    } palabras[] = {
        {"1001 COCA COLA", " ", 1, "1001"},
        {"    TODAS", " ", 1, ""},            // the blank item of a list: no code
        {"1001", " ", 1, "1001"},
        {"1001 2002", " ", 2, ""},           // a last word without its separator
        {"A B C", " ", 2, "B"},
        {"A-B", "-", 1, "A-"},
        {"A B", " ", 0, "previo"},
    };
    for (const Palabra& p : palabras) {
        // Set again in each round to tell a cleared result from an untouched one: asking for word
        // 2 of "1001 2002" clears it, while word 0 leaves "previo" in place.
        QString pieza = "previo";
        ObtienePalabra(p.texto, p.separador, p.n, pieza);
        EXPECT_EQ(pieza, p.pieza) << p.texto << " n=" << p.n;
    }

    QString t;
    // The search for WHERE distinguishes case: the capital form gives AND, the lower-case one
    // gives WHERE. Statements passed here must write the word in capitals if they already have a
    // condition.
    ConectorWhere("select * from x WHERE a=1", t);
    EXPECT_EQ(t, " AND ");
    ConectorWhere("select * from x where a=1", t);
    EXPECT_EQ(t, " WHERE ");
    QuitaUltimoCaracter("a,b,", t);
    EXPECT_EQ(t, "a,b");
    // An empty text has no last character to remove and must come back empty.
    QuitaUltimoCaracter("", t);
    EXPECT_EQ(t, "");
    gCaja = 12;
    // The till number ends the name, so two tills building the same report use different tables.
    NombreTablaTemporal("tmp_reporte_matricial_", t);
    EXPECT_EQ(t, "tmp_reporte_matricial_12");

    EXPECT_TRUE(PorcentajeValido(0));
    EXPECT_TRUE(PorcentajeValido(100));
    // Rounded to 4 decimals, 100.00004 is 100.0000 and passes; 100.01 keeps its excess and fails.
    EXPECT_TRUE(PorcentajeValido(100.00004));   // 4 decimals
    EXPECT_FALSE(PorcentajeValido(100.01));
    EXPECT_FALSE(PorcentajeValido(-0.01));
    // typed amounts: a comma only groups thousands, no exponent
    for (const char* s : {"12", "12.5", " 3.1416 ", "-7", ".5", "+1,250.50"})
        EXPECT_TRUE(EsImporteValido(s)) << s;
    for (const char* s : {"", "abc", "12,5", "1,2", "1e3", "1.2.3", "nan", "inf", "1e400"})
        EXPECT_FALSE(EsImporteValido(s)) << s;
    EXPECT_EQ(PrimerDiaMes(QDate(2024, 2, 29)), QDate(2024, 2, 1));
    EXPECT_EQ(FechaValida(QDate(2024, 2, 29)), QDate(2024, 2, 29));
    // An invalid date becomes 30 December 1899, the zero day of OLE dates, so callers receive a
    // valid QDate in either case.
    EXPECT_EQ(FechaValida(QDate()), QDate(1899, 12, 30));
    FechaMesAbreviado("", "/", QDate(2024, 3, 5), t);
    EXPECT_EQ(t, "05/Mar/2024");
    // The first argument is a time format added after the date, with nn for minutes. A QDate
    // carries no time, hence 00:00. Month names are the Spanish abbreviations, so December is Dic.
    FechaMesAbreviado(" hh:nn", "-", QDate(2024, 12, 25), t);
    EXPECT_EQ(t, "25-Dic-2024 00:00");

    t = "sin cambio";
    // For an unknown code NombreSucursal leaves the text as it was, while DescripcionImpuesto
    // below empties it. Callers of the first must set their own default.
    NombreSucursal("999", t);
    EXPECT_EQ(t, "sin cambio");
    NombreSucursal("002", t);
    EXPECT_EQ(t, "NORTE");
    DescripcionImpuesto("A", t);
    EXPECT_EQ(t, "IVA 16%");
    DescripcionImpuesto("Z", t);
    EXPECT_EQ(t, "");
    // Till 1 points at printer FAC, whose row has 80 columns.
    gCaja = 1;
    EXPECT_EQ(ColumnasImpresoraFacturas(), 80);
    gCaja = 2;   // a till without an invoice printer
    EXPECT_EQ(ColumnasImpresoraFacturas(), 0);
    EXPECT_FALSE(DMCorvanta->qryTemp->Active());
}

// Uses a data set in memory to check three helpers: the list of field names, the search for a
// field's code among combo items, and the text of changed fields for the audit.
TEST_F(AyudasCatalogo, CombosDeCamposYCambiosParaLaAuditoria)
{
    data::DataSet datos;
    datos.AddField("codigo", data::FieldType::String, 2);
    datos.AddField("nombre", data::FieldType::String, 20);
    datos.AddField("precio", data::FieldType::Float);
    ASSERT_TRUE(datos.CreateDataSet());
    datos.Append();
    datos.FieldByName("codigo").SetAsString("BB");
    datos.FieldByName("nombre").SetAsString("VIEJO");
    datos.FieldByName("precio").SetAsFloat(10);
    // Posting fixes BB, VIEJO and 10 as the stored values against which the later edits are
    // compared.
    ASSERT_TRUE(datos.Post());

    QComboBox combo;
    LlenaComboCampos(datos, combo);
    EXPECT_EQ(Items(combo), QStringList({"codigo", "nombre", "precio"}));

    combo.clear();
    // The code is the first word of each item; the padding after "A" and "C" imitates a
    // two-character column and must not affect the match.
    combo.addItems({"A  UNO", "BB DOS", "C  TRES"});
    combo.setCurrentIndex(0);
    // The call does more than return an index: it also moves the combo from item 0 to the match at
    // item 1.
    EXPECT_EQ(IndiceComboCampo(combo, datos.FieldByName("codigo")), 1);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(IndiceComboCampo(combo, datos.FieldByName("codigo")), 1);   // already on it
    datos.Edit();
    datos.FieldByName("codigo").SetAsString("ZZ");
    EXPECT_EQ(IndiceComboCampo(combo, datos.FieldByName("codigo")), -1);
    EXPECT_EQ(combo.currentIndex(), 2);   // the scan leaves the last item selected
    // A null field matches no item and gives -1, the same as an unknown code.
    datos.FieldByName("codigo").Clear();
    EXPECT_EQ(IndiceComboCampo(combo, datos.FieldByName("codigo")), -1);
    // Returns the row to BB, so that the comparison below starts without pending changes.
    datos.Cancel();

    QString cambios = "previo";
    datos.Edit();
    // An edit that has changed nothing yet gives an empty text, and the earlier content is
    // replaced, not extended.
    CamposModificados(datos, cambios);
    EXPECT_EQ(cambios, "");
    datos.FieldByName("nombre").SetAsString("NUEVO");
    datos.FieldByName("precio").SetAsFloat(12.5);
    CamposModificados(datos, cambios);
    // Only the two changed fields appear, with their new values and a blank after each; codigo is
    // left out because it still equals its stored value.
    EXPECT_EQ(cambios, "nombre: NUEVO precio: 12.5 ");
    datos.Cancel();
}

// Checks that the selection test leaves the data set on its first row whatever the answer, and
// that the query hint is written in the third label of the status bar.
TEST_F(AyudasCatalogo, RejillaConRenglonesSeleccionadosYAyudaDeConsulta)
{
    data::DataSet datos;
    datos.AddField("codigo", data::FieldType::String, 4);
    ASSERT_TRUE(datos.CreateDataSet());
    for (const char* c : {"A", "B", "C"}) {
        datos.Append();
        datos.FieldByName("codigo").SetAsString(c);
        datos.Post();
    }
    QTableView grid;
    data::DataSetModel modelo(&datos);
    modelo.AttachView(&grid);
    grid.setSelectionMode(QAbstractItemView::MultiSelection);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    // Starts from no selection at all, whatever attaching the view may have selected.
    grid.clearSelection();
    // Moves to record 3 first, so that RecNo() at 1 afterwards can only come from the function
    // going back to the first row.
    datos.Last();
    EXPECT_FALSE(HayRenglonesSeleccionados(grid));
    EXPECT_EQ(datos.RecNo(), 1);
    // View rows count from 0 and RecNo() from 1, so this selects the third record, C.
    grid.selectRow(2);
    datos.Last();
    EXPECT_TRUE(HayRenglonesSeleccionados(grid));
    EXPECT_EQ(datos.RecNo(), 1);
    // If the function disables the controls during its scan it must enable them again, or the grid
    // would stop following the data.
    EXPECT_FALSE(datos.ControlsDisabled());

    QStatusBar barra;
    // The labels have no parent here; addWidget hands them to the status bar, which deletes them.
    auto* p1 = new QLabel;
    auto* p2 = new QLabel;
    auto* p3 = new QLabel;
    barra.addWidget(p1);
    barra.addWidget(p2);
    barra.addWidget(p3);
    MuestraAyudaConsulta(barra, true);
    EXPECT_EQ(p3->text(), "F2 Consulta");
    EXPECT_EQ(p1->text(), "");
    MuestraAyudaConsulta(barra, false);
    EXPECT_EQ(p3->text(), "");
}

// Tries a good connection, an unknown database and missing parameters, and checks after them that
// this branch's own connection has not moved.
TEST_F(AyudasCatalogo, PruebaDeConexionConOtraSucursal)
{
    const QString otra = test::CreaBaseCorvantaExtra("otra");
    ASSERT_FALSE(otra.isEmpty());
    // Kept to compare after the attempts, since gCadenaConexion is the global text of this
    // branch's connection.
    const QString cadena = gCadenaConexion;
    const test::ServerInfo s = test::Server();
    QString mensaje;

    EXPECT_TRUE(PruebaConexionSucursal(s.socket, otra, "MSDASQL.1", s.user, s.password, mensaje));
    EXPECT_EQ(mensaje, QString::fromUtf8("Conexión correcta"));
    EXPECT_EQ(gCadenaConexion, cadena);   // this branch's text stays
    // The test of the other branch closes its connection even when it succeeds; it only reports,
    // and leaves nothing open for later use.
    EXPECT_FALSE(DMComun->ADOConectOtraSucursal->IsOpen());

    EXPECT_FALSE(PruebaConexionSucursal(s.socket, otra + "_no_existe", "MSDASQL.1", s.user, s.password, mensaje));
    // This message comes from the server, so only a fragment is compared; the texts written by the
    // program are compared whole.
    EXPECT_TRUE(mensaje.contains("Unknown database")) << mensaje.toStdString();
    EXPECT_EQ(gCadenaConexion, cadena);

    // An empty server or an empty database gives the same fixed message, not an error from the
    // server.
    EXPECT_FALSE(PruebaConexionSucursal("", otra, "MSDASQL.1", s.user, s.password, mensaje));
    EXPECT_EQ(mensaje, "Parametros indefinidos para conectarse a la base de datos");
    EXPECT_FALSE(PruebaConexionSucursal(s.socket, "", "MSDASQL.1", s.user, s.password, mensaje));
    EXPECT_EQ(mensaje, "Parametros indefinidos para conectarse a la base de datos");

    // the main connection still works on this branch's database
    data::Query q(DMComun->ADOConnectionCorvanta.get());
    QString error;
    // Asks the server itself which database is in use, so a connection redirected by the attempts
    // above would show up.
    ASSERT_TRUE(DMComun->AbreConsulta(true, true, q, "select database() as base", error)) << error.toStdString();
    EXPECT_EQ(q.FieldByName("base").AsString(), gSQLBaseDatos);
}

// Adds the rows a report would pass to ReporteMatricial, which takes the quantities from them and
// the sizes and colours from the article's definition.
class Matriz : public AyudasCatalogo {
protected:
    // The caller's rows: article key, branch, attributes and a quantity; an
    // article's rows together, another article before and after.
    void SetUp() override
    {
        AyudasCatalogo::SetUp();
        for (const char* c : {"clave", "sucursal", "cod_atributo1", "cod_atributo2"})
            datos.AddField(c, data::FieldType::String, 10);
        datos.AddField("cantidad", data::FieldType::Float);
        ASSERT_TRUE(datos.CreateDataSet());
        // Article 2001 has CH/ROJO in two branches, 3 in 001 and 2 in 002, to tell a total from a
        // single branch. Article 3000 repeats CH/ROJO with 7, which must never be added to 2001.
        const struct {
            const char *clave, *sucursal, *a1, *a2;
            double cantidad;
        } filas[] = {
            {"1001", "001", "", "", 9},
            {"2001", "001", "CH", "ROJO", 3},
            {"2001", "001", "G", "AZUL", 5},
            {"2001", "002", "CH", "ROJO", 2},
            {"3000", "001", "CH", "ROJO", 7},
        };
        for (const auto& f : filas) {
            datos.Append();
            datos.FieldByName("clave").SetAsString(f.clave);
            datos.FieldByName("sucursal").SetAsString(f.sucursal);
            datos.FieldByName("cod_atributo1").SetAsString(f.a1);
            datos.FieldByName("cod_atributo2").SetAsString(f.a2);
            datos.FieldByName("cantidad").SetAsFloat(f.cantidad);
            ASSERT_TRUE(datos.Post());
        }
    }
    data::DataSet datos;
};

// Without a branch, the quantities of both branches are added in one cell; combinations without a
// row in the data print 0.
TEST_F(Matriz, RenglonesPorTallaColumnasPorColor)
{
    ui::testing::Script script;
    // An existing line that must survive: the routine adds to the list and does not clear it.
    QStringList lineas = {"previa"};
    ReporteMatricial(false, false, "", "2001", "CH", "ROJO", "clave", "cantidad", lineas, datos);
    // CH/ROJO is 3 + 2 = 5. Had the row of article 3000 been included it would read 12. Rows are
    // titled with the code, CH, while the corner carries the description of the definition, TALLA
    // ROPA.
    EXPECT_EQ(lineas, QStringList({"previa",
                                   "TALLA ROPA  AZUL ROJO ",
                                   "CH             0    5 ",
                                   "G              5    0 "}));
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

// The same matrix for branch 001 alone and with the sign changed: CH/ROJO is -3, without the 2 of
// branch 002.
TEST_F(Matriz, PorSucursalYNegada)
{
    QStringList lineas;
    ReporteMatricial(true, true, "001", "2001", "CH", "ROJO", "clave", "cantidad", lineas, datos);
    ASSERT_EQ(lineas.size(), 3);
    // column order comes from the server: read the matrix by its titles
    const QStringList titulos = lineas[0].split(' ', Qt::SkipEmptyParts);
    // Splitting at blanks breaks TALLA ROPA into two words, so the titles are TALLA, ROPA and two
    // colours. That is why amount i of a row belongs to title i + 1 below.
    ASSERT_EQ(titulos.size(), 4);
    QMap<QString, QString> celdas;
    for (int r = 1; r < lineas.size(); ++r) {
        const QStringList c = lineas[r].split(' ', Qt::SkipEmptyParts);
        // A row splits into its size code and two amounts; the check keeps the indexes in the loop
        // within range.
        ASSERT_EQ(c.size(), 3);
        for (int i = 1; i < 3; ++i)
            celdas[c[0] + "/" + titulos[i + 1]] = c[i];
    }
    EXPECT_EQ(celdas["CH/ROJO"], "-3");
    // An empty cell stays "0" after the change of sign, not "-0".
    EXPECT_EQ(celdas["CH/AZUL"], "0");
    EXPECT_EQ(celdas["G/AZUL"], "-5");
    EXPECT_EQ(celdas["G/ROJO"], "0");
}

// Article 1001 has a row with quantity 9 but no attributes, so there is no matrix to print: not
// even the title line is added, and the matrix query ends closed.
TEST_F(Matriz, ArticuloSinAtributosNoAgregaLineas)
{
    QStringList lineas;
    ReporteMatricial(false, false, "", "1001", "", "", "clave", "cantidad", lineas, datos);
    EXPECT_TRUE(lineas.isEmpty());
    EXPECT_FALSE(DMCorvanta->qryArticuloMatriz->Active());
}

} // namespace
