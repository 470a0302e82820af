#pragma once
// What the benchmarks of the report windows share.
#include <QDate>
#include <QString>
#include <benchmark/benchmark.h>
#include <memory>

class TDMReporte;
class TfrmRepBase;

// The report program's start: the globals and the common data module of
// "REPORTES", branch 001 and till 1, the general settings, the catalogue and
// report data modules. They are released when it goes; ok is false when the
// common data module could not be made.
class TInicioReporteBench {
public:
    TInicioReporteBench();
    ~TInicioReporteBench();
    bool ok = false;

private:
    std::unique_ptr<TDMReporte> dmReporte_;
};

// The registered report `id` in its window, shown, over the dates given.
TfrmRepBase* AbreReporteBench(const QString& id, const QDate& desde, const QDate& hasta);

// Each iteration: Aceptar's run of the window without its preview, then its
// document to the PDF file; paginas gets the document's pages. A run without
// a document or a failed file fails the benchmark.
void ReportePdfBench(benchmark::State& state, TfrmRepBase& forma, const QString& pdf, int& paginas);

// Each iteration: the bare read of the statement `forma`'s run of the same
// round built (forward-only, every column of every row), so that no run of
// the report is spent to learn it. The rows of the first read are the ones
// every later read must give (`filas`, 0 until then).
void SentenciaDeReporteBench(benchmark::State& state, TfrmRepBase& forma, int& filas);
