// The accounting entry window opened from the reports menu, driven by keys:
// generation, amount edits under right 320 with their audit row, a grid
// that never grows by keyboard, save and restore, the question before
// another day, a failed save, an empty day, the printed entry with its
// statistics and advances, wallet redemptions in the entry and its exports,
// and the sub-account editor.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "core/printing/CvnGeneraImpresion.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposDirectorios.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "reports/CvnEditaparcialesPoliza.h"
#include "reports/CvnReportes.h"
#include "reports/CvnRepPolizaIngreso.h"
#include "support/CasosDorados.h"
#include "tests/reports/poliza/FixturaPoliza.h"

namespace {

using namespace poliza_prueba;
using ui::testing::Kind;

// The entry of the seeded day, charges first and then credits, 674.40 on each side. The tests
// below start from it and derive their amounts from it, so a change in the seeded data moves them
// all.
const QStringList kEntrada{"C 1101 259.40", "C 1102 46.00",  "C 1103 80.00",  "C 1104 200.00",
                           "C 2106. 29.00", "C 5101 60.00",  "A 1151 60.00",  "A 2101 45.00",
                           "A 2105 58.00",  "A 2106 46.40",  "A 4101 459.00", "A 6101 6.00"};

// Adds to the base fixture a user with rights, the reports menu and the entry window opened from
// it on the seeded day. Tests press keys on the window and read the result from its data sets, so
// what they check is the path from the key to the stored data.
class VentanaPoliza : public Poliza {
protected:
    // The user, the rights and the function's row must be in the database before the menu entry is
    // triggered, since opening the window depends on them. The date comes last, while the entry is
    // still empty and changing it asks nothing.
    void SetUp() override
    {
        Poliza::SetUp();
        // The base set-up can end without a data module, and the code from here on uses the
        // database. TearDown copes with that, as resetting an empty pointer does nothing.
        if (!dm)
            return;
        gUsuario = "00";
        gNombreSucursal = "CENTRO";
        Ejecuta("delete from cortes_resumen");
        Ejecuta("delete from auditoria");
        Ejecuta("delete from fun_usuarios where clave_usuario='00'");
        Ejecuta("insert into fun_usuarios (clave_usuario,clave_secreta,nombre,grupo,estatus,"
                "fecha_expira) values ('00','X','CONTADOR','GE','A','2100-01-01 00:00:00')");
        // Both rights are removed, but only 312 is given back. Right 320 stays absent until a test
        // sets it through Derecho320, so each test states whether amounts may be edited.
        Ejecuta("delete from fun_derechos where clave='00' and funcion in (312,320)");
        Ejecuta("insert into fun_derechos (grupo_usuario,clave,funcion,permite,otorga) values "
                "('U','00',312,'S','N')");
        // right 320 asks for a password; this installation audits it
        Ejecuta("delete from fun_funciones where id_funcion=320");
        Ejecuta("insert into fun_funciones (id_funcion,descripcion,con_clave,registra_auditoria,"
                "posicion_llave) values (320,'Rep. Edita Asientos Contables','S','S','N')");
        ui::testing::Script script;
        menu = std::make_unique<TfrmMenuReportes>();
        menu->resize(1024, 768);
        menu->show();
        ASSERT_TRUE(Reactiva());
        menu->Accion("mnuAsientoscontables")->trigger();
        // The window is looked up by name in the menu that opened it. The cast gives null if the
        // name is not there or belongs to another class, and the assertion stops before it is
        // used.
        forma = qobject_cast<TfrmRepPolizaIngreso*>(menu->Reporte("frmRepPolizaIngreso"));
        ASSERT_TRUE(forma);
        forma->dtpFechaIni->setDate(kDia);
    }
    void TearDown() override
    {
        // The menu and the window in it go first, while the user, the branch and the database that
        // they work with are still in place.
        menu.reset();
        gUsuario.clear();
        gNombreSucursal.clear();
        Poliza::TearDown();
    }
    void Derecho320(const char* permite)
    {
        // Deleting before inserting lets a test change from "N" to "S" without having two rows for
        // the same right.
        Ejecuta("delete from fun_derechos where clave='00' and funcion=320");
        Ejecuta(QString("insert into fun_derechos (grupo_usuario,clave,funcion,permite,otorga) "
                        "values ('U','00',320,'") + permite + "','N')");
    }
    // Reading the lines walks through the entry's data set and so moves its cursor. Take
    // CurrentRow or a field before calling it, not after.
    QStringList Grid() { return Lineas(*forma->Poliza); }
    QStringList Partes()
    {
        QStringList l;
        data::DataSet& p = forma->Poliza->parciales;
        // Also walks the data set and moves its cursor. The lines are sorted because a restored
        // entry may give the partials in another order, and a blank sub-account is trimmed so that
        // it compares as empty.
        for (p.First(); !p.Eof(); p.Next())
            l << p.FieldByName("CuentaBase").AsString() + "|" + p.FieldByName("SubCuenta").AsString().trimmed() +
                     "|" + QString::number(p.FieldByName("ImporteParcial").AsFloat(), 'f', 2);
        l.sort();
        return l;
    }
    int Entero(const QString& sql)
    {
        data::Query q(dm->Conexion0());
        q.SetSQL(sql);
        // A failed query and one without rows both give -1, which no count can be, so a mistake in
        // the SQL cannot pass for a count of 0.
        return q.Open() && !q.IsEmpty() ? q.Fields(0).AsInteger() : -1;
    }
    // The amount cell of that grid row and column opened, typed and entered.
    void TecleaImporte(int renglon, int columna, const QString& texto)
    {
        QTableView* g = forma->dbgPoliza;
        g->setFocus();
        // Column 2 holds the charge amount and column 5 the credit amount; columns 0 and 3 hold
        // the account numbers of the two halves of a row.
        g->setCurrentIndex(forma->dsCuentas->index(renglon, columna));
        QTest::keyClick(g, Qt::Key_F2);
        // The spin box is searched for first because it contains a line edit of its own, and the
        // search goes down through all levels. The other way round the inner field would be found
        // instead of the editor.
        QWidget* editor = g->viewport()->findChild<QAbstractSpinBox*>();
        if (!editor)
            editor = g->viewport()->findChild<QLineEdit*>();
        // Without an editor nothing is typed and nothing is reported here. The caller notices it,
        // as the grid does not show the amount it expects.
        if (!editor)
            return;
        // Ctrl+A is the window's export: the text is taken by Home, Shift+End
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(editor, texto);
        // Enter commits the text through the same path a user takes, with the rights check, the
        // audit row and the new totals. A test without the right must queue an answer for that
        // dialog before calling.
        QTest::keyClick(editor, Qt::Key_Return);
    }
    static QString Textos(const ui::testing::Script& s) { return s.Texts().join("\n"); }
    // A closed dialog or list hands the activation back to the program's
    // window, as the window manager does; the window's commands are
    // shortcuts of it.
    bool Reactiva()
    {
        menu->activateWindow();
        // The wait can time out and give false, so callers assert the result: with the window
        // inactive, the keys that follow would not reach its shortcuts.
        return QTest::qWaitForWindowActive(menu.get());
    }

    // Owns the menu and, through it, the window. The pointer below is borrowed and is no longer
    // valid once the window closes, so a test that closes and opens it must look it up again.
    std::unique_ptr<TfrmMenuReportes> menu;
    TfrmRepPolizaIngreso* forma = nullptr;
};

// The same edit is made twice, first refused and then allowed. Refused, it must leave the grid and
// the audit table as they were; allowed, it must change the amount, the total and the audit table
// together.
TEST_F(VentanaPoliza, GeneratesFromTheMenuAndEditsAnAmountOnlyWithTheRight)
{
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F7);
    EXPECT_EQ(Grid(), kEntrada) << forma->memError->toPlainText().toStdString();
    // The end of the text is compared, so whatever is shown before the amount does not matter.
    EXPECT_TRUE(forma->edtTotalCargos->text().endsWith("674.40"));
    EXPECT_TRUE(forma->btnGuardar->isEnabled());

