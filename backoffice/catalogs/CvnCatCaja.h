#pragma once
// Tills (cajas): one row per workstation with its settings, legends and the
// printer (name and definition) of each document. Opened under function
// 206; changes need 207, the function of its audit rows. Accepting this
// workstation's till makes its settings effective at once.
#include <functional>

#include "backoffice/base/ObjCatalogo.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class TfrmCatCaja : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatCaja(QWidget* parent = nullptr);

    // The printers this workstation knows (the system's by default; tests
    // give their own).
    static std::function<QStringList()> ImpresorasSistema;

    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtNombre = nullptr;
    QLabel* lblCajaEnTurno = nullptr;
    QTabWidget* pagDetalle = nullptr;
    QComboBox *cmbTipoMaquina = nullptr, *cmbOperacion = nullptr, *cmbExistencias = nullptr,
              *cmbCodigoImprimir = nullptr, *cmbFormaVender = nullptr;
    QCheckBox *chkCambiaCajero = nullptr, *chkImprimeCorte = nullptr;
    QLineEdit* edtMinutos = nullptr;
    QGroupBox* rgpFormaUsuarios = nullptr;
    QButtonGroup* FormaUsuarios = nullptr;
    // Per document (tickets, cortes, catalogos, reportes, facturas, endosos,
    // pedidos, etiquetas): the printer's name and its definition.
    QList<QComboBox*> Impresoras;
    QList<QComboBox*> TiposImpresora;
    Rango rango;

    void LlenaImpresoras();

protected:
    bool DespuesDeIniciar(Operacion op) override;
    void EscribeControlesNoLigados() override;
    void DespuesDeConfirmar() override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;

private:
    bool mostrando_ = false;
};
