/*
 * Runs benchmarks in rounds and keeps the seconds per iteration of every round in gMedidas, from
 * which RazonPares, RazonFija and MedianaMs later read by name. Two routes fill that map:
 * CorreIntercalados drives Google Benchmark one benchmark at a time, and CorreParIntercalado times
 * two callables by hand. Both ask OtraRonda before another round. Ratios pair the rounds of two
 * benchmarks by their index, so the order of the stored times matters. BaseContadorSentencias has
 * to be called before CorreIntercalados, which opens the counting connection. The map has no lock.
 */
#include "Intercalado.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <sys/resource.h>

#include "platform/data/Connection.h"

namespace {

QString gSocket, gBase;   // the server whose statements are counted

// Each benchmark's rounds: seconds per iteration, and statements per call.
struct MedidasBench {
    std::vector<double> segundos;
    // -1 means not counted, and TextoRazon then leaves the statements out; CorreParIntercalado
    // never sets it.
    double sentencias = -1;
};
std::map<std::string, MedidasBench> gMedidas;

// The statements the server has received, from a connection of its own.
class ContadorSentencias : public benchmark::MemoryManager {
public:
    ContadorSentencias()
    {
        // Without a server the connection stays closed, Preguntas gives -1 and no count is kept.
        if (!gSocket.isEmpty() && !gBase.isEmpty())
            con_.Open(data::Kind::MySql, "Data Source=" + gSocket + ";User ID=root", gBase);
    }
    void Start() override { inicio_ = Preguntas(); }
    void Stop(Result* r) override { Stop(*r); }
    // Readings of 1000 at Start and 1031 here give 30 statements. If only this second reading
    // fails, the result is still negative, and CorreIntercalados drops it.
    void Stop(Result& r) override
    {
        // the reading itself is one statement
        r.num_allocs = inicio_ < 0 ? -1 : Preguntas() - inicio_ - 1;
        r.max_bytes_used = 0;
    }

private:
    // Reads the global counter, not the session's, because the statements to count run on other
    // connections. Whatever else uses the server meanwhile is counted too.
    qint64 Preguntas()
    {
        if (!con_.IsOpen())
            return -1;
        QSqlQuery q(con_.Database());
        if (!q.exec("show global status like 'Questions'") || !q.next())
            return -1;
        return q.value(1).toLongLong();
    }
    data::Connection con_;
    qint64 inicio_ = -1;
};

// Keeps the runs of one benchmark.
class Recolector : public benchmark::BenchmarkReporter {
public:
    std::vector<Run> runs;
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& r) override
    {
        // Aggregates such as a mean over repetitions are left out, since they would pass for
        // further rounds.
        for (const Run& x : r) {
            if (x.error_occurred)
                std::fprintf(stderr, "%s: %s\n", x.benchmark_name().c_str(), x.error_message.c_str());
            else if (x.run_type == Run::RT_Iteration)
                runs.push_back(x);
        }
    }
};

// The library takes its filter as a regular expression, so a name is escaped to match itself only:
// a.b becomes a\.b, which no longer matches axb.
std::string Escapa(const std::string& nombre)
{
    std::string r;
    for (char c : nombre) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            r += '\\';
        r += c;
    }
    return r;
}

// The names of the benchmarks the filter selects, in their order.
std::vector<std::string> NombresBench(const char* programa)
{
    const std::string filtro = benchmark::GetBenchmarkFilter();
    // The library lists names only under this flag, so it is turned on for one captured run and
    // then off; left on, the rounds would list names and time nothing.
    std::string si = "--benchmark_list_tests=true", no = "--benchmark_list_tests=false";
    char* lista[] = {const_cast<char*>(programa), si.data()};
    int n = 2;
    benchmark::Initialize(&n, lista);
    std::ostringstream salida;
    benchmark::ConsoleReporter listado;
    listado.SetOutputStream(&salida);
    listado.SetErrorStream(&salida);
    benchmark::RunSpecifiedBenchmarks(&listado, filtro);
    char* vuelta[] = {const_cast<char*>(programa), no.data()};
    // Initialize takes the flags it knows out of the count, so n is set again.
    n = 2;
    benchmark::Initialize(&n, vuelta);
    std::vector<std::string> nombres;
    std::istringstream lineas(salida.str());
    for (std::string l; std::getline(lineas, l);)
        if (!l.empty())
            nombres.push_back(l);
    return nombres;
}

double Mediana(std::vector<double> v, double cuantil = 0.5)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double pos = cuantil * double(v.size() - 1);
    const size_t i = size_t(pos);
    const double f = pos - double(i);
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

RazonBench Resume(const std::vector<double>& razones)
{
    RazonBench r;
    r.pares = int(razones.size());
    r.mediana = Mediana(razones);
    r.bajo = Mediana(razones, 0.25);
    r.alto = Mediana(razones, 0.75);
    return r;
}

