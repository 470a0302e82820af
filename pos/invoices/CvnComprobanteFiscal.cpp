#include "pos/invoices/CvnComprobanteFiscal.h"

#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposInicializa.h"
#include "pos/invoices/CvnArchivoFacturaElectronica.h"
#include "pos/invoices/CvnGeneraCFD.h"
#include "pos/invoices/CvnImprimeComprobanteFiscal.h"
#include "pos/invoices/CvnVentanaComprobanteFiscal.h"
#include "pos/payments/CvnPagos.h"
#include "core/datamodule/CvnDMComun.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnDMVentas.h"

QString gCfdUUIDCancela;   // estado: proceso: each printing of a document sets it before use
bool gCfdArchivosHabilitado = false;   // estado: proceso: a setting fixed at start (or by tests)

// estado: proceso: a seam to the outside, replaced only by tests
TServiciosComprobanteFiscal ServiciosComprobanteFiscal;
[[maybe_unused]] const bool kServiciosComprobanteFiscal = RegistraServicios<ServiciosComprobanteFiscal>();
[[maybe_unused]] const bool kUUIDCancela = RegistraInicializaGlobales([] {
    gCfdUUIDCancela.clear();
    gCfdArchivosHabilitado = false;
});

namespace {

// The print pass, or a reprint of the stored document (nothing is generated).
// `correoEnviado` lasts over the retries of one pass: the customer gets one mail.
bool ImprimeComprobanteFiscal(const TDatosComprobanteFiscal& datos, QString& mensaje, bool& correoEnviado)
{
    QDateTime fechaFactura = datos.fechaHora;
    if (gOperacionReimpresion && !LeeDatosComprobante(datos.idMovimiento, datos.fechaHora, fechaFactura, mensaje))
        return false;
    TDatosImpresionCFD p;
    p.vistaPrevia = gImpresora.vista_previa;
    p.desglosaIeps = datos.desglosaIeps;
    p.archivoPDF = gCfdArchivoPDF;
    p.impresora = datos.impresora;
    p.titulo = datos.titulo;
    p.leyendaPago = datos.leyendaPago;
    p.leyendaCredito = datos.leyendaCredito;
    p.importeLetra = datos.importeLetra;
    p.moneda = datos.abreviaturaMoneda;
    p.movimientos = datos.idsRecuperados;
    p.subtotal = datos.bruto;
    p.descuento1 = datos.descuento1;
    p.descuento2 = datos.descuento2;
    p.descuento3 = datos.bonificacion;
    p.iva = datos.iva;
    p.ieps = datos.ieps;
    p.total = datos.total;
    p.fechaFactura = fechaFactura;
    QString aviso;
    const bool impreso = ImprimeComprobante(p, mensaje, aviso, &correoEnviado);
    // a missing QR or PDF does not stop the printout: it is said afterwards
    if (!aviso.isEmpty())
        ui::Message(aviso);
    return impreso;
}

} // namespace

bool GeneraComprobanteFiscal(const TDatosComprobanteFiscal& datos, QString& mensaje)
{
    if (ServiciosComprobanteFiscal.GeneraComprobanteFiscal)
        return ServiciosComprobanteFiscal.GeneraComprobanteFiscal(datos, mensaje);
    mensaje.clear();
    // the print pass offers the same retry after a failure; the operation
    // is posted by now, so it cannot be left as a pending sale
    if (!datos.prepara || gOperacionReimpresion) {
        bool correoEnviado = false;
        return CorreConVentana([&](QString& error) { return ImprimeComprobanteFiscal(datos, error, correoEnviado); },
                               false, mensaje) == TResultadoCorrida::Correcto;
    }
    TArgumentosCFD a;
    a.Fecha = datos.fechaHora;
    a.FormaPago = datos.leyendaPago;
    a.SubTotal = datos.bruto;
    a.Descuento = datos.descuento1 + datos.descuento2 + datos.bonificacion;
    a.Total = datos.total;
    a.DesglosaIeps = datos.desglosaIeps;
    a.NotaCredito = gGenerandoNotaCreditoGlobal;
    a.UUIDCancela = gCfdUUIDCancela;
    // after a failure the status window offers to retry, to leave the sale
    // pending (not for an invoice of tickets, "F" or "T") or to leave
    const QString operacion =
        DMComun->DataTipoMov && DMComun->DataTipoMov->Active()
            ? DMComun->DataTipoMov->FieldByName(QStringLiteral("tipo_de_operacion")).AsString().trimmed()
            : QString();
    const bool pendiente = !operacion.startsWith(QLatin1Char('F')) && !operacion.startsWith(QLatin1Char('T'));
    const TResultadoCorrida r =
        CorreConVentana([&](QString& error) { return GeneraComprobante(a, error); }, pendiente, mensaje);
    if (r == TResultadoCorrida::VentaPendiente && FrmPagos)
        FrmPagos->MnuVentaPendienteClick();
    return r == TResultadoCorrida::Correcto;
}

bool GeneraArchivoFacturaElectronica(const TDatosArchivoFactura& datos, QString& mensaje)
{
    if (ServiciosComprobanteFiscal.GeneraArchivoFacturaElectronica)
        return ServiciosComprobanteFiscal.GeneraArchivoFacturaElectronica(datos, mensaje);
    return GeneraArchivoFacturaElectronica(datos.numero, datos.moneda, datos.abreviaturaMoneda, datos.bruto,
                                           datos.descuentos, datos.total, datos.iva, datos.ieps, datos.fechaHora,
                                           datos.leyendaPago, datos.leyendaCredito, mensaje);
}
