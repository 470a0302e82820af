#include "GrafoObjetos.h"

#include <algorithm>
#include <cstring>
#include <cxxabi.h>
#include <deque>
#include <elf.h>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace alcance {

namespace {

// A read-only view of a whole file.
class TMapa {
public:
    explicit TMapa(const std::string& ruta)
    {
        const int fd = ::open(ruta.c_str(), O_RDONLY);
        if (fd < 0)
            return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                datos_ = static_cast<const char*>(p);
                tam_ = size_t(st.st_size);
            }
        }
        ::close(fd);
    }
    ~TMapa()
    {
        if (datos_)
            ::munmap(const_cast<char*>(datos_), tam_);
    }
    TMapa(const TMapa&) = delete;
    TMapa& operator=(const TMapa&) = delete;
    const char* Datos() const { return datos_; }
    size_t Tam() const { return tam_; }

private:
    const char* datos_ = nullptr;
    size_t tam_ = 0;
};

bool Empieza(const std::string& s, const char* p)
{
    return s.rfind(p, 0) == 0;
}

// Sections whose relocations are no reference of the program's own: unwind
// tables, exception tables, notes (debug sections are not loaded at all and
// are skipped by their flags).
bool SeccionIgnorada(const std::string& nombre)
{
    return nombre == ".eh_frame" || Empieza(nombre, ".gcc_except_table") || Empieza(nombre, ".note") ||
           Empieza(nombre, ".debug") || nombre == ".comment" || Empieza(nombre, ".stack");
}

// Sections the loader itself runs: the static initialisers and finalisers.
bool SeccionArranque(const std::string& nombre)
{
    return Empieza(nombre, ".init_array") || Empieza(nombre, ".fini_array") ||
           Empieza(nombre, ".preinit_array") || Empieza(nombre, ".ctors") || Empieza(nombre, ".dtors");
}

// A relocation whose place is relative to the instruction (x86-64: the
// addend carries -4 for the four bytes of the displacement).
bool RelativaX86(unsigned tipo)
{
    switch (tipo) {
    case R_X86_64_PC32:
    case R_X86_64_PLT32:
    case R_X86_64_GOTPCREL:
    case R_X86_64_GOTPCRELX:
    case R_X86_64_REX_GOTPCRELX:
    case R_X86_64_PC64:
    case R_X86_64_GOTPC32:
    case R_X86_64_GOTPCREL64:
        return true;
    default:
        return false;
    }
}

struct TIntervalo {
    uint64_t inicio = 0, fin = 0;
    int nodo = -1;
    bool funcion = false;
};

} // namespace

struct TGrafo::TDatos {
    struct TNodo {
        std::string simbolo;
        int objeto = -1;
        bool funcion = false;
        bool reportable = false;   // a strong function of a product source
        bool raiz = false;
        bool metallamada = false;  // moc's qt_static_metacall
        bool local = false;        // internal linkage
    };
    std::vector<TNodo> nodos;
    std::vector<int> padre;
    std::vector<std::pair<int, int>> aristas;
    // references by name, resolved once every object is read
    std::vector<std::pair<int, int>> pendientes;   // node, name id
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> nombres;
    std::unordered_map<int, int> fuertes, debiles;  // name id -> node
    std::vector<std::string> objetos, fuentes;
    std::vector<std::string> sinResolver;
    std::unordered_map<std::string, std::set<std::string>> referencias;

    int Id(const std::string& n)
    {
        auto [it, nuevo] = ids.try_emplace(n, int(nombres.size()));
        if (nuevo)
            nombres.push_back(n);
        return it->second;
    }
    int Nuevo(const std::string& simbolo, int objeto)
    {
        TNodo n;
        n.simbolo = simbolo;
        n.objeto = objeto;
        nodos.push_back(std::move(n));
        padre.push_back(int(padre.size()));
        return int(nodos.size()) - 1;
    }
    int Raiz(int x) const
    {
        while (padre[x] != x)
            x = padre[x];
        return x;
    }
    int Raiz(int x)
    {
        while (padre[x] != x) {
            padre[x] = padre[padre[x]];
            x = padre[x];
        }
        return x;
    }
    void Une(int a, int b)
    {
        a = Raiz(a);
        b = Raiz(b);
        if (a != b)
            padre[b] = a;
    }
};

