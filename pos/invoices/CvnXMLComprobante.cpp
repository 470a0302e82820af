#include "pos/invoices/CvnXMLComprobante.h"

#include <QXmlStreamReader>
#include <cmath>

namespace {

const QString kNsCfd2 = QStringLiteral("http://www.sat.gob.mx/cfd/2");
const QString kNsCfd3 = QStringLiteral("http://www.sat.gob.mx/cfd/3");
const QString kNsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kEsquemas = QStringLiteral("http://www.sat.gob.mx/sitio_internet/cfd/");

struct TAtributoRegla {
    QString Nombre;
    bool Requerido;
    bool EnCadena;
};

// The authority's attribute order and optional fields per element.
QList<TAtributoRegla> Reglas(const QString& version, const QString& elemento)
{
    const bool v2 = version == QLatin1String("2.0");
    if (elemento == QLatin1String("Comprobante")) {
        QList<TAtributoRegla> r = {{"version", true, true}};
        if (v2)
            r += {{"serie", false, true}, {"folio", true, true}};
        r += {{"fecha", true, true}};
        if (v2)
            r += {{"noAprobacion", true, true}, {"anoAprobacion", true, true}};
        r += {{"tipoDeComprobante", true, true}, {"formaDePago", true, true}, {"subTotal", true, true},
              {"descuento", false, true},        {"TipoCambio", false, true},  {"Moneda", false, true},
              {"total", true, true},             {"noCertificado", true, false}, {"certificado", false, false},
              {"sello", true, false}};
        return r;
    }
    if (elemento == QLatin1String("Emisor"))
        return {{"rfc", true, true}, {"nombre", true, true}};
    if (elemento == QLatin1String("DomicilioFiscal"))
        return {{"calle", true, true},     {"colonia", false, true}, {"municipio", true, true},
                {"estado", true, true},    {"pais", true, true},     {"codigoPostal", true, true}};
    if (elemento == QLatin1String("ExpedidoEn") || elemento == QLatin1String("Domicilio"))
        return {{"calle", false, true},    {"colonia", false, true}, {"municipio", false, true},
                {"estado", false, true},   {"pais", true, true},     {"codigoPostal", false, true}};
    if (elemento == QLatin1String("Receptor"))
        return {{"rfc", true, true}, {"nombre", false, true}};
    if (elemento == QLatin1String("Concepto"))
        return {{"cantidad", true, true}, {"descripcion", true, true}, {"valorUnitario", true, true},
                {"importe", true, true}};
    if (elemento == QLatin1String("InformacionAduanera"))
        return {{"numero", true, true}, {"fecha", true, true}, {"aduana", true, true}};
    if (elemento == QLatin1String("Traslado"))
        return {{"impuesto", true, true}, {"tasa", true, true}, {"importe", true, true}};
    return {};
}

TElementoCFD Elemento(const QString& nombre, int nivel, QMap<QString, QString> valores = {},
                      bool tieneHijos = false)
{
    TElementoCFD e;
    e.Nombre = nombre;
    e.Nivel = nivel;
    e.Valores = std::move(valores);
    e.TieneHijos = tieneHijos;
    return e;
}

TElementoCFD Cierre(const QString& nombre, int nivel)
{
    TElementoCFD e = Elemento(nombre, nivel);
    e.Cierra = true;
    return e;
}

QMap<QString, QString> Domicilio(const TDomicilioCFD& d)
{
    return {{"calle", d.Calle},       {"colonia", d.Colonia}, {"municipio", d.Municipio},
            {"estado", d.Estado},     {"pais", "MEXICO"},     {"codigoPostal", d.CodigoPostal}};
}

QString Sangria(int nivel)
{
    static const int blancos[] = {0, 1, 3, 4, 6};
    return QString(blancos[qBound(0, nivel, 4)], u' ');
}

} // namespace

QString ImporteCFD(double valor, int decimales)
{
    return QString::number(valor, 'f', qBound(0, decimales, 6));
}

QString CantidadCFD(double valor)
{
    const bool entera = std::fabs(valor - std::round(valor)) < 1e-9;
    return QString::number(valor, 'f', entera ? 0 : 3);
}

QString Decimales3CFD(double valor)
{
    return QString::number(valor, 'f', 3);
}

