/*
 * Checks what the machine has without changing it, and reports each check as a TRequisito whose
 * caption can be shown directly. The driver check asks Qt for its SQL plugins and, for SQL Server,
 * also reads the ODBC drivers' file. The client and server check looks for the tools first and
 * calls the server test it is given only when both are there.
 */
#include "installer/CvnRequisitos.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStandardPaths>

#include "core/util/TPString.h"

QString TRequisito::Texto() const
{
    return cumplido ? descripcion : descripcion + QStringLiteral(": ") + faltante;
}

namespace {

// A section naming FreeTDS in the ODBC drivers' file.
bool FreeTDSRegistrado()
{
    // The file under ODBCSYSINI is read before the one in /etc. One that cannot be opened is
    // skipped, so false means that no readable file names the section.
    QStringList archivos;
    const QString sistema = qEnvironmentVariable("ODBCSYSINI");
    if (!sistema.isEmpty())
        archivos << AgregaDiagonal(sistema) + QStringLiteral("odbcinst.ini");
    archivos << QStringLiteral("/etc/odbcinst.ini");
    for (const QString& ruta : archivos) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString texto = QString::fromUtf8(f.readAll());
        if (texto.contains(QStringLiteral("[FreeTDS]"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QString LocalizaHerramienta(const QString& directorio, const QString& nombre)
{
    // An executable in the given folder wins over the PATH; an empty folder, or one without the
    // tool, falls through to the PATH search.
    if (!directorio.isEmpty()) {
        const QFileInfo programa(AgregaDiagonal(directorio) + nombre);
        if (programa.isFile() && programa.isExecutable())
            return programa.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(nombre);
}

TRequisito VerificaControlador(data::Kind tipo)
{
    TRequisito r;
    if (tipo == data::Kind::MySql) {
        r.descripcion = QStringLiteral("Controlador Qt SQL de MySQL/MariaDB");
        r.cumplido = QSqlDatabase::isDriverAvailable(QStringLiteral("QMARIADB")) ||
                     QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL"));
        if (!r.cumplido)
            r.faltante = QStringLiteral("instale el paquete libqt6sql6-mysql");
        return r;
    }
    r.descripcion = QStringLiteral("Controlador Qt SQL de ODBC con FreeTDS");
    // Only the first gap is reported: without QODBC the FreeTDS registration is not looked at. An
    // empty faltante is what marks the requirement as met.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        r.faltante = QStringLiteral("instale el paquete libqt6sql6-odbc");
    else if (!FreeTDSRegistrado())
        r.faltante = QStringLiteral("instale y registre el paquete tdsodbc");
    r.cumplido = r.faltante.isEmpty();
    return r;
}

TRequisito VerificaClienteServidor(data::Kind tipo, const QString& directorioMySQL,
                                   const std::function<bool(QString&)>& pruebaServidor)
{
    TRequisito r;
    if (tipo == data::Kind::MySql) {
        r.descripcion = QStringLiteral("Cliente y servidor de base de datos MariaDB");
        QStringList faltan;
        // Both tools are tried before returning, so one message can name the two: "no se encontró
        // mariadb ni mariadb-dump, instale...".
        for (const char* herramienta : {"mariadb", "mariadb-dump"})
            if (LocalizaHerramienta(directorioMySQL, QLatin1String(herramienta)).isEmpty())
                faltan << QLatin1String(herramienta);
        if (!faltan.isEmpty()) {
            r.faltante = QStringLiteral("no se encontró ") + faltan.join(QStringLiteral(" ni ")) +
                         QStringLiteral(", instale el paquete mariadb-client");
            return r;
        }
    } else {
        r.descripcion = QStringLiteral("Servidor de base de datos SQL Server");
    }
    QString error;
    // An empty pruebaServidor skips the server test, and the requirement then counts as met.
    if (pruebaServidor && !pruebaServidor(error)) {
        r.faltante = QStringLiteral("el servidor no responde");
        r.motivo = error.trimmed();
        if (tipo == data::Kind::MySql)
            r.faltante += QStringLiteral(" (paquete mariadb-server)");
        return r;
    }
    r.cumplido = true;
    return r;
}
