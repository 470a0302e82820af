#pragma once
// Editing the components of a kit article at the till ("Edición de
// componentes de artículos").
// Until this unit is built the routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"), shown. Its body
// can be put into the replaceable hook below (a test puts its double there).
#include <functional>

// Shows the kit editor modally.
void EditaComponentes();

// Replaceable bodies; empty: not available yet. Reset with ServiciosEditaComponentes = {}.
struct TServiciosEditaComponentes {
    std::function<void()> EditaComponentes;
};
extern TServiciosEditaComponentes ServiciosEditaComponentes;
