// Gift deliveries of a quotation: every unit keeps its own number, an
// unknown recipient is refused, a plan without recipients, a failed save
// that leaves the stored plan, the recipient numbering, the delivery
// notes' copy names, and the copy and paste keys of the grid and the fields.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "DocumentosCliente.h"
#include "TeclasCaja.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/FaultInjection.h"
#include "platform/report/Output.h"
#include "pos/customers/CvnCapturaEntregasRegalos.h"
#include "pos/customers/CvnPideDatosDestinatarios.h"
#include "support/CasosDorados.h"

namespace {

using ui::testing::Script;

// Collects the texts of the message boxes the script recorded. Tests compare the whole list, so an
// unexpected extra message fails them as surely as a missing one.
QStringList Mensajes(const Script& script)
{
    QStringList r;
    for (const auto& m : script.Records(ui::testing::Kind::Message))
        r << m.text;
    return r;
}

TEST(EntregasRegalos, CardLabelsAndCopyNames)
{
    // A card may be given by its letter or by its full label; both lead to the label, and anything
    // else gives an empty one.
    struct Caso { const char* tecleado; const char* etiqueta; };
    for (const Caso& c : {Caso{"l", "Orvalia"}, Caso{"Orvalia", "Orvalia"}, Caso{"p", "Personal"},
                          Caso{"Personal", "Personal"}, Caso{"", ""}, Caso{"x", ""}})
        EXPECT_EQ(EtiquetaTarjeta(c.tecleado), c.etiqueta) << c.tecleado;
    // The counter is passed by reference and carries the position from call to call. Seven calls
    // cover the doubled first name, the four names in turn and the return to the start.
    int contador = 0;
    QStringList nombres;
    for (int i = 0; i < 7; ++i)
        nombres << NombreCopiaNota(1, contador);
    // the preview and the first print, then each further print
    EXPECT_EQ(nombres, QStringList({"ORIGINAL", "ORIGINAL", "REGALO", "VIGILANCIA", "PRODUCCION", "ORIGINAL",
                                    "REGALO"}));
    // With three copies the function gives no name at all, even from a fresh counter.
    contador = 0;
    EXPECT_EQ(NombreCopiaNota(3, contador), "");
}

// Fixture for the delivery window. Every test starts with two quotations of article 1001, number
// 20 with three units and 21 with one, and with recipients 5 and 6. A test changes units through
// the window's methods or by keys, saves with Guarda and reads the stored plan back with Plan.
// Message boxes and dialogs are answered by a Script, whose modal answers have to be queued before
// the action that opens the dialog.
class Entregas : public DocumentosCliente {
protected:
    void SetUp() override
    {
        DocumentosCliente::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the tables are touched through dm.
        if (HasFatalFailure() || !dm)
            return;
        gModulo = "VENTAS";
        // The tests count rows in these tables and expect the next free recipient number, so
        // nothing may remain from an earlier test.
        for (const char* t : {"cotiza_maestro", "cotiza_detalle", "cotiza_entrega_maestro",
                              "cotiza_entrega_detalle", "cotiza_entrega_destinatarios"})
            Ejecuta(QString("delete from ") + t);
        for (int n : {5, 6})
            ASSERT_EQ(test::InsertaFila("cotiza_entrega_destinatarios",
                                        {{"cod_destinatario", n}, {"nombre", "DESTINO " + QString::number(n)}}),
                      "");
        // The window splits a line's quantity into units: 3 gives units 1 to 3 for quotation 20,
        // and 1 gives a single unit for 21.
        Cotizacion(20, 3);
        Cotizacion(21, 1);
    }
    // Undoes the process-wide settings a test may leave behind, above all a statement fault, which
    // would otherwise hit the next test. The base teardown comes last.
    void TearDown() override
    {
        data::SetStatementFault({});
        gCopiasNotasEntrega = 1;
        gModulo.clear();
        DocumentosCliente::TearDown();
    }
    void Cotizacion(int numero, double cantidad)
    {
        ASSERT_EQ(test::InsertaFila("cotiza_maestro", {{"num_cotiza", numero}, {"cod_movimiento", "COT"},
                                                       {"suc_cliente", "001"}, {"estatus_entregas", "N"}}),
                  "");
        ASSERT_EQ(test::InsertaFila("cotiza_detalle", {{"num_cotiza", numero}, {"id_cotiza", 1},
                                                       {"cantidad", cantidad}, {"cod_articulo", "1001"},
                                                       {"precio", 10}, {"total", 10 * cantidad}}),
                  "");
    }
    // Gives the stored plan as one text of unit:recipient:card letter, ordered by unit.
    // "1:5:,3:6:L" means unit 1 goes to 5 without a card, unit 2 has no row and unit 3 goes to 6
    // with card "L". Without rows the text is empty.
    QString Plan(int numero)
    {
        return test::Valor(QString("select group_concat(concat(id_articulo,':',cod_destinatario,':',tipo_tarjeta)"
                                   " order by id_articulo) from cotiza_entrega_detalle where num_cotiza=%1")
                               .arg(numero))
            .toString();
    }
};

TEST_F(Entregas, EachUnitKeepsItsNumberAndAnUnknownRecipientIsRefused)
{
    Script script;
    {
        // The inner block destroys this window before another one opens on the same quotation, so
        // what the second shows can come from the tables alone.
        TfrmCapturaEntregas ventana(20);
        ASSERT_EQ(ventana.Unidades.size(), 3);
        EXPECT_EQ(ventana.Unidades[2].cantidad, "3 de 3");
        EXPECT_TRUE(ventana.btnGuardar->isEnabled());
        EXPECT_TRUE(ventana.FijaDestinatario(0, "5"));
        // An unknown recipient leaves the unit as it was: number 5 and its name stay.
        EXPECT_FALSE(ventana.FijaDestinatario(0, "99"));
        EXPECT_EQ(ventana.Unidades[0].destinatario, "5");
        EXPECT_EQ(ventana.Unidades[0].nombre, "DESTINO 5");
        EXPECT_TRUE(ventana.FijaDestinatario(2, "6"));
        ventana.FijaTarjeta(2, "l");
        EXPECT_EQ(ventana.Unidades[2].tarjeta, "Orvalia");
        ventana.cmbProduce->setCurrentIndex(0);
        ASSERT_TRUE(ventana.Guarda()) << script.Report().toStdString();
        // Saving reverses the buttons: there is nothing left to save, and the stored units can now
        // be reported.
        EXPECT_FALSE(ventana.btnGuardar->isEnabled());
        EXPECT_TRUE(ventana.btnProduccion->isEnabled());
    }
    EXPECT_EQ(Mensajes(script), QStringList({"Destinatario 99 no existente"}));
    // The unit without recipient is not stored, and the third keeps number 3 instead of moving up
    // to 2. The card label goes in as its letter.
    EXPECT_EQ(Plan(20), "1:5:,3:6:L");
    EXPECT_EQ(test::Valor("select estatus_entregas from cotiza_maestro where num_cotiza=20").toString(), "S");
    EXPECT_EQ(test::Valor("select count(*) from cotiza_entrega_maestro where num_cotiza=20").toInt(), 1);

    TfrmCapturaEntregas otra(20);
    QStringList destinatarios;
    for (const auto& u : otra.Unidades)
        destinatarios << u.destinatario + "/" + u.tarjeta;
    // Reading the plan back places each row by its unit number, so the gap at unit 2 stays a gap.
    EXPECT_EQ(destinatarios, QStringList({"5/", "/", "6/Orvalia"}));
    // unit 2 has no stored row: the plan counts as unsaved
    EXPECT_TRUE(otra.btnGuardar->isEnabled());
}

// A unit's observations are stored as typed or refused: longer than the
// column they were cut to 80 characters without a word.
TEST_F(Entregas, AUnitsObservationsAreStoredWholeOrRefused)
{
    // The last of the 80 characters differs from the rest, so a text that lost its end cannot pass
    // for the whole one.
    const QString ochenta = QString(79, QLatin1Char('O')) + QLatin1Char('Z');
    Script script;
    {
        TfrmCapturaEntregas ventana(20);
        EXPECT_TRUE(ventana.FijaDestinatario(0, "5"));
        ventana.FijaObservaciones(0, ochenta);
        // 83 characters exceed the 80 allowed: the text is refused with a message, and the 80
        // typed before stay in the unit instead of being replaced by a cut one.
        ventana.FijaObservaciones(0, QString(83, QLatin1Char('L')));
        EXPECT_EQ(ventana.Unidades[0].observaciones, ochenta);
        ASSERT_TRUE(ventana.Guarda()) << script.Report().toStdString();
    }
    EXPECT_EQ(Mensajes(script),
              QStringList({QString::fromUtf8("Observaciones admite 80 caracteres y el texto tiene 83: acórtelo.")}));
    EXPECT_EQ(test::Valor("select observaciones from cotiza_entrega_detalle where num_cotiza=20 and id_articulo=1")
                  .toString(),
              ochenta);
}

TEST_F(Entregas, APlanWithoutRecipientsStillSetsTheStateAndAFailedSaveKeepsThePlan)
{
    Script script;
    {
        TfrmCapturaEntregas ventana(21);
        // The second entry of the state list is stored as "P", while the quotation was planted
        // with "N".
        ventana.cmbEstatus->setCurrentIndex(1);
        ASSERT_TRUE(ventana.Guarda());
    }
    EXPECT_EQ(Mensajes(script), QStringList({"No hubo destinatarios a guardar"}));
    EXPECT_EQ(test::Valor("select estatus_entregas from cotiza_maestro where num_cotiza=21").toString(), "P");
    // The save succeeds and stores the state, but without recipients it writes no plan header.
    EXPECT_EQ(test::Valor("select count(*) from cotiza_entrega_maestro where num_cotiza=21").toInt(), 0);

    {
        TfrmCapturaEntregas ventana(20);
        // Stores a first plan, "2:6:", so that the failed save below has something to lose.
        ventana.FijaDestinatario(1, "6");
        ASSERT_TRUE(ventana.Guarda());
    }
    TfrmCapturaEntregas ventana(20);
    ventana.FijaDestinatario(0, "5");
    // the third statement of the save (the first insert) is refused
    data::SetStatementFault(data::FailNthStatement(3, "falla de prueba"));
    EXPECT_FALSE(ventana.Guarda());
    // The fault is lifted before Plan runs its own query, so it cannot interfere with reading the
    // result.
    data::SetStatementFault({});
    // The list still holds the message of the save without recipients from the start of the test,
    // so the last one is compared.
    EXPECT_EQ(Mensajes(script).last(), "falla de prueba");
    EXPECT_EQ(Plan(20), "2:6:");
}

// Leaving with a typed plan and answering "save": a save whose commit is
// refused keeps the window up with what was typed (it used to close as saved).
TEST_F(Entregas, LeavingAfterASaveWhoseCommitIsRefusedKeepsTheWindowAndTheTyping)
{
    Script script;
    TfrmCapturaEntregas ventana(20);
    ventana.FijaDestinatario(0, "5");
    ventana.show();
    ventana.activateWindow();
    ventana.edtQuienRegala->setFocus();
    QTest::keyClicks(ventana.edtQuienRegala, "ANA");
    // The answer to the question on leaving is queued first, because the Escape below opens the
    // dialog and does not return until it is answered.
    script.Modal(6);
    // Here the statements of the save go through and the refusal comes at the commit, the last
    // moment at which a save can fail.
    data::SetCommitFault([](data::Connection&) { return QStringLiteral("commit de prueba rehusado"); });
    QTest::keyClick(ventana.edtQuienRegala, Qt::Key_Escape);
    // Entregas::TearDown lifts the statement fault and not this one, so it has to be lifted here.
    data::SetCommitFault({});
    EXPECT_TRUE(ventana.isVisible());
    EXPECT_EQ(ventana.edtQuienRegala->text(), "ANA");
    EXPECT_TRUE(ventana.btnGuardar->isEnabled());
    EXPECT_TRUE(Mensajes(script).join("|").contains("commit de prueba rehusado")) << script.Report().toStdString();
    EXPECT_EQ(Plan(20), "");
}

TEST_F(Entregas, ReportsNeedStoredUnitsAndNotesCarryTheCopyName)
{
    Script script;
    TfrmCapturaEntregas ventana(20);
    // Nothing has been stored for this quotation yet, so the report is refused with a message and
    // no preview has to be queued.
    EXPECT_FALSE(ventana.Produccion());
    EXPECT_EQ(Mensajes(script), QStringList({"No hay entregas a reportar"}));
    ventana.FijaDestinatario(0, "5");
    ventana.FijaDestinatario(1, "5");
    ASSERT_TRUE(ventana.Guarda());
    gCopiasNotasEntrega = 1;
    // Each report opens a preview, which the script closes with 0. The text is read afterwards
    // from gUltimoReporteEntregas, which holds the latest report.
    script.Modal(0);
    ASSERT_TRUE(ventana.NotasEntrega());
    QString texto = report::TextOf(*gUltimoReporteEntregas);
    EXPECT_TRUE(texto.contains("ORIGINAL"));
    EXPECT_TRUE(texto.contains("PARA:  DESTINO 5"));
    // With three copies NombreCopiaNota gives no name, so "ORIGINAL" has to vanish from the notes.
    gCopiasNotasEntrega = 3;
    script.Modal(0);
    ASSERT_TRUE(ventana.NotasEntrega());
    EXPECT_FALSE(report::TextOf(*gUltimoReporteEntregas).contains("ORIGINAL"));
    script.Modal(0);
    ASSERT_TRUE(ventana.Produccion());
    EXPECT_TRUE(report::TextOf(*gUltimoReporteEntregas).contains("DESTINO 5 (5)"));
}

// F7 ends with a page of the units per article key; F6 gives each
// recipient's whole address, and an article no longer in the catalogue by
// its key.
TEST_F(Entregas, ProductionSumsEachArticleAndTheOrderListingShowsTheWholeAddress)
{
    Ejecuta("update cotiza_entrega_destinatarios set cod_postal='97000', telefonos='999 123 4567', "
            "referencias_llegada='PORTON VERDE' where cod_destinatario=6");
    Script script;
    TfrmCapturaEntregas ventana(20);
    ventana.FijaDestinatario(0, "5");
    ventana.FijaDestinatario(1, "5");
    ventana.FijaDestinatario(2, "6");
    ASSERT_TRUE(ventana.Guarda());
    const QString descripcion =
        test::Valor("select descripcion_larga from articulos_maestro where cod_articulo='1001'").toString().trimmed();
    // The totals line is searched for with this description in it; an empty one would weaken that
    // check.
    ASSERT_FALSE(descripcion.isEmpty());

    script.Modal(0);
    ASSERT_TRUE(ventana.Produccion());
    ASSERT_TRUE(gUltimoReporteEntregas);
    // One page comes from the deliveries and the last one from the totals per article. The text
    // output separates pages with a form feed, on which it is split.
    ASSERT_EQ(gUltimoReporteEntregas->PageCount(), 2);
    const QStringList paginas = report::TextOf(*gUltimoReporteEntregas).split(QChar('\f'));
    ASSERT_EQ(paginas.size(), 2) << report::TextOf(*gUltimoReporteEntregas).toStdString();
    // Recipient 5 has two units of article 1001 and recipient 6 has one. The totals page adds them
    // across recipients, so it shows 3.
    EXPECT_TRUE(paginas[1].contains("3  " + descripcion + "  (1001)")) << paginas[1].toStdString();

    // The row goes straight into the table behind the open window. Finding "ZZ99" in the listing
    // therefore shows that it is built from stored rows, not from the units on screen.
    ASSERT_EQ(test::InsertaFila("cotiza_entrega_detalle", {{"num_cotiza", 20},
                                                           {"cod_articulo", "ZZ99"},
                                                           {"id_articulo", 1},
                                                           {"cod_destinatario", 6}}),
              "");
    script.Modal(0);
    ASSERT_TRUE(ventana.Pedido());
    const QString texto = report::TextOf(*gUltimoReporteEntregas);
    for (const char* esperado : {"97000", "999 123 4567", "PORTON VERDE", "ZZ99"})
        EXPECT_TRUE(texto.contains(esperado)) << esperado << "\n" << texto.toStdString();
}

// F8 on the window: two recipients, each on a page of its own, in two
// copies; the text of the notes is the golden case's.
TEST_F(Entregas, F8PrintsTheDeliveryNotesOfEachRecipientInItsCopies)
{
    Ejecuta("update generales set nombre_comercial='FLORERIA LAS ROSAS'");
    // The trade name was changed in the table, so the general data has to be loaded again before
    // the notes can show it.
    ASSERT_TRUE(dm->CargaGenerales());
    Ejecuta("update cotiza_entrega_destinatarios set calle='AV. REFORMA 10', colonia='JUAREZ', "
            "delegacion='CUAUHTEMOC', ciudad='CIUDAD DE MEXICO', cod_postal='06600', telefonos='5555-1234', "
            "referencias_llegada='FRENTE AL PARQUE' where cod_destinatario=5");
    Ejecuta("update cotiza_entrega_destinatarios set calle='CALLE 3 NUM 45', colonia='CENTRO', "
            "delegacion='TOLUCA', ciudad='TOLUCA', cod_postal='50000', telefonos='722-111', "
            "referencias_llegada='PORTON VERDE' where cod_destinatario=6");
    gCopiasNotasEntrega = 2;
    Script script;
    TfrmCapturaEntregas ventana(20);
    ventana.edtQuienRegala->setText("MARIA PEREZ");
    ventana.edtObservaciones->setText("ENTREGAR EN LA MANANA");
    // Units 1 and 3 go to recipient 5 and unit 2 to recipient 6: two recipients out of three
    // units, not in consecutive order.
    ventana.FijaDestinatario(0, "5");
    ventana.FijaDestinatario(1, "6");
    ventana.FijaDestinatario(2, "5");
    ASSERT_TRUE(ventana.Guarda());
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    QString texto;
    // The text is taken while the preview is still open, and the dialog's object name confirms
    // that F8 opened the preview and not some other dialog.
    script.Modal([&](QDialog& vista) {
        EXPECT_EQ(vista.objectName(), "dlgVistaPrevia");
        texto = report::TextOf(*gUltimoReporteEntregas);
        return 0;
    });
    QTest::keyClick(&ventana, Qt::Key_F8);
    // Done fails if a queued dialog never appeared, which would mean that F8 did nothing.
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_TRUE(gUltimoReporteEntregas);
    // 2 recipients x 2 copies make 4 pages.
    EXPECT_EQ(gUltimoReporteEntregas->PageCount(), 4);
    const test::CasoDorado caso("pos/customers", "notas_entrega");
    EXPECT_TRUE(caso.Compara("notas.txt", texto.toUtf8()));
}

// One copy: the preview and the first print read "ORIGINAL", the next
// print from the same preview "REGALO".
TEST_F(Entregas, EachPrintFromThePreviewTakesTheNextCopyName)
{
    QTemporaryDir dir;
    gCopiasNotasEntrega = 1;
    Script script;
    TfrmCapturaEntregas ventana(20);
    ventana.FijaDestinatario(0, "5");
    ASSERT_TRUE(ventana.Guarda());
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    // Lists the copy name found at the end of each line of the latest report. With one recipient
    // and one copy that is a single name, and a second one would show up after a comma.
    auto copia = [] {
        const QStringList l = report::TextOf(*gUltimoReporteEntregas).split('\n');
        QStringList r;
        for (const QString& x : l)
            for (const char* n : {"ORIGINAL", "REGALO", "VIGILANCIA", "PRODUCCION"})
                if (x.trimmed().endsWith(n))
                    r << n;
        return r.join(',');
    };
    QStringList nombres;
    // Completes the print dialog without a real printer: the output goes to a PDF in the temporary
    // folder. done closes the dialog, so the script is told to keep the dialog's own result.
    auto imprime = [&](QDialog& d) {
        auto& pd = static_cast<QPrintDialog&>(d);
        pd.printer()->setOutputFormat(QPrinter::PdfFormat);
        pd.printer()->setOutputFileName(dir.filePath("nota.pdf"));
        pd.done(QDialog::Accepted);
        return ui::testing::DialogResult;
    };
    // The preview comes first in the queue and the two print dialogs follow, because each click on
    // the print button opens one while the preview is still running.
    script.Modal([&](QDialog& vista) {
              nombres << copia();
              auto* imprimir = vista.findChild<QPushButton*>("btnImprimir");
              QTest::mouseClick(imprimir, Qt::LeftButton);
              nombres << copia();
              QTest::mouseClick(imprimir, Qt::LeftButton);
              nombres << copia();
              return 0;
          })
        .Modal(imprime)
        .Modal(imprime);
    QTest::keyClick(&ventana, Qt::Key_F8);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // These are the first three steps of the sequence checked in CardLabelsAndCopyNames: the first
    // print repeats the preview's name, and the second moves on.
    EXPECT_EQ(nombres, QStringList({"ORIGINAL", "ORIGINAL", "REGALO"}));
}

TEST_F(Entregas, CopiedUnitIsPastedIntoTheSelectedUnits)
{
    Script script;
    TfrmCapturaEntregas ventana(20);
    ventana.FijaDestinatario(1, "6");
    ventana.FijaTarjeta(1, "p");
    // Copia takes the unit of the current row, so the cursor has to be on unit 2 first.
    ventana.Grid->setCurrentCell(1, 1);
    ventana.Copia();
    ASSERT_TRUE(ventana.mnuPegar->isEnabled());
    // Pega works on the selected rows. The source row is taken out of the selection, and units 1
    // and 3, which are not adjacent, are selected instead.
    ventana.Grid->clearSelection();
    for (int r : {0, 2})
        ventana.Grid->selectionModel()->select(ventana.Grid->model()->index(r, 1),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ventana.Pega();
    QStringList destinatarios;
    for (const auto& u : ventana.Unidades)
        destinatarios << u.destinatario + "/" + u.tarjeta;
    EXPECT_EQ(destinatarios, QStringList({"6/Personal", "6/Personal", "6/Personal"}));
    ASSERT_TRUE(ventana.Guarda());
    // Pasting copies recipient and card but not the unit's number: the stored rows are still 1, 2
    // and 3.
    EXPECT_EQ(Plan(20), "1:6:P,2:6:P,3:6:P");
}

// Typed as a user types: in "Quien Regala" (where the focus starts) and
// "Observaciones" Ctrl+C and Ctrl+V copy and paste text, also after a unit
// was copied, and no unit changes; in the grid they copy the current unit and
// paste it into another; back from the fields, pasting waits for a new copy.
TEST_F(Entregas, CopyAndPasteKeysCopyUnitsInTheGridAndTextInTheFields)
{
    Script script;
    TfrmCapturaEntregas ventana(20);
    ventana.FijaDestinatario(0, "5");
    ventana.FijaDestinatario(1, "6");
    ventana.FijaTarjeta(1, "p");
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    const auto unidades = [&] {
        QStringList r;
        for (const auto& u : ventana.Unidades)
            r << u.destinatario + "/" + u.tarjeta;
        return r;
    };
    // The key goes to whatever widget has the focus, as from a real keyboard, so a focus in the
    // wrong place shows up in the result.
    const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    // A failed ASSERT inside a lambda leaves the lambda alone, so calls to this one and to celda
    // are wrapped in ASSERT_NO_FATAL_FAILURE to stop the test.
    const auto enfoca = [](QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w);
    };
    const auto celda = [&](int renglon) {
        QTableWidget* g = ventana.Grid;
        // A table receives its mouse clicks on the viewport, and visualRect gives the cell's place
        // in the viewport's coordinates.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(renglon, 2)).center());
        ASSERT_EQ(QApplication::focusWidget(), g);
        ASSERT_EQ(g->currentRow(), renglon);
    };
    const QStringList antes{"5/", "6/Personal", "/"};
    ASSERT_EQ(unidades(), antes);

    ASSERT_EQ(QApplication::focusWidget(), ventana.edtQuienRegala);
    QTest::keyClicks(ventana.edtQuienRegala, "ANA");
    // Ctrl+A selects the whole text; without a selection Ctrl+C would have nothing to copy.
    tecla(Qt::Key_A, Qt::ControlModifier);
    tecla(Qt::Key_C, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(enfoca(ventana.edtObservaciones));
    tecla(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ventana.edtObservaciones->text(), "ANA");
    EXPECT_EQ(unidades(), antes);

    // unit 2 copied onto unit 3 in the grid
    ASSERT_NO_FATAL_FAILURE(celda(1));
    tecla(Qt::Key_C, Qt::ControlModifier);
    tecla(Qt::Key_Down);
    ASSERT_EQ(ventana.Grid->currentRow(), 2);
    tecla(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(unidades(), QStringList({"5/", "6/Personal", "6/Personal"}));

    // with a unit kept, the fields still copy and paste their text
    ASSERT_NO_FATAL_FAILURE(enfoca(ventana.edtObservaciones));
    ventana.edtObservaciones->setText("PARA LA BODA");
    tecla(Qt::Key_A, Qt::ControlModifier);
    tecla(Qt::Key_X, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(enfoca(ventana.edtQuienRegala));
    // End drops any selection and puts the cursor after "ANA", so the paste appends to the name
    // instead of replacing it.
    tecla(Qt::Key_End);
    tecla(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ventana.edtQuienRegala->text(), "ANAPARA LA BODA");
    EXPECT_EQ(unidades(), QStringList({"5/", "6/Personal", "6/Personal"}));

    // back in the grid, Ctrl+V waits for a copy made there
    ASSERT_NO_FATAL_FAILURE(celda(0));
    // Unit 2 had been copied before the text fields were used. That copy no longer counts: pasting
    // now would have turned unit 1 into "6/Personal".
    tecla(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(unidades(), QStringList({"5/", "6/Personal", "6/Personal"}));
    tecla(Qt::Key_C, Qt::ControlModifier);
    tecla(Qt::Key_Down);
    tecla(Qt::Key_V, Qt::ControlModifier);
    // The paste also carries the empty card: unit 2 loses "Personal" and becomes an exact copy of
    // unit 1.
    EXPECT_EQ(unidades(), QStringList({"5/", "5/", "6/Personal"}));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(Entregas, ANewRecipientTakesTheNextNumber)
{
    Script script;
    // The first click is refused for lack of a name and has to leave the dialog open, because the
    // same dialog is then filled in and accepted.
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideAltasDestinatarios&>(d);
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);   // no name
        f.edtNombre->setText("ROSA");
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    QString numero;
    ASSERT_TRUE(PideAltasDestinatario(true, false, true, numero)) << script.Report().toStdString();
    // The fixture's highest recipient is 6, so the new one is 7.
    EXPECT_EQ(numero, "7");
    EXPECT_EQ(Mensajes(script), QStringList({"El Nombre del destinatario no puede quedar vacio"}));
    EXPECT_EQ(test::Valor("select nombre from cotiza_entrega_destinatarios where cod_destinatario=7").toString(),
              "ROSA");
}

// A recipient's number is read as a shop writes it: "1,250" is recipient
// 1250, in a unit of the plan and in the recipients' dialog (both refused
// it); "12,5" is no number.
TEST_F(Entregas, ARecipientNumberTypedWithItsThousandsIsThatRecipient)
{
    ASSERT_EQ(test::InsertaFila("cotiza_entrega_destinatarios", {{"cod_destinatario", 1250}, {"nombre", "MIL"}}), "");
    Script script;
    {
        TfrmCapturaEntregas ventana(21);
        // A comma that does not set off three digits is no thousands mark; "12,5" must not be read
        // as 125 or 12.
        EXPECT_FALSE(ventana.FijaDestinatario(0, "12,5"));
        EXPECT_TRUE(ventana.FijaDestinatario(0, "1,250"));
        // The unit keeps the plain number without the comma, and that is what the plan stores.
        EXPECT_EQ(ventana.Unidades[0].destinatario, "1250");
        EXPECT_EQ(ventana.Unidades[0].nombre, "MIL");
        ASSERT_TRUE(ventana.Guarda()) << script.Report().toStdString();
    }
    EXPECT_EQ(Mensajes(script), QStringList({"Destinatario 12,5 no existente"}));
    EXPECT_EQ(Plan(21), "1:1250:");

    // A script of its own keeps the dialog's messages apart from the refusal recorded above, so an
    // empty list can be expected at the end.
    Script dialogo;
    dialogo.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideAltasDestinatarios&>(d);
        f.edtNumero->setFocus();
        QTest::keyClicks(f.edtNumero, "1,250");
        // Leaving the number field makes the dialog look the recipient up and fill in the name.
        QTest::keyClick(f.edtNumero, Qt::Key_Tab);
        EXPECT_EQ(f.edtNombre->text(), "MIL");
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    QString numero;
    ASSERT_TRUE(PideAltasDestinatario(true, false, true, numero)) << dialogo.Report().toStdString();
    EXPECT_EQ(numero, "1250");
    EXPECT_EQ(Mensajes(dialogo), QStringList());
    // Recipients 5, 6 and 1250: accepting an existing one must not add a fourth row.
    EXPECT_EQ(test::Valor("select count(*) from cotiza_entrega_destinatarios").toInt(), 3);
}

// The header names the quotation's number and date; "Tarjeta" and
// "Entregado" are chosen from their lists; the order listing carries the
// customer's RFC after its prefix.
TEST_F(Entregas, TheWindowNamesItsQuotationOffersItsListsAndTheListingTheRfc)
{
    Cliente(77, {{"rfc", "XAXX010101000"}});
    Ejecuta("update cotiza_maestro set num_cliente=77, fecha_hora_cotiza='2024-05-03' where num_cotiza=20");
    Ejecuta("update generales set sigla_rfc='RFC'");
    // The prefix is read from the general data in memory, so it has to be reloaded after the
    // update.
    ASSERT_TRUE(dm->CargaGenerales());
    Script script;
    TfrmCapturaEntregas ventana(20);
    ventana.show();
    EXPECT_EQ(ventana.lblNumero->text(), "No. 20");
    // Day and year are compared at the two ends of the text; how the month is written between them
    // is left open.
    EXPECT_TRUE(ventana.lblFechaCotiza->text().startsWith("03 ")) << ventana.lblFechaCotiza->text().toStdString();
    EXPECT_TRUE(ventana.lblFechaCotiza->text().endsWith(" 2024")) << ventana.lblFechaCotiza->text().toStdString();
    struct Caso {
        int columna;
        QStringList lista;
    };
    for (const Caso& c : {Caso{3, {"Personal", "Orvalia", ""}}, Caso{5, {"No", "Si"}}}) {
        SCOPED_TRACE(c.columna);
        ventana.Grid->setFocus();
        ventana.Grid->setCurrentCell(0, c.columna);
        // The list exists while the cell is being edited, so the editor is opened and the event
        // loop run once to bring it up.
        ventana.Grid->edit(ventana.Grid->currentIndex());
        QApplication::processEvents();
        QComboBox* lista = nullptr;
        // An editor closed in the previous round may still be among the children until it is
        // deleted; the visible one belongs to the current cell.
        for (QComboBox* e : ventana.Grid->viewport()->findChildren<QComboBox*>())
            if (e->isVisible())
                lista = e;
        ASSERT_TRUE(lista);
        QStringList elementos;
        for (int i = 0; i < lista->count(); ++i)
            elementos << lista->itemText(i);
        EXPECT_EQ(elementos, c.lista);
        // The second entry is "Orvalia" in the first list and "Si" in the other. Return hands the
        // choice to the unit, which keeps the latter as "SI".
        lista->setCurrentIndex(1);
        QTest::keyClick(lista, Qt::Key_Return);
        QApplication::processEvents();
    }
    const TfrmCapturaEntregas::TUnidad& u = ventana.Unidades[0];
    EXPECT_EQ(QStringList({u.tarjeta, u.entregado}), QStringList({"Orvalia", "SI"}));

    // The order listing needs a stored unit, and a unit is stored only with a recipient.
    ventana.FijaDestinatario(0, "5");
    ASSERT_TRUE(ventana.Guarda());
    script.Modal(0);
    ASSERT_TRUE(ventana.Pedido());
    const QString texto = report::TextOf(*gUltimoReporteEntregas);
    EXPECT_TRUE(texto.contains("RFC XAXX010101000")) << texto.toStdString();
}

// By keys: Up, Down and Enter walk the header in the order it reads, then
// into the grid; there Enter walks a unit's columns only with a recipient,
// a refused recipient keeps Enter from acting, and the last unit takes no
// Down, nor Enter or Tab past its last column.
TEST_F(Entregas, HeaderAndGridAreWalkedByKeys)
{
    Script script;
    TfrmCapturaEntregas ventana(20);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    using namespace teclas;
    const auto tecla = [](Qt::Key k) { Tecla(k); };
    const auto teclea = Teclea;
    const auto foco = Enfocado;
    QTableWidget* g = ventana.Grid;
    const auto celda = [g] { return Celda(g); };

    ASSERT_EQ(foco(), "edtQuienRegala");
    QStringList camino;
    // The path takes in both ends: a third Up on the first field stays there, and Down from the
    // last list enters the grid. Return, Enter and Down all move forward.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down,
                      Qt::Key_Enter, Qt::Key_Down, Qt::Key_Return, Qt::Key_Down}) {
        tecla(k);
        camino << foco();
    }
    EXPECT_EQ(camino, QStringList({"edtCliente", "cmbEstatus", "edtCliente", "edtQuienRegala", "edtQuienRegala",
                                   "edtCliente", "cmbEstatus", "edtObservaciones", "cmbProduce", "cmbEntrega",
                                   "Grid"}));
    // the header keys change no list
    EXPECT_EQ(ventana.cmbEstatus->currentIndex(), 0);

    ASSERT_EQ(celda(), "0,1");
    tecla(Qt::Key_Return);   // no recipient: Enter stays
    EXPECT_EQ(celda(), "0,1");
    teclea("99");
    tecla(Qt::Key_Return);   // refused: the number goes back and Enter does not act
    EXPECT_EQ(celda(), "0,1");
    EXPECT_EQ(Mensajes(script), QStringList({"Destinatario 99 no existente"}));
    // The refused number does not stay in the unit, so a later save cannot store it.
    EXPECT_EQ(ventana.Unidades[0].destinatario, "");
    teclea("5");
    tecla(Qt::Key_Return);
    // With a valid recipient Enter passes over column 2 and lands on the card in column 3.
    EXPECT_EQ(celda(), "0,3");
    teclea("p");
    tecla(Qt::Key_Return);
    EXPECT_EQ(celda(), "0,4");
    tecla(Qt::Key_Enter);
    EXPECT_EQ(celda(), "0,5");
    teclea("s");
    tecla(Qt::Key_Return);
    EXPECT_EQ(celda(), "0,6");
    teclea("AL PORTERO");
    tecla(Qt::Key_Return);
    // After the observations in column 6, Enter goes to column 0 of the next unit, and one more
    // press reaches its recipient column.
    EXPECT_EQ(celda(), "1,0");
    tecla(Qt::Key_Return);
    EXPECT_EQ(celda(), "1,1");
    const TfrmCapturaEntregas::TUnidad& u = ventana.Unidades[0];
    EXPECT_EQ(QStringList({u.destinatario, u.nombre, u.tarjeta, u.entregado, u.observaciones}),
              QStringList({"5", "DESTINO 5", "Personal", "SI", "AL PORTERO"}));
    EXPECT_TRUE(ventana.btnGuardar->isEnabled());

    // the last unit: no unit after it
    tecla(Qt::Key_Down);
    EXPECT_EQ(celda(), "2,1");
    tecla(Qt::Key_Down);
    EXPECT_EQ(celda(), "2,1");
    teclea("6");
    // Four presses take the cursor through columns 3, 4, 5 and 6; the next one has no unit to go
    // on to and stays.
    for (int i = 0; i < 4; ++i)
        tecla(Qt::Key_Return);
    EXPECT_EQ(celda(), "2,6");
    tecla(Qt::Key_Return);
    EXPECT_EQ(celda(), "2,6");
    tecla(Qt::Key_Tab);
    // Tab can still reach column 7, but from there it neither wraps around nor takes the focus out
    // of the grid.
    EXPECT_EQ(celda(), "2,7");
    tecla(Qt::Key_Tab);
    EXPECT_EQ(celda(), "2,7");
    EXPECT_EQ(foco(), "Grid");
    EXPECT_EQ(ventana.Unidades[2].destinatario, "6");
    // The whole walk produced one message, the refusal of recipient 99.
    EXPECT_EQ(Mensajes(script).size(), 1);
}

// F2 in the grid chooses the unit's recipient, and the grid goes on as
// Enter goes on from it; F2 in "Cliente" shows the quotation's customer in
// the customers' search, to look at only.
TEST_F(Entregas, F2ChoosesTheRecipientAndGoesOnOrLooksUpTheCustomer)
{
    Ejecuta("update cotiza_maestro set num_cliente=1 where num_cotiza=20");
    Script script;
    // The queue follows the order of the F2 presses below: first the recipients' dialog from the
    // grid, then the customers' search from "Cliente".
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideAltasDestinatarios&>(d);
        f.edtNumero->setFocus();
        QTest::keyClicks(f.edtNumero, "6");
        QTest::keyClick(f.edtNumero, Qt::Key_Tab);
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    QString titulo;
    script.Modal([&](QDialog& d) {
        titulo = d.windowTitle();
        return 0;
    });
    TfrmCapturaEntregas ventana(20);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    using namespace teclas;
    ventana.Grid->setFocus();
    ASSERT_EQ(Celda(ventana.Grid), "0,1");
    Tecla(Qt::Key_F2);
    EXPECT_EQ(ventana.Unidades[0].destinatario, "6");
    // Closing a dialog does not always give the activation back under test, so the window is
    // activated by hand before the focus is checked.
    QApplication::setActiveWindow(&ventana);   // back from the dialog
    EXPECT_EQ(Enfocado(), "Grid");
    // The chosen recipient moves the cursor on to the card column, just as Enter does after a
    // typed number.
    EXPECT_EQ(Celda(ventana.Grid), "0,3");

    auto* campoCliente = ventana.findChild<QLineEdit*>("edtCliente");
    ASSERT_TRUE(campoCliente) << "no \"Cliente\" to stand on";
    const QString cliente = campoCliente->text();
    campoCliente->setFocus();
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(titulo, QString::fromUtf8("Búsqueda de Clientes"));
    QApplication::setActiveWindow(&ventana);
    EXPECT_EQ(Enfocado(), "edtCliente");
    // The search was opened to look at only, so the field has to read the same as before F2.
    EXPECT_EQ(cliente, campoCliente->text());
    EXPECT_EQ(Mensajes(script), QStringList());
}

// A refused recipient's message holds the activation while the cell is
// left: when the window is active again the cursor is on the unit, and the
// next key types the recipient, not the giver's name.
TEST_F(Entregas, AfterARefusedRecipientTheNextKeyGoesToTheUnit)
{
    Script script;
    // This plain window plays the part of the message box: it takes the activation away while the
    // refused cell is being left.
    QWidget mensaje;
    script.WhileShown([&](const ui::testing::Record&) {
        mensaje.show();
        QApplication::setActiveWindow(&mensaje);
    });
    TfrmCapturaEntregas ventana(20);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    using namespace teclas;
    ventana.Grid->setFocus();
    ASSERT_EQ(Enfocado(), "Grid");
    ASSERT_EQ(Celda(ventana.Grid), "0,1");
    Teclea("99");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Mensajes(script), QStringList({"Destinatario 99 no existente"}));
    // the box goes; the window is active again a moment later
    script.WhileShown({});
    mensaje.hide();
    QApplication::processEvents();
    QApplication::setActiveWindow(&ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    EXPECT_EQ(Enfocado(), "Grid");
    EXPECT_EQ(Celda(ventana.Grid), "0,1");
    // If the focus had slipped to the first header field, this "5" would land in "Quien Regala";
    // the checks below look at both places.
    Teclea("5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(ventana.edtQuienRegala->text(), "");
    EXPECT_EQ(ventana.Unidades[0].destinatario, "5");
    EXPECT_EQ(Celda(ventana.Grid), "0,3");
}

} // namespace
