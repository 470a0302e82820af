// Tenders through the catalogue harness: the checks of a save, the cash
// tender that is never deleted, both restriction grids written row by row
// with their checks and audit rows, a deleted tender taking its restriction
// rows with it in one transaction, and the promissory-note file.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatFormaPago.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/util/CvnTiposDirectorios.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "FuncionesTiposPagos.h"

namespace {

using ui::testing::Script;

// Drives the tender form by keystrokes and compares the messages, the form state, the stored rows,
// the audit rows and the files on disk. SetUp cuts the tenders down to EFE, BAN and a fresh TAR,
// empties both restriction tables and points gDirectorioScripts at a temporary directory. The grid
// tests put TAR into edit with EditaTar and then type rows with Renglon, which works through
// whichever widget has the focus. Grid rows reach their tables as they are left, apart from the
// save of the tender itself. The trigger, the commit fault and the directory are state outside the
// form, so each has to be undone.
class FormasPago : public test::ArnesCatalogo<TfrmCatFormaPago, test::SiembraTiposYPagos> {
protected:
    void SetUp() override
    {
        ArnesCatalogo::SetUp();
        // Everything below uses the form, so a base set-up that produced none ends here instead of
        // dereferencing null.
        if (!forma)
            return;
        // A trigger left behind by an interrupted run would make the next delete on pagos fail, so
        // it goes first.
        ASSERT_EQ(test::Exec("drop trigger if exists tst_falla_pago"), "");
        ASSERT_EQ(test::Exec("delete from pagos where cod_pago not in ('EFE', 'BAN')"), "");
        ASSERT_EQ(test::Exec("delete from pagos_restringidos"), "");
        ASSERT_EQ(test::Exec("delete from pagos_restringidos_clientes"), "");
        ASSERT_EQ(test::InsertaFila("pagos", {{"cod_pago", "TAR"}, {"descripcion", "TARJETA"}, {"tipo_cambio", 1}}), "");
        // The rows were changed by direct SQL, behind the form's data set; without reading again,
        // Locate could miss TAR.
        ASSERT_TRUE(forma->Datos()->Requery());
        // An invalid QTemporaryDir has an empty path, which would turn the directory below into
        // "/".
        ASSERT_TRUE(dir.isValid());
        gDirectorioScripts = dir.path() + "/";
    }
    void TearDown() override
    {
        ArnesCatalogo::TearDown();
        // Dropped here as well because a failed ASSERT leaves a test before its own drop is
        // reached.
        test::Exec("drop trigger if exists tst_falla_pago");
        // The global outlives the fixture, while the directory it names is removed along with dir.
        gDirectorioScripts.clear();
    }
    QString EntradaMenu() const override { return "mnuFormasPago"; }
    QString NombreForma() const override { return "frmCatFormaPago"; }

