// Cut records: cortes_resumen and cortes_detalle, on the posting connection.
#include <QVariant>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCorteInterno.h"

namespace corte {

// Both helpers below fetch the connection here at each use, so the reads and writes of a cut go
// through the same one. DMComun and its Conexion0() must exist before any function of this unit is
// called, since both are dereferenced directly.
data::Connection& Conexion() { return *DMComun->Conexion0(); }

// Runs a statement that returns no rows. When it fails, error is certain to hold some text; when
// it succeeds, error is left as it was. filas is handed on to Execute, and ActualizaCorteResumen
// uses it to learn how many rows were touched.
bool Ejecuta(const QString& sql, QString& error, int* filas)
{
    data::Connection& c = Conexion();
    if (c.Execute(sql, filas))
        return true;
    error = c.LastError();
    if (error.isEmpty())
        error = QStringLiteral("No se pudo completar esta operación.");
    return false;
}

// Reopens a query on the posting connection, whatever connection it had before; this matters for
// the shared DataCorteResumen. As in Ejecuta, a failure leaves text in error, so a caller can tell
// a failed read from one that merely found nothing.
bool Abre(data::Query& consulta, const QString& sql, QString& error)
{
    consulta.Close();
    consulta.SetConnection(&Conexion());
    consulta.SetSQL(sql);
    if (consulta.Open())
        return true;
    error = consulta.LastError();
    if (error.isEmpty())
        error = QStringLiteral("No se pudo completar esta operación.");
    return false;
}

bool FechaHoraServidor(QDateTime& fechaHora, QString& error)
{
    data::Query q(&Conexion());
    if (!Abre(q, data::dialect::ServerDateTimeSelect(TipoBase()), error))
        return false;
    fechaHora = q.FieldByName("fecha").AsDateTime();
    // A statement that opens may still give no usable date, so this case gets its own message
    // instead of passing an invalid time on to be written in a row.
    if (!fechaHora.isValid()) {
        error = QStringLiteral("No se pudo leer la fecha del servidor");
        return false;
    }
    return true;
}

// Builds the four-column key that identifies one cut. The text starts with a blank and already
// holds the "where", so callers append it straight after the table or the set list and add further
// conditions with " and ". The date must be the one the cut was registered with, or no row
// matches.
QString CondicionCorte(const QString& cajero, int folio, const QDateTime& fechaHoraCorte)
{
    return " where sucursal=" + data::QuoteTrimmed(gSucursal) + " and fecha_hora_corte=" + data::QuoteDateTimeOrZero(fechaHoraCorte) +
           " and cajero_corte=" + data::QuoteTrimmed(cajero) + " and folio_corte=" + data::QuoteAsText(folio);
}

// Inserts one payment row of a cut. idPago and fechaHoraMovim are in and out: after success idPago
// is one higher, ready for the next payment, and fechaHoraMovim holds the time really stored,
// which may be later than the one given.
bool RegistraCorteDetalle(const QString& cajero, int folio, int idMovimiento,
                          const QDateTime& fechaHoraCorte, int folioDocumento, int apartado,
                          QDateTime& fechaHoraMovim, const QString& siglaPago,
                          const QString& codigo, const QString& numDocumento,
                          const QString& autorizacion, const QString& idSeguimiento,
                          const QString& quienAutorizo, double importeVenta, double pesos,
                          double dolares, double tipoCambio, int doctos, int numeroCliente,
                          const QString& sucursalCliente, int& idPago, QString& mensaje)
{
    // The key holds the row's time to the second only: two rows of a cut
    // without a movement (pickups, fund changes) in the same second would be
    // one key. Such a row moves on to the next free second, as the audit
    // rows do; a movement's rows keep their time, the header's.
    constexpr int kMaximoChoques = 60;
    for (int choques = 0;; ++choques) {
        // The statement is built anew on each pass because fechaHoraMovim changes after a clash.
        const QString sql =
            data::dialect::DatePrefix(TipoBase()) +
            "insert into cortes_detalle (sucursal, fecha_hora_corte, cajero_corte, folio_corte, "
            "id_movimiento, fecha_hora_movim, id_pago, sigla_pago, importe_venta, "
            "importe_pago_pesos, importe_pago_dolares, tipo_cambio, cod_movimiento, "
            "folio_movimiento, num_documento, num_autorizacion, quien_autorizo, numero_cliente, "
            "sucursal_cliente, num_apartado, num_doctos_recolectados, id_seguimiento) values (" +
            data::QuoteTrimmed(gSucursal) + "," + data::QuoteDateTimeOrZero(fechaHoraCorte) + "," + data::QuoteTrimmed(cajero) + "," + data::QuoteAsText(folio) +
            "," + data::QuoteAsText(idMovimiento) + "," + data::QuoteDateTimeOrZero(fechaHoraMovim) + "," + data::QuoteAsText(idPago) + "," +
            data::QuoteTrimmed(siglaPago) + "," + data::QuoteAsText(importeVenta) + "," + data::QuoteAsText(pesos) + "," + data::QuoteAsText(dolares) + "," +
            data::QuoteAsText(tipoCambio) + "," + data::QuoteTrimmed(codigo) + "," + data::QuoteAsText(folioDocumento) + "," +
            data::Quote(numDocumento) + "," + data::QuoteTrimmed(autorizacion) + "," + data::QuoteTrimmed(quienAutorizo) + "," +
            data::QuoteAsText(numeroCliente) + "," +
            data::Quote(sucursalCliente) + "," + data::QuoteAsText(apartado) + "," +
            data::QuoteAsText(doctos) + "," + data::Quote(idSeguimiento) + ")";
        if (Ejecuta(sql, mensaje)) {
            ++idPago;
            return true;
        }
        // Only a duplicate key on a row with no movement is retried, at most 60 times after the
        // first try. In the other cases mensaje keeps the insert's error. The duplicate check
        // comes before the query below, which runs on the same connection and could replace its
        // last error.
        if (idMovimiento != 0 || choques >= kMaximoChoques || !Conexion().LastErrorIsDuplicateKey())
            return false;
        // the last second taken by such a row from this one on
        data::Query q(&Conexion());
        // A separate text, so that if this lookup fails the caller still gets the insert's error
        // in mensaje.
        QString error;
        if (!Abre(q,
                  data::dialect::DatePrefix(TipoBase()) +
                      "select max(fecha_hora_movim) as fecha from cortes_detalle" +
                      CondicionCorte(cajero, folio, fechaHoraCorte) +
                      " and id_movimiento=0 and id_pago=" + data::QuoteAsText(idPago) +
                      " and sigla_pago=" + data::QuoteTrimmed(siglaPago) +
                      " and fecha_hora_movim>=" + data::QuoteDateTimeOrZero(fechaHoraMovim),
                  error))
            return false;
        // With seconds 05 and 09 taken, a row at 05 moves to 10, not 06: it goes past the latest
        // one taken. If max() finds no row the date is invalid and the row's own time is used; one
        // second is added either way, so each retry tries a new time.
        const QDateTime ocupado = q.FieldByName(QStringLiteral("fecha")).AsDateTime();
        fechaHoraMovim = (ocupado.isValid() && ocupado > fechaHoraMovim ? ocupado : fechaHoraMovim)
                             .addSecs(1);
        // Drops the duplicate key text, so a retry that succeeds does not return true with an
        // error message.
        mensaje.clear();
    }
}

// Adds one movement to the running totals of the current cut: reads the row, works out the new
// sums here, and writes them back as whole values. efectivo is signed: a "REC" of -500 takes a
// drawer of 1200 to 700 and raises the pickup total by 500.
bool ActualizaTotalesCorte(TRegistro& r, double efectivo, double articulos, double importeVenta)
{
    // Cleared first, so that no early return leaves a pickup warning from before.
    r.avisoRecoleccion = false;
    QString& mensaje = r.mensaje;
    const QString& cajero = r.venta.cajero;
    // The blank status selects the lookup by key. An empty mensaje after a false result means the
    // read worked but did not give exactly one row, hence the text added here.
    if (!AbreCorteResumen(cajero, QLatin1Char(' '), gFolioCorte, mensaje, gFechaHoraCorte)) {
        if (mensaje.isEmpty())
            mensaje = "Corte " + QString::number(gFolioCorte) + " del cajero " + cajero +
                      " no encontrado";
        return false;
    }
    // This is the dataset AbreCorteResumen has just filled, so it holds the totals before this
    // movement.
    const data::Query& c = *DMComun->DataCorteResumen;
    TValoresCorte valores;
    const double efectivoCaja = c.FieldByName("imp_efectivo_en_caja").AsFloat() + efectivo;
    valores.EfectivoEnCaja = efectivoCaja;
    const QString& cod = r.codigo;
    if (cod == QLatin1String("REC")) {
        valores.RecoleccionesRealizo = c.FieldByName("num_recolecciones_realizo").AsInteger() + 1;
        valores.ImporteRecolecciones = c.FieldByName("imp_recolecciones_realizo").AsFloat() - efectivo;
    } else if (cod != QLatin1String("CDO") && cod != QLatin1String("FOIA") &&
               cod != QLatin1String("FOIR")) {
        // Money received now and the advance count together. For a total of 100.00, 60.00 plus an
        // advance of 40.00 enters the sales totals, while 59.99 plus 40.00 changes only the drawer
        // cash. Both sides are rounded to 0.01 so that floating-point residue does not decide the
        // comparison.
        const double recibido = r.venta.totalRecibido + r.venta.anticipoPagado;
        if (RedondeaMultiplo(recibido, 0.01) >= RedondeaMultiplo(r.venta.total, 0.01)) {
            // When Entrada() holds, articles and amount are subtracted: a total_venta of 1000 with
            // an importeVenta of 200 becomes 800.
            const double signo = r.Entrada() ? -1 : 1;
            valores.TotalArticulos = c.FieldByName("total_articulos").AsFloat() + signo * articulos;
            valores.TotalVenta = c.FieldByName("total_venta").AsFloat() + signo * importeVenta;
        }
    }
    if (!ActualizaCorteResumen(cajero, gFolioCorte, gFechaHoraCorte, QLatin1Char('A'),
                               QStringLiteral("VP"), gCaja, valores, mensaje))
        return false;
    const double tope = DMComun->DataGenerales->FieldByName("tope_aviso_recoleccion").AsFloat();
    // A limit of zero or less turns the warning off; reaching the limit exactly raises it. It is
    // set only once the new totals are written.
    r.avisoRecoleccion = tope > 0 && tope <= efectivoCaja;
    return true;
}

} // namespace corte

