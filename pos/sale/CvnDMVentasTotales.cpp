// Totals, taxes and tenders of the sale document: line totals, subtotal,
// end-of-sale discount and rebate, IVA and IEPS per line and per tax, the
// total to pay, and once tenders are entered what was received, what remains
// and the change. Also the loaders of taxes and tenders.
#include <QDate>
#include <QHash>
#include <QTime>
#include <cmath>

#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnFormato.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPagos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnMonedaPago.h"
#include "pos/sale/CvnRepartoVenta.h"

namespace {

// A sum of amounts without the binary noise of the additions (to the
// millionth, as the cents' rule reads them).
double SinRuido(double valor)
{
    // Added in binary, 0.1 + 0.2 gives 0.30000000000000004. Rounding to the millionth gives 0.3
    // back, so a later rounding to cents does not tip on that tail.
    return redondeo::Redondea(valor, redondeo::kSeisDecimales);
}

// Gives null unless the movement type is loaded, open and has a row. TipoMovTexto and
// TipoMovNumero turn that null into an empty text or 0, so callers need no test of their own.
const data::DataSet* TipoMov()
{
    if (!DMComun || !DMComun->DataTipoMov)
        return nullptr;
    const data::DataSet* t = DMComun->DataTipoMov.get();
    return t->Active() && !t->IsEmpty() ? t : nullptr;
}

// Trimmed, so that a value padded by the database still equals the one-letter codes it is compared
// with.
QString TipoMovTexto(const char* campo)
{
    const data::DataSet* t = TipoMov();
    return t ? t->FieldByName(QLatin1String(campo)).AsString().trimmed() : QString();
}

// With no movement type loaded this gives 0. CalculaTotalVenta then works with a maximum discount
// of 0 and refuses a larger one, except while a format is being configured.
double TipoMovNumero(const char* campo)
{
    const data::DataSet* t = TipoMov();
    return t ? t->FieldByName(QLatin1String(campo)).AsFloat() : 0;
}

bool EsDevolucion()
{
    return TipoMovTexto("tipo_movim") == QLatin1String("E");
}

// A currency set in gMonedaFactura is the whole test. When it holds, the document's amounts are
// multiplied by gTipoCambio to reach local currency, and local tenders are divided by it.
bool DocumentoExtranjero()
{
    return !gMonedaFactura.isEmpty();
}

// Runs a walk over the lines without the grid's own post, delete and scroll
// handlers: the values written are computed ones, not the cashier's.
class EventosRetenidos {
public:
    // Takes the three handlers out of the dataset and keeps them until the destructor. The nulls
    // in the body are needed: a moved-from handler is not sure to be empty, so the move alone
    // might leave it callable.
    explicit EventosRetenidos(data::DataSet& c)
        : c_(c)
        , beforePost_(std::move(c.BeforePost))
        , afterPost_(std::move(c.AfterPost))
        , afterScroll_(std::move(c.AfterScroll))
    {
        c.BeforePost = nullptr;
        c.AfterPost = nullptr;
        c.AfterScroll = nullptr;
        c.DisableControls();
    }
    // Runs on each way out of the scope, so leaving a walk early cannot leave the grid without its
    // handlers. They go back before the controls are enabled. The dataset must outlive this
    // object, which holds a reference to it.
    ~EventosRetenidos()
    {
        c_.BeforePost = std::move(beforePost_);
        c_.AfterPost = std::move(afterPost_);
        c_.AfterScroll = std::move(afterScroll_);
        c_.EnableControls();
    }

private:
    data::DataSet& c_;
    data::DataSet::Event beforePost_, afterPost_, afterScroll_;
};

// A failed post is shown to the user with the dataset's name, but the caller is not told and goes
// on with its next step.
void Publica(data::DataSet& c)
{
    if (!c.Post())
        MuestraAviso(false, true, c.Name() + ": " + c.LastError());
}

QString Texto(const data::DataSet& c, const char* campo)
{
    return c.FieldByName(QLatin1String(campo)).AsString();
}

double Numero(const data::DataSet& c, const char* campo)
{
    return c.FieldByName(QLatin1String(campo)).AsFloat();
}

// Writes into the current row, so callers first put it in edit or append state.
void Fija(data::DataSet& c, const char* campo, const QVariant& valor)
{
    c.FieldByName(QLatin1String(campo)).SetAsVariant(valor);
}

// The attributes of a tender that a row of DataFormasPago carries, in the
// row's field names.
const char* const kAtributosPago[] = {
    "Sigla", "OrdenDespliegue", "Descripcion", "ConNumero", "ConPassword", "ConAutorizacion",
    "ConValidacion", "PermiteDarCambio", "NumCharsTarjeta", "NumCharAutorizacion", "EsDocumento",
    "TipoCambio", "ImprimeVoucher", "LeeTarjeta", "EsTarjetaCredito", "PreguntaDoctos",
    "PreguntaImporte", "AfectaSaldo", "LimitePago", "PuntosOtorga", "RedimePuntos",
    "MaxPtjeCambio", "PorcentajeComision", "TipoPago"};

// The same attributes read from a row of pagos.
QVariantList AtributosDePagos(const data::DataSet& p)
{
    // A blank type becomes a single space, the value AgregaFormaPago also writes when TipoPago
    // comes out empty, so both loaders leave the same mark for a tender without a type.
    QString tipoPago = Texto(p, "tipo_pago").trimmed();
    if (tipoPago.isEmpty())
        tipoPago = QStringLiteral(" ");
    // The order must follow kAtributosPago entry by entry, because rows are filled by index:
    // valores[i] goes into the field kAtributosPago[i]. An entry added or moved in one list alone
    // shifts the later attributes into the wrong fields. CargaFormasPago also relies on position 0
    // being the code and position 2 the description.
    return {Texto(p, "cod_pago"),
            p.FieldByName(QStringLiteral("orden_despliegue")).AsInteger(),
            Texto(p, "descripcion"),
            Texto(p, "pide_numero_doc"),
            Texto(p, "pide_clave"),
            Texto(p, "pide_autorizacion"),
            Texto(p, "pide_valida_doc"),
            Texto(p, "puede_dar_cambio"),
            p.FieldByName(QStringLiteral("num_digitos_doc")).AsInteger(),
            p.FieldByName(QStringLiteral("num_digitos_autoriza")).AsInteger(),
            Texto(p, "es_documento"),
            Numero(p, "tipo_cambio"),
            Texto(p, "imprime_voucher"),
            Texto(p, "pide_lectura_banda"),
            Texto(p, "es_tarjeta_credito"),
            Texto(p, "pide_num_docto_corte"),
            Texto(p, "pide_imp_docto_corte"),
            Texto(p, "afecta_saldos"),
            Numero(p, "limite_pago"),
            Texto(p, "puntos_otorga"),
            Texto(p, "redime_puntos"),
            Numero(p, "max_ptje_cambio"),
            Numero(p, "comision_bancaria"),
            tipoPago};
}

// Amounts, card, bank and wallet data of a tender row back to none.
void LimpiaImportesPago(data::DataSet& fp)
{
    // The tender's attributes and its Repetido mark are left as they are. The caller has the row
    // in edit or append state and posts it afterwards.
    for (const char* campo :
         {"CantPagada", "ImporteComision", "SaldoMonedero", "ImportePorEntregarPesos",
          "ImporteEntregadoPesos", "ImportePorEntregarDolares", "ImporteEntregadoDolares"})
        Fija(fp, campo, 0.0);
    for (const char* campo : {"AfiliacionPagare", "DoctosPorEntregar", "DoctosEntregados"})
        Fija(fp, campo, 0);
    for (const char* campo : {"NumTarjeta", "FechaVence", "NumAutorizacion", "FormaLecturaTarjeta",
                              "TrackDos", "CvvTrack", "IdSeguimientoBanco", "IdStanMonedero",
                              "QuienAutorizo", "Voucher"})
        Fija(fp, campo, QString());
    // Cleared rather than set, as a date or a time has no neutral value like 0 or an empty text.
    fp.FieldByName(QStringLiteral("FechaPagare")).Clear();
    fp.FieldByName(QStringLiteral("HoraPagare")).Clear();
}

} // namespace

