#pragma once
// Pieces of the data dialogs of delivery recipients, gift-registry honorees
// and doctors: their buttons and keyed commands, and their address boxes
// (name, street, colony, borough, city, postcode, telephone and one of each
// dialog's own, always in that order).
#include <QList>
#include <QString>
#include <array>

class QAction;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace cajas_direccion {

// The columns of those boxes in the recipients' and honorees' tables.
extern const char* const kColumnasEntrega[8];

// A text box: its name, its length, typed upper-case when asked.
QLineEdit* Caja(const char* nombre, int ancho, bool mayusculas = false);

// A button of these dialogs, by its name.
QPushButton* Boton(const char* nombre, const QString& texto);

// A keyed command of the dialog (its context menu shows it).
QAction* Accion(QWidget* dialogo, const QString& texto, int tecla);

// The "Dirección" group, a row per box; the last row titled ultima.
QGroupBox* Grupo(const QList<QLineEdit*>& cajas, const QString& ultima);

// The group of the recipients' and honorees' dialogs: creates its boxes
// (edtNombre ... edtReferencia, as kColumnasEntrega) into the pointers given.
QGroupBox* GrupoEntrega(const std::array<QLineEdit**, 8>& cajas);

// The boxes' trimmed texts quoted, each after a comma, for an insert's values.
QString Valores(const QList<QLineEdit*>& cajas);

// column=quoted text, comma-separated, for an update.
QString Asignaciones(const QList<QLineEdit*>& cajas, const char* const columnas[]);

} // namespace cajas_direccion