using namespace corte;

// Leaves the cut in the shared DataCorteResumen. With a status it searches by cashier and gCaja
// and ignores folio and date; with a blank or null status it searches by the cut's key. mensaje is
// not cleared here, so a caller that tells "not found" from "failed" by it must pass it empty.
bool AbreCorteResumen(const QString& cajero, QChar estatus, int folioCorte, QString& mensaje,
                      const QDateTime& fechaHoraCorte)
{
    QString sql = "select * from cortes_resumen";
    if (estatus != QLatin1Char(' ') && !estatus.isNull())
        sql += " where sucursal=" + data::QuoteTrimmed(gSucursal) + " and estatus_corte=" + data::Quote(QString(estatus)) +
               " and cajero_corte=" + data::QuoteTrimmed(cajero) + " and caja_corte=" + data::QuoteAsText(gCaja) +
               " order by sucursal, estatus_corte, cajero_corte";
    else
        sql += CondicionCorte(cajero, folioCorte, fechaHoraCorte) +
               " order by sucursal, fecha_hora_corte, cajero_corte, folio_corte";
    data::Query& q = *DMComun->DataCorteResumen;
    if (!Abre(q, data::dialect::DatePrefix(TipoBase()) + sql, mensaje))
        return false;
    // Several matching rows count as failure just as none does, and neither sets mensaje.
    return q.RecordCount() == 1;
}

