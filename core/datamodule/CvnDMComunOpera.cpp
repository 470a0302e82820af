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

// The rows of this branch, user, function, till and operation whose time
// compares with `momento`.
QString CondicionLlave(const LlaveAuditoria& llave, const QString& comparacion, const QString& momento)
{
    return "sucursal_operacion=" + data::Quote(llave.sucursal) + " and fecha_hora_mov" + comparacion +
           momento + " and clave_usuario=" + data::Quote(llave.usuario) +
           " and id_funcion=" + data::Quote(llave.funcion) + " and caja=" + data::Quote(llave.caja) +
           " and operacion=" + data::Quote(llave.operacion);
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
             CondicionLlave(llave, ">=", data::Quote(TextoMomentoAuditoria(segundo))));
    if (!q.Open() || q.IsEmpty())
        return {};
    return q.FieldByName("fecha").AsDateTime();
}

// What a use of the function is written with, read in one statement:
// whether the function is audited, the server's time, and where the key's
// rows stand from then on.
struct MomentoAuditoria {
    bool audita = false;
    QDateTime momento;
    // the latest time of the key from `momento` on when `momento` itself is
    // taken (a second use in the same second); invalid when it is free
    QDateTime ocupado;
};

// False when the statement failed. The key's rows are found on its index:
// the one at that time, and the latest from the newest back.
bool LeeMomentoAuditoria(data::Connection* conexion, const LlaveAuditoria& llave, MomentoAuditoria& m)
{
    const data::Kind tipo = TipoBase();
    // the server's time is one and the same all through a statement
    const QString ahora = data::dialect::Now(tipo);
    data::Query q(conexion);
    q.SetCommandTimeout(gTiempoEsperaComando);
    q.SetSQL("select " + ahora + " fecha, (select registra_auditoria from fun_funciones where id_funcion=" +
             data::Quote(llave.funcion) + ") registra, (select " + data::dialect::Top(tipo, 1) +
             "fecha_hora_mov from auditoria where " + CondicionLlave(llave, ">=", ahora) +
             " order by fecha_hora_mov desc" + data::dialect::Limit(tipo, 1) +
             ") ultima, (select count(*) from auditoria where " + CondicionLlave(llave, "=", ahora) +
             ") en_uso");
    if (!q.Open() || q.IsEmpty())
        return false;
    m.audita = q.FieldByName("registra").AsString().trimmed() == "S";
    m.momento = q.FieldByName("fecha").AsDateTime();
    if (!m.momento.isValid())
        return false;
    m.ocupado = q.FieldByName("en_uso").AsInteger() > 0 ? q.FieldByName("ultima").AsDateTime() : QDateTime();
    return true;
}

} // namespace

void TDMComun::RegistraAuditoria(qint16 idFuncion, const QString& usuario,
                                 const QString& operacion, QString& datos)
{
    const LlaveAuditoria llave{gSucursal.trimmed(), usuario.trimmed(), QString::number(idFuncion),
                               QString::number(gCaja), operacion.trimmed()};
    MomentoAuditoria leido;
    if (!LeeMomentoAuditoria(Conexion0(), llave, leido)) {
        // each on its own, as the statements that fail say why
        leido = {};
        leido.audita = LocalizaFuncion(idFuncion) &&
                       DataFunciones->FieldByName("registra_auditoria").AsString().trimmed() == "S";
        if (leido.audita)
            FechaHoraServidor(leido.momento);
    }
    if (!leido.audita)
        return;
    QDateTime momento = leido.momento, ocupado = leido.ocupado;
    const QString detalle = datos.trimmed().left(255);
    ADOCommand->SetConnection(Conexion0());

    // The key holds the time to the millisecond: a use at a time the key
    // already holds (known from the read of the time, or found by an insert
    // that another till raced us to) moves on to just after the key's latest
    // time, read again before every try: every clash is a row another use
    // wrote, so none is lost, none waits and the time stays the use's own.
    // Any other failure is tried once more a second later.
    constexpr int kMaximoChoques = 1000;
    int choques = 0;
    bool reintentado = false;
    // a column that keeps fewer fractions gives the same latest time back:
    // the step widens until the time moves
    qint64 paso = 1;
    QDateTime ocupadoAntes;
    QString error;
    for (;;) {
        if (ocupado.isValid()) {
            ++choques;
            if (ocupadoAntes.isValid() && ocupado <= ocupadoAntes)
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
        // a latest time that no longer moves, a second on, was no clash
        const bool atascado = ocupado.isValid() && ocupadoAntes.isValid() &&
                              ocupado <= ocupadoAntes && paso >= 1000;
        if (ocupado.isValid() && !atascado) {
            if (choques < kMaximoChoques)
                continue;
            break;
        }
        ocupado = QDateTime();
        if (reintentado)
            break;
        reintentado = true;
        QThread::msleep(1000);
    }
    MuestraAviso(true, true,
                 "No se registró la auditoría de la función " + llave.funcion + " del usuario " +
                     llave.usuario + " (" + llave.operacion + ") " + detalle + ": " + error);
}
