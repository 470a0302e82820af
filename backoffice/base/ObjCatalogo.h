#pragma once
// The form every catalogue window descends from. The base runs every
// command (rights, states, the save transaction, audit rows, search, grid
// search and sort, the list report and its additional filter, closing); a
// catalogue gives its table, key, base SELECT, modify function, audit
// prefix and the table of its save checks, and overrides only the hooks
// below.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/search/CvnRejillaDetalle.h"
#include "platform/report/Report.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTimer;
class QGroupBox;

namespace data {
class Connection;
class DataSetModel;
class FieldBinding;
class Query;
} // namespace data

// What the save step reports: one of the readable texts, or the database's.
struct ECatError {
    QString mensaje;
};


// One column of a catalogue's list report: its title in the column band and
// its field (or expression) in the detail band, at the same place; with
// neither, the title alone.
struct ColumnaReporte {
    QString titulo{};
    QString campo{};
    double left = 0, width = 0;
    bool numero = false;            // aligned right
    QString mascara{};
    report::Expression expresion{}; // instead of the field
    double top = 0;                 // a second line of a two-line report
};
// The column band (altoTitulos high, the titles topTitulos down) and the
// detail band (altoDetalle high) of a list report; the column band is
// returned for titles over several columns.
report::Band& AgregaColumnasReporte(report::Report& reporte, const QList<ColumnaReporte>& columnas,
                                    double altoTitulos = 20, double altoDetalle = 18,
                                    double topTitulos = 0);
// The printer of this till's catalogue listings (cajas.impresora_catalogos);
// empty when none is set.
QString ImpresoraCatalogosCaja();
// The page footer legend that explains a report's short column headings.
void AgregaLeyendaReporte(report::Report& reporte, const QStringList& leyenda);

class TFrmCatalogo : public QWidget, public IFormaMenuCatalogos {
    Q_OBJECT
public:
    enum class Operacion { Nuevo, Borrar, Editar, Buscar };

    explicit TFrmCatalogo(QWidget* parent = nullptr);
    ~TFrmCatalogo() override;

    // Filled by the descendant's constructor, before Inicia().
    QString Tabla;
    QStringList CamposLlave;
    QString ConsultaBase;
    int FuncionSeguridad = 0;
    qint16 FuncionAuditoria = 0;
    QString TextoAuditoria;
    // Readable titles of the table page's columns by field; a field not
    // listed shows its name.
    QHash<QString, QString> TitulosRejilla;

    // What a catalogue is, given once by the descendant's constructor
    // (before Inicia()). It sets the members above, and the hooks below fall
    // back on it, so a form overrides only what is really its own.
    struct Descripcion {
        QString tabla{};
        QStringList llave{};
        // The base SELECT; empty: every column of the table by its first key.
        QString consulta{};
        int derecho = 0;            // the right to change it, and of its audit rows
        // "Doctor": the audit prefix is "Doctor: " + the first key + " ",
        // and Editar keeps it for the change row (ModificaConAuditoria
        // against derecho). Empty: the form's own hooks.
        QString etiqueta{};
        // The title of the F8 look-up over the table; empty: none.
        QString busqueda{};
        // A key that reaches the grid while a record is changed turns the
        // key's boxes off.
        bool llaveFijaEnRejilla = false;
        // Rows the programs create: only changed here, never added or deleted.
        bool soloCambios = false;
    };
    void Describe(const Descripcion& descripcion);

    // --- the checks before a save ------------------------------------------------
    // A field a repeated key empties; valor gives what it takes instead.
    struct CampoLimpio {
        CampoLimpio(const char* c) : campo(QString::fromLatin1(c)) {}
        CampoLimpio(const char* c, std::function<QString()> v)
            : campo(QString::fromLatin1(c)), valor(std::move(v)) {}
        QString campo;
        std::function<QString()> valor;
    };
    // One step of the checks of "ALTA" / "MODIFICA", run in the table's
    // order before Valida(); the first that fails stops the save with its
    // message, the focus on its control (the record page shown).
    struct Revision {
        enum class Tipo { Requerido, Duplicado, Regla };
        Tipo tipo = Tipo::Regla;
        // Requerido: the field whose trimmed text may not be empty;
        // Duplicado: the key fields, their trimmed texts given to existe and
        // put in mensaje as %1, %2 ...
        QStringList campos;
        QWidget* control = nullptr;
        QString mensaje;
        std::function<bool(const QStringList& llave)> existe;
        QList<CampoLimpio> limpia;
        // Regla: a check of the form's own, in its place among the others.
        std::function<bool(QString& mensaje, QWidget*& control)> regla;
    };
    static Revision Requerido(const QString& campo, QWidget* control, const QString& mensaje);
    // Only while adding ("ALTA"): a key that exists is refused, the fields
    // of limpia emptied.
    static Revision Duplicado(const QStringList& llave, QWidget* control, const QString& mensaje,
                              std::function<bool(const QStringList&)> existe,
                              QList<CampoLimpio> limpia);
    static Revision Regla(std::function<bool(QString&, QWidget*&)> regla);
    QList<Revision> Revisiones;

