// Every yes/no question of the programs whose Yes loses work (ends a
// program, leaves a window dropping what was typed, deletes) has No as the
// button Enter presses: a scanner sends Enter after every code, and an
// Enter meant for the field before must not answer it. The check reads each
// question's call in the sources (its text from the call, the variable it
// was put in, or the Pregunta* function that builds it) and names every
// one whose text speaks of leaving, ending or deleting and that Enter would
// answer Yes. A second run over trial files proves it names them.
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "support/Carpetas.h"

namespace {

// Texts whose words say loss but whose Yes keeps the work, with the reason.
const QMap<QString, QString> kSiConservan = {
    // Yes stops the purge: nothing is deleted
    {"cancelar la depuracion", "Sí detiene la depuración"},
    // Yes takes the article's new promotion (or its removal, just made by
    // the user) to its attribute rows and variable prices
    {"a todos los atributos de este articulo", "Sí lleva a los atributos el cambio recién hecho"},
    {"a todos los precios variables de este articulo", "Sí lleva a los precios el cambio recién hecho"},
    // Yes finishes the counter sale: it is kept, to be charged
    {"terminar ", "Sí conserva la venta de mostrador terminada"},
    // both answers leave; Yes makes the account's total the partials' sum
    {"desea ajustar el total de la cuenta al salir", "las dos respuestas salen; Sí ajusta"},
};

// Calls that only pass a question on (its text is read where it is asked).
const QStringList kReenvian = {
    "backoffice/articles/CvnEditaCambioPrecios.cpp",    // the rules' question, asked by PreguntaSN
    "installer/CvnConfiguracionInstalador.cpp",         // PreguntaSNInstalador itself
};

struct Hallazgo {
    QString donde;   // file:line
    QString texto;
};

QString Normaliza(const QString& s)
{
    QString r;
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toLower();
    return r;
}

// The string literals of a piece of code, joined.
QString Literales(const QString& codigo)
{
    static const QRegularExpression literal(R"RX("((?:[^"\\\n]|\\.)*)")RX");
    QString r;
    for (auto it = literal.globalMatch(codigo); it.hasNext();)
        r += it.next().captured(1).replace(QLatin1String("\\r\\n"), QLatin1String(" ")).replace(QLatin1String("\\n"), QLatin1String(" ")) +
             QLatin1Char(' ');
    return r;
}

// Index just past the parenthesis that closes the one at `abre`, strings
// skipped; -1 when it never closes.
int Cierre(const QString& s, int abre)
{
    int nivel = 0;
    bool cadena = false;
    for (int i = abre; i < s.size(); ++i) {
        const QChar c = s[i];
        if (cadena) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                cadena = false;
        } else if (c == '"') {
            cadena = true;
        } else if (c == '(') {
            ++nivel;
        } else if (c == ')' && --nivel == 0) {
            return i + 1;
        }
    }
    return -1;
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
        static const QRegularExpression fuera(R"(^(tests|build[^/]*|tools|platform|third_party)/)");
        if (fuera.match(relativo).hasMatch())
            continue;
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly))
            r << Fuente{relativo, QString::fromUtf8(f.readAll())};
    }
    return r;
}

// The text a question's arguments give: their literals, those put in a
// variable they name (in the same file), and those of a Pregunta* function
// they call (anywhere).
QString TextoDeLaPregunta(const QString& argumentos, const Fuente& fuente, const QList<Fuente>& todas)
{
    QString texto = Literales(argumentos);
    static const QRegularExpression nombre(R"((?<![\w.>])([A-Za-z_]\w*)\b(\s*\()?)");
    for (auto it = nombre.globalMatch(argumentos); it.hasNext();) {
        const auto m = it.next();
        const QString n = m.captured(1);
        if (!m.captured(2).isEmpty()) {
            if (!n.startsWith(QLatin1String("Pregunta")))
                continue;
            const QRegularExpression cuerpo("QString\\s+(?:\\w+::)?" + n + R"(\s*\([^)]*\)\s*\{)");
            for (const Fuente& f : todas)
                if (const auto c = cuerpo.match(f.texto); c.hasMatch()) {
                    const int fin = f.texto.indexOf(QLatin1String("\n}"), c.capturedEnd());
                    texto += Literales(f.texto.mid(c.capturedEnd(), fin - c.capturedEnd()));
                }
            continue;
        }
        const QRegularExpression asigna("\\b" + n + R"(\s*\+?=(?!=)([^;]*);)");
        for (auto a = asigna.globalMatch(fuente.texto); a.hasNext();)
            texto += Literales(a.next().captured(1));
    }
    return texto;
}

