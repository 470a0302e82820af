#include <QApplication>

#include "core/CvnPrograma.h"
#include "exchange/fmMenuExporta.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    IniciaModulo("IMPORTACION", app);
    TfrmMenuExporta frmMenuExporta;
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    frmMenuExporta.show();
    return app.exec();
}
