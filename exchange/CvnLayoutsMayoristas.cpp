#include "exchange/CvnLayoutsMayoristas.h"

#include <QHash>
#include <algorithm>

#include "core/util/CvnUtilsNumeros.h"
#include "exchange/CvnCamposFijos.h"
#include "exchange/CvnTextosIntercambio.h"

using campos::Crudo;
using campos::Texto;

namespace {

// What a field of a layout holds, each checked on every line.
//
// Figures fill their fields. A layout's figure is read trimmed, and its
// barcode is the trimmed field; these readers ask more: a figure written
// over its whole width with zeros in front, and a barcode from its field's
// first column, as every wholesaler writes them. A blank at a figure's
// edge, or before a barcode, is what a line that lost or gained a column
// shows, and trimmed it reads another amount or article (a 5 % discount
// as 50 %, an EAN-13 as the shop's 12-digit UPC). A file that pads its
// figures with blanks is refused whole, naming line and field; the shop
// asks its wholesaler for the file as the layout writes it (or fills the
// figures with zeros itself) and imports it again.
enum class TClase {
    Texto,          // anything but a control character inside it
    Iva,            // blank, or one character but a lower-case letter
    CodigoMarzam,   // "M" and six digits
    Importe,        // digits over the whole field, above 0 (blank only off an add line)
    Cifras,         // blank, or digits over the whole field
    Entero,         // blank, or digits over the whole field without a point
    Id,             // blank, or digits over the whole field (an order id)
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
        // a form feed, vertical tab or end-of-file mark inside a text is
        // no text a wholesaler writes, and would be stored with it
        return std::none_of(texto.cbegin(), texto.cend(), [](QChar ch) { return ch.unicode() < 32; });
    case TClase::Iva:
        // the tax codes are compared as they stand, and the system's are
        // capitals: a lower-case one names no tax a till would find
        return texto.size() <= 1 && (texto.isEmpty() || !texto.at(0).isLower());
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
    case TClase::Id: {
        // a whole number of the layout fills its field with zeros in front:
        // one with a blank at an edge is a line that lost or gained a
        // column, and would name another order
        if (texto.isEmpty())
            return true;
        if (crudo.size() != largo)
            return false;
        for (const QChar ch : crudo)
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
               || QString::fromLatin1(conjunto).split(QLatin1Char(',')).contains(texto.toUpper());   // mayúsculas: valor del formato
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
    const QString n = nombre.trimmed().toUpper();   // mayúsculas: nombre de mayorista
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
// that adds must reach, the end of its last field that may not be blank
// (0: where the previous one says), past which a stripped line may end
// where what it left out is blank fields; its movement's column (a line
// cut before it would read as a skipped one).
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
         {R::Familia, 65, 1, C::Texto, kFamilia}, {R::Barras, 66, 14, C::Barras, kBarras},
         {R::TasaIeps, 80, 5, C::Cifras, kTasaIeps}, {R::Control, 108, 1, C::Texto, kControl}},
        108, 84, 55, 1};
    static const TLayoutArticulo droguerosLista{
        {{R::Codigo, 3, 6, C::Texto, kCodigo}, {R::Iva, 9, 1, C::Texto, kIva}, {R::Descripcion, 10, 30, C::Texto, kDescripcion},
         {R::Precio, 45, 9, C::Importe, kPrecio}, {R::Costo, 54, 9, C::Importe, kCosto},
         {R::Movimiento, 64, 1, C::Texto, kMovimiento}, {R::Barras, 65, 14, C::Barras, kBarras},
         {R::TasaIeps, 79, 5, C::Cifras, kTasaIeps}, {R::Control, 102, 1, C::Texto, kControl}},
        102, 83, 64, 64};
    static const TLayoutArticulo marzam{
        {{R::Codigo, 1, 7, C::CodigoMarzam, kCodigo}, {R::Descripcion, 8, 30, C::Texto, kDescripcion},
         {R::Costo, 39, 7, C::Importe, kCosto}, {R::Precio, 46, 7, C::Importe, kPrecio},
         {R::TasaIva, 53, 2, C::Cifras, kTasaIva}, {R::Familia, 55, 2, C::Texto, kFamilia},
         {R::Control, 99, 1, C::Texto, kControl}, {R::Barras, 100, 13, C::Barras, kBarras}},
        112, 0, 52, 1};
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
         {R::Barras, 10, 13, C::Barras, kBarras}, {R::Familia, 23, 1, C::Texto, kFamilia},
         {R::Control, 26, 1, C::Digito, kControl}, {R::Iva, 27, 1, C::Iva, kIva},
         {R::TasaIva, 28, 2, C::Cifras, kTasaIva}, {R::Descripcion, 30, 35, C::Texto, kDescripcion},
         {R::Costo, 85, 9, C::Importe, kCosto}, {R::Precio, 94, 9, C::Importe, kPrecio}},
        102, 0, 0, 1};
    // the price list: the catalogue's fields one column further right
    const auto rama = [](int d) {
        return TLayoutArticulo{
            {{R::Codigo, 1 + d, 6, C::Texto, kCodigo}, {R::Barras, 7 + d, 14, C::Barras, kBarras},
             {R::Descripcion, 21 + d, 35, C::Texto, kDescripcion}, {R::Control, 56 + d, 1, C::Letra, kControl},
             {R::Familia, 58 + d, 1, C::Texto, kFamilia}, {R::Iva, 59 + d, 1, C::Iva, kIva},
             {R::MarcaIeps, 61 + d, 1, C::Conjunto, "Marca de IEPS no válida", "S,N"},
             {R::Costo, 62 + d, 8, C::Importe, kCosto}, {R::Precio, 70 + d, 8, C::Importe, kPrecio}},
            77 + d, 0, 0, 1};
    };
    static const TLayoutArticulo ramaCatalogo = rama(0), ramaLista = rama(1);
    static const TLayoutArticulo nadro{
        {{R::Codigo, 2, 8, C::Texto, kCodigo}, {R::Familia, 10, 1, C::Caracter, kFamilia},
         {R::Control, 16, 1, C::Texto, kControl}, {R::Iva, 17, 1, C::Iva, kIva},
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
                                         bool preciosConImpuesto, int numero)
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
            r.descripcionCorta = intercambio::MayusculasWindows1252(Texto(linea, f.desde, 30));
            r.descripcionLarga = f.largo > 30 ? intercambio::MayusculasWindows1252(texto) : r.descripcionCorta;
            break;
        case TRol::Precio:
            precio = f.desde;
            ancho = f.largo;
            break;
        case TRol::Costo: costo = f.desde; break;
        case TRol::OtroPrecio: break;
        case TRol::Familia:
            r.familia = intercambio::MayusculasWindows1252(texto);
            r.tieneFamilia = true;
            break;
        case TRol::Control: r.control = intercambio::MayusculasWindows1252(texto); break;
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
            const QString m = texto.toUpper();   // mayúsculas: clase de movimiento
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
        // a line stripped of its trailing blanks, with or without its last
        // line break, reads what it leaves out blank; a figure it cuts
        // fails its width below
        const int completa = formato.completa ? formato.completa : formato.ultima;
        c.Largo(formato.minimo ? formato.minimo : completa);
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
    // A tab or another control character moves the columns after it: a
    // line whose movement it pushed out of place reads as one to skip, and
    // the file is refused as it is where the fields show the shift.
    for (qsizetype i = 0; i < linea.size(); ++i)
        if (linea.at(i).unicode() < 0x20 || linea.at(i).unicode() == 0x7F) {
            c.Falla(QStringLiteral("Carácter de control en línea ") + QString::number(numero)
                    + QStringLiteral(", posición ") + QString::number(i + 1));
            break;
        }
    return r;
}

