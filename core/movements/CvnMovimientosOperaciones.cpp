/*
 * Changes rows that are already stored: movement headers, their lines, invoice rows and the prices
 * and costs of stock rows. Each function builds one UPDATE from its arguments and runs it, most
 * through Ejecuta on the given connection and FijaCostosArchivo through the executor it is handed.
 * None opens or commits a transaction, and none looks at how many rows matched. The two cost
 * writers share Columnas, so a column added there reaches both.
 */
#include "core/movements/CvnMovimientosOperaciones.h"

#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"

namespace movimientos {

namespace {

// The error text is written only on failure; after a success it still holds whatever the caller
// had in it.
bool Ejecuta(data::Connection& conexion, const QString& sql, QString& error)
{
    if (conexion.Execute(sql))
        return true;
    error = conexion.LastError();
    return false;
}

// Goes in front of the statements here that carry a date value, and depends on the kind of
// database connected.
QString Prefijo(const data::Connection& conexion)
{
    return data::dialect::DatePrefix(conexion.DatabaseKind());
}

// The row's columns that are given, each with its value.
std::vector<std::pair<QString, QVariant>> Columnas(const TCostosFila& c)
{
    std::vector<std::pair<QString, QVariant>> columnas;
    // The test asks whether a value was given, not what it is: a given cost of 0 is still written,
    // and a column left out keeps what is stored.
    const auto agrega = [&columnas](const char* columna, const auto& valor) {
        if (valor)
            columnas.emplace_back(QLatin1String(columna), QVariant(*valor));
    };
    agrega("precio_venta", c.precioVenta);
    agrega("costo_ultima_entrada", c.costoUltimaEntrada);
    agrega("costo_promedio", c.costoPromedio);
    agrega("costo_reposicion", c.costoReposicion);
    agrega("cod_promocion", c.promocion);
    return columnas;
}

} // namespace

bool FijaPedidoMovimiento(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                          const QString& referencia, QString& error)
{
    return Ejecuta(conexion,
                   "update movimientos_maestro set num_pedido= " + data::QuoteTrimmed(referencia) +
                       " where id_movimiento= " + data::Quote(idMovimiento) +
                       " and sucursal= " + data::QuoteTrimmed(sucursal),
                   error);
}

bool FijaFechaMovimiento(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                         const QDateTime& fechaHora, QString& error)
{
    return Ejecuta(conexion,
                   Prefijo(conexion) + "UPDATE movimientos_maestro set fecha_hora_movim=" +
                       data::Quote(fechaHora) + " WHERE id_movimiento=" +
                       data::Quote(idMovimiento) + " AND sucursal=" + data::QuoteTrimmed(sucursal),
                   error);
}

bool MarcaFacturado(data::Connection& conexion, const TFacturaDeMovimiento& f, QString& error)
{
    // Every assignment up to the optional client pair ends in its own comma, so that pair can be
    // left out without breaking the list; the last one, observaciones_factura, has none.
    QString sql = Prefijo(conexion) + " update movimientos_maestro set " +
                  " num_factura=" + data::Quote(f.numFactura) + "," +
                  " num_factura_fin=" + data::Quote(f.numFacturaFin) + ",";
    // Client number 0 leaves both client columns as stored. The two are written together because
    // the number goes with its branch.
    if (f.numCliente != 0)
        sql += " num_cliente=" + data::Quote(f.numCliente) + "," +
               " sucursal_cliente=" + data::Quote(f.sucursalCliente) + ",";
    sql += " serie_factura=" + data::Quote(f.serie) + "," +
           " fecha_hora_factura=" + data::Quote(f.fechaHora) + "," +
           " concepto_factura=" + data::Quote(f.concepto) + "," +
           " observaciones_factura=" + data::Quote(f.observaciones) +
           " where id_movimiento=" + data::Quote(f.idMovimiento) +
           " and sucursal=" + data::Quote(f.sucursal);
    return Ejecuta(conexion, sql, error);
}

// The row is matched by movement and by document (serie and number), so another document of the
// same movement keeps its amounts.
bool FijaImportesFactura(data::Connection& conexion, const QString& sucursal,
                         const QString& serie, int idMovimiento, int numDocumento, double total,
                         double iva, double ieps, QString& error)
{
    return Ejecuta(conexion,
                   "update movimientos_facturas set  total_factura=" + data::QuoteAsText(total) +
                       ",iva_factura=" + data::QuoteAsText(iva) +
                       ",ieps_factura=" + data::QuoteAsText(ieps) +
                       " where id_movimiento=" + data::QuoteAsText(idMovimiento) +
                       " and sucursal=" + data::Quote(sucursal) +
                       " and serie_documento=" + data::Quote(serie) +
                       " and num_documento=" + data::QuoteAsText(numDocumento),
                   error);
}

// Both ends of the range are included: desde 10 and hasta 12 mark 10, 11 and 12, equal ends mark a
// single number, and a desde above hasta matches nothing.
bool CancelaFacturas(data::Connection& conexion, const QString& sucursal, const QString& serie,
                     int desde, int hasta, QString& error)
{
    return Ejecuta(conexion,
                   "update movimientos_facturas set  estatus=" + data::Quote("C") +
                       " where serie_documento=" + data::Quote(serie) +
                       " and num_documento>=" + data::QuoteAsText(desde) +
                       " and num_documento<=" + data::QuoteAsText(hasta) +
                       " and sucursal=" + data::Quote(sucursal),
                   error);
}

// idArticulo is the line's row number within the movement, as the writer fills it, not the
// article's code, so two lines of one article can take different discounts.
bool FijaDescuentoMonedero(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                           int idArticulo, double porcentaje, double importe, QString& error)
{
    return Ejecuta(conexion,
                   "update movimientos_detalle SET ptje_descuento_monedero=" +
                       data::Quote(porcentaje) +
                       ", importe_descuento_monedero=" + data::Quote(importe) +
                       " where id_movimiento=" + data::Quote(idMovimiento) +
                       " and sucursal=" + data::Quote(sucursal) +
                       " and id_articulo=" + data::Quote(idArticulo),
                   error);
}

// Gives the text that follows "set", in the order of Columnas and without a trailing comma; it is
// empty when no value is given, which callers must check before building an UPDATE.
QString AsignaCostosFila(const TCostosFila& costos)
{
    QStringList asigna;
    for (const auto& [columna, valor] : Columnas(costos))
        asigna << columna + "=" +
                      (valor.typeId() == QMetaType::Double ? data::QuoteAsText(valor.toDouble())
                                                           : data::Quote(valor.toString()));
    return asigna.join(',');
}

bool FijaCostosFila(data::Connection& conexion, const QString& sucursal, const QString& articulo,
                    const TCostosFila& costos, QString& error)
{
    const QString asigna = AsignaCostosFila(costos);
    // With nothing to assign the UPDATE would have an empty set list, so the call succeeds without
    // touching the database.
    if (asigna.isEmpty())
        return true;
    // Only the article's own row, the one with blank attributes, is changed; its attribute rows
    // keep their prices and costs.
    return Ejecuta(conexion,
                   "update articulos_existencias set " + asigna +
                       " where cod_articulo=" + data::Quote(articulo) +
                       " and cod_atributo1='' and cod_atributo2=''" +
                       " and sucursal=" + data::Quote(sucursal),
                   error);
}

// Same columns as FijaCostosFila, but sent as bound parameters. The filter has no attribute
// columns, so the values reach every row of the article at the branch.
bool FijaCostosArchivo(const TEjecutaPreparada& ejecuta, const QString& sucursal,
                       const QString& articulo, const TCostosFila& costos, QString& error)
{
    QStringList asigna;
    QVariantList valores;
    // Marks and values are added in the same pass because they are matched by position only.
    for (const auto& [columna, valor] : Columnas(costos)) {
        asigna << columna + QStringLiteral(" = ?");
        valores << valor;
    }
    if (asigna.isEmpty())
        return true;
    // The filter's values come last, article before branch, as their marks do in the statement:
    // two given costs make four marks and four values.
    valores << articulo << sucursal;
    return ejecuta(QStringLiteral("update articulos_existencias set ") +
                       asigna.join(QStringLiteral(", ")) +
                       QStringLiteral(" where cod_articulo = ? and sucursal = ?"),
                   valores, error);
}

} // namespace movimientos
