/*
 * Gives the main window its object name, title and starting size.
 */
#include "pos/sale/CvnVentas.h"

#include "core/dialogs/CvnAvisos.h"

TfrmVentas::TfrmVentas(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("frmVentas");
    setWindowTitle(TituloVentana(true));
    resize(1024, 700);
}