TGrafo::TGrafo() : d_(std::make_unique<TDatos>()) {}
TGrafo::~TGrafo() = default;

std::string Desenreda(const std::string& simbolo)
{
    int estado = 0;
    char* r = abi::__cxa_demangle(simbolo.c_str(), nullptr, nullptr, &estado);
    if (estado != 0 || !r)
        return simbolo;
    std::string s(r);
    std::free(r);
    return s;
}

bool TGrafo::Lee(const std::string& ruta, const std::string& fuente, bool generado,
                 std::string& error)
{
    TDatos& d = *d_;
    TMapa mapa(ruta);
    const char* base = mapa.Datos();
    if (!base || mapa.Tam() < sizeof(Elf64_Ehdr)) {
        error = ruta + ": no se pudo leer";
        return false;
    }
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
    if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64 ||
        eh->e_type != ET_REL) {
        error = ruta + ": no es un objeto ELF de 64 bits reubicable";
        return false;
    }
    if (eh->e_machine != EM_X86_64) {
        error = ruta + ": arquitectura " + std::to_string(eh->e_machine) +
                " sin lectura de sus llamadas (solo x86-64)";
        return false;
    }
    if (eh->e_shoff + uint64_t(eh->e_shnum) * sizeof(Elf64_Shdr) > mapa.Tam()) {
        error = ruta + ": cabeceras de sección truncadas";
        return false;
    }
    const auto* sh = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
    const int nsec = eh->e_shnum;
    const char* shstr = base + sh[eh->e_shstrndx].sh_offset;
    auto nombreSeccion = [&](int i) { return std::string(shstr + sh[i].sh_name); };

    const int obj = int(d.objetos.size());
    d.objetos.push_back(ruta);
    d.fuentes.push_back(fuente);

    // the symbol table
    const Elf64_Sym* sims = nullptr;
    size_t nsims = 0;
    const char* strtab = nullptr;
    for (int i = 0; i < nsec; ++i)
        if (sh[i].sh_type == SHT_SYMTAB) {
            sims = reinterpret_cast<const Elf64_Sym*>(base + sh[i].sh_offset);
            nsims = sh[i].sh_size / sizeof(Elf64_Sym);
            strtab = base + sh[sh[i].sh_link].sh_offset;
        }
    if (!sims) {
        error = ruta + ": sin tabla de símbolos";
        return false;
    }

    // a node for every defined function or data object; aliases (one place,
    // several names: a constructor's two variants) are one node
    std::vector<int> nodoSimbolo(nsims, -1);
    std::vector<std::vector<TIntervalo>> intervalos(static_cast<size_t>(nsec));
    std::map<std::pair<int, uint64_t>, int> lugares;
    for (size_t k = 1; k < nsims; ++k) {
        const Elf64_Sym& s = sims[k];
        const int tipo = ELF64_ST_TYPE(s.st_info);
        if (tipo != STT_FUNC && tipo != STT_OBJECT)
            continue;
        if (s.st_shndx == SHN_UNDEF || s.st_shndx >= SHN_LORESERVE || s.st_shndx >= nsec)
            continue;
        const std::string nombre = strtab + s.st_name;
        const int liga = ELF64_ST_BIND(s.st_info);
        int n = -1;
        if (liga == STB_LOCAL) {
            n = d.Nuevo(nombre, obj);
            d.nodos[size_t(n)].local = true;
        } else {
            const int id = d.Id(nombre);
            auto& mapaNombre = liga == STB_GLOBAL ? d.fuertes : d.debiles;
            auto it = mapaNombre.find(id);
            if (it == mapaNombre.end()) {
                n = d.Nuevo(nombre, obj);
                mapaNombre.emplace(id, n);
            } else {
                n = it->second;
            }
            if (liga == STB_GLOBAL && nombre == "main")
                d.nodos[size_t(n)].raiz = true;
        }
        TDatos::TNodo& nodo = d.nodos[size_t(n)];
        if (tipo == STT_FUNC) {
            nodo.funcion = true;
            if (liga != STB_WEAK && liga != STB_GNU_UNIQUE && !generado) {
                nodo.reportable = true;
                nodo.objeto = obj;
                nodo.simbolo = nombre;
            }
            if (nombre.find("qt_static_metacall") != std::string::npos)
                nodo.metallamada = true;
        }
        nodoSimbolo[k] = n;
        auto [it, nuevo] = lugares.try_emplace({int(s.st_shndx), s.st_value}, n);
        if (!nuevo && tipo == STT_FUNC)
            d.Une(it->second, n);
        if (s.st_size > 0)
            intervalos[s.st_shndx].push_back({s.st_value, s.st_value + s.st_size, n, tipo == STT_FUNC});
    }
    for (auto& v : intervalos)
        std::sort(v.begin(), v.end(),
                  [](const TIntervalo& a, const TIntervalo& b) { return a.inicio < b.inicio; });

    // the part of a section no symbol covers (jump tables, literals, the
    // loader's lists): one node a section
    std::vector<int> anonimo(static_cast<size_t>(nsec), -1);
    auto nodoAnonimo = [&](int sec) {
        if (anonimo[size_t(sec)] < 0) {
            anonimo[size_t(sec)] = d.Nuevo(nombreSeccion(sec), obj);
            if (SeccionArranque(nombreSeccion(sec)))
                d.nodos.back().raiz = true;
        }
        return anonimo[size_t(sec)];
    };
    // the symbol covering a place (the latest starting at or before it;
    // overlapping symbols are aliases or a few nested objects)
    auto contiene = [&](int sec, uint64_t off) -> const TIntervalo* {
        const auto& v = intervalos[size_t(sec)];
        auto it = std::upper_bound(v.begin(), v.end(), off,
                                   [](uint64_t o, const TIntervalo& x) { return o < x.inicio; });
        for (int k = 0; k < 4 && it != v.begin(); ++k) {
            --it;
            if (off < it->fin)
                return &*it;
        }
        return nullptr;
    };
    auto empiezaEn = [&](int sec, uint64_t off, bool soloFunciones) -> const TIntervalo* {
        const auto& v = intervalos[size_t(sec)];
        auto it = std::lower_bound(v.begin(), v.end(), off,
                                   [](const TIntervalo& x, uint64_t o) { return x.inicio < o; });
        for (; it != v.end() && it->inicio == off; ++it)
            if (it->funcion || !soloFunciones)
                return &*it;
        return nullptr;
    };

    // the places a relocation fills, per section (their bytes are no
    // displacement of the code's own)
    std::vector<std::vector<uint64_t>> reubicados(static_cast<size_t>(nsec));
    for (int i = 0; i < nsec; ++i) {
        if (sh[i].sh_type != SHT_RELA)
            continue;
        const int destino = int(sh[i].sh_info);
        if (destino > 0 && destino < nsec && (sh[destino].sh_flags & SHF_EXECINSTR)) {
            const auto* rel = reinterpret_cast<const Elf64_Rela*>(base + sh[i].sh_offset);
            for (size_t r = 0; r < sh[i].sh_size / sizeof(Elf64_Rela); ++r)
                reubicados[size_t(destino)].push_back(rel[r].r_offset);
        }
        if (destino <= 0 || destino >= nsec || !(sh[destino].sh_flags & SHF_ALLOC))
            continue;
        const std::string nombreDestino = nombreSeccion(destino);
        if (SeccionIgnorada(nombreDestino))
            continue;
        const bool codigoOrigen = sh[destino].sh_flags & SHF_EXECINSTR;
        const auto* rel = reinterpret_cast<const Elf64_Rela*>(base + sh[i].sh_offset);
        const size_t nrel = sh[i].sh_size / sizeof(Elf64_Rela);
        for (size_t r = 0; r < nrel; ++r) {
            const size_t ks = ELF64_R_SYM(rel[r].r_info);
            const unsigned tipoRel = unsigned(ELF64_R_TYPE(rel[r].r_info));
            if (ks == 0 || ks >= nsims)
                continue;
            const TIntervalo* en = contiene(destino, rel[r].r_offset);
            const int origen = en ? en->nodo : nodoAnonimo(destino);
            const Elf64_Sym& s = sims[ks];
            const int tipo = ELF64_ST_TYPE(s.st_info);
            if (tipo == STT_SECTION) {
                const int sec = s.st_shndx;
                if (sec <= 0 || sec >= nsec || !(sh[sec].sh_flags & SHF_ALLOC) ||
                    SeccionIgnorada(nombreSeccion(sec)))
                    continue;
                const bool relativa = RelativaX86(tipoRel);
                const int64_t a = rel[r].r_addend + (relativa ? 4 : 0);
                if (a < 0)
                    continue;
                if (sh[sec].sh_flags & SHF_EXECINSTR) {
                    if (const TIntervalo* f = empiezaEn(sec, uint64_t(a), true)) {
                        d.aristas.emplace_back(origen, f->nodo);
                        continue;
                    }
                    const TIntervalo* dentro = contiene(sec, uint64_t(a));
                    // a label inside a function: its own jumps, or a jump
                    // table of literals beside it
                    if (dentro && (dentro->nodo == origen || !en || !codigoOrigen))
                        continue;
                    std::ostringstream m;
                    m << ruta << ": una referencia de " << nombreSeccion(destino) << "+0x" << std::hex
                      << rel[r].r_offset << " a " << nombreSeccion(sec) << "+0x" << a
                      << (dentro ? " cae dentro de " + Desenreda(d.nodos[size_t(dentro->nodo)].simbolo)
                                 : std::string(" no cae en ninguna función"))
                      << " (no se sabe qué función nombra)";
                    d.sinResolver.push_back(m.str());
                    continue;
                }
                // data: the object covering the place (an instruction's
                // immediate after the displacement moves it a few bytes)
                const TIntervalo* obj2 = contiene(sec, uint64_t(a));
                for (int extra = 1; !obj2 && relativa && extra <= 8; ++extra)
                    obj2 = empiezaEn(sec, uint64_t(a + extra), false);
                d.aristas.emplace_back(origen, obj2 ? obj2->nodo : nodoAnonimo(sec));
                continue;
            }
            if (tipo != STT_FUNC && tipo != STT_OBJECT && tipo != STT_NOTYPE && tipo != STT_TLS &&
                tipo != STT_GNU_IFUNC)
                continue;
            if (ELF64_ST_BIND(s.st_info) == STB_LOCAL) {
                if (nodoSimbolo[ks] >= 0)
                    d.aristas.emplace_back(origen, nodoSimbolo[ks]);
                else if (s.st_shndx != SHN_UNDEF && s.st_shndx < nsec)
                    d.aristas.emplace_back(origen, nodoAnonimo(s.st_shndx));
                continue;
            }
            d.pendientes.emplace_back(origen, d.Id(strtab + s.st_name));
        }
    }

    // A call or an address taken of a function of the same section needs
    // no relocation: the assembler wrote its displacement. Those are read
    // from the code: a call or jump (E8/E9 rel32) or a load of an address
    // (lea rip-relative) whose target is exactly the start of a function of
    // the section, at a place no relocation fills.
    for (int sec = 1; sec < nsec; ++sec) {
        if (!(sh[sec].sh_flags & SHF_EXECINSTR) || sh[sec].sh_type != SHT_PROGBITS || intervalos[size_t(sec)].empty())
            continue;
        auto& fijos = reubicados[size_t(sec)];
        std::sort(fijos.begin(), fijos.end());
        auto reubicado = [&fijos](uint64_t off) { return std::binary_search(fijos.begin(), fijos.end(), off); };
        const auto* codigo = reinterpret_cast<const unsigned char*>(base + sh[sec].sh_offset);
        const uint64_t tam = sh[sec].sh_size;
        for (const TIntervalo& f : intervalos[size_t(sec)]) {
            if (!f.funcion)
                continue;
            for (uint64_t p = f.inicio; p + 5 <= f.fin && p + 5 <= tam; ++p) {
                uint64_t desp = 0, siguiente = 0;
                if ((codigo[p] == 0xE8 || codigo[p] == 0xE9) && !reubicado(p + 1)) {
                    desp = p + 1;
                    siguiente = p + 5;
                } else if (p + 7 <= f.fin && (codigo[p] & 0xF8) == 0x48 && codigo[p + 1] == 0x8D &&
                           (codigo[p + 2] & 0xC7) == 0x05 && !reubicado(p + 3)) {
                    desp = p + 3;
                    siguiente = p + 7;
                } else {
                    continue;
                }
                int32_t rel32 = 0;
                std::memcpy(&rel32, codigo + desp, 4);
                const int64_t destino = int64_t(siguiente) + rel32;
                if (destino < 0 || uint64_t(destino) >= tam || uint64_t(destino) == f.inicio)
                    continue;
                if (const TIntervalo* g = empiezaEn(sec, uint64_t(destino), true))
                    d.aristas.emplace_back(f.nodo, g->nodo);
            }
        }
    }
    return true;
}

