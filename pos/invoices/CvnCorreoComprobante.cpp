#include "pos/invoices/CvnCorreoComprobante.h"

#include <QDateTime>
#include <QStringList>

#include "core/util/CvnUtils.h"

namespace {
QString Tipo(const TCorreoComprobante& c)
{
    return c.CFDI ? QStringLiteral("CFDI ") : QStringLiteral("CFD ");
}
QString Rellena(const QString& t)
{
    return t.leftJustified(26, u' ');
}
} // namespace

QString AsuntoCorreoComprobante(const TCorreoComprobante& c)
{
    return Tipo(c) + "para " + c.ClienteNombre + " " + c.ClienteRfc + " (" + c.Serie + c.Folio + ")";
}

QString CuerpoCorreoComprobante(const TCorreoComprobante& c)
{
    const QString tipo = Tipo(c);
    const QString sigla = c.SiglaRfc.trimmed().isEmpty() ? QStringLiteral("RFC") : c.SiglaRfc;
    const QString referencia = c.Serie + c.Folio;
    const QString motivo = c.NotaCredito ? QStringLiteral("correspondiente a la Nota de Credito generada.")
                                         : QStringLiteral("por la compra que realizó recientemente con nosotros.");
    const QString lugarFecha = c.CiudadSucursal + " " + FormateaFechaHora("dd mmm yyyy", QDateTime(c.Hoy, QTime()));
    QStringList l = {"Estimado Cliente:", "", "Le estamos enviando este " + tipo + motivo, ""};
    if (c.CFDI) {
        l << Rellena("Folio Fiscal (UUID) No.:") + c.UUID << Rellena(sigla + " Emisor:") + c.EmisorRfc
          << Rellena(sigla + " Receptor:") + c.ClienteRfc << Rellena("No. Control Interno:") + referencia << ""
          << "Se anexan los archivos PDF y XML. Este ultimo se puede validar en la pagina,  " + c.PaginaCFDI
          << "algunas horas después de su fecha y hora de certificación. Se recomienda abrir esta pagina con "
             "Internet Explorer 8."
          << "" << "Por favor responda este correo como acuse de recibo." << "" << "Atentamente" << c.EmisorNombre
          << c.Remitente << lugarFecha << "" << tipo + "generado con CORVANTA a través de un PACFD.";
    } else {
        l << Rellena("Folio CFD:") + referencia << Rellena(sigla + " Emisor:") + c.EmisorRfc
          << Rellena(sigla + " Receptor:") + c.ClienteRfc << ""
          << "Se anexan los archivos PDF y XML. Este ultimo se puede validar en la pagina,  " + c.PaginaCFD << ""
          << "Por favor responda este correo como acuse de recibo." << "" << "Atentamente" << c.EmisorNombre
          << c.Remitente << lugarFecha << "" << tipo + "generado con CORVANTA.";
    }
    return l.join(QStringLiteral("\r\n"));
}
