#pragma once
// Service orders of the back office ("Ordenes"): the orders taken at the
// tills, one row per order line, browsed and searched; only the quantity and
// the status of a line can be changed (never added or deleted). Opened under
// function 234; changes need 235, which is also the function of its audit
// rows. A saved change records who made it and the server's time.
#include "backoffice/base/ObjCatalogo.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class TfrmProOrdenes : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmProOrdenes(QWidget* parent = nullptr);

    QLineEdit* dbeClave = nullptr;   // numero_orden
    QComboBox* cmbEstatusOrden = nullptr;
    QLabel* lblCliente = nullptr;
    QLabel* lblCajeroRecibe = nullptr;
    QLabel* lblCajeroEntrega = nullptr;
    QLabel* lblUsuarioModifica = nullptr;
    QWidget* pnlNoModifica1 = nullptr;
    QWidget* pnlModifica = nullptr;
    QWidget* pnlNoModifica2 = nullptr;
    Rango rango;

    // The status list and the name labels from the current record.
    void RefrescaRegistro();
    // The order lists of the report filter.
    void LlenaRangoOrdenes();
    // "F5 Nuevo" and "F6 Borrar" off, the panels by the state.
    void HabilitaPaneles();

protected:
    bool DespuesDeIniciar(Operacion op) override;
    void EscribeControlesNoLigados() override;
    bool AntesDelRenglon(data::Connection& conexion, QString& error) override;
    bool DespuesDelRenglon(data::Connection& conexion, QString& error) override;
    void MuestraRegistro() override;
    bool BuscaConsulta(QString& codigo) override;
    void SolicitaReporte() override;
    void showEvent(QShowEvent* event) override;

private:
    bool cambiado_ = false;
};

// "R  RECIBIDA" ... "E  ENTREGADA": the status list's items.
const QStringList& ItemsEstatusOrden();
