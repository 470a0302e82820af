// Till registration and the general data of the common data module.
#include <QDateTime>
#include <QPrinterInfo>
#include <QStringList>
#include <QSysInfo>
#include <cmath>

#include "core/dialogs/CvnAvisos.h"
#include "core/startup/CvnCaja.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/TPString.h"
#include "platform/data/Command.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: a seam set at start (or by tests), the same for every operation
std::function<void(int)> gAntesDeInsertarCaja;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A new till may lose its number to another till registering at the same
// moment; it then takes the next one. Bounded, so a table that refuses every
// insert for another reason cannot keep the start-up turning.
constexpr int kIntentosAltaCaja = 10;

QString Texto(const char* texto)
{
    return QString::fromUtf8(texto);
}

bool EsCatalogos()
{
    return gModulo == QLatin1String("CATALOGOS");
}

QString VersionProgramaTexto()
{
    return QString::number(gVersionPrograma, 'f', 2);
}

// Rows of a query on element 0; -1 when it failed (logged).
int Filas(TDMComun& dm, const QString& sql)
{
    data::Query q(dm.Conexion0());
    QString error;
    return dm.AbreConsulta(false, true, q, sql, error) ? q.RecordCount() : -1;
}

// The default branch row of an empty database.
bool VerificaSucursalDefault(TDMComun& dm, const QString& sucursal)
{
    if (dm.LocalizaSucursal(sucursal))
        return true;
    // A branch without an id would be a row nobody can select.
    if (sucursal.trimmed().isEmpty())
        return false;
    const QString sql = data::dialect::DatePrefix(TipoBase()) + "insert INTO sucursales " +
                        "(id_sucursal,nombre,direccion,colonia,ciudad,codigo_postal,telefono,"
                        "delegacion)" +
                        " Values (" +
                        data::QuoteList({sucursal, Texto("Mi Sucursal"), Texto("Mi Direccion"),
                                         Texto("Mi Colonia"), Texto("Mi Ciudad"), Texto("Mi CP"),
                                         Texto("Mi Telefono"), Texto("Mi Delegacion")}) +
                        ")";
    dm.ADOCommand->SetConnection(dm.Conexion0());
    if (!dm.ADOCommand->Execute(sql)) {
        ui::Message(dm.ADOCommand->LastError());
        return false;
    }
    return dm.LocalizaSucursal(sucursal);
}

// The values of the default company row, in the table's column order after
// autoinc.
QStringList ValoresGeneralesDefault()
{
    const QString nada;
    const QString N = QStringLiteral("N");
    const QString S = QStringLiteral("S");
    QStringList v;
    v << "001" << nada << "Mi Empresa" << "Mi Empresa S.A. de C.V." << "Mi Direccion"
      << "Mi Colonia" << "Mi Ciudad" << "Mi CP" << "RFC" << "MiRegFedCont" << "Mi Telefono"
      << "30" << "2" << S << N << "." << nada << nada << "Articulo" << nada << "Cajero"
      << "Vendedor" << "Sucursal" << "1" << "100" << "0.01" << "100000.00"
      << QDateTime(QDate(1900, 1, 1), QTime(0, 0)).toString(QStringLiteral("yyyy/MM/dd hh:mm"))
      << "5000.00" << "0" << S << "120" << N << S << nada << nada << "0" << nada << "0" << "0";
    // exige_captura_cf ... alta_movim_cualquier_dia
    for (int i = 0; i < 5; ++i)
        v << N;
    v << nada << nada << N << N << "A" << S << S << S << S << N << nada << nada << nada << nada
      << N << S << S << "$" << "PESOS" << "M.N." << "," << N << N
      << AhoraReloj().toString(QStringLiteral("yyyy/MM/dd hh:mm"));
    // importa_existencia ... importa_max_min_reorden
    for (int i = 0; i < 11; ++i)
        v << N;
    v << QStringLiteral("\t") << "0" << N << "U" << "0" << "0" << "3000" << nada << nada << nada
      << nada << nada << "Mi Delegacion" << "0" << "0" << "0";
    // importa_cuentas_impuestos ... importa_password_usuarios
    for (int i = 0; i < 8; ++i)
        v << S;
    return v;
}

} // namespace

// --- workstation -------------------------------------------------------------

QString NombreEstacionTrabajo()
{
    QString nombre = qEnvironmentVariable("NODO");
    if (nombre.isEmpty()) {
        nombre = qEnvironmentVariable("CLIENTNAME");
        if (nombre.toUpper() == QLatin1String("CONSOLE"))
            nombre.clear();
    }
    if (nombre.isEmpty())
        nombre = qEnvironmentVariable("COMPUTERNAME");
    if (nombre.isEmpty())
        nombre = QSysInfo::machineHostName();
    return Mayusculas(nombre);
}

void ImpresoraActual(QString& nombre)
{
    // PRINTER names the user's default printer on Unix systems (a queue, a
    // device or a capture folder); else the print system's default queue.
    nombre = qEnvironmentVariable("PRINTER");
    if (nombre.isEmpty())
        nombre = QPrinterInfo::defaultPrinterName();
}

