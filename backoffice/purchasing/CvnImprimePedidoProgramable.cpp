// The order's template print: the order's field catalogue and its walk over
// the order lines, page by page, on the format engine.
#include "backoffice/purchasing/CvnImprimePedidoProgramable.h"

#include <QFile>
#include <QMultiMap>
#include <cmath>
#include <functional>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnImprimePedido.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/printing/CvnMotorFormato.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsArchivos.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/invoices/CvnCamposDocumento.h"
#include "pos/sale/CvnRepartoVenta.h"

// PrimeraPasada reads this path to measure the format and Pagina reads it again for each page, so
// it has to stay the same from the start of a print to its end.
QString gArchivoImpresionPedido;   // estado: proceso: each printing of an order sets it

using campos_documento::Cantidad;
using campos_documento::TipoMov;

namespace {

QString Campo(const data::DataSet* d, const char* campo) { return campos_documento::Txt(d, campo); }

// The movement the order applied to stock: the loaded header's when it is
// this order's, else read for it (0 when it has none).
int MovimientoDelPedido(const TDMPedidos& p)
{
    // The loaded header saves a query when it already belongs to this order. Otherwise the row is
    // read by order id and branch together, and a failed query gives 0 just as a missing row does.
    if (MaestroEsPedidoActual())
        return p.DataPedidoMaestro->FieldByName("id_movimiento").AsInteger();
    data::Query q(DMComun->Conexion0());
    q.SetSQL("select id_movimiento from pedidos_maestro where id_pedido=" + data::Quote(p.IdPedidoActual) +
             " and sucursal=" + data::QuoteTrimmed(gSucursal));
    return q.Open() && !q.IsEmpty() ? q.FieldByName("id_movimiento").AsInteger() : 0;
}

// These two fields can take rows of their own below an article line. They are handed to the
// classifier in PrimeraPasada, and Detalle and SeriesLinea later fetch their template lines back
// by these same names, so the spelling must match the catalogue entries.
const QString kObservacion = QStringLiteral("@.Observaciones_articulo");
const QString kSerie = QStringLiteral("@.Series_articulo");


double Numero(const data::DataSet* d, const char* campo)
{
    // A null, closed or empty dataset and an unknown field name all read as 0, so the amounts
    // below can be worked out without testing for each of those cases first.
    if (!d || !d->Active() || d->IsEmpty())
        return 0;
    const data::Field* f = d->FindField(QLatin1String(campo));
    return f ? f->AsFloat() : 0;
}



// An amount with and without its two taxes.
struct Montos {
    // Within one value con = sin + iva + ieps holds, whichever of the two sides was the amount
    // given.
    double con = 0, sin = 0, iva = 0, ieps = 0;
};

Montos Desglosa(double importe, double ptjeIva, double ptjeIeps, bool incluyen, bool costo)
{
    // The tax helper returns the two taxes, and incluyen says which side the amount is on. With an
    // amount of 116 and a returned iva of 16, incluyen gives con 116 and sin 100; without it, sin
    // stays 116 and con becomes 132.
    Montos m;
    const TImpuestosCascada t = costo
                                    ? CalculaImpuestosCosto(importe, {.iva = ptjeIva, .ieps = ptjeIeps})
                                    : CalculaImpuestos(importe, {.iva = ptjeIva, .ieps = ptjeIeps});
    m.iva = t.iva;
    m.ieps = t.ieps;
    if (incluyen) {
        m.con = importe;
        m.sin = importe - m.iva - m.ieps;
    } else {
        m.sin = importe;
        m.con = importe + m.iva + m.ieps;
    }
    return m;
}

// The same amount in cents, its taxes the cents the page's running sums of
// each tax code hand it (so a page's taxes are their sum's rounding) and
// the amount with and without them adding up to the cent.
Montos EnCentavos(const Montos& m, TRepartoCentavos& reparto, const QString& clave, const QString& iva,
                  const QString& ieps, bool incluyen)
{
    // The taxes come first because the other side is derived from them. Rounding each tax alone
    // can drift: three lines of 0.336 would print 0.34 each and add up to 1.02, while running sums
    // give 0.34, 0.33 and 0.34, which is 1.01, the rounding of 1.008.
    Montos c;
    c.iva = reparto.Agrega(clave + ClaveIva(iva), m.iva);
    c.ieps = reparto.Agrega(clave + ClaveIeps(ieps), m.ieps);
    // The side the prices are kept in is rounded and the other is derived from the rounded
    // figures, so the printed line adds up. With con 116.00 and iva 16.00, sin comes out as 100.00
    // instead of being rounded on its own.
    if (incluyen) {
        c.con = reparto::Centavos(m.con);
        c.sin = reparto::Centavos(c.con - c.iva - c.ieps);
    } else {
        c.sin = reparto::Centavos(m.sin);
        c.con = reparto::Centavos(c.sin + c.iva + c.ieps);
    }
    return c;
}

class PedidoProgramable;

// One entry of the catalogue: the field's name as the template writes it, and the function that
// gives its text. The function also gets the template line, for its mask and width, and sees the
// print as const, so placing a field cannot change the walk.
struct CampoPedido {
    const char* nombre;
    std::function<QString(const PedidoProgramable&, const TLineaFormato&)> valor;
};

// Prints one order. Imprime measures the format with PrimeraPasada, loads the fixed texts with
// Prepara, then calls Pagina until the grid runs out of lines. Detalle fills the rows of a page,
// with ValoresLinea setting linea_ and adding to pagina_ before the catalogue reads them. The
// grid's own cursor carries the position from one page to the next, so nothing else may move it
// during a print.
class PedidoProgramable {
public:
    PedidoProgramable(TDMPedidos& p, int& paginas, QString& mensaje) : p_(p), paginas_(paginas), mensaje_(mensaje) {}

    bool PrimeraPasada();
    bool Imprime();

