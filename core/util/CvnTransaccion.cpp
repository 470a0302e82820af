#include "core/util/CvnTransaccion.h"

#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Command.h"

bool EjecutaComando(data::Connection& conexion, const QString& sql, QString& error)
{
    data::Command c(&conexion);
    c.SetCommandTimeout(gTiempoEsperaComando);
    if (c.Execute(sql))
        return true;
    error = c.LastError();
    return false;
}
