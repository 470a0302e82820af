#include "support/corvanta/ModuloComun.h"

#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnTipos.h"
#include "support/corvanta/BaseCorvanta.h"

namespace test {

void FijaConexionPrueba()
{
    gTipoBaseDatos = 1;
    gCadenaConexion = "Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + Server().socket;
    gSQLBaseDatos = CreaBaseCorvanta();
    gSQLUser = Server().user;
    gSQLPassword = Server().password;
}

std::unique_ptr<TDMComun> ConectaDMComun()
{
    FijaConexionPrueba();
    auto dm = std::make_unique<TDMComun>();
    DMComun = dm.get();
    if (!dm->ConectaBaseDatos() || !dm->ConectaPrincipal()) {
        ADD_FAILURE() << "no se pudo conectar el módulo común a " << gSQLBaseDatos.toStdString();
        DMComun = nullptr;
        return nullptr;
    }
    return dm;
}

void DescartaDMComun(std::unique_ptr<TDMComun>& dm)
{
    if (DMComun == dm.get())
        DMComun = nullptr;
    dm.reset();
}

} // namespace test
