// The two writers of the schema upgrade's rows.
#include <QRegularExpression>
#include <cmath>

#include "core/schema/CvnEsquema.h"
#include "core/util/CvnTiposInicializa.h"
#include "platform/data/Sql.h"

namespace esquema {
namespace {

// A null pointer gives a null QString, so rows that leave tabla, prueba or sqlServer unset can
// still be converted.
QString Texto(const char* s)
{
    return QString::fromLatin1(s);
}

// Tested by prefix, so varchar of any size counts. The SQL Server writer adds its collation clause
// to these columns and to no others.
bool EsTexto(const Columna& c)
{
    return Texto(c.tipo).startsWith("varchar");
}

// n of varchar(n).
int Longitud(const Columna& c)
{
    // For varchar(50) the text after the parenthesis is "50)", and dropping its last character
    // leaves 50. A type without a size gives 0, so ask only for types written with one.
    const QString tipo = Texto(c.tipo);
    return tipo.mid(tipo.indexOf('(') + 1).chopped(1).toInt();
}

// datetime(n): fractions of a second the column keeps; SQL Server's datetime
// keeps them as it is.
bool EsFecha(const Columna& c)
{
    return Texto(c.tipo).startsWith("datetime");
}

bool EsIdentidad(const Columna& c)
{
    return Texto(c.tipo) == "int identity";
}

// The two affixes wrap each name: a and b with "[" and "]" give "[a], [b]", while the MySQL writer
// passes empty affixes and gets "a, b".
QString Lista(const std::vector<const char*>& nombres, const QString& antes, const QString& despues)
{
    QStringList l;
    for (const char* n : nombres)
        l << antes + Texto(n) + despues;
    return l.join(", ");
}

// --- SQL Server ------------------------------------------------------------

const char* const kCollate = " COLLATE SQL_Latin1_General_CP1_CI_AS";

// Every existence test travels inside the statement text, so Sentencias never touches its probe
// and cannot fail. Each row becomes at most one string, which may hold several statements run
// together.
class DialectoSqlServer : public Dialecto {
public:
    bool Sentencias(const Instruccion& ins, Sonda&, QStringList& sql) const override
    {
        sql.clear();
        const QString t = Texto(ins.tabla);
        switch (ins.clase) {
        case Clase::AgregaColumnas: {
            QStringList defs;
            for (const Columna& c : ins.columnas)
                defs << ColumnaAgregada(c);
            // Only the column named in prueba is tested, and it answers for the whole row: when it
            // exists, the other columns, the type changes and the key are all skipped.
            QString s = "if not exists (select * from syscolumns where id=object_id(" +
                        data::Quote(t) + ") AND name=" + data::Quote(Texto(ins.prueba)) + ")" +
                        " begin ALTER TABLE " + t + " ADD " + defs.join(", ");
            for (const Columna& c : ins.cambia)
                s += " " + CambioColumna(t, c);
            // a table made without a key has no PK_ constraint to drop
            if (!ins.llave.empty())
                s += " if exists (select * from sysobjects where name=" + data::Quote("PK_" + t) +
                     ") ALTER TABLE " + t + " DROP CONSTRAINT PK_" + t + " " + Llave(t, ins.llave);
            // Closes the block opened by the column test. The inner "if exists" has no begin of
            // its own, so it governs only the DROP CONSTRAINT; the new key is added whether or not
            // an old one was found.
            sql << s + " end";
            break;
        }
        case Clase::CreaTabla: {
            QStringList defs;
            for (const Columna& c : ins.columnas)
                defs << ColumnaCreada(t, c);
            // Key and indices sit in the same block as CREATE TABLE, so a table that already
            // exists gets none of them. The key is always written, so the row must name at least
            // one key column.
            QString s = "if not exists (select * from dbo.sysobjects where name=" + data::Quote(t) +
                        ")" + " begin CREATE TABLE [dbo].[" + t + "] (" + defs.join(", ") +
                        ") ON [PRIMARY] " + Llave(t, ins.llave);
            for (const Indice& i : ins.indices)
                s += " " + CreaIndice(t, i);
            sql << s + " end";
            break;
        }
        // There is no test here: the change is issued each time the row runs. SQL Server alters
        // one column per ALTER TABLE, hence one statement for each.
        case Clase::CambiaColumnas: {
            QStringList partes;
            for (const Columna& c : ins.cambia)
                partes << CambioColumna(t, c);
            sql << partes.join(" ");
            break;
        }
        case Clase::AmpliaColumnas: {
            QStringList partes;
            for (const Columna& c : ins.cambia) {
                if (EsFecha(c))
                    continue;
                // For varchar, syscolumns.length equals the size in characters. With a target of
                // varchar(50), a column of 20 is widened because 20 is below 50, one of 60 is left
                // alone, and a missing column matches no row.
                partes << "if exists (select * from syscolumns where id=object_id(" +
                              data::Quote(t) + ") AND name=" + data::Quote(Texto(c.nombre)) +
                              " AND length<" + QString::number(Longitud(c)) + ") begin " +
                              CambioColumna(t, c) + " end";
            }
            // A row that holds only datetime columns leaves nothing to run, and an empty statement
            // must not reach the caller.
            if (!partes.isEmpty())
                sql << partes.join(" ");
            break;
        }
        // These three classes take their text ready-made from the row, so it must carry sqlServer.
        // Changing prueba, llave, cambia or indices in such a row alters what MySQL runs but not
        // what is sent here.
        case Clase::CambiaLlave:
        case Clase::CreaIndice:
        case Clase::Sentencia:
            sql << Texto(ins.sqlServer);
            break;
        }
        return true;
    }

