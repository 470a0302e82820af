#include "pos/customers/CvnRecuperaDocumentos.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "pos/customers/CvnBuscaMostrador.h"
#include "pos/customers/CvnBuscaOrdenes.h"
#include "pos/customers/CvnTerminaOrdenes.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideMonto.h"
#include "pos/sale/CvnPideOpciones.h"

namespace {

QString Tipo(const char* columna)
{
    return DMComun->DataTipoMov->FieldByName(QLatin1String(columna)).AsString().trimmed();
}

QChar Letra(const QString& texto)
{
    return texto.isEmpty() ? QChar(' ') : texto.at(0);
}

QChar Clase()
{
    return Letra(Tipo("tipo_de_operacion"));
}

bool EsDevolucion()
{
    return Tipo("tipo_movim") == "E";
}

data::DataSet& Venta()
{
    return *DMVenta->DataVenta;
}

QString Cajero()
{
    return Venta().FieldByName("Cajero").AsString();
}

// The audit text of the operation type's authorisation.
QString DatosAuditoria()
{
    return "Operacion " + Tipo("codigo_movimiento") + " " +
           FormateaNumero(gFormatoMoneda, Venta().FieldByName("Total").AsFloat());
}

bool AutorizaOperacion()
{
    gDatosAuditoria = DatosAuditoria();
    return DerechoNivelPrecio(true, Cajero(), Tipo("requiere_autorizacion"));
}

// A line of the sale already holding document `numero` of that kind.
bool YaRecuperado(QChar tipo, int numero)
{
    data::DataSet& g = *DMVenta->DataGridVenta;
    const auto marca = g.GetBookmark();
    bool hay = false;
    for (g.First(); !g.Eof() && !hay; g.Next())
        hay = g.FieldByName("Tipo_recuperado").AsString() == QString(tipo) &&
              g.FieldByName("Folio_recuperado").AsInteger() == numero;
    if (marca && g.BookmarkValid(marca))
        g.GotoBookmark(marca);
    return hay;
}

// The current line when it is still empty, else a new one at the end.
void NuevoRenglon()
{
    data::DataSet& g = *DMVenta->DataGridVenta;
    if (g.IsEmpty() || !g.FieldByName("Codigo").AsString().trimmed().isEmpty())
        g.Append();
    else
        g.Edit();
}

QString Llave(const QString& codigo, const QString& atributo1, const QString& atributo2)
{
    QString llave;
    DMComun->UneLlaveArticulo(codigo, atributo1, atributo2, llave);
    return llave;
}

bool ValidaRenglon(QObject* grid)
{
    int folio = 0, orden = 0;
    return DMVenta->ValidaRenglonVenta(grid, false, false, false, folio, orden);
}

// After a save, the operation's receipt: the ticket, or its number shown.
void ImprimeRecibo(int numero, const QDateTime& fechaHora, bool anticipo, QString& mensaje)
{
    const QString recibo = Tipo("tipo_recibo_impresion");
    if (recibo == "B" || recibo == "R" || recibo == "S") {
        QString error;
        if (!ImprimeTicketVenta(numero, 0, anticipo, fechaHora, error))
            mensaje = error;
    } else if (recibo == "P") {
        MuestraAviso(false, false, "Operación número " + QString::number(numero));
    }
}

bool TransaccionPropia(bool& propia, QString& mensaje)
{
    data::Connection& c = *DMComun->Conexion0();
    propia = !c.InTransaction();
    if (propia && !c.BeginTrans()) {
        mensaje = c.LastError();
        return false;
    }
    return true;
}

void TerminaTransaccion(bool propia, bool exito)
{
    if (!propia)
        return;
    data::Connection& c = *DMComun->Conexion0();
    if (!exito || !c.CommitTrans())
        c.RollbackTrans();
}

} // namespace

// --- counter sales --------------------------------------------------------------------

