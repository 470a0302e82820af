/*
 * Prints what is owed to suppliers, either as one line per supplier or broken down by order and
 * payment. The window fills the first and last supplier and the dates when first shown, and
 * gathers the choices into one options object on accepting. From that object come both the SQL
 * text and the report layout, so the two agree on which columns exist. The layouts add up their
 * totals in band callbacks while the rows are run through, as integers of ten-thousandths. The
 * finished document is kept in the window and previewed, and the query is closed afterwards.
 */
#include "backoffice/purchasing/CvnRepProvedoresSaldo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/printing/CvnPiezasListado.h"
#include "core/reporting/CvnDisenoReporte.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/TPString.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "platform/ui/Dialogs.h"

namespace {

// Takes the code out of a box that shows code and name together: "0012   ACEROS" gives "0012". An
// empty text gives an empty code, which callers take as no limit.
QString PrimeraPalabra(const QString& texto)
{
    return ExtraeCampo(texto.trimmed(), QStringLiteral(" "), 1).trimmed();
}

QString Dia(const QDate& f) { return FormateaFechaHora(QStringLiteral("dd mmm yyyy"), QDateTime(f, QTime(0, 0))); }


// Builds the filter shared by the statements. Each piece starts with AND, so the text can only
// follow a WHERE that already holds a condition, and it names the alias pxp, which each of those
// statements must give to pedidos_por_pagar.
QString Condiciones(const TOpcionesSaldoProvedores& o)
{
    QString c;
    // the day after the final date is out: "<", so a midnight invoice is in one report only
    if (!o.todasFechas)
        c += " AND fecha_factura >= " + data::QuoteDay(o.fechaIni) + " AND fecha_factura < " + data::QuoteDay(o.fechaFin.addDays(1));
    if (!o.todasVence)
        c += " AND fecha_vence < " + data::QuoteDay(o.fechaVence.addDays(1));
    if (!o.todasSucursales)
        c += QStringLiteral(" AND ") + "pxp" + ".sucursal >= " + data::Quote(PrimeraPalabra(o.sucursalIni)) +
             " AND " + "pxp" + ".sucursal <= " + data::Quote(PrimeraPalabra(o.sucursalFin));
    // Only the first letter is compared with the column: "Abiertas" asks for A, "Cerradas" for C,
    // and a text starting with T adds no condition.
    if (!o.estatus.startsWith('T'))
        c += " AND estatus=" + data::Quote(o.estatus.left(1));
    const QString ini = PrimeraPalabra(o.provedorIni), fin = PrimeraPalabra(o.provedorFin);
    // supplier codes are texts: compared as texts on both kinds
    if (!o.todosProvedores && !ini.isEmpty() && !fin.isEmpty())
        c += QStringLiteral(" AND ") + "pxp" + ".cod_provedor >= " + data::Quote(ini) + " AND " + "pxp" +
             ".cod_provedor <= " + data::Quote(fin);
    return c;
}

// Amounts to the ten-thousandth, added without drift.
qint64 Fijo(double v) { return qRound64(v * 10000.0); }
// Back to a decimal amount, done once per printed total and not at each addition: ten times 0.1 is
// 10 x 1000 = 10000, which comes back as exactly 1.
double Doble(qint64 v) { return double(v) / 10000.0; }

// Sums of one level of the report, held in ten-thousandths. The layouts keep them in shared
// pointers because the callbacks of several bands add to, print and clear the same object.
struct TTotales {
    qint64 factura = 0, pagado = 0, resta = 0;
};

using report::Align;
using report::BandKind;
using report::Item;
using report::PrintContext;

Item Etiqueta(const QString& nombre, const QString& texto, double left, double ancho, double top = 0,
              Align a = Align::Left, bool negrita = false)
{
    return TextoListado(nombre, texto, left, ancho, top, a, negrita);
}

// Turns an item created as a plain label into a numeric field showing this amount. The value is
// copied into the expression at the call, so clearing the total later does not change what this
// band prints. It sets the configured mask, so a caller wanting another mask must assign it after
// this call. A name not found in the band is ignored.
void Monto(PrintContext& ctx, const QString& nombre, qint64 v)
{
    if (Item* i = ctx.Item(nombre)) {
        i->kind = report::ItemKind::Field;
        i->mask = gFormatoImporte.isEmpty() ? QStringLiteral("#,##0.00") : gFormatoImporte;
        const double d = Doble(v);
        i->expression = [d](const report::DataSource&) { return QVariant(d); };
    }
}

// Adds the title band with the company's name, the report's title and the four legends of the
// filter. The two centred texts leave 110 free on each side, so they stay centred on the page
// beside the logo: with a content width of 700 they run from 110 to 590, around 350.
void Titulo(report::Report& r, const TOpcionesSaldoProvedores& o, const QString& titulo)
{
    report::Band& b = r.AddBand(BandKind::Title, 110, QStringLiteral("Titulo"));
    const double ancho = r.page.ContentWidth();
    LogoEmpresa(b, 100, 60);
    Item e = Etiqueta("lblEmpresa", gNombreEmpresa, 110, ancho - 220, 0, Align::Center, true);
    e.font.pointSize = 12;
    e.height = 18;
    b.Add(e);
    Item t = Etiqueta("lblTitulo", titulo, 110, ancho - 220, 20, Align::Center, true);
    t.font.pointSize = 10;
    t.height = 16;
    b.Add(t);
    b.Add(Etiqueta("lblProvedores", o.LeyendaProvedores(), 0, ancho, 44));
    b.Add(Etiqueta("lblEstatus", o.LeyendaEstatus(), 0, ancho, 60));
    b.Add(Etiqueta("lblSucursal", o.LeyendaSucursal(), 0, ancho, 76));
    b.Add(Etiqueta("lblPeriodo", o.LeyendaPeriodo(), 0, ancho, 92));
}

// Lays out supplier, order and payment as two nested groups with detail rows. It relies on the
// order of the detailed statement: the payable's own row comes first in its group and feeds the
// headers, and its payments follow. Rows in another order would split groups and leave headers
// without a name.
report::Document Desglosado(const TOpcionesSaldoProvedores& o, data::DataSet& filas)
{
    report::Report r;
    r.title = QStringLiteral("Reporte de saldos detallado por proveedor");
    r.page.orientation = report::Orientation::Landscape;
    Titulo(r, o, QStringLiteral("Reporte de saldos detallados por proveedor"));
    // The state shared by the callbacks: the supplier's totals, the grand totals, the payments of
    // the current order and the supplier's name. Each is cleared or overwritten at its own level,
    // so the moment of every reset matters.
    auto totalProv = std::make_shared<TTotales>();
    auto general = std::make_shared<TTotales>();
    auto pagos = std::make_shared<qint64>(0);
    auto nombre = std::make_shared<QString>();
    const QString importe = gFormatoImporte.isEmpty() ? QStringLiteral("#,##0.00") : gFormatoImporte;
    const QString monto = QStringLiteral("#,##0.00");
    const QString dia = QStringLiteral("dd mmm yyyy");

    // the payable's own columns print in its group's header, the payment's in the rows
    const auto columna = [](const char* titulo, double left, double ancho, Align a, const QString& campo = {},
                            const QString& mascara = {}) {
        return reportes::TColumna{.campo = campo, .titulo = QString::fromUtf8(titulo), .left = left, .ancho = ancho,
                                  .mascara = mascara, .alinea = a, .altoTitulo = 28};
    };
    reportes::TTablaReporte tabla;
    tabla.columnas = {columna("Id. Pedido", 0, 60, Align::Right),
                      columna("Fecha Factura", 65, 75, Align::Left),
                      columna("Folio Factura", 145, 80, Align::Left),
                      columna("Fecha Vence", 230, 75, Align::Left),
                      columna("Importe Factura", 310, 85, Align::Right),
                      columna("Importe Pagado", 400, 85, Align::Right),
                      columna("Saldo por Pagar", 490, 85, Align::Right),
                      columna("Estatus", 580, 55, Align::Left),
                      columna("Fecha Pago", 640, 75, Align::Left, "fecha_hora_pago", dia),
                      columna("Pago", 720, 45, Align::Left, "cod_pago"),
                      columna("Docto.Pago", 770, 80, Align::Left, "num_documento"),
                      columna("Importe Pago", 855, 85, Align::Right, "importe_pago", QStringLiteral("##,###,##0.00"))};
    tabla.altoColumnas = 30;
    tabla.altoDetalle = 14;
    tabla.puntos = 8;
    tabla.altoTexto = 14;
    tabla.titulosPartidos = false;
    // a payable is its order and its branch: each branch numbers its orders from 1
    tabla.grupos = {{.campo = "cod_provedor"},
                    {.encabezado = {{"id_pedido", 0, 60, QStringLiteral("0"), Align::Right},
                                    {"fecha_factura", 65, 75, dia},
                                    {"num_factura", 145, 80},
                                    {"fecha_vence", 230, 75, dia},
                                    {"total_factura", 310, 85, monto, Align::Right},
                                    {"total_pagado", 400, 85, monto, Align::Right},
                                    {"resta_pagar", 490, 85, monto, Align::Right}},
                     .negrita = false,
                     .alto = 16,
                     .llave = [](const report::DataSource& f) {
                         // Order 15 of branch 01 and order 15 of branch 02 give "15|01" and
                         // "15|02", so they print as two payables even when one follows the other.
                         return QVariant(f.Value(QStringLiteral("id_pedido")).toString() + '|' +
                                         f.Value(QStringLiteral("sucursal")).toString().trimmed());
                     }}};
    tabla.resumen = {.texto = "TOTAL GENERAL", .ancho = 300, .alto = 22};
    double faltantes = 0;
    // the totals are summed here, in ten-thousandths, not by the layout
    report::Band& resumen = reportes::DisenaColumnas(
        r, tabla, [](const QString& texto) { return texto; }, [](const QString&) { return true; }, faltantes);

    // The bands grupo0, grupo1 and qrdetail are looked up by name after the table has been laid
    // out and used without a check, so these names must match the ones given there.
    report::Band& gp = *r.FindBand(QStringLiteral("grupo0"));
    gp.Add(Etiqueta("lblProvedor", {}, 0, 600, 0, Align::Left, true));
    gp.beforePrint = [nombre](PrintContext& ctx) {
        *nombre = ctx.Value("nombre").toString().trimmed();
        ctx.Item("lblProvedor")->text =
            "PROVEEDOR: " + ctx.Value("cod_provedor").toString().trimmed() + "  " + *nombre;
    };
    report::Band& gd = *r.FindBand(QStringLiteral("grupo1"));
    gd.Add(Etiqueta("lblEstatus", {}, 580, 55));
    // Totals are added in the order's header because the invoice amounts repeat on every payment
    // row. An invoice of 1000 with two payments arrives as three rows carrying 1000 each; adding
    // per header counts 1000 once, for the supplier and for the grand total.
    gd.beforePrint = [totalProv, general](PrintContext& ctx) {
        ctx.Item("lblEstatus")->text = ctx.Value("estatus").toString() == "A" ? "Abierto" : "Cerrado";
        const qint64 f = Fijo(ctx.Value("total_factura").toDouble());
        const qint64 p = Fijo(ctx.Value("total_pagado").toDouble());
        const qint64 s = Fijo(ctx.Value("resta_pagar").toDouble());
        for (TTotales* t : {totalProv.get(), general.get()}) {
            t->factura += f;
            t->pagado += p;
            t->resta += s;
        }
    };
    report::Band& d = *r.FindBand(QStringLiteral("qrdetail"));
    const bool conPagos = o.desglosarPagos;
    // The payable's own row has an empty payment code, so it neither adds to the payments nor
    // prints. Payment rows are added up even when they are not shown; the next order's header
    // clears that sum.
    d.beforePrint = [conPagos, pagos](PrintContext& ctx) {
        const bool pago = !ctx.Value("cod_pago").toString().trimmed().isEmpty();
        if (pago)
            *pagos += Fijo(ctx.Value("importe_pago").toDouble());
        ctx.SetPrintBand(conPagos && pago);
    };
    // The last argument is the group level: 1 closes an order, while PieProvedor below uses 0 and
    // closes a supplier. Without the payment breakdown this footer is switched off, since its
    // total would have no rows above it.
    report::Band& fp = r.AddBand(BandKind::GroupFooter, 18, QStringLiteral("PiePedido"), 1);
    fp.enabled = conPagos;
    fp.Add(Etiqueta("lblTotalPedido", {}, 640, 210, 0, Align::Right, true));
    fp.Add(Etiqueta("numPagos", {}, 855, 85, 0, Align::Right, true));
    fp.beforePrint = [pagos](PrintContext& ctx) {
        ctx.Item("lblTotalPedido")->text = "Total pedido: " + ctx.Value("id_pedido").toString();
        Monto(ctx, "numPagos", *pagos);
        // Must follow Monto, which has just set the configured mask; the payments' total is shown
        // with two decimals like the other amounts of the breakdown.
        ctx.Item("numPagos")->mask = QStringLiteral("#,##0.00");
    };
    // Cleared after printing and not before, so the footer still shows the sum of the order that
    // ends here.
    fp.afterPrint = [pagos](PrintContext&, bool) { *pagos = 0; };
    // a payable without payments prints no footer: its sum starts again anyway
    gd.afterPrint = [pagos](PrintContext&, bool) { *pagos = 0; };
    // Adds the three total items at 310, 400 and 490, the same positions and widths as the
    // invoice, paid and balance columns, so moving a column means moving these too. The grand
    // total passes no label name because the summary band already has its text.
    const auto totales = [importe](report::Band& b, const char* nombreEtiqueta) {
        if (nombreEtiqueta)
            b.Add(Etiqueta(nombreEtiqueta, {}, 0, 300, 0, Align::Left, true));
        b.Add(Etiqueta("numFactura", {}, 310, 85, 0, Align::Right, true));
        b.Add(Etiqueta("numPagado", {}, 400, 85, 0, Align::Right, true));
        b.Add(Etiqueta("numResta", {}, 490, 85, 0, Align::Right, true));
    };
    report::Band& fv = r.AddBand(BandKind::GroupFooter, 20, QStringLiteral("PieProvedor"), 0);
    totales(fv, "lblTotalProvedor");
    fv.beforePrint = [totalProv, nombre](PrintContext& ctx) {
        // the name of the group's header: a payment row carries none
        ctx.Item("lblTotalProvedor")->text = "TOTAL PROVEEDOR: " + *nombre;
        Monto(ctx, "numFactura", totalProv->factura);
        Monto(ctx, "numPagado", totalProv->pagado);
        Monto(ctx, "numResta", totalProv->resta);
    };
    // Only the supplier's totals restart here; the grand totals keep growing until the summary
    // band has printed.
    fv.afterPrint = [totalProv](PrintContext&, bool) { *totalProv = {}; };
    totales(resumen, nullptr);
    resumen.beforePrint = [general](PrintContext& ctx) {
        Monto(ctx, "numFactura", general->factura);
        Monto(ctx, "numPagado", general->pagado);
        Monto(ctx, "numResta", general->resta);
    };
    resumen.afterPrint = [general](PrintContext&, bool) { *general = {}; };
    PieFechaHoja(r);
    r.SetClock([] { return AhoraReloj(); });
    // Formats every value by its mask. A mask starting with "dd" is a date, and an invalid one or
    // one up to the year 1900 prints blank, which hides filler dates. Other masks take numbers and
    // also texts that can be converted, but an empty text stays empty instead of printing as 0.00.
    r.SetFormatter([](const QVariant& v, const QString& mascara) {
        if (mascara.startsWith(QLatin1String("dd"))) {
            const QDateTime f = v.toDateTime();
            return f.isValid() && f.date().year() > 1900 ? FormateaFechaHora(mascara, f) : QString();
        }
        if (!mascara.isEmpty() && (report::IsNumeric(v) || v.canConvert<double>()) && !v.toString().isEmpty())
            return FormateaNumero(mascara, v.toDouble());
        return report::DefaultFormat(v, mascara);
    });
    // The report is run before returning, while the source and the rows it reads are still alive;
    // the callbacks do their adding during this call.
    report::DataSetSource fuente(filas);
    return r.Run(fuente);
}

// One detail line per supplier from the grouped statement. There are no groups here, so a single
// set of totals is added up row by row and printed in the summary.
report::Document Acumulado(const TOpcionesSaldoProvedores& o, data::DataSet& filas)
{
    report::Report r;
    r.title = QStringLiteral("Reporte de saldos pro proveedor");
    Titulo(r, o, QStringLiteral("Reporte de saldos por proveedor"));
    const QString importe = QStringLiteral("#,##0.00");
    reportes::TTablaReporte t;
    t.columnas = {{.campo = "cod_provedor", .titulo = "Proveedor", .left = 0, .ancho = 70},
                  {.campo = "nombre", .titulo = "Nombre", .left = 75, .ancho = 260},
                  {.campo = "total_facturas", .titulo = "Total Facturas", .left = 340, .ancho = 125,
                   .mascara = importe, .alinea = Align::Right},
                  {.campo = "total_pagado", .titulo = "Total Pagado", .left = 470, .ancho = 125,
                   .mascara = importe, .alinea = Align::Right},
                  {.campo = "resta_pagar", .titulo = "Total por Pagar", .left = 600, .ancho = 120,
                   .mascara = importe, .alinea = Align::Right}};
    t.altoColumnas = 18;
    t.altoDetalle = 14;
    t.puntos = 8;
    t.altoTexto = 14;
    t.titulosPartidos = false;
    t.resumen = {.texto = "Total general", .ancho = 300, .alto = 22};
    double faltantes = 0;
    // the totals are summed here, in ten-thousandths, not by the layout
    report::Band& s = reportes::DisenaColumnas(
        r, t, [](const QString& texto) { return texto; }, [](const QString&) { return true; }, faltantes);
    // The totals sit under their columns, with the same left edge and width as total_facturas,
    // total_pagado and resta_pagar above.
    s.Add(Etiqueta("numFactura", {}, 340, 125, 0, Align::Right, true));
    s.Add(Etiqueta("numPagado", {}, 470, 125, 0, Align::Right, true));
    s.Add(Etiqueta("numResta", {}, 600, 120, 0, Align::Right, true));
    auto total = std::make_shared<TTotales>();
    // Each row is already one supplier's sum, so adding in the detail band counts every amount
    // once, unlike the breakdown, where the header has to do it.
    r.FindBand(QStringLiteral("qrdetail"))->beforePrint = [total](PrintContext& ctx) {
        total->factura += Fijo(ctx.Value("total_facturas").toDouble());
        total->pagado += Fijo(ctx.Value("total_pagado").toDouble());
        total->resta += Fijo(ctx.Value("resta_pagar").toDouble());
    };
    s.beforePrint = [total, importe](PrintContext& ctx) {
        Monto(ctx, "numFactura", total->factura);
        Monto(ctx, "numPagado", total->pagado);
        Monto(ctx, "numResta", total->resta);
        // Monto leaves the configured mask on the three items; this puts back two decimals so that
        // the totals look like the columns over them.
        for (const char* n : {"numFactura", "numPagado", "numResta"})
            ctx.Item(n)->mask = importe;
    };
    s.afterPrint = [total](PrintContext&, bool) { *total = {}; };
    PieFechaHoja(r);
    r.SetClock([] { return AhoraReloj(); });
    // No column here is a date, so a mask always means a number; anything not numeric goes to the
    // default format.
    r.SetFormatter([](const QVariant& v, const QString& mascara) {
        if (!mascara.isEmpty() && report::IsNumeric(v))
            return FormateaNumero(mascara, v.toDouble());
        return report::DefaultFormat(v, mascara);
    });
    report::DataSetSource fuente(filas);
    return r.Run(fuente);
}

} // namespace

