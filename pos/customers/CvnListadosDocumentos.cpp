/*
 * Prints two landscape listings, counter sales and layaways, as banded reports shown in a preview.
 * Each listing turns the date range, status and selection into a from-and-where text, opens its
 * rows, and reuses that text to ask for the missing days noted under the totals. It then lays out
 * title, column, group, detail, total and footer bands and hands report and rows to Muestra. Texto
 * makes the base item, Campo turns it into a field and Suma turns that into a total. The title
 * band goes first because it sets the page the footer measures, and the rows must arrive sorted by
 * the grouping column.
 */
#include "pos/customers/CvnListadosDocumentos.h"

#include <QGuiApplication>
#include <QHash>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "core/printing/CvnPiezasListado.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaSucursales.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnLlaveListado.h"

// estado: proceso: the last printout kept for its preview; each listing replaces it
report::Document gUltimoListado;

namespace {

// A quantity: three decimals when it has a fraction, none otherwise.
const QString kMascaraCantidad = QStringLiteral("CANTIDAD");

// Turns a field's value into its printed text for the whole report. The tests run in order: null,
// date, the quantity mask, a numeric mask, and last the trimmed text.
QString Formatea(const QVariant& valor, const QString& mascara)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    const auto tipo = QMetaType::Type(valor.typeId());
    if (tipo == QMetaType::QDateTime || tipo == QMetaType::QDate) {
        // A bare date is taken at midnight so that both date types pass the same zero-date test
        // and the same formatter.
        const QDateTime fh = tipo == QMetaType::QDate ? QDateTime(valor.toDate(), QTime(0, 0))
                                                      : valor.toDateTime();
        // the zero date-time (1899/12/30, or 1900/01/01 as the column's
        // default): the date has not happened yet
        if (fh.date().year() <= 1900)
            return {};
        return FormateaFechaHora(mascara.isEmpty() ? QStringLiteral("dd mmm yyyy") : mascara, fh);
    }
    // Must come before the numeric branch, which would otherwise hand the word CANTIDAD to
    // FormateaNumero as if it were a number mask. A quantity of 2 takes the whole-number mask, 2.5
    // the one with three decimals.
    if (mascara == kMascaraCantidad) {
        const double v = valor.toDouble();
        return FormateaNumero(v != std::trunc(v) ? QStringLiteral("#,##0.000")
                                                 : QStringLiteral("#,##0"),
                              v);
    }
    // A mask on a value that is not numeric is ignored, and the value prints as plain text.
    if (!mascara.isEmpty() && report::IsNumeric(valor))
        return FormateaNumero(mascara, valor.toDouble());
    return valor.toString().trimmed();
}

// The common base of the items here: 7 point type at a given place. It sets no height, so a caller
// that enlarges the font sets the height as well.
report::Item Texto(const QString& texto, double left, double width, double top = 0,
                   report::Align align = report::Align::Left, bool negrita = false)
{
    report::Item i;
    i.text = texto;
    i.left = left;
    i.top = top;
    i.width = width;
    i.align = align;
    i.font.bold = negrita;
    i.font.pointSize = 7;
    return i;
}

// The item is named after its field, which lets a beforePrint handler find it with the column's
// name.
report::Item Campo(const QString& campo, double left, double width, const QString& mascara = {},
                   report::Align align = report::Align::Left)
{
    report::Item i = Texto({}, left, width, 0, align);
    i.name = campo;
    i.kind = report::ItemKind::Field;
    i.field = campo;
    i.mask = mascara;
    return i;
}

// Needs a name of its own, apart from the field's, because SumValue looks a total up by name and
// several bands add up the same column.
report::Item Suma(const QString& nombre, const QString& campo, double left, double width,
                  const QString& mascara)
{
    report::Item i = Campo(campo, left, width, mascara, report::Align::Right);
    i.name = nombre;
    i.kind = report::ItemKind::Sum;
    return i;
}

