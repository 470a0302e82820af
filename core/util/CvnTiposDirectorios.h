#pragma once
// Process-wide folders (each ends in "/") and files, and the shape of the
// exported text files.
#include <QChar>
#include <QString>

extern QString gDirectorioPrograma;
extern QString gDirectorioImagenesPrograma;
extern QString gArchivoConfiguracion;
extern QString gDirectorioTrabajo;
extern QString gDirectorioRespaldo;
extern QString gDirectorioImagenes;
extern QString gDirectorioExporta;
extern QString gDirectorioScripts;
extern QString gDirectorioMySQL;
extern QString gLogoEmpresa;
extern QString gDirectorioExportaBrelto;
extern QString gFormatoExportaBrelto;
extern QString gFormatoCFD;

// Empties the folders and the logo a configuration file sets, before one is read.
void LimpiaDirectoriosConfigurados();

extern QChar gSeparadorCampos;
extern QString gExtensionArchivos;
