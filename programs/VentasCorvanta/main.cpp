#include <QApplication>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/startup/CvnPrograma.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/till/CvnVentas.h"

int main(int argc, char** argv)
{
    PreparaIdiomaSistema();
    QApplication app(argc, argv);
    IniciaModulo("VENTAS", app);
    if (!VerificaInstanciaUnica())
        return kCodigoInicioFallido;
    // A start that cannot go on ends the process with a failing code.
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    CreaDMCorvanta();
    RegistraBuscaCambiosPrecios();
    // The sale module, then the window, then the serial-port and status
    // windows; no user signs in at start.
    TDMVenta dmVenta;
    TfrmVentas ventas;
    TfrmPuertoSerie puertoSerie;
    TfrmEstatusExportacion estatusExportacion;
    ventas.showMaximized();
    return app.exec();
}
