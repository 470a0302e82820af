/*
 * Composes and prints the stock-count listings: general, comparative, stock-taking sheet and the
 * capture window's own sheet. For the first three, one function writes the SQL and another lays
 * out the report over the opened query, so the column aliases of the statement must match the
 * field names of the layout. The dialogs' Acepta methods hand both to Muestra, which opens the
 * query, stops when it is empty and previews the finished document. HojaConteo takes rows in
 * memory instead and leaves the preview to its caller. The layouts share Marco, which needs the
 * table description complete before it is called. AbreListadoConteo checks the user's right and
 * opens the dialog for the requested type.
 */
#include "backoffice/articles/CvnListadosConteo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "backoffice/articles/CvnSugiereConteo.h"
#include "core/articles/CvnAplicaConteo.h"
#include "core/reporting/CvnDisenoReporte.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "platform/ui/Dialogs.h"

namespace {

// The code at the start of a "code description" text: "A12 Camisa roja" gives "A12", and an empty
// text gives an empty one. Ranges are compared by this word alone, so a code is taken to hold no
// spaces.
QString Palabra(const QString& t) { return t.trimmed().section(QLatin1Char(' '), 0, 0); }

// A quantity mask: with fractions where the installation sells by weight.
QString MascaraConteo()
{
    // The data module and its general settings are tested before the field is read; with either
    // absent or closed, the whole-number mask is used.
    const bool bascula = DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active() &&
                         DMComun->DataGenerales->FieldByName("hay_articulos_usan_bascula").AsString().trimmed() ==
                             QLatin1String("S");
    return bascula ? gFormatoCantidad : gFormatoEntero;
}

// The joined key of a row's code and attributes.
report::Expression Llave()
{
    // Evaluated for the row being printed, not when the column is defined, so the statement must
    // select cod_articulo, cod_atributo1 and cod_atributo2 under exactly those names.
    return [](const report::DataSource& s) -> QVariant {
        QString llave = s.Value("cod_articulo").toString().trimmed();
        // UneLlaveArticulo receives the same string as code and as result; without the data module
        // the key is just the trimmed code.
        if (DMComun)
            DMComun->UneLlaveArticulo(llave, s.Value("cod_atributo1").toString(), s.Value("cod_atributo2").toString(),
                                      llave);
        return llave;
    };
}

// The base of the loose items: Campo and the footer start from it and then change the kind. The
// position is relative to the band the item is added to.
report::Item Texto(double x, double y, double ancho, const QString& texto, bool negrita = false)
{
    report::Item i;
    i.text = texto;
    i.left = x;
    i.top = y;
    i.width = ancho;
    i.font.pointSize = 8;
    i.font.bold = negrita;
    return i;
}

// A sum is named after its field plus "_suma", so "hay1" becomes "hay1_suma"; the comparative
// listing looks its hidden sums up by that name. Giving a mask also aligns the item right.
report::Item Campo(double x, double ancho, const QString& campo, const QString& mascara = {},
                   report::ItemKind tipo = report::ItemKind::Field)
{
    report::Item i = Texto(x, 0, ancho, QString());
    i.name = campo + (tipo == report::ItemKind::Sum ? QStringLiteral("_suma") : QString());
    i.kind = tipo;
    i.field = campo;
    i.mask = mascara;
    if (!mascara.isEmpty())
        i.align = report::Align::Right;
    return i;
}

// A column of a listing, titled in bold with its title wrapping within the
// title's room; amounts align right.
reportes::TColumna Columna(const QString& titulo, double x, double ancho, const QString& campo = {},
                           const QString& mascara = {})
{
    return {.campo = campo, .titulo = titulo, .left = x, .ancho = ancho, .mascara = mascara,
            .alinea = mascara.isEmpty() ? report::Align::Left : report::Align::Right, .altoTitulo = 16,
            .alineaTitulo = report::Align::Left};
}

// A column summed in the listing's totals, with the mask of its rows.
reportes::TColumna Sumada(const QString& titulo, double x, double ancho, const QString& campo,
                          const QString& mascara)
{
    reportes::TColumna c = Columna(titulo, x, ancho, campo, mascara);
    c.sumaTotal = mascara;
    return c;
}

// The totals' caption, in bold from the description's start.
void Totales(reportes::TTablaReporte& t, double left)
{
    t.resumen.texto = QStringLiteral("Total");
    t.resumen.left = left;
    t.resumen.ancho = 100;
}

// The first two columns of a listing's article row: its key (article and
// attributes) and its description.
QList<reportes::TColumna> ColumnasArticulo(double anchoLlave, double xDescripcion, double anchoDescripcion)
{
    reportes::TColumna llave = Columna(QString::fromUtf8("Código"), 0, anchoLlave);
    // This column names no field; its text comes from the expression, which joins three source
    // columns into one key.
    llave.valor = Llave();
    return {llave, Columna(QString::fromUtf8("Descripción"), xDescripcion, anchoDescripcion, "descripcion_larga")};
}

// Company, logo and the heading lines; the footer of every page; then the
// listing's table at 8 points, each title running up to the next one (the
// last to the page's edge). The summary band comes back.
report::Band& Marco(report::Report& r, const QStringList& encabezado, reportes::TTablaReporte& t)
{
    const double ancho = r.page.ContentWidth();
    // The height grows with the heading: two lines give 36 + 28 = 64, with the lines starting at
    // 16 and 30 below the company name.
    report::Band& cabeza = r.AddBand(report::BandKind::PageHeader, 36 + 14 * encabezado.size());
    // The logo is 60 wide and the texts start at 70 whether or not there is one, so the heading
    // keeps its place on tills without a logo.
    if (!gImagenLogo.isNull()) {
        report::Item logo;
        logo.kind = report::ItemKind::Image;
        logo.image = gImagenLogo;
        logo.width = 60;
        logo.height = 30;
        cabeza.Add(logo);
    }
    cabeza.Add(Texto(70, 0, 500, gNombreEmpresa, true));
    for (int i = 0; i < encabezado.size(); ++i)
        cabeza.Add(Texto(70, 16 + 14 * i, ancho - 70, encabezado.at(i), i == 0));
    report::Band& pie = r.AddBand(report::BandKind::PageFooter, 16);
    report::Item fecha = Texto(0, 0, 300, QString::fromUtf8("Fecha emisión:  "));
    fecha.kind = report::ItemKind::SystemData;
    fecha.system = report::SystemData::DateTime;
    pie.Add(fecha);
    // Copied from the date item to keep its font, height and system-data kind; the caption, the
    // value shown, the position and the width are then replaced.
    report::Item hoja = fecha;
    hoja.text = QStringLiteral("Hoja:  ");
    hoja.system = report::SystemData::PageNumber;
    hoja.left = ancho - 120;
    hoja.width = 120;
    pie.Add(hoja);
    // The emission date follows the program's clock function, the same family HoyReloj belongs to,
    // instead of being read from the system here.
    r.SetClock([] { return AhoraReloj(); });

    for (qsizetype i = 0; i < t.columnas.size(); ++i) {
        // A title may use the room up to the next column's left edge less 4: with columns at 440
        // and 520 it gets 520 - 440 - 4 = 76. The columns must therefore be listed from left to
        // right, or the width turns negative.
        const double fin = i + 1 < t.columnas.size() ? t.columnas.at(i + 1).left : ancho;
        t.columnas[i].anchoTitulo = fin - t.columnas.at(i).left - 4;
    }
    t.puntos = 8;
    t.altoColumnas = 16;
    t.resumen.alto = 18;
    // DisenaColumnas wants this argument, but its value is not read here; the two functions passed
    // along leave the texts unchanged and accept whatever they are asked about.
    double faltantes = 0;
    return reportes::DisenaColumnas(
        r, t, [](const QString& texto) { return texto; }, [](const QString&) { return true; }, faltantes);
}

QString FechaLarga(const QDateTime& f) { return FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), f); }

