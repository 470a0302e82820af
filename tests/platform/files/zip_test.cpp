#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "platform/files/Zip.h"

namespace {

// An archive written byte by byte, so an entry can declare a size that is
// not its own. Every entry is deflated and carries its uncompressed size in
// a ZIP64 extra field, which holds sizes up to 2^64.
struct RawEntry {
    QString name;
    QByteArray data;
    quint64 declared;
};

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put16(QByteArray& out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); }
void Put32(QByteArray& out, quint32 v) { Put16(out, quint16(v)), Put16(out, quint16(v >> 16)); }
void Put64(QByteArray& out, quint64 v) { Put32(out, quint32(v)), Put32(out, quint32(v >> 32)); }

QByteArray CraftZip(const QList<RawEntry>& entries)
{
    QByteArray out, central;
    for (const RawEntry& e : entries) {
        const QByteArray z = qCompress(e.data);
        const QByteArray deflated = z.mid(6, z.size() - 10); // no length, zlib header or adler
        const QByteArray name = e.name.toUtf8();
        QByteArray extra;
        Put16(extra, 0x0001);
        Put16(extra, 8);
        Put64(extra, e.declared);
        const quint32 offset = quint32(out.size());
        const auto common = [&](QByteArray& h) {
            Put16(h, 45);  // version needed
            Put16(h, 0);   // flags
            Put16(h, 8);   // deflate
            Put32(h, 0);   // time, date
            Put32(h, Crc32(e.data));
            Put32(h, quint32(deflated.size()));
            Put32(h, 0xFFFFFFFFu); // size: in the ZIP64 field
            Put16(h, quint16(name.size()));
            Put16(h, quint16(extra.size()));
        };
        Put32(out, 0x04034b50);
        common(out);
        out += name + extra + deflated;
        Put32(central, 0x02014b50);
        Put16(central, 45); // made by
        common(central);
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk
        Put16(central, 0);  // internal attributes
        Put32(central, 0);  // external attributes
        Put32(central, offset);
        central += name + extra;
    }
    const quint32 centralOffset = quint32(out.size());
    out += central;
    Put32(out, 0x06054b50);
    Put32(out, 0);
    Put16(out, quint16(entries.size()));
    Put16(out, quint16(entries.size()));
    Put32(out, quint32(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

class ZipTest : public ::testing::Test {
protected:
    QString Write(const QString& fileName, const QByteArray& bytes)
    {
        const QString path = dir.filePath(fileName);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every file left under `folder`, temporary ones included.
    static QStringList Contents(const QString& folder)
    {
        QStringList names;
        const QDir d(folder);
        for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                                                   QDir::Name))
            names << (fi.isDir() ? fi.fileName() + "/" : fi.fileName());
        return names;
    }
    static int Mode(const QString& path)
    {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    static int Mask()
    {
        const mode_t m = ::umask(0);
        ::umask(m);
        return int(m);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ZipTest, CraftedArchiveReadsLikeAnyOther)
{
    // The builder itself: an honest crafted archive extracts and reads back.
    const QString zip = Write("bien.zip", CraftZip({{"a.txt", "primero", 7}, {"sub/b.txt", "segundo", 7}}));
    const QString out = dir.filePath("salida");
    QString error;
    QStringList extracted;
    ASSERT_TRUE(files::ExtractZip(zip, out, "*.*", error, &extracted)) << error.toStdString();
    EXPECT_EQ(extracted.size(), 2);
    EXPECT_EQ(Read(out + "/a.txt"), "primero");
    EXPECT_EQ(Read(out + "/sub/b.txt"), "segundo");
    QByteArray data;
    ASSERT_TRUE(files::ReadZipEntry(zip, "sub/b.txt", data, error)) << error.toStdString();
    EXPECT_EQ(data, "segundo");
}

TEST_F(ZipTest, EntryDeclaringAHugeSizeIsRefused)
{
    // 2^50 bytes declared: reading must not try to hold it, and the process
    // goes on with a message.
    const QString zip = Write("enorme.zip", CraftZip({{"enorme.txt", "poco", quint64(1) << 50}}));
    const QString out = dir.filePath("salida");
    QString error;
    EXPECT_FALSE(files::ExtractZip(zip, out, "*.*", error));
    EXPECT_TRUE(error.contains("enorme.txt") && error.contains("tamaño permitido")) << error.toStdString();
    EXPECT_TRUE(Contents(out).isEmpty()) << Contents(out).join(",").toStdString();

    QByteArray data;
    error.clear();
    EXPECT_FALSE(files::ReadZipEntry(zip, "enorme.txt", data, error));
    EXPECT_TRUE(error.contains("tamaño permitido")) << error.toStdString();
    EXPECT_TRUE(data.isEmpty());
}

TEST_F(ZipTest, EntryLargerThanItDeclaredLeavesNoFile)
{
    // The second entry says 10 bytes and inflates to 64 KiB: it is cut at the
    // limit and leaves neither its file nor a temporary one; the entry before
    // it stays extracted.
    const QString zip = Write("miente.zip", CraftZip({{"a.txt", "primero", 7},
                                                      {"b.txt", QByteArray(65536, 'x'), 10}}));
    const QString out = dir.filePath("salida");
    files::ZipLimits limits;
    limits.maxEntryBytes = 1000;
    QString error;
    EXPECT_FALSE(files::ExtractZip(zip, out, "*.*", error, nullptr, limits));
    EXPECT_TRUE(error.contains("b.txt") && error.contains("1000 bytes")) << error.toStdString();
    EXPECT_EQ(Contents(out), QStringList{"a.txt"});

    QByteArray data;
    EXPECT_FALSE(files::ReadZipEntry(zip, "b.txt", data, error, 1000));
    EXPECT_TRUE(data.isEmpty());
}

TEST_F(ZipTest, LimitsOnEntriesAndOnTheWholeExtraction)
{
    // A normal archive made by the library, 600 bytes in each of two entries.
    const QString a = Write("a.txt", QByteArray(600, 'a'));
    const QString b = Write("b.txt", QByteArray(600, 'b'));
    const QString zip = dir.filePath("normal.zip");
    QString error;
    ASSERT_TRUE(files::CreateZip(zip, {{a, "a.txt"}, {b, "b.txt"}}, error)) << error.toStdString();

    struct Case {
        const char* what;
        qint64 entry, total;
        bool ok;
        const char* text;
    } cases[] = {
        {"default limits", files::ZipLimits{}.maxEntryBytes, files::ZipLimits{}.maxTotalBytes, true, ""},
        {"entries exactly at the limit", 600, 1200, true, ""},
        {"entry over its limit", 599, 100000, false, "599 bytes"},
        {"whole archive over the limit", 100000, 1199, false, "El contenido de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = dir.filePath(QString("salida_%1_%2").arg(c.entry).arg(c.total));
        error.clear();
        EXPECT_EQ(files::ExtractZip(zip, out, "*.*", error, nullptr, {c.entry, c.total}), c.ok);
        EXPECT_TRUE(error.contains(c.text)) << error.toStdString();
        EXPECT_EQ(Contents(out), c.ok ? QStringList({"a.txt", "b.txt"}) : QStringList());
        if (c.ok) {
            EXPECT_EQ(Read(out + "/b.txt"), QByteArray(600, 'b'));
        }
    }
}

TEST_F(ZipTest, NamesOutsideTheFolderAreRefused)
{
    const QString out = dir.filePath("salida");
    for (const QString& name : {QString("../fuera.txt"), QString("sub/../../fuera.txt"),
                                QString("/tmp/fuera.txt"), QString("..\\fuera.txt")}) {
        SCOPED_TRACE(name.toStdString());
        const QString zip = Write("ruta.zip", CraftZip({{"dentro.txt", "ok", 2}, {name, "mal", 3}}));
        QString error;
        EXPECT_FALSE(files::ExtractZip(zip, out, "*.*", error));
        EXPECT_TRUE(error.contains("ruta no permitida")) << error.toStdString();
        EXPECT_TRUE(Contents(out).isEmpty());
        EXPECT_FALSE(QFile::exists(dir.filePath("fuera.txt")));
    }
}

TEST_F(ZipTest, OwnerOnlyArchive)
{
    const QString a = Write("a.txt", "secreto");
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty archive" : "archive with a file");
        // an older archive readable by everybody is replaced, not inherited
        const QString zip = Write("privado.zip", "viejo");
        ASSERT_TRUE(QFile::setPermissions(zip, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QString error;
        ASSERT_TRUE(files::CreateZip(zip, empty ? QList<files::ZipSource>{} : QList<files::ZipSource>{{a, "a.txt"}},
                                     error, true))
            << error.toStdString();
        EXPECT_EQ(Mode(zip), 0600);
        QStringList names;
        ASSERT_TRUE(files::ZipEntryNames(zip, names, error)) << error.toStdString();
        EXPECT_EQ(names, empty ? QStringList() : QStringList{"a.txt"});
    }
    // the creation mask is back as it was
    const QString other = dir.filePath("otro.zip");
    QString error;
    ASSERT_TRUE(files::CreateZip(other, {{a, "a.txt"}}, error));
    EXPECT_EQ(Mode(other), 0666 & ~Mask());
}
