#include "platform/sys/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <unistd.h>

namespace sys {

SingleInstance::SingleInstance(const QString& name)
{
    // Per user, as a session's named mutex is.
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::tempPath();
    QString safe = name;
    for (QChar& c : safe)
        if (!c.isLetterOrNumber())
            c = '_';
    path_ = dir + "/corvanta-" + QString::number(::getuid()) + "-" + safe + ".lock";
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire()
{
    if (lock_ && lock_->isLocked())
        return true;
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0); // stale only when its process is gone
    return lock_->tryLock(0);
}

QString SingleInstance::LockPath() const
{
    return path_;
}

bool IsProgramRunning(const QString& path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    const QStringList procs = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : procs) {
        bool numero = false;
        pid.toInt(&numero);
        if (!numero)
            continue;
        const QString exe = QFileInfo("/proc/" + pid + "/exe").canonicalFilePath();
        if (!exe.isEmpty() && exe == wanted)
            return true;
        // A script runs under its interpreter: its path is an argument.
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        for (int i = 1; i < args.size() && i < 3; ++i) {
            const QString arg = QString::fromLocal8Bit(args[i]);
            if (!arg.isEmpty() && QFileInfo(arg).canonicalFilePath() == wanted)
                return true;
        }
    }
    return false;
}

} // namespace sys
