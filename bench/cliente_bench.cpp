// The customer prompt of the till over 100,000 customers in three
// branches: opening it (branch list, first list, grid) and a search of a
// name fragment on nombre.
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

#include "BaseBench.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "pos/customers/CvnPideCliente.h"

namespace {

// Times opening the customer prompt and searching it by a name fragment, over one table filled
// before either benchmark runs. Both go through AbrePrompt, but only the first counts the opening;
// the search keeps one form for all its rounds. Each checks the row count it gets, so a wrong list
// ends as an error rather than a time. main must prepare the database, fill it, start the modules
// and set the branch globals, in that order, before a form is built.
const char* kBase = "cvn_bench_cliente";
constexpr int kClientes = 100000;

// Example: seq 12 becomes customer 4 of branch '001', named 'CASTRO CLIENTE 12', because 12 % 3 =
// 0 and 12 % 5 = 2. BM_BuscaNombre relies on this name pattern.
bool LlenaClientes()
{
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return false;
    // a third of the customers in each branch, numbered within it
    const QString sql =
        "insert into clientes (numero_cliente, sucursal, nombre, rfc, telefono, status) select"
        " 1 + (seq - 1) div 3, elt(1 + seq % 3, '001', '002', '003'),"
        " concat(elt(1 + seq % 5, 'ALVAREZ ', 'BECERRA ', 'CASTRO ', 'DOMINGUEZ ', 'ESPINOZA '),"
        " 'CLIENTE ', seq), concat('XAXX', lpad(seq, 6, '0')), lpad(seq, 10, '5'), 'A'"
        " from seq_1_to_" + QString::number(kClientes);
    // Existing rows go first, so the inserted numbers can't meet them. A failed delete skips the
    // insert, and the same message covers both.
    if (!con.Execute("delete from clientes") || !con.Execute(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
        return false;
    }
    return true;
}

std::unique_ptr<TFrmPideCliente> AbrePrompt()
{
    auto forma = std::make_unique<TFrmPideCliente>();
    forma->Columnas = ColumnasBuscaClientes(gOrdenCamposBuscaClientes);
    forma->FormShow();
    forma->show();
    // Runs the events that show() left pending, so their work counts as opening.
    QApplication::processEvents();
    return forma;
}

void BM_AbrePrompt(benchmark::State& state)
{
    for (auto _ : state) {
        auto forma = AbrePrompt();
        if (forma->qryConsulta->RecordCount() != 200) {
            state.SkipWithError("la primera lista no tiene 200 clientes");
            return;
        }
        // Destroying the form is kept off the clock.
        state.PauseTiming();
        forma.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbrePrompt)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

void BM_BuscaNombre(benchmark::State& state)
{
    auto forma = AbrePrompt();
    // A position within Columnas, set before the column is marked and searched.
    forma->ColumnaBusqueda = 2;   // nombre
    forma->MarcaColumnaBusqueda();
    for (auto _ : state) {
        forma->edtBuscar->setText(QStringLiteral("CASTRO CLIENTE 12"));
        forma->BuscaDatos(false);
        QApplication::processEvents();
        if (forma->qryConsulta->RecordCount() == 0) {
            state.SkipWithError("no encontró nada");
            return;
        }
    }
}
BENCHMARK(BM_BuscaNombre)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

// The goal lines, after the console report.
void Resumen(std::map<std::string, double>& ms)
{
    // A name absent from the map reads as 0.0.
    const double abre = ms["BM_AbrePrompt"];
    const double busca = ms["BM_BuscaNombre"];
    std::printf("\nPrompt de clientes sobre %d clientes en 3 sucursales, abrir: %.1f ms; %s\n", kClientes, abre,
                TextoRazon(RazonFija("BM_AbrePrompt", 300), "1 frente a 300 ms").c_str());
    std::printf("Prompt de clientes, buscar fragmento de nombre: %.1f ms; %s\n", busca,
                TextoRazon(RazonFija("BM_BuscaNombre", 300), "1 frente a 300 ms").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaClientes())
        return 1;
    if (!IniciaModulosBench("VENTAS"))
        return 1;
    gSucursal = "001";
    gSucursalClientes = "001";
    gIndiceBusquedaInicialClientes = 2;

    ReporteMilisegundos resumen(Resumen);
    return CorreBenchmarks(argc, argv, resumen);
}
