#include "core/datamodule/CvnDMOpera.h"

#include <QLocale>
#include <climits>
#include <cmath>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaInterno.h"
#include "core/startup/CvnTipos.h"
#include "core/util/CvnUtils.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using namespace dmopera;

// --- loyalty points -------------------------------------------------------------

namespace {

// Nearest integer, halves to the even one.
double RedondeaPar(double x)
{
    const double piso = std::floor(x);
    const double resto = x - piso;
    if (resto > 0.5)
        return piso + 1;
    if (resto < 0.5)
        return piso;
    return std::fmod(piso, 2.0) == 0 ? piso : piso + 1;
}

int Entero(double x)
{
    if (!std::isfinite(x))
        return 0;
    return static_cast<int>(qBound<double>(INT_MIN, RedondeaPar(x), INT_MAX));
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
    t = QuitaSeparadorMiles(t).trimmed();
    // the regional decimal separator, as the rest of the program reads numbers
    const QString decimal = QLocale::system().decimalPoint();
    if (!decimal.isEmpty() && decimal != ".")
        t.replace(decimal, ".");
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    valor = v;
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
    const double a = RedondeaPar(importe);
    return Entero(tipo == '%' ? f * a / 100 : f * a);
}

int PuntosParaPagar(double importe)
{
    double f = 0;
    QChar tipo;
    if (!FactorGenerales("pesos_x_puntos", f, tipo))
        return 0;
    const double a = RedondeaPar(importe);
    return Entero(tipo == '%' ? a / (f / 100) : a / f);
}

bool AplicaPuntosOtrasSucursales(QString& error)
{
    error.clear();
    data::Connection* conexion = ConexionPrincipal();
    if (!conexion) {
        error = kSinConexion;
        return false;
    }
    TDMComun& dm = *DMComun;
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
    for (puntos.First(); !puntos.Eof(); puntos.Next()) {
        QString errorCliente;
        if (dm.LocalizaClientePorTarjeta(puntos.FieldByName("tarjeta_cf").AsString(),
                                         errorCliente)) {
            data::Query& cliente = *dm.DataClientes;
            const int p = puntos.FieldByName("puntos").AsInteger();
            cliente.Edit();
            if (p < 0) {
                data::Field& usados = cliente.FieldByName("puntos_utilizados");
                usados.SetAsInteger(usados.AsInteger() - p);
            } else if (p > 0) {
                data::Field& acumulados = cliente.FieldByName("puntos_acumulados");
                acumulados.SetAsInteger(acumulados.AsInteger() + p);
                cliente.FieldByName("fecha_acumula")
                    .SetAsDateTime(puntos.FieldByName("fecha_movimiento").AsDateTime());
            }
            cliente.FieldByName("modificado").SetAsString("S");
            if (!cliente.Post()) {
                error = ErrorDe(cliente.LastError());
                cliente.Cancel();
                break;
            }
        } else if (error.isEmpty()) {
            // a failed look-up of any row undoes the whole run
            error = errorCliente;
        }
        puntos.Edit();
        puntos.FieldByName("estatus").SetAsString("A");
        if (!puntos.Post()) {
            error = ErrorDe(puntos.LastError());
            puntos.Cancel();
            break;
        }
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
