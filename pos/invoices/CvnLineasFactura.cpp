/*
 * Turns the sale grid into the lines a document prints and works out, in cents, the figures each
 * one shows. ArmaLineasImpresion comes first: it rebuilds DataImpresionFacturas from DataGridVenta
 * and, unless the job only prepares, gathers the payments from the cut details and condenses them
 * into a text. SumaLineaFactura then takes the current print row, adds it to the sheet and
 * document totals held in TImpresionFactura and writes the shown amounts back to the row. Rows
 * have to be passed in ascending order, because the tax cents and the closing difference depend on
 * what earlier rows added. ReiniciaHojaFactura belongs between sheets and clears only what is kept
 * per sheet.
 */
#include "pos/invoices/CvnLineasFactura.h"

#include <QStringList>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "pos/cut/CvnCorte.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

// A field the dataset lacks reads as an empty string instead of failing, so the same code can read
// sets with different columns.
QString Txt(const data::DataSet& d, const char* campo)
{
    const data::Field* f = d.FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

// As Txt does, but a missing field counts as 0 and so drops out of sums and comparisons with zero.
double Num(const data::DataSet& d, const char* campo)
{
    const data::Field* f = d.FindField(QLatin1String(campo));
    return f ? f->AsFloat() : 0;
}

// Without an open movement type the result is empty, so every test against "S" or a digit fails
// and the option counts as off.
QString TipoMov(const char* campo)
{
    if (!DMComun || !DMComun->DataTipoMov || !DMComun->DataTipoMov->Active())
        return QString();
    return Txt(*DMComun->DataTipoMov, campo).trimmed();
}

// Decides whether taxes are taken out of the amounts shown; with no customer row open the sale is
// treated as one without an RFC.
bool ClienteConRfc()
{
    if (!DMComun || !DMComun->DataClientes || !DMComun->DataClientes->Active() ||
        DMComun->DataClientes->IsEmpty())
        return false;
    return !Txt(*DMComun->DataClientes, "rfc").trimmed().isEmpty();
}

bool HaySeriesAsignadas()
{
    return DMComun && DMComun->DataGridSeriesAsignadas &&
           DMComun->DataGridSeriesAsignadas->Active() &&
           !DMComun->DataGridSeriesAsignadas->IsEmpty();
}

// A zero date of the OLE kind is 30 December 1899 at midnight. It is a valid QDateTime, so isValid
// alone would take an empty date for a real one.
bool FechaDada(const QDateTime& fecha)
{
    static const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
    return fecha.isValid() && fecha > cero;
}

// For a card, 1234567812345678 becomes **5678. The masked text is what gets stored and compared,
// so rows have to be masked before they are matched.
QString EnmascaraTarjeta(const QString& sigla, const QString& documento)
{
    if (!EsTarjetaCredito(sigla))
        return documento;
    return "**" + documento.right(4);
}

// The movement's tender rows of cortes_detalle into DataControlPagosFactura.
void AgregaPagosCorte(TDMVenta& venta, TImpresionFactura& imp, const QDateTime& fechaHoraCorte,
                      const QString& cajero, int folioCorte, int idMovimiento)
{
    // A cut is identified by its date and cashier; without either there is nothing to look up and
    // the job simply gets no payments.
    if (!FechaDada(fechaHoraCorte) || cajero.trimmed().isEmpty())
        return;
    if (!DMComun->LocalizaDetalleCorte(gSucursal, cajero, fechaHoraCorte, QDateTime(), folioCorte,
                                       idMovimiento, 0))
        return;
    data::DataSet& d = *DMComun->DataCorteDetalle;
    data::DataSet& p = *venta.DataControlPagosFactura;
    for (d.First(); !d.Eof(); d.Next()) {
        const double pesos = Num(d, "importe_pago_pesos");
        const double dolares = Num(d, "importe_pago_dolares");
        const double tipoCambio = Num(d, "tipo_cambio");
        // Rows with neither amount negative are tenders; a negative amount in either currency
        // marks change handed back and goes to totalCambio instead.
        if (pesos >= 0 && dolares >= 0) {
            const QString sigla = Txt(d, "sigla_pago");
            const QString documento = EnmascaraTarjeta(sigla, Txt(d, "num_documento"));
            const QString autorizacion = Txt(d, "num_autorizacion");
            // Tenders merge only when movement, payment code, masked document and authorisation
            // all agree, so two cards stay apart while repeated cash adds up.
            bool hallado = false;
            for (p.First(); !p.Eof(); p.Next()) {
                if (p.FieldByName("IdMovimiento").AsInteger() == idMovimiento &&
                    p.FieldByName("CodPago").AsString() == sigla &&
                    p.FieldByName("NumDocumento").AsString() == documento &&
                    p.FieldByName("NumAutorizacion").AsString() == autorizacion) {
                    hallado = true;
                    break;
                }
            }
            if (hallado) {
                p.Edit();
            } else {
                p.Append();
                p.FieldByName("IdMovimiento").SetAsInteger(idMovimiento);
                p.FieldByName("CodPago").SetAsString(sigla);
                // Starts at zero so that the addition below serves both the new and the found row.
                p.FieldByName("ImportePago").SetAsFloat(0);
            }
            // With an exchange rate above 1 the tender is kept in its own currency: 20 dollars at
            // 18.50 adds 20 here, not 370.
            p.FieldByName("ImportePago")
                .SetAsFloat(p.FieldByName("ImportePago").AsFloat() +
                            (tipoCambio > 1 ? dolares : pesos));
            p.FieldByName("NumDocumento").SetAsString(documento);
            p.FieldByName("NumAutorizacion").SetAsString(autorizacion);
            p.Post();
        } else {
            // Change, unlike tenders, is converted to pesos: -2 dollars at 18.50 adds 37. abs
            // turns the negative amount into a positive sum.
            imp.totalCambio += tipoCambio > 1 ? std::abs(tipoCambio * dolares) : std::abs(pesos);
        }
    }
}

// Keeps several lines of one movement from adding its payments again. The search moves the cursor
// of DataControlPagosFactura.
bool PagosYaLeidos(TDMVenta& venta, int idMovimiento)
{
    data::DataSet& p = *venta.DataControlPagosFactura;
    for (p.First(); !p.Eof(); p.Next())
        if (p.FieldByName("IdMovimiento").AsInteger() == idMovimiento)
            return true;
    return false;
}

// Finds which cut holds the payments behind a sale line. A line not recovered from another
// movement uses the job's movement and the current cut; a recovered one first locates its original
// movement and takes date, cashier and folio from there.
void CobraPagosLinea(TDMVenta& venta, TImpresionFactura& imp, const data::DataSet& g)
{
    const int recuperado = g.FieldByName("Id_movim_recuperado").AsInteger();
    if (recuperado < 1) {
        if (PagosYaLeidos(venta, imp.idMovimiento))
            return;
        AgregaPagosCorte(venta, imp, gFechaHoraCorte,
                         venta.DataVenta->FieldByName("Cajero").AsString(), gFolioCorte,
                         imp.idMovimiento);
        return;
    }
    // Checked before the movement is located, so further lines from the same recovered movement
    // cost no new lookup.
    if (PagosYaLeidos(venta, recuperado))
        return;
    if (!DMComun->LocalizaMovimiento(gSucursal, QString(), QString(), QDateTime(), recuperado, 0,
                                     0, QString()))
        return;
    const data::DataSet& m = *DMComun->DataMovMaestro;
    AgregaPagosCorte(venta, imp, m.FieldByName("fecha_hora_corte").AsDateTime(),
                     Txt(m, "cajero_corte"), m.FieldByName("folio_corte").AsInteger(),
                     m.FieldByName("id_movimiento").AsInteger());
}

// Prices and percentages are doubles, so equality allows for binary noise far below a cent.
bool Igual(double a, double b) { return std::abs(a - b) < 1e-9; }

// The print line a sale line joins, or false.
bool BuscaLineaIgual(data::DataSet& lineas, const data::DataSet& g, const QString& clave,
                     bool porCategoria, const QString& observaciones)
{
    // On success the cursor stays on the matching row, which is the row the caller then edits; do
    // not move it in between.
    for (lineas.First(); !lineas.Eof(); lineas.Next()) {
        const data::DataSet& l = lineas;
        // These must agree in both modes: lines with different discounts or rebates cannot share
        // the percentages printed on one row.
        if (Txt(l, "Codigo") != clave || !Igual(Num(l, "Descuento1"), Num(g, "Descuento1")) ||
            !Igual(Num(l, "Descuento2"), Num(g, "Descuento2")) ||
            !Igual(Num(l, "Bonificacion"), Num(g, "Bonificacion")) ||
            l.FieldByName("EsDepartamento").AsBoolean() != g.FieldByName("EsDepartamento").AsBoolean())
            continue;
        // A category row gathers different articles, so price, remarks, free-article data, receipt
        // and sellers are not compared.
        if (porCategoria)
            return true;
        if (Igual(Num(l, "Precio"), Num(g, "Precio")) && Txt(l, "Observaciones") == observaciones &&
            Num(l, "cuantos_x_uno") == Num(g, "cuantos_x_uno") &&
            Txt(l, "cod_artic_gratis") == Txt(g, "cod_artic_gratis") &&
            Num(l, "Numero_recibo") == Num(g, "Numero_recibo") &&
            Txt(l, "Num_vendedor1") == Txt(g, "Num_vendedor1") &&
            Txt(l, "Num_vendedor2") == Txt(g, "Num_vendedor2"))
            return true;
    }
    return false;
}

// The target may lack the column, in which case nothing is added; a missing source column adds 0.
void SumaCampo(data::DataSet& l, const data::DataSet& g, const char* campo, const char* origen)
{
    data::Field* f = l.FindField(QLatin1String(campo));
    if (f)
        f->SetAsFloat(f->AsFloat() + Num(g, origen));
}

} // namespace

