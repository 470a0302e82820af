#pragma once
// "Reporte de pagos": per customer, what was paid with each chosen tender
// in the operations of one branch and a period (at most ten tenders).
#include <QObject>
#include <QList>
#include <QPair>
#include <memory>

#include "core/reporting/CvnTablaReporte.h"

class QCheckBox;
class QTableView;
namespace data {
class DataSetModel;
class Query;
} // namespace data

const reportes::TTablaReporte& TablaCtePagos();

// The tender grid of the parameter page with its "Todos" box, which follows
// the movement-type grid's rules (no exception by kind of operation).
class TFormasPagoReporte : public QObject {
    Q_OBJECT
public:
    explicit TFormasPagoReporte(QObject* parent = nullptr);
    ~TFormasPagoReporte() override;

    void Carga();
    void MarcaTodasFormas();
    // (code, description) of the selected rows, in grid order.
    QList<QPair<QString, QString>> Elegidas() const;

    std::unique_ptr<data::Query> qryTipoPago;
    data::DataSetModel* DSTipoPago = nullptr;
    QTableView* dbgFormaPago = nullptr;
    QCheckBox* cbxFormaPago = nullptr;
    bool FMarcarTodasFormas = true;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
