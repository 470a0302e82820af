#include "exchange/CvnLayoutsMayoristas.h"

#include <QHash>

#include "core/util/CvnUtilsNumeros.h"
#include "exchange/CvnCamposFijos.h"

using campos::Crudo;
using campos::Texto;

namespace {

double Decimal(const QString& linea, int desde, int largo)
{
    return campos::Implicito(Crudo(linea, desde, largo), 2).value_or(0.0);
}

int Entero(const QString& linea, int desde, int largo)
{
    return campos::Entero(Crudo(linea, desde, largo)).value_or(0);
}

std::optional<double> Importe(const QString& linea, int desde, int largo)
{
    return campos::Implicito(Crudo(linea, desde, largo), 2);
}

void Descripciones(TLineaArticuloMayorista& r, const QString& linea, int desde, bool larga)
{
    r.descripcionCorta = Texto(linea, desde, 30).toUpper();
    r.descripcionLarga = larga ? Texto(linea, desde, 35).toUpper() : r.descripcionCorta;
}

} // namespace

TMayorista MayoristaDe(const QString& nombre)
{
    const QString n = nombre.trimmed().toUpper();
    if (n == QLatin1String("DROGUEROS"))
        return TMayorista::Drogueros;
    if (n == QLatin1String("FANASA"))
        return TMayorista::Fanasa;
    if (n == QLatin1String("MARZAM"))
        return TMayorista::Marzam;
    if (n == QLatin1String("RAMA"))
        return TMayorista::Rama;
    if (n == QLatin1String("NADRO"))
        return TMayorista::Nadro;
    return TMayorista::Ninguno;
}

QString MapeaIvaMayorista(TMayorista layout, const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (layout == TMayorista::Drogueros)
        return c.toUpper() == QLatin1String("A") || c.toUpper() == QLatin1String("C") ? QStringLiteral("A")
                                                                                        : QStringLiteral("B");
    if (layout == TMayorista::Nadro) {
        if (c == QLatin1String("1") || c == QLatin1String("4"))
            return QStringLiteral("A");
        if (c == QLatin1String("2") || c == QLatin1String("3"))
            return QStringLiteral("B");
    }
    return c;
}

