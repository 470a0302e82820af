/*
 * Gives the tests built on it a connected data module. SetUp prepares the database first, then
 * sets the globals for branch, till and work directory, and connects the module last. TearDown
 * destroys the module and then clears DMComun, so that the global is not left pointing at it.
 */
#pragma once
// The common data module connected to this executable's database, as the
// programs have it after start-up (element 0 and the published connection).
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

class ModuloOpera : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        ASSERT_TRUE(trabajo.isValid());
        gTipoBaseDatos = 1;
        gSucursal = "001";
        gCaja = 3;
        gUsaMonedero = false;
        gDirectorioTrabajo = trabajo.path() + "/";
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
    }

    void TearDown() override
    {
        dm.reset();
        DMComun = nullptr;
        gUsaMonedero = false;
    }

    void Ejecuta(const QString& sql)
    {
        ASSERT_EQ(test::Exec(sql), "") << sql.toStdString();
    }

    QTemporaryDir trabajo;
    // Declared after trabajo, so it is destroyed first if TearDown has not already released it.
    std::unique_ptr<TDMComun> dm;
};
