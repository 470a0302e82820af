// The four layouts of the order reports and what they compute while they
// print: cost and price in the chosen tax presentation, margins, the order,
// group, report, day and general sets, tax lines and the attribute matrix.
// The sets are members of one run object, reset at its start and after the
// footer of their level, so that every run starts from zero.
#include "backoffice/purchasing/CvnReportePedidos.h"

#include <QHash>
#include <cmath>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/printing/CvnPiezasListado.h"
#include "core/reporting/CvnDisenoReporte.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "pos/sale/CvnRepartoVenta.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

using report::Align;
using report::Band;
using report::BandKind;
using report::Item;
using report::PrintContext;

const QString kImporte = QStringLiteral("#,##0.00");

// A running total kept in 4-decimal fixed point, so thousands of lines add up
// to what the printed lines show.
struct TFijo {
    qint64 v = 0;
    TFijo& operator+=(double x)
    {
        v += qRound64(x * 10000.0);
        return *this;
    }
    operator double() const { return double(v) / 10000.0; }
};

// The amounts a set adds are the lines' as printed, to the cent, so that a
// footer is the sum of the lines above it; the taxes are the stored ones,
// added whole (their footers print them by the report's running cents).
struct TSet {
    TFijo cantidad, costo, precio, iva, ieps;
    TFijo costosRenglon, preciosRenglon;   // report set only
    void Suma(double q, double c, double p, double i, double e)
    {
        cantidad += q;
        costo += reparto::Centavos(c);
        precio += reparto::Centavos(p);
        iva += i;
        ieps += e;
    }
};

// The tax cents a footer prints.
struct TImpuestosImpresos {
    double iva = 0, ieps = 0;
};

struct TSetGeneral {
    TFijo cantidad, impuesto, costo, total;
};

enum class Diseno { Reporte, Concentrado, ProvedorPedidoArticulo, General };

// Columns of qrReporte and QRProvedorPedidoArticulo (left, width).
struct Col {
    double left, ancho;
};
constexpr Col kCodigo{0, 115}, kCantidad{115, 70}, kDescripcion{195, 235}, kCosto{435, 85},
    kUtilidad{525, 60}, kPrecio{590, 85}, kTotalCosto{680, 110}, kTotalPrecio{795, 110};
// qrReporteConcentrado
constexpr Col kcDescripcion{195, 300}, kcUtilidad{500, 60}, kcTotalCosto{565, 110},
    kcTotalPrecio{680, 110};

Item Texto(const QString& nombre, const QString& texto, double left, double ancho, double top = 0,
           Align a = Align::Left, bool negrita = false, double puntos = 8)
{
    return TextoListado(nombre, texto, left, ancho, top, a, negrita, puntos);
}

Item Numero(const QString& nombre, Col c, double top = 0)
{
    Item i = Texto(nombre, {}, c.left, c.ancho, top, Align::Right);
    i.kind = report::ItemKind::Field;
    return i;
}

// A numeric item's value for this printing (numbers stay numbers in the
// exports).
void Valor(PrintContext& ctx, const QString& nombre, double v, const QString& mascara = kImporte)
{
    if (Item* i = ctx.Item(nombre)) {
        i->kind = report::ItemKind::Field;
        i->mask = mascara;
        i->expression = [v](const report::DataSource&) { return QVariant(v); };
    }
}

void Vacio(PrintContext& ctx, const QString& nombre)
{
    if (Item* i = ctx.Item(nombre)) {
        i->kind = report::ItemKind::Label;
        i->text.clear();
        i->expression = nullptr;
    }
}

void Pon(PrintContext& ctx, const QString& nombre, const QString& texto)
{
    if (Item* i = ctx.Item(nombre)) {
        i->kind = report::ItemKind::Label;
        i->text = texto;
    }
}

double Num(const PrintContext& ctx, const QString& campo) { return ctx.Value(campo).toDouble(); }
QString Txt(const PrintContext& ctx, const QString& campo) { return ctx.Value(campo).toString(); }

QString Fecha(const QVariant& v)
{
    const QDateTime f = v.toDateTime();
    return f.isValid() ? FormateaFechaHora(QStringLiteral("dd mmm yyyy"), f) : QString();
}

QString Entero(double v) { return FormateaNumero(QStringLiteral("#,##0"), v); }

class TImpresion {
public:
    TImpresion(const TOpcionesReportePedidos& o, data::DataSet& filas, data::Query* copia)
        : o_(o), filas_(filas), copia_(copia)
    {
    }
    report::Document Imprime();

private:
    Diseno Elige() const;
    double Cantidad(const PrintContext& ctx) const
    {
        return std::fabs(Num(ctx, o_.cerrados ? "cantidad_recibe_surte" : "cantidad_pedida"));
    }
    double Tasa(const QString& codigo);
    void CalculaCostoPrecio(const PrintContext& ctx, double& c, double& p);
    // A row's cost amount as the orders stored it (after every discount), in
    // the chosen presentation: its stored taxes taken out or added.
    double CostoNeto(const PrintContext& ctx) const;
    void TotalizaPrevio();
    void ImprimeMatriz(PrintContext& ctx);
    QString CodigoRenglon(const PrintContext& ctx, Item* item) const;
    void LineasImpuesto(PrintContext& ctx, TImpuestosImpresos impuestos, double costo, bool resumen,
                        double altoBase);
    // A footer's taxes: the cents the report's rounded running taxes moved
    // since that level's footer last printed, so that each level's footers
    // add up to the summary's, which is the stored taxes rounded once.
    TImpuestosImpresos ImpuestosPie(TImpuestosImpresos& impresos) const;
    TImpuestosImpresos ImpuestosResumen() const;
    void Renglon(PrintContext& ctx, const char* descripcion, double q, double c, double p, double costoTotal,
                 double precioTotal);
    void Totales(PrintContext& ctx, TImpuestosImpresos impuestos, double cantidad, double costo, double precio,
                 bool precios, bool resumen);

