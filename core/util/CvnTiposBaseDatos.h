#pragma once
// Process-wide settings of the database: its kind, connection and time-outs.
#include <QString>

namespace data {
enum class Kind;
}

extern quint8 gTipoBaseDatos;           // 0 SQL Server, 1 MySQL
// gTipoBaseDatos as the dialect takes it: code asks data::dialect for the
// SQL of this kind (data::dialect::Top(TipoBase(), 1)) instead of branching.
data::Kind TipoBase();

// Time-outs (seconds)
extern int gTiempoEsperaComando;
extern int gTiempoEsperaConexion;

extern QString gSQLServer;
extern QString gSQLProvider;
extern QString gSQLBaseDatos;
extern QString gSQLUser;
extern QString gSQLPassword;            // plain, deciphered from the file
extern QString gCadenaConexion;         // without user and password parts
extern double gVersionBaseDatos;
