// The fixed texts of windows of several programs, from one table: each
// window made offscreen, the labels of one of its groups (and the chosen
// item of a choice there) as the user reads them.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "backoffice/articles/CvnCatArticulo.h"
#include "backoffice/articles/CvnListadosConteo.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/ui/DialogScript.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

// The labels of the window's group of that title, then the checked item of
// a choice in it, joined by "|"; "(sin grupo)" when no group has the title.
QString Grupo(QWidget& ventana, const QString& titulo)
{
    for (QGroupBox* g : ventana.findChildren<QGroupBox*>()) {
        if (g->title() != titulo)
            continue;
        QStringList textos;
        for (QLabel* l : g->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                textos << l->text();
        for (QRadioButton* r : g->findChildren<QRadioButton*>())
            if (r->isChecked())
                textos << r->text();
        return textos.join('|');
    }
    return QStringLiteral("(sin grupo)");
}

class Textos : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        gSucursal = "001";
        gUsuario = "00";
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        ASSERT_TRUE(dm->CargaGenerales());
        corvanta = test::ConectaDMCorvanta();
    }
    void TearDown() override
    {
        test::DescartaDMCorvanta(corvanta);
        test::DescartaDMComun(dm);
        gSucursal.clear();
        gUsuario.clear();
    }
    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMCorvanta> corvanta;
};

TEST_F(Textos, GroupsShowTheirCaptionsAndLabels)
{
    ui::testing::Script script;
    TfrmMenuCatalogos menu;
    menu.resize(1024, 768);
    const QDateTime conteo(QDate(2024, 6, 9), QTime(10, 0));
    struct Caso {
        const char* ventana;
        std::function<QWidget*()> abre;   // null: not ours to delete
        bool propia;
        const char* grupo;
        const char* muestra;
    };
    const Caso casos[] = {
        {"TfrmCatArticulo", [] { return new TfrmCatArticulo; }, true, "Costos y margenes de utilidad",
         "Costo promedio|Costo última entrada|Costo actualizado"},
        {"TfrmInventarioRepGeneral", [&] { return new TfrmInventarioRepGeneral("001", conteo); }, true,
         "Filtro de cantidades contadas", "Cantidades"},
        {"TfrmInventarioRepComparativo", [&] { return new TfrmInventarioRepComparativo("001", conteo); }, true,
         "Filtro de Conteos", "Conteo"},
        {"TFrmPideAltasCliente", [] { return new TFrmPideAltasCliente; }, true, "Puntos Frecuentes",
         "Acumulados|Utilizados"},
        {"frmCatCliente", [&] { return menu.AbreFormaCatalogo("frmCatCliente"); }, false,
         "Seleccion de reporte", "General"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ventana);
        QWidget* w = c.abre();
        ASSERT_TRUE(w);
        std::unique_ptr<QWidget> propia(c.propia ? w : nullptr);
        w->show();
        QApplication::processEvents();
        EXPECT_EQ(Grupo(*w, QString::fromUtf8(c.grupo)), QString::fromUtf8(c.muestra));
    }
    menu.findChild<QMdiArea*>()->closeAllSubWindows();
    QApplication::processEvents();
}

} // namespace