    void Titulo(report::Report& r, const QString& titulo, bool funciones);
    // The column titles, the rows' band ("qrdetail") and the summary band,
    // which comes back.
    Band& Columnas(report::Report& r, Diseno d);
    void DisenaReporte(report::Report& r);
    void DisenaConcentrado(report::Report& r);
    void DisenaProvedor(report::Report& r);
    void DisenaGeneral(report::Report& r);
    void AgregaImpuestos(Band& b);

    const TOpcionesReportePedidos& o_;
    data::DataSet& filas_;
    data::Query* copia_;
    TSet pedido_, grupo_, reporte_;
    TImpuestosImpresos impresosPedido_, impresosGrupo_;
    TSetGeneral dia_, general_;
    double previo_ = 0;
    QHash<QString, double> tasas_;
    struct TasasArticulo {
        bool hallado = false;
        QString iva, ieps;
    };
    QHash<QString, TasasArticulo> articulos_;
    QString encabezadoGrupo_;
};

Diseno TImpresion::Elige() const
{
    if (o_.General())
        return Diseno::General;
    if (o_.clasificacion >= 3 && o_.desglosarPedidos)
        return Diseno::ProvedorPedidoArticulo;
    if (o_.desglosarArticulos || o_.clasificacion < 2)
        return Diseno::Reporte;
    return Diseno::Concentrado;
}

double TImpresion::Tasa(const QString& codigo)
{
    auto it = tasas_.find(codigo);
    if (it != tasas_.end())
        return *it;
    double tasa = 0;
    if (BuscaImpuesto(codigo))
        tasa = DMComun->DataImpuestos->FieldByName("porcentaje").AsFloat();
    tasas_.insert(codigo, tasa);
    return tasa;
}

void TImpresion::CalculaCostoPrecio(const PrintContext& ctx, double& c, double& p)
{
    c = Num(ctx, "costo");
    p = Num(ctx, "precio_venta");
    // a ticked box asks for the other presentation than the stored one
    const auto ajusta = [](double& v, bool incluido, bool marcada, double iva, double ieps) {
        if (marcada && incluido)
            v -= iva + ieps;
        else if (marcada && !incluido)
            v += iva + ieps;
    };
    if (o_.clasificacion <= 2) {
        const TPorcentajesImpuesto tasas{.iva = Tasa(Txt(ctx, "cod_iva")),
                                         .ieps = Tasa(Txt(ctx, "cod_ieps"))};
        const TImpuestosCascada deP = CalculaImpuestos(p, tasas);
        ajusta(p, o_.preciosConImpuesto, o_.impuestoPrecios, deP.iva, deP.ieps);
        const TImpuestosCascada deC = CalculaImpuestosCosto(c, tasas);
        ajusta(c, o_.costosConImpuesto, o_.impuestoCostos, deC.iva, deC.ieps);
        return;
    }
    if (o_.desglosarArticulos) {
        const QString codigo = Txt(ctx, "codigo_articulo");
        auto it = articulos_.find(codigo);
        if (it == articulos_.end()) {
            TasasArticulo t;
            QString error;
            t.hallado = DMComun->LocalizaArticulo(codigo, {}, {}, error);
            if (t.hallado) {
                t.iva = DMComun->DataArticulos->FieldByName("cod_iva").AsString();
                t.ieps = DMComun->DataArticulos->FieldByName("cod_ieps").AsString();
            }
            it = articulos_.insert(codigo, t);
        }
        if (it->hallado) {
            const TImpuestosCascada deP =
                CalculaImpuestos(p, {.iva = Tasa(it->iva), .ieps = Tasa(it->ieps)});
            ajusta(p, o_.preciosConImpuesto, o_.impuestoPrecios, deP.iva, deP.ieps);
        }
    }
    // the row's stored taxes are those of its whole quantity: a unit cost
    // takes its unit's share, a row's summed cost all of them
    const double q = Cantidad(ctx);
    const double parte = o_.desglosarArticulos && q != 0 ? 1 / q : 1;
    ajusta(c, o_.costosConImpuesto, o_.impuestoCostos, Num(ctx, "valor_iva") * parte, Num(ctx, "valor_ieps") * parte);
}

double TImpresion::CostoNeto(const PrintContext& ctx) const
{
    const double neto = Num(ctx, "costo_neto");
    const double impuestos = Num(ctx, "valor_iva") + Num(ctx, "valor_ieps");
    if (o_.impuestoCostos && o_.costosConImpuesto)
        return neto - impuestos;
    if (o_.impuestoCostos && !o_.costosConImpuesto)
        return neto + impuestos;
    return neto;
}

void TImpresion::TotalizaPrevio()
{
    pedido_ = grupo_ = reporte_ = {};
    impresosPedido_ = impresosGrupo_ = {};
    dia_ = general_ = {};
    previo_ = 0;
    data::Field& cantidad = filas_.FieldByName(o_.cerrados ? "cantidad_recibe_surte" : "cantidad_pedida");
    for (filas_.First(); !filas_.Eof(); filas_.Next())
        previo_ += std::fabs(cantidad.AsFloat());
    filas_.First();
}

QString TImpresion::CodigoRenglon(const PrintContext& ctx, Item* item) const
{
    QString codigo = Txt(ctx, "codigo_articulo");
    if (o_.desglosarArticulos || o_.clasificacion < 2) {
        QString unido;
        DMComun->UneLlaveArticulo(codigo, Txt(ctx, "cod_atributo1"), Txt(ctx, "cod_atributo2"), unido);
        codigo = unido;
    }
    if (item)
        item->font.pointSize = codigo.size() > 19 ? 6 : 8;
    return codigo;
}

