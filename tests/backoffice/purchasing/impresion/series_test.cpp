// Serial numbers of order lines: the work set, the capture dialog by its
// keys (generation, row check, close check, F4), and the save inside the
// order's transaction.
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "support/PreguntaPorOmision.h"
#include "backoffice/purchasing/CvnAtributosPedido.h"
#include "backoffice/purchasing/CvnCapturaSeries.h"
#include "backoffice/purchasing/sugerencia/Avisos.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/FaultInjection.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ImpresionPedidos.h"

namespace {

using test::Valor;

// Reads by row index, not by moving the current row, and gives one item per unit in work set
// order. A unit without a number comes back as an empty string, so the expected lists below carry
// "" for it instead of being shorter. It goes through the global DMPedidos because it sits outside
// the fixture.
QStringList Numeros()
{
    QStringList n;
    data::DataSet& s = *DMPedidos->DataGridSeries;
    for (int i = 0; i < s.RecordCount(); ++i)
        n << s.RowValue(i, s.FieldByName("NumeroSerie").Index()).toString();
    return n;
}

// Fixture with two articles that ask for serial numbers: S700, which the tests use without seeding
// it here, and S701, added in SetUp. Two are needed because generation and F4 work on the rows of
// one article, and the tests must see the rows of the other left alone.
class Series : public test::ImpresionPedidos {
protected:
    void SetUp() override
    {
        ImpresionPedidos::SetUp();
        // A return in the base SetUp leaves only that level, so dm has to be looked at again here
        // before anything else is seeded.
        if (!dm)
            return;
        // The stock row goes before the article and comes back after it. Deleting first keeps a
        // row left by an earlier run from colliding with the inserts. Exec and InsertaFila give
        // back an error text, so "" means success.
        ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo='S701'"), "");
        ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo='S701'"), "");
        ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "S701"}, {"descripcion_larga", "OTRA SERIE"},
                                                          {"inventariable", "S"}, {"activo", "S"},
                                                          {"pide_numero_serie", "S"}}),
                  "");
        ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", "S701"}, {"sucursal", "001"}}), "");
    }
    void TearDown() override
    {
        // The statement fault and gUsaSeries are global and would reach the next test, also when
        // this one stopped at an ASSERT. The fault goes first so that no statement of the base
        // TearDown can be made to fail.
        data::SetStatementFault({});
        gUsaSeries = false;
        ImpresionPedidos::TearDown();
    }
    // A receipt being received: 3 units of S700, 2 of S701.
    void Recepcion()
    {
        // Leaves five work rows: 0 to 2 for S700, 3 and 4 for S701. The row indexes and the
        // five-item lists in the tests count on this. An ASSERT in here returns from this helper
        // only; the calling test is marked as failed but goes on.
        Nuevo("080", "PRV01", QLatin1Char('R'));
        ASSERT_TRUE(Renglon("S700", 3, 100));
        ASSERT_TRUE(Renglon("S701", 2, 100));
        ASSERT_TRUE(PreparaSeriesPedido());
    }
    // The capture dialog: `accion` runs in it; it is then closed with OK.
    static void Captura(ui::testing::Script& script, const std::function<void(TFrmCapturaSeries&)>& accion)
    {
        // The step is queued before CapturaSeriesPedido is called, because that call is modal and
        // returns only when the dialog is closed. The cast is unchecked, so the capture dialog
        // must be the first one to open.
        script.Modal([accion](QDialog& d) {
            accion(static_cast<TFrmCapturaSeries&>(d));
            return 1;
        });
        CapturaSeriesPedido();
    }
    // Sends real keys instead of calling setText, so the box handles the text as it would from a
    // user. Selecting all and pressing Delete empties it first; with an empty `texto` no further
    // key is sent and the box stays blank, which the generation cases use.
    static void Teclea(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
    }
};

