// Files of the old system through the import engine's entry points, against
// MariaDB: one file, one transaction; rule refusals are skipped lines.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/security/CvnClaves.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportaDOSInterno.h"
#include "platform/data/FaultInjection.h"
#include "platform/files/Workbook.h"
#include "platform/files/Zip.h"
#include "support/TestDatabase.h"
#include "tests/exchange/ArnesMayoristas.h"

namespace {

using test::LineaFija;

// Builds one fixed-width record. The operation goes to column 4 and the type to column 5, and each
// pair in campos puts its text at a column counted from 1. With largo left at 0 the record is
// padded to the width of its type's layout, so a type 3 record is 201 columns long even when its
// last field starts at 200. Customer records pass a width themselves, such as 672 or 772, because
// type 9 has two layouts.
QString R(const char* op, const char* tipo, std::initializer_list<std::pair<int, QString>> campos, int largo = 0)
{
    return test::RegistroDOS(op, tipo, campos, largo);
}
// The count includes the header itself: a file with one record after the header needs Cabecera(2).
// The importer compares it with the lines it read and refuses the file when they disagree, though
// empty lines at the end beyond the count are let through.
QString Cabecera(int lineas) { return test::CabeceraDOS(lineas); }

// Fixture for the catalogue files of the old system. SetUp seeds a small known set of articles, a
// test writes a file with Archivo or Escribe and hands it to an entry point, then compares the
// tables, the memo in Salida() and the file's name: .BAK after an applied file, its own name after
// a refused one. When dm is null SetUp leaves early and the tests return at once, so a new test
// needs the same check before it touches the database.
class ArchivoDOS : public test::BaseMayoristas {
protected:
    void SetUp() override
    {
        BaseMayoristas::SetUp();
        if (!dm)
            return;
        // The importer reads these settings from globals, so they are set again here whatever the
        // previous test left in them. Tests change two of them: an article code length of 0 makes
        // article records be skipped, and 2K10 in place of 2K14 switches customer records from the
        // 772-column layout to the 672-column one.
        gLongitudCodArticuloDOS = 10;
        gLongitudCodAtributo1DOS = 3;
        gLongitudCodAtributo2DOS = 3;
        gVersionCorvantaDOS = QStringLiteral("2K14");
        Ej("insert into categorias_definicion (cod_definicion, descripcion) values ('1', 'DEPARTAMENTO')");
        // D1 carries IVA A. A new article that names D1 gets its A from here, and an article under
        // D1 with another stored IVA, as ART02 below with B, has its price line refused.
        Ej("insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, cod_iva) values ('1', 'D1', 'DEPTO', 'A')");
        // Emptied first because several checks read the whole table without a filter, and rows
        // from elsewhere would show up in their expected text.
        Ej("delete from articulos_maestro");
        Ej("delete from articulos_existencias");
        Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values "
           "('ART02', 'DOS', 'B', 'D1'), ('ART03', 'TRES', 'A', 'D1'), ('ART04', 'CUATRO', 'A', 'D1')");
        // The stocks lie on both sides of the limit for a deletion: ART03 with 0.0004 counts as
        // empty and can be deleted, while ART04 with 0.001 is refused for having stock. At the
        // three decimals of a stock figure the first is 0 and the second is not.
        Ej("insert into articulos_existencias (cod_articulo, sucursal, precio_venta, existencia) values "
           "('ART02', '001', 10, 0), ('ART03', '001', 10, 0.0004), ('ART04', '001', 10, 0.001)");
        // The tests expect a record's stock figure to be stored, for example 0000002500 as 2.5, so
        // the switch is on from the start. The test that needs it off sets it to N itself.
        Ej("update generales set importa_existencia = 'S'");
    }
    void TearDown() override
    {
        // The lambdas given to the fault hook hold references to a test's local variables.
        // Clearing the hook here covers a test that ends before its own reset; otherwise a later
        // statement would call into variables that no longer exist.
        data::SetStatementFault({});
        gLongitudCodArticuloDOS = 0;
        BaseMayoristas::TearDown();
    }
    // Writes a file whose header agrees with its content: the records plus one for the header. An
    // empty string in registros counts as a line too. Tests that need a header with a different
    // count call Escribe themselves.
    QString Archivo(const QString& nombre, const QStringList& registros)
    {
        return Escribe(nombre, QStringList{Cabecera(registros.size() + 1)} + registros);
    }
    // The memo keeps growing over the imports of one test. A check that a text is absent, or that
    // it comes from the latest import, needs salida.lineas.clear() before that import.
    QString Salida() const { return salida.Texto(); }
};

const QString kArticulo = QStringLiteral("ART01");

// Records for several entry points in one file. Through ImportaArticulos five of them apply: the
// article and price lines of ART01, its component ART02, the variable price and the deletion of
// ART03. The price line of ART02, the component NOHAY and the deletion of ART04 are refused.
// Figures have implied decimals, three in a stock and two in a price: 0000002500 at 187 is 2.5 and
// 0000001250 at 81 is 12.50.
QStringList RegistrosArticulos()
{
    return {
        R("1", "2", {{6, "ART01"}, {21, "ARTICULO UNO"}, {51, "P01"}, {57, "D1"}, {93, "7501000000050"},
                     {187, "0000002500"}, {208, "00006"}, {213, "0150"}}),
        R("3", "3", {{6, "ART01"}, {21, "ARTICULO UNO LARGO"}, {81, "0000001250"}, {171, "0000002500"}}),
        // the stored IVA "B" is not its department's "A"
        R("3", "3", {{6, "ART02"}, {81, "0000009900"}, {171, "0000000000"}}),
        R("1", "4", {{6, "ART01"}, {21, "ART02"}, {36, "0000000200"}, {46, "0000000500"}}),
        R("1", "4", {{6, "ART01"}, {21, "NOHAY"}}),
        R("1", "5", {{6, "ART01"}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"}, {49, "0000000999"}}),
        R("2", "2", {{6, "ART03"}}),
        R("2", "2", {{6, "ART04"}}),
        R("1", "B", {{6, "TAR"}, {9, "TARJETA"}, {116, "0000000000"}, {167, "S"}}),
        R("2", "B", {{6, "EFE"}}),
        R("1", "I", {{6, "07"}, {15, "CAJERO SIETE"}, {45, "U"}, {47, "E"}, {66, "SECRETO1"}}),
        R("1", "9", {{6, "0000000050"}, {16, "CLIENTE CINCUENTA"}, {299, "0000010000"}}, 772),
        "",
    };
}

// Sends the same records through five entry points, each of which picks the types it owns and
// leaves the others alone. Lines refused by a rule do not fail the import: it returns true, the
// rest is stored and the file is renamed to .BAK.
TEST_F(ArchivoDOS, CadaEntradaAplicaSusRegistros)
{
    if (!dm)
        return;
    const QStringList registros = RegistrosArticulos();
    const QString articulos = Archivo("EXPORTA.DOS", registros);
    EXPECT_TRUE(ImportaArticulos(articulos, false)) << Salida().toStdString();
    const QString s = Salida();
    EXPECT_TRUE(s.contains("IVA articulo/depto. diferente")) << s.toStdString();
    EXPECT_TRUE(s.contains("No existe componente NOHAY")) << s.toStdString();
    EXPECT_TRUE(s.contains("No se permite eliminar artículo ART04 Suc. 001. Tiene existencia")) << s.toStdString();
    // The 14 lines are the header and the 13 entries of the list, the empty last one included.
    EXPECT_TRUE(s.contains("14 lineas leidas, 5 registros actualizados")) << s.toStdString();
    EXPECT_FALSE(Existe("EXPORTA.DOS"));
    EXPECT_TRUE(Existe("EXPORTA.BAK"));
    // The short description comes from the type 2 record and the long one from the type 3 record
    // after it. Neither writes an IVA: the A is that of department D1. The factor 0150 is 1.50 at
    // two implied decimals and is stored in hundredths, as 150.
    EXPECT_EQ(Filas("select cod_articulo, descripcion_corta, descripcion_larga, cod_iva, factor_udes_entrada from "
                    "articulos_maestro where cod_articulo = 'ART01'"),
              "ART01|ARTICULO UNO|ARTICULO UNO LARGO|A|150");
    // ART02 still has price 10 because its line was refused, ART03 is gone, and ART04 outlived its
    // deletion with the stock of 0.001 that prevented it.
    EXPECT_EQ(Filas("select cod_articulo, cod_barras, precio_venta, existencia, piezas_por_empaque from "
                    "articulos_existencias order by cod_articulo"),
              "ART01|7501000000050|12.5|2.5|6\nART02||10|0|1\nART04||10|0.001|1");
    // ART01 gets 12.5 from its price line and then 9.99 from the variable price of customer 7. The
    // journal keeps the second, with 0 as the old price because that customer had none before.
    EXPECT_EQ(Filas("select cod_articulo, nuevo_precio, precio_anterior from importacion_cambios_precios_detalle"),
              "ART01|9.99|0");   // one journal line per article: the last change
    EXPECT_EQ(Filas("select cod_componente, cantidad, precio from articulos_componentes"), "ART02|2|5");
    // The two quantities have nine columns and three implied decimals, so 000001000 and 000005000
    // are 1 and 5. The price has ten columns and two decimals, so 0000000999 is 9.99.
    EXPECT_EQ(Filas("select num_cliente, cantidad_minima, cantidad_maxima, precio_venta from articulos_precios_variables"),
              "7|1|5|9.99");
    EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo = 'ART03'"), "0");

    // the same file through the other entry points: each applies its own
    Ej("delete from pagos where cod_pago = 'EFE'");
    // The records contain a deletion of EFE. The row has to exist beforehand, or the check that
    // cash survives the import would have nothing to find.
    Ej("insert into pagos (cod_pago, descripcion) values ('EFE', 'EFECTIVO')");
    const QString pagos = Archivo("PAGOS.DOS", registros);
    // TAR is written with an exchange rate of zeros and is expected back with a rate of 1, so a
    // zero rate is not stored as it stands.
    EXPECT_TRUE(ImportaPagos(pagos, false));
    // cash is never deleted
    EXPECT_EQ(Filas("select cod_pago, descripcion, tipo_cambio, afecta_saldos from pagos where cod_pago in ('TAR', 'EFE') "
                    "order by cod_pago"),
              "EFE|EFECTIVO|0|\nTAR|TARJETA|1|1");
    const QString usuarios = Archivo("USUARIOS.DOS", registros);
    salida.lineas.clear();
    EXPECT_TRUE(ImportaUsuarios(usuarios, false));
    EXPECT_FALSE(Salida().contains("SECRETO1"));
    // The stored password cannot be compared with SECRETO1 as text. One check looks at its
    // encrypted form, the other asks VerificaClave whether the plain password matches it, and the
    // memo, cleared before the import, must not show it either.
    const QString clave = V("select clave_secreta from fun_usuarios where clave_usuario = '07'");
    EXPECT_TRUE(EsClaveCifrada(clave)) << clave.toStdString();
    EXPECT_TRUE(VerificaClave("SECRETO1", clave));
    EXPECT_EQ(Filas("select nombre, grupo, estatus from fun_usuarios where clave_usuario = '07'"), "CAJERO SIETE|U|A");
    const QString clientes = Archivo("CLIENTES.DOS", registros);
    EXPECT_TRUE(ImportaClientes(clientes, false));
    // The record leaves the branch at 449-451 blank, so the customer is filed under this branch,
    // 001. The limit 0000010000 has two implied decimals and is 100, and the status is A although
    // the record writes none.
    EXPECT_EQ(Filas("select numero_cliente, sucursal, nombre, limite_credito1, status, modificado from clientes "
                    "where numero_cliente = 50"),
              "50|001|CLIENTE CINCUENTA|100|A|S");
    // an entry point none of whose records the file holds: it keeps its name
    const QString generales = Archivo("GENERALES.DOS", registros);
    salida.lineas.clear();
    // The result is false here because not one record is of this entry point's kind. An import
    // whose own records are skipped by a rule returns true instead, as the last import of the next
    // test shows.
    EXPECT_FALSE(ImportaGenerales(generales, false));
    EXPECT_TRUE(Salida().contains("Ningún registro del archivo corresponde a Generales")) << Salida().toStdString();
    EXPECT_TRUE(Existe("GENERALES.DOS"));
}

// An error of the database is treated differently from a rule refusal: the import returns false
// and the whole file is undone. The fault hits the sixth record, the variable price, when the
// article, price and component lines ahead of it have been written, so the comparisons afterwards
// show that those writes were taken back.
TEST_F(ArchivoDOS, UnaSentenciaRechazadaDejaTodoElArchivoSinAplicar)
{
    if (!dm)
        return;
    const QString antes = Filas("select cod_articulo, precio_venta from articulos_existencias order by cod_articulo");
    const QString archivo = Archivo("EXPORTA.DOS", RegistrosArticulos());
    int vistos = 0;
    // A non-empty string returned from the hook stands for the server's error, and an empty one
    // lets the statement go. The counter comes last in the condition, so it advances on inserts
    // into this table alone and the first of them fails. The match on Insert is case sensitive and
    // depends on how the importer spells the statement; if it stopped matching, the import would
    // succeed and the next check would fail.
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        return sql.contains("articulos_precios_variables", Qt::CaseInsensitive) && sql.startsWith("Insert") && ++vistos == 1
                   ? QStringLiteral("caida")
                   : QString();
    });
    EXPECT_FALSE(ImportaArticulos(archivo, false));
    data::SetStatementFault({});
    EXPECT_EQ(Filas("select cod_articulo, precio_venta from articulos_existencias order by cod_articulo"), antes);
    EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo = 'ART01'"), "0");
    EXPECT_TRUE(Existe("EXPORTA.DOS"));
    // without the article code's width the article records are refused
    gLongitudCodArticuloDOS = 0;
    // The file kept its name after the rollback and can be imported again without being rewritten.
    // With a code length of 0 the article records are skipped, each with its reason, and that
    // counts as a completed import, hence true.
    EXPECT_TRUE(ImportaArticulos(archivo, false));
    EXPECT_TRUE(Salida().contains("Longitud de codigos de articulo indefinidos en CORVANTASQL.INI"));
}

TEST_F(ArchivoDOS, CategoriaConUnIvaNuevoYClienteCortoDelFormatoAnterior)
{
    if (!dm)
        return;
    // With tax A removed, the 16.00 of the category record (1600 at 43-46, two implied decimals)
    // has to be created as a new tax. It takes the code that was freed, and the new category D2 is
    // linked to it.
    Ej("delete from impuestos where cod_impuesto = 'A'");
    const QString archivo = Archivo("CATEGOR.DOS", {R("1", "7", {{6, "1"}, {7, "D2"}, {13, "NUEVO"}, {43, "1600"}})});
    EXPECT_TRUE(ImportaCategoriasMaestro(archivo, false)) << Salida().toStdString();
    EXPECT_EQ(Filas("select cod_impuesto, descripcion, porcentaje, iva_o_ieps from impuestos where cod_impuesto = 'A'"),
              "A|IVA 16.00%|16|I");
    EXPECT_EQ(V("select cod_iva from categorias_maestro where cod_categoria = 'D2'"), "A");

    // layout A: a short line leaves what it does not reach as stored
    gVersionCorvantaDOS = QStringLiteral("2K10");
    Ej("insert into clientes (numero_cliente, sucursal, nombre, grupo_pertenece, email) values "
       "(60, '001', 'VIEJO', 9, 'x@y.mx')");
    const QString corto = Archivo("CLIENTES.DOS", {R("1", "9", {{6, "0000000060"}, {16, "NUEVO NOMBRE"}, {219, "Z"}}, 233)});
    EXPECT_TRUE(ImportaClientes(corto, false)) << Salida().toStdString();
    EXPECT_EQ(Filas("select nombre, grupo_pertenece, email, status from clientes where numero_cliente = 60"),
              "NUEVO NOMBRE|9|x@y.mx|A");
    // a new customer's short line after a whole one: what it does not reach
    // is 0 or empty, not the other line's values
    const QString nuevos = Archivo(
        "CLIENTES.DOS", {R("1", "9", {{6, "0000000062"}, {16, "COMPLETO"}, {234, "00000005"}, {274, "000000100"},
                                      {532, "otro@x.mx"}}, 672),
                         R("1", "9", {{6, "0000000061"}, {16, "CORTO"}}, 233)});
    // The whole record has to come first in the file: if the reader carried field values over from
    // one line to the next, customer 61 would show the group 5, the 100 points and the e-mail of
    // customer 62. Customer 61 is new and has no stored values to keep, so its missing fields
    // become 0 or empty.
    EXPECT_TRUE(ImportaClientes(nuevos, false)) << Salida().toStdString();
    EXPECT_EQ(Filas("select numero_cliente, nombre, grupo_pertenece, puntos_acumulados, email, status from clientes "
                    "where numero_cliente in (61, 62) order by numero_cliente"),
              "61|CORTO|0|0||A\n62|COMPLETO|5|100|otro@x.mx|A");
}


