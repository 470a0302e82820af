// What a file's run tells and keeps when the database has the last word:
// a commit the server refuses, a promotion it will not apply, a row it
// refuses naming a column; and what the run matches in memory (stored
// times, codes) as the server matches them in SQL.
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposDirectorios.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnTextosIntercambio.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/DialectCompare.h"
#include "platform/data/FaultInjection.h"
#include "platform/files/Encoding.h"
#include "platform/files/Workbook.h"
#include "platform/ui/DialogScript.h"
#include "tests/exchange/ArnesImporta.h"
#include "tests/exchange/ArnesMayoristas.h"

namespace {

using test::Fila;

class ImportaConfirma : public test::ImportaBaseTest {
protected:
    void SetUp() override
    {
        ImportaBaseTest::SetUp();
        trabajoAntes = gDirectorioTrabajo;
        gDirectorioTrabajo = carpeta.path() + "/";
    }
    void TearDown() override
    {
        data::SetCommitFault({});
        data::SetStatementFault({});
        gDirectorioTrabajo = trabajoAntes;
        ExportaTest::TearDown();
    }
    QString trabajoAntes;
    QString EscribeLineas(const QString& nombre, const QStringList& lineas)
    {
        return Escribe(nombre, lineas.join("\r\n") + "\r\n");
    }
    QString Bitacora() const
    {
        QFile f(ArchivoBitacora(AhoraReloj()));
        return f.open(QIODevice::ReadOnly) ? files::FromWindows1252(f.readAll()) : QString();
    }
};

const QString kServidor = QStringLiteral("Incorrect string value: '\\xF0\\x9F' for column `cvn_secreta`.`pagos`.`descripcion` at row 1");

// A commit the server refuses is a refusal like a refused row's, whatever
// reader read the file: nothing kept, no count of stored rows nor journal
// to consult, the server's words in the log only, the file under its name.
TEST_F(ImportaConfirma, UnaConfirmacionRechazadaEsUnRechazoEnCadaLector)
{
    if (!dm || CreaBase("confirma", "001", "001").isEmpty())
        return;
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('E1','UNO')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, precio_venta) values ('E1','001',10)");
    const QStringList tablas{"articulos_maestro", "articulos_existencias", "pagos", "importacion_cambios_precios_maestro",
                             "importacion_cambios_precios_detalle"};
    files::Workbook libro;
    libro.sheets.append({"Articulos_maestro", {
        {files::Cell::Text("Operacion"), files::Cell::Text("cod_articulo"), files::Cell::Text("cod_atributo1"),
         files::Cell::Text("descripcion_corta"), files::Cell::Text("precio_venta")},
        {files::Cell::Text("A"), files::Cell::Text("E1"), files::Cell::Text(""), files::Cell::Text("UNO"),
         files::Cell::Number(12)}}});
    QString e;
    ASSERT_TRUE(files::WriteWorkbook(Ruta("Articulos.xlsx"), libro, e)) << e.toStdString();
    struct Caso {
        const char* lector;
        bool (*importa)(const QString&, bool);
        QString archivo;
    } casos[] = {
        {"texto", ImportaArticulos,
         Escribe("Articulos.txt", Bloque("articulos_existencias", {{"A", {{"cod_articulo", "\"E1\""}, {"sucursal", "\"001\""},
                                                                         {"precio_venta", "15"}}}}))},
        {"libro", ImportaArticulos, Ruta("Articulos.xlsx")},
        {"sistema anterior", ImportaPagos,
         EscribeLineas("PAGOS.DOS", {test::CabeceraDOS(2),
                                     test::RegistroDOS("1", "B", {{6, "TAR"}, {9, "TARJETA"}, {116, "0000000000"}})})},
    };
    for (const Caso& caso : casos) {
        const QString foto = Foto(tablas);
        salida.lineas.clear();
        int intentos = 0;
        data::SetCommitFault([&](data::Connection&) {
            ++intentos;
            return kServidor;
        });
        EXPECT_FALSE(caso.importa(caso.archivo, false)) << caso.lector;
        data::SetCommitFault({});
        EXPECT_EQ(intentos, 1) << caso.lector << salida.Texto().toStdString();
        EXPECT_TRUE(salida.lineas.contains(QString::fromUtf8("la base de datos no confirmó el archivo; no se aplicó ") + caso.archivo))
            << caso.lector << "\n" << salida.Texto().toStdString();
        EXPECT_FALSE(salida.Texto().contains("cvn_secreta")) << caso.lector;
        EXPECT_FALSE(salida.Texto().contains("Pulse F2")) << caso.lector << "\n" << salida.Texto().toStdString();
        // no count of rows the refusal undid
        EXPECT_FALSE(salida.Texto().contains(QRegularExpression("[1-9][0-9]* (guardados|registros actualizados)")))
            << caso.lector << "\n" << salida.Texto().toStdString();
        EXPECT_TRUE(salida.Texto().contains(QRegularExpression("ninguno guardado|ningún registro actualizado")))
            << caso.lector << "\n" << salida.Texto().toStdString();
        EXPECT_EQ(gRegistrosImportados, 0) << caso.lector;
        EXPECT_FALSE(gFechaCambioPreciosImportacion.isValid()) << caso.lector;
        EXPECT_TRUE(Bitacora().contains(kServidor)) << caso.lector;
        EXPECT_EQ(Foto(tablas), foto) << caso.lector;
        EXPECT_TRUE(QFile::exists(caso.archivo)) << caso.lector;
        // the same file once the server takes it
        salida.lineas.clear();
        EXPECT_TRUE(caso.importa(caso.archivo, false)) << caso.lector << "\n" << salida.Texto().toStdString();
        EXPECT_NE(Foto(tablas), foto) << caso.lector;
        Ej("update articulos_existencias set precio_venta=10");
        Ej("delete from pagos where cod_pago='TAR'");
        Ej("delete from importacion_cambios_precios_detalle");
        Ej("delete from importacion_cambios_precios_maestro");
    }
}