    // no right: the authorisation is refused and the edit is abandoned
    Derecho320("N");
    // Queues the answer 0 for the next dialog, the authorisation, which is thereby turned down.
    // Answers are used in the order queued, and Done tells whether they have all been used.
    script.Modal(0);
    TecleaImporte(0, 2, "500");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Grid(), kEntrada);
    script.Clear();
    EXPECT_EQ(Entero("select count(*) from auditoria"), 0);

    // with it (the refusal released the user): the amount, the totals and one audit row
    gUsuario = "00";
    Derecho320("S");
    // refreshing the totals leaves the grid's cursor where the editor is
    static QStringList avisos;
    avisos.clear();
    // A message handler is a plain function pointer, so the lambda cannot capture anything; that
    // is why the list it fills is static. Being static, it is also emptied before use.
    const QtMessageHandler previo = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { avisos << m; });
    TecleaImporte(0, 2, "500");
    // The previous handler is put back before the checks, so that later messages go where they
    // normally go. Qt warns about closeEditor when an editor no longer belongs to its view, which
    // is what moving the grid's cursor during the edit would cause.
    qInstallMessageHandler(previo);
    EXPECT_TRUE(avisos.filter("closeEditor").isEmpty()) << avisos.join("\n").toStdString();
    EXPECT_EQ(Grid().first(), "C 1101 500.00");
    // The charges go from 674.40 to 674.40 - 259.40 + 500.00 = 915.00. The credits are not
    // touched, so the entry is now out of balance and yet can be edited.
    EXPECT_TRUE(forma->edtTotalCargos->text().endsWith("915.00"));
    data::Query q(dm->Conexion0());
    // the grant is audited by the rights check; the new amount by the window
    q.SetSQL("select datos from auditoria where id_funcion=320 and datos like '%Nuevo importe%'");
    ASSERT_TRUE(q.Open());
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_TRUE(q.Fields(0).AsString().endsWith("Nuevo importe: 500.00")) << q.Fields(0).AsString().toStdString();
    EXPECT_TRUE(q.Fields(0).AsString().contains("importe_c CAJA"));

    // Insert, Delete and Down on the last row change no row
    const int filas = forma->Poliza->cuentas.RecordCount();
    for (int tecla : {int(Qt::Key_Insert), int(Qt::Key_Delete)})
        QTest::keyClick(forma->dbgPoliza, Qt::Key(tecla));
    // Column 2 of the last row is where Down has nowhere to go; a grid that appends rows by
    // keyboard would add an empty line to the entry there.
    forma->dbgPoliza->setCurrentIndex(forma->dsCuentas->index(filas - 1, 2));
    QTest::keyClick(forma->dbgPoliza, Qt::Key_Down);
    EXPECT_EQ(forma->Poliza->cuentas.RecordCount(), filas);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Follows an entry through its states: generated, saved, restored, changed, dropped for another
// day, and at last a save that fails. The save button shows whether there is something to save.
TEST_F(VentanaPoliza, SaveAndRestoreGiveTheSameEntryAndAnotherDayAsksFirst)
{
    Cuenta("S1", "SUB UNO", "A", "I", "001");
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F7);
    // The seeded day has no partial for 4101, so one is added by hand. It also serves as a mark at
    // the end of the test, because generating again does not produce it.
    forma->Poliza->AcumulaParcial("4101", "S1", 150, "SUB UNO", "A", {}, {});
    const QStringList grid = Grid();
    const QStringList partes = Partes();

    script.Modal(0);
    QTest::keyClick(forma, Qt::Key_F10);
    EXPECT_TRUE(Textos(script).contains(QString::fromUtf8("La póliza ha sido guardada")));
    // Once saved, the entry counts as unchanged. That is why the F8 and the F7 that follow raise
    // no question and need no answer in the script.
    EXPECT_FALSE(forma->btnGuardar->isEnabled());
    QTest::keyClick(forma, Qt::Key_F8);
    EXPECT_EQ(Grid(), grid);
    EXPECT_EQ(Partes(), partes);
    EXPECT_TRUE(forma->mnuExportaContPaq->isEnabled());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();

    // a changed entry: another day asks first (no) and starts empty
    QTest::keyClick(forma, Qt::Key_F7);
    // The answers are the dialog's button results: 7 is No and 6, used further on, is Yes.
    script.Modal(7);
    // Changing the date is what raises the question, before any key is pressed. After No the entry
    // of the previous day is dropped, because its lines would otherwise stand under the wrong
    // date.
    forma->dtpFechaIni->setDate(kDia.addDays(1));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Records(Kind::Modal).last().text.contains("Desea guardar antes los cambios ?"));
    EXPECT_TRUE(forma->Poliza->cuentas.IsEmpty());

    // nothing saved that day
    script.Modal(0);
    QTest::keyClick(forma, Qt::Key_F8);
    EXPECT_TRUE(script.Records(Kind::Modal).last().text.contains(
        QString::fromUtf8("No hay datos a recuperar en esa fecha para ese tipo de póliza")));
    EXPECT_TRUE(forma->Poliza->cuentas.IsEmpty());

    // back to the day: a save failing at its third insert keeps the stored entry
    forma->dtpFechaIni->setDate(kDia);
    QTest::keyClick(forma, Qt::Key_F7);
    const int guardadas = Entero("select count(*) from cuentas_contables_movimientos");
    // The fourth statement of the save is its third insert, after the delete of the stored rows,
    // so the save is cut half-way with the old rows already removed.
    data::SetStatementFault(data::FailNthStatement(4, "fallo simulado"));
    script.Modal(0);
    QTest::keyClick(forma, Qt::Key_F10);
    data::SetStatementFault({});
    EXPECT_TRUE(script.Records(Kind::Modal).last().text.contains("fallo simulado"));
    EXPECT_FALSE(script.Records(Kind::Modal).last().text.contains("guardada"));
    EXPECT_EQ(Entero("select count(*) from cuentas_contables_movimientos"), guardadas);
    // The regenerated entry has no partial for S1. That the row is there shows that the stored
    // rows are those of the first save and not a mixture of both.
    EXPECT_EQ(Entero("select count(*) from cuentas_contables_movimientos where numero_subcuenta='S1'"), 1);
    // After a failed save there is still something to save, so the button must stay on for another
    // try.
    EXPECT_TRUE(forma->btnGuardar->isEnabled());
}

// F7 pressed in the entry's grid generates it again and leaves the keyboard
// in the grid; the mouse wheel over the grid moves its current line.
TEST_F(VentanaPoliza, F7FromTheGridStaysInItAndTheWheelMovesTheLine)
{
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F7);
    // If the grid were disabled or had fewer than three rows, the focus and the two wheel steps
    // below would fail for reasons that have nothing to do with the keys.
    ASSERT_TRUE(forma->dbgPoliza->isEnabled());
    ASSERT_GE(forma->dsCuentas->rowCount(), 3);
    ASSERT_TRUE(Reactiva());
    forma->dbgPoliza->setFocus();
    forma->dbgPoliza->setCurrentIndex(forma->dsCuentas->index(0, 0));
    script.Modal(7);   // "Desea guardar antes los cambios ?": no
    // The key goes to the widget that has the focus, inside the grid, and not to the window. It
    // therefore has to find its way from the grid to the window's command, as it does for a user.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QApplication::processEvents();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_TRUE(Reactiva());   // the question's box gives the activation back
    QWidget* foco = QApplication::focusWidget();
    EXPECT_TRUE(foco == forma->dbgPoliza || forma->dbgPoliza->isAncestorOf(foco))
        << (foco ? foco->objectName().toStdString() : "ninguno");

    forma->dbgPoliza->setCurrentIndex(forma->dsCuentas->index(0, 0));
    // The focus is taken out of the grid first, so the wheel must act on the grid under the
    // pointer even though another control has the keyboard.
    forma->rdgTipoPoliza->setFocus();
    // Builds the wheel event by hand and sends it to the viewport, which is the widget under the
    // mouse in a table view. One notch is 120 units; negative turns it towards the user and must
    // go down one line.
    const auto rueda = [&](int paso) {
        QWidget* sobre = forma->dbgPoliza->viewport();
        const QPointF punto(10, 10);
        QWheelEvent e(punto, sobre->mapToGlobal(punto), QPoint(), QPoint(0, paso), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(sobre, &e);
    };
    rueda(-120);
    EXPECT_EQ(forma->dbgPoliza->currentIndex().row(), 1);
    rueda(-120);
    EXPECT_EQ(forma->dbgPoliza->currentIndex().row(), 2);
    rueda(120);
    EXPECT_EQ(forma->dbgPoliza->currentIndex().row(), 1);
}

