// The customer groups catalogue: the limit rows of the category
// definitions, the overall limits filled from them, the repeated number, and
// the report range taken by whole group numbers.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatGrupoClientes.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "FuncionesClientes.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// Drives the customer groups form through its keys and boxes, then checks the result in the form's
// dataset, in the stored rows, in the notices shown and in the report's text. The fixture seeds
// five groups and two named definitions, and the tests rely on those exact numbers and names.
// Edits start with F5 for a new group or F7 for an existing one, and F3 tries to save them. The
// overall limits are filled when focus enters their boxes, so the order of the setFocus calls
// matters.
void SiembraGrupos()
{
    ASSERT_EQ(test::Exec("delete from clientes_grupos"), "");
    // The numbers sort differently as text (100, 120, 200, 3, 5) than as numbers, which the report
    // range test depends on.
    for (const int n : {3, 5, 100, 120, 200})
        ASSERT_EQ(test::InsertaFila("clientes_grupos",
                                    {{"num_grupo", n}, {"nombre", "GRUPO " + QString::number(n)}}),
                  "");
    // only definitions 1 and 2 exist
    ASSERT_EQ(test::Exec("delete from categorias_definicion where cod_definicion not in ('1','2')"), "");
    // An update that matches no row is no error, so definitions 1 and 2 must already be in the
    // table for these names to take hold.
    ASSERT_EQ(test::Exec("update categorias_definicion set descripcion='LINEA' where cod_definicion='1'"), "");
    ASSERT_EQ(test::Exec("update categorias_definicion set descripcion='MARCA' where cod_definicion='2'"), "");
}

class GruposClientes
    : public test::ArnesCatalogo<TfrmCatGrupoClientes, prueba::SiembraFuncionesClientes, SiembraGrupos> {
protected:
    QString EntradaMenu() const override { return "mnuGruposClientes"; }
    QString NombreForma() const override { return "frmCatGrupoCliente"; }
};

TEST_F(GruposClientes, OnlyTheExistingDefinitionsShowTheirRows)
{
    QStringList visibles;
    // isHidden is true only for a label hidden explicitly, so one on a page not in front still
    // counts. The texts are gathered in array order, so the comparison checks the order too.
    for (QLabel* l : forma->lblCategoria)
        if (!l->isHidden())
            visibles << l->text();
    EXPECT_EQ(visibles, QStringList({"LINEA", "MARCA"}));
    EXPECT_TRUE(forma->dbeUnidades[2]->isHidden());
}

TEST_F(GruposClientes, OverallLimitsAreFilledFromTheDefinitionsWhenZero)
{
    Tecla("F5");
    Escribe("dbeClave", "7");
    Escribe("dbeNombre", "MAYORISTAS");
    data::Query& d = *forma->Datos();
    d.FieldByName("limite_udes_categ1").SetAsInteger(10);
    // Definition 3 has no row on the form, yet its limit still counts in the total: 10 + 0 + 5 =
    // 15.
    d.FieldByName("limite_udes_categ3").SetAsInteger(5);
    d.FieldByName("limite_impo_categ1").SetAsFloat(100.25);
    d.FieldByName("limite_impo_categ2").SetAsFloat(0.5);
    forma->dbeLimiteUnidades->setFocus();
    EXPECT_EQ(d.FieldByName("limite_unidades").AsInteger(), 15);
    forma->dbeLimiteImporte->setFocus();
    EXPECT_DOUBLE_EQ(d.FieldByName("limite_importe").AsFloat(), 100.75);
    // a value other than 0 is left alone
    d.FieldByName("limite_unidades").SetAsInteger(40);
    forma->dbeNombre->setFocus();
    forma->dbeLimiteUnidades->setFocus();
    // The definitions still add up to 15, so a second fill would show here as 15 instead of 40.
    EXPECT_EQ(d.FieldByName("limite_unidades").AsInteger(), 40);
    Script script;
    Tecla("F3");
    EXPECT_EQ(test::Valor("select limite_unidades from clientes_grupos where num_grupo=7").toInt(), 40);
}

