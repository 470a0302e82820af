// The purchase suggestion, the offer orders and the offer chooser through
// the order harness, against the database.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <functional>
#include <gtest/gtest.h>

#include "backoffice/purchasing/CvnSeleccionaOferta.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/FaultInjection.h"
#include "platform/ui/DialogScript.h"
#include "Avisos.h"
#include "support/SentenciasServidor.h"
#include "support/corvanta/ArnesPedidos.h"

namespace {

using test::Exec;
using test::InsertaFila;
using test::Avisos;
using test::Valor;

// Run with the dialog filled, just before "Aceptar".
std::function<void()> gAntesDeAceptar;


// Fixture for the suggestion tests. A test seeds sales with Movimiento and offers with Oferta,
// opens an order with Nuevo, then calls Sugiere, which queues the dialog's answers in a script and
// runs the modal dialog. The outcome is read back through Lineas, Memo or a query on the database.
// SetUp pins the clock and neutralises stock and offers, so a test states just the rows that
// matter to it.
class Sugerencia : public test::ArnesPedidos {
protected:
    void SetUp() override
    {
        ArnesPedidos::SetUp();
        // Without dm the seeding below is skipped. estatus then stays null as well, and Memo must
        // not be called.
        if (!dm)
            return;
        // The fixed day ties several things together: it is the date Oferta stamps on its rows,
        // the default end of the period in Opciones, and the date in the name of the log file that
        // the failure test opens.
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 10), QTime(10, 0)); };
        estatus = std::make_unique<TfrmEstatusExportacion>();
        for (const char* t : {"importacion_ofertas", "importacion_descuentos"})
            ASSERT_EQ(Exec(QString("delete from ") + t), "");
        // Deleting before inserting lets the suppliers be created again when rows from an earlier
        // run are still there. Both must exist because the offers below name them.
        ASSERT_EQ(Exec("delete from provedores_maestro where cod_provedor in ('PRVB','PRVC')"), "");
        ASSERT_EQ(InsertaFila("provedores_maestro", {{"cod_provedor", "PRVB"}, {"nombre", "BETA"}}), "");
        ASSERT_EQ(InsertaFila("provedores_maestro", {{"cod_provedor", "PRVC"}, {"nombre", "GAMA"}}), "");
        // With point and maximum at 0, the reorder tests start from a neutral state and raise the
        // values of the rows they need. An article with negative stock still falls short of 0,
        // which PuntoDeReorden uses for E500.
        ASSERT_EQ(Exec("update articulos_existencias set reorden=0, maximo=0 where sucursal='001'"), "");
        ASSERT_EQ(Exec("update articulos_maestro set factor_udes_entrada=0, usa_bascula='N' where "
                       "cod_articulo in ('A100','A200','G600')"),
                  "");
        idMovimiento = 0;
    }
    void TearDown() override
    {
        // The fault goes first so that the statements of the base TearDown run normally. It may
        // also hold references to locals of the test body, which are gone by now.
        data::SetStatementFault({});
        // Tests that turn this global on leave it on, so it is put back here, even after an ASSERT
        // has ended the body early.
        gEsFarmacia = false;
        estatus.reset();
        Reloj = {};
        ArnesPedidos::TearDown();
    }

    // One movement of one line.
    void Movimiento(const QDateTime& fecha, const char* tipo, const QString& articulo,
                    const QString& a1, double cantidad)
    {
        // Header and detail share this number, which restarts at 1 in each test.
        ++idMovimiento;
        ASSERT_EQ(InsertaFila("movimientos_maestro", {{"id_movimiento", idMovimiento},
                                                       {"sucursal", "001"},
                                                       {"cod_movimiento", tipo},
                                                       {"fecha_hora_movim", fecha}}),
                  "");
        // The sign of cantidad is that of the stock: a sale is negative and a return positive. The
        // suggestion orders the opposite of the sum, so -5 and 2 give 3.
        ASSERT_EQ(InsertaFila("movimientos_detalle", {{"id_movimiento", idMovimiento},
                                                       {"sucursal", "001"},
                                                       {"id_articulo", 1},
                                                       {"codigo_articulo", articulo},
                                                       {"cod_atributo1", a1},
                                                       {"cantidad", cantidad}}),
                  "");
    }
    void Oferta(const char* articulo, const char* provedor, const char* tipo, double precio,
                int minima = 0, const char* sinCargo = "", int gratis = 0, int pedir = 0)
    {
        // The row is dated at midnight of the pinned day, which a test selects as "10/06/2024".
        // The normal price is the offer price plus 1, so 8.50 is stored with 9.50 beside it.
        ASSERT_EQ(InsertaFila("importacion_ofertas",
                              {{"fecha_oferta", QDateTime(QDate(2024, 6, 10), QTime(0, 0))},
                               {"cod_articulo", articulo},
                               {"cod_provedor", provedor},
                               {"tipo_oferta", tipo},
                               {"cantidad_minima", minima},
                               {"precio_farmacia", precio + 1},
                               {"precio_oferta", precio},
                               {"piezas_sin_cargo", gratis},
                               {"cod_articulo_sin_cargo", sinCargo},
                               {"cantidad_a_pedir", pedir}}),
                  "");
    }

    // The dialog's options: the articles from..to as one filter, then OK.
    struct Opciones {
        // 0 suggests from movements and 1 from the reorder point. Tests fill this struct with
        // designated initialisers, which must follow the declaration order of the fields, so a new
        // field has to be placed with that in mind.
        int forma = 0;
        QString desde = "A100", hasta = "A200";
        QDate fechaIni{2024, 6, 3};
        QTime horaIni{0, 0};
        QDate fechaFin{2024, 6, 10};
        // The run extends this end by a minute, to 00:00:58 of the next day;
        // ElFinDelPeriodoIncluyeElMinutoSiguiente checks both sides of that limit.
        QTime horaFin{23, 59, 58};
        bool sinMovimientos = false;
        bool sinTipos = false;
        QString diaOferta{};
        bool eligeOferta = false;
        bool cancela = false;   // Esc after the run instead of waiting
    };
    static void Llena(TfrmSugierePedido& f, const Opciones& o)
    {
        // The way of suggesting is set before the dates and boxes, so whatever its handler changes
        // in the dialog cannot overwrite the values given afterwards.
        f.rdgFormaSugerir->FijaItemIndex(o.forma);
        f.CambiaFormaSugerir();
        f.dtpFechaIni->setDate(o.fechaIni);
        f.DTPHoraIni->setTime(o.horaIni);
        f.dtpFechaFin->setDate(o.fechaFin);
        f.DTPHoraFin->setTime(o.horaFin);
        f.chbAgregaArticulosSinMovimientos->setChecked(o.sinMovimientos);
        if (o.sinTipos) {
            // Space toggles a box and fires its click handling, which setChecked does not do. Both
            // boxes must therefore be ticked when the dialog opens for this to clear them.
            for (QCheckBox* c : {f.cbxVentasDevoluciones, f.cbxEntradasSalidas}) {
                c->setFocus();
                QTest::keyClick(c, Qt::Key_Space);
            }
        }
        // findText gives -1 for a day that is not in the list, and the combo is then left without
        // a selection. A test with a mistyped day would thus run without offers instead of failing
        // here.
        f.cmbFechaOferta->setCurrentIndex(f.cmbFechaOferta->findText(o.diaOferta));
        f.chbElegirOferta->setChecked(o.eligeOferta);
        f.cbxTodoClasificacion->setFocus();
        QTest::keyClick(f.cbxTodoClasificacion, Qt::Key_Space);
        // The combo holds a key followed by a description. The word typed after the key is the
        // same for any article, since the range is taken from the key.
        f.cmbClasificacionIni->setEditText(o.desde + " ARTICULO");
        f.cmbClasificacionFin->setEditText(o.hasta + " ARTICULO");
        QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
        // The hook comes after all the filling, so a counter restarted in it leaves out the
        // statements spent on opening and preparing the dialog.
        if (gAntesDeAceptar)
            gAntesDeAceptar();
        QTest::mouseClick(f.BtnAceptar, Qt::LeftButton);
    }
    // F6 with the options; the notices answered. The modal result.
    int Sugiere(const Opciones& o, ui::testing::Script& script, int avisos = 0)
    {
        bool abierto = false;
        // The script answers modals in the order they open. If the dialog is still visible after
        // OK, returning 0 closes it as rejected; otherwise DialogResult keeps the result the
        // dialog set by itself.
        script.Modal([&](QDialog& d) {
            Llena(static_cast<TfrmSugierePedido&>(d), o);
            abierto = d.isVisible();
            return abierto ? 0 : ui::testing::DialogResult;
        });
        // Notices open while the click on OK is still being handled, that is, inside the first
        // modal, so their answers are queued behind it. avisos has to match the number of notices
        // expected.
        for (int i = 0; i < avisos; ++i)
            script.Modal(1);
        const int r = ArnesPedidos::Sugiere();
        // -1 cannot be mistaken for Rejected (0) or Accepted (1), so a test can tell a dialog that
        // refused to close from one that was cancelled.
        return abierto ? -1 : r;   // -1: still open after OK
    }

    // The order grid's lines: key and quantity.
    QList<QPair<QString, double>> Lineas()
    {
        // The walk leaves the cursor at the end of the set. A test that then reads another field
        // of a given line among several has to move there itself with First, Next or Last.
        QList<QPair<QString, double>> l;
        data::DataSet& g = *pedidos->DataGridPedido;
        for (g.First(); !g.Eof(); g.Next())
            l << qMakePair(g.FieldByName("Codigo").AsString().trimmed(),
                           g.FieldByName("Cantidad").AsFloat());
        return l;
    }
    QString Memo() const { return estatus->Memo1->toPlainText(); }

    std::unique_ptr<TfrmEstatusExportacion> estatus;
    int idMovimiento = 0;
};

