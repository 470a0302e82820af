#pragma once
// The fake stored-value card service: the tests' HTTPS server.
#include "support/ServidorHttpsPrueba.h"

namespace test {

using ServicioMonederoPrueba = ServidorHttpsPrueba;

} // namespace test
