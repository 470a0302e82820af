// The browsers of counter sales, service orders and layaways at the till,
// their listings, and the finishing of service orders with the minimum
// charge.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "DocumentosCliente.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/report/Output.h"
#include "pos/customers/CvnBuscaApartado.h"
#include "pos/customers/CvnBuscaMostrador.h"
#include "pos/customers/CvnBuscaOrdenes.h"
#include "pos/customers/CvnCobroMinimo.h"
#include "pos/customers/CvnListadosDocumentos.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/customers/CvnRecuperaDocumentos.h"
#include "pos/customers/CvnTerminaOrdenes.h"
#include "support/corvanta/EscanerPrueba.h"

namespace {

using ui::testing::Script;

// Gives a scripted dialog back as the form class the test expects, so the test can reach its
// widgets as members. The cast goes through Qt's meta-object, so F has to be a QObject class with
// its own Q_OBJECT. The reference is good for as long as the dialog is open.
template <class F>
F& Forma(QDialog& d)
{
    auto* f = qobject_cast<F*>(&d);
    EXPECT_NE(f, nullptr);
    return *f;
}

// The first text of every printing of a band of the last listing (the
// group headers start with the document's number).
QStringList Grupos(const QString& banda)
{
    // The result mirrors the pages: a band printed twice gives its text twice, and a band without
    // elements is passed over because front() needs at least one. It reads the global last
    // listing, so it has to be called before another listing is printed.
    QStringList r;
    for (const report::Page& p : gUltimoListado.pages)
        for (const report::PrintedBand& b : p.bands)
            if (b.name == banda && !b.elements.empty())
                r << b.elements.front().text;
    return r;
}

// Reads one column from the first record to the last in the dataset's own order, so comparing the
// result checks the sorting as well as the contents. A closed dataset gives an empty list, just as
// an empty one does; a test that must tell them apart checks Active() too.
QStringList Columna(data::DataSet& q, const char* campo)
{
    QStringList r;
    if (!q.Active())
        return r;
    // The dataset is often the one an open dialog is showing, and the loop leaves it at the end.
    // The record number is kept so that reading a column does not move the user's cursor.
    const int actual = q.RecNo();
    for (q.First(); !q.Eof(); q.Next())
        r << q.FieldByName(campo).AsString().trimmed();
    q.SetRecNo(actual);
    return r;
}

// Each test starts with the six document tables empty and fills them through the helpers below,
// then opens a browser whose dialog is driven by a Script. The helpers use fixed numbers, so the
// tests can reuse 5, 6 or 7 without meeting another test's rows.
class BuscaDocumentos : public DocumentosCliente {
protected:
    void SetUp() override
    {
        // The base set-up comes first and the settings of these tests go on top of it; TearDown
        // goes the other way round.
        DocumentosCliente::SetUp();
        Ejecuta("update generales set permite_vender_sin_existencia='S'");
        // The settings are read again after the update, so that the program works with the new
        // value and not with the one loaded before. A failure here is fatal, and the test body is
        // then not run.
        ASSERT_TRUE(dm->CargaGenerales());
        Encabezado({{"Cajero", "03"}});
        // The browsers look at this global: with "REPORTES" in its place the counter sales can be
        // looked at but not accepted, as a test below checks.
        gModulo = "VENTAS";
        gSucursalClientes = "001";
        // Lines and payments are emptied along with their headers. Otherwise a line left under
        // number 7 would join the next test's sale 7.
        for (const char* t : {"mostrador_maestro", "mostrador_detalle", "ordenes_servicio",
                              "apartados_maestro", "apartados_articulos", "apartados_pagos"})
            Ejecuta(QString("delete from ") + t);
    }
    void TearDown() override
    {
        // A global outlives the fixture, so the module set here or changed by a test must not
        // reach the next one.
        gModulo.clear();
        DocumentosCliente::TearDown();
    }

