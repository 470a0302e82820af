#pragma once
// What the import takes of a text, and so what the export writes: one rule
// for both ends, so that a head office's file never carries a value that
// every branch refuses.
#include <QChar>
#include <QRegularExpression>
#include <QString>

#include "platform/files/Encoding.h"

namespace intercambio {

// A form feed, vertical tab or end-of-file mark inside a text is no text
// of the exchange, and would be stored with it; a tab is (a quoted text
// carries it).
inline bool EsControlDeTexto(QChar ch)
{
    return ch.unicode() < 32 && ch != QLatin1Char('\t');
}

// The system writes its flags and one-letter codes in capitals and
// compares them as they stand: a lower-case one in a one-letter column is
// a letter no till would read as the capital.
inline bool EsLetraMinuscula(int largo, const QString& valor)
{
    return largo == 1 && valor.size() == 1 && valor.at(0).isLower();
}

// Whether the code page of the columns and files holds the character.
inline bool EnWindows1252(QChar ch)
{
    return ch.unicode() < 0x80 || files::FromWindows1252(files::ToWindows1252(QString(ch))) == QString(ch);
}

// A text in capitals as a Windows-1252 column holds it: every reader that
// upper-cases a value calls this. A letter whose capital the code page
// lacks ("µ", "ƒ") or whose capital is two letters ("ß") stays as written,
// so the text keeps its width and every character stays storable.
inline QString MayusculasWindows1252(const QString& valor)
{
    QString t = valor;
    for (QChar& ch : t) {
        if (ch.unicode() < 0x80) {
            if (ch.unicode() >= 'a' && ch.unicode() <= 'z')
                ch = QChar(ch.unicode() - 'a' + 'A');
            continue;
        }
        if (!ch.isLower())
            continue;
        const QString m = QString(ch).toUpper();   // mayúsculas: una letra y su mayúscula de la página de códigos
        if (m.size() == 1 && EnWindows1252(m.at(0)))
            ch = m.at(0);
    }
    return t;
}

// A stored text as the import takes it: its control characters as blanks
// and a one-letter code in capitals. `largo` is the column's declared
// width (0: unknown). `ajustado` is set when something other than the
// letter's case changed, `capital` when a lower-case code was written in
// capitals.
inline QString TextoAdmitido(const QString& valor, int largo, bool& ajustado, bool* capital = nullptr)
{
    QString t = valor;
    for (QChar& ch : t)
        if (EsControlDeTexto(ch)) {
            ch = QLatin1Char(' ');
            ajustado = true;
        }
    if (EsLetraMinuscula(largo, t)) {
        const QString mayuscula = MayusculasWindows1252(t);
        // a letter whose capital the file cannot carry (ß, µ) travels as a blank
        if (mayuscula.at(0).isLower()) {
            t = QStringLiteral(" ");
            ajustado = true;
        } else {
            t = mayuscula;
            if (capital)
                *capital = true;
        }
    }
    return t;
}

// The column a server's refusal names, without its database nor table:
// MySQL's "for column 'c'" or "for column `base`.`tabla`.`c`", SQL Server's
// "column 'c'". Empty when it names none.
inline QString ColumnaDelRechazo(const QString& servidor)
{
    static const QRegularExpression columna(
        QStringLiteral("column\\s+((?:[`'\\[\"]?[^`'\\]\"\\s.]+[`'\\]\"]?\\.)*)[`'\\[\"]?([A-Za-z0-9_$]+)[`'\\]\"]?"),
        QRegularExpression::CaseInsensitiveOption);   // mayúsculas: texto de error del servidor
    const QRegularExpressionMatch m = columna.match(servidor);
    return m.hasMatch() ? m.captured(2) : QString();
}

// What a reader tells the shop of a row the server refused, in its own
// words: the server's text names the database and its tables, and is for
// the log; the column a value does not fit in is told. The file is then
// refused whole.
inline QString RechazoDeLaBase(const QString& servidor)
{
    // mayúsculas: texto de error del servidor
    const auto dice = [&](const char* t) { return servidor.contains(QLatin1String(t), Qt::CaseInsensitive); };
    const QString columna = ColumnaDelRechazo(servidor);
    const QString suya = columna.isEmpty() ? QString() : QLatin1Char(' ') + columna;
    QString por;
    if (dice("Data too long") || dice("would be truncated") || dice("Out of range"))
        por = QStringLiteral(": un valor no cabe en su columna") + suya;
    else if (dice("Incorrect string value") || dice("Illegal mix") || dice("code page"))
        por = QStringLiteral(": un texto lleva un carácter que la columna no guarda");
    else if (dice("Duplicate") || dice("duplicate key") || dice("UNIQUE"))
        por = QStringLiteral(": el registro ya existe");
    else if (dice("foreign key") || dice("FOREIGN KEY"))
        por = QStringLiteral(": hace referencia a un registro que no existe");
    return QStringLiteral("la base de datos rechazó el registro") + por;
}

} // namespace intercambio
