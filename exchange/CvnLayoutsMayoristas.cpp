#include "exchange/CvnLayoutsMayoristas.h"

#include <QHash>

#include "core/util/CvnUtilsNumeros.h"
#include "exchange/CvnCamposFijos.h"

using campos::Crudo;
using campos::Texto;

namespace {

// The amounts of an offer or invoice line, each checked: the first fault
// found becomes the line's error.
class LectorCampos {
public:
    // With `positivo` an amount or quantity below 0 is a fault (an offer
    // holds none).
    LectorCampos(const QString& linea, int numero, QString& error, bool positivo = false)
        : linea_(linea), numero_(numero), error_(error), positivo_(positivo)
    {
    }

    // A line that ends before `ultima` was cut.
    void Largo(int ultima)
    {
        if (linea_.size() < ultima)
            Falla(QStringLiteral("Registro incompleto en línea ") + QString::number(numero_) + QStringLiteral(": tiene ")
                  + QString::number(linea_.size()) + QStringLiteral(" posiciones, se esperaban ")
                  + QString::number(ultima));
    }
    // 2 implied decimals; blank is 0 unless the line needs the field.
    double Decimal(int desde, int largo, const char* nombre, bool obligatorio = false)
    {
        const QString campo = Crudo(linea_, desde, largo);
        const auto v = campos::Implicito(campo, 2);
        Revisa(campo, v.has_value() && !(positivo_ && *v < 0), nombre, obligatorio);
        return v.value_or(0.0);
    }
    // A discount in percent: never below 0, nor with a sign over its digits
    // ("-000" is a 10 % whose first digit a minus took).
    double Descuento(int desde, int largo, const char* nombre)
    {
        const double v = Decimal(desde, largo, nombre);
        if (Crudo(linea_, desde, largo).contains(QLatin1Char('-')))
            Falla(QString::fromUtf8(nombre) + QStringLiteral(" en línea ") + QString::number(numero_));
        return v;
    }
    int Entero(int desde, int largo, const char* nombre, bool obligatorio = false)
    {
        const QString campo = Crudo(linea_, desde, largo);
        const auto v = campos::Entero(campo);
        Revisa(campo, v.has_value() && !(positivo_ && *v < 0), nombre, obligatorio);
        return v.value_or(0);
    }
    // A price or cost as the article layouts write it: digits over the
    // field's whole width ("12" in a field of 9 is a careless sender's, a
    // blank in front is what a line shifted right slides in), at most one
    // point, not all of them zeros.
    void Importe(int desde, int largo, const char* nombre)
    {
        const QString campo = Crudo(linea_, desde, largo);
        if (!campos::Cifras(campo, largo) || campos::Implicito(campo, 2).value_or(0) <= 0)
            Falla(QString::fromUtf8(nombre) + QStringLiteral(" en línea ") + QString::number(numero_));
    }
    // A field written over its whole width, digits and at most one point.
    void Ancho(int desde, int largo, const char* nombre)
    {
        if (!campos::Cifras(Crudo(linea_, desde, largo), largo))
            Falla(QString::fromUtf8(nombre) + QStringLiteral(" en línea ") + QString::number(numero_));
    }
    // Past the layout's last column a line holds blanks only: anything else
    // is a line shifted right, whose amounts stand one column off.
    void Sobrante(int ultima)
    {
        if (!Crudo(linea_, ultima + 1, int(qMax<qsizetype>(0, linea_.size() - ultima))).trimmed().isEmpty())
            Falla(QStringLiteral("Texto después de la columna ") + QString::number(ultima) + QStringLiteral(" en línea ")
                  + QString::number(numero_));
    }

