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
        // one UTF-8 sequence is UTF-8, whatever else the file holds: a
        // header in Windows-1252 ("Ó" alone) over a UTF-8 record
        {"Windows-1252 y una secuencia UTF-8", "\xC3\xB1 \xC9 ", false},
        {"encabezado Windows-1252, registro UTF-8", "EXPORTACI\xD3N\r\n0013" + pina, false},
        {"cortado a media secuencia", "PI\xC3", true},
        {"secuencias mal formadas", "\xC0\x80 \xE0\x80\x80 \xED\xA0\x80 \xF4\x90\x80\x80 \xC3 A", true},
        {"UTF-8", pina, false},
        {"UTF-8 con marca", "\xEF\xBB\xBF" + pina, false},
        {"solo la marca", "\xEF\xBB\xBF", false},
        {"UTF-16 con marca", "\xFF\xFE" + utf16, false},
        {"UTF-16 big endian con marca", QByteArray("\xFE\xFF\x00P", 4), false},
        {"UTF-16 sin marca", utf16, false},
        {"NUL tras un byte no UTF-8", QByteArray("\xD1 x\0y", 5), false},
        // honest Windows-1252 whose pairs happen to be well-formed UTF-8,
        // alone in the file or beside other names
        {"Ø½", "TUBO \xD8\xBD\r\n", true},
        {"CAFÉ®", "CAF\xC9\xAE\r\n", true},
        {"comillas curvas", "\x93" "DON JOS\xC9\x94\r\n", true},
        {"mayúscula acentuada y blanco duro", "JOS\xC9\xA0P\xC9REZ \xD1\xA0X\r\n", true},
        {"catálogo", "CODO \xD8\xBD\r\nCAF\xC9\xAE\r\nPI\xD1" "A\r\n", true},
        // a lower-case accented letter and two or three typographic
        // characters: a sequence of three or four bytes by chance
        {"José…”", "\x93Jos\xE9\x85\x94\r\n", true},
        {"ñ“”’", "NI\xF1\x93\x94\x92\r\n", true},
        {"á¡¡", "M\xE1\xA1\xA1\r\n", true},
        {"José…” en un archivo UTF-8 por lo demás", "Jos\xE9\x85\x94 y PI\xC3\x91" "A\r\n", false},
        {"UTF-8 de €", "PRECIO \xE2\x82\xAC\r\n", false},
        // valid UTF-8 throughout with characters Windows-1252 has is UTF-8
        {"UTF-8 de Š y Œ", "\xC5\xA0 \xC5\x92\r\n", false},
        // Spanish in UTF-8 among Windows-1252 text: "Ã" or "Â" and a byte 80..BF
        {"Ã± entre Windows-1252", "CAF\xC9\xAE\r\nPI\xC3\xB1" "A\r\n", false},
        {"Â° entre Windows-1252", "JOS\xC9 \r\n90\xC2\xB0\r\n", false},
        {"comillas en UTF-8", "JOS\xC9 \xE2\x80\x9C" "A\xE2\x80\x9D", false},
        // a character Windows-1252 lacks, written in UTF-8, among honest
        // names: its bytes read as no name does ("Ð–", "âœ“", "Ñ" before a
        // byte the code page leaves unassigned)
        {"Ж entre Windows-1252", "CAF\xC9\xAE\r\nCAJA \xD0\x96\r\n", false},
        {"✓", "LISTO \xE2\x9C\x93\r\n", false},
        {"emoji", "\xF0\x9F\x98\x80\r\n", false},
        {"中", "\xE4\xB8\xAD\r\n", false},
        {"α", "\xCE\xB1\r\n", false},
        {"с cirílica", "\xD1\x81\r\n", false},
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

