#pragma once
// The currency of a tender by its exchange rate: above 1 it is a foreign
// currency; a rate of 1, and one left empty (stored 0), are pesos. The
// customer's balance and the cut read a tender by this one rule, so a sale
// counted in pesos on the cut is owed in pesos by its customer.

inline bool PagoEnPesos(double tipoCambio)
{
    return tipoCambio <= 1;
}

// A tender's amount in pesos, before any rounding of the caller's.
inline double ImportePagoEnPesos(double importe, double tipoCambio)
{
    return PagoEnPesos(tipoCambio) ? importe : importe * tipoCambio;
}
