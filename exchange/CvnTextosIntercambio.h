#pragma once
// What the import takes of a text, and so what the export writes: one rule
// for both ends, so that a head office's file never carries a value that
// every branch refuses.
#include <QChar>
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

// A stored text as the import takes it: its control characters as blanks
// and a one-letter code in capitals. `largo` is the column's declared
// width (0: unknown). `ajustado` is set when something other than the
// letter's case changed.
inline QString TextoAdmitido(const QString& valor, int largo, bool& ajustado)
{
    QString t = valor;
    for (QChar& ch : t)
        if (EsControlDeTexto(ch)) {
            ch = QLatin1Char(' ');
            ajustado = true;
        }
    if (EsLetraMinuscula(largo, t)) {
        const QString mayuscula(t.at(0).toUpper());
        // a letter whose capital the file cannot carry (ß, µ) travels as a blank
        if (mayuscula.at(0).isLower() || files::FromWindows1252(files::ToWindows1252(mayuscula)) != mayuscula) {
            t = QStringLiteral(" ");
            ajustado = true;
        } else {
            t = mayuscula;
        }
    }
    return t;
}

} // namespace intercambio
