#include <QApplication>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/startup/CvnPrograma.h"
#include "pos/sale/CvnDMVentas.h"
#include "core/reporting/CvnDMReporte.h"
#include "reports/CvnReportes.h"

int main(int argc, char** argv)
{
    PreparaIdiomaSistema();
    QApplication app(argc, argv);
    IniciaModulo("REPORTES", app);
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    TDMReporte dmReporte;
    // the cut printouts the menu opens (reprint, broken down, end of day)
    // total their tenders in the sale module
    TDMVenta dmVenta;
    TfrmMenuReportes frmMenuReportes;
    CreaDMCorvanta();
    frmMenuReportes.showMaximized();
    return app.exec();
}
