#pragma once
// The query grid: a modal pick list over any statement, opened on a query the
// caller gives (which stays open afterwards so the caller can read the chosen
// row, and which the caller closes). It sizes itself to the columns, sorts by
// the first one, starts on a key, sorts by any column, searches as the user
// types and returns the chosen row. The back office keeps one instance
// (frmConsulta) from start to exit; the point of sale makes it when needed.
//
// Also the canned queries that use it: articles and customers to purge, and
// purchase orders of a date range.
#include <QString>
#include <QVariant>

#include "core/search/CvnFrmBusqueda.h"

class QDate;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloConsulta;

namespace data {
class DataSetModel;
class Query;
} // namespace data

// No label and no status bar; its own names for the base's parts.
class TfrmConsulta : public TFrmBusquedaBase {
    Q_OBJECT
public:
    explicit TfrmConsulta(QWidget* owner = nullptr);
    ~TfrmConsulta() override;

    QLineEdit*& edtBusca = edtBuscar;      // upper case
    QTableView* dbgData = nullptr;         // read-only
    QPushButton*& btnAceptar = BtnAceptar; // "&Aceptar", default button
    QPushButton*& BitBtn2 = BtnCancelar;   // "&Cancelar"
    data::DataSetModel* DataSource = nullptr;   // on the query of the call

    // Shows the rows of sql (opened on consulta) and returns 1 when a row was
    // chosen, 2 when cancelled, 0 when the statement gave no rows (with "No
    // existen datos en el catálogo" when avisaVacio) or could not be opened.
    int MuestraConsulta(const QString& titulo, data::Query& consulta, const QString& sql,
                        const QString& claveInicial, bool avisaVacio, bool ascendente);
    // The current row's first column.
    void ClaveSeleccionada(QVariant& valor) const;

    // --- call state (Direccion is " ASC " or " DESC ") ---------------------------
    QString SQL;
    QString ClaveInicial;
    bool Cancelado = false;
    bool VerificaCodigoBarras = false;

    // --- steps (public for the tests) ------------------------------------------
    void LlenaConsulta();
    void OrdenaPrimeraColumna();
    void LocalizaClaveInicial();
    void FormShow();
    // Wraps the search column, reverses the order and sorts by it.
    void MarcaColumnaBusqueda() override;
    // A new search column starts with an empty search box.
    void MueveColumnaBusqueda(int paso) override;
    void TituloClick(int columna) override;
    // 0 when the rows are sorted by the first column, else 1.
    int ColumnaOrden() const;
    // A key typed in the search box or the grid, before the box changes.
    void BuscaIncremental(int tecla, const QString& texto);
    // The search box changed.
    void CambioBusqueda(const QString& texto);

    void accept() override;       // a row chosen: clears the cancel mark
    void reject() override;       // sets the cancel mark
    void done(int resultado) override;   // the close check

protected:
    // Every other key in the box searches as typed.
    bool TeclaBuscar(QKeyEvent* k) override;
    // Esc cancels (refused: back to the box), Enter chooses, typing searches.
    bool TeclaRejilla(QKeyEvent* k) override;

private:
    data::Query* consulta_ = nullptr;
    TModeloConsulta* modelo_ = nullptr;
    bool mostrando_ = false;
};

extern TfrmConsulta* frmConsulta;

// The kept instance, made on first use (freed when the application quits).
TfrmConsulta* FormaConsulta();

// Width of the query grid's form for the sum of its column widths.
int AnchoFormaConsulta(int sumaColumnas);

// --- canned queries (on DMCorvanta->qryConsulta, closed afterwards) -----------
// True with the first column in clave and the second in descripcion / nombre.
// Only the rows of one purge window's work set (its id).
bool ConsultaArticulosDepurar(const QString& idSeleccion, const QString& claveInicial,
                              QString& clave, QString& descripcion);
bool ConsultaClientesDepurar(const QString& idSeleccion, const QString& claveInicial,
                             QString& clave, QString& nombre);
// Orders of a date range; tipoFecha 0 order date, 1 capture date, 2 both.
// clave: the id (porId) or the order number; texto is cleared.
bool ConsultaPedidos(int tipoFecha, bool porId, const QString& claveInicial,
                     const QDate& fechaDesde, const QDate& fechaHasta, QString& clave,
                     QString& texto);
// The statement of ConsultaPedidos.
QString SentenciaConsultaPedidos(int tipoFecha, bool porId, const QDate& fechaDesde,
                                 const QDate& fechaHasta);
