#include <QApplication>

#include "core/CvnPrograma.h"
#include "reports/CvnReportes.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    IniciaModulo("REPORTES", app);
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    TfrmMenuReportes frmMenuReportes;
    frmMenuReportes.show();
    return app.exec();
}
