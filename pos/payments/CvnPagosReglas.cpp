// Tender rules of the payment dialog: one row after its amount changed, and
// the whole list before the posting.
#include <QDate>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaPuntos.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/payments/CvnPagos.h"
#include "pos/payments/CvnPagosInterno.h"
#include "platform/data/DataSetModel.h"
#include <QPushButton>
#include <QTableView>
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnPideMotivoDevolucion.h"

using namespace pagos;

namespace {

QString Moneda(double valor) { return FormateaNumero(gFormatoMoneda, valor).trimmed(); }

// Turns the output parameter of CalculaPuntos into a return value, starting from 0, so that the
// points of two amounts can be subtracted in one expression.
int PuntosDe(double factor, QChar unidad, double importe)
{
    int puntos = 0;
    CalculaPuntos(unidad, puntos, factor, importe);
    return puntos;
}

// The sale's customer current in DMComun->DataClientes.
bool ClienteActual()
{
    // Without a customer number there is no lookup and DataClientes stays on whatever record it
    // had, so callers test the number or the result before reading from it.
    const int cliente = int(N(V(), "NumeroCliente"));
    return cliente > 0 && DMComun->LocalizaCliente(cliente, T(V(), "SucursalCliente"));
}

} // namespace

// Adds up the rows that share a tender code, so 100 and 50 under the same code give 150. The
// cursor is put back because ValidaCambioMaximo calls this from inside its own loop over the same
// dataset. The code must come trimmed, as T() returns it.
double SumaPagosForma(const QString& sigla)
{
    data::DataSet& fp = FP();
    const auto marca = fp.GetBookmark();
    double suma = 0;
    for (fp.First(); !fp.Eof(); fp.Next())
        if (T(fp, "Sigla") == sigla)
            suma += N(fp, "CantPagada");
    fp.GotoBookmark(marca);
    return suma;
}

// Adds the customer's payments of today with this tender to cantidad and importe without resetting
// them, so the caller passes zeros. On a failed read it returns false with error filled and both
// counters untouched.
bool ConsumoDiarioPago(const QString& sigla, int numeroCliente, const QString& sucursalCliente,
                       int& cantidad, double& importe, QString& error)
{
    // the day is the server's business day, whatever day the cut began
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    // The range runs from midnight up to but not including the next midnight: a movement at
    // 23:59:59 counts today, one at 00:00:00 belongs to the next day.
    const QDate hoy = ahora.date();
    data::Query q(DMComun->Conexion0());
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) +
        " select importe_venta from cortes_detalle where sucursal=" + data::Quote(gSucursal.trimmed()) +
        " and fecha_hora_movim>=" + data::Quote(QDateTime(hoy, QTime(0, 0))) +
        " and fecha_hora_movim<" + data::Quote(QDateTime(hoy.addDays(1), QTime(0, 0))) +
        " and sigla_pago=" + data::Quote(sigla.trimmed()) +
        " and numero_cliente=" + data::QuoteAsText(numeroCliente) +
        " and sucursal_cliente=" + data::Quote(sucursalCliente);
    if (!DMComun->AbreConsulta(false, false, q, sql, error))
        return false;
    for (q.First(); !q.Eof(); q.Next()) {
        ++cantidad;
        importe += q.FieldByName(QStringLiteral("importe_venta")).AsFloat();
    }
    return true;
}

