#include <QApplication>

#include "core/startup/CvnPrograma.h"
#include "launcher/CvnCorvantaPrincipal.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    IniciaModulo("CORVANTA", app);
    // the window reads the configuration each time it is shown
    TfrmCorvantaPrincipal frmCorvantaPrincipal;
    frmCorvantaPrincipal.show();
    return app.exec();
}
