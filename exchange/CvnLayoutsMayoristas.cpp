#include "exchange/CvnLayoutsMayoristas.h"

#include <QHash>

#include "core/util/CvnUtilsNumeros.h"
#include "exchange/CvnCamposFijos.h"

using campos::Crudo;
using campos::Texto;

namespace {

// What a field of a layout holds, each checked on every line.
enum class TClase {
    Texto,          // anything
    CodigoMarzam,   // "M" and six digits
    Importe,        // digits over the whole field, above 0 (blank only off an add line)
    Cifras,         // blank, or digits over the whole field
    Entero,         // blank, or digits over the whole field without a point
    Numero,         // blank, or digits with blanks at their edges only (an id)
    Barras,         // blank, or digits from the field's first column with blanks after
    Conjunto,       // blank, or one of `conjunto` (upper-cased)
    Digito,         // blank or a digit
    Letra,          // blank or a letter
    Caracter,       // blank, or a letter or a digit
};
bool EsCifra(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }

// Whether the field at desde..desde+largo-1 holds its kind. `alta`: the
// line adds or updates, and must carry its amounts.
bool DeSuClase(const QString& linea, int desde, int largo, TClase clase, const char* conjunto, bool alta)
{
    const QString crudo = Crudo(linea, desde, largo);
    const QString texto = crudo.trimmed();
    switch (clase) {
    case TClase::Texto:
        return true;
    case TClase::CodigoMarzam: {
        if (texto.size() != 7 || texto.at(0) != QLatin1Char('M'))
            return false;
        for (qsizetype i = 1; i < texto.size(); ++i)
            if (!EsCifra(texto.at(i)))
                return false;
        return true;
    }
    case TClase::Importe:
        if (!alta && texto.isEmpty())
            return true;
        return campos::Cifras(crudo, largo) && campos::Implicito(crudo, 2).value_or(0) > 0;
    case TClase::Cifras:
        return texto.isEmpty() || campos::Cifras(crudo, largo);
    case TClase::Entero:
        return texto.isEmpty() || (campos::Cifras(crudo, largo) && !crudo.contains(QLatin1Char('.')));
    case TClase::Numero: {
        for (const QChar ch : texto)
            if (!EsCifra(ch))
                return false;
        return true;
    }
    case TClase::Barras: {
        if (texto.isEmpty())
            return true;
        // written from its first column, nothing after it but blanks: a
        // blank in front or a character after is a line shifted by a column
        if (crudo.at(0) == QLatin1Char(' ') || texto.contains(QLatin1Char(' ')))
            return false;
        // digits the line's end cuts: the layouts write an EAN-13 (a UPC
        // with its 0 in front) or an EAN-8, so twelve digits there are an
        // EAN-13 that lost its first column
        bool cifras = true;
        for (const QChar ch : texto)
            cifras = cifras && EsCifra(ch);
        const bool cortado = linea.size() < desde + largo - 1;
        return !cifras || !cortado || texto.size() == 8 || texto.size() >= 13;
    }
    case TClase::Conjunto:
        return texto.isEmpty()
               || QString::fromLatin1(conjunto).split(QLatin1Char(',')).contains(texto.toUpper());
    case TClase::Digito:
        return texto.isEmpty() || (texto.size() == 1 && EsCifra(texto.at(0)));
    case TClase::Letra:
        return texto.isEmpty() || (texto.size() == 1 && texto.at(0).toUpper() >= QLatin1Char('A')
                                   && texto.at(0).toUpper() <= QLatin1Char('Z'));
    case TClase::Caracter:
        return texto.isEmpty()
               || (texto.size() == 1
                   && (EsCifra(texto.at(0))
                       || (texto.at(0).toUpper() >= QLatin1Char('A') && texto.at(0).toUpper() <= QLatin1Char('Z'))));
    }
    return true;
}

// The amounts of an offer or invoice line, each checked: the first fault
// found becomes the line's error.
class LectorCampos {
public:
    // With `positivo` an amount or quantity below 0 is a fault (an offer
    // holds none).
    LectorCampos(const QString& linea, int numero, QString& error, bool positivo = false)
        : linea_(linea), numero_(numero), error_(error), positivo_(positivo)
    {
    }

