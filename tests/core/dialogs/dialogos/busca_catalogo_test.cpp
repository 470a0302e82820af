/*
 * Drives the modal catalogue search from the keyboard, mouse wheel, buttons and serial scanner
 * against a test database, and checks what the caller gets back. A test loads its rows, then Busca
 * queues a handler and calls BuscaCatalogo; the handler runs while the dialog is open, works the
 * form's controls and ends it, and the returned flag, code and description are compared. The
 * handler must be queued before the call, which blocks on the dialog. The form takes its branch,
 * scanner port, customer columns and SQL dialect from globals, so the fixture puts these back
 * between tests.
 */
#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "core/search/CvnBuscaCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/EscanerPrueba.h"

using ui::testing::Script;

namespace {

// Title background of a column that is not the search column; kAmarillo marks the one that is. F2
// swaps the two between neighbouring titles.
const QColor kAzulCielo(0xA6, 0xCA, 0xF0);
const QColor kAmarillo(0xFF, 0xFF, 0x00);

// What one search hands back. The code goes both ways: Busca puts the start code in it before the
// call and reads the chosen key from it afterwards.
struct Resultado {
    bool ok = false;
    QString codigo;
    QString descripcion;
};

TFrmBuscaCatalogo& Forma(QDialog& d)
{
    // The cast is unchecked, so this must be given the search dialog itself and not one of the
    // notices, which are modal dialogs too.
    return static_cast<TFrmBuscaCatalogo&>(d);
}

// The texts of one grid column, top to bottom.
QStringList Columna(TFrmBuscaCatalogo& b, int columna)
{
    QStringList r;
    // Reads the model and not the view, so the column index counts hidden columns as well: in
    // categorias_maestro the first visible column is 1. Trimming keeps padding in a value from
    // failing a comparison.
    for (int i = 0; i < b.DSConsulta->rowCount(); ++i)
        r << b.DSConsulta->DisplayText(i, columna).trimmed();
    return r;
}

QColor Titulo(TFrmBuscaCatalogo& b, int columna)
{
    // A title without a background gives a default brush, whose colour is black, so it matches
    // neither of the two constants and the comparison fails.
    return b.DSConsulta->headerData(columna, Qt::Horizontal, Qt::BackgroundRole)
        .value<QBrush>()
        .color();
}

// The text goes in key by key, so the box's own key handling runs, which setText would bypass.
// Return is what starts the search.
void Teclea(QWidget* w, const QString& texto, bool enter = true)
{
    QTest::keyClicks(w, texto);
    if (enter)
        QTest::keyClick(w, Qt::Key_Return);
}

void Rueda(QWidget* w, int delta)
{
    // Only the vertical angle is filled in; 120 is one notch of an ordinary wheel, and a negative
    // value turns towards the user.
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the caller can check the current row on its next
    // line.
    QApplication::sendEvent(w, &e);
}

class BuscaCatalogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stands first because everything below it, from the data module to the deletes, needs the
        // database.
        CVN_REQUIRE_DATABASE();
        gSucursal = "001";
        gPuertoScaner.clear();
        gBaudRatePuertoScaner = 0;
        // Reset here and not in TearDown: the test of the configured columns leaves its own
        // two-column list behind, and the other customer test counts on all the columns.
        gOrdenCamposBuscaClientes = "*";
        dm = test::ConectaDMComun();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(dm);
        ASSERT_EQ(test::Exec("delete from categorias_maestro"), "");
        // Only the first entry spells out the tuple type; the braces after it take that type. The
        // fourth row belongs to definition 1 and its code AZX would sort between AZU and ROJ, so a
        // search that forgot the definition filter would show it at once.
        for (auto c : {std::tuple{"3", "ROJ", "ROJO"}, {"3", "AZU", "AZUL"},
                       {"3", "VER", "VERDE AZULADO"}, {"1", "AZX", "AZ DE OTRA"}})
            ASSERT_EQ(test::InsertaFila("categorias_maestro",
                                        {{"cod_definicion", std::get<0>(c)},
                                         {"cod_categoria", std::get<1>(c)},
                                         {"descripcion", std::get<2>(c)}}),
                      "");
    }

    void TearDown() override
    {
        gPuertoScaner.clear();
        gBaudRatePuertoScaner = 0;
        // The statements test ends with dialect 0 and SetUp does not set this global, so without
        // this line the next test would build its SQL for the wrong server.
        gTipoBaseDatos = 1;
        test::DescartaDMComun(dm);
    }

    // Runs one search under a script. The handler h answers the search dialog, and avisos counts
    // the notices expected besides it, each answered with 1. It returns a value, so its check has
    // to be an EXPECT: the ASSERT macros need a void function.
    static Resultado Busca(int modo, const QString& definicion, const QString& extra,
                           const QString& tabla, ui::testing::ModalHandler h,
                           const QString& inicio = {}, int avisos = 0)
    {
        Script script;
        // Answers are queued in the order the dialogs open, the search form before its notices.
        script.Modal(std::move(h));
        for (int i = 0; i < avisos; ++i)
            script.Modal(1);
        Resultado r;
        r.codigo = inicio;
        r.ok = BuscaCatalogo(modo, definicion, extra, "Prueba", tabla, r.codigo, r.descripcion);
        // Fails when a queued answer was not used, for example when the search dialog did not open
        // and the handler's own checks were skipped with it.
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        return r;
    }

    std::unique_ptr<TDMComun> dm;
};

