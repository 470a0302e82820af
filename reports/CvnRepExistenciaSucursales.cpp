/*
 * Prints the stock of one day over a range of branches, optionally grouped by supplier or
 * category. The table at the end gives the report form its hooks: AlMostrar ties the check boxes
 * together, Prepara fills a work table and has it valued, Arma builds the grouped SELECT over that
 * table, and Disena adjusts the fetched rows and the layout. The state they share is the form's
 * controls and the work table, so Prepara has to succeed before Arma's statement has rows to read,
 * and the boxes must not change between the steps.
 */
#include "reports/CvnRepExistenciaSucursales.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QSet>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/TPString.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "reports/CvnExistenciasAFecha.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnPiezasExistencias.h"

namespace {

using reportes::TParametro;

// The name must be one of those under `.casillas` in the table below, because AlMostrar uses the
// pointer without testing it.
QCheckBox* Caja(TfrmRepBase& f, const char* nombre)
{
    return f.findChild<QCheckBox*>(QString::fromLatin1(nombre));
}

bool Marcada(const TfrmRepBase& f, const char* nombre)
{
    return f.Bandera(QString::fromLatin1(nombre));
}

// Chooses between a line per article and a line per group. Arma selects cod_articulo only when
// this is true, so code that reads article columns from the result has to ask it first.
bool Desglosado(const TfrmRepBase& f)
{
    return Marcada(f, "cbxReporteDesglosado");
}

// The matrix box counts too: its cells come from the attribute columns, so Arma has to select and
// group by them in both layouts.
bool ConAtributos(const TfrmRepBase& f)
{
    return Marcada(f, "cbxDesglosarAtributos") || Marcada(f, "cbxDesglosarAtributosM");
}

// When false, the branches of the range are added together and Disena looks prices up for
// gSucursal instead of the row's own branch.
bool PorSucursal(const TfrmRepBase& f)
{
    return Marcada(f, "chbDesglosaSucursales");
}

// A past day is rebuilt from the movements; today reads the stock rows.
bool EsHoy(const TfrmRepBase& f)
{
    // Written as "not in the past", so a future date would count as today as well; Prepara turns
    // those away before it relies on this.
    return !(HoyReloj() > f.dtpFechaIni->date());
}

// Both ends are inclusive, so one branch is chosen by giving it as first and last. The text starts
// with AND and can only follow an existing condition.
QString Rango(TfrmRepBase& f, const QString& alias)
{
    return f.Valores(" AND " + alias + ".sucursal >= :sucursal_ini AND " + alias +
                     ".sucursal <= :sucursal_fin");
}

// Connects the handlers first and sets the starting state afterwards, so that state already passes
// through them.
void AlMostrar(TfrmRepBase& f)
{
    QCheckBox* desglosado = Caja(f, "cbxReporteDesglosado");
    QCheckBox* atributos = Caja(f, "cbxDesglosarAtributos");
    QCheckBox* matricial = Caja(f, "cbxDesglosarAtributosM");
    QCheckBox* promocion = Caja(f, "chbPromocion");
    QCheckBox* movimientos = Caja(f, "chbMovimientos");
    // one of the two attribute boxes at a time
    QObject::connect(atributos, &QCheckBox::toggled, &f, [matricial](bool on) {
        if (on)
            matricial->setChecked(false);
    });
    // Each handler acts only when its box is turned on. Clearing the other box therefore fires a
    // handler that does nothing, and the pair cannot loop.
    QObject::connect(matricial, &QCheckBox::toggled, &f, [atributos](bool on) {
        if (on)
            atributos->setChecked(false);
    });
    // Attributes and promotion need article lines. Both attribute boxes are cleared on either
    // change, while the promotion box is cleared only when the breakdown goes off.
    QObject::connect(desglosado, &QCheckBox::toggled, &f, [=](bool on) {
        atributos->setChecked(false);
        matricial->setChecked(false);
        atributos->setEnabled(on && gUsaAtributos);
        matricial->setEnabled(on && gUsaAtributos);
        promocion->setEnabled(on);
        if (!on)
            promocion->setChecked(false);
    });
    // Without a grouping the breakdown is forced on and locked; it can be turned off only when
    // there are groups to print instead.
    QObject::connect(f.FProcesarPor, &TGrupoRadio::Click, &f, [=, &f](int) {
        desglosado->setChecked(true);
        desglosado->setEnabled(f.ProcesarPor() > 0);
        // Cleared here as well, because setChecked(true) emits no toggled signal when the
        // breakdown was already on and the handler above then does not run.
        atributos->setChecked(false);
        matricial->setChecked(false);
    });
    // Only a past day lets the user choose the movements box. This changes whether it is enabled,
    // not its tick, and skips profile 027, for which the box is locked below.
    QObject::connect(f.dtpFechaIni, &QDateEdit::dateChanged, &f, [&f, movimientos](const QDate& d) {
        if (!(DMComun && DMComun->EsPerfil027()))
            movimientos->setEnabled(d < HoyReloj());
    });
    atributos->setChecked(false);
    matricial->setChecked(false);
    atributos->setEnabled(gUsaAtributos);
    matricial->setEnabled(gUsaAtributos);
    // Locked to begin with, and released by the radio handler once a grouping is picked.
    desglosado->setEnabled(false);
    if (DMComun && DMComun->EsPerfil027()) {
        movimientos->setChecked(false);
        movimientos->setEnabled(false);
    }
}

// This report's progress texts in status panel 2: the steps of each
// branch and of the rows still without a value; nothing for the others.
bool TextoAvance(const existencias::TAvance& a, int& panel, QString& texto)
{
    using existencias::TPaso;
    panel = 2;
    // The completion steps also come for other columns; their text counts only for the stock
    // column, so it is not repeated for each one.
    const bool primera = a.columna == QLatin1String("existencia");
    switch (a.paso) {
    case TPaso::SinAtributos:
    case TPaso::ConAtributos:
    case TPaso::Completa:
        return existencias::TextoAvance(a, panel, texto);
    case TPaso::CompletaSinAtributos:
        texto = QStringLiteral("Procesando articulos sin atributos ni movimientos");
        return primera;
    case TPaso::CompletaConAtributos:
        texto = QStringLiteral("Procesando articulos con atributos y movimientos");
        return primera;
    case TPaso::CompletaExistencias:
        texto = QStringLiteral("Procesando articulos sin movimientos");
        return primera;
    default:
        return false;
    }
}

// Profile 027: the stock of the rows set by a count of that day.
bool AjustaConteo(TfrmRepBase& f, const QString& tabla, const QDateTime& conteo)
{
    const data::Kind k = TipoBase();
    const QString p = data::dialect::DatePrefix(k);
    const QDate dia = f.dtpFechaIni->date();
    data::Query filas(DMComun->Conexion0());
    // Reads the whole work table, one row per article, attribute pair and branch. Those four
    // fields are also the key of the UPDATE at the end of the loop.
    filas.SetSQL("SELECT * FROM " + tabla + " order by cod_articulo");
    if (!filas.Open()) {
        ui::Message(filas.LastError());
        return false;
    }
    const int total = filas.RecordCount();
    int n = 0;
    data::Query q(DMComun->Conexion0());
    QString error;
    // Procesando is tested before each row, so a run stopped midway ends here and the final return
    // reports it as a failure.
    for (filas.First(); !filas.Eof() && f.Procesando; filas.Next()) {
        ++n;
        // Progress is shown for row 1 and then at 100, 200 and so on, to keep the display from
        // slowing the loop.
        if (n == 1 || n % 100 == 0)
            f.Avance(2, "Actualizando existencia: " + QString::number(n) + " de " +
                            QString::number(total));
        const QString articulo = filas.FieldByName("cod_articulo").AsString();
        const QString a1 = filas.FieldByName("cod_atributo1").AsString();
        const QString a2 = filas.FieldByName("cod_atributo2").AsString();
        const QString sucursal = filas.FieldByName("sucursal").AsString();
        // The count is matched by its exact date and time, not just its day, so the text picked in
        // the combo must carry the seconds.
        if (!DMComun->AbreConsulta(true, true, q,
                                   p + "select * from conteos_detalle where cod_articulo=" +
                                       data::Quote(articulo) + " and cod_atributo1=" + data::Quote(a1) +
                                       " and cod_atributo2=" + data::Quote(a2) + " and fecha=" +
                                       data::Quote(conteo) + " and sucursal=" + data::Quote(sucursal),
                                   error))
            return false;
        // These defaults also cover an article without a count row: if the count is of the
        // report's day, or no later movement turns up, its stock is written as 0.
        double existencia = 0;
        bool actualiza = true;
        if (!q.IsEmpty()) {
            // A counted quantity replaces the stock only when the count is of the report's day.
            // With a count of 1 March and a report of 5 March the row keeps the stock already
            // calculated.
            actualiza = conteo.date() == dia;
            existencia = q.FieldByName("cantidad").AsFloat();
        } else if (conteo.date() != dia) {
            // Not in the count, and the count is of another day: takes existencia_articulo from
            // the earliest movement between the count and the end of the report's day. For a count
            // of 1 March 10:00 and a report of 5 March that is from 1 March 10:00 up to, but not
            // including, 6 March 00:00.
            const QString sql = p + "select " + data::dialect::Top(k, 1) +
                                "mm.id_movimiento,fecha_hora_movim,cantidad,existencia_articulo"
                                " from movimientos_maestro mm,movimientos_detalle md where "
                                "mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal and "
                                "codigo_articulo=" + data::Quote(articulo) + " and fecha_hora_movim>=" +
                                data::Quote(conteo) + " and fecha_hora_movim<" +
                                data::Quote(dia.addDays(1)) + " and mm.sucursal=" +
                                data::Quote(sucursal) + " order by fecha_hora_movim, md.id_articulo" +
                                data::dialect::Limit(k, 1);
            q.Close();
            if (!DMComun->AbreConsulta(true, true, q, sql, error))
                return false;
            if (!q.IsEmpty())
                existencia = q.FieldByName("existencia_articulo").AsFloat();
        }
        q.Close();
        if (actualiza &&
            !DMComun->EjecutaSQL(true, true,
                                 p + " UPDATE " + tabla + " SET existencia=" + data::Quote(existencia) +
                                     " WHERE cod_articulo=" + data::Quote(articulo) +
                                     " and cod_atributo1=" + data::Quote(a1) + " and cod_atributo2=" +
                                     data::Quote(a2) + " and sucursal=" + data::Quote(sucursal),
                                 error))
            return false;
    }
    // False after a stop, so that Prepara fails instead of going on with a table only partly
    // adjusted.
    return f.Procesando;
}

// Fills and values the work table that Arma reads. A false return means the table must not be
// printed: it may be absent, empty or half done.
bool Prepara(TfrmRepBase& f)
{
    if (!DMComun || !DMCorvanta)
        return false;
    const QDate fecha = f.dtpFechaIni->date();
    // EsHoy would treat a later day as today, so it has to be refused before that test is made.
    if (fecha > HoyReloj()) {
        ui::Message("La fecha inicial, no puede ser mayor a la fecha actual.");
        f.dtpFechaIni->setFocus();
        return false;
    }
    const data::Kind k = TipoBase();
    const QString E = data::Quote("");
    const QString tabla = f.TablaTrabajo("tmp_reporte_sucursales_");
    f.TablaTrabajo("tmp_reporte_matricial_");
    QString error;
    // The table is dropped and created again, so rows of an earlier run cannot mix with this one.
    if (!DMCorvanta->BorraTabla(tabla) ||
        !DMComun->EjecutaSQL(true, true, existencias::SentenciaCreaTabla(k, tabla), error))
        return false;

    // A local object, so it ends on each return below, the early ones included.
    const reportes::TProceso proceso(f);

    // one work row per stock row of the chosen articles and branches
    const int n = f.ProcesarPor();
    const bool hoy = EsHoy(f);
    // These two expressions fill cod_definicion and cod_categoria by position in the INSERT. Their
    // order matters; their aliases do not. With no grouping both are the same constant in each
    // row.
    QString llave = ", " + E + " cod_defincion, " + E + " cod_categoria ";
    QString tablas, une;
    if (n == 1) {
        // The supplier is joined by equality, so an article whose supplier code is not in
        // provedores_maestro drops out of this grouping. The category join below works the same
        // way.
        llave = ", " + E + " cod_defincion, am.cod_provedor cod_categoria ";
        tablas = ", provedores_maestro pm ";
        une = " AND am.cod_provedor=pm.cod_provedor ";
    } else if (n >= 2) {
        // Option n stands for category definition n - 1. With n = 3, d is "2": the article's
        // cod_cate2 is joined to the categories whose cod_definicion is 2.
        const QString d = QString::number(n - 1);
        llave = ", cm.cod_definicion, am.cod_cate" + d + " cod_categoria ";
        tablas = ", categorias_maestro cm ";
        une = " AND cm.cod_definicion=" + data::Quote(d) + " AND am.cod_cate" + d + "=cm.cod_categoria ";
    }
    QString atributos;
    // Today either attribute box asks for the attribute rows, and no box leaves only the rows
    // whose attributes equal E. For a past day only the first box restricts; otherwise all
    // attribute rows go in. In the SQL, AND binds tighter than OR, so the two subcate tests form a
    // single alternative.
    if (hoy ? ConAtributos(f) : Marcada(f, "cbxDesglosarAtributos"))
        atributos = " AND (ae.cod_atributo1<>" + E + " OR ae.cod_atributo2<>" + E +
                    " OR am.cod_subcate1 = " + E + " AND am.cod_subcate2 = " + E + ")";
    else if (hoy)
        atributos = " AND (ae.cod_atributo1=" + E + " AND ae.cod_atributo2= " + E + ")";
    // Applied to the stock rows only for today, because ae.existencia says nothing about a past
    // day. Arma applies the filter again to the calculated stock.
    const QString filtro = f.FiltroExistencia();
    f.Avance(2, "Obteniendo articulos de movimientos");
    if (!DMComun->EjecutaSQL(
            true, true,
            data::dialect::DatePrefix(k) + " INSERT INTO " + tabla +
                " (cod_articulo,cod_atributo1,cod_atributo2,nombre_articulo,sucursal,cod_definicion,"
                "cod_categoria) SELECT distinct  ae.cod_articulo,ae.cod_atributo1,ae.cod_atributo2,"
                "am.descripcion_larga,ae.sucursal" + llave +
                " FROM articulos_maestro am, articulos_existencias ae" + tablas +
                " WHERE am.cod_articulo = ae.cod_articulo" + f.CondicionEstatus() + une + atributos +
                (hoy && !filtro.isEmpty() ? " AND ae.existencia " + filtro : QString()) +
                Rango(f, "ae") + f.CondicionProcesarPor(n == 0 ? "ae" : "am"),
            error))
        return false;

    existencias::TOpciones o;
    o.tabla = tabla;
    // Midnight after the chosen day: 5 March gives 6 March 00:00, the same limit AjustaConteo uses
    // for its movements.
    o.hasta = QDateTime(fecha.addDays(1), QTime(0, 0));
    o.actual = hoy;
    o.costo = reportes::ColumnaCosto(f.Opcion("grbFiltroCosto"));
    o.completa = Marcada(f, "chbMovimientos");
    o.sucursalIni = TfrmRepBase::CodigoCombo(*f.cmbSucursalIni);
    o.sucursalFin = TfrmRepBase::CodigoCombo(*f.cmbSucursalFin);
    o.textos = TextoAvance;
    // An ending other than Completo fails the run, so unfinished figures do not reach the report.
    const existencias::TResultado r = reportes::CalculaExistencias(f, o);
    if (r.fin != existencias::TFin::Completo)
        return false;

    // The combo may be missing, hidden or blank, and then no count applies. A text that is not a
    // date shows the message, and the report goes on with the calculated stock.
    if (f.cmbConteo && f.cmbConteo->isVisible() && !f.cmbConteo->currentText().trimmed().isEmpty()) {
        const QDateTime conteo =
            QDateTime::fromString(f.cmbConteo->currentText().trimmed(), "dd/MM/yyyy hh:mm:ss");
        if (!conteo.isValid()) {
            ui::Message("Fecha de conteo incorrecta");
        } else {
            // AjustaConteo writes only existencia, so the values have to be worked out after it,
            // with the same options, to match the new stock.
            if (!AjustaConteo(f, tabla, conteo) ||
                !DMComun->EjecutaSQL(true, true, existencias::SentenciaValores(k, o), error))
                return false;
        }
    }
    return true;
}

// The same key list goes into SELECT and GROUP BY. With only the breakdown on, the lines are
// grouped by cod_articulo, nombre_articulo, costo and precio_venta, and ordered by cod_articulo,
// costo and precio_venta.
QString Arma(TfrmRepBase& f, QString&)
{
    const data::Kind k = TipoBase();
    // These fragments already end in an open parenthesis, which is why the texts below close one
    // they do not appear to open.
    const QString suma = data::dialect::Aggregate(k, "sum");
    const QString promedio = data::dialect::Aggregate(k, "avg");
    const QString redondea = data::dialect::Call(k, "round");
    const QString tabla = f.TablaTrabajo("tmp_reporte_sucursales_");
    const int n = f.ProcesarPor();
    QStringList llaves;
    if (Desglosado(f))
        llaves << QStringLiteral("cod_articulo") +
                      (ConAtributos(f) ? QStringLiteral(",cod_atributo1,cod_atributo2") : QString()) +
                      ",nombre_articulo";
    if (PorSucursal(f))
        llaves << QStringLiteral(" sucursal");
    if (n == 1)
        llaves << QStringLiteral(" cod_categoria ");
    else if (n >= 2)
        llaves << QStringLiteral(" cod_definicion, cod_categoria ");
    // A line of articles is one cost and one price: the rows of several
    // branches at other prices print apart, each line exact. The matrix
    // prints one line per article with its sums, under mean unit figures.
    QString valores = " " + suma + "existencia) existencia," + suma + "costo) costo," + suma +
                      "precio_venta) precio_venta";
    // Columns selected without an aggregate must also be in GROUP BY. This holds the unit cost and
    // price for the one layout that selects them bare, and stays empty in the others.
    QString porValor;
    if (Desglosado(f) && Marcada(f, "cbxDesglosarAtributosM")) {
        valores = " " + suma + "existencia) existencia," + promedio + "costo) costo," + promedio +
                  "precio_venta) precio_venta";
    } else if (Desglosado(f)) {
        valores = " " + suma + "existencia) existencia,costo,precio_venta";
        porValor = QStringLiteral(",costo,precio_venta");
    }
    const QString filtro = f.FiltroExistencia();
    QString orden = QStringLiteral(" ORDER by cod_articulo");
    if (n == 0 && PorSucursal(f))
        orden += ",sucursal";
    if (n == 1)
        orden = QStringLiteral(" ORDER by cod_categoria");
    else if (n >= 2)
        orden = QStringLiteral(" ORDER by cod_definicion, cod_categoria");
    // Without articles or a grouping, cod_articulo is not in the SELECT and cannot order it.
    if (!Desglosado(f) && n == 0)
        orden.clear();
    else if (n > 0 && Desglosado(f))
        orden += ",cod_articulo";   // a steady order inside each group
    // Empty outside the plain article layout, so a cleared order stays cleared.
    orden += porValor;
    // The stock filter tests each work row before the sums. Under a filter such as "= 0", an
    // article with 3 in one branch and 0 in another still prints, from its 0 row alone. With no
    // key at all the rows are grouped by cod_definicion, which Prepara set to one constant, so a
    // single line comes out.
    return "SELECT " + llaves.join(",") + (llaves.isEmpty() ? QString() : ",") + valores + ", " +
           redondea + suma + "valor_Costo),2) valor_costo, " + redondea + suma +
           "valor_precio),2) valor_precio FROM " + tabla +
           (filtro.isEmpty() ? QString() : " WHERE existencia " + filtro) + " GROUP BY " +
           (llaves.isEmpty() ? QStringLiteral("cod_definicion") : llaves.join(",")) + porValor + orden;
}

// Needs DMComun; Prepara refuses to run without it, so it is there by the time lines are printed.
QString Texto(double valor, bool importe)
{
    QString t;
    if (importe)
        DMComun->FormateaImporteReportes(t, valor);
    else
        DMComun->FormateaCantidadReportes(t, valor);
    return t;
}

// Works from the row's unit price and cost, not its values, and so sees the price that Disena may
// have put in the row.
QVariant Utilidad(const report::DataSource& d)
{
    return Texto(reportes::PorcentajeUtilidad(d.Value("precio_venta").toDouble(),
                                              d.Value("costo").toDouble()),
                 true);
}

// The existencia column has no mask in the table; its format comes from here.
QVariant Cantidad(const report::DataSource& d)
{
    return Texto(d.Value("existencia").toDouble(), false);
}

// The order matters: prices are settled first, the matrix sums are taken from the values they
// give, and the layout comes last. The functions it leaves in the report run later, while
// printing, so they hold copies or shared pointers to what was worked out here.
void Disena(report::Report& r, TfrmRepBase& f)
{
    const int n = f.ProcesarPor();
    const bool desglosado = Desglosado(f);
    const bool porSucursal = PorSucursal(f);
    const bool hoy = EsHoy(f);
    // Promotions count only for today; for a past day the box is ignored and the heading stays
    // "Precio Venta".
    const bool promocion = Marcada(f, "chbPromocion") && hoy;
    const bool matricial = Marcada(f, "cbxDesglosarAtributosM");
    // Group bands make sense only over article lines. Without the breakdown each line already is a
    // group.
    const bool agrupado = n > 0 && desglosado;
    data::Query& q = *f.qryMOvimientos;

    // the prices each row shows, and the attribute matrix, before printing
    auto matrices = std::make_shared<QHash<QString, QString>>();
    auto ocultas = std::make_shared<QSet<QString>>();
    // One function makes the key both when the containers are filled and when they are read during
    // printing, so the two sides cannot differ.
    auto llave = [](const report::DataSource& d) {
        return d.Value("cod_articulo").toString() + "|" + d.Value("cod_atributo1").toString() + "|" +
               d.Value("cod_atributo2").toString() + "|" + d.Value("sucursal").toString();
    };
    // Taken before the rows are changed: the matrix needs the quantity of each attribute pair,
    // while the printed line is overwritten with the article's sums.
    std::unique_ptr<data::DataSet> copia;
    if (matricial) {
        copia = std::make_unique<data::DataSet>();
        copia->CopyFrom(q);
    }
    // The rows come from a grouped SELECT and match no single table row, so this is set before the
    // first Edit.
    q.SetMemoryOnly(true);
    // Read once, so that all rows are priced at the same moment even if the loop takes a while.
    const QDateTime ahora = AhoraReloj();
    // A line's price value is the sum of its rows' values; only a price
    // looked up here (a promotion, a price of 0) values its quantity anew.
    for (q.First(); desglosado && !q.Eof(); q.Next()) {
        const bool conAtributos = ConAtributos(f);
        const double precio = q.FieldByName("precio_venta").AsFloat();
        // A stored price stands unless promotions are wanted or it is 0.
        if (!promocion && precio != 0)
            continue;
        // Attributes and branch are passed only when the SELECT has those columns; otherwise the
        // price is asked without attributes and for gSucursal.
        const double nuevo = reportes::PrecioReporte(
            q.FieldByName("cod_articulo").AsString(),
            conAtributos ? q.FieldByName("cod_atributo1").AsString() : QString(),
            conAtributos ? q.FieldByName("cod_atributo2").AsString() : QString(),
            porSucursal ? q.FieldByName("sucursal").AsString() : gSucursal, precio, promocion, ahora);
        q.Edit();
        q.FieldByName("precio_venta").SetAsFloat(nuevo);
        // With 4 units at 10 and a value of 40, a promotion price of 8 gives 32. If the lookup
        // returns 10 again the summed 40 stays, since it may cover rows rounded one by one.
        if (nuevo != precio || precio == 0)
            q.FieldByName("valor_precio").SetAsFloat(q.FieldByName("existencia").AsFloat() * nuevo);
        q.Post();
    }
    if (matricial && desglosado) {
        auto grupoDe = [porSucursal](data::DataSet& d) {
            return d.FieldByName("cod_articulo").AsString() + "|" +
                   (porSucursal ? d.FieldByName("sucursal").AsString() : QString());
        };
        // the sums of each article (and branch), from the values just set
        struct TSumas {
            double existencia = 0, valorCosto = 0, valorPrecio = 0;
        };
        // A full pass gathers the sums before the next one writes, because that one replaces the
        // very fields being added.
        QHash<QString, TSumas> sumas;
        for (q.First(); !q.Eof(); q.Next()) {
            TSumas& s = sumas[grupoDe(q)];
            s.existencia += q.FieldByName("existencia").AsFloat();
            s.valorCosto += q.FieldByName("valor_costo").AsFloat();
            s.valorPrecio += q.FieldByName("valor_precio").AsFloat();
        }
        // Takes off the residue of adding doubles: 0.1 + 0.2 gives 0.30000000000000004 and is
        // stored as 0.3.
        auto cuatro = [](double v) { return redondeo::Redondea(v, redondeo::kCuatroDecimales); };
        QString previo;
        for (q.First(); !q.Eof(); q.Next()) {
            const QString a1 = q.FieldByName("cod_atributo1").AsString();
            // A row without a first attribute has no matrix; it keeps its own figures and prints
            // at the lower height set below.
            if (a1.isEmpty())
                continue;
            const QString grupo = grupoDe(q);
            report::DataSetSource fila(q);
            // A further attribute row of the article just handled: the matrix and the sums already
            // include it, so it is marked to be left out of the print.
            if (grupo == previo) {
                ocultas->insert(llave(fila));
                continue;
            }
            previo = grupo;
            // the article's matrix from the copy, its sums on its one line
            const QString sucursal = porSucursal ? q.FieldByName("sucursal").AsString() : gSucursal;
            QStringList lineas;
            ReporteMatricial(false, porSucursal, sucursal, q.FieldByName("cod_articulo").AsString(), a1,
                             q.FieldByName("cod_atributo2").AsString(), "cod_articulo", "existencia",
                             lineas, *copia);
            // The Edit below changes none of the four key fields, so the key stored here is still
            // found while printing.
            matrices->insert(llave(fila), lineas.join("\n"));
            const TSumas s = sumas.value(grupo);
            q.Edit();
            q.FieldByName("existencia").SetAsFloat(cuatro(s.existencia));
            q.FieldByName("valor_costo").SetAsFloat(cuatro(s.valorCosto));
            q.FieldByName("valor_precio").SetAsFloat(cuatro(s.valorPrecio));
            q.Post();
        }
    }
    // The loops leave the cursor past the last row; printing has to start from the first.
    q.First();

    // heading
    QString dia;
    FechaMesAbreviado(QString(), " ", f.dtpFechaIni->date(), dia);
    const int costo = f.Opcion("grbFiltroCosto");
    r.FindItem("QRLblNombreReporte")->text =
        agrupado ? QString::fromUtf8("Reporte de existencia por artículo")
                 : QStringLiteral("Reporte de existencias");
    // The table declares this text and the three below as blank header items and they are filled
    // here, so the names must be the same in both places.
    r.FindItem("QRLblTitulo")->text = QString::fromUtf8("Reporte de existencias de artículos al ") +
                                      dia + ", " + (costo == 1 ? "Ultimo costo" : "Costo promedio");
    const QString ini = TfrmRepBase::CodigoCombo(*f.cmbSucursalIni);
    const QString fin = TfrmRepBase::CodigoCombo(*f.cmbSucursalFin);
    r.FindItem("QRLblSucursal")->text =
        ini == fin ? "Sucursal: " + ini : "Sucursales: " + ini + " a " + fin;
    r.FindItem("QRLblFiltros")->text = "Existencia: " + f.cmbFiltroExistencia->currentText() +
                                       "   Estatus: " + f.cmbFiltroEstatus->currentText();
    r.FindItem("QRLblClasificacion")->text = f.TextoProcesarPor();

    // the code and name columns
    report::Band* detalle = r.FindBand("qrdetail");
    // Replaces what these columns print. Without the breakdown the first two show the category's
    // code and name, since no article is selected.
    for (report::Item& i : detalle->items) {
        if (i.name == QLatin1String("existencia"))
            i.expression = Cantidad;
        else if (i.name == QLatin1String("cod_articulo"))
            i.expression = [&f, desglosado, n](const report::DataSource& d) -> QVariant {
                if (!desglosado)
                    return d.Value("cod_categoria");
                QString codigo = d.Value("cod_articulo").toString();
                // Read from the form at print time, so the form must outlive the printing and its
                // boxes must stay as they were for the SELECT.
                if (ConAtributos(f))
                    DMComun->UneLlaveArticulo(codigo, d.Value("cod_atributo1").toString(),
                                              d.Value("cod_atributo2").toString(), codigo);
                QString barras;
                // For profile 034 the barcode follows the code after a comma; it is looked up for
                // each printed row and left out if none is found.
                if (DMComun->EsPerfil034() && DMCorvanta &&
                    DMCorvanta->CodigoBarrasArticulo(d.Value("cod_articulo").toString(), barras))
                    codigo += " , " + barras;
                Q_UNUSED(n);
                return codigo;
            };
        else if (i.name == QLatin1String("nombre_articulo"))
            i.expression = [desglosado, n](const report::DataSource& d) -> QVariant {
                if (desglosado)
                    return d.Value("nombre_articulo");
                return reportes::NombreClasificacion(n, d.Value("cod_categoria").toString());
            };
    }
    if (matricial) {
        report::Item memo;
        memo.name = "QRMemoMatriz";
        memo.kind = report::ItemKind::Memo;
        memo.left = 40;
        memo.top = 18;
        memo.width = 500;
        memo.height = 30;
        memo.font.pointSize = 7;
        // A key without a matrix yields an empty text, so the memo stays blank on such rows.
        memo.expression = [matrices, llave](const report::DataSource& d) {
            return QVariant(matrices->value(llave(d)));
        };
        detalle->Add(memo);
        detalle->beforePrint = [ocultas, llave](report::PrintContext& c) {
            const bool conAtributo = !c.Value("cod_atributo1").toString().isEmpty();
            c.SetPrintBand(!ocultas->contains(llave(*c.source)));
            // The memo starts at 18 and is 30 high, ending at 48, so 52 holds it; 21 is enough for
            // the plain line alone.
            c.SetHeight(conAtributo ? 52 : 21);
        };
    }
    const QString precio = promocion ? QStringLiteral("Precio NETO") : QStringLiteral("Precio Venta");
    // Columns are recognised by their heading text, so a title changed in the table must be
    // changed here too. For costo, 1 is the second choice of grbFiltroCosto, "Ultimo".
    for (report::Item& i : r.FindBand("columnas")->items) {
        if (i.text == QLatin1String("Precio Venta"))
            i.text = precio;
        else if (i.text == QLatin1String("Costo Promedio") && costo == 1)
            i.text = QStringLiteral("Ultimo Costo");
        else if (i.text == QString::fromUtf8("Artículo") && !desglosado && n > 0)
            i.text = reportes::TipoProcesarPor(f);
    }

    // groups of suppliers and categories with their names
    r.SetGroupEnabled(0, agrupado);
    if (report::Band* g = r.FindBand("grupo0")) {
        g->enabled = agrupado;
        const QString tipo = reportes::TipoProcesarPor(f);
        // The band's own items give way to a single bold line with the kind of grouping, the code
        // and the name, worked out anew for each group.
        g->items.clear();
        report::Item t;
        t.kind = report::ItemKind::Field;
        t.width = 500;
        t.font.bold = true;
        t.expression = [n, tipo](const report::DataSource& d) {
            const QString codigo = d.Value("cod_categoria").toString();
            return QVariant(tipo + ": " + codigo + "  " +
                            reportes::NombreClasificacion(n, codigo));
        };
        g->Add(t);
    }
    if (report::Band* p = r.FindBand("pieGrupo0")) {
        p->enabled = agrupado;
        // The name changes with each group, so the fixed footer text is replaced by an expression.
        for (report::Item& i : p->items)
            if (i.name == QLatin1String("TotalGrupo0"))
                i.expression = [n](const report::DataSource& d) {
                    const QString codigo = d.Value("cod_categoria").toString();
                    return QVariant("Total: " + codigo + "  " +
                                    reportes::NombreClasificacion(n, codigo));
                };
    }
    // the margins of the group and of the whole, from the summed unit prices and costs
    auto margen = [](const QString& prefijo) {
        // The prefix picks both the sums and the label: "Grupo0_" reads Grupo0_precio_venta and
        // Grupo0_costo and writes Grupo0_utilidad. It runs just before the band prints, when the
        // sums are complete. Both columns must keep their sumaGrupo and sumaTotal in the table.
        return [prefijo](report::PrintContext& c) {
            if (report::Item* u = c.Item(prefijo + "utilidad"))
                u->text = Texto(reportes::PorcentajeUtilidad(c.SumValue(prefijo + "precio_venta"),
                                                             c.SumValue(prefijo + "costo")),
                                true);
        };
    };
    // The label's name must be built as in `margen`, which looks it up by that name. It has no
    // text until then.
    auto agregaMargen = [](report::Band* b, const QString& prefijo) {
        report::Item u;
        u.name = prefijo + "utilidad";
        u.kind = report::ItemKind::Label;
        // under the "%Uti" column, not over the price value
        u.left = 686;
        u.width = 40;
        u.align = report::Align::Right;
        b->Add(u);
    };
    if (report::Band* p = r.FindBand("pieGrupo0")) {
        agregaMargen(p, "Grupo0_");
        p->beforePrint = margen("Grupo0_");
    }
    report::Band* resumen = r.FindBand("resumen");
    agregaMargen(resumen, "Suma_");
    resumen->beforePrint = margen("Suma_");
}

} // namespace

