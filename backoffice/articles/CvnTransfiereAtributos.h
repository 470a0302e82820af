#pragma once
// Stock moved between two attribute rows of one article at a branch: an
// exit movement from the origin and an entry movement into the destination,
// with both stock changes, through the movement writer in one transaction.
// The article's own row stays as it is: the pieces never leave it.
#include <QDateTime>
#include <QString>

#include "core/movements/CvnMovimientos.h"

namespace data {
class Connection;
}

struct TTransferenciaAtributos {
    QString sucursal;
    QString articulo;
    QString origen1, origen2;        // attributes of the origin row
    QString destino1, destino2;      // of the destination row
    double cantidadOrigen = 0;       // in units of the origin row
    double cantidadDestino = 0;      // in units of the destination row
    QDateTime fechaHora;             // the same for every statement
    int caja = 0;
    QString usuario;
    QString tipoSalida, tipoEntrada; // generales' movement types
};

// The description both rows of a movement carry.
QString DescripcionSalidaTransferencia(const TTransferenciaAtributos& t);
QString DescripcionEntradaTransferencia(const TTransferenciaAtributos& t);

// Writes the transfer: a row that is not there ends it with "No existe el
// artículo <key> en la sucursal <branch>" and nothing stays. False with the
// error text (the transaction rolled back).
bool TransfiereAtributos(data::Connection& conexion, const TTransferenciaAtributos& t,
                         movimientos::TOpcionesMovimiento opciones, QString& error);
