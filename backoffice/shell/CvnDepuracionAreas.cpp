#include "backoffice/shell/CvnDepuracionAreas.h"

#include <QDateTime>

#include "backoffice/shell/CvnDepuracionCatalogo.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"

namespace {

using C = TCondicionArea;

const QList<TAreaDepuracion> kAreas{
    {1, "chbMovimientos", "Movimientos de Inventario", 282, true, C::Siempre,
     "Depurando movimientos al inventario"},
    {2, "chbPedidos", "Pedidos", 283, true, C::Siempre, "Depurando pedidos"},
    {3, "chbCortes", "Cortes de Cajeros", 284, true, C::Siempre, "Depurando cortes de cajeros"},
    {4, "chbClientesCargos", "Clientes Cargos y Abonos", 280, true, C::Siempre,
     "Depurando cargos y abonos de clientes"},
    {5, "chbClientesFrecuentes", "Clientes Frecuentes (operaciones)", 281, true, C::Siempre,
     "Depurando operaciones de clientes frecuentes"},
    {6, "chbCambioCostos", "Cambios Costos y Precios", 285, true, C::Siempre,
     "Depurando cambios de costos y precios"},
    {7, "chbAuditoria", "Auditoría", 287, true, C::Siempre, "Depurando auditoria"},
    {8, "chbConteos", "Conteos Inventario", 288, false, C::Siempre, "Depurando conteos"},
    {9, "chbCotizaciones", "Cotizaciones", 289, false, C::Siempre, "Depurando cotizaciones"},
    {10, "chbEntregasOrvalia", "Cotizaciones Entregas Regalos", 289, false, C::Perfil002,
     "Depurando cotizaciones entregas regalos"},
    {11, "chbOrdenes", "Ordenes de Servicio", 290, false, C::Siempre, "Depurando ordenes"},
    {12, "chbMostrador", "Ventas de Mostrador", 291, false, C::Siempre, "Depurando ventas mostrador"},
    {13, "chbApartados", "Apartados", 286, false, C::Siempre, "Depurando apartados"},
    {14, "chbOfertas", "Ofertas Mayoristas Farmacias", 293, false, C::Farmacia, "Depurando Ofertas"},
    {15, "chbCuentasPagar", "Cuentas por Pagar", 294, false, C::CuentasPagar,
     "Depurando Cuentas por Pagar"},
    {16, "chbConcentradorEstatus", "Concentrador Estatus", 295, true, C::Concentrador,
     "Depurando Concentrador Estatus"},
    {17, "chbMovimientosMonedero", "Movimientos Monederos", 296, true, C::Monedero,
     "Depurando Movimientos Monedero"},
    {18, "chbAvisosImportacion", "Cambios de precios importados", 292, false, C::Siempre,
     "Depurando avisos importación"},
};

// The statements of one area as they are added: each with the date prefix,
// the SQL Server text as the system always sent it, the MySQL one beside it.
class Lista {
public:
    explicit Lista(data::Kind tipo) : tipo_(tipo), prefijo_(data::dialect::DatePrefix(tipo)) {}

    void Agrega(const char* etiqueta, const QString& sqlServer, const QString& mySql)
    {
        lista_ << TSentenciaDepuracion{QString::fromUtf8(etiqueta),
                                       prefijo_ + data::dialect::Pick(tipo_, sqlServer, mySql)};
    }
    void Agrega(const char* etiqueta, const QString& ambos) { Agrega(etiqueta, ambos, ambos); }
    QList<TSentenciaDepuracion> Sentencias() const { return lista_; }

private:
    data::Kind tipo_;
    QString prefijo_;
    QList<TSentenciaDepuracion> lista_;
};

// MySQL's joined delete: the rows of `tabla` (one alias, one spelling) that
// join `otra` and meet the condition.
QString BorraUnido(const QString& tabla, const QString& alias, const QString& otra,
                   const QString& aliasOtra, const QString& union_, const QString& condicion)
{
    return " DELETE " + alias + " FROM " + tabla + " " + alias + " JOIN " + otra + " " + aliasOtra +
           " ON " + union_ + " WHERE " + condicion;
}

} // namespace

