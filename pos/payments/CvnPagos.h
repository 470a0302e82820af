#pragma once
// The payment dialog ("Pago"): the sale window shows it with the sale built
// and the dialog settles, posts and prints it.
// Until the dialog is built it says plainly in itself that it is not
// available yet ("Función no disponible todavía: <window>") and closes as
// cancelled. ShowModal's body can be put into the replaceable hook below (a
// test puts its double there; a script answering the modal run works too).
#include <QChar>
#include <QString>
#include <functional>

#include "core/dialogs/CvnVentanaNoDisponible.h"

class TFrmPagos : public TVentanaNoDisponible {
    Q_OBJECT
public:
    explicit TFrmPagos(QWidget* owner = nullptr);

    // Shows the dialog modally. kResultadoModalOk (1): the operation was
    // paid and posted, or suspended ("Venta Pendiente"); anything else
    // (kResultadoModalCancelado, 2): back to the sale in the grid.
    int ShowModal();

    // One bank-terminal exchange for the current tender row of
    // DMVenta->DataFormasPago. tipo: 'V' sale, 'D' return, 'C' cancel,
    // 'R' reprint of the voucher. True when mensaje is empty afterwards.
    // The sale window uses it with 'R' on a dialog that is never shown.
    bool TransaccionTerminal(QChar tipo, bool& aprobado, QString& mensaje, double importe);
};

// The dialog while the sale window holds it; nullptr otherwise.
extern TFrmPagos* FrmPagos;

// Replaceable bodies; empty: not available yet. Reset with ServiciosPagos = {}.
struct TServiciosPagos {
    std::function<int(TFrmPagos&)> ShowModal;
    std::function<bool(TFrmPagos&, QChar, bool&, QString&, double)> TransaccionTerminal;
};
extern TServiciosPagos ServiciosPagos;
