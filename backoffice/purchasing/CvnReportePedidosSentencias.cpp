// The statement of the order reports: general list, order lines, group >
// order and the summed classifications. Codes typed or chosen go in only
// through data::Quote; column numbers come from the fixed entry indexes.
#include "backoffice/purchasing/CvnReportePedidos.h"

#include "core/util/CvnUtilsFormatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"

namespace {

QString PrimeraPalabra(const QString& texto)
{
    return ExtraeCampo(texto.trimmed(), QStringLiteral(" "), 1).trimmed();
}

QString PiezaD(const TOpcionesReportePedidos& o)
{
    const QString c = o.cerrados ? QStringLiteral("pm.fecha_hora_captura") : QStringLiteral("pm.fecha_hora_pedido");
    return c + ">=" + data::QuoteDay(o.fechaIni) + " AND " + c + "<" + data::QuoteDay(o.fechaFin.addDays(1)) + " ";
}

QString PiezaS(const TOpcionesReportePedidos& o)
{
    return o.cerrados ? "AND pm.estatus=" + data::Quote("C") + " AND pd.cantidad_recibe_surte<>0"
                      : "AND pm.estatus=" + data::Quote("A");
}

QString PiezaM(const TOpcionesReportePedidos& o)
{
    if (o.todosTipos || o.tipos.isEmpty())
        return {};
    return " AND  pm.cod_movimiento IN ( " + data::QuoteList(o.tipos) + ")";
}

QString PiezaB(const TOpcionesReportePedidos& o)
{
    return " AND pm.sucursal=" + data::Quote(o.sucursal);
}

QString PiezaR(const TOpcionesReportePedidos& o)
{
    QString r;
    if (!o.todoClasificacion && o.clasificacion >= 0) {
        const QString x = data::Quote(PrimeraPalabra(o.rangoIni));
        const QString y = data::Quote(PrimeraPalabra(o.rangoFin));
        QString c;
        switch (o.clasificacion) {
        case 0: c = QStringLiteral("pm.num_pedido"); break;
        case 1: c = QStringLiteral("pm.id_pedido"); break;
        case 2: c = QStringLiteral("am.cod_articulo"); break;
        case 3: c = QStringLiteral("pm.cod_provedor"); break;
        default: c = "am.cod_cate" + QString::number(o.clasificacion - 3); break;
        }
        r = " AND " + c + " >= " + x + " AND " + c + " <= " + y;
    }
    const QString k = o.TipoFiltro();
    if (k.isEmpty())
        return r;
    const QString x = data::Quote(PrimeraPalabra(o.filtroIni));
    const QString fin = PrimeraPalabra(o.filtroFin);
    const QString c = k == QLatin1String("P") ? QStringLiteral("pm.cod_provedor") : "cod_cate" + k;
    if (!fin.isEmpty())
        r += " AND " + c + " >=" + x + " AND " + c + " <=" + data::Quote(fin) + " ";
    else
        r += " AND " + c + " =" + x + " ";
    return r;
}

QString PiezaE(const TOpcionesReportePedidos& o)
{
    const QString k = o.TipoFiltro();
    if (k.isEmpty())
        return {};
    return k == QLatin1String("P") ? QStringLiteral(",pm.cod_provedor ") : ",cod_cate" + k + " ";
}

const char* const kJoins =
    "FROM pedidos_maestro pm INNER JOIN pedidos_detalle pd ON pm.sucursal = pd.sucursal AND pm.id_pedido = pd.id_pedido "
    "INNER JOIN articulos_maestro am ON pd.codigo_articulo = am.cod_articulo ";
const char* const kExistencias =
    "INNER JOIN articulos_existencias ae ON pd.codigo_articulo = ae.cod_articulo AND "
    "pd.codigo_articulo = ae.cod_articulo AND pd.cod_atributo1 = ae.cod_atributo1 AND pd.cod_atributo2 = ae.cod_atributo2 "
    "AND ae.sucursal=pd.sucursal ";

QString PiezaF() { return QString::fromLatin1(kJoins) + QString::fromLatin1(kExistencias); }

QString PiezaQ(data::Kind t)
{
    const QString s = data::dialect::Aggregate(t, QStringLiteral("SUM"));
    return s + "abs (pd.cantidad_pedida)) AS cantidad_pedida, " + s +
           "abs (pd.cantidad_recibe_surte)) AS cantidad_recibe_surte";
}

QString General(const TOpcionesReportePedidos& o, data::Kind t)
{
    const QString est = o.cerrados ? data::Quote("C") : data::Quote("A");
    const QString suma = data::dialect::Aggregate(t, QStringLiteral("sum"));
    return data::dialect::DatePrefix(t) + " select case when estatus=" + data::Quote("C") + " then " +
           data::dialect::DmyTextOfColumn(t, "fecha_hora_captura") + " else " +
           data::dialect::DmyTextOfColumn(t, "fecha_hora_pedido") + " end fecha," +
           " sucursal,id_pedido,num_pedido," + " case when estatus=" + data::Quote("C") + " then " + data::Quote("Cerrado") +
           " else " + data::Quote("Abierto") + " end estatus," +
           " tipo_movim,cod_movimiento,descripcion,cod_provedor,sucursal_origen,sucursal_destino," +
           " case when cod_provedor <> " + data::Quote("") +
           " then (select nombre from provedores_maestro where pm.cod_provedor=cod_provedor) else cod_provedor end provedor," +
           " case when sucursal_origen <> " + data::Quote("") +
           " then (select nombre from sucursales where pm.sucursal_origen=id_sucursal) else sucursal_origen end suc_origen," +
           " case when sucursal_destino <> " + data::Quote("") +
           " then (select nombre from sucursales where pm.sucursal_destino=id_sucursal) else sucursal_destino end suc_destino," +
           " observaciones_pedido,total_iva,total_ieps,total_pedido," + " (select " + suma +
           "cantidad_pedida) from pedidos_detalle pd where pm.id_pedido=pd.id_pedido and pm.sucursal=pd.sucursal and es_un_componente=" +
           data::Quote("N") + ") as cantidad_pedida," + " (select " + suma +
           "cantidad_recibe_surte) from pedidos_detalle pd where pm.id_pedido=pd.id_pedido and pm.sucursal=pd.sucursal and es_un_componente=" +
           data::Quote("N") + ") as cantidad_recibe_surte" + " from pedidos_maestro pm, movimientos_tipos mt" +
           " where pm.cod_movimiento=mt.codigo_movimiento and " + PiezaD(o) + " AND pm.estatus=" + est +
           PiezaM(o) + PiezaB(o) + " order by " + OrdenGeneral(o);
}

QString Renglones(const TOpcionesReportePedidos& o, data::Kind t)
{
    return data::dialect::DatePrefix(t) +
           "SELECT DISTINCT pd.id_pedido, pd.sucursal, pd.id_articulo, pd.codigo_articulo, pd.cod_atributo1, pd.cod_atributo2, "
           "pd.precio as costo, abs (pd.total_neto) as costo_neto, pd.precio_venta_cierre as precio_venta,am.cod_iva,am.cod_ieps,am.cod_subcate1,pm.estatus,pm.num_pedido,pm.cod_movimiento, "
           "pd.cantidad_pedida, pd.cantidad_recibe_surte, "
           "abs (pd.valor_ieps) as valor_ieps, abs (pd.valor_iva) as valor_iva, "
           "pm.fecha_hora_pedido, pm.fecha_hora_captura, "
           "am.descripcion_larga AS descripcion,pm.cod_provedor,sucursal_origen,sucursal_destino,id_pedido_origen " +
           PiezaE(o) + PiezaF() + "WHERE " + PiezaD(o) + PiezaS(o) + PiezaM(o) + PiezaR(o) + PiezaB(o) +
           (o.clasificacion == 0 ? QStringLiteral(" order by pm.num_pedido") : QStringLiteral(" order by pd.id_pedido")) +
           // on MariaDB the lines of an order keep their own order only when asked
           data::dialect::Pick(t, QString(), QStringLiteral(",pd.id_pedido,pd.id_articulo"));
}

const char* const kColumnasPedido =
    ",pm.id_pedido,pm.num_pedido,pm.id_pedido_origen,pm.cod_movimiento,pm.estatus,pm.fecha_hora_pedido,pm.fecha_hora_captura,pm.cod_provedor,pm.sucursal_origen,pm.sucursal_destino ";
const char* const kColumnasArticulo = ",pd.codigo_articulo,pd.cod_atributo1,pd.cod_atributo2,am.descripcion_larga,am.cod_subcate1 ";

QString GrupoPedido(const TOpcionesReportePedidos& o, data::Kind t)
{
    const QString n = QString::number(o.clasificacion - 3);
    const bool prov = o.clasificacion == 3;
    const QString sum = data::dialect::Aggregate(t, QStringLiteral("sum"));
    const QString SUM = data::dialect::Aggregate(t, QStringLiteral("SUM"));
    QString s = data::dialect::DatePrefix(t);
    s += prov ? QStringLiteral("SELECT DISTINCT pm.cod_provedor as cod_categ,pr.nombre")
              : "SELECT DISTINCT am.cod_cate" + n + " as cod_categ,cm.descripcion as nombre";
    s += QString::fromLatin1(kColumnasPedido);
    if (o.desglosarArticulos)
        s += QString::fromLatin1(kColumnasArticulo);
    s += PiezaE(o) + "," + PiezaQ(t) + ",";
    // the lines' costs as the orders stored them, after their discounts
    // (an exit's stored negative counts as a receipt's)
    s += o.desglosarArticulos ? "pd.precio as costo, " + sum + "abs (pd.total_neto)) as costo_neto, "
                              : "round (" + sum + "abs (pd.total_neto)),2) as costo, ";
    // the taxes whole: the report rounds them once, so its footers add up to them
    s += sum + "abs (pd.valor_ieps)) as valor_ieps, " + sum + "abs (pd.valor_iva)) as valor_iva," + "round (" + SUM +
         "pd.precio_venta_cierre),2) as precio_venta ";
    s += PiezaF();
    s += prov ? QStringLiteral("INNER JOIN provedores_maestro pr ON pm.cod_provedor = pr.cod_provedor")
              : "INNER JOIN categorias_maestro cm ON am.cod_cate" + n + "= cm.cod_categoria and cm.cod_definicion=" + data::Quote(n);
    s += " WHERE " + PiezaD(o) + PiezaS(o) + PiezaM(o) + PiezaR(o) + PiezaB(o);
    s += prov ? QStringLiteral(" GROUP by pm.cod_provedor,pr.nombre") : " GROUP by am.cod_cate" + n + ",cm.descripcion";
    s += QString::fromLatin1(kColumnasPedido);
    if (o.desglosarArticulos)
        s += QString::fromLatin1(kColumnasArticulo) + ",pd.precio ";
    s += PiezaE(o);
    s += prov ? QStringLiteral(" ORDER by pm.cod_provedor") : " ORDER by am.cod_cate" + n;
    s += ",pm.id_pedido";
    // MariaDB hands the grouped lines of an order back in no fixed order:
    // they follow the article there, so a reprint reads the same
    if (o.desglosarArticulos)
        s += data::dialect::Pick(t, QString(), QStringLiteral(",pd.codigo_articulo,pd.cod_atributo1,pd.cod_atributo2"));
    return s;
}

QString Clasificado(const TOpcionesReportePedidos& o, data::Kind t)
{
    const int i = o.clasificacion;
    const QString n = QString::number(i - 3);
    const QString T = i == 3 ? QStringLiteral("pm.") : QStringLiteral("am.");
    QString C;
    if (i == 2)
        C = QStringLiteral("cod_articulo");
    else if (i == 3)
        C = QStringLiteral("cod_provedor");
    else
        C = "cod_cate" + n;
    const QString O = o.desglosarPedidos
                          ? QStringLiteral("pd.id_pedido,pm.num_pedido,pm.cod_movimiento,pm.cod_provedor,pm.sucursal_origen,pm.sucursal_destino,pm.fecha_hora_captura,pm.fecha_hora_pedido,pm.estatus, ")
                          : QString();
    const QString SUM = data::dialect::Aggregate(t, QStringLiteral("SUM"));
    const QString cantidad = o.cerrados ? QStringLiteral("pd.cantidad_recibe_surte") : QStringLiteral("pd.cantidad_pedida");
    const QString precioPor = o.cerrados ? QStringLiteral("pd.precio_venta_cierre* abs (") : QStringLiteral("pd.precio_venta_cierre * abs (");
    QString s = data::dialect::DatePrefix(t) + "SELECT DISTINCT " + O;
    if (o.desglosarArticulos) {
        s += T + C + ", pd.codigo_articulo, " + "pd.cod_atributo1, pd.cod_atributo2, ";
        s += "round (" + SUM + "pd.precio * abs (" + cantidad + ")) / " + SUM + "abs (" + cantidad + ")),2) as costo, " +
             SUM + "abs (pd.total_neto)) as costo_neto, ";
        s += "round (" + SUM + precioPor + cantidad + ")) / " + SUM + "abs (" + cantidad + ")),2) as precio_venta, ";
        s += "am.cod_iva, am.cod_ieps,am.cod_subcate1, " + SUM + "abs (pd.valor_ieps)) as valor_ieps, " + SUM +
             "abs (pd.valor_iva)) as valor_iva, " + PiezaQ(t) + ", " +
             "am.descripcion_larga AS descripcion,id_pedido_origen " + PiezaE(o) + PiezaF() + "WHERE " + PiezaD(o) +
             PiezaS(o) + PiezaM(o) + PiezaR(o) + PiezaB(o) + " GROUP BY " + O + T + C + ", pd.codigo_articulo, " +
             "pd.cod_atributo1, pd.cod_atributo2, " + " am.cod_iva, am.cod_ieps,am.cod_subcate1, descripcion_larga, id_pedido_origen " +
             PiezaE(o) + " ORDER BY " + T + C + ", pd.codigo_articulo";
        return s;
    }
    s += T + C + (i == 3 ? QStringLiteral(" as codigo_articulo, pr.nombre as descripcion,")
                         : QStringLiteral(" as codigo_articulo, cm.descripcion,"));
    s += "round (" + SUM + "abs (pd.total_neto)),2) as costo, ";
    s += "round (" + SUM + precioPor + cantidad + ")),2) as precio_venta, ";
    s += SUM + "abs (pd.valor_ieps)) as valor_ieps, " + SUM + "abs (pd.valor_iva)) as valor_iva, " + PiezaQ(t) + " " +
         PiezaE(o);
    s += QString::fromLatin1(kJoins);
    s += i == 3 ? "INNER JOIN provedores_maestro pr ON " + T + C + "= pr.cod_provedor "
                : "INNER JOIN categorias_maestro cm ON " + T + C + "= cm.cod_categoria " + " AND cm.cod_definicion=" + data::Quote(n);
    s += "WHERE " + PiezaD(o) + PiezaS(o) + PiezaM(o) + PiezaR(o) + PiezaB(o) + " GROUP BY " + T + C +
         (i == 3 ? QStringLiteral(",pr.nombre ") : QStringLiteral(",cm.descripcion")) + PiezaE(o) + " ORDER BY " + T + C;
    return s;
}

} // namespace

