#pragma once
// A detail grid whose rows are written one by one: each row goes to its
// table the moment it is posted (leaving the row, Enter/Down past the last
// row, Ins), independent of the master record's Aceptar. Used by the
// catalogue forms for their detail lists (size-run pairs, tender and
// promotion details).
//
//   rejilla = new TRejillaDetalle;
//   rejilla->ValoresNuevos = [this](data::DataSet& d) { d.FieldByName("cod").SetAsString(clave); };
//   rejilla->Valida = [](data::DataSet& d, QString& mensaje, int& columna) { ...; return true; };
//   rejilla->AlEscribir = [](QChar op, const QVariantMap& renglon) { ...audit row... };
//   rejilla->Asigna(&qryDetalle, {{"cod_atributo1", "Talla", 8, true, false, consultaTalla}, ...});
//
// Keys (with or without a cell being typed in):
//   Enter   next editable column; past the last one, as Down
//   Down    next row; on the last row the pending row is posted and, when
//           PuedeAgregar allows, a new row is appended
//   Ins     posts the pending row and appends a new one (unless InsAgrega
//           is off: then Ins, and Shift or Ctrl with Ins or Del, do nothing)
//   Del     deletes the current row (a row not yet posted is just dropped)
//   Esc     cancels the pending edit (a new row goes away); with nothing
//           typed to cancel it is not the grid's: it goes on to the window
//   F2      the column's look-up; a choice is written into the row
//   Tab     leaves the grid (Shift+Tab backwards), a typed cell kept first
// A new row still holding only its ValoresNuevos defaults is dropped, not
// written, when it is left. A check that fails (Valida false) shows its message, puts the cursor on
// the column it names and keeps the row pending; a database error is shown
// with the server's text and keeps the row pending too (a required column
// left empty: "Faltan datos requeridos" and its title, the cursor on it).
#include <QChar>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariantMap>
#include <functional>

namespace data {
class DataSet;
class DataSetModel;
class Query;
} // namespace data

class TRejillaDetalle : public QTableView {
    Q_OBJECT
public:
    struct Columna {
        QString campo{};
        QString titulo{};
        int ancho = 0;              // characters; 0 = the view's default
        bool mayusculas = false;    // upper-cased as typed
        bool soloLectura = false;
        // F2 on this column: valor holds the cell's text; true when a choice
        // was made (valor is then written into the row). Empty: no look-up.
        std::function<bool(QString& valor)> consulta{};
        QString mascara{};          // how a number shows ("#,##0.00"); empty: as stored
        // A pick list: the cell is typed or chosen from these items (Alt+Down
        // opens them); what is written is the text as it stands.
        QStringList lista{};
        // An ellipsis button at the end of the cell being typed in runs the
        // column's look-up (consulta), as F2 does.
        bool boton = false;
    };

    explicit TRejillaDetalle(QWidget* parent = nullptr);
    ~TRejillaDetalle() override;

    // The rows (a query on one table with a primary key) and the columns
    // shown. The grid takes the dataset's OnNewRecord, BeforePost,
    // AfterPost, BeforeDelete and AfterDelete events: use the hooks below.
    void Asigna(data::Query* datos, const QList<Columna>& columnas);
    data::Query* Datos() const { return datos_; }

    // Title and visibility of a column; a hidden column is not editable, nor
    // one shown soloLectura.
    void FijaColumna(int columna, const QString& titulo, bool visible, bool soloLectura = false);
    // Typing into cells allowed (default true).
    void FijaEditable(bool editable);
    bool Editable() const { return editable_; }

