#pragma once
// Files of the older fixed-format system (`ArchivoDOS`): catalogues of every
// kind and order files ("PXE..."). They are read inside the import driver's
// transaction: a record refused by a rule is reported and skipped, a
// statement the database refuses or a stop rolls the whole file back.
#include <QChar>
#include <QString>

namespace importa {

class TCorrida;

// Reads the file for the entry point's old-system kind. False when the file
// is not one for this entry point (an orders file whose name does not begin
// with "PXE"): nothing is read and the file keeps its name; the same when
// every record it would apply was skipped for want of the article code
// length (`Longitud_cod_articulo_DOS`), so that it is there once that is set. A file with no
// line of the kind's record types stops with "Ningún registro del archivo
// corresponde a " + the entry point's table.
bool ImportaArchivoDOS(TCorrida& c, const QString& archivo, QChar tipo);

// The code of the first tax of that kind ('I' or 'E') and percentage, made
// by CreaImpuesto when there is none; false when none could be had.
bool BuscaImpuestoPorcentaje(TCorrida& c, QChar tipo, double porcentaje, QString& codigo);
bool CreaImpuesto(TCorrida& c, QChar tipo, double porcentaje, QString& codigo);

} // namespace importa