    // A counter sale taken `dias` days before the server's today.
    void Mostrador(int numero, const QString& estatus, int dias = 0)
    {
        // The date is worked out by the server inside the statement, so the sale's age does not
        // depend on the clock of the machine running the test. With dias = 9 the sale is dated
        // nine days before now().
        Ejecuta(QString("insert into mostrador_maestro (numero_operacion, fecha_hora_operacion,"
                        " num_cliente, suc_cliente, estatus_operacion) values"
                        " (%1, now() - interval %2 day, 0, '001', '%3')")
                    .arg(numero)
                    .arg(dias)
                    .arg(estatus));
    }
    // A line carries either an article or a department, with the other left as an empty string.
    // The total is derived here: 2 pieces at 10 are stored as 20.
    void LineaMostrador(int numero, int id, const QString& articulo, const QString& depto,
                        double cantidad, double precio)
    {
        ASSERT_EQ(test::InsertaFila("mostrador_detalle",
                                    {{"numero_operacion", numero}, {"id_articulo", id},
                                     {"cantidad", cantidad}, {"cod_articulo", articulo},
                                     {"cod_depto", depto}, {"precio", precio},
                                     {"total", cantidad * precio}}),
                  "");
    }
    // Inserts one line of a service order; several calls with the same numero and different id
    // make an order of several lines. Values in `mas` take the place of the defaults of the same
    // name.
    void Orden(int numero, int id, const QString& estatus, const test::Valores& mas = {})
    {
        test::Valores v = {{"numero_orden", numero}, {"id_orden", id},
                           {"estatus_orden", estatus}, {"suc_cliente", "001"},
                           {"cod_articulo", "1001"}, {"cantidad_articulos", 1},
                           {"precio", 0}, {"folio_venta_recibe", numero}};
        // The default is removed before the new value is added, so that each column is named once
        // in the insert. With {"cod_articulo", "1005"} the pair for "1001" goes out and the new
        // one is appended.
        for (const auto& par : mas) {
            v.erase(std::remove_if(v.begin(), v.end(),
                                   [&](const auto& x) { return x.first == par.first; }),
                    v.end());
            v << par;
        }
        ASSERT_EQ(test::InsertaFila("ordenes_servicio", v), "");
        // The time of receipt comes from the server's clock, in a second statement. It matches by
        // order number, so adding a second line stamps the first one again and the whole order
        // shares one time.
        Ejecuta(QString("update ordenes_servicio set fecha_hora_recibe=now() where numero_orden=%1")
                    .arg(numero));
    }
    // Inserts a layaway's header for customer 5 of branch 001. Its articles and payments are added
    // separately, so a layaway can also be left without them.
    void Apartado(int numero, const QString& estatus, const test::Valores& mas = {})
    {
        test::Valores v = {{"num_apartado", numero}, {"estatus", estatus},
                           {"num_cliente", 5}, {"sucursal_cliente", "001"}};
        // Unlike in Orden, the extra values are simply appended. They must name columns that are
        // not among the defaults above, or the insert would name a column twice.
        v += mas;
        ASSERT_EQ(test::InsertaFila("apartados_maestro", v), "");
        Ejecuta(QString("update apartados_maestro set fecha_hora_recibe=now() where num_apartado=%1")
                    .arg(numero));
    }
    // The article is always 1001 and the total is derived from quantity and price, so a price of 0
    // gives a line whose total is 0.
    void ArticuloApartado(int numero, int id, double cantidad, double precio)
    {
        ASSERT_EQ(test::InsertaFila("apartados_articulos",
                                    {{"num_apartado", numero}, {"id_apartado", id},
                                     {"cantidad", cantidad}, {"cod_articulo", "1001"},
                                     {"precio", precio}, {"total", cantidad * precio}}),
                  "");
    }
    // Selects in the dialog the way the user does it: Enter in the box.
    static void Enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
};

// --- counter sales ------------------------------------------------------------------------

TEST_F(BuscaDocumentos, ACounterSaleToChargeIsListedAndSelectedWithItsLines)
{
    Mostrador(7, "P");
    // One line by article and one by department: both kinds have to be loaded when the sale is
    // selected, which the count of 2 at the end checks.
    LineaMostrador(7, 1, "1001", "", 2, 10);
    LineaMostrador(7, 2, "", "01", 1, 5);
    // Its status is not "P", so it stays out of "Por cobrar" and shows up under "Todas".
    Mostrador(6, "T");
    Mostrador(5, "P", 9);   // before "Desde"
    Script script;
    // The steps are queued before the browser is called, because the call does not return until
    // its modal dialog closes. They run while the dialog is open.
    script.Modal([&](QDialog& d) {
        auto& f = Forma<TFrmBuscaMostrador>(d);
        EXPECT_EQ(f.windowTitle(), "Búsqueda de Ventas de Mostrador");
        EXPECT_EQ(f.cmbEstatus->currentText(), "Por cobrar");
        EXPECT_EQ(f.lblBuscar->text(), QString::fromUtf8("Buscar por No.Operación"));
        // The range opens as today and the five days before it, which is why the sale of nine days
        // ago is not listed in any status.
        EXPECT_EQ(f.dtpHasta->date().addDays(-5), f.dtpDesde->date());
        EXPECT_EQ(Columna(*f.Lista, "numero_operacion"), QStringList({"7"}));
        // a quote typed in the box is a value to look for, never SQL
        QTest::keyClicks(f.edtBuscar, "7'");
        // Both checks are needed: open and empty means that the search ran and found nothing,
        // while a statement the server rejected could also look like an empty list to Columna.
        EXPECT_TRUE(f.Lista->Active());
        EXPECT_TRUE(f.Lista->IsEmpty());
        f.edtBuscar->clear();
        QTest::keyClicks(f.edtBuscar, "7");
        EXPECT_EQ(Columna(*f.Lista, "numero_operacion"), QStringList({"7"}));
        f.cmbEstatus->setCurrentText("Todas");
        // Both sales appear, highest number first, although "7" had been typed before the status
        // changed: the earlier search no longer narrows the list.
        EXPECT_EQ(Columna(*f.Lista, "numero_operacion"), QStringList({"7", "6"}));
        // the fifth column's title: the number searched, the other direction
        f.TituloClick(4);
        EXPECT_EQ(f.ColumnaBusqueda, 0);
        EXPECT_EQ(Columna(*f.Lista, "numero_operacion"), QStringList({"6", "7"}));
        // Leaves sale 7 as the sole row again, so that the Enter further down can choose no other.
        f.cmbEstatus->setCurrentText("Por cobrar");
        // Down goes to the list, Esc comes back to the box
        f.edtBuscar->setFocus();
        QTest::keyClick(f.edtBuscar, Qt::Key_Down);
        // The form's own focusWidget() is asked and not the application's, because it gives the
        // form's focus child even when the window is not the active one.
        EXPECT_EQ(f.focusWidget(), f.GridLista);
        QTest::keyClick(f.GridLista, Qt::Key_Escape);
        EXPECT_EQ(f.focusWidget(), f.edtBuscar);
        EXPECT_TRUE(f.isVisible());
        Enter(f.edtBuscar);
        return ui::testing::DialogResult;
    });
    // Starts at a value no sale has, so the 7 checked below must have been written by the browser.
    int numero = -1;
    EXPECT_TRUE(BuscaVentaMostrador(numero));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(numero, 7);
    // A successful return means more than a number: the sale's header and lines are already open
    // in the shared data module for the caller to use.
    EXPECT_EQ(Columna(*venta->DataMostradorMaestro, "numero_operacion"), QStringList({"7"}));
    EXPECT_EQ(venta->DataMostradorDetalle->RecordCount(), 2);
}

TEST_F(BuscaDocumentos, ACounterSaleThatCannotBeOpenedKeepsTheDialogOpen)
{
    // The sale can be listed but not opened. The test meets two refusals in turn, a number that is
    // not there and a sale without lines, and then leaves with Esc from the box.
    Mostrador(8, "P");   // no lines
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma<TFrmBuscaMostrador>(d);
        f.cmbEstatus->setCurrentText("Canceladas");   // an empty list
        f.edtBuscar->setFocus();
        QTest::keyClicks(f.edtBuscar, "99");
        Enter(f.edtBuscar);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.edtBuscar->text(), "99");   // kept for the cashier to mend
        f.edtBuscar->clear();
        f.cmbEstatus->setCurrentText("Por cobrar");
        // Down goes to the list, Esc comes back to the box
        f.edtBuscar->setFocus();
        QTest::keyClick(f.edtBuscar, Qt::Key_Down);
        EXPECT_EQ(f.focusWidget(), f.GridLista);
        QTest::keyClick(f.GridLista, Qt::Key_Escape);
        EXPECT_EQ(f.focusWidget(), f.edtBuscar);
        EXPECT_TRUE(f.isVisible());
        Enter(f.edtBuscar);
        EXPECT_TRUE(f.isVisible());
        f.edtBuscar->setFocus();
        QTest::keyClick(f.edtBuscar, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    // Answers for the two notices. They open while the steps above are still running, one for each
    // refused Enter, and are queued in the order in which they appear.
    script.Modal(1).Modal(1);
    int numero = -1;
    EXPECT_FALSE(BuscaVentaMostrador(numero));
    // Leaving without a choice writes 0 over the -1, so the caller's variable does not keep its
    // old value.
    EXPECT_EQ(numero, 0);
    EXPECT_EQ(Avisos(script), QStringList({"Operación de mostrador 99 no existente",
                                           "Operación de mostrador 8 no tiene artículos"}));
}

// A number no document holds, typed into a picker's search and confirmed
// by Enter: the picker says so and keeps it in the box, selected, with the
// list as that search shows it, for the cashier to type over it.
TEST_F(BuscaDocumentos, ANumberNotFoundStaysInTheSearchBoxSelected)
{
    Operacion("APA", "A", "S");
    // One document of each kind exists within reach of its browser. An empty list after typing
    // "99" then proves that the search filtered it out, not that the table had nothing to show.
    Mostrador(7, "P");
    Orden(21, 1, "R");
    Apartado(5, "P");
    // The three browsers share one signature, so a plain function pointer is enough to run the
    // same steps over each of them.
    struct Caso {
        const char* nombre;
        bool (*busca)(int&);
        const char* aviso;
    };
    const Caso casos[] = {
        {"mostrador", BuscaVentaMostrador, "Operación de mostrador 99 no existente"},
        {"ordenes", BuscaOrdenServicio, "Orden de servicio 99 no existente"},
        {"apartados", BuscaApartado, "Apartado 99 no existente"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The dialog's state is copied into locals while it is open and compared after the browser
        // has returned, when its widgets can no longer be relied on.
        QString texto, seleccion;
        bool abierta = false, enLaCaja = false, listaVacia = false;
        Script script;
        script.Modal([&](QDialog& d) {
            // Cast to the base the three forms share, since the same steps serve them all. With
            // another dialog the steps end at once and the checks below fail on the untouched
            // values.
            auto* f = dynamic_cast<TFrmBuscaDocumentosBase*>(&d);
            if (!f)
                return 0;
            f->edtBuscar->setFocus();
            QTest::keyClicks(f->edtBuscar, "99");
            Enter(f->edtBuscar);
            texto = f->edtBuscar->text();
            // The selection must cover the whole text: with "99" selected a typed 7 replaces it,
            // and without the selection the box would read "997".
            seleccion = f->edtBuscar->selectedText();
            abierta = f->isVisible();
            enLaCaja = f->focusWidget() == f->edtBuscar;
            listaVacia = f->Lista->IsEmpty();
            return 0;
        });
        script.Modal(1);   // the notice
        int numero = -1;
        EXPECT_FALSE(c.busca(numero));
        EXPECT_EQ(Avisos(script), QStringList({QString::fromUtf8(c.aviso)}));
        EXPECT_TRUE(abierta);
        EXPECT_EQ(texto, "99");
        EXPECT_EQ(seleccion, "99");
        EXPECT_TRUE(enLaCaja);
        EXPECT_TRUE(listaVacia);
    }
}

TEST_F(BuscaDocumentos, TheReportsProgramOnlyBrowsesCounterSales)
{
    // Set before the browser is opened, over the value from SetUp. The sale has a line and could
    // be charged, so the module is what prevents accepting it.
    gModulo = "REPORTES";
    Mostrador(7, "P");
    LineaMostrador(7, 1, "1001", "", 1, 10);
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma<TFrmBuscaMostrador>(d);
        EXPECT_FALSE(f.BtnAceptar->isEnabled());
        Enter(f.edtBuscar);
        EXPECT_TRUE(f.isVisible());
        QTest::keyClick(f.edtBuscar, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    int numero = -1;
    EXPECT_FALSE(BuscaVentaMostrador(numero));
    // The Enter is ignored silently: no notice tells the user that the sale cannot be taken.
    EXPECT_TRUE(Avisos(script).isEmpty());
}

TEST_F(BuscaDocumentos, TheScannedReceiptPutsItsNumberIntoTheBox)
{
    // A pseudo-terminal stands in for the serial port: what the test writes to its master end
    // arrives at the form as a reading. It must be set up before the dialog is created, which is
    // when the form is expected to have its port.
    test::Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    test::EscanerEn(pty);
    Script script;
    script.Modal([&](QDialog& d) -> int {
        auto& f = Forma<TFrmBuscaMostrador>(d);
        EXPECT_NE(f.ComPortAnyPlaceIBM, nullptr);
        f.edtBuscar->setFocus();
        // Of the thirteen digits the box receives "123": the leading 24, the zeros after it and
        // the last digit, 5, are not part of the number. The line ending closes the reading.
        const QByteArray codigo = "2400000001235\r\n";
        EXPECT_EQ(::write(pty.master, codigo.constData(), codigo.size()), codigo.size());
        // The reading arrives through the event loop, so the test keeps it running for up to three
        // seconds and goes on as soon as the box has the number.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.edtBuscar->text() == "123"; }, 3000))
            << f.edtBuscar->text().toStdString();
        return 0;
    });
    int numero = 0;
    BuscaVentaMostrador(numero);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The port's name is global and the pseudo-terminal ends with this test; a later dialog must
    // not try to open it.
    gPuertoScaner.clear();
}

TEST_F(BuscaDocumentos, ARecoveredCounterSaleIsTakenOnlyOnce)
{
    Operacion("COB", "V", "S");
    // The sale's second line is by department 01, which has to exist to be recovered. It is added
    // when it is missing, so that a row already there is not inserted twice.
    if (Valor("select count(*) from categorias_maestro where cod_definicion='1' and cod_categoria='01'")
            .toInt() == 0)
        Ejecuta("insert into categorias_maestro (cod_definicion, cod_categoria, descripcion)"
                " values ('1','01','DEPTO UNO')");
    Mostrador(7, "P");
    LineaMostrador(7, 1, "1001", "", 2, 10);
    LineaMostrador(7, 2, "", "01", 1, 5);
    {
        // The block ends the first script before the second one is made, so each answers the
        // dialogs of its own recovery.
        Script script;
        script.Modal([&](QDialog& d) {
            auto& f = Forma<TFrmBuscaMostrador>(d);
            Enter(f.edtBuscar);
            return ui::testing::DialogResult;
        });
        RecuperaVentaMostrador(0, nullptr);
        EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
    }
    data::DataSet& g = *venta->DataGridVenta;
    // Every line of the grid remembers where it came from: both carry type "S" and the sale's
    // number, the department line included.
    EXPECT_EQ(Columna(g, "Tipo_recuperado"), QStringList({"S", "S"}));
    EXPECT_EQ(Columna(g, "Folio_recuperado"), QStringList({"7", "7"}));
    Script script;
    script.Modal([&](QDialog& d) {
        Enter(Forma<TFrmBuscaMostrador>(d).edtBuscar);
        return ui::testing::DialogResult;
    });
    // The browser still offers sale 7 the second time; this answers the notice that refuses it.
    script.Modal(1);
    RecuperaVentaMostrador(0, nullptr);
    EXPECT_EQ(Avisos(script), QStringList({"Venta de mostrador 7 ya recuperada"}));
}

TEST_F(BuscaDocumentos, TheCounterSaleListingPrintsTheSelectedSalesWithTheMissingDays)
{
    // Two sales of today, one of yesterday and one with a department line alone. The listing is
    // first asked for two selected sales and then for the whole range.
    Mostrador(7, "P");
    LineaMostrador(7, 1, "1001", "", 2, 10);
    Mostrador(9, "P");
    LineaMostrador(9, 1, "1001", "", 1, 4);
    Mostrador(11, "P", 1);
    LineaMostrador(11, 1, "1001", "", 3, 1);
    Mostrador(12, "P");   // departments only: never in the listing
    LineaMostrador(12, 1, "", "01", 1, 5);
    gNombreSucursal = "CENTRO";
    Script script;
    QString texto;
    QStringList grupos;
    script.Modal([&](QDialog& d) -> int {
        auto& f = Forma<TFrmBuscaMostrador>(d);
        EXPECT_EQ(Columna(*f.Lista, "numero_operacion"), QStringList({"12", "11", "9", "7"}));
        QItemSelectionModel& s = *f.GridLista->selectionModel();
        s.clearSelection();
        // The list runs from the highest number down, 12, 11, 9, 7, so rows 2 and 3 are sales 9
        // and 7. The earlier selection is cleared first so that they are the whole choice.
        for (int fila : {2, 3})
            s.select(f.GridLista->model()->index(fila, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(f.edtBuscar, Qt::Key_F8);
        // Taken at once, because the next F8 may replace the global listing.
        texto = report::TextOf(gUltimoListado);
        grupos = Grupos("Operacion");
        // none of the range in a status without sales
        f.cmbEstatus->setCurrentText("Canceladas");
        QTest::keyClick(f.edtBuscar, Qt::Key_F8);
        return 0;
    });
    script.Modal(0);   // the preview
    script.Modal(1);   // nothing to print
    int numero = 0;
    BuscaVentaMostrador(numero);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The selected sales print in ascending order, although the list on the screen is descending.
    EXPECT_EQ(grupos, QStringList({"7", "9"}));
    EXPECT_TRUE(texto.contains("Listado de ventas de mostrador")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("TOTAL GENERAL"));
    EXPECT_TRUE(texto.contains("Sucursal: CENTRO"));
    // The range covers six days and the sales are of today and yesterday, so there are days
    // without any sale to report.
    EXPECT_TRUE(texto.contains("Sucursal 001:")) << "missing days of the range";
    EXPECT_TRUE(texto.contains("Por Cobrar"));
    EXPECT_EQ(Avisos(script), QStringList({"No hay ventas de mostrador a reportar"}));

    // with nothing selected the whole range prints, departments still left out
    TParametrosListado p;
    // The same range the dialog opens with, built by hand because the listing is called here
    // without the dialog.
    p.Desde = QDate::currentDate().addDays(-5);
    p.Hasta = QDate::currentDate();
    Script vista;
    vista.Modal(0);
    ASSERT_TRUE(ListadoVentasMostrador(p, {}));
    // An empty selection stands for the whole range, so sale 11 of yesterday is now included. Sale
    // 12 is still left out, as it has no line by article.
    EXPECT_EQ(Grupos("Operacion"), QStringList({"7", "9", "11"}));
}

// The row the cursor stands on is not a choice: a click prints the whole
// range; one sale picked with Ctrl prints that sale alone.
TEST_F(BuscaDocumentos, OneCounterSalePickedWithCtrlPrintsAlone)
{
    Mostrador(7, "P");
    LineaMostrador(7, 1, "1001", "", 2, 10);
    Mostrador(9, "P");
    LineaMostrador(9, 1, "1001", "", 1, 4);
    Script script;
    QStringList impresos;
    script.Modal([&](QDialog& d) -> int {
        auto& f = Forma<TFrmBuscaMostrador>(d);
        EXPECT_EQ(Columna(*f.Lista, "numero_operacion"), QStringList({"9", "7"}));
        QWidget* filas = f.GridLista->viewport();
        // The centre is in the viewport's coordinates, and that is why the clicks go to the
        // viewport and not to the table view itself.
        const auto centro = [&](int fila) {
            return f.GridLista->visualRect(f.GridLista->model()->index(fila, 0)).center();
        };
        QTest::mouseClick(filas, Qt::LeftButton, Qt::NoModifier, centro(0));
        QTest::keyClick(f.GridLista, Qt::Key_F8);
        impresos << Grupos("Operacion").join(",");
        // With row 0 selected by the plain click, Ctrl adds row 1 and a second Ctrl click takes
        // row 0 off again. Sale 7 is left selected while the cursor stands on sale 9, so the
        // listing must follow the selection and not the cursor.
        QTest::mouseClick(filas, Qt::LeftButton, Qt::ControlModifier, centro(1));
        QTest::mouseClick(filas, Qt::LeftButton, Qt::ControlModifier, centro(0));
        QTest::keyClick(f.GridLista, Qt::Key_F8);
        // Each listing is joined into one string as soon as it is printed, giving "7,9" for the
        // whole range and "7" for the picked sale.
        impresos << Grupos("Operacion").join(",");
        return 0;
    });
    script.Modal(0);   // the previews
    script.Modal(0);
    int numero = 0;
    BuscaVentaMostrador(numero);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(impresos, QStringList({"7,9", "7"}));
}

TEST_F(BuscaDocumentos, TheMissingDaysStatementFollowsTheDatabaseKind)
{
    // The second argument is the tail of the statement and brings its own leading space. The test
    // database is of the kind that formats dates with DATE_FORMAT, so the other form, with
    // convert, must not appear.
    const QString sql = SentenciaDiasFaltantes("fecha_hora_recibe", " from apartados_maestro");
    EXPECT_TRUE(sql.contains("DATE_FORMAT(fecha_hora_recibe,'%Y/%m/%d') fecha")) << sql.toStdString();
    EXPECT_FALSE(sql.contains("convert"));
}

// --- service orders -----------------------------------------------------------------------

TEST_F(BuscaDocumentos, CancelledAndDeliveredOrdersAreNeverListed)
{
    // One order in each of four statuses: "D" and "R" are listed and "C" and "E" are not. Just one
    // has an alternate number, so a search by it has a single answer.
    Orden(21, 1, "D");
    Orden(22, 1, "C");
    Orden(23, 1, "E");
    Orden(24, 1, "R", {{"numero_alterno", "ALT-9"}});
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma<TFrmBuscaOrdenes>(d);
        EXPECT_EQ(f.windowTitle(), "Búsqueda de Ordenes de Servicio");
        EXPECT_EQ(Columna(*f.Lista, "numero_orden"), QStringList({"24", "21"}));
        // F2: the alternate number is searched
        QTest::keyClick(f.edtBuscar, Qt::Key_F2);
        EXPECT_EQ(f.lblBuscar->text(), "Buscar por No. Alterno");
        QTest::keyClicks(f.edtBuscar, "ALT");
        EXPECT_EQ(Columna(*f.Lista, "numero_orden"), QStringList({"24"}));
        // Added to what is already there, so the box reads "ALTX". "ALT" finds "ALT-9" by its
        // beginning, and one letter more finds nothing.
        QTest::keyClicks(f.edtBuscar, "X");
        EXPECT_TRUE(f.Lista->IsEmpty());
        f.edtBuscar->clear();
        QTest::keyClick(f.edtBuscar, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_EQ(f.lblBuscar->text(), QString::fromUtf8("Buscar por Número Orden"));
        QTest::keyClicks(f.edtBuscar, "99");
        Enter(f.edtBuscar);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.edtBuscar->text(), "99");
        EXPECT_TRUE(f.Lista->IsEmpty());   // as "99" finds them
        // The refused "99" is still selected, so the typed digits replace it and the box reads
        // "21", not "9921".
        QTest::keyClicks(f.edtBuscar, "21");   // typed over the selected search
        Enter(f.edtBuscar);
        return ui::testing::DialogResult;
    });
    script.Modal(1);
    int numero = 0;
    EXPECT_TRUE(BuscaOrdenServicio(numero));
    EXPECT_EQ(Avisos(script), QStringList({"Orden de servicio 99 no existente"}));
    EXPECT_EQ(numero, 21);
    EXPECT_EQ(Columna(*venta->DataOrdenes, "numero_orden"), QStringList({"21"}));
}

// Checks the calculation alone, without database or dialog. The lines of an order are added up and
// divided by the quantity of its main line, the one with id 1, and the minimum comes in when that
// line has nothing to charge.
TEST(CobroMinimo, MainLinesArePricedFromTheirOrdersWithTheMinimumCharge)
{
    struct Caso {
        const char* nombre;
        bool unica;
        // Each line is written as order, line id, quantity, line total and minimum charge. The
        // fourth value is already a total: in the kit case 20 + 15 + 6 = 41 over a main quantity
        // of 2 gives 20.5. In the case of several orders, order 1 gives (30 + 6) / 2 = 18, and
        // order 2 gives 40 of minimum plus 10 of its component, 50. Its lines come mixed, with the
        // component before the main line, so they are grouped by order number and not by position.
        QList<TRenglonOrden> renglones;
        QList<double> precios;
        QList<bool> minimos;
    } casos[] = {
        {"price 0, no counting component, minimum 50", true, {{1, 1, 1, 0, 50}}, {50}, {true}},
        {"quantity 0 is priced as 1", true, {{1, 1, 0, 30, 0}}, {30}, {false}},
        {"kit 'U': sum of the line totals over the main quantity", true,
         {{1, 1, 2, 20, 0}, {1, 2, 1, 15, 0}, {1, 3, 3, 6, 0}}, {20.5}, {false}},
        {"a priced order keeps its own price over the minimum", true, {{1, 1, 1, 80, 50}}, {80}, {false}},
        {"nothing to charge and no minimum", true, {{1, 1, 1, 0, 0}}, {0}, {false}},
        {"several orders, each from its own lines", false,
         {{1, 1, 2, 30, 0}, {2, 2, 1, 10, 0}, {2, 1, 1, 0, 40}, {1, 2, 1, 6, 0}},
         {18, 50}, {false, true}},
        {"rounded to the decimals", true, {{1, 1, 3, 10, 0}}, {3.33}, {false}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The last argument is the number of decimals: 10 over 3 gives 3.33.
        const QList<TPrecioOrden> r = CalculaCobroMinimo(c.renglones, c.unica, 2);
        // Fatal on purpose, since the loop below indexes both lists by the size of the result.
        ASSERT_EQ(r.size(), c.precios.size());
        for (int i = 0; i < r.size(); ++i) {
            EXPECT_DOUBLE_EQ(r[i].Precio, c.precios[i]);
            EXPECT_EQ(r[i].Minimo, c.minimos[i]);
            // Holds for the case with quantity 0 as well: it is reported as the quantity used for
            // the division.
            EXPECT_GT(r[i].Cantidad, 0);
        }
    }
    // The notice writes its amount with this global format, so it is set before the texts are
    // compared.
    gFormatoMoneda = "$#,##0.00";
    TPrecioOrden p;
    p.NumeroOrden = 12;
    p.CobroMinimo = 50;
    // With a single order the notice leaves out the number; with several it has to say which order
    // it means.
    EXPECT_EQ(AvisoCobroMinimo(p, true), "Se asignará un cobro mínimo de $50.00");
    EXPECT_EQ(AvisoCobroMinimo(p, false), "Se asignará un cobro mínimo de $50.00 a la orden 12");
}

TEST_F(BuscaDocumentos, FinishingAnOrderGuardsItsPricesAndChargesTheMinimum)
{
    // The article has a minimum of 50 and no components, so the order's own line is all there is
    // to charge.
    Ejecuta("update articulos_maestro set cobro_minimo=50, tiene_componentes='N' where cod_articulo='1001'");
    Ejecuta("update generales set limite_precio_inferior=1, limite_precio_superior=100");
    ASSERT_TRUE(dm->CargaGenerales());
    Orden(31, 1, "D", {{"precio", 0}});
    // The order has to be open in the data module first, because PideTerminaOrdenes works on the
    // orders opened there and receives no number.
    ASSERT_TRUE(venta->AbreOrdenesServicio("31", " DESC", 0));
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma<TfrmTerminaOrdenes>(d);
        EXPECT_EQ(f.windowTitle(), "Terminación de Orden de Servicio 31");
        data::DataSet& t = *venta->DataTerminaOrden;
        EXPECT_EQ(t.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(t.FieldByName("CobroMinimo").AsFloat(), 50);
        // from 0 the price changes without authorisation
        t.Edit();
        t.FieldByName("Precio").SetAsFloat(20);
        EXPECT_TRUE(t.Post());
        // a non-zero price outside the limits goes back with "Precio invalido"
        t.Edit();
        // 500 is over the upper limit of 100. The notice opens during Post, and afterwards the
        // field is back at 20, the last price accepted.
        t.FieldByName("Precio").SetAsFloat(500);
        t.Post();
        EXPECT_DOUBLE_EQ(t.FieldByName("Precio").AsFloat(), 20);
        // Enter on the grid does not close: only "&Aceptar" does
        f.dbgOrdenes->setFocus();
        // Stands for the Enter that would accept a dialog. With the focus in the grid it must not
        // close the form, or the user would finish the order while still editing; with the focus
        // on the button the same order closes it.
        f.accept();
        EXPECT_TRUE(f.isVisible());
        f.btnAceptar->setFocus();
        f.btnAceptar->click();
        return ui::testing::DialogResult;
    });
    script.Modal(1);   // "Precio invalido"
    EXPECT_TRUE(PideTerminaOrdenes(true));
    EXPECT_EQ(Avisos(script), QStringList({"Precio invalido"}));
    // The prices stay in the dataset after the dialog has closed, which is where the caller finds
    // them.
    EXPECT_DOUBLE_EQ(venta->DataTerminaOrden->FieldByName("Precio").AsFloat(), 20);

    // nothing to charge: the minimum, and its notice that does not wait
    Script otro;
    otro.Modal([&](QDialog& d) {
        auto& f = Forma<TfrmTerminaOrdenes>(d);
        f.btnAceptar->setFocus();
        f.btnAceptar->click();
        return ui::testing::DialogResult;
    });
    // The second run starts again from the order's stored price of 0 and not from the 20 agreed
    // before. That is why the minimum of 50 applies.
    EXPECT_TRUE(PideTerminaOrdenes(true));
    EXPECT_DOUBLE_EQ(venta->DataTerminaOrden->FieldByName("Precio").AsFloat(), 50);
    QString aviso;
    // The notice is not modal, so no script step answers it. It is looked for among the top-level
    // windows and closed here, so that it does not stay open for the next test.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FrmAvisoCobroMinimo" && w->isVisible()) {
            aviso = w->findChild<QLabel*>("lblAviso")->text();
            w->close();
        }
    EXPECT_TRUE(aviso.startsWith("Se asignará un cobro mínimo de ")) << aviso.toStdString();
}

// --- layaways -----------------------------------------------------------------------------

TEST_F(BuscaDocumentos, OnlyAnOpenLayawayWithArticlesIsLoaded)
{
    Operacion("APA", "A", "S");
    Cliente(5);
    // The sale starts without a customer, so the 5 checked at the end must have come from the
    // layaway.
    Encabezado({{"NumeroCliente", 0}});
    Apartado(3, "G");
    Apartado(4, "C");
    Apartado(5, "P");
    Apartado(6, "P", {{"cod_vendedor", "03"}, {"descuento_fin_venta", 2.5}});
    // Layaways 3 and 4 do have an article, so that their status is the one reason to refuse them.
    // Layaway 5 is open and has none.
    ArticuloApartado(3, 1, 1, 10);
    ArticuloApartado(4, 1, 1, 10);
    ArticuloApartado(6, 1, 2, 15);
    ArticuloApartado(6, 2, 1, 0);   // total 0: not loaded
    // The whole part of each amount serves as payment id, giving 40 and 5, which keeps the two
    // rows apart. Together they make the 45.50 expected as already paid.
    for (double importe : {40.0, 5.5})
        ASSERT_EQ(test::InsertaFila("apartados_pagos",
                                    {{"num_apartado", 6}, {"cod_pago", "EFE"},
                                     {"id_pago", int(importe)}, {"importe_pago", importe}}),
                  "");
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma<TFrmBuscaApartados>(d);
        EXPECT_TRUE(f.btnNuevo->isEnabled());
        // Each refusal shows its notice and leaves the dialog open, so the next number can be
        // tried in the same browser.
        for (const char* n : {"3", "4", "5"}) {
            f.FijaBusqueda(n);
            Enter(f.edtBuscar);
            EXPECT_TRUE(f.isVisible());
        }
        f.FijaBusqueda("6");
        Enter(f.edtBuscar);
        return ui::testing::DialogResult;
    });
    script.Modal(1).Modal(1).Modal(1);
    int numero = 0;
    ASSERT_TRUE(BuscaApartado(numero)) << script.Report().toStdString();
    EXPECT_EQ(numero, 6);
    EXPECT_EQ(Avisos(script), QStringList({"Apartado 3 ya fue Pagado", "Apartado 4 ya fue Cancelado",
                                           "Apartado 5 no tiene artículos"}));
    EXPECT_EQ(gFolioApartadoRecuperado, 6);
    data::DataSet& g = *venta->DataGridVenta;
    // A single entry: the second article, with total 0, did not reach the grid.
    EXPECT_EQ(Columna(g, "Tipo_recuperado"), QStringList({"A"}));
    EXPECT_EQ(Columna(g, "Folio_recuperado"), QStringList({"6"}));
    data::DataSet& v = *venta->DataVenta;
    EXPECT_DOUBLE_EQ(v.FieldByName("AnticipoPagado").AsFloat(), 45.5);
    EXPECT_EQ(v.FieldByName("NumeroCliente").AsInteger(), 5);
    EXPECT_DOUBLE_EQ(v.FieldByName("DescuentoFinVenta").AsFloat(), 2.5);
    EXPECT_EQ(v.FieldByName("CodigoVendedor").AsString().trimmed(), "03");
}

