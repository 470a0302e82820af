#include "LectorEstado.h"

#include <algorithm>
#include <cctype>

namespace estado {

namespace {

struct Token {
    std::string t;
    int linea = 0;
    bool literal = false;   // a string, character or number
};

bool EsInicioId(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool EsId(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool EsIdentificador(const Token& k)
{
    return !k.literal && !k.t.empty() && EsInicioId(k.t[0]);
}

std::string Recorta(std::string s)
{
    const auto no = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), no));
    s.erase(std::find_if(s.rbegin(), s.rend(), no).base(), s.end());
    return s;
}

// Tokens without comments, literals kept as one token each, preprocessor
// lines left out; the comments by line.
struct Texto {
    std::vector<Token> tokens;
    std::map<int, std::string> comentarios;
};

Texto Tokeniza(const std::string& s)
{
    Texto r;
    int linea = 1;
    bool inicioLinea = true;
    const size_t n = s.size();
    auto comenta = [&](int l, const std::string& c) { r.comentarios[l] += c + " "; };
    for (size_t i = 0; i < n;) {
        const char c = s[i];
        if (c == '\n') {
            ++linea;
            inicioLinea = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#' && inicioLinea) {
            // a directive, with its continuation lines
            while (i < n && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
                    ++linea;
                    i += 2;
                    continue;
                }
                if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
                    const size_t fin = s.find("*/", i + 2);
                    const size_t hasta = fin == std::string::npos ? n : fin + 2;
                    linea += int(std::count(s.begin() + i, s.begin() + hasta, '\n'));
                    i = hasta;
                    continue;
                }
                ++i;
            }
            continue;
        }
        inicioLinea = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            const size_t fin = std::min(s.find('\n', i), n);
            comenta(linea, s.substr(i + 2, fin - i - 2));
            i = fin;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t fin = s.find("*/", i + 2);
            const size_t hasta = fin == std::string::npos ? n : fin + 2;
            comenta(linea, s.substr(i + 2, hasta - i - 4));
            linea += int(std::count(s.begin() + i, s.begin() + hasta, '\n'));
            i = hasta;
            continue;
        }
        if (EsInicioId(c)) {
            size_t j = i;
            while (j < n && EsId(s[j]))
                ++j;
            std::string id = s.substr(i, j - i);
            // a raw string: R"delim( ... )delim", with any prefix
            if (j < n && s[j] == '"' && !id.empty() && id.back() == 'R' &&
                (id == "R" || id == "u8R" || id == "uR" || id == "UR" || id == "LR")) {
                const size_t abre = s.find('(', j);
                const std::string delim = s.substr(j + 1, abre - j - 1);
                const std::string cierra = ")" + delim + "\"";
                const size_t fin = s.find(cierra, abre);
                const size_t hasta = fin == std::string::npos ? n : fin + cierra.size();
                r.tokens.push_back({"\"\"", linea, true});
                linea += int(std::count(s.begin() + i, s.begin() + hasta, '\n'));
                i = hasta;
                continue;
            }
            // an encoding prefix of a string or character literal
            if (j < n && (s[j] == '"' || s[j] == '\'') &&
                (id == "u8" || id == "u" || id == "U" || id == "L")) {
                i = j;
                continue;
            }
            r.tokens.push_back({id, linea, false});
            i = j;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t j = i;
            while (j < n) {
                const char d = s[j];
                if (EsId(d) || d == '.' || (d == '\'' && j + 1 < n && EsId(s[j + 1])))
                    ++j;
                else if ((d == '+' || d == '-') && j > i &&
                         (s[j - 1] == 'e' || s[j - 1] == 'E' || s[j - 1] == 'p' || s[j - 1] == 'P'))
                    ++j;
                else
                    break;
            }
            r.tokens.push_back({s.substr(i, j - i), linea, true});
            i = j;
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < n && s[j] != c) {
                if (s[j] == '\\')
                    ++j;
                else if (s[j] == '\n')
                    ++linea;
                ++j;
            }
            r.tokens.push_back({c == '"' ? "\"\"" : "''", linea, true});
            i = j + 1;
            continue;
        }
        if (c == ':' && i + 1 < n && s[i + 1] == ':') {
            r.tokens.push_back({"::", linea, false});
            i += 2;
            continue;
        }
        if (c == '-' && i + 1 < n && s[i + 1] == '>') {
            r.tokens.push_back({"->", linea, false});
            i += 2;
            continue;
        }
        r.tokens.push_back({std::string(1, c), linea, false});
        ++i;
    }
    return r;
}

bool EsMacro(const std::string& t)
{
    if (t.size() < 2)
        return false;
    bool mayuscula = false;
    for (char c : t) {
        if (std::islower(static_cast<unsigned char>(c)))
            return false;
        mayuscula = mayuscula || std::isupper(static_cast<unsigned char>(c));
    }
    return mayuscula;
}

const std::set<std::string> kClases = {"class", "struct", "union", "enum"};
const std::set<std::string> kNoVariable = {"using",  "typedef",  "friend",  "static_assert",
                                           "return", "operator", "template", "concept",
                                           "goto",   "break",    "continue", "delete",
                                           "throw",  "case",     "default",  "public",
                                           "private", "protected", "emit",   "Q_EMIT"};
const std::set<std::string> kTipos = {
    "void",  "int",      "bool",     "char",   "double", "float",  "long",    "short",
    "unsigned", "signed", "const",   "auto",   "std",    "size_t", "qint64",  "quint64",
    "QString", "QStringList", "QByteArray", "QVariant", "QDate", "QDateTime", "QTime",
    "QChar", "QLatin1String", "QStringView", "QWidget", "QObject", "qreal", "uint",
    "int64_t", "uint8_t", "volatile", "struct", "class", "enum", "typename", "data",
    "ui", "QList", "QVector", "QMap", "QHash", "QSet"};

