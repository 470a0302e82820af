// The period exports (counts, orders, price changes, cash cuts, receivables,
// movements, purchase plan) and the flat movement table.
#include "exchange/CvnExporta.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "exchange/CvnExportaInterno.h"
#include "exchange/CvnPideFormaExportar.h"
#include "exchange/CvnTiposExporta.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"

namespace exporta {

namespace {

// "hh:mm[:ss]" and the old "hh:mm.ss"; invalid when there is no time.
QTime HoraDe(const QString& texto)
{
    // Takes only the second space-separated piece, so "x 14:30" gives "14:30". Two spaces between
    // date and time leave that piece empty, and the text then counts as having no time.
    const QString hora = texto.trimmed().section(QLatin1Char(' '), 1, 1);
    if (hora.isEmpty())
        return {};
    // Anchored at the start only, so whatever follows the minutes or seconds is ignored. The
    // seconds are optional and may come after a colon or a dot.
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2}):(\d{2})(?:[:.](\d{2}))?)"));
    const QRegularExpressionMatch m = re.match(hora);
    if (!m.hasMatch())
        return {};
    // A missing seconds group converts to 0, so "14:30" becomes 14:30:00. An hour such as 25 gives
    // an invalid QTime, which PeriodoDe treats just like no time at all.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

} // namespace

// Reads both ends and decides whether the upper limit is exclusive or inclusive. On an unreadable
// date it returns with valido false and both date-times still null, so callers must check valido
// before they use Condicion.
Periodo PeriodoDe(const QString& desde, const QString& hasta)
{
    Periodo p;
    const QDate d = FechaExporta(desde), h = FechaExporta(hasta);
    p.valido = d.isValid() && h.isValid();
    if (!p.valido)
        return p;
    const QTime hd = HoraDe(desde), hh = HoraDe(hasta);
    // A start without a time begins at midnight; one with a time keeps it, so a period can begin
    // in the middle of a day.
    p.desde = QDateTime(d, hd.isValid() ? hd : QTime(0, 0));
    // "to 23:59..." means the whole day: the last second must not be lost
    if (hh.isValid() && !(hh.hour() == 23 && hh.minute() == 59)) {
        // An end with its own time is inclusive: Condicion then writes "<=" instead of "<". An
        // explicit 00:00 is also a valid time and lands here, so it closes the period at that
        // midnight and does not take in the day.
        p.hasta = QDateTime(h, hh);
        p.abierto = false;
    } else {
        // With no time, or 23:59 with any seconds, the limit moves to the next midnight and stays
        // exclusive. An end of 5 March becomes "before 6 March 00:00", which still takes in a row
        // stamped 23:59:59.7.
        p.hasta = QDateTime(h.addDays(1), QTime(0, 0));
    }
    return p;
}

// Yields two comparisons joined by "and", with no leading "where" or "and" and no parentheses.
// Callers put their own "where" in front and append further " and ..." conditions behind. The
// column is written twice, alias included, so it must be a plain reference.
QString Periodo::Condicion(const QString& columna) const
{
    return columna + QStringLiteral(" >= ") + data::dialect::DateTimeLiteral(desde)
           + QStringLiteral(" and ") + columna + (abierto ? QStringLiteral(" < ") : QStringLiteral(" <= "))
           + data::dialect::DateTimeLiteral(hasta);
}

} // namespace exporta

using namespace exporta;

