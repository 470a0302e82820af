// Schema upgrade, data upgrades and the version stamp of the database.
#include <QDir>
#include <QFile>
#include <algorithm>
#include <optional>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/schema/CvnEsquema.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPagos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

using esquema::Instruccion;

namespace {

QString TextoVersion(double version)
{
    return QString::number(version, 'f', 2);
}

class SondaDM : public esquema::Sonda {
public:
    SondaDM(TDMComun& dm, bool informa) : dm_(dm), informa_(informa) {}

    bool HayFilas(const QString& sql, bool& hayFilas) override
    {
        data::Query q(dm_.Conexion0());
        if (!dm_.AbreConsulta(informa_, informa_, q, sql, error)) {
            if (error.isEmpty())
                error = "Sin conexión a la base de datos";
            return false;
        }
        hayFilas = !q.IsEmpty();
        return true;
    }

    QString error;

private:
    TDMComun& dm_;
    bool informa_;
};

// Runs the rows and statements of the upgrade on element 0, with the
// chain rule: a step starts only while the chain's error text is empty.
class Corredor {
public:
    explicit Corredor(TDMComun& dm) : dm_(dm), dialecto_(esquema::DialectoPara(gTipoBaseDatos)) {}
    // `version`: where its steps stand, when not the database's version as
    // loaded at the time (the data upgrades keep a mark of their own).
    Corredor(TDMComun& dm, double version) : Corredor(dm) { version_ = version; }

    const esquema::Dialecto& Dialecto() const { return *dialecto_; }

    bool PasoCorre(double umbral, const QString& cadena) const
    {
        return cadena.isEmpty() &&
               (umbral == 0 || esquema::VersionDebajo(version_.value_or(gVersionBaseDatos), umbral));
    }

    // Called after each step bound to a threshold that left the chain unbroken.
    std::function<void(double umbral, QString& cadena)> pasoTerminado;

    void Progreso(const char* texto, double umbral)
    {
        const QString mascara = gFormatoImporte.isEmpty() ? QStringLiteral("#,##0.00")
                                                          : gFormatoImporte;
        const QString linea = QString::fromLatin1(texto) + FormateaNumero(mascara, umbral);
        dm_.MuestraProgresoInicio(linea);
        if (esquema::ObservadorActual().progreso)
            esquema::ObservadorActual().progreso(linea);
    }

    // Outcome of one statement: empty on success, else the error.
    QString Ejecuta(double umbral, const QString& sql, bool silenciosa = false)
    {
        if (esquema::ObservadorActual().sentencia)
            esquema::ObservadorActual().sentencia(umbral, sql);
        QString error;
        dm_.EjecutaSQL(!silenciosa, !silenciosa, sql, error);
        return error;
    }

    // Outcome of one row: its existence tests, then its statements.
    QString Ejecuta(const Instruccion& ins)
    {
        SondaDM sonda(dm_, !ins.silenciosa);
        QStringList sentencias;
        if (!dialecto_->Sentencias(ins, sonda, sentencias))
            return sonda.error;
        for (const QString& sql : sentencias) {
            const QString error = Ejecuta(ins.umbral, sql, ins.silenciosa);
            if (!error.isEmpty())
                return error;
        }
        if (ins.borraVentasPendientes)
            BorraArchivosVentasPendientes();
        return {};
    }

