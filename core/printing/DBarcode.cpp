/*
 * Encodes a text as a barcode and draws it. CodificaBarras brings the text to the form its style
 * needs, runs the optional check step and collects pointers to table symbols; ElementosBarras
 * turns those into runs of bars and spaces. TDozaBarcode holds the properties and goes through
 * Codifica and Prepara each time, whether it hands out a symbol, renders a bitmap or paints. The
 * tables are function statics that never change once built, which is what keeps the collected
 * pointers valid.
 */
#include "core/printing/DBarcode.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace {

// --- symbol tables (built once, read only) ------------------------------------------

using Tabla = std::vector<TBarcodeSymbol>;

// A cuenta of 0 means the symbol has the usual number of elements of its style; another number
// overrides it in ElementosBarras. Value -1 marks guards and the start and stop of interleaved 2
// of 5.
TBarcodeSymbol Simbolo(const QString& nombre, int valor, std::initializer_list<int> anchos, int cuenta = 0)
{
    TBarcodeSymbol s;
    s.Name = nombre;
    s.Value = valor;
    s.Count = cuenta;
    int i = 0;
    for (int a : anchos)
        s.Widths[i++] = std::uint8_t(a);
    return s;
}

// "nnwwn..." (narrow 1, wide 3) plus the narrow space between characters
TBarcodeSymbol Estrecho(const QString& nombre, int valor, const char* patron, bool separador)
{
    TBarcodeSymbol s;
    s.Name = nombre;
    s.Value = valor;
    int i = 0;
    for (const char* p = patron; *p; ++p)
        s.Widths[i++] = *p == 'w' ? 3 : 1;
    // The gap is an element of its own: 9 widths become 10 in Code 39 and 7 become 8 in Codabar,
    // the counts ElementosPorSimbolo returns. Interleaved 2 of 5 has no gap.
    if (separador)
        s.Widths[i++] = 1;
    return s;
}

// "212222": the widths as digits
TBarcodeSymbol Digitos(const QString& nombre, int valor, const char* patron, int cuenta = 0)
{
    TBarcodeSymbol s;
    s.Name = nombre;
    s.Value = valor;
    s.Count = cuenta;
    int i = 0;
    // Widths alternate bar and space, starting with a bar: "212222" is bar 2, space 1, bar 2,
    // space 2, bar 2, space 2, 11 modules in all.
    for (const char* p = patron; *p; ++p)
        s.Widths[i++] = std::uint8_t(*p - '0');
    return s;
}

const Tabla& TablaCode39()
{
    static const Tabla t = [] {
        const char* nombres = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
        const char* patrones[] = {
            "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn",
            "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw",
            "wnnnwwnnn", "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww",
            "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn",
            "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn",
            "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn",
            "nnnwnwnwn", "nwnnwnwnn"};
        Tabla r;
        // The position is the check value, 0 to 42. The closing "*" takes 0 because it has no part
        // in the modulo 43 sum; it must stay after "0", since PorValor returns the first match.
        for (int i = 0; i < 44; ++i)
            r.push_back(Estrecho(QString(QLatin1Char(nombres[i])), i == 43 ? 0 : i, patrones[i], true));
        return r;
    }();
    return t;
}

// The index is the symbol value, so the order must not change: 103 to 105 are the starts of sets
// A, B and C, and 106 is the stop, the one pattern with seven widths.
const char* const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Set 'A', 'B' or 'C'.
Tabla HazCode128(char juego)
{
    Tabla r;
    for (int v = 0; v < 107; ++v) {
        QString nombre;
        // Starts and stop get names from 0x80 up, outside the names the data symbols use. In set C
        // the values below 100 are named by two digits, so value 7 is "07".
        if (v >= 103)
            nombre = QString(QChar(0x80 + (v - 103)));
        else if (juego == 'C' && v < 100)
            nombre = QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        else if (v < 64)
            nombre = QString(QChar(0x20 + v));
        else if (v >= 96)
            nombre = QString(QChar(0x60 + (v - 96)));
        else if (juego == 'B' && v <= 94)
            nombre = QString(QChar(0x60 + (v - 64)));
        else if (juego == 'B')
            nombre = QString(QChar(0x1F));
        else
            nombre = QString(QChar(v - 64));
        r.push_back(Digitos(nombre, v, kCode128[v], v == 106 ? 7 : 0));
    }
    return r;
}

const Tabla& TablaCode128(char juego)
{
    static const Tabla a = HazCode128('A'), b = HazCode128('B'), c = HazCode128('C');
    // The first call builds all three sets, whichever one is asked for.
    return juego == 'A' ? a : juego == 'B' ? b : c;
}

