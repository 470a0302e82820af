#pragma once
// The price of a finished service order: the main line (id 1) of each
// order is priced from the totals of the order's lines, and the article's
// minimum charge stands in when that gives nothing to charge. No widgets:
// the finishing dialog hands its work lines in and writes the prices back.
#include <QList>
#include <QString>

// One work line of the finishing dialog.
struct TRenglonOrden {
    int NumeroOrden = 0;
    int IdOrden = 0;          // 1: the order's main line
    double Cantidad = 0;
    double Total = 0;         // the line's total (0 when it does not count)
    double CobroMinimo = 0;   // main line only: the article's minimum charge
};

// The price of one main line.
struct TPrecioOrden {
    int NumeroOrden = 0;
    int Renglon = -1;         // index of the main line in the lines handed in
    double Cantidad = 0;      // a quantity of 0 becomes 1
    double Precio = 0;        // unit price, rounded to `decimales`
    bool Minimo = false;      // the minimum charge replaced the price
    double CobroMinimo = 0;
};

// ordenUnica: the lines are one order, priced from the sum of all their
// totals. Otherwise each order of the lines is priced separately from its
// own lines, where a line with a total of 0 or less counts its minimum
// charge when it has one. In both cases a unit price of 0 or less takes the
// minimum charge of the main line. One result per order that has a main
// line, in the order of the lines.
QList<TPrecioOrden> CalculaCobroMinimo(const QList<TRenglonOrden>& renglones, bool ordenUnica,
                                       int decimales);

// The notice of a minimum charge: "Se asignará un cobro mínimo de " + the
// amount in the currency mask (+ " a la orden " + number with several orders).
QString AvisoCobroMinimo(const TPrecioOrden& precio, bool ordenUnica);
