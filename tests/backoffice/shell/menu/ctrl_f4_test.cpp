// Ctrl+F4 in a document browser of the back office closes its window, as in
// any work area of the desktop, and deletes nothing (the count, the
// price-change and the order browsers).
#include <QAbstractItemView>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/shell/CvnCatalogos.h"
#include "platform/ui/DialogScript.h"
#include "support/Teclado.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "support/corvanta/ArnesPedidos.h"

namespace {

using ui::testing::Script;

class CtrlF4 : public test::ArnesPedidos {
protected:
    void SetUp() override
    {
        ArnesPedidos::SetUp();
        if (!dm)
            return;
        ASSERT_EQ(test::SiembraFuncion(400, "Pedidos", true, false), "");   // the order browser
        ASSERT_NO_FATAL_FAILURE(test::AbreMenuCatalogos(menu));
        gUsuario = QStringLiteral("00");
    }
    void TearDown() override
    {
        menu.reset();
        ArnesPedidos::TearDown();
    }
    std::unique_ptr<TfrmMenuCatalogos> menu;
};

TEST_F(CtrlF4, CierraElExploradorSinBorrarNada)
{
    struct Caso {
        const char* entrada;
        const char* forma;
        const char* tabla;
        const char* lista = nullptr;   // the browser's list, when not its first
    };
    const Caso casos[] = {
        {"mnuInventarioFisico", "FrmBuscaConteo", "conteos_maestro"},
        {"mnuCambioPreciosCostos", "frmCambioCostos", "cambios_costos_maestro"},
        // its list gives Esc to the search box: a close is no Esc
        {"mnuPedidos", "FrmBuscaPedidos", "pedidos_maestro", "GridPedidos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.forma);
        const int filas = test::CuentaFilas(c.tabla);
        menu->Accion(c.entrada)->trigger();
        QWidget* forma = menu->Forma(c.forma);
        ASSERT_TRUE(forma);
        if (!menu->isActiveWindow()) {
            menu->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        }
        // from its list
        auto* lista = forma->findChild<QAbstractItemView*>(c.lista ? QString::fromLatin1(c.lista) : QString());
        ASSERT_TRUE(lista);
        lista->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), lista);
        Script script;
        test::TecleaEnFoco("{Ctrl+F4}");
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(menu->Forma(c.forma), nullptr);
        EXPECT_TRUE(menu->mdiArea->subWindowList().isEmpty());
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(test::CuentaFilas(c.tabla), filas);
    }
}

} // namespace
