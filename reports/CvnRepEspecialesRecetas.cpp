/*
 * Lists movement lines that have a prescription control row, laid out as sales, purchases or both.
 * The table at the end gives the form its extra controls and, on each run, picks the layout that
 * the radio group asks for. Each layout joins a function that builds the SQL from the form's
 * filters to one that places empty labels in the detail band and sets a handler to fill them row
 * by row. Controls and labels are found by name, so a name has to change wherever it is used. The
 * layouts and the table are statics, built once and shared by later runs.
 */
#include "reports/CvnRepEspecialesRecetas.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnUtilsFormatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace {

using report::Align;

// The index follows the order given to FijaItems in Controles: 0 sales, 1 purchases, 2 both. The
// layout choice in TablaEspecialesRecetas relies on that order.
int Listar(const TfrmRepBase& f)
{
    return f.Control<TGrupoRadio>("rgpListar")->ItemIndex();
}

// Runs when the form is shown and at each change of the check box. With all articles chosen the
// edits are disabled and both are handed to PrimerUltimoArticulo; otherwise the first edit takes
// the focus, which works only because it was enabled just before.
void HabilitaArticulos(TfrmRepBase& f)
{
    const bool todos = f.Control<QCheckBox>("cbxTodosArticulos")->isChecked();
    auto* ini = f.Control<QLineEdit>("edtArtIni");
    auto* fin = f.Control<QLineEdit>("edtArtFin");
    for (QWidget* w : {static_cast<QWidget*>(ini), static_cast<QWidget*>(fin),
                       static_cast<QWidget*>(f.Control<QLabel>("lblArticulosIni")),
                       static_cast<QWidget*>(f.Control<QLabel>("lblArticulosFin"))})
        w->setEnabled(!todos);
    if (todos)
        PrimerUltimoArticulo(*ini, *fin);
    else
        ini->setFocus();
}

// The object names set here are the ones the other functions pass to f.Control, so each must be
// set before the form is shown and HabilitaArticulos looks them up.
void Controles(TfrmRepBase& f, QBoxLayout& pagina)
{
    auto* listar = new TGrupoRadio;
    listar->setTitle("Reportar");
    listar->setObjectName("rgpListar");
    listar->FijaItems({"Ventas", "Compras", "Ambas"});
    // Index 2 makes the joint list of sales and purchases the starting choice.
    listar->FijaItemIndex(2);
    pagina.addWidget(listar);

    // RangoEdits creates these widgets and returns them through the references; they are null
    // until that call.
    QCheckBox* todos = nullptr;
    QLineEdit* ini = nullptr;
    QLineEdit* fin = nullptr;
    QLabel* lblIni = nullptr;
    QLabel* lblFin = nullptr;
    auto* grupo = TfrmRepBase::RangoEdits(QString::fromUtf8("Artículos"), "Todos", todos, ini, fin, &lblIni,
                                          &lblFin);
    grupo->setObjectName("grbArticulos");
    todos->setObjectName("cbxTodosArticulos");
    lblIni->setObjectName("lblArticulosIni");
    lblFin->setObjectName("lblArticulosFin");
    ini->setObjectName("edtArtIni");
    fin->setObjectName("edtArtFin");
    // The cast is unchecked, so it holds only while RangoEdits lays its group out in a grid.
    auto* capa = static_cast<QGridLayout*>(grupo->layout());
    auto* barra = new QStatusBar;
    barra->setObjectName("StBarCat");
    for (int i = 0; i < 3; ++i)
        barra->addWidget(new QLabel);
    // The bar goes in grid row 3 and spans both columns, under the widgets of the range.
    capa->addWidget(barra, 3, 0, 1, 2);
    // F2 in an article edit opens the article search; the status bar says so
    reportes::BuscaConF2({ini, fin}, SeleccionaArticulo,
                         [barra](bool enfocado) { MuestraAyudaConsulta(*barra, enfocado); });
    // The form is the context object of the connection, so Qt drops the connection when the form
    // is destroyed and the captured reference is not used after that.
    QObject::connect(todos, &QCheckBox::toggled, &f, [&f] { HabilitaArticulos(f); });
    pagina.addWidget(grupo);
}

