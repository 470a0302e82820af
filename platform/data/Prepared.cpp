#include "platform/data/Prepared.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Internal.h"

namespace data {

Prepared::Prepared(Connection* connection, const QString& sql)
    : connection_(connection), sql_(connection ? dialect::WithDatePrefix(connection->DatabaseKind(), sql) : sql)
{
}

bool Prepared::Prepare(QString& error)
{
    if (generation_ == connection_->Generation())
        return true;
    query_ = QSqlQuery(connection_->Database());
    query_.setForwardOnly(true);
    if (!query_.prepare(sql_)) {
        error = internal::StatementFailed(connection_, query_.lastError());
        return false;
    }
    generation_ = connection_->Generation();
    return true;
}

bool Prepared::Execute(const QVariantList& values)
{
    error_.clear();
    columns_ = -1;
    if (internal::InjectedFault(connection_, sql_, error_) || !internal::Ready(connection_, error_))
        return false;
    for (bool first = true;; first = false) {
        bool ok = Prepare(error_);
        // prepared beforehand, it can carry no limit of its own: it runs
        // under the connection's, which the session keeps between statements
        if (ok && !connection_->ApplyCommandTimeout(connection_->CommandTimeout())) {
            error_ = connection_->LastError();
            ok = false;
        }
        if (ok) {
            for (int i = 0; i < values.size(); ++i)
                query_.bindValue(i, internal::ForBinding(values[i]));
            ok = query_.exec();
            if (!ok)
                error_ = internal::StatementFailed(connection_, query_.lastError());
        }
        if (ok)
            return true;
        if (!first || !internal::SendAgain(connection_, error_))
            return false;
    }
}

bool Prepared::Next() { return query_.isActive() && query_.next(); }

QVariant Prepared::Value(int column) const { return query_.value(column); }

int Prepared::ColumnCount() const
{
    // the record is built anew at every call: count it once per execution
    if (columns_ < 0)
        const_cast<Prepared*>(this)->columns_ = query_.record().count();
    return columns_;
}

void Prepared::Finish() { query_.finish(); }

int Prepared::RowsAffected() const { return query_.numRowsAffected(); }

QString Prepared::LastError() const { return error_; }

} // namespace data
