#pragma once
// The cash-pickup dialog ("Recolección parcial"): the tenders taken out of
// the drawer; it posts the pickup itself and writes DataVenta.TotalRecoleccion
// and the rows of DataEntregas.
// Until the dialog is built it says plainly in itself that it is not
// available yet ("Función no disponible todavía: <window>") and closes as
// cancelled. ShowModal's body can be put into the replaceable hook below (a
// test puts its double there; a script answering the modal run works too).
#include <functional>

#include "core/dialogs/CvnVentanaNoDisponible.h"

class TFrmRecoleccion : public TVentanaNoDisponible {
    Q_OBJECT
public:
    explicit TFrmRecoleccion(QWidget* owner = nullptr);

    // Shows the dialog modally; kResultadoModalOk (1) when it posted.
    int ShowModal();
};

// Replaceable bodies; empty: not available yet. Reset with ServiciosRecoleccion = {}.
struct TServiciosRecoleccion {
    std::function<int(TFrmRecoleccion&)> ShowModal;
};
extern TServiciosRecoleccion ServiciosRecoleccion;
