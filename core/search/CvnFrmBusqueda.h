#pragma once
// The base of the search dialogs: a search box (lblBuscar, edtBuscar) above
// a read-only grid on a search-grid model, a buttons row, the status bar at
// the foot and the serial scanner, with the keys they share:
//   search box  F2 / Shift+F2 move the search column, Down goes into the grid
//               (Shift+Down to the previous control), Esc cancels, Enter
//               searches when the dialog says so (else the default button);
//   grid        Esc goes back to the search box, Enter and a double click
//               choose, a character typed goes to the search box as a new
//               search text, a click on a title makes that column the search
//               column;
//   both        their help on the status bar while they have the focus;
//   wheel       each step moves one row (an Up or Down key for the focused control).
// A dialog builds its parts with the Agrega... steps in its constructor (the
// layout follows the order of the calls; every part is optional) and
// overrides only what it does its own way.
#include <QDialog>
#include <QString>
#include <functional>
#include <initializer_list>

class QCloseEvent;
class QEvent;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSerialPort;
class QStatusBar;
class QTableView;
class QTimer;
class QVBoxLayout;
class TModeloRejillaBusqueda;
namespace data {
class DataSet;
}

class TFrmBusquedaBase : public QDialog {
    Q_OBJECT
public:
    // Which wheel steps become arrow keys: every one of the application
    // while the dialog is visible (a modal search), or those over its own
    // window while it is the active one (a window that stays open beside
    // others).
    enum class TAlcanceRueda { Aplicacion, Ventana };

    explicit TFrmBusquedaBase(QWidget* owner, TAlcanceRueda rueda = TAlcanceRueda::Aplicacion);
    ~TFrmBusquedaBase() override;

    // --- parts (null when the dialog has none) --------------------------------
    QLabel* lblBuscar = nullptr;
    QLineEdit* edtBuscar = nullptr;
    QPushButton* BtnAceptar = nullptr;
    QPushButton* BtnCancelar = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QSerialPort* ComPortAnyPlaceIBM = nullptr;   // made when a scanner is configured

    // --- search state --------------------------------------------------------------
    int ColumnaBusqueda = 0;   // grid index
    int UltimaColumna = 0;     // last searchable grid index
    QString Direccion = QStringLiteral(" ASC");

    // F2 (+1) / Shift+F2 (-1): the next search column, marked.
    virtual void MueveColumnaBusqueda(int paso);
    // Wraps the search column and shows it (label, titles, order).
    virtual void MarcaColumnaBusqueda() {}
    // A click on a column title: the other direction, that column searched.
    virtual void TituloClick(int columna);

    // With a scanner configured: opens (closes) the dialog's port.
    void AbrePuertoScaner();
    void CierraPuertoScaner();

    // Refused while the grid (or a control given to RegresaConEsc) has the
    // focus: the focus goes back to the search box. Closing the window (its
    // frame, Ctrl+F4) is no Esc: it is never refused so.
    void reject() override;
    void done(int resultado) override;   // also closes the scanner port

protected:
    // --- building, in layout order ------------------------------------------------
    QVBoxLayout* Diseno() const { return diseno_; }
    // The search row: lblBuscar (texto) and edtBuscar, upper case with at
    // most `limite` typed characters. More widgets can go into the row.
    QHBoxLayout* AgregaFilaBusqueda(const QString& texto, int limite);
    // A search box alone, named nombre (no label).
    QLineEdit* AgregaCajaBusqueda(const char* nombre, int limite);
    // A read-only grid (single selection of a cell, or of a row when
    // porRenglon; Tab leaves it; rows one line high). The first grid added
    // is the dialog's grid: its keys and help are the ones above, a title
    // click calls TituloClick and a double click DobleClicRejilla.
    QTableView* AgregaRejilla(const char* nombre, bool porRenglon, int estiramiento = 1);
    // The model of the dialog's grid, attached to it (replaces the former).
    void UsaModelo(TModeloRejillaBusqueda* modelo);
    // A button of the buttons row (placed before the stretch, or after it
    // when derecha); it is never the default button by itself.
    QPushButton* AgregaBoton(const char* nombre, const QString& texto, bool derecha = false);
    // BtnAceptar and BtnCancelar at the right end, on accept() and reject().
    void AgregaAceptarCancelar(const char* nombreAceptar, const QString& textoAceptar,
                               const char* nombreCancelar, const QString& textoCancelar);
    // The status bar at the foot (StatusBar1).
    QStatusBar* AgregaBarraEstado();
    // The scanner: the first bytes start a wait of `intervalo` ms, then lee
    // takes the code from the port.
    void PreparaScanner(int intervalo, std::function<void(QSerialPort&)> lee);
    // More controls that Esc (or cancel) leaves for the search box.
    void RegresaConEsc(std::initializer_list<QWidget*> controles);