namespace {

data::Kind Tipo()
{
    return TipoBase();
}

QString Prefijo()
{
    // Goes in front of the SELECTs here that carry date literals, and depends on the kind of
    // database in use. Queries without dates, such as the one on plan_compras, do without it.
    return data::dialect::DatePrefix(Tipo());
}

// " and <columna> = 'branch'", nothing for "TODAS".
QString CondicionSucursal(const QString& columna, const QString& sucursal)
{
    // The result begins with " and ", so it can only be appended after a condition that is already
    // there. For all branches it is empty and the SQL stays valid without it.
    if (EsTodas(sucursal))
        return {};
    return QStringLiteral(" and ") + columna + QStringLiteral(" = ") + data::Quote(sucursal.trimmed());
}

// A period that cannot be read fails the run with a line that says why.
bool PeriodoValido(TCorridaExporta& corrida, const Periodo& periodo, const QString& desde,
                   const QString& hasta)
{
    if (periodo.valido)
        return true;
    // The order matters: the message and the error mark go in before Termina closes the run. Since
    // the run is ended here, a caller that gets false must just return and not end it again.
    corrida.LineaError(QStringLiteral("Periodo no válido: ") + desde + QStringLiteral(" - ") + hasta);
    corrida.MarcaError();
    Termina(corrida, false);
    return false;
}

bool Corre(const QString& archivo, const QList<BloqueSql>& bloques, bool agregar, bool excel,
           TCorridaExporta& corrida)
{
    // Runs the blocks under operation "A" and ends the run whatever the result, so the caller must
    // not use corrida afterwards. An export that takes its operation from outside, as
    // ExportaPlanCompras does, calls CorreBloques and Termina itself.
    const bool ok = CorreBloques(corrida, archivo, QStringLiteral("A"), bloques, agregar, excel);
    return Termina(corrida, ok);
}

QString Sucursal(const QString& sucursal)
{
    // A blank branch means the current one. The word for all branches passes through unchanged: it
    // ends up in the file name, while CondicionSucursal drops the filter.
    return sucursal.trimmed().isEmpty() ? gSucursal : sucursal.trimmed();
}

// The kind's file: its prefix, the branch (and what follows), the extension.
QString Archivo(const TTipoMovimiento& tipo, const QString& sucursal)
{
    // The pieces are joined with no separator, so a caller that wants one puts it in the branch
    // text, as ExportaPedidos does with its dash.
    return QLatin1String(tipo.archivo) + sucursal + gExtensionArchivos;
}

// The kind's period column, of the table under `alias` when given.
QString ColumnaPeriodo(const TTipoMovimiento& tipo, const char* alias = "")
{
    // The alias has to bring its own dot: "b." in front of the column gives "b.column", and the
    // default leaves the column bare.
    return QLatin1String(alias) + QLatin1String(tipo.periodo);
}

using TBloquesPeriodo =
    std::function<QList<BloqueSql>(const Periodo& p, const TTipoMovimiento& tipo, const QString& suc)>;

// A period kind of one branch into its file: a period that cannot be read
// fails the run before any block.
bool CorrePeriodo(const char* clave, const QString& desde, const QString& hasta, const QString& sucursal,
                  bool agregar, bool excel, const TBloquesPeriodo& bloques)
{
    // The run is local to this call and gets ended on both paths, by PeriodoValido when the period
    // is bad or by Corre otherwise.
    TCorridaExporta corrida;
    const Periodo p = PeriodoDe(desde, hasta);
    if (!PeriodoValido(corrida, p, desde, hasta))
        return false;
    const TTipoMovimiento& tipo = TipoMovimiento(clave);
    const QString suc = Sucursal(sucursal);
    // The same suc names the file and filters the rows, so both agree when the caller left the
    // branch blank. The builder is called only now, when the period is known to be valid, and it
    // finishes before CorrePeriodo returns, which is why the callers' lambdas may capture their
    // locals by reference.
    return Corre(Archivo(tipo, suc), bloques(p, tipo, suc), agregar, excel, corrida);
}

} // namespace

bool ExportaConteos(const QString& fechaDesde, const QString& fechaHasta, const QString& sucursal,
                    int numeroConteo, bool agregar, bool excel)
{
    // Zero or a negative number means every count of the period; with 3, both SELECTs get an extra
    // condition on conteo.
    const QString conteo = numeroConteo > 0 ? QString::number(numeroConteo) : QString();
    return CorrePeriodo("Conteos", fechaDesde, fechaHasta, sucursal, agregar, excel,
                        [&conteo](const Periodo& p, const TTipoMovimiento& tipo, const QString& suc) -> QList<BloqueSql> {
        // The detail is filtered through its master row, joined by date, branch and count, so both
        // blocks choose the same counts. Only a.* is selected, which keeps the master's columns
        // out of the detail block.
        return {{QStringLiteral("conteos_maestro"),
                   Prefijo() + QStringLiteral("select * from conteos_maestro where ") + p.Condicion(ColumnaPeriodo(tipo))
                       + (conteo.isEmpty() ? QString() : QStringLiteral(" and conteo= ") + data::Quote(conteo))
                       + CondicionSucursal(QStringLiteral("sucursal"), suc) + QStringLiteral(" order by fecha")},
                  {QStringLiteral("conteos_detalle"),
                   Prefijo() + QStringLiteral("select a.* from conteos_detalle a Inner join conteos_maestro b on")
                       + QStringLiteral(" a.fecha = b.fecha and a.sucursal = b.sucursal and a.conteo = b.conteo where ")
                       + p.Condicion(ColumnaPeriodo(tipo, "b.")) + CondicionSucursal(QStringLiteral("b.sucursal"), suc)
                       + (conteo.isEmpty() ? QString() : QStringLiteral(" and b.conteo= ") + data::Quote(conteo))
                       + QStringLiteral(" order by a.fecha, a.sucursal")}};
    });
}

