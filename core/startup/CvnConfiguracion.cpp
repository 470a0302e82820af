/*
 * Moves the INI file's settings into the process-wide globals and writes the installer's part of
 * them back. LeeConfiguracion finds the file, reads the folders, the database kind and the
 * connection values, builds gCadenaConexion and ends with LeeParametros; LectorConfiguracion
 * carries the one error text they share. LeeInterruptoresConfiguracion reads the feature switches,
 * taking the file name that LeeConfiguracion left in gArchivoConfiguracion. The reader relies on
 * gDirectorioPrograma and gModulo, so IniciaModulo has to run before it. GuardaConfiguracion
 * stores the database password with CodificaClaveIni, and the reader turns it back with
 * DecodificaClaveIni.
 */
#include "core/startup/CvnConfiguracion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPagos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsArchivos.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "core/util/TPString.h"
#include "platform/data/Connection.h"
#include "platform/files/IniFile.h"
#include "platform/ui/Dialogs.h"

namespace {

// While not empty, this name wins over the program's argument and the default in
// NombreArchivoConfiguracion.
QString gNombreArchivoForzado;   // estado: proceso: a setting fixed at start (or by tests)

const QString kCRLF = QStringLiteral("\r\n");

// Only SI turns a setting on: a missing key, "1" or "TRUE" all read as off.
bool EsFlag(const QString& valor)
{
    return Mayusculas(valor) == QLatin1String("SI");
}

// Reads one INI file value by value; an integer that is not a number (or
// does not fit its variable) stops the reading with a message naming the key.
class LectorConfiguracion {
public:
    explicit LectorConfiguracion(const QString& ruta) : ini(ruta) {}

    // A missing key gives the same empty string as a blank one, so the callers' isEmpty() tests
    // cover both cases.
    QString Texto(const QString& seccion, const QString& clave) const
    {
        return ini.ReadString(seccion, clave, QString());
    }

    bool Flag(const QString& seccion, const QString& clave) const
    {
        return EsFlag(Texto(seccion, clave));
    }

    // Empty gives 0. The narrow settings are refused when the number does not
    // fit, rather than kept wrapped around.
    bool Entero(const QString& seccion, const QString& clave, qint64 minimo, qint64 maximo,
                qint64& valor)
    {
        // The message quotes texto as it stands in the file, while the number is parsed from the
        // copy that went through QuitaEspacios.
        const QString texto = Texto(seccion, clave);
        const QString limpio = QuitaEspacios(texto);
        if (limpio.isEmpty()) {
            // This 0 is not checked against minimo and maximo; a caller for which blank must mean
            // something else has to test Texto first, as CopiasNotasEntrega does.
            valor = 0;
            return true;
        }
        bool ok = false;
        const qint64 v = limpio.toLongLong(&ok, 10);
        QString motivo;
        // The range is added only for a real number outside it: 70000 against 0 to 65535 gets
        // "(debe estar entre 0 y 65535)", while "abc" gets the message without it.
        if (ok && (v < minimo || v > maximo))
            motivo = QStringLiteral(" (debe estar entre ") + QString::number(minimo)
                     + QStringLiteral(" y ") + QString::number(maximo) + QLatin1Char(')');
        if (!ok || !motivo.isEmpty()) {
            error = QStringLiteral("Valor numérico incorrecto en [") + seccion
                    + QStringLiteral("] ") + clave + QStringLiteral(": '") + texto
                    + QLatin1Char('\'') + motivo;
            return false;
        }
        // Written on success alone; after a refusal the caller's variable still holds its earlier
        // value, so the result must be tested before using it.
        valor = v;
        return true;
    }

