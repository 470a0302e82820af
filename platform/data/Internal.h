#pragma once
// Shared by the sources of the data layer only.
#include <QHash>
#include <QString>
#include <QVariant>

class QSqlError;
class QSqlQuery;

namespace data {

class Connection;

namespace internal {

// The server's own message, else Qt's text.
QString ErrorText(const QSqlError& error);

// A value as it must be bound: an empty (null) QString inside a non-null
// variant is '' and not NULL.
QVariant ForBinding(const QVariant& value);

// Checks the connection is usable; fills error otherwise.
bool Ready(Connection* connection, QString& error);

// Sends sql on query, prepared and bound when params are given (only the
// names that occur in the text are bound). The session's command time-out
// is set first.
bool Run(Connection* connection, QSqlQuery& query, const QString& sql,
         const QHash<QString, QVariant>& params, int timeout, QString& error);

} // namespace internal
} // namespace data
