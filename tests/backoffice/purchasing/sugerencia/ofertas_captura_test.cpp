// The offers window and the quick receive capture through the order harness.
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnReloj.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "Avisos.h"
#include "support/corvanta/ArnesPedidos.h"

namespace {

using test::Exec;
using test::InsertaFila;
using test::Avisos;
using test::Valor;

// Types a cell's text as a user does: the first key opens the editor, the
// rest and Enter go to it.
void Teclea(QAbstractItemView* vista, const QString& texto)
{
    // a notice shown before took the activation
    vista->window()->activateWindow();
    // QApplication::focusWidget() below names the editor only while this window is the active one,
    // so the wait has to come before the first key.
    EXPECT_TRUE(QTest::qWaitForWindowActive(vista->window()));
    vista->setFocus();
    // Only the first character goes to the view, so texto must not be empty and must begin with a
    // Latin-1 character.
    QTest::keyClick(vista, texto[0].toLatin1());
    // Opening an editor moves the focus to it. If the focus is still on the view, no editor came
    // up and the remaining keys would act on the grid itself, so the helper fails the test and
    // stops here.
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == vista) {
        ADD_FAILURE() << "no editor";
        return;
    }
    QTest::keyClicks(editor, texto.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}


// Runs the offers window against five known offers, with the clock held at the day of the four
// newest. Pide types a quantity through the grid as a user would, and Pedir reads the same
// quantity back from the table, so a test can tell what the window shows from what was saved.
class Ofertas : public test::ArnesPedidos {
protected:
    void SetUp() override
    {
        ArnesPedidos::SetUp();
        // An assertion that fails in the base SetUp returns from that function only, so dm is
        // tested before the tables are touched.
        if (!dm)
            return;
        // The day of the clock is the day that Oferta stamps on its rows and that Pedir asks for.
        // The three have to change together.
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 10), QTime(10, 0)); };
        ASSERT_EQ(Exec("delete from importacion_ofertas"), "");
        ASSERT_EQ(Exec("delete from provedores_maestro where cod_provedor='PRVB'"), "");
        ASSERT_EQ(InsertaFila("provedores_maestro", {{"cod_provedor", "PRVB"}, {"nombre", "BETA"}}), "");
        // The tests count on this set: three offers of PRV01 and one of PRVB give 4 rows for all
        // suppliers and 3 for PRV01. G600 is the one with a minimum, 6, and the article A100 is
        // offered by both suppliers.
        Oferta("A100", "PRV01", "P", 8.50, 0);
        Oferta("G600", "PRV01", "P", 4.25, 6);
        Oferta("A100", "PRVB", "P", 9.00, 0, 7);   // B's offer with a quantity already
        Oferta("E500", "PRV01", "P", 3.00, 0);
        // An older offer of an article and supplier that are also in the newest day. It gives the
        // date list its second entry and must stay out of the rows of 10 June.
        ASSERT_EQ(InsertaFila("importacion_ofertas",
                              {{"fecha_oferta", QDateTime(QDate(2024, 6, 3), QTime(0, 0))},
                               {"cod_articulo", "A100"}, {"cod_provedor", "PRV01"}, {"tipo_oferta", "P"},
                               {"precio_oferta", 1}}),
                  "");
    }
    void TearDown() override
    {
        // The window goes before the base tears down what it works on. The pointer is already null
        // if the window was destroyed during the test.
        if (ventana)
            delete ventana.data();
        // The clock is shared by the whole program, so it gets its default back, or the next test
        // would still run on 10 June 2024.
        Reloj = {};
        ArnesPedidos::TearDown();
    }
    void Oferta(const char* articulo, const char* provedor, const char* tipo, double precio,
                int minima, int pedir = 0)
    {
        // precio_farmacia is kept one above precio_oferta so that a test can tell which of the two
        // prices reached the order: A100 of PRV01 has 9.50 and 8.50. A failed assertion here
        // leaves only this helper, and SetUp goes on with the next offer.
        ASSERT_EQ(InsertaFila("importacion_ofertas",
                              {{"fecha_oferta", QDateTime(QDate(2024, 6, 10), QTime(0, 0))},
                               {"cod_articulo", articulo}, {"cod_provedor", provedor},
                               {"tipo_oferta", tipo}, {"cantidad_minima", minima},
                               {"precio_farmacia", precio + 1}, {"precio_oferta", precio},
                               {"piezas_sin_cargo", 1}, {"porcentaje_descuento", 5},
                               {"cantidad_a_pedir", pedir}}),
                  "");
    }
    // The window on supplier `provedor` (empty: all).
    TfrmOfertasMayoristas& Abre(const QString& provedor = {})
    {
        ventana = OfertasFarmacias();
        ventana->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(ventana));
        if (!provedor.isEmpty()) {
            // The entries begin with the supplier's code, so the code alone finds the entry. An
            // unknown code gives -1, which leaves the list with nothing selected.
            ventana->cmbProvedor->setCurrentIndex(ventana->cmbProvedor->findText(provedor, Qt::MatchStartsWith));
            // The rows are loaded by an explicit call, after the supplier is set, because the load
            // has to see the new choice.
            ventana->CargaOfertas();
        }
        return *ventana;
    }
    // Types a quantity into "Pedir" of the row of that article and supplier.
    void Pide(const QString& articulo, const QString& provedor, const QString& texto)
    {
        TfrmOfertasMayoristas& v = *ventana;
        data::Query& q = *v.QryOfertas;
        // The row number in the query serves as the row number in the grid. Codes are compared
        // trimmed, and if two rows matched, the last would be taken. When none matches, fila stays
        // -1 and the assertion ends the helper before it types into a wrong cell.
        int fila = -1;
        for (int i = 0; i < q.RecordCount(); ++i)
            if (q.RowValue(i, q.FieldByName("cod_articulo").Index()).toString().trimmed() == articulo &&
                q.RowValue(i, q.FieldByName("cod_provedor").Index()).toString().trimmed() == provedor)
                fila = i;
        ASSERT_GE(fila, 0);
        v.GridOfertas->setFocus();
        v.GridOfertas->setCurrentIndex(v.GridOfertas->model()->index(fila, 3));
        Teclea(v.GridOfertas, texto);
    }
    int Pedir(const char* articulo, const char* provedor)
    {
        // Reads the table and not the window's query, so it proves that the quantity was saved.
        // The date keeps out the 3 June row of A100 and PRV01.
        return Valor(QString("select cantidad_a_pedir from importacion_ofertas where fecha_oferta='2024/06/10' "
                             "and cod_articulo='%1' and cod_provedor='%2'")
                         .arg(articulo, provedor))
            .toInt();
    }
    // Becomes null by itself when the window is destroyed, which TearDown and the test of the
    // menu's "Termina" depend on.
    QPointer<TfrmOfertasMayoristas> ventana;
};

