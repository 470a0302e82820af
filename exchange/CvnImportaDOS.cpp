#include "exchange/CvnImportaDOS.h"
#include "exchange/CvnImporta.h"

#include <QFile>
#include <QFileInfo>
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

// An amount of a record: where it stands, its implied decimals, the switch
// of `generales` without which it is not read, whether it may be blank and
// its limit.
struct TImporteDOS {
    int desde, largo, decimales;
    const char* nombre;
    const char* interruptor;
    bool obligatorio;
    TLimiteDOS limite = TLimiteDOS::Ninguno;
};

// A record's layout: the last column it reads when it adds or changes a
// row, the last column of its key (all a deletion reads) and its amounts.
// The old system writes every record at its layout's whole width (the
// last column read), never beyond; an editor may strip its trailing
// blanks.
struct TFormatoDOS {
    char registro;
    int ultima, llave;
    QList<TImporteDOS> importes;
};

const QList<TFormatoDOS>& Formatos()
{
    static const QList<TFormatoDOS> k = {
        {'2', 216, 20, {{187, 10, 3, "Existencia no válida", "importa_existencia", true},
                        {213, 4, 2, "Factor de entrada no válido", nullptr, false}}},
        {'3', 201, 20, {{81, 10, 2, "Precio no válido", nullptr, true, TLimiteDOS::MayorQueCero},
                        {91, 10, 2, "Costo de entrada no válido", "importa_costo_entrada", false, TLimiteDOS::NoNegativo},
                        {101, 10, 2, "Mínimo no válido", "importa_max_min_reorden", false},
                        {111, 10, 2, "Máximo no válido", "importa_max_min_reorden", false},
                        {121, 10, 2, "Reorden no válido", "importa_max_min_reorden", false},
                        {145, 10, 2, "Costo promedio no válido", "importa_costo_medio", false, TLimiteDOS::NoNegativo},
                        {171, 10, 3, "Existencia no válida", "importa_existencia", true}}},
        {'4', 55, 35, {{36, 10, 2, "Cantidad no válida", nullptr, false}, {46, 10, 2, "Precio no válido", nullptr, false, TLimiteDOS::NoNegativo}}},
        {'5', 86, 39, {{31, 9, 3, "Cantidad mínima no válida", nullptr, false},
                       {40, 9, 3, "Cantidad máxima no válida", nullptr, false},
                       {49, 10, 2, "Precio no válido", nullptr, true, TLimiteDOS::MayorQueCero},
                       {59, 10, 2, "Próximo precio no válido", nullptr, false, TLimiteDOS::NoNegativo}}},
        {'6', 21, 6, {}},
        {'D', 21, 6, {}},
        {'7', 82, 12, {{43, 4, 2, "IVA no válido", nullptr, false}, {47, 5, 2, "IEPS no válido", nullptr, false}}},
        {'E', 82, 12, {{43, 4, 2, "IVA no válido", nullptr, false}, {47, 5, 2, "IEPS no válido", nullptr, false}}},
        {'8', 360, 11, {}},
        {'A', 167, 11, {{113, 10, 2, "Porcentaje no válido", nullptr, false},
                        {123, 10, 2, "Importe no válido", nullptr, false},
                        {158, 10, 2, "Precio mínimo no válido", nullptr, false, TLimiteDOS::NoNegativo}}},
        {'B', 186, 8, {{65, 10, 2, "Porcentaje de cambio no válido", nullptr, false},
                       {106, 10, 2, "Límite de pago no válido", nullptr, false},
                       {116, 10, 4, "Tipo de cambio no válido", nullptr, false},
                       {177, 10, 2, "Comisión bancaria no válida", nullptr, false}}},
        {'F', 150, 15, {{51, 10, 2, "Límite de importe no válido", nullptr, false},
                        {66, 10, 2, "Límite de importe no válido", nullptr, false},
                        {81, 10, 2, "Límite de importe no válido", nullptr, false},
                        {96, 10, 2, "Límite de importe no válido", nullptr, false},
                        {111, 10, 2, "Límite de importe no válido", nullptr, false},
                        {126, 10, 2, "Límite de importe no válido", nullptr, false},
                        {141, 10, 2, "Límite de importe no válido", nullptr, false}}},
        {'G', 44, 26, {{27, 10, 2, "Costo no válido", nullptr, false, TLimiteDOS::NoNegativo}}},
    };
    return k;
}

// Where a record may end: from the last column its operation reads to its
// layout's whole width. False for a line that is no record of the old
// system: too short to hold its type, of a type no layout has, or of an
// operation it does not write (a line shifted by a column reads its
// branch, operation or key as these).
bool LimitesDOS(const QString& linea, int& minimo, int& maximo, QList<TImporteDOS>* importes = nullptr)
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
            *importes << TImporteDOS{48, 10, 2, "Comisión no válida", nullptr, false};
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
                *importes = f.importes;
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
QString ValidaFormaDOS(const QString& linea, int numero, QList<TImporteDOS>* importes = nullptr)
{
    const QString donde = QStringLiteral(" en línea ") + QString::number(numero);
    int minimo = 0, maximo = 0;
    if (linea.size() < 5)
        return QStringLiteral("Registro incompleto") + donde + QStringLiteral(": tiene ") + QString::number(linea.size())
               + QStringLiteral(" posiciones, sin su operación ni su tipo");
    QList<TImporteDOS> propios;
    if (!LimitesDOS(linea, minimo, maximo, &propios))
        return QStringLiteral("Registro no reconocido") + donde + QStringLiteral(": operación \"")
               + Cita(linea.mid(3, 1)) + QStringLiteral("\", tipo \"") + Cita(linea.mid(4, 1)) + QLatin1Char('"');
    QList<QPair<int, int>> cortes;
    for (const TImporteDOS& i : std::as_const(propios))
        cortes.append({i.desde, i.largo});
    if (importes)
        *importes = propios;
    return AnchoLineaDOS(linea, numero, minimo, maximo, cortes);
}

QString ValidaRegistroDOS(TCorrida& c, const QString& linea, QChar registro, QChar operacion, int numero)
{
    const QString donde = QStringLiteral(" en línea ") + QString::number(numero);
    const bool borra = operacion == QLatin1Char('2');
    QList<TImporteDOS> importes;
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
    for (const TImporteDOS& i : importes) {
        if (i.interruptor && c.General(QLatin1String(i.interruptor)).trimmed().toUpper() != QLatin1String("S"))
            continue;
        const QString campo = campos::Crudo(linea, i.desde, i.largo);
        double v = 0;
        // written, an article's amount fills its field as the wholesalers' do:
        // a blank in front is a record shifted right
        const bool blanco = campo.trimmed().isEmpty();
        if ((!blanco && EsDeArticulo(registro) && !campos::Cifras(campo, i.largo, true))
            || !LeeImporteDOS(campo, i.decimales, v)
            || (i.obligatorio && blanco)
            || (i.limite != TLimiteDOS::Ninguno && v < 0) || (i.limite == TLimiteDOS::MayorQueCero && v == 0))
            return QString::fromUtf8(i.nombre) + donde;
    }
    return {};
}

} // namespace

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
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        c.error = QStringLiteral("Error al leer el archivo ") + archivo + QStringLiteral(": ") + f.errorString();
        return true;
    }
    // UTF-8 would move every column after a "Ñ"
    if (c.error = files::Windows1252Refusal(bytes); !c.error.isEmpty()) {
        return true;
    }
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