class Lector {
public:
    Lector(const std::string& archivo, Texto texto) : archivo_(archivo), x_(std::move(texto)) {}

    Lectura Lee()
    {
        const size_t fin = Ambito(0, false, false);
        (void)fin;
        r_.archivo = archivo_;
        for (const Token& t : k()) {
            r_.fichas.push_back(t.t);
            r_.lineas.push_back(t.linea);
        }
        ResuelveReinicios();
        return std::move(r_);
    }

private:
    const std::vector<Token>& k() const { return x_.tokens; }
    bool Es(size_t i, const char* t) const { return i < k().size() && k()[i].t == t; }

    // Index past the group opened at i ('(', '[' or '{'), nested groups of
    // every kind skipped.
    size_t Salta(size_t i) const
    {
        int nivel = 0;
        for (; i < k().size(); ++i) {
            const std::string& t = k()[i].t;
            if (k()[i].literal)
                continue;
            if (t == "(" || t == "[" || t == "{")
                ++nivel;
            else if (t == ")" || t == "]" || t == "}") {
                if (--nivel == 0)
                    return i + 1;
            }
        }
        return k().size();
    }

    // The mark in a comment on the lines from `desde` (and the one before it)
    // to `hasta`.
    void Marca(Variable& v, int desde, int hasta)
    {
        for (int l = desde - 1; l <= hasta; ++l) {
            const auto c = x_.comentarios.find(l);
            if (c == x_.comentarios.end())
                continue;
            const size_t p = c->second.find("estado:");
            if (p == std::string::npos)
                continue;
            // the comment above belongs to this declaration only when it
            // stands alone on its line
            if (l == desde - 1 && TieneToken(l))
                continue;
            v.marcada = true;
            v.marca = Recorta(c->second.substr(p + 7));
            return;
        }
    }
    bool TieneToken(int linea)
    {
        if (lineas_.empty())
            for (const Token& t : k())
                lineas_.insert(t.linea);
        return lineas_.count(linea) > 0;
    }

    // Scans a scope's statements from i to its closing brace (returned, or
    // the end). A class scope looks for bodies only; a namespace scope for
    // variables too.
    size_t Ambito(size_t i, bool clase, bool interno)
    {
        size_t inicio = i;
        bool cuerpoClase = false;   // the statement holds a class body: declarators follow it
        size_t finCuerpoClase = 0;
        while (i < k().size()) {
            const Token& t = k()[i];
            if (t.literal) {
                ++i;
                continue;
            }
            // a macro call that ends without ';' (Q_OBJECT, Q_COREAPP_STARTUP_FUNCTION(x) ...)
            if (i == inicio && EsMacro(t.t) && !Es(i + 1, "::")) {
                if (t.t == "Q_GLOBAL_STATIC" || t.t == "Q_GLOBAL_STATIC_WITH_ARGS") {
                    size_t fin = Salta(i + 1);
                    // its second argument is the variable
                    for (size_t j = i + 2; j + 1 < fin; ++j)
                        if (k()[j].t == "," && EsIdentificador(k()[j + 1])) {
                            Agrega(k()[j + 1].t, k()[i].linea, k()[fin - 1].linea, false, interno);
                            break;
                        }
                    i = fin;
                } else if (Es(i + 1, "("))
                    i = Salta(i + 1);
                else
                    ++i;
                if (Es(i, ";"))
                    ++i;
                inicio = i;
                continue;
            }
            if (t.t == ";") {
                if (!clase)
                    Declaracion(inicio, i, cuerpoClase ? finCuerpoClase : inicio, interno);
                else
                    MiembroInline(inicio, i, cuerpoClase ? finCuerpoClase : inicio);
                ++i;
                inicio = i;
                cuerpoClase = false;
                continue;
            }
            if (t.t == "}")
                return i;
            if (clase && t.t == ":" && i > inicio &&
                (k()[i - 1].t == "public" || k()[i - 1].t == "private" ||
                 k()[i - 1].t == "protected" || k()[i - 1].t == "slots" ||
                 k()[i - 1].t == "Q_SLOTS" || k()[i - 1].t == "signals")) {
                inicio = i + 1;
                ++i;
                continue;
            }
            if (t.t == "{") {
                size_t p = inicio;
                while (p < i && (k()[p].t == "inline" || k()[p].t == "export"))
                    ++p;
                if (Es(p, "namespace")) {
                    const bool anonimo = Es(p + 1, "{");
                    i = Ambito(i + 1, false, interno || anonimo) + 1;
                    inicio = i;
                    continue;
                }
                if (Es(p, "extern") && p + 1 < i && k()[p + 1].literal) {
                    i = Ambito(i + 1, false, interno) + 1;
                    inicio = i;
                    continue;
                }
                const size_t s = SinPlantilla(inicio, i);
                bool igual = false, parentesis = false, claseKw = false;
                for (size_t j = s; j < i;) {
                    const std::string& u = k()[j].t;
                    if (k()[j].literal) {
                        ++j;
                        continue;
                    }
                    if (u == "(" || u == "[") {
                        parentesis = parentesis || u == "(";
                        j = Salta(j);
                        continue;
                    }
                    if (u == "{") {
                        j = Salta(j);
                        continue;
                    }
                    igual = igual || u == "=";
                    if (!igual && !parentesis && kClases.count(u))
                        claseKw = true;
                    ++j;
                }
                if (std::any_of(k().begin() + long(s), k().begin() + long(i),
                                [](const Token& u) { return u.t == "operator"; }))
                    igual = false, claseKw = false, parentesis = true;
                if (claseKw && !igual) {
                    i = Ambito(i + 1, true, interno) + 1;
                    cuerpoClase = true;
                    finCuerpoClase = i;
                    continue;
                }
                if (igual || (!parentesis && i > s && EsIdentificador(k()[i - 1]))) {
                    // an initializer: a lambda in it may hold statics
                    const size_t fin = Salta(i);
                    Cuerpo(i + 1, fin - 1);
                    i = fin;
                    continue;
                }
                // a function's body
                const size_t fin = Salta(i);
                const std::string nombre = NombreFuncion(s, i);
                if (!nombre.empty()) {
                    cuerpos_[nombre].push_back({i + 1, fin - 1});
                    r_.cuerpos.push_back({nombre, i + 1, fin - 1, EsDestructor(s, i)});
                    Asignadas(nombre, i + 1, fin - 1);
                }
                Cuerpo(i + 1, fin - 1);
                i = fin;
                inicio = i;
                cuerpoClase = false;
                continue;
            }
            if (t.t == "(" || t.t == "[") {
                // an argument's lambda may hold statics
                const size_t fin = Salta(i);
                if (t.t == "(" && !clase)
                    Cuerpo(i + 1, fin - 1);
                i = fin;
                continue;
            }
            ++i;
        }
        return i;
    }