void TGrafo::LeeReferencias(const std::string& ruta, const std::string& quien)
{
    TMapa mapa(ruta);
    const char* base = mapa.Datos();
    if (!base || mapa.Tam() < sizeof(Elf64_Ehdr))
        return;
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
    if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64 ||
        eh->e_shoff + uint64_t(eh->e_shnum) * sizeof(Elf64_Shdr) > mapa.Tam())
        return;
    const auto* sh = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
    for (int i = 0; i < eh->e_shnum; ++i) {
        if (sh[i].sh_type != SHT_SYMTAB)
            continue;
        const auto* sims = reinterpret_cast<const Elf64_Sym*>(base + sh[i].sh_offset);
        const char* strtab = base + sh[sh[i].sh_link].sh_offset;
        for (size_t k = 1; k < sh[i].sh_size / sizeof(Elf64_Sym); ++k)
            if (sims[k].st_shndx == SHN_UNDEF && ELF64_ST_BIND(sims[k].st_info) != STB_LOCAL)
                d_->referencias[strtab + sims[k].st_name].insert(quien);
    }
}

std::string FuenteDeObjeto(const std::string& objeto, const std::string& raizBinaria)
{
    std::string r = objeto;
    if (!raizBinaria.empty() && Empieza(r, raizBinaria.c_str())) {
        r = r.substr(raizBinaria.size());
        while (!r.empty() && r[0] == '/')
            r.erase(0, 1);
    }
    const size_t cm = r.find("CMakeFiles/");
    if (cm == std::string::npos)
        return {};
    const size_t dir = r.find(".dir/", cm);
    if (dir == std::string::npos || r.size() < 2 || r.compare(r.size() - 2, 2, ".o") != 0)
        return {};
    std::string rel = r.substr(dir + 5, r.size() - 2 - (dir + 5));
    while (Empieza(rel, "./"))
        rel.erase(0, 2);
    return r.substr(0, cm) + rel;
}

