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
    // The reports' masks: quantities as MascaraCantidad, amounts with
    // gFormatoImporte when they have a fraction, else gFormatoEntero.
    void MascaraCantidadReportes(QString& mascara, double valor);
    void FormateaCantidadReportes(QString& texto, double valor);
    void FormateaImporteReportes(QString& texto, double valor);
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
    // The article's own price at this branch, set only when its row exists;
    // false with the database's error when it cannot be read.
    bool PrecioVentaArticulo(const QString& codigo, double& precio, QString& error);

    // --- look-ups and promotions (CvnDMComunBusquedas.cpp) -----------------------
    // Look-ups: each reopens its dataset on connection element 0 and answers
    // whether it holds the row (callers then read that dataset's fields).
    // Numbers of customers and groups below 0 mean "not given".

    // --- customers, groups, branches -------------------------------------
    bool LocalizaCliente(int numeroCliente, const QString& sucursal);
    bool LocalizaClientePorTarjeta(const QString& tarjeta, QString& error);
    bool LocalizaClientePorCodigoAlterno(const QString& codigo, QString& error);
    bool LocalizaClientePorRFC(const QString& rfc, QString& error);
    bool LocalizaGrupoClientes(int numeroGrupo);
    bool LocalizaSucursal(const QString& sucursal);
    bool ValidaSucursal(const QString& sucursal, QString& mensaje);
    // False (and the error text) when the statement failed.
    bool SiguienteNumeroCliente(const QString& sucursal, int& numero, QString& error);
    bool PagoRestringidoCliente(const QString& pago, const QString& numeroCliente,
                                const QString& sucursalCliente);

    // --- suppliers and their costs ---------------------------------------
    bool LocalizaProvedor(const QString& provedor);
    bool LocalizaCostoProvedor(const QString& provedor, const QString& articuloBase,
                               const QString& estatus, QString& error);
    bool BuscaCostoMenorOtroProvedor(const QString& articuloBase, const QString& provedorExcluido,
                                     QString& error, double costo);
    bool LocalizaCostosArticulo(const QString& articuloBase);
    void EstatusCostoProvedor(const QString& provedor, const QString& articuloBase,
                              QString& estatus);

    // --- articles, stock, variable prices, categories ---------------------
    // Give exactly one of the three keys.
    bool LocalizaArticulo(const QString& codigo, const QString& codigoBarras,
                          const QString& codigoAlterno, QString& error);
    // By bar code when one is given, otherwise by article and attributes.
    bool LocalizaExistencia(const QString& codigo, const QString& atributo1,
                            const QString& atributo2, const QString& codigoBarras,
                            const QString& sucursal, QString& error);
    // Empty texts and numbers below 0 add no condition; cantidad below 0 no
    // quantity range; sucursal "Todas" only the rows for every branch.
    bool BuscaPreciosVariables(const QString& codigo, const QString& atributo1,
                               const QString& atributo2, const QString& sucursal,
                               int grupoClientes, int numeroCliente,
                               const QString& sucursalCliente, double cantidad);
    bool LocalizaCategoria(const QString& definicion, const QString& categoria,
                           QString& mensaje);
    bool LocalizaDefinicionCategoria(const QString& definicion);
    // The database error, when there is one, goes to *error.
    bool DescripcionArticulo(bool corta, const QString& codigo, QString& descripcion,
                             QString* error = nullptr);
    bool BuscaArticuloPorDescripcion(QString& texto, QString& codigo, QString* error = nullptr);
    // Stock committed to counter sales, service orders and layaways not yet
    // delivered (only for inventariable "S"), and what is left.
    void ExistenciaDisponible(const QString& codigo, const QString& atributo1,
                              const QString& atributo2, double existencia,
                              const QString& inventariable, double& enMostrador,
                              double& enOrdenes, double& enApartados, double& disponible);

    // --- promotions ---------------------------------------------------------
    bool LocalizaPromocion(const QString& codigo);
    bool PromocionExcluida(const QString& codigo, const QString& sucursal);
    bool EvaluaPromocion(const QString& promocion, const QString& sucursal,
                         const QString& articulo, double cantidad, double precio,
                         bool aplicaDescuentoCliente, QString& promocionAplicada,
                         QString& articuloRegalo, double& porcentaje, double& porcentaje2,
                         double& importe, int& piezasGratis, int& piezasRegalo);

    // --- dataset handlers -----------------------------------------------------
    // Adds the calculated fields of DataArticulos, DataExistencias and
    // DataPreciosVariables with their handlers (once; kept across reopens).
    void PreparaCamposCalculadosBusquedas();
    void DataArticulosCalcFields(data::DataSet& dataSet);
    void DataExistenciasCalcFields(data::DataSet& dataSet);
    void DataPreciosVariablesCalcFields(data::DataSet& dataSet);

    // --- till registration and general data (CvnDMComunCaja.cpp) -----------------
    // Finds (or creates) this workstation's row of cajas: gCaja, gNombreCaja,
    // gFormaIdentificacion. False when the program must stop (shown).
    bool RegistraCaja();
    // DataCajas on the till by name, or by number when the name is empty;
    // true when exactly one row.
    bool LocalizaCaja(int numero, const QString& nombre);
    // Highest numero + 1 (1 on an empty table).
    bool SiguienteNumeroCaja(int& numero);
    // DataGenerales on the general row and the values taken from it; on an
    // empty table the default company row and branch are inserted instead.
    bool CargaGenerales();
    // CargaGenerales after the general data changed, plus the exchange
    // separator and the exchange files' extension.
    bool RecargaGenerales();

    // --- schema upgrade and data upgrades (CvnDMComunEsquema.cpp) ----------------
    // False (and a message naming both versions) when the database was
    // stamped by a newer program: nothing may run over it. The start-up
    // calls it right after connecting; ActualizaEsquema calls it too.
    bool VerificaVersionBaseDatos();
    // The schema upgrade; true when the last statement that counts for the
    // chain succeeded. Loads the general data on the way (CargaGenerales).
    bool ActualizaEsquema();
    // End of the schema upgrade: one-time data fixes, and the tables of
    // customer profile 002. Each keeps the chain's error text in `error`.
    void CorrigeDatosEsquema(QString& error);
    void EsquemaPerfil002(QString& error);
    // Stamps the schema's version once its upgrade went through, after
    // marking where the data upgrades stand (actualizaciones_pendientes), so
    // a data upgrade that fails never makes a schema step run again.
    // ActualizaEsquema calls it; true when stamped.
    bool EstampaEsquema();
    // The data upgrades after the second till registration, each above its
    // own mark and moving it as it goes; true when none failed.
    bool ActualizaDatosVersion();
    // The version stamp of every start, never over a higher version; once
    // the data upgrades went through it also clears their mark. True when
    // nothing is owed.
    bool GrabaVersionBaseDatos();

    // Results of this start's upgrade, read by the stamp.
    bool EsquemaActualizado = false;
    bool EsquemaEstampado = false;
    bool DatosVersionActualizados = false;
    // Where the data upgrades stand (read by ActualizaEsquema).
    double VersionDatos = 0;

    // --- security functions, users, groups, rights, printers (CvnDMComunSeguridad.cpp) ---
    // Each reopens its dataset on connection element 0; true when exactly
    // one row (errors shown).
    bool LocalizaFuncion(int idFuncion);
    bool LocalizaUsuario(const QString& usuario);
    bool LocalizaDerecho(const QString& grupoUsuario, const QString& clave, int idFuncion);
    // The seeding of every start: supervisor, the 282 functions, default
    // groups and rights (default users only into a database without users). False when the program must stop (shown).
    bool VerificaFunciones();
    // Supervisor "00" and all of his rights; a database without any user
    // also gets the default users (kUsuariosIniciales). False only when he
    // is missing and cannot be created.
    bool VerificaSupervisor();
    // Writes the functions and the supervisor's rights, then the default
    // groups and group rights. False when a statement of the
    // functions or the supervisor's rights failed (each one shown).
    bool RegistraFunciones();
    // The four default printer definitions, when missing. Errors ignored.
    void RegistraImpresorasDefault();

    // --- start-up sequence (CvnDMComunInicio.cpp) --------------------------------
    bool InicioConPresentacion();
    bool SecuenciaInicio();
    void VerificaEnvioMovimientos();
    bool IniciaAutorizacionBancaria(bool muestraMensajes, QString& mensaje);

    // The data module's barcode scanner: a keyboard wedge.
    void ConfiguraScanner();
    void CierraScanner();
    void ReconectaScanner();
    void TecleaTexto(const QString& texto);
    void ComPortScanerSeriaReceiveData();
    bool ScannerActivo = false;
    class QSerialPort* ComPortScanerSerial = nullptr;

    // Customer-profile switches.
    bool EsPerfil001();
    bool EsPerfil002();
    bool EsPerfil027();
    bool EsPerfil034();
    bool EsPerfil037();
    bool EsPerfil059();

    // Progress texts of long start-up steps (the splash shows them).
    void MuestraProgresoInicio(const QString& texto);

    // --- audit trail (CvnDMComunOpera.cpp) ---------------------------------------
    // One auditoria row when the function is audited (fun_funciones.
    // registra_auditoria 'S'), on connection element 0; datos is emptied once
    // the row is written. Two uses in the same second get distinct times; a
    // row that cannot be written is logged. ::RegistraAuditoria (core/
    // datamodule/CvnDMOperaAuditoria.h) is the same on DMComun.
    void RegistraAuditoria(qint16 idFuncion, const QString& usuario, const QString& operacion,
                           QString& datos);

    // --- movement, cut and quotation look-ups (CvnDMComunMovimientos.cpp) --------
    // The year's highest folio_plan of the branch + 1 (1 for none). Inside an
    // open transaction on connection element 0 the number is taken: read
    // under the numbering lock, kept until the caller commits the plan row.
    // Outside one it is a proposal only (what the plan form shows).
    bool SiguienteFolioPlan(const QString& ano, const QString& sucursal, int& folio,
                            QString& error);
    // The branch's next order number (highest id_pedido + 1, 1 for none),
    // read under the numbering lock in the caller's open transaction on
    // that connection and kept until it commits; without one it refuses.
    bool SiguienteIdPedido(data::Connection& conexion, const QString& sucursal, int& numero,
                           QString& error);
    // Texts add a condition when not empty, numbers and date when above 0.
    bool LocalizaMovimiento(const QString& sucursal, const QString& tipoOpera,
                            const QString& codMovimiento, const QDateTime& fechaHoraMovim,
                            int idMovimiento, int numDocumento, int numFactura,
                            const QString& serieFactura);
    // With incluyeDevoluciones above 0, also the lines of this branch that
    // return the movement.
    bool LocalizaDetalleMovimiento(int idMovimiento, int incluyeDevoluciones,
                                   const QString& sucursal);
    bool LocalizaDetalleCorte(const QString& sucursal, const QString& cajero,
                              const QDateTime& fechaHoraCorte, const QDateTime& fechaHoraMovim,
                              int folioCorte, int idMovimiento, int numApartado);
    bool LocalizaDetalleCotizacion(int numCotiza);
    // Give exactly one of the two ids (above 0).
    bool ActualizaSeriesAsignadas(int idVenta, int idPedido, QString& error);
    bool ActualizaFacturaMovimiento(const QString& sucursal, int idMovimiento, int numFactura,
                                    int numFacturaFin, int numCliente,
                                    const QString& sucursalCliente, const QString& serie,
                                    const QString& concepto, const QString& observaciones,
                                    const QDateTime& fechaHoraFactura, QString& error);

    // Calculated fields and handlers of the movement, cut and quotation
    // datasets (once; kept across reopens).
    void PreparaCamposCalculadosMovimientos();
    void DataMovMaestroAfterScroll(data::DataSet& dataSet);
    void DataMovMaestroCalcFields(data::DataSet& dataSet);
    void DataMovDetalleCalcFields(data::DataSet& dataSet);
    void DataCotizaMaestroAfterScroll(data::DataSet& dataSet);
    void DataCotizaMaestroCalcFields(data::DataSet& dataSet);
    void DataCotizaDetalleCalcFields(data::DataSet& dataSet);
    void DataCorteDetalleCalcFields(data::DataSet& dataSet);

    // --- change log for the head office --------------------------------------
    void RegistraArticuloModificado(const QString& articulo, const QString& accion);
    void RegistraModificacion(const QString& idTabla, const QString& codigo1,
                              const QString& codigo2, const QString& accion,
                              const QString& sucursalMatriz);
    void RegistraMovimientoModificado(int idMovimiento, const QString& accion);

    // --- the monthly invoice archive ---------------------------------------
    void RespaldaCFDsMes(QString& mensaje, const QDate& fecha);

    // --- counts and cost changes (CvnDMComunArticulos.cpp) -----------------------
    // Calculated fields and handlers of the count and cost-change datasets
    // (once; kept across reopens). The opening methods below call it; a form
    // that opens DataConteosDetalles or DataCostosDetalle itself calls it
    // first.
    void PreparaCamposCalculadosArticulos();
    // DataConteosMaestros from the minute desde to the minute hasta, both
    // whole (one minute: that stock-taking alone); empty branch or count: any. Database errors leave it closed.
    void AbreConteos(const QString& sucursal, const QString& conteo, const QDateTime& desde,
                     const QDateTime& hasta);
    // DataCostosMaestro: the days desde..hasta, or exactly the minute desde
    // when hasta is not valid; empty texts and an invalid desde add no
    // condition.
    void AbreCambiosCostos(const QString& provedor, const QString& sucursal,
                           const QDateTime& desde, const QDateTime& hasta);
    // "campo: valor " for every data field whose value differs from its value
    // before the current edit, appended to texto.
    void CamposModificados(const data::DataSet& dataSet, QString& texto);
    // The article and its stock row of that branch (gSucursal when empty).
    bool DatosCostoArticulo(const QString& articulo, const QString& atributo1,
                            const QString& atributo2, const QString& sucursal,
                            QString& descripcion, double& costoPromedio,
                            double& costoUltimaEntrada, double& costoReposicion,
                            double& precioVenta);
    // After a supplier's cost change was applied: price-range promotions
    // (pharmacies) and the head-office change log of its articles. A
    // document of one branch (empty: every branch) applied at another: its
    // lines are the document's, its stock rows the application's.
    void ProcesaCambioCostos(const QString& sucursalDocumento, const QString& sucursalAplicacion,
                             const QString& provedor, const QDateTime& fechaCambio);
    // fecha_cambio of the newest imported price change (of those with that
    // revisado when it is given). A database error gives false and *error.
    bool UltimoCambioPreciosImportado(const QString& revisado, QDateTime& fecha,
                                      QString* error = nullptr);

    void DataConteosMaestrosCalcFields(data::DataSet& dataSet);
    void DataConteosDetallesCalcFields(data::DataSet& dataSet);
    void DataConteosDetallesBeforePost(data::DataSet& dataSet);
    void DataCostosMaestroCalcFields(data::DataSet& dataSet);
    void DataCostosDetalleCalcFields(data::DataSet& dataSet);
    void DataCostosDetalleBeforePost(data::DataSet& dataSet);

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
};

extern TDMComun* DMComun;

// The text of a failing statement as the daily log receives it: the values
// of a statement that carries a password are masked.
QString TextoSQLParaBitacora(const QString& sql);
// The server's error text for that statement as the log receives it: when
// the statement carries a password, the values the message may echo are
// masked the same way.
QString TextoErrorParaBitacora(const QString& error, const QString& sql);