QString Sucursal() { return gSucursal.trimmed() + " " + gNombreSucursal.trimmed(); }

} // namespace

// --- general listing ---------------------------------------------------------------

QString SentenciaGeneralConteo(data::Kind tipo, const QString& sucursal, const QDateTime& fecha, int filtro)
{
    // One row per article and attributes, with its three counts side by side. The date prefix goes
    // before the SELECT because it depends on the database kind.
    QString sql = data::dialect::DatePrefix(tipo) + " SELECT cd.cod_articulo, descripcion_larga, cod_atributo1, cod_atributo2";
    // Each count is a scalar subquery on the same article, attributes, date and branch, so a key
    // may hold only one line per count. A count without a line gives null, not 0.
    for (int n = 1; n <= 3; ++n)
        sql += ", (SELECT cantidad FROM conteos_detalle cdT WHERE cdT.cod_articulo = cd.cod_articulo"
               " AND cdT.cod_atributo1 = cd.cod_atributo1 AND cdT.cod_atributo2 = cd.cod_atributo2"
               " AND cdT.fecha = cd.fecha AND cdT.sucursal = cd.sucursal AND cdT.conteo = " +
               QString::number(n) + ") conteo" + QString::number(n);
    // The quantity filter applies to the outer lines, not to the three subqueries. An article
    // counted 5 in the first count and 0 in the second passes filter 0 through its first line, and
    // its row still shows the 0 as conteo2. A filter other than 0 or 1 adds no condition.
    sql += " FROM conteos_detalle cd , articulos_maestro am WHERE cd.cod_articulo = am.cod_articulo AND cd.sucursal=" +
           data::Quote(sucursal.trimmed()) + " AND cd.fecha= " + data::QuoteMinute(fecha);
    // the combo's items are conditions of their own, never its text
    if (filtro == 0)
        sql += " AND cd.cantidad > 0";
    else if (filtro == 1)
        sql += " AND cd.cantidad = 0";
    // An article has a line for each count it was taken in, and the grouping folds them into one
    // row. Date and branch are grouped too because the subqueries refer to them.
    return sql + " GROUP BY cd.cod_articulo, descripcion_larga, cod_atributo1, cod_atributo2, cd.sucursal, cd.fecha"
                 " ORDER BY cd.cod_articulo";
}

report::Document ListadoGeneralConteo(data::Query& filas, const QDateTime& fecha, int filtro)
{
    report::Report r;
    r.title = QStringLiteral("Listado general de conteos");
    // One mask serves the rows and the totals of the three counts, so both show fractions or
    // neither does.
    const QString mascara = MascaraConteo();
    reportes::TTablaReporte t;
    t.columnas = ColumnasArticulo(125, 130, 300);
    for (int n = 1; n <= 3; ++n)
        t.columnas << Sumada("Conteo " + QString::number(n), 360 + 80 * n, 75, "conteo" + QString::number(n),
                             mascara);
    t.altoDetalle = 14;
    Totales(t, 130);
    Marco(r,
          {"Listado general de conteos del " + FechaLarga(fecha) + "   Cantidades " + kFiltrosCantidad.value(filtro),
           "Sucursal: " + Sucursal()},
          t);
    // The report runs here, while the query is still open, and the finished document is what goes
    // back to the caller.
    report::DataSetSource fuente(filas);
    return r.Run(fuente);
}

// --- comparative listing -------------------------------------------------------------

