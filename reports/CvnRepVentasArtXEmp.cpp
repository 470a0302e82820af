/*
 * Builds the report of sales and commissions per employee, for cashiers or sellers, within one
 * category level. Controles creates the form's own boxes, and AlMostrar fills them with what the
 * database holds and sets their starting state. When the report runs, the boxes choose one of
 * three layouts, and each layout names the statement and the design function that belong to it.
 * The statements are joined from the fragments that Piezas reads off the form. The document layout
 * adds up its totals in its band handlers, whereas the other two use column sums.
 */
#include "reports/CvnRepVentasArtXEmp.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace {

using report::Align;

// Looks the box up by the object name it was given in Controles and uses it without a null test,
// so the text here and the name there must be the same.
bool Marcada(const TfrmRepBase& f, const char* nombre)
{
    return f.Control<QCheckBox>(nombre)->isChecked();
}

// These short tests read the box at the moment of the call. The statement, the layout choice and
// the design code all depend on them, so the boxes must not change between building the statement
// and printing.
bool Articulos(const TfrmRepBase& f) { return Marcada(f, "cbxDesglosaArticulo"); }
bool Atributos(const TfrmRepBase& f) { return Marcada(f, "cbxDesglosarAtributos"); }
bool Documentos(const TfrmRepBase& f) { return Marcada(f, "cbxDesglosaDocumento"); }
bool Credito(const TfrmRepBase& f) { return Marcada(f, "chbConsiderarCredito"); }
bool PorcentajeEmpleado(const TfrmRepBase& f) { return Marcada(f, "chbPorcentajeEmpleado"); }

// The category level n (1 to 6) of the chosen item.
int Nivel(const TfrmRepBase& f)
{
    // The position in the radio group stands for the level number, which holds because
    // CargaClasificaciones adds the levels in order starting from 1. Position 2 gives level 3, and
    // with nothing selected, -1 + 1 = 0 is raised to 1.
    return qBound(1, f.Control<TGrupoRadio>("rgpClasificacion")->ItemIndex() + 1, 6);
}

// The name goes unquoted into the joins, ranges and lists of the three statements. Position 1 is
// "Vendedores" in the list set by Controles; any other position, or none, means the cashier's
// column.
QString ColumnaEmpleado(const TfrmRepBase& f)
{
    return f.Control<TGrupoRadio>("rdgTipoEmpleado")->ItemIndex() == 1 ? "cod_vendedor"
                                                                       : "cajero_corte";
}

// The prefixes are table aliases: f is fun_usuarios and p is categorias_maestro. A statement that
// uses this text must have both tables in its FROM under those letters.
QString ColumnaComision(const TfrmRepBase& f)
{
    return PorcentajeEmpleado(f) ? "f.porcentaje_comision" : "p.comision";
}

QString TituloComision(const TfrmRepBase& f)
{
    return PorcentajeEmpleado(f) ? "%Comision Empleado" : "%Comision Categoria";
}

// The lowest (or highest) category of the level as the combo's one item.
void ExtremoCategoria(int nivel, bool mayor, QComboBox& combo)
{
    // Emptied before anything else, so that without data modules, after a failed query or for a
    // level without categories the combo ends up empty instead of showing the previous level.
    combo.clear();
    if (!DMComun || !DMCorvanta)
        return;
    const data::Kind k = TipoBase();
    // One query serves both ends, because the sort direction decides which category comes first:
    // with codes 10, 20 and 30 it yields 10 going up and 30 going down. The row limit is written
    // through both Top and Limit, at the two places where SQL dialects accept it.
    const QString sql = "select " + data::dialect::Top(k, 1) +
                        "cod_categoria, descripcion from categorias_maestro where cod_definicion= " +
                        data::Quote(QString::number(nivel)) + " order by cod_categoria" +
                        (mayor ? " desc" : "") + data::dialect::Limit(k, 1);
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    if (DMComun->AbreConsulta(true, true, q, sql, error) && !q.IsEmpty())
        combo.addItem(q.FieldByName("cod_categoria").AsString() + " " +
                      q.FieldByName("descripcion").AsString());
    q.Close();
    // With no item added this sets the index to -1, which a combo box takes as no selection.
    combo.setCurrentIndex(combo.count() - 1);
}

void rgpClasificacionClick(TfrmRepBase& f)
{
    ExtremoCategoria(Nivel(f), false, *f.Control<QComboBox>("cmbClasificacionIni"));
    ExtremoCategoria(Nivel(f), true, *f.Control<QComboBox>("cmbClasificacionFin"));
}

void CargaClasificaciones(TfrmRepBase& f)
{
    auto* niveles = f.Control<TGrupoRadio>("rgpClasificacion");
    // The list is rebuilt each time the levels are loaded, so the old items must go first or they
    // would appear twice.
    niveles->LimpiaItems();
    if (DMComun && DMCorvanta) {
        data::Query& q = *DMCorvanta->qryTemp;
        QString error;
        if (DMComun->AbreConsulta(true, true, q,
                                  "SELECT cod_definicion, descripcion FROM categorias_definicion "
                                  "WHERE cod_definicion >= " + data::Quote("1") +
                                      " AND  cod_definicion <= " + data::Quote("6") +
                                      " ORDER BY cod_definicion ",
                                  error))
            for (q.First(); !q.Eof(); q.Next())
                niveles->AgregaItem(q.FieldByName("descripcion").AsString());
        // Has to be closed before the category combos are filled below, since ExtremoCategoria
        // runs its own queries on this same qryTemp.
        q.Close();
    }
    niveles->FijaItemIndex(0);
    // Called directly, so the combos get their values whether or not setting the index above
    // raises Click.
    rgpClasificacionClick(f);
}

