#include "platform/files/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <functional>
#include <limits>
#include <zip.h>
#include <zlib.h>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace files {

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString OpenErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

// Opens for reading; null and the text on failure.
zip_t* OpenForReading(const QString& archive, QString& error)
{
    int code = 0;
    zip_t* z = zip_open(Native(archive).constData(), ZIP_RDONLY, &code);
    if (!z)
        error = "No se pudo abrir " + archive + ": " + OpenErrorText(code);
    return z;
}

QString EntryName(zip_t* z, zip_uint64_t index)
{
    const char* name = zip_get_name(z, index, ZIP_FL_ENC_GUESS);
    return name ? QString::fromUtf8(name) : QString();
}

// The size an entry declares; -1 when the archive does not say.
qint64 DeclaredSize(zip_t* z, zip_uint64_t index)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                      : qint64(st.size);
}

// The bytes an entry takes in the archive; -1 when the archive does not say.
qint64 StoredSize(zip_t* z, zip_uint64_t index)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_COMP_SIZE))
        return -1;
    return st.comp_size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                           : qint64(st.comp_size);
}

QString TooLargeText(const QString& archive, const QString& name, qint64 limit)
{
    return "El archivo " + archive + " contiene " + name + ", que pasa del tamaño permitido (" +
           QString::number(limit) + " bytes); no se extrajo.";
}

QString TotalTooLargeText(const QString& archive, qint64 limit)
{
    return "El contenido de " + archive + " pasa del tamaño permitido (" + QString::number(limit) +
           " bytes); no se extrajo.";
}

// Streams one entry to `sink` in chunks, never holding more than a chunk.
// Stops with a text when the entry passes `limit` bytes (whatever it
// declared; `tooLarge` is then set) or the sink refuses (the text is left
// empty); `read` counts the bytes handed over.
bool StreamEntry(zip_t* z, zip_uint64_t index, const QString& archive, const QString& name, qint64 limit,
                 const std::function<bool(const char*, qint64)>& sink, qint64& read, bool& tooLarge,
                 QString& error)
{
    read = 0;
    tooLarge = false;
    const qint64 declared = DeclaredSize(z, index);
    if (declared > limit) {
        tooLarge = true;
        error = TooLargeText(archive, name, limit);
        return false;
    }
    zip_file_t* f = zip_fopen_index(z, index, 0);
    if (!f) {
        error = "No se pudo leer " + name + " de " + archive + ": " + QString::fromLocal8Bit(zip_strerror(z));
        return false;
    }
    static constexpr qint64 kChunk = 65536;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer.data(), zip_uint64_t(kChunk));
        if (n == 0)
            break;
        if (n < 0) {
            error = "No se pudo leer " + name + " de " + archive + ": " +
                    QString::fromLocal8Bit(zip_file_strerror(f));
            ok = false;
            break;
        }
        if (read + n > limit) {
            tooLarge = true;
            error = TooLargeText(archive, name, limit);
            ok = false;
            break;
        }
        read += n;
        if (!sink(buffer.constData(), n)) {
            ok = false;
            break;
        }
    }
    zip_fclose(f);
    return ok;
}

// Files created while it lives get no group or other permissions. libzip
// writes a temporary file and renames it, so the mode has to come from the
// creation mask.
class OwnerOnlyMask {
public:
    explicit OwnerOnlyMask(bool active)
    {
#ifdef Q_OS_UNIX
        if (active) {
            previous_ = ::umask(S_IRWXG | S_IRWXO);
            active_ = true;
        }
#else
        Q_UNUSED(active);
#endif
    }
    ~OwnerOnlyMask()
    {
#ifdef Q_OS_UNIX
        if (active_)
            ::umask(previous_);
#endif
    }
    OwnerOnlyMask(const OwnerOnlyMask&) = delete;
    OwnerOnlyMask& operator=(const OwnerOnlyMask&) = delete;

private:
    bool active_ = false;
#ifdef Q_OS_UNIX
    mode_t previous_ = 0;
#endif
};

// An empty archive: only the end-of-central-directory record.
bool WriteEmptyZip(const QString& archive, bool ownerOnly, QString& error)
{
    QFile f(archive);
    QByteArray eocd("PK\x05\x06", 4);
    eocd.append(18, '\0');
    const bool opened = ownerOnly ? f.open(QIODevice::WriteOnly | QIODevice::Truncate,
                                           QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                  : f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (opened && f.write(eocd) == eocd.size())
        return true;
    error = "No se pudo crear " + archive + ": " + f.errorString();
    return false;
}

} // namespace

bool MatchesMask(const QString& fileName, const QString& mask)
{
    const QString m = mask.trimmed();
    if (m.isEmpty() || m == QLatin1String("*") || m == QLatin1String("*.*"))
        return true;
    const QRegularExpression re(
        QRegularExpression::wildcardToRegularExpression(m, QRegularExpression::UnanchoredWildcardConversion),
        QRegularExpression::CaseInsensitiveOption);   // mayúsculas: nombre de archivo
    const QRegularExpressionMatch match = re.match(fileName);
    return match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == fileName.size();
}

