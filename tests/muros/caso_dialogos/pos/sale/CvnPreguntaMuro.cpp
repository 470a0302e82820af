// Asks through Qt's own box: the wall names the line.
#include <QMessageBox>

bool PreguntaDirecta()
{
    return QMessageBox::question(nullptr, "Venta", "Desea conservar la captura ?") == QMessageBox::Yes;
}
