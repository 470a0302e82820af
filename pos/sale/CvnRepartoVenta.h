#pragma once
// The sale's figures that every window and printed document shows: the
// end-of-sale discount in money and the cents of each tax code. The sale's
// totals, the ticket and the printed documents all take them from here, so
// one sale has one set of figures wherever it is shown.
#include <QHash>
#include <QString>

// The end-of-sale discount of a subtotal in money: what the discounted
// subtotal, rounded to cents, leaves off it (so the total and the printed
// discount never differ by the rounding).
double ImporteDescuentoFinVenta(double subtotal, double porcentaje);

// Cents handed out over lines so that, under each key, the lines' cents add
// up to their whole's rounding: each line gets what its amount moves the
// rounded running sum. A document that walks the same lines gets the same
// sums whatever the order or grouping of its lines.
class TRepartoCentavos {
public:
    // This line's cents of an amount under the key.
    double Agrega(const QString& clave, double importe);
    // The cents handed out so far under the key.
    double Repartido(const QString& clave) const;
    void Reinicia() { sumas_.clear(); }

private:
    QHash<QString, double> sumas_;
};

// The keys of a line's two taxes: one sum per tax code and kind.
QString ClaveIva(const QString& codigo);
QString ClaveIeps(const QString& codigo);
