#pragma once
// Helpers the order window's units share.
#include <QString>

class QComboBox;

namespace pedidos {

inline QString U(const char* texto) { return QString::fromUtf8(texto); }
// This branch as the header rules compare it.
QString EstaSucursal();
// The code at the start of a header combo's text.
QString CodigoCombo(const QComboBox* c, int largo);

} // namespace pedidos
