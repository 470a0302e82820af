#include "launcher/CvnCorvantaPrincipal.h"

#include "core/dialogs/CvnAvisos.h"

TfrmCorvantaPrincipal::TfrmCorvantaPrincipal(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("frmCorvantaPrincipal");
    setWindowTitle("Corvanta");
    resize(1024, 700);
}
