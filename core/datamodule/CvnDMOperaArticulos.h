#pragma once
// Articles: typed codes, scale labels, currency, taxes and average cost.
#include <QString>

// Resolves a typed or scanned code at this branch (bar code, article key,
// alternate code; the attribute picker when the article needs attributes).
// On success codigo is the full article key, DataArticulos and
// DataExistencias hold the article and its stock row, error is empty.
// Shows nothing: failures come back in error.
bool ValidaArticulo(bool validaAtributos, double& existencia, QString& codigo, QString& promocion,
                    QString& promocionFija, QString& error);
// Scale labels "28AAAAAKKGGG." and "2000AAAKKGGG.": the article into codigo
// and the weight in kilograms into peso. With valida the article must exist
// and be sold by weight.
void LeeCodigoBascula(bool valida, double& peso, QString& codigo, bool& encontrado);
// The price of the article current in DataArticulos between its currency and
// the tender's, rounded to 0.01.
void ConvierteMonedaArticulo(const QString& pago, double& precio, double tipoCambio);
// The same for an article of that currency (articulos_maestro.moneda).
void ConvierteMonedaArticulo(const QString& monedaArticulo, const QString& pago, double& precio,
                             double tipoCambio);
// The two taxes of an amount. IEPS is charged on the base and IVA on the
// base plus IEPS: IVA is the outer tax, the first out of an amount that
// includes both. Rates and results name their tax, so no caller can swap
// them; callers write the rates with designators ({.iva = a, .ieps = b}).
struct TPorcentajesImpuesto {
    double iva = 0;    // percent
    double ieps = 0;   // percent
};
struct TImpuestosCascada {
    double iva = 0;
    double ieps = 0;
    double Suma() const { return iva + ieps; }
};
// Of an amount with or without the taxes included; not rounded.
TImpuestosCascada ImpuestosEnCascada(bool incluidos, double importe,
                                     const TPorcentajesImpuesto& porcentajes);
// The same, included as generales says for prices, or for costs.
TImpuestosCascada CalculaImpuestos(double importe, const TPorcentajesImpuesto& porcentajes);
TImpuestosCascada CalculaImpuestosCosto(double importe, const TPorcentajesImpuesto& porcentajes);
// An amount that includes both taxes without them, and a base with both on.
double SinImpuestos(double importe, const TPorcentajesImpuesto& porcentajes);
double ConImpuestos(double base, const TPorcentajesImpuesto& porcentajes);
// Weighted average with an entry, rounded to generales.decimales.
void CostoPromedio(double& costo, double existencia, double cantidadEntrada, double costoEntrada);