void TImpresion::ImprimeMatriz(PrintContext& ctx)
{
    Pon(ctx, "QRMemMatriz", {});
    Pon(ctx, "QRMemMatriz2", {});
    const bool matriz = o_.desglosarAtributos && copia_ && !Txt(ctx, "cod_subcate1").trimmed().isEmpty() &&
                        Txt(ctx, "cod_atributo1").trimmed().isEmpty();
    ctx.SetHeight(matriz ? 35 : 14);
    if (!matriz)
        return;
    const QString articulo = Txt(ctx, "codigo_articulo");
    const QString c = o_.cerrados ? QStringLiteral("pm.fecha_hora_captura") : QStringLiteral("pm.fecha_hora_pedido");
    QString sql = QStringLiteral("select * from pedidos_atributos pa, pedidos_maestro pm where pm.id_pedido=pa.id_pedido "
                                 "and pm.sucursal=pa.sucursal");
    if (o_.clasificacion <= 1 || o_.desglosarPedidos)
        sql += " and pa.id_pedido=" + data::Quote(qint64(Num(ctx, "id_pedido")));
    sql += " and cod_articulo=" + data::Quote(articulo) + " and pa.sucursal=" + data::Quote(o_.sucursal) + " and " +
           c + ">=" + data::Quote(o_.fechaIni) + " and " + c + "<" + data::Quote(o_.fechaFin.addDays(1)) +
           " and pm.estatus=" + data::Quote(o_.cerrados ? "C" : "A") + " order by cod_articulo";
    QString error;
    QStringList lineas;
    if (DMComun->AbreConsulta(true, true, *copia_, sql, error))
        ReporteMatricial(false, false, o_.sucursal, articulo, Txt(ctx, "cod_atributo1"), Txt(ctx, "cod_atributo2"),
                         QStringLiteral("cod_articulo"),
                         o_.cerrados ? QStringLiteral("cantidad_recibe_surte") : QStringLiteral("cantidad_pedida"),
                         lineas, *copia_);
    copia_->Close();
    if (lineas.size() >= 2)
        Pon(ctx, "QRMemMatriz2", lineas.join('\n'));
}

// Three title/amount pairs under a footer or summary.
void TImpresion::AgregaImpuestos(Band& b)
{
    for (int n = 1; n <= 3; ++n) {
        const double top = 16 + (n - 1) * 16;
        b.Add(Texto(QStringLiteral("lblImpuesto%1").arg(n), {}, kPrecio.left - 40, 125, top, Align::Right));
        b.Add(Numero(QStringLiteral("numImpuesto%1").arg(n), kTotalCosto, top));
    }
}

TImpuestosImpresos TImpresion::ImpuestosPie(TImpuestosImpresos& impresos) const
{
    const TImpuestosImpresos r{reparto::Centavos(reparto::Centavos(reporte_.iva) - impresos.iva),
                               reparto::Centavos(reparto::Centavos(reporte_.ieps) - impresos.ieps)};
    impresos.iva = reparto::Centavos(impresos.iva + r.iva);
    impresos.ieps = reparto::Centavos(impresos.ieps + r.ieps);
    return r;
}

TImpuestosImpresos TImpresion::ImpuestosResumen() const
{
    return {reparto::Centavos(reporte_.iva), reparto::Centavos(reporte_.ieps)};
}

void TImpresion::LineasImpuesto(PrintContext& ctx, TImpuestosImpresos impuestos, double costo, bool resumen,
                                double altoBase)
{
    for (int n = 1; n <= 3; ++n) {
        Vacio(ctx, QStringLiteral("lblImpuesto%1").arg(n));
        Vacio(ctx, QStringLiteral("numImpuesto%1").arg(n));
        for (const char* pre : {"lblImpuesto", "numImpuesto"})
            if (Item* i = ctx.Item(QString::fromLatin1(pre) + QString::number(n))) {
                i->font.pointSize = 8;
                i->font.bold = false;
            }
    }
    const QString tIeps = resumen ? QStringLiteral("Total IEPS") : QStringLiteral("Importe IEPS");
    const QString tIva = resumen ? QStringLiteral("Total IVA") : QStringLiteral("Importe IVA");
    const double total = reparto::Centavos(costo + impuestos.ieps + impuestos.iva);
    // "Total" adds the taxes to costs shown without them; costs shown with
    // them already hold them
    const bool costosSin = o_.CostosSinImpuesto();
    const auto linea = [&ctx](int n, const QString& titulo, double v, bool negrita) {
        Pon(ctx, QStringLiteral("lblImpuesto%1").arg(n), titulo);
        Valor(ctx, QStringLiteral("numImpuesto%1").arg(n), v);
        if (negrita)
            for (const char* pre : {"lblImpuesto", "numImpuesto"})
                if (Item* i = ctx.Item(QString::fromLatin1(pre) + QString::number(n))) {
                    i->font.pointSize = 10;
                    i->font.bold = true;
                }
    };
    int lineas = 0;
    if (impuestos.ieps != 0) {
        linea(1, tIeps, impuestos.ieps, false);
        lineas = 1;
        if (impuestos.iva != 0) {
            linea(2, tIva, impuestos.iva, false);
            lineas = 2;
        }
        if (costosSin) {
            linea(3, QStringLiteral("Total"), total, true);
            lineas = 3;
        }
    } else if (impuestos.iva != 0) {
        linea(1, tIva, impuestos.iva, false);
        lineas = 1;
        if (costosSin) {
            linea(2, QStringLiteral("Total"), total, true);
            lineas = 2;
        }
    }
    ctx.SetHeight(altoBase + lineas * 16 + (lineas ? 4 : 0));
}

// A detail line of an article: code, description, quantity, unit cost and
// price, the two amounts and the margin.
void TImpresion::Renglon(PrintContext& ctx, const char* descripcion, double q, double c, double p,
                         double costoTotal, double precioTotal)
{
    Pon(ctx, "lblCodigo", CodigoRenglon(ctx, ctx.Item("lblCodigo")));
    Pon(ctx, "lblDescripcion", Txt(ctx, QString::fromLatin1(descripcion)));
    Valor(ctx, "numCantidad", q, MascaraCantidad(q));
    Valor(ctx, "numCosto", c);
    Valor(ctx, "numTotalCosto", costoTotal);
    Valor(ctx, "numPrecio", p);
    Valor(ctx, "numTotalPrecio", precioTotal);
    Valor(ctx, "numUtilidad", PorcentajeUtilidad(c, p));
}

