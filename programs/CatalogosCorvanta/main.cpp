#include <QApplication>

#include "core/CvnConsulta.h"
#include "core/CvnBuscaCambiosPrecios.h"
#include "core/CvnDMCatalogo.h"
#include "core/CvnPrograma.h"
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
