#include <QApplication>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/startup/CvnPrograma.h"
#include "reports/CvnReportes.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    IniciaModulo("REPORTES", app);
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    CreaDMCorvanta();
    TfrmMenuReportes frmMenuReportes;
    frmMenuReportes.show();
    return app.exec();
}
