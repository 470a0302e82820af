/*
 * Builds the SOAP text of a stored-value card request, posts it over HTTPS and turns the reply
 * into a code, a description, an authorization and two amounts. Control runs from the loaded
 * configuration to GeneraStanMonedero, which gives the stan and the matching time for a request,
 * then to EnviaPedidoMonedero and finally to EvaluaRespuestaMonedero, where an empty result means
 * success. EnviaPedidoMonedero joins the envelope writer and the reply reader around the network
 * call, or makes up a reply in test mode. The last stan lives in a process-wide variable, so two
 * requests in the same second depend on each other through it.
 */
#include "pos/payments/CvnMonederoServicio.h"

#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/files/IniFile.h"
#include "platform/net/Https.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnDMVentas.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <cmath>

// Serves both as the error of a reply without an element and as the marker EvaluaRespuestaMonedero
// looks for, so both ends must go on using this constant.
const QString kMonederoSinDocumento =
    QStringLiteral("XML document must have a top level element.");
// estado: proceso: the card service's last reply; each call sets it before use
QString gUltimaAutorizacionMonedero;

// The settings from the file and the globals are stored before the branch is queried, so after a
// false return config is partly filled and must not be used.
bool CargaConfiguracionMonedero(data::Connection& conexion, TConfiguracionMonedero& config,
                                QString& error)
{
    const files::IniFile ini(gArchivoConfiguracion);
    const QString M = QStringLiteral("Monedero");
    config.NamespaceURI = ini.ReadString(M, QStringLiteral("NamespaceURI"));
    config.RoutingID = ini.ReadString(M, QStringLiteral("RoutingID"));
    config.NumeroComercio = ini.ReadString(M, QStringLiteral("NumeroComercio"));
    config.ArchivoCA = ini.ReadString(M, QStringLiteral("ArchivoCA"));
    config.PruebaSinWebService = gPruebaSinWebService;
    config.Sucursal = gSucursal;
    // Till 7 gives "00000007". A number longer than eight digits would keep its full length, since
    // rightJustified does not cut by default.
    config.Factura = QString::number(gCaja).rightJustified(8, QLatin1Char('0'));

    data::Query q(&conexion);
    q.SetSQL(QStringLiteral("SELECT monedero_usuario, monedero_password, monedero_url FROM "
                            "sucursales WHERE id_sucursal = :suc"));
    q.SetParam(QStringLiteral("suc"), gSucursal);
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    // A query that ran but found no row is told apart from one that failed: here there is no
    // database error to pass on, so the text names the branch.
    if (q.Eof()) {
        error = QStringLiteral("No existe la sucursal ") + gSucursal;
        return false;
    }
    config.Usuario = q.FieldByName("monedero_usuario").AsString();
    config.Password = q.FieldByName("monedero_password").AsString();
    // Trailing slashes are removed one by one, so an address stored with one, with several or with
    // none is joined to the service path by a single slash.
    QString url = q.FieldByName("monedero_url").AsString().trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    config.Url = url + QStringLiteral("/gcweb/services/GiftCardOnline");

    // The trade name is optional: a failed query or an empty table leaves it blank and the load
    // still succeeds.
    data::Query g(&conexion);
    g.SetSQL(QStringLiteral("SELECT nombre_comercial FROM generales"));
    if (g.Open() && !g.Eof())
        config.NombreComercial = g.FieldByName("nombre_comercial").AsString();
    return true;
}

namespace {

// Works in one pass over the input, so the ampersand that starts an entity is not escaped a second
// time. Quotes are covered too because SobreMonedero also puts an escaped value inside a quoted
// attribute.
QString Escapa(const QString& v)
{
    QString r;
    r.reserve(v.size());
    for (const QChar c : v) {
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        case '"': r += QLatin1String("&quot;"); break;
        case '\'': r += QLatin1String("&apos;"); break;
        default: r += c;
        }
    }
    return r;
}

