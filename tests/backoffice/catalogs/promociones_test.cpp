// The promotions catalogue: the record with its unbound controls, its
// checks, the counters and change log inside the save, applying and
// cancelling promotions on articles in one transaction, and the side pages.
#include <QApplication>
#include <QRegularExpression>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>
#include <map>

#include "FuncionesClientes.h"
#include "backoffice/catalogs/CvnCatPromocion.h"
#include "backoffice/catalogs/CvnCatPromocionFinVenta.h"
#include "core/search/CvnBuscaAtributo.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "support/Teclado.h"
#include "support/TextosEncimados.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// Hands the harness the two promotion functions. 215 is the one whose audit rows Auditorias counts
// and whose right one test takes away and gives back.
void SiembraPromociones()
{
    prueba::SiembraFuncion(214, "Consulta promociones", true);
    prueba::SiembraFuncion(215, "Modifica promociones", true);
}

// Every test starts from the same rows.
void ReiniciaPromociones()
{
    // Branches are added just when missing, and rows already there are left alone. The function
    // returns void because ASSERT_EQ needs it, and a failed assertion leaves this function, not
    // its caller.
    for (const char* s : {"000", "001", "002"})
        if (test::CuentaFilas("sucursales", QString("id_sucursal = '%1'").arg(s)) == 0) {
            ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", s}, {"nombre", QString("SUCURSAL ") + s},
                                                       {"servidor", "srv"}, {"base_datos", "bd"}}),
                      "");
        }
    // These four tables are emptied whole, which lets the tests count their rows without a filter,
    // such as one promotion or no change-log entry.
    for (const char* t : {"promociones", "promociones_otorgadas", "promociones_excepciones", "concentrador_modificados"})
        ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
    // Test articles are recognised by the prefix PA. One added under another prefix would survive
    // from test to test.
    ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo like 'PA%'"), "");
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo like 'PA%'"), "");
    ASSERT_EQ(test::Exec("delete from provedores_maestro where cod_provedor in ('PR1', 'PR2')"), "");
    ASSERT_EQ(test::InsertaFila("provedores_maestro", {{"cod_provedor", "PR1"}, {"nombre", "PROVEEDOR UNO"}}), "");
    ASSERT_EQ(test::InsertaFila("provedores_maestro", {{"cod_provedor", "PR2"}, {"nombre", "PROVEEDOR DOS"}}), "");
    ASSERT_EQ(test::Exec("delete from categorias_maestro where cod_definicion = '2'"), "");
    ASSERT_EQ(test::Exec("delete from categorias_definicion where cod_definicion = '2'"), "");
    ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", "2"}, {"descripcion", "LINEA"}}), "");
    ASSERT_EQ(test::InsertaFila("categorias_maestro",
                                {{"cod_definicion", "2"}, {"cod_categoria", "OFE"}, {"descripcion", "OFERTAS"}}),
              "");
    // PA1, PA2 of PR1 and PA3 of PR2, each stocked at three branches
    for (const char* a : {"PA1", "PA2", "PA3"}) {
        // PA1 and PA2 share a supplier and PA3 has another, so applying by PR1 must leave PA3
        // alone. They start classified as VIE, which makes a change to OFE visible.
        ASSERT_EQ(test::InsertaFila("articulos_maestro",
                                    {{"cod_articulo", a},
                                     {"descripcion_corta", QString("C ") + a},
                                     {"descripcion_larga", QString("ARTICULO ") + a},
                                     {"cod_provedor", QString(a) == "PA3" ? "PR2" : "PR1"},
                                     {"cod_cate2", "VIE"}}),
                  "");
        // Three articles in three branches give nine stock rows, each with the fixed promotion FX.
        // The apply test counts nine again to prove the fixed column was not touched.
        for (const char* s : {"000", "001", "002"})
            ASSERT_EQ(test::InsertaFila("articulos_existencias",
                                        {{"cod_articulo", a}, {"sucursal", s}, {"cod_promocion_fija", "FX"}}),
                      "");
    }
    ASSERT_EQ(test::InsertaFila("promociones", {{"cod_promocion", "P2"}, {"descripcion", "DOS"}, {"maximo", 5},
                                                {"forma_aplicar", "M"}, {"dias_semana", "LMXJVSD"}}),
              "");
    // PA1 alone has a counter, 5 available and 2 granted, in two branches. Applying P2 must
    // therefore keep one counter of branch 001 and create another for PA2, while branch 002 shows
    // whether other branches are respected.
    for (const char* s : {"001", "002"})
        ASSERT_EQ(test::InsertaFila("promociones_otorgadas",
                                    {{"sucursal", s}, {"cod_promocion", "P2"}, {"cod_articulo", "PA1"},
                                     {"promociones_disponibles", 5}, {"promociones_otorgadas", 2}}),
                  "");
    ASSERT_EQ(test::Exec("delete from promociones_fin_venta"), "");
    // The one rule in the table. Its branch 001 and minimum of 100 are the values the duplicate
    // checks collide with, and its limits reappear in the audit text of the F4 test.
    ASSERT_EQ(test::InsertaFila("promociones_fin_venta",
                                {{"sucursal", "001"}, {"importe_venta_minimo", 100}, {"importe_venta_maximo", 500},
                                 {"cantidad_venta_minima", 1}, {"cantidad_venta_maxima", 10}}),
              "");
    ASSERT_EQ(test::Exec("delete from pagos where cod_pago in ('EFE', 'MON')"), "");
    // The two payment forms differ in tipo_pago: as the credit form of an end-of-sale rule, EFE of
    // type E is refused and MON of type D is accepted.
    ASSERT_EQ(test::InsertaFila("pagos", {{"cod_pago", "EFE"}, {"descripcion", "EFECTIVO"}, {"tipo_pago", "E"}}), "");
    ASSERT_EQ(test::InsertaFila("pagos", {{"cod_pago", "MON"}, {"descripcion", "MONEDERO"}, {"tipo_pago", "D"}}), "");
    if (test::CuentaFilas("generales") == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}, {"numero_sucursal", "001"}}), "");
    }
}

// Resets the rows, then lets the base class build the form. Globals and the head-office branch are
// saved first and put back afterwards, so tests may change gCodigoPerfilCliente freely. The
// helpers read the change log and audit, open a promotion for editing, and make the server refuse
// a write.
class Promociones : public test::ArnesCatalogo<TfrmCatPromocion, SiembraPromociones> {
protected:
    void SetUp() override
    {
        // a branch with the head-office exchange on
        ReiniciaPromociones();
        // Read before the update below overwrites it; TearDown writes this value back.
        matriz_ = test::Valor("select sucursal_matriz from generales").toString();
        ASSERT_EQ(test::Exec("update generales set sucursal_matriz = '000'"), "");
        modulo_ = gModulo;
        perfil_ = gCodigoPerfilCliente;
        gModulo = "CATALOGOS";   // the back office asks and reports
        ArnesCatalogo::SetUp();
        gEnlaceConcentrador = 1;
    }
    void TearDown() override
    {
        ArnesCatalogo::TearDown();
        gEnlaceConcentrador = 0;
        gModulo = modulo_;
        gCodigoPerfilCliente = perfil_;
        // A test that stops at a failed assertion never reaches its own drop. Without this one the
        // trigger would go on refusing writes in the tests that follow.
        test::Exec("drop trigger if exists tr_prueba_promocion");
        test::Exec("update generales set sucursal_matriz = " + data::Quote(matriz_));
    }
    QString EntradaMenu() const override { return "mnuPromociones"; }
    QString NombreForma() const override { return "frmCatPromocion"; }