// The box is created without a parent and belongs to the caller until it is put into a layout. The
// state is set before any signal is connected, so no handler runs for it.
QCheckBox* Caja(const char* nombre, const char* texto, bool marcada)
{
    auto* c = new QCheckBox(QString::fromUtf8(texto));
    c->setObjectName(nombre);
    c->setChecked(marcada);
    return c;
}

void Controles(TfrmRepBase& f, QBoxLayout& pagina)
{
    // These three pointers are filled twice by RangoTodos, first for the categories and then for
    // the employees. Naming and connecting the category controls must be finished before the
    // second call, which overwrites the pointers.
    QCheckBox* todos = nullptr;
    QComboBox* ini = nullptr;
    QComboBox* fin = nullptr;

    auto* clasificacion = new QGroupBox(QString::fromUtf8("Clasificación"));
    auto* capa = new QVBoxLayout(clasificacion);
    auto* niveles = new TGrupoRadio;
    niveles->setObjectName("rgpClasificacion");
    capa->addWidget(niveles);
    capa->addWidget(TfrmRepBase::RangoTodos("", "Clasificaciones", todos, ini, fin));
    todos->setObjectName("cbxTodoClasificacion");
    ini->setObjectName("cmbClasificacionIni");
    fin->setObjectName("cmbClasificacionFin");
    QObject::connect(niveles, &TGrupoRadio::Click, &f, [&f] { rgpClasificacionClick(f); });
    // The level is read when the search runs and not when it is connected, so F2 looks in the
    // level chosen at that moment.
    reportes::BuscaConF2({ini, fin}, [&f](const QString& texto, QString& resultado) {
        reportes::BuscaClasificacion(Nivel(f), texto, resultado);
    });
    // "Todos" is the whole level again, also after F2 chose a category
    QObject::connect(todos, &QCheckBox::toggled, &f, [&f](bool marcada) {
        // Unticking leaves the combos as they are, which gives the user the full range as a
        // starting point to narrow down.
        if (marcada)
            rgpClasificacionClick(f);
    });
    pagina.addWidget(clasificacion);

    auto* empleados = new QGroupBox("Empleados");
    auto* capaEmpleados = new QVBoxLayout(empleados);
    auto* tipo = new TGrupoRadio;
    tipo->setObjectName("rdgTipoEmpleado");
    // The order of the two texts matters: ColumnaEmpleado takes position 1 for sellers, and the
    // next line makes that the default.
    tipo->FijaItems({"Cajeros", "Vendedores"});
    tipo->FijaItemIndex(1);
    capaEmpleados->addWidget(tipo);
    capaEmpleados->addWidget(TfrmRepBase::RangoTodos("", "Empleados", todos, ini, fin));
    todos->setObjectName("cbxTodoEmpleados");
    pagina.addWidget(empleados);

    QCheckBox* articulos = Caja("cbxDesglosaArticulo", "Desglosar articulos", true);
    QCheckBox* atributos = Caja("cbxDesglosarAtributos", "Desglosar atributos", true);
    QCheckBox* documentos = Caja("cbxDesglosaDocumento", "Desglosar Documentos", false);
    QCheckBox* credito = Caja("chbConsiderarCredito", "Considerar ventas a crédito pagadas", false);
    QCheckBox* porcentaje =
        Caja("chbPorcentajeEmpleado", "Utilizar % Comisión asignado al empleado", false);
    // Adding the boxes to the page hands them over to Qt, which gives them the parent widget of
    // the layout; nothing here has to delete them.
    for (QCheckBox* c : {articulos, atributos, documentos, credito, porcentaje})
        pagina.addWidget(c);
    // attributes only with articles
    QObject::connect(atributos, &QCheckBox::toggled, atributos, [articulos, atributos] {
        if (atributos->isChecked() && !articulos->isChecked())
            atributos->setChecked(false);
    });
    // Covers the other direction: when articles are unticked, the attributes go too. The same
    // check is repeated after a change in the remaining boxes, where it has no effect as long as
    // the rule already holds.
    for (QCheckBox* c : {articulos, documentos, credito, porcentaje})
        QObject::connect(c, &QCheckBox::toggled, atributos, [articulos, atributos] {
            if (!articulos->isChecked())
                atributos->setChecked(false);
        });
}

// Sets the starting state when the form is shown. It finds controls by name, so Controles must
// have run before it.
void AlMostrar(TfrmRepBase& f)
{
    bool hayCredito = false;
    if (DMComun) {
        const data::Kind k = TipoBase();
        data::Query& q = *DMComun->qryTemp;
        QString error;
        // Asks for a single row, since what matters is whether there are any receivables at all. A
        // failed query stops at the && and counts as none, so IsEmpty is asked only of a query
        // that opened.
        hayCredito = DMComun->AbreConsulta(false, false, q,
                                           "select " + data::dialect::Top(k, 1) +
                                               "id_movim_opera from clientes_cobrar_maestro" +
                                               data::dialect::Limit(k, 1),
                                           error) &&
                     !q.IsEmpty();
        q.Close();
    }
    const bool perfil001 = DMComun && DMComun->EsPerfil001();
    for (const char* nombre : {"cbxDesglosaDocumento", "chbConsiderarCredito", "chbPorcentajeEmpleado"})
        f.Control<QCheckBox>(nombre)->setVisible(perfil001);
    // The boxes are cleared even when they are hidden, because the statement and layout code reads
    // their state without looking at whether they are visible.
    f.Control<QCheckBox>("chbPorcentajeEmpleado")->setChecked(false);
    f.Control<QCheckBox>("cbxDesglosaDocumento")->setChecked(false);
    QCheckBox* credito = f.Control<QCheckBox>("chbConsiderarCredito");
    // The credit rule is on by default only with both profile 001 and at least one receivable;
    // otherwise the box is cleared and disabled.
    credito->setChecked(hayCredito && perfil001);
    credito->setEnabled(hayCredito && perfil001);
    if (DMReporte)
        LlenaCombosUsuarios(*DMReporte->qryReporte, *f.Control<QComboBox>("cmbEmpleadoIni"),
                            *f.Control<QComboBox>("cmbEmpleadoFin"));
    CargaClasificaciones(f);
    for (const char* nombre : {"cbxTodoClasificacion", "cbxTodoEmpleados"}) {
        QCheckBox* todos = f.Control<QCheckBox>(nombre);
        // toggled is emitted only when the state changes. Clearing the box first makes sure that
        // ticking it is a change, so the handlers run and the range is the whole level even if the
        // box was already ticked.
        todos->setChecked(false);
        todos->setChecked(true);
    }
}

