#pragma once
// The available serial numbers of one article (DMComun->DataSeries), found
// by part of the number; BuscaSerieDisponible (CvnCapturaSeries.h) shows it.
#include "core/search/CvnFrmBusqueda.h"

class TFrmBuscaSeries : public TFrmBusquedaBase {
    Q_OBJECT
public:
    explicit TFrmBuscaSeries(const QString& articulo, QWidget* owner = nullptr);
    ~TFrmBuscaSeries() override;

    QTableView* GridSeries = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnSalir = nullptr;

    void FormShow();
    // The list again with the search box's text.
    void Busca();
    // The only search column: its label and the list again.
    void MarcaColumnaBusqueda() override;
    void accept() override;

protected:
    // Tab and Down go into the list (on its first row).
    bool TeclaBuscar(QKeyEvent* k) override;
    // Enter in the box chooses.
    bool BuscaConEnter() override;

private:
    QString articulo_;
};
