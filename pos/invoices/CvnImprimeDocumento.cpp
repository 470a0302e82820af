/*
 * Turns the current sale into its printed or electronic document. ImprimeDocumento passes the call
 * to a replacement if one is set, otherwise to Imprime, which checks the format, loads till,
 * printer, branch and customer, builds the print lines and picks one output: electronic voucher,
 * graphic quotation, graphic invoice or plain text. Trabajo holds the state of that one job, and
 * its mensaje is the caller's own string, so text in it counts as failure between steps. The order
 * matters: the customer is loaded before the lines are summed, and the sums are made before they
 * are copied to an output. Which output runs depends on global format flags, not on arguments.
 */
#include "pos/invoices/CvnImprimeDocumento.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/invoices/CvnComprobanteFiscal.h"
#include "pos/invoices/CvnDocumentoGrafico.h"
#include "pos/invoices/CvnFormatoFactura.h"
#include "pos/invoices/CvnLineasFactura.h"
#include "pos/invoices/CvnValidaCFD.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/invoices/CvnCamposDocumento.h"

// estado: proceso: a seam to the outside, replaced only by tests
TServiciosImprimeDocumento ServiciosImprimeDocumento;
// The constant exists for its initializer, which registers the services when the program starts;
// its value is not read here.
[[maybe_unused]] const bool kServiciosImprimeDocumento =
    RegistraServicios<ServiciosImprimeDocumento>();

using namespace campos_documento;