QString TOpcionesSaldoProvedores::LeyendaProvedores() const
{
    const QString ini = PrimeraPalabra(provedorIni), fin = PrimeraPalabra(provedorFin);
    if (ini.isEmpty() || fin.isEmpty())
        return QStringLiteral("Proveedores: Todos");
    return "Proveedores: " + ini + " al " + fin;
}

// Tests the same first letter as the filter, so the legend says both states exactly when no status
// condition is added.
QString TOpcionesSaldoProvedores::LeyendaEstatus() const
{
    return estatus.startsWith('T') ? QStringLiteral("Estatus: Abiertos y Cerrados") : "Estatus: " + estatus;
}

// Reads the two branch texts and not the flag for all branches, so the printed range depends on
// the boxes holding the first and last branch when all are chosen.
QString TOpcionesSaldoProvedores::LeyendaSucursal() const
{
    return sucursalIni == sucursalFin ? "Sucursal: " + sucursalIni : "Sucursal: " + sucursalIni + " a " + sucursalFin;
}

QString TOpcionesSaldoProvedores::LeyendaPeriodo() const
{
    QString t = todasFechas ? QStringLiteral("Facturas: Todas las fechas")
                            : "Facturas: Del " + Dia(fechaIni) + " al " + Dia(fechaFin);
    return t + (todasVence ? QStringLiteral("   Sin considerar vencimientos")
                           : "   Vencimiento a partir del " + Dia(fechaVence));
}