QString SentenciaComparativoConteo(data::Kind tipo, const TComparativoConteo& c)
{
    // estado: proceso: a table of texts, never written
    static const char* operadores[] = {"<>", "<", "<=", ">", ">=", "="};
    // The position in this table is the index of the dialog's combo, so it must keep the order of
    // kFiltrosConteo. Index 3 gives ">" and keeps lines counted above the recorded stock; an index
    // outside 0 to 5 leaves the operator empty and the condition out.
    const QString operador = c.filtro >= 0 && c.filtro < 6 ? QString::fromLatin1(operadores[c.filtro]) : QString();
    const QString b = data::Quote(c.sucursal.trimmed());
    // Written against the alias ae because the same text goes into both halves of the union, and
    // both name the stock table that way. Each end is cut to its code first.
    const QString rango = c.todos ? QString()
                                  : " AND ae.cod_articulo >= " + data::Quote(Palabra(c.desde)) +
                                        " AND ae.cod_articulo <= " + data::Quote(Palabra(c.hasta));
    QString sql = data::dialect::DatePrefix(tipo) + "SELECT cd.cod_articulo, cd.cod_atributo1, cd.cod_atributo2, descripcion_larga";
    // Three columns per count: how many lines it has, the quantity and the difference from the
    // recorded stock. Counting 8 against a stock of 10 gives hay1 = 1, conteo1 = 8 and diferencia1
    // = -2. A count without lines gives hay = 0 and nulls, so it is not mistaken for a count of 0
    // with a difference of -10.
    for (int n = 1; n <= 3; ++n) {
        const QString k = QString::number(n);
        const QString hay = "sum(case when cd.conteo=" + k + " then 1 else 0 end)";
        const QString suma = "sum(case when cd.conteo=" + k + " then cd.cantidad else 0 end)";
        sql += ", " + hay + " hay" + k + ", case when " + hay + " > 0 then " + suma + " end conteo" + k +
               ", case when " + hay + " > 0 then " + suma + " - cd.existencia end diferencia" + k;
    }
    // The comparison filters lines before they are grouped. With "<>", a stock of 10, a first
    // count of 10 and a second of 8, only the second line remains and the first count comes out
    // blank. The recorded stock is part of the grouping, so counts of one article that hold
    // different recorded stocks print as separate rows.
    sql += ", cd.existencia as existencia_inicial, ae.existencia as existencia_actual"
           " FROM articulos_existencias ae, articulos_maestro am, conteos_detalle cd"
           " WHERE ae.cod_articulo = cd.cod_articulo AND ae.cod_atributo1 = cd.cod_atributo1"
           " AND ae.cod_atributo2 = cd.cod_atributo2 AND ae.cod_articulo = am.cod_articulo AND cd.sucursal=ae.sucursal "
           " AND cd.sucursal=" + b + " AND cd.fecha= " + data::QuoteMinute(c.fecha) + rango +
           (operador.isEmpty() ? QString() : " AND cd.cantidad " + operador + " cd.existencia") +
           " GROUP by cd.cod_articulo,cd.cod_atributo1,cd.cod_atributo2,descripcion_larga,cd.existencia,ae.existencia";
    if (c.noContados) {
        // The empty counts of the second half must have a type the union can match with the
        // numeric columns of the first, so the null is written according to the database kind.
        const QString nulo = data::dialect::Pick(tipo, QStringLiteral("null"), QStringLiteral("cast(null as double)"));
        sql += " UNION ALL select ae.cod_articulo,ae.cod_atributo1,ae.cod_atributo2,am.descripcion_larga";
        // Fills hay, conteo and diferencia for each count in the order of the first half. Both
        // halves must stay at 15 columns: 4 for the article, 9 for the counts and 2 for the
        // stocks; a column added to one has to be added to the other.
        for (int n = 1; n <= 3; ++n)
            sql += ",0," + nulo + "," + nulo;
        // There is no count line to supply an initial stock, so the present one fills both
        // columns. The filter is tested with 0 as the quantity: "<" keeps articles whose stock is
        // above 0. The last condition drops the row without a first attribute when the article has
        // a first subcategory, leaving its attribute rows.
        sql += ",ae.existencia,ae.existencia from articulos_existencias ae, articulos_maestro am"
               " where ae.cod_articulo=am.cod_articulo and ae.sucursal=" + b + " and am.inventariable=" +
               data::Quote("S") + rango + (operador.isEmpty() ? QString() : " AND 0 " + operador + " ae.existencia") +
               " and (ae.cod_atributo1<>'' or am.cod_subcate1='')";
        // Adds a condition for each of the counts 1, 2 and 3; the aliases c1, c2 and c3 keep them
        // apart within the one WHERE.
        for (int n = 1; n <= 3; ++n)
            sql += SinConteo("ae", data::QuoteMinute(c.fecha), n, "c" + QString::number(n));
    }
    // Ordering by position works for the whole union, whose halves name their tables differently:
    // code first, then the two attributes.
    return sql + " ORDER BY 1, 2, 3";
}