TEST_F(Series, UnRenglonPorUnidadEntera)
{
    ASSERT_EQ(test::Exec("update articulos_maestro set usa_bascula='S' where cod_articulo='S700'"), "");
    Nuevo("080", "PRV01", QLatin1Char('R'));
    // The 2.7 decides the count, not the 3: the fraction is dropped, so two rows come out, where
    // rounding would give three.
    ASSERT_TRUE(Renglon("S700", 3, 100, 2.7));
    ASSERT_TRUE(Renglon("A100", 3, 10));   // asks no serial numbers
    ASSERT_TRUE(PreparaSeriesPedido());
    data::DataSet& s = *pedidos->DataGridSeries;
    ASSERT_EQ(s.RecordCount(), 2);
    // IdSerie counts from 1 within the line and carries the total, so the two rows read "1 de 2"
    // and "2 de 2".
    EXPECT_EQ(s.RowValue(0, s.FieldByName("IdSerie").Index()).toString(), "1 de 2");
    EXPECT_EQ(s.RowValue(1, s.FieldByName("IdSerie").Index()).toString(), "2 de 2");
    EXPECT_EQ(s.RowValue(1, s.FieldByName("Articulo").Index()).toString(), "S700");
}

TEST_F(Series, GeneraDesdeElRenglonActualHastaOtroArticulo)
{
    // `fila` is the grid row that is current when the button is pressed, and `esperado` lists all
    // five rows afterwards. The digits keep the width typed: 0098 by 1 gives 0098, 0099, 0100. A
    // start on row 1 leaves row 0 blank and stops before row 3, where S701 begins; a start on row
    // 3 fills to the last row.
    const struct {
        const char *prefijo, *inicial, *incremento, *pedimento;
        int fila;
        QStringList esperado;
    } casos[] = {
        {"AB", "0098", "1", "", 0, {"AB0098", "AB0099", "AB0100", "", ""}},
        {"", "7", "5", "", 0, {"7", "12", "17", "", ""}},
        // a comma only groups thousands (the start was refused)
        {"", "1,000", "1", "", 0, {"1000", "1001", "1002", "", ""}},
        {"", "", "1", "PED1", 0, {"PEDI2406051030000000", "PEDI2406051030000001", "PEDI2406051030000002", "", ""}},
        {"", "1", "1", "", 1, {"", "1", "2", "", ""}},
        {"X", "5", "1", "", 3, {"", "", "", "X5", "X6"}},
        // exactly as wide as the column
        {"SERIE-A-2026", "00000001", "1", "", 0,
         {"SERIE-A-202600000001", "SERIE-A-202600000002", "SERIE-A-202600000003", "", ""}},
    };
    for (const auto& c : casos) {
        // A new order for each case, so that no number generated by the case before is left in the
        // rows.
        Recepcion();
        ui::testing::Script script;
        Captura(script, [&c](TFrmCapturaSeries& f) {
            f.GridSeriesAsignadas->setFocus();
            // The row is chosen before the boxes are typed in: the focus then leaves the grid, but
            // its current row stays and is where generation starts. Column 4 holds the serial
            // number.
            f.GridSeriesAsignadas->setCurrentIndex(f.GridSeriesAsignadas->model()->index(c.fila, 4));
            Teclea(f.edtPrefijo, c.prefijo);
            Teclea(f.edtNumeroInicial, c.inicial);
            Teclea(f.edtIncremento, c.incremento);
            Teclea(f.edtNumPedimento, c.pedimento);
            QTest::keyClick(f.btnGenerar, Qt::Key_Space);
        });
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Numeros(), c.esperado) << c.inicial << c.pedimento;
    }
    // nothing to start from
    Recepcion();
    ui::testing::Script script;
    // Captura is not used here because two dialogs open. The notice appears while the capture step
    // is still running, so its answer is queued second, and both are queued before the call that
    // opens them.
    script.Modal([](QDialog& d) {
        QTest::keyClick(static_cast<TFrmCapturaSeries&>(d).btnGenerar, Qt::Key_Space);
        return 1;
    });
    script.Modal(1);   // the notice
    CapturaSeriesPedido();
    EXPECT_EQ(test::Avisos(script), QStringList{QString::fromUtf8("Defina un Número Inicial o de Pedimento para generar")});
    EXPECT_EQ(Numeros(), QStringList(5, QString()));

    // a prefix and digits past the column: the run is refused whole, not cut
    // into one number for every unit; so is a run that outgrows it
    const struct {
        const char *inicial, *incremento, *numero;
    } largos[] = {{"000000001", "1", "SERIE-A-2026000000001"}, {"99999998", "1", "SERIE-A-2026100000000"}};
    for (const auto& l : largos) {
        Recepcion();
        ui::testing::Script largo;
        largo.Modal([&l](QDialog& d) {
            auto& f = static_cast<TFrmCapturaSeries&>(d);
            Teclea(f.edtPrefijo, "SERIE-A-2026");
            Teclea(f.edtNumeroInicial, l.inicial);
            Teclea(f.edtIncremento, l.incremento);
            QTest::keyClick(f.btnGenerar, Qt::Key_Space);
            return 1;
        });
        largo.Modal(1);   // the notice
        CapturaSeriesPedido();
        EXPECT_EQ(test::Avisos(largo),
                  QStringList{QString::fromUtf8("El prefijo y el número inicial dan el número ") + l.numero +
                              QString::fromUtf8(". Número de Serie admite 20 caracteres y el texto tiene 21: acórtelo.")})
            << largo.Report().toStdString();
        // All five rows are blank, also in the second case, where two numbers would have fitted:
        // the whole run is measured before a row is written.
        EXPECT_EQ(Numeros(), QStringList(5, QString()));
    }
}

