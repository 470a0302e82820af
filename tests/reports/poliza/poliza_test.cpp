// The daily accounting entry apart from its window: percentage transfers,
// the income entry of a seeded day against a hand-computed table, balancing
// within and beyond the rounding limit, a day without sales, purchases
// through an "IO" account, saving and restoring with partials (and a save
// failing half-way), wallet redemptions under profile 002, and the three
// export layouts.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/data/DataSet.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "core/search/CvnCatUtilerias.h"
#include "reports/CvnPolizaContable.h"
#include "reports/CvnPolizaExporta.h"
#include "tests/reports/ModuloReporte.h"
#include "tests/reports/poliza/FixturaPoliza.h"

namespace {

using namespace poliza_prueba;

// TransfiereCuenta works on the amount passed by reference: it adds the shares to the destination
// accounts in cuentasTemp and leaves what the account keeps in that variable. The first part calls
// it one account at a time; the last part goes through AcumulaCuenta and AplicaTransferencias,
// where a destination may pass its share on.
TEST_F(Poliza, TransfersTakeTheShareOnTopOrContainedAndChainInOnePass)
{
    Cuenta("T1", "DESTINO UNO", "A", "I", "001");
    // T2 has a rule of its own, 50 % to T3. The direct calls below leave it alone, so T2 still
    // shows its whole 16.00 there; it takes effect once AplicaTransferencias runs over all the
    // accounts.
    Cuenta("T2", "DESTINO DOS", "A", "I", "001", "T3", 50, {}, 0, "D");
    Cuenta("T3", "DESTINO TRES", "A", "I", "001");
    Cuenta("DD", "DIRECTA", "A", "I", "001", "T1", 10, "T2", 16, "D");
    Cuenta("II", "INCLUIDA", "A", "I", "001", "T1", 10, "T2", 16, "I");
    Cuenta("ZZ", "SOLO SEGUNDA", "A", "I", "001", {}, 0, "T2", 30, "D");
    // branch 002 has the same number with another rule: it must not count
    Cuenta("DD", "DIRECTA 2", "A", "I", "002", "T1", 50, {}, 0, "D");

    auto p = Nueva();
    double a = 1000;
    // Type "D" takes the first share from the full amount and the second from the first share: 10
    // % of 1000 is 100, 16 % of that 100 is 16, and 1000 - 100 - 16 leaves 884.
    p->TransfiereCuenta("D", "A", "DD", a);
    EXPECT_DOUBLE_EQ(a, 884.00);
    EXPECT_DOUBLE_EQ(p->cuentasTemp.at("T1").importe, 100.00);
    EXPECT_DOUBLE_EQ(p->cuentasTemp.at("T2").importe, 16.00);

    // cuentasTemp accumulates, so T1 and T2 would still hold the shares of the previous case. The
    // amount is set to 1000 again for the same reason, since the call has reduced it.
    p->LimpiaDatos();
    a = 1000;
    // Type "I" treats the shares as contained in the amount and takes them out one after the
    // other: 1000 / 1.10 is 909.09, so T1 gets 90.91; 909.09 / 1.16 is 783.70, so T2 gets 125.39.
    // The three parts add up to 1000 again.
    p->TransfiereCuenta("I", "A", "II", a);
    EXPECT_DOUBLE_EQ(a, 783.70);
    EXPECT_DOUBLE_EQ(p->cuentasTemp.at("T1").importe, 90.91);
    EXPECT_DOUBLE_EQ(p->cuentasTemp.at("T2").importe, 125.39);

    p->LimpiaDatos();
    a = 1000;
    p->TransfiereCuenta("D", "A", "ZZ", a);   // t2 is a share of t1 = 0
    EXPECT_DOUBLE_EQ(a, 1000);

    // DD gives T2 16.00, whose 50 % goes on to T3 in the same pass
    p->LimpiaDatos();
    // The second call adds nothing, but comes with another name and the opposite side. The account
    // must keep the name and the side of its first call, as the "A DD" line and the name check
    // below show.
    p->AcumulaCuenta("DD", "DIRECTA", 1000, "A");
    p->AcumulaCuenta("DD", "OTRO NOMBRE", 0, "C");
    p->AplicaTransferencias();
    EXPECT_EQ(p->cuentasTemp.at("DD").nombre, "DIRECTA");
    // Of the 16.00 that reach T2, half stays and half goes on to T3. The four lines add up to the
    // 1000 accumulated, so a chained transfer neither loses nor creates money.
    EXPECT_EQ(Lineas(*p), (QStringList{"A DD 884.00", "A T1 100.00", "A T2 8.00", "A T3 8.00"}));
}

// The whole income entry is compared with a table worked out by hand from the seeded day, then its
// totals, its partials and the advances table. The second half changes the chart of branch 002 and
// expects the entry of 001 to come out the same.
TEST_F(Poliza, IncomeEntryOfTheDayBalancesAndIgnoresTheOtherBranchChart)
{
    auto p = Nueva();
    // The advances table gets its name before generating, because GeneraPoliza fills the table of
    // that name and the query below reads it back by the same name.
    NombreTablaTemporal("tmp_reporte_anticipos_", p->tablaAnticipos);
    p->GeneraPoliza();
    // charges: cash 279.40 - pick-up 20, cards 46, the credit sale 80, 10
    // dollars at 20, the order advance applied at delivery 29, cost 60;
    // credits: sales 150 + 80 + 200 + 29, customer payments 30 + 15, layaway
    // advance 58, order advance 46.40, inventory 60, surplus 10 - shortage 4
    const QStringList esperado{"C 1101 259.40", "C 1102 46.00",  "C 1103 80.00",
                               "C 1104 200.00", "C 2106. 29.00", "C 5101 60.00",
                               "A 1151 60.00",  "A 2101 45.00",  "A 2105 58.00",
                               "A 2106 46.40",  "A 4101 459.00", "A 6101 6.00"};
    // Each side adds up to 674.40. Account 2106 has movements on both sides, 29.00 applied and
    // 46.40 received; the charge carries a trailing dot that tells it from the credit of the same
    // number.
    EXPECT_EQ(Lineas(*p), esperado) << p->errores.join("\n").toStdString();
    EXPECT_TRUE(p->errores.isEmpty()) << p->errores.join("\n").toStdString();
    EXPECT_EQ(p->estado, QString::fromUtf8("Póliza generada."));
    EXPECT_DOUBLE_EQ(p->TipoCambio(), 20);
    EXPECT_DOUBLE_EQ(p->totalCargos, 674.40);
    EXPECT_DOUBLE_EQ(p->totalAbonos, 674.40);
    // the credit sale and the customer payments per customer (an unknown
    // customer keeps the blank sub-account)
    EXPECT_EQ(Parciales(*p), (QStringList{"1103|1103-08|CLIENTE OCHO|C|80.00",
                                          "2101| |ABONO CLIENTE 9|A|15.00",
                                          "2101|2101-07|CLIENTE SIETE|A|30.00"}));
    // the advances table: received and applied per operation and article
    data::Query q(dm->Conexion0());
    q.SetSQL("select cod_movimiento, cod_articulo, cantidad, iva_anticipo_aplicado, "
             "total_anticipo_aplicado, iva_anticipo_recibido, total_anticipo_recibido from "
             + p->tablaAnticipos + " order by cod_movimiento, cod_articulo");
    ASSERT_TRUE(q.Open());
    QStringList anticipos;
    for (q.First(); !q.Eof(); q.Next()) {
        QString fila = q.Fields(0).AsString() + "|" + q.Fields(1).AsString();
        // Columns 2 to 6 are the quantity and the four amounts. Fixed two decimals keep the
        // comparison independent of how the database gives back its numbers.
        for (int i = 2; i < 7; ++i)
            fila += "|" + QString::number(q.Fields(i).AsFloat(), 'f', 2);
        anticipos << fila;
    }
    // Advances received are positive and advances applied negative. The received totals 58.00 and
    // 46.40 are the credits of 2105 and 2106 above, and the 29.00 applied is the charge "2106.";
    // the tax columns are part of their totals, 8.00 within 58.00 for example.
    EXPECT_EQ(anticipos, (QStringList{"APA|ABR|1.00|0.00|0.00|8.00|58.00",
                                      "ORD|REP1|2.00|-4.00|-29.00|6.40|46.40"}));
    Ejecuta("drop table " + p->tablaAnticipos);

    // branch 002's chart (same numbers, other names and a transfer) changes nothing
    Ejecuta("update cuentas_contables set cuenta_transfiere1='1151', ptje_transfiere1=50, "
            "tipo_transferencia='D' where sucursal='002'");
    // A new entry object reads the chart after the update. If the rule of branch 002 were taken,
    // half of some amounts would move to 1151 and the lines would differ.
    auto otra = Nueva();
    otra->GeneraPoliza();
    EXPECT_EQ(Lineas(*otra), esperado);
    // Lineas shows numbers and amounts but no names, and both branches use the same numbers. The
    // name in the first row is what tells that the chart of 001 was read.
    otra->cuentas.First();
    EXPECT_EQ(otra->cuentas.FieldByName("nombre_c").AsString(), "CAJA");
}

TEST_F(Poliza, TransferBetweenBranchesSharingAnAccountCreditsItAndChargesItWithADot)
{
    // The same transfer is generated as seen from each of the two branches, and both must give the
    // same two lines. One account stands on both sides, so the charge takes the trailing dot, as
    // 2106 does in the income entry.
    for (const char* suc : {"001", "002"}) {
        auto p = Nueva('N', suc);
        p->GeneraPoliza();
        EXPECT_EQ(Lineas(*p), (QStringList{"C 1301. 500.00", "A 1301 500.00"})) << suc;
        EXPECT_TRUE(p->errores.isEmpty()) << p->errores.join("\n").toStdString();
    }
    // a destination without an inter-branch account is named in the memo
    Ejecuta("update sucursales set cuenta_poliza='' where id_sucursal='002'");
    // An entry generated before the update would still hold the old account, so another one is
    // made. Here contains compares whole memo lines, so the text must match exactly, though other
    // lines may stand beside it.
    auto p = Nueva('N');
    p->GeneraPoliza();
    EXPECT_TRUE(p->errores.contains("No existe cuenta de intercambio para la sucursal destino 002"))
        << p->errores.join("\n").toStdString();
}

// Differences below 5.00 are booked and a difference of 5.00 or more is left as it is with a memo
// line. The two halves stand on each side of that limit, at 4.99 and at 5.00.
TEST_F(Poliza, BalancingUpToTheLimitAndTheMemoBeyondIt)
{
    auto p = Nueva();
    // LocalizaCuentasEspeciales fills the special accounts, the rounding one among them, from the
    // chart. Tests that call single steps instead of GeneraPoliza must run it first, or
    // CuadraPoliza has no account to book to.
    p->LocalizaCuentasEspeciales();
    p->ColocaCuenta(false, "1101", 104.99, "CAJA", "C");
    p->ColocaCuenta(false, "4101", 100.00, "VENTAS ROPA", "A");
    // With true the difference is booked as well as measured. Charges exceed credits by 104.99 -
    // 100.00, so 4.99 goes to the credit side on account 6201 and the credit total rises to
    // 104.99.
    p->CuadraPoliza(true);
    EXPECT_EQ(Lineas(*p), (QStringList{"C 1101 104.99", "A 4101 100.00", "A 6201 4.99"}));
    EXPECT_DOUBLE_EQ(p->totalAbonos, 104.99);
    EXPECT_TRUE(p->errores.isEmpty());

    p->LimpiaDatos();
    p->ColocaCuenta(false, "1101", 105.00, "CAJA", "C");
    p->ColocaCuenta(false, "4101", 100.00, "VENTAS ROPA", "A");
    p->CuadraPoliza(true);
    EXPECT_EQ(Lineas(*p).size(), 2);
    // The difference is charges minus credits, positive here because the charges are higher. With
    // more credits than charges the same text carries a minus sign.
    EXPECT_EQ(p->errores, QStringList{QString::fromUtf8("La póliza no cuadra: diferencia de 5.00")});

    // a line with no side is not lost silently
    p->errores.clear();
    // A side that is neither "C" nor "A" is refused: the call returns false and leaves one memo
    // line, so the caller can tell that the amount is in neither column.
    EXPECT_FALSE(p->ColocaCuenta(false, "9999", 1, "SIN LADO", "X"));
    EXPECT_EQ(p->errores.size(), 1);
}

TEST_F(Poliza, BalancingOntoTheCombinedAccountLeavesTheGridBalanced)
{
    // without a rounding account the difference goes to FALTANTE/SOBRANTE;
    // its line may stand on either side, the grid must balance either way
    Ejecuta("delete from cuentas_contables where cuenta_poliza='6201'");
    // Each case places 6101 with 1.00 on the side given before balancing, so the difference must
    // be merged into a line that already exists. The expected lines are in the order Lineas gives
    // them, charges first.
    struct Caso {
        const char* lado6101;
        double cargos, abonos;
        QStringList esperado;
    };
    // First case: 100.00 against 99.50 + 1.00 is 0.50 short on the charges, so the credit 6101
    // falls to 0.50. Second: 101.03 against 100.00 raises it to 2.03. Third: 101.03 + 1.00 against
    // 100.00 is 2.03 too much, and a charge of 1.00 - 2.03 becomes -1.03.
    const Caso casos[] = {
        {"A", 100.00, 99.50, {"C 1101 100.00", "A 4101 99.50", "A 6101 0.50"}},
        {"A", 101.03, 99.00, {"C 1101 101.03", "A 4101 99.00", "A 6101 2.03"}},
        {"C", 101.03, 100.00, {"C 1101 101.03", "C 6101 -1.03", "A 4101 100.00"}},
    };
    for (const Caso& k : casos) {
        auto p = Nueva();
        p->LocalizaCuentasEspeciales();
        // If a rounding account were still found, the difference would go there and the cases
        // would no longer exercise the combined account.
        ASSERT_TRUE(p->especiales.redondeo.isEmpty());
        p->ColocaCuenta(false, "1101", k.cargos, "CAJA", "C");
        p->ColocaCuenta(false, "4101", k.abonos, "VENTAS ROPA", "A");
        p->ColocaCuenta(false, "6101", 1.00, "FALTANTE/SOBRANTE", k.lado6101);
        p->CuadraPoliza(true);
        EXPECT_EQ(Lineas(*p), k.esperado) << k.lado6101 << " " << k.cargos;
        EXPECT_DOUBLE_EQ(p->totalCargos, p->totalAbonos);
        // The first call changes a line after adding up the sides. Calling again with false adds
        // up the grid without booking, which shows whether the totals reported and the lines
        // agree.
        p->CuadraPoliza(false);   // the totals the grid really holds
        EXPECT_DOUBLE_EQ(p->totalCargos, p->totalAbonos) << k.lado6101 << " " << k.cargos;
        EXPECT_TRUE(p->errores.isEmpty());
    }
}

TEST_F(Poliza, ACashierWithSurplusAndShortageInOneCutGetsOnePartialOfTheNet)
{
    // cashier C1 delivers 10 more cash and 4 fewer card pesos: the combined
    // line is 6 and so must be the cashier's partial
    Cuenta("6101-01", "CAJERO UNO F/S", "A", "I", "001");
    Ejecuta("delete from fun_usuarios where clave_usuario='C1'");
    // Surplus and shortage of this cashier point to the same sub-account. That is the case where
    // two partials, 10 and -4, could be written for one cut instead of one.
    Ejecuta("insert into fun_usuarios (clave_usuario,nombre,cuenta_sobrante,cuenta_faltante) "
            "values ('C1','CAJERO UNO','6101-01','6101-01')");
    auto p = Nueva();
    p->LocalizaCuentasEspeciales();
    p->GeneraFaltantesSobrantes();
    // The count is asserted before at() is used, because at() throws on an account that is absent
    // and would end the test with an exception instead of a readable failure.
    ASSERT_EQ(p->cuentasTemp.count("6101"), 1u);
    EXPECT_DOUBLE_EQ(p->cuentasTemp.at("6101").importe, 6.00);
    EXPECT_EQ(Parciales(*p), QStringList{"6101|6101-01|CAJERO UNO F/S|A|6.00"});
}

TEST_F(Poliza, ALayawayWithoutTotalIsAMemoLineAndBooksNoAdvance)
{
    // both branches' layaways at 0: only this branch's payment is named
    Ejecuta("update apartados_maestro set total_apartado=0");
    auto p = Nueva();
    p->LocalizaCuentasEspeciales();
    p->GeneraAnticiposApartados();
    // The whole list is compared, not just searched: a line for the layaway of the other branch,
    // whose total is 0 too, would make it fail.
    EXPECT_EQ(p->errores, QStringList{"El apartado 1 tiene total 0; su pago no se distribuye como anticipo"});
    EXPECT_TRUE(p->cuentasTemp.empty());
    // with its total the same payment is the advance
    Ejecuta("update apartados_maestro set total_apartado=116 where num_apartado=1");
    // A second entry object keeps the memo line and the accounts of the first attempt out of this
    // one. Its 58.00 is the amount that account 2105 has in the full income entry.
    auto q = Nueva();
    q->LocalizaCuentasEspeciales();
    q->GeneraAnticiposApartados();
    EXPECT_TRUE(q->errores.isEmpty()) << q->errores.join("\n").toStdString();
    ASSERT_EQ(q->cuentasTemp.size(), 1u);
    EXPECT_DOUBLE_EQ(q->cuentasTemp.at("2105").importe, 58.00);
}

TEST_F(Poliza, DayWithoutSalesReportsBothSidesAndAnUnknownTender)
{
    Ejecuta("delete from movimientos_maestro");
    Ejecuta("delete from cortes_detalle");
    // Of the deliveries only the card one stays, and the next statement gives it the code XYZ.
    // Nothing is left that could be charged, yet there is a tender to report as unknown.
    Ejecuta("delete from cortes_entregas where sigla_pago<>'TAR'");
    Ejecuta("update cortes_entregas set sigla_pago='XYZ' where sigla_pago='TAR'");
    // a sale of a department without income account
    Ejecuta("insert into categorias_maestro (cod_definicion,cod_categoria,descripcion,"
            "cuenta_ingresos) values ('1','SIN','SIN CUENTA','')");
    Ejecuta("insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,fecha_hora_movim,"
            "fecha_hora_corte) values (5,'001','V','2010-12-31 10:00:00','2010-12-31 20:00:00')");
    // In a sale the quantity is negative and the total positive; a purchase has them the other way
    // round, as the purchases test shows. The department SIN exists but has no income account, so
    // the 25 cannot be credited anywhere.
    Ejecuta("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,cod_depto,"
            "codigo_articulo,cantidad,total_neto) values (5,'001',1,'SIN','X',-1,25)");
    auto p = Nueva();
    // An entry with memo lines for both sides returns false. The tender line begins with two
    // spaces, and as contains looks for a whole line they are part of what is checked.
    EXPECT_FALSE(p->GeneraPoliza());
    EXPECT_TRUE(p->errores.contains("No existen movimientos de ABONO para la fecha seleccionada."));
    EXPECT_TRUE(p->errores.contains("No existen movimientos de CARGO para la fecha seleccionada."));
    EXPECT_TRUE(p->errores.contains("  Sigla Pago: XYZ"));
    EXPECT_TRUE(p->errores.contains(QString::fromUtf8("Movimientos sin cuentas asignadas en categorías:")))
        << p->errores.join("\n").toStdString();
}

// Redemptions are charged only under profile 002 and only to the creditors'
// charge account: a credit-side account of that name does not take them.
TEST_F(Poliza, RedemptionsNeedProfile002AndTheCreditorsChargeAccount)
{
    Ejecuta("insert into movimientos_monedero (id_movimiento,sucursal,fecha,id_monedero,"
            "nombre_opera,importe,saldo) values "
            "(1,'001','2010-12-31 16:00:00','T1','REDENCION',-30,0)");
    // Same name as the creditors' charge account but on the credit side. It is there from the
    // first case on, so a search by name alone would find it and charge 2202.
    Cuenta("2202", "ACREEDORES OLVENTO", "A", "I", "001");
    const struct {
        bool perfil002, cuentaCargo, linea;
    } casos[] = {{true, false, false}, {false, true, false}, {true, true, true}};
    // The charge account is created once and stays for the later cases. The case without it must
    // therefore come first, and the flag keeps the third case from inserting it a second time.
    bool creada = false;
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.perfil002 << c.cuentaCargo);
        if (c.cuentaCargo && !creada) {
            Cuenta("2201", "ACREEDORES OLVENTO", "C", "I", "001");
            creada = true;
        }
        auto p = Nueva();
        p->opciones.perfil002 = c.perfil002;
        p->GeneraPoliza();
        const QStringList l = Lineas(*p);
        EXPECT_EQ(l.contains("C 2201 30.00"), c.linea) << l.join(", ").toStdString();
        EXPECT_FALSE(l.contains("C 2202 30.00")) << l.join(", ").toStdString();
    }
}

