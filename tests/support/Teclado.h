#pragma once
// Typing as a user does: every key goes to the widget that has the focus at
// that moment (a grid's first key opens its cell's editor, which then takes
// the rest), and what a key posts runs before the next one, as between two
// keystrokes (a cell's Enter commits its value a moment later).
#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace test {

// Text, with keys between braces by their names: "002{Enter}",
// "{Down}9{Tab}", "{Shift+Return}".
inline void TecleaEnFoco(const QString& teclas)
{
    for (int i = 0; i < teclas.size(); ++i) {
        QWidget* foco = QApplication::focusWidget();
        if (!foco) {
            ADD_FAILURE() << "sin foco al teclear " << teclas.toStdString();
            return;
        }
        if (teclas[i] != QLatin1Char('{')) {
            QTest::keyClicks(foco, QString(teclas[i]));
            QApplication::processEvents();
            continue;
        }
        const int fin = teclas.indexOf(QLatin1Char('}'), i);
        const QKeySequence tecla(teclas.mid(i + 1, fin - i - 1));
        if (fin < 0 || tecla.isEmpty()) {
            ADD_FAILURE() << "tecla desconocida en " << teclas.toStdString();
            return;
        }
        QTest::keyClick(foco, tecla[0].key(), tecla[0].keyboardModifiers());
        QApplication::processEvents();
        i = fin;
    }
}

// The object name of the widget with the focus ("" when none); inside a
// grid's open cell, the grid's.
inline QString NombreDelFoco()
{
    QWidget* w = QApplication::focusWidget();
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) &&
           w->parentWidget())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

} // namespace test