    // A line that ends before `ultima` was cut.
    void Largo(int ultima)
    {
        if (linea_.size() < ultima)
            Falla(QStringLiteral("Registro incompleto en línea ") + QString::number(numero_) + QStringLiteral(": tiene ")
                  + QString::number(linea_.size()) + QStringLiteral(" posiciones, se esperaban ")
                  + QString::number(ultima));
    }
    // 2 implied decimals; blank is 0 unless the line needs the field. A
    // figure is written over its whole width: one the line's end cuts, or
    // with a blank at an edge, is a line that lost or gained a column.
    double Decimal(int desde, int largo, const char* nombre, bool obligatorio = false)
    {
        const QString campo = Crudo(linea_, desde, largo);
        const auto v = campos::Implicito(campo, 2);
        Revisa(campo, v.has_value() && !(positivo_ && *v < 0) && campos::Cifras(campo, largo), nombre, obligatorio);
        return v.value_or(0.0);
    }
    // A discount in percent: never below 0, nor with a sign over its digits
    // ("-000" is a 10 % whose first digit a minus took).
    double Descuento(int desde, int largo, const char* nombre)
    {
        const double v = Decimal(desde, largo, nombre);
        if (Crudo(linea_, desde, largo).contains(QLatin1Char('-')))
            Falla(QString::fromUtf8(nombre) + QStringLiteral(" en línea ") + QString::number(numero_));
        return v;
    }
    int Entero(int desde, int largo, const char* nombre, bool obligatorio = false)
    {
        const QString campo = Crudo(linea_, desde, largo);
        const auto v = campos::Entero(campo);
        Revisa(campo, v.has_value() && !(positivo_ && *v < 0) && DeSuClase(linea_, desde, largo, TClase::Entero, nullptr, true),
               nombre, obligatorio);
        return v.value_or(0);
    }
    // A field that is no figure, checked as its kind.
    void Clase(int desde, int largo, TClase clase, const char* nombre, const char* conjunto = nullptr)
    {
        if (!DeSuClase(linea_, desde, largo, clase, conjunto, true))
            Falla(QString::fromUtf8(nombre) + QStringLiteral(" en línea ") + QString::number(numero_));
    }
    // A field written over its whole width, digits and at most one point.
    void Ancho(int desde, int largo, const char* nombre)
    {
        if (!campos::Cifras(Crudo(linea_, desde, largo), largo))
            Falla(QString::fromUtf8(nombre) + QStringLiteral(" en línea ") + QString::number(numero_));
    }
    // Past the layout's last column a line holds blanks only: anything else
    // is a line shifted right, whose amounts stand one column off.
    void Sobrante(int ultima)
    {
        if (!Crudo(linea_, ultima + 1, int(qMax<qsizetype>(0, linea_.size() - ultima))).trimmed().isEmpty())
            Falla(QStringLiteral("Texto después de la columna ") + QString::number(ultima) + QStringLiteral(" en línea ")
                  + QString::number(numero_));
    }

    void Falla(const QString& texto)
    {
        if (error_.isEmpty())
            error_ = texto;
    }

private:
    void Revisa(const QString& campo, bool numero, const char* nombre, bool obligatorio)
    {
        if (!numero && (obligatorio || !campo.trimmed().isEmpty()))
            Falla(QString::fromUtf8(nombre) + QStringLiteral(" en línea ") + QString::number(numero_));
    }
    const QString& linea_;
    int numero_;
    QString& error_;
    bool positivo_;
};

std::optional<double> Importe(const QString& linea, int desde, int largo)
{
    return campos::Implicito(Crudo(linea, desde, largo), 2);
}


} // namespace

TMayorista MayoristaDe(const QString& nombre)
{
    const QString n = nombre.trimmed().toUpper();
    if (n == QLatin1String("DROGUEROS"))
        return TMayorista::Drogueros;
    if (n == QLatin1String("FANASA"))
        return TMayorista::Fanasa;
    if (n == QLatin1String("MARZAM"))
        return TMayorista::Marzam;
    if (n == QLatin1String("RAMA"))
        return TMayorista::Rama;
    if (n == QLatin1String("NADRO"))
        return TMayorista::Nadro;
    return TMayorista::Ninguno;
}

QString MapeaIvaMayorista(TMayorista layout, const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (layout == TMayorista::Drogueros)
        return c.toUpper() == QLatin1String("A") || c.toUpper() == QLatin1String("C") ? QStringLiteral("A")
                                                                                        : QStringLiteral("B");
    if (layout == TMayorista::Nadro) {
        if (c == QLatin1String("1") || c == QLatin1String("4"))
            return QStringLiteral("A");
        if (c == QLatin1String("2") || c == QLatin1String("3"))
            return QStringLiteral("B");
    }
    return c;
}

