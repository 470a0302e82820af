// Start-up time of the point of sale on an up-to-date database: from the
// common data module's creation to the sale window shown (what main() does
// after the application object exists).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "core/CvnConfiguracion.h"
#include "core/CvnDMComun.h"
#include "core/CvnPrograma.h"
#include "core/CvnTipos.h"
#include "installer/CvnCreaBaseDatos.h"
#include "platform/files/IniFile.h"
#include "pos/sale/CvnVentas.h"

namespace {

QString gSocket;
const char* kBase = "cvn_bench_inicio";

bool PreparaBase(const QString& carpeta)
{
    TCreaBaseDatos crea;
    crea.TipoBaseDatos = 1;
    crea.Servidor = gSocket;
    crea.BaseDatos = kBase;
    crea.Usuario = "root";
    crea.ArchivoScriptMySQL = CORVANTA_SOURCE_DIR "/installer/scripts/CorvantaMySQL.sql";
    crea.Pregunta = [](const QString&) { return true; };
    crea.Aviso = [](const QString&) {};
    if (!crea.CreaBaseDatos())
        return false;
    files::IniFile ini(carpeta + "/CORVANTASQL.INI");
    ini.WriteString("BaseDatos", "SQLTipo", "MySQL");
    ini.WriteString("BaseDatos", "SQLServer", gSocket);
    ini.WriteString("BaseDatos", "SQLBaseDatos", kBase);
    ini.WriteString("BaseDatos", "SQLUser", "root");
    ini.WriteString("Directorios", "DirectorioTrabajo", carpeta + "/");
    ini.WriteString("Directorios", "DirectorioExporta", carpeta + "/");
    ini.WriteString("Directorios", "DirectorioMySQL", "/usr/bin/");
    return ini.Save();
}

bool Arranca()
{
    InicializaVariablesGlobales();
    gModulo = "VENTAS";
    if (!CreaDMComun())
        return false;
    {
        TfrmVentas ventana;
        ventana.show();
        QCoreApplication::processEvents();
    }
    delete DMComun;
    DMComun = nullptr;
    return true;
}

void BM_InicioPuntoDeVenta(benchmark::State& state)
{
    for (auto _ : state) {
        if (!Arranca()) {
            state.SkipWithError("el arranque falló");
            return;
        }
    }
}
BENCHMARK(BM_InicioPuntoDeVenta)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    gSocket = qEnvironmentVariable("CORVANTA_BENCH_SOCKET");
    QTemporaryDir carpeta;
    QDir().mkpath(carpeta.path() + "/impresora");
    qputenv("NODO", "CAJA01");
    qputenv("PRINTER", (carpeta.path() + "/impresora/").toUtf8());
    QDir::setCurrent(carpeta.path());
    if (gSocket.isEmpty() || !PreparaBase(carpeta.path())) {
        fprintf(stderr, "no se pudo preparar la base de datos de la prueba\n");
        return 1;
    }
    // The first start upgrades and seeds; the measured ones find it current.
    if (!Arranca())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