TLineaArticuloMayorista LeeLineaArticulo(TMayorista layout, bool lista, const QString& linea,
                                         bool preciosConImpuesto)
{
    TLineaArticuloMayorista r;
    auto control = [&](int columna) {
        r.control = Texto(linea, columna, 1).toUpper();
        r.controlado = !r.control.isEmpty();
    };
    switch (layout) {
    case TMayorista::Drogueros: {
        const int d = lista ? 2 : 0;   // the price list's columns, where they shift
        r.codigoProveedor = Texto(linea, 1 + d, 6);
        r.codigoIva = MapeaIvaMayorista(layout, Texto(linea, 7 + d, 1));
        Descripciones(r, linea, 8 + d, false);
        if (lista) {
            r.precio = Importe(linea, 45, 9);
            r.costo = Importe(linea, 54, 9);
            const QString m = Texto(linea, 64, 1).toUpper();
            r.movimiento = (m == "1" || m == "A" || m == "3" || m == "C") ? TMovimientoMayorista::Alta
                           : (m == "2" || m == "B")                       ? TMovimientoMayorista::Baja
                                                                          : TMovimientoMayorista::Ignora;
            r.barras = Crudo(linea, 65, 14);
            r.tasaIeps = campos::Implicito(Crudo(linea, 79, 5), 2);
            r.tieneFamilia = false;
            control(102);
        } else {
            r.precio = Importe(linea, 38, 9);
            r.costo = Importe(linea, 47, 9);
            r.familia = Texto(linea, 65, 1).toUpper();
            r.barras = Crudo(linea, 66, 14);
            r.tasaIeps = campos::Implicito(Crudo(linea, 80, 5), 2);
            control(108);
        }
        r.leeIeps = true;
        break;
    }
    case TMayorista::Marzam:
        if (lista) {
            // no rate nor family in this layout: those columns lie inside the cost
            Descripciones(r, linea, 1, false);
            r.codigoProveedor = Texto(linea, 32, 7);
            r.precio = preciosConImpuesto ? Importe(linea, 39, 7) : Importe(linea, 46, 7);
            r.costo = Importe(linea, 53, 7);
            r.barras = Crudo(linea, 60, 13);
            r.tieneFamilia = false;
        } else {
            r.codigoProveedor = Texto(linea, 1, 7);
            Descripciones(r, linea, 8, false);
            r.costo = Importe(linea, 39, 7);
            r.precio = Importe(linea, 46, 7);
            r.tasaIva = campos::Implicito(Crudo(linea, 53, 2), 0);   // whole percent
            r.familia = Texto(linea, 55, 2).toUpper();
            r.barras = Crudo(linea, 100, 13);
        }
        control(99);
        break;
    case TMayorista::Fanasa: {
        const QString k = Texto(linea, 1, 1).toUpper();
        r.movimiento = QStringLiteral("ACLPT").contains(k) && !k.isEmpty() ? TMovimientoMayorista::Alta
                       : k == QLatin1String("B")                           ? TMovimientoMayorista::Baja
                                                                           : TMovimientoMayorista::Ignora;
        r.codigoProveedor = Texto(linea, 2, 8);
        r.barras = Crudo(linea, 10, 13);
        r.familia = Texto(linea, 23, 1).toUpper();
        r.control = Texto(linea, 26, 1).toUpper();
        r.controlado = r.control == QLatin1String("2") || r.control == QLatin1String("3");
        r.codigoIva = Texto(linea, 27, 1);
        r.tasaIva = campos::Implicito(Crudo(linea, 28, 2), 0);
        Descripciones(r, linea, 30, true);
        r.costo = Importe(linea, 85, 9);
        r.precio = Importe(linea, 94, 9);
        r.leeIeps = true;
        r.tasaIeps = 0.0;
        break;
    }
    case TMayorista::Rama: {
        const int d = lista ? 1 : 0;
        r.codigoProveedor = Texto(linea, 1 + d, 6);
        r.barras = Crudo(linea, 7 + d, 14);
        Descripciones(r, linea, 21 + d, true);
        r.control = Texto(linea, 56 + d, 1).toUpper();
        r.controlado = r.control == QLatin1String("C");
        r.familia = Texto(linea, 58 + d, 1).toUpper();
        r.codigoIva = Texto(linea, 59 + d, 1);
        r.leeIeps = true;
        r.tasaIeps = Texto(linea, 61 + d, 1).toUpper() == QLatin1String("S") ? 60.0 : 0.0;
        r.costo = Importe(linea, 62 + d, 8);
        r.precio = Importe(linea, 70 + d, 8);
        break;
    }
    case TMayorista::Nadro:
        r.codigoProveedor = Texto(linea, 2, 8);
        r.familia = Texto(linea, 10, 1).toUpper();
        control(16);
        r.codigoIva = MapeaIvaMayorista(layout, Texto(linea, 17, 1));
        Descripciones(r, linea, 18, true);
        r.precio = Importe(linea, 63, 9);
        r.costo = Importe(linea, 72, 9);
        r.barras = Crudo(linea, 88, 13);
        break;
    case TMayorista::Ninguno:
        r.movimiento = TMovimientoMayorista::Ignora;
        break;
    }
    return r;
}

QString DescripcionFamilia(TMayorista layout, const QString& codigo)
{
    const QString c = codigo.trimmed().toUpper();
    if (layout == TMayorista::Marzam) {
        static const QHash<QString, QString> marzam{{"ET", "FARMACEUTICO"}, {"CO", "FARMACEUTICO"},
                                                    {"MI", "ABARROTES"},    {"PF", "PERFUMERIA"},
                                                    {"IM", "IMPORTADO"}};
        return marzam.value(c, c);
    }
    const QString u = c.left(1);
    switch (layout) {
    case TMayorista::Drogueros: {
        static const QHash<QString, QString> t{{"A", "ABARROTES"}, {"M", "FARMACEUTICO"}, {"P", "PERFUMERIA"},
                                               {"S", "PAPELERIA"}};
        return t.value(u, u);
    }
    case TMayorista::Nadro:
        return u == QLatin1String("1") ? QStringLiteral("FARMACEUTICO") : QStringLiteral("PERFUMERIA");
    case TMayorista::Rama: {
        static const QHash<QString, QString> t{{"A", "ALIMENTO"}, {"E", "CURACION"}, {"K", "ACCESORIO"},
                                               {"M", "MEDICINAL"}, {"P", "PERFUMERIA Y TOCADOR"}};
        return t.value(u, u);
    }
    case TMayorista::Fanasa: {
        static const QHash<QString, QString> t{
            {"A", "ALIMENTOS"},  {"D", "DIAGNOSTISCOS"},    {"E", "CURACION"},         {"H", "HOMEOPATICA"},
            {"J", "LIMPIADORES"}, {"K", "MISCELANEOS"},     {"M", "MEDICINA GENERAL"}, {"N", "NATURISMO"},
            {"O", "OTC"},         {"P", "PERFUMERIA"},      {"T", "TOCADOR Y CUIDADOS"}, {"U", "ESPECIALIDADES"}};
        return t.value(u, u);
    }
    default:
        return c;
    }
}