double Sentencias(const std::string& nombre)
{
    const auto it = gMedidas.find(nombre);
    return it == gMedidas.end() ? -1 : it->second.sentencias;
}

} // namespace

double PresupuestoRondas()
{
    // An unset or non-numeric variable reads as 0, so it falls back to 60 like a negative one.
    const int s = qEnvironmentVariableIntValue("CORVANTA_BENCH_SEGUNDOS");
    return s > 0 ? s : 60;
}

namespace {
// started with the program: its data built, its rounds run
const QElapsedTimer gInicioPrograma = [] {
    QElapsedTimer t;
    t.start();
    return t;
}();
} // namespace

bool OtraRonda(int hechas, int maximo, double segundos, const std::vector<const std::vector<double>*>& series)
{
    const int fijas = qEnvironmentVariableIntValue("CORVANTA_BENCH_RONDAS");
    // A fixed count overrides the maximum, the budget and the spread.
    if (fijas > 0)
        return hechas < fijas;
    if (hechas >= maximo)
        return false;
    // Besides granting the first rounds, this keeps the division by hechas below from meeting a
    // zero.
    if (hechas < 3)
        return true;
    // The next round is taken to last the mean of those done: with a budget of 60 s, 54 s elapsed
    // and 4 rounds in 32 s, 54 + 8 passes it and the run stops.
    if (gInicioPrograma.elapsed() / 1e3 + segundos / hechas > PresupuestoRondas())
        return false;
    // One unsettled series is enough to go on: a median of 2.0 with quartiles 1.95 and 2.07
    // spreads 6 %. An empty series has median 0 and is passed over.
    for (const std::vector<double>* v : series) {
        const double m = Mediana(*v);
        if (m > 0 && (Mediana(*v, 0.75) - Mediana(*v, 0.25)) / m > 0.05)
            return true;
    }
    return false;
}

RazonBench RazonPares(const std::string& medido, const std::string& base, double divisor)
{
    // A std::map keeps its references valid on insertion, so `a` survives if the lookup of `base`
    // adds an entry.
    const std::vector<double>& a = gMedidas[medido].segundos;
    const std::vector<double>& b = gMedidas[base].segundos;
    std::vector<double> razones;
    // Rounds without a partner are dropped. With a = 0.8 s, divisor 4 and b = 0.1 s the ratio is
    // 2.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0)
            razones.push_back(a[i] / divisor / b[i]);
    RazonBench r = Resume(razones);
    r.sentenciasMedido = Sentencias(medido) < 0 ? -1 : Sentencias(medido) / divisor;
    r.sentenciasBase = Sentencias(base);
    // These are medians of each side alone, so their quotient may differ from r.mediana, the
    // median of the ratios.
    r.msMedido = MedianaMs(medido) / divisor;
    r.msBase = MedianaMs(base);
    return r;
}

// Here pares counts rounds, and sentenciasBase stays at -1, so TextoRazon names no baseline count.
// A round of 0.05 s with divisor 10 against 2.5 ms gives 2. Neither ms nor divisor may be zero.
RazonBench RazonFija(const std::string& medido, double ms, double divisor)
{
    std::vector<double> razones;
    for (double s : gMedidas[medido].segundos)
        razones.push_back(s * 1e3 / divisor / ms);
    RazonBench r = Resume(razones);
    r.sentenciasMedido = Sentencias(medido) < 0 ? -1 : Sentencias(medido) / divisor;
    r.msMedido = MedianaMs(medido) / divisor;
    r.msBase = ms;
    return r;
}

std::string TextoRazon(const RazonBench& r, const char* meta)
{
    char texto[300];
    std::snprintf(texto, sizeof texto, "razón %.2f (meta <= %s); dispersión %.2f a %.2f en %d pares", r.mediana,
                  meta, r.bajo, r.alto, r.pares);
    std::string t = texto;
    if (r.sentenciasMedido >= 0) {
        std::snprintf(texto, sizeof texto, "; sentencias por llamada %.1f", r.sentenciasMedido);
        t += texto;
        if (r.sentenciasBase >= 0) {
            std::snprintf(texto, sizeof texto, " frente a %.1f", r.sentenciasBase);
            t += texto;
        }
    }
    return t;
}

double MedianaMs(const std::string& nombre)
{
    const auto it = gMedidas.find(nombre);
    return it == gMedidas.end() ? 0 : Mediana(it->second.segundos) * 1e3;
}

