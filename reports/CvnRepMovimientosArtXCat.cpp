/*
 * Reports movements by classification with units, cost and price amounts, either as one line per
 * article with group totals or as one line per group. AlMostrar keeps the check boxes consistent,
 * Arma writes the statement from them, and Diseno picks the table whose layout Disena completes.
 * Units and costs come from the statement, but the price is looked up row by row while the detail
 * band prints. The figures are added into a TEstado shared by the band callbacks, so rows must
 * arrive in group order and a footer must print its totals before they are cleared.
 */
#include "reports/CvnRepMovimientosArtXCat.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSet>
#include <cmath>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/search/CvnCatUtilerias.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnPiezasExistencias.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace movimientosxcat {

namespace {

// precio_venta of one stock row; false when it is not there or fails.
bool PrecioFila(data::Query& q, const QString& articulo, const QString& a1, const QString& a2,
                const QString& sucursal, double& precio)
{
    q.SetSQL(" select * from articulos_existencias where cod_articulo=" + data::Quote(articulo) +
             " and cod_atributo1=" + data::Quote(a1) + " and cod_atributo2=" + data::Quote(a2) +
             " and sucursal=" + data::Quote(sucursal));
    const bool hay = q.Open() && !q.IsEmpty();
    // Without a row precio keeps its earlier value, so a caller can try a more exact key after a
    // general one and not lose the first price.
    if (hay)
        precio = q.FieldByName("precio_venta").AsFloat();
    q.Close();
    return hay;
}

// Price by quantity: the first row, in the order given, whose range from cantidad_minima to
// cantidad_maxima holds the quantity, both ends included. The sign is dropped, so a movement of -5
// is looked up as 5. An empty attribute or a null sucursal leaves out its condition and widens the
// search. precio is untouched when nothing is found.
bool PrecioVariable(data::Query& q, const QString& articulo, const QString& a1, const QString& a2,
                    const QString* sucursal, double cantidad, double& precio)
{
    const QString c = data::Quote(std::abs(cantidad));
    q.SetSQL("select * from articulos_precios_variables where cod_articulo=" + data::Quote(articulo) +
             (a1.isEmpty() ? QString() : " and cod_atributo1=" + data::Quote(a1)) +
             (a2.isEmpty() ? QString() : " and cod_atributo2=" + data::Quote(a2)) +
             (sucursal ? " and sucursal=" + data::Quote(*sucursal) : QString()) + " and " + c +
             ">=cantidad_minima and " + c + "<= cantidad_maxima order by cod_articulo,cod_atributo1,"
             "cod_atributo2,sucursal,num_grupo_clientes,num_cliente,suc_cliente,cantidad_minima");
    const bool hay = q.Open() && !q.IsEmpty();
    if (hay)
        precio = q.FieldByName("precio_venta").AsFloat();
    q.Close();
    return hay;
}

} // namespace

// Tries the sources from general to exact and then by quantity: the stock row without attributes,
// the stock row with them, the quantity price of the branch and last the quantity price of any
// branch. A price of 0 counts as not found. With promocion, a price other than 0 is passed through
// PrecioReporte with the moment in ahora. Without DMComun the result is 0.
double PrecioVentaArticulo(const QString& articulo, const QString& atributo1,
                           const QString& atributo2, const QString& sucursal, double cantidad,
                           bool promocion, const QDateTime& ahora)
{
    if (!DMComun)
        return 0;
    data::Query q(DMComun->Conexion0());
    double precio = 0;
    PrecioFila(q, articulo, QString(), QString(), sucursal, precio);
    // A row found here replaces the general price even when its own is 0: a general 10 and an
    // attribute price of 12 give 12, while 10 and 0 give 0 and send the search on to the quantity
    // prices.
    if (!atributo1.isEmpty())
        PrecioFila(q, articulo, atributo1, atributo2, sucursal, precio);
    // The wider lookup runs only when the branch has no matching row; a branch row priced at 0
    // ends the search.
    if (precio == 0 && !PrecioVariable(q, articulo, atributo1, atributo2, &sucursal, cantidad, precio))
        PrecioVariable(q, articulo, atributo1, atributo2, nullptr, cantidad, precio);
    if (!promocion || precio == 0)
        return precio;
    return reportes::PrecioReporte(articulo, atributo1, atributo2, sucursal, precio, true, ahora);
}

