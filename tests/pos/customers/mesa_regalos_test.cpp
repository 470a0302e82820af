// The gift registry: the 13-character codes, the requested articles, the
// quantities a guest takes kept by each editor alone, applying them to the
// sale, new events under the next free number, the honoree dialog left with
// Esc, the event deletion right, and the report of given quantities.
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QDateEdit>
#include <QPushButton>
#include <QApplication>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "DocumentosCliente.h"
#include "TeclasCaja.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/report/Output.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "pos/customers/CvnEditaListaRegalos.h"
#include "pos/customers/CvnPideDatosDestinatariosListaRegalos.h"
#include "pos/sale/CvnPideMonto.h"

namespace {

using ui::testing::Script;

// Expansion trims the text, upper-cases it, keeps the first three characters as the branch and
// pads the rest with zeros to ten. "00145" splits into "001" and "45" and gives "0010000000045"; "
// abc12 " gives "ABC0000000012".
TEST(CodigosMesaRegalos, ExpansionAndNextNumber)
{
    // The table holds the edges of the rule: twelve characters still get one zero after the
    // branch, a full code stays as it is, and a branch alone ("001") or an empty text is not
    // padded at all.
    struct Caso { const char* tecleado; const char* codigo; };
    const Caso casos[] = {
        {"00145", "0010000000045"}, {"0011", "0010000000001"}, {"001000000045", "0010000000045"},
        {"0010000000045", "0010000000045"}, {"001", "001"}, {" abc12 ", "ABC0000000012"}, {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ExpandeCodigoRegistro(c.tecleado), c.codigo) << c.tecleado;
    // The branch is padded as well, "1" to "001", so a branch number kept without its zeros still
    // builds a 13-character code.
    EXPECT_EQ(CodigoRegistro("1", 46), "0010000000046");
    EXPECT_EQ(SiguienteNumeroRegistro("0010000000045"), 46);
    // Numbering starts at 1 both when there is no last code and when the ten characters after the
    // branch are no number.
    EXPECT_EQ(SiguienteNumeroRegistro(""), 1);
    EXPECT_EQ(SiguienteNumeroRegistro("001XXXXXXXXXX"), 1);
}

// Fixture that gives each test the same small registry: one honoree (7) and two events of the same
// day, 45 in branch 001 and 99 in branch 002. Only event 45 has requested articles, 4 of 1001 and
// 2 of 1002, and the quantities the tests expect start from those.
class MesaRegalos : public DocumentosCliente {
protected:
    void SetUp() override
    {
        DocumentosCliente::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so the failure
        // has to be asked for here; the lines below also use dm and cannot run without it.
        if (HasFatalFailure() || !dm)
            return;
        // The setting is written before CargaGenerales runs; the other tests that change this
        // table keep the same order, update first and load after.
        Ejecuta("update generales set permite_vender_sin_existencia='S'");
        ASSERT_TRUE(dm->CargaGenerales());
        Encabezado({{"Cajero", "03"}});
        gModulo = "VENTAS";
        gUsaMesaRegalos = true;
        Operacion("VEN", "V", "S");
        // Emptied first because some tests count the rows of a whole table, or expect the next
        // free number, and rows left by others would change both.
        for (const char* t : {"mesa_regalos_festejados", "mesa_regalos_maestro",
                              "mesa_regalos_solicitados", "mesa_regalos_adquiridos"})
            Ejecuta(QString("delete from ") + t);
        // Number 7 is the highest honoree code, so the next new honoree is expected to be
        // 0010000000008.
        ASSERT_EQ(test::InsertaFila("mesa_regalos_festejados",
                                    {{"cod_festejado", "0010000000007"}, {"nombre", "LUISA"}}),
                  "");
        // The second event has a higher number in another branch. The next event of branch 001
        // must be 46, which would come out as 100 if the numbers of both branches were mixed.
        Evento("0010000000045", "2024-05-01");
        Evento("0020000000099", "2024-05-01");
        Solicitado("0010000000045", "1001", 4);
        Solicitado("0010000000045", "1002", 2);
    }
    // Both globals outlive the test object, so they are put back before the base cleans up;
    // otherwise the registry mode would reach tests that run later in the same process.
    void TearDown() override
    {
        gUsaMesaRegalos = false;
        gModulo.clear();
        DocumentosCliente::TearDown();
    }
    // Adds an active event for honoree 7. InsertaFila answers with an empty text when the row went
    // in, so on failure the assertion prints what it returned. ASSERT_EQ needs a function that
    // returns void, and ends only this helper.
    void Evento(const QString& codigo, const QString& fecha)
    {
        ASSERT_EQ(test::InsertaFila("mesa_regalos_maestro", {{"id_evento", codigo}, {"fecha_evento", fecha},
                                                             {"cod_festejado", "0010000000007"},
                                                             {"estatus", "A"}}),
                  "");
    }
    void Solicitado(const QString& evento, const QString& articulo, double cantidad)
    {
        ASSERT_EQ(test::InsertaFila("mesa_regalos_solicitados",
                                    {{"id_evento", evento}, {"cod_articulo", articulo}, {"cantidad", cantidad}}),
                  "");
    }
    // Puts the event's rows into one text, article=requested/to buy, so a single comparison covers
    // them all: "1001=4/0,1002=2/0" after SetUp. The order by article makes the text independent
    // of the order of insertion. A row with a null quantity would drop out, since concat gives
    // null and group_concat skips it.
    QString Cantidades(const QString& evento)
    {
        return test::Valor("select group_concat(concat(cod_articulo,'=',cantidad,'/',cantidad_comprar)"
                           " order by cod_articulo) from mesa_regalos_solicitados where id_evento='"
                           + evento + "'")
            .toString();
    }
};

// Types the code as a guest's clerk would, so the expansion and the load run from the Return key,
// then changes the list through AgregaArticulo and FijaCantidad and reads the table to see that
// each accepted change was written at once.
TEST_F(MesaRegalos, ShortCodeLoadsTheEventAndArticlesArePostedToTheList)
{
    Script script;
    TfrmEditaListaRegalos editor(false);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.edtEvento->setFocus();
    QTest::keyClicks(editor.edtEvento, "00145");
    QTest::keyClick(editor.edtEvento, Qt::Key_Return);
    ASSERT_EQ(editor.Evento, "0010000000045");
    EXPECT_EQ(editor.edtFestejado->text(), "LUISA");
    EXPECT_EQ(editor.Renglones.size(), 2);
    EXPECT_FALSE(editor.mnuAplicar->isEnabled());   // not in apply mode

    // already listed: the amount is added to its row
    script.Modal([](QDialog& d) {
        // The dialog for the amount is filled in and accepted (1 is QDialog::Accepted). The 3
        // typed here is what gets added to the 4 already requested.
        auto& m = static_cast<TFrmMonto&>(d);
        EXPECT_TRUE(m.lblPrompt->text().contains("Agregar Cantidad ?"));
        m.EdtMonto->setText("3");
        return 1;
    });
    // False although the quantity changes: the row existed and went from 4 to 7, by the amount
    // typed and not by the 1 passed in. The call for 1007 answers true, as it makes a row.
    EXPECT_FALSE(editor.AgregaArticulo("1001", 1));
    // a negative quantity counts as positive; no fractions for articles not sold by weight
    EXPECT_TRUE(editor.AgregaArticulo("1007", -3));
    // Rows count from 0, so 2 is the row just made for 1007. The refused 2.5 leaves its 3 in
    // place, both in the list and in the table.
    EXPECT_FALSE(editor.FijaCantidad(2, 2.5));
    EXPECT_EQ(Cantidades("0010000000045"), "1001=7/0,1002=2/0,1007=3/0");
    const auto mensajes = script.Records(ui::testing::Kind::Message);
    // One message only: adding to a listed article and turning -3 into 3 are silent, and the
    // refused fraction is what speaks.
    ASSERT_EQ(mensajes.size(), 1) << script.Report().toStdString();
    EXPECT_EQ(mensajes[0].text, "Articulo 1007 no esta programado para aceptar cantidades fraccionarias");
}

// "Existencia" is the stock as the till's setting shows it, in red when
// what it shows is short of the requested quantity: under 'C' what is left
// once a counter sale took 4 of the 5 of 1002.
TEST_F(MesaRegalos, TheStockShowsAsTheTillShowsItAndInRedWhenShort)
{
    // 1001 has 3 for 4 requested and is short under every setting. 1002 has 5 for 2 requested and
    // is short only once the 4 held at the counter are taken off.
    Ejecuta("update articulos_existencias set existencia=3 where cod_articulo='1001'");
    Ejecuta("update articulos_existencias set existencia=5 where cod_articulo='1002'");
    Ejecuta("update articulos_maestro set inventariable='S' where cod_articulo in ('1001','1002')");
    // what other tests left held at the counter, in service orders or set
    // aside for these articles would change what is left for sale
    Ejecuta("delete from mostrador_detalle where numero_operacion=900 or cod_articulo in ('1001','1002')");
    Ejecuta("delete from mostrador_maestro where numero_operacion=900");
    Ejecuta("delete from ordenes_servicio where cod_articulo in ('1001','1002')");
    Ejecuta("delete from apartados_articulos where cod_articulo in ('1001','1002')");
    // The pending operation, with its detail row of 4, is what lowers 1002 from 5 to 1 under 'C'.
    // The header is inserted as well as the detail, and both carry number 900.
    ASSERT_EQ(test::InsertaFila("mostrador_maestro", {{"numero_operacion", 900}, {"estatus_operacion", "P"}}),
              "");
    ASSERT_EQ(test::InsertaFila("mostrador_detalle",
                                {{"numero_operacion", 900}, {"cod_articulo", "1002"}, {"cantidad", 4}}),
              "");
    // One value of the till's setting, the text expected for 1001 (uno) and 1002 (dos), and
    // whether 1002 turns red. 1001 needs no flag, since it is red in each case.
    struct Caso {
        const char* muestra;
        QString uno, dos;
        bool rojoDos;
    };
    // The colour does not depend on the text: under 'H' 1001 reads "Si hay" and under 'N' it is
    // blank, yet both are red because 3 is less than 4. Only 'C' takes off what is held, so 1002
    // shows 1, less than the 2 requested.
    const Caso casos[] = {{"H", "Si hay", "Si hay", false}, {"N", "", "", false}, {"C", "3", "1", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.muestra);
        QString error;
        const QString caja = QString::number(gCaja);
        // The till's row is replaced and DataCajas opened again before the editor is built, so
        // that each pass of the loop works with its own setting and not with the one before.
        Ejecuta("delete from cajas where numero=" + caja);
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", gCaja}, {"nombre", "CAJA"},
                                              {"muestra_existencias_pantalla", c.muestra}}),
                  "");
        ASSERT_TRUE(dm->AbreConsulta(false, false, *dm->DataCajas, "select * from cajas where numero=" + caja,
                                     error));
        ASSERT_FALSE(dm->DataCajas->IsEmpty());
        TfrmEditaListaRegalos editor(false);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        editor.edtEvento->setFocus();
        QTest::keyClicks(editor.edtEvento, "00145");
        QTest::keyClick(editor.edtEvento, Qt::Key_Return);
        ASSERT_EQ(editor.Renglones.size(), 2);
        // The column is found by its title, so the test does not depend on its position; -1
        // remains when no title matches and stops the test below.
        int existencia = -1;
        for (int i = 0; i < editor.Grid->columnCount(); ++i)
            if (editor.Grid->horizontalHeaderItem(i)->text() == "Existencia")
                existencia = i;
        ASSERT_GE(existencia, 0);
        EXPECT_EQ(editor.Grid->item(0, existencia)->text(), c.uno);
        EXPECT_EQ(editor.Grid->item(1, existencia)->text(), c.dos);
        // 1001: 3 in stock, 4 requested; 1002: 5 (1 left for sale) for 2
        EXPECT_EQ(editor.Grid->item(0, existencia)->foreground().color(), QColor(Qt::red));
        // Compares two truth values, so it fails both when the red is missing under 'C' and when
        // it appears under 'H' or 'N'.
        EXPECT_EQ(editor.Grid->item(1, existencia)->foreground().color() == QColor(Qt::red), c.rojoDos);
    }
}

