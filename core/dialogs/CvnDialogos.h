#pragma once
// Pieces the small modal forms share.
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

// The row of the accept and leave buttons, for the caller to place:
// aceptar ("&Aceptar", object BtnAceptar, default) closes with 1 unless
// conectaAceptar is false (the form then handles it itself); cancelar
// (textoCancelar, object BtnCancelar) closes with 2.
QHBoxLayout* CreaBotonesAceptar(QDialog* dialogo, QPushButton*& aceptar, QPushButton*& cancelar,
                                const QString& textoCancelar = QStringLiteral("&Salir"),
                                bool conectaAceptar = true);