// Gathers the envelope in t, indenting three blanks per level and adding no line breaks. It does
// not check nesting: whoever calls Abre must call Cierra with the same level and name. Attributes
// go in as given, with their leading blank, so their values must be escaped beforehand.
class Sobre {
public:
    void Abre(int nivel, const QString& etiqueta, const QString& atributos = QString())
    {
        t += QString(nivel * 3, QLatin1Char(' ')) + QLatin1Char('<') + etiqueta + atributos +
             QLatin1Char('>');
    }
    void Cierra(int nivel, const QString& etiqueta)
    {
        t += QString(nivel * 3, QLatin1Char(' ')) + QStringLiteral("</") + etiqueta +
             QLatin1Char('>');
    }
    // Only the value is escaped, not the element name. A negative blancos means the normal indent,
    // so level 5 gives 15 blanks; zero or more sets the number of blanks directly.
    void Valor(int nivel, const QString& etiqueta, const QString& valor, int blancos = -1)
    {
        t += QString(blancos < 0 ? nivel * 3 : blancos, QLatin1Char(' ')) + QLatin1Char('<') +
             etiqueta + QLatin1Char('>') + Escapa(valor) + QStringLiteral("</") + etiqueta +
             QLatin1Char('>');
    }
    QString t;
};

// Fifteen significant digits hide binary noise and drop trailing zeros: 100.50 is written 100.5,
// and 0.1 + 0.2 is written 0.3. The decimal sign is a point whatever the locale.
QString Importe(double v)
{
    QString s = QString::number(v, 'g', 15);
    return s;
}

} // namespace