    // The focus widget is asked for again at each character, so when the first one opens a cell
    // editor that takes the focus, the rest go to that editor.
    void Teclas(const QString& texto)
    {
        for (const QChar c : texto)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    void Pulsa(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // Types a row into a grid, cell by cell, each followed by Enter.
    void Renglon(TRejillaDetalle* rejilla, const QStringList& celdas)
    {
        rejilla->setFocus();
        // Focusing an empty grid already opens a new row, so Insert is pressed only when the data
        // set is not inserting yet.
        if (rejilla->Datos()->State() != data::DataSetState::Insert)
            Pulsa(Qt::Key_Insert);
        rejilla->IrAColumna(0);
        // An empty string types nothing and its Enter just passes over the cell: {"010", "", ""}
        // fills the operation alone. The Enter after the last cell posts the row, which is why
        // tests can query the table right after this call.
        for (const QString& c : celdas) {
            Teclas(c);
            Pulsa(Qt::Key_Return);
        }
    }
    // An ASSERT in a helper returns from the helper only; the calling test goes on, with the
    // failure recorded.
    void EditaTar()
    {
        ASSERT_TRUE(forma->Datos()->Locate("cod_pago", "TAR"));
        Tecla("F7");
        ASSERT_EQ(forma->Estado, "MODIFICA");
    }
    // Each entry is the operation letter, a blank and the text, as in "B Forma pago: TAR". The
    // tests show A for an added row, M for a changed one and B for a deleted one.
    static QStringList Auditoria()
    {
        QStringList r;
        for (const test::FilaAuditoria& f : test::AuditoriaCambios(225))
            r << f.operacion + " " + f.datos;
        return r;
    }
    // Each test gets its own fixture and so its own empty directory; a note written by one test is
    // not seen by the next.
    QTemporaryDir dir;
};

TEST_F(FormasPago, RevisionesDelRegistro)
{
    // a stored value the list does not offer survives a save
    ASSERT_EQ(test::Exec("update pagos set afecta_saldos = '9' where cod_pago = 'BAN'"), "");
    ASSERT_TRUE(forma->Datos()->Requery());
    Script script;
    ASSERT_TRUE(forma->Datos()->Locate("cod_pago", "EFE"));
    Tecla("F6");
    // The refusal comes at F6 itself, before any F3 to confirm, and the form stays in browse.
    EXPECT_EQ(test::Mensajes(script), QStringList{"La forma de pago: EFE, no se puede borrar."});
    EXPECT_EQ(forma->Estado, "");
    // the same with trailing blanks in the code box
    script.Clear();
    // Set directly on the box, so the blank reaches the check as it is; the message still names
    // the code without it.
    forma->dbeClave->setText("EFE ");
    Tecla("F6");
    EXPECT_EQ(test::Mensajes(script), QStringList{"La forma de pago: EFE, no se puede borrar."});
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::CuentaFilas("pagos", "cod_pago = 'EFE'"), 1);

    struct Caso {
        const char* comision;
        bool acepta;
    };
    // Both limits are accepted, 0 and 100, and a value just beyond each is refused: -1 and 100.5.
    // Every round edits BAN afresh.
    for (const Caso& c : {Caso{"100", true}, Caso{"100.5", false}, Caso{"-1", false}, Caso{"0", true}}) {
        SCOPED_TRACE(c.comision);
        script.Clear();
        ASSERT_TRUE(forma->Datos()->Locate("cod_pago", "BAN"));
        Tecla("F7");
        ASSERT_EQ(forma->Estado, "MODIFICA") << test::Mensajes(script).join("|").toStdString();
        // the box takes no minus sign: a negative value is put in as a
        // paste would
        if (QString(c.comision).startsWith('-'))
            forma->Datos()->FieldByName("comision_bancaria").SetAsFloat(QString(c.comision).toDouble());
        else
            Escribe("dbeComision", c.comision);
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script),
                  c.acepta ? QStringList{} : QStringList{"El % de comisión bancaria debe estar entre 0 y 100"});
        EXPECT_EQ(forma->Estado, c.acepta ? "" : "MODIFICA");
        // A refused save leaves the form in MODIFICA; it must be cancelled before the next round
        // can locate BAN and press F7 again.
        if (!c.acepta)
            Tecla("F4");
        else
            EXPECT_EQ(test::Valor("select comision_bancaria from pagos where cod_pago = 'BAN'").toDouble(),
                      QString(c.comision).toDouble());
    }

    // The two accepted saves, with 100 and with 0, both went through this record without replacing
    // the 9.
    EXPECT_EQ(test::Valor("select afecta_saldos from pagos where cod_pago = 'BAN'").toString(), "9");

    script.Clear();
    Tecla("F5");
    Escribe("dbeClave", "BAN");
    Escribe("dbeDescripcion", "OTRA");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{"La forma de pago: BAN, ya se encuentra registrada."});
    EXPECT_EQ(forma->Estado, "ALTA");
    // The refusal empties the code box but keeps the form in ALTA, so F4 is needed to leave it.
    EXPECT_EQ(forma->dbeClave->text(), "");
    Tecla("F4");
}