    // The statement without its leading attributes and template heads.
    size_t SinPlantilla(size_t s, size_t fin) const
    {
        for (;;) {
            if (Es(s, "[") && Es(s + 1, "[")) {
                s = Salta(s);
                continue;
            }
            if (Es(s, "template") && Es(s + 1, "<")) {
                int nivel = 0;
                size_t j = s + 1;
                for (; j < fin; ++j) {
                    if (k()[j].t == "(")
                        j = Salta(j) - 1;
                    else if (k()[j].t == "<")
                        ++nivel;
                    else if (k()[j].t == ">" && --nivel == 0)
                        break;
                }
                s = j + 1;
                continue;
            }
            return s;
        }
    }

    bool EsDestructor(size_t s, size_t fin) const
    {
        for (size_t j = s; j < fin; ++j)
            if (k()[j].t == "(" && j > s + 1 && EsIdentificador(k()[j - 1]))
                return k()[j - 2].t == "~";
        return false;
    }

    std::string NombreFuncion(size_t s, size_t fin) const
    {
        for (size_t j = s; j < fin; ++j)
            if (k()[j].t == "(" && j > s && EsIdentificador(k()[j - 1]))
                return k()[j - 1].t;
        return {};
    }

    // A function's body: its statics and thread_locals, wherever they stand
    // (blocks, lambdas, local classes), and the registrations of resets.
    void Cuerpo(size_t i, size_t fin)
    {
        for (size_t j = i; j < fin; ++j) {
            const Token& t = k()[j];
            if (t.literal)
                continue;
            if (t.t == "RegistraInicializaOperacion" && Es(j + 1, "("))
                Registro(j + 2, Salta(j + 1) - 1);
            if (t.t != "static" && t.t != "thread_local")
                continue;
            const std::string antes = j > i ? k()[j - 1].t : "{";
            if (j > i && antes != ";" && antes != "{" && antes != "}" && antes != ":" &&
                antes != "inline" && antes != "static" && antes != "thread_local" &&
                antes != "constinit")
                continue;
            size_t e = j;
            while (e < fin && k()[e].t != ";" && k()[e].t != "{" && k()[e].t != "=") {
                if (k()[e].t == "(" || k()[e].t == "[")
                    e = Salta(e);
                else
                    ++e;
            }
            if (e < fin && k()[e].t == "{" &&
                std::any_of(k().begin() + long(j), k().begin() + long(e),
                            [](const Token& u) { return u.t == "("; }))
                continue;   // a local class's static function
            size_t finDecl = e;
            while (finDecl < fin && k()[finDecl].t != ";") {
                if (k()[finDecl].t == "(" || k()[finDecl].t == "[" || k()[finDecl].t == "{")
                    finDecl = Salta(finDecl);
                else
                    ++finDecl;
            }
            Declarados(j, finDecl, true, true);
            j = std::max(j, e > j ? e - 1 : j);
        }
        // the registrations at namespace scope come through their own
        // statements; the ones in a function body here
    }

    // A namespace-scope statement from s to its ';' at `fin`; `desde` is
    // where its declarators start when a class body came first.
    void Declaracion(size_t s, size_t fin, size_t desde, bool interno)
    {
        for (size_t j = s; j < fin; ++j)
            if (k()[j].t == "RegistraInicializaOperacion" && Es(j + 1, "("))
                Registro(j + 2, Salta(j + 1) - 1);
        s = SinPlantilla(s, fin);
        if (s >= fin)
            return;
        if (kNoVariable.count(k()[s].t) || Es(s, "namespace"))
            return;
        bool externo = false, estatico = false;
        for (size_t j = s; j < fin && j < desde + 1; ++j) {
            externo = externo || k()[j].t == "extern";
            estatico = estatico || k()[j].t == "static";
        }
        if (externo) {
            // an extern declaration defines nothing unless it initialises
            bool inicializa = false;
            for (size_t j = s; j < fin; ++j)
                inicializa = inicializa || k()[j].t == "=";
            if (!inicializa)
                return;
        }
        if (desde == s) {
            // a forward declaration or an opaque enum: class X; enum class E : int;
            if (kClases.count(k()[s].t) || (Es(s, "enum")))
                return;
        }
        Declarados(desde == s ? s : desde, fin, false, interno || estatico, s);
    }

