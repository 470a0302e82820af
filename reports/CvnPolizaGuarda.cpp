// Saving an entry and reading it back: the grid and the partials as rows of
// cuentas_contables_movimientos, kept under the entry's day, kind and branch.
#include "reports/CvnPolizaContable.h"

#include <map>
#include <tuple>

#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace poliza {

using data::Quote;

// Replaces the entry as a whole. The lines are first gathered in memory; then one transaction
// deletes the rows kept under the same day, kind and branch and inserts the new ones, so a failed
// insert does not leave a partial entry.
bool TPolizaContable::GuardaPoliza(QString& error)
{
    error.clear();
    if (!conexion_) {
        error = "Sin conexión";
        return false;
    }
    const QString P = Prefijo();
    // The day is that of opciones.fin. RecuperaPoliza searches with the same text format, so both
    // must change together.
    const QString fecha = Quote(FechaPoliza().toString("yyyy/MM/dd"));
    const QString clave = fecha + "," + Quote(QString(opciones.tipo)) + "," +
                          Quote(opciones.sucursal);
    // partials of one account, side and sub-account are one row
    struct Renglon {
        QString nombre;
        double importe = 0;
    };
    // The map finds repeated keys, while orden keeps the order of first appearance, which the map
    // would lose by sorting.
    std::map<std::tuple<QString, QString, QString>, Renglon> renglones;
    QList<std::tuple<QString, QString, QString>> orden;
    auto agrega = [&](const QString& lado, const QString& cuenta, const QString& sub,
                      const QString& nombre, double importe) {
        const auto k = std::tuple{lado, cuenta, sub};
        auto it = renglones.find(k);
        if (it == renglones.end()) {
            renglones.emplace(k, Renglon{nombre, importe});
            orden << k;
        } else {
            // Two partials of 100.25 and 50.5 with the same key end as one row of 150.75 under the
            // name of the first.
            it->second.importe = Moneda(it->second.importe + importe);
        }
    };
    for (const char* lado : {"A", "C"}) {
        const QString s = QString(lado) == "C" ? "_c" : "_a";
        for (cuentas.First(); !cuentas.Eof(); cuentas.Next()) {
            const QString cuenta = cuentas.FieldByName("cuenta" + s).AsString();
            if (!cuenta.trimmed().isEmpty())
                agrega(lado, cuenta, QString(), cuentas.FieldByName("nombre" + s).AsString(),
                       cuentas.FieldByName("importe" + s).AsCurrency());
        }
    }
    // Rows hidden by a filter would be missing from the new entry after the delete.
    parciales.SetFiltered(false);
    for (parciales.First(); !parciales.Eof(); parciales.Next()) {
        const QString cuenta = parciales.FieldByName("CuentaBase").AsString();
        if (cuenta.isEmpty())
            continue;
        // RecuperaPoliza turns the "." back into a blank sub-account, so the mark must be the same
        // in both.
        QString sub = parciales.FieldByName("SubCuenta").AsString();
        // a blank sub-account would read back as a grid line
        if (sub.trimmed().isEmpty())
            sub = ".";
        agrega(parciales.FieldByName("TipoCuenta").AsString(), cuenta, sub,
               parciales.FieldByName("Nombre").AsString(),
               parciales.FieldByName("ImporteParcial").AsFloat());
    }
    data::Query cmd;
    cmd.SetConnection(conexion_);
    auto ejecuta = [&](const QString& sql) {
        cmd.SetSQL(sql);
        if (cmd.ExecSQL())
            return true;
        error = cmd.LastError();
        return false;
    };
    generada = false;
    bool ok = conexion_->BeginTrans();
    if (!ok)
        error = conexion_->LastError();
    // Deleting first keeps lines that have left the grid from surviving. When BeginTrans failed,
    // the && skips the delete and error keeps the connection's text.
    ok = ok && ejecuta(P + "delete from cuentas_contables_movimientos where  fecha_poliza=" +
                       fecha + " and tipo_poliza=" + Quote(QString(opciones.tipo)) +
                       " and sucursal=" + Quote(opciones.sucursal));
    for (const auto& k : orden) {
        if (!ok)
            break;
        const Renglon& r = renglones.at(k);
        // The name is cut to 60 characters. Document and RFC are not among the columns, which is
        // why RecuperaPoliza passes them empty.
        ok = ejecuta(P + "insert INTO cuentas_contables_movimientos (fecha_poliza,tipo_poliza,"
                         "sucursal,tipo_cuenta,numero_cuenta,numero_subcuenta,nombre,importe,"
                         "modificado) Values (" + clave + "," + Quote(std::get<0>(k)) + "," +
                     Quote(std::get<1>(k)) + "," + Quote(std::get<2>(k)) + "," +
                     Quote(r.nombre.left(60)) + "," + Quote(NumeroATextoSQL(r.importe)) + "," +
                     Quote("S") + ")");
    }
    if (ok) {
        ok = conexion_->CommitTrans();
        if (!ok)
            error = conexion_->LastError();
    } else if (conexion_->InTransaction() || conexion_->TransactionLost()) {
        // Reached when a statement or BeginTrans failed; if no transaction was opened or lost,
        // there is nothing to undo.
        conexion_->RollbackTrans();
    }
    generada = true;
    return ok;
}

// Clears the current data before reading, so an entry without rows leaves an empty one. Balancing
// and the error pass run in either case, and the result tells only whether rows were found.
bool TPolizaContable::RecuperaPoliza()
{
    errores.clear();
    estado = QString::fromUtf8("Recuperando póliza");
    generada = false;
    LimpiaDatos();
    data::Query q;
    bool hay = Abre(q, Prefijo() + " SELECT * FROM cuentas_contables_movimientos "
                                   " WHERE fecha_poliza=" +
                           Quote(FechaPoliza().toString("yyyy/MM/dd")) +
                           " AND tipo_poliza=" + Quote(QString(opciones.tipo)) +
                           " AND sucursal=" + Quote(opciones.sucursal)) &&
               !q.IsEmpty();
    if (hay) {
        for (q.First(); !q.Eof(); q.Next()) {
            const QString sub = q.FieldByName("numero_subcuenta").AsString();
            const QString cuenta = q.FieldByName("numero_cuenta").AsString();
            const QString lado = q.FieldByName("tipo_cuenta").AsString();
            const double imp = q.FieldByName("importe").AsFloat();
            const QString nombre = q.FieldByName("nombre").AsString();
            // partials always come back, so that a later save keeps them
            if (sub.isEmpty())
                ColocaCuenta(false, cuenta, imp, nombre, lado);
            else
                AcumulaParcial(cuenta, sub == "." ? QString() : sub, imp, nombre, lado, {}, {});
        }
        estado = QString::fromUtf8("Póliza recuperada.");
        if (opciones.tipo == 'I') {
            const QDate dia = FechaPoliza();
            // Saved rows carry a day but no hours, so the period becomes that whole day, 00:00:00
            // to 23:59:59, before the advances steps run. The caller's opciones stay changed.
            opciones.inicio = QDateTime(dia, QTime(0, 0));
            opciones.fin = QDateTime(dia, QTime(23, 59, 59));
            // The advances steps are run again after their work table is created. Putting the copy
            // back afterwards discards what they may have added to cuentasTemp, whose amounts come
            // from the saved rows.
            const auto temp = cuentasTemp;
            CreaTablaAnticipos();
            GeneraAnticiposApartados();
            GeneraAnticiposOrdenes();
            cuentasTemp = temp;
        }
    }
    generada = true;
    CuadraPoliza(false);
    DetectaErrores();
    return hay;
}

} // namespace poliza
