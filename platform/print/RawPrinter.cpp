#include "platform/print/RawPrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cups/cups.h>

namespace print {

namespace {

QString SystemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool IsFolderName(const QString& name)
{
    return name.endsWith(QLatin1Char('/')) || QFileInfo(name).isDir();
}

// Job names become part of a file name: nothing but letters, digits, '-'
// and '_' may reach it, so a title can't point the file elsewhere.
QString FilePart(const QString& jobName)
{
    QString part;
    for (QChar c : jobName.left(60)) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        part += plain ? c : QChar(u'_');
    }
    return part;
}

// The number a job file's name begins with (six digits or more, then '_'
// or '.'), or -1.
qint64 NumberOf(const char* name)
{
    qint64 n = 0;
    int digits = 0;
    for (; name[digits] >= '0' && name[digits] <= '9'; ++digits) {
        if (digits >= 18)
            return -1;
        n = n * 10 + (name[digits] - '0');
    }
    if (digits < 6 || (name[digits] != '_' && name[digits] != '.'))
        return -1;
    return n;
}

qint64 LastNumber(const QString& folder)
{
    qint64 last = 0;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return last;
    while (const dirent* e = ::readdir(dir))
        if (e->d_type != DT_DIR)
            last = std::max(last, NumberOf(e->d_name));
    ::closedir(dir);
    return last;
}

// The folder's numbering: the programs that print into one folder take
// their numbers one at a time, under a lock on the folder itself, and the
// folder keeps the last number given in an attribute of its own (no listing
// shows it). A job's number is its own from the moment its unfinished file
// exists until its file is taken away. A folder that takes no lock, or keeps
// no attribute, is listed for every job.
const char* const kNumeracion = "user.corvanta.numeracion";

class NumeracionCarpeta {
public:
    explicit NumeracionCarpeta(const QString& folder)
    {
        do
            fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0)
            return;
        int rc;
        do
            rc = ::flock(fd_, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        tomada_ = rc == 0;
    }
    ~NumeracionCarpeta()
    {
        if (fd_ >= 0)
            ::close(fd_);   // the lock goes with it
    }
    NumeracionCarpeta(const NumeracionCarpeta&) = delete;
    NumeracionCarpeta& operator=(const NumeracionCarpeta&) = delete;

    // The last number given in the folder, -1 when unknown.
    qint64 Ultimo() const
    {
        if (!tomada_)
            return -1;
        char texto[24] = {};
        const ssize_t n = ::fgetxattr(fd_, kNumeracion, texto, sizeof texto - 1);
        if (n <= 0 || n > 18)
            return -1;
        qint64 numero = 0;
        for (ssize_t i = 0; i < n; ++i) {
            if (texto[i] < '0' || texto[i] > '9')
                return -1;
            numero = numero * 10 + (texto[i] - '0');
        }
        return numero;
    }

