#pragma once
// One running copy of a program per user and machine, in place of a named
// mutex: a lock file that the system releases when the process ends, even
// when it crashes.
#include <QString>
#include <memory>

class QLockFile;

namespace sys {

class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    // False when another live process holds the name.
    bool Acquire();
    QString LockPath() const;

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// True when a live process runs the executable at `path` (compared after
// resolving links).
bool IsProgramRunning(const QString& path);

} // namespace sys
