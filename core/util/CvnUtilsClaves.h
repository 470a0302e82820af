#pragma once
// Scrambling of the passwords kept in the configuration file and the branch
// table.
#include <QString>

QString CodificaClaveIni(const QString& texto);
QString DecodificaClaveIni(const QString& texto);