// F9 builds one document out of the entry, the day's statistics and the advances. It has two pages
// or more, and the checks read the text back from the PDF.
TEST_F(VentanaPoliza, ThePrintShowsTheEntryTheStatisticsAndTheAdvances)
{
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F7);
    EXPECT_EQ(forma->memError->toPlainText(), QString());
    script.Modal(0);   // the preview
    QTest::keyClick(forma, Qt::Key_F9);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_GE(forma->Documento.PageCount(), 2);
    const QString texto = test::TextoPdf(forma->Documento);
    for (const char* t : {"Póliza de Ingresos del día 31 Dic 2010", "TOTAL CARGOS", "TOTAL ABONOS",
                          "ESTADISTICAS", "NUMERO DE CLIENTES", "IMPORTE VENTAS",
                          "Reporte de ventas con anticipos del día", "REP1", "Totales"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // Preparing the print must leave the user on the entry's tab, whichever parts of the window it
    // reads.
    EXPECT_EQ(forma->PageControl->currentWidget(), forma->tabPoliza);
}

// The partials of 4101 add up to 100 + 40 = 140 against a line of 459.00. Accepting the adjustment
// sets the line to 140.00 and books the other 319.00 to 6101, which had 6.00 and ends with 325.00.
TEST_F(VentanaPoliza, AnAdjustedLineBooksItsDifferenceToTheShortageAccount)
{
    Cuenta("S1", "SUB UNO", "A", "I", "001");
    Cuenta("S2", "SUB DOS", "A", "I", "001");
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F7);
    forma->Poliza->AcumulaParcial("4101", "S1", 100, "SUB UNO", "A", {}, {});
    forma->Poliza->AcumulaParcial("4101", "S2", 40, "SUB DOS", "A", {}, {});
    ASSERT_TRUE(forma->Poliza->cuentas.Locate("cuenta_a", "4101"));
    forma->dbgPoliza->setFocus();
    // Locate moves the cursor of the data set but the window works on the grid's current cell, so
    // the cell is set to the same row. Column 5 picks the credit half, where 4101 stands.
    forma->dbgPoliza->setCurrentIndex(forma->dsCuentas->index(forma->Poliza->cuentas.CurrentRow(), 5));
    EXPECT_TRUE(forma->TieneParciales(forma->Poliza->cuentas.CurrentRow(), 5));
    // The first answer is for the sub-account editor, closed by Escape, and the second for the
    // question that the editor raises while it closes. They are queued in the order in which the
    // dialogs appear.
    script.Modal([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    script.Modal(6);   // "Desea ajustar el Total de la Cuenta al salir ?"
    QTest::keyClick(forma, Qt::Key_F5);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Records(Kind::Modal).last().text.contains("Desea ajustar el Total de la Cuenta al salir ?"));
    const QStringList g = Grid();
    EXPECT_TRUE(g.contains("A 4101 140.00")) << g.join(", ").toStdString();
    EXPECT_TRUE(g.contains("A 6101 325.00")) << g.join(", ").toStdString();
    // The 319.00 went from one credit line to another, so both sides still show the same total
    // after the adjustment.
    EXPECT_EQ(forma->edtTotalCargos->text(), forma->edtTotalAbonos->text());

    // a half without account shows the notice (a credit line more leaves the
    // last row without a charge)
    forma->Poliza->ColocaCuenta(false, "6201", 0, "DIFERENCIA REDONDEO", "A");
    // A row of the grid holds a charge and a credit side by side. With six of each every row is
    // full; the seventh credit makes a last row whose charge half is empty, and F5 on column 0
    // there has no account to show.
    forma->Poliza->cuentas.Last();
    forma->dbgPoliza->setCurrentIndex(forma->dsCuentas->index(forma->Poliza->cuentas.RecordCount() - 1, 0));
    script.Modal(0);
    QTest::keyClick(forma, Qt::Key_F5);
    EXPECT_TRUE(script.Records(Kind::Modal).last().text.contains("Cuenta indefinida para mostrar detalles"));
}

TEST_F(VentanaPoliza, ADayWithoutSalesPointsToTheStatusTab)
{
    for (const char* t : {"movimientos_maestro", "movimientos_detalle", "cortes_detalle",
                          "cortes_entregas", "apartados_pagos", "ordenes_servicio"})
        Ejecuta(QString("delete from ") + t);
    ui::testing::Script script;
    // A generation with memo lines raises one notice, so one answer is queued. The details are not
    // in the notice but in the memo, which is read afterwards.
    script.Modal(0);
    QTest::keyClick(forma, Qt::Key_F7);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(Textos(script).contains(
        QString::fromUtf8("Revise la pestaña de Estatus de generación de esta póliza")));
    const QString memo = forma->memError->toPlainText();
    EXPECT_TRUE(memo.contains("No existen movimientos de ABONO para la fecha seleccionada."));
    EXPECT_TRUE(memo.contains("No existen movimientos de CARGO para la fecha seleccionada."));
}

TEST_F(VentanaPoliza, ADifferenceOfFiveIsAMemoLineThatPointsToTheStatusTab)
{
    // a sale 5.00 above what the tills took: credits exceed charges
    Ejecuta("update movimientos_detalle set total_neto=155 where id_movimiento=1");
    ui::testing::Script script;
    script.Modal(0);
    QTest::keyClick(forma, Qt::Key_F7);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(Textos(script).contains(
        QString::fromUtf8("Revise la pestaña de Estatus de generación de esta póliza")));
    // Sale 1 goes from 150 to 155, so the credits are 679.40 against charges of 674.40. The
    // difference is charges minus credits, hence the minus sign, and at 5.00 it is no longer
    // booked.
    EXPECT_TRUE(forma->memError->toPlainText().contains(QString::fromUtf8("La póliza no cuadra: diferencia de -5.00")))
        << forma->memError->toPlainText().toStdString();
    EXPECT_NE(forma->Panel0->text(), QString::fromUtf8("Póliza generada."));

    // 4.99 goes to the rounding account without a word
    Ejecuta("update movimientos_detalle set total_neto=154.99 where id_movimiento=1");
    // Forgets the dialogs recorded so far, so that the count below covers the second generation
    // alone.
    script.Clear();
    script.Modal(7);   // "Desea guardar antes los cambios ?"
    QTest::keyClick(forma, Qt::Key_F7);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The single dialog is the question about saving. A second one would be the notice about the
    // status tab, which must not appear when the rounding account takes the difference.
    EXPECT_EQ(script.Records(Kind::Modal).size(), 1) << script.Report().toStdString();
    EXPECT_EQ(forma->Panel0->text(), QString::fromUtf8("Póliza generada."));
    // The credits are 4.99 higher, so the rounding line is a charge this time.
    EXPECT_TRUE(Grid().contains("C 6201 4.99")) << Grid().join(", ").toStdString();
}

// A second generation after an edited one: answering No (a click on "No")
// to saving the changes generates again without saving.
TEST_F(VentanaPoliza, NoToSavingBeforeAnotherGenerationGeneratesWithoutSaving)
{
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F7);
    ASSERT_EQ(Grid(), kEntrada);
    Derecho320("S");
    // An edited amount makes the entry differ from what a generation gives, so that the comparison
    // at the end can tell whether F7 really generated again.
    TecleaImporte(0, 2, "500");
    ASSERT_EQ(Grid().first(), "C 1101 500.00");
    // Here the button itself is clicked instead of handing a result to the dialog, which also
    // covers the way from the button to the answer.
    script.Modal([](QDialog& d) {
        EXPECT_TRUE(d.findChild<QLabel*>("LblAviso")->text().contains("Desea guardar antes los cambios ?"));
        QTest::mouseClick(d.findChild<QPushButton*>("BtnNo"), Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    // The first generation left its message in the panel. Emptying it makes sure that the text
    // found below was written by the second one.
    forma->Panel0->clear();
    QTest::keyClick(forma->dbgPoliza, Qt::Key_F7);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Grid(), kEntrada);
    EXPECT_EQ(forma->Panel0->text(), QString::fromUtf8("Póliza generada."));
    // The seeded day has no stored entry, so a count of 0 shows that No did not save on its way to
    // the new generation.
    EXPECT_EQ(Entero("select count(*) from cuentas_contables_movimientos"), 0);
}

// Opened from the menu the type gets the focus, not the window's frame, so
// the window's keys work at once: F7 typed where the focus is generates.
TEST_F(VentanaPoliza, OpenedFromTheMenuItsKeysWorkAtOnce)
{
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    QApplication::processEvents();
    QWidget* foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    // The focus is on one of the options inside the type's group, so the group is tested as its
    // ancestor and not as the focus widget itself.
    EXPECT_TRUE(forma->rdgTipoPoliza->isAncestorOf(foco)) << foco->metaObject()->className();
    ui::testing::Script script;
    QTest::keyClick(foco, Qt::Key_F7);
    EXPECT_EQ(Grid(), kEntrada);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // the entry's lines take the keys: they stayed on "Ingresos", 14 Tabs away
    foco = QApplication::focusWidget();
    EXPECT_TRUE(foco && (foco == forma->dbgPoliza || forma->dbgPoliza->isAncestorOf(foco)))
        << (foco ? foco->objectName().toStdString() : "ninguno");
}

// The exports are in sight, under "Exporta" beside the other commands, and
// their keys work wherever the focus is, the grid included.
TEST_F(VentanaPoliza, TheExportsAreAButtonAndTheirKeysWorkFromTheGrid)
{
    QTemporaryDir dir;
    // The export folder is a global shared by the tests, so the earlier value is kept and put back
    // at the end. A temporary folder also guarantees that the files found were written by this
    // test.
    const QString antes = gDirectorioExporta;
    gDirectorioExporta = dir.path();
    ui::testing::Script script;
    // With no entry generated yet there is nothing to export and the button is off; F7 turns it
    // on.
    EXPECT_FALSE(forma->btnExportar->isEnabled());
    QTest::keyClick(forma, Qt::Key_F7);
    ASSERT_TRUE(forma->btnExportar->isVisible());
    ASSERT_TRUE(forma->btnExportar->isEnabled());
    ASSERT_TRUE(forma->btnExportar->menu());
    // The button's list holds the very same actions as the menu, in this order, so enabling or
    // disabling one of them has effect in both places.
    EXPECT_EQ(forma->btnExportar->menu()->actions(),
              (QList<QAction*>{forma->mnuExportaCorvanta, forma->mnuExportaContPaq, forma->mnuExportaCOI}));
    // the button's list, chosen by keys
    script.Modal(0);
    // The click below opens the list, which takes over the event loop until it closes. The keys
    // for it must therefore be scheduled before the click; Down goes to the first entry and Enter
    // chooses it.
    QTimer::singleShot(50, [] {
        if (QWidget* lista = QApplication::activePopupWidget()) {
            QTest::keyClick(lista, Qt::Key_Down);
            QTest::keyClick(lista, Qt::Key_Return);
        }
    });
    QTest::mouseClick(forma->btnExportar, Qt::LeftButton);
    (void)QTest::qWaitFor([&script] { return script.Pending() == 0; }, 2000);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Records(Kind::Modal).value(0).text.contains("con formato Corvanta generada en"))
        << script.Report().toStdString();
    // The name is made of the date as yyMMdd, the letters "EP" and the branch as extension. The
    // file is removed next, so that finding it again proves that Ctrl+A wrote it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"101231EP.001"});
    // Ctrl+A with the focus in the grid
    QFile::remove(QDir(dir.path()).filePath("101231EP.001"));
    ASSERT_TRUE(Reactiva());
    forma->dbgPoliza->setFocus();
    forma->dbgPoliza->setCurrentIndex(forma->dsCuentas->index(0, 2));
    script.Modal(0);
    QTest::keyClick(forma->dbgPoliza, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"101231EP.001"});
    gDirectorioExporta = antes;
}

