/*
 * Builds the report of invoices and credit notes of a period, as a flat list or grouped by day and
 * kind, with article lines if asked. TablaCteFactura is the entry: its table creates the controls,
 * turns their state into SQL values, condition flags and heading texts, and its `diseno` picks one
 * of three layouts, each built once and kept. The grouped layouts come from Agrupado, the flat one
 * from Lista. The flat one can also write a monthly text file: `prepara` checks the period first,
 * and `despues` then walks the report's query again. Status texts need extra look-ups per row,
 * which share one scratch query.
 */
#include "reports/CvnRepCteFactura.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QSaveFile>
#include <QStringEncoder>
#include <QBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCFD.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/search/CvnCatUtilerias.h"
#include "platform/data/Dialect.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRepClientesRango.h"

namespace {

QString Importe(double valor, int decimales)
{
    // Negative zero compares equal to zero, so this assignment replaces it with plain zero.
    // QString::number ignores the locale: the text has a decimal point and no thousands
    // separators.
    if (valor == 0)
        valor = 0;   // no "-0.00"
    return QString::number(valor, 'f', decimales);
}

QString Texto(const report::DataSource& fila, const char* campo)
{
    return fila.Value(QString::fromLatin1(campo)).toString();
}

bool EsArticulo(const report::DataSource& fila)
{
    // SelectAgrupado puts '' in this column for document rows and the article code for article
    // rows. The trim makes a blank-padded code count as empty.
    return !Texto(fila, "codigo_articulo").trimmed().isEmpty();
}

// A row's value, empty on an article row.
report::Expression DelDocumento(const char* campo)
{
    // The lambda keeps the pointer, not a copy of the text, so `campo` must outlive the layout.
    // String literals, as passed here, do.
    return [campo](const report::DataSource& fila) {
        return EsArticulo(fila) ? QVariant() : fila.Value(QString::fromLatin1(campo));
    };
}

// The first column of the first row of a look-up (errors ignored), "" when none.
QString Consulta(const QString& sql)
{
    if (!DMComun || !DMReporte)
        return {};
    QString error;
    // One scratch query serves every look-up, so a call must finish with it before the next one
    // starts. That is why both ways out close it and the value is copied out first.
    data::Query& q = *DMReporte->qryTemp2;
    if (!DMComun->AbreConsulta(false, false, q, sql, error) || q.IsEmpty()) {
        q.Close();
        return {};
    }
    const QString valor = q.Fields(0).AsString();
    q.Close();
    return valor;
}

// The status text of a document row: cancellation links and credit.
QString TextoEstatusDocumento(const report::DataSource& fila)
{
    // Starts from the status of the SELECT and replaces it when a cancelling or cancelled movement
    // is found. If movement 61 cancels movement 50 and has document 900, the row of 50 reads
    // "Canc.900", or "Canc.Id61" when 61 has no document. Up to three look-ups run for one row.
    const data::Kind k = TipoBase();
    const QString id = Texto(fila, "id_movimiento");
    const QString sucursal = Texto(fila, "sucursal");
    QString texto = Texto(fila, "estatus");
    // Matches the literal that Importes writes into the SELECT; change both together, and the same
    // test in ArchivoMensual.
    if (texto == QLatin1String("Cancelada")) {
        const QString cancela = Consulta("SELECT id_movimiento FROM movimientos_detalle  WHERE id_movim_cancela=" +
                                         data::Quote(id) + " AND sucursal=" + data::Quote(sucursal));
        if (!cancela.isEmpty()) {
            texto = "Canc.Id" + cancela;
            const QString documento =
                Consulta("SELECT num_documento FROM movimientos_facturas  WHERE id_movimiento=" +
                         data::Quote(cancela) + " AND sucursal=" + data::Quote(sucursal));
            if (!documento.isEmpty())
                texto = "Canc." + documento;
        }
    } else if (Texto(fila, "tipo_movimiento") == QLatin1String("N")) {
        // For a credit note the link is read the other way round: its own detail lines name the
        // movement they cancel, with 0 meaning none. Several lines may name one, so a single row
        // is asked for; Top and Limit both receive the kind of base because the row cap goes in a
        // different place in each dialect.
        const QString cancela =
            Consulta("SELECT " + data::dialect::Top(k, 1) + "id_movim_cancela FROM movimientos_detalle  WHERE id_movimiento=" +
                     data::Quote(id) + " AND sucursal=" + data::Quote(sucursal) +
                     " AND id_movim_cancela<>0" + data::dialect::Limit(k, 1));
        if (!cancela.isEmpty()) {
            texto = "Canc.Id" + cancela;
            const QString documento =
                Consulta("SELECT " + data::dialect::Top(k, 1) + "num_documento FROM movimientos_facturas  WHERE id_movimiento=" +
                         data::Quote(cancela) + " AND sucursal=" + data::Quote(sucursal) +
                         data::dialect::Limit(k, 1));
            if (!documento.isEmpty())
                texto = "Fac." + documento;
        }
    }
    // Added to whatever text was chosen above, so a plain document with an empty status reads "
    // Credito". The customer takes part in the match along with movement and branch.
    if (!Consulta("SELECT id_movim_opera FROM clientes_cobrar_maestro  WHERE id_movim_opera=" +
                  data::Quote(id) + " AND sucursal=" + data::Quote(sucursal) +
                  " AND numero_cliente=" + data::Quote(Texto(fila, "num_cliente")))
             .isEmpty())
        texto += " Credito";
    return texto;
}

QVariant TipoCambio(const report::DataSource& fila)
{
    if (EsArticulo(fila))
        return {};
    // A rate of 1 prints blank, while 17.5 prints as 17.5000. A null rate reads as 0 and is
    // therefore printed, not left blank.
    const double tc = fila.Value("tipo_cambio").toDouble();
    return tc != 1 ? data::FormatFloat("#,##0.0000", tc) : QString();
}

// The amount columns, by status and kind; `ultimo` closes the list.
QString Importes(bool lista)
{
    // `cancelado` is the amount expression itself. A cancelled document keeps its sign, a live
    // credit note is negated and the rest stay as they are: a total of 116 gives 116 for an
    // invoice, -116 for a live note and 116 for a cancelled note. The minus is put straight before
    // the expression, which works because each one is a bracketed sum times the rate.
    auto columna = [](const QString& cancelado, const QString& nombre) {
        return "CASE when mf.estatus = 'C' then " + cancelado + " else (case when mf.tipo_movimiento='N' then -" +
               cancelado + " else " + cancelado + " end) END " + nombre;
    };
    // With `lista` false the text ends in a comma, because SelectAgrupado goes on with more
    // columns. `tipo_cambio` has no table prefix, so joining another table with a column of that
    // name would make the statement ambiguous.
    return "CASE when mf.estatus = 'C' then 'Cancelada' else '' END estatus," +
           columna("(mf.total_factura - mf.iva_factura - mf.ieps_factura)*tipo_cambio", "subtotal") + "," +
           columna("(mf.iva_factura + mf.ieps_factura)*tipo_cambio", "totalimpuesto") + "," +
           columna("(mf.iva_factura)*tipo_cambio", "totaliva") + "," +
           columna("(mf.total_factura)*tipo_cambio", "total") + (lista ? "" : ",");
}

// The customer is the sale's, of its own branch (customer numbers are per branch).
const QString kDesde =
    " FROM movimientos_facturas mf, movimientos_maestro mm, clientes c WHERE mf.id_movimiento = mm.id_movimiento "
    "AND mf.sucursal = mm.sucursal AND mm.num_cliente = c.numero_cliente AND mm.sucursal_cliente = c.sucursal "
    "AND mm.fecha_hora_factura >= :desde AND mm.fecha_hora_factura < :hasta "
    "AND mm.sucursal >= :sucursal_ini AND mm.sucursal <= :sucursal_fin";
// Repeats the joins and filters of kDesde so that both halves of the union cover the same
// documents, then adds the detail lines. The inner join on the article code leaves out lines whose
// code is not in articulos_maestro. The period is half open: :hasta itself is excluded.
const QString kDesdeArticulos =
    " FROM movimientos_facturas mf, movimientos_maestro mm, clientes c,  movimientos_detalle md, articulos_maestro am "
    "WHERE mf.id_movimiento = mm.id_movimiento AND mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal "
    "AND md.codigo_articulo=am.cod_articulo AND mf.sucursal = mm.sucursal AND mm.num_cliente = c.numero_cliente "
    "AND mm.sucursal_cliente = c.sucursal AND mm.fecha_hora_factura >= :desde AND mm.fecha_hora_factura < :hasta "
    "AND mm.sucursal >= :sucursal_ini AND mm.sucursal <= :sucursal_fin";

QList<reportes::TCondicion> Condiciones()
{
    return {{"elaborados", " AND mf.estatus = 'N'"},
            {"cancelados", " AND mf.estatus = 'C'"},
            {"clientes", " AND mm.num_cliente >= :cte_ini AND mm.num_cliente <= :cte_fin"}};
}

// Head of the grouped statement up to "fecha,": the day as text of each kind
// and the day to order by, yyyy/mm/dd.
QString CabezaAgrupada(data::Kind k)
{
    // Both halves of the union start with this text, which keeps their first columns aligned. It
    // must end in a comma, since more columns follow. `dia` sorts by calendar as text because the
    // year comes first.
    return " SELECT  mf.serie_documento,mf.num_documento,mf.tipo_movimiento,mf.sucursal,mf.id_movimiento," +
           data::dialect::DateOfColumn(k, "mm.fecha_hora_factura") + " fecha," +
           data::dialect::DayTextOfColumn(k, "mm.fecha_hora_factura") + " dia,";
}

QString SelectAgrupado(data::Kind k, bool articulos)
{
    // Day and kind joined in one value, so the inner group breaks when either changes: the
    // invoices of a day share one value and its credit notes another.
    const QString grupo = data::dialect::Concat(
                              k, {data::dialect::DayTextOfColumn(k, "mm.fecha_hora_factura"), "mf.tipo_movimiento"}) +
                          " grupo_tipo, CASE mf.tipo_movimiento WHEN 'F' THEN 'Facturas' WHEN 'N' THEN " +
                          QString::fromUtf8("'Notas de crédito'") + " ELSE mf.tipo_movimiento END clase,";
    const QString cabeza = CabezaAgrupada(k) + grupo;
    QString sql = cabeza + "num_cliente, '' codigo_articulo, c.nombre, c.rfc,mm.tipo_cambio," +
                  Importes(false) + " 0 cantidad, 0 total_neto";
    // Without articles the text stops before FROM, which Agrupado supplies in `desde`. With
    // articles the first half carries its own FROM here, and `desde` completes the second half.
    if (!articulos)
        return sql;
    // the article lines: their document's day and kind, no amounts of their own
    const QString nada = data::dialect::Pick(k, "''", "NULL");
    // A union matches columns by position, so this list must keep the order of the first half; the
    // article description thus arrives as `nombre`. UNION ALL is needed because plain UNION would
    // merge two equal lines of one document. The quantity changes sign: a stored -3 comes out as
    // 3.
    return sql + kDesde + " :condiciones_facturas" + " UNION ALL " + cabeza + nada + " num_cliente," +
           " md.codigo_articulo, " + " am.descripcion_larga, " + "'' rfc," + nada + " tipo_cambio," +
           "'' estatus," + nada + " subtotal," + nada + " totalimpuesto," + nada + " totaliva," + nada +
           " total," + " -md.cantidad," + " md.total_neto";
}

// The grouped layout: by day, then by day and kind.
reportes::TTablaReporte Agrupado(bool articulos)
{
    using namespace reportes;
    using report::Align;
    const QString importe = "##,###,##0.00";
    // the columns within the landscape page's 960
    TTablaReporte t{
        .titulo = "Reporte de Documentos {listar}",
        .orientacion = report::Orientation::Landscape,
        .periodo = TPeriodo::DiasCompletos,
        .faltantes = {"mm.fecha_hora_factura", "mm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Periodo  : Del {fecha_ini:dd mmm yyyy} al {fecha_fin:dd mmm yyyy}"},
                       {"QRLblSucursal", "Sucursal: {sucursales}"},
                       {"QRLblClientes", "Clientes: {clientes}"}},
        .columnas =
            {
                {.campo = "serie_documento", .titulo = "Serie", .left = 0, .ancho = 35,
                 .valor = DelDocumento("serie_documento")},
                {.campo = "num_documento", .titulo = "Num. Docto.", .left = 40, .ancho = 70,
                 .valor = DelDocumento("num_documento")},
                {.titulo = "Estatus", .left = 115, .ancho = 95,
                 .valor = [](const report::DataSource& f) {
                     // Article rows leave the cell empty and also skip the look-ups.
                     return EsArticulo(f) ? QVariant() : QVariant(TextoEstatusDocumento(f));
                 }},
                {.campo = "id_movimiento", .titulo = "Id.Movim.", .left = 215, .ancho = 55,
                 .valor = DelDocumento("id_movimiento")},
                {.campo = "num_cliente", .titulo = "Cliente", .left = 275, .ancho = 45,
                 .valor = DelDocumento("num_cliente")},
                {.titulo = "Nombre", .left = 325, .ancho = 225,
                 .valor = [](const report::DataSource& f) {
                     // Quantity and net amount have no columns of their own, so an article row
                     // shows them around its description in the name cell. Without DMComun the
                     // quantity stays empty.
                     if (!EsArticulo(f))
                         return f.Value("nombre");
                     QString cantidad;
                     if (DMComun)
                         DMComun->FormateaCantidad(cantidad, f.Value("cantidad").toDouble());
                     return QVariant(cantidad + " " + Texto(f, "nombre") + " " +
                                     data::FormatFloat(gFormatoMoneda, f.Value("total_neto").toDouble()));
                 }},
                {.campo = "rfc", .titulo = "RFC", .left = 555, .ancho = 100, .valor = DelDocumento("rfc")},
                {.campo = "subtotal", .titulo = "SubTotal", .left = 660, .ancho = 80, .mascara = importe,
                 .alinea = Align::Right, .sumaGrupo = importe, .sumaTotal = importe},
                {.campo = "totalimpuesto", .titulo = "Impuesto", .left = 745, .ancho = 70,
                 .mascara = importe, .alinea = Align::Right, .sumaGrupo = importe, .sumaTotal = importe},
                {.campo = "total", .titulo = "Total", .left = 820, .ancho = 80, .mascara = importe,
                 .alinea = Align::Right, .sumaGrupo = importe, .sumaTotal = importe},
                {.titulo = "T.C.", .left = 905, .ancho = 55, .alinea = Align::Right, .valor = TipoCambio},
            },
        .grupos = {{.campo = "dia", .alto = 0, .pie = "Total del {fecha:dd mmm yyyy}"},
                   {.campo = "grupo_tipo", .pie = "Total {clase} del {fecha:dd mmm yyyy}",
                    .texto = "{fecha:dd mmm yyyy}    {clase}"}},
        .resumen = {.texto = "Total general", .ancho = 300},
    };
    // Both dialects are built at once, because the layout is made a single time and kept.
    t.sentencia.select = TPorBase(SelectAgrupado(data::Kind::SqlServer, articulos),
                                  SelectAgrupado(data::Kind::MySql, articulos));
    // Must follow the same `articulos` choice as the SELECT: the union's second half reads `md`
    // and `am`, which only kDesdeArticulos joins.
    t.sentencia.desde = articulos ? kDesdeArticulos : kDesde;
    t.sentencia.condiciones = Condiciones();
    // Day and kind come first so that the rows of each group stay together. A document row has an
    // empty article code, which sorts before real codes, so it prints above its articles. The
    // names carry no table prefix because the sort of a union works on result columns.
    t.sentencia.cola = articulos ? " ORDER BY dia, tipo_movimiento, serie_documento, num_documento, codigo_articulo"
                                 : " ORDER BY dia, tipo_movimiento, serie_documento, num_documento";
    return t;
}

} // namespace

