/*
 * Turns passwords into stored text and checks typed ones against it. CifraClaveUsuario salts and
 * derives a key with OpenSSL and writes count, salt and key after a fixed prefix; VerificaClave
 * reads them back through Separa and derives again, or decodes the older rotated text when the
 * prefix is absent. ClaveDebeRecifrarse tells the caller when to store a fresh text. The rest
 * handles the initial password, taken from the configuration file or a built-in default.
 */
#include "core/security/CvnClaves.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/TPString.h"
#include "platform/files/Encoding.h"
#include "platform/files/IniFile.h"

namespace {

const QString kPrefijo = QStringLiteral("$pbkdf2-sha256$");
// Raising this makes ClaveDebeRecifrarse ask for a new text for every hash stored with fewer; it
// must stay within the bounds below or fresh hashes would not verify.
constexpr int kIteraciones = 600000;
constexpr int kBytesSal = 16;
constexpr int kBytesLlave = 32;
// A stored count outside these bounds is refused: a tampered row must not
// make one check run for minutes.
constexpr int kIteracionesMinimas = 1000;
constexpr int kIteracionesMaximas = 10000000;

// The system's initial password of the default users; the configuration
// file's ClaveInicialUsuarios replaces it.
const char* const kClaveInicialUsuarios = "POMARELU";

// Padding is left out when writing and DecodificaBase64 refuses '=' when reading; the two must
// agree.
constexpr auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

QByteArray Deriva(const QByteArray& clave, const QByteArray& sal, int iteraciones)
{
    QByteArray llave(kBytesLlave, '\0');
    // OpenSSL returns 1 on success; any other result becomes an empty key, which callers treat as
    // failure.
    if (PKCS5_PBKDF2_HMAC(clave.constData(), int(clave.size()),
                          reinterpret_cast<const unsigned char*>(sal.constData()), int(sal.size()),
                          iteraciones, EVP_sha256(), int(llave.size()),
                          reinterpret_cast<unsigned char*>(llave.data())) != 1)
        return QByteArray();
    return llave;
}

struct ClaveCifrada {
    int iteraciones = 0;
    QByteArray sal;
    QByteArray llave;
};

QByteArray DecodificaBase64(const QString& texto, bool& ok)
{
    const auto r = QByteArray::fromBase64Encoding(texto.toLatin1(),
                                                  QByteArray::Base64Encoding |
                                                      QByteArray::AbortOnBase64DecodingErrors);
    // ok only goes from true to false, so one bad part spoils the whole text even if a later part
    // is good.
    ok = ok && r.decodingStatus == QByteArray::Base64DecodingStatus::Ok && !texto.contains('=');
    return r.decoded;
}

bool Separa(const QString& almacenada, ClaveCifrada& c)
{
    const QString texto = almacenada.trimmed();
    if (!texto.startsWith(kPrefijo))
        return false;
    const QStringList partes = texto.mid(kPrefijo.size()).split(QLatin1Char('$'));
    if (partes.size() != 3)
        return false;
    // Nine digits stay below the int maximum of 2147483647, and the digit test refuses a sign that
    // toInt would accept.
    bool ok = !partes[0].isEmpty() && partes[0].size() <= 9;
    for (QChar ch : partes[0])
        ok = ok && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    c.iteraciones = ok ? partes[0].toInt() : 0;
    c.sal = DecodificaBase64(partes[1], ok);
    c.llave = DecodificaBase64(partes[2], ok);
    return ok && c.iteraciones >= kIteracionesMinimas && c.iteraciones <= kIteracionesMaximas &&
           c.sal.size() >= 8 && c.llave.size() == kBytesLlave;
}

// The old stored form: every Windows-1252 byte rotated left by 5 bits.
QString DecodificaRotada(const QString& almacenada)
{
    QByteArray bytes = files::ToWindows1252(almacenada);
    for (char& b : bytes) {
        const quint8 v = quint8(b);
        // Rotates right by 5: stored 0x28 gives 0x01 from the shift right and 0x40 from the shift
        // left, together 0x41, the letter A.
        b = char(quint8((v >> 5) | (v << 3)));
    }
    return files::FromWindows1252(bytes);
}

} // namespace

QString CifraClaveUsuario(const QString& clave)
{
    QByteArray sal(kBytesSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), int(sal.size())) != 1)
        return QString();
    const QByteArray llave = Deriva(clave.toUtf8(), sal, kIteraciones);
    if (llave.isEmpty())
        return QString();
    // Lengths: 15 for the prefix, 6 for the count, 22 for the salt, 43 for the key and 2
    // separators, 88 in all.
    return kPrefijo + QString::number(kIteraciones) + QLatin1Char('$') +
           QString::fromLatin1(sal.toBase64(kBase64)) + QLatin1Char('$') +
           QString::fromLatin1(llave.toBase64(kBase64));
}

bool EsClaveCifrada(const QString& almacenada)
{
    return almacenada.trimmed().startsWith(kPrefijo);
}

bool VerificaClave(const QString& clave, const QString& almacenada)
{
    if (!EsClaveCifrada(almacenada))
        return DecodificaRotada(almacenada).trimmed() == clave;
    ClaveCifrada c;
    if (!Separa(almacenada, c))
        return false;
    const QByteArray llave = Deriva(clave.toUtf8(), c.sal, c.iteraciones);
    // A failed derivation is empty and so fails on size; the size test must come first because
    // CRYPTO_memcmp reads the same number of bytes from both.
    return llave.size() == c.llave.size() &&
           CRYPTO_memcmp(llave.constData(), c.llave.constData(), size_t(llave.size())) == 0;
}

bool ClaveDebeRecifrarse(const QString& almacenada)
{
    ClaveCifrada c;
    return !Separa(almacenada, c) || c.iteraciones < kIteraciones;
}

QString ClaveInicialUsuarios()
{
    QString ruta = gArchivoConfiguracion;
    if (!ruta.isEmpty() && QFileInfo(ruta).isRelative())
        ruta = QStringLiteral("./") + ruta;
    return ClaveInicialUsuarios(ruta);
}

QString ClaveInicialUsuarios(const QString& ruta)
{
    QString clave;
    if (!ruta.isEmpty()) {
        const files::IniFile ini(ruta);
        const QString escrita =
            ini.ReadString(QStringLiteral("Parametros"), QStringLiteral("ClaveInicialUsuarios"));
        if (!escrita.isEmpty())
            clave = DecodificaClaveIni(escrita).trimmed();
    }
    // A missing path, a missing key and a value that decodes to blanks all end here.
    if (clave.isEmpty())
        clave = QString::fromLatin1(kClaveInicialUsuarios);
    return Mayusculas(clave);
}

QString GeneraClaveInicial()
{
    static const char kLetras[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString clave;
    for (int i = 0; i < 10; ++i)
        clave += QLatin1Char(kLetras[QRandomGenerator::system()->bounded(int(sizeof kLetras - 1))]);
    return clave;
}

bool EsClaveInicial(const QString& clave)
{
    const QString inicial = ClaveInicialUsuarios();
    return !inicial.isEmpty() && Mayusculas(clave.trimmed()) == inicial;
}
