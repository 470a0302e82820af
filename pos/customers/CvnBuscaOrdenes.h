#pragma once
// The service-order search ("Búsqueda de Ordenes de Servicio"): the orders
// taken in a date range that are neither cancelled nor delivered.

#include "core/search/CvnBuscaDocumentosBase.h"

// Orders neither cancelled nor delivered. True when OK was pressed on a
// valid number; DMVenta->DataOrdenes is then left open on its rows.
bool BuscaOrdenServicio(int& numero);

class TFrmBuscaOrdenes : public TFrmBuscaDocumentosBase {
    Q_OBJECT
public:
    explicit TFrmBuscaOrdenes(QWidget* owner = nullptr);

    void accept() override;
};
