#include "core/util/CvnUtilsHuellas.h"

#include <QFileInfo>

#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnUtilsClaves.h"
#include "platform/files/Encoding.h"
#include "platform/files/IniFile.h"

// ---------------------------------------------------------------------------
// Fingerprint templates

namespace {

// The templates' scrambling key is a setting ([Parametros] ClaveHuellas,
// scrambled like SQLPassword); stored templates were scrambled with the
// default, so it only changes together with them.
QByteArray ClaveHuellas()
{
    static const char* const kDefecto = "RODURAROROZED-RAVODEZA";
    QString ruta = gArchivoConfiguracion;
    if (!ruta.isEmpty() && QFileInfo(ruta).isRelative())
        ruta = QStringLiteral("./") + ruta;
    if (!ruta.isEmpty()) {
        const files::IniFile ini(ruta);
        const QString escrita = ini.ReadString(QStringLiteral("Parametros"), QStringLiteral("ClaveHuellas"));
        if (!escrita.isEmpty())
            return files::ToWindows1252(DecodificaClaveIni(escrita));
    }
    return QByteArray(kDefecto);
}

} // namespace

QByteArray CodificaHuella(const QString& claveUsuario, const QByteArray& plantilla)
{
    constexpr int kTamano = 2048;
    const QByteArray unidad = ClaveHuellas() + files::ToWindows1252(claveUsuario);
    QByteArray clave;
    while (clave.size() < kTamano)
        clave += unidad;
    QByteArray r(kTamano, '\0');
    for (int i = 0; i < kTamano; ++i) {
        const char b = i < plantilla.size() ? plantilla.at(i) : '\0';
        r[i] = char(clave.at(i) ^ b);
    }
    return r;
}