    // Serves callers that need the answer outside a statement. A false return means the query
    // failed, not that the column is absent; absence is reported through existe.
    bool ExisteColumna(Sonda& sonda, const QString& tabla, const QString& columna,
                       bool& existe) const override
    {
        return sonda.HayFilas("select * from syscolumns where id=object_id(" + data::Quote(tabla) +
                                  ") AND name=" + data::Quote(columna),
                              existe);
    }

    // On an empty table the count is 0 but the sum is NULL, so a reader of total_factura has to
    // allow for NULL.
    QString SumaFacturas() const override
    {
        return "select count(total_factura) as cuantos, sum (total_factura) as total_factura from "
               "movimientos_facturas";
    }

    // Uses SQL Server's UPDATE ... FROM join. The origin column is written without an alias, so
    // its name must be unambiguous between the two joined tables.
    QString CopiaTotalFactura(const QString& destino, const QString& origen) const override
    {
        return "update movimientos_facturas set " + destino + "=" + origen +
               " from movimientos_facturas mf,movimientos_maestro mm where "
               "mm.id_movimiento=mf.id_movimiento";
    }

private:
    static QString Defecto(const Columna& c)
    {
        return Texto(c.defecto);
    }

    // NOT NULL together with DEFAULT lets the column be added to a table that already has rows,
    // which take the default. An identity column takes no default: SQL Server numbers the existing
    // rows itself, starting at 1.
    static QString ColumnaAgregada(const Columna& c)
    {
        if (EsIdentidad(c))
            return Texto(c.nombre) + " int IDENTITY (1, 1) NOT NULL";
        return Texto(c.nombre) + " " + Texto(c.tipo) + (EsTexto(c) ? kCollate : "") +
               " NOT NULL DEFAULT " + Defecto(c);
    }

    // Unlike an added column, the default gets a fixed constraint name, DF_ plus table and column.
    // A default of 0 is written as (0), while one that already starts with a parenthesis stays as
    // it is.
    static QString ColumnaCreada(const QString& t, const Columna& c)
    {
        const QString d = Defecto(c);
        return "[" + Texto(c.nombre) + "] " + Texto(c.tipo) + (EsTexto(c) ? kCollate : "") +
               " NOT NULL CONSTRAINT [DF_" + t + "_" + Texto(c.nombre) + "] DEFAULT " +
               (d.startsWith('(') ? d : "(" + d + ")");
    }

    // Collation and NOT NULL are repeated because ALTER COLUMN does not keep them when they are
    // omitted. The default is a separate constraint and is not touched, so defecto has no effect
    // here.
    static QString CambioColumna(const QString& t, const Columna& c)
    {
        return "ALTER TABLE " + t + " ALTER COLUMN " + Texto(c.nombre) + " " + Texto(c.tipo) +
               (EsTexto(c) ? kCollate : "") + " NOT NULL";
    }

