#pragma once
// A program's menu bar by keys: every title has its own Alt letter, and the
// letter opens its menu.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace test {

// Titles of visible entries that lack a letter or share one, in `acciones`.
inline QStringList LetrasRepetidas(const QList<QAction*>& acciones)
{
    QStringList fallas;
    QHash<int, QString> usadas;
    for (QAction* a : acciones) {
        if (a->isSeparator() || !a->isVisible() || a->text().isEmpty())
            continue;
        const QKeySequence letra = QKeySequence::mnemonic(a->text());
        if (letra.isEmpty()) {
            fallas << a->text() + " sin letra";
            continue;
        }
        const int clave = letra[0].toCombined();
        if (usadas.contains(clave))
            fallas << a->text() + " repite la letra de " + usadas.value(clave);
        usadas.insert(clave, a->text());
    }
    return fallas;
}

// Alt and each menu's letter, typed on a window as it first shows, open
// that menu (a new window for each letter).
template <class Ventana>
QStringList AbreMenusConAlt()
{
    QStringList fallas;
    QStringList titulos;
    {
        Ventana ventana;
        fallas = LetrasRepetidas(ventana.menuBar()->actions());
        for (QAction* a : ventana.menuBar()->actions())
            if (a->menu() && a->isVisible())
                titulos << a->text();
    }
    for (const QString& titulo : titulos) {
        Ventana ventana;
        ventana.show();
        ventana.activateWindow();
        if (!QTest::qWaitForWindowActive(&ventana))
            return fallas << "la ventana no se activa";
        QAction* a = nullptr;
        for (QAction* b : ventana.menuBar()->actions())
            if (b->text() == titulo)
                a = b;
        const QKeySequence letra = QKeySequence::mnemonic(titulo);
        if (!a || letra.isEmpty())
            continue;
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : &ventana, letra[0].key(), Qt::AltModifier);
        if (!QTest::qWaitFor([&] { return a->menu()->isVisible(); }, 1000))
            fallas << titulo + " no abre con Alt";
        a->menu()->hide();
    }
    return fallas;
}

} // namespace test