    // --- what the catalogue reads ---
    TDMPedidos& p_;
    // Sums of the lines handled so far on the current page, cleared before each page, so the total
    // fields print page totals and not those of the order. A field is resolved when its template
    // line is reached: a total standing before the first detail line reads zeros.
    struct {
        double costoIva = 0, costoIeps = 0, precioIva = 0, precioIeps = 0;
        double costoCon = 0, costoSin = 0, precioCon = 0, precioSin = 0;
    } pagina_;
    // The current line as ValoresLinea leaves it. costo and precio are for one unit and not
    // rounded to cents; costoLinea and precioLinea are for the whole line, in cents, and are what
    // pagina_ adds up.
    struct {
        double cantidad = 0;
        Montos costo, costoLinea, precio, precioLinea;
        QString codigo, a1, a2;
    } linea_;
    TRepartoCentavos reparto_;   // the page's tax cents by code
    // hayLinea_ says that the grid stands on a line still to print; the other two say whether the
    // article and its stock record were found for the line last computed. They are separate
    // because barcode, pieces per pack and sale price come from the stock record.
    bool hayLinea_ = false, articuloHallado_ = false, existenciaHallada_ = false;
    // observaciones_ is used up piece by piece as a page is placed, numeroTexto_ is emptied after
    // each page, and textoSerie_ has text just while a row of serial numbers is being placed.
    QString observaciones_, numeroTexto_, textoSerie_;
    QString palabraMoneda_, sufijoMoneda_, descripcionMovimiento_, nombreUsuario_, estatus_;
    QString sucursal_[8];
    QString origenCodigo_, origenNombre_, destinoNombre_;

    bool Abierto() const { return p_.EstatusPedido.trimmed() == QLatin1String("A"); }
    bool Cerrado() const { return p_.EstatusPedido.trimmed() == QLatin1String("C"); }
    // The quantity a line prints, as the order's amounts take it: the one
    // received or supplied in a closed order or one being received.
    bool Recibido() const { return Cerrado() || gModoEdicion == QLatin1Char('R'); }
    const data::DataSet& Grid() const { return *p_.DataGridPedido; }
    QString TextoImpuestos() const;

private:
    void Prepara();
    bool Pagina();
    void Coloca(const TLineaFormato& l);
    void ColocaEn(const QString& cruda, int renglon);
    bool Detalle();
    bool ValoresLinea();
    void SeriesLinea(int& q);
    void AtributosLinea();
    void SiguienteLinea();
    void Escribe(const QString& texto);
    QStringList SeriesDeLinea() const;

