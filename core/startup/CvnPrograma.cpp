#include "core/startup/CvnPrograma.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>
#include <memory>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPrograma.h"
#include "platform/sys/Environment.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldKeys.h"

namespace {

constexpr char kVariableIdioma[] = "LC_ALL";

// LC_ALL as it was before PreparaIdiomaSistema, while it is to be given back.
struct IdiomaGuardado {
    bool pendiente = false;
    bool habia = false;
    QByteArray valor;
};

IdiomaGuardado& Guardado()
{
    static IdiomaGuardado guardado;   // estado: proceso: set once as the program starts
    return guardado;
}

} // namespace

void PreparaIdiomaSistema()
{
    IdiomaGuardado& g = Guardado();
    if (!g.pendiente) {
        g.pendiente = true;
        g.habia = qEnvironmentVariableIsSet(kVariableIdioma);
        g.valor = qgetenv(kVariableIdioma);
    }
    // LC_ALL comes before every other variable in Qt's reading
    qputenv(kVariableIdioma, QByteArrayLiteral("es_MX.UTF-8"));
    sys::NombraZonaLocal();
}

void IniciaModulo(const QString& modulo, QApplication& app)
{
    IdiomaGuardado& g = Guardado();
    if (g.pendiente) {
        g.pendiente = false;
        if (g.habia)
            qputenv(kVariableIdioma, g.valor);
        else
            qunsetenv(kVariableIdioma);
        // the C library's locale as the user's environment gives it, as the
        // application object set it before from the changed one
        std::setlocale(LC_ALL, "");
    }
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    gModulo = modulo;
    gDirectorioPrograma = sys::ProgramFolder();
    gDirectorioImagenesPrograma = gDirectorioPrograma + "IMAGENES/";
    app.setOrganizationName("Corvanta");
    app.setApplicationName(modulo);
    // Qt's own dialogs (file, colour, standard buttons) speak Spanish too
    static QTranslator* qtBase = nullptr;   // estado: proceso: set once as the program starts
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
    // estado: proceso: set once as the program starts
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