// --- taxes -----------------------------------------------------------------------------------

bool CargaImpuestos()
{
    // Copies the tax catalogue into DataTaxVenta with the amounts at 0, for CalculaImpuestosVenta
    // to fill in. If the query fails, the sale's tax table stays as it was. With an empty
    // catalogue the table is rebuilt empty, the user is told and the result is false.
    if (!DMVenta || !DMComun)
        return false;
    data::Query& impuestos = *DMComun->DataImpuestos;
    impuestos.SetConnection(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, true, impuestos,
                               QStringLiteral("select * from impuestos order by cod_impuesto"),
                               error))
        return false;
    data::DataSet& tax = *DMVenta->DataTaxVenta;
    tax.Close();
    tax.CreateDataSet();
    for (impuestos.First(); !impuestos.Eof(); impuestos.Next()) {
        // Stored trimmed because the percentage look-up and the tax totals match it against
        // trimmed codes. A row without a code could not be matched by either, so it is skipped.
        const QString codigo = Texto(impuestos, "cod_impuesto").trimmed();
        if (codigo.isEmpty())
            continue;
        tax.Append();
        Fija(tax, "TipoImpuesto", Texto(impuestos, "iva_o_ieps").trimmed());
        Fija(tax, "CodImpuesto", codigo);
        Fija(tax, "descripcion", Texto(impuestos, "descripcion"));
        Fija(tax, "porcentaje", Numero(impuestos, "porcentaje"));
        Fija(tax, "ImporteImpuesto", 0.0);
        Publica(tax);
    }
    impuestos.Close();
    if (tax.IsEmpty()) {
        MuestraAviso(false, false, QStringLiteral("No hay impuestos definidos"));
        return false;
    }
    tax.First();
    return true;
}

