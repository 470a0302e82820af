/*
 * Changes two roles in a copy of the header's palette and sets it back, leaving its other colours
 * alone.
 */
#include "core/dialogs/CvnColorEncabezado.h"

#include <QHeaderView>
#include <QPalette>

void ColoreaEncabezado(QHeaderView* encabezado, const QColor& color)
{
    QPalette p = encabezado->palette();
    p.setColor(QPalette::Button, color);
    p.setColor(QPalette::Window, color);
    encabezado->setPalette(p);
}
