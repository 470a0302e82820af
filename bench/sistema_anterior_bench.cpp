// The old system's article file of 20,000 lines (an article line and a price
// line for each of 10,000 articles already here, every price changed each
// run) through the articles' entry point, against the bare statements of
// the same writes (bound, prepared once, one transaction for the file, as
// the import applies a file), run in turns (A B A B ...). Each side has its
// own articles, so neither finds the other's rows; the price-change journal
// is emptied before each run, so every run writes it whole. A first run of
// each, before the pairs, counts the statements each sends per line and
// checks that both left the same rows and journal lines. The goal line
// gives the median of the pairs' ratios.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "BaseBench.h"
#include "Intercalado.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportaDOSInterno.h"
#include "platform/data/Connection.h"
#include "platform/files/Encoding.h"

namespace {

using importa::TCampoDOS;
using importa::TClaseDOS;
using importa::TFormatoDOS;

const char* kBase = "cvn_bench_sistema_anterior";
constexpr int kArticulos = 10000;   // two lines each
constexpr int kPares = 3;

data::Connection& Con() { return *DMComun->ADOConnectionCorvanta; }

// The articles of a side: A000001.. (the import's) and B000001.. (the bare
// statements').
QString Codigo(int lado, int i)
{
    return QLatin1Char(lado ? 'B' : 'A') + QString::number(i + 1).rightJustified(6, QLatin1Char('0'));
}
QString Barras(int lado, int i)
{
    const QString s = QString::number(750300000000LL + lado * 100000LL + i);
    int t = 0;
    for (int k = 0; k < 12; ++k)
        t += (s[k].unicode() - '0') * (k % 2 ? 3 : 1);
    return s + QString::number((10 - t % 10) % 10);
}
QString Descripcion(int i) { return QStringLiteral("ARTICULO ") + QString::number(i + 1); }
QString DescripcionLarga(int i) { return QStringLiteral("ARTICULO NUMERO ") + QString::number(i + 1) + QStringLiteral(" LARGO"); }
// in cents: every run another price than the run before
int Precio(int ronda, int i) { return 2000 + ronda * 10 + i % 7; }

// A record of the old system from its layout: every figure, date and time
// as that system writes it (zeros over the whole field), texts, codes and
// flags blank, then the values given (position, text).
QString Registro(QChar tipo, const QList<QPair<int, QString>>& valores)
{
    const TFormatoDOS* f = importa::FormatoDOS(tipo);
    QString l(f->ancho, QLatin1Char(' '));
    for (const TCampoDOS& c : f->campos) {
        if (c.clase == TClaseDOS::Importe || c.clase == TClaseDOS::Entero || c.clase == TClaseDOS::Fecha
            || c.clase == TClaseDOS::Hora)
            l.replace(c.desde - 1, c.largo, QString(c.largo, QLatin1Char('0')));
    }
    for (const auto& [desde, texto] : valores)
        l.replace(desde - 1, texto.size(), texto);
    l.replace(0, 5, QStringLiteral("0013") + tipo);
    return l;
}

QString Cifra(int valor, int largo) { return QString::number(valor).rightJustified(largo, QLatin1Char('0')); }

bool EscribeArchivo(const QString& ruta, int ronda)
{
    QStringList l;
    l << QString(61, QLatin1Char(' ')).replace(0, 12, QStringLiteral("CORVANTA DOS")) + Cifra(2 * kArticulos + 1, 6);
    for (int i = 0; i < kArticulos; ++i) {
        const QString llave = Codigo(0, i);
        const int precio = Precio(ronda, i);
        l << Registro(QLatin1Char('2'), {{6, llave}, {21, Descripcion(i)}, {57, QStringLiteral("D1")},
                                         {93, Barras(0, i)}, {208, Cifra(1, 5)}, {213, Cifra(100, 4)}});
        l << Registro(QLatin1Char('3'), {{6, llave}, {21, DescripcionLarga(i)}, {81, Cifra(precio, 10)},
                                         {91, Cifra(precio / 2, 10)}});
    }
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly)
           && f.write(files::ToWindows1252(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) > 0;
}

bool Siembra()
{
    QStringList s{
        "delete from impuestos",
        "insert into impuestos (cod_impuesto, descripcion, porcentaje, iva_o_ieps, id_fiscal) values ('A', 'IVA 16', 16, 'I', 1)",
        "delete from categorias_definicion",
        "delete from categorias_maestro",
        "insert into categorias_definicion values ('1', 'DEPARTAMENTO')",
        "insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, cod_iva, cod_ieps) values "
        "('1', 'D1', 'DEPARTAMENTO UNO', 'A', '')",
        // the cost from the file, the rest of the stock row as it is
        "update generales set importa_costo_entrada = 'S', importa_existencia = 'N', importa_max_min_reorden = 'N', "
        "importa_localizaciones = 'N', importa_costo_medio = 'N', importa_fecha_entrada = 'N', "
        "importa_fecha_salida = 'N', separador_articulos = ''"};
    for (int lado = 0; lado < 2; ++lado) {
        QStringList m, e;
        for (int i = 0; i < kArticulos; ++i) {
            const QString c = Codigo(lado, i);
            m << "('" + c + "', 'ARTICULO', 'A', 'D1')";
            e << "('" + c + "', '001', '" + Barras(lado, i) + "', 10)";
            if (m.size() == 1000 || i == kArticulos - 1) {
                s << "insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values "
                         + m.join(',');
                s << "insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta) values "
                         + e.join(',');
                m.clear();
                e.clear();
            }
        }
    }
    for (const QString& sql : std::as_const(s))
        if (!EjecutaBench(sql))
            return false;
    return true;
}

// The same writes as bare bound statements, one transaction for the file.
class Directo {
public:
    explicit Directo(data::Connection& c) : db_(c.Database()), m2_(db_), e2_(db_), m3_(db_), e3_(db_), j_(db_), d_(db_)
    {
        m2_.prepare("update articulos_maestro set descripcion_corta = ?, cod_provedor = '', cod_cate1 = ?, "
                    "cod_cate2 = '', cod_cate3 = '', cod_cate4 = '', cod_cate5 = '', cod_cate6 = '', cod_alterno = '', "
                    "cod_subcate1 = '', cod_subcate2 = '', cod_iva = 'A', cod_ieps = '', udes_entrada = '', "
                    "udes_salida = '', moneda = '', aparta_paga_todo = 'N', pide_observaciones = 'N', dias_entrega = 0, "
                    "recicla_existencia = '', factor_udes_entrada = 100 where cod_articulo = ?");
        e2_.prepare("update articulos_existencias set cod_barras = ?, cod_promocion = '', piezas_por_empaque = 1 "
                    "where cod_articulo = ? and cod_atributo1 = '' and cod_atributo2 = '' and sucursal = '001'");
        m3_.prepare("update articulos_maestro set descripcion_larga = ?, usa_bascula = 'N', donde_se_vende = '', "
                    "tiene_componentes = 'N', factor_unidades = 0, inventariable = 'S', impide_venta_bajo_costo = 'N', "
                    "puntos_otorga = 0, traspasable = 'N', pide_numero_serie = 'N' where cod_articulo = ?");
        e3_.prepare("update articulos_existencias set precio_venta = ?, costo_ultima_entrada = ? where cod_articulo = ? "
                    "and cod_atributo1 = '' and cod_atributo2 = '' and sucursal = '001'");
        j_.prepare("insert into importacion_cambios_precios_maestro values (?, 'D', 'N') on duplicate key update "
                   "revisado = 'N'");
        d_.prepare("insert into importacion_cambios_precios_detalle values (?, ?, '', '', ?, ?)");
    }
    bool Corre(int ronda)
    {
        if (!db_.transaction())
            return false;
        QDateTime ahora = QDateTime::currentDateTime();
        ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute()));
        bool ok = corre(j_, {ahora});
        for (int i = 0; i < kArticulos && ok; ++i) {
            const QString c = Codigo(1, i);
            const double precio = Precio(ronda, i) / 100.0, anterior = ronda ? Precio(ronda - 1, i) / 100.0 : 10.0;
            ok = corre(m2_, {Descripcion(i), QStringLiteral("D1"), c}) && corre(e2_, {Barras(1, i), c})
                 && corre(m3_, {DescripcionLarga(i), c}) && corre(e3_, {precio, Precio(ronda, i) / 2 / 100.0, c})
                 && corre(d_, {ahora, c, anterior, precio});
        }
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(db_.lastError().text()));
            db_.rollback();
            return false;
        }
        return db_.commit();
    }

