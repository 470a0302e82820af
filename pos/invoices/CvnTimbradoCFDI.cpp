#include "pos/invoices/CvnTimbradoCFDI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "platform/crypto/Base64.h"
#include "platform/files/Zip.h"
#include "platform/net/Https.h"
#include "pos/invoices/CvnVentanaComprobanteFiscal.h"

namespace {

const QString kNsServicio = QStringLiteral("http://cfdi.service.ediwinws.edicom.com");
const QString kNsTimbre = QStringLiteral("http://www.sat.gob.mx/TimbreFiscalDigital");
const QString kUUIDPrueba = QStringLiteral("00000000-0000-4000-8000-000000000000");
const QString kInvalida = QStringLiteral("Respuesta del PAC inválida");

QString SelloPrueba()
{
    return QString(170, u'A') + QStringLiteral("==");
}

QString Escapa(const QString& t)
{
    QString s = t;
    return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
}

QByteArray Sobre(const QString& operacion, const QList<QPair<QString, QString>>& parametros)
{
    QString cuerpo;
    for (const auto& p : parametros)
        cuerpo += "<ns:" + p.first + ">" + Escapa(p.second) + "</ns:" + p.first + ">";
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns=\"" +
            kNsServicio + "\"><soapenv:Body><ns:" + operacion + ">" + cuerpo + "</ns:" + operacion +
            "></soapenv:Body></soapenv:Envelope>")
        .toUtf8();
}

// The text of the first element of that local name; `hallado` says whether it exists.
QString TextoElemento(const QByteArray& xml, const QString& nombre, bool* hallado = nullptr)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        // mayúsculas: nombre de elemento XML
        if (r.isStartElement() && r.name().compare(nombre, Qt::CaseInsensitive) == 0) {
            if (hallado)
                *hallado = true;
            return r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        }
    }
    if (hallado)
        *hallado = false;
    return {};
}

QString SinRespuesta(const TConfiguracionPAC& pac)
{
    return "No se obtuvo respuesta de " + pac.Pac + "\r\n" + "Verifique conexión Internet";
}

bool Llama(const TConfiguracionPAC& pac, const QByteArray& sobre, QByteArray& respuesta, QString& error)
{
    net::HttpsRequest pedido;
    pedido.url = pac.Url;
    pedido.body = sobre;
    pedido.headers = {"Content-Type: text/xml; charset=UTF-8", "SOAPAction: \"\""};
    pedido.caFile = pac.ArchivoCA;
    // a stamped document with its archive, however many lines it has
    pedido.maxResponseBytes = 64 * 1024 * 1024;
    long estado = 0;
    QString detalle;
    if (!net::PostHttps(pedido, respuesta, estado, detalle) || respuesta.isEmpty()) {
        error = detalle == net::kResponseTooLarge ? "Respuesta de " + pac.Pac + ": " + detalle : SinRespuesta(pac);
        return false;
    }
    return true;
}

} // namespace

namespace {

// The stamp of the document's TimbreFiscalDigital; with `selloPropio` its
// selloCFD must be that seal.
bool LeeTimbre(const QByteArray& xml, const QString* selloPropio, TTimbreCFDI& timbre, QString& error)
{
    timbre = TTimbreCFDI();
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != QLatin1String("TimbreFiscalDigital") || r.namespaceUri() != kNsTimbre)
            continue;
        const QXmlStreamAttributes a = r.attributes();
        TTimbreCFDI t;
        t.Version = a.value("version").toString();
        t.UUID = a.value("UUID").toString();
        t.FechaTimbrado = a.value("FechaTimbrado").toString();
        t.NoCertificadoSAT = a.value("noCertificadoSAT").toString();
        t.SelloCFD = a.value("selloCFD").toString();
        t.SelloSAT = a.value("selloSAT").toString();
        static const QRegularExpression uuid(
            QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
        QByteArray bytes;
        if (!uuid.match(t.UUID).hasMatch() || t.SelloCFD.isEmpty()
            || (selloPropio && t.SelloCFD != *selloPropio) || t.FechaTimbrado.isEmpty()
            || !crypto::DecodeBase64(t.SelloSAT, bytes) || bytes.isEmpty())
            break;
        t.XMLTimbrado = xml;
        timbre = t;
        return true;
    }
    error = kInvalida;
    return false;
}