    // State: "" browsing, "ALTA", "BAJA", "MODIFICA", "BUSCANDO", "SALIR".
    QString Estado;
    bool OperacionIniciada = false;
    // Adding, changing or deleting a record.
    bool EstaEditando() const;
    // What the main window asks: a state is pending (its release timer
    // leaves the user alone), and the form's "Re&gistro" menu.
    bool EnEdicion() const override;
    // Tall enough for the whole record page, so its fields show unscrolled.
    QSize sizeHint() const override;
    QMenu* MenuForma() const override { return menuRegistro_; }

    data::Query* Datos() const { return datos_; }
    data::FieldBinding* Ligas() const { return ligas_; }
    QAction* Accion(const QString& nombre) const;   // "Nuevo", "Aceptar" ...
    QMenu* MenuRegistro() const { return menuRegistro_; }
    QStatusBar* Barra() const { return StBarCat; }
    QString Panel(int i) const;
    void FijaPanel(int i, const QString& texto);

    // A release timer of its own (a form shown without the main window);
    // null: the main window's.
    QTimer* TimerLiberacion = nullptr;
    // The printer of the report preview (this till's catalogue printer).
    QString ImpresoraCatalogos;

    // --- commands ------------------------------------------------------------
    void sMnNuevoClick();
    void sMnBorrarClick();
    void sMnEditarClick();
    void sMnBuscarClick();
    void sMnAceptarClick();
    void sMnCancelarClick();
    void sMnImprimirClick();
    void sMnRefreshClick();
    void sMnCerrarClick();
    void sMnPrimeroClick();
    void sMnAnteriorClick();
    void sMnSiguienteClick();
    void sMnUltimoClick();

    void HabilitaBotones(bool navegando);
    void HabilitaNavegacion(bool habilitada);
    // After a command: a focus gone, hidden or disabled comes back to the
    // form's current page (propio: the keys were in the form before), so
    // its keys work without a Tab that would wander into another window.
    void RetieneTeclado(bool propio);
    // The first field of the record page the keys can go to; none: null.
    QWidget* PrimerCampo() const;
    void ActualizaEstatus();
    void RestauraConsulta();

    // --- grid search and sort ---------------------------------------------------
    int ColumnaBusqueda = 0;
    QString DireccionOrden = QStringLiteral(" ASC");
    void BuscaEnRejilla();
    void MarcaColumnaBusqueda();
    void OrdenaPorColumna(int columna);
    // Sorts by the first grid column, ascending, its title in bold.
    void OrdenInicial();
    // The grid column whose title is bold (the sorted one); -1 none.
    int ColumnaOrden() const { return columnaOrden_; }

    // Unless the data set is empty: every box bound to a floating-point
    // field shows it with gFormatoImporte; while typed in, without the
    // thousands separator, so what is typed is never misread.
    void FormatoNumeros();

    // --- additional report filter -------------------------------------------
    // The condition on alias with its values bound as parameters on consulta;
    // false (message naming the field shown) when a value does not convert.
    bool ArmaFiltroAdicional(const QString& alias, const QString& sql, data::Query& consulta,
                             QString& condicion);
    QString DescribeFiltroAdicional() const;
    void HabilitaFiltrosReporte();
    // Builds and shows the list report over rows; the rendered pages stay in
    // UltimoReporte for export.
    void ImprimeReporte(report::Report& reporte, data::Query& rows);
    std::shared_ptr<report::Document> UltimoReporte;

    // A header band for list reports: company, title, the range lines and the
    // filter line (145 high with the filter, 127 without).
    void EncabezadoReporte(report::Report& reporte, const QString& titulo,
                           const QStringList& lineas);

    // --- widgets --------------------------------------------------------------
    QTabWidget* PageControl = nullptr;
    QWidget* TbShtReg = nullptr;
    QWidget* PnlCat = nullptr;
    QWidget* TbShtGrid = nullptr;
    QTableView* DBGrid = nullptr;
    QLineEdit* edtBusca = nullptr;
    QWidget* tabFiltroReporte = nullptr;
    QWidget* pnlFiltroReporte = nullptr;
    QGroupBox* gbxFiltroReporte = nullptr;
    QComboBox *cmbFiltroCampo1 = nullptr, *cmbFiltroCondicion1 = nullptr,
              *cmbFiltroOperador2 = nullptr, *cmbFiltroCampo2 = nullptr,
              *cmbFiltroCondicion2 = nullptr;
    QLineEdit *edtFiltroValor1 = nullptr, *edtFiltroValor2 = nullptr;
    QCheckBox* cbxAplicaFiltroAdicional = nullptr;
    // the commands' buttons, in rows as wide as the form (addAction adds one)
    QWidget* ToolBarCat = nullptr;
    QStatusBar* StBarCat = nullptr;