const Tabla& TablaITF()
{
    static const Tabla t = [] {
        const char* patrones[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                  "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
        Tabla r;
        for (int d : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0})
            r.push_back(Estrecho(QString::number(d), d, patrones[d], false));
        // Start and stop are named by the characters 0 and 1, and their value -1 keeps
        // ElementosBarras from pairing them with a digit.
        r.push_back(Simbolo(QString(QChar(0)), -1, {1, 1, 1, 1}, 4));
        r.push_back(Simbolo(QString(QChar(1)), -1, {3, 1, 1}, 3));
        return r;
    }();
    return t;
}

const Tabla& TablaCodabar()
{
    static const Tabla t = [] {
        const char* nombres = "0123456789-$:/.+ABCD";
        const char* patrones[] = {"nnnnnww", "nnnnwwn", "nnnwnnw", "wwnnnnn", "nnwnnwn", "wnnnnwn", "nwnnnnw",
                                  "nwnnwnn", "nwwnnnn", "wnnwnnn", "nnnwwnn", "nnwwnnn", "wnnnwnw", "wnwnnnw",
                                  "wnwnwnn", "nnwnwnw", "nnwwnwn", "nwnwnnw", "nnnwnww", "nnnwwwn"};
        Tabla r;
        // The position is also the value for the modulo 16 check: digits 0 to 9, the signs 10 to
        // 15, and the start and stop letters A to D 16 to 19.
        for (int i = 0; i < 20; ++i)
            r.push_back(Estrecho(QString(QLatin1Char(nombres[i])), i, patrones[i], true));
        return r;
    }();
    return t;
}

// EAN/UPC digit sets: A (odd), B (even) start with a space, C ends with one.
const char* const kJuegoA[10] = {"03211", "02221", "02122", "01411", "01132",
                                 "01231", "01114", "01312", "01213", "03112"};
// The leading 0 is an empty bar, so the digit really begins with a space: "01123" is space 1, bar
// 1, space 2, bar 3. Each digit adds up to 7 modules.
const char* const kJuegoB[10] = {"01123", "01222", "02212", "01141", "02311",
                                 "01321", "04111", "02131", "03121", "02113"};
const char* const kJuegoC[10] = {"32110", "22210", "21220", "14110", "11320",
                                 "12310", "11140", "13120", "12130", "31120"};

// The ten digits of one EAN/UPC set, named prefijo and the digit.
void AgregaJuego(Tabla& r, const char* prefijo, const char* const (&juego)[10])
{
    for (int d = 0; d < 10; ++d)
        r.push_back(Digitos(QLatin1String(prefijo) + QString::number(d), d, juego[d]));
}

// The centre guard begins with an empty bar because it follows a left digit that ends in a bar.
// Value -1 is what makes ElementosBarras flag these elements as guard.
void Guardas(Tabla& r)
{
    r.push_back(Simbolo(QStringLiteral("SS"), -1, {1, 1, 1}, 3));
    r.push_back(Simbolo(QStringLiteral("CC"), -1, {0, 1, 1, 1, 1, 1}, 6));
    r.push_back(Simbolo(QStringLiteral("EE"), -1, {1, 1, 1}, 3));
}

const Tabla& TablaEAN()
{
    static const Tabla t = [] {
        Tabla r;
        AgregaJuego(r, "A", kJuegoA);
        AgregaJuego(r, "B", kJuegoB);
        AgregaJuego(r, "R", kJuegoC);
        Guardas(r);
        return r;
    }();
    return t;
}

// The left digits are named L here, not A as in the EAN table; ArmaSecuencia builds its names to
// match.
const Tabla& TablaUPCA()
{
    static const Tabla t = [] {
        Tabla r;
        AgregaJuego(r, "L", kJuegoA);
        AgregaJuego(r, "R", kJuegoC);
        Guardas(r);
        return r;
    }();
    return t;
}

const Tabla& TablaUPCE()
{
    static const Tabla t = [] {
        Tabla r;
        AgregaJuego(r, "O", kJuegoA);
        AgregaJuego(r, "E", kJuegoB);
        r.push_back(Simbolo(QStringLiteral("SS"), -1, {1, 1, 1}, 3));
        // In this table "CC" closes the symbol: after the empty bar come six modules, the number
        // Prepara sets as endGuardModules.
        r.push_back(Simbolo(QStringLiteral("CC"), -1, {0, 1, 1, 1, 1, 1, 1}, 7));
        // C1 opens a supplement and C2 separates its digits. Their value is 0, not -1, so they are
        // not flagged as guards.
        r.push_back(Simbolo(QStringLiteral("C1"), 0, {1, 1, 2}, 3));
        r.push_back(Simbolo(QStringLiteral("C2"), 0, {0, 1, 1}, 3));
        return r;
    }();
    return t;
}

