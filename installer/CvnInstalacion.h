#pragma once
// What the installer does, apart from its window: the configuration it
// reads and writes (one file, one path), the checks of what the machine
// needs, the installation run and its log, the users notice and the desktop
// shortcut. The window fills Parametros from its fields and shows the lines
// handed to Panel; tests drive the same run through the window.
#include <QString>
#include <QStringList>
#include <functional>

#include "installer/CvnCreaBaseDatos.h"
#include "installer/CvnRequisitos.h"

struct TParametrosInstalacion {
    QString proveedor;
    QString servidor;
    QString baseDatos;
    QString usuario;
    QString clave;
    QString directorioBaseDatos;
    QString directorioTrabajo;
    QString directorioRespaldo;
    QString directorioImagenes;
    QString directorioExporta;
    QString directorioScripts;
    QString directorioMySQL;
    QString logoEmpresa;
};

class TInstalacion {
public:
    TInstalacion();

    TParametrosInstalacion Parametros;
    bool SinConfiguracion = false;      // the file gave no work folder
    QString RutaConfiguracion;          // absolute path of the configuration file
    QString DirectorioInstalacion;      // its folder, with a trailing separator
    QString DirectorioProgramas;        // the programs' folder (the installer's own)
    bool EnInstalacion = false;
    bool CancelaInstalacion = false;

    // A line of the message panel.
    std::function<void(const QString&, TColorMensaje)> Panel;
    // Yes/No question without time-out, with the button Enter presses
    // (default PreguntaSNInstalador).
    std::function<bool(const QString&, ui::Answer)> Pregunta;
    // A message box outside a run (default ui::Message).
    std::function<void(const QString&)> Aviso;
    // The progress of a database being created (TCreaBaseDatos::Avance).
    std::function<void(int)> Avance;

    // The proposals, then the file (LeeConfiguracionInstalador), then the
    // folders left empty under DirectorioInstalacion; fills Parametros.
    void LeeConfiguracion();
    // "Guardar": the configuration file at RutaConfiguracion (owner only),
    // written so that every program starts with it: the folders created and
    // ending in their separator, the logo installed when missing, the MySQL
    // client folder. False and the reason in error when a folder, the logo
    // or the file cannot be written.
    bool GuardaConfiguracion(QString& error);
    // The logo the configuration names, put there when missing (the one
    // beside the programs, else a plain one); true when it exists.
    bool InstalaLogo(QString& error) const;

    // The creation engine set up from Parametros (its callbacks go to this
    // object's), for one operation.
    void PreparaMotor(TCreaBaseDatos& crea) const;
    // The database answers; otherwise, with motivo, the reason for it.
    bool ExisteBaseDatos(QString* motivo = nullptr) const;
    // Steps a database creation about to start advances the bar by (the drop
    // of an existing one, the creation and the script's statements); 0 when
    // the script cannot be read.
    int PasosCreacion() const;
    // "No se pudo conectar a la base de datos NAME" followed by the reason.
    QString TextoSinBaseDatos(const QString& motivo) const;
    bool PruebaServidor(QString& error) const;

    TRequisito RequisitoControlador() const;
    TRequisito RequisitoClienteServidor() const;

    // The installation run: the two checks, the database (creaBase), the
    // configuration when none existed, the desktop entry (accesoDirecto);
    // every line to Panel, the log saved afterwards. The flags come back
    // cleared for the steps done.
    void Ejecuta(bool& creaBase, bool& accesoDirecto);
    // Lines of the last run, as the log holds them (the users' password masked).
    QStringList Bitacora() const { return bitacora_; }
    // Path of the last log written (empty when none).
    QString ArchivoBitacora() const { return archivoBitacora_; }

    // The users notice: the Supervisor, and that his initial password is the
    // one given when the database was created (never the password itself).
    void MuestraUsuariosClaves();
    // The configuration's ClaveInicialUsuarios setting.
    QString ClaveUsuarios() const;
    // Asks for the Supervisor's initial password of a database about to be
    // created; left empty, one is generated and shown once. It is kept for
    // the configuration's ClaveInicialUsuarios setting (written with it), so
    // that the first sign-in with it asks for a new one. False: cancelled.
    bool PideClaveInicial(QString& clave) const;
    // Writes the password asked last into the configuration file when that
    // exists; true when there was nothing to write or it was written.
    bool GuardaClaveInicial() const;

    // The launcher beside the installer.
    QString ProgramaLanzador() const;
    // The shortcut into the desktop folder; false and a red panel line when
    // the launcher is missing or the file cannot be written.
    bool CreaAccesoDirecto(const QString& carpeta);

    // Creates the folder when missing; true when it exists (an empty text
    // counts as existing).
    static bool VerificaDirectorio(const QString& directorio);

private:
    void Linea(const QString& texto, TColorMensaje color, const QString& enBitacora);
    void Linea(const QString& texto, TColorMensaje color = TColorMensaje::Negro);
    void GuardaBitacora();

    QStringList bitacora_;
    QString archivoBitacora_;
    mutable QString claveInicial_;   // asked at the last creation
};
