#include "exchange/CvnImportaDOS.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/security/CvnClaves.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "core/util/TPString.h"
#include "exchange/CvnCamposFijos.h"
#include "exchange/CvnImportaDOSInterno.h"
#include "platform/data/Cursor.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"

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

QString Texto(const QString& t) { return data::Quote(t); }
QString Numero(double v) { return data::Quote(v); }
QString Entero(qint64 v) { return data::Quote(v); }
QString Fecha(const QDate& d) { return data::Quote(d.isValid() ? d : QDate(1900, 1, 1)); }
QString FechaHora(const QDateTime& d) { return data::Quote(d.isValid() ? d : QDateTime(QDate(1900, 1, 1), QTime(0, 0))); }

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
                     + Texto(categoria1),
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
                     {{Texto(codigo), Texto(descripcion), Numero(porcentaje), Texto(QString(tipo)), Entero(1)}})) {
        c.AnotaImpuesto(codigo);
        return true;
    }
    c.Memo(QStringLiteral("Impuesto ") + codigo + QStringLiteral(" incorrecto"));
    return false;
}

bool BuscaImpuestoPorcentaje(TCorrida& c, QChar tipo, double porcentaje, QString& codigo)
{
    QVariantList f;
    if (Fila(c, QStringLiteral("select cod_impuesto from impuestos where round(porcentaje, 2) = round(") + Numero(porcentaje)
                    + QStringLiteral(", 2) and iva_o_ieps = ") + Texto(QString(tipo)) + QStringLiteral(" order by cod_impuesto"),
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

} // namespace

bool ImportaArchivoDOS(TCorrida& c, const QString& archivo, QChar tipo)
{
    TArchivoDOS a{c, archivo, {}, {}};
    if (tipo == QLatin1Char('P')) {
        if (!QFileInfo(archivo).fileName().toUpper().startsWith(QLatin1String("PXE")))
            return false;
        ImportaPedidosDOS(a);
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
    QStringList lineas = files::FromWindows1252(bytes).split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    int aplicables = 0;
    int total = 0;
    for (int n = 0; n < lineas.size(); ++n) {
        QString linea = lineas[n];
        if (linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
        ++a.lineas;
        if (n == 0) {
            total = LeeEnteroDOS(CampoDOS(linea, 62, 6));
            continue;
        }
        if (!c.error.isEmpty() || !c.rechazados.isEmpty() || c.Detenida())
            break;
        if (QuitaEspacios(linea).isEmpty())
            continue;
        c.Estatus(QStringLiteral("Importando ") + archivo + QLatin1Char(' ') + QString::number(a.lineas)
                  + QStringLiteral(" de ") + QString::number(total));
        const QChar registro = linea.size() >= 5 ? linea.at(4).toUpper() : QChar();
        if (!Aplica(tipo, registro))
            continue;
        ++aplicables;
        if (EsDeArticulo(registro) && gLongitudCodArticuloDOS == 0) {
            c.Memo(QStringLiteral("Longitud de codigos de articulo indefinidos en CORVANTASQL.INI"));
            continue;
        }
        a.linea = linea;
        a.operacion = linea.size() >= 4 ? linea.at(3) : QChar();
        AplicaRegistroDOS(a, registro);
    }
    if (c.error.isEmpty() && aplicables == 0 && !c.Detenida())
        c.error = QStringLiteral("Ningún registro del archivo corresponde a ") + c.tablaEntrada;
    c.Memo(QString::number(a.lineas) + QStringLiteral(" lineas leidas, ") + QString::number(a.actualizados)
           + QStringLiteral(" registros actualizados"));
    return true;
}

} // namespace importa
