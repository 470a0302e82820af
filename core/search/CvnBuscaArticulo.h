#pragma once
// The article search of every program: a search box above a read-only grid
// of articles with this branch's price, stock and bar code, coloured by
// promotion, variable prices, stock in transit and supplier status; it
// returns the chosen article code (and, with multi-selection, every selected
// code in DMComun->DataBuscaArticulos).
#include <QString>
#include <memory>

#include "core/search/CvnFrmBusqueda.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloBuscaArticulos;
class TModeloRejillaBusqueda;

namespace data {
class Query;
} // namespace data

// The search box (edtBuscar) takes at most 60 typed characters; the buttons
// are "Aceptar" (BtnAceptar) and "Esc Salir" (BtnCancelar).
class TFrmBuscaArticulos : public TFrmBusquedaBase {
    Q_OBJECT
public:
    explicit TFrmBuscaArticulos(QWidget* owner = nullptr);
    ~TFrmBuscaArticulos() override;

    QTableView* GridArticulos = nullptr;       // on DMComun->DataArticulos
    QPushButton* btnVerPrecios = nullptr;      // "F3 Ver Precios"
    QPushButton* btnGenericos = nullptr;       // "F5 Genericos"
    QPushButton* btnVerAtributos = nullptr;    // "F6 Ver Atributos"
    QPushButton* btnTransito = nullptr;        // "F7 EnTránsito"
    QPushButton* btnVerExistencias = nullptr;  // "F8 Exist. Sucur."
    QGroupBox* grbFiltro = nullptr;            // "Resaltar categoría"
    QComboBox* cmbCategorias = nullptr;
    QLineEdit* edtCategoria = nullptr;         // upper case, at most 6 characters
    std::unique_ptr<data::Query> QueryPrecioCero;
    // The grid's view of DataArticulos; its data() also gives the stock
    // columns (price, stock, bar code), worked out as rows are shown.
    TModeloRejillaBusqueda* DSArticulos = nullptr;

    // --- call state (ColumnaBusqueda, UltimaColumna, Direccion: the base's) --
    QString CodigoInicial;           // code part of the start key
    QString TitulosCategorias[6];

    // Switches, category columns, first list, scanner; before the window shows.
    void FormShow();
    void AsignaColumnaCategoria(int n);   // n = 1 ... 6
    void LlenaCategorias();
    // The statement of the first list (start code, caller's filter or the first 200).
    QString SentenciaInicial() const;
    QString SentenciaPrecioCero() const;
    // The kit (article with components) with the lowest price; empty when none.
    QString LocalizaArticuloPrecioCero();
    // The statement a search runs for texto on the search column (texto as
    // the search gives it, after a bar code was resolved).
    QString SentenciaBusqueda(const QString& texto, bool igual) const;
    void BuscaDatos();
    void MarcaColumnaBusqueda() override;
    // F2 (+1) / Shift+F2 (-1); price and stock are skipped.
    void MueveColumnaBusqueda(int paso) override;
    // A click on price or stock searches the description.
    void TituloClick(int columna) override;
    // Field of a grid index for searching and sorting (empty when none).
    QString CampoBusqueda(int columna) const;
    QString TituloColumna(int columna) const;

    void VerPrecios();
    void Genericos();
    void VerAtributos();
    void Transito();
    void VerExistencias();

    // A code read by the scanner: into the search box and searched, when it
    // is a valid bar code and the box has the focus.
    void RecibeScanner(const QByteArray& datos);

    // Category definition chosen in cmbCategorias ('1' ... '6'), or 0.
    int DefinicionResaltada() const;

    // OK: the code of the current row, never empty. Cancel is refused while
    // the grid or the category filter has the focus.
    void accept() override;

protected:
    bool TeclaForma(QKeyEvent* k) override;     // F3, F5, F6, F7, F8
    bool TeclaBuscar(QKeyEvent* k) override;    // also F1 searches
    bool BuscaConEnter() override;
    bool EventoControl(QObject* watched, QEvent* event) override;   // the category filter

private:
    bool TeclaCategoria(QKeyEvent* k);
    void SaleCategorias();
    void EntraCategoria();
    void AbreArticulos(const QString& sql, bool muestraError);
    QString Valor(const char* campo) const;
    TModeloBuscaArticulos* modelo_ = nullptr;
};

extern TFrmBuscaArticulos* FrmBuscaArticulos;   // the dialog while it exists

// Article search. codigo: in, a start key (its attributes are ignored); out,
// the trimmed text of the search box in every case (the chosen article's
// code on OK). True when the dialog closed with OK. With multiple, every
// selected grid row's code is left in DMComun->DataBuscaArticulos
// (field "CodArticulo"), also when the dialog was cancelled.
bool BuscaArticulo(bool multiple, QString& codigo);