using Lista = QList<QPair<QString, double>>;
// Noon of a day inside the default period of 3 to 10 June, far from both limits.
const QDateTime kDia(QDate(2024, 6, 5), QTime(12, 0));

// --- replenishment -----------------------------------------------------------------------

// With a filter in the list, Enter walks the dialog's controls one by one
// up to "Aceptar" without running the suggestion.
TEST_F(Sugerencia, EnterRecorreLosControlesHastaAceptar)
{
    QStringList recorrido;
    bool llego = false;
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TfrmSugierePedido&>(d);
        f.cbxTodoClasificacion->setFocus();
        QTest::keyClick(f.cbxTodoClasificacion, Qt::Key_Space);
        QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
        f.dtpFechaIni->setFocus();
        // The limit of 40 ends the walk if the focus goes round in a circle without reaching the
        // button.
        for (int i = 0; i < 40 && !f.BtnAceptar->hasFocus(); ++i) {
            QWidget* antes = QApplication::focusWidget();
            QTest::keyClick(antes, Qt::Key_Return);
            // Two ways to fail end the walk here: Enter closed the dialog, or the focus did not
            // move. The entry added to the list names the control where it stopped, and the failed
            // expectation prints it.
            if (!f.isVisible() || QApplication::focusWidget() == antes) {
                recorrido << QString("parado en %1 visible %2").arg(antes ? antes->objectName() : "-").arg(f.isVisible());
                break;
            }
            recorrido << QApplication::focusWidget()->objectName();
        }
        // Focus alone is not enough: the dialog must also still be open, since an Enter that
        // accepted it would have run the suggestion.
        llego = f.BtnAceptar->hasFocus() && f.isVisible();
        return 0;
    });
    ArnesPedidos::Sugiere();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(llego) << recorrido.join(", ").toStdString();
    // At least three stops are asked for, so a first Enter that jumped straight to the button
    // would not pass.
    EXPECT_GE(recorrido.size(), 3) << recorrido.join(", ").toStdString();
    EXPECT_EQ(pedidos->DataGridPedido->RecordCount() > 1, false);
}

