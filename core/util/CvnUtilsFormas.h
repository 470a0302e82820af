#pragma once
// The program's open windows and small widget helpers.
#include <QObject>
#include <QString>
#include <functional>

class QBoxLayout;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// Top-level window whose object name is nombre, or nullptr.
QObject* BuscaForma(const QString& nombre);
void MuestraForma(QObject* forma);
// Shows the open form of that name, or creates one of class T.
template <class T>
T* AbreForma(const QString& nombre)
{
    if (T* forma = qobject_cast<T*>(BuscaForma(nombre))) {
        MuestraForma(forma);
        return forma;
    }
    T* forma = new T(nullptr);
    forma->setObjectName(nombre);
    MuestraForma(forma);
    return forma;
}
// From now on, when a window of the program closes and leaves none of its
// windows active, the keyboard goes back to the open modal dialog, else to
// principal, instead of to whatever window the desktop picks (another
// program's). Lives as long as principal.
void DevuelveTecladoAlCerrar(QWidget* principal);
// Index of the item whose first longitud characters (trimmed) equal the
// trimmed key; the scan leaves each item selected in turn. -1 when none.
int BuscaEnCombo(QComboBox* combo, const QString& clave, int longitud);
void CargaImagen(QLabel* imagen, const QString& archivo);
// The keys that move on from the cell being typed: Enter, Up, Down, Tab,
// PageUp and PageDown.
bool EsTeclaDeAvance(int tecla);
// The keys that end the line being typed in a grid: those above, Home and End.
bool EsTeclaDeRenglon(int tecla);
// A button of a window's command row, named nombre, running accion while
// contexto lives. It never takes the focus, so the keys stay where the user
// types.
QPushButton* BotonComando(QBoxLayout* barra, const char* nombre, const QString& texto, QObject* contexto,
                          std::function<void()> accion);

// The header band the installer and the launcher open with: pnlEncabezado
// holding the program's name, large and bold (imgLogoCorvanta). The caller
// adds the band to its own layout and any buttons after the name.
QHBoxLayout* EncabezadoCorvanta(QWidget* padre, QFrame*& panel, QLabel*& logo);
