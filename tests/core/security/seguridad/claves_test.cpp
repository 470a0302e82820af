/*
 * Checks how user passwords are hashed, verified and judged out of date, with no database
 * involved. The tests hash a password, then feed the stored text, whole or damaged, back to the
 * verifying function, and also try the older byte-rotated form. The last test points the global
 * configuration path at a temporary file to read the initial password, and puts the path back at
 * the end.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/security/CvnClaves.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnUtilsClaves.h"
#include "platform/files/Encoding.h"

namespace {

// The old stored form: each Windows-1252 byte rotated left by 5 bits.
QString Rotada(const QString& clave)
{
    QByteArray bytes = files::ToWindows1252(clave);
    // For C, 0x43, the shift left leaves 0x60 and the shift right 0x08, which join to 0x68; the
    // quint8 casts keep a signed char from spreading its sign bit.
    for (char& b : bytes)
        b = char(quint8((quint8(b) << 5) | (quint8(b) >> 3)));
    return files::FromWindows1252(bytes);
}

TEST(Claves, HashRoundTripAndSalt)
{
    const QString a = CifraClaveUsuario("POMARELU");
    const QString b = CifraClaveUsuario("POMARELU");
    ASSERT_TRUE(a.startsWith("$pbkdf2-sha256$600000$")) << a.toStdString();
    EXPECT_TRUE(EsClaveCifrada(a));
    EXPECT_LE(a.size(), kAnchoClaveSecreta);
    EXPECT_NE(a, b) << "each password gets its own salt";
    EXPECT_FALSE(a.contains("POMARELU"));

    EXPECT_TRUE(VerificaClave("POMARELU", a));
    EXPECT_TRUE(VerificaClave("POMARELU", b));
    EXPECT_TRUE(VerificaClave("POMARELU", "  " + a + "  ")) << "a padded column still checks";
    EXPECT_FALSE(VerificaClave("POMARELV", a));
    // Checking is case-sensitive, so callers must supply the password already in upper case if it
    // was stored that way.
    EXPECT_FALSE(VerificaClave("pomarelu", a));
    EXPECT_FALSE(VerificaClave("", a));
    EXPECT_FALSE(ClaveDebeRecifrarse(a));

    const QString conAcento = CifraClaveUsuario(QString::fromUtf8("AÑO2024"));
    EXPECT_TRUE(VerificaClave(QString::fromUtf8("AÑO2024"), conAcento));
    EXPECT_FALSE(VerificaClave("ANO2024", conAcento));
}

TEST(Claves, DamagedOrForeignHashesNeverMatch)
{
    const QString buena = CifraClaveUsuario("SECRETO");
    const QStringList partes = buena.split('$');   // "", kind, iterations, salt, key
    ASSERT_EQ(partes.size(), 5);
    auto arma = [&](const QString& iter, const QString& sal, const QString& llave) {
        return "$pbkdf2-sha256$" + iter + "$" + sal + "$" + llave;
    };
    QString llaveCambiada = partes[4];
    // Picks a letter that differs from the present one, so the key is changed even when it already
    // starts with A.
    llaveCambiada[0] = llaveCambiada[0] == 'A' ? 'B' : 'A';
    const QStringList casos = {
        arma(partes[2], partes[3], llaveCambiada),         // another key
        arma("599999", partes[3], partes[4]),             // other iterations
        arma("999", partes[3], partes[4]),                // too few to be ours
        arma("99999999", partes[3], partes[4]),           // would run for minutes
        arma("-600000", partes[3], partes[4]),
        arma(partes[2], partes[3], partes[4].left(20)),   // cut short by a narrow column
        arma(partes[2], partes[3] + "=", partes[4]),
        arma(partes[2], "", partes[4]),
        buena + "$x",
        buena.left(20),
    };
    for (const QString& c : casos)
        EXPECT_FALSE(VerificaClave("SECRETO", c)) << c.toStdString();
    EXPECT_TRUE(ClaveDebeRecifrarse(arma("599999", partes[3], partes[4])));
    // The first 15 characters are the kind and its separators, so 20 end inside the count, at
    // 60000, with no salt or key.
    EXPECT_TRUE(ClaveDebeRecifrarse(buena.left(20)));
}

TEST(Claves, OldRotatedPasswordsStillCheck)
{
    const QString antigua = Rotada("CAJERO1");
    EXPECT_FALSE(EsClaveCifrada(antigua));
    EXPECT_TRUE(VerificaClave("CAJERO1", antigua));
    // A space, 0x20, rotates to 0x04, which trimming does not remove; the padding goes only if
    // decoding comes first.
    EXPECT_TRUE(VerificaClave("CAJERO1", Rotada("CAJERO1   ")))
        << "compared after decoding and trimming";
    EXPECT_FALSE(VerificaClave("CAJERO2", antigua));
    EXPECT_TRUE(ClaveDebeRecifrarse(antigua));
}

TEST(Claves, InitialPasswordIsASetting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString guardado = gArchivoConfiguracion;
    gArchivoConfiguracion = dir.filePath("CORVANTASQL.INI");

    EXPECT_EQ(ClaveInicialUsuarios(), "POMARELU") << "no file";

    auto escribe = [&](const QByteArray& texto) {
        // The file object closes when the lambda returns, which flushes the text before the
        // password is read.
        QFile f(gArchivoConfiguracion);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    };
    escribe("[Parametros]\r\nPuertoScaner=\r\n");
    EXPECT_EQ(ClaveInicialUsuarios(), "POMARELU") << "no key";
    escribe("[Parametros]\r\nClaveInicialUsuarios=" + CodificaClaveIni("tienda77").toLatin1() + "\r\n");
    EXPECT_EQ(ClaveInicialUsuarios(), "TIENDA77") << "typed upper case, as the boxes do";

    gArchivoConfiguracion = guardado;
}

} // namespace