report::Document ListadoComparativoConteo(data::Query& filas, const TComparativoConteo& c)
{
    report::Report r;
    r.title = QStringLiteral("Listado comparativo de conteos");
    // Ten columns reach x = 925, too wide for an upright page.
    r.page.orientation = report::Orientation::Landscape;
    QString articulos = QStringLiteral("Todos");
    if (!c.todos)
        articulos = Palabra(c.desde) == Palabra(c.hasta) ? Palabra(c.desde) : Palabra(c.desde) + " al " + Palabra(c.hasta);
    const QString mascara = MascaraConteo();
    reportes::TTablaReporte t;
    t.columnas = ColumnasArticulo(105, 110, 215);
    // Fields and titles are parallel lists, paired by position, and the x formula below also
    // depends on this order.
    const QStringList columnas = {"existencia_inicial", "existencia_actual", "conteo1", "diferencia1",
                                  "conteo2", "diferencia2", "conteo3", "diferencia3"};
    const QStringList titulos = {"Existencia Inicial", "Existencia Actual", "Conteo 1", "Diferencia Conteo 1",
                                 "Conteo 2", "Diferencia Conteo 2", "Conteo 3", "Diferencia Conteo 3"};
    for (int i = 0; i < columnas.size(); ++i) {
        // The two stocks stand at 330 and 410. From there each count takes a pair 150 apart, its
        // difference 70 to the right of its quantity: index 4 (conteo2) falls at 490 + 150 = 640
        // and index 5 (diferencia2) at 710.
        const double x = i < 2 ? 330 + 80 * i : 490 + 150 * ((i - 2) / 2) + 70 * ((i - 2) % 2);
        t.columnas << Sumada(titulos.at(i), x, 65, columnas.at(i), mascara);
    }
    t.altoDetalle = 14;
    Totales(t, 110);
    report::Band& s =
        Marco(r,
              {"Listado comparativo de conteos del " + FechaLarga(c.fecha) + "   Conteos " +
                   kFiltrosConteo.value(c.filtro) + "   Sucursal: " + Sucursal(),
               "Articulo : " + articulos +
                   (c.noContados ? "    incluye articulos no contados" : "    incluye solo los articulos contados")},
              t);
    // Hidden sums of the line counters. They print nothing; they let the summary tell a count that
    // adds up to 0 from one with no lines.
    for (int n = 1; n <= 3; ++n) {
        report::Item hay = Campo(0, 1, "hay" + QString::number(n), {}, report::ItemKind::Sum);
        hay.visible = false;
        s.Add(hay);
    }
    // a count no line holds leaves its totals blank
    s.beforePrint = [](report::PrintContext& p) {
        // The sums of the visible columns are found by the name "Suma_" plus the field. If hay2
        // adds up to 0, Suma_conteo2 and Suma_diferencia2 are hidden; the lookup is tested because
        // an item may not be there.
        for (int n = 1; n <= 3; ++n)
            if (p.SumValue("hay" + QString::number(n) + "_suma") <= 0)
                for (const char* c : {"conteo", "diferencia"})
                    if (report::Item* i = p.Item("Suma_" + QString::fromLatin1(c) + QString::number(n)))
                        i->visible = false;
    };
    report::DataSetSource fuente(filas);
    return r.Run(fuente);
}

// --- stock-taking sheet --------------------------------------------------------------

QString SentenciaTomaInventario(data::Kind tipo, const QString& sucursal, const QList<TFiltroToma>& filtros,
                                bool incluyePrincipal)
{
    // Starts from the branch's stock rows, so an article appears once for each attribute
    // combination it has there.
    QString sql = data::dialect::DatePrefix(tipo) +
                  " SELECT ae.cod_articulo cod_articulo,am.descripcion_larga,ae.precio_venta,ae.cod_atributo1,"
                  "ae.cod_atributo2,ae.existencia FROM articulos_existencias ae, articulos_maestro am"
                  " WHERE ae.cod_articulo = am.cod_articulo AND ae.sucursal=" + data::Quote(sucursal.trimmed());
    // Leaves out the main row of articles that have attributes. AND binds before OR, so the last
    // two tests form one alternative: a row with blank attributes stays only if the article has
    // neither subcategory. An article with a first subcategory and a row for "M" keeps the "M" row
    // and loses the blank one.
    if (!incluyePrincipal)
        sql += " AND (ae.cod_atributo1<>'' OR ae.cod_atributo2<>'' OR am.cod_subcate1='' AND am.cod_subcate2='')";
    // The filters add to each other: an article is listed when it meets at least one of them. With
    // no usable filter the whole branch is listed.
    QStringList partes;
    for (const TFiltroToma& f : filtros) {
        const QString a = data::Quote(Palabra(f.inicial)), z = data::Quote(Palabra(f.final));
        // the columns come from the filter's kind, never from its text
        QString columna;
        // The identifiers are those AgregaFiltro stores with each grid row; a kind that is not
        // known here is skipped. A new classification needs its column in this chain as well as
        // its identifier there.
        if (f.id == QLatin1String("A"))
            columna = QStringLiteral("am.cod_articulo");
        else if (f.id == QLatin1String("P"))
            columna = QStringLiteral("am.cod_provedor");
        else if (f.id == QLatin1String("L1"))
            columna = QStringLiteral("ae.loc_fisica1");
        else if (f.id == QLatin1String("L2"))
            columna = QStringLiteral("ae.loc_fisica2");
        else if (f.id.size() == 1 && f.id.at(0) >= QLatin1Char('1') && f.id.at(0) <= QLatin1Char('6'))
            columna = "am.cod_cate" + f.id;
        else
            continue;
        // A filter with id "3" from "10" to "20" becomes (am.cod_cate3>='10' and
        // am.cod_cate3<='20'), both ends included.
        QString parte = "(" + columna + ">=" + a + " and " + columna + "<=" + z + ")";
        // A supplier also brings in the articles that have a cost recorded from it, even when
        // another one is their main supplier. The added "or" needs no brackets of its own because
        // the parts are joined with "or" as well.
        if (f.id == QLatin1String("P"))
            parte += " or (am.cod_articulo in (select cod_articulo_base from provedores_costos where cod_provedor>=" + a +
                     " and cod_provedor<=" + z + "))";
        partes << parte;
    }
    // The outer brackets keep the alternatives under the branch condition; without them a single
    // match would bring in rows of other branches.
    if (!partes.isEmpty())
        sql += " and (" + partes.join(QStringLiteral(" or ")) + ")";
    return sql + " ORDER BY cod_articulo, cod_atributo1, cod_atributo2";
}

