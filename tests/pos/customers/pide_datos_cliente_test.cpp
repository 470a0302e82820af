// The customer dialog of the till: new numbers (also when two tills
// register at once), the server's date, the branch rule, the checks of the
// boxes (the group read as a typed whole number), and what a change keeps.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ClientesCaja.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/customers/CvnPideDatosCliente.h"

namespace {

// Drives the customer dialog through PideDatosCliente or PideCliente and then checks the rows left
// in clientes. Each test first queues its answers on a Script and only then makes the call that
// opens the dialog; the queued function receives the open dialog, casts it with Datos, fills the
// boxes and saves. A notice raised by that save is a modal of its own, opened while the dialog's
// function is still running, so its entry is queued after the dialog's. Stored values are read
// back with Campo by an SQL query, so they don't rest on what the boxes show.
TFrmPideAltasCliente& Datos(QDialog& d)
{
    auto* f = qobject_cast<TFrmPideAltasCliente*>(&d);
    EXPECT_NE(f, nullptr) << d.metaObject()->className();
    return *f;
}

// Fills name and e-mail and presses "F10 Aceptar".
int Acepta(TFrmPideAltasCliente& f, const QString& nombre = {})
{
    // An empty nombre leaves the box alone, so a test that opens an existing customer saves the
    // name the dialog loaded.
    if (!nombre.isEmpty())
        f.edtNombre->setText(nombre);
    // Filled only when blank: a customer loaded with an e-mail keeps it, and a new one gets past
    // the check that refuses an empty e-mail.
    if (f.edtCorreo->text().isEmpty())
        f.edtCorreo->setText("a@b.mx");
    QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
    // Tests that expect a save return DialogResult from their function; those that expect a
    // refusal return 0.
    return ui::testing::DialogResult;
}

} // namespace

class PideDatosClienteTest : public ClientesCaja {
protected:
    // Number and branch are both needed to name a customer, since each branch counts its own
    // numbers. The column name goes into the SQL as it comes, so pass only literals; the branch is
    // quoted.
    QVariant Campo(int numero, const QString& sucursal, const char* campo)
    {
        return test::Valor(QString("select %1 from clientes where numero_cliente=%2 and sucursal=%3")
                               .arg(campo)
                               .arg(numero)
                               .arg(data::Quote(sucursal)));
    }
};

TEST_F(PideDatosClienteTest, BlankNumberTakesTheBranchsNextNumberWithEveryColumn)
{
    // Number 40 belongs to the other branch. A next number taken over all branches would be 41, so
    // the 1 expected below shows that only this branch's customers count.
    Cliente(40, otra, "DE OTRA SUCURSAL");
    // Nothing is deleted between the passes: the first finds no customer of this branch and gets
    // 1, the second finds that 1 and gets 2.
    for (const int esperado : {1, 2}) {
        SCOPED_TRACE(esperado);
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideAltasCliente& f = Datos(d);
            EXPECT_EQ(f.windowTitle(), "Datos Gererales del Cliente");
            f.edtRfc->setText("OBRJ800101AB1");
            f.edtCalle->setText("CALLE 1");
            // The comma is a thousands mark here, so the column must hold 1500, compared as a
            // number below.
            f.edtDescuento->setText("1,500");
            // The apostrophe would end an SQL text literal if it weren't escaped, so this name
            // also checks that the insert quotes what was typed.
            return Acepta(f, "O'BRIEN JUAN");
        });
        // The server's clock is read before and after the call, and fecha_alta must lie between
        // the two with a second of slack on each side. With 10:00:05 before and 10:00:06 after,
        // anything from 10:00:04 to 10:00:07 passes. This till's own clock takes no part in the
        // comparison.
        const QDateTime antes = AhoraServidor();
        EXPECT_TRUE(PideDatosCliente(true, true, false, 0, "", 0));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(dm->DataClientes->FieldByName("numero_cliente").AsInteger(), esperado);
        EXPECT_EQ(Campo(esperado, propia, "nombre").toString(), "O'BRIEN JUAN");
        EXPECT_EQ(Campo(esperado, propia, "modificado").toString(), "S");
        EXPECT_EQ(Campo(esperado, propia, "muestra_saldo").toString(), "S");
        EXPECT_EQ(Campo(esperado, propia, "status").toString(), "A");
        EXPECT_DOUBLE_EQ(Campo(esperado, propia, "descuento").toDouble(), 1500);
        const QDateTime alta = Campo(esperado, propia, "fecha_alta").toDateTime();
        EXPECT_GE(alta, antes.addSecs(-1));
        EXPECT_LE(alta, AhoraServidor().addSecs(1));
        // A customer with no purchase yet has 1899-12-30 here, day zero of Delphi's TDateTime, and
        // not an empty date.
        EXPECT_EQ(Campo(esperado, propia, "fecha_ult_compra").toDateTime().date(), QDate(1899, 12, 30));
    }
}