// Puts the amounts back to 0 and keeps the rows with their codes and percentages.
// CalculaImpuestosVenta calls it first because it adds to the amounts it finds: without this a
// second calculation would double them.
void TDMVenta::LimpiaImpuestosVenta()
{
    data::DataSet& tax = *DataTaxVenta;
    if (!tax.Active())
        return;
    for (tax.First(); !tax.Eof(); tax.Next()) {
        tax.Edit();
        Fija(tax, "ImporteImpuesto", 0.0);
        Publica(tax);
    }
    tax.First();
}

// Scans the rows by index, so the table's cursor does not move. A blank code, a closed table and
// an unknown code give 0, which the caller cannot tell from a tax of 0%.
void TDMVenta::ObtienePorcentajeImpuesto(const QString& codigo, double& porcentaje)
{
    porcentaje = 0;
    const QString buscado = codigo.trimmed();
    const data::DataSet& tax = *DataTaxVenta;
    if (buscado.isEmpty() || !tax.Active())
        return;
    const int iCodigo = tax.FieldByName(QStringLiteral("CodImpuesto")).Index();
    const int iPorcentaje = tax.FieldByName(QStringLiteral("porcentaje")).Index();
    for (int i = 0; i < tax.RecordCount(); ++i) {
        if (tax.RowValue(i, iCodigo).toString().trimmed() == buscado) {
            porcentaje = tax.RowValue(i, iPorcentaje).toDouble();
            return;
        }
    }
}

// --- tenders -------------------------------------------------------------------------------

bool CargaFormasPago(const data::Fragment& condicion)
{
    // Rebuilds the sale's tenders from pagos in display order, with nothing entered. Besides the
    // table it sets the code of the foreign currency, the tender that redeems points and, in an
    // open header, the exchange rate. A failed query returns before the existing tenders are
    // dropped.
    if (!DMVenta || !DMComun)
        return false;
    gSiglaMonedaExtranjera.clear();
    QString sql = QStringLiteral("select * from pagos");
    if (!gFiltroFormaPago.isEmpty())
        sql += " where  cod_pago=" + data::Quote(gFiltroFormaPago);
    // The condition brings its own operator and value, since it is put straight after the column
    // name. It opens the where clause, or joins with "and" when gFiltroFormaPago has opened one.
    if (!condicion.IsEmpty())
        sql += (gFiltroFormaPago.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) +
               " tipo_pago" + condicion.Sql();
    sql += QStringLiteral(" order by orden_despliegue");

    data::Query& pagos = *DMComun->DataPagos;
    pagos.SetConnection(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, true, pagos, sql, error))
        return false;

    data::DataSet& fp = *DMVenta->DataFormasPago;
    data::DataSet& venta = *DMVenta->DataVenta;
    fp.Close();
    fp.CreateDataSet();
    fp.SetSort(QStringLiteral("OrdenDespliegue ASC"));
    bool tipoCambioFijado = false;
    for (pagos.First(); !pagos.Eof(); pagos.Next()) {
        QVariantList valores = AtributosDePagos(pagos);
        const double tipoCambio = Numero(pagos, "tipo_cambio");
        const QString sigla = Mayusculas(QuitaEspacios(Texto(pagos, "cod_pago")));
        QString descripcion = Mayusculas(QuitaEspacios(Texto(pagos, "descripcion")));
        // A rate above 1 marks a foreign tender. At a rate of 18.5 the description ends in
        // ($18.500). With several foreign tenders, gSiglaMonedaExtranjera keeps the last one in
        // display order.
        if (tipoCambio > 1) {
            descripcion += " (" + FormateaNumero(QStringLiteral("$#,##0.000"), tipoCambio) + ")";
            gSiglaMonedaExtranjera = sigla;
        }
        // Positions 0 and 2 are Sigla and Descripcion in kAtributosPago: the cleaned texts replace
        // the raw ones before the row is filled.
        valores[0] = sigla;
        valores[2] = descripcion;
        fp.Append();
        for (int i = 0; i < valores.size(); ++i)
            Fija(fp, kAtributosPago[i], valores[i]);
        LimpiaImportesPago(fp);
        Fija(fp, "Repetido", false);
        Fija(fp, "TarjetaInbursa", QString());
        Publica(fp);

        // The first foreign tender gives the header its rate.
        if (!tipoCambioFijado && tipoCambio > 1 && venta.Active() &&
            venta.FieldByName(QStringLiteral("TipoCambioDolar")).AsFloat() == 1) {
            // Reached while the header still has a rate of 1, so another rate set before is kept.
            // The flag stops later foreign tenders from replacing the first one's.
            tipoCambioFijado = true;
            venta.Edit();
            Fija(venta, "TipoCambioDolar", tipoCambio);
            Publica(venta);
        }
        // The first tender marked S is kept, and a value already present when the load begins is
        // not replaced.
        if (QuitaEspacios(gPagoRedimePuntos).isEmpty() &&
            Texto(pagos, "redime_puntos").trimmed() == QLatin1String("S"))
            gPagoRedimePuntos = Texto(pagos, "cod_pago").trimmed();
    }
    // A rate of 0 would wipe out an amount multiplied by it and cannot be a divisor, while 1
    // leaves amounts unchanged.
    if (venta.Active() && venta.FieldByName(QStringLiteral("TipoCambioDolar")).AsFloat() == 0) {
        venta.Edit();
        Fija(venta, "TipoCambioDolar", 1.0);
        Publica(venta);
    }
    for (const char* campo : {"CantPagada", "ImporteEntregadoPesos", "ImportePorEntregarPesos"})
        DMVenta->FijaMascaraCampo(QStringLiteral("DataFormasPago"), QLatin1String(campo),
                                  gFormatoImporte);
    pagos.Close();
    if (fp.IsEmpty()) {
        MuestraAviso(false, false, QStringLiteral("No hay formas de pago definidas"));
        return false;
    }
    fp.First();
    return true;
}

