#pragma once
// Statements that write many rows at once, in each database kind's form
// (part of the dialect unit).
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/data/Connection.h"

namespace data::dialect {

// The values of some columns of a row as one text where the kind can
// (MySQL; empty elsewhere): each column's text in turn, joined by 0x1F, a
// null as 0x1E alone. nullable: the columns that may hold a null (the
// others are read bare, which the server does faster).
QString JoinedColumns(Kind kind, const QStringList& expressions, const QList<bool>& nullable);
// The columns of a JoinedColumns text as views of it, and which are null;
// false when it does not part into count columns (a value holding 0x1F):
// such a row is read another way.
bool SplitJoinedColumns(QStringView joined, int count, QList<QStringView>& views, QList<bool>& nulls);

// An insert of several rows that updates instead each row whose key is
// there already: "insert ... values (..), (..) on duplicate key update" on
// MySQL, a merge over the rows on SQL Server. rows: each row's literals in
// the order of columns; keys: the columns a row is matched on; update: the
// columns a row found takes. No two rows may share a key (a merge refuses
// them).
QString UpsertRows(Kind kind, const QString& table, const QStringList& columns, const QStringList& keys,
                   const QStringList& update, const QList<QStringList>& rows);

// A temporary table (TemporaryTable's name) of some columns of a table, with
// their types and collations, and no rows; keys: its primary key on MySQL,
// so that the update below finds each row by it.
QString CreateTemporaryTableOf(Kind kind, const QString& name, const QString& table, const QStringList& columns,
                               const QStringList& keys);

// The rows of a table whose key is in the temporary table take its values of
// the columns `set`: one statement, each row of the temporary table read once
// and its row of the table found by the key.
QString UpdateFromTemporary(Kind kind, const QString& table, const QString& name, const QStringList& keys,
                            const QStringList& set);

} // namespace data::dialect
