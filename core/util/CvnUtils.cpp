#include "core/util/CvnUtils.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <cmath>

#include "core/startup/CvnConfiguracion.h"
#include "core/startup/CvnTipos.h"
#include "core/util/TPString.h"
#include "platform/files/Encoding.h"
#include "platform/files/IniFile.h"
#include "platform/ui/Dialogs.h"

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

QChar SeparadorMilesRegional()
{
    const QString s = QLocale::system().groupSeparator();
    return s.isEmpty() ? QChar() : s.at(0);
}

QChar SeparadorDecimalRegional()
{
    const QString s = QLocale::system().decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.at(0);
}

// The separator of the regional short date format ("dd/MM/yyyy" gives '/').
QChar SeparadorFechaRegional()
{
    const QString formato = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (QChar c : formato)
        if (!c.isLetter())
            return c;
    return QLatin1Char('/');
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
// Forms and widgets

QObject* BuscaForma(const QString& nombre)
{
    if (nombre.isEmpty())
        return nullptr;
    const auto ventanas = QApplication::topLevelWidgets();
    for (QWidget* w : ventanas)
        if (w->objectName() == nombre)
            return w;
    return nullptr;
}

void MuestraForma(QObject* forma)
{
    if (auto* w = qobject_cast<QWidget*>(forma)) {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

QWidget* BuscaVentana(const QString& texto)
{
    const auto ventanas = QApplication::topLevelWidgets();
    for (QWidget* w : ventanas)
        if (Mayusculas(w->windowTitle()).contains(texto))
            return w;
    return nullptr;
}

int BuscaEnCombo(QComboBox* combo, const QString& clave, int longitud)
{
    if (!combo)
        return -1;
    const QString buscada = QuitaEspacios(clave);
    auto coincide = [&](const QString& texto) {
        return QuitaEspacios(texto.left(longitud)) == buscada;
    };
    if (combo->currentIndex() >= 0 && coincide(combo->currentText()))
        return combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i) {
        combo->setCurrentIndex(i);
        if (coincide(combo->itemText(i)))
            return i;
    }
    return -1;
}

void CargaImagen(QLabel* imagen, const QString& archivo)
{
    if (!imagen)
        return;
    imagen->hide();
    QString nombre = archivo;
    if (!QFileInfo::exists(nombre))
        nombre = ForzaExtension(archivo, QStringLiteral("JPG"));
    if (!QFileInfo::exists(nombre))
        return;
    QImageReader lector(nombre);
    const QImage img = lector.read();
    if (img.isNull()) {
        ui::Message(QStringLiteral("No se pudo cargar la imagen ") + nombre + QStringLiteral(": ")
                    + lector.errorString());
        return;
    }
    imagen->setPixmap(QPixmap::fromImage(img));
    imagen->show();
}

// ---------------------------------------------------------------------------
// Numbers

double RedondeaDecimales(int decimales, double valor)
{
    decimales = qBound(0, decimales, 255);
    const double fraccion = valor - std::trunc(valor);
    const QString f = QString::number(fraccion, 'f', 6);
    const qsizetype punto = f.indexOf(QLatin1Char('.'));
    if (punto >= 0 && punto + 3 < f.size() && f.at(punto + 3) == QLatin1Char('5'))
        valor += (valor < 0) ? -0.001 : 0.001;
    return QuitaEspacios(QString::number(valor, 'f', decimales)).toDouble();
}

double RedondeaValor(int decimales, double valor)
{
    return RedondeaDecimales(decimales, valor);
}

double RedondeaMultiplo(double valor, double paso)
{
    if (paso <= 0)
        return valor;
    return std::round(valor / paso) * paso;
}

double RedondeaCincoCentavos(double importe)
{
    const double paso = importe < 0 ? -0.05 : 0.05;
    return paso * std::trunc(importe / paso + 0.5);
}

QString MascaraCantidad(double valor)
{
    return (valor - std::trunc(valor) != 0) ? QStringLiteral("#,###0.000")
                                            : QStringLiteral("#,##0");
}

namespace {

QString GrupoConLetra(qint64 n)
{
    static const char* const centenas[] = {"",           "CIENTO ",      "DOSCIENTOS ",
                                           "TRESCIENTOS ", "CUATROCIENTOS ", "QUINIENTOS ",
                                           "SEISCIENTOS ", "SETECIENTOS ",  "OCHOCIENTOS ",
                                           "NOVECIENTOS "};
    static const char* const decenas[] = {"",        "DIEZ ",    "VEINTE ",  "TREINTA ",
                                          "CUARENTA ", "CINCUENTA ", "SESENTA ", "SETENTA ",
                                          "OCHENTA ", "NOVENTA "};
    static const char* const prefijos[] = {"",            "DIECI",        "VEINTI",
                                           "TREINTA Y ",  "CUARENTA Y ",  "CINCUENTA Y ",
                                           "SESENTA Y ",  "SETENTA Y ",   "OCHENTA Y ",
                                           "NOVENTA Y "};
    static const char* const unidades[] = {"",      "UN ",   "DOS ",   "TRES ", "CUATRO ",
                                           "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE "};
    static const char* const once[] = {"ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE "};

    n %= 1000;
    if (n == 100)
        return QStringLiteral("CIEN ");
    const int h = int(n / 100);
    const int t = int(n / 10 % 10);
    const int u = int(n % 10);
    QString r = QLatin1String(centenas[h]);
    if (t > 0) {
        if (u == 0) {
            r += QLatin1String(decenas[t]);
        } else if (t == 1 && u <= 5) {
            return r + QLatin1String(once[u - 1]);
        } else {
            r += QLatin1String(prefijos[t]);
        }
    }
    if (u > 0)
        r += QLatin1String(unidades[u]);
    return r;
}

} // namespace

QString ImporteConLetra(double importe, const QString& moneda, const QString& sufijo)
{
    // Rounded to cents through its text, as it is printed.
    const double redondeado = QString::number(std::fabs(importe), 'f', 2).toDouble();
    const double entero = std::floor(redondeado);
    int centavos = int(std::nearbyint((redondeado - entero) * 100.0));
    if (centavos == 100)
        centavos = 0;
    const qint64 total = qint64(entero);
    const qint64 u = total % 1000;
    const qint64 t = total / 1000 % 1000;
    const qint64 m = total / 1000000 % 1000;
    const qint64 g = total / 1000000000;

    QString letras;
    if (g > 0)
        letras += GrupoConLetra(g) + QStringLiteral("MIL ");
    if (m > 0 || g > 0) {
        if (m == 1 && g == 0)
            letras += QStringLiteral("UN MILLON ");
        else
            letras += GrupoConLetra(m) + QStringLiteral("MILLONES ");
        if (u == 0 && t == 0)
            letras += QStringLiteral("DE ");
    }
    if (t > 0)
        letras += GrupoConLetra(t) + QStringLiteral("MIL ");
    if (u > 0)
        letras += GrupoConLetra(u);
    if (total == 0)
        letras = QStringLiteral("CERO ");
    return letras + moneda + QLatin1Char(' ')
           + RellenaIzquierdaCon(QString::number(centavos), QLatin1Char('0'), 2)
           + QStringLiteral("/100 ") + sufijo;
}

QString QuitaSeparadorMiles(const QString& texto)
{
    QString r = QuitaEspacios(texto);
    const QChar miles = SeparadorMilesRegional();
    if (!miles.isNull())
        r.remove(miles);
    return r;
}

QString ImporteSinPunto(double importe)
{
    QString r = QString::number(importe, 'f', 2);
    r.remove(QLatin1Char('.'));
    return (QLatin1Char(' ') + r).left(11);
}

double TextoANumero(const QString& texto)
{
    QString t = QuitaEspacios(texto);
    if (t.isEmpty())
        return 0;
    if (SeparadorMilesRegional() == QLatin1Char(','))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    const QChar decimal = SeparadorDecimalRegional();
    if (decimal != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return 0;
        t.replace(decimal, QLatin1Char('.'));
    }
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(t, &ok);
    return ok ? v : 0;
}

QString NumeroATextoSQL(double valor)
{
    // the shortest text that reads back the same value, never with a comma
    return QString::number(valor, 'g', 15);
}

// ---------------------------------------------------------------------------
// Texts for SQL

QString QuitaComillas(const QString& texto)
{
    QString r = QuitaEspacios(texto);
    for (QChar& c : r) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`')
            || (gTipoBaseDatos == 1 && c == QLatin1Char('\\')))
            c = QLatin1Char(' ');
    }
    return QuitaEspacios(r);
}

QString QuitaDiagonalInversa(const QString& texto)
{
    if (gTipoBaseDatos != 1)
        return texto;
    QString r = texto;
    r.replace(QLatin1Char('\\'), QLatin1Char(' '));
    return r;
}

QString AjustaSeparadorFecha(const QString& texto)
{
    const QChar separador = SeparadorFechaRegional();
    if (separador == QLatin1Char('/'))
        return texto;
    QString r = texto;
    r.replace(QLatin1Char('/'), separador);
    return r;
}

QString PrefijoFormatoFecha(int dialecto)
{
    return dialecto == 0 ? QStringLiteral("set dateformat ymd ") : QString();
}

QString PrefijoFormatoFechaDMY(int dialecto)
{
    return dialecto == 0 ? QStringLiteral("set dateformat dmy ") : QString();
}

QString ExpresionFechaSQL(int dialecto, const QString& columna)
{
    if (dialecto == 0)
        return QStringLiteral("convert (char (10),") + columna + QStringLiteral(",103)");
    return QStringLiteral("date (") + columna + QLatin1Char(')');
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

QString QuitaCaracteres(const QString& texto, const QString& conjunto, QChar reemplazo)
{
    const QString t = QuitaEspacios(texto);
    QString r;
    r.reserve(t.size());
    for (QChar c : t) {
        if (!conjunto.contains(c))
            r += c;
        else if (!reemplazo.isNull())
            r += reemplazo;
    }
    return QuitaEspacios(r);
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
    bool despuesDeHora = false;
    qsizetype i = 0;
    auto corrida = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < formato.size() && formato.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    auto dos = [](int v) { return RellenaIzquierdaCon(QString::number(v), QLatin1Char('0'), 2); };
    while (i < formato.size()) {
        const QChar c = formato.at(i).toLower();
        if (formato.at(i) == QLatin1Char('"') || formato.at(i) == QLatin1Char('\'')) {
            const QChar comilla = formato.at(i);
            const qsizetype fin = formato.indexOf(comilla, i + 1);
            const qsizetype hasta = fin < 0 ? formato.size() : fin;
            r += formato.mid(i + 1, hasta - i - 1);
            i = hasta + 1;
            continue;
        }
        const qsizetype n = corrida(c);
        if (c == QLatin1Char('y')) {
            r += n <= 2 ? dos(fecha.year() % 100) : QString::number(fecha.year());
            despuesDeHora = false;
        } else if (c == QLatin1Char('m')) {
            if (despuesDeHora && n <= 2)
                r += n == 2 ? dos(hora.minute()) : QString::number(hora.minute());
            else if (n >= 4)
                r += NombreMes(fecha.month());
            else if (n == 3)
                r += NombreMesCorto(fecha.month());
            else
                r += n == 2 ? dos(fecha.month()) : QString::number(fecha.month());
            despuesDeHora = false;
        } else if (c == QLatin1Char('d')) {
            r += n >= 2 ? dos(fecha.day()) : QString::number(fecha.day());
            despuesDeHora = false;
        } else if (c == QLatin1Char('h')) {
            r += n >= 2 ? dos(hora.hour()) : QString::number(hora.hour());
            despuesDeHora = true;
        } else if (c == QLatin1Char('n')) {
            r += n >= 2 ? dos(hora.minute()) : QString::number(hora.minute());
            despuesDeHora = false;
        } else if (c == QLatin1Char('s')) {
            r += n >= 2 ? dos(hora.second()) : QString::number(hora.second());
            despuesDeHora = false;
        } else if (c == QLatin1Char('z')) {
            r += n >= 3 ? RellenaIzquierdaCon(QString::number(hora.msec()), QLatin1Char('0'), 3)
                        : QString::number(hora.msec());
            despuesDeHora = false;
        } else {
            r += formato.mid(i, n);
        }
        i += n;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Paths and files

void NormalizaRuta(QString& ruta)
{
    ruta = QuitaEspacios(ruta);
    ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (qsizetype i = 2; i < ruta.size(); ++i) {
        if (ruta.at(i) != QLatin1Char(':'))
            continue;
        if (i + 1 < ruta.size() && ruta.at(i + 1) == QLatin1Char('/')) {
            ruta.remove(i, 1);
            --i;
        } else {
            ruta[i] = QLatin1Char('/');
        }
    }
}

bool RenombraArchivo(const QString& anterior, const QString& nuevo)
{
    QString origen = anterior;
    NormalizaRuta(origen);
    return QFile::rename(origen, nuevo);
}

void EscribeLinea(QIODevice& archivo, const QString& texto, bool finLinea, QString& error,
                  bool& ok, int& contador)
{
    if (!ok)
        return;
    QByteArray bytes = files::ToWindows1252(texto);
    if (finLinea)
        bytes += "\r\n";
    if (archivo.write(bytes) != bytes.size()) {
        error = archivo.errorString();
        ok = false;
        return;
    }
    if (finLinea) {
        ++contador;
    } else if (auto* f = qobject_cast<QFileDevice*>(&archivo)) {
        if (!f->flush()) {
            error = f->errorString();
            ok = false;
        }
    }
}

void EscribeLineaNoVacia(QIODevice& archivo, const QString& texto, bool finLinea, QString& error,
                         bool& ok, int& contador)
{
    if (!QuitaEspacios(texto).isEmpty())
        EscribeLinea(archivo, texto, finLinea, error, ok, contador);
}

void EscribeTextoAjustado(QIODevice& archivo, const QString& texto, int sangria, int ancho,
                          bool centra, bool finLinea, QString& error, bool& ok, int& contador)
{
    const QString t = QuitaEspacios(texto);
    const QString margen = CadenaCaracter(QLatin1Char(' '), sangria);
    const qsizetype paso = ancho > 0 ? ancho : qMax<qsizetype>(t.size(), 1);
    qsizetype i = 0;
    do {
        QString pieza = QuitaEspacios(t.mid(i, paso));
        if (centra)
            pieza = Centra(pieza, ancho);
        EscribeLineaNoVacia(archivo, margen + pieza, finLinea, error, ok, contador);
        i += paso;
    } while (ok && i < t.size());
}

void EscribeLineasVacias(QIODevice& archivo, int cuantas, int& contador, const QString& error,
                         bool& ok)
{
    QString mensaje = error;   // the message stays here
    for (int i = 0; i < cuantas && ok; ++i)
        EscribeLinea(archivo, QString(), true, mensaje, ok, contador);
}

void MarcaInicioTexto() {}
void MarcaFinTexto() {}

bool LeeTextoPagare(const QString& codigo, TTextoPagare& pagare)
{
    pagare = TTextoPagare();
    const QString nombre = (gDirectorioScripts + QStringLiteral("PAGARE") + QLatin1Char('_')
                            + QuitaEspacios(codigo) + QStringLiteral(".txt"))
                               .left(67);
    QFile archivo(nombre);
    if (!archivo.open(QIODevice::ReadOnly))
        return false;
    int leidas = 0;
    while (leidas < 17 && !archivo.atEnd()) {
        QByteArray linea = archivo.readLine();
        if (linea.isEmpty() && archivo.error() != QFileDevice::NoError)
            break;
        while (linea.endsWith('\n') || linea.endsWith('\r'))
            linea.chop(1);
        pagare.Lineas[leidas++] = files::FromWindows1252(linea).left(40);
    }
    int pie = 0;
    for (int i = 14; i < 17; ++i)
        if (!pagare.Lineas[i].isEmpty())
            ++pie;
    pagare.LineasPie = qMax(pie, 1);
    return leidas > 0;
}

// ---------------------------------------------------------------------------
// Outside programs

bool EjecutaProceso(const QString& lineaComando, bool espera, QString& error)
{
    QStringList partes = QProcess::splitCommand(lineaComando);
    if (partes.isEmpty()) {
        error = QStringLiteral("No se indicó el programa a ejecutar");
        return false;
    }
    const QString programa = partes.takeFirst();
    if (!espera) {
        if (!QProcess::startDetached(programa, partes)) {
            error = QStringLiteral("No se pudo ejecutar ") + lineaComando;
            return false;
        }
        return true;
    }
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::ForwardedChannels);
    proceso.start(programa, partes);
    if (!proceso.waitForStarted(-1)) {
        error = QStringLiteral("No se pudo ejecutar ") + lineaComando + QStringLiteral(": ")
                + proceso.errorString();
        return false;
    }
    proceso.waitForFinished(-1);
    return true;
}

bool EjecutaYEspera(const QString& programa, const QString& parametros)
{
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::ForwardedChannels);
    proceso.start(programa, QProcess::splitCommand(parametros));
    if (!proceso.waitForStarted(-1))
        return false;
    // keep the windows alive while the program runs
    while (proceso.state() != QProcess::NotRunning && !QCoreApplication::closingDown()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        proceso.waitForFinished(50);
    }
    return true;
}

bool ConectaRAS(const QString& entrada, const QString& /*usuario*/, const QString& /*clave*/,
                QString* error)
{
    if (entrada.isEmpty())
        return true;
    if (!gConexionVPNActiva.isEmpty() && gConexionVPNActiva != entrada)
        DesconectaRAS(gConexionVPNActiva);
    // No dial-up tool on this system; the password never goes on a command line.
    if (error)
        *error = QStringLiteral("La conexión VPN ") + entrada
                 + QStringLiteral(" no está disponible en este sistema: "
                                  "conecte la VPN por fuera del programa");
    return false;
}

void DesconectaRAS(const QString& entrada)
{
    if (entrada.isEmpty())
        return;
    gConexionVPNActiva.clear();
}

QString RutaTecladoTouchIt()
{
    return QStringLiteral("./");
}

void MuestraTecladoTouchIt()
{
    // the on-screen keyboard has no counterpart here
}

void RegistraComponenteHuella()
{
    // no fingerprint component to register: gLectorHuellaDisponible stays false
}

void RegistraComponenteCorreo()
{
    // mail goes through the system's own client: nothing to register, and
    // gCorreoDisponible stays as it is
}

// ---------------------------------------------------------------------------
// Connection to another branch

QString ArmaCadenaConexion(const QString& servidor, const QString& baseDatos,
                           const QString& proveedor, const QString& usuario, const QString& clave)
{
    QString c = QStringLiteral("Provider=") + proveedor + QLatin1Char(';')
                + QStringLiteral("Persist Security Info=true;");
    if (usuario.isEmpty())
        c += QStringLiteral("Integrated Security=SSPI;");
    c += QStringLiteral("Data Source=") + servidor + ParteUsuarioConexion(usuario)
         + ParteClaveConexion(clave);
    if (gTipoBaseDatos == 0)
        c += QStringLiteral(";Initial Catalog=") + baseDatos;
    return c;
}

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

QByteArray DecodificaHuella(const QString& claveUsuario, const QByteArray& plantilla)
{
    const QByteArray copia = plantilla;
    return CodificaHuella(claveUsuario, copia);
}

QString NombreDedo(int dedo)
{
    static const char* const nombres[] = {
        "Pulgar Derecho",   "Indice Derecho",   "Medio Derecho",   "Anular Derecho",
        "Meñique Derecho",  "Pulgar Izquierdo", "Indice Izquierdo", "Medio Izquierdo",
        "Anular Izquierdo", "Meñique Izquierdo"};
    return (dedo >= 1 && dedo <= 10) ? QString::fromUtf8(nombres[dedo - 1]) : QString();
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
