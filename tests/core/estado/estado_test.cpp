// Every variable of the product that keeps state between two operations is
// placed: emptied by an operation's reset that is registered (a mark
// "estado: operación" beside it), or set once at start, or a cache that is
// right for every operation ("estado: proceso: <why>"). A new one fails
// until it is placed.
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <algorithm>
#include <iostream>
#include <gtest/gtest.h>

#include "LectorEstado.h"

namespace {

const char* const kCarpetas[] = {"core",     "platform", "pos",      "backoffice", "reports",
                                 "exchange", "installer", "launcher", "programs"};

std::vector<estado::Lectura> LeeProducto(const QString& raiz)
{
    std::vector<estado::Lectura> r;
    for (const char* carpeta : kCarpetas) {
        QDirIterator it(raiz + "/" + carpeta, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            if (ruta.contains("/scripts/"))
                continue;
            QFile f(ruta);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
            r.push_back(estado::Lee(ruta.mid(raiz.size() + 1).toStdString(), f.readAll().toStdString()));
        }
    }
    return r;
}

std::vector<std::string> Faltas(const std::vector<std::pair<std::string, std::string>>& archivos)
{
    std::vector<estado::Lectura> l;
    for (const auto& [nombre, texto] : archivos)
        l.push_back(estado::Lee(nombre, texto));
    return estado::Revisa(l);
}

std::string Une(const std::vector<std::string>& v)
{
    std::string r;
    for (const auto& s : v)
        r += s + "\n";
    return r;
}

} // namespace

TEST(EstadoDelProducto, EveryVariableThatKeepsStateIsPlaced)
{
    const QString raiz = qEnvironmentVariable("CORVANTA_SOURCE_DIR");
    ASSERT_FALSE(raiz.isEmpty()) << "CORVANTA_SOURCE_DIR is not set";
    const auto lecturas = LeeProducto(raiz);
    size_t variables = 0;
    for (const auto& l : lecturas)
        variables += l.variables.size();
    // the reading found the product's state at all
    EXPECT_GT(variables, 100u);
    const auto faltas = estado::Revisa(lecturas);
    EXPECT_TRUE(faltas.empty()) << Une(faltas);
    // what the marks say and the code cannot show is named, not passed in silence
    std::cout << "marcas de proceso que el código no puede probar (se toman por su palabra):\n";
    for (const auto& [marca, variables] : estado::SinJuzgar(lecturas))
        std::cout << "  " << marca << " (" << variables.size() << ")\n";
}