const Tabla& TablaDe(TBarcodeStyle estilo)
{
    switch (estilo) {
    case bsCode128A:
        return TablaCode128('A');
    case bsCode128B:
        return TablaCode128('B');
    case bsCode128C:
        return TablaCode128('C');
    case bsCode25Interleaved:
        return TablaITF();
    case bsCodabar:
        return TablaCodabar();
    case bsEAN8:
    case bsEAN13:
        return TablaEAN();
    case bsUPCA:
        return TablaUPCA();
    case bsUPCE:
        return TablaUPCE();
    case bsCode39:
        break;
    }
    return TablaCode39();
}

// Elements of a symbol whose Count is 0. Code 39 and Codabar include the gap after the character;
// the default 5 fits the EAN/UPC digits, with their empty bar, and the interleaved digits.
int ElementosPorSimbolo(TBarcodeStyle estilo)
{
    switch (estilo) {
    case bsCode39:
        return 10;
    case bsCode128A:
    case bsCode128B:
    case bsCode128C:
        return 6;
    case bsCodabar:
        return 8;
    default:
        return 5;
    }
}

// A linear search that returns the first symbol of that name, or null. The pointer leads into a
// static table, so callers may keep it.
const TBarcodeSymbol* PorNombre(const Tabla& t, const QString& nombre)
{
    for (const TBarcodeSymbol& s : t)
        if (s.Name == nombre)
            return &s;
    return nullptr;
}

const TBarcodeSymbol* PorValor(const Tabla& t, int valor)
{
    for (const TBarcodeSymbol& s : t)
        if (s.Value == valor)
            return &s;
    return nullptr;
}

