#pragma once
// Runs a document browser whose chosen document is the number in its search
// box (counter sales, service orders).
#include <QDialog>
#include <QLineEdit>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnServicios.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideComun.h"

// True with the number when the cashier accepted a whole number.
template <class Forma>
bool BuscaNumeroDocumento(int& numero)
{
    numero = 0;
    if (!DMComun || !DMVenta)
        return SinBaseDatos();
    Forma forma(ui::Parent());
    forma.FormShow();
    if (ui::RunModal(forma) != QDialog::Accepted)
        return false;
    int n = 0;
    if (!LeeEnteroCapturado(forma.edtBuscar->text(), n))
        return false;
    numero = n;
    return true;
}