// The date is focused last because HabilitaArticulos may have put the focus on the first article
// edit.
void AlMostrar(TfrmRepBase& f)
{
    HabilitaArticulos(f);
    f.dtpFechaIni->setFocus();
}

// Cuts the edit's text at the blank and keeps one field, so that a description standing after the
// code does not reach the SQL or the heading.
QString Codigo(const TfrmRepBase& f, const char* edit)
{
    return ExtraeCampo(f.Control<QLineEdit>(edit)->text(), " ", 1);
}

// Both ends are included, so the same code in both edits selects one article. The text opens with
// AND and can therefore only follow an existing condition; with all articles chosen it is empty
// and the statement stays valid.
QString FiltroArticulos(const TfrmRepBase& f)
{
    if (f.Control<QCheckBox>("cbxTodosArticulos")->isChecked())
        return {};
    return " AND md.codigo_articulo >= " + data::Quote(Codigo(f, "edtArtIni")) +
           " AND md.codigo_articulo <= " + data::Quote(Codigo(f, "edtArtFin"));
}

// The period is half-open: a movement exactly at :dia_hasta is left out. The last day thus counts
// whole only when that value is the start of the following day, which goes with the DiasCompletos
// period of the table.
QString Periodo(TfrmRepBase& f)
{
    return f.Valores(" AND fecha_hora_movim >= :dia_desde AND fecha_hora_movim < :dia_hasta");
}

// Gives no condition when the form's branch flag is off. The espacio argument only adds a blank to
// the SQL text and does not change which rows are chosen.
QString Sucursales(TfrmRepBase& f, const char* espacio)
{
    if (!f.Bandera("sucursales"))
        return {};
    return f.Valores(QString(" AND") + espacio + " mm.sucursal >= :sucursal_ini AND" + espacio +
                     " mm.sucursal <= :sucursal_fin");
}

// Keeps the lines of an article together, oldest first. The three statements end with it, so a
// change here reorders all the layouts.
QString Cola()
{
    return " ORDER BY codigo_articulo,fecha_hora_movim";
}

// Returns the whole statement and also hands its from and where part back in desdeDonde, so both
// carry the same filters. The joins are inner: a line without a row in movimientos_control_recetas
// is not listed. The branch is part of each movement join, so equal movement numbers of two
// branches do not mix.
QString SentenciaVentas(TfrmRepBase& f, QString& desdeDonde)
{
    desdeDonde = " from movimientos_maestro mm, movimientos_detalle md, movimientos_control_recetas "
                 "mcr, articulos_maestro am where mm.id_movimiento=md.id_movimiento and "
                 "mm.sucursal=md.sucursal and md.id_movimiento=mcr.id_movimiento and "
                 "md.sucursal=mcr.sucursal and md.id_articulo=mcr.id_articulo and "
                 "md.codigo_articulo=am.cod_articulo and mm.tipo_opera=" +
                 data::Quote("V") + Periodo(f) + FiltroArticulos(f) + Sucursales(f, "");
    return data::dialect::DatePrefix(TipoBase()) +
           "select mm.id_movimiento,mm.sucursal,fecha_hora_movim,motivo_cancela,md.id_movim_cancela,"
           "cantidad,codigo_articulo,cod_atributo1,cod_atributo2, am.descripcion_larga,"
           "md.observaciones,cedula_doctor,fecha_receta,id_receta,md.existencia_articulo" +
           desdeDonde + Cola();
}

