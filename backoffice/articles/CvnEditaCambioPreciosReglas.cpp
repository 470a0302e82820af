// The rules of a change document's line, the new price of the suggestion
// and the recalculation, and the suggestion's statement: no window, no
// database.
#include "backoffice/articles/CvnEditaCambioPrecios.h"

#include <cmath>

#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"

// Gives the markup over cost as a percentage, with price and cost compared free of taxes: each is
// stripped of them first when its own flag says it carries them. With both flags off, price 125
// over cost 100 gives (1.25 - 1) * 100 = 25. CalculaPrecio goes the other way.
double TfrmEditaCambioPrecios::CalculaUtilidad(double precio, double costo, double ptjeIva, double ptjeIeps,
                             bool preciosConImpuesto, bool costosConImpuesto)
{
    // Without a cost there is nothing to divide by, so the markup is taken as 100.
    if (costo == 0)
        return 100;
    if (preciosConImpuesto)
        precio = SinImpuestos(precio, {.iva = ptjeIva, .ieps = ptjeIeps});
    if (costosConImpuesto)
        costo = SinImpuestos(costo, {.iva = ptjeIva, .ieps = ptjeIeps});
    // Tested again because the divisor is now the cost as left by SinImpuestos, not the value
    // tested above.
    if (costo == 0)
        return 100;
    return RedondeaMultiplo((precio / costo - 1) * 100, 0.01);
}

// The reverse of CalculaUtilidad: the markup goes on the cost without taxes, and the taxes are
// added last when prices carry them. Cost 100 at 25 gives 125 before taxes. Both methods round to
// 0.01, so a trip there and back can lose cents: price 1000.04 over cost 1000 is a markup of
// 0.004, kept as 0, which comes back as 1000.
double TfrmEditaCambioPrecios::CalculaPrecio(double utilidad, double costo, double ptjeIva, double ptjeIeps,
                           bool preciosConImpuesto, bool costosConImpuesto)
{
    if (costosConImpuesto)
        costo = SinImpuestos(costo, {.iva = ptjeIva, .ieps = ptjeIeps});
    double precio = costo * (utilidad / 100 + 1);
    if (preciosConImpuesto)
        precio = ConImpuestos(precio, {.iva = ptjeIva, .ieps = ptjeIeps});
    return RedondeaMultiplo(precio, 0.01);
}

bool ValorCambiado(double anterior, double nuevo, int decimales)
{
    // Compared at the given precision, so a smaller difference is no change: with 2 decimals
    // 10.001 and 10.004 are equal, while 10.00 and 10.01 differ. Two zeros answer false without
    // any rounding.
    return (anterior != 0 || nuevo != 0) && RedondeaDecimales(decimales, anterior) != RedondeaDecimales(decimales, nuevo);
}

// Two lines are the same when article, attributes, client group, client, client's branch and
// minimum quantity give the same text. Codes are trimmed, so padding from the database makes no
// difference, but case does. Article A1 with nothing else gives "A1|||0|0||0.0000". The quantity
// enters with four decimals, so 1 and 1.00001 share a key.
QString LlaveRenglonCambio(const QString& articulo, const QString& atributo1, const QString& atributo2,
                           int grupo, int cliente, const QString& sucursalCliente, double cantidadMinima)
{
    // one text grown in place: a suggestion keys thousands of lines
    const QStringView a = QStringView(articulo).trimmed(), a1 = QStringView(atributo1).trimmed(),
                      a2 = QStringView(atributo2).trimmed(), s = QStringView(sucursalCliente).trimmed();
    QString llave;
    // The 40 extra characters cover the six bars and two integers of up to 11 characters, which
    // leaves 12 for the quantity; a longer one just makes the text grow.
    llave.reserve(a.size() + a1.size() + a2.size() + s.size() + 40);
    const QLatin1Char barra('|');
    llave.append(a).append(barra).append(a1).append(barra).append(a2).append(barra);
    llave.append(QString::number(grupo)).append(barra).append(QString::number(cliente)).append(barra);
    llave.append(s).append(barra);
    // the minimum quantity is nearly always none
    if (cantidadMinima == 0 && !std::signbit(cantidadMinima))
        llave.append(QLatin1String("0.0000"));
    else
        llave.append(QString::number(cantidadMinima, 'f', 4));
    return llave;
}