private:
    static bool corre(QSqlQuery& q, const QVariantList& v)
    {
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        if (q.exec())
            return true;
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return false;
    }
    QSqlDatabase db_;
    QSqlQuery m2_, e2_, m3_, e3_, j_, d_;
};

int Cuenta(const QString& sql)
{
    QSqlQuery q(Con().Database());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

bool SinDiario()
{
    return Con().Execute(QStringLiteral("delete from importacion_cambios_precios_detalle"))
           && Con().Execute(QStringLiteral("delete from importacion_cambios_precios_maestro"));
}

// The statements this connection has sent so far.
qint64 Preguntas()
{
    QSqlQuery q(Con().Database());
    return q.exec(QStringLiteral("show session status like 'Questions'")) && q.next() ? q.value(1).toLongLong() : -1;
}

// What both sides left in their rows and journal lines, but for the
// article's own code and barcode: equal when the bare statements made the
// import's writes.
QString Huella(int lado)
{
    const QString p(QLatin1Char(lado ? 'B' : 'A'));
    QSqlQuery q(Con().Database());
    if (!q.exec(QStringLiteral("set session group_concat_max_len = 67108864")))
        return {};
    QString h;
    for (const QString& sql :
         {QStringLiteral(
              "select md5(group_concat(concat_ws('|', substr(m.cod_articulo, 2), m.descripcion_corta, "
              "m.descripcion_larga, m.cod_provedor, m.cod_cate1, m.cod_cate2, m.cod_cate6, m.cod_alterno, m.cod_iva, "
              "m.cod_ieps, m.udes_entrada, m.moneda, m.aparta_paga_todo, m.pide_observaciones, m.dias_entrega, "
              "m.recicla_existencia, m.factor_udes_entrada, m.usa_bascula, m.donde_se_vende, m.tiene_componentes, "
              "m.factor_unidades, m.inventariable, m.impide_venta_bajo_costo, m.puntos_otorga, m.traspasable, "
              "m.pide_numero_serie, e.cod_promocion, e.piezas_por_empaque, e.precio_venta, e.costo_ultima_entrada, "
              "e.existencia) order by m.cod_articulo separator ';')) from articulos_maestro m "
              "join articulos_existencias e on e.cod_articulo = m.cod_articulo and e.sucursal = '001' "
              "where m.cod_articulo like '%1%'"),
          QStringLiteral("select md5(group_concat(concat_ws('|', substr(cod_articulo, 2), precio_anterior, nuevo_precio) "
                         "order by cod_articulo separator ';')) from importacion_cambios_precios_detalle "
                         "where cod_articulo like '%1%'")}) {
        if (!q.exec(sql.arg(p)) || !q.next() || q.value(0).isNull())
            return {};
        h += q.value(0).toString();
    }
    return h;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !IniciaModulosBench("IMPORTACION") || !Siembra())
        return 1;
    SalidaBench salida;
    FijaSalidaExporta(&salida);
    gSucursal = QStringLiteral("001");
    gLongitudCodArticuloDOS = 10;
    gLongitudCodAtributo1DOS = 0;
    gLongitudCodAtributo2DOS = 0;
    Directo directo(Con());
    const int lineas = 2 * kArticulos;
    int ronda = 0, rondaBase = 0;
    auto importa = [&] {
        const QString archivo = QDir(carpeta.path()).filePath(QStringLiteral("ARTICULOS%1.DOS").arg(ronda));
        if (!EscribeArchivo(archivo, ronda++))
            return false;
        const bool ok = ImportaArticulos(archivo, false) && !QFile::exists(archivo)
                        && gRegistrosImportados == lineas
                        && Cuenta(QStringLiteral("select count(*) from importacion_cambios_precios_detalle")) == kArticulos;
        if (!ok)
            std::fprintf(stderr, "%d de %d registros: %s\n", gRegistrosImportados, lineas,
                         qPrintable(salida.ultimas.join(QStringLiteral(" | ")).right(400)));
        return ok;
    };
    // one of each first, their statements counted and their rows compared
    const qint64 antes = Preguntas();
    if (!SinDiario() || !importa())
        return 1;
    const qint64 medio = Preguntas();
    if (!directo.Corre(rondaBase++))
        return 1;
    const qint64 despues = Preguntas();
    const QString huellaImporta = Huella(0), huellaDirecto = Huella(1);
    if (huellaImporta.isEmpty() || huellaImporta != huellaDirecto) {
        std::fprintf(stderr, "las sentencias directas no dejan lo que deja la importación (%s frente a %s)\n",
                     qPrintable(huellaImporta), qPrintable(huellaDirecto));
        return 1;
    }
    if (!CorreParIntercalado(kPares, {"importa", importa, SinDiario},
                             {"directo", [&] { return directo.Corre(rondaBase++); }, SinDiario})) {
        return 1;
    }
    const RazonBench r = RazonPares("importa", "directo");
    std::printf("Archivo del sistema anterior de %d renglones (%d artículos existentes, sus precios cambiados): "
                "%.0f ms; sentencias directas de las mismas escrituras: %.0f ms; %s; sentencias por renglón %.2f "
                "frente a %.2f\n",
                lineas, kArticulos, r.msMedido, r.msBase, TextoRazon(r, "3").c_str(),
                double(medio - antes) / lineas, double(despues - medio) / lineas);
    FijaSalidaExporta(nullptr);
    delete DMComun;
    DMComun = nullptr;
    return 0;
}
