// Schema upgrade and data upgrades against MariaDB: older databases are
// made from a fresh one by undoing the upgrade's steps (regresa_version.sql),
// so an upgraded database can be compared with one the creation script makes.
#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/schema/CvnEsquema.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "installer/CvnCreaBaseDatos.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/TestDatabase.h"
#include "support/corvanta/ModuloComun.h"

namespace {

QString Ruta(const QString& archivo)
{
    return qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/core/schema/esquema/" + archivo;
}

QString TextoConexion(const QString& base)
{
    const test::ServerInfo s = test::Server();
    QString texto = "Data Source=" + s.socket + ";Initial Catalog=" + base + ";User ID=" + s.user;
    if (!s.password.isEmpty())
        texto += ";Password=" + s.password;
    return texto;
}

// Plain access to one of this executable's databases, for setting up and
// checking.
class Base {
public:
    explicit Base(const QString& nombre) : nombre_(nombre)
    {
        EXPECT_TRUE(con_.Open(data::Kind::MySql, TextoConexion(nombre))) << con_.LastError().toStdString();
    }

    const QString& Nombre() const { return nombre_; }

    QString Exec(const QString& sql)
    {
        return con_.Execute(sql) ? QString() : con_.LastError() + " <- " + sql;
    }

    QList<QStringList> Filas(const QString& sql)
    {
        data::Query q(&con_);
        q.SetSQL(sql);
        QList<QStringList> filas;
        if (!q.Open()) {
            ADD_FAILURE() << q.LastError().toStdString() << " <- " << sql.toStdString();
            return filas;
        }
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList fila;
            for (int i = 0; i < q.FieldCount(); ++i)
                fila << q.Fields(i).AsString();
            filas << fila;
        }
        return filas;
    }

    QString Valor(const QString& sql)
    {
        const auto filas = Filas(sql);
        return filas.isEmpty() ? QStringLiteral("<sin filas>") : filas.front().join('|');
    }

    QStringList Tablas()
    {
        QStringList t;
        for (const auto& f : Filas("select TABLE_NAME from information_schema.TABLES where "
                                   "TABLE_SCHEMA=DATABASE() and TABLE_TYPE='BASE TABLE' order by 1"))
            t << f[0];
        return t;
    }

    // Every table's content, to tell whether anything changed.
    QMap<QString, QString> Sumas()
    {
        QMap<QString, QString> sumas;
        for (const QString& t : Tablas())
            sumas[t] = Valor("CHECKSUM TABLE " + t + " EXTENDED").section('|', 1);
        return sumas;
    }

    // One line per column (in order unless sinOrden) and per key part.
    QStringList Forma(const QString& tabla, bool sinOrden)
    {
        QStringList lineas;
        for (const auto& f : Filas("select ORDINAL_POSITION, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, "
                                   "ifnull(COLUMN_DEFAULT,'<null>'), EXTRA, ifnull(COLLATION_NAME,'') "
                                   "from information_schema.COLUMNS where TABLE_SCHEMA=DATABASE() and "
                                   "TABLE_NAME='" + tabla + "' order by ORDINAL_POSITION"))
            lineas << (sinOrden ? f.mid(1) : f).join(' ');
        for (const auto& f : Filas("select INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE from "
                                   "information_schema.STATISTICS where TABLE_SCHEMA=DATABASE() and "
                                   "TABLE_NAME='" + tabla + "' order by INDEX_NAME, SEQ_IN_INDEX"))
            lineas << "indice " + f.join(' ');
        if (sinOrden)
            lineas.sort();
        return lineas;
    }