// Each column of a serial that the grid lets the user change takes the keys
// typed in its cell; Enter stores them in the row.
TEST_F(Series, CadaColumnaSeTecleaEnLaRejilla)
{
    Recepcion();
    // `columna` is the position in the grid and `campo` the work set field that must receive the
    // text; a change in the grid's column order has to be followed here. The date is typed day
    // first, so 03/06/2024 must be stored as 3 June.
    const struct {
        int columna;
        const char* tecleado;
        const char* campo;
        const char* esperado;
    } casos[] = {
        {4, "N-71", "NumeroSerie", "N-71"},
        {5, "24 47 3807 4000123", "NumPedimento", "24 47 3807 4000123"},
        {6, "NUEVO LAREDO", "Aduana", "NUEVO LAREDO"},
        {7, "03/06/2024", "FechaEntrada", "2024-06-03"},
        {8, "LOTE 5", "InfoAdicional", "LOTE 5"},
    };
    ui::testing::Script script;
    Captura(script, [&casos](TFrmCapturaSeries& f) {
        for (const auto& c : casos) {
            f.GridSeriesAsignadas->setFocus();
            // Row 0 is set again for each column, so the five values end up in one row wherever
            // Enter leaves the current cell.
            f.GridSeriesAsignadas->setCurrentIndex(f.GridSeriesAsignadas->model()->index(0, c.columna));
            // The focused widget is asked for again at each character: the first key can open the
            // cell's editor, which then holds the focus, and keys still sent to the grid would not
            // reach it.
            for (const QChar ch : QString(c.tecleado))
                QTest::keyClicks(QApplication::focusWidget(), QString(ch));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    });
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    data::DataSet& s = *pedidos->DataGridSeries;
    for (const auto& c : casos) {
        const QVariant v = s.RowValue(0, s.FieldByName(c.campo).Index());
        // A date field may come back as a date or as a date with time. Both are compared as an ISO
        // day, the other fields as text.
        EXPECT_EQ(v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                      ? v.toDate().toString(Qt::ISODate)
                      : v.toString(),
                  c.esperado)
            << c.campo;
    }
}

// The generation boxes move on by Tab, Enter and Down and back by Up and
// Shift+Tab; Tab leaves the grid for the next control.
TEST_F(Series, LasTeclasMuevenEntreLasCajasYSalenDeLaRejilla)
{
    Recepcion();
    // Each step sets its own starting widget, so one wrong move does not upset the steps after it.
    // The names are object names looked up with findChild; renaming a widget in the dialog means
    // changing this table too.
    const struct {
        const char* desde;
        int tecla;
        Qt::KeyboardModifiers mod;
        const char* llega;
    } pasos[] = {
        {"edtPrefijo", Qt::Key_Return, Qt::NoModifier, "edtNumeroInicial"},
        {"edtNumeroInicial", Qt::Key_Down, Qt::NoModifier, "edtIncremento"},
        {"edtIncremento", Qt::Key_Up, Qt::NoModifier, "edtNumeroInicial"},
        {"edtNumPedimento", Qt::Key_Tab, Qt::NoModifier, "edtAduana"},
        {"edtAduana", Qt::Key_Tab, Qt::ShiftModifier, "edtNumPedimento"},
        {"edtAduana", Qt::Key_Return, Qt::NoModifier, "dtpFechaEntrada"},
        {"GridSeriesAsignadas", Qt::Key_Tab, Qt::NoModifier, "edtPrefijo"},
    };
    ui::testing::Script script;
    Captura(script, [&pasos](TFrmCapturaSeries& f) {
        for (const auto& p : pasos) {
            SCOPED_TRACE(std::string(p.desde) + " -> " + p.llega);
            f.findChild<QWidget*>(p.desde)->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(p.tecla), p.mod);
            QWidget* foco = QApplication::focusWidget();
            // The focus can rest on an inner widget without a name, so the walk climbs to the
            // nearest named parent. With no focus at all the name compares as an empty string, and
            // the step fails without reading a null pointer.
            while (foco && foco->objectName().isEmpty())
                foco = foco->parentWidget();
            EXPECT_EQ(foco ? foco->objectName() : QString(), p.llega);
        }
    });
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(Series, ElRenglonSeRevisaContraLasSeriesGuardadas)
{
    ASSERT_EQ(test::InsertaFila("articulos_series", {{"cod_articulo", "S700"}, {"numero_serie", "X1"},
                                                     {"id_pedido", 99}, {"disponible", "S"}}),
              "");
    Recepcion();
    data::DataSet& s = *pedidos->DataGridSeries;
    // Puts the number in the first row and returns what is left in the field after Post, where the
    // row check runs: "" means the number was refused and cleared. Post may open a question, so
    // its answer must be queued before the call.
    auto pon = [&s](const QString& numero) {
        s.First();
        s.Edit();
        s.FieldByName("NumeroSerie").SetAsString(numero);
        s.Post();
        return s.FieldByName("NumeroSerie").AsString();
    };
    {
        // a receipt asks again for a known number; No clears it
        ui::testing::Script script;
        script.Modal(0);
        EXPECT_EQ(pon("X1"), "");
        // ASSERT and not EXPECT, since the next line reads the first record.
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records()[0].text.trimmed(),
                  QString::fromUtf8("Serie X1 ya existente para artículo S700\r\nDesea asignarla de nuevo ?"));
        script.Modal(6);   // Yes
        EXPECT_EQ(pon("X1"), "X1");
    }
    // an exit: the number must exist (and be available)
    BuscaTipoMovimiento("SAL");
    ui::testing::Script script;
    // One answer is queued, for the notice about Z9. The movement type changed after the work set
    // was built, so the check goes by the type in force when the row is posted.
    script.Modal(1);
    EXPECT_EQ(pon("Z9"), "");
    EXPECT_EQ(test::Avisos(script), QStringList{QString::fromUtf8("Serie Z9 no existente para artículo S700")});
    // X1 is on file with disponible 'S', so the exit takes it without asking. The receipt above
    // asked about the same number.
    EXPECT_EQ(pon("X1"), "X1");
}

