// The purchase plan window: generating the rows of a date range (each
// order received on its own date), a row's change written with the order's
// folio and the supplier's term only under right 412, "Generar" and
// "Importa Plan" under the same right, every branch's rows under "Todas"
// (which generates nothing), and the folio check that refuses when it
// cannot look.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include "Cuentas.h"
#include "backoffice/purchasing/CvnPlanCompras.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Query.h"
#include "pos/cut/CvnPideFechas.h"
#include "support/Teclado.h"

namespace {

using test::Num;
using test::Txt;

class Plan : public test::Cuentas {
protected:
    void SetUp() override
    {
        test::Cuentas::SetUp();
        if (!dm)
            return;
        gCodigoPerfilCliente = QStringLiteral("002");
        ASSERT_EQ(test::Exec("delete from pedidos_maestro"), "");
        ASSERT_EQ(test::Exec("delete from pedidos_detalle"), "");
        // a closed receipt of Wednesday 2 June 2010
        ASSERT_EQ(test::InsertaFila("pedidos_maestro",
                                    {{"id_pedido", 50}, {"sucursal", "001"}, {"estatus", "C"},
                                     {"cod_movimiento", "080"}, {"cod_provedor", "P01"}, {"total_pedido", 100},
                                     {"total_iva", 16}, {"num_pedido", "REM50"},
                                     {"fecha_hora_pedido", QDateTime(QDate(2010, 6, 2), QTime(10, 0))}}),
                  "");
    }
    void TearDown() override
    {
        gCodigoPerfilCliente.clear();
        test::Cuentas::TearDown();
    }
    std::unique_ptr<TfrmPlanCompras> Abre()
    {
        auto w = std::make_unique<TfrmPlanCompras>();
        w->show();
        w->edtAnoPlan->setText("2010");
        w->CargaPlan();
        return w;
    }
    // The window active with the focus in it: its keys reach their commands.
    static void Activa(TfrmPlanCompras& w)
    {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.GridPlanCompras->setFocus();
    }
    static void Genera(TfrmPlanCompras& w)
    {
        ui::testing::Script script;
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TFrmPideFechas&>(d);
            f.DTPFechaInicial->setDate(QDate(2010, 6, 1));
            f.DTpFechaFinal->setDate(QDate(2010, 6, 30));
            return 1;
        });
        w.GeneraPlan();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    static QString Fila()
    {
        return Txt("select concat(folio_plan,'|',date(fecha_recibido),'|',date(fecha_revision),'|',"
                   "date(fecha_vencimiento),'|',plazo,'|',estatus) from plan_compras where id_pedido=50");
    }
    // The back office on screen, active.
    static void MuestraMenu(TfrmMenuCatalogos& menu)
    {
        menu.resize(1000, 700);
        menu.show();
        menu.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&menu));
    }
    // The plan opened from it on the generated row, "F-77" typed into its
    // "Fac/Rem" and not yet stored.
    static TfrmPlanCompras* PlanConCeldaTecleada(TfrmMenuCatalogos& menu)
    {
        auto* w = qobject_cast<TfrmPlanCompras*>(menu.AbreFormaCatalogo("FrmPlanCompras"));
        if (!w)
            return nullptr;
        w->edtAnoPlan->setText("2010");
        w->CargaPlan();
        Genera(*w);
        EXPECT_EQ(w->QryPlanCompras->RecordCount(), 1);
        menu.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&menu));
        w->GridPlanCompras->setFocus();
        w->GridPlanCompras->setCurrentIndex(w->GridPlanCompras->model()->index(0, 6));   // "Fac/Rem"
        test::TecleaEnFoco("F-77");
        return w;
    }
    // The question on screen takes the activation, as a real box does (an
    // open cell's editor loses its focus then).
    void ComoUnaCaja(ui::testing::Script& script)
    {
        script.WhileShown([this](const ui::testing::Record&) {
            caja_.show();
            QApplication::setActiveWindow(&caja_);
            QApplication::processEvents();
        });
    }
    // The box gone, the window manager gives the activation back.
    void Reactiva(QWidget& ventana)
    {
        caja_.hide();
        ventana.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana));
    }
    QWidget caja_;
    // Right 412 taken away: its authorisation is asked and refused.
    static void Sin412()
    {
        ASSERT_EQ(test::SiembraFuncion(412, "Compras 412", false, false), "");
        ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S' where id_funcion=412"), "");
    }
};

