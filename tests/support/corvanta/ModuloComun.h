#pragma once
// The data modules connected to this executable's seeded database the way
// a MySQL configuration file connects them (element 0 and the published
// connection), without the rest of the start-up. Every test connects them
// through here.
#include <QString>
#include <memory>

class TDMComun;
class TDMCorvanta;

namespace test {

// Sets the connection globals for the test database (MySQL kind); `base`
// names another database on the test server (default: this executable's).
void FijaConexionPrueba(const QString& base = {});

// A connected module, also left in DMComun; nullptr (and a test failure)
// when it could not connect. DMComun is cleared when the module is freed
// through DescartaDMComun. `base` as for FijaConexionPrueba.
std::unique_ptr<TDMComun> ConectaDMComun(const QString& base = {});

// A second module on the same database with connections of its own (another
// program or till at the same moment); DMComun is left as it is.
std::unique_ptr<TDMComun> ConectaOtroDMComun();

// Frees the module and clears DMComun (when it is that module).
void DescartaDMComun(std::unique_ptr<TDMComun>& dm);

// The catalogue module on the connected common module, also left in
// DMCorvanta; nullptr (and a test failure) without DMComun.
std::unique_ptr<TDMCorvanta> ConectaDMCorvanta();

// Frees the catalogue module (DMCorvanta is cleared by it).
void DescartaDMCorvanta(std::unique_ptr<TDMCorvanta>& dm);

} // namespace test
