#pragma once
// Reads C++ sources for the variables that keep state: every mutable
// variable at namespace scope (a definition, not an extern declaration),
// every function-local static or thread_local, every inline static member;
// with the mark beside each, and the bodies of the functions registered as
// an operation's reset. Marks: "operación" (a registered reset sets it),
// "proceso: <why>" (set once at start, or a cache right for every
// operation), "llamada: <function>" (state of one call of that function,
// which sets it every time before it is read).
#include <map>
#include <set>
#include <string>
#include <vector>

namespace estado {

struct Variable {
    std::string archivo;
    int linea = 0;
    std::string nombre;
    bool local = false;      // a static inside a function: nothing outside can reset it
    bool interna = false;    // internal linkage: only its own file can name it
    std::string marca;       // the text after "estado:" in the comment beside it, trimmed
    bool marcada = false;
};

struct Lectura {
    std::vector<Variable> variables;
    // identifiers named by the resets registered with RegistraInicializaOperacion
    std::set<std::string> reiniciadas;
    // each function defined in the file: the identifiers its body assigns
    // with "=" (a counter "estado: llamada: <function>" must be one of them)
    std::map<std::string, std::set<std::string>> asignadas;
};

// Reads one file's text.
Lectura Lee(const std::string& archivo, const std::string& texto);

// What is wrong with the variables of the files read (each file's reading
// given): one line per fault, "file:line: name: reason".
std::vector<std::string> Revisa(const std::vector<Lectura>& lecturas);

} // namespace estado
