#include "exchange/fmMenuExporta.h"

#include "core/dialogs/CvnAvisos.h"

TfrmMenuExporta::TfrmMenuExporta(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("frmMenuExporta");
    setWindowTitle(TituloVentana(true));
    resize(1024, 700);
}
