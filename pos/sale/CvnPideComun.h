#pragma once
#include <optional>
// What the sale prompts share: a fixed border centred on the owner, numbers
// read back from what the prompts display, a refused answer (notice, then
// the field), and combos that limit only what is typed.
#include <QString>

class QBoxLayout;
class QComboBox;
class QDateEdit;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Fixed dialog border; the window keeps the size its layout gives it.
void FijaBordeDialogo(QDialog& dialogo);

// The "&Aceptar" (1) / "&Salir" (2) row placed last in layout, then the
// fixed border.
void TerminaDialogoPide(QDialog& dialogo, QBoxLayout* layout, QPushButton*& aceptar,
                        QPushButton*& cancelar);

// The row "prompt ? [combo]": a label named Label1 and an editable combo
// named nombre, at least ancho pixels wide, taking at most 6 typed characters.
QHBoxLayout* FilaCombo(QDialog* dialogo, const QString& prompt, QLabel*& etiqueta,
                       const char* nombre, int ancho, QComboBox*& combo);

// Refills the combo from a catalogue: one item a row, the key padded to
// anchoClave then the description. The date-format prefix goes before sql.
void LlenaComboCatalogo(QComboBox* combo, const QString& sql, const QString& campoClave,
                        const QString& campoDescripcion, int anchoClave);

// A field named nombre taking at most largo characters, upper-cased as typed
// when mayusculas.
QLineEdit* CampoPide(QWidget* padre, const char* nombre, int largo, bool mayusculas);

// A date named nombre, day first, with its calendar.
QDateEdit* FechaPide(QWidget* padre, const char* nombre);

// A whole number as typed, a comma only grouping thousands ("1,250");
// false, valor kept, when it is none.
bool LeeEnteroCapturado(const QString& texto, int& valor);

// An amount typed into a box, read as a grid's amount cell reads it.
std::optional<double> LeeImporteCapturado(const QString& texto);
// An amount as such a box shows it: the branch's money mask ("1,450.00"),
// which LeeImporteCapturado reads back.
QString TextoImporteCapturado(double valor);
// The supplier's invoice amount as typed: when it is no number, the notice
// "Importe factura incorrecto" and the focus on the field, its text kept
// and selected (false).
bool RevisaImporteFactura(QLineEdit* campo);

// Nothing chosen and nothing typed.
void VaciaCombo(QComboBox* combo);

// A number as the prompts show and take it, by the one rule of a typed
// number (data::ParseTypedNumber): the point is the decimal point, a comma
// only groups thousands ("1,250"; "12,5" is no number). False, valor kept,
// when it is none.
bool LeeNumeroCapturado(const QString& texto, double& valor);

// What is wrong with the number typed into a prompt's box, to be told:
// empty when its text is a number from minimo to maximo (valor then holds
// it); "Valor numerico invalido en <its label>" when it is no number ("12,5",
// "1e3"); fueraDeRango when it is one outside the bounds. A box takes any
// text as it is typed (nothing dropped or changed): it is judged here, once
// the typing ends.
QString RevisaNumeroCapturado(const QLineEdit& caja, double minimo, double maximo,
                              const QString& fueraDeRango, double& valor);

// The notice of a refused answer, then the focus back on the field; a text
// box keeps what was typed, selected, to be corrected or typed over.
void RechazaCaptura(QWidget* campo, const QString& mensaje);

// At most `maximo` characters can be typed into the combo; its own items
// are shown whole.
void LimitaTecleoCombo(QComboBox* combo, int maximo);