QStringList MatchingFiles(const QString& folder, const QStringList& masks)
{
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList result;
    for (const QString& mask : masks) {
        for (const QString& name : all) {
            if (MatchesMask(name, mask) && !result.contains(name))
                result << name;
        }
    }
    return result;
}

bool CreateZip(const QString& archive, const QList<ZipSource>& files, QString& error, bool ownerOnly)
{
    error.clear();
    // An existing file would pass its own mode on to the replacement.
    if (ownerOnly && QFileInfo::exists(archive) && !QFile::remove(archive)) {
        error = "No se pudo reemplazar " + archive;
        return false;
    }
    const OwnerOnlyMask mask(ownerOnly);
    if (files.isEmpty())
        return WriteEmptyZip(archive, ownerOnly, error);
    int code = 0;
    zip_t* z = zip_open(Native(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) {
        error = "No se pudo crear " + archive + ": " + OpenErrorText(code);
        return false;
    }
    for (const ZipSource& file : files) {
        if (!QFileInfo(file.path).isFile()) {
            error = "No existe el archivo " + file.path;
            zip_discard(z);
            return false;
        }
        zip_source_t* src = zip_source_file(z, Native(file.path).constData(), 0, 0);
        if (!src || zip_file_add(z, file.name.toUtf8().constData(), src,
                                 ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            error = "No se pudo agregar " + file.path + ": " + QString::fromLocal8Bit(zip_strerror(z));
            if (src)
                zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    if (zip_close(z) != 0) {
        error = "No se pudo escribir " + archive + ": " + QString::fromLocal8Bit(zip_strerror(z));
        zip_discard(z);
        return false;
    }
    return true;
}

bool ZipEntryNames(const QString& archive, QStringList& names, QString& error)
{
    names.clear();
    error.clear();
    zip_t* z = OpenForReading(archive, error);
    if (!z)
        return false;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names << EntryName(z, zip_uint64_t(i));
    zip_discard(z);
    return true;
}

bool ZipEntryEndsAtItsSize(const QString& archive, const QString& name, qint64 maxBytes, bool& ends, QString& error)
{
    ends = true;
    zip_t* z = OpenForReading(archive, error);
    if (!z)
        return false;
    const zip_int64_t index = zip_name_locate(z, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(z, zip_uint64_t(index), 0, &st) != 0) {
        error = "No existe " + name + " en " + archive;
        zip_discard(z);
        return false;
    }
    zip_file_t* f = nullptr;
    if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE
        && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE)
        f = zip_fopen_index(z, zip_uint64_t(index), ZIP_FL_COMPRESSED);
    if (f) {
        z_stream s{};
        if (inflateInit2(&s, -MAX_WBITS) == Z_OK) {
            QByteArray in(1 << 16, Qt::Uninitialized), out(1 << 16, Qt::Uninitialized);
            int rc = Z_OK;
            while (rc == Z_OK && qint64(s.total_out) <= maxBytes) {
                if (s.avail_in == 0) {
                    const zip_int64_t n = zip_fread(f, in.data(), zip_uint64_t(in.size()));
                    if (n <= 0)
                        break;   // cut inside its stream: the reader names that
                    s.next_in = reinterpret_cast<Bytef*>(in.data());
                    s.avail_in = uInt(n);
                }
                s.next_out = reinterpret_cast<Bytef*>(out.data());
                s.avail_out = uInt(out.size());
                rc = inflate(&s, Z_NO_FLUSH);
            }
            if (rc == Z_STREAM_END) {
                char more = 0;
                ends = s.avail_in == 0 && zip_fread(f, &more, 1) == 0;
            }
            inflateEnd(&s);
        }
        zip_fclose(f);
    }
    zip_discard(z);
    return true;
}

ZipEntryReader::~ZipEntryReader() { Close(); }

void ZipEntryReader::Close()
{
    if (file_)
        zip_fclose(file_);
    if (archive_)
        zip_discard(archive_);
    file_ = nullptr;
    archive_ = nullptr;
}

bool ZipEntryReader::Open(const QString& archive, const QString& name, qint64 maxBytes, QString& error)
{
    Close();
    archiveName_ = archive;
    name_ = name;
    error_.clear();
    limit_ = maxBytes;
    read_ = 0;
    compressed_ = -1;
    tooLarge_ = false;
    missing_ = false;
    archive_ = OpenForReading(archive, error_);
    if (archive_) {
        const zip_int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
        if (index < 0) {
            missing_ = true;
            error_ = "No existe " + name + " en " + archive;
        } else if (DeclaredSize(archive_, zip_uint64_t(index)) > limit_) {
            tooLarge_ = true;
            error_ = TooLargeText(archive, name, limit_);
        } else {
            compressed_ = StoredSize(archive_, zip_uint64_t(index));
            if (!(file_ = zip_fopen_index(archive_, zip_uint64_t(index), 0)))
                error_ = "No se pudo leer " + name + " de " + archive + ": " +
                         QString::fromLocal8Bit(zip_strerror(archive_));
        }
    }
    if (!file_) {
        Close();
        error = error_;
        return false;
    }
    return true;
}

qint64 ZipEntryReader::Read(char* data, qint64 size)
{
    if (!file_)
        return error_.isEmpty() ? 0 : -1;
    // one byte past the limit tells an entry that ends there from a longer one
    const qint64 room = limit_ - read_;
    const zip_int64_t n = zip_fread(file_, data, zip_uint64_t(qMax<qint64>(0, room < size ? room + 1 : size)));
    if (n < 0) {
        error_ = "No se pudo leer " + name_ + " de " + archiveName_ + ": " +
                 QString::fromLocal8Bit(zip_file_strerror(file_));
        Close();
        return -1;
    }
    if (read_ + n > limit_) {
        tooLarge_ = true;
        error_ = TooLargeText(archiveName_, name_, limit_);
        Close();
        return -1;
    }
    read_ += n;
    if (n == 0 && size > 0)
        Close();
    return n;
}

bool ReadZipEntry(const QString& archive, const QString& name, QByteArray& data, QString& error,
                  qint64 maxBytes)
{
    data.clear();
    error.clear();
    ZipEntryReader reader;
    if (!reader.Open(archive, name, maxBytes, error))
        return false;
    QByteArray buffer(65536, Qt::Uninitialized);
    for (;;) {
        const qint64 n = reader.Read(buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            data.clear();
            error = reader.Error();
            return false;
        }
        data.append(buffer.constData(), qsizetype(n));
    }
}

bool ExtractZip(const QString& archive, const QString& directory, const QString& mask,
                QString& error, QStringList* extracted, const ZipLimits& limits)
{
    error.clear();
    if (extracted)
        extracted->clear();
    zip_t* z = OpenForReading(archive, error);
    if (!z)
        return false;
    const QString base = QDir::cleanPath(QDir(directory).absolutePath());
    struct Entry {
        zip_uint64_t index;
        QString name;
        QString target;
        bool folder;
    };
    QList<Entry> entries;
    qint64 declaredTotal = 0;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        QString name = EntryName(z, zip_uint64_t(i));
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const bool folder = name.endsWith(QLatin1Char('/'));
        if (!folder && !MatchesMask(QFileInfo(name).fileName(), mask))
            continue;
        // A name from the archive must not reach outside the directory.
        const QString target = QDir::cleanPath(base + QLatin1Char('/') + name);
        if (name.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(name) ||
            !(target + QLatin1Char('/')).startsWith(base + QLatin1Char('/')) ||
            name.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
            error = "El archivo " + archive + " contiene una ruta no permitida: " + name;
            zip_discard(z);
            return false;
        }
        // What the entries declare is checked before anything is written.
        if (!folder) {
            const qint64 declared = qMax<qint64>(0, DeclaredSize(z, zip_uint64_t(i)));
            if (declared > limits.maxEntryBytes) {
                error = TooLargeText(archive, name, limits.maxEntryBytes);
                zip_discard(z);
                return false;
            }
            declaredTotal += declared;
            if (declaredTotal > limits.maxTotalBytes) {
                error = TotalTooLargeText(archive, limits.maxTotalBytes);
                zip_discard(z);
                return false;
            }
        }
        entries.append({zip_uint64_t(i), name, target, folder});
    }
    bool ok = true;
    qint64 total = 0;
    for (const Entry& e : entries) {
        if (e.folder) {
            if (!QDir().mkpath(e.target)) {
                error = "No se pudo crear el directorio " + e.target;
                ok = false;
                break;
            }
            continue;
        }
        QDir().mkpath(QFileInfo(e.target).absolutePath());
        // Written beside the target and renamed to it only when complete;
        // a QSaveFile that is not committed removes its temporary file.
        QSaveFile out(e.target);
        if (!out.open(QIODevice::WriteOnly)) {
            error = "No se pudo escribir " + e.target + ": " + out.errorString();
            ok = false;
            break;
        }
        const qint64 remaining = limits.maxTotalBytes - total;
        const qint64 limit = qMin(limits.maxEntryBytes, remaining);
        qint64 read = 0;
        bool tooLarge = false;
        if (!StreamEntry(z, e.index, archive, e.name, limit,
                         [&out](const char* bytes, qint64 n) { return out.write(bytes, n) == n; }, read,
                         tooLarge, error)) {
            if (error.isEmpty())
                error = "No se pudo escribir " + e.target + ": " + out.errorString();
            else if (tooLarge && remaining < limits.maxEntryBytes)
                error = TotalTooLargeText(archive, limits.maxTotalBytes);
            out.cancelWriting();
            ok = false;
            break;
        }
        total += read;
        if (!out.commit()) {
            error = "No se pudo escribir " + e.target + ": " + out.errorString();
            ok = false;
            break;
        }
        if (extracted)
            *extracted << e.target;
    }
    zip_discard(z);
    return ok;
}

} // namespace files
