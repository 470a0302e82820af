#pragma once
// The document-for-cash dialog ("Cambio Documentos por Efectivo"): documents
// exchanged for cash; it posts the exchange itself and writes
// DataVenta.TotalCambioDocumentos and the rows of DataEntregas.
// Until the dialog is built it says plainly in itself that it is not
// available yet ("Función no disponible todavía: <window>") and closes as
// cancelled. ShowModal's body can be put into the replaceable hook below (a
// test puts its double there; a script answering the modal run works too).
#include <functional>

#include "core/dialogs/CvnVentanaNoDisponible.h"

class TFrmCambioDocumentos : public TVentanaNoDisponible {
    Q_OBJECT
public:
    explicit TFrmCambioDocumentos(QWidget* owner = nullptr);

    // Shows the dialog modally; kResultadoModalOk (1) when it posted.
    int ShowModal();
};

// Replaceable bodies; empty: not available yet. Reset with ServiciosCambioDocumentos = {}.
struct TServiciosCambioDocumentos {
    std::function<int(TFrmCambioDocumentos&)> ShowModal;
};
extern TServiciosCambioDocumentos ServiciosCambioDocumentos;
