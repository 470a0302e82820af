#include "core/datamodule/CvnDMOperaPuntos.h"

#include <QSet>
#include <climits>
#include <cmath>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaInterno.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"

using namespace dmopera;

// --- loyalty points -------------------------------------------------------------

namespace {

int Entero(double x)
{
    if (!std::isfinite(x))
        return 0;
    return static_cast<int>(qBound<double>(INT_MIN, redondeo::Redondea(x, redondeo::kEnteroPar), INT_MAX));
}

bool FactorGenerales(const char* campo, double& factor, QChar& tipo)
{
    return LeeFactorPuntos(TextoGenerales(campo), factor, tipo) && factor != 0;
}

} // namespace

bool ValidaTarjetaClienteFrecuente(bool muestraMensaje, const QString& tarjeta)
{
    if (tarjeta.trimmed().isEmpty())
        return false;
    const QString prefijo = TextoGenerales("id_tarjeta_cf_valida").trimmed();
    const bool valida =
        (prefijo.isEmpty() || tarjeta.startsWith(prefijo)) && tarjeta.size() > prefijo.size();
    if (!valida && muestraMensaje)
        MuestraAviso(false, false, "Tarjeta de cliente frecuente incorrecta");
    return valida;
}

bool LeeFactorPuntos(const QString& factor, double& valor, QChar& tipo)
{
    tipo = 'T';
    valor = 0;
    QString t = factor.trimmed();
    if (t.isEmpty())
        return true;
    if (t.endsWith('%')) {
        tipo = '%';
        t.chop(1);
    } else if (t.endsWith('X', Qt::CaseInsensitive)) {
        tipo = 'X';
        t.chop(1);
    }
    // read as every typed number: a comma only groups thousands
    const std::optional<double> v = data::ParseTypedNumber(t, -1);
    if (!v) {
        // a stored factor that gives no points must not do so unseen; once a
        // day per text, as every sale reads it
        // estado: proceso: notices already given today, said once a day on purpose
        static QSet<QString> dichos;
        static QDate dia;   // estado: proceso: notices already given today, said once a day on purpose
        const QDate hoy = AhoraReloj().date();
        if (dia != hoy) {
            dichos.clear();
            dia = hoy;
        }
        if (!dichos.contains(factor)) {
            dichos.insert(factor);
            EscribeBitacora(QStringLiteral("El factor de puntos \"") + factor.trimmed()
                            + QStringLiteral("\" no es un número (use punto decimal): no da puntos"));
        }
        return false;
    }
    valor = *v;
    return true;
}

double PesosPorPuntos(int puntos)
{
    double f = 0;
    QChar tipo;
    if (puntos == 0 || !FactorGenerales("pesos_x_puntos", f, tipo))
        return 0;
    return tipo == '%' ? puntos / f : f * puntos;
}

int PuntosPorPesos(double importe)
{
    double f = 0;
    QChar tipo;
    if (!FactorGenerales("puntos_x_pesos", f, tipo))
        return 0;
    const double a = redondeo::Redondea(importe, redondeo::kEnteroPar);
    return Entero(tipo == '%' ? f * a / 100 : f * a);
}

int PuntosParaPagar(double importe)
{
    double f = 0;
    QChar tipo;
    if (!FactorGenerales("pesos_x_puntos", f, tipo))
        return 0;
    const double a = redondeo::Redondea(importe, redondeo::kEnteroPar);
    return Entero(tipo == '%' ? a / (f / 100) : a / f);
}

bool AplicaPuntosOtrasSucursales(QString& error, QStringList* sinCliente)
{
    error.clear();
    data::Connection* conexion = ConexionPrincipal();
    if (!conexion) {
        error = kSinConexion;
        return false;
    }
    TDMComun& dm = *DMComun;
    const data::Kind tipo = conexion->DatabaseKind();
    data::Query& puntos = *dm.DataClientesPuntos;
    puntos.Close();
    puntos.SetConnection(conexion);
    if (!dm.AbreConsulta(false, false, puntos,
                         data::dialect::DatePrefix(TipoBase()) +
                             " select * from clientes_puntos where" + " id_opera_cf<>" +
                             data::Quote("1") + " and sucursal_opera<>" + data::Quote(gSucursal) +
                             // rows already applied stay applied: a later run
                             // must not count their points again
                             " and estatus<>" + data::Quote("A") + " order by id_opera_cf",
                         error))
        return false;
    if (puntos.IsEmpty())
        return true;

    const bool propia = !conexion->InTransaction();
    if (propia && !conexion->BeginTrans()) {
        error = ErrorDe(conexion->LastError());
        return false;
    }
    // Every write is a statement on the connection that holds the
    // transaction. A row is claimed (marked applied) only once its customer
    // is found, and only when it was still pending: another till applying
    // the same rows at once waits on the row and then finds it taken. A row
    // whose card has no customer here yet stays pending for a later run.
    // The customer's counters move by the row's points, so what a sale at
    // another till adds meanwhile stays counted.
    data::Command comando(conexion);
    comando.SetCommandTimeout(gTiempoEsperaComando);
    auto ejecuta = [&](const QString& sql) {
        if (comando.Execute(sql))
            return true;
        error = ErrorDe(comando.LastError());
        RegistraError(error, sql);
        return false;
    };
    for (puntos.First(); !puntos.Eof() && error.isEmpty(); puntos.Next()) {
        const QString tarjeta = puntos.FieldByName("tarjeta_cf").AsString();
        QString errorCliente;
        if (!dm.LocalizaClientePorTarjeta(tarjeta, errorCliente)) {
            // a failed look-up of any row undoes the whole run
            error = errorCliente;
            if (error.isEmpty() && sinCliente && !sinCliente->contains(tarjeta.trimmed()))
                sinCliente->append(tarjeta.trimmed());
            continue;
        }
        if (!ejecuta("update clientes_puntos set estatus=" + data::Quote("A") +
                     " where tarjeta_cf=" + data::Quote(tarjeta) +
                     " and sucursal_opera=" + data::Quote(puntos.FieldByName("sucursal_opera").AsString()) +
                     " and id_movimiento=" + data::Quote(puntos.FieldByName("id_movimiento").AsInteger()) +
                     " and id_opera_cf=" + data::Quote(puntos.FieldByName("id_opera_cf").AsInteger()) +
                     " and estatus<>" + data::Quote("A")))
            break;
        if (comando.RowsAffected() == 0)
            continue;   // applied by another till meanwhile
        const data::Query& cliente = *dm.DataClientes;
        const int p = puntos.FieldByName("puntos").AsInteger();
        QString cambios;
        if (p < 0) {
            cambios = "puntos_utilizados=puntos_utilizados+" + data::Quote(-qint64(p)) + ",";
        } else if (p > 0) {
            cambios = "puntos_acumulados=puntos_acumulados+" + data::Quote(p) +
                      ", fecha_acumula=" +
                      data::dialect::DateTimeLiteral(puntos.FieldByName("fecha_movimiento").AsDateTime()) +
                      ",";
        }
        ejecuta(data::dialect::DatePrefix(tipo) + " update clientes set " + cambios +
                " modificado=" + data::Quote("S") +
                " where numero_cliente=" + data::Quote(cliente.FieldByName("numero_cliente").AsInteger()) +
                " and sucursal=" + data::Quote(cliente.FieldByName("sucursal").AsString()));
    }
    if (propia) {
        if (!error.isEmpty()) {
            conexion->RollbackTrans();
        } else if (!conexion->CommitTrans()) {
            error = ErrorDe(conexion->LastError());
            conexion->RollbackTrans();
        }
    }
    return error.isEmpty();
}