// Tab goes round the window: the fields, the enabled buttons ("Exporta"
// too), the tabs and the grid, which it passes on any row, and back to the
// date; Shift+Tab goes back out of the grid; Space presses a button reached.
TEST_F(VentanaPoliza, TabGoesRoundTheWindowThroughTheButtonsTheTabsAndTheGrid)
{
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F7);
    ASSERT_TRUE(Reactiva());
    forma->dtpFechaIni->setFocus();
    QWidget* inicio = QApplication::focusWidget();
    ASSERT_EQ(inicio, forma->dtpFechaIni);
    // Keeps the stops of one full round in order, from the one after the date to the last one
    // before it. The checks on the neighbours of the grid use this list instead of a fixed order
    // of controls.
    QList<QWidget*> vistos;
    // Forty steps are a limit, not the number expected: if Tab got caught in the grid the loop
    // would still end, and the check after it would find the focus somewhere other than the date.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        ASSERT_TRUE(w && forma->isAncestorOf(w)) << i;
        if (w == inicio)
            break;
        vistos << w;
    }
    EXPECT_EQ(QApplication::focusWidget(), inicio);
    // Counting instead of searching also catches a control that takes two stops in one round. The
    // casts are there because the list needs a single pointer type.
    for (QWidget* w : {static_cast<QWidget*>(forma->btnAgregar), static_cast<QWidget*>(forma->btnGuardar),
                       static_cast<QWidget*>(forma->btnExportar), static_cast<QWidget*>(forma->BtnSalir),
                       static_cast<QWidget*>(forma->PageControl->tabBar()),
                       static_cast<QWidget*>(forma->dbgPoliza)})
        EXPECT_EQ(vistos.count(w), 1) << w->objectName().toStdString();
    const int rejilla = vistos.indexOf(forma->dbgPoliza);
    // The stop before the grid is read further down as rejilla - 1, so the grid has to be found
    // and cannot be the first one.
    ASSERT_GT(rejilla, 0);

    QTableView* g = forma->dbgPoliza;
    // A table normally uses Tab to go to the next cell. The first and the last row are tried
    // because Tab must leave the grid from either, not just when there are no more cells.
    for (int renglon : {0, forma->Poliza->cuentas.RecordCount() - 1}) {
        g->setFocus();
        g->setCurrentIndex(forma->dsCuentas->index(renglon, 2));
        QTest::keyClick(g, Qt::Key_Tab);
        // The default value covers the case in which the grid is the last stop of the list, where
        // Tab goes back to the date.
        EXPECT_EQ(QApplication::focusWidget(), vistos.value(rejilla + 1, inicio)) << renglon;
    }
    g->setFocus();
    // Qt gives Shift+Tab as the Backtab key with the shift modifier, so both are sent.
    QTest::keyClick(g, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), vistos[rejilla - 1]);

    // Space on "Exporta" opens its list
    forma->btnExportar->setFocus(Qt::TabFocusReason);
    // This timer closes the list, which would otherwise wait for a key, and the one at 20 ms notes
    // before that whether it was open. Both are set before Space is pressed, since the list holds
    // the event loop.
    QTimer::singleShot(50, [] {
        if (QWidget* lista = QApplication::activePopupWidget())
            QTest::keyClick(lista, Qt::Key_Escape);
    });
    bool abierta = false;
    QTimer::singleShot(20, [&abierta] { abierta = QApplication::activePopupWidget() != nullptr; });
    QTest::keyClick(forma->btnExportar, Qt::Key_Space);
    (void)QTest::qWaitFor([&abierta] { return abierta; }, 500);
    EXPECT_TRUE(abierta);
    // Opening the list and leaving it by Escape must not run an export, which would have shown a
    // notice.
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

// The exports' keys run from the date and from an amount being edited, as
// from the grid, on the amount typed; Ctrl+C, whose export is off for this
// profile, stays the field's.
TEST_F(VentanaPoliza, TheExportKeysWorkFromTheDateAndFromAnAmountBeingEdited)
{
    QTemporaryDir dir;
    const QString antes = gDirectorioExporta;
    gDirectorioExporta = dir.path();
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F7);
    ASSERT_TRUE(forma->mnuExportaCorvanta->isEnabled());
    // Right after a generation under the profile in use, the COI export is off. Ctrl+C then has no
    // command to run and must be left to the field that has the focus.
    ASSERT_FALSE(forma->mnuExportaCOI->isEnabled());
    const QString archivo = QDir(dir.path()).filePath("101231EP.001");

    forma->dtpFechaIni->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), forma->dtpFechaIni);
    script.Modal(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(QFile::exists(archivo));
    script.Clear();
    ASSERT_TRUE(Reactiva());
    // Closing the notice must give the focus back to the date; the Ctrl+C that follows is sent
    // there.
    ASSERT_EQ(QApplication::focusWidget(), forma->dtpFechaIni);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(forma->dtpFechaIni->date(), kDia);

    // The file of the first export would otherwise be read below and taken for the one that has
    // the typed amount.
    QFile::remove(archivo);
    Derecho320("S");
    QTableView* g = forma->dbgPoliza;
    g->setFocus();
    g->setCurrentIndex(forma->dsCuentas->index(0, 2));
    QTest::keyClick(g, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && g->viewport()->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(editor, "96");
    // No Enter is pressed: the amount is still in the open editor when Ctrl+A arrives. The command
    // has to commit it first, or the file would carry the generated 259.40.
    script.Modal(0);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // the typed amount is the entry's, in the grid and in the file, audited
    EXPECT_EQ(Grid().first(), "C 1101 96.00");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString exportado = QString::fromLatin1(f.readAll());
    // The amount must be in the line that begins with 1101, so the pattern works line by line. The
    // space after it shows that 96.00 is in the charge column, since the credit column ends the
    // line.
    EXPECT_TRUE(QRegularExpression("^1101 .* 00000096\\.00 ", QRegularExpression::MultilineOption)
                    .match(exportado)
                    .hasMatch())
        << exportado.toStdString();
    // Committing through a shortcut must leave the same audit row as Enter does, and just one,
    // even though the editor also closes on the way.
    EXPECT_EQ(Entero("select count(*) from auditoria where datos like '%Nuevo importe: 96.00'"), 1);
    EXPECT_FALSE(g->viewport()->isAncestorOf(QApplication::focusWidget()));
    // so does the print's F9
    script.Clear();
    ASSERT_TRUE(Reactiva());
    g->setFocus();
    g->setCurrentIndex(forma->dsCuentas->index(0, 2));
    QTest::keyClick(g, Qt::Key_F2);
    editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && g->viewport()->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(editor, "97");
    script.Modal(0);   // the preview
    QTest::keyClick(editor, Qt::Key_F9);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Grid().first(), "C 1101 97.00");
    const QString impreso = test::TextoPdf(forma->Documento);
    // 259.40 is the generated amount of the edited line. Its absence shows that the print was made
    // after the commit, as 97.00 alone could also stand somewhere else.
    EXPECT_TRUE(impreso.contains("97.00") && !impreso.contains("259.40")) << impreso.toStdString();
    gDirectorioExporta = antes;
}