TEST_F(Series, FaltanSeriesYNoSeQuedaAbierto)
{
    Recepcion();
    ui::testing::Script script;
    bool abierta = false;
    // Both Esc presses happen inside the capture step, and each opens the question on top of it.
    // Visibility is noted between the two, because after the call the dialog is closed in either
    // case.
    script.Modal([&abierta](QDialog& d) {
        auto& f = static_cast<TFrmCapturaSeries&>(d);
        QTest::keyClick(f.GridSeriesAsignadas, Qt::Key_Escape);   // No: stays
        abierta = f.isVisible();
        QTest::keyClick(f.GridSeriesAsignadas, Qt::Key_Escape);   // Yes: leaves
        // The keys have already settled how the dialog ends, so its own result is passed on; a 1
        // here would stand for OK.
        return ui::testing::DialogResult;
    });
    script.Modal(0).Modal(6);   // No, then Yes
    EXPECT_FALSE(CapturaSeriesPedido());
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // Text 0 belongs to the capture dialog, so the first question is text 1.
    EXPECT_TRUE(script.Texts().value(1).contains("Faltan series por asignar. Desea salir sin asignarlos ?"));
}

// Enter on "Faltan series por asignar…" (a scanner's Enter after the last
// number read) keeps the capture open: the question offers No.
TEST_F(Series, EnterEnFaltanSeriesSeQuedaEnLaVentana)
{
    Recepcion();
    ui::testing::Script script;
    bool abierta = false;
    script.Modal([&abierta](QDialog& d) {
        auto& f = static_cast<TFrmCapturaSeries&>(d);
        QTest::keyClick(f.GridSeriesAsignadas, Qt::Key_Escape);   // Enter: stays
        abierta = f.isVisible();
        QTest::keyClick(f.GridSeriesAsignadas, Qt::Key_Escape);   // Yes: leaves
        return ui::testing::DialogResult;
    });
    // No answer is given in the script: Enter goes to whichever widget has the focus when the
    // question opens, and the result is the one that key produced. This is what tests the default
    // button.
    script.Modal([](QDialog& pregunta) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &pregunta, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    script.Modal(6);
    EXPECT_FALSE(CapturaSeriesPedido());
    // If Enter had chosen Yes, the first Esc would have closed the capture and this would be
    // false.
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Texts().value(1).contains("Faltan series por asignar. Desea salir sin asignarlos ?"));
}