// Works as SentenciaVentas does, but for operation type M and with the supplier joined in, so the
// handler needs no lookup per row. As that join is inner too, a purchase whose supplier code has
// no match is not listed by this layout.
QString SentenciaCompras(TfrmRepBase& f, QString& desdeDonde)
{
    desdeDonde = " from movimientos_maestro mm, movimientos_detalle md, movimientos_control_recetas "
                 "mcr, articulos_maestro am, provedores_maestro pm where "
                 "mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal and "
                 "md.id_movimiento=mcr.id_movimiento and md.sucursal=mcr.sucursal and "
                 "md.id_articulo = mcr.id_articulo and md.codigo_articulo=am.cod_articulo and "
                 "mm.cod_provedor=pm.cod_provedor and mm.tipo_opera=" +
                 data::Quote("M") + Periodo(f) + FiltroArticulos(f) + Sucursales(f, " ");
    return data::dialect::DatePrefix(TipoBase()) +
           "select mm.id_movimiento,mm.sucursal,fecha_hora_movim,cantidad,codigo_articulo,"
           "cod_atributo1,cod_atributo2,mm.num_pedido,am.descripcion_larga, "
           "md.existencia_articulo,md.observaciones,mm.observaciones_factura,lote_recibido,"
           "fecha_caducidad,id_receta,pm.nombre,pm.direccion,pm.colonia,pm.ciudad,pm.cod_postal" +
           desdeDonde + Cola();
}

// There is no condition on tipo_opera, so lines of other types than V and M come in as well;
// DisenaAmbas prints whatever is not M as a sale or a return. The supplier comes only as a code,
// because joining its table would drop the sales that have no supplier.
QString SentenciaAmbas(TfrmRepBase& f, QString& desdeDonde)
{
    desdeDonde = " from movimientos_maestro mm, movimientos_detalle md, movimientos_control_recetas "
                 "mcr, articulos_maestro am  where mm.id_movimiento=md.id_movimiento and "
                 "mm.sucursal=md.sucursal and md.id_movimiento=mcr.id_movimiento and "
                 "md.sucursal=mcr.sucursal and md.id_articulo = mcr.id_articulo and "
                 "md.codigo_articulo=am.cod_articulo " +
                 Periodo(f) + FiltroArticulos(f) + Sucursales(f, " ");
    return data::dialect::DatePrefix(TipoBase()) +
           "select mm.id_movimiento,mm.sucursal,fecha_hora_movim,mm.tipo_opera,mm.cod_provedor,"
           "md.id_movim_cancela,cantidad,codigo_articulo,cod_atributo1,cod_atributo2, "
           "md.existencia_articulo,mm.num_pedido,motivo_cancela,am.descripcion_larga,"
           "md.observaciones,mm.observaciones_factura,cedula_doctor,lote_recibido,"
           "fecha_caducidad,fecha_receta,id_receta" +
           desdeDonde + Cola();
}

// The prescription number of a line. A return has none of its own: it
// reads the prescription of the line it returns, that is the returned
// sale's prescription row (same branch) whose line holds the same article.
int NumeroReceta(const report::DataSource& d)
{
    // A null column converts to 0, so 0 stands for no number here and in the result. The handlers
    // print the number only from 1 up.
    const int propia = d.Value("id_receta").toInt();
    const int cancela = d.Value("id_movim_cancela").toInt();
    if (propia != 0 || cancela <= 0 || !DMComun)
        return propia;
    // Only the first row is read, so if several rows of the returned movement carry this article,
    // the one with the lowest id_articulo gives the number.
    const QString sql =
        "select mcr.id_receta from movimientos_control_recetas mcr, movimientos_detalle md where "
        "mcr.id_movimiento=" + data::Quote(cancela) +
        " and mcr.sucursal=" + data::Quote(d.Value("sucursal").toString()) +
        " and md.id_movimiento=mcr.id_movimiento and md.sucursal=mcr.sucursal and "
        "md.id_articulo=mcr.id_articulo and md.codigo_articulo=" +
        data::Quote(d.Value("codigo_articulo").toString()) + " order by mcr.id_articulo";
    // qryTemp belongs to the data module and is shared, so the number is copied out before the
    // query is closed. When the query fails or finds nothing, the result stays 0.
    data::Query& q = *DMComun->qryTemp;
    QString error;
    int numero = 0;
    if (DMComun->AbreConsulta(true, true, q, sql, error) && !q.IsEmpty())
        numero = q.FieldByName("id_receta").AsInteger();
    q.Close();
    return numero;
}