    // Counts the change-log rows of one promotion and action. An exact count is compared, so an
    // entry written twice fails as surely as one left out.
    int Cambios(const QString& codigo, const QString& accion)
    {
        return test::CuentaFilas("concentrador_modificados", "id_tabla = 'prom' and codigo1 = " +
                                                                 data::Quote(codigo) + " and codigo2 = '' and accion_cm = " +
                                                                 data::Quote(accion));
    }
    // Counts the audit rows of function 215 whose operation and trimmed text match exactly. The
    // comparison adds 1 or 0 per row.
    int Auditorias(const QString& operacion, const QString& datos)
    {
        int n = 0;
        for (const test::FilaAuditoria& a : test::AuditoriaCambios(215))
            n += a.operacion == operacion && a.datos.trimmed() == datos;
        return n;
    }
    // Locate moves the dataset alone, so MuestraPromocion is called to bring the controls into
    // line with the new row before F7 starts the edit. The assertions leave this helper, not the
    // test that called it.
    void Edita(const QString& codigo)
    {
        ASSERT_TRUE(forma->Datos()->Locate("cod_promocion", codigo));
        forma->MuestraPromocion();
        Tecla("F7");
        ASSERT_EQ(forma->Estado, "MODIFICA");
    }
    // Makes the server reject an insert, update or delete, to test what a save does when it fails
    // halfway. The trigger fires per row, so a statement that matches no row still succeeds. Its
    // name is fixed: drop it before creating another.
    void Falla(const QString& tabla, const QString& evento)
    {
        ASSERT_EQ(test::Exec("create trigger tr_prueba_promocion before " + evento + " on " + tabla +
                             " for each row signal sqlstate '45000' set message_text = 'rechazado'"),
                  "");
    }
    QString Existencia(const QString& articulo, const QString& sucursal, const QString& columna)
    {
        return test::Valor("select " + columna + " from articulos_existencias where cod_articulo = " +
                           data::Quote(articulo) + " and sucursal = " + data::Quote(sucursal))
            .toString();
    }
    QString matriz_, modulo_, perfil_;
};

// Checks the rules without form or database. The order of the fields matters to the user, since
// the field returned goes with the message shown; a capture that passes returns Ninguno and an
// empty message.
TEST(ValidaPromocion, FirstFaultWithItsField)
{
    struct Caso {
        const char* nombre;
        PromocionCapturada p;
        CampoPromocion campo;
        QString mensaje;
    };
    // A capture that passes as it stands, so whatever a case reports comes from the one thing it
    // changed.
    auto base = [] {
        PromocionCapturada p;
        p.codigo = "P1";
        p.descripcion = "UNO";
        p.diasSemana = "LMXJVSD";
        return p;
    };
    // Copies the valid capture and lets the case alter the copy, which keeps the cases independent
    // of one another.
    auto con = [&](auto cambia) {
        PromocionCapturada p = base();
        cambia(p);
        return p;
    };
    // The cases sit on both sides of each limit. A percentage of 100.4 counts as 100 and passes
    // while 101 does not; an amount of -999,999 passes while 1,000,000 does not. LUN fails because
    // U and N are not day letters, yet spaces between letters and an empty text are accepted. An
    // existing code is a fault when adding, not when changing.
    const std::vector<Caso> casos{
        {"sin código", con([](auto& p) { p.codigo = "  "; }), CampoPromocion::Codigo,
         "Debe seleccionar el código de la promoción."},
        {"sin descripción", con([](auto& p) { p.descripcion = ""; }), CampoPromocion::Descripcion,
         "Debe registrar la Descripción."},
        {"101 %", con([](auto& p) { p.porcentaje = 101; }), CampoPromocion::Porcentaje,
         "El porcentaje registrado es incorrecto."},
        {"100.4 % redondea a 100", con([](auto& p) { p.porcentaje = 100.4; }), CampoPromocion::Ninguno, ""},
        {"-1 %", con([](auto& p) { p.porcentaje = -1; }), CampoPromocion::Porcentaje,
         "El porcentaje registrado es incorrecto."},
        {"importe 1,000,000", con([](auto& p) { p.importe = 1000000; }), CampoPromocion::Importe,
         "El importe a descontar es incorrecto."},
        {"importe 0", con([](auto& p) { p.importe = 0; }), CampoPromocion::Ninguno, ""},
        {"importe -999,999", con([](auto& p) { p.importe = -999999; }), CampoPromocion::Ninguno, ""},
        {"10,000 regalos", con([](auto& p) { p.cuantosGratis = 10000; }), CampoPromocion::CuantosGratis,
         "La cantidad regalos es incorrecta."},
        {"alta de un código existente", con([](auto& p) { p.alta = p.codigoExiste = true; }), CampoPromocion::Codigo,
         "La promoción: P1, ya se encuentra registrada"},
        {"cambio de un código existente", con([](auto& p) { p.codigoExiste = true; }), CampoPromocion::Ninguno, ""},
        {"LUN", con([](auto& p) { p.diasSemana = "LUN"; }), CampoPromocion::DiasSemana,
         "Dias semana incorrectos. Debe escribir alguna de las letras: LMXJVSD"},
        {"L M X", con([](auto& p) { p.diasSemana = "L M X"; }), CampoPromocion::Ninguno, ""},
        {"vacío", con([](auto& p) { p.diasSemana = ""; }), CampoPromocion::Ninguno, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Declared anew for each case, so a message left by the previous one cannot pass for this
        // one's.
        QString mensaje;
        EXPECT_EQ(ValidaPromocion(c.p, mensaje), c.campo);
        EXPECT_EQ(mensaje, c.mensaje);
    }
}

TEST_F(Promociones, ANewPromotionIsSavedWithItsPeriodAuditAndChangeLog)
{
    Script script;
    Tecla("F5");
    ASSERT_EQ(forma->Estado, "ALTA");
    EXPECT_EQ(forma->edtDiasSemana->text(), "LMXJVSD");
    EXPECT_TRUE(forma->cmbFormaAplicar->currentText().startsWith("M"));
    // The expected date is asked of the server, so the test does not depend on the date of the
    // machine it runs on.
    const QDate hoy = test::Valor("select current_date()").toDate();
    EXPECT_EQ(forma->dtpFechaInicia->date(), hoy);
    EXPECT_EQ(forma->dtpFechaTermina->date(), hoy);
    EXPECT_TRUE(forma->btnAplicar->isEnabled());
    // Typed in lower case: the audit text compared exactly further down shows that it was taken as
    // P1.
    Escribe("dbeClave", "p1");
    Escribe("dbeDescripcion", "uno");
    // Date and time sit in separate controls and are stored as one value: today with 8:30 becomes
    // the start, today with 21:15 the end.
    forma->dtpHoraInicia->setTime(QTime(8, 30));
    forma->dtpHoraTermina->setTime(QTime(21, 15));
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList());
    EXPECT_EQ(forma->Estado, "");
    EXPECT_FALSE(forma->btnAplicar->isEnabled());
    EXPECT_EQ(test::Valor("select fecha_hora_inicio from promociones where cod_promocion = 'P1'").toDateTime(),
              QDateTime(hoy, QTime(8, 30)));
    EXPECT_EQ(test::Valor("select fecha_hora_fin from promociones where cod_promocion = 'P1'").toDateTime(),
              QDateTime(hoy, QTime(21, 15)));
    // Both columns are read in one go: M for the way of applying plus LMXJVSD for the days gives
    // MLMXJVSD. The first letter shows that the list's full text is not what is stored.
    EXPECT_EQ(test::Valor("select concat(forma_aplicar, dias_semana) from promociones where cod_promocion = 'P1'")
                  .toString(),
              "MLMXJVSD");
    EXPECT_EQ(Auditorias("A", "Promoción: P1"), 1);
    EXPECT_EQ(Cambios("P1", "A"), 1);
}