// Brings the tenders back to nothing entered. Rows marked Repetido, the copies AgregaFormaPago
// makes when it gets no code, are deleted. Rows it added with a code carry no such mark, so they
// stay with their amounts cleared.
void TDMVenta::LimpiaFormasPago()
{
    data::DataSet& fp = *DataFormasPago;
    if (!fp.Active())
        return;
    fp.DisableControls();
    bool otraVez = true;
    while (otraVez) {
        otraVez = false;
        for (fp.First(); !fp.Eof(); fp.Next()) {
            fp.Edit();
            LimpiaImportesPago(fp);
            Publica(fp);
            if (fp.FieldByName(QStringLiteral("Repetido")).AsBoolean()) {
                // A deletion shifts the rows under the cursor, so the walk starts again from the
                // top and ends when a full pass deletes nothing. Clearing a row a second time
                // changes nothing.
                fp.Delete();
                otraVez = true;
                break;
            }
        }
    }
    fp.First();
    fp.EnableControls();
}

bool TDMVenta::AgregaFormaPago(const QString& codigo, const QString& tarjeta, const QString& vence,
                               const QString& autorizacion, const QString& formaLectura,
                               const QDate& fechaPagare, const QTime& horaPagare, double importe,
                               int afiliacion)
{
    data::DataSet& fp = *DataFormasPago;
    // Adds a tender row in one of two ways. With a code, the attributes come from pagos. Without
    // one, they are copied from the current row and the new row is marked Repetido. A closed
    // table, a pending edit that cannot be settled or a refused post gives false.
    if (!fp.Active() || !fp.CheckBrowseMode())
        return false;
    QVariantList valores;
    if (!codigo.isEmpty()) {
        // The tender looked up is read from DataPagos before the query is closed below. If it is
        // not found, valores stays empty and the new row gets its code but none of the attributes
        // of pagos.
        if (ExisteFormaPago(codigo) && DMComun && !DMComun->DataPagos->IsEmpty())
            valores = AtributosDePagos(*DMComun->DataPagos);
        if (DMComun)
            DMComun->DataPagos->Close();
    } else {
        if (fp.IsEmpty())
            return false;
        // Read before the append, because afterwards the current row is the new, blank one.
        for (const char* campo : kAtributosPago)
            valores << fp.FieldByName(QLatin1String(campo)).AsVariant();
    }

    if (!fp.Append())
        return false;
    for (int i = 0; i < valores.size(); ++i)
        Fija(fp, kAtributosPago[i], valores[i]);
    if (!codigo.isEmpty())
        Fija(fp, "Sigla", codigo.left(3));
    Fija(fp, "Descripcion", Texto(fp, "Descripcion").left(30));
    if (Texto(fp, "TipoPago").isEmpty())
        Fija(fp, "TipoPago", QStringLiteral(" "));
    LimpiaImportesPago(fp);
    Fija(fp, "Repetido", codigo.isEmpty());
    // The expiry date decides whether card data is recorded: without it the amount and the card
    // arguments are not written, and the row keeps 0 as paid.
    if (!vence.isEmpty()) {
        Fija(fp, "CantPagada", std::fabs(importe));
        Fija(fp, "NumTarjeta", tarjeta.trimmed());
        // The positions expect year, month and day in that order: 20271130 gives 11 and 27, stored
        // as 1127, month before year.
        Fija(fp, "FechaVence", vence.mid(4, 2) + vence.mid(2, 2));
        Fija(fp, "NumAutorizacion", autorizacion.trimmed());
        Fija(fp, "FormaLecturaTarjeta", formaLectura.trimmed());
        Fija(fp, "AfiliacionPagare", afiliacion);
        Fija(fp, "FechaPagare", fechaPagare);
        Fija(fp, "HoraPagare", horaPagare);
    }
    if (!fp.Post()) {
        // Undoes the append, so a refused row does not stay half entered in the table.
        fp.Cancel();
        return false;
    }
    return true;
}

// --- totals ----------------------------------------------------------------------------------

double TDMVenta::CalculaTotalRenglon()
{
    // The rebate is an amount for the whole line, and the second percentage works on what the
    // first discount and the rebate leave. Price 100, quantity 2, 10%, rebate 5 and 10%: 200 - 20
    // - 5 = 175, less 17.50 gives 157.50. Rounding comes once, at the end.
    const data::DataSet& g = *DataGridVenta;
    const double bruto = Numero(g, "Precio") * Numero(g, "Cantidad");
    const double a = bruto - bruto * Numero(g, "Descuento1") / 100 - Numero(g, "Bonificacion");
    return redondeo::Redondea(a - a * Numero(g, "Descuento2") / 100, redondeo::kCentavos);
}