QString TOpcionesReportePedidos::TipoFiltro() const
{
    const QString k = PrimeraPalabra(filtroCombo);
    if (PrimeraPalabra(filtroIni).isEmpty() || General())
        return {};
    // only the kinds the combo offers
    if (k == QLatin1String("P") || (k.size() == 1 && k[0] >= QLatin1Char('1') && k[0] <= QLatin1Char('6')))
        return k;
    return {};
}

QString TOpcionesReportePedidos::DescripcionFiltro() const
{
    return filtroCombo.mid(2, 30).trimmed();
}

QString OrdenGeneral(const TOpcionesReportePedidos& o)
{
    QString antes;
    if (o.generalDetallado) {
        switch (o.clasificacion) {
        case 1: antes = QStringLiteral("id_pedido,"); break;
        case 2: antes = QStringLiteral("num_pedido,"); break;
        case 3: antes = QStringLiteral("cod_movimiento,"); break;
        case 4: antes = QStringLiteral("provedor,suc_origen,suc_destino,"); break;
        default: break;
        }
    }
    return antes + (o.cerrados ? QStringLiteral("fecha_hora_captura") : QStringLiteral("fecha_hora_pedido"));
}

QString SentenciaReportePedidos(const TOpcionesReportePedidos& o, data::Kind tipo)
{
    if (o.General())
        return General(o, tipo);
    if (o.clasificacion <= 1)
        return Renglones(o, tipo);
    if (o.clasificacion >= 3 && o.desglosarPedidos)
        return GrupoPedido(o, tipo);
    return Clasificado(o, tipo);
}
