// Writes a file's updates of rows already here and its price journal's
// lines many at a time: the updates of a table through a temporary table
// and one UPDATE joined to it, the journal's lines as one multi-row upsert.
// The updates of the rows a till's sale writes (articles and their stock)
// wait for the file's end, just before its commit: the file stays one
// transaction (whole or refused; a crash half-way leaves nothing of it),
// and a till selling one of its articles meanwhile waits for those
// statements alone, not for the whole file. A batch the server refuses is
// written again row by row, so that the row it refuses names its line.
#include <QHash>
#include <map>

#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportaInterno.h"
#include "platform/data/Dialect.h"
#include "platform/data/DialectCompare.h"
#include "platform/data/DialectLotes.h"
#include "platform/data/Sql.h"

namespace importa {

struct TDiferidas {
    struct Tabla {
        QString tabla;              // as it goes into statements
        QList<TColumna> llaves;     // the key's columns, in the key's order
        QHash<QString, int> porLlave;
        QList<TFilaDiferida> filas;
    };
    std::map<QString, Tabla> tablas;   // by upper-case name

    struct LineaDiario {
        QString fecha, articulo, atributo1, atributo2;   // literals
        double anterior = 0, nuevo = 0;
        int linea = 0;
    };
    QHash<QString, int> porLineaDiario;
    QList<LineaDiario> diario;
};

namespace {

// fewer rows than these are written each by its own statement
constexpr int kMinimoTemporal = 8;
// rows of one insert into the temporary table, and of one upsert of the
// journal (SQL Server takes at most 1,000 rows in one list of values)
constexpr int kFilasPorSentencia = 500;
const QString kTemporal = QStringLiteral("cvn_actualizaciones");

TDiferidas& De(TCorrida& c)
{
    if (!c.diferidas)
        c.diferidas = std::make_shared<TDiferidas>();
    return *c.diferidas;
}

// Restores the line being read once the written ones were named.
struct LineaLeida {
    TCorrida& c;
    const int linea;
    explicit LineaLeida(TCorrida& corrida) : c(corrida), linea(corrida.linea) {}
    ~LineaLeida() { c.linea = linea; }
};

QString Condicion(const TDiferidas::Tabla& t, const TFilaDiferida& f)
{
    QStringList terminos;
    for (int k = 0; k < t.llaves.size(); ++k)
        terminos << Termino(t.llaves[k], f.llave.value(k));
    return QStringLiteral(" Where ") + terminos.join(QStringLiteral(" and "));
}

// The rows of one set of columns, through the temporary table; false when
// the server refused a statement (nothing of them is written then) or the
// file stops.
bool PorTemporal(TCorrida& c, const TDiferidas::Tabla& t, const QList<const TFilaDiferida*>& filas)
{
    const QStringList& asignadas = filas.first()->columnas;
    QStringList llaves, columnas;
    for (const TColumna& k : t.llaves)
        llaves << k.mayus;
    columnas = llaves;
    QList<int> deColumna;   // each assigned column's place among the temporary table's
    for (const QString& a : asignadas) {
        if (!columnas.contains(a))
            columnas << a;
        deColumna << int(columnas.indexOf(a));
    }
    const data::Kind k = c.tipo;
    const QString temporal = data::dialect::TemporaryTable(k, kTemporal);
    QStringList sentencias{data::dialect::DropTemporaryTableIfExists(k, kTemporal),
                           data::dialect::CreateTemporaryTableOf(k, kTemporal, t.tabla, columnas, llaves)};
    QStringList valores;
    for (int i = 0; i < filas.size(); ++i) {
        const TFilaDiferida& f = *filas[i];
        QStringList fila = f.llave;
        while (fila.size() < columnas.size())
            fila << QString();
        for (int j = 0; j < f.columnas.size(); ++j)
            fila[deColumna[j]] = f.literales[j];
        valores << QLatin1Char('(') + fila.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (valores.size() == kFilasPorSentencia || i == filas.size() - 1) {
            sentencias << c.Prefijo() + QStringLiteral("insert into ") + temporal + QStringLiteral(" (")
                              + columnas.join(QStringLiteral(", ")) + QStringLiteral(") values ")
                              + valores.join(QStringLiteral(", "));
            valores.clear();
        }
    }
    sentencias << data::dialect::UpdateFromTemporary(k, t.tabla, kTemporal, llaves, asignadas);
    bool ok = true;
    for (const QString& sql : std::as_const(sentencias)) {
        if (c.con.Execute(sql))
            continue;
        if (c.con.TransactionLost()) {
            c.linea = filas.first()->linea;
            c.FallaConsulta(c.con.LastError(), sql);
        }
        ok = false;
        break;
    }
    c.con.Execute(data::dialect::DropTemporaryTableIfExists(k, kTemporal));
    return ok;
}

void EscribeTabla(TCorrida& c, TDiferidas::Tabla& t)
{
    if (t.filas.isEmpty())
        return;
    LineaLeida leida(c);
    const QList<TFilaDiferida> filas = std::move(t.filas);
    t.filas.clear();
    t.porLlave.clear();
    // rows that assign the same columns go together, in the file's order
    std::map<QString, QList<const TFilaDiferida*>> grupos;
    QStringList orden;
    for (const TFilaDiferida& f : filas) {
        const QString firma = f.columnas.join(QLatin1Char('\x1f'));
        auto it = grupos.find(firma);
        if (it == grupos.end()) {
            orden << firma;
            it = grupos.emplace(firma, QList<const TFilaDiferida*>()).first;
        }
        it->second << &f;
    }
    for (const QString& firma : std::as_const(orden)) {
        const QList<const TFilaDiferida*>& grupo = grupos[firma];
        if (grupo.size() >= kMinimoTemporal && PorTemporal(c, t, grupo))
            continue;
        if (!c.error.isEmpty())
            return;
        // each on its own: the row the server refuses is listed by its line
        for (const TFilaDiferida* f : grupo) {
            c.linea = f->linea;
            QStringList asignaciones;
            for (int j = 0; j < f->columnas.size(); ++j)
                asignaciones << f->columnas[j] + QStringLiteral(" = ") + f->literales[j];
            c.Actualiza(t.tabla, asignaciones, Condicion(t, *f));
            if (!c.error.isEmpty())
                return;
        }
    }
}

} // namespace

const QString* TFilaDiferida::Crudo(const QString& columna) const
{
    const qsizetype j = columnas.indexOf(columna);
    return j >= 0 ? &crudos[j] : nullptr;
}

bool DifiereHastaElFinal(const QString& tablaMayus)
{
    return tablaMayus == QLatin1String("ARTICULOS_MAESTRO") || tablaMayus == QLatin1String("ARTICULOS_EXISTENCIAS");
}

bool PuedeDiferir(const TBloque& b)
{
    for (const QString& llave : b.llaves) {
        const int i = b.Indice(llave);
        if (i < 0)
            return false;
        const data::ColumnKind tipo = b.columnas[i].tipo;
        if (tipo != data::ColumnKind::Text && tipo != data::ColumnKind::Integer && tipo != data::ColumnKind::SmallInt)
            return false;
    }
    return !b.llaves.isEmpty();
}

void Difiere(TCorrida& c, const TBloque& b, const QString& llave, const QStringList& literalesLlave,
             const QStringList& columnas, const QStringList& literales, const QStringList& crudos)
{
    TDiferidas::Tabla& t = De(c).tablas[b.mayus];
    if (t.tabla.isEmpty()) {
        t.tabla = b.tabla;
        for (const QString& k : b.llaves)
            t.llaves << b.columnas[b.Indice(k)];
    }
    const auto hay = t.porLlave.constFind(llave);
    if (hay == t.porLlave.cend()) {
        t.porLlave.insert(llave, int(t.filas.size()));
        t.filas.append({literalesLlave, columnas, literales, crudos, c.linea});
        return;
    }
    // a later row of the same key: its columns over the kept ones, as its
    // own update would have left them
    TFilaDiferida& f = t.filas[*hay];
    for (int j = 0; j < columnas.size(); ++j) {
        const qsizetype i = f.columnas.indexOf(columnas[j]);
        if (i >= 0) {
            f.literales[i] = literales[j];
            f.crudos[i] = crudos[j];
        } else {
            f.columnas << columnas[j];
            f.literales << literales[j];
            f.crudos << crudos[j];
        }
    }
    f.linea = c.linea;
}

const TFilaDiferida* Diferida(const TCorrida& c, const QString& tablaMayus, const QString& llave)
{
    if (!c.diferidas)
        return nullptr;
    const auto t = c.diferidas->tablas.find(tablaMayus);
    if (t == c.diferidas->tablas.end())
        return nullptr;
    const auto f = t->second.porLlave.constFind(llave);
    return f == t->second.porLlave.cend() ? nullptr : &t->second.filas[*f];
}

void CategoriasDiferidas(const TCorrida& c, const QString& articulo, QStringList& categorias, QString* subcate1,
                         QString* subcate2)
{
    const TFilaDiferida* f =
        Diferida(c, QStringLiteral("ARTICULOS_MAESTRO"), data::dialect::CollationKey(c.tipo, articulo));
    if (!f)
        return;
    while (categorias.size() < 6)
        categorias << QString();
    for (int i = 0; i < 6; ++i)
        if (const QString* v = f->Crudo(QStringLiteral("COD_CATE") + QString::number(i + 1)))
            categorias[i] = v->trimmed();
    if (const QString* v = f->Crudo(QStringLiteral("COD_SUBCATE1")); v && subcate1)
        *subcate1 = v->trimmed();
    if (const QString* v = f->Crudo(QStringLiteral("COD_SUBCATE2")); v && subcate2)
        *subcate2 = v->trimmed();
}

void EscribeDiferidas(TCorrida& c, const QString& tablaMayus)
{
    if (!c.diferidas || !c.error.isEmpty())
        return;
    for (auto& [nombre, t] : c.diferidas->tablas) {
        if (!tablaMayus.isEmpty() && nombre != tablaMayus)
            continue;
        EscribeTabla(c, t);
        if (!c.error.isEmpty())
            return;
    }
}

void DifiereLineaDiario(TCorrida& c, const QString& fecha, const QString& articulo, const QString& atributo1,
                        const QString& atributo2, double nuevo, double anterior)
{
    TDiferidas& d = De(c);
    // the journal's key as the server matches it: an article met again in
    // the run takes its latest prices (the line keeps the first's code)
    const QString llave = fecha + QLatin1Char('\x1f') + data::dialect::CollationKey(c.tipo, articulo)
                          + QLatin1Char('\x1f') + data::dialect::CollationKey(c.tipo, atributo1) + QLatin1Char('\x1f')
                          + data::dialect::CollationKey(c.tipo, atributo2);
    const auto hay = d.porLineaDiario.constFind(llave);
    if (hay != d.porLineaDiario.cend()) {
        TDiferidas::LineaDiario& l = d.diario[*hay];
        l.anterior = anterior;
        l.nuevo = nuevo;
        l.linea = c.linea;
        return;
    }
    d.porLineaDiario.insert(llave, int(d.diario.size()));
    d.diario.append({fecha, data::Quote(articulo), data::Quote(atributo1), data::Quote(atributo2), anterior, nuevo,
                     c.linea});
    if (d.diario.size() >= kFilasPorSentencia)
        EscribeDiario(c);
}

void EscribeDiario(TCorrida& c)
{
    if (!c.diferidas || c.diferidas->diario.isEmpty())
        return;
    const QList<TDiferidas::LineaDiario> lineas = std::move(c.diferidas->diario);
    c.diferidas->diario.clear();
    c.diferidas->porLineaDiario.clear();
    if (!c.error.isEmpty())
        return;
    const QString tabla = QStringLiteral("importacion_cambios_precios_detalle");
    const QStringList columnas{QStringLiteral("fecha_cambio"),    QStringLiteral("cod_articulo"),
                               QStringLiteral("cod_atributo1"),   QStringLiteral("cod_atributo2"),
                               QStringLiteral("precio_anterior"), QStringLiteral("nuevo_precio")};
    const QStringList precios{QStringLiteral("precio_anterior"), QStringLiteral("nuevo_precio")};
    const auto valores = [](const TDiferidas::LineaDiario& l) {
        return QStringList{l.fecha, l.articulo, l.atributo1, l.atributo2, data::QuoteAsText(l.anterior),
                           data::QuoteAsText(l.nuevo)};
    };
    QList<QStringList> filas;
    for (const TDiferidas::LineaDiario& l : lineas)
        filas << valores(l);
    if (c.con.Execute(c.Prefijo() + data::dialect::UpsertRows(c.tipo, tabla, columnas, columnas.mid(0, 4), precios, filas)))
        return;
    if (c.con.TransactionLost()) {
        LineaLeida leida(c);
        c.linea = lineas.first().linea;
        c.FallaConsulta(c.con.LastError(), tabla);
        return;
    }
    // each on its own: the line the server refuses names the file's line
    LineaLeida leida(c);
    for (const TDiferidas::LineaDiario& l : lineas) {
        c.linea = l.linea;
        const QStringList v = valores(l);
        const QString llave = QStringLiteral("fecha_cambio=") + l.fecha + QStringLiteral(" and cod_articulo=")
                              + l.articulo + QStringLiteral(" and cod_atributo1=") + l.atributo1
                              + QStringLiteral(" and cod_atributo2=") + l.atributo2;
        c.Ejecuta(c.Prefijo()
                  + data::dialect::Upsert(c.tipo, tabla,
                                          QStringLiteral("insert into ") + tabla + QStringLiteral(" values (")
                                              + v.join(QLatin1Char(',')) + QLatin1Char(')'),
                                          QStringLiteral("precio_anterior=") + v[4] + QStringLiteral(", nuevo_precio=")
                                              + v[5],
                                          llave));
        if (!c.error.isEmpty())
            return;
    }
}

} // namespace importa
