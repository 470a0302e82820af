#pragma once
// The letters of ordenes_servicio.estatus_orden, one table for the back
// office's service-order form and the till's order views. The till writes
// 'R', 'I', 'D' when an order is taken, 'E' when it is delivered and 'C'
// when a return cancels it; 'T' (finished) comes only from the back office.
#include <QChar>
#include <QList>
#include <QString>

struct TEstatusOrden {
    QChar letra;
    QString nombre;        // as the back office shows it ("RECIBIDA")
    QString nombreVenta;   // as the till's views show it ("Por procesar")
};

// Every state in the order the back office lists them.
const QList<TEstatusOrden>& EstatusOrdenes();
// The back office's name of a letter; the letter itself when unknown.
QString NombreEstatusOrden(QChar letra);
// The till's name of a letter; the letter itself when unknown.
QString NombreEstatusOrdenVenta(QChar letra);