// The order takes what was sold less what came back: A100 gives 5 - 2 = 3 and G600 gives 2 - 2 =
// 0, hence no line. E500 has only an entry of 4 and a TRS of -9; if TRS counted, 9 - 4 = 5 would
// be ordered.
TEST_F(Sugerencia, ReposicionSumaVentasYDevoluciones)
{
    Movimiento(kDia, "VTA", "A100", "", -5);
    Movimiento(kDia, "ENN", "A100", "", 2);
    Movimiento(kDia, "VTA", "G600", "", -2);   // returned in full: nothing
    Movimiento(kDia, "ENN", "G600", "", 2);
    Movimiento(kDia, "ENN", "E500", "", 4);    // an entry: nothing
    Movimiento(kDia, "TRS", "E500", "", -9);   // a type that moves nothing
    ASSERT_EQ(Exec("update generales set sugiere_costo_pedido='P'"), "");
    // The setting was changed straight in the table, so dm has to load it again before the run
    // uses it.
    dm->CargaGenerales();
    Nuevo("080", "PRV01");
    ui::testing::Script script;
    EXPECT_EQ(Sugiere({.hasta = "G600"}, script), QDialog::Accepted);
    EXPECT_EQ(Lineas(), (Lista{{"A100", 3}}));
    EXPECT_DOUBLE_EQ(pedidos->DataGridPedido->FieldByName("Precio").AsFloat(), 10.00);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Sales of two attributes of one article become a single line of 2 + 1 = 3, with the split kept in
// attribute rows tied to the line by IdAtributo. G600 is entered first so that a fixed id of 1
// would be noticed.
TEST_F(Sugerencia, ReposicionDeArticuloConAtributosGuardaSusRenglones)
{
    Movimiento(kDia, "VTA", "A200", "ROJ", -2);
    Movimiento(kDia, "VTA", "A200", "AZU", -1);
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("G600", 1, 5));   // a line before: the new one gets its own id
    ui::testing::Script script;
    EXPECT_EQ(Sugiere({}, script), QDialog::Accepted);
    EXPECT_EQ(Lineas(), (Lista{{"G600", 1}, {"A200", 3}}));
    data::DataSet& g = *pedidos->DataGridPedido;
    // Lineas has moved the cursor, and the suggested line is the last one, after G600.
    g.Last();
    const int id = g.FieldByName("IdAtributo").AsInteger();
    EXPECT_GT(id, 0);
    EXPECT_NE(id, 1);
    ASSERT_TRUE(Guarda());
    const QString donde = " from pedidos_atributos where id_pedido=" +
                          QString::number(pedidos->IdPedidoActual) + " and cod_articulo='A200'";
    EXPECT_EQ(Valor("select cantidad_pedida" + donde + " and cod_atributo1='ROJ'").toInt(), 2);
    EXPECT_EQ(Valor("select cantidad_pedida" + donde + " and cod_atributo1='AZU'").toInt(), 1);
    EXPECT_EQ(Valor("select count(*)" + donde).toInt(), 2);
    // Attribute rows must be stored under the number of the saved order; a row left with 0 would
    // belong to no order.
    EXPECT_EQ(Valor("select count(*) from pedidos_atributos where id_pedido=0").toInt(), 0);
}

// The end 23:59:58 of 10 June plus one minute is 00:00:58 of 11 June, and a sale at that very
// second counts. The one at 00:01:30 is too late and the one of 2 June is before the start, so 4
// is ordered and not 11, 24 or 31.
TEST_F(Sugerencia, ElFinDelPeriodoIncluyeElMinutoSiguiente)
{
    Movimiento(QDateTime(QDate(2024, 6, 11), QTime(0, 0, 58)), "VTA", "A100", "", -4);
    Movimiento(QDateTime(QDate(2024, 6, 11), QTime(0, 1, 30)), "VTA", "A100", "", -7);
    Movimiento(QDateTime(QDate(2024, 6, 2), QTime(23, 59, 59)), "VTA", "A100", "", -20);
    Nuevo("080", "PRV01");
    ui::testing::Script script;
    EXPECT_EQ(Sugiere({}, script), QDialog::Accepted);
    EXPECT_EQ(Lineas(), (Lista{{"A100", 4}}));
}

// A100 was typed by hand with quantity 1 before the run. The 5 sold neither add to that line nor
// create a second one; the article is listed in the memo instead, while G600 is ordered as usual.
TEST_F(Sugerencia, ArticuloYaPedidoVaAlMemo)
{
    Movimiento(kDia, "VTA", "A100", "", -5);
    Movimiento(kDia, "VTA", "G600", "", -1);
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 1, 10));
    ui::testing::Script script;
    EXPECT_EQ(Sugiere({.hasta = "G600"}, script), QDialog::Accepted);
    EXPECT_EQ(Lineas(), (Lista{{"A100", 1}, {"G600", 1}}));
    const QStringList memo = Memo().split('\n');
    ASSERT_GE(memo.size(), 3);
    EXPECT_EQ(memo[0], QString::fromUtf8("Artículos que no se procesaron porque ya estan incluidos "
                                         "en este pedido"));
    EXPECT_TRUE(memo[1].startsWith("A100                 ARTICULO A100")) << memo[1].toStdString();
    EXPECT_TRUE(memo.contains("Esc para salir"));
}