// Returns true when the payment is blocked, the reverse of ValidaPago, which negates it. The
// warning has been shown by then. Operations other than sales and zero amounts are not limited.
bool TFrmPagos::ValidaPagoRestringido()
{
    data::DataSet& fp = FP();
    const double cant = N(fp, "CantPagada");
    if (!EsVenta() || cant == 0)
        return false;
    const QString sigla = T(fp, "Sigla");
    // a failed read is shown and logged there, and blocks nothing
    if (!PagoRestringido(sigla, TipoMov("codigo_movimiento")))
        return false;
    const data::DataSet& q = *DMComun->DataPagosRestringidos;
    QString error;
    // A limit of 0 means that this limit is not applied, but both at 0 forbid the tender
    // altogether.
    const int cantidadDia = q.FieldByName(QStringLiteral("cantidad_dia")).AsInteger();
    const double importeDia = q.FieldByName(QStringLiteral("importe_dia")).AsFloat();
    const QString desc = T(fp, "Descripcion");
    if (cantidadDia == 0 && importeDia == 0) {
        MuestraAviso(false, false, QStringLiteral("Esta operación no permite utilizar ") + desc);
        return true;
    }
    int usados = 0;
    double consumido = 0;
    // If the read fails the counters are still 0, so after the warning the payment is judged by
    // its own amount alone.
    if (!ConsumoDiarioPago(sigla, int(N(V(), "NumeroCliente")), T(V(), "SucursalCliente"), usados,
                           consumido, error))
        MuestraAviso(false, true, error);
    // With a daily amount of 500 and 450 already used, a payment of 50 passes, since 500 is not
    // above 500, and one of 60 is blocked. With a daily count of 3, the fourth payment is blocked.
    const bool bloqueado = (cantidadDia > 0 && usados >= cantidadDia) ||
                           (importeDia > 0 && R2(consumido + cant) > R2(importeDia));
    if (bloqueado) {
        const double queda = importeDia > 0 ? qMax(importeDia - consumido, 0.0) : 0.0;
        MuestraAviso(false, false,
                     QStringLiteral("Quedan ") + QString::number(qMax(cantidadDia - usados, 0)) +
                         QStringLiteral(" consumo(s)  ó  ") + FormateaNumero(QStringLiteral("#,##0.00"), queda).trimmed() +
                         QStringLiteral(" pagando con ") + desc);
    }
    return bloqueado;
}

// Lets the user correct the customer when credit falls short. ok and limite go in and out: ok
// turns true only if the edited customer's credit covers the row's amount. Declining the question
// leaves both as they were, without a second warning.
void TFrmPagos::OfreceModificarCliente(const QString& mensaje, int modo, bool& ok, double& limite)
{
    if (mensaje.isEmpty())
        return;
    if (!PreguntaSN(0, mensaje + QStringLiteral("\r\nDesea modificar datos del cliente ?"), ui::Answer::Yes))
        return;
    if (TieneDerecho(T(V(), "Cajero"), 27)) {
        const QString numero = T(V(), "NombreCliente").isEmpty()
                                   ? QString()
                                   : QString::number(int(N(V(), "NumeroCliente")));
        if (PideDatosCliente(false, true, false, 1, numero, modo)) {
            const QString credito = T(FP(), "AfectaSaldo");
            const data::DataSet& c = *DMComun->DataClientes;
            // Limit and balance are added, so a debt counts as a negative balance: a limit of 1000
            // with a balance of -300 leaves 700. An amount of 700.00 then passes and 700.01 does
            // not.
            limite = credito == QLatin1String("1")
                         ? N(c, "limite_credito1") + N(c, "saldo_actual1")
                         : N(c, "limite_credito2") + N(c, "saldo_actual2");
            ok = R2(limite) >= R2(N(FP(), "CantPagada"));
        } else {
            // Puts DataClientes back on the sale's customer when the edit was not accepted,
            // because ValidaPago goes on reading from it.
            ClienteActual();
        }
    }
    if (!ok)
        MuestraAviso(false, false, mensaje);
}

// Points redeemed by the other rows. If 300 are redeemed in all and this row's previous amount is
// worth 100, the result is 200. A row that takes no part in the bookkeeping has nothing to
// subtract and gets the full 300.
int TFrmPagos::PuntosOtrosPagos(double previo) const
{
    // a points row's own amount is among those being redeemed (the
    // bookkeeping of ValidaPago keeps it there)
    if (T(FP(), "PuntosOtorga") != QLatin1String("-1"))
        return puntosRedimidos;
    return qMax(puntosRedimidos - PuntosDe(factorPuntos, unidadPuntos, previo), 0);
}

