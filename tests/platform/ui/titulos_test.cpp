// Texts shown whole: a grid cell whose column cuts its text shows it in a
// tooltip under the pointer; one that fits shows none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include "platform/ui/Titulos.h"

namespace {

TEST(TextoCompletoEnCeldas, ACutCellShowsItsWholeTextUnderThePointer)
{
    const QString largo = QStringLiteral("MARIA DE LOS ANGELES GUADALUPE FERNANDEZ DEL CASTILLO RUIZ");
    QStandardItemModel modelo(2, 2);
    modelo.setItem(0, 0, new QStandardItem(largo));
    modelo.setItem(1, 0, new QStandardItem(QStringLiteral("ANA")));
    auto* propio = new QStandardItem(largo);
    propio->setToolTip(QStringLiteral("el del modelo"));
    modelo.setItem(0, 1, propio);
    QTableView vista;
    vista.setModel(&modelo);
    ui::TextoCompletoEnCeldas(&vista);
    ui::TextoCompletoEnCeldas(&vista);   // once is enough: a second call adds nothing
    vista.horizontalHeader()->resizeSection(0, 120);
    vista.horizontalHeader()->resizeSection(1, 120);
    vista.resize(1000, 200);
    vista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    // what the pointer resting on a cell brings up (a tooltip still fading
    // from the cell before does not count)
    const auto ayuda = [&](int fila, int columna) {
        QToolTip::showText(QPoint(), QString());
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint p = vista.visualRect(modelo.index(fila, columna)).center();
        QHelpEvent evento(QEvent::ToolTip, p, vista.viewport()->mapToGlobal(p));
        QApplication::sendEvent(vista.viewport(), &evento);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(ayuda(0, 0), largo);
    EXPECT_EQ(ayuda(1, 0), QString());
    EXPECT_EQ(ayuda(0, 1), QStringLiteral("el del modelo"));
    // wide enough, the name is read in its cell
    vista.horizontalHeader()->resizeSection(0, 800);
    EXPECT_EQ(ayuda(0, 0), QString());
    QToolTip::hideText();
}

} // namespace