// Three runs on the same order, each ending with a notice and the dialog still open (-1). The
// first stops before any line is added. The second shows that a line from the movement pass stays
// although the run ends with a message.
TEST_F(Sugerencia, MensajesQueDejanElDialogoAbierto)
{
    Movimiento(kDia, "VTA", "A100", "", -5);
    Nuevo("080", "PRV01");
    {
        ui::testing::Script script;
        EXPECT_EQ(Sugiere({.sinTipos = true}, script, 1), -1);
        EXPECT_EQ(Avisos(script), QStringList{"Debe seleccionar el tipo de movimiento a procesar"});
    }
    {
        // A100 gets its line, but no article without movement is added
        ui::testing::Script script;
        EXPECT_EQ(Sugiere({.hasta = "A100", .sinMovimientos = true}, script, 1), -1);
        // the movement pass added its line: only the second pass's message
        EXPECT_EQ(Avisos(script), QStringList{"No hay articulos en el rango seleccionado"});
        EXPECT_EQ(Lineas(), (Lista{{"A100", 5}}));
    }
    {
        ui::testing::Script script;
        // No article key lies in the range Z to Z, so the filter itself selects nothing, which has
        // its own message, distinct from articles without movement.
        EXPECT_EQ(Sugiere({.desde = "Z", .hasta = "Z"}, script, 1), -1);
        EXPECT_EQ(Avisos(script), QStringList{"No hay articulos inventariables a procesar en los "
                                              "filtros seleccionados"});
    }
}

TEST_F(Sugerencia, FaltaElFiltro)
{
    Nuevo("080", "PRV01");
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TfrmSugierePedido&>(d);
        f.cbxTodoClasificacion->setFocus();
        QTest::keyClick(f.cbxTodoClasificacion, Qt::Key_Space);
        // The two ends are checked in turn: with the first one empty the notice names the initial
        // filter. The first is then filled so that the second click gets as far as the final one.
        f.cmbClasificacionIni->setEditText("");
        QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
        f.cmbClasificacionIni->setEditText("A100 X");
        // A blank counts as missing, just like no text at all.
        f.cmbClasificacionFin->setEditText(" ");
        QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
        // Neither click added a filter to the list, and with an empty list OK stays disabled.
        EXPECT_FALSE(f.BtnAceptar->isEnabled());
        return 0;
    });
    script.Modal(1).Modal(1);
    ArnesPedidos::Sugiere();
    EXPECT_EQ(Avisos(script), (QStringList{"Falta definir el filtro inicial", "Falta definir el filtro final"}));
}

// --- reorder point ----------------------------------------------------------------------------

TEST_F(Sugerencia, PuntoDeReorden)
{
    // An article at or below its point is ordered up to its maximum: 12 - 3 = 9.
    ASSERT_EQ(Exec("update articulos_existencias set existencia=3, reorden=5, maximo=12 where "
                   "cod_articulo='A100'"),
              "");
    // attributes: packs of 6 in ROJ, AZU above its point
    ASSERT_EQ(Exec("update articulos_existencias set existencia=3, reorden=5, maximo=12, "
                   "piezas_por_empaque=6 where cod_articulo='A200' and cod_atributo1='ROJ'"),
              "");
    ASSERT_EQ(Exec("update articulos_existencias set existencia=50, reorden=5, maximo=12 where "
                   "cod_articulo='A200' and cod_atributo1='AZU'"),
              "");
    // Point and maximum are 0 from SetUp, so a stock of -4 is below the point and 0 - (-4) = 4 are
    // ordered.
    ASSERT_EQ(Exec("update articulos_existencias set existencia=-4 where cod_articulo='E500'"), "");
    Nuevo("080", "PRV01");
    ui::testing::Script script;
    EXPECT_EQ(Sugiere({.forma = 1, .hasta = "G600"}, script), QDialog::Accepted);
    EXPECT_EQ(Lineas(), (Lista{{"A100", 9}, {"A200", 54}, {"E500", 4}}));
    data::DataSet& a = *pedidos->DataAtributosPedido;
    ASSERT_EQ(a.RecordCount(), 1);
    EXPECT_EQ(a.FieldByName("cod_atributo1").AsString(), "ROJ");
    EXPECT_EQ(a.FieldByName("cantidad_pedida").AsInteger(), 9);
}

TEST_F(Sugerencia, PuntoDeReordenDelRenglonPrincipal)
{
    // Only the row with the empty attribute gets a point and a maximum; those of ROJ and AZU are 0
    // from SetUp. ROJ is still measured against them, 10 - 2 = 8, and AZU at 40 adds nothing.
    // Adding the stock of both, 42, would have ordered nothing.
    ASSERT_EQ(Exec("update articulos_existencias set reorden=5, maximo=10 where "
                   "cod_articulo='A200' and cod_atributo1=''"),
              "");
    ASSERT_EQ(Exec("update articulos_existencias set existencia=2, piezas_por_empaque=1 where "
                   "cod_articulo='A200' and cod_atributo1='ROJ'"),
              "");
    ASSERT_EQ(Exec("update articulos_existencias set existencia=40 where cod_articulo='A200' and "
                   "cod_atributo1='AZU'"),
              "");
    Nuevo("080", "PRV01");
    ui::testing::Script script;
    EXPECT_EQ(Sugiere({.forma = 1, .desde = "A200"}, script), QDialog::Accepted);
    EXPECT_EQ(Lineas(), (Lista{{"A200", 8}}));
}

