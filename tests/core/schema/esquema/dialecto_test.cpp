// The two writers of the upgrade's rows, on the rows themselves: the SQL
// Server batch as it runs there, and what MySQL runs after its existence
// tests (answered here without a server).
#include <gtest/gtest.h>

#include "core/schema/CvnEsquema.h"

namespace {

using esquema::Instruccion;

// Answers every existence test with `hay(sql)` and keeps the queries.
class SondaFija : public esquema::Sonda {
public:
    // Takes the predicate by value, so plain functions such as Nada and capturing lambdas are both
    // accepted.
    explicit SondaFija(std::function<bool(const QString&)> hay) : hay_(std::move(hay)) {}
    // The return value says whether the query could be run, and hayFilas carries the answer. This
    // one reports success on every call, so the dialects get an answer to each test they ask for.
    bool HayFilas(const QString& sql, bool& hayFilas) override
    {
        // Stored before the answer is given, so the list holds the queries in the order the
        // dialect asked them.
        consultas << sql;
        hayFilas = hay_(sql);
        return true;
    }
    // Public so that a test can read it after the dialect has run. Nothing clears it, so one probe
    // serves one row; reusing it would mix the queries of two.
    QStringList consultas;

private:
    // Called on every HayFilas. It must hold a function: an empty std::function throws when
    // called.
    std::function<bool(const QString&)> hay_;
};

// The row that adds or creates (amplia: the one that widens) on the table.
const Instruccion& Fila(const char* tabla, const char* prueba = nullptr, bool amplia = false)
{
    // The schema rows are searched before the data rows and the first match wins, so `prueba` is
    // needed where a table has several rows. Without it the first row of the right sort is taken.
    // A widening row is found only with `amplia` true and is skipped otherwise, which keeps the
    // two sorts apart on the same table. The result refers into these lists and is not a copy.
    for (const auto* filas : {&esquema::InstruccionesEsquema(), &esquema::InstruccionesDatos()})
        for (const Instruccion& i : *filas)
            if (QString(i.tabla) == tabla && (!prueba || QString(i.prueba) == prueba) &&
                (i.clase == esquema::Clase::AmpliaColumnas) == amplia)
                return i;
    // ADD_FAILURE marks the test as failed without leaving the function; the fatal macros return
    // void and would not compile here.
    ADD_FAILURE() << "no row for " << tabla;
    // Static, so the reference returned below stays valid after the call. The test carries on with
    // this empty row, already marked as failed.
    static const Instruccion nada;
    return nada;
}

// Runs one row through one dialect with a probe of its own and returns the statements it produced.
// The queries asked are lost with the probe, so a test that needs them builds its own SondaFija.
QStringList Sentencias(int tipo, const Instruccion& ins, std::function<bool(const QString&)> hay)
{
    SondaFija sonda(std::move(hay));
    QStringList sql;
    // EXPECT and not ASSERT, as this function returns a value. If the dialect reports failure,
    // whatever it had put in `sql` is still returned and compared.
    EXPECT_TRUE(esquema::DialectoPara(tipo)->Sentencias(ins, sonda, sql));
    return sql;
}

// Existence-test answers: nothing there; only the key and indexes there
// (the tested column or table is missing); everything there.
bool Nada(const QString&) { return false; }
// Tells the MySQL queries apart by the text they contain. A lookup of a column by name has none of
// the three words and is answered no, so for importacion_excepciones `sucursal` is added while the
// primary key counts as present and is dropped first. A yes to a DATA_TYPE query means the column
// still has its old type: for movimientos_detalle it brings the MODIFY of id_articulo, whereas
// Nada brings no statement.
bool SoloLlaves(const QString& sql)
{
    return sql.contains("TABLE_CONSTRAINTS") || sql.contains("STATISTICS") ||
           sql.contains("DATA_TYPE");
}
bool Todo(const QString&) { return true; }

// Starts with a space because it is appended straight after the type, as in varchar(3). It belongs
// to the SQL Server texts only. The literals before it are wrapped in QString, since two C strings
// cannot be joined with +.
const char* const kCollate = " COLLATE SQL_Latin1_General_CP1_CI_AS";

TEST(DialectoEsquema, RowsBecomeTheStatementsOfEachKind)
{
    // Both kinds must end with the same defaults although the texts differ. SQL Server's
    // (((1)/(1))/(1900)) is integer division: 1/1 is 1 and 1/1900 is 0, and datetime 0 is
    // 1900-01-01, the date MySQL gets as a literal. MySQL requires an AUTO_INCREMENT column to be
    // indexed, so `autoinc` and its index come in one ALTER TABLE.
    const struct {
        const char* caso;
        // A reference into the row lists, so each case follows the rows as the program holds them.
        const Instruccion& fila;
        // The number given to DialectoPara: 0 for SQL Server, 1 for MySQL.
        int tipo;
        bool (*hay)(const QString&);
        // The whole text, compared character by character, spaces included. An empty one means
        // that the row yields no statement.
        QString esperado;
    } casos[] = {
        {"columna, SQL Server", Fila("pagos", "comision_bancaria"), 0, Nada,
         "if not exists (select * from syscolumns where id=object_id('pagos') AND "
         "name='comision_bancaria') begin ALTER TABLE pagos ADD comision_bancaria float NOT NULL "
         "DEFAULT 0 end"},
        {"columna, MySQL", Fila("pagos", "comision_bancaria"), 1, Nada,
         "ALTER TABLE pagos ADD COLUMN comision_bancaria double NOT NULL DEFAULT 0"},
        {"columna que ya existe, MySQL", Fila("pagos", "comision_bancaria"), 1, Todo, ""},
        {"columna y llave, SQL Server", Fila("importacion_excepciones"), 0, Nada,
         QString("if not exists (select * from syscolumns where id=object_id('importacion_excepciones') "
                 "AND name='sucursal') begin ALTER TABLE importacion_excepciones ADD sucursal "
                 "varchar(3)") + kCollate +
             " NOT NULL DEFAULT '' if exists (select * from sysobjects where name='PK_importacion_excepciones') "
             "ALTER TABLE importacion_excepciones DROP CONSTRAINT "
             "PK_importacion_excepciones ALTER TABLE [dbo].[importacion_excepciones] WITH NOCHECK ADD "
             "CONSTRAINT [PK_importacion_excepciones] PRIMARY KEY CLUSTERED ([cod_provedor], "
             "[sucursal], [id_categoria], [cod_categoria]) WITH FILLFACTOR = 90 ON [PRIMARY] end"},
        {"columna y llave, MySQL", Fila("importacion_excepciones"), 1, SoloLlaves,
         "ALTER TABLE importacion_excepciones ADD COLUMN sucursal varchar(3) NOT NULL DEFAULT '', "
         "DROP PRIMARY KEY, ADD PRIMARY KEY (cod_provedor, sucursal, id_categoria, cod_categoria)"},
        {"columnas y anchos, SQL Server", Fila("provedores_maestro", "contacto3"), 0, Nada,
         QString("if not exists (select * from syscolumns where id=object_id('provedores_maestro') AND "
                 "name='contacto3') begin ALTER TABLE provedores_maestro ADD contacto3 varchar(60)") +
             kCollate + " NOT NULL DEFAULT '', email2 varchar(180)" + kCollate +
             " NOT NULL DEFAULT '', email3 varchar(180)" + kCollate +
             " NOT NULL DEFAULT '', telefono2 varchar(30)" + kCollate +
             " NOT NULL DEFAULT '', telefono3 varchar(30)" + kCollate +
             " NOT NULL DEFAULT '' ALTER TABLE provedores_maestro ALTER COLUMN contacto1 varchar(60)" +
             kCollate + " NOT NULL ALTER TABLE provedores_maestro ALTER COLUMN contacto2 varchar(60)" +
             kCollate + " NOT NULL ALTER TABLE provedores_maestro ALTER COLUMN email varchar(180)" +
             kCollate + " NOT NULL end"},
        {"columnas y anchos, MySQL", Fila("provedores_maestro", "contacto3"), 1, Nada,
         "ALTER TABLE provedores_maestro ADD COLUMN contacto3 varchar(60) NOT NULL DEFAULT '', ADD "
         "COLUMN email2 varchar(180) NOT NULL DEFAULT '', ADD COLUMN email3 varchar(180) NOT NULL "
         "DEFAULT '', ADD COLUMN telefono2 varchar(30) NOT NULL DEFAULT '', ADD COLUMN telefono3 "
         "varchar(30) NOT NULL DEFAULT '', MODIFY COLUMN contacto1 varchar(60) NOT NULL DEFAULT '', "
         "MODIFY COLUMN contacto2 varchar(60) NOT NULL DEFAULT '', MODIFY COLUMN email varchar(180) "
         "NOT NULL DEFAULT ''"},
        {"tabla, SQL Server", Fila("tarjetas_regalo"), 0, Nada,
         QString("if not exists (select * from dbo.sysobjects where name='tarjetas_regalo') begin "
                 "CREATE TABLE [dbo].[tarjetas_regalo] ([sucursal_genera] varchar(3)") +
             kCollate +
             " NOT NULL CONSTRAINT [DF_tarjetas_regalo_sucursal_genera] DEFAULT (''), [id_tarjeta] int "
             "NOT NULL CONSTRAINT [DF_tarjetas_regalo_id_tarjeta] DEFAULT ('0'), "
             "[id_movimiento_genera] int NOT NULL CONSTRAINT "
             "[DF_tarjetas_regalo_id_movimiento_genera] DEFAULT ('0'), [sucursal_canjea] varchar(3)" +
             kCollate +
             " NOT NULL CONSTRAINT [DF_tarjetas_regalo_sucursal_canjea] DEFAULT (''), "
             "[id_movimiento_canjea] int NOT NULL CONSTRAINT "
             "[DF_tarjetas_regalo_id_movimiento_canjea] DEFAULT ('0'), [fecha_genera] datetime NOT "
             "NULL CONSTRAINT [DF_tarjetas_regalo_fecha_genera] DEFAULT (((1)/(1))/(1900)), "
             "[fecha_canjea] datetime NOT NULL CONSTRAINT [DF_tarjetas_regalo_fecha_canjea] DEFAULT "
             "(((1)/(1))/(1900)), [modificado] varchar(1)" +
             kCollate +
             " NOT NULL CONSTRAINT [DF_tarjetas_regalo_modificado] DEFAULT ('S')) ON [PRIMARY] ALTER "
             "TABLE [dbo].[tarjetas_regalo] WITH NOCHECK ADD CONSTRAINT [PK_tarjetas_regalo] PRIMARY "
             "KEY CLUSTERED ([sucursal_genera], [id_tarjeta]) WITH FILLFACTOR = 90 ON [PRIMARY] end"},
        {"tabla, MySQL", Fila("tarjetas_regalo"), 1, Nada,
         "CREATE TABLE IF NOT EXISTS tarjetas_regalo (sucursal_genera varchar(3) NOT NULL DEFAULT "
         "'', id_tarjeta int NOT NULL DEFAULT '0', id_movimiento_genera int NOT NULL DEFAULT '0', "
         "sucursal_canjea varchar(3) NOT NULL DEFAULT '', id_movimiento_canjea int NOT NULL DEFAULT "
         "'0', fecha_genera datetime NOT NULL DEFAULT '1900-01-01 00:00:00', fecha_canjea datetime "
         "NOT NULL DEFAULT '1900-01-01 00:00:00', modificado varchar(1) NOT NULL DEFAULT 'S', "
         "PRIMARY KEY (sucursal_genera, id_tarjeta)) ENGINE=InnoDB DEFAULT CHARSET=latin1 "
         "COLLATE=latin1_general_ci"},
        {"tabla con indices, MySQL", Fila("clientes_monedero"), 1, Nada,
         "CREATE TABLE IF NOT EXISTS clientes_monedero (id_tarjeta varchar(20) NOT NULL DEFAULT '', "
         "num_cliente int NOT NULL DEFAULT '0', sucursal varchar(3) NOT NULL DEFAULT '', nombre "
         "varchar(60) NOT NULL DEFAULT '', email varchar(180) NOT NULL DEFAULT '', PRIMARY KEY "
         "(id_tarjeta), KEY IX_num_cliente (num_cliente, sucursal), KEY IX_nombre (nombre), KEY "
         "IX_email (email)) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci"},
        {"tabla que ya existe, MySQL", Fila("clientes_monedero"), 1, Todo, ""},
        // the cashier's label of a cut, widened while narrower
        {"ampliar, SQL Server", Fila("cortes_resumen", nullptr, true), 0, Nada,
         QString("if exists (select * from syscolumns where id=object_id('cortes_resumen') AND "
                 "name='nombre_cajero' AND length<69) begin ALTER TABLE cortes_resumen ALTER COLUMN "
                 "nombre_cajero varchar(69)") +
             kCollate + " NOT NULL end"},
        {"ampliar, MySQL", Fila("cortes_resumen", nullptr, true), 1, Todo,
         "ALTER TABLE cortes_resumen MODIFY COLUMN nombre_cajero varchar(69) NOT NULL DEFAULT ''"},
        {"ya amplia, MySQL", Fila("cortes_resumen", nullptr, true), 1, Nada, ""},
        {"autonumerico, SQL Server", Fila("cambios_costos_detalle", "autoinc"), 0, Nada,
         "if not exists (select * from syscolumns where id=object_id('cambios_costos_detalle') AND "
         "name='autoinc') begin ALTER TABLE cambios_costos_detalle ADD autoinc int IDENTITY (1, 1) "
         "NOT NULL end"},
        {"autonumerico con su indice, MySQL", Fila("cambios_costos_detalle", "autoinc"), 1, Nada,
         "ALTER TABLE cambios_costos_detalle ADD COLUMN autoinc int NOT NULL AUTO_INCREMENT, ADD "
         "INDEX IX_cambios_costos_detalle (autoinc)"},
        {"tipo viejo, MySQL", Fila("movimientos_detalle", "id_articulo"), 1, SoloLlaves,
         "ALTER TABLE movimientos_detalle DROP PRIMARY KEY, MODIFY COLUMN id_articulo int NOT NULL "
         "DEFAULT 0, ADD PRIMARY KEY (id_movimiento, sucursal, id_articulo)"},
        {"tipo ya cambiado, MySQL", Fila("movimientos_detalle", "id_articulo"), 1, Nada, ""},
        {"llave e indice, MySQL", Fila("cortes_entregas"), 1, SoloLlaves,
         "ALTER TABLE cortes_entregas DROP PRIMARY KEY, DROP INDEX IX_cortes_entregas, MODIFY COLUMN "
         "sucursal varchar(3) NOT NULL DEFAULT '', ADD PRIMARY KEY (sucursal, fecha_hora_corte, "
         "cajero_corte, folio_corte, sigla_pago), ADD INDEX IX_cortes_entregas (sucursal, "
         "fecha_hora_corte, cajero_corte, folio_corte)"},
    };
    // No expected text contains a line break, so joining with one makes a row that yields two
    // statements fail, even if their words are right. EXPECT lets the remaining cases run after a
    // mismatch, and `caso` names the one that failed.
    for (const auto& c : casos)
        EXPECT_EQ(Sentencias(c.tipo, c.fila, c.hay).join('\n'), c.esperado) << c.caso;
}

// information_schema lists the tables of every database the user can see. Without the DATABASE()
// condition, a `pagos` in another database on the same server could pass for this one.
TEST(DialectoEsquema, MySqlTestsExistenceInItsOwnSchema)
{
    SondaFija sonda(Nada);
    QStringList sql;
    // ASSERT, because the queries mean little if the dialect gave up halfway. The statements in
    // `sql` are not looked at here; the case "columna, MySQL" above checks them for this same row.
    ASSERT_TRUE(esquema::DialectoPara(1)->Sentencias(Fila("pagos", "comision_bancaria"), sonda, sql));
    // The complete list is compared, so a second query for this row would fail as well as a
    // different text.
    EXPECT_EQ(sonda.consultas,
              QStringList({"select COLUMN_NAME from information_schema.COLUMNS where "
                           "TABLE_SCHEMA=DATABASE() and TABLE_NAME='pagos' and "
                           "COLUMN_NAME='comision_bancaria'"}));
}

// These methods only build text: no probe is needed and nothing is run.
TEST(DialectoEsquema, InvoiceTotalsFixInEachKind)
{
    const auto ss = esquema::DialectoPara(0);
    const auto my = esquema::DialectoPara(1);
    // Over an empty table sum gives NULL and count gives 0, so the two columns together tell a
    // table without invoices from one whose totals are all zero. Both kinds use the same aliases,
    // so a reader can fetch the columns by name from either.
    EXPECT_EQ(ss->SumaFacturas(), "select count(total_factura) as cuantos, sum (total_factura) as "
                                  "total_factura from movimientos_facturas");
    // No space between sum and the parenthesis: with its default settings MySQL does not take `sum
    // (` as the built-in function.
    EXPECT_EQ(my->SumaFacturas(), "select count(total_factura) as cuantos, sum(total_factura) as "
                                  "total_factura from movimientos_facturas");
    // The first argument is the column written in movimientos_facturas, the second the one read
    // from movimientos_maestro. SQL Server joins through UPDATE ... FROM, and the source column
    // stands without an alias, so its name must exist in only one of the two tables.
    EXPECT_EQ(ss->CopiaTotalFactura("iva_factura", "total_iva"),
              "update movimientos_facturas set iva_factura=total_iva from movimientos_facturas "
              "mf,movimientos_maestro mm where mm.id_movimiento=mf.id_movimiento");
    // MySQL has no UPDATE ... FROM: both tables are listed before SET, and the aliases mf and mm
    // say which side is written and which is read. Swapping the arguments would give a statement
    // that names columns of the wrong tables.
    EXPECT_EQ(my->CopiaTotalFactura("iva_factura", "total_iva"),
              "update movimientos_facturas mf,movimientos_maestro mm set mf.iva_factura=mm.total_iva "
              "where mm.id_movimiento=mf.id_movimiento");
}

} // namespace