    // A class body's statement: only inline statics hold state of their own.
    void MiembroInline(size_t s, size_t fin, size_t desde)
    {
        bool estatico = false, enLinea = false;
        for (size_t j = s; j < fin; ++j) {
            estatico = estatico || k()[j].t == "static";
            enLinea = enLinea || k()[j].t == "inline";
        }
        if (estatico && enLinea && desde == s)
            Declarados(s, fin, false, false);
    }

    // The declarators of [s, fin): each name unless the declaration is a
    // function, a constant or a reference. `tipos` is where the type
    // began when declarators follow a class body.
    void Declarados(size_t s, size_t fin, bool local, bool interno, size_t tipos = size_t(-1))
    {
        if (tipos == size_t(-1))
            tipos = s;
        // split at top-level commas
        std::vector<std::pair<size_t, size_t>> partes;
        size_t a = s;
        int angulos = 0;
        for (size_t j = s; j < fin;) {
            const std::string& u = k()[j].t;
            if (u == "(" || u == "[" || u == "{") {
                j = Salta(j);
                continue;
            }
            if (u == "<" && j > s && EsIdentificador(k()[j - 1]))
                ++angulos;
            else if (u == ">" && angulos > 0)
                --angulos;
            else if (u == "=")
                angulos = 0;   // an initializer's '<' compares
            else if (u == "," && angulos == 0) {
                partes.push_back({a, j});
                a = j + 1;
            }
            ++j;
        }
        partes.push_back({a, fin});
        // the constness of the type before the first declarator applies to all
        bool constante = false, constexprTipo = false;
        bool primero = true;
        for (const auto& [p, q] : partes) {
            const size_t inicioTipo = primero ? tipos : p;
            std::string nombre;
            size_t posNombre = 0;
            bool funcion = false, referencia = false, constPropio = false, punteroDespues = false;
            bool vistoConst = false, constexprPropio = false;
            int ang = 0;
            for (size_t j = p; j < q; ++j) {
                const std::string& u = k()[j].t;
                if (u == "=" || u == "{")
                    break;
                if (u == "[") {
                    if (Es(j + 1, "["))
                        j = Salta(j) - 1;
                    else
                        break;
                    continue;
                }
                if (u == "<" && j > p && EsIdentificador(k()[j - 1])) {
                    ++ang;
                    continue;
                }
                if (u == ">" && ang > 0) {
                    --ang;
                    continue;
                }
                if (ang > 0)
                    continue;
                if (u == "(") {
                    // (*name)(...) or (&name): a pointer or reference declarator
                    if (Es(j + 1, "*") || Es(j + 1, "&")) {
                        const size_t cierra = Salta(j);
                        for (size_t m = j + 1; m < cierra; ++m)
                            if (EsIdentificador(k()[m]) && k()[m].t != "const") {
                                nombre = k()[m].t;
                                posNombre = m;
                            }
                        punteroDespues = punteroDespues || Es(j + 1, "*");
                        referencia = referencia || Es(j + 1, "&");
                        j = cierra - 1;
                        continue;
                    }
                    if (!nombre.empty() && posNombre + 1 == j) {
                        funcion = EsFuncion(j, Salta(j) - 1);
                    }
                    break;
                }
                if (u == "constexpr") {
                    constexprPropio = true;   // the object itself, whatever it points to
                    continue;
                }
                if (u == "const" || u == "consteval" || u == "constinit") {
                    vistoConst = true;
                    punteroDespues = false;
                    if (u == "const")
                        constPropio = true;
                    continue;
                }
                if (u == "*") {
                    punteroDespues = true;
                    constPropio = false;
                    continue;
                }
                if (u == "&") {
                    referencia = true;
                    continue;
                }
                if (EsIdentificador(k()[j]) && u != "static" && u != "inline" && u != "extern" &&
                    u != "thread_local" && u != "mutable" && u != "volatile") {
                    nombre = u;
                    posNombre = j;
                }
            }
            (void)vistoConst;
            // the specifiers before the first declarator: const there holds
            // for every declarator unless a '*' of its own follows
            if (primero) {
                int ang2 = 0;
                for (size_t j = inicioTipo; j < posNombre; ++j) {
                    const std::string& u = k()[j].t;
                    if (u == "{" || u == "(") {
                        j = Salta(j) - 1;   // a class body's own consts
                        continue;
                    }
                    if (u == "<")
                        ++ang2;
                    else if (u == ">" && ang2 > 0)
                        --ang2;
                    else if (ang2 == 0 && u == "constexpr")
                        constexprTipo = true;
                    else if (ang2 == 0 && u == "const")
                        constante = true;
                    else if (u == "*")
                        constante = false;   // a pointer to const: its own const follows it
                }
                constante = constante || constPropio;
            }
            const bool soloTipo = primero && posNombre == inicioTipo && !local;
            const bool esConst = constexprPropio || constexprTipo ||
                                 (primero ? constPropio || constante
                                          : (constante && !punteroDespues) || constPropio);
            primero = false;
            if (nombre.empty() || funcion || referencia || esConst)
                continue;
            if (kTipos.count(nombre) || kClases.count(nombre))
                continue;   // nothing declared: a type alone
            // a type alone (class X;) or a statement that names no variable
            if (soloTipo)
                continue;
            // one mark above or beside the declaration places all its names
            Agrega(nombre, k()[posNombre].linea, k()[q > 0 ? q - 1 : q].linea, local, interno,
                   k()[tipos].linea);
            for (size_t j = posNombre + 1; j < q; ++j) {
                if (k()[j].t == "=") {
                    for (size_t m = j + 1; m < q; ++m)
                        r_.variables.back().inicio.push_back(k()[m].t);
                    break;
                }
                if (k()[j].t == "{" || k()[j].t == "(") {
                    const size_t cierra = Salta(j);
                    for (size_t m = j + 1; m + 1 < cierra; ++m)
                        r_.variables.back().inicio.push_back(k()[m].t);
                    break;
                }
            }
        }
    }