    int& paginas_;
    QString& mensaje_;
    bool ok_ = true;
    QStringList plantilla_;
    TEstadoFormato e_;
    // Where the detail line puts the article code and the quantity, kept so that AtributosLinea
    // can line its own rows up under them. A column of 0 means that the format does not have that
    // field.
    int codigoColumna_ = 0, codigoAncho_ = 0, cantidadColumna_ = 0, cantidadAncho_ = 0;
    int anchoObservaciones_ = 0;
    // True when the detail area is a single row. Rows are then written to the file as they are
    // completed, and that one row is reused for all the lines, instead of filling a page of fixed
    // length.
    bool continuo_ = false;
    TPaginaFormato pagina_fmt_;
    QFile archivo_;
    QString error_;
    int contador_ = 0;
    // Serial numbers already stored for the order, under the trimmed article code. Prepara fills
    // it when the capture grid is empty.
    QMultiMap<QString, QString> seriesGuardadas_;
};

QString PedidoProgramable::TextoImpuestos() const
{
    QString texto;
    const data::DataSet& t = *p_.DataTaxPedido;
    // Column positions are looked up once and the rows are read by number, so the tax table's
    // current record stays where it was. Rows with a blank tax code are left out of the text.
    const int cod = t.FieldByName("cod_impuesto").Index();
    const int desc = t.FieldByName("descripcion").Index();
    const int imp = t.FieldByName("Importe").Index();
    for (int i = 0; i < t.RecordCount(); ++i) {
        if (t.RowValue(i, cod).toString().trimmed().isEmpty())
            continue;
        texto += t.RowValue(i, desc).toString().trimmed() + " " +
                 FormateaNumero(gFormatoMoneda, t.RowValue(i, imp).toDouble()).trimmed() + " ";
    }
    return texto;
}

// --- the catalogue -------------------------------------------------------------------------

using P = PedidoProgramable;
using L = TLineaFormato;

QString Fecha(const L& c, const QDateTime& f) { return FormateaFechaHora(c.mascara, f); }
QString NumeroCelda(const L& c, double v) { return RellenaIzquierda(FormateaNumero(c.mascara, v), c.ancho); }
QString Der(const L& c, const QString& s) { return RellenaDerecha(s, c.ancho); }
QString Izq(const L& c, const QString& s) { return RellenaIzquierda(s, c.ancho); }

// Article fields: empty without a current line or its article.
QString Art(const P& p, const char* campo)
{
    return p.hayLinea_ && p.articuloHallado_ ? Campo(DMComun->DataArticulos.get(), campo) : QString();
}
bool ConArticulo(const P& p) { return p.hayLinea_ && p.articuloHallado_; }
// Asks for a current line but not for its article, so a line whose article is not found still
// prints its amounts while its article fields stay blank.
QString Monto(const P& p, const L& c, double v) { return p.hayLinea_ ? NumeroCelda(c, v) : QString(); }
QString Gen(const char* campo) { return Campo(DMComun->DataGenerales.get(), campo); }

const std::vector<CampoPedido>& Catalogo()
{
    // Built on the first call and shared by later prints. The functions capture nothing and take
    // their state from the print passed to them, which is what makes the sharing correct; an entry
    // must not keep a value of its own.
    static const std::vector<CampoPedido> campos = {
        {"@.Fecha_pedido", [](const P& p, const L& c) { return Fecha(c, p.Cerrado() ? p.p_.FechaCaptura : p.p_.FechaPedido); }},
        {"@.Hora_pedido", [](const P& p, const L& c) { return Fecha(c, p.Cerrado() ? p.p_.FechaCaptura : p.p_.FechaPedido); }},
        {"@.Tipo_cambio_pedido",
         [](const P& p, const L& c) { return p.p_.TipoCambio == 1 ? QString() : FormateaNumero(c.mascara, p.p_.TipoCambio); }},
        {"@.Tipo_moneda_pedido", [](const P& p, const L&) { return p.p_.TipoCambio == 1 ? QString() : p.palabraMoneda_; }},
        {"@.Serie_pedido", [](const P&, const L&) { return TipoMov("serie_facturacion"); }},
        {"@.Codigo_movimiento_pedido", [](const P& p, const L&) { return p.p_.CodMovimiento; }},
        {"@.Nombre_movimiento_pedido", [](const P& p, const L&) { return p.descripcionMovimiento_; }},
        {"@.Quien_edito_pedido_codigo", [](const P& p, const L&) { return p.p_.UsuarioPedido; }},
        {"@.Quien_edito_pedido_nombre", [](const P& p, const L&) { return p.nombreUsuario_; }},
        {"@.Numero_pedido", [](const P& p, const L&) { return p.numeroTexto_; }},
        {"@.Id_pedido", [](const P& p, const L& c) { return FormateaNumero(c.mascara, p.p_.IdPedidoActual); }},
        {"@.Estatus_pedido", [](const P& p, const L&) { return p.estatus_; }},
        {"@.Desglosa_impuestos_pedido", [](const P& p, const L&) { return p.TextoImpuestos(); }},
        {"@.Numero_sucursal", [](const P& p, const L&) { return p.sucursal_[0]; }},
        {"@.Nombre_sucursal", [](const P& p, const L&) { return p.sucursal_[1]; }},
        {"@.Direccion_sucursal", [](const P& p, const L&) { return p.sucursal_[2]; }},
        {"@.Colonia_sucursal", [](const P& p, const L&) { return p.sucursal_[3]; }},
        {"@.Delegacion_sucursal", [](const P& p, const L&) { return p.sucursal_[4]; }},
        {"@.Ciudad_sucursal", [](const P& p, const L&) { return p.sucursal_[5]; }},
        {"@.Codigo_postal_sucursal", [](const P& p, const L&) { return p.sucursal_[6]; }},
        {"@.Telefono_sucursal", [](const P& p, const L&) { return p.sucursal_[7]; }},
        {"@.Razon_social_empresa", [](const P&, const L&) { return Gen("nombre_empresa"); }},
        {"@.Nombre_comercial_empresa", [](const P&, const L&) { return Gen("nombre_comercial"); }},
        {"@.Direccion_empresa", [](const P&, const L&) { return Gen("direccion_fiscal"); }},
        {"@.Colonia_empresa", [](const P&, const L&) { return Gen("colonia_fiscal"); }},
        {"@.Delegacion_empresa", [](const P&, const L&) { return Gen("delegacion_fiscal"); }},
        {"@.Ciudad_empresa", [](const P&, const L&) { return Gen("ciudad_fiscal"); }},
        {"@.Codigo_postal_empresa", [](const P&, const L&) { return Gen("cod_postal_fiscal"); }},
        {"@.Telefono_empresa", [](const P&, const L&) { return Gen("telefono_empresa"); }},
        {"@.Rfc_empresa", [](const P&, const L&) { return Gen("rfc"); }},
        {"@.Sigla_rfc_empresa", [](const P&, const L&) { return Gen("sigla_rfc"); }},
        {"@.Origen_pedido_codigo", [](const P& p, const L&) { return p.origenCodigo_; }},
        {"@.Origen_pedido_nombre", [](const P& p, const L&) { return p.origenNombre_; }},
        {"@.Destino_pedido_codigo", [](const P& p, const L&) { return p.p_.SucursalDestino; }},
        {"@.Destino_pedido_nombre", [](const P& p, const L&) { return p.destinoNombre_; }},
        // article of the current line
        {"@.Cantidad_articulo",
         [](const P& p, const L& c) { return ConArticulo(p) ? Izq(c, Cantidad(p.linea_.cantidad)) : QString(); }},
        {"@.Codigo_articulo",
         [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Campo(&p.Grid(), "Codigo")) : QString(); }},
        {"@.Codigo_barras_articulo",
         [](const P& p, const L&) {
             // The barcode belongs to the stock record, which is looked up with both attributes,
             // so it needs that record as well as the article.
             return ConArticulo(p) && p.existenciaHallada_ ? Campo(DMComun->DataExistencias.get(), "cod_barras")
                                                           : QString();
         }},
        {"@.Codigo_alterno_articulo", [](const P& p, const L&) { return Art(p, "cod_alterno"); }},
        {"@.Descripcion_corta_articulo", [](const P& p, const L&) { return Art(p, "descripcion_corta"); }},
        // the line's own description (the article's, or the preview's sample text)
        {"@.Descripcion_larga_articulo",
         [](const P& p, const L&) {
             // The line's text wins, and a blank one falls back to the article's long description.
             const QString linea = ConArticulo(p) ? Campo(&p.Grid(), "Descripcion").trimmed() : QString();
             return linea.isEmpty() ? Art(p, "descripcion_larga") : linea;
         }},
        {"@.Cod_cate1", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Art(p, "cod_cate1")) : QString(); }},
        {"@.Cod_cate2", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Art(p, "cod_cate2")) : QString(); }},
        {"@.Cod_cate3", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Art(p, "cod_cate3")) : QString(); }},
        {"@.Cod_cate4", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Art(p, "cod_cate4")) : QString(); }},
        {"@.Cod_cate5", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Art(p, "cod_cate5")) : QString(); }},
        {"@.Cod_cate6", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Art(p, "cod_cate6")) : QString(); }},
        {"@.Cod_atributo1", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, p.linea_.a1) : QString(); }},
        {"@.Cod_atributo2", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, p.linea_.a2) : QString(); }},
        {"@.Cod_provedor", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Art(p, "cod_provedor")) : QString(); }},
        {"@.dias_entrega", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Art(p, "dias_entrega")) : QString(); }},
        {"@.udes_entrada", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Art(p, "udes_entrada")) : QString(); }},
        {"@.udes_salida", [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Art(p, "udes_salida")) : QString(); }},
        {"@.factor_udes_entrada",
         [](const P& p, const L& c) { return ConArticulo(p) ? Der(c, Art(p, "factor_udes_entrada")) : QString(); }},
        {"@.piezas_por_empaque",
         [](const P& p, const L& c) {
             if (!ConArticulo(p))
                 return QString();
             return Der(c, p.existenciaHallada_ ? Campo(DMComun->DataExistencias.get(), "piezas_por_empaque")
                                                : QString());
         }},
        // amounts of the current line
        {"@.Costo_sin_impuesto_articulo", [](const P& p, const L& c) { return Monto(p, c, p.linea_.costo.sin); }},
        {"@.Costo_con_impuesto_articulo", [](const P& p, const L& c) { return Monto(p, c, p.linea_.costo.con); }},
        {"@.Costo_total_articulo_con_impuesto", [](const P& p, const L& c) { return Monto(p, c, p.linea_.costoLinea.con); }},
        {"@.Costo_total_articulo_sin_impuesto", [](const P& p, const L& c) { return Monto(p, c, p.linea_.costoLinea.sin); }},
        {"@.Precio_sin_impuesto_articulo", [](const P& p, const L& c) { return Monto(p, c, p.linea_.precio.sin); }},
        {"@.Precio_con_impuesto_articulo", [](const P& p, const L& c) { return Monto(p, c, p.linea_.precio.con); }},
        {"@.Precio_neto_articulo", [](const P& p, const L& c) { return Monto(p, c, p.linea_.precio.sin); }},
        {"@.Precio_neto_con_impuesto", [](const P& p, const L& c) { return Monto(p, c, p.linea_.precio.sin); }},
        {"@.Precio_total_articulo_sin_impuesto", [](const P& p, const L& c) { return Monto(p, c, p.linea_.precioLinea.sin); }},
        {"@.Precio_total_articulo_con_impuesto", [](const P& p, const L& c) { return Monto(p, c, p.linea_.precioLinea.con); }},
        {"@.Valor_descuento_articulo", [](const P&, const L&) { return QString(); }},
        {"@.Porcentaje_descuento_articulo", [](const P&, const L&) { return QString(); }},
        {"@.Bonificacion_articulo", [](const P&, const L&) { return QString(); }},
        {"@.Valor_descuento_bonifica_articulo", [](const P&, const L&) { return QString(); }},
        {"@.Codigo_iva", [](const P& p, const L&) { return p.hayLinea_ ? Campo(&p.Grid(), "cod_iva") : QString(); }},
        {"@.Codigo_ieps", [](const P& p, const L&) { return p.hayLinea_ ? Campo(&p.Grid(), "cod_ieps") : QString(); }},
        {"@.Porcentaje_iva_articulo", [](const P&, const L&) { return QString(); }},
        {"@.Porcentaje_ieps_articulo", [](const P&, const L&) { return QString(); }},
        // the line's share of the page's tax cents: the lines add up to the page
        {"@.Valor_iva_articulo",
         [](const P& p, const L& c) {
             // A line with a unit cost of zero leaves the tax cell blank instead of printing a
             // zero amount.
             return p.hayLinea_ && Numero(&p.Grid(), "Precio") != 0 ? NumeroCelda(c, p.linea_.costoLinea.iva)
                                                                    : QString();
         }},
        {"@.Valor_ieps_articulo",
         [](const P& p, const L& c) {
             return p.hayLinea_ && Numero(&p.Grid(), "Precio") != 0 ? NumeroCelda(c, p.linea_.costoLinea.ieps)
                                                                    : QString();
         }},
        {"@.Observaciones_articulo", [](const P& p, const L&) { return p.hayLinea_ ? Campo(&p.Grid(), "Observaciones") : QString(); }},
        {"@.Series_articulo", [](const P& p, const L&) { return p.textoSerie_; }},
        // remarks and page totals
        {"@.Observaciones_pedido", [](const P& p, const L&) { return p.observaciones_; }},
        {"@.Total_pedido_costo_sin_impuesto", [](const P& p, const L& c) { return NumeroCelda(c, p.pagina_.costoSin); }},
        {"@.Total_pedido_costo_con_impuesto", [](const P& p, const L& c) { return NumeroCelda(c, p.pagina_.costoCon); }},
        {"@.Total_pedido_precio_sin_impuesto", [](const P& p, const L& c) { return NumeroCelda(c, p.pagina_.precioSin); }},
        {"@.Total_pedido_precio_con_impuesto", [](const P& p, const L& c) { return NumeroCelda(c, p.pagina_.precioCon); }},
        {"@.Iva_pedido_costo", [](const P& p, const L& c) { return NumeroCelda(c, p.pagina_.costoIva); }},
        {"@.Ieps_pedido_costo", [](const P& p, const L& c) { return NumeroCelda(c, p.pagina_.costoIeps); }},
        {"@.Impuesto_pedido_costo",
         [](const P& p, const L& c) { return NumeroCelda(c, p.pagina_.costoIva + p.pagina_.costoIeps); }},
        {"@.Iva_pedido_precio", [](const P& p, const L& c) { return NumeroCelda(c, p.pagina_.precioIva); }},
        {"@.Ieps_pedido_precio", [](const P& p, const L& c) { return NumeroCelda(c, p.pagina_.precioIeps); }},
        {"@.Impuesto_pedido_precio",
         [](const P& p, const L& c) { return NumeroCelda(c, p.pagina_.precioIva + p.pagina_.precioIeps); }},
        {"@.Total_con_letras_pedido",
         [](const P& p, const L&) {
             // The words spell the page's cost with taxes, the same figure as
             // @.Total_pedido_costo_con_impuesto, and appear just when the movement type asks for
             // them with S.
             return TipoMov("imprime_total_con_letras") == QLatin1String("S")
                        ? ImporteConLetra(p.pagina_.costoCon, p.palabraMoneda_, p.sufijoMoneda_)
                        : QString();
         }},
    };
    return campos;
}

