// The declaration of a cut: the deliveries per tender of the sale
// document's tender list, on the posting connection.
#include <QVariant>
#include <algorithm>
#include <iterator>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/movements/CvnTransaccion.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnMonedaPago.h"

using namespace corte;

// Callers only test the result: the error text is already on screen when this returns false, so
// showing it again would warn the user twice.
bool corte::AbreDetalleCorte(data::Query& d, const QString& cajero, int folio, const QDateTime& fechaHoraCorte)
{
    QString error;
    if (!Abre(d,
              data::dialect::DatePrefix(TipoBase()) + "select * from cortes_detalle" +
                  CondicionCorte(cajero, folio, fechaHoraCorte) +
                  " order by sucursal, fecha_hora_corte, cajero_corte, folio_corte",
              error)) {
        MuestraAviso(false, true, error);
        return false;
    }
    return true;
}

// Adds the cut's detail rows onto the tender rows of DataFormasPago, where GuardaCorte reads them
// afterwards. It adds to what the three "por entregar" fields already hold and resets nothing, so
// they must be at zero on entry; a second call would count the same rows twice.
void AcumulaPorEntregar(const QString& cajero, int folio, const QDateTime& fechaHoraCorte)
{
    data::Query& d = *DMComun->DataCorteDetalle;
    if (!AbreDetalleCorte(d, cajero, folio, fechaHoraCorte))
        return;
    data::DataSet& fp = *DMVenta->DataFormasPago;
    for (d.First(); !d.Eof(); d.Next()) {
        // Rows with these two movement codes count neither as a document nor as an amount to
        // deliver.
        const QString codigo = d.FieldByName("cod_movimiento").AsString().trimmed();
        if (codigo == QLatin1String("FOIA") || codigo == QLatin1String("FOIR"))
            continue;
        // Locate also moves the tender cursor, so the Edit below changes the matching row. A
        // detail row whose tender is not in the list is left out.
        if (!fp.Locate("Sigla", d.FieldByName("sigla_pago").AsString().trimmed()))
            continue;
        fp.Edit();
        // Each detail row is one document, whatever its amount, even 0.
        fp.FieldByName("DoctosPorEntregar")
            .SetAsInteger(fp.FieldByName("DoctosPorEntregar").AsInteger() + 1);
        // The tender's own rate picks the column, and only one of the two grows. Under a tender
        // not in pesos, a row with 20 in importe_pago_dolares raises the dollar total by 20 and
        // its peso amount is not read.
        if (!PagoEnPesos(fp.FieldByName("TipoCambio").AsFloat()))
            fp.FieldByName("ImportePorEntregarDolares")
                .SetAsFloat(fp.FieldByName("ImportePorEntregarDolares").AsFloat() +
                            d.FieldByName("importe_pago_dolares").AsFloat());
        else
            fp.FieldByName("ImportePorEntregarPesos")
                .SetAsFloat(fp.FieldByName("ImportePorEntregarPesos").AsFloat() +
                            d.FieldByName("importe_pago_pesos").AsFloat());
        fp.Post();
    }
    // Locate left the cursor on the last tender matched.
    fp.First();
}