// Landscape letter; every band is laid out on this page's width.
void Encabezado(report::Report& r, const QString& titulo, const QStringList& lineas)
{
    r.title = titulo;
    r.page.orientation = report::Orientation::Landscape;
    r.page.leftMargin = r.page.rightMargin = 24;
    // Read after orientation and margins are set, since the width follows from them. The listings
    // place columns by fixed numbers up to 1008 (848+160 and 862+146), so a change of page or
    // margins means moving those too.
    const double ancho = r.page.ContentWidth();
    report::Band& b = r.AddBand(report::BandKind::Title, 0, "Titulo");
    report::Item empresa = Texto(gNombreEmpresa, 0, ancho, 0, report::Align::Center, true);
    empresa.font.pointSize = 12;
    empresa.height = 20;
    b.Add(empresa);
    LogoEmpresa(b, 96, 48);
    report::Item nombre = Texto(titulo, 0, ancho, 24, report::Align::Center, true);
    nombre.font.pointSize = 11;
    nombre.height = 18;
    b.Add(nombre);
    // The lines start under the report name and take 16 each: the three from LineasTitulo sit at
    // 48, 64 and 80, which leaves top at 96 and the band 100 high.
    double top = 48;
    for (const QString& l : lineas) {
        b.Add(Texto(l, 0, ancho, top));
        top += 16;
    }
    b.height = top + 4;
}

// Call it after Encabezado: the page number is placed 100 from the right edge of the content width
// that Encabezado's page settings determine.
void Pie(report::Report& r)
{
    report::Band& pie = r.AddBand(report::BandKind::PageFooter, 18, "Pie");
    report::Item fecha = Texto(QString::fromUtf8("Fecha emisión:  "), 0, 300);
    fecha.kind = report::ItemKind::SystemData;
    fecha.system = report::SystemData::DateTime;
    pie.Add(fecha);
    report::Item hoja = Texto(QStringLiteral("Hoja:  "), r.page.ContentWidth() - 100, 100, 0,
                              report::Align::Right);
    hoja.kind = report::ItemKind::SystemData;
    hoja.system = report::SystemData::PageNumber;
    pie.Add(hoja);
}

// Adds the missing-days lines as one memo below the totals and overrides the band's height. With
// top 22 a band created 20 high becomes 38, even when there are no lines.
void Faltantes(report::Band& resumen, const QStringList& lineas, double top)
{
    report::Item memo = Texto(lineas.join('\n'), 0, 1000, top);
    memo.name = "QRInfoNoProcesados";
    memo.kind = report::ItemKind::Memo;
    resumen.Add(memo);
    resumen.height = top + 16;
}

// Gives an empty text for a number of zero or less, for a customer not found in the customers'
// branch (gSucursalClientes) and for a failed query, so callers cannot tell these apart. Each call
// with a positive number runs a query.
QString NombreCliente(int numero)
{
    if (numero <= 0 || !DMComun)
        return {};
    data::Query q(DMComun->Conexion0());
    q.SetSQL("select nombre from clientes where numero_cliente=" + data::Quote(numero) +
             " and sucursal=" + data::Quote(gSucursalClientes));
    return q.Open() && !q.IsEmpty() ? q.Fields(0).AsString().trimmed() : QString();
}

// Falls back to the bare number when no name is found, so a sale without a customer shows 0
// instead of a blank.
QString Cliente(const report::DataSource& s)
{
    const int numero = s.Value("num_cliente").toInt();
    const QString nombre = NombreCliente(numero);
    return nombre.isEmpty() ? QString::number(numero) : QString::number(numero) + " " + nombre;
}

// Prefers the register data already loaded in DataCajas and queries the table by gCaja only when
// that set is closed or empty. An empty result still goes on to ResolvePrinter.
QString ImpresoraReportes()
{
    if (!DMComun)
        return {};
    if (DMComun->DataCajas && DMComun->DataCajas->Active() && !DMComun->DataCajas->IsEmpty())
        return DMComun->DataCajas->FieldByName("impresora_reportes").AsString().trimmed();
    data::Query q(DMComun->Conexion0());
    q.SetSQL("select impresora_reportes from cajas where numero=" + data::Quote(int(gCaja)));
    return q.Open() && !q.IsEmpty() ? q.Fields(0).AsString().trimmed() : QString();
}