TEST_F(BuscaDocumentos, ANewLayawayNeverTakesTheNumberLeftInTheBox)
{
    Operacion("APA", "A", "S");
    Apartado(6, "P");
    Cliente(5);
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma<TFrmBuscaApartados>(d);
        // The number of an existing layaway is left in the box on purpose: asking for a new one
        // must not end up opening it.
        f.FijaBusqueda("6");
        QTest::keyClick(f.edtBuscar, Qt::Key_F8);
        return ui::testing::DialogResult;
    });
    // F8 asks for the new layaway's customer: 5 is chosen
    script.Modal([&](QDialog& d) {
        auto& p = dynamic_cast<TFrmPideCliente&>(d);
        // The first Enter runs the search from the box and the second, in the grid, takes the
        // customer found.
        p.edtBuscar->setText("5");
        QTest::keyClick(p.edtBuscar, Qt::Key_Return);
        QTest::keyClick(p.GridClientes, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    int numero = -1;
    EXPECT_TRUE(BuscaApartado(numero)) << script.Report().toStdString();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // Success together with 0 means a new layaway. A cancelled browse also leaves 0, so a caller
    // has to look at the returned value before the number.
    EXPECT_EQ(numero, 0);
    EXPECT_EQ(gFolioApartadoRecuperado, 0);

    // a return operation offers no new layaway
    Operacion("DAP", "A", "E");
    Script devolucion;
    devolucion.Modal([&](QDialog& d) {
        auto& f = Forma<TFrmBuscaApartados>(d);
        EXPECT_FALSE(f.btnNuevo->isEnabled());
        // The key must be as dead as the button: no customer dialog is queued in this script, and
        // the browser is expected to stay open.
        QTest::keyClick(f.edtBuscar, Qt::Key_F8);
        EXPECT_TRUE(f.isVisible());
        return 0;
    });
    EXPECT_FALSE(BuscaApartado(numero));
}

// The number typed into the box is read as a shop writes it: "1,250" is
// layaway 1250 (it was "no existente"); "12,5" is no number.
TEST_F(BuscaDocumentos, ALayawayNumberTypedWithItsThousandsIsLoaded)
{
    Operacion("APA", "A", "S");
    Cliente(5);
    Apartado(1250, "P");
    ArticuloApartado(1250, 1, 1, 10);
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma<TFrmBuscaApartados>(d);
        f.edtBuscar->setFocus();
        // The comma is not followed by three digits, so it does not separate thousands. The text
        // is refused and the notice quotes it as typed.
        QTest::keyClicks(f.edtBuscar, "12,5");
        Enter(f.edtBuscar);
        EXPECT_TRUE(f.isVisible());
        f.edtBuscar->clear();
        QTest::keyClicks(f.edtBuscar, "1,250");
        Enter(f.edtBuscar);
        return ui::testing::DialogResult;
    });
    script.Modal(1);
    int numero = 0;
    ASSERT_TRUE(BuscaApartado(numero)) << script.Report().toStdString();
    EXPECT_EQ(numero, 1250);
    EXPECT_EQ(Avisos(script), QStringList({"Apartado 12,5 no existente"}));
    EXPECT_EQ(gFolioApartadoRecuperado, 1250);
}

