#pragma once
// Creation of an installation's database: the database itself, its tables
// from the creation script shipped with the installer, the "Supervisor"
// login of the programs and the seed rows a new installation needs to sell
// at once. The installer window fills the connection fields and shows what
// this unit reports through the callbacks; the test fixtures and the demo use
// it without a window.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/data/Connection.h"
#include "platform/ui/Dialogs.h"

namespace data {
class Command;
class Query;
} // namespace data


// The text without the characters below 33 at either end.
QString QuitaEspaciosInstalador(const QString& texto);

// Colours of the installer's message panel.
enum class TColorMensaje { Negro, Rojo, Azul };

// Reads a creation script and hands each complete statement to ejecuta, which
// returns false to stop the reading (the first failure). dialecto: 0 SQL
// Server ("GO" lines end a batch), 1 MySQL (a line holding ";" ends the
// statement). A line starting with "--" counts as empty; text after the last
// terminator is never handed over. False when ejecuta stopped it.
bool LeeInstruccionesScript(const QString& texto, int dialecto,
                            const std::function<bool(const QString&)>& ejecuta);

class TCreaBaseDatos {
public:
    TCreaBaseDatos();
    ~TCreaBaseDatos();
    TCreaBaseDatos(const TCreaBaseDatos&) = delete;
    TCreaBaseDatos& operator=(const TCreaBaseDatos&) = delete;

    // --- the connection fields and directories of the window -------------
    int TipoBaseDatos;              // 0 SQL Server, 1 MySQL (gTipoBaseDatos at construction)
    // TipoBaseDatos as the dialect unit takes it.
    data::Kind Tipo() const { return TipoBaseDatos == 1 ? data::Kind::MySql : data::Kind::SqlServer; }
    QString Proveedor;              // empty: "SQLOLEDB.1" once a string is built
    QString Servidor;               // host, host:port or socket path (MySQL)
    QString BaseDatos;              // as typed
    QString Usuario;
    QString Clave;
    QString DirectorioBaseDatos;    // folder of the SQL Server data files
    QString DirectorioScripts;      // folder of CorvantaScript.sql
    QString ArchivoScriptMySQL;     // "CorvantaMySQL.sql"; a bare name is looked for in
                                    // DirectorioScripts, else beside the programs
    // Password of the program user "Supervisor" (the users' initial-password
    // setting of the configuration file, ClaveSupervisorConfigurada).
    QString ClaveSupervisor;
    bool EnInstalacion = false;     // during an installation run

    // --- what the window does with the steps ------------------------------
    // Yes/No question without time-out, with the button Enter presses;
    // without it the answer is No.
    std::function<bool(const QString&, ui::Answer)> Pregunta;
    // A line of the message panel (only during a run).
    std::function<void(const QString&, TColorMensaje)> Panel;
    // A message box (only outside a run).
    std::function<void(const QString&)> Aviso;
    // Asked once the database is known to be created (after the re-creation
    // question): the Supervisor's initial password into ClaveSupervisor;
    // false cancels the creation. Without it ClaveSupervisor is used as given.
    std::function<bool(QString&)> PideClaveSupervisor;
    // The progress bar, in a run and outside it: 0 shown at the start, then
    // the number of statements executed so far (drop, creation, script), -1
    // hidden.
    std::function<void(int)> Avance;

    // --- connection helpers -------------------------------------------------
    QString CadenaConexionServidor();
    QString CadenaConexionBaseDatos();
    bool PruebaConexionServidor(QString& error);
    bool PruebaConexionBaseDatos();
    // Why the last PruebaConexionBaseDatos failed (the server's text).
    QString ErrorConexionBaseDatos() const { return errorConexion_; }
    bool ExisteBaseDatos();
    void UsaMaster();

    // --- the work -------------------------------------------------------------
    // "Crear Base Datos": drops (after the question) and creates the
    // database, then CreaTablasIniciales. True when no error remains.
    bool CreaBaseDatos();
    // Runs the script on the database, creates the Supervisor login and
    // inserts the seed rows. True when every step succeeded.
    bool CreaTablasIniciales();
    // A database without any user gets the program user "Supervisor" (key
    // "00") and the default users (kUsuariosIniciales), all with
    // ClaveSupervisor stored as the login checks it; one that has users is
    // left as it is.
    bool CreaUsuarioSupervisor();
    // Every seed routine in order on the open database; each stops at its
    // first failure and the next runs regardless. True without failures.
    bool InsertaDatosIniciales();
    bool InsertaPagos();
    bool InsertaImpuestos();
    bool InsertaDefinicionesCategorias();
    bool InsertaCategorias();
    bool InsertaCategoria(const QString& eje, const QString& codigo, const QString& descripcion,
                          const QString& impuesto);
    bool InsertaTiposMovimiento();
    bool InsertaGruposClientes();
    bool InsertaClientes();
    bool InsertaMotivosDevolucion();
    bool InsertaPromociones();
    bool InsertaArticulosDemo();
    bool InsertaArticulo(const QString& codigo, const QString& codigoBarras,
                         const QString& descripcionCorta, const QString& descripcionLarga,
                         const QString& categoria1, const QString& categoria2, const QString& impuesto,
                         const QString& promocion, double costo, double precio, double minimo,
                         double reorden);

    // Opens the auxiliary connection on the database (CadenaConexionBaseDatos).
    bool AbreBaseDatos();
    void Cierra();

    // Empty when the last operation succeeded; otherwise its last failure
    // (two blanks when re-creation was declined).
    QString TextoError() const { return error_; }
    // The closing text of CreaTablasIniciales: "Tablas iniciales de ...
    // creadas correctamente" or the last failure.
    QString TextoResultado() const { return resultado_; }
    // Script statements executed by the last CreaTablasIniciales.
    int InstruccionesEjecutadas() const { return instrucciones_; }
    // The script file CreaTablasIniciales reads.
    QString ArchivoScript() const;

    // A database name is a plain identifier (letters, digits, underscore);
    // otherwise false and "Nombre de base de datos incorrecto: ..." in mensaje.
    static bool ValidaNombreBaseDatos(const QString& nombre, QString& mensaje);
    // The Supervisor's password setting of a configuration file: the users'
    // initial password ([Parametros] ClaveInicialUsuarios, scrambled like
    // SQLPassword), the system's initial password when missing.
    static QString ClaveSupervisorConfigurada(const QString& archivoConfiguracion);

private:
    bool Ejecuta(const QString& sql);          // seed statement on the command
    bool Inserta(const QString& inicio, const QStringList& valores);
    void Mensaje(const QString& texto, TColorMensaje color);
    void MuestraAvance(int n);
    QString Nombre() const;                    // trimmed, for SQL
    QString NombreMayusculas() const;          // as typed, upper case, for messages

    std::unique_ptr<data::Connection> ADOConnectionCorvantaAux;
    std::unique_ptr<data::Query> ADOQuery;
    std::unique_ptr<data::Command> ADOCommand;
    bool tiempoEsperaReducido_ = false;
    QString error_;
    QString errorConexion_;
    QString resultado_;
    int instrucciones_ = 0;
    int pasos_ = 0;                            // position of the progress bar
};
