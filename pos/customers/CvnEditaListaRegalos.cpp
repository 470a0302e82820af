#include "pos/customers/CvnEditaListaRegalos.h"

#include "core/startup/CvnTipos.h"
#include "platform/ui/Dialogs.h"

TServiciosEditaListaRegalos ServiciosEditaListaRegalos;

namespace {

QString NoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

} // namespace

void EditaListaRegalos(bool modo)
{
    if (!gUsaMesaRegalos)
        return;
    if (ServiciosEditaListaRegalos.EditaListaRegalos) {
        ServiciosEditaListaRegalos.EditaListaRegalos(modo);
        return;
    }
    ui::Message(NoDisponible("EditaListaRegalos"));
}
