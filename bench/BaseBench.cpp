#include "BaseBench.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnPrograma.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPrograma.h"
#include "installer/CvnCreaBaseDatos.h"
#include "platform/data/Connection.h"
#include "platform/data/Sql.h"
#include "platform/files/IniFile.h"
#include "platform/sys/Environment.h"

QString SocketBench()
{
    return qEnvironmentVariable("CORVANTA_BENCH_SOCKET");
}

bool PreparaBaseBench(const QString& base, const QString& carpeta, const QString& socketProgramas)
{
    const QString socket = SocketBench();
    if (socket.isEmpty()) {
        std::fprintf(stderr, "falta CORVANTA_BENCH_SOCKET: ejecute scripts/bench\n");
        return false;
    }
    BaseContadorSentencias(socket, base);
    TCreaBaseDatos crea;
    crea.TipoBaseDatos = 1;
    crea.Servidor = socket;
    crea.BaseDatos = base;
    crea.Usuario = "root";
    crea.ArchivoScriptMySQL = CORVANTA_SOURCE_DIR "/installer/scripts/CorvantaMySQL.sql";
    crea.Pregunta = [](const QString&, ui::Answer) { return true; };
    crea.Aviso = [](const QString&) {};
    if (!crea.CreaBaseDatos()) {
        std::fprintf(stderr, "no se pudo crear %s: %s\n", qPrintable(base), qPrintable(crea.TextoError()));
        return false;
    }
    QDir().mkpath(carpeta + "/impresora");
    qputenv("NODO", "CAJA01");
    qputenv("PRINTER", (carpeta + "/impresora/").toUtf8());
    files::IniFile ini(carpeta + "/CORVANTASQL.INI");
    ini.WriteString("BaseDatos", "SQLTipo", "MySQL");
    ini.WriteString("BaseDatos", "SQLServer", socketProgramas.isEmpty() ? socket : socketProgramas);
    ini.WriteString("BaseDatos", "SQLBaseDatos", base);
    ini.WriteString("BaseDatos", "SQLUser", "root");
    ini.WriteString("Directorios", "DirectorioTrabajo", carpeta + "/");
    ini.WriteString("Directorios", "DirectorioExporta", carpeta + "/");
    ini.WriteString("Directorios", "DirectorioMySQL", "/usr/bin/");
    QDir::setCurrent(carpeta);
    return ini.Save();
}

QString BarrasBench(int n)
{
    return QString::number(7500000000000LL + n);
}

int SiguienteBench(int n)
{
    return (n + 7919) % kArticulosBench + 1;
}

bool EjecutaBench(const QString& base, const QStringList& sentencias)
{
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", base))
        return false;
    for (const QString& sql : sentencias) {
        if (!con.Execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
            return false;
        }
    }
    return true;
}

bool LlenaCatalogoBench(const QString& base, const QString& prefijo, const QStringList& sucursales)
{
    QStringList filas;
    for (const QString& s : sucursales)
        filas << "select " + data::Quote(s) + " as suc";
    return EjecutaBench(base, {
        "insert into articulos_maestro (cod_articulo, descripcion_larga, descripcion_corta, cod_iva,"
        " inventariable, activo, tipo_articulo) select concat(" + data::Quote(prefijo) + ", seq),"
        " concat('ARTICULO DE VENTA ', seq), concat('ARTICULO ', seq), 'A', 'S', 'S', 'N'"
        " from seq_1_to_100000",
        "insert into articulos_existencias (cod_articulo, sucursal, cod_atributo1, cod_atributo2,"
        " cod_barras, precio_venta, costo_promedio, existencia) select concat(" + data::Quote(prefijo) +
        ", a.seq), s.suc, '', '', 7500000000000 + a.seq, 10 + a.seq % 90, 5, 50"
        " from seq_1_to_100000 a, (" + filas.join(" union all ") + ") s",
    });
}

void SelectDirectoPorCodigoBarras(benchmark::State& state)
{
    QSqlQuery q(DMComun->Conexion0()->Database());
    q.setForwardOnly(true);
    int n = 1;
    for (auto _ : state) {
        q.exec("select * from articulos_existencias where cod_barras='" + BarrasBench(n) +
               "' and sucursal='001'");
        n = SiguienteBench(n);
        if (!q.next()) {
            state.SkipWithError("sin fila");
            return;
        }
    }
}

bool IniciaModulosBench(const char* modulo)
{
    // as every program's start does before its application object
    sys::NombraZonaLocal();
    InicializaVariablesGlobales();
    gModulo = modulo;
    return CreaDMComun();
}

ReporteRazon::ReporteRazon(std::string medido, double divisor, Imprime imprime)
    : medido_(std::move(medido)), divisor_(divisor), imprime_(std::move(imprime))
{
}

void ReporteRazon::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
        const double segundos = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        if (r.run_name.str().find(medido_) != std::string::npos)
            tiempoMedido_ = segundos / divisor_;
        else
            tiempoBase_ = segundos;
    }
}

void ReporteRazon::Finalize()
{
    ConsoleReporter::Finalize();
    if (tiempoMedido_ > 0 && tiempoBase_ > 0)
        imprime_(tiempoMedido_, tiempoBase_);
}

ReporteMilisegundos::ReporteMilisegundos(Imprime imprime) : imprime_(std::move(imprime)) {}

void ReporteMilisegundos::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
        ms_[r.run_name.function_name] =
            r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
}

void ReporteMilisegundos::Finalize()
{
    ConsoleReporter::Finalize();
    imprime_(ms_);
}

