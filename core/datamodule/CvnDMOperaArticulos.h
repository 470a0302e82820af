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
// Two cascaded taxes (IVA as 1, IEPS as 2) of an amount with or without the
// taxes included, as generales says for prices (or for costs); not rounded.
// The same with the inclusion given.
void ImpuestosEnCascada(bool incluidos, double& impuesto1, double& impuesto2, double porcentaje1,
                        double porcentaje2, double importe);
void CalculaImpuestos(double& impuesto1, double& impuesto2, double porcentaje1,
                      double porcentaje2, double importe);
void CalculaImpuestosCosto(double& impuesto1, double& impuesto2, double porcentaje1,
                           double porcentaje2, double importe);
// Weighted average with an entry, rounded to generales.decimales.
void CostoPromedio(double& costo, double existencia, double cantidadEntrada, double costoEntrada);
