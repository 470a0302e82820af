// Sales by employee and commissions by category on small sets of lines:
// net and commission with and without taxes in the price, the salespeople
// with commission only, shares of a zero total, the layaway advances of
// the branch range, the type grid's key rule, and the one credit rule of
// the three commission layouts over the receivable's states.
#include <QTableView>
#include <QTest>

#include "Especiales.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"

namespace {

using test::RepEspecial;

// Gives each of the three users a role: C1 is the cashier of every cut, V1 sells with 10 %
// commission and V2 with none. Venta ties a movement to C1 and to the salesperson passed in, so
// the same rows serve both the cashier and the salesperson listings.
class Empleados : public RepEspecial {
protected:
    void SetUp() override
    {
        RepEspecial::SetUp();
        if (!dm)
            return;
        // The base SetUp does not empty movimientos_tipos, so the type is added only where it is
        // missing.
        Ejecuta("insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) "
                "select 'V01','VENTA','V' from dual where not exists (select * from "
                "movimientos_tipos where codigo_movimiento='V01')");
        Ejecuta("insert into fun_usuarios (clave_usuario,nombre,porcentaje_comision) values "
                "('C1','CAJERA',0),('V1','VENDEDORA',10),('V2','VENDEDOR',0)");
        Ejecuta("insert into articulos_maestro (cod_articulo,descripcion_larga,cod_cate1) values "
                "('A1','ASPIRINA','D1')");
    }
    // A movement of one line, cut on that day at 21:00.
    void Venta(int id, const QString& sucursal, const QString& vendedor, double cantidad,
               double neto, double iva, const QString& dia = "2024-03-05")
    {
        // The day fills both places marked %3, and the arguments follow the numbers in the text:
        // branch, day, salesperson.
        Ejecuta(QString("insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,"
                        "fecha_hora_movim,cod_movimiento,fecha_hora_corte,cajero_corte,cod_vendedor,"
                        "num_cliente,sucursal_cliente) values (%1,'%2','V','%3 10:00:00','V01',"
                        "'%3 21:00:00','C1','%4',1,'001')")
                    .arg(id).arg(sucursal, dia, vendedor));
        Ejecuta(QString("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,"
                        "codigo_articulo,es_un_componente,cantidad,total_neto,valor_iva,valor_ieps) "
                        "values (%1,'%2',1,'A1','N',%3,%4,%5,0)")
                    .arg(id).arg(sucursal).arg(cantidad).arg(neto).arg(iva));
    }
};

TEST_F(Empleados, SalespeopleWithCommissionAndTheirNetWithoutTaxes)
{
    // Prices include tax here, so V1 nets 116 - 16 = 100 less 58 - 8 = 50 for the return, which
    // leaves 50 and a commission of 5.00. Units cancel to 0 while both movements count. V2 sells
    // too but has no percentage, so V1 holds 100 % of the listed net.
    Venta(1, "001", "V1", -1, 116, 16);
    Venta(2, "001", "V2", -1, 58, 8);
    Venta(3, "001", "V1", 1, -58, -8);   // a return lowers units and commission
    Abre("empleados", QDate(2024, 3, 1), QDate(2024, 3, 31));
    Opcion("rgpTipoEmpleado", 1);
    EXPECT_EQ(Hijo<QComboBox>("cmbTipoEmpleadoIni")->count(), 1);   // only V1 has a percentage
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Lineas({"VENDEDOR"}),
              QStringList{"V1 VENDEDORA 10.00 5.00 2 0 0.00 58.00 58.00 0.00 50.00 100.00"});
    EXPECT_TRUE(Texto().contains("Vendedor: Todos"));

    // prices without tax: the net is total_neto and the total adds the taxes
    Ejecuta("update generales set precios_con_impuesto_incluido = 'N'");
    // The update touches only the table; the settings are loaded again so that the next run works
    // with them.
    dm->CargaGenerales();
    // Without the return one sale is left: net 116, commission 11.60 and total 116 + 16 = 132. The
    // window stays open and keeps the option chosen above.
    Ejecuta("delete from movimientos_maestro where id_movimiento = 3");
    Ejecuta("delete from movimientos_detalle where id_movimiento = 3");
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Lineas({"VENDEDORA"}),
              QStringList{"V1 VENDEDORA 10.00 11.60 1 1 100.00 132.00 132.00 0.00 116.00 100.00"});
}