void RecuperaVentaMostrador(int numero, QObject* grid)
{
    if (gFolioMostradorRecuperado != 0 && Clase() == 'S') {
        MuestraAviso(false, false,
                     QStringLiteral("Venta de mostrador ya recuperada. Primero termine esta operación"));
        return;
    }
    if (numero == 0 && !BuscaVentaMostrador(numero))
        return;
    if (numero <= 0 || !DMVenta->AbreMostradorMaestro(QString::number(numero), " DESC"))
        return;
    const data::Query& m = *DMVenta->DataMostradorMaestro;
    DMVenta->AbreMostradorDetalle(QString::number(numero));
    if (YaRecuperado('S', numero)) {
        MuestraAviso(false, false, "Venta de mostrador " + QString::number(numero) + " ya recuperada");
        return;
    }
    QString mensaje;
    if (!AsignaClienteRecuperado(m.FieldByName("num_cliente").AsInteger(),
                                 m.FieldByName("suc_cliente").AsString(), mensaje) ||
        !AsignaVendedorRecuperado(m.FieldByName("num_vendedor").AsString(), mensaje)) {
        MuestraAviso(false, false, mensaje);
        return;
    }
    if (!ConfirmaRecuperarMostrador(Letra(m.FieldByName("estatus_operacion").AsString().trimmed())))
        return;

    gMostradorRecuperado = true;
    Venta().Edit();
    Venta().FieldByName("DescuentoFinVenta").SetAsFloat(m.FieldByName("descuento_fin_venta").AsFloat());
    Venta().FieldByName("BonificaFinVenta").SetAsFloat(m.FieldByName("bonifica_fin_venta").AsFloat());
    Venta().Post();
    data::Query& d = *DMVenta->DataMostradorDetalle;
    data::DataSet& g = *DMVenta->DataGridVenta;
    if (d.Active()) {
        for (d.First(); !d.Eof(); d.Next()) {
            const QString articulo = d.FieldByName("cod_articulo").AsString().trimmed();
            const QString depto = d.FieldByName("cod_depto").AsString().trimmed();
            const bool esDepto = articulo.isEmpty() && !depto.isEmpty();
            const QString llave = esDepto ? depto
                                          : Llave(d.FieldByName("cod_articulo").AsString(),
                                                  d.FieldByName("cod_atributo1").AsString(),
                                                  d.FieldByName("cod_atributo2").AsString());
            NuevoRenglon();
            g.FieldByName("Cantidad").SetAsFloat(d.FieldByName("cantidad").AsFloat());
            g.FieldByName("CantidadPrevia").SetAsFloat(0);
            g.FieldByName("EsDepartamento").SetAsBoolean(esDepto);
            g.FieldByName("Codigo").SetAsString(llave);
            g.FieldByName("CodigoPrevio").SetAsString(llave);
            for (const auto& [campo, previo, columna] :
                 {std::tuple{"Precio", "PrecioPrevio", "precio"},
                  std::tuple{"Descuento1", "DescuentoPrevio1", "descuento"},
                  std::tuple{"Descuento2", "DescuentoPrevio2", "descuento2"},
                  std::tuple{"Bonificacion", "BonificacionPrevia", "bonificacion"}}) {
                const double valor = d.FieldByName(QLatin1String(columna)).AsFloat();
                g.FieldByName(QLatin1String(campo)).SetAsFloat(valor);
                g.FieldByName(QLatin1String(previo)).SetAsFloat(valor);
            }
            g.FieldByName("Tipo_recuperado").SetAsString("S");
            g.FieldByName("Folio_recuperado").SetAsInteger(numero);
            g.FieldByName("Observaciones").SetAsString(d.FieldByName("observaciones").AsString());
            g.FieldByName("Numero_recibo").SetAsInteger(d.FieldByName("numero_recibo").AsInteger());
            g.FieldByName("Num_vendedor1").SetAsString(d.FieldByName("num_vendedor1").AsString());
            g.FieldByName("Num_vendedor2").SetAsString(d.FieldByName("num_vendedor2").AsString());
            if (ValidaRenglon(grid))
                gFolioMostradorRecuperado = numero;
        }
    }
    gMostradorRecuperado = false;
}

bool ConfirmaRecuperarMostrador(QChar estatus)
{
    if ((estatus != 'C' && estatus != 'T') || Clase() == 'C')
        return true;
    const QString pregunta = QStringLiteral("Venta de mostrador ya ") +
                             (estatus == 'T' ? "cobrada" : "cancelada") + ". Recuperarla de nuevo ?";
    return PreguntaSN(0, pregunta, ui::Answer::Yes) && PideAutorizacion(32);
}

