#include "exchange/CvnImportaDOS.h"
#include "exchange/CvnImporta.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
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

namespace {

TDepartamentoDOS LeeDepartamento(TCorrida& c, const QString& codigo)
{
    TDepartamentoDOS d;
    QVariantList f;
    d.hay = Fila(c, QStringLiteral("select cod_iva, cod_ieps from categorias_maestro where cod_definicion = '1' and cod_categoria = ")
                        + data::Quote(codigo),
                 f);
    if (d.hay) {
        d.iva = f[0].toString();
        d.ieps = f[1].toString();
    }
    return d;
}

// The checks in their order; the department is read only once the
// article's own fields pass.
QString Impuestos(const QString& iva, const QString& ieps, const QString& categoria1,
                  const std::function<TDepartamentoDOS()>& departamento)
{
    if (iva.trimmed().isEmpty())
        return QStringLiteral("Articulo sin impuesto");
    if (categoria1.trimmed().isEmpty())
        return QStringLiteral("Articulo sin categoria 1 definida");
    const TDepartamentoDOS d = departamento();
    if (!d.hay)
        return QStringLiteral("Categoria 1 ") + categoria1 + QStringLiteral(" no existe");
    if (iva.trimmed() != d.iva.trimmed())
        return QStringLiteral("IVA articulo/depto. diferente");
    if (ieps.trimmed() != d.ieps.trimmed())
        return QStringLiteral("IEPS articulo/depto. diferente");
    return {};
}

} // namespace

TDepartamentoDOS Departamento(TArchivoDOS& a, const QString& codigo)
{
    if (const auto it = a.departamentos.constFind(codigo); it != a.departamentos.cend())
        return it.value();
    const TDepartamentoDOS d = LeeDepartamento(a.c, codigo);
    // a failed read stops the file: nothing to keep
    if (a.c.error.isEmpty())
        a.departamentos.insert(codigo, d);
    return d;
}

QString ValidaImpuestos(TArchivoDOS& a, const QString& iva, const QString& ieps, const QString& categoria1)
{
    return Impuestos(iva, ieps, categoria1, [&] { return Departamento(a, categoria1); });
}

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