TEST_F(Empleados, ZeroNetsGiveZeroSharesAndAdvancesFollowTheBranchRange)
{
    // Units without money: the total shows 30 units at 100.00 % of units, while the share of a
    // zero net has to print 0.00.
    Venta(1, "001", "V1", -30, 0, 0);
    Venta(2, "002", "V2", 0, 0, 0);
    Abre("empleados", QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_TRUE(Acepta().isEmpty());
    // no net at all: no division by zero, and no advances: blank labels
    EXPECT_EQ(Lineas({"TOTAL GENERAL"}),
              QStringList{"TOTAL GENERAL 0.00 2 30 100.00 0.00 0.00 0.00 0.00 0.00"});
    EXPECT_FALSE(Texto().contains("Anticipo por Apartados"));

    Ejecuta("insert into apartados_maestro (num_apartado,estatus) values (1,'P')");
    // Two advances of one layaway paid in different branches. All branches give 100 + 40 = 140,
    // and the range 002 to 003 leaves 40, which is also the gross total because the sale in 002 is
    // worth zero.
    Ejecuta("insert into apartados_pagos (num_apartado,id_pago,importe_pago,sucursal,"
            "fecha_hora_corte) values (1,1,100,'001','2024-03-10 21:00:00'),"
            "(1,2,40,'002','2024-03-11 21:00:00')");
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Lineas({"Anticipo"}), QStringList{"Anticipo por Apartados 140.00"});
    Marca("cbxTodosSucursal", false);
    Elige("cmbSucursalIni", "002");
    Elige("cmbSucursalFin", "003");
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Lineas({"Anticipo", "Total Movimientos Brutos"}),
              (QStringList{"Anticipo por Apartados 40.00", "Total Movimientos Brutos 40.00"}));
}

