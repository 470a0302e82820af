#pragma once
// For the tests that open the windows of the programs from their menus: the
// modules the windows stand on (common, catalogue and sale, on a Corvanta
// database, branch 001, user 00), and the closing of a work area's windows.
#include <QApplication>
#include <QMdiArea>
#include <gtest/gtest.h>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "pos/sale/CvnDMVentas.h"
#include "support/TestDatabase.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

namespace test {

class VentanasProgramas : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(CreaBaseCorvanta().isEmpty());
        gSucursal = "001";
        gUsuario = "00";
        dm = ConectaDMComun();
        ASSERT_TRUE(dm);
        ASSERT_TRUE(dm->CargaGenerales());
        corvanta = ConectaDMCorvanta();
        venta = ConectaDMVenta();
    }
    void TearDown() override
    {
        DescartaDMVenta(venta);
        DescartaDMCorvanta(corvanta);
        DescartaDMComun(dm);
        gSucursal.clear();
        gUsuario.clear();
    }

    std::unique_ptr<TDMComun> dm;
    std::unique_ptr<TDMCorvanta> corvanta;
    std::unique_ptr<TDMVenta> venta;
};

// Closes every window of the work area and lets them go.
inline void CierraSubventanas(QMdiArea& area)
{
    area.closeAllSubWindows();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace test
