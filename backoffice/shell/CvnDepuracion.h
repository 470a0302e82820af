#pragma once
// The back office's purge window ("Depuración", function 270): the page
// "Catálogos" (TDepuracionCatalogos) and the page "Movimientos", which
// deletes the history older than a chosen day from the checked areas, for
// one branch or all. Each area is its own transaction (CvnDepuracionAreas):
// an area that fails is rolled back and stays checked, the others run.
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include "backoffice/shell/CvnCatalogos.h"
#include "backoffice/shell/CvnDepuracionCatalogos.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;

class TfrmDepuracion : public QWidget, public IFormaMenuCatalogos, public TDepuracionCatalogos {
    Q_OBJECT
public:
    explicit TfrmDepuracion(QWidget* parent = nullptr);
    ~TfrmDepuracion() override;

    bool EnEdicion() const override { return false; }

    QTabWidget* PageControl1;
    QWidget* TabSheet1;   // "Catálogos"
    QWidget* TabSheet2;   // "Movimientos"
    QDateEdit* dtpFechaDepura;
    QComboBox* cbxSucursal;
    QGroupBox* gbxInformacion;
    QCheckBox *chbMovimientos, *chbPedidos, *chbCortes, *chbClientesCargos, *chbClientesFrecuentes,
        *chbCambioCostos, *chbAuditoria, *chbConteos, *chbCotizaciones, *chbEntregasOrvalia, *chbOrdenes,
        *chbMostrador, *chbApartados, *chbOfertas, *chbCuentasPagar, *chbConcentradorEstatus,
        *chbMovimientosMonedero, *chbAvisosImportacion;
    QPushButton* BtnAceptar;
    QPushButton* BtnCancelar;
    QStatusBar* StatusBar;
    QLabel* PanelEstado0;
    QLabel* PanelEstado1;

    // The check box of area 1 .. 18.
    QCheckBox* CasillaArea(int area) const;

    void FormCreate();
    void FormShow();
    void PageControl1Change();
    // On leaving the date box: a day after the latest allowed one is set
    // back, with its notice. False when it was.
    bool dtpFechaDepuraChange();
    void BtnAceptarClick();
    void BtnCancelarClick();

    void MuestraEstatus(const QString& texto);
    QDate FechaMaximaDepuracion() const;

    // One area each; true when it was purged (a failure was shown).
    bool DepuraMovimientos(const QString& sucursal);
    bool DepuraPedidos(const QString& sucursal);
    bool DepuraCortes(const QString& sucursal);
    bool DepuraClientesCargos(const QString& sucursal);
    bool DepuraClientesFrecuentes(const QString& sucursal);
    bool DepuraCambiosCostos(const QString& sucursal);
    bool DepuraAuditoria(const QString& sucursal);
    bool DepuraConteos();
    bool DepuraCotizaciones();
    bool DepuraEntregasRegalos();
    bool DepuraOrdenes();
    bool DepuraMostrador();
    bool DepuraApartados();
    bool DepuraOfertas();
    bool DepuraCuentasPagar();
    bool DepuraConcentradorEstatus(const QString& sucursal);
    bool DepuraMovimientosMonedero(const QString& sucursal);
    bool DepuraAvisosImportacion();

protected:
    void PanelEstado(int panel, const QString& texto) override;
    void CierraVentana() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs one area with its progress text; on failure shows the label and
    // the error and leaves the box checked, on success unchecks it.
    bool CorreArea(int area, const QString& sucursal);
    // The run of one checked area by its number.
    bool DepuraAreaNumero(int area, const QString& sucursal);
    QString TamanoBaseDatos() const;

    QList<QCheckBox*> casillas_;   // area n at n - 1
    bool mostrada_ = false;
    bool cerrada_ = false;
};