namespace {

enum class TRol { Codigo, Iva, Descripcion, Precio, Costo, OtroPrecio, Familia, Control, Barras, TasaIeps,
                  MarcaIeps, TasaIva, Movimiento };

struct TCampoArticulo {
    TRol rol;
    int desde, largo;
    TClase clase;
    const char* nombre;                 // "Familia no válida"
    const char* conjunto = nullptr;     // TClase::Conjunto: the codes, separated by ','
};

// A layout: its fields; its last column; where its last field of more than
// one column ends (the one-column flags after it may be left out by a tool
// that strips trailing blanks; 0: at the last column); the column a line
// ended by its break must reach where its last field is a barcode that may
// be short or blank (0: where that field ends); its movement's column (a
// line cut before it would read as a skipped one).
struct TLayoutArticulo {
    QList<TCampoArticulo> campos;
    int ultima = 0, completa = 0, minimo = 0, movimiento = 1;
};

constexpr const char* kCodigo = "Código de proveedor no válido";
constexpr const char* kIva = "Código de IVA no válido";
constexpr const char* kDescripcion = "Descripción no válida";
constexpr const char* kPrecio = "Precio no válido";
constexpr const char* kCosto = "Costo no válido";
constexpr const char* kFamilia = "Familia no válida";
constexpr const char* kControl = "Control no válido";
constexpr const char* kBarras = "Código de barras no válido";
constexpr const char* kTasaIeps = "Tasa de IEPS no válida";
constexpr const char* kTasaIva = "Tasa de IVA no válida";
constexpr const char* kMovimiento = "Movimiento no válido";

const TLayoutArticulo& LayoutArticulo(TMayorista layout, bool lista, bool preciosConImpuesto)
{
    using R = TRol;
    using C = TClase;
    static const TLayoutArticulo drogueros{
        {{R::Codigo, 1, 6, C::Texto, kCodigo}, {R::Iva, 7, 1, C::Texto, kIva}, {R::Descripcion, 8, 30, C::Texto, kDescripcion},
         {R::Precio, 38, 9, C::Importe, kPrecio}, {R::Costo, 47, 9, C::Importe, kCosto},
         {R::Familia, 65, 1, C::Letra, kFamilia}, {R::Barras, 66, 14, C::Barras, kBarras},
         {R::TasaIeps, 80, 5, C::Cifras, kTasaIeps}, {R::Control, 108, 1, C::Texto, kControl}},
        108, 84, 0, 1};
    static const TLayoutArticulo droguerosLista{
        {{R::Codigo, 3, 6, C::Texto, kCodigo}, {R::Iva, 9, 1, C::Texto, kIva}, {R::Descripcion, 10, 30, C::Texto, kDescripcion},
         {R::Precio, 45, 9, C::Importe, kPrecio}, {R::Costo, 54, 9, C::Importe, kCosto},
         {R::Movimiento, 64, 1, C::Texto, kMovimiento}, {R::Barras, 65, 14, C::Barras, kBarras},
         {R::TasaIeps, 79, 5, C::Cifras, kTasaIeps}, {R::Control, 102, 1, C::Texto, kControl}},
        102, 83, 0, 64};
    static const TLayoutArticulo marzam{
        {{R::Codigo, 1, 7, C::CodigoMarzam, kCodigo}, {R::Descripcion, 8, 30, C::Texto, kDescripcion},
         {R::Costo, 39, 7, C::Importe, kCosto}, {R::Precio, 46, 7, C::Importe, kPrecio},
         {R::TasaIva, 53, 2, C::Cifras, kTasaIva}, {R::Familia, 55, 2, C::Conjunto, kFamilia, "ET,CO,MI,PF,IM"},
         {R::Control, 99, 1, C::Texto, kControl}, {R::Barras, 100, 13, C::Barras, kBarras}},
        112, 0, 56, 1};
    // no rate nor family in the price list: those columns lie inside its cost
    const auto marzamLista = [](bool conImpuesto) {
        return TLayoutArticulo{
            {{R::Descripcion, 1, 30, C::Texto, kDescripcion}, {R::Codigo, 32, 7, C::CodigoMarzam, kCodigo},
             {conImpuesto ? R::Precio : R::OtroPrecio, 39, 7, conImpuesto ? C::Importe : C::Cifras, kPrecio},
             {conImpuesto ? R::OtroPrecio : R::Precio, 46, 7, conImpuesto ? C::Cifras : C::Importe, kPrecio},
             {R::Costo, 53, 7, C::Importe, kCosto}, {R::Barras, 60, 13, C::Barras, kBarras},
             {R::Control, 99, 1, C::Texto, kControl}},
            99, 72, 59, 1};
    };
    static const TLayoutArticulo marzamListaCon = marzamLista(true), marzamListaSin = marzamLista(false);
    static const TLayoutArticulo fanasa{
        {{R::Movimiento, 1, 1, C::Texto, kMovimiento}, {R::Codigo, 2, 8, C::Texto, kCodigo},
         {R::Barras, 10, 13, C::Barras, kBarras}, {R::Familia, 23, 1, C::Letra, kFamilia},
         {R::Control, 26, 1, C::Digito, kControl}, {R::Iva, 27, 1, C::Texto, kIva},
         {R::TasaIva, 28, 2, C::Cifras, kTasaIva}, {R::Descripcion, 30, 35, C::Texto, kDescripcion},
         {R::Costo, 85, 9, C::Importe, kCosto}, {R::Precio, 94, 9, C::Importe, kPrecio}},
        102, 0, 0, 1};
    // the price list: the catalogue's fields one column further right
    const auto rama = [](int d) {
        return TLayoutArticulo{
            {{R::Codigo, 1 + d, 6, C::Texto, kCodigo}, {R::Barras, 7 + d, 14, C::Barras, kBarras},
             {R::Descripcion, 21 + d, 35, C::Texto, kDescripcion}, {R::Control, 56 + d, 1, C::Letra, kControl},
             {R::Familia, 58 + d, 1, C::Letra, kFamilia}, {R::Iva, 59 + d, 1, C::Texto, kIva},
             {R::MarcaIeps, 61 + d, 1, C::Conjunto, "Marca de IEPS no válida", "S,N"},
             {R::Costo, 62 + d, 8, C::Importe, kCosto}, {R::Precio, 70 + d, 8, C::Importe, kPrecio}},
            77 + d, 0, 0, 1};
    };
    static const TLayoutArticulo ramaCatalogo = rama(0), ramaLista = rama(1);
    static const TLayoutArticulo nadro{
        {{R::Codigo, 2, 8, C::Texto, kCodigo}, {R::Familia, 10, 1, C::Caracter, kFamilia},
         {R::Control, 16, 1, C::Texto, kControl}, {R::Iva, 17, 1, C::Texto, kIva},
         {R::Descripcion, 18, 35, C::Texto, kDescripcion}, {R::Precio, 63, 9, C::Importe, kPrecio},
         {R::Costo, 72, 9, C::Importe, kCosto}, {R::Barras, 88, 13, C::Barras, kBarras}},
        100, 0, 80, 1};
    static const TLayoutArticulo ninguno;
    switch (layout) {
    case TMayorista::Drogueros: return lista ? droguerosLista : drogueros;
    case TMayorista::Marzam: return !lista ? marzam : preciosConImpuesto ? marzamListaCon : marzamListaSin;
    case TMayorista::Fanasa: return fanasa;
    case TMayorista::Rama: return lista ? ramaLista : ramaCatalogo;
    case TMayorista::Nadro: return nadro;
    case TMayorista::Ninguno: break;
    }
    return ninguno;
}

} // namespace