TEST_F(PideDatosClienteTest, TwoTillsRegisteringAtOnceGetTwoNumbers)
{
    // With 9 as the branch's highest number, both tills work out 10 as the next one.
    Cliente(9, propia, "PRIMERO");
    // This till has read the next number (10) when the other till registers
    // number 10: the number read here is stale.
    auto otraCaja = test::ConectaOtroDMComun();
    ASSERT_TRUE(otraCaja);
    bool registrada = false;
    QString error;
    // The hook sees the text of the statements as they are run, which gives the exact moment
    // needed: this till's insert is already built with number 10 when the other till's row goes in
    // ahead of it.
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        if (!registrada && sql.contains("insert into clientes (")) {
            // Set before the nested insert, whose own text also matches the test above. If the
            // hook sees that one too, the flag keeps it from registering again and calling itself
            // without end.
            registrada = true;
            otraCaja->EjecutaSQL(false, false,
                                 "insert into clientes (numero_cliente,sucursal,nombre) values (10," +
                                     data::Quote(propia) + ",'OTRA CAJA')",
                                 error);
        }
        return QString();
    });
    ui::testing::Script script;
    script.Modal([&](QDialog& d) { return Acepta(Datos(d), "ESTA CAJA"); });
    // The result is kept and checked only after the hook is removed, so no check runs with the
    // hook in place.
    const bool aceptado = PideDatosCliente(true, true, false, 1, "", 0);
    // The hook holds references to local variables of this test. It must go before the ASSERT
    // below, which can leave the function early, and before the queries of Campo.
    data::SetStatementFault({});
    EXPECT_TRUE(aceptado);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // Without this check the test could pass with no clash at all: if the insert's text changed,
    // the hook would never match and 10 would simply be free.
    ASSERT_TRUE(registrada);
    EXPECT_EQ(error, "");
    // The other till's row must stay as it was, and this till's customer must move on to 11
    // instead of overwriting it or failing.
    EXPECT_EQ(Campo(10, propia, "nombre").toString(), "OTRA CAJA");
    EXPECT_EQ(Campo(11, propia, "nombre").toString(), "ESTA CAJA");
}

TEST_F(PideDatosClienteTest, RefusedSavesKeepTheDialogOpenAndWriteNothing)
{
    ConcentradorEnMatriz();   // at the head office the branch box is editable
    // Each row breaks one rule and is valid in the rest, so the notice can come only from that
    // rule. "sin nombre", for instance, has a good branch, a blank number that would be assigned
    // and a blank discount, which is accepted.
    const struct {
        const char* caso;
        QString sucursal, numero, nombre, descuento;
        QString mensaje;
    } casos[] = {
        {"otra sucursal", otra, "77", "X", "", "Solo se pueden dar de alta clientes para la sucursal \r\n" + otra},
        {"sin nombre", propia, "", "", "", "El Nombre del cliente no puede quedar vacio"},
        {"sucursal desconocida", "999", "", "X", "", "Sucursal 999 no existente"},
        {"numero cero", propia, "0", "X", "", "El número de cliente debe ser mayor que cero"},
        {"descuento con coma", propia, "", "X", "1,5", "% Descuento incorrecto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideAltasCliente& f = Datos(d);
            EXPECT_TRUE(f.edtSucursal->isEnabled());
            f.edtSucursal->setText(c.sucursal);
            f.edtNumero->setText(c.numero);
            f.edtDescuento->setText(c.descuento);
            f.edtNombre->setText(c.nombre);
            // Given in each case, because an empty e-mail is refused too and its notice could take
            // the place of the expected one.
            f.edtCorreo->setText("a@b.mx");
            f.accept();
            // Still visible after accept(): the refusal returns to the dialog with the boxes as
            // typed, and the function then ends it with 0.
            EXPECT_TRUE(f.isVisible());
            return 0;
        });
        script.Modal(1);
        EXPECT_FALSE(PideDatosCliente(true, true, false, 0, "", 0));
        // the notice shows the line break of "\r\n" as one line break
        EXPECT_EQ(Avisos(script), QStringList({QString(c.mensaje).replace("\r\n", "\n")}));
        // No customer is created beforehand in this test, so the whole table must still be empty
        // after each refusal.
        EXPECT_EQ(test::Valor("select count(*) from clientes").toInt(), 0);
    }

    // e-mail required unless the caller makes it optional
    ui::testing::Script script;
    // Here just the e-mail is missing. Acepta can't be used, as it would fill that box.
    script.Modal([&](QDialog& d) {
        TFrmPideAltasCliente& f = Datos(d);
        f.edtNombre->setText("X");
        f.accept();
        return 0;
    });
    script.Modal(1);
    EXPECT_FALSE(PideDatosCliente(true, true, false, 0, "", 0));
    EXPECT_EQ(Avisos(script), QStringList({"El Correo del cliente no puede quedar vacio"}));
}

