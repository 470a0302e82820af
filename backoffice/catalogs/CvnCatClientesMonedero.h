#pragma once
// Wallet cards catalogue: table clientes_monedero, which customer (number
// and branch) holds which card. Opened under function 552; changes need 553,
// which is also the function of its audit rows. Every saved or deleted card
// goes to the change log ("mone") inside the save's transaction.
#include "backoffice/base/ObjCatalogo.h"

class QLineEdit;

class TfrmCatClientesMonedero : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatClientesMonedero(QWidget* parent = nullptr);

    QLineEdit* dbeTarjeta = nullptr;
    QLineEdit* dbeCliente = nullptr;
    QLineEdit* dbeSucursal = nullptr;
    QLineEdit* dbeNombre = nullptr;
    QLineEdit* dbeEmail = nullptr;
    // Report range of card numbers; the whole card is the key of each item.
    Rango rango;

    // The report range lists: every card of the catalogue, in card order.
    void LlenaRangoTarjetas();
    // The customer of the customer box in the branch box: when found, its
    // branch, name and e-mail are copied into the record.
    void TomaDatosCliente();

protected:
    bool DespuesDeIniciar(Operacion op) override;
    bool Valida(QString& mensaje, QWidget*& control) override;
    void EscribeControlesNoLigados() override;
    bool DespuesDelRenglon(data::Connection& conexion, QString& error) override;
    void SolicitaReporte() override;

private:
    // A step of the save checks: the customer exists in the card's branch.
    bool RevisaCliente(QString& mensaje, QWidget*& control);
    bool Editando() const;
    QString tarjeta_;
};