report::Document ListadoTomaInventario(data::Query& filas, const QList<TFiltroToma>& filtros)
{
    report::Report r;
    r.title = QStringLiteral("Listado para toma de inventario");
    // The heading repeats each filter with its name and codes, so the paper shows what was asked
    // for.
    QString linea;
    for (const TFiltroToma& f : filtros)
        linea += f.nombre + " " + Palabra(f.inicial) + " a " + Palabra(f.final) + "  ";
    reportes::TTablaReporte t;
    t.columnas = ColumnasArticulo(125, 130, 285);
    // Conteo and Diferencia have no field: they give a title and an empty space to be filled in by
    // hand.
    t.columnas << Columna("Precio Vta", 420, 70, "precio_venta", "###,##0.00")
               << Columna("Existencia", 500, 70, "existencia", "#,##0") << Columna("Conteo", 580, 65)
               << Columna("Diferencia", 650, 65);
    // the sheet has no totals
    Marco(r,
          {"Listado para toma de inventario del " +
               FormateaFechaHora(QStringLiteral("dd mmm yyyy"), QDateTime(HoyReloj(), QTime())) + "   Sucursal: " +
               Sucursal(),
           linea.trimmed()},
          t)
        .enabled = false;
    // The detail band is created while Marco lays out the columns, so it can only be looked up
    // afterwards.
    report::Band& d = *r.FindBand(QStringLiteral("qrdetail"));
    // The boxes use the x and width of the Conteo and Diferencia columns; moving those columns
    // means changing these numbers too.
    for (double x : {580.0, 650.0}) {
        report::Item caja;
        caja.kind = report::ItemKind::Frame;
        caja.left = x;
        caja.width = 65;
        caja.height = 14;
        d.Add(caja);
    }
    // Replaces the column's fixed mask before each row prints, so the mask follows that row's own
    // quantity.
    d.beforePrint = [](report::PrintContext& p) {
        if (report::Item* e = p.Item("existencia"))
            e->mask = MascaraCantidad(p.Value("existencia").toDouble());
    };
    report::DataSetSource fuente(filas);
    return r.Run(fuente);
}

// --- the capture window's sheet ------------------------------------------------------

namespace {

// Lets the report engine walk a list in memory as if it were a query. A single index is the whole
// state: First sets it to 0, Next advances it, and both return false once no row is left, which
// for an empty list is at once.
class FuenteHoja : public report::DataSource {
public:
    explicit FuenteHoja(const QList<TRenglonHoja>& r) : r_(r) {}
    bool First() override { return (i_ = 0) < r_.size(); }
    bool Next() override { return ++i_ < r_.size(); }
    bool Eof() const override { return i_ >= r_.size(); }
    QVariant Value(const QString& f) const override
    {
        // Past the last row, and for a name not listed in FieldNames, the value is a null variant.
        // A new field has to be added both here and in FieldNames.
        if (i_ >= r_.size())
            return {};
        const TRenglonHoja& h = r_.at(i_);
        if (f == QLatin1String("llave"))
            return h.llave;
        if (f == QLatin1String("descripcion"))
            return h.descripcion;
        if (f == QLatin1String("precio"))
            return h.precio;
        if (f == QLatin1String("existencia"))
            return h.existencia;
        if (f == QLatin1String("cantidad"))
            return h.cantidad;
        return {};
    }
    bool HasField(const QString& f) const override { return FieldNames().contains(f); }
    QStringList FieldNames() const override { return {"llave", "descripcion", "precio", "existencia", "cantidad"}; }

private:
    // A reference, not a copy: the caller's list must outlive the source and stay unchanged while
    // the report runs.
    const QList<TRenglonHoja>& r_;
    qsizetype i_ = 0;
};

} // namespace

report::Document HojaConteo(const QList<TRenglonHoja>& renglones, int conteo, const QDateTime& fecha,
                            const QString& sucursal)
{
    report::Report r;
    r.title = QStringLiteral("Listado para toma de inventario");
    reportes::TTablaReporte t;
    t.columnas = {Columna(QString::fromUtf8("Código"), 0, 125, "llave"),
                  Columna(QString::fromUtf8("Descripción"), 130, 285, "descripcion"),
                  Columna("Precio Vta", 420, 70, "precio", gFormatoImporte),
                  Columna("Existencia", 500, 70, "existencia", "#,##0"), Columna("Conteo", 580, 65),
                  Columna("Cantidad", 650, 70, "cantidad", "#,##0")};
    // The totals are assigned by position: 3 is Existencia and 5 is Cantidad. Inserting a column
    // before them shifts these indexes.
    t.columnas[3].sumaTotal = gFormatoCantidad;
    t.columnas[5].sumaTotal = gFormatoCantidad;
    Totales(t, 130);
    Marco(r,
          {"Listado para toma de inventario   Conteo: " + QString::number(conteo) + "    " + FechaLarga(fecha),
           "Sucursal : " + sucursal},
          t);
    report::Band& d = *r.FindBand(QStringLiteral("qrdetail"));
    // The box covers the Conteo column, which has no field. It goes in before the last item, so
    // Cantidad must remain the last column.
    report::Item caja;
    caja.kind = report::ItemKind::Frame;
    caja.left = 580;
    caja.width = 65;
    caja.height = 14;
    // the box for the count stands before the quantity, as on the sheet
    d.items.insert(d.items.end() - 1, caja);
    // each quantity with its own mask (fractions only where there are)
    d.beforePrint = [](report::PrintContext& p) {
        for (const char* c : {"existencia", "cantidad"})
            if (report::Item* i = p.Item(QString::fromLatin1(c)))
                i->mask = MascaraCantidad(p.Value(QString::fromLatin1(c)).toDouble());
    };
    FuenteHoja fuente(renglones);
    return r.Run(fuente);
}

// --- the dialogs ----------------------------------------------------------------------

