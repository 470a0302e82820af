/*
 * Copies the lines of one cost change document into a branch's stock rows and variable prices,
 * then marks the document as applied. SentenciasCambioCostos builds SQL text without touching the
 * database; AplicaCambioCostos fills in a missing price day, gets those texts and runs them in
 * order inside one transaction. An empty text means that the step does not apply. CambioVencido is
 * not called here, so the decision to apply prices comes in through the precios flag.
 */
#include "core/articles/CvnAplicaCambioCostos.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/movements/CvnTransaccion.h"
#include "platform/data/Connection.h"
#include "platform/data/Sql.h"

TSentenciasCambio SentenciasCambioCostos(data::Kind tipo, const TAplicacionCambio& cambio)
{
    const QString prefijo = data::dialect::DatePrefix(tipo);
    // One literal serves all the statements, so they agree on which document they mean.
    const QString fecha = data::QuoteMinute(cambio.fechaCambio);
    const QString sucursal = data::Quote(cambio.sucursalAplicacion);
    // The whole key of the document: another supplier's or branch's document
    // of the same minute keeps its lines.
    const QString documento = " AND cd.fecha_cambio= " + fecha + " AND cd.sucursal= " +
                              data::Quote(cambio.sucursal) + " AND cd.cod_provedor= " +
                              data::Quote(cambio.provedor);
    // A stock row takes only the article's own line, never a variable price.
    const QString lineaPropia =
        QStringLiteral(" AND cd.num_grupo_clientes=0 AND cd.num_cliente=0 AND cd.suc_cliente=''"
                       " AND cd.cantidad_minima=0 AND cd.cantidad_maxima=0");
    const QString dia = data::Quote(cambio.diaPrecio);

    TSentenciasCambio s;
    // Keeps to the stock of the branch that receives the change. The document's own branch is
    // tested apart, in documento, because it may be empty while this one is not.
    const QString condicionExistencias =
        " WHERE ae.cod_articulo = cd.cod_articulo" + QString(" AND ae.cod_atributo1 = cd.cod_atributo1") +
        " AND ae.cod_atributo2 = cd.cod_atributo2" + documento + lineaPropia +
        " AND ae.sucursal = " + sucursal;
    // The two dialects place the join differently: here the target is named alone and FROM brings
    // in both tables, while the other form lists them before SET and prefixes the assigned
    // columns. A column added to one must be added to the other.
    const QString existenciasSs =
        prefijo + " UPDATE articulos_existencias" +
        " SET costo_reposicion=cd.nuevo_costo_actualizacion,cod_promocion=cd.cod_promocion" +
        (cambio.precios ? " ,precio_venta=cd.nuevo_precio_venta" +
                              QString(" ,fecha_ultimo_cambio_precio=") + dia
                        : QString()) +
        " FROM articulos_existencias ae, cambios_costos_detalle cd" + condicionExistencias;
    const QString existenciasMy =
        prefijo + " UPDATE articulos_existencias ae, cambios_costos_detalle cd" +
        " SET ae.costo_reposicion=cd.nuevo_costo_actualizacion,ae.cod_promocion=cd.cod_promocion" +
        (cambio.precios ? " ,ae.precio_venta=cd.nuevo_precio_venta" +
                              QString(" ,ae.fecha_ultimo_cambio_precio=") + dia
                        : QString()) +
        condicionExistencias;
    s.existencias = data::dialect::Pick(tipo, existenciasSs, existenciasMy);

    // Group, client and quantity range join too, so a line for quantities 10 to 20 changes the
    // price row for 10 to 20 and leaves the row for 21 to 50 alone.
    const QString condicionVariables =
        " WHERE apv.cod_articulo = cd.cod_articulo" + QString(" AND apv.cod_atributo1 = cd.cod_atributo1") +
        " AND apv.cod_atributo2 = cd.cod_atributo2" +
        " AND apv.num_grupo_clientes= cd.num_grupo_clientes" + " AND apv.num_cliente= cd.num_cliente" +
        " AND apv.cantidad_minima= cd.cantidad_minima" + " AND apv.cantidad_maxima= cd.cantidad_maxima" +
        documento + " AND apv.sucursal = " + sucursal;
    const QString variablesSs =
        prefijo + " UPDATE articulos_precios_variables" + " SET cod_promocion=cd.cod_promocion" +
        (cambio.precios ? QStringLiteral(" ,precio_venta=cd.nuevo_precio_venta") : QString()) +
        " FROM articulos_precios_variables apv, cambios_costos_detalle cd" + condicionVariables;
    const QString variablesMy =
        prefijo + " UPDATE articulos_precios_variables apv, cambios_costos_detalle cd" +
        " SET apv.cod_promocion=cd.cod_promocion" +
        (cambio.precios ? QStringLiteral(" ,apv.precio_venta=cd.nuevo_precio_venta") : QString()) +
        condicionVariables;
    s.variables = data::dialect::Pick(tipo, variablesSs, variablesMy);

    const bool deTodas = cambio.sucursal.trimmed().isEmpty();
    // A one-branch document gets its header marked by any run; an every-branch one needs
    // marcaTodas, since one branch's run does not speak for the others.
    if (!deTodas || cambio.marcaTodas)
        s.encabezado = prefijo + " UPDATE cambios_costos_maestro" + " SET estatus_costos = " +
                       data::Quote("A") +
                       (cambio.precios ? " ,estatus_precios=" + data::Quote("A") : QString()) +
                       " WHERE sucursal= " + data::Quote(cambio.sucursal) + " AND fecha_cambio= " +
                       fecha + " AND cod_provedor=" + data::Quote(cambio.provedor);
    // A run for costs alone leaves no record, so a later run with precios set can still write one.
    if (deTodas && cambio.precios && !cambio.sucursalAplicacion.isEmpty()) {
        // Once per branch, whichever side came first.
        const QString valores = sucursal + ", " + fecha + ", " + data::Quote(cambio.provedor);
        // A repeated run selects no row and inserts nothing, which counts as success and lets the
        // transaction go on.
        const QString existe = " WHERE NOT EXISTS (SELECT * FROM cambios_costos_aplicados ca"
                               " WHERE ca.sucursal=" + sucursal + " AND ca.fecha_cambio=" + fecha +
                               " AND ca.cod_provedor=" + data::Quote(cambio.provedor) + ")";
        const QString inserta =
            prefijo + " INSERT INTO cambios_costos_aplicados (sucursal, fecha_cambio, cod_provedor)";
        // A SELECT of constants with a WHERE gets a source table in the second form; DUAL supplies
        // a single row.
        s.aplicado = data::dialect::Pick(tipo, inserta + " SELECT " + valores + existe,
                                         inserta + " SELECT " + valores + " FROM DUAL" + existe);
    }
    return s;
}

