#pragma once
// Order reports: the options dialog (TfrmReportePedidos), the statement
// its options build and the four printed layouts with their running totals.
// The statement and the layouts are plain functions of the options, so the
// same run is made with or without the window.
#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/report/Report.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGrupoRadio;
class TRejillaTiposMovimiento;

namespace data {
class DataSet;
class Query;
enum class Kind;
} // namespace data

// Everything a run reads of the options.
struct TOpcionesReportePedidos {
    bool cerrados = true;             // "Cerrados" (else "Abiertos")
    QDate fechaIni, fechaFin;
    QString sucursal;                 // branch code (first word of the combo)
    QString sucursalTexto;            // the combo's text
    bool todosTipos = true;           // "Todos" of the type grid
    QStringList tipos;                // the selected codes
    int clasificacion = 0;            // entry index (-1 none)
    QString clasificacionTexto;       // its caption
    bool todoClasificacion = true;
    QString rangoIni, rangoFin;       // the range edits as shown
    QString filtroCombo;              // the additional filter's combo text
    QString filtroIni, filtroFin;     // its edits as shown
    bool impuestoCostos = false;      // the tax boxes
    bool impuestoPrecios = false;
    bool desglosarArticulos = true;
    bool desglosarPedidos = false;
    bool desglosarAtributos = false;
    bool generalDetallado = false;
    bool generalResumido = false;
    // How the amounts are stored (generales), read once per run.
    bool costosConImpuesto = false;
    bool preciosConImpuesto = false;

    bool General() const { return generalDetallado || generalResumido; }
    // A ticked tax box asks for the other presentation than the stored one.
    bool CostosSinImpuesto() const { return costosConImpuesto == impuestoCostos; }
    bool PreciosSinImpuesto() const { return preciosConImpuesto == impuestoPrecios; }
    // The additional filter's kind: "P" or "1".."6"; "" when it does not apply.
    QString TipoFiltro() const;
    // The kind's description (combo text from its third character, 30, trimmed).
    QString DescripcionFiltro() const;
};

// The statement of the options (values quoted through the one helper).
QString SentenciaReportePedidos(const TOpcionesReportePedidos& o, data::Kind tipo);
// The general report's ordering.
QString OrdenGeneral(const TOpcionesReportePedidos& o);

// The margin: (price / cost - 1) x 100 rounded to 2 decimals; 100 at cost 0.
double PorcentajeUtilidad(double costo, double precio);

// Renders the layout the options choose over the rows (positioned on their
// first row; left there afterwards). `copia` opens the attribute rows of
// the matrix (null: no matrix).
report::Document ImprimeReportePedidos(const TOpcionesReportePedidos& o, data::DataSet& filas,
                                       data::Query* copia = nullptr);

// The printer this till names for orders: cajas.impresora_pedidos of the
// row of gCaja, trimmed; empty when the till has none or cannot be read.
// The report prints on report::ResolvePrinter of it (else the default).
QString ImpresoraReportePedidos();

class TfrmReportePedidos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReportePedidos(QWidget* parent = nullptr);
    ~TfrmReportePedidos() override;

    QDateEdit* dtpFechaIni;
    QDateEdit* dtpFechaFin;
    QGroupBox* grbFechas;
    TGrupoRadio* rdgTipoPedido;
    QComboBox* cmbSucursal;
    TRejillaTiposMovimiento* GroupBox3;
    QCheckBox* cbxTipoMovimiento;
    QGroupBox* grbProcesarPor;
    TGrupoRadio* rgpClasificacion;
    QCheckBox* cbxTodoClasificacion;
    QLabel* lblClasificacionIni;
    QLabel* lblClasificacionFin;
    QLineEdit* edtClasificacionIni;
    QLineEdit* edtClasificacionFin;
    QGroupBox* grbFiltro;
    QComboBox* cmbCategorias;
    QLineEdit* edtCategoriaIni;
    QLineEdit* edtCategoriaFin;
    QGroupBox* grbImpuestos;
    QCheckBox* chbImpuestoCostos;
    QCheckBox* chbImpuestoPrecios;
    QCheckBox* chbDesglosarArticulos;
    QCheckBox* chbDesglosarPedidos;
    QCheckBox* chbDesglosarAtributosM;
    QCheckBox* chbGeneralDetallado;
    QCheckBox* chbGeneralResumido;
    QPushButton* BtnAceptar;
    QPushButton* BtnCancelar;
    std::unique_ptr<data::Query> QryPedidos;
    std::unique_ptr<data::Query> QryPedidosCopia;

    // What the last run showed and the statement it opened.
    report::Document Documento;
    QString UltimaSentencia;
    QString NombreImpresora;

    TOpcionesReportePedidos Opciones() const;
    void FormShow();
    void BtnAceptarClick();
    bool ValidaFechas();
    void GeneraReporte();
    void LlenaClasificacion();
    void LlenaFiltroAdicional();
    void HabilitaRango();
    void rgpClasificacionClick();
    void LlenaRango();
    void rdgTipoPedidoClick();
    void cbxTodoClasificacionClick();
    void cmbCategoriasExit();
    bool ValidaFiltro(QLineEdit* edit);
    void chbDesglosarArticulosClick();
    void chbGeneralDetalladoClick();
    void chbGeneralResumidoClick();

protected:
    void showEvent(class QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* objeto, class QEvent* evento) override;

private:
    void LlenaSucursales();
    void BuscaRango(QLineEdit* edit);
    void BuscaFiltro(QLineEdit* edit);
    bool FMostrada = false;
};