TEST_F(Plan, GenerarTomaLaFechaDeCadaPedido)
{
    auto w = Abre();
    Genera(*w);
    EXPECT_EQ(Fila(), "1|2010-06-02|2010-06-08|2010-06-12|10|CERRADO");
    EXPECT_EQ(Txt("select num_pedido from pedidos_maestro where id_pedido=50"), "1");
    EXPECT_EQ(w->QryPlanCompras->RecordCount(), 1);
}

// Generating again over a stored row keeps the review and due dates the
// plan holds (typed in the plan form); only its other figures are taken again.
TEST_F(Plan, GenerarDeNuevoConservaRevisionYVencimiento)
{
    auto w = Abre();
    Genera(*w);
    ASSERT_EQ(Fila(), "1|2010-06-02|2010-06-08|2010-06-12|10|CERRADO");
    ASSERT_EQ(test::Exec("update plan_compras set fecha_revision='2010-06-15', fecha_vencimiento='2010-07-20' "
                         "where id_pedido=50"),
              "");
    Genera(*w);
    EXPECT_EQ(Fila(), "1|2010-06-02|2010-06-15|2010-07-20|10|CERRADO");
}

// Alt+S in the plan is the plan's own "Esc Salir": the back office stays
// open (its "Salir" gives up the letter even where an open form has an
// action of the same name); a cell typed and not yet stored is not dropped
// unasked, nor stored by the question's window taking the activation.
TEST_F(Plan, AltSCierraElPlanYNoElPrograma)
{
    TfrmMenuCatalogos menu;
    MuestraMenu(menu);
    QPointer<TfrmPlanCompras> plan = PlanConCeldaTecleada(menu);
    ASSERT_TRUE(plan);
    EXPECT_EQ(menu.Accion("mnuSalir")->text(), "Salir");
    // Alt+S with the cell typed asks first: "Cancelar" keeps the plan open
    // on it, nothing stored, and the program was never asked to end
    {
        ui::testing::Script script;
        script.Cancel();
        ComoUnaCaja(script);
        test::TecleaEnFoco("{Alt+S}");
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 2000)) << script.Report().toStdString();
        EXPECT_EQ(script.Texts(), QStringList{"Desea guardar los cambios antes de salir ?"});
        Reactiva(menu);
        QTest::qWait(200);
        EXPECT_TRUE(menu.isVisible());
        ASSERT_FALSE(plan.isNull());
        EXPECT_TRUE(plan->isVisible());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), "F-77");
        EXPECT_EQ(Txt("select factura_remision from plan_compras where id_pedido=50"), "");
    }
    // "Si" stores it and the plan closes, its window with it; the program stays
    {
        ui::testing::Script script;
        script.Yes();
        ComoUnaCaja(script);
        test::TecleaEnFoco("{Alt+S}");
        EXPECT_TRUE(QTest::qWaitFor([&] { return plan.isNull() || !plan->isVisible(); }, 2000));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        Reactiva(menu);
    }
    // its window gone, Alt+S is the program's again
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.mdiArea->subWindowList().isEmpty(); }, 2000));
    EXPECT_EQ(menu.Accion("mnuSalir")->text(), "&Salir");
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(Txt("select factura_remision from plan_compras where id_pedido=50"), "F-77");
}

