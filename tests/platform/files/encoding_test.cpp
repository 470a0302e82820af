// Whether a peer's file may be read as Windows-1252, over bytes in memory
// and over a device read in pieces.
#include <QBuffer>
#include <gtest/gtest.h>

#include "platform/files/Encoding.h"

namespace {

TEST(Encoding, OnlyWindows1252TextPassesTheCheck)
{
    const QByteArray pina = QString::fromUtf8("PIÑA ÁCIDA").toUtf8();
    const QString texto = QStringLiteral("PI\u00D1A");
    const QByteArray utf16(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2);
    const struct {
        const char* caso;
        QByteArray bytes;
        bool windows1252;
    } casos[] = {
        {"vacío", "", true},
        {"ASCII", "0001 ARTICULO 0000001250\r\n", true},
        {"Ñ y Á de un byte", "PI\xD1" "A \xC1" "CIDA\r\n", true},
        // one byte that is no UTF-8 makes the whole file Windows-1252, even
        // after a sequence that would be UTF-8 ("Ã±" then "É" alone)
        {"parece UTF-8 y no lo es", "\xC3\xB1 \xC9 ", true},
        {"cortado a media secuencia", "PI\xC3", true},
        {"UTF-8", pina, false},
        {"UTF-8 con marca", "\xEF\xBB\xBF" + pina, false},
        {"solo la marca", "\xEF\xBB\xBF", false},
        {"UTF-16 con marca", "\xFF\xFE" + utf16, false},
        {"UTF-16 big endian con marca", QByteArray("\xFE\xFF\x00P", 4), false},
        {"UTF-16 sin marca", utf16, false},
        {"NUL tras un byte no UTF-8", QByteArray("\xD1 x\0y", 5), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(files::IsWindows1252(c.bytes), c.windows1252);
        QByteArray copia = c.bytes;
        QBuffer dispositivo(&copia);
        ASSERT_TRUE(dispositivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(files::IsWindows1252(dispositivo), c.windows1252);
    }
    // a UTF-8 sequence split between two of the device's pieces is still one
    QByteArray grande(1 << 20, 'x');
    grande[(1 << 20) - 1] = '\xC3';
    grande += "\x91 fin";
    QBuffer dispositivo(&grande);
    ASSERT_TRUE(dispositivo.open(QIODevice::ReadOnly));
    EXPECT_FALSE(files::IsWindows1252(dispositivo));
    EXPECT_EQ(files::NotWindows1252Text(), QString::fromUtf8("El archivo no está en Windows-1252"));
}

} // namespace