QString DescripcionFamilia(TMayorista layout, const QString& codigo)
{
    const QString c = intercambio::MayusculasWindows1252(codigo.trimmed());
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

namespace {

// An offer or invoice record: its fields in column order, each checked as
// its kind on every line (read or not), and its last column.
struct TCampoRegistro {
    const char* id;
    int desde, largo;
    TClase clase;
    const char* nombre;
};
struct TTablaRegistro {
    QList<TCampoRegistro> campos;
    int ultima = 0;
    const TCampoRegistro& operator[](const char* id) const
    {
        for (const TCampoRegistro& f : campos)
            if (qstrcmp(f.id, id) == 0)
                return f;
        Q_UNREACHABLE();
    }
};

constexpr const char* kMinimo = "Cantidad mínima no válida";
constexpr const char* kPrecioFarmacia = "Precio de farmacia no válido";
constexpr const char* kDescuento = "Descuento no válido";
constexpr const char* kSinCargo = "Piezas sin cargo no válidas";

const TTablaRegistro& TablaRegistro(TRegistroMayorista r)
{
    using C = TClase;
    static const TTablaRegistro droguerosOferta{
        {{"codigo", 8, 6, C::Texto, kCodigo},
         {"tipo", 24, 1, C::Caracter, "Tipo de oferta no válido"},
         {"minimo", 25, 8, C::Entero, kMinimo},
         {"precioFarmacia", 33, 10, C::Cifras, kPrecioFarmacia},
         {"precioOferta", 43, 10, C::Cifras, "Precio de oferta no válido"},
         {"precioPublico", 53, 10, C::Cifras, "Precio público no válido"},
         {"descuento", 63, 5, C::Cifras, kDescuento},
         {"piezasConCargo", 68, 7, C::Entero, "Piezas con cargo no válidas"},
         {"piezasSinCargo", 75, 7, C::Entero, kSinCargo},
         {"codigoGratis", 82, 6, C::Texto, kCodigo},
         {"barras", 89, 13, C::Barras, kBarras}},
        101};
    static const TTablaRegistro fanasaOferta{
        {{"codigo", 1, 8, C::Texto, kCodigo},
         {"barras", 9, 13, C::Barras, kBarras},
         {"precioFarmacia", 28, 9, C::Cifras, kPrecioFarmacia},
         {"minimo", 37, 2, C::Entero, kMinimo},
         {"descuento", 39, 4, C::Cifras, kDescuento}},
        42};
    static const TTablaRegistro marzamOferta{
        {{"codigo", 1, 7, C::CodigoMarzam, kCodigo},
         {"precioFarmacia", 39, 7, C::Cifras, kPrecioFarmacia},
         {"minimo", 46, 4, C::Entero, kMinimo},
         {"piezasSinCargo", 50, 4, C::Entero, kSinCargo},
         {"descuento", 54, 2, C::Entero, kDescuento},
         {"barras", 58, 13, C::Barras, kBarras}},
        70};
    static const TTablaRegistro droguerosFactura{
        {{"factura", 8, 7, C::Texto, "Factura no válida"},
         {"codigo", 15, 6, C::Texto, kCodigo},
         {"cantidad", 21, 7, C::Entero, "Cantidad no válida"},
         {"precio", 28, 10, C::Cifras, kPrecio},
         {"marcaSinCargo", 38, 10, C::Cifras, "Marca de mercancía sin cargo no válida"},
         {"descuento1", 78, 4, C::Cifras, "Primer descuento no válido"},
         {"descuento2", 82, 4, C::Cifras, "Segundo descuento no válido"},
         {"barras", 86, 14, C::Barras, kBarras},
         {"pedido", 110, 10, C::Id, "Pedido no válido"},
         {"cantidadSinCargo", 128, 7, C::Entero, "Cantidad sin cargo no válida"}},
        134};
    static const TTablaRegistro fanasaEncabezado{
        {{"tipo", 1, 1, C::Texto, "Tipo no válido"},
         {"negocio", 2, 5, C::Texto, "Negocio no válido"},
         {"factura", 7, 8, C::Texto, "Factura no válida"},
         {"pedido", 27, 8, C::Texto, "Pedido no válido"}},
        0};
    static const TTablaRegistro fanasaDetalle{
        {{"tipo", 1, 1, C::Texto, "Tipo no válido"},
         {"codigo", 2, 8, C::Texto, kCodigo},
         {"barras", 10, 13, C::Barras, kBarras},
         {"cantidad", 23, 6, C::Entero, "Cantidad no válida"},
         {"importe", 85, 7, C::Cifras, "Importe no válido"}},
        91};
    static const TTablaRegistro ninguna;
    switch (r) {
    case TRegistroMayorista::DroguerosOferta: return droguerosOferta;
    case TRegistroMayorista::FanasaOferta: return fanasaOferta;
    case TRegistroMayorista::MarzamOferta: return marzamOferta;
    case TRegistroMayorista::DroguerosFactura: return droguerosFactura;
    case TRegistroMayorista::FanasaEncabezado: return fanasaEncabezado;
    case TRegistroMayorista::FanasaDetalle: return fanasaDetalle;
    default: return ninguna;
    }
}

// Every field of the record as its kind, after what the reader checked
// itself (its own words first), and nothing past its last column.
void RevisaRegistro(LectorCampos& c, const TTablaRegistro& t)
{
    for (const TCampoRegistro& f : t.campos)
        c.Clase(f.desde, f.largo, f.clase, f.nombre);
    if (t.ultima)
        c.Sobrante(t.ultima);
}

// The field names of CamposRegistroMayorista, which only the tests read.
namespace testing {

const char* IdRol(TRol rol)
{
    switch (rol) {
    case TRol::Codigo: return "codigo";
    case TRol::Iva: return "iva";
    case TRol::Descripcion: return "descripcion";
    case TRol::Precio: return "precio";
    case TRol::Costo: return "costo";
    case TRol::OtroPrecio: return "otroPrecio";
    case TRol::Familia: return "familia";
    case TRol::Control: return "control";
    case TRol::Barras: return "barras";
    case TRol::TasaIeps: return "tasaIeps";
    case TRol::MarcaIeps: return "marcaIeps";
    case TRol::TasaIva: return "tasaIva";
    case TRol::Movimiento: return "movimiento";
    }
    return "";
}

} // namespace testing

} // namespace

QList<TCampoMayorista> CamposRegistroMayorista(TRegistroMayorista r)
{
    QList<TCampoMayorista> campos;
    const auto articulos = [&](TMayorista m, bool lista) {
        for (const TCampoArticulo& f : LayoutArticulo(m, lista, true).campos)
            campos << TCampoMayorista{QString::fromLatin1(testing::IdRol(f.rol)), f.desde, f.largo};
    };
    switch (r) {
    case TRegistroMayorista::DroguerosCatalogo: articulos(TMayorista::Drogueros, false); break;
    case TRegistroMayorista::DroguerosLista: articulos(TMayorista::Drogueros, true); break;
    case TRegistroMayorista::MarzamCatalogo: articulos(TMayorista::Marzam, false); break;
    case TRegistroMayorista::MarzamLista: articulos(TMayorista::Marzam, true); break;
    case TRegistroMayorista::FanasaArticulos: articulos(TMayorista::Fanasa, false); break;
    case TRegistroMayorista::RamaCatalogo: articulos(TMayorista::Rama, false); break;
    case TRegistroMayorista::RamaLista: articulos(TMayorista::Rama, true); break;
    case TRegistroMayorista::NadroLista: articulos(TMayorista::Nadro, true); break;
    default:
        for (const TCampoRegistro& f : TablaRegistro(r).campos)
            campos << TCampoMayorista{QString::fromLatin1(f.id), f.desde, f.largo};
        break;
    }
    std::sort(campos.begin(), campos.end(), [](const TCampoMayorista& a, const TCampoMayorista& b) { return a.desde < b.desde; });
    return campos;
}

// A line stripped of its trailing blanks ends where its last written field
// does: it must reach its last field that may not be blank, the fields it
// leaves out read blank, and a figure it cuts fails its width.
TLineaOferta LeeLineaOferta(TMayorista layout, const QString& linea, int numero)
{
    TLineaOferta o;
    LectorCampos c(linea, numero, o.error, true);
    switch (layout) {
    case TMayorista::Drogueros: {
        const TTablaRegistro& t = TablaRegistro(TRegistroMayorista::DroguerosOferta);
        o.codigoProveedor = Texto(linea, t["codigo"].desde, t["codigo"].largo);
        o.tipo = intercambio::MayusculasWindows1252(Texto(linea, t["tipo"].desde, 1));
        // blank is allowed but for what the offer is costed from: the offer
        // price ("P"), the free pieces ("C"), else the pharmacy price and,
        // for "D", the discount
        const bool p = o.tipo == QLatin1String("P"), libres = o.tipo == QLatin1String("C"),
                   d = o.tipo == QLatin1String("D");
        const TCampoRegistro& requerido = p ? t["precioOferta"] : libres ? t["piezasSinCargo"] : d ? t["descuento"]
                                                                                                  : t["precioFarmacia"];
        c.Largo(requerido.desde + requerido.largo - 1);
        const auto dec = [&](const char* id, bool obligatorio = false) {
            return c.Decimal(t[id].desde, t[id].largo, t[id].nombre, obligatorio);
        };
        const auto ent = [&](const char* id, bool obligatorio = false) {
            return c.Entero(t[id].desde, t[id].largo, t[id].nombre, obligatorio);
        };
        o.minimo = ent("minimo");
        o.precioFarmacia = dec("precioFarmacia", !p && !libres);
        o.precioOferta = dec("precioOferta", p);
        o.precioPublico = dec("precioPublico");
        // read for type "D" only, but a figure whatever the type
        if (d)
            o.descuento = dec("descuento", true);
        o.piezasConCargo = ent("piezasConCargo");
        o.piezasSinCargo = ent("piezasSinCargo", libres);
        o.codigoProveedorGratis = Texto(linea, t["codigoGratis"].desde, t["codigoGratis"].largo);
        o.barras = Texto(linea, t["barras"].desde, t["barras"].largo);
        RevisaRegistro(c, t);
        break;
    }
    case TMayorista::Fanasa:
    case TMayorista::Rama: {
        const TTablaRegistro& t = TablaRegistro(TRegistroMayorista::FanasaOferta);
        // the minimum and the discount may be blank: a stripped line ends
        // after the price
        c.Largo(t["precioFarmacia"].desde + t["precioFarmacia"].largo - 1);
        o.codigoProveedor = Texto(linea, t["codigo"].desde, t["codigo"].largo);
        o.barras = Texto(linea, t["barras"].desde, t["barras"].largo);
        o.precioFarmacia = c.Decimal(t["precioFarmacia"].desde, t["precioFarmacia"].largo, kPrecioFarmacia, true);
        o.minimo = c.Entero(t["minimo"].desde, t["minimo"].largo, kMinimo);
        o.descuento = c.Decimal(t["descuento"].desde, t["descuento"].largo, kDescuento);
        o.tipo = QStringLiteral("1");
        RevisaRegistro(c, t);
        break;
    }
    case TMayorista::Marzam: {
        const TTablaRegistro& t = TablaRegistro(TRegistroMayorista::MarzamOferta);
        // the figures that say what the offer is are always written
        c.Largo(t["descuento"].desde + t["descuento"].largo - 1);
        o.codigoProveedor = Texto(linea, t["codigo"].desde, t["codigo"].largo);
        o.minimo = c.Entero(t["minimo"].desde, t["minimo"].largo, kMinimo);
        o.piezasSinCargo = c.Entero(t["piezasSinCargo"].desde, t["piezasSinCargo"].largo, kSinCargo);
        o.descuento = c.Entero(t["descuento"].desde, t["descuento"].largo, kDescuento);
        o.barras = Crudo(linea, t["barras"].desde, t["barras"].largo);
        o.piezasConCargo = 1;
        o.tipo = o.piezasSinCargo > 0 ? QStringLiteral("M") : o.descuento > 0 ? QStringLiteral("D") : QString();
        // a line with no offer stores nothing: its price may be blank
        const TCampoRegistro& precio = t["precioFarmacia"];
        o.precioFarmacia = c.Decimal(precio.desde, precio.largo, kPrecioFarmacia, !o.tipo.isEmpty());
        RevisaRegistro(c, t);
        break;
    }
    default:
        break;
    }
    return o;
}

TLineaFacturaDrogueros LeeLineaFacturaDrogueros(const QString& linea, int numero)
{
    const TTablaRegistro& t = TablaRegistro(TRegistroMayorista::DroguerosFactura);
    TLineaFacturaDrogueros f;
    LectorCampos c(linea, numero, f.error);
    // the order id is the last field a line must carry: a stripped line
    // ends there (a blank free quantity left out), and an id cut short
    // names another order
    const TCampoRegistro& pedido = t["pedido"];
    c.Largo(pedido.desde + pedido.largo - 1);
    const auto texto = [&](const char* id) { return Texto(linea, t[id].desde, t[id].largo); };
    f.factura = texto("factura");
    f.codigoProveedor = texto("codigo");
    f.barras = texto("barras");
    f.idPedido = texto("pedido");
    c.Clase(t["barras"].desde, t["barras"].largo, TClase::Barras, kBarras);
    c.Clase(pedido.desde, pedido.largo, TClase::Id, pedido.nombre);
    const bool libre = Crudo(linea, t["marcaSinCargo"].desde, t["marcaSinCargo"].largo) == QLatin1String("9999999999");
    const int cantidad = c.Entero(t["cantidad"].desde, t["cantidad"].largo, t["cantidad"].nombre, true);
    // free goods may come without a price
    const double unitario = c.Decimal(t["precio"].desde, t["precio"].largo, t["precio"].nombre, !libre);
    const double d1 = c.Descuento(t["descuento1"].desde, t["descuento1"].largo, t["descuento1"].nombre),
                 d2 = c.Descuento(t["descuento2"].desde, t["descuento2"].largo, t["descuento2"].nombre);
    f.precio = RedondeaMultiplo(unitario * (1 - d1 / 100) * (1 - d2 / 100), 0.01);
    if (libre) {
        f.cantidad = 0;
        f.cantidadSinCargo = cantidad;
    } else {
        f.cantidad = cantidad;
        f.cantidadSinCargo = c.Entero(t["cantidadSinCargo"].desde, t["cantidadSinCargo"].largo, t["cantidadSinCargo"].nombre);
    }
    // not read on a line of free goods, but a figure all the same
    RevisaRegistro(c, t);
    return f;
}

TLineaFacturaFanasa LeeLineaFacturaFanasa(const QString& linea, int numero)
{
    TLineaFacturaFanasa f;
    const QString tipo = linea.left(1);
    // the kinds are capitals, compared as they stand: a lower-case one
    // would be a line of no kind, its pieces skipped without a word
    if (tipo == QLatin1String("f") || tipo == QLatin1String("d") || tipo == QLatin1String("s")) {
        f.error = QStringLiteral("Tipo no válido en línea ") + QString::number(numero);
        return f;
    }
    if (tipo == QLatin1String("S")) {
        f.tipo = TRegistroFanasa::Cierre;
        return f;
    }
    if (linea.size() <= 80)
        return f;
    if (tipo == QLatin1String("F")) {
        f.tipo = TRegistroFanasa::Encabezado;
        const TTablaRegistro& t = TablaRegistro(TRegistroMayorista::FanasaEncabezado);
        f.negocio = Texto(linea, t["negocio"].desde, t["negocio"].largo);
        f.factura = Texto(linea, t["factura"].desde, t["factura"].largo);
        f.pedido = Texto(linea, t["pedido"].desde, t["pedido"].largo);
        // an order id that is no number is the driver's memo; a number with
        // a blank at an edge is a header shifted by a column, which would
        // name another order
        LectorCampos c(linea, numero, f.error);
        bool digitos = !f.pedido.isEmpty();
        for (const QChar ch : f.pedido)
            digitos = digitos && EsCifra(ch);
        if (digitos)
            c.Clase(t["pedido"].desde, t["pedido"].largo, TClase::Id, t["pedido"].nombre);
    } else if (tipo == QLatin1String("D")) {
        f.tipo = TRegistroFanasa::Detalle;
        const TTablaRegistro& t = TablaRegistro(TRegistroMayorista::FanasaDetalle);
        f.codigoProveedor = Texto(linea, t["codigo"].desde, t["codigo"].largo);
        f.barras = Texto(linea, t["barras"].desde, t["barras"].largo);
        LectorCampos c(linea, numero, f.error);
        c.Largo(t.ultima);
        c.Clase(t["barras"].desde, t["barras"].largo, TClase::Barras, kBarras);
        // both written over their whole width: a blank at an edge is a line
        // shifted by a column
        f.cantidad = c.Entero(t["cantidad"].desde, t["cantidad"].largo, t["cantidad"].nombre, true);
        c.Ancho(t["cantidad"].desde, t["cantidad"].largo, t["cantidad"].nombre);
        const double importe = c.Decimal(t["importe"].desde, t["importe"].largo, t["importe"].nombre, true);
        c.Ancho(t["importe"].desde, t["importe"].largo, t["importe"].nombre);
        RevisaRegistro(c, t);
        f.precio = RedondeaMultiplo(f.cantidad != 0 ? importe / f.cantidad : importe, 0.01);
    }
    return f;
}