// The row is chosen by the leading digit and gives the set of each of the next six. The letters
// are the name prefixes of TablaEAN.
const char* const kParidadEAN13[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                       "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// The row is chosen by the check digit; O and E are the prefixes of TablaUPCE, here and in the two
// supplement tables below.
const char* const kParidadUPCE0[10] = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                       "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};
const char* const kParidadAgregado5[10] = {"EEOOO", "EOEOO", "EOOEO", "EOOOE", "OEEOO",
                                           "OOEEO", "OOOEE", "OEOEO", "OEOOE", "OOEOE"};
const char* const kParidadAgregado2[4] = {"OO", "OE", "EO", "EE"};

// Only ASCII digits pass. QChar::isDigit would let other scripts' digits through, and the tables
// have no symbol for those.
bool EsDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool TodoDigitos(const QString& s)
{
    for (QChar c : s)
        if (!EsDigito(c))
            return false;
    // An empty text is not a number, so an empty supplement is skipped.
    return !s.isEmpty();
}
bool EsInicioCodabar(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('D'); }

// GS1 modulo 10 of the data digits, weight 3 on the rightmost; a non-digit
// makes the sum 0.
int DigitoGS1(const QString& datos)
{
    int suma = 0, peso = 3;
    for (int i = int(datos.size()) - 1; i >= 0; --i) {
        if (!EsDigito(datos[i]))
            return 0;
        suma += datos[i].digitValue() * peso;
        // Switches the weight between 3 and 1.
        peso = 4 - peso;
    }
    // "1234567" gives 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60; the outer modulo turns the resulting 10
    // into 0.
    return (10 - suma % 10) % 10;
}

int SumaITF(const QString& t)
{
    // The weights run from the left, 3 on the first digit, while DigitoGS1 counts from the right.
    int s = 0;
    for (int i = 0; i < t.size(); ++i)
        s += t[i].digitValue() * (i % 2 == 0 ? 3 : 1);
    return (10 - s % 10) % 10;
}

// The six zero-suppressed digits expanded to the UPC-A data of number system 0.
QString ExpandeUPCE(const QString& d)
{
    // Needs six characters, which CodificaBarras ensures. The last one tells where the zeros were
    // dropped, and each branch returns 11 digits: "123452" becomes "01220000345" and "123456"
    // becomes "01234500006".
    const QChar u = d[5];
    if (u <= QLatin1Char('2'))
        return "0" + d.mid(0, 2) + u + "0000" + d.mid(2, 3);
    if (u == QLatin1Char('3'))
        return "0" + d.mid(0, 3) + "00000" + d.mid(3, 2);
    if (u == QLatin1Char('4'))
        return "0" + d.mid(0, 4) + "00000" + d.mid(4, 1);
    return "0" + d.mid(0, 5) + "0000" + u;
}

// The check step; false when it fails.
bool PasoVerificacion(TBarcodeStyle estilo, QString& codigo)
{
    if (codigo.size() < 2)
        return false;
    const Tabla& t = TablaDe(estilo);
    // The text without its last character, which may already be the check character.
    const QString T = codigo.left(codigo.size() - 1);
    switch (estilo) {
    case bsCode39: {
        int suma = 0;
        for (QChar c : T) {
            const TBarcodeSymbol* s = PorNombre(t, c);
            if (!s)
                return false;
            suma += s->Value;
        }
        const TBarcodeSymbol* ultimo = PorNombre(t, codigo.right(1));
        if (!ultimo)
            return false;
        const TBarcodeSymbol* control = PorValor(t, suma % 43);
        if (control && control->Name == codigo.right(1))
            return true;
        // "AB" has the sum 10 + 11 = 21, so "L" is added. "ABL" passes unchanged above, because
        // its last character already matches the sum of the others.
        codigo += PorValor(t, (suma + ultimo->Value) % 43)->Name;
        return true;
    }
    case bsCode128A:
    case bsCode128B: {
        int suma = estilo == bsCode128A ? 103 : 104;
        for (int i = 0; i < codigo.size(); ++i) {
            const TBarcodeSymbol* s = PorNombre(t, codigo.mid(i, 1));
            // A character the set lacks counts 0 and does not fail the step; ArmaSecuencia meets
            // it later and clears completo.
            suma += (s ? s->Value : 0) * (i + 1);
        }
        codigo += PorValor(t, suma % 103)->Name;
        return true;
    }
    case bsCode128C:
        // CodificaBarras has already made the count even, so in practice only a text of fewer than
        // two characters fails, at the top.
        return codigo.size() % 2 == 0;
    case bsCode25Interleaved: {
        for (QChar c : codigo)
            if (!PorNombre(t, c))
                return false;
        // A last digit that already fits the digits before it is kept and nothing is added.
        if (codigo.right(1) == QString::number(SumaITF(T)))
            return true;
        codigo += QString::number(SumaITF(codigo));
        return true;
    }
    case bsCodabar: {
        if (codigo.size() < 3 || !EsInicioCodabar(codigo.front()) || !EsInicioCodabar(codigo.back()))
            return false;
        int suma = 0;
        for (QChar c : codigo) {
            const TBarcodeSymbol* s = PorNombre(t, c);
            if (!s)
                return false;
            suma += s->Value;
        }
        if (suma <= 0)
            return false;
        // Start and stop letters count too. "A12B" sums 16 + 1 + 2 + 17 = 36, remainder 4, so the
        // sign of value 12 goes in before the stop: "A12:B" sums 48. The added value is 1 to 15,
        // so it can't be a start or stop letter.
        if (const int r = suma % 16; r != 0)
            codigo.insert(codigo.size() - 1, PorValor(t, 16 - r)->Name);
        return true;
    }
    case bsEAN8:
    case bsEAN13:
    case bsUPCA:
        // The last digit is replaced, not added to, so the length holds. A 12-digit EAN-13 text
        // such as "123456789012" arrives padded with a 0, which becomes the check digit 8.
        codigo = T + QString::number(DigitoGS1(T));
        return true;
    case bsUPCE:
        break;
    }
    return true;
}

void Agrega(const Tabla& t, const QString& nombre, TCodificacionBarras& r)
{
    // After one missing symbol nothing more is added, and completo stays false for the rest of the
    // sequence.
    if (!r.completo)
        return;
    if (const TBarcodeSymbol* s = PorNombre(t, nombre))
        r.simbolos.push_back(s);
    else
        r.completo = false;
}

void ArmaSecuencia(TBarcodeStyle estilo, TCodificacionBarras& r)
{
    const Tabla& t = TablaDe(estilo);
    // A reference to the result's own text: characters replaced below also change the text shown
    // under the bars.
    QString& c = r.codigo;
    switch (estilo) {
    case bsCode39:
        Agrega(t, QStringLiteral("*"), r);
        for (QChar ch : c)
            Agrega(t, ch, r);
        Agrega(t, QStringLiteral("*"), r);
        break;
    case bsCode25Interleaved:
        Agrega(t, QString(QChar(0)), r);
        for (QChar ch : c)
            Agrega(t, ch, r);
        Agrega(t, QString(QChar(1)), r);
        break;
    case bsCodabar:
        for (QChar ch : c)
            Agrega(t, ch, r);
        break;
    case bsCode128A:
    case bsCode128B:
    case bsCode128C: {
        const int inicio = estilo == bsCode128A ? 103 : estilo == bsCode128B ? 104 : 105;
        // Added without a lookup by name; each set holds the values 0 to 106, so the pointer is
        // never null.
        r.simbolos.push_back(PorValor(t, inicio));
        const int paso = estilo == bsCode128C ? 2 : 1;
        int suma = inicio, posicion = 1;
        // posicion counts symbols, not characters. In set C "1234" gives 105 + 12 * 1 + 34 * 2 =
        // 185, and 185 % 103 leaves 82.
        for (int i = 0; i < c.size() && r.completo; i += paso, ++posicion) {
            Agrega(t, c.mid(i, paso), r);
            // Without this test a missing symbol would count the previous one a second time.
            if (r.completo)
                suma += r.simbolos.back()->Value * posicion;
        }
        Agrega(t, PorValor(t, suma % 103)->Name, r);
        Agrega(t, PorValor(t, 106)->Name, r);
        break;
    }
    case bsEAN8:
        // Replaced in the text itself, so bars and printed digits agree.
        for (QChar& ch : c)
            if (!EsDigito(ch))
                ch = QLatin1Char('0');
        Agrega(t, QStringLiteral("SS"), r);
        for (int i = 0; i < 4; ++i)
            Agrega(t, "A" + c.mid(i, 1), r);
        Agrega(t, QStringLiteral("CC"), r);
        for (int i = 4; i < 8; ++i)
            Agrega(t, "R" + c.mid(i, 1), r);
        Agrega(t, QStringLiteral("EE"), r);
        break;
    case bsEAN13: {
        // The first digit has no bars of its own; it only selects the parity row, so without it
        // the left half can't be encoded.
        if (c.isEmpty() || !EsDigito(c.front())) {
            r.completo = false;   // no bars
            break;
        }
        for (int i = 1; i < c.size(); ++i)
            if (!EsDigito(c[i]))
                c[i] = QLatin1Char('0');
        // A leading 5 selects "ABBAAB": the second digit is looked up as "A" plus the digit, the
        // third as "B" plus the digit.
        const char* paridad = kParidadEAN13[c.front().digitValue()];
        Agrega(t, QStringLiteral("SS"), r);
        for (int i = 1; i < 7; ++i)
            Agrega(t, QLatin1Char(paridad[i - 1]) + c.mid(i, 1), r);
        Agrega(t, QStringLiteral("CC"), r);
        for (int i = 7; i < 13; ++i)
            Agrega(t, "R" + c.mid(i, 1), r);
        Agrega(t, QStringLiteral("EE"), r);
        break;
    }
    case bsUPCA:
        Agrega(t, QStringLiteral("SS"), r);
        // Non-digits are not replaced in this style: the lookup fails and completo becomes false.
        for (int i = 0; i < 6; ++i)
            Agrega(t, "L" + c.mid(i, 1), r);
        Agrega(t, QStringLiteral("CC"), r);
        for (int i = 6; i < 12; ++i)
            Agrega(t, "R" + c.mid(i, 1), r);
        Agrega(t, QStringLiteral("EE"), r);
        break;
    case bsUPCE: {
        // the parity row comes from the check digit of the expanded UPC-A
        // code (number system 0), so that readers accept the symbol
        QString datos;
        // A zero stands in for each non-digit so that the copy keeps its six positions for
        // ExpandeUPCE; the text itself is left alone.
        for (QChar ch : c)
            datos += EsDigito(ch) ? ch : QLatin1Char('0');
        const char* paridad = kParidadUPCE0[DigitoGS1(ExpandeUPCE(datos))];
        Agrega(t, QStringLiteral("SS"), r);
        // "123456" expands to "01234500006" with check digit 5, so the row is "EOOEEO". A
        // non-digit gets no bars, but the others keep their own place in the row.
        for (int i = 0; i < c.size(); ++i)
            if (EsDigito(c[i]))
                Agrega(t, QLatin1Char(paridad[i]) + c.mid(i, 1), r);
        Agrega(t, QStringLiteral("CC"), r);
        break;
    }
    }
}

void ArmaAgregado(TCodificacionBarras& r)
{
    QString& a = r.addOn;
    // Only supplements of two or five digits exist: three or four are cut to two, more than five
    // to five. A single digit is left as it is and draws nothing.
    if (a.size() == 3 || a.size() == 4)
        a = a.left(2);
    else if (a.size() > 5)
        a = a.left(5);
    if (a.size() != 2 && a.size() != 5)
        return;
    const Tabla& t = TablaUPCE();
    const char* paridad = nullptr;
    if (a.size() == 2) {
        // "34" leaves 2, so its digits use "EO".
        paridad = kParidadAgregado2[a.toInt() % 4];
    } else {
        const auto d = [&](int i) { return a[i].digitValue(); };
        // "12345" gives 3 * (1 + 3 + 5) + 9 * (2 + 4) = 81, so row 1, "EOEOO". The caller has made
        // sure these are all digits.
        paridad = kParidadAgregado5[(3 * (d(0) + d(2) + d(4)) + 9 * (d(1) + d(3))) % 10];
    }
    r.agregado.push_back(PorNombre(t, QStringLiteral("C1")));
    for (int i = 0; i < a.size(); ++i) {
        if (i > 0)
            r.agregado.push_back(PorNombre(t, QStringLiteral("C2")));
        r.agregado.push_back(PorNombre(t, QLatin1Char(paridad[i]) + a.mid(i, 1)));
    }
    r.textoAgregado = a;
}

} // namespace

