#pragma once
// Month names and dates formatted with the program's masks.
#include <QString>

class QDateTime;

QString NombreMesCorto(int mes);   // "Ene" ... "Dic", empty outside 1-12
QString NombreMes(int mes);        // "Enero" ... "Diciembre"
// Formats with the program's date masks ("dd mmm yyyy hh:mm:ss"): d, dd, m,
// mm, mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss, zzz; "mm" right after an hour
// means minutes; text between quotes is copied.
QString FormateaFechaHora(const QString& formato, const QDateTime& valor);