    files::IniFile ini;
    QString error;
};

// The range of a 32-bit int: a number Entero accepts within it survives the int() casts unchanged.
constexpr qint64 kMaxEntero = 2147483647;
constexpr qint64 kMinEntero = -2147483647 - 1;

// Work, backup, pictures, export and scripts folders: empty or a lone
// separator means the program folder.
QString LeeDirectorio(const LectorConfiguracion& lector, const QString& clave)
{
    // Takes the lector as const because a folder never fails here; whether it exists is for
    // LeeConfiguracion to check, since some folders are required and others only bring a warning.
    QString valor = lector.Texto(QStringLiteral("Directorios"), clave);
    if (valor.isEmpty() || valor == QLatin1String("\\") || valor == QLatin1String("/"))
        valor = gDirectorioPrograma;
    else
        valor = AgregaDiagonal(valor);
    NormalizaRuta(valor);
    return valor;
}

// A path that names an ordinary file counts as no folder.
bool ExisteDirectorio(const QString& ruta)
{
    return !ruta.isEmpty() && QFileInfo(ruta).isDir();
}

// With mensajes false nothing is shown, and the caller learns of a failure from the return value
// alone.
void Avisa(bool mensajes, const QString& texto)
{
    if (mensajes)
        ui::Message(texto);
}

// Everything after the connection string; false when an integer key stopped it.
bool LeeParametros(LectorConfiguracion& l)
{
    // Stops at the first integer Entero refuses: the settings above it already have their new
    // values, those below keep the ones they had. Each accepted number passes through v and is
    // cast at once, before the next call overwrites it.
    const QString P = QStringLiteral("Parametros");
    qint64 v = 0;

    gPuertoScaner = l.Texto(P, QStringLiteral("PuertoScaner"));
    // The scanner settings are 16-bit: a larger baud rate is refused instead
    // of being kept wrapped around.
    if (!l.Entero(P, QStringLiteral("BaudRatePuertoScaner"), 0, 65535, v))
        return false;
    // The limits given to Entero are those of quint16, so the cast drops nothing; if the
    // variable's type changes, change both together.
    gBaudRatePuertoScaner = quint16(v);
    if (!l.Entero(P, QStringLiteral("DataBitsPuertoScaner"), 0, 65535, v))
        return false;
    gDataBitsPuertoScaner = quint16(v);
    if (!l.Entero(P, QStringLiteral("StopBitsPuertoScaner"), 0, 65535, v))
        return false;
    gStopBitsPuertoScaner = quint16(v);
    gParidadPuertoScaner = Mayusculas(l.Texto(P, QStringLiteral("ParidadPuertoScaner")));
    gGeneraBitacoraTiempos = l.Flag(P, QStringLiteral("GeneraBitacoraTiempos"));
    gCargaTecladoTouchIt = l.Flag(P, QStringLiteral("CargaTecladoTouchIt"));
    gCorreoSinCifrar = l.Flag(P, QStringLiteral("CorreoSinCifrar"));

    gSonidoRegistroVenta = l.Texto(P, QStringLiteral("SonidoRegistroVenta"));
    // A sound file that is not found is replaced by the name BeepSistema, and so the word
    // BeepSistema itself in the INI also ends up as BeepSistema. A blank setting stays blank.
    if (!gSonidoRegistroVenta.isEmpty() && !QFileInfo::exists(gSonidoRegistroVenta))
        gSonidoRegistroVenta = QStringLiteral("BeepSistema");

    gIniciaVentasAgrupandoArticulos = l.Flag(P, QStringLiteral("IniciaVentasAgrupandoArticulos"));
    if (!l.Entero(P, QStringLiteral("MiliSegundosEfectoVisualAgrupaArticulos"), kMinEntero,
                  kMaxEntero, v))
        return false;
    gMiliSegundosEfectoVisualAgrupaArticulos = int(v);
    gCajeroDebeAutorizarSacarSuCorte = l.Flag(P, QStringLiteral("CajeroDebeAutorizarSacarSuCorte"));
    if (!l.Entero(P, QStringLiteral("CopiasReciboVentaPendiente"), kMinEntero, kMaxEntero, v))
        return false;
    gCopiasReciboVentaPendiente = int(v);
    if (!l.Entero(P, QStringLiteral("IndiceBusquedaInicialClientes"), 0, 255, v))
        return false;
    gIndiceBusquedaInicialClientes = quint8(v);

    const QString version = l.Texto(P, QStringLiteral("Version_corvanta_DOS"));
    // A blank key leaves gVersionCorvantaDOS as it was instead of clearing it.
    if (!version.isEmpty())
        gVersionCorvantaDOS = Mayusculas(version);
    if (!l.Entero(P, QStringLiteral("Longitud_cod_articulo_DOS"), 0, 255, v))
        return false;
    gLongitudCodArticuloDOS = quint8(v);
    if (!l.Entero(P, QStringLiteral("Longitud_cod_atributo1_DOS"), 0, 255, v))
        return false;
    gLongitudCodAtributo1DOS = quint8(v);
    if (!l.Entero(P, QStringLiteral("Longitud_cod_atributo2_DOS"), 0, 255, v))
        return false;
    gLongitudCodAtributo2DOS = quint8(v);
    // Entero would turn a blank key into 0 copies, so the key is looked at first and a blank one
    // keeps the current number. An explicit 0 is accepted and stored.
    if (!l.Texto(P, QStringLiteral("CopiasNotasEntrega")).isEmpty()) {
        if (!l.Entero(P, QStringLiteral("CopiasNotasEntrega"), 0, 255, v))
            return false;
        gCopiasNotasEntrega = quint8(v);
    }

    gOrdenCamposBuscaClientes = l.Texto(P, QStringLiteral("OrdenCamposBuscaClientes"));
    if (gOrdenCamposBuscaClientes.isEmpty())
        gOrdenCamposBuscaClientes = QStringLiteral("*");
    gDesconectaVPNActiva = l.Flag(P, QStringLiteral("DesconectaVPNActiva"));
    gRespaldoEnCorteFinDia = l.Flag(P, QStringLiteral("RespaldoEnCorteFinDia"));
    gModoPruebas = Mayusculas(l.Texto(P, QStringLiteral("ModoPruebasRV")));
    gFormatoCFD = l.Texto(QStringLiteral("CFD"), QStringLiteral("FormatoCFD"));
    gTicketPrefijoCodigoBarras = l.Texto(P, QStringLiteral("TicketPrefijoCodigoBarras"));
    // The file holds the sequence as written codes; the global holds the characters CodigosATexto
    // makes of them.
    gTicketSecuenciaCodigoBarras =
        CodigosATexto(l.Texto(P, QStringLiteral("TicketSecuenciaCodigoBarras")));
    gTicketOperacionesCodigoBarras = l.Texto(P, QStringLiteral("TicketOperacionesCodigoBarras"));
    gFormatoExportaBrelto = Mayusculas(l.Texto(P, QStringLiteral("FormatoExportaBrelto")));

    // Only the point of sale reads this section; in the other programs these globals keep their
    // start values. gModulo must therefore be set before the configuration is read.
    if (gModulo == QLatin1String("VENTAS")) {
        const QString A = QStringLiteral("AutorizacionBancaria");
        gFormatoAutorizacionBancaria =
            Mayusculas(l.Texto(A, QStringLiteral("FormatoAutorizacionBancaria")));
        gProgramaAutorizacionBancaria = l.Texto(A, QStringLiteral("ProgramaAutorizacionBancaria"));
        QString directorio = l.Texto(A, QStringLiteral("DirectorioAutorizacionBancaria"));
        // Blank stays blank here, unlike in LeeDirectorio, where it would become the program
        // folder.
        if (!directorio.isEmpty()) {
            directorio = AgregaDiagonal(directorio);
            NormalizaRuta(directorio);
        }
        gDirectorioAutorizacionBancaria = directorio;
        gDiferirPagosBancarios = l.Texto(A, QStringLiteral("DiferirPagosBancarios"));
    }
    return true;
}

} // namespace