TLineaArticuloMayorista LeeLineaArticulo(TMayorista layout, bool lista, const QString& linea,
                                         bool preciosConImpuesto, int numero, bool sinSalto)
{
    TLineaArticuloMayorista r;
    const TLayoutArticulo& formato = LayoutArticulo(layout, lista, preciosConImpuesto);
    if (formato.campos.isEmpty()) {
        r.movimiento = TMovimientoMayorista::Ignora;
        return r;
    }
    r.tieneFamilia = false;
    int precio = 0, costo = 0, ancho = 0;
    for (const TCampoArticulo& f : formato.campos) {
        const QString texto = Texto(linea, f.desde, f.largo);
        switch (f.rol) {
        case TRol::Codigo: r.codigoProveedor = texto; break;
        case TRol::Iva: r.codigoIva = MapeaIvaMayorista(layout, texto); break;
        case TRol::Descripcion:
            // a long description is the same field over 35 columns
            r.descripcionCorta = Texto(linea, f.desde, 30).toUpper();
            r.descripcionLarga = f.largo > 30 ? texto.toUpper() : r.descripcionCorta;
            break;
        case TRol::Precio:
            precio = f.desde;
            ancho = f.largo;
            break;
        case TRol::Costo: costo = f.desde; break;
        case TRol::OtroPrecio: break;
        case TRol::Familia:
            r.familia = texto.toUpper();
            r.tieneFamilia = true;
            break;
        case TRol::Control: r.control = texto.toUpper(); break;
        case TRol::Barras: r.barras = Crudo(linea, f.desde, f.largo); break;
        case TRol::TasaIeps:
            r.tasaIeps = campos::Implicito(Crudo(linea, f.desde, f.largo), 2);
            r.leeIeps = true;
            break;
        case TRol::MarcaIeps:
            r.tasaIeps = texto.toUpper() == QLatin1String("S") ? 60.0 : 0.0;
            r.leeIeps = true;
            break;
        case TRol::TasaIva: r.tasaIva = campos::Implicito(Crudo(linea, f.desde, f.largo), 0); break;   // whole percent
        case TRol::Movimiento: {
            const QString m = texto.toUpper();
            const bool fanasa = layout == TMayorista::Fanasa;
            const bool alta = fanasa ? !m.isEmpty() && QStringLiteral("ACLPT").contains(m)
                                     : m == "1" || m == "A" || m == "3" || m == "C";
            const bool baja = m == "B" || (!fanasa && m == "2");
            r.movimiento = alta ? TMovimientoMayorista::Alta
                           : baja ? TMovimientoMayorista::Baja
                                  : TMovimientoMayorista::Ignora;
            break;
        }
        }
    }
    // what a control code means: RAMA "C", FANASA "2" or "3", the others any
    r.controlado = layout == TMayorista::Rama     ? r.control == QLatin1String("C")
                   : layout == TMayorista::Fanasa ? r.control == QLatin1String("2") || r.control == QLatin1String("3")
                                                  : !r.control.isEmpty();
    // FANASA carries no IEPS: its articles bear none
    if (layout == TMayorista::Fanasa) {
        r.leeIeps = true;
        r.tasaIeps = 0.0;
    }
    r.precio = Importe(linea, precio, ancho);
    r.costo = Importe(linea, costo, ancho);
    LectorCampos c(linea, numero, r.error);
    const bool alta = r.movimiento == TMovimientoMayorista::Alta;
    if (alta) {
        // a line that ends at its line break before its trailing flags (or
        // inside a last barcode) reads them blank (or short); the file's
        // last line without one may be cut
        const int completa = formato.completa ? formato.completa : formato.ultima;
        c.Largo(sinSalto ? formato.ultima : formato.minimo ? formato.minimo : completa);
        // A line that reaches into its trailing flags but stops before the
        // last of them lost a column inside (a squeezed double blank):
        // every field after that column stands one column off. A tool that
        // strips trailing blanks ends a line before its flags.
        if (linea.size() > completa && linea.size() < formato.ultima)
            c.Falla(QStringLiteral("Registro incompleto en línea ") + QString::number(numero) + QStringLiteral(": tiene ")
                    + QString::number(linea.size()) + QStringLiteral(" posiciones, se esperaban ")
                    + QString::number(formato.ultima));
        c.Sobrante(formato.ultima);
    } else {
        c.Largo(formato.movimiento);
    }
    // every field as its kind: a line shifted by a column shows itself in
    // the first field it moves, stripped of its trailing blanks or not; a
    // skipped line reads nothing but its barcode
    if (r.movimiento != TMovimientoMayorista::Ignora)
        for (const TCampoArticulo& f : formato.campos)
            if (!DeSuClase(linea, f.desde, f.largo, f.clase, f.conjunto, alta))
                c.Falla(QString::fromUtf8(f.nombre) + QStringLiteral(" en línea ") + QString::number(numero));
    return r;
}

