#pragma once
// Taxes catalogue: table impuestos (one-letter code, rate, IVA or IEPS,
// accounting account). Opened under function 212; changes need 213, which
// is also the function of its audit rows.
#include "backoffice/base/ObjCatalogo.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TfrmCatImpuesto : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatImpuesto(QWidget* parent = nullptr);

    QLineEdit* edtClave = nullptr;
    QLineEdit* edtDescripcion = nullptr;
    QLineEdit* edtPorcentaje = nullptr;
    QComboBox* cmbTipo = nullptr;
    QLineEdit* edtCuentaContable = nullptr;
    QLabel* lblDescripcionCuenta = nullptr;
    Rango rango;

    // The range lists: code and description of every tax.
    void LlenaRangoImpuestos();

protected:
    bool RehusaOperacion(Operacion op) override;
    bool DespuesDeIniciar(Operacion op) override;
    void EscribeControlesNoLigados() override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;

private:
    void ConsultaImpuestos();
    void ConsultaCuentas();
};
