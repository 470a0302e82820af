#pragma once
// The desktop shortcut: a Desktop Entry file that starts the launcher with
// the configuration file, in place of a shell link.
#include <QString>

// Writes carpeta/<nombre>.desktop (mode 0755): Exec = programa followed by
// configuracion, each quoted by the Desktop Entry rules; Path = the folder
// of programa. The folder is created when missing. False and the reason in
// error when it cannot be written.
bool EscribeAccesoDirecto(const QString& carpeta, const QString& programa,
                          const QString& configuracion, const QString& nombre, QString& error);

// One argument of an Exec key, quoted and escaped by the Desktop Entry
// rules for Exec (before the escapes of a string value).
QString ArgumentoExecEscritorio(const QString& argumento);
// A string value of a Desktop Entry key, escaped.
QString ValorEscritorio(const QString& valor);