// --- statements -----------------------------------------------------------------

struct TPiezas {
    // Fragments shared by the statements: e is the employee column, p the commission rate, n the
    // level as text and t2 the tax term taken off the net. k1 holds the category columns for the
    // select list and k2 those for the group list; k3 joins the category, while k4 and r are the
    // category and employee ranges. a holds the attribute columns with a trailing comma, or
    // nothing. The conditions begin with AND, and those not asked for stay empty.
    QString e, p, n, t2, k1, k2, k3, k4, r, a, periodo, sucursales, tipos;
};

// A subquery tied to the movement through the alias m, so it works only in statements that use
// that alias. It gives NULL when the movement has no receivable, which the callers use as a test,
// and it must not find more than one row.
QString Receivable()
{
    return "(select estatus from clientes_cobrar_maestro where id_movim_opera = m.id_movimiento "
           "and sucursal=m.sucursal)";
}

// Reads the form once and returns every fragment, so the parts of one statement agree with each
// other. The level becomes part of a column name: level 3 gives a.cod_cate3 together with
// p.cod_definicion = '3'.
TPiezas Piezas(TfrmRepBase& f)
{
    TPiezas x;
    x.e = ColumnaEmpleado(f);
    x.p = ColumnaComision(f);
    x.n = QString::number(Nivel(f));
    x.t2 = reportes::TerminosImpuesto().neto;
    // Ends in p.descripcion without an alias on purpose: the text that follows it in each
    // statement supplies one, nombre in two of them and nombre_categoria in the document one. The
    // group list cannot take an alias there, hence the separate k2.
    x.k1 = " a.cod_cate" + x.n + " clave_categoria ,p.cod_definicion,p.descripcion ";
    x.k2 = " a.cod_cate" + x.n + ",p.cod_definicion,p.descripcion ";
    // Both conditions are needed. Matching on the category code alone would also join a category
    // of another level that has the same code, and the amounts would be counted again.
    x.k3 = " AND p.cod_definicion = " + data::Quote(x.n) + " AND a.cod_cate" + x.n +
           " = p.cod_categoria ";
    x.k4 = " AND  a.cod_cate" + x.n + " >= " +
           data::Quote(TfrmRepBase::CodigoCombo(*f.Control<QComboBox>("cmbClasificacionIni"))) +
           " AND  a.cod_cate" + x.n + " <= " +
           data::Quote(TfrmRepBase::CodigoCombo(*f.Control<QComboBox>("cmbClasificacionFin")));
    x.r = " AND m." + x.e + ">=" +
          data::Quote(TfrmRepBase::CodigoCombo(*f.Control<QComboBox>("cmbEmpleadoIni"))) + " AND m." +
          x.e + "<=" + data::Quote(TfrmRepBase::CodigoCombo(*f.Control<QComboBox>("cmbEmpleadoFin")));
    x.a = Atributos(f) ? "cod_atributo1, cod_atributo2, " : "";
    x.periodo = f.Valores(" AND fecha_hora_corte>= :desde AND fecha_hora_corte<= :hasta");
    if (f.Bandera("sucursales"))
        x.sucursales =
            f.Valores(" AND  m.sucursal >= :sucursal_ini AND  m.sucursal <= :sucursal_fin");
    if (f.Bandera("tipos"))
        x.tipos = f.Valores(" AND  m.cod_movimiento IN ( :tipos)");
    return x;
}

// Takes the tax term off inside the sum and rounds once at the end: 116 with 16 of tax counts as
// 100. The trailing comma is part of the text, as in Cantidad, so another column has to follow.
QString Neto(const TPiezas& x)
{
    return "round(SUM(total_neto - " + x.t2 + "),2) as total_neto_sin_impuestos,";
}

// The commission; with the credit rule a movement earns when it has no
// receivable or its receivable is paid ('C'), with the same net as C0.
QString Comision(const TPiezas& x, bool credito)
{
    // The rate is a percentage, hence the division by 100: a rate of 5 on a net of 200 gives
    // 10.00. Rounding comes after the sum, so the cents of single lines are not lost one by one.
    const QString suma = "round(SUM(" + x.p + " * (total_neto - " + x.t2 + ")) / 100,2)";
    if (!credito)
        return suma + " as total_comision";
    // The status test stands outside the SUM and refers to the movement, so a statement that asks
    // for this form must also group by m.id_movimiento and m.sucursal. A receivable in any status
    // but 'C' gives 0.
    return "(CASE WHEN (" + Receivable() + " in (" + data::Quote("C") + ")) or (" + Receivable() +
           " is NULL) THEN (" + suma + ") ELSE 0 END) as total_comision";
}

