// Reading a 100,000-row result through data::Query against a bare
// forward-only QSqlQuery on the same server. The server is the private one
// scripts/bench starts (socket in CORVANTA_BENCH_SOCKET).
#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

#include "Intercalado.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

namespace {

// Times two scans of one table that convert the same ten columns per row, so the gap between them
// is what data::Query adds. Prepare opens gConn and builds or reuses the table, and both cases
// read through that connection. main runs them through CorreIntercalados and prints a ratio beside
// the medians. Prepare must succeed first, since both cases dereference gConn.
constexpr int kRows = 100000;
const char* kDatabase = "cvn_bench";
// Allocated in Prepare and deleted at the end of main; the cases just borrow it.
data::Connection* gConn = nullptr;

QString ConnectionText()
{
    return "Provider=MSDASQL.1;Data Source=" + qEnvironmentVariable("CORVANTA_BENCH_SOCKET") +
           ";Initial Catalog=" + kDatabase + ";User ID=root";
}

bool Prepare()
{
    data::Connection admin;
    const QString socket = qEnvironmentVariable("CORVANTA_BENCH_SOCKET");
    // Opened without a catalog, because the database may not exist until the statement below
    // creates it.
    if (!admin.Open(data::Kind::MySql, "Data Source=" + socket + ";User ID=root")) {
        std::fprintf(stderr, "sin servidor: %s\n", qPrintable(admin.LastError()));
        return false;
    }
    admin.SetCommandTimeout(0);
    BaseContadorSentencias(socket, QString::fromLatin1(kDatabase));
    admin.Execute(QString("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET latin1 COLLATE latin1_general_ci")
                      .arg(kDatabase));
    gConn = new data::Connection;
    gConn->SetCommandTimeout(0);
    if (!gConn->Open(data::Kind::MySql, ConnectionText())) {
        std::fprintf(stderr, "%s\n", qPrintable(gConn->LastError()));
        return false;
    }
    data::Query count(gConn);
    count.SetSQL("select count(*) as n from bench_filas");
    // A table left by an earlier run is reused when it holds exactly kRows rows; a missing table
    // makes Open fail and falls through to the rebuild. Just the count is compared, so after
    // changing the columns or expressions below, drop the old table by hand.
    if (count.Open() && count.FieldByName("n").AsInteger() == kRows)
        return true;
    // ten columns of the kinds the system's tables hold
    const char* setup[] = {
        "DROP TABLE IF EXISTS bench_filas",
        "CREATE TABLE bench_filas (id INT PRIMARY KEY, codigo VARCHAR(20) NOT NULL, descripcion VARCHAR(60), "
        "precio DECIMAL(12,2), costo DOUBLE, existencia INT, fecha DATETIME, activo CHAR(1), "
        "sucursal CHAR(3), nota VARCHAR(100))",
        "INSERT INTO bench_filas SELECT seq, CONCAT('ART', seq), CONCAT('Descripción del artículo ', seq), "
        "seq % 1000 + 0.5, seq / 7, seq % 300, '2024-01-01' + INTERVAL (seq % 100000) MINUTE, "
        "IF(seq % 2, 'S', 'N'), LPAD(seq % 10, 3, '0'), IF(seq % 5 = 0, NULL, CONCAT('nota ', seq)) "
        "FROM seq_1_to_100000",
    };
    // Runs drop, create and insert in that order and stops at the first error. Row 7, for example,
    // becomes ART7, price 7.5, cost 1, stock 7, 00:07 on January 1, 'S', branch 007 and 'nota 7';
    // every fifth row has a NULL note.
    for (const char* sql : setup) {
        if (!gConn->Execute(sql)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(gConn->LastError()), sql);
            return false;
        }
    }
    return true;
}

// With select * the positions 0 to 9 used by both scans follow the column order of CREATE TABLE,
// so a column moved there must be moved in both loops.
const QString kSelect = "select * from bench_filas";

void BM_RawQSqlQuery(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery q(gConn->Database());
        // Has to be set before exec to take effect; it spares the driver from keeping rows for
        // scrolling back.
        q.setForwardOnly(true);
        if (!q.exec(kSelect)) {
            state.SkipWithError("exec");
            return;
        }
        // The totals have no meaning of their own; they make each value be converted and used.
        // Both loops must convert the same columns to the same types, or the ratio compares
        // different work.
        qint64 sum = 0;
        qsizetype chars = 0;
        int rows = 0;
        while (q.next()) {
            sum += q.value(0).toInt();
            chars += q.value(1).toString().size();
            chars += q.value(2).toString().size();
            sum += qint64(q.value(3).toDouble());
            sum += qint64(q.value(4).toDouble());
            sum += q.value(5).toInt();
            sum += q.value(6).toDateTime().time().minute();
            chars += q.value(7).toString().size();
            chars += q.value(8).toString().size();
            chars += q.value(9).toString().size();
            ++rows;
        }
        if (rows != kRows)
            state.SkipWithError("row count");
        // Keeps the optimizer from dropping the sums as unused, and the conversions with them.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
}

void BM_DataSetQuery(benchmark::State& state)
{
    for (auto _ : state) {
        // Built inside the loop, so opening and destroying the data set are timed along with the
        // scan, as for the bare query.
        data::Query q(gConn);
        q.SetCommandTimeout(0);
        q.SetSQL(kSelect);
        if (!q.Open()) {
            state.SkipWithError("open");
            return;
        }
        // callers keep the fields for a scan
        data::Field* f[10];
        // The pointers refer to fields of q, so they are taken after Open and must not outlive
        // this pass.
        for (int i = 0; i < 10; ++i)
            f[i] = &q.Fields(i);
        data::Field& id = q.FieldByName("id");
        qint64 sum = 0;
        qsizetype chars = 0;
        int rows = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            sum += id.AsInteger();
            chars += f[1]->AsString().size();
            chars += f[2]->AsString().size();
            sum += qint64(f[3]->AsFloat());
            sum += qint64(f[4]->AsFloat());
            sum += f[5]->AsInteger();
            sum += f[6]->AsDateTime().time().minute();
            chars += f[7]->AsString().size();
            chars += f[8]->AsString().size();
            chars += f[9]->AsString().size();
            ++rows;
        }
        if (rows != kRows)
            state.SkipWithError("row count");
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
}

// MinTime is in seconds; the library picks how many iterations fill it.
BENCHMARK(BM_RawQSqlQuery)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);
BENCHMARK(BM_DataSetQuery)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

// Keeps each case's time per iteration for the ratio printed at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // Aggregate rows and failed runs are left out. function_name is the bare case name
            // without suffixes such as min_time, and a later run of the same case overwrites the
            // earlier time.
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        // The base class prints the table, so without this call the console shows no results.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!Prepare())
        return 1;
    Reporter reporter;
    CorreIntercalados(argc, argv, reporter);
    const double raw = MedianaMs("BM_RawQSqlQuery");
    const double ds = MedianaMs("BM_DataSetQuery");
    // With either median missing or zero there is nothing to divide, so no ratio is printed.
    if (raw > 0 && ds > 0)
        std::printf("\nDataSet sobre 100,000 filas: %.1f ms; consulta directa: %.1f ms; %s\n", ds, raw,
                    TextoRazon(RazonPares("BM_DataSetQuery", "BM_RawQSqlQuery"), "1.5").c_str());
    // Closes the connection while app still exists, as Qt's SQL drivers expect.
    delete gConn;
    return 0;
}