// A file's promotions go on their articles inside its transaction: one the
// server will not apply refuses the file whole, naming the promotion's line,
// and the promotion is not stored either.
TEST_F(ImportaConfirma, UnaPromocionQueNoSeAplicaRechazaElArchivo)
{
    if (!dm || CreaBase("promocion", "001", "001").isEmpty())
        return;
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('E1','UNO')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, precio_venta) values ('E1','001',10)");
    const QStringList tablas{"promociones", "articulos_existencias", "categorias_maestro"};
    struct Caso {
        const char* lector;
        QString archivo;
        int linea;
    } casos[] = {
        {"texto", Escribe("promociones.txt", Bloque("promociones", {
                      {"A", {{"cod_promocion", "\"P0\""}, {"descripcion", "\"OTRA\""}}},
                      {"A", {{"cod_promocion", "\"PROM01\""}, {"descripcion", "\"DIEZ\""}, {"cod_artic", "\"E1\""},
                             {"porcentaje", "10"}}}})), 4},
        {"sistema anterior",
         EscribeLineas("PROMOS.DOS", {test::CabeceraDOS(2),
                                      test::RegistroDOS("1", "A", {{6, "PROM01"}, {12, "PROMO DIEZ"}, {56, "E1"},
                                                                   {113, "0000001000"}})}), 2},
    };
    for (const Caso& caso : casos) {
        const QString foto = Foto(tablas);
        salida.lineas.clear();
        data::SetStatementFault([](data::Connection&, const QString& sql) {
            return sql.contains("UPDATE articulos_existencias", Qt::CaseInsensitive) && sql.contains("cod_promocion")
                       ? QStringLiteral("Lock wait timeout exceeded; try restarting transaction")
                       : QString();
        });
        EXPECT_FALSE(ImportaPromociones(caso.archivo, false)) << caso.lector;
        data::SetStatementFault({});
        EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Línea %1: no se pudo aplicar la promoción PROM01; no se aplicó el archivo")
                                                .arg(caso.linea)))
            << caso.lector << "\n" << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto) << caso.lector;
        EXPECT_TRUE(QFile::exists(caso.archivo)) << caso.lector;
        // taken: stored and on its article, in one go
        salida.lineas.clear();
        ASSERT_TRUE(ImportaPromociones(caso.archivo, false)) << caso.lector << "\n" << salida.Texto().toStdString();
        EXPECT_EQ(V("select cod_promocion from articulos_existencias where cod_articulo='E1'"), "PROM01") << caso.lector;
        EXPECT_EQ(V("select count(*) from promociones where cod_promocion='PROM01'"), "1") << caso.lector;
        Ej("delete from promociones");
        Ej("update articulos_existencias set cod_promocion=''");
    }
}