// clave is a day key such as 20240305 or, with mes, a month key such as 202403. The first gives
// 05, the month name and 2024; the second gives the month name and 2024. conArticulos selects
// NombreMes instead of NombreMesCorto.
QString TextoFecha(const QString& clave, bool mes, bool conArticulos)
{
    const QString anio = clave.left(4);
    const int m = clave.mid(4, 2).toInt();
    // A month outside 1 to 12 has no name to look up. A month key then comes back as it is, and a
    // day key is cut into figures: 20241305 gives 05/13/2024.
    if (m < 1 || m > 12)
        return mes ? clave : clave.mid(6, 2) + "/" + clave.mid(4, 2) + "/" + anio;
    const QString nombre = conArticulos ? NombreMes(m) : NombreMesCorto(m);
    if (mes)
        return nombre + " " + anio;
    return clave.mid(6, 2) + " " + nombre + " " + anio;
}

} // namespace movimientosxcat

namespace {

using reportes::TParametro;

bool Marcada(const TfrmRepBase& f, const char* nombre)
{
    return f.Bandera(QString::fromLatin1(nombre));
}

bool Articulos(const TfrmRepBase& f)
{
    return Marcada(f, "cbxDesglosaArticulo");
}

// Matrix mode counts as well, because it needs the attribute columns in the rows to build its
// matrix.
bool Atributos(const TfrmRepBase& f)
{
    return Marcada(f, "cbxDesglosarAtributos") || Marcada(f, "cbxDesglosarAtributosM");
}

bool PorSucursal(const TfrmRepBase& f)
{
    return Marcada(f, "chbDesglosaSucursales");
}

// "" none, else the day or month expression of the movement's date.
QString ExpresionFecha(const TfrmRepBase& f)
{
    const data::Kind k = TipoBase();
    switch (f.AgruparPor()) {
    case 1:
        return data::dialect::DayKeyOfColumn(k, "fecha_hora_movim");
    case 2:
        return data::dialect::MonthKeyOfColumn(k, "fecha_hora_movim");
    default:
        return {};
    }
}

// The lowest and highest article of one supplier or category, when the
// classification range is a single code.
void ObtieneFiltrosArticulos(TfrmRepBase& f)
{
    const QString ini = TfrmRepBase::CodigoCombo(*f.cmbClasificacionIni);
    if (ini != TfrmRepBase::CodigoCombo(*f.cmbClasificacionFin) || !DMComun)
        return;
    const reportes::TClasificacion c = reportes::PiezasClasificacion(f.Clasificacion());
    if (!c.valida)
        return;
    const data::Kind k = TipoBase();
    const QString columna = c.columna.mid(2);   // without the alias
    // Takes the first row in the given order, so asc finds the lowest code and DESC the highest.
    // Top and Limit are both asked for because SQL dialects limit rows at different places in a
    // statement. The edit gets the code, three spaces and the description, and Arma later takes
    // the code back out of it through CodigoArticulo. No row or a failed query clears the edit.
    auto extremo = [&](const char* orden, QLineEdit* edit) {
        data::Query q(DMComun->Conexion0());
        QString error;
        const QString sql = "SELECT " + data::dialect::Top(k, 1) +
                            "cod_articulo, descripcion_larga FROM articulos_maestro  WHERE " + columna +
                            "=" + data::Quote(ini) + " ORDER BY cod_articulo " + orden +
                            data::dialect::Limit(k, 1);
        if (DMComun->AbreConsulta(true, true, q, sql, error) && !q.IsEmpty())
            edit->setText(q.Fields(0).AsString().trimmed() + "   " + q.Fields(1).AsString().trimmed());
        else
            edit->clear();
    };
    extremo("asc", f.edtArtIni);
    extremo("DESC", f.edtArtFin);
}

// Ties the boxes together: attributes can be broken down only along with articles, and the plain
// and the matrix breakdown exclude each other.
void AlMostrar(TfrmRepBase& f)
{
    QCheckBox* articulos = f.Control<QCheckBox>("cbxDesglosaArticulo");
    QCheckBox* atributos = f.Control<QCheckBox>("cbxDesglosarAtributos");
    QCheckBox* matricial = f.Control<QCheckBox>("cbxDesglosarAtributosM");
    // Switching articles on also ticks the plain attribute box when gUsaAtributos is set;
    // switching them off unticks and disables both attribute boxes.
    auto habilita = [atributos, matricial](bool on) {
        atributos->setChecked(on && gUsaAtributos);
        matricial->setChecked(false);
        atributos->setEnabled(on && gUsaAtributos);
        matricial->setEnabled(on && gUsaAtributos);
    };
    habilita(articulos->isChecked());
    QObject::connect(articulos, &QCheckBox::toggled, &f, habilita);
    // Unticking a box from a handler fires toggled again with on false, and neither handler acts
    // on that, so the two boxes cannot keep triggering each other.
    QObject::connect(atributos, &QCheckBox::toggled, &f, [articulos, atributos, matricial](bool on) {
        if (on && !articulos->isChecked())
            atributos->setChecked(false);
        else if (on)
            matricial->setChecked(false);
    });
    QObject::connect(matricial, &QCheckBox::toggled, &f, [atributos](bool on) {
        if (on)
            atributos->setChecked(false);
    });
    // Works in one direction: unticking all classifications leaves the articles box as it is.
    QObject::connect(f.cbxTodoClasificacion, &QCheckBox::toggled, &f, [&f](bool todos) {
        if (todos)
            f.cbxTodosArticulos->setChecked(true);
    });
    reportes::ClasificacionConF2(f);
    reportes::ArticulosDeClasificacionConF2(f);
    // entering the articles' group brings the range of the one class chosen
    auto* grupo = f.findChild<QGroupBox*>("grbArticulos");
    // Only a move from outside into the group counts. Reacting to moves between its own fields
    // would overwrite an article the user has just typed. Focus that returns from another window
    // has no antes, so it counts as entering. Passing the form as context ends the connection when
    // the form is destroyed, which matters because qApp lives longer.
    QObject::connect(qApp, &QApplication::focusChanged, &f, [&f, grupo](QWidget* antes, QWidget* ahora) {
        if (ahora && grupo->isAncestorOf(ahora) && !(antes && grupo->isAncestorOf(antes)))
            ObtieneFiltrosArticulos(f);
    });
}

// Writes one of two shapes. With articles, a row stands for an article, further split by date,
// branch and attributes as chosen. Without them a row stands for a classification key and article
// code; the code stays in because the price is looked up by article, although only group lines are
// printed. An invalid classification gives an empty statement.
QString Arma(TfrmRepBase& f, QString& desdeDonde)
{
    const data::Kind k = TipoBase();
    const reportes::TClasificacion c = reportes::PiezasClasificacion(f.Clasificacion());
    if (!c.valida)
        return {};
    const QString fecha = ExpresionFecha(f);
    const bool sucursal = PorSucursal(f);
    const bool articulos = Articulos(f);
    const bool atributos = Atributos(f);
    // The texts from Aggregate and Call already include their opening parenthesis, so the measures
    // below add only the closing ones. total_neto is summed with its sign turned: a line of -50
    // adds 50 to total_importe_costo.
    const QString suma = data::dialect::Aggregate(k, "SUM");
    const QString redondea = data::dialect::Call(k, "round");
    const QString medidas = suma + "cantidad) cantidad_articulo, " + redondea + suma + "precio-  0  ),2) as "
                            "total_costo, " + redondea + suma + "-total_neto),2) as total_importe_costo ";
    QString rangos;
    if (!f.cbxTodoClasificacion->isChecked())
        rangos += reportes::RangoClasificacion(c, f);
    if (!f.cbxTodosArticulos->isChecked())
        rangos += " AND a.cod_articulo >= " + data::Quote(TfrmRepBase::CodigoArticulo(*f.edtArtIni)) +
                  " AND a.cod_articulo <= " + data::Quote(TfrmRepBase::CodigoArticulo(*f.edtArtFin));
    const QString sucursales =
        f.cbxTodosSucursal->isChecked()
            ? QString()
            : f.Valores(" AND  m.sucursal >= :sucursal_ini AND  m.sucursal <= :sucursal_fin");
    const QString tipos =
        f.TiposElegidos().isEmpty() ? QString() : " AND  m.cod_movimiento IN ( " + f.TiposElegidos() + ")";
    const QString periodo = f.Valores(" AND fecha_hora_movim >= :desde AND fecha_hora_movim <= :hasta");
    const QString desde = " FROM movimientos_detalle d, movimientos_maestro m, articulos_maestro a " +
                          c.tabla + " WHERE m.id_movimiento = d.id_movimiento AND m.sucursal = d.sucursal" +
                          c.une + periodo + " AND d.codigo_articulo = a.cod_articulo ";
    const QString porFecha = fecha.isEmpty() ? QString() : fecha + ",";
    const QString porSucursal = sucursal ? QStringLiteral("m.sucursal,") : QString();
    desdeDonde = desde + sucursales + rangos + tipos;
    if (articulos) {
        // rows in the order the groups print them: key, date, article,
        // branch, attributes (matrix mode reads the rows of an article and
        // branch one after the other)
        QStringList orden{QStringLiteral("clave_categoria")};
        if (!fecha.isEmpty())
            orden << fecha;
        orden << QStringLiteral("codigo_articulo");
        if (sucursal)
            orden << QStringLiteral("m.sucursal");
        if (atributos)
            orden << QStringLiteral("cod_atributo1") << QStringLiteral("cod_atributo2");
        return data::dialect::DatePrefix(k) + "SELECT descripcion_larga, codigo_articulo, " +
               (atributos ? QStringLiteral("cod_atributo1, cod_atributo2, ") : QString()) + c.columnas +
               " nombre, " + (fecha.isEmpty() ? QString() : fecha + " fecha_hora_movim,") + porSucursal +
               medidas + desde + sucursales + rangos + tipos + " AND d.cod_articulo_base <> " +
               data::Quote("") + " GROUP BY " + porFecha + porSucursal +
               "descripcion_larga,cod_articulo_base,codigo_articulo, " + c.agrupa +
               (atributos ? QStringLiteral(", cod_atributo1, cod_atributo2 ") : QString()) +
               " ORDER BY " + orden.join(",");
    }
    // Key, date and branch come in that order so that the rows of one printed line lie together;
    // Disena starts a new group whenever the date or the key changes.
    return data::dialect::DatePrefix(k) + "SELECT " +
           (fecha.isEmpty() ? QString() : fecha + " fecha_hora_movim,") + porSucursal + c.columnas +
           " nombre, codigo_articulo," + medidas + desde + rangos +
           (f.cbxTodosSucursal->isChecked()
                ? QString()
                : f.Valores(" AND m.sucursal >= :sucursal_ini AND m.sucursal <= :sucursal_fin")) +
           tipos + " GROUP BY " + porFecha + porSucursal + c.agrupa + ",codigo_articulo" +
           " ORDER BY clave_categoria" + (fecha.isEmpty() ? QString() : "," + fecha) +
           (sucursal ? QStringLiteral(",m.sucursal") : QString());
}

// Units, cost amount and price amount: the costs and prices of a total are
// its amounts over its units.
struct TTotales {
    // Amounts are summed and unit figures derived from them, never averaged. Two units at 10 and
    // three at 20 give 5 units and an amount of 80, so the unit price shown is 16 and not 15.
    double unidades = 0, importeCosto = 0, importePrecio = 0;
    void Suma(double u, double c, double p)
    {
        unidades += u;
        importeCosto += c;
        importePrecio += p;
    }
};

// Used in this report on quantities, which are rounded to four decimals before they are priced and
// summed.
double Moneda(double v)
{
    return redondeo::Redondea(v, redondeo::kCuatroDecimales);
}

// Units can cancel out, as with 3 and -3; the unit figure is then shown as 0 instead of dividing
// by zero.
double Division(double importe, double unidades)
{
    return unidades == 0 ? 0 : importe / unidades;
}

// Uses DMComun without a test, so the data module must exist while the bands print.
QString Cantidad(double v)
{
    QString t;
    DMComun->FormateaCantidadReportes(t, v);
    return t;
}

QString Importe(double v)
{
    return FormateaNumero(gFormatoImporte, v);
}

// Running state of one pass over the rows. fecha, grupo and general receive the same figures and
// differ only in when they are cleared. The previous article, branch and group let matrix mode
// recognise a row that belongs to an article already printed. The callbacks hold it through a
// shared pointer because they run after Disena has returned.
struct TEstado {
    TTotales fecha, grupo, general;
    QSet<QString> sucursales;   // branches of the group (group report)
    QString articuloAnterior, sucursalAnterior;
    QStringList grupoAnterior;
    QDateTime ahora;
};

// x of the five measures
constexpr double kUnidades = 388, kCostoMov = 450, kImporteCosto = 522, kPrecio = 604, kImportePrecio = 676;
// A cell starts 30 to the left of its x and is this wide, so kUnidades at 388 gives a cell from
// 358 to 428.
constexpr double kAnchoCifra = 70;

// Adds five empty labels named with the prefix and a number, for instance Det0 to Det4. PonCifras
// finds them by these names, so both must use the same prefix and order.
void Cifras(report::Band* b, const QString& prefijo)
{
    const double x[] = {kUnidades, kCostoMov, kImporteCosto, kPrecio, kImportePrecio};
    for (int i = 0; i < 5; ++i)
        b->Add(TfrmRepBase::Etiqueta(prefijo + QString::number(i), QString(), x[i] - 30, kAnchoCifra,
                                     report::Align::Right));
}

// Fills the cells that Cifras made, in the order units, unit cost, cost amount, unit price, price
// amount. A cell that the band does not have is skipped.
void PonCifras(report::PrintContext& c, const QString& prefijo, double unidades, double costo,
               double importeCosto, double precio, double importePrecio)
{
    const QString textos[] = {Cantidad(unidades), Importe(costo), Importe(importeCosto), Importe(precio),
                              Importe(importePrecio)};
    for (int i = 0; i < 5; ++i)
        if (report::Item* it = c.Item(prefijo + QString::number(i)))
            it->text = textos[i];
}

void PonTotales(report::PrintContext& c, const QString& prefijo, const TTotales& t)
{
    PonCifras(c, prefijo, t.unidades, Division(t.importeCosto, t.unidades), t.importeCosto,
              Division(t.importePrecio, t.unidades), t.importePrecio);
}

// Completes the layout taken from the table with heading texts, figure cells and band callbacks.
// The form's choices are read once here and captured by value, so the callbacks do not go back to
// the form while printing.
void Disena(report::Report& r, TfrmRepBase& f)
{
    const bool articulos = Articulos(f);
    const bool atributos = Atributos(f);
    const bool sucursal = PorSucursal(f);
    const bool matricial = Marcada(f, "cbxDesglosarAtributosM");
    const bool promocion = Marcada(f, "chbPromocion");
    const int agrupar = f.AgruparPor();
    const bool porFecha = agrupar == 1 || agrupar == 2;
    const int nivel = f.Clasificacion();
    auto s = std::make_shared<TEstado>();
    // The server's time is read once, so all price lookups of a run judge promotions at the same
    // moment.
    DMComun->FechaHoraServidor(s->ahora);

    // heading
    const QString item = nivel == 0 ? QStringLiteral("Proveedor")
                                    : f.findChild<QWidget*>("rgpClasificacion" + QString::number(nivel))
                                          ->property("text")
                                          .toString();
    QString clasificacion = reportes::TextoClasificacion(f, item);
    clasificacion += f.cbxTodosArticulos->isChecked()
                         ? (articulos ? QStringLiteral("   Articulos: Todos")
                                      : QStringLiteral("   Articulos: Todos "))
                         : "   Articulos: " + TfrmRepBase::CodigoArticulo(*f.edtArtIni) + " al " +
                               TfrmRepBase::CodigoArticulo(*f.edtArtFin);
    r.FindItem("QRLblClasificacion")->text = clasificacion;
    const QString precio = promocion ? QStringLiteral("Precio NETO") : QStringLiteral("Precio Venta");
    // Headings are recognised by their text, so the titles Precio Venta, Clasificacion and Fecha
    // in the tables must stay as they are for these changes to reach them.
    for (report::Item& i : r.FindBand("columnas")->items) {
        if (i.text == QLatin1String("Precio Venta"))
            i.text = precio;
        else if (i.text == QLatin1String("Clasificacion"))
            i.text = item;
        else if (i.text == QLatin1String("Fecha"))
            i.visible = porFecha;
    }

    // matrix mode reads an article's rows from a copy, those of its
    // classification and day or month
    std::shared_ptr<data::DataSet> copia;
    // Names the fields that tell one printed group from another. The detail callback collects its
    // values in this same order, and FiltraGrupo receives both lists together.
    QStringList camposGrupo{QStringLiteral("clave_categoria")};
    if (porFecha)
        camposGrupo << QStringLiteral("fecha_hora_movim");
    if (matricial) {
        // The copy can be filtered and walked ahead for an article without moving the query that
        // feeds the bands. It is taken now, so the rows must already be loaded.
        copia = std::make_shared<data::DataSet>();
        copia->CopyFrom(*f.qryMOvimientos);
    }

    // Without a split by branch a row can cover several branches and has no sucursal field, so the
    // price is then that of gSucursal. The attributes are likewise read only when the statement
    // selected them.
    auto precioDe = [s, promocion, atributos, sucursal](const report::DataSource& d, double q) {
        return movimientosxcat::PrecioVentaArticulo(
            d.Value("codigo_articulo").toString(), atributos ? d.Value("cod_atributo1").toString() : QString(),
            atributos ? d.Value("cod_atributo2").toString() : QString(),
            sucursal ? d.Value("sucursal").toString() : gSucursal, q, promocion, s->ahora);
    };

    report::Band* detalle = r.FindBand("qrdetail");
    Cifras(detalle, "Det");
    report::Item memo;
    memo.name = "QRMemMatriz";
    memo.kind = report::ItemKind::Memo;
    memo.left = 40;
    memo.top = 18;
    memo.width = 500;
    memo.height = 30;
    memo.font.pointSize = 7;
    if (matricial)
        detalle->Add(memo);
    // Totals are added before deciding whether the row is printed. Moving any of the early returns
    // above the sums would drop hidden rows from the footers.
    detalle->beforePrint = [=](report::PrintContext& c) {
        const report::DataSource& d = *c.source;
        const double q = Moneda(d.Value("cantidad_articulo").toDouble());
        const double importe = d.Value("total_importe_costo").toDouble();
        const double p = precioDe(d, q);
        // The same three figures go to each level; a row of 4 units at a price of 2.50 adds 10 to
        // the price amount of the day or month, of the group and of the report.
        s->fecha.Suma(q, importe, q * p);
        s->grupo.Suma(q, importe, q * p);
        s->general.Suma(q, importe, q * p);
        if (sucursal)
            s->sucursales.insert(d.Value("sucursal").toString());
        if (!articulos) {
            // In the grouped layout the detail only feeds the totals, and the group footer prints
            // the line.
            c.SetPrintBand(false);
            return;
        }
        if (report::Item* codigo = c.Item("codigo_articulo")) {
            QString texto = d.Value("codigo_articulo").toString();
            if (atributos && !matricial)
                DMComun->UneLlaveArticulo(texto, d.Value("cod_atributo1").toString(),
                                          d.Value("cod_atributo2").toString(), texto);
            QString barras;
            // A bar code that is found replaces the whole text, including attributes already
            // joined to the article code.
            if (DMComun->EsPerfil034() && DMCorvanta &&
                DMCorvanta->CodigoBarrasArticulo(d.Value("codigo_articulo").toString(), barras))
                texto = barras;
            // The item was bound to the field; it becomes a plain label so that the text composed
            // here is what prints.
            codigo->expression = {};
            codigo->kind = report::ItemKind::Label;
            codigo->text = texto;
            // A text of 19 characters still prints at 8 points, one of 20 at 6, to fit the 90 wide
            // column.
            codigo->font.pointSize = texto.size() > 19 ? 6 : 8;
        }
        if (!matricial) {
            PonCifras(c, "Det", q, Division(importe, q), importe, p, q * p);
            return;
        }
        // matrix: an article with attributes prints once, with its matrix
        // and its totals over all its rows
        const QString articulo = d.Value("codigo_articulo").toString();
        const QString suc = sucursal ? d.Value("sucursal").toString() : QString();
        const QString a1 = d.Value("cod_atributo1").toString();
        const bool conAtributos = !a1.isEmpty() || !d.Value("cod_atributo2").toString().isEmpty();
        // the article's rows of one group and day or month only
        QStringList grupo;
        for (const QString& campo : camposGrupo)
            grupo << d.Value(campo).toString();
        // Relies on the rows of an article lying together. Rows A/red, A/blue and B/red print A on
        // its first row, hide the second and then print B. The same article in another branch,
        // classification or month prints again, since one of the keys has changed.
        const bool imprime = !conAtributos || articulo != s->articuloAnterior ||
                             suc != s->sucursalAnterior || grupo != s->grupoAnterior;
        s->articuloAnterior = articulo;
        s->sucursalAnterior = suc;
        s->grupoAnterior = grupo;
        c.SetPrintBand(imprime);
        // The memo starts at 18 and is 30 high, so it ends at 48 and fits within 52. A row without
        // attributes has no matrix and keeps the table's detail height of 17.
        c.SetHeight(conAtributos ? 52 : 17);
        if (!imprime)
            return;
        if (!conAtributos) {
            PonCifras(c, "Det", q, Division(importe, q), importe, p, q * p);
            return;
        }
        // Narrows the copy to the current classification and date; article and branch are still
        // mixed in it, and the loop below sorts those out.
        reportes::FiltraGrupo(*copia, camposGrupo, grupo);
        QStringList lineas;
        ReporteMatricial(false, sucursal, suc, articulo, a1, d.Value("cod_atributo2").toString(),
                         "codigo_articulo", "cantidad_articulo", lineas, *copia);
        c.Item("QRMemMatriz")->text = lineas.join("\n");
        // The printed line needs the sum over all attribute pairs, while the current row holds
        // just one pair. These totals go only to the Det cells and not into the shared state,
        // where each row is added by its own pass, so nothing is counted twice.
        TTotales t;
        for (copia->First(); !copia->Eof(); copia->Next()) {
            if (copia->FieldByName("codigo_articulo").AsString() != articulo ||
                (sucursal && copia->FieldByName("sucursal").AsString() != suc))
                continue;
            const double qq = Moneda(copia->FieldByName("cantidad_articulo").AsFloat());
            const double pp = movimientosxcat::PrecioVentaArticulo(
                articulo, copia->FieldByName("cod_atributo1").AsString(),
                copia->FieldByName("cod_atributo2").AsString(), sucursal ? suc : gSucursal, qq, promocion,
                s->ahora);
            t.Suma(qq, copia->FieldByName("total_importe_costo").AsFloat(), qq * pp);
        }
        // The filter is lifted so that the next article starts from the whole copy.
        copia->SetFiltered(false);
        PonTotales(c, "Det", t);
    };

    // the date groups
    const bool mes = agrupar == 2;
    auto etiqueta = [mes, articulos](const report::DataSource& d) {
        return (mes ? QStringLiteral("Mes: ") : QStringLiteral("Dia: ")) +
               movimientosxcat::TextoFecha(d.Value("fecha_hora_movim").toString().trimmed(), mes, articulos);
    };
    if (articulos) {
        // The table declares the date group permanently, but the rows have a fecha_hora_movim
        // field only when grouping by day or month, so the group is switched off otherwise.
        r.SetGroupEnabled(1, porFecha);
        if (report::Band* g = r.FindBand("grupo1")) {
            g->enabled = porFecha;
            g->items.clear();
            report::Item t = TfrmRepBase::Campo("", 20, 400);
            t.font.bold = true;
            t.expression = [etiqueta](const report::DataSource& d) { return QVariant(etiqueta(d)); };
            g->Add(t);
        }
        report::Band* pieFecha = r.FindBand("pieGrupo1");
        pieFecha->enabled = porFecha;
        pieFecha->items.clear();
        report::Item t = TfrmRepBase::Campo("", 20, 300);
        t.expression = [etiqueta](const report::DataSource& d) { return QVariant("TOTAL " + etiqueta(d)); };
        pieFecha->Add(t);
        Cifras(pieFecha, "Fec");
        pieFecha->beforePrint = [s](report::PrintContext& c) { PonTotales(c, "Fec", s->fecha); };
        // Cleared after printing because beforePrint still reads these totals; the next day or
        // month then starts from zero.
        pieFecha->afterPrint = [s](report::PrintContext&, bool) { s->fecha = {}; };

        report::Band* pieGrupo = r.FindBand("pieGrupo0");
        Cifras(pieGrupo, "Gru");
        pieGrupo->beforePrint = [s](report::PrintContext& c) { PonTotales(c, "Gru", s->grupo); };
        // fecha is reset here as well: with the date group off its own footer is disabled, and a
        // new classification must not inherit the sums.
        pieGrupo->afterPrint = [s](report::PrintContext&, bool) {
            s->grupo = {};
            s->fecha = {};
        };
    } else {
        // one line per group: by date and key when grouping by date
        if (porFecha)
            r.SetGroup(0, [](const report::DataSource& d) {
                // The separator keeps different pairs from reading alike: without it 1 with 11 and
                // 11 with 1 would both give 111 and merge two groups.
                return QVariant(d.Value("fecha_hora_movim").toString() + "\x1f" +
                                d.Value("clave_categoria").toString());
            });
        if (report::Band* g = r.FindBand("grupo0"))
            g->enabled = false;
        // This footer is the printed line of the grouped layout, so its items are replaced by the
        // key, the name, the date if any, the branch and the five figures.
        report::Band* pie = r.FindBand("pieGrupo0");
        pie->items.clear();
        pie->Add(TfrmRepBase::Campo("clave_categoria", 0, 60));
        pie->Add(TfrmRepBase::Campo("nombre", 62, 180));
        if (porFecha) {
            report::Item fechaItem = TfrmRepBase::Campo("", 244, 80);
            fechaItem.expression = [mes](const report::DataSource& d) {
                return QVariant(movimientosxcat::TextoFecha(d.Value("fecha_hora_movim").toString().trimmed(),
                                                            mes, false));
            };
            pie->Add(fechaItem);
        }
        pie->Add(TfrmRepBase::Etiqueta("QRLblSucursalGrupo", QString(), 326, 30));
        Cifras(pie, "Gru");
        pie->beforePrint = [s](report::PrintContext& c) {
            PonTotales(c, "Gru", s->grupo);
            // the branch only when the group's sums are of one branch
            if (s->sucursales.size() == 1)
                c.Item("QRLblSucursalGrupo")->text = *s->sucursales.begin();
        };
        // The branches are cleared with the sums; otherwise the second group would still count
        // those of the first and could lose its own branch label.
        pie->afterPrint = [s](report::PrintContext&, bool) {
            s->grupo = {};
            s->sucursales.clear();
        };
    }

    report::Band* resumen = r.FindBand("resumen");
    Cifras(resumen, "Gen");
    resumen->beforePrint = [s](report::PrintContext& c) { PonTotales(c, "Gen", s->general); };
    resumen->afterPrint = [s](report::PrintContext&, bool) {
        // Leaves the state ready for another pass with the same callbacks. ahora must survive the
        // reset because only Disena sets it.
        const QDateTime ahora = s->ahora;
        *s = TEstado();
        s->ahora = ahora;
    };
}

// Shared by both layouts. The classification line is left empty because Disena writes its text,
// which depends on the form.
QList<reportes::TLinea> Encabezado()
{
    return {{"QRLblPeriodo", "Periodo : Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
            {"QRLblSucursal", "Sucursal:  {sucursales}"},
            {"QRLblClasificacion", ""},
            {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"}};
}

// A title at 358 or further right heads a figure and is right-aligned; Suc. at 326 stays on the
// left. The cost title starts at 410 with a width of 80 and so ends at 490, the same right edge as
// its figures, which run from 420 with a width of 70.
reportes::TColumna Titulo(const char* titulo, double left, double ancho, const char* visibleSi = "")
{
    return {.titulo = QString::fromUtf8(titulo), .left = left, .ancho = ancho,
            .alinea = left >= kUnidades - 30 ? report::Align::Right : report::Align::Left,
            .visibleSi = visibleSi};
}

const reportes::TTablaReporte& TablaAgrupada();

// Swaps only the layout for a run. Parameters and check boxes are declared in
// TablaMovimientosArtXCat, whichever layout is picked.
const reportes::TTablaReporte& Diseno(TfrmRepBase& f)
{
    return Articulos(f) ? reportes::TablaMovimientosArtXCat() : TablaAgrupada();
}

// The columns have titles but no fields, because the lines come from the items Disena puts in the
// footer of group 0. Their positions therefore have to match the ones used there: 0, 62, 244 and
// 326.
const reportes::TTablaReporte& TablaAgrupada()
{
    static const reportes::TTablaReporte tabla{
        .titulo = QString::fromUtf8("Reporte movimientos por categoría"),
        .encabezado = Encabezado(),
        .columnas = {Titulo("Código", 0, 60), Titulo("Clasificacion", 62, 180), Titulo("Fecha", 244, 80),
                     Titulo("Suc.", 326, 30, "chbDesglosaSucursales"),
                     Titulo("Unidades", kUnidades - 30, kAnchoCifra),
                     Titulo("Costo Movimiento", kCostoMov - 40, kAnchoCifra + 10),
                     Titulo("Importe Costo", kImporteCosto - 30, kAnchoCifra),
                     Titulo("Precio Venta", kPrecio - 30, kAnchoCifra),
                     Titulo("Importe Precio", kImportePrecio - 30, kAnchoCifra)},
        .grupos = {{.campo = "clave_categoria", .pie = " ", .altoPie = 17}},
        .resumen = {.texto = "Total General"},
        .armaSentencia = Arma,
        .disena = Disena,
    };
    return tabla;
}

} // namespace

namespace reportes {

// Disena addresses the groups by position, 0 for the classification and 1 for the date, so their
// order here must not change. The names of the check boxes are also the keys by which Marcada and
// AlMostrar find them, and a renamed box has to be renamed there too.
const TTablaReporte& TablaMovimientosArtXCat()
{
    static const TTablaReporte tabla{
        .ventana = QString::fromUtf8("Reporte movimientos articulos (por categoría)"),
        .titulo = QString::fromUtf8("Reporte movimientos por artículo"),
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento, TParametro::Clasificacion,
                       TParametro::Articulos, TParametro::AgruparPor},
        .tipos = "MOV",
        .casillas = {{"chbDesglosaSucursales", "Desglosar sucursales", true, true},
                     {"cbxDesglosaArticulo", "Desglosar articulos", true},
                     {"cbxDesglosarAtributos", "Desglosar atributos", true},
                     {"cbxDesglosarAtributosM", "Desglosar atributos matricial", false},
                     {"chbPromocion", QString::fromUtf8("Considerar promoción en precio venta"), false}},
        .faltantes = {"fecha_hora_movim", "m.sucursal sucursal"},
        .encabezado = Encabezado(),
        .columnas = {{.campo = "codigo_articulo", .titulo = QString::fromUtf8("Código"), .ancho = 90},
                     {.campo = "descripcion_larga", .titulo = QString::fromUtf8("Artículo"), .left = 92,
                      .ancho = 200},
                     {.campo = "sucursal", .titulo = "Suc.", .left = 294, .ancho = 30,
                      .visibleSi = "chbDesglosaSucursales"},
                     Titulo("Unidades", kUnidades - 30, kAnchoCifra),
                     Titulo("Costo Movimiento", kCostoMov - 40, kAnchoCifra + 10),
                     Titulo("Importe Costo", kImporteCosto - 30, kAnchoCifra),
                     Titulo("Precio Venta", kPrecio - 30, kAnchoCifra),
                     Titulo("Importe Precio", kImportePrecio - 30, kAnchoCifra)},
        .altoDetalle = 17,
        .grupos = {{.campo = "clave_categoria", .pie = "Total {nombre}", .texto = "{clave_categoria} {nombre}"},
                   {.campo = "fecha_hora_movim", .pie = " "}},
        .resumen = {.texto = "Total general"},
        .alMostrar = AlMostrar,
        .armaSentencia = Arma,
        .disena = Disena,
        .diseno = Diseno,
        .tiposConservaTodos = true,
    };
    return tabla;
}

} // namespace reportes