// The exchange rate shows its three decimals, browsing and typing, and an
// edit that only passes through the box keeps them; the payment limit keeps
// the amount mask.
TEST_F(FormasPago, TipoDeCambioConTresDecimales)
{
    // Both values tell the masks apart: 1234.5 has to gain a zero, while 19.125 would lose its
    // last digit under a two-decimal mask.
    ASSERT_EQ(test::Exec("update pagos set tipo_cambio = 19.125, limite_pago = 1234.5 where cod_pago = 'TAR'"), "");
    ASSERT_TRUE(forma->Datos()->Requery());
    auto* cambio = Control<QLineEdit>("dbeTipoCambio");
    EditaTar();
    EXPECT_EQ(Control<QLineEdit>("dbeLimitePago")->text(), "1,234.50");
    EXPECT_EQ(cambio->text(), "19.125");
    // Entering the box can switch it from its browsing format to its typing format, so the text is
    // checked again with the focus in it.
    cambio->setFocus();
    EXPECT_EQ(cambio->text(), "19.125");
    // Leaves the box with nothing typed. If leaving rounded the text, the save below would store
    // the rounded rate.
    Pulsa(Qt::Key_Tab);
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(cambio->text(), "19.125");
    // 19.125 is 19 plus 1/8, exact in binary, so comparing the doubles for equality is sound.
    EXPECT_EQ(test::Valor("select tipo_cambio from pagos where cod_pago = 'TAR'").toDouble(), 19.125);
}

TEST_F(FormasPago, MovimientosRestringidos)
{
    EditaTar();
    Script script;
    TRejillaDetalle* g = forma->dbgMovimientos;
    Renglon(g, {"X", "", ""});
    EXPECT_EQ(test::Mensajes(script), QStringList{"El movimiento: X, no se encuentra registrado."});
    // Drops the refused row, so the next one is not typed on top of it.
    Pulsa(Qt::Key_Escape);
    script.Clear();
    Renglon(g, {"010", "3", "500"});
    // One string checks three columns and also that a single row matches: operation 010, 3 per
    // day, 500 per day.
    EXPECT_EQ(test::Valor("select concat(cod_movimiento, '|', cantidad_dia, '|', importe_dia) from "
                          "pagos_restringidos where cod_pago = 'TAR'").toString(),
              "010|3|500");
    // The operation alone decides the repetition; the quantity and the amount are left out on
    // purpose to show it.
    Renglon(g, {"010", "", ""});
    EXPECT_EQ(test::Mensajes(script), QStringList{"El Pago: TAR, ya tiene registrado el movimiento: 010"});
    Pulsa(Qt::Key_Escape);
    // an empty new row goes without a word
    script.Clear();
    g->setFocus();
    Pulsa(Qt::Key_Insert);
    Pulsa(Qt::Key_Down);
    // Lets queued events run first, so a message raised late would still be caught by the check
    // for silence.
    QApplication::processEvents();
    EXPECT_TRUE(test::Mensajes(script).isEmpty());
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos"), 1);
    // a changed row, then a deleted one
    Pulsa(Qt::Key_Escape);
    ASSERT_TRUE(forma->Restringidos()->Locate("cod_movimiento", "010"));
    g->setFocus();
    g->IrAColumna(1);
    // Typing over the cell replaces its content: the stored 3 becomes 7, not 37.
    Teclas("7");
    // Moving off the row is what stores the 7; F3 is not pressed anywhere in this test.
    Pulsa(Qt::Key_Down);
    Pulsa(Qt::Key_Escape);
    EXPECT_EQ(test::Valor("select cantidad_dia from pagos_restringidos where cod_pago = 'TAR'").toInt(), 7);
    ASSERT_TRUE(forma->Restringidos()->Locate("cod_movimiento", "010"));
    g->setFocus();
    // The row goes from the table at once, without waiting for the tender's save.
    Pulsa(Qt::Key_Delete);
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos"), 0);
    // rows written in the same second keep no order of their own: each is looked for
    const QStringList auditoria = Auditoria();
    // The comparison is exact, capitals included: the added row reads "restringido", the changed
    // and the deleted ones "Restringido".
    EXPECT_TRUE(auditoria.contains("A Pago restringido: TAR movimiento: 010")) << auditoria.join("\n").toStdString();
    EXPECT_TRUE(auditoria.contains("M Pago Restringido: TAR movimiento: 010 cantidad_dia: 7"))
        << auditoria.join("\n").toStdString();
    EXPECT_TRUE(auditoria.contains("B Pago Restringido: TAR movimiento: 010")) << auditoria.join("\n").toStdString();
    EXPECT_TRUE(script.Failures().isEmpty());

    // a row posted stays when the tender's edit is cancelled
    Renglon(g, {"A01", "", ""});
    Pulsa(Qt::Key_Escape);
    Tecla("F4");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos", "cod_pago = 'TAR' and cod_movimiento = 'A01'"), 1);
}