// The refusal names the line and the characters that gave the file away.
TEST(Encoding, TheRefusalNamesTheLineAndTheCharacters)
{
    const struct {
        const char* caso;
        QByteArray bytes;
        const char* rechazo;
    } casos[] = {
        {"mezcla", "CAF\xC9\xAE\r\nOTRO\r\nPI\xC3\x91" "A\r\n",
         "El archivo no está en Windows-1252 (línea 3: \"Ã‘\", que en UTF-8 es \"Ñ\")"},
        {"UTF-8 entero", "A\r\n\xC5\xA0\r\n\xC5\x92",
         "El archivo no está en Windows-1252 (línea 2: \"Å\u00A0\", que en UTF-8 es \"Š\")"},
        {"marca", "\xEF\xBB\xBFPI\xC3\x91" "A", "El archivo no está en Windows-1252 (línea 1: la marca de UTF-8)"},
        {"Windows-1252", "CAF\xC9\xAE\r\n", ""},
        {"fuera de Windows-1252", "CAF\xC9\xAE\r\nCAJA \xD0\x96\r\n",
         "El archivo no está en Windows-1252 (línea 2: \"Ð–\", que en UTF-8 es \"Ж\")"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(files::Windows1252Refusal(c.bytes), QString::fromUtf8(c.rechazo));
    }
    // long runs of plain text before the bytes that give it away, each ending
    // at every place of an eight-byte word: the line is still counted right
    for (int corrido = 0; corrido < 9; ++corrido) {
        QByteArray texto;
        for (int l = 0; l < 300; ++l)
            texto += QByteArray(37 + l % 11, 'A') + (l % 3 ? "\r\n" : "\n");
        texto += QByteArray(corrido, 'B');
        QByteArray nulo = texto + QByteArray(1, '\0') + "C\r\n";
        EXPECT_EQ(files::Windows1252Refusal(nulo), files::NotWindows1252Text() + QString::fromUtf8(" (línea 301: un byte nulo (UTF-16))"))
            << corrido;
        EXPECT_EQ(files::Windows1252Refusal(texto + "PI\xC3\x91" "A\r\n"),
                  files::NotWindows1252Text() + QString::fromUtf8(" (línea 301: \"Ã‘\", que en UTF-8 es \"Ñ\")"))
            << corrido;
        EXPECT_EQ(files::Windows1252Refusal(texto + "CAF\xC9\xAE\r\n"), QString()) << corrido;
    }
}

} // namespace

// What a text column holds is what the file writer writes: every character
// read from a byte of the code page is in it ("€", curly quotes, dashes and
// the letters of 0x80-0x9F among them), and each character the writer would
// make "?" is named once, in order.
TEST(Encoding, TheCharactersOutsideTheCodePageAreTheOnesTheWriterLoses)
{
    QByteArray todos;
    for (int b = 1; b < 256; ++b)
        todos.append(char(b));
    const QString pagina = files::FromWindows1252(todos);
    // a long text reads byte by byte as each byte alone does, with and
    // without bytes 80..9F in it
    QString uno;
    for (int b = 1; b < 256; ++b)
        uno += files::FromWindows1252(QByteArray(1, char(b)));
    EXPECT_EQ(pagina, uno);
    for (const QByteArray& largo : {QByteArray(1000, 'x') + todos + QByteArray(33, 'y'), QByteArray(1001, 'z')}) {
        QString esperado;
        for (const char b : largo)
            esperado += files::FromWindows1252(QByteArray(1, b));
        EXPECT_EQ(files::FromWindows1252(largo), esperado);
    }
    EXPECT_EQ(files::OutsideWindows1252(pagina), QString());
    EXPECT_EQ(files::ToWindows1252(pagina), todos);
    for (const char* dentro : {"€", "“”‘’", "–—", "…", "ŠšŒœŽžŸ", "™•‰ƒ"})
        EXPECT_EQ(files::OutsideWindows1252(QString::fromUtf8(dentro)), QString()) << dentro;

    const struct {
        QString texto, fuera;
    } casos[] = {
        {QString::fromUtf8("Ж✓"), QString::fromUtf8("Ж✓")},
        {QString::fromUtf8("CAFÉ Ж € Ж"), QString::fromUtf8("Ж")},
        {QString::fromUtf8("µ ΜΜ"), QString::fromUtf8("Μ")},   // a Greek capital Mu, not the micro sign
        {QString::fromUtf8("Ā ß ÿ"), QString::fromUtf8("Ā")},
        {QString::fromUtf8("a😀b😀"), QString::fromUtf8("😀")},
        {QString(QChar(0x80)) + QChar(0x81), QString(QChar(0x80))},   // C1 0x80 has no byte; 0x81 does
        {QString(QChar(0xD800)) + "A", QString(QChar(0xD800))},        // a lone surrogate
        {QStringLiteral("?"), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(files::OutsideWindows1252(c.texto), c.fuera);
        // without them the text makes the round trip through the file whole
        QString resto = c.texto;
        for (qsizetype i = 0; i < c.fuera.size(); ++i) {
            const bool par = c.fuera[i].isHighSurrogate() && i + 1 < c.fuera.size();
            resto.remove(par ? c.fuera.mid(i, 2) : QString(c.fuera[i]));
            i += par ? 1 : 0;
        }
        EXPECT_EQ(files::FromWindows1252(files::ToWindows1252(resto)), resto);
        if (!c.fuera.isEmpty()) {
            EXPECT_NE(files::FromWindows1252(files::ToWindows1252(c.texto)), c.texto);
        }
    }
}
