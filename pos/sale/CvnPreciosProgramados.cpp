// Scheduled prices and the notice of imported price changes.
#include "pos/sale/CvnPreciosProgramados.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <exception>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

const QString kFormatoFecha = QStringLiteral("dd mmm yyyy hh:mm");

// A transaction the run opened itself: rolled back on every way out that did
// not commit it.
class TransaccionPropia {
public:
    explicit TransaccionPropia(data::Connection& conexion) : conexion_(conexion) {}
    ~TransaccionPropia()
    {
        if (abierta_)
            conexion_.RollbackTrans();
    }
    TransaccionPropia(const TransaccionPropia&) = delete;
    TransaccionPropia& operator=(const TransaccionPropia&) = delete;

    bool Inicia(QString& error)
    {
        abierta_ = conexion_.BeginTrans();
        if (!abierta_)
            error = Error();
        return abierta_;
    }

    bool Confirma(QString& error)
    {
        if (!conexion_.CommitTrans()) {
            error = Error();
            return false;
        }
        abierta_ = false;
        return true;
    }

private:
    QString Error() const
    {
        const QString e = conexion_.LastError();
        return e.isEmpty() ? QStringLiteral("Sin conexión a la base de datos") : e;
    }

    data::Connection& conexion_;
    bool abierta_ = false;
};

void Llama(const std::function<void(bool)>& f, bool valor)
{
    if (f)
        f(valor);
}

void Panel2(const TEntornoPrecios& entorno, const QString& texto)
{
    if (entorno.EscribePanel2)
        entorno.EscribePanel2(texto);
}

// One change document as the due-documents query gives it.
struct Documento {
    QString sucursal;   // empty: every branch
    QDateTime fecha;
    QString provedor;
};

