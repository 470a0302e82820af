#pragma once

#include <QString>

namespace test {

// The source tree (the environment's CORVANTA_SOURCE_DIR first) and the
// build tree. Only their unit is compiled with the paths, so that every other
// test unit is the same on any checkout and the compiler cache can reuse it.
QString CarpetaFuentes();
QString CarpetaConstruccion();

} // namespace test
