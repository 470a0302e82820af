#pragma once
// The article master: articulos_maestro with its main stock row at this
// branch (both attributes empty) and the satellite tables. Opened under
// function 222; new, edit and delete need 223, which is also the function
// of its audit rows ("Artículo: " + code).
//
// Slices: CvnCatArticulo.cpp (widgets, opening, showing an article),
// CvnCatArticuloAtributos.cpp (the attribute box),
// CvnCatArticuloDuplica.cpp (Ctrl+D, the copy of an article),
// CvnCatArticuloListados.cpp (the listings but "General"),
// CvnCatArticuloSucursales.cpp (the head office's branch prices),
// CvnCatArticuloGuarda.cpp (new, edit, delete, accept, cancel and the save
// transaction), CvnCatArticuloReporte.cpp (the report-filter page, the
// listings and the scale file), CvnCatArticuloPrecios.cpp (margins,
// "Asignar Precios", the price in kits), CvnCatArticuloEtiquetasSeries.cpp
// (Ctrl+E, the labels of the article, and the serial-number search).
#include <QDate>
#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>

#include "backoffice/articles/CvnPreciosArticulo.h"
#include "backoffice/articles/CvnValidaArticulo.h"
#include "backoffice/base/ObjCatalogo.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QGroupBox;
class QAction;
class QSerialPort;
class QMenu;
class QTabWidget;
class QTimer;
class TConsultaSatelite;
class TRejillaDetalle;

namespace data {
class Connection;
class FieldBinding;
class Query;
} // namespace data

// The detail filter of the listings over the stock rows: field (one of the
// row's columns), condition (one of six) and value converted to the field's
// type and bound as parameter nombre. False with a message naming the field.
bool CondicionFiltroDetalle(const data::DataSet& renglon, const QString& alias, const QString& campo,
                            const QString& condicion, const QString& valorTexto, const QString& parametro,
                            data::Query& consulta, QString& texto, QString& mensaje);

// Texts the listings make from a row, alike for both database kinds: the
// start of a next price (day/month/year hour:minute, empty before 2001), a
// kit's component line, a variable price's branch, customers and range.
QString FechaInicioPrecio(const QVariant& fecha);
QString DescripcionComponenteKit(double cantidad, const QString& descripcion);
QString DescripcionPrecioVariable(const QString& sucursal, double cliente, double grupo, double minima,
                                  double maxima);

