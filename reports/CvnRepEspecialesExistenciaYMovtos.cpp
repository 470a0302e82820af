/*
 * Prints the movement lines of a period by department and article, with a running stock balance
 * and its cost. The table at the end supplies the SQL, columns and groups; Valor picks the cost
 * column and Disena adds the figures that need arithmetic. Its band callbacks share one TSaldos:
 * the article header sets the opening balance, detail rows move it, the article footer passes
 * figures up to the department, and the summary clears everything. This works only while rows
 * arrive sorted by department, article, attributes and time.
 */
#include "reports/CvnRepEspecialesExistenciaYMovtos.h"

#include <QComboBox>
#include <QCheckBox>
#include <cmath>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/TPString.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnFrmReporte.h"

namespace {

using reportes::TParametro;

// Running figures of the bands, reset as each band prints.
struct TSaldos {
    // Factor that turns units into pieces for the balance, set by the article header and read by
    // the detail rows under it. At 1 the units stay as they are.
    double piezas = 1;
    // Figures of the current article and attribute pair. The header sets the balance, detail rows
    // add to all three, and the article footer hands them up before zeroing them.
    double entradasArt = 0, salidasArt = 0, saldoArt = 0;
    double entradasDep = 0, salidasDep = 0, saldoDep = 0;
    double saldoRep = 0;
    // currency: four decimals
    double costoArt = 0, costoDep = 0, costoRep = 0;
    // unitArt is a plain sum of unit costs, not an average: entries of 5 units at 10 and 2 at 12
    // give 22, while totalArt weighs them and gives 74.
    double unitArt = 0, totalArt = 0, unitDep = 0, totalDep = 0;
};

// Rounds each amount before it is added, so totals match the sum of the rounded lines: 3 units at
// 1.23456 are 3.70368 and count as 3.7037.
double Moneda(double v)
{
    return redondeo::Redondea(v, redondeo::kCuatroDecimales);
}

QString Cantidad(double v)
{
    QString t;
    DMComun->FormateaCantidadReportes(t, v);
    return t;
}

// Profile 059 prints cost totals with their sign, the others their size.
QString Costo(double v, const QString& mascara)
{
    // Outgoing lines add negative costs, so a total of -30 prints as 30 outside profile 059. Only
    // the text changes; the stored total keeps its sign.
    return FormateaNumero(mascara, DMComun->EsPerfil059() ? v : std::abs(v));
}

// Trimmed because a fixed-width column may come back padded, and "S " would fail the test. Null or
// any other value means the row moves no stock and its balance starts at zero.
bool Inventariable(const report::DataSource& d)
{
    return d.Value("inventariable").toString().trimmed() == QLatin1String("S");
}

// The first match wins: type M shows num_documento after a p even if the row also has an invoice;
// then a nonzero num_factura shows after an f; the rest show num_documento after a t, so invoice 0
// with document 123 gives t123.
QString Documento(const report::DataSource& d)
{
    if (d.Value("tipo_opera").toString().trimmed() == QLatin1String("M"))
        return "p" + RellenaIzquierda(d.Value("num_documento").toString(), 15);
    if (d.Value("num_factura").toDouble() != 0)
        return "f" + RellenaIzquierda(d.Value("num_factura").toString(), 15);
    return "t" + d.Value("num_documento").toString();
}

// Blank except for type M. If pide_provedor is S or P, supplier 25 prints as p.25 and an empty
// code as nothing; otherwise branches 01 and 02 print as 01/02.
QString Origen(const report::DataSource& d)
{
    if (d.Value("tipo_opera").toString().trimmed() != QLatin1String("M"))
        return {};
    const QString pide = d.Value("pide_provedor").toString().trimmed();
    if (pide == QLatin1String("S") || pide == QLatin1String("P")) {
        const QString proveedor = d.Value("cod_provedor").toString().trimmed();
        return proveedor.isEmpty() ? QString() : "p." + proveedor;
    }
    return d.Value("sucursal_origen").toString().trimmed() + "/" +
           d.Value("sucursal_destino").toString().trimmed();
}

// Supplies the :costo column of the SELECT; any other name returns false and leaves sql untouched.
// Both expressions need the alias costo, because the detail rows, the article footer and the Costo
// column read the field by that name.
bool Valor(const TfrmRepBase& f, const QString& nombre, QString& sql)
{
    if (nombre != QLatin1String("costo"))
        return false;
    // Option 1 is the second entry of rgpListar, Ultimo. Disena tests the same index for the
    // heading, so reordering the options means changing both.
    sql = f.Opcion("rgpListar") == 1 ? QStringLiteral("md.costo_ultima_entrada costo")
                                     : QStringLiteral("md.costo_promedio costo");
    return true;
}

// Columns of the figures (x, width).
// the movement's name and date take the width they print with
constexpr double kEntradas = 440, kSalidas = 497, kSaldo = 554, kUnitario = 621, kTotalEntrada = 685,
                 kCosto = 757, kCostoTotal = 821;

// Starts without text: a beforePrint callback finds the item by this name and writes the figure,
// so both names must match.
report::Item Cifra(const QString& nombre, double left, double ancho)
{
    return TfrmRepBase::Etiqueta(nombre, QString(), left, ancho, report::Align::Right);
}

// Reads the form at once, while the callbacks it leaves in the bands run later, as rows print.
// That is why they capture s and not f.
void Disena(report::Report& r, TfrmRepBase& f)
{
    // heading
    QString depto = QStringLiteral("Departamento:  Todos");
    // The same entry in both combos prints its full text once; a range prints only codes, as in
    // "Departamento: 01 al 05".
    if (!f.cbxTodoDepto->isChecked())
        depto = f.cmbDeptoIni->currentIndex() == f.cmbDeptoFin->currentIndex()
                    ? "Departamento: " + f.cmbDeptoIni->currentText()
                    : "Departamento: " + TfrmRepBase::CodigoCombo(*f.cmbDeptoIni) + " al " +
                          TfrmRepBase::CodigoCombo(*f.cmbDeptoFin);
    r.FindItem("QRLblDepartamento")->text = depto;
    r.FindItem("QRLblCosto")->text =
        f.Opcion("rgpListar") == 1 ? QStringLiteral("Ultimo costo") : QStringLiteral("Costo promedio");

    // Shared because the callbacks outlive this call; each holds a copy of the pointer, so they
    // all work on the same figures.
    auto s = std::make_shared<TSaldos>();
    // the article group: code and both attributes
    r.SetGroup(1, [](const report::DataSource& d) {
        // The separator keeps the parts distinct: without it, code A1 with attribute 2 and code A
        // with attribute 12 would both read A12 and share one group and one balance.
        return QVariant(d.Value("codigo_articulo").toString() + "\x1f" +
                        d.Value("cod_atributo1").toString() + "\x1f" + d.Value("cod_atributo2").toString());
    });

    // article header: the balance before the period, in pieces like every move
    report::Band* articulo = r.FindBand("grupo1");
    articulo->Add(TfrmRepBase::Etiqueta("", "Existencia anterior", kEntradas - 10, 100));
    articulo->Add(Cifra("QRLblExistenciaAnterior", kSaldo, 65));
    articulo->beforePrint = [s](report::PrintContext& c) {
        int piezas = 1;
        // A missing module, a failed lookup and a zero factor all fall back to 1, since a zero
        // would wipe out the balance. The null test must come first, before the call through the
        // pointer.
        if (!DMCorvanta || !DMCorvanta->PiezasPorEmpaque(c.Value("codigo_articulo").toString(),
                                                         c.Value("cod_atributo1").toString(),
                                                         c.Value("cod_atributo2").toString(), piezas) ||
            piezas == 0)
            piezas = 1;
        s->piezas = piezas;
        // The first row's stock counts as the stock after its movement, so taking off the signed
        // quantity gives the opening one. With 12 pieces per unit and 15 in stock after an entry
        // of 5: 12 * (15 - 5) = 120.
        s->saldoArt = Inventariable(*c.source)
                          ? piezas * (c.Value("existencia_articulo").toDouble() -
                                      c.Value("cantidad").toDouble())
                          : 0;
        c.Item("QRLblExistenciaAnterior")->text = Cantidad(s->saldoArt);
    };

    report::Band* detalle = r.FindBand("qrdetail");
    detalle->Add(Cifra("QRDBEntradas", kEntradas, 55));
    detalle->Add(Cifra("QRDBSalidas", kSalidas, 55));
    detalle->Add(Cifra("QRDBSaldo", kSaldo, 65));
    detalle->Add(Cifra("QRLblCostoTotalEntrada", kTotalEntrada, 70));
    detalle->Add(Cifra("QRLblCostoTotal", kCostoTotal, 80));
    detalle->beforePrint = [s](report::PrintContext& c) {
        const report::DataSource& d = *c.source;
        double entradas = 0, salidas = 0, unidades = 0;
        if (Inventariable(d)) {
            entradas = d.Value("unidades_entrada").toDouble();
            salidas = d.Value("unidades_salida").toDouble();
            unidades = entradas - salidas;
        }
        // Continues from the header's balance: 120 plus 12 * 5 gives 180. It must come before
        // importe, which values the stock left after this movement.
        s->saldoArt += s->piezas * unidades;
        s->entradasArt += entradas;
        s->salidasArt += salidas;
        const double costo = d.Value("costo").toDouble();
        const double importe = Moneda(costo * s->saldoArt);
        double suma = importe;
        // Outside profile 059 only a row without entries and with a positive cost counts, for what
        // it moved: 3 units out at 10 add -30. Profile 059 adds the value of the whole balance on
        // each row. The printed line shows importe in both cases.
        if (!DMComun->EsPerfil059())
            suma = d.Value("unidades_entrada").toDouble() == 0 && costo > 0 ? Moneda(costo * unidades) : 0;
        // Added to all three levels here, so the footers must not carry the cost up again or it
        // would count twice.
        s->costoArt += suma;
        s->costoDep += suma;
        s->costoRep += suma;
        const double unitario = d.Value("costo_unitario_entrada").toDouble();
        const double totalEntrada = d.Value("unidades_entrada").toDouble() * unitario;
        s->unitArt += unitario;
        s->totalArt += totalEntrada;
        c.Item("QRDBEntradas")->text = Cantidad(entradas);
        c.Item("QRDBSalidas")->text = Cantidad(salidas);
        c.Item("QRDBSaldo")->text = Cantidad(s->saldoArt);
        c.Item("QRLblCostoTotalEntrada")->text = FormateaNumero("##,###,##0.00", totalEntrada);
        c.Item("QRLblCostoTotal")->text = Costo(importe, "##0.00");
    };
    // Taken by reference so the items already in the band change, not copies. They are matched by
    // the field name given in the table's columns.
    for (report::Item& i : detalle->items) {
        if (i.name == QLatin1String("num_documento"))
            i.expression = [](const report::DataSource& d) { return QVariant(Documento(d)); };
        else if (i.name == QLatin1String("cod_provedor"))
            i.expression = [](const report::DataSource& d) { return QVariant(Origen(d)); };
    }

    // Both footers get the same figures, told apart by the prefix Art or Dep, at the x positions
    // of the column titles so totals line up.
    auto cifras = [](report::Band* b, const QString& p) {
        b->Add(Cifra(p + "Entradas", kEntradas, 55));
        b->Add(Cifra(p + "Salidas", kSalidas, 55));
        b->Add(Cifra(p + "Saldo", kSaldo, 65));
        b->Add(Cifra(p + "Unitario", kUnitario, 62));
        b->Add(Cifra(p + "TotalEntrada", kTotalEntrada, 70));
        b->Add(Cifra(p + "Costo", kCosto, 62));
        b->Add(Cifra(p + "CostoTotal", kCostoTotal, 80));
    };
    report::Band* pieArticulo = r.FindBand("pieGrupo1");
    cifras(pieArticulo, "Art");
    pieArticulo->beforePrint = [s](report::PrintContext& c) {
        c.Item("ArtEntradas")->text = Cantidad(s->entradasArt);
        c.Item("ArtSalidas")->text = Cantidad(s->salidasArt);
        c.Item("ArtSaldo")->text = Cantidad(s->saldoArt);
        c.Item("ArtUnitario")->text = FormateaNumero("##,###,##0.00", s->unitArt);
        c.Item("ArtTotalEntrada")->text = FormateaNumero("##,###,##0.00", s->totalArt);
        // The cost of the row current when the footer prints, not a sum.
        c.Item("ArtCosto")->text = FormateaNumero("##,###,##0.00", c.Value("costo").toDouble());
        c.Item("ArtCostoTotal")->text = Costo(s->costoArt, "###,###0.00");
    };
    // Waits until the footer has printed, since beforePrint still reads these figures. Articles
    // closing at 180 and 20 leave 200 in the department. costoArt is only cleared, as the detail
    // rows already added it above.
    pieArticulo->afterPrint = [s](report::PrintContext&, bool) {
        s->entradasDep += s->entradasArt;
        s->salidasDep += s->salidasArt;
        s->saldoDep += s->saldoArt;
        s->saldoRep += s->saldoArt;
        s->unitDep += s->unitArt;
        s->totalDep += s->totalArt;
        s->entradasArt = s->salidasArt = s->saldoArt = s->costoArt = s->unitArt = s->totalArt = 0;
    };
    report::Band* pieDepto = r.FindBand("pieGrupo0");
    cifras(pieDepto, "Dep");
    pieDepto->beforePrint = [s](report::PrintContext& c) {
        c.Item("DepEntradas")->text = Cantidad(s->entradasDep);
        c.Item("DepSalidas")->text = Cantidad(s->salidasDep);
        c.Item("DepSaldo")->text = Cantidad(s->saldoDep);
        c.Item("DepUnitario")->text = FormateaNumero("##,###,##0.00", s->unitDep);
        c.Item("DepTotalEntrada")->text = FormateaNumero("##,###,##0.00", s->totalDep);
        c.Item("DepCostoTotal")->text = Costo(s->costoDep, "#,###,###0.00");
    };
    // saldoRep and costoRep are left out because they run on to the summary.
    pieDepto->afterPrint = [s](report::PrintContext&, bool) {
        s->entradasDep = s->salidasDep = s->saldoDep = s->costoDep = s->unitDep = s->totalDep = 0;
    };
    report::Band* resumen = r.FindBand("resumen");
    resumen->Add(Cifra("RepSaldo", kSaldo, 65));
    resumen->Add(Cifra("RepCostoTotal", kCostoTotal, 80));
    resumen->beforePrint = [s](report::PrintContext& c) {
        c.Item("RepSaldo")->text = Cantidad(s->saldoRep);
        c.Item("RepCostoTotal")->text = Costo(s->costoRep, "###,###0.00");
    };
    // Back to the initial values, so another pass over the same report does not add to the figures
    // of the last one.
    resumen->afterPrint = [s](report::PrintContext&, bool) { *s = TSaldos(); };
}

} // namespace

