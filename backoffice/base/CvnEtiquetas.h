#pragma once

#include <QString>

// A label's caption as the user reads it: without its letter mark, its
// colon or extra blanks.
inline QString LimpiaEtiqueta(QString texto)
{
    texto.remove(QLatin1Char('&'));
    texto = texto.simplified();
    if (texto.endsWith(QLatin1Char(':')))
        texto.chop(1);
    return texto.trimmed();
}
