#include "platform/sys/Environment.h"

#include <QCoreApplication>
#include <QDir>

namespace sys {

QString ProgramFolder()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    if (!dir.endsWith('/'))
        dir += '/';
    return dir;
}

} // namespace sys
