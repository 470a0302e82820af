#pragma once
// Loyalty points.
#include <QChar>
#include <QString>
#include <QStringList>

// Factors and the card prefix come from DMComun->DataGenerales.
bool ValidaTarjetaClienteFrecuente(bool muestraMensaje, const QString& tarjeta);
// tipo: '%' (percentage), 'X' (multiplier) or 'T'. False when the text is
// not a number (valor then stays 0).
bool LeeFactorPuntos(const QString& factor, double& valor, QChar& tipo);
double PesosPorPuntos(int puntos);
int PuntosPorPesos(double importe);
int PuntosParaPagar(double importe);
// Applies the imported clientes_puntos rows of other branches to the
// customers, in one transaction (the caller's when one is open). A row
// whose card has no customer here stays pending; its card is added to
// sinCliente (once).
bool AplicaPuntosOtrasSucursales(QString& error, QStringList* sinCliente = nullptr);