// The two texts differ in the blank before the parenthesis. MariaDB by default does not accept a
// blank between a built-in function such as SUM and its parenthesis, so it gets the version
// without one.
QString Cantidad(const data::Kind k)
{
    return data::dialect::Pick(k, "SUM (cantidad) cantidad_articulo,", "SUM(cantidad) cantidad_articulo,");
}

// Gives one row per employee, category and article, further split by attributes if they are
// wanted. With the credit rule the rows are split by movement as well, so an article sold in two
// movements appears twice, each time with its own commission.
QString SentenciaArticulos(TfrmRepBase& f, QString& desdeDonde)
{
    const TPiezas x = Piezas(f);
    const bool credito = Credito(f);
    const data::Kind k = TipoBase();
    // The join with fun_usuarios also acts as a filter: a movement whose employee code has no user
    // there does not appear. Component lines are left out by the es_un_componente condition.
    desdeDonde = " FROM movimientos_detalle d, movimientos_maestro m, articulos_maestro a "
                 ", categorias_maestro p , fun_usuarios f WHERE m.id_movimiento = d.id_movimiento"
                 " AND m.sucursal = d.sucursal AND m." + x.e + "= f.clave_usuario" + x.k3 + x.r +
                 x.periodo + " AND d.codigo_articulo = a.cod_articulo " + x.k4 +
                 " AND  es_un_componente = " + data::Quote("N") + x.sucursales + x.tipos;
    // Ordering by the employee column first is what keeps the rows of an employee together for the
    // group on clave_empleado in LayoutArticulos.
    return data::dialect::DatePrefix(k) + "SELECT " + x.e +
           " clave_empleado, f.nombre nombre_empleado,codigo_articulo," + x.a +
           "a.descripcion_larga," + x.k1 + " nombre, " + Cantidad(k) + Neto(x) + x.p +
           " comision," + Comision(x, credito) + desdeDonde + " GROUP BY " + x.e +
           ",f.nombre,codigo_articulo,a.descripcion_larga," + x.p + "," + x.a + x.k2 +
           (credito ? ",m.id_movimiento,m.sucursal" : "") + " ORDER BY " + x.e +
           ",clave_categoria,codigo_articulo";
}

// The same tables and filters as SentenciaArticulos, but without article columns, which adds the
// figures up per employee and category. The credit rule also selects id_movimiento here, and
// DisenaArticulos reads that field only in that case.
QString SentenciaConcentrado(TfrmRepBase& f, QString& desdeDonde)
{
    const TPiezas x = Piezas(f);
    const bool credito = Credito(f);
    const data::Kind k = TipoBase();
    desdeDonde = " FROM movimientos_detalle d, movimientos_maestro m, articulos_maestro a "
                 ", categorias_maestro p , fun_usuarios f WHERE m.id_movimiento = d.id_movimiento"
                 " AND   m.sucursal = d.sucursal AND m." + x.e + "= f.clave_usuario" + x.k3 +
                 x.periodo + " AND  d.codigo_articulo = a.cod_articulo " + x.k4 +
                 " AND  es_un_componente = " + data::Quote("N") + x.sucursales + x.r + x.tipos;
    return data::dialect::DatePrefix(k) + "SELECT " + x.e +
           " clave_empleado, f.nombre nombre_empleado," + x.k1 + " nombre , " + Cantidad(k) +
           Neto(x) + x.p + " comision," + Comision(x, credito) +
           (credito ? ",m.id_movimiento" : "") + desdeDonde + " GROUP BY " + x.e + ",f.nombre," +
           x.p + "," + x.k2 + (credito ? ",m.id_movimiento,m.sucursal" : "") + " ORDER BY " + x.e +
           ",clave_categoria" + (credito ? ",m.id_movimiento" : "");
}

// Lists the articles of each movement. A line that cancels another movement takes that one's
// number as id_mov: movement 512 cancelling 498 comes out as 498, so the ordering by id_mov places
// it in the same document group as the original.
QString SentenciaDocumentos(TfrmRepBase& f, QString& desdeDonde)
{
    const TPiezas x = Piezas(f);
    const data::Kind k = TipoBase();
    // Client numbers are matched together with the client's branch, so the same number in two
    // branches does not mix them up. As an inner join it also drops movements without a matching
    // client. The commission is asked for without the credit rule, because DisenaDocumentos
    // applies that rule row by row.
    desdeDonde = " FROM movimientos_detalle d, movimientos_maestro m, articulos_maestro a "
                 ", categorias_maestro p , fun_usuarios f, clientes cl WHERE "
                 "m.id_movimiento = d.id_movimiento AND m.sucursal = d.sucursal AND "
                 "m.num_cliente = cl.numero_cliente AND m.sucursal_cliente = cl.sucursal AND m." +
                 x.e + "= f.clave_usuario" + x.k3 + x.r + x.periodo +
                 " AND d.codigo_articulo = a.cod_articulo " + x.k4 + " AND  es_un_componente = " +
                 data::Quote("N") + x.sucursales + x.tipos;
    // a movement with a receivable is a credit sale; paid when it is 'C'
    return data::dialect::DatePrefix(k) + "SELECT m." + x.e +
           " clave_empleado, f.nombre nombre_empleado,fecha_hora_movim,CASE WHEN "
           "d.id_movim_cancela <> 0 THEN d.id_movim_cancela ELSE m.id_movimiento END id_mov,(CASE "
           "WHEN " + Receivable() + " is NULL THEN " + data::Quote("Pagado") + " ELSE " +
           data::Quote("Credito") + " END) as estatus,(CASE WHEN " + Receivable() + " in (" +
           data::Quote("C") + ") THEN " + data::Quote("SI") + " ELSE " + data::Quote("") +
           " END) as pagado,m.num_documento,m.num_factura,m.num_cliente,cl.nombre,codigo_articulo," +
           x.a + "a.descripcion_larga," + x.k1 + " nombre_categoria, " + Cantidad(k) + Neto(x) +
           x.p + " comision," + Comision(x, false) + desdeDonde + " GROUP BY m." + x.e +
           ",f.nombre,fecha_hora_movim,m.id_movimiento,d.id_movim_cancela,m.num_documento,"
           "m.num_factura,m.num_cliente,cl.nombre,codigo_articulo,a.descripcion_larga," +
           x.p + ",m.sucursal," + x.a + x.k2 + " ORDER BY m." + x.e + ",id_mov,fecha_hora_movim";
}