// In the back office too a file's promotions go on their articles without a
// question: asked inside the file's transaction, the stock rows already
// written would wait for the answer, and a till selling them with it. One
// applied and one deleted, nothing shown.
TEST_F(ImportaConfirma, EnLaOficinaUnArchivoDePromocionesNoPregunta)
{
    if (!dm || CreaBase("promocionoficina", "001", "001").isEmpty())
        return;
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('E1','UNO'), ('E2','DOS')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, precio_venta, cod_promocion) values "
       "('E1','001',10,''), ('E2','001',10,'PROM02')");
    Ej("insert into promociones (cod_promocion, descripcion, cod_artic) values ('PROM02','VIEJA','E2')");
    const QString modulo = gModulo;
    gModulo = QStringLiteral("CATALOGOS");
    ui::testing::Script script;
    const bool ok = ImportaPromociones(Escribe("promociones.txt", Bloque("promociones", {
        {"A", {{"cod_promocion", "\"PROM01\""}, {"descripcion", "\"DIEZ\""}, {"cod_artic", "\"E1\""}, {"porcentaje", "10"}}},
        {"B", {{"cod_promocion", "\"PROM02\""}}}})), false);
    gModulo = modulo;
    EXPECT_TRUE(ok) << salida.Texto().toStdString();
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(V("select group_concat(concat(cod_articulo,'=',cod_promocion) order by cod_articulo) from articulos_existencias "
                "where cod_articulo like 'E%'"),
              "E1=PROM01,E2=");
}

// The column the server names is told, never its database nor its table.
TEST_F(ImportaConfirma, ElRechazoNombraLaColumnaQueNoCabe)
{
    struct Caso {
        const char* servidor;
        const char* dice;
    } casos[] = {
        {"Data too long for column 'descripcion' at row 1", ": un valor no cabe en su columna descripcion"},
        {"Out of range value for column 'existencia' at row 1", ": un valor no cabe en su columna existencia"},
        {"String or binary data would be truncated in table 'cvn_x.dbo.pagos', column 'descripcion'. Truncated value: 'TAR'.",
         ": un valor no cabe en su columna descripcion"},
        {"Incorrect string value: '\\xF0\\x9F' for column `cvn_x`.`pagos`.`descripcion` at row 1",
         ": un texto lleva un carácter que la columna no guarda"},
        {"String or binary data would be truncated.", ": un valor no cabe en su columna"},
    };
    for (const Caso& caso : casos) {
        const QString texto = intercambio::RechazoDeLaBase(QString::fromUtf8(caso.servidor));
        EXPECT_TRUE(texto.endsWith(QString::fromUtf8(caso.dice))) << caso.servidor << " -> " << texto.toStdString();
        EXPECT_FALSE(texto.contains("cvn_x") || texto.contains("pagos") || texto.contains("TAR")) << texto.toStdString();
    }
    if (!dm || CreaBase("columna", "001", "001").isEmpty())
        return;
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("motivos_devolucion", Qt::CaseInsensitive) && sql.startsWith("insert", Qt::CaseInsensitive)
                   ? QStringLiteral("Data too long for column 'descripcion' at row 1")
                   : QString();
    });
    EXPECT_FALSE(ImportaMotivosDevolucion(Escribe("Motivos.txt", Bloque("motivos_devolucion", {
        {"A", {{"cod_motivo", "\"7\""}, {"descripcion", "\"SIETE\""}}}})), false));
    EXPECT_TRUE(salida.lineas.contains(QString::fromUtf8("Línea 3: la base de datos rechazó el registro: un valor no cabe en su columna descripcion")))
        << salida.Texto().toStdString();
}