    // False when it could not be kept: nobody may then go on from memory.
    bool Fija(qint64 numero)
    {
        if (!tomada_)
            return false;
        const QByteArray texto = QByteArray::number(numero);
        return ::fsetxattr(fd_, kNumeracion, texto.constData(), size_t(texto.size()), 0) == 0;
    }

private:
    int fd_ = -1;
    bool tomada_ = false;
};

// The last number this process gave in a folder and the folder's times just
// after, taken under the folder's lock: while the folder's numbering still
// names that number and nobody else added or removed a file there, the next
// number follows on without listing a folder that grows all day.
struct LastInFolder {
    qint64 number = 0;
    timespec modified{};
    timespec changed{};
};

QMutex gLastMutex;   // estado: proceso: guards gLast
QHash<QString, LastInFolder> gLast;   // estado: proceso: checked against the folder's numbering and times before each use

bool FolderTimes(const QString& folder, timespec& modified, timespec& changed)
{
    struct stat st{};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    modified = st.st_mtim;
    changed = st.st_ctim;
    return true;
}

bool Same(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// -1 unless this process gave the folder's last number (`ultimo`) and the
// folder has not changed since.
qint64 KnownLastNumber(const QString& folder, qint64 ultimo)
{
    timespec modified{}, changed{};
    if (ultimo < 0 || !FolderTimes(folder, modified, changed))
        return -1;
    QMutexLocker lock(&gLastMutex);
    const auto it = gLast.constFind(folder);
    if (it == gLast.constEnd() || it->number != ultimo || !Same(it->modified, modified) ||
        !Same(it->changed, changed))
        return -1;
    return it->number;
}

void RememberLastNumber(const QString& folder, qint64 number)
{
    LastInFolder last;
    last.number = number;
    QMutexLocker lock(&gLastMutex);
    if (number > 0 && FolderTimes(folder, last.modified, last.changed))
        gLast.insert(folder, last);
    else
        gLast.remove(folder);
}

// The unfinished file takes its final name, never over a file that has it:
// 0, or the errno (EEXIST when the name is taken).
int Publica(const QByteArray& parte, const QByteArray& final)
{
    if (::renameat2(AT_FDCWD, parte.constData(), AT_FDCWD, final.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // a file system without that rename: a second name, then the first goes
    if (::link(parte.constData(), final.constData()) == 0) {
        ::unlink(parte.constData());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    // nor links: the folder's lock keeps the programs that number there apart
    if (::access(final.constData(), F_OK) == 0)
        return EEXIST;
    return ::rename(parte.constData(), final.constData()) == 0 ? 0 : errno;
}

} // namespace

Target TargetOf(const QString& printerName)
{
    if (printerName.startsWith(QLatin1String("/dev/")))
        return Target::Device;
    if (IsFolderName(printerName))
        return Target::Folder;
    return Target::Queue;
}

QString StripControls(const QString& text, const QStringList& keep)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        bool kept = false;
        for (const QString& seq : keep) {
            if (!seq.isEmpty() && QStringView(text).mid(i).startsWith(seq)) {
                out += seq;
                i += seq.size();
                kept = true;
                break;
            }
        }
        if (kept)
            continue;
        if (text[i].unicode() >= 32)
            out += text[i];
        ++i;
    }
    return out;
}

struct RawJob::Impl {
    Target target = Target::Queue;
    bool open = false;
    QString printer;
    QString job;
    QString error;
    // device
    int fd = -1;
    // folder
    QString folder;
    qint64 number = 0;
    bool known = false;   // the folder's numbering names this job's number
    QString partName;
    QString finalName;
    // queue: the whole job is kept and sent at the end, so a failure never
    // leaves half a ticket in the spooler
    QByteArray buffer;
    QByteArray queue;

    bool Fail(const QString& text)
    {
        error = text;
        return false;
    }

    void CloseFd()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    bool WriteFd(const QByteArray& bytes)
    {
        const char* p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Fail(QStringLiteral("No se pudo escribir en la impresora %1: %2")
                                .arg(printer, SystemError(errno)));
            }
            p += n;
            left -= n;
        }
        return true;
    }

    bool BeginDevice()
    {
        // O_NOCTTY: a serial printer must not become our terminal; no
        // O_CREAT: a missing device is an error, not a new file in /dev.
        fd = ::open(QFile::encodeName(printer).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return Fail(QStringLiteral("No se pudo abrir la impresora %1: %2")
                            .arg(printer, SystemError(errno)));
        return true;
    }

    QString FinalName(qint64 n) const
    {
        QString base = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
        const QString part = FilePart(job);
        if (!part.isEmpty())
            base += QLatin1Char('_') + part;
        return folder + base + QStringLiteral(".prn");
    }

    bool BeginFolder()
    {
        folder = printer;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        if (!QFileInfo(folder).isDir())
            return Fail(QStringLiteral("No existe la carpeta de impresion %1").arg(folder));
        NumeracionCarpeta numeracion(folder);
        number = KnownLastNumber(folder, numeracion.Ultimo());
        bool listed = number < 0;
        if (listed)
            number = LastNumber(folder);
        // The number is the job's once its unfinished file exists: a file of
        // that number under any title, finished or not, makes it taken.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            ++number;
            finalName = FinalName(number);
            partName = finalName + QStringLiteral(".part");
            if (!QFileInfo::exists(finalName)) {
                fd = ::open(QFile::encodeName(partName).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                if (fd >= 0) {
                    // a number the others can't learn is no number to go on from
                    known = numeracion.Fija(number);
                    RememberLastNumber(folder, known ? number : 0);
                    return true;
                }
                if (errno != EEXIST)
                    return Fail(QStringLiteral("No se pudo crear el archivo de impresion %1: %2")
                                    .arg(partName, SystemError(errno)));
            }
            // taken by a program that numbers without the lock: list once
            if (!listed) {
                listed = true;
                number = std::max(number, LastNumber(folder));
            }
        }
        return Fail(QStringLiteral("No se pudo numerar el trabajo en la carpeta %1").arg(folder));
    }

    // The finished job under its final name, at once and whole, so a reader
    // of the folder never sees half a job; never over another job's file.
    bool EndFolder()
    {
        bool ok = ::fsync(fd) == 0 || errno == EINVAL;
        int why = errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            why = errno;
        }
        fd = -1;
        const QByteArray part = QFile::encodeName(partName);
        NumeracionCarpeta numeracion(folder);
        int rc = ok ? Publica(part, QFile::encodeName(finalName)) : why;
        if (ok && rc == EEXIST) {
            // a program that numbers without the lock gave the name meanwhile:
            // the job takes the next free number
            qint64 n = std::max(number, LastNumber(folder));
            for (int attempt = 0; attempt < 1000 && rc == EEXIST; ++attempt) {
                ++n;
                rc = Publica(part, QFile::encodeName(FinalName(n)));
                if (rc == 0) {
                    number = n;
                    finalName = FinalName(n);
                    if (n > numeracion.Ultimo())
                        known = known && numeracion.Fija(n);
                }
            }
        }
        if (rc != 0) {
            ::unlink(part.constData());
            return Fail(QStringLiteral("No se pudo guardar el archivo de impresion %1: %2")
                            .arg(finalName, SystemError(rc)));
        }
        RememberLastNumber(folder, known && numeracion.Ultimo() == number ? number : 0);
        return true;
    }

