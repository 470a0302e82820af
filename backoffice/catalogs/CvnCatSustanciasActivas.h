#pragma once
// Active substances catalogue: table sustancias_activas, the substances the
// generic medicines are grouped by. Opened under function 264; changes need
// 265, which is also the function of its audit rows.
#include "backoffice/base/ObjCatalogo.h"

class QLineEdit;

class TfrmCatSustanciasActivas : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatSustanciasActivas(QWidget* parent = nullptr);

    QLineEdit* dbeClave = nullptr;
    QLineEdit* dbeDescripcion = nullptr;

protected:
    bool RehusaOperacion(Operacion op) override;
    bool DespuesDeIniciar(Operacion op) override;
    void SolicitaReporte() override;

private:
    void ConsultaSustancias();
};
