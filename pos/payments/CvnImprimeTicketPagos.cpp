// The ticket's blocks after the totals: tenders and change, the payment
// table of customer payments, and the footer (savings, available credit,
// loyalty points, bottom legends, article count).
#include <QDateTime>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaPuntos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/payments/CvnImprimeTicketInterno.h"
#include "pos/sale/CvnDMVentas.h"

namespace ticket {

namespace {

// The three tender codes handled as wallets. PagosTicket uses this both to shorten the card number
// and to decide whether a wallet balance line is printed.
bool EsTipoMonedero(const QString& tipoPago)
{
    return tipoPago == QLatin1String("D") || tipoPago == QLatin1String("J")
        || tipoPago == QLatin1String("R");
}

// Amounts take the last 14 columns and labels the rest, 26 + 14 at width 40. PagosTicket calls
// this after the tenders, so change and balances appear below them.
void CambioYAnticipos(TTrabajoTicket& t)
{
    const data::DataSet& v = *DMVenta->DataVenta;
    const int n = t.ancho - 14;
    if (Numero(v, "AnticipoPagado") > 0)
        t.Columnas(QStringLiteral("Anticipo"), n, Importe(Numero(v, "AnticipoPagado")), 14);
    // Tested against zero rather than for a positive value, so a negative change is printed as
    // well.
    if (Numero(v, "Cambio") != 0) {
        t.Columnas(QStringLiteral("CAMBIO"), n, Moneda(Numero(v, "Cambio")), 14);
        t.Vacia();
    }
    const bool apartado = TipoOperacion() == QLatin1String("A");
    if (!apartado) {
        // For operations that may leave without payment, what was received is shown as an advance;
        // returns and a received amount of zero get no line.
        if (TipoMov("salida_sin_pago") == QLatin1String("S") && !EsDevolucion()
            && Numero(v, "TotalRecibido") != 0)
            t.Columnas(QStringLiteral("Anticipo"), n, Importe(Numero(v, "TotalRecibido")), 14);
    } else if (!EsDevolucion()) {
        // On a layaway both lines are printed even at zero, so a fully paid one still shows that
        // nothing is left to pay.
        t.Columnas(QStringLiteral("Total Abonado"), n, Importe(Numero(v, "TotalRecibido")), 14);
        t.Columnas(QStringLiteral("Resta x Pagar"), n, Importe(Numero(v, "RestaPorPagar")), 14);
    }
}

void PuntosTicket(TTrabajoTicket& t)
{
    const data::DataSet& v = *DMVenta->DataVenta;
    const QString forma = Generales("forma_asignar_puntos_cf").trimmed();
    if (forma.isEmpty() || !(forma.startsWith(QLatin1Char('I')) || forma.startsWith(QLatin1Char('S'))))
        return;
    if (v.FieldByName(QStringLiteral("NumeroCliente")).AsInteger() <= 0)
        return;
    // An unpaid balance hides the points unless the operation type has salida_sin_pago "N": with a
    // Total of 500 and 300 received, the block appears only for such a type.
    if (!(Numero(v, "Total") <= Numero(v, "TotalRecibido")
          || TipoMov("salida_sin_pago") == QLatin1String("N")))
        return;
    const data::DataSet& c = *DMComun->DataClientes;
    const QString tarjeta = Texto(c, "tarjeta_cf");
    if (!ValidaTarjetaClienteFrecuente(false, tarjeta))
        return;
    t.Vacia();
    t.Linea(QStringLiteral("CLIENTE FRECUENTE: ") + tarjeta);

    int obtenidos = 0, utilizados = 0, anterior = 0, actual = 0;
    QDateTime fecha;
    // A reprint takes its points from the rows recorded for that movement, because the customer's
    // running totals may have changed since the sale.
    if (gOperacionReimpresion) {
        data::Query q(DMComun->Conexion0());
        const QString sql = data::dialect::DatePrefix(TipoBase())
            + QStringLiteral("select * from clientes_puntos where tarjeta_cf=") + data::Quote(tarjeta)
            + QStringLiteral(" and sucursal_opera=") + data::Quote(gSucursal)
            + QStringLiteral(" and id_movimiento=") + data::Quote(gIdMovimientoRecuperado);
        QString error;
        // Clearing correcto fails the whole printout: later blocks write nothing and Cierra
        // returns false, so no ticket goes out with its points missing.
        if (!DMComun->AbreConsulta(false, true, q, sql, error)) {
            t.correcto = false;
            t.mensaje = error;
            return;
        }
        for (q.First(); !q.Eof(); q.Next()) {
            fecha = q.FieldByName(QStringLiteral("fecha_movimiento")).AsDateTime();
            anterior = q.FieldByName(QStringLiteral("saldo_anterior")).AsInteger();
            const int puntos = q.FieldByName(QStringLiteral("puntos")).AsInteger();
            // The sign tells the two kinds apart: 30 is stored as earned, -20 as 20 used. A later
            // row of the same kind replaces the earlier one, and the date and previous balance are
            // those of the last row.
            if (puntos >= 1)
                obtenidos = puntos;
            else
                utilizados = std::abs(puntos);
        }
        // With a previous balance of 100, 30 earned and 20 used, this gives 110. If the query
        // returns no rows, the figures stay at 0.
        actual = anterior + obtenidos - utilizados;
        // The globals are overwritten with the recorded figures, so code that reads them after a
        // reprint sees the points of the old sale.
        gPuntosOtorgados = obtenidos;
        gPuntosRedimidos = utilizados;
    } else {
        obtenidos = gPuntosOtorgados;
        utilizados = gPuntosRedimidos;
        fecha = c.FieldByName(QStringLiteral("fecha_acumula")).AsDateTime();
        const int acumulados = c.FieldByName(QStringLiteral("puntos_acumulados")).AsInteger();
        const int usados = c.FieldByName(QStringLiteral("puntos_utilizados")).AsInteger();
        // The customer's totals are taken as already including this sale, so the earlier balance
        // is worked out backwards: 500 accumulated, 120 used, 30 earned and 20 redeemed give 380
        // now and 380 + 20 - 30 = 370 before.
        anterior = acumulados - usados + utilizados - obtenidos;
        actual = acumulados - usados;
    }
    // Fixed columns of 12, 11 and 12, 35 in total whatever the ticket's width. The longest labels,
    // "Disponibles:" and a date with its colon, fill the 12 exactly.
    auto renglon = [&](const QString& etiqueta, int puntos) {
        t.Linea(RellenaDerecha(etiqueta, 12) + RellenaIzquierda(Entero(puntos), 11)
                + RellenaIzquierda(Moneda(PesosPorPuntos(puntos)), 12));
    };
    const bool conNombre = !Texto(c, "nombre").trimmed().isEmpty();
    if (conNombre) {
        // A missing date, or one in 1900 or earlier, counts as not set, and the server's current
        // date is printed in its place.
        if (!fecha.isValid() || fecha.date().year() <= 1900)
            DMComun->FechaHoraServidor(fecha);
        t.Linea(RellenaDerecha(QStringLiteral("Acumulados al"), 17)
                + RellenaDerecha(QStringLiteral("PUNTOS"), 10) + QStringLiteral("IMPORTE"));
        renglon(FormateaFechaHora(QStringLiteral("dd mmm yyyy"), fecha) + QLatin1Char(':'), anterior);
    } else {
        t.Linea(QString(17, u' ') + RellenaDerecha(QStringLiteral("NUMERO"), 10)
                + QStringLiteral("IMPORTE"));
    }
    renglon(QStringLiteral("Obtenidos:"), obtenidos);
    if (conNombre) {
        renglon(QStringLiteral("Utilizados:"), -utilizados);
        // Points are called available only from the minimum upwards: with a minimum of 100, a
        // balance of 99 is labelled "Saldo:" and 100 "Disponibles:".
        const int minimos = DMComun->DataGenerales->FieldByName(QStringLiteral("puntos_minimos")).AsInteger();
        renglon(actual < minimos ? QStringLiteral("Saldo:") : QStringLiteral("Disponibles:"), actual);
    } else if (obtenidos > 0) {
        // Cards without a customer name get this notice in place of the used and balance lines,
        // and only when the sale earned points.
        t.Centrada(QStringLiteral("LOS PUNTOS OBTENIDOS ESTARAN"));
        t.Centrada(QStringLiteral("DISPONIBLES EN SU ") + Mayusculas(Generales("terminologia_sucursal")));
        t.Centrada(QStringLiteral("EN 3 DIAS HABILES A PARTIR DE HOY"));
    }
}

} // namespace

void NombreImportePago(const data::DataSet& pago, QString& nombre, double& importe)
{
    nombre = Texto(pago, "Descripcion").trimmed();
    importe = Numero(pago, "CantPagada");
    // A rate of 0 is a peso tender as much as a rate of 1.
    const double tipoCambio = Numero(pago, "TipoCambio");
    const bool local = tipoCambio <= 1;
    // With an invoice currency set, amounts are shown in that currency; otherwise foreign tenders
    // are turned into pesos.
    if (!gMonedaFactura.isEmpty()) {
        // A peso tender of 370 at a gTipoCambio of 18.5 becomes 20.00. A rate of 0 would divide by
        // zero, so the amount then stays as it was.
        if (local && gTipoCambio != 0)
            importe = RedondeaMultiplo(importe / gTipoCambio, 0.01);
    } else if (!local) {
        // The name takes the foreign amount before the next line converts it: 20 at a rate of 18.5
        // puts 20 in front of the name and 370 in the amount column.
        nombre = QuitaEspacios(Importe(importe)) + QLatin1Char(' ') + nombre;
        importe = importe * tipoCambio;
    }
}

void PagosTicket(TTrabajoTicket& t)
{
    if (!t.correcto)
        return;
    if (gUsaMonedero && gImporteMonedero > 0) {
        t.Vacia();
        const QString tarjeta = QStringLiteral("**") + Ultimos4(gTarjetaMonedero);
        if (!EsDevolucion()) {
            t.Linea(QStringLiteral("PROMOCION MONEDERO OLVENTO"));
            t.Linea(QStringLiteral("SE ABONARON ") + Moneda(gImporteMonedero));
            t.Linea(QStringLiteral("A LA TARJETA ") + tarjeta);
        } else {
            t.Linea(QStringLiteral("CANCELACION MONEDERO OLVENTO"));
            t.Linea(QStringLiteral("SE DESCONTARON ") + Moneda(gImporteMonedero));
            t.Linea(QStringLiteral("DE LA TARJETA ") + tarjeta);
        }
        t.Linea(QStringLiteral("Aut. ") + gAutorizacionMonedero);
        t.Linea(QStringLiteral("SALDO ") + Moneda(gSaldoMonedero));
    }
    t.Vacia();
    data::DataSet& fp = *DMVenta->DataFormasPago;
    // Walks the sale's own tender rows and moves their shared cursor, so the cursor is put back on
    // the first row at the end.
    for (fp.First(); !fp.Eof() && t.correcto; fp.Next()) {
        if (Numero(fp, "CantPagada") == 0)
            continue;
        QString nombre;
        double importe = 0;
        NombreImportePago(fp, nombre, importe);
        // The name is cut to the width left by the 12-column amount, 28 of 40, so a long one
        // cannot push the amount out of its column.
        t.Linea(RellenaDerecha(Primeros(nombre, t.ancho - 12), t.ancho - 12)
                + RellenaIzquierda(Importe(importe), 12));
        const QString tipoPago = Texto(fp, "TipoPago");
        QString tarjeta;
        const QString numero = Texto(fp, "NumTarjeta");
        if (!numero.isEmpty()) {
            // Credit cards and wallets show only their last four characters; numbers of other
            // tenders are printed in full.
            tarjeta = Texto(fp, "EsTarjetaCredito") == QLatin1String("S") || EsTipoMonedero(tipoPago)
                ? QStringLiteral("# **") + Ultimos4(numero)
                : QStringLiteral("# ") + numero;
        }
        if (!Texto(fp, "NumAutorizacion").isEmpty())
            tarjeta += QStringLiteral(" Aut ") + Texto(fp, "NumAutorizacion");
        if (!Texto(fp, "IdSeguimientoBanco").isEmpty())
            tarjeta += QStringLiteral(" IdS ") + Texto(fp, "IdSeguimientoBanco");
        // A tender without card, authorization or tracking number leaves this text empty, and
        // Linea then writes nothing.
        t.Linea(tarjeta);
        if (gUsaMonedero && EsTipoMonedero(tipoPago) && !gOperacionReimpresion)
            t.Linea(QStringLiteral("SALDO ") + Moneda(Numero(fp, "SaldoMonedero")));
    }
    CambioYAnticipos(t);
    fp.First();
}

void AbonosTicket(TTrabajoTicket& t)
{
    data::DataSet& a = *DMVenta->DataGridAbonos;
    const int n = t.ancho - 14;
    bool alguno = false;
    for (a.First(); !a.Eof() && t.correcto; a.Next()) {
        if (Numero(a, "CantidadPagada") <= 0)
            continue;
        // The headings wait for the first row with a payment, so a list without payments prints
        // neither headings nor total.
        if (!alguno) {
            t.Columnas(QStringLiteral("Movimiento  Saldo x Pagar "), n, QStringLiteral(" Importe Pago "), 14);
            t.Columnas(QStringLiteral("---------- -------------- "), n, QStringLiteral("--------------"), 14);
            alguno = true;
        }
        const int id = a.FieldByName(QStringLiteral("IdMovimOpera")).AsInteger();
        // The 11 columns of the number and the 14 of the balance make 25, which fit in the 26 left
        // of the payment at width 40. An id of 0 is left blank with the same width, so the columns
        // stay aligned.
        t.Columnas((id == 0 ? QString(11, u' ') : RellenaDerecha(QString::number(id), 11))
                       + RellenaIzquierda(Moneda(Numero(a, "RestaPorPagar")), 14),
                   n, Moneda(Numero(a, "CantidadPagada")), 14);
    }
    if (alguno) {
        t.Linea(RellenaIzquierda(QString(14, u'-'), t.ancho));
        t.Columnas(QStringLiteral("Total Pagado"), n, Moneda(Numero(*DMVenta->DataVenta, "Total")), 14);
    }
    PagosTicket(t);
}

void PieTicket(TTrabajoTicket& t)
{
    if (!t.correcto)
        return;
    const data::DataSet& v = *DMVenta->DataVenta;
    // The small threshold keeps a rounding remainder in the sum from printing a saving of zero.
    if (TipoMov("imprimir_leyendas_ahorro") == QLatin1String("S") && t.ahorro > 0.000001)
        t.Ajustada(QStringLiteral("Usted se ahorro ") + Moneda(t.ahorro), true);

    if (v.FieldByName(QStringLiteral("NumeroCliente")).AsInteger() > 0) {
        data::DataSet& fp = *DMVenta->DataFormasPago;
        const data::DataSet& c = *DMComun->DataClientes;
        // The customer has two credit lines, whose fields end in 1 and 2. A line is reported only
        // when tenders of this sale with that AfectaSaldo add up to a positive amount.
        for (int linea = 1; linea <= 2 && t.correcto; ++linea) {
            double cargado = 0;
            for (fp.First(); !fp.Eof(); fp.Next())
                if (Texto(fp, "AfectaSaldo") == QString::number(linea) && Numero(fp, "CantPagada") != 0)
                    cargado += Numero(fp, "CantPagada");
            if (cargado <= 0)
                continue;
            const QString sufijo = QString::number(linea);
            // The balance is added, so what the customer owes counts as a negative: a limit of
            // 5000 with -1200 leaves 3800. With a limit of 1000 and -1500 the result is -500,
            // printed as 0.
            double disponible = c.FieldByName(QStringLiteral("limite_credito") + sufijo).AsFloat()
                + c.FieldByName(QStringLiteral("saldo_actual") + sufijo).AsFloat();
            if (disponible < 0)
                disponible = 0;
            t.Centrada(QStringLiteral("Saldo disponible ") + sufijo + QStringLiteral(": ")
                       + Moneda(disponible));
        }
        fp.First();
    }
    // May clear correcto when its query fails; the legends below are then skipped by the writing
    // methods without further checks here.
    PuntosTicket(t);
    for (const char* campo : {"leyenda_abajo1", "leyenda_abajo2", "leyenda_abajo3"})
        t.Ajustada(Caja(campo), true);
    t.Ajustada(TipoMov("leyenda_endoso_abajo"), true);
    // Receipt type "B" on operations whose code starts with S ends here, without the article
    // count.
    if (TipoMov("tipo_recibo_impresion").trimmed() == QLatin1String("B")
        && TipoOperacion().startsWith(QLatin1Char('S')))
        return;
    if (Numero(v, "NumeroArticulos") > 0)
        t.Centrada(Entero(Numero(v, "NumeroArticulos")) + QStringLiteral(" Articulo(s)"));
}

} // namespace ticket