// A footer or summary: quantity, the two amounts and their margin (the
// price side only when asked), then the tax lines of its set.
void TImpresion::Totales(PrintContext& ctx, TImpuestosImpresos impuestos, double cantidad, double costo, double precio,
                         bool precios, bool resumen)
{
    Valor(ctx, "numCantidad", cantidad, MascaraCantidad(cantidad));
    Valor(ctx, "numTotalCosto", costo);
    if (precios) {
        Valor(ctx, "numTotalPrecio", precio);
        Valor(ctx, "numUtilidad", PorcentajeUtilidad(costo, precio));
    } else {
        Vacio(ctx, "numTotalPrecio");
        Vacio(ctx, "numUtilidad");
    }
    LineasImpuesto(ctx, impuestos, costo, resumen, 16);
}

void TImpresion::Titulo(report::Report& r, const QString& titulo, bool funciones)
{
    Band& b = r.AddBand(BandKind::Title, 150, QStringLiteral("Titulo"));
    const double ancho = r.page.ContentWidth();
    LogoEmpresa(b, 100, 60);
    b.Add(Texto("lblEmpresa", gNombreEmpresa, 110, ancho - 220, 0, Align::Center, true, 12));
    b.Add(Texto("lblTitulo", titulo, 110, ancho - 220, 20, Align::Center, true, 10));
    b.Add(Texto("lblPeriodo",
                "Periodo: Del " + FormateaFechaHora("dd mmm yyyy", QDateTime(o_.fechaIni, QTime(0, 0))) + " al " +
                    FormateaFechaHora("dd mmm yyyy", QDateTime(o_.fechaFin, QTime(0, 0))),
                110, ancho - 220, 40, Align::Center));
    QString f = "Pedidos: " + QString(o_.cerrados ? "Cerrados" : "Abiertos");
    if (funciones) {
        f += QStringLiteral("      ") + (o_.CostosSinImpuesto() ? "Costos sin impuestos" : "Costos con impuestos") +
             (o_.PreciosSinImpuesto() ? ", Precios sin impuestos" : ", Precios con impuestos");
    }
    b.Add(Texto("lblFunciones", f, 0, ancho, 64));
    b.Add(Texto("lblSucursal", "Sucursal: " + o_.sucursalTexto, 0, ancho, 80));
    QString tipos = QStringLiteral("Todos ");
    if (!o_.todosTipos)
        tipos = o_.tipos.join(',');
    b.Add(Texto("lblTipos", "Tipo movimientos: " + tipos, 0, ancho, 96));
    QString filtro, adicional;
    if (o_.General()) {
        filtro = "Ordenado por: " + OrdenGeneral(o_);
    } else if (o_.clasificacion >= 0) {
        filtro = o_.todoClasificacion ? o_.clasificacionTexto + ": Todos"
                                      : o_.clasificacionTexto + ": " + o_.rangoIni + " al " + o_.rangoFin;
    }
    if (!o_.filtroIni.isEmpty() && !o_.General() && o_.clasificacion >= 0) {
        adicional = o_.DescripcionFiltro() + ": " + o_.filtroIni;
        if (!o_.filtroFin.isEmpty())
            adicional += QStringLiteral(" ") + " al " + o_.filtroFin;
    }
    b.Add(Texto("lblFiltro", filtro, 0, ancho, 112));
    b.Add(Texto("lblFiltroAdicional", adicional, 0, ancho, 128));
}

Band& TImpresion::Columnas(report::Report& r, Diseno d)
{
    const QString cantidad = o_.cerrados ? QStringLiteral("Cantidad Recibida") : QStringLiteral("Cantidad Pedida");
    // the layout's columns carry titles only: the rows print what the hooks compute
    reportes::TTablaReporte tabla;
    const auto t = [&tabla](const QString& texto, Col c, Align a = Align::Right) {
        tabla.columnas << reportes::TColumna{.titulo = texto, .left = c.left, .ancho = c.ancho, .alinea = a,
                                             .altoTitulo = 28};
    };
    if (d == Diseno::General) {
        t("Fecha", {0, 75}, Align::Left);
        t(cantidad, {75, 65});
        t("Concepto", {145, 180}, Align::Left);
        t("Impuesto", {330, 75});
        t("Costo  Movimiento", {410, 85});
        t("Total Pedido", {500, 85});
        t("Id.Pedido", {590, 55});
        t("Num. Pedido", {650, 75}, Align::Left);
        t("Movimiento", {730, 110}, Align::Left);
        t("Observaciones", {845, 115}, Align::Left);
    } else {
        t(QString::fromUtf8("Código"), kCodigo, Align::Left);
        t(cantidad, kCantidad);
    }
    if (d == Diseno::Concentrado) {
        t("Descripcion", kcDescripcion, Align::Left);
        t("%Utilidad", kcUtilidad);
        t("Total Costo  Movimiento", kcTotalCosto);
        t("Total Precio Venta", kcTotalPrecio);
    } else if (d != Diseno::General) {
        const bool precios = d != Diseno::ProvedorPedidoArticulo || o_.desglosarArticulos;
        t("Descripcion", kDescripcion, Align::Left);
        t("Costo  Movimiento", kCosto);
        t(precios ? "%Utilidad" : "", kUtilidad);
        t(precios ? "Precio Venta" : "", kPrecio);
        t("Total Costo  Movimiento", kTotalCosto);
        t(precios ? "Total Precio Venta" : "", kTotalPrecio);
    }
    tabla.altoColumnas = 30;
    tabla.altoDetalle = 14;
    tabla.puntos = 8;
    tabla.altoTexto = 14;
    tabla.titulosPartidos = false;
    tabla.resumen.alto = 20;
    // a column without prices keeps its empty title
    tabla.titulosVacios = true;
    double faltantes = 0;
    return reportes::DisenaColumnas(
        r, tabla, [](const QString& texto) { return texto; }, [](const QString&) { return true; }, faltantes);
}

