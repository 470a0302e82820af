#pragma once
// The order window: a purchase order or a transfer between branches is
// created, edited, received or supplied and applied to stock. The order
// itself lives in DMPedidos; the window keeps its header controls, the line
// grid over DataGridPedido and the commands (each a QAction with its key,
// its availability and, where it has one, its right).
//
// Units: CvnCapturaPedidos.cpp (building, show, header and its rules,
// commands, closing), CvnCapturaPedidosRejilla.cpp (the grid: columns,
// colours, keys, search, F4, F5, F7, matrix and supplier clicks, loading),
// CvnCapturaPedidosGraba.cpp (F10 and F3).
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPushButton;
class QSerialPort;
class QTableView;
class QTimer;
class TDMPedidos;
class TDelegadoTeclas;
namespace data {
class DataSetModel;
}

// What the header check looks at: the mode, the order's branch and this
// branch, the operation's pide_provedor and tipo_movim, the three codes and
// whether the order is open.
struct TEncabezadoPedido {
    QChar modo = QLatin1Char('N');
    QString sucursalPedido;   // the order's branch (modes 'E' and 'R')
    QString estaSucursal;     // generales.numero_sucursal
    QString pideProvedor;
    QString tipoMovim;
    QString origen, destino, provedor;
    bool abierto = true;
};

// The first message the header gives before lines may be entered; empty
// when it passes.
QString MensajeIniciarOperacion(const TEncabezadoPedido& e);

