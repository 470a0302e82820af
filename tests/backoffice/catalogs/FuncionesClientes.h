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
    const QString n = QString::number(id);
    ASSERT_EQ(test::Exec("delete from fun_funciones where id_funcion = " + n), "");
    ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", id},
                                                  {"descripcion", QString::fromUtf8(descripcion)},
                                                  {"con_clave", "S"},
                                                  {"registra_auditoria", "S"}}),
              "");
    ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario = 'U' and clave = '00' and "
                         "funcion = " + n),
              "");
    if (otorgada)
        ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"},
                                                     {"funcion", id}, {"permite", "S"},
                                                     {"otorga", "S"}}),
                  "");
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