// A mark whose words the code can be held to is held to them: what is set
// and put back is put back by every function that sets it, what a routine
// takes and empties is taken right after every value given to it, by the
// routines named, which empty it; what is never written is not.
TEST(EstadoDelProducto, AMarkOfProcessIsHeldToWhatItSays)
{
    const auto faltas = Faltas({
        {"core/tipos.cpp",
         "bool gModo = false;   // estado: proceso: set and put back around the step that uses it\n"
         "// estado: proceso: the next check's detail; RevisaDerecho and PreguntaClave take it and empty it\n"
         "QString gDetalle;\n"
         "const char* gTextos[] = {\"a\"};   // estado: proceso: a table of texts, never written\n"},
        {"pos/usa.cpp",
         "bool RevisaDerecho(int f) { bool r = Consulta(f); Vacia(); return r; }\n"
         "void Vacia() { gDetalle.clear(); }\n"
         "bool PreguntaClave(int f) { return f > 0; }\n"
         "void Guarda() { const bool antes = gModo; gModo = true; Corre(); gModo = antes; }\n"
         "void Deja() { gModo = true; Corre(); }\n"
         "struct Guardia { bool antes; Guardia() : antes(gModo) { gModo = true; } ~Guardia() { gModo = antes; } };\n"
         "void Local() { struct R { ~R() { gModo = false; } } r; gModo = true; Corre(); }\n"
         "void Cierra() { gModo = true; Corre(); gModo = false; }\n"
         "bool Bien(int f) { gDetalle = \"x\"; QString e; return RevisaDerecho(f); }\n"
         "bool Arma(int f) { gDetalle = \"x\"; return f > 2 ? RevisaDerecho(f) : RevisaDerecho(f + 1); }\n"
         "bool Si(int f) { gDetalle = \"x\"; if (!RevisaDerecho(f)) return false; return true; }\n"
         "bool Quizas(int f, bool a) { gDetalle = \"x\"; return !a || RevisaDerecho(f); }\n"
         "bool Rama(int f, bool a) { gDetalle = \"x\"; if (a) return RevisaDerecho(f); return true; }\n"
         "void Suelta() { gDetalle = \"y\"; }\n"
         "bool Media(int f) { gDetalle = \"x\"; return f > 2 ? RevisaDerecho(f) : true; }\n"
         "void Limpia() { gDetalle.clear(); }\n"
         "void Pisa() { gTextos[0] = \"b\"; }\n"},
    });
    EXPECT_EQ(Une(faltas),
              "core/tipos.cpp:1: gModo: marcada como puesta y devuelta, y Deja (pos/usa.cpp:5) la deja puesta\n"
              "core/tipos.cpp:3: gDetalle: marcada como vaciada por PreguntaClave, que no la vacía\n"
              "core/tipos.cpp:3: gDetalle: pos/usa.cpp:12 le da un valor en Quizas y no sigue ninguno de los que la "
              "toman y vacían\n"
              "core/tipos.cpp:3: gDetalle: pos/usa.cpp:13 le da un valor en Rama y no sigue ninguno de los que la "
              "toman y vacían\n"
              "core/tipos.cpp:3: gDetalle: pos/usa.cpp:14 le da un valor en Suelta y no sigue ninguno de los que la "
              "toman y vacían\n"
              "core/tipos.cpp:3: gDetalle: pos/usa.cpp:15 le da un valor en Media y no sigue ninguno de los que la "
              "toman y vacían\n"
              "core/tipos.cpp:4: gTextos: marcada como nunca escrita y pos/usa.cpp:17 le da un valor\n");
}