// Leaving a number field checks it at once with the save's limits: the
// message (the free pieces in words of their own), the value back to 0 and
// the focus kept there; a value within them says nothing.
TEST_F(Promociones, LeavingANumberOutOfItsLimitsSaysSoAndKeepsItToMend)
{
    struct Caso {
        const char* campo;
        const char* columna;
        const char* valor;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"dbeLlevese", "cuantos_gratis", "10000", "La cantidad registrada es incorrecta."},
        {"dbePorcentajeDescontar", "porcentaje", "101", "El porcentaje registrado es incorrecto."},
        {"dbeImporteDescontar", "importe", "1000000", "El importe a descontar es incorrecto."},
    };
    // No search is needed first, since P2 is the single promotion the reset leaves.
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        auto* caja = Control<QLineEdit>(c.campo);
        {
            // A script of its own, so the message given on leaving the box is not mixed with the
            // one F3 gives later.
            Script script;
            Escribe(c.campo, c.valor);
            QTest::keyClick(caja, Qt::Key_Tab);
            EXPECT_EQ(test::Mensajes(script), QStringList{QString::fromUtf8(c.mensaje)});
        }
        // what was typed stays (in the box's mask), selected, in the box
        // that has the focus
        EXPECT_EQ(QApplication::focusWidget(), caja);
        // Undoes the box's format before comparing: the commas go first, then a decimal point
        // followed by nothing but zeros. So 1,000,000.00 becomes 1000000 and 101.00 becomes 101.
        EXPECT_EQ(QString(caja->text()).remove(',').remove(QRegularExpression("\\.0*$")), c.valor);
        EXPECT_EQ(caja->selectedText(), caja->text());
        // and the save refuses it the same way
        QApplication::processEvents();
        {
            Script script;
            Tecla("F3");
            EXPECT_EQ(test::Mensajes(script), QStringList{QString::fromUtf8(c.mensaje)});
            // The edit stays open after the refusal, which is what lets the user mend the value.
            EXPECT_EQ(forma->Estado, "MODIFICA");
        }
        Script script;
        // Zero is within the limits of the three fields. Putting it back lets the focus leave and
        // gives the next case a record with no fault in it.
        Escribe(c.campo, "0");
        QTest::keyClick(caja, Qt::Key_Tab);
        EXPECT_EQ(test::Mensajes(script), QStringList());
    }
    Script script;
    Escribe("dbeLlevese", "2");
    QTest::keyClick(Control<QLineEdit>("dbeLlevese"), Qt::Key_Tab);
    EXPECT_EQ(test::Mensajes(script), QStringList());
    // Read from the dataset before any save: leaving the box is enough to carry the value into the
    // record.
    EXPECT_EQ(forma->Datos()->FieldByName("cuantos_gratis").AsInteger(), 2);
    forma->sMnCancelarClick();
}

// A criterion naming nothing is refused alike however its box is left, and
// by F3 when it was not left (never "Valor numerico invalido" first): the
// code stays in its box, selected, to be mended.
TEST_F(Promociones, UnCriterioInexistenteSeRehusaIgualComoSeaQueSeDejeSuCaja)
{
    Edita("P2");
    for (const char* caja : {"edtArticulo", "edtArticuloDestino", "edtProveedor", "edtCategoria1", "edtCategoria2"}) {
        auto* e = Control<QLineEdit>(caja);
        // A box that is absent, disabled or hidden is passed over, so the check covers the ones a
        // user could type into.
        if (!e || !e->isEnabled() || !e->isVisible())
            continue;
        // Keeps what the first way out, Tab, made the form say. Enter and F3 must then say exactly
        // the same.
        QStringList porTab;
        for (const char* salida : {"Tab", "Return", "F3"}) {
            SCOPED_TRACE(std::string(caja) + " " + salida);
            Script script;
            Escribe(caja, "ZZ7");
            Tecla(salida);
            const QStringList dichos = test::Mensajes(script);
            if (porTab.isEmpty())
                porTab = dichos;
            // One message and no more: F3 with the box still focused could otherwise complain once
            // for leaving it and again for the save.
            ASSERT_EQ(dichos.size(), 1) << dichos.join('|').toStdString();
            EXPECT_EQ(dichos, porTab);
            EXPECT_EQ(forma->Estado, "MODIFICA");
            EXPECT_EQ(QApplication::focusWidget(), e);
            EXPECT_EQ(e->text(), "ZZ7");
            EXPECT_EQ(e->selectedText(), "ZZ7");
        }
        // The wrong code has to go before the next box is tried, or leaving this one would be
        // refused again.
        Escribe(caja, "");
    }
    forma->sMnCancelarClick();
}

TEST_F(Promociones, ARefusedSaveWritesNothing)
{
    struct Caso {
        const char* nombre;
        QString codigo, dias, mensaje, diasDespues;
    };
    // The second case also shows what happens to the box: after LUN is refused, the days read
    // LMXJVSD again instead of keeping the bad text.
    const std::vector<Caso> casos{
        {"código existente", "P2", "LMXJVSD", "La promoción: P2, ya se encuentra registrada", "LMXJVSD"},
        {"LUN", "P9", "LUN", "Dias semana incorrectos. Debe escribir alguna de las letras: LMXJVSD", "LMXJVSD"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Counted inside the loop, before F5, so each case is compared with the table as it stood
        // at its own start.
        const int filas = test::CuentaFilas("promociones");
        Script script;
        Tecla("F5");
        Escribe("dbeClave", c.codigo);
        Escribe("dbeDescripcion", "X");
        forma->edtDiasSemana->setText(c.dias);
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), QStringList{c.mensaje});
        EXPECT_EQ(forma->Estado, "ALTA");
        EXPECT_EQ(forma->edtDiasSemana->text(), c.diasDespues);
        EXPECT_EQ(test::CuentaFilas("promociones"), filas);
        EXPECT_EQ(test::CuentaFilas("concentrador_modificados"), 0);
        // The refused save leaves the form in ALTA. Cancelling returns it to browsing so that the
        // next F5 starts a new record.
        forma->sMnCancelarClick();
    }
}

TEST_F(Promociones, ANewMaximumResetsThisBranchsCountersOnly)
{
    // P2 goes from a maximum of 5 to 8. The counter of branch 001 was 5/2 and must become 8/2: the
    // available number takes the new maximum and the granted number is left as it was.
    Edita("P2");
    Escribe("dbemaxNumPromocion", "8");
    Script script;
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList());
    EXPECT_EQ(test::Valor("select concat(promociones_disponibles, '/', promociones_otorgadas) from "
                          "promociones_otorgadas where sucursal = '001' and cod_promocion = 'P2'")
                  .toString(),
              "8/2");
    EXPECT_EQ(test::Valor("select promociones_disponibles from promociones_otorgadas where sucursal = '002'").toInt(),
              5);
    // A changed promotion goes to the change log under action A, the same as a new one.
    EXPECT_EQ(Cambios("P2", "A"), 1);
}

// A blank way of applying the customer's discount matches neither entry: the
// list shows none, and saving another change leaves the column blank (the
// till then applies no customer discount, as before), never "M".
TEST_F(Promociones, UnaFormaDeAplicarEnBlancoNoSeGuardaComoEleccion)
{
    ASSERT_EQ(test::Exec("update promociones set forma_aplicar = '' where cod_promocion = 'P2'"), "");
    // The column was blanked directly in the table, so the dataset has to read it again; it would
    // otherwise still hold the M of the seed.
    ASSERT_TRUE(forma->Datos()->Requery());
    Edita("P2");
    // -1 is how a QComboBox says that no entry is selected.
    EXPECT_EQ(forma->cmbFormaAplicar->currentIndex(), -1);
    Escribe("dbemaxNumPromocion", "8");
    Script script;
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList());
    // The brackets tell a blank from a NULL: a blank gives [], while a NULL would turn the whole
    // concat into NULL.
    EXPECT_EQ(test::Valor("select concat('[', forma_aplicar, ']') from promociones where cod_promocion = 'P2'")
                  .toString(),
              "[]");
}

