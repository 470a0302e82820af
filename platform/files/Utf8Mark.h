#pragma once
// A UTF-8 byte-order mark in front of a peer's text file.
#include <QByteArray>

class QIODevice;

namespace files {

// A UTF-8 byte-order mark that only ASCII follows marks a text that reads
// the same in Windows-1252: the length of the mark to skip (3), else 0 (no
// mark, or UTF-8 text after it, which Windows1252Refusal names). The device
// is read from its position to its end, in pieces, and left at its end.
qsizetype AsciiUtf8Mark(const QByteArray& bytes);
qsizetype AsciiUtf8Mark(QIODevice& device);

} // namespace files