QString Fecha(const QVariant& valor, const char* mascara = "dd mmm yyyy")
{
    return FormateaValorReporte(valor, mascara);
}

// The description comes from the row on which DataMotivosCancela stands, so it is read only after
// BuscaMotivoDevolucion has found the code. A code 3 described as Caducado gives "Motivo Cancela:
// 3 Caducado"; a code that is not found is printed alone, and an empty one prints nothing.
QString MotivoCancela(const report::DataSource& d)
{
    const QString motivo = d.Value("motivo_cancela").toString();
    if (motivo.isEmpty())
        return {};
    QString texto = "Motivo Cancela: " + motivo;
    if (BuscaMotivoDevolucion(motivo))
        texto += " " + DMComun->DataMotivosCancela->FieldByName("descripcion").AsString();
    return texto;
}

// The five lines of a doctor, blank when not found.
QStringList DatosDoctor(const QString& cedula)
{
    // ExisteDoctor has to run before QryDoctoresAux is read, since that query holds the doctor it
    // found. Both returns give five texts, in the order of the labels in kDoctor.
    if (!DMCorvanta || !DMCorvanta->ExisteDoctor(cedula))
        return QStringList(5, QString());
    const data::DataSet& d = *DMCorvanta->QryDoctoresAux;
    return {d.FieldByName("nombre").AsString(), d.FieldByName("calle").AsString(),
            d.FieldByName("colonia").AsString(),
            d.FieldByName("cod_postal").AsString() + " " + d.FieldByName("ciudad").AsString(),
            d.FieldByName("universidad").AsString()};
}

// The notes of the line win; those of the invoice are used only when the line has none.
QString Observaciones(const report::DataSource& d)
{
    const QString propias = d.Value("observaciones").toString();
    return propias.isEmpty() ? d.Value("observaciones_factura").toString() : propias;
}

// The figure is the one stored with the movement line, not a new reading of the stock.
QString Existencia(const report::DataSource& d)
{
    return "Existencia " + reportes::CantidadReporte(d.Value("existencia_articulo").toDouble());
}

// Labels of the detail band, filled by its handler.
void Etiquetas(report::Band& banda, double left, double ancho, const QStringList& nombres)
{
    // The names are stacked downwards in steps of 13: five of them start at 0, 13, 26, 39 and 52,
    // within the detail height of 68 that Diseno sets. A sixth would start at 65 and run out of
    // the band.
    double top = 0;
    for (const QString& n : nombres) {
        report::Item i;
        i.name = n;
        i.left = left;
        i.top = top;
        i.width = ancho;
        i.font.pointSize = 8;
        i.clip = true;   // a long name or address stops before the next column
        banda.Add(i);
        top += 13;
    }
}

// Pairs names and texts by position. Names beyond the last text are blanked, so an empty list
// clears them all, and surplus texts are ignored. Each name must belong to an item already in the
// band, because the result of the lookup is used unchecked.
void Fija(report::PrintContext& c, const QStringList& nombres, const QStringList& textos)
{
    for (int n = 0; n < nombres.size(); ++n)
        c.Item(nombres[n])->text = n < textos.size() ? textos[n] : QString();
}

// The order is that of the texts from DatosDoctor: name, street, district, postal code with city,
// university.
const QStringList kDoctor{"QRLblNombreDoctor", "QRLblCalleDoctor", "QRLblColoniaDoctor",
                          "QRLblCiudadDoctor", "QRLblUniversidadDoctor"};