    // The steps of `filas` in their order; `siempre` picks the rows that
    // run at every start, otherwise those bound to a threshold.
    void Pasos(const std::vector<Instruccion>& filas, bool siempre, QString& cadena)
    {
        for (size_t i = 0; i < filas.size();) {
            const double umbral = filas[i].umbral;
            size_t fin = i;
            while (fin < filas.size() && filas[fin].umbral == umbral)
                ++fin;
            if ((umbral == 0) == siempre && PasoCorre(umbral, cadena)) {
                for (; i < fin; ++i) {
                    const Instruccion& ins = filas[i];
                    if (!Cumple(ins.condicion))
                        continue;
                    if (ins.progreso)
                        Progreso(ins.progreso, ins.umbral);
                    const QString resultado = Ejecuta(ins);
                    if (!ins.fueraCadena)
                        cadena = resultado;
                }
                if (umbral != 0 && cadena.isEmpty() && pasoTerminado)
                    pasoTerminado(umbral, cadena);
            }
            i = fin;
        }
    }

private:
    bool Cumple(esquema::Condicion condicion)
    {
        using esquema::Condicion;
        switch (condicion) {
        case Condicion::Ninguna:
            return true;
        case Condicion::MesaRegalos:
            return gUsaMesaRegalos;
        case Condicion::FarmaciaPerfil027:
            return gEsFarmacia && dm_.EsPerfil027();
        case Condicion::Perfil037:
            return dm_.EsPerfil037();
        case Condicion::Monedero:
            return gUsaMonedero;
        case Condicion::Farmacia:
            return gEsFarmacia;
        case Condicion::CuentasPorPagar:
            return gUsaCuentasPorPagar;
        }
        return false;
    }

    // Suspended sales saved before 2.11 cannot be read back: their rows are
    // gone, and so go their files. Only those files: the work folder holds
    // the logs and other programs' files too.
    static void BorraArchivosVentasPendientes()
    {
        QDir trabajo(gDirectorioTrabajo.isEmpty() ? QStringLiteral(".") : gDirectorioTrabajo);
        const QStringList nombres = trabajo.entryList({QStringLiteral("*DM*.*")}, QDir::Files);
        for (const QString& nombre : nombres)
            if (esquema::EsArchivoVentaPendiente(nombre))
                QFile::remove(trabajo.filePath(nombre));
    }

    TDMComun& dm_;
    std::unique_ptr<esquema::Dialecto> dialecto_;
    std::optional<double> version_;
};

// The column the newest unconditional step adds: a database that has it
// was created with the current schema.
const Instruccion& UltimaColumnaAgregada()
{
    const auto& filas = esquema::InstruccionesEsquema();
    auto it = std::find_if(filas.rbegin(), filas.rend(), [](const Instruccion& ins) {
        return ins.clase == esquema::Clase::AgregaColumnas &&
               ins.condicion == esquema::Condicion::Ninguna;
    });
    return *it;
}

QString SqlVersionPrograma(const QString& condicion)
{
    return "update generales set" + QString(" version_corvanta=") +
           data::Quote(gVersionPrograma) + " where autoinc >=" + data::Quote("0") + condicion;
}

// The row of actualizaciones_pendientes that holds where the data upgrades
// stand while the schema is stamped ahead of them.
const char* const kProcesoDatos = "DATOS";

QString CondicionDatos()
{
    return " where proceso=" + data::Quote(kProcesoDatos);
}

} // namespace

bool TDMComun::VerificaVersionBaseDatos()
{
    const auto dialecto = esquema::DialectoPara(gTipoBaseDatos);
    SondaDM sonda(*this, true);
    bool existe = false;
    if (!dialecto->ExisteColumna(sonda, "generales", "version_corvanta", existe))
        return false;
    if (!existe)
        return true;
    data::Query q(Conexion0());
    QString error;
    if (!AbreConsulta(true, true, q, "select version_corvanta from generales", error))
        return false;
    double version = 0;
    for (q.First(); !q.Eof(); q.Next())
        version = std::max(version, q.FieldByName("version_corvanta").AsFloat());
    version = redondeo::Redondea(version, redondeo::kVersion);
    if (version <= gVersionPrograma)
        return true;
    const QString texto = "La base de datos es de la versión " + TextoVersion(version) +
                          ", más reciente que la de este programa (" +
                          TextoVersion(gVersionPrograma) + "). Actualice el programa.";
    ui::Message(texto);
    MuestraAviso(true, true, texto);
    return false;
}

