#include <QApplication>

#include "core/CvnBuscaCambiosPrecios.h"
#include "core/CvnDMCatalogo.h"
#include "core/CvnPrograma.h"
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