QString NombreArchivoConfiguracion()
{
    if (!gNombreArchivoForzado.isEmpty())
        return gNombreArchivoForzado;
    // Element 0 is the program itself, so the file name is element 1. The list comes from the
    // application object, which has to exist by now.
    const QStringList argumentos = QCoreApplication::arguments();
    if (argumentos.size() > 1 && !argumentos.at(1).isEmpty())
        return argumentos.at(1);
    return QStringLiteral("CORVANTASQL.INI");
}

void FijaNombreArchivoConfiguracion(const QString& nombre)
{
    gNombreArchivoForzado = nombre;
}

bool LeeConfiguracion(bool mensajes)
{
    const QString nombre = NombreArchivoConfiguracion();
    // Kept even when the file turns out to be missing, so LeeInterruptoresConfiguracion looks for
    // the same name.
    gArchivoConfiguracion = nombre;
    // relative to the current folder; an absolute name stays where it points
    const QString ruta = QDir(QStringLiteral(".")).filePath(nombre);

    // Returns before any folder or database setting is touched.
    if (!QFileInfo(ruta).isFile()) {
        const QString error = QStringLiteral("Archivo ") + nombre
                              + QStringLiteral("  NO existente o sin datos.") + kCRLF
                              + QStringLiteral("Ejecute el programa InstalaCorvanta para crearlo");
        Avisa(mensajes, error);
        return false;
    }

    LectorConfiguracion l(ruta);
    const QString D = QStringLiteral("Directorios");
    const QString B = QStringLiteral("BaseDatos");

    gDirectorioTrabajo = LeeDirectorio(l, QStringLiteral("DirectorioTrabajo"));
    // A missing work or export folder makes the whole read fail, yet reading goes on so that the
    // remaining settings are filled. Missing pictures or scripts folders only bring a warning, and
    // only with mensajes.
    if (!ExisteDirectorio(gDirectorioTrabajo))
        l.error = QStringLiteral("Directorio de Trabajo Incorrecto en ") + nombre;
    gDirectorioRespaldo = LeeDirectorio(l, QStringLiteral("DirectorioRespaldo"));
    gDirectorioImagenes = LeeDirectorio(l, QStringLiteral("DirectorioImagenes"));
    if (mensajes && !ExisteDirectorio(gDirectorioImagenes))
        Avisa(mensajes, QStringLiteral("Directorio de Imagenes Incorrecto en ") + nombre);
    gDirectorioExporta = LeeDirectorio(l, QStringLiteral("DirectorioExporta"));
    if (!ExisteDirectorio(gDirectorioExporta))
        l.error = QStringLiteral("Directorio de Exporta Incorrecto en ") + nombre;
    gDirectorioScripts = LeeDirectorio(l, QStringLiteral("DirectorioScripts"));
    if (mensajes && !ExisteDirectorio(gDirectorioScripts))
        Avisa(mensajes, QStringLiteral("Directorio de Scripts Incorrecto en ") + nombre);
    gLogoEmpresa = l.Texto(D, QStringLiteral("LogoEmpresa"));
    if (mensajes && !gLogoEmpresa.isEmpty() && !QFileInfo::exists(gLogoEmpresa))
        Avisa(mensajes, QStringLiteral("Archivo Logo Empresa no existente en ") + nombre);
    const QString brelto = l.Texto(D, QStringLiteral("DirectorioExportaBrelto"));
    if (!brelto.isEmpty())
        gDirectorioExportaBrelto = brelto;

    // Has to come before the TipoBase() tests below, which depend on gTipoBaseDatos. Any other
    // text, blank included, leaves the kind as it was.
    const QString tipo = Mayusculas(l.Texto(B, QStringLiteral("SQLTipo")));
    if (tipo == QLatin1String("SQLSERVER"))
        gTipoBaseDatos = 0;
    else if (tipo == QLatin1String("MYSQL"))
        gTipoBaseDatos = 1;
    gSQLServer = l.Texto(B, QStringLiteral("SQLServer"));
    gSQLProvider = l.Texto(B, QStringLiteral("SQLProvider"));
    gSQLBaseDatos = l.Texto(B, QStringLiteral("SQLBaseDatos"));
    gSQLUser = l.Texto(B, QStringLiteral("SQLUser"));
    const QString clave = l.Texto(B, QStringLiteral("SQLPassword"));
    // A blank password stays empty and is not passed to DecodificaClaveIni.
    gSQLPassword = clave.isEmpty() ? QString() : DecodificaClaveIni(clave);

    if (TipoBase() == data::Kind::MySql) {
        QString mysql = l.Texto(D, QStringLiteral("DirectorioMySQL"));
        // No fallback to the program folder: blank or a lone separator becomes empty, which
        // ExisteDirectorio refuses, so a MySQL configuration needs its client folder written out.
        if (mysql.isEmpty() || mysql == QLatin1String("\\") || mysql == QLatin1String("/")) {
            mysql.clear();
        } else {
            mysql = AgregaDiagonal(mysql);
            NormalizaRuta(mysql);
        }
        gDirectorioMySQL = mysql;
        if (!ExisteDirectorio(mysql))
            l.error = QStringLiteral("Directorio de MySQL Incorrecto en ") + nombre;
    }

    // For SQL Server without a user the parts are Provider, Persist Security Info, Integrated
    // Security, Data Source and Initial Catalog, in that order. With a user, Integrated Security
    // is left out and the user and password stay in their own globals, not in this text.
    QList<std::pair<QString, QString>> partes{{QStringLiteral("Provider"), gSQLProvider},
                                              {QStringLiteral("Persist Security Info"), QStringLiteral("False")}};
    if (gSQLUser.isEmpty())
        partes.append({QStringLiteral("Integrated Security"), QStringLiteral("SSPI")});
    partes.append({QStringLiteral("Data Source"), gSQLServer});
    // the MySQL kind takes its database from SQLBaseDatos when it connects
    if (TipoBase() == data::Kind::SqlServer)
        partes.append({QStringLiteral("Initial Catalog"), gSQLBaseDatos});
    gCadenaConexion = data::BuildAdoText(partes);

    const QString M = QStringLiteral("Monedero");
    gUsuarioMonedero = l.Texto(M, QStringLiteral("Usuario"));
    const QString claveMonedero = l.Texto(M, QStringLiteral("Clave"));
    gClaveMonedero = claveMonedero.isEmpty() ? QString() : DecodificaClaveIni(claveMonedero);
    gURLMonedero = l.Texto(M, QStringLiteral("URL"));
    gPruebaSinWebService = l.Flag(M, QStringLiteral("PruebaSinWebService"));

    // Runs last because it can stop halfway; by now the folders, connection and Monedero settings
    // are all in place.
    LeeParametros(l);   // a bad integer leaves its message in l.error

    // l.error holds a single text, so a later problem replaces an earlier one and at most one
    // error message appears. The globals keep what was read even when the result is false.
    Avisa(mensajes && !l.error.isEmpty(), l.error);
    return l.error.isEmpty();
}

