#include "support/Carpetas.h"

namespace test {

QString CarpetaFuentes()
{
    return qEnvironmentVariable("CORVANTA_SOURCE_DIR", QStringLiteral(CORVANTA_SOURCE_DIR));
}

QString CarpetaConstruccion()
{
    return QStringLiteral(CORVANTA_BINARY_DIR);
}

} // namespace test
