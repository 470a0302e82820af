#pragma once
// The lines of a status memo as "text|colour" (the colour of each line's
// first run), empty lines left out.
#include <QColor>
#include <QStringList>
#include <QTextBlock>
#include <QTextEdit>
#include <QWidget>

namespace test {

inline QStringList LineasMemo(const QWidget* ventana, const char* memo = "MemoFactura")
{
    QStringList r;
    auto* m = ventana ? ventana->findChild<QTextEdit*>(memo) : nullptr;
    if (!m)
        return r;
    for (QTextBlock b = m->document()->begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty())
            r << b.text() + "|" + b.begin().fragment().charFormat().foreground().color().name();
    return r;
}

} // namespace test