TEST_F(Promociones, DeletingKeepsOtherBranchesAndAFailureKeepsEverything)
{
    // browsing, Ctrl+Enter (Aceptar) writes nothing
    {
        Script script;
        forma->sMnAceptarClick();
        EXPECT_EQ(test::CuentaFilas("concentrador_modificados"), 0);
        EXPECT_EQ(test::CuentaFilas("promociones"), 1);
    }
    // the counters' delete refused: the row, counters, log and audit stay
    Falla("promociones_otorgadas", "delete");
    ASSERT_TRUE(forma->Datos()->Locate("cod_promocion", "P2"));
    {
        Script script;
        // Deleting takes two steps, F6 to enter the operation and F3 to carry it out, so it is at
        // F3 that the trigger refuses.
        Tecla("F6");
        Tecla("F3");
        EXPECT_FALSE(test::Mensajes(script).isEmpty());
    }
    // Leaves the failed operation, so the counts below are taken with nothing pending.
    forma->sMnCancelarClick();
    EXPECT_EQ(test::CuentaFilas("promociones", "cod_promocion = 'P2'"), 1);
    // Both counters are still there, that of this branch included, although its delete is the
    // statement that was refused.
    EXPECT_EQ(test::CuentaFilas("promociones_otorgadas", "cod_promocion = 'P2'"), 2);
    EXPECT_EQ(test::CuentaFilas("concentrador_modificados"), 0);
    EXPECT_EQ(Auditorias("B", "Promoción: P2"), 0);

    // The same deletion is now repeated with the obstacle gone, which shows that the trigger alone
    // was behind the first failure.
    ASSERT_EQ(test::Exec("drop trigger tr_prueba_promocion"), "");
    // Reads the rows again after the failure. The promotion is located once more, since the
    // position after a refresh is not taken for granted.
    forma->sMnRefreshClick();
    ASSERT_TRUE(forma->Datos()->Locate("cod_promocion", "P2"));
    {
        Script script;
        Tecla("F6");
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), QStringList());
    }
    EXPECT_EQ(test::CuentaFilas("promociones", "cod_promocion = 'P2'"), 0);
    // This branch's counter goes with the promotion, while that of 002 stays, being another
    // branch's row.
    EXPECT_EQ(test::CuentaFilas("promociones_otorgadas", "cod_promocion = 'P2' and sucursal = '001'"), 0);
    EXPECT_EQ(test::CuentaFilas("promociones_otorgadas", "cod_promocion = 'P2' and sucursal = '002'"), 1);
    EXPECT_EQ(Cambios("P2", "B"), 1);
    EXPECT_EQ(Auditorias("B", "Promoción: P2"), 1);
}

TEST_F(Promociones, ApplyingBySupplierWithClassificationAndCounters)
{
    // Two separate inputs are set: the supplier chooses which articles are reached, and the
    // category is what those articles are reclassified to.
    Edita("P2");
    forma->edtProveedor->setText("PR1");
    forma->cmbCategoria->setCurrentIndex(forma->cmbCategoria->findText("2 LINEA"));
    // findText gives -1 when the entry is missing, which would leave the list without a choice.
    // This stops the test there instead of letting it go on without a classification.
    ASSERT_TRUE(forma->cmbCategoria->currentText().startsWith("2"));
    forma->edtCategoria->setText("OFE");

    // a refused classification leaves every table as it was
    Falla("articulos_maestro", "update");
    {
        Script script;
        // Answers the confirmation. The failure that follows comes as a message, so it is
        // collected separately below.
        script.Modal(6);   // Sí
        forma->btnAplicar->click();
        const QStringList m = test::Mensajes(script);
        ASSERT_EQ(m.size(), 1);
        EXPECT_TRUE(m[0].startsWith("No se pudo aplicar la promoción: ")) << m[0].toStdString();
    }
    // The classification is one step of several, and its failure must undo the others: no stock
    // row carries P2, the two seeded counters are the whole table and no audit was written.
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_promocion = 'P2'"), 0);
    EXPECT_EQ(test::CuentaFilas("promociones_otorgadas"), 2);
    EXPECT_EQ(Auditorias("M", "Aplicar Promocion: Normal P2"), 0);
    ASSERT_EQ(test::Exec("drop trigger tr_prueba_promocion"), "");

    {
        Script script;
        script.Modal(6);   // Sí
        forma->btnAplicar->click();
        EXPECT_EQ(test::Mensajes(script), QStringList{"La promoción ha sido aplicada."});
    }
    // every branch's stock rows of PR1's articles, the normal column only
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_promocion = 'P2'"), 6);
    // The six rows are PA1 and PA2 in three branches. PA3 belongs to PR2 and must not be among
    // them.
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_promocion = 'P2' and cod_articulo = 'PA3'"), 0);
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_promocion_fija = 'FX'"), 9);
    // Definition 2 decides the column, cod_cate2, and the category typed is its new value. Two
    // articles change and PA3 keeps VIE.
    EXPECT_EQ(test::CuentaFilas("articulos_maestro", "cod_cate2 = 'OFE'"), 2);
    EXPECT_EQ(test::Valor("select cod_cate2 from articulos_maestro where cod_articulo = 'PA3'").toString(), "VIE");
    // a counter per article of this branch; granted ones kept
    const QDate hoy = test::Valor("select current_date()").toDate();
    // PA1 had a counter: its available number is set to the maximum of 5 and the 2 already granted
    // survive.
    EXPECT_EQ(test::Valor("select concat(promociones_disponibles, '/', promociones_otorgadas) from "
                          "promociones_otorgadas where sucursal = '001' and cod_articulo = 'PA1'")
                  .toString(),
              "5/2");
    // PA2 had none, so a counter is created with the maximum available and nothing granted.
    EXPECT_EQ(test::Valor("select concat(promociones_disponibles, '/', promociones_otorgadas) from "
                          "promociones_otorgadas where sucursal = '001' and cod_articulo = 'PA2'")
                  .toString(),
              "5/0");
    EXPECT_EQ(test::Valor("select fecha_aplicacion from promociones_otorgadas where sucursal = '001' and "
                          "cod_articulo = 'PA2'")
                  .toDate(),
              hoy);
    EXPECT_EQ(test::CuentaFilas("promociones_otorgadas", "cod_articulo = 'PA3'"), 0);
    EXPECT_EQ(Auditorias("M", "Aplicar Promocion: Normal P2"), 1);
    // The grid of promoted articles shows the six new rows without the record being opened again.
    EXPECT_EQ(forma->dbgUtilizacion->rowCount(), 6);
}

TEST_F(Promociones, CriteriaQuestionsAndCancellingWithoutFilters)
{
    // PA1 carries P2 in both columns in its three branches, so cancelling one kind can be seen to
    // leave the other.
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_promocion = 'P2', cod_promocion_fija = 'P2' "
                         "where cod_articulo = 'PA1'"),
              "");
    Edita("P2");
    // no criterion, or only a classification
    for (bool clasifica : {false, true}) {
        SCOPED_TRACE(clasifica);
        // The second pass adds a classification. It says what to change, not which articles to
        // reach, so it must be refused like the empty form.
        if (clasifica) {
            forma->cmbCategoria->setCurrentIndex(forma->cmbCategoria->findText("2 LINEA"));
            forma->edtCategoria->setText("OFE");
        }
        Script script;
        forma->btnAplicar->click();
        EXPECT_EQ(test::Mensajes(script),
                  QStringList{"No hay ningún criterio definido para aplicar esta promocion."});
    }
    // cancelling the fixed one without filters: asked, and the normal kept
    forma->cmbCategoria->setCurrentIndex(0);
    // From here the buttons act on the fixed column and no longer on the normal one.
    forma->rbFija->setChecked(true);
    {
        Script script;
        script.Modal(6);   // Sí
        forma->btnCancelarPromocion->click();
        // The question is the first thing recorded. Its text is checked because, without filters,
        // the answer reaches whichever articles carry the promotion.
        ASSERT_FALSE(script.Records().isEmpty());
        EXPECT_TRUE(script.Records().first().text.contains(
            "No hay filtros definidos. Desea Cancelar esta promoción Fija de todos los artículos que la "
            "contengan ?"))
            << script.Records().first().text.toStdString();
        EXPECT_EQ(test::Mensajes(script), QStringList{"La promoción ha sido cancelada."});
    }
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_promocion_fija = 'P2'"), 0);
    // The normal promotion stays on PA1's three rows, although the counters of this branch are
    // removed along with the fixed one.
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_promocion = 'P2'"), 3);
    EXPECT_EQ(test::CuentaFilas("promociones_otorgadas", "sucursal = '001' and cod_promocion = 'P2'"), 0);
}

