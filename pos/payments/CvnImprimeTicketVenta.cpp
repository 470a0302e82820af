// The sale ticket: set-up, header, article lines (detailed or grouped) and
// totals; closing, drawer and printing.
#include <QDateTime>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsValida.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/payments/CvnImprimeTicketInterno.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnRepartoVenta.h"

using namespace ticket;

namespace {

bool EsPrecioRegalo(double precio)
{
    return std::fabs(precio - gTolerancia) < 1e-12;
}

// Lines left out of the ticket: no code, or no positive total unless it is
// a free article of a promotion.
bool SeOmite(const data::DataSet& g)
{
    return Texto(g, "Codigo").isEmpty()
        || (Numero(g, "Total") <= 0 && !EsPrecioRegalo(Numero(g, "Precio")));
}

QString CodigoBarrasRecibo(int folio, int idMovimiento)
{
    const QString recibo = TipoMov("tipo_recibo_impresion").trimmed();
    if (recibo.isEmpty())
        return {};
    const bool conCodigo = recibo.startsWith(QLatin1Char('B')) || recibo.startsWith(QLatin1Char('R'));
    const QString tipo = TipoOperacion();
    if (tipo == QLatin1String("S"))
        return conCodigo ? QStringLiteral("24") + QString::number(folio).rightJustified(10, u'0')
                         : QString();
    if (tipo == QLatin1String("O"))
        return conCodigo ? QStringLiteral("25") + QString::number(folio).rightJustified(10, u'0')
                         : QString();
    return QString::number(idMovimiento).rightJustified(12, u'0');
}

bool ReciboSinArticulos()
{
    return TipoMov("tipo_recibo_impresion").trimmed() == QLatin1String("B")
        && TipoOperacion().startsWith(QLatin1Char('S'));
}

QString Marcas(const QString& ieps, const QString& iva)
{
    if (TipoMov("desglosa_impuestos") != QLatin1String("S"))
        return {};
    return (ieps.isEmpty() ? QStringLiteral(" ") : ieps) + iva;
}

// Per-line texts A to F of the current sale line.
void TextosRenglonTicket(TTrabajoTicket& t)
{
    const data::DataSet& g = *DMVenta->DataGridVenta;
    for (QString& s : t.textosRenglon)
        s.clear();
    QString codigo = Texto(g, "Codigo");
    CodigoAImprimir(Texto(g, "Codigo"), codigo);
    t.textosRenglon[0] = codigo;

    const int folioRecuperado = g.FieldByName(QStringLiteral("Folio_recuperado")).AsInteger();
    const QString tipoRecuperado = Texto(g, "Tipo_recuperado");
    const QString tipo = TipoOperacion();
    if (folioRecuperado > 0
        && (tipoRecuperado == QLatin1String("O") || tipo == QLatin1String("O"))) {
        t.textosRenglon[1] = QuitaEspacios(QStringLiteral("#Orden ") + Entero(folioRecuperado));
        if (!Texto(g, "NumOrdenAlterno").trimmed().isEmpty())
            t.textosRenglon[1] += QStringLiteral(" / ") + Texto(g, "NumOrdenAlterno").trimmed();
    } else if (folioRecuperado > 0 && tipoRecuperado == QLatin1String("S")
               && tipo != QLatin1String("S")) {
        t.textosRenglon[1] = QuitaEspacios(QStringLiteral("#Mostra ") + Entero(folioRecuperado));
    }

    const double cantidad = Numero(g, "Cantidad");
    if (std::fabs(cantidad) != 1 && Numero(g, "Total") != 0)
        t.textosRenglon[2] = Cantidad(cantidad) + QStringLiteral("x ") + Moneda(Numero(g, "Precio"));

    const int gratis = g.FieldByName(QStringLiteral("cuantos_x_uno")).AsInteger();
    if (gratis != 0)
        t.textosRenglon[3] = (EsDevolucion() ? QStringLiteral("C_Grat ") + QString::number(-gratis)
                                             : QStringLiteral("Gratis ") + QString::number(gratis))
            + QLatin1Char(' ') + Primeros(Texto(g, "Descripcion"), t.anchoDescripcion - 9);
    const int obsequios = g.FieldByName(QStringLiteral("num_artic_gratis")).AsInteger();
    if (obsequios != 0)
        t.textosRenglon[4] =
            (EsDevolucion() ? QStringLiteral("C_Obsequ ") + QString::number(-obsequios)
                            : QStringLiteral("Obsequio ") + QString::number(obsequios))
            + QLatin1Char(' ') + Primeros(Texto(g, "Nombre_artic_gratis"), t.anchoDescripcion - 10);

    if (gUsaAtributos) {
        QString articulo, atributo1, atributo2, error;
        DMComun->SeparaLlaveArticulo(Texto(g, "Codigo"), articulo, atributo1, atributo2);
        if ((!atributo1.isEmpty() || !atributo2.isEmpty())
            && DMComun->LocalizaExistencia(articulo, atributo1, atributo2, QString(), gSucursal,
                                           error)) {
            int piezas = DMComun->DataExistencias->FieldByName(QStringLiteral("piezas_por_empaque"))
                             .AsInteger();
            if (piezas <= 0)
                piezas = 1;
            if (piezas > 1)
                t.textosRenglon[5] = atributo1
                    + (atributo2.isEmpty() ? QString() : QLatin1Char(' ') + atributo2)
                    + QStringLiteral(" de ") + FormateaNumero(QStringLiteral("###"), piezas);
        }
    }
}

// Serial and customs lines of a sale line.
void SeriesRenglonTicket(TTrabajoTicket& t, int idRenglon, int sangria, int maximo)
{
    data::DataSet* s = DMComun->DataGridSeriesAsignadas.get();
    if (!s || !s->Active() || s->IsEmpty())
        return;
    const QString margen(sangria, u' ');
    QString ultimoPedimento;
    s->SetFilterPredicate([idRenglon](const data::DataSet& c) {
        return c.FieldByName(QStringLiteral("IdSerie")).AsInteger() == idRenglon;
    });
    s->SetFiltered(true);
    s->First();
    while (!s->Eof() && t.correcto) {
        const QString pedimento = QuitaEspacios(Texto(*s, "NumPedimento"));
        if (!pedimento.isEmpty()) {
            if (!Texto(*s, "NumeroSerie").startsWith(QLatin1String("PEDI")))
                t.Linea(margen + QStringLiteral("Numero Serie  ") + QuitaEspacios(Texto(*s, "NumeroSerie")));
            if (pedimento != ultimoPedimento) {
                t.Linea(margen + QStringLiteral("No. Pedimento ") + pedimento);
                t.Ajustada(margen + QStringLiteral("Aduana        ") + QuitaEspacios(Texto(*s, "Aduana")),
                           false);
                t.Linea(margen + QStringLiteral("Fecha Entrada ")
                        + s->FieldByName(QStringLiteral("FechaEntrada")).AsDate().toString(QStringLiteral("dd/MM/yyyy")));
                ultimoPedimento = pedimento;
            }
            t.Linea(margen + QuitaEspacios(Texto(*s, "InfoAdicional")));
            s->Next();
            continue;
        }
        QString texto;
        QString info;
        while (!s->Eof() && texto.size() < maximo
               && QuitaEspacios(Texto(*s, "NumPedimento")).isEmpty()) {
            texto += QuitaEspacios(Texto(*s, "NumeroSerie")) + QLatin1Char(' ');
            info = Texto(*s, "InfoAdicional");
            s->Next();
        }
        if (!s->Eof())
            info = Texto(*s, "InfoAdicional");
        t.Linea(margen + QuitaEspacios(texto));
        t.Linea(margen + QuitaEspacios(info));
    }
    s->SetFiltered(false);
    s->SetFilterPredicate(nullptr);
}

void VendedorRenglonTicket(TTrabajoTicket& t, const QString& codigo)
{
    const QString clave = codigo.trimmed();
    if (clave.isEmpty())
        return;
    QString texto = clave;
    if (DMComun->LocalizaUsuario(clave))
        texto += QLatin1Char(' ') + Texto(*DMComun->DataUsuarios, "nombre");
    t.Linea(QuitaEspacios(texto.left(t.ancho)));
}

void ComponentesRenglonTicket(TTrabajoTicket& t, int idComponente)
{
    data::DataSet* c = DMComun->DataGridComponentes.get();
    if (!c || !c->Active())
        return;
    for (c->First(); !c->Eof() && t.correcto; c->Next()) {
        if (c->FieldByName(QStringLiteral("IdComponente")).AsInteger() != idComponente)
            continue;
        t.Linea(RellenaIzquierda(Entero(Numero(*c, "Cantidad")), 3) + QLatin1Char(' ')
                + Primeros(Texto(*c, "Descripcion"), t.ancho - 4));
    }
}

void LineaImporte(TTrabajoTicket& t, const QString& texto, double importe)
{
    t.Linea(RellenaDerecha(Primeros(texto, t.anchoDescripcion), t.anchoDescripcion)
            + RellenaIzquierda(Importe(importe), 12));
}

void DescuentosRenglon(TTrabajoTicket& t, const data::DataSet& g)
{
    const double precio = Numero(g, "Precio");
    const double cantidad = Numero(g, "Cantidad");
    const double descuento1 = Numero(g, "Descuento1");
    const double descuento2 = Numero(g, "Descuento2");
    const double bonificacion = Numero(g, "Bonificacion");
    // the sale's cents: the line's gross less what is printed is its total
    const TDescuentosLinea d =
        DescuentosLinea(precio, cantidad, descuento1, bonificacion, descuento2, Numero(g, "Total"));
    const double d1 = d.descuento1;
    const double d2 = d.descuento2;
    t.ahorro += d1 + d2 + d.bonificacion;
    const int muestra = TipoMov("muestra_descuentos").trimmed().toInt();
    auto porcentaje = [](double valor) { return QuitaEspacios(Importe(valor)) + QLatin1Char('%'); };

    if (TipoMov("muestra_total_neto_ticket") != QLatin1String("S")) {
        if (descuento1 > 0)
            LineaImporte(t, QStringLiteral("Descuento ")
                                + (descuento2 > 0 ? QStringLiteral("1 ") : QString())
                                + (descuento1 >= muestra ? porcentaje(descuento1) : QString()),
                         -d1);
        if (bonificacion > 0) {
            QString texto = QStringLiteral("Bonificacion ");
            const QString promocion = Texto(g, "que_promocion").trimmed();
            if (!promocion.isEmpty() && DMComun->LocalizaPromocion(promocion))
                texto = Primeros(Texto(*DMComun->DataPromociones, "descripcion"), t.anchoDescripcion);
            LineaImporte(t, texto, -d.bonificacion);
        }
        if (descuento2 > 0)
            LineaImporte(t, QStringLiteral("Descuento ")
                                + (descuento1 > 0 ? QStringLiteral("2 ") : QString())
                                + (descuento2 >= muestra ? porcentaje(descuento2) : QString()),
                         -d2);
        return;
    }
    if (descuento1 > 0 || descuento2 > 0) {
        QString texto = QStringLiteral("Incluye descuento");
        bool primero = false;
        if (descuento1 > 0 && descuento1 >= muestra) {
            texto += QStringLiteral(" de ") + Importe(descuento1) + QLatin1Char('%');
            primero = true;
        }
        if (descuento2 > 0 && descuento2 >= muestra)
            texto += (primero ? QStringLiteral(" + ") : QStringLiteral(" de ")) + Importe(descuento2)
                + QLatin1Char('%');
        t.Linea(texto);
    }
    if (bonificacion > 0)
        t.Linea(QStringLiteral("Incluye bonificacion de ") + Moneda(bonificacion));
}

void RenglonesDetalleTicket(TTrabajoTicket& t)
{
    data::DataSet& g = *DMVenta->DataGridVenta;
    for (g.First(); !g.Eof() && t.correcto; g.Next()) {
        if (SeOmite(g))
            continue;
        const QString marcas = Marcas(Texto(g, "cod_ieps"), Texto(g, "cod_iva"));
        t.anchoDescripcion = t.ancho - int(marcas.size()) - 12;
        TextosRenglonTicket(t);
        t.Linea(t.textosRenglon[1]);

        QString descripcion = Texto(g, "Descripcion");
        bool sinObservaciones = false;
        const QString tipoArticulo = Texto(g, "Tipo_articulo");
        if (DMComun->EsPerfil002()
            && (tipoArticulo == QLatin1String("J") || tipoArticulo == QLatin1String("G"))
            && !Texto(g, "Observaciones").isEmpty()) {
            descripcion = Texto(g, "Observaciones");
            sinObservaciones = true;
        }
        const double total = Numero(g, "Total");
        QString linea = RellenaDerecha(Primeros(descripcion, t.anchoDescripcion), t.anchoDescripcion);
        if (total != 0) {
            const double importe = TipoMov("muestra_total_neto_ticket") == QLatin1String("S")
                ? total
                : reparto::Centavos(Numero(g, "Precio") * Numero(g, "Cantidad"));
            linea += RellenaIzquierda(Importe(importe), 12) + marcas;
        } else {
            linea += QString(12, u' ');
        }
        t.Linea(linea);
        t.Linea(t.textosRenglon[2]);
        t.Linea(t.textosRenglon[0]);
        t.Linea(t.textosRenglon[5]);
        SeriesRenglonTicket(t, g.FieldByName(QStringLiteral("IdRenglonVenta")).AsInteger(), 0,
                            t.ancho - 12);
        DescuentosRenglon(t, g);

        const QString monedero = Texto(g, "IdMonedero").trimmed();
        if (!monedero.isEmpty()) {
            QString texto = QStringLiteral("**") + Ultimos4(monedero);
            if (!Texto(g, "AutorizacionMonedero").trimmed().isEmpty())
                texto += QStringLiteral(" Aut ") + Texto(g, "AutorizacionMonedero").trimmed();
            t.Linea(texto);
            t.Linea(QuitaEspacios(QStringLiteral("Saldo: ") + Moneda(Numero(g, "SaldoMonedero"))));
        }
        if (Numero(g, "ImporteDescuentoMonedero") != 0)
            t.Linea(QuitaEspacios(Importe(Numero(g, "ImporteDescuentoMonedero")))
                    + QStringLiteral(" Monedero ") + Cantidad(Numero(g, "PtjeDescuentoMonedero"))
                    + QLatin1Char('%'));
        t.Linea(t.textosRenglon[3]);
        t.Linea(t.textosRenglon[4]);
        if (!sinObservaciones)
            t.Ajustada(Texto(g, "Observaciones"), false, t.ancho - 12);
        if (TipoMov("pide_vendedor") == QLatin1String("P")) {
            VendedorRenglonTicket(t, Texto(g, "Num_vendedor1"));
            VendedorRenglonTicket(t, Texto(g, "Num_vendedor2"));
        }
        if (Texto(g, "Tiene_componentes") == QLatin1String("I")
            && g.FieldByName(QStringLiteral("Id_componente")).AsInteger() >= 1)
            ComponentesRenglonTicket(t, g.FieldByName(QStringLiteral("Id_componente")).AsInteger());
    }
}

void RenglonesAgrupadosTicket(TTrabajoTicket& t, int nivel)
{
    data::DataSet& g = *DMVenta->DataGridVenta;
    data::DataSet& w = *DMVenta->DataImpresionTicket;
    w.Close();
    w.CreateDataSet();
    w.EmptyDataSet();
    const QString campoCategoria = QStringLiteral("CodCate") + QString::number(nivel);
    for (g.First(); !g.Eof() && t.correcto; g.Next()) {
        if (SeOmite(g))
            continue;
        QString clave = g.FieldByName(campoCategoria).AsString().trimmed();
        QString descripcion;
        if (clave.isEmpty()) {
            clave = Texto(g, "Codigo");
            descripcion = Texto(g, "Descripcion");
        } else {
            QString error;
            descripcion = DMComun->LocalizaCategoria(QString::number(nivel), clave, error)
                ? Texto(*DMComun->DataCategorias, "descripcion")
                : clave;
        }
        const double d1 = Numero(g, "Descuento1"), d2 = Numero(g, "Descuento2"),
                     bonificacion = Numero(g, "Bonificacion");
        bool encontrado = false;
        for (w.First(); !w.Eof(); w.Next()) {
            // The stored key holds 6 characters: a longer key never matches.
            if (Texto(w, "Codigo") == clave && Numero(w, "Descuento1") == d1
                && Numero(w, "Descuento2") == d2 && Numero(w, "Bonificacion") == bonificacion) {
                encontrado = true;
                break;
            }
        }
        if (encontrado) {
            w.Edit();
            for (const char* campo : {"Cantidad", "Total", "Bonificacion", "ValorDescuentos"})
                w.FieldByName(QLatin1String(campo)).SetAsFloat(Numero(w, campo) + Numero(g, campo));
            w.Post();
            continue;
        }
        w.Append();
        w.FieldByName(QStringLiteral("Cantidad")).SetAsFloat(Numero(g, "Cantidad"));
        w.FieldByName(QStringLiteral("Codigo")).SetAsString(clave.left(6));
        w.FieldByName(QStringLiteral("Descripcion")).SetAsString(descripcion.left(30));
        w.FieldByName(QStringLiteral("precio")).SetAsFloat(Numero(g, "Precio"));
        w.FieldByName(QStringLiteral("Total")).SetAsFloat(Numero(g, "Total"));
        w.FieldByName(QStringLiteral("Descuento1")).SetAsFloat(d1);
        w.FieldByName(QStringLiteral("Descuento2")).SetAsFloat(d2);
        w.FieldByName(QStringLiteral("Bonificacion")).SetAsFloat(bonificacion);
        w.FieldByName(QStringLiteral("ValorDescuentos")).SetAsFloat(Numero(g, "ValorDescuentos"));
        w.FieldByName(QStringLiteral("CodIeps")).SetAsString(Texto(g, "cod_ieps"));
        w.FieldByName(QStringLiteral("CodIva")).SetAsString(Texto(g, "cod_iva"));
        w.Post();
    }

    const bool conCodigoBarras = !gTicketPrefijoCodigoBarras.isEmpty()
        && !gTicketSecuenciaCodigoBarras.isEmpty()
        && gTicketOperacionesCodigoBarras.contains(TipoMov("codigo_movimiento").trimmed());
    for (w.First(); !w.Eof() && t.correcto; w.Next()) {
        const double cantidad = Numero(w, "Cantidad");
        const double total = Numero(w, "Total");
        const QString textoCantidad =
            std::fabs(cantidad) != 1 && total != 0 ? Cantidad(cantidad) : QStringLiteral("1");
        const QString marcas = Marcas(Texto(w, "CodIeps"), Texto(w, "CodIva"));
        t.anchoDescripcion = t.ancho - int(marcas.size()) - 17;
        QString linea = RellenaDerecha(textoCantidad.left(5), 5)
            + RellenaDerecha(Primeros(Texto(w, "Descripcion"), t.anchoDescripcion), t.anchoDescripcion);
        linea += total != 0 ? RellenaIzquierda(Importe(total), 12) + marcas : QString(12, u' ');
        t.Linea(linea);
        const double descuentos = Numero(w, "ValorDescuentos");
        t.ahorro += descuentos;
        if (descuentos != 0)
            t.Linea(QStringLiteral("Incluye descuento de ") + Importe(descuentos));
        if (conCodigoBarras) {
            const QString digitos =
                gTicketPrefijoCodigoBarras + Texto(w, "Codigo").trimmed().rightJustified(4, u'0');
            t.Linea(QStringLiteral("&CBarras&=") + digitos + DigitoVerificador(digitos));
        }
    }
    w.Close();
}

void DescuentosFinVentaTicket(TTrabajoTicket& t)
{
    const data::DataSet& v = *DMVenta->DataVenta;
    const int n = t.ancho - 14;
    const double descuento = Numero(v, "DescuentoFinVenta");
    if (descuento != 0) {
        // the discount the total took off, not its unrounded percentage
        const double importe = ImporteDescuentoFinVenta(Numero(v, "SubTotal"), descuento);
        t.ahorro += importe;
        t.Columnas(QStringLiteral("Descuento ") + FormateaNumero(QStringLiteral("#,##0.00"), descuento)
                       + QLatin1Char('%'),
                   n, Importe(-importe), 14);
    }
    const double bonifica = Numero(v, "BonificaFinVenta");
    if (bonifica != 0) {
        t.ahorro += bonifica;
        double puntos = 0;
        data::DataSet& fp = *DMVenta->DataFormasPago;
        for (fp.First(); !fp.Eof() && t.correcto; fp.Next()) {
            const double pagado = Numero(fp, "CantPagada");
            if (pagado > 0 && Texto(fp, "PuntosOtorga").trimmed() == QLatin1String("-1")) {
                t.Columnas(Primeros(QStringLiteral("BONIF. ") + Texto(fp, "Descripcion").trimmed(), n),
                           n, Moneda(-pagado), 14);
                puntos += pagado;
            }
        }
        fp.First();
        const double resto = bonifica - puntos;
        if (std::fabs(resto) > 1e-9)
            t.Columnas(QStringLiteral("Bonificacion"), n, Importe(-resto), 14);
    }
}

void ImpuestosTicket(TTrabajoTicket& t)
{
    data::DataSet& x = *DMVenta->DataTaxVenta;
    const int n = t.ancho - 14;
    for (x.First(); !x.Eof() && t.correcto; x.Next()) {
        double importe = Numero(x, "ImporteImpuesto");
        if (Texto(x, "CodImpuesto").isEmpty() || importe <= 0)
            continue;
        if (!gMonedaFactura.isEmpty() && gTipoCambio != 0)
            importe = RedondeaMultiplo(importe / gTipoCambio, 0.01);
        t.Columnas((Texto(x, "CodImpuesto") + QLatin1Char(' ') + Texto(x, "descripcion")).left(n), n,
                   Importe(importe), 14);
    }
}

void TotalTicket(TTrabajoTicket& t)
{
    const double total = Numero(*DMVenta->DataVenta, "Total");
    t.Columnas(QStringLiteral("TOTAL"), t.ancho - 14, Moneda(total), 14);
    if (TipoMov("imprime_total_con_letras") == QLatin1String("S"))
        t.Ajustada(ImporteConLetra(total, t.moneda, t.sufijoMoneda), false);
    const QString tipo = TipoOperacion();
    if (!gLeyendaPromocion.isEmpty() && (tipo == QLatin1String("S") || tipo == QLatin1String("C"))) {
        t.Vacia();
        t.Ajustada(gLeyendaPromocion, false);
    }
}

} // namespace