namespace {

// Runs a listing's statement; prints it to this till's catalogue printer
// through the preview, or says there is nothing.
void Muestra(const QString& sql, const std::function<report::Document(data::Query&)>& arma, QWidget* owner)
{
    data::Query q(DMComun->Conexion0());
    QString error;
    {
        // The block ends the wait cursor before the notice or the preview appears. If the query
        // cannot be opened, the function returns without building a document.
        TCursorEspera espera;
        if (!DMComun->AbreConsulta(true, true, q, sql, error))
            return;
    }
    if (q.IsEmpty()) {
        MuestraAviso(false, false, QString::fromUtf8("No existe información con los datos seleccionados."));
        return;
    }
    // The layout function is called before Muestra returns, which is why the dialogs can pass
    // lambdas that capture their local variables by reference.
    const report::Document documento = arma(q);
    report::Preview(documento, report::ResolvePrinter(ImpresoraDeEstaCaja("impresora_catalogos")), owner);
}

// Shown but disabled: the count's date is chosen by whoever opens the dialog, and Acepta reads it
// back from here.
QDateTimeEdit* FechaConteo(const QDateTime& fecha)
{
    auto* d = new QDateTimeEdit(fecha);
    d->setObjectName("dtpFecha");
    d->setDisplayFormat("dd/MM/yyyy HH:mm");
    d->setEnabled(false);
    return d;
}

// Returns the row of buttons and hands both back through the references. Only Salir is connected,
// to reject; each dialog connects Aceptar to its own Acepta, which does not close the window, so
// several listings can be printed in a row.
QHBoxLayout* Botones(QDialog* dialogo, QPushButton*& aceptar, QPushButton*& salir)
{
    auto* b = new QHBoxLayout;
    aceptar = new QPushButton(QStringLiteral("&Aceptar"));
    aceptar->setObjectName("btnAceptar");
    salir = new QPushButton(QStringLiteral("&Salir"));
    salir->setObjectName("btnSalir");
    b->addStretch(1);
    b->addWidget(aceptar);
    b->addWidget(salir);
    QObject::connect(salir, &QPushButton::clicked, dialogo, &QDialog::reject);
    return b;
}

} // namespace

TfrmInventarioRepGeneral::TfrmInventarioRepGeneral(const QString& sucursal, const QDateTime& fecha, QWidget* owner)
    : QDialog(owner), sucursal_(sucursal)
{
    setObjectName("frmInventarioRepGeneral");
    setWindowTitle(QStringLiteral("Listado general de conteos"));
    auto* l = new QGridLayout(this);
    dtpFecha = FechaConteo(fecha);
    cmbCantidades = new QComboBox;
    cmbCantidades->setObjectName("cmbCantidades");
    // The index of the chosen item goes to the statement as the filter, so the order of
    // kFiltrosCantidad must hold: 0 for counted quantities above 0, 1 for those equal to 0.
    cmbCantidades->addItems(kFiltrosCantidad);
    l->addWidget(new QLabel(QStringLiteral("Fecha conteo:")), 0, 0);
    l->addWidget(dtpFecha, 0, 1);
    auto* filtro = new QGroupBox(QStringLiteral("Filtro de cantidades contadas"));
    auto* lf = new QHBoxLayout(filtro);
    lf->addWidget(new QLabel(QStringLiteral("Cantidades")));
    lf->addWidget(cmbCantidades, 1);
    l->addWidget(filtro, 1, 0, 1, 2);
    l->addLayout(Botones(this, btnAceptar, btnSalir), 2, 0, 1, 2);
    connect(btnAceptar, &QPushButton::clicked, this, [this] { Acepta(); });
}

void TfrmInventarioRepGeneral::Acepta()
{
    const QDateTime fecha = dtpFecha->dateTime();
    const int filtro = cmbCantidades->currentIndex();
    // The same date and filter go to the statement and to the layout, so the heading matches the
    // rows.
    Muestra(SentenciaGeneralConteo(DMComun->Conexion0()->DatabaseKind(), sucursal_, fecha, filtro),
            [&](data::Query& q) { return ListadoGeneralConteo(q, fecha, filtro); }, this);
}

TfrmInventarioRepComparativo::TfrmInventarioRepComparativo(const QString& sucursal, const QDateTime& fecha,
                                                           QWidget* owner)
    : QDialog(owner), sucursal_(sucursal)
{
    setObjectName("frmInventarioRepComparativo");
    setWindowTitle(QStringLiteral("Listado comparativo de conteos"));
    auto* l = new QGridLayout(this);
    dtpFecha = FechaConteo(fecha);
    edtArticuloIni = new QLineEdit;
    edtArticuloIni->setObjectName("edtArticuloIni");
    edtArticuloFin = new QLineEdit;
    edtArticuloFin->setObjectName("edtArticuloFin");
    cbxTodos = new QCheckBox(QString::fromUtf8("Todos los artículos"));
    cbxTodos->setObjectName("cbxTodos");
    cmbConteo = new QComboBox;
    cmbConteo->setObjectName("cmbConteo");
    cmbConteo->addItems(kFiltrosConteo);
    cbxNoContados = new QCheckBox(QString::fromUtf8("Incluir artículos no contados"));
    cbxNoContados->setObjectName("cbxNoContados");
    l->addWidget(new QLabel(QStringLiteral("Fecha conteo:")), 0, 0);
    l->addWidget(dtpFecha, 0, 1);
    l->addWidget(cbxTodos, 1, 0, 1, 2);
    l->addWidget(new QLabel(QString::fromUtf8("Artículo Inicial:")), 2, 0);
    l->addWidget(edtArticuloIni, 2, 1);
    l->addWidget(new QLabel(QString::fromUtf8("Artículo Final:")), 3, 0);
    l->addWidget(edtArticuloFin, 3, 1);
    auto* filtro = new QGroupBox(QStringLiteral("Filtro de Conteos"));
    auto* lf = new QHBoxLayout(filtro);
    lf->addWidget(new QLabel(QStringLiteral("Conteo")));
    lf->addWidget(cmbConteo, 1);
    l->addWidget(filtro, 4, 0, 1, 2);
    l->addWidget(cbxNoContados, 5, 0, 1, 2);
    l->addLayout(Botones(this, btnAceptar, btnSalir), 6, 0, 1, 2);
    connect(btnAceptar, &QPushButton::clicked, this, [this] { Acepta(); });
    connect(cbxTodos, &QCheckBox::toggled, this, [this](bool todos) {
        edtArticuloIni->setEnabled(!todos);
        edtArticuloFin->setEnabled(!todos);
    });
    PrimerUltimoArticulo(*edtArticuloIni, *edtArticuloFin);
    // Checked after the handler is connected, so the toggle already disables both edits; the
    // dialog starts with every article selected.
    cbxTodos->setChecked(true);
    edtArticuloIni->setEnabled(false);
    edtArticuloFin->setEnabled(false);
    for (QLineEdit* e : {edtArticuloIni, edtArticuloFin})
        e->installEventFilter(this);
}