// The close box asks the same question as Esc, once.
TEST_F(Series, LaCajaDeCierrePreguntaUnaSolaVez)
{
    Recepcion();
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        // close() sends the same close event as the box in the title bar, a different way in from
        // the Esc key of the tests above.
        d.close();
        return ui::testing::DialogResult;
    });
    script.Modal(6);   // Yes
    EXPECT_FALSE(CapturaSeriesPedido());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // Counts the questions shown: a close event and a reject that both asked would give two.
    EXPECT_EQ(script.Texts().filter("Faltan series por asignar").size(), 1);
}

TEST_F(Series, SeGuardanConElPedidoYSuTransaccion)
{
    // Set by the tests that save through Afecta or Guarda; TearDown turns it off again.
    gUsaSeries = true;
    // Builds a hook that takes the place of the dialog: it fills every row and returns true, as an
    // accepted capture would. The counter starts from 1 at each run, so the prefix "N" gives N1,
    // N2, N3 every time, and the later exit names numbers already stored. The prefix is captured
    // by value because the hook outlives this call.
    auto asigna = [](const QString& prefijo) {
        return [prefijo](TDMPedidos& p) {
            data::DataSet& s = *p.DataGridSeries;
            int k = 0;
            for (s.First(); !s.Eof(); s.Next()) {
                s.Edit();
                s.FieldByName("NumeroSerie").SetAsString(prefijo + QString::number(++k));
                s.FieldByName("NumPedimento").SetAsString("PED-9");
                s.FieldByName("Aduana").SetAsString("MANZANILLO");
                s.Post();
            }
            return true;
        };
    };
    // a failing insert of the third number: nothing of the apply stays
    Nuevo("080", "PRV01", QLatin1Char('R'));
    ASSERT_TRUE(Renglon("S700", 3, 100));
    pedidos->Hooks.CapturaSeries = asigna("N");
    // Only the insert holding 'N3' fails, so N1 and N2 have already been inserted and the counts
    // below prove that they were undone. An empty string lets the statement through.
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("insert into articulos_series") && sql.contains("'N3'") ? QString("falla inyectada")
                                                                                    : QString();
    });
    {
        ui::testing::Script script;
        script.Modal(1);
        EXPECT_FALSE(Afecta());
    }
    // Lifted before the second Afecta, which has to insert the same three numbers.
    data::SetStatementFault({});
    EXPECT_EQ(Valor("select count(*) from articulos_series").toInt(), 0);
    // The order's header is gone as well, which shows that the numbers and the order share one
    // transaction.
    EXPECT_EQ(Valor("select count(*) from pedidos_maestro").toInt(), 0);
    // F3: three rows with the order and the customs data
    ASSERT_TRUE(Afecta());
    const int id = pedidos->IdPedidoActual;
    EXPECT_EQ(Valor("select count(*) from articulos_series where id_pedido=" + QString::number(id) +
                    " and num_pedimento='PED-9' and aduana='MANZANILLO' and disponible='S'")
                  .toInt(),
              3);
    // a supply of them marks them taken
    Nuevo("SAL", QString(), QLatin1Char('R'));
    // Two units against three stored numbers: the hook writes N1 and N2, which become disponible
    // 'N', and N3 stays available. Hence the count of 2 below.
    ASSERT_TRUE(Renglon("S700", 2, 0));
    pedidos->Hooks.CapturaSeries = asigna("N");
    ASSERT_TRUE(Guarda());
    EXPECT_EQ(Valor("select count(*) from articulos_series where disponible='N'").toInt(), 2);
    EXPECT_EQ(Valor("select num_pedimento from articulos_series where numero_serie='N1'").toString(), "PED-9");
}

