/*
 * Drives the search dialog TfrmConsulta and the canned queries built on it against a live test
 * database. The dialog is modal, so a test queues a handler in a Script before opening it; the
 * handler then runs with the dialog on screen, presses keys or clicks, and checks the grid. Most
 * tests go through the fixture's Muestra, which also keeps the messages shown, while the last two
 * call the canned queries directly with a Script of their own. Expected values depend on the rows
 * in the test tables, above all the articles whose code starts with 10.
 */
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "core/search/CvnConsulta.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

using ui::testing::Script;

namespace {

// The explicit order matters: tests count on 1001 being the first row, 1003 the third and 1010 the
// last.
const QString kArticulos = QStringLiteral(
    "SELECT cod_articulo Clave, descripcion_larga Descripcion FROM articulos_maestro "
    "WHERE cod_articulo like '10%' ORDER BY cod_articulo");

// The cast is unchecked, so a handler may use this only when the dialog it answers is the search
// form.
TfrmConsulta& Forma(QDialog& d)
{
    return static_cast<TfrmConsulta&>(d);
}

// Column 0 goes through ClaveSeleccionada, the same call a user of the form makes to get the
// chosen key. Other columns are read from the dataset's current record, so they show where the
// search has left the cursor.
QString Actual(TfrmConsulta& f, int columna = 0)
{
    QVariant v;
    if (columna == 0)
        f.ClaveSeleccionada(v);
    else
        v = f.DataSource->GetDataSet()->Fields(columna).AsVariant();
    return v.toString();
}

// Gives one column from top to bottom in the order the grid shows. With no rows the list is empty:
// value(0) then gives an empty string, but first() may not be called.
QStringList Columna(TfrmConsulta& f, int columna)
{
    QStringList r;
    for (int i = 0; i < f.DataSource->rowCount(); ++i)
        r << f.DataSource->DisplayText(i, columna);
    return r;
}

class ConsultaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        gSucursal = "001";
        gCaja = 5;
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        catalogo = test::ConectaDMCorvanta();
        ASSERT_TRUE(catalogo);
        forma = std::make_unique<TfrmConsulta>();
    }

    void TearDown() override
    {
        // The forms go before the modules, because the dialog's data source still refers to the
        // query owned by catalogo.
        forma.reset();
        delete frmConsulta;
        test::DescartaDMCorvanta(catalogo);
        test::DescartaDMComun(dm);
    }

    // Opens the dialog on the catalogue's own query and returns its result: the tests see 0 for no
    // rows, 1 for a choice and 2 for Escape. A null handler queues nothing, for calls where no
    // dialog should appear.
    int Muestra(const QString& titulo, const QString& sql, const QString& clave,
                ui::testing::ModalHandler h, bool ascendente = true)
    {
        Script script;
        if (h)
            script.Modal(std::move(h));
        // Blocks until the dialog closes, so the handler has to be queued by now.
        const int r = forma->MuestraConsulta(titulo, *catalogo->qryConsulta, sql, clave, true,
                                             ascendente);
        // The script ends with this function, so its messages are copied to the fixture for the
        // test to read.
        mensajes = script.Records(ui::testing::Kind::Message);
        // An ASSERT macro would not compile here, since it returns without a value and this
        // function returns an int.
        EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();
        return r;
    }

    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMCorvanta> catalogo;
    std::unique_ptr<TfrmConsulta> forma;
    QList<ui::testing::Record> mensajes;
};

TEST_F(ConsultaTest, AnEmptyResultWarnsAndShowsNoGrid)
{
    const int r = Muestra("Consulta", "SELECT cod_articulo FROM articulos_maestro WHERE 1=0", "",
                          nullptr);
    EXPECT_EQ(r, 0);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].text, "No existen datos en el catálogo");
}

