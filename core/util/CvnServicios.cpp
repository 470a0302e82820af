#include "core/util/CvnServicios.h"

#include "platform/ui/Dialogs.h"

QString TextoSinBaseDatos()
{
    return QStringLiteral("No hay una base de datos abierta.");
}

bool SinBaseDatos()
{
    ui::Message(TextoSinBaseDatos());
    return false;
}
