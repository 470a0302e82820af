#pragma once
// Parameters of generales and the till, and small rules on codes.
#include <QString>

bool PreciosIncluyenImpuesto();
bool CostosIncluyenImpuesto();
// Kinds 'I', 'P' and 'S' carry components; 'N' and a blank mark (what the
// seed and a new article leave) carry none. The one rule of every program.
bool TieneComponentes(const QString& tipo);
// The same rule in a statement: `columna` holds a kit's mark.
QString CondicionKit(const QString& columna);
// The code printed for an article by cajas.codigo_imprimir of this till
// ('A' key, 'B' bar code at this branch, 'L' alternate code); codigo is left
// as it was otherwise.
void CodigoAImprimir(const QString& llave, QString& codigo);
// Counter-sale ("24...") and service-order ("25...") receipt codes: the
// document number, 0 when the code is not such a receipt.
void FolioMostradorDeCodigo(const QString& codigo, int& numero);
void OrdenServicioDeCodigo(const QString& codigo, int& numero);