TEST_F(PideDatosClienteTest, DiscountTypedWithACommaIsRefusedNotReadAsFifteen)
{
    // A comma is taken only as a thousands mark: digits before it and exactly three after it.
    // "1,500" is 1500 and "1,234.5" is 1234.5, while "1,5", "12,34", ",500" and "1,5000" break the
    // groups. An empty text is valid and counts as 0, but a lone point is not.
    const struct {
        const char* texto;
        bool valido;
        double valor;
    } casos[] = {{"", true, 0},          {"15", true, 15},       {"1.5", true, 1.5},
                 {"1,500", true, 1500},  {"1,234.5", true, 1234.5}, {"-2.5", true, -2.5},
                 {"1,5", false, 0},      {"12,34", false, 0},    {",500", false, 0},
                 {"1,5000", false, 0},   {"abc", false, 0},      {".", false, 0}};
    for (const auto& c : casos) {
        // Starts at -1, which no case expects, so a call that reports success without writing the
        // value is caught.
        double valor = -1;
        EXPECT_EQ(LeeNumeroCaptura(c.texto, valor), c.valido) << c.texto;
        // The value is compared only for accepted texts; the test asks nothing of it after a
        // refusal.
        if (c.valido) {
            EXPECT_DOUBLE_EQ(valor, c.valor) << c.texto;
        }
    }

    // leaving the box: the message, then "0"
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        TFrmPideAltasCliente& f = Datos(d);
        f.edtDescuento->setFocus();
        f.edtDescuento->setText("1,5");
        // Moving the focus away is what sets off the check. The wrong text is then replaced by
        // "0", and the number held in Descuento agrees with it.
        f.edtBonificacion->setFocus();
        EXPECT_EQ(f.edtDescuento->text(), "0");
        EXPECT_EQ(f.Descuento, 0);
        return 0;
    });
    script.Modal(1);
    PideDatosCliente(true, true, false, 1, "", 0);
    // Leaving the box has its own wording; the save, in the test of refused saves, says "%
    // Descuento incorrecto". A change to one message leaves the other as it is.
    EXPECT_EQ(Avisos(script), QStringList({"Porcentaje de descuento incorrecto"}));
}