TEST_F(BuscaCatalogoTest, FindsSortsAndReturnsAKey)
{
    // Mode 1 starts the search on column 1, cod_categoria, under definition 3.
    const Resultado r = Busca(1, "3", "", "categorias_maestro", [](QDialog& d) {
        auto& b = Forma(d);
        EXPECT_EQ(b.windowTitle(), "Búsqueda de Prueba");
        EXPECT_TRUE(b.edtBuscar->hasFocus());
        EXPECT_EQ(b.StatusBar1->currentMessage(), "  F2 / Shift-F2 Cambia columna búsqueda");
        // the definition column is hidden and never the search column
        EXPECT_TRUE(b.GridDatos->isColumnHidden(0));
        EXPECT_EQ(b.lblBuscar->text(), QString::fromUtf8("Buscar Categoría"));
        EXPECT_EQ(Columna(b, 1), (QStringList{"AZU", "ROJ", "VER"}));
        EXPECT_EQ(Titulo(b, 1), kAmarillo);
        EXPECT_EQ(Titulo(b, 2), kAzulCielo);
        EXPECT_EQ(b.GridDatos->currentIndex().column(), 1);

        // From column 1, F2 goes to 2 and the first Shift-F2 back to 1. The second finds only the
        // hidden column 0 before it, so the search stays on 1.
        QTest::keyClick(b.edtBuscar, Qt::Key_F2);
        EXPECT_EQ(b.lblBuscar->text(), QString::fromUtf8("Buscar Descripción"));
        EXPECT_EQ(Titulo(b, 2), kAmarillo);
        EXPECT_EQ(Titulo(b, 1), kAzulCielo);
        QTest::keyClick(b.edtBuscar, Qt::Key_F2, Qt::ShiftModifier);
        QTest::keyClick(b.edtBuscar, Qt::Key_F2, Qt::ShiftModifier);   // 0 is skipped
        EXPECT_EQ(b.ColumnaBusqueda, 1);
        // With column 0 left out, the round has UltimaColumna stops, so that many presses end
        // where they began. With a last column of 2 it would go 1, 2, 1.
        for (int i = 0; i < b.UltimaColumna; ++i)
            QTest::keyClick(b.edtBuscar, Qt::Key_F2);                 // wraps past the last
        EXPECT_EQ(b.ColumnaBusqueda, 1);
        QTest::keyClick(b.edtBuscar, Qt::Key_F2);

        Teclea(b.edtBuscar, "azul");                                   // contains, upper case
        EXPECT_EQ(b.edtBuscar->text(), "AZUL");
        // ROJO drops out, while VERDE AZULADO stays because the text may stand anywhere in the
        // value.
        EXPECT_EQ(Columna(b, 2), (QStringList{"AZUL", "VERDE AZULADO"}));
        // a title click sorts the rows shown, first descending
        b.GridDatos->horizontalHeader()->sectionClicked(2);
        // The list was already ascending by the search column, so the first click on its title can
        // only be seen to work if it turns the order round.
        EXPECT_EQ(Columna(b, 2), (QStringList{"VERDE AZULADO", "AZUL"}));
        EXPECT_EQ(b.Direccion, " DESC");
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);
        EXPECT_TRUE(b.GridDatos->hasFocus());
        EXPECT_EQ(b.StatusBar1->currentMessage(), "  Esc Salir");
        // Down from the box only moves the focus. AZUL was current in row 0, and the descending
        // sort carried it to row 1.
        EXPECT_EQ(b.GridDatos->currentIndex().row(), 1);   // the sort kept the row
        // Up reaches row 0, VERDE AZULADO, so the VER expected below comes from the grid's row and
        // not from the typed text.
        QTest::keyClick(b.GridDatos, Qt::Key_Up);
        QTest::keyClick(b.GridDatos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.codigo, "VER");
    EXPECT_EQ(r.descripcion, "VERDE AZULADO");
}

// The columns are titled with the table's own names, some longer than their
// values ("porcentaje_comision"): each title shows whole, the search
// column's bold one too.
TEST_F(BuscaCatalogoTest, TheColumnTitlesShowWhole)
{
    Busca(0, "", "", "fun_usuarios", [](QDialog& d) {
        auto& b = Forma(d);
        QHeaderView* titulos = b.GridDatos->horizontalHeader();
        int vistas = 0;
        for (int c = 0; c < b.GridDatos->model()->columnCount(); ++c) {
            if (b.GridDatos->isColumnHidden(c))
                continue;
            ++vistas;
            QFont letra = titulos->font();
            // Every title is measured in bold, the widest it is drawn, because any visible column
            // can become the search column.
            letra.setBold(true);
            const QString texto = b.GridDatos->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(b.GridDatos->columnWidth(c), QFontMetrics(letra).horizontalAdvance(texto)) << texto.toStdString();
        }
        // Guards the loop: with all columns hidden it would check nothing and the test would still
        // pass.
        EXPECT_GT(vistas, 3);
        QTest::keyClick(b.edtBuscar, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
}

// The category definitions as the form names them ("Código",
// "Descripción"), the label with them, and a definition's name whole in
// its column.
TEST_F(BuscaCatalogoTest, CategoryDefinitionsReadInSpanishAndWhole)
{
    // Only these two definitions are replaced. The exact list compared further down therefore also
    // requires that no other definition in the table is listed.
    ASSERT_EQ(test::Exec("delete from categorias_definicion where cod_definicion in ('1', '2')"), "");
    for (auto [codigo, nombre] : {std::pair{"1", "DEPARTAMENTO"}, {"2", "PROVEEDOR"}})
        ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", codigo}, {"descripcion", nombre}}), "");
    // The extra filter "1" does not narrow the list to definition 1: both names are expected.
    Busca(0, "", "1", "categorias_definicion", [](QDialog& d) {
        auto& b = Forma(d);
        const QAbstractItemModel* m = b.GridDatos->model();
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Código"));
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Descripción"));
        EXPECT_EQ(b.lblBuscar->text(), QString::fromUtf8("Buscar Código"));
        QTest::keyClick(b.edtBuscar, Qt::Key_F2);
        EXPECT_EQ(b.lblBuscar->text(), QString::fromUtf8("Buscar Descripción"));
        EXPECT_EQ(Columna(b, 1), (QStringList{"DEPARTAMENTO", "PROVEEDOR"}));
        const int ancho = b.GridDatos->fontMetrics().horizontalAdvance("DEPARTAMENTO");
        // Six pixels beyond the text leave room for the cell's margins, so the name is not cut
        // short.
        EXPECT_GE(b.GridDatos->columnWidth(1), ancho + 6);
        QTest::keyClick(b.edtBuscar, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
}

TEST_F(BuscaCatalogoTest, StartCodeListsTheFirst200FromItThenEnterSearchesAll)
{
    QStringList valores;
    // The codes run from C000 to C249. Padding to three digits makes text order equal number
    // order, and the single arg fills both places marked %1.
    for (int i = 0; i < 250; ++i)
        valores << QString("('5','C%1','CAT %1')").arg(i, 3, 10, QChar('0'));
    ASSERT_EQ(test::Exec("insert into categorias_maestro (cod_definicion,cod_categoria,"
                         "descripcion) values " + valores.join(',')),
              "");
    // From C010 there are 240 codes left, so the list has to stop at its limit of 200, which falls
    // on C209.
    const Resultado r = Busca(1, "5", "", "categorias_maestro", [](QDialog& d) {
        auto& b = Forma(d);
        const QStringList claves = Columna(b, 1);
        EXPECT_EQ(claves.size(), 200);
        EXPECT_EQ(claves.value(0), "C010");
        // value gives an empty string when the list is shorter, so a wrong size shows as a failed
        // check and not as a crash.
        EXPECT_EQ(claves.value(199), "C209");
        EXPECT_EQ(b.edtBuscar->text(), "");
        // Return with an empty box drops the start code as well as the limit, which brings back
        // C000 to C009 and everything after C209.
        QTest::keyClick(b.edtBuscar, Qt::Key_Return);
        EXPECT_EQ(Columna(b, 1).size(), 250);
        // No Return here: the text must come back in the code although it was not searched for.
        QTest::keyClicks(b.edtBuscar, "c24");
        QTest::keyClick(b.edtBuscar, Qt::Key_Escape);   // cancels
        return ui::testing::DialogResult;
    }, "C010");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.codigo, "C24");   // what was typed: callers test the result
}

TEST_F(BuscaCatalogoTest, EscapeAndWheel)
{
    const Resultado r = Busca(1, "3", "", "categorias_maestro", [](QDialog& d) {
        auto& b = Forma(d);
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);
        EXPECT_TRUE(b.GridDatos->hasFocus());
        EXPECT_EQ(b.GridDatos->currentIndex().row(), 0);
        // The rows are AZU, ROJ and VER. One notch down gives row 1, the next row 2, and one up
        // row 1 again, so the double click takes ROJ.
        Rueda(b.GridDatos->viewport(), -120);   // towards the user: one row down
        EXPECT_EQ(b.GridDatos->currentIndex().row(), 1);
        Rueda(b.GridDatos->viewport(), -120);
        Rueda(b.GridDatos->viewport(), 120);
        EXPECT_EQ(b.GridDatos->currentIndex().row(), 1);
        QTest::keyClick(b.GridDatos, Qt::Key_Escape);   // back to the box, still open
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(b.edtBuscar->hasFocus());
        // Escape left the focus in the box, so it is put back in the grid to try the cancel button
        // from there; click itself does not move the focus.
        b.GridDatos->setFocus();
        b.BtnCancelar->click();                         // refused from the grid too
        EXPECT_TRUE(d.isVisible());
        // Emitting the signal stands for a double click on the current row, which accepts it and
        // closes the search.
        b.GridDatos->doubleClicked(b.GridDatos->currentIndex());
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.codigo, "ROJ");
}

TEST_F(BuscaCatalogoTest, EmptyKeyIsRefusedWithItsMessage)
{
    Script script;
    // Definition 9 has no rows, so accepting finds no key. The notice opens while this handler is
    // still running and the form stays open behind it; returning 0 then closes the form.
    script.Modal([](QDialog& d) {
        Forma(d).BtnAceptar->click();
        EXPECT_TRUE(d.isVisible());
        return 0;
    });
    script.Modal(1);
    QString codigo, descripcion;
    EXPECT_FALSE(BuscaCatalogo(0, "9", "", "Nada", "categorias_maestro", codigo, descripcion));
    // Record 0 is the search form and record 1 the notice.
    ASSERT_EQ(script.Records().size(), 2);
    EXPECT_EQ(script.Records()[1].text, "Codigo  no existente");
}

// A table name that is not a plain name never reaches a statement: a notice,
// no dialog, and the caller's code untouched.
TEST_F(BuscaCatalogoTest, ATableNameThatIsNotAPlainNameIsRefused)
{
    // An alias, an owner prefix, a trailing semicolon and an empty name: one case for each way of
    // not being a plain name.
    for (const char* tabla : {"categorias_maestro cm", "dbo.clientes", "clientes;", ""}) {
        SCOPED_TRACE(tabla);
        Script script;
        script.Modal(1);
        QString codigo = "AZU", descripcion = "antes";
        EXPECT_FALSE(BuscaCatalogo(0, "", "", "Nada", tabla, codigo, descripcion));
        // One record, the notice, proves that the search dialog did not open.
        ASSERT_EQ(script.Records().size(), 1);
        // Both sides are trimmed because with the empty name the expected message ends in the
        // blank after its colon.
        EXPECT_EQ(script.Records()[0].text.trimmed(),
                  (QString("Nombre de tabla no válido para la búsqueda: ") + tabla).trimmed());
        EXPECT_EQ(codigo + descripcion, "AZUantes");
    }
}

TEST_F(BuscaCatalogoTest, CustomersShowTheConfiguredColumnsFromTheFirstOne)
{
    ASSERT_EQ(test::Exec("delete from clientes"), "");
    for (auto c : {std::tuple{7, "ANA"}, {3, "BETO"}})
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", std::get<0>(c)},
                                                 {"sucursal", "001"},
                                                 {"nombre", std::get<1>(c)}}),
                  "");
    // Must be set before the search opens, since the form builds its column list from it.
    gOrdenCamposBuscaClientes = "nombre,numero_cliente";
    // Mode 4 would be the fifth column, but this list has two, so the search falls back to column
    // 0.
    const Resultado r = Busca(4, "", "", "clientes", [](QDialog& d) {
        auto& b = Forma(d);
        EXPECT_EQ(b.qryConsulta->FieldCount(), 2);
        EXPECT_EQ(b.lblBuscar->text(), "Buscar Nombre");   // the mode gives way to column 0
        EXPECT_EQ(Columna(b, 0), (QStringList{"ANA", "BETO"}));
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);
        // BETO has number 3 and ANA number 7, so BETO was first when listed by number; shown by
        // name he is in row 1. Up then reaches ANA.
        EXPECT_EQ(b.GridDatos->currentIndex().row(), 1);   // still on the first by number
        QTest::keyClick(b.GridDatos, Qt::Key_Up);
        QTest::keyClick(b.GridDatos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.codigo, "7");   // the key is numero_cliente wherever the list puts it
    EXPECT_EQ(r.descripcion, "ANA");
}

TEST_F(BuscaCatalogoTest, AccountFilterTakesPolicyThenAccountType)
{
    ASSERT_EQ(test::Exec("delete from cuentas_contables"), "");
    for (auto c : {std::tuple{"100", "I", "N"}, {"200", "I", "D"}, {"300", "E", "N"}})
        ASSERT_EQ(test::InsertaFila("cuentas_contables",
                                    {{"cuenta_poliza", std::get<0>(c)},
                                     {"descripcion", QString("CUENTA ") + std::get<0>(c)},
                                     {"tipo_poliza", std::get<1>(c)},
                                     {"tipo_cuenta", std::get<2>(c)},
                                     {"sucursal", "001"}}),
                  "");
    struct Caso { const char* filtro; QStringList cuentas; };
    const Caso casos[] = {{"I", {"100", "200"}}, {"IN", {"100"}}, {"", {"100", "200", "300"}}};
    for (const Caso& c : casos) {
        QStringList vistas;
        // vistas can be captured by reference because the handler has finished by the time Busca
        // returns.
        const Resultado r = Busca(0, "", c.filtro, "cuentas_contables", [&vistas](QDialog& d) {
            vistas = Columna(Forma(d), 0);
            QTest::keyClick(Forma(d).edtBuscar, Qt::Key_Down);
            QTest::keyClick(Forma(d).GridDatos, Qt::Key_Return);
            return ui::testing::DialogResult;
        });
        EXPECT_EQ(vistas, c.cuentas) << c.filtro;
        EXPECT_EQ(r.codigo, c.cuentas.value(0));
        EXPECT_EQ(r.descripcion, "CUENTA " + c.cuentas.value(0));
    }
}

TEST_F(BuscaCatalogoTest, OrdersOfThisBranchNewestFirstAndTypingDoesNotNarrow)
{
    ASSERT_EQ(test::Exec("delete from pedidos_maestro"), "");
    ASSERT_EQ(test::Exec("delete from pedidos_por_pagar"), "");
    struct P { int id; const char* sucursal; const char* estatus; const char* provedor; };
    // Order 3 has another status and order 4 another branch, so both stay out. That leaves 5, 2
    // and 1, highest id first.
    for (const P& p : {P{1, "001", "C", "P1"}, P{2, "001", "C", "P2"}, P{3, "001", "A", "P1"},
                       P{4, "002", "C", "P1"}, P{5, "001", "C", "P1"}})
        ASSERT_EQ(test::InsertaFila("pedidos_maestro", {{"id_pedido", p.id},
                                                        {"sucursal", p.sucursal},
                                                        {"num_pedido", QString("N%1").arg(p.id)},
                                                        {"estatus", p.estatus},
                                                        {"cod_provedor", p.provedor}}),
                  "");
    // Order 5 is placed in payables. The list without a supplier still shows it; the one for P1
    // must not.
    ASSERT_EQ(test::InsertaFila("pedidos_por_pagar",
                                {{"id_pedido", 5}, {"sucursal", "001"}, {"cod_provedor", "P1"}}),
              "");
    Resultado r = Busca(0, "", "", "pedidos_maestro", [](QDialog& d) {
        auto& b = Forma(d);
        EXPECT_EQ(Columna(b, 0), (QStringList{"5", "2", "1"}));
        Teclea(b.edtBuscar, "2");
        EXPECT_EQ(Columna(b, 0), (QStringList{"5", "2", "1"}));
        b.BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.codigo, "5");
    EXPECT_EQ(r.descripcion, "N5");

    QStringList conProvedor;
    // P1 has orders 1 and 5 with status C in this branch, and payables removes 5. Returning 0
    // closes the form without a choice, as only the list matters here.
    Busca(0, "", "P1", "pedidos_maestro", [&conProvedor](QDialog& d) {
        conProvedor = Columna(Forma(d), 0);
        return 0;
    });
    EXPECT_EQ(conProvedor, QStringList{"1"});   // 5 is already in payables
}

TEST_F(BuscaCatalogoTest, CustomerCardReadSearchesItsFirstEightCharacters)
{
    ASSERT_EQ(test::Exec("delete from clientes"), "");
    // The two cards differ in their eighth character alone: cutting the read at seven would find
    // both customers, and not cutting it would find neither.
    for (auto c : {std::tuple{7, "ANA", "12345678"}, {3, "BETO", "12345679"}, {5, "CARLA", ""}})
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", std::get<0>(c)},
                                                 {"sucursal", "001"},
                                                 {"nombre", std::get<1>(c)},
                                                 {"codigo_alterno", std::get<2>(c)}}),
                  "");
    const Resultado r = Busca(4, "", "", "clientes", [](QDialog& d) {
        auto& b = Forma(d);
        // the customers' columns read as their forms title them, the label too
        EXPECT_EQ(b.lblBuscar->text(), "Buscar No. Alterno");
        EXPECT_EQ(b.GridDatos->model()->headerData(b.ColumnaNumeroCliente, Qt::Horizontal).toString(),
                  QString::fromUtf8("Número"));
        // listed by number, shown in the order of the search column
        EXPECT_EQ(Columna(b, b.ColumnaNumeroCliente), (QStringList{"5", "7", "3"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_EQ(b.lblBuscar->text(), "Buscar RFC");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        // The four characters after the eighth are dropped before the search, so the box shows
        // what was really looked for.
        Teclea(b.edtBuscar, "12345678ABCD");
        EXPECT_EQ(b.edtBuscar->text(), "12345678");
        EXPECT_EQ(Columna(b, b.ColumnaNombre), QStringList{"ANA"});
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);
        QTest::keyClick(b.GridDatos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.codigo, "7");
    EXPECT_EQ(r.descripcion, "ANA");
}

TEST_F(BuscaCatalogoTest, StockLocationModeAcceptsAnEmptyLocation)
{
    ASSERT_EQ(test::Exec("delete from articulos_existencias"), "");
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo='ART1'"), "");
    // The stock list joins articulos_maestro by cod_articulo, so the article needs a row in both
    // tables to appear.
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "ART1"},
                                                      {"descripcion_larga", "TORNILLO"}}),
              "");
    ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "ART1"},
                                                          {"sucursal", "001"},
                                                          {"cod_atributo1", "CH"},
                                                          {"cod_barras", "750001"},
                                                          {"loc_fisica1", "P3"},
                                                          {"loc_fisica2", ""}}),
              "");
    auto elige = [](QDialog& d) {
        QTest::keyClick(Forma(d).edtBuscar, Qt::Key_Down);
        QTest::keyClick(Forma(d).GridDatos, Qt::Key_Return);
        return ui::testing::DialogResult;
    };
    // The mode is the column counted from 0 in the stock list, where 18 is loc_fisica1 and 19
    // loc_fisica2. The second location is empty, yet the search succeeds with an empty code, which
    // other searches refuse.
    Resultado r = Busca(19, "", "", "articulos_existencias", elige);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.codigo, "");
    EXPECT_EQ(r.descripcion, "CH");
    r = Busca(18, "", "", "articulos_existencias", elige);
    EXPECT_EQ(r.codigo, "P3");
    // In mode 0 the key is the first column, cod_barras.
    r = Busca(0, "", "", "articulos_existencias", elige);
    EXPECT_EQ(r.codigo, "750001");
}

