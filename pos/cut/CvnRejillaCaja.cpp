#include "pos/cut/CvnRejillaCaja.h"

#include <QTableView>

#include "platform/data/TypedCell.h"

bool TomaCeldaEnEdicion(QTableView* grid, QWidget* foco)
{
    QWidget* editor = foco;
    if (!editor || !editor->isVisible() || editor == grid->viewport() || !grid->viewport()->isAncestorOf(editor))
        return true;
    while (editor->parentWidget() != grid->viewport())
        editor = editor->parentWidget();
    return data::CommitTypedCell(grid, editor);
}

bool TeclaDejaRenglon(int tecla)
{
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down || tecla == Qt::Key_Up ||
           tecla == Qt::Key_Tab || tecla == Qt::Key_PageDown || tecla == Qt::Key_PageUp || tecla == Qt::Key_Home ||
           tecla == Qt::Key_End || (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12);
}

bool TeclaFijaRejilla(int tecla, const std::function<void()>& salir)
{
    if (tecla == Qt::Key_Insert || tecla == Qt::Key_Delete)
        return true;
    if (tecla != Qt::Key_Escape)
        return false;
    salir();
    return true;
}
