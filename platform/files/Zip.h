#pragma once
// Zip archives (libzip): made from files on disk, listed, read and
// extracted. Failures come back as false and a text; nothing throws.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace files {

// A file on disk and the name it takes inside the archive ("a/b.txt").
struct ZipSource {
    QString path;
    QString name;
};

// Creates `archive` (replacing an existing one) holding the files in the
// given order. With no files the archive is an empty zip.
bool CreateZip(const QString& archive, const QList<ZipSource>& files, QString& error);

// Names of the archive's entries, in archive order.
bool ZipEntryNames(const QString& archive, QStringList& names, QString& error);

// The bytes of one entry.
bool ReadZipEntry(const QString& archive, const QString& name, QByteArray& data, QString& error);

// Extracts into `directory` the entries whose file name matches `mask`
// (wildcards * and ?, case-insensitive; empty or "*.*" = every entry),
// keeping their folders inside the archive and replacing existing files.
// An entry that would land outside `directory` (absolute, or with "..")
// fails the extraction before anything is written.
bool ExtractZip(const QString& archive, const QString& directory, const QString& mask,
                QString& error, QStringList* extracted = nullptr);

// Files directly in `folder` whose names match any of the masks
// (case-insensitive), each mask's matches sorted by name, no repeats.
QStringList MatchingFiles(const QString& folder, const QStringList& masks);

// Wildcard test of a file name, without regard to case ("*.*" = any name).
bool MatchesMask(const QString& fileName, const QString& mask);

} // namespace files