// A customs text longer than its column stops the save with the field named:
// nothing of the order is kept, nothing cut.
TEST_F(Series, UnTextoMasLargoQueSuColumnaNoSeGuarda)
{
    gUsaSeries = true;
    Nuevo("080", "PRV01", QLatin1Char('R'));
    ASSERT_TRUE(Renglon("S700", 1, 100));
    pedidos->Hooks.CapturaSeries = [](TDMPedidos& p) {
        data::DataSet& s = *p.DataGridSeries;
        s.First();
        s.Edit();
        s.FieldByName("NumeroSerie").SetAsString("N1");
        // One character more than the 60 that the message gives as the limit.
        s.FieldByName("Aduana").SetAsString(QString(61, QLatin1Char('A')));
        // The work set keeps the long text at Post and the hook reports success; the length is
        // checked when Afecta saves.
        s.Post();
        return true;
    };
    ui::testing::Script script;
    script.Modal(1);
    EXPECT_FALSE(Afecta());
    EXPECT_TRUE(script.Texts().join("|").contains(
        QString::fromUtf8("Serie 1 del artículo S700: Aduana admite 60 caracteres y el texto tiene 61: acórtelo.")))
        << script.Report().toStdString();
    EXPECT_EQ(Valor("select count(*) from articulos_series").toInt(), 0);
    EXPECT_EQ(Valor("select count(*) from pedidos_maestro").toInt(), 0);
}

TEST_F(Series, F4BorraSoloElTrabajoHastaQueSeGuarda)
{
    for (const char* n : {"Q1", "Q2", "Q3"})
        ASSERT_EQ(test::InsertaFila("articulos_series", {{"cod_articulo", "S700"}, {"numero_serie", n},
                                                         {"id_pedido", 7}, {"disponible", "S"}}),
                  "");
    Recepcion();
    // Recepcion built its rows for a new order. With the current order set to 7, the second
    // PreparaSeriesPedido finds the three stored numbers and spreads them over the five rows,
    // which leaves the two of S701 blank.
    pedidos->IdPedidoActual = 7;
    ASSERT_TRUE(PreparaSeriesPedido());
    EXPECT_EQ(Numeros(), (QStringList{"Q1", "Q2", "Q3", "", ""}));   // shown again in build order
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmCapturaSeries&>(d);
        QTest::keyClick(f.GridSeriesAsignadas, Qt::Key_F4);
        return 1;
    });
    script.Modal(test::PreguntaConNo(6));   // Yes to "Desea borrar los numeros asignados del articulo S700 ?"
    CapturaSeriesPedido();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Numeros(), QStringList(5, QString()));
    // The rows are blank by now but the table still has its three numbers: F4 has touched the work
    // set only.
    EXPECT_EQ(Valor("select count(*) from articulos_series where id_pedido=7").toInt(), 3);
    // the save deletes them
    QString error;
    // Called directly, without saving the order: storing the blank work set removes the numbers
    // filed under order 7.
    EXPECT_TRUE(GrabaSeriesPedido(7, error)) << error.toStdString();
    EXPECT_EQ(Valor("select count(*) from articulos_series where id_pedido=7").toInt(), 0);
}

} // namespace