// An amount cell opens with its amount selected: Ctrl+C there is "Exporta
// formato COI" of the entry; the amount is not copied and stays.
TEST_F(VentanaPoliza, CtrlCOnAnAmountJustOpenedExportsCOI)
{
    Ejecuta("delete from cuentas_contables_movimientos");
    // The rows are written straight into the table with the values in the order of its columns:
    // date, type, branch, side, account, sub-account, name, amount and a final flag. An entry
    // restored from them has its COI export on, as the assertion after F8 requires.
    Ejecuta("insert into cuentas_contables_movimientos values ('2010/12/31','I','001','C','1101','','CAJA',"
            "'100','S')");
    Ejecuta("insert into cuentas_contables_movimientos values ('2010/12/31','I','001','A','4101','','VENTAS',"
            "'100','S')");
    QTemporaryDir dir;
    const QString antes = gDirectorioExporta;
    gDirectorioExporta = dir.path();
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F8);
    ASSERT_TRUE(forma->mnuExportaCOI->isEnabled());
    Derecho320("S");
    QTableView* g = forma->dbgPoliza;
    g->setFocus();
    g->setCurrentIndex(forma->dsCuentas->index(0, 2));
    QTest::keyClick(g, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && g->viewport()->isAncestorOf(editor));
    // The editor can be a line edit or a control that has one inside, so both are tried; the
    // selection can only be read from the line edit.
    auto* linea = qobject_cast<QLineEdit*>(editor);
    if (!linea)
        linea = editor->findChild<QLineEdit*>();
    ASSERT_TRUE(linea);
    ASSERT_FALSE(linea->text().isEmpty());
    // This is the condition the test is about: with the whole amount selected, a text field would
    // normally take Ctrl+C as a copy.
    ASSERT_EQ(linea->selectedText(), linea->text());
    // A known text in the clipboard makes a copy visible: if the field had taken the key, the
    // amount would be there instead.
    QApplication::clipboard()->setText("antes");
    script.Modal(0);   // the export's notice
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("20101231_001_INGRESOS.pol")));
    EXPECT_EQ(QApplication::clipboard()->text(), "antes");
    EXPECT_EQ(Grid().first(), "C 1101 100.00");
    gDirectorioExporta = antes;
}

// Under profile 002 a sale paid with wallet cards: the tender has no account,
// the day's redemptions (gifts redeemed included) are charged to the wallet
// creditors, so the entry balances and the exports carry that line. Other
// operations, branches and days are not counted.
TEST_F(VentanaPoliza, WalletRedemptionsOfTheDayAreChargedToTheWalletCreditors)
{
    // The window was opened in SetUp under the other profile, so generation must look at the
    // profile when F7 is pressed. It is a global and is put back at the end.
    gCodigoPerfilCliente = "002";
    Cuenta("2201", "ACREEDORES OLVENTO", "C", "I", "001");
    // the profile counts only the sales of known articles that are not wallet cards
    Ejecuta("delete from articulos_maestro where cod_articulo='CAM'");
    Ejecuta("insert into articulos_maestro (cod_articulo,descripcion_corta,cod_cate1,cod_iva,"
            "tipo_articulo) values ('CAM','CAMISA','ROP','1','N')");
    Ejecuta("insert into pagos (cod_pago,descripcion,cuenta_poliza,afecta_saldos) values "
            "('MON','MONEDERO','','0')");
    Ejecuta("insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,"
            "fecha_hora_movim,fecha_hora_corte,cod_movimiento) values "
            "(9,'001','V','2010-12-31 16:00:00','2010-12-31 20:00:00','010')");
    // The cost is 0, so the sale adds income but leaves the cost and inventory lines as they are.
    // Its 50.01 has to be matched by a charge, which its tender cannot give for want of an
    // account.
    Ejecuta("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,cod_depto,"
            "codigo_articulo,cantidad,total_neto,costo_promedio) values "
            "(9,'001',1,'ROP','CAM',-1,50.01,0)");
    Ejecuta("insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,"
            "id_movimiento,id_pago,sigla_pago,importe_pago_pesos,cod_movimiento,tipo_cambio,"
            "numero_cliente,sucursal_cliente) values "
            "('001','2010-12-31 20:00:00','C1',1,9,1,'MON',50.01,'010',1,0,'')");
    // The two redemptions that count give 30.004 + 20.004 = 50.008, rounded to 50.01. Rounding
    // each of them first would give 50.00 and leave the entry a cent out. The recharge of 7, the
    // 70 of branch 002 and the 40 of the next day must stay out.
    Ejecuta("insert into movimientos_monedero (id_movimiento,sucursal,fecha,id_monedero,"
            "nombre_opera,importe,saldo) values "
            "(9,'001','2010-12-31 16:00:00','T1','REDENCION',-30.004,0),"
            "(9,'001','2010-12-31 16:00:01','T2','REDIME REGALO',-20.004,0),"
            "(9,'001','2010-12-31 16:00:02','T3','RECARGA',-7,0),"
            "(9,'002','2010-12-31 16:00:00','T1','REDENCION',-70,0),"
            "(9,'001','2011-01-01 10:00:00','T1','REDENCION',-40,0)");
    QTemporaryDir dir;
    const QString antes = gDirectorioExporta;
    gDirectorioExporta = dir.path();
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F7);
    EXPECT_TRUE(Grid().contains("C 2201 50.01")) << Grid().join(", ").toStdString();
    // The seeded sales of 459.00 plus the 50.01 of this sale; the totals rise in the same way,
    // from 674.40 to 724.41 on both sides.
    EXPECT_TRUE(Grid().contains("A 4101 509.01")) << Grid().join(", ").toStdString();
    EXPECT_EQ(forma->memError->toPlainText(), QString());
    EXPECT_TRUE(forma->edtTotalCargos->text().endsWith("724.41")) << forma->edtTotalCargos->text().toStdString();
    EXPECT_EQ(forma->edtTotalCargos->text(), forma->edtTotalAbonos->text());
    EXPECT_EQ(forma->Panel0->text(), QString::fromUtf8("Póliza generada."));

    // Returns an empty text when the file cannot be opened, so that an export that was not written
    // makes the checks fail instead of stopping the test.
    auto lee = [&](const QString& nombre) {
        QFile f(dir.filePath(nombre));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    // One answer for the notice of each export. They are queued together because both keys are
    // pressed before the script is checked.
    script.Modal(0).Modal(0);
    QTest::keyClick(forma, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(forma, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(lee("101231EP.001").contains(
        "2201                 ACREEDORES OLVENTO             00000050.01 00000000000"))
        << lee("101231EP.001").toStdString();
    // The account, its name and the amount are on three successive lines in this layout, so the
    // pattern goes across the line ends.
    EXPECT_TRUE(lee("20101231_001_INGRESOS.pol").contains(QRegularExpression(
        "2201 +0\\r?\\nACREEDORES OLVENTO\\r?\\n50.01 ")))
        << lee("20101231_001_INGRESOS.pol").toStdString();
    gDirectorioExporta = antes;
    gCodigoPerfilCliente = "027";
}

// At 1024x768 the window opens inside the reports program's window whole,
// and maximised every control is in view and none is squashed.
TEST_F(VentanaPoliza, FitsA1024By768ScreenOpenedAndMaximised)
{
    QMdiArea* area = menu->findChild<QMdiArea*>();
    ASSERT_TRUE(area);
    QApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(forma->parentWidget());
    ASSERT_TRUE(sub);
    // Collects every fault as text instead of stopping at the first, so that a failure shows all
    // the controls concerned at once. An empty list means that the window fits.
    const auto revisa = [&] {
        QApplication::processEvents();
        QStringList fallas;
        const QRect vista = area->viewport()->rect();
        if (!vista.contains(sub->geometry()))
            fallas << QString("ventana %1,%2 %3x%4 en %5x%6")
                          .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())
                          .arg(vista.width()).arg(vista.height());
        for (QWidget* w : forma->findChildren<QWidget*>()) {
            // Visible controls that a user works with are measured. The line edits inside a spin
            // box or a combo box are left out, because the control around them is measured
            // already.
            if (!w->isVisible() || w->parentWidget() == nullptr ||
                !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                  qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                  qobject_cast<QTableView*>(w)) ||
                qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            // A control's own position is relative to its parent, so it is mapped to the area's
            // viewport before comparing.
            const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            // One pixel below the minimum height is tolerated. Tables are exempt from the height
            // check because they scroll, but like the others they must lie within the view.
            if (!vista.contains(r))
                fallas << w->objectName() + " fuera";
            else if (!qobject_cast<QTableView*>(w) && w->height() < w->minimumSizeHint().height() - 1)
                fallas << w->objectName() + " aplastado";
        }
        return fallas;
    };
    EXPECT_EQ(revisa(), QStringList());
    sub->showMaximized();
    EXPECT_EQ(revisa(), QStringList());
}

// Answers the accounts search with the row of `cuenta`, noting the caption
// and the accounts listed.
ui::testing::ModalHandler EligeCuenta(const QString& cuenta, QString* titulo = nullptr,
                                      QStringList* listadas = nullptr)
{
    // The handler runs later, when the dialog opens, so it captures by value. The two pointers are
    // copied as pointers, and the variables they point to must live until the dialog has closed.
    return [=](QDialog& d) {
        auto* b = qobject_cast<TFrmBuscaCatalogo*>(&d);
        EXPECT_TRUE(b);
        if (!b)
            return 0;
        if (titulo)
            *titulo = d.windowTitle();
        QAbstractItemModel* m = b->GridDatos->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            const QString c = m->index(i, 0).data().toString().trimmed();
            // The loop goes on after the match so that the list of accounts is complete; callers
            // use it to check which ones are offered and which are not.
            if (listadas)
                *listadas << c;
            if (c == cuenta)
                b->GridDatos->setCurrentIndex(m->index(i, 0));
        }
        // If the account is not among the rows, whichever row is current is accepted. The tests
        // that use this check the resulting line, where it would show.
        b->BtnAceptar->click();
        return ui::testing::DialogResult;
    };
}