// Runs the numbered steps in order on the current row; once ok is false the later checks are
// skipped and step 10 rewrites the row. previo is the amount before the change, editado tells that
// it was just typed, and interactivo allows the authorisation prompts. A false result therefore
// also means that the row was posted with another amount and the totals recalculated.
bool TFrmPagos::ValidaPago(bool interactivo, bool editado, double previo)
{
    data::DataSet& fp = FP();
    bool ok = true;
    bool cancelada = false;
    const double cant = N(fp, "CantPagada");
    const QString sigla = T(fp, "Sigla");
    const QString desc = T(fp, "Descripcion");

    // 1. an authorised card whose amount changed: the authorisation goes first
    if (!T(fp, "IdSeguimientoBanco").isEmpty() && R2(cant) != R2(previo) && gUsaAutorizacionBancaria &&
        EsTarjetaTerminal()) {
        // The new amount is refused even when the bank accepts the cancellation: step 10 then
        // empties the row, and the user enters the payment afresh. If it was not cancelled, step
        // 10 puts the authorised amount back.
        ok = false;
        if (PreguntaSN(0, QStringLiteral("Pago previo ya autorizado. Desea cancelarlo ?"), ui::Answer::No)) {
            bool aprobado = false;
            QString mensaje;
            // The cancellation carries previo, the amount that was authorised, not the one just
            // typed.
            TransaccionTerminal(QLatin1Char('C'), aprobado, mensaje, previo);
            cancelada = aprobado;
            if (!mensaje.isEmpty())
                MuestraAviso(false, false, mensaje);
        }
    }
    // 2. change
    if (ok && T(fp, "PermiteDarCambio") == QLatin1String("N") && editado && R2(cant) > 0 &&
        R2(cant) > R2(N(V(), "RestaPorPagar"))) {
        // Applies to a typed amount only. The final pass calls with editado false and compares the
        // sum of all such tenders with the total instead.
        MuestraAviso(false, false, desc + QStringLiteral(" no permite dar cambio"));
        ok = false;
    }
    // Zero or less means a sale without customer: steps 3 and 7 are skipped, while credit and
    // points tenders are refused.
    const int cliente = int(N(V(), "NumeroCliente"));
    // 3. customer barred from the tender
    if (ok && cliente > 0 &&
        DMComun->PagoRestringidoCliente(sigla, QString::number(cliente), T(V(), "SucursalCliente"))) {
        MuestraAviso(false, false, QStringLiteral("Cliente ") + QString::number(cliente) +
                                       QStringLiteral(" no puede pagar con ") + desc);
        ok = false;
    }
    // 4. limit and credit
    if (ok) {
        // The tender's own limit holds for ordinary tenders; for credit tenders it is replaced
        // below by what the customer has available.
        double limite = N(fp, "LimitePago");
        const QString credito = T(fp, "AfectaSaldo");
        const bool esCredito = credito == QLatin1String("1") || credito == QLatin1String("2");
        QString estatus;
        if (esCredito) {
            if (cliente <= 0) {
                MuestraAviso(false, false,
                             QStringLiteral("Esta forma de pago requiere de un cliente asignado a la venta"));
                ok = false;
            } else if (TipoOperacion() == QLatin1String("B")) {
                MuestraAviso(false, false,
                             QStringLiteral("Esta forma de pago no es válida en una operación de abono"));
                ok = false;
            } else {
                // Must come before the reads through c, which take the current record of
                // DataClientes.
                ClienteActual();
                const data::DataSet& c = *DMComun->DataClientes;
                estatus = T(c, "status");
                const double disponible = credito == QLatin1String("1")
                                              ? N(c, "limite_credito1") + N(c, "saldo_actual1")
                                              : N(c, "limite_credito2") + N(c, "saldo_actual2");
                // Status A, R or S gives the available credit, while others give 0, so that a
                // positive amount fails the comparison below. Outside a sale the limit is set to
                // the amount itself and cannot be exceeded.
                if (estatus == QLatin1String("A") || estatus == QLatin1String("R") ||
                    estatus == QLatin1String("S"))
                    limite = !EsVenta() ? cant : disponible;
                else
                    limite = 0;
                // Status S is refused even with enough credit, unless the customer is edited now.
                // ok and limite come back updated, and the comparison below then uses the new
                // limit.
                if (estatus == QLatin1String("S")) {
                    ok = false;
                    OfreceModificarCliente(QStringLiteral("El Crédito de este cliente esta inhabilitado"),
                                           2, ok, limite);
                }
            }
        }
        if (ok) {
            // Both sides are rounded to cents, so a remainder of binary arithmetic does not refuse
            // an amount equal to the limit.
            ok = R2(limite) >= R2(cant);
            if (!ok) {
                if (esCredito) {
                    const data::DataSet& c = *DMComun->DataClientes;
                    QString mensaje;
                    // The status decides the message before the amounts do, since an inactive
                    // customer has a limit of 0 here whatever the credit on record.
                    int modo = 1;
                    if (estatus == QLatin1String("N")) {
                        mensaje = QStringLiteral("Cliente inactivo");
                        modo = 2;
                    } else if (estatus == QLatin1String("S")) {
                        mensaje = QStringLiteral("Crédito del cliente inhabilitado");
                        modo = 2;
                    } else if (credito == QLatin1String("1")) {
                        mensaje = QStringLiteral("Pago excedido. Saldo 1 disponible: ") +
                                  Moneda(N(c, "limite_credito1") + N(c, "saldo_actual1"));
                    } else {
                        mensaje = QStringLiteral("Pago excedido. Saldo 2 disponible: ") +
                                  Moneda(N(c, "limite_credito2") + N(c, "saldo_actual2"));
                    }
                    OfreceModificarCliente(mensaje, modo, ok, limite);
                } else if (interactivo) {
                    // An ordinary tender above its limit may pass with an authorisation. The text
                    // is set just for that prompt and cleared after it, so it does not end up on a
                    // later one. The final pass does not ask and lets the amount through.
                    gDatosAuditoria = Moneda(cant) + QStringLiteral(" en pago ") + sigla;
                    ok = PideAutorizacion(11);
                    gDatosAuditoria.clear();
                } else {
                    ok = true;
                }
            }
        }
    }
    // 5. loyalty points
    if (ok && T(fp, "RedimePuntos") == QLatin1String("S")) {
        // Redeeming needs a customer, a defined points factor and a valid loyalty card, tested in
        // that order because each later test relies on the one before.
        if (cliente <= 0) {
            MuestraAviso(false, false, QStringLiteral("Cliente indefinido para utilizar esta forma de pago"));
            ok = false;
        } else if (factorPuntos <= 0) {
            MuestraAviso(false, false,
                         QStringLiteral("Relacion de Pesos y Puntos no definida \r\nen parametros "
                                        "generales del sistema"));
            ok = false;
        } else {
            ClienteActual();
            const data::DataSet& c = *DMComun->DataClientes;
            if (!ValidaTarjetaClienteFrecuente(false, T(c, "tarjeta_cf"))) {
                MuestraAviso(false, false,
                             QStringLiteral("Forma de pago disponible solo para clientes frecuentes"));
                ok = false;
            } else if (cant != previo && cant != 0) {
                // Reached only for a changed amount other than 0, so a payment can be taken out
                // whatever the state of the card, and the final pass, where previo equals the
                // amount, does not repeat these tests.
                const QString estatusTarjeta = T(c, "status_tarjeta_cf");
                const int minimo = int(N(*DMComun->DataGenerales, "puntos_minimos"));
                // this row's previous amount is being replaced, not added to
                const int quedan = puntosDisponibles - PuntosOtrosPagos(previo);
                if (estatusTarjeta == QLatin1String("C") || estatusTarjeta == QLatin1String("E")) {
                    MuestraAviso(false, false,
                                 QStringLiteral("La Tarjeta de este cliente frecuente\r\n esta "
                                                "reportada como Extravida o Cancelada"));
                    ok = false;
                } else if (!EsDevolucion() && N(c, "puntos_acumulados") < minimo) {
                    // The minimum is compared with the customer's accumulated points, not with
                    // those being redeemed. Returns skip the tests on points but not the one on
                    // the card's status.
                    MuestraAviso(false, false, QStringLiteral("Se requiere un minimo de ") +
                                                   QString::number(minimo) +
                                                   QStringLiteral(" puntos para poder redimir"));
                    ok = false;
                } else if (!EsDevolucion() && quedan < 0) {
                    MuestraAviso(false, false, QStringLiteral("Cliente sin puntos disponibles"));
                    ok = false;
                } else if (!EsDevolucion() && PuntosDe(factorPuntos, unidadPuntos, cant) > quedan) {
                    MuestraAviso(false, false, QStringLiteral("Solo quedan ") + QString::number(quedan) +
                                                   QStringLiteral(" puntos disponibles"));
                    ok = false;
                }
            }
        }
    }
    // 6. password of the tender
    if (ok && interactivo && T(fp, "ConPassword") == QLatin1String("S") && cant != 0) {
        // An amount of 0 does not get here, so removing the payment needs no password.
        gDatosAuditoria = Moneda(cant) + QStringLiteral(" en pago ") + sigla;
        ok = PideAutorizacion(12);
        gDatosAuditoria.clear();
    }
    // 7. points bookkeeping
    if (ok && cliente > 0 && T(fp, "PuntosOtorga") == QLatin1String("-1") && ClienteActual() &&
        ValidaTarjetaClienteFrecuente(false, T(*DMComun->DataClientes, "tarjeta_cf"))) {
        if (T(fp, "NumTarjeta").isEmpty() && N(fp, "NumCharsTarjeta") > 0) {
            // A row the caller is editing is written to and left in edit; otherwise it is opened
            // and posted here. Steps 9 and 10 also respect the caller's edit state.
            const bool editando = fp.State() == data::DataSetState::Edit;
            if (!editando)
                fp.Edit();
            Fija(fp, "NumTarjeta", T(*DMComun->DataClientes, "tarjeta_cf"));
            if (!editando)
                fp.Post();
        }
        // Replaces the old amount's points with the new one's: 300 redeemed, 100 out and 150 in,
        // gives 350. When previo equals the amount the sum does not change, so the final pass
        // counts nothing twice.
        puntosRedimidos = puntosRedimidos - PuntosDe(factorPuntos, unidadPuntos, previo) +
                          PuntosDe(factorPuntos, unidadPuntos, cant);
    }
    // 8. daily limits
    if (ok)
        ok = !ValidaPagoRestringido();
    // 9. wallet and service gift cards
    bool topado = false;
    // The final pass comes with both flags false and so does not query the card again.
    if (ok && (interactivo || editado) && gUsaMonedero) {
        QString tarjeta = T(fp, "NumTarjeta");
        const QString tipoPago = T(fp, "TipoPago");
        const bool editando = fp.State() == data::DataSetState::Edit;
        if (!editando)
            fp.Edit();
        if (ValidaTarjetaPago(tipoPago, desc, tarjeta, cant)) {
            if (EsTenderMonedero(tipoPago)) {
                Fija(fp, "NumTarjeta", tarjeta);
                Fija(fp, "SaldoMonedero", gUltimoSaldoMonedero);
                Fija(fp, "IdStanMonedero", gUltimoStanMonedero);
            }
        } else {
            ok = false;
            // Type R is lowered to the balance instead of refused: 500 asked of a card holding 320
            // leaves 320 in the row, ok stays true and topado is set. Without a card number ok
            // stays false and step 10 clears the amount.
            if (tipoPago == QLatin1String("R")) {
                topado = !tarjeta.isEmpty() && cant > gUltimoSaldoMonedero;
                Fija(fp, "CantPagada", gUltimoSaldoMonedero);
                Fija(fp, "NumTarjeta", gUltimoSaldoMonedero > 0 ? tarjeta : QString());
                Fija(fp, "SaldoMonedero", gUltimoSaldoMonedero);
                Fija(fp, "IdStanMonedero", gUltimoStanMonedero);
                ok = !tarjeta.isEmpty();
            }
        }
        if (!editando)
            fp.Post();
        // the card pays less than asked and no other tender is listed (a
        // promotion by tender left only this one): the rest needs another
        if (topado && fp.RecordCount() == 1) {
            // The row is posted first because the search may add another row to the same dataset.
            // OfreceFormaPagoAlterna returns the cursor to this tender, so the edit reopens on the
            // right row.
            if (editando)
                fp.Post();
            OfreceFormaPagoAlterna(sigla);
            if (editando)
                fp.Edit();
        }
    }
    // 10. a refused amount falls back
    if (!ok) {
        // Leaves the row in a consistent state after any refusal, and puts it back in edit if the
        // caller had it so.
        const bool editando = fp.State() == data::DataSetState::Edit;
        if (!editando)
            fp.Edit();
        if (cancelada) {
            // the bank took the payment back: nothing of it stays in the row
            Fija(fp, "CantPagada", 0.0);
            LimpiaDatosTarjeta(fp);
        } else {
            // An authorised row keeps the amount the bank holds: 200 authorised, 250 typed and the
            // cancellation declined gives 200 again. A row without authorisation drops to 0.
            Fija(fp, "CantPagada", T(fp, "IdSeguimientoBanco").isEmpty() ? 0.0 : previo);
        }
        fp.Post();
        if (editando)
            fp.Edit();
        // Comes after the post, so the totals are worked out from the fallback amount.
        DMVenta->CalculaPagosVenta();
        RefrescaTotales();
    }
    return ok;
}

