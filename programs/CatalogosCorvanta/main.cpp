#include <QApplication>

#include "core/search/CvnConsulta.h"
#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/startup/CvnPrograma.h"
#include "backoffice/shell/CvnCatalogos.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    IniciaModulo("CATALOGOS", app);
    TfrmMenuCatalogos frmMenuCatalogos;
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    CreaDMCorvanta();
    RegistraBuscaCambiosPrecios();
    FormaConsulta();
    frmMenuCatalogos.show();
    return app.exec();
}
