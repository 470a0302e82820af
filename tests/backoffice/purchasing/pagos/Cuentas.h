/*
 * Gives the tests of the payment windows a fixed starting point on top of Ventana: seeded
 * catalogues, empty payment, payable and plan tables, and a clock stopped at 5 June 2024 09:30, so
 * that results depending on today's date repeat. A derived fixture runs this SetUp first and then
 * adds its own rows. Foto and FallaSentencia serve all-or-nothing tests: take a snapshot, set the
 * fault, act, clear the fault and compare with a second snapshot. The clock and the fault are
 * global, so TearDown puts both back.
 */
#pragma once
// The payables, wholesaler, adjustment and plan windows on the order
// harness: supplier P01 (10 days of credit), tender "CHE" asking for a
// 6-digit document, the rights 412 to 418 and 632 granted without a prompt.
#include <QApplication>
#include <QPointer>
#include <QTest>

#include "backoffice/purchasing/ventanas/Ventana.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "platform/data/Connection.h"
#include "support/TestDatabase.h"

namespace test {

class Cuentas : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        if (!dm)
            return;
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 5), QTime(9, 30)); };
        ASSERT_EQ(Exec("delete from provedores_maestro where cod_provedor='P01'"), "");
        ASSERT_EQ(InsertaFila("provedores_maestro", {{"cod_provedor", "P01"}, {"nombre", "PROVEEDOR UNO"},
                                                     {"dias_credito", 10}}),
                  "");
        ASSERT_EQ(Exec("delete from pagos where cod_pago in ('CHE','EFE','MON')"), "");
        ASSERT_EQ(InsertaFila("pagos", {{"cod_pago", "CHE"}, {"descripcion", "CHEQUE"}, {"afecta_saldos", "0"},
                                        {"redime_puntos", "N"}, {"orden_despliegue", 1},
                                        {"pide_numero_doc", "S"}, {"num_digitos_doc", 6}}),
                  "");
        ASSERT_EQ(InsertaFila("pagos", {{"cod_pago", "EFE"}, {"descripcion", "EFECTIVO"}, {"afecta_saldos", "0"},
                                        {"redime_puntos", "N"}, {"orden_despliegue", 2},
                                        {"pide_numero_doc", "N"}, {"num_digitos_doc", 0}}),
                  "");
        // No document columns are given for MON, so the table's defaults apply to them.
        ASSERT_EQ(InsertaFila("pagos", {{"cod_pago", "MON"}, {"descripcion", "MONEDERO"}, {"afecta_saldos", "0"},
                                        {"redime_puntos", "S"}, {"orden_despliegue", 3}}),
                  "");
        for (int f : {412, 413, 414, 415, 416, 417, 418, 632})
            ASSERT_EQ(SiembraFuncion(f, "Compras " + QString::number(f), true, false), "");
        // `between` takes in both 412 and 418; 632 keeps the con_clave that SiembraFuncion gave
        // it.
        ASSERT_EQ(Exec("update fun_funciones set con_clave='N' where id_funcion between 412 and 418"), "");
        ASSERT_EQ(Exec("delete from pedidos_pagos"), "");
        ASSERT_EQ(Exec("delete from pedidos_por_pagar"), "");
        ASSERT_EQ(Exec("delete from plan_compras"), "");
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        Reloj = {};
        Ventana::TearDown();
    }

    // A payable of P01: order, branch, invoiced, paid, assigned, due date.
    static void Cuenta(int id, const char* sucursal, double factura, double pagado, double importe = 0,
                       QDate vence = QDate(2024, 6, 10), const char* estatus = "A")
    {
        // The invoice number comes from the id, so 40 becomes "F40". The invoice date and the 10
        // days are fixed: another `vence` changes only the due date.
        ASSERT_EQ(InsertaFila("pedidos_por_pagar",
                              {{"id_pedido", id}, {"sucursal", sucursal}, {"cod_provedor", "P01"},
                               {"num_factura", QString("F%1").arg(id)}, {"total_factura", factura},
                               {"total_pagado", pagado}, {"fecha_factura", QDateTime(QDate(2024, 6, 1), QTime())},
                               {"fecha_vence", QDateTime(vence, QTime())}, {"dias_vence", 10},
                               {"estatus", estatus}, {"importe_pago", importe}}),
                  "");
    }

    static QString Foto(const QStringList& tablas)
    {
        data::Connection con;
        // A connection of its own, so the snapshot does not rest on the state of the window's
        // connection. EXPECT is used because ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(con.Open(data::Kind::MySql, ConnectionText(), DatabaseName()));
        return TableSnapshot(con.Database(), tablas);
    }

    // A hook that fails the n-th statement holding `texto`.
    static data::StatementFault FallaSentencia(const QString& texto, int n)
    {
        // Shared, so that every copy of the hook counts on the same number.
        auto vistos = std::make_shared<int>(0);
        return [=](data::Connection&, const QString& sql) -> QString {
            // Only statements holding the text are counted. With n = 2 the first match passes, the
            // second fails and later ones pass again.
            if (sql.contains(texto, Qt::CaseInsensitive) && ++*vistos == n)
                return QStringLiteral("falla de prueba");
            return QString();
        };
    }
};

} // namespace test