// --- layouts ----------------------------------------------------------------------

QString Codigo(const TfrmRepBase& f, const report::DataSource& d)
{
    // The key with attributes needs cod_atributo1 and cod_atributo2 in the row. Piezas adds them
    // under this same test, so the two must change together.
    return Atributos(f) ? reportes::LlaveArticuloFila(d, "codigo_articulo")
                        : d.Value("codigo_articulo").toString();
}

// Makes a label without text; the band handlers look it up by name and write the text for each
// row.
report::Item Etiqueta(const QString& nombre, double left, double ancho, Align alinea = Align::Left)
{
    report::Item i;
    i.name = nombre;
    i.left = left;
    i.width = ancho;
    i.align = alinea;
    return i;
}

void TituloPorcentaje(report::Report& reporte, const TfrmRepBase& f)
{
    // The title is found by its exact text, so the three layouts must keep "% Comision" as
    // written. Changing it there would leave the general title in place without any error.
    for (report::Item& i : reporte.FindBand("columnas")->items)
        if (i.text == QLatin1String("% Comision"))
            i.text = TituloComision(f);
}

// Articles and categories layouts: the article key, or the movement of a
// credit run without articles.
void DisenaArticulos(report::Report& reporte, TfrmRepBase& f)
{
    TituloPorcentaje(reporte, f);
    // Both texts are titles of LayoutConcentrado. LayoutArticulos has no such columns, so there
    // the loop passes without changing anything.
    for (report::Item& i : reporte.FindBand("columnas")->items)
        if (i.text == QLatin1String("VENDEDORES"))
            i.text = ColumnaEmpleado(f) == QLatin1String("cod_vendedor") ? "VENDEDORES" : "CAJEROS";
        else if (i.text == QLatin1String("Categoria"))
            i.text = f.Control<TGrupoRadio>("rgpClasificacion")->ItemSeleccionado();
    report::Band& detalle = *reporte.FindBand("qrdetail");
    const bool articulos = Articulos(f);
    const bool credito = Credito(f);
    // The label takes the place of the column that has no field in the layout in use: 0 and 110
    // are the article code, 210 and 70 the movement number.
    if (articulos)
        detalle.Add(Etiqueta("QRLblCodArticulo", 0, 110));
    else
        detalle.Add(Etiqueta("QRLblIdMovimiento", 210, 70, Align::Right));
    // Only one of the two labels was added, hence a null test for each. The font size is set on
    // every row because a long code would otherwise leave its size behind: 20 characters or more
    // print at 6 points, shorter ones at 8.
    detalle.beforePrint = [&f, articulos, credito](report::PrintContext& c) {
        if (report::Item* codigo = c.Item("QRLblCodArticulo")) {
            codigo->text = Codigo(f, *c.source);
            codigo->font.pointSize = codigo->text.size() >= 20 ? 6 : 8;
        }
        if (report::Item* id = c.Item("QRLblIdMovimiento"))
            id->text = credito && !articulos ? c.Value("id_movimiento").toString() : QString();
    };
}

// Running sums of units, net and commission. Assigning an empty value sets the three back to 0,
// which is how the document layout starts a new level.
struct TTriple {
    double unidades = 0, neto = 0, comision = 0;
    void Suma(double u, double n, double c)
    {
        unidades += u;
        neto += n;
        comision += c;
    }
};

QString Importe(double valor)
{
    return FormateaNumero(gFormatoImporte, valor);
}

QString FechaCorta(const QVariant& valor)
{
    return FormateaValorReporte(valor, "dd mmm yyyy");
}

// The width doubles as a switch. With 30, as used by the document header, the invoice or else the
// ticket number is added; with 40, as used by the footer, it is not. Movement 512 with invoice 77
// reads "Id.Mov 512 Factura 77" in the header and "Id.Mov 512" in the footer, each followed by the
// client's name cut to that width if there is a client number.
QString TituloMovimiento(const report::DataSource& d, int ancho)
{
    QString t = "Id.Mov " + d.Value("id_mov").toString();
    if (ancho == 30) {
        if (d.Value("num_factura").toInt() >= 1)
            t += " Factura " + d.Value("num_factura").toString();
        else if (d.Value("num_documento").toInt() >= 1)
            t += " Ticket " + d.Value("num_documento").toString();
    }
    if (d.Value("num_cliente").toInt() >= 1)
        t += " " + d.Value("nombre").toString().left(ancho);
    return t;
}

// Three results are possible with the statement's values: "Pagado" for a movement without a
// receivable, "Credito Pagado" and "Credito Sin Pagar".
QString TextoEstatus(const report::DataSource& d)
{
    const QString estatus = d.Value("estatus").toString();
    if (estatus != QLatin1String("Credito"))
        return estatus;
    return estatus + (d.Value("pagado").toString() == QLatin1String("SI") ? " Pagado" : " Sin Pagar");
}

