#include <QApplication>

#include "core/CvnPrograma.h"
#include "backoffice/shell/CvnCatalogos.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    IniciaModulo("CATALOGOS", app);
    TfrmMenuCatalogos frmMenuCatalogos;
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    frmMenuCatalogos.show();
    return app.exec();
}
