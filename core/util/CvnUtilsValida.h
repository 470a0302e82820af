#pragma once
// Checks of typed codes: categories, RFC, bar codes.
#include <QChar>
#include <QString>

// The message is set only on failure.
bool ValidaCodigoDefinicionCategoria(const QString& codigo, QString& mensaje);
bool ValidaCodigoCategoria(const QString& codigo, QString& mensaje);
bool ValidaRFC(const QString& rfc, QString& mensaje);
bool ValidaCodigoBarras(const QString& codigo);
// A text for a column `ancho` characters wide: empty when it fits (or the
// width is not known, 0), else the refusal naming the field.
QString RevisaAnchoTexto(const QString& campo, const QString& texto, int ancho);
// An article's code names its picture file (folder + code + extension): "/",
// "\" or ".." would lead that name out of the folder.
bool ValidaCodigoArticulo(const QString& codigo, QString& mensaje);
QChar DigitoVerificador(const QString& digitos);