// Writes the statement for one of the two layouts. The detailed one returns the payables and their
// payments as rows of one list, and the grouped one returns a row per supplier; the column names
// differ, so the layout must be chosen with the same flag.
QString SentenciaSaldoProvedores(const TOpcionesSaldoProvedores& o, bool detallado, data::Kind tipo)
{
    const QString c = Condiciones(o);
    const QString prefijo = data::dialect::DatePrefix(tipo);
    if (!detallado) {
        // The dialect's text opens the sum and its parenthesis, and the column and closing
        // parenthesis are added here. The balance is rounded after summing the differences, so
        // rounding is applied once per supplier.
        const QString sum = data::dialect::Aggregate(tipo, QStringLiteral("sum"));
        return prefijo + " SELECT " + " pxp.cod_provedor, nombre, " + sum + "total_factura) total_facturas, " + sum +
               "total_pagado) total_pagado, round (" + sum + "total_factura-total_pagado),2) as resta_pagar " +
               " FROM pedidos_por_pagar pxp, provedores_maestro pro" + " WHERE pxp.cod_provedor=pro.cod_provedor" + c +
               " GROUP by pxp.cod_provedor,nombre" + " ORDER BY cod_provedor";
    }
    // MariaDB types a union by both parts: typed constants where the payable row has no payment
    const QString fechaPago =
        data::dialect::Pick(tipo, QStringLiteral("''"), data::dialect::Filler(tipo, data::dialect::FillerKind::DateTime));
    const QString importe =
        data::dialect::Pick(tipo, QStringLiteral("''"), data::dialect::Filler(tipo, data::dialect::FillerKind::Number));
    // The first part gives each payable with payment id 0 and the supplier's name, the second
    // gives each payment with an empty name. Sorting by id_pago last puts 0 ahead of positive ids:
    // order 7 with payments 1 and 2 comes out as 0, 1, 2. Both parts carry the same filter, and
    // their columns match by position, so a column added to one must be added to the other at the
    // same place.
    return prefijo +
           "SELECT pxp.id_pedido, pxp.sucursal, pxp.cod_provedor, pro.nombre, num_factura, total_factura, total_pagado, "
           "round (total_factura-total_pagado,2) as resta_pagar, fecha_factura, fecha_vence, estatus," +
           " 0 id_pago, " + fechaPago + " fecha_hora_pago," + importe + "  importe_pago," + "''" + " cod_pago, " + "''" +
           " num_documento" + " FROM pedidos_por_pagar pxp, provedores_maestro pro" +
           " WHERE pxp.cod_provedor=pro.cod_provedor" + c + " UNION ALL" +
           " SELECT pxp.id_pedido, pxp.sucursal, pxp.cod_provedor, " + "''" +
           " nombre, num_factura, total_factura, total_pagado, round (total_factura-total_pagado,2) as resta_pagar, "
           "fecha_factura, fecha_vence, estatus," +
           " id_pago, fecha_hora_pago, ppa.importe_pago, cod_pago, num_documento" +
           " FROM pedidos_por_pagar pxp, pedidos_pagos ppa" +
           " WHERE pxp.id_pedido = ppa.id_pedido AND pxp.sucursal = ppa.sucursal" + c +
           " ORDER BY cod_provedor,id_pedido,sucursal,id_pago";
}

