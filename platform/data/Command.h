#pragma once
// One statement that returns no rows.
#include <QHash>
#include <QString>
#include <QVariant>
#include "platform/sys/ParaPruebas.h"

namespace data {

class Connection;

class Command {
public:
    Command();
    explicit Command(Connection* connection);

    void SetConnection(Connection* connection);

    CVN_PARA_PRUEBAS void SetCommandText(const QString& sql);
    CVN_PARA_PRUEBAS QString CommandText() const;
    void SetSQL(const QString& sql) { SetCommandText(sql); }
    QString SQL() const { return CommandText(); }

    // Named parameters (":name"), bound by value.
    CVN_PARA_PRUEBAS void SetParam(const QString& name, const QVariant& value);
    CVN_PARA_PRUEBAS void ClearParams();

    // Seconds; 0 = no limit. ADO's default is 30.
    CVN_PARA_PRUEBAS int CommandTimeout() const;
    void SetCommandTimeout(int seconds);

    // false + LastError() (the server's text) on failure.
    bool Execute();
    // Sets the text and runs it.
    bool Execute(const QString& sql);
    int RowsAffected() const;
    QString LastError() const;

private:
    Connection* connection_ = nullptr;
    QString sql_;
    QHash<QString, QVariant> params_;
    int timeout_ = 30;
    int rowsAffected_ = 0;
    QString error_;
};

} // namespace data
