#include <QApplication>

#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/startup/CvnPrograma.h"
#include "pos/sale/CvnVentas.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    IniciaModulo("VENTAS", app);
    if (!VerificaInstanciaUnica())
        return kCodigoInicioFallido;
    // A start that cannot go on ends the process with a failing code.
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    CreaDMCorvanta();
    RegistraBuscaCambiosPrecios();
    TfrmVentas frmVentas;
    frmVentas.show();
    return app.exec();
}