class TfrmCatArticulo : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatArticulo(QWidget* parent = nullptr);
    ~TfrmCatArticulo() override;

    // --- header ----------------------------------------------------------------
    QLineEdit *dbeClave = nullptr, *edtCodigoAlterno = nullptr, *dbeDescCorta = nullptr,
              *dbeDescLarga = nullptr, *edtCodigoBarras = nullptr, *edtPromocion = nullptr,
              *edtPromocionFija = nullptr, *edtIva = nullptr, *edtIEPS = nullptr, *dbeMoneda = nullptr,
              *dbePrecioVenta = nullptr, *dbeCostoPromedio1 = nullptr, *dbeExistenciaActual1 = nullptr,
              *dbeUdesEntrada = nullptr, *dbeUdesSalida = nullptr;
    QCheckBox *DBPideBascula = nullptr, *DBPideNumeroSerie = nullptr, *DBActivo = nullptr;
    QComboBox *cmbVentaBajoCosto = nullptr, *cmbDondeSeVende = nullptr, *cmbDescuentoClientes = nullptr,
              *cmbTipoArticulo = nullptr;

    // --- detail pages ------------------------------------------------------------
    QTabWidget* pagDetalle = nullptr;
    QWidget *tabClasificacion = nullptr, *tabProveedores = nullptr, *tabExistencia = nullptr,
            *tabComponentes = nullptr, *tabPrecio = nullptr, *TabSerie = nullptr, *TabGenericos = nullptr,
            *tabPreciosSucursales = nullptr;
    QComboBox* cmbProveedor = nullptr;
    QComboBox* cmbCatego[6] = {};
    QLabel* lblCatego[6] = {};
    QLabel* imgArticulo = nullptr;
    QPlainTextEdit* dbmObservaciones = nullptr;
    QDateEdit *dtpEntrada = nullptr, *dtpSalida = nullptr, *dtpVenta = nullptr, *dtpCompra = nullptr,
              *dtpCambioPrecio = nullptr;
    QLineEdit *dbeCostoPromedio = nullptr, *dbeUltimoCosto = nullptr, *dbeCostoReposicion = nullptr,
              *dbeLocFisica1 = nullptr, *dbeLocFisica2 = nullptr, *dbeExistencia = nullptr, *dbeMaximo = nullptr,
              *dbeReorden = nullptr;
    QCheckBox* dbcInventariable = nullptr;
    QComboBox* cmbTieneComponentes = nullptr;
    QLabel* lblTotalComponentes = nullptr;
    QLineEdit *dbeCobroMinimo = nullptr, *dbeUnidades = nullptr, *dbePuntos = nullptr, *dbeDiasEntrega = nullptr;
    // margins over the three costs (shown, never stored) and "Asignar Precios"
    QLineEdit *edtMargenPromedio = nullptr, *edtmargenUltimo = nullptr, *edtMargenReposicion = nullptr;
    QPushButton *btnAsignarPrecios = nullptr, *btnGeneraCodigosBarra = nullptr, *btnGenerarCorrida = nullptr;
    QComboBox* cmbCorrida = nullptr;   // the size runs, an empty item first
    QWidget* pnlSeries = nullptr;        // the serial search group
    QLineEdit *edtBuscaSerieNumero = nullptr, *edtSerieArticulo = nullptr;

    // --- report-filter page ------------------------------------------------------
    QButtonGroup* rgpReporte = nullptr;
    QCheckBox* cbxRepTodasArticulos = nullptr;
    QLineEdit *edtArtIni = nullptr, *edtArtFin = nullptr;
    QComboBox *cmbFiltroExistencia1 = nullptr, *cmbFiltroExistenciaCond1 = nullptr,
              *cmbFiltroExistenciaOper = nullptr, *cmbFiltroExistencia2 = nullptr,
              *cmbFiltroExistenciaCond2 = nullptr;
    QLineEdit *edtFiltroExistencia1 = nullptr, *edtFiltroExistencia2 = nullptr;
    QCheckBox* cbxAplicaFiltroAdicionalDetalle = nullptr;
    QLabel *lblFechaDetalle1 = nullptr, *lblFechaDetalle2 = nullptr;

    // The articles (the catalogue's rows): the form's own, so that nothing
    // of a closed form stays attached to a query that outlives it.
    std::unique_ptr<data::Query> qryArticulo;
    // The main stock row of the shown article at this branch (values kept in
    // memory; the save writes them), and its rows of every branch.
    std::unique_ptr<data::Query> qryExistencia, QryExi, QrySerieEntradas;
    // The satellite grids: each row written at once, with its traces.
    std::unique_ptr<TConsultaSatelite> qryComponente, qryProveedores, qryPrecioVariable, qrySeries, qryGenericos;
    TRejillaDetalle *dbgComponente = nullptr, *dbgProveedores = nullptr, *dbgPrecioVariable = nullptr,
                    *dbgSeries = nullptr, *dbgGenericos = nullptr;
    QSerialPort* ComPortAnyPlaceIBM = nullptr;
    // The attribute box (CvnCatArticuloAtributos.cpp): axes and this branch's attribute rows.
    QGroupBox* gbxAtributos = nullptr;
    QComboBox *cmbAtributo1 = nullptr, *cmbAtributo2 = nullptr;
    std::unique_ptr<TConsultaSatelite> qryAtr1;
    TRejillaDetalle* dbgAtributo1 = nullptr;
    QTabWidget* pagAtributo = nullptr;   // "Existencia" (the rows) and "Matricial"
    void MuestraAtributos(const QString& codigo);
    // A chosen axis (1 or 2) at combo item indice; leaving a combo.
    void CambiaEje(int eje, int indice);
    bool SaleEje(QComboBox* combo);
    // The header's own checks as a box is left; false refused (said why).
    bool edtCodigoBarrasExit();
    bool edtCodigoAlternoExit();
    // A barcode or alternate code the till would find first as another
    // article; true when refused. The field's own kind is checked first.
    bool CodigoDeOtroArticulo(const QString& texto, bool alterno);
    bool edtPromocionExit();
    // Branch prices (CvnCatArticuloSucursales.cpp): every stock row of the article.
    std::unique_ptr<TConsultaSatelite> qryPreciosSucursales;
    TRejillaDetalle* dbgPreciosSucursales = nullptr;
    QPushButton* btnAgregarSucursales = nullptr;
    QAction *mnuPreciosSucursalesSeleccionaOrigen = nullptr, *mnuPreciosSucTranfiere = nullptr,
            *mnuAgregarSucursal = nullptr;
    void AbrePreciosSucursales(const QString& codigo);
    void SeleccionaOrigenPrecios();
    void CopiaPreciosDesdeOrigen();
    void AgregaSucursalesArticulo();
    // Transfer between attribute rows (CvnCatArticuloTransfiere.cpp): the
    // grid's pop-up menu, the origin chosen and the transfer.
    QMenu* PopupMenuTransfiere = nullptr;
    QAction *mnuSeleccionaorigen = nullptr, *mnuTransfiere = nullptr;
    bool PopupMenuTransfierePopup(const QPoint& donde);
    void mnuSeleccionaorigenClick();
    void mnuTransfiereClick();
    struct OrigenTransferencia {
        QString atributo1, atributo2;
        double existencia = 0;
        qint16 factor = 1;
    } OrigenTransfiere;

    // Kept for the save: the price when Edit began, the kit totals.
    double PrecioAlEditar = 0;
    double TotalPrecioKit = 0, TotalCostoPromedioKit = 0, TotalCostoUltimaKit = 0, TotalCostoReposicionKit = 0;

    // --- operations ---------------------------------------------------------------
    // satelitesVigentes: the article just saved by an edit, whose satellite
    // rows the grids wrote themselves and still hold
    void MuestraDatosArticulo(bool satelitesVigentes = false);
    void AbreExistenciaPrincipal(const QString& codigo);
    // The rows of every branch of the article shown (QryExi).
    void LeeExistenciasSucursales();
    void HabilitaControles();
    void MuestraCategorias();
    void MuestraImpuestosDepartamento();
    void MuestraImagenArticulo();
    void MuestraTotalComponentes();
    void AbreSatelites(const QString& codigo);
    void HabilitaRejillas();
    TRejillaDetalle* GrabaRenglonesPendientes();
    TRejillaDetalle* rejillaRehusada_ = nullptr;   // the grid whose row stopped the last F3
    // The article the grids' rows belong to (the typed code while adding).
    QString CodigoArticulo() const;
    void mnuBuscaxBarrasClick();
    void sMnActualizarClick();
    bool dbeClaveExit();
    void dbeDiasEntregaExit();
    void AbrePuertoScanner();
    void CierraPuertoScanner();
    // Ctrl+E: label printing loaded with the shown article.
    void CargaArticulosEtiquetas();
    // The serial-number search (CvnCatArticuloEtiquetasSeries.cpp): "Buscar", F2
    // in its edits, the series grid placed on a number, the form moved to
    // the article that owns it.
    void BuscaSerie();
    void ConsultaSerie(QLineEdit* caja);
    bool UbicaSerie(const QString& articulo, const QString& numero);
    void MueveASerie(const QString& articulo, const QString& numero, QString& mensaje);
    // A scanned code (at most 80 bytes) into the focused code field.
    void RecibeScanner(const QByteArray& datos);
    void DuplicaArticulo();
    void ActualizaPrecioEnKits();
    // Margins (CvnCatArticuloPrecios.cpp): the margin of the shown price over
    // a cost into its edit; all three; a typed margin that proposes a price.
    void MuestraMargen(QLineEdit* margen, double costo);
    void MuestraMargenes();
    void CambiaMargen(QLineEdit* margen, double recordado, double costo);
    void btnAsignarPreciosClick();
    void btnGeneraCodigosBarraClick();
    void LlenaCorridas();
    void btnGenerarCorridaClick();

    // The listing chosen on the report page, by its index (0 "General").
    void ReporteGeneral();
    void ReportePrecios();
    void ReporteExistencias();
    void ReporteComponentes();
    void ReporteCostos();
    void GeneraArchivoBascula();
    QString DescribeFiltroDetalle() const;
    // One column of a listing: a field through its mask, or a text made from the row.
    struct ColumnaListado {
        QString titulo;
        QString campo;
        double ancho = 0;
        QString mascara;
        report::Expression expresion;
    };
    // The clock of the listings' dates (tests fix it); empty: now.
    report::Clock RelojReporte;
    // The detail filter X(alias, sin atributos) bound on consulta; false with
    // the message shown when a value does not convert.
    bool FiltroDetalleExistencias(const QString& alias, bool sinAtributos, const QString& sql,
                                  data::Query& consulta, QString& condicion);
    // The article range, the master filter and (detalle) the detail filter on
    // alias appended to sql; false with the message shown.
    bool CondicionesListado(data::Query& q, QString& sql, const QString& alias, bool detalle);
    // Opens q and previews its listing ("No existen datos para generar el reporte." when empty).
    void ImprimeListado(data::Query& q, const QString& titulo, bool precios, const QList<ColumnaListado>& columnas);