bool CreaImpuesto(TCorrida& c, QChar tipo, double porcentaje, QString& codigo)
{
    codigo.clear();
    data::Cursor q(&c.con);
    QStringList usados;
    if (!c.Abre(q, QStringLiteral("select cod_impuesto from impuestos")))
        return false;
    while (q.Next())
        usados << c.Llave(q.Value(0).toString());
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

// The layout of a line: false for a line that is no record of the old
// system: too short to hold its type, of a type no layout has, or of an
// operation it does not write (a line shifted by a column reads its
// branch, operation or key as these).
const TFormatoDOS* FormatoDeLinea(const QString& linea)
{
    if (linea.size() < 5)
        return nullptr;
    const QChar registro = linea.at(4).toUpper();   // mayúsculas: tipo de registro
    const QChar operacion = linea.at(3);
    if (operacion < QLatin1Char('1') || operacion > QLatin1Char('4'))
        return nullptr;
    QChar variante;
    if (registro == QLatin1Char('I'))
        variante = CampoDOS(linea, 47, 1).toUpper() == QLatin1String("E") ? QLatin1Char('E') : QLatin1Char('G');
    else if (registro == QLatin1Char('9'))
        variante = gVersionCorvantaDOS.toUpper() != QLatin1String("2K14") || (DMComun && DMComun->EsPerfil034())
                       ? QLatin1Char('A')
                       : QLatin1Char('B');
    return FormatoDOS(registro, variante);
}

// A line that is no record, a record cut short or pushed on, would be
// stored as zeros or skipped: the file is refused instead. A line an
// editor stripped of its trailing blanks reads its missing columns as
// blanks. Empty text = the line may be read on.
QString ValidaFormaDOS(const QString& linea, int numero, const TFormatoDOS** formato = nullptr, bool ajeno = false,
                       bool conSalto = true, const TInterruptorDOS& encendido = {})
{
    const QString donde = QStringLiteral(" en línea ") + QString::number(numero);
    if (linea.size() < 5)
        return QStringLiteral("Registro incompleto") + donde + QStringLiteral(": tiene ") + QString::number(linea.size())
               + QStringLiteral(" posiciones, sin su operación ni su tipo");
    const TFormatoDOS* f = FormatoDeLinea(linea);
    if (!f)
        return QStringLiteral("Registro no reconocido") + donde + QStringLiteral(": operación \"")
               + Cita(linea.mid(3, 1)) + QStringLiteral("\", tipo \"") + Cita(linea.mid(4, 1)) + QLatin1Char('"');
    if (formato)
        *formato = f;
    return AnchoLineaDOS(linea, numero, *f, linea.at(3) == QLatin1Char('2'), ajeno, conSalto, encendido);
}

QString ValidaRegistroDOS(TCorrida& c, const QString& linea, QChar registro, QChar operacion, int numero, bool conSalto)
{
    const QString donde = QStringLiteral(" en línea ") + QString::number(numero);
    const bool borra = operacion == QLatin1Char('2');
    const TFormatoDOS* formato = nullptr;
    // a figure is required under its switch: with the switch off it may be
    // blank, and a stripped record may end before it
    const TInterruptorDOS encendido = [&c](const char* interruptor) {
        return c.General(QLatin1String(interruptor)).trimmed().toUpper() == QLatin1String("S");
    };
    if (QString falla = ValidaFormaDOS(linea, numero, &formato, false, conSalto, encendido); !falla.isEmpty())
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
    // a deletion reads its key alone
    if (borra)
        return {};
    // every field as its kind, whatever the switches say: a record shifted
    // by a column shows itself in the first figure, date, flag or code it
    // moves
    for (const TCampoDOS& i : formato->campos) {
        if (!CampoDOSDeSuClase(linea, i, i.obligatorio && CampoDOSRequerido(i, encendido)))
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

namespace {

// The run's last memo line. A refused or stopped file keeps nothing: the
// line says so instead of counting the rows its transaction undoes.
void Termina(TArchivoDOS& a)
{
    TCorrida& c = a.c;
    const QString leidas = QString::number(a.lineas) + QStringLiteral(" lineas leidas, ");
    if (!c.error.isEmpty() || !c.rechazados.isEmpty()) {
        c.Memo(leidas + QStringLiteral("archivo rechazado: ningún registro actualizado"));
        return;
    }
    if (c.Detenida()) {
        c.Memo(leidas + QStringLiteral("importación detenida: ningún registro actualizado"));
        return;
    }
    gRegistrosImportados += a.actualizados;
    c.MemoConteo(leidas + QString::number(a.actualizados) + QStringLiteral(" registros actualizados"),
                 leidas + QStringLiteral("archivo rechazado: ningún registro actualizado"));
}

} // namespace

bool ImportaArchivoDOS(TCorrida& c, const QString& archivo, QChar tipo)
{
    TArchivoDOS a{c, archivo, {}, {}, 0, 0, {}, {}};
    if (tipo == QLatin1Char('P')) {
        if (!QFileInfo(archivo).fileName().toUpper().startsWith(QLatin1String("PXE")))
            return false;
        ImportaPedidosDOS(a);
        Termina(a);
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
    bool ultimaConSalto = true;
    const QStringList lineas = files::TextLines(bytes, &ultimaConSalto);
    int aplicables = 0;
    int total = 0;
    int ultimaConDatos = 1;   // the last line that is not blank
    QMap<QChar, int> omitidos;   // records of another entry point, by type
    QMap<QChar, int> sinCambio;   // records of operation 4, by type
    QList<int> blancas;           // blank lines, by number
    int sinLongitud = 0;          // article records skipped for the code length
    for (int n = 0; n < lineas.size(); ++n) {
        const QString& linea = lineas[n];
        ++a.lineas;
        if (n == 0) {
            total = LeeEnteroDOS(CampoDOS(linea, 62, 6));
            continue;
        }
        if (!c.error.isEmpty() || !c.rechazados.isEmpty() || c.Detenida())
            break;
        if (QuitaEspacios(linea).isEmpty()) {
            blancas << a.lineas;
            continue;
        }
        ultimaConDatos = a.lineas;
        if (c.EstatusDebido())
            c.Estatus(QStringLiteral("Importando ") + archivo + QLatin1Char(' ') + QString::number(a.lineas)
                      + QStringLiteral(" de ") + QString::number(total));
        const QChar registro = linea.size() >= 5 ? linea.at(4).toUpper() : QChar();   // mayúsculas: tipo de registro
        if (!Aplica(tipo, registro)) {
            // a record of another kind is skipped, but it must be one; how
            // short its stripped form may end is its own import's to check
            if (const QString falla = ValidaFormaDOS(linea, a.lineas, nullptr, true); !falla.isEmpty()) {
                c.error = falla;
                break;
            }
            ++omitidos[registro];
            continue;
        }
        ++aplicables;
        // operation 4 changes nothing: the record is one of the file's,
        // counted and skipped
        if (linea.size() >= 4 && linea.at(3) == QLatin1Char('4')) {
            if (const QString falla = ValidaFormaDOS(linea, a.lineas, nullptr, true); !falla.isEmpty()) {
                c.error = falla;
                break;
            }
            ++sinCambio[registro];
            continue;
        }
        if (EsDeArticulo(registro) && gLongitudCodArticuloDOS == 0) {
            c.Memo(QStringLiteral("Longitud de codigos de articulo indefinidos en CORVANTASQL.INI"));
            ++sinLongitud;
            continue;
        }
        a.linea = linea;
        a.operacion = linea.size() >= 4 ? linea.at(3) : QChar();
        const QString falla =
            ValidaRegistroDOS(c, linea, registro, a.operacion, a.lineas, n + 1 < lineas.size() || ultimaConSalto);
        if (!falla.isEmpty()) {
            c.error = falla;
            break;
        }
        c.linea = a.lineas;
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
    // a record whose type letter became another's is skipped by its rule:
    // the memo says how many were, so that none goes unseen
    const auto porTipo = [](const QMap<QChar, int>& cuenta) {
        QStringList tipos;
        for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it)
            tipos << QString::number(it.value()) + QStringLiteral(" de tipo ") + it.key();
        return tipos.join(QStringLiteral(", "));
    };
    if (!omitidos.isEmpty())
        c.Memo(QStringLiteral("Registros omitidos por ser de otra importación: ") + porTipo(omitidos));
    if (!sinCambio.isEmpty())
        c.Memo(QStringLiteral("Registros omitidos por ser de operación 4, que no cambia nada: ") + porTipo(sinCambio));
    // A line the file holds as blank is skipped, but said: a record
    // replaced by blanks goes unseen otherwise. The empty lines a writer
    // leaves after the last record are no record, unless the header counts
    // them: then a record there was emptied.
    QStringList numeros;
    for (const int b : std::as_const(blancas))
        if (b < ultimaConDatos || !lineas[b - 1].isEmpty() || b <= total)
            numeros << QString::number(b);
    if (!numeros.isEmpty())
        c.Memo((numeros.size() == 1 ? QStringLiteral("Línea en blanco omitida: ") : QStringLiteral("Líneas en blanco omitidas: "))
               + numeros.join(QStringLiteral(", ")));
    Termina(a);
    // Every record the entry point applies was skipped for want of the
    // article code length: once it is set the file is still there to import.
    int sinCambios = 0;
    for (const int n : std::as_const(sinCambio))
        sinCambios += n;
    return !(c.error.isEmpty() && c.rechazados.isEmpty() && sinLongitud > 0 && sinLongitud == aplicables - sinCambios);
}

} // namespace importa
