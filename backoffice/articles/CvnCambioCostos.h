#pragma once
// "Cambio de precios y costos actualizados": the browser of the price and
// cost change documents of a date range and branch (or every branch), from
// which documents are created, opened, deleted, exported and imported.
#include "core/search/CvnListaDocumentos.h"

class QComboBox;
class QPushButton;
class QStatusBar;
class QTableView;

class TfrmCambioCostos : public TFrmListaDocumentos {
    Q_OBJECT
public:
    explicit TfrmCambioCostos(QWidget* owner = nullptr);

    QComboBox* cmbSucursal;
    QPushButton *btnNuevo, *btnEditar, *btnElimina, *btnAplicar, *btnSalir;
    QTableView* GridCostosMaestro;
    QStatusBar* StatusBar1;
    data::DataSetModel* DSCostosMaestro = nullptr;

    // The documents of the range and branch, positioned on the remembered one.
    void CargaLista() override;
    void Elimina() override;
    void Exporta();
    void Importa();

protected:
    void MuestraEditor() override;
    void changeEvent(QEvent* evento) override;
};
