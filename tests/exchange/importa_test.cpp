// The import engine against MariaDB: a fresh database B receives what A
// exports, and hand-made files show the rules a branch lives by, the
// allow-list, one transaction per file and values that stay values.
#include <QPlainTextEdit>
#include <QLabel>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "exchange/CvnImportaFarmacias.h"
#include "exchange/CvnTiposExporta.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/files/Workbook.h"
#include "support/CasosDorados.h"
#include "support/corvanta/BaseCorvanta.h"
#include "tests/exchange/ArnesExporta.h"
#include "tests/exchange/ArnesImporta.h"
#include "tests/exchange/ArnesMayoristas.h"

namespace {

using test::Fila;

class Importa : public test::ImportaBaseTest {
protected:
    void TearDown() override
    {
        data::SetStatementFault({});
        ExportaTest::TearDown();
    }

    bool Usa(const QString& sufijo, const QString& sucursal, const QString& matriz,
             const QList<QPair<QString, QString>>& generales = {})
    {
        return !CreaBase(sufijo, sucursal, matriz, generales).isEmpty();
    }
    bool Existe(const QString& nombre) const { return QFile::exists(Ruta(nombre)); }
    QString EscribeBytes(const QString& nombre, const QByteArray& bytes)
    {
        QFile f(Ruta(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Ruta(nombre);
    }
};

TEST_F(Importa, UnBloqueDeOtraTablaDetieneElArchivoYNadaCambia)
{
    if (!dm || !Usa("lista", "001", "001"))
        return;
    const QString foto = Foto({"clientes", "fun_derechos"});
    const QString archivo = Escribe("Clientes.txt",
        Bloque("clientes", {{"A", {{"numero_cliente", "7"}, {"sucursal", "001"}, {"nombre", "NUEVO"}}}})
        + Bloque("fun_derechos", {{"A", {{"grupo_usuario", "U"}, {"clave", "X"}, {"funcion", "1"}}}}));
    EXPECT_FALSE(ImportaClientes(archivo, false));
    EXPECT_TRUE(salida.Texto().contains("Tabla FUN_DERECHOS no permitida en archivo de Clientes " + archivo))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto({"clientes", "fun_derechos"}), foto);
    EXPECT_TRUE(Existe("Clientes.txt"));
    EXPECT_FALSE(Existe("Clientes.BAK"));
}

// A block's end with no block before it (a file that holds nothing but
// "*FIN*", or whose table and header lines were lost) is refused saying
// so, by its line, not as a table of that name.
TEST_F(Importa, UnFinDeBloqueSinBloqueSeNombraComoTal)
{
    if (!dm || !Usa("lista", "001", "001"))
        return;
    for (const char* texto : {"*FIN*\r\n", "*fin*,3\r\n"}) {
        salida.lineas.clear();
        const QString archivo = EscribeBytes("Clientes.txt", texto);
        EXPECT_FALSE(ImportaClientes(archivo, false));
        EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Fin de bloque \"%1\" sin tabla ni encabezado antes (línea 1) ")
                                                .arg(QString::fromLatin1(texto).trimmed())
                                            + archivo))
            << salida.Texto().toStdString();
        EXPECT_TRUE(Existe("Clientes.txt"));
    }
}

// In the status window the run's last row count ("Importando ... 1 de 10")
// does not outlive the run.
TEST_F(Importa, LaBarraDeEstatusQuedaLimpiaAlTerminar)
{
    if (!dm || !Usa("estatus", "001", "001"))
        return;
    TfrmEstatusExportacion ventana;
    FijaSalidaExporta(nullptr);
    ventana.FijaEstatus("Importando clientes 1 de 10");
    const QString archivo = Escribe("Clientes.txt",
        Bloque("clientes", {{"A", {{"numero_cliente", "7"}, {"sucursal", "001"}, {"nombre", "NUEVO"}}}}));
    EXPECT_TRUE(ImportaClientes(archivo, false));
    FijaSalidaExporta(&salida);
    EXPECT_TRUE(ventana.Memo1->toPlainText().contains("Proceso de importación terminado"))
        << ventana.Memo1->toPlainText().toStdString();
    EXPECT_EQ(ventana.Panel0->text(), "");
}

TEST_F(Importa, EncabezadoEnOtroOrdenOSeparadorNoSeIdentifica)
{
    if (!dm || !Usa("encabezado", "001", "001"))
        return;
    const QString bueno = Bloque("motivos_devolucion", {{"A", {{"cod_motivo", "M"}, {"descripcion", "ROTO"}}}});
    QStringList l = bueno.split("\r\n");
    QStringList h = l[1].split('\t');
    std::swap(h[1], h[2]);
    const QString otroOrden = l[0] + "\r\n" + h.join('\t') + "\r\n" + l.mid(2).join("\r\n");
    QString otroSeparador = bueno;
    otroSeparador.replace('\t', ';');
    for (const QString& texto : {otroOrden, otroSeparador}) {
        salida.lineas.clear();
        const QString archivo = Escribe("MotivosDevolucion.txt", texto);
        EXPECT_FALSE(ImportaMotivosDevolucion(archivo, false));
        EXPECT_TRUE(salida.Texto().contains("Datos no identificados. Verifique el caracter separador que esta "
                                            "programado en la tabla de generales/importación"))
            << salida.Texto().toStdString();
        EXPECT_EQ(V("select count(*) from motivos_devolucion where cod_motivo='M'"), "0");
    }
    // and a last block without its end
    QString sinFin = bueno;
    sinFin.chop(QString("*FIN*\r\n").size());
    EXPECT_FALSE(ImportaMotivosDevolucion(Escribe("MotivosDevolucion.txt", sinFin), false));
    EXPECT_EQ(V("select count(*) from motivos_devolucion where cod_motivo='M'"), "0");
    EXPECT_TRUE(ImportaMotivosDevolucion(Escribe("MotivosDevolucion.txt", bueno), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select descripcion from motivos_devolucion where cod_motivo='M'"), "ROTO");
    EXPECT_TRUE(Existe("MotivosDevolucion.BAK"));
}

TEST_F(Importa, ValoresQueSiguenSiendoValores)
{
    if (!dm || !Usa("valores", "001", "001"))
        return;
    Ej("delete from clientes_grupos");
    Ej("insert into clientes_grupos (num_grupo, nombre) values (1, 'UNO'), (2, 'DOS')");
    // a key that would be a condition: the file stops, nothing is deleted
    EXPECT_FALSE(ImportaClientesGrupos(Escribe("ClientesGrupos.txt",
        Bloque("clientes_grupos", {{"B", {{"num_grupo", "1 or 1=1"}}}})), false));
    EXPECT_EQ(V("select count(*) from clientes_grupos"), "2");
    // an empty number in a key column stops the file, saying where
    const QString clientes = Foto({"clientes"});
    EXPECT_FALSE(ImportaClientes(Escribe("Clientes.txt",
        Bloque("clientes", {{"A", {{"numero_cliente", "9"}, {"sucursal", "001"}, {"nombre", "BIEN"}}},
                            {"A", {{"numero_cliente", ""}, {"sucursal", "001"}, {"nombre", "SIN NUMERO"}}}})), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Valor vacío en columna llave numero_cliente de tabla clientes, línea 4")))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto({"clientes"}), clientes);
    EXPECT_TRUE(Existe("Clientes.txt"));
    // an empty code naming the row (text, or blanks), or an empty date of a
    // key, would make a row of key '' or a statement the server refuses
    const QString tablas = Foto({"articulos_existencias", "motivos_devolucion", "conteos_maestro"});
    const struct {
        const char* caso;
        bool (*importa)(const QString&, bool);
        const char* archivo;
        QString texto;
        const char* mensaje;
    } vacios[] = {
        {"código de artículo", ImportaArticulos, "Articulos.txt",
         Bloque("articulos_existencias",
                {{"A", {{"cod_articulo", ""}, {"sucursal", "001"}, {"precio_venta", "30.75"}, {"existencia", "6"}}}}),
         "Valor vacío en columna llave cod_articulo de tabla articulos_existencias, línea 3"},
        {"motivo en blanco", ImportaMotivosDevolucion, "Motivos.txt",
         Bloque("motivos_devolucion", {{"A", {{"cod_motivo", " "}, {"descripcion", "SIN CLAVE"}}}}),
         "Valor vacío en columna llave cod_motivo de tabla motivos_devolucion, línea 3"},
        {"fecha de un conteo", ImportaConteos, "Conteos.txt",
         Bloque("conteos_maestro", {{"A", {{"sucursal", "001"}, {"fecha", ""}, {"conteo", "1"}, {"estatus", "A"}}}}),
         "Valor vacío en columna llave fecha de tabla conteos_maestro, línea 3"},
    };
    for (const auto& k : vacios) {
        SCOPED_TRACE(k.caso);
        salida.lineas.clear();
        EXPECT_FALSE(k.importa(Escribe(k.archivo, k.texto), false));
        EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(k.mensaje))) << salida.Texto().toStdString();
        EXPECT_TRUE(Existe(k.archivo));
    }
    EXPECT_EQ(Foto({"articulos_existencias", "motivos_devolucion", "conteos_maestro"}), tablas);
    // quotes and backslashes are kept as typed
    EXPECT_TRUE(ImportaClientes(Escribe("Clientes.txt",
        Bloque("clientes", {{"A", {{"numero_cliente", "8"}, {"sucursal", "001"}, {"nombre", "\"O'Brien\""},
                                   {"direccion", "\"C:\\datos\\x\""}}}})), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select nombre from clientes where numero_cliente=8"), "O'Brien");
    EXPECT_EQ(V("select direccion from clientes where numero_cliente=8"), "C:\\datos\\x");
}

// Hundreds of new rows go in as a load file: what they hold arrives as row by
// row; a row the server would refuse refuses the file; a load the server
// will not take leaves the rows to the statements.
TEST_F(Importa, UnLoteGrandeEntraComoRenglonPorRenglon)
{
    if (!dm || !Usa("lote", "001", "001"))
        return;
    Ej("alter table articulos_maestro alter dias_entrega set default 7");
    auto renglones = [](const QString& prefijo, int malo) {
        QList<QPair<QString, Fila>> filas;
        for (int i = 1; i <= 300; ++i) {
            Fila f{{"cod_articulo", prefijo + QString::number(i)}, {"descripcion_corta", "ART " + QString::number(i)},
                   {"cobro_minimo", QString::number(i) + ".25"}, {"dias_entrega", ""}};
            if (i == 2)
                f["descripcion_corta"] = "\"O'Brien\"";
            if (i == 3)
                f["descripcion_larga"] = "\"C:\\datos\\N\\x\"";
            if (i == 4)
                f["descripcion_larga"] = QString::fromUtf8("ÑANDÚ");
            if (i == 5)
                f["dias_entrega"] = "3";
            if (i == malo)
                f["cod_alterno"] = QString(25, 'X');   // wider than the column
            filas.append({"A", f});
        }
        return filas;
    };
    QStringList cargas;
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        if (sql.startsWith("LOAD DATA") || sql.startsWith("Insert into articulos_maestro"))
            cargas << sql.left(9);
        return QString();
    });
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_maestro", renglones("L", 0))), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(cargas, QStringList{"LOAD DATA"});   // no row by statement
    EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo like 'L%'"), "300");
    EXPECT_EQ(V("select descripcion_corta from articulos_maestro where cod_articulo='L2'"), "O'Brien");
    EXPECT_EQ(V("select descripcion_larga from articulos_maestro where cod_articulo='L3'"), "C:\\datos\\N\\x");
    EXPECT_EQ(V("select descripcion_larga from articulos_maestro where cod_articulo='L4'"), QString::fromUtf8("ÑANDÚ"));
    EXPECT_EQ(V("select concat(dias_entrega,'/',cobro_minimo,'/',tipo_articulo,'/',cod_alterno) from articulos_maestro where cod_articulo='L1'"),
              "7/1.25//");
    EXPECT_EQ(V("select dias_entrega from articulos_maestro where cod_articulo='L5'"), "3");
    EXPECT_TRUE(Existe("Articulos.BAK"));

    // one value too wide among 300: the file is refused, that row named
    const QString foto = Foto({"articulos_maestro"});
    EXPECT_FALSE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_maestro", renglones("M", 150))), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(
        "Valor de 25 caracteres, la columna admite 20 (ARTICULOS_MAESTRO, línea 152, columna cod_alterno)")))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto({"articulos_maestro"}), foto);
    EXPECT_TRUE(Existe("Articulos.txt"));

    // the server will not load: the same rows as statements
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.startsWith("LOAD DATA") ? QString("carga no permitida") : QString();
    });
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_maestro", renglones("N", 0))), false))
        << salida.Texto().toStdString();
    data::SetStatementFault({});
    EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo like 'N%'"), "300");
    EXPECT_EQ(V("select concat(dias_entrega,'/',descripcion_corta) from articulos_maestro where cod_articulo='N2'"),
              "7/O'Brien");
}

