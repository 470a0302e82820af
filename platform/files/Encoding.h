#pragma once
// Text of files shared with peers: Windows-1252.
#include <QByteArray>
#include <QString>
#include "platform/sys/ParaPruebas.h"

class QIODevice;

namespace files {

QString FromWindows1252(const QByteArray& bytes);
// Characters outside Windows-1252 become '?'.
QByteArray ToWindows1252(const QString& text);
// The characters of `text` that Windows-1252 lacks, each once in the order
// met ("Ж✓"); empty when every one has its place in the code page, as in
// every text column of the database ("€", curly quotes and dashes do).
QString OutsideWindows1252(const QString& text);

// Appends `line` + CR LF to `path` (created if missing) in Windows-1252; the
// file is opened and closed for this one line. False with `error` on failure.
bool AppendLine(const QString& path, const QString& line, QString* error = nullptr);
// Writes the whole file in Windows-1252 exactly as `text` stands (no line
// end conversion). False with `error` on failure.
bool WriteText(const QString& path, const QString& text, QString* error = nullptr);
// Reads a whole Windows-1252 file; false with `error` when it can't be read.
bool ReadText(const QString& path, QString& text, QString* error = nullptr);

// Whether bytes from a peer's file may be read as Windows-1252, judged on
// the whole file: no byte-order mark, no NUL (UTF-16 without its mark), no
// Spanish written in UTF-8 (a lead byte C2 or C3 and a byte 80..BF), no
// sequence of three or four bytes of a character Windows-1252 has (a
// curly quote, "€"), and not valid UTF-8 throughout with characters
// Windows-1252 has. A line in UTF-8 would be read garbled ("PIÑA" as
// "PIÃ‘A") and move every fixed column after it; an honest "CAFÉ®", "Ø½",
// "JOSÉ…”" or "á¡¡" is well-formed UTF-8 by chance and is read.
CVN_PARA_PRUEBAS bool IsWindows1252(const QByteArray& bytes);
// The same over a device, from its position to its end, read in pieces:
// a large file is never held whole.
CVN_PARA_PRUEBAS bool IsWindows1252(QIODevice& device);
// Empty when the bytes may be read as Windows-1252; else the refusal, which
// names the line and the characters: "El archivo no está en Windows-1252
// (línea 3: "Ã‘", que en UTF-8 es "Ñ")".
QString Windows1252Refusal(const QByteArray& bytes);
QString Windows1252Refusal(QIODevice& device);
// What a reader says of a file that is not: "El archivo no está en Windows-1252".
QString NotWindows1252Text();

} // namespace files