    // Whether (…) after a declared name holds parameters (a function) rather
    // than the arguments of a variable's constructor.
    bool EsFuncion(size_t abre, size_t cierra) const
    {
        if (cierra == abre + 1)
            return true;   // T x(); declares a function
        const Token& primero = k()[abre + 1];
        if (primero.literal || primero.t == "&" || primero.t == "-" || primero.t == "{" ||
            primero.t == "[")
            return false;
        if (kTipos.count(primero.t) || primero.t == "...")
            return true;
        // a parameter has a type and a name, or ends in * or &
        for (size_t j = abre + 1; j < cierra; ++j) {
            if (EsIdentificador(k()[j]) && j + 1 < cierra && EsIdentificador(k()[j + 1]))
                return true;
            if ((k()[j].t == "*" || k()[j].t == "&") &&
                (j + 1 == cierra || k()[j + 1].t == "," || EsIdentificador(k()[j + 1])))
                return true;
            if (k()[j].t == "::" || k()[j].t == "<")
                return true;   // a qualified or template type
        }
        // one bare identifier: a type name by the style of this code
        return abre + 2 == cierra && EsIdentificador(primero) && std::isupper(static_cast<unsigned char>(primero.t[0])) &&
               primero.t.size() > 1 && primero.t[0] == 'T' && std::isupper(static_cast<unsigned char>(primero.t[1]));
    }

    void Agrega(const std::string& nombre, int desde, int hasta, bool local, bool interno,
                int inicio = 0)
    {
        Variable v;
        v.archivo = archivo_;
        v.linea = desde;
        v.nombre = nombre;
        v.local = local;
        v.interna = interno;
        Marca(v, inicio ? std::min(inicio, desde) : desde, hasta);
        r_.variables.push_back(v);
    }

    // The identifiers a body gives a value with a plain "=" (never "==",
    // "<=", "!=" ...).
    void Asignadas(const std::string& funcion, size_t i, size_t fin)
    {
        for (size_t m = i; m + 2 < fin; ++m)
            if (EsIdentificador(k()[m]) && Es(m + 1, "=") && !Es(m + 2, "=") &&
                (m == 0 || (k()[m - 1].t != "." && k()[m - 1].t != "->")))
                r_.asignadas[funcion].insert(k()[m].t);
    }

    // RegistraInicializaOperacion(&F), (F) or ([] { ... }).
    void Registro(size_t i, size_t fin)
    {
        if (i >= fin)
            return;
        if (k()[i].t == "[") {
            for (size_t j = i; j < fin; ++j)
                if (k()[j].t == "{") {
                    const size_t cierra = Salta(j);
                    for (size_t m = j + 1; m + 1 < cierra; ++m)
                        if (EsIdentificador(k()[m]))
                            r_.reiniciadas.insert(k()[m].t);
                    return;
                }
            return;
        }
        for (size_t j = i; j < fin; ++j)
            if (EsIdentificador(k()[j]))
                registradas_.push_back(k()[j].t);
    }

    // The registered functions' bodies in this file; a body's calls of
    // other functions of the file are followed.
    void ResuelveReinicios()
    {
        std::set<std::string> vistas;
        std::vector<std::string> pendientes = registradas_;
        while (!pendientes.empty()) {
            const std::string f = pendientes.back();
            pendientes.pop_back();
            if (!vistas.insert(f).second)
                continue;
            const auto c = cuerpos_.find(f);
            if (c == cuerpos_.end())
                continue;
            for (const auto& [a, b] : c->second)
                for (size_t m = a; m < b; ++m)
                    if (EsIdentificador(k()[m])) {
                        r_.reiniciadas.insert(k()[m].t);
                        if (Es(m + 1, "(") && cuerpos_.count(k()[m].t))
                            pendientes.push_back(k()[m].t);
                    }
        }
    }

    std::string archivo_;
    Texto x_;
    Lectura r_;
    std::map<std::string, std::vector<std::pair<size_t, size_t>>> cuerpos_;
    std::vector<std::string> registradas_;
    std::set<int> lineas_;   // the lines that hold code
};

// --- what a mark of process says, held against the code -----------------

// The claims of a mark of process that the code can be held to.
enum class Dicho { Otro, Devuelta, AlCerrar, Tomada, NuncaEscrita };

Dicho QueDice(const std::string& marca, std::set<std::string>& tomadores)
{
    const std::string m = marca.size() > 8 ? marca.substr(8) : std::string();
    if (m.find("set and put back around") != std::string::npos)
        return Dicho::Devuelta;
    if (m.find("puts it back as it closes") != std::string::npos)
        return Dicho::AlCerrar;
    const size_t p = m.find("take it and empty it");
    if (p != std::string::npos) {
        // the routines named before the words
        for (size_t i = 0; i < p;) {
            if (!EsInicioId(m[i])) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < p && EsId(m[j]))
                ++j;
            const std::string id = m.substr(i, j - i);
            if (std::isupper(static_cast<unsigned char>(id[0])) &&
                std::any_of(id.begin(), id.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }) &&
                std::any_of(id.begin() + 1, id.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
                tomadores.insert(id);
            i = j;
        }
        return Dicho::Tomada;
    }
    if (m.find("never written") != std::string::npos)
        return Dicho::NuncaEscrita;
    return Dicho::Otro;
}

