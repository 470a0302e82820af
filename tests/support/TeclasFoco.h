#pragma once
// Keys as the keyboard sends them: each one to the widget that holds the
// focus at that moment (a grid opens its cell editor on the first
// character, and the next ones go to the editor); and the name of that
// widget.
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace test {

// The focus widget or, for one made of parts (a date edit, a spin box, a
// cell editor), the nearest of its parents the window named. Empty: no focus.
inline QString Foco()
{
    QWidget* w = QApplication::focusWidget();
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

inline void Tecla(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    if (QWidget* w = QApplication::focusWidget())
        QTest::keyClick(w, Qt::Key(tecla), modificadores);
}

inline void Teclea(const QString& texto)
{
    for (const QChar c : texto)
        if (QWidget* w = QApplication::focusWidget())
            QTest::keyClicks(w, QString(c));
}

} // namespace test
