// The door of the import: what every reader of a file from outside checks
// of a header and of a row before a row reaches its applier, whatever the
// reader (text form, workbook). The column rules of each table are declared
// once here, so that a rule added for one reader holds for all.
#include <QHash>
#include <algorithm>

#include "exchange/CvnImportaInterno.h"
#include "exchange/CvnTextosIntercambio.h"

namespace importa {

namespace {

// What a table declares of its columns (upper case).
struct TReglaColumnas {
    // a price or cost: never below zero
    QStringList noNegativas;
};

const QHash<QString, TReglaColumnas>& ReglasColumnas()
{
    static const QHash<QString, TReglaColumnas> reglas{
        {QStringLiteral("ARTICULOS_EXISTENCIAS"),
         {{QStringLiteral("PRECIO_VENTA"), QStringLiteral("COSTO_ULTIMA_ENTRADA"), QStringLiteral("COSTO_PROMEDIO"),
           QStringLiteral("COSTO_PROMEDIO_INICIAL"), QStringLiteral("COSTO_REPOSICION")}}},
        {QStringLiteral("ARTICULOS_PRECIOS_VARIABLES"),
         {{QStringLiteral("PRECIO_VENTA"), QStringLiteral("PROXIMO_PRECIO")}}},
        {QStringLiteral("ARTICULOS_COMPONENTES"), {{QStringLiteral("PRECIO")}}},
        {QStringLiteral("PROVEDORES_COSTOS"), {{QStringLiteral("ULTIMO_COSTO")}}},
        // an order line's cost and sale price; its quantities and amounts
        // carry the sign of its kind (an issue or a return is negative)
        {QStringLiteral("PEDIDOS_DETALLE"), {{QStringLiteral("PRECIO"), QStringLiteral("PRECIO_VENTA_CIERRE")}}},
        {QStringLiteral("CAMBIOS_COSTOS_DETALLE"),
         {{QStringLiteral("NUEVO_COSTO_ACTUALIZACION"), QStringLiteral("NUEVO_PRECIO_VENTA")}}},
    };
    return reglas;
}

const TReglaColumnas& ReglaDe(const QString& tabla)
{
    static const TReglaColumnas ninguna;
    const auto it = ReglasColumnas().constFind(tabla);
    return it == ReglasColumnas().cend() ? ninguna : *it;
}

QString Donde(const TBloque& b, const TRenglon& r, const TColumna& col)
{
    return QStringLiteral(" (") + b.mayus + QStringLiteral(", línea ") + QString::number(r.linea)
           + QStringLiteral(", columna ") + col.nombre + QLatin1Char(')');
}

} // namespace

bool PuertaEncabezado(TCorrida& c, const TBloque& b, const QString& hoja, bool combinado)
{
    // the combined sheet of articles finds its rows by the article code
    const QStringList llaves = combinado ? QStringList{QStringLiteral("COD_ARTICULO")} : b.llaves;
    for (const QString& k : llaves)
        if (b.Indice(k) < 0) {
            c.error = QStringLiteral("La hoja ") + Cita(hoja) + QStringLiteral(" no tiene la columna llave ") + k;
            return false;
        }
    return true;
}

namespace {

// The field's first character after its blanks (as trimmed() takes them) is '-'.
bool EmpiezaConMenos(const QString& campo)
{
    for (const QChar ch : campo)
        if (!ch.isSpace())
            return ch == QLatin1Char('-');
    return false;
}

} // namespace

bool PuertaRenglon(TCorrida& c, const TBloque& b, const TRenglon& r)
{
    const TReglaColumnas& regla = ReglaDe(b.mayus);
    // the letter matters only as the capital "B": a "b" would change the
    // row its sender meant to delete
    if (r.operacion.size() == 1 && r.operacion.at(0).isLower()) {
        c.error = QStringLiteral("Operación \"") + r.operacion + QStringLiteral("\" en minúscula (") + b.mayus
                  + QStringLiteral(", línea ") + QString::number(r.linea) + QLatin1Char(')');
        return false;
    }
    const bool baja = r.operacion == QLatin1String("B");
    const int n = int(qMin(b.columnas.size(), r.campos.size()));
    // taken off, the blank would make the row another's: " 1001" would
    // update 1001, which the server keeps apart
    if (r.blancoInicial >= 0 && r.blancoInicial < n) {
        const TColumna& col = b.columnas[r.blancoInicial];
        c.error = QStringLiteral("Código \"") + Cita(r.campos[r.blancoInicial])
                  + QStringLiteral("\" con blancos antes, que la base de datos guarda como otro código")
                  + Donde(b, r, col);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const TColumna& col = b.columnas[i];
        const QString& campo = r.campos[i];
        // an empty field, most of a row's, passes every check below
        if (campo.isEmpty())
            continue;
        // a value wider than its column is never cut nor sent to the server:
        // cut, two codes that share their start would become one article
        if (col.largo > 0 && campo.size() > col.largo) {
            c.error = QStringLiteral("Valor de ") + QString::number(campo.size())
                      + QStringLiteral(" caracteres, la columna admite ") + QString::number(col.largo)
                      + Donde(b, r, col);
            return false;
        }
        if (col.tipo == data::ColumnKind::Text && !col.omitida) {
            if (std::any_of(campo.cbegin(), campo.cend(), intercambio::EsControlDeTexto)) {
                c.error = QStringLiteral("Carácter de control en el texto \"") + Cita(campo) + QLatin1Char('"')
                          + Donde(b, r, col);
                return false;
            }
            // the export writes none: a file changed by hand
            if (intercambio::EsLetraMinuscula(col.largo, campo)) {
                c.error = QStringLiteral("Letra minúscula \"") + campo + QStringLiteral("\" en una columna de una letra")
                          + Donde(b, r, col);
                return false;
            }
        }
        // a value that is no number, or beyond its column, is the applier's to name
        // (the sign first: most fields have none, and it costs no copy)
        QString literal;
        if (!baja && EmpiezaConMenos(campo) && regla.noNegativas.contains(col.mayus) && Literal(col, campo, literal)
            && Numero(campo) < 0) {
            c.error = QStringLiteral("Precio o costo negativo \"") + Cita(campo) + QLatin1Char('"') + Donde(b, r, col);
            return false;
        }
    }
    return true;
}

bool PuertaExistenciaNueva(TCorrida& c, const TBloque& b, const TRenglon& r, const QString& articulo,
                           const QString& sucursalRenglon, const QString& sucursalLlamada)
{
    // left empty it would sell at 0 (a branch's row at the head office
    // takes no price from the file, and is created without one)
    if (!ImportaColumnaExistencia(c, QStringLiteral("PRECIO_VENTA"), true, true, sucursalRenglon, sucursalLlamada))
        return true;
    const int p = b.Indice(QStringLiteral("PRECIO_VENTA"));
    if (p >= 0 && !r.campos.value(p).trimmed().isEmpty())
        return true;
    c.error = QStringLiteral("Artículo nuevo \"") + Cita(articulo) + QStringLiteral("\" sin precio de venta (") + b.mayus
              + QStringLiteral(", línea ") + QString::number(r.linea) + QStringLiteral(", columna precio_venta)");
    return false;
}

qint64 LargoMaximoRenglon(const TBloque& b)
{
    // every field at its column's width, quoted, with room for blanks
    // around it, a column of no known width (numbers, dates) a generous
    // guess, and a megabyte more: what is beyond is no row of the table
    qint64 largo = qint64(1) << 20;
    for (const TColumna& col : b.columnas)
        largo += 2 * (col.largo > 0 ? qint64(col.largo) : 256) + 8;
    return largo;
}

bool AsignaEnActualizacion(const QString& literal) { return literal != QLatin1String("DEFAULT"); }

} // namespace importa
