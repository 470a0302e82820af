// Shared pieces of the customer-document writers and the checks made before
// such an operation is posted.
#include <QDate>
#include <QTime>

#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Command.h"
#include "platform/data/Sql.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/customers/CvnUtilsVentaInterno.h"

namespace utilsventa {

data::Connection& Conexion()
{
    return *DMComun->Conexion0();
}

bool Ejecuta(const QString& sql, QString& mensaje)
{
    data::Command& comando = *DMComun->ADOCommand;
    comando.SetConnection(DMComun->Conexion0());
    if (comando.Execute(sql))
        return true;
    mensaje = comando.LastError();
    if (mensaje.isEmpty())
        mensaje = "Sin conexión a la base de datos";
    return false;
}

QString Insert(const QString& tabla, const Columnas& columnas)
{
    QStringList nombres, valores;
    for (const auto& [columna, valor] : columnas) {
        nombres << columna;
        valores << valor;
    }
    return data::dialect::DatePrefix(TipoBase()) + " insert into " + tabla + " (" + nombres.join(',') + ") values (" +
           valores.join(',') + ")";
}

QString Asignaciones(const Columnas& columnas)
{
    QStringList pares;
    for (const auto& [columna, valor] : columnas)
        pares << " " + columna + "=" + valor;
    return pares.join(',');
}

QDateTime FechaCero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0));
}

QString Tipo(const char* columna)
{
    return DMComun->DataTipoMov->FieldByName(QLatin1String(columna)).AsString().trimmed();
}

double TipoNumero(const char* columna)
{
    return DMComun->DataTipoMov->FieldByName(QLatin1String(columna)).AsFloat();
}

QChar TipoLetra(const char* columna)
{
    const QString t = Tipo(columna);
    return t.isEmpty() ? QChar(' ') : t.at(0);
}

bool EsDevolucion()
{
    return TipoLetra("tipo_movim") == 'E';
}

QString CampoVenta(const char* campo)
{
    return DMVenta->DataVenta->FieldByName(QLatin1String(campo)).AsString();
}

double NumeroVenta(const char* campo)
{
    return DMVenta->DataVenta->FieldByName(QLatin1String(campo)).AsFloat();
}

int EnteroVenta(const char* campo)
{
    return DMVenta->DataVenta->FieldByName(QLatin1String(campo)).AsInteger();
}

int CajaActual()
{
    const data::Query& cajas = *DMComun->DataCajas;
    if (cajas.Active() && !cajas.IsEmpty())
        return cajas.FieldByName("numero").AsInteger();
    return gCaja;
}

int Decimales()
{
    return DMComun->DataGenerales->FieldByName("decimales").AsInteger();
}

QString Generales(const char* columna)
{
    return DMComun->DataGenerales->FieldByName(QLatin1String(columna)).AsString().trimmed();
}

TransaccionPropia::TransaccionPropia() = default;

TransaccionPropia::~TransaccionPropia()
{
    Termina(false);
}

bool TransaccionPropia::Inicio(QString& mensaje)
{
    if (Conexion().InTransaction())
        return true;
    if (!Conexion().BeginTrans()) {
        mensaje = Conexion().LastError();
        return false;
    }
    propia_ = true;
    return true;
}

void TransaccionPropia::Termina(bool exito)
{
    if (!propia_ || terminada_)
        return;
    terminada_ = true;
    if (!exito || !Conexion().CommitTrans())
        Conexion().RollbackTrans();
}

bool RenglonConPrecio(const data::DataSet& g)
{
    return !g.FieldByName("Codigo").AsString().trimmed().isEmpty() &&
           g.FieldByName("Precio").AsFloat() > 0;
}

bool TieneComponentesRenglon(const data::DataSet& renglon)
{
    return TieneComponentes(renglon.FieldByName("Tiene_componentes").AsString());
}

Llave LlaveRenglon(const data::DataSet& g)
{
    Llave llave;
    const QString codigo = g.FieldByName("Codigo").AsString();
    if (g.FieldByName("EsDepartamento").AsBoolean())
        llave.depto = codigo.trimmed();
    else
        DMComun->SeparaLlaveArticulo(codigo, llave.codigo, llave.atributo1, llave.atributo2);
    llave.codigo = llave.codigo.trimmed();
    llave.atributo1 = llave.atributo1.trimmed();
    llave.atributo2 = llave.atributo2.trimmed();
    return llave;
}

} // namespace utilsventa