    // --- hooks ------------------------------------------------------------
    // New-row defaults (the key of the master, ...).
    std::function<void(data::DataSet&)> ValoresNuevos;
    // Check before a row is posted: false with the message shown and the
    // column (index in the columns given) the cursor goes to.
    std::function<bool(data::DataSet&, QString& mensaje, int& columna)> Valida;
    // On the last row: whether Enter/Down may append a new row after it
    // (default: yes when the table holds rows).
    std::function<bool(data::DataSet&)> PuedeAgregar;
    // After a row was written: 'A' inserted, 'M' changed, 'B' deleted, with
    // the row's values (the deleted row's last values).
    std::function<void(QChar operacion, const QVariantMap& renglon)> AlEscribir;
    // Background of a cell (row of the grid, index in the columns given);
    // an invalid colour leaves the cell as it is.
    std::function<QColor(int fila, int columna)> ColorCelda;
    // Esc cancels the pending edit and then always closes the window.
    bool EscCierraVentana = false;
    // Asked before an Esc drops what was typed (a cell being typed in, or a
    // row changed beyond its defaults): false keeps it all and the key goes
    // no further.
    std::function<bool()> AntesDeDescartar;
    // Background of a column's title; an invalid colour leaves it as it is.
    std::function<QColor(int columna)> ColorTitulo;
    // The titles drawn again (after what ColorTitulo answers changed).
    void ActualizaTitulos();
    // Ins appends a row; off, rows are added only by moving past the last
    // one, and Ins (and Shift or Ctrl with Ins or Del) is swallowed.
    bool InsAgrega = true;
    // Page Up, Page Down, Home and End check the row first, also from a cell
    // being typed in (its text kept, the row posted); a refused row keeps the
    // cursor and the key goes no further. Off, they move as the view does
    // (and, in a cell being typed in, its text cursor).
    bool TeclasRevisanRenglon = false;
    // The columns Enter walks, in order: from the last one Enter goes to the
    // first one of the next row (a new row after the last); from a column
    // outside it Enter appends a row only on the last row. Empty: every
    // editable column in turn.
    std::function<QList<int>()> SecuenciaEnter;

    // --- commands (the keys above; also for buttons and menus) --------------
    bool Guarda();     // posts a pending row; false: check or database refused
    bool Agrega();     // Ins
    bool Avanza();     // Down
    bool Siguiente();  // Enter
    bool Borra();      // Del
    // Esc: drops the pending edit; true when something typed was dropped
    // (a cell being typed in, or a row changed beyond its defaults).
    bool Cancela();
    bool Consulta();   // F2 on the current column
    // Something typed that an Esc would drop: a cell being typed in whose
    // text differs from the row's, or a row changed beyond its defaults.
    bool HayTecleado() const;
    // The cell being typed in kept, then the pending row posted; false when
    // the cell refused its text (it opens again on it) or the row was refused.
    bool GuardaTecleado();
    // From Valida, refusing a row that holds nothing worth keeping: the row
    // is dropped once the post is over, and a step that was posting it goes
    // on as if it had been written (nothing of it shown, nothing stored).
    void DescartaRenglon() { descartar_ = true; }

    // The column (index in the columns given) of the current cell; -1 none.
    int ColumnaActual() const;
    void IrAColumna(int columna);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    friend class TDelegadoRejilla;
    bool Tecla(int tecla);
    bool Tragada(const QKeyEvent* k) const;   // a key InsAgrega off swallows
    bool PermiteDescartar();                  // AntesDeDescartar, when something is typed
    bool CierraEditor();   // false: the cell refused its text
    void SincronizaVista();
    int PrimeraColumna() const;
    QVariantMap Renglon() const;

    data::Query* datos_ = nullptr;
    data::DataSetModel* modelo_ = nullptr;
    QList<Columna> columnas_;
    int escucha_ = 0;
    bool editable_ = true;
    bool sincronizando_ = false;
    bool rechazado_ = false;      // the last post was refused by Valida
    bool descartar_ = false;      // the refused row is dropped (DescartaRenglon)
    bool guardando_ = false;      // inside Guarda, which drops it
    bool enNuevo_ = false;        // the new-row defaults are being written
    bool nuevoIntacto_ = false;   // the new row holds only its defaults
    QChar operacion_;
    QVariantMap borrado_;
};

// Readable text of a save error (empty: show the database's own text).
// codigo: the engine's error number when known (0: classified by its text).
QString TraduceErrorBD(const QString& error, int codigo = 0);
// The column the server names when a required one is missing: MariaDB's
// "Column 'x' cannot be null" and "Field 'x' doesn't have a default value",
// SQL Server's "Cannot insert the value NULL into column 'x'". Empty when
// the error names none.
QString ColumnaRequeridaBD(const QString& error);