// The order matters: the text gets its form first, then the check step may lengthen it, and only
// the final text is turned into symbols. A failed check returns with valido false and no symbols.
TCodificacionBarras CodificaBarras(TBarcodeStyle estilo, const QString& texto, const QString& addOn,
                                   TBarcodeOptions opciones)
{
    TCodificacionBarras r;
    QString& c = r.codigo;
    c = texto;
    switch (estilo) {
    case bsCode128C:
        // Set C encodes pairs, so "123" becomes "1230".
        if (c.size() % 2 != 0)
            c += QLatin1Char('0');
        break;
    case bsCodabar:
        // Together with the two tests below this gives any text a start and a stop letter: "5"
        // becomes "5B" and then "A5B".
        if (c.isEmpty())
            c = QStringLiteral("AB");
        else if (c.size() == 1)
            c += QLatin1Char('B');
        if (!EsInicioCodabar(c.front()))
            c.prepend(QLatin1Char('A'));
        if (!EsInicioCodabar(c.back()))
            c += QLatin1Char('B');
        break;
    case bsEAN8:
    case bsEAN13:
    case bsUPCA:
    case bsUPCE: {
        const int largo = estilo == bsEAN8 ? 8 : estilo == bsEAN13 ? 13 : estilo == bsUPCA ? 12 : 6;
        // Short texts are filled with zeros on the right and long ones cut: for EAN-8 "1234"
        // becomes "12340000". ArmaSecuencia and ExpandeUPCE rely on these lengths.
        c = c.leftJustified(largo, QLatin1Char('0'), true);
        break;
    }
    default:
        break;
    }
    if (opciones.testFlag(boCheckCRC) && !PasoVerificacion(estilo, c)) {
        r.valido = false;
        // Codifica copies this field back to the component, so it must carry the supplement even
        // on failure.
        r.addOn = addOn;
        return r;
    }
    // an odd digit count cannot be paired: a leading zero keeps the symbol valid
    if (estilo == bsCode25Interleaved && c.size() % 2 != 0)
        c.prepend(QLatin1Char('0'));
    // By now the interleaved digits are even in number; that could only be settled after the check
    // step, which may add one.
    ArmaSecuencia(estilo, r);
    r.addOn = addOn;
    if ((estilo == bsEAN13 || estilo == bsUPCA) && TodoDigitos(addOn))
        ArmaAgregado(r);
    return r;
}

