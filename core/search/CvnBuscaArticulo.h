#pragma once
// The article search of every program: a search box above a read-only grid
// of articles with this branch's price, stock and bar code, coloured by
// promotion, variable prices, stock in transit and supplier status; it
// returns the chosen article code (and, with multi-selection, every selected
// code in DMComun->DataBuscaArticulos).
#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSerialPort;
class QStatusBar;
class QTableView;
class QTimer;
class TModeloBuscaArticulos;
class TModeloRejillaBusqueda;

namespace data {
class Query;
} // namespace data

class TFrmBuscaArticulos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBuscaArticulos(QWidget* owner = nullptr);
    ~TFrmBuscaArticulos() override;

    QLabel* lblBuscar;
    QLineEdit* edtBuscar;            // upper case, at most 60 typed characters
    QTableView* GridArticulos;       // on DMComun->DataArticulos
    QPushButton* BtnAceptar;         // "Aceptar"
    QPushButton* BtnCancelar;        // "Esc Salir"
    QPushButton* btnVerPrecios;      // "F3 Ver Precios"
    QPushButton* btnGenericos;       // "F5 Genericos"
    QPushButton* btnVerAtributos;    // "F6 Ver Atributos"
    QPushButton* btnTransito;        // "F7 EnTránsito"
    QPushButton* btnVerExistencias;  // "F8 Exist. Sucur."
    QGroupBox* grbFiltro;            // "Resaltar categoría"
    QComboBox* cmbCategorias;
    QLineEdit* edtCategoria;         // upper case, at most 6 characters
    QStatusBar* StatusBar1;
    QSerialPort* ComPortAnyPlaceIBM = nullptr;   // made when a scanner is configured
    std::unique_ptr<data::Query> QueryPrecioCero;
    // The grid's view of DataArticulos; its data() also gives the stock
    // columns (price, stock, bar code), worked out as rows are shown.
    TModeloRejillaBusqueda* DSArticulos;

    // --- call state --------------------------------------------------------
    QString CodigoInicial;           // code part of the start key
    int ColumnaBusqueda = 0;         // grid index
    int UltimaColumna = 7;           // last searchable grid index
    QString Direccion = QStringLiteral(" ASC");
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
    void MarcaColumnaBusqueda();
    void MueveColumnaBusqueda(int paso);   // F2 (+1) / Shift+F2 (-1)
    void TituloClick(int columna);
    // Field of a grid index for searching and sorting (empty when none).
    QString CampoBusqueda(int columna) const;

    void VerPrecios();
    void Genericos();
    void VerAtributos();
    void Transito();
    void VerExistencias();

    void AbrePuertoScaner();
    void CierraPuertoScaner();
    // A code read by the scanner: into the search box and searched, when it
    // is a valid bar code and the box has the focus.
    void RecibeScanner(const QByteArray& datos);

    // Category definition chosen in cmbCategorias ('1' ... '6'), or 0.
    int DefinicionResaltada() const;

    void accept() override;   // OK: the code of the current row, never empty
    void reject() override;   // refused while the grid or the category filter has the focus
    void done(int resultado) override;   // also closes the scanner port

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TeclaForma(QKeyEvent* k);
    bool TeclaBuscar(QKeyEvent* k);
    bool TeclaRejilla(QKeyEvent* k);
    bool TeclaCategoria(QKeyEvent* k);
    void SaleCategorias();
    void EntraCategoria();
    void AbreArticulos(const QString& sql, bool muestraError);
    QString Valor(const char* campo) const;
    TModeloBuscaArticulos* modelo_;
    QTimer* esperaScanner_;
};

extern TFrmBuscaArticulos* FrmBuscaArticulos;   // the dialog while it exists

// Article search. codigo: in, a start key (its attributes are ignored); out,
// the trimmed text of the search box in every case (the chosen article's
// code on OK). True when the dialog closed with OK. With multiple, every
// selected grid row's code is left in DMComun->DataBuscaArticulos
// (field "CodArticulo"), also when the dialog was cancelled.
bool BuscaArticulo(bool multiple, QString& codigo);