// Esc given to the question's own box is its "Cancelar", however the plan
// was being closed: the plan stays, the cell open again on what was typed,
// nothing stored and the program still running.
TEST_F(Plan, EscEnLaPreguntaAlSalirSeQuedaEnElPlan)
{
    TfrmMenuCatalogos menu;
    MuestraMenu(menu);
    QPointer<TfrmPlanCompras> plan = PlanConCeldaTecleada(menu);
    ASSERT_TRUE(plan);
    const QList<std::function<void()>> cierres{[] { test::TecleaEnFoco("{Alt+S}"); },
                                               [&menu] { menu.Accion("mnuSalir")->trigger(); }};
    for (int i = 0; i < cierres.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "Alt+S" : "Salir del programa");
        ui::testing::Script script;
        bool enLaCaja = false;
        script.Box([&](QDialog& caja) {
            QWidget* foco = QApplication::focusWidget();
            enLaCaja = foco && caja.isAncestorOf(foco);
            QTest::keyClick(foco ? foco : &caja, Qt::Key_Escape);
            return 0;
        });
        cierres[i]();
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 2000)) << script.Report().toStdString();
        EXPECT_TRUE(enLaCaja);
        EXPECT_EQ(script.Texts(), QStringList{"Desea guardar los cambios antes de salir ?"});
        menu.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&menu));
        QTest::qWait(100);
        EXPECT_TRUE(menu.isVisible());
        ASSERT_FALSE(plan.isNull());
        EXPECT_TRUE(plan->isVisible());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), "F-77");
        EXPECT_EQ(Txt("select factura_remision from plan_compras where id_pedido=50"), "");
    }
}

// Nothing typed: Alt+S, or Esc in the grid ("Esc Salir"), closes the plan at
// once, without a question; the plan opens on "Plazo" of its last row.
TEST_F(Plan, AltSOEscSinNadaPendienteCierranSinPreguntar)
{
    TfrmMenuCatalogos menu;
    MuestraMenu(menu);
    ASSERT_EQ(test::Exec("insert into plan_compras (ano_plan,sucursal,folio_plan,id_pedido,plazo) values "
                         "(" + QString::number(HoyReloj().year()) + ",'001',1,50,10)"),
              "");
    for (const char* tecla : {"{Alt+S}", "{Esc}"}) {
        SCOPED_TRACE(tecla);
        auto* w = qobject_cast<TfrmPlanCompras*>(menu.AbreFormaCatalogo("FrmPlanCompras"));
        ASSERT_TRUE(w);
        QPointer<QWidget> plan = w;
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w->GridPlanCompras);
        EXPECT_EQ(w->GridPlanCompras->currentIndex().column(), 5);   // "Plazo"
        EXPECT_EQ(w->GridPlanCompras->currentIndex().row(), 0);
        ui::testing::Script script;   // no window may open
        test::TecleaEnFoco(tecla);
        EXPECT_TRUE(QTest::qWaitFor([&] { return plan.isNull() || !plan->isVisible(); }, 2000));
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(menu.isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu.mdiArea->subWindowList().isEmpty(); }, 2000));
    }
    // in a cell being typed the first Esc gives the cell back, the second closes
    auto* w = qobject_cast<TfrmPlanCompras*>(menu.AbreFormaCatalogo("FrmPlanCompras"));
    ASSERT_TRUE(w);
    QPointer<QWidget> plan = w;
    QApplication::processEvents();
    ui::testing::Script script;
    test::TecleaEnFoco("{Right}F-9{Esc}");
    QTest::qWait(100);
    ASSERT_FALSE(plan.isNull());
    EXPECT_TRUE(plan->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->GridPlanCompras);
    test::TecleaEnFoco("{Esc}");
    EXPECT_TRUE(QTest::qWaitFor([&] { return plan.isNull() || !plan->isVisible(); }, 2000));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Txt("select factura_remision from plan_compras where id_pedido=50"), "");
}

// The program's own "Salir" with a plan cell typed asks the plan's question:
// "Cancelar" keeps every window and the cell, "No" drops the cell and ends.
TEST_F(Plan, SalirDelProgramaPreguntaPorLaCeldaDelPlan)
{
    TfrmMenuCatalogos menu;
    MuestraMenu(menu);
    ASSERT_TRUE(PlanConCeldaTecleada(menu));
    for (const bool cancela : {true, false}) {
        SCOPED_TRACE(cancela ? "Cancelar" : "No");
        ui::testing::Script script;
        cancela ? script.Cancel() : script.No();
        ComoUnaCaja(script);
        menu.Accion("mnuSalir")->trigger();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(script.Texts(), QStringList{"Desea guardar los cambios antes de salir ?"});
        EXPECT_EQ(menu.isVisible(), cancela);
        EXPECT_EQ(Txt("select factura_remision from plan_compras where id_pedido=50"), "");
        if (cancela) {
            Reactiva(menu);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->text(), "F-77");
        }
    }
}

