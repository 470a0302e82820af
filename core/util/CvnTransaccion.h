#pragma once
// Writes that stand or fall together, on a connection the caller holds.
#include <QString>

#include "platform/data/Connection.h"

// Runs sql on conexion within the user's command time-out; false with the
// driver's error in error.
bool EjecutaComando(data::Connection& conexion, const QString& sql, QString& error);

// Runs paso inside a transaction of its own, or inside the caller's when one
// is open (the caller then commits or rolls back): all of it or nothing.
template <typename Paso>
bool EnTransaccion(data::Connection& conexion, QString& error, Paso paso)
{
    const bool propia = !conexion.InTransaction();
    if (propia && !conexion.BeginTrans()) {
        error = conexion.LastError();
        return false;
    }
    bool ok = paso();
    if (propia) {
        if (ok && !conexion.CommitTrans()) {
            error = conexion.LastError();
            ok = false;
        }
        if (!ok)
            conexion.RollbackTrans();
    }
    return ok;
}
