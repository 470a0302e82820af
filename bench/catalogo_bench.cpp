// A bare catalogue form over 50,000 customers: showing it (open, grid and
// first record) against a raw read of the same statement, the grid search
// by name and the sort by a title click.
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

#include "BaseBench.h"
#include "backoffice/base/ObjCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"

namespace {

const char* kBase = "cvn_bench_catalogo";
constexpr int kClientes = 50000;
int gFilas = 0;   // the customers of the seed plus those added
const QString kConsulta = QStringLiteral("select * from clientes order by numero_cliente");

bool LlenaClientes()
{
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return false;
    const QString sql =
        "insert into clientes (numero_cliente, sucursal, nombre, rfc, telefono) select seq, '001',"
        " concat(elt(1 + seq % 5, 'ALVAREZ ', 'BECERRA ', 'CASTRO ', 'DOMINGUEZ ', 'ESPINOZA '),"
        " 'CLIENTE ', seq), concat('XAXX', lpad(seq, 6, '0')), lpad(seq, 10, '5') from seq_1_to_" +
        QString::number(kClientes);
    if (!con.Execute(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(con.LastError()));
        return false;
    }
    data::Query cuenta(&con);
    cuenta.SetSQL(QStringLiteral("select count(*) from clientes"));
    if (!cuenta.Open())
        return false;
    gFilas = cuenta.Fields(0).AsInteger();
    return true;
}

// The form a catalogue gives: table, key and base SELECT, nothing else.
class FormaClientes : public TFrmCatalogo {
public:
    FormaClientes()
    {
        Tabla = QStringLiteral("clientes");
        CamposLlave = {QStringLiteral("numero_cliente"), QStringLiteral("sucursal")};
        ConsultaBase = kConsulta;
        datos.SetConnection(DMComun->ADOConnectionCorvanta.get());
        Inicia(&datos);
    }
    ~FormaClientes() override { Estado = QStringLiteral("SALIR"); }
    int Columna(const QString& campo) const
    {
        for (int c = 0; c < Datos()->FieldCount(); ++c)
            if (Datos()->Fields(c).FieldName() == campo)
                return c;
        return -1;
    }
    // declared before the base's widgets are gone: the grid's model goes first
    data::Query datos;
};

void BM_LecturaDirecta(benchmark::State& state)
{
    LecturaDirectaBench(state, kConsulta, gFilas);
}
BENCHMARK(BM_LecturaDirecta)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

void BM_MuestraForma(benchmark::State& state)
{
    for (auto _ : state) {
        auto forma = std::make_unique<FormaClientes>();
        forma->show();
        QApplication::processEvents();
        if (forma->Datos()->RecordCount() != gFilas) {
            state.SkipWithError("filas de más o de menos");
            return;
        }
        state.PauseTiming();
        forma.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MuestraForma)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

void BM_BuscaPorNombre(benchmark::State& state)
{
    FormaClientes forma;
    forma.show();
    forma.ColumnaBusqueda = forma.Columna(QStringLiteral("nombre"));
    for (auto _ : state) {
        forma.edtBusca->setText(QStringLiteral("CASTRO CLIENTE 4"));
        forma.BuscaEnRejilla();
        QApplication::processEvents();
        if (forma.Datos()->RecordCount() == 0) {
            state.SkipWithError("no encontró nada");
            return;
        }
        state.PauseTiming();
        forma.RestauraConsulta();
        state.ResumeTiming();
    }
}
// a fixed count: the untimed restore reads the 50,000 rows again each time,
// and a minimum time would run it scores of times a round
BENCHMARK(BM_BuscaPorNombre)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OrdenaPorTitulo(benchmark::State& state)
{
    FormaClientes forma;
    forma.show();
    const int columna = forma.Columna(QStringLiteral("nombre"));
    for (auto _ : state) {
        forma.OrdenaPorColumna(columna);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OrdenaPorTitulo)->Unit(benchmark::kMillisecond)->MinTime(kTiempoRonda);

// The goal lines, after the console report.
void Resumen(std::map<std::string, double>& ms)
{
    const double crudo = ms["BM_LecturaDirecta"];
    const double muestra = ms["BM_MuestraForma"];
    const double busca = ms["BM_BuscaPorNombre"];
    const double ordena = ms["BM_OrdenaPorTitulo"];
    // one line per goal; the time goals give their ratio to the goal
    std::printf("\nForma de catálogo sobre %d clientes, mostrar: %.1f ms; %s\n", kClientes, muestra,
                TextoRazon(RazonFija("BM_MuestraForma", 1500), "1 frente a 1500 ms").c_str());
    std::printf("Forma de catálogo, mostrar frente a lectura directa (%.1f ms): %s\n", crudo,
                TextoRazon(RazonPares("BM_MuestraForma", "BM_LecturaDirecta"), "2").c_str());
    std::printf("Buscar por nombre: %.1f ms; %s\n", busca,
                TextoRazon(RazonFija("BM_BuscaPorNombre", 300), "1 frente a 300 ms").c_str());
    std::printf("Ordenar por título: %.1f ms; %s\n", ordena,
                TextoRazon(RazonFija("BM_OrdenaPorTitulo", 300), "1 frente a 300 ms").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaClientes())
        return 1;
    if (!IniciaModulosBench("CATALOGOS"))
        return 1;
    gSucursal = "001";

    ReporteMilisegundos resumen(Resumen);
    return CorreBenchmarks(argc, argv, resumen);
}
