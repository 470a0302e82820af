#include "core/util/CvnNoDisponible.h"

#include "platform/ui/Dialogs.h"

QString TextoNoDisponible(const char* rutina)
{
    return QStringLiteral("Función no disponible todavía: ") + QLatin1String(rutina);
}

bool NoDisponible(const char* rutina)
{
    ui::Message(TextoNoDisponible(rutina));
    return false;
}

bool NoDisponible(const char* rutina, QString& mensaje)
{
    mensaje = TextoNoDisponible(rutina);
    return false;
}

QString TextoSinBaseDatos()
{
    return QStringLiteral("No hay una base de datos abierta.");
}

bool SinBaseDatos()
{
    ui::Message(TextoSinBaseDatos());
    return false;
}