int CorreIntercalados(int argc, char** argv, benchmark::BenchmarkReporter& reporte)
{
    benchmark::Initialize(&argc, argv);
    const std::vector<std::string> nombres = NombresBench(argv[0]);
    std::map<std::string, benchmark::BenchmarkReporter::Run> primera;
    ContadorSentencias contador;
    QElapsedTimer reloj;
    reloj.start();
    // Gathers the series anew before each round, because the first round adds the entries to the
    // map.
    const auto otra = [&](int hechas) {
        std::vector<const std::vector<double>*> tiempos;
        for (const auto& [clave, m] : gMedidas)
            tiempos.push_back(&m.segundos);
        return OtraRonda(hechas, 7, reloj.elapsed() / 1e3, tiempos);
    };
    for (int ronda = 0; otra(ronda); ++ronda) {
        // Counting is confined to the first round, so the later ones run without its extra work.
        benchmark::RegisterMemoryManager(ronda == 0 ? &contador : nullptr);
        for (const std::string& nombre : nombres) {
            Recolector r;
            // built in steps: "^" + std::string draws a false -Wrestrict from GCC 12 in Release
            std::string filtro(1, '^');
            // The anchors keep BM_A from also running BM_AB.
            filtro += Escapa(nombre);
            filtro += '$';
            benchmark::RunSpecifiedBenchmarks(&r, filtro);
            for (const auto& run : r.runs) {
                // The key is the bare function name, without the suffixes for arguments or minimum
                // time, so callers can ask for BM_... as declared.
                const std::string clave = run.run_name.function_name;
                MedidasBench& m = gMedidas[clave];
                // The multiplier is the number of units in a second: 250 ms / 1000 = 0.25 s.
                m.segundos.push_back(run.GetAdjustedRealTime() /
                                     benchmark::GetTimeUnitMultiplier(run.time_unit));
                if (ronda == 0) {
                    primera.emplace(clave, run);
                    // The counter reports statements in the place of allocations, so allocations
                    // per iteration are statements per call.
                    if (run.memory_result && run.memory_result->num_allocs >= 0)
                        m.sentencias = run.allocs_per_iter;
                }
            }
        }
    }
    // With a single round the counter is still registered here, and the library would keep a
    // pointer to a local that is about to go.
    benchmark::RegisterMemoryManager(nullptr);
    // the report sees each benchmark once, at the median of its rounds
    std::vector<benchmark::BenchmarkReporter::Run> runs;
    size_t ancho = 10;
    // `primera` is sorted by key; going through `nombres` restores the declared order.
    for (const std::string& nombre : nombres) {
        for (auto& [clave, run] : primera) {
            if (run.run_name.str() != nombre)
                continue;
            const double antes = run.GetAdjustedRealTime();
            const double ahora = MedianaMs(clave) / 1e3 * benchmark::GetTimeUnitMultiplier(run.time_unit);
            // Scaling the accumulated times leaves the iterations alone: a first round of 10 ms
            // and a median of 12 ms give a factor of 1.2. The CPU time follows the same factor and
            // is no median of its own.
            if (antes > 0) {
                run.real_accumulated_time *= ahora / antes;
                run.cpu_accumulated_time *= ahora / antes;
            }
            // Cleared so that the reporter does not print statements as memory allocations.
            run.memory_result = nullptr;
            run.allocs_per_iter = 0;
            runs.push_back(run);
            ancho = std::max(ancho, nombre.size());
        }
    }
    benchmark::BenchmarkReporter::Context contexto;
    contexto.name_field_width = ancho;
    reporte.ReportContext(contexto);
    reporte.ReportRuns(runs);
    reporte.Finalize();
    benchmark::Shutdown();
    return 0;
}

// The times reach gMedidas only after the last pair, so a failed side leaves earlier results as
// they were.
bool CorreParIntercalado(int pares, const LadoIntercalado& medido, const LadoIntercalado& base)
{
    std::vector<double> a, b;
    QElapsedTimer total;
    total.start();
    std::vector<double> razones;
    for (int i = 0; OtraRonda(i, pares, total.elapsed() / 1e3, {&razones}); ++i) {
        for (const LadoIntercalado* lado : {&medido, &base}) {
            if (lado->prepara && !lado->prepara()) {
                std::fprintf(stderr, "%s: falló su preparación\n", lado->nombre.c_str());
                return false;
            }
            QElapsedTimer reloj;
            reloj.start();
            if (!lado->corre()) {
                std::fprintf(stderr, "%s: falló\n", lado->nombre.c_str());
                return false;
            }
            (lado == &medido ? a : b).push_back(reloj.nsecsElapsed() / 1e9);
        }
        // A base time of zero gives no ratio, though both times are kept.
        if (b.back() > 0)
            razones.push_back(a.back() / b.back());
    }
    // Replaces any earlier times under the name instead of adding to them.
    gMedidas[medido.nombre].segundos = std::move(a);
    gMedidas[base.nombre].segundos = std::move(b);
    return true;
}

void BaseContadorSentencias(const QString& socket, const QString& base)
{
    gSocket = socket;
    gBase = base;
}

// The process's own peak (VmHWM): ru_maxrss keeps, across exec, the peak
// of the parent that started it.
double MemoriaMaximaMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& linea : f.readAll().split('\n'))
            if (linea.startsWith("VmHWM:"))
                return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    // Used when the file or its line is not there; Linux gives ru_maxrss in kilobytes too.
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}