// A limit typed with a letter keeps its text when the overall limit is
// filled on entering its box, and the save refuses it by name: nothing is
// stored (it was put back to the old value and saved without a word).
TEST_F(GruposClientes, ALimitTypedWithALetterIsRefusedWhenTheOverallLimitIsFilled)
{
    // Both overall limits start at 0 so that entering their boxes triggers the fill, and 7.5 is
    // the known old value to compare with after each refused save.
    ASSERT_EQ(test::Exec("update clientes_grupos set limite_impo_categ2 = 7.5, limite_importe = 0, "
                         "limite_unidades = 0 where num_grupo = 5"),
              "");
    // The row was changed directly in the database, so the form must reload it before Locate and
    // F7.
    forma->sMnRefreshClick();
    ASSERT_TRUE(forma->Datos()->Locate("num_grupo", 5));
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    // Index 1 is the second definition, MARCA: first its amount box, then its units box.
    for (QLineEdit* caja : {forma->dbeImportes[1], forma->dbeUnidades[1]}) {
        SCOPED_TRACE(caja->objectName().toStdString());
        caja->setFocus();
        caja->selectAll();
        QTest::keyClicks(caja, "12a");
        // into the overall limits, which are filled from the others
        forma->dbeLimiteUnidades->setFocus();
        forma->dbeLimiteImporte->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(caja->text(), "12a");
        Script script;
        Tecla("F3");
        // named by its definition's row
        EXPECT_EQ(script.Texts(), QStringList{"Valor numerico invalido en MARCA"});
        EXPECT_EQ(forma->Estado, "MODIFICA");
        // In the second pass the amount box holds a valid 3, but the refused units box keeps the
        // whole row from being stored, so 7.5 remains.
        EXPECT_DOUBLE_EQ(test::Valor("select limite_impo_categ2 from clientes_grupos where num_grupo=5").toDouble(),
                         7.5);
        // A valid number goes back in so that the next pass has a single bad box and the notice
        // can only come from that one.
        caja->setFocus();
        caja->selectAll();
        QTest::keyClicks(caja, "3");
    }
}

TEST_F(GruposClientes, ARepeatedNumberIsRefusedAndEmptied)
{
    const int grupos = test::CuentaFilas("clientes_grupos");
    Script script;
    Tecla("F5");
    Escribe("dbeClave", "3");
    Escribe("dbeNombre", "OTRO");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList({"El grupo de cliente: 3, ya se encuentra registrado."}));
    EXPECT_EQ(forma->Estado, "ALTA");
    // The form stays in ALTA with the number box empty, ready for another number.
    EXPECT_EQ(forma->dbeClave->text(), "");
    EXPECT_EQ(test::CuentaFilas("clientes_grupos"), grupos);
}

TEST_F(GruposClientes, ReportRangeTakesWholeGroupNumbers)
{
    forma->LlenaRangoGrupos();
    forma->rango.todos->setChecked(false);
    // A failed ASSERT inside the lambda leaves only the lambda, not the test. findData gives -1
    // for a group that is not in the list.
    auto elige = [](QComboBox* c, int grupo) {
        const int i = c->findData(grupo);
        ASSERT_GE(i, 0) << grupo;
        c->setCurrentIndex(i);
    };
    // Compared as text, 5 comes after 120 and the range would hold nothing; as numbers it takes 5,
    // 100 and 120.
    elige(forma->rango.inicial, 5);
    elige(forma->rango.final, 120);
    Script script;
    script.Modal(0);   // the preview
    Tecla("F9");
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    for (const char* nombre : {"GRUPO 5", "GRUPO 100", "GRUPO 120"})
        EXPECT_TRUE(texto.contains(nombre)) << nombre;
    for (const char* nombre : {"GRUPO 3", "GRUPO 200"})
        EXPECT_FALSE(texto.contains(nombre)) << nombre;
    EXPECT_TRUE(texto.contains("LINEA"));
    // Definition 3 does not exist, so its heading is this general one instead of a description.
    EXPECT_TRUE(texto.contains("Atributo 3"));
}

} // namespace