// Runs the report over the rows and previews it.
void Muestra(report::Report& r, data::Query& filas)
{
    // The rows must already be open, as AbreFilas leaves them. Formatter and clock are set before
    // Run, which turns the rows into the finished pages.
    r.SetFormatter(Formatea);
    r.SetClock(&AhoraReloj);
    report::DataSetSource fuente(filas);
    gUltimoListado = r.Run(fuente);
    gUltimoListado.title = r.title;
    report::Preview(gUltimoListado, report::ResolvePrinter(ImpresoraReportes()), ui::Parent());
}

// A half-open range that takes in the whole last day: 1 to 31 March becomes from 1 March 00:00:00
// up to but not including 1 April, so a sale at 23:59:59 on the 31st counts. The text starts with
// "and", so it must follow an existing condition.
QString Rango(const QString& columna, const TParametrosListado& p)
{
    return " and " + columna + ">=" +
           data::Quote(QDateTime(p.Desde, QTime(0, 0)).toString("yyyy/MM/dd hh:mm:ss")) + " and " +
           columna + "<" + data::Quote(p.Hasta.addDays(1).toString("yyyy/MM/dd"));
}

// The status line prints TextoEstatus while the rows are filtered by CondicionEstatus; the caller
// must fill both for the same choice or the heading misstates the listing.
QStringList LineasTitulo(const TParametrosListado& p)
{
    return {"Del: " + FormateaFechaHora("dd mmm yyyy", QDateTime(p.Desde, QTime(0, 0))) +
                " Al: " + FormateaFechaHora("dd mmm yyyy", QDateTime(p.Hasta, QTime(0, 0))),
            "Estatus: " + p.TextoEstatus, "Sucursal: " + gNombreSucursal};
}

// Ties the busy cursor to a scope, so an early return restores it too. Qt stacks override cursors
// and each set needs one restore; build it in place inside the optional, as a copy or a temporary
// would restore once too often.
class CursorOcupado {
public:
    CursorOcupado() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QGuiApplication::restoreOverrideCursor(); }
};

// The from-and-where text must be the listing's own, so that the days found are those its filters
// let through. ListaFechasFaltantes compares nothing here but fills the lines that Faltantes
// prints.
QStringList DiasFaltantes(const QString& columna, const QString& desdeDonde,
                          const TParametrosListado& p)
{
    QStringList lineas;
    ListaFechasFaltantes(data::Fragment(SentenciaDiasFaltantes(columna, desdeDonde)), gSucursal,
                         gSucursal, lineas, p.Desde, p.Hasta);
    return lineas;
}

// The row band titles of a listing, bold; the numeric ones to the right.
struct TituloColumna {
    // Held as UTF-8 bytes because the titles carry accents; Titulos decodes them.
    const char* titulo;
    // Must repeat the position and width of the field printed beneath, as nothing links the two.
    double left, width;
    bool derecha;
};

void Titulos(report::Report& r, std::initializer_list<TituloColumna> columnas)
{
    report::Band& cabecera = r.AddBand(report::BandKind::ColumnHeader, 16, "Columnas");
    for (const TituloColumna& c : columnas)
        cabecera.Add(Texto(QString::fromUtf8(c.titulo), c.left, c.width, 0,
                           c.derecha ? report::Align::Right : report::Align::Left, true));
}

// Opens the rows of a listing; none: the busy cursor goes and the cashier is told `sinFilas`.
bool AbreFilas(data::Query& filas, const QString& sql, std::optional<CursorOcupado>& ocupado,
               const QString& sinFilas)
{
    QString error;
    // On a failed open the cursor is left busy here; the listing returns at once and its optional
    // then restores it.
    if (!DMComun->AbreConsulta(true, true, filas, sql, error))
        return false;
    if (filas.IsEmpty()) {
        ocupado.reset();
        MuestraAviso(false, false, sinFilas);
        return false;
    }
    return true;
}

} // namespace