TEST_F(Importa, FallaCualquierSentenciaDeUnPedidoYNadaQueda)
{
    if (!dm || !Usa("fallas", "002", "001"))
        return;
    Ej("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_movim) values ('TRS','SALIDA','S'), ('TRE','ENTRADA','E')");
    Ej("insert into sucursales (id_sucursal, nombre, op_entrada_traspaso) values ('001','CENTRO','TRE'), ('002','NORTE','')");
    const QString texto =
        Bloque("pedidos_maestro", {{"A", {{"id_pedido", "40"}, {"sucursal", "001"}, {"sucursal_origen", "001"},
                                          {"sucursal_destino", "002"}, {"cod_movimiento", "TRS"}, {"estatus", "C"}}}})
        + Bloque("pedidos_detalle", {{"A", {{"id_pedido", "40"}, {"sucursal", "001"}, {"id_articulo", "1"},
                                            {"codigo_articulo", "A1"}, {"cantidad_pedida", "3"}}},
                                     {"A", {{"id_pedido", "40"}, {"sucursal", "001"}, {"id_articulo", "2"},
                                            {"codigo_articulo", "A2"}, {"cantidad_pedida", "4"}}}});
    const QStringList tablas{"pedidos_maestro", "pedidos_detalle", "pedidos_atributos", "generales"};
    const QString foto = Foto(tablas);
    int total = 0;
    data::SetStatementFault(data::FailNthStatement(1000000, "nunca", &total));
    const QString archivo = Escribe("Pedidos-001.txt", texto);
    ASSERT_TRUE(ImportaPedidos(archivo, true));
    data::SetStatementFault({});
    ASSERT_GT(total, 3);
    for (int k = 1; k <= total; ++k) {
        Ej("delete from pedidos_maestro");
        Ej("delete from pedidos_detalle");
        ASSERT_EQ(Foto(tablas), foto);
        Escribe("Pedidos-001.txt", texto);
        data::SetStatementFault(data::FailNthStatement(k, "falla inyectada"));
        EXPECT_FALSE(ImportaPedidos(archivo, true)) << k;
        data::SetStatementFault({});
        EXPECT_EQ(Foto(tablas), foto) << k;
        EXPECT_TRUE(Existe("Pedidos-001.txt")) << k;
    }
}

TEST_F(Importa, UnaSucursalGuardaLoSuyo)
{
    if (!dm || !Usa("rama", "002", "001", {{"importa_existencia", "N"}}))
        return;
    Ej("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_movim) values ('TRS','SALIDA','S'), ('TRE','ENTRADA','E')");
    Ej("insert into sucursales (id_sucursal, nombre, op_entrada_traspaso) values ('001','CENTRO','TRE'), ('002','NORTE','')");
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('A1','UNO')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, existencia, precio_venta) values ('A1','002',7,10)");
    Ej("insert into pedidos_maestro (id_pedido, sucursal, estatus) values (5, '002', 'A')");
    const QString archivo = Escribe("Articulos.txt", Bloque("articulos_existencias", {
        {"A", {{"cod_articulo", "A1"}, {"sucursal", ""}, {"existencia", "99"}, {"precio_venta", "12.5"}}},
        {"A", {{"cod_articulo", "A1"}, {"sucursal", "003"}, {"existencia", "5"}, {"precio_venta", "30"}}},
        {"A", {{"cod_articulo", "A1"}, {"sucursal", "002"}, {"existencia", "1"}, {"precio_venta", "13"}}}}));
    ASSERT_TRUE(ImportaArticulos(archivo, false)) << salida.Texto().toStdString();
    // the stock stays; the price of a row for every branch comes, that of a
    // row of a branch does not; no row of a third branch
    EXPECT_EQ(V("select concat(existencia,'/',precio_venta) from articulos_existencias where sucursal='002'"), "7/12.5");
    EXPECT_EQ(V("select count(*) from articulos_existencias where sucursal='003'"), "0");

    // customers: only this branch's
    ASSERT_TRUE(ImportaClientes(Escribe("Clientes.txt", Bloque("clientes", {
        {"A", {{"numero_cliente", "3"}, {"sucursal", "001"}, {"nombre", "DE LA MATRIZ"}}},
        {"A", {{"numero_cliente", "4"}, {"sucursal", "002"}, {"nombre", "DE AQUI"}}}})), false));
    EXPECT_EQ(V("select count(*) from clientes where numero_cliente=3"), "0");
    EXPECT_EQ(V("select nombre from clientes where numero_cliente=4 and sucursal='002'"), "DE AQUI");

    // a transfer 001 -> 002 arrives under the next number of 002
    auto pedido = [&](const QString& estatus, const QString& cantidad) {
        return Escribe("Pedidos-001.txt",
            Bloque("pedidos_maestro", {{"A", {{"id_pedido", "40"}, {"sucursal", "001"}, {"sucursal_origen", "001"},
                                              {"sucursal_destino", "002"}, {"cod_movimiento", "TRS"}, {"estatus", estatus}}},
                                       {"A", {{"id_pedido", "41"}, {"sucursal", "001"}, {"sucursal_origen", "001"},
                                              {"sucursal_destino", "003"}, {"cod_movimiento", "TRS"}}}})
            + Bloque("pedidos_detalle", {{"A", {{"id_pedido", "40"}, {"sucursal", "001"}, {"id_articulo", "1"},
                                                {"codigo_articulo", "A1"}, {"cantidad_pedida", cantidad}}},
                                         {"A", {{"id_pedido", "77"}, {"sucursal", "001"}, {"id_articulo", "1"},
                                                {"codigo_articulo", "A1"}, {"cantidad_pedida", "1"}}}}));
    };
    ASSERT_TRUE(ImportaPedidos(pedido("C", "3"), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select concat(id_pedido_origen,'/',id_sucursal_origen,'/',cod_movimiento,'/',estatus) from pedidos_maestro where id_pedido=6 and sucursal='002'"),
              "40/001/TRE/A");
    EXPECT_EQ(V("select count(*) from pedidos_maestro"), "2");   // 41 goes to 003
    EXPECT_EQ(V("select cantidad_pedida from pedidos_detalle where id_pedido=6 and sucursal='002'"), "3");
    EXPECT_EQ(V("select count(*) from pedidos_detalle"), "1");   // order 77 is not here
    // resent: replaced under the same number
    ASSERT_TRUE(ImportaPedidos(pedido("C", "8"), false));
    EXPECT_EQ(V("select cantidad_pedida from pedidos_detalle where id_pedido=6 and sucursal='002'"), "8");
    EXPECT_EQ(V("select count(*) from pedidos_maestro"), "2");
    // closed here: untouched
    Ej("update pedidos_maestro set estatus='C' where id_pedido=6");
    ASSERT_TRUE(ImportaPedidos(pedido("C", "9"), false));
    EXPECT_EQ(V("select cantidad_pedida from pedidos_detalle where id_pedido=6 and sucursal='002'"), "8");
}

// A branch's article file at a head office whose "Matriz" is left blank:
// the rows of the other branch are not stored, and the memo says so and
// why; it counts what was stored, never the lines read.
TEST_F(Importa, ElMemoCuentaLoGuardadoYNombraLoOmitido)
{
    if (!dm || !Usa("sin_matriz", "001", ""))
        return;
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('A1','UNO')");
    QList<QPair<QString, Fila>> renglones;
    for (int i = 0; i < 10; ++i)
        renglones.append({"A", {{"cod_articulo", "A1"}, {"cod_atributo1", QString::number(i)}, {"sucursal", "002"},
                                {"precio_venta", "10"}}});
    const QString texto = Bloque("articulos_existencias", renglones)
                          + Bloque("articulos_maestro", {{"A", {{"cod_articulo", "A2"}, {"descripcion_corta", "DOS"}}}});
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", texto), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select count(*) from articulos_existencias where cod_articulo = 'A1'"), "0");
    EXPECT_TRUE(salida.lineas.contains("10 registros procesados de articulos_existencias, 0 guardados"))
        << salida.Texto().toStdString();
    EXPECT_TRUE(salida.lineas.contains("10 omitidos de articulos_existencias: existencias nuevas de la sucursal 002 y "
                                       "no hay Matriz configurada en generales"))
        << salida.Texto().toStdString();
    EXPECT_TRUE(salida.lineas.contains("1 registros procesados de articulos_maestro, 1 guardados"))
        << salida.Texto().toStdString();
    // the file's last line tells the lines read, not a second count
    const int i = int(salida.lineas.indexOf("Proceso de importación terminado"));
    ASSERT_GT(i, 0) << salida.Texto().toStdString();
    EXPECT_EQ(salida.lineas[i - 1], QString::number(texto.count("\r\n")) + " lineas leidas");
}