report::Document ImprimeSaldoProvedores(const TOpcionesSaldoProvedores& o, data::DataSet& filas)
{
    // Each layout reads names that only its own statement returns, such as total_factura in the
    // breakdown and total_facturas in the summary.
    return o.desglosarPedidos ? Desglosado(o, filas) : Acumulado(o, filas);
}

// --- the window --------------------------------------------------------------

TfrmRepProvedoresSaldo::TfrmRepProvedoresSaldo(const QDate& fechaVence, bool todasVence, QWidget* parent)
    : QDialog(parent)
    , qryReporte(std::make_unique<data::Query>())
{
    setObjectName("frmRepProvedoresSaldo");
    setWindowTitle("Reporte de Cuentas por Pagar");
    // Without the common data module the query has no connection; the window still opens, but
    // accepting then returns before any query is made.
    qryReporte->SetConnection(DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr);
    qryReporte->SetName("qryReporte");
    auto nombra = [](QWidget* w, const char* n) { w->setObjectName(n); };
    auto* principal = new QVBoxLayout(this);

    // a range with its "Todos": the box on the first row, the two controls under it
    const auto rango = [&](const char* titulo, const char* grupo, QCheckBox* todos, QWidget* ini, QWidget* fin) {
        // The controls are created without a parent; adding them to this layout makes them
        // children of the group box. FormShow counts on that when it disables the whole branch
        // group through the check box's parent.
        auto* g = new QGroupBox(titulo);
        g->setObjectName(grupo);
        auto* l = new QGridLayout(g);
        l->addWidget(todos, 0, 0);
        l->addWidget(new QLabel("Inicial:"), 1, 0);
        l->addWidget(ini, 1, 1);
        l->addWidget(new QLabel("Final:"), 2, 0);
        l->addWidget(fin, 2, 1);
        principal->addWidget(g);
    };
    cbxTodosSucursal = new QCheckBox("Todos");
    cmbSucursalIni = new QComboBox;
    cmbSucursalFin = new QComboBox;
    nombra(cbxTodosSucursal, "cbxTodosSucursal");
    nombra(cmbSucursalIni, "cmbSucursalIni");
    nombra(cmbSucursalFin, "cmbSucursalFin");
    rango("Sucursal", "grbSucursal", cbxTodosSucursal, cmbSucursalIni, cmbSucursalFin);
    cbxTodosProvedor = new QCheckBox("Todos");
    edtProvedorIni = new QLineEdit;
    edtProvedorFin = new QLineEdit;
    nombra(cbxTodosProvedor, "cbxTodosProvedor");
    nombra(edtProvedorIni, "edtProvedorIni");
    nombra(edtProvedorFin, "edtProvedorFin");
    rango("Proveedor", "grbProveedor", cbxTodosProvedor, edtProvedorIni, edtProvedorFin);

    auto* le = new QHBoxLayout;
    le->addWidget(new QLabel("Mostrar Cuentas"));
    cmbEstatus = new QComboBox;
    nombra(cmbEstatus, "cmbEstatus");
    // The first letters of these texts are what the filter and the legend test, so rewording an
    // item must keep A, C and T.
    cmbEstatus->addItems({"Abiertas", "Cerradas", "Todas"});
    // starting without a status would ask for an empty one and find nothing
    cmbEstatus->setCurrentIndex(2);
    le->addWidget(cmbEstatus);
    chbDesglosarPedidos = new QCheckBox("Desglosar Pedidos");
    chbDesglosarPagos = new QCheckBox("Desglosar Pagos");
    nombra(chbDesglosarPedidos, "chbDesglosarPedidos");
    nombra(chbDesglosarPagos, "chbDesglosarPagos");
    chbDesglosarPedidos->setChecked(true);
    chbDesglosarPagos->setChecked(true);
    le->addWidget(chbDesglosarPedidos);
    le->addWidget(chbDesglosarPagos);
    principal->addLayout(le);

    auto* gf = new QGroupBox("Fechas Facturas");
    nombra(gf, "grbFechas");
    auto* lf = new QGridLayout(gf);
    cbxTodasFechas = new QCheckBox("Todas");
    dtpFechaIni = new QDateEdit;
    dtpFechaFin = new QDateEdit;
    nombra(cbxTodasFechas, "cbxTodasFechas");
    nombra(dtpFechaIni, "dtpFechaIni");
    nombra(dtpFechaFin, "dtpFechaFin");
    lf->addWidget(cbxTodasFechas, 0, 0);
    auto* li = new QLabel("Fecha &Inicial:");
    li->setBuddy(dtpFechaIni);
    auto* lfi = new QLabel("Fecha &Final:");
    lfi->setBuddy(dtpFechaFin);
    lf->addWidget(li, 1, 0);
    lf->addWidget(dtpFechaIni, 1, 1);
    lf->addWidget(lfi, 2, 0);
    lf->addWidget(dtpFechaFin, 2, 1);
    principal->addWidget(gf);

    auto* gv = new QGroupBox("Fecha Vencimiento");
    nombra(gv, "grbFechaVence");
    auto* lv = new QHBoxLayout(gv);
    lv->addWidget(new QLabel("Mostrar facturas vencidas a partir de "));
    DTPFechaVence = new QDateEdit(fechaVence);
    cbxFechaVence = new QCheckBox("Todas");
    nombra(DTPFechaVence, "DTPFechaVence");
    nombra(cbxFechaVence, "cbxFechaVence");
    // The due date and its box come from the caller and FormShow leaves them alone, unlike the
    // other dates.
    cbxFechaVence->setChecked(todasVence);
    lv->addWidget(DTPFechaVence);
    lv->addWidget(cbxFechaVence);
    principal->addWidget(gv);
    for (QDateEdit* d : {dtpFechaIni, dtpFechaFin, DTPFechaVence}) {
        d->setDisplayFormat("dd/MM/yyyy");
        d->setCalendarPopup(true);
    }

    auto* lb = new QHBoxLayout;
    btnAceptar = new QPushButton("&Aceptar");
    btnSalir = new QPushButton("&Salir");
    nombra(btnAceptar, "btnAceptar");
    nombra(btnSalir, "btnSalir");
    btnAceptar->setDefault(true);
    lb->addStretch();
    lb->addWidget(btnAceptar);
    lb->addWidget(btnSalir);
    principal->addLayout(lb);
    // "F2 Consulta" while a supplier box has the focus
    StBarCat = new QStatusBar;
    StBarCat->setObjectName("StBarCat");
    StBarCat->setSizeGripEnabled(false);
    principal->addWidget(StBarCat);

    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { reject(); });
    // Enabling comes before the focus because a disabled control cannot take it. The signal is
    // clicked, so setChecked calls from code do not move the focus; they need their own call to
    // Habilita.
    const auto alTicar = [this](QCheckBox* todos, QWidget* primero) {
        connect(todos, &QCheckBox::clicked, this, [this, todos, primero] {
            Habilita();
            if (!todos->isChecked())
                primero->setFocus();
        });
    };
    alTicar(cbxTodosSucursal, cmbSucursalIni);
    alTicar(cbxTodosProvedor, edtProvedorIni);
    alTicar(cbxTodasFechas, dtpFechaIni);
    alTicar(cbxFechaVence, DTPFechaVence);
    // Choosing all branches puts the boxes back on the first and last one, so the report's legend
    // shows the whole range. The count is checked because the lists stay empty without the data
    // module.
    connect(cbxTodosSucursal, &QCheckBox::clicked, this, [this] {
        if (cbxTodosSucursal->isChecked() && cmbSucursalIni->count()) {
            cmbSucursalIni->setCurrentIndex(0);
            cmbSucursalFin->setCurrentIndex(cmbSucursalFin->count() - 1);
        }
    });
    // Payments are shown inside their order, so removing the order breakdown also removes theirs,
    // and Habilita then disables that box. Ticking orders again enables it but does not tick it.
    connect(chbDesglosarPedidos, &QCheckBox::clicked, this, [this] {
        if (!chbDesglosarPedidos->isChecked())
            chbDesglosarPagos->setChecked(false);
        Habilita();
    });
    // the application's events: the wheel rule and the keys and focus of the controls
    qApp->installEventFilter(this);
}