namespace {

// "(anonymous namespace)::" spelled out gets in the way of finding the
// parameter list.
std::string SinAnonimo(std::string s)
{
    const std::string a = "(anonymous namespace)::";
    for (size_t p; (p = s.find(a)) != std::string::npos;)
        s.erase(p, a.size());
    return s;
}

// Walks a demangled name keeping the depth of its template arguments,
// parentheses and braces ("{lambda(int)#1}"); an operator's own symbol is
// skipped ("operator<", "operator()"). The callback sees each character with
// its depths (0 for all three: the top) and stops the walk by returning
// true; the walk returns where it stopped.
template <typename F>
size_t Recorre(const std::string& s, F&& f)
{
    int angulos = 0, parentesis = 0, llaves = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 8, "operator") == 0 && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1])))) {
            i += 8;
            if (s.compare(i, 2, "()") == 0)
                ++i;
            else
                while (i + 1 < s.size() && s[i + 1] != '(' &&
                       std::string("<>=!+-*/%^&|~[],").find(s[i + 1]) != std::string::npos)
                    ++i;
            continue;
        }
        const char c = s[i];
        if (c == '<')
            ++angulos;
        else if (c == '>')
            --angulos;
        else if (c == '(')
            ++parentesis;
        else if (c == ')')
            --parentesis;
        else if (c == '{')
            ++llaves;
        else if (c == '}')
            --llaves;
        const bool arriba = angulos == 0 && llaves == 0;
        if (f(i, c, arriba, parentesis))
            return i;
    }
    return std::string::npos;
}

