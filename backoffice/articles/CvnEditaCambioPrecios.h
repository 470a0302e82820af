#pragma once
// "Captura de nuevos precios y costos actualizados": the editor of one price
// and cost change document. The rules of a line (what saving it fills,
// computes and refuses) are plain functions below; the window gathers the
// article's data, asks the questions and writes.
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/search/CvnTeclasRejilla.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimeEdit;

namespace data {
class DataSet;
class DataSetModel;
}
namespace report {
struct Document;
}

// One line of a change document, as cambios_costos_detalle holds it.
struct TRenglonCambio {
    QString articulo, atributo1, atributo2;
    int grupoClientes = 0, cliente = 0;
    QString sucursalCliente;
    double cantidadMinima = 0, cantidadMaxima = 0;
    double nuevoCosto = 0, nuevoPrecio = 0, costoAnterior = 0, precioAnterior = 0;
    QString promocion;
    double utilidad = 0;
};

// What the line's code resolved to, with the article's stock row of this
// branch and its data.
struct TArticuloCambio {
    bool valido = false;
    QString mensaje;                    // of a code that did not resolve
    QString llave;                      // the resolved key, joined
    QString articulo, atributo1, atributo2;
    QString provedorPrincipal;          // articulos_maestro.cod_provedor
    bool surteProvedor = false;         // the document's supplier has a cost row for it
    double precioVenta = 0, costoReposicion = 0;
    QString promocion;                  // of the stock row
    double ptjeIva = 0, ptjeIeps = 0;
};

struct TAjustesRenglon {
    bool soloLectura = false;
    bool preciosConImpuesto = false, costosConImpuesto = false;
    bool usaFarmacia = false;
    QString modoPromocion;              // 'P' ask, 'D' take, empty none
    bool preguntaProvedor = false;
    QString provedor;                   // of the document
    bool enUtilidad = false;            // the cursor stands in "%Utilidad"
    int columna = 0;                    // grid column of the cursor
    bool camposCalculados = true;
};

// The questions and look-ups a line may need, answered by the caller.
struct TConsultasRenglon {
    std::function<bool(const QString& pregunta)> Pregunta;
    // The supplier's price-range promotion for a price (empty: none).
    std::function<QString(double precio)> PromocionRango;
    std::function<bool(const QString& promocion)> ExistePromocion;
    std::function<QString(double importe)> FormatoMoneda;
};

struct TResultadoRenglon {
    bool aceptado = false;
    TRenglonCambio renglon;             // written (or, refused, as typed)
    QStringList mensajes;               // to show, in order
    bool articuloRehusado = false;      // refused for its article (kept as typed)
};

// The checks of saving a line: from the typed line, its article, the
// settings and the answers, the line to write or a refusal.
TResultadoRenglon RevisaRenglonCambio(const TRenglonCambio& linea, const TArticuloCambio& articulo,
                                      const TAjustesRenglon& ajustes, const TConsultasRenglon& consultas);

// A new cost or price drawn in red: it differs from the previous one at the
// system's decimals (and one of them is not 0).
bool ValorCambiado(double anterior, double nuevo, int decimales);

// A line of a variable-price row (its price as the previous one).
TRenglonCambio RenglonPrecioVariable(const data::DataSet& preciosVariables);

// The ten columns that make a line unique in its document.
QString LlaveRenglonCambio(const QString& articulo, const QString& atributo1, const QString& atributo2,
                           int grupo, int cliente, const QString& sucursalCliente, double cantidadMinima);

// --- suggestion and recalculation ------------------------------------------
enum class TVariacionPrecio { Monto, Porcentaje };
// The new price from a base: the amount added (or the percentage), then
// rounded to a multiple of the step when it is above 0.
double NuevoPrecioBase(double base, double importe, TVariacionPrecio variacion, double paso);
// The checks of accepting the options, in order; the messages of those that fail.
QStringList RevisaOpcionesCambio(const QString& importe, const QString& redondeo);