    // Takes the tables back to what a database of `version` had.
    void RegresaA(double version)
    {
        QFile f(Ruta("regresa_version.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A column dropped in place still takes room in MariaDB's rows until
        // the table is rebuilt; an old database never carried them.
        ASSERT_EQ(Exec("SET SESSION alter_algorithm='COPY'"), "");
        double umbral = 0;
        QString sentencia;
        for (const QString& linea : QString::fromUtf8(f.readAll()).split('\n')) {
            if (linea.startsWith("-- paso ")) {
                umbral = linea.mid(8).toDouble();
                continue;
            }
            if (linea.startsWith("--") || linea.trimmed().isEmpty())
                continue;
            sentencia += linea + "\n";
            if (linea.trimmed().endsWith(';')) {
                if (esquema::VersionDebajo(version, umbral)) {
                    ASSERT_EQ(Exec(sentencia.trimmed().chopped(1)), "");
                }
                sentencia.clear();
            }
        }
    }

    void EjecutaArchivo(const QString& archivo)
    {
        QFile f(Ruta(archivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString sentencia;
        for (const QString& linea : QString::fromUtf8(f.readAll()).split('\n')) {
            if (linea.startsWith("--") || linea.trimmed().isEmpty())
                continue;
            sentencia += linea + "\n";
            if (linea.trimmed().endsWith(';')) {
                ASSERT_EQ(Exec(sentencia.trimmed().chopped(1)), "");
                sentencia.clear();
            }
        }
    }

    // The general row at `version` (a seeded database has none).
    void Estampa(double version)
    {
        if (Valor("select count(*) from generales") == "0")
            ASSERT_EQ(Exec("insert into generales (numero_sucursal, decimales, version_corvanta) "
                           "values ('001', 2, " + QString::number(version, 'f', 2) + ")"), "");
        else
            ASSERT_EQ(Exec("update generales set version_corvanta=" + QString::number(version, 'f', 2)),
                      "");
    }

private:
    QString nombre_;
    data::Connection con_;
};

// A seeded database of its own, made by the installer's creation code.
QString CreaBase(const QString& sufijo)
{
    const QString nombre = test::ExtraDatabase(sufijo);
    const test::ServerInfo s = test::Server();
    TCreaBaseDatos crea;
    crea.TipoBaseDatos = 1;
    crea.Proveedor = "MSDASQL.1";
    crea.Servidor = s.socket;
    crea.BaseDatos = nombre;
    crea.Usuario = s.user;
    crea.Clave = s.password;
    crea.ArchivoScriptMySQL = qEnvironmentVariable("CORVANTA_SOURCE_DIR") +
                              "/installer/scripts/CorvantaMySQL.sql";
    crea.Pregunta = [](const QString&, ui::Answer) { return true; };
    const QString cadena = gCadenaConexion;
    EXPECT_TRUE(crea.CreaBaseDatos()) << crea.TextoError().toStdString();
    gCadenaConexion = cadena;
    return nombre;
}

// What one start ran: thresholds of the statements, their texts, the
// progress texts, and the command time-out seen while they ran.
struct Registro {
    QList<double> umbrales;
    QStringList sentencias;
    QStringList progreso;
    QList<int> tiemposEspera;

    // The thresholds in the order they ran, each run of equal ones once.
    QList<double> Pasos() const
    {
        QList<double> pasos;
        for (double u : umbrales)
            if (pasos.isEmpty() || pasos.back() != u)
                pasos << u;
        return pasos;
    }
};

std::string Texto(const QList<double>& l)
{
    QStringList t;
    for (double d : l)
        t << QString::number(d, 'f', 2);
    return t.join(' ').toStdString();
}

class Esquema : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_TRUE(trabajo.isValid());
        InicializaVariablesGlobales();
        gTipoBaseDatos = 1;
        gDirectorioTrabajo = trabajo.path() + "/";
        gTiempoEsperaComando = 30;
        esquema::AsignaObservador(
            {[this](double umbral, const QString& sql) {
                 registro.umbrales << umbral;
                 registro.sentencias << sql;
                 registro.tiemposEspera << gTiempoEsperaComando;
             },
             [this](const QString& texto) { registro.progreso << texto; }});
    }

    void TearDown() override
    {
        esquema::AsignaObservador({});
        data::SetStatementFault({});
        test::DescartaDMComun(dm);
    }

    void Conecta(const QString& base)
    {
        test::DescartaDMComun(dm);
        gVersionBaseDatos = 0;
        dm = test::ConectaDMComun(base);
        ASSERT_TRUE(dm);
        registro = {};
    }

    // Steps 4 to 7 of the start-up: upgrade, general data, data upgrades,
    // stamp. False when the start would end.
    bool Arranca()
    {
        if (!dm->ActualizaEsquema())
            return false;
        if (!dm->CargaGenerales())
            return false;
        datosOk = dm->ActualizaDatosVersion();
        estampada = dm->GrabaVersionBaseDatos();
        return true;
    }

    QTemporaryDir trabajo;
    std::unique_ptr<TDMComun> dm;
    Registro registro;
    bool datosOk = false;
    bool estampada = false;
};

// --- a store at 1.71 ------------------------------------------------------------

TEST_F(Esquema, StoreAt171EndsLikeAFreshDatabase)
{
    const QString fresca = test::DatabaseName();
    Base vieja(CreaBase("v171"));
    vieja.RegresaA(1.71);
    vieja.EjecutaArchivo("datos_171.sql");
    // Work folder: one suspended sale's files and files that are not one.
    const QStringList pendientes = {"202403071405090005DMVenta.2", "202403071405090005DMGridVenta.2",
                                    "202403071405090005DMSeriesDisponibles.2"};
    const QStringList ajenos = {"20240307SQL.LOG", "CorvantaDMX.ini", "ReporteDM.pdf",
                                "202403071405090005DMVenta.txt"};
    for (const QString& n : pendientes + ajenos) {
        QFile f(trabajo.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Every switch that creates tables, but profile 037 (one profile code
    // at a time; 002 comes from the test name).
    gUsaMesaRegalos = gEsFarmacia = gUsaMonedero = gUsaCuentasPorPagar = true;
    gCodigoPerfilCliente = "027";
    gModoPruebas = "ORVALIA";
    Conecta(vieja.Nombre());
    ui::testing::Script script;

    ASSERT_TRUE(Arranca()) << script.Report().toStdString();
    EXPECT_TRUE(datosOk);
    EXPECT_TRUE(estampada);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(vieja.Valor("select version_corvanta from generales"), "2.68");

    // Every step above 1.71 in order, then the data fixes of the upgrade's
    // end (1.80, 1.87 and the one of every start), profile 002's tables, the
    // schema's stamp, then the data upgrades and the closing stamp.
    const QList<double> esperados = {0,    1.72, 1.73, 1.74, 1.76, 1.77, 1.78, 1.80, 1.81, 1.85,
                                     1.87, 1.91, 1.96, 1.98, 2.00, 2.11, 2.12, 2.13, 2.33, 2.35,
                                     2.40, 2.42, 2.43, 2.50, 2.51, 2.53, 2.54, 2.55, 2.66, 1.80,
                                     1.87, 0,    1.85, 0,    1.97, 0,    2.40, 2.52, 2.54, 0};
    EXPECT_EQ(Texto(registro.Pasos()), Texto(esperados));
    // Every statement but the closing stamp and the clearing of the data
    // upgrades' mark under the long time-out, and the previous one back
    // afterwards.
    EXPECT_EQ(QSet<int>(registro.tiemposEspera.begin(), registro.tiemposEspera.end() - 2),
              QSet<int>({1200}));
    EXPECT_EQ(gTiempoEsperaComando, 30);

    EXPECT_EQ(registro.progreso,
              QStringList({"Actualizando pagos 2.00", "Actualizando movimientos 2.00",
                           "Actualizando promociones 2.11", "Actualizando apartados 2.11",
                           "Actualizando cotizaciones 2.11", "Actualizando movimientos 2.11",
                           "Actualizando mostrador 2.11", "Actualizando ordenes 2.11",
                           "Actualizando promociones 2.11", "Actualizando auditoria2.11",
                           "Actualizando cortes 2.11", "Actualizando cambios_costos_detalle 2.12",
                           "Actualizando conteos_detalle 2.13", "Actualizando tarjetas_regalo 2.33",
                           "Actualizando conreol recetas 2.33",
                           "Actualizando movimientos_monedero 2.33",
                           "Actualizando articulos_series2.33",
                           "Actualizando promociones_fin_venta 2.33", "Actualizando articulos 2.33",
                           "Actualizando movimientos_detalle 2.33", "Actualizando cortes detalle 2.40",
                           "Actualizando sucursales 2.42", "Actualizando clientes 2.42",
                           "Actualizando clientes 2.43", "Actualizando folios 2.50",
                           "Actualizando movimientos 2.51", "Actualizando clientes 2.53",
                           "Actualizando provedores_maestro 2.53",
                           "Actualizando movimientos_facturas 2.54",
                           "Actualizando concentrador_estatus2.55", "Actualizando promociones 2.66",
                           "Actualizando cuentas contables 1.80", "Actualizando facturas 1.87",
                           "Actualizando RFCs clientes 2.54"}));

    // The tables are those of a fresh database. Known differences of the
    // creation script from what the upgrade builds:
    // - generales: the upgrade appends the columns of every start before
    //   those of 1.76-1.91, the script keeps the order of the company row;
    // - tarjetas_regalo: profile 037 was off.
    // - columns the creation script makes otherwise than the upgrade's
    //   statements do (listed: upgraded line, fresh line).
    const QList<QStringList> diferencias = {
        {"cuentas_contables", "", "indice PRIMARY 2 sucursal 0"},
    };
    Base nueva(fresca);
    QStringList tablasNuevas = nueva.Tablas();
    tablasNuevas.removeAll("tarjetas_regalo");
    EXPECT_EQ(vieja.Tablas(), tablasNuevas);
    for (const QString& tabla : tablasNuevas) {
        const bool sinOrden = tabla == "generales";
        QStringList esperada = nueva.Forma(tabla, sinOrden);
        for (const QStringList& d : diferencias) {
            if (d[0] != tabla)
                continue;
            const int i = esperada.indexOf(d[2]);
            ASSERT_GE(i, 0) << "ya no difiere: " << d.join(" / ").toStdString();
            if (d[1].isEmpty())
                esperada.removeAt(i);
            else
                esperada[i] = d[1];
        }
        EXPECT_EQ(vieja.Forma(tabla, sinOrden), esperada) << tabla.toStdString();
    }

    // The one-time data fixes.
    const struct {
        const char* sql;
        const char* esperado;
    } datos[] = {
        {"select pide_provedor from movimientos_tipos where codigo_movimiento='010'", " "},
        {"select pide_provedor from movimientos_tipos where codigo_movimiento='COMP'", "S"},
        {"select count(*) from movimientos_tipos where codigo_movimiento='FAFD'", "1"},
        {"select sucursal, tipo_transferencia from cuentas_contables where cuenta_poliza='1101'",
         "001|I"},
        {"select sucursal, tipo_transferencia from cuentas_contables where cuenta_poliza='1102'",
         "001|"},
        {"select min(eliminar_cotizacion) from movimientos_tipos", "S"},
        {"select total_factura, iva_factura, ieps_factura from movimientos_facturas", "116|16|0"},
        {"select rfc from clientes where numero_cliente=7", "ABC800101X9"},
        {"select rfc from generales", "TVI850101A1"},
        {"select count(*) from ventas_pendientes", "0"},
        {"select count(*) from concentrador_estatus", "0"},
        {"select estatus from fun_grupos where clave_grupo='VIEJO'", ""},
        {"select con_clave, registra_auditoria from fun_funciones where id_funcion=25", "N|N"},
        {"select pide_lectura_banda from pagos where cod_pago='BAN'", "N"},
    };
    for (const auto& d : datos)
        EXPECT_EQ(vieja.Valor(d.sql), d.esperado) << d.sql;

    for (const QString& n : pendientes)
        EXPECT_FALSE(QFile::exists(trabajo.filePath(n))) << n.toStdString();
    for (const QString& n : ajenos)
        EXPECT_TRUE(QFile::exists(trabajo.filePath(n))) << n.toStdString();
}

// --- which steps run ------------------------------------------------------------

TEST_F(Esquema, OnlyTheStepsAboveTheStoredVersionRun)
{
    Base base(CreaBase("pasos"));
    enum Generales { Estampada, Vacia, EnFloat };
    const struct {
        double version;
        Generales generales;
        QList<double> pasos;
    } casos[] = {
        // schema steps, then the fix of every start (0), the data upgrade
        // of the RFCs (2.54) and the stamp (0)
        {2.53, Estampada, {2.54, 2.55, 2.66, 0, 2.54, 0}},
        {2.55, Estampada, {2.66, 0}},
        {2.66, Estampada, {0}},
        // an old database never started: its default row comes at 0 and
        // every step runs (those up to 1.91 find their columns); each data
        // upgrade marks itself done, also one its switches leave empty
        {1.91, Vacia, {1.96, 1.98, 2.00, 2.11, 2.12, 2.13, 2.33, 2.35, 2.40, 2.42, 2.43,
                       2.50, 2.51, 2.53, 2.54, 2.55, 2.66, 1.80, 0, 1.97, 2.40, 2.52, 2.54, 0}},
        // 2.68 read back from a single-precision column is still 2.68
        {2.68, EnFloat, {0}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::number(c.version).toStdString());
        base.RegresaA(c.version);
        if (c.generales == Vacia)
            ASSERT_EQ(base.Exec("delete from generales"), "");
        else
            base.Estampa(c.version);
        if (c.generales == EnFloat) {
            ASSERT_EQ(base.Exec("alter table generales modify version_corvanta float not null default 0"),
                      "");
        }
        Conecta(base.Nombre());
        ui::testing::Script script;
        ASSERT_TRUE(Arranca()) << script.Report().toStdString();
        EXPECT_TRUE(estampada);
        EXPECT_EQ(Texto(registro.Pasos()), Texto(c.pasos));
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(base.Valor("select round(version_corvanta, 2) from generales"), "2.68");
    }
}

// --- the chain ------------------------------------------------------------------

TEST_F(Esquema, AFailedChainedStatementStopsTheLaterStepsOnly)
{
    const struct {
        const char* nombre;
        double version;
        const char* sabotaje;
        bool resultado;
        double ultimoPaso;   // highest threshold that ran
        int mensajes;
    } casos[] = {
        // 2.50 adds to folios: the chain breaks, nothing after it runs
        {"encadenada", 2.42, "DROP TABLE folios", false, 2.50, 1},
        // 2.55's statements stand outside the chain: 2.66 still runs
        {"fuera de la cadena", 2.54, "DROP TABLE concentrador_estatus", true, 2.66, 2},
        // the first statement of 2.33 fails, its last one succeeds
        {"falla y luego acierta", 2.32, "DROP TABLE articulos_series", true, 2.66, 1},
        // 2.13's statements are silent
        {"silenciosa", 2.12, "DROP TABLE conteos_detalle", true, 2.66, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Base base(CreaBase(QString("cadena%1").arg(int(c.version * 100))));
        base.RegresaA(c.version);
        base.Estampa(c.version);
        ASSERT_EQ(base.Exec(c.sabotaje), "");
        Conecta(base.Nombre());
        ui::testing::Script script;

        EXPECT_EQ(Arranca(), c.resultado);
        EXPECT_EQ(*std::max_element(registro.umbrales.begin(), registro.umbrales.end()),
                  c.ultimoPaso);
        EXPECT_EQ(script.Records().size(), c.mensajes) << script.Report().toStdString();
        // A broken upgrade leaves the version as it was: the step runs again
        // at the next start.
        if (!c.resultado) {
            EXPECT_FALSE(dm->GrabaVersionBaseDatos());
        }
        EXPECT_EQ(base.Valor("select version_corvanta from generales"),
                  c.resultado ? "2.68" : QString::number(c.version, 'f', 2));
    }
}

TEST_F(Esquema, AFailedDataUpgradeRunsNoSchemaStepTwice)
{
    // below 2.11: the purge of suspended sales is one of the steps above it
    Base base(CreaBase("datos"));
    base.RegresaA(2.10);
    base.Estampa(2.10);
    // 2.52 renames YYYY to FAFD: with both present the rename fails.
    ASSERT_EQ(base.Exec("insert into movimientos_tipos (codigo_movimiento, descripcion) "
                        "values ('YYYY', 'FACTURA GLOBAL')"),
              "");
    const QString marca = "select version_alcanzada from actualizaciones_pendientes";
    Conecta(base.Nombre());
    {
        ui::testing::Script script;
        ASSERT_TRUE(Arranca());
        EXPECT_FALSE(datosOk);
        EXPECT_FALSE(estampada);
        EXPECT_EQ(script.Records().size(), 1) << script.Report().toStdString();
        // every step above 2.10, the schema's stamp, then the data upgrades
        // up to the one that fails
        const QList<double> pasos = registro.Pasos();
        EXPECT_TRUE(pasos.contains(2.11) && pasos.contains(2.55)) << Texto(pasos);
        EXPECT_EQ(Texto(pasos.mid(pasos.size() - 3)), Texto({0, 2.40, 2.52}));
        // The schema is done and says so; the data upgrades owe 2.52.
        EXPECT_EQ(base.Valor("select version_corvanta from generales"), "2.68");
        EXPECT_EQ(base.Valor(marca), "2.4");
    }

    // The shop works on: a suspended sale with its file, a status row of
    // the exchange, function 25 under a password and audited.
    ASSERT_EQ(base.Exec("insert into ventas_pendientes (id_caja, cajero, fecha_hora, TotalVenta) "
                        "values (5, 'CAJ1', '2026-12-16 10:00:00', 116)"),
              "");
    const QString archivo = trabajo.filePath("20261216100000CAJ1DMVenta.5");
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(base.Exec("insert into concentrador_estatus (fecha_hora, tabla, proceso, estatus, "
                        "sucursal_opera) values ('2026-12-16 10:05:00', 'Articulos', 'E', 'T', '001')"),
              "");
    ASSERT_EQ(base.Exec("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) "
                        "values (25, 'Cancelar venta', 'S', 'S') on duplicate key update "
                        "con_clave='S', registra_auditoria='S'"),
              "");
    const auto kept = [&] {
        EXPECT_EQ(base.Valor("select count(*) from ventas_pendientes"), "1");
        EXPECT_TRUE(QFile::exists(archivo));
        EXPECT_EQ(base.Valor("select count(*) from concentrador_estatus"), "1");
        EXPECT_EQ(base.Valor("select con_clave, registra_auditoria from fun_funciones where id_funcion=25"),
                  "S|S");
    };

    // Still failing: only the step owed runs again.
    Conecta(base.Nombre());
    {
        ui::testing::Script script;
        ASSERT_TRUE(Arranca());
        EXPECT_FALSE(datosOk);
        EXPECT_FALSE(estampada);
        EXPECT_EQ(Texto(registro.Pasos()), Texto({0, 2.52}));
        EXPECT_EQ(base.Valor(marca), "2.4");
        kept();
    }

    ASSERT_EQ(base.Exec("delete from movimientos_tipos where codigo_movimiento='YYYY'"), "");
    Conecta(base.Nombre());
    ui::testing::Script script;
    ASSERT_TRUE(Arranca());
    EXPECT_TRUE(datosOk);
    EXPECT_TRUE(estampada);
    EXPECT_EQ(Texto(registro.Pasos()), Texto({0, 2.52, 2.54, 0}));
    EXPECT_EQ(base.Valor("select version_corvanta from generales"), "2.68");
    EXPECT_EQ(base.Valor("select count(*) from actualizaciones_pendientes"), "0");
    kept();

    // Caught up: the next start owes nothing.
    Conecta(base.Nombre());
    ASSERT_TRUE(Arranca());
    EXPECT_TRUE(estampada);
    EXPECT_EQ(Texto(registro.Pasos()), Texto({0}));
}

TEST_F(Esquema, ADataStepDoneIsNotRunAgainWhenALaterOneFails)
{
    Base base(CreaBase("datospaso"));
    base.RegresaA(2.51);
    base.Estampa(2.51);
    // 2.54's rewrite of the RFCs refused by the server; 2.52 goes through.
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("set rfc = replace") ? QStringLiteral("falla inyectada") : QString();
    });
    Conecta(base.Nombre());
    {
        ui::testing::Script script;
        ASSERT_TRUE(Arranca());
        data::SetStatementFault({});
        EXPECT_FALSE(datosOk);
        EXPECT_EQ(base.Valor("select version_alcanzada from actualizaciones_pendientes"), "2.52");
    }
    ASSERT_EQ(base.Exec("insert into movimientos_tipos (codigo_movimiento, descripcion) "
                        "values ('YYYY', 'OTRO')"),
              "");
    Conecta(base.Nombre());
    ui::testing::Script script;
    ASSERT_TRUE(Arranca());
    EXPECT_TRUE(datosOk);
    EXPECT_TRUE(estampada);
    EXPECT_EQ(Texto(registro.Pasos()), Texto({0, 2.54, 0}));
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(base.Valor("select count(*) from movimientos_tipos where codigo_movimiento='YYYY'"), "1");
}

// --- fresh and newer databases ----------------------------------------------------

TEST_F(Esquema, FreshDatabaseIsBornAtThisVersionAndChangesNothing)
{
    Base base(CreaBase("nueva"));
    const auto antes = base.Sumas();
    Conecta(base.Nombre());
    ui::testing::Script script;
    ASSERT_TRUE(Arranca()) << script.Report().toStdString();
    EXPECT_TRUE(estampada);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(base.Valor("select version_corvanta from generales"), "2.68");
    // Only the stamp of the new general row, the tender fix of every start
    // and the closing stamp ran.
    EXPECT_EQ(registro.sentencias.size(), 3) << registro.sentencias.join('\n').toStdString();
    auto despues = base.Sumas();
    for (const char* t : {"generales", "sucursales"}) {   // the default company and branch
        EXPECT_NE(despues.take(t), antes.value(t)) << t;
    }
    auto sinEllas = antes;
    sinEllas.remove("generales");
    sinEllas.remove("sucursales");
    EXPECT_EQ(despues, sinEllas);

    // A second start changes no row.
    const auto primera = base.Sumas();
    Conecta(base.Nombre());
    ASSERT_TRUE(Arranca());
    EXPECT_EQ(base.Sumas(), primera);
}

TEST_F(Esquema, NarrowColumnsOfThisVersionAreWidenedNeverShortened)
{
    Base base(CreaBase("angosta"));
    Conecta(base.Nombre());
    ASSERT_TRUE(Arranca());
    ASSERT_EQ(base.Exec("delete from fun_usuarios"), "");
    ASSERT_EQ(base.Exec("alter table fun_usuarios modify clave_secreta varchar(20) not null default ''"), "");
    ASSERT_EQ(base.Exec("alter table pedidos_por_pagar modify num_factura varchar(80) not null default ''"), "");
    // the cashier's label and a card holder's e-mail as older databases hold them
    ASSERT_EQ(base.Exec("alter table cortes_resumen modify nombre_cajero varchar(40) not null default ''"), "");
    ASSERT_EQ(base.Exec("alter table clientes_monedero modify email varchar(40) not null default ''"), "");
    // an audit of whole seconds, with a row it keeps
    ASSERT_EQ(base.Exec("alter table auditoria modify fecha_hora_mov datetime not null default '1900-01-01 00:00:00'"), "");
    ASSERT_EQ(base.Exec("insert into auditoria values ('001', '2024-03-01 10:20:30', 'U1', 900, 3, 'C', 'antes')"), "");
    Conecta(base.Nombre());
    ui::testing::Script script;
    ASSERT_TRUE(Arranca()) << script.Report().toStdString();
    EXPECT_EQ(base.Valor("select DATETIME_PRECISION from information_schema.COLUMNS where "
                         "TABLE_SCHEMA=DATABASE() and TABLE_NAME='auditoria' and COLUMN_NAME='fecha_hora_mov'"),
              "3");
    EXPECT_EQ(base.Valor("select concat(fecha_hora_mov, ' ', datos) from auditoria"),
              "2024-03-01 10:20:30.000 antes");
    const QString largo = "select CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS where "
                          "TABLE_SCHEMA=DATABASE() and TABLE_NAME='%1' and COLUMN_NAME='%2'";
    EXPECT_EQ(base.Valor(largo.arg("fun_usuarios", "clave_secreta")), "128");
    EXPECT_EQ(base.Valor(largo.arg("pedidos_por_pagar", "num_factura")), "80");
    EXPECT_EQ(base.Valor(largo.arg("movimientos_facturas", "cfd_sello_sat")), "1000");
    EXPECT_EQ(base.Valor(largo.arg("cortes_resumen", "nombre_cajero")), "69");
    EXPECT_EQ(base.Valor(largo.arg("clientes_monedero", "email")), "180");
}

TEST_F(Esquema, NewerDatabaseIsRefusedAndLeftAlone)
{
    Base base(CreaBase("futura"));
    base.Estampa(2.70);
    const auto antes = base.Sumas();
    Conecta(base.Nombre());
    ui::testing::Script script;
    EXPECT_FALSE(dm->VerificaVersionBaseDatos());
    EXPECT_FALSE(dm->ActualizaEsquema());
    EXPECT_FALSE(dm->GrabaVersionBaseDatos());
    const QString mensaje = "La base de datos es de la versión 2.70, más reciente que la de este "
                            "programa (2.68). Actualice el programa.";
    EXPECT_EQ(script.Texts(), QStringList({mensaje, mensaje}));
    EXPECT_TRUE(registro.sentencias.isEmpty());
    EXPECT_EQ(base.Sumas(), antes);
}

// --- tables that depend on the switches -------------------------------------------

TEST_F(Esquema, SwitchesDecideWhichOptionalTablesAreCreated)
{
    const QStringList opcionales = {
        "articulos_genericos", "clientes_monedero", "cotiza_entrega_destinatarios",
        "cotiza_entrega_detalle", "cotiza_entrega_maestro", "doctores", "mesa_regalos_adquiridos",
        "mesa_regalos_festejados", "mesa_regalos_maestro", "mesa_regalos_solicitados",
        "movimientos_control_recetas", "movimientos_monedero", "pedidos_pagos",
        "pedidos_por_pagar", "plan_compras", "sustancias_activas", "tarjetas_regalo"};
    const struct {
        const char* nombre;
        std::function<void()> enciende;
        QStringList creadas;
    } casos[] = {
        {"ninguno", [] {}, {}},
        {"farmacia sin perfil 027", [] { gEsFarmacia = true; },
         {"articulos_genericos", "sustancias_activas"}},
        {"farmacia con perfil 027",
         [] {
             gEsFarmacia = true;
             gCodigoPerfilCliente = "0271";
         },
         {"articulos_genericos", "doctores", "movimientos_control_recetas", "sustancias_activas"}},
        {"perfil 037", [] { gCodigoPerfilCliente = "037"; }, {"tarjetas_regalo"}},
        {"mesa de regalos", [] { gUsaMesaRegalos = true; },
         {"mesa_regalos_adquiridos", "mesa_regalos_festejados", "mesa_regalos_maestro",
          "mesa_regalos_solicitados"}},
        {"monedero", [] { gUsaMonedero = true; }, {"clientes_monedero", "movimientos_monedero"}},
        {"cuentas por pagar", [] { gUsaCuentasPorPagar = true; },
         {"pedidos_pagos", "pedidos_por_pagar"}},
        {"perfil 002", [] { gModoPruebas = "ORVALIA"; },
         {"cotiza_entrega_destinatarios", "cotiza_entrega_detalle", "cotiza_entrega_maestro",
          "plan_compras"}},
    };
    // Below every threshold that creates one of them.
    Base base(CreaBase("interruptores"));
    base.RegresaA(1.84);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const QString& t : opcionales)
            ASSERT_EQ(base.Exec("DROP TABLE IF EXISTS " + t), "");
        base.Estampa(1.84);
        gEsFarmacia = gUsaMesaRegalos = gUsaMonedero = gUsaCuentasPorPagar = false;
        gCodigoPerfilCliente.clear();
        gModoPruebas.clear();
        c.enciende();
        Conecta(base.Nombre());
        ui::testing::Script script;
        ASSERT_TRUE(Arranca()) << script.Report().toStdString();
        QStringList creadas;
        for (const QString& t : base.Tablas())
            if (opcionales.contains(t))
                creadas << t;
        EXPECT_EQ(creadas, c.creadas);
    }
}

} // namespace