TEST_F(PideDatosClienteTest, ChangeKeepsCreditAndGenerarNuevoClienteCopiesIt)
{
    // The credit columns get values different from zero, so a save that rewrote them from blank
    // boxes would show.
    Cliente(15, propia, "CARLOS RUIZ",
            {{"rfc", "RUCA800101AB1"}, {"limite_credito1", 1000}, {"limite_credito2", 500},
             {"dias_credito", 30}, {"direccion", "VIEJA 1"}, {"tarjeta_cf", "99887766"},
             {"email", "c@r.mx"}});
    {
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideAltasCliente& f = Datos(d);
            EXPECT_EQ(f.edtNombre->text(), "CARLOS RUIZ");
            // The limit can't be edited here, yet the save must leave the stored 1000, 500 and 30
            // days unchanged while the address does change.
            EXPECT_FALSE(f.edtLimite1->isEnabled());
            f.edtCalle->setText("NUEVA 2");
            return Acepta(f);
        });
        EXPECT_TRUE(PideDatosCliente(true, true, false, 0, "15", 0));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Campo(15, propia, "direccion").toString(), "NUEVA 2");
        EXPECT_DOUBLE_EQ(Campo(15, propia, "limite_credito1").toDouble(), 1000);
        EXPECT_DOUBLE_EQ(Campo(15, propia, "limite_credito2").toDouble(), 500);
        EXPECT_EQ(Campo(15, propia, "dias_credito").toInt(), 30);
    }
    {
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideAltasCliente& f = Datos(d);
            EXPECT_TRUE(f.chkGeneraNuevo->isEnabled());
            // Ticking the box empties the number and the card at once. The blank number makes the
            // save take the next one, 15 + 1 = 16, and the blank card keeps one card from
            // belonging to two customers.
            f.chkGeneraNuevo->setChecked(true);
            EXPECT_EQ(f.edtNumero->text(), "");
            EXPECT_EQ(f.edtTarjetaCF->text(), "");
            return Acepta(f);
        });
        EXPECT_TRUE(PideDatosCliente(true, true, false, 0, "15", 0));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(Campo(16, propia, "nombre").toString(), "CARLOS RUIZ");
    EXPECT_EQ(Campo(16, propia, "rfc").toString(), "RUCA800101AB1");
    // The copy carries the address saved by the first block, not "VIEJA 1", so the two blocks must
    // run in this order.
    EXPECT_EQ(Campo(16, propia, "direccion").toString(), "NUEVA 2");
    EXPECT_EQ(Campo(16, propia, "tarjeta_cf").toString(), "");
    // The card was blanked only in the dialog: the customer copied from still has it in the table.
    EXPECT_EQ(Campo(15, propia, "tarjeta_cf").toString(), "99887766");
}

TEST_F(PideDatosClienteTest, SavedFromThePromptItIsChosen)
{
    ui::testing::Script script;
    // F8 opens the data dialog from inside the search dialog, so the second queued function runs
    // while this one is still waiting in keyClick.
    script.Modal([&](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_F8);   // "F8 &Nuevo/Modifica"
        return ui::testing::DialogResult;
    });
    script.Modal([&](QDialog& d) { return Acepta(Datos(d), "NUEVO DESDE CAJA"); });
    Funcion27(false);
    EXPECT_TRUE(PideCliente(false, false, true));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The new customer goes straight into the sale's header without being searched for. Number 1
    // is the first of an empty branch, and the header's name carries it in brackets.
    EXPECT_EQ(Encabezado("NumeroCliente"), "1");
    EXPECT_EQ(Encabezado("NombreCliente"), "NUEVO DESDE CAJA (1)");
}

// The menu's "Buscar" (F2) and "Guardar y salir" (F10), enabled as their
// buttons; F10 from a box saves and closes.
TEST_F(PideDatosClienteTest, MenuEntriesSearchAndSaveAndExit)
{
    QStringList entradas;
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        TFrmPideAltasCliente& f = Datos(d);
        // Each action with a shortcut becomes one text of shortcut, caption and state, such as "F2
        // Buscar no". The list is compared whole, so an entry added, moved or enabled at another
        // time fails the test.
        for (QAction* a : f.actions())
            if (!a->shortcut().isEmpty())
                entradas << a->shortcut().toString() + " " + a->text() + (a->isEnabled() ? " si" : " no");
        f.edtNombre->setFocus();
        QTest::keyClicks(f.edtNombre, "MENU F10");
        f.edtCorreo->setText("m@f.mx");
        f.edtNombre->setFocus();
        QTest::keyClick(f.edtNombre, Qt::Key_F10);
        // If F10 didn't close the dialog, it is closed here, so that the test fails on the call's
        // result instead of waiting for ever.
        if (d.isVisible())
            d.reject();
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(PideDatosCliente(true, true, false, 0, "", 0)) << script.Report().toStdString();
    EXPECT_EQ(entradas, (QStringList{"F2 Buscar no", "F10 Guardar y salir si"}));
    EXPECT_EQ(dm->DataClientes->FieldByName("nombre").AsString().trimmed(), "MENU F10");
}

