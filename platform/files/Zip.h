#pragma once
// Zip archives (libzip): made from files on disk, listed, read and
// extracted. Failures come back as false and a text; nothing throws.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct zip;
struct zip_file;

namespace files {

// A file on disk and the name it takes inside the archive ("a/b.txt").
struct ZipSource {
    QString path;
    QString name;
};

// Creates `archive` (replacing an existing one) holding the files in the
// given order. With no files the archive is an empty zip. With `ownerOnly`
// the archive is created readable and writable by its owner alone (0600),
// from the moment it exists.
bool CreateZip(const QString& archive, const QList<ZipSource>& files, QString& error,
               bool ownerOnly = false);

// Names of the archive's entries, in archive order.
bool ZipEntryNames(const QString& archive, QStringList& names, QString& error);

// What an archive may unpack to. An entry can declare, or inflate to, any
// size, so both the declared sizes and the bytes actually read are held to
// these bounds.
struct ZipLimits {
    qint64 maxEntryBytes = qint64(1) << 30; // one entry
    qint64 maxTotalBytes = qint64(4) << 30; // every entry of one extraction
};

// The bytes of one entry, refused (false and a text) when it is larger than
// `maxBytes`.
bool ReadZipEntry(const QString& archive, const QString& name, QByteArray& data, QString& error,
                  qint64 maxBytes = qint64(256) << 20);

// One entry read as a stream, a chunk at a time, so that nothing holds the
// whole of what it inflates to. Reading stops at `maxBytes` inflated bytes
// whatever the entry declares.
class ZipEntryReader {
public:
    ZipEntryReader() = default;
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    // false and a text when the archive or the entry cannot be opened, or
    // the entry declares more than `maxBytes` (TooLarge() then holds).
    bool Open(const QString& archive, const QString& name, qint64 maxBytes, QString& error);
    // Up to `size` bytes into `data`: 0 at the entry's end, -1 when it is
    // corrupt or passes `maxBytes` (Error() and TooLarge() say which).
    qint64 Read(char* data, qint64 size);
    bool TooLarge() const { return tooLarge_; }
    // Open failed because the archive has no entry of that name.
    bool Missing() const { return missing_; }
    const QString& Error() const { return error_; }
    qint64 BytesRead() const { return read_; }
    // What the entry takes in the archive, as its directory says (-1 when
    // it does not say).
    qint64 CompressedSize() const { return compressed_; }

private:
    void Close();

    zip* archive_ = nullptr;
    zip_file* file_ = nullptr;
    QString archiveName_, name_, error_;
    qint64 limit_ = 0, read_ = 0, compressed_ = -1;
    bool tooLarge_ = false;
    bool missing_ = false;
};

// Whether a deflated entry's data ends where the archive's directory says:
// the size it states is what the entry takes in the archive only when the
// stream inflates to its end on the last of those bytes (an entry whose
// stream ends before would count bytes that nothing reads). Entries stored
// or compressed otherwise, and streams that inflate past `maxBytes` (the
// reader refuses those), are taken as they say. false and a text when the
// entry cannot be opened.
bool ZipEntryEndsAtItsSize(const QString& archive, const QString& name, qint64 maxBytes, bool& ends, QString& error);

// Extracts into `directory` the entries whose file name matches `mask`
// (wildcards * and ?, case-insensitive; empty or "*.*" = every entry),
// keeping their folders inside the archive and replacing existing files.
// An entry that would land outside `directory` (absolute, or with "..") or
// that declares more than the limits allow fails the extraction before
// anything is written. Each entry is written to a temporary file beside its
// target and takes its name only when complete, so an entry that fails on
// the way (corrupt, or larger than it declared) leaves no file; the entries
// extracted before it stay.
bool ExtractZip(const QString& archive, const QString& directory, const QString& mask,
                QString& error, QStringList* extracted = nullptr, const ZipLimits& limits = {});

// Files directly in `folder` whose names match any of the masks
// (case-insensitive), each mask's matches sorted by name, no repeats.
QStringList MatchingFiles(const QString& folder, const QStringList& masks);

// Wildcard test of a file name, without regard to case ("*.*" = any name).
bool MatchesMask(const QString& fileName, const QString& mask);

} // namespace files
