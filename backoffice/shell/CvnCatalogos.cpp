#include "backoffice/shell/CvnCatalogos.h"

#include "core/dialogs/CvnAvisos.h"

TfrmMenuCatalogos::TfrmMenuCatalogos(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("frmMenuCatalogos");
    setWindowTitle(TituloVentana(true));
    resize(1024, 700);
}
