#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "platform/data/Connection.h"

namespace test {
namespace {

const char* kAdminConnection = "cvn_test_admin";
DatabaseMaker gMaker;   // constant-initialised: set from static initialisers
QString gDatabaseName;
QStringList gExtraDatabases;

QSqlDatabase Admin()
{
    if (QSqlDatabase::contains(kAdminConnection))
        return QSqlDatabase::database(kAdminConnection);
    const ServerInfo s = Server();
    QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", kAdminConnection);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setConnectOptions("UNIX_SOCKET=" + s.socket);
    db.open();
    return db;
}

QString AdminExec(const QString& sql)
{
    QSqlDatabase db = Admin();
    if (!db.isOpen())
        return db.lastError().text();
    QSqlQuery q(db);
    if (!q.exec(sql))
        return q.lastError().text();
    return {};
}

} // namespace

ServerInfo Server()
{
    ServerInfo s;
    s.socket = qEnvironmentVariable("CORVANTA_TEST_SOCKET");
    s.user = qEnvironmentVariable("CORVANTA_TEST_USER", "root");
    s.password = qEnvironmentVariable("CORVANTA_TEST_PASSWORD");
    return s;
}

QString DatabaseName()
{
    if (!gDatabaseName.isEmpty())
        return gDatabaseName;
    if (Server().socket.isEmpty()) {
        ADD_FAILURE() << "no test server: run the tests through scripts/test";
        return {};
    }
    QString exe = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    QString name = QString("cvn_%1_%2").arg(exe).arg(QCoreApplication::applicationPid());
    AdminExec("DROP DATABASE IF EXISTS " + name);
    const QString err = gMaker.create
                            ? gMaker.create(name)
                            : AdminExec("CREATE DATABASE " + name +
                                        " CHARACTER SET latin1 COLLATE latin1_general_ci");
    if (!err.isEmpty()) {
        AdminExec("DROP DATABASE IF EXISTS " + name);
        ADD_FAILURE() << "cannot create the test database: " << err.toStdString();
        return {};
    }
    gDatabaseName = name;
    return gDatabaseName;
}

QString ExtraDatabase(const QString& suffix)
{
    const QString name = DatabaseName() + "_" + suffix;
    if (!gExtraDatabases.contains(name)) {
        AdminExec("DROP DATABASE IF EXISTS " + name);
        const QString err = AdminExec("CREATE DATABASE " + name +
                                      " CHARACTER SET latin1 COLLATE latin1_general_ci");
        if (!err.isEmpty())
            ADD_FAILURE() << "cannot create " << name.toStdString() << ": " << err.toStdString();
        gExtraDatabases << name;
    }
    return name;
}

QString ConnectionText()
{
    const ServerInfo s = Server();
    QList<std::pair<QString, QString>> parts{{"Provider", "MSDASQL.1"},
                                             {"Persist Security Info", "False"},
                                             {"Data Source", s.socket},
                                             {"Initial Catalog", DatabaseName()},
                                             {"User ID", s.user}};
    if (!s.password.isEmpty())
        parts.append({"Password", s.password});
    return data::BuildAdoText(parts);
}

QString Exec(const QString& sql)
{
    const QString db = DatabaseName();
    if (db.isEmpty())
        return "no test database";
    const QString use = AdminExec("USE " + db);
    if (!use.isEmpty())
        return use;
    return AdminExec(sql);
}

void SetDatabaseMaker(const DatabaseMaker& maker)
{
    gMaker = maker;
}

void DatabaseEnvironment::TearDown()
{
    if (gMaker.release) {
        for (const QString& name : gExtraDatabases)
            gMaker.release(name);
        if (!gDatabaseName.isEmpty())
            gMaker.release(gDatabaseName);
    }
    for (const QString& name : gExtraDatabases)
        AdminExec("DROP DATABASE IF EXISTS " + name);
    if (!gDatabaseName.isEmpty())
        AdminExec("DROP DATABASE IF EXISTS " + gDatabaseName);
    if (QSqlDatabase::contains(kAdminConnection)) {
        QSqlDatabase::database(kAdminConnection).close();
    }
    QSqlDatabase::removeDatabase(kAdminConnection);
}

QString TableSnapshot(const QSqlDatabase& db, const QStringList& tables)
{
    QString foto;
    for (const QString& t : tables) {
        QSqlQuery q(db);
        q.exec(QString("select * from %1").arg(t));
        QStringList filas;
        while (q.next()) {
            QStringList valores;
            for (int i = 0; i < q.record().count(); ++i)
                valores << q.value(i).toString();
            filas << valores.join('|');
        }
        filas.sort();
        foto += QString("%1:\n%2\n").arg(t, filas.join('\n'));
    }
    return foto;
}

} // namespace test
