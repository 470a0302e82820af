#include <QApplication>

#include "core/CvnBuscaCambiosPrecios.h"
#include "core/CvnDMCatalogo.h"
#include "core/CvnPrograma.h"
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
