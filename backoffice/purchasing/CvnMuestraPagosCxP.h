#pragma once
// The payments recorded for one supplier payable.
#include <QDialog>
#include <QString>
#include <memory>

class QPushButton;
class QTableView;

namespace data {
class DataSetModel;
class Query;
} // namespace data

class TFrmPagosCxP : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPagosCxP(QWidget* owner = nullptr);
    ~TFrmPagosCxP() override;

    std::unique_ptr<data::Query> QryPagos;   // pedidos_pagos of the payable
    data::DataSetModel* DSPagos = nullptr;
    QTableView* GridPagos;
    QPushButton* BtnSalir;   // "Esc &Salir"

    // The payments of the order at that branch; false when none were read.
    bool CargaPagos(int idPedido, const QString& sucursal);
};

// Shows the payments of the payable, or says that it has none.
void MuestraPagosCxP(int idPedido, const QString& sucursal);
