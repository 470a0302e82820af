#pragma once
// Tenders and taxes.
#include <QString>

// The code itself when the tender is not found.
void DescripcionFormaPago(const QString& codigo, QString& descripcion);
// 1 when the tender is not found or its rate is 0.
void TipoCambioFormaPago(const QString& codigo, double& tipoCambio);
bool EsTarjetaCredito(const QString& codigo);
bool FijaTipoCambio(const QString& codigo, QString& error, double tipoCambio);
// 0 for a code that is not found.
void PorcentajesImpuestos(const QString& impuesto1, const QString& impuesto2, double& porcentaje1,
                          double& porcentaje2);
