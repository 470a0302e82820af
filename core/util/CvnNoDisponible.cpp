#include "core/util/CvnNoDisponible.h"

#include "platform/ui/Dialogs.h"

bool NoDisponible(const char* rutina)
{
    ui::Message(QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina));
    return false;
}