TLineaOferta LeeLineaOferta(TMayorista layout, const QString& linea)
{
    TLineaOferta o;
    switch (layout) {
    case TMayorista::Drogueros:
        o.codigoProveedor = Texto(linea, 8, 6);
        o.tipo = Texto(linea, 24, 1).toUpper();
        o.minimo = Entero(linea, 25, 8);
        o.precioFarmacia = Decimal(linea, 33, 10);
        o.precioOferta = Decimal(linea, 43, 10);
        o.precioPublico = Decimal(linea, 53, 10);
        o.descuento = o.tipo == QLatin1String("D") ? Decimal(linea, 63, 5) : 0.0;
        o.piezasConCargo = Entero(linea, 68, 7);
        o.piezasSinCargo = Entero(linea, 75, 7);
        o.codigoProveedorGratis = Texto(linea, 82, 6);
        o.barras = Texto(linea, 89, 13);
        break;
    case TMayorista::Fanasa:
    case TMayorista::Rama:
        o.codigoProveedor = Texto(linea, 1, 8);
        o.barras = Texto(linea, 9, 13);
        o.precioFarmacia = Decimal(linea, 28, 9);
        o.minimo = Entero(linea, 37, 2);
        o.descuento = Decimal(linea, 39, 4);
        o.tipo = QStringLiteral("1");
        break;
    case TMayorista::Marzam:
        o.codigoProveedor = Texto(linea, 1, 7);
        o.precioFarmacia = Decimal(linea, 39, 7);
        o.minimo = Entero(linea, 46, 4);
        o.piezasSinCargo = Entero(linea, 50, 4);
        o.descuento = Entero(linea, 54, 2);
        o.barras = Crudo(linea, 58, 13);
        o.piezasConCargo = 1;
        o.tipo = o.piezasSinCargo > 0 ? QStringLiteral("M") : o.descuento > 0 ? QStringLiteral("D") : QString();
        break;
    default:
        break;
    }
    return o;
}

TLineaFacturaDrogueros LeeLineaFacturaDrogueros(const QString& linea)
{
    TLineaFacturaDrogueros f;
    f.factura = Texto(linea, 8, 7);
    f.codigoProveedor = Texto(linea, 15, 6);
    f.barras = Texto(linea, 86, 14);
    f.idPedido = Texto(linea, 110, 10);
    const double unitario = Decimal(linea, 28, 10);
    const double d1 = Decimal(linea, 78, 4), d2 = Decimal(linea, 82, 4);
    f.precio = RedondeaMultiplo(unitario * (1 - d1 / 100) * (1 - d2 / 100), 0.01);
    const int cantidad = Entero(linea, 21, 7);
    if (Crudo(linea, 38, 10) == QLatin1String("9999999999")) {
        f.cantidad = 0;
        f.cantidadSinCargo = cantidad;
    } else {
        f.cantidad = cantidad;
        f.cantidadSinCargo = Entero(linea, 128, 7);
    }
    return f;
}

TLineaFacturaFanasa LeeLineaFacturaFanasa(const QString& linea)
{
    TLineaFacturaFanasa f;
    const QString tipo = linea.left(1);
    if (tipo == QLatin1String("S")) {
        f.tipo = TRegistroFanasa::Cierre;
        return f;
    }
    if (linea.size() <= 80)
        return f;
    if (tipo == QLatin1String("F")) {
        f.tipo = TRegistroFanasa::Encabezado;
        f.negocio = Texto(linea, 2, 5);
        f.factura = Texto(linea, 7, 8);
        f.pedido = Texto(linea, 27, 8);
    } else if (tipo == QLatin1String("D")) {
        f.tipo = TRegistroFanasa::Detalle;
        f.codigoProveedor = Texto(linea, 2, 8);
        f.barras = Texto(linea, 10, 13);
        f.cantidad = Entero(linea, 23, 6);
        const double importe = Decimal(linea, 85, 7);
        f.precio = RedondeaMultiplo(f.cantidad != 0 ? importe / f.cantidad : importe, 0.01);
    }
    return f;
}
