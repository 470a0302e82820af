#pragma once
// Keys as a user presses them at the till: into the widget that has the
// focus, and where the focus and a grid's cursor are afterwards.
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "support/corvanta/BaseCorvanta.h"

namespace teclas {

inline void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), k, m);
}

inline void Teclea(const QString& texto)
{
    for (const QChar c : texto)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// The named widget the focus is in: a cell editor or a box's inner part
// counts as the grid or box that holds it.
inline QString Enfocado()
{
    QWidget* w = QApplication::focusWidget();
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("(nada)");
}

// "row,column" of a grid's cursor.
inline QString Celda(const QAbstractItemView* v)
{
    return QString("%1,%2").arg(v->currentIndex().row()).arg(v->currentIndex().column());
}

// ROPA2, kept by attribute 1 and attribute 2, with the pair CH/AZ at this branch.
inline void ArticuloConTallas()
{
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo='ROPA2'"), "");
    ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo='ROPA2'"), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "ROPA2"}, {"descripcion_corta", "PLAYERA"},
                                                      {"descripcion_larga", "PLAYERA"}, {"cod_subcate1", "1"},
                                                      {"cod_subcate2", "2"}, {"activo", "S"}}),
              "");
    ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "ROPA2"}, {"cod_atributo1", "CH"},
                                                          {"cod_atributo2", "AZ"}, {"sucursal", "001"},
                                                          {"precio_venta", 80}}),
              "");
}

} // namespace teclas
