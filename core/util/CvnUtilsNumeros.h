#pragma once
// Rounding, masks, amounts in words and numbers as text.
#include <QString>

// The two rules most callers name (redondeo::Decimales and Multiplo, CvnRedondeo.h).
double RedondeaDecimales(int decimales, double valor);
double RedondeaMultiplo(double valor, double paso);
QString MascaraCantidad(double valor);
QString ImporteConLetra(double importe, const QString& moneda, const QString& sufijo);
QString QuitaSeparadorMiles(const QString& texto);
QString ImporteSinPunto(double importe);
// Always with a point as decimal separator, for SQL literals; NULL for a
// non-finite value.
QString NumeroATextoSQL(double valor);