// Writes one pipe-delimited line per row, ending in CR LF. With RFC R, series A, folio 15,
// approval 7, total 116, tax 16 and two decimals, a live invoice ends in "|116.00|16.00|1|I||||"
// and a cancelled one in "|-116.00|-16.00|0|E||||". An empty list gives empty bytes.
QByteArray GeneraArchivoSAT(const QList<TRenglonSAT>& renglones, const QString& aprobacion,
                            int decimales)
{
    QString texto;
    texto.reserve(int(renglones.size()) * 90);
    for (const TRenglonSAT& r : renglones) {
        double total = r.total;
        double iva = r.iva;
        // a cancelled document's amounts go negative
        if (r.cancelado) {
            // The sign changes only on positive amounts, so one that is already negative stays so
            // and zero does not become negative zero.
            if (total > 0)
                total = -total;
            if (iva > 0)
                iva = -iva;
        }
        // Uses the row's own total. A live credit note arrives negative from the SELECT, so it
        // gets 'E' while its state stays '1'.
        const QChar efecto = r.cancelado || r.total < 0 ? QLatin1Char('E') : QLatin1Char('I');
        texto += QLatin1Char('|') + r.rfc + QLatin1Char('|') + r.serie + QLatin1Char('|') +
                 QString::number(r.folio) + QLatin1Char('|') + aprobacion + QLatin1Char('|') +
                 r.fecha.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char('|') +
                 Importe(total, decimales) + QLatin1Char('|') + Importe(iva, decimales) +
                 QLatin1Char('|') + (r.cancelado ? QLatin1Char('0') : QLatin1Char('1')) +
                 QLatin1Char('|') + efecto + QStringLiteral("||||\r\n");
    }
    // Each character becomes a single byte, so accented letters and ñ do not take two as they
    // would in UTF-8.
    QStringEncoder cp1252("windows-1252");
    return cp1252.encode(texto);
}