// A new restriction row typed into without its operation (or customer) is
// refused with what it lacks however it is left, and the tender's save
// stops at it: what was typed stays in the row, nothing is written. (A row
// holding only its defaults is dropped by the grid without a word.)
TEST_F(FormasPago, UnRenglonSinSuLlaveDiceQueLeFaltaYSeConserva)
{
    // The ways out of the cell just typed into; SinSalir presses F3 with the cell still open, so
    // the save itself has to find the row.
    enum Salida { Enter, Tab, Clic, SinSalir };
    // Column 0 holds the key, so each case types into a later column. Three cells by four ways out
    // make twelve rounds.
    const struct {
        bool clientes;
        int columna;
        const char* texto;
        const char* mensaje;
    } celdas[] = {{false, 1, "7", "Debe capturar el movimiento."},
                  {false, 2, "7", "Debe capturar el movimiento."},
                  {true, 1, "001", "Debe capturar el número de cliente."}};
    for (const auto& celda : celdas)
        for (const Salida salida : {Enter, Tab, Clic, SinSalir}) {
            SCOPED_TRACE(QString("%1 columna %2 salida %3").arg(celda.clientes).arg(celda.columna).arg(int(salida)).toStdString());
            EditaTar();
            Script script;
            // Gives the save a change to write, such as "TARJETA 0"; reading "TARJETA" back at the
            // end proves the save stopped before it.
            Escribe("dbeDescripcion", QString("TARJETA %1").arg(int(salida)));
            TRejillaDetalle* g = celda.clientes ? forma->dbgClientes : forma->dbgMovimientos;
            g->setFocus();
            // Both tables are empty, so the focus alone must open a new row; this relies on each
            // round leaving nothing behind.
            ASSERT_EQ(g->Datos()->State(), data::DataSetState::Insert);
            g->IrAColumna(celda.columna);
            Teclas(celda.texto);
            if (salida == Enter)
                Pulsa(Qt::Key_Return);
            else if (salida == Tab)
                Pulsa(Qt::Key_Tab);
            else if (salida == Clic)   // on the row's first cell
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                                  g->visualRect(g->model()->index(0, 0)).center());
            QApplication::processEvents();
            Tecla("F3");
            QApplication::processEvents();
            EXPECT_EQ(forma->Estado, "MODIFICA");
            const QStringList mensajes = test::Mensajes(script);
            ASSERT_FALSE(mensajes.isEmpty());
            // Compared as sets because the message may appear twice, on leaving the cell and again
            // at F3; any different message still fails.
            EXPECT_EQ(QSet<QString>(mensajes.begin(), mensajes.end()), QSet<QString>{celda.mensaje}) << mensajes.join("\n").toStdString();
            EXPECT_EQ(g->Datos()->State(), data::DataSetState::Insert);
            EXPECT_EQ(g->model()->index(0, celda.columna).data(Qt::EditRole).toString().trimmed(), celda.texto);
            EXPECT_EQ(test::Valor("select descripcion from pagos where cod_pago = 'TAR'").toString(), "TARJETA");
            // The sum is 0 only if neither table received a row.
            EXPECT_EQ(test::CuentaFilas("pagos_restringidos") + test::CuentaFilas("pagos_restringidos_clientes"), 0);
            // Cancels the edit and the pending row with it, so the next round starts from browse.
            if (!forma->Estado.isEmpty())
                Tecla("F4");
        }
}