// One template serves the seven operations; the switch picks the operation's element and the name
// of the element that holds the amount. An operation added to the enum needs its case here, or
// both names stay empty and the envelope carries bare "gif:" elements.
QByteArray SobreMonedero(const TConfiguracionMonedero& c, const TPedidoMonedero& p)
{
    using O = TOperacionMonedero;
    const auto gif = [](const char* n) { return QStringLiteral("gif:") + QLatin1String(n); };
    QString operacion, elementoImporte;
    switch (p.Operacion) {
    case O::Activacion: operacion = "issueGiftCard"; elementoImporte = "issueAmount"; break;
    case O::Recarga: operacion = "cardRecharge"; elementoImporte = "rechargeAmount"; break;
    case O::Redencion: operacion = "redemption"; elementoImporte = "redemptionAmount"; break;
    case O::Devolucion: operacion = "merchandiseReturn"; elementoImporte = "returnAmount"; break;
    case O::Saldo: operacion = "balanceInquiry"; elementoImporte = "amount"; break;
    case O::Reversa: operacion = "reversal"; elementoImporte = "transactionAmount"; break;
    case O::Cancelacion: operacion = "cancel"; elementoImporte = "transactionAmount"; break;
    }
    Sobre s;
    s.Abre(0, "soapenv:Envelope",
           " xmlns:gif=\"" + Escapa(c.NamespaceURI) +
               "\" xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"");
    s.Abre(1, "soapenv:Header");
    s.Abre(2, "wsse:Security",
           " soapenv:mustUnderstand=\"1\" "
           "xmlns:wsse=\"http://schemas.xmlsoap.org/ws/2003/06/secext\"");
    s.Abre(3, "wsse:UsernameToken");
    s.Valor(4, "wsse:Username", c.Usuario);
    s.Valor(4, "wsse:Password", c.Password);
    s.Cierra(3, "wsse:UsernameToken");
    s.Cierra(2, "wsse:Security");
    s.Cierra(1, "soapenv:Header");
    s.Abre(1, "soapenv:Body");
    s.Abre(2, "gif:" + operacion);
    s.Abre(3, gif("request"));

    s.Abre(4, "gif:" + elementoImporte);
    // A cancellation sends 0 whatever p.Importe holds; the other operations send the amount of the
    // request.
    s.Valor(5, gif("amount"), p.Operacion == O::Cancelacion ? QStringLiteral("0") : Importe(p.Importe));
    s.Valor(5, gif("currency"), c.Moneda);
    s.Cierra(4, "gif:" + elementoImporte);

    s.Abre(4, gif("card"));
    // The card currency has three forms: filled for a balance inquiry, present but empty for an
    // activation or a cancellation, and left out for the remaining operations.
    if (p.Operacion == O::Saldo)
        s.Valor(5, gif("cardCurrency"), c.Moneda);
    else if (p.Operacion == O::Activacion || p.Operacion == O::Cancelacion)
        s.Valor(5, gif("cardCurrency"), QString());
    s.Valor(5, gif("cardNumber"), p.Tarjeta);
    s.Valor(5, gif("pinNumber"), QString());
    s.Valor(5, gif("cardExpiration"), QString());
    s.Valor(5, gif("cardTrackOne"), QString());
    s.Valor(5, gif("cardTrackTwo"), p.PistaDos);
    s.Cierra(4, gif("card"));

    // Local time with milliseconds and no zone offset. GeneraStanMonedero hands back this time
    // together with the stan, so the two fields of one request agree.
    s.Valor(4, gif("date"), p.Fecha.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    s.Valor(4, gif("invoiceNumber"), c.Factura);
    s.Abre(4, gif("merchant"));
    s.Valor(5, gif("merchantName"), c.NombreComercial);
    s.Valor(5, gif("merchantNumber"), c.NumeroComercio);
    s.Valor(5, gif("storeNumber"), c.Sucursal);
    s.Valor(5, gif("division"), QString());
    s.Cierra(4, gif("merchant"));
    s.Valor(4, gif("routingID"), c.RoutingID);
    s.Valor(4, gif("stan"), p.Stan);
    // A reversal and a cancellation go without these two elements. The explicit 11 replaces the
    // twelve blanks that level 4 would give.
    if (p.Operacion != O::Reversa && p.Operacion != O::Cancelacion) {
        s.Valor(4, gif("transactionID"), QString());
        s.Valor(4, gif("checkForDuplicate"), QStringLiteral("FALSE"), 11);
    }
    s.Cierra(3, gif("request"));
    s.Cierra(2, "gif:" + operacion);
    s.Cierra(1, "soapenv:Body");
    s.Cierra(0, "soapenv:Envelope");
    // The bytes must stay UTF-8, as the Content-Type header set in EnviaPedidoMonedero announces.
    return s.t.toUtf8();
}

// Walks the reply once, keeping the names of the open elements so that a value is recognised by
// its parent. Namespace prefixes do not matter, since local names are compared. The output is
// reset at the start and again on failure, so a caller never sees half a reply.
bool LeeRespuestaMonedero(const QByteArray& xml, TRespuestaMonedero& r, QString& error)
{
    r = TRespuestaMonedero();
    error.clear();
    QXmlStreamReader x(xml);
    // Names of the elements still open, innermost last. Branches that read text consume the end
    // tag themselves and must skip the push at the bottom of the loop, or the parents of later
    // elements would be wrong.
    QStringList ruta;
    bool documento = false, fallo = false, resultado = false;
    QString textoFallo;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement()) {
            if (!ruta.isEmpty())
                ruta.removeLast();
            continue;
        }
        if (!x.isStartElement())
            continue;
        documento = true;
        const QString nombre = x.name().toString();
        const QString padre = ruta.isEmpty() ? QString() : ruta.last();
        const auto texto = [&] {
            // the reader moves to the end tag, so the path does not grow
            return x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        };
        if (nombre == QLatin1String("Fault")) {
            // There is no continue here: the fault element goes on the path and its children are
            // visited, which is how its faultstring is reached.
            fallo = true;
        } else if (fallo && nombre == QLatin1String("faultstring")) {
            textoFallo = texto();
            continue;
        } else if (padre == QLatin1String("returnCode") && nombre == QLatin1String("returnCode")) {
            // The code sits in a returnCode inside another returnCode. The outer one has a
            // different parent, so it falls through to the path; the inner one matches here and
            // marks the reply as having a result.
            r.Codigo = texto();
            resultado = true;
            continue;
        } else if (padre == QLatin1String("returnCode") &&
                   nombre == QLatin1String("returnDescription")) {
            r.Descripcion = texto();
            continue;
        } else if (nombre == QLatin1String("authorizationCode")) {
            r.Autorizacion = texto();
            continue;
        } else if (nombre == QLatin1String("amount") &&
                   (padre == QLatin1String("balanceAmount") ||
                    padre == QLatin1String("approvedAmount"))) {
            bool ok = false;
            const double v = texto().toDouble(&ok);
            (padre == QLatin1String("balanceAmount") ? r.Saldo : r.Aprobado) =
                ok && std::isfinite(v) ? v : 0;
            continue;
        }
        ruta << nombre;
    }
    // Tested before hasError, since empty input also makes the XML reader report an error of its
    // own, and that text would hide the marker.
    if (!documento) {
        error = kMonederoSinDocumento;
        r = TRespuestaMonedero();
        return false;
    }
    // A fault's own text wins over a parsing error, and both win over a missing returnCode.
    // Well-formed XML alone is not enough: without the code the reply is refused.
    if (x.hasError() || fallo || !resultado) {
        error = fallo ? (textoFallo.isEmpty() ? QStringLiteral("SOAP Fault") : textoFallo)
                      : x.hasError() ? x.errorString()
                                     : QStringLiteral("Respuesta sin returnCode");
        r = TRespuestaMonedero();
        return false;
    }
    return true;
}

