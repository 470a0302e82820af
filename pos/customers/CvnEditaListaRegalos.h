#pragma once
// The gift-registry editor.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <functional>

// The gift-registry editor; modo true during an operation with an editable
// grid. Does nothing while the gift-registry feature (gUsaMesaRegalos) is off.
void EditaListaRegalos(bool modo);

// Replaceable bodies; empty: not available yet. Reset with ServiciosEditaListaRegalos = {}.
struct TServiciosEditaListaRegalos {
    std::function<void(bool)> EditaListaRegalos;
};
extern TServiciosEditaListaRegalos ServiciosEditaListaRegalos;