TEST_F(Plan, TodasMuestraCadaSucursalPeroNoGenera)
{
    for (const char* sucursal : {"001", "002"})
        ASSERT_EQ(test::InsertaFila("plan_compras", {{"ano_plan", 2010}, {"sucursal", sucursal}, {"folio_plan", 1},
                                                     {"id_pedido", 60}}),
                  "");
    auto w = Abre();
    const auto sucursales = [&w] {
        QStringList vistas;
        data::Query& d = *w->QryPlanCompras;
        for (d.First(); !d.Eof(); d.Next())
            vistas << d.FieldByName("sucursal").AsString().trimmed();
        return vistas;
    };
    EXPECT_EQ(sucursales(), QStringList{"001"});
    w->cmbSucursal->setCurrentIndex(w->cmbSucursal->findData("Todas"));
    w->SaleSucursal();
    ASSERT_TRUE(w->Todas());
    EXPECT_EQ(sucursales(), QStringList({"001", "002"}));

    // F8 with every branch: which one to generate, no right asked, nothing written
    const QStringList tablas{"plan_compras", "pedidos_maestro"};
    const QString antes = Foto(tablas);
    Activa(*w);
    ui::testing::Script script;
    script.Modal(1);
    QTest::keyClick(w.get(), Qt::Key_F8);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Texts(), QStringList{"Seleccione la sucursal del plan a generar"});
    EXPECT_EQ(Foto(tablas), antes);
}

// F8 "Generar" and F7 "Importa Plan" under right 412: refused, the prompt
// is all that shows and nothing is written; granted, each goes on to its
// own dialog.
TEST_F(Plan, GenerarEImportarPidenElDerecho412)
{
    auto w = Abre();
    const QStringList tablas{"plan_compras", "pedidos_maestro", "provedores_maestro"};
    const QString antes = Foto(tablas);
    struct Caso {
        Qt::Key tecla;
        const char* dialogo;   // the command's own dialog (cancelled)
    };
    for (const bool otorgado : {true, false}) {
        if (!otorgado)
            Sin412();
        for (const Caso& c : {Caso{Qt::Key_F8, "TFrmPideFechas"}, Caso{Qt::Key_F7, "OpenDialog1"}}) {
            SCOPED_TRACE(std::string(c.dialogo) + (otorgado ? " con 412" : " sin 412"));
            gUsuario = "00";
            Activa(*w);
            ui::testing::Script script;
            script.Modal(0);
            QTest::keyClick(w.get(), c.tecla);
            EXPECT_TRUE(script.Done()) << script.Report().toStdString();
            ASSERT_EQ(script.Records().size(), 1) << script.Report().toStdString();
            const auto& r = script.Records()[0];
            EXPECT_EQ(r.objectName == "OpenDialog1" ? r.objectName : r.className,
                      QString(otorgado ? c.dialogo : "TFrmIdentificacion"));
            EXPECT_EQ(Foto(tablas), antes);
        }
    }
}

TEST_F(Plan, UnCambioSinDerecho412NoTocaNada)
{
    auto w = Abre();
    Genera(*w);
    w->CargaPlan();
    const QStringList tablas{"plan_compras", "pedidos_maestro", "provedores_maestro"};
    const QString antes = Foto(tablas);
    Sin412();
    data::Query& d = *w->QryPlanCompras;
    for (const char* campo : {"folio_plan", "plazo"}) {
        SCOPED_TRACE(campo);
        ui::testing::Script script;
        script.Modal(0);   // the authorisation refused
        ASSERT_TRUE(d.Edit());
        d.FieldByName(campo).SetAsInteger(7);
        EXPECT_FALSE(w->GrabaRenglon());
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Foto(tablas), antes);
    }
}

