#include "pos/invoices/CvnCorreoComprobante.h"

#include <QDateTime>
#include <QStringList>
#include <QThread>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnCorreoElectronico.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/Query.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/invoices/CvnVentanaComprobanteFiscal.h"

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

bool EnviaCorreoComprobante(const QString& destinatario, bool reimpresion, QString& resultado)
{
    resultado.clear();
    if (reimpresion || !DMComun->LocalizaSucursal(gSucursal))
        return false;
    const data::DataSet& s = *DMComun->DataSucursales;
    const data::DataSet& g = *DMComun->DataGenerales;
    const data::DataSet& cl = *DMComun->DataClientes;
    auto campo = [](const data::DataSet& ds, const char* nombre) {
        return ds.FieldByName(QLatin1String(nombre)).AsString().trimmed();
    };
    const QString servidor = campo(s, "cfd_servidor_correo"), puerto = campo(s, "cfd_puerto_correo"),
                  remitente = campo(s, "cfd_remitente_correo"), pac = campo(s, "cfd_pac");
    if (servidor.isEmpty() || puerto.isEmpty() || remitente.isEmpty() || destinatario.trimmed().isEmpty()
        || gCfdFolio.isEmpty())
        return false;
    TCorreoComprobante c;
    if (pac == QLatin1String("EDICOM") && !gCfdUUID.isEmpty())
        c.CFDI = true;
    else if (pac == QLatin1String("CFD2"))
        c.CFDI = false;
    else
        return false;
    // the global credit note of the day or month is issued under a sale's type
    c.NotaCredito = campo(*DMComun->DataTipoMov, "tipo_movim") == QLatin1String("E") || gGenerandoNotaCreditoGlobal;
    c.UUID = gCfdUUID;
    c.Serie = gCfdSerie;
    c.Folio = gCfdFolio;
    c.SiglaRfc = campo(g, "sigla_rfc");
    c.EmisorRfc = campo(g, "rfc");
    c.EmisorNombre = campo(g, "nombre_empresa");
    c.ClienteNombre = campo(cl, "nombre");
    c.ClienteRfc = campo(cl, "rfc");
    c.Remitente = remitente;
    c.CiudadSucursal = campo(s, "ciudad");
    c.Hoy = HoyReloj();
    AgregaEstatusComprobante("Enviando Correo a " + destinatario, kColorEsperaComprobante);
    const bool enviado =
        EnviaCorreo(AsuntoCorreoComprobante(c), CuerpoCorreoComprobante(c), gCfdArchivoPDF, gCfdArchivoFirmado,
                    servidor, puerto, campo(s, "cfd_usuario_correo"),
                    s.FieldByName(QStringLiteral("cfd_password_correo")).AsString(), remitente, destinatario, {}, {},
                    {}, campo(s, "cfd_copia_correo"), campo(s, "cfd_solicita_respuesta_correo"), true, resultado);
    if (!resultado.isEmpty()) {
        AgregaEstatusComprobante(resultado, resultado.contains(QLatin1String("enviado")) ? QColor(Qt::black)
                                                                                        : QColor(Qt::red));
        // long enough to be read before the printout goes on
        if (HayVentanaEstatusComprobante())
            QThread::msleep(gPausaEstatusCorreoMs);
    }
    return enviado;
}