// An article's code and descriptions are never cut: one longer than its
// column refuses the file whole, naming its line and column, as any other
// column does (cut to 20, two codes that share their start would become one
// article). The same catalogue again writes nothing and the memo says so.
TEST_F(Importa, ElCatalogoNoSeRecortaYSoloCuentaLoGuardado)
{
    if (!dm || !Usa("recorte", "001", "001"))
        return;
    const QStringList tablas{"articulos_maestro", "articulos_existencias", "categorias_maestro"};
    const auto archivo = [&](const Fila& tercero) {
        QList<QPair<QString, Fila>> r;
        for (int i = 1; i <= 4; ++i)
            r.append({"A", i == 3 ? tercero
                                  : Fila{{"cod_articulo", "\"R" + QString::number(i) + "\""},
                                         {"descripcion_corta", "\"CORTA\""}, {"descripcion_larga", "\"LARGA\""}}});
        return Escribe("Articulos.txt", Bloque("articulos_maestro", r));
    };
    const QString largo300(300, 'L');
    struct Caso {
        const char* nombre;
        Fila fila;
        QString dice;
    } casos[] = {
        {"descripción larga de 300", {{"cod_articulo", "\"R3\""}, {"descripcion_larga", "\"" + largo300 + "\""}},
         "Valor de 300 caracteres, la columna admite 60 (ARTICULOS_MAESTRO, línea 5, columna descripcion_larga)"},
        {"descripción corta de 31", {{"cod_articulo", "\"R3\""}, {"descripcion_corta", "\"" + QString(31, 'C') + "\""}},
         "Valor de 31 caracteres, la columna admite 30 (ARTICULOS_MAESTRO, línea 5, columna descripcion_corta)"},
        {"código de 21", {{"cod_articulo", "\"ABCDEFGHIJKLMNOPQRST1\""}},
         "Valor de 21 caracteres, la columna admite 20 (ARTICULOS_MAESTRO, línea 5, columna cod_articulo)"},
        {"proveedor de 10", {{"cod_articulo", "\"R3\""}, {"cod_provedor", "\"PROVEEDOR1\""}},
         "Valor de 10 caracteres, la columna admite 6 (ARTICULOS_MAESTRO, línea 5, columna cod_provedor)"},
    };
    for (const Caso& caso : casos) {
        const QString foto = Foto(tablas);
        salida.lineas.clear();
        const QString ruta = archivo(caso.fila);
        EXPECT_FALSE(ImportaArticulos(ruta, false)) << caso.nombre;
        EXPECT_TRUE(salida.Texto().contains(caso.dice)) << caso.nombre << "\n"
                                                                                   << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto) << caso.nombre;
        EXPECT_TRUE(QFile::exists(ruta)) << caso.nombre;
    }
    // the workbook the same: a combined sheet, a description of 61
    files::Workbook libro;
    libro.sheets.append({"Articulos_maestro", {
        {files::Cell::Text("Operacion"), files::Cell::Text("cod_articulo"), files::Cell::Text("cod_atributo1"),
         files::Cell::Text("descripcion_larga"), files::Cell::Text("precio_venta")},
        {files::Cell::Text("A"), files::Cell::Text("R9"), files::Cell::Text(""), files::Cell::Text(QString(61, 'W')),
         files::Cell::Number(5)}}});
    QString error;
    ASSERT_TRUE(files::WriteWorkbook(Ruta("Articulos.xlsx"), libro, error)) << error.toStdString();
    salida.lineas.clear();
    const QString foto = Foto(tablas);
    EXPECT_FALSE(ImportaArticulos(Ruta("Articulos.xlsx"), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Valor de 61 caracteres, la columna admite 60 (ARTICULOS_MAESTRO, línea 2, columna descripcion_larga)")))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto(tablas), foto);

    // a whole file: every row stored; again, none written and none told as stored
    const Fila bien{{"cod_articulo", "\"R3\""}, {"descripcion_corta", "\"CORTA\""}, {"descripcion_larga", "\"" + QString(60, 'L') + "\""}};
    salida.lineas.clear();
    ASSERT_TRUE(ImportaArticulos(archivo(bien), false)) << salida.Texto().toStdString();
    EXPECT_TRUE(salida.lineas.contains("4 registros procesados de articulos_maestro, 4 guardados")) << salida.Texto().toStdString();
    EXPECT_EQ(V("select length(descripcion_larga) from articulos_maestro where cod_articulo='R3'"), "60");
    const QString guardado = Foto(tablas);
    salida.lineas.clear();
    ASSERT_TRUE(ImportaArticulos(archivo(bien), false)) << salida.Texto().toStdString();
    EXPECT_TRUE(salida.lineas.contains("4 registros procesados de articulos_maestro, 0 guardados, 4 sin cambio"))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto(tablas), guardado);
    // one row changed: one stored
    Ej("update articulos_maestro set descripcion_corta='OTRA' where cod_articulo='R2'");
    salida.lineas.clear();
    ASSERT_TRUE(ImportaArticulos(archivo(bien), false)) << salida.Texto().toStdString();
    EXPECT_TRUE(salida.lineas.contains("4 registros procesados de articulos_maestro, 1 guardados, 3 sin cambio"))
        << salida.Texto().toStdString();
}

