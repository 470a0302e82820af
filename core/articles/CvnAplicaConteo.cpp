/*
 * Turns a stock-taking into adjustment lines in a work table and hands them to
 * EscribeMovimientoDeTabla as one movement. SentenciasConteo writes the SQL and AplicaConteo runs
 * it: it starts a transaction, takes the numbering lock, claims the counts by changing their
 * status, fills the table and posts. The lines hold differences and not final quantities, so they
 * are right only for the stock they were computed from; reading and posting therefore share one
 * transaction.
 */
#include "core/articles/CvnAplicaConteo.h"

#include "core/movements/CvnMovimientos.h"
#include "core/movements/CvnTransaccion.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Sql.h"

// The subquery refers back to the outer row through a, so alias must differ from it. fecha goes
// into the text as given and must already be quoted.
QString SinConteo(const QString& a, const QString& fecha, int n, const QString& alias)
{
    return " AND NOT EXISTS (SELECT * FROM conteos_detalle " + alias + " WHERE " + alias + ".sucursal=" + a +
           ".sucursal AND " + alias + ".fecha=" + fecha + " AND " + alias + ".conteo=" + QString::number(n) + " AND " +
           alias + ".cod_articulo=" + a + ".cod_articulo AND " + alias + ".cod_atributo1=" + a + ".cod_atributo1 AND " +
           alias + ".cod_atributo2=" + a + ".cod_atributo2)";
}

TSentenciasConteo SentenciasConteo(data::Kind tipo, const TAplicacionConteo& a)
{
    const QString b = data::Quote(a.sucursal.trimmed());
    const QString d = data::QuoteMinute(a.fecha);
    const QString t = data::dialect::TemporaryTable(tipo, kTablaConteo);
    const QString prefijo = data::dialect::DatePrefix(tipo);
    const QString inserta = " INSERT INTO " + t + " (" + movimientos::ColumnasTablaRenglones() + ")";
    TSentenciasConteo s;
    // the guard: only one application turns the counts from 'A'
    s.estatus = prefijo + " UPDATE conteos_maestro SET estatus = " + data::Quote(a.parcial ? "P" : "T") +
                " WHERE fecha = " + d + " AND sucursal= " + b + " AND estatus=" + data::Quote("A");
    // A total application cancels what nobody counted: a stock of 7 gives a line of -7. The three
    // SinConteo conditions leave out rows found in any count. A row with a blank cod_atributo1 is
    // taken only when the article's cod_subcate1 is blank too.
    if (!a.parcial)
        s.noContados = prefijo + inserta +
                       " select ae.sucursal,ae.cod_articulo,ae.cod_atributo1,ae.cod_atributo2,am.cod_cate1,"
                       " -ae.existencia,am.cod_iva,am.cod_ieps,0,0,ae.costo_promedio,ae.costo_ultima_entrada"
                       " from articulos_existencias ae, articulos_maestro am"
                       " where ae.cod_articulo=am.cod_articulo and ae.sucursal=" + b +
                       " and am.inventariable=" + data::Quote("S") + " and (ae.cod_atributo1<>'' or am.cod_subcate1='')" +
                       SinConteo("ae", d, 1, "c1") + SinConteo("ae", d, 2, "c2") + SinConteo("ae", d, 3, "c3") +
                       " order by ae.cod_articulo,ae.cod_atributo1,ae.cod_atributo2";
    // the later count prevails: count 3, then what count 3 does not hold of
    // count 2, then what neither 2 nor 3 holds of count 1
    QStringList partes;
    for (int n = 3; n >= 1; --n) {
        // The line is the count less the stock: against a stock of 10, a count of 12 gives 2 and a
        // count of 8 gives -2. An equal count gives 0 and still enters the table.
        QString parte = " SELECT cd.sucursal,cd.cod_articulo,cd.cod_atributo1,cd.cod_atributo2,am.cod_cate1,"
                        " cd.cantidad-ae.existencia,am.cod_iva,am.cod_ieps,cd.cantidad,cd.cantidad,ae.costo_promedio,"
                        "ae.costo_ultima_entrada"
                        " FROM conteos_detalle cd, articulos_existencias ae, articulos_maestro am"
                        " WHERE cd.fecha= " + d + " AND ae.cod_articulo=am.cod_articulo AND cd.cod_articulo=ae.cod_articulo"
                        " AND cd.cod_atributo1=ae.cod_atributo1 AND cd.cod_atributo2=ae.cod_atributo2"
                        " AND cd.sucursal=ae.sucursal AND cd.sucursal= " + b + " AND cd.conteo= " + QString::number(n);
        // For n = 3 the loop adds nothing, for n = 2 it excludes count 3, and for n = 1 counts 2
        // and 3. An article counted as 5, 6 and then 4 leaves the single line of 4.
        for (int mayor = n + 1; mayor <= 3; ++mayor)
            parte += SinConteo("cd", d, mayor, "cdT" + QString::number(mayor));
        partes << parte;
    }
    // The exclusions keep the three parts from overlapping, so UNION ALL needs no removal of
    // duplicates.
    s.contados = prefijo + inserta + partes.join(QStringLiteral(" UNION ALL"));
    return s;
}