// Places the three totals at 420, 495 and 680, under the units, net and commission columns of
// LayoutDocumentos. The suffix keeps the names of the bands apart.
void Totales(report::Band& banda, const QString& sufijo, double top)
{
    report::Item u = Etiqueta("QRTotUnidades" + sufijo, 420, 70, Align::Right);
    report::Item n = Etiqueta("QRTotVentaNeta" + sufijo, 495, 110, Align::Right);
    report::Item c = Etiqueta("QRTotComision" + sufijo, 680, 90, Align::Right);
    for (report::Item* i : {&u, &n, &c}) {
        i->top = top;
        banda.Add(*i);
    }
}

// Uses the items without a null test, so Totales must have been called for the same band with the
// same suffix.
void FijaTotales(report::PrintContext& c, const QString& sufijo, const TTriple& t)
{
    c.Item("QRTotUnidades" + sufijo)->text = reportes::CantidadReporte(t.unidades);
    c.Item("QRTotVentaNeta" + sufijo)->text = Importe(t.neto);
    c.Item("QRTotComision" + sufijo)->text = Importe(t.comision);
}

// Replaces the column sums with three levels of running sums that the bands share. Headers clear a
// level, each detail row adds to all three and the footers print them, so the figures depend on
// the bands running in that order.
void DisenaDocumentos(report::Report& reporte, TfrmRepBase& f)
{
    TituloPorcentaje(reporte, f);
    const bool articulos = Articulos(f);
    const bool credito = Credito(f);
    struct TTriples {
        TTriple movimiento, empleado, total;
    };
    // The handlers run long after this function has returned. Each one holds the shared pointer,
    // which keeps the sums alive for as long as the report has its handlers.
    auto t = std::make_shared<TTriples>();

    report::Band& empleado = *reporte.FindBand("grupo0");
    empleado.beforePrint = [t](report::PrintContext&) { t->empleado = {}; };

    report::Band& documento = *reporte.FindBand("grupo1");
    // Without the article breakdown a document takes a single line, its footer, so the header is
    // switched off and the footer shows date and status in its place.
    documento.enabled = articulos;
    documento.Add(Etiqueta("QRLblFechaOperaMovimH", 0, 80));
    documento.Add(Etiqueta("QRLblTituloIdMovimientoH", 85, 330));
    documento.Add(Etiqueta("QRLblEstatusMovimH", 420, 150));
    documento.beforePrint = [t](report::PrintContext& c) {
        t->movimiento = {};
        c.Item("QRLblTituloIdMovimientoH")->text = TituloMovimiento(*c.source, 30);
        c.Item("QRLblFechaOperaMovimH")->text = FechaCorta(c.Value("fecha_hora_movim"));
        c.Item("QRLblEstatusMovimH")->text = TextoEstatus(*c.source);
    };

    report::Band& detalle = *reporte.FindBand("qrdetail");
    detalle.Add(Etiqueta("QRLblFechaOperaD", 0, 80));
    detalle.Add(Etiqueta("QRLblCodArticuloD", 85, 110));
    detalle.Add(Etiqueta("QRImpComision", 680, 90, Align::Right));
    detalle.beforePrint = [t, &f, articulos, credito](report::PrintContext& c) {
        const report::DataSource& d = *c.source;
        const double cantidad = d.Value("cantidad_articulo").toDouble();
        // An unpaid credit sale earns no commission while the credit rule is on, yet its units and
        // net still count. A row with net 200 and commission 10 adds 200 and 0 with the box
        // ticked, and 200 and 10 without it.
        const bool sinCobrar = d.Value("estatus").toString() == QLatin1String("Credito") &&
                               d.Value("pagado").toString() != QLatin1String("SI");
        const double comision = sinCobrar && credito ? 0 : d.Value("total_comision").toDouble();
        const double neto = d.Value("total_neto_sin_impuestos").toDouble();
        // The quantity changes sign here, so -3 adds 3 units, the same as the formula of the units
        // column does for the printed figure.
        t->movimiento.Suma(-cantidad, neto, comision);
        t->empleado.Suma(-cantidad, neto, comision);
        t->total.Suma(-cantidad, neto, comision);
        report::Item* codigo = c.Item("QRLblCodArticuloD");
        codigo->text = Codigo(f, d);
        codigo->font.pointSize = codigo->text.size() >= 20 ? 6 : 8;
        // The line's own date is shown for quantities of zero or more and left blank for negative
        // ones, so a row with -3 units prints without it.
        c.Item("QRLblFechaOperaD")->text = cantidad >= 0 ? FechaCorta(d.Value("fecha_hora_movim"))
                                                         : QString();
        c.Item("QRImpComision")->text = Importe(comision);
        // The row is hidden only after its figures were added. Leaving the handler earlier, or
        // disabling the band, would empty the totals of the report without articles.
        c.SetPrintBand(articulos);
    };

    report::Band& pieDocumento = *reporte.FindBand("pieGrupo1");
    // Drops the items that the layout's "-" footer text brought along; the group needs that text
    // to have a footer band, but its content is built here.
    pieDocumento.items.clear();
    pieDocumento.Add(Etiqueta("QRLblFechaOperaMovimF", 0, 80));
    pieDocumento.Add(Etiqueta("QRLblTituloIdMovimientoF", 85, 330));
    pieDocumento.Add(Etiqueta("QRLblEstatusMovimF", 300, 115));
    Totales(pieDocumento, "Mov", 0);
    pieDocumento.beforePrint = [t, articulos](report::PrintContext& c) {
        c.Item("QRLblTituloIdMovimientoF")->text = "Total " + TituloMovimiento(*c.source, 40);
        // With articles shown the footer closes a block, so it is bold and leaves date and status
        // to the header. Without them it is the document's only line and carries both.
        c.Item("QRLblTituloIdMovimientoF")->font.bold = articulos;
        c.Item("QRLblFechaOperaMovimF")->text =
            articulos ? QString() : FechaCorta(c.Value("fecha_hora_movim"));
        c.Item("QRLblEstatusMovimF")->text = articulos ? QString() : TextoEstatus(*c.source);
        FijaTotales(c, "Mov", t->movimiento);
    };
    // Clears the movement's sums once they are printed, so that the next document starts at 0 even
    // when the header, which also clears them, is disabled.
    pieDocumento.afterPrint = [t](report::PrintContext&, bool) { t->movimiento = {}; };

    report::Band& pieEmpleado = *reporte.FindBand("pieGrupo0");
    Totales(pieEmpleado, "Vendedor", 0);
    pieEmpleado.beforePrint = [t](report::PrintContext& c) {
        FijaTotales(c, "Vendedor", t->empleado);
    };

    report::Band& resumen = *reporte.FindBand("resumen");
    Totales(resumen, "", 0);
    resumen.beforePrint = [t](report::PrintContext& c) { FijaTotales(c, "", t->total); };
    // Cleared after printing, so that running the same report object again does not start from the
    // previous grand total.
    resumen.afterPrint = [t](report::PrintContext&, bool) { t->total = {}; };
}

