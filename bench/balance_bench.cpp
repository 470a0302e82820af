// Movement balance by operation type over 200,000 movement lines (5,000
// articles, 2 branches, 6 types, one month): the work table filled and its
// report rows read, against one aggregate statement with window functions
// that gives the same per-article entries, exits and closing stock. Run
// interleaved (balance, statement ...); the median of the pair ratios.
#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "BaseBench.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "reports/CvnRepEspecialesBalance.h"

namespace {

// Passed to PreparaBaseBench and again to con.Open, so the connection works on the same schema
// that was prepared for this run.
const char* kBase = "cvn_bench_balance";
// Odd, so the ratios have a true middle pair.
constexpr int kPares = 5;

// Runs one statement and, when it fails, prints the engine's error with the first 300 characters
// of the SQL, because the seeding statements run long. Callers only pass the false on.
bool Corre(data::Connection& con, const QString& sql)
{
    if (con.Execute(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(con.LastError()), qPrintable(sql.left(300)));
    return false;
}

// Builds the whole data set on the server from sequence tables, so each figure is a fixed function
// of seq and both sides can be compared exactly. Stops at the first statement that fails.
bool Llena(data::Connection& con)
{
    const QString sentencias[] = {
        "insert into sucursales (id_sucursal, nombre) values ('001','CENTRO'),('002','NORTE')",
        "delete from movimientos_tipos",
        "insert into movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, tipo_movim)"
        " values ('100','COMPRA','M','E'),('101','TRASPASO','M','E'),('010','VENTA','V','S'),"
        "('011','MERMA','M','S'),('012','CONSUMO','M','S'),('050','AJUSTE','M','N')",
        "insert into articulos_maestro (cod_articulo, descripcion_larga, inventariable, activo)"
        " select concat('B', lpad(seq, 5, '0')), concat('ARTICULO ', seq), 'S', 'S'"
        " from seq_1_to_5000",
        "insert into articulos_existencias (cod_articulo, cod_atributo1, cod_atributo2, sucursal,"
        " existencia, piezas_por_empaque, costo_promedio, precio_venta) select concat('B',"
        " lpad(a.seq, 5, '0')), '', '', lpad(s.seq, 3, '0'), 50, 1, 5, 10"
        " from seq_1_to_5000 a, seq_1_to_2 s",
        // 20,000 movements through March, ten lines each
        "insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, cod_movimiento,"
        " fecha_hora_movim, fecha_hora_corte) select seq, lpad(1 + seq % 2, 3, '0'), 'M',"
        " elt(1 + seq % 6, '100','101','010','011','012','050'),"
        " '2024-03-01' + interval (seq * 133) second, '2024-03-01' + interval (seq * 133) second"
        " from seq_1_to_20000",
        "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, codigo_articulo,"
        " cod_articulo_base, cantidad, existencia_articulo, costo_promedio, costo_ultima_entrada)"
        " select m, lpad(1 + m % 2, 3, '0'), r, concat('B', lpad(a, 5, '0')),"
        " concat('B', lpad(a, 5, '0')), if(m % 6 < 2, 1 + seq % 5, 0 - 1 - cast(seq % 3 as signed)), seq % 400,"
        " 1 + seq % 37, 2 + seq % 41 from (select seq, 1 + (seq - 1) div 10 m, 1 + (seq - 1) % 10 r,"
        " 1 + (seq * 7919 + seq div 10) % 5000 a from seq_1_to_200000) l",
        "analyze table movimientos_detalle, movimientos_maestro, articulos_existencias",
    };
    for (const QString& sql : sentencias)
        if (!Corre(con, sql))
            return false;
    return true;
}

// The report's parameters: all of March, both branches and the six seeded types. They must select
// the same rows as the dates written out in Agregado, or the comparison in main fails.
balance::TConsulta Consulta()
{
    balance::TConsulta c;
    c.tabla = "tmp_reporte_balance_1";
    c.desde = QDate(2024, 3, 1);
    c.hasta = QDate(2024, 3, 31);
    c.sucursalIni = "001";
    c.sucursalFin = "002";
    c.tipos = data::QuoteList({"100", "101", "010", "011", "012", "050"});
    // Only the first element names std::pair; auto takes the list's type from it, and the other
    // braces convert to that type.
    for (const auto& [codigo, tipo] : {std::pair{"100", "E"}, {"101", "E"}, {"050", "N"}, {"010", "S"},
                                       {"011", "S"}, {"012", "S"}})
        c.columnas << balance::TTipo{codigo, tipo};
    return c;
}

// What both sides give per article. neto is the closing stock summed over the branches, not
// entradas plus salidas.
struct TCifras {
    double entradas = 0, salidas = 0, neto = 0;
};

// The report's rows per article, read whole.
bool Balance(data::Connection& con, QHash<QString, TCifras>* filas)
{
    const data::Kind k = data::Kind::MySql;
    const balance::TConsulta c = Consulta();
    // The work table keeps one name across runs, so it is dropped and rebuilt every time. Creating
    // and filling it are part of the measured work.
    if (!Corre(con, "drop table if exists " + c.tabla) ||
        !Corre(con, balance::SentenciaCreaTabla(k, c.tabla, c.columnas)) ||
        !Corre(con, balance::SentenciaLlena(k, c)))
        return false;
    data::Query q(&con);
    q.SetSQL(balance::SentenciaFilas(k, c.tabla, c.columnas, true, false));
    if (!q.Open())
        return false;
    for (q.First(); !q.Eof(); q.Next()) {
        // Fetches each value even when filas is null, so the timed runs pay for reading the rows
        // and not just for opening the query.
        for (int i = 0; i < q.FieldCount(); ++i)
            q.Fields(i).AsVariant();
        if (filas)
            filas->insert(q.FieldByName("cod_articulo").AsString(),
                          {q.FieldByName("tot_entrada").AsFloat(), q.FieldByName("tot_salida").AsFloat(),
                           q.FieldByName("tot_neto").AsFloat()});
    }
    // An empty result counts as a failure, which keeps a run over no data from passing as a fast
    // one.
    return q.RecordCount() > 0;
}

// The same per-article figures in one statement.
bool Agregado(data::Connection& con, QHash<QString, TCifras>* filas)
{
    data::Query q(&con);
    // row_number puts the latest line of each article and branch at n = 1, and summing
    // existencia_articulo over those rows gives the closing stock. The ten lines of a movement
    // share its date, so id_movimiento and then id_articulo break ties and keep the choice fixed.
    // Type N lines count in neither entries nor exits but can still be the closing line. The upper
    // date is exclusive, to take in all of 31 March.
    q.SetSQL(
        "select codigo_articulo, sum(if(tipo_movim = 'E', cantidad, 0)) tot_entrada,"
        " sum(if(tipo_movim not in ('E','N'), cantidad, 0)) tot_salida,"
        " sum(if(n = 1, existencia_articulo, 0)) tot_neto from (select md.codigo_articulo,"
        " mt.tipo_movim, md.cantidad, md.existencia_articulo, row_number() over (partition by"
        " md.codigo_articulo, md.sucursal order by mm.fecha_hora_movim desc, md.id_movimiento desc,"
        " md.id_articulo desc) n from movimientos_maestro mm, movimientos_detalle md,"
        " movimientos_tipos mt where mm.id_movimiento = md.id_movimiento and mm.sucursal ="
        " md.sucursal and mm.cod_movimiento = mt.codigo_movimiento and mm.fecha_hora_movim >="
        " '2024-03-01' and mm.fecha_hora_movim < '2024-04-01') l group by codigo_articulo");
    if (!q.Open())
        return false;
    for (q.First(); !q.Eof(); q.Next()) {
        for (int i = 0; i < q.FieldCount(); ++i)
            q.Fields(i).AsVariant();
        if (filas)
            filas->insert(q.FieldByName("codigo_articulo").AsString(),
                          {q.FieldByName("tot_entrada").AsFloat(), q.FieldByName("tot_salida").AsFloat(),
                           q.FieldByName("tot_neto").AsFloat()});
    }
    return q.RecordCount() > 0;
}

} // namespace

int main(int argc, char** argv)
{
    PresupuestoBench(60);
    QCoreApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()))
        return 1;
    data::Connection con;
    if (!con.Open(data::Kind::MySql, "Data Source=" + SocketBench() + ";User ID=root", kBase))
        return 1;
    con.SetCommandTimeout(0);
    if (!Llena(con))
        return 1;

    // both give the same figures
    QHash<QString, TCifras> deBalance, deAgregado;
    // An untimed pass over both sides that keeps their figures; the timed runs below pass nullptr
    // and skip the hash.
    if (!Balance(con, &deBalance) || !Agregado(con, &deAgregado))
        return 1;
    // Zero at the end means identical results: the sizes match and the loop found each article of
    // deBalance with equal figures. Above zero it is a sign of mismatch, not an exact count of
    // articles.
    int diferencias = std::abs(int(deBalance.size()) - int(deAgregado.size()));
    for (auto it = deBalance.cbegin(); it != deBalance.cend(); ++it) {
        // An article absent from the statement gets -1 in all three figures, which cannot equal a
        // sum of the seeded entries, as those are positive.
        const TCifras o = deAgregado.value(it.key(), TCifras{-1, -1, -1});
        // Exact comparison of doubles works because seeded quantities and stocks are whole
        // numbers, whose sums here have no rounding.
        if (o.entradas != it->entradas || o.salidas != it->salidas || o.neto != it->neto)
            ++diferencias;
    }

    if (!CorreParIntercalado(kPares, {"balance", [&] { return Balance(con, nullptr); }},
                             {"agregado", [&] { return Agregado(con, nullptr); }}))
        return 1;
    // The names must be the labels given to CorreParIntercalado.
    const RazonBench r = RazonPares("balance", "agregado");
    std::printf("Balance por tipo de operación (200,000 renglones, 5,000 artículos, 2 sucursales,"
                " 6 tipos): tabla de trabajo y filas %.0f ms, sentencia agregada %.0f ms, artículos"
                " %d, distintos %d; %s\n",
                r.msMedido, r.msBase, int(deBalance.size()), diferencias, TextoRazon(r, "3").c_str());
    // Only differing figures make the run fail here; the ratio against its goal is just printed.
    return diferencias == 0 ? 0 : 1;
}