// A stored time with a fraction of a second is compared as its column holds
// it: a file that names the same second writes it (SQL Server's datetime
// keeps milliseconds; here a column of milliseconds of MySQL), both in a
// batch of rows and in the stock rows read ahead.
TEST_F(ImportaConfirma, UnaHoraConMilisegundosSeComparaComoLaGuardaSuColumna)
{
    if (!dm || CreaBase("milisegundos", "001", "001").isEmpty())
        return;
    Ej("alter table articulos_series modify fecha_entrada datetime(3) not null default '1900-01-01 00:00:00'");
    Ej("alter table articulos_existencias modify fecha_ultima_entrada datetime(3) not null default '1900-01-01 00:00:00'");
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('E1','UNO')");
    Ej("insert into articulos_series (cod_articulo, numero_serie, fecha_entrada) values "
       "('E1','S1','2024-03-01 10:00:00.500'), ('E1','S2','2024-03-01 10:00:00')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, precio_venta, fecha_ultima_entrada) values "
       "('E1','001',10,'2024-03-01 10:00:00.500')");
    const QString texto =
        Bloque("articulos_existencias", {{"A", {{"cod_articulo", "\"E1\""}, {"sucursal", "\"001\""}, {"precio_venta", "10"},
                                                {"fecha_ultima_entrada", "2024/03/01 10:00:00"}}}})
        + Bloque("articulos_series", {{"A", {{"cod_articulo", "\"E1\""}, {"numero_serie", "\"S1\""},
                                             {"fecha_entrada", "2024/03/01 10:00:00"}}},
                                      {"A", {{"cod_articulo", "\"E1\""}, {"numero_serie", "\"S2\""},
                                             {"fecha_entrada", "2024/03/01 10:00:00"}}}});
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", texto), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select group_concat(fecha_entrada order by numero_serie) from articulos_series"),
              "2024-03-01 10:00:00.000,2024-03-01 10:00:00.000");
    EXPECT_EQ(V("select date_format(fecha_ultima_entrada, '%Y-%m-%d %H:%i:%s.%f') from articulos_existencias "
                "where cod_articulo='E1'"),
              "2024-03-01 10:00:00.000000");
    EXPECT_TRUE(salida.lineas.contains("1 registros procesados de articulos_existencias, 1 guardados"))
        << salida.Texto().toStdString();
    EXPECT_TRUE(salida.lineas.contains("2 registros procesados de articulos_series, 1 guardados, 1 sin cambio"))
        << salida.Texto().toStdString();
}

// The stock rows read ahead are matched in memory as the server matches
// their keys in SQL. A key the old rule took as equal and the collation does
// not (a leading blank, ÿ and Ÿ): the row is created, not an update of no
// row told as stored. A key both take as equal (case, blanks at the end):
// the stored row is updated.
TEST_F(ImportaConfirma, LaLecturaAnticipadaComparaLlavesComoElServidor)
{
    if (!dm || CreaBase("colacion", "001", "001").isEmpty())
        return;
    const int antes = V("select count(*) from articulos_existencias").toInt();
    const QString yMinuscula = QString(QChar(0xFF)) + "1", yMayuscula = QString(QChar(0x178)) + "1";
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('E1','UNO'), ('" + yMinuscula + "','Y')");
    Ej("insert into articulos_existencias (cod_articulo, cod_atributo1, sucursal, precio_venta) values "
       "('E1',' R','001',10), ('e1','v  ','001',10), ('" + yMinuscula + "','','001',10)");
    const auto fila = [](const QString& articulo, const QString& atributo) {
        return QPair<QString, Fila>{"A", {{"cod_articulo", "\"" + articulo + "\""}, {"cod_atributo1", "\"" + atributo + "\""},
                                          {"sucursal", "\"001\""}, {"precio_venta", "20"}}};
    };
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_existencias", {
        fila("E1", "R"), fila("E1", "V"), fila(yMayuscula, "")})), false)) << salida.Texto().toStdString();
    const auto precio = [&](const QString& articulo, const QString& atributo) {
        // byte for byte, as stored
        return V("select group_concat(precio_venta) from articulos_existencias where hex(cod_articulo) = hex(convert("
                 + data::Quote(articulo) + " using latin1)) and hex(cod_atributo1) = hex(convert(" + data::Quote(atributo)
                 + " using latin1))");
    };
    // not the same key: each stays, and the file's is made
    EXPECT_EQ(precio("E1", " R"), "10");
    EXPECT_EQ(precio("E1", "R"), "20");
    EXPECT_EQ(precio(yMinuscula, ""), "10");
    EXPECT_EQ(precio(yMayuscula, ""), "20");
    // the same key: updated
    EXPECT_EQ(precio("e1", "v  "), "20");
    EXPECT_EQ(V("select count(*) from articulos_existencias").toInt(), antes + 5);
    EXPECT_TRUE(salida.lineas.contains("3 registros procesados de articulos_existencias, 3 guardados"))
        << salida.Texto().toStdString();
}

