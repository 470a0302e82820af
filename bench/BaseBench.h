#pragma once
// What the benchmarks share: a seeded database on the benchmark server
// (socket in CORVANTA_BENCH_SOCKET), a configuration file for it in a
// folder of the run, and the workstation CAJA01 with printers in a capture
// folder.
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Intercalado.h"
#include "exchange/CvnExporta.h"

// Creates (again) the database `base` with the installer's own code and
// writes CORVANTASQL.INI for it in `carpeta`, which becomes the current
// folder; the programs connect through `socketProgramas` when given (a
// relay, RetardoBench.h), else to the server itself. False (after a line
// on stderr) when anything failed.
bool PreparaBaseBench(const QString& base, const QString& carpeta, const QString& socketProgramas = {});

// The benchmark server's socket; empty when none was started.
QString SocketBench();

// Runs the statements in turn on the database `base`; the first that fails
// stops the rest with its error on stderr. False then.
bool EjecutaBench(const QString& base, const QStringList& sentencias);

// The globals to their start values, gModulo = modulo and the common data
// module created on the database prepared above. False when it could not be.
bool IniciaModulosBench(const char* modulo);

// --- a catalogue of 100,000 articles -----------------------------------------

inline constexpr int kArticulosBench = 100000;

// Barcode of article n (7,500,000,000,000 + n: thirteen digits).
QString BarrasBench(int n);
// The next article of a walk that visits the whole catalogue out of order.
int SiguienteBench(int n);

// Articles prefijo + n (n = 1 .. 100,000), sold by unit and taxed with IVA,
// with a stock row in each branch (price 10-99, average cost 5, stock 50).
bool LlenaCatalogoBench(const QString& base, const QString& prefijo, const QStringList& sucursales);

// One bare select of a stock row by barcode in branch 001, on element 0 of
// the common data module: the baseline of the look-up benchmarks.
void SelectDirectoPorCodigoBarras(benchmark::State& state);

// The bare read a goal is measured against: the statement on the published
// connection, forward-only, every column of every row read. Reports the
// benchmark as failed when the statement fails or the rows are not filas.
void LecturaDirectaBench(benchmark::State& state, const QString& sql, int filas);

// One statement through DMComun (seeding); its error printed when it fails.
bool EjecutaBench(const QString& sql);

// The same bare read once: the rows read, -1 when the statement failed.
int LecturaDirecta(const QString& sql);

// The console report plus one closing line comparing the run whose name
// holds `medido` (its time divided by `divisor`) with every other run, the
// baseline: imprime gets both in seconds.
class ReporteRazon : public benchmark::ConsoleReporter {
public:
    using Imprime = std::function<void(double medido, double base)>;
    ReporteRazon(std::string medido, double divisor, Imprime imprime);
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::string medido_;
    double divisor_;
    Imprime imprime_;
    double tiempoMedido_ = 0, tiempoBase_ = 0;
};

// The console report plus, after it, the goal lines `imprime` writes from the
// milliseconds of each benchmark, by its name (BM_...; a name that did not run
// reads 0).
class ReporteMilisegundos : public benchmark::ConsoleReporter {
public:
    using Imprime = std::function<void(std::map<std::string, double>& ms)>;
    explicit ReporteMilisegundos(Imprime imprime);
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    Imprime imprime_;
    std::map<std::string, double> ms_;
};

// Frees the data modules (DMCorvanta, then DMComun).
void LiberaModulosBench();

// Runs the benchmarks interleaved (Intercalado.h) with the report given, then
// releases the data modules. The exit code of the program.
int CorreBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporte);


// --- a run measured in a process of its own -----------------------------------

// What a child answered: whether its run went through, its milliseconds, its
// own peak memory in MB and the figures its check printed.
struct CorridaHijo {
    bool ok = false;
    double ms = 0, mb = 0;
    QStringList datos;
};

// In the child, when this program was started by CorreEnHijo: the import
// program's start (the modules of "IMPORTACION", branch 001), `corre` timed
// on the order it was given, then `datos` (untimed, told whether the run went
// through) and the line the parent reads; the modules are released after it.
// Returns true then, and the program ends there; false when it is no child.
bool CorreComoHijo(const std::function<bool(const QString& orden)>& corre,
                   const std::function<QStringList(bool ok)>& datos);

// In the parent: this program again, as a child that runs `orden` (in the
// environment: its arguments would be taken for the configuration file).
// False, after a line on stderr, when it did not end well or its line could
// not be read.
bool CorreEnHijo(const QString& orden, CorridaHijo& r);

// --- many rows at once ---------------------------------------------------------

// Runs `insercion`, one INSERT ... SELECT of many rows into `tabla` of `base`,
// with the table's secondary indexes built again after it from the sorted rows,
// as a bulk load builds them: the same table and indexes in a fraction of the
// time of a million random index inserts. False, after a line on stderr, when a
// step failed.
bool InsercionMasivaBench(const QString& base, const QString& tabla, const QString& insercion);

// This program's own budget for its data and rounds (PresupuestoRondas), in
// seconds, unless CORVANTA_BENCH_SEGUNDOS was set for the run. Called first.
void PresupuestoBench(int segundos);

// An import's or export's memo kept off the console: its last four lines,
// and them joined, to say why a run was refused.
class SalidaBench : public TSalidaExporta {
public:
    void Linea(const QString& texto) override
    {
        ultimas << texto;
        if (ultimas.size() > 4)
            ultimas.removeFirst();
        ultima = ultimas.join(QStringLiteral(" | "));
    }
    QStringList ultimas;
    QString ultima;
};