// First step of the chain: CalculaTotalVenta reads the SubTotal written here, and
// CalculaPagosVenta reads the Total that follows from it. With gCalculaTotales off the header is
// left as it is.
void TDMVenta::CalculaSubtotalVenta()
{
    if (!gCalculaTotales)
        return;
    // Lowered while the sums are made and raised again at the end, also when the header cannot be
    // edited. A return added in between would leave it lowered.
    gGridVentaActivo = false;
    data::DataSet& g = *DataGridVenta;
    double articulos = 0, subtotal = 0;
    bool mostrador = false;
    bool ordenes = TipoMovTexto("tipo_de_operacion") == QLatin1String("O");
    if (g.Active()) {
        const int iCodigo = g.FieldByName(QStringLiteral("Codigo")).Index();
        const int iPrecio = g.FieldByName(QStringLiteral("Precio")).Index();
        const int iCantidad = g.FieldByName(QStringLiteral("Cantidad")).Index();
        const int iTotal = g.FieldByName(QStringLiteral("Total")).Index();
        const int iTipo = g.FieldByName(QStringLiteral("Tipo_recuperado")).Index();
        const int iFolio = g.FieldByName(QStringLiteral("Folio_recuperado")).Index();
        for (int i = 0; i < g.RecordCount(); ++i) {
            // A row without a code or a price does not count. CalculaImpuestosVenta skips the same
            // rows, which keeps the shares of discount and rebate on the same base as this
            // subtotal.
            if (g.RowValue(i, iCodigo).toString().trimmed().isEmpty() ||
                g.RowValue(i, iPrecio).toDouble() == 0)
                continue;
            // Quantities are added, not lines: one line of 2 and another of 1.5 make 3.5 articles.
            articulos += g.RowValue(i, iCantidad).toDouble();
            subtotal += g.RowValue(i, iTotal).toDouble();
            const QString tipo = g.RowValue(i, iTipo).toString().trimmed();
            const bool conFolio = g.RowValue(i, iFolio).toInt() > 0;
            // One recovered line with a positive folio is enough to set a flag, and later lines
            // cannot unset it.
            mostrador = mostrador || (tipo == QLatin1String("S") && conFolio);
            ordenes = ordenes || (tipo == QLatin1String("O") && conFolio);
        }
    }
    // a customer payment's subtotal is what is paid on the charges, not
    // the lines of the documents it pays off (they come in for promotions)
    data::DataSet& abonos = *DataGridAbonos;
    if (TipoMovTexto("tipo_de_operacion") == QLatin1String("B") && abonos.Active()) {
        subtotal = 0;
        const int iPagada = abonos.FieldByName(QStringLiteral("CantidadPagada")).Index();
        for (int i = 0; i < abonos.RecordCount(); ++i)
            subtotal += abonos.RowValue(i, iPagada).toDouble();
    }
    data::DataSet& v = *DataVenta;
    if (v.Edit()) {
        subtotal = SinRuido(subtotal);
        Fija(v, "NumeroArticulos", SinRuido(articulos));
        Fija(v, "SubTotal", subtotal);
        Fija(v, "HuboVentasMostrador", mostrador);
        Fija(v, "HuboOrdenesServicio", ordenes);
        // Keeps the highest subtotal the sale has reached: 80, then 120, then 50 leaves 120.
        if (subtotal > 0 && Numero(v, "MaxTotalRegistrado") < subtotal)
            Fija(v, "MaxTotalRegistrado", subtotal);
        Publica(v);
    }
    gGridVentaActivo = true;
}