// A run reads the rows it needs in a few statements, however many articles
// it orders: R001..R240 at or below their reorder point and sold last week,
// every other one bought from PRVB (which sells some cheaper) and supplied
// by PRV01 too, every fifth a kit of two components.
TEST_F(Sugerencia, UnaCorridaLeeSusFilasEnPocasSentencias)
{
    // Each entry is the start of a delete, a table and its key column, completed with the pattern
    // for the R articles. It runs first as well as last because a failed ASSERT leaves the test
    // before the final cleaning.
    const auto limpia = [] {
        for (const char* t : {"articulos_componentes where cod_articulo_base", "provedores_costos where cod_articulo_base",
                              "articulos_existencias where cod_articulo", "articulos_maestro where cod_articulo",
                              "movimientos_detalle where codigo_articulo"})
            ASSERT_EQ(Exec(QString("delete from ") + t + " like 'R%'"), "");
    };
    limpia();
    // seq_1_to_240 is a virtual table of MariaDB's Sequence engine, so a single insert makes all
    // the rows. Padding to three digits keeps text order equal to numeric order, which the range
    // R001 to R060 relies on.
    const QString r = "concat('R', lpad(seq, 3, '0'))";
    // Stock 1 and maximum 10 give 9 by reorder point, the same as the 9 sold below, so both ways
    // share one expected quantity. For even articles PRV01 costs 5, while PRVB costs 3 on
    // multiples of 4 and 7 on the rest: R004 is cheaper there and R002 is dearer.
    for (const QString& sql : {
             "insert into articulos_maestro (cod_articulo, descripcion_corta, descripcion_larga, inventariable, "
             "activo, cod_iva, cod_provedor, tiene_componentes) select " + r + ", concat('ART R', seq), "
             "concat('ARTICULO R', seq), 'S', 'S', 'A', if(seq % 2 = 0, 'PRVB', 'PRV01'), "
             "if(seq % 5 = 0, 'S', 'N') from seq_1_to_240",
             "insert into articulos_existencias (cod_articulo, sucursal, cod_atributo1, cod_atributo2, existencia, "
             "reorden, maximo, costo_promedio) select " + r + ", '001', '', '', 1, 5, 10, 4 from seq_1_to_240",
             "insert into provedores_costos (cod_articulo_base, cod_provedor, ultimo_costo, estatus) select " + r +
                 ", 'PRV01', 5, 'N' from seq_1_to_240 where seq % 2 = 0",
             "insert into provedores_costos (cod_articulo_base, cod_provedor, ultimo_costo, estatus) select " + r +
                 ", 'PRVB', if(seq % 4 = 0, 3, 7), 'N' from seq_1_to_240 where seq % 2 = 0",
             "insert into articulos_componentes (cod_articulo_base, cod_componente, cantidad) select " + r +
                 ", c.cod, 1 from seq_1_to_240, (select 'A100' as cod union all select 'G600') c where seq % 5 = 0",
         })
        ASSERT_EQ(Exec(sql), "");
    // One header serves the 240 detail lines, so the rows are written here in bulk instead of
    // through Movimiento.
    ++idMovimiento;
    ASSERT_EQ(InsertaFila("movimientos_maestro", {{"id_movimiento", idMovimiento}, {"sucursal", "001"},
                                                   {"cod_movimiento", "VTA"}, {"fecha_hora_movim", kDia}}),
              "");
    ASSERT_EQ(Exec("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, codigo_articulo, "
                   "cantidad) select " + QString::number(idMovimiento) + ", '001', seq, " + r +
                   ", -9 from seq_1_to_240"),
              "");
    // the cost suggested is the supplier's last one: a cheaper one is named
    ASSERT_EQ(Exec("update generales set sugiere_costo_pedido='V'"), "");
    dm->CargaGenerales();
    for (const int forma : {1, 0}) {
        QList<qint64> sentencias;
        // Both sizes run on the same data, the smaller first; its count is the yardstick for the
        // larger.
        for (const int articulos : {60, 240}) {
            Nuevo("080", "PRV01");
            test::SentenciasServidor cuenta;
            ui::testing::Script script;
            // The counter restarts just before OK is clicked, so only the run is measured. The
            // hook refers to cuenta, which lives for one pass of the loop, and must be emptied
            // before that pass ends.
            gAntesDeAceptar = [&] { cuenta.Reinicia(); };
            EXPECT_EQ(Sugiere({.forma = forma, .desde = "R001", .hasta = QString("R%1").arg(articulos, 3, 10, QChar('0'))},
                              script),
                      QDialog::Accepted)
                << script.Report().toStdString();
            gAntesDeAceptar = {};
            // Taken before the grid is examined, so the checks cannot add to the count.
            sentencias << cuenta.Desde();
            ASSERT_EQ(Lineas().size(), articulos) << forma;
            data::DataSet& g = *pedidos->DataGridPedido;
            g.First();
            EXPECT_DOUBLE_EQ(g.FieldByName("Cantidad").AsFloat(), 9);
            g.Next();   // R002: PRVB, which PRV01 supplies dearer
            EXPECT_EQ(g.FieldByName("ProvedorMasBarato").AsString(), "");
            g.Next();
            g.Next();   // R004: PRVB sells it cheaper
            EXPECT_EQ(g.FieldByName("ProvedorMasBarato").AsString(), "BETA");
            g.Next();   // R005: a kit
            EXPECT_EQ(g.FieldByName("Tiene_componentes").AsString(), "S");
        }
        // the larger run asks no more than the smaller one
        EXPECT_LE(sentencias[1], sentencias[0]) << forma;
        // A fixed ceiling besides the comparison: if both runs issued the same but large number of
        // statements, the line above would not notice.
        EXPECT_LE(sentencias[1], 20) << forma;
    }
    limpia();
}

