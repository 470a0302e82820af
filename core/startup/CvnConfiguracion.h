#pragma once
// The configuration file (INI) of every program: reader, writer and the
// connection-string parts.
#include <QString>
#include "platform/sys/ParaPruebas.h"

// Reads "./" + the file named by argument 1 (else "CORVANTASQL.INI") into the
// settings of CvnTipos and builds gCadenaConexion. With mensajes the error and
// the warnings are shown. True when no error was collected.
bool LeeConfiguracion(bool mensajes);

// Feature switches, customer profile and head-office link from [Parametros]
// of gArchivoConfiguracion; called by the start-up sequence, not by the reader.
bool LeeInterruptoresConfiguracion(bool mensajes = true);

// Installer only: writes [BaseDatos] and [Directorios] (DirectorioMySQL
// only for a MySQL database, which the reader requires); the file is kept
// readable by its owner alone (it holds the database password). True when
// every write succeeded; otherwise false and the reason in error.
bool GuardaConfiguracion(const QString& directorioTrabajo, const QString& directorioRespaldo,
                         const QString& directorioImagenes, const QString& directorioExporta,
                         const QString& directorioScripts, const QString& directorioMySQL,
                         const QString& logoEmpresa, const QString& servidor,
                         const QString& proveedor, const QString& baseDatos,
                         const QString& usuario, const QString& clave,
                         const QString& nombreArchivo, QString* error = nullptr);

// Name of the configuration file: argument 1 of the program, else
// "CORVANTASQL.INI"; a name given here takes its place (empty: back to the
// arguments).
QString NombreArchivoConfiguracion();
CVN_PARA_PRUEBAS void FijaNombreArchivoConfiguracion(const QString& nombre);
// No name given here (InicializaVariablesGlobales calls it).
void InicializaGlobalesConfiguracion();
