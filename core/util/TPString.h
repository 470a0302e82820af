#pragma once
// Text helpers: padding, trimming, centring, upper case with ñ, file names.
// Widths and counts are limited to 0-255; positions count from 1.
#include <QChar>
#include <QString>
#include <QStringList>

QString ByteHex(quint8 valor);
QString CadenaCaracter(QChar caracter, int cuantos);
// Padding never cuts a text that is already as long as the width or longer.
QString RellenaDerechaCon(const QString& texto, QChar relleno, int ancho);
QString RellenaDerecha(const QString& texto, int ancho);
QString RellenaIzquierdaCon(const QString& texto, QChar relleno, int ancho);
QString RellenaIzquierda(const QString& texto, int ancho);
// Leading and trailing characters below code 33 removed.
QString QuitaEspacios(const QString& texto);
QString CentraCon(const QString& texto, QChar relleno, int ancho);
QString Centra(const QString& texto, int ancho);
// `prefijo` and then the text on lines of at most `ancho` characters: the
// text broken between words (a word longer than a line in pieces), the
// lines after the first indented by the prefix's width, so that a name or
// a remark is printed whole within the paper's columns. When the prefix
// leaves less than 8 columns it takes the first line alone. A text that
// fits is one line, as it was given (an empty one: the prefix alone).
QStringList AjustaConSangria(const QString& prefijo, const QString& texto, int ancho);
// Position (from 1) of the last '.' in posicionPunto, 0 when none.
bool TieneExtension(const QString& nombre, int& posicionPunto);
QString ForzaExtension(const QString& nombre, const QString& extension);
// Folder text with its trailing "/" (an empty text gives "/").
QString AgregaDiagonal(const QString& directorio);
QString Mayusculas(const QString& texto);