namespace ticket {

void EncabezadoTicket(TTrabajoTicket& t)
{
    if (!t.correcto)
        return;
    t.Ajustada(TipoMov("leyenda_endoso_arriba"), true);
    for (const char* campo : {"leyenda_arriba1", "leyenda_arriba2", "leyenda_arriba3"})
        t.Ajustada(Caja(campo), true);
    t.Vacia();
    if (TipoMov("imprime_domicilio_fiscal") == QLatin1String("S"))
        DomicilioFiscal(t);
    if (TipoMov("imprime_domicilio_sucursal") == QLatin1String("S"))
        DomicilioSucursal(t);

    // a customer of the sale's own: the general public (customer 0), chosen
    // or not, is all the movement keeps, so a reprint names the same
    const data::DataSet& v = *DMVenta->DataVenta;
    if (v.FieldByName(QStringLiteral("NumeroCliente")).AsInteger() >= 1) {
        const data::DataSet& c = *DMComun->DataClientes;
        QString numero = QStringLiteral("No.Cliente ") + Texto(c, "numero_cliente") + QLatin1Char('(')
            + Texto(c, "sucursal") + QLatin1Char(')');
        if (!Texto(c, "codigo_alterno").trimmed().isEmpty())
            numero += QStringLiteral(" /") + Texto(c, "codigo_alterno");
        t.Ajustada(numero, true);
        t.Ajustada(Texto(c, "nombre"), true);
        const bool entrega = TipoMov("datos_cliente_imprimir") == QLatin1String("E");
        const char* const normal[] = {"direccion", "colonia", "delegacion", "codigo_postal", "ciudad"};
        const char* const deEntrega[] = {"direccion_entrega", "colonia_entrega", "delegacion_entrega",
                                         "codigo_postal_entrega", "ciudad_entrega"};
        const char* const* campos = entrega ? deEntrega : normal;
        for (int i = 0; i < 3; ++i)
            t.Ajustada(Texto(c, campos[i]), true);
        t.Ajustada(Texto(c, campos[3]) + QLatin1Char(' ') + Texto(c, campos[4]), true);
        if (!Texto(c, "rfc").trimmed().isEmpty())
            t.Ajustada(Generales("sigla_rfc") + QLatin1Char(' ') + Texto(c, "rfc"), true);
        if (!Texto(c, "telefono").trimmed().isEmpty())
            t.Ajustada(QStringLiteral("Tel: ") + Texto(c, "telefono"), true);
        t.Vacia();
    }
    t.Centrada(TipoMov("descripcion"));
    if (!Texto(v, "MotivoDevolucion").isEmpty() && EsDevolucion()) {
        t.Centrada(Texto(v, "MotivoDevolucion"));
        if (!gAutorizoDevolucion.isEmpty())
            t.Centrada(QStringLiteral("Autorizo: ") + gAutorizoDevolucion);
    }
    LineaReimpresion(t);
    t.Vacia();
    LineaVendedor(t);
    LineaCajero(t, gOperacionReimpresion ? gNombreCajeroRecuperado
                                         : Texto(v, "NombreCajero").trimmed());
    LineaCajaFecha(t);
    LineasFolio(t, true);
    t.Vacia();
}

void RenglonesTicket(TTrabajoTicket& t)
{
    if (!t.correcto || ReciboSinArticulos())
        return;
    data::DataSet& g = *DMVenta->DataGridVenta;
    const data::DataSet::Bookmark marca = g.GetBookmark();
    const QString depto = TipoMov("imprime_ticket_depto").trimmed();
    data::DataSet* series = DMComun->DataGridSeriesAsignadas.get();
    const bool sinSeries = !series || !series->Active() || series->IsEmpty();
    if (!depto.isEmpty() && depto >= QLatin1String("1") && depto <= QLatin1String("6") && sinSeries)
        RenglonesAgrupadosTicket(t, depto.left(1).toInt());
    else
        RenglonesDetalleTicket(t);
    if (marca)
        g.GotoBookmark(marca);
}

void TotalesTicket(TTrabajoTicket& t)
{
    if (!t.correcto)
        return;
    if (TipoOperacion() == QLatin1String("B")) {
        AbonosTicket(t);
        return;
    }
    const data::DataSet& v = *DMVenta->DataVenta;
    t.Linea(QString(t.ancho, u'='));
    if (Generales("precios_con_impuesto_incluido") != QLatin1String("S")) {
        t.Linea(RellenaIzquierda(RellenaDerecha(QStringLiteral("SUBTOTAL"), 20)
                                     + Importe(Numero(v, "SubTotal")),
                                 t.ancho));
        DescuentosFinVentaTicket(t);
        ImpuestosTicket(t);
        TotalTicket(t);
        PagosTicket(t);
        return;
    }
    if (Numero(v, "DescuentoFinVenta") != 0 || Numero(v, "BonificaFinVenta") != 0) {
        t.Columnas(QStringLiteral("SUBTOTAL"), t.ancho - 14, Importe(Numero(v, "SubTotal")), 14);
        DescuentosFinVentaTicket(t);
    }
    TotalTicket(t);
    PagosTicket(t);
    if (TipoMov("desglosa_impuestos") != QLatin1String("N"))
        ImpuestosTicket(t);
}

} // namespace ticket