bool TDMComun::ActualizaEsquema()
{
    EsquemaActualizado = false;
    EsquemaEstampado = false;
    DatosVersionActualizados = false;
    if (!VerificaVersionBaseDatos())
        return false;

    TTiempoEsperaLargo tiempo;  // the upgrade's statements may take long on big tables
    Corredor corredor(*this);
    QString cadena;
    const auto& filas = esquema::InstruccionesEsquema();
    corredor.Pasos(filas, true, cadena);

    if (cadena.isEmpty()) {
        // An empty generales is a database no program has started yet.
        data::Query q(Conexion0());
        if (AbreConsulta(true, true, q, "select count(*) as cuantos from generales", cadena)) {
            const bool nueva = q.FieldByName("cuantos").AsInteger() == 0;
            q.Close();
            // A failed load must not leave the version at 0: every one-time
            // step would run over the data again.
            if (!CargaGenerales()) {
                cadena = "No se cargaron los datos generales";
            } else if (nueva) {
                // Created by the current script: none of the older steps
                // applies, and it is born at this version.
                const Instruccion& marca = UltimaColumnaAgregada();
                SondaDM sonda(*this, true);
                bool actual = false;
                if (!corredor.Dialecto().ExisteColumna(sonda, marca.tabla, marca.prueba, actual)) {
                    cadena = sonda.error;
                } else if (actual) {
                    cadena = corredor.Ejecuta(0, SqlVersionPrograma(""));
                    if (cadena.isEmpty())
                        gVersionBaseDatos = gVersionPrograma;
                }
            }
        }
    }

    // Where the data upgrades stand: their own mark when an earlier start
    // left them owed, else the database's version.
    if (cadena.isEmpty()) {
        data::Query q(Conexion0());
        if (AbreConsulta(true, true, q,
                         "select version_alcanzada from actualizaciones_pendientes" +
                             CondicionDatos(),
                         cadena))
            VersionDatos = q.IsEmpty() ? gVersionBaseDatos
                                       : redondeo::Redondea(
                                             q.FieldByName("version_alcanzada").AsFloat(),
                                             redondeo::kVersion);
    }

    corredor.Pasos(filas, false, cadena);
    if (cadena.isEmpty())
        CorrigeDatosEsquema(cadena);
    if (cadena.isEmpty() && EsPerfil002())
        EsquemaPerfil002(cadena);
    EsquemaActualizado = cadena.isEmpty();
    if (EsquemaActualizado)
        EstampaEsquema();
    return EsquemaActualizado;
}

bool TDMComun::EstampaEsquema()
{
    Corredor corredor(*this);
    if (esquema::VersionDebajo(gVersionBaseDatos, gVersionPrograma)) {
        // The data upgrades' mark goes first: a stamp without it would skip
        // them for good.
        if (!esquema::VersionDebajo(VersionDatos, gVersionBaseDatos) &&
            (!corredor.Ejecuta(0, "delete from actualizaciones_pendientes" + CondicionDatos())
                  .isEmpty() ||
             !corredor
                  .Ejecuta(0, "insert into actualizaciones_pendientes (proceso, version_alcanzada) "
                              "values (" + data::Quote(kProcesoDatos) + "," +
                              data::Quote(VersionDatos) + ")")
                  .isEmpty()))
            return EsquemaEstampado = false;
        EsquemaEstampado =
            corredor.Ejecuta(0, SqlVersionPrograma(" and version_corvanta<" +
                                                   data::Quote(gVersionPrograma)))
                .isEmpty();
    } else {
        EsquemaEstampado = true;
    }
    return EsquemaEstampado;
}

