#pragma once
// Checks of typed codes: categories, RFC, bar codes.
#include <QChar>
#include <QString>

// The message is set only on failure.
bool ValidaCodigoDefinicionCategoria(const QString& codigo, QString& mensaje);
bool ValidaCodigoCategoria(const QString& codigo, QString& mensaje);
bool ValidaRFC(const QString& rfc, QString& mensaje);
bool ValidaCodigoBarras(const QString& codigo);
// An article's code names its picture file (folder + code + extension): "/",
// "\" or ".." would lead that name out of the folder.
bool ValidaCodigoArticulo(const QString& codigo, QString& mensaje);
QChar DigitoVerificador(const QString& digitos);