TEST_F(FormasPago, ClientesRestringidosYBorradoDelPago)
{
    EditaTar();
    Script script;
    TRejillaDetalle* g = forma->dbgClientes;
    Renglon(g, {"999", "001"});
    EXPECT_EQ(test::Mensajes(script), QStringList{"El cliente: 999, no se encuentra registrado."});
    Pulsa(Qt::Key_Escape);
    script.Clear();
    Renglon(g, {"5", "001"});
    // The typed "5" is found as the number 5, together with the tender's code that the form
    // supplies.
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos_clientes", "cod_pago = 'TAR' and num_cliente = 5"), 1);
    EXPECT_EQ(forma->Clientes()->RecordCount() >= 1, true);
    Renglon(g, {"5", "001"});
    EXPECT_EQ(test::Mensajes(script), QStringList{"El Pago: TAR, ya tiene registrado al cliente: 5 sucursal: 001"});
    Pulsa(Qt::Key_Escape);
    EXPECT_TRUE(Auditoria().contains("A Pago restringido: TAR cliente: 5 sucursal: 001"))
        << Auditoria().join("\n").toStdString();
    // Del takes the tender's own row by its whole key, never another tender's
    ASSERT_EQ(test::InsertaFila("pagos_restringidos_clientes",
                                {{"cod_pago", "BAN"}, {"num_cliente", 5}, {"suc_cliente", "001"}}),
              "");
    ASSERT_TRUE(forma->Clientes()->Locate("num_cliente", 5));
    g->setFocus();
    Pulsa(Qt::Key_Delete);
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos_clientes", "cod_pago = 'TAR'"), 0);
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos_clientes", "cod_pago = 'BAN'"), 1);
    // Typed again after the delete, so that TAR owns a row in each restriction table when it is
    // deleted below.
    Renglon(g, {"5", "001"});
    Pulsa(Qt::Key_Escape);
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos_clientes", "cod_pago = 'TAR'"), 1);
    Renglon(forma->dbgMovimientos, {"010", "", ""});
    Pulsa(Qt::Key_Escape);
    Tecla("F3");
    // The tender's edit must be closed before the deletes; with the form still in MODIFICA the
    // later steps would mean nothing.
    ASSERT_EQ(forma->Estado, "");
    ASSERT_EQ(test::CuentaFilas("pagos_restringidos", "cod_pago = 'TAR'"), 1);
    // another tender's rows are never touched
    ASSERT_EQ(test::InsertaFila("pagos_restringidos", {{"cod_pago", "BAN"}, {"cod_movimiento", "010"}}), "");

    // a failing delete of the tender leaves every row
    ASSERT_EQ(test::Exec("create trigger tst_falla_pago before delete on pagos for each row "
                         "signal sqlstate '45000' set message_text = 'borrado impedido'"),
              "");
    script.Clear();
    ASSERT_TRUE(forma->Datos()->Locate("cod_pago", "TAR"));
    // F6 only starts the deletion and F3 carries it out, so the trigger is met at F3.
    Tecla("F6");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script).size(), 1);
    EXPECT_EQ(test::CuentaFilas("pagos", "cod_pago = 'TAR'"), 1);
    // Two rows in each table: one of TAR and one of BAN.
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos"), 2);
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos_clientes"), 2);
    // The state after the failure is not checked; whichever it is, the form must be back in browse
    // for the second attempt.
    if (!forma->Estado.isEmpty())
        Tecla("F4");

    ASSERT_EQ(test::Exec("drop trigger tst_falla_pago"), "");
    ASSERT_TRUE(forma->Datos()->Locate("cod_pago", "TAR"));
    Tecla("F6");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::CuentaFilas("pagos", "cod_pago = 'TAR'"), 0);
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos", "cod_pago = 'TAR'"), 0);
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos_clientes", "cod_pago = 'TAR'"), 0);
    // The row left in each table is BAN's, which the deletion of TAR must not reach.
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos"), 1);
    EXPECT_EQ(test::CuentaFilas("pagos_restringidos_clientes"), 1);
    EXPECT_TRUE(Auditoria().contains("B Forma pago: TAR")) << Auditoria().join("\n").toStdString();
}