// One place that gives a variable a value.
struct Escritura {
    size_t i = 0;                     // the variable's token
    bool vacia = false;               // emptied (clear(), {}, QString())
    std::vector<std::string> valor;   // what is assigned; empty for anything else
    bool asigna = false;              // a plain '=' (not +=, ++, a modifying call)
};

const std::set<std::string> kModifican = {"append", "prepend", "insert", "replace", "remove", "chop",
                                          "truncate", "fill", "resize", "swap", "push_back", "setText"};
const std::set<std::string> kNoDeclaran = {"else", "do", "return", "case", "co_return"};

size_t SaltaF(const std::vector<std::string>& f, size_t i)
{
    int nivel = 0;
    for (; i < f.size(); ++i) {
        const std::string& t = f[i];
        if (t == "(" || t == "[" || t == "{")
            ++nivel;
        else if (t == ")" || t == "]" || t == "}") {
            if (--nivel == 0)
                return i + 1;
        }
    }
    return f.size();
}

// The end (the ';' or the closing token that stops it) of the expression
// or statement from i, nested groups skipped.
size_t FinSentencia(const std::vector<std::string>& f, size_t i)
{
    while (i < f.size()) {
        const std::string& t = f[i];
        if (t == "(" || t == "[" || t == "{") {
            i = SaltaF(f, i);
            continue;
        }
        if (t == ";" || t == ")" || t == "]" || t == "}")
            return i;
        ++i;
    }
    return i;
}

std::vector<Escritura> Escrituras(const Lectura& l, const Variable& v)
{
    const auto& f = l.fichas;
    std::vector<Escritura> r;
    for (size_t i = 0; i + 1 < f.size(); ++i) {
        if (f[i] != v.nombre)
            continue;
        const std::string antes = i > 0 ? f[i - 1] : std::string();
        if (antes == "." || antes == "->" || antes == "::")
            continue;
        if (l.archivo == v.archivo && l.lineas[i] == v.linea)
            continue;   // its own definition
        // a declaration of it (extern, a parameter or a local of the name)
        if (!antes.empty() && (EsInicioId(antes[0]) || antes == ">" || antes == "*" || antes == "&") &&
            !kNoDeclaran.count(antes))
            continue;
        Escritura e;
        e.i = i;
        const std::string& d = f[i + 1];
        const std::string d2 = i + 2 < f.size() ? f[i + 2] : std::string();
        if (d == "=" && d2 != "=") {
            e.asigna = true;
            const size_t fin = FinSentencia(f, i + 2);
            e.valor.assign(f.begin() + long(i + 2), f.begin() + long(fin));
            e.vacia = e.valor.empty() || e.valor == std::vector<std::string>{"{", "}"} ||
                      e.valor == std::vector<std::string>{"QString", "(", ")"};
        } else if ((d == "+" || d == "-" || d == "*" || d == "/" || d == "|" || d == "&" || d == "^") && d2 == "=") {
        } else if ((d == "+" && d2 == "+") || (d == "-" && d2 == "-") ||
                   (antes == "+" && i > 1 && f[i - 2] == "+") || (antes == "-" && i > 1 && f[i - 2] == "-")) {
        } else if (d == "[" && SaltaF(f, i + 1) + 1 < f.size() && f[SaltaF(f, i + 1)] == "=" &&
                   f[SaltaF(f, i + 1) + 1] != "=") {
            // an element of it given a value
        } else if (d == "." && d2 == "clear") {
            e.vacia = true;
        } else if (d == "." && kModifican.count(d2)) {
        } else {
            continue;
        }
        r.push_back(e);
    }
    return r;
}

// The innermost body holding token i (none: a namespace-scope initializer).
const Cuerpo* CuerpoDe(const Lectura& l, size_t i)
{
    const Cuerpo* r = nullptr;
    for (const Cuerpo& c : l.cuerpos)
        if (c.desde <= i && i < c.hasta && (!r || c.hasta - c.desde < r->hasta - r->desde))
            r = &c;
    return r;
}

// Token i stands in a destructor's body: the body's own, or a local class's
// within it (a guard that puts a value back as its scope ends).
bool EnDestructor(const Lectura& l, const Cuerpo& c, size_t i)
{
    if (c.destructor)
        return true;
    const auto& f = l.fichas;
    for (size_t j = c.desde; j + 4 < c.hasta && j < i; ++j) {
        if (f[j] != "~" || !EsInicioId(f[j + 1][0]) || f[j + 2] != "(")
            continue;
        size_t abre = SaltaF(f, j + 2);
        while (abre < c.hasta && f[abre] != "{" && f[abre] != ";")
            ++abre;
        if (abre < c.hasta && f[abre] == "{" && abre < i && i < SaltaF(f, abre))
            return true;
    }
    return false;
}

// How a span of a statement calls one of `tomadores`: not at all, on every
// way it can go, or only on some (after || or &&, or in one arm of ?:).
enum class Llamada { Ninguna, Siempre, AVeces };