// Settles which discount and rebate apply, then the total. The Previo fields hold the last
// accepted values, to go back to or to recognise as already authorised. CalculaSubtotalVenta must
// have run before, as the SubTotal is read from the header.
void TDMVenta::CalculaTotalVenta()
{
    data::DataSet& v = *DataVenta;
    if (!v.Edit()) {
        MuestraAviso(false, true, v.LastError());
        return;
    }
    // a customer payment charges what is paid: the documents it pays off
    // had their discounts when they were charged
    if (TipoMovTexto("tipo_de_operacion") == QLatin1String("B")) {
        Fija(v, "Total", redondeo::Redondea(Numero(v, "SubTotal"), redondeo::kCentavos));
        Publica(v);
        return;
    }
    double descuento = Numero(v, "DescuentoFinVenta");
    double descuentoPrevio = Numero(v, "DescuentoFinVentaPrevio");
    double rebaja = Numero(v, "BonificaFinVenta");
    double rebajaPrevia = Numero(v, "BonificaFinVentaPrevio");
    const double subtotal = Numero(v, "SubTotal");

    // 1. end-of-sale discount
    if (!gModoConfiguraFormato) {
        // A sign is dropped, so -5 is a discount of 5%. A discount of 100 or more is refused even
        // where the movement type's maximum would let it through.
        descuento = std::fabs(descuento);
        const double maximo = TipoMovNumero("maximo_porcentaje_descuento");
        if (descuento >= 100 || descuento > maximo) {
            MuestraAviso(false, false,
                         "Descuento maximo permitido " +
                             FormateaNumero(QStringLiteral("#,##0.00%"), maximo));
            descuento = descuentoPrevio;
        } else if (descuento > 0 && gPideAutorizacionDescuentos &&
                   descuento > TipoMovNumero("limite_descuento_clave") &&
                   descuento != descuentoPrevio) {
            // Reached when the discount passes the limit and differs from the last accepted one,
            // so a recalculation does not ask again for a discount already authorised. The audit
            // text is set before the authorisation is requested.
            gDatosAuditoria = FormateaNumero(gFormatoMoneda, descuento).trimmed() +
                              "% Descuento de fin de venta";
            if (PideAutorizacion(8))
                descuentoPrevio = descuento;
            else
                descuento = descuentoPrevio;
        } else {
            // accepted: what a later refusal goes back to
            descuentoPrevio = descuento;
        }
    }

    // 2. rebate larger than what the discount leaves
    rebaja = std::fabs(rebaja);
    // The rebate must leave something to pay: with a subtotal of 100 and a discount of 10%, a
    // rebate of 90 or more becomes 0. This comes after step 1, which may have changed the
    // discount.
    if (rebaja > 0 && subtotal - subtotal * descuento / 100 - rebaja <= 0)
        rebaja = 0;

    // 3. rebate above the limit
    if (!gModoConfiguraFormato) {
        // Works as the discount does, except that a refused rebate becomes 0 instead of going back
        // to the previous one.
        if (rebaja > 0 && gPideAutorizacionDescuentos &&
            rebaja > TipoMovNumero("limite_bonifica_clave") && rebaja != rebajaPrevia) {
            gDatosAuditoria = FormateaNumero(gFormatoMoneda, rebaja).trimmed() +
                              " Bonificacion de fin de venta";
            if (PideAutorizacion(9))
                rebajaPrevia = rebaja;
            else
                rebaja = 0;
        } else {
            rebajaPrevia = rebaja;
        }
    }

    // 4. and 5. total
    double total = redondeo::Redondea(subtotal - ImporteDescuentoFinVenta(subtotal, descuento) - rebaja,
                                      redondeo::kCentavos);
    // A return with an advance gives that advance back, whatever the lines add up to.
    const double anticipo = Numero(v, "AnticipoPagado");
    if (EsDevolucion() && anticipo > 0)
        total = anticipo;

    Fija(v, "DescuentoFinVenta", descuento);
    Fija(v, "DescuentoFinVentaPrevio", descuentoPrevio);
    Fija(v, "BonificaFinVenta", rebaja);
    Fija(v, "BonificaFinVentaPrevio", rebajaPrevia);
    Fija(v, "Total", total);
    // Posted before the taxes are calculated, because that method reads the accepted discount and
    // rebate from the header and then edits it again itself.
    Publica(v);

    if (TipoMovTexto("tipo_de_operacion") != QLatin1String("B"))
        CalculaImpuestosVenta();
}