TEST_F(Promociones, PromotedArticlesPageCancelsEveryBranchsKey)
{
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_promocion = 'P2', cod_promocion_fija = 'P2' "
                         "where cod_articulo = 'PA1'"),
              "");
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_promocion = 'P2' where cod_articulo = 'PA2'"), "");
    ASSERT_TRUE(forma->Datos()->Locate("cod_promocion", "P2"));
    forma->MuestraPromocion();
    // Two articles in three branches: PA1 with both columns set and PA2 with the normal one.
    ASSERT_EQ(forma->dbgUtilizacion->rowCount(), 6);
    // browsing without the right: nothing changes
    ASSERT_EQ(test::Exec("delete from fun_derechos where clave = '00' and funcion = 215"), "");
    {
        Script script;
        // 0 closes the authorisation dialog without an answer, so the cancellation must return
        // false and leave the six rows.
        script.Modal(0);   // no authorising user given
        EXPECT_FALSE(forma->CancelaArticuloPromocionado(0));
    }
    gUsuario = "00";
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_promocion = 'P2'"), 6);
    // Gives user 00 back the right removed above, so the rest of the test runs without asking for
    // authorisation.
    ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"}, {"funcion", 215},
                                                 {"permite", "S"}, {"otorga", "S"}}),
              "");
    // both columns: three choices; "Fija" clears the fixed one in every branch
    int renglon = -1;
    // Column 2 holds the article. Whichever of PA1's three rows is kept will do, because the
    // cancellation reaches the article in all its branches.
    for (int r = 0; r < forma->dbgUtilizacion->rowCount(); ++r)
        if (forma->dbgUtilizacion->item(r, 2)->text() == "PA1")
            renglon = r;
    ASSERT_GE(renglon, 0);
    {
        Script script;
        QStringList botones;
        // Notes the button texts while the dialog is open and then answers 2, which picks the
        // second choice, Fija.
        script.Modal([&](QDialog& d) {
            for (QPushButton* b : d.findChildren<QPushButton*>())
                botones << b->text();
            return 2;
        });
        // The row is chosen and the grid focused first, as Delete acts on the current row of the
        // grid that receives it.
        forma->dbgUtilizacion->setCurrentCell(renglon, 0);
        forma->dbgUtilizacion->setFocus();
        QTest::keyClick(forma->dbgUtilizacion, Qt::Key_Delete);
        EXPECT_EQ(botones, QStringList({"Normal", "Fija", "No cancelar"}));
    }
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_promocion_fija = 'P2'"), 0);
    // The normal column is intact on the six rows, PA1's included.
    EXPECT_EQ(test::CuentaFilas("articulos_existencias", "cod_promocion = 'P2'"), 6);
}

TEST_F(Promociones, SideGridsFollowTheState)
{
    ASSERT_TRUE(forma->Datos()->Locate("cod_promocion", "P2"));
    forma->MuestraPromocion();
    // P2 has counters in two branches, but the grid shows just the one of this branch.
    ASSERT_EQ(forma->GridPromocionesOtorgadas->rowCount(), 1);
    EXPECT_FALSE(forma->dbgSucursales->Editable());
    // The direct call is refused too while browsing, so the lock does not rest on the grid's look
    // alone.
    EXPECT_FALSE(forma->CambiaPorOtorgar(0, 9));
    Tecla("F7");
    EXPECT_TRUE(forma->dbgSucursales->Editable());
    EXPECT_TRUE(forma->CambiaPorOtorgar(0, 9));
    // Read before F3: the new count reaches the table at once, while the edit is still open, and
    // the granted number stays at 2.
    EXPECT_EQ(test::Valor("select concat(promociones_disponibles, '/', promociones_otorgadas) from "
                          "promociones_otorgadas where sucursal = '001'")
                  .toString(),
              "9/2");
    Tecla("F3");
    EXPECT_FALSE(forma->dbgSucursales->Editable());
    EXPECT_FALSE(forma->btnAplicar->isEnabled());
    EXPECT_FALSE(forma->CambiaPorOtorgar(0, 3));
}

TEST_F(Promociones, ReportListsTheCodeRange)
{
    // With P2 from the seed there are now four promotions. The range from P3 to P5MMMM must take
    // the three added here and leave out P2, whose description is DOS.
    ASSERT_EQ(test::InsertaFila("promociones", {{"cod_promocion", "P3"}, {"descripcion", "TRES"}}), "");
    ASSERT_EQ(test::InsertaFila("promociones", {{"cod_promocion", "P4"}, {"descripcion", "CUATRO"},
                                                {"cantidad_origen", 3}, {"cantidad_destino", 1},
                                                {"articulo_destino", "ART01"}}),
              "");
    // the longest values each column holds
    ASSERT_EQ(test::InsertaFila("promociones",
                                {{"cod_promocion", "P5MMMM"},
                                 {"descripcion", "PROMOCION DE TEMPORADA EN TODA LA LINEA DE CUIDADO PERSONAL"},
                                 {"porcentaje", 100}, {"importe", -999999.49}, {"cantidad_origen", 9999},
                                 {"cantidad_destino", 9999}, {"articulo_destino", "ABCDEFGHIJKLMNOPQRST"},
                                 {"fecha_hora_inicio", "2024-12-31 23:59:59"}, {"fecha_hora_fin", "2025-12-31 23:59:59"},
                                 {"verifica_solo_horas", "S"}, {"cod_cate1", "MMMMMM"}, {"precio_minimo", 99999.99}}),
              "");
    // Fills the range lists again so that they include the codes just inserted; findData could not
    // find them otherwise.
    forma->LlenaRangoPromociones();
    // The range counts once the box for all promotions is unticked.
    forma->rango.todos->setChecked(false);
    forma->rango.inicial->setCurrentIndex(forma->rango.inicial->findData("P3"));
    forma->rango.final->setCurrentIndex(forma->rango.final->findData("P5MMMM"));
    Script script;
    script.Modal(0);
    Tecla("F9");
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    EXPECT_TRUE(texto.contains("TRES"));
    EXPECT_TRUE(texto.contains("CUATRO"));
    EXPECT_FALSE(texto.contains("DOS"));
    EXPECT_TRUE(texto.contains("Código inicial: P3"));
    // "En la compra de, gratis" as 3 x 1 and the free article, under the
    // headings of its list
    EXPECT_TRUE(texto.contains("3 x 1 ART01")) << texto.toStdString();
    for (const char* titulo : {"Importe", "Descuento", "En la compra de, gratis", "Período aplicación"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(titulo))) << titulo << "\n" << texto.toStdString();
    // "Importe" over "Descuento", as "Período aplicación" over the dates
    std::map<QString, QRectF> titulos;
    // Keeps the place of each column title on the first page, keyed by its text, so the positions
    // of two titles can be compared. A title printed twice would keep the last place found.
    for (const report::PrintedBand& b : forma->UltimoReporte->pages.front().bands)
        if (b.kind == report::BandKind::ColumnHeader)
            for (const report::Element& e : b.elements)
                titulos[e.text] = e.rect;
    ASSERT_TRUE(titulos.count("Importe") && titulos.count("Descuento") && titulos.count("Inicia"));
    // Equal right edges mean the two titles are stacked in one column. The next check lets them
    // overlap by less than one unit of the page, and the last one puts the lower title level with
    // the dates' titles.
    EXPECT_EQ(titulos["Importe"].right(), titulos["Descuento"].right());
    EXPECT_LT(titulos["Importe"].bottom(), titulos["Descuento"].top() + 1);
    EXPECT_EQ(titulos["Descuento"].top(), titulos["Inicia"].top());
    // each title and value in its column, whole, over nothing
    const QStringList encimados = test::TextosEncimados(*forma->UltimoReporte);
    EXPECT_TRUE(encimados.isEmpty()) << encimados.join('\n').toStdString();
    QStringList cortados;
    // An element whose whole text is filled in is taken as one printed short. The long description
    // is the one allowed to be cut; codes, dates and amounts must fit.
    for (const report::Page& p : forma->UltimoReporte->pages)
        for (const report::PrintedBand& b : p.bands)
            for (const report::Element& e : b.elements)
                if (!e.whole.isEmpty() && !e.whole.startsWith("PROMOCION DE TEMPORADA"))
                    cortados << e.whole;
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join('\n').toStdString();
    for (const char* valor : {"9999 x 9999 ABCDEFGHIJKLMNOPQRST", "31/12/2024 23:59:59", "31/12/2025 23:59:59",
                              "-999999.49", "99999.99"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(valor))) << valor << "\n" << texto.toStdString();
}

