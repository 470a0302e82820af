// Cashier assignment: his cut opened with its fund, continued, released.
#include "RegistroCorte.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QTest>

#include "core/devices/CvnPuertoSerie.h"
#include "core/security/CvnClaves.h"
#include "core/security/CvnPideUsuario.h"
#include "platform/data/FaultInjection.h"
#include "pos/sale/CvnPideMonto.h"

using ui::testing::Script;

namespace {

// The login answered by user 03.
ui::testing::ModalHandler Cajero03()
{
    // The handler first checks which window it was given: for a dialog that is not the login it
    // types nothing and answers 0, so a changed order of dialogs shows up in the test's
    // expectations and not as keys sent to the wrong form.
    return [](QDialog& d) {
        auto* p = qobject_cast<TFrmIdentificacion*>(&d);
        if (!p)
            return 0;
        auto& f = *p;
        // The user box can be disabled when the form already fixes the user; the key is then left
        // alone and just the password is typed.
        if (f.CmbUsuarios->isEnabled())
            f.CmbUsuarios->setEditText("03");
        // The password goes in as key clicks, so it passes through the edit's own key handling. It
        // must stay equal to the one PreparaAsignacion enciphers for user 03.
        QTest::keyClicks(f.EdtContrasena, "CAJA3");
        QTest::mouseClick(f.BitAceptar, Qt::LeftButton);
        // A login that is refused leaves the form open. Leaving by its exit button ends the modal
        // loop, so the test fails on what it expects and does not hang.
        if (d.isVisible())
            QTest::mouseClick(f.btnSalir, Qt::LeftButton);
        return ui::testing::DialogResult;
    };
}

// The amount is captured by value because the handler runs later, inside AsignaCajero, when the
// argument given here may be gone. The form is accepted directly after setting the text, with no
// button pressed.
ui::testing::ModalHandler Fondo(const QString& monto)
{
    return [monto](QDialog& d) {
        auto* p = qobject_cast<TFrmMonto*>(&d);
        if (!p)
            return 0;
        auto& f = *p;
        f.EdtMonto->setText(monto);
        f.accept();
        return ui::testing::DialogResult;
    };
}

// User 03 may assign himself with password CAJA3, the till asks for a fund
// and opens its drawer on a printer that writes into the returned folder.
QString PreparaAsignacion(const QString& trabajo)
{
    // The printer is a plain folder inside the test's temporary directory. The trailing slash
    // belongs to the value stored as the till's ticket printer, and the caller gets the same path
    // back to look for the files written there.
    QDir(trabajo).mkpath("impresora");
    const QString carpeta = trabajo + "/impresora/";
    // Rows are deleted before they are inserted, so the outcome does not depend on what the seeded
    // database holds. The statements are checked with EXPECT because gtest's fatal assertions
    // cannot be used in a function that returns a value.
    for (const QString& sql : {
             // Function 1 (assigning a cashier) asks for a password, function 3 (opening a cut)
             // does not, which is why the tests queue exactly one login per assignment.
             QString("delete from fun_funciones where id_funcion in (1,3)"),
             QString("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) "
                     "values (1,'ASIGNA CAJERO','S','N'),(3,'ABRE CORTE','N','N')"),
             QString("delete from fun_derechos where grupo_usuario='U' and clave='03' and funcion=1"),
             QString("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) values "
                     "('U','03',1,'S','N')"),
             "update fun_usuarios set clave_secreta=" + data::Quote(CifraClaveUsuario("CAJA3")) +
                 ", estatus='A', intentos_uso_clave=0, fecha_expira='2099-12-31' where "
                 "clave_usuario='03'",
             QString("update generales set pedir_fondo_inicio='S', importe_maximo_fondo_inicio=1000, "
                     "nombre_cajero='Cajero'"),
             QString("delete from impresoras where id_impresora='TK1'"),
             QString("insert into impresoras (id_impresora, nombre, abre_cajon) values ('TK1','TICKET','ABRE')"),
             QString("delete from cajas where numero=1"),
             "insert into cajas (numero, nombre, tipo_de_maquina, impresora_ticket, "
             "id_impresora_ticket) values (1,'CAJA1','1'," + data::Quote(carpeta) + ",'TK1')"})
        EXPECT_EQ(test::Exec(sql), "") << sql.toStdString();
    // The general row was changed behind the program's back, so it is loaded again; until then the
    // till would go on with the fund settings it read earlier.
    EXPECT_TRUE(DMComun->CargaGenerales());
    return carpeta;
}

} // namespace