bool ImprimeTicketVentaPropio(int folio, int idMovimiento, bool abreCajon,
                              const QDateTime& fechaHora, QString& mensaje)
{
    mensaje.clear();
    if (!DMComun || !DMVenta) {
        mensaje = QStringLiteral("No hay una venta que imprimir");
        return false;
    }
    TTrabajoTicket t;
    t.folio = folio;
    t.idMovimiento = idMovimiento;
    t.fechaHora = fechaHora;
    if (gMonedaFactura.isEmpty()) {
        t.moneda = QStringLiteral("PESOS");
        t.sufijoMoneda = QStringLiteral("M.N.");
    } else {
        DescripcionFormaPago(gMonedaFactura, t.moneda);
    }
    t.codigoBarras = CodigoBarrasRecibo(folio, idMovimiento);
    t.CargaImpresoraTicket();
    t.nombreTrabajo = QStringLiteral("Ticket_Caja") + QString::number(gCaja);
    ImprimeLogo(t);
    DMComun->LocalizaSucursal(gSucursal);
    if (!t.Crea(QStringLiteral("Ticket_Caja"))) {
        mensaje = t.mensaje;
        if (abreCajon)
            AbreCajonTicket();
        return false;
    }
    EncabezadoTicket(t);
    RenglonesTicket(t);
    TotalesTicket(t);
    PieTicket(t);
    const bool entero = t.Cierra();
    // The drawer opens even when the text failed: the change is still due.
    if (abreCajon)
        AbreCajonTicket();
    if (!entero) {
        mensaje = t.mensaje;
        return false;
    }
    const bool impreso =
        ImprimeTrabajo(t, t.codigoBarras, TipoMov("imprime_logo_empresa") == QLatin1String("S"),
                       TipoMov("numero_copias_a_imprimir").trimmed().toInt());
    ImprimeVouchers(t);
    mensaje = t.mensaje;
    return impreso;
}