// Repeats the search until a permitted tender has been added or the user gives up, and in both
// cases ends with the cursor on the row of sigla.
void TFrmPagos::OfreceFormaPagoAlterna(const QString& sigla)
{
    data::DataSet& fp = FP();
    for (;;) {
        // Declared inside the loop, so each search starts again from EFE and not from the code
        // just refused.
        QString codigo = QStringLiteral("EFE"), descripcion;
        if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Formas de Pago"),
                           QStringLiteral("pagos"), codigo, descripcion)) {
            if (!PreguntaSN(0, QStringLiteral("Desea elegir una forma de pago alterna ?"), ui::Answer::Yes))
                break;
            continue;
        }
        codigo = codigo.trimmed();
        bool ordinaria = false;
        // The tender that fell short cannot be its own alternative. DataPagos is read only once
        // ExisteFormaPago has confirmed the code.
        if (codigo != sigla && ExisteFormaPago(codigo)) {
            const data::DataSet& pago = *DMComun->DataPagos;
            const QString saldos = T(pago, "afecta_saldos");
            // Accepts tender type N that touches neither credit balance; anything else leads to
            // the question below.
            ordinaria = T(pago, "tipo_pago") == QLatin1String("N") && saldos != QLatin1String("1") &&
                        saldos != QLatin1String("2");
        }
        if (ordinaria) {
            DMVenta->AgregaFormaPago(codigo, QString(), QString(), QString(), QString(), QDate(),
                                     QTime(), 0, 0);
            break;
        }
        if (!PreguntaSN(0, QStringLiteral("Forma de Pago alterna ") + codigo +
                               QStringLiteral(" no permitida. Desea elegir otra ?"), ui::Answer::Yes))
            break;
    }
    // the caller goes on with the card's row (the list is kept in display order)
    fp.Locate(QStringLiteral("Sigla"), sigla);
}

