#include "support/CasosDorados.h"
#include "support/Carpetas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sstream>

#include "support/QtPrint.h"

namespace test {
namespace {

QString CarpetaCasos(const QString& area)
{
    return CarpetaFuentes() + QStringLiteral("/tests/") + area + QStringLiteral("/casos");
}

// Files under `carpeta`, relative to it, sorted.
QStringList Archivos(const QString& carpeta)
{
    QStringList archivos;
    const QDir base(carpeta);
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        archivos << base.relativeFilePath(it.next());
    archivos.sort();
    return archivos;
}

bool Lee(const QString& ruta, QByteArray& bytes)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}

QList<QByteArray> Lineas(const QByteArray& bytes)
{
    return bytes.split('\n');
}

std::string Escapada(const QByteArray& linea)
{
    std::ostringstream os;
    PrintTo(linea, &os);
    return os.str();
}

// A long line is shown around the column where it differs.
QByteArray Ventana(const QByteArray& linea, qsizetype columna)
{
    constexpr qsizetype kAntes = 40, kAncho = 120;
    if (linea.size() <= kAncho)
        return linea;
    const qsizetype desde = std::max<qsizetype>(0, columna - kAntes);
    QByteArray parte = linea.mid(desde, kAncho);
    return (desde > 0 ? QByteArray("...") : QByteArray()) + parte +
           (desde + kAncho < linea.size() ? QByteArray("...") : QByteArray());
}

} // namespace

CasoDorado::CasoDorado(QString area, QString nombre, QString error)
    : area_(std::move(area)), nombre_(std::move(nombre)), error_(std::move(error))
{
}

QString CasoDorado::Carpeta() const
{
    return CarpetaCasos(area_) + QLatin1Char('/') + nombre_;
}

QStringList CasoDorado::ArchivosEntrada() const
{
    return error_.isEmpty() ? Archivos(Carpeta() + QStringLiteral("/entrada")) : QStringList();
}

bool CasoDorado::TieneEntrada(const QString& archivo) const
{
    return error_.isEmpty() && QFileInfo(RutaEntrada(archivo)).isFile();
}

QString CasoDorado::RutaEntrada(const QString& archivo) const
{
    return Carpeta() + QStringLiteral("/entrada/") + archivo;
}

QByteArray CasoDorado::Entrada(const QString& archivo) const
{
    QByteArray bytes;
    if (!error_.isEmpty())
        ADD_FAILURE() << error_.toStdString();
    else if (!Lee(RutaEntrada(archivo), bytes))
        ADD_FAILURE() << "el caso " << nombre_.toStdString() << " no tiene entrada/"
                      << archivo.toStdString() << " (" << Carpeta().toStdString() << ")";
    return bytes;
}

QMap<QString, QString> CasoDorado::Parametros(const QString& archivo) const
{
    QMap<QString, QString> parametros;
    QByteArray bytes;
    if (!error_.isEmpty() || !Lee(RutaEntrada(archivo), bytes))
        return parametros;
    for (const QString& linea : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString l = linea.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual < 0)
            parametros.insert(l, QString());
        else
            parametros.insert(l.left(igual).trimmed(), l.mid(igual + 1).trimmed());
    }
    return parametros;
}

QStringList CasoDorado::ArchivosEsperados() const
{
    return error_.isEmpty() ? Archivos(Carpeta() + QStringLiteral("/esperado")) : QStringList();
}

QString CasoDorado::RutaProducido(const QString& archivo) const
{
    return CarpetaConstruccion() + QStringLiteral("/tests/casos/") + area_ + QLatin1Char('/') + nombre_ +
           QLatin1Char('/') + archivo;
}

