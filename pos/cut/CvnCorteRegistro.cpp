// RegistraOperacion: a finished operation posted in one transaction on the
// posting connection, then printed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <exception>
#include <type_traits>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/movements/CvnTransaccion.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/invoices/CvnImprimeComprobanteFiscal.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnTarjetasRegaloVenta.h"

namespace corte {

namespace {

const QString kSinTexto = QStringLiteral("No se pudo completar esta operación.");
const QString kDocumentoNoImpreso =
    QStringLiteral("La operación quedó registrada, pero el documento no se imprimió. Puede reimprimirlo.");

QString S(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString();
}

bool EsOperacionCaja(const QString& codigo)
{
    return codigo == "REC" || codigo == "CDO" || codigo == "FOIA" || codigo == "FOIR";
}

// The sale ticket; takes the message and the date-time in either order.
template <typename Funcion>
bool LlamaTicketVenta(Funcion funcion, int folio, int idMovimiento, bool abreCajon,
                      QString& mensaje, const QDateTime& fechaHora)
{
    if constexpr (std::is_invocable_v<Funcion, int, int, bool, QString&, const QDateTime&>)
        return funcion(folio, idMovimiento, abreCajon, mensaje, fechaHora);
    else
        return funcion(folio, idMovimiento, abreCajon, fechaHora, mensaje);
}

void LeeTipo(TRegistro& r)
{
    const data::DataSet& t = *DMComun->DataTipoMov;
    r.tipoOpera = S(t, "tipo_de_operacion").trimmed();
    r.tipoMovim = S(t, "tipo_movim").trimmed();
    r.serieFacturacion = S(t, "serie_facturacion").trimmed();
    r.salidaSinPago = S(t, "salida_sin_pago").trimmed();
}

// The signed electronic file takes the document's series and number in its
// name (provider kinds EDICOM and CFD2); errors are ignored.
void RenombraArchivoFirmado()
{
    if (gCfdArchivoFirmado.isEmpty() || !QFile::exists(gCfdArchivoFirmado))
        return;
    QString pac;
    if (DMComun->LocalizaSucursal(gSucursal))
        // mayúsculas: nombre de proveedor de timbrado
        pac = S(*DMComun->DataSucursales, "cfd_pac").trimmed().toUpper();
    const QFileInfo info(gCfdArchivoFirmado);
    QString nombre = info.fileName();
    QString rfcCliente;
    const data::DataSet& v = *DMVenta->DataVenta;
    if (DMComun->LocalizaCliente(v.FieldByName("NumeroCliente").AsInteger(),
                                 S(v, "SucursalCliente")))
        rfcCliente = S(*DMComun->DataClientes, "rfc").trimmed();
    const QString rfcEmisor = S(*DMComun->DataGenerales, "rfc").trimmed();
    const bool egreso = (DMComun->DataTipoMov->FieldByName("tipo_movim").AsString().trimmed() ==
                             "E" ||
                         gGenerandoNotaCreditoGlobal) &&
                        !gNotaCreditoGlobalRecuperada;
    // the date of the generated name "[SIGN_]CFDI_yyyyMMdd_HHmmss" / "CFD_yyyyMMdd_HHmmss";
    // the reprint finds the file by the same name
    const bool cfdi = pac == QLatin1String("EDICOM");
    if (!cfdi && pac != QLatin1String("CFD2"))
        return;
    if (nombre.startsWith(QLatin1String("SIGN_")))
        nombre.remove(0, 5);
    const QString fecha = nombre.mid(cfdi ? 5 : 4, 8);
    const QString nuevo = info.dir().filePath(
        NombreComprobanteFirmado(cfdi, rfcEmisor, fecha, gCfdSerie + gCfdFolio, egreso, rfcCliente) + "." +
        info.suffix());
    QFile::remove(nuevo);
    if (QFile::rename(gCfdArchivoFirmado, nuevo))
        gCfdArchivoFirmado = nuevo;
}

// Invoice series and numbers, taken locked on the posting connection.
bool AsignaFolioFactura(TRegistro& r, const QString& serie)
{
    if (gEsFormatoCFDI || gEsFormatoCFD) {
        gCfdSerie = r.serieFacturacion.isEmpty() ? QStringLiteral("FAC") : r.serieFacturacion;
        r.serieFactura = gCfdSerie;
        if (gEsFormatoCFD) {
            r.numeroFactura = r.ultimaFactura = gCfdFolio.trimmed().toInt();
        } else {
            r.numeroFactura = r.ultimaFactura = ObtieneFolio(Conexion(), gCfdSerie, 0, r.mensaje);
            if (!r.mensaje.isEmpty() || r.numeroFactura <= 0)
                return false;
        }
        gCfdFolio = QString::number(r.numeroFactura).rightJustified(8, QLatin1Char('0'));
        RenombraArchivoFirmado();
        if (!gCfdArchivoFirmado.isEmpty()) {
            const QFileInfo f(gCfdArchivoFirmado);
            gCfdArchivoPDF = f.dir().filePath(f.completeBaseName() + ".pdf");
        }
        if (r.folio == 0)
            r.folio = r.numeroFactura;
        return true;
    }
    r.serieFactura = serie.trimmed().isEmpty() ? QStringLiteral("FAC") : serie.trimmed();
    gCfdSerie = r.serieFactura;
    int actual = 0, primero = 0, ultimo = 0;
    ReservaFolios(Conexion(), r.serieFactura, qMax(1, r.hojas), actual, primero, ultimo,
                  r.mensaje);
    if (!r.mensaje.isEmpty() || primero <= 0)
        return false;
    r.folio = primero;
    r.numeroFactura = primero;
    r.ultimaFactura = ultimo;
    return true;
}

bool RegistraFacturaOperacion(TRegistro& r)
{
    if (r.operacionCaja)
        return true;
    const QString tm = r.tipoMovim;
    if (!DMVenta->RegistraFacturaMovimiento(gSucursal, r.serieFactura,
                                            tm.isEmpty() ? QChar(' ') : tm.at(0), r.idMovimiento,
                                            r.numeroFactura, r.venta.total, r.venta.iva,
                                            r.venta.ieps, r.mensaje) &&
        r.mensaje.isEmpty())
        r.mensaje = kSinTexto;
    return r.mensaje.isEmpty();
}

// Steps 7 to 14: everything the posting writes, inside its transaction.
bool Escribe(TRegistro& r)
{
    const bool factura = gImprimirTicketFactura == QLatin1String("F");
    if (r.tipoOpera == QLatin1String("C") && !r.operacionCaja) {
        int numero = 0;
        if (!RegistraCotizacion(r.serieFacturacion, r.hojas, 0, r.fechaHora, QDateTime(), 0,
                                numero, r.mensaje))
            return false;
        r.numeroFactura = r.ultimaFactura = numero;
        if (r.serieFacturacion == QLatin1String("FAC")) {
            r.numeroFactura = r.ultimaFactura =
                ObtieneFolio(Conexion(), QStringLiteral("FAC"), 0, r.mensaje);
            if (!r.mensaje.isEmpty() || r.numeroFactura <= 0)
                return false;
            r.serieFactura = QStringLiteral("FAC");
            if (!ActualizaCotizacion(numero, r.numeroFactura, 0, r.serieFactura, r.fechaHora,
                                     r.mensaje))
                return false;
        }
        return r.mensaje.isEmpty();
    }

    // numbering
    static const QHash<QString, QString> kSeriesCaja{
        {"REC", "FRP"}, {"CDO", "FCD"}, {"FOIA", "FAF"}, {"FOIR", "FRF"}};
    if (r.operacionCaja) {
        r.folio = ObtieneFolio(Conexion(), kSeriesCaja.value(r.codigo), 0, r.mensaje);
    } else if (factura || r.tipoOpera == QLatin1String("F")) {
        if (!AsignaFolioFactura(r, r.serieFacturacion))
            return false;
        r.numeroDocumento = 0;
    } else {
        const QString serie =
            !r.serieFacturacion.isEmpty()
                ? r.serieFacturacion
                : (gImprimirTicketFactura == QLatin1String("N") ? QStringLiteral("NVE")
                                                                 : QStringLiteral("VEN"));
        if (r.hojas > 1) {
            // a sales note of several sheets prints one number per sheet
            int actual = 0, primero = 0, ultimo = 0;
            ReservaFolios(Conexion(), serie, r.hojas, actual, primero, ultimo, r.mensaje);
            r.folio = r.mensaje.isEmpty() ? primero : 0;
        } else {
            r.folio = ObtieneFolio(Conexion(), serie, 0, r.mensaje);
        }
        r.numeroDocumento = r.folio;
    }
    if (!r.mensaje.isEmpty())
        return false;
    if (r.folio <= 0 && !(factura || r.tipoOpera == QLatin1String("F"))) {
        r.mensaje = kSinTexto;
        return false;
    }

    if (r.tipoOpera == QLatin1String("A") && !r.operacionCaja &&
        !RegistraApartado(r.folio, r.apartado, r.mensaje, r.fechaHora))
        return false;

    if (GeneraMovimientoInventario(r)) {
        if (!r.global && !ActualizaPromocionesVenta(r))
            return false;
        if (!RegistraMovimientoVenta(r))
            return false;
        if (!r.global && !DMComun->ActualizaSeriesAsignadas(r.idMovimiento, 0, r.mensaje)) {
            if (r.mensaje.isEmpty())
                r.mensaje = kSinTexto;
            return false;
        }
        if (!r.global && r.ImprimeNotasRegalo() && !GeneraTarjetasRegaloVenta(r))
            return false;
        if (gFolioCotizacionRecuperado > 0 && r.tipoOpera != QLatin1String("C") && !r.global) {
            int numero = gFolioCotizacionRecuperado;
            if (!RegistraCotizacion(r.serieFactura, r.hojas, r.numeroFactura, r.fechaHora,
                                    r.numeroFactura > 0 ? r.fechaHora : QDateTime(),
                                    r.idMovimiento, numero, r.mensaje))
                return false;
        }
        if (!r.global && !ActualizaClienteVenta(r.idMovimiento, r.folio, r.mensaje, r.fechaHora))
            return false;
        if (r.venta.huboArticulosMesaRegalos && !r.global &&
            !RegistraRegalosAdquiridos(r.idMovimiento, r.mensaje, r.fechaHora))
            return false;
    } else if (r.tipoOpera == QLatin1String("A") && gFolioCotizacionRecuperado > 0) {
        int numero = gFolioCotizacionRecuperado;
        if (!RegistraCotizacion(r.serieFactura, r.hojas, r.numeroFactura, r.fechaHora,
                                r.numeroFactura > 0 ? r.fechaHora : QDateTime(), r.apartado,
                                numero, r.mensaje))
            return false;
    } else if (r.tipoOpera == QLatin1String("F") || r.global) {
        static const QStringList kGlobales{"FAFD", "NCFD", "FAFM", "NCFM"};
        r.idMovimiento = r.operacionCaja || kGlobales.contains(r.codigo) ? 0 : gIdMovimientoRecuperado;
        if (!r.global && r.venta.numeroCliente != gClienteRecuperado &&
            r.idMovimiento > 0 &&
            !ActualizaClienteVenta(r.idMovimiento, r.folio, r.mensaje, r.fechaHora))
            return false;
    } else {
        r.idMovimiento = 0;
    }

    // cut rows
    if (!r.global) {
        bool ok = true;
        if (r.codigo == QLatin1String("PNOM"))
            ok = RegistraMovimientoEfectivoCorte(r, QStringLiteral("PNO"), -r.importe, 0);
        else if (r.codigo == QLatin1String("DVAN"))
            ok = RegistraMovimientoEfectivoCorte(r, QStringLiteral("DVA"), -r.importe, 0);
        else if (r.codigo == QLatin1String("FOIA") || r.codigo == QLatin1String("FOIR"))
            ok = RegistraFondoCorte(r);
        else if (r.codigo == QLatin1String("CDO"))
            ok = RegistraMovimientoEfectivoCorte(r, QStringLiteral("EFE"), -r.importe, 0) &&
                 RegistraPagosCorte(r);
        else if (r.tipoOpera != QLatin1String("F"))
            ok = RegistraPagosCorte(r);
        if (!ok) {
            if (r.mensaje.isEmpty())
                r.mensaje = kSinTexto;
            return false;
        }
    }

    // store gift cards paid with are redeemed with the posting, or not at all
    if (r.tipoMovim == QLatin1String("S") && !r.operacionCaja && r.tarjetasRegalo &&
        r.tipoOpera != "A" && r.tipoOpera != "B" && r.tipoOpera != "C" && r.tipoOpera != "F" &&
        !CanjeaTarjetasRegalo(r))
        return false;

    // documents
    if (!r.operacionCaja && !gFacturaGlobalRecuperada && !gNotaCreditoGlobalRecuperada) {
        static const QStringList kGlobales{"FAFD", "NCFD", "FAFM", "NCFM"};
        bool ok = true;
        if (r.tipoOpera == QLatin1String("F")) {
            ok = kGlobales.contains(r.codigo) ? RegistraDocumentoGlobal(r) : MarcaFacturaTickets(r);
        } else if (r.tipoOpera == QLatin1String("B")) {
            ok = RegistraAbonosCliente(r.folio, r.fechaHoraRenglon, r.mensaje, r.fechaHora);
        } else {
            if (r.venta.huboVentasMostrador)
                ok = CobraMostradoresRecuperados(r.folio, r.mensaje, r.fechaHora);
            int orden = 0;
            if (ok && r.venta.huboOrdenesServicio)
                ok = RegistraOrdenServicio(r.folio, true, orden, r.mensaje, r.fechaHora, 0);
        }
        if (!ok) {
            if (r.mensaje.isEmpty())
                r.mensaje = kSinTexto;
            return false;
        }
    }
    if (factura && !RegistraFacturaOperacion(r))
        return false;
    if (!r.operacionCaja && r.Entrada() && gImprimirTicketFactura == QLatin1String("T") &&
        gFolioFacturaRecuperada > 0 && !DMVenta->CancelaFacturasRecuperadas(r.mensaje)) {
        if (r.mensaje.isEmpty())
            r.mensaje = kSinTexto;
        return false;
    }
    return r.mensaje.isEmpty();
}

// Step 18 on: the receipt, ticket or document, gift notes, reminders.
void Imprime(TRegistro& r)
{
    QString mensaje;
    const data::DataSet& gen = *DMComun->DataGenerales;
    const auto copias = [&](const char* campo) {
        return gen.FieldByName(QLatin1String(campo)).AsInteger();
    };
    const bool factura = gImprimirTicketFactura == QLatin1String("F") || r.tipoOpera == QLatin1String("F");
    const bool documento = !r.operacionCaja && (factura || gImprimirTicketFactura == QLatin1String("N"));
    bool ok = true;
    if (r.codigo == QLatin1String("CDO"))
        ok = ImprimeTicketMovimientoCaja(r.folio, r.codigo, "Cambio Documento Por Efectivo",
                                         r.venta.totalCambioDocumentos, true,
                                         r.fechaHora, copias("copias_cambio_documento"), mensaje);
    else if (r.codigo == QLatin1String("FOIA"))
        ok = ImprimeTicketMovimientoCaja(r.folio, r.codigo, "Agrega Fondo de Inicio",
                                         std::abs(r.importe), true, r.fechaHora,
                                         copias("copias_retiro_fondo"), mensaje);
    else if (r.codigo == QLatin1String("FOIR"))
        ok = ImprimeTicketMovimientoCaja(r.folio, r.codigo, "Retiro de Fondo de Inicio",
                                         std::abs(r.importe), true, r.fechaHora,
                                         copias("copias_retiro_fondo"), mensaje);
    else if (r.codigo == QLatin1String("REC"))
        ok = ImprimeTicketMovimientoCaja(r.folio, r.codigo, "Recoleccion Parcial",
                                         r.venta.totalRecoleccion, false,
                                         r.fechaHora, copias("copias_recolecciones"), mensaje);
    else if (factura)
        ok = ImprimeDocumento(r.serieFactura, r.numeroFactura, r.idMovimiento, false, r.abreCajon,
                              false, r.fechaHora, r.hojas, mensaje);
    else if (documento) {
        int numero = r.folio;
        ok = ImprimeDocumento(QString(), numero, r.idMovimiento, false, r.abreCajon, false,
                              r.fechaHora, r.hojas, mensaje);
    } else
        ok = LlamaTicketVenta(&ImprimeTicketVenta, r.folio, r.idMovimiento, r.abreCajon, mensaje,
                              r.fechaHora);
    if (documento && !ok && mensaje.isEmpty()) {
        // the print was left after its failure was seen in its window: the
        // operation stands, and so do its gift notes and reminder
        MuestraAviso(false, true, kDocumentoNoImpreso);
    } else if (!mensaje.isEmpty() || !ok) {
        MuestraAviso(false, true, mensaje.isEmpty() ? kSinTexto : mensaje);
        return;
    }
    if (r.ImprimeNotasRegalo() && r.notasRegalo) {
        ImprimeNotasRegalo(r.folio, r.idMovimiento, mensaje, r.fechaHora);
        if (!mensaje.isEmpty())
            MuestraAviso(false, true, mensaje);
    }
    if (r.avisoRecoleccion)
        MuestraAviso(false, false, QStringLiteral("Recuerde efectuar una recolección"));
}

// The numbers a posted invoice holds: its series, first and last number.
bool RangoFactura(int idMovimiento, QString& serie, int& primero, int& ultimo, QString& mensaje)
{
    data::Query q(&Conexion());
    if (!DMComun->AbreConsulta(false, false, q,
                               "select serie_factura, num_factura, num_factura_fin from movimientos_maestro"
                               " where id_movimiento=" + data::Quote(idMovimiento) +
                                   " and sucursal=" + data::Quote(gSucursal),
                               mensaje))
        return false;
    if (q.IsEmpty()) {
        mensaje = "No hubo datos para recuperar el movimiento " + QString::number(idMovimiento);
        return false;
    }
    serie = q.FieldByName("serie_factura").AsString().trimmed();
    primero = q.FieldByName("num_factura").AsInteger();
    ultimo = qMax(primero, q.FieldByName("num_factura_fin").AsInteger());
    return true;
}

bool Reimprime(TRegistro& r)
{
    r.idMovimiento = gIdMovimientoRecuperado;
    r.folio = r.numeroFactura = gFolioVentaRecuperado;
    r.fechaHora = gFechaHoraMovimientoRecuperado;
    bool ok = true;
    if (gImprimirTicketFactura == QLatin1String("F") && !gEsFormatoCFDI && !gEsFormatoCFD &&
        !gEsFormatoCFCBB) {
        // the invoice as it was issued: its own series and numbers, and no
        // more sheets than it has numbers; nothing is written
        int primero = 0, ultimo = 0;
        ok = RangoFactura(r.idMovimiento, r.serieFactura, primero, ultimo, r.mensaje);
        if (ok && primero <= 0) {
            r.mensaje = "No se generó documento impreso para el movimiento " + QString::number(r.idMovimiento);
            ok = false;
        }
        if (ok) {
            r.folio = r.numeroFactura = primero;
            r.ultimaFactura = ultimo;
            r.hojas = ultimo - primero + 1;
            gCfdSerie = r.serieFactura;
        }
    }
    if (!ok)
        return false;
    QString id, folio;
    DMComun->FormateaCantidad(id, r.idMovimiento);
    DMComun->FormateaCantidad(folio, r.folio);
    QString detalle = "Id. Movim: " + id + " Folio Opera: " + folio + " " +
                      FormateaFechaHora("dd mmm yyyy hh:mm", r.fechaHora);
    RegistraAuditoria(46, gUsuario, QStringLiteral("C"), detalle);
    return true;
}

} // namespace

TVentaRegistro LeeVenta()
{
    TVentaRegistro t;
    const data::DataSet& v = *DMVenta->DataVenta;
    const auto f = [&](const char* campo) { return v.FieldByName(QLatin1String(campo)).AsFloat(); };
    const auto b = [&](const char* campo) {
        return v.FieldByName(QLatin1String(campo)).AsBoolean();
    };
    t.cajero = S(v, "Cajero").trimmed();
    t.numeroCliente = v.FieldByName("NumeroCliente").AsInteger();
    t.sucursalCliente = S(v, "SucursalCliente");
    t.codigoVendedor = S(v, "CodigoVendedor");
    t.total = f("Total");
    t.iva = f("Iva");
    t.ieps = f("Ieps");
    t.bonificaFinVenta = f("BonificaFinVenta");
    t.descuentoFinVenta = f("DescuentoFinVenta");
    t.totalRecibido = f("TotalRecibido");
    t.anticipoPagado = f("AnticipoPagado");
    t.restaPorPagar = f("RestaPorPagar");
    t.numeroArticulos = f("NumeroArticulos");
    t.totalCambioDocumentos = f("TotalCambioDocumentos");
    t.totalRecoleccion = f("TotalRecoleccion");
    t.conceptoFactura = S(v, "ConceptoFactura");
    t.observacionesFactura = S(v, "ObservacionesFactura");
    t.motivoDevolucion = S(v, "MotivoDevolucion");
    t.huboArticulosMesaRegalos = b("HuboArticulosMesaRegalos");
    t.huboVentasMostrador = b("HuboVentasMostrador");
    t.huboOrdenesServicio = b("HuboOrdenesServicio");
    t.tipoCambio = gTipoCambio;
    t.monedaFactura = gMonedaFactura;
    data::DataSet& fp = *DMVenta->DataFormasPago;
    if (!fp.Active())
        return t;
    fp.DisableControls();
    for (fp.First(); !fp.Eof(); fp.Next()) {
        TPagoVenta p;
        p.sigla = S(fp, "Sigla").trimmed();
        p.tipoPago = S(fp, "TipoPago");
        p.cantPagada = fp.FieldByName("CantPagada").AsFloat();
        p.tipoCambio = fp.FieldByName("TipoCambio").AsFloat();
        p.permiteDarCambio = S(fp, "PermiteDarCambio");
        p.esTarjetaCredito = S(fp, "EsTarjetaCredito").trimmed();
        p.numTarjeta = S(fp, "NumTarjeta");
        p.numAutorizacion = S(fp, "NumAutorizacion");
        p.idSeguimientoBanco = S(fp, "IdSeguimientoBanco");
        p.idStanMonedero = S(fp, "IdStanMonedero");
        p.saldoMonedero = fp.FieldByName("SaldoMonedero").AsFloat();
        p.doctosEntregados = fp.FieldByName("DoctosEntregados").AsInteger();
        p.quienAutorizo = S(fp, "QuienAutorizo").trimmed();
        t.pagos.push_back(p);
    }
    fp.First();
    fp.EnableControls();
    return t;
}

} // namespace corte

