// A line of the sale grid left by a click on another row is checked as
// Enter checks it: its code looked up (a known one fills the line, an
// unknown one is refused with Enter's notice and its line stays current).
#include <QTableView>
#include <QTest>

#include "VentanaVentas.h"

namespace {

TEST_F(VentanaVentas, ALineLeftByAClickOnAnotherRowIsCheckedAsByEnter)
{
    struct Caso {
        const char* codigo;
        QStringList avisos;
        const char* descripcion;   // of the line typed, after the click
        int filaActual;            // the row current after the click
        int columnaClic;           // the column of the row clicked
    };
    const Caso casos[] = {
        {"7", {"Código 7 no existente"}, "", 2, 1},
        {"7", {"Código 7 no existente"}, "", 2, 2},
        {"1003", {}, "PAN", 0, 1},
    };
    Cajero("03");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        Script script;
        ASSERT_NO_FATAL_FAILURE(Abre());
        script.Modal(2);   // seller
        Inicia("010");
        Teclea("1001");
        Teclea("1002");
        for (int i = 0; i < c.avisos.size(); ++i)
            script.Modal(1);   // the notice, read
        QTableView* g = ventana->GridVentas;
        ASSERT_EQ(venta->DataGridVenta->CurrentRow(), 2);
        g->setCurrentIndex(g->model()->index(2, 1));   // "Código Artículo" of the new line
        for (QChar ch : QString::fromLatin1(c.codigo))
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, c.columnaClic)).center());
        QTest::qWait(50);
        Activa();
        EXPECT_EQ(Avisos(script), c.avisos) << script.Report().toStdString();
        EXPECT_EQ(venta->DataGridVenta->CurrentRow(), c.filaActual);
        const int descripcion = venta->DataGridVenta->FieldByName("DescripcionLarga").Index();
        EXPECT_EQ(venta->DataGridVenta->RowValue(2, descripcion).toString().trimmed(), c.descripcion);
        if (!c.avisos.isEmpty()) {
            // refused: the cashier types the right code where the wrong one was
            EXPECT_EQ(g->currentIndex(), g->model()->index(2, 1));
            for (char ch : {'1', '0', '0', '3'})
                QTest::keyClick(QApplication::focusWidget(), ch);
            Tecla(Qt::Key_Return);
            EXPECT_EQ(venta->DataGridVenta->RowValue(2, descripcion).toString().trimmed(), "PAN");
        }
        ventana.reset();
        DMVenta->LimpiaOperacion();
    }
}

} // namespace