// The wheel moves the list one row a step, as Up and Down do: away from
// the user up, towards the user down.
TEST_F(MesaRegalos, TheWheelMovesTheListRowByRow)
{
    Script script;
    TfrmEditaListaRegalos editor(false);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.edtEvento->setFocus();
    QTest::keyClicks(editor.edtEvento, "00145");
    QTest::keyClick(editor.edtEvento, Qt::Key_Return);
    ASSERT_EQ(editor.Renglones.size(), 2);
    // Two listed articles take rows 0 and 1, and the load leaves the cursor on the empty row after
    // them, which is where the wheel starts.
    ASSERT_EQ(editor.Grid->currentRow(), 2);   // the new row
    QStringList filas;
    // 120 is one notch of a usual wheel, positive when turned away from the user. From row 2 the
    // steps give 1, 0 and then 1 again.
    for (const int paso : {120, 120, -120}) {
        const QPoint centro = editor.Grid->viewport()->rect().center();
        // The event goes to the viewport, where a scroll area gets its wheel input, with the turn
        // in the angle delta and an empty pixel delta.
        QWheelEvent rueda(centro, editor.Grid->viewport()->mapToGlobal(centro), QPoint(), QPoint(0, paso),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor.Grid->viewport(), &rueda);
        filas << QString::number(editor.Grid->currentRow());
    }
    EXPECT_EQ(filas, (QStringList{"1", "0", "1"}));
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

// Both events of the fixture fall on the day asked for, so there is something to offer. The dialog
// is left with 0, and the search must then answer false and leave the editor without an event.
TEST_F(MesaRegalos, TheEventsOfADayAreOfferedAndTheChosenOneLoaded)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto* busca = d.findChild<QLineEdit*>();
        EXPECT_TRUE(busca);
        return 0;
    });
    TfrmEditaListaRegalos editor(false);
    EXPECT_FALSE(editor.BuscaEventosDelDia(QDate(2024, 5, 1)));
    const auto dialogos = script.Records(ui::testing::Kind::Modal);
    ASSERT_EQ(dialogos.size(), 1);
    // The caption is matched without the accent on "dia", although the window title read in the F2
    // test has it.
    EXPECT_TRUE(dialogos[0].caption.contains("Eventos con lista de regalos del dia")) << dialogos[0].caption.toStdString();
    EXPECT_TRUE(editor.Evento.isEmpty());
}