// The missing-document marker is tested first, because such a reply has no code either and would
// end as a generic error. Code "05" with description "Rechazada" gives "05 Rechazada"; code "01"
// returns the call's own message, empty when all went well.
QString EvaluaRespuestaMonedero(const QString& codigo, const QString& descripcion,
                                const QString& mensaje)
{
    if (mensaje.contains(kMonederoSinDocumento))
        return QStringLiteral("Verifique conexion a Internet");
    if (codigo != QLatin1String("01")) {
        const QString m = (codigo + QLatin1Char(' ') + descripcion).trimmed();
        return m.isEmpty() ? QStringLiteral("Respuesta de monedero incorrecta") : m;
    }
    return mensaje;
}

// The stan has a resolution of one second. If the last one was 101530 and it is still 10:15:30,
// the loop pauses and reads the clock again, giving 101531. Time and stan are taken again together
// so they keep matching.
QString GeneraStanMonedero(QDateTime& fecha)
{
    fecha = AhoraReloj();
    QString stan = fecha.toString(QStringLiteral("HHmmss"));
    for (int espera = 0; espera < 2 && stan == gUltimoStanMonedero; ++espera) {
        PausaReloj(1000);
        fecha = AhoraReloj();
        stan = fecha.toString(QStringLiteral("HHmmss"));
    }
    gUltimoStanMonedero = stan;
    // Emptied with each new stan, so a value left by an earlier request is not read as belonging
    // to this one.
    gTransaccionMonedero.clear();
    return stan;
}

// Both outputs are reset before anything is sent, so after a transport failure the reply is empty
// and error holds the reason. A true return means a reply was read, not that the service approved:
// the code still has to be judged.
bool EnviaPedidoMonedero(const TConfiguracionMonedero& c, const TPedidoMonedero& p,
                         TRespuestaMonedero& r, QString& error)
{
    r = TRespuestaMonedero();
    error.clear();
    // Test mode answers "01" to each operation without touching the network, so refusals cannot be
    // tried with it. Random balances are whole numbers below the bound: bounded(10) gives 0 to 9.
    if (c.PruebaSinWebService) {
        using O = TOperacionMonedero;
        QRandomGenerator azar(quint32(QDateTime::currentMSecsSinceEpoch()));
        r.Codigo = QStringLiteral("01");
        switch (p.Operacion) {
        case O::Activacion: r.Saldo = azar.bounded(1000); r.Descripcion = "Nada"; break;
        case O::Recarga: r.Saldo = p.Importe + 1; r.Descripcion = "Shut Down"; break;
        case O::Redencion: r.Saldo = azar.bounded(10); r.Descripcion = "Invalid Message"; break;
        case O::Devolucion: r.Saldo = azar.bounded(1000); r.Descripcion = "Nada"; break;
        case O::Saldo: r.Saldo = 10; r.Descripcion = "Nada"; break;
        case O::Cancelacion: r.Saldo = azar.bounded(1000); r.Descripcion = "Nada"; break;
        case O::Reversa: r.Saldo = azar.bounded(1000); r.Descripcion = "Shut Down"; break;
        }
        // the balance as it is: a recharge of 100.50 gives 101.5, never 102
        r.Autorizacion = QString::number(r.Saldo, 'g', 15);
        return true;
    }
    net::HttpsRequest pedido;
    pedido.url = c.Url;
    pedido.body = SobreMonedero(c, p);
    pedido.headers = {"Content-Type: text/xml; charset=UTF-8", "SOAPAction: \"\""};
    pedido.caFile = c.ArchivoCA;
    pedido.user = c.Usuario;
    pedido.password = c.Password;
    // The till waits inside this call, so both limits cap how long an operation can hold it.
    pedido.connectTimeoutSeconds = 20;
    pedido.timeoutSeconds = 60;
    // a wallet answer is a few lines
    pedido.maxResponseBytes = 1024 * 1024;
    QByteArray respuesta;
    long estado = 0;
    // The status number is received but not consulted; the body decides, and the text of a SOAP
    // fault is taken from there.
    if (!net::PostHttps(pedido, respuesta, estado, error))
        return false;
    return LeeRespuestaMonedero(respuesta, r, error);
}