// One cashier goes through three stages on the same data: a cut opened with a fund of 100, the
// same cut released and continued, and a cut of an earlier day that he declines. Each stage starts
// from the rows the one before left, so their order matters.
TEST_F(RegistroCorte, AssignmentOpensTheCutWithItsFundAndDrawer)
{
    const QString carpeta = PreparaAsignacion(trabajo.path());
    TfrmPuertoSerie puerto;
    // The global pointer refers to a local object. Quita is declared after it and is therefore
    // destroyed first, which clears the pointer before the port object goes, also when an
    // assertion returns early.
    frmPuertoSerie = &puerto;
    struct Quita {
        ~Quita() { frmPuertoSerie = nullptr; }
    } quita;

    QString mensaje;
    {
        Script script;
        // The answers are queued in the order the dialogs come: the login, then the fund. Done()
        // afterwards proves that both were really asked.
        script.Modal(Cajero03()).Modal(Fondo("100"));
        ASSERT_TRUE(AsignaCajero(mensaje)) << script.Report().toStdString();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(venta->DataVenta->FieldByName("Cajero").AsString(), "03");
    EXPECT_EQ(venta->DataVenta->FieldByName("NombreCajero").AsString(), "CAJERO (03)");
    EXPECT_EQ(gFolioCorte, 1);
    // The new cut is open (A) and selling (VP), and the fund of 100 counts both as fund_inicio's
    // amount and as cash in the till, since nothing has been sold yet.
    EXPECT_EQ(Texto("select concat(sucursal,'|',cajero_corte,'|',folio_corte,'|',estatus_corte,'|',"
                    "estatus_proceso,'|',caja_corte,'|',nombre_cajero,'|',fondo_inicio,'|',"
                    "imp_efectivo_en_caja,'|',numero_cajon) from cortes_resumen"),
              "001|03|1|A|VP|1|CAJERO (03)|100|100|1");
    // The cut's number comes from the FCC series, kept under till 0, and must agree with
    // gFolioCorte checked above.
    EXPECT_EQ(Entero("select folio from folios where id_folio='FCC' and id_caja=0"), 1);
    // The fund is also a row of the cut's detail: movement 0, because no sale stands behind it,
    // code FOIA, in cash at a rate of 1, authorised by the cashier himself.
    EXPECT_EQ(Texto("select group_concat(concat(id_movimiento,'|',id_pago,'|',cod_movimiento,'|',"
                    "sigla_pago,'|',importe_pago_pesos,'|',tipo_cambio,'|',quien_autorizo)) "
                    "from cortes_detalle"),
              "0|1|FOIA|EFE|100|1|03");
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).filter("Abre_Caja1").size(), 1)
        << QDir(carpeta).entryList(QDir::Files).join(' ').toStdString();
    // The time held in memory must equal the stored one exactly, because later calls pass
    // gFechaHoraCorte along with cashier and folio to find the cut.
    EXPECT_EQ(gFechaHoraCorte,
              test::Valor("select fecha_hora_corte from cortes_resumen").toDateTime());

    // assigned already: nothing changes
    EXPECT_TRUE(AsignaCajero(mensaje));
    // A second assignment succeeds without any dialog and says so in the message; the count of one
    // cut shows that it opened nothing.
    EXPECT_EQ(mensaje, "Ya hay Cajero asignado");
    EXPECT_EQ(Entero("select count(*) from cortes_resumen"), 1);

    // released: the cut stays open and idle; assigned again it continues
    DesasignaCajero();
    EXPECT_EQ(venta->DataVenta->FieldByName("Cajero").AsString(), "");
    EXPECT_EQ(gFolioCorte, 0);
    // Releasing empties the process status (VP to nothing) and leaves the cut itself open (A),
    // which is what lets the next assignment take it up again.
    EXPECT_EQ(Texto("select concat(estatus_corte,'|',estatus_proceso) from cortes_resumen"), "A|");
    {
        Script script;
        // Just the login is queued: a cut that is continued already has its fund. The row count of
        // 1 and the fund still at 100 confirm that no second cut and no second fund came of it.
        script.Modal(Cajero03());
        ASSERT_TRUE(AsignaCajero(mensaje)) << script.Report().toStdString();
    }
    EXPECT_EQ(gFolioCorte, 1);
    EXPECT_EQ(Texto("select concat(count(*),'|',max(estatus_proceso),'|',max(fondo_inicio)) from "
                    "cortes_resumen"),
              "1|VP|100");

    // a cut of yesterday: the cashier declines it and stays unassigned, no new cut
    DesasignaCajero();
    // The stored date is moved back directly in the table. The question below must show that date,
    // 2026-01-15, as "15 Ene 2026".
    Ejecuta("update cortes_resumen set fecha_hora_corte='2026-01-15 09:30:00'");
    {
        Script script;
        // The second answer, 0, declines the question about the older cut. Records()[0] is the
        // login, so the question is looked for at index 1.
        script.Modal(Cajero03()).Modal(0);
        EXPECT_FALSE(AsignaCajero(mensaje)) << script.Report().toStdString();
        ASSERT_EQ(script.Records().size(), 2);
        EXPECT_EQ(script.Records()[1].text, "Desea seguir vendiendo con el corte del 15 Ene 2026");
    }
    EXPECT_EQ(venta->DataVenta->FieldByName("Cajero").AsString(), "");
    EXPECT_EQ(gFolioCorte, 0);
    EXPECT_EQ(Entero("select count(*) from cortes_resumen"), 1);
}

