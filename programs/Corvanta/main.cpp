#include <QApplication>

#include "core/startup/CvnConfiguracion.h"
#include "core/startup/CvnPrograma.h"
#include "launcher/CvnCorvantaPrincipal.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    IniciaModulo("CORVANTA", app);
    TfrmCorvantaPrincipal frmCorvantaPrincipal;
    LeeConfiguracion(false);
    frmCorvantaPrincipal.show();
    return app.exec();
}