bool CambioVencido(const QDateTime& fechaCambio, const QDateTime& ahora)
{
    // Fixed-width digits sort as time does, and the seconds drop out: a change set for 10:30:45 is
    // already due at 10:30:10 of the same day, since both end in 1030.
    return fechaCambio.toString("yyyyMMddhhmm") <= ahora.toString("yyyyMMddhhmm");
}

bool AplicaCambioCostos(TDMComun& dm, const TAplicacionCambio& cambio, QString& error)
{
    error.clear();
    data::Connection* conexion = dm.Conexion0();
    if (!conexion) {
        error = QStringLiteral("Sin conexión a la base de datos");
        return false;
    }
    // Its commit or rollback would end someone else's work.
    if (conexion->InTransaction()) {
        error = QStringLiteral("Hay una transacción en curso; no se aplicó el cambio de costos");
        return false;
    }
    TAplicacionCambio datos = cambio;
    // The day is looked up before the transaction starts, and only when prices are written, as the
    // cost-only statements do not use it. It goes into a copy because the caller's struct is
    // const.
    if (datos.precios && !datos.diaPrecio.isValid()) {
        QDateTime ahora;
        dm.FechaHoraServidor(ahora);
        datos.diaPrecio = ahora.date();
    }
    const TSentenciasCambio s = SentenciasCambioCostos(conexion->DatabaseKind(), datos);
    movimientos::Transaccion transaccion(*conexion);
    if (!transaccion.Inicia(error))
        return false;
    // The array order is the execution order. The first failure rolls back the earlier steps, so
    // stock rows do not keep new costs while the header still stands unmarked.
    for (const QString* sql : {&s.existencias, &s.variables, &s.encabezado, &s.aplicado}) {
        if (!sql->isEmpty() && !dm.EjecutaSQL(false, datos.registraErrores, *sql, error)) {
            transaccion.Deshace();
            if (error.isEmpty())
                error = QStringLiteral("No se aplicó el cambio de costos");
            return false;
        }
    }
    if (!transaccion.Confirma(error))
        return false;
    // Runs after the commit, outside the transaction, and has no effect on the result.
    dm.ProcesaCambioCostos(datos.sucursal, datos.sucursalAplicacion, datos.provedor,
                           datos.fechaCambio);
    return true;
}
