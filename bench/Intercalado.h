#pragma once
// Benchmarks run interleaved, and the ratios of a routine to its bare
// baseline taken pair by pair.
#include <QString>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

// How long a benchmark program may run, its data built once and its rounds
// run, in seconds (CORVANTA_BENCH_SEGUNDOS, 60 unless set): the whole bench
// stays within half an hour. The three rounds every benchmark runs may pass it.
double PresupuestoRondas();
// Whether another round (or pair) is run after `hechas` of at most `maximo`
// that took `segundos` together: at least three always; then no more when
// the next one would end past the program's budget, nor once every list of
// `series` (per-pair ratios, or times where the pairing is not known) has a
// spread between its quartiles within 5 % of its median.
// With CORVANTA_BENCH_RONDAS set, exactly that many.
bool OtraRonda(int hechas, int maximo, double segundos, const std::vector<const std::vector<double>*>& series);

// The time a benchmark of short calls runs in a round (MinTime): many short
// rounds judge a ratio better than a few long ones.
inline constexpr double kTiempoRonda = 0.4;

// Runs the selected benchmarks with the report given, interleaved: each round runs every selected benchmark
// once, in the order they are declared (a routine and its bare baseline
// alternate: A, B, A, B ...), for up to 7 rounds as OtraRonda allows. The
// report receives each benchmark with the median of its rounds. The first
// round also counts the statements the server received per call.
int CorreIntercalados(int argc, char** argv, benchmark::BenchmarkReporter& reporte);

// --- interleaved ratios ------------------------------------------------------

// The per-round ratios of a routine to its baseline (or to a fixed time):
// their median, the spread between the first and third quartiles, and the
// statements per call of each side (-1 when not counted).
struct RazonBench {
    double mediana = 0, bajo = 0, alto = 0;
    int pares = 0;
    double msMedido = 0, msBase = 0;   // the median times of each side
    double sentenciasMedido = -1, sentenciasBase = -1;
};
// `medido` and `base` are benchmark names (BM_...); the measured time is
// divided by `divisor` (calls per iteration) before each ratio.
RazonBench RazonPares(const std::string& medido, const std::string& base, double divisor = 1);
// Against a fixed time in milliseconds.
RazonBench RazonFija(const std::string& medido, double ms, double divisor = 1);
// "razón 1.85 (meta <= 2); dispersión 1.70 a 1.95 en 7 pares; sentencias por llamada 12 frente a 10"
std::string TextoRazon(const RazonBench& r, const char* meta);
// The median time of a benchmark's rounds, in milliseconds (0 when it did not run).
double MedianaMs(const std::string& nombre);

// --- routines a benchmark function cannot hold ---------------------------------

// One side of a pair run by hand: `corre` is timed, `prepara` (when given)
// runs untimed before it. Each answers false when it failed.
struct LadoIntercalado {
    std::string nombre;
    std::function<bool()> corre;
    std::function<bool()> prepara = {};
};
// Runs the two sides in turns (A, B, A, B ...), up to `pares` times as
// OtraRonda allows (the untimed preparations count in its budget), and keeps
// their times under their names as the rounds of registered benchmarks:
// RazonPares, MedianaMs and TextoRazon then read them. False, after a line
// on stderr, when a side failed.
bool CorreParIntercalado(int pares, const LadoIntercalado& medido, const LadoIntercalado& base);

// The server whose statements are counted (PreparaBaseBench sets it).
void BaseContadorSentencias(const QString& socket, const QString& base);

// The process's own peak memory in MB, for a child that measures one run.
double MemoriaMaximaMb();
