#pragma once
// The text documents laid out by a document format (*.fdi) share one engine:
// the line reader, what a first pass learns of the format (detail rows, line
// templates, extra-line templates, first totals row, the C settings), the
// page of 80 rows, the placing of a cell with its placeholder replaced from
// a field catalogue, the closing of the gap between detail and totals and
// the writing of the rows. The invoice print and the order print each bring
// their catalogue, their page width and their own walk over their lines.
#include <QString>
#include <QStringList>
#include <QMap>

#include "core/printing/CvnArchivoFormato.h"

// One line of a format file as SeparaLineaFormato splits it.
struct TLineaFormato {
    int renglon = 0;
    int columna = 0;
    QString banda;
    QString texto;
    int ancho = 0;
    QString mascara;
    int inicio = 0;
};
TLineaFormato LeeLineaFormato(const QString& linea);

// The format's lines (trailing empty lines dropped); false when the file
// can't be read.
bool LineasArchivoFormato(const QString& archivo, QStringList& lineas);

// The line's band is that letter (case-blind, blanks ignored).
bool EsBandaFormato(const TLineaFormato& l, char banda);

constexpr int kPlantillasDetalle = 15;

// What a first pass learns of a format.
struct TEstadoFormato {
    int primerDetalle = 0;
    int ultimoDetalle = 0;
    QStringList plantillas;          // the first detail row's cells, up to 15
    QMap<QString, QString> extras;   // placeholder -> raw line of its extra-line template
    int primerTotal = 0;
    bool ajustaEspacio = false;
    int altoLinea = 15;
    int tamanoLetra = 7;
    int largoHoja = 0;

    // The raw template of an extra line ("" when the format has none) and
    // its width (0 when none).
    QString Extra(const QString& nombre) const { return extras.value(nombre); }
    int AnchoExtra(const QString& nombre) const;
    int RenglonesPorHoja() const { return ultimoDetalle - primerDetalle + 1; }
};

// Notes one line in the state: detail rows and line templates; on another
// detail row the first name of `extras` that the text holds, when its
// template is not kept yet; the first totals row; the C settings
// (characters 30 to 34 of the cell, a text that is no number keeps the value).
void ClasificaLineaFormato(TEstadoFormato& e, const QString& cruda, const TLineaFormato& l,
                           const QStringList& extras);

// Cells of rows 1 to 80 and widths 1 to 132 are placed; no other.
bool CeldaImprimible(const TLineaFormato& l);

// The field text cut at `posicion` (where the placeholder begins) with the
// value's characters from the cell's start position, at most its width.
QString InsertaValorCampo(const TLineaFormato& celda, qsizetype posicion, const QString& valor);

// The field text with the first field of the catalogue whose name occurs in
// it (case-blind) replaced; only one per cell; unchanged when none.
// `campos` is a sequence of items with a member `nombre` (const char*),
// `valor(campo)` gives that field's value.
template <class Catalogo, class Valor>
QString ReemplazaCampoFormato(const TLineaFormato& celda, const Catalogo& campos, Valor&& valor)
{
    if (!celda.texto.contains(QLatin1String("@.")))
        return celda.texto;
    for (const auto& campo : campos) {
        // mayúsculas: concepto de formato
        const qsizetype p = celda.texto.indexOf(QLatin1String(campo.nombre), 0, Qt::CaseInsensitive);
        if (p >= 0)
            return InsertaValorCampo(celda, p, valor(campo));
    }
    return celda.texto;
}

// The page width of a printer definition's `columnas`: 132 when 10 or less.
int AnchoPaginaImpresora(int columnas);

// 80 rows of text, empty when the page starts.
class TPaginaFormato {
public:
    explicit TPaginaFormato(int ancho = kColumnasFormato) : ancho_(ancho) {}

    int Ancho() const { return ancho_; }
    // Row 1 to 80; other rows read empty and take nothing.
    QString Renglon(int renglon) const;
    void FijaRenglon(int renglon, const QString& texto);
    bool RenglonEnBlanco(int renglon) const { return Renglon(renglon).trimmed().isEmpty(); }

    // The row filled with blanks to the page width, the text's length
    // removed at the column and the text put there.
    void Coloca(int renglon, int columna, const QString& texto);

    // The gap closing: from the first blank detail row (plus `salto` rows)
    // the rows after the detail up to the one before the first totals row
    // move up, in order; the rows they leave are emptied. Nothing when the
    // target is not before the first totals row.
    void CierraHueco(const TEstadoFormato& e, int salto);

    // Rows desde..hasta, each ended by CR LF.
    QString Texto(int desde, int hasta) const;

private:
    QString renglones_[kRenglonesFormato];
    int ancho_;
};