// Checks where Enter goes from a column, given what the row already holds. Each case pairs a row
// with a starting column and the expected next one, without grid or database.
TEST(SiguienteColumnaFinVenta, EnterSkipsChain)
{
    using namespace finventa;
    struct Caso {
        const char* nombre;
        RenglonFinVenta r;
        int desde;
        bool perfil002;
        int hasta;
    };
    RenglonFinVenta conCategoria;
    conCategoria.idCategoria = "2";
    RenglonFinVenta conArticulo;
    conArticulo.articulo = "PA1";
    // Starts from the row with an article, since an attribute is looked at in a row that names
    // one.
    RenglonFinVenta conTalla = conArticulo;
    conTalla.conAtributo1 = "T";
    RenglonFinVenta conCliente;
    conCliente.cliente = 5;
    // Cases come in pairs that differ in one value. From Cliente, a row without a customer goes to
    // FormaPago and one with customer 5 goes to SucCliente. An article drops the category columns
    // and a category drops the article's. Columnas, one past the last column, means there is
    // nowhere further to go.
    const std::vector<Caso> casos{
        {"cliente 0 salta Suc.Cliente", {}, Cliente, false, FormaPago},
        {"con cliente", conCliente, Cliente, false, SucCliente},
        {"sin definición salta Cod.Categoria", {}, IdCategoria, false, Articulo},
        {"con definición: de Cod.Categoria al importe", conCategoria, CodCategoria, false, ImporteMinimo},
        {"con artículo salta la categoría", conArticulo, FormaPago, false, Articulo},
        {"artículo sin atributos", conArticulo, Articulo, false, ImporteMinimo},
        {"artículo con atributo 1", conTalla, Articulo, false, Atributo1},
        {"sin perfil 002 salta el abono", {}, PorcentajeDescuento, false, CuantosGratis},
        {"perfil 002", {}, PorcentajeDescuento, true, PagoAbono},
        {"después del último", {}, NombreArticuloGratis, false, Columnas},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(SiguienteColumnaFinVenta(c.r, c.desde, c.perfil002), c.hasta);
    }
    EXPECT_EQ(ValorAplicarConOtras("Mejor, solo la"), "M");
    // Lower case is accepted, and the next check shows that a text outside the list counts as S.
    EXPECT_EQ(ValorAplicarConOtras("no"), "N");
    EXPECT_EQ(ValorAplicarConOtras("Quizá"), "S");
}

