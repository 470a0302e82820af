#include "platform/sys/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <ctime>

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

void NombraZonaLocal()
{
    // the leading colon is the form both the C library and Qt read as the
    // system's own zone file
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
        tzset();
    }
}

} // namespace sys