// Creates the summary row of a cut. The opening fund is written twice, as fondo_inicio and as the
// first cash in the drawer, and the six pickup and sales counters start at zero, so
// ActualizaTotalesCorte has values to add to.
bool RegistraCorteResumen(int folio, const QString& cajero, const QString& nombreCajero,
                          const QDateTime& fechaHoraCorte, const QString& estatusProceso,
                          QChar estatusCorte, int caja, int cajon, double fondo,
                          QString& mensaje)
{
    // The end time starts as the server's time at the insert; if it cannot be read, no row is
    // written.
    QDateTime fin;
    if (!FechaHoraServidor(fin, mensaje))
        return false;
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) +
        "insert into cortes_resumen (sucursal, fecha_hora_corte, cajero_corte, folio_corte, "
        "estatus_corte, estatus_proceso, caja_corte, nombre_cajero, fecha_hora_fin_corte, "
        "fondo_inicio, imp_efectivo_en_caja, num_recolecciones_realizo, "
        "num_recolecciones_entrego, imp_recolecciones_realizo, imp_recolecciones_entrego, "
        "total_articulos, total_venta, numero_cajon) values (" +
        data::QuoteTrimmed(gSucursal) + "," + data::QuoteDateTimeOrZero(fechaHoraCorte) + "," + data::QuoteTrimmed(cajero) + "," + data::QuoteAsText(folio) +
        "," + data::Quote(QString(estatusCorte)) + "," + data::QuoteTrimmed(estatusProceso) + "," + data::QuoteAsText(caja) +
        "," + data::QuoteTrimmed(nombreCajero) + "," + data::QuoteDateTimeOrZero(fin) + "," + data::QuoteAsText(fondo) + "," + data::QuoteAsText(fondo) +
        ",'0','0','0','0','0','0'," + data::QuoteAsText(cajon) + ")";
    return Ejecuta(sql, mensaje);
}

