#pragma once
// The daily accounting entry window of the reports program: type, day and
// branch, generation, the two-column grid with audited amount edits, the
// sub-account editor, save and restore, the printed entry (with the day's
// statistics and the advances report) and the three export layouts. The
// entry itself is poliza::TPolizaContable; this window drives it.
#include <QWidget>
#include <memory>

#include "platform/report/Report.h"
#include "reports/CvnPolizaContable.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class TGrupoRadio;

namespace data {
class DataSetModel;
}

class TfrmRepPolizaIngreso : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRepPolizaIngreso(QWidget* parent = nullptr);
    ~TfrmRepPolizaIngreso() override;

    QTabWidget* PageControl;
    QWidget* tabPoliza;
    QWidget* tabError;
    QGroupBox* grbDatosPoliza;
    QDateEdit* dtpFechaIni;
    QComboBox* cmbSucursalIni;
    TGrupoRadio* rdgTipoPoliza;
    TGrupoRadio* rdgCosto;
    QGroupBox* grbParciales;
    QCheckBox* chbParciales;
    QCheckBox* chbDesglosarDoctosCredito;
    QCheckBox* chbDesglosarDescuentos;
    QCheckBox* chbDesglosarMermas;
    QPushButton* btnAgregar;
    QPushButton* btnGenerar;
    QPushButton* btnRecupera;
    QPushButton* btnImprimir;
    QPushButton* btnGuardar;
    QPushButton* btnExportar;   // the three export layouts, as in the pop-up menu
    QPushButton* BtnSalir;
    QTableView* dbgPoliza;
    data::DataSetModel* dsCuentas;
    QLineEdit* edtTotalCargos;
    QLineEdit* edtTotalAbonos;
    QPlainTextEdit* memError;
    QStatusBar* StBarCat;
    QLabel* Panel0;
    QLabel* Panel1;
    QMenu* PopupMenuOpciones;
    QAction* mnuAgregar;
    QAction* mnuMuestraSubCuentas;
    QAction* mnuGenerar;
    QAction* mnuRecupera;
    QAction* mnuImprimir;
    QAction* mnuGuardar;
    QAction* mnuExportaCorvanta;
    QAction* mnuExportaContPaq;
    QAction* mnuExportaCOI;

    // The entry (its grid is tdsCuentas, its partials DMReporte's).
    std::unique_ptr<poliza::TPolizaContable> Poliza;
    // The last printed entry (entry and advances as one document).
    report::Document Documento;

    void FormShow();
    void rdgTipoPolizaClick();
    void dtpFechaIniExit();
    void cmbSucursalIniExit();
    void btnGenerarClick();
    void btnRecuperaClick();
    void btnImprimirClick();
    void mnuGuardarClick();
    void btnAgregaCuentaClick();
    void mnuMuestraSubCuentasClick();
    void mnuExportaCorvantaClick();
    void mnuExportaContPaqClick();
    void mnuExportaCOIClick();
    void btnSalirClick();

    // Grid edits: may the amount column be edited (right 320 asked)?
    bool tdsCuentasBeforeEdit(int columna);
    // After an amount was posted: totals, save enabled, the audit row.
    void tdsCuentasAfterPost(int columna);
    // The amount cell of a side whose account has partials.
    bool TieneParciales(int renglon, int columna) const;

    // Builds the printed entry (and the advances report) into Documento.
    void LlenaDocumento();

protected:
    void showEvent(class QShowEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;
    void closeEvent(class QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    static bool TeclaDeForma(const class QKeyEvent& k);
    // the window's first (last) field a Tab (Shift+Tab) reaches
    QWidget* CampoExtremo(bool ultimo) const;
    void PreguntaGuardar();
    void ReiniciaPoliza();
    bool HayCuentasVentasCredito();
    void LlenaSucursales();
    void Localiza();
    void Opciones();
    void MuestraTotales();
    void MuestraEstatus(const QString& texto, int panel);
    void HabilitaAcciones(bool generada, bool restaurada);
    void ActualizaMemo();
    void ExportaArchivo(int formato);
    void GuardaHabilitado(bool habilitado);
    void LibreParaCerrar();

    bool FMostrada = false;
    bool FEdicionAutorizada = false;
    bool FPuedeCerrar = false;
    QChar FTipo = 'I';
    QString FSucursal, FNombreSucursal;
    QDateTime FInicio, FFin;
    QDate FDiaPicker;
};
