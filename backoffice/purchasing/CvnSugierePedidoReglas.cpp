/*
 * Decides which articles a suggestion takes, how much to order and which offer wins, working only
 * on the values and callbacks it is handed. The filter rows serve both as an SQL condition and as
 * a supplier test on a single article, and both cut the range texts with CodigoRango so that they
 * compare the same codes. The quantity functions return a total and append attribute rows to the
 * caller's list without clearing it. EligeOfertaMasBarata picks the offer, and ImportesOferta
 * later turns the queued line into order amounts.
 */
#include "backoffice/purchasing/CvnSugierePedidoReglas.h"

#include <cmath>

#include "core/util/CvnRedondeo.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Sql.h"

namespace sugerencia {

QString CodigoRango(const QString& texto)
{
    QString codigo;
    ObtienePalabra(texto, QStringLiteral(" "), 1, codigo);
    return codigo;
}

QString FiltroArticulosSQL(const QList<TFiltro>& filtros, TSQLFijo columnaArticulo,
                           TSQLFijo columnaProvedor, TSQLFijo prefijoCategoria)
{
    const QString art = columnaArticulo.Texto();
    const QString prv = columnaProvedor.Texto();
    QString sql;
    for (const TFiltro& f : filtros) {
        const QString i = data::Quote(CodigoRango(f.Inicial));
        const QString fin = data::Quote(CodigoRango(f.Final));
        QString condicion;
        if (f.IdCategoria == QLatin1String("A")) {
            condicion = art + ">=" + i + " and " + art + "<=" + fin + ")";
        } else if (f.IdCategoria == QLatin1String("P")) {
            // Closes the range on the main supplier and opens a second group, so an article also
            // passes when any supplier in the range has a cost row for it.
            condicion = prv + ">=" + i + " and " + prv + "<=" + fin + ")" + " or (" + art +
                        " in (select cod_articulo_base from provedores_costos " +
                        " where cod_provedor>=" + i + " and cod_provedor<=" + fin + "))";
        } else if (f.IdCategoria.size() == 1 && f.IdCategoria[0] >= QLatin1Char('1') &&
                   f.IdCategoria[0] <= QLatin1Char('6')) {
            const QString columna = prefijoCategoria.Texto() + f.IdCategoria;
            condicion = columna + ">=" + i + " and " + columna + "<=" + fin + ")";
        } else {
            // Skipped before sql is touched, so the opening parentheses always come with the first
            // row that gives a condition.
            continue;
        }
        sql += (sql.isEmpty() ? QStringLiteral(" and ((") : QStringLiteral(" or (")) + condicion;
    }
    if (!sql.isEmpty())
        sql += QLatin1Char(')');
    return sql;
}

bool CumpleFiltroProvedor(const QList<TFiltro>& filtros, const QString& provedorPedido,
                          const QString& provedorArticulo, const TConsultaProvedor& consulta)
{
    const QString pedido = provedorPedido.trimmed();
    const QString articulo = provedorArticulo.trimmed();
    // When the order has a supplier, that supplier alone decides and the filter rows are not
    // looked at.
    if (!pedido.isEmpty())
        return articulo == pedido ||
               (consulta.CostoDelProvedorPedido && consulta.CostoDelProvedorPedido());
    bool hayProvedores = false;
    bool leidos = false;
    QStringList provedores;
    for (const TFiltro& f : filtros) {
        if (f.IdCategoria != QLatin1String("P"))
            continue;
        hayProvedores = true;
        const QString i = CodigoRango(f.Inicial);
        const QString fin = CodigoRango(f.Final);
        // Codes compare as text, both ends included: in a range from 10 to 20, 100 is inside and 9
        // is outside.
        auto enRango = [&](const QString& p) { return p >= i && p <= fin; };
        if (!articulo.isEmpty()) {
            if (enRango(articulo))
                return true;
            continue;
        }
        // Asked at most once per call, and only for an article without a main supplier.
        if (!leidos) {
            if (consulta.ProvedoresDelArticulo)
                provedores = consulta.ProvedoresDelArticulo();
            leidos = true;
        }
        for (const QString& p : provedores)
            if (enRango(p.trimmed()))
                return true;
    }
    return !hayProvedores;
}

double NetoReposicion(const QList<TMovimientoNeto>& renglones, bool conMatriz,
                      QList<TCantidadAtributo>& atributos)
{
    double total = 0;
    for (const TMovimientoNeto& r : renglones) {
        // Rows of -5 and 3 give a total of -2, while the attribute list receives 5 for the first
        // row.
        if (r.Cantidad < 0 && conMatriz)
            atributos << TCantidadAtributo{r.Atributo1, r.Atributo2, int(std::trunc(-r.Cantidad))};
        total += r.Cantidad;
    }
    return total;
}

double CantidadPuntoReorden(const QList<TExistenciaReorden>& renglones, double reordenBase,
                            double maximoBase, double factorUdesEntrada, bool conMatriz,
                            QList<TCantidadAtributo>& atributos)
{
    double total = 0;
    for (const TExistenciaReorden& r : renglones) {
        const double reorden = r.Reorden != 0 ? r.Reorden : reordenBase;
        const double maximo = r.Maximo != 0 ? r.Maximo : maximoBase;
        if (r.Existencia > reorden)
            continue;
        const double piezas = r.PiezasPorEmpaque > 0 ? r.PiezasPorEmpaque : 1;
        double necesidad = maximo * piezas - r.Existencia * piezas;
        // The total adds pieces before any rounding; only the attribute quantity goes on to packs.
        // Maximum 10, stock 4 and 6 pieces per pack add 36 to the total and give 6 packs.
        total += necesidad;
        if (piezas > 1)
            necesidad = redondeo::Redondea(necesidad / piezas, redondeo::kEnteroPar);   // halves to even
        if (factorUdesEntrada != 0)
            necesidad = RedondeaMultiplo(necesidad, factorUdesEntrada);
        if (necesidad > 0 && conMatriz)
            atributos << TCantidadAtributo{r.Atributo1, r.Atributo2, int(std::trunc(necesidad))};
    }
    return total;
}

int EligeOfertaMasBarata(const QList<TOfertaCosto>& ofertas, double& cantidad)
{
    int elegida = -1;
    double mejor = -1;
    for (int n = 0; n < ofertas.size(); ++n) {
        const TOfertaCosto& o = ofertas[n];
        // -1 marks that nothing has been taken yet; afterwards only a strictly lower cost replaces
        // the choice.
        if (mejor != -1 && !(o.Costo < mejor))
            continue;
        elegida = n;
        if (o.CantidadMinima > 0) {
            const double k = o.CantidadMinima;
            // The cut starts from what earlier offers left. With 25 asked, a first offer of
            // minimum 10 gives 20, and a cheaper one of minimum 6 then gives 18, not 24.
            cantidad = std::trunc(cantidad / k) * k;
            if (cantidad < k)
                cantidad = k;
        }
        mejor = o.Costo;
    }
    return elegida;
}

// At a rate of 20, a price of 100 and a quantity of 3 give NetoLocal 300, Costo 5 and Neto 15.
TImportesOferta ImportesOferta(const TRenglonOferta& renglon, double tipoCambio)
{
    const double tc = tipoCambio > 0 ? tipoCambio : 1;
    TImportesOferta i;
    i.NetoLocal = renglon.PrecioOferta * renglon.Cantidad;
    i.Costo = renglon.PrecioOferta / tc;
    i.Neto = i.NetoLocal / tc;
    return i;
}

} // namespace sugerencia