// Checks one line and hands back a corrected copy. aceptado is set at two points, the read-only
// exit and the end; the returns in between leave it unset. The order counts: codes first, then the
// figures left at zero, then the promotion by price, and last the price or markup worked out from
// the completed figures. Questions and lookups come in through consultas, whose functions may be
// empty and are tested before they are called.
TResultadoRenglon RevisaRenglonCambio(const TRenglonCambio& linea, const TArticuloCambio& articulo,
                                      const TAjustesRenglon& ajustes, const TConsultasRenglon& consultas)
{
    TResultadoRenglon r;
    // The corrections go into the result through l, and linea itself stays as it came. A refused
    // line can therefore come back partly corrected, for instance with its signs removed.
    r.renglon = linea;
    TRenglonCambio& l = r.renglon;
    // A document open for reading gets its line back untouched, before any default or sign is
    // changed.
    if (ajustes.soloLectura) {
        r.aceptado = true;
        return r;
    }
    // A sign typed by mistake is dropped: -12.5 becomes 12.5. Zero keeps its meaning of "not
    // given" for the defaults below.
    l.nuevoCosto = std::fabs(l.nuevoCosto);
    l.nuevoPrecio = std::fabs(l.nuevoPrecio);
    // A line without article is refused with no message in the result; GuardaRenglonDejado warns
    // about it beforehand when the line holds other data.
    if (l.articulo.trimmed().isEmpty())
        return r;
    if (!articulo.valido) {
        // the article refused stays as typed, to be mended (or dropped by
        // Esc): the line is refused again until it is; the message when
        // there is one
        r.articuloRehusado = true;
        if (!articulo.mensaje.isEmpty())
            r.mensajes << articulo.mensaje;
        return r;
    }
    const QString provedor = ajustes.provedor.trimmed();
    // Asked when the document's supplier is neither the article's main one nor one that supplies
    // it. With no Pregunta function the answer counts as no and the line is refused. A yes just
    // lets the line go on; nothing is added to a price list here.
    if (ajustes.preguntaProvedor && !provedor.isEmpty() && articulo.provedorPrincipal.trimmed() != provedor &&
        !articulo.surteProvedor) {
        const QString pregunta = "Proveedor " + provedor + " no surte artículo " + articulo.llave + "\r\n" +
                                 " Desea agregarlo a la lista de precios ?";
        if (!consultas.Pregunta || !consultas.Pregunta(pregunta))
            return r;
    }
    // From here on the line carries the codes found for the article, in place of the text typed.
    l.articulo = articulo.articulo;
    l.atributo1 = articulo.atributo1;
    l.atributo2 = articulo.atributo2;
    // Zero stands for "not given" in these four figures and is filled from the article, so a price
    // typed as 0 turns into the current sale price.
    if (l.nuevoPrecio == 0)
        l.nuevoPrecio = articulo.precioVenta;
    if (l.nuevoCosto == 0)
        l.nuevoCosto = articulo.costoReposicion;
    // The promotion is taken along with the previous price. A line that already has its previous
    // price keeps the promotion it carries.
    if (l.precioAnterior == 0) {
        l.precioAnterior = articulo.precioVenta;
        l.promocion = articulo.promocion;
    }
    if (l.costoAnterior == 0)
        l.costoAnterior = articulo.costoReposicion;
    // Mode "D" assigns the promotion whose range holds the new price without asking, "P" asks
    // first, and other values leave the line's promotion alone. Nothing happens when no range is
    // found or the line already has that promotion.
    if (ajustes.usaFarmacia && !ajustes.modoPromocion.isEmpty() && consultas.PromocionRango) {
        const QString rango = consultas.PromocionRango(l.nuevoPrecio);
        if (!rango.isEmpty() && rango != l.promocion) {
            bool toma = ajustes.modoPromocion == QLatin1String("D");
            if (ajustes.modoPromocion == QLatin1String("P")) {
                const QString precio = consultas.FormatoMoneda ? consultas.FormatoMoneda(l.nuevoPrecio).trimmed()
                                                               : QString::number(l.nuevoPrecio, 'f', 2);
                toma = consultas.Pregunta && consultas.Pregunta("El Precio de " + precio + " esta asignado a la promoción " +
                                                                rango + "\r\n" +
                                                                "Desea asignar esta promoción a este artículo ?");
            }
            if (toma)
                l.promocion = rango;
        }
    }
    // One figure drives the other. When the markup is being typed, it sets the price: 25 over cost
    // 80 gives 100 before taxes; a negative markup leaves the price as it is. Otherwise the price
    // sets the markup: 100 over cost 80 gives 25.
    if (ajustes.enUtilidad) {
        if (l.utilidad >= 0)
            l.nuevoPrecio = TfrmEditaCambioPrecios::CalculaPrecio(l.utilidad, l.nuevoCosto, articulo.ptjeIva, articulo.ptjeIeps,
                                                ajustes.preciosConImpuesto, ajustes.costosConImpuesto);
    } else {
        l.utilidad = TfrmEditaCambioPrecios::CalculaUtilidad(l.nuevoPrecio, l.nuevoCosto, articulo.ptjeIva, articulo.ptjeIeps,
                                           ajustes.preciosConImpuesto, ajustes.costosConImpuesto);
    }
    // Trimmed and put in capitals before the lookup, so the code checked is the same one the line
    // keeps.
    l.promocion = files::UpperInCodePage(l.promocion.trimmed());
    // An unknown promotion doesn't refuse the line: it is cleared and the line goes on, with a
    // message when camposCalculados is on.
    if (!l.promocion.isEmpty() && consultas.ExistePromocion && !consultas.ExistePromocion(l.promocion)) {
        if (ajustes.camposCalculados)
            r.mensajes << "Promoción " + l.promocion + " no existente";
        l.promocion.clear();
    }
    r.aceptado = true;
    return r;
}