// --- offers ------------------------------------------------------------------------------------

TEST_F(Sugerencia, OfertaDeOtroProveedorVaASuPedido)
{
    // Must be on before the dialog runs; TearDown turns it off again.
    gEsFarmacia = true;
    Movimiento(kDia, "VTA", "A100", "", -30);
    Movimiento(kDia, "VTA", "G600", "", -5);
    // PRVB wins A100 at 8.50 against 9.00. Its minimum is 12, and the 30 sold become 24, two whole
    // lots, for a total of 24 x 8.50 = 204.
    Oferta("A100", "PRVB", "P", 8.50, 12);
    Oferta("A100", "PRVC", "P", 9.00);
    Oferta("G600", "PRV01", "P", 7.00);   // the order's own supplier: its price and remark
    Nuevo("080", "PRV01");
    // Values typed on the order on screen; the exchange rate must be carried over to the order
    // created for the other supplier.
    pedidos->TipoCambio = 17.5;
    pedidos->MonedaPedido = "USD";
    ui::testing::Script script;
    EXPECT_EQ(Sugiere({.hasta = "G600", .diaOferta = "10/06/2024"}, script), QDialog::Accepted)
        << script.Report().toStdString();
    // A100 has left for PRVB's order. G600 stays because its offer is from PRV01, the supplier of
    // this very order.
    EXPECT_EQ(Lineas(), (Lista{{"G600", 5}}));
    data::DataSet& g = *pedidos->DataGridPedido;
    EXPECT_DOUBLE_EQ(g.FieldByName("Precio").AsFloat(), 7.00);
    EXPECT_EQ(g.FieldByName("Observaciones").AsString(),
              QString::fromUtf8("Pedido sugerido en base a ofertas del día 10/06/2024"));
    const QString b = " from pedidos_maestro where cod_provedor='PRVB'";
    ASSERT_EQ(Valor("select count(*)" + b).toInt(), 1);
    EXPECT_EQ(Valor("select estatus" + b).toString(), "A");
    EXPECT_EQ(Valor("select caja_pedido" + b).toInt(), 3);
    EXPECT_EQ(Valor("select cod_movimiento" + b).toString(), "080");
    EXPECT_DOUBLE_EQ(Valor("select tipo_cambio" + b).toDouble(), 17.5);
    EXPECT_EQ(Valor("select observaciones_pedido" + b).toString(),
              QString::fromUtf8("Pedido sugerido en base a ofertas del día 10/06/2024"));
    const int idB = Valor("select id_pedido" + b).toInt();
    const QString lineaB = " from pedidos_detalle where id_pedido=" + QString::number(idB);
    EXPECT_DOUBLE_EQ(Valor("select precio" + lineaB).toDouble(), 8.50);
    EXPECT_DOUBLE_EQ(Valor("select cantidad_pedida" + lineaB).toDouble(), 24);
    EXPECT_DOUBLE_EQ(Valor("select abs(total_neto)" + lineaB).toDouble(), 204);
    EXPECT_TRUE(Memo().contains("Pedido " + QString::number(idB) + "  para el proveedor PRVB"))
        << Memo().toStdString();
}

TEST_F(Sugerencia, OfertaGratisSinExistenciaCuestaCero)
{
    gEsFarmacia = true;
    Movimiento(kDia, "VTA", "A100", "", -3);
    Oferta("A100", "PRVB", "P", 5.00);
    // PRVC charges 0 and gives 2 pieces of ZZZ, an article this test creates no stock for. Its
    // cost comes to 0, which beats the 5.00 of PRVB, so PRVC gets the order.
    Oferta("A100", "PRVC", "C", 0, 0, "ZZZ", 2);
    Nuevo("080", "PRV01");
    ui::testing::Script script;
    EXPECT_EQ(Sugiere({.hasta = "A100", .diaOferta = "10/06/2024"}, script), QDialog::Accepted);
    EXPECT_TRUE(Lineas().isEmpty());
    EXPECT_EQ(Valor("select count(*) from pedidos_maestro where cod_provedor='PRVC'").toInt(), 1);
    EXPECT_EQ(Valor("select count(*) from pedidos_maestro where cod_provedor='PRVB'").toInt(), 0);
}