// Detail items of qrReporte / QRProvedorPedidoArticulo.
void DetalleArticulo(Band& b)
{
    b.Add(Texto("lblCodigo", {}, kCodigo.left, kCodigo.ancho));
    b.Add(Numero("numCantidad", kCantidad));
    b.Add(Texto("lblDescripcion", {}, kDescripcion.left, kDescripcion.ancho));
    b.Add(Numero("numCosto", kCosto));
    b.Add(Numero("numUtilidad", kUtilidad));
    b.Add(Numero("numPrecio", kPrecio));
    b.Add(Numero("numTotalCosto", kTotalCosto));
    b.Add(Numero("numTotalPrecio", kTotalPrecio));
    Item memo = Texto("QRMemMatriz", {}, kDescripcion.left, 500, 16);
    memo.kind = report::ItemKind::Memo;
    memo.visible = false;
    b.Add(memo);
    Item memo2 = memo;
    memo2.name = QStringLiteral("QRMemMatriz2");
    memo2.visible = true;
    memo2.font.family = QStringLiteral("Courier New");
    b.Add(memo2);
}

// The amounts of a footer or summary line.
void PieArticulo(Band& b, const QString& texto, Col utilidad = kUtilidad, Col totalCosto = kTotalCosto,
                 Col totalPrecio = kTotalPrecio)
{
    b.Add(Texto("lblPie", texto, 0, 400, 0, Align::Left, true));
    b.Add(Numero("numCantidad", kCantidad));
    b.Add(Numero("numUtilidad", utilidad));
    b.Add(Numero("numTotalCosto", totalCosto));
    b.Add(Numero("numTotalPrecio", totalPrecio));
}

void TImpresion::DisenaReporte(report::Report& r)
{
    const int i = o_.clasificacion;
    QString titulo = QStringLiteral("Reporte de pedidos ordenado por  ") + o_.clasificacionTexto;
    Titulo(r, titulo, true);
    Band& s = Columnas(r, Diseno::Reporte);
    // the group and the footer's expression
    QString campo;
    if (i == 0)
        campo = QStringLiteral("num_pedido");
    else if (i == 1 || (i == 2 && o_.desglosarPedidos))
        campo = QStringLiteral("id_pedido");
    else if (i == 3)
        campo = QStringLiteral("cod_provedor");
    else if (i >= 4)
        campo = QStringLiteral("cod_cate%1").arg(i - 3);
    const bool encabezadoPedido = i <= 1 || (i == 2 && o_.desglosarPedidos);
    if (!campo.isEmpty())
        r.SetGroup(0, campo);
    Band& g = r.AddBand(BandKind::GroupHeader, 18, QStringLiteral("QRGroup1"), 0);
    g.Add(Texto("lblNumPedido", {}, 0, 149, 0, Align::Left, true));
    g.Add(Texto("lblIdPedido", {}, 150, 110, 0, Align::Left, true));
    g.Add(Texto("lblIdInicial", {}, 262, 100));
    g.Add(Texto("lblMov", {}, 364, 70));
    g.Add(Texto("lblProv", {}, 436, 90));
    g.Add(Texto("lblDeSuc", {}, 528, 80));
    g.Add(Texto("lblASuc", {}, 610, 80));
    g.Add(Texto("lblFecha", {}, 692, 90));
    g.Add(Texto("lblEstatus", {}, 784, 70));
    g.beforePrint = [this, i, encabezadoPedido](PrintContext& ctx) {
        Item* num = ctx.Item("lblNumPedido");
        if (!encabezadoPedido) {
            QString texto;
            const QString codigo = Txt(ctx, i == 3 ? "cod_provedor" : QStringLiteral("cod_cate%1").arg(i - 3));
            if (i == 3) {
                texto = DMComun->LocalizaProvedor(codigo)
                            ? codigo + " " + DMComun->DataProvedores->FieldByName("nombre").AsString()
                            : codigo;
            } else if (i >= 4) {
                QString mensaje;
                texto = DMComun->LocalizaCategoria(QString::number(i - 3), codigo, mensaje)
                            ? codigo + " " + DMComun->DataCategorias->FieldByName("descripcion").AsString()
                            : codigo;
            }
            num->width = 400;
            num->text = texto;
            encabezadoGrupo_ = texto;
            for (const char* n : {"lblIdPedido", "lblIdInicial", "lblMov", "lblProv", "lblDeSuc", "lblASuc",
                                  "lblFecha", "lblEstatus"})
                Pon(ctx, n, {});
            return;
        }
        const QString numero = Txt(ctx, "num_pedido");
        if (i == 0) {
            num->text = numero.isEmpty() ? QString() : "No.Pedido: " + numero;
            Pon(ctx, "lblIdPedido", "Id." + Entero(Num(ctx, "id_pedido")));
        } else {
            num->text = "No. " + numero;
            Pon(ctx, "lblIdPedido", "Id.Pedido: " + Entero(Num(ctx, "id_pedido")));
        }
        const double origen = Num(ctx, "id_pedido_origen");
        Pon(ctx, "lblIdInicial", origen != 0 ? "Id. Inicial: " + Entero(origen) : QString());
        const auto opcional = [&ctx](const char* item, const QString& prefijo, const QString& v) {
            Pon(ctx, item, v.trimmed().isEmpty() ? QString() : prefijo + v.trimmed());
        };
        opcional("lblMov", "Mov: ", Txt(ctx, "cod_movimiento"));
        opcional("lblProv", "Prov:", Txt(ctx, "cod_provedor"));
        opcional("lblDeSuc", "De Suc: ", Txt(ctx, "sucursal_origen"));
        opcional("lblASuc", "A Suc: ", Txt(ctx, "sucursal_destino"));
        Pon(ctx, "lblFecha", Fecha(ctx.Value(o_.cerrados ? "fecha_hora_captura" : "fecha_hora_pedido")));
        Pon(ctx, "lblEstatus", Txt(ctx, "estatus") == "A" ? "Abierto" : "Cerrado");
    };
    Band& d = *r.FindBand(QStringLiteral("qrdetail"));
    DetalleArticulo(d);
    d.beforePrint = [this](PrintContext& ctx) {
        const double q = Cantidad(ctx);
        double c = 0, p = 0;
        CalculaCostoPrecio(ctx, c, p);
        const double costo = CostoNeto(ctx);
        Renglon(ctx, "descripcion", q, c, p, costo, q * p);
        const double iva = Num(ctx, "valor_iva"), ieps = Num(ctx, "valor_ieps");
        pedido_.Suma(q, costo, q * p, iva, ieps);
        reporte_.Suma(q, costo, q * p, iva, ieps);
        reporte_.costosRenglon += reparto::Centavos(c);
        reporte_.preciosRenglon += reparto::Centavos(p);
        ImprimeMatriz(ctx);
        ctx.SetPrintBand(o_.desglosarArticulos);
    };
    if (!campo.isEmpty()) {
        Band& f = r.AddBand(BandKind::GroupFooter, 20, QStringLiteral("QRBandSubtotalPedido"), 0);
        PieArticulo(f, {});
        AgregaImpuestos(f);
        f.beforePrint = [this, i, campo](PrintContext& ctx) {
            QString texto;
            if (i <= 1 || i == 2)
                texto = "Total Pedido: " + Txt(ctx, campo);
            else
                texto = "Total " + o_.clasificacionTexto + ": " + Txt(ctx, campo);
            Pon(ctx, "lblPie", texto);
            Totales(ctx, ImpuestosPie(impresosPedido_), pedido_.cantidad, pedido_.costo, pedido_.precio, true, false);
        };
        f.afterPrint = [this](PrintContext&, bool) { pedido_ = {}; };
    }
    PieArticulo(s, QStringLiteral("Total Reporte"));
    AgregaImpuestos(s);
    s.beforePrint = [this](PrintContext& ctx) {
        Totales(ctx, ImpuestosResumen(), reporte_.cantidad, reporte_.costo, reporte_.precio, true, true);
    };
    s.afterPrint = [this](PrintContext&, bool) {
        pedido_ = reporte_ = {};
        impresosPedido_ = {};
    };
}