bool LeeInterruptoresConfiguracion(bool mensajes)
{
    QString nombre = gArchivoConfiguracion;
    // Covers a call made before LeeConfiguracion has stored a name.
    if (nombre.isEmpty())
        nombre = NombreArchivoConfiguracion();
    // relative to the current folder; an absolute name stays where it points
    const QString ruta = QDir(QStringLiteral(".")).filePath(nombre);
    if (!QFileInfo(ruta).isFile())
        return true;   // nothing configured: every switch stays off

    LectorConfiguracion l(ruta);
    const QString P = QStringLiteral("Parametros");
    // Each switch is assigned on every call, so a key taken out of the file turns its switch off
    // at the next read.
    gUsaAtributos = l.Flag(P, QStringLiteral("UsaAtributos"));
    gUsaSeries = l.Flag(P, QStringLiteral("UsaSeries"));
    gUsaOrdenesServicio = l.Flag(P, QStringLiteral("UsaOrdenesServicio"));
    gEsFarmacia = l.Flag(P, QStringLiteral("EsFarmacia"));
    gHuellaHabilitada = l.Flag(P, QStringLiteral("HuellaHabilitada"));
    gUsaCuentasPorPagar = l.Flag(P, QStringLiteral("UsaCuentasPorPagar"));
    gUsaMesaRegalos = l.Flag(P, QStringLiteral("UsaMesaRegalos"));
    gUsaFacturaElectronica = l.Flag(P, QStringLiteral("UsaFacturaElectronica"));
    gUsaMonedero = l.Flag(P, QStringLiteral("UsaMonedero"));
    gUsaAutorizacionBancaria = l.Flag(P, QStringLiteral("UsaAutorizacionBancaria"));
    gCodigoPerfilCliente = l.Texto(P, QStringLiteral("PerfilCliente"));
    qint64 v = 0;
    // Read last: if the number is refused, the switches and the profile above are already set and
    // only gEnlaceConcentrador keeps its old value. Blank gives 0, which means no exchange.
    if (!l.Entero(P, QStringLiteral("EnlaceConcentrador"), kMinEntero, kMaxEntero, v)) {
        Avisa(mensajes, l.error);
        return false;
    }
    gEnlaceConcentrador = int(v);
    return true;
}