QString TextoPagosFactura(TDMVenta& venta)
{
    data::DataSet& p = *venta.DataControlPagosFactura;
    QString texto;
    QString codigo, documento, autorizacion;
    double suma = 0;
    bool hayGrupo = false;
    // Writes out the group gathered so far. The first row calls it with no group open, hence the
    // hayGrupo test.
    auto cierra = [&] {
        if (!hayGrupo)
            return;
        texto += codigo + " " + FormateaNumero(gFormatoImporte, suma).trimmed();
        if (!documento.isEmpty())
            texto += " #" + documento;
        if (!autorizacion.isEmpty())
            texto += " /" + autorizacion;
        texto += " ";
    };
    for (p.First(); !p.Eof(); p.Next()) {
        const QString c = p.FieldByName("CodPago").AsString();
        const QString d = p.FieldByName("NumDocumento").AsString().trimmed();
        const QString a = p.FieldByName("NumAutorizacion").AsString().trimmed();
        // Only neighbours are joined: cash, card, cash gives three groups, while cash 100 followed
        // by cash 50 gives one of 150.
        if (hayGrupo && c == codigo && d == documento && a == autorizacion) {
            suma += p.FieldByName("ImportePago").AsFloat();
            continue;
        }
        cierra();
        codigo = c;
        documento = d;
        autorizacion = a;
        suma = p.FieldByName("ImportePago").AsFloat();
        hayGrupo = true;
    }
    // The loop writes a group only when the next one begins, so the last has to be closed here.
    cierra();
    return texto;
}