TfrmRepProvedoresSaldo::~TfrmRepProvedoresSaldo() = default;

// The starting values are loaded on the first showing only; hiding the window and showing it again
// keeps what the user chose.
void TfrmRepProvedoresSaldo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
}

void TfrmRepProvedoresSaldo::FormShow()
{
    // The invoice range starts as the first of the current month up to today, but with all dates
    // ticked it stays out of the filter until the user unticks the box.
    const QDate hoy = HoyReloj();
    dtpFechaIni->setDate(PrimerDiaMes(hoy));
    dtpFechaFin->setDate(hoy);
    cbxTodosSucursal->setChecked(true);
    cbxTodosProvedor->setChecked(true);
    cbxTodasFechas->setChecked(true);
    bool matriz = false;
    if (DMComun) {
        LlenaCombosSucursales(*qryReporte, *cmbSucursalIni, *cmbSucursalFin);
        qryReporte->Close();
        // Read before the supplier queries, and left false when there is no data module, which
        // keeps the branch group disabled.
        matriz = gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
        // first and last supplier: code, three blanks, name
        for (const auto& [edit, orden] : {std::pair{edtProvedorIni, "asc"}, std::pair{edtProvedorFin, "desc"}}) {
            // The same statement sorted upwards gives the first supplier and sorted downwards the
            // last. The row limit is asked for in both places a dialect may want it, after SELECT
            // and at the end. With no suppliers, or on a failed query, the box stays empty and
            // sets no limit.
            const data::Kind k = TipoBase();
            QString error;
            edit->clear();
            if (DMComun->AbreConsulta(true, true, *qryReporte,
                                      "SELECT " + data::dialect::Top(k, 1) +
                                          "cod_provedor, nombre FROM provedores_maestro ORDER BY cod_provedor " +
                                          orden + data::dialect::Limit(k, 1),
                                      error) &&
                !qryReporte->IsEmpty())
                edit->setText(qryReporte->FieldByName("cod_provedor").AsString().trimmed() + "   " +
                              qryReporte->FieldByName("nombre").AsString().trimmed());
            // Closed on each turn because this one query serves both suppliers and later the
            // report itself.
            qryReporte->Close();
        }
    }
    // Disabling the group box disables everything inside it, so the Habilita call that follows
    // cannot bring the branch boxes back on its own.
    cbxTodosSucursal->parentWidget()->setEnabled(matriz);
    Habilita();
    btnAceptar->setFocus();
}