TEST_F(Importa, TablaDeCasos)
{
    if (!dm || !Usa("casos", "001", "001", {{"importa_password_usuarios", "N"}}))
        return;
    Ej("insert into articulos_existencias (cod_articulo, sucursal, existencia) values ('P1','001',0.0004), ('P2','001',0.002)");
    Ej("insert into articulos_maestro (cod_articulo) values ('P1'), ('P2')");
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos1.txt", Bloque("articulos_existencias", {
        {"B", {{"cod_articulo", "P1"}, {"sucursal", "001"}}},
        {"B", {{"cod_articulo", "P2"}, {"sucursal", "001"}}},
        {"A", {{"cod_articulo", "P3"}, {"sucursal", "001"}, {"precio_venta", "25.50"}}}})), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select count(*) from articulos_existencias where cod_articulo='P1'"), "0");
    EXPECT_EQ(V("select count(*) from articulos_existencias where cod_articulo='P2'"), "1");
    EXPECT_TRUE(salida.Texto().contains("No se permite eliminar artículo P2 Suc. 001. Tiene existencia"));
    EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo='P3'"), "25.5");
    // one 'D' journal, one line 0 -> 25.50, and the notice
    EXPECT_EQ(V("select count(*) from importacion_cambios_precios_maestro where tipo_cambio='D'"), "1");
    EXPECT_EQ(V("select concat(precio_anterior,'>',nuevo_precio) from importacion_cambios_precios_detalle"), "0>25.5");
    EXPECT_TRUE(salida.Texto().contains("Pulse F2 para consultar el cambio de precios del: "));
    // a second file in the same minute adds to the same journal, unreviewed again
    // (the journal's minute is the server's: the first one's is moved to the
    // minute the second will read, away from its last seconds, so a slow
    // machine crossing a minute between the two files changes nothing)
    if (V("select second(now())").toInt() >= 55)
        QTest::qWait((61 - V("select second(now())").toInt()) * 1000);
    Ej("update importacion_cambios_precios_maestro set revisado='S', "
       "fecha_cambio=date_format(now(), '%Y-%m-%d %H:%i:00')");
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos2.txt", Bloque("articulos_existencias", {
        {"A", {{"cod_articulo", "P3"}, {"sucursal", "001"}, {"precio_venta", "26"}}}})), false));
    EXPECT_EQ(V("select count(*) from importacion_cambios_precios_maestro"), "1");
    EXPECT_EQ(V("select revisado from importacion_cambios_precios_maestro"), "N");

    // float keys to three decimals
    Ej("insert into importacion_rangos_promociones (cod_provedor, precio_inferior, precio_superior) values ('PR', 12.3464, 1)");
    ASSERT_TRUE(ImportaProveedores(Escribe("proveedores.txt", Bloque("importacion_rangos_promociones", {
        {"A", {{"cod_provedor", "PR"}, {"precio_inferior", "12.3456"}, {"precio_superior", "2"}}},
        {"A", {{"cod_provedor", "PR"}, {"precio_inferior", "12.3449"}, {"precio_superior", "3"}}}})), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select group_concat(precio_superior order by precio_superior) from importacion_rangos_promociones"), "2,3");

    // a user's password stays; a new one comes with the file's
    Ej("insert into fun_usuarios (clave_usuario, clave_secreta, nombre) values ('U1','LOCAL','ANA')");
    ASSERT_TRUE(ImportaUsuarios(Escribe("funUsuarios.txt", Bloque("fun_usuarios", {
        {"A", {{"clave_usuario", "U1"}, {"clave_secreta", "REMOTA"}, {"nombre", "ANA M"}}},
        {"A", {{"clave_usuario", "U2"}, {"clave_secreta", "NUEVA"}, {"nombre", "LUIS"}}}})), false));
    EXPECT_EQ(V("select concat(clave_secreta,'/',nombre) from fun_usuarios where clave_usuario='U1'"), "LOCAL/ANA M");
    EXPECT_EQ(V("select clave_secreta from fun_usuarios where clave_usuario='U2'"), "NUEVA");

    // "TAB" is a tab; what one end sends the other receives
    ASSERT_TRUE(ImportaGenerales(Escribe("Generales.txt", Bloque("generales", {
        {"A", {{"autoinc", V("select autoinc from generales")}, {"numero_sucursal", "001"}, {"sucursal_matriz", "001"},
               {"importa_separador", "TAB"}, {"importa_password_usuarios", "N"}}}})), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select hex(importa_separador) from generales"), "09");
    ASSERT_TRUE(ImportaProcesosConcentrador(Escribe("ConcentradorProcesos.txt", Bloque("concentrador_procesos", {
        {"A", {{"tabla", "CLIENTES"}, {"proceso", "E"}, {"sucursal_origen", "001"}, {"sucursal_destino", "002"}}}})), false));
    EXPECT_EQ(V("select proceso from concentrador_procesos"), "R");
}

// A row must bring as many fields as its header: a spreadsheet that drops
// the empty fields at a row's end, or a cut row, would set the missing
// columns to 0 or empty.
TEST_F(Importa, RenglonCortoOLargoDetieneElArchivo)
{
    if (!dm || !Usa("campos", "001", "001"))
        return;
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, descripcion_larga) values ('E1','CORTA','LARGA')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, existencia, precio_venta, costo_promedio, minimo, maximo) "
       "values ('E1','001',8,25,12,1,20)");
    const QStringList tablas{"articulos_maestro", "articulos_existencias"};
    const QString foto = Foto(tablas);
    const QString existencias = Bloque("articulos_existencias", {
        {"A", {{"cod_articulo", "E0"}, {"sucursal", "001"}, {"precio_venta", "5"}}},
        {"A", {{"cod_articulo", "E1"}, {"sucursal", "001"}, {"existencia", "8"}, {"precio_venta", "30"}}}});
    const QString maestro = Bloque("articulos_maestro", {
        {"A", {{"cod_articulo", "E1"}, {"descripcion_corta", "NUEVA"}, {"descripcion_larga", "NUEVA LARGA"}}}});
    const int nExistencias = existencias.split("\r\n")[1].count('\t') + 1;
    const int nMaestro = maestro.split("\r\n")[1].count('\t') + 1;
    // the row of line `linea` of `bloque` made `campos` fields long
    auto cambia = [](const QString& bloque, int linea, int campos) {
        QStringList l = bloque.split("\r\n");
        QStringList f = l[linea - 1].split('\t');
        while (f.size() > campos)
            f.removeLast();
        while (f.size() < campos)
            f << "9";
        l[linea - 1] = f.join('\t');
        return l.join("\r\n");
    };
    const struct {
        QString texto;
        QString mensaje;
    } casos[] = {
        {cambia(existencias, 4, 4), QString("Renglón con 4 campos, se esperaban %1 (ARTICULOS_EXISTENCIAS, línea 4)").arg(nExistencias)},
        {cambia(existencias, 3, nExistencias + 1),
         QString("Renglón con %1 campos, se esperaban %2 (ARTICULOS_EXISTENCIAS, línea 3)").arg(nExistencias + 1).arg(nExistencias)},
        {cambia(existencias, 4, 1), QString("Renglón con 1 campos, se esperaban %1 (ARTICULOS_EXISTENCIAS, línea 4)").arg(nExistencias)},
        {existencias + cambia(maestro, 3, 2),
         QString("Renglón con 2 campos, se esperaban %1 (ARTICULOS_MAESTRO, línea 8)").arg(nMaestro)},
    };
    for (const auto& caso : casos) {
        salida.lineas.clear();
        EXPECT_FALSE(ImportaArticulos(Escribe("Articulos.txt", caso.texto), false));
        EXPECT_TRUE(salida.Texto().contains(caso.mensaje)) << caso.mensaje.toStdString() << "\n" << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
        EXPECT_TRUE(Existe("Articulos.txt"));
    }
    // whole rows are applied; a header with columns this table lacks
    // passes, and its rows carry them too
    QString extra = existencias;
    extra.replace("\t" + existencias.split("\r\n")[1].split('\t').last() + "\r\n",
                  "\t" + existencias.split("\r\n")[1].split('\t').last() + "\tcolumna_nueva\r\n");
    QStringList l = extra.split("\r\n");
    l[2] += "\tX";
    l[3] += "\tY";
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", l.join("\r\n")), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select concat(existencia,'/',precio_venta) from articulos_existencias where cod_articulo='E1'"), "8/30");

    // a sheet leaves out the empty cells at a row's end, but a value under
    // no column of its header is refused
    files::Workbook libro;
    libro.sheets.append({"motivos_devolucion", {
        {files::Cell::Text("Operacion"), files::Cell::Text("cod_motivo"), files::Cell::Text("descripcion")},
        {files::Cell::Text("A"), files::Cell::Text("7")},
        {files::Cell::Text("A"), files::Cell::Text("8"), files::Cell::Text("DOS"), files::Cell::Empty(), files::Cell::Text("SOBRA")}}});
    QString error;
    ASSERT_TRUE(files::WriteWorkbook(Ruta("Motivos.xlsx"), libro, error)) << error.toStdString();
    const QString motivos = Foto({"motivos_devolucion"});
    salida.lineas.clear();
    EXPECT_FALSE(ImportaMotivosDevolucion(Ruta("Motivos.xlsx"), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Renglón con 5 campos, se esperaban 3 (MOTIVOS_DEVOLUCION, línea 3)")))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto({"motivos_devolucion"}), motivos);
    libro.sheets[0].rows[2].removeLast();
    ASSERT_TRUE(files::WriteWorkbook(Ruta("Motivos.xlsx"), libro, error)) << error.toStdString();
    ASSERT_TRUE(ImportaMotivosDevolucion(Ruta("Motivos.xlsx"), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select group_concat(concat(cod_motivo,'/',descripcion) order by cod_motivo) from motivos_devolucion where cod_motivo in ('7','8')"),
              "7/,8/DOS");
}

// The export closes every block with its count and the file with an end
// line; a file cut after a block is refused whole. A file of the earlier
// form (bare "*FIN*", no end line) is still read.
TEST_F(Importa, ArchivoCortadoDespuesDeUnBloqueNoSeAplica)
{
    if (!dm)
        return;
    ASSERT_TRUE(ExportaArticulos(0, "A", "A", "B", "TODAS", "TODAS", false, false, false, 0)) << salida.Texto().toStdString();
    const QString completo = files::FromWindows1252(Archivo("Articulos.txt"));
    ASSERT_TRUE(completo.contains(QRegularExpression("\r\n\\*FIN ARCHIVO\\*\t5\t\\d+\r\n$"))) << completo.toStdString();
    ASSERT_TRUE(Usa("cortado", "001", "001"));
    const QStringList tablas{"articulos_maestro", "articulos_existencias", "articulos_componentes"};
    const QString foto = Foto(tablas);
    // cut right after each block's end, and right before the end line
    QList<qsizetype> cortes;
    for (qsizetype i = completo.indexOf("*FIN*\t"); i >= 0; i = completo.indexOf("*FIN*\t", i + 1))
        cortes << completo.indexOf("\r\n", i) + 2;
    ASSERT_EQ(cortes.size(), 5);
    for (const qsizetype corte : cortes) {
        salida.lineas.clear();
        EXPECT_FALSE(ImportaArticulos(Escribe("Articulos.txt", completo.left(corte)), false)) << corte;
        EXPECT_TRUE(salida.Texto().contains("Archivo incompleto " + Ruta("Articulos.txt"))) << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
        EXPECT_TRUE(Existe("Articulos.txt"));
    }
    // a row taken out of a block, or an end line that does not add up
    QStringList l = completo.split("\r\n");
    const int fila = l.indexOf(QRegularExpression("^A\t\"A1\".*")), fin = l.indexOf(QRegularExpression("^\\*FIN ARCHIVO\\*.*"));
    ASSERT_GT(fila, 0);
    QStringList sinFila = l;
    sinFila.removeAt(fila);
    QStringList otroFin = l;
    otroFin[fin] = "*FIN ARCHIVO*\t5\t1";
    QStringList despues = l;
    despues.insert(fin + 1, "CLIENTES");
    for (const QStringList& malo : {sinFila, otroFin, despues}) {
        salida.lineas.clear();
        EXPECT_FALSE(ImportaArticulos(Escribe("Articulos.txt", malo.join("\r\n")), false));
        EXPECT_TRUE(salida.Texto().contains("Archivo incompleto") || salida.Texto().contains("después del fin de archivo"))
            << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
    }
    // the earlier form: bare ends, no end line, as files written before
    QString anterior = completo;
    anterior.replace(QRegularExpression("\\*FIN\\*\t\\d+\r\n"), "*FIN*\r\n");
    anterior.remove(QRegularExpression("\\*FIN ARCHIVO\\*[^\r]*\r\n"));
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", anterior), false)) << salida.Texto().toStdString();
    const QString deAnterior = Foto(tablas);
    EXPECT_NE(deAnterior, foto);
    // and the whole file of the counted form gives the same
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", completo), false)) << salida.Texto().toStdString();
    EXPECT_EQ(Foto(tablas), deAnterior);
    EXPECT_TRUE(Existe("Articulos.BAK"));
}

// A counted file cut at any byte is refused whole: an end line cut right
// after "*FIN*" or after its separator is no end of the earlier form. Cut
// only in its last line end (after the CR, or before it) the file is whole:
// its end line names both counts.
TEST_F(Importa, ArchivoContadoCortadoEnCualquierByteNoSeAplica)
{
    if (!dm || !Usa("cada_byte", "001", "001"))
        return;
    QString texto;
    for (const auto& [uno, dos] : {std::pair("W", "X"), std::pair("Y", "Z")})
        texto += Bloque("motivos_devolucion", {{"A", {{"cod_motivo", uno}, {"descripcion", "UNO"}}},
                                               {"A", {{"cod_motivo", dos}, {"descripcion", "DOS"}}}})
                     .replace("*FIN*\r\n", "*FIN*\t2\r\n");
    const QByteArray completo = files::ToWindows1252(texto + "*FIN ARCHIVO*\t2\t4\r\n");
    const QString cuantos = "select count(*) from motivos_devolucion where cod_motivo in ('W','X','Y','Z')";
    QList<qsizetype> tomados;
    // (cut of its last line end only: whole)
    for (qsizetype corte = 0; corte + 2 < completo.size(); ++corte)
        if (ImportaMotivosDevolucion(EscribeBytes("Motivos.txt", completo.left(corte)), false) || !Existe("Motivos.txt"))
            tomados << corte;
    EXPECT_TRUE(tomados.isEmpty()) << "cortes tomados por completos: " << QDebug::toString(tomados).toStdString();
    EXPECT_EQ(V(cuantos), "0");
    ASSERT_TRUE(ImportaMotivosDevolucion(EscribeBytes("Motivos.txt", completo), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V(cuantos), "4");
}

// The end line of a counted file names its blocks and rows, both checked
// against what was read: without its last line break it is still whole
// (no cut of it can match both counts). A bare "*FIN*" of the earlier form
// without its line break may have been cut and is still refused.
TEST_F(Importa, FinDeArchivoContadoSinSaltoFinal)
{
    if (!dm || !Usa("sin_salto", "001", "001"))
        return;
    const QString bloque = Bloque("motivos_devolucion", {{"A", {{"cod_motivo", "S"}, {"descripcion", "UNO"}}},
                                                         {"A", {{"cod_motivo", "T"}, {"descripcion", "DOS"}}}});
    const QString cuantos = "select count(*) from motivos_devolucion where cod_motivo in ('S','T')";
    const QString contado = QString(bloque).replace("*FIN*\r\n", "*FIN*\t2\r\n");
    for (const QString& malo : {contado + "*FIN ARCHIVO*\t1\t3", contado + "*FIN ARCHIVO*\t1", QString(bloque).chopped(2)}) {
        salida.lineas.clear();
        EXPECT_FALSE(ImportaMotivosDevolucion(EscribeBytes("Motivos.txt", files::ToWindows1252(malo)), false))
            << malo.toStdString();
        EXPECT_TRUE(salida.Texto().contains("Archivo incompleto")) << salida.Texto().toStdString();
        EXPECT_EQ(V(cuantos), "0");
        EXPECT_TRUE(Existe("Motivos.txt"));
    }
    salida.lineas.clear();
    ASSERT_TRUE(ImportaMotivosDevolucion(EscribeBytes("Motivos.txt", files::ToWindows1252(contado + "*FIN ARCHIVO*\t1\t2")),
                                         false))
        << salida.Texto().toStdString();
    EXPECT_EQ(V(cuantos), "2");
}

// After "*FIN*" only the separator and a count that fits may come.
TEST_F(Importa, FinDeBloqueQueNoEsUnaCuentaDetieneElArchivo)
{
    if (!dm || !Usa("fin_garabato", "001", "001"))
        return;
    const QString bloque = Bloque("motivos_devolucion", {{"A", {{"cod_motivo", "G"}, {"descripcion", "UNO"}}}});
    for (const QString fin : {"*FIN*\t-1", "*FIN*\tabc", "*FIN*\t99999999999999999999", "*FIN*XYZ", "*FIN*\t"}) {
        salida.lineas.clear();
        QString texto = bloque;
        EXPECT_FALSE(ImportaMotivosDevolucion(Escribe("Motivos.txt", texto.replace("*FIN*\r\n", fin + "\r\n")), false))
            << fin.toStdString();
        EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Fin de bloque no válido \"") + fin
                                            + "\" (MOTIVOS_DEVOLUCION, línea 4)"))
            << salida.Texto().toStdString();
        EXPECT_EQ(V("select count(*) from motivos_devolucion where cod_motivo='G'"), "0");
        EXPECT_TRUE(Existe("Motivos.txt"));
    }
}

// A file with no block, whatever its kind, is refused and keeps its name:
// it may be a copy that has not been written yet.
TEST_F(Importa, ArchivoSinBloquesNoSeTomaPorImportado)
{
    if (!dm || !Usa("vacio", "001", "001"))
        return;
    const struct {
        const char* nombre;
        QByteArray bytes;
        bool (*importa)(const QString&, bool);
    } casos[] = {
        {"Articulos.txt", "", ImportaArticulos},
        {"Articulos.txt", "\r\n   \r\n\t\r\n", ImportaArticulos},
        {"Articulos.txt", "*FIN ARCHIVO*\t0\t0\r\n", ImportaArticulos},
        {"PXE00001.DAT", "", ImportaPedidos},
    };
    for (const auto& c : casos) {
        salida.lineas.clear();
        const QString archivo = EscribeBytes(c.nombre, c.bytes);
        EXPECT_FALSE(c.importa(archivo, false)) << c.nombre << " " << c.bytes.toStdString();
        EXPECT_TRUE(salida.lineas.contains(QString::fromUtf8("Archivo vacío: ") + archivo)) << salida.Texto().toStdString();
        EXPECT_TRUE(Existe(c.nombre)) << c.bytes.toStdString();
    }
}

