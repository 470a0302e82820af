/*
 * Describes the customer balances report as one parameter page in front of four designs: movements
 * in detail, one balance per customer, and the ageing of open documents in detail or summed by
 * customer. The designs are built once and share the same joins, named conditions and heading
 * lines. At each run the page's table answers for them: which conditions apply, what each SQL
 * parameter is worth and what the heading placeholders say. The summed ageing goes through a work
 * table, which its prepara must fill before its own select can read it. Two controls, the
 * breakdown box and the ageing combo, decide the design.
 */
#include "reports/CvnRepCteSaldo.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRepClientesRango.h"

namespace {

using namespace reportes;
using report::Align;

// The total mask has one more digit place than the amount mask, since sums grow larger than the
// rows they add.
const QString kImporte = "##,###,##0.00";
const QString kTotal = "###,###,##0.00";

// Customer numbers are per branch: the groups break on number and branch.
QString LlaveCliente(data::Kind k, const QString& alias)
{
    return data::dialect::Concat(k, {"CAST(" + alias + ".numero_cliente AS CHAR(10))", "'-'",
                                     alias + ".sucursal_cliente"}) +
           " llave_cliente";
}

QString SelectDesglosado(data::Kind k)
{
    // The sign of importe_opera splits each row in two columns: 150.00 gives compras 150.00 and
    // abonos 0, -40.00 gives compras 0 and abonos -40.00. Payments stay negative, so compras plus
    // abonos equals importe. The ticket and invoice sub-queries look the movement up in
    // cm.sucursal, the document's branch, not in the customer's.
    return " SELECT cd.numero_cliente numerocliente, cd.sucursal_cliente,round (importe_opera,2) as importe,"
           "fecha_opera,saldo_afecta,cd.id_movim_opera idmovimiento, cm.sucursal, c.nombre, c.dias_credito,"
           "cd.folio_movimiento, cd.cod_movimiento,"
           " CASE WHEN round(importe_opera,2) > 0 THEN round(importe_opera,2) ELSE 0 END compras,"
           " CASE WHEN round(importe_opera,2) < 0 THEN round(importe_opera,2) ELSE 0 END abonos,"
           " (select descripcion from movimientos_tipos where codigo_movimiento=cd.cod_movimiento) descripcion_tipo,"
           " (select num_documento from movimientos_maestro where id_movimiento=cd.id_movim_opera and sucursal=cm.sucursal) num_documento,"
           " (select num_factura from movimientos_maestro where id_movimiento=cd.id_movim_opera and sucursal=cm.sucursal) num_factura,"
           " cd.sucursal_cliente llave_sucursal, " + LlaveCliente(k, "cd");
}

// Width in days of one ageing bucket, read from the text of the combo; 30 when there is no combo
// or its text does not begin with a number.
int AnchoPeriodo(const TfrmRepBase& f)
{
    const auto* combo = f.findChild<QComboBox*>("cmbPeriodoSaldos");
    if (!combo)
        return 30;
    bool ok = false;
    // Only the first two characters count: "7   DIAS" gives 7, "15 DIAS" gives 15, and "N
    // NINGUNO" gives no number and so 30. An item such as "120 DIAS" would be read as 12.
    const int n = combo->currentText().left(2).trimmed().toInt(&ok);
    return ok && n > 0 ? n : 30;
}

bool ConAntiguedad(const TfrmRepBase& f)
{
    const auto* combo = f.findChild<QComboBox*>("cmbPeriodoSaldos");
    // isHidden asks whether the combo itself was hidden, as alMostrar does without the profile.
    // isVisible would also be false whenever the page around it is not on screen. Index 0 is
    // "NINGUNO", the choice without ageing.
    return combo && !combo->isHidden() && combo->currentIndex() > 0;
}

QString CodigoEstatus(const TfrmRepBase& f)
{
    const auto* combo = f.findChild<QComboBox*>("cmbEstatus");
    return combo ? TfrmRepBase::CodigoCombo(*combo) : QString();
}

// The conditions of the parameter page, in their order.
QList<TCondicion> Condiciones(const QString& alias, bool antiguedad)
{
    // The first text of each pair is the name that bandera is asked about. CondicionesAntiguedad
    // picks these entries by position, 0 for the period up to 5 for the customers, so a new
    // condition must go after them or that function must change too. The alias serves the customer
    // range, which must name a table that the statement has in scope.
    QList<TCondicion> c{{"periodo", " AND fecha_opera >= :dia_desde AND fecha_opera < :hasta"},
                        {"sucursales", " AND  cm.sucursal_cliente >= :sucursal_ini AND  cm.sucursal_cliente <= :sucursal_fin"},
                        {"estatus", " AND cm.estatus = :estatus"},
                        {"saldo1", " and saldo_afecta='1'"},
                        {"saldo2", " and saldo_afecta='2'"},
                        {"clientes", " AND " + alias + ".numero_cliente >= :cte_ini AND " + alias +
                                         ".numero_cliente <= :cte_fin"}};
    // The ageing writes its own exclusion of payments into the statement, so these two are left
    // out there. The inner brackets of "abonos" keep its OR from undoing the joins and filters
    // before it.
    if (!antiguedad) {
        c << TCondicion{"cargos", " AND (cod_movimiento <> 'ABON')  AND (cod_movimiento <> 'ABDE') "}
          << TCondicion{"abonos", " AND ((cod_movimiento = 'ABON')   OR (cod_movimiento = 'ABDE')) "};
    }
    return c;
}

// Ends inside an open WHERE and without a trailing space, so whatever follows must begin with "
// AND" or " ORDER BY" and the like.
const QString kDesde =
    " FROM  clientes_cobrar_maestro cm, clientes_cobrar_detalle cd, clientes c WHERE cm.numero_cliente = "
    "cd.numero_cliente AND cm.sucursal_cliente = cd.sucursal_cliente AND cm.id_movim_opera = cd.id_movim_opera "
    "AND cd.numero_cliente = c.numero_cliente AND cd.sucursal_cliente = c.sucursal";

QList<TLinea> Lineas()
{
    // LineasAntiguedad rewrites the period line by its position, 3; keep the order or change both.
    return {{"QRLblClientes", "Clientes: {clientes}"},
            {"QRLblEstatus", "Estatus: {estatus}"},
            {"QRLblSucursal", "Sucursal: {sucursales}"},
            {"QRLblPeriodo", "{periodo}"},
            {"QRLblTipoMovto", "Tipo de movimiento: {tipo_movto}"}};
}

bool Valida(TfrmRepBase& f)
{
    return RangoClientesValido(f);
}

// Purchases and payments of the customer and of the report.
QList<TSumaRotulada> SumasComprasAbonos()
{
    // These add the columns compras and abonos, which only SelectDesglosado produces, so they suit
    // no other design.
    return {{"compras", "Total  compras: ", 20, 300, kTotal}, {"abonos", "Total  abonos: ", 38, 300, kTotal}};
}

const TTablaReporte& Desglosado()
{
    // The order of the rows has to follow the groups: number and customer branch together form
    // llave_cliente, then comes idmovimiento. Sorting in another way would split a customer into
    // several groups with partial totals. The due date adds the credit days to the operation date,
    // so 10 March with 30 days falls on 9 April. Both SQL texts are built here because the table
    // is made once, before it is known which server a run will use.
    static const TTablaReporte t{
        .titulo = "Reporte de saldos detallados por cliente",
        .periodo = TPeriodo::DiasCompletos,
        .sentencia =
            {.select = TPorBase(SelectDesglosado(data::Kind::SqlServer), SelectDesglosado(data::Kind::MySql)),
             .desde = kDesde,
             .condiciones = Condiciones("cd", false),
             .cola = " ORDER BY numerocliente, cm.sucursal_cliente, idmovimiento, fecha_opera"},
        .faltantes = {"fecha_opera", "cm.sucursal sucursal"},
        .encabezado = Lineas(),
        .columnas =
            {
                {.titulo = "Ticket", .left = 0, .ancho = 60, .alinea = Align::Right,
                 .positivo = "num_documento"},
                {.titulo = "Factura", .left = 65, .ancho = 60, .alinea = Align::Right,
                 .positivo = "num_factura"},
                // the movement's code, then its description when it has one
                {.titulo = QString::fromUtf8("Operación"), .left = 130, .ancho = 170,
                 .reglas = {{"cod_movimiento", "", "", "{codigo}"},
                            {"descripcion_tipo", "", "", " {codigo}"}}},
                {.campo = "fecha_opera", .titulo = QString::fromUtf8("Fecha Operación"), .left = 305,
                 .ancho = 110, .mascara = "dd mmm yyyy hh:mm"},
                // payments fall due never
                {.titulo = "Fecha Vence", .left = 420, .ancho = 110, .mascara = "dd mmm yyyy hh:mm",
                 .masDias = {"fecha_opera", "dias_credito", "cod_movimiento", {"ABON", "ABDE"}}},
                {.campo = "importe", .titulo = "Importe", .left = 535, .ancho = 90, .mascara = kImporte,
                 .alinea = Align::Right, .sumaGrupo = kTotal, .sumaTotal = kTotal},
                {.campo = "saldo_afecta", .titulo = "Tipo Saldo", .left = 640, .ancho = 60},
            },
        .grupos = {{.campo = "llave_cliente", .pie = "TOTAL CLIENTE: {nombre}", .altoPie = 56,
                    .texto = QString::fromUtf8("CLIENTE: {numerocliente}   Suc: {sucursal_cliente}   Crédito "
                                               "{dias_credito} días   {nombre}"),
                    .sumas = SumasComprasAbonos()},
                   {.campo = "idmovimiento", .negrita = false, .pie = "Total  movimiento: {idmovimiento}",
                    .texto = "Movimiento: {idmovimiento}"}},
        .resumen = {.texto = "TOTAL GENERAL", .alto = 60, .topFaltantes = 62, .sumas = SumasComprasAbonos()},
        .prepara = Valida,
    };
    return t;
}

const TTablaReporte& Acumulado()
{
    // One row per customer number and branch. The sum is rounded and not its terms: three amounts
    // of 0.004 give 0.01, where rounding each first would give 0. The amount's title is a
    // placeholder, so the heading names the balance kind that was chosen.
    static const TTablaReporte t{
        .titulo = "Reporte de saldos a la fecha",
        .periodo = TPeriodo::DiasCompletos,
        .sentencia = {.select = TPorBase(" SELECT cm.numero_cliente numerocliente, cm.sucursal_cliente,"
                                         "round(SUM(importe_opera) ,2) as importe, c.nombre"),
                      .desde = kDesde,
                      .condiciones = Condiciones("cm", false),
                      .cola = " GROUP BY cm.numero_cliente, cm.sucursal_cliente, c.nombre"
                              " ORDER BY numerocliente,cm.sucursal_cliente"},
        .faltantes = {"fecha_opera", "cm.sucursal sucursal"},
        .encabezado = Lineas(),
        .columnas = {{.campo = "numerocliente", .titulo = "Cliente", .left = 0, .ancho = 60},
                     {.campo = "sucursal_cliente", .titulo = "Sucursal", .left = 65, .ancho = 50},
                     {.campo = "nombre", .titulo = "Nombre", .left = 120, .ancho = 350},
                     {.campo = "importe", .titulo = "{tipo_saldo}", .left = 480, .ancho = 110,
                      .mascara = kImporte, .alinea = Align::Right, .sumaTotal = kTotal}},
        .resumen = {.texto = "Total general"},
        .prepara = Valida,
    };
    return t;
}

// The five buckets: titles and columns.
QList<TColumna> Cubetas(double left)
{
    QList<TColumna> c;
    // The placeholders are answered by campoEncabezado from the chosen width. With 15 days they
    // read 1 a 15, 16 a 30, 31 a 45 and + 45, the same limits that SentenciaAntiguedad compares
    // with.
    const char* titulos[] = {"Importe\nNo Vencido", "Imp. Vencido\n1 a {n} días",
                             "Imp. Vencido\n{n1} a {n2} días", "Imp. Vencido\n{n21} a {n3} días",
                             "Imp. Vencido\n+ {n3} días"};
    // The field names Vence0 to Vence4 must match the column names in the SQL, both in the direct
    // select and in the sums over the work table. From a left of 355 the buckets start at 355,
    // 440, 525, 610 and 695.
    for (int i = 0; i < 5; ++i)
        c << TColumna{.campo = "Vence" + QString::number(i), .titulo = QString::fromUtf8(titulos[i]),
                      .left = left + i * 85, .ancho = 80, .mascara = kImporte, .alinea = Align::Right,
                      .sumaGrupo = kTotal, .sumaTotal = kTotal, .altoTitulo = 30};
    // No column of the query holds this total: it is the sum of the five buckets in the row. It
    // stands one step after the last, at 780 when the buckets begin at 355.
    c << TColumna{.titulo = "Total", .left = left + 5 * 85, .ancho = 85, .mascara = kImporte,
                  .alinea = Align::Right, .sumaGrupo = kTotal, .sumaTotal = kTotal, .altoTitulo = 30,
                  .formula = {"Vence0", "Vence1", "Vence2", "Vence3", "Vence4"}, .formulaDesdeCero = true};
    return c;
}

// EXISTS keeps one row per document however many detail rows it has; a join would repeat the
// document and count its amount more than once. The bracket of the sub-query is left open on
// purpose: CondicionesAntiguedad adds the detail conditions and then closes it.
const QString kDesdeAntiguedad =
    " FROM  clientes_cobrar_maestro cm, clientes c WHERE cm.numero_cliente = c.numero_cliente AND "
    "cm.sucursal_cliente = c.sucursal AND EXISTS (SELECT 1 FROM clientes_cobrar_detalle cd WHERE "
    "cd.sucursal=cm.sucursal and cd.id_movim_opera=cm.id_movim_opera and cd.numero_cliente=cm.numero_cliente and "
    "cd.sucursal_cliente=cm.sucursal_cliente AND (cod_movimiento <> 'ABON') AND (cod_movimiento <> 'ABDE') ";

QList<TCondicion> CondicionesAntiguedad()
{
    // the period and the balance kind are the detail rows'; the rest the document's
    QList<TCondicion> c = Condiciones("cm", true);
    // The entry holding ")" ends the EXISTS. The period and the two balance kinds stand before it,
    // where cd is in scope; branch, status and customer stand after it and refer to cm. The last
    // entry drops settled documents: a charge of 500 with -500 paid rounds to 0 and is not listed.
    QList<TCondicion> r{c[0], c[3], c[4], {"", ")"}, c[1], c[2], c[5],
                        {"", " AND round (importe_cargo+importe_abonado,2) <> 0"}};
    return r;
}

// The missing days of the ageing: the dates of the open documents' charge
// rows, read over the plain join (the statement keeps them in a sub-query).
TFaltantes FaltantesAntiguedad()
{
    // Here there is no sub-query to close, so the conditions can be used in their plain order,
    // without the bracket entry. The statement's test for a balance other than zero is repeated so
    // that both look at the same open documents.
    QList<TCondicion> c = Condiciones("cm", true);
    c << TCondicion{"", " AND round (importe_cargo+importe_abonado,2) <> 0"};
    return {.columna = "fecha_opera",
            .sucursal = "cm.sucursal sucursal",
            .desde = kDesde + " AND cd.sucursal = cm.sucursal AND (cod_movimiento <> 'ABON') AND "
                              "(cod_movimiento <> 'ABDE')",
            .condiciones = c};
}

QList<TLinea> LineasAntiguedad()
{
    QList<TLinea> l = Lineas();
    // Position 3 is the period line of Lineas; the bucket width is added after it.
    l[3].texto = QString::fromUtf8("{periodo}  Periodo Muestra Saldos= {n} días");
    return l;
}

const TTablaReporte& AntiguedadDetallada()
{
    static const TTablaReporte t = [] {
        // Built in a lambda because the bucket columns come from a function and have to be
        // appended to the fixed ones before the table becomes const.
        TTablaReporte r{
            .titulo = QString::fromUtf8("Antigüedad de saldos detallados por cliente"),
            .orientacion = report::Orientation::Landscape,
            .periodo = TPeriodo::DiasCompletos,
            .sentencia = {.select = TPorBase(SentenciaAntiguedad(data::Kind::SqlServer, true),
                                             SentenciaAntiguedad(data::Kind::MySql, true)),
                          .desde = kDesdeAntiguedad,
                          .condiciones = CondicionesAntiguedad(),
                          .cola = " ORDER BY numerocliente,cm.sucursal_cliente,cm.id_movim_opera"},
            .faltantes = FaltantesAntiguedad(),
            .encabezado = LineasAntiguedad(),
            .columnas = {{.campo = "id_movim_opera", .titulo = "Id.Movimiento", .left = 0, .ancho = 88},
                         // the invoice over the ticket
                         {.titulo = "Ticket / Factura", .left = 92, .ancho = 80,
                          .siPositivo = {{"num_factura", "{serie_factura}{num_factura}"},
                                         {"num_documento", "{num_documento}"}}},
                         {.campo = "fecha_opera", .titulo = QString::fromUtf8("Fecha Operación"), .left = 177,
                          .ancho = 80, .mascara = "dd mmm yyyy"},
                         {.campo = "fecha_vence", .titulo = "Fecha Vencimiento", .left = 262, .ancho = 85,
                          .mascara = "dd mmm yyyy"}},
            .altoColumnas = 34,
            .grupos = {{.campo = "llave_cliente", .pie = "TOTAL CLIENTE: {numerocliente}",
                        .texto = QString::fromUtf8("CLIENTE: {numerocliente}   Suc: {sucursal_cliente}   Crédito "
                                                   "{dias_credito} días   {nombre}")}},
            .resumen = {.texto = "TOTAL GENERAL"},
            .prepara = Valida,
        };
        // 355 clears the due date column, which ends at 262 + 85 = 347.
        r.columnas << Cubetas(355);
        return r;
    }();
    return t;
}

// The per-customer sums of the work table; MySQL reads "SUM (" as a call of
// an unknown function, SQL Server keeps its text.
QString SumasCubetas(data::Kind k)
{
    QString sql = " SELECT numero_cliente,sucursal_cliente,nombre,";
    // Aggregate supplies the function name with its opening bracket, and the ")" here closes it.
    // Each sum keeps its source's name, so the columns of Cubetas find it. The last one takes a
    // space instead of a comma because FROM comes next.
    for (int i = 0; i < 5; ++i)
        sql += " " + data::dialect::Aggregate(k, "SUM") + "Vence" + QString::number(i) + ") Vence" +
               QString::number(i) + (i < 4 ? ", " : " ");
    return sql;
}

const TTablaReporte& AntiguedadConcentrada()
{
    static const TTablaReporte t = [] {
        // The select has no conditions of its own: the page's filters were already applied when
        // prepara filled the table.
        TTablaReporte r{
            .titulo = QString::fromUtf8("Antigüedad de saldos concentrado por cliente"),
            .orientacion = report::Orientation::Landscape,
            .periodo = TPeriodo::DiasCompletos,
            .sentencia = {.select = TPorBase(SumasCubetas(data::Kind::SqlServer), SumasCubetas(data::Kind::MySql)),
                          .desde = " FROM :tabla_saldos",
                          .cola = " GROUP by numero_cliente,sucursal_cliente,nombre ORDER by numero_cliente"},
            .faltantes = FaltantesAntiguedad(),
            .encabezado = LineasAntiguedad(),
            .columnas = {{.campo = "numero_cliente", .titulo = "Cliente", .left = 0, .ancho = 60},
                         {.campo = "nombre", .titulo = "Nombre", .left = 65, .ancho = 250}},
            .altoColumnas = 34,
            .resumen = {.texto = "TOTAL GENERAL"},
            // the documents' ageing into this till's work table, dropped after the run
            .prepara =
                [](TfrmRepBase& f) {
                    // The range is checked before anything is created, so a refused run leaves the
                    // work table as it was.
                    if (!Valida(f) || !DMComun || !DMCorvanta)
                        return false;
                    // The select's :tabla_saldos is answered from the form's FTablasTrabajo, and
                    // only while that list holds exactly one name.
                    const QString tabla = f.TablaTrabajo(TSQLFijo("tmp_saldos_"));
                    // CREATE TABLE fails if a table of that name is left from before, so it is
                    // dropped first, and the run stops if that cannot be done.
                    if (!DMCorvanta->BorraTabla(tabla))
                        return false;
                    QString error;
                    const data::Kind k = TipoBase();
                    // MariaDB's float is single precision and would lose the
                    // cents of large balances; double is SQL Server's float
                    const QString monto = " " + data::dialect::DoubleType(k) + " NOT NULL";
                    // The date columns can be NOT NULL because the EXISTS admits only documents
                    // with a detail row, from which both dates are taken.
                    if (!DMComun->EjecutaSQL(
                            true, true,
                            "CREATE TABLE " + tabla +
                                " (Numero_Cliente int NOT NULL, Sucursal_Cliente varchar(3) NULL, Nombre varchar(60) NULL,"
                                " id_movim_opera int NOT NULL, dias_credito int NOT NULL, importe" + monto + ","
                                " fecha_opera datetime NOT NULL, fecha_vence datetime NOT NULL, dias_vencidos int NOT NULL,"
                                " Vence0" + monto + ", Vence1" + monto + ", Vence2" + monto + ","
                                " Vence3" + monto + ", Vence4" + monto + ")",
                            error))
                        return false;
                    // The page's filters are resolved here for the current form, the same FROM and
                    // conditions that the detailed ageing uses, so both designs cover the same
                    // documents.
                    const QString desde = f.DesdeDonde(kDesdeAntiguedad, CondicionesAntiguedad());
                    // INSERT matches by position: the column list must keep the order of
                    // SentenciaAntiguedad, from customer number to Vence4. It is called with false
                    // because the ticket, invoice and key columns have no place in the table.
                    // Valores puts the bucket limits into the text, and a failure here refuses the
                    // run.
                    return DMComun->EjecutaSQL(
                        true, true,
                        data::dialect::DatePrefix(k) + "INSERT INTO " + tabla +
                            " (Numero_Cliente,Sucursal_cliente,nombre,id_movim_opera,dias_credito,importe,fecha_opera,"
                            "fecha_vence,dias_vencidos,Vence0,Vence1,Vence2,Vence3,Vence4) " +
                            f.Valores(SentenciaAntiguedad(k, false)) + desde,
                        error);
                },
        };
        r.columnas << Cubetas(330);
        // This design has no groups, so the group sums that Cubetas sets are removed and the
        // report totals stay.
        for (TColumna& c : r.columnas)
            c.sumaGrupo.reset();
        return r;
    }();
    return t;
}

} // namespace