// The answer's Base64 archive: only its entry named like `nombreFirmado`,
// read in memory, so that no other name of the archive reaches the disk.
bool LeeArchivoRespuesta(const QString& base64, const QString& nombreArchivo, const QString& nombreFirmado,
                         QByteArray& xml, QString& error)
{
    QByteArray bytes;
    if (!crypto::DecodeBase64(base64, bytes)) {
        error = kInvalida;
        return false;
    }
    QTemporaryDir trabajo;
    const QString respuestaZip = trabajo.filePath("respuesta.ZIP");
    QFile rz(respuestaZip);
    if (!trabajo.isValid() || !rz.open(QIODevice::WriteOnly) || rz.write(bytes) != bytes.size()) {
        error = "No se pudo crear archivo \r\n" + nombreArchivo;
        return false;
    }
    rz.close();
    QString detalle;
    if (!files::ReadZipEntry(respuestaZip, QFileInfo(nombreFirmado).fileName(), xml, detalle, 64 << 20)) {
        error = "No se pudo descomprimir archivo \r\n" + nombreArchivo;
        return false;
    }
    return true;
}

} // namespace

bool LeeTimbreCFDI(const QByteArray& xml, const QString& selloPropio, TTimbreCFDI& timbre, QString& error)
{
    if (selloPropio.isEmpty()) {
        timbre = TTimbreCFDI();
        error = kInvalida;
        return false;
    }
    return LeeTimbre(xml, &selloPropio, timbre, error);
}

bool TimbraCFDI(const TConfiguracionPAC& pac, const QByteArray& xmlSellado, const QString& nombreXML,
                const QString& nombreFirmado, const QString& fechaDocumento, const QString& selloPropio,
                TTimbreCFDI& timbre, QString& error)
{
    timbre = TTimbreCFDI();
    error.clear();
    AgregaEstatusComprobante("Esperando respuesta de " + pac.Pac, kColorEsperaComprobante);
    if (pac.ModoConfiguraFormato || pac.FormatoCFD == QLatin1String("EDICOM_SIN_CONEXION")) {
        timbre.Version = QStringLiteral("1.0");
        timbre.UUID = kUUIDPrueba;
        timbre.FechaTimbrado = fechaDocumento;
        timbre.SelloCFD = selloPropio;
        timbre.SelloSAT = SelloPrueba();
        timbre.XMLTimbrado = xmlSellado;
        return true;
    }
    QTemporaryDir trabajo;
    const QString xml = trabajo.filePath(QFileInfo(nombreXML).fileName());
    const QString zip = xml + ".ZIP";
    QFile f(xml);
    if (!trabajo.isValid() || !f.open(QIODevice::WriteOnly) || f.write(xmlSellado) != xmlSellado.size()) {
        error = "No se pudo crear archivo \r\n" + nombreXML;
        return false;
    }
    f.close();
    QString detalle;
    if (!files::CreateZip(zip, {{xml, QFileInfo(nombreXML).fileName()}}, detalle, true)) {
        error = "No se puede comprimir archivo \r\n" + nombreXML + "\r\n" + " en " + nombreXML + ".ZIP";
        return false;
    }
    QFile z(zip);
    if (!z.open(QIODevice::ReadOnly)) {
        error = "No se puede comprimir archivo \r\n" + nombreXML + "\r\n" + " en " + nombreXML + ".ZIP";
        return false;
    }
    const QString archivo = crypto::EncodeBase64(z.readAll());
    z.close();
    const bool prueba = pac.FormatoCFD == QLatin1String("EDICOM_TEST");
    const QString operacion = prueba ? QStringLiteral("getCfdiTest") : QStringLiteral("getCfdi");
    QByteArray respuesta;
    if (!Llama(pac, Sobre(operacion, {{"user", pac.Usuario}, {"password", pac.Password}, {"file", archivo}}),
               respuesta, error))
        return false;
    const QString retorno = TextoElemento(respuesta, operacion + "Return");
    if (retorno.isEmpty()) {
        const QString falla = TextoElemento(respuesta, "faultstring");
        error = falla.isEmpty() ? SinRespuesta(pac) : falla;
        return false;
    }
    QByteArray timbrado;
    if (!LeeArchivoRespuesta(retorno, nombreFirmado + ".ZIP", nombreFirmado, timbrado, error))
        return false;
    return LeeTimbreCFDI(timbrado, selloPropio, timbre, error);
}

