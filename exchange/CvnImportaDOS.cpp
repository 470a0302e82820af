#include "exchange/CvnImportaDOS.h"
#include "exchange/CvnImporta.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/security/CvnClaves.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "core/util/CvnUtilsValida.h"
#include "core/util/TPString.h"
#include "exchange/CvnCamposFijos.h"
#include "exchange/CvnImportaDOSInterno.h"
#include "platform/data/Cursor.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/files/Utf8Mark.h"
#include "platform/files/Lines.h"

namespace importa {

namespace dos {

QString Donde(const TValores& llave)
{
    QStringList t;
    for (const auto& [columna, valor] : llave)
        t << columna + QStringLiteral(" = ") + valor;
    return QStringLiteral(" where ") + t.join(QStringLiteral(" and "));
}

bool Hay(TCorrida& c, const QString& tabla, const TValores& llave)
{
    data::Cursor q(&c.con);
    if (!c.Abre(q, c.Prefijo() + QStringLiteral("select 1 from ") + tabla + Donde(llave)))
        return false;
    return q.Next();
}

bool Fila(TCorrida& c, const QString& sql, QVariantList& fila)
{
    fila.clear();
    data::Cursor q(&c.con);
    if (!c.Abre(q, c.Prefijo() + sql) || !q.Next())
        return false;
    for (int i = 0; i < q.Columns().size(); ++i)
        fila << q.Value(i);
    return true;
}

bool Graba(TCorrida& c, const QString& tabla, const TValores& llave, const TValores& campos, bool existe)
{
    if (existe) {
        QStringList asigna;
        for (const auto& [columna, valor] : campos)
            asigna << columna + QStringLiteral(" = ") + valor;
        return c.Actualiza(tabla, asigna, Donde(llave));
    }
    QStringList columnas, valores;
    for (const auto& [columna, valor] : llave + campos) {
        columnas << columna;
        valores << valor;
    }
    return c.Inserta(tabla, columnas, {valores});
}

QString SiVacio(const QString& t, const char* omision) { return t.isEmpty() ? QString::fromLatin1(omision) : t; }

TLlave Llave(const QString& texto)
{
    const QString t = texto.trimmed();
    TLlave l;
    l.codigo = t.left(gLongitudCodArticuloDOS).trimmed();
    l.atributo1 = TextoAIdentificador(t.mid(gLongitudCodArticuloDOS, gLongitudCodAtributo1DOS));
    l.atributo2 = TextoAIdentificador(t.mid(gLongitudCodArticuloDOS + gLongitudCodAtributo1DOS, gLongitudCodAtributo2DOS));
    return l;
}

} // namespace dos

using namespace dos;

QString ValidaImpuestosArticulo(TCorrida& c, const QString& iva, const QString& ieps, const QString& categoria1)
{
    if (iva.trimmed().isEmpty())
        return QStringLiteral("Articulo sin impuesto");
    if (categoria1.trimmed().isEmpty())
        return QStringLiteral("Articulo sin categoria 1 definida");
    QVariantList f;
    if (!Fila(c, QStringLiteral("select cod_iva, cod_ieps from categorias_maestro where cod_definicion = '1' and cod_categoria = ")
                     + data::Quote(categoria1),
              f))
        return QStringLiteral("Categoria 1 ") + categoria1 + QStringLiteral(" no existe");
    if (iva.trimmed() != f[0].toString().trimmed())
        return QStringLiteral("IVA articulo/depto. diferente");
    if (ieps.trimmed() != f[1].toString().trimmed())
        return QStringLiteral("IEPS articulo/depto. diferente");
    return {};
}

bool CreaImpuesto(TCorrida& c, QChar tipo, double porcentaje, QString& codigo)
{
    codigo.clear();
    data::Cursor q(&c.con);
    QStringList usados;
    if (!c.Abre(q, QStringLiteral("select cod_impuesto from impuestos")))
        return false;
    while (q.Next())
        usados << q.Value(0).toString().trimmed().toUpper();
    for (char l = 'A'; l <= 'Z' && codigo.isEmpty(); ++l)
        if (!usados.contains(QString(QLatin1Char(l))))
            codigo = QString(QLatin1Char(l));
    const QString descripcion = (tipo == QLatin1Char('I') ? QStringLiteral("IVA") : QStringLiteral("IEPS"))
                                + QLatin1Char(' ') + FormateaNumero(QStringLiteral("#,##0.00"), porcentaje)
                                + QLatin1Char('%');
    if (!codigo.isEmpty()
        && c.Inserta(QStringLiteral("impuestos"),
                     {QStringLiteral("cod_impuesto"), QStringLiteral("descripcion"), QStringLiteral("porcentaje"),
                      QStringLiteral("iva_o_ieps"), QStringLiteral("id_fiscal")},
                     {{data::Quote(codigo), data::Quote(descripcion), data::Quote(porcentaje), data::Quote(QString(tipo)), data::Quote(1)}})) {
        c.AnotaImpuesto(codigo);
        return true;
    }
    c.Memo(QStringLiteral("Impuesto ") + codigo + QStringLiteral(" incorrecto"));
    return false;
}

bool BuscaImpuestoPorcentaje(TCorrida& c, QChar tipo, double porcentaje, QString& codigo)
{
    QVariantList f;
    if (Fila(c, QStringLiteral("select cod_impuesto from impuestos where round(porcentaje, 2) = round(") + data::Quote(porcentaje)
                    + QStringLiteral(", 2) and iva_o_ieps = ") + data::Quote(QString(tipo)) + QStringLiteral(" order by cod_impuesto"),
             f)) {
        codigo = f[0].toString().trimmed();
        return true;
    }
    return c.error.isEmpty() && CreaImpuesto(c, tipo, porcentaje, codigo);
}

namespace {

// Which record types an entry point's kind applies.
bool Aplica(QChar tipo, QChar registro)
{
    switch (tipo.unicode()) {
    case '2':
        return registro == QLatin1Char('2') || registro == QLatin1Char('3') || registro == QLatin1Char('4')
               || registro == QLatin1Char('5');
    case '6':
        return registro == QLatin1Char('6') || registro == QLatin1Char('D');
    case '7':
        return registro == QLatin1Char('7') || registro == QLatin1Char('E');
    case '8':
    case '9':
    case 'A':
    case 'B':
    case 'F':
    case 'G':
    case 'I':
        return registro == tipo;
    default:
        return false;
    }
}

bool EsDeArticulo(QChar r)
{
    return r == QLatin1Char('2') || r == QLatin1Char('3') || r == QLatin1Char('4') || r == QLatin1Char('5')
           || r == QLatin1Char('G');
}

// What an amount may hold: a price or cost is never negative, and the
// price a record is about is never 0 (a blank one reads 0).
enum class TLimiteDOS { Ninguno, NoNegativo, MayorQueCero };

// The kind of a field of a record, each checked whatever the switches say:
// an amount with its implied decimals, a whole number, a date yyyymmdd, a
// time hhmm, a flag (a letter: "S", "N", a kit's mark). Blank is allowed
// unless the field is required.
enum class TClaseDOS { Importe, Entero, Fecha, Hora, Bandera };

// A field of a record: where it stands, its kind (and implied decimals),
// the switch of `generales` under which it is required (it is read only
// then, but its form is checked always), whether it is required anyway and
// its limit.
struct TCampoDOS {
    int desde, largo;
    TClaseDOS clase;
    int decimales;
    const char* nombre;
    const char* interruptor = nullptr;
    bool obligatorio = false;
    TLimiteDOS limite = TLimiteDOS::Ninguno;
};

constexpr TCampoDOS Importe(int desde, int largo, int decimales, const char* nombre, const char* interruptor = nullptr,
                            bool obligatorio = false, TLimiteDOS limite = TLimiteDOS::Ninguno)
{
    return {desde, largo, TClaseDOS::Importe, decimales, nombre, interruptor, obligatorio, limite};
}
constexpr TCampoDOS Entero(int desde, int largo, const char* nombre) { return {desde, largo, TClaseDOS::Entero, 0, nombre}; }
constexpr TCampoDOS Fecha(int desde, const char* nombre) { return {desde, 8, TClaseDOS::Fecha, 0, nombre}; }
constexpr TCampoDOS Hora(int desde, const char* nombre) { return {desde, 4, TClaseDOS::Hora, 0, nombre}; }
constexpr TCampoDOS Bandera(int desde, const char* nombre) { return {desde, 1, TClaseDOS::Bandera, 0, nombre}; }

// A record's layout: the last column it reads when it adds or changes a
// row, the last column of its key (all a deletion reads) and its fields
// that are no free text. The old system writes every record at its
// layout's whole width (the last column read), never beyond; an editor may
// strip its trailing blanks.
struct TFormatoDOS {
    char registro;
    int ultima, llave;
    QList<TCampoDOS> campos;
};

const QList<TFormatoDOS>& Formatos()
{
    static const QList<TFormatoDOS> k = [] {
        using L = TLimiteDOS;
        const QList<TCampoDOS> categoria {Importe(43, 4, 2, "IVA no válido"), Importe(47, 5, 2, "IEPS no válido"),
            Bandera(58, "Requiere clave no válido")};
        QList<TCampoDOS> grupo {
            Entero(46, 5, "Límite de unidades no válido"), Importe(51, 10, 2, "Límite de importe no válido")};
        for (int n = 0; n < 6; ++n)
            grupo << Entero(61 + 15 * n, 5, "Límite de unidades no válido")
                  << Importe(66 + 15 * n, 10, 2, "Límite de importe no válido");
        return QList<TFormatoDOS> {
            {'2', 216, 20,
                {Bandera(182, "Aparta paga todo no válido"), Bandera(183, "Pide observaciones no válido"),
                    Entero(184, 3, "Días de entrega no válidos"),
                    Importe(187, 10, 3, "Existencia no válida", "importa_existencia", true),
                    Bandera(197, "Recicla existencia no válido"), Entero(208, 5, "Piezas por empaque no válidas"),
                    Importe(213, 4, 2, "Factor de entrada no válido")}},
            {'3', 201, 20,
                {Importe(81, 10, 2, "Precio no válido", nullptr, true, L::MayorQueCero),
                    Importe(91, 10, 2, "Costo de entrada no válido", "importa_costo_entrada", false, L::NoNegativo),
                    Importe(101, 10, 2, "Mínimo no válido", "importa_max_min_reorden"),
                    Importe(111, 10, 2, "Máximo no válido", "importa_max_min_reorden"),
                    Importe(121, 10, 2, "Reorden no válido", "importa_max_min_reorden"),
                    Bandera(131, "Usa báscula no válido"), Bandera(133, "Tiene componentes no válido"),
                    Entero(134, 3, "Factor de unidades no válido"),
                    Importe(145, 10, 2, "Costo promedio no válido", "importa_costo_medio", false, L::NoNegativo),
                    Fecha(155, "Fecha de última entrada no válida"), Fecha(163, "Fecha de última salida no válida"),
                    Importe(171, 10, 3, "Existencia no válida", "importa_existencia", true),
                    Bandera(181, "Inventariable no válido"), Bandera(184, "Impide venta bajo costo no válido"),
                    Entero(195, 5, "Puntos no válidos"), Bandera(200, "Traspasable no válido"),
                    Bandera(201, "Pide número de serie no válido")}},
            {'4', 55, 35,
                {Importe(36, 10, 2, "Cantidad no válida"),
                    Importe(46, 10, 2, "Precio no válido", nullptr, false, L::NoNegativo)}},
            {'5', 86, 39,
                {Entero(21, 10, "Cliente o grupo no válido"), Importe(31, 9, 3, "Cantidad mínima no válida"),
                    Importe(40, 9, 3, "Cantidad máxima no válida"),
                    Importe(49, 10, 2, "Precio no válido", nullptr, true, L::MayorQueCero),
                    Importe(59, 10, 2, "Próximo precio no válido", nullptr, false, L::NoNegativo),
                    Fecha(69, "Fecha del nuevo precio no válida"), Hora(77, "Hora del nuevo precio no válida")}},
            {'6', 21, 6, {}},
            {'D', 21, 6, {}},
            {'7', 82, 12, categoria},
            {'E', 82, 12, categoria},
            {'8', 360, 11, {}},
            {'A', 167, 11,
                {Fecha(32, "Fecha de inicio no válida"), Fecha(40, "Fecha de fin no válida"),
                    Hora(48, "Hora de inicio no válida"), Hora(52, "Hora de fin no válida"),
                    Importe(113, 10, 2, "Porcentaje no válido"), Importe(123, 10, 2, "Importe no válido"),
                    Entero(133, 3, "Cuántos gratis no válido"), Entero(136, 3, "Cantidad origen no válida"),
                    Entero(139, 3, "Cantidad destino no válida"),
                    Importe(158, 10, 2, "Precio mínimo no válido", nullptr, false, L::NoNegativo)}},
            {'B', 186, 8,
                {Entero(42, 3, "Orden de despliegue no válido"), Importe(65, 10, 2, "Porcentaje de cambio no válido"),
                    Bandera(75, "Pide número de documento no válido"), Bandera(76, "Pide clave no válido"),
                    Bandera(77, "Pide validar documento no válido"), Bandera(78, "Pide autorización no válido"),
                    Bandera(79, "Puede dar cambio no válido"), Bandera(80, "Cambia documentos no válido"),
                    Bandera(81, "Pide lectura de banda no válido"), Bandera(82, "Imprime voucher no válido"),
                    Entero(102, 2, "Dígitos del documento no válidos"),
                    Entero(104, 2, "Dígitos de la autorización no válidos"),
                    Importe(106, 10, 2, "Límite de pago no válido"), Importe(116, 10, 4, "Tipo de cambio no válido"),
                    Bandera(167, "Afecta saldos no válido"), Importe(177, 10, 2, "Comisión bancaria no válida")}},
            {'F', 150, 15, grupo},
            {'G', 44, 26, {Importe(27, 10, 2, "Costo no válido", nullptr, false, L::NoNegativo)}},
        };
    }();
    return k;
}

// Where a record may end: from the last column its operation reads to its
// layout's whole width. False for a line that is no record of the old
// system: too short to hold its type, of a type no layout has, or of an
// operation it does not write (a line shifted by a column reads its
// branch, operation or key as these).
bool LimitesDOS(const QString& linea, int& minimo, int& maximo, QList<TCampoDOS>* importes = nullptr)
{
    if (linea.size() < 5)
        return false;
    const QChar registro = linea.at(4).toUpper();
    const QChar operacion = linea.at(3);
    if (operacion < QLatin1Char('1') || operacion > QLatin1Char('4'))
        return false;
    const bool borra = operacion == QLatin1Char('2');
    if (registro == QLatin1Char('I')) {
        // a user carries his commission and password; a group ends at its kind
        const bool usuario = CampoDOS(linea, 47, 1).toUpper() == QLatin1String("E");
        minimo = borra || !usuario ? 47 : 73;
        maximo = 73;
        if (usuario && !borra && importes)
            *importes << Importe(48, 10, 2, "Comisión no válida") << Fecha(58, "Fecha de expiración no válida");
        return true;
    }
    if (registro == QLatin1Char('9')) {
        // the customer's layout checks its own amounts; layout A may end
        // after the discount, layout B after the mail address
        const bool layoutA = gVersionCorvantaDOS.toUpper() != QLatin1String("2K14") || (DMComun && DMComun->EsPerfil034());
        minimo = layoutA ? 233 : 671;
        maximo = layoutA ? 672 : 772;
        return true;
    }
    for (const TFormatoDOS& f : Formatos())
        if (registro == QLatin1Char(f.registro)) {
            minimo = borra ? f.llave : f.ultima;
            maximo = f.ultima;
            if (!borra && importes)
                *importes = f.campos;
            return true;
        }
    return false;
}

} // namespace

QString AnchoLineaDOS(const QString& linea, int numero, int minimo, int maximo, const QList<QPair<int, int>>& importes)
{
    const QString donde = QStringLiteral(" en línea ") + QString::number(numero);
    const auto largo = int(linea.size());
    // a tab or another control character moves the columns after it
    for (qsizetype i = 0; i < linea.size(); ++i)
        if (linea.at(i).unicode() < 0x20 || linea.at(i).unicode() == 0x7F)
            return QStringLiteral("Carácter de control") + donde + QStringLiteral(", posición ") + QString::number(i + 1);
    if (largo > maximo)
        return QStringLiteral("Registro más largo que su formato") + donde + QStringLiteral(": tiene ")
               + QString::number(largo) + QStringLiteral(" posiciones, se esperaban ") + QString::number(maximo);
    if (largo >= minimo)
        return {};
    // stripped of its trailing blanks, a line ends in what it holds; one
    // that ends in a blank short of its layout was cut
    if (largo == 0 || linea.back() == QLatin1Char(' '))
        return QStringLiteral("Registro incompleto") + donde + QStringLiteral(": tiene ") + QString::number(largo)
               + QStringLiteral(" posiciones, se esperaban ") + QString::number(minimo);
    for (const auto& [desde, ancho] : importes)
        if (largo >= desde && largo < desde + ancho - 1)
            return QStringLiteral("Importe cortado") + donde + QStringLiteral(": termina en la posición ")
                   + QString::number(largo) + QStringLiteral(", dentro de las posiciones ") + QString::number(desde)
                   + QLatin1Char('-') + QString::number(desde + ancho - 1);
    return {};
}

namespace {

// A line that is no record, a record cut short or pushed on, or an amount
// that is no number would be stored as zeros or skipped: the file is
// refused instead. A line an editor stripped of its trailing blanks reads
// its missing columns as blanks. Empty text = the line may be read on.
QString ValidaFormaDOS(const QString& linea, int numero, QList<TCampoDOS>* importes = nullptr)
{
    const QString donde = QStringLiteral(" en línea ") + QString::number(numero);
    int minimo = 0, maximo = 0;
    if (linea.size() < 5)
        return QStringLiteral("Registro incompleto") + donde + QStringLiteral(": tiene ") + QString::number(linea.size())
               + QStringLiteral(" posiciones, sin su operación ni su tipo");
    QList<TCampoDOS> propios;
    if (!LimitesDOS(linea, minimo, maximo, &propios))
        return QStringLiteral("Registro no reconocido") + donde + QStringLiteral(": operación \"")
               + Cita(linea.mid(3, 1)) + QStringLiteral("\", tipo \"") + Cita(linea.mid(4, 1)) + QLatin1Char('"');
    QList<QPair<int, int>> cortes;
    for (const TCampoDOS& i : std::as_const(propios))
        if (i.clase != TClaseDOS::Bandera)
            cortes.append({i.desde, i.largo});
    if (importes)
        *importes = propios;
    return AnchoLineaDOS(linea, numero, minimo, maximo, cortes);
}

// Whether a field holds its kind. `lleno`: the record's figures fill their
// fields as the old system writes an article's (a blank in front is a
// record shifted right); `requerido`: the field may not be blank.
bool CampoDOSDeSuClase(const QString& linea, const TCampoDOS& f, bool lleno, bool requerido)
{
    const QString campo = campos::Crudo(linea, f.desde, f.largo);
    const QString t = campo.trimmed();
    if (t.isEmpty())
        return !requerido;
    switch (f.clase) {
    case TClaseDOS::Importe: {
        double v = 0;
        if ((lleno && !campos::Cifras(campo, f.largo, true)) || !LeeImporteDOS(campo, f.decimales, v))
            return false;
        return !(f.limite != TLimiteDOS::Ninguno && v < 0) && !(f.limite == TLimiteDOS::MayorQueCero && v == 0);
    }
    case TClaseDOS::Entero: {
        int v = 0;
        return (!lleno || campos::Cifras(campo, f.largo, true)) && !t.contains(QLatin1Char('.'))
               && LeeEnteroEstrictoDOS(campo, v);
    }
    case TClaseDOS::Fecha:
    case TClaseDOS::Hora:
        // an impossible date reads as none; digits it must be
        return std::all_of(t.begin(), t.end(), [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); })
               && (f.clase == TClaseDOS::Hora || t.size() == 8);
    case TClaseDOS::Bandera:
        return t.size() == 1 && t.at(0).toUpper() >= QLatin1Char('A') && t.at(0).toUpper() <= QLatin1Char('Z');
    }
    return true;
}

QString ValidaRegistroDOS(TCorrida& c, const QString& linea, QChar registro, QChar operacion, int numero)
{
    const QString donde = QStringLiteral(" en línea ") + QString::number(numero);
    const bool borra = operacion == QLatin1Char('2');
    QList<TCampoDOS> importes;
    if (QString falla = ValidaFormaDOS(linea, numero, &importes); !falla.isEmpty())
        return falla;
    // the article codes a record stores name picture files too
    if (EsDeArticulo(registro) && !borra) {
        QStringList codigos{registro == QLatin1Char('4') || registro == QLatin1Char('G')
                                ? campos::Crudo(linea, 6, 15).trimmed().left(gLongitudCodArticuloDOS).trimmed()
                                : Llave(campos::Crudo(linea, 6, 15)).codigo};
        if (registro == QLatin1Char('4'))
            codigos << Llave(campos::Crudo(linea, 21, 15)).codigo;
        const QString separador = c.General(QStringLiteral("separador_articulos")).trimmed();
        for (const QString& codigo : std::as_const(codigos)) {
            QString mensaje;
            if (!separador.isEmpty() && codigo.contains(separador))
                return QStringLiteral("Codigo de artículo ") + Cita(codigo) + QStringLiteral(" no permite usar el caracter ")
                       + separador + donde;
            if (!ValidaCodigoArticulo(codigo, mensaje))
                return mensaje + QStringLiteral(": \"") + Cita(codigo) + QLatin1Char('"') + donde;
        }
    }
    // every field as its kind, whatever the switches say: a record shifted
    // by a column shows itself in the first figure or flag it moves
    for (const TCampoDOS& i : importes) {
        const bool leido = !i.interruptor || c.General(QLatin1String(i.interruptor)).trimmed().toUpper() == QLatin1String("S");
        if (!CampoDOSDeSuClase(linea, i, EsDeArticulo(registro), leido && i.obligatorio))
            return QString::fromUtf8(i.nombre) + donde;
    }
    return {};
}

} // namespace