namespace {

// Gives a failure a text even when the command has none. filas is written on success alone, so the
// caller must initialise it.
bool Ejecuta(data::Connection& c, const QString& sql, int espera, QString& error, int* filas = nullptr)
{
    data::Command cmd(&c);
    cmd.SetCommandTimeout(espera);
    if (!cmd.Execute(sql)) {
        error = cmd.LastError();
        if (error.isEmpty())
            error = QStringLiteral("No se pudo completar esta operación.");
        return false;
    }
    if (filas)
        *filas = cmd.RowsAffected();
    return true;
}

} // namespace

bool AplicaConteo(data::Connection& conexion, const TAplicacionConteo& a, QString& error)
{
    error.clear();
    if (conexion.InTransaction()) {
        error = QStringLiteral("La aplicación del conteo no puede ir dentro de otra transacción.");
        return false;
    }
    const auto avance = [&a](const char* texto) {
        // Calling an empty std::function throws, so a caller that wants no progress texts can
        // leave avance unset.
        if (a.avance)
            a.avance(QString::fromUtf8(texto));
    };
    const TSentenciasConteo s = SentenciasConteo(conexion.DatabaseKind(), a);
    const int espera = a.tiempoEspera;
    movimientos::Transaccion t(conexion);
    if (!t.Inicia(error))
        return false;
    // two stock-takings at once would lock stock rows in opposite orders:
    // the second waits here, before it holds anything
    if (!movimientos::BloqueaNumeracion(conexion, espera, error))
        return false;
    int marcados = 0;
    // Runs before the table is created: a second run that waited at the lock finds no header in
    // 'A', marks 0 rows and stops with nothing to clean up.
    if (!Ejecuta(conexion, s.estatus, espera, error, &marcados))
        return false;
    if (marcados == 0) {
        error = kConteoYaAplicado;
        return false;
    }
    if (!movimientos::CreaTablaRenglones(conexion, kTablaConteo, error))
        return false;
    bool ok = true;
    if (!s.noContados.isEmpty()) {
        avance("Actualizando movimientos de artículos NO contados.");
        ok = Ejecuta(conexion, s.noContados, espera, error);
        // their stock goes to zero with the movement's own lines below
        if (ok)
            avance("Actualizando existencias de artículos NO contados.");
    }
    // A failed step skips the following ones but must still reach the drop of the table, which is
    // why ok is carried along instead of returning.
    if (ok) {
        avance("Actualizando existencias de artículos contados.");
        ok = Ejecuta(conexion, s.contados, espera, error);
    }
    if (ok) {
        avance("Actualizando existencias de artículos maestros.");
        movimientos::TMovimiento m;
        m.sucursal = a.sucursal.trimmed();
        m.tipoOpera = a.tipoOpera;
        // Seconds are removed, so 14:25:37 becomes 14:25:00 and the movement carries the same
        // minute that identifies the counts.
        m.fechaHora = QDateTime(a.fecha.date(), QTime(a.fecha.time().hour(), a.fecha.time().minute()));
        m.caja = a.caja;
        m.codigoMovimiento = a.codigoMovimiento;
        m.sucursalCliente = m.sucursal;
        m.fechaHoraCorte = m.fechaHora;
        m.cajeroCorte = a.usuario;
        movimientos::TOpcionesMovimiento o;
        o.registraMovimientos = a.registraMovimientos;
        o.sucursalMatriz = a.sucursalMatriz;
        o.tiempoEspera = espera;
        o.campoFechaSalida = QStringLiteral("fecha_ultima_salida");
        ok = movimientos::EscribeMovimientoDeTabla(conexion, m, kTablaConteo, error, o);
    }
    // A separate text keeps a failed drop from replacing the message of the step that stopped the
    // application.
    QString errorBorra;
    // the work table goes in every case; a failure to drop it fails nothing
    movimientos::BorraTablaRenglones(conexion, kTablaConteo, errorBorra);
    // The commit is tried only when the steps succeeded, and its own failure also gives false.
    return ok && t.Confirma(error);
}