// --- look-ups ------------------------------------------------------------------

bool TDMComun::LocalizaCaja(int numero, const QString& nombre)
{
    DataCajas->Close();
    DataCajas->SetConnection(Conexion0());
    const QString sql =
        nombre.isEmpty()
            ? "select * from cajas where numero=" + data::QuoteAsText(numero) +
                  " order by numero"
            : "select * from cajas where nombre=" + data::Quote(nombre) + " order by nombre";
    QString error;
    if (!AbreConsulta(true, false, *DataCajas, sql, error))
        return false;
    return DataCajas->RecordCount() == 1;
}

bool TDMComun::SiguienteNumeroCaja(int& numero)
{
    DataCajas->Close();
    DataCajas->SetConnection(Conexion0());
    const QString sql = "select " + data::dialect::Top(TipoBase(), 1) +
                        "* from cajas order by numero desc" + data::dialect::Limit(TipoBase(), 1);
    QString error;
    if (!AbreConsulta(true, false, *DataCajas, sql, error))
        return false;
    numero = DataCajas->IsEmpty() ? 1 : DataCajas->FieldByName("numero").AsInteger() + 1;
    return true;
}

// --- registration ----------------------------------------------------------------

bool TDMComun::RegistraCaja()
{
    QString impresora;
    ImpresoraActual(impresora);
    // Cut once: the stored name, every look-up and every message use the
    // same text.
    const QString nombre = NombreEstacionTrabajo().left(kLongitudNombreCaja);
    gCaja = 0;
    gNombreCaja.clear();

    const QString sinCaja = EsCatalogos()
                                ? "Utilice el catalogo de cajas para configurar la caja " + nombre
                                : "No existe caja " + nombre +
                                      " Utilice el modulo de Catalogos para configurar esta caja";

    bool encontrada = false;
    if (!nombre.isEmpty()) {
        encontrada = LocalizaCaja(0, nombre);
        if (!encontrada && nombre.size() < 12)
            encontrada = LocalizaCaja(0, RellenaIzquierdaCon(nombre, QLatin1Char('0'), 12));
    }

    if (!encontrada) {
        // Without any name every start would add another nameless till.
        if (nombre.isEmpty()) {
            ui::Message(sinCaja);
            return EsCatalogos();
        }
        // a longer name would be cut into another queue or folder: the till
        // is registered without it and the user told
        QString impresoraCaja = impresora;
        if (impresora.size() > kLongitudImpresoraCaja) {
            ui::Message("El nombre de la impresora " + impresora + " tiene más de " +
                        QString::number(kLongitudImpresoraCaja) + " caracteres y no se guarda en la caja " +
                        nombre + "." + kCRLF +
                        "Indique uno más corto en la variable PRINTER o en el catálogo de cajas");
            impresoraCaja.clear();
        }
        int numero = 0;
        bool alta = false;
        for (int intento = 0; intento < kIntentosAltaCaja && !alta; ++intento) {
            if (!SiguienteNumeroCaja(numero))
                return false;
            if (numero > kCajaMaxima) {
                ui::Message("No se puede dar de alta la caja " + nombre +
                            ": ya existen cajas hasta el número " +
                            QString::number(numero - 1) + " y el máximo es " +
                            QString::number(kCajaMaxima));
                return EsCatalogos();
            }
            // A copy: the hook may replace itself while it runs.
            if (const auto antes = gAntesDeInsertarCaja)
                antes(numero);
            const QStringList valores = {
                QString::number(numero), nombre, "010", "C", "A", "N", "P", "", "P", "1", "3",
                "N", "N", "N", "N", "0", "N", "0", "", "", "", "", "", "", impresoraCaja,
                impresoraCaja, impresoraCaja, impresoraCaja, impresoraCaja, "", impresoraCaja, "",
                "EPSONT", "EPSONT", "LASER", "LASER", "EPSONF", "EPSONT", "LASER", "EPSONT",
                "0"};
            ADOCommand->SetConnection(Conexion0());
            if (ADOCommand->Execute(data::dialect::DatePrefix(TipoBase()) +
                                    "Insert INTO cajas Values (" + data::QuoteList(valores) +
                                    ")")) {
                alta = true;
                break;
            }
            const QString error = ADOCommand->LastError();
            // Another program of this workstation registered it meanwhile.
            if (Filas(*this, "select numero from cajas where nombre=" + data::Quote(nombre)) > 0)
                break;
            // Another till took the number: try the next one. Anything else
            // is a real failure.
            if (Filas(*this, "select numero from cajas where numero=" +
                                 data::QuoteAsText(numero)) <= 0) {
                ui::Message(error + kCRLF + sinCaja);
                return EsCatalogos();
            }
        }

        encontrada = LocalizaCaja(0, nombre);
        if (!encontrada && alta) {
            // Two programs of this workstation inserted it at the same time:
            // the lowest number stays, ours goes.
            data::Query mismas(Conexion0());
            QString error;
            if (AbreConsulta(false, true, mismas,
                             "select numero from cajas where nombre=" + data::Quote(nombre) +
                                 " order by numero",
                             error) &&
                mismas.RecordCount() > 1) {
                const int menor = mismas.FieldByName("numero").AsInteger();
                if (menor != numero)
                    EjecutaSQL(false, true,
                               "delete from cajas where numero=" +
                                   data::QuoteAsText(numero) +
                                   " and nombre=" + data::Quote(nombre),
                               error);
                encontrada = LocalizaCaja(menor, QString());
            }
        }
        if (!encontrada) {
            ui::Message(sinCaja);
            if (!EsCatalogos())
                return false;
        }
    }

    if (encontrada) {
        gCaja = quint8(DataCajas->FieldByName("numero").AsInteger());
        gNombreCaja = DataCajas->FieldByName("nombre").AsString();
        gFormaIdentificacion = QLatin1Char('0');
        if (gHuellaHabilitada) {
            const QString forma = DataCajas->FieldByName("forma_operar_usuarios").AsString().trimmed();
            if (!forma.isEmpty() && (forma[0] == QLatin1Char('1') || forma[0] == QLatin1Char('2')))
                gFormaIdentificacion = forma[0];
        }
    }

    QString seleccionada;
    ImpresoraActual(seleccionada);
    // the start registers the till twice (before and after the upgrade):
    // the notice is said once
    if (seleccionada.isEmpty() && !property("avisoSinImpresora").toBool()) {
        setProperty("avisoSinImpresora", true);
        ui::Message("No hay impresoras definidas para esta computadora." + kCRLF +
                    "Agregue una en la configuración de impresoras del sistema (CUPS) o indique su nombre "
                    "en la variable PRINTER");
    }
    return true;
}

