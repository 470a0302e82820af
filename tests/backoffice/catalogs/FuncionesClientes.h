#pragma once
// The security functions of the customer catalogues, audited and guarded,
// held by the harness's current user ("00"); 257 (credit limits) only when
// asked for.
#include <QString>
#include <gtest/gtest.h>

#include "support/corvanta/BaseCorvanta.h"

namespace prueba {

inline void SiembraFuncion(int id, const char* descripcion, bool otorgada)
{
    ASSERT_EQ(test::SiembraFuncion(id, QString::fromUtf8(descripcion), otorgada), "");
}

inline void SiembraFuncionesClientes()
{
    SiembraFuncion(226, "Consulta Datos Clientes", true);
    SiembraFuncion(227, "Modifica Datos Clientes", true);
    SiembraFuncion(228, "Consulta grupos de clientes", true);
    SiembraFuncion(229, "Modifica grupos de clientes", true);
    SiembraFuncion(257, "Modifica limites credito cliente", true);
}

} // namespace prueba
