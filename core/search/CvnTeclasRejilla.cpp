/*
 * Decides what an editable line grid does with each key: Toma only tells whether a key belongs to
 * it, Tecla carries it out through the callbacks the screen supplied.
 */
#include "core/search/CvnTeclasRejilla.h"

#include "core/util/CvnUtilsFormas.h"

bool TTeclasRejilla::Toma(int tecla) const
{
    switch (tecla) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_F11:
    case Qt::Key_F12:
        return bool(Cantidad);
    default:
        return EsTeclaDeRenglon(tecla) || TeclasExtra.contains(tecla);
    }
}

bool TTeclasRejilla::Tecla(int tecla, Qt::KeyboardModifiers modificadores) const
{
    switch (tecla) {
    case Qt::Key_Insert:
        return true;
    case Qt::Key_Delete:
        // Shift+Del and Ctrl+Del are cut and the like: never a deletion here
        if (modificadores & (Qt::ShiftModifier | Qt::ControlModifier))
            return true;
        if (!Borra)
            return false;
        Borra();
        return true;
    case Qt::Key_F11:
    case Qt::Key_F12:
        if (!Cantidad)
            return false;
        Cantidad(tecla);
        return true;
    default:
        break;
    }
    // Past this test Guarda, TieneArticulo and Mueve must be set, as calling an empty
    // std::function throws. A true returned without moving means the key was used up.
    if (!EsTeclaDeRenglon(tecla) && !TeclasExtra.contains(tecla))
        return false;
    if (tecla == Qt::Key_Down && AbajoSinArticuloQuieto && !TieneArticulo())
        return true;
    if (!Guarda())
        return true;
    if (!TieneArticulo() && tecla != Qt::Key_Up)
        return true;
    return Mueve(tecla);
}

int TTeclasRejilla::SiguienteColumna(int columna, int ultima, const std::function<bool(int)>& editable)
{
    // With columna 2, ultima 5 and only column 4 editable this gives 4; from column 5 it gives -1.
    for (int c = columna + 1; c <= ultima; ++c)
        if (editable(c))
            return c;
    return -1;
}
