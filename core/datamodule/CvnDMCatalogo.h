#pragma once
// The data module of the catalogues: one query per catalogue form, the print
// query of those forms, work queries, and the small data operations the
// catalogue forms, purchasing, reports and the exchange engine share
// (existence checks, look-ups, duplicate checks, work tables, the stock
// matrix, import classification). Created after DMComun, on its published
// connection, and kept until exit (one instance, DMCorvanta).
//
// Every operation opens qryTemp (or its own query) through
// DMComun->AbreConsulta with the error shown and logged, and leaves qryTemp
// closed; a failed query counts as not found.
#include <QObject>
#include <QString>
#include <memory>

namespace data {
class DataSetModel;
class Query;
} // namespace data

class TDMCorvanta : public QObject {
    Q_OBJECT
public:
    // DMComun must exist: the queries live on its published connection.
    explicit TDMCorvanta(QObject* parent = nullptr);
    ~TDMCorvanta() override;

    // --- existence checks (true when the statement returns a row) ----------
    bool ExisteCaja(qint16 numero);
    bool ExisteNombreCaja(const QString& nombre);
    // Opens QryDoctoresAux and leaves it open; false without a query for an
    // empty licence.
    bool ExisteDoctor(const QString& cedula);
    bool ExisteCliente(int numeroCliente, const QString& sucursal);
    // tipoOperacion is cleared first.
    bool ExisteTipoMovimiento(const QString& codigo, QString& tipoOperacion);
    bool ExisteFormaPago(const QString& codigo);
    bool ExisteFuncion(const QString& idFuncion);
    bool ExisteGrupoUsuarios(const QString& grupo);
    bool ExisteImpresora(const QString& idImpresora);
    bool ExisteSucursal(const QString& sucursal);
    // tipoPoliza may be empty. descripcion is cleared first; tipoCuenta is
    // left as it was when not found.
    bool ExisteCuentaContable(const QString& cuenta, const QString& sucursal,
                              const QString& tipoPoliza, QString& descripcion,
                              QString& tipoCuenta);
    bool ExisteGrupoClientes(const QString& grupo);
    bool ExisteMotivoDevolucion(const QString& motivo);
    bool ExisteUsuario(const QString& usuario);
    bool GrupoTieneUsuarios(const QString& grupo);
    bool ExisteDefinicionCategoria(const QString& definicion);
    bool ExisteCategoria(const QString& definicion, const QString& categoria);
    bool ExisteImpuesto(const QString& impuesto);
    bool ExisteProveedor(const QString& proveedor);
    bool ExisteArticuloSucursal(const QString& articulo, const QString& atributo1,
                                const QString& atributo2, const QString& sucursal);
    bool ExistePromocion(const QString& promocion);
    bool ExisteProveedorArticulo(const QString& proveedor, const QString& articuloBase);
    bool ExistePagoRestringido(const QString& pago, const QString& movimiento);
    bool ExisteComponente(const QString& kit, const QString& componente,
                          const QString& atributo1, const QString& atributo2);
    bool ExisteSerie(const QString& articulo, const QString& serie);
    bool ExisteFolio(const QString& serie, int caja);
    bool ExistePrecioVariable(const QString& articulo, const QString& atributo1,
                              const QString& atributo2, const QString& sucursal, int cliente,
                              int grupoClientes, double cantidadMinima);
    bool ExistePromocionFinVenta(const QString& sucursal, const QString& idCategoria,
                                 const QString& categoria, int cliente, int grupoClientes,
                                 double importeMinimo, double cantidadMinima);
    // sucursal "TODAS" means the exceptions of every branch (empty).
    bool ExisteExcepcionImportacion(const QString& proveedor, const QString& sucursal,
                                    const QString& idCategoria, const QString& categoria);
    bool ExisteExcepcionRangoPromocion(const QString& proveedor, const QString& idCategoria,
                                       const QString& categoria);
    bool ExisteDescuentoImportacion(const QString& proveedor, const QString& idCategoria,
                                    const QString& categoria);
    bool ExisteCorrida(const QString& corrida);
    bool ExisteAtributoCorrida(const QString& corrida, const QString& atributo1,
                               const QString& atributo2);
    bool ExisteSustanciaArticulo(const QString& sustancia, const QString& articulo);

    // --- look-ups (the out text cleared first, empty when not found) --------
    void NombreGrupoClientes(const QString& grupo, QString& nombre);
    void NombreUsuario(const QString& usuario, QString& nombre);
    void BuscaNombreUsuario(const QString& usuario, QString& nombre);
    bool DescripcionArticulo(const QString& articulo, QString& descripcion);
    void NombreProveedor(const QString& proveedor, QString& nombre);
    void DescripcionDefinicion(const QString& definicion, QString& descripcion);
    void DescripcionCuentaContable(const QString& cuenta, const QString& sucursal,
                                   QString& descripcion);
    // Empty sucursal: this branch.
    void NombreCliente(const QString& numeroCliente, const QString& sucursal, QString& nombre);
    bool NombreSustancia(const QString& sustancia, QString& nombre);
    // Not cleared; unchanged when the article is not found.
    void SubcategoriasArticulo(const QString& articulo, QString& definicionAtributo1,
                               QString& definicionAtributo2);
    bool UsaBascula(const QString& articulo);
    qint16 DiasSinDepurar();
    // The barcode of the article's row without attributes at this branch.
    bool CodigoBarrasArticulo(const QString& articulo, QString& codigoBarras);
    bool PrecioExistenciaArticulo(const QString& articulo, const QString& atributo1,
                                  const QString& atributo2, const QString& sucursal,
                                  double& existencia, double& precio);
    bool PiezasPorEmpaque(const QString& articulo, const QString& atributo1,
                          const QString& atributo2, int& piezas);
    void TotalesComponentes(const QString& kit, double& totalPrecio, double& totalCostoPromedio,
                            double& totalCostoUltimaEntrada, double& totalCostoReposicion);
    // Codes of the department's taxes and "  (16%)" texts of their rates.
    void ImpuestosDepartamento(const QString& departamento, QString& codigoIva,
                               QString& textoIva, QString& codigoIeps, QString& textoIeps);
    // tipo "I" (VAT) or anything else (IEPS). False, with the description of
    // an article or category that uses the code, when it is in use.
    bool ImpuestoSinUso(const QString& impuesto, const QString& tipo, QString& descripcion);

