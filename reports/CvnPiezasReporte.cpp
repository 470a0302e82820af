/*
 * Builds the SQL fragments that piece reports splice into their statements, and totals the
 * payments made on layaways. The classification and hour conditions begin with " AND ", so they
 * must follow an existing WHERE condition, and the classification parts expect the article table
 * under alias a and take p for the joined master table. Only AnticipoApartados touches the
 * database, running the text that SentenciaApartados builds.
 */
#include "reports/CvnPiezasReporte.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "reports/CvnDMReporte.h"

namespace reportes {

// Exactly one of the two terms carries the tax sum and the other is a literal zero, so both can be
// spliced into an expression without a branch in the caller.
TTerminosImpuesto TerminosImpuesto(bool preciosConImpuesto)
{
    const QString impuestos = QStringLiteral(" (valor_iva + valor_ieps) ");
    const QString cero = QStringLiteral(" 0 ");
    return preciosConImpuesto ? TTerminosImpuesto{cero, impuestos}
                              : TTerminosImpuesto{impuestos, cero};
}

TTerminosImpuesto TerminosImpuesto()
{
    return TerminosImpuesto(PreciosIncluyenImpuesto());
}

// Level 0 groups by supplier and levels 1 to 6 by category: level 3 uses a.cod_cate3 joined to
// definition '3'. Any other level leaves the result as constructed, and RangoClasificacion checks
// valida before using it.
TClasificacion PiezasClasificacion(int nivel)
{
    TClasificacion c;
    if (nivel == 0) {
        c.valida = true;
        c.columna = QStringLiteral("a.cod_provedor");
        c.columnas = QStringLiteral(" a.cod_provedor clave_categoria ,p.nombre ");
        c.tabla = QStringLiteral(", provedores_maestro p ");
        c.une = QStringLiteral(" AND a.cod_provedor = p.cod_provedor ");
        c.agrupa = QStringLiteral(" a.cod_provedor, p.nombre ");
    } else if (nivel >= 1 && nivel <= 6) {
        const QString n = QString::number(nivel);
        c.valida = true;
        c.columna = "a.cod_cate" + n;
        c.columnas = " a.cod_cate" + n + " clave_categoria ,p.cod_definicion,p.descripcion ";
        c.tabla = QStringLiteral(", categorias_maestro p ");
        // The definition is matched as well as the code, so a code that exists under several
        // definitions joins only to the one for this level.
        c.une = " AND p.cod_definicion = " + data::Quote(n) + " AND a.cod_cate" + n +
                " = p.cod_categoria ";
        c.agrupa = " a.cod_cate" + n + ",p.cod_definicion,p.descripcion ";
    }
    return c;
}

// Both bounds are inclusive. A classification that is not valid adds no restriction at all.
QString RangoClasificacion(const TClasificacion& c, const QString& ini, const QString& fin)
{
    if (!c.valida)
        return {};
    return " AND " + c.columna + " >= " + data::Quote(ini) + " AND " + c.columna + " <= " +
           data::Quote(fin);
}

// Day and time are compared separately, so the hours apply to each day of the period. From day 1
// at 10:00 to day 3 at 18:00 selects 10:00 to 19:00 on each of the three days.
QString CondicionHoras(data::Kind tipo, const QString& campo, const QDateTime& inicio,
                       const QDateTime& fin, QDateTime* finMostrado)
{
    // one hour past the end time, never past the day: the daily window of
    // an end from 23:00 on closes at 23:59:59 of the same day
    const int segundos = fin.time().msecsSinceStartOfDay() / 1000 + 3600;
    // QTime wraps at midnight, so without the cap an end of 23:30 would become 00:30 and shut out
    // the evening.
    const QTime hora = segundos >= 86400 ? QTime(23, 59, 59) : QTime(0, 0).addSecs(segundos);
    const QDateTime tope(fin.date(), hora);
    if (finMostrado)
        *finMostrado = tope;
    // Day and time are compared as fixed-width text, yyyyMMdd and HH:mm:ss, whose alphabetical
    // order is also the order in time.
    const QString dia = data::dialect::Pick(tipo, "convert (char (8)," + campo + ",112)",
                                            data::dialect::DayKeyOfColumn(tipo, campo));
    const QString horaDia = data::dialect::TimeTextOfColumn(tipo, campo);
    return " AND " + dia + " >=" + data::Quote(inicio.toString("yyyyMMdd")) + " AND " + dia +
           " <=" + data::Quote(tope.toString("yyyyMMdd")) + " AND " + horaDia + " >=" +
           data::Quote(inicio.toString("HH:mm:ss")) + " AND " + horaDia + " <=" +
           data::Quote(tope.toString("HH:mm:ss"));
}

// campoFecha goes in unquoted as a column expression, while the values pass through Quote. The
// branch range tests the payment's branch, not the layaway's.
QString SentenciaApartados(data::Kind tipo, const TFiltroApartados& f)
{
    QString sql = data::dialect::DatePrefix(tipo) +
                  "SELECT sum(ap.importe_pago) importe_pago FROM apartados_maestro am, "
                  "apartados_pagos ap WHERE am.num_apartado = ap.num_apartado and (am.estatus <>" +
                  data::Quote("G") + ") AND " + f.campoFecha + " >= " + data::Quote(f.desde) +
                  " AND " + f.campoFecha + " <= " + data::Quote(f.hasta);
    if (f.porSucursal)
        sql += " AND ap.sucursal >= " + data::Quote(f.sucursalIni) + " AND ap.sucursal <= " +
               data::Quote(f.sucursalFin);
    // a layaway counts once however many of its lines match
    if (f.porArticulo)
        sql += " AND EXISTS (SELECT * FROM apartados_articulos aa WHERE aa.num_apartado = "
               "am.num_apartado AND aa.cod_articulo >= " + data::Quote(f.articuloIni) +
               " AND aa.cod_articulo <= " + data::Quote(f.articuloFin) + ")";
    return sql;
}

// Uses the shared qryTemp, so a result still open there is lost. A failed query gives 0, just as
// an empty one does.
double AnticipoApartados(const TFiltroApartados& f)
{
    if (!DMComun || !DMReporte)
        return 0;
    data::Query& q = *DMReporte->qryTemp;
    QString error;
    double total = 0;
    if (DMComun->AbreConsulta(false, true, q, SentenciaApartados(TipoBase(), f), error) &&
        !q.IsEmpty())
        total = q.FieldByName("importe_pago").AsFloat();
    q.Close();
    return total;
}

} // namespace reportes