// --- general data ------------------------------------------------------------------

bool TDMComun::CargaGenerales()
{
    const QString actualice = kCRLF + " Actualice los datos a la versión " + TituloVentana(false);
    DataGenerales->Close();
    DataGenerales->SetConnection(Conexion0());
    QString error;
    if (!AbreConsulta(false, false, *DataGenerales, "select * from generales", error)) {
        ui::Message(error + actualice);
        return false;
    }

    if (DataGenerales->IsEmpty()) {
        gVersionBaseDatos = 0;
        // MySQL is given autoinc (0: the server numbers it); SQL Server numbers
        // its identity column itself and takes no value for it.
        const QString valores = data::QuoteList(ValoresGeneralesDefault());
        const QString sql =
            data::dialect::DatePrefix(TipoBase()) +
            data::dialect::Pick(TipoBase(), "insert INTO generales Values (" + valores + ")",
                                "insert INTO generales Values (" + data::Quote("0") + "," +
                                    valores + ")");
        ADOCommand->SetConnection(Conexion0());
        if (!ADOCommand->Execute(sql)) {
            ui::Message(ADOCommand->LastError() + actualice);
            return false;
        }
        return VerificaSucursalDefault(*this, QStringLiteral("001"));
    }

    // A newer database is never taken for an old one: that would rerun the
    // one-time upgrade steps over it and stamp its version down.
    const double version =
        redondeo::Redondea(DataGenerales->FieldByName("version_corvanta").AsFloat(), redondeo::kVersion);
    gVersionBaseDatos = version;
    if (version > gVersionPrograma) {
        ui::Message("La base de datos es de la versión " + QString::number(version, 'f', 2) +
                    " y este programa es de la versión " + VersionProgramaTexto() + "." + kCRLF +
                    "Instale la versión del programa que corresponde a la base de datos.");
        return false;
    }

    const int decimales = DataGenerales->FieldByName("decimales").AsInteger();
    const QString ceros(qBound(0, decimales, 255), QLatin1Char('0'));
    gFormatoImporte = "#,##0." + ceros;
    gFormatoMoneda = "$ #,##0." + ceros;

    gSucursal = DataGenerales->FieldByName("numero_sucursal").AsString();
    gNombreSucursal.clear();
    gSucursalClientes = gSucursal;
    if (!gSucursal.isEmpty() && VerificaSucursalDefault(*this, gSucursal)) {
        gNombreSucursal = DataSucursales->FieldByName("nombre").AsString();
        gNombreComercial = DataGenerales->FieldByName("nombre_comercial").AsString();
        gNombreEmpresa = DataGenerales->FieldByName("nombre_empresa").AsString();
    }
    if (gSucursal.isEmpty() || gNombreSucursal.isEmpty())
        ui::Message("Sucursal " + gSucursal + " sin nombre definido en catálogo de sucursales");
    return true;
}

bool TDMComun::RecargaGenerales()
{
    const bool ok = CargaGenerales();
    if (ok) {
        const QString separador = DataGenerales->FieldByName("importa_separador").AsString();
        if (!separador.isEmpty())
            gSeparadorCampos = separador[0];
    }
    gExtensionArchivos = QStringLiteral(".txt");
    return ok;
}

void InicializaGlobalesCaja()
{
    gAntesDeInsertarCaja = nullptr;
}

namespace {
[[maybe_unused]] const bool kGlobalesCaja = RegistraInicializaGlobales(&InicializaGlobalesCaja);
}