int LecturaDirecta(const QString& sql)
{
    QSqlQuery q(DMComun->ADOConnectionCorvanta->Database());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return -1;
    // the columns once: record() on a row reads every value of it again
    const int columnas = q.record().count();
    int leidas = 0;
    while (q.next()) {
        for (int i = 0; i < columnas; ++i)
            benchmark::DoNotOptimize(q.value(i));
        ++leidas;
    }
    return leidas;
}

bool EjecutaBench(const QString& sql)
{
    QString error;
    if (DMComun->EjecutaSQL(false, false, sql, error))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
}

void LecturaDirectaBench(benchmark::State& state, const QString& sql, int filas)
{
    for (auto _ : state) {
        const int leidas = LecturaDirecta(sql);
        if (leidas < 0) {
            state.SkipWithError("la sentencia falló");
            return;
        }
        if (leidas != filas) {
            state.SkipWithError("filas de más o de menos");
            return;
        }
    }
}

void LiberaModulosBench()
{
    delete DMCorvanta;
    DMCorvanta = nullptr;
    delete DMComun;
    DMComun = nullptr;
}

int CorreBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporte)
{
    CorreIntercalados(argc, argv, reporte);
    LiberaModulosBench();
    return 0;
}


#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "core/util/CvnTiposSucursal.h"

namespace {
const char* kOrdenHijo = "CORVANTA_BENCH_HIJO";
} // namespace

bool CorreComoHijo(const std::function<bool(const QString& orden)>& corre,
                   const std::function<QStringList(bool ok)>& datos)
{
    if (!qEnvironmentVariableIsSet(kOrdenHijo))
        return false;
    if (!IniciaModulosBench("IMPORTACION")) {
        std::printf("0|0|0\n");
        return true;
    }
    gSucursal = QStringLiteral("001");
    QElapsedTimer t;
    t.start();
    const bool ok = corre(qEnvironmentVariable(kOrdenHijo));
    const double ms = t.nsecsElapsed() / 1e6;
    QStringList linea{ok ? QStringLiteral("1") : QStringLiteral("0"), QString::number(ms, 'f', 0)};
    // the figures may hold no separator of their own
    for (const QString& d : datos(ok))
        linea << QString(d).replace(QLatin1Char('|'), QLatin1Char('/')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    linea.insert(2, QString::number(MemoriaMaximaMb(), 'f', 1));
    std::printf("%s\n", qPrintable(linea.join(QLatin1Char('|'))));
    LiberaModulosBench();
    return true;
}

bool CorreEnHijo(const QString& orden, CorridaHijo& r)
{
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kOrdenHijo), orden);
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(), {});
    const bool termino = hijo.waitForFinished(600000) && hijo.exitStatus() == QProcess::NormalExit &&
                         hijo.exitCode() == 0;
    const QStringList partes = QString::fromUtf8(hijo.readAllStandardOutput())
                                   .trimmed()
                                   .split(QLatin1Char('\n'))
                                   .last()
                                   .split(QLatin1Char('|'));
    if (!termino || partes.size() < 3) {
        std::fprintf(stderr, "%s no terminó: %s %s\n", qPrintable(orden), qPrintable(partes.join(QLatin1Char('|'))),
                     qPrintable(QString::fromUtf8(hijo.readAllStandardError()).left(500)));
        return false;
    }
    r.ok = partes[0] == QLatin1String("1");
    r.ms = partes[1].toDouble();
    r.mb = partes[2].toDouble();
    r.datos = partes.mid(3);
    return true;
}

#include <QSqlError>

bool InsercionMasivaBench(const QString& base, const QString& tabla, const QString& insercion)
{
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", base))
        return false;
    con.SetCommandTimeout(0);
    // the secondary indexes as the schema made them, columns in their order
    QSqlQuery q(con.Database());
    if (!q.exec("select index_name, non_unique, column_name, sub_part from information_schema.statistics"
                " where table_schema = " + data::Quote(base) + " and table_name = " + data::Quote(tabla) +
                " and index_name <> 'PRIMARY' order by index_name, seq_in_index")) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return false;
    }
    QStringList quita, pone;
    QString indice, columnas;
    bool unico = false;
    auto cierra = [&] {
        if (indice.isEmpty())
            return;
        quita << "drop index `" + indice + "`";
        pone << QString(unico ? "add unique key `" : "add key `") + indice + "` (" + columnas + ")";
    };
    while (q.next()) {
        if (q.value(0).toString() != indice) {
            cierra();
            indice = q.value(0).toString();
            unico = q.value(1).toInt() == 0;
            columnas.clear();
        }
        columnas += (columnas.isEmpty() ? "`" : ", `") + q.value(2).toString() + "`" +
                    (q.value(3).isNull() ? QString() : "(" + q.value(3).toString() + ")");
    }
    cierra();
    const QStringList pasos = {
        quita.isEmpty() ? QString() : "alter table `" + tabla + "` " + quita.join(", "),
        insercion,
        pone.isEmpty() ? QString() : "alter table `" + tabla + "` " + pone.join(", "),
    };
    for (const QString& sql : pasos)
        if (!sql.isEmpty() && !con.Execute(sql)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(con.LastError()), qPrintable(sql.left(300)));
            return false;
        }
    return true;
}

void PresupuestoBench(int segundos)
{
    if (!qEnvironmentVariableIsSet("CORVANTA_BENCH_SEGUNDOS"))
        qputenv("CORVANTA_BENCH_SEGUNDOS", QByteArray::number(segundos));
}