// The qualified name without its return type (a template function's,
// "decltype (...)" included) and without its parameter list and qualifiers.
std::string NombreSinParametros(const std::string& nombre)
{
    const std::string s = SinAnonimo(nombre);
    size_t ultima = std::string::npos;
    Recorre(s, [&](size_t i, char c, bool arriba, int par) {
        if (c == '(' && arriba && par == 1)
            ultima = i;
        return false;
    });
    std::string q = ultima == std::string::npos ? s : s.substr(0, ultima);
    // the return type ends at the last blank at the top (an operator's
    // blank, "operator new", is the name's)
    size_t blanco = std::string::npos;
    Recorre(q, [&](size_t i, char c, bool arriba, int par) {
        if (c == ' ' && arriba && par == 0 && !(i >= 8 && q.compare(i - 8, 8, "operator") == 0))
            blanco = i;
        return false;
    });
    return blanco == std::string::npos ? q : q.substr(blanco + 1);
}

std::vector<std::string> Componentes(const std::string& q)
{
    std::vector<std::string> r;
    size_t inicio = 0;
    Recorre(q, [&](size_t i, char c, bool arriba, int par) {
        if (c == ':' && arriba && par == 0 && i + 1 < q.size() && q[i + 1] == ':' && i >= inicio) {
            r.push_back(q.substr(inicio, i - inicio));
            inicio = i + 2;
        }
        return false;
    });
    r.push_back(q.substr(std::min(inicio, q.size())));
    return r;
}

