#pragma once
// Checks of typed codes: categories, RFC, bar codes.
#include <QChar>
#include <QString>

// The message is set only on failure.
bool ValidaCodigoDefinicionCategoria(const QString& codigo, QString& mensaje);
bool ValidaCodigoCategoria(const QString& codigo, QString& mensaje);
bool ValidaRFC(const QString& rfc, QString& mensaje);
bool ValidaCodigoBarras(const QString& codigo);
QChar DigitoVerificador(const QString& digitos);