QString ArchivoExportaConteos(const QString& sucursal, bool excel)
{
    // Builds the name with the same Archivo and Sucursal calls that ExportaConteos goes through,
    // so a change to the naming there must keep this method in step.
    const QString archivo = Archivo(TipoMovimiento("Conteos"), Sucursal(sucursal));
    // For a workbook the name is cut at its last dot and gets .xlsx instead, so earlier dots in
    // the name survive.
    return gDirectorioExporta
           + (excel ? QFileInfo(archivo).completeBaseName() + QStringLiteral(".xlsx") : archivo);
}

// Works in two ways: a numeroPedido above 0 exports that one order and ignores the dates,
// otherwise the period is used. agregar and excel go in and out: the dialog may change them, and
// agregar comes back true once articles have been exported.
bool ExportaPedidos(const QString& fechaDesde, const QString& fechaHasta, const QString& sucursal,
                    int numeroPedido, bool pideOpciones, bool exportaArticulos, bool& agregar,
                    bool& excel)
{
    const TTipoMovimiento& tipo = TipoMovimiento("Pedidos");
    const QString suc = Sucursal(sucursal);
    // A single order adds its number to the name: order 15 of branch X ends in "X-15" before the
    // extension. A period export carries the branch alone.
    const QString archivo =
        Archivo(tipo, suc + (numeroPedido > 0 ? QLatin1Char('-') + QString::number(numeroPedido) : QString()));
    bool articulos = exportaArticulos;
    // Asked before any run exists, so a refusal returns false with nothing started and nothing to
    // end.
    if (pideOpciones && !PideFormaExportar(archivo, numeroPedido, agregar, excel, articulos))
        return false;
    // The inner braces destroy corrida before the article export further down, so the order's run
    // is no longer alive when ExportaArticulos is called. Only ok outlives the block.
    bool ok;
    {
        TCorridaExporta corrida;
        QString filtroMaestro, filtroRenglones;
        if (numeroPedido > 0) {
            const QString numero = data::Quote(QString::number(numeroPedido));
            // No date literal takes part here, so the master query goes without Prefijo. The line
            // filter names the same order through b, the alias that renglones gives to
            // pedidos_maestro.
            filtroMaestro = QStringLiteral("select * from pedidos_maestro  where id_pedido= ") + numero
                            + QStringLiteral(" and sucursal = ") + data::Quote(suc);
            filtroRenglones = QStringLiteral(" where b.id_pedido= ") + numero + QStringLiteral(" and b.sucursal = ")
                              + data::Quote(suc);
        } else {
            const Periodo p = PeriodoDe(fechaDesde, fechaHasta);
            if (!PeriodoValido(corrida, p, fechaDesde, fechaHasta))
                return false;
            // The transfer condition looks at gSucursal, the branch this program runs for, and not
            // at suc, the branch being exported.
            const QString esta = data::Quote(gSucursal);
            // Keeps orders that leave this branch with status C or arrive at it with status A. The
            // outer parentheses are essential: "and" binds tighter than "or", so without them the
            // second half would escape the period and branch conditions. The alias comes with its
            // dot, or empty for the master query.
            auto traspasos = [&esta](const QString& alias) {
                return QStringLiteral(" and ((") + alias + QStringLiteral("sucursal_origen=") + esta
                       + QStringLiteral(" and ") + alias + QStringLiteral("estatus= ") + data::Quote("C")
                       + QStringLiteral(" and ") + alias + QStringLiteral("sucursal_destino<> ") + data::Quote(QString())
                       + QStringLiteral(") or (") + alias + QStringLiteral("sucursal_destino=") + esta
                       + QStringLiteral(" and ") + alias + QStringLiteral("estatus= ") + data::Quote("A")
                       + QStringLiteral(" and ") + alias + QStringLiteral("sucursal_origen<> ")
                       + data::Quote(QString()) + QStringLiteral("))");
            };
            filtroMaestro = Prefijo() + QStringLiteral("select * from pedidos_maestro where ")
                            + p.Condicion(ColumnaPeriodo(tipo))
                            + CondicionSucursal(QStringLiteral("sucursal"), suc) + traspasos(QString())
                            + QStringLiteral(" order by fecha_hora_pedido");
            // Repeats the master's conditions on alias b, so the detail and attribute blocks hold
            // the lines of the orders in the master block. A condition added to one filter has to
            // be added to the other.
            filtroRenglones = QStringLiteral(" where ") + p.Condicion(ColumnaPeriodo(tipo, "b."))
                              + CondicionSucursal(QStringLiteral("b.sucursal"), suc) + traspasos(QStringLiteral("b."));
        }
        // filtroRenglones already begins with " where ", so it must directly follow the join. The
        // join needs order number and branch together, because both identify an order here.
        auto renglones = [&](const QString& tabla) {
            return Prefijo() + QStringLiteral("select a.* from ") + tabla
                   + QStringLiteral(" a Inner join pedidos_maestro b on a.id_pedido = b.id_pedido and a.sucursal = b.sucursal")
                   + filtroRenglones + QStringLiteral(" order by a.id_pedido, a.sucursal");
        };
        ok = Corre(archivo,
                   {{QStringLiteral("pedidos_maestro"), filtroMaestro},
                    {QStringLiteral("pedidos_detalle"), renglones(QStringLiteral("pedidos_detalle"))},
                    {QStringLiteral("pedidos_atributos"), renglones(QStringLiteral("pedidos_atributos"))}},
                   agregar, excel, corrida);
    }
    // Articles follow only a successful export of one numbered order; for a period the option has
    // no effect.
    if (ok && articulos && numeroPedido > 0) {
        data::Cursor lineas(DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr);
        // The loop below reads by position: 0 is the article and 2 the destination branch.
        // Changing the column order here would quietly change what is passed on.
        if (lineas.Open(QStringLiteral("select a.codigo_articulo, b.sucursal_origen,b.sucursal_destino from pedidos_detalle a")
                        + QStringLiteral(" Inner join pedidos_maestro b on a.id_pedido = b.id_pedido and a.sucursal = b.sucursal")
                        + QStringLiteral(" where a.id_pedido=") + data::Quote(QString::number(numeroPedido))
                        + QStringLiteral(" and a.sucursal=") + data::Quote(suc))) {
            // The lines are copied into a list and the cursor is closed first, so this read is not
            // left open while ExportaArticulos does its work for each article.
            QList<std::pair<QString, QString>> articulosPedido;
            while (lineas.Next())
                articulosPedido.append({lineas.Value(0).toString(), lineas.Value(2).toString()});
            lineas.Close();
            // Separate from the caller's agregar: the first article is exported without appending
            // and the later ones with it. Three articles run with false, true, true.
            bool agrega = false;
            for (const auto& [articulo, destino] : articulosPedido) {
                ExportaArticulos(0, QStringLiteral("A"), articulo, articulo, suc, destino, agrega, excel,
                                 false, numeroPedido);
                agrega = true;
            }
            // Changes the caller's variable, so whatever it exports next with agregar will append.
            // An order without lines leaves the caller's choice as it was.
            if (!articulosPedido.isEmpty())
                agregar = true;
        }
    }
    // Tells only how the order's own blocks went; the results of the article exports do not enter
    // into it.
    return ok;
}