// The function a lambda or a local class of `nombre` lives in, as that
// function's own name reads ("F(int) const"), or empty.
std::string FuncionQueLaContiene(const std::string& nombre)
{
    const std::string s = SinAnonimo(nombre);
    // the return type is not the name's
    const std::string q = NombreSinParametros(nombre);
    const size_t desde = s.find(q);
    std::string madre;
    Recorre(s, [&](size_t i, char c, bool arriba, int par) {
        if (i < desde || c != ')' || !arriba || par != 0)
            return false;
        size_t j = i + 1;
        for (const char* x : {" const", " &&", " &"})
            if (s.compare(j, std::strlen(x), x) == 0)
                j += std::strlen(x);
        if (s.compare(j, 2, "::") != 0)
            return false;
        madre = s.substr(desde, j - desde);
        return true;
    });
    return madre;
}

// A function template's instance or a member of a class template's (a
// lambda is its function's).
bool EsPlantilla(const std::string& nombre)
{
    const std::string madre = FuncionQueLaContiene(nombre);
    if (!madre.empty())
        return EsPlantilla(madre);
    return NombreSinParametros(nombre).find('<') != std::string::npos;
}

bool EsCostura(const std::string& nombre)
{
    if (nombre.find(std::string("[abi:") + kNamespaceCostura + "]") != std::string::npos)
        return true;
    const std::vector<std::string> c = Componentes(NombreSinParametros(nombre));
    for (size_t i = 0; i + 1 < c.size(); ++i)
        if (c[i] == kNamespaceCostura)
            return true;
    return false;
}

// A constructor, destructor or assignment of a class of the unit that its
// source does not write: the compiler's own.
bool MiembroImplicito(const std::string& texto, const std::string& nombre)
{
    const std::vector<std::string> c = Componentes(NombreSinParametros(nombre));
    if (c.size() < 2)
        return false;
    const std::string& clase = c[c.size() - 2];
    const std::string& miembro = c.back();
    if (clase.empty() || clase.find('<') != std::string::npos ||
        clase.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
            std::string::npos)
        return false;
    const std::string x = "\\b" + clase;
    const std::string copia = "\\(\\s*(const\\s+" + clase + "\\s*&|" + clase + "\\s+const\\s*&|" + clase + "\\s*&&)";
    std::string patron;
    if (miembro == "~" + clase)
        patron = "~\\s*" + clase + "\\s*\\(";
    else if (miembro == clase) {
        const std::string p = SinAnonimo(nombre);
        if (p.size() >= 2 && p.compare(p.size() - 2, 2, "()") == 0)
            patron = x + "\\s*\\(\\s*\\)\\s*(:|\\{|=|noexcept)";
        else if (p.find(clase + " const&)") != std::string::npos || p.find(clase + "&&)") != std::string::npos)
            patron = x + "\\s*" + copia;
        else
            return false;
    } else if (miembro == "operator=")
        patron = "operator\\s*=\\s*" + copia;
    else
        return false;
    return !std::regex_search(texto, std::regex(patron));
}

} // namespace

