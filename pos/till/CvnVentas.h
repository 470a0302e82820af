#pragma once
// The till's one main window: the operation selector, the sale grid, the
// command buttons, the cuts panel, the status bar and the timers of the
// background work. Two resting places: the selector, where an operation
// type is chosen, and the grid, where its lines are entered; moving from
// the first into the second starts the operation.
//
// The rules that decide what the window enables are plain functions below,
// so they are tested without a window.
#include <QColor>
#include <QDate>
#include <QHash>
#include <QKeySequence>
#include <functional>
#include <QDateTime>
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include "platform/sys/ParaPruebas.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPixmap;
class QPushButton;
class QSerialPort;
class QStatusBar;
class QTableView;
class QTimer;

namespace data {
class DataSetModel;
}

// --- rules of the window ---------------------------------------------------------

// The selector's text of an operation: trimmed code padded to 5 + trimmed
// description.
QString TextoOperacion(const QString& codigo, const QString& descripcion);

// The statement of the operation list (without the date-format prefix).
QString SentenciaOperaciones();

// What the command states depend on while an operation runs.
struct TEstadoOperacion {
    QString tipoOperacion;          // kind letter of the operation type
    bool devolucion = false;        // tipo_movim 'E'
    bool devolucionLibre = false;   // gDevolucionLibre
    bool bloqueada = false;         // reprint or a recovered global document
    bool hayCajero = false;
    bool monedaExtranjera = false;  // gSiglaMonedaExtranjera not empty
    bool ventaAsociada = false;     // gIdVentaAsociadaDevolucion above 0
    bool usaSeries = false;
    bool usaMesaRegalos = false;
    bool usaOrdenesServicio = false;   // gUsaOrdenesServicio
    bool farmacia027 = false;       // pharmacy switch and customer profile 027
};

// What the command states depend on in the selector.
struct TEstadoSelector {
    bool pideFondo = false;         // generales.pedir_fondo_inicio 'S'
    bool existeFAFD = false;
    bool existeFAFM = false;
    bool hayCajero = false;
    bool monedaExtranjera = false;
    bool usaMesaRegalos = false;
    bool usaMonedero = false;
};

// Names of the commands enabled (menu entries by their object names; a
// button follows its entry). Every command not named is disabled.
QSet<QString> ComandosSelector(const TEstadoSelector& estado);
QSet<QString> ComandosOperacion(const TEstadoOperacion& estado);

// Is the grid read-only for this operation? (before the return-of-a-sale
// exception, which the window applies itself)
bool GridSoloLectura(const QString& tipoOperacion, bool devolucion, bool bloqueada);

// Date-time of the day's global invoice asked for `fecha` at `ahora`.
QDateTime FechaHoraFacturaDia(const QDate& fecha, const QDateTime& ahora);
// Proposed date of the month's global invoice on the server's `hoy`: the
// last day of this month when today is that day, else of the previous one.
QDate FechaPropuestaFacturaMes(const QDate& hoy);
// Date-time of the month's invoice: the end of the chosen date's month
// unless that date is today (then the date with the current time).
QDateTime FechaHoraFacturaMes(const QDate& fecha, const QDateTime& ahora);

// The enabled button colour of a command button (design colours, BGR
// values as the configuration writes them); invalid for none.
unsigned ColorBotonDiseno(const QString& boton);

// What a sale line's cell colours depend on.
struct TColoresRenglon {
    int idComponente = 0;         // a kit component line
    QString quePromocion;
    int cuantosXUno = 0;
    int numArticGratis = 0;
    QString tipoRecuperado;       // 'O': recovered from a service order
    int folioRecuperado = 0;
};
// Background of the cell of `campo` (a field of DataGridVenta) on that line;
// invalid for the grid's own colour.
QColor ColorCeldaVenta(const QString& campo, const TColoresRenglon& renglon);

