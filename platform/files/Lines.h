#pragma once
// Lines of text files from peers. A line ends with CR LF, LF or a lone CR
// alike: an editor or a transfer that changed the line ends changes no
// record.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace files {

// Reads a device line by line from its position, in pieces: a large file is
// never held whole.
class LineReader {
public:
    explicit LineReader(QIODevice& device);
    // The next line, without its end. With `max` > 0 a line is read to that
    // many bytes at most: a longer one is returned cut, with TooLong() set,
    // and the reader stops there. False at the end of the data (or after a
    // read error, see Failed()).
    bool Next(QByteArray& line, qsizetype max = 0);
    // The line last read ended with a line break (a last line without one
    // may have been cut).
    bool Ended() const { return ended_; }
    bool TooLong() const { return tooLong_; }
    bool Failed() const { return failed_; }

private:
    bool Fill();

    QIODevice& device_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool ended_ = false, tooLong_ = false, failed_ = false, atEnd_ = false;
    bool afterCr_ = false;   // a CR ended the last line: a LF right after it is part of that end
};

// The lines of a whole text (Windows-1252), read as LineReader reads them.
// `lastEnded`: the last line ended with its break (true for no lines).
QStringList TextLines(const QByteArray& bytes, bool* lastEnded = nullptr);

} // namespace files