class TfrmCapturaPedidos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCapturaPedidos(QWidget* owner = nullptr);
    ~TfrmCapturaPedidos() override;

    // --- header -----------------------------------------------------------------------------
    QComboBox* cmbOperacion;
    QComboBox* cmbProvedor;
    QComboBox* cmbSucursalOrigen;
    QComboBox* cmbSucursalDestino;
    QDateEdit* DTPFecha;
    QLineEdit* edtNumPedido;
    QLineEdit* MemoObservaciones;
    QLabel* lblIdPedido;
    QLabel* lblEstatus;
    QTableView* GridPedidos;
    QGroupBox* grbNumPedidos;
    QGroupBox* grpNumRecibeSurte;
    QGroupBox* grbTotal;
    QLabel* lblNumPedidos;
    QLabel* lblNumRecibeSurte;
    QLabel* lblTotal;
    QSerialPort* ComPortAnyPlaceIBM = nullptr;

    // --- commands -----------------------------------------------------------------------------
    QMenu* PMenuOpcionesVenta;
    QAction *mnuLocaliza, *mnuBusca, *mnuAfectar, *mnuEliminaRenglon, *mnuCaptura, *mnuSugiere,
        *mnuRecibeTodo, *mnuImprimir, *mnuEtiquetas, *mnuGuardar, *mnuTermina, *mnuCalculadora,
        *mnuMuestraComponentes, *mnuOfertasFarmacias, *mnuExportarFarmacias,
        *mnuImportarFarmacias, *mnuConfiguraProvedor, *mnuExportaPedido, *mnuModificaTipoUdes,
        *mnuModificaEstatus, *mnuMuestraFechas;

    // --- state --------------------------------------------------------------------------------
    // Lines deleted, received, captured or validated since the last save.
    bool LineasModificadas = false;
    // An order of another branch opened at the head office: looked at only.
    bool SoloLectura = false;
    // The order's branch (this branch for a new order), and its name.
    QString SucursalPedido;
    QString NombreSucursalPedido;

    // --- behaviour ----------------------------------------------------------------------------
    void FormShow();
    // the window's title for the mode (new, edit, receive or supply)
    void Titulo(QChar modo);
    bool PuedeIniciarOperacion();
    // The header counts as changed (lines or any of the seven values).
    bool EncabezadoModificado() const;
    void ActualizaBotones();        // the changed-state buttons
    void EstadoEncabezado();        // the header state (show, Esc, after an application)
    // A header combo's check as it is left (or by a save before): false
    // when refused (told, and the combo takes back its working value).
    bool cmbOperacionExit();
    bool SaleSucursalOProvedor(QComboBox* combo);
    // A header combo holds a code other than its working value (typed, not taken yet).
    bool CombosTecleados() const;
    // Something typed that no save has taken yet and the window would lose
    // by closing: the header changed (its plain fields as they stand, not
    // only as left), a header combo typed over, a cell open or left
    // unchecked.
    bool HayTecleado();
    void TerminaOperacion();        // Esc
    // F10 and F3: false when nothing was written.
    bool MnuGuardarClick();
    void MnuAfectarClick();
    // Asks the confirmation of F3; false stops.
    bool ConfirmaAfectacion(bool& faltante);
    // The saved lines of the order into the grid.
    void CargaRenglones();
    // Grid.
    void GridPedidosEnter();
    void GridPedidosExit();
    bool GridPedidosKeyDown(int tecla, Qt::KeyboardModifiers modificadores);
    // A command's key in an open cell: its value written and the line checked;
    // false when the line was refused (and the user told why).
    bool TerminaCeldaAbierta();
    // Before a save: a cell still open written, and the checks of the cells
    // left and not checked yet run; false when one was refused.
    bool TerminaPendientes();
    bool TienePendientes() const;
    void GridPedidosCellClick(int columna);
    void GridPedidosTitleClick(int columna);
    void ColumnasOperacion();       // columns for the mode and operation
    void TitulosMoneda();
    bool EditableCampo(int fila, const QString& campo) const;
    // Commands of the grid.
    void BuscaArticuloRejilla();
    void LocalizaRenglon();
    void EliminaRenglon();
    void RecibeTodo();
    void CapturaManual();
    void AplicaCapturaManual();     // the capture list DataCantidades onto the lines
    void ConfiguraProvedor();
    void MarcaProvedorMasBarato();
    void ModificaTipoUnidades();
    // The scanner's code into the current line, as Enter.
    void CodigoEscaneado(const QString& codigo);

    // Column of a field in the grid (-1 when none).
    int Columna(const QString& campo) const;
    QString CampoColumna(int columna) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Construye();
    void ConstruyeComandos();
    void LlenaCombos();
    void LlenaCombo(QComboBox* combo, const QString& sql, const char* codigo, const char* nombre,
                    int ancho, const QString& valor);
    void ReiniciaConjuntos();
    void EtiquetaEstatus();
    void RefrescaTotales();
    void BuscaEncabezado(QComboBox* combo);
    bool Abierto() const;
    QString TipoMovim() const;
    QString PideProvedor() const;
    void FijaCombo(QComboBox* combo, const QString& codigo, int ancho);
    void VisibilidadFarmacia();
    void HabilitaEncabezado(bool habilitado);
    // The date, number or remarks box's value into the working header.
    void TomaCampo(QWidget* w);
    // Validates the current line as the grid keys do; false when refused.
    bool ValidaRenglonActual(int modoAtributos);
    // The check of a cell the grid let go, on its own line (the code's
    // line ordered once, as Enter orders it); false when refused.
    bool RevisaCeldaDejada(const QModelIndex& celda);
    bool RevisaRenglon(const QString& campo);
    void AgregaRenglon();
    void EnfocaCelda(const QString& campo);

    TDMPedidos& p_;
    data::DataSetModel* modelo_ = nullptr;
    TDelegadoTeclas* delegado_ = nullptr;
    int filaEnRevision_ = -1;   // the line a check is running on
    QTimer* esperaScaner_ = nullptr;
    QString ordenRejilla_ = QStringLiteral(" ASC");
    bool mostrada_ = false;
    bool cerrando_ = false;
    bool enRejilla_ = false;
};

// The order window of the program: the open one (component name
// "frmCapturaPedidos") brought forward, or a new one; nullptr when it could
// not be made.
TfrmCapturaPedidos* AbreCapturaPedidos();
// Closes the open order window the way its own close goes (a change is
// asked about); false when it stays open (a save refused keeps it).
bool CierraCapturaPedidos();