QString PreparaBytesDOS(QByteArray& bytes)
{
    bytes.remove(0, files::AsciiUtf8Mark(bytes));
    for (qsizetype i = bytes.indexOf('\x1A'); i >= 0; i = bytes.indexOf('\x1A', i + 1)) {
        if (i > 0 && bytes[i - 1] != '\n' && bytes[i - 1] != '\r')
            continue;   // inside a record: the record's check refuses it
        for (qsizetype j = i + 1; j < bytes.size(); ++j)
            if (bytes[j] != '\r' && bytes[j] != '\n' && bytes[j] != '\x1A')
                return QStringLiteral("Texto después del fin de archivo (línea ")
                       + QString::number(bytes.left(j).count('\n') + 1) + QLatin1Char(')');
        bytes.truncate(i);
        break;
    }
    // UTF-8 would move every column after a "Ñ"
    return files::Windows1252Refusal(bytes);
}

bool ImportaArchivoDOS(TCorrida& c, const QString& archivo, QChar tipo)
{
    TArchivoDOS a{c, archivo, {}, {}};
    if (tipo == QLatin1Char('P')) {
        if (!QFileInfo(archivo).fileName().toUpper().startsWith(QLatin1String("PXE")))
            return false;
        ImportaPedidosDOS(a);
        gRegistrosImportados += a.actualizados;
        c.Memo(QString::number(a.lineas) + QStringLiteral(" lineas leidas, ") + QString::number(a.actualizados)
               + QStringLiteral(" registros actualizados"));
        return true;
    }
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        c.error = QStringLiteral("No se puede abrir el archivo ") + archivo;
        return true;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        c.error = QStringLiteral("Error al leer el archivo ") + archivo + QStringLiteral(": ") + f.errorString();
        return true;
    }
    if (c.error = PreparaBytesDOS(bytes); !c.error.isEmpty())
        return true;
    const QStringList lineas = files::TextLines(bytes);
    int aplicables = 0;
    int total = 0;
    int ultimaConDatos = 1;   // the last line that is not blank
    for (int n = 0; n < lineas.size(); ++n) {
        const QString& linea = lineas[n];
        ++a.lineas;
        if (n == 0) {
            total = LeeEnteroDOS(CampoDOS(linea, 62, 6));
            continue;
        }
        if (!c.error.isEmpty() || !c.rechazados.isEmpty() || c.Detenida())
            break;
        if (QuitaEspacios(linea).isEmpty())
            continue;
        ultimaConDatos = a.lineas;
        c.Estatus(QStringLiteral("Importando ") + archivo + QLatin1Char(' ') + QString::number(a.lineas)
                  + QStringLiteral(" de ") + QString::number(total));
        const QChar registro = linea.size() >= 5 ? linea.at(4).toUpper() : QChar();
        if (!Aplica(tipo, registro)) {
            // a record of another kind is skipped, but it must be one
            if (const QString falla = ValidaFormaDOS(linea, a.lineas); !falla.isEmpty()) {
                c.error = falla;
                break;
            }
            continue;
        }
        ++aplicables;
        if (EsDeArticulo(registro) && gLongitudCodArticuloDOS == 0) {
            c.Memo(QStringLiteral("Longitud de codigos de articulo indefinidos en CORVANTASQL.INI"));
            continue;
        }
        a.linea = linea;
        a.operacion = linea.size() >= 4 ? linea.at(3) : QChar();
        const QString falla = ValidaRegistroDOS(c, linea, registro, a.operacion, a.lineas);
        if (!falla.isEmpty()) {
            c.error = falla;
            break;
        }
        AplicaRegistroDOS(a, registro);
    }
    // The header counts the file's lines: fewer (or more) than it says is a
    // cut or patched file. Blank lines after the last record do not matter.
    if (c.error.isEmpty() && c.rechazados.isEmpty() && !c.Detenida() && a.lineas > 0
        && (total < ultimaConDatos || total > a.lineas))
        c.error = QStringLiteral("Archivo incompleto: la cabecera indica ") + QString::number(total)
                  + QStringLiteral(" líneas y se leyeron ") + QString::number(a.lineas);
    if (c.error.isEmpty() && aplicables == 0 && !c.Detenida())
        c.error = QStringLiteral("Ningún registro del archivo corresponde a ") + c.tablaEntrada;
    gRegistrosImportados += a.actualizados;
    c.Memo(QString::number(a.lineas) + QStringLiteral(" lineas leidas, ") + QString::number(a.actualizados)
           + QStringLiteral(" registros actualizados"));
    return true;
}

} // namespace importa