void TImpresion::DisenaConcentrado(report::Report& r)
{
    Titulo(r, QStringLiteral("Reporte de pedidos ordenado por  ") + o_.clasificacionTexto, true);
    Band& s = Columnas(r, Diseno::Concentrado);
    Band& d = *r.FindBand(QStringLiteral("qrdetail"));
    d.Add(Texto("lblCodigo", {}, kCodigo.left, kCodigo.ancho));
    d.Add(Numero("numCantidad", kCantidad));
    d.Add(Texto("lblDescripcion", {}, kcDescripcion.left, kcDescripcion.ancho));
    d.Add(Numero("numUtilidad", kcUtilidad));
    d.Add(Numero("numTotalCosto", kcTotalCosto));
    d.Add(Numero("numTotalPrecio", kcTotalPrecio));
    d.beforePrint = [this](PrintContext& ctx) {
        const double q = Cantidad(ctx);
        double c = 0, p = 0;
        CalculaCostoPrecio(ctx, c, p);
        Renglon(ctx, "descripcion", q, c, p, c, p);
        const double iva = Num(ctx, "valor_iva"), ieps = Num(ctx, "valor_ieps");
        pedido_.Suma(q, q * c, q * p, iva, ieps);
        reporte_.Suma(q, q * c, q * p, iva, ieps);
        reporte_.costosRenglon += reparto::Centavos(c);
        reporte_.preciosRenglon += reparto::Centavos(p);
    };
    PieArticulo(s, QStringLiteral("Total Reporte"), kcUtilidad, kcTotalCosto, kcTotalPrecio);
    AgregaImpuestos(s);
    s.beforePrint = [this](PrintContext& ctx) {
        Totales(ctx, ImpuestosResumen(), reporte_.cantidad, reporte_.costosRenglon, reporte_.preciosRenglon, true,
                true);
    };
    s.afterPrint = [this](PrintContext&, bool) { pedido_ = reporte_ = {}; };
}