// A price line right after its article's line takes what that line read
// and wrote instead of reading it again, and a department is read once a
// file; a refused, deleted or other article's line is read as before.
TEST_F(ArchivoDOS, LineaDePreciosTrasSuArticuloNoLeeDeNuevoLoQueEsteDejo)
{
    if (!dm)
        return;
    // With the header these are ten lines, of which six records apply: the article line and two
    // price lines of ART01, and the article, price and deletion lines of ART03. The other three
    // are skipped: a price for the deleted ART03, an article line with the unknown category NOEX,
    // and the price of ART02 with its differing IVA.
    const QString archivo = Archivo(
        "EXPORTA.DOS",
        {// a new article: its stock row's price is the table's, read by its price line
         R("1", "2", {{6, "ART01"}, {21, "UNO"}, {57, "D1"}, {187, "0000000000"}}),
         R("3", "3", {{6, "ART01"}, {81, "0000001250"}, {171, "0000000000"}}),
         // the old price is the line before's
         R("3", "3", {{6, "ART01"}, {81, "0000001300"}, {171, "0000000000"}}),
         // the price it had: no journal line
         R("3", "2", {{6, "ART03"}, {21, "TRES"}, {57, "D1"}, {187, "0000000000"}}),
         R("3", "3", {{6, "ART03"}, {81, "0000001000"}, {171, "0000000000"}}),
         // deleted: its price line finds no article
         R("2", "2", {{6, "ART03"}}),
         R("3", "3", {{6, "ART03"}, {81, "0000001100"}, {171, "0000000000"}}),
         // refused, nothing stored: its price line reads the stored IVA "B"
         R("3", "2", {{6, "ART02"}, {21, "DOS"}, {57, "NOEX"}, {187, "0000000000"}}),
         R("3", "3", {{6, "ART02"}, {81, "0000001100"}, {171, "0000000000"}})});
    QMap<QString, int> lecturas;
    // The hook serves as a counter here. It returns an empty string, so no statement fails, and it
    // notes the reads of three tables. The search is for a lower-case from with single blanks
    // around it, so a select spelled in another way would go uncounted.
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        for (const char* tabla : {"categorias_maestro", "articulos_maestro", "articulos_existencias"})
            if (sql.trimmed().startsWith("select", Qt::CaseInsensitive) && sql.contains(" from " + QString(tabla)))
                ++lecturas[tabla];
        return QString();
    });
    EXPECT_TRUE(ImportaArticulos(archivo, false)) << Salida().toStdString();
    // Removed before the checks, since their own selects could otherwise reach the counter, and
    // before lecturas goes out of scope.
    data::SetStatementFault({});
    const QString s = Salida();
    EXPECT_TRUE(s.contains("Categoria 1 NOEX no existe")) << s.toStdString();
    EXPECT_TRUE(s.contains("IVA articulo/depto. diferente")) << s.toStdString();
    EXPECT_TRUE(s.contains("10 lineas leidas, 6 registros actualizados")) << s.toStdString();
    // The second price line of ART01 goes from the 12.5 just written by the first to 13, and that
    // is the change the journal keeps. ART03 has no entry because 0000001000 is the 10 it already
    // had, and the refused ART02 changed nothing.
    EXPECT_EQ(Filas("select cod_articulo, precio_anterior, nuevo_precio from importacion_cambios_precios_detalle"),
              "ART01|12.5|13");
    EXPECT_EQ(Filas("select cod_articulo, precio_venta from articulos_existencias order by cod_articulo"),
              "ART01|13\nART02|10\nART04|10");
    EXPECT_EQ(Filas("select cod_articulo, cod_iva, cod_cate1 from articulos_maestro order by cod_articulo"),
              "ART01|A|D1\nART02|B|D1\nART04|A|D1");
    // D1 and NOEX once each; the article and its stock row by the article
    // lines, the deletion, the price line of the new row, of the deleted
    // article (its article only) and of the refused one
    EXPECT_EQ(lecturas.value("categorias_maestro"), 2);
    // Three reads by the article lines of ART01, ART03 and ART02, one by the deletion, one by the
    // price line that finds ART03 deleted, and one by the price line after the refused ART02: six.
    // The price lines that follow an applied line of their own article add none.
    EXPECT_EQ(lecturas.value("articulos_maestro"), 6);
    // Six again, with one difference: the first price line of ART01 reads the stock row that was
    // just created to learn its price, while the price line of the deleted ART03 stops at the
    // missing article and does not look for its stock.
    EXPECT_EQ(lecturas.value("articulos_existencias"), 6);
}

// A kit mark written in lower case is stored as the kit rule reads it.
TEST_F(ArchivoDOS, MarcaDeKitEnMinusculaSeGuardaEnMayuscula)
{
    if (!dm)
        return;
    // The letter at column 133 is raised to upper case and the record applies. The flag at 131
    // follows another rule: a lower-case s there refuses the file.
    EXPECT_TRUE(ImportaArticulos(
        Archivo("EXPORTA.DOS", {R("3", "3", {{6, "ART03"}, {81, "0000001000"}, {133, "i"}, {171, "0000000000"}}), ""}),
        false))
        << Salida().toStdString();
    EXPECT_EQ(Filas("select tiene_componentes from articulos_maestro where cod_articulo = 'ART03'"), "I");
}
// The factor field has two implied decimals and is stored as a whole number of hundredths.
// Multiplying in a double and dropping the fraction would lose one: 0.29 times 100 gives
// 28.999999999999996, which cuts to 28 where 29 is expected.
TEST_F(ArchivoDOS, FactorDeEntradaSinErrorDeComaFlotante)
{
    if (!dm)
        return;
    // hundredths that a double holds just below their value
    const struct {
        const char* articulo;
        const char* campo;
        const char* factor;
    } casos[] = {{"F029", "0029", "29"}, {"F057", "0057", "57"}, {"F115", "0115", "115"}, {"F150", "0150", "150"}};
    QStringList registros, esperado;
    // The codes are listed in ascending order because the expected text is joined in this order
    // and compared with a query sorted by code. F150 is the control: 1.50 is exact in binary and
    // comes out right even without rounding.
    for (const auto& k : casos) {
        registros << R("1", "2", {{6, k.articulo}, {21, "FACTOR"}, {57, "D1"}, {187, "0000000000"}, {213, k.campo}});
        esperado << QString::fromLatin1(k.articulo) + '|' + k.factor;
    }
    EXPECT_TRUE(ImportaArticulos(Archivo("EXPORTA.DOS", registros), false)) << Salida().toStdString();
    EXPECT_EQ(Filas("select cod_articulo, factor_udes_entrada from articulos_maestro where cod_articulo like 'F%' "
                    "order by cod_articulo"),
              esperado.join('\n'));
}

// Customer 71 is stored in branch 001 and the file places it in 002. The final query returns a
// single row for it, so the customer was moved and not added a second time. Customer 72 leaves the
// field blank and lands in 001.
TEST_F(ArchivoDOS, ClienteDeOtraSucursalEnElFormatoNuevo)
{
    if (!dm)
        return;
    // layout B: the customer's branch at 449-451, empty = this branch
    Ej("insert into clientes (numero_cliente, sucursal, nombre) values (71, '001', 'ANTES')");
    const QString archivo = Archivo(
        "CLIENTES.DOS", {R("1", "9", {{6, "0000000070"}, {16, "DE LA DOS"}, {449, "002"}}, 772),
                         R("1", "9", {{6, "0000000071"}, {16, "MOVIDO"}, {449, "002"}}, 772),
                         R("1", "9", {{6, "0000000072"}, {16, "DE AQUI"}}, 772)});
    EXPECT_TRUE(ImportaClientes(archivo, false)) << Salida().toStdString();
    EXPECT_TRUE(Existe("CLIENTES.BAK"));
    EXPECT_EQ(Filas("select numero_cliente, sucursal, nombre from clientes where numero_cliente between 70 and 72 "
                    "order by numero_cliente"),
              "70|002|DE LA DOS\n71|002|MOVIDO\n72|001|DE AQUI");
}

// Damage to a record is not a rule refusal: a line that ends too early, a figure that is no number
// or is out of range, or a header count that does not agree refuses the whole file. Good records
// ahead of the bad one are undone with it, and the memo names the line.
TEST_F(ArchivoDOS, RegistroCortadoOImporteIlegibleRechazaElArchivo)
{
    if (!dm)
        return;
    const QString precios = R("3", "3", {{6, "ART03"}, {21, "TRES"}, {81, "0000001250"}, {171, "0000002500"}});
    // Overwrites columns in place, counted from 1, so the width and the neighbouring fields stay
    // as they were and the changed field is the single fault in the record. Only as many columns
    // change as texto has: 12,5 at 101 fills four columns of the minimum and leaves the other six
    // blank.
    auto con = [&](int columna, const char* texto) {
        QString l = precios;
        l.replace(columna - 1, int(strlen(texto)), QString::fromLatin1(texto));
        return l;
    };
    // An article record has its stock at 187-196, apart from the stock at 171-180 of a price
    // record. One case below damages this one, by joining left(186) and mid(196) around ten new
    // characters.
    const QString articulo = R("1", "2", {{6, "ART03"}, {21, "TRES"}, {57, "D1"}, {187, "0000002500"}, {213, "0100"}});
    const struct {
        const char* caso;
        QStringList registros;
        int cabecera;   // the header's line count; 0 = the lines written
        const char* mensaje;
    } casos[] = {
        {"cortado en 60", {precios.left(60)}, 0, "Registro incompleto en línea 2: tiene 60 posiciones, se esperaban 201"},
        {"cortado en 85", {precios.left(85)}, 0,
         "Importe cortado en línea 2: termina en la posición 85, dentro de las posiciones 81-90"},
        {"precio con letra", {con(81, "00000A1250")}, 0, "Precio no válido en línea 2"},
        {"precio en blanco", {con(81, "          ")}, 0, "Precio no válido en línea 2"},
        {"existencia con letra", {precios, con(171, "00000X2500")}, 0, "Existencia no válida en línea 3"},
        {"existencia de alta con letra", {articulo.left(186) + "0000-02500" + articulo.mid(196)}, 0,
         "Existencia no válida en línea 2"},
        {"mínimo con letra", {con(101, "12,5")}, 0, "Mínimo no válido en línea 2"},
        // a price below 0, or 0 where the record is about its price
        {"precio negativo", {con(81, "-000001250")}, 0, "Precio no válido en línea 2"},
        {"precio en ceros", {precios, con(81, "0000000000")}, 0, "Precio no válido en línea 3"},
        {"costo de entrada negativo", {con(91, "-000000500")}, 0, "Costo de entrada no válido en línea 2"},
        {"precio variable en ceros",
         {R("1", "5", {{6, "ART03"}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"}, {49, "0000000000"}})}, 0,
         "Precio no válido en línea 2"},

        {"cortado tras un registro entero", {precios}, 4, "Archivo incompleto: la cabecera indica 4 líneas y se leyeron 2"},
        {"más líneas que la cabecera", {precios, precios}, 2,
         "Archivo incompleto: la cabecera indica 2 líneas y se leyeron 3"},
    };
    // Turned on so that the cases with a damaged minimum and a negative entry cost work on fields
    // that the import is told to take.
    Ej("update generales set importa_max_min_reorden = 'S', importa_costo_entrada = 'S'");
    const QString antes =
        Filas("select cod_articulo, precio_venta, existencia, minimo from articulos_existencias order by cod_articulo");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        salida.lineas.clear();
        const int cabecera = k.cabecera ? k.cabecera : int(k.registros.size()) + 1;
        // Escribe is used directly because two cases need a header that disagrees: one announces 4
        // lines in a file of 2, the other 2 lines in a file of 3.
        const QString archivo = Escribe("EXPORTA.DOS", QStringList{Cabecera(cabecera)} + k.registros);
        EXPECT_FALSE(ImportaArticulos(archivo, false));
        EXPECT_TRUE(Salida().contains(QString::fromUtf8(k.mensaje))) << Salida().toStdString();
        // what was refused, not the rows the refusal undid
        EXPECT_TRUE(Salida().contains(QString::fromUtf8("archivo rechazado: ningún registro actualizado")))
            << Salida().toStdString();
        EXPECT_FALSE(Salida().contains(QStringLiteral(" registros actualizados"))) << Salida().toStdString();
        EXPECT_TRUE(Existe("EXPORTA.DOS"));
        EXPECT_EQ(Filas("select cod_articulo, precio_venta, existencia, minimo from articulos_existencias "
                        "order by cod_articulo"),
                  antes);
    }
    // the whole record, with blank lines after it, is applied
    salida.lineas.clear();
    // Header, record and two empty lines make the 4 that the header announces, so the blank lines
    // do no harm to the count.
    EXPECT_TRUE(ImportaArticulos(Escribe("EXPORTA.DOS", {Cabecera(4), precios, "", ""}), false)) << Salida().toStdString();
    EXPECT_EQ(Filas("select precio_venta, existencia from articulos_existencias where cod_articulo = 'ART03'"), "12.5|2.5");
    // a deletion reads its key only
    EXPECT_TRUE(ImportaArticulos(Escribe("EXPORTA.DOS", {Cabecera(2), R("2", "3", {{6, "ART02"}}, 20)}), false))
        << Salida().toStdString();
    // The deletion was written with 20 columns, which end with the article code at 6-20. That is
    // enough for operation 2, whereas the change cut at 60 columns was refused as incomplete.
    EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo = 'ART02'"), "0");
    // a supplier's cost below 0
    salida.lineas.clear();
    EXPECT_FALSE(ImportaCostosProveedores(Archivo("COSTOS.DOS", {R("1", "G", {{6, "ART03"}, {21, "P01"}, {27, "-000000100"}})}),
                                          false));
    EXPECT_TRUE(Salida().contains(QString::fromUtf8("Costo no válido en línea 2"))) << Salida().toStdString();
    EXPECT_EQ(V("select count(*) from provedores_costos"), "0");
    // a customer's amount that is no number
    salida.lineas.clear();
    // The sixth character of the limit is the letter O and not a zero.
    const QString cliente = Archivo("CLIENTES.DOS", {R("1", "9", {{6, "0000000080"}, {16, "OCHENTA"}, {299, "00001O0000"}}, 772)});
    EXPECT_FALSE(ImportaClientes(cliente, false));
    EXPECT_TRUE(Salida().contains(QString::fromUtf8("Límite de crédito no válido en línea 2"))) << Salida().toStdString();
    EXPECT_EQ(V("select count(*) from clientes where numero_cliente = 80"), "0");
}

// An editor that strips trailing blanks leaves a record short of its
// layout, ending in what it holds: its missing columns read as blanks. A
// short line that ends in a blank was cut, one that ends inside a figure
// lost its last digits, and a tab moves the columns after it: refused.
TEST_F(ArchivoDOS, RegistrosSinBlancosFinalesSeLeen)
{
    if (!dm)
        return;
    const auto recorta = [](QString l) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
        return l;
    };
    // every figure and date written, with zeros where it holds none
    const QString precios = recorta(
        R("3", "3", {{6, "ART03"}, {21, "TRES"}, {81, "0000001250"}, {171, "0000002500"}, {195, "00000"}}));
    // The columns are those of layout B, which 2K14 selects, although the record is built 672
    // wide. The padding is stripped again, so that width has no effect: the line ends where its
    // last figure ends, at 496.
    const QString cliente = recorta(R(
        "1", "9",
        {{6, "0000000090"}, {16, "NOVENTA"}, {299, "0000010000"}, {309, "0000000000"}, {326, "00000000"},
         {334, "00000000"}, {342, "00000000"}, {350, "00000000"}, {374, "000000000"}, {383, "000000000"}, {392, "0000"},
         {396, "00000"}, {401, "0000000000"}, {411, "0000"}, {415, "00000"}, {420, "0000000000"}, {430, "0000"},
         {434, "00000"}, {439, "0000000000"}, {468, "00000000"}, {477, "0000000000"}, {487, "0000000000"}},
        672));
    // These lengths confirm that each stripped line ends with a figure: the points at 195-199 and
    // the customer's last amount at 487-496. The cases below cut the lines by position and depend
    // on it.
    ASSERT_EQ(precios.size(), 199);
    ASSERT_EQ(cliente.size(), 496);
    salida.lineas.clear();
    EXPECT_TRUE(ImportaArticulos(Archivo("EXPORTA.DOS", {precios}), false)) << Salida().toStdString();
    EXPECT_EQ(Filas("select precio_venta, existencia from articulos_existencias where cod_articulo = 'ART03'"), "12.5|2.5");
    EXPECT_TRUE(ImportaClientes(Archivo("CLIENTES.DOS", {cliente}), false)) << Salida().toStdString();
    EXPECT_EQ(Filas("select nombre, limite_credito1, email from clientes where numero_cliente = 90"), "NOVENTA|100|");

    // The first two cases share a cut at 178, inside the stock at 171-180. Ending in a digit, the
    // line is reported as a cut amount; with two blanks added it is 180 long and reported as
    // incomplete, because a line stripped of its trailing blanks cannot end in one. The tab
    // replaces index 25, which is column 26 of the record.
    const struct {
        const char* caso;
        QString registro;
        // The entry points share one signature, so a function pointer lets the same loop drive
        // article and customer cases.
        bool (*importa)(const QString&, bool);
        const char* mensaje;
    } casos[] = {
        {"corto y en blanco", precios.left(178) + "  ", ImportaArticulos,
         "Registro incompleto en línea 2: tiene 180 posiciones, se esperaban 201"},
        {"existencia cortada", precios.left(178), ImportaArticulos,
         "Importe cortado en línea 2: termina en la posición 178, dentro de las posiciones 171-180"},
        {"límite cortado", cliente.left(305), ImportaClientes,
         "Importe cortado en línea 2: termina en la posición 305, dentro de las posiciones 299-308"},
        {"tabulador", QString(precios).replace(25, 1, QLatin1Char('\t')), ImportaArticulos,
         "Carácter de control en línea 2, posición 26"},
    };
    // The successful imports above left 12.5 and 2.5. The values 1 and 1 are written by no record
    // here, so a case that stored its figures in spite of the refusal would show.
    Ej("update articulos_existencias set precio_venta = 1, existencia = 1 where cod_articulo = 'ART03'");
    Ej("delete from clientes where numero_cliente = 90");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        salida.lineas.clear();
        EXPECT_FALSE(k.importa(Archivo("OTRO.DOS", {k.registro}), false));
        EXPECT_TRUE(Salida().contains(QString::fromUtf8(k.mensaje))) << Salida().toStdString();
        EXPECT_TRUE(Existe("OTRO.DOS"));
    }
    EXPECT_EQ(Filas("select precio_venta, existencia from articulos_existencias where cod_articulo = 'ART03'"), "1|1");
    EXPECT_EQ(V("select count(*) from clientes where numero_cliente = 90"), "0");
}