// Writes the status, process and register every time, but from v only the values that were set;
// the other columns keep what they had.
bool ActualizaCorteResumen(const QString& cajero, int folio, const QDateTime& fechaHoraCorte,
                           QChar estatusCorte, const QString& estatusProceso, int caja,
                           const TValoresCorte& v, QString& mensaje)
{
    QString sets;
    // Each piece ends in a comma, which is valid because estatus_corte always follows in the
    // statement, even when v is empty.
    const auto agrega = [&](const char* columna, const QString& valor) {
        sets += QLatin1String(columna) + QLatin1Char('=') + valor + QLatin1Char(',');
    };
    if (v.RecoleccionesRealizo)
        agrega("num_recolecciones_realizo", data::QuoteAsText(*v.RecoleccionesRealizo));
    if (v.ImporteRecolecciones)
        agrega("imp_recolecciones_realizo", data::QuoteAsText(*v.ImporteRecolecciones));
    // Stored cash never goes below zero: -50 is written as 0.
    if (v.EfectivoEnCaja)
        agrega("imp_efectivo_en_caja", data::QuoteAsText(qMax(0.0, *v.EfectivoEnCaja)));
    if (v.TotalArticulos)
        agrega("total_articulos", data::QuoteAsText(*v.TotalArticulos));
    if (v.TotalVenta)
        agrega("total_venta", data::QuoteAsText(*v.TotalVenta));
    if (v.FondoInicio)
        agrega("fondo_inicio", data::QuoteAsText(*v.FondoInicio));
    const QString sql = data::dialect::DatePrefix(TipoBase()) + "update cortes_resumen set " + sets +
                        "estatus_corte=" + data::Quote(QString(estatusCorte)) +
                        ",estatus_proceso=" + data::QuoteTrimmed(estatusProceso) + ",caja_corte=" + data::QuoteAsText(caja) +
                        CondicionCorte(cajero, folio, fechaHoraCorte);
    int filas = 0;
    if (!Ejecuta(sql, mensaje, &filas))
        return false;
    if (filas > 0)
        return true;
    // an update that changes nothing counts no row: ask whether the cut is there
    data::Query q(&Conexion());
    if (!Abre(q,
              data::dialect::DatePrefix(TipoBase()) + "select count(*) cuantos from cortes_resumen" +
                  CondicionCorte(cajero, folio, fechaHoraCorte),
              mensaje))
        return false;
    // No row under this key means the cut does not exist; one found means the update matched but
    // had nothing to change, which counts as success.
    if (q.FieldByName("cuantos").AsInteger() < 1) {
        mensaje = "Corte " + QString::number(folio) + " del cajero " + cajero.trimmed() +
                  " no encontrado";
        return false;
    }
    return true;
}