QString NombreArchivoSAT(const QString& rfcEmpresa, const QDate& fechaFinal)
{
    const QString rfc = rfcEmpresa.trimmed();
    // The result is appended to a directory path, so text that could change the directory is
    // refused. An empty return tells the caller that the RFC cannot be used.
    if (rfc.isEmpty() || rfc.contains(QLatin1Char('/')) || rfc.contains(QLatin1Char('\\')) ||
        rfc.contains(QLatin1String("..")))
        return {};
    // RFC "ABC" with an end date in March 2024 gives "1ABC032024.txt".
    return QLatin1Char('1') + rfc + fechaFinal.toString(QStringLiteral("MMyyyy")) + QStringLiteral(".txt");
}

bool EscribeArchivoSAT(const QString& archivo, const QByteArray& bytes, QString& error)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure leaves
    // an earlier file of that name as it was.
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        // Read before cancelWriting, which sets an error text of its own and would hide the real
        // cause.
        error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

namespace {

// The monthly file of the list just previewed.
void ArchivoMensual(TfrmRepBase& f)
{
    // Runs as `despues` of the flat list, once `prepara` has checked that the period is a whole
    // month. The end date alone can therefore give the month for both the name and the directory.
    if (!reportes::Marcada(f, "chbArchivoSAT") || !DMComun)
        return;
    const QString nombre =
        NombreArchivoSAT(DMComun->DataGenerales->FieldByName("rfc").AsString(), f.dtpFechaFin->date());
    if (nombre.isEmpty()) {
        ui::Message(QString::fromUtf8("El RFC de la empresa no sirve como nombre de archivo: ") +
                    DMComun->DataGenerales->FieldByName("rfc").AsString());
        return;
    }
    QString directorio;
    DirectorioCFD(directorio, f.dtpFechaFin->date());
    // Joined without a separator, so `directorio` has to arrive with its trailing one.
    const QString archivo = directorio + nombre;
    data::Query& q = *f.qryMOvimientos;
    QList<TRenglonSAT> renglones;
    renglones.reserve(q.RecordCount());
    const QString aprobacion = DMComun->QrySucursales->FieldByName("cfd_num_aprobacion").AsString();
    // Reads the report's own query again instead of running another, so the file holds the same
    // rows as the list. `totaliva` leaves out the IEPS, which is still part of `total`.
    for (q.First(); !q.Eof(); q.Next())
        renglones.push_back({q.FieldByName("rfc").AsString(), q.FieldByName("serie_documento").AsString(),
                             q.FieldByName("num_documento").AsLargeInt(),
                             q.FieldByName("fecha_hora_factura").AsDateTime(),
                             q.FieldByName("total").AsFloat(), q.FieldByName("totaliva").AsFloat(),
                             q.FieldByName("estatus").AsString() == QLatin1String("Cancelada")});
    // Puts the shared query back on its first row after the walk.
    q.First();
    const int decimales = DMComun->DataGenerales->FieldByName("decimales").AsInteger();
    QString error;
    if (!EscribeArchivoSAT(archivo, GeneraArchivoSAT(renglones, aprobacion, decimales), error)) {
        ui::Message(error);
        return;
    }
    ui::Message(QString::fromUtf8("Se generó el archivo \r\n") + archivo);
}

const reportes::TTablaReporte& Lista()
{
    using namespace reportes;
    using report::Align;
    const QString importe = "##,###,##0.00";
    // Holds layout and SQL with placeholders, not the values of one run, so a single instance can
    // serve every request. Importes(true) ends without a comma because its columns close the
    // SELECT.
    static const TTablaReporte t{
        .titulo = "Reporte de Documentos {listar}",
        .orientacion = report::Orientation::Landscape,
        .periodo = TPeriodo::DiasCompletos,
        .sentencia = {.select = TPorBase(" SELECT  mf.serie_documento,mf.num_documento,mf.tipo_movimiento,"
                                         "mf.sucursal,mf.id_movimiento,mm.fecha_hora_factura,c.rfc, :aprobacion "
                                         "aprobacion,num_cliente,c.nombre,mm.tipo_cambio," +
                                         Importes(true)),
                      .desde = kDesde,
                      .condiciones = Condiciones(),
                      .cola = " ORDER BY mf.serie_documento,mf.num_documento,mm.fecha_hora_factura"},
        .faltantes = {"mm.fecha_hora_factura", "mm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Periodo  : Del {fecha_ini:dd mmm yyyy} al {fecha_fin:dd mmm yyyy}"},
                       {"QRLblSucursal", "Sucursal: {sucursales}"},
                       {"QRLblClientes", "Clientes: {clientes}"}},
        .columnas =
            {
                {.campo = "serie_documento", .titulo = "Serie", .left = 0, .ancho = 40},
                {.campo = "num_documento", .titulo = "Num. Docto.", .left = 45, .ancho = 60},
                {.campo = "rfc", .titulo = "RFC", .left = 110, .ancho = 100},
                {.campo = "nombre", .titulo = "Cliente", .left = 215, .ancho = 250},
                {.campo = "fecha_hora_factura", .titulo = "Fecha Hora", .left = 470, .ancho = 110,
                 .mascara = "dd mmm yyyy hh:mm"},
                {.campo = "totaliva", .titulo = "IVA", .left = 585, .ancho = 90, .mascara = importe,
                 .alinea = Align::Right, .sumaTotal = importe},
                {.campo = "total", .titulo = "Total", .left = 680, .ancho = 90, .mascara = importe,
                 .alinea = Align::Right, .sumaTotal = importe},
                {.titulo = "T.C.", .left = 775, .ancho = 60, .alinea = Align::Right, .valor = TipoCambio},
                {.titulo = "Estatus", .left = 840, .ancho = 120, .valor = TextoEstatusDocumento},
            },
        .resumen = {.texto = "Total general", .ancho = 300},
        // a ticked file box asks for one whole month
        .prepara =
            [](TfrmRepBase& f) {
                // Returning false stops the report. The customer range is checked whether or not
                // the file is wanted.
                if (!reportes::RangoClientesValido(f))
                    return false;
                if (!reportes::Marcada(f, "chbArchivoSAT"))
                    return true;
                const QDate ini = f.dtpFechaIni->date();
                const QDate fin = f.dtpFechaFin->date();
                // From 1 February 2024, adding a month and taking off a day gives 29 February, the
                // only end date accepted. The test on day 1 is needed too: 15 January to 14
                // February would pass the second test alone. Ticking the box sets both dates, but
                // they can still be edited afterwards.
                if (ini.day() != 1 || fin != ini.addMonths(1).addDays(-1)) {
                    ui::Message("El archivo mensual SAT requiere como periodo un mes completo");
                    return false;
                }
                return true;
            },
        .despues = ArchivoMensual,
    };
    return t;
}

