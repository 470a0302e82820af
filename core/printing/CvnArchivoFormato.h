#pragma once
// Document format files (*.fdi): the editable layout of printed invoices,
// notes, quotations and orders. A format is 80 printed lines of up to 132
// character columns; each line of the file is one cell,
//   row,column,band,text
// or, for a row without cells, "row,0,band". Windows-1252 text, CR LF line
// ends, no header. The editor writes and reads them here; the printers read
// them line by line through SeparaLineaFormato (core/util/CvnUtilsFormatos.h).
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

constexpr int kRenglonesFormato = 80;
constexpr int kColumnasFormato = 132;
// The editor keeps at most this many characters in a cell.
constexpr int kLargoCeldaFormato = 80;

struct TRenglonFormato {
    QString banda;               // "" or one of "EDIOTFC"
    QMap<int, QString> celdas;   // column 1..132 -> text; empty cells are not kept
    // written even without band and cells, as every row of a new format is;
    // a row the loaded file left out stays out until it is changed
    bool enArchivo = true;
};

struct TFormatoDocumento {
    TRenglonFormato renglones[kRenglonesFormato];   // [0] is row 1

    TRenglonFormato& Renglon(int fila) { return renglones[fila - 1]; }
    const TRenglonFormato& Renglon(int fila) const { return renglones[fila - 1]; }
    void Limpia();
};

// The bands a row may have: empty or one of E, D, I, O, T, F, C.
bool BandaFormatoValida(const QString& banda);

// The file's lines, row 1 to 80: one per non-empty cell in column order,
// or "row,0,band" for a row without cells (none for a row without band that
// the loaded file left out). A format loaded and saved unchanged is the same
// file, unless it held two lines of one cell.
QStringList LineasFormato(const TFormatoDocumento& formato);
// Rebuilds the format from lines: a line whose row is not 1 to 80 is
// skipped; the last line of a row gives its band; a column of 1 to 132 puts
// the line's text after its band, as written (a text before a placeholder
// with the placeholder's width and mask), into that cell.
void FormatoDeLineas(const QStringList& lineas, TFormatoDocumento& formato);

// The file's bytes (Windows-1252, every line ended by CR LF) and back.
QByteArray TextoArchivoFormato(const TFormatoDocumento& formato);
void FormatoDeTexto(const QByteArray& texto, TFormatoDocumento& formato);

// Written whole or not at all: a failed write leaves the previous file.
bool GuardaArchivoFormato(const QString& archivo, const TFormatoDocumento& formato,
                          QString& error);
bool CargaArchivoFormato(const QString& archivo, TFormatoDocumento& formato, QString& error);

// --- concepts of the picker ------------------------------------------------------
// "Factura" (sale documents) or "Pedido" (orders).
enum class TTipoFormato { Factura, Pedido };
TTipoFormato TipoFormato(const QString& tipoDocumento);

// The picker's groups: "Articulos", "Sucursales empresas", then "Factura"
// and "Clientes", or "Pedidos" and "Provedores".
QStringList GruposConceptos(TTipoFormato tipo);
// The concept items of a group (0 to 3) as the picker offers them; the
// placeholder is "@." + item.
QStringList ConceptosFormato(TTipoFormato tipo, int grupo);
