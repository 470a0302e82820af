// The change log that the head-office exchange reads, the zip routines of
// the data module and the monthly archive of electronic-invoice files.
#include "core/datamodule/CvnDMComunConcentrador.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/movements/CvnMovimientosModificados.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsArchivos.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Zip.h"

namespace {

// The result may be null, so callers test it before dereferencing. The pointer is borrowed:
// ADOConnectionCorvanta keeps ownership of the fallback, so nobody here may delete it.
data::Connection* ConexionPrincipal(const TDMComun& dm)
{
    return dm.Conexion0() ? dm.Conexion0() : dm.ADOConnectionCorvanta.get();
}

// Returns a null string while DataGenerales is closed or has no row. EnlaceActivo reads that as no
// link, so article and table changes made in that state are not logged.
QString SucursalMatriz(const TDMComun& dm)
{
    const data::DataSet& g = *dm.DataGenerales;
    if (!g.Active() || g.IsEmpty())
        return QString();
    return g.FieldByName("sucursal_matriz").AsString();
}

bool EnlaceActivo(const TDMComun& dm)
{
    return gEnlaceConcentrador > 0 && !SucursalMatriz(dm).isEmpty();
}

// A change-log row that could not be written: logged, never shown.
void Bitacora(const QString& texto)
{
    MuestraAviso(true, true, texto);
}

// NormalizaRuta edits its argument in place, hence the copy. RespaldaCFDsMes appends the year
// straight to the result, so it relies on a trailing separator being there.
QString Carpeta(const QString& ruta)
{
    QString r = ruta;
    NormalizaRuta(r);
    return r;
}

} // namespace

// --- change log -----------------------------------------------------------------

void TDMComun::RegistraArticuloModificado(const QString& articulo, const QString& accion)
{
    // Both conditions leave silently: the caller gets no sign that nothing was logged.
    if (!EnlaceActivo(*this) || !ConexionPrincipal(*this))
        return;
    movimientos::RegistraArticuloModificado(*ConexionPrincipal(*this), gSucursal,
                                            SucursalMatriz(*this), articulo, accion,
                                            gTiempoEsperaComando, &Bitacora);
}

// Writes one change row per destination branch. The link check uses the head office stored in
// DataGenerales, while the choice of destinations uses the sucursalMatriz argument.
void TDMComun::RegistraModificacion(const QString& idTabla, const QString& codigo1,
                                    const QString& codigo2, const QString& accion,
                                    const QString& sucursalMatriz)
{
    if (!EnlaceActivo(*this))
        return;
    QString sql = "SELECT * FROM sucursales where ";
    // The head office addresses the other branches, narrowed by servidor and base_datos; any other
    // branch logs under its own id. With head office 01, branch 03 selects only id_sucursal 03,
    // while 01 selects from all ids except 01.
    if (gSucursal != sucursalMatriz)
        sql += " id_sucursal= " + data::Quote(gSucursal);
    else
        sql += " id_sucursal<>" + data::Quote(sucursalMatriz) + " and servidor<> " +
               data::Quote(QString()) + " and base_datos<> " + data::Quote(QString());
    data::Connection* conexion = ConexionPrincipal(*this);
    if (!conexion)
        return;
    for (const QString& sucursal :
         movimientos::SucursalesDestino(*conexion, sql, gTiempoEsperaComando, &Bitacora)) {
        // The insert names no columns, so the five values depend on the table's column order.
        // Adding or moving a column in concentrador_modificados means changing this statement too.
        const QString alta = "insert into concentrador_modificados values (" + data::Quote(idTabla) +
                             "," + data::Quote(sucursal) + "," + data::Quote(codigo1) + "," +
                             data::Quote(codigo2) + "," + data::Quote(accion) + ")";
        // The count query matches on the same five values the insert writes, so the two must be
        // kept in step.
        movimientos::InsertaCambio(
            *conexion, alta,
            "select count(*) as cuantos from concentrador_modificados where id_tabla=" +
                data::Quote(idTabla) + " and sucursal=" + data::Quote(sucursal) +
                " and codigo1=" + data::Quote(codigo1) + " and codigo2=" + data::Quote(codigo2) +
                " and accion_cm=" + data::Quote(accion),
            &Bitacora);
    }
}

// Movements have their own switch and do not go through EnlaceActivo, so they can be logged even
// when no head office is set.
void TDMComun::RegistraMovimientoModificado(int idMovimiento, const QString& accion)
{
    if (!gRegistraMovimientosConcentrador || !ConexionPrincipal(*this))
        return;
    movimientos::RegistraMovimientoModificado(*ConexionPrincipal(*this), gSucursal, idMovimiento,
                                              accion, &Bitacora);
}

// --- the monthly invoice archive -----------------------------------------------------