// A save whose commit fails leaves the note file as it was; the same save
// that then succeeds writes it.
TEST_F(FormasPago, UnGuardadoQueFallaNoEscribeElPagare)
{
    // The file name carries the tender's code: PAGARE_, then TAR, then .txt.
    const QString ruta = dir.filePath("PAGARE_TAR.txt");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANTERIOR\r\n");
    }
    EditaTar();
    forma->chkPagare->click();
    // The line end stored in the file is not shown as an extra empty line.
    ASSERT_EQ(forma->memPagare->toPlainText(), "ANTERIOR");
    EXPECT_FALSE(forma->memPagare->isReadOnly());
    forma->memPagare->setPlainText("NUEVO");
    Script script;
    // The returned text makes the commit fail with that message. The hook is global and stays
    // until replaced, so it is cleared right after F3; otherwise the second save would fail too.
    data::SetCommitFault([](data::Connection&) { return QStringLiteral("confirmación impedida"); });
    Tecla("F3");
    data::SetCommitFault({});
    EXPECT_EQ(test::Mensajes(script).size(), 1);
    EXPECT_EQ(forma->Estado, "MODIFICA");
    // The typed text stays in the editor, which is what lets the second F3 write it without typing
    // again.
    EXPECT_EQ(forma->memPagare->toPlainText(), "NUEVO");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "ANTERIOR\r\n");
    // Closed so that the second save can write the file and the same QFile can be opened again,
    // reading from the start.
    f.close();
    // The exact list also catches a temporary file left beside the note by the failed save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"PAGARE_TAR.txt"});
    script.Clear();
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(forma->Estado, "");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "NUEVO\r\n");
    // browsing, the note shows and takes no typing: nothing would store it
    EXPECT_TRUE(forma->gbxPagare->isVisibleTo(forma));
    EXPECT_TRUE(forma->memPagare->isReadOnly());
}