// A failed offer order undoes that order alone and ends the walk: the
// memo and the log say which supplier failed and why, and its lines and
// those of the suppliers after it come back to the order on screen.
TEST_F(Sugerencia, FalloDeUnPedidoDeOfertasSoloDeshaceEse)
{
    gEsFarmacia = true;
    // PRVD is not among the suppliers SetUp creates. It sorts after PRVC, so its order is still
    // pending when that of PRVC fails.
    ASSERT_EQ(Exec("delete from provedores_maestro where cod_provedor='PRVD'"), "");
    ASSERT_EQ(InsertaFila("provedores_maestro", {{"cod_provedor", "PRVD"}, {"nombre", "DELTA"}}), "");
    Movimiento(kDia, "VTA", "A100", "", -3);
    Movimiento(kDia, "VTA", "G600", "", -3);
    Movimiento(kDia, "VTA", "E500", "", -2);
    Oferta("A100", "PRVB", "P", 5.00);
    Oferta("G600", "PRVC", "P", 5.00);
    Oferta("E500", "PRVD", "P", 4.00);
    Nuevo("080", "PRV01");
    int vistas = 0;
    bool fallar = false;
    // The hook sees the statements sent to the database: an empty answer lets one through and a
    // text makes it fail with that message. The condition picks the detail line of G600, the
    // article offered by PRVC.
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        if (!sql.contains("pedidos_detalle") || !sql.contains("'G600'") || !fallar)
            return QString();
        ++vistas;
        return QStringLiteral("falla inyectada");
    });
    fallar = true;
    QTemporaryDir trabajo;
    const QString directorio = gDirectorioTrabajo;
    // The log goes to a temporary directory that vanishes with the test; the global is put back
    // right after the run.
    gDirectorioTrabajo = trabajo.path() + "/";
    ui::testing::Script script;
    EXPECT_EQ(Sugiere({.hasta = "G600", .diaOferta = "10/06/2024"}, script), QDialog::Accepted);
    gDirectorioTrabajo = directorio;
    // The fault has to be lifted before the checks: the count on pedidos_detalle below also names
    // 'G600' and would fail itself.
    data::SetStatementFault({});
    // Exactly one failure: the insert was reached and was not tried again.
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(Valor("select count(*) from pedidos_maestro where cod_provedor='PRVB'").toInt(), 1);
    for (const char* provedor : {"PRVC", "PRVD"})
        EXPECT_EQ(Valor(QString("select count(*) from pedidos_maestro where cod_provedor='%1'").arg(provedor))
                      .toInt(),
                  0)
            << provedor;
    EXPECT_EQ(Valor("select count(*) from pedidos_detalle where codigo_articulo in ('G600','E500')").toInt(), 0);
    const QString falla = "No se pudo generar el pedido con ofertas para el proveedor PRVC: falla inyectada";
    EXPECT_TRUE(Memo().contains(falla)) << Memo().toStdString();
    EXPECT_TRUE(Memo().contains(QString::fromUtf8("quedan en el pedido en pantalla: 2 de 2")))
        << Memo().toStdString();
    // nothing that no order took is lost: it is on the order on screen
    EXPECT_EQ(Lineas(), (Lista{{"G600", 3}, {"E500", 2}}));
    QFile bitacora(trabajo.filePath("20240610SQL.LOG"));
    const QString log = bitacora.open(QIODevice::ReadOnly) ? QString::fromLatin1(bitacora.readAll()) : QString();
    EXPECT_TRUE(log.contains("proveedor PRVC: falla inyectada")) << log.toStdString();
}

