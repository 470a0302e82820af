/*
 * Works out a one-page statement of a business for a period and a range of branches: sales,
 * purchases, profit, customer balances and how the stock value changed. Prepara runs the queries
 * and leaves the figures in one static record, Arma then supplies a single row so that the page
 * prints once, and Disena writes the figures as lines of text. Prepara must therefore come first,
 * and it stops with false at the first query that fails. The record and the stored sales condition
 * are shared by the whole process, so two runs at the same time would overwrite each other.
 */
#include "reports/CvnRepEstadoNegocio.h"

#include <QComboBox>
#include <QDateEdit>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/TPString.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "reports/CvnExistenciasAFecha.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnPiezasExistencias.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace reportes {

// Returns arrive as negative amounts, so adding them takes them off. With gross sales of 1000,
// returns of -100 and a cost of 600, the net is 900 and the profit 300: 33.33 % of the price, or
// 50 % over the cost. A divisor of 0 gives 0 %. The sales, purchase, cost and credit figures must
// be loaded before the call.
void TEstadoNegocio::Calcula(bool porPrecio)
{
    ventasNetas = ventasBrutas + devolucionesClientes;
    comprasNetas = comprasBrutas + devolucionesProveedores;
    utilidad = ventasNetas - costoVenta;
    if (porPrecio)
        porcentajeUtilidad = ventasNetas != 0 ? (ventasNetas - costoVenta) * 100 / ventasNetas : 0;
    else
        porcentajeUtilidad = costoVenta != 0 ? (ventasNetas / costoVenta - 1) * 100 : 0;
    porCobrar = cargos + pagos + rebajas;
}

// Finds the part of the closing stock that the movements do not explain. An opening value of 1000,
// purchases of 500 and a cost of sales of 600 lead to 900; if the closing value is 920, the
// revaluation is 20. It needs both stock values and all the movement figures.
void TEstadoNegocio::Revalua()
{
    // What leaves the stock by adjustment, transfer or return to a supplier is already negative,
    // so it is added too; only the cost of sales is positive and is subtracted. The cost of
    // services is added back because it is part of that cost but never was in the stock.
    const double movimientos = inventarioInicial + comprasBrutas - costoVenta + costoServicios +
                               ajustesEntrada + ajustesSalida + devolucionesProveedores +
                               traspasosEntrada + traspasosSalida;
    // + 0.0 turns a -0 into 0: the line never reads "-0.00"
    revaluacion = redondeo::Redondea(inventarioFinal - movimientos, redondeo::kCentavos) + 0.0;
}

} // namespace reportes