// The left positions repeat those that LayoutVentas gives its titles, so a column must be moved in
// both places. The gap between 580 and 650 belongs to the quantity, whose label Diseno prepares.
void DisenaVentas(report::Report& reporte, TfrmRepBase&)
{
    report::Band& b = *reporte.FindBand("qrdetail");
    Etiquetas(b, 0, 100, {"QRLblFechaVenta", "QRLblIdMovimiento"});
    Etiquetas(b, 105, 60, {"QRLblNumReceta"});
    Etiquetas(b, 170, 80, {"QRLblFechaReceta"});
    Etiquetas(b, 255, 90, {"QRLblCedula"});
    Etiquetas(b, 350, 230, kDoctor);
    Etiquetas(b, 650, 310,
              {"QRLblDescripcion", "QRLblCodigo", "QRLblExistenciaArticuloventas",
               "QRLblMotivoCancelaVentas", "QRLblObservacionesVentas"});
    // Runs before each detail row with c.source on that row. The labels are reused from row to
    // row, so each one is written every time, with an empty text where there is no value.
    b.beforePrint = [](report::PrintContext& c) {
        const report::DataSource& d = *c.source;
        const int receta = NumeroReceta(d);
        Fija(c, {"QRLblFechaVenta", "QRLblIdMovimiento", "QRLblNumReceta", "QRLblFechaReceta",
                 "QRLblCedula"},
             {Fecha(d.Value("fecha_hora_movim")), d.Value("id_movimiento").toString(),
              receta >= 1 ? QString::number(receta) : QString(),
              Fecha(d.Value("fecha_receta"), "dd mmm yyy"), d.Value("cedula_doctor").toString()});
        Fija(c, kDoctor, DatosDoctor(d.Value("cedula_doctor").toString()));
        Fija(c,
             {"QRLblDescripcion", "QRLblCodigo", "QRLblExistenciaArticuloventas",
              "QRLblMotivoCancelaVentas", "QRLblObservacionesVentas"},
             {d.Value("descripcion_larga").toString(), reportes::LlaveArticuloFila(d, "codigo_articulo"), Existencia(d),
              MotivoCancela(d), d.Value("observaciones").toString()});
        // Sales are stored with a negative quantity, so the sign is turned: -3 prints as 3, and a
        // return stored as 1 prints as -1. Vendido does the same for the total.
        c.Item("QRLblCantidad")->text = reportes::CantidadReporte(-d.Value("cantidad").toDouble());
    };
}

const QStringList kProveedor{"QRLblProveedor", "QRLblCalleProveedor", "QRLblColoniaProveedor",
                             "QRLblCiudadProveedor"};

// Follows the pattern of DisenaVentas with the lefts of LayoutCompras. The supplier's data are
// columns of the row itself, and the expiry is printed as the column's own text without a date
// mask.
void DisenaCompras(report::Report& reporte, TfrmRepBase&)
{
    report::Band& b = *reporte.FindBand("qrdetail");
    Etiquetas(b, 0, 100, {"QRLblFechaCompra", "QRLblIdMovimientoCompras"});
    Etiquetas(b, 105, 80, {"QRLblNumFactura"});
    Etiquetas(b, 190, 70, {"QRLblFechaCaducidad"});
    Etiquetas(b, 265, 90, {"QRLblLote"});
    Etiquetas(b, 360, 220, kProveedor);
    Etiquetas(b, 650, 310,
              {"QRLblDescripcion", "QRLblCodigoCompras", "QRLblExistenciaArticuloCompras",
               "QRLblObservacionesCompras"});
    b.beforePrint = [](report::PrintContext& c) {
        const report::DataSource& d = *c.source;
        Fija(c, {"QRLblFechaCompra", "QRLblIdMovimientoCompras", "QRLblNumFactura",
                 "QRLblFechaCaducidad", "QRLblLote"},
             {Fecha(d.Value("fecha_hora_movim")), d.Value("id_movimiento").toString(),
              d.Value("num_pedido").toString(), d.Value("fecha_caducidad").toString(),
              d.Value("lote_recibido").toString()});
        Fija(c, kProveedor,
             {d.Value("nombre").toString(), d.Value("direccion").toString(),
              d.Value("colonia").toString(),
              d.Value("cod_postal").toString() + " " + d.Value("ciudad").toString()});
        Fija(c,
             {"QRLblDescripcion", "QRLblCodigoCompras", "QRLblExistenciaArticuloCompras",
              "QRLblObservacionesCompras"},
             {d.Value("descripcion_larga").toString(), reportes::LlaveArticuloFila(d, "codigo_articulo"), Existencia(d),
              Observaciones(d)});
        // Purchases print with their stored sign, the same value that Movido adds to the total.
        c.Item("QRLblCantidad")->text = reportes::CantidadReporte(d.Value("cantidad").toDouble());
    };
}

