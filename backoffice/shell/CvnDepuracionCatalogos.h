#pragma once
// The page "Catálogos" of the purge window: filter lines, the candidate list
// of articles or customers in this window's own work set, and the purge of
// the rows marked "S". The window (TfrmDepuracion) inherits it and lends it
// its status bar and its close.
#include <QString>
#include <memory>

#include "backoffice/shell/CvnDepuracionCatalogo.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

namespace data {
class DataSetModel;
class Query;
} // namespace data

class TDepuracionCatalogos {
public:
    TDepuracionCatalogos();
    virtual ~TDepuracionCatalogos();

    // Builds the page's widgets inside `pagina`; `ventana` is the window.
    void CreaPaginaCatalogos(QWidget* ventana, QWidget* pagina);
    void PreparaFiltrosArticulos();
    // The window's close: false keeps it open (a list is shown and the user
    // answered No); CatalogosCierra closes the queries and empties the work set.
    bool CatalogosPuedeCerrar();
    void CatalogosCierra();

    // --- handlers --------------------------------------------------------
    void rdgSeleccionArchivosClick();   // also "Inicia selección"
    void btnFiltroMaestroClick();
    void btnFiltroDetalleClick();
    void cmbFiltroCampoM1Change();
    void cmbFiltroCampoD1Change();
    void BitBtn1Click();                // "Obtener datos"
    void btnProcesarClick();            // "Depurar"
    void dbgDatosKeyDown(int tecla);    // F2 look-up, F4 toggle
    void dbgDatosDblClick();
    void MarcaRenglonesDepuracion();
    void dbgDatosTitleClick(int columna);
    void dbgDatosEnter();
    void dbgDatosExit();
    void mnuConfiguraProveedorClick();
    void mnuModificaEstatusArtculoClick();

    // --- own operations --------------------------------------------------
    void LimpiaFiltroMaestro();
    void LimpiaFiltroDetalle();
    void MuestraFormatoFecha(const QString& campo, bool detalle, QLabel* etiqueta);
    bool SeleccionaArticulos();
    bool SeleccionaClientes();
    bool DepuraCatalogoArticulos();
    bool DepuraCatalogoClientes();
    void LimpiaEstatus();
    void ColoreaTitulos();
    void MuestraTotalRegistros();

    depuracion::Catalogo Modo() const;
    const QString& IdSeleccion() const { return idSeleccion_; }
    const depuracion::TFiltroDepuracion& Filtro() const { return filtro_; }
    // The sorted column (field index) and its direction (" ASC" / " DESC").
    int ColumnaOrden() const { return columnaOrden_; }
    const QString& DireccionOrden() const { return direccionOrden_; }

    // --- widgets ---------------------------------------------------------
    QGroupBox* rdgSeleccionArchivos = nullptr;
    QRadioButton* rdbArticulos = nullptr;
    QRadioButton* rdbClientes = nullptr;
    QGroupBox* gbxFiltroReporte = nullptr;
    QGroupBox* grbMaestro = nullptr;
    QComboBox* cmbFiltroCampoM1 = nullptr;
    QComboBox* cmbFiltroCondicionMaestro = nullptr;
    QComboBox* cmbFiltroOperadorMaestro = nullptr;
    QLineEdit* edtFiltroValorM1 = nullptr;
    QLabel* lblFiltroFormatoFechaMaestro = nullptr;
    QPushButton* btnFiltroMaestro = nullptr;
    QGroupBox* grbDetalle = nullptr;
    QComboBox* cmbFiltroCampoD1 = nullptr;
    QComboBox* cmbFiltroCondicionDetalle = nullptr;
    QComboBox* cmbFiltroOperadorDetalle = nullptr;
    QLineEdit* edtFiltroValorD1 = nullptr;
    QLabel* lblFiltroFormatoFechaDetalle = nullptr;
    QPushButton* btnFiltroDetalle = nullptr;
    QPlainTextEdit* memInstruccion = nullptr;
    QPushButton* BitBtn1 = nullptr;       // "Obtener datos"
    QPushButton* btnProcesar = nullptr;   // "Depurar"
    QPushButton* BitBtn3 = nullptr;       // "Inicia selección"
    QPushButton* BitBtn2 = nullptr;       // "Esc Salir"
    QTableView* dbgDatos = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* mnuConfiguraProveedor = nullptr;
    QAction* mnuModificaEstatusArtculo = nullptr;

    std::unique_ptr<data::Query> qryDatosDepura;
    data::DataSetModel* dsDatosDepura = nullptr;

protected:
    // Supplied by the window.
    virtual void PanelEstado(int panel, const QString& texto) = 0;
    virtual void CierraVentana() = 0;

private:
    void PreparaModo(depuracion::Catalogo catalogo);
    bool HayLista() const;
    void CierraLista();
    void AbreLista();
    bool AgregaLinea(bool detalle);
    // The keys of the given grid rows, each once, with the mark of its first row.
    void CambiaMarcas(const QList<int>& renglones);
    bool EsMatriz() const;

    QWidget* ventana_ = nullptr;
    depuracion::TFiltroDepuracion filtro_;
    QString idSeleccion_;
    QString direccionOrden_ = QStringLiteral(" ASC");
    int columnaOrden_ = 0;
    int numeroCampos_ = 0;
};
