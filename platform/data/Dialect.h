#pragma once
// Every difference between the two database kinds in one place: callers ask
// for the piece of SQL their kind needs instead of branching on the kind.
// The SQL Server forms are the ones the system has always sent.
#include <QString>
#include <QStringList>
#include <QStringView>

#include "platform/data/Connection.h"
#include "platform/sys/ParaPruebas.h"

class QDate;
class QDateTime;

namespace data::dialect {

// `name` or [name]; a dotted name (owner.table) is quoted part by part.
QString QuoteName(Kind kind, const QString& name);
// Current server date-time: getdate() / CURRENT_TIMESTAMP().
QString Now(Kind kind);
// isnull / ifnull.
QString IsNull(Kind kind);
// The statement that reads the server's date-time as column "fecha".
QString ServerDateTimeSelect(Kind kind);

// First n rows. SQL Server puts "top n " right after SELECT (and DISTINCT),
// MySQL puts " limit n" at the end; each gives "" on the other kind, so a
// statement reads  "select " + Top(k, n) + columns ... + Limit(k, n).
QString Top(Kind kind, int n);
QString Limit(Kind kind, int n);

// What SQL Server needs in front of a statement that carries date literals
// ('yyyy/MM/dd', or dd/MM/yyyy for the DMY form); nothing on MySQL.
QString DatePrefix(Kind kind);
CVN_PARA_PRUEBAS QString DatePrefixDMY(Kind kind);
// True when sql starts with either prefix (in any case); prefixLength gets
// the length of the prefix and the blanks after it.
bool StartsWithDatePrefix(const QString& sql, int* prefixLength = nullptr);
// A quoted literal of a date, or a date and time, written year first
// ('2026/03/05', '2026-03-05 10:20:30'): SQL Server reads its month and day
// by the session's date format unless the statement sets it.
bool CarriesYearFirstDateLiteral(const QString& sql);
// The one rule for date literals, applied by the connections to every text
// they send: on SQL Server a statement that carries such a literal and no
// prefix gets the year-first one (ended with ';'); anything else, and every
// MySQL text, goes as it is.
QString WithDatePrefix(Kind kind, const QString& sql);
// Date and date-time literals as both kinds read them after DatePrefix.
QString DateLiteral(const QDate& date);
QString DateTimeLiteral(const QDateTime& value);
// The date part of a column as text to compare: convert(char(10), c, 103)
// on SQL Server (dd/mm/yyyy), date(c) on MySQL.
QString DateOfColumn(Kind kind, const QString& column);
// The day of a column as "yyyy/mm/dd" text, for listing and sorting days:
// convert (char (10), c, 111) on SQL Server, DATE_FORMAT(c,'%Y/%m/%d').
QString DayTextOfColumn(Kind kind, const QString& column);
// A date and time column as "yyyy-mm-dd hh:mm:ss" text: convert (char
// (19), c, 120) on SQL Server, DATE_FORMAT(c,'%Y-%m-%d %H:%i:%s') on MySQL.
QString DateTimeTextOfColumn(Kind kind, const QString& column);
// A row's columns as one text, which the driver converts once rather than
// once for each column (and which MySQL's client measures once): each is
// its length in characters, ':' and its text, or '-' when it is null. Empty
// on SQL Server, whose columns are read one by one.
QString PackedColumns(Kind kind, const QStringList& expressions);
inline bool PacksColumns(Kind kind) { return kind == Kind::MySql; }
// The columns of a PackedColumns text as views of it, and which are null;
// false when the text is not that form of `count` columns.
bool UnpackColumnViews(QStringView packed, int count, QList<QStringView>& views, QList<bool>& nulls);
// Figures and dates as one text where PacksColumns: each as the server
// writes it, or '-' when null, parted by ','. For expressions whose text
// never holds ',' nor is '-' alone: numbers, DateTimeTextOfColumn. Each
// is written once, where PackedColumns writes a text twice (its length).
QString PackedFigures(Kind kind, const QStringList& expressions);
// The figures of a PackedFigures text as views of it, and which are null;
// false when the text is not that form of `count` columns.
bool UnpackFigureViews(QStringView packed, int count, QList<QStringView>& views, QList<bool>& nulls);
// The day of a column as "dd/mm/yyyy" text: convert (char(10),c,103) on SQL
// Server, DATE_FORMAT(c,'%d/%m/%Y') on MySQL.
QString DmyTextOfColumn(Kind kind, const QString& column);
// The opening of an aggregate call: SQL Server takes "sum (" with a blank,
// MariaDB refuses a blank between an aggregate's name and its parenthesis.
QString Aggregate(Kind kind, const QString& name);
// The same opening for any function: "round (" / "round(".
QString Call(Kind kind, const QString& name);
// A full outer join; MySQL has none, and the statements that would take
// one keep the rows of the left side there: "FULL OUTER JOIN" / "LEFT JOIN".
QString FullJoin(Kind kind);
// The type of a double-precision column: SQL Server's float is double,
// MySQL's float is single precision: "float" / "double".
QString DoubleType(Kind kind);
// True where tinyint holds 0 to 255 (SQL Server); MySQL's is signed.
inline bool TinyIntUnsigned(Kind kind) { return kind == Kind::SqlServer; }
// True where table names are case sensitive (MySQL on Linux): a name that
// comes from outside is looked up in the catalogue for its own spelling.
inline bool TableNamesCaseSensitive(Kind kind) { return kind == Kind::MySql; }
// True where a work table's defaults and key are named constraints
// ([DF_table_column], [PK_table] added after the create, SQL Server); MySQL
// writes them inline.
inline bool NamedConstraints(Kind kind) { return kind == Kind::SqlServer; }
// The day of a column as "yyyymmdd" (convert (char (8), c, 112)), its month
// as "yyyymm" (convert (char (6), c, 112)) and its time of day as
// "hh:mm:ss" (convert (char (8), c, 108)): texts that sort as they read.
QString DayKeyOfColumn(Kind kind, const QString& column);
QString MonthKeyOfColumn(Kind kind, const QString& column);
QString TimeTextOfColumn(Kind kind, const QString& column);
// A text column of a work table that a statement joins with the database's
// own columns: SQL Server names the database's collation, MySQL takes the
// table's default.
QString WorkTextColumn(Kind kind, int size);
// The collation clause of a work table's text column written with the
// schema's own collation: SQL Server's SQL_Latin1_General_CP1_CI_AS, on
// MySQL latin1_general_ci (with its character set).
QString WorkCollate(Kind kind);

// The day of a column as "dd mon yyyy" text: convert (char(11), c, 113) on
// SQL Server; MySQL gives the date itself, which the caller prints with its
// own month names.
QString DayMonthYearOfColumn(Kind kind, const QString& column);
// Whole days from a date-time expression to the server's today:
// DateDiff (day, x, GetDate()) / DATEDIFF(CURDATE(), x).
QString DaysUntilToday(Kind kind, const QString& expression);
// A date-time expression moved by a number of days (an SQL expression):
// x+d / DATE_ADD(x, INTERVAL d DAY).
QString AddDays(Kind kind, const QString& expression, const QString& days);
// A text expression left-padded with zeros to a width, so that codes of
// digits compare as numbers: RIGHT(REPLICATE('0', w) + x, w) / LPAD(x, w, '0').
QString ZeroPadded(Kind kind, const QString& expression, int width);

// The time limit of statements on the MySQL kind. MariaDB sends a limit
// with its statement ("SET STATEMENT max_statement_time=N FOR sql"), so a
// statement whose limit is not the session's costs no round trip of its
// own; MySQL proper has no such form and no max_statement_time: its session
// takes max_execution_time, in milliseconds. 0 is no limit.
QString SessionStatementLimit(bool mariaDb, int seconds);
QString WithStatementLimit(int seconds, const QString& sql);
// The server's refusal of a variable it does not have (MySQL proper's of
// max_statement_time).
inline bool UnknownVariable(int nativeError) { return nativeError == 1193; }
// True when sql is one statement that a limit put in front of it covers
// whole: no ';' but at its end and no comment, outside quotes.
bool OneStatement(const QString& sql);

// insert ... that updates the row instead when its key exists.
// insertSql is a complete "insert into t (..) values (..)"; updateSet the
// "a=..., b=..." list; keyCondition the "where" condition of the key
// (used by SQL Server's if exists form).
QString Upsert(Kind kind, const QString& table, const QString& insertSql,
               const QString& updateSet, const QString& keyCondition);

// A row of nothing but the table's defaults: "insert into t default values"
// / "insert into t () values ()". table as it goes into the statement.
QString InsertDefaultValues(Kind kind, const QString& table);

// Drops a table when it exists.
QString DropTableIfExists(Kind kind, const QString& table);

// A work table of this session only, created and dropped inside a
// transaction without ending it: #name on SQL Server, a TEMPORARY table on
// MySQL. TemporaryTable gives the name statements use; columns is the
// column list between the parentheses.
QString TemporaryTable(Kind kind, const QString& name);
QString CreateTemporaryTable(Kind kind, const QString& name, const QString& columns);
QString DropTemporaryTableIfExists(Kind kind, const QString& name);

// The statement that reads the size of the database in use, data and
// indexes, in megabytes with one decimal, as column "mb": the database's
// files on SQL Server, its tables in information_schema on MySQL.
QString DatabaseSizeSelect(Kind kind);

// The column type of an identity key and the statement that reads the last
// identity the session generated (as column "id").
QString IdentityType(Kind kind);
CVN_PARA_PRUEBAS QString LastIdentitySelect(Kind kind);

// The longest value of a text column as column "longitud" (one row):
// "select top 1 c, len (c) longitud from t order by len (c) desc" /
// "select MAX(CHAR_LENGTH(c)) longitud from t" (MySQL refuses "max (").
QString LongestValueSelect(Kind kind, const QString& column, const QString& table);

// String concatenation of SQL expressions: a + b / concat(a, b).
QString Concat(Kind kind, const QStringList& expressions);

// True where a backslash in a text literal is an escape character by the
// server's default rules (MySQL); texts that other programs feed to such a
// server lose their backslashes.
inline bool BackslashEscapes(Kind kind) { return kind == Kind::MySql; }

// True where Upsert is one statement that leaves the row locked for the rest
// of the transaction (MySQL's insert ... on duplicate key update); elsewhere
// the row, or the gap where it goes, is locked first by a hinted read.
inline bool UpsertLocksRow(Kind kind) { return kind == Kind::MySql; }

// What SQL Server locks besides the rows a locking read returns (updlock:
// they stay locked for update until the transaction ends).
enum class LockHint {
    Range,      // holdlock: also the range where matching rows would go
    Row,        // rowlock: row locks, never a page or a table
    RangeRow,   // both
};

// A read that locks what it reads until the transaction ends:
//   SQL Server  "select [top n ]columns from table with (updlock, ...)rest"
//   MySQL       "select columns from table rest[ limit 0,n] for update"
// rest is the tail after the table (" where ... order by ...", with its
// leading blank, or empty); rows 0 reads every row that matches.
QString LockedSelect(Kind kind, const QString& columns, const QString& table, const QString& rest,
                     LockHint hint, int rows = 0);

// A read that keeps what it read from being changed until the transaction
// ends (shared locks): the hint that follows the table on SQL Server
// (" with (holdlock)") and the tail of the statement on MySQL
// (" lock in share mode"); each is "" on the other kind.
QString ShareLockHint(Kind kind);
QString ShareLockTail(Kind kind);

// A constant of a column's kind, for the columns that a union's second part
// has no value for: 0 for numbers, the first day of 1900 for dates, times and
// date-times (as date / time / date-time), '' for texts. SQL Server converts
// its texts to the first part's types ('0', '01/01/1900'); MySQL types a
// union by both parts, so it gets typed constants.
enum class FillerKind { Number, Date, Time, DateTime, Text };
QString Filler(Kind kind, FillerKind filler);

// A whole statement that the kinds write differently (an UPDATE with a join,
// a server function with no common form): the caller keeps both texts side
// by side and gets the one of its kind.
inline const QString& Pick(Kind kind, const QString& sqlServer, const QString& mySql)
{
    return kind == Kind::MySql ? mySql : sqlServer;
}
// The same for what goes with the statements: the values in the order of
// each kind's form, limits that differ.
template <class T>
T PickValue(Kind kind, const T& sqlServer, const T& mySql)
{
    return kind == Kind::MySql ? mySql : sqlServer;
}

} // namespace data::dialect