// F2 in "Festejado" looks for the events by the honoree's name and loads the
// chosen one; F2 in "Fecha" offers the events of that day.
TEST_F(MesaRegalos, F2InTheHeaderSearchesByHonoreeAndByDay)
{
    QStringList titulos;
    Script script;
    // The dialogs are answered in the order they are scripted: this one takes the search by
    // honoree, the next one the events of the day. A dialog of another class is cancelled here,
    // and the expectations on the event then fail.
    script.Modal([&](QDialog& d) {
        titulos << d.windowTitle();
        auto* b = qobject_cast<TFrmBuscaCatalogo*>(&d);
        if (!b)
            return 0;
        // The query must stand on the wanted row before accept(), since that row is the one
        // chosen.
        EXPECT_TRUE(b->qryConsulta->Locate("id_evento", "0010000000045"));
        b->accept();
        // The dialog has already closed itself through accept(); DialogResult leaves that result
        // in force instead of setting another one.
        return ui::testing::DialogResult;
    });
    script.Modal([&](QDialog& d) {
        titulos << d.windowTitle();
        return 0;
    });
    TfrmEditaListaRegalos editor(false);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.edtFestejado->setFocus();
    QTest::keyClicks(editor.edtFestejado, "LUI");
    QTest::keyClick(editor.edtFestejado, Qt::Key_F2);
    EXPECT_EQ(editor.Evento, "0010000000045");
    EXPECT_EQ(editor.edtFestejado->text(), "LUISA");
    EXPECT_EQ(editor.focusWidget(), editor.Grid);

    QTest::keyClick(editor.Grid, Qt::Key_Escape);   // leaves the event
    ASSERT_TRUE(editor.Evento.isEmpty()) << script.Report().toStdString();
    // The search dialog took the activation away; without getting it back the date field might not
    // have the focus when F2 is sent.
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.dtpFecha->setDate(QDate(2024, 5, 1));
    editor.dtpFecha->setFocus();
    QTest::keyClick(editor.dtpFecha, Qt::Key_F2);
    // The day's dialog was cancelled, so no event is opened. Done() then shows that both scripted
    // dialogs really came up.
    EXPECT_TRUE(editor.Evento.isEmpty());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(titulos, (QStringList{QString::fromUtf8("Búsqueda de Festejados con lista de regalos"),
                                    QString::fromUtf8("Búsqueda de Eventos con lista de regalos del día 01/05/2024")}));
}

