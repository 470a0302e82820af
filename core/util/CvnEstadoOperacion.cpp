#include "core/util/CvnEstadoOperacion.h"

#include <algorithm>
#include <vector>

namespace {

// Filled while the units load, so it is made on first use.
std::vector<InicializaGlobales>& Inicializaciones()
{
    static std::vector<InicializaGlobales> funciones;   // estado: proceso: the units' resets, registered as they load
    return funciones;
}

// A fresh process starts with every operation empty too.
[[maybe_unused]] const bool kOperacion = RegistraInicializaGlobales(&InicializaEstadoOperacion);

} // namespace

bool RegistraInicializaOperacion(InicializaGlobales inicializa)
{
    auto& funciones = Inicializaciones();
    if (inicializa && std::find(funciones.begin(), funciones.end(), inicializa) == funciones.end())
        funciones.push_back(inicializa);
    return true;
}

void InicializaEstadoOperacion()
{
    for (InicializaGlobales inicializa : Inicializaciones())
        inicializa();
}