// Applies one document in a transaction of its own; empty when it was
// committed, else the error (already rolled back).
QString AplicaDocumento(TDMComun& dm, data::Connection& conexion, const Documento& doc,
                        const QDateTime& ahora)
{
    const data::Kind tipo = conexion.DatabaseKind();
    const QString prefijo = data::dialect::DatePrefix(tipo);
    const QString sucursal = data::Quote(gSucursal);
    const QString fecha = data::QuoteMinute(doc.fecha);
    // Only the lines of this document: another supplier's or branch's
    // document of the same minute keeps its own lines.
    const QString lineas = " AND cd.fecha_cambio= " + fecha + " AND cd.sucursal= " +
                           data::Quote(doc.sucursal) + " AND cd.cod_provedor= " +
                           data::Quote(doc.provedor);
    const bool aplica = ahora.toString("yyyyMMddhhmm") >= doc.fecha.toString("yyyyMMddhhmm");
    QString precio, fechaPrecio, estatusPrecios;
    if (aplica) {
        precio = " ,precio_venta = cd.nuevo_precio_venta";
        fechaPrecio = " ,fecha_ultimo_cambio_precio=" + data::Quote(ahora.date());
        estatusPrecios = " ,estatus_precios= " + data::Quote("A");
    }

    const QString existenciasSs =
        prefijo + " UPDATE articulos_existencias" +
        " SET costo_reposicion=cd.nuevo_costo_actualizacion,cod_promocion=cd.cod_promocion" +
        precio + fechaPrecio + " FROM articulos_existencias ae, cambios_costos_detalle cd" +
        " WHERE ae.cod_articulo = cd.cod_articulo" + " AND ae.cod_atributo1 = cd.cod_atributo1" +
        " AND ae.cod_atributo2 = cd.cod_atributo2" + lineas + " AND ae.sucursal = " + sucursal;
    const QString existenciasMy =
        prefijo + " UPDATE articulos_existencias ae, cambios_costos_detalle cd" +
        " SET ae.costo_reposicion=cd.nuevo_costo_actualizacion,ae.cod_promocion=cd.cod_promocion" +
        (aplica ? " ,ae.precio_venta = cd.nuevo_precio_venta" + QString(" ,ae.fecha_ultimo_cambio_precio=") +
                      data::Quote(ahora.date())
                : QString()) +
        " WHERE ae.cod_articulo = cd.cod_articulo" + " AND ae.cod_atributo1 = cd.cod_atributo1" +
        " AND ae.cod_atributo2 = cd.cod_atributo2" + lineas + " AND ae.sucursal = " + sucursal;

    const QString condicionVariables =
        " WHERE apv.cod_articulo = cd.cod_articulo" + QString(" AND apv.cod_atributo1 = cd.cod_atributo1") +
        " AND apv.cod_atributo2 = cd.cod_atributo2" +
        " AND apv.num_grupo_clientes= cd.num_grupo_clientes" + " AND apv.num_cliente= cd.num_cliente" +
        " AND apv.cantidad_minima= cd.cantidad_minima" + " AND apv.cantidad_maxima= cd.cantidad_maxima" +
        lineas + " AND apv.sucursal = " + sucursal;
    const QString variablesSs = prefijo + " UPDATE articulos_precios_variables" +
                                " SET cod_promocion=cd.cod_promocion" + precio +
                                " FROM articulos_precios_variables apv, cambios_costos_detalle cd" +
                                condicionVariables;
    const QString variablesMy =
        prefijo + " UPDATE articulos_precios_variables apv, cambios_costos_detalle cd" +
        " SET apv.cod_promocion=cd.cod_promocion" +
        (aplica ? QStringLiteral(" ,apv.precio_venta = cd.nuevo_precio_venta") : QString()) +
        condicionVariables;

    // A document of every branch stays as it came (the exchange owns it);
    // this branch records that it applied it.
    const bool deTodas = doc.sucursal.isEmpty() && !gSucursal.isEmpty();
    const QString marca =
        deTodas ? prefijo + " INSERT INTO cambios_costos_aplicados (sucursal, fecha_cambio, cod_provedor)" +
                      " VALUES (" + sucursal + ", " + data::Quote(doc.fecha) + ", " +
                      data::Quote(doc.provedor) + ")"
                : prefijo + " UPDATE cambios_costos_maestro" + " SET estatus_costos = " +
                      data::Quote("A") + estatusPrecios + " WHERE sucursal= " + sucursal +
                      " AND fecha_cambio= " + fecha + " AND cod_provedor=" +
                      data::Quote(doc.provedor);

    QString error;
    try {
        TransaccionPropia transaccion(conexion);
        if (!transaccion.Inicia(error))
            return error;
        if (!dm.EjecutaSQL(false, true, data::dialect::Pick(tipo, existenciasSs, existenciasMy),
                           error) ||
            !dm.EjecutaSQL(false, true, data::dialect::Pick(tipo, variablesSs, variablesMy),
                           error) ||
            !dm.EjecutaSQL(false, true, marca, error))
            return error;
        if (!transaccion.Confirma(error))
            return error;
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
        return error.isEmpty() ? QStringLiteral("No se aplicaron los precios programados") : error;
    }
    dm.ProcesaCambioCostos(gSucursal, doc.provedor, doc.fecha);
    return {};
}

} // namespace

bool PreciosProgramadosActivos()
{
    return DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active() &&
           DMComun->DataGenerales->FieldByName("aplica_nuevos_precios").AsString().trimmed() ==
               QLatin1String("A");
}

