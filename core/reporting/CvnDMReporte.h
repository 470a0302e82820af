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

    // Opens consulta on the movement types of the filter code ("VAT", "VATB",
    // "VATO", "VM", "NoM", "MOV"; any other or empty: every type), ordered by
    // code. A query without a connection gets the published one.
    static void CargaTiposMovimiento(data::Query& consulta, const QString& codigo);
    // The statement CargaTiposMovimiento opens (profile 002 adds kind 'J').
    static QString SentenciaTiposMovimiento(const QString& codigo, bool perfil002);
    void CargaPagos(data::Query& consulta);
    // The codigo_movimiento of every row the grid marks selected, each
    // followed by a comma (quoted when comillas); the set is left on the
    // first selected row, or on its first row when none is selected.
    static void CodigosSeleccionados(bool comillas, data::DataSet& datos, QString& lista,
                                     QTableView& grid);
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