// Replaces the cut's deliveries and closes its summary row in one transaction, then reopens the
// summary. The key stays the cut's start (fechaHoraCorte); the end is the server's time, read
// before the transaction begins. True means the commit went through.
bool GuardaCorte(const QString& cajero, int folio, int modo, const QDateTime& fechaHoraCorte)
{
    QString mensaje;
    QDateTime fin;
    movimientos::Transaccion t(Conexion());
    // the old deliveries go with the new ones or stay: all inside the transaction
    bool ok = FechaHoraServidor(fin, mensaje) && t.Inicia(mensaje) &&
              Ejecuta(data::dialect::DatePrefix(TipoBase()) + "delete from cortes_entregas" +
                          CondicionCorte(cajero, folio, fechaHoraCorte),
                      mensaje);
    if (ok) {
        AcumulaPorEntregar(cajero, folio, fechaHoraCorte);
        // Only modo 1 writes 'A'; any other value, including one added later, writes 'C'.
        const QString estatus = modo == 1 ? QStringLiteral("A") : QStringLiteral("C");
        ok = Ejecuta(data::dialect::DatePrefix(TipoBase()) + "update cortes_resumen set estatus_corte=" + data::Quote(estatus) +
                         ", estatus_proceso='CP', fecha_hora_fin_corte=" + data::QuoteDateTimeOrZero(fin) +
                         ", num_recolecciones_entrego='0', imp_recolecciones_entrego='0'" +
                         CondicionCorte(cajero, folio, fechaHoraCorte),
                     mensaje);
    }
    data::DataSet& fp = *DMVenta->DataFormasPago;
    // ok in the condition ends the loop at the first failed insert, and skips it altogether when
    // an earlier step failed.
    for (fp.First(); ok && !fp.Eof(); fp.Next()) {
        const QString pregunta = fp.FieldByName("PreguntaImporte").AsString().trimmed();
        if (pregunta != QLatin1String("S") && pregunta != QLatin1String("U"))
            continue;
        // The insert below picks these by position and in another order: the document counts, 4
        // and 5, go before the amounts, 0 to 3. Moving an element here shifts the columns there.
        const double valores[] = {fp.FieldByName("ImportePorEntregarPesos").AsFloat(),
                                  fp.FieldByName("ImporteEntregadoPesos").AsFloat(),
                                  fp.FieldByName("ImportePorEntregarDolares").AsFloat(),
                                  fp.FieldByName("ImporteEntregadoDolares").AsFloat(),
                                  double(fp.FieldByName("DoctosPorEntregar").AsInteger()),
                                  double(fp.FieldByName("DoctosEntregados").AsInteger())};
        // A tender with nothing expected and nothing delivered gets no row. One nonzero value is
        // enough: 1 document with all amounts at 0 is still written.
        if (std::all_of(std::begin(valores), std::end(valores), [](double x) { return x == 0; }))
            continue;
        ok = Ejecuta(data::dialect::DatePrefix(TipoBase()) +
                         "insert into cortes_entregas (sucursal, fecha_hora_corte, cajero_corte, "
                         "folio_corte, sigla_pago, num_doctos_por_entregar, num_doctos_entregados, "
                         "imp_por_entregar_pesos, imp_entregado_pesos, imp_por_entregar_dolares, "
                         "imp_entregado_dolares) values (" +
                         data::QuoteTrimmed(gSucursal) + "," + data::QuoteDateTimeOrZero(fechaHoraCorte) + "," + data::QuoteTrimmed(cajero) + "," +
                         data::QuoteAsText(folio) + "," + data::QuoteTrimmed(fp.FieldByName("Sigla").AsString()) + "," +
                         data::QuoteAsText(qint64(valores[4])) + "," + data::QuoteAsText(qint64(valores[5])) + "," +
                         data::QuoteAsText(valores[0]) + "," + data::QuoteAsText(valores[1]) + "," + data::QuoteAsText(valores[2]) + "," +
                         data::QuoteAsText(valores[3]) + ")",
                     mensaje);
    }
    fp.First();
    ok = ok && mensaje.isEmpty() && t.Confirma(mensaje);
    if (ok) {
        QString error;
        // The cut is already committed here, so a failure to reopen its summary does not change
        // the result.
        AbreCorteResumen(cajero, QLatin1Char(' '), folio, error, fechaHoraCorte);
    } else {
        // The rollback comes before the notice, so the transaction is not held open while the user
        // reads it.
        t.Deshace();
        if (mensaje.isEmpty())
            mensaje = QStringLiteral("No se pudo completar esta operación.");
        MuestraAviso(false, true, mensaje);
    }
    return ok;
}
