// Monthly purchase limits of a customer's group, checked when the sale is
// closed.
#include "RegistroCorte.h"

#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "pos/cut/CvnLimitesGrupoCliente.h"

using ui::testing::Script;

// Checks the monthly limits that ValidaLimitesGrupoCliente applies to a customer's group, by units
// and by amount. Each test inserts the month's earlier purchases with Compra, then lets Verifica
// put one sale line in the grid and compare the verdict and the notice with what it expects. The
// fixture gives group 5 a limit of 10 units and makes customer 77 of branch 001 the buyer. Tests
// change the limit by SQL and the buyer through Cliente, before the check that depends on it.
class LimitesGrupo : public RegistroCorte {
protected:
    void SetUp() override
    {
        RegistroCorte::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Ejecuta("delete from clientes_grupos where num_grupo=5");
        Ejecuta("insert into clientes_grupos (num_grupo, nombre, limite_unidades) values "
                "(5,'MAYOREO',10)");
        Cliente(77, "001");
    }

    void Cliente(int numero, const QString& sucursal)
    {
        data::DataSet& v = *venta->DataVenta;
        v.Edit();
        v.FieldByName("NumeroCliente").SetAsInteger(numero);
        v.FieldByName("SucursalCliente").SetAsString(sucursal);
        v.FieldByName("GrupoCliente").SetAsInteger(5);
        v.Post();
    }

    // A movement of this month at this branch for customer 77 of `sucursal`.
    void Compra(int id, double cantidad, double importe, const QString& sucursal = "001",
                const QString& tipo = "V", const QString& componente = "N")
    {
        // Header and detail are joined by the id, so a test passes a new one for each call. Units
        // sold are negative with a positive amount; a return has both signs reversed.
        Ejecuta(QString("insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, "
                        "fecha_hora_movim, num_cliente, sucursal_cliente) values (%1,'001',%2,"
                        "now(),77,%3)")
                    .arg(id)
                    .arg(data::Quote(tipo), data::Quote(sucursal)));
        Ejecuta(QString("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, "
                        "codigo_articulo, es_un_componente, cantidad, total_neto) values "
                        "(%1,'001',1,'1001',%2,%3,%4)")
                    .arg(id)
                    .arg(data::Quote(componente))
                    .arg(cantidad)
                    .arg(importe));
    }

    // The sale of `unidades` of 1001 is let through, or refused with `aviso`.
    void Verifica(double unidades, const QString& aviso)
    {
        // The line of the previous check must go, or its units would add to this one's.
        venta->DataGridVenta->EmptyDataSet();
        Renglon("1001", unidades, 6.5);
        data::DataSet& g = *venta->DataGridVenta;
        g.Edit();
        g.FieldByName("CodCate2").SetAsString("02");
        g.Post();
        Script script;
        // An answer is queued only where a refusal is expected.
        if (!aviso.isEmpty())
            script.Modal(1);
        EXPECT_EQ(ValidaLimitesGrupoCliente(), aviso.isEmpty()) << unidades;
        QStringList avisos = Avisos(script);
        avisos.replaceInStrings("\r\n", "\n");
        QString esperado = aviso;
        EXPECT_EQ(avisos, aviso.isEmpty() ? QStringList() : QStringList{esperado.replace("\r\n", "\n")})
            << unidades;
    }
};

TEST_F(LimitesGrupo, UnitsOfTheMonthCountThisSale)
{
    const QString limitados = "MAYOREO\r\n limitados a 10 unidades por mes";
    Compra(1, -7, 45.5);
    // kit components and operations of kinds M and J never count
    Compra(2, -50, 300, "001", "V", "S");
    Compra(3, -50, 300, "001", "M");
    Compra(4, -50, 300, "001", "J");
    // 7 bought and 3 now make 10: reaching the limit is allowed, and 11 is refused.
    Verifica(3, "");
    Verifica(4, limitados);
    // a return of this month lowers what was bought
    Compra(5, 2, -13);
    // 7 less 2 returned leaves 5, so 5 more still fit.
    Verifica(5, "");
    Verifica(6, limitados);
    // a limit of 0 never refuses
    Ejecuta("update clientes_grupos set limite_unidades=0 where num_grupo=5");
    Verifica(100, "");
}

TEST_F(LimitesGrupo, ACustomerOfAnotherBranchHasHisMonthCounted)
{
    Cliente(77, "002");
    Compra(1, -7, 45.5, "002");
    Compra(2, -7, 45.5, "001");   // another customer 77, of this branch
    // 7 of branch 002 and 3 make 10; had both customers been counted, 17 would be refused.
    Verifica(3, "");
    Verifica(4, "MAYOREO\r\n limitados a 10 unidades por mes");
}

TEST_F(LimitesGrupo, AnAmountLimitOnAnAxisGivesItsThreeLines)
{
    // Without the units limit off, 7 and 8 units would already be refused.
    Ejecuta("update clientes_grupos set limite_unidades=0, limite_impo_categ2=100 where "
            "num_grupo=5");
    Ejecuta("update articulos_maestro set cod_cate2='02' where cod_articulo='1001'");
    Compra(1, -7, 45.5);
    Verifica(8, "");   // 45.50 + 52.00
    // 45.50 + 58.50 is 104, over 100.
    Verifica(9, "MAYOREO\r\n limitados por FAMILIA\r\n a " +
                    FormateaNumero(gFormatoMoneda, 100).trimmed() + " por mes");
}
