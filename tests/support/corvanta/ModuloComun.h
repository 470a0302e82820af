#pragma once
// The common data module connected to this executable's seeded database the
// way a MySQL configuration file connects it (element 0 and the published
// connection), without the rest of the start-up.
#include <QString>
#include <memory>

class TDMComun;

namespace test {

// Sets the connection globals for the test database (MySQL kind).
void FijaConexionPrueba();

// A connected module, also left in DMComun; nullptr (and a test failure)
// when it could not connect. DMComun is cleared when the module is freed
// through DescartaDMComun.
std::unique_ptr<TDMComun> ConectaDMComun();

// Frees the module and clears DMComun.
void DescartaDMComun(std::unique_ptr<TDMComun>& dm);

} // namespace test
