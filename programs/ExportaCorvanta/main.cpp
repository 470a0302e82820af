#include <QApplication>

#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/startup/CvnPrograma.h"
#include "exchange/fmMenuExporta.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    IniciaModulo("IMPORTACION", app);
    TfrmMenuExporta frmMenuExporta;
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    CreaDMCorvanta();
    RegistraBuscaCambiosPrecios();
    frmMenuExporta.show();
    return app.exec();
}