// The same five labels show a doctor for a sale and a supplier for a purchase. A supplier has four
// texts, so its fifth label stays blank.
const QStringList kDoctorProveedor{"QRLblDoctorProvedor", "QRLblCalleDoctorProvedor",
                                   "QRLblColoniaDoctorProvedor", "QRLblCiudadDoctorProvedor",
                                   "QRLblUniversidadDoctorProvedor"};

// The handler first writes what both kinds of line share, then the sale part and returns, or else
// goes on to the purchase part. Both parts reuse the same labels, which are placed once.
void DisenaAmbas(report::Report& reporte, TfrmRepBase&)
{
    report::Band& b = *reporte.FindBand("qrdetail");
    Etiquetas(b, 0, 70, {"QRLblTipoOpera", "QRLbIIdMovConcentrado", "QRLblTituloFacturaReceta"});
    Etiquetas(b, 75, 90,
              {"QRLblFechaCompraVenta", "QRLblIDMovimientoConcentrado",
               "QRLblFacturaRecetaConcentrado"});
    Etiquetas(b, 170, 80, {"QRLblFechaRecetaCaduca"});
    Etiquetas(b, 255, 120, {"QRLblCedulaLote"});
    Etiquetas(b, 380, 200, kDoctorProveedor);
    Etiquetas(b, 650, 310,
              {"QRLblDescripcion", "QRLblCodigoConcentrado", "QRLblExistenciaArticuloConcetrado",
               "QRLblMotivoCancelaConcetrado", "QRLblObservacionesConcentrado"});
    b.beforePrint = [](report::PrintContext& c) {
        const report::DataSource& d = *c.source;
        const double cantidad = d.Value("cantidad").toDouble();
        // Clears the five lines first: a purchase whose supplier is not found writes none of them
        // and would otherwise show the data of the row before.
        Fija(c, kDoctorProveedor, {});
        Fija(c,
             {"QRLbIIdMovConcentrado", "QRLblFechaCompraVenta", "QRLblDescripcion",
              "QRLblCodigoConcentrado", "QRLblExistenciaArticuloConcetrado",
              "QRLblMotivoCancelaConcetrado", "QRLblObservacionesConcentrado",
              "QRLblIDMovimientoConcentrado"},
             {"Id.Movim", Fecha(d.Value("fecha_hora_movim")), d.Value("descripcion_larga").toString(),
              reportes::LlaveArticuloFila(d, "codigo_articulo"), Existencia(d), QString(), Observaciones(d),
              d.Value("id_movimiento").toString()});
        c.Item("QRLblCantidad")->text = reportes::CantidadReporte(cantidad);
        // Any type other than M is taken as a sale or a return, told apart by the sign: above 0 is
        // a return, while 0 or less is a sale.
        if (d.Value("tipo_opera").toString() != QLatin1String("M")) {
            const int receta = NumeroReceta(d);
            Fija(c,
                 {"QRLblTipoOpera", "QRLblTituloFacturaReceta", "QRLblFacturaRecetaConcentrado",
                  "QRLblFechaRecetaCaduca", "QRLblCedulaLote", "QRLblMotivoCancelaConcetrado"},
                 {cantidad > 0 ? "Devolucion" : "Venta", receta >= 1 ? "No.Receta" : "",
                  receta >= 1 ? QString::number(receta) : QString(), Fecha(d.Value("fecha_receta")),
                  "Cedula: " + d.Value("cedula_doctor").toString(), MotivoCancela(d)});
            Fija(c, kDoctorProveedor, DatosDoctor(d.Value("cedula_doctor").toString()));
            return;
        }
        const QString lote = d.Value("lote_recibido").toString();
        Fija(c,
             {"QRLblTipoOpera", "QRLblTituloFacturaReceta", "QRLblFacturaRecetaConcentrado",
              "QRLblFechaRecetaCaduca", "QRLblCedulaLote"},
             {"Compra", "No.Factura", d.Value("num_pedido").toString(),
              d.Value("fecha_caducidad").toString(), lote.isEmpty() ? QString() : "Lote: " + lote});
        // The supplier fields are read only after LocalizaProvedor has succeeded, because they
        // come from the row on which DataProvedores then stands.
        if (DMComun && DMComun->LocalizaProvedor(d.Value("cod_provedor").toString())) {
            const data::DataSet& p = *DMComun->DataProvedores;
            Fija(c, kDoctorProveedor,
                 {p.FieldByName("nombre").AsString(), p.FieldByName("direccion").AsString(),
                  p.FieldByName("colonia").AsString(),
                  p.FieldByName("cod_postal").AsString() + " " + p.FieldByName("ciudad").AsString()});
        }
    };
}