TEST_F(BuscaCatalogoTest, GenericsOfAnArticleThenAnySubstance)
{
    for (const char* t : {"articulos_existencias", "articulos_genericos", "sustancias_activas"})
        ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo in ('GEN1','GEN2')"), "");
    // The generics list joins four tables, so each article needs a row in every one of them. It
    // also asks for an empty cod_atributo1, which is why none is given in the stock row.
    for (auto a : {std::tuple{"GEN1", "S1", "PARACETAMOL"}, {"GEN2", "S2", "IBUPROFENO"}}) {
        ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", std::get<0>(a)},
                                                          {"descripcion_larga", std::get<0>(a)}}),
                  "");
        ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", std::get<0>(a)},
                                                              {"sucursal", "001"},
                                                              {"precio_venta", 12.5}}),
                  "");
        ASSERT_EQ(test::InsertaFila("sustancias_activas", {{"codigo_sustancia", std::get<1>(a)},
                                                           {"nombre_sustancia", std::get<2>(a)}}),
                  "");
        ASSERT_EQ(test::InsertaFila("articulos_genericos", {{"cod_articulo", std::get<0>(a)},
                                                            {"codigo_sustancia", std::get<1>(a)},
                                                            {"cantidad", 500},
                                                            {"unidades", "MG"}}),
                  "");
    }
    const Resultado r = Busca(4, "", "", "articulos_genericos", [](QDialog& d) {
        auto& b = Forma(d);
        EXPECT_EQ(Columna(b, 4), QStringList{"GEN2"});   // the start article alone
        EXPECT_EQ(b.ColumnaBusqueda, 0);
        // Typing a search lifts the limit to the start article: both substance codes contain S.
        Teclea(b.edtBuscar, "s");
        EXPECT_EQ(Columna(b, 0), (QStringList{"S1", "S2"}));
        QTest::keyClick(b.edtBuscar, Qt::Key_Down);
        QTest::keyClick(b.GridDatos, Qt::Key_Return);
        return ui::testing::DialogResult;
    }, "GEN2");
    EXPECT_TRUE(r.ok);
    // The key is the article in column 4 and not the substance code S1 that was searched.
    EXPECT_EQ(r.codigo, "GEN1");
    EXPECT_EQ(r.descripcion, "PARACETAMOL");
}