bool ClientesValidos(TfrmRepBase& f)
{
    // The grouped layouts need just this check, since grouping by date unticks the file box.
    return reportes::RangoClientesValido(f);
}

const reportes::TTablaReporte& AgrupadoSin()
{
    static reportes::TTablaReporte t = [] {   // estado: proceso: the report's layout, built once
        reportes::TTablaReporte r = Agrupado(false);
        r.prepara = ClientesValidos;
        return r;
    }();
    return t;
}

const reportes::TTablaReporte& AgrupadoCon()
{
    static reportes::TTablaReporte t = [] {   // estado: proceso: the report's layout, built once
        reportes::TTablaReporte r = Agrupado(true);
        r.prepara = ClientesValidos;
        return r;
    }();
    return t;
}

// The conditions of the documents' half of the statement with articles.
QString CondicionesFacturas(const TfrmRepBase& f)
{
    QString sql;
    if (reportes::Opcion(f, "rgpListar") == 0)
        sql += " AND mf.estatus = 'N'";
    else if (reportes::Opcion(f, "rgpListar") == 1)
        sql += " AND mf.estatus = 'C'";
    if (!reportes::TodosClientes(f))
        sql += " AND mm.num_cliente >= " + data::Quote(reportes::NumeroClienteInicial(f)) +
               " AND mm.num_cliente <= " + data::Quote(reportes::NumeroClienteFinal(f));
    return sql;
}

