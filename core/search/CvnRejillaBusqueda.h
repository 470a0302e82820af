#pragma once
// The pieces every search dialog shares (a search box above a read-only
// grid): the upper-case search box, the title colours of the search column,
// the mouse wheel that moves the grid one row, and the serial scanner that
// types into the search box. TFrmBusquedaBase (CvnFrmBusqueda.h) puts them
// together with the keys; a new search dialog derives from it.
#include <QColor>
#include <QValidator>
#include <functional>

#include "platform/data/DataSetModel.h"

class QEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSerialPort;
class QStatusBar;
class QTableView;
class QTimer;
class QWidget;

// Column titles of a search grid: sky blue, the search column yellow.
inline const QColor kColorTituloBusqueda{0xA6, 0xCA, 0xF0};
inline const QColor kColorColumnaBusqueda{0xFF, 0xFF, 0x00};

// Status-bar help of the search box and of the grid.
inline constexpr const char* kAyudaCajaBusqueda = "  F2 / Shift-F2 Cambia columna búsqueda";
inline constexpr const char* kAyudaRejillaBusqueda = "  Esc Salir";

// The characters of a text to search that no row can hold: the database
// keeps its texts in Windows-1252, so "Ж" or "✓" match nothing and the
// server refuses to compare them, while "€" or a curly quote is compared
// like any letter. Empty when the whole text can be searched.
QString CaracteresNoBuscables(const QString& texto);
// The notice that refuses such a text; empty when the text can be searched.
QString RevisaTextoBusqueda(const QString& texto);
// The same for a box whose text is stored: empty when every character has
// its place in the column's code page.
QString RevisaTextoDato(const QString& texto);

// What a box's text is for: a search compares it with the rows, a data box
// stores it in a column. Both take every character of the columns' code
// page and refuse the rest, each with its own notice.
enum class TUsoCaja { Busqueda, Dato };

// The text of a search or data box: a text the check of its use refuses is
// never taken (the notice shows, the box keeps what it had); upper case
// unless mayusculas is false; at most `limite` typed characters when above
// 0. A text put there by the program stays.
class TValidaMayusculas final : public QValidator {
public:
    TValidaMayusculas(int limite, QObject* parent, bool mayusculas = true,
                      TUsoCaja uso = TUsoCaja::Busqueda);
    State validate(QString& texto, int& posicion) const override;

private:
    int limite_;
    bool mayusculas_;
    TUsoCaja uso_;
    mutable bool avisoPendiente_ = false;
};

// A search grid's view of its dataset with the titles in the search colours:
// columns 0 to ultimaColumna sky blue, columnaBusqueda yellow.
class TModeloRejillaBusqueda : public data::DataSetModel {
public:
    using data::DataSetModel::DataSetModel;
    int columnaBusqueda = -1;
    int ultimaColumna = -1;
    // the columns are the customers' table's, titled as its forms name them;
    // any other column shown by its name takes TituloDeColumna
    bool titulosClientes = false;

    QVariant headerData(int seccion, Qt::Orientation orientacion,
                        int rol = Qt::DisplayRole) const override;
    // Repaints the titles after a change of the two columns above.
    void Repinta();
};

// The title of a column of the customers' table, as the customer's own
// forms name it ("numero_cliente" is "Número"); any other name as it is.
QString TituloCliente(const QString& campo);

// The title a user reads over a column of the database: the name the
// windows give it ("id_movimiento" is "Id. Movimiento"), or, for a column no
// window names, its words written out ("fecha_ultima_salida" is "Fecha
// Última Salida"). A text that is not a column's name (a title already) is
// returned as it is.
QString TituloDeColumna(const QString& campo);
// A column's own name shown where its title belongs: lower-case words
// joined by "_" ("fecha_hora_movim"), or one lower-case word ("sucursal").
bool EsNombreDeColumna(const QString& texto);

// One grid column: field, title, width in characters, number mask, alignment.
data::DataSetModel::Column ColumnaRejilla(const QString& campo, const QString& titulo, int ancho,
                                          const QString& formato = {},
                                          Qt::Alignment alineacion = {});

// The search row: label lblBuscar (texto) and box edtBuscar, upper case with
// at most `limite` typed characters.
QHBoxLayout* FilaBusqueda(QWidget* dialogo, const QString& texto, int limite, QLabel*& etiqueta,
                          QLineEdit*& caja);

// A read-only search grid named nombre: single selection of a cell, or of a
// row when porRenglon; Tab leaves it; clickable titles; rows one line high.
QTableView* CreaRejillaBusqueda(QWidget* dialogo, const char* nombre, bool porRenglon);

// The status bar at the dialog's foot (StatusBar1, no size grip).
QStatusBar* CreaBarraEstado(QWidget* dialogo);

// A refused choice: the notice, then the focus on the search box.
void RechazaBusqueda(QWidget* caja, const QString& mensaje);

// Scanner configured (port and baud rate): only then is a port opened or closed.
bool ScanerConfigurado();

// The wait of the dialog's scanner: single shot of `intervalo` ms, started by
// the first bytes received so the rest of the code arrives before `lee`
// takes it from `puerto` (the dialog's member, read when the wait runs out).
QTimer* CreaEsperaScaner(QObject* dueno, int intervalo, QSerialPort* const& puerto,
                         std::function<void(QSerialPort&)> lee);

// With a scanner configured: the dialog's port (object name
// "ComPortAnyPlaceIBM", child of dueno, made on first use) takes the scanner
// settings (ConfiguraPuertoScanner) and is opened when it is not. Without the
// port the dialog works by keyboard.
void AbrePuertoBusqueda(QObject* dueno, QSerialPort*& puerto, QTimer* espera);

// With a scanner configured: stops the wait and closes the port (when one
// was made).
void CierraPuertoBusqueda(QSerialPort* puerto, QTimer* espera);

// While `dialogo` is visible, a wheel event anywhere becomes a Down (towards
// the user) or Up (away) key for the focused widget: the grid moves one row
// per step. True when the event was taken (an application event filter
// returns it).
// quietoAbajo: a wheel message with no vertical movement (a sideways turn)
// is Down, as the catalogue forms take it; the search dialogs take it as Up.
bool RuedaComoFlechas(const QWidget& dialogo, QEvent* evento, bool quietoAbajo = false);
// The same for a window that stays open beside others: only a wheel event
// of a widget of `ventana` while it is the active window.
bool RuedaComoFlechasEnVentana(const QWidget& ventana, QObject* destino, QEvent* evento);