TEST_F(ConsultaTest, StartKeyPositionsAndEnterChooses)
{
    // The start key carries the description after the code, and must still land on article 1004.
    const int r = Muestra("Consulta Artículos", kArticulos, "1004 ACEITE DE OLIVA", [](QDialog& d) {
        auto& f = Forma(d);
        EXPECT_EQ(f.windowTitle(), "Consulta Artículos");
        EXPECT_TRUE(f.edtBusca->hasFocus());
        EXPECT_EQ(Actual(f), "1004");
        EXPECT_TRUE(f.DataSource->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QTest::keyClick(f.edtBusca, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EXPECT_EQ(r, 1);
    // the caller's query stays open on the chosen row
    QVariant clave;
    forma->ClaveSeleccionada(clave);
    EXPECT_EQ(clave.toString(), "1004");
    EXPECT_TRUE(catalogo->qryConsulta->Active());
}

TEST_F(ConsultaTest, IncrementalSearchAndColumnSorting)
{
    const int r = Muestra("Consulta", kArticulos, "", [](QDialog& d) {
        auto& f = Forma(d);
        // two clicks on a title: descending, then ascending
        f.dbgData->horizontalHeader()->sectionClicked(0);
        // The list opens in ascending order, so the first click reverses it and puts 1010 on top.
        EXPECT_EQ(Columna(f, 0).first(), "1010");
        EXPECT_EQ(f.Direccion, " DESC ");
        f.dbgData->horizontalHeader()->sectionClicked(0);
        EXPECT_EQ(Columna(f, 0).first(), "1001");

        // the box searches the sorted column as the user types
        QTest::keyClicks(f.edtBusca, "1007");
        EXPECT_EQ(f.edtBusca->text(), "1007");
        EXPECT_EQ(Actual(f), "1007");

        // F2 moves to the description, in reverse order; letters find it
        // whatever their case
        QTest::keyClick(f.edtBusca, Qt::Key_F2);
        EXPECT_EQ(f.edtBusca->text(), "");
        EXPECT_EQ(f.ColumnaBusqueda, 1);
        EXPECT_EQ(f.Direccion, " DESC ");
        EXPECT_EQ(Columna(f, 1).value(0), "QUESO MANCHEGO 400GR");
        QTest::keyClicks(f.edtBusca, "ja");
        EXPECT_EQ(f.edtBusca->text(), "JA");
        EXPECT_EQ(Actual(f, 1), "JABON LIQUIDO 200ML");
        // back to "J": the first J in this order
        QTest::keyClick(f.edtBusca, Qt::Key_Backspace);
        // In descending order JUGO stands above JABON. Shortening "JA" to "J" must therefore move
        // the cursor back up, which a search going only forward from the current row would miss.
        EXPECT_EQ(Actual(f, 1), "JUGO MANZANA 1LT");

        // F2 past the last column wraps to the first, Shift+F2 before the
        // first to the last
        QTest::keyClick(f.edtBusca, Qt::Key_F2);
        EXPECT_EQ(f.ColumnaBusqueda, 0);
        QTest::keyClick(f.edtBusca, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_EQ(f.ColumnaBusqueda, 1);
        QTest::keyClick(f.edtBusca, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    EXPECT_EQ(r, 2);
}

TEST_F(ConsultaTest, EscapeInTheGridReturnsToTheBoxAndADoubleClickStillChooses)
{
    const int r = Muestra("Consulta", kArticulos, "", [](QDialog& d) {
        auto& f = Forma(d);
        QTest::keyClick(f.edtBusca, Qt::Key_Down);
        EXPECT_TRUE(f.dbgData->hasFocus());
        // Escape in the grid only hands the focus back; it is in the box that Escape closes the
        // dialog.
        QTest::keyClick(f.dbgData, Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.edtBusca->hasFocus());
        f.dbgData->setFocus();
        const QModelIndex celda = f.DataSource->index(2, 1);
        // Emitting doubleClicked by hand moves no cursor, so the cell is made current first. Row 2
        // is the third article, 1003, and the key comes from column 0 although the description was
        // clicked.
        f.dbgData->setCurrentIndex(celda);
        f.dbgData->doubleClicked(celda);
        return ui::testing::DialogResult;
    });
    EXPECT_EQ(r, 1);
    QVariant clave;
    forma->ClaveSeleccionada(clave);
    EXPECT_EQ(clave.toString(), "1003");
}

TEST_F(ConsultaTest, BarcodeCheckKeepsTheDialogOpenForAnUnknownCode)
{
    const QString sql = "SELECT cod_barras, cod_articulo FROM articulos_existencias WHERE "
                        "sucursal='001' and cod_articulo like '10%'";
    // Only the title and the statement set this call apart from the others, so the barcode check
    // must hang on them.
    const int r = Muestra("Consulta Codigos de Barra de Artículos", sql, "", [this](QDialog& d) {
        auto& f = Forma(d);
        QTest::keyClicks(f.edtBusca, "999");
        QTest::keyClick(f.edtBusca, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        // The box has to be emptied, or the next code typed would read 999750105.
        EXPECT_EQ(f.edtBusca->text(), "");
        QTest::keyClicks(f.edtBusca, "750105");
        EXPECT_EQ(Actual(f, 1), "1006");
        QTest::keyClick(f.edtBusca, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EXPECT_EQ(r, 1);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].text, "Codigo de barras 999 no existente");
}

TEST_F(ConsultaTest, FormWidthFollowsTheColumns)
{
    // Narrow grids get the minimum of 575. A width of 600 gains 50 and gives 650, but 769 gives
    // 836, not 819, and 836 is also the limit for 5000.
    EXPECT_EQ(AnchoFormaConsulta(100), 575);
    EXPECT_EQ(AnchoFormaConsulta(600), 650);
    EXPECT_EQ(AnchoFormaConsulta(769), 836);
    EXPECT_EQ(AnchoFormaConsulta(5000), 836);
    int ancho = 0;
    Muestra("Consulta", "SELECT cod_impuesto, descripcion FROM impuestos", "", [&ancho](QDialog& d) {
        ancho = d.width();
        return 0;
    });
    EXPECT_EQ(ancho, 575);
}

// --- canned queries ------------------------------------------------------------------

TEST_F(ConsultaTest, ArticlesToPurgeReturnKeyAndDescriptionAndCloseTheQuery)
{
    // Emptied first so that the row count of 3 is exact. The helpers return an error text, and an
    // empty one means success.
    ASSERT_EQ(test::Exec("delete from articulos_depuracion"), "");
    for (const char* a : {"1002", "1005", "1009"})
        ASSERT_EQ(test::InsertaFila("articulos_depuracion", {{"cod_articulo", a}, {"se_depura", "S"}}),
                  "");
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = Forma(d);
        EXPECT_EQ(f.windowTitle(), "Consulta Artículos a depurar");
        EXPECT_EQ(f.DataSource->rowCount(), 3);
        EXPECT_EQ(Actual(f), "1005");
        return 1;
    });
    QString clave, descripcion;
    EXPECT_TRUE(ConsultaArticulosDepurar("", "1005", clave, descripcion));
    EXPECT_EQ(clave, "1005");
    EXPECT_EQ(descripcion, "AGUA PURIFICADA 600ML");
    // Unlike a direct call to MuestraConsulta, which leaves the query open on the chosen row, the
    // canned query copies out key and description and closes it.
    EXPECT_FALSE(DMCorvanta->qryConsulta->Active());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(ConsultaTest, OrdersOfADateRange)
{
    gTipoBaseDatos = 1;
    const QDate desde(2024, 3, 1), hasta(2024, 3, 31);
    // The upper bound is the day after hasta, because the column holds a time too: P-72, from
    // 18:00 on 31 March, would fall outside a limit of 2024/03/31, which means midnight.
    EXPECT_EQ(SentenciaConsultaPedidos(0, true, desde, hasta),
              "SELECT id_pedido, num_pedido, fecha_hora_pedido as Fecha_Elabora FROM "
              "pedidos_maestro WHERE fecha_hora_pedido >= '2024/03/01' AND fecha_hora_pedido <= "
              "'2024/04/01'  ORDER BY id_pedido");
    ASSERT_EQ(test::Exec("delete from pedidos_maestro"), "");
    for (auto p : {std::tuple{71, "P-71", "2024-03-10 10:00:00"}, {72, "P-72", "2024-03-31 18:00:00"},
                   {73, "P-73", "2024-04-02 09:00:00"}})
        ASSERT_EQ(test::InsertaFila("pedidos_maestro", {{"id_pedido", std::get<0>(p)},
                                                         {"sucursal", "001"},
                                                         {"num_pedido", std::get<1>(p)},
                                                         {"fecha_hora_pedido", std::get<2>(p)},
                                                         {"fecha_hora_captura", std::get<2>(p)}}),
                  "");
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = Forma(d);
        EXPECT_EQ(Columna(f, 1), (QStringList{"P-71", "P-72"}));
        // Moves the cursor from P-71 to P-72, so the key returned must be 72 and not that of the
        // first row.
        f.DataSource->GetDataSet()->Last();
        return 1;
    });
    // The text starts as "x" to prove that the call overwrites it with an empty string.
    QString clave, texto = "x";
    EXPECT_TRUE(ConsultaPedidos(0, true, "", desde, hasta, clave, texto));
    EXPECT_EQ(clave, "72");
    EXPECT_EQ(texto, "");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

} // namespace
