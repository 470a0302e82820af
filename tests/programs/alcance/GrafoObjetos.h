#pragma once
// The call graph of the product as its compiler left it: the symbols and
// relocations of the object files (ELF, relocatable). A function is a node;
// every address a function or a data object takes (a call, a pointer stored
// in a table, a slot connected, a lambda handed to a std::function, a class's
// virtual table) is an edge. What runs without being named runs from the
// roots: every `main` and every static initialiser (.init_array). A class's
// virtual functions are reached once its virtual table is, that is once
// something builds the class; Qt's meta-object reaches what moc lists.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace alcance {

// One function that no root reaches.
struct TFuncion {
    std::string nombre;    // demangled
    std::string simbolo;   // as in the object
    std::string objeto;    // the object file
    std::string fuente;    // the source file, relative to the sources' root, if known
    int linea = 0;         // the line of its definition, 0 when not found
    std::vector<std::string> pruebas;   // test programs that call it
};

struct TResultado {
    std::vector<TFuncion> inalcanzables;
    // What the graph could not resolve, one line each with its reason.
    std::vector<std::string> sinResolver;
    // Functions that only Qt's meta-object reaches (moc lists them; whether
    // anything invokes them by name is not known).
    std::vector<std::string> soloPorNombre;
    int objetos = 0;
    int funciones = 0;   // product functions seen
    int raices = 0;
    int costuras = 0;    // functions of a test seam, left out
};

// The test seams of the product live in a namespace of this name (at any
// depth: ui::testing, data::testing) or carry it as their ABI tag
// (CVN_PARA_PRUEBAS, platform/sys/ParaPruebas.h, for a member or a function
// that cannot move): meant for the tests alone, neither reported nor a root.
inline constexpr const char* kNamespaceCostura = "testing";

class TGrafo {
public:
    TGrafo();
    ~TGrafo();
    // Reads one object. `generado`: code the build wrote (moc, resources),
    // part of the graph but never reported. `fuente`: its source, for the
    // report. False and the reason when the file is not an object this
    // reader knows.
    bool Lee(const std::string& ruta, const std::string& fuente, bool generado,
             std::string& error);
    // Reads who a test object names (its undefined symbols), to tell which
    // tests call a function that nothing else reaches. `quien` names the test.
    void LeeReferencias(const std::string& ruta, const std::string& quien);
    // Walks from the roots. `raizFuentes`: where `fuente` is relative to, to
    // find each unreached function's line.
    TResultado Alcance(const std::string& raizFuentes) const;

private:
    struct TDatos;
    std::unique_ptr<TDatos> d_;
};

// Demangled name, or the symbol as it is.
std::string Desenreda(const std::string& simbolo);

// The source of an object built by CMake: <bin>/<dir>/CMakeFiles/<t>.dir/<rel>.o
// gives <dir>/<rel>; empty when the path does not follow that form.
std::string FuenteDeObjeto(const std::string& objeto, const std::string& raizBinaria);

// The line where `nombre` (demangled, qualified) is defined in `texto`: the
// first line naming its last two components followed by "(" outside a
// declaration ending in ';'. 0 when none.
int LineaDeDefinicion(const std::string& texto, const std::string& nombre);

} // namespace alcance