// The old system writes every record at its layout's width, its operation
// at 4 and its type at 5: a record pushed on by a column (its last field read
// as another number), a file cut inside its last record, or a line shifted
// so that its branch, operation or key reads as its type, is no record of
// the file, and the file is refused whole, naming the line.
TEST_F(ArchivoDOS, RegistroCorridoOSinTipoRechazaElArchivo)
{
    if (!dm)
        return;
    const QString precios = R("3", "3", {{6, "ART03"}, {21, "TRES"}, {81, "0000001250"}, {171, "0000002500"}});
    // ART09 is not seeded. The refused cases must leave no stock row for it, and the import at the
    // end of the test creates it.
    const QString articulo =
        R("1", "2", {{6, "ART09"}, {21, "NUEVE"}, {57, "D1"}, {187, "0000002500"}, {208, "00006"}, {213, "0150"}});
    const QString componente = R("1", "4", {{6, "ART03"}, {21, "ART02"}, {36, "0000000200"}, {46, "0000000500"}});
    const QString variable =
        R("1", "5", {{6, "ART03"}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"}, {49, "0000000999"}});
    // Inserts before the column instead of overwriting it, so the rest of the record moves right
    // and the line grows by the length of texto.
    const auto inserta = [](const QString& l, int columna, const char* texto) {
        return QString(l).insert(columna - 1, QLatin1String(texto));
    };
    // Column 3 holds a 1, the operation is at 4 and the type at 5. Without its first column,
    // variable shows its 5 as the operation and the A of ART03 as the type. With that column
    // doubled, the old columns 3 and 4 land on 4 and 5 and both read 1. Without column 3, articulo
    // shows its type 2 as the operation and the A of ART09 as the type: a deletion of a promotion,
    // 215 columns long against 167.
    const struct {
        const char* caso;
        QStringList registros;
        const char* mensaje;
    } casos[] = {
        // the stock field read "7000000250": 7,000,000.25 for 2.5
        {"existencia del artículo corrida", {inserta(articulo, 187, "7")},
         "Registro más largo que su formato en línea 2: tiene 217 posiciones, se esperaban 216"},
        // a doubled zero: 0.25 for 2.5
        {"existencia de precios con un cero doble", {inserta(precios, 171, "0")},
         "Registro más largo que su formato en línea 2: tiene 202 posiciones, se esperaban 201"},
        {"precio del componente corrido", {precios, inserta(componente, 46, "7")},
         "Registro más largo que su formato en línea 3: tiene 56 posiciones, se esperaban 55"},
        {"blanco tras el registro", {precios + " "},
         "Registro más largo que su formato en línea 2: tiene 202 posiciones, se esperaban 201"},
        // the other records were applied, the cut one skipped
        {"cortado dentro del último registro", {precios, variable.left(4)},
         "Registro incompleto en línea 3: tiene 4 posiciones, sin su operación ni su tipo"},
        // its type read as the key's "A", and skipped as a promotion
        {"primera columna borrada", {precios, variable.mid(1)},
         "Registro no reconocido en línea 3: operación \"5\", tipo \"A\""},
        {"primera columna doble", {precios, variable.left(1) + variable},
         "Registro no reconocido en línea 3: operación \"1\", tipo \"1\""},
        {"letra antes del tipo", {precios, inserta(variable, 5, "X")},
         "Registro no reconocido en línea 3: operación \"1\", tipo \"X\""},
        {"tipo en blanco", {precios, inserta(variable, 5, " ")}, "Registro no reconocido en línea 3: operación \"1\", tipo \" \""},
        // read as the deletion of a promotion
        {"tercera columna borrada", {precios, QString(articulo).remove(2, 1)},
         "Registro más largo que su formato en línea 3: tiene 215 posiciones, se esperaban 167"},
        // a deletion of another kind's record is still one of its layout
        {"baja de otra clase corrida", {precios, R("2", "A", {{6, "PROMO1"}}, 168)},
         "Registro más largo que su formato en línea 3: tiene 168 posiciones, se esperaban 167"},
    };
    // Joins the stock rows with the counts of components, variable prices and journal lines, so
    // that something left behind by a good record ahead of the bad one shows in the comparison.
    const auto foto = [this] {
        return Filas("select cod_articulo, precio_venta, existencia from articulos_existencias order by 1") + "/"
               + V("select count(*) from articulos_componentes") + "/" + V("select count(*) from articulos_precios_variables")
               + "/" + V("select count(*) from importacion_cambios_precios_detalle");
    };
    const QString antes = foto();
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        salida.lineas.clear();
        EXPECT_FALSE(ImportaArticulos(Archivo("EXPORTA.DOS", k.registros), false));
        EXPECT_TRUE(Salida().contains(QString::fromUtf8(k.mensaje))) << Salida().toStdString();
        EXPECT_TRUE(Existe("EXPORTA.DOS"));
        EXPECT_EQ(foto(), antes);
    }
    // the same records as the old system writes them, and a record of
    // another kind, are taken
    salida.lineas.clear();
    // The promotion record at the end belongs to another entry point. Because it has the right
    // layout for its type it is passed over, and the four records before it are stored.
    EXPECT_TRUE(ImportaArticulos(Archivo("EXPORTA.DOS", {precios, articulo, componente, variable, R("1", "A", {{6, "PROMO1"}})}),
                                 false))
        << Salida().toStdString();
    // ART09 has price 0 because its type 2 record writes a stock and no price; the price of an
    // article is a field of the type 3 record.
    EXPECT_EQ(Filas("select cod_articulo, precio_venta, existencia from articulos_existencias where cod_articulo in "
                    "('ART03', 'ART09') order by 1"),
              "ART03|12.5|2.5\nART09|0|2.5");
    EXPECT_EQ(Filas("select cantidad, precio from articulos_componentes where cod_articulo_base = 'ART03'"), "2|5");
    EXPECT_EQ(V("select precio_venta from articulos_precios_variables where cod_articulo = 'ART03'"), "9.99");
}

// Saved in UTF-8, every "Ñ" or "Á" moves the columns after it one place:
// the old system's catalogues and orders are refused whole.
TEST_F(ArchivoDOS, ArchivoEnUtf8RechazaElArchivo)
{
    if (!dm)
        return;
    const QString precios =
        R("3", "3", {{6, "ART03"}, {21, QString::fromUtf8("PIÑA ÁCIDA")}, {81, "0000001250"}, {171, "0000000400"}});
    const QString pedido = LineaFija({{10, "P"}, {11, "P01"}, {17, "001"}, {20, "20240310"}, {28, "ART03"},
                                      {48, "0000002000"}, {58, "0000001500"}, {80, "ENT"}, {92, QString::fromUtf8("AÑO")}});
    const QString antes = Filas("select cod_articulo, precio_venta, existencia from articulos_existencias order by 1");
    salida.lineas.clear();
    EXPECT_FALSE(ImportaArticulos(EscribeUtf8("EXPORTA.DOS", {Cabecera(2), precios}), false));
    // In UTF-8 the letter Ñ is the two bytes C3 91, which Windows-1252 reads as Ã and ‘. The memo
    // quotes both readings and ends with the path of the file.
    EXPECT_TRUE(Salida().contains(QString::fromUtf8("El archivo no está en Windows-1252 (línea 2: \"Ã‘\", que en UTF-8 es \"Ñ\") ") + Ruta("EXPORTA.DOS")))
        << Salida().toStdString();
    EXPECT_TRUE(Existe("EXPORTA.DOS"));
    EXPECT_EQ(Filas("select cod_articulo, precio_venta, existencia from articulos_existencias order by 1"), antes);
    const QString lineasPedido = V("select count(*) from pedidos_detalle");
    salida.lineas.clear();
    EXPECT_FALSE(ImportaPedidos(EscribeUtf8("PXE001.DOS", {pedido}), false));
    EXPECT_TRUE(Salida().contains(QString::fromUtf8("El archivo no está en Windows-1252 (línea 1: \"Ã‘\", que en UTF-8 es \"Ñ\") ") + Ruta("PXE001.DOS")))
        << Salida().toStdString();
    EXPECT_TRUE(Existe("PXE001.DOS"));
    EXPECT_EQ(V("select count(*) from pedidos_detalle"), lineasPedido);
    // the same record in Windows-1252
    EXPECT_TRUE(ImportaArticulos(Escribe("EXPORTA.DOS", {Cabecera(2), precios}), false)) << Salida().toStdString();
    EXPECT_TRUE(Existe("EXPORTA.BAK"));
    // With one byte per letter the fields after the description are back in their columns: the
    // price is 12.5 and the stock 0000000400, at three implied decimals, is 0.4.
    EXPECT_EQ(Filas("select m.descripcion_larga, e.precio_venta, e.existencia from articulos_maestro m join "
                    "articulos_existencias e on e.cod_articulo = m.cod_articulo where m.cod_articulo = 'ART03'"),
              QString::fromUtf8("PIÑA ÁCIDA|12.5|0.4"));
}

// One record in UTF-8 among Windows-1252 text (a header with its own "Ó")
// is enough to refuse the file: its columns after the "Ñ" moved.
TEST_F(ArchivoDOS, UnRegistroEnUtf8EntreWindows1252RechazaElArchivo)
{
    if (!dm)
        return;
    const QString antes = Filas("select cod_articulo, precio_venta, existencia from articulos_existencias order by 1");
    // In Windows-1252 Ó is the single byte D3, and the N after it cannot continue a UTF-8
    // sequence, so the file taken as a whole is not valid UTF-8. Detection has to go line by line
    // to catch the record; a look at the whole file would take it for Windows-1252.
    const QByteArray cabecera = files::ToWindows1252(LineaFija({{1, QString::fromUtf8("EXPORTACIÓN")}, {62, "000002"}}));
    const QByteArray registro =
        R("3", "3", {{6, "ART03"}, {21, QString::fromUtf8("PIÑA ÁCIDA")}, {81, "0000001250"}, {171, "0000000400"}}).toUtf8();
    // The bytes are written directly because one file has to hold two encodings, the header in one
    // and the record in the other.
    QFile f(Ruta("EXPORTA.DOS"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cabecera + "\r\n" + registro + "\r\n");
    f.close();
    salida.lineas.clear();
    EXPECT_FALSE(ImportaArticulos(Ruta("EXPORTA.DOS"), false));
    EXPECT_TRUE(Salida().contains(QString::fromUtf8("El archivo no está en Windows-1252 (línea 2: \"Ã‘\", que en UTF-8 es \"Ñ\") ") + Ruta("EXPORTA.DOS")))
        << Salida().toStdString();
    EXPECT_TRUE(Existe("EXPORTA.DOS"));
    EXPECT_FALSE(Existe("EXPORTA.BAK"));
    EXPECT_EQ(Filas("select cod_articulo, precio_venta, existencia from articulos_existencias order by 1"), antes);
}

// An article record's amount fills its field (a blank in front is a record
// shifted right, read as 0.12 for 12.50), and its codes name picture files:
// either fault refuses the file, saying where.
TEST_F(ArchivoDOS, ImporteCorridoOCodigoFueraDeLaCarpetaRechazaElArchivo)
{
    if (!dm)
        return;
    const QString antes = Filas("select cod_articulo, precio_venta, existencia from articulos_existencias order by 1");
    // Common beginning of the message. The cases add the code as it was written, the closing quote
    // and the line.
    const QString codigo = QString::fromUtf8("Código de artículo no permite usar \"/\", \"\\\" ni \"..\": \"");
    // Three amounts come first, with blanks in front or one inside. Then codes with path pieces:
    // the article of types 2, 3, 5 and G, and the component of type 4, whose own article ART02 is
    // in order. The pieces include both separators, and x1/.. has the two dots at the end, so
    // looking at the start of a code is not enough.
    const struct {
        QString registro;
        QString mensaje;
    } casos[] = {
        {R("3", "3", {{6, "ART02"}, {81, "  00000012"}, {171, "0000000000"}}), "Precio no válido en línea 2"},
        {R("3", "3", {{6, "ART02"}, {81, "0000001250"}, {171, "   0000004"}}), "Existencia no válida en línea 2"},
        {R("1", "2", {{6, "ART09"}, {57, "D1"}, {187, "00000025 0"}}), "Existencia no válida en línea 2"},
        {R("1", "2", {{6, "../../x1"}, {57, "D1"}, {187, "0000000000"}}), codigo + "../../x1\" en línea 2"},
        {R("3", "3", {{6, "..\\x1"}, {81, "0000001250"}, {171, "0000000000"}}), codigo + "..\\x1\" en línea 2"},
        {R("1", "4", {{6, "ART02"}, {21, "../x1"}, {36, "0000000100"}, {46, "0000000100"}}), codigo + "../x1\" en línea 2"},
        {R("1", "5", {{6, "x1/.."}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"}, {49, "0000000999"}}),
         codigo + "x1/..\" en línea 2"},
        {R("1", "G", {{6, "../x1"}, {21, "P01"}, {27, "0000000100"}}), codigo + "../x1\" en línea 2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.registro.toStdString());
        salida.lineas.clear();
        const QString archivo = Archivo("EXPORTA.DOS", {c.registro});
        // Index 4 is column 5, the type. Type G belongs to the suppliers' costs; ImportaArticulos
        // would pass over it as a record of another import, and its code would not be refused.
        EXPECT_FALSE(c.registro.at(4) == QLatin1Char('G') ? ImportaCostosProveedores(archivo, false)
                                                            : ImportaArticulos(archivo, false));
        EXPECT_TRUE(Salida().contains(c.mensaje)) << Salida().toStdString();
        EXPECT_TRUE(Existe("EXPORTA.DOS"));
        EXPECT_EQ(Filas("select cod_articulo, precio_venta, existencia from articulos_existencias order by 1"), antes);
        EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo like '%x1%'"), "0");
    }
}

// A prices record as the old system writes it, one blank of its long
// description squeezed and its trailing blanks stripped: every field after
// the squeeze stands one column off (a price of 125.00 for 12.50, a cost of
// 90.00 for 9.00, a blank inside the reorder level, the flag `inventariable`
// inside the stock, `traspasable` inside the points). Whatever the switches,
// the file is refused naming the line and the first field that is not of
// its kind; the record written whole, or only stripped, is read.
TEST_F(ArchivoDOS, RegistroDePreciosConUnaColumnaDeMenosYSinBlancos)
{
    if (!dm)
        return;
    const auto recorta = [](QString l) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
        return l;
    };
    // Two blanks stand between ARTICULO and UNO, at columns 29 and 30. One of them is removed
    // below, as if the writer had squeezed the text. The amounts after it are complete, so what
    // goes wrong later comes from the shift alone.
    const QString entero = R("3", "3", {{6, "ART03"}, {21, "ARTICULO  UNO"}, {81, "0000001250"}, {91, "0000000900"},
                                        {101, "0000000000"}, {111, "0000000000"}, {121, "0000000000"},
                                        {171, "0000000000"}, {181, "S"}, {200, "S"}});
    ASSERT_EQ(entero.size(), 201);
    // remove counts from 0, so 29 is column 30. The stripped record ends at 200 with its last S,
    // and without that blank it is 199 long, the same as a correct record that ends with its
    // points. The length therefore cannot give the shift away, and the fields have to.
    const QString corto = recorta(QString(entero).remove(29, 1));
    ASSERT_EQ(corto.size(), 199);
    const auto foto = [this] {
        return Filas("select precio_venta, costo_ultima_entrada from articulos_existencias where cod_articulo = 'ART03'")
               + "/" + V("select traspasable from articulos_maestro where cod_articulo = 'ART03'");
    };
    const QString antes = foto();
    // Shifted left, the price, cost, minimum and maximum still hold ten digits, because each takes
    // a zero from the field after it. The reorder level at 121-130 is followed by a blank, so it
    // reads nine zeros and a blank and is the first field to fail. The result has to be the same
    // with the cost switch off and on.
    for (const char* interruptor : {"N", "S"}) {
        SCOPED_TRACE(interruptor);
        Ej(QStringLiteral("update generales set importa_existencia = 'N', importa_costo_entrada = '%1'").arg(interruptor));
        // The settings row was changed by plain SQL and is loaded again before the import. After
        // the loop the cost switch stays at S, which the cost of 9 expected at the end of the test
        // relies on.
        dm->RecargaGenerales();
        salida.lineas.clear();
        EXPECT_FALSE(ImportaArticulos(Archivo("EXPORTA.DOS", {corto}), false));
        EXPECT_TRUE(Salida().contains(QString::fromUtf8("Reorden no válido en línea 2"))) << Salida().toStdString();
        EXPECT_TRUE(Existe("EXPORTA.DOS"));
        EXPECT_EQ(foto(), antes);
    }
    // the points field alone holding the shifted flag
    QString puntos = entero;
    // replace counts from 0 too: columns 196-200 become three blanks, an S and a blank. The points
    // at 195-199 then end in the flag that belongs at 200, while the fields before them are in
    // order.
    puntos.replace(195, 5, QStringLiteral("   S "));
    salida.lineas.clear();
    EXPECT_FALSE(ImportaArticulos(Archivo("EXPORTA.DOS", {puntos}), false));
    EXPECT_TRUE(Salida().contains(QString::fromUtf8("Puntos no válidos en línea 2"))) << Salida().toStdString();
    EXPECT_EQ(foto(), antes);
    // written whole, and stripped, it is read: the cost under the switch
    for (const QString& registro : {entero, recorta(entero)}) {
        // Put back on each pass; otherwise the second record could pass on the values that the
        // first one had stored.
        Ej("update articulos_existencias set precio_venta = 10, costo_ultima_entrada = 0 where cod_articulo = 'ART03'");
        salida.lineas.clear();
        EXPECT_TRUE(ImportaArticulos(Archivo("EXPORTA.DOS", {registro}), false)) << Salida().toStdString();
        EXPECT_EQ(foto(), "12.5|9/S");
    }
}

// Removes blanks at the end and nowhere else. QString::trimmed would also remove those at the
// start, and in a line that begins with blanks that would move its columns.
QString Recorta(QString l)
{
    while (l.endsWith(QLatin1Char(' ')))
        l.chop(1);
    return l;
}
// The line without its column `columna` (1-based), or with `ch` put in there.
QString Quita(const QString& l, int columna) { return QString(l).remove(columna - 1, 1); }
QString Pon(const QString& l, int columna, QChar ch) { return QString(l).insert(columna - 1, ch); }

// Every record type is read field by field: a record that lost or gained a
// column (a blank of a name, a zero of an amount), written whole or stripped
// of its trailing blanks, is refused whole naming its line, and leaves the
// database as it was; the record as written applies.
TEST_F(ArchivoDOS, UnaColumnaDeMenosOdeMasEnCadaTipoDeRegistroRechazaElArchivo)
{
    if (!dm)
        return;
    // ART01 has to exist for the cost and variable price records, so that a refusal among the
    // cases comes from the shifted column and not from an unknown article.
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('ART01', 'UNO', 'A', 'D1')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, precio_venta, existencia) values ('ART01', '001', 10, 0)");
    // Limit and points start at 0. A case that stored its misread 15,000.00 or 1,500 points would
    // show in the comparison.
    Ej("insert into clientes (numero_cliente, sucursal, nombre, limite_credito1, puntos_acumulados, puntos_utilizados) "
       "values (7, '001', 'ANA', 0, 0, 0)");
    // The record fills its last column, 772, and that makes a lost column visible by length alone:
    // the C then stands at 771, in the gap after the e-mail at 632-671, where the layout has no
    // field. One case takes the C away first, and there a field has to show the shift.
    const QString cliente = R("1", "9", {{6, "0000000007"}, {16, "ANA  LOPEZ"}, {76, "CALLE UNO"}, {299, "0000150000"},
                                         {309, "0000000000"}, {320, "S"}, {326, "00000000"}, {334, "00000000"},
                                         {342, "20240115"}, {350, "20240301"}, {358, "11050001"}, {374, "000000150"},
                                         {383, "000000020"}, {392, "2024"}, {396, "00005"}, {401, "0000050000"},
                                         {632, "ANA@CORREO.MX"}, {772, "C"}},
                              772);
    ASSERT_EQ(cliente.size(), 772);
    // The supplier's code fills 37-44, so the record is exactly 44 columns long and losing a
    // column gives 43.
    const QString costo = R("1", "G", {{6, "ART01"}, {21, "P01"}, {27, "0000000900"}, {37, "12345678"}});
    // A four-character code leaves the stripped line at 40 columns. With one digit put into the
    // cost it has 41, which is still short of 44, so it is refused as incomplete and not as too
    // long.
    const QString costoCorto = Recorta(R("1", "G", {{6, "ART01"}, {21, "P01"}, {27, "0000000900"}, {37, "1234"}}));
    const QString variable = R("1", "5", {{6, "ART01"}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"},
                                          {49, "0000000999"}, {59, "0000001150"}, {69, "20240312"}, {77, "1030"},
                                          {81, "000001"}});
    const QString promocion = Recorta(R("1", "A", {{6, "PROM01"}, {12, "PROMO DIEZ"}, {32, "20240301"}, {40, "20240331"},
                                                   {48, "0800"}, {52, "2000"}, {56, "7501000000012"}, {113, "0000001000"},
                                                   {123, "0000000000"}, {133, "000"}, {136, "000"}, {139, "000"}, {157, "N"},
                                                   {158, "0000000000"}}));
    const QString categoria =
        Recorta(R("1", "7", {{6, "1"}, {7, "D1"}, {13, "DEPTO  UNO"}, {43, "1600"}, {47, "00000"}, {58, "N"}}));
    // Stripped, this line ends with the price at 49-58: next price, date, time and promotion code
    // are blank. One column more or less moves its end to 59, inside the next price, or to 57,
    // inside the price itself, and both are reported as a cut amount.
    const QString variableSinProximo = Recorta(R("1", "5", {{6, "ART01"}, {21, "0000000007"}, {31, "000001000"},
                                                            {40, "000005000"}, {49, "0000000999"}}));
    const QString pagoSinComision = Recorta(R("1", "B", {{6, "TAR"}, {9, "TARJETA  DOS"}, {116, "0000010000"}, {167, "S"}}));
    const QString costoSinCodigo = Recorta(R("1", "G", {{6, "ART01"}, {21, "P01"}, {27, "0000000900"}}));
    const QString categoriaCuentas = R("1", "7", {{6, "1"}, {7, "D1"}, {13, "DEPTO  UNO"}, {43, "1600"}, {47, "00000"},
                                                  {58, "N"}, {59, "410100000001"}, {71, "510100000001"}});
    using Importa = bool (*)(const QString&, bool);
    // A moved column shows in one of three ways: the line ends at a length that its layout does
    // not allow, its last figure ends inside a field, or a field holds something that is not of
    // its kind. The cases cover these for clients, costs, variable prices, promotions, categories
    // and payments. Positions given to replace count from 0, so 68 is the date at 69 and 76 the
    // time at 77.
    const struct {
        const char* caso;
        Importa importa;
        QString registro;
        const char* mensaje;
    } casos[] = {
        // the credit limit read 15,000.00, the points 1,500 and 202
        {"cliente sin un blanco del nombre", ImportaClientes, Quita(cliente, 19),
         "Registro incompleto en línea 2: termina en la posición 771, fuera de sus campos"},
        {"cliente sin un blanco tras la cuenta", ImportaClientes, Quita(cliente, 370),
         "Registro incompleto en línea 2: termina en la posición 771, fuera de sus campos"},
        {"cliente sin un blanco del nombre, sin su tipo", ImportaClientes, Recorta(Quita(cliente.left(771), 19)),
         "Código alterno no válido en línea 2"},
        // the cost read 90.01
        {"costo sin su primer cero", ImportaCostosProveedores, Quita(costo, 27),
         "Registro incompleto en línea 2: tiene 43 posiciones, se esperaban 44"},
        // a supplier "01   0"
        {"costo sin un blanco de la clave", ImportaCostosProveedores, Quita(costo, 15),
         "Registro incompleto en línea 2: tiene 43 posiciones, se esperaban 44"},
        // 70,000,000.90
        {"costo con un dígito de más y código corto", ImportaCostosProveedores, Pon(costoCorto, 27, '7'),
         "Registro incompleto en línea 2: tiene 41 posiciones, se esperaban 44"},
        // customer 70, quantities 10-50, price 99.90
        {"precio variable sin un blanco de la clave", ImportaArticulos, Quita(variable, 15),
         "Registro incompleto en línea 2: tiene 85 posiciones, se esperaban 86"},
        // 2024-03-21 03:00
        {"precio variable sin la columna 75", ImportaArticulos, Quita(variable, 75),
         "Registro incompleto en línea 2: tiene 85 posiciones, se esperaban 86"},
        // next price 11.52 dated 1900-01-01
        {"precio variable sin la columna 68", ImportaArticulos, Quita(variable, 68),
         "Registro incompleto en línea 2: tiene 85 posiciones, se esperaban 86"},
        {"precio variable en un día imposible", ImportaArticulos, QString(variable).replace(68, 8, "20240231"),
         "Fecha del nuevo precio no válida en línea 2"},
        {"precio variable a una hora imposible", ImportaArticulos, QString(variable).replace(76, 4, "2460"),
         "Hora del nuevo precio no válida en línea 2"},
        // `porcentaje` 100
        {"promoción sin el blanco tras el artículo", ImportaPromociones, Quita(promocion, 69),
         "Importe cortado en línea 2: termina en la posición 166, dentro de las posiciones 158-167"},
        // a tax "60" created and given to D1 (the IEPS then reads "0000 ")
        {"categoría sin un blanco del nombre", ImportaCategoriasMaestro, Quita(categoria, 19), "IEPS no válido en línea 2"},
        // stripped where every field after it may be blank: the last figure
        // shows the shift
        // the price read 9.99 and its first digit in the next price
        {"precio variable sin próximo precio con un blanco de más en la clave", ImportaArticulos,
         Pon(variableSinProximo, 15, ' '),
         "Importe cortado en línea 2: termina en la posición 59, dentro de las posiciones 59-68"},
        {"precio variable sin próximo precio sin un blanco de la clave", ImportaArticulos, Quita(variableSinProximo, 15),
         "Importe cortado en línea 2: termina en la posición 57, dentro de las posiciones 49-58"},
        // every figure one column to the left: the payment limit reads
        // the exchange rate's first digit
        {"pago sin comisión sin un blanco de la descripción", ImportaPagos, Quita(pagoSinComision, 16),
         "Límite de pago no válido en línea 2"},
        // the cost read 0.90 for 9.00, or 90.00 and a supplier's code "0"
        {"costo sin código sin un cero", ImportaCostosProveedores, Quita(costoSinCodigo, 28),
         "Importe cortado en línea 2: termina en la posición 35, dentro de las posiciones 27-36"},
        {"costo sin código con un cero de más", ImportaCostosProveedores, Pon(costoSinCodigo, 28, '0'),
         "Registro incompleto en línea 2: tiene 37 posiciones, se esperaban 44; sin sus blancos finales"},
        // a tax "1.6"
        {"categoría con un blanco de más", ImportaCategoriasMaestro, Pon(categoria, 19, ' '), "IVA no válido en línea 2"},
        {"categoría con cuentas sin un blanco", ImportaCategoriasMaestro, Quita(categoriaCuentas, 19),
         "Registro incompleto en línea 2: tiene 81 posiciones, se esperaban 82"},
        {"categoría con cuentas con un blanco de más", ImportaCategoriasMaestro, Pon(categoriaCuentas, 19, ' '),
         "Registro más largo que su formato en línea 2: tiene 83 posiciones, se esperaban 82"},
    };
    // Taxes are part of the snapshot because a category with a shifted IVA field would create a
    // tax of its own: without one blank of the name, 1600 and the zero after it read 6000, a tax
    // of 60.
    const auto foto = [this] {
        return Filas("select numero_cliente, limite_credito1, puntos_acumulados, puntos_utilizados, grupo_pertenece, "
                     "status from clientes order by 1")
               + "/" + Filas("select cod_articulo_base, cod_provedor, ultimo_costo from provedores_costos")
               + "/" + Filas("select num_cliente, cantidad_minima, cantidad_maxima, precio_venta, proximo_precio, "
                             "fecha_hora_nuevo_precio from articulos_precios_variables")
               + "/" + Filas("select cod_promocion, porcentaje from promociones order by 1") + "/"
               + Filas("select cod_impuesto, porcentaje from impuestos order by 1") + "/"
               + Filas("select cod_categoria, descripcion, cod_iva from categorias_maestro order by 1");
    };
    const QString antes = foto();
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        salida.lineas.clear();
        // These entry points take the file by its path and its record types, so one name serves
        // for them all. Order files are different: there the name has to begin as the importer
        // expects.
        EXPECT_FALSE(k.importa(Archivo("OTRO.DOS", {k.registro}), false));
        EXPECT_TRUE(Salida().contains(QString::fromUtf8(k.mensaje))) << Salida().toStdString();
        EXPECT_TRUE(Existe("OTRO.DOS"));
        EXPECT_EQ(foto(), antes);
    }
    // as written, whole or stripped, each applies
    salida.lineas.clear();
    // The second form drops the C at 772 and then the trailing blanks, so it ends with the e-mail.
    // Both give the same row: 0000150000 is a limit of 1500 at two implied decimals, while the
    // points are whole numbers, 150 and 20.
    for (const QString& registro : {cliente, Recorta(cliente.left(771))}) {
        EXPECT_TRUE(ImportaClientes(Archivo("CLIENTES.DOS", {registro}), false)) << Salida().toStdString();
        EXPECT_EQ(Filas("select limite_credito1, puntos_acumulados, puntos_utilizados, grupo_pertenece, status, "
                        "date(fecha_alta), cuenta_contable from clientes where numero_cliente = 7"),
                  "1500|150|20|0|A|2024-01-15|11050001");
    }
    EXPECT_TRUE(ImportaCostosProveedores(Archivo("COSTOS.DOS", {costo}), false)) << Salida().toStdString();
    EXPECT_EQ(Filas("select cod_provedor, ultimo_costo, cod_articulo_provedor from provedores_costos"), "P01|9|12345678");
    EXPECT_TRUE(ImportaArticulos(Archivo("EXPORTA.DOS", {variable}), false)) << Salida().toStdString();
    // The next price 0000001150 is 11.50, and the date 20240312 and the time 1030 are stored
    // together in one column.
    EXPECT_EQ(Filas("select num_cliente, cantidad_minima, cantidad_maxima, precio_venta, proximo_precio, "
                    "date_format(fecha_hora_nuevo_precio, '%Y-%m-%d %H:%i'), cod_promocion from articulos_precios_variables"),
              "7|1|5|9.99|11.5|2024-03-12 10:30|000001");
    EXPECT_TRUE(ImportaPromociones(Archivo("PROMOS.DOS", {promocion}), false)) << Salida().toStdString();
    EXPECT_EQ(Filas("select cod_promocion, porcentaje, cod_artic from promociones where cod_promocion = 'PROM01'"), "PROM01|10|7501000000012");
    EXPECT_TRUE(ImportaCategoriasMaestro(Archivo("CATEGOR.DOS", {categoria}), false)) << Salida().toStdString();
    // The join checks the percentage and not the tax code: the record says 1600, so D1 has to
    // point to a tax of 16 whatever its code is. The two blanks in the description are kept.
    EXPECT_EQ(Filas("select c.descripcion, i.porcentaje from categorias_maestro c join impuestos i on i.cod_impuesto = "
                    "c.cod_iva where c.cod_categoria = 'D1'"),
              "DEPTO  UNO|16");
    // stripped where what follows may be blank, and no column lost: each
    // applies, its trailing fields blank
    EXPECT_TRUE(ImportaArticulos(Archivo("EXPORTA.DOS", {variableSinProximo}), false)) << Salida().toStdString();
    // The import before left 11.5 and 000001 in this row. The stripped record sets them to 0 and
    // empty: for this type a field beyond the end of the line is a blank to be stored, not a value
    // to be kept.
    EXPECT_EQ(Filas("select precio_venta, proximo_precio, cod_promocion from articulos_precios_variables "
                    "where num_cliente = 7"),
              "9.99|0|");
    EXPECT_TRUE(ImportaPagos(Archivo("PAGOS.DOS", {pagoSinComision}), false)) << Salida().toStdString();
    // The rate 0000010000 has four implied decimals and is 1. The commission lies beyond the
    // stripped end of the line and reads 0.
    EXPECT_EQ(Filas("select descripcion, tipo_cambio, comision_bancaria from pagos where cod_pago = 'TAR'"),
              "TARJETA  DOS|1|0");
    EXPECT_TRUE(ImportaCostosProveedores(Archivo("COSTOS.DOS", {costoSinCodigo}), false)) << Salida().toStdString();
    // The earlier import had stored the code 12345678 in this row; the stripped record replaces it
    // with an empty one.
    EXPECT_EQ(Filas("select cod_provedor, ultimo_costo, cod_articulo_provedor from provedores_costos"), "P01|9|");
}

// A record whose type letter became another's is skipped by its entry
// point, as a record of another import: the memo says how many, by type.
TEST_F(ArchivoDOS, RegistrosDeOtraImportacionSeCuentanPorTipo)
{
    if (!dm)
        return;
    const QString precios = Recorta(
        R("3", "3", {{6, "ART03"}, {21, "TRES"}, {81, "0000001250"}, {171, "0000002500"}, {195, "00000"}}));
    // Index 4 is column 5, the type. The lines keep their 199 columns, fewer than the 360 of type
    // 8 and the 772 of type 9, and pass as records stripped of trailing blanks.
    QString nueve = precios, ocho = precios;
    nueve[4] = QLatin1Char('9');
    ocho[4] = QLatin1Char('8');
    salida.lineas.clear();
    EXPECT_TRUE(ImportaArticulos(Archivo("EXPORTA.DOS", {precios, nueve, ocho, nueve}), false)) << Salida().toStdString();
    // The memo lists the types in order, 8 before 9, although a 9 comes first in the file. Of the
    // five lines, header included, one record is stored and three are counted here.
    EXPECT_TRUE(Salida().contains(QString::fromUtf8("Registros omitidos por ser de otra importación: 1 de tipo 8, 2 de tipo 9")))
        << Salida().toStdString();
    EXPECT_TRUE(Salida().contains("5 lineas leidas, 1 registros actualizados")) << Salida().toStdString();
}

// Without the article code length every article record is skipped, each
// saying why: the file keeps its name, so that it is there to import once
// the setting is made. Records of another entry point's kind do not count.
TEST_F(ArchivoDOS, SinLongitudDeCodigoElArchivoConservaSuNombre)
{
    if (!dm)
        return;
    // Types 3 and 5 carry an article code and need its length. The supplier between them, type 8,
    // belongs to another entry point and would be passed over in either case.
    const QStringList registros{
        R("3", "3", {{6, "ART03"}, {21, "TRES"}, {81, "0000001250"}, {171, "0000002500"}}),
        R("1", "8", {{6, "P00001"}, {12, "PROVEEDOR UNO"}}),
        R("1", "5", {{6, "ART03"}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"}, {49, "0000000999"}}),
    };
    gLongitudCodArticuloDOS = 0;
    salida.lineas.clear();
    // True although nothing was stored, since a skipped record is not a failed import. The sign
    // that the work is still to be done is the name of the file, which stays as it was.
    EXPECT_TRUE(ImportaArticulos(Archivo("EXPORTA.DOS", registros), false)) << Salida().toStdString();
    // Two and not three: the reason is given for the two article records and not for the supplier.
    EXPECT_EQ(Salida().count(QStringLiteral("Longitud de codigos de articulo indefinidos en CORVANTASQL.INI")), 2)
        << Salida().toStdString();
    EXPECT_TRUE(Existe("EXPORTA.DOS"));
    EXPECT_FALSE(Existe("EXPORTA.BAK"));
    EXPECT_EQ(Filas("select precio_venta from articulos_existencias where cod_articulo = 'ART03'"), "10");
    gLongitudCodArticuloDOS = 10;
    salida.lineas.clear();
    // The file is the one already on disk, not written again. With the length set, its four lines
    // give two stored records, and now it is renamed.
    EXPECT_TRUE(ImportaArticulos(Ruta("EXPORTA.DOS"), false)) << Salida().toStdString();
    EXPECT_TRUE(Salida().contains("4 lineas leidas, 2 registros actualizados")) << Salida().toStdString();
    EXPECT_FALSE(Existe("EXPORTA.DOS"));
    EXPECT_TRUE(Existe("EXPORTA.BAK"));
    EXPECT_EQ(Filas("select precio_venta from articulos_existencias where cod_articulo = 'ART03'"), "12.5");
}

// Operation 4 changes nothing: a record of every type written with it
// leaves every table as it was, and the memo counts it by type. The same
// record as a change does change the table (the case's teeth).
TEST_F(ArchivoDOS, OperacionCuatroNoCambiaNadaYSeCuenta)
{
    if (!dm)
        return;
    // Customer 50 and the cost of ART03 from P01 exist beforehand, so the records of types 9 and G
    // change a stored row here.
    Ej("insert into clientes (numero_cliente, sucursal, nombre, limite_credito1) values (50, '001', 'ANA', 0)");
    Ej("insert into provedores_costos (cod_articulo_base, cod_provedor, ultimo_costo) values ('ART03', 'P01', 5)");
    using Importa = bool (*)(const QString&, bool);
    // each record as a change (operation 3)
    const struct {
        const char* tipo;
        Importa importa;
        QString cambio;
    } casos[] = {
        {"2", ImportaArticulos,
         R("3", "2", {{6, "ART03"}, {21, "TRES NUEVO"}, {57, "D1"}, {187, "0000002500"}, {213, "0150"}})},
        {"3", ImportaArticulos, R("3", "3", {{6, "ART03"}, {21, "TRES"}, {81, "0000001259"}, {171, "0000002500"}})},
        {"4", ImportaArticulos, R("3", "4", {{6, "ART03"}, {21, "ART02"}, {36, "0000000200"}, {46, "0000000500"}})},
        {"5", ImportaArticulos,
         R("3", "5", {{6, "ART03"}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"}, {49, "0000000999"}})},
        {"6", ImportaCategoriasDefinicion, R("3", "6", {{6, "7"}, {7, "DEFINICION SIET"}})},
        {"D", ImportaCategoriasDefinicion, R("3", "D", {{6, "8"}, {7, "DEFINICION OCHO"}})},
        {"7", ImportaCategoriasMaestro,
         R("3", "7", {{6, "1"}, {7, "D1"}, {13, "DEPTO NUEVO"}, {43, "1600"}, {47, "00000"}, {58, "N"}})},
        {"E", ImportaCategoriasMaestro,
         R("3", "E", {{6, "1"}, {7, "D1"}, {13, "DEPTO OTRO"}, {43, "0800"}, {47, "00000"}, {58, "S"}})},
        {"8", ImportaProveedores, R("3", "8", {{6, "P00001"}, {12, "PROVEEDOR UNO"}})},
        {"9", ImportaClientes, R("3", "9", {{6, "0000000050"}, {16, "ANA NUEVA"}, {299, "0000010000"}}, 772)},
        {"A", ImportaPromociones, R("3", "A", {{6, "PROM01"}, {12, "PROMO DIEZ"}, {113, "0000001000"}})},
        {"B", ImportaPagos, R("3", "B", {{6, "TAR"}, {9, "TARJETA"}, {116, "0000000000"}, {167, "S"}})},
        {"F", ImportaClientesGrupos, R("3", "F", {{6, "0000000003"}, {16, "GRUPO TRES"}, {51, "0000100000"}})},
        {"G", ImportaCostosProveedores,
         R("3", "G", {{6, "ART03"}, {21, "P01"}, {27, "0000000900"}, {37, "12345678"}})},
        {"I", ImportaUsuarios,
         R("3", "I", {{6, "07"}, {15, "CAJERO SIETE"}, {45, "U1"}, {47, "E"}, {48, "0000000250"}})},
    };
    // Reads whole rows of sixteen tables, so a write to a column that no case mentions shows as
    // well. fun_grupos is among them because a user record names a group. Sorting by the first two
    // columns keeps two readings of unchanged tables alike.
    const auto foto = [this] {
        QStringList t;
        for (const char* tabla :
             {"articulos_maestro", "articulos_existencias", "articulos_componentes", "articulos_precios_variables",
              "importacion_cambios_precios_detalle", "categorias_definicion", "categorias_maestro", "impuestos",
              "provedores_maestro", "clientes", "promociones", "pagos", "clientes_grupos", "provedores_costos",
              "fun_usuarios", "fun_grupos"})
            t << Filas(QStringLiteral("select * from %1 order by 1, 2").arg(QLatin1String(tabla)));
        return t.join(QStringLiteral("\n/\n"));
    };
    // Nothing is reset between the cases, and each change stays in the tables for those after it.
    // A new case has to write something that its predecessors did not, or its last check finds the
    // tables equal and fails.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tipo);
        const QString antes = foto();
        salida.lineas.clear();
        QString sinCambio = k.cambio;
        // Index 3 is column 4, the operation. The rest of the record stays the same, so the two
        // imports of a case differ in this character alone.
        sinCambio[3] = QLatin1Char('4');
        // The returned value is not checked for this import; the memo and the unchanged tables
        // are.
        k.importa(Archivo("OTRO.DOS", {sinCambio}), false);
        EXPECT_TRUE(Salida().contains(QStringLiteral("Registros omitidos por ser de operación 4, que no cambia nada: 1 de tipo ")
                                      + QLatin1String(k.tipo)))
            << Salida().toStdString();
        EXPECT_TRUE(Salida().contains("2 lineas leidas, 0 registros actualizados")) << Salida().toStdString();
        EXPECT_EQ(foto(), antes);
        salida.lineas.clear();
        EXPECT_TRUE(k.importa(Archivo("OTRO.DOS", {k.cambio}), false)) << Salida().toStdString();
        EXPECT_NE(foto(), antes) << Salida().toStdString();
    }
}

// A record as its writer leaves it: stripped of its trailing blanks, with
// a code written short at its end or figures left blank at its end (each
// reads 0). It applies as its full-width form does. Where a short code
// ends it right after a field written to its last column, it cannot be
// told from a record shifted by a column and is refused, saying that its
// trailing blanks were removed. A file whose last line lacks its break is
// where a file is cut: there the record still reaches its figures.
TEST_F(ArchivoDOS, RegistrosHonestosSinBlancosFinalesSeAplicanComoEnteros)
{
    if (!dm)
        return;
    Ej("update generales set importa_existencia = 'S'");
    using Importa = bool (*)(const QString&, bool);
    // Stripped, precios ends with the flag at 184 and the points at 195-199 are missing. The next
    // variable has no flags either and ends with the last digit of the stock, at 180.
    const QString precios = R("3", "3", {{6, "ART03"}, {21, "TRES"}, {81, "0000001250"}, {171, "0000002500"}, {181, "S"},
                                         {184, "N"}});
    const QString preciosSinBanderas = R("3", "3", {{6, "ART03"}, {21, "TRES"}, {81, "0000001250"}, {171, "0000002500"}});
    // Nothing is written after the flag at 157, so the minimum price at 158-167 is blank and the
    // stripped line ends at 157.
    const QString promocion = R("1", "A", {{6, "PROM01"}, {12, "PROMO DIEZ"}, {32, "20240301"}, {40, "20240331"},
                                           {48, "0800"}, {52, "2000"}, {113, "0000001000"}, {123, "0000000000"},
                                           {133, "000"}, {136, "000"}, {139, "000"}, {157, "N"}});
    // Index 156 is column 157. Without that flag the stripped record ends at 141, with the last
    // digit of the three whole numbers at 133-141.
    const QString promocionSinBandera = QString(promocion).replace(156, 1, QLatin1Char(' '));
    const QString cliente =
        R("1", "9",
          {{6, "0000000091"}, {16, "NOVENTA Y UNO"}, {299, "0000010000"}, {309, "0000000000"}, {326, "00000000"},
           {334, "00000000"}, {342, "20240115"}, {350, "20240301"}, {374, "000000150"}, {383, "000000020"},
           {392, "2024"}, {396, "00005"}, {401, "0000050000"}, {411, "0000"}, {415, "00000"}, {420, "0000000000"},
           {430, "0000"}, {434, "00000"}, {439, "0000000000"}, {449, "001"}},
          772);
    // Blanks the branch at 449-451. The stripped line then ends at 448, the last digit of an
    // amount, and the branch is taken as blank.
    const QString clienteSinSucursal = QString(cliente).replace(448, 3, QStringLiteral("   "));
    // The purchases account at 71 is four characters long, so the stripped line ends at 74 of 82
    // columns. The value of ingresos decides the outcome: 4101 leaves blanks before column 71 and
    // the record is accepted, while 410100000001 fills its field up to 70 and the record is
    // refused.
    const auto categoria = [](const char* tipo, const char* codigo, const char* ingresos) {
        return R("1", tipo, {{6, "1"}, {7, codigo}, {13, "DEPTO"}, {43, "1600"}, {47, "00000"}, {58, "N"},
                             {59, ingresos}, {71, "4101"}},
                 82);
    };
    // Date and time are blank, so the short code P1 at 81 stands after a gap and the stripped line
    // of 82 columns is accepted. variableConHora fills 69-80, the code follows directly, and the
    // same 82 columns are refused.
    const QString variable = R("1", "5", {{6, "ART03"}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"},
                                          {49, "0000000999"}, {59, "0000000000"}, {81, "P1"}});
    const QString variableConHora = R("1", "5", {{6, "ART03"}, {21, "0000000007"}, {31, "000001000"}, {40, "000005000"},
                                                 {49, "0000000999"}, {59, "0000001150"}, {69, "20240312"}, {77, "1030"},
                                                 {81, "P1"}});
    // Four of the eight characters of the supplier's code come directly after the cost, which ends
    // at 36. Stripped, this is the form that cannot be told from a shifted record, and it is
    // refused at 40 columns.
    const QString costo = R("1", "G", {{6, "ART03"}, {21, "P01"}, {27, "0000000900"}, {37, "1234"}});
    const char* kRecortado =
        "y no se distingue de un registro corrido: envíe el archivo como se escribió, con sus blancos finales";
    // foto is the query that describes the result, and limpia holds the statements that put the
    // tables back, run before each of the two imports. The price cases preset puntos_otorga to 7,
    // so that a blank figure read as 0 can be told from a column that was left untouched.
    const struct {
        const char* caso;
        Importa importa;
        QString completo;
        const char* foto;
        QStringList limpia;
        const char* mensaje;   // null: the stripped record applies as the whole one
    } casos[] = {
        {"precios sin puntos", ImportaArticulos, precios,
         "select e.precio_venta, e.existencia, m.puntos_otorga, m.inventariable, m.impide_venta_bajo_costo, "
         "m.traspasable from articulos_existencias e join articulos_maestro m using (cod_articulo) "
         "where cod_articulo = 'ART03'",
         {"update articulos_existencias set precio_venta = 10, existencia = 0 where cod_articulo = 'ART03'",
          "update articulos_maestro set puntos_otorga = 7, inventariable = 'N' where cod_articulo = 'ART03'"},
         nullptr},
        {"precios sin puntos ni banderas", ImportaArticulos, preciosSinBanderas,
         "select e.precio_venta, e.existencia, m.puntos_otorga, m.inventariable from articulos_existencias e "
         "join articulos_maestro m using (cod_articulo) where cod_articulo = 'ART03'",
         {"update articulos_existencias set precio_venta = 10, existencia = 0 where cod_articulo = 'ART03'",
          "update articulos_maestro set puntos_otorga = 7, inventariable = 'N' where cod_articulo = 'ART03'"},
         nullptr},
        {"promoción sin precio mínimo", ImportaPromociones, promocion,
         "select cod_promocion, porcentaje, importe, precio_minimo, aplica_borra from promociones", {"delete from promociones"},
         nullptr},
        {"promoción sin precio mínimo ni bandera", ImportaPromociones, promocionSinBandera,
         "select cod_promocion, porcentaje, precio_minimo from promociones", {"delete from promociones"}, nullptr},
        {"cliente sin tarjeta", ImportaClientes, cliente,
         "select numero_cliente, sucursal, limite_credito1, limite_credito2, saldo_actual2, puntos_acumulados, "
         "puntos_utilizados, total_compra1, tarjeta_cf from clientes where numero_cliente = 91",
         {"delete from clientes where numero_cliente = 91"}, nullptr},
        {"cliente sin sucursal ni tarjeta", ImportaClientes, clienteSinSucursal,
         "select numero_cliente, sucursal, limite_credito2, saldo_actual2, puntos_acumulados from clientes "
         "where numero_cliente = 91",
         {"delete from clientes where numero_cliente = 91"}, nullptr},
        {"categoría con cuentas cortas", ImportaCategoriasMaestro, categoria("7", "D7", "4101"),
         "select cod_categoria, descripcion, cod_iva, requiere_clave, cuenta_ingresos, cuenta_compras "
         "from categorias_maestro where cod_categoria = 'D7'",
         {"delete from categorias_maestro where cod_categoria = 'D7'"}, nullptr},
        {"categoría E con cuentas cortas", ImportaCategoriasMaestro, categoria("E", "D8", "4101"),
         "select cod_categoria, cuenta_ingresos, cuenta_compras from categorias_maestro where cod_categoria = 'D8'",
         {"delete from categorias_maestro where cod_categoria = 'D8'"}, nullptr},
        {"precio variable con promoción corta", ImportaArticulos, variable,
         "select num_cliente, cantidad_minima, cantidad_maxima, precio_venta, proximo_precio, cod_promocion "
         "from articulos_precios_variables",
         {"delete from articulos_precios_variables", "delete from importacion_cambios_precios_detalle"}, nullptr},
        // a digit put into the time would push its last digit into the code
        {"precio variable con hora y promoción corta", ImportaArticulos, variableConHora,
         "select count(*) from articulos_precios_variables",
         {"delete from articulos_precios_variables", "delete from importacion_cambios_precios_detalle"},
         "Registro incompleto en línea 2: tiene 82 posiciones, se esperaban 86; sin sus blancos finales termina dentro "
         "de Promoción (posiciones 81-86)"},
        // a digit put into the cost reads 70,000,000.90 and "01234"
        {"costo con código corto", ImportaCostosProveedores, costo, "select count(*) from provedores_costos",
         {"delete from provedores_costos"},
         "Registro incompleto en línea 2: tiene 40 posiciones, se esperaban 44; sin sus blancos finales termina dentro "
         "de Código del proveedor (posiciones 37-44)"},
        {"categoría con cuenta de ingresos entera", ImportaCategoriasMaestro, categoria("7", "D9", "410100000001"),
         "select count(*) from categorias_maestro where cod_categoria = 'D9'",
         {"delete from categorias_maestro where cod_categoria = 'D9'"},
         "Registro incompleto en línea 2: tiene 74 posiciones, se esperaban 82; sin sus blancos finales termina dentro "
         "de Cuenta de compras (posiciones 71-82)"},
    };
    // The whole record sets the standard: it is imported first and the rows it gives are kept in
    // entero. After a second cleaning the stripped form has to give the same rows, or, where the
    // case has a message, be refused and leave the cleaned state.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        for (const QString& sql : k.limpia)
            Ej(sql);
        salida.lineas.clear();
        EXPECT_TRUE(k.importa(Archivo("OTRO.DOS", {k.completo}), false)) << Salida().toStdString();
        const QString entero = Filas(QString::fromUtf8(k.foto));
        for (const QString& sql : k.limpia)
            Ej(sql);
        // Taken after the second cleaning, so it is the state without the record. A refused form
        // has to match this and not the rows that the whole form had stored.
        const QString antes = Filas(QString::fromUtf8(k.foto));
        const QString recortado = Recorta(k.completo);
        // A record without trailing blanks would be compared with itself and the case would show
        // nothing.
        ASSERT_LT(recortado.size(), k.completo.size());
        salida.lineas.clear();
        if (!k.mensaje) {
            EXPECT_TRUE(k.importa(Archivo("OTRO.DOS", {recortado}), false)) << Salida().toStdString();
            EXPECT_EQ(Filas(QString::fromUtf8(k.foto)), entero);
            continue;
        }
        EXPECT_FALSE(k.importa(Archivo("OTRO.DOS", {recortado}), false));
        EXPECT_TRUE(Salida().contains(QString::fromUtf8(k.mensaje))) << Salida().toStdString();
        EXPECT_TRUE(Salida().contains(QString::fromUtf8(kRecortado))) << Salida().toStdString();
        EXPECT_TRUE(Existe("OTRO.DOS"));
        EXPECT_EQ(Filas(QString::fromUtf8(k.foto)), antes);
    }

    // the file's last line without its break: cut there, a record reads
    // as the honest one with its last figures or its last code blank
    const auto sinSalto = [this](const QStringList& registros) {
        QFile f(Ruta("OTRO.DOS"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // join puts a break between the lines and none after the last one, which is the condition
        // under test. The file is closed when f goes out of scope, before the caller's import
        // opens it.
        f.write(files::ToWindows1252((QStringList{Cabecera(int(registros.size()) + 1)} + registros).join(QStringLiteral("\r\n"))));
        return Ruta("OTRO.DOS");
    };
    Ej("update articulos_existencias set precio_venta = 10, existencia = 0 where cod_articulo = 'ART03'");
    // Both records were accepted above with a break after them. As an unfinished last line they
    // are refused: the prices stop at 184 while their last figure ends at 199, and the category
    // stops at 74 while its last account ends at 82.
    const struct {
        const char* caso;
        Importa importa;
        QString registro;
        const char* mensaje;
    } cortados[] = {
        {"precios cortados tras sus banderas", ImportaArticulos, Recorta(precios),
         "Registro incompleto en línea 2: tiene 184 posiciones, se esperaban 199, falta Puntos (posiciones 195-199)"},
        {"categoría cortada en su última cuenta", ImportaCategoriasMaestro, Recorta(categoria("7", "D7", "4101")),
         "Registro incompleto en línea 2: tiene 74 posiciones, se esperaban 82 (última línea sin su salto de línea)"},
    };
    for (const auto& k : cortados) {
        SCOPED_TRACE(k.caso);
        salida.lineas.clear();
        EXPECT_FALSE(k.importa(sinSalto({k.registro}), false));
        EXPECT_TRUE(Salida().contains(QString::fromUtf8(k.mensaje))) << Salida().toStdString();
        EXPECT_TRUE(Existe("OTRO.DOS"));
    }
    EXPECT_EQ(Filas("select precio_venta, existencia from articulos_existencias where cod_articulo = 'ART03'"), "10|0");
    // a record reaching its last figure takes its file's end as it stands
    salida.lineas.clear();
    // Index 194 is column 195: with 00010 as its points the stripped record ends at 199, with its
    // last figure. What follows are the flags at 200 and 201, which may be blank, so the missing
    // break does not matter.
    EXPECT_TRUE(ImportaArticulos(sinSalto({Recorta(QString(precios).replace(194, 5, QStringLiteral("00010")))}), false))
        << Salida().toStdString();
    EXPECT_EQ(Filas("select precio_venta, existencia from articulos_existencias where cod_articulo = 'ART03'"), "12.5|2.5");
}

// The old system writes its figures with implied decimals, its points as
// whole numbers of at least 0, and its flags in capitals: a point where
// the decimals do not put it, a minus in points, or a flag in lower case
// is refused naming its line and field. A point where the decimals put it
// reads as written, and a flag read in upper case by its rule (a
// customer's kind) takes a lower-case letter as its capital.
TEST_F(ArchivoDOS, PuntoFueraDeSuLugarMenosEnPuntosOBanderaEnMinusculaRechazan)
{
    if (!dm)
        return;
    using Importa = bool (*)(const QString&, bool);
    const QString precios =
        R("3", "3", {{6, "ART03"}, {21, "TRES"}, {81, "0000001250"}, {131, "N"}, {171, "0000002500"}, {195, "00010"}});
    // Overwrites as many columns as texto has and moves nothing, so the refusal has to come from
    // the content of that field and not from the length of the line.
    const auto con = [](const QString& l, int columna, const char* texto) {
        return QString(l).replace(columna - 1, int(strlen(texto)), QString::fromLatin1(texto));
    };
    const QString cliente =
        R("1", "9", {{6, "0000000092"}, {16, "NOVENTA Y DOS"}, {299, "0000010000"}, {320, "S"}, {374, "000000150"}}, 772);
    const QString usuario = R("1", "I", {{6, "07"}, {15, "CAJERO SIETE"}, {45, "U1"}, {47, "E"}, {48, "0000000250"}});
    const QString categoria = R("1", "7", {{6, "1"}, {7, "D7"}, {13, "DEPTO"}, {43, "1600"}, {47, "00000"}, {58, "N"}});
    const QString pago = R("1", "B", {{6, "TAR"}, {9, "TARJETA"}, {75, "S"}, {116, "0000000000"}, {167, "S"}});
    // The price has two implied decimals in ten columns, so a point belongs before the last two:
    // .000001259 and 000001.259 have it elsewhere. The stock has three, and 00000025.0 leaves one
    // digit after the point. The X at 132 is a capital and is refused all the same, because it is
    // not one of the values that field takes.
    const struct {
        const char* caso;
        Importa importa;
        QString registro;
        const char* mensaje;
    } casos[] = {
        // read 0.00001259
        {"punto al frente del precio", ImportaArticulos, con(precios, 81, ".000001259"), "Precio no válido en línea 2"},
        {"punto dentro del precio", ImportaArticulos, con(precios, 81, "000001.259"), "Precio no válido en línea 2"},
        {"punto en la existencia", ImportaArticulos, con(precios, 171, "00000025.0"), "Existencia no válida en línea 2"},
        // read -10
        {"puntos negativos", ImportaArticulos, con(precios, 195, "-0010"), "Puntos no válidos en línea 2"},
        {"puntos acumulados negativos", ImportaClientes, con(cliente, 374, "-00000150"),
         "Puntos acumulados no válidos en línea 2"},
        // stored "s" and "n", read as no "S" by every rule
        {"báscula en minúscula", ImportaArticulos, con(precios, 131, "s"), "Usa báscula no válido en línea 2"},
        // stored "m", sold neither at the till nor at the counter
        {"dónde se vende en minúscula", ImportaArticulos, con(precios, 132, "m"), "Dónde se vende no válido en línea 2"},
        {"dónde se vende fuera de su juego", ImportaArticulos, con(precios, 132, "X"),
         "Dónde se vende no válido en línea 2"},
        {"saldo visible en minúscula", ImportaClientes, con(cliente, 320, "s"), "Muestra saldo no válido en línea 2"},
        {"clave requerida en minúscula", ImportaCategoriasMaestro, con(categoria, 58, "n"),
         "Requiere clave no válido en línea 2"},
        {"documento en minúscula", ImportaPagos, con(pago, 75, "s"), "Pide número de documento no válido en línea 2"},
        // read as a user
        {"usuario en minúscula", ImportaUsuarios, con(usuario, 47, "e"), "Tipo no válido en línea 2"},
    };
    // Stored values for ART03, which exists, and counts for the customer, user, category and
    // payment that the cases would create.
    const auto foto = [this] {
        return Filas("select precio_venta, existencia from articulos_existencias where cod_articulo = 'ART03'") + "/"
               + Filas("select puntos_otorga, usa_bascula, donde_se_vende from articulos_maestro "
                       "where cod_articulo = 'ART03'")
               + "/" + V("select count(*) from clientes where numero_cliente = 92") + "/"
               + V("select count(*) from fun_usuarios where clave_usuario = '07'") + "/"
               + V("select count(*) from categorias_maestro where cod_categoria = 'D7'") + "/"
               + V("select count(*) from pagos where cod_pago = 'TAR'");
    };
    const QString antes = foto();
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        salida.lineas.clear();
        EXPECT_FALSE(k.importa(Archivo("OTRO.DOS", {k.registro}), false));
        EXPECT_TRUE(Salida().contains(QString::fromUtf8(k.mensaje))) << Salida().toStdString();
        EXPECT_TRUE(Existe("OTRO.DOS"));
        EXPECT_EQ(foto(), antes);
    }
    salida.lineas.clear();
    // In 0000012.59 the point stands before the last two of the ten columns, where the implied
    // decimals put it, and the price is 12.59. The same record carries M at 132, the capital of
    // the m refused above.
    EXPECT_TRUE(ImportaArticulos(Archivo("EXPORTA.DOS", {con(con(precios, 81, "0000012.59"), 132, "M")}), false))
        << Salida().toStdString();
    EXPECT_EQ(Filas("select precio_venta, existencia from articulos_existencias where cod_articulo = 'ART03'"), "12.59|2.5");
    EXPECT_EQ(Filas("select puntos_otorga, usa_bascula, donde_se_vende from articulos_maestro where cod_articulo = 'ART03'"),
              "10|N|M");
    EXPECT_TRUE(ImportaClientes(Archivo("CLIENTES.DOS", {con(cliente, 772, "c")}), false)) << Salida().toStdString();
    EXPECT_EQ(Filas("select puntos_acumulados, muestra_saldo, tipo_cliente from clientes where numero_cliente = 92"),
              "150|S|C");
}

// A line the file holds as blank is skipped, as its reading rule says,
// and the memo names it: a record replaced by blanks does not go unseen.
// The empty line a writer leaves after the last record is no record.
TEST_F(ArchivoDOS, LineaEnBlancoSeOmiteYSeNombra)
{
    if (!dm)
        return;
    const QString precios = R("3", "3", {{6, "ART03"}, {21, "TRES"}, {81, "0000001250"}, {171, "0000002500"}});
    const QString otro = R("3", "3", {{6, "ART04"}, {21, "CUATRO"}, {81, "0000001300"}, {171, "0000000000"}});
    // As wide as a record but made of blanks, unlike the empty strings in the cases: both forms
    // count as blank lines.
    const QString blanco(precios.size(), QLatin1Char(' '));
    const struct {
        const char* caso;
        QStringList registros;
        const char* memoria;   // null: none
        int cabecera = 0;      // the header's line count; 0 = the lines written
    } casos[] = {
        {"entre registros", {precios, blanco, otro, ""}, "Línea en blanco omitida: 3\n", 4},
        {"al final", {otro, precios, blanco}, "Línea en blanco omitida: 4\n"},
        {"dos", {blanco, precios, "", otro}, "Líneas en blanco omitidas: 2, 4\n"},
        {"vacías tras el último", {precios, otro, "", ""}, nullptr, 3},
        // the header counts one more record than the file holds: it was
        // emptied
        {"vacía que la cabecera cuenta", {precios, otro, ""}, "Línea en blanco omitida: 4\n"},
        {"vacías que la cabecera cuenta", {precios, otro, "", ""}, "Líneas en blanco omitidas: 4, 5\n"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        // Both prices go back to 10, so each case has to write 12.5 and 13 itself.
        Ej("update articulos_existencias set precio_venta = 10 where cod_articulo in ('ART03', 'ART04')");
        salida.lineas.clear();
        const QString archivo = Escribe("EXPORTA.DOS", QStringList{Cabecera(k.cabecera ? k.cabecera : int(k.registros.size()) + 1)}
                                                           + k.registros);
        EXPECT_TRUE(ImportaArticulos(archivo, false)) << Salida().toStdString();
        // order by 1 sorts by the price, the one selected column, so the text is the same
        // whichever record comes first in the file.
        EXPECT_EQ(Filas("select precio_venta from articulos_existencias where cod_articulo in ('ART03', 'ART04') order by 1"),
                  "12.5\n13");
        // A break is added to the memo so that the expected text, which ends in one, also matches
        // when it is the last line.
        if (k.memoria)
            EXPECT_TRUE((Salida() + "\n").contains(QString::fromUtf8(k.memoria))) << Salida().toStdString();
        else
            EXPECT_FALSE(Salida().contains(QStringLiteral("en blanco"))) << Salida().toStdString();
    }
}

// Each record layout the reader checks its records by, against the fields
// and widths of the old system's records written out by hand here (not
// taken from the layouts): "desde-hasta clase", T text or code, N2 an
// amount with 2 implied decimals, E a whole number, F a date, H a time.
TEST(FormatosDOS, CadaCampoDeCadaRegistroEstaEnSuLugar)
{
    const struct {
        char registro, variante;
        int ancho;
        QString campos;
    } casos[] = {
        {'2', 0, 216,
         "6-20 T, 21-50 T, 51-56 T, 57-62 T, 63-68 T, 69-74 T, 75-80 T, 81-86 T, 87-92 T, 93-112 T, 113-118 T, "
         "128-128 T, 129-129 T, 139-144 T, 145-147 T, 148-150 T, 179-181 T, 182-182 T, 183-183 T, 184-186 E, "
         "187-196 N3, 197-197 T, 208-212 E, 213-216 N2"},
        {'3', 0, 201,
         "6-20 T, 21-80 T, 81-90 N2, 91-100 N2, 101-110 N2, 111-120 N2, 121-130 N2, 131-131 T, 132-132 T, "
         "133-133 T, 134-136 E, 137-140 T, 141-144 T, 145-154 N2, 155-162 F, 163-170 F, 171-180 N3, 181-181 T, "
         "184-184 T, 195-199 E, 200-200 T, 201-201 T"},
        {'4', 0, 55, "6-20 T, 21-35 T, 36-45 N2, 46-55 N2"},
        {'5', 0, 86, "6-20 T, 21-30 E, 31-39 N3, 40-48 N3, 49-58 N2, 59-68 N2, 69-76 F, 77-80 H, 81-86 T"},
        {'6', 0, 21, "6-6 T, 7-21 T"},
        {'D', 0, 21, "6-6 T, 7-21 T"},
        {'7', 0, 82, "6-6 T, 7-12 T, 13-42 T, 43-46 N2, 47-51 N2, 52-57 T, 58-58 T, 59-70 T, 71-82 T"},
        {'E', 0, 82, "6-6 T, 7-12 T, 13-42 T, 43-46 N2, 47-51 N2, 52-57 T, 58-58 T, 59-70 T, 71-82 T"},
        {'8', 0, 360,
         "6-11 T, 12-41 T, 42-71 T, 72-91 T, 92-111 T, 112-116 T, 117-136 T, 137-148 T, 149-155 T, 156-170 T, "
         "171-230 T, 231-290 T, 291-305 T, 306-345 T, 346-360 T"},
        {'9', 'A', 672,
         "6-15 E, 16-75 T, 76-115 T, 116-135 T, 136-155 T, 156-160 T, 161-175 T, 176-190 T, 191-198 T, "
         "199-208 N2, 209-218 N2, 219-219 T, 220-220 T, 226-233 N2, 234-241 E, 242-249 F, 250-257 F, 258-273 T, "
         "274-282 E, 283-291 E, 292-295 E, 296-300 E, 301-310 N2, 311-314 E, 315-319 E, 320-329 N2, 330-333 E, "
         "334-338 E, 339-348 N2, 349-351 T, 352-367 T, 368-375 F, 376-376 T, 377-386 N2, 387-396 N2, 397-456 T, "
         "457-516 T, 517-531 T, 532-571 T, 672-672 T"},
        {'9', 'B', 772,
         "6-15 E, 16-75 T, 76-135 T, 136-195 T, 196-255 T, 256-260 T, 261-275 T, 276-290 T, 291-298 T, "
         "299-308 N2, 309-318 N2, 319-319 T, 320-320 T, 326-333 N2, 334-341 E, 342-349 F, 350-357 F, 358-373 T, "
         "374-382 E, 383-391 E, 392-395 E, 396-400 E, 401-410 N2, 411-414 E, 415-419 E, 420-429 N2, 430-433 E, "
         "434-438 E, 439-448 N2, 449-451 T, 452-467 T, 468-475 F, 476-476 T, 477-486 N2, 487-496 N2, 497-556 T, "
         "557-616 T, 617-631 T, 632-671 T, 772-772 T"},
        {'A', 0, 167,
         "6-11 T, 12-31 T, 32-39 F, 40-47 F, 48-51 H, 52-55 H, 56-70 T, 71-76 T, 77-82 T, 83-88 T, 89-94 T, "
         "95-100 T, 101-106 T, 107-112 T, 113-122 N2, 123-132 N2, 133-135 E, 136-138 E, 139-141 E, 142-156 T, "
         "157-157 T, 158-167 N2"},
        {'B', 0, 186,
         "6-8 T, 9-38 T, 42-44 E, 65-74 N2, 75-75 T, 76-76 T, 77-77 T, 78-78 T, 79-79 T, 80-80 T, 81-81 T, "
         "82-82 T, 102-103 E, 104-105 E, 106-115 N2, 116-125 N4, 155-166 T, 167-167 T, 169-176 T, 177-186 N2"},
        {'F', 0, 150,
         "6-15 E, 16-45 T, 46-50 E, 51-60 N2, 61-65 E, 66-75 N2, 76-80 E, 81-90 N2, 91-95 E, 96-105 N2, "
         "106-110 E, 111-120 N2, 121-125 E, 126-135 N2, 136-140 E, 141-150 N2"},
        {'G', 0, 44, "6-20 T, 21-26 T, 27-36 N2, 37-44 T"},
        {'I', 'E', 73, "6-7 T, 15-44 T, 45-46 T, 47-47 T, 48-57 N2, 58-65 F, 66-73 T"},
        {'I', 'G', 73, "6-7 T, 15-44 T, 47-47 T"},
        {'P', 0, 181,
         "1-7 T, 8-8 T, 10-10 T, 11-16 T, 17-19 T, 20-27 F, 28-47 T, 48-57 N3, 58-67 N2, 78-79 T, 80-83 T, "
         "92-181 T"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(1, k.registro) + (k.variante ? std::string(1, k.variante) : std::string()));
        // An empty QChar asks for a type that has a single layout; A and B choose between the
        // customer layouts, E and G between those of type I.
        const importa::TFormatoDOS* f =
            importa::FormatoDOS(QLatin1Char(k.registro), k.variante ? QLatin1Char(k.variante) : QChar());
        // An ASSERT because f is dereferenced right after it. If a layout is missing, the test
        // ends here and the remaining ones are not compared.
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ancho, k.ancho);
        QStringList campos;
        // Writes the layout in the notation of the table above, so that one comparison covers the
        // start, end, kind, decimals and number of the fields, and a failure prints both versions.
        // A kind that the chain does not list comes out as T.
        for (const importa::TCampoDOS& c : f->campos) {
            QString clase = QStringLiteral("T");
            if (c.clase == importa::TClaseDOS::Importe)
                clase = QStringLiteral("N") + QString::number(c.decimales);
            else if (c.clase == importa::TClaseDOS::Entero)
                clase = QStringLiteral("E");
            else if (c.clase == importa::TClaseDOS::Fecha)
                clase = QStringLiteral("F");
            else if (c.clase == importa::TClaseDOS::Hora)
                clase = QStringLiteral("H");
            // Hasta() is the last column of the field itself and not the one after it, so a flag
            // of one column prints as 131-131.
            campos << QStringLiteral("%1-%2 %3").arg(c.desde).arg(c.Hasta()).arg(clase);
        }
        EXPECT_EQ(campos.join(QLatin1String(", ")).toStdString(), k.campos.toStdString());
        // no two fields share a column
        for (int i = 1; i < f->campos.size(); ++i)
            EXPECT_GT(f->campos[i].desde, f->campos[i - 1].Hasta()) << f->campos[i].desde;
    }
}

// The import driver refuses a workbook that names a cell beyond the sheet
// and leaves the file as it was; the program goes on.
TEST_F(ArchivoDOS, LibroConUnaCeldaFueraDeLaHojaNoSeImporta)
{
    if (!dm)
        return;
    // Holds the parts on disk until CreateZip has read them, and removes them when the test ends.
    QTemporaryDir partes;
    // A minimal workbook with one sheet named after the table and one cell, ZZZZZZ2. The last
    // column of an xlsx sheet is XFD, number 16384; ZZZZZZ would be number 321,272,406, and a
    // reader that sized its rows by that name would ask for memory accordingly.
    const QMap<QString, QByteArray> xml{
        {"xl/workbook.xml", "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"articulos_maestro\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"2\"><c r=\"ZZZZZZ2\"><v>1</v></c></row></sheetData></worksheet>"}};
    QList<files::ZipSource> fuentes;
    // The files on disk are named 0, 1 and 2 after the length of the list so far, and the map's
    // key becomes the path inside the archive. f closes at the end of each pass, so the content is
    // on disk before the archive is built.
    for (auto it = xml.cbegin(); it != xml.cend(); ++it) {
        QFile f(partes.filePath(QString::number(fuentes.size())));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
        fuentes.append({f.fileName(), it.key()});
    }
    QString error;
    ASSERT_TRUE(files::CreateZip(Ruta("Articulos.xlsx"), fuentes, error)) << error.toStdString();
    EXPECT_FALSE(ImportaArticulos(Ruta("Articulos.xlsx"), false));
    EXPECT_TRUE(Salida().contains("Libro demasiado grande")) << Salida().toStdString();
    EXPECT_TRUE(Existe("Articulos.xlsx"));
}

// Adds what an order line refers to: branch 003, movement type ENT, article ART01 with a stock
// row, and one order, number 25, with status C. The tests write order files with Escribe and not
// with Archivo, because they have no header. The seeded 25 also fixes the numbers of new orders,
// which start at 26.
class PedidosDOS : public ArchivoDOS {
protected:
    void SetUp() override
    {
        ArchivoDOS::SetUp();
        if (!dm)
            return;
        Ej("insert into sucursales (id_sucursal, nombre) values ('003', 'SUR')");
        Ej("delete from movimientos_tipos where codigo_movimiento = 'ENT'");
        Ej("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, tipo_movim) values "
           "('ENT', 'ENTRADA', 'M', 'E')");
        // Emptied because the tests compare order numbers and line counts as absolute values.
        Ej("delete from pedidos_maestro");
        Ej("delete from pedidos_detalle");
        Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('ART01', 'UNO', 'A', 'D1')");
        Ej("insert into articulos_existencias (cod_articulo, sucursal) values ('ART01', '001')");
        Ej("insert into pedidos_maestro (id_pedido, sucursal, estatus) values (25, '001', 'C')");
    }
    // One order line with the same date, quantity, price, user, movement and observations. With
    // type P, de is stored as the supplier and a as the destination; with type S both are
    // branches, origin and destination. An empty id leaves the order number to the importer. The
    // quantity 0000002000 has three implied decimals and is 2, the price 0000001500 has two and is
    // 15.
    static QString Linea(const char* id, const char* tipo, const char* de, const char* a, const char* articulo)
    {
        return LineaFija({{1, id}, {10, tipo}, {11, de}, {17, a}, {20, "20240310"}, {28, articulo}, {48, "0000002000"},
                          {58, "0000001500"}, {78, "AB"}, {80, "ENT"}, {92, "OBSERVACION"}});
    }
};

TEST_F(PedidosDOS, LineasAgrupadasEnPedidosDeEstaSucursal)
{
    if (!dm)
        return;
    const QString archivo = Escribe("PXE001.DOS", {Linea("", "P", "P01", "001", "ART01"), Linea("", "P", "P01", "001", "ART02"),
                                                   Linea("", "P", "P01", "003", "ART01"), Linea("", "S", "001", "002", "ART01"),
                                                   Linea("25", "P", "P01", "001", "ART01"), Linea("26", "P", "P01", "001", "ART01"),
                                                   Linea("", "P", "P01", "001", "NOHAY"), Linea("", "X", "P01", "001", "ART01")});
    EXPECT_TRUE(ImportaPedidos(archivo, false)) << Salida().toStdString();
    const QString s = Salida();
    for (const char* m : {"Sucursal destino 003 invalida", "Error en numero pedido 25", "Articulo NOHAY no existe",
                          "Falta tipo de pedido S o P", "8 lineas leidas, 4 registros actualizados"})
        EXPECT_TRUE(s.contains(m)) << m << "\n" << s.toStdString();
    EXPECT_EQ(Filas("select id_pedido, num_pedido, estatus, cod_provedor, sucursal_origen, sucursal_destino, cod_movimiento, "
                    "usuario, observaciones_pedido, date(fecha_hora_pedido) from pedidos_maestro where id_pedido <> 25 "
                    "order by id_pedido"),
              "26|26|A|P01||001|ENT|AB|OBSERVACION|2024-03-10\n27|27|A||001|002|ENT|AB|OBSERVACION|2024-03-10");
    EXPECT_EQ(Filas("select id_pedido, id_articulo, codigo_articulo, cantidad_pedida, precio from pedidos_detalle "
                    "order by id_pedido, id_articulo"),
              "26|1|ART01|2|15\n26|2|ART02|2|15\n26|3|ART01|2|15\n27|1|ART01|2|15");
    // a line cut before its movement or with a price that is no number
    // refuses the whole file
    const QString entero = Linea("", "P", "P01", "001", "ART01");
    for (const auto& [linea, mensaje] :
         {std::pair<QString, const char*>{entero.left(70), "Registro incompleto en línea 2: tiene 70 posiciones, se esperaban 83"},
          {entero.left(57) + "00000A1500" + entero.mid(67), "Precio no válido en línea 2"},
          {entero.left(57) + "-000001500" + entero.mid(67), "Precio no válido en línea 2"},
          {entero.left(47) + "          " + entero.mid(57), "Cantidad no válida en línea 2"}}) {
        salida.lineas.clear();
        EXPECT_FALSE(ImportaPedidos(Escribe("PXE002.DOS", {entero, linea}), false));
        EXPECT_TRUE(Salida().contains(QString::fromUtf8(mensaje))) << Salida().toStdString();
        EXPECT_TRUE(Existe("PXE002.DOS"));
        EXPECT_EQ(V("select count(*) from pedidos_detalle"), "4");
    }
    // an ordered quantity of 0 or below orders nothing
    for (const char* cantidad : {"0000000000", "-000002000"}) {
        // Both quantities are well-formed numbers and are refused for their value. In an article
        // record a stock of zeros is accepted; an order line needs more than 0.
        salida.lineas.clear();
        EXPECT_FALSE(ImportaPedidos(Escribe("PXE002.DOS", {entero, entero.left(47) + cantidad + entero.mid(57)}), false));
        EXPECT_TRUE(Salida().contains(QString::fromUtf8("Cantidad no válida en línea 2"))) << Salida().toStdString();
        EXPECT_EQ(V("select count(*) from pedidos_detalle"), "4");
    }
    // a file of another name is not an order file: nothing, and it stays
    const QString otro = Escribe("ORD001.DOS", {Linea("", "P", "P01", "001", "ART01")});
    // The result is true although nothing is imported: the name rules the file out, even though
    // its line is one that a PXE file would have stored.
    EXPECT_TRUE(ImportaPedidos(otro, false));
    EXPECT_TRUE(Existe("ORD001.DOS"));
    EXPECT_EQ(V("select count(*) from pedidos_detalle"), "4");
}

// Lines ended by a lone CR, or by the three ends mixed, are the same
// lines; a line stripped of its trailing blanks (without observations)
// reads them as blanks; one longer than the layout is refused. The lines
// stored count as the run's imported records.
TEST_F(PedidosDOS, SaltosDeLineaYLineasSinBlancosFinales)
{
    if (!dm)
        return;
    // Stripped, the line ends at 82 with the T of ENT. The movement field runs to 83, so its last
    // blank, the gap after it and the whole field of observations are missing and have to read as
    // blanks.
    QString sin = LineaFija({{10, "P"}, {11, "P01"}, {17, "001"}, {20, "20240310"}, {28, "ART02"}, {48, "0000003000"},
                             {58, "0000001500"}, {78, "AB"}, {80, "ENT"}});
    ASSERT_EQ(sin.size(), 82);
    const QString uno = Linea("", "P", "P01", "001", "ART01");
    // The file is the first line, the break under test, the second line, CR LF, the third line and
    // the break under test again. CR LF has to count as one end and a lone CR as one too, or the
    // number of lines read would not be 3.
    for (const QByteArray& salto : {QByteArray("\r"), QByteArray("\n")}) {
        // Order 25 of the fixture stays and the others go, so the second pass starts from the same
        // state as the first.
        Ej("delete from pedidos_maestro where id_pedido <> 25");
        Ej("delete from pedidos_detalle");
        QFile f(Ruta("PXE003.DOS"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(files::ToWindows1252(uno) + salto + files::ToWindows1252(sin) + "\r\n" + files::ToWindows1252(uno) + salto);
        f.close();
        salida.lineas.clear();
        EXPECT_TRUE(ImportaPedidos(Ruta("PXE003.DOS"), false)) << Salida().toStdString();
        EXPECT_TRUE(Salida().contains("3 lineas leidas, 3 registros actualizados")) << Salida().toStdString();
        // The global counter holds 3 after each pass: it belongs to one run and does not add up to
        // 6 on the second.
        EXPECT_EQ(gRegistrosImportados, 3);
        // A single row: the three lines share type, supplier and destination and form one order.
        // The middle line, without observations, neither opens an order of its own nor empties the
        // text.
        EXPECT_EQ(Filas("select observaciones_pedido from pedidos_maestro where id_pedido <> 25"), "OBSERVACION");
        EXPECT_EQ(Filas("select codigo_articulo, cantidad_pedida from pedidos_detalle order by id_articulo"),
                  "ART01|2\nART02|3\nART01|2");
    }
    salida.lineas.clear();
    // leftJustified fills the line with blanks up to 181, the full layout, so the X is the one
    // character beyond it.
    EXPECT_FALSE(ImportaPedidos(Escribe("PXE004.DOS", {uno, uno.leftJustified(181) + "X"}), false));
    EXPECT_TRUE(Salida().contains(QString::fromUtf8("Registro más largo que su formato en línea 2: tiene 182 posiciones, "
                                                    "se esperaban 181")))
        << Salida().toStdString();
    EXPECT_TRUE(Existe("PXE004.DOS"));
}

// Old systems end a file with an end-of-file mark (0x1A), on its own line
// or right after the last record's line end: the file ends there. Text
// after the mark, or a control character inside a record, still refuses
// the file. A UTF-8 mark before plain ASCII is dropped; before UTF-8 text
// it is refused.
TEST_F(PedidosDOS, MarcaDeFinDeArchivoYMarcaDeUtf8)
{
    if (!dm)
        return;
    const QByteArray precios = files::ToWindows1252(
        R("3", "3", {{6, "ART03"}, {21, "TRES"}, {81, "0000001250"}, {171, "0000002500"}}));
    // The 2 stands for header and record. The end-of-file mark must not count as a third line, or
    // the file would disagree with its header and be refused.
    const QByteArray cabecera = files::ToWindows1252(Cabecera(2));
    const QByteArray pedido = files::ToWindows1252(Linea("", "P", "P01", "001", "ART01"));
    const auto guarda = [this](const QString& nombre, const QByteArray& bytes) {
        QFile f(Ruta(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return Ruta(nombre);
    };
    const struct {
        const char* caso;
        QByteArray fin;
        bool aplica;
        const char* mensaje;
    } casos[] = {
        {"tras el salto", "\r\n\x1A", true, "2 lineas leidas, 1 registros actualizados"},
        {"en su línea", "\r\n\x1A\r\n", true, "2 lineas leidas, 1 registros actualizados"},
        {"texto después", "\r\n\x1A\r\n" + precios + "\r\n", false, "Texto después del fin de archivo (línea 4)"},
        {"dentro del registro", "\x1A\r\n", false, "Carácter de control en línea 2, posición 202"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        Ej("update articulos_existencias set precio_venta = 10 where cod_articulo = 'ART03'");
        Ej("delete from pedidos_detalle");
        salida.lineas.clear();
        EXPECT_EQ(ImportaArticulos(guarda("EXPORTA.DOS", cabecera + "\r\n" + precios + k.fin), false), k.aplica);
        EXPECT_TRUE(Salida().contains(QString::fromUtf8(k.mensaje))) << Salida().toStdString();
        EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo = 'ART03'"), k.aplica ? "12.5" : "10");
        salida.lineas.clear();
        EXPECT_EQ(ImportaPedidos(guarda("PXE001.DOS", pedido + k.fin), false), k.aplica) << Salida().toStdString();
        EXPECT_EQ(V("select count(*) from pedidos_detalle"), k.aplica ? "1" : "0");
    }
    for (const bool ascii : {true, false}) {
        Ej("update articulos_existencias set precio_venta = 10 where cod_articulo = 'ART03'");
        // precios is plain ASCII and converts through UTF-8 without change; É then goes in as two
        // bytes, which makes the text real UTF-8.
        const QByteArray texto = ascii ? precios : QString::fromUtf8(precios).replace("TRES", "TRÉS").toUtf8();
        salida.lineas.clear();
        // The three bytes of the mark stand in front of the header. Left in place, they would push
        // the header's line count out of its columns.
        EXPECT_EQ(ImportaArticulos(guarda("EXPORTA.DOS", "\xEF\xBB\xBF" + cabecera + "\r\n" + texto + "\r\n"), false), ascii);
        EXPECT_EQ(Salida().contains(QStringLiteral("la marca de UTF-8")), !ascii) << Salida().toStdString();
        EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo = 'ART03'"), ascii ? "12.5" : "10");
    }
}

// Every reader of the import door (exchange text, workbook, old system,
// counts) with descriptions of full width holding every character of
// Windows-1252 above ASCII: stored as written. The same file with the server
// refusing its last line changes nothing, and the memo names that line in
// the shop's words (the server's text, with the database's name, is the
// log's).
TEST_F(ArchivoDOS, CadaLectorGuardaCadaLetraOFallaEnteroNombrandoLaLinea)
{
    if (!dm)
        return;
    // Collects the characters of the upper half of Windows-1252 byte by byte. Bytes that do not
    // convert to one printable character are left out, since a few values have no letter assigned.
    QString abc;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const QString ch = files::FromWindows1252(QByteArray(1, char(b)));
        if (ch.size() == 1 && ch.at(0).isPrint())
            abc += ch;
    }
    // Of 128 byte values more than 120 have to remain. A conversion that lost letters would
    // otherwise shrink the alphabet without a failure.
    ASSERT_GT(abc.size(), 120);
    // descriptions of 30 (the short column, and the old system's field):
    // the alphabet between two letters, so that no blank of it ends one
    QStringList cortas;
    // 28 letters between a and z make 30 columns, and the shorter last piece is filled up with x.
    // With 121 to 128 letters this gives five descriptions.
    for (qsizetype i = 0; i < abc.size(); i += 28)
        cortas << (QLatin1Char('a') + abc.mid(i, 28) + QLatin1Char('z')).leftJustified(30, 'x');
    // The codes run from LET0 to LET4. With one digit each, none is the beginning of another, so a
    // search for the last code finds the last row alone.
    const auto codigo = [](int i) { return QStringLiteral("LET%1").arg(i); };
    QStringList columnas;
    {
        // limit 0 returns the column names without rows. The text file needs them for its header
        // line, and the braces close the cursor before the imports begin.
        data::Cursor c(&Con());
        ASSERT_TRUE(c.Open("select * from articulos_maestro limit 0"));
        for (const data::Column& col : c.Columns())
            columnas << col.name;
    }
    // One value for each column of the table in the table's own order, after the operation A.
    // Columns without a value here stay empty, so the tabs still line up with the header.
    const auto renglonTexto = [&](int i) {
        QStringList campos{"A"};
        for (const QString& col : columnas)
            campos << (col == "cod_articulo"        ? codigo(i)
                       : col == "descripcion_corta" ? cortas[i]
                       : col == "descripcion_larga" ? cortas[i] + cortas[i]
                       : col == "cod_iva"           ? QStringLiteral("A")
                                                    : QString());
        return campos.join('\t');
    };
    // What the loop needs to know of a reader. ultima is the line the memo has to name when the
    // last row is refused, clave the text by which the hook recognises that row's statements, and
    // describe is false for counts, which carry no descriptions. escribe is a std::function
    // because the lambdas capture the test's locals.
    struct Lector {
        const char* nombre;
        std::function<QString()> escribe;   // the file
        std::function<bool(const QString&)> importa;
        int ultima;                         // the file's line of its last row
        QString clave;                      // what the last row's statements carry
        bool describe;
    };
    const int n = int(cortas.size());
    const QList<Lector> lectores{
        {"texto",
         [&] {
             QStringList l{"ARTICULOS_MAESTRO", "Operacion\t" + columnas.join('\t')};
             for (int i = 0; i < n; ++i)
                 l << renglonTexto(i);
             l << "*FIN*";
             return Escribe("Articulos.txt", l);
         },
         [](const QString& a) { return ImportaArticulos(a, false); }, n + 2, codigo(n - 1), true},
        {"libro",
         [&] {
             // The first row of the sheet holds the column names, so the last article is in row n
             // + 1. The stock columns stand in the same rows as those of the article.
             files::Workbook libro;
             files::Sheet hoja;
             hoja.name = "Articulos_maestro";
             // a combined sheet: the article and its stock row
             hoja.rows << QList<files::Cell>{files::Cell::Text("Operacion"), files::Cell::Text("cod_articulo"),
                                            files::Cell::Text("descripcion_corta"), files::Cell::Text("descripcion_larga"),
                                            files::Cell::Text("cod_iva"), files::Cell::Text("cod_atributo1"),
                                            files::Cell::Text("sucursal"), files::Cell::Text("precio_venta")};
             for (int i = 0; i < n; ++i)
                 hoja.rows << QList<files::Cell>{files::Cell::Text("A"), files::Cell::Text(codigo(i)),
                                                files::Cell::Text(cortas[i]), files::Cell::Text(cortas[i] + cortas[i]),
                                                files::Cell::Text("A"), files::Cell::Empty(), files::Cell::Text("001"),
                                                files::Cell::Number(10)};
             libro.sheets << hoja;
             QString error;
             EXPECT_TRUE(files::WriteWorkbook(Ruta("Articulos.xlsx"), libro, error)) << error.toStdString();
             return Ruta("Articulos.xlsx");
         },
         [](const QString& a) { return ImportaArticulos(a, false); }, n + 1, codigo(n - 1), true},
        {"sistema anterior",
         [&] {
             // Type 2 records with the description at 21-50, after the header that Archivo adds:
             // the last one is on line n + 1.
             QStringList r;
             for (int i = 0; i < n; ++i)
                 r << R("1", "2", {{6, codigo(i)}, {21, cortas[i]}, {51, "P01"}, {57, "D1"}, {187, "0000002500"},
                                   {208, "00001"}, {213, "0001"}});
             return Archivo("EXPORTA.DOS", r);
         },
         [](const QString& a) { return ImportaArticulos(a, false); }, n + 1, codigo(n - 1), true},
        {"conteos",
         [&] {
             // Two sections in one file, the count and its details, each with its own names and
             // end mark. Six lines come before the first detail, so the last detail is on line n +
             // 6. Branch, date and count number are repeated in the details and have to agree with
             // the line of the first section.
             QStringList l{"CONTEOS_MAESTRO", "Operacion\tsucursal\tfecha\tconteo\testatus\tcod_movimiento",
                           "A\t001\t2024/03/14\t1\tC\t", "*FIN*", "CONTEOS_DETALLE",
                           "Operacion\tsucursal\tfecha\tconteo\tcod_articulo\tcod_atributo1\tcod_atributo2\tcantidad\t"
                           "loc_fisica1\tloc_fisica2\tusuario\texistencia\tautoinc"};
             for (int i = 0; i < n; ++i)
                 l << QStringLiteral("A\t001\t2024/03/14\t1\t%1\t\t\t%2\t\t\t00\t0\t").arg(codigo(i)).arg(i + 1);
             l << "*FIN*";
             return Escribe("Conteos.txt", l);
         },
         [](const QString& a) { return ImportaConteos(a, false); }, n + 6, codigo(n - 1), false},
    };
    const QStringList tablas{"articulos_maestro", "articulos_existencias", "conteos_maestro", "conteos_detalle",
                             "categorias_maestro"};
    for (const Lector& l : lectores) {
        SCOPED_TRACE(l.nombre);
        // Each reader starts without the rows of the one before it. antes is read after this, so
        // it is the state that a refused file has to give back.
        Ej("delete from articulos_maestro where cod_articulo like 'LET%'");
        Ej("delete from articulos_existencias where cod_articulo like 'LET%'");
        Ej("delete from conteos_maestro");
        Ej("delete from conteos_detalle");
        const QString antes = test::TableSnapshot(Con().Database(), tablas);
        const QString archivo = l.escribe();
        // Fails statements that carry the last row's code, except selects, so the rows before it
        // have been written when the error comes. The returned text has the form of a server
        // message with a database name in it, which lets a check below see that the memo leaves
        // the name out.
        data::SetStatementFault([&](data::Connection&, const QString& sql) {
            return sql.contains(l.clave) && !sql.trimmed().startsWith("select", Qt::CaseInsensitive)
                       ? QStringLiteral("Incorrect string value: '\\xB5' for column `cvn_secreta`.`x` at row 1")
                       : QString();
        });
        salida.lineas.clear();
        EXPECT_FALSE(l.importa(archivo));
        // Removed before the snapshot and the second import, which has to run without the fault.
        data::SetStatementFault({});
        EXPECT_EQ(test::TableSnapshot(Con().Database(), tablas), antes) << Salida().toStdString();
        EXPECT_TRUE(Salida().contains(QStringLiteral("Línea %1: la base de datos rechazó el registro").arg(l.ultima)))
            << Salida().toStdString();
        EXPECT_FALSE(Salida().contains("cvn_secreta")) << Salida().toStdString();
        EXPECT_TRUE(QFile::exists(archivo));
        salida.lineas.clear();
        // Writes the same content again and imports it with the server accepting the last row.
        // That it succeeds shows that the refusal came from the fault and not from the letters.
        EXPECT_TRUE(l.importa(l.escribe())) << Salida().toStdString();
        if (!l.describe) {
            EXPECT_EQ(V("select count(*) from conteos_detalle"), QString::number(n));
            continue;
        }
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(V("select descripcion_corta from articulos_maestro where cod_articulo = '" + codigo(i) + "'"), cortas[i]);
            // The type 2 records of the old system have no field for the long description, so for
            // that reader the short one alone is compared.
            if (QLatin1String(l.nombre) != QLatin1String("sistema anterior")) {
                EXPECT_EQ(V("select descripcion_larga from articulos_maestro where cod_articulo = '" + codigo(i) + "'"),
                          cortas[i] + cortas[i]);
            }
        }
    }
}

// A customer of layout A: the fields after the discount are read only as
// far as the line reaches them; one the line does not reach keeps its
// stored value, whatever the line's width (each width here ends a field).
TEST_F(ArchivoDOS, ClienteDeLayoutADejaLoQueLaLineaNoAlcanza)
{
    if (!dm)
        return;
    // The destructor sets the version back to 2K14 however the test is left, also when the ASSERT
    // in the loop returns early.
    struct Version {
        ~Version() { gVersionCorvantaDOS = QStringLiteral("2K14"); }
    } version;
    gVersionCorvantaDOS = QStringLiteral("2K10");
    const QString linea = R("3", "9",
                            {{6, "0000000008"}, {16, "LUIS  PEREZ"}, {76, "CALLE DOS"}, {116, "CENTRO"}, {136, "PUEBLA"},
                             {156, "72000"}, {161, "2221234567"}, {176, "PELU800101AB1"}, {191, "ALT00008"},
                             {199, "0000150000"}, {209, "0000001000"}, {219, "A"}, {220, "S"}, {226, "00000500"},
                             {234, "00000003"}, {242, "20240115"}, {250, "20240301"}, {258, "1105000100000001"},
                             {274, "000000150"}, {283, "000000020"}, {292, "2024"}, {296, "00005"}, {301, "0000050000"},
                             {311, "2023"}, {315, "00004"}, {320, "0000040000"}, {330, "2022"}, {334, "00003"},
                             {339, "0000030000"}, {349, "001"}, {352, "9000000000000008"}, {368, "20240301"},
                             {376, "A"}, {377, "0000020000"}, {387, "0000000500"}, {397, "MARIA"}, {457, "JOSE"},
                             {517, "2227654321"}, {532, "LUIS@CORREO.MX"}, {672, "C"}},
                            672);
    // a field: where it starts, its column, what the line writes, what is stored
    const struct {
        int desde;
        const char* columna;
        const char* escrito;
        const char* guardado;
    } campos[] = {
        {234, "grupo_pertenece", "3", "9"},       {258, "cuenta_contable", "1105000100000001", "CUENTA VIEJA"},
        {274, "puntos_acumulados", "150", "77"},  {352, "tarjeta_cf", "9000000000000008", "T-VIEJA"},
        {376, "status_tarjeta_cf", "A", "B"},     {387, "saldo_actual2", "5", "55"},
        {397, "contacto1", "MARIA", "VIEJO"},     {532, "email", "LUIS@CORREO.MX", "viejo@correo.mx"},
        {672, "tipo_cliente", "C", "D"},
    };
    for (const int ancho : {233, 241, 273, 351, 367, 376, 396, 401, 545, 672}) {
        SCOPED_TRACE(ancho);
        // The customer is stored anew for each width, since the line before has overwritten some
        // of the values to be kept.
        Ej("delete from clientes");
        Ej("insert into clientes (numero_cliente, sucursal, nombre, grupo_pertenece, cuenta_contable, puntos_acumulados, "
           "tarjeta_cf, status_tarjeta_cf, saldo_actual2, contacto1, email, tipo_cliente) values (8, '001', 'LUIS', 9, "
           "'CUENTA VIEJA', 77, 'T-VIEJA', 'B', 55, 'VIEJO', 'viejo@correo.mx', 'D')");
        salida.lineas.clear();
        ASSERT_TRUE(ImportaClientes(Archivo("CLIENTES.DOS", {linea.left(ancho)}), false)) << Salida().toStdString();
        // Each width stops after a complete value, so comparing it with the field's first column
        // is enough to know which value to expect. At 396 the line has written saldo_actual2,
        // which starts at 387, as 5, while contacto1, which starts at 397, keeps VIEJO.
        for (const auto& c : campos)
            EXPECT_EQ(V(QStringLiteral("select %1 from clientes where numero_cliente = 8").arg(c.columna)),
                      QString::fromLatin1(ancho >= c.desde ? c.escrito : c.guardado))
                << c.columna;
    }
}

} // namespace