namespace {

// The first letter of the movement type's port chooses the till's printer: "ticket" becomes
// "TICKET", and T selects impresora_ticket. An empty port or an unlisted letter keeps the invoice
// printer. The till's record must be located beforehand, because the names are read from
// DataCajas.
void ImpresoraDocumento(QString& impresora, QString& idImpresora)
{
    static const struct {
        char letra;
        const char* impresora;
        const char* id;
    } columnas[] = {{'T', "impresora_ticket", "id_impresora_ticket"},
                    {'C', "impresora_cortes", "id_impresora_cortes"},
                    {'L', "impresora_catalogos", "id_impresora_catalogos"},
                    {'R', "impresora_reportes", "id_impresora_reportes"},
                    {'P', "impresora_pedidos", "id_impresora_pedidos"},
                    {'E', "impresora_endosos", "id_impresora_endosos"}};
    const char* columna = "impresora_facturas";
    const char* columnaId = "id_impresora_facturas";
    const QString puerto = TipoMov("puerto_impresion_factura").toUpper();   // mayúsculas: nombre de puerto
    if (!puerto.isEmpty())
        for (const auto& c : columnas)
            if (puerto.at(0) == QLatin1Char(c.letra)) {
                // The letters in the table are all different, so at most one row matches and the
                // loop needs no early exit. Name and id have to come from the same row.
                columna = c.impresora;
                columnaId = c.id;
            }
    const data::DataSet* cajas = DMComun->DataCajas.get();
    impresora = Txt(cajas, columna).trimmed();
    idImpresora = Txt(cajas, columnaId).trimmed();
}

// Sets the legends from the loaded customer's credit days and the sale's forms of payment. The
// single-payment legend is set in every case; the credit legend stays empty without credit days or
// a form of payment that affects the balance.
void LeyendasPago(TDMVenta& venta, const QDateTime& fechaHora, QString& leyendaPago, QString& leyendaCredito)
{
    leyendaPago = QStringLiteral("PAGO EN UNA SOLA EXHIBICION");
    leyendaCredito.clear();
    const data::DataSet* clientes = DMComun->DataClientes.get();
    const int dias = Txt(clientes, "dias_credito").toInt();
    if (dias <= 0)
        return;
    data::DataSet& fp = *venta.DataFormasPago;
    for (fp.First(); !fp.Eof() && leyendaCredito.isEmpty(); fp.Next()) {
        const double pagado = fp.FieldByName("CantPagada").AsFloat();
        const QString afecta = fp.FieldByName("AfectaSaldo").AsString().trimmed();
        // A form with an amount counts when AfectaSaldo is 1 or 2, one without an amount only when
        // it is 2. With 30 credit days and a document of 1 January, the due date is 31 January.
        // The first match fills the legend, which ends the loop.
        if ((pagado != 0 && (afecta == QLatin1String("1") || afecta == QLatin1String("2"))) ||
            (pagado == 0 && afecta == QLatin1String("2")))
            leyendaCredito = QString::number(dias) + " Dias Vence " +
                             FormateaFechaHora(QStringLiteral("dd mmm yyy"), fechaHora.addDays(dias));
    }
    // The loop stops in the middle or at the end, so the cursor is put back for whoever reads the
    // forms of payment next.
    fp.First();
}

// 'S' invoice, 'E' credit note, or a null character when undefined.
QChar TipoDocumento(TDMVenta& venta)
{
    // Outside operation type "F" the kind is simply the first letter of tipo_movim, whatever it
    // is; TituloDocumento later rejects anything but S and E.
    if (TipoMov("tipo_de_operacion") != QLatin1String("F")) {
        const QString tipo = TipoMov("tipo_movim");
        return tipo.isEmpty() ? QChar() : tipo.at(0);
    }
    // the operation of the last line that was brought from another one
    const data::DataSet& g = *venta.DataGridVenta;
    // Rows are searched from the last upwards until one has an operation. An inactive grid leaves
    // it empty, which below means an invoice unless a global credit note is being generated.
    QString opera;
    if (g.Active()) {
        const int iOpera = g.FieldByName("Opera_recuperada").Index();
        for (int i = g.RecordCount() - 1; i >= 0 && opera.isEmpty(); --i)
            opera = g.RowValue(i, iOpera).toString().trimmed();
    }
    // The invoice operations are tested first, so they win over gGenerandoNotaCreditoGlobal; that
    // flag in turn wins over an empty or any other operation.
    if (opera == QLatin1String("FAFD") || opera == QLatin1String("FAFM"))
        return QLatin1Char('S');
    if (opera == QLatin1String("NCFD") || opera == QLatin1String("NCFM") || gGenerandoNotaCreditoGlobal)
        return QLatin1Char('E');
    // lines typed or brought without their operation: an invoice of sales
    if (opera.isEmpty())
        return QLatin1Char('S');
    // Any other operation takes the first letter of its own movement type. If the lookup fails or
    // the type is blank, the kind stays undefined.
    QString tipoOperacion, descripcion, tipoMovim;
    if (LeeTipoMovimiento(false, opera, tipoOperacion, descripcion, tipoMovim) && !tipoMovim.isEmpty())
        return tipoMovim.at(0);
    return QChar();
}

// Gives the heading for the kind, with a blank at its end. A reprint uses fixed words, a new
// document the movement type's description. An undefined kind returns an empty title and sets
// mensaje, which stops the callers that pass their real message.
QString TituloDocumento(QChar tipo, QString& mensaje)
{
    const QString descripcion = TipoMov("descripcion") + " ";
    if (tipo == QLatin1Char('S'))
        return gOperacionReimpresion ? QStringLiteral("FACTURA ") : descripcion;
    if (tipo == QLatin1Char('E'))
        return gOperacionReimpresion ? QStringLiteral("NOTA CREDITO ") : descripcion;
    mensaje = QStringLiteral("Tipo de movimiento indefinido");
    return QString();
}

// The state of one print job, created by Imprime and dropped with it. venta and mensaje are
// references, so both must outlive it. The electronic and graphic methods set correcto to false
// first and only raise it after their output succeeded, so an early return counts as failure.
struct Trabajo {
    Trabajo(TDMVenta& v, const QDateTime& f, int id, QString& m)
        : venta(v), fechaHora(f), idMovimiento(id), mensaje(m) {}

