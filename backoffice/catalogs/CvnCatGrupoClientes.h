#pragma once
// Customer groups catalogue: table clientes_grupos, monthly purchase limits
// in units and amount per category definition and overall. Opened under
// function 228; changes need 229, which is also the function of its audit
// rows.
#include "backoffice/base/ObjCatalogo.h"

class QLabel;
class QLineEdit;

class TfrmCatGrupoClientes : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatGrupoClientes(QWidget* parent = nullptr);

    QLineEdit* dbeClave = nullptr;
    QLineEdit* dbeNombre = nullptr;
    // Rows of category definitions 1 to 6: label and the two limit boxes.
    QLabel* lblCategoria[6] = {};
    QLineEdit* dbeUnidades[6] = {};
    QLineEdit* dbeImportes[6] = {};
    QLineEdit* dbeLimiteUnidades = nullptr;
    QLineEdit* dbeLimiteImporte = nullptr;
    Rango rango;

    // Labels and visibility of the six rows from categorias_definicion.
    void MuestraDefiniciones();
    // The report range lists: number and name of every group, the whole
    // number as the key.
    void LlenaRangoGrupos();
    // Entering an overall limit that is 0 fills it with the sum of the six.
    void SumaLimites(bool unidades);

protected:
    bool DespuesDeIniciar(Operacion op) override;
    void SolicitaReporte() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString descripciones_[6];
};