TEST_F(Ofertas, LaListaEmpiezaEnElDiaMasReciente)
{
    TfrmOfertasMayoristas& v = Abre();
    EXPECT_EQ(v.cmbFechaOferta->itemText(0), "10/06/2024");
    EXPECT_EQ(v.cmbFechaOferta->count(), 2);
    EXPECT_EQ(v.QryOfertas->RecordCount(), 4);
    EXPECT_EQ(v.cmbProvedor->itemText(0), "       Todos");
    // No order was opened with Nuevo in this test, and the button is disabled although the A100
    // row of PRVB already holds 7.
    EXPECT_FALSE(v.tBtnPedir->isEnabled());
    // the same window comes back
    EXPECT_EQ(OfertasFarmacias(), &v);
}

// The header's lists move on by Tab or Enter and back with Shift.
TEST_F(Ofertas, LasListasDeLaCabeceraAvanzanYRegresan)
{
    TfrmOfertasMayoristas& v = Abre();
    const struct {
        // Each step names the widget it starts from, the key with its modifier and the widget that
        // must end up with the focus. Shift+Tab reaches Qt widgets as Key_Backtab, hence that key
        // in the last step.
        QWidget* desde;
        int tecla;
        Qt::KeyboardModifiers mod;
        QWidget* llega;
    } pasos[] = {
        {v.cmbFechaOferta, Qt::Key_Return, Qt::NoModifier, v.cmbProvedor},
        {v.cmbProvedor, Qt::Key_Tab, Qt::NoModifier, v.cmbCategorias},
        {v.cmbCategorias, Qt::Key_Return, Qt::ShiftModifier, v.cmbProvedor},
        {v.cmbProvedor, Qt::Key_Backtab, Qt::ShiftModifier, v.cmbFechaOferta},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE((p.desde->objectName() + " -> " + p.llega->objectName()).toStdString());
        // The focus is set anew for each step, so one that fails does not spoil the following
        // ones.
        p.desde->setFocus();
        ui::testing::Script script;
        // The key goes to whatever really holds the focus, since a list may hand it to an inner
        // widget. For the same reason the check accepts a child of the expected list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(p.tecla), p.mod);
        EXPECT_TRUE(p.llega->hasFocus() || p.llega->isAncestorOf(QApplication::focusWidget()))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-");
        // A script of its own for each step shows that moving through the header opened no dialog.
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
}

TEST_F(Ofertas, CantidadAPedir)
{
    Nuevo("080", "PRV01");
    Abre();
    ui::testing::Script script;
    // The sign is dropped: -5 is saved as 5.
    Pide("A100", "PRV01", "-5");
    EXPECT_EQ(Pedir("A100", "PRV01"), 5);
    EXPECT_TRUE(ventana->tBtnPedir->isEnabled());
    // The answer must be queued before the quantity is typed, because the notice is modal and
    // opens while Pide is still running.
    script.Modal(1);
    Pide("G600", "PRV01", "3");
    EXPECT_EQ(Avisos(script), QStringList{"La cantidad a pedir debe ser mayor o igual que 6"});
    // The refused 3 is in neither place: the row in the window shows 0 again and the table was not
    // changed.
    EXPECT_EQ(ventana->QryOfertas->FieldByName("cantidad_a_pedir").AsInteger(), 0);
    EXPECT_EQ(Pedir("G600", "PRV01"), 0);
}

TEST_F(Ofertas, PedirAgregaLasLineasDelProveedor)
{
    Nuevo("080", "PRV01");
    Abre("PRV01");
    ASSERT_EQ(ventana->QryOfertas->RecordCount(), 3);
    ui::testing::Script script;
    Pide("A100", "PRV01", "4");
    // 6 is exactly the minimum of G600 and is accepted, so no answer is queued until F10. E500
    // stays at 0 and is left out, which makes the notice speak of 2 lines.
    Pide("G600", "PRV01", "6");
    script.Modal(1);
    QTest::keyClick(ventana->GridOfertas, Qt::Key_F10);
    EXPECT_EQ(Avisos(script), QStringList{"2 registro(s) agregado(s) al pedido"});
    // Quantities that went into the order return to 0, so a second F10 would not add them again.
    EXPECT_EQ(Pedir("A100", "PRV01"), 0);
    EXPECT_EQ(Pedir("G600", "PRV01"), 0);
    EXPECT_EQ(Pedir("A100", "PRVB"), 7);   // another supplier's quantity stays
    data::DataSet& g = *pedidos->DataGridPedido;
    ASSERT_EQ(g.RecordCount(), 2);
    g.First();
    EXPECT_EQ(g.FieldByName("Codigo").AsString().trimmed(), "A100");
    // The line takes the offer price, 8.50, and not the pharmacy price of 9.50.
    EXPECT_DOUBLE_EQ(g.FieldByName("Precio").AsFloat(), 8.50);
    EXPECT_DOUBLE_EQ(g.FieldByName("Cantidad").AsFloat(), 4);
}

TEST_F(Ofertas, SinCantidadesYSinExistencia)
{
    Nuevo("080", "PRV01");
    Abre("PRV01");
    ui::testing::Script script;
    script.Modal(1);
    // Nothing was typed for PRV01 yet. The 7 of PRVB does not count, as the window is on PRV01
    // only.
    ventana->mnuPedirClick();
    // Without its stock row the article cannot be added, so the second notice has the same opening
    // but ends with the code that was left out.
    ASSERT_EQ(Exec("delete from articulos_existencias where cod_articulo='E500'"), "");
    Pide("E500", "PRV01", "2");
    script.Modal(1);
    ventana->mnuPedirClick();
    const QStringList avisos = Avisos(script);
    ASSERT_EQ(avisos.size(), 2);
    EXPECT_EQ(avisos[0], "No se han registrado cantidades a pedir");
    EXPECT_TRUE(avisos[1].startsWith("No se han registrado cantidades a pedir"));
    EXPECT_TRUE(avisos[1].endsWith("E500"));
    EXPECT_EQ(pedidos->DataGridPedido->RecordCount(), 0);
    // The typed 2 is kept, because it never reached the order.
    EXPECT_EQ(Pedir("E500", "PRV01"), 2);
}

// The grid's pop-up menu: "Localiza", "Imprime", "Pedir" and "Termina",
// each doing what its key does; "Pedir" only with quantities to order.
TEST_F(Ofertas, MenuDeLaRejilla)
{
    Nuevo("080", "PRV01");
    Abre("PRV01");
    // Text and shortcut are joined in one string, so a single comparison covers the order, the
    // names and the keys of the entries.
    QStringList entradas;
    for (QAction* a : ventana->PopupMenu->actions())
        entradas << a->text() + (a->shortcut().isEmpty() ? QString() : " " + a->shortcut().toString());
    EXPECT_EQ(entradas, (QStringList{"Localiza F1", "Imprime F8", "Pedir F10", "Termina"}));
    EXPECT_FALSE(ventana->mnuPedir->isEnabled());
    ui::testing::Script script;
    Pide("A100", "PRV01", "4");
    EXPECT_TRUE(ventana->mnuPedir->isEnabled());
    script.Modal(1);
    ventana->mnuPedir->trigger();
    EXPECT_EQ(Avisos(script), QStringList{"1 registro(s) agregado(s) al pedido"});
    // Ordering set the quantity back to 0, and that disables the entry again.
    EXPECT_FALSE(ventana->mnuPedir->isEnabled());
    script.Modal(0);   // the search of an article, cancelled
    ventana->mnuLocaliza->trigger();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ventana->mnuTerminaOperacion->trigger();
    // Lets the closing window finish its pending events. Afterwards it may be hidden or already
    // destroyed, and the test accepts both.
    QApplication::processEvents();
    EXPECT_TRUE(!ventana || !ventana->isVisible());
}

TEST_F(Ofertas, LocalizaYOrden)
{
    Abre();
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        QLineEdit* codigo = d.findChild<QLineEdit*>("edtCodigo");
        // X9 is in no offer. The Return keys walk through the dialog, from code to name and then
        // to whatever has the focus, and so close it as a user would. The notice it leads to takes
        // the next answer in the script.
        QTest::keyClicks(codigo, "X9");
        QTest::keyClick(codigo, Qt::Key_Return);
        QTest::keyClick(d.findChild<QLineEdit*>("edtNombre"), Qt::Key_Return);
        QTest::keyClick(d.focusWidget(), Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    script.Modal(1);
    QTest::keyClick(ventana->GridOfertas, Qt::Key_F1);
    EXPECT_EQ(Avisos(script), QStringList{"Codigo X9 no existente en este pedido"});
    data::Query& q = *ventana->QryOfertas;
    q.First();
    const QString antes = q.FieldByName("cod_articulo").AsString();
    // The header's signal is emitted directly, with no mouse. A click on this column must leave
    // the order of the rows as it was.
    ventana->GridOfertas->horizontalHeader()->sectionClicked(9);   // "Oferta"
    q.First();
    EXPECT_EQ(q.FieldByName("cod_articulo").AsString(), antes);
    ventana->GridOfertas->horizontalHeader()->sectionClicked(0);   // descending
    q.First();
    // Descending by article, G600 comes ahead of E500 and A100.
    EXPECT_EQ(q.FieldByName("cod_articulo").AsString().trimmed(), "G600");
}

TEST_F(Ofertas, ListadoIgualAlArchivoDorado)
{
    Abre();
    ASSERT_EQ(Exec("update cajas set impresora_catalogos='' where numero=3"), "");
    ui::testing::Script script;
    script.Modal(0);   // the preview
    QTest::keyClick(ventana->GridOfertas, Qt::Key_F8);
    ASSERT_TRUE(ventana->UltimoReporte);
    const QString texto = report::TextOf(*ventana->UltimoReporte);
    // The path is built from an environment variable. If it is not set, the path starts at the
    // file system's root and the golden file is not found there.
    const QString ruta = qEnvironmentVariable("CORVANTA_SOURCE_DIR") +
                         "/tests/backoffice/purchasing/sugerencia/casos/listado_ofertas.txt";
    QFile f(ruta);
    // A missing golden file is written from the current listing, and the test still fails, since
    // comparing the listing with itself would prove nothing. The file is closed so that it can be
    // opened again for reading.
    if (!f.exists() && f.open(QIODevice::WriteOnly)) {
        f.write(texto.toUtf8());
        f.close();
        ADD_FAILURE() << "golden file written: " << ruta.toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(texto, QString::fromUtf8(f.readAll()));
}

// --- quick capture -----------------------------------------------------------------------------

class Captura : public test::ArnesPedidos {
protected:
    // Prepares an order with 10 of A100 at 10 and 10 of G600 at 5. The captured quantities are
    // compared with those 10, and the amounts come from those prices.
    void SetUp() override
    {
        ArnesPedidos::SetUp();
        if (!dm)
            return;
        ASSERT_EQ(Exec("update movimientos_tipos set pide_codigo_barras='' where codigo_movimiento='080'"), "");
        ASSERT_EQ(Exec("update articulos_maestro set usa_bascula='S' where cod_articulo='G600'"), "");
        // the scale's article number of G600
        ASSERT_EQ(Exec("update articulos_existencias set cod_barras='00600' where cod_articulo='G600'"), "");
        Nuevo("080", "PRV01");
        ASSERT_TRUE(Renglon("A100", 10, 10));
        ASSERT_TRUE(Renglon("G600", 10, 5));
        // The capture rows start empty, so Filas returns only what the test's own scans produced.
        pedidos->DataCantidades->EmptyDataSet();
    }
    // A scanner is taken as a keyboard here: the code's characters followed by Enter.
    static void Escanea(TfrmCapturaManual& f, const QString& codigo) { Teclea(f.GridEntrega, codigo); }
    // Returns the capture rows in their order as code and quantity, including the blank row that
    // waits for the next scan.
    QList<QPair<QString, double>> Filas()
    {
        QList<QPair<QString, double>> l;
        data::DataSet& c = *pedidos->DataCantidades;
        for (int i = 0; i < c.RecordCount(); ++i)
            l << qMakePair(c.RowValue(i, c.FieldByName("Codigo").Index()).toString().trimmed(),
                           c.RowValue(i, c.FieldByName("Cantidad").Index()).toDouble());
        return l;
    }
};

using Lista = QList<QPair<QString, double>>;

TEST_F(Captura, TresEscaneosTresRenglones)
{
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TfrmCapturaManual&>(d);
        for (const char* c : {"A100", "A100", "G600"})
            Escanea(f, c);
        QTest::keyClick(f.GridEntrega, Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(ArnesPedidos::Captura()) << script.Report().toStdString();
    // Scanning A100 twice gives two rows of 1 and not one of 2. The last pair is the blank waiting
    // row. Its quantity is already 1, but the total of 3 does not count it.
    EXPECT_EQ(Filas(), (Lista{{"A100", 1}, {"A100", 1}, {"G600", 1}, {"", 1}}));
    EXPECT_DOUBLE_EQ(pedidos->DataPedido->FieldByName("TotalCantidadCaptura").AsFloat(), 3);
    // 2 x 10 for A100 plus 1 x 5 for G600.
    EXPECT_DOUBLE_EQ(pedidos->DataPedido->FieldByName("TotalImporteCaptura").AsFloat(), 25);
    // the order's lines hold exactly the captured quantities, also at the next F5
    for (int vez = 0; vez < 2; ++vez) {
        // The second pass opens the capture again and accepts it with no new scan. The lines must
        // still say 2 and 1: adding the rows once more would give 4 and 2.
        if (vez == 1) {
            script.Modal([](QDialog& d) {
                QTest::keyClick(static_cast<TfrmCapturaManual&>(d).GridEntrega, Qt::Key_F10);
                return ui::testing::DialogResult;
            });
            EXPECT_TRUE(ArnesPedidos::Captura());
        }
        data::DataSet& g = *pedidos->DataGridPedido;
        g.First();
        EXPECT_DOUBLE_EQ(g.FieldByName("CantidadRecibeSurte").AsFloat(), 2) << vez;
        g.Next();
        EXPECT_DOUBLE_EQ(g.FieldByName("CantidadRecibeSurte").AsFloat(), 1) << vez;
    }
}

TEST_F(Captura, CodigoConCantidadYErrores)
{
    ASSERT_EQ(Exec("update movimientos_tipos set pide_codigo_barras='C' where codigo_movimiento='080'"), "");
    // Looked up again after the update, so that the capture works with the changed movement type.
    BuscaTipoMovimiento("080");
    ui::testing::Script script;
    QStringList columnas;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TfrmCapturaManual&>(d);
        Escanea(f, "A100");
        // The cursor's column after a step tells what the grid expects next: 1 is the quantity and
        // 0 the code of the following row. A100 leads to 1, and typing 12 leads back to 0.
        columnas << QString::number(f.GridEntrega->currentIndex().column());
        Escanea(f, "12");
        columnas << QString::number(f.GridEntrega->currentIndex().column());
        Escanea(f, "E500");   // not in this order
        Escanea(f, "QQQ");    // not an article
        // a scale label of G600 with 0.750 kg
        f.GridEntrega->setCurrentIndex(f.GridEntrega->model()->index(1, 0));
        // The label holds 00600, the bar code that SetUp gave to G600, followed by 00750, the
        // weight in thousandths. Both article and quantity come from this one scan.
        Escanea(f, "2800600007500");
        columnas << QString::number(f.GridEntrega->currentIndex().column());
        QTest::keyClick(f.GridEntrega, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    // Answers are used in the order they are queued: the capture dialog takes the first, and the
    // notices for E500 and QQQ, raised while it is open, take these two.
    script.Modal(1).Modal(1);
    EXPECT_FALSE(ArnesPedidos::Captura());
    const QStringList avisos = Avisos(script);
    ASSERT_EQ(avisos.size(), 2);
    EXPECT_EQ(avisos[0], QString::fromUtf8("Artículo E500 no existente en este pedido"));
    EXPECT_TRUE(avisos[1].contains("QQQ")) << avisos[1].toStdString();
    EXPECT_EQ(columnas, (QStringList{"1", "0", "1"}));
    const Lista filas = Filas();
    ASSERT_GE(filas.size(), 2);
    EXPECT_EQ(filas[0], qMakePair(QString("A100"), 12.0));
    EXPECT_EQ(filas[1].first, "G600");
    EXPECT_DOUBLE_EQ(filas[1].second, 0.750);
    // nothing applied after "Esc &Salir"
    EXPECT_DOUBLE_EQ(pedidos->DataGridPedido->FieldByName("CantidadRecibeSurte").AsFloat(), 10);
}

// A code typed over a row and left by a click on another row is checked
// then, as Enter checks it: the notice comes at the click, the row gets its
// code back, and F10 saves no article outside the order.
TEST_F(Captura, UnCodigoDejadoConUnClicSeRevisa)
{
    ui::testing::Script script;
    // -1 tells a dialog that never ran from one that ran and showed no notice.
    int avisosAlClic = -1;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TfrmCapturaManual&>(d);
        Escanea(f, "A100");   // row 0; the cursor goes to a new row 1
        f.GridEntrega->setCurrentIndex(f.GridEntrega->model()->index(0, 0));
        f.GridEntrega->setFocus();
        // The first key opens the editor over A100 and the rest completes E500. No Enter is sent,
        // so only the click can make the grid check the code.
        QTest::keyClick(f.GridEntrega, 'E');
        QWidget* editor = QApplication::focusWidget();
        EXPECT_TRUE(editor && editor != f.GridEntrega);
        if (editor)
            QTest::keyClicks(editor, "500");
        const QRect r = f.GridEntrega->visualRect(f.GridEntrega->model()->index(1, 1));
        // Item views take mouse events on their viewport, and visualRect gives its coordinates.
        QTest::mouseClick(f.GridEntrega->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        // Counted before F10, so a notice raised by saving could not pass for one raised by the
        // click. The full list is compared again after the dialog closes, to show that F10 added
        // none.
        avisosAlClic = int(Avisos(script).size());
        QTest::keyClick(f.GridEntrega, Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    script.Modal(1);
    EXPECT_TRUE(ArnesPedidos::Captura()) << script.Report().toStdString();
    EXPECT_EQ(avisosAlClic, 1) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script), QStringList{QString::fromUtf8("Artículo E500 no existente en este pedido")});
    const Lista filas = Filas();
    ASSERT_FALSE(filas.isEmpty());
    EXPECT_EQ(filas[0], qMakePair(QString("A100"), 1.0));
}

TEST_F(Captura, ColoresDeRenglon)
{
    data::DataSet& c = *pedidos->DataCantidades;
    // Against an ordered quantity of 10, 12 is over and shows blue, 8 is short and shows red, and
    // 10 matches and shows black.
    for (double q : {12.0, 8.0, 10.0}) {
        c.Append();
        c.FieldByName("Codigo").SetAsString("A100");
        c.FieldByName("CodigoPrevio").SetAsString("A100");
        c.FieldByName("Cantidad").SetAsFloat(q);
        c.FieldByName("CantidadPrevia").SetAsFloat(q);
        c.FieldByName("CantidadPedido").SetAsFloat(10);
        c.Post();
    }
    // The window is built after the rows and never shown. Its grid's model is asked for the
    // colours directly.
    TfrmCapturaManual f;
    QAbstractItemModel* m = f.GridEntrega->model();
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(m->data(m->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m->data(m->index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
}

} // namespace