TEST_F(Importa, ArchivoQueNoEstaEnWindows1252)
{
    if (!dm || !Usa("codificacion", "001", "001"))
        return;
    const QString texto = Bloque("motivos_devolucion", {{"A", {{"cod_motivo", "M"}, {"descripcion", QString::fromUtf8("PIÑA")}}}});
    QByteArray utf16(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2);
    // letters Windows-1252 lacks: stored they would read "Ð–" and "âœ“"
    const QString ajeno = Bloque("motivos_devolucion", {{"A", {{"cod_motivo", "M"}, {"descripcion", QString::fromUtf8("CAJA Ж")}}},
                                                        {"A", {{"cod_motivo", "N"}, {"descripcion", QString::fromUtf8("LISTO ✓")}}}});
    const struct {
        const char* caso;
        QByteArray bytes;
    } casos[] = {
        {"UTF-8", texto.toUtf8()},
        {"UTF-8 fuera de Windows-1252", ajeno.toUtf8()},
        {"UTF-8 con marca", "\xEF\xBB\xBF" + texto.toUtf8()},
        {"UTF-16 con marca", "\xFF\xFE" + utf16},
        {"UTF-16 sin marca", utf16},
    };
    const QString foto = Foto({"motivos_devolucion"});
    for (const auto& c : casos) {
        salida.lineas.clear();
        const QString archivo = EscribeBytes("MotivosDevolucion.txt", c.bytes);
        EXPECT_FALSE(ImportaMotivosDevolucion(archivo, false)) << c.caso;
        EXPECT_EQ(salida.lineas.filter(QRegularExpression(QString::fromUtf8("^El archivo no está en Windows-1252 \\(línea \\d+: .*\\) ")
                                                          + QRegularExpression::escape(archivo) + "$")).size(), 1)
            << c.caso << "\n" << salida.Texto().toStdString();
        EXPECT_EQ(Foto({"motivos_devolucion"}), foto) << c.caso;
        EXPECT_TRUE(Existe("MotivosDevolucion.txt"));
    }
    // the same text in Windows-1252
    ASSERT_TRUE(ImportaMotivosDevolucion(Escribe("MotivosDevolucion.txt", texto), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select descripcion from motivos_devolucion where cod_motivo='M'"), QString::fromUtf8("PIÑA"));
    // a UTF-8 mark that only ASCII follows marks nothing this reader reads
    // otherwise: it is dropped
    const QString ascii = Bloque("motivos_devolucion", {{"A", {{"cod_motivo", "K"}, {"descripcion", "PINA"}}}});
    ASSERT_TRUE(ImportaMotivosDevolucion(EscribeBytes("MotivosDevolucion.txt", "\xEF\xBB\xBF" + files::ToWindows1252(ascii)),
                                         false))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select descripcion from motivos_devolucion where cod_motivo='K'"), "PINA");
}

// Names of a hardware catalogue in honest Windows-1252, whose pairs happen
// to be well-formed UTF-8 ("É®", "Ø½", "É" before a no-break blank), leave
// in the export's file and come back whole at the other branch.
TEST_F(Importa, NombresEnWindows1252VanYVuelven)
{
    // a database of its own: the export tests share theirs
    if (!dm || !Usa("ida_origen", "001", "001"))
        return;
    const QStringList nombres{QString::fromUtf8("CODO Ø½"), QString::fromUtf8("CAFÉ®"),
                              QString::fromUtf8("“DON JOSÉ”"), QString::fromUtf8("JOSÉ\u00A0PÉREZ")};
    const QStringList codigos{"A1", "A2", "C1"};
    for (int i = 0; i < codigos.size(); ++i)
        Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('" + codigos[i] + "', "
           + data::Quote(nombres[i]) + ")");
    ASSERT_TRUE(ExportaArticulos(0, "A", "A", "D", "TODAS", "TODAS", false, false, false, 0)) << salida.Texto().toStdString();
    const QByteArray archivo = Archivo("Articulos.txt");
    ASSERT_TRUE(archivo.contains("CAF\xC9\xAE")) << archivo.toStdString();
    ASSERT_TRUE(Usa("ida_vuelta", "002", "001"));
    salida.lineas.clear();
    ASSERT_TRUE(ImportaArticulos(EscribeBytes("Articulos.txt", archivo), false)) << salida.Texto().toStdString();
    for (int i = 0; i < codigos.size(); ++i)
        EXPECT_EQ(V("select descripcion_corta from articulos_maestro where cod_articulo='" + codigos[i] + "'"), nombres[i]);
    // the fourth name in a file of its own, the only non-ASCII in it
    salida.lineas.clear();
    const QString texto = Bloque("motivos_devolucion", {{"A", {{"cod_motivo", "N"}, {"descripcion", nombres[3]}}}});
    ASSERT_TRUE(ImportaMotivosDevolucion(Escribe("MotivosDevolucion.txt", texto), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select descripcion from motivos_devolucion where cod_motivo='N'"), nombres[3]);
    // the same file with one more name written in UTF-8 is refused, naming it
    salida.lineas.clear();
    const QString ruta = EscribeBytes("MotivosDevolucion.txt", files::ToWindows1252(texto).replace(
        "*FIN*", "A\tP\tPI\xC3\x91" "A\t\r\n*FIN*"));
    EXPECT_FALSE(ImportaMotivosDevolucion(ruta, false));
    EXPECT_TRUE(salida.lineas.contains(QString::fromUtf8("El archivo no está en Windows-1252 (línea 4: \"Ã‘\", que en UTF-8 es \"Ñ\") ")
                                       + ruta)) << salida.Texto().toStdString();
}

// A garbled first line is not read on, and what a message quotes of the
// file is cut.
TEST_F(Importa, LoQueElMensajeCitaDelArchivoSeCorta)
{
    if (!dm || !Usa("citas", "001", "001"))
        return;
    salida.lineas.clear();
    const QString archivo = EscribeBytes("Clientes.txt", QByteArray(5 << 20, 'X') + "\r\n");
    EXPECT_FALSE(ImportaClientes(archivo, false));
    EXPECT_TRUE(salida.lineas.contains(QString::fromUtf8("Línea 1 demasiado larga para un nombre de tabla ") + archivo))
        << salida.Texto().left(2000).toStdString();
    EXPECT_LT(salida.Texto().size(), 2000);
    // a name that is not allowed, a value that is not a number
    salida.lineas.clear();
    EXPECT_FALSE(ImportaClientes(Escribe("Clientes.txt", QString(70, 'Y') + "\r\nOperacion\r\n*FIN*\r\n"), false));
    EXPECT_TRUE(salida.Texto().contains("Tabla " + QString(60, 'Y') + QChar(0x2026) + " no permitida en archivo de Clientes"))
        << salida.Texto().toStdString();
    salida.lineas.clear();
    EXPECT_FALSE(ImportaClientes(Escribe("Clientes.txt", Bloque("clientes", {{"A", {{"numero_cliente", "7"}, {"sucursal", "001"},
        {"limite_credito1", QString(100000, '9') + "X"}}}})), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Valor no válido \"") + QString(60, '9') + QChar(0x2026)
                                        + "\" en tabla clientes, línea 3, columna limite_credito1"))
        << salida.Texto().left(2000).toStdString();
    EXPECT_LT(salida.Texto().size(), 2000);
}

// An amount or count beyond what its column holds is a bad value like any
// other: the file stops, saying where.
TEST_F(Importa, ImporteQueNoCabeEnSuColumna)
{
    if (!dm || !Usa("rangos", "001", "001"))
        return;
    const QStringList tablas{"articulos_existencias", "articulos_maestro"};
    const QString foto = Foto(tablas);
    const struct {
        QString columna, valor;
    } casos[] = {
        {"precio_venta", "1e308"},
        {"precio_venta", "-12345678901234567890"},
        {"piezas_por_empaque", "99999999999999999999"},
        {"piezas_por_empaque", "70000"},
        // an exponent is no figure a shop writes: "1e3" would store 1000
        {"precio_venta", "1e3"},
        {"precio_venta", "1E+2"},
        {"piezas_por_empaque", "1e1"},
    };
    for (const auto& c : casos) {
        salida.lineas.clear();
        EXPECT_FALSE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_existencias", {
            {"A", {{"cod_articulo", "R1"}, {"sucursal", "001"}, {c.columna, c.valor}}}})), false)) << c.valor.toStdString();
        EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Valor no válido \"") + c.valor
                                            + "\" en tabla articulos_existencias, línea 3, columna " + c.columna))
            << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
    }
    // in a batch of new rows, which goes in by a load file
    QList<QPair<QString, Fila>> filas;
    for (int i = 1; i <= 100; ++i)
        filas.append({"A", {{"cod_articulo", "R" + QString::number(i)}, {"cobro_minimo", i == 70 ? "1e20" : "1"}}});
    EXPECT_FALSE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_maestro", filas)), false));
    EXPECT_EQ(Foto(tablas), foto);
    // what fits comes
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_existencias", {
        {"A", {{"cod_articulo", "R1"}, {"sucursal", "001"}, {"precio_venta", "999999999.99"}, {"piezas_por_empaque", "32767"}}}})), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select concat(precio_venta,'/',piezas_por_empaque) from articulos_existencias where cod_articulo='R1'"),
              "999999999.99/32767");
}

// An article code names its picture file (folder + code + ".jpg"): a code
// that leads out of the folder stops the file, saying where, and nothing of
// it is applied.
TEST_F(Importa, CodigoDeArticuloQueSaleDeLaCarpetaDeImagenes)
{
    if (!dm || !Usa("rutas", "001", "001"))
        return;
    const QStringList tablas{"articulos_existencias", "articulos_maestro"};
    const QString foto = Foto(tablas);
    const QString mensaje = QString::fromUtf8("Código de artículo no permite usar \"/\", \"\\\" ni \"..\": ");
    const struct {
        QString codigo, tabla, donde;
    } casos[] = {
        {"../../../../otro/x1", "articulos_maestro", "(ARTICULOS_MAESTRO, línea 4)"},
        {"..\\x1", "articulos_existencias", "(ARTICULOS_EXISTENCIAS, línea 4)"},
        {"X..", "articulos_maestro", "(ARTICULOS_MAESTRO, línea 4)"},
    };
    for (const auto& c : casos) {
        salida.lineas.clear();
        const QString columna = c.tabla == "articulos_maestro" ? "descripcion_corta" : "sucursal";
        EXPECT_FALSE(ImportaArticulos(Escribe("Articulos.txt", Bloque(c.tabla, {
            {"A", {{"cod_articulo", "BUENO"}, {columna, "001"}, {"precio_venta", "1"}}},
            {"A", {{"cod_articulo", c.codigo}, {columna, "001"}, {"precio_venta", "1"}}}})), false)) << c.codigo.toStdString();
        EXPECT_TRUE(salida.Texto().contains(mensaje + "\"" + c.codigo + "\" " + c.donde))
            << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
        EXPECT_TRUE(Existe("Articulos.txt"));
    }
}

