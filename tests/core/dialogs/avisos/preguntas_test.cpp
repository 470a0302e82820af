// Every yes/no question of the programs names the button Enter presses: the
// question routines have no default answer, so the compiler finds each new
// one. A scanner sends Enter after every code, so a question that Enter
// answers Yes must be one whose Yes keeps the work: each is listed, by its
// whole text, with why, in support/PreguntasConSi.cpp (the test main checks
// there every question any test shows, however it was called). The check
// reads each call in the sources (its text from the call, the variables it
// was put in, or the Pregunta* function that builds it); a part it cannot read (a parameter, a number, a name)
// reads "…", so a text built from a parameter stands only when listed as
// such. A second run over trial files proves it names what is not listed.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "core/dialogs/CvnPreguntaSN.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldBinding.h"
#include "platform/ui/DialogObserver.h"
#include "platform/ui/DialogScript.h"
#include "support/Carpetas.h"
#include "support/PreguntasConSi.h"

namespace {

const QMap<QString, QString>& kSiConservan = test::PreguntasConSi();

// Files that only pass a question on, with its answer as a parameter (its
// text and answer are read where it is asked).
const QStringList kReenvian = {
    "installer/CvnConfiguracionInstalador.cpp",   // PreguntaSNInstalador itself
    "installer/CvnInstalacion.cpp",               // the installer's questions, to PreguntaSNInstalador
    "backoffice/articles/CvnEditaCambioPrecios.cpp",   // the rules' questions, asked at Yes
};

struct Hallazgo {
    QString donde;   // file:line
    QString texto;
};

QString Normaliza(const QString& s)
{
    return test::NormalizaPregunta(s);
}

// Index of the character that closes the bracket at `abre`, strings and
// characters skipped; -1 when it never closes.
int Cierre(const QString& s, int abre)
{
    int nivel = 0;
    QChar cadena;
    for (int i = abre; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!cadena.isNull()) {
            if (c == '\\')
                ++i;
            else if (c == cadena)
                cadena = QChar();
        } else if (c == '"' || c == '\'') {
            cadena = c;
        } else if (c == '(' || c == '{' || c == '[') {
            ++nivel;
        } else if ((c == ')' || c == '}' || c == ']') && --nivel == 0) {
            return i;
        }
    }
    return -1;
}

// `s` cut at each `separador` outside brackets and strings.
QStringList Parte(const QString& s, QChar separador)
{
    QStringList partes;
    int desde = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == '"' || c == '\'' || c == '(' || c == '{' || c == '[') {
            if (c == '"' || c == '\'') {
                for (++i; i < s.size() && s[i] != c; ++i)
                    if (s[i] == '\\')
                        ++i;
            } else {
                const int fin = Cierre(s, i);
                if (fin < 0)
                    break;
                i = fin;
            }
        } else if (c == separador && (separador != ':' || (i + 1 < s.size() && s[i + 1] != ':' &&
                                                             (i == 0 || s[i - 1] != ':')))) {
            partes << s.mid(desde, i - desde).trimmed();
            desde = i + 1;
        }
    }
    partes << s.mid(desde).trimmed();
    return partes;
}

struct Fuente {
    QString relativo;
    QString texto;
};

QList<Fuente> Fuentes(const QString& raiz)
{
    QList<Fuente> r;
    QDirIterator it(raiz, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString relativo = ruta.mid(raiz.size() + 1);
        // the tests, the builds, the tools and others' code ask no question of
        // the product's users; platform/ui/Dialog* is the seam that asks them
        static const QRegularExpression fuera(R"(^(tests|build[^/]*|tools|third_party)/|^platform/ui/Dialog)");
        if (fuera.match(relativo).hasMatch())
            continue;
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly))
            r << Fuente{relativo, QString::fromUtf8(f.readAll())};
    }
    return r;
}