    TDMVenta& venta;
    TTrabajoTexto texto;
    QString impresora, idImpresora, modo;
    QString moneda, abreviatura, leyendaPago, leyendaCredito;
    QChar tipo;
    QString titulo;
    bool desglosaIeps = false;
    QDateTime fechaHora;
    int idMovimiento = 0;
    QString& mensaje;
    bool correcto = true;

    // The sums live in the text job's sheet for every kind of output. They are meaningful only
    // after SumaTodo, or for text after its own printing.
    const TTotalesHojaFactura& H() const { return texto.impresion.hoja; }

    // Every print line with a code and a total, on one sheet.
    bool SumaTodo()
    {
        // The sheet is reset first, so that summing again does not add to earlier totals.
        ReiniciaHojaFactura(venta, texto.impresion);
        data::DataSet& l = *venta.DataImpresionFacturas;
        // A message already present keeps the loop from starting and makes the result false, so an
        // earlier error is not lost.
        for (l.First(); !l.Eof() && mensaje.isEmpty(); l.Next()) {
            // A line with a blank code or a zero total is left out entirely, its quantity
            // included.
            if (l.FieldByName("Codigo").AsString().trimmed().isEmpty() || l.FieldByName("Total").AsFloat() == 0)
                continue;
            if (!SumaLineaFactura(venta, texto.impresion, l.FieldByName("Cantidad").AsFloat(), mensaje))
                return false;
        }
        return mensaje.isEmpty();
    }

    // Worked out from the sheet's total at the moment of the call, so it must follow SumaTodo.
    QString ImporteLetra() const { return ImporteConLetra(H().total, moneda, abreviatura); }

    void UUIDCancela()
    {
        // only a cancelling note of this document cancels anything: the
        // next invoice must not cancel the last note's invoice again
        gCfdUUIDCancela.clear();
        // Leaving here keeps the UUID empty for invoices, for formats other than CFDI and for
        // reprints.
        if (tipo != QLatin1Char('E') || !gEsFormatoCFDI || gOperacionReimpresion)
            return;
        data::Query q;
        q.SetConnection(DMComun->Conexion0());
        QString error;
        // Looks up the recovered movement in this branch. A failed query goes to mensaje and so
        // stops the document; a query without rows is no error and leaves the UUID empty.
        if (!DMComun->AbreConsulta(false, true, q,
                                   "SELECT * FROM movimientos_facturas  WHERE id_movimiento=" +
                                       data::Quote(gIdMovimientoRecuperado) +
                                       " AND sucursal=" + data::Quote(gSucursal),
                                   error)) {
            mensaje = error;
            return;
        }
        // The format's name decides as well: unless it contains "CFDI_CANCELA", in any case of
        // letters, the note is issued without cancelling.
        if (!q.IsEmpty() && gFormatoImpresion.toUpper().contains(QLatin1String("CFDI_CANCELA")))
            gCfdUUIDCancela = q.FieldByName("cfd_UUID").AsString();
    }

    // What the graphic document and the fiscal voucher are both given.
    template <class TDatos>
    void DatosComunes(TDatos& d) const
    {
        // The totals and the amount in words are copies, so the lines must be summed before this
        // is called.
        d.idsRecuperados = texto.impresion.idsRecuperados;
        d.impresora = impresora;
        d.abreviaturaMoneda = abreviatura;
        d.importeLetra = ImporteLetra();
        d.leyendaCredito = leyendaCredito;
        d.leyendaPago = leyendaPago;
        d.titulo = titulo;
        d.total = H().total;
        d.ieps = H().ieps;
        d.iva = H().iva;
        d.bonificacion = H().bonificacion;
        d.descuento2 = H().descuento2;
        d.descuento1 = H().descuento1;
        d.bruto = H().bruto;
        d.fechaHora = fechaHora;
    }

    void Datos(TDatosDocumentoGrafico& d) const
    {
        d.vistaPrevia = gImpresora.vista_previa;
        d.modoImpresora = modo;
        DatosComunes(d);
    }

