#pragma once
// The fake certification provider: the tests' HTTPS server at the
// provider's path.
#include "support/ServidorHttpsPrueba.h"

namespace test {

class PacPrueba : public ServidorHttpsPrueba {
public:
    PacPrueba(const QString& archivoCA, Responde responde)
        : ServidorHttpsPrueba(archivoCA, std::move(responde), "/EDIWINWS/CFDi")
    {
    }
};

} // namespace test