bool ArmaLineasImpresion(TDMVenta& venta, TImpresionFactura& imp, QString& mensaje)
{
    imp.totalCambio = 0;
    // With -1 the next call to SumaLineaFactura starts a new document, whatever row it gets.
    imp.filaSumada = -1;
    imp.textoPagos.clear();
    imp.idsRecuperados.clear();
    data::DataSet& pagos = *venta.DataControlPagosFactura;
    data::DataSet& lineas = *venta.DataImpresionFacturas;
    data::DataSet& g = *venta.DataGridVenta;
    pagos.EmptyDataSet();
    lineas.EmptyDataSet();

    const bool imprimeObsequios = TipoMov("imp_obsequios_factura") == QLatin1String("S");
    const QString depto = TipoMov("imprime_ticket_depto");
    // The option must be a single digit from 1 to 6, because it is appended to "CodCate" to pick
    // the grid column: "3" reads CodCate3. Other values mean no grouping by category.
    const bool porCategoriaPedida =
        depto.size() == 1 && depto.at(0) >= QLatin1Char('1') && depto.at(0) <= QLatin1Char('6');
    // Assigned serial numbers switch concentration off.
    const bool concentra =
        venta.DataVenta->FieldByName("ConcentrarFactura").AsBoolean() && !HaySeriesAsignadas();
    const bool perfil002 = DMComun && DMComun->EsPerfil002();
    QStringList ids;

    g.DisableControls();
    lineas.DisableControls();
    // The loop walks the sale's own grid, so its position is kept here and restored at the end.
    const auto marca = g.GetBookmark();
    bool ok = true;
    for (g.First(); ok && !g.Eof(); g.Next()) {
        if (Txt(g, "Codigo").trimmed().isEmpty())
            continue;
        // A gift line is recognised by a price equal to gTolerancia, not by a price of zero.
        if (Igual(Num(g, "Precio"), gTolerancia) && !imprimeObsequios)
            continue;
        // Done after the skips above, so a line that is not printed brings in neither its payments
        // nor its movement id.
        if (!imp.soloPrepara) {
            CobraPagosLinea(venta, imp, g);
            // a reprinted return names the sale it returned, as it did first
            const int recuperado = g.FieldByName("Id_movim_recuperado").AsInteger();
            const QString id = QString::number(gOperacionReimpresion && gIdMovimientoVinculadoRecuperado > 0 &&
                                                       recuperado == gIdMovimientoRecuperado
                                                   ? gIdMovimientoVinculadoRecuperado
                                                   : recuperado);
            if (!ids.contains(id))
                ids << id;
        }
        QString descripcion = Txt(g, "Descripcion");
        QString descripcionLarga = Txt(g, "DescripcionLarga");
        QString observaciones = Txt(g, "Observaciones");
        const QString tipo = Txt(g, "Tipo_articulo");
        // Under this profile the remark takes the place of both descriptions for types J and G,
        // and is then emptied so that it does not print twice.
        if (perfil002 && (tipo == QLatin1String("J") || tipo == QLatin1String("G")) &&
            !observaciones.isEmpty()) {
            descripcion = descripcionLarga = observaciones;
            observaciones.clear();
        }

        QString clave = Txt(g, "Codigo");
        bool porCategoria = false;
        bool hallada = false;
        if (concentra) {
            // Grouping by category applies line by line: a line with no code at that level, or one
            // that is itself a department, falls back to matching by article code.
            const QString categoria =
                porCategoriaPedida ? Txt(g, QString("CodCate" + depto).toLatin1().constData()) : QString();
            if (!categoria.isEmpty() && !g.FieldByName("EsDepartamento").AsBoolean()) {
                clave = categoria;
                porCategoria = true;
            }
            hallada = BuscaLineaIgual(lineas, g, clave, porCategoria, observaciones);
        }

        if (hallada) {
            lineas.Edit();
            const double total = Num(lineas, "Total") + Num(g, "Total");
            lineas.FieldByName("Total").SetAsFloat(total);
            // Different articles have no common quantity or price, so the row becomes one unit at
            // the running total: totals of 30 and 20 print as 1 at 50.
            if (porCategoria) {
                lineas.FieldByName("Cantidad").SetAsFloat(1);
                lineas.FieldByName("Precio").SetAsFloat(total);
            } else {
                SumaCampo(lineas, g, "Cantidad", "Cantidad");
            }
            for (const char* campo : {"TotalNeto", "Bonificacion", "cuantos_x_uno", "num_artic_gratis",
                                      "Puntos_otorga", "ValorIva", "ValorIeps", "ValorDescuentos",
                                      "AnticipoPagado"})
                SumaCampo(lineas, g, campo, campo);
            // Kept out of the list above because the column has another name in the grid.
            SumaCampo(lineas, g, "ImporteMonedero", "ImporteDescuentoMonedero");
        } else {
            if (porCategoria) {
                QString error;
                // An unknown category, or one without a description, prints its code so that the
                // line is not left blank.
                if (DMComun->LocalizaCategoria(depto, clave, error) &&
                    !Txt(*DMComun->DataCategorias, "descripcion").trimmed().isEmpty())
                    descripcion = descripcionLarga = Txt(*DMComun->DataCategorias, "descripcion");
                else
                    descripcion = descripcionLarga = clave;
            }
            lineas.Append();
            // Columns are copied by matching name, so one added to both sets carries over by
            // itself. Nulls are not copied.
            for (const data::FieldDef& def : lineas.FieldDefs()) {
                const data::Field* origen = g.FindField(def.name);
                if (origen && !origen->IsNull())
                    lineas.FieldByName(def.name).SetAsVariant(origen->AsVariant());
            }
            // These assignments have to follow the copy, which would otherwise put back the
            // article's own code and texts.
            lineas.FieldByName("Codigo").SetAsString(clave);
            lineas.FieldByName("Descripcion").SetAsString(descripcion);
            lineas.FieldByName("DescripcionLarga").SetAsString(descripcionLarga);
            lineas.FieldByName("Observaciones").SetAsString(observaciones);
            lineas.FieldByName("CodDepto").SetAsString(Txt(g, "CodCate1"));
            lineas.FieldByName("ImporteMonedero").SetAsFloat(Num(g, "ImporteDescuentoMonedero"));
        }
        // A failed Post ends the loop through ok instead of returning, so the bookmark and the
        // controls are still restored.
        if (!lineas.Post()) {
            mensaje = lineas.LastError();
            ok = false;
        }
    }
    if (marca)
        g.GotoBookmark(marca);
    g.EnableControls();
    lineas.EnableControls();

    imp.idsRecuperados = ids.join(QLatin1Char(','));
    // Lines that were not recovered carry id 0. When that is the only id, or none was collected,
    // the job's own movement stands in; a mixed list such as "0,15" stays as it is.
    if ((imp.idsRecuperados.isEmpty() || imp.idsRecuperados == QLatin1String("0")) &&
        imp.idMovimiento > 0)
        imp.idsRecuperados = FormateaNumero(gFormatoEntero, imp.idMovimiento);
    if (!imp.soloPrepara)
        imp.textoPagos = TextoPagosFactura(venta);
    // Leaves the cursor on the first line, where adding up has to begin.
    lineas.First();
    return ok;
}

