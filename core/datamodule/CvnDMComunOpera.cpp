#include <QDateTime>
#include <QThread>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Command.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

// Whole seconds unless the time carries milliseconds (a moved time).
QString TextoMomentoAuditoria(const QDateTime& momento)
{
    return momento.toString(momento.time().msec() != 0 ? QStringLiteral("yyyy/MM/dd hh:mm:ss.zzz")
                                                       : QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

struct LlaveAuditoria {
    QString sucursal, usuario, funcion, caja, operacion;
};

// The rows of this branch, user, function, till and operation (of `tabla`
// as the statement names it) whose time compares with `momento`.
QString CondicionLlave(const LlaveAuditoria& llave, const QString& tabla, const QString& comparacion,
                       const QString& momento)
{
    return tabla + "sucursal_operacion=" + data::Quote(llave.sucursal) + " and " + tabla +
           "fecha_hora_mov" + comparacion + momento + " and " + tabla + "clave_usuario=" +
           data::Quote(llave.usuario) + " and " + tabla + "id_funcion=" + data::Quote(llave.funcion) +
           " and " + tabla + "caja=" + data::Quote(llave.caja) + " and " + tabla +
           "operacion=" + data::Quote(llave.operacion);
}

// The latest time that this branch, user, function, till and operation
// already hold from the second of `momento` on: invalid when there is none,
// that is, when a failed insert was not a clash on the key.
QDateTime MomentoOcupado(data::Connection* conexion, const LlaveAuditoria& llave,
                         const QDateTime& momento)
{
    data::Query q(conexion);
    q.SetCommandTimeout(gTiempoEsperaComando);
    const QDateTime segundo = momento.addMSecs(-momento.time().msec());
    q.SetSQL(data::dialect::DatePrefix(TipoBase()) +
             "select max(fecha_hora_mov) fecha from auditoria where " +
             CondicionLlave(llave, QString(), ">=", data::Quote(TextoMomentoAuditoria(segundo))));
    if (!q.Open() || q.IsEmpty())
        return {};
    return q.FieldByName("fecha").AsDateTime();
}

// The server's time for a new row of the key, read together with the key's
// rows: `ocupado` is their latest time from then on when the server's time
// itself is taken (a second use in the same second), invalid when it is free.
// Each is found on the key's index: the one at that time, and the latest
// from the newest back. False when the statement failed.
bool MomentoLibre(data::Connection* conexion, const LlaveAuditoria& llave, QDateTime& momento,
                  QDateTime& ocupado)
{
    const data::Kind tipo = TipoBase();
    data::Query q(conexion);
    q.SetCommandTimeout(gTiempoEsperaComando);
    q.SetSQL("select t.fecha, (select " + data::dialect::Top(tipo, 1) +
             "a.fecha_hora_mov from auditoria a where " + CondicionLlave(llave, "a.", ">=", "t.fecha") +
             " order by a.fecha_hora_mov desc" + data::dialect::Limit(tipo, 1) +
             ") ultima, (select count(*) from auditoria a where " + CondicionLlave(llave, "a.", "=", "t.fecha") +
             ") en_uso from (select " + data::dialect::Now(tipo) + " as fecha) t");
    if (!q.Open() || q.IsEmpty())
        return false;
    momento = q.FieldByName("fecha").AsDateTime();
    if (!momento.isValid())
        return false;
    ocupado = q.FieldByName("en_uso").AsInteger() > 0 ? q.FieldByName("ultima").AsDateTime() : QDateTime();
    return true;
}

} // namespace

void TDMComun::RegistraAuditoria(qint16 idFuncion, const QString& usuario,
                                 const QString& operacion, QString& datos)
{
    if (!LocalizaFuncion(idFuncion) ||
        DataFunciones->FieldByName("registra_auditoria").AsString().trimmed() != "S")
        return;

    const LlaveAuditoria llave{gSucursal.trimmed(), usuario.trimmed(), QString::number(idFuncion),
                               QString::number(gCaja), operacion.trimmed()};
    QDateTime momento, ocupado;
    if (!MomentoLibre(Conexion0(), llave, momento, ocupado))
        FechaHoraServidor(momento);
    const QString detalle = datos.trimmed().left(255);
    ADOCommand->SetConnection(Conexion0());

    // The key holds the time to the second: a second use in the same second
    // (known from the read of the time, or found by an insert that one raced
    // us to) moves on to the next free time, by 1 ms while the column keeps
    // milliseconds and by up to a second when it does not. Any other failure
    // is tried once more a second later.
    constexpr int kMaximoChoques = 12;
    int choques = 0;
    bool reintentado = false;
    // MySQL's column keeps whole seconds: a millisecond step would only
    // collide again
    qint64 paso = data::dialect::DateTimeStepMs(TipoBase());
    QDateTime ocupadoAntes;
    QString error;
    for (;;) {
        if (ocupado.isValid()) {
            ++choques;
            if (ocupadoAntes.isValid() && ocupado == ocupadoAntes)
                paso = qMin<qint64>(paso * 10, 1000);
            ocupadoAntes = ocupado;
            momento = ocupado.addMSecs(paso);
        }
        const QString sql = data::dialect::DatePrefix(TipoBase()) +
                            "insert INTO auditoria Values (" +
                            data::Quote(llave.sucursal) + "," +
                            data::Quote(TextoMomentoAuditoria(momento)) + "," +
                            data::Quote(llave.usuario) + "," + data::Quote(llave.funcion) + "," +
                            data::Quote(llave.caja) + "," + data::Quote(llave.operacion) + "," +
                            data::Quote(detalle) + ")";
        if (ADOCommand->Execute(sql)) {
            datos.clear();
            return;
        }
        error = ADOCommand->LastError();
        if (error.isEmpty())
            error = QStringLiteral("Sin conexión a la base de datos");
        ocupado = MomentoOcupado(Conexion0(), llave, momento);
        if (ocupado.isValid() && choques < kMaximoChoques)
            continue;
        if (reintentado)
            break;
        reintentado = true;
        ocupado = QDateTime();
        QThread::msleep(1000);
    }
    MuestraAviso(true, true,
                 "No se registró la auditoría de la función " + llave.funcion + " del usuario " +
                     llave.usuario + " (" + llave.operacion + ") " + detalle + ": " + error);
}