bool TerminaVentaMostrador()
{
    const QString descripcion = Tipo("descripcion");
    QChar accion = ' ';
    if (gFolioMostradorRecuperado >= 1 && Clase() == 'S') {
        const QChar opcion = PideOpciones(descripcion, "&Terminar", "&Cancelar");
        if (opcion == '1')
            accion = 'T';
        else if (opcion == '2' && PideAutorizacion(7))
            accion = 'C';
    } else if (PreguntaSN(0, "Terminar " + descripcion + " ?", ui::Answer::Yes)) {
        accion = 'T';
    }
    if (accion == ' ')
        return false;

    QString mensaje;
    if (!ValidaClienteVenta(mensaje)) {
        MuestraAviso(false, true, mensaje);
        return false;
    }
    if (!AutorizaOperacion())
        return false;
    DMVenta->CalculaTotalVenta();
    QDateTime fechaHora;
    DMComun->FechaHoraServidor(fechaHora);
    bool propia = false;
    if (!TransaccionPropia(propia, mensaje)) {
        MuestraAviso(false, true, mensaje);
        return false;
    }
    int numero = gFolioMostradorRecuperado;
    bool ok;
    if (accion == 'T') {
        if (numero < 1) {
            QString error;
            numero = ObtieneFolio(*DMComun->Conexion0(), "FVM", 0, error);
            if (numero <= 0)
                mensaje = error.isEmpty() ? QStringLiteral("No se pudo obtener el folio FVM") : error;
        }
        ok = mensaje.isEmpty() && RegistraMostrador(numero, mensaje, fechaHora) &&
             RegistraMostradorDetalle(numero, mensaje);
    } else {
        ok = ActualizaEstatusMostrador(numero, 0, 'C', fechaHora, QString(), mensaje);
    }
    if (ok && gFolioCotizacionRecuperado > 0 && Clase() != 'C' &&
        Tipo("eliminar_cotizacion") == "S" && !ExisteCotizacionEntrega(gFolioCotizacionRecuperado))
        ok = BorraCotizacion(gFolioCotizacionRecuperado, mensaje);
    ok = ok && mensaje.isEmpty();
    TerminaTransaccion(propia, ok);
    if (ok && accion == 'T')
        ImprimeRecibo(numero, fechaHora, false, mensaje);
    if (!mensaje.isEmpty())
        MuestraAviso(false, true, mensaje);
    return ok && mensaje.isEmpty();
}

// --- service orders ---------------------------------------------------------------------

bool ValidaOrdenRecuperable(QChar estatus, bool muestra, double anticipo)
{
    QString mensaje;
    const bool salidaSinPago = Tipo("salida_sin_pago") == "S";
    if (!salidaSinPago) {
        if (estatus != 'D' && estatus != 'T')
            mensaje = estatus == 'E'   ? QStringLiteral("Orden no recuperable porque ya fue entregada")
                      : estatus == 'C' ? QStringLiteral("Orden no recuperable porque ya fue cancelada")
                                       : QStringLiteral("Orden no recuperable por no estar terminada");
    } else if (!EsDevolucion()) {
        if (estatus != 'R' || anticipo >= 0)
            mensaje = QStringLiteral("Orden no recuperable por no tener anticipo que pagar");
    } else if (anticipo <= 0) {
        mensaje = QStringLiteral("Orden no recuperable por no tener anticipo a devolver");
    }
    if (!mensaje.isEmpty() && muestra)
        MuestraAviso(false, false, mensaje);
    return mensaje.isEmpty();
}

namespace {

// The sale header's customer and salesperson, put back when a recovery that
// took them from the order brings no line.
class TClienteVendedorVenta {
public:
    TClienteVendedorVenta()
    {
        for (const char* c : kCampos)
            valores_ << Venta().FieldByName(QLatin1String(c)).AsVariant();
    }
    void Restaura() const
    {
        data::DataSet& v = Venta();
        bool cambio = false;
        for (int i = 0; i < valores_.size(); ++i)
            cambio = cambio || v.FieldByName(QLatin1String(kCampos[i])).AsVariant() != valores_[i];
        if (!cambio)
            return;
        v.Edit();
        for (int i = 0; i < valores_.size(); ++i)
            v.FieldByName(QLatin1String(kCampos[i])).SetAsVariant(valores_[i]);
        v.Post();
        const int cliente = v.FieldByName("NumeroCliente").AsInteger();
        if (cliente > 0)
            DMComun->LocalizaCliente(cliente, v.FieldByName("SucursalCliente").AsString());
    }

private:
    static constexpr const char* kCampos[] = {"NumeroCliente", "SucursalCliente", "GrupoCliente",
                                              "RfcCliente",    "NombreCliente",   "CodigoVendedor",
                                              "NombreVendedor"};
    QVariantList valores_;
};

} // namespace

