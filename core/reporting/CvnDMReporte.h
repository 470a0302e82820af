#pragma once
// Data module of the reports program: scratch queries of the report forms,
// the movement-type and tender lists they offer, the codes chosen in a
// multi-select grid, three look-ups in the accounting-account catalogue and
// the sub-account partial amounts of the accounting-entry editor.
// The movement-type list routines forward to core/search/
// CvnTiposMovimientoLista.h, which the back office calls without a module.
#include <QObject>
#include <QString>
#include <memory>

class QTableView;

namespace data {
class DataSet;
class Query;
} // namespace data

class TDMReporte : public QObject {
    Q_OBJECT
public:
    explicit TDMReporte(QObject* parent = nullptr);
    ~TDMReporte() override;

    void CargaPagos(data::Query& consulta);
    // "Todos menos Canjes de Ventas" under profile 002, else "Todos".
    static void TextoTodosMovimientos(QString& texto);

    // Name and side of an account of one branch's chart (every branch keeps
    // its own chart under the same numbers).
    void ObtieneNombreCuenta(const QString& cuenta, const QString& sucursal, QString& nombre);
    void BuscaCuentaPorNombre(const QString& prefijo, const QString& sucursal,
                              const QString& tipoCuenta, QString& cuenta);
    void ObtieneTipoCuenta(const QString& cuenta, const QString& sucursal, QString& tipo);
    void DataCuentasParcialesNewRecord(data::DataSet& datos);

    std::unique_ptr<data::Query> qryReporte, qryTemp, qryTemp2;
    std::unique_ptr<data::DataSet> DataCuentasParciales;
    QString CuentaBase;
};

extern TDMReporte* DMReporte;
