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
             "select max(fecha_hora_mov) fecha from auditoria where sucursal_operacion=" +
             data::Quote(llave.sucursal) + " and clave_usuario=" + data::Quote(llave.usuario) +
             " and id_funcion=" + data::Quote(llave.funcion) + " and caja=" +
             data::Quote(llave.caja) + " and operacion=" + data::Quote(llave.operacion) +
             " and fecha_hora_mov>=" + data::Quote(TextoMomentoAuditoria(segundo)));
    if (!q.Open() || q.IsEmpty())
        return {};
    return q.FieldByName("fecha").AsDateTime();
}

} // namespace

void TDMComun::RegistraAuditoria(qint16 idFuncion, const QString& usuario,
                                 const QString& operacion, QString& datos)
{
    if (!LocalizaFuncion(idFuncion) ||
        DataFunciones->FieldByName("registra_auditoria").AsString().trimmed() != "S")
        return;

    QDateTime momento;
    FechaHoraServidor(momento);
    const LlaveAuditoria llave{gSucursal.trimmed(), usuario.trimmed(), QString::number(idFuncion),
                               QString::number(gCaja), operacion.trimmed()};
    const QString detalle = datos.trimmed().left(255);
    ADOCommand->SetConnection(Conexion0());

    // The key holds the time to the second: a second use in the same second
    // (or one that raced us to it) moves on to the next free time, by 1 ms
    // while the column keeps milliseconds and by up to a second when it does
    // not. Any other failure is tried once more a second later.
    constexpr int kMaximoChoques = 12;
    int choques = 0;
    bool reintentado = false;
    // MySQL's column keeps whole seconds: a millisecond step would only
    // collide again
    qint64 paso = data::dialect::DateTimeStepMs(TipoBase());
    QDateTime ocupadoAntes;
    QString error;
    for (;;) {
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
        const QDateTime ocupado = MomentoOcupado(Conexion0(), llave, momento);
        if (ocupado.isValid() && choques < kMaximoChoques) {
            ++choques;
            if (ocupadoAntes.isValid() && ocupado == ocupadoAntes)
                paso = qMin<qint64>(paso * 10, 1000);
            ocupadoAntes = ocupado;
            momento = ocupado.addMSecs(paso);
            continue;
        }
        if (reintentado)
            break;
        reintentado = true;
        QThread::msleep(1000);
    }
    MuestraAviso(true, true,
                 "No se registró la auditoría de la función " + llave.funcion + " del usuario " +
                     llave.usuario + " (" + llave.operacion + ") " + detalle + ": " + error);
}