std::vector<report::BarcodeRun> ElementosBarras(TBarcodeStyle estilo,
                                                const std::vector<const TBarcodeSymbol*>& simbolos)
{
    std::vector<report::BarcodeRun> r;
    const int porSimbolo = ElementosPorSimbolo(estilo);
    const auto agrega = [&](int anchura, bool barra, bool guarda) {
        // Empty elements leave no run, so the 0 at the start or end of an EAN/UPC digit
        // disappears.
        if (anchura <= 0)
            return;
        // Neighbours of the same colour join into one run, unless one belongs to a guard and the
        // other does not.
        if (!r.empty() && r.back().bar == barra && r.back().guard == guarda)
            r.back().modules += anchura;
        else
            r.push_back({anchura, barra, guarda});
    };
    const bool ean = estilo == bsEAN8 || estilo == bsEAN13 || estilo == bsUPCA || estilo == bsUPCE;
    for (size_t i = 0; i < simbolos.size(); ++i) {
        const TBarcodeSymbol& s = *simbolos[i];
        if (estilo == bsCode25Interleaved && s.Value >= 0) {
            // a pair: the first digit's widths are the bars, the second's the spaces
            const TBarcodeSymbol* otro =
                i + 1 < simbolos.size() && simbolos[i + 1]->Value >= 0 ? simbolos[i + 1] : nullptr;
            // For "12" the bars are 3 1 1 1 3 and the spaces 1 3 1 1 3, so the runs are 3 1 1 3 1
            // 1 1 1 3 3.
            for (int k = 0; k < 5; ++k) {
                agrega(s.Widths[k], true, false);
                agrega(otro ? otro->Widths[k] : 0, false, false);
            }
            // The second digit is already used up as spaces, so the loop must pass over it.
            if (otro)
                ++i;
            continue;
        }
        const int n = s.Count ? s.Count : porSimbolo;
        // Even elements are bars. The guard flag is limited to EAN/UPC because the interleaved
        // start and stop also have value -1.
        for (int k = 0; k < n; ++k)
            agrega(s.Widths[k], k % 2 == 0, ean && s.Value == -1);
    }
    return r;
}

