#pragma once
// Paths, renames and the print files written line by line.
#include <QString>

class QIODevice;

// Trims; "\" becomes "/"; a ':' after the 2nd character becomes "/" (or is
// dropped when a separator already follows it).
void NormalizaRuta(QString& ruta);
// The file a name means the way the shops' systems read names, whatever the
// case of its letters: the path itself when it exists, else the one entry of
// its folder whose name differs only in case (the first in name order when
// several do), else the path unchanged. So "FACTURA.FDI" finds factura.fdi.
QString ArchivoSinMayusculas(const QString& ruta);
// The picture of an article: carpeta + codigo + extension; empty for a code
// that would lead out of the folder (ValidaCodigoArticulo), so that a code
// stored before that check shows no picture.
QString ArchivoImagenArticulo(const QString& carpeta, const QString& codigo,
                              const QString& extension);

// Print files: Windows-1252 text with CR LF line ends.
void EscribeLinea(QIODevice& archivo, const QString& texto, bool finLinea, QString& error,
                  bool& ok, int& contador);
void EscribeLineaNoVacia(QIODevice& archivo, const QString& texto, bool finLinea, QString& error,
                         bool& ok, int& contador);
void EscribeTextoAjustado(QIODevice& archivo, const QString& texto, int sangria, int ancho,
                          bool centra, bool finLinea, QString& error, bool& ok, int& contador);
void EscribeLineasVacias(QIODevice& archivo, int cuantas, int& contador, const QString& error,
                         bool& ok);

// Promissory-note text of a tender: gDirectorioScripts + "PAGARE_" + code + ".txt".
struct TTextoPagare {
    QString Lineas[17];
    int LineasPie = 0;   // non-empty lines among 15-17, at least 1
};
bool LeeTextoPagare(const QString& codigo, TTextoPagare& pagare);
