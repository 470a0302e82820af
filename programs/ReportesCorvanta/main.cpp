#include <QApplication>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/startup/CvnPrograma.h"
#include "reports/CvnDMReporte.h"
#include "reports/CvnReportes.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    IniciaModulo("REPORTES", app);
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    TDMReporte dmReporte;
    TfrmMenuReportes frmMenuReportes;
    CreaDMCorvanta();
    frmMenuReportes.showMaximized();
    return app.exec();
}