TEST_F(VentanaPoliza, F3PlacesTheChosenAccountOrGoesToItsLine)
{
    Cuenta("7001", "OTROS INGRESOS", "A", "", "001");   // no letter: an income account
    Cuenta("5201", "COMPRAS ROPA", "C", "O", "001");
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F7);
    QString titulo;
    QStringList listadas;
    script.Modal(EligeCuenta("7001", &titulo, &listadas));
    QTest::keyClick(forma, Qt::Key_F3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(titulo.contains("Cuentas Contables de ")) << titulo.toStdString();
    EXPECT_TRUE(listadas.contains("7001")) << listadas.join(",").toStdString();
    EXPECT_TRUE(listadas.contains("4101")) << listadas.join(",").toStdString();
    // 5201 holds the letter O alone, so it has no place in an income entry. 7001 has no letter at
    // all and counts as income.
    EXPECT_FALSE(listadas.contains("5201")) << listadas.join(",").toStdString();
    // The chosen account enters on the side its chart gives it, with 0.00, at the end of that
    // side. The totals do not change, but the entry now counts as changed and can be saved.
    EXPECT_EQ(Grid(), kEntrada + QStringList{"A 7001 0.00"});
    EXPECT_TRUE(forma->edtTotalAbonos->text().endsWith("674.40"));
    EXPECT_TRUE(forma->btnGuardar->isEnabled());

    // an account the grid has: no new line, the cursor on its amount
    const struct {
        const char* cuenta;
        const char* campo;
        int columna;
    } casos[] = {{"1101", "cuenta_c", 2}, {"4101", "cuenta_a", 5}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuenta);
        // Puts the cursor on a cell that is neither of the expected ones, as column 0 is not an
        // amount, so that F3 has to move it in both cases.
        forma->dbgPoliza->setCurrentIndex(forma->dsCuentas->index(0, 0));
        script.Modal(EligeCuenta(c.cuenta));
        QTest::keyClick(forma, Qt::Key_F3);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        const QModelIndex i = forma->dbgPoliza->currentIndex();
        EXPECT_EQ(i.column(), c.columna);
        // The grid's current row and the data set's cursor must agree, because the next command
        // reads the data set. This and the field are read before Grid, which moves that cursor.
        EXPECT_EQ(forma->Poliza->cuentas.CurrentRow(), i.row());
        EXPECT_EQ(forma->Poliza->cuentas.FieldByName(c.campo).AsString(), c.cuenta);
        EXPECT_EQ(Grid().size(), kEntrada.size() + 1);   // (moves the cursor)
    }
}

TEST_F(VentanaPoliza, AnExportThatCannotBeWrittenLeavesNoFileAndNoSuccessMessage)
{
    QTemporaryDir dir;
    // A folder with the name of the export makes the write fail whatever the rights of the user
    // who runs the tests, which taking away a permission would not.
    ASSERT_TRUE(QDir(dir.path()).mkdir("101231EP.001"));   // the name taken by a folder
    const QString antes = gDirectorioExporta;
    gDirectorioExporta = dir.path();
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F7);
    script.Modal(0);
    QTest::keyClick(forma, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const QString aviso = script.Records(Kind::Modal).value(0).text;
    EXPECT_TRUE(aviso.contains("No se pudo escribir el archivo")) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains("generada en")) << aviso.toStdString();
    // Only files are listed, so the folder does not count, and an empty list means that no
    // half-written or temporary file was left either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    // with the name free the same keys write it
    QDir(dir.path()).rmdir("101231EP.001");
    script.Modal(0);
    QTest::keyClick(forma, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The last record is looked at because the failure notice of the first attempt is still in the
    // script.
    EXPECT_TRUE(script.Records(Kind::Modal).last().text.contains("generada en"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"101231EP.001"});
    gDirectorioExporta = antes;
}

TEST_F(VentanaPoliza, EscapeLeavesTheGridBeforeClosingAndOnlyHeadOfficeChoosesTheBranch)
{
    ui::testing::Script script;
    // at a branch that is not the head office the branch cannot be changed
    EXPECT_FALSE(forma->cmbSucursalIni->isEnabled());
    const QString sucursal = forma->cmbSucursalIni->currentText();
    // The key is sent to the control itself: being disabled, it has to ignore it, and the branch
    // on display stays the same.
    QTest::keyClick(forma->cmbSucursalIni, Qt::Key_Down);
    EXPECT_EQ(forma->cmbSucursalIni->currentText(), sucursal);

    QTest::keyClick(forma, Qt::Key_F7);
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    forma->dbgPoliza->setFocus();
    ASSERT_TRUE(forma->dbgPoliza->hasFocus());
    // Sent to the window while the grid has the focus: the first Escape takes the focus out of the
    // grid and leaves the window open, so a user does not lose the entry by one key.
    QTest::keyClick(forma, Qt::Key_Escape);
    EXPECT_FALSE(forma->dbgPoliza->hasFocus());
    EXPECT_TRUE(forma->isVisible());
    // the second one closes, asking about the unsaved entry first (no)
    QPointer<TfrmRepPolizaIngreso> ventana = forma;
    script.Modal(7);
    QTest::keyClick(forma, Qt::Key_Escape);
    // A window that closes itself is deleted by a posted event, which waits for an event loop to
    // run. It is delivered here by hand, and the guarded pointer then turns null if the window has
    // really been deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Records(Kind::Modal).last().text.contains("Desea guardar antes los cambios ?"));

    // at the head office it can
    Ejecuta("update generales set sucursal_matriz='001'");
    // The general settings are held in memory, so changing the table is not enough: they are
    // loaded again before the window opens and decides whether the branch can be chosen.
    dm->CargaGenerales();
    menu->Accion("mnuAsientoscontables")->trigger();
    // The earlier pointer belonged to the deleted window, so the new one has to be looked up
    // before it is used.
    forma = qobject_cast<TfrmRepPolizaIngreso*>(menu->Reporte("frmRepPolizaIngreso"));
    ASSERT_TRUE(forma);
    ASSERT_TRUE(forma->cmbSucursalIni->isEnabled());
    forma->cmbSucursalIni->setFocus();
    QTest::keyClick(forma->cmbSucursalIni, Qt::Key_Down);
    EXPECT_NE(forma->cmbSucursalIni->currentText(), sucursal);
}