Llamada LlamaEn(const std::vector<std::string>& f, size_t a, size_t b, const std::set<std::string>& tomadores)
{
    const auto llama = [&](size_t x, size_t y) {
        for (size_t t = x; t < y && t + 1 < f.size(); ++t)
            if (tomadores.count(f[t]) && f[t + 1] == "(")
                return t;
        return size_t(-1);
    };
    const size_t t = llama(a, b);
    if (t == size_t(-1))
        return Llamada::Ninguna;
    for (size_t j = a; j + 1 < t; ++j)
        if ((f[j] == "|" && f[j + 1] == "|") || (f[j] == "&" && f[j + 1] == "&"))
            return Llamada::AVeces;
    // the arms of a conditional at the statement's own level
    std::vector<size_t> separa;
    for (size_t j = a; j < b;) {
        if (f[j] == "(" || f[j] == "[" || f[j] == "{") {
            j = SaltaF(f, j);
            continue;
        }
        if (f[j] == "?" || f[j] == ":")
            separa.push_back(j);
        ++j;
    }
    bool ternario = false;
    for (size_t s : separa)
        ternario = ternario || (f[s] == "?" && s < t);
    if (!ternario) {
        // a '?' nested before the call makes it one arm's
        for (size_t j = a; j < t; ++j)
            if (f[j] == "?")
                return Llamada::AVeces;
        return Llamada::Siempre;
    }
    size_t inicio = a;
    for (size_t k = 0; k <= separa.size(); ++k) {
        const size_t fin = k < separa.size() ? separa[k] : b;
        const bool condicion = k < separa.size() && f[separa[k]] == "?";
        if (!condicion && inicio > a && llama(inicio, fin) == size_t(-1))
            return Llamada::AVeces;
        inicio = fin + 1;
    }
    return Llamada::Siempre;
}

// After the write at i, the statements of its block run on to a call of
// one of `tomadores` whatever way they go: plain statements (no branch, no
// jump) may come first.
bool SigueTomada(const Lectura& l, size_t i, const std::set<std::string>& tomadores)
{
    const auto& f = l.fichas;
    size_t j = FinSentencia(f, i);
    if (j >= f.size() || f[j] != ";")
        return false;   // a value given inside an expression
    ++j;
    static const std::set<std::string> saltan = {"else", "do", "try", "case", "default", "break",
                                                 "continue", "goto", "throw", "{", "}", "co_return"};
    while (j < f.size()) {
        const std::string& t = f[j];
        if (saltan.count(t))
            return false;
        if (t == "if" || t == "while" || t == "switch" || t == "for") {
            size_t a = j + 1;
            if (a < f.size() && f[a] == "constexpr")
                ++a;
            return a < f.size() && f[a] == "(" && LlamaEn(f, a + 1, SaltaF(f, a) - 1, tomadores) == Llamada::Siempre;
        }
        const size_t fin = FinSentencia(f, j);
        const Llamada ll = LlamaEn(f, j, fin, tomadores);
        if (ll == Llamada::Siempre)
            return true;
        if (ll == Llamada::AVeces || t == "return" || fin >= f.size() || f[fin] != ";")
            return false;
        j = fin + 1;
    }
    return false;
}

// A body of `nombre` empties the variable, by itself or through a routine
// of its own file it calls.
bool Vacia(const std::vector<Lectura>& lecturas, const std::string& nombre, const std::string& variable)
{
    for (const Lectura& l : lecturas) {
        std::set<std::string> vistas;
        std::vector<std::string> pendientes{nombre};
        while (!pendientes.empty()) {
            const std::string n = pendientes.back();
            pendientes.pop_back();
            if (!vistas.insert(n).second)
                continue;
            for (const Cuerpo& c : l.cuerpos) {
                if (c.nombre != n)
                    continue;
                for (size_t m = c.desde; m + 2 < c.hasta; ++m) {
                    if (l.fichas[m] == variable && l.fichas[m + 1] == "." && l.fichas[m + 2] == "clear")
                        return true;
                    if (EsInicioId(l.fichas[m][0]) && l.fichas[m + 1] == "(")
                        pendientes.push_back(l.fichas[m]);
                }
            }
        }
    }
    return false;
}