// Gives one row per open document with its age and its amount placed in one of five buckets. The
// text still holds :n, :n2 and :n3, which valor answers, and it stops before FROM, so the caller
// must add a source that defines cm and c.
QString SentenciaAntiguedad(data::Kind k, bool conDocumento)
{
    using namespace data::dialect;
    // the whole document key, so that the server reads the rows by its key
    const QString detalle = " from clientes_cobrar_detalle where sucursal=cm.sucursal and "
                            "numero_cliente=cm.numero_cliente and id_movim_opera=cm.id_movim_opera and "
                            "sucursal_cliente=cm.sucursal_cliente order by fecha_opera";
    // Wraps an expression into a sub-query that returns the value from the document's earliest
    // detail row. The row limit goes after SELECT in one dialect and at the end in the other,
    // hence both calls around the same text.
    auto primera = [&](const QString& expresion) {
        return "(select " + Top(k, 1) + expresion + detalle + Limit(k, 1) + ")";
    };
    const QString vence = AddDays(k, "fecha_opera", "c.dias_credito");
    // Days past the due date: zero or less means not yet due. The whole sub-query is repeated in
    // each CASE because a select list cannot refer to its own aliases.
    const QString d = primera(DaysUntilToday(k, vence)) + " ";
    const QString importe = "importe_cargo+importe_abonado";
    // Each limit belongs to the lower bucket, so a document falls in exactly one. With n = 15 the
    // limits are 15, 30 and 45: -3 days goes to Vence0, 15 to Vence1, 16 to Vence2, 45 to Vence3
    // and 46 to Vence4. The other buckets get 0, so the five add up to the document's balance.
    // That balance is charge plus payments, the payments being stored as negative.
    QString sql = "SELECT cm.numero_cliente numerocliente, cm.sucursal_cliente,c.nombre,cm.id_movim_opera,"
                  "c.dias_credito,round (" + importe + ",2) as importe," +
                  primera(DayMonthYearOfColumn(k, "fecha_opera")) + " fecha_opera," +
                  primera(DayMonthYearOfColumn(k, vence)) + " fecha_vence," + d + "dias," +
                  " CASE WHEN " + d + " <= 0 then " + importe + " ELSE 0 END Vence0, " +
                  " CASE WHEN (" + d + " > 0) and (" + d + "<= :n) then " + importe + " ELSE 0 END Vence1," +
                  " CASE WHEN (" + d + " > :n) and (" + d + "<= :n2) then " + importe + " ELSE 0 END Vence2," +
                  " CASE WHEN (" + d + " > :n2) and (" + d + "<= :n3) then " + importe + " ELSE 0 END Vence3," +
                  " CASE WHEN " + d + " > :n3 then " + importe + " ELSE 0 END Vence4";
    // Only the detailed design prints these. The shared tail already carries the closing bracket,
    // so each use opens "(select" and adds no bracket of its own.
    if (conDocumento) {
        // the document's movement is at its own branch, not the customer's
        const QString documento = " from movimientos_maestro where id_movimiento=cm.id_movim_opera and "
                                  "sucursal=cm.sucursal)";
        sql += ", (select num_documento" + documento + " num_documento, (select serie_factura" + documento +
               " serie_factura, (select num_factura" + documento + " num_factura, " + LlaveCliente(k, "cm");
    }
    return sql;
}

