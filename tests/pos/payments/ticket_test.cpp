// Sale tickets compared byte for byte with their golden files: every case
// folder tests/pos/payments/casos/ticket_* describes a finished sale in
// entrada/parametros.txt and holds in esperado/ the ticket text file and
// every raw job the printer received.
//
// parametros.txt ("clave=valor", applied in key order):
//   sql.N=<statement>                       run first
//   tipomov.<column>=v, generales.<column>=v, caja.<column>=v
//                                           the TKT type, the general row, till 1
//   cliente=<number>;<branch>               the sale's customer
//   renglon.N=<code>;<quantity>[;<price>][;<Field>=<value>...]
//   serie.N=<line id>;<serial>;<customs number>;<customs>;<yyyy-MM-dd>;<information>
//   venta.<Field>=v                         a header field (before the totals)
//   final.<Field>=v                         a header field after the totals
//   pago.N=<tender>;<amount>[;<Field>=<value>...]
//   abono.N=<movement>;<still owed>;<paid>
//   folio=, movimiento=, reimpresion=S, promocion=<text>,
//   autorizo=<name>                         who authorised the return
//   puntos=<earned>;<used>                  the points of the sale
//   receta=<number>                         the prescription of the sale
//   monedero=<credited>;<card>;<authorisation>;<balance>   the wallet on
//   barras=<prefix>;<sequence codes>;<operations>
#include <QRegularExpression>

#include "ImpresionCaja.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "support/CasosDorados.h"

namespace {

// Turns the parts of a split line, from index desde on, into name and value pairs. Each part is
// cut at its first '=', so "Nota=a=b" gives Nota with the value "a=b". A part without '=' or with
// nothing before it is dropped silently.
QList<QPair<QString, QVariant>> Campos(const QStringList& partes, int desde)
{
    QList<QPair<QString, QVariant>> campos;
    for (int i = desde; i < partes.size(); ++i) {
        const qsizetype igual = partes[i].indexOf('=');
        if (igual > 0)
            campos.append({partes[i].left(igual), partes[i].mid(igual + 1)});
    }
    return campos;
}

// Empty text does not convert, so it counts as no number. An empty price place in a renglon is
// therefore read as no price.
bool EsNumero(const QString& texto)
{
    bool ok = false;
    texto.toDouble(&ok);
    return ok;
}

} // namespace

