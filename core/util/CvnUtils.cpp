#include <QColor>
#include <QDateTime>
#include <QLocale>

#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/CvnUtilsConexion.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Sql.h"
#include "core/util/CvnUtilsValida.h"
#include "core/util/TPString.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/files/Encoding.h"
#include "platform/ui/TextLimits.h"

namespace {

quint8 RotaIzquierda(quint8 b, int n)
{
    return quint8((b << n) | (b >> (8 - n)));
}

bool EsDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool EsLetraAZ(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Whole-text integer parse, as the runtime's strict conversion.
bool TextoAEntero(const QString& texto, int& valor)
{
    bool ok = false;
    const int v = QuitaEspacios(texto).toInt(&ok, 10);
    if (ok)
        valor = v;
    return ok;
}

} // namespace

// ---------------------------------------------------------------------------
// Passwords

QString CodificaClaveIni(const QString& texto)
{
    const QByteArray bytes = files::ToWindows1252(texto);
    QString r;
    r.reserve(bytes.size() * 2);
    for (char c : bytes)
        r += ByteHex(RotaIzquierda(quint8(c), 5));
    return r;
}

QString DecodificaClaveIni(const QString& texto)
{
    QByteArray bytes;
    quint8 anterior = 0;
    for (qsizetype i = 0; i + 1 < texto.size(); i += 2) {
        bool ok = false;
        const uint v = texto.mid(i, 2).toUInt(&ok, 16);
        // a pair that is not hexadecimal repeats the previous value
        if (ok && texto.at(i) != QLatin1Char('+') && texto.at(i) != QLatin1Char('-'))
            anterior = quint8(v);
        bytes.append(char(RotaIzquierda(anterior, 3)));
    }
    return files::FromWindows1252(bytes);
}

// ---------------------------------------------------------------------------
// Validation

bool ValidaCodigoDefinicionCategoria(const QString& codigo, QString& mensaje)
{
    for (QChar c : codigo) {
        if (!((c >= QLatin1Char('1') && c <= QLatin1Char('6')) || EsLetraAZ(c))) {
            mensaje = QStringLiteral("Codigo de definicion de categoría solo permite usar numeros "
                                     "del 1 al 6 ó letras de la A a la Z");
            return false;
        }
    }
    return true;
}

bool ValidaCodigoCategoria(const QString& codigo, QString& mensaje)
{
    for (QChar c : codigo) {
        if (!(EsDigito(c) || EsLetraAZ(c) || c == QLatin1Char('_'))) {
            mensaje = QStringLiteral(
                "Codigo de categoría solo permite usar letras, numeros y el guion_bajo");
            return false;
        }
    }
    return true;
}

bool ValidaCodigoArticulo(const QString& codigo, QString& mensaje)
{
    if (!codigo.contains(QLatin1Char('/')) && !codigo.contains(QLatin1Char('\\')) &&
        !codigo.contains(QLatin1String("..")))
        return true;
    mensaje = QString::fromUtf8("Código de artículo no permite usar \"/\", \"\\\" ni \"..\"");
    return false;
}

bool ValidaRFC(const QString& rfc, QString& mensaje)
{
    const QString r = Mayusculas(rfc);
    if (r.isEmpty()) {
        mensaje = QStringLiteral("Se requiere RFC de 12 o 13 caracteres");
        return false;
    }
    if (r.size() != 12 && r.size() != 13) {
        mensaje = QStringLiteral("Longitud RFC debe ser de 12 o 13");
        return false;
    }
    for (QChar c : r) {
        if (!(c == QLatin1Char('&') || EsDigito(c) || EsLetraAZ(c))) {
            mensaje = QStringLiteral("RFC debe contener solo numeros o letras");
            return false;
        }
    }
    return true;
}

QString RevisaAnchoTexto(const QString& campo, const QString& texto, int ancho)
{
    if (ancho <= 0 || texto.size() <= ancho)
        return {};
    return ui::TooLongText(campo, ancho, int(texto.size()));
}

bool ValidaCodigoBarras(const QString& codigo)
{
    if (codigo.size() < 8)
        return false;
    QChar verificador;
    QString datos;
    if (codigo.size() == 13) {
        verificador = codigo.at(0);
        datos = codigo.mid(1);
    } else {
        verificador = codigo.back();
        datos = codigo.left(codigo.size() - 1);
    }
    int suma = 0;
    for (qsizetype i = 0; i < datos.size(); ++i) {
        const int d = EsDigito(datos.at(i)) ? datos.at(i).unicode() - u'0' : 0;
        suma += (i % 2 == 0) ? d * 3 : d;
    }
    const int esperado = (10 - suma % 10) % 10;
    return EsDigito(verificador) && verificador.unicode() - u'0' == esperado;
}

QChar DigitoVerificador(const QString& digitos)
{
    int suma = 0;
    int peso = 3;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const QChar c = digitos.at(i);
        if (EsDigito(c))
            suma += (c.unicode() - u'0') * peso;
        peso = (peso == 3) ? 1 : 3;
    }
    return QChar(char16_t(u'0' + (10 - suma % 10) % 10));
}

