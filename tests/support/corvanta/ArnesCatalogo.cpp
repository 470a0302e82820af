#include "support/corvanta/ArnesCatalogo.h"

#include <QKeySequence>

#include "core/datamodule/CvnDMComun.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

namespace test {

void SiembraFuncionesCatalogos()
{
    const struct { int id; const char* descripcion; } funciones[] = {
        {212, "Consulta datos de impuestos"}, {213, "Modifica datos de impuestos"},
        {232, "Consulta cuentas contables"},  {233, "Modifica cuentas contables"},
    };
    for (const auto& f : funciones) {
        const QString id = QString::number(f.id);
        ASSERT_EQ(Exec("delete from fun_funciones where id_funcion = " + id), "");
        ASSERT_EQ(InsertaFila("fun_funciones", {{"id_funcion", f.id},
                                                {"descripcion", QString::fromUtf8(f.descripcion)},
                                                {"con_clave", "S"},
                                                {"registra_auditoria", "S"}}),
                  "");
        // the current user of the harness holds every one of them
        ASSERT_EQ(Exec("delete from fun_derechos where grupo_usuario = 'U' and clave = '00' and "
                       "funcion = " + id), "");
        ASSERT_EQ(InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"},
                                               {"funcion", f.id}, {"permite", "S"}, {"otorga", "S"}}),
                  "");
    }
}

QList<FilaAuditoria> AuditoriaCambios(int funcion)
{
    QList<FilaAuditoria> filas;
    data::Connection conexion;
    if (!conexion.Open(data::Kind::MySql, ConnectionText(), DatabaseName())) {
        ADD_FAILURE() << conexion.LastError().toStdString();
        return filas;
    }
    data::Query q(&conexion);
    q.SetSQL(QStringLiteral("select id_funcion, operacion, datos from auditoria where id_funcion = "
                            ":funcion and operacion in ('A','B','M') order by fecha_hora_mov"));
    q.SetParam(QStringLiteral("funcion"), funcion);
    if (!q.Open()) {
        ADD_FAILURE() << q.LastError().toStdString();
        return filas;
    }
    for (q.First(); !q.Eof(); q.Next())
        filas << FilaAuditoria{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString()};
    return filas;
}

int CuentaFilas(const QString& tabla, const QString& condicion)
{
    return Valor("select count(*) from " + tabla + (condicion.isEmpty() ? "" : " where " + condicion))
        .toInt();
}

QStringList Mensajes(const ui::testing::Script& script)
{
    QStringList textos;
    for (const ui::testing::Record& r : script.Records(ui::testing::Kind::Message))
        textos << r.text;
    return textos;
}

QKeySequence TeclaDe(const QString& tecla)
{
    if (tecla == QLatin1String("Esc"))
        return QKeySequence(Qt::Key_Escape);
    return QKeySequence(tecla);
}

} // namespace test
