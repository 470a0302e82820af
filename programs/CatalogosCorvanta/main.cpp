#include <QApplication>

#include "core/search/CvnConsulta.h"
#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/startup/CvnPrograma.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnCatalogos.h"

int main(int argc, char** argv)
{
    PreparaIdiomaSistema();
    QApplication app(argc, argv);
    IniciaModulo("CATALOGOS", app);
    // The main window first, then the data modules; it shows itself (caption,
    // menu states, timers) once the modules exist.
    TfrmMenuCatalogos frmMenu;
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    CreaDMPedidos();
    CreaDMCorvanta();
    RegistraBuscaCambiosPrecios();
    FormaConsulta();
    frmMenu.showMaximized();
    return app.exec();
}