// --- the print -------------------------------------------------------------------------------

bool PedidoProgramable::PrimeraPasada()
{
    // Measures the format before anything is printed: it finds the detail area, the columns others
    // need and the number of pages. If the format cannot be read it returns false, leaving
    // paginas_ as the caller set it and mensaje_ untouched, so the caller words the error.
    e_ = TEstadoFormato();
    codigoColumna_ = codigoAncho_ = cantidadColumna_ = cantidadAncho_ = anchoObservaciones_ = 0;
    if (!LineasArchivoFormato(gArchivoImpresionPedido, plantilla_))
        return false;
    for (const QString& cruda : plantilla_) {
        const TLineaFormato l = LeeLineaFormato(cruda);
        ClasificaLineaFormato(e_, cruda, l, {kObservacion, kSerie});
        if (EsBandaFormato(l, 'D')) {
            if (l.texto.contains(QLatin1String("@.Codigo_articulo"), Qt::CaseInsensitive)) {
                codigoColumna_ = l.columna;
                codigoAncho_ = l.ancho;
            }
            if (l.texto.contains(QLatin1String("@.Cantidad_articulo"), Qt::CaseInsensitive)) {
                cantidadColumna_ = l.columna;
                cantidadAncho_ = l.ancho;
            }
        } else if (EsBandaFormato(l, 'O')) {
            // The number of characters of the remarks that one O line takes. Pagina cuts that many
            // off after each such line; when the format has several, the width of the last one
            // read counts for all.
            anchoObservaciones_ = l.ancho;
        }
    }
    // The test for primerDetalle keeps a format with no detail rows, where both bounds could be 0,
    // from passing as a continuous one.
    continuo_ = e_.primerDetalle > 0 && e_.primerDetalle == e_.ultimoDetalle;
    data::DataSet& g = *p_.DataGridPedido;
    g.CheckBrowseMode();
    const int codigo = g.FieldByName("Codigo").Index();
    // The same choice of quantity that ValoresLinea makes through Recibido, so that lines are
    // counted by the quantity they will print.
    const int cantidad = g.FieldByName(Recibido() ? "CantidadRecibeSurte" : "Cantidad").Index();
    int lineas = 0;
    for (int i = 0; i < g.RecordCount(); ++i)
        if (!g.RowValue(i, codigo).toString().trimmed().isEmpty() && g.RowValue(i, cantidad).toDouble() > 0)
            ++lineas;
    // Rounds up: 25 lines at 10 rows a page give (25 + 9) / 10 = 3. The count takes one row per
    // line, without the extra rows for remarks and serial numbers. The conditions also keep the
    // division from a zero.
    if (e_.primerDetalle > 0 && e_.RenglonesPorHoja() > 0)
        paginas_ = (lineas + e_.RenglonesPorHoja() - 1) / e_.RenglonesPorHoja();
    return true;
}