using namespace corte;

bool RegistraOperacion(const QString& codigo, const QString& usuario, int& folio,
                       double importe, double cambio, int& idMovimiento)
{
    TRegistro r;
    r.codigo = codigo.trimmed();
    r.usuario = usuario.trimmed();
    r.importe = importe;
    r.cambio = cambio;
    r.inicio = HoraReloj();
    r.operacionCaja = EsOperacionCaja(r.codigo);
    r.global = gFacturaGlobalRecuperada || gGenerandoNotaCreditoGlobal ||
               gNotaCreditoGlobalRecuperada;
    folio = idMovimiento = 0;
    gTarjetasRegaloVenta.clear();
    bool exito = false;
    try {
        LeeTipo(r);
        exito = FechaHoraServidor(r.fechaHora, r.mensaje);
        r.fechaHoraRenglon = r.fechaHora;
        exito = exito && ValidaClienteVenta(r.mensaje) && r.mensaje.isEmpty();
        if (exito && gOperacionReimpresion) {
            r.venta = LeeVenta();
            exito = Reimprime(r);
        } else if (exito) {
            if (!r.operacionCaja && gImprimirTicketFactura == QLatin1String("F")) {
                int numero = 0, id = 0;
                exito = ImprimeDocumento(QString(), numero, id, true, false, false, r.fechaHora,
                                         r.hojas, r.mensaje) &&
                        r.mensaje.isEmpty();
                r.hojas = qMax(1, r.hojas);
            } else if (!r.operacionCaja && gImprimirTicketFactura == QLatin1String("N") && !gEsFormatoCFDI &&
                       !gEsFormatoCFD && !gEsFormatoCFCBB && !gEsCotizacionGrafica) {
                // a sales note takes one number per sheet it prints; one whose
                // sheets cannot be counted still posts, its print says why
                int numero = 0, id = 0;
                QString aviso;
                if (!ImprimeDocumento(QString(), numero, id, true, false, false, r.fechaHora, r.hojas, aviso))
                    r.hojas = 1;
                r.hojas = qMax(1, r.hojas);
            }
            if (exito) {
                // the sale's figures as the payment and the invoice data left them
                r.venta = LeeVenta();
                EscribeBitacoraTiempo(QStringLiteral("      Inicia Actualiza"), r.inicio);
                movimientos::Transaccion t(Conexion());
                // the head office commits first: a redemption there can be undone,
                // a sale here that it never got could not
                exito = t.Inicia(r.mensaje) && Escribe(r) && ConfirmaTarjetasMatriz(r);
                if (exito && !t.Confirma(r.mensaje)) {
                    exito = false;
                    RevierteTarjetasMatriz(r);
                }
                if (exito) {
                    TerminaTarjetasMatriz();
                } else {
                    t.Deshace();
                    DeshaceTarjetasMatriz();
                    gTarjetasRegaloVenta.clear();
                }
                EscribeBitacoraTiempo(QStringLiteral("0").leftJustified(6) +
                                          QStringLiteral("Fin Venta").leftJustified(15),
                                      r.inicio);
            }
        }
    } catch (const std::exception& e) {
        r.mensaje = QString::fromLocal8Bit(e.what());
        exito = false;
        if (Conexion().InTransaction())
            Conexion().RollbackTrans();
        DeshaceTarjetasMatriz();
        gTarjetasRegaloVenta.clear();
    }
    if (!exito && r.mensaje.isEmpty())
        r.mensaje = kSinTexto;
    folio = r.folio;
    idMovimiento = r.idMovimiento;
    if (exito) {
        Imprime(r);
    } else {
        MuestraAviso(false, true, r.mensaje);
        if (!gOperacionReimpresion) {
            folio = 0;
            idMovimiento = 0;
        }
    }
    if (gImprimirTicketFactura == QLatin1String("F") && DMVenta->DataImpresionFacturas->Active())
        DMVenta->DataImpresionFacturas->EmptyDataSet();
    return exito;
}
