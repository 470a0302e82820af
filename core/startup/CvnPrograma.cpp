#include "core/startup/CvnPrograma.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPrograma.h"
#include "platform/sys/Environment.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldKeys.h"

void IniciaModulo(const QString& modulo, QApplication& app)
{
    gModulo = modulo;
    gDirectorioPrograma = sys::ProgramFolder();
    gDirectorioImagenesPrograma = gDirectorioPrograma + "IMAGENES/";
    app.setOrganizationName("Corvanta");
    app.setApplicationName(modulo);
    // Qt's own dialogs (file, colour, standard buttons) speak Spanish too
    static QTranslator* qtBase = nullptr;
    if (!qtBase) {
        qtBase = new QTranslator(&app);
        if (qtBase->load(QLocale(QLocale::Spanish, QLocale::Mexico), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            app.installTranslator(qtBase);
    }
    // a window's Ctrl commands win over a field's editing keys; Tab leaves a date
    ui::InstallFieldKeys(app);
}

bool VerificaInstanciaUnica()
{
    // Held for the life of the process, like a named mutex.
    static std::unique_ptr<sys::SingleInstance> instancia;
    instancia = std::make_unique<sys::SingleInstance>(gModulo);
    if (instancia->Acquire())
        return true;
    ui::Message(gModulo + " ya esta en ejecución");
    return false;
}

bool CreaDMComun()
{
    DMComun = new TDMComun(qApp);
    if (DMComun->DataModuleCreate())
        return true;
    delete DMComun;
    DMComun = nullptr;
    return false;
}