// {rangos} and {credito} are resolved by the campoEncabezado function of TablaVentasArtXEmp. The
// second follows the movement types directly, so its text begins with blanks of its own.
QList<reportes::TLinea> Encabezado()
{
    return {{"QRLblPeriodo", "Del {desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
            {"QRLblSucursal", "Sucursal:  {sucursales}"},
            {"QRLblCategoria", "{rangos}"},
            {"QRLblTipoMovto", "Tipo Movimiento: {tipos}{credito}"}};
}

// The code column has no field because DisenaArticulos fills it with a label. The group on
// clave_empleado relies on the statement's order, and the table is built once, so titles that
// depend on the form are changed in the report and not here.
const reportes::TTablaReporte& LayoutArticulos()
{
    using namespace reportes;
    static const TTablaReporte t{
        .titulo = QString::fromUtf8("Reporte comisiones de empleados por categoría"),
        .orientacion = report::Orientation::Landscape,
        .faltantes = {"fecha_hora_corte", "m.sucursal sucursal"},
        .encabezado = Encabezado(),
        .columnas =
            {
                {.titulo = QString::fromUtf8("Código"), .left = 0, .ancho = 110},
                {.campo = "descripcion_larga", .titulo = QString::fromUtf8("Artículo"),
                 .left = 115, .ancho = 300},
                {.titulo = "Unidades", .left = 420, .ancho = 70, .mascara = "##,###,##0",
                 .alinea = Align::Right, .sumaGrupo = "##,###,##0", .sumaTotal = "##,###,##0",
                 .formula = {"-cantidad_articulo"}},
                {.campo = "total_neto_sin_impuestos", .titulo = "Mov. netos sin impuestos",
                 .left = 495, .ancho = 110, .mascara = "##,###,##0.00", .alinea = Align::Right,
                 .sumaGrupo = "##,###,##0.00", .sumaTotal = "###,###,##0.00", .altoTitulo = 32,
                 // room before the next title, which would touch its line
                 .anchoTitulo = 106},
                {.campo = "comision", .titulo = "% Comision", .left = 606, .ancho = 73,
                 .mascara = "#,##0.00%", .alinea = Align::Right, .altoTitulo = 32},
                {.campo = "total_comision", .titulo = "Total Comision", .left = 680, .ancho = 90,
                 .mascara = "#,##0.00", .alinea = Align::Right, .sumaGrupo = "#,##0.00",
                 .sumaTotal = "##,###,##0.00"},
            },
        .altoColumnas = 34,
        .grupos = {{.campo = "clave_empleado",
                    .encabezado = {{"clave_empleado", 0, 60}, {"nombre_empleado", 65, 300}},
                    .pie = "Total {nombre_empleado}"}},
        .resumen = {.texto = "Total general", .ancho = 200, .alto = 20, .topFaltantes = 22},
        .armaSentencia = SentenciaArticulos,
        .disena = DisenaArticulos,
    };
    return t;
}

// Has no groups, since the employee is repeated on each line. "VENDEDORES" and "Categoria" are
// looked up by text and replaced in DisenaArticulos, and "Id.Movimiento" gets its values there
// too, only under the credit rule.
const reportes::TTablaReporte& LayoutConcentrado()
{
    using namespace reportes;
    static const TTablaReporte t{
        .titulo = QString::fromUtf8("Reporte de comisiones de empleados por categoría"),
        .orientacion = report::Orientation::Landscape,
        .faltantes = {"fecha_hora_corte", "m.sucursal sucursal"},
        .encabezado = Encabezado(),
        .columnas =
            {
                {.campo = "clave_empleado", .titulo = QString::fromUtf8("Código"), .left = 0,
                 .ancho = 50},
                {.campo = "nombre_empleado", .titulo = "VENDEDORES", .left = 55, .ancho = 150},
                {.titulo = "Id.Movimiento", .left = 210, .ancho = 70, .alinea = Align::Right},
                {.campo = "nombre", .titulo = "Categoria", .left = 285, .ancho = 160},
                {.titulo = "Unidades", .left = 450, .ancho = 70, .mascara = "##,###,##0",
                 .alinea = Align::Right, .sumaTotal = "##,###,##0",
                 .formula = {"-cantidad_articulo"}},
                {.campo = "total_neto_sin_impuestos", .titulo = "Mov. netos sin impuestos",
                 .left = 525, .ancho = 110, .mascara = "##,###,##0.00", .alinea = Align::Right,
                 .sumaTotal = "###,###,##0.00", .altoTitulo = 32},
                {.campo = "comision", .titulo = "% Comision", .left = 640, .ancho = 80,
                 .mascara = "##,###,##0.00", .alinea = Align::Right, .altoTitulo = 32},
                {.campo = "total_comision", .titulo = "Total Comision", .left = 725, .ancho = 100,
                 .mascara = "##,###,##0.00", .alinea = Align::Right,
                 .sumaTotal = "##,###,##0.00"},
            },
        .altoColumnas = 34,
        .resumen = {.texto = "Total General", .ancho = 200, .alto = 20, .topFaltantes = 22},
        .armaSentencia = SentenciaConcentrado,
        .disena = DisenaArticulos,
    };
    return t;
}

// No column has a sum mask: a column sum would include the commission of unpaid credit sales, so
// the totals come from DisenaDocumentos. The columns without a field are filled there as well, and
// the "-" footer of id_mov is a placeholder that it replaces.
const reportes::TTablaReporte& LayoutDocumentos()
{
    using namespace reportes;
    static const TTablaReporte t{
        .titulo = QString::fromUtf8("Reporte comisiones de empleados por documento"),
        .orientacion = report::Orientation::Landscape,
        .faltantes = {"fecha_hora_corte", "m.sucursal sucursal"},
        .encabezado = Encabezado(),
        .columnas =
            {
                {.titulo = "Fecha Opera", .left = 0, .ancho = 80},
                {.titulo = QString::fromUtf8("Código"), .left = 85, .ancho = 110},
                {.campo = "descripcion_larga", .titulo = QString::fromUtf8("Artículo"),
                 .left = 200, .ancho = 95},
                {.titulo = "Estatus", .left = 300, .ancho = 115},
                {.titulo = "Unidades", .left = 420, .ancho = 70, .mascara = "##,###,##0",
                 .alinea = Align::Right, .formula = {"-cantidad_articulo"}},
                {.campo = "total_neto_sin_impuestos", .titulo = "Mov. netos sin impuestos",
                 .left = 495, .ancho = 110, .mascara = "##,###,##0.00", .alinea = Align::Right,
                 .altoTitulo = 32,
                 // room before the next title, which would touch its line
                 .anchoTitulo = 106},
                {.campo = "comision", .titulo = "% Comision", .left = 606, .ancho = 73,
                 .mascara = "#,##0.00%", .alinea = Align::Right, .altoTitulo = 32},
                {.titulo = "Total Comision", .left = 680, .ancho = 90, .alinea = Align::Right},
            },
        .altoColumnas = 34,
        .grupos = {{.campo = "clave_empleado",
                    .encabezado = {{"clave_empleado", 0, 60}, {"nombre_empleado", 65, 300}},
                    .pie = "Total {nombre_empleado}"},
                   {.campo = "id_mov", .negrita = false, .pie = "-"}},
        .resumen = {.texto = "Total general", .ancho = 200, .alto = 20, .topFaltantes = 22},
        .armaSentencia = SentenciaDocumentos,
        .disena = DisenaDocumentos,
    };
    return t;
}

QString Rango(TfrmRepBase& f, const char* todos, const char* opciones, const char* ini,
              const char* fin)
{
    QString texto;
    DescribeRango(*f.Control<QCheckBox>(todos), *f.Control<TGrupoRadio>(opciones),
                  *f.Control<QComboBox>(ini), *f.Control<QComboBox>(fin), texto);
    return texto;
}

} // namespace