    // --- binding helpers for descendants ----------------------------------------
    QLineEdit* EditMayusculas(const QString& nombre, const QString& campo, int ancho = 0);
    QLineEdit* EditTexto(const QString& nombre, const QString& campo);
    QCheckBox* CasillaSN(const QString& nombre, const QString& texto, const QString& campo);
    // Items "C   CARGO": shows the item whose leading characters equal the
    // field; EscribeLista writes the first word of the chosen item.
    QComboBox* ListaPrefijo(const QString& nombre, const QStringList& items);
    void MuestraLista(QComboBox* lista, const QString& campo);
    void EscribeLista(QComboBox* lista, const QString& campo, int ancho = 0);
    // Gives the field of every bound 'S'/'N' box this value (after Nuevo:
    // 'N'); sets every pick list of the record panel to its first item.
    void FijaValorCasillas(const QString& valor);
    void ReiniciaCombos();
    // Adds a labelled row to the record panel; a line edit there is as wide
    // as its longest value (AnchoParaCaracteres of its length).
    void AgregaRenglon(const QString& etiqueta, QWidget* control, QWidget* extra = nullptr);
    // A box at least wide enough for that many upper-case characters, up to
    // kCaracteresVisibles (a longer value scrolls past them).
    static void AnchoParaCaracteres(QLineEdit* caja, int caracteres);
    static constexpr int kCaracteresVisibles = 60;
    // An F2 look-up box: "F2 Consulta" in panel 2 while focused, consulta on F2.
    void ConsultaF2(QLineEdit* caja, std::function<void()> consulta);
    // The catalogue look-up of an F2 box bound to campo (BuscaCatalogo, from
    // the box's text): the code chosen goes into the field while the record
    // is being edited, otherwise into the box when fueraDeEdicion. False when
    // nothing was chosen; descripcion gets the chosen description.
    bool EscogeDeCatalogo(QLineEdit* caja, const QString& campo, const QString& titulo, const QString& tabla,
                          const QString& filtro = {}, bool fueraDeEdicion = true,
                          QString* descripcion = nullptr);
    // The range box of a report: "Todos ..." and two lists (whole key in the
    // item data) that keep the first not after the last.
    struct Rango {
        QCheckBox* todos = nullptr;
        QComboBox* inicial = nullptr;
        QComboBox* final = nullptr;
        bool Todos() const;
        QVariant Inicial() const;
        QVariant Final() const;
        QString TextoInicial() const;
        QString TextoFinal() const;
    };
    Rango CreaRango(const QString& todos, const QString& inicial, const QString& final,
                    const QString& prefijo);
    // The list report's range on its own tab ("&Filtros del reporte"): made
    // by CreaRango, its lists filled from select (as LlenaRango below, on
    // the catalogue module's work query) whenever the tab is shown.
    void RangoReporte(Rango& rango, const QString& todos, const QString& inicial, const QString& final,
                      const QString& prefijo, const QString& select);
    // Fills the lists of RangoReporte's range now.
    void LlenaRangoReporte();
    // Items: (shown text, key).
    void LlenaRango(Rango& rango, const QList<QPair<QString, QVariant>>& items);
    // Items from a statement of two columns, code and description: shown as
    // code + "  " + description, the code as key. Run on consulta, closed after.
    void LlenaRango(Rango& rango, data::Query& consulta, const QString& sql);
    // The list report's rows on consulta: select, then condicionRango with
    // its :inicial and :final bound to rango unless "Todos" is ticked, the
    // additional filter on alias, and orden. False once the user was told
    // why there is nothing to print (database error, bad filter, no rows).
    bool AbreDatosReporte(data::Query& consulta, const QString& select,
                          const QString& condicionRango, const Rango& rango,
                          const QString& alias, const QString& orden);
    // The same over every column of the form's table within rango by its
    // first key, ordered by that key; alias names the table for the
    // additional filter.
    bool AbreDatosDelRango(data::Query& consulta, const Rango& rango, const QString& alias);
    // The list report most catalogues print: the rows within rango (by
    // AbreDatosDelRango on the catalogue module's report query), the header
    // with titulo and lineas, one band of columns; the rows closed after.
    void ReporteDelRango(const Rango& rango, const QString& alias, const QString& titulo,
                         const QStringList& lineas, const QList<ColumnaReporte>& columnas);

protected:
    // The descendant's constructor calls this last: opens the data set, the
    // grid, the filter fields and shows the first record.
    void Inicia(data::Query* datos);

