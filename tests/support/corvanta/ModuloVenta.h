#pragma once
// The sale module for the tests of pos/: made on the connected common
// module (see ModuloComun.h) and left in DMVenta, which it clears when it
// goes. Header only: the support library is linked by tests that do not
// link the point of sale.
#include <gtest/gtest.h>
#include <memory>

#include "core/datamodule/CvnDMComun.h"
#include "pos/sale/CvnDMVentas.h"

namespace test {

// nullptr (and a test failure) without DMComun.
inline std::unique_ptr<TDMVenta> ConectaDMVenta()
{
    if (!DMComun) {
        ADD_FAILURE() << "el módulo de ventas necesita el módulo común conectado";
        return nullptr;
    }
    auto venta = std::make_unique<TDMVenta>();
    EXPECT_EQ(DMVenta, venta.get()) << "el módulo de ventas no quedó en DMVenta";
    return venta;
}

// Frees the module (DMVenta is cleared by it).
inline void DescartaDMVenta(std::unique_ptr<TDMVenta>& venta)
{
    venta.reset();
}

} // namespace test