void TDMComun::RespaldaCFDsMes(QString& mensaje, const QDate& fecha)
{
    // An empty mensaje on return means there was nothing to do, as when electronic invoicing is
    // off or the branch has no invoice folder.
    mensaje.clear();
    if (!gUsaFacturaElectronica)
        return;
    if (!ValidaSucursal(gSucursal, mensaje))
        return;
    const QString base = Carpeta(QrySucursales->FieldByName("cfd_directorio_archivos").AsString());
    if (base.isEmpty())
        return;
    if (!QFileInfo(base).isDir()) {
        mensaje = "No existe Directorio de CFDs para respaldar: " + base;
        return;
    }
    QList<QDate> meses;
    // During the first three days of a month the previous month is archived again, which picks up
    // files that arrived late. The day comes from the clock, the months from fecha: on 2 March
    // 2024, with that same fecha, the list is 202402, then 202403.
    const int dia = HoyReloj().day();
    if (dia >= 1 && dia <= 3)
        meses << fecha.addMonths(-1);
    meses << fecha;
    for (const QDate& mes : meses) {
        const QString carpeta = base + mes.toString("yyyy") + "/" + mes.toString("MM") + "/";
        if (!QFileInfo(carpeta).isDir()) {
            mensaje = "No existe Directorio de CFDs para respaldar " + carpeta;
            // A missing folder skips only that month, so the current one is still archived when
            // the previous one has none.
            continue;
        }
        // Branch 03 in March 2024 gives CFDs_03_202403.ZIP. The name holds no day, so every run
        // for the same month targets the same file.
        const QString archivo = gDirectorioRespaldo + "CFDs_" + gSucursal + "_" +
                                mes.toString("yyyyMM") + ".ZIP";
        QList<files::ZipSource> fuentes;
        const QStringList nombres =
            files::MatchingFiles(carpeta, {QStringLiteral("CFD*.XML"), QStringLiteral("CFD*.PDF"),
                                           QStringLiteral("1*.TXT")});
        // Each entry pairs the full path to read with the bare file name, which keeps the year and
        // month folders out of the entry name.
        for (const QString& nombre : nombres)
            fuentes.append({carpeta + nombre, nombre});
        QString error;
        if (files::CreateZip(archivo, fuentes, error))
            mensaje = "CFDs respaldados en " + QFileInfo(archivo).fileName();
        else
            mensaje = error;
    }
}

// --- reports program ------------------------------------------------------------------

void LlenaProcesosConcentrador(QComboBox& combo)
{
    // Clearing first lets the combo be filled again without duplicates.
    combo.clear();
    QStringList procesos = {
        QString(), "AUDITORIA", "ARTICULOS_TODOS", "ARTICULOS_MODIFICADOS",
        "CAMBIOS_COSTOS_PRECIOS", "CATEGORIAS_DEFINICION", "CATEGORIAS_MAESTRO",
        "CATEGORIAS_CORRIDAS", "CLIENTES_TODOS", "CLIENTES_MODIFICADOS", "CLIENTES_GRUPOS",
        "CLIENTES_COBRAR", "CUENTAS_CONTABLES", "CUENTAS_CONTABLES_MOVIMIENTOS",
        "CONCENTRADOR_ESTATUS", "CONCENTRADOR_PROCESOS", "CLIENTES_PUNTOS"};
    // Optional processes are inserted mid-list, so positions shift with the settings: CORTES is at
    // index 17 without the wallet and 18 with it. Identify a choice by its text, not its index.
    if (gUsaMonedero)
        procesos << "CLIENTES_MONEDERO";
    procesos << "CORTES" << "EXISTENCIAS" << "GENERALES" << "IMPUESTOS" << "IMPRESORAS"
             << "IMPORTACION_EXCEPCIONES" << "MOTIVOS_DEVOLUCION" << "MOVIMIENTOS"
             << "MOVIMIENTOS_FACTURAS" << "MOVIMIENTOS_MODIFICADOS" << "MOVIMIENTOS_TIPOS"
             << "PAGOS" << "PEDIDOS" << "PEDIDOS_RESUMEN_CENTRAL";
    if (gUsaMonedero)
        procesos << "PLAN_COMPRAS";
    procesos << "PROMOCIONES" << "PROMOCIONES_MODIFICADOS" << "PROVEDORES"
             << "PROVEDORES_MODIFICADOS" << "PROVEDORES_COSTOS" << "PROVEDORES_COSTOS_MODIFICADOS"
             << "SUCURSALES";
    if (gEsFarmacia)
        procesos << "SUSTANCIAS ACTIVAS" << "DOCTORES";
    if (gUsaMesaRegalos)
        procesos << "TARJETAS_REGALO";
    procesos << "USUARIOS" << "USUARIOS_GRUPOS" << "USUARIOS_DERECHOS" << "USUARIOS_FUNCIONES"
             << "USUARIOS_MODIFICADOS";
    combo.addItems(procesos);
}