// One row per distinct day, with this branch as a constant column. The text passed in must hold
// the from and where parts and no order of its own, because the sort is appended here.
QString SentenciaDiasFaltantes(const QString& columna, const QString& desdeDonde)
{
    const data::Kind tipo = TipoBase();
    return data::dialect::DatePrefix(tipo) + "SELECT DISTINCT " +
           data::dialect::DayTextOfColumn(tipo, columna) + " fecha," + data::Quote(gSucursal) +
           " sucursal " + desdeDonde + " ORDER BY fecha,sucursal";
}

// --- counter sales --------------------------------------------------------------------

bool ListadoVentasMostrador(const TParametrosListado& p, const QStringList& numeros)
{
    if (!DMComun)
        return false;
    std::optional<CursorOcupado> ocupado(std::in_place);
    QString seleccion;
    // An empty list means no filter by number. Otherwise the numbers narrow the date range and
    // status further, so a chosen operation outside the range stays out. Text that is not a number
    // becomes 0.
    if (!numeros.isEmpty()) {
        QStringList valores;
        for (const QString& n : numeros)
            valores << data::Quote(n.toLongLong());
        seleccion = " and mm.numero_operacion in (" + valores.join(',') + ") ";
    }
    // Kept apart from the column list because the missing-days query reuses it. The joins are
    // inner ones: an operation without detail lines, or a line whose article is not in the master
    // table, yields no row.
    const QString desdeDonde =
        " from mostrador_maestro mm, mostrador_detalle md, articulos_maestro am"
        " where mm.numero_operacion=md.numero_operacion and md.cod_articulo=am.cod_articulo" +
        Rango("fecha_hora_operacion", p) + p.CondicionEstatus + seleccion;
    const QString sql = data::dialect::DatePrefix(TipoBase()) +
                        " select mm.*, md.id_articulo, md.cantidad, md.cod_articulo,"
                        " md.cod_atributo1, md.cod_atributo2, md.precio, md.total,"
                        " am.descripcion_larga" +
                        desdeDonde + " order by mm.numero_operacion, md.id_articulo";
    data::Query filas(DMComun->Conexion0());
    if (!AbreFilas(filas, sql, ocupado, QStringLiteral("No hay ventas de mostrador a reportar")))
        return false;
    const QStringList faltantes = DiasFaltantes("fecha_hora_operacion", desdeDonde, p);
    // The missing-days query still runs under the busy cursor; it is released before the preview
    // opens, so that the user does not work in the preview with a wait cursor.
    ocupado.reset();

    report::Report r;
    Encabezado(r, QStringLiteral("Listado de ventas de mostrador"), LineasTitulo(p));
    // Two kinds of row share these titles: article lines fill the columns up to 408 and the
    // operation's own data those from 412 on.
    Titulos(r, {
        {"Código Artículo", 0, 72, false},  {"Descripción", 74, 150, false},
        {"Cantidad", 226, 48, true},        {"Precio Unitario", 276, 68, true},
        {"Total Neto", 346, 62, true},      {"No.Operación", 412, 60, true},
        {"Fecha Operación", 478, 84, false}, {"Fecha Cobro", 564, 84, false},
        {"Vendedor", 650, 44, false},       {"Num.Ticket", 696, 52, true},
        {"Estatus", 752, 56, false},        {"Cajero", 810, 36, false},
        {"Cliente", 848, 160, false}});

    // A new group starts when the number changes, so this relies on the query sorting by
    // numero_operacion first; unsorted rows would split one operation into several groups with
    // partial totals.
    r.SetGroup(0, QStringLiteral("numero_operacion"));
    report::Band& grupo = r.AddBand(report::BandKind::GroupHeader, 16, "Operacion", 0);
    grupo.Add(Campo("numero_operacion", 412, 60, "#,##0", report::Align::Right));
    grupo.Add(Campo("fecha_hora_operacion", 478, 84, "dd mmm yyyy hh:nn"));
    grupo.Add(Campo("fecha_hora_cobro", 564, 84, "dd mmm yyyy hh:nn"));
    grupo.Add(Campo("num_vendedor", 650, 44));
    grupo.Add(Campo("numero_folio_cobro", 696, 52, "#,##0", report::Align::Right));
    report::Item estatus = Campo("estatus_operacion", 752, 56);
    // Replaces the stored code with its wording; an unknown code prints as it stands. The layaway
    // listing has its own table because P means something else there.
    estatus.expression = [](const report::DataSource& s) -> QVariant {
        const QString e = s.Value("estatus_operacion").toString().trimmed();
        return e == "P" ? QStringLiteral("Por Cobrar")
               : e == "T" ? QStringLiteral("Cobrada")
               : e == "C" ? QStringLiteral("Cancelada")
                          : e;
    };
    grupo.Add(estatus);
    grupo.Add(Campo("cajero_cobro", 810, 36));
    report::Item cliente = Campo("num_cliente", 848, 160);
    // Looks the name up through NombreCliente, which costs one query per evaluation for a numbered
    // customer.
    cliente.expression = [](const report::DataSource& s) -> QVariant { return Cliente(s); };
    grupo.Add(cliente);

    report::Band& detalle = r.AddBand(report::BandKind::Detail, 14, "Detalle");
    report::Item llave = Campo("cod_articulo", 0, 72);
    llave.expression = LlaveArticuloListado;
    detalle.Add(llave);
    detalle.Add(Campo("descripcion_larga", 74, 150));
    detalle.Add(Campo("cantidad", 226, 48, kMascaraCantidad, report::Align::Right));
    detalle.Add(Campo("precio", 276, 68, "#,##0.00", report::Align::Right));
    detalle.Add(Campo("total", 346, 62, "##,###,##0.00", report::Align::Right));

    report::Band& pieGrupo = r.AddBand(report::BandKind::GroupFooter, 18, "PieOperacion", 0);
    pieGrupo.Add(Suma("SumaCantidad", "cantidad", 226, 48, kMascaraCantidad));
    pieGrupo.Add(Suma("SumaTotal", "total", 346, 62, "##,###,##0.00"));

    report::Band& resumen = r.AddBand(report::BandKind::Summary, 20, "Resumen");
    resumen.Add(Texto(QStringLiteral("TOTAL GENERAL"), 74, 150, 0, report::Align::Left, true));
    resumen.Add(Suma("TotalCantidad", "cantidad", 226, 48, kMascaraCantidad));
    resumen.Add(Suma("TotalGeneral", "total", 346, 62, "##,###,##0.00"));
    // At 22 the memo starts just below the totals row, which is 20 high.
    Faltantes(resumen, faltantes, 22);
    Pie(r);
    Muestra(r, filas);
    return true;
}