bool GuardaConfiguracion(const QString& directorioTrabajo, const QString& directorioRespaldo,
                         const QString& directorioImagenes, const QString& directorioExporta,
                         const QString& directorioScripts, const QString& directorioMySQL,
                         const QString& logoEmpresa, const QString& servidor,
                         const QString& proveedor, const QString& baseDatos,
                         const QString& usuario, const QString& clave,
                         const QString& nombreArchivo, QString* error)
{
    // The globals take the new values before the file is written and keep them if saving fails.
    gDirectorioTrabajo = directorioTrabajo;
    gDirectorioRespaldo = directorioRespaldo;
    gDirectorioImagenes = directorioImagenes;
    gDirectorioExporta = directorioExporta;
    gDirectorioScripts = directorioScripts;
    gDirectorioMySQL = directorioMySQL;
    gLogoEmpresa = logoEmpresa;
    gSQLServer = servidor;
    gSQLUser = usuario;

    // The file holds the database password: owner only, set before anything
    // is written (the rewrite keeps the file's permissions).
    constexpr QFileDevice::Permissions kSoloDueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(nombreArchivo)) {
        // NewOnly makes the open fail if the file has appeared since the check, so its content is
        // not truncated.
        QFile nuevo(nombreArchivo);
        if (nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            nuevo.close();
    }
    // Also narrows a file that already existed with wider permissions. The result is not tested
    // here because the same call after Save decides.
    QFile::setPermissions(nombreArchivo, kSoloDueno);

    files::IniFile ini(nombreArchivo);
    const QString B = QStringLiteral("BaseDatos");
    const QString D = QStringLiteral("Directorios");
    // The kind is not a parameter: it comes from gTipoBaseDatos, which the caller must have set.
    // The reader passes the value through Mayusculas, so "MySQL" matches its MYSQL test.
    ini.WriteString(B, QStringLiteral("SQLTipo"),
                    TipoBase() == data::Kind::MySql ? QStringLiteral("MySQL") : QStringLiteral("SQLServer"));
    ini.WriteString(B, QStringLiteral("SQLServer"), servidor);
    ini.WriteString(B, QStringLiteral("SQLProvider"), proveedor);
    ini.WriteString(B, QStringLiteral("SQLBaseDatos"), baseDatos);
    ini.WriteString(B, QStringLiteral("SQLUser"), usuario);
    ini.WriteString(B, QStringLiteral("SQLPassword"), CodificaClaveIni(clave));
    ini.WriteString(D, QStringLiteral("DirectorioTrabajo"), directorioTrabajo);
    ini.WriteString(D, QStringLiteral("DirectorioRespaldo"), directorioRespaldo);
    ini.WriteString(D, QStringLiteral("DirectorioImagenes"), directorioImagenes);
    ini.WriteString(D, QStringLiteral("DirectorioExporta"), directorioExporta);
    ini.WriteString(D, QStringLiteral("DirectorioScripts"), directorioScripts);
    ini.WriteString(D, QStringLiteral("LogoEmpresa"), logoEmpresa);
    // The reader requires the client tools' folder for a MySQL database.
    if (TipoBase() == data::Kind::MySql)
        ini.WriteString(D, QStringLiteral("DirectorioMySQL"), directorioMySQL);

    QString motivo;
    // The reason Save gives goes into motivo and reaches the caller as the end of the error text.
    bool ok = ini.Save(&motivo);
    // Set again on the saved file; if that fails the call returns false although the settings are
    // already written.
    if (ok && !QFile::setPermissions(nombreArchivo, kSoloDueno)) {
        ok = false;
        motivo = QStringLiteral("No se pudieron fijar los permisos del archivo");
    }
    // error may be null, its default, and is left untouched on success.
    if (!ok && error)
        *error = QStringLiteral("No se pudo escribir el archivo ") + nombreArchivo
                 + QStringLiteral(": ") + motivo;
    return ok;
}

void InicializaGlobalesConfiguracion()
{
    gNombreArchivoForzado.clear();
}

namespace {
// Initialised when the program loads, which registers the reset without any call from elsewhere;
// nothing reads the constant, hence maybe_unused.
[[maybe_unused]] const bool kGlobalesConfiguracion =
    RegistraInicializaGlobales(&InicializaGlobalesConfiguracion);
}
