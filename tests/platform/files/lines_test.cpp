// Lines of a peer's text file: CR LF, LF and a lone CR end a line alike,
// over bytes in memory and over a device read in pieces.
#include <QBuffer>
#include <gtest/gtest.h>

#include "platform/files/Lines.h"

namespace {

TEST(Lines, EveryLineEndEndsALine)
{
    const struct {
        const char* caso;
        QByteArray bytes;
        QStringList lineas;
        bool conSalto;
    } casos[] = {
        {"CR LF", "A1\r\nB2\r\n", {"A1", "B2"}, true},
        {"LF", "A1\nB2\n", {"A1", "B2"}, true},
        {"CR solo", "A1\rB2\r", {"A1", "B2"}, true},
        {"mezclados", "A1\rB2\nC3\r\nD4", {"A1", "B2", "C3", "D4"}, false},
        {"línea vacía entre CR", "A1\r\rB2\r\n", {"A1", "", "B2"}, true},
        {"LF CR es dos saltos", "A1\n\rB2", {"A1", "", "B2"}, false},
        {"sin salto final", "A1\r\nB2", {"A1", "B2"}, false},
        {"vacío", "", {}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        bool conSalto = !c.conSalto;
        EXPECT_EQ(files::TextLines(c.bytes, &conSalto), c.lineas);
        EXPECT_EQ(conSalto, c.conSalto);
    }
    // long lines of every end, a CR or LF on either side of where a search
    // for the end might stop
    QByteArray bytes;
    QStringList lineas;
    const char* finales[] = {"\r", "\n", "\r\n"};
    for (int l = 0; l < 60; ++l) {
        const QByteArray linea(l * 37 % 1100, char('a' + l % 26));
        bytes += linea + finales[l % 3];
        lineas << QString::fromLatin1(linea);
    }
    EXPECT_EQ(files::TextLines(bytes), lineas);
}

// A CR LF split between two of the device's pieces is one line end; a line
// past the bound is cut there and ends the reading.
TEST(Lines, PiecesAndBound)
{
    QByteArray grande(1 << 16, 'x');
    grande[(1 << 16) - 1] = '\r';
    grande += "\nfin\r";
    QBuffer dispositivo(&grande);
    ASSERT_TRUE(dispositivo.open(QIODevice::ReadOnly));
    files::LineReader lector(dispositivo);
    QByteArray linea;
    ASSERT_TRUE(lector.Next(linea));
    EXPECT_EQ(linea.size(), (1 << 16) - 1);
    ASSERT_TRUE(lector.Next(linea));
    EXPECT_EQ(linea, "fin");
    EXPECT_TRUE(lector.Ended());
    EXPECT_FALSE(lector.Next(linea));

    QByteArray largo = "corta\r" + QByteArray(100, 'y') + "\r\notra\r\n";
    QBuffer otro(&largo);
    ASSERT_TRUE(otro.open(QIODevice::ReadOnly));
    files::LineReader acotado(otro);
    ASSERT_TRUE(acotado.Next(linea, 10));
    EXPECT_EQ(linea, "corta");
    EXPECT_FALSE(acotado.TooLong());
    ASSERT_TRUE(acotado.Next(linea, 10));
    EXPECT_EQ(linea, QByteArray(10, 'y'));
    EXPECT_TRUE(acotado.TooLong());
    EXPECT_FALSE(acotado.Ended());
    EXPECT_FALSE(acotado.Next(linea, 10));
}

} // namespace