// The one rule of codes as the database compares them, against the
// database itself: every character of the code page, alone and with blanks
// around it, grouped by the server's collation of a code column, and the
// rule's keys give the same groups. Any pair they disagree on is named.
TEST_F(ImportaConfirma, LaReglaDeCodigosEsLaColacionDelServidor)
{
    if (!dm || CreaBase("regla", "001", "001").isEmpty())
        return;
    data::Connection& con = Con();
    ASSERT_TRUE(con.Execute("create temporary table colacion as select cod_articulo as t from articulos_maestro where 1=0"))
        << con.LastError().toStdString();
    ASSERT_TRUE(con.Execute("alter table colacion add n int not null primary key"));
    QStringList textos;
    for (int b = 1; b < 256; ++b) {
        const QString ch = files::FromWindows1252(QByteArray(1, char(b)));
        textos << ch;
    }
    textos << "A" << " A" << "A " << "A  " << "A\t" << "\tA" << "a " << QString(QChar(0xA0)) + "A" << "A" + QString(QChar(0xA0))
           << "SS" << "ss";
    QStringList filas;
    for (int i = 0; i < textos.size(); ++i)
        filas << "(" + QString::number(i) + ", " + data::Quote(textos[i]) + ")";
    ASSERT_TRUE(con.Execute("insert into colacion (n, t) values " + filas.join(", "))) << con.LastError().toStdString();
    // what the server stored is what was sent (the code page holds it)
    data::Cursor guardados(&con);
    ASSERT_TRUE(guardados.Open("select n, t from colacion order by n"));
    while (guardados.Next())
        ASSERT_EQ(guardados.Value(1).toString(), textos[guardados.Value(0).toInt()]) << guardados.Value(0).toInt();
    QSet<QPair<int, int>> iguales;
    data::Cursor pares(&con);
    ASSERT_TRUE(pares.Open("select a.n, b.n from colacion a join colacion b on a.t = b.t and a.n < b.n"));
    while (pares.Next())
        iguales.insert({pares.Value(0).toInt(), pares.Value(1).toInt()});
    QStringList desacuerdos;
    const auto nombre = [&](int i) {
        QStringList u;
        for (QChar ch : textos[i])
            u << QString("U+%1").arg(ch.unicode(), 4, 16, QChar('0')).toUpper();
        return "\"" + u.join(' ') + "\"";
    };
    for (int i = 0; i < textos.size(); ++i)
        for (int j = i + 1; j < textos.size(); ++j) {
            const bool servidor = iguales.contains({i, j});
            const bool regla = data::dialect::CollationKey(con.DatabaseKind(), textos[i])
                               == data::dialect::CollationKey(con.DatabaseKind(), textos[j]);
            if (servidor != regla)
                desacuerdos << nombre(i) + (servidor ? " = " : " <> ") + nombre(j) + " en el servidor";
        }
    EXPECT_TRUE(desacuerdos.isEmpty()) << desacuerdos.join('\n').toStdString();
    EXPECT_GT(iguales.size(), 50);
}

} // namespace
