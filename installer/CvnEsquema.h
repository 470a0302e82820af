#pragma once
// The one source of the database schema (installer/schema/*.tbl) and the
// writer of the two creation scripts the installer ships:
// CorvantaMySQL.sql (statements ending with ";") and CorvantaScript.sql
// (SQL Server batches separated by "GO" lines).
//
// .tbl format, one object per block:
//   table <name>
//     <column> <type> [default <literal>] [identity]
//     key (<col>, ...)              primary key
//     unique <index> (<col>, ...)
//     index <index> (<col>, ...)
//   view <name>
//     sql <a line of the SELECT, MySQL form>
//     mssql <a line of the SELECT, SQL Server form>   (optional)
// Blank lines and lines starting with '#' are ignored. Every column is NOT
// NULL; without a default it gets '' (text), 0 (numbers) or 1900-01-01.
#include <QList>
#include <QString>
#include <QStringList>

struct TColumnaEsquema {
    QString Nombre;
    QString Tipo;          // as written: varchar(10), int, numeric(18,4) ...
    QString Defecto;       // literal as written; empty = the type's default
    bool Identidad = false;
};

struct TIndiceEsquema {
    QString Nombre;
    QStringList Columnas;
    bool Unico = false;
};

struct TTablaEsquema {
    QString Nombre;
    QList<TColumnaEsquema> Columnas;
    QStringList Llave;     // primary key; empty = none
    QList<TIndiceEsquema> Indices;
};

struct TVistaEsquema {
    QString Nombre;
    QStringList Sql;       // MySQL form
    QStringList SqlServer; // empty: the MySQL form serves both
};

struct TEsquema {
    QList<TTablaEsquema> Tablas;
    QList<TVistaEsquema> Vistas;
};

// Adds the objects of one .tbl text to esquema. archivo names the source in
// messages. False with "archivo:línea: reason" in error.
bool LeeEsquema(const QString& texto, const QString& archivo, TEsquema& esquema, QString& error);

// Reads every *.tbl of a folder in sorted file-name order.
bool LeeDirectorioEsquema(const QString& directorio, TEsquema& esquema, QString& error);

// The two scripts as text ("\n" line ends). False with the reason in error
// when an object cannot be written so that the script reader keeps it whole
// (a ';' inside a MySQL statement, a line that reads as a comment or "GO").
bool ScriptMySQL(const TEsquema& esquema, QString& script, QString& error);
bool ScriptSQLServer(const TEsquema& esquema, QString& script, QString& error);

// File names of the scripts.
inline constexpr const char* kScriptMySQL = "CorvantaMySQL.sql";
inline constexpr const char* kScriptSQLServer = "CorvantaScript.sql";

// Reads directorioEsquema and writes both scripts into directorioSalida.
bool GeneraScripts(const QString& directorioEsquema, const QString& directorioSalida,
                   QString& error);
