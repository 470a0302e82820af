#pragma once
// The wholesaler file import screen ("frmImportaFarmacias"). Until the
// exchange builds it, the window says "Función no disponible todavía:
// TfrmImportaFarmacias" in itself and closes as cancelled.
#include "core/dialogs/CvnVentanaNoDisponible.h"

class TfrmImportaFarmacias : public TVentanaNoDisponible {
    Q_OBJECT
public:
    explicit TfrmImportaFarmacias(QWidget* owner = nullptr);
};
