#pragma once
// "Selección de conteo de inventario": the physical counts of a date range,
// from which counts are created, captured, deleted, exported, imported and
// listed.
#include "core/search/CvnListaDocumentos.h"

class QMenu;
class QPushButton;
class QTableView;

class TfrmBuscaConteo : public TFrmListaDocumentos {
    Q_OBJECT
public:
    explicit TfrmBuscaConteo(QWidget* owner = nullptr);

    QPushButton *btnNuevo, *btnElimina, *btnEditar, *btnReportes, *btnSalir;
    QTableView* GridConteosMaestro;
    QMenu* mnuReportes;
    data::DataSetModel* DSConteosMaestro = nullptr;

    void CargaLista() override;
    void Elimina() override;
    void Exporta();
    void Importa();

protected:
    void MuestraEditor() override;
};