// Each operation is posted alone on a fresh cut of 500 and must move the summary row and write one
// detail row. A further fund raises fund and cash (500+200=700), a pickup lowers just the cash
// (500-300=200) and counts itself, and withdrawing the fund leaves it negated (-500) with no cash.
TEST_F(RegistroCorte, FundOperationsAndPickupsMoveTheCut)
{
    struct Caso {
        const char* codigo;
        double importe;
        const char* resumen;   // fondo|efectivo|recolecciones|importe recolectado
    };
    // each on a cut opened with 500 in the till
    const Caso casos[] = {
        {"FOIA", 200, "700|700|0|0"},
        {"REC", -300, "500|200|1|300"},
        {"FOIR", -500, "-500|0|0|0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Both tables are emptied for each case because the queries below read them without a
        // condition and must find the one cut of that case.
        Ejecuta("delete from cortes_resumen");
        Ejecuta("delete from cortes_detalle");
        NuevaVenta();
        AbreCorte("03", 500);
        // A pickup takes its amounts from the document: TotalRecoleccion and the cash tender are
        // positive there, while the amount handed to RegistraOperacion is negative.
        if (QString(c.codigo) == "REC") {
            venta->DataVenta->Edit();
            venta->DataVenta->FieldByName("TotalRecoleccion").SetAsFloat(-c.importe);
            venta->DataVenta->Post();
            Paga("EFE", -c.importe);
        }
        QString mensaje;
        // The summary dataset must stand on the cut before the operation is posted; folio and time
        // are those AbreCorte left in the globals.
        ASSERT_TRUE(AbreCorteResumen("03", ' ', gFolioCorte, mensaje, gFechaHoraCorte));
        int folio = 0, id = 0;
        Script script;
        ASSERT_TRUE(RegistraOperacion(c.codigo, "03", folio, c.importe, 0, id))
            << script.Report().toStdString();
        EXPECT_EQ(folio, 1);
        // These operations write no sale movement, so the movement id stays 0 while the folio is
        // assigned.
        EXPECT_EQ(id, 0);
        EXPECT_EQ(Texto("select concat(fondo_inicio,'|',imp_efectivo_en_caja,'|',"
                        "num_recolecciones_realizo,'|',imp_recolecciones_realizo) from "
                        "cortes_resumen"),
                  c.resumen);
        EXPECT_EQ(Texto("select concat(count(*),'|',sum(importe_pago_pesos),'|',max(quien_autorizo))"
                        " from cortes_detalle where cod_movimiento=" + data::Quote(c.codigo)),
                  QString("1|%1|03").arg(c.importe));
    }
}

// Cash rows of one cut that fall in the same second must not collide: each takes the next free
// second. With the clock held at 10:00:00 the fund keeps that second and the three later
// operations move on to :01, :02 and :03.
TEST_F(RegistroCorte, CashRowsInTheSecondTheirCutOpensTakeTheNextFreeSecond)
{
    // the server's clock held at the second the cut opens with its fund
    data::Connection& conexion = *DMComun->Conexion0();
    // Setting the session's timestamp freezes now() for this connection alone, so the statement
    // has to run on the connection the postings use.
    ASSERT_TRUE(conexion.Execute("set timestamp=unix_timestamp('2026-03-02 10:00:00')"));
    NuevaVenta();
    AbreCorte("03", 500);
    // Memory and table are given the same opening time, because the cut is looked up by it;
    // changing just one of them would leave the calls below without their cut.
    gFechaHoraCorte = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
    Ejecuta("update cortes_resumen set fecha_hora_corte='2026-03-02 10:00:00'");
    int idPago = 1;
    QString mensaje;
    // This row occupies 10:00:00, the second the cut opened in. It adds a detail row and leaves
    // the summary's cash at the 500 set by AbreCorte.
    ASSERT_TRUE(RegistraCorteDetalle("03", gFolioCorte, 0, gFechaHoraCorte, 0, 0, gFechaHoraCorte,
                                     "EFE", "FOIA", "", "", "", "03", 0, 500, 0, 1, 0, idPago,
                                     mensaje))
        << mensaje.toStdString();
    // two pickups and a fund change in that same second
    const struct {
        const char* codigo;
        double importe;
    } operaciones[] = {{"REC", -100}, {"REC", -50}, {"FOIA", 20}};
    for (const auto& o : operaciones) {
        SCOPED_TRACE(o.codigo);
        // Emptying the document also drops its cashier, so he is written back before each posting.
        // The cut itself stays current through the globals.
        NuevaVenta();
        venta->DataVenta->Edit();
        venta->DataVenta->FieldByName("Cajero").SetAsString("03");
        venta->DataVenta->FieldByName("TotalRecoleccion").SetAsFloat(std::abs(o.importe));
        venta->DataVenta->Post();
        // Just the pickups hand over a tender; the fund change of 20 has a positive amount and
        // goes without one.
        if (o.importe < 0)
            Paga("EFE", -o.importe);
        ASSERT_TRUE(AbreCorteResumen("03", ' ', gFolioCorte, mensaje, gFechaHoraCorte));
        int folio = 0, id = 0;
        Script script;
        EXPECT_TRUE(RegistraOperacion(o.codigo, "03", folio, o.importe, 0, id))
            << script.Report().toStdString();
        // No notice may appear: finding the second taken is settled inside the posting and not
        // told to the cashier.
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    // The session gets its running clock back; otherwise whatever uses this connection later would
    // still see 10:00:00.
    ASSERT_TRUE(conexion.Execute("set timestamp=default"));
    EXPECT_EQ(Texto("select group_concat(concat(cod_movimiento,' ',time(fecha_hora_movim),' ',"
                    "importe_pago_pesos) order by fecha_hora_movim separator ', ') from "
                    "cortes_detalle"),
              "FOIA 10:00:00 500, REC 10:00:01 -100, REC 10:00:02 -50, FOIA 10:00:03 20");
    // The cash adds up as 500 - 100 - 50 + 20 = 370, and the fund change is not counted among the
    // pickups.
    EXPECT_EQ(Texto("select concat(imp_efectivo_en_caja,'|',num_recolecciones_realizo) from "
                    "cortes_resumen"),
              "370|2");
}

// Saving a declaration swaps the cut's delivery rows for new ones. The test plants an old row,
// makes the new insert fail to see the old row survive, and then saves for real to see it replaced
// and not added to.
TEST_F(RegistroCorte, ADeclarationReplacesTheDeliveriesTogetherOrNotAtAll)
{
    AbreCorte("03", 100);
    Renglon("1001", 2, 6.5);
    // Two units at 6.50 make 13; 20 is received and 7 given back, so the cut keeps 13 in cash.
    Totales(20, 7);
    Paga("EFE", 20);
    {
        Script script;
        int folio = 0, id = 0;
        ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    }
    const QString corte = "'" + gFechaHoraCorte.toString("yyyy-MM-dd hh:mm:ss") + "'";
    // the deliveries of an earlier count
    Ejecuta("insert into cortes_entregas (sucursal, fecha_hora_corte, cajero_corte, folio_corte, "
            "sigla_pago, num_doctos_por_entregar, imp_por_entregar_pesos) values ('001'," + corte +
            ",'03',1,'EFE',1,5)");
    const QString entregas = "select group_concat(concat(sigla_pago,'|',num_doctos_por_entregar,"
                             "'|',imp_por_entregar_pesos)) from cortes_entregas";
    {
        // a save that fails keeps the deliveries it found
        venta->LimpiaFormasPago();
        // The hook is asked about each statement: a text makes that statement fail with it, an
        // empty string lets it run. Just the insert of the deliveries is hit, so whatever was done
        // before it must be undone.
        data::SetStatementFault([](data::Connection&, const QString& sql) {
            return sql.contains("insert into cortes_entregas") ? QString("disco lleno") : QString();
        });
        Script script;
        script.Modal(1);
        EXPECT_FALSE(GuardaCorte("03", 1, 0, gFechaHoraCorte));
        // The fault is removed before the checks, which use the database themselves.
        data::SetStatementFault({});
        EXPECT_EQ(Avisos(script), QStringList{"disco lleno"});
        EXPECT_EQ(Texto(entregas), "EFE|1|5");
        // The failed save must leave the cut open and selling too, not just the deliveries as they
        // were.
        EXPECT_EQ(Texto("select concat(estatus_corte,'|',estatus_proceso) from cortes_resumen"),
                  "A|VP");
    }
    // the end of the shift: what the cut took in cash, the fund aside
    venta->LimpiaFormasPago();
    // This script has no answers queued, as a save that works shows no dialog.
    Script script;
    ASSERT_TRUE(GuardaCorte("03", 1, 0, gFechaHoraCorte)) << script.Report().toStdString();
    // The cash to deliver is the sale's 13: neither the fund of 100 nor the 5 of the earlier count
    // is in it.
    EXPECT_EQ(Texto(entregas), "EFE|2|13");
    EXPECT_EQ(Texto("select concat(estatus_corte,'|',estatus_proceso) from cortes_resumen"), "C|CP");
}

// The cut keeps the cashier's label whole: a name the users' catalogue takes
// (up to 60) plus " (key)" opens a cut and sells.
TEST_F(RegistroCorte, ACashierWithALongNameOpensACutAndSells)
{
    PreparaAsignacion(trabajo.path());
    TfrmPuertoSerie puerto;
    frmPuertoSerie = &puerto;
    struct Quita {
        ~Quita() { frmPuertoSerie = nullptr; }
    } quita;
    const QString nombreAntes = Texto("select nombre from fun_usuarios where clave_usuario='03'");
    // The lengths are 45 and 60 characters; with " (03)" added the label has 50 and 65, and it
    // must survive unshortened in the document, the cut and the sale's update of that cut.
    for (const int largo : {45, 60}) {
        SCOPED_TRACE(largo);
        // An open cut left from the first round would be continued without asking for a fund, and
        // the queued fund answer would then stay unused.
        for (const char* t : {"cortes_resumen", "cortes_detalle", "movimientos_maestro", "movimientos_detalle"})
            Ejecuta(QString("delete from ") + t);
        // The last character is replaced by a Z, so a name cut short by even one character no
        // longer matches. The text before it has 61 characters, enough for both lengths.
        const QString nombre =
            QString("MARIA DE LOS ANGELES GUADALUPE FERNANDEZ DEL CASTILLO Y ORTIZ").left(largo - 1) + "Z";
        ASSERT_EQ(nombre.size(), largo);
        Ejecuta("update fun_usuarios set nombre=" + data::Quote(nombre) + " where clave_usuario='03'");
        const QString etiqueta = nombre + " (03)";
        QString mensaje;
        {
            Script script;
            script.Modal(Cajero03()).Modal(Fondo("100"));
            ASSERT_TRUE(AsignaCajero(mensaje)) << mensaje.toStdString() << script.Report().toStdString();
            EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        }
        EXPECT_EQ(venta->DataVenta->FieldByName("NombreCajero").AsString(), etiqueta);
        EXPECT_EQ(Texto("select nombre_cajero from cortes_resumen"), etiqueta);

        Renglon("1001", 1, 6.5);
        Totales(6.5);
        Paga("EFE", 6.5);
        Script script;
        int folio = 0, id = 0;
        ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
        EXPECT_EQ(Texto("select concat(cajero_corte,'|',total_movimiento) from movimientos_maestro"), "03|6.5");
        // The total is read along with the label, which shows that the sale found and updated the
        // very cut that carries the long name.
        EXPECT_EQ(Texto("select concat(nombre_cajero,'|',total_venta) from cortes_resumen"), etiqueta + "|6.5");
        // The cashier is released so that the next round can assign him again; otherwise
        // AsignaCajero would just answer that one is assigned.
        DesasignaCajero();
        NuevaVenta();
    }
    // The name read at the start goes back, since the user row belongs to the database the other
    // tests share.
    Ejecuta("update fun_usuarios set nombre=" + data::Quote(nombreAntes) + " where clave_usuario='03'");
}
