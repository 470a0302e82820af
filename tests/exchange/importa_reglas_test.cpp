// Rules of the appliers that keep money, stock and secrets right when a file
// comes twice, comes cut, comes from two tills at once or comes from a
// branch: points applied once, one transfer order, lines kept, passwords
// kept at home, a branch's stock arriving as the branch's own.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/schema/CvnEsquema.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnClavesIntercambio.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "tests/exchange/ArnesExporta.h"
#include "tests/exchange/ArnesImporta.h"

namespace {

using test::Fila;

class ImportaReglas : public test::ImportaBaseTest {
protected:
    QString Usa(const QString& sufijo, const QString& sucursal, const QString& matriz,
                const QList<QPair<QString, QString>>& generales = {})
    {
        return CreaBase(sufijo, sucursal, matriz, generales);
    }
    void Traspasos()
    {
        Ej("insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_movim) values ('TRS','SALIDA','S'), ('TRE','ENTRADA','E')");
        Ej("insert into sucursales (id_sucursal, nombre, op_entrada_traspaso) values ('001','CENTRO','TRE'), ('002','NORTE','')");
    }
    // Transfer order 40 of branch 001 to 002 with `lineas` lines.
    QString Pedido(int lineas, const QString& cantidad = "3")
    {
        QList<QPair<QString, Fila>> detalle;
        for (int i = 1; i <= lineas; ++i)
            detalle.append({"A", {{"id_pedido", "40"}, {"sucursal", "001"}, {"id_articulo", QString::number(i)},
                                  {"codigo_articulo", "A" + QString::number(i)}, {"cantidad_pedida", cantidad}}});
        return Bloque("pedidos_maestro", {{"A", {{"id_pedido", "40"}, {"sucursal", "001"}, {"sucursal_origen", "001"},
                                                 {"sucursal_destino", "002"}, {"cod_movimiento", "TRS"}, {"estatus", "C"}}}})
               + (lineas > 0 ? Bloque("pedidos_detalle", detalle) : QString());
    }
};

// One movement's points file imported three times adds its points once.
TEST_F(ImportaReglas, PuntosDeUnArchivoRepetidoSeSumanUnaVez)
{
    if (!dm || Usa("puntos", "001", "001").isEmpty())
        return;
    Ej("insert into clientes (numero_cliente, sucursal, nombre, tarjeta_cf, puntos_acumulados, puntos_utilizados) "
       "values (1, '001', 'ANA', 'T1', 0, 0)");
    const QString texto = Bloque("clientes_puntos", {
        {"A", {{"tarjeta_cf", "T1"}, {"sucursal_opera", "002"}, {"id_movimiento", "5"}, {"id_opera_cf", "2"},
               {"fecha_movimiento", "2024/03/14 10:00:00"}, {"estatus", "P"}, {"puntos", "10"},
               {"saldo_anterior", "0"}, {"modificado", "S"}}}});
    for (int vez = 1; vez <= 3; ++vez) {
        salida.lineas.clear();
        ASSERT_TRUE(ImportaPuntos(Escribe("Puntos.txt", texto), false)) << vez << salida.Texto().toStdString();
        EXPECT_EQ(V("select puntos_acumulados from clientes where tarjeta_cf='T1'"), "10") << vez;
        EXPECT_EQ(V("select concat(estatus,'/',puntos) from clientes_puntos"), "A/10") << vez;
    }
    // a movement's other row still comes
    ASSERT_TRUE(ImportaPuntos(Escribe("Puntos.txt", Bloque("clientes_puntos", {
        {"A", {{"tarjeta_cf", "T1"}, {"sucursal_opera", "002"}, {"id_movimiento", "6"}, {"id_opera_cf", "2"},
               {"fecha_movimiento", "2024/03/15 10:00:00"}, {"estatus", "P"}, {"puntos", "-4"}}}})), false));
    EXPECT_EQ(V("select concat(puntos_acumulados,'/',puntos_utilizados) from clientes where tarjeta_cf='T1'"), "10/4");
}

// Points with a fraction would be stored rounded (10.5 adds 11): the file
// is refused, naming the line and the column.
TEST_F(ImportaReglas, PuntosConFraccionSeRechazan)
{
    if (!dm || Usa("puntosfraccion", "001", "001").isEmpty())
        return;
    Ej("insert into clientes (numero_cliente, sucursal, nombre, tarjeta_cf, puntos_acumulados, puntos_utilizados) "
       "values (1, '001', 'ANA', 'T1', 0, 0)");
    salida.lineas.clear();
    EXPECT_FALSE(ImportaPuntos(Escribe("Puntos.txt", Bloque("clientes_puntos", {
        {"A", {{"tarjeta_cf", "T1"}, {"sucursal_opera", "002"}, {"id_movimiento", "5"}, {"id_opera_cf", "2"},
               {"fecha_movimiento", "2024/03/14 10:00:00"}, {"estatus", "P"}, {"puntos", "10.5"}}}})), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(
        "Valor no válido \"10.5\" en tabla clientes_puntos, línea 3, columna puntos")))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select puntos_acumulados from clientes where tarjeta_cf='T1'"), "0");
    EXPECT_EQ(V("select count(*) from clientes_puntos"), "0");
}

// A movement's points are kept as first applied; sent again with other
// points the memo says so and does not count the row as updated.
TEST_F(ImportaReglas, PuntosReenviadosConOtraCantidadSeAvisan)
{
    if (!dm || Usa("puntos_otros", "001", "001").isEmpty())
        return;
    Ej("insert into clientes (numero_cliente, sucursal, nombre, tarjeta_cf, puntos_acumulados, puntos_utilizados) "
       "values (1, '001', 'ANA', 'T1', 0, 0)");
    auto movimiento = [&](const QString& puntos) {
        return Escribe("Puntos.txt", Bloque("clientes_puntos", {
            {"A", {{"tarjeta_cf", "T1"}, {"sucursal_opera", "002"}, {"id_movimiento", "55"}, {"id_opera_cf", "2"},
                   {"fecha_movimiento", "2024/03/14 10:00:00"}, {"estatus", "P"}, {"puntos", puntos}}}}));
    };
    ASSERT_TRUE(ImportaPuntos(movimiento("10"), false)) << salida.Texto().toStdString();
    for (const QString puntos : {"15", "4", "10"}) {
        salida.lineas.clear();
        ASSERT_TRUE(ImportaPuntos(movimiento(puntos), false)) << salida.Texto().toStdString();
        const QString aviso = QString::fromUtf8("Movimiento de puntos 55 (tarjeta T1, sucursal 002, operación 2) ya aplicado con 10; "
                                                "el archivo trae ") + puntos;
        // re-sent as it was, the row is unchanged too, with no memo
        EXPECT_EQ(salida.lineas.contains(aviso), puntos != "10") << salida.Texto().toStdString();
        EXPECT_TRUE(salida.lineas.contains("1 registros procesados de clientes_puntos, 0 guardados, 1 sin cambio"))
            << salida.Texto().toStdString();
        EXPECT_EQ(V("select concat(puntos_acumulados,'/',puntos_utilizados) from clientes where tarjeta_cf='T1'"), "10/0");
        EXPECT_EQ(V("select concat(estatus,'/',puntos) from clientes_puntos"), "A/10");
    }
}

// Points for a card whose customer has not come yet wait for it: the row
// stays pending, the memo says so, and a later import adds them once the
// customer is here.
TEST_F(ImportaReglas, PuntosDeUnaTarjetaSinClienteEsperanAlCliente)
{
    if (!dm || Usa("puntos_sin_cliente", "001", "001").isEmpty())
        return;
    const QString texto = Bloque("clientes_puntos", {
        {"A", {{"tarjeta_cf", "T9"}, {"sucursal_opera", "002"}, {"id_movimiento", "70"}, {"id_opera_cf", "2"},
               {"fecha_movimiento", "2024/03/14 10:00:00"}, {"estatus", "P"}, {"puntos", "25"}}}});
    const QString aviso = "Tarjeta T9 sin cliente; sus puntos quedan pendientes";
    ASSERT_TRUE(ImportaPuntos(Escribe("Puntos.txt", texto), false)) << salida.Texto().toStdString();
    EXPECT_TRUE(salida.lineas.contains(aviso)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select estatus from clientes_puntos"), "P");

    Ej("insert into clientes (numero_cliente, sucursal, nombre, tarjeta_cf, puntos_acumulados, puntos_utilizados) "
       "values (9, '002', 'NORA', 'T9', 0, 0)");
    for (int vez = 1; vez <= 2; ++vez) {
        salida.lineas.clear();
        ASSERT_TRUE(ImportaPuntos(Escribe("Puntos.txt", texto), false)) << vez << salida.Texto().toStdString();
        EXPECT_FALSE(salida.lineas.contains(aviso)) << vez;
        EXPECT_EQ(V("select puntos_acumulados from clientes where tarjeta_cf='T9'"), "25") << vez;
        EXPECT_EQ(V("select estatus from clientes_puntos"), "A") << vez;
    }
}

// A points movement adds its points once, whatever happened to its row in
// between: a "B" row does not take it away (nor its points), and a movement
// whose row the purge deleted is not added again when its file comes back.
TEST_F(ImportaReglas, PuntosBorradosODepuradosNoSeSumanDeNuevo)
{
    if (!dm || Usa("puntos_borrados", "001", "001").isEmpty())
        return;
    Ej("insert into clientes (numero_cliente, sucursal, nombre, tarjeta_cf, puntos_acumulados, puntos_utilizados) "
       "values (1, '001', 'ANA', 'T1', 0, 0)");
    const auto renglon = [](const QString& puntos) {
        return Fila{{"tarjeta_cf", "T1"}, {"sucursal_opera", "002"}, {"id_movimiento", "55"}, {"id_opera_cf", "2"},
                    {"fecha_movimiento", "2024/03/14 10:00:00"}, {"estatus", "P"}, {"puntos", puntos}};
    };
    const auto importa = [&](const QList<QPair<QString, Fila>>& filas) {
        salida.lineas.clear();
        EXPECT_TRUE(ImportaPuntos(Escribe("Puntos.txt", Bloque("clientes_puntos", filas)), false))
            << salida.Texto().toStdString();
        return V("select puntos_acumulados from clientes where tarjeta_cf='T1'");
    };
    const QString movimiento = QString::fromUtf8("Movimiento de puntos 55 (tarjeta T1, sucursal 002, operación 2)");
    EXPECT_EQ(importa({{"A", renglon("10")}}), "10");
    EXPECT_EQ(importa({{"B", renglon("10")}}), "10");
    EXPECT_TRUE(salida.lineas.contains(movimiento + " no se elimina: sus puntos siguen sumados al cliente"))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select concat(estatus,'/',puntos) from clientes_puntos"), "A/10");
    EXPECT_EQ(importa({{"A", renglon("15")}}), "10");
    EXPECT_EQ(importa({{"B", renglon("20")}, {"A", renglon("20")}}), "10");

    // the purge of "Clientes Frecuentes (operaciones)" deletes the rows
    // before a day, joined to their customers
    Ej("DELETE d FROM clientes_puntos d JOIN clientes m ON d.tarjeta_cf = m.tarjeta_cf "
       "WHERE d.fecha_movimiento < '2024/06/01'");
    EXPECT_EQ(V("select count(*) from clientes_puntos"), "0");
    EXPECT_EQ(importa({{"A", renglon("10")}}), "10");
    EXPECT_TRUE(salida.lineas.contains(movimiento + " ya recibido con 10 puntos; no se suma de nuevo"))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select count(*) from clientes_puntos"), "0");
    // another movement of the customer still comes
    Fila otro = renglon("7");
    otro["id_movimiento"] = "56";
    EXPECT_EQ(importa({{"A", otro}}), "17");
}

// A re-sent order whose file brings its header and no lines keeps its lines;
// one that brings lines has them replaced, attributes included.
TEST_F(ImportaReglas, UnEncabezadoSinRenglonesNoBorraLosRenglones)
{
    if (!dm || Usa("sinrenglones", "002", "001").isEmpty())
        return;
    Traspasos();
    ASSERT_TRUE(ImportaPedidos(Escribe("Pedidos-001.txt", Pedido(3)), false)) << salida.Texto().toStdString();
    const QString numero = V("select id_pedido from pedidos_maestro where id_pedido_origen=40");
    Ej("insert into pedidos_atributos (id_pedido, sucursal, id_atributo, cod_articulo) values (" + numero + ", '002', 1, 'A1')");
    ASSERT_TRUE(ImportaPedidos(Escribe("Pedidos-001.txt", Pedido(0)), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select count(*) from pedidos_maestro"), "1");
    EXPECT_EQ(V("select concat(count(*),'/',sum(cantidad_pedida)) from pedidos_detalle where id_pedido=" + numero), "3/9");
    EXPECT_EQ(V("select count(*) from pedidos_atributos"), "1");
    ASSERT_TRUE(ImportaPedidos(Escribe("Pedidos-001.txt", Pedido(2, "5")), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select id_pedido from pedidos_maestro where id_pedido_origen=40"), numero);
    EXPECT_EQ(V("select concat(count(*),'/',sum(cantidad_pedida)) from pedidos_detalle where id_pedido=" + numero), "2/10");
    EXPECT_EQ(V("select count(*) from pedidos_atributos"), "0");
}

// Two tills import the same transfer-order file at once: one order, its
// lines once.
TEST_F(ImportaReglas, DosCajasImportandoElMismoPedidoCreanUnPedido)
{
    const QString base = dm ? Usa("concurrencia", "002", "001") : QString();
    if (base.isEmpty())
        return;
    Traspasos();
    const QString texto = Pedido(300);
    for (int ronda = 1; ronda <= 3; ++ronda) {
        Ej("delete from pedidos_maestro");
        Ej("delete from pedidos_detalle");
        const QString arranque = Ruta("arranque");
        QFile::remove(arranque);
        std::vector<std::unique_ptr<QProcess>> hijos;
        for (int h = 1; h <= 2; ++h) {
            const QString archivo = Escribe(QString("Pedidos-001-%1.txt").arg(h), texto);
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("CORVANTA_IMPORTA_HIJO", archivo);
            env.insert("CORVANTA_IMPORTA_BASE", base);
            env.insert("CORVANTA_IMPORTA_ARRANQUE", arranque);
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ImportaReglasHijo.Proceso"});
            hijos.push_back(std::move(p));
        }
        // both connected and waiting, then both at once
        for (auto& p : hijos) {
            QByteArray leido;
            while (!leido.contains("listo\n") && p->state() != QProcess::NotRunning && p->waitForReadyRead(60000))
                leido += p->readAllStandardOutput();
            ASSERT_TRUE(leido.contains("listo\n")) << leido.toStdString() << p->readAllStandardError().toStdString();
        }
        QFile f(arranque);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        QStringList salidas;
        for (auto& p : hijos) {
            ASSERT_TRUE(p->waitForFinished(300000));
            salidas << QString::fromUtf8(p->readAllStandardOutput());
            EXPECT_EQ(p->exitCode(), 0) << salidas.last().toStdString() << p->readAllStandardError().right(2000).toStdString();
        }
        EXPECT_EQ(V("select count(*) from pedidos_maestro"), "1") << ronda << salidas.join('\n').toStdString();
        EXPECT_EQ(V("select count(*) from pedidos_detalle"), "300") << ronda;
        EXPECT_EQ(V("select count(distinct id_pedido) from pedidos_detalle"), "1") << ronda;
    }
}

// The branch and settings files carry no password; importing them (or an
// old file that still has them) keeps the passwords this installation has,
// and a refused row does not show them.
TEST_F(ImportaReglas, LasClavesNoViajanNiSeBorran)
{
    if (!dm)
        return;
    const QStringList claves{"clave", "clave_conexion_vpn", "monedero_password", "cfd_password_pac",
                             "cfd_password_cer", "cfd_password_correo"};
    QStringList asigna;
    for (const QString& c : claves)
        asigna << c + "='SECRETO_" + c + "'";
    Ej("update sucursales set " + asigna.join(','));
    Ej("update generales set clave_clientes='SECRETO_clientes', base_datos_clientes='CENTRAL'");
    struct Limpia {
        ~Limpia()
        {
            test::Exec("update sucursales set clave='', clave_conexion_vpn='', monedero_password='', cfd_password_pac='', "
                       "cfd_password_cer='', cfd_password_correo=''");
            test::Exec("update generales set clave_clientes='', base_datos_clientes=''");
        }
    } limpia;
    const QString autoinc = V("select autoinc from generales");
    ASSERT_TRUE(ExportaSucursales("A", "", "ZZZ", false, false)) << salida.Texto().toStdString();
    ASSERT_TRUE(ExportaGenerales("A", autoinc, autoinc, false, false)) << salida.Texto().toStdString();
    for (const char* nombre : {"Sucursales.txt", "Generales.txt"}) {
        const QByteArray bytes = Archivo(nombre);
        ASSERT_FALSE(bytes.isEmpty()) << nombre;
        EXPECT_FALSE(bytes.contains("SECRETO")) << nombre;
    }
    // the columns stay in the file, in the table's order
    EXPECT_TRUE(Archivo("Sucursales.txt").contains("\tclave\tservidor\t")) << Archivo("Sucursales.txt").left(400).toStdString();
    EXPECT_TRUE(Archivo("Generales.txt").contains("\"CENTRAL\"")) << Archivo("Generales.txt").toStdString();
    const QString sucursales = QString::fromLatin1(Archivo("Sucursales.txt"));
    const QString generales = QString::fromLatin1(Archivo("Generales.txt"));

    // a branch with passwords of its own takes the files and keeps them
    ASSERT_FALSE(Usa("claves", "002", "001").isEmpty());
    Ej("insert into sucursales (id_sucursal, nombre, clave, cfd_password_pac) values ('001','VIEJO','LOCAL1','LOCAL2')");
    Ej("update generales set clave_clientes='LOCAL3'");
    ASSERT_TRUE(ImportaSucursales(Escribe("Sucursales.txt", sucursales), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select concat(nombre,'/',clave,'/',cfd_password_pac,'/',monedero_password) from sucursales where id_sucursal='001'"),
              "CENTRO/LOCAL1/LOCAL2/");
    EXPECT_EQ(V("select clave from sucursales where id_sucursal='002'"), "");
    Ej("update generales set autoinc=" + autoinc);
    ASSERT_TRUE(ImportaGenerales(Escribe("Generales.txt", generales), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select concat(base_datos_clientes,'/',clave_clientes) from generales"), "CENTRAL/LOCAL3");

    // a file of the old form, with passwords: not taken, and a refused row
    // (a name wider than its column) shows no password
    salida.lineas.clear();
    const QString viejo = Bloque("sucursales", {
        {"A", {{"id_sucursal", "001"}, {"nombre", "\"CENTRO\""}, {"clave", "\"REMOTA1\""}, {"monedero_password", "\"REMOTA2\""}}},
        {"A", {{"id_sucursal", "003"}, {"nombre", "\"" + QString(40, 'X') + "\""}, {"clave", "\"REMOTA3\""}}}});
    EXPECT_FALSE(ImportaSucursales(Escribe("Sucursales.txt", viejo), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Valor de 40 caracteres, la columna admite 30 (SUCURSALES, línea 4, columna nombre)")))
        << salida.Texto().toStdString();
    EXPECT_FALSE(salida.Texto().contains("REMOTA")) << salida.Texto().toStdString();
    const QString bien = Bloque("sucursales", {
        {"A", {{"id_sucursal", "001"}, {"nombre", "\"CENTRO\""}, {"clave", "\"REMOTA1\""}, {"monedero_password", "\"REMOTA2\""}}},
        {"A", {{"id_sucursal", "003"}, {"nombre", "\"SUR\""}, {"clave", "\"REMOTA3\""}}}});
    ASSERT_TRUE(ImportaSucursales(Escribe("Sucursales.txt", bien), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select group_concat(concat(id_sucursal,'/',clave,'/',monedero_password) order by id_sucursal) from sucursales"),
              "001/LOCAL1/,002//,003//");
}

// The database's version never travels: an older head office's settings
// file (which still carries its version) leaves an upgraded branch at its
// own, and the next start runs none of the one-time steps again; the file
// of today writes the column empty, which any reader leaves as it is. The
// head office's branch number never becomes the branch's own.
TEST_F(ImportaReglas, LaVersionDeLaBaseNoViaja)
{
    if (!dm || Usa("version", "002", "001").isEmpty())
        return;
    Ej("update generales set version_corvanta=2.68, nombre_comercial='SUCURSAL'");
    // a row that a rerun of the 2.55 step would empty
    Ej("insert into concentrador_estatus (fecha_hora, tabla, sucursal_opera) values ('2024-03-01 10:00:00','CLIENTES','002')");
    const QString autoinc = V("select autoinc from generales");
    const auto generales = [&](const QString& version) {
        return Bloque("generales", {{"A", {{"autoinc", autoinc}, {"numero_sucursal", "\"001\""},
                                           {"sucursal_matriz", "\"001\""}, {"nombre_comercial", "\"MATRIZ\""},
                                           {"importa_separador", "\"TAB\""}, {"version_corvanta", version}}}});
    };
    ASSERT_TRUE(ImportaGenerales(Escribe("Generales.txt", generales("2.5")), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select concat(nombre_comercial,'/',version_corvanta) from generales"), "MATRIZ/2.68");
    // nor does the head office's own branch number become this branch's
    EXPECT_EQ(V("select numero_sucursal from generales"), "002");

    // the next start: nothing above the steps of every start runs, and the
    // concentrator's status is still there
    QList<double> umbrales;
    esquema::AsignaObservador({[&](double umbral, const QString&) { umbrales << umbral; }, {}});
    struct Quita {
        ~Quita() { esquema::AsignaObservador({}); }
    } quita;
    ui::testing::Script script;
    ASSERT_TRUE(dm->ActualizaEsquema()) << script.Report().toStdString();
    ASSERT_TRUE(dm->CargaGenerales());
    dm->ActualizaDatosVersion();
    dm->GrabaVersionBaseDatos();
    EXPECT_FALSE(umbrales.isEmpty());
    for (double u : std::as_const(umbrales))
        EXPECT_EQ(u, 0) << "paso " << u << " corrió de nuevo";
    EXPECT_EQ(V("select count(*) from concentrador_estatus"), "1");
    EXPECT_EQ(V("select version_corvanta from generales"), "2.68");

    // this version's export writes the column empty under its name
    ASSERT_TRUE(ExportaGenerales("A", autoinc, autoinc, false, false)) << salida.Texto().toStdString();
    const QStringList lineas = QString::fromLatin1(Archivo("Generales.txt")).split("\r\n");
    ASSERT_GE(lineas.size(), 3);
    const int i = lineas[1].split('\t').indexOf("version_corvanta");
    ASSERT_GT(i, 0);
    EXPECT_EQ(lineas[2].split('\t').value(i), "\"\"");
    // and a file of that form leaves the stored version as it is, at this
    // reader and at one a version older (an empty number updates nothing)
    Ej("update generales set version_corvanta=2.66");
    ASSERT_TRUE(ImportaGenerales(Escribe("Generales.txt", generales("\"\"")), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select concat(nombre_comercial,'/',version_corvanta) from generales"), "MATRIZ/2.66");
}

// The head office's settings at a branch change the company's data and
// rules, never what is the branch's own: its head office, its end-of-day
// time, what it keeps of what it imports. The file still carries them for a
// reader a version older. Generales holds one row: the file's row updates it
// whatever key it gives, and a deletion of it is refused naming its line.
TEST_F(ImportaReglas, LosGeneralesDeLaMatrizDejanLoPropioDeLaSucursal)
{
    if (!dm || Usa("propios", "002", "001", {{"fecha_hora_corte_fin_dia", "2024-05-09 23:00:00"},
                                             {"importa_existencia", "N"}, {"importa_password_usuarios", "N"},
                                             {"nombre_comercial", "SUCURSAL"}})
                   .isEmpty())
        return;
    const QString autoinc = V("select autoinc from generales");
    const auto generales = [&](const QString& operacion, const QString& llave) {
        return Bloque("generales", {{operacion, {{"autoinc", llave}, {"numero_sucursal", "\"001\""},
                                                 {"sucursal_matriz", "\"\""}, {"nombre_comercial", "\"MATRIZ\""},
                                                 {"fecha_hora_corte_fin_dia", "2024/06/01 22:00:00"},
                                                 {"importa_existencia", "\"S\""}, {"importa_password_usuarios", "\"S\""},
                                                 {"importa_separador", "\"TAB\""}}}});
    };
    const QString propios = "concat(numero_sucursal,'/',sucursal_matriz,'/',fecha_hora_corte_fin_dia,'/',"
                            "importa_existencia,'/',importa_password_usuarios)";
    const QString antes = V("select " + propios + " from generales");
    for (const QString& llave : {autoinc, QString::number(autoinc.toInt() + 7)}) {
        SCOPED_TRACE(llave.toStdString());
        Ej("update generales set nombre_comercial='SUCURSAL'");
        salida.lineas.clear();
        ASSERT_TRUE(ImportaGenerales(Escribe("Generales.txt", generales("A", llave)), false)) << salida.Texto().toStdString();
        EXPECT_EQ(V("select count(*) from generales"), "1");
        EXPECT_EQ(V("select nombre_comercial from generales"), "MATRIZ");
        EXPECT_EQ(V("select " + propios + " from generales"), antes);
    }
    salida.lineas.clear();
    EXPECT_FALSE(ImportaGenerales(Escribe("Generales.txt", generales("B", autoinc)), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Línea 3: GENERALES tiene un solo registro, que no se borra")))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select count(*) from generales"), "1");

    // what is the branch's own still travels, with its value
    ASSERT_TRUE(ExportaGenerales("A", autoinc, autoinc, false, false)) << salida.Texto().toStdString();
    const QStringList lineas = QString::fromLatin1(Archivo("Generales.txt")).split("\r\n");
    ASSERT_GE(lineas.size(), 3);
    const QStringList nombres = lineas[1].split('\t'), valores = lineas[2].split('\t');
    EXPECT_EQ(valores.value(nombres.indexOf("sucursal_matriz")), "\"001\"");
    EXPECT_EQ(valores.value(nombres.indexOf("importa_existencia")), "\"N\"");
}

// Every column of generales is decided: whether it travels and whether an
// import writes it, with the reason.
TEST_F(ImportaReglas, CadaColumnaDeGeneralesEstaDecidida)
{
    if (!dm)
        return;
    data::Cursor c(&Con());
    ASSERT_TRUE(c.Open("select * from generales where 1=0")) << c.LastError().toStdString();
    QStringList columnas;
    for (const data::Column& col : c.Columns())
        columnas << col.name.toUpper();
    QStringList listadas, sinDecidir;
    for (const auto& d : intercambio::detalle::kColumnas)
        if (QLatin1String(d.tabla) == QLatin1String("GENERALES")) {
            listadas << QString::fromLatin1(d.columna);
            EXPECT_TRUE(columnas.contains(QString::fromLatin1(d.columna))) << d.columna;
            EXPECT_GT(std::strlen(d.porque), 0u) << d.columna;
        }
    for (const QString& col : std::as_const(columnas))
        if (!listadas.contains(col))
            sinDecidir << col;
    EXPECT_TRUE(sinDecidir.isEmpty()) << sinDecidir.join(", ").toStdString();
}

// A branch's cut is stored where it is known whose it is: at its head office
// as the branch's, at the branch itself as its own; a database with no head
// office configured, or a third branch, stores none of it as its own and
// says so (as the stock rows of such a file).
TEST_F(ImportaReglas, ElCorteDeOtraSucursalSoloSeGuardaComoSuyo)
{
    if (!dm)
        return;
    const Fila llave{{"sucursal", "\"002\""}, {"fecha_hora_corte", "2024/05/10 09:00:00"},
                     {"cajero_corte", "\"07\""}, {"folio_corte", "3"}};
    Fila resumen = llave, detalle = llave, entrega = llave;
    resumen.insert("estatus_corte", "\"C\"");
    resumen.insert("total_venta", "74");
    detalle.insert({{"id_movimiento", "15"}, {"fecha_hora_movim", "2024/05/10 10:00:00"}, {"id_pago", "1"},
                    {"sigla_pago", "\"EFE\""}, {"importe_pago_pesos", "74"}});
    entrega.insert({{"sigla_pago", "\"EFE\""}, {"imp_entregado_pesos", "74"}});
    const struct {
        const char* sucursal;
        const char* matriz;
        const char* guardado;   // the branches the three tables hold
        const char* dice;       // the memo's line, per table
    } casos[] = {
        {"001", "", "", "omitidos de CORTES_RESUMEN: filas de la sucursal 002 y no hay Matriz configurada en generales"},
        {"003", "001", "", "omitidos de CORTES_RESUMEN: filas de la sucursal 002, que no es esta ni su Matriz 001"},
        {"001", "001", "002/002/002", "1 registros procesados de CORTES_RESUMEN, 1 guardados"},
        {"002", "001", "002/002/002", "1 registros procesados de CORTES_RESUMEN, 1 guardados"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.sucursal) + "/" + c.matriz);
        ASSERT_FALSE(Usa("corte" + QString::number(++n), c.sucursal, c.matriz).isEmpty());
        const QString archivo = Escribe("Cortes-002.txt", Bloque("cortes_resumen", {{"A", resumen}})
                                                              + Bloque("cortes_detalle", {{"A", detalle}})
                                                              + Bloque("cortes_entregas", {{"A", entrega}}));
        salida.lineas.clear();
        ASSERT_TRUE(ImportaCortes(archivo, false)) << salida.Texto().toStdString();
        EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(c.dice), Qt::CaseInsensitive)) << salida.Texto().toStdString();
        EXPECT_EQ(V("select concat_ws('/', (select group_concat(sucursal) from cortes_resumen), "
                    "(select group_concat(sucursal) from cortes_detalle), (select group_concat(sucursal) from cortes_entregas))"),
                  c.guardado);
    }
}

// A branch exports its articles for every branch; the head office imports
// them: the branch's stock rows there equal the branch's own (stock, costs,
// limits), the head office's own rows keep their prices and costs, and no
// row of the head office's branch is made from the branch's.
TEST_F(ImportaReglas, LaExistenciaDeUnaSucursalLlegaALaMatriz)
{
    if (!dm || Usa("sucursal", "002", "001").isEmpty())
        return;
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('R1','UNO'), ('R2','DOS')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, existencia, precio_venta, costo_promedio, "
       "costo_ultima_entrada, costo_reposicion, minimo, maximo, fecha_ultima_entrada) values "
       "('R1','002',7,99,50,50,51,2,20,'2024-03-10'), ('R2','002',4,30,12.5,13,14,1,9,'2024-03-11'), "
       "('R1','001',3,10,1,1,1,0,0,'2024-01-01')");   // the branch's copy of the head office's row
    // the text form and the workbook
    ASSERT_TRUE(ExportaArticulos(0, "A", "0", "Z", "002", "TODAS", false, false, false, 0)) << salida.Texto().toStdString();
    ASSERT_TRUE(ExportaArticulos(0, "A", "0", "Z", "002", "TODAS", false, true, false, 0)) << salida.Texto().toStdString();
    const QString columnas = "concat(existencia,'/',costo_promedio,'/',costo_ultima_entrada,'/',costo_reposicion,'/',"
                             "minimo,'/',maximo,'/',fecha_ultima_entrada)";
    const QString propias = V("select group_concat(" + columnas + " order by cod_articulo) from articulos_existencias "
                              "where sucursal='002' and cod_articulo like 'R%'");
    for (const QString nombre : {"Articulos-002.txt", "Articulos-002.xlsx"}) {
        const QByteArray bytes = Archivo(nombre);
        ASSERT_FALSE(bytes.isEmpty()) << nombre.toStdString();
        ASSERT_FALSE(Usa(nombre.endsWith("txt") ? "matriz" : "matrizlibro", "001", "001",
                         {{"importa_existencia", "N"}, {"importa_costo_medio", "N"}, {"importa_costo_entrada", "N"},
                          {"importa_costo_reposicion", "N"}, {"importa_max_min_reorden", "N"},
                          {"importa_fecha_entrada", "N"}})
                         .isEmpty());
        Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('R1','UNO')");
        Ej("insert into articulos_existencias (cod_articulo, sucursal, existencia, precio_venta, costo_promedio, "
           "costo_ultima_entrada) values ('R1','001',20,100,40,40), ('R1','002',0,95,48,48)");
        const QString recibido = Ruta("recibido/" + nombre);
        QDir().mkpath(Ruta("recibido"));
        QFile f(recibido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_TRUE(ImportaArticulos(recibido, false)) << nombre.toStdString() << salida.Texto().toStdString();
        EXPECT_EQ(V("select group_concat(" + columnas + " order by cod_articulo) from articulos_existencias "
                    "where sucursal='002' and cod_articulo like 'R%'"),
                  propias)
            << nombre.toStdString();
        // the branch's prices stay the head office's
        EXPECT_EQ(V("select precio_venta from articulos_existencias where sucursal='002' and cod_articulo='R1'"), "95")
            << nombre.toStdString();
        EXPECT_EQ(V("select group_concat(concat(cod_articulo,'/',existencia,'/',precio_venta,'/',costo_promedio)) "
                    "from articulos_existencias where sucursal='001' and cod_articulo like 'R%'"),
                  "R1/20/100/40")
            << nombre.toStdString();
    }
}

} // namespace

// A till importing a file in a process of its own: connects, says "listo",
// waits for the start file and imports.
TEST(ImportaReglasHijo, Proceso)
{
    const QString archivo = qEnvironmentVariable("CORVANTA_IMPORTA_HIJO");
    if (archivo.isEmpty())
        GTEST_SKIP() << "solo como proceso hijo";
    InicializaVariablesGlobales();
    gSucursal = "002";
    gSeparadorCampos = QChar(9);
    gExtensionArchivos = QStringLiteral(".txt");
    auto dm = test::ConectaDMComun(qEnvironmentVariable("CORVANTA_IMPORTA_BASE"));
    if (!dm)
        std::_Exit(2);
    test::SalidaRegistrada salida;
    FijaSalidaExporta(&salida);
    std::printf("listo\n");
    std::fflush(stdout);
    const QString arranque = qEnvironmentVariable("CORVANTA_IMPORTA_ARRANQUE");
    while (!QFile::exists(arranque))
        QThread::usleep(200);
    const bool ok = ImportaPedidos(archivo, false);
    std::printf("%s\n", salida.Texto().toUtf8().constData());
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}

namespace {

// A wallet card's e-mail wider than earlier versions hold (40): the file
// starts with a line an earlier reader takes for a table name, so that it
// refuses the file naming the version it needs before any row; a branch of
// this version takes the address whole, and one whose column is still 40
// wide refuses the file the same way. A file whose values all fit is read
// by every version as before.
TEST_F(ImportaReglas, UnValorMasAnchoQueEnVersionesAnterioresLasDetieneNombrandoLaVersion)
{
    if (!dm || Usa("ancho", "001", "").isEmpty())
        return;
    const QString largo = "cliente.con.correo.largo@ejemplo.com.mx.a";
    ASSERT_EQ(largo.size(), 41);
    Ej("insert into clientes_monedero (id_tarjeta, num_cliente, sucursal, nombre, email) values "
       "('M1', 5, '001', 'UNO', 'uno@ejemplo.mx'), ('M2', 6, '001', 'DOS', '" + largo + "')");
    const auto lineas = [&] { return QString::fromLatin1(Archivo("ClientesMonedero.txt")).split("\r\n"); };

    ASSERT_TRUE(test::ExportaTipo("ClientesMonedero", "A", "M1", "M1", false, false)) << salida.Texto().toStdString();
    EXPECT_EQ(lineas().value(0), "clientes_monedero");

    ASSERT_TRUE(test::ExportaTipo("ClientesMonedero", "A", "", "ZZZ", false, false)) << salida.Texto().toStdString();
    const QString requiere = "REQUIERE VERSION 2.68\tCLIENTES_MONEDERO.EMAIL\t41";
    EXPECT_EQ(lineas().mid(0, 2), QStringList({requiere, "clientes_monedero"}));
    EXPECT_LE(requiere.size(), 72) << "an earlier reader reads no longer table line";
    // an import keeps the file it took as its backup: one copy each
    const QString archivo = Ruta("Sucursal.txt"), angosta = Ruta("Angosta.txt");
    for (const QString& copia : {archivo, angosta})
        ASSERT_TRUE(QFile::copy(QDir(gDirectorioExporta).filePath("ClientesMonedero.txt"), copia));

    const QString correos = "select group_concat(concat(id_tarjeta, '/', email) order by id_tarjeta) from clientes_monedero";
    Ej("delete from clientes_monedero");
    ASSERT_TRUE(ImportaClientesMonedero(archivo, false)) << salida.Texto().toStdString();
    EXPECT_EQ(V(correos), "M1/uno@ejemplo.mx,M2/" + largo);

    Ej("delete from clientes_monedero");
    Ej("alter table clientes_monedero modify email varchar(40) default ''");
    salida.lineas.clear();
    EXPECT_FALSE(ImportaClientesMonedero(angosta, false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(
        "El archivo requiere la versión 2.68 o posterior: la columna email de clientes_monedero admite 40 "
        "caracteres y el archivo trae valores de 41 (línea 1)")))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select count(*) from clientes_monedero"), "0");

    // a garbled line of the kind is refused naming it: the width is digits
    // alone, as the export writes it
    for (const char* ancho : {"mucho", "+41", "-41", "0", "4.1", "4 1", "0x29", ""}) {
        SCOPED_TRACE(ancho);
        salida.lineas.clear();
        const QString linea = "REQUIERE VERSION 2.68\tCLIENTES_MONEDERO.EMAIL\t" + QString::fromUtf8(ancho) + "\r\n";
        EXPECT_FALSE(ImportaClientesMonedero(Escribe("Roto.txt", linea), false));
        EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Línea de versión requerida no válida")))
            << salida.Texto().toStdString();
    }
}

} // namespace