// Gives the total the sign of the printed lines, so sales of 3 and 2 with a return of 1 add up to
// 4.
QVariant Vendido(const report::DataSource& d)
{
    return -d.Value("cantidad").toDouble();
}

// Keeps the stored sign. In the joint list the total is therefore the net change in units: 10
// bought, 3 sold and 1 returned give 8.
QVariant Movido(const report::DataSource& d)
{
    return d.Value("cantidad").toDouble();
}

// The whole texts of the edits are compared, but only the codes are printed. A range reads
// "Artículo: A1 al A9"; equal texts print one code.
QString TextoArticulos(TfrmRepBase& f)
{
    if (f.Control<QCheckBox>("cbxTodosArticulos")->isChecked())
        return QString::fromUtf8("Artículo: Todos");
    const QString ini = f.Control<QLineEdit>("edtArtIni")->text();
    const QString fin = f.Control<QLineEdit>("edtArtFin")->text();
    return QString::fromUtf8("Artículo: ") + Codigo(f, "edtArtIni") +
           (ini != fin ? " al " + Codigo(f, "edtArtFin") : QString());
}

// Titles and lefts are parallel lists of the same length, and one title must be exactly
// "Cantidad", as its index is used unchecked. A width is the distance to the next column less 2,
// at most 90: in the sales layout, 105 to 170 gives 63, while 0 to 105 is held at 90.
QList<reportes::TColumna> Columnas(const QStringList& titulos, const QList<double>& lefts,
                                   const report::Expression& cantidad)
{
    QList<reportes::TColumna> c;
    // a column ends where the next one starts
    for (int n = 0; n < titulos.size(); ++n)
        c << reportes::TColumna{.titulo = titulos[n], .left = lefts[n],
                                .ancho = n + 1 < lefts.size() ? qMin(90.0, lefts[n + 1] - lefts[n] - 2) : 90.0,
                                .altoTitulo = 30};
    // the quantity column: its detail label is filled by the handler
    reportes::TColumna& q = c[titulos.indexOf("Cantidad")];
    q.alinea = Align::Right;
    // Starting at 585, a width of 60 ends at 645, just before the article column at 650.
    q.ancho = 60;
    q.sumaTotal = "##,###,###0";
    // No other column gets a value expression, and by this Diseno recognizes the quantity item
    // later.
    q.valor = cantidad;
    return c;
}

// Holds what the three layouts have in common; title, columns, design function, statement and the
// message for no data come from the caller.
reportes::TTablaReporte Diseno(const char* titulo, QList<reportes::TColumna> columnas,
                               std::function<void(report::Report&, TfrmRepBase&)> disena,
                               std::function<QString(TfrmRepBase&, QString&)> sentencia,
                               const QString& sinDatos)
{
    using namespace reportes;
    TTablaReporte t{
        .titulo = QString::fromUtf8(titulo),
        .orientacion = report::Orientation::Landscape,
        .sinDatos = sinDatos,
        .faltantes = {"fecha_hora_movim", "mm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Del {fecha_ini:dd mmm yyyy} al {fecha_fin:dd mmm yyyy}"},
                       {"QRLblSucursal", "Sucursal:  {sucursales}"},
                       {"QRLblArticulos", "{articulos}"}},
        .columnas = std::move(columnas),
        .altoDetalle = 68,
        .resumen = {.texto = "TOTAL", .ancho = 200, .alto = 20, .topFaltantes = 22},
        .armaSentencia = std::move(sentencia),
    };
    // the quantity of every layout goes through the handler's label
    t.disena = [disena](report::Report& r, TfrmRepBase& f) {
        // Turns the quantity item, the one with an expression and no field, into a plain label
        // under the name the three handlers write to. Without that name their lookup of
        // QRLblCantidad would find no item.
        for (report::Item& i : r.FindBand("qrdetail")->items)
            if (i.field.isEmpty() && i.expression) {
                i.name = "QRLblCantidad";
                i.kind = report::ItemKind::Label;
                i.expression = {};
            }
        disena(r, f);
    };
    return t;
}