// Document totals, line count and tax cents are left alone, so the closing difference is still
// measured over all sheets.
void ReiniciaHojaFactura(TDMVenta& venta, TImpresionFactura& imp)
{
    imp.hoja = TTotalesHojaFactura();
    venta.DataTaxFactura->EmptyDataSet();
}

namespace {

// Keeps one row per tax code and adds the line's tax and taxable amount to it. A blank code means
// the line lacks that tax and leaves no row.
void AgregaDesglose(TDMVenta& venta, const QString& codigo, double impuesto, double gravado)
{
    if (codigo.trimmed().isEmpty())
        return;
    data::DataSet& t = *venta.DataTaxFactura;
    bool hallado = false;
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName("CodImpuesto").AsString() == codigo) {
            hallado = true;
            break;
        }
    if (hallado) {
        t.Edit();
    } else {
        t.Append();
        t.FieldByName("ImporteImpuesto").SetAsFloat(0);
        t.FieldByName("ImporteVenta").SetAsFloat(0);
        // The sale's own tax table supplies type, description and percentage, so the breakdown
        // names the tax as the sale does.
        data::DataSet& v = *venta.DataTaxVenta;
        for (v.First(); !v.Eof(); v.Next())
            if (v.FieldByName("CodImpuesto").AsString() == codigo) {
                t.FieldByName("TipoImpuesto").SetAsString(Txt(v, "TipoImpuesto"));
                t.FieldByName("CodImpuesto").SetAsString(codigo);
                t.FieldByName("Descripcion").SetAsString(Txt(v, "descripcion"));
                t.FieldByName("porcentaje").SetAsFloat(Num(v, "porcentaje"));
                break;
            }
    }
    t.FieldByName("ImporteImpuesto").SetAsFloat(t.FieldByName("ImporteImpuesto").AsFloat() + impuesto);
    t.FieldByName("ImporteVenta").SetAsFloat(t.FieldByName("ImporteVenta").AsFloat() + gravado);
    t.Post();
}

} // namespace