TEST_F(Empleados, TypeGridKeepsTheKeyRuleOnly)
{
    Abre("empleados", QDate(2024, 3, 1), QDate(2024, 3, 31));
    QTableView* grid = forma->dbgTiposMovimiento;
    // visualRect answers in viewport coordinates, and an item view takes its mouse events there,
    // so the click goes to the viewport while the key goes to the grid.
    const QRect fila = grid->visualRect(grid->model()->index(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, fila.center());
    // Clicking a row must leave the box ticked; only the Control key below clears it.
    EXPECT_TRUE(forma->cbxTipoMovimiento->isChecked());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(forma->cbxTipoMovimiento->isChecked());
}

TEST_F(Empleados, SqlServerTextKeepsItsFormWithWideDecimals)
{
    Abre("empleados", QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Switched after the window is open and put back before the checks. The sentence is only built
    // and compared as text, never run, as the tests work on a MySQL database.
    gTipoBaseDatos = 0;
    QString desde;
    const QString sql = reportes::BuscaReporte("empleados")->tabla().armaSentencia(*forma, desde);
    gTipoBaseDatos = 1;
    EXPECT_TRUE(sql.startsWith("set dateformat ymd")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("SUM (total_neto + valor_descuentos + ")) << sql.toStdString();
    // The blank before the bracket belongs to the expected text. decimal(18,2) leaves room for
    // totals that decimal(10,2), limited to 99,999,999.99, could not hold.
    EXPECT_TRUE(sql.contains("Convert(decimal(18,2),round(SUM(total_neto ),2))"));
    EXPECT_FALSE(sql.contains("decimal(10,2)"));
}

TEST_F(Empleados, PdfOfTheEmployeeLayout)
{
    // No employee type is chosen, so the sale is listed under its cashier C1 and not under V1.
    Venta(1, "001", "V1", -1, 116, 16);
    Abre("empleados", QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_TRUE(Acepta().isEmpty());
    // Runs of blanks and line breaks become one blank, so a phrase is found however the PDF splits
    // it.
    const QString pdf = TextoPdf().simplified();
    for (const char* texto : {"Reporte de ventas por empleado", "Cajero: Todos", "CAJERA",
                              "TOTAL GENERAL", "Hoja: 1"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(texto))) << texto << "\n" << pdf.toStdString();
}

// --- commissions by category ---------------------------------------------------

class Comisiones : public Empleados {
protected:
    void SetUp() override
    {
        Empleados::SetUp();
        if (!dm)
            return;
        // Profile for the commission tests; the base TearDown sets the usual one again.
        gCodigoPerfilCliente = "001";
        // D1 is the category Empleados gives to article A1, so its 5 % applies to each line sold.
        Ejecuta("insert into categorias_maestro (cod_definicion,cod_categoria,descripcion,comision) "
                "values ('1','D1','FARMACIA',5)");
        Ejecuta("insert into clientes (numero_cliente,sucursal,nombre) values (1,'001','PUBLICO')");
        // one sale paid, one on credit still open, one in cash
        Venta(1, "001", "V1", -1, 116, 16);
        // The nets are 100, 200 and 400, each double the last, so a commission total tells which
        // sales were counted: 5, 10 and 20.
        Venta(2, "001", "V1", -2, 232, 32);
        Venta(3, "001", "V1", -4, 464, 64);
        // Sale 1 has a receivable in status C, paid, and sale 2 one in status P, open. Sale 3 has
        // none and so counts as cash.
        Ejecuta("insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,"
                "id_movim_opera,estatus) values ('001',1,'001',1,'C'),('001',1,'001',2,'P')");
    }
    // The commission total of the run.
    QString Total()
    {
        // The layouts spell the total line in two ways. The last match is used and its last word
        // is the commission; without a match the empty string fails the comparison.
        const QStringList t = Lineas({"Total general", "Total General"});
        return t.isEmpty() ? QString() : t.last().section(' ', -1);
    }
};

TEST_F(Comisiones, OpenCreditEarnsNothingInEveryLayout)
{
    Abre("comisiones", QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_TRUE(Hijo<QCheckBox>("chbConsiderarCredito")->isEnabled());   // receivables found
    ASSERT_TRUE(Hijo<QCheckBox>("chbConsiderarCredito")->isChecked());
    // articles, categories, documents: 5 % of 100 (paid) + 400 (cash), not of 200
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Total(), "25.00") << Texto().toStdString();
    // Moves from the article layout to categories alone; the two marks after the next check give
    // documents with articles.
    Marca("cbxDesglosaArticulo", false);
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Total(), "25.00") << Texto().toStdString();
    Marca("cbxDesglosaArticulo", true);
    Marca("cbxDesglosaDocumento", true);
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Total(), "25.00") << Texto().toStdString();

    // the receivable paid: full commission
    Ejecuta("update clientes_cobrar_maestro set estatus = 'C'");
    ASSERT_TRUE(Acepta().isEmpty());
    // With sale 2 paid the base is 100 + 200 + 400 = 700, and 5 % of it is 35.
    EXPECT_EQ(Total(), "35.00");
}

TEST_F(Comisiones, WithoutTaxInPricesTheCreditRuleTakesTheSameNet)
{
    Ejecuta("update generales set precios_con_impuesto_incluido = 'N'");
    dm->CargaGenerales();
    Abre("comisiones", QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The first run, with the rule off, sets the reference. With the receivables then deleted
    // every sale is cash, so turning the rule on must give the same total.
    Marca("chbConsiderarCredito", false);
    ASSERT_TRUE(Acepta().isEmpty());
    const QString sinRegla = Total();
    Ejecuta("delete from clientes_cobrar_maestro");
    Marca("chbConsiderarCredito", true);
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Total(), sinRegla);
    // With tax outside the price the net is total_neto itself: 116 + 232 + 464 = 812, and 5 % of
    // that is 40.60.
    EXPECT_EQ(sinRegla, "40.60");

    Marca("chbPorcentajeEmpleado", true);
    ASSERT_TRUE(Acepta().isEmpty());
    // The column titles take two printed lines, and mid keeps those and drops later matches.
    EXPECT_EQ(Lineas({"%Comision", "Empleado"}).mid(0, 2),
              (QStringList{"Código Artículo Unidades Mov. netos sin %Comision Total",
                           "impuestos Empleado Comision"}))
        << Texto().toStdString();
    // The 10 % of V1 replaces the 5 % of the category: 81.20 on the same 812.
    EXPECT_EQ(Total(), "81.20");
}

TEST_F(Comisiones, DocumentsWithoutArticlesPrintTheirFootersOnly)
{
    Abre("comisiones", QDate(2024, 3, 1), QDate(2024, 3, 31));
    Marca("cbxDesglosaDocumento", true);
    Marca("cbxDesglosaArticulo", false);
    EXPECT_FALSE(Hijo<QCheckBox>("cbxDesglosarAtributos")->isChecked());
    ASSERT_TRUE(Acepta().isEmpty());
    // ASPIRINA is searched for but not expected, which proves that no article line is printed. The
    // open credit keeps its net of 200 in the 700 and only its commission is zero, so the total is
    // 5 + 0 + 20 = 25.
    EXPECT_EQ(Lineas({"Id.Mov", "Total VENDEDORA", "Total general", "ASPIRINA"}),
              (QStringList{"05 Mar 2024 Total Id.Mov 1 PUBLICO Credito Pagado 1 100.00 5.00",
                           "05 Mar 2024 Total Id.Mov 2 PUBLICO Credito Sin Pagar 2 200.00 0.00",
                           "05 Mar 2024 Total Id.Mov 3 PUBLICO Pagado 4 400.00 20.00",
                           "Total VENDEDORA 7 700.00 25.00", "Total general 7 700.00 25.00"}))
        << Texto().toStdString();
}

} // namespace
