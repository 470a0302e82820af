#include "platform/files/Lines.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <cstring>

#include "platform/files/Encoding.h"

namespace files {

namespace {
constexpr qint64 kPiece = 1 << 16;

// The first CR or LF of the buffer from `scan`, or its size: looked for in
// spans of a few lines, so that a file of lone CRs is not searched to its
// end for a LF at every line.
qsizetype LineEnd(const QByteArray& buffer, qsizetype scan)
{
    constexpr qsizetype kSpan = 512;
    const char* base = buffer.constData();
    const qsizetype size = buffer.size();
    while (scan < size) {
        const qsizetype span = std::min(size - scan, kSpan);
        const char* from = base + scan;
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', size_t(span)));
        const qsizetype toLf = lf ? lf - from : span;
        if (const auto* cr = static_cast<const char*>(std::memchr(from, '\r', size_t(toLf))))
            return scan + (cr - from);
        if (lf)
            return scan + toLf;
        scan += span;
    }
    return size;
}
} // namespace

LineReader::LineReader(QIODevice& device) : device_(device) {}

bool LineReader::Fill()
{
    if (atEnd_ || failed_)
        return false;
    if (pos_ > 0) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    const QByteArray piece = device_.read(kPiece);
    if (piece.isEmpty()) {
        atEnd_ = true;
        if (!device_.atEnd())
            failed_ = true;
        return false;
    }
    buffer_ += piece;
    return true;
}

bool LineReader::Next(QByteArray& line, qsizetype max)
{
    line.clear();
    ended_ = false;
    if (tooLong_ || failed_)
        return false;
    if (afterCr_) {
        if (pos_ >= buffer_.size())
            Fill();
        if (pos_ < buffer_.size() && buffer_.at(pos_) == '\n')
            ++pos_;
        afterCr_ = false;
    }
    qsizetype scan = pos_;
    for (;;) {
        scan = LineEnd(buffer_, scan);
        if (max > 0 && scan - pos_ > max) {
            line = buffer_.mid(pos_, max);
            pos_ += max;
            tooLong_ = true;
            return true;
        }
        if (scan < buffer_.size())
            break;
        const qsizetype read = scan - pos_;
        if (!Fill()) {
            if (failed_)
                return false;
            // the last line, without its break
            line = buffer_.mid(pos_);
            pos_ = buffer_.size();
            return !line.isEmpty();
        }
        scan = pos_ + read;
    }
    line = buffer_.mid(pos_, scan - pos_);
    afterCr_ = buffer_.at(scan) == '\r';
    pos_ = scan + 1;
    ended_ = true;
    return true;
}

QStringList TextLines(const QByteArray& bytes, bool* lastEnded)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LineReader reader(buffer);
    QStringList lines;
    QByteArray line;
    bool ended = true;
    while (reader.Next(line)) {
        lines << FromWindows1252(line);
        ended = reader.Ended();
    }
    if (lastEnded)
        *lastEnded = ended;
    return lines;
}

} // namespace files