void TImpresion::DisenaProvedor(report::Report& r)
{
    const QString titulo = o_.clasificacion == 3
                               ? QStringLiteral("Reporte de Pedidos por Proveedor / Articulo")
                               : "Reporte de Pedidos por " + o_.clasificacionTexto + " / Articulo";
    Titulo(r, titulo, true);
    Band& s = Columnas(r, Diseno::ProvedorPedidoArticulo);
    const bool precios = o_.desglosarArticulos;
    r.SetGroup(0, QStringLiteral("cod_categ"));
    r.SetGroup(1, QStringLiteral("id_pedido"));
    Band& g2 = r.AddBand(BandKind::GroupHeader, 18, QStringLiteral("QRGroup2"), 0);
    g2.Add(Texto("lblGrupo", {}, 0, 500, 0, Align::Left, true, 10));
    g2.beforePrint = [this](PrintContext& ctx) {
        encabezadoGrupo_ = Txt(ctx, "cod_categ") + " " + Txt(ctx, "nombre");
        Pon(ctx, "lblGrupo", encabezadoGrupo_);
    };
    Band& g3 = r.AddBand(BandKind::GroupHeader, 30, QStringLiteral("QRGroup3"), 1);
    g3.Add(Texto("lblIdPedido", {}, 20, 120, 0, Align::Left, true));
    g3.Add(Texto("lblNumPedido", {}, 142, 110));
    g3.Add(Texto("lblIdInicial", {}, 254, 100));
    g3.Add(Texto("lblEstatus", {}, 356, 60));
    g3.Add(Texto("lblFecha", {}, 418, 90));
    g3.Add(Texto("lblMov", {}, 510, 80));
    g3.Add(Texto("lblOrigen", {}, 20, 500, 14));
    g3.beforePrint = [this](PrintContext& ctx) {
        Pon(ctx, "lblIdPedido", "Id.Pedido: " + Entero(Num(ctx, "id_pedido")));
        const QString numero = Txt(ctx, "num_pedido");
        Pon(ctx, "lblNumPedido", numero.isEmpty() ? QString() : "No. : " + numero);
        const double origen = Num(ctx, "id_pedido_origen");
        Pon(ctx, "lblIdInicial", origen != 0 ? "Id. Inicial: " + Entero(origen) : QString());
        Pon(ctx, "lblEstatus", Txt(ctx, "estatus") == "A" ? "Abierto" : "Cerrado");
        Pon(ctx, "lblFecha", Fecha(ctx.Value(o_.cerrados ? "fecha_hora_captura" : "fecha_hora_pedido")));
        Pon(ctx, "lblMov", "Mov: " + Txt(ctx, "cod_movimiento"));
        QString origenTexto;
        if (o_.clasificacion >= 3 && o_.desglosarPedidos) {
            const QString prov = Txt(ctx, "cod_provedor").trimmed();
            const QString de = Txt(ctx, "sucursal_origen").trimmed();
            const QString a = Txt(ctx, "sucursal_destino").trimmed();
            if (!prov.isEmpty())
                origenTexto += "De Prov: " + prov;
            if (!de.isEmpty())
                origenTexto += "  De Suc: " + de;
            if (!a.isEmpty())
                origenTexto += "  A Suc: " + a;
        }
        Pon(ctx, "lblOrigen", origenTexto);
    };
    Band& d = *r.FindBand(QStringLiteral("qrdetail"));
    DetalleArticulo(d);
    d.beforePrint = [this, precios](PrintContext& ctx) {
        const double q = Cantidad(ctx);
        double c = 0, p = 0;
        CalculaCostoPrecio(ctx, c, p);
        const double costo = precios ? CostoNeto(ctx) : c;
        if (precios) {
            Renglon(ctx, "descripcion_larga", q, c, p, costo, q * p);
        } else {
            for (const char* n : {"numCantidad", "numCosto", "numTotalCosto", "numPrecio", "numTotalPrecio",
                                  "numUtilidad"})
                Vacio(ctx, n);
        }
        const double iva = Num(ctx, "valor_iva"), ieps = Num(ctx, "valor_ieps");
        pedido_.Suma(q, costo, q * p, iva, ieps);
        grupo_.Suma(q, costo, q * p, iva, ieps);
        reporte_.Suma(q, costo, q * p, iva, ieps);
        ImprimeMatriz(ctx);
    };
    const auto pie = [this, precios](PrintContext& ctx, const TSet& s, TImpuestosImpresos& impresos,
                                     const QString& texto) {
        Pon(ctx, "lblPie", texto);
        Totales(ctx, ImpuestosPie(impresos), s.cantidad, s.costo, s.precio, precios, false);
    };
    Band& f9 = r.AddBand(BandKind::GroupFooter, 20, QStringLiteral("QRBand9"), 1);
    PieArticulo(f9, {});
    AgregaImpuestos(f9);
    f9.beforePrint = [this, pie](PrintContext& ctx) {
        pie(ctx, pedido_, impresosPedido_, QStringLiteral("Total Pedido: ") + Txt(ctx, "id_pedido"));
    };
    f9.afterPrint = [this](PrintContext&, bool) { pedido_ = {}; };
    Band& f12 = r.AddBand(BandKind::GroupFooter, 20, QStringLiteral("QRBand12"), 0);
    PieArticulo(f12, {});
    AgregaImpuestos(f12);
    f12.beforePrint = [this, pie](PrintContext& ctx) { pie(ctx, grupo_, impresosGrupo_, "Total " + encabezadoGrupo_); };
    f12.afterPrint = [this](PrintContext&, bool) { grupo_ = {}; };
    PieArticulo(s, QStringLiteral("Total Reporte"));
    AgregaImpuestos(s);
    s.beforePrint = [this, precios](PrintContext& ctx) {
        Totales(ctx, ImpuestosResumen(), previo_, reporte_.costo, reporte_.precio, precios, true);
    };
    s.afterPrint = [this](PrintContext&, bool) {
        pedido_ = grupo_ = reporte_ = {};
        impresosPedido_ = impresosGrupo_ = {};
    };
}