void PedidoProgramable::Prepara()
{
    // Loads the texts that do not change from page to page. The lookups share the data module's
    // tables, and the branch table alone is positioned up to three times here, so each text is
    // copied out before the next lookup moves the record.
    TDMComun& dm = *DMComun;
    MonedaLetrasPedido(p_.MonedaPedido, QStringLiteral("USCY"), palabraMoneda_, sufijoMoneda_);
    QString operacion, tipo;
    // An unknown movement type prints its code in place of a description; the user, the origin and
    // the destination fall back to their codes in the same way.
    if (!LeeTipoMovimiento(false, p_.CodMovimiento, operacion, descripcionMovimiento_, tipo))
        descripcionMovimiento_ = p_.CodMovimiento;
    nombreUsuario_ = dm.LocalizaUsuario(p_.UsuarioPedido) ? Campo(dm.DataUsuarios.get(), "nombre").trimmed()
                                                          : p_.UsuarioPedido;
    estatus_ = Abierto() ? QStringLiteral("Abierto") : QStringLiteral("Cerrado");
    // estado: proceso: a table of texts, never written
    static const char* columnas[8] = {"id_sucursal", "nombre", "direccion", "colonia",
                                      "delegacion", "ciudad", "codigo_postal", "telefono"};
    const bool sucursal = dm.LocalizaSucursal(gSucursal);
    // When the branch is not found its number still prints, from gSucursal, and the other seven
    // texts stay blank.
    for (int i = 0; i < 8; ++i)
        sucursal_[i] = sucursal ? Campo(dm.DataSucursales.get(), columnas[i]).trimmed()
                                : (i == 0 ? gSucursal : QString());
    // A supplier code makes the supplier the origin; without one the order comes from another
    // branch.
    if (!p_.CodProvedor.trimmed().isEmpty()) {
        origenCodigo_ = p_.CodProvedor.trimmed();
        origenNombre_ = dm.LocalizaProvedor(origenCodigo_) ? Campo(dm.DataProvedores.get(), "nombre").trimmed()
                                                           : origenCodigo_;
    } else {
        origenCodigo_ = p_.SucursalOrigen.trimmed();
        origenNombre_ = dm.LocalizaSucursal(origenCodigo_) ? Campo(dm.DataSucursales.get(), "nombre").trimmed()
                                                           : origenCodigo_;
    }
    destinoNombre_ = dm.LocalizaSucursal(p_.SucursalDestino.trimmed())
                         ? Campo(dm.DataSucursales.get(), "nombre").trimmed()
                         : p_.SucursalDestino.trimmed();
    // the order's own serial numbers when no capture holds them
    seriesGuardadas_.clear();
    // Numbers captured in the grid take precedence. The stored ones are read just for an order
    // that already has an id.
    if (p_.DataGridSeries->IsEmpty() && p_.IdPedidoActual > 0) {
        data::Query q(dm.Conexion0());
        q.SetSQL("select cod_articulo, numero_serie from articulos_series where id_pedido=" +
                 data::Quote(p_.IdPedidoActual) + " order by numero_serie");
        if (q.Open())
            for (q.First(); !q.Eof(); q.Next())
                seriesGuardadas_.insert(q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed());
    }
}

QStringList PedidoProgramable::SeriesDeLinea() const
{
    // With a captured grid, numbers are matched by the line's own id, and a line with none there
    // gets an empty list without trying the stored ones. Stored numbers are matched by article
    // code, so linea_ must already hold this line's code.
    QStringList numeros;
    const data::DataSet& s = *p_.DataGridSeries;
    if (!s.IsEmpty()) {
        const int renglon = Grid().FieldByName("IdRenglonVenta").AsInteger();
        const int id = s.FieldByName("IdRenglon").Index(), num = s.FieldByName("NumeroSerie").Index();
        for (int i = 0; i < s.RecordCount(); ++i)
            if (s.RowValue(i, id).toInt() == renglon && !s.RowValue(i, num).toString().trimmed().isEmpty())
                numeros << s.RowValue(i, num).toString().trimmed();
        return numeros;
    }
    QStringList guardadas = seriesGuardadas_.values(linea_.codigo);
    // QMultiMap returns the values of a key with the latest inserted first, which would undo the
    // query's order, so they are sorted again.
    std::sort(guardadas.begin(), guardadas.end());
    return guardadas;
}