// Whether this branch writes CFD 2.0 (the file box shows only then).
bool EsCFD20()
{
    QString mensaje;
    // The order matters: QrySucursales is read only after ValidaSucursal has accepted the branch.
    // Its message is dropped, and a failure simply counts as not being 2.0.
    return DMComun && DMComun->ValidaSucursal(gSucursal, mensaje) &&
           DMComun->QrySucursales->FieldByName("cfd_version").AsString().trimmed() == QLatin1String("2.0");
}

} // namespace

const reportes::TTablaReporte& TablaCteFactura()
{
    using namespace reportes;
    // This outer table has no columns or SELECT; it holds the window and its answers, and `diseno`
    // hands over the layout to print.
    static const TTablaReporte tabla{
        .ventana = QString::fromUtf8("Reporte de Facturas y Notas de Crédito"),
        .titulo = QString::fromUtf8("Reporte de Facturas y Notas de Crédito"),
        .parametros = {TParametro::Sucursales},
        .periodo = TPeriodo::DiasCompletos,
        .corrigeFechaInicial = false,
        .alMostrar =
            [](TfrmRepBase& f) {
                // The box starts unticked whenever the window is shown, so a tick from an earlier
                // use cannot write a file unasked.
                if (auto* sat = f.findChild<QCheckBox*>("chbArchivoSAT")) {
                    sat->setChecked(false);
                    sat->setVisible(EsCFD20());
                }
            },
        .controles =
            [](TfrmRepBase& f, QBoxLayout& capa) {
                AgregaOpciones(capa, "rgpListar", "Listar Documentos", {"Elaborados", "Cancelados", "Todos"}, 2);
                QCheckBox* agrupar = AgregaCasilla(capa, "chbAgruparFechas", "Agrupar por Fecha", true);
                QCheckBox* articulos = AgregaCasilla(capa, "chbDesglosaArticulos", "Desglosar Articulos", false);
                QCheckBox* sat = AgregaCasilla(capa, "chbArchivoSAT", "Generar archivo mensual SAT", false);
                // Hidden until `alMostrar` has looked at the branch.
                sat->setVisible(false);
                AgregaRangoClientes(f, capa, "Cliente", "Todos", true);
                // the file is written from the list only
                auto regla = [=] {
                    // Grouping and the file exclude each other, and the article breakdown exists
                    // only when grouping. Unticking `agrupar` therefore clears and disables
                    // `articulos`.
                    if (agrupar->isChecked())
                        sat->setChecked(false);
                    articulos->setEnabled(agrupar->isChecked());
                    if (!agrupar->isChecked())
                        articulos->setChecked(false);
                };
                QObject::connect(agrupar, &QCheckBox::toggled, agrupar, regla);
                QObject::connect(articulos, &QCheckBox::clicked, articulos, regla);
                // The two handlers call each other but settle: ticking `sat` unticks `agrupar`,
                // whose rule then leaves `sat` alone, while ticking `agrupar` unticks `sat`, which
                // returns at once. `toggled` is needed for this, as `clicked` does not fire on
                // changes made by code.
                QObject::connect(sat, &QCheckBox::toggled, sat, [&f, sat, agrupar] {
                    if (!sat->isChecked())
                        return;
                    agrupar->setChecked(false);
                    // The month is taken from the start date: 17 March becomes 1 to 31 March,
                    // whatever the end date was.
                    const QDate ini = PrimerDiaMes(f.dtpFechaIni->date());
                    f.dtpFechaIni->setDate(ini);
                    f.dtpFechaFin->setDate(ini.addMonths(1).addDays(-1));
                });
            },
        .valor =
            [](const TfrmRepBase& f, const QString& nombre, QString& sql) {
                // Gives the SQL text for each named placeholder; false means the name is not one
                // of these. Values go in quoted, whereas `condiciones_facturas` is a piece of SQL
                // and goes in as it is.
                if (nombre == QLatin1String("cte_ini"))
                    sql = data::Quote(NumeroClienteInicial(f));
                else if (nombre == QLatin1String("cte_fin"))
                    sql = data::Quote(NumeroClienteFinal(f));
                else if (nombre == QLatin1String("condiciones_facturas"))
                    sql = CondicionesFacturas(f);
                else if (nombre == QLatin1String("aprobacion"))
                    sql = data::Quote(DMComun ? DMComun->QrySucursales->FieldByName("cfd_num_aprobacion").AsString()
                                              : QString());
                else
                    return false;
                return true;
            },
        .bandera =
            [](const TfrmRepBase& f, const QString& nombre, bool& si) {
                // The return value says whether the name is known, and `si` whether its condition
                // applies. An unset flag is thus still a true return.
                if (nombre == QLatin1String("elaborados"))
                    si = Opcion(f, "rgpListar") == 0;
                else if (nombre == QLatin1String("cancelados"))
                    si = Opcion(f, "rgpListar") == 1;
                else if (nombre == QLatin1String("clientes"))
                    si = !TodosClientes(f);
                else
                    return false;
                return true;
            },
        .campoEncabezado =
            [](const TfrmRepBase& f, const QString& nombre, QString& texto) {
                // Fills {clientes} and {listar} in the headings and titles. An option outside the
                // three texts gives an empty string, because `value` checks the index.
                if (nombre == QLatin1String("clientes"))
                    texto = TodosClientes(f) ? QString(" Todos") : ClienteInicial(f) + " al " + ClienteFinal(f);
                else if (nombre == QLatin1String("listar"))
                    texto = QStringList{" Elaborados ", " cancelados ", " elaborados y cancelados "}.value(
                        Opcion(f, "rgpListar"));
                else
                    return false;
                return true;
            },
        .diseno =
            [](const TfrmRepBase& f) -> const TTablaReporte& {
                // Grouping is tested first, so the article box has no effect on the flat list.
                if (!Marcada(f, "chbAgruparFechas"))
                    return Lista();
                return Marcada(f, "chbDesglosaArticulos") ? AgrupadoCon() : AgrupadoSin();
            },
    };
    return tabla;
}
