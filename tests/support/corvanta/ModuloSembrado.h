#pragma once
// A test suite on the common data module over this executable's seeded
// database, with rows of its own added once:
//
//   void AgregaFilas() { ASSERT_EQ(test::InsertaFila("cajas", {...}), ""); ... }
//
//   class BusquedasTest : public test::ModuloSembrado<AgregaFilas> {
//   protected:
//       void SetUp() override
//       {
//           gSucursal = "001";             // what the connection must see
//           ModuloSembrado::SetUp();
//           if (!dm)                       // skipped, or no connection
//               return;
//           dm->PreparaCamposCalculadosBusquedas();
//       }
//   };
//
// Each seeding function runs once per executable (the database is the
// executable's), before the first test of the first suite that names it,
// in the order named: suites that share rows name the same function, a
// suite with rows of its own names both (ModuloSembrado<AgregaFilas,
// AgregaConteos>). A seeding failure fails that suite once; it is not run
// again. Every test gets `dm` connected through ConectaDMComun and freed
// after it. Without a test server the tests are skipped.
#include <gtest/gtest.h>
#include <memory>

#include "core/datamodule/CvnDMComun.h"
#include "support/TestDatabase.h"
#include "support/corvanta/ModuloComun.h"

namespace test {

using Siembra = void (*)();

// Runs `siembra` unless it already ran in this executable; false when it
// failed (now or before).
bool SiembraUnaVez(Siembra siembra);

// The executable's seeded database exists (it is made on first use).
bool BaseSembradaLista();

template <Siembra... Siembras>
class ModuloSembrado : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (Server().socket.isEmpty() || !BaseSembradaLista())
            return;
        static_cast<void>((SiembraUnaVez(Siembras) && ...));
    }

    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        dm = ConectaDMComun();
        ASSERT_TRUE(dm);
    }

    void TearDown() override { DescartaDMComun(dm); }

    std::unique_ptr<TDMComun> dm;
};

} // namespace test
