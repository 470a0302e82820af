/*
 * Creates the database on SQL Server or MySQL, runs the table script on it and adds the first
 * users and rows. CreaBaseDatos probes the server, asks before replacing an existing database,
 * drops and creates it, and hands over to CreaTablasIniciales, which checks name and script for
 * itself. The steps share one connection with its query and command, and also error_, which must
 * be empty for CreaBaseDatos to go on to its next stage. Messages and progress leave through
 * optional callbacks. Nothing is rolled back when a stage fails.
 */
#include "installer/CvnCreaBaseDatos.h"

#include <QDateTime>

#include "core/security/CvnClaves.h"
#include "core/security/CvnUsuariosIniciales.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnUtilsConexion.h"
#include "core/util/CvnUtilsNumeros.h"
#include "installer/CvnEsquema.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/files/IniFile.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A folder with its separator at the end; "\" and "/" both count as one.
QString AgregaDiagonal(const QString& texto, QChar separador)
{
    if (texto.endsWith(QLatin1Char('\\')) || texto.endsWith(QLatin1Char('/')) ||
        texto.endsWith(QLatin1Char(':')) || texto.endsWith(QChar(0)))
        return texto;
    return texto + separador;
}

} // namespace

// Trims every character below code 33, blanks and control characters, at both ends and nothing
// else: a no-break space (160) stays, where QString::trimmed() would remove it. A text of blanks
// gives an empty one, because i stops at j and the second loop then does not run.
QString QuitaEspaciosInstalador(const QString& texto)
{
    qsizetype i = 0, j = texto.size();
    while (i < j && texto.at(i).unicode() < 33)
        ++i;
    while (j > i && texto.at(j - 1).unicode() < 33)
        --j;
    return texto.mid(i, j - i);
}

