#pragma once
// The window of every report: it runs a report table (CvnTablaReporte).
// The hidden parameter page holds the period, the branch range or the one
// branch, the movement-type grid with its "Todos" box and the ranges the
// table asks; Aceptar works out the period, checks it, builds the table's
// statement, opens it through DMComun->AbreConsulta and, on rows, fills the
// heading and the list of days without data and opens the preview of the
// rendered report on the till's report printer. After every run the query
// is closed and the report's work table, if it has one, is dropped, also
// when the run failed. While a report window exists the mouse wheel moves
// the focused grid or list one row per step.
// The window is split by concern: CvnFrmReporte.cpp the window and the run,
// CvnFrmReporteParametros.cpp the parameter page's groups and ranges,
// CvnFrmReporteSentencia.cpp the statement's :names and the heading's
// {fields}, CvnFrmReporteDiseno.cpp the layout and the print (the column
// layout itself in CvnDisenoReporte.h), CvnFrmReporteExistencias.cpp the
// stock reports' parameters.
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/report/Report.h"
#include "core/reporting/CvnTablaReporte.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QStackedWidget;
class QTableView;
class QTimeEdit;
class QVBoxLayout;
class TSQLFijo;
class TGrupoRadio;
class TRejillaTiposMovimiento;

namespace data {
class DataSetModel;
class Query;
} // namespace data

// Display masks of the reports through the system's own formatters.
QString FormateaValorReporte(const QVariant& valor, const QString& mascara);

class TfrmRepBase : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRepBase(const reportes::TTablaReporte& tabla, QWidget* parent = nullptr);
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
    // The ranges and the tender, when the table asks them (else null).
    QCheckBox* cbxTodosEmpleados = nullptr;
    QComboBox* cmbEmpleadoIni = nullptr;
    QComboBox* cmbEmpleadoFin = nullptr;
    QCheckBox* cbxTodosFunciones = nullptr;
    QComboBox* cmbFuncionIni = nullptr;
    QComboBox* cmbFuncionFin = nullptr;
    QComboBox* cmbFormaPago = nullptr;
    QCheckBox* cbxTodosArticulos = nullptr;
    QLineEdit* edtArtIni = nullptr;
    QLineEdit* edtArtFin = nullptr;
    // The search F2 opens in edtArtFin (unset: every article); on Cancel
    // resultado is texto.
    std::function<void(const QString& texto, QString& resultado)> BuscaArticuloFin;
    QCheckBox* cbxTodosImpuesto = nullptr;
    QComboBox* cmbImpuestoIni = nullptr;
    QComboBox* cmbImpuestoFin = nullptr;
    QCheckBox* chbPorHora = nullptr;
    QTimeEdit* DTPHoraIni = nullptr;
    QTimeEdit* DTPHoraFin = nullptr;
    QGroupBox* rgpClasificacion = nullptr;      // radio items 0 supplier, 1-6 category levels
    QCheckBox* cbxTodoClasificacion = nullptr;
    QComboBox* cmbClasificacionIni = nullptr;
    QComboBox* cmbClasificacionFin = nullptr;
    QGroupBox* rgpAgruparPor = nullptr;         // 0 "No agrupar", 1 "Dia", 2 "Mes"
    // The stock reports' parameters (CvnFrmReporteExistencias.cpp).
    TGrupoRadio* FProcesarPor = nullptr;   // rgpClasificacion of ProcesarPor
    QCheckBox* cbxTodoDepto = nullptr;
    QComboBox* cmbDeptoIni = nullptr;
    QComboBox* cmbDeptoFin = nullptr;
    QComboBox* cmbFiltroExistencia = nullptr;
    QComboBox* cmbFiltroEstatus = nullptr;
    QLabel* lblConteo = nullptr;
    QComboBox* cmbConteo = nullptr;
    QStatusBar* StBarCat;
    // Set while a run can be stopped: the first Salir of the run clears it.
    bool Procesando = false;
    QPushButton* btnAceptar;
    QPushButton* btnSalir;

    data::Query* qryTipoMovimiento;   // the type grid's own
    std::unique_ptr<data::Query> qryMOvimientos;
    data::DataSetModel* DSTipoMovimiento;

    QDateTime FFechaInicial;
    QDateTime FFechaFinal;

    // --- what the last run showed (the preview's page model) -------------
    report::Document Documento;
    QString NombreImpresora;          // the printer the preview was given
    QString UltimaSentencia;          // the report's statement of the last run
    QStringList FTablasTrabajo;       // this till's work tables of the run
    // prefijo + this till's number, dropped after the run.
    QString TablaTrabajo(TSQLFijo prefijo);

    // --- handlers -----------------------------------------------------------
    void FormShow();
    // Tab through the parameters in their visual order, then Aceptar, Salir.
    void OrdenaTabulador();
    void btnAceptarClick();
    // Aceptar's run: period, checks, statement, heading and the rendered
    // Documento, then the preview when asked. True when there is a document
    // (for printing or exporting without the preview).
    bool EjecutaReporte(bool conVistaPrevia);
    void cbxTodosSucursalClick();
    void cmbSucursalIniExit();
    void cmbSucursalFinExit();
    void HabilitaSucursales();
    // The branch code of a combo: the first word of its text.
    static QString CodigoCombo(const QComboBox& combo);
    // The article code of an edit: its first word, trimmed.
    static QString CodigoArticulo(const QLineEdit& edit);
    // The item chosen of rgpClasificacion / rgpAgruparPor (-1 without one).
    int Clasificacion() const;
    int AgruparPor() const;
    // The quoted codes of the movement types of this run ("" for none).
    const QString& TiposElegidos() const { return FTiposElegidos; }
    // True when this installation is the head office.
    static bool EsMatriz();

    // The layout of this run: the table's own or the one its `diseno` picks
    // (the page's table outside a run).
    const reportes::TTablaReporte& Diseno() const;
    // --- the stock reports ------------------------------------------------
    // A progress text in status panel 1 or 2; the window's events run, so
    // that Salir can be pressed.
    void Avance(int panel, const QString& texto);
    // The chosen item of one of the table's radio groups (-1 without one).
    int Opcion(const QString& nombre) const;
    // "Procesar por": 0 articles, 1 suppliers, n >= 2 category definition n-1.
    int ProcesarPor() const;
    // " AND <alias>.cod_articulo >= 'ini' AND ..." of the kind chosen (the
    // article edits for articles when the table has them), "" with "Todos".
    QString CondicionProcesarPor(const QString& alias) const;
    // "Artículos:  Todos", "Proveedor:  A al B", "<definition>: Todos" ...
    QString TextoProcesarPor() const;
    // " AND am.activo='S'" ... of cmbFiltroEstatus; "" for "Todos".
    QString CondicionEstatus() const;
    // The stock filter's text ("<> 0"), "" for "Todos".
    QString FiltroExistencia() const;

    // What the table's statement and heading read from the page.
    bool Usa(reportes::TParametro parametro) const;
    bool Bandera(const QString& nombre) const;       // a condition's flag
    QString Valores(const QString& plantilla) const; // a statement's :names quoted
    // A FROM ... WHERE with the conditions whose flags hold, :names quoted.
    QString DesdeDonde(const QString& desde, const QList<reportes::TCondicion>& condiciones) const;
    QString Textos(const QString& plantilla);        // a heading's {fields}
    // A "Todos" range group: ticked, both combos disabled on their first and
    // last item; the initial combo never after the final one.
    static QGroupBox* RangoTodos(const QString& titulo, const QString& nombre, QCheckBox*& todos,
                                 QComboBox*& ini, QComboBox*& fin);
    // A "Todos" range of two edits (`textoTodos` ticked; the edits with their
    // labels "Inicial:" and "Final:" on rows 1 and 2 of the group's grid):
    // the edits and labels are enabled only while the box is unticked, and
    // unticking it focuses the initial edit.
    static QGroupBox* RangoEdits(const QString& titulo, const QString& textoTodos, QCheckBox*& todos,
                                 QLineEdit*& ini, QLineEdit*& fin, QLabel** lblIni = nullptr,
                                 QLabel** lblFin = nullptr);
    // F2 in the combo opens the catalogue search over tabla and selects the
    // item whose first `longitud` characters equal the chosen key. With a
    // category definition the search lists that definition's categories,
    // titled with its description, and hands back the category's code.
    void AgregaBusquedaF2(QComboBox* combo, const QString& tabla, const QString& titulo,
                          int longitud, const QString& definicion = {});
    // A control of the page by its object name (a report's own groups).
    template <typename T>
    T* Control(const char* nombre) const
    {
        return findChild<T*>(nombre);
    }

    // Items of the layouts (for the tables' hooks too).
    static report::Item Etiqueta(const QString& nombre, const QString& texto, double left,
                                 double width, report::Align align = report::Align::Left,
                                 bool negrita = false);
    static report::Item Campo(const QString& campo, double left, double width,
                              const QString& mascara = {},
                              report::Align align = report::Align::Left);
    static report::Item Suma(const QString& nombre, const QString& campo, double left,
                             double width, const QString& mascara);