TEST_F(Sugerencia, EligeLaOfertaYTerminarNoEscribePedidos)
{
    gEsFarmacia = true;
    Movimiento(kDia, "VTA", "A100", "", -3);
    Movimiento(kDia, "VTA", "G600", "", -3);
    Oferta("A100", "PRVB", "P", 5.00);
    Oferta("G600", "PRVC", "P", 5.00);
    Nuevo("080", "PRV01");
    ui::testing::Script script;
    // The script is built by hand instead of through the fixture's Sugiere, because the two
    // choosers that follow need their own actions, in the order in which the articles come up.
    script.Modal([&](QDialog& d) {
        Llena(static_cast<TfrmSugierePedido&>(d), {.hasta = "G600", .diaOferta = "10/06/2024",
                                                   .eligeOferta = true});
        return ui::testing::DialogResult;
    });
    // A100: PRVB chosen (to its offer list); G600: "&Terminar selección"
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TfrmSeleccionaOferta&>(d);
        f.GridDatos->setFocus();
        QTest::keyClick(f.GridDatos, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    script.Modal([](QDialog& d) {
        QTest::mouseClick(static_cast<TfrmSeleccionaOferta&>(d).btnTerminar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    ArnesPedidos::Sugiere();
    // Ending the selection at the second article also drops the choice already made for A100: no
    // supplier gets an order and nothing reaches the one on screen.
    EXPECT_EQ(Valor("select count(*) from pedidos_maestro").toInt(), 0);
    EXPECT_TRUE(Lineas().isEmpty());
}

// --- the offer chooser ----------------------------------------------------------------------------

class Elige : public Sugerencia {
protected:
    void SetUp() override
    {
        Sugerencia::SetUp();
        // The return inside the base SetUp ends that function alone, so the check has to be
        // repeated here.
        if (!dm)
            return;
        Oferta("A100", "PRVB", "P", 8.00);
        Oferta("A100", "PRVC", "P", 9.00);
        Oferta("A100", "PRV01", "P", 7.00);
        // Normal prices are now 20 for PRVB, 10 for PRVC and 8 for PRV01. That puts a different
        // supplier first than the order by key does, which the sorting test needs.
        ASSERT_EQ(Exec("update importacion_ofertas set precio_farmacia=20 where cod_provedor='PRVB'"), "");
    }
    bool Selecciona(const QString& bascula, double& cantidad, bool& cancela, QString& provedor,
                    double& costo)
    {
        return SeleccionaOferta("A100", "ARTICULO A100", bascula, QDate(2024, 6, 10), cancela,
                                provedor, cantidad, costo);
    }
};

TEST_F(Elige, CantidadRequerida)
{
    for (const char* bascula : {"N", "S"}) {
        ui::testing::Script script;
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TfrmSeleccionaOferta&>(d);
            f.edtCantidadRequerida->setFocus();
            f.edtCantidadRequerida->setText("2.5");
            QTest::keyClick(f.edtCantidadRequerida, Qt::Key_Return);
            QTest::mouseClick(f.BtnAceptar, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        // With "N" a fraction is refused with a notice, so one more answer is queued; with "S" 2.5
        // is accepted and no notice opens.
        if (QString(bascula) == "N")
            script.Modal(1);
        // Starting values the dialog would not produce here, so an argument it left untouched can
        // be told from one it wrote.
        double cantidad = 7, costo = -1;
        bool cancela = true;
        QString provedor;
        EXPECT_TRUE(Selecciona(bascula, cantidad, cancela, provedor, costo));
        if (QString(bascula) == "N") {
            EXPECT_EQ(Avisos(script), QStringList{QString::fromUtf8("2.5 no es una cantidad válida")});
            // The refused text does not reach the caller, who keeps his 7.
            EXPECT_EQ(cantidad, 7);
        } else {
            EXPECT_EQ(cantidad, 2.5);
        }
        // the first row in supplier order is the order's own supplier, at its offer price
        EXPECT_EQ(provedor, "PRV01");
        EXPECT_DOUBLE_EQ(costo, 7.00);
        EXPECT_TRUE(cancela);   // a selection leaves the flag alone
    }
}

// The quantity moves on by Tab, Enter or Down (Shift back); the search box
// goes on to it by Down.
TEST_F(Elige, LaCantidadAvanzaConTabEnterYAbajo)
{
    QStringList fallas;
    ui::testing::Script script;
    script.Modal([&fallas](QDialog& d) {
        auto& f = static_cast<TfrmSeleccionaOferta&>(d);
        const auto nombre = [] {
            QWidget* w = QApplication::focusWidget();
            return w ? w->objectName() : QString("-");
        };
        f.edtCantidadRequerida->setFocus();
        f.edtCantidadRequerida->setText("2");
        // The focus is put back on the quantity before each key, so one key that fails does not
        // spoil the check of the next.
        for (const int tecla : {int(Qt::Key_Tab), int(Qt::Key_Return), int(Qt::Key_Down)}) {
            f.edtCantidadRequerida->setFocus();
            QTest::keyClick(f.edtCantidadRequerida, Qt::Key(tecla));
            if (QApplication::focusWidget() == f.edtCantidadRequerida || !f.isVisible())
                fallas << QString("%1 se quedó en %2").arg(tecla).arg(nombre());
        }
        f.edtCantidadRequerida->setFocus();
        QTest::keyClick(f.edtCantidadRequerida, Qt::Key_Return, Qt::ShiftModifier);
        if (QApplication::focusWidget() == f.edtCantidadRequerida)
            fallas << "Shift+Enter se quedó";
        f.edtBuscar->setFocus();
        // Esc in the search box closes the dialog, so the script can hand back the dialog's own
        // result.
        QTest::keyClick(f.edtBuscar, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    double cantidad = 7, costo = -1;
    bool cancela = false;
    QString provedor;
    Selecciona("S", cantidad, cancela, provedor, costo);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

TEST_F(Elige, SalidasDelDialogo)
{
    // The ways out of the chooser and what the caller gets. Accepting a quantity of 0 counts as a
    // selection, yet without supplier or cost; finishing raises the cancel flag, while Esc returns
    // false with the flag down.
    struct Caso {
        const char* nombre;
        std::function<void(TfrmSeleccionaOferta&)> accion;
        bool seleccionado, cancela;
    } casos[] = {
        {"cantidad 0",
         [](TfrmSeleccionaOferta& f) {
             f.edtCantidadRequerida->setText("0");
             QTest::mouseClick(f.BtnAceptar, Qt::LeftButton);
         },
         true, false},
        {"terminar", [](TfrmSeleccionaOferta& f) { QTest::mouseClick(f.btnTerminar, Qt::LeftButton); },
         false, true},
        {"esc", [](TfrmSeleccionaOferta& f) { QTest::keyClick(f.edtBuscar, Qt::Key_Escape); }, false,
         false},
    };
    for (const Caso& c : casos) {
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            c.accion(static_cast<TfrmSeleccionaOferta&>(d));
            return ui::testing::DialogResult;
        });
        double cantidad = 7, costo = -1;
        // The flag starts as the opposite of what is expected, and supplier and cost start with
        // odd values, so the checks prove that the dialog wrote them.
        bool cancela = !c.cancela;
        QString provedor = "X";
        EXPECT_EQ(Selecciona("N", cantidad, cancela, provedor, costo), c.seleccionado) << c.nombre;
        EXPECT_EQ(provedor, "") << c.nombre;
        EXPECT_EQ(costo, 0) << c.nombre;
        // After a selection the flag keeps the caller's value, as CantidadRequerida shows, so
        // there is nothing to compare.
        if (!c.seleccionado) {
            EXPECT_EQ(cancela, c.cancela) << c.nombre;
        }
    }
}

TEST_F(Elige, BuscaPorNombreYOrdenaPorPrecioNormal)
{
    ui::testing::Script script;
    QStringList vistos;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TfrmSeleccionaOferta&>(d);
        f.edtBuscar->setFocus();
        // F2 changes the column searched; after it "GAM" finds GAMA, the name of PRVC, and leaves
        // one row.
        QTest::keyClick(f.edtBuscar, Qt::Key_F2);   // nombre
        QTest::keyClicks(f.edtBuscar, "GAM");
        QTest::keyClick(f.edtBuscar, Qt::Key_Return);
        vistos << QString::number(f.qryConsulta->RecordCount()) + " " +
                      f.qryConsulta->FieldByName("cod_provedor").AsString().trimmed();
        // The text is emptied so that the next search brings back the three offers and the order
        // alone decides which comes first: PRVB, with the highest normal price, 20.
        f.edtBuscar->clear();
        f.ColumnaBusqueda = 3;   // Precio_Normal, descending then ascending by its title
        f.TituloClick(3);
        QTest::keyClick(f.edtBuscar, Qt::Key_Return);
        vistos << QString::number(f.qryConsulta->RecordCount()) + " " +
                      f.qryConsulta->FieldByName("cod_provedor").AsString().trimmed();
        return 0;
    });
    double cantidad = 7, costo = 0;
    bool cancela = false;
    QString provedor;
    Selecciona("N", cantidad, cancela, provedor, costo);
    EXPECT_EQ(vistos, (QStringList{"1 PRVC", "3 PRVB"}));
}

} // namespace