    // The name PK_ plus table must stay the same as the one AgregaColumnas looks for and drops;
    // otherwise the old key would survive and adding the new one would fail.
    static QString Llave(const QString& t, const std::vector<const char*>& llave)
    {
        return "ALTER TABLE [dbo].[" + t + "] WITH NOCHECK ADD CONSTRAINT [PK_" + t +
               "] PRIMARY KEY CLUSTERED (" + Lista(llave, "[", "]") +
               ") WITH FILLFACTOR = 90 ON [PRIMARY]";
    }

    static QString CreaIndice(const QString& t, const Indice& i)
    {
        return "CREATE INDEX [" + Texto(i.nombre) + "] ON [dbo].[" + t + "](" +
               Lista(i.columnas, "[", "]") + ") WITH FILLFACTOR = 90 ON [PRIMARY]";
    }
};

// --- MySQL -------------------------------------------------------------------

class DialectoMySql : public Dialecto {
public:
    // True with an empty list means there is nothing left to do; false means a probe failed.
    // Statements are appended only after the row's last probe, so a failure never leaves a partial
    // list.
    bool Sentencias(const Instruccion& ins, Sonda& sonda, QStringList& sql) const override
    {
        sql.clear();
        const QString t = Texto(ins.tabla);
        bool hay = false;
        switch (ins.clase) {
        case Clase::AgregaColumnas: {
            if (!ExisteColumna(sonda, t, Texto(ins.prueba), hay))
                return false;
            // Skipping the type changes and the key as well is right because they went into the
            // same ALTER TABLE as the column, which succeeds or fails as a whole.
            if (hay)
                return true;
            QStringList partes;
            for (const Columna& c : ins.columnas) {
                partes << "ADD COLUMN " + Definicion(c);
                // An auto-numbered column must be a key in MySQL: it gets
                // the index that SQL Server adds by the next statement.
                if (EsIdentidad(c))
                    partes << "ADD INDEX IX_" + t + " (" + Texto(c.nombre) + ")";
            }
            for (const Columna& c : ins.cambia)
                partes << "MODIFY COLUMN " + Definicion(c);
            // MySQL rejects DROP PRIMARY KEY on a table that has none, so the drop is written only
            // after asking. Drop and add share one ALTER TABLE, so the table is never left without
            // its key in between.
            if (!ins.llave.empty()) {
                bool tieneLlave = false;
                if (!TieneLlavePrimaria(sonda, t, tieneLlave))
                    return false;
                if (tieneLlave)
                    partes << "DROP PRIMARY KEY";
                partes << "ADD PRIMARY KEY (" + Lista(ins.llave, "", "") + ")";
            }
            sql << "ALTER TABLE " + t + " " + partes.join(", ");
            return true;
        }
        case Clase::CreaTabla: {
            // DATABASE() is the schema selected on the connection. With none selected it is NULL,
            // the comparison matches nothing, and every table or column would look missing.
            if (!sonda.HayFilas("select TABLE_NAME from information_schema.TABLES where "
                                "TABLE_SCHEMA=DATABASE() and TABLE_NAME=" +
                                    data::Quote(t),
                                hay))
                return false;
            if (hay)
                return true;
            QStringList partes;
            for (const Columna& c : ins.columnas)
                partes << Definicion(c);
            partes << "PRIMARY KEY (" + Lista(ins.llave, "", "") + ")";
            for (const Indice& i : ins.indices)
                partes << "KEY " + Texto(i.nombre) + " (" + Lista(i.columnas, "", "") + ")";
            // As the creation script makes every table.
            sql << "CREATE TABLE IF NOT EXISTS " + t + " (" + partes.join(", ") +
                       ") ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci";
            return true;
        }
        case Clase::CambiaColumnas: {
            QStringList partes;
            for (const Columna& c : ins.cambia)
                partes << "MODIFY COLUMN " + Definicion(c);
            sql << "ALTER TABLE " + t + " " + partes.join(", ");
            return true;
        }
        case Clase::AmpliaColumnas: {
            QStringList partes;
            for (const Columna& c : ins.cambia) {
                // The extra condition continues the WHERE of ConsultaColumna, so a row comes back
                // only if the column exists and is narrower. For datetime(3), a column with
                // precision 0 gives 0 < 3 and is modified; one with 6 is left alone.
                const char* medida = EsFecha(c) ? " and DATETIME_PRECISION<" : " and CHARACTER_MAXIMUM_LENGTH<";
                if (!sonda.HayFilas(ConsultaColumna(t, Texto(c.nombre)) + medida +
                                        QString::number(Longitud(c)),
                                    hay))
                    return false;
                if (hay)
                    partes << "MODIFY COLUMN " + Definicion(c);
            }
            if (!partes.isEmpty())
                sql << "ALTER TABLE " + t + " " + partes.join(", ");
            return true;
        }
        case Clase::CambiaLlave: {
            // DATA_TYPE holds the bare MySQL type name, so tipoPrueba must be written without a
            // size. Without tipoPrueba the key is rebuilt each time the row runs.
            if (ins.tipoPrueba) {
                if (!sonda.HayFilas(ConsultaColumna(t, Texto(ins.prueba)) +
                                        " and DATA_TYPE=" + data::Quote(Texto(ins.tipoPrueba)),
                                    hay))
                    return false;
                if (!hay)
                    return true;
            }
            QStringList partes;
            bool tieneLlave = false;
            if (!TieneLlavePrimaria(sonda, t, tieneLlave))
                return false;
            if (tieneLlave)
                partes << "DROP PRIMARY KEY";
            // Each index is probed first because dropping a missing one would make the whole ALTER
            // TABLE fail. Those found are dropped here and all of the row's indices are added
            // again after the columns change.
            for (const Indice& i : ins.indices) {
                if (!ExisteIndice(sonda, t, Texto(i.nombre), hay))
                    return false;
                if (hay)
                    partes << "DROP INDEX " + Texto(i.nombre);
            }
            for (const Columna& c : ins.cambia)
                partes << "MODIFY COLUMN " + Definicion(c);
            partes << "ADD PRIMARY KEY (" + Lista(ins.llave, "", "") + ")";
            for (const Indice& i : ins.indices)
                partes << "ADD INDEX " + Texto(i.nombre) + " (" + Lista(i.columnas, "", "") + ")";
            sql << "ALTER TABLE " + t + " " + partes.join(", ");
            return true;
        }
        case Clase::CreaIndice: {
            // Only the first index is used, and the row must have one, since front() on an empty
            // vector is undefined.
            const Indice& i = ins.indices.front();
            if (!ExisteIndice(sonda, t, Texto(i.nombre), hay))
                return false;
            if (!hay)
                sql << "CREATE INDEX " + Texto(i.nombre) + " ON " + t + " (" +
                           Lista(i.columnas, "", "") + ")";
            return true;
        }
        case Clase::Sentencia:
            sql << Texto(ins.sqlServer);
            return true;
        }
        return true;
    }

