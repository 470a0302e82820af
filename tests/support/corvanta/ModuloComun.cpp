/*
 * Connects the data modules for tests and publishes them through global pointers.
 * FijaConexionPrueba fills the connection globals first; ConectaDMComun calls it itself, while
 * ConectaOtroDMComun relies on the values an earlier call left. ConectaDMCorvanta in turn needs
 * DMComun already set. The caller owns each module and the globals only borrow it, so a common
 * module is freed through DescartaDMComun.
 */
#include "support/corvanta/ModuloComun.h"

#include <gtest/gtest.h>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Connection.h"
#include "support/corvanta/BaseCorvanta.h"

namespace test {
namespace {

bool Conecta(TDMComun& dm)
{
    if (dm.ConectaBaseDatos() && dm.ConectaPrincipal())
        return true;
    ADD_FAILURE() << "no se pudo conectar el módulo común a " << gSQLBaseDatos.toStdString();
    return false;
}

} // namespace

void FijaConexionPrueba(const QString& base)
{
    gTipoBaseDatos = 1;
    gCadenaConexion = "Provider=MSDASQL.1;Persist Security Info=False;Data Source=" +
                      data::AdoValue(Server().socket);
    gSQLBaseDatos = base.isEmpty() ? CreaBaseCorvanta() : base;
    gSQLUser = Server().user;
    gSQLPassword = Server().password;
}

std::unique_ptr<TDMComun> ConectaDMComun(const QString& base)
{
    FijaConexionPrueba(base);
    auto dm = std::make_unique<TDMComun>();
    DMComun = dm.get();
    if (!Conecta(*dm)) {
        // Cleared before the return destroys dm, so DMComun is not left pointing at a freed
        // module.
        DMComun = nullptr;
        return nullptr;
    }
    return dm;
}

std::unique_ptr<TDMComun> ConectaOtroDMComun()
{
    auto dm = std::make_unique<TDMComun>();
    return Conecta(*dm) ? std::move(dm) : nullptr;
}

void DescartaDMComun(std::unique_ptr<TDMComun>& dm)
{
    // A module from ConectaOtroDMComun does not match here, so freeing it leaves the main one
    // published.
    if (DMComun == dm.get())
        DMComun = nullptr;
    dm.reset();
}

std::unique_ptr<TDMCorvanta> ConectaDMCorvanta()
{
    if (!DMComun) {
        ADD_FAILURE() << "el módulo del catálogo necesita el módulo común conectado";
        return nullptr;
    }
    auto dm = std::make_unique<TDMCorvanta>();
    DMCorvanta = dm.get();
    return dm;
}

void DescartaDMCorvanta(std::unique_ptr<TDMCorvanta>& dm)
{
    dm.reset();
}

} // namespace test