// F2 on the list's new row: several articles chosen in the search, each on a
// row of its own.
TEST_F(MesaRegalos, F2OnTheNewRowTakesSeveralArticles)
{
    Script script;
    script.Modal([&](QDialog& d) {
        auto* b = qobject_cast<TFrmBuscaArticulos*>(&d);
        if (!b)
            return 0;
        EXPECT_EQ(b->GridArticulos->selectionMode(), QAbstractItemView::ExtendedSelection);
        auto* seleccion = b->GridArticulos->selectionModel();
        // Any row the dialog selected by itself is dropped first, or it would be taken along with
        // the two wanted ones.
        seleccion->clearSelection();
        QAbstractItemModel* m = b->GridArticulos->model();
        for (int fila = 0; fila < m->rowCount(); ++fila) {
            const QString codigo = m->index(fila, 0).data().toString().trimmed();
            // Select without Clear adds each row to the selection, and Rows extends it to the
            // whole row, which selectedRows() needs in order to count it.
            if (codigo == "1005" || codigo == "1007")
                seleccion->select(m->index(fila, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        EXPECT_EQ(seleccion->selectedRows().size(), 2);
        b->BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    TfrmEditaListaRegalos editor(false);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.edtEvento->setFocus();
    QTest::keyClicks(editor.edtEvento, "00145");
    QTest::keyClick(editor.edtEvento, Qt::Key_Return);
    ASSERT_EQ(editor.Evento, "0010000000045");
    ASSERT_EQ(editor.Grid->currentRow(), 2);
    QTest::keyClick(editor.Grid, Qt::Key_F2);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // Each chosen article gets a row with quantity 1 and nobody is asked for an amount; the two
    // rows already there keep theirs.
    EXPECT_EQ(Cantidades("0010000000045"), "1001=4/0,1002=2/0,1005=1/0,1007=1/0");
    EXPECT_EQ(editor.Renglones.size(), 4);
}

// Two editors open on the same event stand for two tills. What each one takes lives in its own
// Renglones until Aplica turns it into sale lines, so neither the other editor nor
// cantidad_comprar in the table may change.
TEST_F(MesaRegalos, EachEditorKeepsItsOwnQuantitiesAndApplyingAddsSaleLines)
{
    Script script;
    TfrmEditaListaRegalos uno(true), otro(true);
    ASSERT_TRUE(uno.CargaEvento("0010000000045"));
    ASSERT_TRUE(otro.CargaEvento("0010000000045"));
    uno.FijaComprar(0, 1);
    uno.FijaComprar(1, 0);
    otro.FijaComprar(1, 2);
    // nothing shared: another till's editor and the table keep theirs
    EXPECT_EQ(uno.Renglones[1].comprar, 0);
    EXPECT_EQ(otro.Renglones[0].comprar, 0);
    EXPECT_EQ(Cantidades("0010000000045"), "1001=4/0,1002=2/0");
    ASSERT_TRUE(uno.Aplica()) << script.Report().toStdString();
    data::DataSet& g = *venta->DataGridVenta;
    // One line only: 1001 was taken once and 1002 has 0, and articles with nothing taken are left
    // out of the sale.
    ASSERT_EQ(g.RecordCount(), 1);
    g.First();
    EXPECT_EQ(g.FieldByName("Codigo").AsString().trimmed(), "1001");
    // The sale line carries the event's code and the sale itself is marked, so the line can still
    // be told apart as a registry gift after the editor is gone.
    EXPECT_EQ(g.FieldByName("IdEventoMesaRegalo").AsString(), "0010000000045");
    EXPECT_DOUBLE_EQ(g.FieldByName("Cantidad").AsFloat(), 1);
    EXPECT_TRUE(venta->DataVenta->FieldByName("HuboArticulosMesaRegalos").AsBoolean());
    // Applying sets the taken quantity back to 0, so a second Aplica would not add the same gifts
    // again. The other editor still holds its 2.
    EXPECT_EQ(uno.Renglones[0].comprar, 0);
    EXPECT_EQ(otro.Renglones[1].comprar, 2);

    // An event loaded with nothing taken: Aplica answers false and tells the user, and adds no
    // line.
    TfrmEditaListaRegalos vacio(true);
    ASSERT_TRUE(vacio.CargaEvento("0010000000045"));
    EXPECT_FALSE(vacio.Aplica());
    EXPECT_EQ(script.Records(ui::testing::Kind::Message).last().text,
              "No hay cantidades a comprar capturadas por aplicar");
}

TEST_F(MesaRegalos, NewEventTakesTheBranchsNextNumberAndEscCreatesNothing)
{
    Script script;
    TfrmEditaListaRegalos editor(false);
    // Esc in the honoree dialog: no event
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideAltasDestinatariosListaRegalos&>(d);
        // An existing honoree is filled in before leaving, so it is the Esc result 0 alone, not
        // missing data, that keeps the event from being made.
        f.edtNumero->setText("0010000000007");
        return 0;
    });
    EXPECT_FALSE(editor.NuevoEvento());
    EXPECT_EQ(test::Valor("select count(*) from mesa_regalos_maestro").toInt(), 2);

    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideAltasDestinatariosListaRegalos&>(d);
        // The short form works here too: "0017" becomes 0010000000007, and MuestraFestejado brings
        // up that honoree before the dialog is accepted.
        f.edtNumero->setText("0017");
        f.MuestraFestejado(true);
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    ASSERT_TRUE(editor.NuevoEvento()) << script.Report().toStdString();
    // The highest number of branch 001 is 45, so 46 follows. The cancelled attempt above used up
    // no number, and event 99 of branch 002 does not count.
    EXPECT_EQ(editor.Evento, "0010000000046");
    EXPECT_EQ(test::Valor("select cod_festejado from mesa_regalos_maestro where id_evento='0010000000046'")
                  .toString(),
              "0010000000007");
}

// The first click finds no name, shows the message and must leave the dialog open, so the same
// dialog can be completed and accepted. The new code comes back through the codigo argument.
TEST_F(MesaRegalos, NewHonoreeGetsANewCodeAndANameIsRequired)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideAltasDestinatariosListaRegalos&>(d);
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);   // no name
        EXPECT_TRUE(f.isVisible());
        f.edtNombre->setText("PEDRO");
        QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    QString codigo;
    QDate fecha(2024, 6, 1);
    EXPECT_TRUE(PideAltasFestejado(true, true, true, codigo, fecha));
    EXPECT_EQ(codigo, "0010000000008");
    EXPECT_EQ(script.Records(ui::testing::Kind::Message).value(0).text,
              "El nombre del festejado no puede quedar vacio");
    EXPECT_EQ(test::Valor("select nombre from mesa_regalos_festejados where cod_festejado='0010000000008'")
                  .toString(),
              "PEDRO");
}

// Enter walks the honoree's fields, the date's too: it saves nothing half
// filled, and the letters typed next are the name's.
TEST_F(MesaRegalos, EnterInTheHonoreesDateMovesToTheName)
{
    using namespace teclas;
    Script script;
    QStringList camino;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmPideAltasDestinatariosListaRegalos&>(d);
        camino << Enfocado();
        // Two Enters go from edtNumero to dtpFecha and on to edtNombre, where "ANA" is typed;
        // Shift+Enter then goes back to dtpFecha. F10 is what saves.
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Return}) {
            Tecla(k);
            camino << Enfocado();
        }
        Teclea("ANA");
        Tecla(Qt::Key_Return, Qt::ShiftModifier);
        camino << Enfocado();
        EXPECT_TRUE(f.isVisible());
        Tecla(Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    QString codigo;
    QDate fecha(2024, 6, 1);
    EXPECT_TRUE(PideAltasFestejado(true, true, true, codigo, fecha)) << script.Report().toStdString();
    EXPECT_EQ(camino, QStringList({"edtNumero", "dtpFecha", "edtNombre", "dtpFecha"}));
    // Had Enter saved from the date field, the name would still have been empty and the message
    // about it would be recorded here.
    EXPECT_TRUE(script.Records(ui::testing::Kind::Message).isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(test::Valor("select nombre from mesa_regalos_festejados where cod_festejado='" + codigo + "'")
                  .toString(),
              "ANA");
    EXPECT_EQ(fecha, QDate(2024, 6, 1));
}

// Tries the deletion twice, first with no right on record and the authorisation refused, then with
// the right granted to the cashier. The first try must leave the rows as they were.
TEST_F(MesaRegalos, DeletingAnEventNeedsTheCancelRight)
{
    Ejecuta("delete from fun_funciones where id_funcion=7");
    ASSERT_EQ(test::InsertaFila("fun_funciones",
                                {{"id_funcion", 7}, {"descripcion", "Cancela operacion"}, {"con_clave", "S"}}),
              "");
    // With no rights left for function 7, the deletion has to ask for an authorisation after the
    // user says Yes.
    Ejecuta("delete from fun_derechos where funcion=7");
    Script script;
    TfrmEditaListaRegalos editor(false);
    ASSERT_TRUE(editor.CargaEvento("0010000000045"));
    script.Modal(6);   // delete? Yes
    script.Modal(0);   // the authorisation, refused
    EXPECT_FALSE(editor.EliminaEvento());
    EXPECT_EQ(test::Valor("select count(*) from mesa_regalos_solicitados").toInt(), 2);
    // The right goes to user 03, the cashier the fixture signs in. From here only the question
    // itself is scripted, since no authorisation dialog should follow.
    Ejecuta("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga)"
            " values ('U', '03', 7, 'S', 'N')");
    script.Modal(6);
    EXPECT_TRUE(editor.EliminaEvento()) << script.Report().toStdString();
    // The event's requested articles go with it. The one event left is that of branch 002.
    EXPECT_EQ(test::Valor("select count(*) from mesa_regalos_solicitados").toInt(), 0);
    EXPECT_EQ(test::Valor("select count(*) from mesa_regalos_maestro").toInt(), 1);
}

// Two movements of the same article, 3 given and 1 taken back, must be reported as 3 - 1 = 2.
TEST_F(MesaRegalos, TheReportShowsTheNetGivenQuantityAndWritesNothing)
{
    for (const auto& [fecha, cantidad] : {std::pair{"2024-05-02 10:00:00", 3.0},
                                         std::pair{"2024-05-03 10:00:00", -1.0}})
        ASSERT_EQ(test::InsertaFila("mesa_regalos_adquiridos",
                                    {{"id_evento", "0010000000045"}, {"cod_articulo", "1001"},
                                     {"sucursal_compra", "001"}, {"fecha_compra", fecha},
                                     {"cantidad", cantidad}}),
                  "");
    Script script;
    script.Modal(0);   // the preview
    // F5 with no event open: the selection page, then "&Aceptar"
    TfrmEditaListaRegalos editor(false);
    editor.mnuImprime->trigger();
    ASSERT_EQ(editor.Paginas->currentWidget(), editor.pagReporte);
    // The range covers 1 May only, while the movements are of 2 and 3 May: the dates select events
    // by their own date, not by when the gifts were bought.
    editor.dtpInicial->setDate(QDate(2024, 5, 1));
    editor.dtpFinal->setDate(QDate(2024, 5, 1));
    editor.edtIdEvento->setText("00145");
    // Cleared before the click, so a report found afterwards can only come from this run.
    gUltimoReporteMesaRegalos.reset();
    QTest::mouseClick(editor.btnAceptarReporte, Qt::LeftButton);
    ASSERT_TRUE(gUltimoReporteMesaRegalos) << script.Report().toStdString();
    const QStringList lineas = report::TextOf(*gUltimoReporteMesaRegalos).split('\n');
    QString linea1001;
    // simplified() reduces the spaces between columns to one each, so the end of the line can be
    // compared as "4 2": 4 requested, 2 given.
    for (const QString& l : lineas)
        if (l.contains("1001") && l.contains("0010000000045"))
            linea1001 = l.simplified();
    EXPECT_TRUE(linea1001.endsWith("4 2")) << linea1001.toStdString();
    EXPECT_EQ(Cantidades("0010000000045"), "1001=4/0,1002=2/0");

    // A range without events gives no report: the answer is false and the user is told.
    EXPECT_FALSE(ReporteMesaRegalos(QDate(2023, 1, 1), QDate(2023, 1, 2), QString()));
    EXPECT_EQ(script.Records(ui::testing::Kind::Message).last().text,
              "No hay eventos a reportar para los datos seleccionados");
}

// By keys, with sizes on: the event is typed in "Evento"; an article kept
// by two attributes waits for both, typed in "Atrib1" and "Atrib2", and is
// written with them; Enter then walks to the quantities and on to the new
// row. Esc closes the event, and the header is walked by Tab and Enter, with
// Shift back, from "Fecha" back to "Evento", without searching the day.
TEST_F(MesaRegalos, SizesAreTypedIntoTheAttributeColumnsAndEnterWalksTheRow)
{
    Ejecuta("update generales set separador_articulos='-'");
    ASSERT_TRUE(dm->CargaGenerales());
    ASSERT_NO_FATAL_FAILURE(teclas::ArticuloConTallas());
    // A global like those of the fixture, set before the editor is built and switched off at the
    // end of the test.
    gUsaAtributos = true;
    Script script;
    TfrmEditaListaRegalos editor(true);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    using namespace teclas;
    const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { Tecla(k, m); };
    const auto teclea = Teclea;
    const auto foco = Enfocado;
    QTableWidget* g = editor.Grid;
    const auto celda = [g] { return Celda(g); };

    ASSERT_EQ(foco(), "edtEvento");
    teclea("00145");
    tecla(Qt::Key_Return);
    ASSERT_EQ(editor.Evento, "0010000000045");
    EXPECT_EQ(foco(), "Grid");
    // Celda gives "row,column". Column 0 is the article, 1 and 2 its attributes, 6 the quantity
    // requested and 7 the quantity to buy; Enter passes over 3 to 5.
    EXPECT_EQ(celda(), "2,0");
    teclea("ROPA2");
    tecla(Qt::Key_Return);
    EXPECT_EQ(celda(), "2,1");
    teclea("ch");
    tecla(Qt::Key_Return);
    EXPECT_EQ(celda(), "2,2");
    teclea("az");
    tecla(Qt::Key_Return);
    EXPECT_EQ(celda(), "2,6");
    teclea("3");
    tecla(Qt::Key_Return);
    EXPECT_EQ(celda(), "2,7");
    teclea("2");
    tecla(Qt::Key_Return);
    EXPECT_EQ(celda(), "3,0");
    // The attributes typed in small letters are stored as CH and AZ. The 2 to buy stays in the
    // editor, so the table still has 0.
    EXPECT_EQ(test::Valor("select concat(cod_atributo1,'/',cod_atributo2,'=',cantidad,'/',cantidad_comprar)"
                          " from mesa_regalos_solicitados where cod_articulo='ROPA2'")
                  .toString(),
              "CH/AZ=3/0");
    ASSERT_EQ(editor.Renglones.size(), 3);
    EXPECT_EQ(editor.Renglones[2].comprar, 2);
    // a row of an article without attributes walks from the article to its quantities
    tecla(Qt::Key_Up);
    tecla(Qt::Key_Up);
    tecla(Qt::Key_Up);
    EXPECT_EQ(celda(), "0,0");
    tecla(Qt::Key_Return);
    // Columns 1 and 2 are passed over, since 1001 has no attributes to type.
    EXPECT_EQ(celda(), "0,6");
    // an empty row keeps Down
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Down);
    EXPECT_EQ(celda(), "3,6");

    // Esc closes the event: the header again
    tecla(Qt::Key_Escape);
    ASSERT_EQ(foco(), "edtEvento");
    EXPECT_TRUE(editor.Evento.isEmpty());
    QStringList camino;
    // Starting on edtEvento, three Tabs go round the header and back to it. Going back is tried
    // with Backtab, with Shift+Enter and with Shift+Tab, because a key press may arrive in either
    // Tab form.
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> teclas{
        {Qt::Key_Tab, {}},    {Qt::Key_Tab, {}},    {Qt::Key_Tab, {}},   {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Return, {}}, {Qt::Key_Return, {}}, {Qt::Key_Return, {}}, {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Tab, Qt::ShiftModifier}};
    for (const auto& [k, m] : teclas) {
        tecla(k, m);
        camino << foco();
    }
    EXPECT_EQ(camino, QStringList({"edtFestejado", "dtpFecha", "edtEvento", "dtpFecha", "edtEvento", "edtFestejado",
                                   "dtpFecha", "edtFestejado", "edtEvento"}));
    EXPECT_TRUE(script.Records(ui::testing::Kind::Modal).isEmpty()) << script.Report().toStdString();
    EXPECT_TRUE(script.Records(ui::testing::Kind::Message).isEmpty()) << script.Report().toStdString();
    gUsaAtributos = false;
}