// --- layaways -------------------------------------------------------------------------

bool ListadoApartados(const TParametrosListado& p, const QString& condicionBusqueda)
{
    if (!DMComun)
        return false;
    std::optional<CursorOcupado> ocupado(std::in_place);
    // Goes into both halves of the union, so its column names must resolve against the article
    // join and the payment join alike. The search condition is appended as it comes and must bring
    // its own "and".
    const QString condiciones =
        Rango("fecha_hora_recibe", p) + p.CondicionEstatus + condicionBusqueda;
    // Both halves select the same header columns, so the group header can be filled whichever kind
    // of row opens the group.
    const QString encabezado =
        " fecha_hora_recibe,estatus,num_cliente,sucursal_cliente,cod_vendedor,fecha_hora_entrega,";
    // The article half, also used for the missing days. Payments come through UNION ALL instead of
    // a join: 2 articles and 3 payments give 5 rows, where a join would give 6 and inflate both
    // totals. ALL also keeps two identical rows as two.
    const QString desdeArticulos =
        " FROM  apartados_maestro mm, apartados_articulos aa, articulos_maestro am"
        " WHERE mm.num_apartado = aa.num_apartado AND aa.cod_articulo = am.cod_articulo" +
        condiciones;
    // The payment rows carry zeros and empty texts in the article columns and
    // the article rows in the payment columns, so every column keeps one type.
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) + " SELECT mm.num_apartado," + data::Quote("A") +
        " ida," + encabezado +
        " cantidad, aa.cod_articulo,cod_atributo1,cod_atributo2,descripcion_larga,precio,total,"
        " 0 importe_pago, " + data::Quote("") + " cod_pago, NULL fecha_hora_movim,"
        " 0 folio_movimiento, " + data::Quote("") + " cajero_corte" +
        desdeArticulos + " UNION ALL SELECT mm.num_apartado," + data::Quote("P") + " ida," +
        encabezado + " 0 cantidad, " + data::Quote("") + " cod_articulo, " + data::Quote("") +
        " cod_atributo1, " + data::Quote("") + " cod_atributo2, " + data::Quote("") +
        " descripcion_larga, 0 precio, 0 total,"
        " ap.importe_pago, ap.cod_pago,ap.fecha_hora_movim,ap.folio_movimiento,ap.cajero_corte"
        " FROM  apartados_maestro mm, apartados_pagos ap"
        " WHERE mm.num_apartado = ap.num_apartado" +
        condiciones + " ORDER BY num_apartado, ida";
    data::Query filas(DMComun->Conexion0());
    if (!AbreFilas(filas, sql, ocupado, QStringLiteral("No hay apartados a reportar")))
        return false;
    const QStringList faltantes = DiasFaltantes("fecha_hora_recibe", desdeArticulos, p);
    ocupado.reset();

    report::Report r;
    Encabezado(r, QStringLiteral("Listado de apartados"), LineasTitulo(p));
    Titulos(r, {
        {"Código Artículo", 0, 72, false},  {"Descripción", 74, 140, false},
        {"Cantidad", 216, 46, true},        {"Precio Unit.", 264, 56, true},
        {"Total Neto", 322, 60, true},      {"No.Apartado", 386, 56, true},
        {"Fecha Apartado", 446, 70, false}, {"Fecha Entrega", 518, 70, false},
        {"Vendedor", 590, 44, false},       {"Estatus", 636, 60, false},
        {"Importe Pago", 698, 62, true},    {"Pago", 764, 30, false},
        {"Fecha Pago", 796, 64, false},     {"Cliente", 862, 146, false}});

    // The query sorts by num_apartado and then ida, so each layaway stays together and its article
    // rows (A) print before its payments (P).
    r.SetGroup(0, QStringLiteral("num_apartado"));
    report::Band& grupo = r.AddBand(report::BandKind::GroupHeader, 16, "Apartado", 0);
    grupo.Add(Campo("num_apartado", 386, 56, "#,##0", report::Align::Right));
    grupo.Add(Campo("fecha_hora_recibe", 446, 70, "dd mmm yyyy"));
    grupo.Add(Campo("fecha_hora_entrega", 518, 70, "dd mmm yyyy"));
    grupo.Add(Campo("cod_vendedor", 590, 44));
    report::Item estatus = Campo("estatus", 636, 60);
    // Here P is a layaway still to be delivered, unlike the P of counter sales, so the two
    // mappings cannot be merged.
    estatus.expression = [](const report::DataSource& s) -> QVariant {
        const QString e = s.Value("estatus").toString().trimmed();
        return e == "P" ? QStringLiteral("Por Entregar")
               : e == "G" ? QStringLiteral("Pagados")
               : e == "C" ? QStringLiteral("Cancelados")
                          : e;
    };
    grupo.Add(estatus);
    report::Item cliente = Campo("num_cliente", 862, 146);
    cliente.expression = [](const report::DataSource& s) -> QVariant { return Cliente(s); };
    grupo.Add(cliente);

    report::Band& detalle = r.AddBand(report::BandKind::Detail, 14, "Detalle");
    report::Item llave = Campo("cod_articulo", 0, 72);
    llave.expression = [](const report::DataSource& s) -> QVariant {
        const QString codigo = s.Value("cod_articulo").toString().trimmed();
        // Payment rows carry an empty article code; they leave the cell blank instead of having a
        // key joined from nothing.
        if (codigo.isEmpty())
            return QString();
        QString k;
        DMComun->UneLlaveArticulo(codigo, s.Value("cod_atributo1").toString().trimmed(),
                                  s.Value("cod_atributo2").toString().trimmed(), k);
        return k;
    };
    detalle.Add(llave);
    detalle.Add(Campo("descripcion_larga", 74, 140));
    detalle.Add(Campo("cantidad", 216, 46, kMascaraCantidad, report::Align::Right));
    detalle.Add(Campo("precio", 264, 56, "#,##0.00", report::Align::Right));
    detalle.Add(Campo("total", 322, 60, "##,###,##0.00", report::Align::Right));
    detalle.Add(Campo("cod_pago", 764, 30));
    detalle.Add(Campo("importe_pago", 698, 62, "##,###,##0.00", report::Align::Right));
    detalle.Add(Campo("fecha_hora_movim", 796, 64, "dd mmm yyyy"));
    // Without this the filler zeros would print as 0 and 0.00. Visibility is set both ways on each
    // row because the same items serve the next one. The totals are unaffected, since the hidden
    // figures are zeros.
    detalle.beforePrint = [](report::PrintContext& c) {
        // an article row shows no payment figures, a payment row no article ones
        const bool articulo = c.Value("ida").toString() == QLatin1String("A");
        for (const char* n : {"cantidad", "precio", "total"})
            if (report::Item* i = c.Item(QLatin1String(n)))
                i->visible = articulo;
        for (const char* n : {"importe_pago", "cod_pago", "fecha_hora_movim"})
            if (report::Item* i = c.Item(QLatin1String(n)))
                i->visible = !articulo;
    };

    // Fills the group footer and the final summary alike. The prefix keeps their total names apart
    // (GrupoTotal, GeneralTotal), so that each balance is worked out from its own band's sums.
    auto sumas = [](report::Band& b, const QString& prefijo) {
        b.Add(Suma(prefijo + "Cantidad", "cantidad", 216, 46, kMascaraCantidad));
        b.Add(Suma(prefijo + "Total", "total", 322, 60, "##,###,##0.00"));
        b.Add(Suma(prefijo + "Pagos", "importe_pago", 698, 62, "##,###,##0.00"));
        report::Item saldo = Texto(QStringLiteral("Saldo"), 764, 30, 0, report::Align::Left, true);
        b.Add(saldo);
        // Starts out empty because no column holds the balance; the handler below writes it just
        // before the band prints.
        report::Item valor = Texto({}, 796, 64, 0, report::Align::Right);
        valor.name = prefijo + "Saldo";
        b.Add(valor);
        // The prefix is captured by value because the handler runs later, inside Muestra, when the
        // parameter is gone. Articles of 500.00 with payments of 200.00 show a balance of 300.00.
        b.beforePrint = [prefijo](report::PrintContext& c) {
            if (report::Item* i = c.Item(prefijo + "Saldo"))
                i->text = FormateaNumero(QStringLiteral("##,###,##0.00"),
                                         c.SumValue(prefijo + "Total") -
                                             c.SumValue(prefijo + "Pagos"));
        };
    };
    report::Band& pieGrupo = r.AddBand(report::BandKind::GroupFooter, 18, "PieApartado", 0);
    sumas(pieGrupo, QStringLiteral("Grupo"));
    report::Band& resumen = r.AddBand(report::BandKind::Summary, 20, "Resumen");
    resumen.Add(Texto(QStringLiteral("TOTAL GENERAL"), 74, 140, 0, report::Align::Left, true));
    // Adds the overall totals and balance to the same row as the heading; the missing days then go
    // beneath them.
    sumas(resumen, QStringLiteral("General"));
    Faltantes(resumen, faltantes, 22);
    Pie(r);
    Muestra(r, filas);
    return true;
}
