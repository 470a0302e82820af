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
    std::vector<std::string> inicio;   // the tokens of its initializer (none: its type's empty value)
};

// A function body of the file: its tokens' span, its name, and whether it
// is a destructor's.
struct Cuerpo {
    std::string nombre;
    size_t desde = 0, hasta = 0;   // tokens of the body, without its braces
    bool destructor = false;
};

struct Lectura {
    std::string archivo;
    std::vector<Variable> variables;
    // identifiers named by the resets registered with RegistraInicializaOperacion
    std::set<std::string> reiniciadas;
    // the code itself, to judge what a variable's mark says it keeps: the
    // tokens (a literal as "" or '' or its digits), their lines, the bodies
    std::vector<std::string> fichas;
    std::vector<int> lineas;
    std::vector<Cuerpo> cuerpos;
    // each function defined in the file: the identifiers its body assigns
    // with "=" (a counter "estado: llamada: <function>" must be one of them)
    std::map<std::string, std::set<std::string>> asignadas;
};

// Reads one file's text.
Lectura Lee(const std::string& archivo, const std::string& texto);

// What is wrong with the variables of the files read (each file's reading
// given): one line per fault, "file:line: name: reason". A mark of process
// is taken at its word only where its words cannot be judged from the code;
// where they can, the code must do what they say:
//   "set and put back around the step that uses it": every function that
//     sets it puts back, after, the value it saved or the one it starts
//     with (or a destructor does);
//   "<A>, <B> ... take it and empty it": every other place that gives it a
//     value calls one of those next, whatever way it goes on, and each of
//     them empties it;
//   "never written": nothing gives it a value.
std::vector<std::string> Revisa(const std::vector<Lectura>& lecturas);

// The marks of process whose words Revisa cannot judge from the code, each
// with the variables that carry it (to be named, not passed in silence).
std::map<std::string, std::vector<std::string>> SinJuzgar(const std::vector<Lectura>& lecturas);

} // namespace estado
