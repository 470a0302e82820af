/*
 * Drives the attribute picker with real key events over seeded rows and checks both what it lists
 * and the pair it hands back. AgregaFilas supplies the articles and their variants to the fixture.
 * Most tests go through Elige, which locates the article, queues a handler for the modal picker,
 * calls BuscaAtributos and packs the outcome into an Eleccion. The handler runs while the dialog
 * is open, so checks on the list, focus and labels sit in the lambdas, and checks on the returned
 * values come after them. Branch, attribute use and scanner port are globals that SetUp sets again
 * before each test.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "core/search/CvnBuscaAtributo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposSucursal.h"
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

// The cast is unchecked, so this may be called only on the picker itself, as the handlers queued
// first in Elige do, and not on a notice.
TFrmBuscaAtributos& Forma(QDialog& d)
{
    return static_cast<TFrmBuscaAtributos&>(d);
}

// Each listed row as "attribute 1/attribute 2".
QStringList Pares(TFrmBuscaAtributos& p)
{
    QStringList r;
    // Reads the model and not the view, so a hidden attribute column still shows up in the pair. A
    // row with both attributes blank becomes "/".
    for (int i = 0; i < p.DSExistencias->rowCount(); ++i)
        r << p.DSExistencias->DisplayText(i, 0).trimmed() + "/" +
                 p.DSExistencias->DisplayText(i, 1).trimmed();
    return r;
}

// Clears before inserting so that leftover rows cannot mix with these. It returns void because the
// ASSERT macros need that, and a failed one leaves the remaining rows unseeded.
void AgregaFilas()
{
    // The definitions table is emptied whole, while the two article tables lose just the codes
    // starting with V.
    for (const char* tabla : {"categorias_definicion"})
        ASSERT_EQ(test::Exec(QString("delete from ") + tabla), "") << tabla;
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo like 'V%'"), "");
    ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo like 'V%'"), "");
    auto variante = [](const char* codigo, const char* sucursal, const char* a1, const char* a2,
                       const char* barras) {
        return V{{"cod_articulo", codigo}, {"cod_atributo1", a1},   {"cod_atributo2", a2},
                 {"sucursal", sucursal},   {"cod_barras", barras},  {"existencia", 2},
                 {"precio_venta", 99},     {"cod_promocion", ""},   {"cod_promocion_fija", ""},
                 {"piezas_por_empaque", 1}};
    };
    // The V001 variants go in unsorted (M/RO, G, M/AZ, CH), so a sorted list cannot come from
    // insertion order. The blank pair is the article's own row, and XG belongs to branch 002, so
    // neither may appear when the picker opens. In V002 attribute 1 is blank throughout.
    const QList<QPair<QString, V>> filas = {
        {"categorias_definicion", {{"cod_definicion", "1"}, {"descripcion", "FAMILIA"}}},
        {"categorias_definicion", {{"cod_definicion", "2"}, {"descripcion", "TALLA"}}},
        {"articulos_maestro", {{"cod_articulo", "V001"}, {"descripcion_corta", "PLAYERA"},
                               {"descripcion_larga", "PLAYERA DE ALGODON"}, {"cod_subcate1", "2"},
                               {"cod_subcate2", ""}, {"activo", "S"}, {"inventariable", "S"},
                               {"usa_bascula", "N"}}},
        {"articulos_maestro", {{"cod_articulo", "V002"}, {"descripcion_corta", "GORRA"},
                               {"descripcion_larga", "GORRA"}, {"cod_subcate1", ""},
                               {"cod_subcate2", "2"}, {"activo", "S"}, {"inventariable", "S"},
                               {"usa_bascula", "N"}}},
        {"articulos_existencias", variante("V001", "001", "", "", "V0")},
        {"articulos_existencias", variante("V001", "001", "M", "RO", "VM-RO")},
        {"articulos_existencias", variante("V001", "001", "G", "", "VG")},
        {"articulos_existencias", variante("V001", "001", "M", "AZ", "VM-AZ")},
        {"articulos_existencias", variante("V001", "001", "CH", "", "VCH")},
        {"articulos_existencias", variante("V001", "002", "XG", "", "VXG")},
        {"articulos_existencias", variante("V002", "001", "", "RO", "G-RO")},
        {"articulos_existencias", variante("V002", "001", "", "AZ", "G-AZ")},
    };
    for (const auto& [tabla, valores] : filas)
        ASSERT_EQ(test::InsertaFila(tabla, valores), "") << tabla.toStdString();
}

// The starting values match no seeded attribute, so a pair left untouched can be told from one
// written as empty.
struct Eleccion {
    bool ok = false;
    QString atributo1 = QStringLiteral("antes1");
    QString atributo2 = QStringLiteral("antes2");
    QStringList avisos;
};

class BuscaAtributoTest : public test::ModuloSembrado<AgregaFilas> {
protected:
    void SetUp() override
    {
        // Must be the branch of the seeded variants, since the list is limited to it.
        gSucursal = "001";
        // Needed for each test: one of them turns this off and TearDown does not turn it back on.
        gUsaAtributos = true;
        gEnlaceConcentrador = 0;
        gCalculaCamposExistencias = false;
        gPuertoScaner.clear();
        gBaudRatePuertoScaner = 0;
        ModuloSembrado::SetUp();
    }

    void TearDown() override
    {
        gPuertoScaner.clear();
        gBaudRatePuertoScaner = 0;
        ModuloSembrado::TearDown();
    }

    // The picker for codigo, answered by h; the next `avisos` notices are answered as read.
    Eleccion Elige(const QString& codigo, const QString& def1, const QString& def2,
                   ui::testing::ModalHandler h, int avisos = 0)
    {
        // The article has to be located first, because its current record supplies the short
        // description passed to the picker.
        QString error;
        EXPECT_TRUE(dm->LocalizaArticulo(codigo, "", "", error));
        Script script;
        // Queued before the call, since BuscaAtributos does not return until its dialogs are
        // answered. The picker comes first and the notices follow.
        script.Modal(std::move(h));
        for (int i = 0; i < avisos; ++i)
            script.Modal(1);
        Eleccion e;
        e.ok = BuscaAtributos(codigo, dm->DataArticulos->FieldByName("descripcion_corta").AsString(),
                              def1, def2, e.atributo1, e.atributo2);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        // Record 0 is the picker, so with one notice expected two records leave one text.
        for (const auto& rec : script.Records().mid(1))
            e.avisos << rec.text.trimmed();
        EXPECT_FALSE(gCalculaCamposExistencias);   // as it was before
        return e;
    }
};

TEST_F(BuscaAtributoTest, ListsTheVariantsOfThisBranchAndReturnsTheChosenPair)
{
    const Eleccion e = Elige("V001", "2", "", [](QDialog& d) {
        auto& p = Forma(d);
        EXPECT_EQ(p.windowTitle(), "Seleccione atributos de artículo  V001   PLAYERA");
        // ordered by attribute 1, then 2; neither the article's own row nor another branch
        EXPECT_EQ(Pares(p), (QStringList{"CH/", "G/", "M/AZ", "M/RO"}));
        EXPECT_EQ(p.DSExistencias->headerData(0, Qt::Horizontal).toString(), "TALLA");
        // No definition was given for attribute 2, so its column is hidden.
        EXPECT_TRUE(p.GridAtributos->isColumnHidden(1));
        EXPECT_EQ(p.lblBuscar->text(), "Buscar por TALLA");
        EXPECT_EQ(p.DSExistencias->DisplayText(0, 5), "$99.00");
        EXPECT_TRUE(p.edtBuscar->hasFocus());
        QTest::keyClick(p.edtBuscar, Qt::Key_Down);   // into the grid, first row
        EXPECT_TRUE(p.GridAtributos->hasFocus());
        // Down from the box landed on row 0, so three more steps reach row 3, M/RO.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(p.GridAtributos, Qt::Key_Down);
        QTest::keyClick(p.GridAtributos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.atributo1, "M");
    EXPECT_EQ(e.atributo2, "RO");
}

TEST_F(BuscaAtributoTest, TypingFiltersTheSearchColumnAndOkKeepsTheRowChosen)
{
    const Eleccion e = Elige("V001", "2", "", [](QDialog& d) {
        auto& p = Forma(d);
        QTest::keyClicks(p.edtBuscar, "m");
        EXPECT_EQ(p.edtBuscar->text(), "M");
        EXPECT_EQ(Pares(p), (QStringList{"M/AZ", "M/RO"}));
        // an empty box lists the rows whose attribute 1 is empty, not all
        QTest::keyClick(p.edtBuscar, Qt::Key_Backspace);
        EXPECT_EQ(Pares(p), QStringList{"/"});

        // F2 steps through attribute 2 even though its column is hidden, and without a definition
        // the label falls back to "Atributo2".
        QTest::keyClick(p.edtBuscar, Qt::Key_F2);
        EXPECT_EQ(p.lblBuscar->text(), "Buscar por Atributo2");
        QTest::keyClick(p.edtBuscar, Qt::Key_F2);
        EXPECT_EQ(p.lblBuscar->text(), QString::fromUtf8("Buscar por Código Barras"));
        EXPECT_EQ(p.DSExistencias->headerData(2, Qt::Horizontal, Qt::BackgroundRole)
                      .value<QBrush>().color(),
                  kColorColumnaBusqueda);
        // The text is matched against the bar code now: VM-RO contains VM-R and VM-AZ does not.
        QTest::keyClicks(p.edtBuscar, "vm-r");
        EXPECT_EQ(Pares(p), QStringList{"M/RO"});
        // choosing writes attribute 1 into the box: the list must stay on the row
        p.BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.atributo1, "M");
    EXPECT_EQ(e.atributo2, "RO");
}

TEST_F(BuscaAtributoTest, TitleClickSortsAndWrapsToTheFirstColumn)
{
    Elige("V001", "2", "1", [](QDialog& d) {
        auto& p = Forma(d);
        EXPECT_EQ(p.DSExistencias->headerData(1, Qt::Horizontal).toString(), "FAMILIA");
        // Emits the header's signal directly, without a mouse event. CH and G tie on a blank
        // attribute 2 and come out by attribute 1 ascending, although G was inserted first.
        p.GridAtributos->horizontalHeader()->sectionClicked(1);   // attribute 2, descending
        EXPECT_EQ(p.ColumnaBusqueda, 1);
        EXPECT_EQ(p.lblBuscar->text(), "Buscar por FAMILIA");
        EXPECT_EQ(Pares(p), (QStringList{"M/RO", "M/AZ", "CH/", "G/"}));
        p.GridAtributos->horizontalHeader()->sectionClicked(4);   // not searchable: attribute 1
        EXPECT_EQ(p.ColumnaBusqueda, 0);
        EXPECT_EQ(p.Direccion, " ASC");
        EXPECT_EQ(Pares(p), (QStringList{"CH/", "G/", "M/AZ", "M/RO"}));
        QTest::keyClick(p.edtBuscar, Qt::Key_F2, Qt::ShiftModifier);   // wraps to the bar code
        EXPECT_EQ(p.ColumnaBusqueda, 2);
        return 0;
    });
}

TEST_F(BuscaAtributoTest, RefusesARowWithoutAttributeAndCancelsFromTheBox)
{
    Eleccion e = Elige("V001", "2", "", [](QDialog& d) {
        auto& p = Forma(d);
        // The opening list leaves out the article's own row, so a character is typed and erased to
        // make the filter run with an empty text, which lists it.
        QTest::keyClicks(p.edtBuscar, "X");
        QTest::keyClick(p.edtBuscar, Qt::Key_Backspace);   // the article's own row
        p.BtnAceptar->click();
        EXPECT_TRUE(d.isVisible());
        // Asks the dialog for its focus widget because hasFocus also needs the window to be
        // active, which it may not be just after the notice.
        EXPECT_EQ(d.focusWidget(), p.edtBuscar);
        QApplication::setActiveWindow(&d);   // back from the notice
        p.GridAtributos->setFocus();
        EXPECT_TRUE(p.GridAtributos->hasFocus());
        QTest::keyClick(p.GridAtributos, Qt::Key_Escape);   // back to the box, still open
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(p.edtBuscar->hasFocus());
        QTest::keyClick(p.edtBuscar, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return ui::testing::DialogResult;
    }, 1);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.avisos, QStringList{"Atributo  no existente"});
    EXPECT_EQ(e.atributo1, "antes1");
    EXPECT_EQ(e.atributo2, "antes2");

    // attributes not in use: nothing shown, nothing changed
    gUsaAtributos = false;
    // Nothing is queued here; the empty record list is what shows that no dialog opened.
    Script script;
    QString a1 = "antes1", a2 = "antes2";
    EXPECT_FALSE(BuscaAtributos("V001", "PLAYERA", "2", "", a1, a2));
    EXPECT_TRUE(script.Records().isEmpty());
    EXPECT_EQ(a1 + a2, "antes1antes2");
}

TEST_F(BuscaAtributoTest, AnArticleKeptByAttributeTwoAloneIsChosenByIt)
{
    const Eleccion e = Elige("V002", "", "2", [](QDialog& d) {
        auto& p = Forma(d);
        EXPECT_TRUE(p.GridAtributos->isColumnHidden(0));
        EXPECT_EQ(p.DSExistencias->headerData(1, Qt::Horizontal).toString(), "TALLA");
        EXPECT_EQ(Pares(p), (QStringList{"/AZ", "/RO"}));
        // Return without moving takes row 0, which is AZ by the order of attribute 2.
        p.GridAtributos->setFocus();
        QTest::keyClick(p.GridAtributos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.atributo1, "");
    EXPECT_EQ(e.atributo2, "AZ");
}

// The SQL Server text of a search stays as that kind has always received it.
TEST_F(BuscaAtributoTest, SqlServerFilterStatementIsKept)
{
    TFrmBuscaAtributos p;
    p.CodigoArticulo = "V001";
    // Selects the SQL Server text; it is set back to 1 before the checks so that later tests do
    // not inherit it.
    gTipoBaseDatos = 0;
    // The blanks around the text are trimmed but its case is kept; capitals come from the box, not
    // from this method.
    const QString con = p.SentenciaFiltro(" m ");
    const QString sin = p.SentenciaFiltro("");
    gTipoBaseDatos = 1;
    EXPECT_EQ(con, "set dateformat ymd  select * from articulos_existencias where "
                   "cod_articulo='V001' and sucursal='001' and cod_atributo1 like '%m%' order by "
                   "cod_atributo1");
    // An empty text compares for equality, because like '%%' would match all non-null attributes
    // instead of the blank ones.
    EXPECT_EQ(sin, "set dateformat ymd  select * from articulos_existencias where "
                   "cod_articulo='V001' and sucursal='001' and cod_atributo1 = '' order by "
                   "cod_atributo1");
}

TEST_F(BuscaAtributoTest, ScannedCodeGoesIntoTheBoxAndFilters)
{
    test::Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    // Has to come before Elige, as the picker is expected to have the port open by the time the
    // handler runs.
    test::EscanerEn(pty);
    const Eleccion e = Elige("V001", "2", "", [&pty](QDialog& d) {
        auto& p = Forma(d);
        EXPECT_TRUE(p.ComPortAnyPlaceIBM && p.ComPortAnyPlaceIBM->isOpen());
        // The scanned text filters the current search column, and VCH would match no attribute 1.
        QTest::keyClick(p.edtBuscar, Qt::Key_F2, Qt::ShiftModifier);   // bar code column
        EXPECT_EQ(::write(pty.master, " VCH\r\n", 6), 6);
        // The bytes arrive through the event loop, so this keeps it running for up to 3 seconds
        // until the four rows shrink to one. The leading space and the line end are gone from the
        // box's text.
        EXPECT_TRUE(QTest::qWaitFor([&p] { return p.DSExistencias->rowCount() == 1; }, 3000));
        EXPECT_EQ(p.edtBuscar->text(), "VCH");
        QTest::keyClick(p.edtBuscar, Qt::Key_Return);   // the default button
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.atributo1, "CH");
    EXPECT_EQ(e.atributo2, "");
}

} // namespace