    // The number of a CFD document, in a transaction of its own unless the
    // caller already holds one (then the caller commits or rolls back).
    void FolioCFD()
    {
        // A movement type without a series falls back to "FAC", and the global series is set even
        // if no number can be obtained.
        QString serie = TipoMov("serie_facturacion");
        if (serie.isEmpty())
            serie = QStringLiteral("FAC");
        gCfdSerie = serie;
        data::Connection& conexion = *DMComun->Conexion0();
        // Remembers who opened the transaction: only one begun here is committed or rolled back
        // here.
        const bool propia = !conexion.InTransaction();
        if (propia && !conexion.BeginTrans()) {
            mensaje = conexion.LastError();
            return;
        }
        QString error;
        const int folio = ObtieneFolio(conexion, serie, 0, error);
        // A zero or negative number without an error text is treated as a failure too, so it never
        // reaches gCfdFolio.
        if (error.isEmpty() && folio <= 0)
            error = "No se pudo obtener el folio de la serie " + serie;
        if (error.isEmpty())
            gCfdFolio = QString::number(folio);
        // A commit that fails becomes an error like any other. The message then makes Electronico
        // stop before the voucher is generated.
        if (propia) {
            if (error.isEmpty()) {
                if (!conexion.CommitTrans())
                    error = conexion.LastError();
            } else {
                conexion.RollbackTrans();
            }
        }
        if (!error.isEmpty())
            mensaje = error;
    }

    // The sums, payment legends, document kind and title of an invoice, and
    // the UUID it cancels; false when the lines could not be summed (a
    // failure after that is left in mensaje).
    bool PreparaFactura()
    {
        // There are two ways to fail, and callers must check both: false when the sums fail, or
        // true with a text in mensaje when the kind or the cancelled UUID could not be settled.
        if (!SumaTodo())
            return false;
        LeyendasPago(venta, fechaHora, leyendaPago, leyendaCredito);
        tipo = TipoDocumento(venta);
        titulo = TituloDocumento(tipo, mensaje);
        if (mensaje.isEmpty())
            UUIDCancela();
        return true;
    }

    // The document's own customer (the sale's number and branch) is its
    // receiver and decides how its taxes show, on paper as in its fiscal
    // voucher: the till may stand on another customer. Loaded before the
    // lines are added up. A number with no branch is of the till's
    // customers' branch, as a number typed at the till is. A sale no
    // customer was given goes to the general public, customer 0, which is
    // all its movement keeps of it: so a reprint names the same receiver.
    bool clienteHallado = false;
    int numeroCliente = 0;
    QString sucursalCliente;

    void CargaClienteDocumento()
    {
        const data::DataSet& v = *venta.DataVenta;
        numeroCliente = v.FieldByName("NumeroCliente").AsInteger();
        sucursalCliente = v.FieldByName("SucursalCliente").AsString().trimmed();
        if (sucursalCliente.isEmpty())
            sucursalCliente = gSucursalClientes.trimmed();
        // A customer who is not found does not stop the job here. Only ClienteEmitible refuses it,
        // so a reprint can still go on.
        clienteHallado = DMComun->LocalizaCliente(numeroCliente, sucursalCliente);
    }

    // A document about to be issued needs its customer's RFC: refused
    // before any number is taken. A reprint issues nothing.
    bool ClienteEmitible()
    {
        if (gOperacionReimpresion)
            return true;
        // Tested before the RFC, because after a failed search DataClientes cannot be taken to
        // hold this customer.
        if (!clienteHallado) {
            mensaje = "Cliente " + QString::number(numeroCliente) + " Sucursal " + sucursalCliente + " no existente";
            return false;
        }
        if (Txt(DMComun->DataClientes.get(), "rfc").trimmed().isEmpty()) {
            mensaje = "El cliente " + QString::number(numeroCliente) + " " +
                      Txt(DMComun->DataClientes.get(), "nombre").trimmed() +
                      " no tiene RFC: no se puede emitir el comprobante fiscal";
            return false;
        }
        return true;
    }