namespace {

using reportes::TEstadoNegocio;

// The figures of the window's last run.
TEstadoNegocio& Cifras()
{
    static TEstadoNegocio cifras;   // estado: proceso: one run's figures; each run sets them before printing
    return cifras;
}

// Keeps the from and where part of the sales query between Prepara, which builds it, and Arma,
// which hands it on.
QString& DesdeDondeVentas()
{
    static QString texto;   // estado: proceso: one run's figures; each run sets them before printing
    return texto;
}

// The stock valuation and the lines of movements without an amount both take their cost column
// from here, so they are valued alike.
QString Costo(const TfrmRepBase& f)
{
    return reportes::ColumnaCosto(f.Opcion("rdgTipoCosto"));
}

// With an empty alias the column is left unqualified. The text begins with AND and must follow
// another condition.
QString RangoSucursales(TfrmRepBase& f, const QString& alias)
{
    const QString campo = alias.isEmpty() ? QStringLiteral("sucursal") : alias + ".sucursal";
    return f.Valores(" AND " + campo + " >= :sucursal_ini AND " + campo + " <= :sucursal_fin");
}

// Reads the first row of a statement; false (shown and logged) when it fails.
bool Lee(const QString& sql, const std::function<void(data::Query&)>& lee)
{
    QString error;
    // A query of its own keeps this reading apart from the shared queries of the data module.
    data::Query q(DMComun->Conexion0());
    if (!DMComun->AbreConsulta(true, true, q, sql, error))
        return false;
    // An empty result is no failure: the callback is skipped, the figure keeps the value it had
    // and the result is true.
    if (!q.IsEmpty())
        lee(q);
    return true;
}

// The stock value of the branch range at 00:00 of the date: rebuilt from
// the movements before it, or today's stock rows without attributes when
// `hoy`.
bool ValorInventario(TfrmRepBase& f, const QDate& fecha, bool hoy, double& valor)
{
    // Set first, so that a failure leaves 0 and not the value of an earlier call.
    valor = 0;
    const data::Kind k = TipoBase();
    const QString tabla = f.TablaTrabajo("tmp_reporte_negocio_");
    QString error;
    // The work table is dropped and created again on each call. Prepara calls twice in a run, and
    // rows of the opening valuation must not be added into the closing one.
    if (!DMCorvanta->BorraTabla(tabla) ||
        !DMComun->EjecutaSQL(true, true, existencias::SentenciaCreaTabla(k, tabla), error))
        return false;
    const QString E = data::Quote("");
    f.Avance(0, "Obteniendo articulos de movimientos");
    // Seeds the work table with one row for each active article, attribute pair and branch of the
    // range; the calculation below then values the table.
    if (!DMComun->EjecutaSQL(
            true, true,
            data::dialect::DatePrefix(k) + " INSERT INTO " + tabla +
                " (cod_articulo,cod_atributo1,cod_atributo2,nombre_articulo,sucursal) SELECT distinct "
                " ae.cod_articulo,ae.cod_atributo1,ae.cod_atributo2,am.descripcion_larga,ae.sucursal"
                " FROM articulos_maestro am, articulos_existencias ae WHERE am.cod_articulo = "
                "ae.cod_articulo AND am.activo=" + data::Quote("S") + " " +
                (hoy ? " AND (ae.cod_atributo1=" + E + " AND ae.cod_atributo2= " + E + ")" : QString()) +
                RangoSucursales(f, "ae"),
            error))
        return false;
    existencias::TOpciones o;
    o.tabla = tabla;
    o.hasta = QDateTime(fecha, QTime(0, 0));
    o.actual = hoy;
    o.costo = Costo(f);
    // Only valor_costo is summed at the end, so prices are not asked for.
    o.precio = false;
    o.sucursalIni = TfrmRepBase::CodigoCombo(*f.cmbSucursalIni);
    o.sucursalFin = TfrmRepBase::CodigoCombo(*f.cmbSucursalFin);
    // the form's one status panel
    o.textos = [fecha](const existencias::TAvance& a, int& panel, QString& texto) {
        using existencias::TPaso;
        panel = 0;
        const bool existencia = a.columna == QLatin1String("existencia");
        const bool costo = a.columna == QLatin1String("costo");
        switch (a.paso) {
        case TPaso::Actual:
            texto = QStringLiteral("Obteniendo existencias y costos de articulos");
            return true;
        case TPaso::Sucursal:
            texto = "Obteniendo existencias y costos de articulos de sucursal " + a.sucursal + " al " +
                    FormateaFechaHora(QStringLiteral("dd mmm yyyy"), QDateTime(fecha, QTime(0, 0)));
            return true;
        case TPaso::ConAtributos:
            texto = QStringLiteral("Procesando movimientos de articulos con atributos");
            return true;
        case TPaso::FinSucursales:
            texto = QString::fromUtf8("Totalizando movimientos de artículos");
            return true;
        case TPaso::Completa:
            texto = QStringLiteral("Obteniendo existencias y costos de articulos sin atributos ni movimientos");
            return true;
        case TPaso::CompletaSinAtributos:
        case TPaso::CompletaConAtributos:
            // The text is chosen for any column, but the result is true only for existencia and
            // costo, so steps on other columns show nothing.
            texto = existencia ? QStringLiteral("Totalizando existencias de articulos sin movimientos")
                               : QStringLiteral("Totalizando costos de articulos sin movimientos");
            return existencia || costo;
        case TPaso::CompletaExistencias:
            texto = existencia ? QStringLiteral("Procesando articulos sin movimientos")
                               : QStringLiteral("Totalizando costos de articulos sin movimientos");
            return existencia || costo;
        case TPaso::Valores:
            texto = QStringLiteral("Totalizando articulos sin movimientos");
            return true;
        default:
            return false;
        }
    };
    // A named local lives until the function returns and so spans the calculation and the sum; an
    // unnamed object would end on this line.
    const reportes::TProceso proceso(f);
    const existencias::TResultado r = reportes::CalculaExistencias(f, o);
    // Any end other than Completo counts as a failure, so a partly filled table is never summed.
    if (r.fin != existencias::TFin::Completo)
        return false;
    return Lee("select " + data::dialect::Aggregate(k, "sum") + "valor_costo) valor_costo from " +
                   tabla,
               [&valor](data::Query& q) { valor = q.Fields(0).AsFloat(); });
}

// Fills the figures in order: opening stock, credit, movements, sales, profit, closing stock,
// revaluation. The later steps use the results of the earlier ones, and the first failure returns
// false with the rest still at 0.
bool Prepara(TfrmRepBase& f)
{
    if (!DMComun || !DMCorvanta)
        return false;
    TEstadoNegocio& c = Cifras();
    // The record is static and still holds the last run. It is cleared because the statements for
    // headers without an amount add to its figures.
    c = {};
    const data::Kind k = TipoBase();
    const QString p = data::dialect::DatePrefix(k);
    // This text opens two parentheses, so each use has to close with "),2)" to end the sum and
    // round it to 2 decimals.
    const QString round = data::dialect::Pick(k, "round (SUM (", "round(SUM(");
    const QString sucursales = f.Bandera("sucursales")
                                   ? f.Valores(" AND  mm.sucursal >= :sucursal_ini AND  mm.sucursal <= "
                                               ":sucursal_fin")
                                   : QString();
    // The destructor empties the progress text on every way out of the function, early returns
    // included.
    struct Limpia {
        TfrmRepBase& f;
        ~Limpia() { f.Avance(0, QString()); }
    } limpia{f};

    const QDate inicio = f.dtpFechaIni->date();
    // The opening value is that of 00:00 of the first day. If that day is today or later, the
    // current stock rows are used; if today is the 10th and the period starts on the 9th, the
    // value is rebuilt from movements.
    if (!ValorInventario(f, inicio, !(HoyReloj() > inicio), c.inventarioInicial))
        return false;

    f.Avance(0, QString::fromUtf8("Obteniendo información de operaciones de crédito"));
    // The text from Aggregate already holds the opening parenthesis, so each use supplies only the
    // closing one.
    const QString suma = data::dialect::Aggregate(k, "sum");
    // There is no date condition here: the credit figures cover all operations of the chosen
    // branches, not just those of the period.
    if (!Lee(p + "select " + suma + "case when importe_opera >= 0 then importe_opera else 0 end) "
                 "importe_cargos, " + suma + "case when importe_opera < 0 then importe_opera else 0 "
                 "end) importe_abonos, " + suma + "case when estatus=" + data::Quote("L") +
                 " and importe_opera >= 0 then importe_opera else 0 end) importe_cargo_cancelado, " +
                 suma + "case when estatus=" + data::Quote("L") + " and importe_opera < 0 then "
                 "importe_opera else 0 end) importe_abono_cancelado from clientes_cobrar_detalle cd, "
                 "clientes_cobrar_maestro cm WHERE cm.id_movim_opera=cd.id_movim_opera and "
                 "cm.numero_cliente=cd.numero_cliente and cm.sucursal_cliente=cd.sucursal_cliente" +
                 (f.Bandera("sucursales")
                      ? f.Valores(" AND cm.sucursal >= :sucursal_ini AND cm.sucursal <= :sucursal_fin")
                      : QString()),
             [&c](data::Query& q) {
                 c.cargos = q.FieldByName("importe_cargos").AsFloat();
                 // Cancelled charges are moved from the payments line to the reductions line. With
                 // charges of 500, credits of -300 and 50 cancelled, payments show -250 and
                 // reductions -50, and the balance is still 200.
                 const double cancelado = q.FieldByName("importe_cargo_cancelado").AsFloat();
                 c.pagos = q.FieldByName("importe_abonos").AsFloat() + cancelado;
                 c.rebajas = -cancelado;
             }))
        return false;

    // When costs include tax nothing would be gained by a second query: the text put into the sum
    // takes the movement's taxes off, and otherwise it subtracts 0.
    const QString impuestoCosto =
        CostosIncluyenImpuesto() ? QStringLiteral(" (total_iva + total_ieps) ") : QStringLiteral(" 0 ");
    struct Movimiento {
        const char* texto;
        double* cifra;
        QString condiciones;
        QString signo;
    };
    const QString entrada = " and tipo_movim in (" + data::Quote("E") + ")";
    const QString salida = " and tipo_movim in (" + data::Quote("S") + ")";
    const QString negativo = QStringLiteral(" AND total_movimiento < 0");
    const QString positivo = QStringLiteral(" AND total_movimiento >= 0");
    auto pide = [](const QStringList& valores) {
        return " and pide_provedor in (" + data::QuoteList(valores) + ")";
    };
    // Each entry pairs a progress text and a target figure with the conditions that select its
    // movements. The sign of the total separates purchases from returns to suppliers; a total of 0
    // falls on the positive side and adds nothing here.
    const Movimiento movimientos[] = {
        {"Obteniendo información de compras", &c.comprasBrutas, pide({"S", "P"}), negativo},
        {"Obteniendo información de devoluciones a proveedores", &c.devolucionesProveedores,
         pide({"S", "P"}), positivo},
        {"Obteniendo información de Ajustes de Entrada", &c.ajustesEntrada, entrada + pide({"N"}),
         negativo},
        {"Obteniendo información de Ajustes de Salida", &c.ajustesSalida, salida + pide({"N"}), positivo},
        {"Obteniendo información de Traspasos de Entrada", &c.traspasosEntrada, entrada + pide({"E"}),
         negativo},
        {"Obteniendo información de Traspasos de Salida", &c.traspasosSalida, salida + pide({"E"}),
         positivo},
    };
    for (const Movimiento& m : movimientos) {
        f.Avance(0, QString::fromUtf8(m.texto));
        double* cifra = m.cifra;
        // The stored sign is turned: a purchase held as -250 becomes 250, and a return to a
        // supplier held as 40 becomes -40. Both ends of the period are included.
        if (!Lee(p + "SELECT " + round + "total_movimiento-" + impuestoCosto + "),2) as total FROM "
                     "movimientos_maestro mm, movimientos_tipos mt WHERE mm.cod_movimiento="
                     "mt.codigo_movimiento AND fecha_hora_movim >= " + f.Valores(":desde") +
                     " AND fecha_hora_movim <= " + f.Valores(":hasta") + sucursales +
                     " and tipo_opera in (" + data::Quote("M") + ")" + m.condiciones + m.signo,
                 [cifra](data::Query& q) { *cifra = -q.Fields(0).AsFloat(); }))
            return false;
    }
    // A header of no amount (a count, a transfer between attribute rows) is
    // valued by its lines at the run's cost, what came in apart from what
    // went out: else the closing stock misses what the count changed.
    const QString valor = "md.cantidad * md." + Costo(f);
    struct Lineas {
        const char* pide;
        double* entra;
        double* sale;
    };
    // Runs after the loop above, which assigns its figures, because this one adds to them. Only
    // headers with a total of 0 are read, so nothing counts twice. A count with 5 units in and 2
    // out at a cost of 10 adds 50 to the entries and -20 to the exits; the quantity already has
    // the right sign.
    for (const Lineas& l : {Lineas{"N", &c.ajustesEntrada, &c.ajustesSalida},
                            Lineas{"E", &c.traspasosEntrada, &c.traspasosSalida}}) {
        double* entra = l.entra;
        double* sale = l.sale;
        if (!Lee(p + "SELECT " + round + "case when md.cantidad > 0 then " + valor +
                     " else 0 end),2) as entra, " + round + "case when md.cantidad < 0 then " + valor +
                     " else 0 end),2) as sale FROM movimientos_maestro mm, movimientos_detalle md, "
                     "movimientos_tipos mt WHERE mm.id_movimiento=md.id_movimiento and "
                     "mm.sucursal=md.sucursal and mm.cod_movimiento=mt.codigo_movimiento AND "
                     "fecha_hora_movim >= " + f.Valores(":desde") + " AND fecha_hora_movim <= " +
                     f.Valores(":hasta") + sucursales + " and tipo_opera in (" + data::Quote("M") + ")" +
                     pide({QString::fromLatin1(l.pide)}) + " AND mm.total_movimiento = 0",
                 [entra, sale](data::Query& q) {
                     *entra += q.Fields(0).AsFloat();
                     *sale += q.Fields(1).AsFloat();
                 }))
            return false;
    }

    f.Avance(0, QString::fromUtf8("Obteniendo información de operaciones de ventas y devoluciones"));
    const QString neto = reportes::TerminosImpuesto().neto;
    const bool costoConImpuesto = CostosIncluyenImpuesto();
    // The average cost comes first and the last cost second, an order that the reading by position
    // below depends on. Quantities are negated because sales are stored as negative. If costs
    // include tax, it is divided out: 116 at 16 % becomes 100.
    const QString costos =
        costoConImpuesto
            ? round + "cantidad*-1 * md.costo_promedio / (1 + im.porcentaje / 100) ),2) costo_promedio," +
                  round + "cantidad*-1 * md.costo_ultima_entrada / (1 + im.porcentaje / 100) ),2) "
                          "costo_ultima_entrada "
            : round + "cantidad * -1 * costo_promedio),2) as costo_promedio, " + round +
                  "cantidad * -1 * costo_ultima_entrada),2) as costo_ultima_entrada ";
    // returns apart: the lines below 0 are the customers' returns
    const QString medidas = round + "total_neto-" + neto + "),2) as total_venta_neta, " + round +
                            "CASE WHEN total_neto > 0 THEN total_neto-" + neto +
                            " ELSE 0 END),2) as ventas_brutas, " + round +
                            "CASE WHEN total_neto < 0 THEN total_neto-" + neto +
                            " ELSE 0 END),2) as devoluciones, " + costos;
    // The tax table and its join condition are both present or both empty. The table without the
    // condition would repeat each line once per tax.
    const QString tablaImpuesto = costoConImpuesto ? QStringLiteral(", impuestos im ") : QString();
    const QString uneImpuesto =
        costoConImpuesto ? QStringLiteral(" and md.codigo_iva=im.cod_impuesto ") : QString();
    // Sales are dated by fecha_hora_corte, unlike the other movements, which go by
    // fecha_hora_movim. Lines marked as components are left out.
    const QString condiciones = " AND fecha_hora_corte >= " + f.Valores(":desde") +
                                " AND fecha_hora_corte <= " + f.Valores(":hasta") + sucursales +
                                " and tipo_opera in (" + data::QuoteList({"V", "A", "T"}) + ")" +
                                " and es_un_componente=" + data::Quote("N");
    // In medidas, positions 0 to 2 are net sales, gross sales and returns; 3 is the average cost
    // and 4 the last cost. Option 0 or 1 added to 3 therefore picks the chosen cost.
    const int columna = f.Opcion("rdgTipoCosto");
    // Selects the articles that are not kept in stock, except kits. Their cost is part of the cost
    // of sales, which is why Revalua needs it apart.
    const QString servicios = " FROM movimientos_maestro mm, movimientos_detalle md, articulos_maestro am " +
                              tablaImpuesto +
                              " WHERE mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal and "
                              "md.codigo_articulo=am.cod_articulo " + uneImpuesto + condiciones +
                              " and (inventariable=" + data::Quote("N") + " and not " +
                              CondicionKit(QStringLiteral("tiene_componentes")) + ")";
    if (!Lee(p + "SELECT " + medidas + servicios,
             [&c, columna](data::Query& q) { c.costoServicios = q.Fields(3 + columna).AsFloat(); }))
        return false;
    // Set before the query that uses it and kept for Arma. It has no article filter, so the cost
    // read from it includes the services.
    DesdeDondeVentas() = " FROM movimientos_maestro mm, movimientos_detalle md " + tablaImpuesto +
                         " WHERE mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal " +
                         uneImpuesto + condiciones;
    // The cost is net of returns, because a returned line has the opposite sign of quantity and
    // lowers the sum.
    if (!Lee(p + "SELECT " + medidas + DesdeDondeVentas(), [&c, columna](data::Query& q) {
            c.ventasBrutas = q.FieldByName("ventas_brutas").AsFloat();
            c.devolucionesClientes = q.FieldByName("devoluciones").AsFloat();
            c.costoVenta = q.Fields(3 + columna).AsFloat();
        }))
        return false;
    // Option 0 relates the profit to the price and any other to the cost. The call comes after
    // sales, purchases and credit are loaded, as it uses all of them.
    c.Calcula(f.Opcion("rdgCalculoUtilidad") == 0);
    // The closing stock is the stock's value at the end of the last day, as
    // Existencias shows it for that day: the movements above miss what a
    // receipt over a negative stock revalues at its new cost.
    const QDate fin = f.dtpFechaFin->date();
    // The start of the following day takes in the whole last day: a period ending on 31 March is
    // valued at 00:00 of 1 April. If the last day is today or later, the current stock rows are
    // used.
    if (!ValorInventario(f, fin.addDays(1), !(HoyReloj() > fin), c.inventarioFinal))
        return false;
    c.Revalua();
    return true;
}

// One row: the frame prints the page from it.
QString Arma(TfrmRepBase&, QString& desdeDonde)
{
    // The sales condition goes back through desdeDonde, while the statement itself reads no sales:
    // it gives one constant row, with FROM dual where the database needs a table.
    desdeDonde = DesdeDondeVentas();
    return "SELECT 1 as pagina" + data::dialect::Pick(TipoBase(), QString(), " FROM dual");
}

// Formats with two decimals and fills on the left up to 14 characters, so 1234.5 becomes
// "1,234.50" after the filling.
QString Importe(double valor)
{
    return RellenaIzquierda(FormateaNumero("#,##0.00", valor), 14);
}

// Reads only what Prepara left in the static record and runs no query. The three heading items are
// declared with empty texts in the table and get their content here.
void Disena(report::Report& r, TfrmRepBase& f)
{
    const TEstadoNegocio& c = Cifras();
    QString desde, hasta;
    r.FindItem("QRLblPeriodo")->text = "Del " + FormateaFechaHora("dd mmm yyyy hh:nn", f.FFechaInicial) +
                                       " al " + FormateaFechaHora("dd mmm yyyy hh:nn", f.FFechaFinal);
    const QString ini = QuitaEspacios(f.cmbSucursalIni->currentText());
    const QString fin = QuitaEspacios(f.cmbSucursalFin->currentText());
    // The same branch at both ends is printed once; otherwise the two names are joined as a range.
    r.FindItem("QRLblSucursal")->text = "Sucursal : " + (ini == fin ? ini : ini + " a " + fin);
    // the cost's name as the other reports print it, not its column's
    r.FindItem("QRLblTipoCosto")->text =
        QStringLiteral("Tipo Costo: ") + (f.Opcion("rdgTipoCosto") == 1 ? "Ultimo costo" : "Costo promedio");

    report::Band* detalle = r.FindBand("qrdetail");
    // The band is emptied first, so the page holds only the lines added below.
    detalle->items.clear();
    double top = 0;
    // Both helpers share top by reference and move it down, 22 for a title and 16 for a line, so
    // the order of the calls is the order on the page.
    auto seccion = [&](const QString& titulo) {
        report::Item i;
        i.text = titulo;
        i.top = top + 4;
        i.width = 300;
        i.font.bold = true;
        detalle->Add(i);
        top += 22;
    };
    // Adds two items at the same height: the text from 20 and the figure right-aligned in a field
    // that ends at 390.
    auto linea = [&](const QString& texto, const QString& cifra) {
        report::Item t;
        t.text = texto;
        t.top = top;
        t.left = 20;
        t.width = 250;
        detalle->Add(t);
        report::Item v;
        v.text = cifra;
        v.top = top;
        v.left = 280;
        v.width = 110;
        v.align = report::Align::Right;
        detalle->Add(v);
        top += 16;
    };
    seccion("VENTAS");
    linea("Ventas Brutas", Importe(c.ventasBrutas));
    linea("Devoluciones de Clientes", Importe(c.devolucionesClientes));
    linea("Ventas Netas", Importe(c.ventasNetas));
    seccion("COMPRAS");
    linea("Compras Brutas", Importe(c.comprasBrutas));
    linea("Devoluciones a Proveedores", Importe(c.devolucionesProveedores));
    linea("Compras Netas", Importe(c.comprasNetas));
    seccion("UTILIDADES");
    linea("Ventas Netas", Importe(c.ventasNetas));
    linea("Costo de Venta Neto", Importe(c.costoVenta));
    linea("Utilidad", Importe(c.utilidad));
    linea("% Utilidad", RellenaIzquierda(FormateaNumero("#,##0.00", c.porcentajeUtilidad) + "%", 14));
    seccion("CLIENTES por cobrar");
    linea("Adeudo de Clientes", Importe(c.cargos));
    linea("Pagos de Clientes", Importe(c.pagos));
    linea("Rebajas y devoluciones", Importe(c.rebajas));
    linea("Por Cobrar", Importe(c.porCobrar));
    seccion("INVENTARIO");
    linea("Inventario Inicial", Importe(c.inventarioInicial));
    linea("Compras Brutas", Importe(c.comprasBrutas));
    // The cost is printed as negative here because it leaves the stock. The lines from the opening
    // stock to the revaluation thus add up to the closing stock, up to rounding.
    linea("Costo de Venta Neto", Importe(-c.costoVenta));
    linea("Costo de Venta Neto Servicios", Importe(c.costoServicios));
    linea("Ajustes de Entrada", Importe(c.ajustesEntrada));
    linea("Ajustes de Salida", Importe(c.ajustesSalida));
    linea("Devoluciones a Proveedores", Importe(c.devolucionesProveedores));
    linea("Traspasos de Entrada", Importe(c.traspasosEntrada));
    linea("Traspasos de  Salida", Importe(c.traspasosSalida));
    linea(QString::fromUtf8("Revaluación de Inventario"), Importe(c.revaluacion));
    linea("Inventario Final", Importe(c.inventarioFinal));
    // The height follows from what was added: 5 titles and 25 lines take 110 and 400, which with
    // the margin of 4 makes 514.
    detalle->height = top + 4;
}

} // namespace

namespace reportes {

// The order of the option texts is part of the logic: the cost index picks the cost column and its
// place in the query, and the index of the profit option picks the formula in Calcula. Reordering
// the texts would change the figures.
const TTablaReporte& TablaEstadoNegocio()
{
    static const TTablaReporte tabla{
        .ventana = "Reporte de Estado del Negocio",
        .titulo = "Reporte de Estado del Negocio",
        .parametros = {TParametro::Sucursales},
        .opciones = {{"rdgTipoCosto", "Listar por costo", {"Promedio", "Ultimo"}, 0},
                     {"rdgCalculoUtilidad", QString::fromUtf8("Cálculo Utilidad"),
                      {"(Precio - Costo) / Precio", "(Precio / Costo) - 1"}, 1}},
        .faltantes = {.columna = "fecha_hora_corte", .sucursal = "mm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", ""}, {"QRLblSucursal", ""}, {"QRLblTipoCosto", ""}},
        .prepara = Prepara,
        .armaSentencia = Arma,
        .disena = Disena,
    };
    return tabla;
}

} // namespace reportes