bool ExportaCambiosPrecios(const QString& desde, const QString& hasta, const QString& proveedor,
                           bool pideOpciones, bool& agregar, bool& excel)
{
    const TTipoMovimiento& tipo = TipoMovimiento("Precios");
    const QString archivo = Archivo(tipo, gSucursal);
    // Present only because the dialog needs a variable for it; the answer is not used in this
    // export.
    bool articulos = false;
    if (pideOpciones && !PideFormaExportar(archivo, 0, agregar, excel, articulos))
        return false;
    TCorridaExporta corrida;
    const Periodo p = PeriodoDe(desde, hasta);
    if (!PeriodoValido(corrida, p, desde, hasta))
        return false;
    // A blank supplier means all of them, and each of the supplier conditions below then becomes
    // an empty string.
    const QString prov = proveedor.trimmed();
    // Price changes have no branch filter; the branch shows only in the file name, which uses
    // gSucursal. The detail takes its period from the master row through b, so both blocks follow
    // the same dates.
    return Corre(archivo,
                 {{QStringLiteral("cambios_costos_maestro"),
                   Prefijo() + QStringLiteral("select * from cambios_costos_maestro where ")
                       + p.Condicion(ColumnaPeriodo(tipo))
                       + (prov.isEmpty() ? QString() : QStringLiteral(" and cod_provedor= ") + data::Quote(prov))
                       + QStringLiteral(" order by fecha_cambio")},
                  {QStringLiteral("cambios_costos_detalle"),
                   Prefijo() + QStringLiteral("select a.* from cambios_costos_detalle a Inner join cambios_costos_maestro b on")
                       + QStringLiteral(" a.fecha_cambio = b.fecha_cambio")
                       + (prov.isEmpty() ? QString() : QStringLiteral(" and a.cod_provedor = b.cod_provedor"))
                       + QStringLiteral(" where ") + p.Condicion(ColumnaPeriodo(tipo, "b."))
                       + (prov.isEmpty() ? QString() : QStringLiteral(" and b.cod_provedor = ") + data::Quote(prov))
                       + QStringLiteral(" order by a.fecha_cambio, a.cod_provedor")}},
                 agregar, excel, corrida);
}