void PedidoProgramable::Coloca(const TLineaFormato& l)
{
    if (!CeldaImprimible(l))
        return;
    // The field's text is taken at this moment from linea_, pagina_ and the rest. State must
    // therefore be set before the call, and later changes do not reach a cell already placed.
    pagina_fmt_.Coloca(l.renglon, l.columna,
                       ReemplazaCampoFormato(l, Catalogo(), [this, &l](const CampoPedido& c) { return c.valor(*this, l); }));
}

void PedidoProgramable::ColocaEn(const QString& cruda, int renglon)
{
    // The raw template line is parsed afresh and given another row, which lets one detail template
    // serve all the rows of the area.
    TLineaFormato l = LeeLineaFormato(cruda);
    l.renglon = renglon;
    Coloca(l);
}

void PedidoProgramable::Escribe(const QString& texto)
{
    EscribeLinea(archivo_, texto, true, error_, ok_, contador_);
    // The first message is kept, so a later failure does not hide the one that started the
    // trouble.
    if (!ok_ && mensaje_.isEmpty())
        mensaje_ = error_;
}

bool PedidoProgramable::ValoresLinea()
{
    // Computes the grid's current line and adds it to the page. It must run once per printed line,
    // since both reparto_ and pagina_ accumulate. It also leaves the article and stock tables on
    // this line's records, which the catalogue reads while the row is placed; moving them in
    // between would print another article's data.
    TDMComun& dm = *DMComun;
    const data::DataSet& g = Grid();
    QString error;
    // The key is split first because both lookups use its parts. A lookup that fails does not stop
    // the print: its flag goes false and the fields that depend on it come out blank.
    dm.SeparaLlaveArticulo(g.FieldByName("Codigo").AsString(), linea_.codigo, linea_.a1, linea_.a2);
    articuloHallado_ = dm.LocalizaArticulo(linea_.codigo, QString(), QString(), error);
    existenciaHallada_ = dm.LocalizaExistencia(linea_.codigo, linea_.a1, linea_.a2, QString(), gSucursal, error);
    linea_.cantidad = Recibido() ? Numero(&g, "CantidadRecibeSurte") : Numero(&g, "Cantidad");
    const double ptjeIva = Numero(&g, "PtjeIva"), ptjeIeps = Numero(&g, "PtjeIeps");
    // The grid's Precio is the order's unit cost. The sale price comes from the stock record
    // further down, and both are broken down with the tax rates of the order line.
    const double costo = Numero(&g, "Precio");
    const bool costosCon = CostosIncluyenImpuesto(), preciosCon = PreciosIncluyenImpuesto();
    linea_.costo = Desglosa(costo, ptjeIva, ptjeIeps, costosCon, true);
    // the line's cost after its discounts and its share of the order's, as
    // the order comes to; printed in cents, so that the page's figures add up
    const QString iva = Campo(&g, "cod_iva"), ieps = Campo(&g, "cod_ieps");
    // TotalNeto is set by CalculaTotalPedido, which Imprime calls before the walk. The key C keeps
    // the running tax sums of costs apart from those of sale prices, which use P in the same
    // reparto_.
    linea_.costoLinea = EnCentavos(Desglosa(Numero(&g, "TotalNeto"), ptjeIva, ptjeIeps, costosCon, true), reparto_,
                                   QStringLiteral("C"), iva, ieps, costosCon);
    // Without a stock record the sale price is 0, and so are the line's sale amounts.
    const double precio = existenciaHallada_ ? Numero(dm.DataExistencias.get(), "precio_venta") : 0;
    linea_.precio = Desglosa(precio, ptjeIva, ptjeIeps, preciosCon, false);
    linea_.precioLinea = EnCentavos(Desglosa(precio * linea_.cantidad, ptjeIva, ptjeIeps, preciosCon, false),
                                    reparto_, QStringLiteral("P"), iva, ieps, preciosCon);
    // An infinite or undefined amount ends the print before it reaches the page's sums, where it
    // would spoil the totals of all the lines.
    for (double v : {linea_.costoLinea.con, linea_.precioLinea.con})
        if (!std::isfinite(v)) {
            mensaje_ = "No se pudieron calcular los importes del artículo " + linea_.codigo;
            return false;
        }
    // Each sum is rounded to cents again after every addition, so binary residue does not build
    // up: 0.10 + 0.20 is stored as 0.30000000000000004 and goes back to 0.30.
    for (auto [total, linea] : {std::pair{&pagina_.costoIva, linea_.costoLinea.iva},
                                {&pagina_.costoIeps, linea_.costoLinea.ieps},
                                {&pagina_.precioIva, linea_.precioLinea.iva},
                                {&pagina_.precioIeps, linea_.precioLinea.ieps},
                                {&pagina_.costoCon, linea_.costoLinea.con},
                                {&pagina_.costoSin, linea_.costoLinea.sin},
                                {&pagina_.precioCon, linea_.precioLinea.con},
                                {&pagina_.precioSin, linea_.precioLinea.sin}})
        *total = reparto::Centavos(*total + linea);
    return true;
}

void PedidoProgramable::SeriesLinea(int& q)
{
    // Places the line's serial numbers in the rows under it. q comes in as the last row used and
    // goes out as the new last one, so Detalle continues below. The placing stops at the end of
    // the detail area.
    const int ancho = e_.AnchoExtra(kSerie);
    if (e_.Extra(kSerie).isEmpty() || ancho <= 0)
        return;
    const QStringList numeros = SeriesDeLinea();
    for (int i = 0; i < numeros.size() && q < e_.ultimoDetalle;) {
        QString texto;
        // Packs as many numbers as fit, counting the space after each. In a cell of 20, numbers of
        // 8 characters take 9 and then 18; a third would need 27 and opens the next row. A number
        // exactly as wide as the cell does not fit this test either and goes through the branch
        // below.
        while (i < numeros.size() && texto.size() + numeros[i].size() + 1 <= ancho)
            texto += numeros[i++] + " ";
        if (texto.isEmpty())   // a number wider than the cell goes cut, alone
            texto = numeros[i++];
        ++q;
        textoSerie_ = texto;
        ColocaEn(e_.Extra(kSerie), q);
    }
    // Cleared so that a serial number field elsewhere in the format does not repeat the last row
    // of this line.
    textoSerie_.clear();
}