bool RecuperaOrdenServicio(int numero, QObject* grid)
{
    if (gFolioOrdenServicioRecuperado != 0 && Clase() == 'O' && !EsDevolucion()) {
        MuestraAviso(false, false,
                     QStringLiteral("Orden de servicio ya recuperada. Primero termine esta operación"));
        return false;
    }
    // Without a number the cashier picks an order in the browser; a number
    // comes from a receipt's code and is the folio of the sale that took
    // the order(s), which series "FOR" numbers apart from that folio.
    const bool elegida = numero == 0;
    if (elegida) {
        if (!BuscaOrdenServicio(numero) || numero <= 0 ||
            !DMVenta->AbreOrdenesServicio(QString::number(numero), " DESC", 0))
            return false;
    } else if (numero <= 0 || !DMVenta->AbreOrdenesServicio(QString(), QString(), numero)) {
        return false;
    }
    data::Query& o = *DMVenta->DataOrdenes;
    for (o.First(); !o.Eof(); o.Next()) {
        const int orden = o.FieldByName("numero_orden").AsInteger();
        if (o.FieldByName("id_orden").AsInteger() == 1 && YaRecuperado('O', orden)) {
            MuestraAviso(false, false, "Orden de servicio " + QString::number(orden) + " ya recuperada");
            return false;
        }
    }
    o.First();
    // a refused recovery leaves the sale as it was before the code
    const TClienteVendedorVenta antes;
    QString mensaje;
    if (!AsignaClienteRecuperado(o.FieldByName("num_cliente").AsInteger(),
                                 o.FieldByName("suc_cliente").AsString(), mensaje) ||
        !AsignaVendedorRecuperado(o.FieldByName("cod_vendedor1").AsString(), mensaje)) {
        antes.Restaura();
        MuestraAviso(false, false, mensaje);
        return false;
    }
    const QChar estatus = Letra(o.FieldByName("estatus_orden").AsString().trimmed());
    if (!ValidaOrdenRecuperable(estatus, true, o.FieldByName("anticipo_recibe").AsFloat())) {
        antes.Restaura();
        return false;
    }

    // Each sale line is one order and carries that order's own number, the
    // one the posting marks delivered or cancelled.
    struct Renglon {
        int orden;
        QString llave;
        double precio, cantidad;
    };
    QList<Renglon> renglones;
    if (estatus == 'D' && !EsDevolucion()) {
        if (PideTerminaOrdenes(elegida)) {
            data::DataSet& t = *DMVenta->DataTerminaOrden;
            for (t.First(); !t.Eof(); t.Next())
                if (t.FieldByName("IdOrden").AsInteger() == 1)
                    renglones.append({t.FieldByName("NumeroOrden").AsInteger(),
                                      Llave(t.FieldByName("CodArticulo").AsString(),
                                            t.FieldByName("CodAtributo1").AsString(),
                                            t.FieldByName("CodAtributo2").AsString()),
                                      t.FieldByName("Precio").AsFloat(),
                                      t.FieldByName("Cantidad").AsFloat()});
        }
    } else {
        for (o.First(); !o.Eof(); o.Next())
            if (o.FieldByName("id_orden").AsInteger() == 1)
                renglones.append({o.FieldByName("numero_orden").AsInteger(),
                                  Llave(o.FieldByName("cod_articulo").AsString(),
                                        o.FieldByName("cod_atributo1").AsString(),
                                        o.FieldByName("cod_atributo2").AsString()),
                                  o.FieldByName("precio").AsFloat(),
                                  o.FieldByName("cantidad_articulos").AsFloat()});
    }
    data::DataSet& g = *DMVenta->DataGridVenta;
    double anticipos = 0;
    bool recuperada = false;
    for (const Renglon& r : renglones) {
        // the order's own main row (id_orden 1) gives the other values of its line
        for (o.First(); !o.Eof(); o.Next())
            if (o.FieldByName("id_orden").AsInteger() == 1 && o.FieldByName("numero_orden").AsInteger() == r.orden)
                break;
        if (o.Eof())
            o.First();
        // the empty line the cashier types into (the one a scanned receipt
        // leaves) takes the first order, as a counter sale's first line
        NuevoRenglon();
        g.FieldByName("Cantidad").SetAsFloat(r.cantidad);
        g.FieldByName("CantidadPrevia").SetAsFloat(0);
        g.FieldByName("Precio").SetAsFloat(r.precio);
        g.FieldByName("PrecioPrevio").SetAsFloat(r.precio);
        g.FieldByName("Codigo").SetAsString(r.llave);
        g.FieldByName("CodigoPrevio").SetAsString(r.llave);
        g.FieldByName("NumOrdenAlterno").SetAsString(o.FieldByName("numero_alterno").AsString());
        for (const auto& [campo, previo, columna] :
             {std::tuple{"Descuento1", "DescuentoPrevio1", "descuento"},
              std::tuple{"Descuento2", "DescuentoPrevio2", "descuento2"},
              std::tuple{"Bonificacion", "BonificacionPrevia", "bonificacion"}}) {
            const double valor = o.FieldByName(QLatin1String(columna)).AsFloat();
            g.FieldByName(QLatin1String(campo)).SetAsFloat(valor);
            g.FieldByName(QLatin1String(previo)).SetAsFloat(valor);
        }
        g.FieldByName("Tipo_recuperado").SetAsString("O");
        g.FieldByName("Folio_recuperado").SetAsInteger(r.orden);
        g.FieldByName("Observaciones").SetAsString(o.FieldByName("observaciones").AsString());
        g.FieldByName("Numero_recibo").SetAsInteger(o.FieldByName("numero_recibo").AsInteger());
        g.FieldByName("Num_vendedor1").SetAsString(o.FieldByName("cod_vendedor1").AsString());
        g.FieldByName("Num_vendedor2").SetAsString(o.FieldByName("cod_vendedor2").AsString());
        const double anticipo = o.FieldByName("anticipo_recibe").AsFloat();
        if (anticipo > 0)
            g.FieldByName("AnticipoPagado").SetAsFloat(anticipo);
        if (ValidaRenglon(grid)) {
            recuperada = true;
            gFolioOrdenServicioRecuperado = r.orden;
            if (anticipo > 0)
                anticipos += anticipo;
        }
    }
    DMVenta->SumaAnticipoPagado(anticipos);
    if (!recuperada)
        antes.Restaura();
    return recuperada;
}