bool ExportaCortes(const QString& fechaDesde, const QString& fechaHasta, const QString& cajero,
                   const QString& sucursal, bool agregar, bool excel)
{
    return CorrePeriodo("Cortes", fechaDesde, fechaHasta, sucursal, agregar, excel,
                        [&cajero](const Periodo& p, const TTipoMovimiento& tipo, const QString& suc) -> QList<BloqueSql> {
        const QString condicion =
            QStringLiteral(" where ") + p.Condicion(ColumnaPeriodo(tipo))
            + (cajero.trimmed().compare(QLatin1String("TODOS"), Qt::CaseInsensitive) == 0
                   ? QString()
                   : QStringLiteral(" and cajero_corte = ") + data::Quote(cajero.trimmed()))
            + CondicionSucursal(QStringLiteral("sucursal"), suc);
        // The last two blocks set siempre, so a failed summary does not hold back the details or
        // the deliveries. The detail is sorted by the time of the movement, the other two by the
        // time of the cut.
        return {
            {QStringLiteral("Cortes_resumen"), Prefijo() + QStringLiteral("select * from cortes_resumen") + condicion
                                                   + QStringLiteral(" order by fecha_hora_corte, cajero_corte")},
            {QStringLiteral("Cortes_detalle"), Prefijo() + QStringLiteral("select * from cortes_detalle") + condicion
                                                   + QStringLiteral(" order by fecha_hora_movim, cajero_corte"), true},
            {QStringLiteral("Cortes_entregas"), Prefijo() + QStringLiteral("select * from cortes_entregas") + condicion
                                                    + QStringLiteral(" order by fecha_hora_corte, cajero_corte"), true}};
    });
}

bool ExportaClienteCobrar(const QString& fechaDesde, const QString& fechaHasta,
                          const QString& sucursal, bool agregar, bool excel)
{
    return CorrePeriodo("Cobrar", fechaDesde, fechaHasta, sucursal, agregar, excel,
                        [](const Periodo& p, const TTipoMovimiento& tipo, const QString& suc) -> QList<BloqueSql> {
        // Here the detail comes first, and the master is reached through it by four keys, since
        // the period is applied to the detail's operation date. The period column and fecha_opera
        // carry no alias in the join, so they must exist in only one of the two tables.
        return {{QStringLiteral("clientes_cobrar_detalle"),
                   Prefijo() + QStringLiteral("select * from clientes_cobrar_detalle where ")
                       + p.Condicion(ColumnaPeriodo(tipo)) + CondicionSucursal(QStringLiteral("sucursal"), suc)
                       + QStringLiteral(" order by fecha_opera")},
                  {QStringLiteral("clientes_cobrar_maestro"),
                   Prefijo() + QStringLiteral("select ccm.* from clientes_cobrar_maestro ccm, clientes_cobrar_detalle ccd")
                       + QStringLiteral(" where ccd.sucursal=ccm.sucursal and ccd.numero_cliente=ccm.numero_cliente")
                       + QStringLiteral(" and ccd.sucursal_cliente=ccm.sucursal_cliente and ccd.id_movim_opera=ccm.id_movim_opera and ")
                       + p.Condicion(ColumnaPeriodo(tipo)) + CondicionSucursal(QStringLiteral("ccm.sucursal"), suc)
                       + QStringLiteral(" order by fecha_opera, ccm.sucursal")}};
    });
}