    // --- duplicate checks (message shown; true when the value is taken) -----
    bool CodigoBarrasRepetidoEnArticulo(const QString& articulo, const QString& codigoBarras,
                                        const QString& atributo2);
    bool CodigoBarrasRepetido(const QString& articulo, const QString& codigoBarras);
    bool CodigoAlternoRepetido(bool muestraMensaje, const QString& articulo,
                               const QString& codigoAlterno);
    bool CodigoAlternoClienteRepetido(const QString& numeroCliente, const QString& codigoAlterno);

    // --- writes ---------------------------------------------------------------
    void AgregaFolio(const QString& serie, const QString& descripcion, int caja);
    // Work tables only (EsTablaDeTrabajo); any other name is refused with a
    // message and false.
    bool BorraTabla(const QString& tabla);

    // --- stock matrix by attributes (per-till work table) ------------------
    QString TablaMatricial() const;   // "tmp_reporte_matricial_" + gCaja
    // False when the table could not be created (already shown and logged).
    bool CreaTablaMatricial();
    void LlenaTablaMatricial(const QString& articulo);
    // Leaves qryArticuloMatriz open on the pivot, or closed when the article
    // has no attribute rows at this branch.
    void MatrizExistencias(const QString& articulo, const QString& definicionAtributo2);

    // --- import routines (exchange engine) ----------------------------------
    // Needs no module: the import calls it at the till too.
    // The field of an article's classification a column fills, in the order
    // AsignaCampoClasificacion takes them (0 the article, 1-6 the categories,
    // 7-8 the attribute definitions, 9-10 the attributes, 11 IVA, 12 IEPS);
    // kSinClasificacion for none. Asked once per column, the value assigned
    // per row by AsignaClasificacion.
    static constexpr int kSinClasificacion = -1;
    static constexpr int kClasificacionArticulo = 0;
    static int CampoClasificacion(const QString& tabla, const QString& campo);
    static void AsignaClasificacion(int campoClasificacion, const QString& valor, QString* destinos[13]);
    static void AsignaCampoClasificacion(const QString& tabla, const QString& campo,
                                  const QString& valor, QString& articulo, QString& categoria1,
                                  QString& categoria2, QString& categoria3, QString& categoria4,
                                  QString& categoria5, QString& categoria6,
                                  QString& definicionAtributo1, QString& definicionAtributo2,
                                  QString& atributo1, QString& atributo2, QString& codigoIva,
                                  QString& codigoIeps);
    bool HayExcepcionesArticulos(const QString& tabla);
    // sucursal "TODAS" counts as empty.
    bool ArticuloSinExcepcion(const QString& sucursal, const QString& proveedor,
                              const QString& categoria1, const QString& categoria2,
                              const QString& categoria3, const QString& categoria4,
                              const QString& categoria5, const QString& categoria6);

    // --- catalogue queries (the statement of each form at design time) -----
    std::unique_ptr<data::Query> qryCaja, qryCliente, qryFuncion, qryUsuario, qryGrupo,
        qryImpresora, qryDevolucion, qryTipoMovimiento, qryFormaPago, qryFolio,
        qryCategoriaDef, qryCategoriaMaestro, qryImpuesto, qryProveedor, qryPromocion,
        qryArticulo, qrySucursal, qryClienteGpo, qryCuentaContable, qryOrdenes, qryGeneral,
        qryPromocionOtorgada, qrySustanciasActivas, QryDoctores, qryClientesMonedero;

    // --- work queries (statement set by code) -------------------------------
    std::unique_ptr<data::Query> qryTemp, qryReporte, qryConsulta, qryArticuloMatriz,
        qryCapturaAtributos, qryDepuraMaestro, qryDepuraDetalle, QryExistencia,
        QryDoctoresAux, qryExportaBajas;

    // --- data sources (grid models; owned by the module) ---------------------
    data::DataSetModel* DSGrupo = nullptr;
    data::DataSetModel* DataSource1 = nullptr;           // qryArticulo
    data::DataSetModel* DSPromocionOtorgada = nullptr;
    data::DataSetModel* dsreporte = nullptr;
    data::DataSetModel* DSArticuloMatriz = nullptr;
    data::DataSetModel* DSQryCapturaAtributos = nullptr;
    data::DataSetModel* DSDepuraMaestro = nullptr;
    data::DataSetModel* DSDepuraDetalle = nullptr;
};

extern TDMCorvanta* DMCorvanta;

// Creates DMCorvanta (after DMComun). For the back office, reports, exchange
// and point-of-sale entries.
void CreaDMCorvanta();

// The work tables the module may drop or empty: a per-till table (a fixed
// prefix followed by a till number) or one of a few shared work tables.
// Names never come from typed text.
bool EsTablaDeTrabajo(const QString& tabla);