const reportes::TTablaReporte& TablaVentasArtXEmp()
{
    using namespace reportes;
    // The classification is not among the standard parameters because Controles builds its own
    // version of it, with levels read from the database.
    static const TTablaReporte tabla{
        .ventana = "Reporte ventas de articulos por empleado",
        .titulo = QString::fromUtf8("Reporte de ventas por categoría"),
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento},
        .tipos = "VAT",
        .alMostrar = AlMostrar,
        .controles = Controles,
        .campoEncabezado =
            [](TfrmRepBase& f, const QString& campo, QString& texto) {
                // Joins the employee range and the category range into one line. For names other
                // than these two the function returns false and leaves texto untouched.
                if (campo == QLatin1String("rangos"))
                    texto = Rango(f, "cbxTodoEmpleados", "rdgTipoEmpleado", "cmbEmpleadoIni",
                                  "cmbEmpleadoFin") +
                            "   " +
                            Rango(f, "cbxTodoClasificacion", "rgpClasificacion",
                                  "cmbClasificacionIni", "cmbClasificacionFin");
                else if (campo == QLatin1String("credito"))
                    texto = Credito(f) ? QString("     Considerando Creditos Pagados") : QString();
                else
                    return false;
                return true;
            },
        .diseno =
            [](TfrmRepBase& f) -> const TTablaReporte& {
                // Documents are tested first because that layout handles both cases of the article
                // box by itself. In the other two the box decides between one line per article and
                // one per category.
                if (Documentos(f))
                    return LayoutDocumentos();
                return Articulos(f) ? LayoutArticulos() : LayoutConcentrado();
            },
    };
    return tabla;
}