bool ExportaMovimientos(const QString& fechaDesde, const QString& fechaHasta,
                        const QString& tipoMovimiento, const QString& sucursal, bool agregar,
                        bool excel)
{
    const QString tipo = tipoMovimiento.trimmed().section(QLatin1Char(' '), 0, 0);
    const bool todos = tipo.isEmpty() || tipo.compare(QLatin1String("TODOS"), Qt::CaseInsensitive) == 0;
    return CorrePeriodo("Movimientos", fechaDesde, fechaHasta, sucursal, agregar, excel,
                        [&](const Periodo& p, const TTipoMovimiento& clase, const QString& suc) {
        // Serves the detail and the monedero table alike: both hang from movimientos_maestro by
        // movement and branch, and period and type are checked on that master row.
        auto renglones = [&](const QString& tabla) {
            return Prefijo() + QStringLiteral("select a.* from ") + tabla
                   + QStringLiteral(" a Inner join movimientos_maestro b on a.id_movimiento = b.id_movimiento and a.sucursal = b.sucursal where ")
                   + p.Condicion(ColumnaPeriodo(clase, "b."))
                   + (todos ? QString() : QStringLiteral(" and b.cod_movimiento = ") + data::Quote(tipo))
                   + CondicionSucursal(QStringLiteral("b.sucursal"), suc) + QStringLiteral(" order by a.id_movimiento, a.sucursal");
        };
        QList<BloqueSql> bloques{
            {QStringLiteral("movimientos_maestro"),
             Prefijo() + QStringLiteral("select * from movimientos_maestro where ") + p.Condicion(ColumnaPeriodo(clase))
                 + (todos ? QString() : QStringLiteral(" and cod_movimiento = ") + data::Quote(tipo))
                 + CondicionSucursal(QStringLiteral("sucursal"), suc) + QStringLiteral(" order by fecha_hora_movim")},
            {QStringLiteral("movimientos_detalle"), renglones(QStringLiteral("movimientos_detalle"))}};
        // The monedero table is queried only where that feature is on. It goes last, so it is
        // skipped when the detail before it was not written.
        if (gUsaMonedero)
            bloques.append({QStringLiteral("movimientos_monedero"), renglones(QStringLiteral("movimientos_monedero"))});
        return bloques;
    });
}

// Filters by ranges of years and branches instead of a Periodo, so no date check takes place. The
// operation comes from the caller, and the file is named after gSucursal whatever the range of
// branches.
bool ExportaPlanCompras(const QString& operacion, const QString& anoDesde, const QString& anoHasta,
                        const QString& sucursalDesde, const QString& sucursalHasta, bool agregar,
                        bool excel, bool soloModificados)
{
    const TTipoMovimiento& tipo = TipoMovimiento("PlanCompras");
    TCorridaExporta corrida;
    // Entre gives a bare "between" condition, so the "and" that links the two ranges has to be
    // written here. The S filter is added only when soloModificados is set.
    const QString sql = QStringLiteral("select * from plan_compras where ")
                        + Entre(ColumnaPeriodo(tipo), anoDesde, anoHasta) + QStringLiteral(" and ")
                        + Entre(QStringLiteral("sucursal"), sucursalDesde, sucursalHasta)
                        + (soloModificados ? QStringLiteral(" and modificado = ") + data::Quote("S") : QString())
                        + QStringLiteral(" order by ano_plan,sucursal");
    const bool ok = CorreBloques(corrida, Archivo(tipo, gSucursal),
                                 operacion, {{QStringLiteral("plan_compras"), sql}}, agregar, excel);
    return Termina(corrida, ok);
}

// --- the flat movement table --------------------------------------------------