void TDMComun::CorrigeDatosEsquema(QString& error)
{
    error.clear();
    Corredor corredor(*this);
    const QString vacio = data::Quote("");

    if (corredor.PasoCorre(1.80, error)) {
        corredor.Progreso("Actualizando cuentas contables ", 1.80);
        error = corredor.Ejecuta(1.80, "UPDATE cuentas_contables SET sucursal=" +
                                           data::Quote(gSucursal) + " WHERE sucursal=" + vacio);
        error = corredor.Ejecuta(1.80, "UPDATE cuentas_contables SET tipo_transferencia=" +
                                           data::Quote("I") + " WHERE tipo_transferencia=" +
                                           vacio + " and (cuenta_transfiere1<>" + vacio +
                                           " or cuenta_transfiere2<>" + vacio + ")");
        const QString eliminaCotizacion =
            DataGenerales->Active()
                ? DataGenerales->FieldByName("elimina_cotizacion").AsString()
                : QString();
        error = corredor.Ejecuta(1.80, "UPDATE movimientos_tipos SET eliminar_cotizacion=" +
                                           data::Quote(eliminaCotizacion) +
                                           " WHERE eliminar_cotizacion=" + vacio);
    }

    if (corredor.PasoCorre(1.87, error)) {
        corredor.Progreso("Actualizando facturas ", 1.87);
        data::Query q(Conexion0());
        if (AbreConsulta(false, false, q, corredor.Dialecto().SumaFacturas(), error)) {
            // Invoices written before 1.87 carry no totals of their own.
            if (q.FieldByName("cuantos").AsInteger() > 0 &&
                q.FieldByName("total_factura").AsFloat() == 0) {
                error = corredor.Ejecuta(1.87, corredor.Dialecto().CopiaTotalFactura(
                                                   "total_factura", "total_movimiento"));
                error = corredor.Ejecuta(
                    1.87, corredor.Dialecto().CopiaTotalFactura("iva_factura", "total_iva"));
                error = corredor.Ejecuta(
                    1.87, corredor.Dialecto().CopiaTotalFactura("ieps_factura", "total_ieps"));
            }
        }
        q.Close();
    }

    if (error.isEmpty()) {
        const QString si = data::Quote("S");
        if (gUsaAutorizacionBancaria)
            error = corredor.Ejecuta(0, "UPDATE pagos SET pide_numero_doc=" + data::Quote("N") +
                                            ", pide_autorizacion=" + data::Quote("N") +
                                            " WHERE pide_lectura_banda=" + si +
                                            " and es_tarjeta_credito=" + si);
        else
            error = corredor.Ejecuta(0, "UPDATE pagos SET pide_lectura_banda=" + data::Quote("N") +
                                            " WHERE pide_lectura_banda=" + si);
    }
}

void TDMComun::EsquemaPerfil002(QString& error)
{
    error.clear();
    Corredor corredor(*this);
    corredor.Pasos(esquema::InstruccionesPerfil002(), false, error);
}