// ---------------------------------------------------------------------------
// Texts for SQL

QString QuitaComillas(const QString& texto)
{
    QString r = QuitaEspacios(texto);
    for (QChar& c : r) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`')
            || (data::dialect::BackslashEscapes(TipoBase()) && c == QLatin1Char('\\')))
            c = QLatin1Char(' ');
    }
    return QuitaEspacios(r);
}

QString QuitaDiagonalInversa(const QString& texto)
{
    if (!data::dialect::BackslashEscapes(TipoBase()))
        return texto;
    QString r = texto;
    r.replace(QLatin1Char('\\'), QLatin1Char(' '));
    return r;
}

namespace {

// The older routines number the kinds: 0 SQL Server, anything else MySQL.
data::Kind TipoDeDialecto(int dialecto)
{
    return dialecto == 0 ? data::Kind::SqlServer : data::Kind::MySql;
}

} // namespace

QString PrefijoFormatoFecha(int dialecto)
{
    return data::dialect::DatePrefix(TipoDeDialecto(dialecto));
}

QString ExpresionFechaSQL(int dialecto, const QString& columna)
{
    return data::dialect::DateOfColumn(TipoDeDialecto(dialecto), columna);
}

QString TextoAIdentificador(const QString& texto)
{
    QString r = Mayusculas(QuitaEspacios(texto));
    for (QChar& c : r)
        if (!EsDigito(c) && !EsLetraAZ(c))
            c = QLatin1Char('_');
    return r;
}

QString CodigosATexto(const QString& lista)
{
    QByteArray bytes;
    QString resto = QuitaEspacios(lista);
    while (!resto.isEmpty()) {
        qsizetype p = resto.indexOf(QLatin1Char(','));
        if (p < 0)
            p = resto.indexOf(QLatin1Char(' '));
        const QString pieza = p < 0 ? resto : resto.left(p);
        resto = p < 0 ? QString() : QuitaEspacios(resto.mid(p + 1));
        int valor = 0;
        if (!TextoAEntero(pieza, valor))
            valor = 0;
        bytes.append(char(valor & 0xFF));
    }
    // the characters whose Windows-1252 bytes are the codes given
    return files::FromWindows1252(bytes);
}

QByteArray TextoACodigos(const QString& secuencia)
{
    return files::ToWindows1252(secuencia);
}

// ---------------------------------------------------------------------------
// Dates

QString NombreMesCorto(int mes)
{
    return (mes >= 1 && mes <= 12) ? QString::fromUtf8(gAbreviaturasMes[mes - 1]) : QString();
}

QString NombreMes(int mes)
{
    return (mes >= 1 && mes <= 12) ? QString::fromUtf8(gNombresMes[mes - 1]) : QString();
}

QString FormateaFechaHora(const QString& formato, const QDateTime& valor)
{
    const QDate fecha = valor.date();
    const QTime hora = valor.time();
    QString r;
    // a long report formats a date on every row: its pieces go straight
    // into the text, with no text made for each
    r.reserve(formato.size() + 8);
    bool despuesDeHora = false;
    qsizetype i = 0;
    auto corrida = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < formato.size() && formato.at(i + n).toLower() == c)   // mayúsculas: letra de máscara
            ++n;
        return n;
    };
    auto numero = [&r](int v) {
        if (v >= 0 && v < 10)
            r += QChar(u'0' + v);
        else
            r += QString::number(v);
    };
    auto dos = [&r](int v) {
        if (v >= 0 && v < 100) {
            r += QChar(u'0' + v / 10);
            r += QChar(u'0' + v % 10);
        } else {
            r += RellenaIzquierdaCon(QString::number(v), QLatin1Char('0'), 2);
        }
    };
    // n >= 2: two digits at least
    auto dosSi = [&](bool dosDigitos, int v) { dosDigitos ? dos(v) : numero(v); };
    while (i < formato.size()) {
        const QChar c = formato.at(i).toLower();   // mayúsculas: letra de máscara
        if (formato.at(i) == QLatin1Char('"') || formato.at(i) == QLatin1Char('\'')) {
            const QChar comilla = formato.at(i);
            const qsizetype fin = formato.indexOf(comilla, i + 1);
            const qsizetype hasta = fin < 0 ? formato.size() : fin;
            r += QStringView(formato).mid(i + 1, hasta - i - 1);
            i = hasta + 1;
            continue;
        }
        const qsizetype n = corrida(c);
        if (c == QLatin1Char('y')) {
            if (n <= 2)
                dos(fecha.year() % 100);
            else
                numero(fecha.year());
            despuesDeHora = false;
        } else if (c == QLatin1Char('m')) {
            if (despuesDeHora && n <= 2)
                dosSi(n == 2, hora.minute());
            else if (n >= 4)
                r += NombreMes(fecha.month());
            else if (n == 3)
                r += NombreMesCorto(fecha.month());
            else
                dosSi(n == 2, fecha.month());
            despuesDeHora = false;
        } else if (c == QLatin1Char('d')) {
            dosSi(n >= 2, fecha.day());
            despuesDeHora = false;
        } else if (c == QLatin1Char('h')) {
            dosSi(n >= 2, hora.hour());
            despuesDeHora = true;
        } else if (c == QLatin1Char('n')) {
            dosSi(n >= 2, hora.minute());
            despuesDeHora = false;
        } else if (c == QLatin1Char('s')) {
            dosSi(n >= 2, hora.second());
            despuesDeHora = false;
        } else if (c == QLatin1Char('z')) {
            if (n >= 3)
                r += RellenaIzquierdaCon(QString::number(hora.msec()), QLatin1Char('0'), 3);
            else
                numero(hora.msec());
            despuesDeHora = false;
        } else {
            r += QStringView(formato).mid(i, n);
        }
        i += n;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Connection to another branch

QString ParteUsuarioConexion(const QString& usuario)
{
    return usuario.isEmpty() ? QString() : QLatin1Char(';') + data::BuildAdoText({{QStringLiteral("User ID"), usuario}});
}

QString ParteClaveConexion(const QString& clave)
{
    return clave.isEmpty() ? QString() : QLatin1Char(';') + data::BuildAdoText({{QStringLiteral("Password"), clave}});
}

QString ArmaCadenaConexion(const QString& servidor, const QString& baseDatos,
                           const QString& proveedor, const QString& usuario, const QString& clave)
{
    QList<std::pair<QString, QString>> partes{{QStringLiteral("Provider"), proveedor},
                                              {QStringLiteral("Persist Security Info"), QStringLiteral("true")}};
    if (usuario.isEmpty())
        partes.append({QStringLiteral("Integrated Security"), QStringLiteral("SSPI")});
    partes.append({QStringLiteral("Data Source"), servidor});
    if (!usuario.isEmpty())
        partes.append({QStringLiteral("User ID"), usuario});
    if (!clave.isEmpty())
        partes.append({QStringLiteral("Password"), clave});
    // the MySQL kind takes its database apart when it connects
    return data::BuildAdoText(partes) +
           data::dialect::Pick(TipoBase(), QLatin1Char(';') + data::BuildAdoText({{QStringLiteral("Initial Catalog"), baseDatos}}),
                               QString());
}

// ---------------------------------------------------------------------------
// Document formats and combo texts

QColor ColorPorLetra(const QString& letra, const QColor& porDefecto)
{
    if (letra == QLatin1String("A"))
        return QColor(0xFF, 0x00, 0x00);
    if (letra == QLatin1String("B"))
        return QColor(0x80, 0x00, 0x80);
    if (letra == QLatin1String("D"))
        return QColor(0x00, 0xFF, 0xFF);
    return porDefecto;
}

QString ExtraeCampo(const QString& texto, const QString& separador, int n)
{
    if (separador.isEmpty() || !texto.contains(separador))
        return QuitaEspacios(texto);
    QString resto = texto;
    QString palabra;
    for (int i = 0; i < n; ++i) {
        const qsizetype p = resto.indexOf(separador);
        // the last piece runs to the end of the text
        palabra = QuitaEspacios(p < 0 ? resto : resto.left(p));
        resto = p < 0 ? QString() : resto.mid(p + separador.size());
    }
    return palabra;
}

void ExtraeToken(QString& pieza, QString& resto, QChar separador)
{
    if (resto.isEmpty()) {
        pieza.clear();
        return;
    }
    const qsizetype p = resto.indexOf(separador);
    if (resto.startsWith(QLatin1String("@.")) || p < 0)
        pieza = resto;
    else
        pieza = resto.left(p);
    if (pieza.isEmpty())
        pieza = resto;
    if (resto.at(0) == separador)
        pieza.clear();
    // a placeholder keeps the whole rest, but the line is still cut at its separator
    resto = p < 0 ? QString() : resto.mid(p + 1);
}

void SeparaLineaFormato(QString& linea, QString& campo, int& numero, int& longitud,
                        QString& seccion, int& columna, int& renglon, QString& formato)
{
    renglon = 0;
    columna = 0;
    longitud = 0;
    numero = 0;
    campo.clear();
    seccion.clear();
    formato.clear();
    QString textoRenglon, textoColumna, textoLongitud;
    ExtraeToken(textoRenglon, linea, QLatin1Char(','));
    ExtraeToken(textoColumna, linea, QLatin1Char(','));
    ExtraeToken(seccion, linea, QLatin1Char(','));
    ExtraeToken(campo, linea, QLatin1Char(','));
    ExtraeToken(textoLongitud, linea, QLatin1Char(','));
    ExtraeToken(formato, linea, QLatin1Char('&'));

    int valor = 0;
    if (!TextoAEntero(textoRenglon, valor))
        return;
    renglon = quint8(valor);
    if (!TextoAEntero(textoColumna, valor))
        return;
    columna = quint8(valor);
    if (textoLongitud.isEmpty()) {
        longitud = int(campo.size());
        return;
    }
    if (!TextoAEntero(textoLongitud, valor))
        return;
    longitud = quint8(valor);
    if (!formato.isEmpty() && !formato.contains(QLatin1Char('#'))
        && !formato.contains(QLatin1String("yy")) && TextoAEntero(formato, valor))
        numero = quint8(valor);
}

QString CondicionTipoPoliza(const QString& columna, QChar tipo)
{
    QString c = "(" + columna + " LIKE " + data::Quote(QString("%") + tipo + "%");
    if (tipo == 'I')
        c += " OR " + columna + " = " + data::Quote(QString());
    return c + ")";
}