// Sets which controls can be used from the ticks alone and changes no value, so it can be called
// again after any change. A new pair of box and control has to be added here too.
void TfrmRepProvedoresSaldo::Habilita()
{
    cmbSucursalIni->setEnabled(!cbxTodosSucursal->isChecked());
    cmbSucursalFin->setEnabled(!cbxTodosSucursal->isChecked());
    edtProvedorIni->setEnabled(!cbxTodosProvedor->isChecked());
    edtProvedorFin->setEnabled(!cbxTodosProvedor->isChecked());
    dtpFechaIni->setEnabled(!cbxTodasFechas->isChecked());
    dtpFechaFin->setEnabled(!cbxTodasFechas->isChecked());
    DTPFechaVence->setEnabled(!cbxFechaVence->isChecked());
    chbDesglosarPagos->setEnabled(chbDesglosarPedidos->isChecked());
}

// Copies the controls as they stand, with full texts: the supplier boxes still hold code and name,
// and the code is cut out later where the filter and the legends need it.
TOpcionesSaldoProvedores TfrmRepProvedoresSaldo::Opciones() const
{
    TOpcionesSaldoProvedores o;
    o.todasSucursales = cbxTodosSucursal->isChecked();
    o.sucursalIni = cmbSucursalIni->currentText();
    o.sucursalFin = cmbSucursalFin->currentText();
    o.todosProvedores = cbxTodosProvedor->isChecked();
    o.provedorIni = edtProvedorIni->text();
    o.provedorFin = edtProvedorFin->text();
    o.estatus = cmbEstatus->currentText();
    o.desglosarPedidos = chbDesglosarPedidos->isChecked();
    o.desglosarPagos = chbDesglosarPagos->isChecked();
    o.todasFechas = cbxTodasFechas->isChecked();
    o.fechaIni = dtpFechaIni->date();
    o.fechaFin = dtpFechaFin->date();
    o.todasVence = cbxFechaVence->isChecked();
    o.fechaVence = DTPFechaVence->date();
    return o;
}

