/*
 * Builds Corvanta test databases with the installer's creation code and offers helpers that write
 * and read rows in them. A static initializer registers Crea with the shared test database
 * support, and CreaBaseCorvantaExtra calls the same function directly for a further database.
 * Crea, InsertaFila and SiembraFuncion all return an error text, where empty means success. Valor
 * reads back through a connection of its own.
 */
#include "support/corvanta/BaseCorvanta.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

#include "core/util/CvnTiposBaseDatos.h"
#include "installer/CvnCreaBaseDatos.h"
#include "platform/data/Connection.h"
#include "support/Carpetas.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace test {
namespace {

// Crea overwrites this on each run, so CreaBaseCorvantaExtra saves it and puts it back to keep the
// main database's time.
qint64 gMilisegundos = 0;

QString Crea(const QString& nombre)
{
    const ServerInfo s = Server();
    TCreaBaseDatos crea;
    crea.TipoBaseDatos = 1;
    crea.Proveedor = QStringLiteral("MSDASQL.1");
    crea.Servidor = s.socket;
    crea.BaseDatos = nombre;
    crea.Usuario = s.user;
    crea.Clave = s.password;
    crea.ArchivoScriptMySQL = ScriptMySQLCorvanta();
    // Answers yes to whatever the creation asks, so it runs unattended.
    crea.Pregunta = [](const QString&, ui::Answer) { return true; };
    // the creation sets the installer's connection text: leave the test's own
    const QString cadena = gCadenaConexion;
    QElapsedTimer reloj;
    reloj.start();
    const bool ok = crea.CreaBaseDatos();
    gMilisegundos = reloj.elapsed();
    // Put back before the result is checked, so a failed creation leaves the test's connection
    // text in place too.
    gCadenaConexion = cadena;
    if (!ok)
        return crea.TextoError();
    std::printf("Base de prueba %s creada en %lld ms (%d instrucciones del script)\n",
                qPrintable(nombre), static_cast<long long>(gMilisegundos), crea.InstruccionesEjecutadas());
    return {};
}

// The lambda runs with this file's static initialization, so tests need no call to register the
// maker.
const bool gRegistrado = [] {
    SetDatabaseMaker({&Crea, nullptr});
    return true;
}();

} // namespace

QString ScriptMySQLCorvanta()
{
    const QString fuente = test::CarpetaFuentes();
    return fuente + QStringLiteral("/installer/scripts/CorvantaMySQL.sql");
}

QString CreaBaseCorvanta()
{
    return DatabaseName();
}

QString CreaBaseCorvantaExtra(const QString& sufijo)
{
    const QString nombre = ExtraDatabase(sufijo);
    if (nombre.isEmpty())
        return {};
    const qint64 principal = gMilisegundos;
    const QString error = Crea(nombre);   // the empty one is dropped after the question
    gMilisegundos = principal;
    if (!error.isEmpty()) {
        // ADD_FAILURE does not stop the test, so the caller has to check for an empty name before
        // using it.
        ADD_FAILURE() << "no se pudo crear " << nombre.toStdString() << ": " << error.toStdString();
        return {};
    }
    return nombre;
}

qint64 MilisegundosBaseCorvanta()
{
    return gMilisegundos;
}

// Each step runs only while error is empty, so the first database error is the one returned. The
// old right is deleted even when otorgada is false, which takes away one granted by an earlier
// seeding.
QString SiembraFuncion(int id, const QString& descripcion, bool otorgada, bool audita)
{
    const QString n = QString::number(id);
    QString error = Exec("delete from fun_funciones where id_funcion = " + n);
    if (error.isEmpty())
        error = InsertaFila("fun_funciones", {{"id_funcion", id}, {"descripcion", descripcion}, {"con_clave", "S"},
                                              {"registra_auditoria", audita ? "S" : "N"}});
    if (error.isEmpty())
        error = Exec("delete from fun_derechos where grupo_usuario = 'U' and clave = '00' and funcion = " + n);
    if (error.isEmpty() && otorgada)
        error = InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"}, {"funcion", id},
                                             {"permite", "S"}, {"otorga", "S"}});
    return error;
}

QString InsertaFila(const QString& tabla, const Valores& valores)
{
    // The two lists grow in step, so the n-th literal belongs to the n-th column. Only values are
    // quoted; table and column names go into the SQL as given.
    QStringList columnas, literales;
    for (const auto& v : valores) {
        columnas << v.first;
        literales << data::QuoteValue(v.second);
    }
    return Exec(QStringLiteral("insert into ") + tabla + QStringLiteral(" (") + columnas.join(QLatin1Char(',')) +
                QStringLiteral(") values (") + literales.join(QLatin1Char(',')) + QStringLiteral(")"));
}

// Having no database, a failed connection, a failed query and an empty result all give the same
// invalid value.
QVariant Valor(const QString& sql)
{
    if (DatabaseName().isEmpty())
        return {};
    data::Connection con;
    const ServerInfo s = Server();
    QList<std::pair<QString, QString>> partes{
        {"Data Source", s.socket}, {"Initial Catalog", DatabaseName()}, {"User ID", s.user}};
    if (!s.password.isEmpty())
        partes.append({"Password", s.password});
    const QString texto = data::BuildAdoText(partes);
    if (!con.Open(data::Kind::MySql, texto))
        return {};
    // Declared after con, so it is destroyed before the connection it uses.
    data::Query q(&con);
    q.SetSQL(sql);
    if (!q.Open() || q.Eof())
        return {};
    return q.Fields(0).AsVariant();
}

} // namespace test
