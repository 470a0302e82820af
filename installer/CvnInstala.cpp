#include "installer/CvnInstala.h"

#include "core/dialogs/CvnAvisos.h"

TfrmInstala::TfrmInstala(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("frmInstala");
    setWindowTitle("Instalación");
    resize(1024, 700);
}
