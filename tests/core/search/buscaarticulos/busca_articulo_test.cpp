/*
 * Drives the modal article search end to end with simulated keys, clicks and serial input, against
 * tables seeded with a small known catalogue. The fixture sets the globals the search reads, and
 * its Abre helper queues a handler for the dialog, calls BuscaArticulo and returns the result, the
 * code and the notices shown. The handlers run while that call is still blocked, so they can act
 * on the live form and read its grid model. Expected lists come from literal codes or from queries
 * on the same tables. Two tests also compare the SQL Server statement texts without running them.
 */
#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "core/search/CvnBuscaArticulo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloSembrado.h"
#include "support/Pty.h"
#include "support/corvanta/EscanerPrueba.h"

using ui::testing::Script;

namespace {

using V = test::Valores;

// As EAN-8 the digits 1234567 weigh 3+2+9+4+15+6+21 = 60, so the check digit is 0. The same digits
// ending in 8 serve below as a code that must be rejected.
const QString kCodigoBarras = QStringLiteral("12345670");   // a valid bar code of A001

// The codigo member goes in as the start code and comes back as whatever the search left in it, so
// it means a choice only when ok is true.
struct Resultado {
    bool ok = false;
    QString codigo;
    QStringList avisos;   // texts of the notices shown meanwhile
};

// The cast is unchecked: it may be used only on the first dialog of a script, which is the search
// form. Handlers for other dialogs must stay with QDialog.
TFrmBuscaArticulos& Forma(QDialog& d)
{
    return static_cast<TFrmBuscaArticulos&>(d);
}

// What the grid shows in a cell.
QString Texto(TFrmBuscaArticulos& b, int fila, int columna)
{
    // Reads the model and not the painted view, so hidden columns and rows scrolled out of sight
    // can be checked too. Padding is trimmed before comparing.
    return b.DSArticulos->data(b.DSArticulos->index(fila, columna), Qt::DisplayRole).toString().trimmed();
}

// The texts of one grid column, top to bottom.
QStringList Columna(TFrmBuscaArticulos& b, int columna)
{
    QStringList r;
    for (int i = 0; i < b.DSArticulos->rowCount(); ++i)
        r << Texto(b, i, columna);
    return r;
}

// Gives the row of a code by looking in column 0, or -1 when it is not listed, so a test must
// search for an article before asking for its row.
int Fila(TFrmBuscaArticulos& b, const QString& codigo)
{
    return int(Columna(b, 0).indexOf(codigo));
}

// Looks the row up again on each call, so the answer stays right after a new search or sort has
// moved the article.
QVariant Rol(TFrmBuscaArticulos& b, const QString& codigo, int columna, int rol)
{
    return b.DSArticulos->data(b.DSArticulos->index(Fila(b, codigo), columna), rol);
}

// A cell without a colour of its own yields an invalid QColor, which is unequal to any real
// colour, so a missing highlight fails the comparison instead of passing as black.
QColor Color(const QVariant& v)
{
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

QColor Titulo(TFrmBuscaArticulos& b, int columna)
{
    return Color(b.DSArticulos->headerData(columna, Qt::Horizontal, Qt::BackgroundRole));
}

// Types like a user and ends with Return, which starts the search. The box is cleared first
// because typed keys would be added to the old text. The search runs on the current search column,
// which stays as earlier F2 presses left it.
void Busca(TFrmBuscaArticulos& b, const QString& texto)
{
    b.edtBuscar->clear();
    QTest::keyClicks(b.edtBuscar, texto);
    QTest::keyClick(b.edtBuscar, Qt::Key_Return);
}

// Collects the first field of each row as the expected list. The database does the sorting, so the
// order follows its own collation. A query that fails to open gives an empty list.
QStringList Codigos(const QString& sql)
{
    QStringList r;
    data::Query q(DMComun->Conexion0());
    q.SetSQL(sql);
    if (q.Open())
        for (q.First(); !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
    return r;
}

// Seeds the tables for the whole fixture, which takes this function as a template argument. It
// returns void because the ASSERT macros leave the function with a plain return at the first
// failure.
void AgregaFilas()
{
    // The tables are emptied first, since the tests compare complete lists and a leftover article
    // would change them.
    for (const char* tabla : {"articulos_maestro", "articulos_existencias", "categorias_definicion",
                              "provedores_costos", "articulos_precios_variables", "cajas",
                              "mostrador_maestro", "mostrador_detalle"})
        ASSERT_EQ(test::Exec(QString("delete from ") + tabla), "") << tabla;
    // Builds an article that is no kit and has no subcategory unless told otherwise. The short
    // description is cut to 30 characters. Only A002 gets a subcategory, which is what the tests
    // for the navy code and the attribute picker rely on.
    auto articulo = [](const char* codigo, const char* descripcion, const char* provedor,
                       const char* cate1, const char* activo, const char* kit = "N",
                       const char* subcate1 = "") {
        return V{{"cod_articulo", codigo},         {"descripcion_corta", QString(descripcion).left(30)},
                 {"descripcion_larga", descripcion}, {"cod_provedor", provedor},
                 {"cod_cate1", cate1},               {"cod_cate2", ""},
                 {"cod_subcate1", subcate1},         {"cod_subcate2", ""},
                 {"cod_alterno", QString("ALT-") + codigo},
                 {"activo", activo},                 {"tiene_componentes", kit},
                 {"inventariable", "S"},             {"usa_bascula", "N"},
                 {"moneda", ""}};
    };
    // Price, stock and bar code belong to an article in one branch. A001 has a row in 001 and
    // another in 002, so the tests can tell whether the form reads the right one.
    auto existencia = [](const char* codigo, const char* sucursal, const char* barras,
                         double existencia, double precio) {
        return V{{"cod_articulo", codigo}, {"cod_atributo1", ""},   {"cod_atributo2", ""},
                 {"sucursal", sucursal},   {"cod_barras", barras},  {"existencia", existencia},
                 {"precio_venta", precio}, {"cod_promocion", ""},   {"cod_promocion_fija", ""}};
    };
    // Each row serves a test, so change them with care. Among the active kits K002 has the lowest
    // price (0, against 7 and 20), while K004 also costs 0 but is inactive. B002 has no stock row
    // and must still be found.
    const QList<QPair<QString, V>> filas = {
        {"categorias_definicion", {{"cod_definicion", "1"}, {"descripcion", "FAMILIA"}}},
        {"categorias_definicion", {{"cod_definicion", "2"}, {"descripcion", "TALLA"}}},
        {"articulos_maestro", articulo("A001", "ASPIRINA 500 MG", "P01", "ANA", "S")},
        {"articulos_maestro", articulo("A002", "ASPIRINA INFANTIL", "P02", "PED", "S", "N", "2")},
        {"articulos_maestro", articulo("A003", "PARACETAMOL", "P01", "ANA", "N")},
        {"articulos_maestro", articulo("B001", "JABON O'HARA", "P03", "HIG", "S")},
        {"articulos_maestro", articulo("B002", "JABON_LIQUIDO", "P03", "HIG", "S")},
        {"articulos_maestro", articulo("K001", "PAQUETE CARO", "P04", "PAQ", "S", "S")},
        {"articulos_maestro", articulo("K002", "PAQUETE REGALO", "P04", "PAQ", "S", "S")},
        {"articulos_maestro", articulo("K003", "PAQUETE MEDIO", "P04", "PAQ", "S", "S")},
        {"articulos_maestro", articulo("K004", "PAQUETE INACTIVO", "P04", "PAQ", "N", "S")},
        {"articulos_existencias", existencia("A001", "001", kCodigoBarras.toLatin1(), 10, 10)},
        {"articulos_existencias", existencia("A001", "002", "99999997", 50, 11)},
        {"articulos_existencias", existencia("A002", "001", "75000001", 5, 20)},
        {"articulos_existencias", existencia("A003", "001", "75000002", 1, 8)},
        {"articulos_existencias", existencia("B001", "001", "75000003", 0, 15)},
        {"articulos_existencias", existencia("K001", "001", "K1", 1, 20)},
        {"articulos_existencias", existencia("K002", "001", "K2", 1, 0)},
        {"articulos_existencias", existencia("K003", "001", "K3", 1, 7)},
        {"articulos_existencias", existencia("K004", "001", "K4", 1, 0)},
        // A001: supplier cost row in status A, 3 units in a pending counter sale
        {"provedores_costos", {{"cod_articulo_base", "A001"}, {"cod_provedor", "P01"},
                               {"ultimo_costo", 5.0}, {"estatus", "A"}}},
        {"mostrador_maestro", {{"numero_operacion", 1}, {"estatus_operacion", "P"}}},
        {"mostrador_detalle", {{"numero_operacion", 1}, {"id_articulo", 1}, {"cod_articulo", "A001"},
                               {"cod_atributo1", ""}, {"cod_atributo2", ""}, {"cantidad", 3}}},
        // B001: a variable price for everybody
        {"articulos_precios_variables", {{"cod_articulo", "B001"}, {"sucursal", ""},
                                         {"cod_atributo1", ""}, {"cod_atributo2", ""},
                                         {"num_grupo_clientes", 0}, {"num_cliente", 0},
                                         {"suc_cliente", ""}, {"cantidad_minima", 1},
                                         {"cantidad_maxima", 10}, {"precio_venta", 12.5}}},
        {"cajas", {{"numero", 1}, {"nombre", "CAJA01"}, {"muestra_existencias_pantalla", "C"}}},
    };
    // InsertaFila returns the error text, so an empty string means the row went in. The table name
    // is added to the message to show which row failed.
    for (const auto& [tabla, valores] : filas)
        ASSERT_EQ(test::InsertaFila(tabla, valores), "") << tabla.toStdString();
    // More than one first list: Z000 ... Z249.
    QStringList valores;
    // With these 250 active articles there are 257 active and 259 in all, well over the 200 rows
    // of a first list. Each %1 in the text is replaced by the same number, padded to three digits.
    // They are joined into one insert rather than 250.
    for (int i = 0; i < 250; ++i)
        valores << QString("('Z%1','ARTICULO DE RELLENO %1','S','N','PZ')").arg(i, 3, 10, QChar('0'));
    ASSERT_EQ(test::Exec("insert into articulos_maestro (cod_articulo,descripcion_larga,activo,"
                         "tiene_componentes,cod_provedor) values " + valores.join(',')),
              "");
    // Leaves a single settings row. Its separator is what later splits the start code A002|CH|AZ.
    ASSERT_EQ(test::Exec("delete from generales"), "");
    ASSERT_EQ(test::InsertaFila("generales", {{"numero_sucursal", "001"}, {"separador_articulos", "|"}}),
              "");
}

// Gives each test the seeded data and known globals. Tests that change the database kind must
// restore it themselves, since neither SetUp nor TearDown touches it.
class BuscaArticuloTest : public test::ModuloSembrado<AgregaFilas> {
protected:
    void SetUp() override
    {
        // These globals outlive a test, so each one starts from the same values: branch 001, the
        // catalogue module, no filter, no scanner port, attributes in use.
        gSucursal = "001";
        gModulo = "CATALOGOS";
        gFiltroBuscaArticulos.clear();
        gPuertoScaner.clear();
        gBaudRatePuertoScaner = 0;
        gUsaAtributos = true;
        gEnlaceConcentrador = 0;
        gEsFarmacia = false;
        ModuloSembrado::SetUp();
        // Without a data module there is nothing to open, and the lines below would dereference a
        // null pointer.
        if (!dm)
            return;
        QString error;
        // The till row and the settings row are opened on the data module before any dialog. The
        // till's value C in muestra_existencias_pantalla goes with the tests on committed stock
        // and the transit button.
        ASSERT_TRUE(dm->AbreConsulta(false, false, *dm->DataCajas,
                                     "select * from cajas where numero=1", error));
        ASSERT_TRUE(dm->AbreConsulta(false, false, *dm->DataGenerales, "select * from generales",
                                     error));
    }

    void TearDown() override
    {
        // Clears the scanner port, the filter and the module, so that a later test in the same
        // process does not inherit them.
        gPuertoScaner.clear();
        gBaudRatePuertoScaner = 0;
        gFiltroBuscaArticulos.clear();
        gModulo.clear();
        ModuloSembrado::TearDown();
    }

    // One article search answered by h; the next `avisos` modal notices are
    // answered as read.
    static Resultado Abre(ui::testing::ModalHandler h, const QString& inicio = {},
                          bool multiple = false, int avisos = 0)
    {
        // The answers must be queued before BuscaArticulo, which returns only once its dialog has
        // closed. A handler that closes the form through its own keys or buttons returns
        // DialogResult, so the form's own outcome counts; the others return 0.
        Script script;
        script.Modal(std::move(h));
        for (int i = 0; i < avisos; ++i)
            script.Modal(1);
        Resultado r;
        r.codigo = inicio;
        r.ok = BuscaArticulo(multiple, r.codigo);
        // Done checks that all queued dialogs appeared, so announcing more notices than are shown
        // fails the test.
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        // The first record is the search dialog itself; those after it are the notices, in the
        // order shown.
        for (const auto& rec : script.Records().mid(1))
            r.avisos << rec.text.trimmed();
        // The flag is global, so it must be off again however the dialog ended.
        EXPECT_FALSE(gCalculaCamposExistencias);
        return r;
    }
};

// Runs one table of cases, each in a new dialog so that the search column starts at the code.
// Unlike the first list, a search is not cut at 200 rows: the cases that list all expect 257 or
// 259.
TEST_F(BuscaArticuloTest, FindsByCodeDescriptionBarcodeSupplierOrCategory)
{
    const QStringList todos = Codigos("select cod_articulo from articulos_maestro order by cod_articulo");
    const QStringList activos = Codigos(
        "select cod_articulo from articulos_maestro where activo='S' order by cod_articulo");
    struct Caso {
        const char* nombre;
        const char* modulo;
        // The price and stock columns are skipped, so 2 presses reach column 4, the bar code, and
        // 5 presses reach column 7, the first category.
        int f2;               // F2 presses from the code column
        QString texto;
        QStringList codigos;
        QString etiqueta;
    };
    // In JABON_ the wildcard stands for the space of JABON O'HARA and for the underscore of
    // JABON_LIQUIDO, so both match. Bar code 99999997 belongs to A001 in branch 002 only; from
    // branch 001 it finds nothing and the full list is shown. The sales module drops inactive
    // articles such as A003.
    const QList<Caso> casos = {
        {"code, inactive included", "CATALOGOS", 0, "a00", {"A001", "A002", "A003"}, "Buscar por Código Artículo"},
        {"code in the point of sale: active only", "VENTAS", 0, "A00", {"A001", "A002"}, ""},
        {"description", "CATALOGOS", 1, "aspirina", {"A001", "A002"}, "Buscar por Descripcion Larga"},
        {"a quote is a character", "VENTAS", 1, "O'HARA", {"B001"}, ""},
        {"% and _ keep their meaning", "CATALOGOS", 1, "ASPIRINA%MG", {"A001"}, ""},
        {"_ matches one character", "CATALOGOS", 1, "JABON_", {"B001", "B002"}, ""},
        {"bar code of this branch", "CATALOGOS", 2, "75000001", {"A002"}, "Buscar por Código Barras"},
        {"bar code of another branch lists all", "CATALOGOS", 2, "99999997", todos, ""},
        {"same in the point of sale: all active", "VENTAS", 2, "99999997", activos, ""},
        {"alternate code", "CATALOGOS", 3, "ALT-B00", {"B001", "B002"}, "Buscar por Código Alterno"},
        {"supplier", "CATALOGOS", 4, "P01", {"A001", "A003"}, "Buscar por Provedor"},
        {"category 1", "CATALOGOS", 5, "ANA", {"A001", "A003"}, "Buscar por FAMILIA"},
        {"empty text lists all", "VENTAS", 0, "", activos, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        gModulo = c.modulo;
        // The case can be captured by reference because Abre runs the handler before it returns.
        const Resultado r = Abre([&c](QDialog& d) {
            auto& b = Forma(d);
            for (int i = 0; i < c.f2; ++i)
                QTest::keyClick(b.edtBuscar, Qt::Key_F2);
            if (!c.etiqueta.isEmpty()) {
                EXPECT_EQ(b.lblBuscar->text(), c.etiqueta);
            }
            Busca(b, c.texto);
            EXPECT_EQ(Columna(b, 0), c.codigos);
            return 0;
        });
        // A search without a match falls back to the full list silently, so no case may raise a
        // notice.
        EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join('\n').toStdString();
    }
}

TEST_F(BuscaArticuloTest, ListsPriceStockAndBarcodeOfThisBranchWithTheirColours)
{
    Abre([](QDialog& d) {
        auto& b = Forma(d);
        EXPECT_EQ(b.windowTitle(), "Búsqueda de artículos");
        Busca(b, "A00");
        // price with the money mask; stock less the 3 units in a pending
        // counter sale (the till shows committed stock)
        EXPECT_EQ(Texto(b, Fila(b, "A001"), 2), "$10.00");
        EXPECT_EQ(Texto(b, Fila(b, "A001"), 3), "7");
        EXPECT_EQ(Texto(b, Fila(b, "A001"), 4), kCodigoBarras);
        EXPECT_EQ(Color(Rol(b, "A001", 3, Qt::ForegroundRole)), QColor(0, 0, 255));   // in transit
        // An invalid value means the cell sets no colour and keeps the default. A002 has no
        // pending sale, so its stock must stay plain.
        EXPECT_FALSE(Rol(b, "A002", 3, Qt::ForegroundRole).isValid());
        // supplier status A: red code cell; attributes: navy code
        EXPECT_EQ(Color(Rol(b, "A001", 0, Qt::BackgroundRole)), QColor(0xFF, 0, 0));
        EXPECT_FALSE(Rol(b, "A002", 0, Qt::BackgroundRole).isValid());
        EXPECT_EQ(Color(Rol(b, "A002", 0, Qt::ForegroundRole)), QColor(0, 0, 0x80));
        EXPECT_FALSE(Rol(b, "A001", 0, Qt::ForegroundRole).isValid());

        // Moves from the code to the description, as the word typed next appears in no code.
        QTest::keyClick(b.edtBuscar, Qt::Key_F2);
        Busca(b, "JABON");
        // a variable price: green price
        EXPECT_EQ(Color(Rol(b, "B001", 2, Qt::ForegroundRole)), QColor(0, 0x80, 0));
        EXPECT_FALSE(Rol(b, "B002", 2, Qt::ForegroundRole).isValid());

        // highlight of category FAMILIA = ANA: red descriptions
        Busca(b, "");
        // The combo needs the focus first, because it is leaving it with Tab that enables the
        // category code box.
        b.cmbCategorias->setFocus();
        EXPECT_EQ(b.cmbCategorias->itemText(1), "1 FAMILIA");
        b.cmbCategorias->setCurrentIndex(1);
        QTest::keyClick(b.cmbCategorias, Qt::Key_Tab);   // leaving it opens the code
        EXPECT_TRUE(b.edtCategoria->isEnabled());
        EXPECT_TRUE(b.edtCategoria->hasFocus());
        EXPECT_EQ(b.StatusBar1->currentMessage(), "F2 Buscar");
        // The highlight follows the typing without Return and accepts lower case. A001 and A003
        // are in ANA, A002 is in PED and stays plain.
        QTest::keyClicks(b.edtCategoria, "ana");
        EXPECT_EQ(Color(Rol(b, "A001", 1, Qt::ForegroundRole)), QColor(0xFF, 0, 0));
        EXPECT_EQ(Color(Rol(b, "A003", 1, Qt::ForegroundRole)), QColor(0xFF, 0, 0));
        EXPECT_FALSE(Rol(b, "A002", 1, Qt::ForegroundRole).isValid());
        // Esc here only returns to the search box; it does not close the dialog.
        QTest::keyClick(b.edtCategoria, Qt::Key_Escape);
        EXPECT_TRUE(b.edtBuscar->hasFocus());
        return 0;
    });
}

// Walks the search column both ways round, then sorts through the titles, checking the title
// colours, the label and the order of the rows.
TEST_F(BuscaArticuloTest, SearchColumnMovesSkipsAndSortsByAClickedTitle)
{
    const QColor azul = kColorTituloBusqueda, amarillo = kColorColumnaBusqueda;
    Abre([&](QDialog& d) {
        auto& b = Forma(d);
        // definitions 1 and 2 only: their titles, the other four hidden
        EXPECT_EQ(b.UltimaColumna, 8);
        EXPECT_EQ(b.DSArticulos->headerData(7, Qt::Horizontal).toString(), "FAMILIA");
        EXPECT_EQ(b.DSArticulos->headerData(8, Qt::Horizontal).toString(), "TALLA");
        // Six category columns exist, 7 to 12. Two definitions are seeded, so the last visible one
        // is 8 and 9 to 12 stay hidden.
        for (int c = 9; c <= 12; ++c)
            EXPECT_TRUE(b.GridArticulos->isColumnHidden(c)) << c;
        EXPECT_EQ(Titulo(b, 0), amarillo);
        EXPECT_EQ(Titulo(b, 8), azul);
        EXPECT_FALSE(Titulo(b, 9).isValid());

        // Seven presses make a full circle over the seven searchable columns. Columns 2 and 3,
        // price and stock, are never stopped at.
        QList<int> recorrido;
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(b.edtBuscar, Qt::Key_F2);
            recorrido << b.ColumnaBusqueda;
        }
        EXPECT_EQ(recorrido, (QList<int>{1, 4, 5, 6, 7, 8, 0}));
        // Backwards from column 0 wraps to the last visible column, 8. Four more presses go 7, 6,
        // 5, 4, and the next jumps over 3 and 2 to 1.
        QTest::keyClick(b.edtBuscar, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_EQ(b.ColumnaBusqueda, 8);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(b.edtBuscar, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_EQ(b.ColumnaBusqueda, 4);
        // The current cell of the grid moves along with the search column.
        EXPECT_EQ(b.GridArticulos->currentIndex().column(), 4);
        QTest::keyClick(b.edtBuscar, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_EQ(b.ColumnaBusqueda, 1);
        EXPECT_EQ(Titulo(b, 1), amarillo);
        EXPECT_EQ(Titulo(b, 4), azul);

        Busca(b, "PAQUETE");
        EXPECT_EQ(Columna(b, 1), (QStringList{"PAQUETE CARO", "PAQUETE INACTIVO", "PAQUETE MEDIO",
                                              "PAQUETE REGALO"}));
        // first click: descending; a click on the price searches the description
        b.GridArticulos->horizontalHeader()->sectionClicked(2);
        EXPECT_EQ(b.Direccion, " DESC");
        EXPECT_EQ(b.ColumnaBusqueda, 1);
        EXPECT_EQ(Columna(b, 0), (QStringList{"K002", "K003", "K004", "K001"}));
        // The direction flips with each click even when the column changes, so this second click
        // sorts the codes ascending.
        b.GridArticulos->horizontalHeader()->sectionClicked(0);
        EXPECT_EQ(b.Direccion, " ASC");
        EXPECT_EQ(Columna(b, 0), (QStringList{"K001", "K002", "K003", "K004"}));
        EXPECT_EQ(b.lblBuscar->text(), "Buscar por Código Artículo");
        b.GridArticulos->horizontalHeader()->sectionClicked(20);   // not searchable: the code
        EXPECT_EQ(b.ColumnaBusqueda, 0);
        return 0;
    });
}

// Covers the ways out of the dialog: Return in the grid, Esc, a double click, and OK with nothing
// to choose.
TEST_F(BuscaArticuloTest, EnterReturnsTheChosenCodeAndEscReturnsNothing)
{
    Resultado r = Abre([](QDialog& d) {
        auto& b = Forma(d);
        EXPECT_TRUE(b.edtBuscar->hasFocus());
        EXPECT_EQ(b.StatusBar1->currentMessage(), "  F2 / Shift-F2 Cambia columna búsqueda");
        Busca(b, "A00");
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);   // into the grid, on the first row
        EXPECT_TRUE(b.GridArticulos->hasFocus());
        EXPECT_EQ(b.StatusBar1->currentMessage(), "  Esc Salir");
        EXPECT_EQ(b.GridArticulos->currentIndex().row(), 0);
        // The first Down only entered the grid at row 0, so this one reaches row 1, A002.
        QTest::keyClick(b.GridArticulos, Qt::Key_Down);
        QTest::keyClick(b.GridArticulos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.codigo, "A002");

    r = Abre([](QDialog& d) {
        auto& b = Forma(d);
        Busca(b, "B00");
        b.GridArticulos->setFocus();
        QTest::keyClick(b.GridArticulos, Qt::Key_Escape);   // back to the box, still open
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(b.edtBuscar->hasFocus());
        QTest::keyClick(b.edtBuscar, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return ui::testing::DialogResult;
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.codigo, "B00");   // the box's text: callers test the result

    // the wheel moves one row; a double click chooses
    r = Abre([](QDialog& d) {
        auto& b = Forma(d);
        Busca(b, "A00");
        b.GridArticulos->setFocus();
        // An angle of -120 is one notch towards the user. Two of them go from row 0 to row 2,
        // which is A003. The event goes to the viewport because that is where a scroll area
        // receives the wheel.
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(b.GridArticulos->viewport(), &e);
        QApplication::sendEvent(b.GridArticulos->viewport(), &e);
        EXPECT_EQ(b.GridArticulos->currentIndex().row(), 2);
        b.GridArticulos->doubleClicked(b.GridArticulos->currentIndex());
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.codigo, "A003");

    // OK on an empty list: refused with the message, the dialog stays
    r = Abre([](QDialog& d) {
        auto& b = Forma(d);
        Busca(b, "NO EXISTE");
        b.BtnAceptar->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), b.edtBuscar);
        return 0;
    }, {}, false, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.avisos, QStringList{"Articulo  no existente"});
}

// Looks at the list shown before anything is typed, without and with a start code.
TEST_F(BuscaArticuloTest, FirstListStartsAtTheStartCodeOnlyItsCodePart)
{
    const QStringList activos = Codigos(
        "select cod_articulo from articulos_maestro where activo='S' order by cod_articulo");
    // With no start code even the catalogue module lists active articles only, although its
    // searches include inactive ones. Of the 257 active, 200 appear.
    Abre([&](QDialog& d) {
        const QStringList lista = Columna(Forma(d), 0);
        EXPECT_EQ(lista, activos.mid(0, 200));   // the first 200, in code order
        return 0;
    });
    // Only the part before the first separator, A002, is used as the lower bound. The search box
    // stays empty, and on closing that empty text replaces the start code passed in.
    const Resultado r = Abre([](QDialog& d) {
        auto& b = Forma(d);
        const QStringList lista = Columna(b, 0);
        EXPECT_EQ(lista.size(), 200);
        EXPECT_EQ(lista.mid(0, 4), (QStringList{"A002", "A003", "B001", "B002"}));   // inactive too
        EXPECT_EQ(b.edtBuscar->text(), "");
        return 0;
    }, "A002|CH|AZ");
    EXPECT_EQ(r.codigo, "");
}

// With the kit filter set, the row chosen at the start is the cheapest kit, not the first one, so
// pressing OK at once returns K002 although K001 heads the list.
TEST_F(BuscaArticuloTest, KitFilterListsActiveKitsOnTheLowestPrice)
{
    gFiltroBuscaArticulos = " and tiene_componentes <> 'N' ";
    const Resultado r = Abre([](QDialog& d) {
        auto& b = Forma(d);
        EXPECT_EQ(Columna(b, 0), (QStringList{"K001", "K002", "K003"}));
        b.BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.codigo, "K002");   // price 0, the lowest, on both kinds of server

    // the SQL Server form asks for the same row
    TFrmBuscaArticulos forma;
    // Kind 0 selects the SQL Server texts. The statement is only built, never run, and the kind
    // goes back to 1 before anything else can query the test database.
    gTipoBaseDatos = 0;
    const QString sql = forma.SentenciaPrecioCero();
    gTipoBaseDatos = 1;
    EXPECT_TRUE(sql.startsWith("SELECT top 1 ")) << sql.toStdString();
    EXPECT_TRUE(sql.endsWith(" ORDER BY ae.precio_venta")) << sql.toStdString();
}

// The SQL Server texts stay as that kind has always received them.
TEST_F(BuscaArticuloTest, SqlServerStatementsAreKept)
{
    // The form is built but not shown, since only its statement builders are needed. They read the
    // globals and the form's own fields at the time of each call, so the order of the assignments
    // below matters.
    TFrmBuscaArticulos forma;
    gTipoBaseDatos = 0;
    gModulo = "VENTAS";
    // A start code replaces the condition on active articles, even in the sales module.
    forma.CodigoInicial = "A0";
    const QString desde = forma.SentenciaInicial();
    forma.CodigoInicial.clear();
    const QString primeros = forma.SentenciaInicial();
    // The filter is inserted as it stands, so it must begin with "and"; its trailing space gives
    // the double space before "order by". With a filter the limit of 200 rows is dropped.
    gFiltroBuscaArticulos = " and tiene_componentes <> 'N' ";
    const QString filtrados = forma.SentenciaInicial();
    const QString kit = forma.SentenciaPrecioCero();
    // Column 1 is the description. The quote in O'H must come out doubled so that it stays inside
    // the SQL string.
    forma.ColumnaBusqueda = 1;
    const QString busqueda = forma.SentenciaBusqueda("O'H", false);
    gTipoBaseDatos = 1;
    EXPECT_EQ(desde, "select top 200 * from articulos_maestro where cod_articulo>='A0' order by "
                     "cod_articulo");
    EXPECT_EQ(primeros, "select top 200 * from articulos_maestro where activo= 'S' order by "
                        "cod_articulo");
    EXPECT_EQ(filtrados, "select * from articulos_maestro where activo= 'S' and "
                         "tiene_componentes <> 'N'  order by cod_articulo");
    EXPECT_EQ(kit, "SELECT top 1 articulos_maestro.cod_articulo, ae.precio_venta FROM "
                   "articulos_maestro INNER JOIN articulos_existencias AS ae ON "
                   "articulos_maestro.cod_articulo = ae.cod_articulo WHERE "
                   "(articulos_maestro.tiene_componentes in ('I','P','S')) and (articulos_maestro.activo= "
                   "'S') and (ae.precio_venta >= 0) ORDER BY ae.precio_venta");
    EXPECT_EQ(busqueda, "set dateformat ymd  select * from articulos_maestro  where  activo= 'S' "
                        "and descripcion_larga like '%O''H%' order by descripcion_larga");
}

// Repeats the same selection with OK and with Cancel. The selected codes are stored in both cases,
// so a caller has to look at the result before using them.
TEST_F(BuscaArticuloTest, MultiSelectionKeepsTheSelectedCodesInGridOrder)
{
    for (bool acepta : {true, false}) {
        SCOPED_TRACE(acepta);
        const Resultado r = Abre([acepta](QDialog& d) {
            auto& b = Forma(d);
            QTest::keyClick(b.edtBuscar, Qt::Key_F2);
            Busca(b, "PAQUETE");
            b.GridArticulos->horizontalHeader()->sectionClicked(1);   // description, descending
            EXPECT_EQ(Columna(b, 0), (QStringList{"K002", "K003", "K004", "K001"}));
            auto* seleccion = b.GridArticulos->selectionModel();
            // The rows are selected out of order on purpose: 3, 0, 1 must come back as 0, 1, 3,
            // that is K002, K003, K001. Row 2, K004, is left out.
            for (int fila : {3, 0, 1})
                seleccion->select(b.DSArticulos->index(fila, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // NoUpdate moves the current row without touching the selection. The code returned is
            // that of the current row, K003, not of the first selected one.
            seleccion->setCurrentIndex(b.DSArticulos->index(1, 0), QItemSelectionModel::NoUpdate);
            if (acepta)
                b.BtnAceptar->click();
            else
                b.BtnCancelar->click();
            return ui::testing::DialogResult;
        }, {}, true);
        EXPECT_EQ(r.ok, acepta);
        if (acepta) {
            EXPECT_EQ(r.codigo, "K003");
        }
        // The list lives in the shared data module and can still be read after the dialog has
        // closed. The second pass expects three codes again, so the list must be refilled and not
        // added to.
        data::DataSet& elegidos = *DMComun->DataBuscaArticulos;
        QStringList codigos;
        for (elegidos.First(); !elegidos.Eof(); elegidos.Next())
            codigos << elegidos.FieldByName("CodArticulo").AsString();
        EXPECT_EQ(codigos, (QStringList{"K002", "K003", "K001"}));
    }
}

// Plays the scanner through a pseudo-terminal: what is written to its master end arrives at the
// port the dialog has open.
TEST_F(BuscaArticuloTest, ScannedBarcodeActsAsEnter)
{
    ASSERT_TRUE(ValidaCodigoBarras(kCodigoBarras));
    test::Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    // The port must be set up before Abre, because the dialog is expected to have it open by the
    // time the handler runs.
    test::EscanerEn(pty);
    const Resultado r = Abre([&pty](QDialog& d) {
        auto& b = Forma(d);
        EXPECT_TRUE(b.ComPortAnyPlaceIBM && b.ComPortAnyPlaceIBM->isOpen());
        QTest::keyClick(b.edtBuscar, Qt::Key_F2);
        QTest::keyClick(b.edtBuscar, Qt::Key_F2);   // bar code column
        // not a bar code: ignored
        EXPECT_EQ(::write(pty.master, "12345678\r\n", 10), 10);
        // A fixed wait keeps the event loop running so that the bytes could arrive. There is no
        // event to wait for when the right outcome is that nothing happens.
        QTest::qWait(400);
        EXPECT_EQ(b.edtBuscar->text(), "");
        // The leading space and the line end must be stripped, since the box is expected to hold
        // the bare code afterwards.
        const QString codigo = " " + kCodigoBarras + "\r\n";
        EXPECT_EQ(::write(pty.master, codigo.toLatin1().constData(), codigo.size()), codigo.size());
        // No Return is sent here: the list can shrink to one row only if the scan itself starts
        // the search. The wait ends as soon as it does, or after 3 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&b] { return b.DSArticulos->rowCount() == 1; }, 3000));
        EXPECT_EQ(b.edtBuscar->text(), kCodigoBarras);
        EXPECT_EQ(Columna(b, 0), QStringList{"A001"});
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);
        QTest::keyClick(b.GridArticulos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.codigo, "A001");
}

// F6 asks for the attributes and F7 for the operations in transit. B001 has neither, so each key
// gives one notice, which makes the two announced to Abre.
TEST_F(BuscaArticuloTest, InformationKeysTellWhenThereIsNothingToShow)
{
    const Resultado r = Abre([](QDialog& d) {
        auto& b = Forma(d);
        EXPECT_TRUE(b.btnTransito->isEnabled());   // the till shows committed stock
        Busca(b, "B001");
        QTest::keyClick(b.edtBuscar, Qt::Key_F6);   // no attributes
        QTest::keyClick(b.edtBuscar, Qt::Key_F7);   // nothing in transit
        // the attribute picker lists the variants of an article that has them
        Busca(b, "A002");
        {
            // The picker opens on top of the search, so it needs its own script, queued before F6
            // because the key press returns only when the picker has closed.
            Script interior;
            interior.Modal([](QDialog& p) {
                EXPECT_EQ(p.objectName(), "FrmBuscaAtributos");
                return 0;
            });
            QTest::keyClick(b.GridArticulos, Qt::Key_F6);
            EXPECT_TRUE(interior.Done()) << interior.Report().toStdString();
        }
        return 0;
    }, {}, false, 2);
    EXPECT_EQ(r.avisos, (QStringList{"Articulo sin atributos definidios",
                                   "Articulo sin operaciones en tránsito"}));
}

} // namespace