// A number typed by keys into "Número" of a new customer stays in its box
// whichever key leaves it, and is the number stored.
TEST_F(PideDatosClienteTest, ANumberTypedByKeysStaysAndIsStored)
{
    // With 4 as the highest number, a blank box would give 5 in the first pass, so the row found
    // under 10 must come from the typed number.
    Cliente(4, propia, "OTRO");
    for (const auto& [numero, salida] : {std::pair{10, Qt::Key_Tab}, {11, Qt::Key_Return}, {12, Qt::Key_Down}}) {
        SCOPED_TRACE(numero);
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideAltasCliente& f = Datos(d);
            // QApplication::focusWidget() is null while no window of the program is active, so the
            // dialog must be active before keys are sent to the focus.
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            // The dialog opens with the focus on the number box, and the keys below rely on it:
            // they go wherever the focus is, as they do for a cashier.
            EXPECT_EQ(QApplication::focusWidget(), f.edtNumero);
            QTest::keyClicks(QApplication::focusWidget(), QString::number(numero));
            QTest::keyClick(QApplication::focusWidget(), salida);
            EXPECT_NE(QApplication::focusWidget(), f.edtNumero);
            EXPECT_EQ(f.edtNumero->text(), QString::number(numero));
            f.edtNombre->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), "NUEVO POR TECLAS");
            f.edtCorreo->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), "t@k.mx");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
            // Read once more after F10, since the save could also have replaced the typed number
            // by the next free one.
            EXPECT_EQ(f.edtNumero->text(), QString::number(numero));
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(PideDatosCliente(true, true, false, 1, "", 0)) << script.Report().toStdString();
        EXPECT_EQ(Campo(numero, propia, "nombre").toString(), "NUEVO POR TECLAS");
    }
}

// "Grupo" typed by keys is read whole by the one rule of a typed number and
// must be a group of the list: a text that is no whole number, or a number
// with no row in clientes_grupos, is refused with the focus on the box and
// nothing stored ("123456789" was stored as group 12345678, a group that
// does exist, and "2147483648" as 21474836); "1,250" is group 1250.
TEST_F(PideDatosClienteTest, AGroupTypedByKeysIsReadWholeAndMustBeOfTheList)
{
    Ejecuta("delete from clientes_grupos");
    // 12345678 and 21474836 are what is left of 123456789 and 2147483648 after eight digits. Both
    // must exist, or a number cut short would be refused as unknown and the test would pass for
    // the wrong reason.
    for (const int g : {7, 1250, 12345678, 21474836})
        ASSERT_EQ(test::InsertaFila("clientes_grupos", {{"num_grupo", g}, {"nombre", QString("GRUPO %1").arg(g)}}), "");
    const QString incorrecto = QStringLiteral("Grupo de cliente incorrecto");
    // Two refusals are told apart. 2147483648 is one more than a 32-bit int holds, so it is no
    // valid number at all; 123456789 fits and gets as far as the list, where it isn't found. In
    // "1,250" the comma marks thousands, in "12,5" and "1,2" it can't.
    const struct {
        const char* grupo;
        int guardado;   // -1: refused with mensaje
        QString mensaje;
    } casos[] = {
        {"12,5", -1, incorrecto}, {"1,2", -1, incorrecto}, {"1e3", -1, incorrecto}, {"1.5", -1, incorrecto},
        {"ABC", -1, incorrecto}, {"7 SIETE", -1, incorrecto}, {"-3", -1, incorrecto},
        {"2147483648", -1, incorrecto},
        {"123456789", -1, "Grupo de cliente 123456789 no existente"},
        {"8", -1, "Grupo de cliente 8 no existente"},
        {"1,250", 1250, {}}, {"7", 7, {}}, {"12345678", 12345678, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.grupo);
        // Emptied in each pass, so that the customer saved is number 1, the one read at the end,
        // and a refusal can be checked by a count of 0.
        ASSERT_EQ(test::Exec("delete from clientes"), "");
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideAltasCliente& f = Datos(d);
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            f.edtNombre->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), "POR GRUPO");
            f.edtCorreo->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), "g@k.mx");
            f.cmbGrupo->setFocus();
            QWidget* grupo = QApplication::focusWidget();
            // End and then Shift+Home select the whole text, so the keys replace whatever the box
            // showed on opening instead of adding to it.
            QTest::keyClick(grupo, Qt::Key_End);
            QTest::keyClick(grupo, Qt::Key_Home, Qt::ShiftModifier);
            QTest::keyClicks(grupo, c.grupo);
            QTest::keyClick(grupo, Qt::Key_F10);
            if (c.guardado >= 0)
                return ui::testing::DialogResult;
            EXPECT_TRUE(f.isVisible());
            // The dialog is asked for its own focus widget, which it remembers even if the closed
            // notice has left it inactive. The focus may be on a widget inside the combo, so a
            // descendant is accepted too.
            QWidget* foco = d.focusWidget();
            EXPECT_TRUE(foco == f.cmbGrupo || f.cmbGrupo->isAncestorOf(foco))
                << (foco ? foco->objectName().toStdString() : "ninguno");
            return 0;
        });
        // The notice is queued only where one is expected; together with Done() and the list of
        // notices this shows a missing notice as well as an extra one.
        if (c.guardado < 0)
            script.Modal(1);
        EXPECT_EQ(PideDatosCliente(true, true, false, 1, "", 0), c.guardado >= 0) << script.Report().toStdString();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        if (c.guardado < 0) {
            EXPECT_EQ(Avisos(script), QStringList({c.mensaje}));
            EXPECT_EQ(test::Valor("select count(*) from clientes").toInt(), 0);
        } else {
            EXPECT_EQ(Avisos(script), QStringList());
            EXPECT_EQ(Campo(1, propia, "grupo_pertenece").toInt(), c.guardado);
        }
    }
}

