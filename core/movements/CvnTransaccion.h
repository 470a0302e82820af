#pragma once
// A transaction on a connection owned by this scope: begun unless one is
// open already (then it belongs to its owner and is left alone); rolled
// back when the scope ends without Confirma.
#include <QString>

namespace data {
class Connection;
}

namespace movimientos {

class Transaccion {
public:
    explicit Transaccion(data::Connection& conexion);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    // False and the error when it could not be begun.
    bool Inicia(QString& error);
    // Commits when this scope owns the transaction; false and the error.
    bool Confirma(QString& error);
    void Deshace();
    bool Propia() const { return propia_; }

private:
    data::Connection& conexion_;
    bool propia_ = false;
};

} // namespace movimientos
