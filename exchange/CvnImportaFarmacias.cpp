#include "exchange/CvnImportaFarmacias.h"

TfrmImportaFarmacias::TfrmImportaFarmacias(QWidget* owner)
    : TVentanaNoDisponible("TfrmImportaFarmacias", owner)
{
    setObjectName(QStringLiteral("frmImportaFarmacias"));
}