TEST_F(Poliza, SaveMergesPartialsRestoreBringsThemBackAndAFailedSaveKeepsTheStoredEntry)
{
    auto p = Nueva();
    p->ColocaCuenta(false, "1101", 100, "CAJA", "C");
    p->ColocaCuenta(false, "4101", 100, "VENTAS ROPA", "A");
    // Two partials for S1 must end up as one row of 40 + 20 = 60, and the second name is not a
    // reason to split them. The third has a blank sub-account.
    p->AcumulaParcial("4101", "S1", 40, "UNO", "A", {}, {});
    p->AcumulaParcial("4101", "S1", 20, "UNO BIS", "A", {}, {});   // same sub-account: one row
    p->AcumulaParcial("4101", " ", 40, "SIN SUBCUENTA", "A", {}, {});
    QString error;
    ASSERT_TRUE(p->GuardaPoliza(error)) << error.toStdString();

    data::Query q(dm->Conexion0());
    q.SetSQL("select numero_cuenta, numero_subcuenta, importe from cuentas_contables_movimientos "
             "order by numero_cuenta, numero_subcuenta");
    ASSERT_TRUE(q.Open());
    QStringList filas;
    for (q.First(); !q.Eof(); q.Next())
        filas << q.Fields(0).AsString() + "|" + q.Fields(1).AsString() + "|" + q.Fields(2).AsString();
    // The row with an empty sub-account is the account's own line. A partial with a blank
    // sub-account is stored as "." so that the two remain different rows of the same account.
    EXPECT_EQ(filas, (QStringList{"1101||100", "4101||100", "4101|.|40", "4101|S1|60"}));

    // restore without showing partials still loads them: a later save keeps them
    auto r = Nueva();
    r->opciones.parciales = false;
    ASSERT_TRUE(r->RecuperaPoliza());
    EXPECT_EQ(Lineas(*r), (QStringList{"C 1101 100.00", "A 4101 100.00"}));
    EXPECT_EQ(r->parciales.RecordCount(), 2);

    // the third insert fails: nothing changes and the error is returned
    r->SumaACuenta("1101", "CAJA", "C", 5);
    // The fault counts every statement of the save: the first deletes the stored entry and the
    // fourth is the third insert. By then the old rows are gone and two new ones are in, so only a
    // rollback can bring back the four rows.
    data::SetStatementFault(data::FailNthStatement(4, "fallo simulado"));
    EXPECT_FALSE(r->GuardaPoliza(error));
    // The fault is lifted before the check, since the query that counts the rows is a statement
    // too.
    data::SetStatementFault({});
    EXPECT_TRUE(error.contains("fallo simulado")) << error.toStdString();
    ASSERT_TRUE(q.Open());
    EXPECT_EQ(q.RecordCount(), 4);

    // The day and the branch have a stored entry, but of the income type. Restoring another type
    // must not find it.
    auto vacia = Nueva('O');
    EXPECT_FALSE(vacia->RecuperaPoliza());
}