::testing::AssertionResult CasoDorado::Compara(const QString& archivo,
                                               const QByteArray& producido) const
{
    if (!error_.isEmpty())
        return ::testing::AssertionFailure() << error_.toStdString();
    const QString salida = RutaProducido(archivo);
    QByteArray esperado;
    const bool hayEsperado = Lee(Carpeta() + QStringLiteral("/esperado/") + archivo, esperado);
    if (hayEsperado && esperado == producido) {
        QFile::remove(salida);   // nothing stale is left from an earlier mismatch
        return ::testing::AssertionSuccess();
    }
    QDir().mkpath(QFileInfo(salida).absolutePath());
    QFile f(salida);
    const bool escrito = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         f.write(producido) == producido.size();
    f.close();
    auto falla = ::testing::AssertionFailure();
    falla << "caso " << area_.toStdString() << "/casos/" << nombre_.toStdString() << ": ";
    if (!hayEsperado)
        falla << "no existe esperado/" << archivo.toStdString() << "\n";
    else
        falla << archivo.toStdString() << " difiere del esperado\n"
              << DiferenciaDorada(esperado, producido).toStdString();
    if (escrito)
        falla << "  lo producido quedó en " << salida.toStdString();
    else
        falla << "  no se pudo escribir lo producido en " << salida.toStdString();
    return falla;
}

::testing::AssertionResult CasoDorado::ComparaCarpeta(const QString& carpeta) const
{
    if (!error_.isEmpty())
        return ::testing::AssertionFailure() << error_.toStdString();
    const QStringList esperados = ArchivosEsperados();
    const QStringList producidos = Archivos(carpeta);
    auto falla = ::testing::AssertionFailure();
    bool ok = true;
    for (const QString& archivo : esperados) {
        if (!producidos.contains(archivo)) {
            ok = false;
            falla << "caso " << nombre_.toStdString() << ": no se produjo " << archivo.toStdString()
                  << " (se produjo: " << producidos.join(QStringLiteral(", ")).toStdString()
                  << ")\n";
        }
    }
    for (const QString& archivo : producidos) {
        QByteArray bytes;
        Lee(carpeta + QLatin1Char('/') + archivo, bytes);
        if (auto r = Compara(archivo, bytes); !r) {
            ok = false;
            falla << r.message() << "\n";
        }
    }
    return ok ? ::testing::AssertionSuccess() : falla;
}

std::vector<CasoDorado> ListaCasosDorados(const QString& area)
{
    std::vector<CasoDorado> casos;
    const QString carpeta = CarpetaCasos(area);
    QStringList nombres = QDir(carpeta).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& nombre : nombres)
        casos.emplace_back(area, nombre);
    if (casos.empty())
        casos.emplace_back(area, QStringLiteral("sin_casos"),
                           QStringLiteral("no hay casos dorados en ") + carpeta);
    return casos;
}

std::string NombreCasoDorado(const ::testing::TestParamInfo<CasoDorado>& info)
{
    std::string nombre = info.param.Nombre().toStdString();
    for (char& c : nombre)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            c = '_';
    return nombre;
}

QString DiferenciaDorada(const QByteArray& esperado, const QByteArray& producido)
{
    if (esperado == producido)
        return {};
    const QList<QByteArray> e = Lineas(esperado), p = Lineas(producido);
    qsizetype linea = 0, byte = 0;
    while (linea < e.size() && linea < p.size() && e[linea] == p[linea]) {
        byte += e[linea].size() + 1;
        ++linea;
    }
    const QByteArray le = linea < e.size() ? e[linea] : QByteArray();
    const QByteArray lp = linea < p.size() ? p[linea] : QByteArray();
    qsizetype columna = 0;
    while (columna < le.size() && columna < lp.size() && le[columna] == lp[columna])
        ++columna;
    std::ostringstream os;
    os << "  primera diferencia en la línea " << linea + 1 << ", columna " << columna + 1
       << " (byte " << byte + columna << "); esperado " << esperado.size() << " bytes, producido "
       << producido.size() << "\n";
    os << "  esperado:  " << (linea < e.size() ? Escapada(Ventana(le, columna)) : "(fin)") << "\n";
    os << "  producido: " << (linea < p.size() ? Escapada(Ventana(lp, columna)) : "(fin)") << "\n";
    return QString::fromStdString(os.str());
}

} // namespace test
