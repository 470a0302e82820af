#pragma once
// Connection texts: the user and password parts and the text of another
// branch's database.
#include <QString>

// ";User ID=..." and ";Password=..." (empty for an empty value).
QString ParteUsuarioConexion(const QString& usuario);
QString ParteClaveConexion(const QString& clave);

// The connection text of another branch's database (with its user and password
// parts). It is handed back to the caller for that one connection and never
// stored in gCadenaConexion, which keeps this branch's own text. On the MySQL
// kind the database is not part of the text: give it when opening.
[[nodiscard]] QString ArmaCadenaConexion(const QString& servidor, const QString& baseDatos,
                                         const QString& proveedor, const QString& usuario,
                                         const QString& clave);
