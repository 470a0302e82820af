/*
 * Builds the printed accounting entry as a report document and, for an income entry with a table
 * of advances, appends a second report of them. LlenaDatosReporte first pairs charges and credits
 * side by side in a work dataset; DocumentoPoliza then lays that dataset out, so it must be filled
 * before. ObtieneEstadisticos queries the sales figures in the form the print data holds, and they
 * go under the totals. Fields ending in _c belong to charges and those in _a to credits; the
 * filling and the layout both build these names, so they must change together.
 */
#include "reports/CvnPolizaImprime.h"

#include <cmath>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/printing/CvnPiezasListado.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Composite.h"
#include "core/reporting/CvnFrmReporte.h"

namespace poliza {

using data::Quote;

namespace {

// Runs a query that yields one figure. A failed query and an empty result both give 0, so the
// caller sees no difference.
double Suma(data::Query& q, const QString& sql, const QString& campo)
{
    q.SetSQL(sql);
    if (!q.Open() || q.IsEmpty())
        return 0;
    return q.FieldByName(campo).AsFloat();
}

// The configured amount mask applies when there is one; otherwise two decimals with thousands
// separators.
QString Importe(double v)
{
    return data::FormatFloat(gFormatoImporte.isEmpty() ? "#,##0.00" : gFormatoImporte, v);
}

QString TextoDia(const QDate& dia)
{
    QString t;
    FechaMesAbreviado({}, " ", dia, t);
    return t;
}

using E = TfrmRepBase;

} // namespace

// Every figure is taken twice, for the given period and for the month so far, through two lambdas
// that differ only in their dates. The one query object q is reused, so each result is read before
// the next statement is set.
TEstadisticos ObtieneEstadisticos(data::Connection* conexion, const QString& sucursal,
                                  const QDateTime& inicio, const QDateTime& fin, bool perfil002)
{
    TEstadisticos e;
    // Set before any query runs, so the statistics block is printed even when all its figures are
    // 0.
    e.hay = true;
    data::Query q;
    q.SetConnection(conexion);
    const QString P =
        data::dialect::DatePrefix(conexion ? conexion->DatabaseKind() : data::Kind::MySql);
    // The condition uses the alias mm, so each statement it is added to must give
    // movimientos_maestro that alias.
    const QString B = " AND  mm.sucursal = " + Quote(sucursal);
    // Adds up detail lines whose net total has the given sign: " > 0" for sales and " < 0" for
    // cancellations, leaving out operations of type M. Both ends of the period are included,
    // compared with the cut-off time of the movement.
    auto ventas = [&](const QString& signo, const QDateTime& desde, const QDateTime& hasta) {
        QString sql = P + " SELECT SUM(md.total_neto) total_neto, round(SUM(importe_descuento_"
                          "monedero),2) as importe_descuento_monedero "
                          " FROM movimientos_maestro mm, movimientos_detalle md, "
                          "articulos_maestro am  WHERE mm.id_movimiento = md.id_movimiento"
                          " AND   mm.sucursal = md.sucursal AND   mm.fecha_hora_corte >= " +
                      data::QuoteDateTime(desde) + " AND   mm.fecha_hora_corte <= " + data::QuoteDateTime(hasta) +
                      " AND   mm.tipo_opera <> " + Quote("M") + " AND   md.total_neto " + signo +
                      B + " AND   md.codigo_articulo = am.cod_articulo";
        // Under this profile articles of type C are left out of the amounts; the customer count
        // below does not look at articles and stays the same.
        if (perfil002)
            sql += " AND am.tipo_articulo not in (" + Quote("C") + ")";
        q.SetSQL(sql);
        if (!q.Open() || q.IsEmpty())
            return 0.0;
        // The wallet discount of the same lines is taken off the net total: 1000 with a discount
        // of 50 gives 950.
        return q.FieldByName("total_neto").AsFloat() -
               redondeo::Redondea(q.FieldByName("importe_descuento_monedero").AsFloat(), redondeo::kDosDecimales);
    };
    // Counts movement headers, not distinct customers: someone with three movements in the period
    // counts three times.
    auto clientes = [&](const QDateTime& desde, const QDateTime& hasta) {
        return int(Suma(q, P + " SELECT count(id_movimiento) num_clientes"
                               " FROM movimientos_maestro mm WHERE fecha_hora_corte >= " +
                               data::QuoteDateTime(desde) + " AND   fecha_hora_corte <=" + data::QuoteDateTime(hasta) +
                               " AND   tipo_opera <> " + Quote("M") + B,
                        "num_clientes"));
    };
    // The month figures start at midnight of the day PrimerDiaMes gives for inicio and end at fin,
    // the same end as the day figures.
    const QDateTime mes(PrimerDiaMes(inicio.date()), QTime(0, 0));
    e.ventasDia = ventas(" > 0", inicio, fin);
    e.ventasMes = ventas(" > 0", mes, fin);
    e.cancelacionesDia = ventas(" < 0", inicio, fin);
    e.cancelacionesMes = ventas(" < 0", mes, fin);
    e.clientesDia = clientes(inicio, fin);
    e.clientesMes = clientes(mes, fin);
    return e;
}

// Fills the work dataset with one print row per line, charges on the left and credits on the
// right, each side packed upwards on its own. With desglosa, the partials of an account follow it
// on the same side. The structure is rebuilt from scratch, so earlier contents of reporte are
// lost.
void LlenaDatosReporte(data::DataSet& cuentas, data::DataSet& parciales, bool desglosa,
                       data::DataSet& reporte)
{
    reporte.Close();
    reporte.ClearFieldDefs();
    reporte.SetName("DataReporte");
    for (const char* s : {"_c", "_a"}) {
        reporte.AddField(QString("cuenta") + s, data::FieldType::String, 20);
        reporte.AddField(QString("docto") + s, data::FieldType::String, 20);
        reporte.AddField(QString("rfc") + s, data::FieldType::String, 15);
        reporte.AddField(QString("nombre") + s, data::FieldType::String, 60);
        reporte.AddField(QString("parcial") + s, data::FieldType::Float);
        reporte.AddField(QString("importe") + s, data::FieldType::Float);
    }
    reporte.CreateDataSet();
    // a line takes the first print row whose side is still empty
    auto coloca = [&](const QString& s, const QString& cuenta, const QString& nombre,
                      double importe, double parcial, const QString& docto, const QString& rfc) {
        bool hay = false;
        // Say account 1100 has two partials and shares its grid row with credit 4000. The charge
        // and its partials take print rows 1 to 3, and 4000 then goes to the free right side of
        // row 1. The next charge goes to row 4 and the next credit to row 2.
        for (reporte.First(); !reporte.Eof(); reporte.Next())
            if (reporte.FieldByName("cuenta" + s).AsString().isEmpty()) {
                hay = true;
                break;
            }
        // Edit keeps what the other side of the row already holds; a new row is added only when
        // this side is full.
        hay ? reporte.Edit() : reporte.Append();
        reporte.FieldByName("cuenta" + s).SetAsString(cuenta);
        reporte.FieldByName("nombre" + s).SetAsString(nombre);
        reporte.FieldByName("importe" + s).SetAsFloat(importe);
        reporte.FieldByName("parcial" + s).SetAsFloat(parcial);
        reporte.FieldByName("docto" + s).SetAsString(docto);
        reporte.FieldByName("rfc" + s).SetAsString(rfc);
        reporte.Post();
    };
    // The filter text and its state are noted here and put back at the end, because the loop below
    // replaces them for each account.
    const QString filtro = parciales.Filter();
    const bool filtrado = parciales.Filtered();
    for (cuentas.First(); !cuentas.Eof(); cuentas.Next()) {
        for (const QString& s : {QString("_c"), QString("_a")}) {
            const QString cuenta = cuentas.FieldByName("cuenta" + s).AsString();
            if (cuenta.isEmpty())
                continue;
            // An account line has 0 as partial and a partial line has 0 as amount. The totals add
            // only the amounts, so a broken-down account is counted once.
            coloca(s, cuenta, cuentas.FieldByName("nombre" + s).AsString(),
                   cuentas.FieldByName("importe" + s).AsCurrency(), 0, {}, {});
            if (!desglosa)
                continue;
            // The account is captured by value, so the predicate does not depend on the loop
            // variable.
            parciales.SetFilterPredicate([cuenta](const data::DataSet& d) {
                return d.FieldByName("CuentaBase").AsString() == cuenta;
            });
            parciales.SetFiltered(true);
            for (parciales.First(); !parciales.Eof(); parciales.Next()) {
                const double p = parciales.FieldByName("ImporteParcial").AsFloat();
                if (p == 0)
                    continue;
                const QString sub = parciales.FieldByName("SubCuenta").AsString();
                // The blank marks the side as taken. With an empty account, the search in coloca
                // would find this row free and write the next line over it.
                coloca(s, sub.isEmpty() ? " " : sub, parciales.FieldByName("Nombre").AsString(),
                       0, p, parciales.FieldByName("NumDocumento").AsString(),
                       parciales.FieldByName("Rfc").AsString());
            }
            parciales.SetFiltered(false);
        }
    }
    // The predicate compares with the last account seen; it is removed so that later users of the
    // dataset get their own filter text back.
    parciales.SetFilterPredicate({});
    if (!filtro.isEmpty())
        parciales.SetFilter(filtro);
    parciales.SetFiltered(filtrado);
}

namespace {

// Logo, company, the report's title and branch, and where it was obtained.
void Encabezado(report::Report& r, const QString& banda, const QString& obtenido,
                const QString& sucursalTexto)
{
    // The texts start at 130 and are 260 narrower than the page, which leaves equal margins, keeps
    // them centred and clears the 120-wide logo. Company and title are bold, the branch is not.
    const double ancho = r.page.ContentWidth();
    report::Band& enc = r.AddBand(report::BandKind::PageHeader, 84, banda);
    LogoEmpresa(enc, 120, 60);
    const QString textos[] = {gNombreEmpresa, r.title, "Sucursal  " + sucursalTexto};
    for (int i = 0; i < 3; ++i) {
        report::Item t = E::Etiqueta({}, textos[i], 130, ancho - 260, report::Align::Center, i < 2);
        t.top = 20 * i;
        enc.Add(t);
    }
    report::Item obt = E::Etiqueta(obtenido, "Obtenido en: " + gSucursal + " " + gNombreSucursal, 0, 400);
    obt.top = 64;
    enc.Add(obt);
}

// Lays out one detail band with the same four columns in each half. The title follows the kind of
// entry, and for income also names the cost used, average or last, when that option is enabled.
report::Document Poliza(const TImpresionPoliza& d, data::DataSet& reporte)
{
    report::Report r;
    r.page.orientation = report::Orientation::Landscape;
    r.page.leftMargin = r.page.rightMargin = 36;
    const double ancho = r.page.ContentWidth();   // 984
    QString titulo;
    const QString dia = TextoDia(d.dia);
    if (d.tipo == 'I') {
        titulo = QString::fromUtf8("Póliza de Ingresos del día ") + dia;
        if (d.costoHabilitado && d.costo == 0)
            titulo += " (Costo promedio)";
        else if (d.costoHabilitado && d.costo == 1)
            titulo += " (Ultimo costo)";
    } else if (d.tipo == 'O') {
        titulo = QString::fromUtf8("Póliza de Compras del día ") + dia;
    } else {
        titulo = QString::fromUtf8("Póliza de Intercambio del día ") + dia;
    }
    r.title = titulo;

    Encabezado(r, "QRBandEncabezado", "QRObtenidoEn", d.sucursalTexto);

    // charges on the left half, credits on the right
    const double mitad = ancho / 2;
    // Without the breakdown the heading stays blank, but the column keeps its place.
    const QString parcial = d.desglosa ? "PARCIAL" : QString();
    report::Band& col = r.AddBand(report::BandKind::ColumnHeader, 20, "QRBandColumnas");
    for (int lado = 0; lado < 2; ++lado) {
        const double x = lado * mitad;
        col.Add(E::Etiqueta({}, "CUENTA", x, 90, report::Align::Left, true));
        col.Add(E::Etiqueta({}, lado == 0 ? "CARGOS" : "ABONOS", x + 92, 200, report::Align::Left, true));
        col.Add(E::Etiqueta({}, parcial, x + 292, 90, report::Align::Right, true));
        col.Add(E::Etiqueta({}, "IMPORTE", x + 386, 100, report::Align::Right, true));
    }

    report::Band& det = r.AddBand(report::BandKind::Detail, 16, "qrdetail");
    for (int lado = 0; lado < 2; ++lado) {
        const QString s = lado == 0 ? "_c" : "_a";
        const double x = lado * mitad;
        det.Add(E::Campo("cuenta" + s, x, 90));
        report::Item nombre = E::Campo("nombre" + s, x + 92, 200);
        // Both values are captured by copy, since s ends with each turn of the loop and the
        // expression is evaluated later, during the run. With documents enabled, a line that has
        // one prints it before the name.
        nombre.expression = [s, docs = d.documentos](const report::DataSource& f) {
            const QString doc = f.Value("docto" + s).toString();
            const QString n = f.Value("nombre" + s).toString();
            return QVariant(docs && !doc.trimmed().isEmpty() ? doc + " " + n : n);
        };
        det.Add(nombre);
        report::Item p = E::Campo("parcial" + s, x + 292, 90, {}, report::Align::Right);
        // The name is what beforePrint looks the item up by; without it the amounts could not be
        // reached there.
        p.name = "parcial" + s;
        det.Add(p);
        report::Item i = E::Campo("importe" + s, x + 386, 100, {}, report::Align::Right);
        i.name = "importe" + s;
        det.Add(i);
    }
    // amounts: a partial only when not 0; under profile 027 an amount only
    // when it rounds to something; otherwise a 0 on a partial line is blank
    det.beforePrint = [perfil027 = d.perfil027](report::PrintContext& c) {
        for (const QString& s : {QString("_c"), QString("_a")}) {
            const double p = c.Value("parcial" + s).toDouble();
            const double i = c.Value("importe" + s).toDouble();
            const bool esParcial = p != 0;
            report::Item* ip = c.Item("parcial" + s);
            report::Item* ii = c.Item("importe" + s);
            // Changing the items to labels makes them print the text set here instead of the
            // field's own value.
            ip->kind = ii->kind = report::ItemKind::Label;
            ip->text = esParcial ? Importe(p) : QString();
            bool muestra = true;
            // Here 0.004 gives round(0.4) = 0 and stays blank, while 0.01 gives 1 and is printed.
            if (perfil027)
                muestra = std::round(i * 100) != 0;
            else if (esParcial || c.Value("cuenta" + s).toString().isEmpty())
                muestra = i != 0;
            ii->text = muestra ? Importe(i) : QString();
        }
    };

    // The five statistics rows start at 34 and the last one is at 108, so the band needs the
    // greater height when they are present.
    report::Band& res = r.AddBand(report::BandKind::Summary, d.estadisticos.hay ? 150 : 30, "QRBand3");
    // The totals are added here by hand and set as plain labels, from the work dataset that the
    // detail prints.
    double c = 0, a = 0;
    for (reporte.First(); !reporte.Eof(); reporte.Next()) {
        c += reporte.FieldByName("importe_c").AsFloat();
        a += reporte.FieldByName("importe_a").AsFloat();
    }
    res.Add(E::Etiqueta("QRLblTotalCargos", "TOTAL CARGOS", 92, 200, report::Align::Left, true));
    res.Add(E::Etiqueta("QRTotalCargos", Importe(c), 386, 100, report::Align::Right, true));
    res.Add(E::Etiqueta("QRLblTotalAbonos", "TOTAL ABONOS", mitad + 92, 200, report::Align::Left, true));
    res.Add(E::Etiqueta("QRTotalAbonos", Importe(a), mitad + 386, 100, report::Align::Right, true));
    if (d.estadisticos.hay) {
        const TEstadisticos& e = d.estadisticos;
        // Puts a title and two right-aligned values at one height; the day goes at 320 and the
        // month at 460.
        auto renglon = [&](double top, const QString& titulo, const QString& dia, const QString& mes,
                           bool negrita = false) {
            report::Item l = E::Etiqueta({}, titulo, 92, 220, report::Align::Left, negrita);
            l.top = top;
            res.Add(l);
            report::Item v = E::Etiqueta({}, dia, 320, 130, report::Align::Right, negrita);
            v.top = top;
            res.Add(v);
            report::Item m = E::Etiqueta({}, mes, 460, 130, report::Align::Right, negrita);
            m.top = top;
            res.Add(m);
        };
        renglon(34, "ESTADISTICAS", "IMPORTE DIA", "ACUMULADO MES", true);
        renglon(54, "NUMERO DE CLIENTES", QString::number(e.clientesDia), QString::number(e.clientesMes));
        renglon(72, "IMPORTE VENTAS", Importe(e.ventasDia), Importe(e.ventasMes));
        renglon(90, "IMPORTE CANCELACIONES", Importe(e.cancelacionesDia), Importe(e.cancelacionesMes));
        // Cancellations are already negative, so adding them gives the net: 1000 and -200 print
        // 800.
        renglon(108, "IMPORTE TOTAL", Importe(e.ventasDia + e.cancelacionesDia),
                Importe(e.ventasMes + e.cancelacionesMes));
    }
    PieFechaHoja(r);
    report::DataSetSource fuente(reporte);
    // An entry without lines still gives a document, with its headings and totals at 0.
    r.printIfEmpty = true;
    return r.Run(fuente);
}

// Prints one line per row of the advances table, with received and applied amounts and their tax.
// The movement and article descriptions are not read from the rows but looked up by code while
// printing.
report::Document Anticipos(const TImpresionPoliza& d, data::DataSet& filas)
{
    report::Report r;
    r.page.orientation = report::Orientation::Landscape;
    r.page.leftMargin = r.page.rightMargin = 36;
    r.title = "Reporte de ventas con anticipos del día " + TextoDia(d.dia);
    Encabezado(r, "QRBandAnticipos", "QRObtenidoEn1", d.sucursalTexto);

    struct Col {
        const char* titulo;
        double x, w;
    };
    // Each column starts 2 units after the end of the previous one, as in 0 + 170 + 2 = 172, and
    // the last ends at 974, within the 984 of the page. A change of width moves all those that
    // follow.
    const Col cols[] = {{"Tipo de Movimiento", 0, 170},   {"Codigo Articulo", 172, 100},
                        {"Nombre Articulo", 274, 210},    {"Cantidad", 486, 60},
                        {"Anticipo Recibido", 548, 105},  {"Iva Anticipo Recibido", 655, 105},
                        {"Anticipo Aplicado", 762, 105},  {"Iva Anticipo Aplicado", 869, 105}};
    report::Band& col = r.AddBand(report::BandKind::ColumnHeader, 20);
    for (int i = 0; i < 8; ++i)
        col.Add(E::Etiqueta({}, cols[i].titulo, cols[i].x, cols[i].w,
                            i >= 3 ? report::Align::Right : report::Align::Left, true));
    // The order must match the last four columns, since field i goes under cols[4 + i] in both
    // detail and summary.
    const char* campos[] = {"total_anticipo_recibido", "iva_anticipo_recibido",
                            "total_anticipo_aplicado", "iva_anticipo_aplicado"};
    report::Band& det = r.AddBand(report::BandKind::Detail, 16);
    report::Item mov = E::Campo("cod_movimiento", cols[0].x, cols[0].w);
    mov.expression = [](const report::DataSource& f) {
        const QString codigo = f.Value("cod_movimiento").toString();
        // LeeTipoMovimiento gets three variables, but only the description is used. The code is
        // padded to 5 characters so that short codes line up.
        QString tipo, desc, movim;
        LeeTipoMovimiento(false, codigo, tipo, desc, movim);
        return QVariant(codigo.leftJustified(5, ' ') + desc);
    };
    det.Add(mov);
    det.Add(E::Campo("cod_articulo", cols[1].x, cols[1].w));
    report::Item nom = E::Campo("cod_articulo", cols[2].x, cols[2].w);
    nom.expression = [](const report::DataSource& f) {
        QString desc;
        // Without the catalogue module the name column is blank and the row still prints.
        if (DMCorvanta)
            DMCorvanta->DescripcionArticulo(f.Value("cod_articulo").toString(), desc);
        return QVariant(desc);
    };
    det.Add(nom);
    report::Item cant = E::Campo("cantidad", cols[3].x, cols[3].w, {}, report::Align::Right);
    cant.expression = [](const report::DataSource& f) {
        QString t;
        const double v = f.Value("cantidad").toDouble();
        // Without the common module the quantity falls back to Qt's plain number text.
        if (DMComun)
            DMComun->FormateaCantidadReportes(t, v);
        else
            t = QString::number(v);
        return QVariant(t);
    };
    det.Add(cant);
    const QString mascara = gFormatoImporte.isEmpty() ? "#,##0.00" : gFormatoImporte;
    for (int i = 0; i < 4; ++i)
        det.Add(E::Campo(campos[i], cols[4 + i].x, cols[4 + i].w, mascara, report::Align::Right));
    report::Band& res = r.AddBand(report::BandKind::Summary, 24);
    res.Add(E::Etiqueta({}, "Totales", cols[2].x, cols[2].w, report::Align::Left, true));
    // Uses the detail's mask, so totals and rows show the same format.
    for (int i = 0; i < 4; ++i)
        res.Add(E::Suma(QString("sum_") + campos[i], campos[i], cols[4 + i].x, cols[4 + i].w, mascara));
    PieFechaHoja(r);
    report::DataSetSource fuente(filas);
    return r.Run(fuente);
}

} // namespace

report::Document DocumentoPoliza(const TImpresionPoliza& datos, data::DataSet& reporte,
                                 data::Connection* conexion)
{
    report::Document doc = Poliza(datos, reporte);
    // The advances table exists only for income entries, and an empty name means there is none.
    // Its pages are added after those of the entry; if the query fails or finds no rows, the entry
    // is returned alone.
    if (datos.tipo == 'I' && !datos.tablaAnticipos.isEmpty()) {
        data::Query q;
        q.SetConnection(conexion);
        q.SetSQL("select * from " + datos.tablaAnticipos + " order by cod_movimiento,cod_articulo");
        if (q.Open() && !q.IsEmpty())
            report::AppendPages(doc, Anticipos(datos, q));
    }
    return doc;
}

} // namespace poliza