namespace reportes {

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// `campo` names have to match the column names of Arma's SELECT, and Disena finds its items by
// them. "%Uti" has no field because Utilidad works it out from two others.
const TTablaReporte& TablaExistenciaSucursales()
{
    static const TTablaReporte tabla{
        .ventana = "Reporte existencias sucursales",
        .titulo = "Reporte de existencias",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::ProcesarPor, TParametro::FiltroExistencia,
                       TParametro::FiltroEstatus, TParametro::Conteo},
        .casillas = {{"chbDesglosaSucursales", "Desglosar sucursales", true, true},
                     {"cbxReporteDesglosado", QString::fromUtf8("Desglosar Artículos"), true},
                     {"cbxDesglosarAtributos", "Desglosar atributos", false},
                     {"cbxDesglosarAtributosM", "Desglosar atributos matricial", false},
                     {"chbMovimientos",
                      QString::fromUtf8("Ajustar existencia de acuerdo a los movimientos históricos"),
                      true},
                     {"chbPromocion", QString::fromUtf8("Considerar promoción en precio venta"), false}},
        .opciones = {{"grbFiltroCosto", "Listar por costo", {"Promedio", "Ultimo"}, 0}},
        .fechaUnica = true,
        .rangoSucursalFijo = true,
        .encabezado = {{"QRLblTitulo", ""}, {"QRLblSucursal", ""}, {"QRLblFiltros", ""},
                       {"QRLblClasificacion", ""}},
        .columnas = {{.campo = "cod_articulo", .titulo = QString::fromUtf8("Artículo"), .ancho = 120},
                     {.campo = "nombre_articulo", .titulo = QString::fromUtf8("Descripción"), .left = 122,
                      .ancho = 200},
                     {.campo = "sucursal", .titulo = "Suc.", .left = 324, .ancho = 30,
                      .visibleSi = "chbDesglosaSucursales"},
                     {.campo = "existencia", .titulo = "Existencia", .left = 356, .ancho = 60,
                      .alinea = report::Align::Right, .sumaGrupo = "#,##0", .sumaTotal = "#,##0"},
                     {.campo = "costo", .titulo = "Costo Promedio", .left = 418, .ancho = 60,
                      .mascara = "#,##0.00", .alinea = report::Align::Right,
                      .sumaGrupo = "##,###,##0.00", .sumaTotal = "##,###,##0.00"},
                     {.campo = "valor_costo", .titulo = "Valor Costo", .left = 480, .ancho = 70,
                      .mascara = "##,###,##0.00", .alinea = report::Align::Right,
                      .sumaGrupo = "##,###,##0.00", .sumaTotal = "##,###,##0.00"},
                     {.campo = "precio_venta", .titulo = "Precio Venta", .left = 552, .ancho = 60,
                      .mascara = "#,##0.00", .alinea = report::Align::Right,
                      .sumaGrupo = "##,###,##0.00", .sumaTotal = "##,###,##0.00"},
                     {.campo = "valor_precio", .titulo = "Valor Precio", .left = 614, .ancho = 70,
                      .mascara = "##,###,##0.00", .alinea = report::Align::Right,
                      .sumaGrupo = "##,###,##0.00", .sumaTotal = "##,###,##0.00"},
                     {.campo = "", .titulo = "%Uti", .left = 686, .ancho = 40,
                      .alinea = report::Align::Right, .valor = Utilidad}},
        .grupos = {{.campo = "cod_categoria", .pie = " ", .anchoPie = 320}},
        .resumen = {.texto = "Totales"},
        .alMostrar = AlMostrar,
        .prepara = Prepara,
        .armaSentencia = Arma,
        .disena = Disena,
    };
    return tabla;
}

} // namespace reportes
