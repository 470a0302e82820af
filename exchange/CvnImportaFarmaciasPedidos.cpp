// The wholesaler's offers of a day and its invoices against open orders.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/movements/CvnTransaccion.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsArchivos.h"
#include "exchange/CvnImportaFarmacias.h"

void TfrmImportaFarmacias::ImportaOfertas(const QString& archivo)
{
    const TMayorista m = Layout();
    const bool leido = RecorreArchivo(archivo, true, [&](const QString& linea) {
        Renglon = RenglonMayorista();
        const TLineaOferta o = LeeLineaOferta(m, linea, LineasLeidas);
        Renglon.codigoProveedor = o.codigoProveedor;
        Renglon.barras = o.barras;
        if (o.barras.trimmed().isEmpty()) {
            Memo(QStringLiteral("Cod.Articulo ") + o.codigoProveedor + QStringLiteral(" no tiene codigo de barras"));
            return;
        }
        if (!LocalizaArticuloMayorista()) {
            Memo(QStringLiteral("Cod.Articulo ") + o.codigoProveedor + QStringLiteral(" Cod.Barras=") + o.barras
                 + QStringLiteral(" no existente en ofertas de ") + Fila.mayorista);
            return;
        }
        Renglon.articulo = Renglon.barras;
        const QString articulo = Renglon.barras;
        QString gratis;
        const QString codigoGratis = m == TMayorista::Marzam ? o.barras : o.codigoProveedorGratis;
        if ((m == TMayorista::Drogueros && !codigoGratis.isEmpty()) || m == TMayorista::Marzam) {
            Renglon.codigoProveedor = codigoGratis;
            if (!BuscaCodigoProveedor(gratis))
                AgregaError(QStringLiteral("Articulo gratis ") + codigoGratis
                            + QStringLiteral(" no existe en oferta de articulo ") + articulo);
            Renglon.codigoProveedor = o.codigoProveedor;
            Renglon.articulo = articulo;
        }
        if (m == TMayorista::Marzam && o.tipo.isEmpty())
            return;
        GrabaOferta(o, gratis);
    }, [&](const QString& linea, int numero) { return LeeLineaOferta(m, linea, numero).error; });
    if (!leido)
        return;
    Termina();
}