using namespace utilsventa;

bool ValidaAnticipoApartado(QString& mensaje, double importe)
{
    const double porcentaje = TipoNumero("ptje_minimo_pago_apartado");
    double minimo = 0;
    if (porcentaje > 0)
        minimo = RedondeaDecimales(Decimales(), NumeroVenta("Total") * porcentaje / 100);
    else if (TipoLetra("tipo_de_operacion") == 'O' && !EsDevolucion())
        // the advance the cashier typed for the orders is what is taken
        minimo = gAnticipoOrdenServicio;
    if (minimo <= 0)
        return true;
    if (importe >= minimo)
        return true;
    mensaje = "Se debe dejar un anticipo de al menos " + FormateaNumero(gFormatoMoneda, minimo);
    return false;
}

bool ValidaClienteVenta(QString& mensaje)
{
    const int numero = EnteroVenta("NumeroCliente");
    const QString sucursal = CampoVenta("SucursalCliente");
    if (numero == 0 || DMComun->LocalizaCliente(numero, sucursal))
        return true;
    mensaje = "Cliente " + QString::number(numero) + " Sucursal " + sucursal + " no existente";
    return false;
}

bool AsignaClienteRecuperado(int numeroCliente, const QString& sucursalCliente, QString& mensaje)
{
    data::DataSet& venta = *DMVenta->DataVenta;
    const int actual = EnteroVenta("NumeroCliente");
    bool ok;
    if (actual == 0 && numeroCliente >= 1) {
        if (DMComun->LocalizaCliente(numeroCliente, sucursalCliente)) {
            const data::Query& c = *DMComun->DataClientes;
            venta.Edit();
            venta.FieldByName("NumeroCliente").SetAsInteger(c.FieldByName("numero_cliente").AsInteger());
            venta.FieldByName("SucursalCliente").SetAsString(c.FieldByName("sucursal").AsString());
            venta.FieldByName("GrupoCliente").SetAsInteger(c.FieldByName("grupo_pertenece").AsInteger());
            venta.FieldByName("RfcCliente").SetAsString(c.FieldByName("rfc").AsString());
            venta.FieldByName("NombreCliente")
                .SetAsString(c.FieldByName("nombre").AsString().trimmed() + " (" +
                             QString::number(numeroCliente) + ")");
            venta.Post();
            return true;
        }
        mensaje = "Cliente " + QString::number(numeroCliente) + " de sucursal " + sucursalCliente +
                  " no existente";
        ok = false;
    } else {
        ok = numeroCliente == actual || numeroCliente == 0;
    }
    if (!ok) {
        if (mensaje.isEmpty())
            mensaje = "La operación que trata de recuperar es de otro cliente";
        if (actual != 0)
            DMComun->LocalizaCliente(actual, CampoVenta("SucursalCliente"));
    }
    return ok;
}

bool AsignaVendedorRecuperado(const QString& codigoVendedor, QString& mensaje)
{
    data::DataSet& venta = *DMVenta->DataVenta;
    const QString actual = CampoVenta("CodigoVendedor");
    bool ok;
    if (actual.isEmpty() && !codigoVendedor.isEmpty()) {
        if (DMComun->LocalizaUsuario(codigoVendedor)) {
            venta.Edit();
            venta.FieldByName("CodigoVendedor").SetAsString(codigoVendedor);
            venta.FieldByName("NombreVendedor")
                .SetAsString(DMComun->DataUsuarios->FieldByName("nombre").AsString().trimmed() +
                             " (" + codigoVendedor.trimmed() + ")");
            venta.Post();
            return true;
        }
        mensaje = "Vendedor " + codigoVendedor + " no existente";
        ok = false;
    } else {
        ok = codigoVendedor == actual || actual.trimmed().isEmpty() ||
             codigoVendedor.trimmed().isEmpty();
    }
    if (ok)
        return true;
    // Another salesperson is refused only when the operation type asks for
    // the same one.
    if (TipoLetra("recupera_mismo_vendedor") != 'S')
        return true;
    mensaje = "La operación que trata de recuperar es de otro vendedor";
    return false;
}