// The pop-up menu names the keys of its entries.
TEST_F(BuscaDocumentos, TheLayawayMenuNamesItsKeys)
{
    TFrmBuscaApartados f;
    QStringList textos;
    // The form is built but not shown, for its menu entries are actions of the form itself. In a
    // Qt menu the text after the tab is drawn in the shortcut column.
    for (QAction* a : f.actions())
        textos << a->text();
    EXPECT_TRUE(textos.contains("Nuevo apartado\tF8")) << textos.join("|").toStdString();
    EXPECT_TRUE(textos.contains("Imprimir\tF9")) << textos.join("|").toStdString();
}

TEST_F(BuscaDocumentos, TheLayawayListingShowsEachBalance)
{
    Cliente(5);
    Apartado(6, "P");
    ArticuloApartado(6, 1, 2, 15);
    ASSERT_EQ(test::InsertaFila("apartados_pagos", {{"num_apartado", 6}, {"cod_pago", "EFE"},
                                                    {"id_pago", 1}, {"importe_pago", 12.0}}),
              "");
    TParametrosListado p;
    p.Desde = QDate::currentDate().addDays(-5);
    p.Hasta = QDate::currentDate();
    p.TextoEstatus = "Por entregar";
    // A piece of SQL added to the listing's own conditions, hence the leading " and". TextoEstatus
    // is the wording that goes with it.
    p.CondicionEstatus = " and estatus='P'";
    {
        Script script;
        script.Modal(0);
        ASSERT_TRUE(ListadoApartados(p, {})) << script.Report().toStdString();
    }
    const QString texto = report::TextOf(gUltimoListado);
    EXPECT_TRUE(texto.contains("Listado de apartados")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Saldo"));
    // Two pieces at 15 make 30, and 30 less the single payment of 12 leaves 18.
    EXPECT_TRUE(texto.contains("18.00")) << "30.00 of articles less 12.00 paid";
    EXPECT_TRUE(texto.contains("5 CLIENTE 5"));
    // No layaway has this status: the listing gives a notice in place of the preview and returns
    // false.
    p.CondicionEstatus = " and estatus='C'";
    Script script;
    script.Modal(1);
    EXPECT_FALSE(ListadoApartados(p, {}));
    EXPECT_EQ(Avisos(script), QStringList({"No hay apartados a reportar"}));
}

// An order taken by an operation that adds the components it prints ('I'):
// they count, and so does its first line when its article is no kit; an
// article whose mark the seed left blank is none.
TEST_F(BuscaDocumentos, AnOrdersFirstLineOfNoKitCountsWhateverItsBlankMark)
{
    Ejecuta("update articulos_maestro set tiene_componentes='' where cod_articulo='1001'");
    // The order lines name this operation in opera_recibe, and through it the way of adding
    // components reaches the finishing dialog.
    Operacion("O33", "O", "N", {{"agrega_componentes_ordenes", "I"}});
    Orden(33, 1, "D", {{"opera_recibe", "O33"}});
    Orden(33, 2, "D", {{"opera_recibe", "O33"}, {"cod_articulo", "1005"}});
    ASSERT_TRUE(venta->AbreOrdenesServicio("33", " DESC", 0));
    Script script;
    QList<bool> suman;
    script.Modal([&](QDialog& d) {
        Forma<TfrmTerminaOrdenes>(d);
        data::DataSet& t = *venta->DataTerminaOrden;
        for (t.First(); !t.Eof(); t.Next())
            suman << t.FieldByName("SumaATotal").AsBoolean();
        // The dialog is left without accepting, as the marks have been read and no price needs to
        // be kept.
        return int(QDialog::Rejected);
    });
    PideTerminaOrdenes(true);
    // SetUp does not empty the table of operations, so the one made here is removed by the test
    // itself.
    Ejecuta("delete from movimientos_tipos where codigo_movimiento='O33'");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(gFormaSumarComponentesEnOrdenes, "I");
    // The first entry is the article with the blank mark and the second is the component line;
    // both count towards the total.
    EXPECT_EQ(suman, (QList<bool>{true, true}));
}

} // namespace