TEST_F(BuscaCatalogoTest, GiftRegistryByNameReturnsTheEvent)
{
    ASSERT_EQ(test::Exec("delete from mesa_regalos_maestro"), "");
    ASSERT_EQ(test::Exec("delete from mesa_regalos_festejados"), "");
    ASSERT_EQ(test::InsertaFila("mesa_regalos_festejados", {{"cod_festejado", "F1"},
                                                            {"nombre", "JUAN PEREZ"}}),
              "");
    ASSERT_EQ(test::InsertaFila("mesa_regalos_maestro", {{"id_evento", "EV7"},
                                                         {"fecha_evento", "2024-05-04 00:00:00"},
                                                         {"cod_festejado", "F1"}}),
              "");
    auto elige = [](QDialog& d) {
        Forma(d).BtnAceptar->click();
        return ui::testing::DialogResult;
    };
    // A plain word as the extra filter looks up the celebrated person's name, and the description
    // is then that name; without it the description is the person's code.
    Resultado r = Busca(0, "", "JUAN", "mesa_regalos_maestro", elige);
    EXPECT_EQ(r.codigo, "EV7");
    EXPECT_EQ(r.descripcion, "JUAN PEREZ");
    r = Busca(0, "", "", "mesa_regalos_maestro", elige);
    EXPECT_EQ(r.codigo, "EV7");
    EXPECT_EQ(r.descripcion, "F1");
    // An extra filter that begins with " and " is taken as a condition on the event. In mode 2 the
    // description is the date with the day first: 2024-05-04 reads 04/05/2024.
    r = Busca(2, "", " and fecha_evento>='2024-01-01'", "mesa_regalos_maestro", elige);
    EXPECT_EQ(r.codigo, "EV7");
    EXPECT_EQ(r.descripcion, "04/05/2024");
}