TEST_F(Promociones, EndOfSaleRowsAreCheckedBeforeTheyAreWritten)
{
    forma->PageControl->setCurrentWidget(forma->TabDescuentosFinVenta);
    Tecla("F7");
    ASSERT_EQ(forma->PageControl->currentWidget(), forma->TabDescuentosFinVenta);
    TRejillaFinVenta& rejilla = *forma->dbgDescuentosFinVenta;
    ASSERT_TRUE(rejilla.Editable());
    // This is the grid's own query, not a copy: rows appended here are the ones the grid validates
    // and saves.
    data::Query& q = *rejilla.Consulta();
    struct Caso {
        const char* nombre;
        std::function<void()> llena;
        QString mensaje;   // empty: passes
        int columna;
    };
    // Sets a field directly, without going through a cell editor, so the checks are tested on
    // values the editors might not let through.
    auto pon = [&q](const char* campo, const QVariant& v) { q.FieldByName(campo).SetAsVariant(v); };
    // The column is the one at fault, counted from 0, and -1 goes with an empty message. The last
    // two cases meet the seeded rule of branch 001 with a minimum of 100; the payment form in the
    // second makes no difference, so it does not tell two rules apart.
    const std::vector<Caso> casos{
        {"valores iniciales", [] {}, "", -1},
        {"sucursal inexistente", [&] { pon("sucursal", "999"); }, "Sucursal: 999 no existente", 0},
        {"sucursal de cliente sin cliente", [&] { pon("suc_cliente", "002"); }, "Suc.Cliente: 002 incorrecta.", 3},
        {"abono que no es monedero", [&] { pon("cod_pago_abono", "EFE"); },
         "Forma pago Abono: EFE debe ser de tipo Devolución Monedero Electrónico", 21},
        {"abono de monedero", [&] { pon("cod_pago_abono", "MON"); }, "", -1},
        {"límites en 0",
         [&] {
             for (const char* c : {"importe_venta_minimo", "importe_venta_maximo", "cantidad_venta_minima",
                                   "cantidad_venta_maxima"})
                 pon(c, 0);
         },
         "Debe definir un importe o cantidad mínima y máxima", 12},
        {"categoría y artículo",
         [&] {
             pon("id_categoria", "2");
             pon("cod_categoria", "OFE");
             pon("cod_articulo", "PA1");
         },
         "Capture una categoría o un artículo, no ambos", 5},
        {"categoría", [&] { pon("id_categoria", "2"); pon("cod_categoria", "OFE"); }, "", -1},
        {"ya registrado",
         [&] {
             pon("sucursal", "001");
             pon("importe_venta_minimo", 100);
         },
         "Descuento de Fin de Venta ya registrado", 0},
        {"otra forma de pago, misma regla",
         [&] {
             pon("sucursal", "001");
             pon("importe_venta_minimo", 100);
             pon("cod_pago", "EFE");
         },
         "Descuento de Fin de Venta ya registrado", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case works on a new row with its default values and cancels it afterwards, so
        // nothing is written and no case sees the values of another.
        ASSERT_TRUE(q.Append());
        c.llena();
        QString mensaje;
        int columna = -1;
        EXPECT_EQ(ValidaDescuentoFinVenta(q, true, mensaje, columna), c.mensaje.isEmpty());
        EXPECT_EQ(mensaje, c.mensaje);
        EXPECT_EQ(columna, c.columna);
        q.Cancel();
    }
    // "Mejor, solo la" is stored as 'M'; the row is written at once
    const int filas = test::CuentaFilas("promociones_fin_venta");
    {
        Script script;
        // Agrega and Guarda take the grid's own path, and the row is in the table before the form
        // itself is saved.
        ASSERT_TRUE(rejilla.Agrega());
        pon("sucursal", "002");
        pon("aplicar_con_otras_promociones", "Mejor, solo la");
        EXPECT_TRUE(rejilla.Guarda());
        EXPECT_EQ(test::Mensajes(script), QStringList());
    }
    EXPECT_EQ(test::CuentaFilas("promociones_fin_venta"), filas + 1);
    EXPECT_EQ(test::Valor("select aplicar_con_otras_promociones from promociones_fin_venta where sucursal = '002'")
                  .toString(),
              "M");
    // a changed row that meets another row's key: told in words, not by the server
    ASSERT_TRUE(q.Locate("sucursal", "002"));
    ASSERT_TRUE(q.Edit());
    // Gives the row of branch 002 the branch and minimum of the seeded rule. With the second
    // argument false the check is for a changed row, and it must still notice the other one.
    pon("sucursal", "001");
    pon("importe_venta_minimo", 100);
    {
        QString mensaje;
        int columna = -1;
        EXPECT_FALSE(ValidaDescuentoFinVenta(q, false, mensaje, columna));
        EXPECT_EQ(mensaje, "Descuento de Fin de Venta ya registrado");
        EXPECT_EQ(columna, 0);
    }
    q.Cancel();
    // Enter from "Cod.Categoria" with a definition lands on the minimum amount
    ASSERT_TRUE(rejilla.Agrega());
    // With a definition set, Enter on the category skips the article and its attributes.
    pon("id_categoria", "2");
    rejilla.IrAColumna(finventa::CodCategoria);
    rejilla.setFocus();
    QTest::keyClick(&rejilla, Qt::Key_Return);
    EXPECT_EQ(rejilla.ColumnaActual(), finventa::ImporteMinimo);
    // Drops the unfinished row, so that F3 has nothing of it to check or write.
    rejilla.Cancela();
    // saved: the grid is read-only again
    Tecla("F3");
    EXPECT_FALSE(rejilla.Editable());
}

// On an end-of-sale row Insert adds no row, and F2 on an attribute opens
// the article's attribute pairs: the chosen pair sets both attributes.
TEST_F(Promociones, EndOfSaleInsertAddsNoRowAndF2OnAnAttributeTakesThePair)
{
    // Gives PA1 a definition for its first attribute, and the next update gives its stock the
    // value OFE, so the search has a pair to offer.
    ASSERT_EQ(test::Exec("update articulos_maestro set cod_subcate1 = '2' where cod_articulo = 'PA1'"), "");
    ASSERT_EQ(test::Exec("update articulos_existencias set cod_atributo1 = 'OFE' where cod_articulo = 'PA1'"), "");
    // Saved here and put back at the end of the test, because the fixture does not restore this
    // global.
    const bool atributos = gUsaAtributos;
    gUsaAtributos = true;
    forma->PageControl->setCurrentWidget(forma->TabDescuentosFinVenta);
    Tecla("F7");
    TRejillaFinVenta& rejilla = *forma->dbgDescuentosFinVenta;
    ASSERT_TRUE(rejilla.Editable());
    data::Query& q = *rejilla.Consulta();
    const int filas = rejilla.model()->rowCount();
    rejilla.setFocus();
    rejilla.IrAColumna(finventa::Sucursal);
    QTest::keyClick(&rejilla, Qt::Key_Insert);
    EXPECT_EQ(rejilla.model()->rowCount(), filas);

    // A field can be set once the row is being edited, so the query is put into edit if F7 left it
    // browsing.
    if (q.State() == data::DataSetState::Browse)
        q.Edit();
    q.FieldByName("cod_articulo").SetAsString("PA1");
    rejilla.IrAColumna(finventa::Atributo1);
    QString articulo;
    ui::testing::Script script;
    // The handler checks that the dialog is the expected one. Any other gets 0 and leaves articulo
    // empty, which the comparison with PA1 then reports.
    script.Modal([&articulo](QDialog& d) {
        auto* b = qobject_cast<TFrmBuscaAtributos*>(&d);
        if (!b)
            return 0;
        // Noted to show that the search was opened for the article of the current row.
        articulo = b->CodigoArticulo;
        b->GridAtributos->setCurrentIndex(b->GridAtributos->model()->index(0, 0));
        b->accept();
        return ui::testing::DialogResult;
    });
    QTest::keyClick(&rejilla, Qt::Key_F2);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(articulo.trimmed(), "PA1");
    EXPECT_EQ(q.FieldByName("cod_atributo1").AsString().trimmed(), "OFE");
    forma->sMnCancelarClick();
    gUsaAtributos = atributos;
}

// Insert adds no row to a promotion's branch exceptions, with the grid
// focused or with a cell open for typing (Insert, Ctrl+Insert, and
// Shift+Insert, which pastes into the open cell).
TEST_F(Promociones, InsertEnUnaCeldaAbiertaNoAgregaRenglon)
{
    Edita("P2");
    forma->PageControl->setCurrentWidget(forma->TbShtReg);
    QAbstractItemView* rejilla = forma->dbgSucursales;
    rejilla->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);   // the first row of an empty list
    // Counted after Down has opened the first row, so that row is not mistaken for one added by
    // Insert.
    const int filas = rejilla->model()->rowCount();
    for (const auto mods : {Qt::NoModifier, Qt::ControlModifier})
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, mods);
    EXPECT_EQ(rejilla->model()->rowCount(), filas);
    // Typing opens an editor in the cell and the focus moves to it. The keys that follow go to the
    // focused widget, not to the grid, to reach that editor as a user's would.
    QTest::keyClicks(QApplication::focusWidget(), "00");
    ASSERT_NE(QApplication::focusWidget(), rejilla);   // the cell is open
    for (const auto mods : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier})
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, mods);
    EXPECT_EQ(rejilla->model()->rowCount(), filas);
    // Escape closes the open cell first; the form is cancelled after it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    forma->sMnCancelarClick();
}