// The editor on the partials of one account, 1,000.00 at 400.00 and 500.00.
class EditorParciales : public VentanaPoliza {
protected:
    void SetUp() override
    {
        VentanaPoliza::SetUp();
        if (!dm)
            return;
        Cuenta("S1", "A UNO", "C", "I", "001");
        Cuenta("S2", "B DOS", "C", "I", "001");
        // Points to the data set that the editor itself works on, owned by the report's data
        // module. What a test puts in is what the dialog shows, and the results are read from the
        // same place.
        p = dmReporte->DataCuentasParciales.get();
        p->EmptyDataSet();
        Agrega("S1", "A UNO", 400);
        Agrega("S2", "B DOS", 500);
    }
    // Adds a partial as the editor expects it. The previous sub-account and amount start equal to
    // the current ones, so that the row counts as unchanged.
    void Agrega(const QString& sub, const QString& nombre, double importe, const QString& cuenta = "1101")
    {
        p->Append();
        p->FieldByName("CuentaBase").SetAsString(cuenta);
        p->FieldByName("SubCuenta").SetAsString(sub);
        p->FieldByName("SubCuentaPrevia").SetAsString(sub);
        p->FieldByName("Nombre").SetAsString(nombre);
        p->FieldByName("ImporteParcial").SetAsFloat(importe);
        p->FieldByName("ImporteParcialPrevio").SetAsFloat(importe);
        p->FieldByName("TipoCuenta").SetAsString("C");
        p->Post();
    }
    // Looks through the rows of every account and leaves the cursor where it stopped. -1 means
    // that the sub-account is not there, which the tests use to show that a rejected number was
    // not stored.
    double Importe(const QString& sub)
    {
        for (p->First(); !p->Eof(); p->Next())
            if (p->FieldByName("SubCuenta").AsString() == sub)
                return p->FieldByName("ImporteParcial").AsFloat();
        return -1;
    }
    // Types texto into column 0 of the row and enters it.
    static void TecleaSubCuenta(TfrmEditaParcialesPoliza& e, int renglon, const QString& texto)
    {
        e.GridEntrega->setFocus();
        e.GridEntrega->setCurrentIndex(e.DsCuentasParciales->index(renglon, 0));
        // the first key opens the cell's editor with it
        QTest::keyClicks(e.GridEntrega, texto.left(1));
        // The first character opened this editor and is already in it, so the rest is typed into
        // the editor and not into the grid.
        auto* editor = e.GridEntrega->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, texto.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    data::DataSet* p = nullptr;
};

TEST_F(EditorParciales, F7GivesTheDifferenceToTheRowAndSubAccountsAreChecked)
{
    ui::testing::Script script;
    int renglonDuplicado = -1;
    // The handler runs inside the modal call below, so it may refer to local variables. The editor
    // is checked while it is open, and its results after it returns.
    script.Modal([&](QDialog& d) {
        auto& e = static_cast<TfrmEditaParcialesPoliza&>(d);
        EXPECT_EQ(e.windowTitle(), "Importes Parciales de la cuenta 1101  CAJA");
        EXPECT_TRUE(e.lblTotalSubCuenta->text().endsWith("900.00"));
        // F7 on the second row
        e.GridEntrega->setCurrentIndex(e.DsCuentasParciales->index(1, 3));
        QTest::keyClick(e.GridEntrega, Qt::Key_F7);
        EXPECT_TRUE(e.lblTotalSubCuenta->text().endsWith("1,000.00"));
        // an unknown sub-account keeps the row's own
        TecleaSubCuenta(e, 0, "ZZZ");
        // S2 again on the first row: back to S1 and the cursor to S2's row
        TecleaSubCuenta(e, 0, "S2");
        // Entering a sub-account that already has a row must not make a second one: the edited row
        // gets S1 back and the cursor goes to row 1, where S2 is.
        renglonDuplicado = e.GridEntrega->currentIndex().row();

        QTest::keyClick(&e, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    script.Modal(0);   // the unknown sub-account's notice
    bool modificado = false;
    double ajustado = -1;
    EditaParcialesPoliza("1101", "CAJA", 'I', "C", false, 1000, modificado, ajustado);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The dialogs are recorded in the order they open, so 0 is the editor and 1 the notice it
    // raised. A duplicate raises no notice of its own.
    EXPECT_TRUE(script.Records(Kind::Modal)[1].text.contains("Cuenta ZZZ no existente para sucursal 001"));
    EXPECT_DOUBLE_EQ(Importe("S2"), 600);
    EXPECT_DOUBLE_EQ(Importe("S1"), 400);
    EXPECT_EQ(renglonDuplicado, 1);
    EXPECT_TRUE(modificado);
    // It starts at -1, so 0 is a value set by the call: the partials match the total and there is
    // nothing to adjust.
    EXPECT_EQ(ajustado, 0);
    // The editor shows the partials of one account out of a data set that holds those of all. No
    // filter may remain on afterwards, or the others would be hidden from saving and exporting.
    EXPECT_FALSE(p->Filtered());
}

// A sub-account typed and left by a click on another row is checked as
// Enter checks it: an unknown one is said and the row keeps its own.
TEST_F(EditorParciales, ASubAccountLeftByAClickIsChecked)
{
    ui::testing::Script script;
    int avisosAlSalir = -1;
    script.Modal([&](QDialog& d) {
        auto& e = static_cast<TfrmEditaParcialesPoliza&>(d);
        e.GridEntrega->setFocus();
        e.GridEntrega->setCurrentIndex(e.DsCuentasParciales->index(0, 0));
        QTest::keyClicks(e.GridEntrega, "Z");
        auto* editor = e.GridEntrega->viewport()->findChild<QLineEdit*>();
        EXPECT_TRUE(editor);
        if (editor)
            QTest::keyClicks(editor, "ZZ");
        const QRect r = e.GridEntrega->visualRect(e.DsCuentasParciales->index(1, 3));
        QTest::mouseClick(e.GridEntrega->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        // Counted before Escape is pressed, without the editor's own record, so that the one
        // notice is due to the click and not to the closing of the window.
        avisosAlSalir = int(script.Records(Kind::Modal).size()) - 1;
        QTest::keyClick(&e, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    script.Modal(0);   // the unknown sub-account's notice
    bool modificado = false;
    double ajustado = -1;
    // 900 is what the two partials add up to, so closing raises no question and the script needs
    // no further answer.
    EditaParcialesPoliza("1101", "CAJA", 'I', "C", false, 900, modificado, ajustado);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(avisosAlSalir, 1) << script.Report().toStdString();
    ASSERT_GE(script.Records(Kind::Modal).size(), 2);
    EXPECT_TRUE(script.Records(Kind::Modal)[1].text.contains("Cuenta ZZZ no existente para sucursal 001"));
    EXPECT_DOUBLE_EQ(Importe("S1"), 400);   // the row keeps its own sub-account
    EXPECT_DOUBLE_EQ(Importe("ZZZ"), -1);
}

TEST_F(EditorParciales, ClosingChecksTheDifferenceRoundedToCents)
{
    p->EmptyDataSet();
    Agrega("S1", "A UNO", 999.996);
    // If the 5 of account 9999 were added, the sum would be 1004.996 and the first case would ask
    // about a difference.
    Agrega("X", "OTRA CUENTA", 5, "9999");   // not this account's
    ui::testing::Script script;
    auto sale = [](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return ui::testing::DialogResult;
    };
    // The variable starts with the opposite of the expected value, so that a call that does not
    // set it is noticed.
    bool modificado = true;
    double ajustado = -1;
    // 0.004 is no difference: nothing asked
    script.Modal(sale);
    EditaParcialesPoliza("1101", "CAJA", 'I', "C", false, 1000, modificado, ajustado);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Records().size(), 1);
    EXPECT_FALSE(modificado);

    // differences allowed: yes returns the sum, no returns 0
    for (const bool si : {true, false}) {
        // The difference is 1010 - 999.996 = 10.004, shown as 10.00. Yes returns the sum of the
        // partials as it is, without rounding, and the caller sets the account to it; No returns
        // 0, which means no adjustment.
        script.Modal(sale).Modal(si ? 6 : 7);
        EditaParcialesPoliza("1101", "CAJA", 'I', "C", true, 1010, modificado, ajustado);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(script.Records().last().text.contains("10.00 entre el Total Cuenta y SubCuenta."));
        EXPECT_DOUBLE_EQ(ajustado, si ? 999.996 : 0);
    }

    // not allowed: no to "Desea salir asi ?" keeps it open, a second Escape and yes close it
    script.Modal([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    script.Modal(7).Modal(6);
    EditaParcialesPoliza("1101", "CAJA", 'I', "C", false, 1010, modificado, ajustado);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Records().last().text.contains("Desea salir asi ?"));
}

// "Calculadora" from the grid's menu, opened and chosen by keys.
TEST_F(EditorParciales, TheCalculatorIsReachedFromTheGridMenuByKeys)
{
    const QStringList antes = gCalculadoras;
    // The list holds the calculator programs to try. A single name that does not exist keeps the
    // test from starting a program and leads to the notice instead.
    gCalculadoras = {"corvanta-sin-calculadora"};
    ui::testing::Script script;
    bool menuVisto = false;
    script.Modal([&](QDialog& d) {
        auto& e = static_cast<TfrmEditaParcialesPoliza&>(d);
        e.GridEntrega->setFocus();
        // what the menu key sends the focused grid
        const QPoint centro = e.GridEntrega->viewport()->rect().center();
        // The event says that it comes from the keyboard, as the menu key does, and carries a
        // position within the viewport because the menu has to open somewhere.
        QContextMenuEvent tecla(QContextMenuEvent::Keyboard, centro, e.GridEntrega->viewport()->mapToGlobal(centro));
        QApplication::sendEvent(e.GridEntrega, &tecla);
        menuVisto = e.PopMenuPagos->isVisible();
        // With no entry chosen yet, Up goes round to the last one, so the test does not depend on
        // how many entries come before it.
        QTest::keyClick(e.PopMenuPagos, Qt::Key_Up);   // from the top: the last entry
        QTest::keyClick(e.PopMenuPagos, Qt::Key_Return);
        QTest::keyClick(&e, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    bool modificado = false;
    double ajustado = 0;
    EditaParcialesPoliza("1101", "CAJA", 'I', "C", false, 900, modificado, ajustado);
    gCalculadoras = antes;
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(menuVisto);
    EXPECT_TRUE(script.Texts().contains("No hay una calculadora instalada en este equipo"))
        << script.Report().toStdString();
}

// F2 lists the sub-accounts of the entry's type: an "IO" account serves
// income entries, a purchases-only one does not.
TEST_F(EditorParciales, TheSearchListsEveryAccountThatHoldsTheType)
{
    Cuenta("S3", "C AMBAS", "C", "IO", "001");
    Cuenta("S4", "D SOLO COMPRAS", "C", "O", "001");
    ui::testing::Script script;
    QStringList listadas;
    script.Modal([](QDialog& d) {
        QTest::keyClick(static_cast<TfrmEditaParcialesPoliza&>(d).GridEntrega, Qt::Key_F2);
        QTest::keyClick(&d, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    // The search opens on top of the editor, inside the handler of the first dialog, so its answer
    // is the second in the queue. Returning 0 closes it without a choice, and the editor's rows
    // stay as they are.
    script.Modal([&](QDialog& d) {
        auto* b = qobject_cast<TFrmBuscaCatalogo*>(&d);
        EXPECT_TRUE(b);
        if (b)
            for (int i = 0; i < b->GridDatos->model()->rowCount(); ++i)
                listadas << b->GridDatos->model()->index(i, 0).data().toString().trimmed();
        return 0;
    });
    bool modificado = false;
    double ajustado = 0;
    EditaParcialesPoliza("1101", "CAJA", 'I', "C", false, 900, modificado, ajustado);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // S3 holds both letters, so comparing the type for equality would leave it out; the search has
    // to look for the letter within the type, as ExisteCuentaContable does.
    EXPECT_TRUE(listadas.contains("S3")) << listadas.join(",").toStdString();
    EXPECT_FALSE(listadas.contains("S4")) << listadas.join(",").toStdString();
}

// A saved entry restored by F8 and exported with the window's keys: the own
// layout and COI byte for byte, CONTPAQ with consecutive folios.
class ExportaPoliza : public VentanaPoliza, public ::testing::WithParamInterface<test::CasoDorado> {};

// Runs once for each golden case. The entry comes from the case's input and not from a generation,
// so the layouts are checked apart from the accounting rules.
TEST_P(ExportaPoliza, RestoredEntryExportsAsTheGoldenFiles)
{
    const test::CasoDorado& caso = GetParam();
    Ejecuta("delete from cuentas_contables_movimientos");
    for (const QString& l : QString::fromUtf8(caso.Entrada("guardada.txt")).split('\n')) {
        // Blank lines and those that begin with "#" are not data. The rest must have five fields:
        // side, account, sub-account, name and amount; the amount goes into the statement without
        // quotes, as a number.
        if (l.trimmed().isEmpty() || l.startsWith('#'))
            continue;
        const QStringList c = l.split('|');
        ASSERT_EQ(c.size(), 5) << l.toStdString();
        Ejecuta("insert into cuentas_contables_movimientos values ('2010/12/31','I','001','" + c[0] +
                "','" + c[1] + "','" + c[2] + "','" + c[3] + "'," + c[4] + ",'S')");
    }
    QTemporaryDir dir;
    const QString antes = gDirectorioExporta;
    gDirectorioExporta = dir.path();
    ui::testing::Script script;
    QTest::keyClick(forma, Qt::Key_F8);
    ASSERT_TRUE(forma->mnuExportaCOI->isEnabled());
    // Four notices are expected: one from the own layout, one from COI and one from each of the
    // two CONTPAQ exports.
    script.Modal(0).Modal(0).Modal(0).Modal(0);
    QTest::keyClick(forma, Qt::Key_A, Qt::ControlModifier);
    auto lee = [&](const QString& nombre) {
        QFile f(dir.filePath(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Compared at once, because the CONTPAQ export further down writes to the same file name and
    // replaces this content.
    EXPECT_TRUE(caso.Compara("101231EP.001", lee("101231EP.001")));
    QTest::keyClick(forma, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(caso.Compara("20101231_001_INGRESOS.pol", lee("20101231_001_INGRESOS.pol")));
    EXPECT_TRUE(lee("20101231_001_INGRESOS.pol").endsWith("FIN\r\n"));

    // two CONTPAQ exports: consecutive folios, fixed widths, no line for 0
    QList<int> folios;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(forma, Qt::Key_E, Qt::ControlModifier);
        const QList<QByteArray> l = lee("101231EP.001").split('\n');
        ASSERT_GT(l.size(), 3);
        EXPECT_EQ(l[0].size(), 149);   // 148 and CR
        // The folio is ten characters wide, right-aligned, from position 16 of the header: after
        // the record letter, the date and the type.
        folios << l[0].mid(16, 10).trimmed().toInt();
        int movimientos = 0;
        for (const QByteArray& m : l)
            if (m.startsWith("M  ")) {
                ++movimientos;
                EXPECT_EQ(m.size(), 207);
                EXPECT_FALSE(m.contains("6201"));
            }
        // An account with partials gives one movement for each of them and none of its own, so
        // 4101 counts twice.
        EXPECT_EQ(movimientos, 4);   // 1101, 5101 and the two partials of 4101
    }
    // Each export takes the next folio, even for an entry that has not changed. The difference is
    // checked and not the numbers, as the first one depends on what was exported before.
    EXPECT_EQ(folios[1], folios[0] + 1);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Records(Kind::Modal).last().text.contains("Poliza CONTPAQ de INGRESOS"));
    gDirectorioExporta = antes;
}

// Makes one test for each case found under that folder, named after the case, so a further case
// needs only its files and no code here.
INSTANTIATE_TEST_SUITE_P(Casos, ExportaPoliza, test::CasosDorados("reports/poliza"), test::NombreCasoDorado);

} // namespace
