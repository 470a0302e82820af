#include <QApplication>

#include "core/startup/CvnConfiguracion.h"
#include "core/startup/CvnPrograma.h"
#include "installer/CvnInstala.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    IniciaModulo("INSTALACION", app);
    if (!VerificaInstanciaUnica())
        return kCodigoInicioFallido;
    TfrmInstala frmInstala;
    LeeConfiguracion(false);
    frmInstala.show();
    return app.exec();
}
