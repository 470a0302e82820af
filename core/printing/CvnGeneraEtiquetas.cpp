/*
 * Fills a label template with an article's values and writes the result to a device.
 * LeeFormatoEtiqueta gives the template's lines, which the caller can keep for many labels;
 * GeneraEtiqueta passes them with the global currency mask and picture folder to LineasEtiqueta,
 * where ReemplazaCampo swaps each placeholder for its value. The template itself is not changed,
 * as the work is done on copies of its lines.
 */
#include "core/printing/CvnGeneraEtiquetas.h"

#include <QFile>
#include <QIODevice>
#include <cmath>

#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsArchivos.h"
#include "core/util/TPString.h"
#include "platform/data/Format.h"
#include "platform/files/Encoding.h"

namespace {

// Digits after an optional run of blanks; 0 when there are none.
int LeeEntero(const QString& texto)
{
    int i = 0;
    while (i < texto.size() && texto[i] == QLatin1Char(' '))
        ++i;
    int n = 0;
    // The limit stops the number at six digits, so it cannot overflow: "1234567" gives 123456.
    for (; i < texto.size() && texto[i].isDigit() && n < 100000; ++i)
        n = n * 10 + texto[i].digitValue();
    return n;
}

QString Descuento(double p)
{
    if (p <= 0)
        return QString();
    const bool entero = std::floor(p) == p;
    // The sign is turned so that the discount prints as a reduction. A whole 15 uses the mask
    // without decimals, and 12.5 the one with two.
    return data::FormatFloat(entero ? QStringLiteral("#,##0%") : QStringLiteral("#,##0.00%"), -p);
}

} // namespace

void ReemplazaCampo(QString& linea, const QString& campo, int largo, const QString& valor)
{
    // Only the first appearance in the line is replaced, so a field repeated on one line is filled
    // once.
    const int pos = int(linea.indexOf(campo));
    if (pos < 0)
        return;
    QString texto = valor;
    int quita = largo;
    if (campo == QLatin1String("@.DLARGA") || campo == QLatin1String("@.DCORTA")) {
        // without a closing ";" only the name goes and the whole text comes in
        const int fin = int(linea.indexOf(QLatin1Char(';'), pos));
        if (fin >= 0)
            quita = fin - pos + 1;
        const QString resto = linea.mid(pos + largo);
        const int coma1 = int(resto.indexOf(QLatin1Char(',')));
        if (fin >= 0 && coma1 >= 0) {
            const QString despues = resto.mid(coma1 + 1);
            const int coma2 = int(despues.indexOf(QLatin1Char(',')));
            if (coma2 >= 0) {
                QString cuenta = despues.mid(coma2 + 1);
                if (const int coma3 = int(cuenta.indexOf(QLatin1Char(','))); coma3 >= 0)
                    cuenta = cuenta.left(coma3);
                // The start counts from 1, and a missing or zero one is taken as 1.
                // "@.DLARGA,21,20;" removes its 15 characters and puts in up to 20 of the
                // description from the 21st on, so a long name can be spread over several lines. A
                // count that is missing or zero gives an empty text.
                const int inicio = std::max(1, LeeEntero(despues.left(coma2)));
                texto = QuitaEspacios(valor.mid(inicio - 1, LeeEntero(cuenta)));
            }
        }
    }
    linea.replace(pos, quita, texto);
}

QStringList LineasEtiqueta(const QStringList& formato, const TValoresEtiqueta& v, const QString& moneda,
                           const QString& imagenes)
{
    const QString llave = QuitaEspacios(v.llave);
    // largo must be the exact length of campo, since that many characters are removed: a smaller
    // number would leave the end of the name on the label. An empty valor just takes the
    // placeholder out.
    const struct {
        const char* campo;
        int largo;
        QString valor;
    } campos[] = {
        {"@.COPIAS", 8, QString::number(v.copias)},
        {"@.DLARGA", 8, QuitaEspacios(v.descripcionLarga)},
        {"@.DCORTA", 8, QuitaEspacios(v.descripcionCorta)},
        {"@.PRECIO", 8, data::FormatFloat(moneda, v.precio)},
        {"@.PRENETO", 9, data::FormatFloat(moneda, v.precioNeto)},
        {"@.PDESC1", 8, Descuento(v.descuento1)},
        {"@.PDESC2", 8, Descuento(v.descuento2)},
        {"@.CBARRAS", 9, QuitaEspacios(v.codigoBarras)},
        {"@.CALTERNO", 10, QuitaEspacios(v.codigoAlterno)},
        {"@.CCORVANTA", 11, llave},
        {"@.CHECAMOSTRA", 13, QString()},
        {"@.ATRIBUTO1", 11, v.atributo1},
        {"@.ATRIBUTO2", 11, v.atributo2},
        {"@.MOVIMIENTO", 12, v.movimiento},
        {"@.PROVEDOR", 10, v.provedor},
        // the till's own picture path: none for a key that leads out of the folder
        {"@.IMAGENJPG", 11, ArchivoImagenArticulo(imagenes, llave, QStringLiteral(".jpg"))},
        {"@.IMAGENJPEG", 12, ArchivoImagenArticulo(imagenes, llave, QStringLiteral(".jpeg"))},
        {"@.IMAGENBMP", 11, ArchivoImagenArticulo(imagenes, llave, QStringLiteral(".bmp"))},
    };
    QStringList salida;
    salida.reserve(formato.size());
    for (QString linea : formato) {
        if (linea.contains(QLatin1String("@.")))
            for (const auto& c : campos)
                ReemplazaCampo(linea, QLatin1String(c.campo), c.largo, c.valor);
        salida << linea;
    }
    return salida;
}

bool LeeFormatoEtiqueta(const QString& archivoFormato, QStringList& lineas, QString& error)
{
    QString texto;
    if (!files::ReadText(archivoFormato, texto, &error))
        return false;
    // The pairs go first; replacing single CRs before them would turn each CR LF into two line
    // ends and add blank lines.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lineas = texto.split(QLatin1Char('\n'));
    // a last line end starts no further line
    if (!lineas.isEmpty() && lineas.back().isEmpty())
        lineas.removeLast();
    return true;
}

void GeneraEtiqueta(const TValoresEtiqueta& v, const QStringList& formato, QIODevice& salida)
{
    QByteArray bytes;
    for (const QString& linea : LineasEtiqueta(formato, v, gFormatoMoneda, gDirectorioImagenes))
        bytes += files::ToWindows1252(linea) + "\r\n";
    // The label goes out in one write whatever v.copias says, as that number only fills its
    // placeholder. The device must already be open for writing and is left open.
    salida.write(bytes);
}