int LineaDeDefinicion(const std::string& texto, const std::string& nombre)
{
    std::string base = FuncionQueLaContiene(nombre);
    const std::vector<std::string> c = Componentes(NombreSinParametros(base.empty() ? nombre : base));
    if (c.empty() || c.back().empty())
        return 0;
    const std::string ultimo = c.back();
    const std::string dos = c.size() >= 2 ? c[c.size() - 2] + "::" + ultimo : std::string();
    auto identificador = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
    std::istringstream in(texto);
    std::string linea;
    int n = 0, suelta = 0;
    while (std::getline(in, linea)) {
        ++n;
        if (!dos.empty()) {
            const size_t p = linea.find(dos + "(");
            if (p != std::string::npos && (p == 0 || !identificador(linea[p - 1])))
                return n;
        }
        if (suelta == 0) {
            const size_t p = linea.find(ultimo + "(");
            std::string t = linea;
            while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
                t.pop_back();
            if (p != std::string::npos && (p == 0 || !identificador(linea[p - 1])) &&
                (t.empty() || t.back() != ';') && linea.find("//") != 0)
                suelta = n;
        }
    }
    return suelta;
}

TResultado TGrafo::Alcance(const std::string& raizFuentes) const
{
    TDatos& d = *d_;
    TResultado res;
    res.objetos = int(d.objetos.size());
    res.sinResolver = d.sinResolver;

    // a name defined strongly and weakly is one function
    for (auto [id, n] : d.debiles) {
        auto it = d.fuertes.find(id);
        if (it != d.fuertes.end())
            d.Une(it->second, n);
    }
    const size_t nn = d.nodos.size();
    std::vector<std::vector<int>> ady(nn);
    auto agrega = [&](int a, int b) {
        a = d.Raiz(a);
        b = d.Raiz(b);
        if (a != b)
            ady[size_t(a)].push_back(b);
    };
    for (auto [a, b] : d.aristas)
        agrega(a, b);
    for (auto [a, id] : d.pendientes) {
        if (auto it = d.fuertes.find(id); it != d.fuertes.end())
            agrega(a, it->second);
        else if (auto jt = d.debiles.find(id); jt != d.debiles.end())
            agrega(a, jt->second);
    }
    // what a representative stands for
    std::vector<char> raiz(nn, 0), meta(nn, 0);
    for (size_t i = 0; i < nn; ++i) {
        const int r = d.Raiz(int(i));
        if (d.nodos[i].raiz)
            raiz[size_t(r)] = 1;
        if (d.nodos[i].metallamada)
            meta[size_t(r)] = 1;
    }
    auto recorre = [&](bool conMeta) {
        std::vector<char> visto(nn, 0);
        std::deque<int> cola;
        for (size_t i = 0; i < nn; ++i)
            if (raiz[i]) {
                visto[i] = 1;
                cola.push_back(int(i));
            }
        while (!cola.empty()) {
            const int x = cola.front();
            cola.pop_front();
            if (!conMeta && meta[size_t(x)])
                continue;
            for (int y : ady[size_t(x)])
                if (!visto[size_t(y)]) {
                    visto[size_t(y)] = 1;
                    cola.push_back(y);
                }
        }
        return visto;
    };
    const std::vector<char> alcanzado = recorre(true);
    const std::vector<char> sinMeta = recorre(false);
    for (size_t i = 0; i < nn; ++i)
        res.raices += raiz[i];

    // the product's functions, one per representative
    std::vector<int> propias;
    std::vector<char> visto(nn, 0);
    for (size_t i = 0; i < nn; ++i)
        if (d.nodos[i].reportable) {
            const int r = d.Raiz(int(i));
            if (!visto[size_t(r)]) {
                visto[size_t(r)] = 1;
                propias.push_back(int(i));
            }
        }
    res.funciones = int(propias.size());

    // The variants of one constructor or destructor (complete, base,
    // deleting) are one function as written: reached when any is (the
    // deleting destructor of an abstract class has no caller at all).
    auto llave = [&](int i, const std::string& nombre) {
        return d.nodos[size_t(i)].local ? std::to_string(d.nodos[size_t(i)].objeto) + "|" + nombre : nombre;
    };
    std::set<std::string> alcanzadas;
    for (int i : propias)
        if (alcanzado[size_t(d.Raiz(i))])
            alcanzadas.insert(llave(i, Desenreda(d.nodos[size_t(i)].simbolo)));
    std::set<std::string> fuera;   // unreached, demangled
    std::vector<std::pair<int, std::string>> candidatas;
    for (int i : propias) {
        const int r = d.Raiz(i);
        const std::string& s = d.nodos[size_t(i)].simbolo;
        // thunks follow their function; the loader's own
        if (Empieza(s, "_ZTh") || Empieza(s, "_ZTv") || Empieza(s, "_ZTc") ||
            Empieza(s, "_GLOBAL__"))
            continue;
        const std::string nombre = Desenreda(s);
        if (Empieza(nombre, "__static_initialization_and_destruction"))
            continue;
        // a template the unit instantiated for its own types (a lambda's
        // slot object, a header's static inline) is the library's, not ours
        if (d.nodos[size_t(i)].local && EsPlantilla(nombre))
            continue;
        if (EsCostura(nombre)) {
            ++res.costuras;
            continue;
        }
        if (!alcanzado[size_t(r)]) {
            if (alcanzadas.count(llave(i, nombre)))
                continue;
            fuera.insert(nombre);
            candidatas.emplace_back(i, nombre);
        } else if (!sinMeta[size_t(r)]) {
            res.soloPorNombre.push_back(nombre);
        }
    }
    // every name of a function (a constructor's variants), for who calls it
    std::vector<std::vector<std::string>> alias(nn);
    for (size_t x = 0; x < nn; ++x)
        if (d.nodos[x].funcion && !alcanzado[size_t(d.Raiz(int(x)))])
            alias[size_t(d.Raiz(int(x)))].push_back(d.nodos[x].simbolo);
    std::vector<char> nombrada(nn, 0);
    for (size_t x = 0; x < nn; ++x)
        for (int y : ady[x])
            nombrada[size_t(y)] = 1;
    std::map<std::string, std::string> textos;
    for (auto& [i, nombre] : candidatas) {
        // a lambda of a function nobody reaches is that function's
        const std::string madre = FuncionQueLaContiene(nombre);
        if (!madre.empty() && fuera.count(madre))
            continue;
        TFuncion f;
        f.nombre = nombre;
        f.simbolo = d.nodos[size_t(i)].simbolo;
        const int obj = d.nodos[size_t(i)].objeto;
        f.objeto = d.objetos[size_t(obj)];
        f.fuente = d.fuentes[size_t(obj)];
        std::set<std::string> pruebas;
        for (const std::string& alias : alias[size_t(d.Raiz(i))])
            if (auto it = d.referencias.find(alias); it != d.referencias.end())
                pruebas.insert(it->second.begin(), it->second.end());
        f.pruebas.assign(pruebas.begin(), pruebas.end());
        if (!f.fuente.empty()) {
            auto it = textos.find(f.fuente);
            if (it == textos.end()) {
                std::ifstream in(raizFuentes + "/" + f.fuente);
                std::stringstream ss;
                ss << in.rdbuf();
                it = textos.emplace(f.fuente, ss.str()).first;
            }
            f.linea = LineaDeDefinicion(it->second, nombre);
        }
        // a unit's function not written in its source (a member the
        // compiler wrote, a header's static) follows whoever names it; it is
        // named itself only when nothing names it at all
        if (d.nodos[size_t(i)].local &&
            ((f.linea == 0 && nombrada[size_t(d.Raiz(i))]) ||
             (!f.fuente.empty() && MiembroImplicito(textos[f.fuente], nombre))))
            continue;
        res.inalcanzables.push_back(std::move(f));
    }
    std::sort(res.inalcanzables.begin(), res.inalcanzables.end(),
              [](const TFuncion& a, const TFuncion& b) {
                  return std::tie(a.fuente, a.linea, a.nombre) < std::tie(b.fuente, b.linea, b.nombre);
              });
    std::sort(res.soloPorNombre.begin(), res.soloPorNombre.end());
    return res;
}

} // namespace alcance
