/*
 * Reads print format files and composes the text page they describe. LineasArchivoFormato gives
 * the raw lines, LeeLineaFormato splits each into its parts, and ClasificaLineaFormato, called
 * line by line in file order, gathers in a TEstadoFormato where the detail and total bands lie.
 * TPaginaFormato holds the page as rows numbered from 1; Coloca writes into them, CierraHueco uses
 * the gathered state to move rows up, and Texto joins them for output.
 */
#include "core/printing/CvnMotorFormato.h"

#include <algorithm>

#include "core/util/CvnUtilsFormatos.h"
#include "platform/files/Encoding.h"

TLineaFormato LeeLineaFormato(const QString& linea)
{
    TLineaFormato l;
    QString resto = linea;
    SeparaLineaFormato(resto, l.texto, l.inicio, l.ancho, l.banda, l.columna, l.renglon, l.mascara);
    return l;
}

// The list is emptied first, so it holds nothing after a false. Blank lines at the end are dropped
// but those in between stay; a readable file with no text gives true and an empty list.
bool LineasArchivoFormato(const QString& archivo, QStringList& lineas)
{
    lineas.clear();
    if (archivo.isEmpty())
        return false;
    QString texto;
    if (!files::ReadText(archivo, texto))
        return false;
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lineas = texto.split(QLatin1Char('\n'));
    while (!lineas.isEmpty() && lineas.constLast().isEmpty())
        lineas.removeLast();
    return true;
}

bool EsBandaFormato(const TLineaFormato& l, char banda)
{
    // mayúsculas: banda de formato
    return l.banda.trimmed().compare(QString(QLatin1Char(banda)), Qt::CaseInsensitive) == 0;
}

int TEstadoFormato::AnchoExtra(const QString& nombre) const
{
    const QString cruda = Extra(nombre);
    return cruda.isEmpty() ? 0 : LeeLineaFormato(cruda).ancho;
}

namespace {

// "@.Nombre=15": characters 30 to 34 as an integer; `valor` stays otherwise.
void LeeOpcion(const QString& celda, int& valor)
{
    bool ok = false;
    // Both option names read this way have 28 characters, so "=" is the 29th and the number starts
    // at the 30th: "@.Alto_Linea_Renglon_Factura=15" gives 15. The option must open the cell's
    // text for this to hold.
    const int n = celda.mid(29, 5).trimmed().toInt(&ok);
    if (ok)
        valor = n;
}

} // namespace

void ClasificaLineaFormato(TEstadoFormato& e, const QString& cruda, const TLineaFormato& l,
                           const QStringList& extras)
{
    // Zero means that no detail line has been seen. With detail lines on rows 20, 20 and 21 the
    // first two become templates, the third is searched for extras, and ultimoDetalle ends as 21,
    // the row of the last line read.
    if (EsBandaFormato(l, 'D')) {
        if (e.primerDetalle == 0)
            e.primerDetalle = l.renglon;
        e.ultimoDetalle = l.renglon;
        if (l.renglon == e.primerDetalle) {
            if (e.plantillas.size() < kPlantillasDetalle && !l.texto.isEmpty() && l.ancho != 0)
                e.plantillas << cruda;
            return;
        }
        // A line serves one concept only: the first name in the list that it contains and that has
        // no line yet. A later line with the same name does not replace the earlier one.
        for (const QString& nombre : extras)
            // mayúsculas: concepto de formato
            if (l.texto.contains(nombre, Qt::CaseInsensitive) && !e.extras.contains(nombre)) {
                e.extras.insert(nombre, cruda);
                break;
            }
    } else if (EsBandaFormato(l, 'T')) {
        if (e.primerTotal == 0)
            e.primerTotal = l.renglon;
    } else if (EsBandaFormato(l, 'C')) {
        if (l.texto.contains(QLatin1String("@.Ajusta_Espacio_Entre_Detalle_y_Total"), Qt::CaseInsensitive))
            e.ajustaEspacio = true;
        else if (l.texto.contains(QLatin1String("@.Alto_Linea_Renglon_Factura"), Qt::CaseInsensitive))
            LeeOpcion(l.texto, e.altoLinea);
        else if (l.texto.contains(QLatin1String("@.Ancho_Font_Renglon_Factura"), Qt::CaseInsensitive))
            LeeOpcion(l.texto, e.tamanoLetra);
    }
}

bool CeldaImprimible(const TLineaFormato& l)
{
    return l.renglon >= 1 && l.renglon <= kRenglonesFormato && l.ancho >= 1 &&
           l.ancho <= kColumnasFormato;
}

// Whatever follows posicion in the cell's text is dropped, the field name included. With "RFC:
// @.X", posicion 5, inicio 3, ancho 4 and the value "ABCDEFGH" the result is "RFC: CDEF".
QString InsertaValorCampo(const TLineaFormato& celda, qsizetype posicion, const QString& valor)
{
    const int inicio = celda.inicio > 0 ? celda.inicio : 1;
    return celda.texto.left(posicion) + valor.mid(inicio - 1, celda.ancho);
}

int AnchoPaginaImpresora(int columnas)
{
    return columnas <= 10 ? kColumnasFormato : columnas;
}

QString TPaginaFormato::Renglon(int renglon) const
{
    return renglon >= 1 && renglon <= kRenglonesFormato ? renglones_[renglon - 1] : QString();
}

void TPaginaFormato::FijaRenglon(int renglon, const QString& texto)
{
    if (renglon >= 1 && renglon <= kRenglonesFormato)
        renglones_[renglon - 1] = texto;
}

void TPaginaFormato::Coloca(int renglon, int columna, const QString& texto)
{
    if (renglon < 1 || renglon > kRenglonesFormato)
        return;
    QString& linea = renglones_[renglon - 1];
    // Padding first gives the column a place to land on. The text then overwrites and does not
    // push: "xy" at column 3 of "ABCDEFGH" gives "ABxyEFGH".
    if (linea.size() < ancho_)
        linea += QString(ancho_ - linea.size(), QLatin1Char(' '));
    const int c = std::max(1, columna) - 1;
    linea.remove(c, texto.size());
    linea.insert(std::min<qsizetype>(c, linea.size()), texto);
}

void TPaginaFormato::CierraHueco(const TEstadoFormato& e, int salto)
{
    if (!e.ajustaEspacio || e.primerDetalle < 1)
        return;
    int vacio = 0;
    for (int r = e.primerDetalle; r <= e.ultimoDetalle && r <= kRenglonesFormato; ++r)
        if (RenglonEnBlanco(r)) {
            vacio = r;
            break;
        }
    if (vacio == 0)
        return;
    // With detail rows 10 to 20, totals from 25, the first blank row at 13 and salto 1, rows 21 to
    // 24 move to 14 to 17. A format without a total band has primerTotal 0 and leaves here.
    int destino = vacio + salto;
    if (destino >= e.primerTotal)
        return;
    for (int r = e.ultimoDetalle + 1; r < e.primerTotal && r <= kRenglonesFormato; ++r, ++destino) {
        renglones_[destino - 1] = renglones_[r - 1];
        // A row that is already in its place must not be cleared, or its text would be lost.
        if (destino != r)
            renglones_[r - 1].clear();
    }
}

QString TPaginaFormato::Texto(int desde, int hasta) const
{
    QString texto;
    // The range is cut to the page, and one that is empty or reversed gives an empty text. Each
    // row ends in CR LF, the last one too.
    for (int r = std::max(1, desde); r <= std::min(hasta, int(kRenglonesFormato)); ++r)
        texto += renglones_[r - 1] + QLatin1String("\r\n");
    return texto;
}
