#pragma once
// The users a new database gets besides the supervisor. They start with the
// initial password (ClaveInicialUsuarios), which the login makes them change
// the first time. Only a database without users receives them: a default
// user deleted later never comes back by itself with a known password.
#include <QString>

struct UsuarioInicial {
    const char* clave;
    const char* nombre;
    const char* grupo;
    double comision;
};

inline constexpr UsuarioInicial kUsuariosIniciales[] = {
    {"01", "GERENTE", "GE", 1}, {"02", "COMPRADOR", "CO", 0}, {"03", "CAJERO", "CA", 0}};

// The statement that creates one of them with its stored password.
QString SqlAltaUsuarioInicial(const UsuarioInicial& usuario, const QString& cifrada);