QString DescripcionFamilia(TMayorista layout, const QString& codigo)
{
    const QString c = codigo.trimmed().toUpper();
    if (layout == TMayorista::Marzam) {
        static const QHash<QString, QString> marzam{{"ET", "FARMACEUTICO"}, {"CO", "FARMACEUTICO"},
                                                    {"MI", "ABARROTES"},    {"PF", "PERFUMERIA"},
                                                    {"IM", "IMPORTADO"}};
        return marzam.value(c, c);
    }
    const QString u = c.left(1);
    switch (layout) {
    case TMayorista::Drogueros: {
        static const QHash<QString, QString> t{{"A", "ABARROTES"}, {"M", "FARMACEUTICO"}, {"P", "PERFUMERIA"},
                                               {"S", "PAPELERIA"}};
        return t.value(u, u);
    }
    case TMayorista::Nadro:
        return u == QLatin1String("1") ? QStringLiteral("FARMACEUTICO") : QStringLiteral("PERFUMERIA");
    case TMayorista::Rama: {
        static const QHash<QString, QString> t{{"A", "ALIMENTO"}, {"E", "CURACION"}, {"K", "ACCESORIO"},
                                               {"M", "MEDICINAL"}, {"P", "PERFUMERIA Y TOCADOR"}};
        return t.value(u, u);
    }
    case TMayorista::Fanasa: {
        static const QHash<QString, QString> t{
            {"A", "ALIMENTOS"},  {"D", "DIAGNOSTISCOS"},    {"E", "CURACION"},         {"H", "HOMEOPATICA"},
            {"J", "LIMPIADORES"}, {"K", "MISCELANEOS"},     {"M", "MEDICINA GENERAL"}, {"N", "NATURISMO"},
            {"O", "OTC"},         {"P", "PERFUMERIA"},      {"T", "TOCADOR Y CUIDADOS"}, {"U", "ESPECIALIDADES"}};
        return t.value(u, u);
    }
    default:
        return c;
    }
}