// Takes from each line its share of the end-of-sale discount and rebate, taxes what is left and
// writes the result into the line. The sums go to the tax table and the header. Where prices do
// not include taxes it also replaces the Total that CalculaTotalVenta wrote.
void TDMVenta::CalculaImpuestosVenta()
{
    LimpiaImpuestosVenta();
    data::DataSet& g = *DataGridVenta;
    data::DataSet& v = *DataVenta;
    data::DataSet& tax = *DataTaxVenta;
    if (!g.Active() || !g.CheckBrowseMode())
        return;

    gGridVentaActivo = false;
    const double descuentoFin = Numero(v, "DescuentoFinVenta");
    const double rebajaFin = Numero(v, "BonificaFinVenta");
    const double subtotal = Numero(v, "SubTotal");
    const bool extranjero = DocumentoExtranjero();
    // The lines' shares of the end-of-sale discount and rebate add up to
    // what the total takes off, and their taxes to each code's cents.
    const double descuentoTotal = ImporteDescuentoFinVenta(subtotal, descuentoFin);
    // What the lines add up to once the discount is off, and so the base the rebate is shared
    // over. At 0 no rebate is shared, which avoids a division by zero.
    const double baseRebaja = subtotal - descuentoTotal;
    TRepartoCentavos reparto;
    double acumulado = 0;

    // tax cents by code, added to DataTaxVenta after the walk
    QHash<QString, double> porImpuesto;
    double sumaNeta = 0, sumaIva = 0, sumaIeps = 0;
    {
        // Lives in its own block, so the grid's handlers and controls are back before the tax
        // table and the header are written.
        EventosRetenidos retenidos(g);
        const data::DataSet::Bookmark actual = g.GetBookmark();
        data::Field& fCodigo = g.FieldByName(QStringLiteral("Codigo"));
        data::Field& fPrecio = g.FieldByName(QStringLiteral("Precio"));
        data::Field& fCantidad = g.FieldByName(QStringLiteral("Cantidad"));
        data::Field& fDescuento1 = g.FieldByName(QStringLiteral("Descuento1"));
        data::Field& fDescuento2 = g.FieldByName(QStringLiteral("Descuento2"));
        data::Field& fBonificacion = g.FieldByName(QStringLiteral("Bonificacion"));
        data::Field& fTotal = g.FieldByName(QStringLiteral("Total"));
        for (g.First(); !g.Eof(); g.Next()) {
            const double precio = fPrecio.AsFloat();
            if (fCodigo.AsString().trimmed().isEmpty() || precio == 0)
                continue;
            const double bruto = fCantidad.AsFloat() * precio;
            const double d1 = bruto * fDescuento1.AsFloat() / 100 + fBonificacion.AsFloat();
            const double d2 = (bruto - d1) * fDescuento2.AsFloat() / 100;

            const double totalRenglon = fTotal.AsFloat();
            double q = totalRenglon;
            double parteDescuento = 0, parteRebaja = 0;
            if (descuentoFin > 0) {
                // The share is the discount on the running total with this line less the discount
                // without it, so the shares add up to the discount on the whole, however each step
                // is rounded. Lines of 100 and 50 at 10%: 10 - 0 = 10, then 15 - 10 = 5.
                const double antes = ImporteDescuentoFinVenta(acumulado, descuentoFin);
                acumulado += totalRenglon;
                parteDescuento = SinRuido(ImporteDescuentoFinVenta(acumulado, descuentoFin) - antes);
                q -= parteDescuento;
            }
            if (rebajaFin > 0 && baseRebaja != 0) {
                // In proportion to the line after the discount. A subtotal of 200 at 10% leaves a
                // base of 180. A line of 100, now 90, takes 18 * 90 / 180 = 9 of a rebate of 18.
                // The key R keeps these cents apart from those of the taxes.
                parteRebaja = reparto.Agrega(QStringLiteral("R"), rebajaFin * q / baseRebaja);
                q -= parteRebaja;
            }
            q = SinRuido(q);
            // Added before the exchange, so the net sum stays in the document's currency.
            sumaNeta += q;
            if (extranjero)
                q *= gTipoCambio;

            // In a foreign document the tax is worked out on the converted amount. ValorIva and
            // ValorIeps are therefore in local currency, while ValorDescuentos and TotalNeto stay
            // in the document's.
            const auto [iva, ieps] =
                CalculaImpuestos(q, {.iva = Numero(g, "PtjeIva"), .ieps = Numero(g, "PtjeIeps")});

            g.Edit();
            Fija(g, "ValorIva", iva);
            Fija(g, "ValorIeps", ieps);
            // d1 already includes the line's own rebate, so this is everything taken off the
            // gross. For 200 gross with 10%, a rebate of 5 and another 10%, it is 25 + 17.50 =
            // 42.50 plus the end-of-sale shares.
            Fija(g, "ValorDescuentos", d1 + d2 + parteDescuento + parteRebaja);
            Fija(g, "TotalNeto", SinRuido(totalRenglon - (parteDescuento + parteRebaja)));
            Publica(g);

            // each code's cents, in the document's currency
            const double cambio = extranjero && gTipoCambio != 0 ? gTipoCambio : 1;
            const QString codIva = Texto(g, "cod_iva").trimmed();
            const QString codIeps = Texto(g, "cod_ieps").trimmed();
            // Divided by the rate again so that the header's sums are in the document's currency:
            // a tax of 32 at a rate of 20 goes in as 1.60.
            const double ivaC = reparto.Agrega(ClaveIva(codIva), iva / cambio);
            const double iepsC = reparto.Agrega(ClaveIeps(codIeps), ieps / cambio);
            sumaIva += ivaC;
            sumaIeps += iepsC;
            // The tax table is in local currency, hence the rate once more. A tax without a code
            // counts in the header but belongs to no row here.
            if (!codIva.isEmpty())
                porImpuesto[codIva] += ivaC * cambio;
            if (!codIeps.isEmpty())
                porImpuesto[codIeps] += iepsC * cambio;
        }
        // Done while the handlers are still held, so that going back to the cashier's row does not
        // run the scroll handler.
        if (actual != 0)
            g.GotoBookmark(actual);
    }

    if (tax.Active()) {
        for (tax.First(); !tax.Eof(); tax.Next()) {
            const auto it = porImpuesto.constFind(Texto(tax, "CodImpuesto").trimmed());
            if (it == porImpuesto.constEnd())
                continue;
            tax.Edit();
            Fija(tax, "ImporteImpuesto", SinRuido(Numero(tax, "ImporteImpuesto") + it.value()));
            Publica(tax);
        }
        tax.First();
    }

    if (v.Edit()) {
        Fija(v, "Iva", SinRuido(sumaIva));
        Fija(v, "Ieps", SinRuido(sumaIeps));
        // In a return the advance paid is what goes back, with or without
        // taxes on top of the prices.
        const bool devuelveAnticipo = EsDevolucion() && Numero(v, "AnticipoPagado") > 0;
        // Where prices include taxes the Total already written stands. Otherwise a net of 100 with
        // 16 of IVA becomes 116.
        if (!PreciosIncluyenImpuesto() && !devuelveAnticipo)
            Fija(v, "Total", SinRuido(sumaNeta + sumaIva + sumaIeps));
        Publica(v);
    }
    gGridVentaActivo = true;
}

