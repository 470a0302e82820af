/*
 * Prints the article lines of each movement in a period together with the tenders that paid for
 * it. Arma copies the period's payments to a work table and builds a query with one x column per
 * tender found, so the columns vary with the data. Pagos recognises them by that prefix, and
 * Disena uses its result for the tender line, the total and the mark in the group footer.
 */
#include "reports/CvnRepEspecialesMovtosPagos.h"

#include <QDateEdit>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace {

// The line's columns: the article key wide enough for a whole key of code
// and two attributes at 6 points; the amount gives up the room it never uses.
struct Columna {
    double left, ancho;
};
constexpr Columna kLlave{0, 185};
constexpr Columna kDescripcion{190, 305};
constexpr Columna kCantidad{500, 80};
constexpr Columna kImporte{585, 135};

// The tender columns of the result: their names begin with "x".
bool EsPago(const QString& campo)
{
    // The query's fixed columns all start with other letters. A new one starting with a lowercase
    // x would be added up as money paid.
    return campo.startsWith(QLatin1Char('x'));
}

// Returns the full query and leaves its FROM and WHERE in desdeDonde. If a module is missing or
// the work table cannot be created or filled, it returns an empty text and desdeDonde stays
// untouched. The order matters: the tender columns can only be named once the payments are copied.
QString Arma(TfrmRepBase& f, QString& desdeDonde)
{
    const data::Kind k = TipoBase();
    const QString tabla = f.TablaTrabajo("tmp_movimientos_pagos_");
    if (!DMComun || !DMCorvanta)
        return {};
    // Clears what an earlier run left, since CREATE TABLE fails on a name that exists.
    DMCorvanta->BorraTabla(tabla);
    QString error;
    if (!DMComun->EjecutaSQL(true, true,
                             "CREATE TABLE " + tabla + " ( id_movimiento   integer, sucursal " +
                                 data::dialect::WorkTextColumn(k, 3) + ", sigla_pago " +
                                 data::dialect::WorkTextColumn(k, 3) + ", importe_pago     float)",
                             error))
        return {};
    // The upper bound is exclusive, as in the main query: a payment exactly at :dia_hasta stays
    // out.
    const QString periodo = f.Valores(" AND   cd.fecha_hora_movim < :dia_hasta");
    if (!DMComun->EjecutaSQL(
            true, true,
            data::dialect::DatePrefix(k) + " INSERT INTO " + tabla +
                " (id_movimiento, sucursal, sigla_pago, importe_pago)  SELECT id_movimiento, "
                "sucursal, sigla_pago, importe_pago_pesos  FROM cortes_detalle cd WHERE "
                "cd.fecha_hora_movim >= " +
                f.Valores(":dia_desde") + periodo +
                (f.Bandera("sucursales")
                     ? f.Valores(" AND  cd.sucursal >= :sucursal_ini AND  cd.sucursal <= :sucursal_fin")
                     : QString()),
            error))
        return {};

    // one column per tender used, by tender code
    QString pagos;
    // A query borrowed from the data module, so it is closed after the loop.
    data::Query& q = *DMCorvanta->qryTemp;
    if (DMComun->AbreConsulta(false, true, q,
                              "SELECT distinct sigla_pago FROM " + tabla + " ORDER BY sigla_pago",
                              error))
        for (q.First(); !q.Eof(); q.Next()) {
            // Tender A1 becomes column xA1, holding the sum of its payments and 0 for other
            // tenders. The code is quoted twice: as the value to compare and, after the x, as the
            // column name.
            const QString sigla = q.Fields(0).AsString();
            pagos += ", SUM(CASE sigla_pago WHEN " + data::Quote(sigla) +
                     " THEN importe_pago ELSE 0 END) as " + data::Quote("x" + sigla);
        }
    q.Close();

    // Payments join to each article line, so 2 lines and 2 tenders make 4 rows, which the GROUP BY
    // below folds back into 2. Being an inner join, it drops movements without a payment in the
    // work table.
    desdeDonde = " FROM  movimientos_maestro mm, movimientos_detalle md, articulos_maestro am," +
                 tabla +
                 " pm WHERE mm.id_movimiento = md.id_movimiento AND   mm.sucursal = md.sucursal AND "
                 "  mm.id_movimiento = pm.id_movimiento AND   mm.sucursal = pm.sucursal AND   "
                 "md.codigo_articulo = am.cod_articulo AND   mm.fecha_hora_movim >= " +
                 f.Valores(":dia_desde") + " AND   mm.fecha_hora_movim < " + f.Valores(":dia_hasta") +
                 (f.Bandera("sucursales")
                      ? f.Valores(" AND  mm.sucursal >= :sucursal_ini AND  mm.sucursal <= :sucursal_fin")
                      : QString()) +
                 (f.Bandera("tipos") ? " AND  mm.cod_movimiento IN ( " + f.TiposElegidos() + ")"
                                     : QString());
    // Quantities change sign, so an outgoing -3 prints as 3. Grouping by id_articulo keeps lines
    // apart that agree in all other columns; merged, their tenders would double. Sorting by
    // id_movimiento before id_articulo keeps each movement's lines together for the group break.
    return data::dialect::DatePrefix(k) +
           "SELECT mm.id_movimiento, fecha_hora_movim, num_documento, num_factura, "
           "cod_movimiento,cajero_corte,mm.total_movimiento,md.codigo_articulo, md.cod_atributo1, "
           "md.cod_atributo2,md.cantidad *-1 cantidad, total_neto, descripcion_larga" +
           pagos + desdeDonde +
           " GROUP BY mm.id_movimiento, fecha_hora_movim, num_documento, num_factura, "
           "cod_movimiento,cajero_corte,md.codigo_articulo, md.cod_atributo1, md.cod_atributo2,"
           "md.cantidad, total_neto, descripcion_larga,total_movimiento,md.id_articulo"
           " ORDER BY num_documento,fecha_hora_movim,mm.id_movimiento,md.id_articulo";
}