class TfrmVentas : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmVentas(QWidget* parent = nullptr);
    ~TfrmVentas() override;

    // --- header -----------------------------------------------------------------
    QWidget* PanelEncabezado;
    QLabel* imgLogoEmpresa;
    QGroupBox* grbLeAtiende;
    QLabel* DBNombreCajero;
    QLabel* DBNombreVendedor;
    QGroupBox* grbCliente;
    QLabel* DBNombreCliente;
    QGroupBox* grbOperacion;
    QLabel* LblReloj;
    QComboBox* cmbOperacion;

    // --- grid ---------------------------------------------------------------------
    QTableView* GridVentas;
    data::DataSetModel* ModeloGridVentas;

    // --- sale panel -----------------------------------------------------------------
    QWidget* PanelAyudaEdicionVenta;
    QLabel* ImagenArticulo;
    QGroupBox* grbNumArticulos;
    QLabel* DBNumArticulos;
    QGroupBox* grbTotal;
    QLabel* DbSubTotal;
    QWidget* Panel3;
    QPushButton *BtnF1, *BtnF2, *BtnF3, *BtnF4, *BtnF5, *BtnF6, *BtnF7, *BtnF8, *BtnF9, *BtnF10,
        *BtnF11, *BtnF12;
    QPushButton *btnRecuperaMostrador, *btnRecuperaOrden, *btnRecuperaVentas,
        *btnRecuperaCotizacion, *btnCambioDocumentos, *btnAbonoClientes, *btnSeriesArticulos,
        *btnTipoDeCambio;

    // --- cuts panel -----------------------------------------------------------------
    QGroupBox* PanelCortes;
    QPushButton *btnRetiroFondo, *btnAgregaFondo, *btnCortesFinTurno, *btnCorteDesglosado,
        *btnReimprimeCortes, *btnCorteFinDia, *btnArqueoCaja, *btnCortesFacturaFinDia,
        *btnCortesFacturaFinMes, *btnCortesSalir;

    QStatusBar* StatusBar1;
    QTimer *TimerReloj, *TimerCambiosPrecios, *TimerPreciosProgramados, *TimerImportacion;
    QSerialPort *ComPortAnyPlaceIBM, *ComPortBascula;

    // --- popup menu and its entries (object names as the handlers') ----------------
    QMenu* PMenuOpcionesVenta;
    QMenu* MnuCortesSub;
    QAction* Accion(const QString& nombre) const;   // nullptr when unknown

    // The article picture of the sale panel: shown scaled into the room the
    // panel has (never widening the window), hidden for a null picture.
    void MuestraImagenArticulo(const QPixmap& foto);

    // Status panel 0..2 text.
    CVN_PARA_PRUEBAS QString TextoPanel(int panel) const;
    void FijaPanel(int panel, const QString& texto);

    // --- state ------------------------------------------------------------------------
    bool IniciarOperacion = false;
    bool SelectorAbandonado = false;

    // --- published routines -----------------------------------------------------------
    bool IniciaOperacion(QObject* sender);
    bool RecuperaVentaPendiente();

    // --- routines of the window -------------------------------------------------------
    void CargaOperaciones();
    void AbreScanner();
    void CierraScanner();
    void AbreBascula();
    void CierraBascula();
    void NuevaOperacion();
    bool PuedeAbandonarOperacion();
    void MuestraTipoCliente();
    void MuestraTituloCodigo();
    void ColoreaBotones();
    bool PreparaOperacion();
    bool PreguntaTipoImpresion(QString& mensaje);
    bool PideClienteOperacion();
    // The scheduled-price run on this window's timers and status bar.
    void AplicaPreciosProgramados();

    // --- event handlers -----------------------------------------------------------------
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void cmbOperacionEnter();
    void cmbOperacionExit();
    // True when the key was handled (swallowed).
    bool cmbOperacionKeyDown(int tecla, Qt::KeyboardModifiers mods);
    // The selector holds a whole operation code the next typed key replaces.
    bool CodigoSelectorCompleto() const;
    void TimerRelojTimer();
    void TimerCambiosPreciosTimer();
    void TimerPreciosProgramadosTimer();
    void TimerImportacionTimer();
    void ComPortAnyPlaceIBMReceiveData();
    void StatusBar1Click();
    void imgLogoEmpresaClick();
    void MnuAsignaCajeroClick();

    void GridVentasEnter();
    // True when the key was swallowed.
    bool GridVentasKeyDown(int tecla, Qt::KeyboardModifiers mods);
    void GridVentasCellClick(int columna);

    // commands of the sale (sender: the button, the grid, the menu or null)
    void MnuBuscarClick(QObject* sender);
    void MnuTotalVentaClick();
    void MnuCancelaRenglonClick();
    void MnuDescuentoRenglonClick();
    void MnuTerminaOperacionClick(QObject* sender);
    void btnF11Click();
    void btnF12Click();
    void MnuVentaPendienteClick();
    void mnuRecuperaVentasClick();
    void MnuRecuperaCotizacionClick();
    void MnuBuscaClienteClick();
    void mnuConsultaClienteClick();
    void MnuModificaVendedorClick();
    void MnuModificaPrecioClick();
    // The line's quantity from the total wanted at its price.
    void MnuCantidadxTotalClick();
    void MnuMuestraSeriesClick();
    void mnuAgruparArticulosClick();
    void mnuMesaDeRegalosClick();
    void mnuModificaRecetaClick();
    void mnuMonederoConsultaSaldoClick();
    void mnuAyudaClick();
    void mnuEditaComponentesClick();
    void MnuRecuperaventasmostradorClick();
    void MnuRecuperaOrdenesDeServicioClick();
    bool DatosClienteCompletos();
    bool ValidaClienteOperacion(bool muestraMensaje);

    // cash and cut commands
    void BtnF1Click();
    void mnuCortesSalirClick();
    void MnuRecoleccionClick();
    void MnuCambiaDocumentoPorEfectivoClick();
    void mnuRetiroFondoInicioClick();
    void mnuAgregaFondoInicioClick();
    void MnuCortesFinTurnoClick();
    void mnuCortesArqueoDeCajaClick();
    void MnuCortesDesglosadoClick();
    void mnuCortesReimprimeClick();
    void mnuCortesFinDiaClick();
    void MnuCortesFacturaFinDiaClick(QObject* sender);
    void mnuFacturaFindeMesClick(QObject* sender);
    void MnuAbonosClientesClick(QObject* sender);
    void MnuAbreCajonClick();
    void mnuModificaTipodeCambioClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreaComponentes();
    void CreaMenu();
    QAction* AgregaAccion(QMenu* menu, const QString& nombre, const QString& texto,
                          const QKeySequence& atajo, std::function<void(QObject* origen)> accion,
                          QPushButton* boton = nullptr);
    void AplicaComandos(const QSet<QString>& habilitados);
    void HabilitaComando(const QString& nombre, bool habilitado);
    // Shows or hides a command's menu entry; its shortcut keeps working.
    void MuestraEnMenu(const QString& nombre, bool visible);
    // The column a new line asks first.
    int ColumnaRenglonNuevo() const;
    void RefrescaBuscaCliente();
    void ActualizaEncabezado();
    void EnfocaSelectorOGrid();
    void EnfocaGrid();
    bool SelectorEnEstado() const;
    bool GridEsSoloLectura() const;
    bool Bloqueada() const;
    QString CampoTipoMov(const char* campo) const;
    void InsertaRenglonVacio();
    void BorraRenglonActual();
    bool ValidaRenglon(bool agrupa, bool aceptaRecibos, bool* registrado = nullptr);
    void ManejaEnter();
    bool FacturaGlobal(QObject* sender, bool mes);
    // A fund movement of the cashier: authorised under funcion, posted as
    // codigo when the authorising user is the cashier (or "00").
    void RegistraFondo(const QString& codigo, double importe, int funcion, const QString& verbo);
    // The cut or count of the till: the cashier is released first (asked as
    // "... para obtener el " + que), then the cut search in its mode.
    void ObtieneCorteDelCajero(const QString& que, int funcion, int modo);
    int MinutosImportacion();

    bool primeraVez_ = true;
    int zona_ = 0;
    int escuchaVenta_ = -1;   // where the focus is: 1 selector, 2 grid, 3 elsewhere
    bool renglonRegistrado_ = false;
    bool validacionFallida_ = false;   // the last key's line validation refused the line
    bool cerrando_ = false;
    bool gridSoloLectura_ = false;
    // the grid's row and column as a click on it began (-1: none)
    int filaAntesDelClic_ = -1;
    int columnaAntesDelClic_ = -1;
    QLabel* paneles_[3] = {};
    QHash<QString, QAction*> acciones_;
    QHash<QString, QPushButton*> botonesAccion_;
    QHash<QMenu*, QList<QAction*>> ordenMenus_;   // every entry of each menu, in order
};

extern TfrmVentas* frmVentas;   // the window while it exists