TEST_F(Plan, ConDerechoElFolioYElPlazoSeEscribenConLaFila)
{
    auto w = Abre();
    Genera(*w);
    w->CargaPlan();
    data::Query& d = *w->QryPlanCompras;
    ASSERT_TRUE(d.Edit());
    d.FieldByName("folio_plan").SetAsInteger(7);
    d.FieldByName("plazo").SetAsInteger(20);
    ui::testing::Script script;
    ASSERT_TRUE(w->GrabaRenglon()) << script.Report().toStdString();
    EXPECT_EQ(Fila(), "7|2010-06-02|2010-06-08|2010-06-22|20|CERRADO");
    EXPECT_EQ(Txt("select num_pedido from pedidos_maestro where id_pedido=50"), "7");
    EXPECT_EQ(Num("select dias_credito from provedores_maestro where cod_provedor='P01'"), 20);

    // a folio another order holds is refused
    ASSERT_EQ(test::InsertaFila("plan_compras", {{"ano_plan", 2010}, {"sucursal", "001"}, {"folio_plan", 9},
                                                 {"id_pedido", 51}}),
              "");
    ASSERT_TRUE(d.Edit());
    d.FieldByName("folio_plan").SetAsInteger(9);
    script.Modal(1);
    EXPECT_FALSE(w->GrabaRenglon());
    EXPECT_TRUE(script.Texts().contains("No se puede utilizar este folio porque ya existe"));
    EXPECT_EQ(Fila(), "7|2010-06-02|2010-06-08|2010-06-22|20|CERRADO");
}

// Each column the plan lets the user change takes the typed keys in its
// cell, and Enter stores the row with its order and supplier.
TEST_F(Plan, CadaColumnaEditableSeTecleaEnLaRejilla)
{
    auto w = Abre();
    Genera(*w);
    w->CargaPlan();
    Activa(*w);
    struct Caso {
        const char* titulo;
        const char* tecleado;
        const char* consulta;   // what the row then holds
        const char* esperado;
    };
    const Caso casos[] = {
        {"Folio", "12", "folio_plan", "12"},
        {"F. Recibido", "01/06/2010", "date(fecha_recibido)", "2010-06-01"},
        {"Plazo", "30", "plazo", "30"},
        {"Fac/Rem", "FAC-77", "factura_remision", "FAC-77"},
        {"F. Revision", "03/06/2010", "date(fecha_revision)", "2010-06-03"},
        {"F. Vence", "15/07/2010", "date(fecha_vencimiento)", "2010-07-15"},
        {"Imp. Factura", "116.5", "imp_factura", "116.5"},
        {"Imp Recibido", "110", "imp_recibido", "110"},
        {"Imp. a Pagar", "99.25", "imp_a_pagar", "99.25"},
        {"Compras Tasa 0", "10", "imp_compras_tasa0", "10"},
        {"Compras Gravadas", "90", "imp_compras_gravadas", "90"},
        {"Ieps 50", "1", "imp_ieps_50", "1"},
        {"Ieps 30", "2", "imp_ieps_30", "2"},
        {"Ieps 20", "3", "imp_ieps_20", "3"},
        {"Ieps 25 Vinos", "4", "imp_ieps_25_vinos", "4"},
        {"Ieps 25 Cervezas", "5", "imp_ieps_25_cervezas", "5"},
        {"Ieps 25 Bebidas", "6", "imp_ieps_25_bebidas", "6"},
        {"Importe IVA", "14.4", "imp_iva", "14.4"},
        {"Total Con Impuestos", "130", "imp_total_con_impuestos", "130"},
        {"Valor Venta", "150", "imp_valor_venta", "150"},
        {"% Utilidad", "25", "ptje_utilidad", "25"},
        {"Ok Cont.", "S", "ok_contabilidad", "S"},
        {"Pagos P/AC", "P", "pagos_pac", "P"},
        // a comma groups thousands, never the decimal point
        {"Imp. Factura", "1,250", "imp_factura", "1250"},
        {"Imp. Factura", "12,345.50", "imp_factura", "12345.5"},
    };
    QAbstractItemModel* m = w->GridPlanCompras->model();
    const auto columna = [m](const QString& titulo) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        const int col = columna(c.titulo);
        ASSERT_GE(col, 0);
        w->GridPlanCompras->setCurrentIndex(m->index(0, col));
        w->GridPlanCompras->setFocus();
        ui::testing::Script script;
        Escribe(c.tecleado);
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Txt(QString("select %1 from plan_compras where id_pedido=50").arg(c.consulta)), c.esperado);
    }
    // the order's number and the supplier's term went with their columns
    EXPECT_EQ(Txt("select num_pedido from pedidos_maestro where id_pedido=50"), "12");
    EXPECT_EQ(Num("select dias_credito from provedores_maestro where cod_provedor='P01'"), 30);

    // the branch and the status are not typed over
    for (const char* titulo : {"Prov.", "Nombre Proveedor", "Id.Pedido", "Estatus"}) {
        SCOPED_TRACE(titulo);
        const QModelIndex i = m->index(0, columna(titulo));
        EXPECT_FALSE(m->flags(i) & Qt::ItemIsEditable);
    }
    // an impossible date, or a comma that groups no thousands, is refused
    // once the grid has let its cell go: the window stays, the cell open
    // again on the text, the row as it was
    const struct {
        const char* titulo;
        const char* tecleado;
        QString mensaje;
    } rechazos[] = {
        {"F. Vence", "31/02/2024", QString::fromUtf8("Fecha no válida: 31/02/2024")},
        {"Imp. Factura", "12,5", "Valor numerico invalido en Imp. Factura"},
    };
    for (const auto& r : rechazos) {
        SCOPED_TRACE(r.tecleado);
        const QString antes = Fila();
        w->GridPlanCompras->setCurrentIndex(m->index(0, columna(r.titulo)));
        w->GridPlanCompras->setFocus();
        ui::testing::Script script;
        Escribe(r.tecleado);
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records().isEmpty(); }, 2000));
        EXPECT_EQ(script.Texts(), QStringList{r.mensaje});
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->parentWidget(), w->GridPlanCompras->viewport());
        EXPECT_EQ(editor->text(), r.tecleado);
        EXPECT_EQ(w->GridPlanCompras->currentIndex().column(), columna(r.titulo));
        Tecla(Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(Fila(), antes);
    }
}