namespace {

// The return of a cancellation: its own text (the archive, Base64), or the
// provider's structure (ack, text, uuids) whose ack carries that archive.
struct TRespuestaCancelacion {
    bool hallada = false;
    QString texto, ack;
    QStringList uuids;
};

TRespuestaCancelacion LeeRespuestaCancelacion(const QByteArray& xml)
{
    TRespuestaCancelacion c;
    QXmlStreamReader r(xml);
    int nivel = 0;
    QString hijo, textoHijo;
    while (!r.atEnd()) {
        r.readNext();
        if (!c.hallada) {
            if (r.isStartElement() && r.name().compare(QLatin1String("cancelaCFDiReturn"), Qt::CaseInsensitive) == 0) {
                c.hallada = true;
                nivel = 1;
            }
            continue;
        }
        if (r.isStartElement()) {
            if (++nivel == 2) {
                hijo = r.name().toString();
                textoHijo.clear();
            }
        } else if (r.isEndElement()) {
            if (--nivel == 0)
                break;
            if (nivel == 1) {
                if (hijo == QLatin1String("ack"))
                    c.ack = textoHijo.trimmed();
                else if (hijo == QLatin1String("uuids"))
                    c.uuids << textoHijo.trimmed();
                hijo.clear();
            }
        } else if (r.isCharacters()) {
            if (nivel == 1)
                c.texto += r.text();
            else
                textoHijo += r.text();
        }
    }
    c.texto = c.texto.trimmed();
    return c;
}

} // namespace

bool CancelaCFDI(const TConfiguracionPAC& pac, const QString& rfc, const QString& uuid,
                 const QString& certificado, const QString& passwordCertificado, const QString& nombreXML,
                 const QString& nombreFirmado, TTimbreCFDI& timbre, QString& error)
{
    timbre = TTimbreCFDI();
    error.clear();
    AgregaEstatusComprobante("Esperando respuesta de " + pac.Pac, kColorEsperaComprobante);
    if (pac.ModoConfiguraFormato)
        return true;
    QByteArray respuesta;
    const QByteArray sobre = Sobre("cancelaCFDi", {{"user", pac.Usuario},
                                                   {"password", pac.Password},
                                                   {"rfc", rfc},
                                                   {"uuid", uuid},
                                                   {"pfx", crypto::EncodeBase64(certificado.toUtf8())},
                                                   {"pfxPassword", passwordCertificado}});
    if (!Llama(pac, sobre, respuesta, error))
        return false;
    AgregaEstatusComprobante("Procesando respuesta de " + pac.Pac, kColorEsperaComprobante);
    const TRespuestaCancelacion c = LeeRespuestaCancelacion(respuesta);
    const QString archivo = !c.texto.isEmpty() ? c.texto : c.ack;
    if (!c.hallada || archivo.isEmpty()) {
        const QString falla = TextoElemento(respuesta, "faultstring");
        error = falla.isEmpty() ? SinRespuesta(pac) : falla;
        return false;
    }
    // an acknowledgement that names documents must name this one
    if (!c.uuids.isEmpty() && !c.uuids.contains(uuid, Qt::CaseInsensitive)) {   // mayúsculas: UUID en hexadecimal
        error = kInvalida;
        return false;
    }
    // the cancelling document comes back stamped: the credit note keeps its stamp
    QByteArray xml;
    if (!LeeArchivoRespuesta(archivo, nombreXML + ".ZIP", nombreFirmado, xml, error))
        return false;
    return LeeTimbre(xml, nullptr, timbre, error);
}