void PedidoProgramable::AtributosLinea()
{
    // Writes one row per attribute combination of the line straight to the file, so it is called
    // in continuous mode, after the line's own row has been written. With neither column in the
    // format there is nothing to place.
    if (codigoColumna_ <= 0 && cantidadColumna_ <= 0)
        return;
    const data::DataSet& a = *p_.DataAtributosPedido;
    QString separador = Campo(DMComun->DataGenerales.get(), "separador_articulos");
    for (int i : p_.RenglonesAtributos(Grid().FieldByName("IdAtributo").AsInteger(), linea_.codigo)) {
        const QString a1 = a.RowValue(i, a.FieldByName("cod_atributo1").Index()).toString().trimmed();
        const QString a2 = a.RowValue(i, a.FieldByName("cod_atributo2").Index()).toString().trimmed();
        QString texto(80, QLatin1Char(' '));
        auto pon = [&texto](int columna, int ancho, const QString& valor) {
            // Puts a value in its cell, counting columns from 1. Column 5 with width 10 fills
            // positions 4 to 13, so the text is first lengthened to 14 if shorter. Values come
            // padded to the cell's width; a shorter one would shrink the text and shift whatever
            // stands to its right.
            if (columna <= 0)
                return;
            const int c = columna - 1;
            if (texto.size() < c + ancho)
                texto += QString(c + ancho - texto.size(), QLatin1Char(' '));
            texto.replace(c, ancho, valor.left(ancho));
        };
        // With a second attribute the two are joined by the configured separator; without one the
        // first stands alone, with no trailing separator.
        pon(codigoColumna_, codigoAncho_, RellenaDerecha(a2.isEmpty() ? a1 : a1 + separador + a2, codigoAncho_));
        // the quantities line up with the line's own
        pon(cantidadColumna_, cantidadAncho_,
            RellenaIzquierda(Cantidad(a.RowValue(i, a.FieldByName("cantidad_pedida").Index()).toDouble()),
                             cantidadAncho_));
        Escribe(texto);
    }
}

void PedidoProgramable::SiguienteLinea()
{
    // Rows with a blank code are empty grid rows and are stepped over, as they are in the count
    // and at the start of Imprime.
    data::DataSet& g = *p_.DataGridPedido;
    g.Next();
    while (!g.Eof() && g.FieldByName("Codigo").AsString().trimmed().isEmpty())
        g.Next();
    hayLinea_ = !g.Eof();
}

bool PedidoProgramable::Detalle()
{
    // Fills the detail area from the grid's current line until rows or lines run out. When the
    // rows run out first, the cursor is already on the first line not printed, and the next page
    // starts there. In continuous mode q does not advance, so one call goes through all the lines.
    int q = e_.primerDetalle;
    while (q <= e_.ultimoDetalle && hayLinea_) {
        if (!ValoresLinea()) {
            ok_ = false;
            return false;
        }
        // A line with nothing received or supplied is passed over without taking a row. In an
        // order that prints its ordered quantity, a zero line is still printed.
        const bool pasada = linea_.cantidad == 0 && Recibido();
        if (!pasada) {
            if (continuo_)   // the one row is reused: nothing of the previous line stays
                pagina_fmt_.FijaRenglon(q, QString());
            // A detail row can be described by several template lines, one per field, and all of
            // them go to the same row q.
            for (const QString& p : e_.plantillas)
                ColocaEn(p, q);
            // Remarks take a row of their own and are placed if one is left in the area. In
            // continuous mode there is none, since q is already the last row.
            if (!Campo(&Grid(), "Observaciones").trimmed().isEmpty() && !e_.Extra(kObservacion).isEmpty() &&
                q < e_.ultimoDetalle)
                ColocaEn(e_.Extra(kObservacion), ++q);
            SeriesLinea(q);
            if (continuo_) {
                Escribe(pagina_fmt_.Renglon(q));
                AtributosLinea();
            }
        }
        SiguienteLinea();
        // q is the last row this line used, extra rows included. A line on row 10 with remarks on
        // 11 and serial numbers on 12 leaves the next line on 13.
        if (!pasada && !continuo_)
            ++q;
    }
    return true;
}

