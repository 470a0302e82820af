// A kit made in the article form, of a demo article whose mark the seed left
// blank, opens in the till's kit editor with its components: both programs
// read a kit's mark by one rule.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/articles/CvnCatArticulo.h"
#include "core/search/CvnRejillaDetalle.h"
#include "platform/data/Query.h"
#include "pos/sale/CvnEditaComponentes.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "support/corvanta/ModuloVenta.h"

namespace {

using ui::testing::Script;

// Runs as the harness's seed function and returns void because the ASSERT macros leave through a
// bare return. A generales row is added when the table is empty, so that the update of
// numero_sucursal has a row to change and a row seeded by another suite is kept.
void SiembraKitCaja()
{
    // as the other suites of the form seed them: whichever runs first
    for (const int f : {222, 223, 263})
        ASSERT_EQ(test::SiembraFuncion(f, "ARTICULOS " + QString::number(f), true), "");
    if (test::Valor("select count(*) from generales").toInt() == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}}), "");
    }
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001'"), "");
}

class KitCaja : public test::ArnesCatalogo<TfrmCatArticulo, SiembraKitCaja> {
protected:
    // The till's data module goes before the form's harness, then the rows the test wrote are
    // removed. The blank mark on 1008 is put back because the test asserts it at its start; EXPECT
    // lets the later statements run when one fails.
    void TearDown() override
    {
        test::DescartaDMVenta(venta);
        ArnesCatalogo::TearDown();
        for (const char* sql : {"delete from articulos_componentes where cod_articulo_base = '1008'",
                                "delete from articulos_componentes_edicion",
                                "update articulos_maestro set tiene_componentes = '' where cod_articulo = '1008'"})
            EXPECT_EQ(test::Exec(sql), "");
    }
    QString EntradaMenu() const override { return "mnuArticulos"; }
    QString NombreForma() const override { return "frmCatArticulo"; }

    // Kept in the fixture instead of the test body, so TearDown can discard it even after an
    // ASSERT has left the test early.
    std::unique_ptr<TDMVenta> venta;
};

} // namespace

TEST_F(KitCaja, AKitMadeInTheBackOfficeOpensAtTheTillWithItsComponents)
{
    // Precondition: 1005 will be the component and 1008 the kit, and both must start with a blank
    // mark for the choice in the form to mean something.
    ASSERT_EQ(test::CuentaFilas("articulos_maestro", "cod_articulo in ('1005', '1008') and tiene_componentes = ''"),
              2);
    forma->sMnRefreshClick();
    ASSERT_TRUE(forma->Datos()->Locate("cod_articulo", "1008"));
    Tecla("F7");
    // "S  SI ( NO IMPRIMIR )" by its key, on its page
    Control<QTabWidget>("pagDetalle")->setCurrentWidget(Control<QWidget>("tabComponentes"));
    auto* marca = Control<QComboBox>("cmbTieneComponentes");
    ASSERT_TRUE(marca);
    marca->setFocus();
    QTest::keyClick(marca, Qt::Key_S);
    ASSERT_TRUE(marca->currentText().startsWith('S')) << marca->currentText().toStdString();
    auto* rejilla = Control<TRejillaDetalle>("dbgComponente");
    ASSERT_TRUE(rejilla && rejilla->Editable());
    {
        Script script;
        ASSERT_TRUE(rejilla->Agrega());
        rejilla->Datos()->FieldByName("cod_componente").SetAsString("1005");
        rejilla->Guarda();
        QCoreApplication::processEvents();
        EXPECT_TRUE(script.Records().isEmpty()) << script.Texts().join('|').toStdString();
    }
    {
        Script script;
        // The answer is queued before F3, since saving opens a modal question and the key call
        // does not return until that is closed.
        script.Modal(7);   // the kit keeps its price
        Tecla("F3");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    ASSERT_EQ(test::Valor("select tiene_componentes from articulos_maestro where cod_articulo = '1008'").toString(),
              "S");

    // at the till
    venta = test::ConectaDMVenta();
    ASSERT_TRUE(venta);
    Script script;
    QString kit;
    QStringList filas;
    // Runs inside the modal loop that EditaComponentes opens. What it reads goes to the outer kit
    // and filas, because the checks on them come after the call has returned.
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TfrmEditaComponentes&>(d);
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::keyClicks(f.edtBuscar, "1008");
        QTest::keyClick(f.edtBuscar, Qt::Key_Return);
        kit = f.Kit;
        const data::DataSet& c = *f.DataGridComponentes;
        // Rows with a blank code are passed over, so the comparison below covers the filled rows
        // alone.
        for (int fila = 0; fila < c.RecordCount(); ++fila) {
            const QString codigo = c.RowValue(fila, c.FieldByName("CodArticulo").Index()).toString();
            if (!codigo.isEmpty())
                filas << codigo + " " + c.RowValue(fila, c.FieldByName("Nombre").Index()).toString();
        }
        f.edtBuscar->setFocus();
        f.done(QDialog::Rejected);
        return ui::testing::DialogResult;
    });
    EditaComponentes();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(kit, "1008");
    EXPECT_EQ(filas, QStringList{"1005 AGUA PURIFICADA 600ML"});
}
