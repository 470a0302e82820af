#pragma once
// Applying a stock-taking: the branch's stock set to what was counted and
// the difference posted as one adjustment movement, all in one transaction.
#include <QDateTime>
#include <QString>
#include <functional>

#include "platform/data/Dialect.h"

namespace data {
class Connection;
}

struct TAplicacionConteo {
    QString sucursal;          // the stock-taking's branch (this installation's)
    QDateTime fecha;           // its minute
    bool parcial = true;       // false: what was not counted goes to zero
    QString codigoMovimiento;  // the adjustment's movement type
    QString tipoOpera;         // and its operation kind
    int caja = 0;
    QString usuario;
    // Head-office logs: movements, and articles when the branch has a head
    // office other than itself.
    bool registraMovimientos = false;
    QString sucursalMatriz;
    int tiempoEspera = 30;
    // Told before each step (the window's status panel).
    std::function<void(const QString&)> avance;
};

// " AND NOT EXISTS (...)": no line of count n of the stock-taking at that
// minute (a quoted literal) holds the row of alias `a` (sucursal,
// cod_articulo and both attributes). One look-up by the lines' whole key
// per count; a condition without the count number would read every line of
// the stock-taking for each row.
QString SinConteo(const QString& a, const QString& fecha, int n, const QString& alias);

// The work table's name and the statements that fill it and mark the
// counts, in their order: the headers from 'A' to 'P' or 'T', the rows not
// counted (total application only, else empty), the counted rows.
inline const QString kTablaConteo = QStringLiteral("tmp_auxiliar_conteo");
struct TSentenciasConteo {
    QString estatus, noContados, contados;
};
TSentenciasConteo SentenciasConteo(data::Kind tipo, const TAplicacionConteo& a);

// The text of an application refused because another one got there first.
inline const QString kConteoYaAplicado = QStringLiteral("El conteo ya fue aplicado");

// Runs the application in a transaction of its own on the connection (one
// already open there refuses it). Each counted row takes the quantity of
// the highest count that holds it; its line is the counted quantity less
// the stock read in the transaction. False and the text on any failure,
// with nothing changed.
bool AplicaConteo(data::Connection& conexion, const TAplicacionConteo& a, QString& error);