// A group and a seller chosen from their lists are stored by their codes,
// and shown again as the lists show them, so the customer saves again
// unchanged; a seller typed is read whole and must be a user ("0000001"
// was stored as "000000", any other text as it came).
TEST_F(PideDatosClienteTest, GroupAndSellerAreEntriesOfTheirListsReadWhole)
{
    Ejecuta("delete from clientes_grupos");
    ASSERT_EQ(test::InsertaFila("clientes_grupos", {{"num_grupo", 12345678}, {"nombre", "MAYOREO"}}), "");
    Ejecuta("delete from fun_usuarios where clave_usuario in ('VEN1','000000')");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "VEN1"}, {"nombre", "VENDEDOR UNO"}}), "");
    // Seller "000000" must exist: it is "0000001" cut to six characters, so reading the typed text
    // short would find a user and save.
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "000000"}, {"nombre", "CEROS"}}), "");
    const struct {
        const char* vendedor;   // typed; empty: chosen from the list
        const char* guardado;   // nullptr: refused
    } casos[] = {{"", "VEN1"}, {"VEN1", "VEN1"}, {"0000001", nullptr}, {"ZZ9", nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.vendedor);
        ASSERT_EQ(test::Exec("delete from clientes"), "");
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            TFrmPideAltasCliente& f = Datos(d);
            f.edtNombre->setText("CON VENDEDOR");
            f.edtCorreo->setText("v@k.mx");
            // The entries start with the code and end with the name, as "12345678 " below shows,
            // so they are looked up by their ending.
            f.cmbGrupo->setCurrentIndex(f.cmbGrupo->findText("MAYOREO", Qt::MatchEndsWith));
            if (QString(c.vendedor).isEmpty()) {
                f.cmbVendedor->setCurrentIndex(f.cmbVendedor->findText("VENDEDOR UNO", Qt::MatchEndsWith));
            } else {
                f.cmbVendedor->setFocus();
                // Selecting first makes the typed seller replace the text of the box.
                f.cmbVendedor->lineEdit()->selectAll();
                QTest::keyClicks(f.cmbVendedor->lineEdit(), c.vendedor);
            }
            f.accept();
            if (c.guardado)
                return ui::testing::DialogResult;
            EXPECT_TRUE(f.isVisible());
            return 0;
        });
        if (!c.guardado)
            script.Modal(1);
        EXPECT_EQ(PideDatosCliente(true, true, false, 1, "", 0), c.guardado != nullptr)
            << script.Report().toStdString();
        if (!c.guardado) {
            EXPECT_EQ(Avisos(script), QStringList({"Vendedor " + QString(c.vendedor) + " no existente"}));
            EXPECT_EQ(test::Valor("select count(*) from clientes").toInt(), 0);
            // A refused case has stored no customer that could be opened again.
            continue;
        }
        EXPECT_EQ(Campo(1, propia, "cod_vendedor").toString(), c.guardado);
        EXPECT_EQ(Campo(1, propia, "grupo_pertenece").toInt(), 12345678);
        // shown again and saved unchanged
        ui::testing::Script otra;
        // Inside this loop otra is the second script and hides the fixture's branch of the same
        // name.
        otra.Modal([&](QDialog& d) {
            TFrmPideAltasCliente& f = Datos(d);
            // The box shows the whole list entry, not the bare code, so the save that follows has
            // to get 12345678 back out of that text.
            EXPECT_TRUE(f.cmbGrupo->currentText().startsWith("12345678 ")) << f.cmbGrupo->currentText().toStdString();
            f.accept();
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(PideDatosCliente(true, true, false, 1, "1", 0)) << otra.Report().toStdString();
        EXPECT_EQ(Avisos(otra), QStringList());
        EXPECT_EQ(Campo(1, propia, "cod_vendedor").toString(), c.guardado);
        EXPECT_EQ(Campo(1, propia, "grupo_pertenece").toInt(), 12345678);
    }
}

