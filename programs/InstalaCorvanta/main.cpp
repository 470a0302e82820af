#include <QApplication>

#include "core/startup/CvnPrograma.h"
#include "installer/CvnInstala.h"

int main(int argc, char** argv)
{
    PreparaIdiomaSistema();
    QApplication app(argc, argv);
    IniciaModulo("INSTALACION", app);
    // a second copy says so and leaves without an error
    if (!VerificaInstanciaUnica())
        return 0;
    // the window reads the configuration file itself, where it points
    TfrmInstala frmInstala;
    frmInstala.show();
    return app.exec();
}