namespace {

// The order here is the order of the fields in the flat file, and the header is taken from the
// cursor, so a new column needs no other change. A name without an alias must exist in only one of
// the six joined tables, or the query becomes ambiguous.
const char* const kColumnasPlano =
    "mm.id_movimiento,mm.sucursal,mm.num_documento,mm.fecha_hora_movim,caja_movim,mm.cod_movimiento,mt.descripcion,"
    "serie_factura,num_factura,num_factura_fin,fecha_hora_factura,num_cliente,sucursal_cliente,cl.codigo_alterno,"
    "cl.nombre,mm.cod_vendedor,mm.cod_provedor,sucursal_origen,sucursal_destino,num_pedido,tipo_cambio,mm.moneda,"
    "descuento_fin_venta,bonifica_fin_venta,total_movimiento,total_iva,total_ieps,fecha_hora_corte,cajero_corte,"
    "folio_corte,concepto_factura,observaciones_factura,md.codigo_articulo,md.cod_atributo1,md.cod_atributo2,"
    "ae.cod_barras,am.descripcion_larga,md.cod_depto,md.es_un_componente,md.cantidad,md.precio,total_neto,"
    "ptje_descuento,ptje_descuento2,md.bonificacion,valor_descuentos,valor_iva,valor_ieps,codigo_iva,codigo_ieps,"
    "md.observaciones,cod_vendedor1,existencia_articulo,existencia_atributo,md.costo_promedio,"
    "md.costo_ultima_entrada,cuantos_gratis,cantidad_sin_cargo,md.puntos,md.id_movim_cancela, md.motivo_cancela";

// A value of the flat file: never quoted, so nothing in it may end the
// field or the line.
QString TextoPlano(const data::Cursor& c, int i)
{
    // A null becomes an empty field; the caller still writes its tab, so the columns after it keep
    // their place.
    if (c.IsNull(i))
        return {};
    const data::Column& col = c.Columns()[i];
    const QVariant v = c.Value(i);
    switch (col.kind) {
    case data::ColumnKind::Date:
        // Fixed patterns, so the file does not depend on the regional settings of the machine.
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case data::ColumnKind::DateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case data::ColumnKind::SmallInt:
    case data::ColumnKind::Integer:
        return QString::number(v.toLongLong());
    case data::ColumnKind::Float:
    case data::ColumnKind::Decimal:
        return NumeroATextoSQL(v.toDouble());
    default: {
        QString t = v.toString();
        // The pair comes first in the pattern so that a Windows line end turns into one space and
        // not two. Tabs are replaced as well, because a tab separates the fields.
        static const QRegularExpression cortes(QStringLiteral("\r\n|[\r\n\t]"));
        t.replace(cortes, QStringLiteral(" "));
        return t;
    }
    }
}

} // namespace