TLineaOferta LeeLineaOferta(TMayorista layout, const QString& linea, int numero, bool sinSalto)
{
    TLineaOferta o;
    LectorCampos c(linea, numero, o.error, true);
    switch (layout) {
    case TMayorista::Drogueros: {
        c.Largo(sinSalto ? 101 : 88);
        o.codigoProveedor = Texto(linea, 8, 6);
        o.tipo = Texto(linea, 24, 1).toUpper();
        c.Clase(24, 1, TClase::Caracter, "Tipo de oferta no válido");
        // blank is allowed but for what the offer is costed from: the offer
        // price ("P"), the free pieces ("C"), else the pharmacy price and,
        // for "D", the discount
        const bool p = o.tipo == QLatin1String("P"), libres = o.tipo == QLatin1String("C");
        o.minimo = c.Entero(25, 8, "Cantidad mínima no válida");
        o.precioFarmacia = c.Decimal(33, 10, "Precio de farmacia no válido", !p && !libres);
        o.precioOferta = c.Decimal(43, 10, "Precio de oferta no válido", p);
        o.precioPublico = c.Decimal(53, 10, "Precio público no válido");
        // read for type "D" only, but a figure whatever the type
        if (o.tipo == QLatin1String("D"))
            o.descuento = c.Decimal(63, 5, "Descuento no válido", true);
        else
            c.Clase(63, 5, TClase::Cifras, "Descuento no válido");
        o.piezasConCargo = c.Entero(68, 7, "Piezas con cargo no válidas");
        o.piezasSinCargo = c.Entero(75, 7, "Piezas sin cargo no válidas", libres);
        o.codigoProveedorGratis = Texto(linea, 82, 6);
        o.barras = Texto(linea, 89, 13);
        c.Clase(89, 13, TClase::Barras, kBarras);
        c.Sobrante(101);
        break;
    }
    case TMayorista::Fanasa:
    case TMayorista::Rama:
        c.Largo(42);
        o.codigoProveedor = Texto(linea, 1, 8);
        o.barras = Texto(linea, 9, 13);
        c.Clase(9, 13, TClase::Barras, kBarras);
        o.precioFarmacia = c.Decimal(28, 9, "Precio de farmacia no válido", true);
        o.minimo = c.Entero(37, 2, "Cantidad mínima no válida");
        o.descuento = c.Decimal(39, 4, "Descuento no válido");
        o.tipo = QStringLiteral("1");
        c.Sobrante(42);
        break;
    case TMayorista::Marzam: {
        c.Largo(sinSalto ? 70 : 55);
        o.codigoProveedor = Texto(linea, 1, 7);
        c.Clase(1, 7, TClase::CodigoMarzam, kCodigo);
        o.minimo = c.Entero(46, 4, "Cantidad mínima no válida");
        o.piezasSinCargo = c.Entero(50, 4, "Piezas sin cargo no válidas");
        o.descuento = c.Entero(54, 2, "Descuento no válido");
        o.barras = Crudo(linea, 58, 13);
        c.Clase(58, 13, TClase::Barras, kBarras);
        o.piezasConCargo = 1;
        o.tipo = o.piezasSinCargo > 0 ? QStringLiteral("M") : o.descuento > 0 ? QStringLiteral("D") : QString();
        // a line with no offer stores nothing: its price may be blank
        o.precioFarmacia = c.Decimal(39, 7, "Precio de farmacia no válido", !o.tipo.isEmpty());
        c.Sobrante(70);
        break;
    }
    default:
        break;
    }
    return o;
}

