#include "support/corvanta/ModuloSembrado.h"

#include <map>

#include "support/corvanta/BaseCorvanta.h"

namespace test {

bool SiembraUnaVez(Siembra siembra)
{
    static std::map<Siembra, bool> hechas;
    if (const auto it = hechas.find(siembra); it != hechas.end())
        return it->second;
    // Marked before it runs: a seed that fails half-way is not run again
    // (its rows would clash), its failure is told once.
    hechas[siembra] = false;
    siembra();
    const bool ok = !::testing::Test::HasFailure();
    hechas[siembra] = ok;
    return ok;
}

bool BaseSembradaLista()
{
    if (!CreaBaseCorvanta().isEmpty())
        return true;
    ADD_FAILURE() << "no se pudo crear la base de prueba";
    return false;
}

} // namespace test