// Each dialect's statements: the layout row and the first 200 rows; the SQL
// Server texts as that kind has always received them.
TEST_F(BuscaCatalogoTest, StatementsOfBothDialects)
{
    // Dialect 0 limits rows with top after select, dialect 1 with limit at the end. fun_usuarios
    // has neither in its layout statement, but an order.
    struct Caso { const char* tabla; int dialecto; const char* diseno; };
    const Caso casos[] = {
        {"categorias_maestro", 0, "select top 1 * from categorias_maestro"},
        {"categorias_maestro", 1, "select * from categorias_maestro limit 1"},
        {"pedidos_maestro", 0,
         "select top 1 id_pedido,num_pedido,fecha_hora_pedido,cod_provedor,total_pedido from "
         "pedidos_maestro"},
        {"pedidos_maestro", 1,
         "select id_pedido,num_pedido,fecha_hora_pedido,cod_provedor,total_pedido from "
         "pedidos_maestro limit 1"},
        {"fun_usuarios", 0,
         "select clave_usuario,nombre,fecha_expira,estatus,grupo,porcentaje_comision,"
         "cuenta_faltante,cuenta_sobrante from fun_usuarios order by clave_usuario"},
        {"articulos_existencias", 0,
         "select top 1 ae.cod_barras,ae.cod_atributo1,ae.cod_atributo2,ae.sucursal,"
         "ae.cod_articulo,am.descripcion_larga,ae.existencia, ae.piezas_por_empaque, "
         "ae.precio_venta,ae.costo_ultima_entrada, ae.costo_promedio,ae.costo_reposicion,"
         "ae.fecha_ultima_entrada,ae.fecha_ultima_salida,ae.reorden,ae.maximo,ae.cod_promocion,"
         "ae.cod_promocion_fija,ae.loc_fisica1,ae.loc_fisica2 from articulos_existencias ae, "
         "articulos_maestro am  where am.cod_articulo=ae.cod_articulo"},
        {"articulos_genericos", 0,
         "select top 1  sa.codigo_sustancia,sa.nombre_sustancia,ag.cantidad,ag.unidades,"
         "ag.cod_articulo,am.descripcion_larga,ae.precio_venta from sustancias_activas sa, "
         "articulos_genericos ag, articulos_maestro am, articulos_existencias ae where "
         "sa.codigo_sustancia=ag.codigo_sustancia and ag.cod_articulo=am.cod_articulo and "
         "ag.cod_articulo=ae.cod_articulo and ae.cod_atributo1='' order by sa.codigo_sustancia"},
    };
    for (const Caso& c : casos) {
        // A new form for each case, so nothing read for one table can reach the statement of the
        // next. The dialect is set before the statement is built.
        TFrmBuscaCatalogo b;
        b.Tabla = c.tabla;
        gTipoBaseDatos = quint8(c.dialecto);
        EXPECT_EQ(b.SentenciaDiseno(), c.diseno);
    }

    // FormShow sends its statements to the test database, so the dialect has to be back at 1
    // before it runs.
    gTipoBaseDatos = 1;
    TFrmBuscaCatalogo b;
    b.Tabla = "categorias_maestro";
    b.FiltroDefinicion = "3";
    b.Modo = 1;
    b.CodigoInicial = "AZ";
    b.FormShow();   // the first list needs the layout's fields
    // Given again so that the statement below has a start code whatever FormShow did with the
    // first one.
    b.CodigoInicial = "AZ";
    EXPECT_EQ(b.SentenciaDatos(true),
              "select * from categorias_maestro where cod_definicion='3' and cod_categoria >= "
              "'AZ' order by cod_categoria ASC limit 200");
    // The same form gives the other dialect's text, as the global is read each time a statement is
    // built.
    gTipoBaseDatos = 0;
    EXPECT_EQ(b.SentenciaDatos(true),
              "set dateformat ymd select  top 200 * from categorias_maestro where "
              "cod_definicion='3' and cod_categoria >= 'AZ' order by cod_categoria ASC");
    // Without a start code the condition comes from the box: like with % on both sides takes the
    // place of >=. The quote in O'B is doubled, otherwise it would end the SQL string early.
    b.CodigoInicial.clear();
    b.edtBuscar->setText("O'B");
    EXPECT_EQ(b.SentenciaDatos(false),
              "set dateformat ymd select * from categorias_maestro where cod_definicion='3' "
              "and cod_categoria like '%O''B%' order by cod_categoria ASC");
}