// Limits the change to a percentage of the total, per tender code. With a total of 200 and 10
// percent, 20 is allowed: rows of 150 and 80 exceed the total by 30 and are refused, while 150 and
// 65 exceed it by 15 and pass.
bool TFrmPagos::ValidaCambioMaximo()
{
    data::DataSet& fp = FP();
    const double total = N(V(), "Total");
    for (fp.First(); !fp.Eof(); fp.Next()) {
        // A percentage of 0 sets no limit.
        const double maximo = N(fp, "MaxPtjeCambio");
        if (N(fp, "CantPagada") <= 0 || maximo <= 0)
            continue;
        const double exceso = R2(SumaPagosForma(T(fp, "Sigla")) - total);
        const double permitido = R2(total * maximo / 100);
        // The second test ignores a difference smaller than a cent that floating-point subtraction
        // may leave.
        if (exceso > permitido && R2(exceso - permitido) >= 0.01) {
            MuestraAviso(false, false,
                         T(fp, "Descripcion") + QStringLiteral(" solo permite dar cambio hasta el ") +
                             FormateaNumero(QStringLiteral("#,##0.00"), maximo).trimmed() +
                             QStringLiteral("%"));
            return false;
        }
    }
    return true;
}

// Returns true if some row has a bank tracking id, after a warning in which accion completes the
// sentence "No se permite". The cursor goes back to its place only when none is found.
bool TFrmPagos::TieneAutorizacionBancaria(const QString& accion)
{
    if (!gUsaAutorizacionBancaria)
        return false;
    data::DataSet& fp = FP();
    const auto marca = fp.GetBookmark();
    for (fp.First(); !fp.Eof(); fp.Next()) {
        if (!T(fp, "IdSeguimientoBanco").isEmpty()) {
            MuestraAviso(false, false,
                         T(fp, "Descripcion") + QStringLiteral(" tiene una autorización bancaria. ") +
                             QStringLiteral("\r\n") + QStringLiteral("No se permite ") + accion +
                             QStringLiteral("\r\n") +
                             QStringLiteral("Si lo desea, cancele el pago poniendo su importe en cero"));
            // Cursor and grid stay on the authorised row, at the amount the message tells the user
            // to set to zero.
            GridPagos->setCurrentIndex(ModeloPagos->index(fp.CurrentRow(), kColImporte));
            return true;
        }
    }
    fp.GotoBookmark(marca);
    return false;
}