    // Issues the voucher when prepara is true, otherwise only produces the output of an existing
    // one. Customer, sums and kind are settled first, so that a document refused for one of them
    // does not use up a number.
    void Electronico(bool prepara)
    {
        correcto = false;
        if ((prepara && !ClienteEmitible()) || !PreparaFactura())
            return;
        // Only the CFD formats take their number here, and only while there is no message.
        if (prepara && gEsFormatoCFD && mensaje.isEmpty())
            FolioCFD();
        if (!mensaje.isEmpty())
            return;
        TDatosComprobanteFiscal d;
        d.prepara = prepara;
        d.desglosaIeps = desglosaIeps;
        d.idMovimiento = idMovimiento;
        d.tipo = tipo;
        DatosComunes(d);
        // leaving the status window after a failure fails with no further message
        correcto = GeneraComprobanteFiscal(d, mensaje) && mensaje.isEmpty();
        // The tax rows are emptied once the voucher has been attempted, successful or not, so they
        // do not carry over to the next document. They must still be there during the generation.
        venta.DataTaxFactura->EmptyDataSet();
    }

    // Prints the graphic invoice under the number the caller passes; unlike FolioCFD, it takes
    // none itself.
    void FacturaGrafica(int numero)
    {
        correcto = false;
        if (!PreparaFactura())
            return;
        if (mensaje.isEmpty()) {
            QString serie = TipoMov("serie_facturacion");
            gCfdSerie = serie.isEmpty() ? QStringLiteral("FAC") : serie;
            gCfdFolio = QString::number(numero);
            TDatosDocumentoGrafico d;
            Datos(d);
            correcto = ImprimeFacturaGrafica(d, mensaje) && mensaje.isEmpty();
        }
        // A failure from here on is shown to the user and also stays in mensaje. When the sums
        // fail, the return above leaves it in mensaje alone.
        if (!correcto)
            MuestraAviso(false, true, mensaje);
        venta.DataTaxFactura->EmptyDataSet();
    }

    void CotizacionGrafica(int numero)
    {
        correcto = false;
        if (!SumaTodo())
            return;
        // Imprime has already filled both legends; a quotation carries neither.
        leyendaPago.clear();
        leyendaCredito.clear();
        titulo = TipoMov("descripcion");
        TDatosDocumentoGrafico d;
        Datos(d);
        // The series is used as it is, without the "FAC" fallback of the invoices.
        d.serie = TipoMov("serie_facturacion");
        d.folio = QString::number(numero);
        // leaving the retry window fails the job without a message
        correcto = ImprimeCotizacionGrafica(d, mensaje) && mensaje.isEmpty();
        venta.DataTaxFactura->EmptyDataSet();
    }