protected:
    bool RehusaOperacion(Operacion op) override;
    bool DespuesDeIniciar(Operacion op) override;
    void AntesDeRevisar() override;
    bool Valida(QString& mensaje, QWidget*& control) override;
    void EscribeControlesNoLigados() override;
    bool AntesDelRenglon(data::Connection& conexion, QString& error) override;
    bool DespuesDelRenglon(data::Connection& conexion, QString& error) override;
    void DespuesDeConfirmar() override;
    void AlCancelar(const QString& llaveTecleada) override;
    void MuestraRegistro() override;
    bool BuscaConsulta(QString& codigo) override;
    void SolicitaReporte() override;
    QString TextoAuditoriaRegistro() const override;
    void TeclaEnRejillaEnOperacion() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // Tab out of a detail grid: the record's next field, never a tab bar or
    // the page's scroll area.
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreaEncabezado();
    void CreaPaginas();
    void CreaPaginaReporte();
    void CreaRejillas();
    void CreaMargenes();
    void CreaPreciosSucursales();
    void CreaAtributos();
    void CreaTransferencia();
    void HabilitaAtributos();
    void HabilitaPreciosSucursales();
    double ValorExistencia(const QString& campo) const;
    double CostoDelMargen(QLineEdit* margen) const;
    ImpuestosMargen ImpuestosDelMargen() const;
    void CreaRejillaComponentes();
    void CreaRejillaProveedores();
    void CreaRejillaPreciosVariables();
    void CreaRejillaSeries();
    void CreaRejillaGenericos();
    void LlenaListas();
    void AsignaClasificacion();
    void CreaExistenciaSucursal();
    void NuevaExistenciaEnMemoria();
    bool BorraDatosArticulo(data::Connection& conexion, const QString& codigo, QString& error);
    bool GuardaExistenciaPrincipal(data::Connection& conexion, QString& error);
    bool EjecutaEn(data::Connection& conexion, const QString& sql, QString& error);
    bool ArticuloExiste(const QString& codigo);
    bool TieneExistencia(const QString& codigo);
    void LlenaRangoArticulos();
    void MuestraFechas();
    QString Departamento() const;
    ConsultasArticulo Consultas();
    // The header's values as the checks read them.
    DatosArticulo DatosTecleados() const;
    // One of the article's own checks in the save's table: a refusal empties
    // what it names and takes the focus to its box, on its page.
    Revision ReglaArticulo(RevisionArticulo revisa);
    void DeclaraRevisiones();

    data::FieldBinding* ligasExistencia_ = nullptr;
    QTimer* esperaScanner_ = nullptr;
    QString estadoGuardado_;
    QString codigoGuardado_;     // the code of the row being saved
    QString codigoNuevo_;        // the code whose rows this addition wrote
    // the stock rows a size run wrote while the article is being changed:
    // they are the record's, and F4 takes them away, except those that got
    // stock meanwhile (returned)
    QString articuloCorrida_;
    QList<QPair<QString, QString>> corridaGenerada_;
    QPair<QString, QString> ejesCorrida_;   // the run's axes, given to the record
    QList<QPair<QString, QString>> QuitaCorridaGenerada();
    bool precioDeKit_ = false;   // the kit's price total replaces the price
    QString ivaCodigo_, iepsCodigo_;
    QHash<QString, QStringList> impuestosDepartamento_;
    mutable QHash<QString, std::pair<double, double>> porcentajesImpuestos_;   // IVA and IEPS rates by "iva|ieps"
    QString codigoSatelites_;   // the article whose satellite lists are open
    QString codigoExistencias_;   // the article whose branch rows QryExi reads
    // The names the component and supplier grids show, read in one statement
    // for the rows of the article shown (by code as the database compares
    // it); a code typed afterwards is looked up by itself.
    QHash<QString, QString> descripcionesSatelites_, nombresSatelites_;
    bool nombresPendientes_ = false;   // opening: the names come after the rows
    void LeeNombresSatelites();
    void LeeNombres(const QStringList& componentes, const QStringList& provedores);
    // The supplier and date each serial number's purchase order shows, by
    // order, read the same way.
    QHash<int, std::pair<QString, QString>> pedidosSeries_;
    void LeePedidosSeries();
    std::optional<QString> usuarioCosto_;   // whose right to change the average cost was asked
    bool puedeCosto_ = false;
    bool mostrando_ = false;
    QString tituloAtributo1_ = QStringLiteral("Atributo1"), tituloAtributo2_ = QStringLiteral("Atributo2");
    bool refrescaTrasGuardar_ = false, actualizaKits_ = false, satelitesVigentes_ = false;
    QHash<QLineEdit*, double> margenes_;
    // the row whose price and promotion "Copia datos desde origen" copies
    struct OrigenPrecios {
        QString articulo, atributo1, atributo2, sucursal;
        double precio = 0;
        QString promocion;
    };
    std::optional<OrigenPrecios> origenPrecios_;   // each margin as read when its edit was entered
};