// Goes from the checks that cost nothing to the one that moves money: amount covered, each row,
// change, return reason and last the bank terminal. A refusal before the terminal thus leaves no
// new charge behind.
bool TFrmPagos::ValidaFinPago()
{
    if (EsDocumentoSinPagos())
        return true;
    QString mensaje;
    data::DataSet& fp = FP();
    const data::DataSet& v = V();
    const QString k = TipoOperacion();
    bool ok = true;
    if ((k == QLatin1String("A") || k == QLatin1String("O")) && !EsDevolucion()) {
        // What counts is the money kept: 300 received plus 200 paid earlier less 50 of change
        // gives 450.
        ok = ValidaAnticipoApartado(mensaje, N(v, "TotalRecibido") + N(v, "AnticipoPagado") - N(v, "Cambio"));
    } else {
        // Up to one cent may remain unpaid: 0.01 passes and 0.02 does not. A movement type with
        // salida_sin_pago at S passes whatever remains.
        ok = (R2(N(v, "RestaPorPagar")) <= 0.01 && N(v, "TotalRecibido") >= 0) ||
             TipoMov("salida_sin_pago") == QLatin1String("S");
        if (!ok)
            mensaje = QStringLiteral("Falta por Pagar");
    }
    bool hayMaximo = false;
    double sinCambio = 0;
    QString ultimaSigla;
    const bool terminal = gUsaAutorizacionBancaria;
    if (ok) {
        for (fp.First(); ok && !fp.Eof(); fp.Next()) {
            // Rows without a positive amount are neither checked nor charged, and ultimaSigla
            // keeps the last row that was looked at.
            if (N(fp, "CantPagada") <= 0)
                continue;
            const QString sigla = T(fp, "Sigla");
            ultimaSigla = sigla;
            const QString tipoPago = T(fp, "TipoPago");
            const bool tarjetaTerminal = EsTarjetaTerminal() && terminal;
            if (T(fp, "ConNumero") == QLatin1String("S")) {
                const int minimo = int(N(fp, "NumCharsTarjeta"));
                if (T(fp, "NumTarjeta").size() < minimo) {
                    MuestraAviso(false, false, QStringLiteral("Num documento ") + sigla +
                                                   QStringLiteral(" debe contener al menos ") +
                                                   QString::number(minimo) + QStringLiteral(" digitos"));
                    ok = false;
                }
            } else if (!tarjetaTerminal && !EsTenderMonedero(tipoPago)) {
                // Terminal cards and wallet tenders are exempt, since ValidaPago itself writes the
                // card number into wallet rows. Both fields are tested before leaving, so the user
                // may see two warnings.
                if (!T(fp, "NumTarjeta").isEmpty()) {
                    MuestraAviso(false, false, QStringLiteral("Num documento ") + sigla +
                                                   QStringLiteral(" no debe contener información"));
                    ok = false;
                }
                if (!T(fp, "FechaVence").isEmpty()) {
                    MuestraAviso(false, false, QStringLiteral("Vencimiento ") + sigla +
                                                   QStringLiteral(" no debe contener información"));
                    ok = false;
                }
            }
            if (!ok)
                break;
            // Terminal rows enter this branch even without ConAutorizacion; otherwise an
            // authorisation number they already hold from an earlier attempt would be refused as
            // unexpected.
            if (T(fp, "ConAutorizacion") == QLatin1String("S") || tarjetaTerminal) {
                const int minimo = int(N(fp, "NumCharAutorizacion"));
                // a terminal card is authorised by the exchange below
                if (!tarjetaTerminal && T(fp, "NumAutorizacion").size() < minimo) {
                    MuestraAviso(false, false, QStringLiteral("Autorización de ") + sigla +
                                                   QStringLiteral(" debe contener al menos ") +
                                                   QString::number(minimo) + QStringLiteral(" digitos"));
                    ok = false;
                }
            } else if (!T(fp, "NumAutorizacion").isEmpty()) {
                MuestraAviso(false, false, QStringLiteral("Autorización ") + sigla +
                                               QStringLiteral(" no debe contener información"));
                ok = false;
            }
            if (!ok)
                break;
            if (!VerificaTarjetaRegalo()) {
                ok = false;
                break;
            }
            // Passing the row's own amount as previo makes it count as unchanged: the cancellation
            // of step 1 and the points tests on amounts do not apply. Customer bars, credit and
            // daily limits are checked again.
            if (!ValidaPago(false, false, N(fp, "CantPagada"))) {
                ok = false;
                break;
            }
            if (N(fp, "MaxPtjeCambio") > 0)
                hayMaximo = true;
            if (T(fp, "PermiteDarCambio") == QLatin1String("N"))
                sinCambio += N(fp, "CantPagada");
        }
    }
    if (ok && hayMaximo)
        ok = ValidaCambioMaximo();
    // Brings cursor and grid back to the row in ultimaSigla, read at call time, or to the first
    // row if there is none. It runs after each of the two loops, which move the cursor.
    auto regresa = [&] {
        if (ultimaSigla.isEmpty() || !fp.Locate(QStringLiteral("Sigla"), ultimaSigla))
            fp.First();
        if (ModeloPagos)
            GridPagos->setCurrentIndex(ModeloPagos->index(qMax(0, fp.CurrentRow()), kColImporte));
    };
    regresa();
    // Catches tenders without change that fit one by one but not together: with a total of 500,
    // rows of 300 and 250 make 550 and are refused. An excess of up to one cent is tolerated.
    if (ok && R2(sinCambio) > R2(N(v, "Total")) && R2(sinCambio - N(v, "Total")) > 0.01) {
        ok = false;
        mensaje = QStringLiteral("Hay pagos que exceden el total, generando cambio no permitido");
    }
    // Asked before the terminal is used, so a return given up at this point has not reached the
    // bank.
    if (ok && OperacionConEntrada())
        ok = PideMotivoDevolucion(mensaje);
    if (ok && mensaje.isEmpty() && terminal) {
        const QChar tipo = EsDevolucion() ? QLatin1Char('D') : QLatin1Char('V');
        for (fp.First(); !fp.Eof(); fp.Next()) {
            if (N(fp, "CantPagada") <= 0)
                continue;
            ultimaSigla = T(fp, "Sigla");
            bool aprobado = false;
            // Stops at the first failure so that no further row is sent to the terminal;
            // ultimaSigla then takes the cursor to the row that failed.
            if (!TransaccionTerminal(tipo, aprobado, mensaje, N(fp, "CantPagada"))) {
                ok = false;
                break;
            }
        }
        regresa();
    }
    // Any text left in mensaje counts as a refusal, even if ok is still true, so the methods
    // called with it must leave it empty on success.
    if (!mensaje.isEmpty()) {
        MuestraAviso(false, false, mensaje);
        ok = false;
    }
    return ok;
}