void TfrmInventarioRepComparativo::Acepta()
{
    TComparativoConteo c;
    c.sucursal = sucursal_;
    c.fecha = dtpFecha->dateTime();
    c.todos = cbxTodos->isChecked();
    c.desde = edtArticuloIni->text().trimmed();
    c.hasta = edtArticuloFin->text().trimmed();
    c.filtro = cmbConteo->currentIndex();
    c.noContados = cbxNoContados->isChecked();
    Muestra(SentenciaComparativoConteo(DMComun->Conexion0()->DatabaseKind(), c),
            [&](data::Query& q) { return ListadoComparativoConteo(q, c); }, this);
}

bool TfrmInventarioRepComparativo::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* e = qobject_cast<QLineEdit*>(objeto);
    if (e && evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2) {
        // The result starts as the present text, so a search that leaves it untouched changes
        // nothing. The key is consumed either way.
        QString resultado = e->text();
        SeleccionaArticulo(e->text(), resultado);
        e->setText(resultado);
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

TfrmInventarioRepInventario::TfrmInventarioRepInventario(QWidget* owner) : QDialog(owner)
{
    setObjectName("frmInventarioRepInventario");
    setWindowTitle(QStringLiteral("Listado para toma de inventario"));
    auto* l = new QVBoxLayout(this);
    rgpClasificacion = new TGrupoRadio;
    rgpClasificacion->setObjectName("rgpClasificacion");
    rgpClasificacion->setTitle(QStringLiteral("Procesar por"));
    // The positions matter to the other methods: 0 article, 1 supplier, 2 and 3 locations, and
    // from 4 on the category definitions.
    QStringList items = {QString::fromUtf8("Artículo"), QStringLiteral("Proveedor"), QString::fromUtf8("Localización1"),
                         QString::fromUtf8("Localización2")};
    data::Query q(DMComun->Conexion0());
    QString error;
    // Adds up to six definitions in code order. Later code takes the category from the position,
    // item 4 being category 1, so the definitions are expected to run from 1 without gaps. If the
    // query fails, only the four fixed choices remain.
    if (DMComun->AbreConsulta(false, false, q,
                              "SELECT cod_definicion, descripcion FROM categorias_definicion WHERE cod_definicion >= " +
                                  data::Quote("1") + " AND  cod_definicion <= " + data::Quote("6") +
                                  " ORDER BY cod_definicion ",
                              error))
        for (q.First(); !q.Eof(); q.Next())
            items << q.FieldByName("descripcion").AsString().trimmed();
    rgpClasificacion->FijaItems(items);
    rgpClasificacion->FijaColumnas(5);
    l->addWidget(rgpClasificacion);
    auto* rango = new QGridLayout;
    cbxTodos = new QCheckBox(QStringLiteral("Todos"));
    cbxTodos->setObjectName("cbxTodos");
    cmbInicial = new QComboBox;
    cmbInicial->setObjectName("cmbInicial");
    cmbFinal = new QComboBox;
    cmbFinal->setObjectName("cmbFinal");
    for (QComboBox* c : {cmbInicial, cmbFinal}) {
        c->setEditable(true);
        c->installEventFilter(this);
    }
    btnAgregar = new QPushButton(QStringLiteral("Agregar Filtro"));
    btnAgregar->setObjectName("btnAgregar");
    rango->addWidget(cbxTodos, 0, 0);
    rango->addWidget(new QLabel(QStringLiteral("Inicial:")), 0, 1);
    rango->addWidget(cmbInicial, 0, 2);
    rango->addWidget(new QLabel(QStringLiteral("Final:")), 1, 1);
    rango->addWidget(cmbFinal, 1, 2);
    rango->addWidget(btnAgregar, 1, 3);
    rango->setColumnStretch(2, 1);
    l->addLayout(rango);
    GridFiltros = new QTableWidget(0, 3);
    GridFiltros->setObjectName("GridFiltros");
    GridFiltros->setHorizontalHeaderLabels({"Filtro", "Inicial", "Final"});
    GridFiltros->horizontalHeader()->setStretchLastSection(true);
    GridFiltros->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFiltros->installEventFilter(this);
    l->addWidget(GridFiltros, 1);
    cbxPrincipal = new QCheckBox(QString::fromUtf8("Incluir artículo principal si hay atributos"));
    cbxPrincipal->setObjectName("cbxPrincipal");
    l->addWidget(cbxPrincipal);
    l->addLayout(Botones(this, btnAceptar, btnSalir));
    // Accepting needs at least one filter in the grid: AgregaFiltro enables the button, and
    // deleting the last row disables it again.
    btnAceptar->setEnabled(false);
    connect(btnAceptar, &QPushButton::clicked, this, [this] { Acepta(); });
    connect(btnAgregar, &QPushButton::clicked, this, [this] { AgregaFiltro(); });
    connect(rgpClasificacion, &TGrupoRadio::Click, this, [this](int) { CambiaClasificacion(); });
    connect(cbxTodos, &QCheckBox::toggled, this, [this](bool todos) {
        cmbInicial->setEnabled(!todos);
        cmbFinal->setEnabled(!todos);
    });
    rgpClasificacion->FijaItemIndex(0);
    // Called directly so that the combos are filled at the start without depending on the index
    // change to emit Click.
    CambiaClasificacion();
}

void TfrmInventarioRepInventario::CambiaClasificacion()
{
    const int item = rgpClasificacion->ItemIndex();
    cmbInicial->clear();
    cmbFinal->clear();
    cbxTodos->setEnabled(true);
    // Locations have no list to load: the combos get one blank entry, and the code is typed or
    // searched with F2.
    if (item == 2 || item == 3) {
        cmbInicial->addItem(QString());
        cmbFinal->addItem(QString());
    } else {
        // the range helper knows articles, suppliers and categories: its items
        // after the locations are the definitions
        TGrupoRadio clase;
        // A temporary group with the choices the helper understands. Without the two locations,
        // the dialog's item 4 becomes 4 - 2 = 2, which is "1", the first category.
        QStringList items = {QStringLiteral("A"), QStringLiteral("P")};
        for (int n = 1; n <= 6; ++n)
            items << QString::number(n);
        clase.FijaItems(items);
        clase.FijaItemIndex(item <= 1 ? item : item - 2);
        // A temporary check box is handed to the helper so that it cannot alter the dialog's own;
        // the state of that one is applied to the combos at the end.
        QCheckBox todos;
        LlenaCombosRango(todos, clase, *cmbInicial, *cmbFinal);
    }
    cmbInicial->setEnabled(!cbxTodos->isChecked());
    cmbFinal->setEnabled(!cbxTodos->isChecked());
}

// Reads the grid back as filters. The identifier travels as user data of the first cell, the
// visible text being only its name; each row must have its three cells, as AgregaFiltro leaves
// them.
QList<TFiltroToma> TfrmInventarioRepInventario::Filtros() const
{
    QList<TFiltroToma> r;
    for (int i = 0; i < GridFiltros->rowCount(); ++i)
        r.append({GridFiltros->item(i, 0)->data(Qt::UserRole).toString(), GridFiltros->item(i, 0)->text(),
                  GridFiltros->item(i, 1)->text(), GridFiltros->item(i, 2)->text()});
    return r;
}

void TfrmInventarioRepInventario::AgregaFiltro()
{
    const int item = rgpClasificacion->ItemIndex();
    const bool localizacion = item == 2 || item == 3;
    const QString a = Palabra(cmbInicial->currentText()), z = Palabra(cmbFinal->currentText());
    // Both ends are required except for locations, where a blank is accepted and matches rows with
    // an empty location. When both are missing, the notice asks for the initial one first.
    if (!localizacion && (a.isEmpty() || z.isEmpty())) {
        if (!a.isEmpty()) {
            MuestraAviso(false, false, QStringLiteral("Falta definir el filtro final"));
            cmbFinal->setFocus();
        } else {
            MuestraAviso(false, false, QStringLiteral("Falta definir el filtro inicial"));
            cmbInicial->setFocus();
        }
        return;
    }
    static const char* ids[] = {"A", "P", "L1", "L2"};   // estado: proceso: a table of texts, never written
    // The first four choices have fixed identifiers; after them item 4 gives "1" and item 9 gives
    // "6", the digit that completes the category column's name.
    const QString id = item < 4 ? QString::fromLatin1(ids[item]) : QString::number(item - 3);
    const int fila = GridFiltros->rowCount();
    GridFiltros->insertRow(fila);
    auto* nombre = new QTableWidgetItem(rgpClasificacion->ItemSeleccionado());
    nombre->setData(Qt::UserRole, id);
    GridFiltros->setItem(fila, 0, nombre);
    // The full text is kept for the user to read, and the code is taken from it when the statement
    // is built. Adding the same filter twice repeats a condition without repeating rows.
    GridFiltros->setItem(fila, 1, new QTableWidgetItem(cmbInicial->currentText().trimmed()));
    GridFiltros->setItem(fila, 2, new QTableWidgetItem(cmbFinal->currentText().trimmed()));
    btnAceptar->setEnabled(true);
}

void TfrmInventarioRepInventario::Acepta()
{
    // The grid is read once, so the statement and the heading work from the same filters.
    const QList<TFiltroToma> filtros = Filtros();
    Muestra(SentenciaTomaInventario(DMComun->Conexion0()->DatabaseKind(), gSucursal, filtros, cbxPrincipal->isChecked()),
            [&](data::Query& q) { return ListadoTomaInventario(q, filtros); }, this);
}

bool TfrmInventarioRepInventario::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Delete removes the current filter; with no current row the key goes on to the normal
        // handling.
        if (objeto == GridFiltros && tecla == Qt::Key_Delete && GridFiltros->currentRow() >= 0) {
            GridFiltros->removeRow(GridFiltros->currentRow());
            btnAceptar->setEnabled(GridFiltros->rowCount() > 0);
            return true;
        }
        auto* caja = qobject_cast<QComboBox*>(objeto);
        if (caja && tecla == Qt::Key_F2) {
            const int item = rgpClasificacion->ItemIndex();
            if (item == 2 || item == 3) {
                // a location: its code alone
                QString codigo = Palabra(caja->currentText()), descripcion;
                // Items 2 and 3 search different location catalogues over the stock table. The
                // combo changes only when the search returns true.
                if (BuscaCatalogo(item == 2 ? 18 : 19, QString(), QString(), QStringLiteral("Localizaciones"),
                                  QStringLiteral("articulos_existencias"), codigo, descripcion)) {
                    // setEditText has an effect only on an editable combo, so that is set first.
                    caja->setEditable(true);
                    caja->setEditText(codigo.trimmed());
                }
            } else {
                // Uses the same shift as CambiaClasificacion, since the lookup counts its classes
                // without the locations.
                ConsultaRango(item <= 1 ? item : item - 2, *caja);
            }
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void AbreListadoConteo(int tipo, const QString& sucursal, const QDateTime& fecha, QWidget* owner)
{
    static const int derechos[] = {248, 249, 250};
    // The range is tested before the type is used as an index: type 1 takes the first right and
    // type 3 the last. Another type, or a user without the right, opens nothing and shows no
    // message here.
    if (tipo < 1 || tipo > 3 || !TieneDerecho(gUsuario, derechos[tipo - 1]))
        return;
    // Loaded before a dialog opens because the quantity mask reads the general settings.
    DMComun->CargaGenerales();
    if (tipo == 1) {
        TfrmInventarioRepGeneral d(sucursal, fecha, owner);
        ui::RunModal(d);
    } else if (tipo == 2) {
        TfrmInventarioRepComparativo d(sucursal, fecha, owner);
        ui::RunModal(d);
    } else {
        TfrmInventarioRepInventario d(owner);
        ui::RunModal(d);
    }
}