// The till's automatic import leaves a file beyond its size setting to an
// import by hand.
TEST_F(Importa, LaImportacionAutomaticaTieneUnLimiteDeTamano)
{
    if (!dm || !Usa("limite", "001", "001"))
        return;
    QTemporaryDir trabajo;
    struct Restaura {
        QString trabajo = gDirectorioTrabajo, configuracion = gArchivoConfiguracion;
        ~Restaura()
        {
            gDirectorioTrabajo = trabajo;
            gArchivoConfiguracion = configuracion;
        }
    } restaura;
    gDirectorioTrabajo = trabajo.path() + "/";
    gArchivoConfiguracion = trabajo.path() + "/CORVANTASQL.INI";
    QFile ini(gArchivoConfiguracion);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Parametros]\r\nMaxMBImportacionAutomatica=1\r\n");
    ini.close();
    Ej("delete from importacion_automatica");
    Ej("insert into importacion_automatica (id_proceso, tabla, nombre_archivo) values ('I','CLIENTES','Clientes*.txt')");
    test::Otorga(664, true);
    QStatusBar barra;
    for (int i = 0; i < 3; ++i)
        barra.addWidget(new QLabel(&barra));
    // more than 1 MB of whole rows
    QList<QPair<QString, Fila>> filas;
    for (int i = 10001; i <= 16000; ++i)
        filas.append({"A", {{"numero_cliente", QString::number(i)}, {"sucursal", "001"}, {"nombre", QString(60, 'N')},
                               {"direccion", QString(60, 'D')}, {"colonia", QString(60, 'C')}}});
    const QString grande = Escribe("Clientes1.txt", Bloque("clientes", filas));
    ASSERT_GT(QFileInfo(grande).size(), 1 << 20);
    Escribe("Clientes2.txt", Bloque("clientes", {{"A", {{"numero_cliente", "9001"}, {"sucursal", "001"}, {"nombre", "CHICO"}}}}));
    EjecutaImportacionAutomatica(false, "00", &barra);
    EXPECT_TRUE(Existe("Clientes1.txt"));
    EXPECT_TRUE(Existe("Clientes2.BAK"));
    EXPECT_EQ(V("select count(*) from clientes where numero_cliente between 10001 and 16000"), "0");
    EXPECT_EQ(V("select nombre from clientes where numero_cliente=9001"), "CHICO");
    // the log names what each file brought
    QFile bitacora(ArchivoBitacora(AhoraReloj()));
    ASSERT_TRUE(bitacora.open(QIODevice::ReadOnly));
    EXPECT_TRUE(files::FromWindows1252(bitacora.readAll())
                    .contains(QString::fromUtf8("Importación automática: ") + Ruta("Clientes2.txt") + ": 1 registros importados"));
    // by hand it goes in
    ASSERT_TRUE(ImportaClientes(grande, false)) << salida.Texto().left(2000).toStdString();
    EXPECT_EQ(V("select count(*) from clientes where numero_cliente between 10001 and 16000"), "6000");
}

