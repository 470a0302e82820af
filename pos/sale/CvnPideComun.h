#pragma once
// What the sale prompts share: a fixed border centred on the owner, numbers
// read back from what the prompts display, a refused answer (notice, then
// the field), and combos that limit only what is typed.
#include <QString>

class QComboBox;
class QDialog;
class QWidget;

// Fixed dialog border; the window keeps the size its layout gives it.
void FijaBordeDialogo(QDialog& dialogo);

// A number as the prompts show and take it: surrounding blanks and the
// thousand separators (',') are ignored, the point is the decimal separator.
// False when it is no number.
bool LeeNumeroCapturado(const QString& texto, double& valor);

// The notice of a refused answer, then the focus back on the field.
void RechazaCaptura(QWidget* campo, const QString& mensaje);

// At most `maximo` characters can be typed into the combo; its own items
// are shown whole.
void LimitaTecleoCombo(QComboBox* combo, int maximo);
