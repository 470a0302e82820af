/*
 * Starts the export program: PreparaIdiomaSistema runs before QApplication exists, the menu window
 * is built before the data modules, and a failed CreaDMComun ends the process with
 * kCodigoInicioFallido before anything is shown.
 */
#include <QApplication>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/startup/CvnPrograma.h"
#include "exchange/fmMenuExporta.h"

int main(int argc, char** argv)
{
    PreparaIdiomaSistema();
    QApplication app(argc, argv);
    IniciaModulo("IMPORTACION", app);
    app.setApplicationDisplayName(QStringLiteral("ExportaCorvanta"));
    TfrmMenuExporta frmMenuExporta;
    if (!CreaDMComun())
        return kCodigoInicioFallido;
    CreaDMCorvanta();
    TfrmEstatusExportacion estatus;
    RegistraBuscaCambiosPrecios();
    frmMenuExporta.showMaximized();
    return app.exec();
}