// Gathers lines until a terminator and hands the statement to ejecuta: for dialect 1 a line with a
// semicolon, otherwise a line holding only GO. With dialect 1 the lines "create table t (" and "a
// int);" arrive as the single text "create table t ( a int)". Returns false as soon as ejecuta
// does. A statement is sent only once its terminator is seen.
bool LeeInstruccionesScript(const QString& texto, int dialecto,
                            const std::function<bool(const QString&)>& ejecuta)
{
    QStringList lineas = texto.split(QLatin1Char('\n'));
    // a final line end does not open one more line
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    QString instruccion;
    for (QString linea : lineas) {
        if (linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
        // Comments in a script have to start their line. The lines of a statement are joined into
        // one, so dashes further along would turn the rest of the statement into a comment on the
        // server. Emptying the line before the search for a terminator also keeps a semicolon in a
        // comment from ending a statement.
        if (linea.startsWith(QLatin1String("--")))
            linea.clear();
        bool completa = false;
        if (dialecto == 1) {
            const qsizetype pc = linea.indexOf(QLatin1Char(';'));
            if (pc >= 0) {
                instruccion += linea.remove(pc, 1);
                completa = true;
            } else {
                instruccion += linea + QLatin1Char(' ');
            }
        } else if (linea.trimmed().toUpper() == QLatin1String("GO")) {
            completa = true;
        } else {
            instruccion += linea + QLatin1Char(' ');
        }
        if (completa) {
            // an empty statement (two terminators in a row) is not sent
            const bool vacia = instruccion.trimmed().isEmpty();
            const QString lista = instruccion;
            instruccion.clear();
            if (!vacia && !ejecuta(lista))
                return false;
        }
    }
    return true;
}

// Members are built in the order of their declaration, not of this list, so the connection has to
// be declared before the query and the command, which take its pointer.
TCreaBaseDatos::TCreaBaseDatos()
    : TipoBaseDatos(gTipoBaseDatos),
      ArchivoScriptMySQL(QLatin1String(kScriptMySQL)),
      ClaveSupervisor(ClaveInicialUsuarios(QString())),
      ADOConnectionCorvantaAux(std::make_unique<data::Connection>()),
      ADOQuery(std::make_unique<data::Query>(ADOConnectionCorvantaAux.get())),
      ADOCommand(std::make_unique<data::Command>(ADOConnectionCorvantaAux.get()))
{
    ADOConnectionCorvantaAux->SetName(QStringLiteral("ADOConnectionCorvantaAux"));
    ADOConnectionCorvantaAux->SetConnectionTimeout(60);
    ADOConnectionCorvantaAux->SetCommandTimeout(60);
    ADOQuery->SetCommandTimeout(60);
    ADOCommand->SetCommandTimeout(1200);
}

TCreaBaseDatos::~TCreaBaseDatos()
{
    ADOQuery->Close();
    ADOConnectionCorvantaAux->Close();
}

QString TCreaBaseDatos::Nombre() const { return QuitaEspaciosInstalador(BaseDatos); }
// mayúsculas: nombre de base de datos
QString TCreaBaseDatos::NombreMayusculas() const { return BaseDatos.toUpper(); }

void TCreaBaseDatos::Mensaje(const QString& texto, TColorMensaje color)
{
    if (EnInstalacion) {
        if (Panel)
            Panel(texto, color);
    } else if (Aviso) {
        Aviso(texto);
    }
}

void TCreaBaseDatos::MuestraAvance(int n)
{
    // during a run too: the panel says what is done, the bar how far
    if (Avance)
        Avance(n);
}

// Tests the trimmed name, the same form that Nombre() puts into the statements. The pattern takes
// a letter or underscore and up to 63 more characters, 64 in all: "tienda_2" passes, "2tienda" and
// "mi-tienda" do not. The trimming matters to the pattern too, since its $ would let a final line
// feed through. mensaje is set only on refusal.
bool TCreaBaseDatos::ValidaNombreBaseDatos(const QString& nombre, QString& mensaje)
{
    // The name goes into CREATE / DROP statements, where no quoting helps on
    // both servers: only a plain identifier is accepted.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    if (re.match(QuitaEspaciosInstalador(nombre)).hasMatch())
        return true;
    mensaje = QStringLiteral("Nombre de base de datos incorrecto: ") + nombre;
    return false;
}

QString TCreaBaseDatos::ClaveSupervisorConfigurada(const QString& archivoConfiguracion)
{
    return ClaveInicialUsuarios(archivoConfiguracion);
}

// --- connection helpers ------------------------------------------------------

namespace {

// Provider, the persisted security as written, the integrated login
// without a user, and the server.
QList<std::pair<QString, QString>> PartesServidor(const QString& proveedor, const QString& persiste,
                                                  const QString& usuario, const QString& servidor)
{
    QList<std::pair<QString, QString>> partes{{QStringLiteral("Provider"), proveedor},
                                              {QStringLiteral("Persist Security Info"), persiste}};
    if (usuario.isEmpty())
        partes.append({QStringLiteral("Integrated Security"), QStringLiteral("SSPI")});
    partes.append({QStringLiteral("Data Source"), servidor});
    return partes;
}

} // namespace

// An empty Proveedor is filled in for good, not just for this text. The text holds neither user
// nor password: those parts are added at the moment of opening, so the copy kept in
// gCadenaConexion is without them.
QString TCreaBaseDatos::CadenaConexionServidor()
{
    if (Proveedor.isEmpty())
        Proveedor = QStringLiteral("SQLOLEDB.1");
    return data::BuildAdoText(PartesServidor(Proveedor, QStringLiteral("True"), Usuario, Servidor));
}

QString TCreaBaseDatos::CadenaConexionBaseDatos()
{
    if (Proveedor.isEmpty())
        Proveedor = QStringLiteral("SQLOLEDB.1");
    QList<std::pair<QString, QString>> partes = PartesServidor(Proveedor, QStringLiteral("true"), Usuario, Servidor);
    if (!BaseDatos.isEmpty())
        partes.append({QStringLiteral("Initial Catalog"), Nombre()});
    return data::BuildAdoText(partes);
}

// Opens a connection to the server alone and closes it again, so whoever needs one afterwards
// opens it anew. error doubles as the result: it starts filled and only a successful Open empties
// it.
bool TCreaBaseDatos::PruebaConexionServidor(QString& error)
{
    error = QStringLiteral("No se pudo conectar la base de datos");
    ADOQuery->Close();
    ADOConnectionCorvantaAux->Close();
    tiempoEsperaReducido_ = true;
    // With 3 in place of 60 an unreachable server is reported soon. The 60 come back only after a
    // success; after a failure the short limit stays until a later probe gets through.
    ADOConnectionCorvantaAux->SetConnectionTimeout(3);
    const data::Kind kind = Tipo();
    if (ADOConnectionCorvantaAux->Open(kind, CadenaConexionServidor() + ParteUsuarioConexion(Usuario) +
                                                 ParteClaveConexion(Clave))) {
        tiempoEsperaReducido_ = false;
        error.clear();
    } else {
        error = ADOConnectionCorvantaAux->LastError() + kCRLF +
                QStringLiteral("Verique parámetros de conexión a la Base de Datos");
    }
    ADOConnectionCorvantaAux->Close();
    if (!tiempoEsperaReducido_)
        ADOConnectionCorvantaAux->SetConnectionTimeout(60);
    return error.isEmpty();
}

// Connects without naming the database and then tries USE on it, so a failed login and a missing
// database can be told apart. On success UsaMaster takes a SQL Server session off the database
// again; the connection itself stays open.
bool TCreaBaseDatos::PruebaConexionBaseDatos()
{
    errorConexion_.clear();
    // The name is checked before it goes into the USE text. Reasons go to errorConexion_ and not
    // to error_, so a database that does not exist yet does not stop CreaBaseDatos.
    if (!ValidaNombreBaseDatos(BaseDatos, errorConexion_))
        return false;
    const data::Kind kind = Tipo();
    bool ok = ADOConnectionCorvantaAux->Open(kind, CadenaConexionServidor() + ParteUsuarioConexion(Usuario) +
                                                       ParteClaveConexion(Clave));
    if (!ok)
        errorConexion_ = ADOConnectionCorvantaAux->LastError();
    if (ok) {
        ADOQuery->SetSQL(QStringLiteral("use ") + data::dialect::QuoteName(kind, Nombre()));
        ok = ADOQuery->ExecSQL();
        if (ok)
            UsaMaster();
        else if (const int codigo = ADOConnectionCorvantaAux->LastErrorCode(); codigo == 1049 || codigo == 911)
            // the server says it in English (MySQL 1049, SQL Server 911)
            errorConexion_ = QStringLiteral("No existe la base de datos '") + Nombre() + QLatin1Char('\'');
        else
            errorConexion_ = ADOQuery->LastError();
    }
    ADOQuery->Close();
    return ok;
}

bool TCreaBaseDatos::ExisteBaseDatos()
{
    QString error;
    return PruebaConexionServidor(error) && PruebaConexionBaseDatos();
}

// SQL Server refuses to drop a database that a session is using, so the session is moved to
// master. This holds up the calling thread for a second; with no open connection it returns at
// once.
void TCreaBaseDatos::UsaMaster()
{
    // MySQL has no master database: nothing holds the new database there.
    if (Tipo() == data::Kind::MySql || !ADOConnectionCorvantaAux->IsOpen())
        return;
    ADOQuery->SetSQL(QStringLiteral("use master"));
    ADOQuery->ExecSQL();
    QThread::msleep(1000);
}

bool TCreaBaseDatos::AbreBaseDatos()
{
    const data::Kind kind = Tipo();
    gCadenaConexion = CadenaConexionBaseDatos();
    ADOQuery->Close();
    if (!ADOConnectionCorvantaAux->Open(kind, gCadenaConexion + ParteUsuarioConexion(Usuario) +
                                                  ParteClaveConexion(Clave))) {
        error_ = ADOConnectionCorvantaAux->LastError();
        return false;
    }
    return true;
}

void TCreaBaseDatos::Cierra()
{
    ADOQuery->Close();
    ADOConnectionCorvantaAux->Close();
}

// The path comes back without a promise that the file exists, so callers test it with isFile(). An
// empty ArchivoScriptMySQL is returned empty and fails that test.
QString TCreaBaseDatos::ArchivoScript() const
{
    if (TipoBaseDatos == 1) {
        // A bare name is looked for in the scripts folder, else beside the
        // programs, never in whatever folder the program was started from.
        if (ArchivoScriptMySQL.isEmpty() || QFileInfo(ArchivoScriptMySQL).isAbsolute())
            return ArchivoScriptMySQL;
        if (!DirectorioScripts.isEmpty()) {
            const QString enScripts = AgregaDiagonal(DirectorioScripts, QLatin1Char('/')) + ArchivoScriptMySQL;
            if (QFileInfo(enScripts).isFile())
                return enScripts;
        }
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + ArchivoScriptMySQL;
    }
    return AgregaDiagonal(DirectorioScripts, QLatin1Char('/')) + QLatin1String(kScriptSQLServer);
}

// --- "Crear Base Datos" ---------------------------------------------------------

bool TCreaBaseDatos::CreaBaseDatos()
{
    error_.clear();
    resultado_.clear();
    instrucciones_ = 0;
    // The steps are counted from here and not reset in CreaTablasIniciales, so the bar runs on
    // through both: with an existing database the drop is step 1, the creation step 2 and the
    // first statement of the script step 3.
    pasos_ = 0;
    const QString NAME = NombreMayusculas();
    if (EnInstalacion && Panel)
        Panel(QStringLiteral("Espere un momento mientras se crea la base de datos ") + NAME, TColorMensaje::Negro);

    QString mensaje;
    if (!ValidaNombreBaseDatos(BaseDatos, mensaje)) {
        error_ = mensaje;
        if (EnInstalacion && Panel) {
            Panel(error_, TColorMensaje::Rojo);
            Panel(QStringLiteral("Verifique parámetros en la pestaña Base de Datos"), TColorMensaje::Rojo);
            Panel(QString(), TColorMensaje::Negro);
        } else if (!EnInstalacion && Aviso) {
            Aviso(error_);
        }
        return false;
    }

    bool existe = false;
    // Success empties error_ and failure fills it, and each later stage asks for an empty error_.
    // A failed connection therefore skips both the password question and the creation.
    if (PruebaConexionServidor(error_)) {
        // Any failure here counts as no database, not only a missing one. Nothing is dropped in
        // that case, and CREATE gives the server's reason if the name is taken after all.
        existe = PruebaConexionBaseDatos();
        if (existe) {
            const QString pregunta = QStringLiteral("Ya existe la base de datos ") + NAME + kCRLF +
                                     QStringLiteral("Si la crea de nuevo, se PERDERAN TODOS los datos que ahí existan.") +
                                     kCRLF + QStringLiteral("Desea crear de nuevo esta base de datos ?");
            // Yes drops every row there: Enter answers No
            if (!Pregunta || !Pregunta(pregunta, ui::Answer::No)) {
                // Two blanks stand for a refusal: not empty, so the work stops and the result is
                // false, yet empty once trimmed, so the notice at the end stays silent. A Pregunta
                // that was not set counts as a refusal too.
                error_ = QStringLiteral("  ");
            } else if (const QString archivo = ArchivoScript(); !QFileInfo(archivo).isFile()) {
                // never drop a database whose tables could not be created again
                error_ = QStringLiteral("No se encontró el archivo ") + archivo +
                         QStringLiteral(" para crear la base de datos");
            }
        }
    }

    // declining the password leaves everything as declining the re-creation
    if (error_.isEmpty() && PideClaveSupervisor && !PideClaveSupervisor(ClaveSupervisor))
        error_ = QStringLiteral("  ");

    if (error_.isEmpty()) {
        MuestraAvance(0);
        const data::Kind kind = Tipo();
        // The server's text without a catalog is used on purpose: the session must not sit in the
        // database it is about to drop, and a new one cannot be named before it exists.
        gCadenaConexion = CadenaConexionServidor();
        ADOQuery->Close();
        ADOConnectionCorvantaAux->Close();
        bool ok = ADOConnectionCorvantaAux->Open(kind, gCadenaConexion + ParteUsuarioConexion(Usuario) +
                                                           ParteClaveConexion(Clave));
        QString fallo = ok ? QString() : ADOConnectionCorvantaAux->LastError();
        // Starts true so that a database that was not there counts as dropped and the creation
        // goes ahead.
        bool borrado = true;
        if (ok && existe) {
            const QString nombre = data::dialect::QuoteName(kind, Nombre());
            ADOQuery->SetSQL(data::dialect::Pick(kind, QStringLiteral("DROP DataBase ") + nombre,
                                                 QStringLiteral("DROP SCHEMA IF EXISTS ") + nombre));
            // A failed drop leaves ok true and puts its own reason in error_. The creation is then
            // skipped, and the message further down about not creating the database does not
            // replace that reason.
            borrado = ADOQuery->ExecSQL();
            if (borrado)
                MuestraAvance(++pasos_);
            else
                error_ = ADOQuery->LastError();
        }
        if (ok && borrado) {
            const QString nombre = Nombre();
            // SQL Server resolves these paths on its own machine, hence the backslash whatever
            // system the installer runs on. For tienda in D:\datos the files are
            // D:\datos\tienda_dat.mdf and D:\datos\tienda_log.ldf. The MySQL statement uses no
            // folder.
            const QString dir = AgregaDiagonal(DirectorioBaseDatos, QLatin1Char('\\'));
            // the name is a checked identifier, quoted all the same
            ADOQuery->SetSQL(data::dialect::Pick(
                kind,
                QStringLiteral("CREATE DataBase ") + data::dialect::QuoteName(kind, nombre) + QStringLiteral(" ON") +
                    QStringLiteral(" (NAME = ") + data::dialect::QuoteName(kind, nombre + QStringLiteral("_dat")) + QStringLiteral(",") +
                    QStringLiteral(" FILENAME = ") + data::Quote(dir + nombre + QStringLiteral("_dat.mdf")) +
                    QStringLiteral(")") + QStringLiteral(" LOG ON") + QStringLiteral(" (NAME = ") +
                    data::dialect::QuoteName(kind, nombre + QStringLiteral("_log")) + QStringLiteral(",") + QStringLiteral(" FILENAME = ") +
                    data::Quote(dir + nombre + QStringLiteral("_log.ldf")) + QStringLiteral(")"),
                QStringLiteral("CREATE SCHEMA ") + data::dialect::QuoteName(kind, nombre) +
                    QStringLiteral(" CHARACTER SET latin1 COLLATE latin1_general_ci")));
            ok = ADOQuery->ExecSQL();
            if (ok)
                MuestraAvance(++pasos_);
            else
                fallo = ADOQuery->LastError();
        }
        // Closed here because CreaTablasIniciales opens its own connection, this time with the new
        // database as its catalog.
        ADOQuery->Close();
        ADOConnectionCorvantaAux->Close();
        if (!ok)
            error_ = QStringLiteral("No se pudo crear la base de datos ") + NAME + kCRLF + fallo;

        if (error_.isEmpty()) {
            if (EnInstalacion && Panel)
                Panel(QStringLiteral("Base de datos ") + NAME + QStringLiteral(" creada correctamente"),
                      TColorMensaje::Azul);
            // The result needs no test: the call clears error_ at its start and leaves any failure
            // there, where the return below reads it. The new database stays even if its tables
            // fail.
            CreaTablasIniciales();
        } else if (EnInstalacion) {
            if (Panel) {
                Panel(error_, TColorMensaje::Rojo);
                Panel(QStringLiteral("Verifique parámetros en la pestaña Base de Datos"), TColorMensaje::Rojo);
            }
        } else if (Aviso) {
            Aviso(error_);
        }
        MuestraAvance(-1);
    } else if (EnInstalacion && Panel) {
        Panel(error_, TColorMensaje::Rojo);
    } else if (!EnInstalacion && Aviso && !error_.trimmed().isEmpty()) {
        Aviso(error_);
    }
    if (EnInstalacion && Panel)
        Panel(QString(), TColorMensaje::Negro);
    return error_.isEmpty();
}

// --- tables and seed rows -------------------------------------------------------

bool TCreaBaseDatos::CreaTablasIniciales()
{
    error_.clear();
    resultado_.clear();
    instrucciones_ = 0;
    const QString NAME = NombreMayusculas();
    const QString archivo = ArchivoScript();
    QString mensaje;
    if (!ValidaNombreBaseDatos(BaseDatos, mensaje)) {
        error_ = mensaje;
    } else if (!QFileInfo(archivo).isFile()) {
        error_ = QStringLiteral("No se encontró el archivo ") + archivo +
                 QStringLiteral(" para crear la base de datos");
    } else {
        if (EnInstalacion && Panel)
            Panel(QStringLiteral("Creando tablas iniciales para ") + NAME + QStringLiteral(" Espere un momento"),
                  TColorMensaje::Negro);
        UsaMaster();
        QString texto;
        // The whole script is read before the database is opened, so an unreadable file leaves the
        // server untouched.
        if (!files::ReadText(archivo, texto, &mensaje)) {
            error_ = mensaje;
        } else if (AbreBaseDatos()) {
            // The returned value is not needed: the function given here records a failure in
            // error_ and returns false, which ends the script at that statement. What ran before
            // stays in the database, and instrucciones_ tells how many statements that was.
            LeeInstruccionesScript(texto, TipoBaseDatos, [this](const QString& sql) {
                ADOQuery->SetSQL(sql);
                if (!ADOQuery->ExecSQL()) {
                    error_ = ADOQuery->LastError();
                    return false;
                }
                ++instrucciones_;
                MuestraAvance(++pasos_);
                return true;
            });
            ADOQuery->Close();
        }
    }

    if (!error_.isEmpty()) {
        MuestraAvance(-1);
        resultado_ = error_;
        if (EnInstalacion) {
            if (Panel) {
                Panel(QString(), TColorMensaje::Negro);
                Panel(error_, TColorMensaje::Rojo);
                Panel(QString(), TColorMensaje::Negro);
            }
        } else if (Aviso) {
            Aviso(error_);
        }
    } else {
        if (EnInstalacion && Panel)
            Panel(QStringLiteral("Agregando datos iniciales en ") + NAME, TColorMensaje::Negro);
        // Both calls run whatever the first one gives, and neither result is tested. Failures end
        // up in error_, where a later one replaces an earlier one, and error_ decides the final
        // text and the return value.
        CreaUsuarioSupervisor();
        InsertaDatosIniciales();
        MuestraAvance(-1);
        resultado_ = error_.isEmpty()
                         ? QStringLiteral("Tablas iniciales de ") + NAME + QStringLiteral(" creadas correctamente")
                         : error_;
        Mensaje(resultado_, TColorMensaje::Azul);
    }
    UsaMaster();
    Cierra();
    return error_.isEmpty();
}

// Adds user 00 and then those of kUsuariosIniciales, all with the password in ClaveSupervisor, but
// only to a table without users. The first failure ends it with the reason in error_. The
// connection must already be open on the database, which CreaTablasIniciales sees to.
bool TCreaBaseDatos::CreaUsuarioSupervisor()
{
    // The password is a setting, never part of the script; it is stored the
    // way the login checks it, which makes everyone who has it change it at
    // the first login.
    ADOQuery->SetSQL(QStringLiteral("select clave_usuario from fun_usuarios"));
    if (!ADOQuery->Open()) {
        error_ = ADOQuery->LastError();
        return false;
    }
    // a database that has users keeps them as they are
    const bool sinUsuarios = ADOQuery->IsEmpty();
    ADOQuery->Close();
    if (!sinUsuarios)
        return true;
    const QString cifrada = CifraClaveUsuario(ClaveSupervisor);
    // An empty result means the encryption failed; stopping here keeps a user without a stored
    // password out of the table.
    if (cifrada.isEmpty()) {
        error_ = QStringLiteral("No se pudo cifrar la contraseña del usuario SUPERVISOR");
        return false;
    }
    if (!Ejecuta(QStringLiteral("insert into fun_usuarios (clave_usuario, clave_secreta, nombre, "
                                "grupo, estatus, fecha_expira) values ('00',") +
                 data::Quote(cifrada) + QStringLiteral(",'SUPERVISOR','','A',") +
                 data::Quote(AhoraReloj().addDays(365)) + QStringLiteral(")")))
        return false;
    for (const UsuarioInicial& u : kUsuariosIniciales) {
        const QString clave = CifraClaveUsuario(ClaveSupervisor);
        if (clave.isEmpty()) {
            error_ = QStringLiteral("No se pudo cifrar la contraseña del usuario ") + QLatin1String(u.nombre);
            return false;
        }
        if (!Ejecuta(SqlAltaUsuarioInicial(u, clave)))
            return false;
    }
    return true;
}

// The inserts of users and seed rows all pass through here. A success does not clear error_, so an
// earlier failure still shows at the end.
bool TCreaBaseDatos::Ejecuta(const QString& sql)
{
    if (!ADOCommand->Execute(sql)) {
        error_ = ADOCommand->LastError();
        return false;
    }
    return true;
}

// inicio must end with the open parenthesis of its VALUES; it is closed here. The values go in the
// order of the columns, all of them quoted, numbers too: "A", "IVA 16%", "16", "I" become 'A','IVA
// 16%','16','I' and the server converts the 16. Their number is not compared with the columns, so
// a mismatch comes back as a server error.
bool TCreaBaseDatos::Inserta(const QString& inicio, const QStringList& valores)
{
    QStringList q;
    for (const QString& v : valores)
        q << data::Quote(v);
    return Ejecuta(inicio + q.join(QLatin1Char(',')) + QStringLiteral(")"));
}

// Each call stands to the left of && so that it runs even after a failure; written as ok &&
// InsertaImpuestos(), the first failure would skip all the remaining tables. Inside a group such
// as InsertaPagos a failing row does stop the rows after it.
bool TCreaBaseDatos::InsertaDatosIniciales()
{
    bool ok = InsertaPagos();
    ok = InsertaImpuestos() && ok;
    ok = InsertaDefinicionesCategorias() && ok;
    ok = InsertaCategorias() && ok;
    ok = InsertaTiposMovimiento() && ok;
    ok = InsertaGruposClientes() && ok;
    ok = InsertaClientes() && ok;
    ok = InsertaMotivosDevolucion() && ok;
    ok = InsertaPromociones() && ok;
    ok = InsertaArticulosDemo() && ok;
    return ok;
}

bool TCreaBaseDatos::InsertaPagos()
{
    const QString inicio = QStringLiteral(
        "insert into pagos (cod_pago,descripcion,orden_despliegue,puede_dar_cambio,max_ptje_cambio,"
        "es_documento,pide_imp_docto_corte,es_tarjeta_credito,tipo_pago,limite_pago,redime_puntos) values (");
    return Inserta(inicio, {"EFE", "EFECTIVO", "0", "S", "0", "N", "S", "N", "N", "50000", "N"}) &&
           Inserta(inicio, {"BAN", "TARJETA BANCARIA", "5", "N", "0", "S", "S", "S", "N", "50000", "N"});
}

bool TCreaBaseDatos::InsertaImpuestos()
{
    const QString inicio =
        QStringLiteral("insert into impuestos (cod_impuesto,descripcion,porcentaje,iva_o_ieps) values (");
    return Inserta(inicio, {"A", "IVA 16%", "16", "I"}) && Inserta(inicio, {"T", "IVA TASA 0", "0", "I"}) &&
           Inserta(inicio, {"E", "EXENTO", "0", "I"});
}

bool TCreaBaseDatos::InsertaDefinicionesCategorias()
{
    // There is no column list here, so the values depend on the order in which the table declares
    // its columns.
    const QString inicio = QStringLiteral("insert INTO categorias_definicion Values (");
    return Inserta(inicio, {"1", "DEPARTAMENTO"}) && Inserta(inicio, {"2", "FAMILIA"});
}

// eje is one of the two definitions inserted above, 1 for department or 2 for family. A code
// counts within its eje: 01 exists under both and means different things.
bool TCreaBaseDatos::InsertaCategoria(const QString& eje, const QString& codigo, const QString& descripcion,
                                      const QString& impuesto)
{
    return Inserta(QStringLiteral("insert into categorias_maestro (cod_definicion,cod_categoria,descripcion,"
                                  "cod_iva) values ("),
                   {eje, codigo, descripcion, impuesto});
}

bool TCreaBaseDatos::InsertaCategorias()
{
    return InsertaCategoria("1", "01", "DEPARTAMENTO CON IMPUESTO", "A") &&
           InsertaCategoria("1", "02", "DEPARTAMENTO SIN IMPUESTO", "E") &&
           InsertaCategoria("2", "01", "ALIMENTOS", "") && InsertaCategoria("2", "02", "BEBIDAS", "") &&
           InsertaCategoria("2", "03", "MEDICINAS", "") && InsertaCategoria("2", "04", "LACTEOS", "") &&
           InsertaCategoria("2", "05", "LIMPIEZA", "");
}

bool TCreaBaseDatos::InsertaTiposMovimiento()
{
    // The eleven columns shared by all the types. venta adds two more, almacen none and global two
    // others, so a row needs 13, 11 or 13 values to match the beginning it is given.
    const QString base = QStringLiteral(
        "insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,"
        "afecta_costos,pide_provedor,pedir_cliente,imprime_logo_empresa,ticket_o_factura,"
        "formato_impresion,puerto_impresion_factura");
    const QString venta = base + QStringLiteral(",maximo_porcentaje_descuento,muestra_total_neto_ticket) values (");
    const QString almacen = base + QStringLiteral(") values (");
    const QString global = base + QStringLiteral(",cliente_factura_fin_dia,desglosar_departamentos_ffd) values (");
    // The fourth value, tipo_movim, is S where goods leave (010, 012, 071, SALE), E where they
    // come in (020, COMP, ENTR) and N for 060, 070 and FAFD.
    return Inserta(venta, {"010", "Ventas con ticket", "V", "S", "N", "N", "N", "N", "T", "", "T", "50", "N"}) &&
           Inserta(venta, {"012", "Ventas con factura", "V", "S", "N", "N", "S", "N", "F", "factura_grafica", "F",
                           "50", "N"}) &&
           Inserta(venta, {"020", "Devoluciones", "V", "E", "N", "N", "N", "N", "T", "", "T", "50", "N"}) &&
           Inserta(venta, {"060", "Cotizacion", "C", "N", "N", "N", "E", "N", "F", "cotizacion_grafica", "R", "50",
                           "N"}) &&
           Inserta(venta, {"070", "Factura Tickets", "F", "N", "N", "N", "E", "N", "F", "factura_grafica", "F", "50",
                           "N"}) &&
           Inserta(venta, {"071", "Factura Cotizacion", "T", "S", "N", "N", "E", "N", "F", "factura_grafica", "F",
                           "50", "N"}) &&
           Inserta(almacen, {"COMP", "Compras", "M", "E", "A", "S", "N", "N", "", "", ""}) &&
           Inserta(almacen, {"ENTR", "ENTRADA AL ALMACEN", "M", "E", "N", "N", "N", "N", "", "", ""}) &&
           Inserta(almacen, {"SALE", "SALIDA DEL ALMACEN", "M", "S", "N", "N", "N", "N", "", "", ""}) &&
           Inserta(global, {"FAFD", "FACTURA GLOBAL DEL DIA", "F", "N", "N", "N", "E", "N", "F", "CFCBB_CARTA", "F",
                            "1", "D"});
}

bool TCreaBaseDatos::InsertaGruposClientes()
{
    return Inserta(QStringLiteral("insert into clientes_grupos (num_grupo,nombre) values ("), {"0", "CORVANTA"});
}

bool TCreaBaseDatos::InsertaClientes()
{
    return Inserta(QStringLiteral("insert into clientes (numero_cliente,sucursal,nombre,rfc,status) values ("),
                   {"0", "001", "PUBLICO EN GENERAL", "XAXX010101000", "A"});
}

bool TCreaBaseDatos::InsertaMotivosDevolucion()
{
    const QString inicio = QStringLiteral("insert into motivos_devolucion (cod_motivo,descripcion) values (");
    return Inserta(inicio, {"1", "GUSTO DEL CLIENTE"}) && Inserta(inicio, {"2", "OTROS"});
}

bool TCreaBaseDatos::InsertaPromociones()
{
    // The promotion runs from midnight of the current day to midnight 365 days later, by the
    // program's clock.
    const QDateTime hoy(HoyReloj(), QTime(0, 0));
    const QString formato = QStringLiteral("yyyy/MM/dd hh:mm");
    // The date prefix of the server kind travels in the same command as the insert. Article 1007
    // is named here and carries the code AS01 back in InsertaArticulosDemo, so a change to either
    // code has to be made in both places.
    return Inserta(data::dialect::DatePrefix(Tipo()) +
                       QStringLiteral("insert into promociones (cod_promocion,descripcion,fecha_hora_inicio,"
                                      "fecha_hora_fin,cod_artic,porcentaje) values ("),
                   {"AS01", "DESCUENTO MEDICINAS", hoy.toString(formato), hoy.addDays(365).toString(formato), "1007",
                    "10"});
}

// Writes two rows, the article and its stock at branch 001, the second only if the first went in.
// The one cost fills both the last entry and the average: 1001 starts with 3.5 in each, a price of
// 6.5, a minimum of 1 and a reorder point of 50.
bool TCreaBaseDatos::InsertaArticulo(const QString& codigo, const QString& codigoBarras,
                                     const QString& descripcionCorta, const QString& descripcionLarga,
                                     const QString& categoria1, const QString& categoria2,
                                     const QString& impuesto, const QString& promocion, double costo,
                                     double precio, double minimo, double reorden)
{
    return Inserta(QStringLiteral("insert into articulos_maestro (cod_articulo,descripcion_corta,"
                                  "descripcion_larga,cod_provedor,cod_cate1,cod_cate2,cod_iva,cod_ieps,"
                                  "inventariable,activo) values ("),
                   // active, or the article searches of the till would list none of them
                   {codigo, descripcionCorta, descripcionLarga, "001", categoria1, categoria2, impuesto, "",
                    "S", "S"}) &&
           Inserta(data::dialect::DatePrefix(Tipo()) +
                       QStringLiteral("insert into articulos_existencias (cod_articulo,cod_atributo1,"
                                      "cod_atributo2,sucursal,cod_barras,cod_promocion,costo_ultima_entrada,"
                                      "costo_promedio,precio_venta,minimo,reorden) values ("),
                   {codigo, "", "", "001", codigoBarras, promocion, NumeroATextoSQL(costo), NumeroATextoSQL(costo),
                    NumeroATextoSQL(precio), NumeroATextoSQL(minimo), NumeroATextoSQL(reorden)});
}

bool TCreaBaseDatos::InsertaArticulosDemo()
{
    struct Articulo {
        const char *codigo, *barras, *corta, *larga, *cate1, *cate2, *iva, *promocion;
        double costo, precio, minimo, reorden;
    };
    // The tax code follows the department as InsertaCategorias sets it: 01 goes with A and 02 with
    // E in all ten rows. Only 1007 carries a promotion, the one InsertaPromociones adds.
    static const Articulo articulos[] = {
        {"1001", "750101055300075", "COCA COLA", "COCA COLA LATA 355ml", "01", "02", "A", "", 3.5, 6.5, 1, 50},
        {"1002", "750101", "HELADO CHOCOLATE", "HELADO CHOCOLATE", "01", "01", "A", "", 15.8, 32, 1, 5},
        {"1003", "750102", "PAN", "PAN", "02", "01", "E", "", 0.8, 1, 50, 500},
        {"1004", "750103", "ACEITE DE OLIVA 500ML", "ACEITE DE OLIVA EXTRA VIRGEN 500ML", "01", "01", "A", "", 48,
         62, 5, 50},
        {"1005", "750104", "AGUA PURIFICADA 600ML", "AGUA PURIFICADA 600ML", "01", "02", "A", "", 3.7, 5, 1, 50},
        {"1006", "750105", "QUESO MANCHEGO 400GR", "QUESO MANCHEGO 400GR", "01", "04", "A", "", 35, 43, 1, 10},
        {"1007", "750106", "ASPIRINA TAB 500MG C/100", "ASPIRINA TAB 500MG C/100", "02", "03", "E", "AS01", 34.95,
         52, 1, 5},
        {"1008", "750107", "JABON LIQUIDO 200ML", "JABON LIQUIDO 200ML", "01", "05", "A", "", 24, 30, 5, 50},
        {"1009", "750108", "LECHE FRESCA 1LT", "LECHE FRESCA 1LT", "02", "04", "E", "", 8, 12, 1, 5},
        {"1010", "750109", "JUGO MANZANA 1LT", "JUGO MANZANA 1LT", "01", "02", "A", "", 10, 14, 5, 70},
    };
    // each article on its own: a failing one does not stop the next
    bool ok = true;
    for (const Articulo& a : articulos)
        ok = InsertaArticulo(a.codigo, a.barras, a.corta, a.larga, a.cate1, a.cate2, a.iva, a.promocion, a.costo,
                             a.precio, a.minimo, a.reorden) &&
             ok;
    return ok;
}
