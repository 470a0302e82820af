#include "reports/CvnReportes.h"

#include "core/dialogs/CvnAvisos.h"

TfrmMenuReportes::TfrmMenuReportes(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("frmMenuReportes");
    setWindowTitle(TituloVentana(true));
    resize(1024, 700);
}
