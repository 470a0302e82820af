#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <ctime>
#include <memory>
#include <utility>

#include "platform/sys/Environment.h"

TEST(Environment, ProgramFolderEndsInSeparator)
{
    EXPECT_TRUE(sys::ProgramFolder().endsWith('/'));
}

// The zone named once reads local times as the unnamed one did, and a zone
// the environment names is left as it is.
TEST(Environment, TheLocalZoneNamedOnceKeepsItsTimesAndAZoneGivenStays)
{
    const QByteArray antes = qgetenv("TZ");
    const bool habia = qEnvironmentVariableIsSet("TZ");
    // summer and winter noon, made after each change of the zone
    auto mediodias = [] {
        return std::pair{QDateTime(QDate(2026, 6, 1), QTime(12, 0)).toSecsSinceEpoch(),
                         QDateTime(QDate(2026, 12, 1), QTime(12, 0)).toSecsSinceEpoch()};
    };
    qunsetenv("TZ");
    tzset();
    const auto sinNombre = mediodias();
    sys::NombraZonaLocal();
    if (QFile::exists(QStringLiteral("/etc/localtime"))) {
        EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    }
    EXPECT_EQ(mediodias(), sinNombre);
    qputenv("TZ", "America/Mexico_City");
    sys::NombraZonaLocal();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("America/Mexico_City"));
    if (habia)
        qputenv("TZ", antes);
    else
        qunsetenv("TZ");
    tzset();
}

#include "platform/sys/SingleInstance.h"

TEST(SingleInstance, SecondHolderOfANameIsRefusedUntilTheFirstEnds)
{
    auto primera = std::make_unique<sys::SingleInstance>("PRUEBA-UNICA");
    ASSERT_TRUE(primera->Acquire());
    sys::SingleInstance segunda("PRUEBA-UNICA");
    EXPECT_FALSE(segunda.Acquire());
    sys::SingleInstance otra("OTRO MODULO");
    EXPECT_TRUE(otra.Acquire());
    primera.reset();
    EXPECT_TRUE(segunda.Acquire());
}