const QList<TAreaDepuracion>& AreasDepuracion() { return kAreas; }

const TAreaDepuracion* AreaDepuracion(int numero)
{
    if (numero < 1 || numero > kAreas.size())
        return nullptr;
    return &kAreas[numero - 1];
}

QList<int> OrdenDerechosDepuracion()
{
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 18, 14, 15, 16, 17};
}

bool AreaDepuracionVisible(const TAreaDepuracion& area)
{
    switch (area.condicion) {
    case C::Siempre: return true;
    case C::Perfil002: return DMComun && DMComun->EsPerfil002();
    case C::Farmacia: return gEsFarmacia;
    case C::CuentasPagar: return gUsaCuentasPorPagar;
    case C::Concentrador: return gEnlaceConcentrador > 0;
    case C::Monedero: return gUsaMonedero;
    }
    return false;
}

QString CondicionSucursal(const QString& alias, const QString& sucursal)
{
    if (sucursal.isEmpty())
        return {};
    if (alias.isEmpty())
        return " AND sucursal = " + data::Quote(sucursal);
    return " AND " + alias + ".sucursal = " + data::Quote(sucursal);
}

QList<TSentenciaDepuracion> SentenciasDepuracion(int area, data::Kind tipo, const QDate& dia,
                                                 const QString& sucursal, bool perfil002)
{
    Lista l(tipo);
    const QString D = data::Quote(dia);
    const QString B = CondicionSucursal({}, sucursal);
    const QString Bm = CondicionSucursal(QStringLiteral("m"), sucursal);
    const QString Bd = CondicionSucursal(QStringLiteral("d"), sucursal);
    const QString N = data::Quote(QStringLiteral("N"));
    switch (area) {
    case 1: {
        // the lines, invoices and change log of each old movement, then the movement
        for (const auto& [tabla, etiqueta] :
             {std::pair{"movimientos_detalle", "Movimientos detalle. "},
              std::pair{"movimientos_facturas", "Movimientos facturas. "},
              std::pair{"concentrador_modificados_movimientos", "Movimientos concentrador. "}}) {
            const QString t = QString::fromLatin1(tabla);
            l.Agrega(etiqueta,
                     " DELETE " + t + " FROM " + t + " D, movimientos_maestro m" +
                         " WHERE m.id_movimiento = d.id_movimiento" + " AND   m.sucursal = d.sucursal" +
                         " AND   fecha_hora_movim < " + D + Bm,
                     BorraUnido(t, "d", "movimientos_maestro", "m",
                                "m.id_movimiento = d.id_movimiento AND m.sucursal = d.sucursal",
                                "m.fecha_hora_movim < " + D + Bm));
        }
        l.Agrega("Movimientos maestro. ", " DELETE movimientos_maestro WHERE fecha_hora_movim < " + D + B,
                 " DELETE FROM movimientos_maestro WHERE fecha_hora_movim < " + D + B);
        break;
    }
    case 2:
        l.Agrega("Pedidos detalle. ",
                 " DELETE pedidos_detalle FROM pedidos_detalle d, pedidos_maestro m"
                 " WHERE m.id_pedido = d.id_pedido AND   m.sucursal = d.sucursal"
                 " AND   fecha_hora_pedido < " + D + Bm,
                 BorraUnido("pedidos_detalle", "d", "pedidos_maestro", "m",
                            "m.id_pedido = d.id_pedido AND m.sucursal = d.sucursal",
                            "m.fecha_hora_pedido < " + D + Bm));
        l.Agrega("Pedido atributos. ",
                 " DELETE pedidos_atributos FROM pedidos_atributos d, pedidos_maestro m"
                 " WHERE m.id_pedido = d.id_pedido AND   m.sucursal = d.sucursal"
                 " AND   fecha_hora_pedido < " + D + Bm,
                 BorraUnido("pedidos_atributos", "d", "pedidos_maestro", "m",
                            "m.id_pedido = d.id_pedido AND m.sucursal = d.sucursal",
                            "m.fecha_hora_pedido < " + D + Bm));
        l.Agrega("Pedidos maestro. ", " DELETE pedidos_maestro WHERE fecha_hora_pedido < " + D + B,
                 " DELETE FROM pedidos_maestro WHERE fecha_hora_pedido < " + D + B);
        if (perfil002)
            l.Agrega("Plan Compras. ", " DELETE plan_compras  WHERE fecha_recibido < " + D,
                     " DELETE FROM plan_compras WHERE fecha_recibido < " + D);
        break;
    case 3:
        l.Agrega("Cortes Entregas. ", " DELETE FROM cortes_entregas WHERE fecha_hora_corte < " + D + B);
        l.Agrega("Cortes detalle. ", " DELETE FROM cortes_detalle WHERE fecha_hora_corte < " + D + B);
        l.Agrega("Cortes maestro. ", " DELETE FROM cortes_resumen WHERE fecha_hora_corte < " + D + B);
        break;
    case 4: {
        // A header goes only when none of its lines is of the day or later:
        // one newer line keeps it, so no line is left without its header.
        const QString sinNuevos =
            " AND NOT EXISTS (SELECT * FROM clientes_cobrar_detalle n"
            " WHERE n.id_movim_opera = m.id_movim_opera AND n.sucursal = m.sucursal"
            " AND n.fecha_opera >= " + D + ")";
        l.Agrega("Clientes cargos y abonos maestro. ",
                 " DELETE clientes_cobrar_maestro FROM clientes_cobrar_maestro m, clientes_cobrar_detalle d"
                 " WHERE d.id_movim_opera = m.id_movim_opera AND   d.sucursal = m.sucursal"
                 " AND   fecha_opera < " + D + Bd + sinNuevos,
                 BorraUnido("clientes_cobrar_maestro", "m", "clientes_cobrar_detalle", "d",
                            "d.id_movim_opera = m.id_movim_opera AND d.sucursal = m.sucursal",
                            "d.fecha_opera < " + D + Bd + sinNuevos));
        l.Agrega("Clientes cargos y abonos detalle. ",
                 " DELETE FROM clientes_cobrar_detalle WHERE fecha_opera < " + D + B);
        break;
    }
    case 5:
        l.Agrega("Clientes frecuentes. ",
                 " DELETE clientes_puntos FROM clientes_puntos d, clientes m"
                 " WHERE d.tarjeta_cf = m.tarjeta_cf AND   fecha_movimiento < " + D + Bm,
                 BorraUnido("clientes_puntos", "d", "clientes", "m", "d.tarjeta_cf = m.tarjeta_cf",
                            "d.fecha_movimiento < " + D + Bm));
        break;
    case 6:
        // the lines before their headers
        l.Agrega("Cambio de costos y precios. ",
                 " DELETE FROM cambios_costos_detalle WHERE fecha_cambio < " + D + B);
        l.Agrega("Cambio de costos y precios. ",
                 " DELETE FROM cambios_costos_maestro WHERE fecha_cambio < " + D + B);
        break;
    case 7: {
        const QString b = sucursal.isEmpty() ? QString() : " AND sucursal_operacion = " + data::Quote(sucursal);
        l.Agrega("Auditoria. ", " DELETE auditoria WHERE fecha_hora_mov < " + D + b,
                 " DELETE FROM auditoria WHERE fecha_hora_mov < " + D + b);
        break;
    }
    case 8:
        // a count is its branch, date and number (numbers repeat every day):
        // the lines of a count of the day are never taken for an older one's
        l.Agrega("Conteos detalle. ",
                 " DELETE conteos_detalle FROM conteos_detalle d, conteos_maestro m"
                 " WHERE m.conteo = d.conteo AND m.sucursal = d.sucursal AND m.fecha = d.fecha"
                 " AND   m.fecha < " + D,
                 BorraUnido("conteos_detalle", "d", "conteos_maestro", "m",
                            "m.conteo = d.conteo AND m.sucursal = d.sucursal AND m.fecha = d.fecha",
                            "m.fecha < " + D));
        l.Agrega("Conteos maestro. ", " DELETE conteos_maestro WHERE fecha < " + D,
                 " DELETE FROM conteos_maestro WHERE fecha < " + D);
        break;
    case 9: {
        const QString e = perfil002 ? " and estatus_entregas=" + N : QString();
        const QString em = perfil002 ? " AND m.estatus_entregas=" + N : QString();
        l.Agrega("Cotiza detalle. ",
                 " DELETE cotiza_detalle FROM cotiza_detalle d, cotiza_maestro m"
                 " WHERE m.num_cotiza = d.num_cotiza AND   m.fecha_hora_cotiza < " + D + e,
                 BorraUnido("cotiza_detalle", "d", "cotiza_maestro", "m", "m.num_cotiza = d.num_cotiza",
                            "m.fecha_hora_cotiza < " + D + em));
        l.Agrega("Cotiza maestro. ", " DELETE cotiza_maestro WHERE fecha_hora_cotiza < " + D + e,
                 " DELETE FROM cotiza_maestro WHERE fecha_hora_cotiza < " + D + e);
        break;
    }
    case 10:
        if (!perfil002)
            break;
        l.Agrega("Cotiza entrega detalle. ",
                 " DELETE cotiza_entrega_detalle FROM cotiza_maestro cm, cotiza_entrega_detalle ced"
                 " WHERE cm.num_cotiza = ced.num_cotiza AND cm.fecha_hora_cotiza < " + D,
                 BorraUnido("cotiza_entrega_detalle", "ced", "cotiza_maestro", "cm",
                            "cm.num_cotiza = ced.num_cotiza", "cm.fecha_hora_cotiza < " + D));
        l.Agrega("Cotiza entrega maestro. ",
                 " DELETE cotiza_entrega_maestro FROM cotiza_maestro cm, cotiza_entrega_maestro cem"
                 " WHERE cm.num_cotiza = cem.num_cotiza AND cm.fecha_hora_cotiza < " + D,
                 BorraUnido("cotiza_entrega_maestro", "cem", "cotiza_maestro", "cm",
                            "cm.num_cotiza = cem.num_cotiza", "cm.fecha_hora_cotiza < " + D));
        // in the same transaction: no quotation says it has deliveries that are gone
        l.Agrega("Cotiza estatus entregas. ",
                 " UPDATE cotiza_maestro set estatus_entregas=" + N + " where estatus_entregas<>" + N +
                     " and fecha_hora_cotiza <" + D);
        break;
    case 11:
        l.Agrega("Ordenes servicio. ", " DELETE ordenes_servicio WHERE fecha_hora_recibe < " + D,
                 " DELETE FROM ordenes_servicio WHERE fecha_hora_recibe < " + D);
        break;
    case 12:
        l.Agrega("Mostrador detalle. ",
                 " DELETE mostrador_detalle FROM mostrador_detalle d, mostrador_maestro m"
                 " WHERE m.numero_operacion = d.numero_operacion AND   m.fecha_hora_operacion < " + D,
                 BorraUnido("mostrador_detalle", "d", "mostrador_maestro", "m",
                            "m.numero_operacion = d.numero_operacion", "m.fecha_hora_operacion < " + D));
        l.Agrega("Mostrador maestro. ", " DELETE mostrador_maestro WHERE fecha_hora_operacion < " + D,
                 " DELETE FROM mostrador_maestro WHERE fecha_hora_operacion < " + D);
        break;
    case 13:
        for (const auto& [tabla, etiqueta] : {std::pair{"apartados_articulos", "Apartados articulos. "},
                                              std::pair{"apartados_pagos", "Apartados pagos. "}}) {
            const QString t = QString::fromLatin1(tabla);
            l.Agrega(etiqueta,
                     " DELETE " + t + " FROM " + t + " d, apartados_maestro m" +
                         " WHERE m.num_apartado = d.num_apartado" + " AND   m.fecha_hora_recibe < " + D,
                     BorraUnido(t, "d", "apartados_maestro", "m", "m.num_apartado = d.num_apartado",
                                "m.fecha_hora_recibe < " + D));
        }
        l.Agrega("Apartados maestro. ", " DELETE apartados_maestro WHERE fecha_hora_recibe < " + D,
                 " DELETE FROM apartados_maestro WHERE fecha_hora_recibe < " + D);
        break;
    case 14:
        l.Agrega("Ofertas. ", " DELETE importacion_ofertas WHERE fecha_oferta < " + D,
                 " DELETE FROM importacion_ofertas WHERE fecha_oferta < " + D);
        break;
    case 15: {
        const QString c = data::Quote(QStringLiteral("C"));
        l.Agrega("pedidos pagos. ",
                 " DELETE pedidos_pagos FROM pedidos_pagos d, pedidos_por_pagar m"
                 " WHERE m.id_pedido = d.id_pedido and m.sucursal= d.sucursal"
                 " AND m.fecha_factura < " + D + " AND m.estatus=" + c,
                 BorraUnido("pedidos_pagos", "d", "pedidos_por_pagar", "m",
                            "m.id_pedido = d.id_pedido AND m.sucursal = d.sucursal",
                            "m.fecha_factura < " + D + " AND m.estatus=" + c));
        l.Agrega("pedidos por pagar. ",
                 " DELETE pedidos_por_pagar  WHERE fecha_factura < " + D + " AND estatus=" + c,
                 " DELETE FROM pedidos_por_pagar WHERE fecha_factura < " + D + " AND estatus=" + c);
        break;
    }
    case 16: {
        const QString b = sucursal.isEmpty() ? QString() : " AND sucursal_opera = " + data::Quote(sucursal);
        l.Agrega("Concentrador Estatus. ", " DELETE concentrador_estatus WHERE fecha_hora < " + D + b,
                 " DELETE FROM concentrador_estatus WHERE fecha_hora < " + D + b);
        break;
    }
    case 17: {
        const QString b = sucursal.isEmpty() ? QString() : " AND sucursal= " + data::Quote(sucursal);
        l.Agrega("Movimientos Monedero. ", " DELETE movimientos_monedero WHERE fecha < " + D + b,
                 " DELETE FROM movimientos_monedero WHERE fecha < " + D + b);
        break;
    }
    case 18:
        l.Agrega("Avisos cambios de precios detalle. ",
                 " DELETE importacion_cambios_precios_detalle FROM importacion_cambios_precios_detalle d,"
                 " importacion_cambios_precios_maestro m"
                 " WHERE m.fecha_cambio = d.fecha_cambio AND   m.fecha_cambio < " + D,
                 BorraUnido("importacion_cambios_precios_detalle", "d", "importacion_cambios_precios_maestro",
                            "m", "m.fecha_cambio = d.fecha_cambio", "m.fecha_cambio < " + D));
        l.Agrega("Avisos cambios de precios maestro. ",
                 " DELETE importacion_cambios_precios_maestro WHERE fecha_cambio < " + D,
                 " DELETE FROM importacion_cambios_precios_maestro WHERE fecha_cambio < " + D);
        break;
    default: break;
    }
    return l.Sentencias();
}

QDate FechaMaximaDepuracion()
{
    QDateTime ahora;
    if (DMComun)
        DMComun->FechaHoraServidor(ahora);
    if (!ahora.isValid())
        ahora = AhoraReloj();
    const int dias = DMCorvanta ? DMCorvanta->DiasSinDepurar() : 0;
    return ahora.date().addDays(-dias);
}

bool DepuraArea(int area, const QDate& dia, const QString& sucursal, QString& mensaje)
{
    mensaje.clear();
    data::Connection* con = DMComun ? DMComun->Conexion0() : nullptr;
    if (!con || !con->IsOpen()) {
        mensaje = QStringLiteral("No hay conexión a la base de datos");
        return false;
    }
    if (!dia.isValid()) {
        mensaje = QStringLiteral("Fecha de depuración no válida");
        return false;
    }
    QList<depuracion::PasoDepuracion> pasos;
    for (const TSentenciaDepuracion& s :
         SentenciasDepuracion(area, con->DatabaseKind(), dia, sucursal, DMComun->EsPerfil002()))
        pasos << depuracion::PasoDepuracion{s.sql, s.etiqueta};
    return depuracion::EjecutaDepuracion(*DMComun, pasos, mensaje, true);
}