void TfrmRepProvedoresSaldo::btnAceptarClick()
{
    // Checked even with all dates ticked. A range from 10 May to 3 May is set to start on 3 May
    // and nothing is printed; the user accepts again. Equal dates pass and cover that one day.
    if (dtpFechaFin->date() < dtpFechaIni->date()) {
        ui::Message("La fecha inicial debe ser menor que la fecha final");
        dtpFechaIni->setDate(dtpFechaFin->date());
        return;
    }
    if (!DMComun)
        return;
    // Taken once and used for both the statement and the layout, so the legends describe the very
    // filter the rows were read with.
    const TOpcionesSaldoProvedores o = Opciones();
    UltimaSentencia = SentenciaSaldoProvedores(o, o.desglosarPedidos, TipoBase());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool abierta = DMComun->AbreConsulta(true, true, *qryReporte, UltimaSentencia, error);
    // Restored before any message or preview appears, so the user does not face them under the
    // waiting cursor.
    QApplication::restoreOverrideCursor();
    // A query that did not open and one without rows end the same way, with the query closed and
    // the window still open for another choice.
    if (!abierta || qryReporte->IsEmpty()) {
        qryReporte->Close();
        ui::Message("No existe información para los datos seleccionados");
        return;
    }
    Documento = ImprimeSaldoProvedores(o, *qryReporte);
    QString impresora;
    // The printer name is read only when the register's data is open; otherwise an empty name goes
    // on to ResolvePrinter.
    if (DMComun->DataCajas && DMComun->DataCajas->Active())
        impresora = QuitaEspacios(DMComun->DataCajas->FieldByName("impresora_reportes").AsString());
    NombreImpresora = report::ResolvePrinter(impresora);
    report::Preview(Documento, NombreImpresora, this);
    qryReporte->Close();
}