// A quantity is typed as every number is, into the cell that has the focus:
// the point is the decimal point and a comma only groups thousands ("1,250"
// is 1250; "2,5" is refused, never read as 25 or 2.5), the decimals are
// those the cells show, three where some article is weighed and none
// elsewhere, where a point is refused as letters are, with "Valor numerico
// invalido en" and the column's title, and the cell open again on what was
// typed. The article's own
// rule on fractions still holds.
TEST_F(MesaRegalos, AQuantityIsTypedAsEveryNumberIs)
{
    Ejecuta("update articulos_maestro set usa_bascula='S' where cod_articulo='1002'");
    using namespace teclas;
    // Points to the grid of the editor open at the moment. abre sets it, so it has to run in each
    // block before the two other helpers are used.
    QTableWidget* g = nullptr;
    const auto cantidad = [&](int renglon, int columna, const QString& tecleado) {
        g->setCurrentCell(renglon, columna);
        Teclea(tecleado);
        Tecla(Qt::Key_Return);
    };
    // Assertions in a lambda end only the lambda, so the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    const auto abre = [&](TfrmEditaListaRegalos& editor) {
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        ASSERT_EQ(Enfocado(), "edtEvento");
        Teclea("00145");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(editor.Evento, "0010000000045");
        ASSERT_EQ(Enfocado(), "Grid");
        g = editor.Grid;
    };
    // True when the focus is in a line edit inside the grid, that is, a cell open for typing, and
    // it holds exactly this text. Without such a cell the answer is false, so it can be asked
    // repeatedly while waiting.
    const auto abiertaCon = [&](const QString& texto) {
        auto* caja = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return caja && g->isAncestorOf(caja) ? caja->text() == texto : false;
    };

    {
        // three decimals
        Ejecuta("update generales set hay_articulos_usan_bascula='S'");
        ASSERT_TRUE(dm->CargaGenerales());
        Script script;
        TfrmEditaListaRegalos editor(true);
        ASSERT_NO_FATAL_FAILURE(abre(editor));
        cantidad(1, 6, "1,250");
        EXPECT_EQ(Cantidades("0010000000045"), "1001=4/0,1002=1250/0");
        EXPECT_EQ(g->item(1, 6)->text(), "1,250.000");
        cantidad(1, 6, "2.5");
        // The fourth decimal is rounded, 0.7555 to 0.756. This quantity is kept by the editor,
        // which is why the table still shows 0 to buy.
        cantidad(1, 7, "0.7555");
        EXPECT_EQ(Cantidades("0010000000045"), "1001=4/0,1002=2.5/0");
        EXPECT_EQ(editor.Renglones[1].comprar, 0.756);
        EXPECT_EQ(g->item(1, 6)->text(), "2.500");
        EXPECT_EQ(g->item(1, 7)->text(), "0.756");
        // With three decimals in force 1.5 is a valid number, so it gets as far as the article's
        // own rule; 1001 is not sold by weight and keeps its 4.
        cantidad(0, 6, "1.5");
        EXPECT_EQ(script.Texts(),
                  QStringList{"Articulo 1001 no esta programado para aceptar cantidades fraccionarias"});
        EXPECT_EQ(Cantidades("0010000000045"), "1001=4/0,1002=2.5/0");
        script.Clear();
        cantidad(1, 6, "0,755");
        // The cell may open again only after the key press has returned, so the check lets events
        // run for up to two seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return abiertaCon("0,755"); }, 2000));
        EXPECT_EQ(script.Texts(), QStringList{"Valor numerico invalido en Cant. Solicitada"});
        EXPECT_EQ(Cantidades("0010000000045"), "1001=4/0,1002=2.5/0");
        // Leaves the open cell, so the next entry starts on a closed one and not on the refused
        // text.
        Tecla(Qt::Key_Escape);
        // each column is named by its own title
        script.Clear();
        cantidad(1, 7, "1e3");
        EXPECT_TRUE(QTest::qWaitFor([&] { return abiertaCon("1e3"); }, 2000));
        EXPECT_EQ(script.Texts(), QStringList{"Valor numerico invalido en Cant. Comprar"});
        EXPECT_EQ(editor.Renglones[1].comprar, 0.756);
        Tecla(Qt::Key_Escape);
    }
    {
        // whole numbers: a point is no number here
        Ejecuta("update generales set hay_articulos_usan_bascula='N'");
        ASSERT_TRUE(dm->CargaGenerales());
        // The first block left 2.5 in 1002, which does not fit whole numbers; 1001 gets 1500 to
        // have a number that is shown with grouping.
        Ejecuta("update mesa_regalos_solicitados set cantidad=2 where cod_articulo='1002'");
        Ejecuta("update mesa_regalos_solicitados set cantidad=1500 where cod_articulo='1001'");
        TfrmEditaListaRegalos editor(false);
        ASSERT_NO_FATAL_FAILURE(abre(editor));
        for (const QString tecleado : {"3.5", "3,5", "12a"}) {
            // A new Script on each pass, so its texts hold the message of this entry alone.
            Script script;
            cantidad(1, 6, tecleado);
            EXPECT_TRUE(QTest::qWaitFor([&] { return abiertaCon(tecleado); }, 2000)) << tecleado.toStdString();
            EXPECT_EQ(script.Texts(), QStringList{"Valor numerico invalido en Cant. Solicitada"})
                << tecleado.toStdString();
            EXPECT_EQ(Celda(g), "1,6");
            EXPECT_EQ(Cantidades("0010000000045"), "1001=1500/0,1002=2/0") << tecleado.toStdString();
            // The last entry is left open on purpose: the steps after the loop correct it in
            // place.
            if (tecleado != "12a")
                Tecla(Qt::Key_Escape);
        }
        // corrected in the cell that opened again
        Tecla(Qt::Key_Backspace);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Cantidades("0010000000045"), "1001=1500/0,1002=12/0");
        EXPECT_EQ(g->item(1, 6)->text(), "12");
        // a cell opens on its number as plain text, without the grouping
        EXPECT_EQ(g->item(0, 6)->text(), "1,500");
        // The cell shows "1,500" but opens on "1500". Return without a change must give the same
        // 1500 back to the table.
        g->setCurrentCell(0, 6);
        g->edit(g->currentIndex());
        EXPECT_TRUE(abiertaCon("1500"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Cantidades("0010000000045"), "1001=1500/0,1002=12/0");
    }
}

} // namespace