    void Falla(const QString& texto)
    {
        if (error_.isEmpty())
            error_ = texto;
    }

private:
    void Revisa(const QString& campo, bool numero, const char* nombre, bool obligatorio)
    {
        if (!numero && (obligatorio || !campo.trimmed().isEmpty()))
            Falla(QString::fromUtf8(nombre) + QStringLiteral(" en línea ") + QString::number(numero_));
    }
    const QString& linea_;
    int numero_;
    QString& error_;
    bool positivo_;
};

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
                                         bool preciosConImpuesto, int numero, bool sinSalto)
{
    TLineaArticuloMayorista r;
    // where the price and the cost stand (both of one width), the layout's
    // last column, where its last field of more than one column ends (the
    // one-column flags after it may be left out by a tool that strips
    // trailing blanks; 0: at the last column), the column a line ended by
    // its break must reach where its last field is a barcode that may be
    // short or blank (0: where that field ends), its movement's column (a
    // line cut before it would read as a skipped one)
    int precio = 0, costo = 0, ancho = 0, ultima = 0, completa = 0, minimo = 0, movimiento = 1;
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
        ancho = 9;
        if (lista) {
            precio = 45;
            costo = 54;
            const QString m = Texto(linea, 64, 1).toUpper();
            r.movimiento = (m == "1" || m == "A" || m == "3" || m == "C") ? TMovimientoMayorista::Alta
                           : (m == "2" || m == "B")                       ? TMovimientoMayorista::Baja
                                                                          : TMovimientoMayorista::Ignora;
            r.barras = Crudo(linea, 65, 14);
            movimiento = 64;
            r.tasaIeps = campos::Implicito(Crudo(linea, 79, 5), 2);
            r.tieneFamilia = false;
            control(102);
            ultima = 102;
            completa = 83;
        } else {
            precio = 38;
            costo = 47;
            r.familia = Texto(linea, 65, 1).toUpper();
            r.barras = Crudo(linea, 66, 14);
            r.tasaIeps = campos::Implicito(Crudo(linea, 80, 5), 2);
            control(108);
            ultima = 108;
            completa = 84;
        }
        r.leeIeps = true;
        break;
    }
    case TMayorista::Marzam:
        ancho = 7;
        if (lista) {
            // no rate nor family in this layout: those columns lie inside the cost
            Descripciones(r, linea, 1, false);
            r.codigoProveedor = Texto(linea, 32, 7);
            precio = preciosConImpuesto ? 39 : 46;
            costo = 53;
            r.barras = Crudo(linea, 60, 13);
            r.tieneFamilia = false;
            ultima = 99;
            completa = 72;
            minimo = 59;
        } else {
            r.codigoProveedor = Texto(linea, 1, 7);
            Descripciones(r, linea, 8, false);
            costo = 39;
            precio = 46;
            r.tasaIva = campos::Implicito(Crudo(linea, 53, 2), 0);   // whole percent
            r.familia = Texto(linea, 55, 2).toUpper();
            r.barras = Crudo(linea, 100, 13);
            ultima = 112;
            minimo = 56;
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
        costo = 85;
        precio = 94;
        ancho = 9;
        ultima = 102;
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
        costo = 62 + d;
        precio = 70 + d;
        ancho = 8;
        ultima = 77 + d;
        break;
    }
    case TMayorista::Nadro:
        r.codigoProveedor = Texto(linea, 2, 8);
        r.familia = Texto(linea, 10, 1).toUpper();
        control(16);
        r.codigoIva = MapeaIvaMayorista(layout, Texto(linea, 17, 1));
        Descripciones(r, linea, 18, true);
        precio = 63;
        costo = 72;
        ancho = 9;
        r.barras = Crudo(linea, 88, 13);
        ultima = 100;
        minimo = 80;
        break;
    case TMayorista::Ninguno:
        r.movimiento = TMovimientoMayorista::Ignora;
        return r;
    }
    r.precio = Importe(linea, precio, ancho);
    r.costo = Importe(linea, costo, ancho);
    LectorCampos c(linea, numero, r.error);
    if (r.movimiento == TMovimientoMayorista::Alta) {
        // a line that ends at its line break before its trailing flags (or
        // inside a last barcode) reads them blank (or short); the file's
        // last line without one may be cut
        if (completa == 0)
            completa = ultima;
        c.Largo(sinSalto ? ultima : minimo ? minimo : completa);
        // A line that reaches into its trailing flags but stops before the
        // last of them lost a column inside (a squeezed double blank):
        // every field after that column stands one column off. A tool that
        // strips trailing blanks ends a line before its flags.
        if (linea.size() > completa && linea.size() < ultima)
            c.Falla(QStringLiteral("Registro incompleto en línea ") + QString::number(numero) + QStringLiteral(": tiene ")
                    + QString::number(linea.size()) + QStringLiteral(" posiciones, se esperaban ")
                    + QString::number(ultima));
        c.Sobrante(ultima);
        c.Importe(precio, ancho, "Precio no válido");
        c.Importe(costo, ancho, "Costo no válido");
    } else {
        c.Largo(movimiento);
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

TLineaOferta LeeLineaOferta(TMayorista layout, const QString& linea, int numero, bool sinSalto)
{
    TLineaOferta o;
    LectorCampos c(linea, numero, o.error, true);
    switch (layout) {
    case TMayorista::Drogueros: {
        c.Largo(sinSalto ? 101 : 88);
        o.codigoProveedor = Texto(linea, 8, 6);
        o.tipo = Texto(linea, 24, 1).toUpper();
        // blank is allowed but for what the offer is costed from: the offer
        // price ("P"), the free pieces ("C"), else the pharmacy price and,
        // for "D", the discount
        const bool p = o.tipo == QLatin1String("P"), libres = o.tipo == QLatin1String("C");
        o.minimo = c.Entero(25, 8, "Cantidad mínima no válida");
        o.precioFarmacia = c.Decimal(33, 10, "Precio de farmacia no válido", !p && !libres);
        o.precioOferta = c.Decimal(43, 10, "Precio de oferta no válido", p);
        o.precioPublico = c.Decimal(53, 10, "Precio público no válido");
        if (o.tipo == QLatin1String("D"))
            o.descuento = c.Decimal(63, 5, "Descuento no válido", true);
        o.piezasConCargo = c.Entero(68, 7, "Piezas con cargo no válidas");
        o.piezasSinCargo = c.Entero(75, 7, "Piezas sin cargo no válidas", libres);
        o.codigoProveedorGratis = Texto(linea, 82, 6);
        o.barras = Texto(linea, 89, 13);
        c.Sobrante(101);
        break;
    }
    case TMayorista::Fanasa:
    case TMayorista::Rama:
        c.Largo(42);
        o.codigoProveedor = Texto(linea, 1, 8);
        o.barras = Texto(linea, 9, 13);
        o.precioFarmacia = c.Decimal(28, 9, "Precio de farmacia no válido", true);
        o.minimo = c.Entero(37, 2, "Cantidad mínima no válida");
        o.descuento = c.Decimal(39, 4, "Descuento no válido");
        o.tipo = QStringLiteral("1");
        c.Sobrante(42);
        break;
    case TMayorista::Marzam: {
        c.Largo(sinSalto ? 70 : 55);
        o.codigoProveedor = Texto(linea, 1, 7);
        o.minimo = c.Entero(46, 4, "Cantidad mínima no válida");
        o.piezasSinCargo = c.Entero(50, 4, "Piezas sin cargo no válidas");
        o.descuento = c.Entero(54, 2, "Descuento no válido");
        o.barras = Crudo(linea, 58, 13);
        o.piezasConCargo = 1;
        o.tipo = o.piezasSinCargo > 0 ? QStringLiteral("M") : o.descuento > 0 ? QStringLiteral("D") : QString();
        // a line with no offer stores nothing: its price may be blank
        o.precioFarmacia = c.Decimal(39, 7, "Precio de farmacia no válido", !o.tipo.isEmpty());
        c.Sobrante(70);
        break;
    }
    default:
        break;
    }
    return o;
}

TLineaFacturaDrogueros LeeLineaFacturaDrogueros(const QString& linea, int numero, bool sinSalto)
{
    TLineaFacturaDrogueros f;
    LectorCampos c(linea, numero, f.error);
    // a line ended by its break may stop inside its order id (a blank free
    // quantity stripped)
    c.Largo(sinSalto ? 134 : 110);
    f.factura = Texto(linea, 8, 7);
    f.codigoProveedor = Texto(linea, 15, 6);
    f.barras = Texto(linea, 86, 14);
    f.idPedido = Texto(linea, 110, 10);
    const bool libre = Crudo(linea, 38, 10) == QLatin1String("9999999999");
    const int cantidad = c.Entero(21, 7, "Cantidad no válida", true);
    // free goods may come without a price
    const double unitario = c.Decimal(28, 10, "Precio no válido", !libre);
    const double d1 = c.Descuento(78, 4, "Primer descuento no válido"), d2 = c.Descuento(82, 4, "Segundo descuento no válido");
    f.precio = RedondeaMultiplo(unitario * (1 - d1 / 100) * (1 - d2 / 100), 0.01);
    if (libre) {
        f.cantidad = 0;
        f.cantidadSinCargo = cantidad;
    } else {
        f.cantidad = cantidad;
        f.cantidadSinCargo = c.Entero(128, 7, "Cantidad sin cargo no válida");
    }
    c.Sobrante(134);
    return f;
}

TLineaFacturaFanasa LeeLineaFacturaFanasa(const QString& linea, int numero)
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
        LectorCampos c(linea, numero, f.error);
        c.Largo(91);
        // both written over their whole width: a blank at an edge is a line
        // shifted by a column
        f.cantidad = c.Entero(23, 6, "Cantidad no válida", true);
        c.Ancho(23, 6, "Cantidad no válida");
        const double importe = c.Decimal(85, 7, "Importe no válido", true);
        c.Ancho(85, 7, "Importe no válido");
        c.Sobrante(91);
        f.precio = RedondeaMultiplo(f.cantidad != 0 ? importe / f.cantidad : importe, 0.01);
    }
    return f;
}
