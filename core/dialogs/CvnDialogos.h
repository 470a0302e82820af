#pragma once
// Pieces the small modal forms share.
#include <QString>
#include <functional>

class QAction;
class QDialog;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QWidget;

// The row of the accept and leave buttons, for the caller to place:
// aceptar ("&Aceptar", object BtnAceptar, default) closes with 1 unless
// conectaAceptar is false (the form then handles it itself); cancelar
// (textoCancelar, object BtnCancelar) closes with 2.
QHBoxLayout* CreaBotonesAceptar(QDialog* dialogo, QPushButton*& aceptar, QPushButton*& cancelar,
                                const QString& textoCancelar = QStringLiteral("&Salir"),
                                bool conectaAceptar = true);

// A command of a window (object nombre): its key (none when empty) works
// while the focus is inside the window; it is the window's and its popup
// menu's, and runs metodo.
QAction* AccionVentana(QWidget& ventana, QMenu* menu, const char* nombre, const QString& texto,
                       const QString& tecla, std::function<void()> metodo);