void TImpresion::DisenaGeneral(report::Report& r)
{
    Titulo(r, o_.generalDetallado ? QStringLiteral("Reporte General de Pedidos Detallado")
                                  : QStringLiteral("Reporte General de Pedidos Resumido"),
           false);
    Band& s = Columnas(r, Diseno::General);
    const bool detallado = o_.generalDetallado;
    r.SetGroup(0, QStringLiteral("fecha"));
    r.AddBand(BandKind::GroupHeader, detallado ? 4 : 2, QStringLiteral("QRGroupGeneral"), 0);
    const auto fechaTexto = [](const QString& ddmmyyyy) {
        const QDate f = QDate::fromString(ddmmyyyy.trimmed(), QStringLiteral("dd/MM/yyyy"));
        return f.isValid() ? FormateaFechaHora("dd mmm yyyy", QDateTime(f, QTime(0, 0))) : ddmmyyyy;
    };
    Band& d = *r.FindBand(QStringLiteral("qrdetail"));
    d.Add(Texto("lblFecha", {}, 0, 75));
    d.Add(Numero("numCantidad", {75, 65}));
    d.Add(Texto("lblConcepto", {}, 145, 180));
    d.Add(Numero("numImpuesto", {330, 75}));
    d.Add(Numero("numCosto", {410, 85}));
    d.Add(Numero("numTotal", {500, 85}));
    d.Add(Numero("numIdPedido", {590, 55}));
    d.Add(Texto("lblNumPedido", {}, 650, 75));
    d.Add(Texto("lblMovimiento", {}, 730, 110));
    d.Add(Texto("lblObservaciones", {}, 845, 115));
    d.beforePrint = [this, detallado, fechaTexto](PrintContext& ctx) {
        Pon(ctx, "lblFecha", fechaTexto(Txt(ctx, "fecha")));
        Valor(ctx, "numIdPedido", Num(ctx, "id_pedido"), QStringLiteral("0"));
        Pon(ctx, "lblNumPedido", Txt(ctx, "num_pedido"));
        Pon(ctx, "lblMovimiento", Txt(ctx, "descripcion"));
        QString concepto;
        if (!Txt(ctx, "cod_provedor").trimmed().isEmpty())
            concepto = Txt(ctx, "provedor");
        else if (Txt(ctx, "tipo_movim") != "S")
            concepto = Txt(ctx, "suc_origen").trimmed().isEmpty() ? Txt(ctx, "suc_destino") : Txt(ctx, "suc_origen");
        else
            concepto = Txt(ctx, "suc_destino").trimmed().isEmpty() ? Txt(ctx, "suc_origen") : Txt(ctx, "suc_destino");
        Pon(ctx, "lblConcepto", concepto);
        Pon(ctx, "lblObservaciones", Txt(ctx, "observaciones_pedido"));
        const double q = Txt(ctx, "estatus").startsWith('C') ? Num(ctx, "cantidad_recibe_surte")
                                                              : Num(ctx, "cantidad_pedida");
        // to the cent as printed: the cost and its tax make the total
        const double impuesto = reparto::Centavos(Num(ctx, "total_iva") + Num(ctx, "total_ieps"));
        const double pedido = reparto::Centavos(Num(ctx, "total_pedido"));
        const double costo = o_.costosConImpuesto ? reparto::Centavos(pedido - impuesto) : pedido;
        const double total = o_.costosConImpuesto ? pedido : reparto::Centavos(pedido + impuesto);
        QString texto;
        DMComun->FormateaCantidad(texto, q);
        Pon(ctx, "numCantidad", texto);
        if (Item* i = ctx.Item("numCantidad")) {
            i->kind = report::ItemKind::Field;
            i->mask = MascaraCantidad(q);
            i->expression = [q](const report::DataSource&) { return QVariant(q); };
        }
        Valor(ctx, "numImpuesto", impuesto);
        Valor(ctx, "numCosto", costo);
        Valor(ctx, "numTotal", total);
        for (TSetGeneral* s : {&dia_, &general_}) {
            s->cantidad += q;
            s->impuesto += impuesto;
            s->costo += costo;
            s->total += total;
        }
        ctx.SetPrintBand(detallado);
    };
    Band& f = r.AddBand(BandKind::GroupFooter, detallado ? 4 : 18, QStringLiteral("QRFooterGeneral"), 0);
    f.enabled = !detallado;
    // the caption in the concept's column, the amounts under theirs
    const auto totales = [](Band& b, const QString& nombre, const QString& texto) {
        Item t = Texto(nombre, texto, 145, 183, 0, Align::Left, true, 7);
        b.Add(t);
        b.Add(Numero("numCantidad", {75, 65}));
        b.Add(Numero("numImpuesto", {330, 75}));
        b.Add(Numero("numCosto", {410, 85}));
        b.Add(Numero("numTotal", {500, 85}));
    };
    const auto montos = [](PrintContext& ctx, const TSetGeneral& g) {
        Valor(ctx, "numCantidad", g.cantidad, MascaraCantidad(g.cantidad));
        Valor(ctx, "numImpuesto", g.impuesto);
        Valor(ctx, "numCosto", g.costo);
        Valor(ctx, "numTotal", g.total);
    };
    totales(f, QStringLiteral("lblDia"), {});
    f.beforePrint = [this, fechaTexto, montos](PrintContext& ctx) {
        Pon(ctx, "lblDia", "Total Movimientos del dia " + fechaTexto(Txt(ctx, "fecha")));
        montos(ctx, dia_);
    };
    f.afterPrint = [this](PrintContext&, bool) { dia_ = {}; };
    totales(s, QStringLiteral("lblPie"), QStringLiteral("Total Reporte"));
    s.beforePrint = [this, montos](PrintContext& ctx) { montos(ctx, general_); };
    s.afterPrint = [this](PrintContext&, bool) { general_ = dia_ = {}; };
}

report::Document TImpresion::Imprime()
{
    TotalizaPrevio();
    report::Report r;
    r.title = QStringLiteral("Reporte de pedidos");
    r.page.orientation = report::Orientation::Landscape;
    r.SetClock([] { return AhoraReloj(); });
    r.SetFormatter([](const QVariant& v, const QString& mascara) {
        if (report::IsNumeric(v) && !mascara.isEmpty())
            return FormateaNumero(mascara, v.toDouble());
        return report::DefaultFormat(v, mascara);
    });
    switch (Elige()) {
    case Diseno::Reporte: DisenaReporte(r); break;
    case Diseno::Concentrado: DisenaConcentrado(r); break;
    case Diseno::ProvedorPedidoArticulo: DisenaProvedor(r); break;
    case Diseno::General: DisenaGeneral(r); break;
    }
    PieFechaHoja(r);
    report::DataSetSource fuente(filas_);
    report::Document documento = r.Run(fuente);
    filas_.First();
    return documento;
}

} // namespace

double PorcentajeUtilidad(double costo, double precio)
{
    if (costo == 0)
        return 100;
    return RedondeaDecimales(2, (precio / costo - 1) * 100);
}

report::Document ImprimeReportePedidos(const TOpcionesReportePedidos& o, data::DataSet& filas, data::Query* copia)
{
    TImpresion impresion(o, filas, copia);
    return impresion.Imprime();
}