// Moves the base by an amount or by a percentage; the sign of importe gives the direction. From
// base 200, -10 as Monto gives 190, and as a percentage 200 * 0.9 = 180.
double NuevoPrecioBase(double base, double importe, TVariacionPrecio variacion, double paso)
{
    double precio = base;
    if (variacion == TVariacionPrecio::Monto)
        precio = precio + importe;
    else
        precio = precio * (importe / 100 + 1);
    // The sign of the step is ignored, and a step of zero means no rounding.
    paso = std::fabs(paso);
    if (paso > 0)
        precio = RedondeaMultiplo(precio, paso);
    return precio;
}

// Both texts are checked and the messages gathered, so the user sees them together; an empty list
// means the options can be used.
QStringList RevisaOpcionesCambio(const QString& importe, const QString& redondeo)
{
    QStringList mensajes;
    if (!EsImporteValido(redondeo.trimmed()))
        mensajes << QStringLiteral("La cantidad seleccionada para redondear a pesos es incorrecta");
    const QString i = importe.trimmed();
    // An empty amount is refused here explicitly and skips the sign check below, so it gets one
    // message. A number without its sign, such as 10, is told to start with + or -.
    if (i.isEmpty() || !EsImporteValido(i))
        mensajes << QStringLiteral("El importe seleccionado para calcular el nuevo precio es incorrecto");
    if (!i.isEmpty() && !i.startsWith(QLatin1Char('+')) && !i.startsWith(QLatin1Char('-')))
        mensajes << QStringLiteral("El importe seleccionado debe iniciar con el signo \r\n de la operacion + o - que "
                                   "desea realizar");
    return mensajes;
}

