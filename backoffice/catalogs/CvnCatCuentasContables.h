#pragma once
// Accounting accounts: table cuentas_contables, one row per account code
// and branch. Opened under function 232; changes need 233, which is also
// the function of its audit rows.
#include "backoffice/base/ObjCatalogo.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class TfrmCatCuentasContables : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatCuentasContables(QWidget* parent = nullptr);

    QLineEdit* edtCuenta = nullptr;
    QLineEdit* edtSucursal = nullptr;
    QLineEdit* edtConcepto = nullptr;
    QComboBox* cmbTipoMovimiento = nullptr;
    QCheckBox* chkIngresos = nullptr;
    QCheckBox* chkCompras = nullptr;
    QCheckBox* chkIntercambio = nullptr;
    QLineEdit* edtCuentaTransfiere1 = nullptr;
    QLineEdit* edtPorcentaje1 = nullptr;
    QLineEdit* edtCuentaTransfiere2 = nullptr;
    QLineEdit* edtPorcentaje2 = nullptr;
    QComboBox* cmbTipoTransferencia = nullptr;
    Rango rango;

    void LlenaRangoCuentas();

protected:
    bool DespuesDeIniciar(Operacion op) override;
    void EscribeControlesNoLigados() override;
    void MuestraRegistro() override;
    bool BuscaConsulta(QString& codigo) override;
    void SolicitaReporte() override;

private:
    // A percentage outside 0..100 is refused; what was typed stays.
    bool RevisaPorcentaje(QLineEdit* caja, bool avisa);
    // Steps of the save checks: an empty branch is this branch, and it must
    // exist; the percentages, the kind of movement and of transfer.
    bool RevisaSucursal(QString& mensaje, QWidget*& control);
    bool RevisaPorcentajesYTipos(QString& mensaje, QWidget*& control);
    void ConsultaCuenta(QLineEdit* caja, const QString& campo);
    void ConsultaSucursal();
};