// Installed on the application, so it sees the events of every object in the program while the
// window exists. Each rule therefore compares the object with its own controls, and whatever is
// not consumed must go on to the base class.
bool TfrmRepProvedoresSaldo::eventFilter(QObject* objeto, QEvent* evento)
{
    // while the window is shown the wheel moves one row per step
    if (RuedaComoFlechas(*this, evento, true))
        return true;
    const QEvent::Type t = evento->type();
    if ((t == QEvent::FocusIn || t == QEvent::FocusOut) && (objeto == edtProvedorIni || objeto == edtProvedorFin))
        MuestraAyudaConsulta(*StBarCat, t == QEvent::FocusIn);
    if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2 &&
        (objeto == edtProvedorIni || objeto == edtProvedorFin)) {
        auto* edit = static_cast<QLineEdit*>(objeto);
        // The code typed so far goes into the search. The choice is written back as code, blank
        // and name, which PrimeraPalabra can split again; without a choice the box keeps its text.
        // F2 is consumed either way.
        QString codigo = PrimeraPalabra(edit->text()), nombre;
        if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"), QStringLiteral("provedores_maestro"),
                          codigo, nombre))
            edit->setText(codigo + " " + nombre);
        return true;
    }
    // Keeps the branch range in order by list position when a box is left, moving the other end to
    // match. With positions 4 and 2, leaving the initial box sets the final one to 4, while
    // leaving the final box sets the initial one to 2.
    if (t == QEvent::FocusOut) {
        if ((objeto == cmbSucursalIni || objeto == cmbEstatus) &&
            cmbSucursalFin->currentIndex() < cmbSucursalIni->currentIndex())
            cmbSucursalFin->setCurrentIndex(cmbSucursalIni->currentIndex());
        else if (objeto == cmbSucursalFin && cmbSucursalFin->currentIndex() < cmbSucursalIni->currentIndex())
            cmbSucursalIni->setCurrentIndex(cmbSucursalFin->currentIndex());
    }
    return QDialog::eventFilter(objeto, evento);
}

// The window lives only for this call. Its destruction also takes its filter off the application,
// so nothing of it stays active after the report is closed.
void MuestraRepProvedoresSaldo(QWidget* padre, const QDate& fechaVence, bool todasVence)
{
    TfrmRepProvedoresSaldo forma(fechaVence, todasVence, padre);
    ui::RunModal(forma);
}