// Builds one SELECT for the articles in the range and, when a supplier is involved, a UNION ALL
// with the articles it supplies without being their main supplier. Both halves must list the same
// columns in the same order, which is why both use c and art. The ends of the range are inclusive.
QString SentenciaSugiereCambio(data::Kind tipo, const QString& sucursal, const QString& provedor,
                               TRangoSugerencia rango, int definicion, const QString& inicial,
                               const QString& final, const TColumnasArticulo& articulo)
{
    // the stock row whole, as the lines' checks read it, with its own code
    const QString c = QStringLiteral("ae.cod_atributo1, ae.cod_atributo2, ae.precio_venta, ae.costo_promedio, "
                                     "ae.costo_reposicion, ae.costo_ultima_entrada, ae.cod_promocion, "
                                     "ae.cod_articulo AS articulo_existencia ");
    // the article's columns from the part's own join of articulos_maestro
    const auto art = [&](const char* alias) {
        // Without the article's columns the text is empty, and the blank that ends c still
        // separates it from the FROM.
        if (!articulo.leer)
            return QString();
        const QString a = QLatin1String(alias) + QLatin1Char('.');
        QString r = ", " + a + "cod_articulo AS articulo_maestro, " + a + "cod_provedor AS provedor_articulo, " + a +
                    "cod_iva, " + a + "cod_ieps";
        for (int i = 1; articulo.categorias && i <= 6; ++i)
            r += ", " + a + "cod_cate" + QString::number(i);
        if (articulo.calculos)
            r += ", " + a + "descripcion_larga, " + a + "cod_subcate1, " + a + "cod_subcate2";
        // The final blank is needed: the second halves of the unions put FROM straight after it.
        return r + QLatin1Char(' ');
    };
    const QString suc = data::Quote(sucursal);
    const QString ini = data::Quote(inicial), fin = data::Quote(final);
    // the articles first, their range read once: MariaDB, its figures
    // sampled, may start from the stock rows and look every article up
    const QString inicio = "select am.cod_provedor,am.cod_articulo, " + c + art("am") + " from articulos_maestro as am " +
                           data::dialect::Pick(tipo, QStringLiteral("INNER JOIN"), QStringLiteral("STRAIGHT_JOIN")) +
                           " articulos_existencias AS ae ON am.cod_articulo = ae.cod_articulo AND ae.sucursal=" +
                           suc + " ";
    // Leaves out the pairs of supplier and article already in articulos_maestro, since the first
    // half brings those and UNION ALL would repeat them.
    const QString e =
        QStringLiteral("WHERE (pc.cod_provedor NOT IN "
                       "                      (SELECT     cod_provedor "
                       "                       FROM          articulos_maestro AS am2 "
                       "                       WHERE      (cod_provedor = pc.cod_provedor) AND (cod_articulo = "
                       "pc.cod_articulo_base))) AND (pc.cod_articulo_base NOT IN "
                       "                        (SELECT     pc.cod_articulo_base "
                       "                         FROM          articulos_maestro AS articulos_maestro_1 "
                       "                         WHERE      (cod_provedor = pc.cod_provedor) AND (cod_articulo = "
                       "pc.cod_articulo_base))) ");
    const QString s = " UNION ALL " + QString("SELECT pc.cod_provedor, pc.cod_articulo_base, ") + c + art("am2") +
                      "FROM  provedores_costos AS pc INNER JOIN " +
                      "          articulos_existencias AS ae ON pc.cod_articulo_base = ae.cod_articulo AND ae.sucursal=" +
                      suc + " INNER JOIN articulos_maestro AS am2 ON pc.cod_articulo_base = am2.cod_articulo " + e +
                      "                                       AND (pc.cod_provedor = " + data::Quote(provedor) + ")";
    QString sql;
    // Must agree with the cases below: the article and category ranges add the second half when a
    // supplier is given, the supplier range in every case.
    const bool union_ = !provedor.isEmpty() || rango == TRangoSugerencia::Provedor;
    switch (rango) {
    case TRangoSugerencia::Articulo:
        sql = inicio + " where am.cod_articulo>=" + ini + " and am.cod_articulo<=" + fin;
        if (!provedor.isEmpty())
            sql += " and am.cod_provedor=" + data::Quote(provedor) + s +
                   "                                       AND (am2.cod_articulo>=" + ini + ")" +
                   "                                       AND (am2.cod_articulo<=" + fin + ")";
        break;
    // definicion picks the category column by number: 3 compares cod_cate3. Both halves carry the
    // same range, each on its own alias.
    case TRangoSugerencia::Categoria: {
        const QString n = QString::number(definicion);
        sql = inicio + " where am.cod_cate" + n + ">=" + ini + " and am.cod_cate" + n + "<=" + fin;
        if (!provedor.isEmpty())
            sql += " and am.cod_provedor=" + data::Quote(provedor) + s +
                   "                                       AND (am2.cod_cate" + n + ">=" + ini + ")" +
                   "                                       AND (am2.cod_cate" + n + "<=" + fin + ")";
        break;
    }
    // Here inicial and final are supplier codes, and the provedor argument has no effect. The join
    // with amp is added just when its columns are asked for.
    case TRangoSugerencia::Provedor:
        // MariaDB has no FULL OUTER JOIN; the WHERE on am drops the rows it
        // would add, so a LEFT JOIN gives the same rows
        sql = inicio +
              data::dialect::FullJoin(tipo) +
              " provedores_costos as pc ON am.cod_articulo = pc.cod_articulo_base AND " +
              "am.cod_provedor = pc.cod_provedor " + "WHERE (am.cod_provedor >= " + ini +
              ") AND (am.cod_provedor <= " + fin + ") " + "UNION ALL " +
              "SELECT pc.cod_provedor, pc.cod_articulo_base, " + c + art("amp") +
              "FROM  provedores_costos AS pc INNER JOIN " +
              "          articulos_existencias AS ae ON pc.cod_articulo_base = ae.cod_articulo AND ae.sucursal=" +
              suc + " " +
              (articulo.leer ? QStringLiteral("LEFT JOIN articulos_maestro AS amp ON pc.cod_articulo_base = "
                                              "amp.cod_articulo ")
                             : QString()) +
              e + "                                       AND (pc.cod_provedor >= " + ini +
              " ) AND (pc.cod_provedor <= " + fin + " ) ";
        break;
    }
    // MariaDB orders a union only by the result's own columns
    return sql + data::dialect::Pick(tipo, QStringLiteral(" ORDER BY am.cod_articulo"),
                                     union_ ? QStringLiteral(" ORDER BY 2") : QStringLiteral(" ORDER BY am.cod_articulo"));
}
