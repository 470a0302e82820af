#pragma once
// Pieces of the profitability reports (cost of sales, sales ranking, article
// costs and prices): the profit percentage by its two formulas, the cost of
// a line without its VAT, shares rounded half to even, day and month keys
// as text and the quantity masks of a layout.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/data/Connection.h"
#include "core/reporting/CvnTablaReporte.h"

class QObject;

class TGrupoRadio;

namespace report {
class Report;
}

namespace reportes {

// "Cálculo Utilidad": 0 "(Precio - Costo) / Precio", 1 "(Precio / Costo) - 1".
QString TituloUtilidad(int calculo);
// The percentage of a line, or of a group or a total from its sums; 0 when
// the divisor (the net sale, or the cost) is 0.
double PorcentajeUtilidad(int calculo, double neto, double costo);

// A value rounded to 2 decimals, a half going to the even neighbour, on
// four-decimal fixed point (the currency values of the shares).
double RedondeaPar(double valor);
// |parte| x 100 / total rounded half to even, 0 without a total.
double Participacion(double parte, double total);

// The MySQL form of a statement written with "SUM (", "MAX (", "MIN (",
// "COUNT (" or "round (": MariaDB takes a blank there as an unknown function.
QString SinBlancoAgregados(const QString& sql);
QString PorTipo(data::Kind tipo, const QString& sqlServer);

// The VAT of the line for its cost: a left join (a line whose code has no
// tax row keeps its cost) and the divisor with its rate, 0 without a row.
QString UneImpuestoCosto();
QString DivisorCosto(data::Kind tipo);

// "yyyymmdd" or "yyyymm" as the reports print it: "05 Marzo 2024" / "Marzo
// 2024" with full month names, "05 Mar 2024" / "Mar 2024" with the
// abbreviations; a text whose month is not 1 to 12 stays dd/mm/yyyy or yyyymm.
QString TextoClaveFecha(const QString& clave, bool nombreCompleto);

// The profit percentage of a layout at `left`: the line's from its row
// (total_neto_sin_impuestos, costo), each group footer's and the summary's
// from the sums of the printed lines ("Grupo<n>_..." and "Suma_...").
void AgregaPorcentajeUtilidad(report::Report& r, int calculo, double left, double ancho,
                              const QString& mascara);
// The item of the field `campo` in the detail and its sums in the footers
// and the summary take, as they print, the quantity mask of their value.
void MascarasCantidad(report::Report& r, const QString& campo);

// The ranges of branches (mm.sucursal), movement types and articles
// (md.codigo_articulo) of these reports, each with its flag.
QList<TCondicion> CondicionesVentas();
// Their heading: period after `del`, types, classification, branches, articles.
QList<TLinea> EncabezadoVentas(const QString& del);

// Runs alElegir whenever an item is chosen, by a click or by code (as the
// radio groups of these forms did); for the items the group holds now.
void AlElegir(TGrupoRadio& opciones, QObject& dueno, const std::function<void()>& alElegir);

// "Procesar por": the first items, then the descriptions of category
// definitions 1 to 6; alElegir runs on every choice (by a click or by code)
// and once for the first item, which is chosen.
void LlenaOpcionesClasificacion(TGrupoRadio& opciones, QObject& dueno, const QStringList& primeros,
                                const std::function<void()>& alElegir);

} // namespace reportes