// A negative amount takes back part of the advance, and the result stops at 0: an advance of 50
// with -80 leaves 0.
void TDMVenta::SumaAnticipoPagado(double importe)
{
    data::DataSet& v = *DataVenta;
    if (!v.Edit())
        return;
    const double anticipo = Numero(v, "AnticipoPagado") + importe;
    Fija(v, "AnticipoPagado", anticipo < 0 ? 0.0 : anticipo);
    Publica(v);
}

// Sets what was received against the Total, so it belongs after CalculaTotalVenta and has to run
// again when a tender or the total changes.
void TDMVenta::CalculaPagosVenta()
{
    const data::DataSet& fp = *DataFormasPago;
    const bool extranjero = DocumentoExtranjero();
    double recibido = 0;
    if (fp.Active()) {
        const int iCantidad = fp.FieldByName(QStringLiteral("CantPagada")).Index();
        const int iTipoCambio = fp.FieldByName(QStringLiteral("TipoCambio")).Index();
        for (int i = 0; i < fp.RecordCount(); ++i) {
            double importe = fp.RowValue(i, iCantidad).toDouble();
            const double tipoCambio = fp.RowValue(i, iTipoCambio).toDouble();
            const bool local = PagoEnPesos(tipoCambio);
            // In a foreign document at a rate of 20, 500 pesos count as 25 and a foreign tender
            // counts as entered. In a peso document, 10 in a tender with a rate of 20 count as
            // 200. Converted amounts are rounded to cents before they are added.
            if (extranjero) {
                if (local && gTipoCambio != 0)
                    importe = redondeo::Redondea(importe / gTipoCambio, redondeo::kCentavos);
            } else if (!local) {
                importe = redondeo::Redondea(tipoCambio * importe, redondeo::kCentavos);
            }
            recibido += importe;
        }
    }
    recibido = SinRuido(recibido);
    if (recibido < 0)
        recibido = 0;

    data::DataSet& v = *DataVenta;
    if (!v.Edit())
        return;
    const double total = Numero(v, "Total");
    // In a return the advance is already the Total to give back. Counting it as received too would
    // cancel it out.
    const double anticipo = EsDevolucion() ? 0 : Numero(v, "AnticipoPagado");
    // With a total of 100, 70 received and an advance of 20, 10 remain and the change, -10,
    // becomes 0. The two are the same difference with opposite signs, so at most one ends above 0.
    double resta = total - recibido - anticipo;
    if (resta < 0)
        resta = 0;
    resta = redondeo::Redondea(resta, redondeo::kCentavos);
    double cambio = recibido + anticipo - total;
    // Change on a local document goes in steps of five cents and on a foreign one to the cent,
    // while what remains to pay is kept to the cent in both.
    cambio = redondeo::Redondea(cambio, extranjero ? redondeo::kCentavos : redondeo::kCincoCentavos);
    if (cambio < 0)
        cambio = 0;
    Fija(v, "TotalRecibido", recibido);
    Fija(v, "RestaPorPagar", resta);
    Fija(v, "Cambio", cambio);
    Publica(v);
}

// Tells whether an end-of-sale promotion in force for this customer names a tender. The customer
// must be open in DataClientes with a discount above 0. A closed table, no match or a failed query
// gives false.
bool TDMVenta::HayPromocionFinVenta()
{
    if (!DMComun)
        return false;
    const data::DataSet& clientes = *DMComun->DataClientes;
    if (!clientes.Active() || clientes.IsEmpty() || Numero(clientes, "descuento") <= 0)
        return false;
    // The time is asked of the server, so that tills with different clocks agree on whether a
    // promotion is in force.
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    const QString momento = data::Quote(ahora.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
    // In SQL "and" binds tighter than "or", so the customer's branch is required together with the
    // customer number, while a match by customer group needs no branch. The outer brackets keep
    // both choices under the branch and date conditions.
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) + "select * from promociones_fin_venta " +
        " where (sucursal=" + data::Quote(gSucursal) + " or sucursal=" + data::Quote(QString()) +
        ")" + " and ((num_grupo_clientes=" +
        data::Quote(clientes.FieldByName(QStringLiteral("grupo_pertenece")).AsInteger()) + ")" +
        " or (num_cliente=" +
        data::Quote(clientes.FieldByName(QStringLiteral("numero_cliente")).AsInteger()) + ")" +
        " and (suc_cliente=" + data::Quote(gSucursalClientes) + "))" + " and (" + momento +
        ">= fecha_hora_inicio and " + momento + " <= fecha_hora_fin)";
    QString error;
    data::Query& q = *DMComun->QryTemp1;
    q.SetConnection(DMComun->Conexion0());
    if (!DMComun->AbreConsulta(true, true, q, sql, error))
        return false;
    return !q.IsEmpty() && !Texto(q, "cod_pago_abono").trimmed().isEmpty();
}