    // --- hooks -------------------------------------------------------------
    // Before the rights check: true refuses (the hook shows why).
    // Described: soloCambios refuses Nuevo and Borrar; with etiqueta,
    // ModificaConAuditoria against derecho.
    virtual bool RehusaOperacion(Operacion op);
    // The common refusal hook: changes are checked against `funcion`, and an
    // edit keeps the record's audit prefix; nothing is refused.
    bool ModificaConAuditoria(Operacion op, int funcion);
    // The detail of the rights check's audit row, given by RehusaOperacion;
    // the check takes it as it starts.
    void FijaDetalleAuditoria(const QString& detalle) { detalleAuditoria_ = detalle; }
    // After a started operation: defaults, focus; false vetoes it.
    virtual bool DespuesDeIniciar(Operacion) { return true; }
    // Before a save in "ALTA" / "MODIFICA", ahead of Revisiones: brings up
    // to date what the checks read (pending grid rows, shown values).
    virtual void AntesDeRevisar() {}
    // Before a save in "ALTA" / "MODIFICA", after Revisiones: message,
    // widget and page of the first fault (false stops the save, state kept).
    virtual bool Valida(QString& mensaje, QWidget*& control) { Q_UNUSED(mensaje); Q_UNUSED(control); return true; }
    // Controls that are not bound write their values into the record.
    virtual void EscribeControlesNoLigados() {}
    // Inside the save transaction, before and after the row (change log,
    // side tables): false with an error rolls everything back.
    virtual bool AntesDelRenglon(data::Connection&, QString&) { return true; }
    virtual bool DespuesDelRenglon(data::Connection&, QString&) { return true; }
    virtual void DespuesDeConfirmar() {}
    virtual void AlCancelar(const QString& llaveTecleada) { Q_UNUSED(llaveTecleada); }
    virtual void MuestraRegistro() {}
    // F8: a look-up that fills the template's key; false keeps the search
    // open for typing.
    // Described (busqueda): the catalogue look-up over the table.
    virtual bool BuscaConsulta(QString& codigo);
    virtual void SolicitaReporte() {}
    virtual QStringList ColumnasSecretas() const { return {}; }
    // The audit prefix of the current record ("Impuesto: B ").
    virtual QString TextoAuditoriaRegistro() const;
    // Any key that reaches the grid while a started operation is pending.
    virtual void TeclaEnRejillaEnOperacion();

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* event) override;

    // An edit keeps the key: its box off, the focus on the grid when that
    // page shows, else on primero.
    void EditaSinLlave(QWidget* llave, QWidget* primero);
    // Runs Revisiones: false with the first failing step's message and control.
    bool Revisa(QString& mensaje, QWidget*& control);
    QString ValorLlaveTecleado() const;
    void MuestraMensaje(const QString& texto);
    QLabel* lblEstado(int i) const { return paneles_[i]; }

private:
    friend class TFrmCatalogoPrueba;
    void CreaControles();
    void CreaAcciones();
    void DetieneTimer();
    void ReanudaTimer();
    bool IniciaOperacion(Operacion op);
    bool Guarda();
    void Localiza();
    void VuelveALlave();
    QString CamposCambiados() const;
    bool CondicionFiltro(int n, const QString& alias, data::Query& consulta, QString& texto);
    void ColoreaTitulos();
    void MuestraNumero(QLineEdit* caja, bool tecleando);

    // The captions of the record page by the fields their boxes show.
    QHash<QString, QString> TitulosDeCampos() const;

    Descripcion descripcion_;
    QString detalleAuditoria_;   // of the operation being started
    // the grid's titles: the form's own, else its captions by field
    QHash<QString, QString> titulosCampos_;
    Rango* rangoReporte_ = nullptr;
    QString selectRango_;
    data::Query* datos_ = nullptr;
    int escucha_ = -1;
    data::DataSetModel* modelo_ = nullptr;
    data::FieldBinding* ligas_ = nullptr;
    QMenu* menuRegistro_ = nullptr;
    QHash<QString, QAction*> acciones_;
    QLabel* paneles_[4] = {};
    QLabel* lblFormatoFecha1_ = nullptr;
    QLabel* lblFormatoFecha2_ = nullptr;
    int columnaOrden_ = -1;
    int parametros_ = 0;
    QHash<QLineEdit*, QString> edits_;
    QHash<QCheckBox*, QString> casillas_;
    QHash<QLineEdit*, QString> numeros_;
    bool formateando_ = false;
    QVariantList llaveAntesDeBuscar_;
    class QGridLayout* layout_ = nullptr;
    QWidget* ultimoDelRenglon_ = nullptr;   // the last control AgregaRenglon put in the Tab order
};