// Types a text key by key as a keyboard sends it, whatever its characters.
void TecleaTexto(QWidget* w, const QString& texto)
{
    // The character travels as the event's text with an unknown key code, which is enough for a
    // line edit to insert it. QTest's keyClicks goes through Latin-1, where characters such as “
    // or € don't exist.
    for (const QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A name and an address take every character their columns hold: "€",
// curly quotes and dashes typed by keys are stored as typed (they were
// refused with a notice about searching), and the customer search finds
// the name by them. A character the columns cannot hold is refused where it
// is typed, with a notice about storing.
TEST_F(PideDatosClienteTest, EveryWindows1252CharacterIsStoredAsTypedAndSearched)
{
    // Besides É and Ñ, the texts use signs such as “ – € Š Œ …, which Windows-1252 keeps in 0x80
    // to 0x9F, where Latin-1 has only control codes. A conversion through Latin-1 anywhere on the
    // way would lose them.
    const QString nombre = QString::fromUtf8("CAFÉ “EL SOL” – 5€ ‘Ñ’ — ŠŒŽ…");
    const QString calle = QString::fromUtf8("calle „b“ nº 3 • 10‰");
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        TFrmPideAltasCliente& f = Datos(d);
        d.activateWindow();
        (void)QTest::qWaitForWindowActive(&d);
        f.edtNombre->setFocus();
        // The Cyrillic letter has no place in Windows-1252. It comes last, so the box must end up
        // equal to nombre: just that character is refused and the text before it stays.
        TecleaTexto(f.edtNombre, nombre + QString::fromUtf8("Ж"));
        QApplication::processEvents();
        EXPECT_EQ(f.edtNombre->text(), nombre);
        // back from the notice
        d.activateWindow();
        (void)QTest::qWaitForWindowActive(&d);
        f.edtCalle->setFocus();
        TecleaTexto(f.edtCalle, calle);
        EXPECT_EQ(f.edtCalle->text(), calle);
        f.edtCorreo->setFocus();
        QTest::keyClicks(f.edtCorreo, "e@k.mx");
        QTest::keyClick(f.edtCorreo, Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    script.Modal(1);
    EXPECT_TRUE(PideDatosCliente(true, true, false, 1, "", 0)) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script),
              QStringList({QString::fromUtf8("No se pueden guardar los caracteres: Ж. Use solo letras, números y "
                                             "signos del español.")}));
    EXPECT_EQ(Campo(1, propia, "nombre").toString(), nombre);
    EXPECT_EQ(Campo(1, propia, "direccion").toString(), calle);

    // A second script, since the search is a separate dialog with its own list of notices, which
    // must stay empty: the same signs are accepted for searching.
    ui::testing::Script busca;
    busca.Modal([&](QDialog& d) {
        auto* f = qobject_cast<TFrmPideCliente*>(&d);
        EXPECT_TRUE(f);
        if (!f)
            return 0;
        d.activateWindow();
        (void)QTest::qWaitForWindowActive(&d);
        f->edtBuscar->setFocus();
        f->edtBuscar->clear();
        // Only the beginning of the name is typed, and it must find the one row stored above.
        TecleaTexto(f->edtBuscar, QString::fromUtf8("CAFÉ “EL SOL” – 5€"));
        EXPECT_EQ(f->edtBuscar->text(), QString::fromUtf8("CAFÉ “EL SOL” – 5€"));
        QTest::keyClick(f->edtBuscar, Qt::Key_Return);
        EXPECT_EQ(f->qryConsulta->RecordCount(), 1);
        EXPECT_EQ(f->qryConsulta->FieldByName("nombre").AsString().trimmed(), nombre);
        return 0;
    });
    PideCliente(true, false, false);
    EXPECT_TRUE(busca.Done()) << busca.Report().toStdString();
    EXPECT_EQ(Avisos(busca), QStringList());
}