    bool BeginQueue()
    {
        QString name = printer;
        QString instance;
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        if (slash > 0) {
            instance = name.mid(slash + 1);
            name = name.left(slash);
        }
        if (name.isEmpty())
            return Fail(QStringLiteral("No hay impresora seleccionada"));
        const QByteArray n = name.toUtf8();
        const QByteArray in = instance.toUtf8();
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, n.constData(),
                                             instance.isEmpty() ? nullptr : in.constData());
        if (!dest)
            return Fail(QStringLiteral("No se encontro la impresora %1: %2")
                            .arg(printer, QString::fromUtf8(cupsLastErrorString())));
        queue = QByteArray(dest->name);
        cupsFreeDests(1, dest);
        buffer.clear();
        return true;
    }

    bool SendQueue()
    {
        const QByteArray title = job.isEmpty() ? QByteArray("RawPrint") : job.toUtf8();
        const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), 0,
                                     nullptr);
        if (id == 0)
            return Fail(QStringLiteral("La impresora %1 no acepto el trabajo: %2")
                            .arg(printer, QString::fromUtf8(cupsLastErrorString())));
        bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), id, title.constData(),
                                    CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
        if (ok && !buffer.isEmpty())
            ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer.constData(),
                                      size_t(buffer.size())) == HTTP_STATUS_CONTINUE;
        const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
        ok = ok && finished <= IPP_STATUS_OK_EVENTS_COMPLETE;
        if (!ok) {
            const QString why = QString::fromUtf8(cupsLastErrorString());
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), id, 0);
            return Fail(QStringLiteral("No se pudo imprimir en %1: %2").arg(printer, why));
        }
        return true;
    }
};

RawJob::RawJob() : d(std::make_unique<Impl>()) {}

RawJob::~RawJob()
{
    if (d->open)
        End();
}

bool RawJob::Begin(const QString& printerName, const QString& jobName)
{
    if (d->open)
        Abort();
    d->error.clear();
    d->printer = printerName.trimmed();
    d->job = jobName;
    d->finalName.clear();
    d->partName.clear();
    if (d->printer.isEmpty())
        return d->Fail(QStringLiteral("No hay impresora seleccionada"));
    d->target = TargetOf(d->printer);
    bool ok = false;
    switch (d->target) {
    case Target::Device: ok = d->BeginDevice(); break;
    case Target::Folder: ok = d->BeginFolder(); break;
    case Target::Queue: ok = d->BeginQueue(); break;
    }
    d->open = ok;
    return ok;
}

bool RawJob::Write(const QByteArray& bytes)
{
    if (!d->open)
        return d->Fail(QStringLiteral("No hay un documento abierto en la impresora"));
    if (d->target == Target::Queue) {
        d->buffer += bytes;
        return true;
    }
    return d->WriteFd(bytes);
}

bool RawJob::End()
{
    if (!d->open)
        return d->Fail(QStringLiteral("No hay un documento abierto en la impresora"));
    d->open = false;
    switch (d->target) {
    case Target::Queue: {
        const bool ok = d->SendQueue();
        d->buffer.clear();
        return ok;
    }
    case Target::Device: {
        const int rc = ::close(d->fd);
        const int why = errno;
        d->fd = -1;
        if (rc != 0 && why != EINTR)
            return d->Fail(QStringLiteral("No se pudo terminar el trabajo en %1: %2")
                               .arg(d->printer, SystemError(why)));
        return true;
    }
    case Target::Folder: return d->EndFolder();
    }
    return true;
}

void RawJob::Abort()
{
    if (!d->open)
        return;
    d->open = false;
    d->buffer.clear();
    d->CloseFd();
    if (d->target == Target::Folder && !d->partName.isEmpty())
        ::unlink(QFile::encodeName(d->partName).constData());
}

bool RawJob::IsOpen() const
{
    return d->open;
}

QString RawJob::Error() const
{
    return d->error;
}

QString RawJob::FileName() const
{
    return d->finalName;
}

bool PrintRaw(const QString& printerName, const QString& jobName, const QByteArray& bytes,
              QString* error)
{
    RawJob job;
    const bool ok = job.Begin(printerName, jobName) && job.Write(bytes) && job.End();
    if (!ok) {
        job.Abort();
        if (error)
            *error = job.Error();
    }
    return ok;
}

} // namespace print
