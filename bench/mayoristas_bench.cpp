// A DROGUEROS catalogue of 20,000 lines (half of them new articles) through
// the wholesaler window's article process, against the bare statements of
// the same writes (bound, prepared once, one transaction per line), run in
// turns (A B A B ...). Each run has its own articles, so neither side finds
// the other's rows; the goal line gives the median of the pairs' ratios.
// Then the daily catalogue: 20,000 lines all of articles already here, their
// prices changed each run, the same way.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>

#include "BaseBench.h"
#include "LineaDroguerosBench.h"
#include "Intercalado.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnImportaFarmacias.h"
#include "platform/data/Connection.h"
#include "platform/files/Encoding.h"

namespace {

const char* kBase = "cvn_bench_mayoristas";
// Keep this even: the mixed loops run kLineas / 2 times and emit two lines per pass, so 20001
// would give a file of 20000 lines and the LineasActualizadas != kLineas test would fail.
constexpr int kLineas = 20000;   // half existing, half new
// Bounded by the number ranges below: with lado 1, ronda 0 to 2 give new articles from 600001,
// 700001 and 800001, while ronda 3 would start at 900001, the first Diario article of side 0.
constexpr int kPares = 3;

// Existing articles of a side: 1..half (side A) or 500001.. (side B); the new
// ones of round r follow.
qint64 Existente(int lado, int i) { return lado * 500000LL + i + 1; }
// Each round gets its own block of 100000 numbers, so an article is new in every round. For side
// 0, round 1, i = 0 this is 100000 * 2 + 1 = 200001, clear of Existente, which ends at 10000 on
// that side.
qint64 Nuevo(int lado, int ronda, int i) { return lado * 500000LL + 100000LL * (ronda + 1) + i + 1; }
// The articles of the daily catalogue of a side, apart from both.
qint64 Diario(int lado, int i) { return 900000LL + lado * 40000LL + i + 1; }

// Gathers every statement into one list and runs it in order, stopping at the first that fails.
// The codes seeded here (tax A, categories IA and FAR, provider P01) are the ones Directo binds
// later, so a change to one must be made in both places.
bool Siembra()
{
    QStringList s{
        "delete from impuestos",
        "insert into impuestos (cod_impuesto, descripcion, porcentaje, iva_o_ieps, id_fiscal) values ('A', 'IVA 16', 16, 'I', 1)",
        "delete from categorias_definicion",
        "delete from categorias_maestro",
        "insert into categorias_definicion values ('1', 'DEPARTAMENTO'), ('2', 'FAMILIA'), ('3', 'CONTROL SSA')",
        "insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, cod_iva) values "
        "('1', 'IA', 'IVA=16.00%', 'A'), ('2', 'FAR', 'FARMACEUTICO', 'A')",
        "insert into provedores_maestro (cod_provedor, nombre) values ('P01', 'DROGUERIA')",
        "update generales set precios_con_impuesto_incluido = 'N', decimales = 2",
        "insert into importacion_farmacias (cod_provedor, mayorista, proceso, nombre_archivo, afecta_clasificacion, "
        "afecta_descripcion, afecta_costo_provedor, aplica_descuento, afecta_costo_medio, afecta_costo_ultimo, "
        "suma_impuesto_precio, afecta_precios_en_linea, genera_cambio_precios, agrega_en_cambio_precios) values "
        "('P01', 'DROGUEROS', 'ALTA ARTICULOS', 'x', 'S', 'S', 'S', 'N', 'N', 'S', 'N', 'S', 'S', 'S')"};
    // Four groups of articles: 0 and 1 are the existing halves of the mixed catalogue for each
    // side, 2 and 3 the full daily catalogues of sides 0 and 1, hence Diario(lado - 2, i). The new
    // articles are left out, since the run itself must insert them.
    for (int lado = 0; lado < 4; ++lado) {
        QStringList m, e;
        const int existentes = lado < 2 ? kLineas / 2 : kLineas;
        for (int i = 0; i < existentes; ++i) {
            const QString b = Ean(lado < 2 ? Existente(lado, i) : Diario(lado - 2, i));
            m << "('" + b + "', 'ARTICULO', 'A', 'IA', 'FAR')";
            e << "('" + b + "', '001', '" + b + "', 10)";
            // Rows go in batches of 1000 per insert. The second condition flushes a last, shorter
            // batch, which matters when the group's size is not a multiple of 1000.
            if (m.size() == 1000 || i == existentes - 1) {
                s << "insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1, cod_cate2) values "
                         + m.join(',');
                s << "insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta) values "
                         + e.join(',');
                m.clear();
                e.clear();
            }
        }
    }
    // as_const keeps the range-for from detaching the Qt list, which would copy it.
    for (const QString& sql : std::as_const(s))
        if (!EjecutaBench(sql))
            return false;
    return true;
}

// Writes kLineas lines either way: diario picks the second loop and shuts off the first through
// the loop conditions. Mixed files alternate one existing and one new article, the same order
// Directo::Corre follows.
bool EscribeArchivo(const QString& ruta, int lado, int ronda, bool diario = false)
{
    QStringList l;
    for (int i = 0; i < kLineas / 2 && !diario; ++i) {
        // The amount is the price Directo binds, in hundredths: round 2 with i = 5 gives 1025 here
        // and 10.25 there. The step of 10 per round exceeds the largest i % 7, so an article's
        // price differs from one round to the next. Change both formulas together.
        l << Linea(Existente(lado, i), 1000 + ronda * 10 + (i % 7));
        l << Linea(Nuevo(lado, ronda, i), 2000 + (i % 9));
    }
    for (int i = 0; i < kLineas && diario; ++i)
        l << Linea(Diario(lado, i), 1000 + ronda * 10 + (i % 7));
    QFile f(ruta);
    // QFile::write returns -1 on error, so the test for more than zero covers that as well. The
    // file is closed when f goes out of scope, before the caller hands its path to the import.
    return f.open(QIODevice::WriteOnly)
           && f.write(files::ToWindows1252(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) > 0;
}

// The same writes as bare bound statements, one transaction per line.
class Directo {
public:
    // Prepares the six statements once, so a run pays only for binding and executing. The
    // placeholders are positional: their order here must match the value lists in Una. db_ is
    // declared ahead of the queries because members are built in declaration order and each query
    // takes it.
    explicit Directo(data::Connection& c) : db_(c.Database()), m_(db_), mi_(db_), e_(db_), ei_(db_), p_(db_), d_(db_)
    {
        m_.prepare("update articulos_maestro set cod_provedor = ?, cod_cate1 = ?, cod_cate2 = ?, cod_cate3 = ?, "
                   "cod_cate4 = ?, cod_cate5 = ?, cod_cate6 = ?, cod_subcate1 = ?, cod_subcate2 = ?, cod_iva = ?, "
                   "cod_ieps = ?, descripcion_corta = ?, descripcion_larga = ?, modificado = 'S' where cod_articulo = ?");
        // the new article's rows with every column the process writes
        mi_.prepare("insert into articulos_maestro (cod_articulo, cod_alterno, descripcion_corta, descripcion_larga, "
                    "cod_provedor, cod_cate1, cod_cate2, cod_cate3, cod_cate4, cod_cate5, cod_cate6, cod_subcate1, "
                    "cod_subcate2, cod_iva, cod_ieps, inventariable, cobro_minimo, moneda, usa_bascula, donde_se_vende, "
                    "tiene_componentes, aparta_paga_todo, pide_observaciones, dias_entrega, factor_unidades, "
                    "recicla_existencia, cod_impresora, udes_entrada, udes_salida, factor_udes_entrada, traspasable, "
                    "pide_numero_serie, impide_venta_bajo_costo, puntos_otorga, modificado, aplica_descuento_clientes, "
                    "activo, observaciones) values (?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, ?, 'S', 0, '', 'N', 'A', "
                    "'N', 'N', 'N', 0, 0, 'N', '', '', '', 0, 'S', 'N', 'N', 0, 'S', 'N', 'S', '')");
        // The key comes last in the bind list, after the three new values: price, cost, promotion,
        // then article and branch.
        e_.prepare("update articulos_existencias set precio_venta = ?, costo_ultima_entrada = ?, cod_promocion = ? "
                   "where cod_articulo = ? and sucursal = ?");
        ei_.prepare("insert into articulos_existencias (cod_articulo, cod_atributo1, cod_atributo2, sucursal, cod_barras, "
                    "existencia, piezas_por_empaque, fecha_hora_actualizacion, fecha_ultima_entrada, fecha_ultima_salida, "
                    "fecha_inv_inicial, inventario_inicial, costo_ultima_entrada, costo_promedio, costo_promedio_inicial, "
                    "costo_reposicion, precio_venta, cod_promocion, minimo, maximo, reorden, loc_fisica1, loc_fisica2, "
                    "cod_promocion_fija) values (?, '', '', '001', ?, 0, 1, ?, ?, ?, ?, 0, ?, 0, 0, 0, ?, '', 0, 0, 0, "
                    "'', '', '')");
        // The cost and the provider's article code are each bound twice, once for the insert and
        // once for the duplicate-key update, as a positional placeholder cannot be reused.
        p_.prepare("insert into provedores_costos (cod_articulo_base, cod_provedor, ultimo_costo, cod_articulo_provedor, "
                   "estatus) values (?, 'P01', ?, ?, 'N') on duplicate key update ultimo_costo = ?, "
                   "cod_articulo_provedor = ?");
        // In the insert part the new price is bound before the prior one; in the duplicate-key
        // part the prior price comes first. Una's last four values follow that order: new, prior,
        // prior, new.
        d_.prepare("insert into cambios_costos_detalle (sucursal, fecha_cambio, cod_provedor, cod_articulo, cod_atributo1, "
                   "cod_atributo2, num_grupo_clientes, num_cliente, suc_cliente, cantidad_minima, cantidad_maxima, "
                   "nuevo_costo_actualizacion, nuevo_precio_venta, costo_anterior, precio_anterior, cod_promocion, "
                   "ptje_utilidad) values ('001', ?, 'P01', ?, '', '', 0, 0, '', 0, 0, 0, ?, 0, ?, '', 0) on duplicate "
                   "key update precio_anterior = ?, nuevo_precio_venta = ?, cod_promocion = ''");
    }
    // The bare counterpart of a daily file: every article exists, so each line takes the update
    // path in Una.
    bool CorreDiario(int lado, int ronda)
    {
        for (int i = 0; i < kLineas; ++i)
            if (!Una(Ean(Diario(lado, i)), 10.0 + ronda * 0.1 + (i % 7) * 0.01, true))
                return false;
        return true;
    }
    // Writes the same mix as a non-daily file, an existing and then a new article per pass. It
    // stops at the first failure, and the lines before it stay committed because each has its own
    // transaction.
    bool Corre(int lado, int ronda)
    {
        for (int i = 0; i < kLineas / 2; ++i) {
            if (!Una(Ean(Existente(lado, i)), 10.0 + ronda * 0.1 + (i % 7) * 0.01, true)
                || !Una(Ean(Nuevo(lado, ronda, i)), 20.0 + (i % 9) * 0.01, false))
                return false;
        }
        return true;
    }

private:
    // Writes one catalogue line in four statements: master and stock rows (updated if existe,
    // inserted if not), provider cost and price change. existe is the caller's word and is not
    // looked up, so the bare side runs no selects.
    bool Una(const QString& b, double precio, bool existe)
    {
        const QString d = QStringLiteral("ARTICULO");
        // Binds by position from 0 and executes the already prepared query; each list must hold as
        // many values as its statement has placeholders.
        auto corre = [](QSqlQuery& q, const QVariantList& v) {
            for (int i = 0; i < v.size(); ++i)
                q.bindValue(i, v[i]);
            return q.exec();
        };
        if (!db_.transaction())
            return false;
        // Both are set at midnight, so all rounds of one day send the same fecha_cambio for an
        // article. A new stock row gets hoy as its last entry date and nunca in its other three
        // dates.
        const QDateTime nunca(QDate(1900, 1, 1), QTime(0, 0)), hoy(QDate::currentDate(), QTime(0, 0));
        // The && chain stops at the first statement that fails, so nothing later is sent before
        // the rollback. Cost is half the price: 10.25 gives 5.125. The prior price is 10, as
        // seeded, for an existing article and 0 for a new one.
        const bool ok =
            (existe ? corre(m_, {"P01", "IA", "FAR", "", "", "", "", "", "", "A", "", d, d, b})
                          && corre(e_, {precio, precio / 2, "", b, "001"})
                    : corre(mi_, {b, d, d, "P01", "IA", "FAR", "", "", "", "", "A", ""})
                          && corre(ei_, {b, b, nunca, hoy, nunca, nunca, precio / 2, precio}))
            && corre(p_, {b, precio / 2, b.right(6), precio / 2, b.right(6)})
            && corre(d_, {hoy, b, precio, existe ? 10.0 : 0.0, existe ? 10.0 : 0.0, precio});
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(db_.lastError().text()));
            db_.rollback();
            return false;
        }
        // The result of the commit is the result of the line, so a failed commit also ends the
        // run.
        return db_.commit();
    }
    QSqlDatabase db_;
    QSqlQuery m_, mi_, e_, ei_, p_, d_;
};

} // namespace