QList<TElementoCFD> ElementosCFD(const TComprobanteCFD& c, const QString& noCertificado,
                                 const QString& certificado, const QString& sello)
{
    const int d = c.Decimales;
    QMap<QString, QString> raiz = {
        {"version", c.Version},
        {"fecha", c.Fecha.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))},
        {"tipoDeComprobante", c.TipoDeComprobante},
        {"formaDePago", c.FormaDePago},
        {"subTotal", ImporteCFD(c.SubTotal, d)},
        {"descuento", ImporteCFD(c.Descuento, d)},
        {"total", ImporteCFD(c.Total, d)},
        {"noCertificado", noCertificado},
        {"certificado", certificado},
        {"sello", sello}};
    if (c.Version == QLatin1String("2.0")) {
        raiz.insert("serie", c.Serie);
        raiz.insert("folio", c.Folio);
        raiz.insert("noAprobacion", c.NoAprobacion);
        raiz.insert("anoAprobacion", c.AnoAprobacion);
    }
    if (std::fabs(c.TipoCambio - 1.0) > 1e-9) {
        raiz.insert("TipoCambio", Decimales3CFD(c.TipoCambio));
        raiz.insert("Moneda", "USD");
    }
    QList<TElementoCFD> e;
    e << Elemento("Comprobante", 0, raiz, true);
    e << Elemento("Emisor", 1, {{"rfc", c.EmisorRfc}, {"nombre", c.EmisorNombre}}, true);
    e << Elemento("DomicilioFiscal", 3, Domicilio(c.DomicilioFiscal));
    if (c.ConExpedidoEn)
        e << Elemento("ExpedidoEn", 3, Domicilio(c.ExpedidoEn));
    e << Cierre("Emisor", 1);
    e << Elemento("Receptor", 1, {{"rfc", c.ReceptorRfc}, {"nombre", c.ReceptorNombre}}, true);
    e << Elemento("Domicilio", 3, Domicilio(c.DomicilioReceptor));
    e << Cierre("Receptor", 1);
    e << Elemento("Conceptos", 1, {}, true);
    for (const TConceptoCFD& l : c.Conceptos) {
        e << Elemento("Concepto", 2,
                      {{"cantidad", CantidadCFD(l.Cantidad)},
                       {"descripcion", l.Descripcion},
                       {"valorUnitario", Decimales3CFD(l.ValorUnitario)},
                       {"importe", ImporteCFD(l.Importe, d)}},
                      !l.Aduanas.isEmpty());
        for (const TAduanaCFD& a : l.Aduanas)
            e << Elemento("InformacionAduanera", 3,
                          {{"numero", a.Numero},
                           {"fecha", a.Fecha.toString(QStringLiteral("yyyy-MM-dd"))},
                           {"aduana", a.Aduana}});
        if (!l.Aduanas.isEmpty())
            e << Cierre("Concepto", 2);
    }
    e << Cierre("Conceptos", 1);
    e << Elemento("Impuestos", 1, {}, true);
    e << Elemento("Traslados", 3, {}, true);
    for (const TTrasladoCFD& t : c.Traslados)
        e << Elemento("Traslado", 4,
                      {{"impuesto", t.Impuesto}, {"tasa", ImporteCFD(t.Tasa, d)},
                       {"importe", ImporteCFD(t.Importe, d)}});
    e << Cierre("Traslados", 1);
    e << Cierre("Impuestos", 1);
    e << Cierre("Comprobante", 1);
    return e;
}