// Each grid of the form takes what is typed into it, by keys to the focused
// widget, and stores it once the cell or row is left as a user leaves it.
TEST_F(Promociones, LoTecleadoEnCadaRejillaSeGuarda)
{
    Edita("P2");
    struct Caso {
        const char* nombre;
        QWidget* pagina;
        QAbstractItemView* rejilla;
        std::function<void()> situa;   // the cell the typing starts on
        // Names in braces stand for keys and the rest is typed as it is.
        QString teclas;
        QString consulta;
        QString esperado;
    };
    TRejillaFinVenta* finVenta = forma->dbgDescuentosFinVenta;
    // Puts each rule on one string and orders them by branch, leaving out the seeded 001.
    // concat_ws skips a NULL but keeps an empty text, so a column stored as NULL would shift the
    // rest and fail the comparison.
    const QString reglas = "select group_concat(concat_ws('|', sucursal, num_grupo_clientes, num_cliente, cod_pago, "
                           "id_categoria, cod_categoria, cod_articulo, importe_venta_minimo, importe_venta_maximo, "
                           "cantidad_venta_minima, cantidad_venta_maxima, aplicar_con_otras_promociones, "
                           "porcentaje_descuento, cuantos_gratis, trim(cod_articulo_gratis)) order by sucursal "
                           "separator ';') from promociones_fin_venta where sucursal <> '001'";
    // The cases run in order in one edit, and the last types nothing: it reads the end date stored
    // by the one before. In the expected rules the second one typed comes first, because its
    // branch is blank. Its 1, 10000 and M were not typed; they are the row's defaults. Codes typed
    // as efe, ofe and pa2 are stored in capitals.
    const std::vector<Caso> casos{
        // the list of exceptions starts empty: Down opens its first row
        {"sucursal sin promoción", forma->TbShtReg, forma->dbgSucursales, [] {}, "{Down}002{Return}",
         "select group_concat(sucursal) from promociones_excepciones where cod_promocion = 'P2'", "002"},
        {"por otorgar", forma->tabPromociones, forma->GridPromocionesOtorgadas,
         [this] { forma->GridPromocionesOtorgadas->setCurrentCell(0, 0); }, "{Right}{Right}{Right}{Right}9{Return}",
         "select promociones_disponibles from promociones_otorgadas where sucursal = '001'", "9"},
        // Enter walks a rule's columns, skipping those that do not apply;
        // Enter on the free article writes the row and opens the next one,
        // where an article scope is typed and Down writes it
        {"reglas de fin de venta", forma->TabDescuentosFinVenta, finVenta,
         [finVenta] { finVenta->IrAColumna(0); },
         "{Down}002{Return}0{Return}{Return}efe{Return}2{Return}ofe{Return}50{Return}900{Return}2{Return}"
         "20{Return}{Return}31/12/2031 18:30{Return}no{Return}5{Return}1{Return}pa2{Return}"
         "{Return}{Return}{Return}{Return}{Return}pa1{Return}10{Return}20{Return}{Down}",
         reglas, "|0|0||||PA1|10|20|1|10000|M|0|0|;002|0|0|EFE|2|OFE||50|900|2|20|N|5|1|PA2"},
        // its end, typed as the short date with its time
        {"fin de la regla", forma->TabDescuentosFinVenta, finVenta, [] {}, "",
         "select date_format(fecha_hora_fin, '%d/%m/%Y %H:%i') from promociones_fin_venta where sucursal = '002'",
         "31/12/2031 18:30"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Script script;
        forma->PageControl->setCurrentWidget(c.pagina);
        ASSERT_EQ(forma->Estado, "MODIFICA");
        c.rejilla->setFocus();
        // The keys go to whatever has the focus, so a grid that did not take it would send them
        // elsewhere.
        ASSERT_EQ(QApplication::focusWidget(), c.rejilla);
        c.situa();
        test::TecleaEnFoco(c.teclas);
        EXPECT_EQ(test::Mensajes(script), QStringList());
        EXPECT_EQ(test::Valor(c.consulta).toString(), c.esperado);
    }
    forma->sMnCancelarClick();
}

// A rule typed whole by Enter and left where the cursor stood ("Cuantos
// Gratis", the row not posted) is written by F3 as a row left is, and the
// first row of the empty list comes however the grid is entered: by a click
// as by the keyboard.
TEST_F(Promociones, UnaReglaDeFinDeVentaSinDejarSeGuardaConF3)
{
    ASSERT_EQ(test::Exec("delete from promociones_fin_venta"), "");
    TRejillaFinVenta* rejilla = forma->dbgDescuentosFinVenta;
    // Reads the list again after the delete, so the grid starts out empty.
    rejilla->Abre();
    forma->PageControl->setCurrentWidget(forma->TabDescuentosFinVenta);
    // the list looked at first, read-only, then F7 and a click on it
    rejilla->setFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(rejilla->Editable());
    Tecla("F7");
    ASSERT_TRUE(rejilla->Editable());
    Script script;
    // The click lands on an empty list, where there is no row to hit; the grid has to open one by
    // itself. Pending events are then processed before the row is counted.
    QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::processEvents();
    ASSERT_EQ(rejilla->model()->rowCount(), 1);
    ASSERT_EQ(QApplication::focusWidget(), rejilla);
    rejilla->IrAColumna(finventa::Sucursal);
    // The six Enters after 001 pass group, customer, payment form, category and article, and stop
    // at the minimum amount. After the two zeros, four more pass both dates and the choice on
    // other promotions to reach the discount. 100,000 is typed with its comma and stored as
    // 100000.
    test::TecleaEnFoco("001{Return}{Return}{Return}{Return}{Return}{Return}100{Return}100,000{Return}0{Return}"
                       "0{Return}{Return}{Return}{Return}5{Return}");
    // The cursor is still inside the row, so nothing has posted it yet and F3 has to.
    ASSERT_EQ(rejilla->ColumnaActual(), finventa::CuantosGratis);
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList());
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select concat_ws('|', sucursal, importe_venta_minimo, importe_venta_maximo, "
                          "cantidad_venta_minima, cantidad_venta_maxima, porcentaje_descuento, cuantos_gratis) "
                          "from promociones_fin_venta")
                  .toString(),
              "001|100|100000|0|0|5|0");
}

// "Por Otorgar" is a count: a point or letters are refused with the
// message (they were dropped without a word), the cell open again on what
// was typed, the stored count as it was.
TEST_F(Promociones, PorOtorgarRechazaUnPunto)
{
    Edita("P2");
    forma->PageControl->setCurrentWidget(forma->tabPromociones);
    const QString consulta = "select promociones_disponibles from promociones_otorgadas where sucursal = '001'";
    const QString antes = test::Valor(consulta).toString();
    for (const char* tecleado : {"2.5", "dos"}) {
        SCOPED_TRACE(tecleado);
        Script script;
        forma->GridPromocionesOtorgadas->setFocus();
        // Column 4 is Por Otorgar, the cell the four steps to the right reach in the typing test.
        forma->GridPromocionesOtorgadas->setCurrentCell(0, 4);
        test::TecleaEnFoco(QString(tecleado) + "{Return}");
        // The message may come after the key has been handled, so events are run for up to two
        // seconds until it appears.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !test::Mensajes(script).isEmpty(); }, 2000));
        EXPECT_EQ(test::Mensajes(script), QStringList{"Valor numerico invalido en Por Otorgar"});
        // After the refusal the focus must be in an open editor that still holds the typed text,
        // not on the grid.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), tecleado);
        // Closes the editor without its value, so the count can be compared and the next text
        // starts from a closed cell.
        test::TecleaEnFoco("{Esc}");
        EXPECT_EQ(test::Valor(consulta).toString(), antes);
    }
    forma->sMnCancelarClick();
}

// "Aplicar con otras" is typed or picked from "Si", "No", "Mejor, solo la".
TEST_F(Promociones, AplicarConOtrasEsUnaLista)
{
    Edita("P2");
    TRejillaFinVenta* finVenta = forma->dbgDescuentosFinVenta;
    forma->PageControl->setCurrentWidget(forma->TabDescuentosFinVenta);
    Script script;
    finVenta->setFocus();
    finVenta->IrAColumna(0);
    // Down opens a new row and its branch is typed, which gives the column tested below a row to
    // belong to.
    test::TecleaEnFoco("{Down}003");
    finVenta->IrAColumna(finventa::AplicarConOtras);
    // One letter is enough to open the cell's editor, which then has the focus. The cast below
    // gives null if that editor is not a list.
    test::TecleaEnFoco("m");
    auto* lista = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_TRUE(lista) << "sin lista";
    QStringList opciones;
    for (int i = 0; i < lista->count(); ++i)
        opciones << lista->itemText(i);
    EXPECT_EQ(opciones, (QStringList{"Si", "No", "Mejor, solo la"}));
    test::TecleaEnFoco("{Esc}");
    forma->sMnCancelarClick();
}

TEST_F(Promociones, F4OfProfile002DeletesAnEndOfSaleRowWithItsAudit)
{
    // Set before the grid is used, since F4 deletes rows under this profile. TearDown puts the
    // earlier profile back.
    gCodigoPerfilCliente = "002";
    TRejillaFinVenta& rejilla = *forma->dbgDescuentosFinVenta;
    // read-only before an operation: F4 is not the grid's
    rejilla.Abre();
    ASSERT_EQ(rejilla.Consulta()->RecordCount(), 1);
    // The row exists, so the refusal comes from the grid being read-only and not from an empty
    // list.
    EXPECT_FALSE(rejilla.BorraRenglon());
    forma->PageControl->setCurrentWidget(forma->TabDescuentosFinVenta);
    Tecla("F7");
    ASSERT_TRUE(rejilla.Editable());
    rejilla.setFocus();
    rejilla.IrAColumna(0);
    QTest::keyClick(&rejilla, Qt::Key_F4);
    EXPECT_EQ(forma->Estado, "MODIFICA");   // F4 was not the form's Cancelar
    // The row is gone before the form is saved, so the cancel at the end comes after the deletion
    // has been written.
    EXPECT_EQ(test::CuentaFilas("promociones_fin_venta"), 0);
    // The text is put together from the deleted row's own values: branch 001 and limits 100 and
    // 500 of the seed, with 0 for the customer and group it did not name.
    EXPECT_EQ(Auditorias("B", "Descuento Fin Venta: Suc: 001 Cli: 0 Grupo: 0 P.Min: 100 P.Max: 500"), 1);
    forma->sMnCancelarClick();
}

} // namespace