// The tenders paid of the current row, each above zero.
double Pagos(const report::DataSource& d, QString* linea)
{
    // Works on one row, because each line of a movement repeats its full tenders: adding over 2
    // lines paid with 100 would give 200. Zero and negative amounts are left out of both sum and
    // text. linea may be null when only the sum is wanted; otherwise text is appended to what it
    // holds.
    double suma = 0;
    for (const QString& campo : d.FieldNames()) {
        const double valor = d.Value(campo).toDouble();
        if (!EsPago(campo) || valor <= 0)
            continue;
        suma += valor;
        if (linea)
            *linea += campo.mid(1) + ": " + FormateaNumero(gFormatoImporte, valor) + "  ";
    }
    return suma;
}

report::Item Texto(const QString& nombre, double left, double top, double ancho,
                   std::function<QString(const report::DataSource&)> texto)
{
    // Made as a field without a name, then given an expression that computes the text. The
    // function is captured by value, as it is called long after this returns.
    report::Item i = TfrmRepBase::Campo(QString(), left, ancho);
    i.name = nombre;
    i.top = top;
    i.expression = [texto](const report::DataSource& d) { return QVariant(texto(d)); };
    return i;
}

void Disena(report::Report& r, TfrmRepBase&)
{
    report::Band* grupo = r.FindBand("grupo0");
    // Room for three rows of text, at 0, 16 and 36.
    grupo->height = 58;
    // Keeps only the pointer, so c must be a string literal, which lives as long as the program; a
    // temporary would be gone by print time.
    auto campo = [](const char* c) {
        return [c](const report::DataSource& d) { return d.Value(c).toString(); };
    };
    grupo->Add(Texto("Ticket", 0, 0, 110, [](const report::DataSource& d) {
        return "Ticket: " + d.Value("num_documento").toString();
    }));
    grupo->Add(Texto("Docto", 115, 0, 110, [](const report::DataSource& d) {
        return "Docto: " + d.Value("num_factura").toString();
    }));
    grupo->Add(Texto("Movimiento", 230, 0, 140, [](const report::DataSource& d) {
        return "Movimiento: " + d.Value("id_movimiento").toString();
    }));
    grupo->Add(Texto("Movim", 375, 0, 100, [c = campo("cod_movimiento")](const report::DataSource& d) {
        return "Movim: " + c(d);
    }));
    grupo->Add(Texto("Cajero", 480, 0, 100, [c = campo("cajero_corte")](const report::DataSource& d) {
        return "Cajero: " + c(d);
    }));
    grupo->Add(Texto("QRLblFecha", 0, 16, 250, [](const report::DataSource& d) {
        return "Fecha: " + FormateaFechaHora("dd mmm yyyy hh:mm:ss", d.Value("fecha_hora_movim").toDateTime());
    }));
    grupo->Add(Texto("QRLblSaldoUnidades", 255, 16, 330, [](const report::DataSource& d) {
        QString linea = "Forma pago: ";
        Pagos(d, &linea);
        return linea;
    }));
    grupo->Add(Texto("QRLblFormaPago", 590, 16, 130, [](const report::DataSource& d) {
        return "Total: " + FormateaNumero(gFormatoImporte, Pagos(d, nullptr));
    }));
    // Column titles repeat in each movement's header, as the table sets altoColumnas to 0. The
    // positions are written 0.0 and 380.0 because all tuples in the list must have one type.
    for (const auto& [texto, left, ancho, alinea] :
         {std::tuple{"Artículo", 0.0, 380.0, report::Align::Left},
          std::tuple{"Cantidad", kCantidad.left, kCantidad.ancho, report::Align::Right},
          std::tuple{"Importe venta", kImporte.left, kImporte.ancho, report::Align::Right}}) {
        report::Item t = TfrmRepBase::Etiqueta(QString(), QString::fromUtf8(texto), left, ancho,
                                               alinea, true);
        t.top = 36;
        grupo->Add(t);
    }
    // a long article key prints smaller, never cut: 6 points past 19 characters
    report::Band* detalle = r.FindBand("qrdetail");
    // The handler already on the band is copied into the lambda before being replaced, and runs
    // first; otherwise its work would be lost.
    detalle->beforePrint = [antes = detalle->beforePrint](report::PrintContext& c) {
        if (antes)
            antes(c);
        // The key column is found by its left edge, so no other computed item may start there. The
        // size is set both ways on each row, as a 6 left by a long key would stay for the next
        // short one.
        for (report::Item& i : c.band.items)
            if (i.left == kLlave.left && i.expression)
                i.font.pointSize = i.expression(*c.source).toString().size() > 19 ? 6 : 8;
    };
    // a mark where the tenders and the movement's total differ by a cent
    report::Band* pie = r.FindBand("pieGrupo0");
    // Any row of the movement will do, since all carry the same tenders and total. Both sides are
    // rounded first, so 99.999 against 100 prints nothing while 100.01 prints the asterisk.
    pie->Add(Texto("QRLblTotalDiferente", 300, 0, 20, [](const report::DataSource& d) {
        return RedondeaDecimales(2, Pagos(d, nullptr)) !=
                       RedondeaDecimales(2, d.Value("total_movimiento").toDouble())
                   ? QStringLiteral("*")
                   : QString();
    }));
}

} // namespace