    QTableView* Rejilla() const { return rejilla_; }
    TModeloRejillaBusqueda* Modelo() const { return modeloRejilla_; }

    // --- search column -------------------------------------------------------------
    void InvierteDireccion();        // " ASC" <-> " DESC"
    void EnvuelveColumnaBusqueda();  // above UltimaColumna: 0; below 0: UltimaColumna
    // Titles 0 ... ultimaPintada sky blue, the search column yellow.
    void PintaTitulos(int ultimaPintada);
    // Shows the search column campo: consulta ordered by it in Direccion
    // (when it is a data column), named in lblBuscar, the titles painted up to
    // UltimaColumna and the grid's cursor on consulta's row in that column.
    void MuestraColumnaBusqueda(data::DataSet& consulta, const QString& campo);
    // The search column's title in the grid (campo's title when the grid
    // has no such column): what "Buscar ..." names.
    QString TituloColumnaBusqueda(const QString& campo) const;

    // --- events -------------------------------------------------------------------
    // Every event of the application passes here first while the dialog
    // exists: the wheel, then TeclaForma for a key of any of its controls,
    // then the search box, the grid and EventoControl for the others.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Keys of the whole dialog, seen before its controls (F-keys, never with
    // Shift, Ctrl or Alt): true when taken.
    virtual bool TeclaForma(QKeyEvent*) { return false; }
    virtual bool TeclaBuscar(QKeyEvent* k);
    virtual bool TeclaRejilla(QKeyEvent* k);
    // A character typed in the grid goes to the search box as the start of
    // a new search text (the box takes the focus): true when taken.
    bool TecleoACaja(QKeyEvent* k);
    // Enter in the search box: true when it searched; false leaves Enter to
    // the default button.
    virtual bool BuscaConEnter() { return false; }
    // A dialog whose Enter searches sets BuscaAlSalir: leaving the search box
    // (Tab, Down, a click) with typed text not searched yet runs that search
    // first, so the row chosen next is one of the typed text, never one the
    // grid showed before the typing. Its searches call TextoBuscado.
    bool BuscaAlSalir = false;
    void TextoBuscado() { sinBuscar_ = false; }
    virtual void DobleClicRejilla();
    // Events of the dialog's other controls: true when taken.
    virtual bool EventoControl(QObject*, QEvent*) { return false; }
    // A focus loss that is a real leaving: not a popup or another window
    // taking the focus for a while.
    static bool EsSalida(const QEvent* event);

    // The help on the status bar stays while a popup or another window has
    // the focus (cleared only on leaving, EsSalida); by default any focus
    // loss clears it.
    bool AyudaConOtraVentana = false;
    // The help the search box and the grid show on the status bar (null:
    // none); by default kAyudaCajaBusqueda and kAyudaRejillaBusqueda.
    const char* AyudaCaja;
    const char* AyudaRejilla;

private:
    bool EventoAyuda(QEvent* event, const char* ayuda);
    QHBoxLayout* FilaBotones();

    TAlcanceRueda rueda_;
    QVBoxLayout* diseno_;
    QHBoxLayout* botones_ = nullptr;
    int finIzquierda_ = 0;   // index of the buttons row's stretch
    QTableView* rejilla_ = nullptr;
    TModeloRejillaBusqueda* modeloRejilla_ = nullptr;
    QTimer* esperaScanner_ = nullptr;
    QList<QWidget*> regreso_;
    bool cerrando_ = false;   // a close of the window is running
    bool sinBuscar_ = false;  // the search box was typed into since its last search
};
