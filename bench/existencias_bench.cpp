// Stock at a past date over 1,000,000 movement lines (100,000 movements of
// 90 days in 2 branches) and 20,000 stock rows (10,000 articles, a tenth by
// attribute pair): the rebuild at day 45 (work table, rows, per-branch
// updates, fallbacks) against one aggregate statement that gives the same
// stock, cost and price per row with window functions. Run interleaved,
// rebuild then statement (Intercalado.h); the median of the pair ratios.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "BaseBench.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "reports/CvnExistenciasAFecha.h"

namespace {

const char* kBase = "cvn_bench_existencias";
const char* kTabla = "tmp_reporte_sucursales_1";
const char* kAgregado = "tmp_bench_agregado";
constexpr int kPares = 5;   // at most; at least three

bool Corre(data::Connection& con, const QString& sql)
{
    if (con.Execute(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(con.LastError()), qPrintable(sql.left(300)));
    return false;
}

bool Llena(data::Connection& con)
{
    const QString sentencias[] = {
        "insert into sucursales (id_sucursal, nombre) values ('001','CENTRO'),('002','NORTE')",
        // A00001 .. A10000; every tenth by attribute pair
        "insert into articulos_maestro (cod_articulo, descripcion_larga, cod_subcate1, inventariable,"
        " activo) select concat('A', lpad(seq, 5, '0')), concat('ARTICULO ', seq),"
        " if(seq % 10 = 0, 'S', ''), 'S', 'S' from seq_1_to_10000",
        "insert into articulos_existencias (cod_articulo, cod_atributo1, cod_atributo2, sucursal,"
        " existencia, piezas_por_empaque, costo_promedio, costo_ultima_entrada, precio_venta)"
        " select concat('A', lpad(a.seq, 5, '0')), if(a.seq % 10 = 0, 'ROJ', ''),"
        " if(a.seq % 10 = 0, 'CH', ''), lpad(s.seq, 3, '0'), 50, 1, 5, 6, 10"
        " from seq_1_to_10000 a, seq_1_to_2 s",
        // movement m of branch 1 + m % 2, every fifth an inventory movement
        "insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, cod_movimiento,"
        " fecha_hora_movim, fecha_hora_corte) select seq, lpad(1 + seq % 2, 3, '0'),"
        " if(seq % 5 = 0, 'M', 'V'), '010', '2024-01-01' + interval (seq * 7776 div 100) second,"
        " '2024-01-01' + interval (seq * 7776 div 100) second from seq_1_to_100000",
    };
    for (const QString& sql : sentencias)
        if (!Corre(con, sql))
            return false;
    // ten lines per movement; every thirteenth a kit component
    const QString lineas =
        "insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, codigo_articulo,"
        " cod_articulo_base, cod_atributo1, cod_atributo2, es_un_componente, cantidad,"
        " existencia_articulo, existencia_atributo, costo_promedio, costo_ultima_entrada, precio)"
        " select m, lpad(1 + m % 2, 3, '0'), r, concat('A', lpad(a, 5, '0')),"
        " concat('A', lpad(a, 5, '0')), if(a % 10 = 0, 'ROJ', ''), if(a % 10 = 0, 'CH', ''),"
        " if(seq % 13 = 0, 'S', 'N'), -1, seq % 500, seq % 300, 1 + seq % 97, 2 + seq % 89,"
        " 10 + seq % 83 from (select seq, 1 + (seq - 1) div 10 m, 1 + (seq - 1) % 10 r,"
        " 1 + (seq * 7919) % 10000 a from seq_1_to_1000000) l";
    return InsercionMasivaBench(kBase, "movimientos_detalle", lineas) &&
           Corre(con, "analyze table movimientos_detalle, movimientos_maestro, articulos_existencias");
}

// The rebuild as the stock report runs it (no report).
bool Reconstruye(data::Connection& con, const QDateTime& hasta)
{
    if (!Corre(con, QString("drop table if exists ") + kTabla) ||
        !Corre(con, existencias::SentenciaCreaTabla(data::Kind::MySql, kTabla)) ||
        !Corre(con, QString("insert into ") + kTabla +
                        " (cod_articulo,cod_atributo1,cod_atributo2,nombre_articulo,sucursal)"
                        " select ae.cod_articulo,ae.cod_atributo1,ae.cod_atributo2,"
                        "am.descripcion_larga,ae.sucursal from articulos_maestro am,"
                        " articulos_existencias ae where am.cod_articulo = ae.cod_articulo"))
        return false;
    existencias::TOpciones o;
    o.tabla = kTabla;
    o.hasta = hasta;
    existencias::TServicios s;
    s.conexion = &con;
    const existencias::TResultado r = existencias::Calcula(o, s);
    if (r.fin != existencias::TFin::Completo)
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
    return r.fin == existencias::TFin::Completo;
}

// The same figures in one statement: the last line, the last non-component
// line and the last line that is neither 'M' nor a component, per row.
bool Agrega(data::Connection& con, const QDateTime& hasta)
{
    const QString orden = " order by mm.fecha_hora_movim desc, md.id_articulo desc";
    const QString llave = "md.codigo_articulo, md.cod_atributo1, md.cod_atributo2, md.sucursal";
    const QString sql =
        QString("create table ") + kAgregado +
        " select codigo_articulo, cod_atributo1, cod_atributo2, sucursal,"
        " max(case when n = 1 then existencia end) existencia,"
        " max(case when nc = 1 and es_un_componente = 'N' then costo end) costo,"
        " max(case when np = 1 and vende = 1 then precio end) precio_venta from (select " + llave +
        ", md.es_un_componente, if(md.cod_atributo1 = '' and md.cod_atributo2 = '',"
        " md.existencia_articulo, md.existencia_atributo) existencia, md.costo_promedio costo,"
        " md.precio, md.es_un_componente = 'N' and mm.tipo_opera <> 'M' vende,"
        " row_number() over (partition by " + llave + orden + ") n,"
        " row_number() over (partition by " + llave + ", md.es_un_componente" + orden + ") nc,"
        " row_number() over (partition by " + llave +
        ", md.es_un_componente = 'N' and mm.tipo_opera <> 'M'" + orden + ") np"
        " from movimientos_detalle md, movimientos_maestro mm where mm.id_movimiento ="
        " md.id_movimiento and mm.sucursal = md.sucursal and mm.fecha_hora_movim < " +
        data::Quote(hasta) + ") l group by codigo_articulo, cod_atributo1, cod_atributo2, sucursal";
    return Corre(con, QString("drop table if exists ") + kAgregado) && Corre(con, sql);
}

// Rows where the two disagree (the rebuild's rows that the statement has).
int Diferencias(data::Connection& con)
{
    data::Query q(&con);
    q.SetSQL(QString("select count(*) from ") + kTabla + " t join " + kAgregado +
             " a on a.codigo_articulo = t.cod_articulo and a.cod_atributo1 = t.cod_atributo1 and"
             " a.cod_atributo2 = t.cod_atributo2 and a.sucursal = t.sucursal where not"
             " (t.existencia <=> a.existencia and (a.costo is null or t.costo <=> a.costo) and"
             " (a.precio_venta is null or t.precio_venta <=> a.precio_venta))");
    if (!q.Open())
        return -1;
    return q.Fields(0).AsInteger();
}

} // namespace

int main(int argc, char** argv)
{
    PresupuestoBench(100);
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
    const QDateTime hasta(QDate(2024, 2, 15), QTime(0, 0));   // day 45

    if (!CorreParIntercalado(kPares, {"reconstruye", [&] { return Reconstruye(con, hasta); }},
                             {"agrega", [&] { return Agrega(con, hasta); }}))
        return 1;
    const int diferencias = Diferencias(con);
    const RazonBench r = RazonPares("reconstruye", "agrega");
    std::printf("Existencias al día 45 (1,000,000 renglones, 20,000 filas): reconstrucción %.0f ms,"
                " sentencia agregada %.0f ms, filas distintas %d; %s\n",
                r.msMedido, r.msBase, diferencias, TextoRazon(r, "2").c_str());
    return diferencias == 0 ? 0 : 1;
}