const reportes::TTablaReporte& TablaEspecialesMovtosPagos()
{
    using namespace reportes;
    using report::Align;
    // Has no fixed SELECT: armaSentencia builds one for each run. Grouping by id_movimiento gives
    // every movement its own header and a footer with the sums of cantidad and total_neto, which
    // the summary adds up again for the whole report.
    static const TTablaReporte tabla{
        .ventana = "Reporte de movimientos y pagos",
        .titulo = "Reporte de movimientos y pagos",
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento},
        .periodo = TPeriodo::DiasCompletos,
        .faltantes = {"fecha_hora_movim", "mm.sucursal sucursal"},
        .encabezado = {{"QRLblPeriodo", "Del {fecha_ini:abreviada} al {fecha_fin:abreviada}"},
                       {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"},
                       {"QRLblSucursal", "Sucursal:  {sucursales}"}},
        .columnas =
            {
                {.left = kLlave.left, .ancho = kLlave.ancho, .llaveArticulo = "codigo_articulo"},
                {.campo = "descripcion_larga", .left = kDescripcion.left, .ancho = kDescripcion.ancho},
                {.campo = "cantidad", .left = kCantidad.left, .ancho = kCantidad.ancho, .mascara = "##,###,##0",
                 .alinea = Align::Right, .sumaGrupo = "##,###,##0", .sumaTotal = "##,###,##0"},
                {.campo = "total_neto", .left = kImporte.left, .ancho = kImporte.ancho, .mascara = "##,###,##0.00",
                 .alinea = Align::Right, .sumaGrupo = "$##,###,##0.00",
                 .sumaTotal = "$##,###,##0.00"},
            },
        .altoColumnas = 0,
        .grupos = {{.campo = "id_movimiento", .pie = "TOTAL", .anchoPie = 200}},
        .resumen = {.texto = "TOTAL GENERAL", .ancho = 200, .alto = 22, .topFaltantes = 24},
        .armaSentencia = Arma,
        .disena = Disena,
    };
    return tabla;
}
