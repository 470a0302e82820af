#pragma once
// What the benchmarks of the report windows share.
#include <QDate>
#include <QString>
#include <benchmark/benchmark.h>

class TfrmRepBase;

// The registered report `id` in its window, shown, over the dates given.
TfrmRepBase* AbreReporteBench(const QString& id, const QDate& desde, const QDate& hasta);

// Each iteration: Aceptar's run of the window without its preview, then its
// document to the PDF file; paginas gets the document's pages. A run without
// a document or a failed file fails the benchmark.
void ReportePdfBench(benchmark::State& state, TfrmRepBase& forma, const QString& pdf, int& paginas);
