#pragma once
// The frame every report window follows: the hidden parameter page with the
// period, the branch range and the movement-type grid with its "Todos" box;
// Aceptar shifts the period to business days, checks it, builds one
// statement, opens it through DMComun->AbreConsulta and, on rows, fills the
// heading and the list of days without data and opens the preview of the
// rendered report on the till's report printer. After every run the query
// is closed and the report's work table, if it has one, is dropped, also
// when the run failed. While a report window exists the mouse wheel moves
// the focused grid or list one row per step.
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "platform/report/Report.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QVBoxLayout;

namespace data {
class DataSetModel;
class Query;
} // namespace data

// The clock of the reports' "Fecha emisión:  " (tests set it).
extern QDateTime (*gRelojReportes)();

// Display masks of the reports through the system's own formatters.
QString FormateaValorReporte(const QVariant& valor, const QString& mascara);

class TfrmRepBase : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRepBase(QWidget* parent = nullptr);
    ~TfrmRepBase() override;

    // --- parameter page ---------------------------------------------------
    QStackedWidget* PageControl;
    QWidget* TbShtParametros;
    QWidget* TbShtReporte;
    QDateEdit* dtpFechaIni;
    QDateEdit* dtpFechaFin;
    QGroupBox* grbSucursales;
    QCheckBox* cbxTodosSucursal;
    QLabel* lblSucursalIni;
    QLabel* lblSucursalFin;
    QComboBox* cmbSucursalIni;
    QComboBox* cmbSucursalFin;
    QGroupBox* grbTiposMovimiento;
    QCheckBox* cbxTipoMovimiento;
    QTableView* dbgTiposMovimiento;
    QPushButton* btnAceptar;
    QPushButton* btnSalir;

    std::unique_ptr<data::Query> qryTipoMovimiento;
    std::unique_ptr<data::Query> qryMOvimientos;
    data::DataSetModel* DSTipoMovimiento;

    QDateTime FFechaInicial;
    QDateTime FFechaFinal;
    bool FMarcarTodos = false;

    // --- what the last run showed (the preview's page model) -------------
    report::Document Documento;
    QString NombreImpresora;          // the printer the preview was given
    QString UltimaSentencia;          // the report's statement of the last run

    // --- handlers -----------------------------------------------------------
    void FormShow();
    virtual void btnAceptarClick();
    // Aceptar's run: period, checks, statement, heading and the rendered
    // Documento, then the preview when asked. True when there is a document
    // (for printing or exporting without the preview).
    bool EjecutaReporte(bool conVistaPrevia);
    void cbxTodosSucursalClick();
    void cmbSucursalIniExit();
    void cmbSucursalFinExit();
    void cbxTipoMovimientoClick();
    void HabilitaSucursales();
    void MarcaTodosTipos();
    QString FiltroTiposMovimiento();
    // The branch code of a combo: the first word of its text.
    static QString CodigoCombo(const QComboBox& combo);

protected:
    // --- what each report gives -----------------------------------------
    // Filter code of the movement types (TDMReporte::CargaTiposMovimiento).
    virtual QString CodigoTipos() const { return {}; }
    // Whether the report offers the branch range and the movement types.
    virtual bool UsaSucursales() const { return true; }
    virtual bool UsaTiposMovimiento() const { return true; }
    // Extra defaults at show (after the frame's own).
    virtual void MuestraForma() {}
    virtual void CalculaPeriodo();
    virtual bool ValidaParametros();
    // The whole statement; desdeDonde gets the FROM/WHERE part handed to the
    // heading. Empty: nothing runs.
    virtual QString ArmaSentencia(QString& desdeDonde) = 0;
    // Runs the statement into qryMOvimientos (default: AbreConsulta, shown
    // and logged). False when it failed.
    virtual bool AbreReporte(const QString& sql);
    virtual QString MensajeSinDatos() const;
    // The missing-days statement over desdeDonde ("" = no list) and its
    // branch range and days.
    virtual QString SentenciaFaltantes(const QString& desdeDonde) const;
    virtual void RangoFaltantes(QString& sucursalIni, QString& sucursalFin, QDate& desde,
                                QDate& hasta) const;
    // Heading lines under the report's name (label name, text), in order.
    virtual void LlenaEncabezado(QList<QPair<QString, QString>>& lineas);
    // Bands of the report: the frame adds the title and page footer; the
    // report adds its column header, groups, detail and summary (with
    // AgregaFaltantes).
    virtual void DisenaReporte(report::Report& reporte) = 0;
    virtual QString TituloReporte() const = 0;
    virtual report::Orientation Orientacion() const { return report::Orientation::Portrait; }
    // The report's work table ("" when none), dropped after every run.
    QString FTablaTrabajo;

    void GeneraReporte(bool conVistaPrevia = true);
    void ImprimeReporte(const QString& desdeDonde, bool conVistaPrevia = true);

    // Helpers for the layouts.
    static report::Item Etiqueta(const QString& nombre, const QString& texto, double left,
                                 double width, report::Align align = report::Align::Left,
                                 bool negrita = false);
    static report::Item Campo(const QString& campo, double left, double width,
                              const QString& mascara = {},
                              report::Align align = report::Align::Left);
    static report::Item Suma(const QString& nombre, const QString& campo, double left,
                             double width, const QString& mascara);
    void AgregaFaltantes(report::Band& resumen, double top);
    // A "Todos" range group: ticked, both combos disabled on their first and
    // last item; the initial combo never after the final one.
    static QGroupBox* RangoTodos(const QString& titulo, const QString& nombre, QCheckBox*& todos,
                                 QComboBox*& ini, QComboBox*& fin);

    // F2 in the combo opens the catalogue search over tabla and selects the
    // item whose first `longitud` characters equal the chosen key.
    void AgregaBusquedaF2(QComboBox* combo, const QString& tabla, const QString& titulo,
                          int longitud);
    void BuscaEnCatalogo(QComboBox* combo);

    QVBoxLayout* LayoutParametros;   // the report adds its own groups here
    QStringList FFaltantes;          // the missing-days list of the last run
    QList<QPair<QString, QString>> FEncabezado;

    void showEvent(class QShowEvent* event) override;
    void closeEvent(class QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, class QEvent* evento) override;

private:
    struct TBusquedaF2 {
        QString tabla, titulo;
        int longitud = 0;
    };
    QHash<QObject*, TBusquedaF2> FBusquedas;
    bool FMostrada = false;
};