// --- the component ------------------------------------------------------------------

TDozaBarcode::TDozaBarcode(QObject* owner) : QObject(owner)
{
    font_ = QFont(QStringLiteral("Times New Roman"));
    font_.setPointSize(9);
}

TDozaBarcode::~TDozaBarcode() = default;

void TDozaBarcode::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Setting an equal value does not call OnChange.
#define CVN_SETTER(Nombre, Tipo, campo)                                                                               \
    void TDozaBarcode::Set##Nombre(Tipo v)                                                                            \
    {                                                                                                                 \
        if (campo == v)                                                                                               \
            return;                                                                                                   \
        campo = v;                                                                                                    \
        Changed();                                                                                                    \
    }
CVN_SETTER(Alignment, TAlignment, alignment_)
CVN_SETTER(Style, TBarcodeStyle, style_)
CVN_SETTER(Rotation, TBarcodeRotation, rotation_)
CVN_SETTER(Text, const QString&, text_)
CVN_SETTER(AddOn, const QString&, addOn_)
CVN_SETTER(HeightMM, double, heightMM_)
CVN_SETTER(ColorBar, const QColor&, colorBar_)
CVN_SETTER(ColorBK, const QColor&, colorBK_)
CVN_SETTER(BarWidthMM, double, barWidthMM_)
CVN_SETTER(Options, TBarcodeOptions, options_)
#undef CVN_SETTER

void TDozaBarcode::SetFont(const QFont& v)
{
    // Stored without a comparison, so OnChange is called even for the same font.
    font_ = v;
    Changed();
}

void TDozaBarcode::SetDensity(int v)
{
    // once 0 or less is stored, only a bitmap puts it back to 1
    if (density_ <= 0 || density_ == v)
        return;
    density_ = v;
    Changed();
}

TCodificacionBarras TDozaBarcode::Codifica()
{
    // Not const: encoding stores the final text and, for EAN-13 and UPC-A, the supplement. The
    // fields are written directly, so drawing does not call OnChange.
    TCodificacionBarras c = CodificaBarras(style_, text_, addOn_, options_);
    codigo_ = c.codigo;
    if (style_ == bsEAN13 || style_ == bsUPCA)
        addOn_ = c.addOn;   // a cut supplement stays cut
    return c;
}

