/*
 * Holds the queries that report forms share, a data set of partial amounts, and look-ups in
 * cuentas_contables. Each look-up builds its SQL with quoted values, opens it through Abre on the
 * single qryTemp2, copies one field of the first row and closes the query, so a caller cannot keep
 * its own rows there across a look-up. Connections come from DMComun; a query built before that
 * module exists gets its connection at its first opening.
 */
#include "core/reporting/CvnDMReporte.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnTiposMovimientoLista.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

TDMReporte* DMReporte = nullptr;   // estado: proceso: the data module, made at start

namespace {

// Opens through the common module (errors shown and logged); a query without
// a connection takes the published one.
void Abre(data::Query& consulta, const QString& sql)
{
    // Without the common module nothing is opened, which is one reason the look-ups test Active()
    // before they read a field.
    if (!DMComun)
        return;
    if (!consulta.GetConnection())
        consulta.SetConnection(DMComun->ADOConnectionCorvanta.get());
    QString error;
    DMComun->AbreConsulta(true, true, consulta, sql, error);
}

} // namespace

TDMReporte::TDMReporte(QObject* parent)
    : QObject(parent)
    , qryReporte(std::make_unique<data::Query>())
    , qryTemp(std::make_unique<data::Query>())
    , qryTemp2(std::make_unique<data::Query>())
    , DataCuentasParciales(std::make_unique<data::DataSet>())
{
    setObjectName("DMReporte");
    data::Connection* conexion = DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
    for (data::Query* q : {qryReporte.get(), qryTemp.get(), qryTemp2.get()})
        q->SetConnection(conexion);
    qryReporte->SetName("qryReporte");
    qryTemp->SetName("qryTemp");
    qryTemp2->SetName("qryTemp2");

    data::DataSet& d = *DataCuentasParciales;
    d.SetName("DataCuentasParciales");
    d.AddField("CuentaBase", data::FieldType::String, 20);
    d.AddField("SubCuenta", data::FieldType::String, 20);
    d.AddField("SubCuentaPrevia", data::FieldType::String, 20);
    d.AddField("Nombre", data::FieldType::String, 60);
    d.AddField("ImporteParcial", data::FieldType::Float);
    d.AddField("ImporteParcialPrevio", data::FieldType::Float);
    d.AddField("TipoCuenta", data::FieldType::String, 1);
    d.AddField("NumDocumento", data::FieldType::String, 20);
    d.AddField("Rfc", data::FieldType::String, 15);
    d.CreateDataSet();
    // The handler captures this; the module owns the data set, so the two go away together.
    d.OnNewRecord = [this](data::DataSet& ds) { DataCuentasParcialesNewRecord(ds); };
    // The first instance publishes itself and a later one leaves the pointer alone; the destructor
    // clears it just when it points to the instance being destroyed.
    if (!DMReporte)
        DMReporte = this;
}

TDMReporte::~TDMReporte()
{
    if (DMReporte == this)
        DMReporte = nullptr;
}

void TDMReporte::CargaPagos(data::Query& consulta)
{
    Abre(consulta, "SELECT cod_pago, descripcion FROM pagos ORDER BY cod_pago");
}

void TDMReporte::TextoTodosMovimientos(QString& texto)
{
    ::TextoTodosMovimientos(texto);
}

void TDMReporte::ObtieneNombreCuenta(const QString& cuenta, const QString& sucursal,
                                     QString& nombre)
{
    // The account number is the fallback: it stays as the name when the opening fails or no row
    // matches.
    nombre = cuenta;
    Abre(*qryTemp2, "SELECT descripcion FROM cuentas_contables WHERE cuenta_poliza = " +
                        data::Quote(cuenta) + " AND sucursal = " + data::Quote(sucursal));
    if (qryTemp2->Active() && !qryTemp2->IsEmpty())
        nombre = qryTemp2->FieldByName("descripcion").AsString();
    qryTemp2->Close();
}

void TDMReporte::BuscaCuentaPorNombre(const QString& prefijo, const QString& sucursal,
                                      const QString& tipoCuenta, QString& cuenta)
{
    cuenta.clear();
    // A prefix of "Caj" gives the pattern "Caj%". When several accounts match, the order by
    // description decides which one is returned; no match leaves cuenta empty.
    QString sql = "SELECT cuenta_poliza FROM cuentas_contables WHERE descripcion like " +
                  data::Quote(prefijo + "%");
    // An empty type leaves the condition out, so accounts of either side can match.
    if (!tipoCuenta.isEmpty())
        sql += " AND tipo_cuenta=" + data::Quote(tipoCuenta);
    sql += " AND sucursal=" + data::Quote(sucursal) + " order by descripcion";
    Abre(*qryTemp2, sql);
    if (qryTemp2->Active() && !qryTemp2->IsEmpty())
        cuenta = qryTemp2->FieldByName("cuenta_poliza").AsString();
    qryTemp2->Close();
}

void TDMReporte::ObtieneTipoCuenta(const QString& cuenta, const QString& sucursal,
                                   QString& tipo)
{
    // An empty result means that the account was not found or the query did not open; the two
    // cases look the same to the caller.
    tipo.clear();
    Abre(*qryTemp2, "SELECT tipo_cuenta  FROM cuentas_contables WHERE cuenta_poliza = " +
                        data::Quote(cuenta) + " AND sucursal = " + data::Quote(sucursal));
    if (qryTemp2->Active() && !qryTemp2->IsEmpty())
        tipo = qryTemp2->FieldByName("tipo_cuenta").AsString();
    qryTemp2->Close();
}

void TDMReporte::DataCuentasParcialesNewRecord(data::DataSet& datos)
{
    // A new row takes the value CuentaBase has at that moment, so it has to be set before the row
    // is added.
    datos.FieldByName("CuentaBase").SetAsString(CuentaBase);
    datos.FieldByName("ImporteParcial").SetAsFloat(0);
}