    // Hands the job to the text printer, which does its own summing, so SumaTodo is not called
    // here.
    void Texto(const QString& serie, int numero, bool impresionPrueba)
    {
        texto.serie = serie;
        texto.numero = numero;
        texto.idMovimiento = idMovimiento;
        texto.fechaHora = fechaHora;
        texto.impresionPrueba = impresionPrueba;
        texto.idImpresora = idImpresora;
        texto.modoImpresora = modo;
        texto.impresora = impresora;
        tipo = TipoDocumento(venta);
        // The title's message goes to a throwaway string: in a text document an undefined kind
        // only leaves the title empty.
        QString sinUso;
        texto.titulo = TituloDocumento(tipo, sinUso).trimmed();
        texto.monedaLetras = moneda;
        texto.abreviaturaMoneda = abreviatura;
        texto.leyendaPago = leyendaPago;
        texto.leyendaCredito = leyendaCredito;
        correcto = ImprimeDocumentoTexto(venta, texto);
        if (!correcto)
            mensaje = texto.mensaje;
    }
};

// On entry hojas holds the sheets reserved for a posted document; on return it holds the sheets
// counted for a text format, or 1 for the electronic ones.
bool Imprime(const QString& serie, int& numero, int& idMovimiento, bool soloPrepara, bool abreCajon,
             bool impresionPrueba, const QDateTime& fechaHora, int& hojas, QString& mensaje)
{
    mensaje.clear();
    // printing a posted document: the sheets its numbers were reserved for
    const int hojasReservadas = soloPrepara || impresionPrueba ? 0 : hojas;
    hojas = 1;
    if (!DMComun || !DMVenta) {
        mensaje = QStringLiteral("No hay venta que imprimir");
        return false;
    }
    // the format editor's sample prints the file being edited, whatever
    // format the current operation type names
    if (gModoConfiguraFormato) {
        if (!ValidaFormatoMuestra(gFormatoImpresion, mensaje))
            return false;
    } else if (!ValidaConfiguracionCFD(gOperacionReimpresion ? gFormatoReimpresion : TipoMov("formato_impresion"),
                                       mensaje)) {
        return false;
    }

    Trabajo t(*DMVenta, fechaHora, idMovimiento, mensaje);
    // The till must be located before ImpresoraDocumento, which reads the printer from its record.
    DMComun->LocalizaCaja(gCaja, QString());
    ImpresoraDocumento(t.impresora, t.idImpresora);
    t.modo = QStringLiteral("M");
    CargaImpresora(t.idImpresora);
    DMComun->LocalizaSucursal(gSucursal);
    // the format editor's sample is no document of a customer
    if (!gModoConfiguraFormato)
        t.CargaClienteDocumento();
    t.desglosaIeps = DMVenta->DataVenta->FieldByName("DesglosarIEPS").AsBoolean();

    t.texto.impresion.soloPrepara = soloPrepara;
    t.texto.impresion.idMovimiento = idMovimiento;
    // A failure is noted without returning, so that control still reaches the clean-up at the end.
    if (!ArmaLineasImpresion(*DMVenta, t.texto.impresion, mensaje))
        t.correcto = false;
    // Electronic formats skip the sheet count and keep hojas at 1.
    const bool electronico = gEsFormatoCFDI || gEsFormatoCFD || gEsFormatoCFCBB;
    const bool prepara = electronico && soloPrepara;
    if (!electronico && t.correcto) {
        t.texto.formato = gFormatoImpresion;
        // the remarks' room is the printed format's own, also when no
        // invoice data window measured it in this process
        CalculaLongitudObservaciones();
        if (!CuentaHojasDocumento(*DMVenta, t.texto)) {
            t.correcto = false;
            mensaje = t.texto.mensaje;
        }
        // Passed back even when the count failed; the result, not this number, tells the caller
        // about it.
        hojas = t.texto.hojas;
    }

    // A preparation of a text format, a quotation or a CFCBB invoice ends here with only its lines
    // built and, where it applies, its sheets counted. CFDI and CFD go on, because their voucher
    // is generated during the preparation.
    const bool salida = t.correcto && (!soloPrepara || ((gEsFormatoCFDI || gEsFormatoCFD) && !gEsFormatoCFCBB));
    if (salida) {
        // The drawer opens before anything is printed, and only if the serial port window exists.
        if (abreCajon && frmPuertoSerie)
            frmPuertoSerie->AbreCajon(t.impresora, QString());
        // With a currency set, its name comes from the form of payment of that code, and the
        // abbreviation is the same for every such currency. Otherwise the amounts are in pesos.
        if (!gMonedaFactura.isEmpty()) {
            DescripcionFormaPago(gMonedaFactura, t.moneda);
            t.abreviatura = QStringLiteral("USCY");
        } else {
            t.moneda = QStringLiteral("PESOS");
            t.abreviatura = QStringLiteral("M.N.");
        }
        // Needed here for the text output and the file drop; PreparaFactura works them out again
        // for the invoices.
        LeyendasPago(*DMVenta, fechaHora, t.leyendaPago, t.leyendaCredito);
        // There is one name per till and kind: till 3 writes "Factura_Caja3.txt" for an invoice
        // and "NotaVenta_Caja3.txt" for anything else.
        t.texto.archivoSalida = gDirectorioTrabajo +
                                (gImprimirTicketFactura == QLatin1String("F") ? QStringLiteral("Factura_Caja")
                                                                               : QStringLiteral("NotaVenta_Caja")) +
                                QString::number(gCaja) + ".txt";
        // A printer with a blank type counts as "M".
        t.modo = gImpresora.tipo_impresora.trimmed().isEmpty() ? QStringLiteral("M") : gImpresora.tipo_impresora;

        const int numeroGuardado = numero;
        bool archivo = false;
        if (gEsFormatoCFDI || gEsFormatoCFD) {
            t.Electronico(prepara);
        } else if (gEsCotizacionGrafica) {
            t.CotizacionGrafica(numero);
        } else if (gEsFormatoCFCBB) {
            t.FacturaGrafica(numero);
            archivo = true;
        } else {
            // The last number reserved: starting at 101 with 3 sheets gives 103. Zero means that
            // none were reserved.
            t.texto.ultimoNumero = hojasReservadas > 0 ? numero + hojasReservadas - 1 : 0;
            t.Texto(serie, numero, impresionPrueba);
            archivo = true;
            // the file drop carries the whole document, not its last sheet
        }
        numero = numeroGuardado;

        // The drop is written only after a successful graphic or text invoice, with the feature
        // enabled and the branch's cfd_pac set to the value tested here.
        if (archivo && t.correcto && gImprimirTicketFactura == QLatin1String("F") && gCfdArchivosHabilitado &&
            Txt(DMComun->QrySucursales.get(), "cfd_pac").trimmed() == QLatin1String("BUZONE")) {
            // The graphic invoice was summed on a single sheet, so its totals are in H(); a text
            // document may span several and keeps its overall totals in documento.
            const TTotalesHojaFactura& d = gEsFormatoCFCBB ? t.H() : t.texto.documento;
            TDatosArchivoFactura a;
            a.numero = numeroGuardado;
            a.moneda = t.moneda;
            a.abreviaturaMoneda = t.abreviatura;
            a.bruto = d.bruto;
            a.descuentos = d.descuento1 + d.bonificacion + d.descuento2;
            a.total = d.total;
            a.iva = d.iva;
            a.ieps = d.ieps;
            a.fechaHora = fechaHora;
            a.leyendaPago = t.leyendaPago;
            a.leyendaCredito = t.leyendaCredito;
            // A drop that fails makes the whole job fail, although the document has already been
            // printed.
            if (!GeneraArchivoFacturaElectronica(a, mensaje))
                t.correcto = false;
        }
    }
    // Emptied on success and failure alike. The checks at the top return before this point and
    // leave the rows in place.
    DMVenta->DataControlPagosFactura->EmptyDataSet();
    return t.correcto;
}

} // namespace

bool ImprimeDocumento(const QString& serie, int& numero, int& idMovimiento, bool soloPrepara,
                      bool abreCajon, bool impresionPrueba, const QDateTime& fechaHora, int& hojas,
                      QString& mensaje)
{
    // A replacement takes over the whole call, including the values returned through numero,
    // idMovimiento, hojas and mensaje; none of the checks in Imprime run then.
    if (ServiciosImprimeDocumento.ImprimeDocumento)
        return ServiciosImprimeDocumento.ImprimeDocumento(serie, numero, idMovimiento, soloPrepara,
                                                          abreCajon, impresionPrueba, fechaHora,
                                                          hojas, mensaje);
    return Imprime(serie, numero, idMovimiento, soloPrepara, abreCajon, impresionPrueba, fechaHora, hojas,
                   mensaje);
}