// The questions that lose work and that Enter answers Yes, and the calls
// whose text could not be read.
void Revisa(const QString& raiz, QList<Hallazgo>& pierden, QList<Hallazgo>& ilegibles)
{
    const QList<Fuente> todas = Fuentes(raiz);
    ASSERT_FALSE(todas.isEmpty()) << raiz.toStdString();
    static const QRegularExpression llamada(
        R"((?:\b(\w+)[ \t]+)?(?<![\w])(?:ui::)?(PreguntaSN|PreguntaSNInstalador|Ask|AskYesNoCancel|Pregunta)\s*\()");
    static const QRegularExpression pierde(
        R"(\b(salir|eliminar\w*|eliminando|borrar\w*|depurar|cancelar\w*|quitar|finalizar|terminar|perder\w*)\b)");
    for (const Fuente& f : todas) {
        for (auto it = llamada.globalMatch(f.texto); it.hasNext();) {
            const auto m = it.next();
            // a declaration or definition of the routine itself
            static const QStringList tipos{"bool", "Answer", "void"};
            if (tipos.contains(m.captured(1)))
                continue;
            const int abre = m.capturedEnd() - 1;
            const int cierra = Cierre(f.texto, abre);
            if (cierra < 0)
                continue;
            const QString argumentos = f.texto.mid(abre + 1, cierra - abre - 2);
            const int linea = f.texto.left(m.capturedStart(2)).count('\n') + 1;
            const QString donde = f.relativo + ":" + QString::number(linea);
            const QString texto = Normaliza(TextoDeLaPregunta(argumentos, f, todas)).simplified();
            if (texto.isEmpty()) {
                if (!kReenvian.contains(f.relativo))
                    ilegibles << Hallazgo{donde, argumentos.simplified()};
                continue;
            }
            if (argumentos.contains(QLatin1String("Answer::No")) || !pierde.match(texto).hasMatch() ||
                texto.contains(QLatin1String("desea guardar")))
                continue;
            bool conserva = false;
            for (auto k = kSiConservan.keyBegin(); k != kSiConservan.keyEnd(); ++k)
                conserva = conserva || texto.contains(*k);
            if (!conserva)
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

TEST(PreguntasQuePierden, EnterContestaNoEnCadaUna)
{
    QList<Hallazgo> pierden, ilegibles;
    ASSERT_NO_FATAL_FAILURE(Revisa(test::CarpetaFuentes(), pierden, ilegibles));
    EXPECT_TRUE(pierden.isEmpty()) << "Preguntas cuyo Sí pierde trabajo, con Sí por omisión:\n"
                                   << Lista(pierden).toStdString();
    EXPECT_TRUE(ilegibles.isEmpty()) << "Preguntas cuyo texto no se lee:\n" << Lista(ilegibles).toStdString();
}

// The trial files: a deletion asked by its literal, a leave asked with its
// text in a variable, a purge whose text a Pregunta* function builds (with
// Yes given by hand) and a text that cannot be read are named; the same
// words at No, a question that saves, and a purge's cancel are not.
TEST(PreguntasQuePierden, LaRevisionLasNombra)
{
    QList<Hallazgo> pierden, ilegibles;
    ASSERT_NO_FATAL_FAILURE(
        Revisa(test::CarpetaFuentes() + "/tests/core/dialogs/avisos/caso_preguntas", pierden, ilegibles));
    QStringList nombradas;
    for (const Hallazgo& h : pierden)
        nombradas << h.donde;
    EXPECT_EQ(nombradas, (QStringList{"pos/CvnMuroPreguntas.cpp:7", "pos/CvnMuroPreguntas.cpp:10",
                                      "pos/CvnMuroPreguntas.cpp:12"}))
        << Lista(pierden).toStdString();
    ASSERT_EQ(ilegibles.size(), 1) << Lista(ilegibles).toStdString();
    EXPECT_EQ(ilegibles[0].donde, "pos/CvnMuroPreguntas.cpp:20");
}

} // namespace