const TTablaReporte& TablaCteSaldo()
{
    // Holds the page and its answers but no statement or columns: those come from the table that
    // diseno returns. The lambdas therefore have to know the names used by all four designs.
    static const TTablaReporte tabla{
        .ventana = "Reporte de saldos",
        .titulo = "Reporte de saldos",
        .parametros = {TParametro::Sucursales},
        .periodo = TPeriodo::DiasCompletos,
        .alMostrar =
            [](TfrmRepBase& f) {
                if (auto* combo = f.findChild<QComboBox*>("cmbPeriodoSaldos")) {
                    // The ageing is switched off each time the page is shown. A change of index
                    // also runs the handler connected below, which enables the status, movement
                    // and balance groups again.
                    combo->setCurrentIndex(0);
                    const bool perfil = DMComun && DMComun->EsPerfil059();
                    // Without the profile the combo is hidden, and ConAntiguedad then answers
                    // false whatever its index.
                    combo->setVisible(perfil);
                    if (auto* rotulo = f.findChild<QLabel*>("lblPeriodoSaldos"))
                        rotulo->setVisible(perfil);
                }
            },
        .controles =
            [](TfrmRepBase& f, QBoxLayout& capa) {
                AgregaRangoClientes(f, capa, "Cliente", "Todos", true);
                AgregaCasilla(capa, "cbxDesglosaMovimiento", "Desglosar movimientos", true);
                auto* estatus = new QGroupBox("Estatus");
                auto* capaEstatus = new QHBoxLayout(estatus);
                auto* todoEstatus = new QCheckBox("Todos");
                todoEstatus->setObjectName("cbxTodoEstatus");
                todoEstatus->setChecked(true);
                auto* cmbEstatus = new QComboBox;
                cmbEstatus->setObjectName("cmbEstatus");
                cmbEstatus->addItems({"P   POR PAGAR", "C   COBRADO", "L   CANCELADO"});
                cmbEstatus->setEnabled(false);
                capaEstatus->addWidget(todoEstatus);
                capaEstatus->addWidget(cmbEstatus);
                capa.addWidget(estatus);
                QObject::connect(todoEstatus, &QCheckBox::toggled, cmbEstatus, [=](bool todos) {
                    cmbEstatus->setEnabled(!todos);
                    if (todos)
                        cmbEstatus->setCurrentIndex(0);
                    else
                        cmbEstatus->setFocus();
                });
                auto* periodo = new QGroupBox("Periodo");
                auto* capaPeriodo = new QHBoxLayout(periodo);
                QCheckBox* todoPeriodo = AgregaCasilla(*capaPeriodo, "cbxPeriodoTodo", "Todos", true);
                capa.addWidget(periodo);
                auto fechas = [&f, todoPeriodo] {
                    f.dtpFechaIni->setEnabled(!todoPeriodo->isChecked());
                    f.dtpFechaFin->setEnabled(!todoPeriodo->isChecked());
                };
                // This must be connected before the handler that sets the focus: slots run in the
                // order of connection, and a disabled date box cannot take the focus.
                QObject::connect(todoPeriodo, &QCheckBox::toggled, todoPeriodo, fechas);
                // unticked, the period is typed from its start
                QObject::connect(todoPeriodo, &QCheckBox::toggled, todoPeriodo, [&f](bool todos) {
                    if (!todos)
                        f.dtpFechaIni->setFocus();
                });
                // The box is created ticked and sends no signal for it, so the dates are set to
                // match by hand.
                fechas();
                auto* fila = new QHBoxLayout;
                auto* rotulo = new QLabel(QString::fromUtf8("Mostrar Antigüedad de Saldos:"));
                rotulo->setObjectName("lblPeriodoSaldos");
                auto* ancho = new QComboBox;
                ancho->setObjectName("cmbPeriodoSaldos");
                // The texts are also data: AnchoPeriodo reads the number at the start, and
                // ConAntiguedad takes the first entry to mean no ageing.
                ancho->addItems({"N  NINGUNO", "7   DIAS", "15 DIAS", "30 DIAS"});
                fila->addWidget(rotulo);
                fila->addWidget(ancho);
                capa.addLayout(fila);
                // The positions are compared by number in bandera and campoEncabezado, so the
                // order of the options here is part of their meaning.
                TGrupoRadio* movto = AgregaOpciones(capa, "rgpTipoMovto", "Tipo de movimiento",
                                                    {"Cargos", "Abonos", "Todos"}, 0);
                TGrupoRadio* saldo = AgregaOpciones(capa, "rgbTipoSaldo", "Tipo de saldo",
                                                    {"Ambos", "Saldo 1", "Saldo 2"}, 0);
                // the ageing takes every status, movement and balance
                QObject::connect(ancho, &QComboBox::currentIndexChanged, ancho, [=](int i) {
                    const bool antiguedad = i > 0;
                    // The neutral choices are set before the groups are disabled, so that the
                    // balance and status filters are off and the heading says so. Going back to
                    // "NINGUNO" enables the groups but keeps these values; the earlier ones are
                    // not restored.
                    if (antiguedad) {
                        todoEstatus->setChecked(true);
                        movto->FijaItemIndex(2);
                        saldo->FijaItemIndex(0);
                    }
                    estatus->setEnabled(!antiguedad);
                    movto->setEnabled(!antiguedad);
                    saldo->setEnabled(!antiguedad);
                });
            },
        .valor =
            [](const TfrmRepBase& f, const QString& nombre, QString& sql) {
                // Worked out for every name, though only the bucket limits use it: 7 days gives 7,
                // 14 and 21.
                const int n = AnchoPeriodo(f);
                if (nombre == QLatin1String("cte_ini"))
                    sql = data::Quote(NumeroClienteInicial(f));
                else if (nombre == QLatin1String("cte_fin"))
                    sql = data::Quote(NumeroClienteFinal(f));
                else if (nombre == QLatin1String("estatus"))
                    sql = data::Quote(CodigoEstatus(f));
                else if (nombre == QLatin1String("n"))
                    sql = data::Quote(n);
                else if (nombre == QLatin1String("n2"))
                    sql = data::Quote(2 * n);
                else if (nombre == QLatin1String("n3"))
                    sql = data::Quote(3 * n);
                else if (nombre == QLatin1String("tabla_saldos") && f.FTablasTrabajo.size() == 1)
                    sql = f.FTablasTrabajo.front();
                else
                    return false;
                return true;
            },
        .bandera =
            [](const TfrmRepBase& f, const QString& nombre, bool& si) {
                // A name's answer says whether its condition enters the statement. The period and
                // status boxes mean "all", so their conditions apply when the box is not ticked.
                // Balance option 0 and movement option 2 match neither of their tests and so
                // filter nothing.
                const auto* estatus = f.findChild<QCheckBox*>("cbxTodoEstatus");
                if (nombre == QLatin1String("periodo"))
                    si = !Marcada(f, "cbxPeriodoTodo");
                else if (nombre == QLatin1String("estatus"))
                    si = estatus && !estatus->isChecked();
                else if (nombre == QLatin1String("saldo1"))
                    si = Opcion(f, "rgbTipoSaldo") == 1;
                else if (nombre == QLatin1String("saldo2"))
                    si = Opcion(f, "rgbTipoSaldo") == 2;
                else if (nombre == QLatin1String("clientes"))
                    si = FiltraClientes(f);
                else if (nombre == QLatin1String("cargos"))
                    si = Opcion(f, "rgpTipoMovto") == 0;
                else if (nombre == QLatin1String("abonos"))
                    si = Opcion(f, "rgpTipoMovto") == 1;
                else
                    return false;
                return true;
            },
        .campoEncabezado =
            [](const TfrmRepBase& f, const QString& nombre, QString& texto) {
                // Besides the limits used in the SQL, the titles need the first day of the next
                // bucket: with n = 7, n1 is 8 and n21 is 15, which gives 8 a 14 and 15 a 21.
                const int n = AnchoPeriodo(f);
                const auto* estatus = f.findChild<QCheckBox*>("cbxTodoEstatus");
                if (nombre == QLatin1String("clientes"))
                    texto = FiltraClientes(f) ? ClienteInicial(f) + " al " + ClienteFinal(f) : QString("Todos");
                else if (nombre == QLatin1String("estatus"))
                    texto = !estatus || estatus->isChecked()
                                ? QString("Todos")
                                : f.findChild<QComboBox*>("cmbEstatus")->currentText();
                else if (nombre == QLatin1String("periodo")) {
                    // Follows the same box as the period condition, so the heading never prints
                    // dates that were not applied.
                    if (Marcada(f, "cbxPeriodoTodo")) {
                        texto = "Todas las fechas";
                    } else {
                        QString ini, fin;
                        FechaMesAbreviado(QString(), " ", f.dtpFechaIni->date(), ini);
                        FechaMesAbreviado(QString(), " ", f.dtpFechaFin->date(), fin);
                        texto = "Del " + ini + " al " + fin;
                    }
                } else if (nombre == QLatin1String("tipo_movto"))
                    texto = QStringList{"Cargos", "Abonos", "Cargos y Abonos"}.value(Opcion(f, "rgpTipoMovto"));
                else if (nombre == QLatin1String("tipo_saldo"))
                    texto = QStringList{"Saldo Total", "Saldo 1", "Saldo 2"}.value(Opcion(f, "rgbTipoSaldo"));
                else if (nombre == QLatin1String("n"))
                    texto = QString::number(n);
                else if (nombre == QLatin1String("n1"))
                    texto = QString::number(n + 1);
                else if (nombre == QLatin1String("n2"))
                    texto = QString::number(2 * n);
                else if (nombre == QLatin1String("n21"))
                    texto = QString::number(2 * n + 1);
                else if (nombre == QLatin1String("n3"))
                    texto = QString::number(3 * n);
                else
                    return false;
                return true;
            },
        .diseno =
            [](const TfrmRepBase& f) -> const TTablaReporte& {
                const bool desglosa = Marcada(f, "cbxDesglosaMovimiento");
                // The ageing is asked first, and the breakdown box then chooses between detail and
                // sums in either case. The reference stays valid after the return because each
                // design is a static local of its function.
                if (ConAntiguedad(f))
                    return desglosa ? AntiguedadDetallada() : AntiguedadConcentrada();
                return desglosa ? Desglosado() : Acumulado();
            },
    };
    return tabla;
}
