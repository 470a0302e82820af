#include "platform/device/SerialPorts.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace device {

QString PortLocation(const QString& name)
{
    const QString trimmed = name.trimmed();
    static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);   // mayúsculas: nombre de puerto
    const auto m = com.match(trimmed);
    if (m.hasMatch()) {
        const QString upper = trimmed.toUpper();   // mayúsculas: nombre de puerto
        const QString configured = qEnvironmentVariable(("CORVANTA_" + upper).toLatin1().constData());
        if (!configured.isEmpty())
            return configured;
        const QString link = QStringLiteral("/dev/") + upper;
        if (QFileInfo::exists(link))
            return link;
        const int number = m.captured(1).toInt();
        return QStringLiteral("/dev/ttyS%1").arg(number > 0 ? number - 1 : 0);
    }
    if (trimmed.startsWith(QLatin1Char('/'))) {
        if (!QFileInfo::exists(trimmed) && QFileInfo::exists(trimmed.toLower()))   // mayúsculas: nombre de dispositivo
            return trimmed.toLower();   // mayúsculas: nombre de dispositivo
        return trimmed;
    }
    return trimmed;
}

} // namespace device