bool AplicaPreciosProgramados(const TEntornoPrecios& entorno)
{
    if (!entorno.TimerPreciosHabilitado)
        return false;
    TDMComun* dm = DMComun;
    data::Connection* conexion = dm ? dm->Conexion0() : nullptr;
    // The timer fires inside modal dialogs too: a posting's transaction may
    // be open, and a commit or rollback here would end it.
    if (!dm || !conexion || !dm->ADOConnectionCorvanta || conexion->InTransaction() ||
        conexion->TransactionLost())
        return true;

    Llama(entorno.HabilitaTimerPrecios, false);
    Llama(entorno.HabilitaTimerCambios, false);

    QDateTime ahora;
    if (entorno.FechaHoraServidor)
        ahora = entorno.FechaHoraServidor();
    else
        dm->FechaHoraServidor(ahora);

    const data::Kind tipo = dm->ADOConnectionCorvanta->DatabaseKind();
    const QString sucursal = data::Quote(gSucursal);
    data::Query QryAplicaPrecios(dm->ADOConnectionCorvanta.get());
    QString error;
    // Documents of every branch that this branch already applied are
    // recorded apart: their row never changes here.
    const QString sql =
        data::dialect::DatePrefix(tipo) + "select * from cambios_costos_maestro WHERE" +
        " (sucursal=" + data::Quote("") + " or sucursal=" + sucursal + ")" +
        " and (estatus_costos=" + data::Quote("P") + " or estatus_precios= " + data::Quote("P") +
        ")" + " and fecha_cambio<=" + data::QuoteMinute(ahora) + " and (sucursal=" + sucursal +
        " or not exists (select * from cambios_costos_aplicados ca where ca.sucursal=" + sucursal +
        " and ca.fecha_cambio=cambios_costos_maestro.fecha_cambio" +
        " and ca.cod_provedor=cambios_costos_maestro.cod_provedor))" + " order by fecha_cambio";
    if (dm->AbreConsulta(false, true, QryAplicaPrecios, sql, error) && !QryAplicaPrecios.IsEmpty()) {
        std::vector<Documento> documentos;
        for (QryAplicaPrecios.First(); !QryAplicaPrecios.Eof(); QryAplicaPrecios.Next())
            documentos.push_back({QryAplicaPrecios.FieldByName("sucursal").AsString().trimmed(),
                                  QryAplicaPrecios.FieldByName("fecha_cambio").AsDateTime(),
                                  QryAplicaPrecios.FieldByName("cod_provedor").AsString()});
        TCursorEspera cursor;
        for (const Documento& doc : documentos) {
            Panel2(entorno, "Aplicando precios programados del " +
                                FormateaFechaHora(kFormatoFecha, doc.fecha));
            const QString fallo = AplicaDocumento(*dm, *conexion, doc, ahora);
            if (!fallo.isEmpty())
                MuestraAviso(false, false, fallo);
        }
        Panel2(entorno, QString());
    }
    QryAplicaPrecios.Close();

    Llama(entorno.HabilitaTimerCambios, true);
    const bool rearma = PreciosProgramadosActivos();
    if (rearma)
        Llama(entorno.HabilitaTimerPrecios, true);
    return rearma;
}

QString TextoAvisoCambiosPrecios()
{
    if (!DMComun)
        return {};
    QDateTime fecha;
    if (!DMComun->UltimoCambioPreciosImportado(QStringLiteral("N"), fecha) || !fecha.isValid())
        return {};
    return "Revise cambios de precio del " + FormateaFechaHora(kFormatoFecha, fecha);
}

void AvisoCambiosPrecios(const TEntornoPrecios& entorno)
{
    Llama(entorno.HabilitaTimerCambios, false);
    Panel2(entorno, QString());
    const QString aviso = TextoAvisoCambiosPrecios();
    if (!aviso.isEmpty()) {
        // The cleared panel shows a moment before the notice returns, so a
        // cashier sees that it is current.
        QThread::msleep(500);
        Panel2(entorno, aviso);
    }
    Llama(entorno.HabilitaTimerCambios, true);
}

bool PuedeRevisarCambiosPrecios()
{
    if (!DMComun)
        return false;
    QDateTime fecha;
    if (!DMComun->UltimoCambioPreciosImportado(QString(), fecha) || !fecha.isValid())
        return false;
    return TieneDerecho(gUsuario, 261);
}