// What the reading takes for a variable and what it leaves, each line of a
// snippet standing for itself.
TEST(EstadoDelProducto, ReadsTheVariablesOfCpp)
{
    const struct {
        const char* caso;
        const char* texto;
        std::vector<std::string> nombres;   // the variables it must find
    } casos[] = {
        {"plain globals, one declaration of several",
         "int gA = 0;\nQString gB, gC;\nstd::map<int, QString> gD;\nbool gE{false};\n",
         {"gA", "gB", "gC", "gD", "gE"}},
        {"constants and constexpr, pointers to const too",
         "const int kA = 1;\nconstexpr const char* kB = \"x\";\nconst char* const kC = \"y\";\n"
         "static const QString kD = \"z\";\ninline constexpr int kE = 2;\n",
         {}},
        {"a pointer to const is itself mutable", "const char* gP = nullptr;\n", {"gP"}},
        {"extern declarations, functions, aliases, forward declarations",
         "extern int gA;\nvoid F(int a);\nint G();\nQString H(const QString& x);\nusing T = int;\n"
         "typedef int U;\nclass X;\nstruct Y;\nenum class E : int;\nvoid F(int a) { int local = 0; }\n",
         {}},
        {"class members, methods and nested lambdas are no globals",
         "class A {\n    Q_OBJECT\npublic:\n    int x = 0;\n    static int y;\n    void f() { auto l = [] {}; }\n};\n"
         "struct B { static const int z = 1; };\n",
         {}},
        {"a class static defined in its source and an inline static member",
         "int A::y = 0;\nclass C { static inline bool z = false; };\n",
         {"y", "z"}},
        {"function statics, in blocks and lambdas; constants left",
         "void F()\n{\n    static int n = 0;\n    if (n) {\n        static QString s;\n    }\n"
         "    auto l = [] { static bool b = false; };\n    static const QString c = \"c\";\n"
         "    thread_local int t = 0;\n    static_cast<void>(n);\n}\n",
         {"n", "s", "b", "t"}},
        {"anonymous namespaces, a struct with its variable, a lambda initializer",
         "namespace {\nstruct TCorrida { int a = 0; } C;\nTCorrida D;\n"
         "auto gL = [] { static int dentro = 0; return dentro; };\n}\n",
         {"C", "D", "gL", "dentro"}},
        {"a macro without ';' before a variable, a directive, strings with braces",
         "Q_COREAPP_STARTUP_FUNCTION(Fija)\n#define X {\nQString gT = \"{ ; }\";\n"
         "const char* const kR = R\"(a { b } ; c)\";\nint gU = 1'000;\n",
         {"gT", "gU"}},
        {"operators and constructors with initializers are functions",
         "bool operator==(const A& a, const A& b) { return a.x == b.x; }\n"
         "A::A() : x{1}, y(2) { static int v = 0; }\n",
         {"v"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto l = estado::Lee("caso.cpp", c.texto);
        std::vector<std::string> nombres;
        for (const auto& v : l.variables)
            nombres.push_back(v.nombre);
        std::sort(nombres.begin(), nombres.end());
        auto esperados = c.nombres;
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(nombres, esperados);
    }
}

// A new global fails until it is placed; a mark of operation holds only when
// a registered reset names it, and never for a function's static; a mark of
// one call only when that function gives it a value (a compare or a
// decrement is no start).
TEST(EstadoDelProducto, NamesWhatIsNotPlaced)
{
    const auto faltas = Faltas({
        {"pos/nuevo.cpp",
         "#include \"x.h\"\n"
         "int gNueva = 0;\n"
         "bool gSinPoner = false;   // estado: operación\n"
         "QString gPuesta;   // estado: operación\n"
         "// estado: proceso: read from the file at start\n"
         "QString gConfig;\n"
         "double gSinPorque = 0;   // estado: proceso:\n"
         "int gRara = 0;   // estado: a veces\n"
         "namespace {\n"
         "int gInterna = 0;   // estado: operación\n"
         "void Reinicia() { gPuesta.clear(); }\n"
         "const bool k = RegistraInicializaOperacion(&Reinicia);\n"
         "}\n"
         "void F()\n"
         "{\n"
         "    static int cuenta = 0;   // estado: operación\n"
         "}\n"
         "int gSegundos = 0;   // estado: llamada: Pregunta\n"
         "int gOlvidada = 0;   // estado: llamada: Pregunta\n"
         "int gComparada = 0;   // estado: llamada: Pregunta\n"
         "bool Pregunta(int t)\n"
         "{\n"
         "    gSegundos = t / 1000;\n"
         "    if (gComparada == 0 || gOlvidada <= 1)\n"
         "        --gOlvidada;\n"
         "    return true;\n"
         "}\n"},
        // another file's reset names a global of external linkage only
        {"pos/otro.cpp",
         "namespace {\n"
         "const bool k = RegistraInicializaOperacion([] { gInterna = 0; gLambda = 1; });\n"
         "}\n"
         "int gLambda = 0;   // estado: operación\n"},
    });
    EXPECT_EQ(Une(faltas),
              "pos/nuevo.cpp:2: gNueva: sin marca: ni se reinicia con la operación ni se lee una vez al inicio\n"
              "pos/nuevo.cpp:3: gSinPoner: marcada de operación y ningún reinicio registrado la pone\n"
              "pos/nuevo.cpp:7: gSinPorque: marca desconocida 'proceso:' (se espera 'operación', 'proceso: <por qué>' o "
              "'llamada: <función>')\n"
              "pos/nuevo.cpp:8: gRara: marca desconocida 'a veces' (se espera 'operación', 'proceso: <por qué>' o "
              "'llamada: <función>')\n"
              "pos/nuevo.cpp:10: gInterna: marcada de operación y ningún reinicio registrado la pone\n"
              "pos/nuevo.cpp:16: cuenta: un static de función no se reinicia con la operación\n"
              "pos/nuevo.cpp:19: gOlvidada: marcada de llamada y Pregunta no la pone\n"
              "pos/nuevo.cpp:20: gComparada: marcada de llamada y Pregunta no la pone\n");
}