TEST_F(BuscaCatalogoTest, ScannerCodeGoesIntoTheBoxAndSearches)
{
    test::Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    // Must come before the search, because the form opens the scanner port as it is shown and the
    // handler expects it open.
    test::EscanerEn(pty);
    const int maestro = pty.master;
    const Resultado r = Busca(2, "3", "", "categorias_maestro", [maestro](QDialog& d) {
        auto& b = Forma(d);
        EXPECT_TRUE(b.ComPortAnyPlaceIBM && b.ComPortAnyPlaceIBM->isOpen());
        // Ten bytes: a blank, seven letters and the line end. The blank must be gone and the
        // letters in upper case when they reach the box, and the line end starts the search with
        // no Return typed.
        EXPECT_EQ(::write(maestro, " azulado\r\n", 10), 10);
        // The port delivers through the event loop, which this wait keeps running for up to three
        // seconds. The list drops from three rows to one when the code has been searched.
        EXPECT_TRUE(QTest::qWaitFor([&b] { return b.DSConsulta->rowCount() == 1; }, 3000));
        EXPECT_EQ(b.edtBuscar->text(), "AZULADO");
        // Mode 2 searches descripcion, and only VERDE AZULADO contains the whole word; AZUL does
        // not.
        EXPECT_EQ(Columna(b, 1), QStringList{"VER"});
        b.BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    EXPECT_EQ(r.codigo, "VER");
}

} // namespace
