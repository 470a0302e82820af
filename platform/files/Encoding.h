#pragma once
// Text of files shared with peers: Windows-1252.
#include <QByteArray>
#include <QString>

namespace files {

QString FromWindows1252(const QByteArray& bytes);
// Characters outside Windows-1252 become '?'.
QByteArray ToWindows1252(const QString& text);

// Appends `line` + CR LF to `path` (created if missing) in Windows-1252; the
// file is opened and closed for this one line. False with `error` on failure.
bool AppendLine(const QString& path, const QString& line, QString* error = nullptr);
// Writes the whole file in Windows-1252 exactly as `text` stands (no line
// end conversion). False with `error` on failure.
bool WriteText(const QString& path, const QString& text, QString* error = nullptr);
// Reads a whole Windows-1252 file; false with `error` when it can't be read.
bool ReadText(const QString& path, QString& text, QString* error = nullptr);

} // namespace files
