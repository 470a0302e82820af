#pragma once
// User passwords (fun_usuarios.clave_secreta). They are kept as a salted
// slow hash, never in a form that gives the password back:
//
//   $pbkdf2-sha256$<iterations>$<salt>$<key>
//
// PBKDF2-HMAC-SHA256 over the password's UTF-8 bytes; salt of 16 random
// bytes, key of 32 bytes, both in standard base64 without '=' padding
// (88 characters with 600000 iterations). Older databases still hold the
// rotated form (each Windows-1252 byte rotated left by 5 bits): a stored text
// without the prefix is that form.
#include <QString>

// Width that fun_usuarios.clave_secreta must have to hold the hash (with room
// for more iterations).
inline constexpr int kAnchoClaveSecreta = 128;

// The stored text for a password, as given (callers trim). Empty only when
// the system's random source failed.
QString CifraClaveUsuario(const QString& clave);

// The stored text is the hash form (by its prefix).
bool EsClaveCifrada(const QString& almacenada);

// A typed password against the stored text, whichever form it is in: the hash
// is recomputed with its own salt and iterations and compared in constant
// time; the rotated form is decoded, trimmed and compared exactly. A hash that
// does not parse never matches.
bool VerificaClave(const QString& clave, const QString& almacenada);

// The stored text should be replaced by a fresh CifraClaveUsuario after a
// successful check: the rotated form, or a hash with fewer iterations than
// the current ones.
bool ClaveDebeRecifrarse(const QString& almacenada);

// Password given to the default users when the seeding creates them: the
// [Parametros] key "ClaveInicialUsuarios" of the configuration file, written
// scrambled like SQLPassword; without it, the system's initial password.
// Always upper case, as the password boxes type it.
QString ClaveInicialUsuarios();
// The same setting read from the named configuration file (the installer's).
QString ClaveInicialUsuarios(const QString& archivoConfiguracion);
// A fresh initial password of 10 letters and digits (none that look alike),
// from the system's random source.
QString GeneraClaveInicial();
// A typed password that is the initial one: everybody knows it, so the user
// who signs in with it changes it before going on.
bool EsClaveInicial(const QString& clave);
