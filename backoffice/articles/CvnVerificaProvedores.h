#pragma once
// The suppliers of one article: the list the dialog edits, its line checks
// and its save. The window (TfrmVerificaProvedores) only drives these.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TDMComun;

struct TLineaProvedor {
    QString CodProvedor;
    QString Nombre;          // empty until the code is checked
    double UltimoCosto = 0;
    QString Estatus = QStringLiteral("N");
    QString CodPrevio;       // the last checked code
    // The supplier's own code of the article as loaded; empty for a new line.
    // The save writes each supplier's stored code back, whatever line holds it.
    QString CodArticuloProvedor;
};

using TListaProvedores = std::vector<TLineaProvedor>;

// The name of a supplier of provedores_maestro; nullopt when there is none.
using TBuscaProvedor = std::function<std::optional<QString>(const QString& codigo)>;

// Posting a line: an emptied code of a changed line gets its previous one
// back, an unknown new code is reported ("Provedor X no existe ") and
// reverted; the cost is made positive and the status one of A, B, D, N.
// Returns the message to show, empty when none.
QString PostaLineaProvedor(TLineaProvedor& linea, bool nueva, const TBuscaProvedor& busca);

enum class TRevisionProvedor { Pasa, NoExiste, Duplicado };

struct TResultadoRevision {
    TRevisionProvedor resultado = TRevisionProvedor::Pasa;
    QString mensaje;   // to show; empty for none
    int renglon = -1;  // where the cursor goes afterwards
    bool cambio = false;
};

// Checks line `renglon` of the list (with or without the duplicate test) and
// applies the outcome to the list: a passing code takes its name and becomes
// the previous code; an unknown code is reverted; a duplicate new line is
// removed and a changed one reverted, the cursor going to the line that holds
// the supplier.
TResultadoRevision RevisaLineaProvedor(TListaProvedores& lista, int renglon, bool duplicados,
                                       const TBuscaProvedor& busca);

// The stored list of the article, its names filled; suppliers no longer in
// the catalogue lose their code and are reported in `avisos`.
bool CargaProvedoresArticulo(TDMComun& dm, const QString& articulo, TListaProvedores& lista,
                             QStringList& avisos, QString& error);

// Rewrites the article's provedores_costos rows from the list in one
// transaction on element 0 (an open one is joined), logging "prco" "A" for
// each supplier added and "B" for each removed. Any failure rolls it all
// back.
bool GuardaProvedoresArticulo(TDMComun& dm, const QString& articulo,
                              const TListaProvedores& lista, QString& error);

// Sets (or clears with an empty supplier) the article's main supplier, with
// its change log, in one transaction. A discontinued or dropped supplier is
// refused with its message.
bool FijaProvedorPrincipal(TDMComun& dm, const QString& articulo, const QString& provedor,
                           const QString& estatus, QString& error);

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QPointer>
#include <QDialog>

class QAction;
class QMenu;
class QTableView;

// The dialog's grid over its list: the rows are the list itself. The code,
// the last cost and the status are edited (each edit posts the line); the
// name is read-only; the cost shows "#,##0.00".
class TModeloProvedores : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { Provedor, Nombre, Costo, Estatus, Columnas };

    TModeloProvedores(TListaProvedores& lista, TBuscaProvedor busca, QObject* parent = nullptr);

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    bool setData(const QModelIndex& i, const QVariant& valor, int rol = Qt::EditRole) override;
    void sort(int columna, Qt::SortOrder orden = Qt::AscendingOrder) override;

    int Agrega();        // a new line at the end; its row
    void Quita(int r);
    // RevisaLineaProvedor on row r, the rows following what it did to the list.
    TResultadoRevision Revisa(int r, bool duplicados);
    // The main supplier, whose "Provedor" cell is yellow.
    void FijaPrincipal(const QString& provedor);
    const QString& Principal() const { return principal_; }
    QPointer<QAbstractItemView> vista;   // the grid, which opens a refused cell again

signals:
    // Row r was posted after an edit; `aviso` is the message to show, if any.
    void Posteada(int r, const QString& aviso);

private:
    TListaProvedores& lista_;
    TBuscaProvedor busca_;
    QString principal_;
};

// "Provedores de articulo": the list of one article's suppliers.
class TfrmVerificaProvedores : public QDialog {
    Q_OBJECT
public:
    TfrmVerificaProvedores(const QString& articulo, const QString& texto, QWidget* owner = nullptr);
    ~TfrmVerificaProvedores() override;

    bool Guarda();   // F10: the list into the database
    bool Cambiado() const { return cambiado_; }

    // The pop-up menu (right click, the menu key or Shift+F10): search, save,
    // fix and remove the main supplier, close.
    QMenu* PMenuOpcionesVenta = nullptr;
    QAction *mnuBuscar = nullptr, *mnuGuardar = nullptr, *mnuFijaPrincipal = nullptr,
            *mnuQuitaPrincipal = nullptr, *mnuTermina = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void Carga();
    // The columns and the window's width: the status list and the names shown
    // whole, within the screen.
    void Dimensiona();
    int Actual() const;
    void Selecciona(int r);
    // Entering the grid: the last line, or a new one after a checked last
    // line (an empty list gets one); the "Provedor" column.
    void Entra();
    // Enter on checked line r from `columna`: the next line, or along the
    // last line ("Provedor", "Ultimo Costo", Estatus) and then a new one.
    void Avanza(int r, int columna);
    bool RevisaActual();
    bool RevisaTodas();
    void Principal(bool fija);
    void Busca();
    void ActualizaMenu();
    void MuestraMenu(const QPoint& global);

    QTableView* GridProvedores;
    TModeloProvedores* modelo_ = nullptr;
    QString articulo_;
    TListaProvedores lista_;
    bool cambiado_ = false, descendente_ = false, mostrado_ = false;
};