TLineaFacturaDrogueros LeeLineaFacturaDrogueros(const QString& linea, int numero, bool sinSalto)
{
    TLineaFacturaDrogueros f;
    LectorCampos c(linea, numero, f.error);
    // a line ended by its break may stop inside its order id (a blank free
    // quantity stripped)
    c.Largo(sinSalto ? 134 : 110);
    f.factura = Texto(linea, 8, 7);
    f.codigoProveedor = Texto(linea, 15, 6);
    f.barras = Texto(linea, 86, 14);
    f.idPedido = Texto(linea, 110, 10);
    c.Clase(86, 14, TClase::Barras, kBarras);
    c.Clase(110, 10, TClase::Numero, "Pedido no válido");
    const bool libre = Crudo(linea, 38, 10) == QLatin1String("9999999999");
    c.Clase(38, 10, TClase::Cifras, "Marca de mercancía sin cargo no válida");
    const int cantidad = c.Entero(21, 7, "Cantidad no válida", true);
    // free goods may come without a price
    const double unitario = c.Decimal(28, 10, "Precio no válido", !libre);
    const double d1 = c.Descuento(78, 4, "Primer descuento no válido"), d2 = c.Descuento(82, 4, "Segundo descuento no válido");
    f.precio = RedondeaMultiplo(unitario * (1 - d1 / 100) * (1 - d2 / 100), 0.01);
    if (libre) {
        f.cantidad = 0;
        f.cantidadSinCargo = cantidad;
    } else {
        f.cantidad = cantidad;
        f.cantidadSinCargo = c.Entero(128, 7, "Cantidad sin cargo no válida");
    }
    // not read on a line of free goods, but a figure all the same
    c.Clase(128, 7, TClase::Entero, "Cantidad sin cargo no válida");
    c.Sobrante(134);
    return f;
}

TLineaFacturaFanasa LeeLineaFacturaFanasa(const QString& linea, int numero)
{
    TLineaFacturaFanasa f;
    const QString tipo = linea.left(1);
    if (tipo == QLatin1String("S")) {
        f.tipo = TRegistroFanasa::Cierre;
        return f;
    }
    if (linea.size() <= 80)
        return f;
    if (tipo == QLatin1String("F")) {
        f.tipo = TRegistroFanasa::Encabezado;
        f.negocio = Texto(linea, 2, 5);
        f.factura = Texto(linea, 7, 8);
        f.pedido = Texto(linea, 27, 8);
        // an order id that is no number is the driver's memo; a number with
        // a blank at an edge is a header shifted by a column, which would
        // name another order
        LectorCampos c(linea, numero, f.error);
        if (DeSuClase(linea, 27, 8, TClase::Numero, nullptr, true))
            c.Clase(27, 8, TClase::Entero, "Pedido no válido");
    } else if (tipo == QLatin1String("D")) {
        f.tipo = TRegistroFanasa::Detalle;
        f.codigoProveedor = Texto(linea, 2, 8);
        f.barras = Texto(linea, 10, 13);
        LectorCampos c(linea, numero, f.error);
        c.Largo(91);
        c.Clase(10, 13, TClase::Barras, kBarras);
        // both written over their whole width: a blank at an edge is a line
        // shifted by a column
        f.cantidad = c.Entero(23, 6, "Cantidad no válida", true);
        c.Ancho(23, 6, "Cantidad no válida");
        const double importe = c.Decimal(85, 7, "Importe no válido", true);
        c.Ancho(85, 7, "Importe no válido");
        c.Sobrante(91);
        f.precio = RedondeaMultiplo(f.cantidad != 0 ? importe / f.cantidad : importe, 0.01);
    }
    return f;
}
