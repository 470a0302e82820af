#pragma once
// Printer definitions (impresoras): the type and the control sequences the
// raw printing sends. Opened under function 204; changes need 205, the
// function of its audit rows.
#include "backoffice/base/ObjCatalogo.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class TfrmCatImpresora : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatImpresora(QWidget* parent = nullptr);

    QLineEdit* edtClave = nullptr;
    QLineEdit* edtDescripcion = nullptr;
    QComboBox* cmbTipoImpresora = nullptr;
    QCheckBox* chkVistaPrevia = nullptr;
    Rango rango;

protected:
    bool DespuesDeIniciar(Operacion op) override;
    void EscribeControlesNoLigados() override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
};
