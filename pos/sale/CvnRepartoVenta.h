#pragma once
// The sale's figures that every window and printed document shows: the
// end-of-sale discount in money and the cents of each tax code. The sale's
// totals, the ticket and the printed documents all take them from here, so
// one sale has one set of figures wherever it is shown.
#include <QHash>
#include <QString>

// An amount of money to the cent: the one rounding of a sale's figures.
// (In a namespace: the back office's payables have a global Centavos in
// whole cents, and two global ones would be one symbol.)
namespace reparto {
double Centavos(double importe);
} // namespace reparto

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
    void Reinicia() { sumas_.clear(); }

private:
    QHash<QString, double> sumas_;
};

// The keys of a line's two taxes: one sum per tax code and kind.
QString ClaveIva(const QString& codigo);
QString ClaveIeps(const QString& codigo);

// A line's gross and its discounts as printed apart from it: each the cents
// it moves the line's rounded running amount (gross, less the first
// discount, less the rebate, less the second discount), the last one
// given landing on the line's total, so that the gross less the discounts
// printed is the line's total to the cent.
struct TDescuentosLinea {
    double bruto = 0, descuento1 = 0, bonificacion = 0, descuento2 = 0;
};
TDescuentosLinea DescuentosLinea(double precio, double cantidad, double porcentaje1, double bonificacion,
                                 double porcentaje2, double total);
