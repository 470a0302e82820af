#pragma once
// Rows shared by the operation-type and tender tests: the catalogue
// functions of both forms held by the harness's user, operation types of
// kinds V and A, tender TAR and customer 5 of branch 001.
#include <gtest/gtest.h>

#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"

namespace test {

inline void SiembraTiposYPagos()
{
    for (int f : {224, 225, 240, 241}) {
        const QString id = QString::number(f);
        ASSERT_EQ(Exec("delete from fun_funciones where id_funcion = " + id), "");
        ASSERT_EQ(InsertaFila("fun_funciones", {{"id_funcion", f}, {"descripcion", "FUNCION " + id},
                                                {"con_clave", "S"}, {"registra_auditoria", "S"}}),
                  "");
        ASSERT_EQ(Exec("delete from fun_derechos where grupo_usuario = 'U' and clave = '00' and funcion = " + id), "");
        ASSERT_EQ(InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"}, {"funcion", f},
                                               {"permite", "S"}, {"otorga", "S"}}),
                  "");
    }
    ASSERT_EQ(Exec("delete from movimientos_tipos where codigo_movimiento in ('010', 'A01')"), "");
    ASSERT_EQ(InsertaFila("movimientos_tipos", {{"codigo_movimiento", "010"}, {"descripcion", "VENTA"},
                                                {"tipo_de_operacion", "V"}, {"tipo_movim", "S"}}),
              "");
    ASSERT_EQ(InsertaFila("movimientos_tipos", {{"codigo_movimiento", "A01"}, {"descripcion", "APARTADO"},
                                                {"tipo_de_operacion", "A"}, {"tipo_movim", "N"},
                                                {"importe_minimo_apartado", 100}}),
              "");
    ASSERT_EQ(Exec("delete from clientes where numero_cliente = 5 and sucursal = '001'"), "");
    ASSERT_EQ(InsertaFila("clientes", {{"numero_cliente", 5}, {"sucursal", "001"}, {"nombre", "CLIENTE CINCO"}}), "");
}

} // namespace test