    bool ExisteColumna(Sonda& sonda, const QString& tabla, const QString& columna,
                       bool& existe) const override
    {
        return sonda.HayFilas(ConsultaColumna(tabla, columna), existe);
    }

    QString SumaFacturas() const override
    {
        return "select count(total_factura) as cuantos, sum(total_factura) as total_factura from "
               "movimientos_facturas";
    }

    QString CopiaTotalFactura(const QString& destino, const QString& origen) const override
    {
        return "update movimientos_facturas mf,movimientos_maestro mm set mf." + destino +
               "=mm." + origen + " where mm.id_movimiento=mf.id_movimiento";
    }

private:
    // The query ends inside its WHERE clause on purpose, so that callers can append further "and"
    // conditions on size or type.
    static QString ConsultaColumna(const QString& tabla, const QString& columna)
    {
        return "select COLUMN_NAME from information_schema.COLUMNS where TABLE_SCHEMA=DATABASE() "
               "and TABLE_NAME=" +
               data::Quote(tabla) + " and COLUMN_NAME=" + data::Quote(columna);
    }

    static bool TieneLlavePrimaria(Sonda& sonda, const QString& tabla, bool& tiene)
    {
        return sonda.HayFilas("select CONSTRAINT_NAME from information_schema.TABLE_CONSTRAINTS "
                              "where TABLE_SCHEMA=DATABASE() and TABLE_NAME=" +
                                  data::Quote(tabla) + " and CONSTRAINT_TYPE='PRIMARY KEY'",
                              tiene);
    }

