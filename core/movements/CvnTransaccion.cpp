/*
 * Begins a transaction only when the connection has none, and lets propia_ decide whether
 * Confirma, Deshace and the destructor act on it or leave it to its outer owner.
 */
#include "core/movements/CvnTransaccion.h"

#include "platform/data/Connection.h"

namespace movimientos {

Transaccion::Transaccion(data::Connection& conexion) : conexion_(conexion) {}
Transaccion::~Transaccion() { Deshace(); }

bool Transaccion::Inicia(QString& error)
{
    if (conexion_.InTransaction())
        return true;
    if (!conexion_.BeginTrans()) {
        error = conexion_.LastError();
        return false;
    }
    propia_ = true;
    return true;
}

bool Transaccion::Confirma(QString& error)
{
    if (!propia_)
        return true;
    if (!conexion_.CommitTrans()) {
        error = conexion_.LastError();
        // propia_ is still true here, so this rollback does run.
        Deshace();
        return false;
    }
    propia_ = false;
    return true;
}

void Transaccion::Deshace()
{
    if (!propia_)
        return;
    // Cleared first, so the destructor's later call does nothing.
    propia_ = false;
    conexion_.RollbackTrans();
}

} // namespace movimientos