class Tickets : public ImpresionCaja, public ::testing::WithParamInterface<test::CasoDorado> {
protected:
    // QMap walks its keys in text order, not numeric order: renglon.10 comes before renglon.2, so
    // a case with ten or more lines needs padded numbers. The ASSERT macros leave only this
    // method, so the caller has to check for a fatal failure itself.
    void Aplica(const test::CasoDorado& caso)
    {
        const QMap<QString, QString> p = caso.Parametros();
        // The statements get a pass of their own because "caja." and "generales." sort before
        // "sql."; in a single pass they would run after those updates.
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key().startsWith("sql."))
                Ejecuta(it.value());
        for (auto it = p.begin(); it != p.end(); ++it) {
            const QString clave = it.key();
            const QString campo = clave.section('.', 1);
            if (clave.startsWith("tipomov."))
                TipoMov(campo, it.value());
            else if (clave.startsWith("generales."))
                Ejecuta("update generales set " + campo + "=" + data::Quote(it.value()));
            else if (clave.startsWith("caja."))
                Ejecuta("update cajas set " + campo + "=" + data::Quote(it.value()) + " where numero=1");
        }
        Recarga();
        ASSERT_TRUE(CargaFormasPago(data::Fragment()));
        if (p.contains("cliente")) {
            const QStringList c = p["cliente"].split(';');
            ASSERT_TRUE(dm->LocalizaCliente(c[0].toInt(), c.value(1)));
            FijaEncabezado("NumeroCliente", c[0].toInt());
            FijaEncabezado("SucursalCliente", c.value(1));
        }
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!it.key().startsWith("renglon."))
                continue;
            const QStringList r = it.value().split(';');
            // The third part is a price only when it reads as a number. "1001;2;15.5;Campo=x"
            // passes 15.5 and takes fields from index 3; "1001;2;Campo=x" passes -1 for no price
            // and takes them from index 2.
            const bool conPrecio = r.size() > 2 && EsNumero(r[2]);
            AgregaRenglon(r[0], r[1].toDouble(), conPrecio ? r[2].toDouble() : -1,
                          Campos(r, conPrecio ? 3 : 2));
        }
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!it.key().startsWith("serie."))
                continue;
            const QStringList r = it.value().split(';');
            data::DataSet& s = *dm->DataGridSeriesAsignadas;
            // Only the first serie line finds the set closed and creates it; later ones append to
            // the same set.
            ASSERT_TRUE(s.Active() || s.CreateDataSet());
            ASSERT_TRUE(s.Append());
            s.FieldByName("IdSerie").SetAsInteger(r[0].toInt());
            s.FieldByName("NumeroSerie").SetAsString(r.value(1));
            s.FieldByName("NumPedimento").SetAsString(r.value(2));
            s.FieldByName("Aduana").SetAsString(r.value(3));
            // Without a date the field is left unassigned rather than given an invalid QDate.
            if (!r.value(4).isEmpty())
                s.FieldByName("FechaEntrada").SetAsDate(QDate::fromString(r.value(4), "yyyy-MM-dd"));
            s.FieldByName("InfoAdicional").SetAsString(r.value(5));
            ASSERT_TRUE(s.Post());
        }
        // The venta fields go in between the two calculations, so the total is worked out with
        // them in place. The final fields follow it, so that calculation cannot overwrite them.
        venta->CalculaSubtotalVenta();
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key().startsWith("venta."))
                FijaEncabezado(it.key().section('.', 1).toLatin1().constData(), it.value());
        venta->CalculaTotalVenta();
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key().startsWith("final."))
                FijaEncabezado(it.key().section('.', 1).toLatin1().constData(), it.value());
        // One pass serves both kinds, but "abono." sorts before "pago.", so every abono is posted
        // before the first payment. The payments are calculated once, after both.
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (it.key().startsWith("pago.")) {
                const QStringList r = it.value().split(';');
                Paga(r[0], r[1].toDouble(), Campos(r, 2));
            } else if (it.key().startsWith("abono.")) {
                const QStringList r = it.value().split(';');
                data::DataSet& a = *venta->DataGridAbonos;
                ASSERT_TRUE(a.Append());
                a.FieldByName("IdMovimOpera").SetAsInteger(r[0].toInt());
                a.FieldByName("RestaPorPagar").SetAsFloat(r[1].toDouble());
                a.FieldByName("CantidadPagada").SetAsFloat(r[2].toDouble());
                ASSERT_TRUE(a.Post());
            }
        }
        venta->CalculaPagosVenta();
        if (p.value("reimpresion") == "S") {
            gOperacionReimpresion = true;
            gLeyendaAutorizo = "Autorizo: GERENTE";
            gNombreCajeroRecuperado = "PEDRO RUIZ";
            // the server's clock the reprint line shows
            data::Query q(dm->Conexion0());
            // MySQL's timestamp variable belongs to the session: it fixes now() for this
            // connection alone, which keeps the printed date the same on every run.
            q.SetSQL("set timestamp=unix_timestamp('2026-12-13 09:00:00')");
            ASSERT_TRUE(q.ExecSQL()) << q.LastError().toStdString();
        }
        // These three are assigned even when the case has no such key, so text or a number from an
        // earlier case is replaced by empty or 0.
        gLeyendaPromocion = p.value("promocion");
        gAutorizoDevolucion = p.value("autorizo");
        gIdReceta = p.value("receta", "0").toInt();
        if (p.contains("monedero")) {
            // Only the credited amount is required; the other parts may be left off and become
            // empty text or a balance of 0.
            const QStringList m = p["monedero"].split(';');
            gUsaMonedero = true;
            gImporteMonedero = m[0].toDouble();
            gTarjetaMonedero = m.value(1);
            gAutorizacionMonedero = m.value(2);
            gSaldoMonedero = m.value(3).toDouble();
        }
        if (p.contains("puntos")) {
            // A part left out reads as 0: "120" gives 120 earned and 0 used.
            gPuntosOtorgados = p["puntos"].section(';', 0, 0).toInt();
            gPuntosRedimidos = p["puntos"].section(';', 1, 1).toInt();
        }
        if (p.contains("barras")) {
            // All three parts are read by direct index, so a barras line must carry both
            // semicolons even when a part is empty.
            const QStringList b = p["barras"].split(';');
            gTicketPrefijoCodigoBarras = b[0];
            gTicketSecuenciaCodigoBarras = CodigosATexto(b[1]);
            gTicketOperacionesCodigoBarras = b[2];
        }
    }
};

TEST_P(Tickets, PrintsTheGoldenTicket)
{
    const test::CasoDorado& caso = GetParam();
    // Stops the test if any step of the preparation failed, before a half-built sale is printed.
    ASSERT_NO_FATAL_FAILURE(Aplica(caso));
    const QMap<QString, QString> p = caso.Parametros();
    // Starts with text so that the check for an empty message proves the printing cleared it.
    QString mensaje = "sin limpiar";
    EXPECT_TRUE(ImprimeTicketVenta(p.value("folio", "1").toInt(), p.value("movimiento", "0").toInt(),
                                   false, Momento(), mensaje))
        << mensaje.toStdString();
    EXPECT_EQ(mensaje, "");
    // A non-fatal check above lets this comparison run even when printing reported failure, so
    // both results show in one run.
    EXPECT_TRUE(caso.ComparaCarpeta(captura));
}

// The till's printouts are the cases of tests/pos/payments/casos named ticket_*.
std::vector<test::CasoDorado> CasosTicket()
{
    std::vector<test::CasoDorado> casos;
    for (const test::CasoDorado& caso : test::ListaCasosDorados("pos/payments"))
        if (caso.Nombre().startsWith("ticket_"))
            casos.push_back(caso);
    // With an empty list the suite would have no tests and pass unnoticed; this entry keeps one
    // case that carries the reason.
    if (casos.empty())
        casos.emplace_back("pos/payments", "ticket_sin_casos", "no hay casos ticket_* en tests/pos/payments/casos");
    return casos;
}

// GoogleTest builds the list while registering the tests, before any fixture exists, so
// CasosTicket cannot depend on fixture state. A new ticket_ folder needs no change here.
INSTANTIATE_TEST_SUITE_P(Casos, Tickets, ::testing::ValuesIn(CasosTicket()), test::NombreCasoDorado);