// Built on the first call and kept for the life of the program, so the reference stays valid.
// Vendido has to go with DisenaVentas, since both turn the sign.
const reportes::TTablaReporte& LayoutVentas()
{
    static const reportes::TTablaReporte t = Diseno(
        "Reporte de Control de Recetas (Ventas)",
        Columnas({"Fecha Venta Id.Movimiento", "Numero Receta", "Fecha Receta", "Cedula Doctor",
                  "Datos Doctor", "Cantidad", QString::fromUtf8("Artículo")},
                 {0, 105, 170, 255, 350, 585, 650}, Vendido),
        DisenaVentas, SentenciaVentas,
        QString::fromUtf8("No existe información para los datos seleccionados."));
    return t;
}

// Movido goes with DisenaCompras: neither changes the stored sign, so the lines and the total
// agree.
const reportes::TTablaReporte& LayoutCompras()
{
    static const reportes::TTablaReporte t = Diseno(
        "Reporte de Control de Recetas (Compras)",
        Columnas({"Fecha Compra Id.Movimiento", "Numero Facrtura", "Fecha Caducidad",
                  "Numero de Lote", "Proveedor", "Cantidad", QString::fromUtf8("Artículo")},
                 {0, 105, 190, 265, 360, 585, 650}, Movido),
        DisenaCompras, SentenciaCompras,
        QString::fromUtf8("No existe información para los datos seleccionados"));
    return t;
}

// Pairs the statement without a type filter with the handler that tells the types apart row by
// row; neither works with the partner of another layout.
const reportes::TTablaReporte& LayoutAmbas()
{
    static const reportes::TTablaReporte t = Diseno(
        "Reporte de Control de Recetas (Compras y Ventas)",
        Columnas({"Tipo Operac.", QString::fromUtf8("Fecha Operación"), "Caducidad / Receta",
                  "Numero de Lote                / Cedula Doctor",
                  "Datos Proveedor / Datos Doctor", "Cantidad", QString::fromUtf8("Artículo")},
                 {0, 75, 170, 255, 380, 585, 650}, Movido),
        DisenaAmbas, SentenciaAmbas,
        QString::fromUtf8("No existe información para los datos seleccionados"));
    return t;
}

} // namespace

const reportes::TTablaReporte& TablaEspecialesRecetas()
{
    using namespace reportes;
    static const TTablaReporte tabla{
        .ventana = "Reporte control de recetas",
        .titulo = "Reporte control recetas",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales},
        .periodo = TPeriodo::DiasCompletos,
        .alMostrar = AlMostrar,
        .controles = Controles,
        .campoEncabezado =
            [](TfrmRepBase& f, const QString& campo, QString& texto) {
                // Only the articles heading is answered here; false tells the caller that the text
                // was not set.
                if (campo != QLatin1String("articulos"))
                    return false;
                texto = TextoArticulos(f);
                return true;
            },
        .diseno =
            [](TfrmRepBase& f) -> const TTablaReporte& {
                // The choice is read when the layout is asked for, not when the table is built, so
                // each run follows the current selection. Any index other than 0 or 1, even -1 for
                // no selection, gives the joint list.
                const int listar = Listar(f);
                return listar == 0 ? LayoutVentas() : listar == 1 ? LayoutCompras() : LayoutAmbas();
            },
    };
    return tabla;
}
