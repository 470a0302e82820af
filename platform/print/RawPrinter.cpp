#include "platform/print/RawPrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// The last number this process gave in a folder and the folder's times just
// after: while nobody else adds or removes a file there, the next number
// follows on without listing a folder that grows all day.
struct LastInFolder {
    qint64 number = 0;
    timespec modified{};
    timespec changed{};
};

QMutex gLastMutex;   // estado: proceso: guards gLast
QHash<QString, LastInFolder> gLast;   // estado: proceso: checked against the folder's times before each use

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

// -1 when the folder changed since this process last numbered a job in it.
qint64 KnownLastNumber(const QString& folder)
{
    timespec modified{}, changed{};
    if (!FolderTimes(folder, modified, changed))
        return -1;
    QMutexLocker lock(&gLastMutex);
    const auto it = gLast.constFind(folder);
    if (it == gLast.constEnd() || !Same(it->modified, modified) || !Same(it->changed, changed))
        return -1;
    return it->number;
}

void RememberLastNumber(const QString& folder, qint64 number)
{
    LastInFolder last;
    last.number = number;
    QMutexLocker lock(&gLastMutex);
    if (FolderTimes(folder, last.modified, last.changed))
        gLast.insert(folder, last);
    else
        gLast.remove(folder);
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

    bool BeginFolder()
    {
        folder = printer;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        if (!QFileInfo(folder).isDir())
            return Fail(QStringLiteral("No existe la carpeta de impresion %1").arg(folder));
        const QString part = FilePart(job);
        number = KnownLastNumber(folder);
        bool listed = number < 0;
        if (listed)
            number = LastNumber(folder);
        // Two programs may print into one folder: the number is claimed by
        // creating its file exclusively.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            ++number;
            QString base = QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
            if (!part.isEmpty())
                base += QLatin1Char('_') + part;
            finalName = folder + base + QStringLiteral(".prn");
            partName = finalName + QStringLiteral(".part");
            if (!QFileInfo::exists(finalName)) {
                fd = ::open(QFile::encodeName(partName).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                if (fd >= 0)
                    return true;
                if (errno != EEXIST)
                    return Fail(QStringLiteral("No se pudo crear el archivo de impresion %1: %2")
                                    .arg(partName, SystemError(errno)));
            }
            // taken: what was remembered is no longer the folder's last
            if (!listed) {
                listed = true;
                number = std::max(number, LastNumber(folder));
            }
        }
        return Fail(QStringLiteral("No se pudo numerar el trabajo en la carpeta %1").arg(folder));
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
    case Target::Folder: {
        bool ok = ::fsync(d->fd) == 0 || errno == EINVAL;
        ok = ::close(d->fd) == 0 && ok;
        d->fd = -1;
        // The finished job appears under its final name at once, so a
        // reader of the folder never sees half a job.
        if (!ok || ::rename(QFile::encodeName(d->partName).constData(),
                            QFile::encodeName(d->finalName).constData()) != 0) {
            const int why = errno;
            ::unlink(QFile::encodeName(d->partName).constData());
            return d->Fail(QStringLiteral("No se pudo guardar el archivo de impresion %1: %2")
                               .arg(d->finalName, SystemError(why)));
        }
        RememberLastNumber(d->folder, d->number);
        return true;
    }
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