TEST_F(Importa, LibroXlsComoElTextoYHojaCombinada)
{
    if (!dm || !Usa("libros", "001", "001"))
        return;
    // a workbook of the old binary kind, made by another program
    const QString xls = Ruta("Articulos.xls");
    QProcess python;
    // the system's interpreter, where the packages of scripts/deps go
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", {"-c",
        "import xlwt,sys\n"
        "b=xlwt.Workbook(); h=b.add_sheet('Articulos_maestro')\n"
        "for c,v in enumerate(['Operacion','cod_articulo','descripcion_corta','cod_atributo1','sucursal','precio_venta','cod_cate1']): h.write(0,c,v)\n"
        "for c,v in enumerate(['A','X1','CAMISA','ROJO','001',99.5,'ROPA']): h.write(1,c,v)\n"
        "b.save(sys.argv[1])\n", xls});
    ASSERT_TRUE(python.waitForFinished(30000));
    if (python.exitCode() != 0)
        GTEST_SKIP() << "python3-xlwt no está instalado";
    ASSERT_TRUE(ImportaArticulos(xls, false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select descripcion_corta from articulos_maestro where cod_articulo='X1'"), "CAMISA");
    EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo='X1' and cod_atributo1='ROJO'"), "99.5");
    // the article's plain stock row comes too
    EXPECT_EQ(V("select count(*) from articulos_existencias where cod_articulo='X1' and cod_atributo1=''"), "1");
    EXPECT_EQ(V("select count(*) from categorias_maestro where cod_definicion='1' and cod_categoria='ROPA'"), "1");
    EXPECT_TRUE(Existe("Articulos.BAK"));
}

// The one-sheet export of articles with their stock, as a workbook, is a
// combined sheet: every column it writes is one of its two tables', every
// stock row carries its price, and it comes back whole at another base.
TEST_F(Importa, LaHojaConcentradaDeArticulosVuelveEntera)
{
    if (!dm)
        return;
    ASSERT_TRUE(ExportaArticulosConcentrados(0, "A", "0", "Z", "TODAS", "", false, true, false, 0))
        << salida.Texto().toStdString();
    const QStringList archivos = Archivos().filter(QRegularExpression("^ArticulosConcentrados.*\\.xlsx$"));
    ASSERT_EQ(archivos.size(), 1) << Archivos().join(' ').toStdString();
    ASSERT_TRUE(Usa("concentrados", "001", "001"));
    for (const char* t : {"articulos_maestro", "articulos_existencias"})
        Ej(QStringLiteral("delete from ") + t);
    salida.lineas.clear();
    ASSERT_TRUE(ImportaArticulos(Ruta(archivos.first()), false)) << salida.Texto().toStdString();
    const QString nuestros = " where cod_articulo in ('A1','A2','C1')";
    EXPECT_EQ(V("select group_concat(concat(cod_articulo,'/',descripcion_corta) order by cod_articulo) from articulos_maestro"
                + nuestros),
              "A1/a\"b,A2/PAQUETE,C1/FUERA");
    // at the head office each branch's rows land on that branch's; an
    // article sold in attributes gets its plain row at each row's branch
    EXPECT_EQ(V("select group_concat(concat(cod_articulo,'/',cod_atributo1,'/',cod_atributo2,'/',sucursal,'/',"
                "precio_venta,'/',existencia) order by cod_articulo, cod_atributo1, sucursal) from articulos_existencias"
                + nuestros),
              "A1///001/0/0,A1///002/0/0,A1/ROJ/CH/001/19.99/12.5,A1/ROJ/CH/002/19.99/12.5,A2///001/50/0,C1///001/0/0");
}

// What the head office writes, a branch takes: every kind of the export
// screens, written from a head office whose one-letter codes were stored in
// lower case and whose names hold a control character, is imported whole
// at a branch, every row of every table the files carry, the codes in
// capitals and the control character as a blank.
TEST_F(Importa, LoQueLaMatrizEscribeUnaSucursalLoToma)
{
    if (!dm)
        return;
    gUsaMonedero = true;
    gEsFarmacia = true;
    // the head office: a copy of A, changed here only
    const QString a = Con().Database().databaseName();
    ASSERT_TRUE(Usa("matriz_letras", "001", "001"));
    QStringList todas;
    {
        data::Cursor c(&Con());
        ASSERT_TRUE(c.Open("select table_name from information_schema.tables where table_schema = database() "
                           "and table_type = 'BASE TABLE'"));
        while (c.Next())
            todas << c.Value(0).toString();
    }
    for (const QString& t : todas) {
        Ej("delete from " + t);
        Ej("insert into " + t + " select * from " + a + "." + t);
    }
    Ej("insert into importacion_automatica (id_proceso, tabla, nombre_archivo) values ('X','PEDIDOS','Pedidos-*.txt')");
    // Values entered through the head office's own imports, which no form
    // lets a user type: the categories an article file creates, the old
    // system's definition and category.
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_maestro", {
        {"A", {{"cod_articulo", "IMP1"}, {"descripcion_corta", "POR IMPORTACION"}, {"cod_cate1", "a-1"},
               {"cod_cate2", QString::fromUtf8("ñ.2")}}}})), false)) << salida.Texto().toStdString();
    const auto dos = [&](const QString& registro) {
        return Escribe("EXPORTA.DOS", test::CabeceraDOS(2) + "\r\n" + registro + "\r\n");
    };
    ASSERT_TRUE(ImportaCategoriasDefinicion(dos(test::RegistroDOS("1", "6", {{6, "z"}, {7, "DEF ANTERIOR"}})), false))
        << salida.Texto().toStdString();
    ASSERT_TRUE(ImportaCategoriasMaestro(dos(test::RegistroDOS("1", "7", {{6, "1"}, {7, "b-7"}, {13, "DEL SISTEMA ANTERIOR"}, {43, "1600"}, {47, "00000"}, {58, "N"}})),
                                         false))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select count(*) from categorias_maestro where cod_categoria in ('a-1', 'b-7') or cod_categoria = "
                + data::Quote(QString::fromUtf8("ñ.2"))), "3");
    EXPECT_EQ(V("select count(*) from categorias_definicion where cod_definicion = 'Z'"), "1");
    // The wholesaler door: the departments (named by their rates), families
    // and control classes a catalogue makes, with the taxes it names.
    {
        const test::CasoDorado caso(QStringLiteral("exchange"), QStringLiteral("drogueros"));
        ASSERT_TRUE(QFile::copy(caso.RutaEntrada("CATALOGO.TXT"), Ruta("CATALOGO.TXT")));
        Ej("delete from provedores_maestro where cod_provedor = 'P01'");
        Ej("insert into provedores_maestro (cod_provedor, nombre) values ('P01', 'DROGUERIA')");
        Ej("delete from fun_funciones where id_funcion = 605");
        Ej("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) values (605, 'ALTA "
           "ARTICULOS', 'S', 'N')");
        Ej("delete from fun_derechos where funcion = 605");
        Ej("update fun_usuarios set grupo = 'U' where clave_usuario = '00'");
        Ej("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) values ('U', '00', 605, 'S', "
           "'S')");
        const QString usuario = gUsuario;
        gUsuario = QStringLiteral("00");
        Ej("insert into importacion_farmacias (cod_provedor, mayorista, proceso, nombre_archivo, id_negocio, "
           "afecta_clasificacion, afecta_descripcion, afecta_costo_provedor, aplica_descuento, afecta_costo_medio, "
           "afecta_costo_ultimo, suma_impuesto_precio, afecta_precios_en_linea, genera_cambio_precios, "
           "agrega_en_cambio_precios) values ('P01', 'DROGUEROS', 'ALTA ARTICULOS', " + data::Quote(Ruta("CATALOGO.TXT"))
           + ", '12345', 'S', 'S', 'S', 'N', 'N', 'S', 'N', 'S', 'S', 'S')");
        ASSERT_TRUE(BuscaImportacionFarmacias(QString(), QString(), QStringLiteral("EXPORTA PEDIDOS")));
        TfrmImportaFarmacias forma;
        forma.show();
        forma.DBGridFarmacias->setFocus();
        QTest::keyClick(forma.btnImportar, Qt::Key_Space);
        const QString memo = forma.Memo1->toPlainText();
        gUsuario = usuario;
        EXPECT_EQ(V("select count(*) from categorias_maestro where descripcion like 'IVA=%' or cod_categoria in "
                    "('ABA', 'CON')"),
                  "4")
            << memo.toStdString();
    }
    Ej("insert into importacion_farmacias (cod_provedor, mayorista, proceso, nombre_archivo) values ('P1','SUR','A','sur*.txt')");

    // Every kind of the export screens writes its files; a kind without a
    // way to write it here fails the test, so a new kind is never left out.
    // a kind's key range: its lowest and highest key
    auto rango = [&](const QString& tabla, const QString& llave) -> QPair<QString, QString> {
        data::Cursor c(&Con());
        if (tabla.isEmpty() || llave.isEmpty()
            || !c.Open(QStringLiteral("select min(%1), max(%1) from %2").arg(llave, tabla)) || !c.Next())
            return {"", "ZZZ"};
        return {c.Value(0).toString(), c.Value(1).toString()};
    };
    // the files in the order their kinds wrote them
    QStringList orden;
    auto nuevos = [&] {
        for (const QString& f : Archivos())
            if (!orden.contains(f))
                orden << f;
    };
    auto exportaTodo = [&] {
        for (const QString& f : Archivos())
            QFile::remove(Ruta(f));
        orden.clear();
        for (const exporta::TTipoCatalogo& t : exporta::TiposCatalogo()) {
            SCOPED_TRACE(t.archivo);
            bool ok = false;
            switch (t.propio) {
            case exporta::TPropio::Articulos:
                ok = ExportaArticulos(0, "A", "0", "Z", "TODAS", "", false, false, false, 0);
                break;
            case exporta::TPropio::Clientes:
                ok = ExportaClientes("A", "0", "99999", "000", "999", false, false, false);
                break;
            case exporta::TPropio::Promociones:
                ok = ExportaPromociones("A", "", "ZZZ", "TODAS", "TODAS", false, false);
                break;
            case exporta::TPropio::Generales: {
                const QString autoinc = V("select autoinc from generales");
                ok = exporta::ExportaTipoCatalogo(t, "A", autoinc, autoinc, false, false);
                break;
            }
            default: {
                const auto [desde, hasta] = t.bloques.isEmpty()
                                                ? rango(t.rango.tabla.Texto(), t.rango.llave.Texto())
                                                : rango(QLatin1String(t.bloques.first().tabla),
                                                        QLatin1String(t.bloques.first().llave));
                ok = exporta::ExportaTipoCatalogo(t, "A", desde, hasta, false, false);
            }
            }
            EXPECT_TRUE(ok) << salida.Texto().toStdString();
            nuevos();
        }
        bool agrega = false, libro = false;
        const QHash<QString, std::function<bool()>> periodos{
            {"Movimientos", [] { return ExportaMovimientos("15/03/2024", "16/03/2024", "TODOS", "001", false, false); }},
            {"Cortes", [] { return ExportaCortes("14/03/2024", "14/03/2024", "TODOS", "001", false, false); }},
            {"Cobrar", [] { return ExportaClienteCobrar("14/03/2024", "14/03/2024", "001", false, false); }},
            {"Precios", [&] { return ExportaCambiosPrecios("14/03/2024", "14/03/2024", "", false, agrega, libro); }},
            {"Conteos", [] { return ExportaConteos("14/03/2024", "14/03/2024", "001", 0, false, false); }},
            {"Pedidos",
             [&] { return ExportaPedidos("14/03/2024", "14/03/2024", "TODAS", 0, false, false, agrega, libro); }},
            {"PlanCompras", [] { return ExportaPlanCompras("A", "2000", "2099", "000", "999", false, false, false); }},
        };
        for (const exporta::TTipoMovimiento& t : exporta::TiposMovimiento()) {
            // the payroll file is for the payroll system: no branch imports it
            if (QLatin1String(t.clave) == QLatin1String("Nomina"))
                continue;
            ASSERT_TRUE(periodos.contains(t.clave)) << "sin exportación en la prueba: " << t.clave;
            EXPECT_TRUE(periodos[t.clave]()) << t.clave << "\n" << salida.Texto().toStdString();
            nuevos();
        }
        EXPECT_EQ(orden.size(), Archivos().size()) << "only the run's own files";
    };
    // The tables of the files, in file order, and the rows each block says it holds.
    struct Escrita {
        QString archivo, primera;
        QMap<QString, qint64> renglones;
    };
    auto lee = [&] {
        QList<Escrita> escritas;
        for (const QString& f : orden) {
            QString texto;
            EXPECT_TRUE(files::ReadText(Ruta(f), texto)) << f.toStdString();
            Escrita e{f, {}, {}};
            QString tabla;
            bool enTabla = true;
            for (const QString& linea : texto.split("\r\n", Qt::SkipEmptyParts)) {
                if (enTabla) {
                    if (linea.startsWith("*FIN ARCHIVO*"))
                        break;
                    tabla = linea.trimmed().toUpper();
                    if (e.primera.isEmpty())
                        e.primera = tabla;
                    enTabla = false;
                } else if (linea.startsWith("*FIN*")) {
                    e.renglones[tabla] += linea.section('\t', 1, 1).toLongLong();
                    enTabla = true;
                }
            }
            escritas << e;
        }
        return escritas;
    };
    exportaTodo();
    QMap<QString, qint64> tablas;
    for (const Escrita& e : lee())
        for (auto it = e.renglones.cbegin(); it != e.renglones.cend(); ++it)
            tablas[it.key()] += it.value();
    ASSERT_GT(tablas.size(), 40) << QStringList(tablas.keys()).join(' ').toStdString();

    // Stored as the old system's reader and a scanner left them: every
    // one-letter code in lower case, and a group separator inside a name.
    QMap<QString, QStringList> letras, nombres;
    QHash<QString, int> anchos;
    for (auto it = tablas.cbegin(); it != tablas.cend(); ++it) {
        const QString t = it.key().toLower();
        data::Cursor c(&Con());
        ASSERT_TRUE(c.Open("select column_name, character_maximum_length from information_schema.columns where "
                           "table_schema = database() and table_name = '" + t + "' and data_type in ('char','varchar') "
                           "and column_name not in (select column_name from information_schema.statistics where "
                           "table_schema = database() and table_name = '" + t + "' and non_unique = 0)"));
        while (c.Next()) {
            const QString col = c.Value(0).toString();
            const int largo = c.Value(1).toInt();
            if (largo == 1)
                letras[it.key()] << col;
            else if (largo >= 4 && QRegularExpression("^(descripcion|nombre|observaciones|concepto|direccion)")
                                       .match(col.toLower()).hasMatch()) {
                nombres[it.key()] << col;
                anchos[t + "." + col] = largo;
            }
        }
        for (const QString& col : letras[it.key()])
            Ej("update " + t + " set " + col + " = lower(" + col + ")");
        for (const QString& col : nombres[it.key()])
            Ej("update " + t + " set " + col + " = left(concat('X', char(29), 'Y ', coalesce(" + col + ", '')), "
               + QString::number(anchos[t + "." + col]) + ")");
    }
    salida.lineas.clear();
    exportaTodo();
    const QList<Escrita> escritas = lee();
    // the status window names every value it wrote otherwise: a code in
    // capitals as well as a control character as a blank
    EXPECT_FALSE(salida.lineas.filter(QRegularExpression("^Valor ajustado en articulos_maestro, llave .*, columna \\w+: "
                                                         "letra minúscula escrita en mayúscula$",
                                                         QRegularExpression::CaseInsensitiveOption)).isEmpty())
        << salida.lineas.filter("rticulos").join('\n').left(3000).toStdString();
    EXPECT_FALSE(salida.lineas.filter(QRegularExpression("^Valor ajustado en articulos_maestro, llave .*, columna \\w+: "
                                                         "caracteres de control$",
                                                         QRegularExpression::CaseInsensitiveOption)).isEmpty())
        << salida.lineas.filter("rticulos").join('\n').left(3000).toStdString();
    // the same catalogues in the workbook form, kept apart
    QStringList librosMatriz;
    {
        const QHash<QString, std::function<bool()>> libros{
            {"CATEGORIAS_DEFINICION", [] { return test::ExportaTipo("DefCategorias", "A", "", "ZZZ", false, true); }},
            {"CATEGORIAS_MAESTRO", [] { return test::ExportaTipo("Categorias", "A", "", "ZZZ", false, true); }},
            {"ARTICULOS_MAESTRO", [] { return ExportaArticulos(0, "A", "0", "Z", "TODAS", "", false, true, false, 0); }},
        };
        for (const QString& tabla : {QString("CATEGORIAS_DEFINICION"), QString("CATEGORIAS_MAESTRO"), QString("ARTICULOS_MAESTRO")}) {
            const QStringList antes = Archivos();
            EXPECT_TRUE(libros[tabla]()) << salida.Texto().toStdString();
            for (const QString& f : Archivos())
                if (!antes.contains(f) && f.endsWith(".xlsx") && QFile::rename(Ruta(f), Ruta("libro_" + f)))
                    librosMatriz << tabla + "|libro_" + f;
        }
    }
    QMap<QString, qint64> enArchivos;
    for (const Escrita& e : escritas)
        for (auto it = e.renglones.cbegin(); it != e.renglones.cend(); ++it)
            enArchivos[it.key()] += it.value();
    EXPECT_EQ(QStringList(enArchivos.keys()), QStringList(tablas.keys()));

    // the stock rows of a third branch (not this one nor its head office)
    // stay out at the branch
    const qint64 deOtraSucursal =
        V("select count(*) from articulos_existencias where sucursal not in ('001', '000')").toLongLong();
    EXPECT_GT(deOtraSucursal, 0);
    // a branch: the one the rows of the files are for, whose head office is another
    ASSERT_TRUE(Usa("sucursal_letras", "001", "000"));
    for (auto it = tablas.cbegin(); it != tablas.cend(); ++it)
        if (it.key() != "GENERALES")
            Ej("delete from " + it.key().toLower());
    // the categories sent again the next day: the rows are here, and the
    // same codes come as updates
    QStringList otraVez;
    for (const Escrita& e : escritas)
        if (e.primera.startsWith("CATEGORIAS_") && QFile::copy(Ruta(e.archivo), Ruta("otra_" + e.archivo)))
            otraVez << e.primera + "|otra_" + e.archivo;
    EXPECT_GE(otraVez.size(), 2);
    for (const Escrita& e : escritas) {
        salida.lineas.clear();
        EXPECT_TRUE(ImportaTabla(Ruta(e.archivo), e.primera, false, QLatin1Char('0')))
            << e.archivo.toStdString() << "\n" << salida.Texto().toStdString();
    }
    for (const QString& o : otraVez) {
        salida.lineas.clear();
        EXPECT_TRUE(ImportaTabla(Ruta(o.section('|', 1)), o.section('|', 0, 0), false, QLatin1Char('0')))
            << o.toStdString() << "\n" << salida.Texto().toStdString();
    }
    // and the workbook form of the head office's categories and articles
    for (const QString& libro : librosMatriz) {
        salida.lineas.clear();
        EXPECT_TRUE(ImportaTabla(Ruta(libro.section('|', 1)), libro.section('|', 0, 0), false, QLatin1Char('0')))
            << libro.toStdString() << "\n" << salida.Texto().toStdString();
    }
    EXPECT_EQ(librosMatriz.size(), 3);
    EXPECT_EQ(V("select count(*) from categorias_maestro where cod_categoria in ('a-1', 'b-7') or cod_categoria = "
                + data::Quote(QString::fromUtf8("ñ.2"))), "3");
    EXPECT_EQ(V("select descripcion_corta from articulos_maestro where cod_articulo = 'IMP1'"), "X Y POR IMPORTACION");
    for (auto it = enArchivos.cbegin(); it != enArchivos.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QString t = it.key().toLower();
        const bool llegan = it.key() != "GENERALES" && it.key() != "PROMOCIONES_OTORGADAS";
        if (llegan) {
            EXPECT_EQ(V("select count(*) from " + t).toLongLong(),
                      it.value() - (it.key() == "ARTICULOS_EXISTENCIAS" ? deOtraSucursal : 0))
                << "every row arrived";
        }
        for (const QString& col : letras[it.key()])
            EXPECT_EQ(V("select count(*) from " + t + " where binary " + col + " <> upper(" + col + ")"), "0") << col.toStdString();
        for (const QString& col : nombres[it.key()]) {
            EXPECT_EQ(V("select count(*) from " + t + " where " + col + " like concat('%', char(29), '%')"), "0") << col.toStdString();
            if (llegan) {
                EXPECT_EQ(V("select count(*) from " + t + " where " + col + " like 'X Y%'").toLongLong(), it.value())
                    << col.toStdString();
            }
        }
    }
    // what shows it: tables with one-letter codes and names, the articles' among them
    EXPECT_TRUE(!letras.value("ARTICULOS_MAESTRO").isEmpty() && !nombres.value("ARTICULOS_MAESTRO").isEmpty());
    EXPECT_TRUE(!letras.value("CLIENTES").isEmpty() && !nombres.value("MOVIMIENTOS_TIPOS").isEmpty());
}