namespace {

bool ImporteMinimo(QString& mensaje)
{
    const double minimo = DMComun->DataTipoMov->FieldByName("importe_minimo_apartado").AsFloat();
    if (minimo > 0 && minimo > Venta().FieldByName("Total").AsFloat()) {
        mensaje = "El importe mínimo de esta operación debe ser " + FormateaNumero(gFormatoMoneda, minimo);
        return false;
    }
    return true;
}

} // namespace

bool TerminaOrdenServicio(bool& continuaPago)
{
    QDateTime fechaHora;
    DMComun->FechaHoraServidor(fechaHora);
    double anticipo = 0;
    gAnticipoOrdenServicio = 0;
    continuaPago = DMComun->DataTipoMov->FieldByName("ptje_minimo_pago_apartado").AsFloat() > 0 ||
                   Tipo("termina_ordenes_en_ventas") == "S" || EsDevolucion();
    DMVenta->CalculaTotalVenta();
    QString mensaje;
    bool ok = ValidaClienteVenta(mensaje) && ImporteMinimo(mensaje);
    if (ok && !continuaPago) {
        ok = AutorizaOperacion();
        if (ok) {
            anticipo = Venta().FieldByName("Total").AsFloat();
            ok = PideMonto(QStringLiteral("Importe Anticipo"), QString(), anticipo,
                           Venta().FieldByName("Total").AsFloat(), 0) &&
                 ValidaAnticipoApartado(mensaje, anticipo);
        }
        if (ok && anticipo > 0) {
            // an advance typed is money taken: the payment takes it and the
            // posting writes the orders under its folio, so that the
            // receipt carries the code that recovers them
            gAnticipoOrdenServicio = anticipo;
            continuaPago = true;
        } else if (ok) {
            bool propia = false;
            int numero = 0;
            ok = TransaccionPropia(propia, mensaje) &&
                 RegistraOrdenServicio(0, false, numero, mensaje, fechaHora, anticipo);
            ok = ok && mensaje.isEmpty();
            TerminaTransaccion(propia, ok);
            if (ok)
                ImprimeRecibo(numero, fechaHora, anticipo != 0, mensaje);
        }
    }
    if (!mensaje.isEmpty())
        MuestraAviso(false, true, mensaje);
    return ok && mensaje.isEmpty();
}

bool ValidaTerminaApartado()
{
    DMVenta->CalculaTotalVenta();
    QString mensaje;
    if (!ImporteMinimo(mensaje)) {
        MuestraAviso(false, false, mensaje);
        return false;
    }
    return AutorizaOperacion();
}
