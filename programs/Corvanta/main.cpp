#include <QApplication>

#include "core/startup/CvnPrograma.h"
#include "launcher/CvnCorvantaPrincipal.h"
#include "launcher/CvnInstanciaLanzador.h"

int main(int argc, char** argv)
{
    PreparaIdiomaSistema();
    QApplication app(argc, argv);
    IniciaModulo("CORVANTA", app);
    // a second start brings the running launcher back and ends
    TInstanciaLanzador instancia;
    if (!instancia.Primera())
        return 0;
    // the window reads the configuration each time it is shown
    TfrmCorvantaPrincipal frmCorvantaPrincipal;
    QObject::connect(&instancia, &TInstanciaLanzador::Llamada, &frmCorvantaPrincipal,
                     &TfrmCorvantaPrincipal::TrayIcon1Click);
    frmCorvantaPrincipal.show();
    return app.exec();
}