namespace {

using reparto::Centavos;

// A row the sheets add up: a code and a total (gift lines add nothing).
bool SeSuma(const data::DataSet& l, int fila, int iCodigo, int iTotal)
{
    return !l.RowValue(fila, iCodigo).toString().trimmed().isEmpty() &&
           std::abs(l.RowValue(fila, iTotal).toDouble()) > 1e-9;
}

// The last row that adds up, or -1.
int UltimaFilaSumable(const data::DataSet& l)
{
    // Rows are read by index, leaving the cursor where it is; SumaLineaFactura goes on reading the
    // current row afterwards.
    const int iCodigo = l.FieldByName("Codigo").Index();
    const int iTotal = l.FieldByName("Total").Index();
    // Searching from the end matters because trailing rows may be gifts or have no code, and the
    // closing difference must fall on a row with an amount.
    for (int i = l.RecordCount() - 1; i >= 0; --i)
        if (SeSuma(l, i, iCodigo, iTotal))
            return i;
    return -1;
}

} // namespace

bool SumaLineaFactura(TDMVenta& venta, TImpresionFactura& imp, double q, QString& mensaje)
{
    data::DataSet& l = *venta.DataImpresionFacturas;
    if (l.IsEmpty()) {
        mensaje = QStringLiteral("No hay renglones que imprimir");
        return false;
    }
    const data::DataSet& v = *venta.DataVenta;
    const double precio = Num(l, "Precio");
    const TPorcentajesImpuesto porcentajes{.iva = Num(l, "PtjeIva"), .ieps = Num(l, "PtjeIeps")};
    const bool incluidos = PreciosIncluyenImpuesto();
    const bool conRfc = ClienteConRfc();
    // IEPS shows apart only beside the other taxes: a customer without an
    // RFC sees amounts that carry both and no tax apart
    const bool desglosaIeps = conRfc && v.FieldByName("DesglosarIEPS").AsBoolean();
    TValoresLineaFactura& x = imp.linea;

    // A row that is not after the last one added up starts the document.
    const int fila = l.CurrentRow();
    if (imp.filaSumada < 0 || fila <= imp.filaSumada) {
        imp.totalDocumento = 0;
        imp.lineasDocumento = 0;
        imp.impuestos.Reinicia();
        // Found once per document, so rows must not be added or removed until its last line has
        // been summed.
        imp.ultimaFilaSumable = UltimaFilaSumable(l);
    }
    imp.filaSumada = fila;

    double r = precio * Num(l, "Descuento1") / 100;
    double p2 = Num(l, "Bonificacion");
    x.precioUnitario = precio;
    x.precioNeto = precio - r - p2;
    // The second discount applies to what the first leaves: 100 less 10% is 90, and 5% of that is
    // 4.50, not 5.
    double s = Num(l, "Descuento2") / 100 * x.precioNeto;
    x.precioNeto -= s;

    x.importeBruto = precio * q;
    x.importeLinea = Num(l, "Total");
    x.importeLinea2 = incluidos ? precio * q : Num(l, "Total");
    // From here r and s hold whole-line amounts. For 2 units at 100 with 10% and 5% and no rebate,
    // r is 20 and s is 5% of 180, that is 9.
    r = Num(l, "Descuento1") / 100 * x.importeBruto;
    s = Num(l, "Descuento2") / 100 * (x.importeBruto - r - p2);

    // The line's shares of the end-of-sale discount and rebate, as the sale
    // handed them out (its total less its net).
    const double sumaLinea = Num(l, "Total");
    const double partes = Centavos(sumaLinea - Num(l, "TotalNeto"));
    const double descuentoFin = v.FieldByName("DescuentoFinVenta").AsFloat();
    const double bonificaFin = v.FieldByName("BonificaFinVenta").AsFloat();
    // When both exist, the discount comes from its percentage and the rebate takes the remainder,
    // so together they match the sale's cents. Total 200, net 185 and a 5% discount give d = 10
    // and b = 5. If only one exists it takes the whole difference.
    double d = 0, b = 0;
    if (descuentoFin > 0 && bonificaFin > 0)
        d = Centavos(sumaLinea * descuentoFin / 100);
    else if (descuentoFin > 0)
        d = partes;
    b = bonificaFin > 0 ? partes - d : 0;

    // The line's taxes: its share of each tax code's cents, in the
    // document's currency, taken as the sale takes them.
    const bool sumable = std::abs(sumaLinea) > 1e-9;
    // Without an invoice currency, or with a rate of 0, the divisor is 1, which also avoids
    // dividing by zero.
    const double cambio = !gMonedaFactura.isEmpty() && gTipoCambio != 0 ? gTipoCambio : 1;
    const double ivaC =
        imp.impuestos.Agrega(ClaveIva(Txt(l, "cod_iva")), sumable ? Num(l, "ValorIva") / cambio : 0);
    const double iepsC =
        imp.impuestos.Agrega(ClaveIeps(Txt(l, "cod_ieps")), sumable ? Num(l, "ValorIeps") / cambio : 0);

    // The amounts as the customer sees them: with an RFC without IVA, and
    // without IEPS only when it is broken down (otherwise it stays inside
    // them); without an RFC with both taxes. Every amount of the line moves
    // alike, so gross less discounts stays the line's amount.
    const bool agrega = !incluidos && !desglosaIeps;
    // Two cases need no change: prices with taxes for a customer without an RFC, and prices
    // without them when IEPS is broken down. In the rest, an amount of 116 whose t.iva is 16 and
    // t.ieps is 0 shows as 100.
    if ((incluidos && conRfc) || agrega) {
        auto muestra = [&](double& importe) {
            const TImpuestosCascada t = CalculaImpuestos(importe, porcentajes);
            if (incluidos)
                importe -= desglosaIeps ? t.iva + t.ieps : t.iva;
            else
                importe += conRfc ? t.ieps : t.iva + t.ieps;
        };
        for (double* importe : {&r, &s, &p2, &d, &b, &x.importeBruto, &x.importeLinea, &x.importeLinea2})
            muestra(*importe);
    }

    // To cents. What the line charges is the sale's: its net and, on top
    // of prices without them, its taxes. With an RFC the taxes shown come
    // out of it; the discounts are each rounded on their own and the gross
    // is what they and the net make.
    const double ivaMostrado = conRfc ? ivaC : 0;
    const double iepsMostrado = desglosaIeps ? iepsC : 0;
    double totalC = Centavos(Num(l, "TotalNeto") + (incluidos ? 0 : ivaC + iepsC));

    // The last line of the document takes what its lines leave off the
    // sale's total: rounding can leave half a cent a line at most; more is
    // a document whose lines are not the sale's, refused. A return that
    // gives back the advance paid totals that advance, not its lines.
    ++imp.lineasDocumento;
    const bool devuelveAnticipo = TipoMov("tipo_movim") == QLatin1String("E") && Num(v, "AnticipoPagado") > 0;
    if (!devuelveAnticipo && sumable && fila >= imp.ultimaFilaSumable) {
        const double cobrado = Centavos(Num(v, "Total"));
        const double resto = Centavos(cobrado - imp.totalDocumento - totalC);
        // Three lines of 33.33 against a sale of 100.00 leave 0.01, within the 0.015 allowed, so
        // the last becomes 33.34; 0.02 would be refused. The 1e-9 absorbs floating-point noise at
        // the limit.
        if (std::abs(resto) > 0.005 * imp.lineasDocumento + 1e-9) {
            mensaje = "Los renglones del documento suman " +
                      FormateaNumero(gFormatoMoneda, Centavos(imp.totalDocumento + totalC)).trimmed() +
                      " y la operación " + FormateaNumero(gFormatoMoneda, cobrado).trimmed() +
                      ": la diferencia es mayor que la del redondeo; no se imprime.";
            // Refused before the sheet totals, the tax breakdown or the print row have been
            // touched.
            return false;
        }
        totalC = Centavos(totalC + resto);
    }
    imp.totalDocumento = Centavos(imp.totalDocumento + totalC);

    // Works backwards from the charged total so the printed figures add up exactly: a total of 116
    // with 16 of IVA shown leaves a net of 100, and a discount of 10 makes the gross 110.
    const double rC = Centavos(r) + Centavos(d);
    const double sC = Centavos(s);
    const double pC = Centavos(p2) + Centavos(b);
    const double netoC = Centavos(totalC - ivaMostrado - iepsMostrado);
    const double brutoC = Centavos(netoC + rC + pC + sC);
    x.importeBruto = brutoC;
    // Takes off only the line's own discounts; the shares d and b of the end-of-sale ones stay
    // inside this amount and appear in the discount totals.
    x.importeLinea = Centavos(brutoC - Centavos(r) - sC - Centavos(p2));
    x.importeLinea2 = incluidos ? x.importeBruto : x.importeLinea;
    // Unit prices are derived from the rounded amounts and may carry more than two decimals:
    // 100.00 for 3 units gives 33.333... A quantity of zero or less keeps the prices worked out
    // above.
    if (q > 0) {
        x.precioUnitario = x.importeBruto / q;
        x.precioNeto = x.importeLinea / q;
    }

    TTotalesHojaFactura& h = imp.hoja;
    // Each running sum is rounded again so that binary error does not build up over many lines.
    h.bruto = Centavos(h.bruto + brutoC);
    h.descuento1 = Centavos(h.descuento1 + rC);
    h.descuento2 = Centavos(h.descuento2 + sC);
    h.bonificacion = Centavos(h.bonificacion + pC);
    // IVA is added up even when the customer has no RFC and the amounts already carry it; IEPS
    // only when it is broken down.
    h.iva = Centavos(h.iva + ivaC);
    h.ieps = Centavos(h.ieps + (desglosaIeps ? iepsC : 0));
    h.total = Centavos(h.total + totalC);

    // The taxable amount excludes taxes, so they are taken out of the net only when prices include
    // them.
    double gravado = Num(l, "TotalNeto");
    if (incluidos)
        gravado -= ivaC + iepsC;
    AgregaDesglose(venta, Txt(l, "cod_iva"), ivaC, gravado);
    AgregaDesglose(venta, Txt(l, "cod_ieps"), iepsC, gravado);

    // The line's discount and rebate include its share of the end-of-sale ones, unlike
    // importeLinea.
    x.descuento1 = rC;
    x.descuento2 = sC;
    x.bonificacion = pC;
    x.iva = ivaC;
    x.ieps = iepsC;

    if (!l.Edit()) {
        mensaje = l.LastError();
        return false;
    }
    l.FieldByName("PrecioNeto").SetAsFloat(x.precioNeto);
    l.FieldByName("TotNeto").SetAsFloat(x.importeLinea);
    l.FieldByName("PrecioBruto").SetAsFloat(x.precioUnitario);
    l.FieldByName("TotBruto").SetAsFloat(x.importeBruto);
    if (!l.Post()) {
        mensaje = l.LastError();
        return false;
    }
    return true;
}
