#pragma once
// The statements the database server received from this process, read from
// the server's own counter of each session ("Questions") on every
// connection the process holds open: a routine's round trips, whatever
// layer sent them. The counter's own reads are not counted.
//
//   test::SentenciasServidor cuenta;
//   MuestraOtroArticulo();
//   EXPECT_LE(cuenta.Desde(), 3);
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>

namespace test {

class SentenciasServidor {
public:
    SentenciasServidor() { Reinicia(); }

    // From now on.
    void Reinicia() { inicio_ = Lee(); }

    // The statements since it was made (or restarted).
    qint64 Desde()
    {
        const QHash<QString, qint64> ahora = Lee();
        qint64 total = 0;
        for (auto it = ahora.cbegin(); it != ahora.cend(); ++it)
            // the reading of the counter is one statement of its session
            total += it.value() - inicio_.value(it.key(), 0) - 1;
        return total;
    }

private:
    // Each open MariaDB session's counter, by connection name.
    static QHash<QString, qint64> Lee()
    {
        QHash<QString, qint64> r;
        for (const QString& nombre : QSqlDatabase::connectionNames()) {
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            if (!db.isOpen() || (db.driverName() != QLatin1String("QMARIADB") &&
                                 db.driverName() != QLatin1String("QMYSQL")))
                continue;
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")) && q.next())
                r.insert(nombre, q.value(1).toLongLong());
        }
        return r;
    }

    QHash<QString, qint64> inicio_;
};

} // namespace test