// The text an expression gives: its literals, what the variables it names
// are given in the same file, a Pregunta* function's literals; both sides of
// a choice as {a|b}; anything else "…".
QString Lee(QString e, const Fuente& fuente, const QList<Fuente>& todas, int hondo = 0)
{
    e = e.trimmed();
    if (e.isEmpty())
        return {};
    if (hondo > 4)
        return QStringLiteral("…");
    if (const QStringList lados = Parte(e, '?'); lados.size() == 2) {
        const QStringList ramas = Parte(lados[1], ':');
        if (ramas.size() == 2)
            return "{" + Lee(ramas[0], fuente, todas, hondo + 1) + "|" + Lee(ramas[1], fuente, todas, hondo + 1) +
                   "}";
    }
    if (const QStringList sumandos = Parte(e, '+'); sumandos.size() > 1) {
        QString r;
        for (const QString& s : sumandos)
            r += Lee(s, fuente, todas, hondo + 1);
        return r;
    }
    // adjacent literals
    static const QRegularExpression literales(R"RX(^(?:u8|L)?"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*$)RX");
    if (literales.match(e).hasMatch()) {
        static const QRegularExpression literal(R"RX("((?:[^"\\\n]|\\.)*)")RX");
        QString r;
        for (auto it = literal.globalMatch(e); it.hasNext();)
            r += it.next().captured(1);
        return r.replace(QLatin1String("\\r\\n"), QLatin1String(" ")).replace(QLatin1String("\\n"), QLatin1String(" "));
    }
    // a wrapper of a text, or brackets
    static const QRegularExpression envoltura(
        R"(^(QStringLiteral|QString::fromUtf8|QString::fromLatin1|QLatin1String|QString|U|tr)?\s*\()");
    if (const auto m = envoltura.match(e); m.hasMatch() && Cierre(e, m.capturedEnd() - 1) == e.size() - 1)
        return Lee(e.mid(m.capturedEnd(), e.size() - 1 - m.capturedEnd()), fuente, todas, hondo + 1);
    static const QRegularExpression nombre(R"(^[A-Za-z_]\w*$)");
    if (nombre.match(e).hasMatch()) {
        QStringList valores;
        const QRegularExpression asigna("\\b" + e + R"(\s*(?:\+?=(?!=)([^;]*);|\(([^;]*)\);))");
        for (auto a = asigna.globalMatch(fuente.texto); a.hasNext();) {
            const auto m = a.next();
            valores << Lee(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1), fuente, todas, hondo + 1);
        }
        // a name given its text once; given several, or none here (a
        // parameter), it is read as chosen at run time
        return valores.size() == 1 ? valores.first() : QStringLiteral("…");
    }
    static const QRegularExpression preguntaFn(R"(^(Pregunta\w*)\s*\(\s*\)$)");
    if (const auto m = preguntaFn.match(e); m.hasMatch()) {
        const QRegularExpression cuerpo("QString\\s+(?:\\w+::)?" + m.captured(1) + R"(\s*\([^)]*\)\s*\{)");
        for (const Fuente& f : todas)
            if (const auto c = cuerpo.match(f.texto); c.hasMatch()) {
                const int fin = f.texto.indexOf(QLatin1String("\n}"), c.capturedEnd());
                const QString devuelve = f.texto.mid(c.capturedEnd(), fin - c.capturedEnd());
                static const QRegularExpression retorno(R"(return\s+([^;]*);)");
                QStringList valores;
                for (auto r = retorno.globalMatch(devuelve); r.hasNext();)
                    valores << Lee(r.next().captured(1), f, todas, hondo + 1);
                return valores.join(' ');
            }
    }
    return QStringLiteral("…");
}

// The lines of a file that hold a call the reader read, from the routine's
// name to its closing bracket, by file.
using Leidas = QMap<QString, QList<QPair<int, int>>>;

// The questions that Enter answers Yes and that are not listed, and those
// whose text or answer cannot be read (built from a parameter, not listed).
void Revisa(const QString& raiz, QList<Hallazgo>& pierden, QList<Hallazgo>& ilegibles, QStringList* listadas = nullptr,
            Leidas* leidas = nullptr)
{
    const QList<Fuente> todas = Fuentes(raiz);
    ASSERT_FALSE(todas.isEmpty()) << raiz.toStdString();
    static const QRegularExpression llamada(
        R"((?:\b(\w+)[ \t]+)?(?<![\w])(?:ui::)?(PreguntaSN|PreguntaSNInstalador|Ask|AskYesNoCancel|Pregunta)\s*\()");
    static const QRegularExpression respuesta(R"(^(?:ui::)?Answer::(Yes|No|Cancel)$)");
    for (const Fuente& f : todas) {
        for (auto it = llamada.globalMatch(f.texto); it.hasNext();) {
            const auto m = it.next();
            // a declaration or definition of the routine itself
            static const QStringList tipos{"bool", "Answer", "void"};
            if (tipos.contains(m.captured(1)))
                continue;
            const int abre = m.capturedEnd() - 1;
            const int cierra = Cierre(f.texto, abre);
            if (cierra < 0) {
                // a call whose arguments cannot be read is named, not passed
                ilegibles << Hallazgo{f.relativo + ":" + QString::number(f.texto.left(m.capturedStart(2)).count('\n') + 1),
                                      m.captured(0).simplified()};
                continue;
            }
            if (leidas)
                (*leidas)[f.relativo] << qMakePair(f.texto.left(m.capturedStart(2)).count('\n') + 1,
                                                   f.texto.left(cierra).count('\n') + 1);
            const QStringList argumentos = Parte(f.texto.mid(abre + 1, cierra - abre - 1), ',');
            const int linea = f.texto.left(m.capturedStart(2)).count('\n') + 1;
            const QString donde = f.relativo + ":" + QString::number(linea);
            QString enter;
            for (const QString& a : argumentos)
                if (const auto r = respuesta.match(a); r.hasMatch())
                    enter = r.captured(1);
            // Enter at Cancel goes back to what was typed; a file that only
            // relays a question has its text and answer read where it is asked
            if (enter == QLatin1String("Cancel") || kReenvian.contains(f.relativo))
                continue;
            // a question without an answer named (a function object that
            // passes it on) is taken as Yes
            const bool conTiempo = m.captured(2).startsWith(QLatin1String("PreguntaSN"));
            const QString argumento = argumentos.value(conTiempo ? 1 : 0);
            static const QRegularExpression variasPartes(QStringLiteral("…(?:\\s*…)+"));
            const QString texto =
                Normaliza(Lee(argumento, f, todas)).simplified().replace(variasPartes, QStringLiteral("…"));
            // by its own words: one that asks to keep the capture loses it
            // at No, and keeps it at Yes unlisted
            const std::optional<ui::Answer> pierde = test::RespuestaQuePierde(texto);
            if (enter == QLatin1String("No")) {
                if (pierde == ui::Answer::No)
                    pierden << Hallazgo{donde, texto};
                continue;
            }
            if (kSiConservan.contains(texto)) {
                if (listadas)
                    *listadas << texto;
                continue;
            }
            if (pierde == ui::Answer::No)
                continue;   // by its words Yes keeps what was typed: Enter loses nothing
            if (texto.isEmpty() || texto.contains(QStringLiteral("…")) || texto.contains('%'))
                ilegibles << Hallazgo{donde, texto.isEmpty() ? argumento.simplified() : texto};
            else
                pierden << Hallazgo{donde, texto};
        }
    }
}

QString Lista(const QList<Hallazgo>& l)
{
    QString r;
    for (const Hallazgo& h : l)
        r += "  " + h.donde + ": " + h.texto + "\n";
    return r;
}

// --- what the compiler made of the sources ---------------------------------------------------

// The question routines as the compiler names them (ui::Ask,
// ui::AskYesNoCancel, PreguntaSN, PreguntaSNInstalador).
const QRegularExpression kRutina(QStringLiteral("\\b_Z(N2ui3AskE|N2ui14AskYesNoCancelE|10PreguntaSN|20PreguntaSNInstalador)"));

QStringList Corre(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// `programa` over the objects, a few hundred at a time.
QStringList CorrePorTandas(const QString& programa, const QStringList& opciones, const QStringList& objetos)
{
    QStringList r;
    for (qsizetype i = 0; i < objetos.size(); i += 200)
        r << Corre(programa, opciones + objetos.mid(i, 200));
    return r;
}

// Every place the compiled objects name a question routine, as file:line
// of the sources under `raiz`: each call, each pointer taken or function
// object made of it, each macro expanded into one, whatever its spelling
// (the objects' relocations, placed by their debug lines). A place with no
// line (a table of pointers) is its object's file.
QStringList SitiosCompilados(const QStringList& objetos, const QString& raiz)
{
    // the objects that name one
    QStringList nombran;
    for (const QString& l : CorrePorTandas(QStringLiteral("nm"), {"-u", "-A"}, objetos))
        if (kRutina.match(l).hasMatch() && !nombran.contains(l.section(QLatin1Char(':'), 0, 0)))
            nombran << l.section(QLatin1Char(':'), 0, 0);
    // where, by object and section
    QMap<QPair<QString, QString>, QStringList> lugares;   // (object, section) -> offsets
    QString objeto, seccion;
    static const QRegularExpression archivo(QStringLiteral("^File: (.+)$"));
    static const QRegularExpression cabecera(QStringLiteral("^Relocation section '\\.rela(\\S+)'"));
    for (qsizetype i = 0; i < nombran.size(); i += 200) {
        const QStringList tanda = nombran.mid(i, 200);
        // (one object alone is not named in what readelf prints)
        objeto = tanda.first();
        for (const QString& l : Corre(QStringLiteral("readelf"), QStringList{"-r", "-W"} + tanda)) {
            if (const auto m = archivo.match(l); m.hasMatch()) {
                objeto = m.captured(1);
                continue;
            }
            if (const auto m = cabecera.match(l); m.hasMatch()) {
                seccion = m.captured(1);
                continue;
            }
            if (seccion.startsWith(QLatin1String(".debug")) || !kRutina.match(l).hasMatch())
                continue;
            lugares[{objeto, seccion}] << "0x" + l.trimmed().section(QLatin1Char(' '), 0, 0);
        }
    }
    QStringList sitios;
    const QString fuentes = QDir::cleanPath(raiz);
    for (auto it = lugares.cbegin(); it != lugares.cend(); ++it) {
        const QString& obj = it.key().first;
        for (QString linea : Corre(QStringLiteral("addr2line"), QStringList{"-e", obj, "-j", it.key().second} + it.value())) {
            linea = linea.section(QLatin1Char(' '), 0, 0);
            if (linea.startsWith(QLatin1String("??"))) {
                linea = obj.section(QLatin1Char('/'), -1) + ":0";
            } else {
                // a path as the compiler was given it: from the build tree
                QString ruta = linea.section(QLatin1Char(':'), 0, -2);
                if (QDir::isRelativePath(ruta))
                    ruta = test::CarpetaConstruccion() + "/" + ruta;
                // an object a shared compiler cache kept from another
                // checkout names that checkout's build folder: the part
                // after it is the same source here
                else if (!ruta.startsWith(fuentes + "/") && ruta.contains(QLatin1String("/../")))
                    ruta = fuentes + "/" + ruta.section(QLatin1String("/../"), 1);
                ruta = QDir::cleanPath(ruta);
                if (ruta.startsWith(fuentes + "/"))
                    ruta = ruta.mid(fuentes.size() + 1);
                linea = ruta + ":" + linea.section(QLatin1Char(':'), -1);
            }
            if (!sitios.contains(linea))
                sitios << linea;
        }
    }
    return sitios;
}

// The product's objects in the build tree (its libraries and programs),
// each of a source that is still there.
QStringList ObjetosDelProducto()
{
    QStringList r;
    const QString construccion = test::CarpetaConstruccion();
    static const QRegularExpression objeto(QStringLiteral("^(.*)/CMakeFiles/[^/]+\\.dir/(.*)\\.o$"));
    for (const char* area : {"platform", "core", "exchange", "pos", "backoffice", "reports", "installer", "launcher",
                             "programs"}) {
        QDirIterator it(construccion + "/" + area, {"*.o"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            const auto m = objeto.match(ruta.mid(construccion.size() + 1));
            const QString fuente = m.hasMatch() ? m.captured(1) + "/" + m.captured(2) : QString();
            if (QFileInfo::exists(test::CarpetaFuentes() + "/" + fuente) || QFileInfo::exists(construccion + "/" + fuente))
                r << ruta;
        }
    }
    return r;
}

// The compiled places the reader did not read (in a file it reads: the
// dialog seam itself and the tests are not the product's questions).
QStringList NoLeidas(const QStringList& sitios, const Leidas& leidas)
{
    QStringList r;
    static const QRegularExpression fuera(QStringLiteral("^(tests/(?!core/dialogs/avisos/caso)|/|platform/ui/Dialog)"));
    for (const QString& sitio : sitios) {
        const QString archivo = sitio.section(QLatin1Char(':'), 0, -2);
        const int linea = sitio.section(QLatin1Char(':'), -1).toInt();
        if (fuera.match(archivo).hasMatch())
            continue;
        bool leida = false;
        for (const QPair<int, int>& rango : leidas.value(archivo))
            leida = leida || (linea >= rango.first && linea <= rango.second);
        if (!leida)
            r << sitio;
    }
    return r;
}

TEST(PreguntasQuePierden, EnterContestaNoEnCadaUna)
{
    QList<Hallazgo> pierden, ilegibles;
    QStringList listadas;
    ASSERT_NO_FATAL_FAILURE(Revisa(test::CarpetaFuentes(), pierden, ilegibles, &listadas));
    // the list names only questions the programs ask
    for (auto k = kSiConservan.keyBegin(); k != kSiConservan.keyEnd(); ++k)
        EXPECT_TRUE(listadas.contains(*k)) << "en la lista sin pregunta que la haga: " << k->toStdString();
    EXPECT_TRUE(pierden.isEmpty()) << "Preguntas que Enter contesta Sí sin razón en la lista:\n"
                                   << Lista(pierden).toStdString();
    EXPECT_TRUE(ilegibles.isEmpty()) << "Preguntas con Sí por omisión cuyo texto no se lee:\n"
                                     << Lista(ilegibles).toStdString();
}

// However the code holds a question routine (a pointer, a function
// object, a macro), the compiled program names it where it is used: every
// such place is one the reader reads, so no question escapes the check above
// by its spelling.
TEST(PreguntasQuePierden, CadaPreguntaCompiladaSeLeeEnLasFuentes)
{
    QList<Hallazgo> pierden, ilegibles;
    Leidas leidas;
    ASSERT_NO_FATAL_FAILURE(Revisa(test::CarpetaFuentes(), pierden, ilegibles, nullptr, &leidas));
    const QStringList objetos = ObjetosDelProducto();
    ASSERT_GT(objetos.size(), 100) << "sin objetos del producto en " << test::CarpetaConstruccion().toStdString();
    const QStringList sitios = SitiosCompilados(objetos, test::CarpetaFuentes());
    // the programs ask their questions: a reading that found none found nothing
    ASSERT_GT(sitios.size(), 50) << sitios.join('\n').toStdString();
    const QStringList noLeidas = NoLeidas(sitios, leidas);
    EXPECT_TRUE(noLeidas.isEmpty()) << "Preguntas que el programa compilado hace y la lectura de las fuentes no lee "
                                       "(una rutina guardada en un puntero, una función o una macro):\n  "
                                    << noLeidas.join("\n  ").toStdString();
}

// The trial unit (compiled, never linked): a question held by a pointer, a
// function object and a macro are named; the one called by its name is not.
TEST(PreguntasQuePierden, LaLecturaCompiladaNombraLasQueSeOcultan)
{
    const QString caso = QStringLiteral("tests/core/dialogs/avisos/caso_compilado");
    QList<Hallazgo> pierden, ilegibles;
    Leidas leidas;
    ASSERT_NO_FATAL_FAILURE(Revisa(test::CarpetaFuentes() + "/" + caso, pierden, ilegibles, nullptr, &leidas));
    Leidas conCarpeta;
    for (auto it = leidas.cbegin(); it != leidas.cend(); ++it)
        conCarpeta[caso + "/" + it.key()] = it.value();
    QStringList objetos;
    QDirIterator it(test::CarpetaConstruccion() + "/tests", {"CvnPreguntasGuardadas.cpp.o"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        objetos << it.next();
    ASSERT_EQ(objetos.size(), 1);
    QStringList noLeidas = NoLeidas(SitiosCompilados(objetos, test::CarpetaFuentes()), conCarpeta);
    noLeidas.sort();
    const QString archivo = caso + "/CvnPreguntasGuardadas.cpp:";
    EXPECT_EQ(noLeidas, (QStringList{archivo + "14", archivo + "21", archivo + "27"}));
}

// The trial files: questions at Yes that nobody listed (a deletion, a leave
// with its text in a variable, a purge a Pregunta* function builds, a
// discard, a void, a close without saving, a clearing, a count applied to
// the whole catalogue) are named, whatever their words, and so is a
// question whose words ask to keep the capture at No; texts built from a
// parameter or a %1 are unreadable; the same at No, a listed text at Yes and
// one that asks to keep at Yes, are not named.
TEST(PreguntasQuePierden, LaRevisionLasNombra)
{
    QList<Hallazgo> pierden, ilegibles;
    ASSERT_NO_FATAL_FAILURE(
        Revisa(test::CarpetaFuentes() + "/tests/core/dialogs/avisos/caso_preguntas", pierden, ilegibles));
    QStringList nombradas, sinLeer;
    for (const Hallazgo& h : pierden)
        nombradas << h.donde;
    for (const Hallazgo& h : ilegibles)
        sinLeer << h.donde;
    const QString archivo = QStringLiteral("pos/CvnMuroPreguntas.cpp:");
    QStringList esperadas;
    for (const int l : {7, 10, 12, 20, 22, 24, 26, 28, 38})
        esperadas << archivo + QString::number(l);
    EXPECT_EQ(nombradas, esperadas) << Lista(pierden).toStdString();
    EXPECT_EQ(sinLeer, (QStringList{archivo + "30", archivo + "32"})) << Lista(ilegibles).toStdString();
}

// As each question is shown: however the code reaches it (through a pointer
// no reader of the sources follows, from platform/, from the program's own
// question window), a question Enter answers Yes is named unless the list
// has it, and one at No, or a listed one at Yes, is not. One whose own words
// ask to keep the capture is named at No and passes at Yes unlisted; one
// that asks to leave without keeping it, the other way round.
void PreguntaPorPuntero()
{
    ui::testing::Script script;
    script.Yes();
    bool (*pregunta)(const QString&, const QString&, ui::Answer, ui::Icon) = &ui::Ask;
    pregunta(QStringLiteral("Desea borrar los renglones marcados ?"), QString(), ui::Answer::Yes, ui::Icon::Question);
}

void VentanaDePregunta()
{
    ui::testing::Script script;
    script.Modal(7);
    bool (*pregunta)(quint16, const QString&, ui::Answer) = &PreguntaSN;
    pregunta(0, QStringLiteral("Desea descartar el conteo ?"), ui::Answer::Yes);
}

// A question that asks to keep the capture, with Enter at No: Enter leaves
// it behind, list or no list; the same at Yes keeps it.
void ConservarEnNo()
{
    ui::testing::Script script;
    script.No();
    ui::Ask(QStringLiteral("Desea conservar la captura ?"), QString(), ui::Answer::No);
}

void GuardarEnNoEnVentana()
{
    ui::testing::Script script;
    script.Modal(7);
    PreguntaSN(0, QStringLiteral("Hay renglones sin guardar. Desea guardarlos ?"), ui::Answer::No);
}

void PreguntasQueConservan()
{
    ui::testing::Script script;
    script.No().Modal(7).Yes().Yes().Modal(7).Cancel();
    ui::Ask(QStringLiteral("Desea borrar los renglones marcados ?"), QString(), ui::Answer::No);
    PreguntaSN(0, QStringLiteral("Desea descartar el conteo ?"), ui::Answer::No);
    ui::Ask(QStringLiteral("Desea exportar de nuevo el pedido 1204 ?"), QString(), ui::Answer::Yes);
    // kept at Yes by their own words, listed or not
    ui::Ask(QStringLiteral("Desea conservar la captura ?"), QString(), ui::Answer::Yes);
    PreguntaSN(0, QStringLiteral("Desea salir sin conservar la captura ?"), ui::Answer::No);
    ui::AskYesNoCancel(QStringLiteral("Desea guardar los cambios antes de salir ?"), QString(), ui::Answer::Yes);
}

TEST(PreguntasQuePierden, AlMostrarseSeRevisaCadaUna)
{
    // the executable's own routines' tests turn the check off: here it is on
    const ui::testing::Observer previo = ui::testing::SetObserver(test::RevisaPreguntaMostrada);
    EXPECT_NONFATAL_FAILURE(PreguntaPorPuntero(), "sin su razón en support/PreguntasConSi.cpp: Desea borrar los renglones marcados ?");
    EXPECT_NONFATAL_FAILURE(VentanaDePregunta(), "Desea descartar el conteo ?");
    EXPECT_NONFATAL_FAILURE(ConservarEnNo(), "Enter contesta No, la respuesta que deja lo capturado: Desea conservar la captura ?");
    EXPECT_NONFATAL_FAILURE(GuardarEnNoEnVentana(), "la respuesta que deja lo capturado: Hay renglones sin guardar");
    PreguntasQueConservan();
    ui::testing::SetObserver(previo);
}

} // namespace

namespace {

// A window with a record being typed; its button asks `pregunta` (Enter on
// `enter`) and drops the record at the answer `deja`, saving it into its
// rows at the other. The test answers `dada`.
void Captura(const QString& pregunta, ui::Answer enter, ui::Answer deja, ui::Answer dada)
{
    data::DataSet registro;
    registro.AddField(QStringLiteral("nombre"), data::FieldType::String, 30);
    ASSERT_TRUE(registro.CreateDataSet());
    QWidget ventana;
    auto* caja = new QLineEdit(&ventana);
    auto* boton = new QPushButton(QStringLiteral("Salir"), &ventana);
    boton->move(0, 40);
    data::FieldBinding enlace(&registro);
    ASSERT_TRUE(enlace.Bind(caja, QStringLiteral("nombre")));
    ASSERT_TRUE(registro.Append());
    registro.FieldByName(QStringLiteral("nombre")).SetAsVariant(QStringLiteral("CAPTURADO"));
    QObject::connect(boton, &QPushButton::clicked, [&] {
        const bool si = ui::Ask(pregunta, QString(), enter);
        if ((si ? ui::Answer::Yes : ui::Answer::No) == deja)
            registro.Cancel();
        else
            registro.Post();
    });
    ventana.show();
    ui::testing::Script script;
    dada == ui::Answer::Yes ? script.Yes() : script.No();
    QTest::mouseClick(boton, Qt::LeftButton);
}

} // namespace

// Which answer loses the work is seen, not read: each question asked with a
// record being typed is answered both ways. A question whose words say
// nothing ("Desea continuar ?") with Enter on the answer that drops the
// record is named, whichever answer its test gave; with Enter on the answer
// that keeps it, it passes, and so does a question whose two answers both
// keep the record.
TEST(PreguntasQuePierden, LaRespuestaQuePierdeSeVeContestandoDeLasDosManeras)
{
    const ui::testing::Observer previo = ui::testing::SetObserver(test::RevisaPreguntaMostrada);
    using ui::Answer;
    const QString continuar = QStringLiteral("Desea continuar ?");
    for (const Answer dada : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(dada == Answer::Yes ? "contestada Sí" : "contestada No");
        const QStringList fallas =
            test::PruebaLasDosRespuestas([&] { Captura(continuar, Answer::No, Answer::No, dada); });
        ASSERT_EQ(fallas.size(), 1) << fallas.join('\n').toStdString();
        EXPECT_TRUE(fallas[0].contains("Enter contesta No, la respuesta que deja lo capturado")) << fallas[0].toStdString();
        // Enter on the answer that keeps it
        EXPECT_EQ(test::PruebaLasDosRespuestas([&] { Captura(continuar, Answer::No, Answer::Yes, dada); }),
                  QStringList());
        EXPECT_EQ(test::PruebaLasDosRespuestas(
                      [&] { Captura(QStringLiteral("Desea guardar los cambios ?"), Answer::Yes, Answer::No, dada); }),
                  QStringList());
    }
    ui::testing::SetObserver(previo);
}

namespace {

// A window with nothing bound: a box its F10 saves and a grid whose cell is
// being typed in. Its button asks `pregunta` (Enter on `enter`) and closes
// the window at the answer `deja`; the test answers `dada`.
void CapturaSinRegistro(bool enCelda, ui::Answer enter, ui::Answer deja, ui::Answer dada)
{
    QWidget ventana;
    auto* capa = new QVBoxLayout(&ventana);
    auto* caja = new QLineEdit(&ventana);
    auto* rejilla = new QTableWidget(1, 1, &ventana);
    auto* boton = new QPushButton(QStringLiteral("Salir"), &ventana);
    boton->setFocusPolicy(Qt::NoFocus);   // a click on it leaves the keys where they are
    rejilla->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    capa->addWidget(caja);
    capa->addWidget(rejilla);
    capa->addWidget(boton);
    auto* guarda = new QAction(QStringLiteral("F10 Guardar"), &ventana);
    guarda->setShortcut(Qt::Key_F10);
    ventana.addAction(guarda);
    QObject::connect(boton, &QPushButton::clicked, [&] {
        const bool si = ui::Ask(QStringLiteral("Desea continuar ?"), QString(), enter);
        if ((si ? ui::Answer::Yes : ui::Answer::No) == deja)
            ventana.hide();
    });
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    if (enCelda) {
        rejilla->setFocus();
        rejilla->setCurrentCell(0, 0);
        QTest::keyClicks(rejilla, QStringLiteral("A"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("NDEN 2"));
    } else {
        caja->setFocus();
        QTest::keyClicks(caja, QStringLiteral("ANDEN 2"));
    }
    ui::testing::Script script;
    dada == ui::Answer::Yes ? script.Yes() : script.No();
    QTest::mouseClick(boton, Qt::LeftButton);
}

} // namespace

// What a box or a grid cell holds, typed and not stored anywhere, is a
// capture too: a question whose Enter closes the window over it is named
// (it was judged by its words, which here say nothing); Enter on the
// answer that keeps the window passes.
TEST(PreguntasQuePierden, LoQueTieneUnaCajaOUnaCeldaEsCaptura)
{
    const ui::testing::Observer previo = ui::testing::SetObserver(test::RevisaPreguntaMostrada);
    using ui::Answer;
    for (const bool enCelda : {false, true}) {
        SCOPED_TRACE(enCelda ? "en una celda" : "en una caja");
        const QStringList fallas =
            test::PruebaLasDosRespuestas([&] { CapturaSinRegistro(enCelda, Answer::No, Answer::No, Answer::Yes); });
        ASSERT_EQ(fallas.size(), 1) << fallas.join('\n').toStdString();
        EXPECT_TRUE(fallas[0].contains("Enter contesta No, la respuesta que deja lo capturado")) << fallas[0].toStdString();
        EXPECT_EQ(test::PruebaLasDosRespuestas([&] { CapturaSinRegistro(enCelda, Answer::No, Answer::Yes, Answer::No); }),
                  QStringList());
    }
    ui::testing::SetObserver(previo);
}

namespace {

// A window of the program's own that only asks, in words of its own: its
// "Salir" drops the record being typed, its "Regresar" keeps it; Enter
// presses the one given.
class TVentanaQuePregunta : public QDialog {
public:
    explicit TVentanaQuePregunta(bool enterSale)
    {
        auto* capa = new QVBoxLayout(this);
        capa->addWidget(new QLabel(QStringLiteral("Hay cambios sin aplicar"), this));
        salir = new QPushButton(QStringLiteral("Salir"), this);
        regresar = new QPushButton(QStringLiteral("Regresar"), this);
        capa->addWidget(salir);
        capa->addWidget(regresar);
        (enterSale ? salir : regresar)->setDefault(true);
        connect(salir, &QPushButton::clicked, this, &QDialog::accept);
        connect(regresar, &QPushButton::clicked, this, &QDialog::reject);
    }
    QPushButton* salir;
    QPushButton* regresar;
};

void CapturaConVentana(bool enterSale, bool pulsaSalir)
{
    data::DataSet registro;
    registro.AddField(QStringLiteral("nombre"), data::FieldType::String, 30);
    ASSERT_TRUE(registro.CreateDataSet());
    QWidget ventana;
    auto* caja = new QLineEdit(&ventana);
    auto* boton = new QPushButton(QStringLiteral("Cerrar"), &ventana);
    boton->move(0, 40);
    data::FieldBinding enlace(&registro);
    ASSERT_TRUE(enlace.Bind(caja, QStringLiteral("nombre")));
    ASSERT_TRUE(registro.Append());
    registro.FieldByName(QStringLiteral("nombre")).SetAsVariant(QStringLiteral("CAPTURADO"));
    QObject::connect(boton, &QPushButton::clicked, [&] {
        TVentanaQuePregunta pregunta(enterSale);
        if (ui::RunModal(pregunta) == QDialog::Accepted)
            registro.Cancel();
        else
            registro.Post();
    });
    ventana.show();
    ui::testing::Script script;
    script.Modal([pulsaSalir](QDialog& d) {
        auto* p = dynamic_cast<TVentanaQuePregunta*>(&d);
        if (p)
            (pulsaSalir ? p->salir : p->regresar)->click();
        return ui::testing::DialogResult;
    });
    QTest::mouseClick(boton, Qt::LeftButton);
}

} // namespace

// A question is known by its shape, not its words: a window of the
// program's own that shows a text and takes only a button, whatever its
// buttons say, is answered both ways (the other way: another button) and
// named when Enter's button is the one that drops what was typed.
TEST(PreguntasQuePierden, UnaVentanaQueSoloPreguntaSeJuzgaPorLoQueHace)
{
    const ui::testing::Observer previo = ui::testing::SetObserver(test::RevisaPreguntaMostrada);
    for (const bool pulsaSalir : {true, false}) {
        SCOPED_TRACE(pulsaSalir ? "pulsada Salir" : "pulsada Regresar");
        const QStringList fallas = test::PruebaLasDosRespuestas([&] { CapturaConVentana(true, pulsaSalir); });
        ASSERT_EQ(fallas.size(), 1) << fallas.join('\n').toStdString();
        EXPECT_TRUE(fallas[0].contains("la respuesta que deja lo capturado")) << fallas[0].toStdString();
        EXPECT_EQ(test::PruebaLasDosRespuestas([&] { CapturaConVentana(false, pulsaSalir); }), QStringList());
    }
    ui::testing::SetObserver(previo);
}