// Writes one row per movement line, with article, stock, client and type beside it. A workbook
// goes through the usual blocks; the text file is written here row by row. Unlike the exports
// above, sucursal is used as given, without falling back to gSucursal when blank.
bool ExportaMovimientosInventario(const QString& fechaDesde, const QString& fechaHasta,
                                  const QString& tipoMovimiento, const QString& sucursal,
                                  int modo, bool excel)
{
    TCorridaExporta corrida(modo);
    const Periodo p = PeriodoDe(fechaDesde, fechaHasta);
    if (!PeriodoValido(corrida, p, fechaDesde, fechaHasta))
        return false;
    const QString tipo = tipoMovimiento.trimmed().section(QLatin1Char(' '), 0, 0);
    // The left joins keep a line whose article, stock, client or type is not found, with nulls in
    // those columns. The branch of articulos_existencias is matched inside the join for that
    // reason: in the "where" it would discard the lines without stock. A movement with no lines
    // gives no row.
    const QString sql =
        Prefijo() + QStringLiteral("select ") + QLatin1String(kColumnasPlano)
        + QStringLiteral(" from movimientos_maestro mm")
        + QStringLiteral(" inner join movimientos_detalle md on mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal")
        + QStringLiteral(" left join articulos_maestro am on md.codigo_articulo=am.cod_articulo")
        + QStringLiteral(" left join articulos_existencias ae on md.codigo_articulo=ae.cod_articulo and md.cod_atributo1=ae.cod_atributo1")
        + QStringLiteral(" and md.cod_atributo2=ae.cod_atributo2 and ae.sucursal=mm.sucursal")
        + QStringLiteral(" left join clientes cl on mm.num_cliente=cl.numero_cliente and mm.sucursal_cliente=cl.sucursal")
        + QStringLiteral(" left join movimientos_tipos mt on mm.cod_movimiento=mt.codigo_movimiento")
        + QStringLiteral(" where ") + p.Condicion(QStringLiteral("mm.fecha_hora_movim"))
        + CondicionSucursal(QStringLiteral("mm.sucursal"), sucursal)
        + (tipo.isEmpty() || tipo.compare(QLatin1String("TODOS"), Qt::CaseInsensitive) == 0
               ? QString()
               : QStringLiteral(" and mm.cod_movimiento=") + data::Quote(tipo))
        + QStringLiteral(" order by mm.fecha_hora_movim, mm.id_movimiento, md.id_articulo");
    const QString archivo = QStringLiteral("Movimientos_del_") + fechaDesde.trimmed() + QStringLiteral("_al_")
                            + fechaHasta.trimmed() + (excel ? QStringLiteral(".xlsx") : QStringLiteral(".TXT"));
    // Corre ends the run, so nothing below applies to the workbook case.
    if (excel)
        return Corre(archivo, {{QStringLiteral("movimientos_inventario"), sql}}, false, true, corrida);

    const QString ruta = gDirectorioExporta + archivo;
    // Mode 1 neither starts the output nor announces the file. SalidaExporta may give null, so it
    // is tested before use.
    if (modo != 1) {
        if (TSalidaExporta* s = SalidaExporta())
            s->Inicia();
        corrida.LineaError(QStringLiteral("Generando archivo ") + archivo);
    }
    QString error;
    // Rows go to the path returned here, not to ruta. An empty path means failure, with the reason
    // left in error.
    const QString temporal = corrida.ArchivoTemporal(ruta, false, error);
    QFile f(temporal);
    data::Cursor cursor(corrida.Conexion());
    int registros = 0;
    bool ok = !temporal.isEmpty();
    // Each step runs only while ok holds, so the query is not opened without a file to receive it,
    // and error keeps the first cause.
    if (ok && !f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ok = false;
        error = f.errorString();
    }
    if (ok && !cursor.Open(sql)) {
        ok = false;
        error = cursor.LastError();
    }
    if (ok) {
        const QChar tab(QLatin1Char('\t'));
        // Every field, the last included, is followed by a tab. Header and rows are built alike,
        // "Operacion" above the "A" of each row, so their field counts match.
        QString linea = QStringLiteral("Operacion") + tab;
        for (const data::Column& c : cursor.Columns())
            linea += c.name + tab;
        f.write(files::ToWindows1252(linea + QStringLiteral("\r\n")));
        const int n = int(cursor.Columns().size());
        // The cancel test comes after the fetch, so the row just read is dropped. Cancelling
        // leaves ok untouched, and the final answer is the one Termina gives.
        while (cursor.Next() && !corrida.Cancelada()) {
            linea = QStringLiteral("A") + tab;
            for (int i = 0; i < n; ++i)
                linea += TextoPlano(cursor, i) + tab;
            f.write(files::ToWindows1252(linea + QStringLiteral("\r\n")));
            ++registros;
            corrida.Estatus(registros);
        }
        // Next returns false both at the end and on a failure; only the cursor's error text tells
        // a complete file from one cut short.
        if (!cursor.LastError().isEmpty()) {
            ok = false;
            error = cursor.LastError();
        }
        f.close();
        // Read after close because closing flushes what is still in the buffer, and that can fail
        // too. An earlier cursor error keeps its own message.
        if (ok && f.error() != QFileDevice::NoError) {
            ok = false;
            error = f.errorString();
        }
    }
    // Set on failure too, when it holds the rows written up to that point, or 0 if the query never
    // opened.
    gRegistrosExportados = registros;
    if (ok)
        corrida.Linea(QString::number(registros) + QStringLiteral(" registros exportados en ") + ruta);
    else {
        // The error mark and message must be recorded before Termina, which closes the run.
        corrida.MarcaError();
        corrida.LineaError(error + QStringLiteral(" al exportar ") + ruta);
    }
    return Termina(corrida, ok);
}