namespace reportes {

const TTablaReporte& TablaEspecialesExistenciaYMovtos()
{
    // Built on the first call and then shared, so a run's choices belong in the placeholders,
    // Valor and Disena. The sign of cantidad splits units into in and out; for outgoing lines
    // cuantos_gratis is added first, so -5 with 1 gives 4. Lines with cod_subcate1 take
    // existencia_atributo under the alias existencia_articulo, so the callbacks treat both alike.
    // The ORDER BY is part of the arithmetic: an article's first row gives its opening balance,
    // and the ids settle equal times. Columns without campo only carry titles; Disena fills their
    // figures.
    static const TTablaReporte tabla{
        .ventana = "Reporte de existencia y movimientos",
        .titulo = "Reporte de existencia y movimientos",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento, TParametro::Departamentos,
                       TParametro::Articulos},
        .periodo = TPeriodo::DiasCompletos,
        .opciones = {{"rgpListar", "Listar por costo", {"Promedio", "Ultimo"}, 0}},
        .sentencia =
            {.select =
                 "SELECT am.cod_cate1, am.inventariable, cm.descripcion descripcion_departamento,"
                 "codigo_articulo,descripcion_larga descripcion_articulo,mm.cod_movimiento,mm.tipo_opera,"
                 "mt.descripcion descripcion_movimiento,cod_atributo1,cod_atributo2,num_factura,"
                 "num_documento,md.id_movimiento,mt.pide_provedor,mm.cod_provedor,mm.sucursal_origen,"
                 "mm.sucursal_destino,fecha_hora_movim,CASE WHEN cantidad > 0 then cantidad ELSE 0 END "
                 "unidades_entrada , CASE WHEN (cantidad > 0) and (mt.afecta_costos <> 'N') then "
                 "costo_ultima_entrada ELSE 0 END costo_unitario_entrada, CASE WHEN (cantidad > 0) and "
                 "(mt.afecta_costos <> 'N') then cantidad*costo_ultima_entrada ELSE 0 END "
                 "costo_total_entrada, CASE WHEN cantidad < 0 then ABS(cantidad+cuantos_gratis) ELSE 0 "
                 "END unidades_salida, CASE WHEN cod_subcate1<>'' then existencia_atributo ELSE "
                 "existencia_articulo END existencia_articulo,md.costo_promedio,md.cantidad, :costo",
             // whole days: a line at midnight after the end date is the next period's
             .desde = " FROM movimientos_detalle md,movimientos_maestro mm,articulos_maestro am,"
                      "categorias_maestro cm, movimientos_tipos mt  WHERE mm.id_movimiento = "
                      "md.id_movimiento AND   mm.sucursal = md.sucursal AND   md.codigo_articulo = "
                      "am.cod_articulo  AND   am.cod_cate1 = cm.cod_categoria AND   fecha_hora_movim >= "
                      ":desde AND   fecha_hora_movim < :hasta AND   cm.cod_definicion = '1' AND   "
                      "mm.cod_movimiento = mt.codigo_movimiento AND md.codigo_articulo <> ''",
             .condiciones = {{"articulos", " AND  md.codigo_articulo >= :articulo_ini AND  "
                                           "md.codigo_articulo <= :articulo_fin"},
                             {"departamentos", " AND  am.cod_cate1 >= :depto_ini AND  am.cod_cate1 <= "
                                               ":depto_fin"},
                             {"sucursales", " AND  mm.sucursal >= :sucursal_ini AND  mm.sucursal <= "
                                            ":sucursal_fin"},
                             {"tipos", " AND  mm.cod_movimiento IN ( :tipos)"}},
             .cola = " ORDER BY am.cod_cate1,codigo_articulo,cod_atributo1,cod_atributo2,"
                     "mm.fecha_hora_movim,md.id_movimiento,md.id_articulo"},
        .faltantes = {"fecha_hora_movim", "mm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Del {fecha_ini:abreviada} al {fecha_fin:abreviada}"},
                       {"QRLblSucursal", "Sucursal:  {sucursales}"},
                       {"QRLblArticulo", QString::fromUtf8("Artículo: {articulos}")},
                       {"QRLblDepartamento", ""},
                       {"QRLblCosto", ""},
                       {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"}},
        .columnas = {{.campo = "descripcion_movimiento", .titulo = "Movimiento", .ancho = 150},
                     {.campo = "fecha_hora_movim", .titulo = "Fecha", .left = 152, .ancho = 105,
                      .mascara = "dd/mm/yyyy hh:nn"},
                     // a blank between a movement's number and its document
                     {.campo = "id_movimiento", .titulo = "Id", .left = 259, .ancho = 38,
                      .alinea = report::Align::Right},
                     {.campo = "num_documento", .titulo = "Documento", .left = 303, .ancho = 78},
                     {.campo = "cod_provedor", .titulo = "Origen", .left = 383, .ancho = 55},
                     {.titulo = "Entradas", .left = kEntradas, .ancho = 55, .alinea = report::Align::Right},
                     {.titulo = "Salidas", .left = kSalidas, .ancho = 55, .alinea = report::Align::Right},
                     {.titulo = "Existencia", .left = kSaldo, .ancho = 65, .alinea = report::Align::Right},
                     {.campo = "costo_unitario_entrada", .titulo = "Costo Unit. Entrada",
                      .left = kUnitario, .ancho = 62, .mascara = "##,###,##0.00",
                      .alinea = report::Align::Right, .altoTitulo = 28},
                     {.titulo = "Costo total entrada", .left = kTotalEntrada, .ancho = 70,
                      .alinea = report::Align::Right, .altoTitulo = 28},
                     {.campo = "costo", .titulo = "Costo", .left = kCosto, .ancho = 62,
                      .mascara = "##,###,##0.00", .alinea = report::Align::Right},
                     {.titulo = "Costo total", .left = kCostoTotal, .ancho = 80,
                      .alinea = report::Align::Right}},
        .altoColumnas = 32,
        .grupos = {{.campo = "cod_cate1",
                    .pie = QString::fromUtf8("Total  departamento: {descripcion_departamento}"),
                    .anchoPie = 380,
                    .texto = "DEPARTAMENTO: {cod_cate1}    {descripcion_departamento}"},
                   {.campo = "codigo_articulo",
                    .negrita = false,
                    .pie = QString::fromUtf8("Total  artículo: {descripcion_articulo}"),
                    .anchoPie = 380,
                    .texto = "{codigo_articulo} {cod_atributo1} {cod_atributo2}    {descripcion_articulo}",
                    .anchoTexto = 380}},
        .resumen = {.texto = "TOTALES"},
        .disena = Disena,
        .valor = Valor,
        .tiposConservaTodos = true,
    };
    return tabla;
}

} // namespace reportes