// Runs two series of interleaved pairs, first the mixed catalogue and then the daily one. Setup, a
// file that cannot be written, a bare statement or a short import each end it with 1.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    // The order counts: || stops at the first step that fails, and the seeding needs the database
    // prepared before it.
    if (!PreparaBaseBench(kBase, carpeta.path()) || !IniciaModulosBench("IMPORTACION") || !Siembra())
        return 1;
    gSucursal = QStringLiteral("001");
    gUsuario = QStringLiteral("00");
    gEsFarmacia = true;
    if (!BuscaImportacionFarmacias(QString(), QString(), QStringLiteral("EXPORTA PEDIDOS")))
        return 1;
    TfrmImportaFarmacias forma;
    // The ten S/N values repeat, in the same order, those of the importacion_farmacias row
    // inserted in Siembra; keep the two alike.
    forma.Fila = {QStringLiteral("P01"), QStringLiteral("DROGUEROS"), QStringLiteral("ALTA ARTICULOS"), QString(),
                  QString(), "S", "S", "S", "N", "N", "S", "N", "S", "S", "S"};
    forma.FechaProceso = QDate::currentDate();
    Directo directo(*DMComun->Conexion0());
    // Each side counts its own rounds, because the two lambdas are called in turns and each
    // advances only its own counter. The import works on side 0 and the bare statements on side 1.
    int ronda = 0, rondaBase = 0;
    bool fallo = false;
    if (!CorreParIntercalado(
        kPares,
        {"catalogo", [&] {
            // The name takes ronda before the next statement increments it, so CAT0.TXT holds the
            // prices of round 0. Writing the file is part of this lambda, ahead of the import.
            const QString archivo = QDir(carpeta.path()).filePath(QStringLiteral("CAT%1.TXT").arg(ronda));
            if (!EscribeArchivo(archivo, 0, ronda++))
                return false;
            forma.ImportaArticulos(archivo, false, false);
            // The run counts only if every line was applied; otherwise the end of the window's log
            // is printed and the series stops, so a partial import gives no ratio.
            fallo = forma.LineasActualizadas != kLineas;
            if (fallo)
                std::fprintf(stderr, "%d de %d renglones: %s\n", forma.LineasActualizadas, kLineas,
                             qPrintable(forma.Memo1->toPlainText().right(400)));
            return !fallo;
        }},
        {"directo", [&] { return directo.Corre(1, rondaBase++); }}))
        return 1;
    // The two names must be the ones given to CorreParIntercalado above, measured side first.
    const RazonBench r = RazonPares("catalogo", "directo");
    std::printf("Catálogo DROGUEROS de %d renglones (%d nuevos): %.0f ms; sentencias directas de las mismas "
                "escrituras: %.0f ms; %s\n",
                kLineas, kLineas / 2, r.msMedido, r.msBase, TextoRazon(r, "3").c_str());
    // Shows the first result before the second series starts, even when stdout is buffered to a
    // file or pipe.
    std::fflush(stdout);
    // the daily catalogue: every line an article already here
    ronda = rondaBase = 0;
    // Both counters restart at 0 so the sides go through the same prices again, now on the Diario
    // articles, which the first series did not touch. The DIA prefix keeps these files apart from
    // the CAT ones.
    if (!CorreParIntercalado(
        kPares,
        {"diario", [&] {
            const QString archivo = QDir(carpeta.path()).filePath(QStringLiteral("DIA%1.TXT").arg(ronda));
            if (!EscribeArchivo(archivo, 0, ronda++, true))
                return false;
            forma.ImportaArticulos(archivo, false, false);
            fallo = forma.LineasActualizadas != kLineas;
            if (fallo)
                std::fprintf(stderr, "%d de %d renglones: %s\n", forma.LineasActualizadas, kLineas,
                             qPrintable(forma.Memo1->toPlainText().right(400)));
            return !fallo;
        }},
        {"directoDiario", [&] { return directo.CorreDiario(1, rondaBase++); }}))
        return 1;
    const RazonBench d = RazonPares("diario", "directoDiario");
    std::printf("Catálogo DROGUEROS de %d renglones, todos de artículos existentes: %.0f ms; sentencias directas de "
                "las mismas escrituras: %.0f ms; %s\n",
                kLineas, d.msMedido, d.msBase, TextoRazon(d, "3").c_str());
    delete DMComun;
    DMComun = nullptr;
    // The ratios are only reported: the exit code is 0 however slow the import was, and 1 only for
    // a run that could not be completed.
    return 0;
}