// Every kind the export writes, some as workbooks, from A into a fresh B:
// each exchanged table as A has it under the rules, every file .BAK; again:
// nothing changes.
TEST_F(Importa, IdaYVueltaDeUnaBaseAOtra)
{
    if (!dm)
        return;
    gUsaMonedero = true;
    gEsFarmacia = true;
    // rows other tests of A need absent
    struct Limpia {
        ~Limpia()
        {
            test::Exec("delete from importacion_automatica");
            test::Exec("delete from importacion_farmacias");
        }
    } limpia;
    ASSERT_EQ(test::Exec("delete from importacion_automatica"), "");
    ASSERT_EQ(test::Exec("insert into importacion_automatica (id_proceso, tabla, nombre_archivo) values ('X','PEDIDOS','Pedidos-*.txt')"), "");
    ASSERT_EQ(test::Exec("insert into importacion_farmacias (cod_provedor, mayorista, proceso, nombre_archivo) values ('P1','SUR','A','sur*.txt')"), "");
    const QString autoinc = V("select autoinc from generales");
    bool agrega = false, libro = false, libroPrecios = true;
    const QList<QPair<const char*, bool>> exportadas{
        {"Generales", ExportaGenerales("A", autoinc, autoinc, false, false)},
        {"DefCategorias", test::ExportaTipo("DefCategorias", "A", "", "ZZZ", false, false)},
        {"Categorias", test::ExportaTipo("Categorias", "A", "", "ZZZ", false, true)},
        {"Articulos", ExportaArticulos(0, "A", "0", "Z", "TODAS", "", false, true, false, 0)},
        {"Clientes", ExportaClientes("A", "0", "99999", "000", "999", false, false, false)},
        {"ClientesGrupos", test::ExportaTipo("ClientesGrupos", "A", "0", "999", false, false)},
        {"funUsuarios", test::ExportaTipo("funUsuarios", "A", "", "ZZZ", false, false)},
        {"funGrupos", test::ExportaTipo("funGrupos", "A", "", "ZZZ", false, false)},
        {"funDerechos", test::ExportaTipo("funDerechos", "A", "", "ZZZ", false, false)},
        {"funFunciones", test::ExportaTipo("funFunciones", "A", "0", "99999", false, false)},
        {"promociones", ExportaPromociones("A", "", "ZZZ", "TODAS", "TODAS", false, true)},
        {"Pagos", test::ExportaTipo("Pagos", "A", "", "ZZZ", false, false)},
        {"Proveedores", test::ExportaTipo("Proveedores", "A", "", "ZZZ", false, false)},
        {"ProveedoresCosto", test::ExportaTipo("ProveedoresCosto", "A", "", "ZZZ", false, false)},
        {"movimientosTipo", test::ExportaTipo("movimientosTipo", "A", "", "ZZZ", false, false)},
        {"Sucursales", ExportaSucursales("A", "", "ZZZ", false, false)},
        {"Impuestos", test::ExportaTipo("Impuestos", "A", "", "ZZZ", false, false)},
        {"Impresoras", test::ExportaTipo("Impresoras", "A", "0", "999", false, false)},
        {"MotivosDevolucion", test::ExportaTipo("MotivosDevolucion", "A", "", "ZZZ", false, false)},
        {"CuentasContables", test::ExportaTipo("CuentasContables", "A", "", "ZZZ", false, false)},
        {"Corridas", test::ExportaTipo("Corridas", "A", "", "ZZZ", false, false)},
        {"ConcentradorProcesos", test::ExportaTipo("ConcentradorProcesos", "A", "", "ZZZ", false, false)},
        {"ClientesMonedero", test::ExportaTipo("ClientesMonedero", "A", "", "ZZZ", false, false)},
        {"SustanciasActivas", test::ExportaTipo("SustanciasActivas", "A", "", "ZZZ", false, false)},
        {"Doctores", test::ExportaTipo("Doctores", "A", "", "ZZZ", false, false)},
        {"ExcepcionesImportacion", test::ExportaTipo("ExcepcionesImportacion", "A", "", "", false, false)},
        {"ImportacionAutomatica", test::ExportaTipo("ImportacionAutomatica", "A", "", "", false, false)},
        {"Conteos", ExportaConteos("14/03/2024", "14/03/2024", "001", 0, false, false)},
        {"Pedidos", ExportaPedidos("14/03/2024", "14/03/2024", "TODAS", 0, false, false, agrega, libro)},
        {"CostosPrecios", ExportaCambiosPrecios("14/03/2024", "14/03/2024", "", false, agrega, libroPrecios)},
        {"Cortes", ExportaCortes("14/03/2024", "14/03/2024", "TODOS", "001", false, true)},
        {"ClienteCobrar", ExportaClienteCobrar("14/03/2024", "14/03/2024", "001", false, false)},
        {"MovMaestro", ExportaMovimientos("15/03/2024", "16/03/2024", "TODOS", "001", false, false)},
        {"PlanCompras", ExportaPlanCompras("A", "2000", "2099", "000", "999", false, false, false)},
    };
    for (const auto& [que, ok] : exportadas)
        EXPECT_TRUE(ok) << que << "\n" << salida.Texto().toStdString();
    using Entrada = bool (*)(const QString&, bool);
    const QList<QPair<QString, Entrada>> entradas{
        {"Generales", ImportaGenerales}, {"DefCategorias", ImportaCategoriasDefinicion},
        {"Categorias", ImportaCategoriasMaestro}, {"Articulos", ImportaArticulos},
        {"ClientesGrupos", ImportaClientesGrupos}, {"ClientesMonedero", ImportaClientesMonedero},
        {"Clientes", ImportaClientes}, {"funUsuarios", ImportaUsuarios}, {"funGrupos", ImportaGrupos},
        {"funDerechos", ImportaDerechos}, {"funFunciones", ImportaFunciones}, {"promociones", ImportaPromociones},
        {"Pagos", ImportaPagos}, {"ProveedoresCosto", ImportaCostosProveedores}, {"Proveedores", ImportaProveedores},
        {"movimientosTipo", ImportaTiposMovimiento}, {"Sucursales", ImportaSucursales},
        {"Impuestos", ImportaImpuestos}, {"Impresoras", ImportaImpresoras},
        {"MotivosDevolucion", ImportaMotivosDevolucion}, {"CuentasContables", ImportaCuentasContables},
        {"Corridas", ImportaCorridas}, {"ConcentradorProcesos", ImportaProcesosConcentrador},
        {"SustanciasActivas", ImportaSustanciasActivas}, {"Doctores", ImportaDoctores},
        {"ExcepcionesImportacion", ImportaExcepciones}, {"ImportacionAutomatica", ImportaImportacionAutomatica},
        {"Conteos", ImportaConteos}, {"Pedidos", ImportaPedidos}, {"CostosPrecios", ImportaCambiosPrecios},
        {"Cortes", ImportaCortes}, {"ClienteCobrar", ImportaCuentasPorCobrar}, {"MovMaestro", ImportaMovimientos},
        {"PlanCompras", ImportaPlanCompras}};
    const QStringList archivos = Archivos();
    EXPECT_EQ(archivos.size(), entradas.size()) << archivos.join(' ').toStdString();
    EXPECT_TRUE(archivos.contains("Articulos.xlsx") && archivos.contains("promociones.xlsx")
                && archivos.contains("Cortes-001.xlsx") && archivos.contains("CostosPrecios-001.xlsx"))
        << archivos.join(' ').toStdString();

    const QStringList tablas{
        "generales", "categorias_definicion", "categorias_maestro", "articulos_maestro", "articulos_componentes",
        "articulos_precios_variables", "articulos_series", "articulos_genericos", "clientes", "clientes_grupos",
        "fun_usuarios", "fun_grupos", "fun_derechos", "fun_funciones", "promociones", "promociones_fin_venta", "promociones_excepciones", "pagos", "pagos_restringidos",
        "pagos_restringidos_clientes", "provedores_maestro", "importacion_farmacias", "importacion_descuentos",
        "importacion_rangos_promociones", "importacion_excepciones_rangos_promociones", "provedores_costos",
        "movimientos_tipos", "sucursales", "impuestos", "impresoras", "motivos_devolucion", "cuentas_contables",
        "categorias_corridas_maestro", "categorias_corridas_detalle", "clientes_monedero",
        "sustancias_activas", "doctores", "importacion_excepciones", "importacion_automatica", "conteos_maestro",
        "conteos_detalle", "cambios_costos_maestro", "cambios_costos_detalle", "cortes_resumen", "cortes_detalle",
        "cortes_entregas", "clientes_cobrar_maestro", "clientes_cobrar_detalle", "movimientos_maestro",
        "movimientos_detalle", "movimientos_monedero", "plan_compras"};
    // identities aside; a branch's stock row brings its figures but not its
    // price to the head office
    auto foto = [&] {
        QString f;
        for (const QString& t : tablas) {
            data::Cursor c(&Con());
            EXPECT_TRUE(c.Open("select * from " + t + " limit 0")) << t.toStdString();
            QStringList columnas;
            for (const data::Column& col : c.Columns())
                if (col.name != "autoinc")
                    columnas << col.name;
            c.Close();
            f += t + ": " + V("select count(*) from " + t) + "\n";
            data::Cursor r(&Con());
            EXPECT_TRUE(r.Open("select " + columnas.join(',') + " from " + t + " order by " + columnas.join(',')));
            while (r.Next()) {
                QStringList v;
                for (int i = 0; i < columnas.size(); ++i)
                    v << (r.IsNull(i) ? "<null>" : r.Value(i).toString());
                f += "  " + v.join('|') + "\n";
            }
        }
        return f + V("select group_concat(concat(cod_articulo,'/',sucursal,'/',existencia,'/',"
                     "if(sucursal='001',precio_venta,0)) order by cod_articulo, sucursal) from articulos_existencias");
    };
    const QString deA = foto();
    ASSERT_TRUE(Usa("ida", "001", "001"));
    // B starts without what the seed rows would give it twice
    for (const QString& t : tablas + QStringList{"promociones_otorgadas", "concentrador_procesos"})
        if (t != "generales")
            Ej("delete from " + t);
    auto importa = [&] {
        for (const auto& [prefijo, rutina] : entradas) {
            QStringList suyos = archivos.filter(QRegularExpression("^" + prefijo + "[-_.]"));
            ASSERT_EQ(suyos.size(), 1) << prefijo.toStdString();
            const QString ruta = Ruta(suyos.first());
            salida.lineas.clear();
            EXPECT_TRUE(rutina(ruta, false)) << suyos.first().toStdString() << "\n" << salida.Texto().toStdString();
            EXPECT_FALSE(QFile::exists(ruta)) << suyos.first().toStdString();
            EXPECT_TRUE(Existe(QFileInfo(suyos.first()).completeBaseName() + ".BAK")) << suyos.first().toStdString();
        }
    };
    importa();
    const QString deB = foto();
    EXPECT_EQ(deB, deA);
    // the transfer 002 -> 001 arrives under B's next number
    const QString traspaso = "select concat(id_pedido,'/',id_pedido_origen,'/',id_sucursal_origen,'/',estatus) from pedidos_maestro";
    EXPECT_EQ(V(traspaso), "1/30/002/A");
    EXPECT_EQ(V("select concat(id_pedido,'/',codigo_articulo,'/',cantidad_pedida) from pedidos_detalle"), "1/A1/6");
    // granted promotions stay local; what one end sends the other receives
    EXPECT_EQ(V("select count(*) from promociones_otorgadas"), "0");
    EXPECT_EQ(V("select concat(tabla,'/',proceso) from concentrador_procesos"), "CLIENTES/E");
    // again: nothing changes
    for (const QString& a : archivos)
        QFile::rename(Ruta(QFileInfo(a).completeBaseName() + ".BAK"), Ruta(a));
    importa();
    EXPECT_EQ(foto(), deB);
    EXPECT_EQ(V(traspaso), "1/30/002/A");
    EXPECT_EQ(V("select count(*) from pedidos_detalle"), "1");
}

} // namespace