TEST_F(FormasPago, Pagare)
{
    const QString ruta = dir.filePath("PAGARE_TAR.txt");
    // a missing file: an empty editor; saving writes the lines as the till
    // reads them
    EditaTar();
    forma->chkPagare->click();
    EXPECT_TRUE(forma->gbxPagare->isVisibleTo(forma));
    EXPECT_EQ(forma->gbxPagare->title(), "PAGARE_TAR.txt");
    EXPECT_TRUE(forma->memPagare->toPlainText().isEmpty());
    // Exactly 17 lines, one of them empty, so the limit on shown lines does not cut the text. The
    // accented letters make the byte comparison below cover the encoding too.
    const QStringList lineas{"PAGARE No. ________", "Bueno por $ ________", "Debo y pagaré incondicionalmente",
                             "a la orden de ________________", "en esta ciudad la cantidad de",
                             "$ ____________ (________________)", "valor recibido a mi entera",
                             "satisfacción. Este pagaré causa", "intereses del ___% mensual",
                             "desde su vencimiento hasta", "su total liquidación.", "",
                             "Lugar y fecha: ________ de ____", "del año ______", "Nombre: ________________",
                             "Firma: _________________", "Niño Peña S.A."};
    forma->memPagare->setPlainText(lineas.join("\n"));
    Script script;
    Tecla("F3");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Report().toStdString();
    ASSERT_EQ(forma->Estado, "");
    // Ticking the box is what turned this column to S; nothing else in the test sets it.
    EXPECT_EQ(test::Valor("select imprime_voucher from pagos where cod_pago = 'TAR'").toString(), "S");
    // With the variable unset the path starts at /tests and the open below fails, printing the
    // path it tried.
    QFile escrito(ruta), dorado(qEnvironmentVariable("CORVANTA_SOURCE_DIR") +
                                "/tests/backoffice/catalogs/casos/pagare/esperado/PAGARE_TAR.txt");
    ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
    ASSERT_TRUE(dorado.open(QIODevice::ReadOnly)) << dorado.fileName().toStdString();
    // Compares raw bytes, so line ends, the empty line and the end of the file must match as well.
    EXPECT_EQ(escrito.readAll(), dorado.readAll());
    escrito.close();

    // a file of 20 lines shows lines 1 to 17
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 20; ++i)
            f.write(QByteArray("LINEA ") + QByteArray::number(i) + "\r\n");
    }
    // Reads the file again without a new edit, since it was rewritten behind the form.
    forma->MuestraPagare();
    const QStringList mostradas = forma->memPagare->toPlainText().split('\n');
    EXPECT_EQ(mostradas.size(), 17);
    EXPECT_EQ(mostradas.last(), "LINEA 17");

    // a code that would name a file elsewhere writes nothing and is refused
    for (const char* clave : {"A/B", "A\\B", "..A"}) {
        SCOPED_TRACE(clave);
        script.Clear();
        Tecla("F5");
        forma->dbeClave->setText(clave);
        // Set on the field as well as the box, so the code arrives whole without passing through
        // the keyboard.
        forma->Datos()->FieldByName("cod_pago").SetAsString(clave);
        Escribe("dbeDescripcion", "MALA");
        forma->chkPagare->click();
        forma->memPagare->setPlainText("TEXTO");
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script), QStringList{"Clave de forma de pago inválida para el archivo de pagaré"});
        EXPECT_EQ(forma->Estado, "ALTA");
        Tecla("F4");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"PAGARE_TAR.txt"});
    EXPECT_EQ(test::CuentaFilas("pagos", "descripcion = 'MALA'"), 0);
}

// The quote in T'Z makes the report's range prove that it quotes its values: put bare into the
// SQL, it would end the string early.
TEST_F(FormasPago, ReporteConSuRango)
{
    ASSERT_EQ(test::InsertaFila("pagos", {{"cod_pago", "T'Z"}, {"descripcion", "CON COMILLA"}, {"limite_pago", 1234.5}}),
              "");
    ASSERT_TRUE(forma->Datos()->Requery());
    forma->PageControl->setCurrentWidget(forma->tabFiltroReporte);
    forma->rango.todos->setChecked(false);
    for (QComboBox* c : {forma->rango.inicial, forma->rango.final}) {
        const int i = c->findData("T'Z");
        ASSERT_GE(i, 0);
        c->setCurrentIndex(i);
    }
    {
        // The block ends this Script before the second one is created further down.
        Script script;
        script.Modal(0);   // the preview
        Tecla("F9");
    }
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    // Drops the first report, so nothing from it remains when F9 is pressed again.
    forma->UltimoReporte.reset();
    for (const char* t : {"Catálogo de Formas de Pago", "Forma de pago inicial: ", "Forma de pago final  : ",
                          "CON COMILLA", "1,234.50", "Pide documento en corte", "Redime puntos"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(texto.contains("EFECTIVO"));
    // The doubled quote is one quote in SQL. The range still names T'Z, so with its row gone the
    // next report selects nothing.
    ASSERT_EQ(test::Exec("delete from pagos where cod_pago = 'T''Z'"), "");
    Script script;
    // No modal answer is queued this time: the message must come instead of the preview.
    Tecla("F9");
    EXPECT_EQ(test::Mensajes(script), QStringList{"No existen datos para generar el reporte."});
}

} // namespace