    // STATISTICS has one row for each column of an index, so an index on three columns returns
    // three; only the presence of rows matters.
    static bool ExisteIndice(Sonda& sonda, const QString& tabla, const QString& indice, bool& hay)
    {
        return sonda.HayFilas("select INDEX_NAME from information_schema.STATISTICS where "
                              "TABLE_SCHEMA=DATABASE() and TABLE_NAME=" +
                                  data::Quote(tabla) + " and INDEX_NAME=" + data::Quote(indice),
                              hay);
    }

    // SQL Server's float has eight bytes by default, while MySQL's has four, so double keeps the
    // precision. Its tinyint runs from 0 to 255, which MySQL holds only as unsigned; a plain
    // tinyint stops at 127.
    static QString Tipo(const Columna& c)
    {
        const QString tipo = Texto(c.tipo);
        if (tipo == "float")
            return "double";
        if (tipo == "tinyint")
            return "tinyint unsigned";
        return tipo;
    }

    static QString Defecto(const Columna& c)
    {
        // In the second spelling integer division gives 1/1 = 1 and 1/1900 = 0, and day 0 of SQL
        // Server's datetime is 1 January 1900. MySQL needs the date written year first, so both
        // become one literal.
        const QString d = Texto(c.defecto);
        // Both SQL Server spellings of 1 January 1900.
        if (d == "'01/01/1900 00:00:00'" || d == "(((1)/(1))/(1900))")
            return "'1900-01-01 00:00:00'";
        return d;
    }

    // MODIFY COLUMN replaces the whole definition, so type, NOT NULL and default are written out
    // each time; an attribute left out would be lost. AUTO_INCREMENT columns cannot have a
    // default.
    static QString Definicion(const Columna& c)
    {
        if (EsIdentidad(c))
            return Texto(c.nombre) + " int NOT NULL AUTO_INCREMENT";
        return Texto(c.nombre) + " " + Tipo(c) + " NOT NULL DEFAULT " + Defecto(c);
    }
};

Observador gObservador;   // estado: proceso: a seam set at start (or by tests), the same for every operation

} // namespace

// Any value other than 1 selects SQL Server. The caller owns the writer.
std::unique_ptr<Dialecto> DialectoPara(int tipoBaseDatos)
{
    if (tipoBaseDatos == 1)
        return std::make_unique<DialectoMySql>();
    return std::make_unique<DialectoSqlServer>();
}

bool EsArchivoVentaPendiente(const QString& nombre)
{
    // Anchored at both ends and case-sensitive. "12345678901234ABDMVenta.3" matches: fourteen
    // digits, "AB", a dataset name, a point and a number. The digits are not checked as a real
    // date, the cashier part may be empty, and more than six characters there fail.
    static const QRegularExpression patron(
        "^[0-9]{14}.{0,6}(DMVenta|DMGridVenta|DMFormasPago|DMGridComponentes|DMTaxVenta|"
        "DMTerminaOrden|DMSeriesAsignadas|DMSeriesDisponibles)\\.[0-9]+$");
    return patron.match(nombre).hasMatch();
}

// Rounding to four decimals keeps binary fractions from deciding: 2.5 against 2.5001 compares
// 25000 with 25001 and is below, while 1.00014 against 1.0001 gives 10001 twice and is not. No
// version from 0 up is below a threshold of 0, so "always" rows need their own check by the
// caller.
bool VersionDebajo(double valor, double umbral)
{
    return std::llround(valor * 10000.0) < std::llround(umbral * 10000.0);
}

// Replaces the previous observer entirely. Either function may be left empty, and calling an empty
// std::function throws, so test it before use.
void AsignaObservador(Observador observador)
{
    gObservador = std::move(observador);
}

// Returns a reference to the shared object, so a later assignment or reset shows through it.
const Observador& ObservadorActual()
{
    return gObservador;
}

void InicializaGlobalesEsquema()
{
    gObservador = {};
}

namespace {
// The constant exists only for the side effect of its initialiser, which registers the reset
// function while statics are set up; its value is not read.
[[maybe_unused]] const bool kGlobalesEsquema = RegistraInicializaGlobales(&InicializaGlobalesEsquema);
}

} // namespace esquema