bool PedidoProgramable::Pagina()
{
    QStringList lineas;
    // Prints one page as a job of its own: it goes through the format from the top, writes the
    // text file and sends it to the printer. It returns ok_, so an error in any step also stops
    // the page loop in Imprime.
    if (!LineasArchivoFormato(gArchivoImpresionPedido, lineas)) {
        mensaje_ = QString::fromUtf8("No existe formato de impresión ") + gArchivoImpresionPedido +
                   " para este movimiento";
        return ok_ = false;
    }
    const QString archivo = ArchivoImpresionPedido();
    archivo_.setFileName(archivo);
    // The same file name serves for each page and is truncated here, so it holds the current page
    // alone.
    if (!archivo_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        mensaje_ = "No se pudo escribir el archivo " + archivo + ": " + archivo_.errorString();
        return ok_ = false;
    }
    pagina_fmt_ = TPaginaFormato(AnchoPaginaImpresora(gImpresora.columnas));
    int largo = 0, pendiente = 0;
    bool detalleHecho = false;
    for (const QString& cruda : lineas) {
        const TLineaFormato l = LeeLineaFormato(cruda);
        // Several template lines can fill one row, so in continuous mode a row is written when the
        // next template line belongs to another. Three lines for row 3 are written together on
        // reaching row 4. A detail line triggers this too, which puts the heading in the file
        // before the articles.
        if (continuo_ && pendiente > 0 && l.renglon != pendiente) {
            Escribe(pagina_fmt_.Renglon(pendiente));
            pendiente = 0;
        }
        const bool registra = EsBandaFormato(l, 'E') || EsBandaFormato(l, 'I') || EsBandaFormato(l, 'O') ||
                              EsBandaFormato(l, 'T');
        if (EsBandaFormato(l, 'D')) {
            // The first detail line prints the whole area through Detalle; the remaining ones were
            // already collected in e_ by PrimeraPasada and are passed over.
            if (!detalleHecho) {
                detalleHecho = true;
                if (!Detalle())
                    break;
            }
        } else if (EsBandaFormato(l, 'O')) {
            Coloca(l);
            // Each O line shows the start of what is left of the remarks. With a width of 40, a
            // remark of 90 characters spreads over three lines as 40, 40 and 10.
            observaciones_.remove(0, anchoObservaciones_);
        } else if (EsBandaFormato(l, 'F')) {
            // The F line gives the page length, capped at the format's maximum, and ends the
            // reading. Without it largo stays 0 and a page of fixed length writes no rows.
            largo = std::min(l.renglon, int(kRenglonesFormato));
            break;
        } else if (registra) {
            Coloca(l);
        }
        if (registra && continuo_)
            pendiente = l.renglon;
    }
    // The last row has no template line after it to trigger its writing.
    if (continuo_ && pendiente > 0)
        Escribe(pagina_fmt_.Renglon(pendiente));
    if (!continuo_) {
        pagina_fmt_.CierraHueco(e_, 1);
        for (int r = 1; r <= largo; ++r)
            Escribe(pagina_fmt_.Renglon(r));
    }
    // Closed before printing so that the buffered text is in the file when it is read back.
    archivo_.close();
    const TImpresoraPedido impresora = EligeImpresoraPedido();
    QString error;
    if (!ImprimeArchivoTexto(archivo, gImpresora.nombre, impresora.modo, impresora.nombre,
                             "Pedido_Caja" + QString::number(int(gCaja)), QString(), gImpresora.vista_previa, false,
                             TipoMov("numero_copias_a_imprimir").toInt(), 0, e_.altoLinea, e_.tamanoLetra, &error) &&
        mensaje_.isEmpty()) {
        mensaje_ = error;
        ok_ = false;
    }
    // The number prints on the first page. Later pages leave it blank unless Imprime gives them a
    // number of their own.
    numeroTexto_.clear();
    return ok_;
}

bool PedidoProgramable::Imprime()
{
    if (!PrimeraPasada()) {
        mensaje_ = QString::fromUtf8("No existe formato de impresión ") + gArchivoImpresionPedido +
                   " para este movimiento";
        return false;
    }
    // a format without detail rows would never move through the lines
    if (e_.primerDetalle == 0) {
        mensaje_ = "El formato " + gArchivoImpresionPedido + " no tiene renglones de detalle";
        return false;
    }
    EligeImpresoraPedido();
    Prepara();
    numeroTexto_ = p_.NumPedido.trimmed();
    const QString primero = numeroTexto_;
    QString ultimo = numeroTexto_;
    int contador = 0;
    // A number stored as a range restarts from its first part: "120 al 122" prints 120 on the
    // first page, and the following ones count on from there.
    if (const qsizetype al = numeroTexto_.indexOf(QLatin1String(" al")); al >= 0) {
        numeroTexto_ = numeroTexto_.left(al).trimmed();
        contador = numeroTexto_.toInt();
    } else {
        contador = numeroTexto_.toInt();
    }
    const QString serie = TipoMov("serie_facturacion");
    // the lines' net costs as the order comes to them
    p_.CalculaTotalPedido();
    data::DataSet& g = *p_.DataGridPedido;
    g.CheckBrowseMode();
    g.First();
    while (!g.Eof() && g.FieldByName("Codigo").AsString().trimmed().isEmpty())
        g.Next();
    for (;;) {
        // Sums, tax cents and lookup flags start clean on each page. The remarks are restored
        // whole because the previous page cut them while printing.
        pagina_ = {};
        reparto_.Reinicia();
        articuloHallado_ = existenciaHallada_ = false;
        observaciones_ = p_.ObservacionesPedido;
        hayLinea_ = !g.Eof();
        // The end of the grid is tested after printing, so an order without lines still gives one
        // page, and no new number is taken once the last page is out.
        if (!Pagina() || g.Eof())
            break;
        // Each further page gets its own number just in a closed order whose movement has a
        // series, and not while a format is being set up.
        if (Cerrado() && !gModoConfiguraFormato && !serie.isEmpty()) {
            // With FolioAsignado the next page takes a new folio and the range grows: 120 followed
            // by 121 ends as "120 al 121". Otherwise the pages count on from the stored number and
            // ultimo stays as it was, so nothing is written back.
            if (p_.FolioAsignado) {
                QString error;
                contador = ObtieneFolio(serie, 0, error);
                if (!error.isEmpty()) {
                    mensaje_ = error;
                    ok_ = false;
                    break;
                }
                ultimo = QString::number(contador);
            } else {
                ++contador;
            }
            numeroTexto_ = QString::number(contador);
        }
    }
    // True when at least one further folio was taken. The order then keeps the whole range, and a
    // reprint can number its pages from it.
    if (primero != ultimo) {
        QString error;
        if (!p_.ActualizaNumeroPedido(p_.IdPedidoActual, MovimientoDelPedido(p_), primero + " al " + ultimo,
                                      error) &&
            mensaje_.isEmpty())
            mensaje_ = error;
        p_.NumPedido = primero + " al " + ultimo;
        // The folios are now part of the order's number, so printing it again counts through the
        // range instead of taking new ones.
        p_.FolioAsignado = false;
    }
    return ok_;
}

} // namespace

bool ImprimePedidoProgramable(bool soloCuenta, bool, int& paginas, QString& mensaje)
{
    mensaje.clear();
    // Stands as the answer when the format cannot be read or has no detail rows to divide the
    // lines by.
    paginas = 1;
    // Without its data modules there is nothing to print, and the result is false with an empty
    // message.
    if (!DMPedidos || !DMComun)
        return false;
    PedidoProgramable impresion(*DMPedidos, paginas, mensaje);
    // Counting alone reports success even when the format cannot be read; paginas is then still 1
    // and the error shows up in the real print.
    if (soloCuenta)
        return impresion.PrimeraPasada() || true;
    return impresion.Imprime();
}
