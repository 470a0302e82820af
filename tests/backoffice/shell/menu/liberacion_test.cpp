// The release timer with a real catalogue form: the user stays while a tax
// is being added and goes on the next tick after F4, and after a refused F5.
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatImpuesto.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

class LiberacionImpuestos : public test::ArnesCatalogo<TfrmCatImpuesto> {
protected:
    QString EntradaMenu() const override { return "mnuImpuestos"; }
    QString NombreForma() const override { return "frmCatImpuesto"; }
};

TEST_F(LiberacionImpuestos, PanelEmptiesOnTheTickButNotWhileATaxIsInAlta)
{
    SegundosLiberacion(1);
    menu->FormShow();   // the seconds are read when the window shows
    ASSERT_EQ(timer->interval(), 1000);
    gUsuario = "00";
    menu->MuestraUsuario();

    Tecla("F5");
    ASSERT_EQ(forma->Estado, "ALTA");
    QTest::qWait(1600);
    EXPECT_EQ(gUsuario, "00");
    EXPECT_TRUE(menu->PanelUsuario->text().startsWith("Usuario: 00 ")) << menu->PanelUsuario->text().toStdString();

    Tecla("F4");
    EXPECT_EQ(forma->Estado, "");
    QTRY_COMPARE_WITH_TIMEOUT(menu->PanelUsuario->text(), QString("Usuario:  "), 3000);

    // a user without the right, and no authorising user given
    ASSERT_EQ(test::Exec("delete from fun_usuarios where clave_usuario = 'ZZ'"), "");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "ZZ"}, {"nombre", "SIN DERECHOS"}}), "");
    gUsuario = "ZZ";
    menu->MuestraUsuario();
    {
        ui::testing::Script script;
        script.Modal(0);
        Tecla("F5");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(forma->Estado, "");
    // the refusal gave the timer back: a user identified now goes on its tick
    EXPECT_TRUE(timer->isActive());
    gUsuario = "ZZ";
    menu->MuestraUsuario();
    QTRY_COMPARE_WITH_TIMEOUT(menu->PanelUsuario->text(), QString("Usuario:  "), 3000);
    EXPECT_EQ(gUsuario, "");
}

} // namespace
