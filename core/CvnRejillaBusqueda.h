#pragma once
// The pieces every search dialog shares (a search box above a read-only
// grid): the upper-case search box, the title colours of the search column,
// the mouse wheel that moves the grid one row, and the serial scanner that
// types into the search box.
#include <QColor>
#include <QValidator>

#include "platform/data/DataSetModel.h"

class QEvent;
class QSerialPort;
class QTimer;
class QWidget;

// Column titles of a search grid: sky blue, the search column yellow.
inline const QColor kColorTituloBusqueda{0xA6, 0xCA, 0xF0};
inline const QColor kColorColumnaBusqueda{0xFF, 0xFF, 0x00};

// Status-bar help of the search box and of the grid.
inline constexpr const char* kAyudaCajaBusqueda = "  F2 / Shift-F2 Cambia columna búsqueda";
inline constexpr const char* kAyudaRejillaBusqueda = "  Esc Salir";

// Upper case, and at most `limite` typed characters; a longer text put there
// by the program stays.
class TValidaMayusculas final : public QValidator {
public:
    TValidaMayusculas(int limite, QObject* parent);
    State validate(QString& texto, int& posicion) const override;

private:
    int limite_;
};

// A search grid's view of its dataset with the titles in the search colours:
// columns 0 to ultimaColumna sky blue, columnaBusqueda yellow.
class TModeloRejillaBusqueda : public data::DataSetModel {
public:
    using data::DataSetModel::DataSetModel;
    int columnaBusqueda = -1;
    int ultimaColumna = -1;

    QVariant headerData(int seccion, Qt::Orientation orientacion,
                        int rol = Qt::DisplayRole) const override;
    // Repaints the titles after a change of the two columns above.
    void Repinta();
};

// One grid column: field, title, width in characters, number mask, alignment.
data::DataSetModel::Column ColumnaRejilla(const QString& campo, const QString& titulo, int ancho,
                                          const QString& formato = {},
                                          Qt::Alignment alineacion = {});

// Scanner configured (port and baud rate): only then is a port opened or closed.
bool ScanerConfigurado();

// The dialog's port (object name "ComPortAnyPlaceIBM", child of dueno): the
// first bytes received start `espera`, so the rest of the code arrives
// before the dialog reads it when `espera` times out.
QSerialPort* CreaPuertoScaner(QObject* dueno, QTimer* espera);

// The port takes the scanner settings (ConfiguraPuertoScanner) and is opened
// when it is not. Without the port the dialog works by keyboard.
void ConectaPuertoScaner(QSerialPort& puerto);

// Stops the wait and closes the port (when one was made).
void DesconectaPuertoScaner(QSerialPort* puerto, QTimer* espera);

// While `dialogo` is visible, a wheel event anywhere becomes a Down (towards
// the user) or Up (away) key for the focused widget: the grid moves one row
// per step. True when the event was taken (an application event filter
// returns it).
bool RuedaComoFlechas(const QWidget& dialogo, QEvent* evento);