private:
    void CalculaPeriodo();
    bool ValidaParametros();
    void LlenaParametros();
    // The codes of the movement types chosen, comma-separated.
    QString CodigosElegidos(bool comillas);
    QString ArmaSentencia(QString& desdeDonde);
    QString SentenciaFaltantes(const QString& desdeDonde) const;
    void GeneraReporte(bool conVistaPrevia);
    void ImprimeReporte(const QString& desdeDonde, bool conVistaPrevia);
    void DisenaReporte(report::Report& reporte);

    void AgregaFaltantes(report::Band& resumen, double top);

    void BuscaEnCatalogo(QComboBox* combo);
    // The groups of the articles, taxes, hours, classification and grouping.
    QGroupBox* GrupoArticulos();
    QGroupBox* GrupoHoras();
    QGroupBox* GrupoClasificacion();
    QGroupBox* GrupoAgruparPor();
    void LlenaClasificaciones();
    QWidget* GrupoExistencias(reportes::TParametro parametro);
    void LlenaExistencias(reportes::TParametro parametro);
    void AgregaOpciones();
    void ProcesarPorClick();
    void BuscaProcesarPor(QComboBox* combo);
    QHash<QString, QButtonGroup*> FOpciones;
    void rgpClasificacionClick();
    QButtonGroup* FClasificaciones = nullptr;
    QButtonGroup* FAgrupaciones = nullptr;

    void showEvent(class QShowEvent* event) override;
    void closeEvent(class QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, class QEvent* evento) override;

    const reportes::TTablaReporte& FTabla;
    QVBoxLayout* LayoutParametros;   // the table's groups go here
    QStringList FFaltantes;          // the missing-days list of the last run
    QString FTiposElegidos;          // the quoted codes of this run
    struct TBusquedaF2 {
        QString tabla, titulo;
        int longitud = 0;
        QString definicion;
    };
    QHash<QObject*, TBusquedaF2> FBusquedas;
    bool FMostrada = false;
    bool FTodosPorTecla = false;   // the branches' "Todos" is being changed by its key
    const reportes::TTablaReporte* FDiseno = nullptr;
    TRejillaTiposMovimiento* FTipos = nullptr;
};
