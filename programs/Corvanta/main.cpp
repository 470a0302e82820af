#include <QApplication>

#include "core/CvnConfiguracion.h"
#include "core/CvnPrograma.h"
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
