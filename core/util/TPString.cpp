#include "core/util/TPString.h"

#include <algorithm>

namespace {

int Limita(int n)
{
    return n < 0 ? 0 : (n > 255 ? 255 : n);
}

bool EsSeparador(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

} // namespace

QString ByteHex(quint8 valor)
{
    static const char digitos[] = "0123456789ABCDEF";
    QString r(2, QLatin1Char('0'));
    r[0] = QLatin1Char(digitos[valor >> 4]);
    r[1] = QLatin1Char(digitos[valor & 0x0F]);
    return r;
}

QString CadenaCaracter(QChar caracter, int cuantos)
{
    return QString(Limita(cuantos), caracter);
}

QString RellenaDerechaCon(const QString& texto, QChar relleno, int ancho)
{
    ancho = Limita(ancho);
    if (texto.size() >= ancho)
        return texto;
    return texto + QString(ancho - texto.size(), relleno);
}

QString RellenaDerecha(const QString& texto, int ancho)
{
    return RellenaDerechaCon(texto, QLatin1Char(' '), ancho);
}

QString RellenaIzquierdaCon(const QString& texto, QChar relleno, int ancho)
{
    ancho = Limita(ancho);
    if (texto.size() >= ancho)
        return texto;
    return QString(ancho - texto.size(), relleno) + texto;
}

QString RellenaIzquierda(const QString& texto, int ancho)
{
    return RellenaIzquierdaCon(texto, QLatin1Char(' '), ancho);
}

QString QuitaEspacios(const QString& texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto.at(inicio).unicode() < 33)
        ++inicio;
    while (fin > inicio && texto.at(fin - 1).unicode() < 33)
        --fin;
    return texto.mid(inicio, fin - inicio);
}

QString CentraCon(const QString& texto, QChar relleno, int ancho)
{
    ancho = Limita(ancho);
    if (texto.size() >= ancho)
        return texto;
    const int libres = ancho - int(texto.size());
    const int izquierda = libres / 2;
    return QString(izquierda, relleno) + texto + QString(libres - izquierda, relleno);
}

QString Centra(const QString& texto, int ancho)
{
    return CentraCon(texto, QLatin1Char(' '), ancho);
}

QStringList AjustaConSangria(const QString& prefijo, const QString& texto, int ancho)
{
    QStringList lineas;
    const QString entero = QuitaEspacios(texto);
    // what fits stays as it was typed
    if (prefijo.size() + entero.size() <= ancho)
        return {prefijo + entero};
    const QStringList palabras = entero.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int sangria = int(prefijo.size());
    QString linea = prefijo;
    if (ancho - sangria < 8) {
        lineas << prefijo.trimmed();
        sangria = 0;
        linea.clear();
    }
    const int espacio = std::max(ancho - sangria, 1);
    QString enLinea;   // the words of the current line
    const auto cierra = [&] {
        lineas << linea + enLinea;
        linea = QString(sangria, QLatin1Char(' '));
        enLinea.clear();
    };
    for (QString palabra : palabras) {
        if (!enLinea.isEmpty() && enLinea.size() + 1 + palabra.size() <= espacio) {
            enLinea += QLatin1Char(' ') + palabra;
            continue;
        }
        if (!enLinea.isEmpty())
            cierra();
        while (palabra.size() > espacio) {
            enLinea = palabra.left(espacio);
            palabra = palabra.mid(espacio);
            cierra();
        }
        enLinea = palabra;
    }
    if (!enLinea.isEmpty())
        cierra();
    return lineas;
}

bool TieneExtension(const QString& nombre, int& posicionPunto)
{
    posicionPunto = int(nombre.lastIndexOf(QLatin1Char('.'))) + 1;
    if (posicionPunto == 0)
        return false;
    const QString despues = nombre.mid(posicionPunto, 64);
    for (QChar c : despues)
        if (EsSeparador(c))
            return false;
    return true;
}

QString ForzaExtension(const QString& nombre, const QString& extension)
{
    int punto = 0;
    if (TieneExtension(nombre, punto))
        return nombre.left(punto) + extension;
    return nombre + QLatin1Char('.') + extension;
}

QString AgregaDiagonal(const QString& directorio)
{
    if (directorio.isEmpty())
        return QStringLiteral("/");
    const QChar ultimo = directorio.back();
    if (EsSeparador(ultimo) || ultimo == QLatin1Char(':') || ultimo.unicode() == 0)
        return directorio;
    return directorio + QLatin1Char('/');
}

QString Mayusculas(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
        else if (u == 0x00F1)   // ñ
            c = QChar(char16_t(0x00D1));
    }
    return r;
}