QByteArray EscribeXMLCFD(const QString& version, const QList<TElementoCFD>& elementos)
{
    const bool v2 = version == QLatin1String("2.0");
    const QString p = v2 ? QString() : QStringLiteral("cfdi:");
    QStringList lineas = {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")};
    for (const TElementoCFD& e : elementos) {
        if (e.Cierra) {
            lineas << Sangria(e.Nivel) + "</" + p + e.Nombre + ">";
            continue;
        }
        QString linea = Sangria(e.Nivel) + "<" + p + e.Nombre;
        const bool raiz = e.Nombre == QLatin1String("Comprobante");
        if (raiz) {
            if (v2)
                linea += " xmlns=\"" + kNsCfd2 + "\" xmlns:xsi=\"" + kNsXsi + "\" xsi:schemaLocation=\"" + kNsCfd2
                         + " " + kEsquemas + "2/cfdv2.xsd\"";
            else
                linea += " xsi:schemaLocation=\"" + kNsCfd3 + " " + kEsquemas + "3/cfdv3.xsd\" xmlns:cfdi=\"" + kNsCfd3
                         + "\" xmlns:xsi=\"" + kNsXsi + "\"";
            lineas << linea;
            linea.clear();
        }
        for (const TAtributoRegla& r : Reglas(version, e.Nombre)) {
            const QString valor = EscapaXMLCFD(e.Valores.value(r.Nombre));
            if (valor.isEmpty() && !r.Requerido)
                continue;
            // The root keeps its certificate and its seal on lines of their own.
            if (raiz && (r.Nombre == QLatin1String("certificado") || r.Nombre == QLatin1String("sello"))) {
                lineas << linea;
                linea.clear();
            }
            linea += " " + r.Nombre + "=\"" + valor + "\"";
        }
        // the authority's line table: addresses close without a blank, the
        // other empty elements with one, the receiver opens with one
        const bool domicilio = e.Nombre == QLatin1String("DomicilioFiscal") ||
                               e.Nombre == QLatin1String("ExpedidoEn") || e.Nombre == QLatin1String("Domicilio");
        if (e.TieneHijos)
            linea += e.Nombre == QLatin1String("Receptor") || e.Nombre == QLatin1String("Concepto")
                         ? QStringLiteral(" >")
                         : QStringLiteral(">");
        else
            linea += domicilio ? QStringLiteral("/>") : QStringLiteral(" />");
        lineas << linea;
    }
    return (lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QList<TCampoCFD> CamposCadenaCFD(const QString& version, const QList<TElementoCFD>& elementos)
{
    QList<TCampoCFD> campos;
    for (const TElementoCFD& e : elementos) {
        if (e.Cierra)
            continue;
        for (const TAtributoRegla& r : Reglas(version, e.Nombre))
            if (r.EnCadena)
                campos.append({e.Valores.value(r.Nombre), r.Requerido});
    }
    return campos;
}

bool GeneraComprobanteCFD(const TComprobanteCFD& comprobante, const TCertificadoCFD& csd,
                          TResultadoCFD& resultado, QString& error)
{
    resultado = TResultadoCFD();
    if (comprobante.Version != QLatin1String("2.0") && comprobante.Version != QLatin1String("3.0")) {
        error = "Versión de CFD no soportada: " + comprobante.Version;
        return false;
    }
    TResultadoCFD r;
    r.NoCertificado = csd.NoCertificado;
    r.Certificado = csd.Certificado;
    if (r.NoCertificado.isEmpty() || r.Certificado.isEmpty()) {
        error = QStringLiteral("No se pudo leer el certificado");
        return false;
    }
    QList<TElementoCFD> elementos = ElementosCFD(comprobante, r.NoCertificado, r.Certificado, QString());
    r.Cadena = CadenaOriginalUtf8(CamposCadenaCFD(comprobante.Version, elementos));
    if (!SellaCadenaCFD(csd, r.Cadena, r.Sello, error))
        return false;
    elementos.first().Valores.insert("sello", r.Sello);
    r.XML = EscribeXMLCFD(comprobante.Version, elementos);
    resultado = r;
    return true;
}

bool CadenaOriginalDeXMLCFD(const QByteArray& xml, QByteArray& cadena, QString& error)
{
    cadena.clear();
    QList<TElementoCFD> elementos;
    QString version;
    QXmlStreamReader lector(xml);
    while (!lector.atEnd()) {
        if (lector.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString nombre = lector.name().toString();
        if (elementos.isEmpty()) {
            const QString ns = lector.namespaceUri().toString();
            if (nombre != QLatin1String("Comprobante") || (ns != kNsCfd2 && ns != kNsCfd3))
                break;
            version = lector.attributes().value(QStringLiteral("version")).toString();
        }
        if (nombre == QLatin1String("Complemento") || nombre == QLatin1String("Addenda")) {
            lector.skipCurrentElement();
            continue;
        }
        TElementoCFD e = Elemento(nombre, 0);
        for (const QXmlStreamAttribute& a : lector.attributes())
            e.Valores.insert(a.name().toString(), a.value().toString());
        elementos << e;
    }
    if (lector.hasError() || elementos.isEmpty()
        || (version != QLatin1String("2.0") && version != QLatin1String("3.0"))) {
        error = QStringLiteral("El XML del comprobante no es válido");
        return false;
    }
    cadena = CadenaOriginalUtf8(CamposCadenaCFD(version, elementos));
    return true;
}
