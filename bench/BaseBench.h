#pragma once
// What the benchmarks share: a seeded database on the benchmark server
// (socket in CORVANTA_BENCH_SOCKET), a configuration file for it in a
// folder of the run, and the workstation CAJA01 with printers in a capture
// folder.
#include <QString>

// Creates (again) the database `base` with the installer's own code and
// writes CORVANTASQL.INI for it in `carpeta`, which becomes the current
// folder. False (after a line on stderr) when anything failed.
bool PreparaBaseBench(const QString& base, const QString& carpeta);

// The benchmark server's socket; empty when none was started.
QString SocketBench();
