#pragma once
// Folders and names of the electronic-invoice files.
#include <QString>

class QDate;

// This branch's cfd_directorio_archivos + "yyyy/MM/", created when missing;
// the base folder itself when it cannot be created. Ends with "/".
void DirectorioCFD(QString& directorio, const QDate& fecha);
// The file of a document (folioCancela <= 0) or of the cancellation of one.
// Characters other than letters, digits, '-', '_' and '&' in the texts
// become '_', so that data never leave the folder.
void NombreArchivoCFD(const QString& prefijo, const QString& serie, int folio, const QDate& fecha,
                      const QDate& fechaCancela, const QString& rfc, const QString& extension,
                      const QString& serieCancela, int folioCancela, QString& archivo);