report::BarcodeSymbol TDozaBarcode::Prepara(const TCodificacionBarras& c) const
{
    report::BarcodeSymbol s;
    s.runs = ElementosBarras(style_, c.simbolos);
    // Supplement symbols come from TablaUPCE in every case, so they are read with that style's
    // element count, whatever the main style is.
    s.addOnRuns = ElementosBarras(bsUPCE, c.agregado);
    s.text = c.codigo;
    s.addOnText = c.textoAgregado;
    switch (style_) {
    case bsEAN8:
        s.layout = report::BarcodeText::Ean8;
        break;
    case bsEAN13:
        s.layout = report::BarcodeText::Ean13;
        break;
    case bsUPCA:
        s.layout = report::BarcodeText::UpcA;
        break;
    case bsUPCE:
        s.layout = report::BarcodeText::UpcE;
        // The length of the closing guard, which is longer than the 3 modules at the start.
        s.endGuardModules = 6;
        break;
    default:
        s.layout = alignment_ == taLeftJustify    ? report::BarcodeText::Left
                   : alignment_ == taRightJustify ? report::BarcodeText::Right
                                                  : report::BarcodeText::Center;
        break;
    }
    if (s.EanUpc())
        s.startGuardModules = 3;
    s.showText = options_.testFlag(boShowText);
    // Relies on the rotation enumerators being numbered in quarter turns.
    s.quarterTurns = int(rotation_);
    s.bar = colorBar_;
    s.background = colorBK_;
    s.font.family = font_.family();
    // A QFont sized in pixels reports -1 points; 9 is used then, as in the constructor.
    s.font.pointSize = font_.pointSizeF() > 0 ? font_.pointSizeF() : 9;
    s.font.bold = font_.bold();
    s.font.italic = font_.italic();
    s.font.underline = font_.underline();
    s.barWidthMM = barWidthMM_;
    s.density = density_;
    return s;
}

std::shared_ptr<const report::BarcodeSymbol> TDozaBarcode::Simbolo()
{
    const TCodificacionBarras c = Codifica();
    // Null stands for a failed check step.
    if (!c.valido)
        return nullptr;
    return std::make_shared<const report::BarcodeSymbol>(Prepara(c));
}

QImage TDozaBarcode::CreateBitmap()
{
    // Must come before the measuring below, which uses the density as the module size in pixels.
    if (density_ <= 0)
        density_ = 1;
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    const double dpi = pantalla ? pantalla->logicalDotsPerInchX() : 96.0;
    const TCodificacionBarras c = Codifica();
    report::Font rf;
    rf.family = font_.family();
    rf.pointSize = font_.pointSizeF() > 0 ? font_.pointSizeF() : 9;
    rf.bold = font_.bold();
    rf.italic = font_.italic();
    const QFont fuente = report::BarcodeFont(rf, dpi);
    const report::BarcodeMetrics m = report::MeasureBarcode(fuente, density_, 4);
    // The image is just large enough for the word, so its size does not depend on heightMM_ or the
    // rotation.
    if (!c.valido) {
        const QFontMetrics fm(fuente);
        const QString error = QStringLiteral("Error");
        QImage imagen(fm.horizontalAdvance(error), fm.height(), QImage::Format_RGB32);
        imagen.fill(colorBK_);
        QPainter p(&imagen);
        p.setFont(fuente);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, imagen.width(), imagen.height()), Qt::AlignLeft | Qt::AlignTop, error);
        return imagen;
    }
    const report::BarcodeSymbol s = Prepara(c);
    // A text with a character that can't be encoded gets width 0 and so ends as a null image
    // below.
    int ancho = c.completo ? report::BarcodeWidth(s, m) : 0;
    // Room on both sides for a digit printed beside the bars: a character width of 6 and a gap of
    // 4 add 20 pixels.
    if (s.EanUpc() && s.showText && ancho > 0)
        ancho += 2 * (m.charWidth + m.addOnGap);
    int alto = int(std::nearbyint(heightMM_ * report::PixelsPerMM(dpi)));
    // Both sizes were worked out for the upright symbol, so a quarter turn exchanges them.
    if (rotation_ == br90 || rotation_ == br270)
        std::swap(ancho, alto);
    if (ancho <= 0 || alto <= 0)
        return QImage();
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(colorBK_);
    QPainter p(&imagen);
    p.setFont(fuente);
    report::PaintBarcode(p, imagen.rect(), s, m);
    return imagen;
}

void TDozaBarcode::PaintTo(QPainter& painter, const QRect& rect)
{
    const QPaintDevice* d = painter.device();
    // On a quarter turn the modules follow one another down the page, so their width must come
    // from the vertical resolution.
    const bool vertical = rotation_ == br90 || rotation_ == br270;
    const double dpi = d ? (vertical ? d->logicalDpiY() : d->logicalDpiX()) : 96.0;
    const TCodificacionBarras c = Codifica();
    // Unlike the bitmap, nothing is drawn here for a failed check, not even the word "Error".
    if (!c.valido)
        return;
    const report::BarcodeSymbol s = Prepara(c);
    painter.save();
    // Must be set before measuring, since the metrics are taken from the painter's own font.
    painter.setFont(report::BarcodeFont(s.font, dpi));
    const report::BarcodeMetrics m =
        report::MeasureBarcode(painter.font(), report::ModulePixels(barWidthMM_, density_, dpi), 3);
    report::PaintBarcode(painter, rect, s, m);
    painter.restore();
}