// What is wrong with what the code does to a variable whose mark makes a
// claim the code can be held to.
void Juzga(const std::vector<Lectura>& lecturas, const Variable& v, const std::string& donde,
           std::vector<std::string>& faltas)
{
    std::set<std::string> tomadores;
    const Dicho dicho = QueDice(v.marca, tomadores);
    if (dicho == Dicho::Otro)
        return;
    if (dicho == Dicho::Tomada) {
        for (const std::string& t : tomadores)
            if (!Vacia(lecturas, t, v.nombre))
                faltas.push_back(donde + "marcada como vaciada por " + t + ", que no la vacía");
    }
    const bool vaciaAlInicio = v.inicio.empty() || v.inicio == std::vector<std::string>{"QString", "(", ")"};
    for (const Lectura& l : lecturas) {
        // one of internal linkage is named by its own file only
        if (v.interna && l.archivo != v.archivo)
            continue;
        const std::vector<Escritura> escritas = Escrituras(l, v);
        if (escritas.empty())
            continue;
        const std::string& archivo = l.archivo;
        const auto en = [&](const Escritura& e) {
            return archivo + ":" + std::to_string(l.lineas[e.i]);
        };
        if (dicho == Dicho::NuncaEscrita) {
            for (const Escritura& e : escritas)
                faltas.push_back(donde + "marcada como nunca escrita y " + en(e) + " le da un valor");
            continue;
        }
        if (dicho == Dicho::Tomada) {
            for (const Escritura& e : escritas) {
                const Cuerpo* c = CuerpoDe(l, e.i);
                if (e.vacia || (c && tomadores.count(c->nombre)))
                    continue;
                if (!SigueTomada(l, e.i, tomadores))
                    faltas.push_back(donde + en(e) + " le da un valor" + (c ? " en " + c->nombre : std::string()) +
                                     " y no sigue ninguno de los que la toman y vacían");
            }
            continue;
        }
        const auto inicial = [&](const Escritura& e) {
            return (e.asigna && e.valor == v.inicio) || (vaciaAlInicio && e.vacia);
        };
        if (dicho == Dicho::AlCerrar) {
            // a file that sets it gives its starting value back somewhere
            const Escritura* puesta = nullptr;
            bool devuelta = false;
            for (const Escritura& e : escritas) {
                if (inicial(e))
                    devuelta = true;
                else if (!puesta)
                    puesta = &e;
            }
            if (puesta && !devuelta)
                faltas.push_back(donde + "marcada como devuelta al cerrarse su ventana, y " + en(*puesta) +
                                 " la pone sin que su archivo la devuelva nunca");
            continue;
        }
        // set and put back: each function that sets it puts back after
        // the last time it sets it (the value it saved there, or the one it
        // starts with)
        std::map<std::string, std::vector<const Escritura*>> porFuncion;
        for (const Escritura& e : escritas)
            if (const Cuerpo* c = CuerpoDe(l, e.i))
                porFuncion[c->nombre].push_back(&e);
        for (const auto& [funcion, lista] : porFuncion) {
            bool devuelta = false;
            for (const Escritura* e : lista)
                devuelta = devuelta || EnDestructor(l, *CuerpoDe(l, e->i), e->i);
            if (devuelta)
                continue;
            const Escritura& ultima = *lista.back();
            // a value saved from it in this function (or in the member
            // initializers before its body): x = v, x(v), x{v}
            bool guardado = false;
            if (ultima.asigna && ultima.valor.size() == 1 && EsInicioId(ultima.valor[0][0])) {
                const std::string& x = ultima.valor[0];
                const auto& f = l.fichas;
                for (const Cuerpo& c : l.cuerpos) {
                    if (c.nombre != funcion)
                        continue;
                    for (size_t m = c.desde > 80 ? c.desde - 80 : 0; m + 3 < c.hasta && !guardado; ++m)
                        guardado = f[m] == x && ((f[m + 1] == "=" && f[m + 2] == v.nombre) ||
                                                 ((f[m + 1] == "(" || f[m + 1] == "{") && f[m + 2] == v.nombre &&
                                                  (f[m + 3] == ")" || f[m + 3] == "}")));
                }
            }
            if (!guardado && !inicial(ultima))
                faltas.push_back(donde + "marcada como puesta y devuelta, y " + funcion + " (" + en(ultima) +
                                 ") la deja puesta");
        }
    }
}

} // namespace

Lectura Lee(const std::string& archivo, const std::string& texto)
{
    return Lector(archivo, Tokeniza(texto)).Lee();
}

std::vector<std::string> Revisa(const std::vector<Lectura>& lecturas)
{
    std::set<std::string> todas;
    for (const Lectura& l : lecturas)
        todas.insert(l.reiniciadas.begin(), l.reiniciadas.end());
    std::vector<std::string> faltas;
    for (const Lectura& l : lecturas)
        for (const Variable& v : l.variables) {
            const std::string donde = v.archivo + ":" + std::to_string(v.linea) + ": " + v.nombre + ": ";
            if (!v.marcada) {
                faltas.push_back(donde + "sin marca: ni se reinicia con la operación ni se lee una vez al inicio");
                continue;
            }
            if (v.marca == "operación" || v.marca == "operacion") {
                const bool puesta = v.interna ? l.reiniciadas.count(v.nombre) : todas.count(v.nombre);
                if (v.local)
                    faltas.push_back(donde + "un static de función no se reinicia con la operación");
                else if (!puesta)
                    faltas.push_back(donde + "marcada de operación y ningún reinicio registrado la pone");
                continue;
            }
            if (v.marca.rfind("proceso:", 0) == 0 && Recorta(v.marca.substr(8)).size() >= 3) {
                Juzga(lecturas, v, donde, faltas);
                continue;
            }
            if (v.marca.rfind("llamada:", 0) == 0) {
                // the call it belongs to sets it each time, before it is read
                const std::string funcion = Recorta(v.marca.substr(8));
                bool puesta = false;
                for (const Lectura& otra : lecturas) {
                    const auto f = otra.asignadas.find(funcion);
                    puesta = puesta || (f != otra.asignadas.end() && f->second.count(v.nombre));
                }
                if (v.local)
                    faltas.push_back(donde + "un static de función no es de una llamada de otra");
                else if (funcion.empty() || !puesta)
                    faltas.push_back(donde + "marcada de llamada y " + (funcion.empty() ? "sin función" : funcion) +
                                     " no la pone");
                continue;
            }
            faltas.push_back(donde + "marca desconocida '" + v.marca +
                             "' (se espera 'operación', 'proceso: <por qué>' o 'llamada: <función>')");
        }
    return faltas;
}

std::map<std::string, std::vector<std::string>> SinJuzgar(const std::vector<Lectura>& lecturas)
{
    std::map<std::string, std::vector<std::string>> r;
    for (const Lectura& l : lecturas)
        for (const Variable& v : l.variables) {
            std::set<std::string> tomadores;
            if (v.marcada && v.marca.rfind("proceso:", 0) == 0 && QueDice(v.marca, tomadores) == Dicho::Otro)
                r[Recorta(v.marca.substr(8))].push_back(v.archivo + ":" + std::to_string(v.linea) + " " + v.nombre);
        }
    return r;
}

} // namespace estado