void TfrmImportaFarmacias::GrabaOferta(const TLineaOferta& o, const QString& articuloGratis)
{
    const QString& articulo = Renglon.articulo;
    double costo = 0, descuentoProvedor = 0;
    CalculaCostoImportacion(o.minimo, o.piezasSinCargo, o.tipo, o.precioFarmacia, o.precioOferta, o.descuento,
                            Fila.provedor, articulo, articuloGratis, costo, descuentoProvedor);
    const QDateTime fecha(FechaOferta, QTime(0, 0));
    QString error;
    QVariantList f;
    bool ok = Lee(QStringLiteral("select cantidad_a_pedir from importacion_ofertas where fecha_oferta = ? and "
                                 "cod_articulo = ? and cod_provedor = ? and tipo_oferta = ?"),
                  {fecha, articulo, Fila.provedor, o.tipo}, f, error);
    if (ok && !f.isEmpty())
        ok = Ejecuta(QStringLiteral("update importacion_ofertas set cantidad_minima = ?, precio_farmacia = ?, "
                                    "precio_oferta = ?, precio_publico = ?, porcentaje_descuento = ?, piezas_con_cargo = ?, "
                                    "piezas_sin_cargo = ?, cod_articulo_sin_cargo = ? where fecha_oferta = ? and "
                                    "cod_articulo = ? and cod_provedor = ? and tipo_oferta = ?"),
                     {o.minimo, o.precioFarmacia, costo, o.precioPublico, o.descuento, o.piezasConCargo,
                      o.piezasSinCargo, articuloGratis, fecha, articulo, Fila.provedor, o.tipo},
                     error);
    else if (ok)
        ok = Ejecuta(QStringLiteral("insert into importacion_ofertas (fecha_oferta, cod_articulo, cod_provedor, tipo_oferta, "
                                    "cantidad_minima, precio_farmacia, precio_oferta, precio_publico, porcentaje_descuento, "
                                    "piezas_con_cargo, piezas_sin_cargo, cod_articulo_sin_cargo, cantidad_a_pedir) "
                                    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                     {fecha, articulo, Fila.provedor, o.tipo, o.minimo, o.precioFarmacia, costo, o.precioPublico,
                      o.descuento, o.piezasConCargo, o.piezasSinCargo, articuloGratis},
                     error);
    if (!ok) {
        AgregaError(QStringLiteral("Actualiza ofertas: ") + error);
        return;
    }
    ++LineasActualizadas;
}

namespace {

// Invoice numbers are whole tokens of the list: "12" is not in "Facturas: 123 ".
void AgregaFactura(QString& facturas, const QString& factura)
{
    const QString f = factura.trimmed();
    if (f.isEmpty())
        return;
    const QStringList tokens = facturas.mid(QStringLiteral("Facturas: ").size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!tokens.contains(f))
        facturas += f + QLatin1Char(' ');
}

} // namespace

bool TfrmImportaFarmacias::ArticuloFacturado(const QString& codigoProveedor, const QString& barras,
                                             const QString& pedido)
{
    Renglon = RenglonMayorista();
    Renglon.codigoProveedor = codigoProveedor;
    Renglon.barras = barras;
    if (barras.isEmpty()) {
        Memo(QStringLiteral("Cod.Articulo ") + codigoProveedor + QStringLiteral(" no tiene codigo de barras"));
        return false;
    }
    if (LocalizaArticuloMayorista())
        return true;
    Memo(QStringLiteral("Cod.Articulo ") + codigoProveedor + QStringLiteral(" Cod.Barras=") + barras
         + QStringLiteral(" no existente en Pedido ") + pedido);
    return false;
}

void TfrmImportaFarmacias::ImportaFacturaDrogueros(const QString& archivo)
{
    QString facturas = QStringLiteral("Facturas: ");
    const bool leido = RecorreArchivo(archivo, true, [&](const QString& linea) {
        const TLineaFacturaDrogueros l = LeeLineaFacturaDrogueros(linea, LineasLeidas);
        if (!ArticuloFacturado(l.codigoProveedor, l.barras, l.idPedido))
            return;
        AgregaFactura(facturas, l.factura);
        ActualizaPedido(l.idPedido, l.cantidadSinCargo, l.cantidad, l.precio, Renglon.articulo, l.factura, facturas);
    }, [&](const QString& linea, int numero) {
        return LeeLineaFacturaDrogueros(linea, numero).error;
    });
    if (!leido)
        return;
    Termina();
    CierraFactura(archivo);
}

void TfrmImportaFarmacias::CierraFactura(const QString& archivo)
{
    // a cancelled file is not read to its end: it keeps its name
    if (Cancelado())
        return;
    // renamed, a file leaves the mask: one from which nothing was applied
    // stays where the next run finds it
    if (LineasActualizadas == 0) {
        Memo(QStringLiteral("Archivo ") + archivo
             + QStringLiteral(" conserva su nombre: no se aplicó ninguna de sus líneas"));
        return;
    }
    RenombraArchivo(archivo);
}

namespace {

// A FANASA file whose details no header precedes, because no line of it
// is a header the layout reads ("F" and more than 80 columns: a header
// stripped of its trailing blanks is not one), has nothing that names
// their order: it is refused, not read as a file of no invoice.
QString SinEncabezadoFanasa(const QStringList& lineas)
{
    int detalle = 0, corto = 0;
    for (int n = 0; n < lineas.size(); ++n) {
        const TLineaFacturaFanasa l = LeeLineaFacturaFanasa(lineas[n], n + 1);
        if (l.tipo == TRegistroFanasa::Encabezado)
            return {};
        if (l.tipo == TRegistroFanasa::Detalle && !detalle)
            detalle = n + 1;
        if (!corto && lineas[n].startsWith(QLatin1Char('F')))
            corto = n + 1;
    }
    if (!detalle)
        return {};
    QString t = QStringLiteral("Factura sin encabezado: el detalle de la línea ") + QString::number(detalle)
                + QStringLiteral(" no tiene un encabezado F de más de 80 posiciones que nombre su pedido");
    if (corto)
        t += QStringLiteral(" (el de la línea ") + QString::number(corto) + QStringLiteral(" tiene ")
             + QString::number(lineas[corto - 1].size()) + QStringLiteral(" posiciones)");
    return t;
}

} // namespace

void TfrmImportaFarmacias::ImportaFacturaFanasa(const QString& archivo)
{
    QString facturas = QStringLiteral("Facturas: ");
    bool valido = false;
    QString pedido, factura;
    const bool leido = RecorreArchivo(archivo, true, [&](const QString& linea) {
        const TLineaFacturaFanasa l = LeeLineaFacturaFanasa(linea, LineasLeidas);
        switch (l.tipo) {
        case TRegistroFanasa::Encabezado: {
            valido = false;
            pedido = l.pedido;
            factura = l.factura;
            AgregaFactura(facturas, l.factura);
            if (l.negocio != Fila.idNegocio.trimmed()) {
                Memo(QStringLiteral("Id.Negocio ") + l.negocio + QStringLiteral(" no es del proveedor ") + Fila.provedor);
                break;
            }
            bool entero = false;
            pedido.toInt(&entero);
            if (entero)
                valido = true;
            else
                Memo(QStringLiteral("Id.Pedido ") + l.pedido + QStringLiteral(" incorrecto "));
            break;
        }
        case TRegistroFanasa::Detalle: {
            if (!valido)
                break;
            if (ArticuloFacturado(l.codigoProveedor, l.barras, pedido))
                ActualizaPedido(pedido, 0, l.cantidad, l.precio, Renglon.barras, factura, facturas);
            break;
        }
        case TRegistroFanasa::Cierre:
            valido = false;
            break;
        case TRegistroFanasa::Otro:
            break;
        }
    }, [](const QString& linea, int numero) { return LeeLineaFacturaFanasa(linea, numero).error; },
       SinEncabezadoFanasa);
    if (!leido)
        return;
    Termina();
    CierraFactura(archivo);
}

void TfrmImportaFarmacias::ActualizaPedido(const QString& idPedido, double sinCargo, double cantidad, double precio,
                                           const QString& articulo, const QString& factura, const QString& facturas)
{
    const QString id = idPedido.trimmed();
    bool entero = false;
    const int numero = id.toInt(&entero);
    QVariantList f;
    QString error;
    if (!entero || !Lee(QStringLiteral("select cod_provedor, estatus from pedidos_maestro where id_pedido = ? and sucursal = ?"),
                        {numero, gSucursal}, f, error)
        || f.isEmpty()) {
        if (!error.isEmpty())
            AgregaError(QStringLiteral("Actualiza pedidos: ") + error);
        else
            Memo(QStringLiteral("Id.Pedido ") + id + QStringLiteral(" no existente"));
        return;
    }
    if (f[1].toString().trimmed() != QLatin1String("A")) {
        Memo(QStringLiteral("Id.Pedido ") + id + QStringLiteral(" estatus cerrado"));
        return;
    }
    if (f[0].toString().trimmed() != Fila.provedor) {
        Memo(QStringLiteral("Id.Pedido ") + id + QStringLiteral(" no corresponde a proveedor ") + Fila.provedor);
        return;
    }
    // the line and the order's invoice numbers together
    movimientos::Transaccion t(Con());
    int filas = 0;
    bool ok = t.Inicia(error)
              && Ejecuta(QStringLiteral("update pedidos_detalle set cantidad_recibe_surte = ?, cantidad_sin_cargo = ?, "
                                        "precio = ? where id_pedido = ? and sucursal = ? and codigo_articulo = ?"),
                         {cantidad, sinCargo, precio, numero, gSucursal, articulo}, error, &filas);
    if (ok && filas == 0) {
        t.Deshace();
        Memo(QStringLiteral("Id.Pedido ") + id + QStringLiteral(" sin articulo ") + articulo);
        return;
    }
    ok = ok
         && Ejecuta(QStringLiteral("update pedidos_maestro set num_pedido = ?, observaciones_pedido = ? where "
                                   "id_pedido = ? and sucursal = ?"),
                    {factura.trimmed(), facturas, numero, gSucursal}, error)
         && t.Confirma(error);
    if (!ok) {
        t.Deshace();
        AgregaError(QStringLiteral("Actualiza pedidos: ") + error);
        return;
    }
    ++LineasActualizadas;
}

void TfrmImportaFarmacias::RenombraArchivo(const QString& archivo)
{
    const QFileInfo fi(archivo);
    const QString base = AhoraReloj().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString nuevo = fi.dir().filePath(base + QStringLiteral(".BAK"));
    // a taken name keeps its file: the next free suffix instead
    for (int n = 1; QFileInfo::exists(nuevo); ++n)
        nuevo = fi.dir().filePath(base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".BAK"));
    if (QFile::rename(archivo, nuevo))
        Memo(QStringLiteral("Archivo ") + archivo + QStringLiteral(" renombrado como ") + nuevo);
    else
        Memo(QStringLiteral("No se pudo renombrar archivo ") + archivo + QStringLiteral(" como ") + nuevo);
}
