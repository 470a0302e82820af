#pragma once
// The common data module of the back office, point of sale, reports and
// exchange programs: the connections, the shared datasets and scratch
// queries, the two query helpers every SQL text runs through, and the
// article key. One instance per program (DMComun), kept until exit.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace data {
class Connection;
class Command;
class DataSet;
class Query;
} // namespace data

class TDMComun : public QObject {
    Q_OBJECT
public:
    explicit TDMComun(QObject* parent = nullptr);
    ~TDMComun() override;

    // Start of the module: reads the configuration and connects. False when
    // the program must stop (the step showed its own message).
    bool DataModuleCreate();
    void DataModuleDestroy();

    // --- query helpers -------------------------------------------------
    bool AbreConsulta(bool muestraError, bool registraError, data::Query& consulta,
                      const QString& sql, QString& error);
    bool EjecutaSQL(bool muestraError, bool registraError, const QString& sql, QString& error);

    // --- quantities and article keys -------------------------------------
    void MascaraCantidad(QString& mascara, double valor);
    void FormateaCantidad(QString& texto, double valor);
    void SeparaLlaveArticulo(const QString& llave, QString& codigo, QString& atributo1,
                             QString& atributo2);
    void UneLlaveArticulo(const QString& codigo, const QString& atributo1,
                          const QString& atributo2, QString& llave);

    // --- connections -------------------------------------------------------
    bool AbreConexion(int indice, const QString& sufijoNombre, const QString& cadenaBase,
                      const QString& usuario, const QString& clave);
    bool ConectaBaseDatos();
    bool ConectaPrincipal();
    void FechaHoraServidor(QDateTime& fechaHora);

    // --- point of sale -------------------------------------------------------
    bool LocalizaCotizacion(const QString& numero, const QString& orden);
    bool LocalizaCuentaCobrar(int numeroCliente, const QString& sucursalCliente,
                              int idMovimiento, const QString& estatus, QString& error);
    void PrecioVentaArticulo(const QString& codigo, double& precio);

    // The module's other services, each declared in its own file so that
    // their units stay apart: look-ups and promotions, till and general
    // data, schema upgrade, security data, start-up sequence, audit and
    // folios, movement look-ups and change log, rights, article services,
    // article search, stock dialogs, backup.
#include "core/datamodule/CvnDMComunBusquedas.inc"
#include "core/datamodule/CvnDMComunCaja.inc"
#include "core/datamodule/CvnDMComunEsquema.inc"
#include "core/datamodule/CvnDMComunSeguridad.inc"
#include "core/datamodule/CvnDMComunInicio.inc"
#include "core/datamodule/CvnDMComunOpera.inc"
#include "core/datamodule/CvnDMComunMovimientos.inc"
#include "core/datamodule/CvnDMComunDerechos.inc"
#include "core/datamodule/CvnDMComunArticulos.inc"
#include "core/datamodule/CvnDMComunBuscaArticulos.inc"
#include "core/datamodule/CvnDMComunExistencias.inc"
#include "core/datamodule/CvnDMComunRespaldo.inc"

    // Connection element 0 (postings, look-ups, EjecutaSQL).
    data::Connection* Conexion0() const;

    // --- connections ---------------------------------------------------------
    std::unique_ptr<data::Connection> ADOConnectionCorvanta;
    std::vector<std::unique_ptr<data::Connection>> Conexiones;
    std::unique_ptr<data::Connection> ADOConectOtraSucursal;
    std::unique_ptr<data::Command> ADOCommandOtraSucursal;
    std::unique_ptr<data::Command> ADOCommand;

    // --- table datasets (on the published connection, opened when a routine
    // reopens them with its own command) ----------------------------------
    std::unique_ptr<data::Query> DataGenerales, DataFunciones, DataUsuarios, DataDerechos,
        DataGrupos, DataCajas, DataPagos, DataImpresoras, DataMotivosCancela, DataCorteResumen,
        DataCorteEntregas, DataCorteDetalle, DataTipoMov, DataPromociones, DataClientes,
        DataArticulos, DataDefCategorias, DataPreciosVariables, DataImpuestos, DataComponentes,
        DataClientesGrupos, DataMovMaestro, DataMovDetalle, DataCotizaMaestro, DataCotizaDetalle,
        DataSeries, DataCategorias, DataClientesCobrarMaestro, DataClientesPuntos, DataSucursales,
        DataProvedores, DataProvedoresCostos, DataExistencias, DataConteosMaestros,
        DataConteosDetalles, DataPromocionesOtorgadas, DataClientesCobrarDetalle,
        DataPagosRestringidos, DataCostosDetalle, DataCostosMaestro, DataFarmacias,
        DataImportacionDescuentos, DataImportacionExcepciones, DataImportacionRangosPromociones,
        DataImportacionOfertas, DataPromocionesFinVenta;

    // --- work sets (in memory, defined by the routines that fill them) ------
    std::unique_ptr<data::DataSet> DataGridSeriesAsignadas, DataGridSeriesDisponibles,
        DataGridComponentes, DataBuscaArticulos;

    // --- scratch queries ---------------------------------------------------
    std::unique_ptr<data::Query> qryTemp, QryTemp1, qryCorte, QueryFechaDB, qryConcentrador,
        QryCambioPrecios, QueryPlanCompras, qryImportacionAutomatica, qryComponentes,
        QryPromocionesExcepciones, qryExistenciasTransito, QryFolios, QrySucursales;

    // Every dataset of the module by its name ("DataGenerales", "qryTemp"...).
    data::DataSet* DataSetPorNombre(const QString& nombre) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

extern TDMComun* DMComun;

// The text of a failing statement as the daily log receives it: the values
// of a statement that carries a password are masked.
QString TextoSQLParaBitacora(const QString& sql);
// The server's error text for that statement as the log receives it: when
// the statement carries a password, the values the message may echo are
// masked the same way.
QString TextoErrorParaBitacora(const QString& error, const QString& sql);