TEST_F(Poliza, PurchasesCreditSuppliersPerDocumentThroughAnIOAccount)
{
    Ejecuta("delete from provedores_maestro");
    Cuenta("2201", "PROVEEDOR UNO", "A", "IO", "001");
    Cuenta("5201", "COMPRAS ROPA", "C", "O", "001");
    Ejecuta("update categorias_maestro set cuenta_compras='5201'");
    Ejecuta("insert into provedores_maestro (cod_provedor,nombre,cuenta_poliza) values "
            "('PR1','UNO','2201')");
    // Two documents of one supplier on one day: the entry has a single credit line for them, and
    // the breakdown by document appears in the partials.
    Ejecuta("insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,num_documento,"
            "fecha_hora_movim,fecha_hora_corte,cod_provedor) values "
            "(10,'001','M','1','2010-12-31 09:00:00','2010-12-31 09:00:00','PR1'),"
            "(11,'001','M','2','2010-12-31 09:30:00','2010-12-31 09:30:00','PR1')");
    // Purchase lines carry a negative total and a positive quantity. The entry books the amounts
    // as positive, 100 and 40, on the purchases account and on the supplier's.
    Ejecuta("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,cod_depto,"
            "codigo_articulo,cantidad,total_neto) values "
            "(10,'001',1,'ROP','CAM',5,-100),(11,'001',1,'ROP','CAM',2,-40)");
    auto p = Nueva('O');
    p->opciones.costosIncluyenImpuesto = true;
    p->opciones.doctosCredito = true;   // "Desglosar Doctos. Compra"
    p->GeneraPoliza();
    EXPECT_EQ(Lineas(*p), (QStringList{"C 5201 140.00", "A 2201 140.00"}))
        << p->errores.join("\n").toStdString();
    // one partial per purchase document on the supplier's account
    QStringList docs;
    for (p->parciales.First(); !p->parciales.Eof(); p->parciales.Next())
        docs << p->parciales.FieldByName("NumDocumento").AsString() + ":" +
                    p->parciales.FieldByName("CuentaBase").AsString() + ":" +
                    QString::number(p->parciales.FieldByName("ImporteParcial").AsFloat(), 'f', 2);
    // The order in which the partials are written is not part of what is checked, so they are
    // sorted before comparing.
    docs.sort();
    EXPECT_EQ(docs, (QStringList{"1:2201:100.00", "2:2201:40.00"}));

    QString desc, lado;
    EXPECT_TRUE(dmCorvanta->ExisteCuentaContable("2201", "001", "I", desc, lado));
    EXPECT_TRUE(dmCorvanta->ExisteCuentaContable("2201", "001", "O", desc, lado));
    EXPECT_FALSE(dmCorvanta->ExisteCuentaContable("2201", "001", "N", desc, lado));
    EXPECT_TRUE(dmCorvanta->ExisteCuentaContable("1101", "001", "I", desc, lado));
    // an account without a type letter serves income entries only
    Cuenta("7001", "SIN TIPO", "A", "", "001");
    EXPECT_TRUE(dmCorvanta->ExisteCuentaContable("7001", "001", "I", desc, lado));
    EXPECT_FALSE(dmCorvanta->ExisteCuentaContable("7001", "001", "O", desc, lado));
}