// A typed folio another order holds is refused once the grid has let its
// cell go (inside its commit the notice took the editor from under it), the
// row as stored and the cell open again on the folio typed.
TEST_F(Plan, UnFolioRechazadoSeDiceFueraDeLaCelda)
{
    auto w = Abre();
    Genera(*w);
    w->CargaPlan();
    Activa(*w);
    ASSERT_EQ(test::InsertaFila("plan_compras", {{"ano_plan", 2010}, {"sucursal", "001"}, {"folio_plan", 9},
                                                 {"id_pedido", 51}}),
              "");
    const QString antes = Fila();
    QAbstractItemModel* m = w->GridPlanCompras->model();
    int folio = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == "Folio")
            folio = c;
    ASSERT_GE(folio, 0);
    w->GridPlanCompras->setCurrentIndex(m->index(0, folio));
    w->GridPlanCompras->setFocus();
    ui::testing::Script script;
    bool soltada = false;
    script.Modal([&](QDialog&) {
        soltada = w->GridPlanCompras->indexWidget(m->index(0, folio)) == nullptr;
        return 1;
    });
    Escribe("9");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records().isEmpty(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget* e = w->GridPlanCompras->indexWidget(m->index(0, folio));
            return e && QApplication::focusWidget() == e;
        },
        2000));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Texts(), QStringList{"No se puede utilizar este folio porque ya existe"});
    EXPECT_TRUE(soltada);
    QWidget* editor = w->GridPlanCompras->indexWidget(m->index(0, folio));
    ASSERT_TRUE(editor);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->metaObject()->userProperty().read(editor).toString(), "9");
    Tecla(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Fila(), antes);
}

TEST_F(Plan, ElFolioNoPasaSiNoSePuedeBuscar)
{
    data::SetStatementFault(FallaSentencia("from plan_compras", 1));
    QString error;
    EXPECT_TRUE(pedidos->ExisteOtroPedidoEnPlan("2010", "001", 3, 50, &error));
    data::SetStatementFault({});
    EXPECT_EQ(error, "falla de prueba");
}

} // namespace
