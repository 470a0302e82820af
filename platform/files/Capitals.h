#pragma once
// Capitals as the database has them: every box and grid that writes what
// is typed in capitals calls this, never QString::toUpper.
#include <QChar>
#include <QString>

namespace files {

// `text` in capitals as both database kinds store and pair them: a letter
// of Latin-1 whose capital is one Latin-1 letter becomes that capital
// ("ñ" "Ñ", "é" "É"); any other character stays as it was typed: "ß",
// whose capital is two letters, "µ" and "ÿ", whose capitals the columns'
// code page lacks or the servers do not take as theirs, and whatever lies
// outside Latin-1. A code typed so keeps its width and finds the row the
// server holds for it; QString::toUpper made "maße" "MASSE", another code.
inline QString UpperInCodePage(const QString& text)
{
    QString t = text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t.at(i).unicode();
        if ((u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            t[i] = QChar(char16_t(u - 0x20));
    }
    return t;
}

} // namespace files