bool TDMComun::ActualizaDatosVersion()
{
    DatosVersionActualizados = false;
    TTiempoEsperaLargo tiempo;  // the upgrade's statements may take long on big tables
    Corredor corredor(*this, VersionDatos);
    QString cadena;
    const QString vacio = data::Quote("");
    // Each step done moves the mark past it: a later step that fails makes
    // the next start retry from there, not from the first.
    const bool conMarca = esquema::VersionDebajo(VersionDatos, gVersionPrograma);
    const auto marca = [&](double umbral, QString& error) {
        if (conMarca)
            error = corredor.Ejecuta(umbral, "update actualizaciones_pendientes set version_alcanzada=" +
                                            data::Quote(umbral) + CondicionDatos());
    };
    corredor.pasoTerminado = marca;

    // Pharmacy and accounts-payable tables.
    const auto& tablas = esquema::InstruccionesDatos();
    corredor.Pasos(tablas, false, cadena);
    corredor.Pasos(tablas, true, cadena);

    if (corredor.PasoCorre(2.40, cadena)) {
        // The wallet and bank settings moved from the configuration file to
        // the branches: they fill what is still empty.
        if (gUsaMonedero) {
            const std::pair<const char*, const QString*> monedero[] = {
                {"monedero_usuario", &gUsuarioMonedero},
                {"monedero_password", &gClaveMonedero},
                {"monedero_url", &gURLMonedero}};
            for (const auto& [columna, valor] : monedero)
                if (!valor->isEmpty())
                    cadena = corredor.Ejecuta(2.40, QString("UPDATE sucursales set ") + columna +
                                                        "=" + data::Quote(*valor) + " WHERE " +
                                                        columna + "=" + vacio);
        }
        if (gUsaAutorizacionBancaria) {
            if (gFormatoAutorizacionBancaria.isEmpty())
                gFormatoAutorizacionBancaria = "SUBTECH";
            if (gDirectorioAutorizacionBancaria.isEmpty())
                gDirectorioAutorizacionBancaria = "C:\\inter\\";
            if (gProgramaAutorizacionBancaria.isEmpty())
                gProgramaAutorizacionBancaria = "C:\\Archivos de programa\\Subtech\\ICClient\\nDCS.exe";
            const std::pair<const char*, const QString*> banco[] = {
                {"autbanco_formato", &gFormatoAutorizacionBancaria},
                {"autbanco_directorio", &gDirectorioAutorizacionBancaria},
                {"autbanco_programa", &gProgramaAutorizacionBancaria}};
            for (const auto& [columna, valor] : banco)
                cadena = corredor.Ejecuta(2.40, QString("UPDATE sucursales set ") + columna + "=" +
                                                    data::Quote(*valor) + " WHERE " + columna +
                                                    "=" + vacio);
            if (!gDiferirPagosBancarios.isEmpty())
                cadena = corredor.Ejecuta(
                    2.40, "UPDATE sucursales set autbanco_pagos=" +
                              data::Quote(gDiferirPagosBancarios) + " WHERE autbanco_pagos=" +
                              vacio + " and id_sucursal=" + data::Quote(gSucursal));
        }
        if (cadena.isEmpty())
            marca(2.40, cadena);
    }

    if (corredor.PasoCorre(2.52, cadena))
        cadena = corredor.Ejecuta(2.52, "update movimientos_tipos set" + QString(" codigo_movimiento=") +
                                            data::Quote("FAFD") + " where codigo_movimiento=" +
                                            data::Quote("YYYY"));
    if (corredor.PasoCorre(2.52, cadena))
        marca(2.52, cadena);

    if (corredor.PasoCorre(2.54, cadena)) {
        corredor.Progreso("Actualizando RFCs clientes ", 2.54);
        // Punctuation out of the RFCs: every printable character that is
        // not a digit, a letter, a single quote or a back quote.
        for (int codigo = 32; codigo <= 125; ++codigo) {
            const QChar c(codigo);
            if (c.isDigit() || (codigo >= 'A' && codigo <= 'Z') || (codigo >= 'a' && codigo <= 'z') ||
                codigo == 39 || codigo == 96)
                continue;
            for (const char* tabla : {"clientes", "generales"})
                cadena = corredor.Ejecuta(2.54, QString("UPDATE ") + tabla +
                                                    " set rfc = replace (rfc," + data::Quote(QString(c)) +
                                                    "," + vacio + ") WHERE rfc LIKE " +
                                                    data::Quote("%" + QString(c) + "%"));
        }
        if (cadena.isEmpty())
            marca(2.54, cadena);
    }

    DatosVersionActualizados = cadena.isEmpty();
    return DatosVersionActualizados;
}

bool TDMComun::GrabaVersionBaseDatos()
{
    if (!EsquemaActualizado || (!EsquemaEstampado && !EstampaEsquema()) ||
        !DatosVersionActualizados)
        return false;
    Corredor corredor(*this);
    // Never over a higher version: a newer program stamped it.
    if (!corredor
             .Ejecuta(0, SqlVersionPrograma(" and version_corvanta<" + data::Quote(gVersionPrograma)))
             .isEmpty())
        return false;
    // The data upgrades caught up with the schema: nothing is owed.
    if (esquema::VersionDebajo(VersionDatos, gVersionPrograma) &&
        !corredor.Ejecuta(0, "delete from actualizaciones_pendientes" + CondicionDatos()).isEmpty())
        return false;
    VersionDatos = gVersionPrograma;
    return true;
}