enum class TRangoSugerencia { Articulo, Provedor, Categoria };
// What the suggestion's statement also reads of each row's article, from
// the articles it joins: its own code (articulo_maestro, null when a
// supplier's cost row names no article), its main supplier
// (provedor_articulo) and its tax codes; with categorias its six
// categories, with calculos its description and two sub-categories.
struct TColumnasArticulo {
    bool leer = false;
    bool categorias = false, calculos = false;
};
// The suggestion's statement over this branch's stock rows.
QString SentenciaSugiereCambio(data::Kind tipo, const QString& sucursal, const QString& provedor,
                               TRangoSugerencia rango, int definicion, const QString& inicial,
                               const QString& final, const TColumnasArticulo& articulo = {});

// What the two dialogs hand over. base: the index of the dialog's list
// (suggestion: previous price, average, last, replacement cost;
// recalculation: previous price, new price, previous cost, new cost,
// average, last).
struct TOpcionesCambio {
    double importe = 0;
    TVariacionPrecio variacion = TVariacionPrecio::Porcentaje;
    double paso = 0.05;
    int base = 0;
    TRangoSugerencia rango = TRangoSugerencia::Articulo;
    int definicion = 0;                 // category definition 1..6
    QString inicial, final;
};

class TfrmEditaCambioPrecios : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEditaCambioPrecios(QWidget* owner = nullptr);
    ~TfrmEditaCambioPrecios() override;

    QDateEdit* dtpFechaCambio;
    QTimeEdit* DTPHoraCambio;
    QComboBox *cmbProvedor, *cmbSucursal;
    QTableView* GridCostos;
    QStatusBar* StatusBar1;
    QLabel *panel0, *panel1;
    QPushButton *btnLocaliza, *btnBusca, *btnAplicar, *btnCalcula, *btnSugiere, *btnListado, *btnEtiquetas,
        *btnSalir;
    QAction *mnuLocaliza, *mnuBusca, *mnuAplicar, *mnuCalcular, *mnuSugiere, *mnuImprime, *mnuEtiquetas,
        *mnuConfiguraProvedor, *mnuModificaEstatus, *mnuExportaExcel, *mnuTermina;
    std::unique_ptr<data::Query> QryGridCostos;
    data::DataSetModel* DSGridCostos = nullptr;

    // Grid columns by index.
    enum Columna {
        cArticulo, cAtr1, cAtr2, cDescripcion, cNuevoCosto, cNuevoPrecio, cUtilidad, cPromocion, cCostoAnterior,
        cPrecioAnterior, cCostoMedio, cUltimoCosto, cIva, cIeps, cGrupo, cCliente, cSucCli, cCantMin, cCantMax
    };

    // The margin of a price over a cost, without the taxes either includes;
    // rounded to 0.01. A cost of 0 gives 100.
    static double CalculaUtilidad(double precio, double costo, double ptjeIva, double ptjeIeps,
                                  bool preciosConImpuesto, bool costosConImpuesto);
    // The price a margin gives over a cost, with the taxes prices include;
    // rounded to 0.01.
    static double CalculaPrecio(double utilidad, double costo, double ptjeIva, double ptjeIeps,
                                bool preciosConImpuesto, bool costosConImpuesto);

    void CargaDocumento(bool conFoco);
    bool GuardaRenglon(const QString& modoPromocion, bool borraSiFalla, bool preguntaProvedor);
    void BorraRenglon();
    void HabilitaOpciones();
    void DeshabilitaOpciones();
    void Aplica();
    void ImprimeListado();
    void Etiquetas();
    void ConfiguraProvedor();
    void ModificaEstatus();
    void ExportaExcel();
    void Localiza();
    void Busca();
    // F6 and F5 with their dialogs.
    void Sugiere();
    void Recalcula();
    // The runs once their options are taken (the dialogs call them).
    void ProcesaSugerencia(const TOpcionesCambio& opciones);
    void ProcesaRecalculo(const TOpcionesCambio& opciones);

    bool SoloLectura() const { return soloLectura_; }
    bool EncabezadoEscrito() const { return encabezadoEscrito_; }
    QString Sucursal() const { return sucursal_; }
    QString Provedor() const { return provedor_; }
    QDateTime FechaCambio() const { return fecha_; }
    // The last listing built (F8), for its text export.
    std::shared_ptr<report::Document> UltimoListado;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void QryGridCostosBeforePost(data::DataSet& ds);
    // What the checks of a line take from the window, and ask or look up
    // (the promotion of a price range with the article's categories).
    TAjustesRenglon AjustesRenglon() const;
    TConsultasRenglon ConsultasRenglon(const QStringList& categorias) const;
    void QryGridCostosCalcFields(data::DataSet& ds);
    void QryGridCostosNewRecord(data::DataSet& ds);
    bool EscribeEncabezado(QString& error);
    void AgregaRenglonRelacionado(const TRenglonCambio& r);
    // Appends the line and posts it through the checks (promotion taken, no
    // supplier question); false when refused, the line left pending.
    bool AgregaRenglon(const TRenglonCambio& r);
    // Writes lines the checks accepted, each a row of literal values in the
    // order of ColumnasRenglon(), in one transaction (with the header when
    // it is not written yet); false + error when the server refused one,
    // none written.
    bool EscribeRenglones(const QStringList& filas, QString& error);
    static QStringList ColumnasRenglon();
    // The article data of the calculated fields of every line of the
    // document, read at once before its lines are loaded.
    void PrecargaCalculos();
    void Progreso(const QString& texto, int n, int total);
    // What a suggestion or recalculation switches off, and back on at its
    // end (also after an error, which is shown).
    void IniciaCorrida();
    void TerminaCorrida(const QString& error, bool conFoco);
    bool LocalizaRenglon(const QString& llave);
    bool TieneRenglon(const QString& llave) const;
    void PreparaTeclas();
    bool TeclaRejilla(QKeyEvent* k);
    // A line whose cell was left by a click (on another cell of it, on
    // another row, on another control) is saved as a key saves it: false
    // when it was refused (and removed, as by the keys), or when it has no
    // article but holds what was typed (kept, and said).
    bool RevisaRenglonDejado(int fila);
    // The line left by a key or a click, saved; a line without its article
    // that holds what was typed is kept and said instead (false).
    bool GuardaRenglonDejado();
    bool DejaRenglonPorClic();
    static bool TieneDatos(const TRenglonCambio& r);
    void AvisaSinArticulo();
    void SaleProvedor();
    void SaleSucursal();
    void SaleFecha();
    void ActualizaEditables();
    void MuestraCuenta();
    int ColumnaActual() const;
    void IrA(int columna);
    void NuevoRenglon();
    TRenglonCambio RenglonActual() const;
    bool ArticuloUsaAtributo(int n) const;

    friend class TQryGridCostos;
    QChar modo_;
    QString sucursal_, provedor_;
    QDateTime fecha_;
    bool encabezadoEscrito_ = false;
    bool soloLectura_ = false;
    QString modoPromocion_;
    bool preguntaProvedor_ = false;
    bool camposCalculados_ = true;
    bool puedeCerrar_ = true;
    bool descartaRenglon_ = false;   // Esc in the grid: the close saves no line
    bool sinArticuloDicho_ = false;  // "no article" just said: not again by the queued check
    bool mensajeMostrado_ = false;
    bool articuloRehusado_ = false;   // the last post refused the line's article
    QString articuloDicho_;           // the article so refused, kept and told
    // While AgregaRenglon posts a line of its own: it carries its price, so
    // the cursor's column does not make a margin of it.
    bool agregando_ = false;
    QString direccion_ = QStringLiteral(" ASC");
    // Article data of the calculated fields, per load.
    struct TDatosCalculo {
        QString descripcion, con1, con2, estatus;
        double promedio = 0, ultimo = 0, iva = 0, ieps = 0;
    };
    QHash<QString, TDatosCalculo> cache_;
    // The grid's fields its calculated fields read and write, found at the
    // first line: a dataset keeps its field objects for its life.
    struct TCamposCalculo {
        data::Field *articulo = nullptr, *atributo1 = nullptr, *atributo2 = nullptr, *descripcion = nullptr,
                    *con1 = nullptr, *con2 = nullptr, *estatus = nullptr, *promedio = nullptr, *ultimo = nullptr,
                    *iva = nullptr, *ieps = nullptr;
    };
    TCamposCalculo camposCalculo_;
    // What a run that wrote every line of a new document read of their
    // articles: the reload after it takes it for its calculated fields.
    QHash<QString, TDatosCalculo> calculosCorrida_;
    TTeclasRejilla teclas_;
};