// The same four accounts go through the three layouts, chosen for their edge cases: a number with
// a trailing dot, a negative charge, an account with two partials that add up to it, and a line of
// 0. Charges and credits both come to 1224.50.
TEST_F(Poliza, ExportLayoutsByteForByte)
{
    auto p = Nueva();
    p->ColocaCuenta(false, "1101.", 1234.50, "CAJA", "C");
    p->ColocaCuenta(false, "5101", -10, "COSTO", "C");
    p->ColocaCuenta(false, "4101", 1224.50, "VENTAS ROPA", "A");
    p->ColocaCuenta(false, "6201", 0, "DIFERENCIA REDONDEO", "A");
    p->AcumulaParcial("4101", "S1", 1000, "UNO", "A", "T.5", "XAXX010101000");
    p->AcumulaParcial("4101", "S2", 224.50, "DOS", "A", "T.6", "");
    poliza::TExportacion e{.tipo = 'I', .dia = kDia, .sucursal = "001",
                           .nombreSucursal = "CENTRO", .desglosa = true, .folio = 7};
    EXPECT_EQ(poliza::NombreArchivoPropio(e), "101231EP.001");
    EXPECT_EQ(poliza::NombreArchivoCOI(e), "20101231_001_INGRESOS.pol");

    const QByteArray propio = poliza::FormatoPropio(e, p->cuentas);
    const QList<QByteArray> l = propio.split('\n');
    // The exported number has lost the dot of "1101.", which serves the entry alone. The charge
    // column comes before the credit column, each eleven characters wide, and an empty amount is
    // eleven zeros without a decimal point.
    EXPECT_EQ(l[0], QByteArray("1101                 CAJA                           "
                               "00001234.50 00000000000\r"));
    // A negative charge is written as a positive credit in this layout. The other two layouts
    // leave it on its side with its sign, as the -10.00 further down shows.
    EXPECT_EQ(l[1].mid(52), QByteArray("00000000000 00000010.00\r"));
    EXPECT_TRUE(propio.endsWith("\r\n\r\n"));

    const QByteArray contpaq = poliza::FormatoContpaq(e, p->cuentas, p->parciales);
    const QList<QByteArray> c = contpaq.split('\n');
    // Splitting at the line feed leaves the carriage return in each piece, so 149 is a record of
    // 148 characters and 207 below is one of 206.
    EXPECT_EQ(c[0].size(), 149);
    EXPECT_TRUE(c[0].startsWith("P  20101231    1         7 1 0          INGRESOS CENTRO"));
    QStringList movs;
    for (const QByteArray& x : c)
        if (x.startsWith("M  ")) {
            EXPECT_EQ(x.size(), 207);
            movs << QString::fromLatin1(x.left(68)).simplified();
        }
    // The second field is the document, where there is one, and the next the side, 0 for a charge
    // and 1 for a credit. Account 4101 gives way to its two partials, and 6201 with 0 has no line.
    EXPECT_EQ(movs, (QStringList{"M 1101 0 1234.50", "M 5101 0 -10.00", "M S1 T.5 1 1000.00",
                                 "M S2 T.6 1 224.50"}));
    EXPECT_TRUE(contpaq.contains("XAXX010101000"));

    const QByteArray coi = poliza::FormatoCOI(e, p->cuentas, p->parciales);
    EXPECT_TRUE(coi.startsWith("Dr\r\n31\r\nINGRESOS 31/12/2010 CENTRO\r\n\r\n"));
    EXPECT_TRUE(coi.endsWith("FIN\r\n"));
    EXPECT_TRUE(coi.contains("-10.00 1.00\r\n"));

    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(poliza::EscribeArchivo(dir.path(), "101231EP.001", propio, error));
    QFile f(dir.filePath("101231EP.001"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), propio);
    // After a successful write no ".tmp" file may stay beside the export, where it could be taken
    // for another one.
    EXPECT_FALSE(QFile::exists(dir.filePath("101231EP.001.tmp")));
    // The folder does not exist, so the write must return false and explain why in error; the
    // window shows the user a notice in such a case.
    EXPECT_FALSE(poliza::EscribeArchivo(dir.filePath("no/existe"), "x", propio, error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
