// Schema upgrade, data upgrades and the version stamp of the database.
#include <QDir>
#include <QFile>
#include <algorithm>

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

    const esquema::Dialecto& Dialecto() const { return *dialecto_; }

    static bool PasoCorre(double umbral, const QString& cadena)
    {
        return cadena.isEmpty() &&
               (umbral == 0 || esquema::VersionDebajo(gVersionBaseDatos, umbral));
    }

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

    corredor.Pasos(filas, false, cadena);
    if (cadena.isEmpty())
        CorrigeDatosEsquema(cadena);
    if (cadena.isEmpty() && EsPerfil002())
        EsquemaPerfil002(cadena);
    EsquemaActualizado = cadena.isEmpty();
    return EsquemaActualizado;
}

void TDMComun::CorrigeDatosEsquema(QString& error)
{
    error.clear();
    Corredor corredor(*this);
    const QString vacio = data::Quote("");

    if (Corredor::PasoCorre(1.80, error)) {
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

    if (Corredor::PasoCorre(1.87, error)) {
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
    Corredor corredor(*this);
    QString cadena;
    const QString vacio = data::Quote("");

    // Pharmacy and accounts-payable tables.
    const auto& tablas = esquema::InstruccionesDatos();
    corredor.Pasos(tablas, false, cadena);
    corredor.Pasos(tablas, true, cadena);

    if (Corredor::PasoCorre(2.40, cadena)) {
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
    }

    if (Corredor::PasoCorre(2.52, cadena))
        cadena = corredor.Ejecuta(2.52, "update movimientos_tipos set" + QString(" codigo_movimiento=") +
                                            data::Quote("FAFD") + " where codigo_movimiento=" +
                                            data::Quote("YYYY"));

    if (Corredor::PasoCorre(2.54, cadena)) {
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
    }

    DatosVersionActualizados = cadena.isEmpty();
    return DatosVersionActualizados;
}

bool TDMComun::GrabaVersionBaseDatos()
{
    if (!EsquemaActualizado || !DatosVersionActualizados)
        return false;
    Corredor corredor(*this);
    // Never over a higher version: a newer program stamped it.
    return corredor
        .Ejecuta(0, SqlVersionPrograma(" and version_corvanta<" + data::Quote(gVersionPrograma)))
        .isEmpty();
}
