// The reports program's menu and its data module on the seeded database:
// caption and time-out at show, visibility by branch and profile, one window
// per report, refused rights, the user panel and the release timer; the
// movement-type lists by filter code and the codes of a grid's selection.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QPushButton>
#include <QMdiArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/corvanta/TeclasMenu.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnTiposMovimientoLista.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnBuscaMovimientos.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnReportes.h"
#include "pos/customers/CvnBuscaMostrador.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "pos/cut/CvnImprimeCorte.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"
#include "support/corvanta/ModuloVenta.h"
#include "tests/reports/ModuloReporte.h"

namespace {

using ui::testing::Script;

// Adds the rows these tests need on top of the seeded data; the fixture takes it as its template
// argument. InsertaFila must answer an empty string, and an ASSERT leaves only this function, so
// the rows after a failed one are not inserted.
void AgregaFilas()
{
    // Its type J is what tells the two client profiles apart in the "VATB" list: 002 gets CJV, 027
    // does not.
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "CJV"},
                                                      {"descripcion", "CANJE DE VENTA"},
                                                      {"tipo_de_operacion", "J"}}),
              "");
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "APA"},
                                                      {"descripcion", "APARTADOS"},
                                                      {"tipo_de_operacion", "A"}}),
              "");
    // Both functions start by asking for a password. The tests free 304 with SinClave, while 306
    // keeps asking so that a refused identification can be tried.
    for (int f : {304, 306})
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", f},
                                                      {"descripcion", "REPORTE " + QString::number(f)},
                                                      {"con_clave", "S"}}),
                  "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}), "");
    // AccountLookUps reads this account by number and by name; its type D is why the same search
    // with type A must find nothing.
    ASSERT_EQ(test::InsertaFila("cuentas_contables", {{"cuenta_poliza", "1101"},
                                                      {"descripcion", "CAJA GENERAL"},
                                                      {"tipo_cuenta", "D"},
                                                      {"sucursal", "001"}}),
              "");
}

// Fixture of all the tests below: each one starts with nobody identified and the general settings
// of SetUp, and changes settings or rights through Generales and SinClave.
class MenuReportes : public test::ModuloReporte<AgregaFilas> {
protected:
    void SetUp() override
    {
        // The qualified call runs this base's own SetUp and no override in between, so
        // PreparaReporte has to be called here, with the settings these tests want.
        ModuloSembrado::SetUp();
        // An ASSERT that fails in the base returns only from the base, so a missing data module
        // has to be noticed here before going on.
        if (!dm)
            return;
        // These globals outlive a test: the repaint test, for one, ends with gUsuario at "11".
        // Without the clearing, the checks for an empty panel would depend on the order of the
        // tests.
        gUsuario.clear();
        gNombreUsuario.clear();
        PreparaReporte(TextoGenerales("001", 0));
    }
    // Builds the update of the general settings. numero_sucursal is fixed at 001, so matriz "001"
    // makes both branches equal and "009" makes them differ; segundos at 0 leaves the release
    // timer off.
    static QString TextoGenerales(const QString& matriz, int segundos)
    {
        return "update generales set sucursal_matriz = '" + matriz +
               "', numero_sucursal = '001', segundos_desasigna_usuarios = " + QString::number(segundos);
    }
    // Writes the settings and has the data module load them again. The tests call it before they
    // create the menu, so that its timer and entries follow the new values.
    void Generales(const QString& matriz, int segundos)
    {
        Ejecuta(TextoGenerales(matriz, segundos));
        dm->CargaGenerales();
    }
    // Function 304 asks no password: the menu opens it for anybody.
    void SinClave(int funcion, bool sin)
    {
        QString error;
        // Writes 'N' when sin is true and 'S' otherwise: SinClave(306, false) makes 306 ask again.
        // An update cannot create the row, so a function that may not be in the table has to be
        // inserted first.
        ASSERT_TRUE(dm->EjecutaSQL(false, false,
                                   QString("update fun_funciones set con_clave = '%1' where id_funcion = %2")
                                       .arg(sin ? "N" : "S")
                                       .arg(funcion),
                                   error));
    }
};

// Two cases with opposite results for the two entries. Branch and profile change together, so a
// failure here does not tell which of them decided.
TEST_F(MenuReportes, ShowSetsCaptionTimeoutAndVisibility)
{
    struct Caso {
        QString matriz, perfil;
        bool sucursales, monedero;
    };
    // With matriz 001, equal to the branch number, and profile 027, the branches entry shows and
    // mnuMonedero does not; with 009 and 002 it is the other way round.
    for (const Caso& c : {Caso{"001", "027", true, false}, Caso{"009", "002", false, true}}) {
        SCOPED_TRACE(c.perfil.toStdString());
        Generales(c.matriz, 0);
        gCodigoPerfilCliente = c.perfil;
        // Starts from a value other than 1200, in each pass, so that the 1200 read afterwards can
        // only have been set by the menu.
        gTiempoEsperaComando = 60;
        TfrmMenuReportes menu;
        menu.show();
        EXPECT_EQ(gTiempoEsperaComando, 1200);
        EXPECT_EQ(menu.windowTitle(), "Reportes Corvanta" + TituloVentana(true));
        EXPECT_EQ(menu.Accion("mnuExistenciasTablaSucursales")->isVisible(), c.sucursales);
        EXPECT_EQ(menu.Accion("mnuMonedero")->isVisible(), c.monedero);
        EXPECT_FALSE(menu.Accion("mnuMovimientosAlmacenVsVentas")->isVisible());
        // Generales was given 0 seconds, which means no release by time; ReleaseUserPanelAndTimer
        // covers the case of one second.
        EXPECT_FALSE(menu.TimerDesasignaUsuario->isActive());
    }
}

// Alt and a letter opens each menu of the bar.
TEST_F(MenuReportes, EveryMenuOpensWithItsOwnAltLetter)
{
    // The helper returns one text per failure, so an empty list is the pass and the joined texts
    // become the message.
    const QStringList fallas = test::AbreMenusConAlt<TfrmMenuReportes>();
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// Every entry under Reportes, and every entry of each of its submenus, has
// a letter of its own within its menu; Alt+S, typed where the keyboard is,
// closes the program's window.
TEST_F(MenuReportes, SubmenuEntriesHaveTheirOwnLettersAndAltSCloses)
{
    TfrmMenuReportes menu;
    // The Reportes menu is taken by position, as the first of the bar; putting another menu before
    // it would make this test check the wrong entries.
    QMenu* reportes = menu.menuBar()->actions().first()->menu();
    ASSERT_TRUE(reportes);
    QStringList fallas = test::LetrasRepetidas(reportes->actions());
    int submenus = 0;
    // Goes one level down only. Each submenu is checked by itself, since the same letter may serve
    // in two different menus; its name is put before the failure.
    for (QAction* a : reportes->actions())
        if (a->menu()) {
            ++submenus;
            for (const QString& f : test::LetrasRepetidas(a->menu()->actions()))
                fallas << a->text() + ": " + f;
        }
    // Keeps the test from passing on an empty walk, should the submenus no longer be found.
    EXPECT_GT(submenus, 3);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();

    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    // A key goes to the widget with the focus, as it would for a user; with no focus widget the
    // window itself receives it.
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco ? foco : &menu, Qt::Key_S, Qt::AltModifier);
    // The window need not be closed when keyClick returns, so events are processed for up to a
    // second until it is hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }, 1000));
}

// Alt+S (its "&Salir") and Esc, typed in each report's parameter window,
// close it; no caption or menu takes the letter away.
TEST_F(MenuReportes, AltSAndEscapeCloseEveryReportsParameters)
{
    // Declared before the menu, so it is destroyed after it and is still there while the menu
    // closes.
    Script script;
    TfrmMenuReportes menu;
    menu.resize(1024, 768);
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    int vistos = 0;
    for (const reportes::TEntradaReporte& e : reportes::Registro()) {
        // Entries without a tabla are passed over and do not count in vistos.
        if (!e.tabla)
            continue;
        // Each report is opened twice, once per key, because the first key already closes its
        // window.
        for (const auto& [tecla, modificador] : {std::pair{Qt::Key_S, Qt::AltModifier},
                                                 std::pair{Qt::Key_Escape, Qt::NoModifier}}) {
            SCOPED_TRACE((e.id + (tecla == Qt::Key_S ? " Alt+S" : " Esc")).toStdString());
            QWidget* forma = menu.AbreReporte(e);
            ASSERT_TRUE(forma);
            // some forms show a passing window while they load
            menu.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
            QWidget* foco = QApplication::focusWidget();
            // If the focus is outside the report's window, the key goes to the window itself, so
            // that another widget of the menu does not take it.
            QTest::keyClick(foco && forma->isAncestorOf(foco) ? foco : forma, tecla, modificador);
            // a button's letter clicks it a moment later
            EXPECT_TRUE(QTest::qWaitFor([&] {
                // Windows freed with deleteLater stay until their DeferredDelete event is
                // delivered, and the test has no event loop of its own running to return to. It is
                // sent by hand before asking whether the report is gone.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return menu.Reporte(e.forma) == nullptr;
            }, 1000));
            // After a failure the window is still open, and the menu keeps one window per report.
            // Closing it here gives the next pass a new window, so that one failure does not
            // spread to the following reports.
            if (menu.Reporte(e.forma))
                menu.mdiArea->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ++vistos;
    }
    // Guards against a registry whose entries are all skipped, with which the loop would check
    // nothing.
    EXPECT_GT(vistos, 3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Tab, typed where the keyboard is (the focus widget), goes from the first
// field through every parameter control in the order they show: the groups
// top to bottom, then the column of groups to the right of them, each group's
// rows top to bottom and left to right (a group of options is one stop);
// none is passed over (cost of sales went from "Fecha Final" to the movement
// types).
TEST_F(MenuReportes, TabVisitsEveryReportsParametersInVisualOrder)
{
    Script script;
    TfrmMenuReportes menu;
    menu.resize(1024, 768);
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    int vistos = 0;
    for (const reportes::TEntradaReporte& e : reportes::Registro()) {
        if (!e.tabla)
            continue;
        SCOPED_TRACE(e.id.toStdString());
        TfrmRepBase* forma = menu.AbreReporte(e);
        ASSERT_TRUE(forma);
        menu.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
        auto* area = forma->findChild<QScrollArea*>("PnlParametros");
        ASSERT_TRUE(area);
        // The widget inside the scroll area, not the area, holds the groups; it is the origin of
        // all the positions compared below.
        QWidget* panel = area->widget();
        // a group of options is one stop: Tab enters it, the arrows choose
        auto Opcion = [panel](QWidget* w) {
            auto* radio = qobject_cast<QRadioButton*>(w);
            // A radio button inside a group stands for its parent, so three options in one box
            // count as a single control. One placed directly on the panel stands for itself, as
            // replacing it by the panel would swallow everything.
            return radio && radio->autoExclusive() && w->parentWidget() != panel ? w->parentWidget() : w;
        };
        // the controls Tab must reach: shown, enabled, taking Tab, not the
        // inner editor of another control
        QList<QWidget*> controles;
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            // isVisibleTo asks whether the control would show along with the window, whatever the
            // state of the window itself. Group boxes are left out as mere containers of the
            // controls.
            if (!w->isVisibleTo(forma) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
                qobject_cast<QGroupBox*>(w))
                continue;
            bool interior = false;
            // Climbs towards the panel looking for a parent that takes Tab itself: the line edit
            // within a date field has one, so only the date field is listed. Group boxes do not
            // count as such a parent.
            for (QWidget* p = w->parentWidget(); p && p != panel; p = p->parentWidget())
                interior = interior || (!qobject_cast<QGroupBox*>(p) && (p->focusPolicy() & Qt::TabFocus));
            // Several options resolve to the same group, which must enter the list once.
            if (!interior && !controles.contains(Opcion(w)))
                controles << Opcion(w);
        }
        // Turns the focused widget into the listed control that holds it, climbing through its
        // parents. It gives null for a widget outside the parameters, such as a button of the
        // window.
        auto control = [&](QWidget* w) -> QWidget* {
            for (; w; w = w->parentWidget())
                if (controles.contains(Opcion(w)))
                    return Opcion(w);
            return nullptr;
        };
        // the first field has the keyboard, as the window opens
        forma->dtpFechaIni->setFocus();
        QList<QWidget*> recorrido;
        // The limit ends the walk when the focus gets stuck in one control, where neither of the
        // two breaks below would be reached.
        for (int i = 0; i < 200; ++i) {
            // a date takes Tab from day to month to year before it lets go
            QWidget* c = control(QApplication::focusWidget());
            // The same control twice running is neither a new stop nor the end of the round. A
            // date that takes three Tabs is noted at the first, and the other two pass with c at
            // null.
            if (c && !recorrido.isEmpty() && recorrido.back() == c)
                c = nullptr;
            // Coming back to a control noted earlier means that the Tab chain has gone full
            // circle.
            if (c && recorrido.contains(c))
                break;
            if (c)
                recorrido << c;
            // The accept button comes after the parameters, so reaching it ends the walk; whatever
            // was not visited by then is reported below.
            if (QApplication::focusWidget() == forma->btnAceptar)
                break;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (QWidget* c : controles)
            EXPECT_TRUE(recorrido.contains(c)) << "Tab no llega a " << c->objectName().toStdString() << " ("
                                               << c->metaObject()->className() << ")";
        // the group of each control: the panel's own child holding it
        auto grupo = [&](QWidget* w) {
            // Ends at the direct child of the panel. It needs a widget inside the panel, which
            // holds for everything in recorrido; a control lying directly on the panel is its own
            // group.
            while (w->parentWidget() != panel)
                w = w->parentWidget();
            return w;
        };
        auto nombre = [](QWidget* w) {
            return (w->objectName() + " (" + w->metaObject()->className() + ")").toStdString();
        };
        // Compares each stop with the one before it, so the message of a failure names the two
        // controls between which the order breaks.
        for (qsizetype i = 1; i < recorrido.size(); ++i) {
            QWidget* a = recorrido[i - 1];
            QWidget* b = recorrido[i];
            const QPoint ga = grupo(a)->pos(), gb = grupo(b)->pos();
            if (grupo(a) != grupo(b)) {
                // The next group must lie lower or begin past the right edge of the last one.
                // After a group at x 0 with width 300, one at the same height passes at x 300 and
                // fails at x 100.
                EXPECT_TRUE(gb.y() > ga.y() || gb.x() >= ga.x() + grupo(a)->width())
                    << nombre(a) << " -> " << nombre(b);
                continue;
            }
            // The controls may sit in containers of different depth, so their own pos() values
            // could not be compared; both are mapped to the panel.
            const QPoint pa = a->mapTo(panel, QPoint(0, 0)), pb = b->mapTo(panel, QPoint(0, 0));
            // Two controls share a row when their centres are closer than half the taller one.
            // Heights 20 and 24 at y 40 and 46 have centres 50 and 58; 8 is less than 12, so it is
            // x that must grow. Comparing the tops alone would take them for two rows.
            const bool misma = std::abs((pb.y() + b->height() / 2) - (pa.y() + a->height() / 2)) <
                               std::max(a->height(), b->height()) / 2;
            EXPECT_TRUE(misma ? pb.x() > pa.x() : pb.y() > pa.y()) << nombre(a) << " -> " << nombre(b);
        }
        // The window is closed and really deleted before the next report opens, so that the focus
        // and the search of its controls start clean.
        forma->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++vistos;
    }
    EXPECT_GT(vistos, 3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// Follows one report through opening, opening again, leaving and opening anew, and then tries a
// report whose right is refused.
TEST_F(MenuReportes, OneWindowPerReportAndRefusedRightOpensNothing)
{
    Script script;
    TfrmMenuReportes menu;
    menu.show();
    SinClave(304, true);
    menu.Accion("FormaPago")->trigger();
    auto* forma = menu.Reporte("frmRepVentasXFormaPago");
    ASSERT_TRUE(forma);
    // The date serves as a mark: were the second trigger to build a new window, the field would be
    // back at its default.
    qobject_cast<TfrmRepBase*>(forma)->dtpFechaFin->setDate(QDate(2024, 3, 31));
    menu.Accion("FormaPago")->trigger();
    EXPECT_EQ(menu.mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(menu.Reporte("frmRepVentasXFormaPago"), forma);
    EXPECT_EQ(qobject_cast<TfrmRepBase*>(forma)->dtpFechaFin->date(), QDate(2024, 3, 31));

    // "Salir" frees the window; the next opening starts from the defaults
    QTest::mouseClick(qobject_cast<TfrmRepBase*>(forma)->btnSalir, Qt::LeftButton);
    // Delivers the pending deletion, without which the menu could still find the window that was
    // just left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu.Reporte("frmRepVentasXFormaPago"), nullptr);
    EXPECT_TRUE(menu.mdiArea->subWindowList().isEmpty());
    menu.Accion("FormaPago")->trigger();
    auto* otra = qobject_cast<TfrmRepBase*>(menu.Reporte("frmRepVentasXFormaPago"));
    ASSERT_TRUE(otra);
    // The defaults are today as the end and the first day of a month as the start, so the date set
    // in the earlier window has not been kept.
    EXPECT_EQ(otra->dtpFechaFin->date(), QDate::currentDate());
    EXPECT_EQ(otra->dtpFechaIni->date().day(), 1);

    // the identification is cancelled: nothing opens, the panel is refreshed
    SinClave(306, false);
    // Queues the answer to the identification dialog before the trigger, since the trigger does
    // not return until that dialog is closed; 0 is the result of a rejected QDialog.
    script.Modal(0);
    menu.Accion("Auditoria1")->trigger();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(menu.Reporte("frmRepAuditoria"), nullptr);
    // The panel reads "Usuario: ", the code, a space and the name. With both empty, as SetUp
    // leaves them, the two spaces at the end remain.
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario:  ");
}

// Releases the user in two ways, by the timer's handler and by the menu entry; both must clear the
// user and refresh the panel.
TEST_F(MenuReportes, ReleaseUserPanelAndTimer)
{
    Generales("001", 1);
    TfrmMenuReportes menu;
    menu.show();
    EXPECT_TRUE(menu.TimerDesasignaUsuario->isActive());
    // The setting is in seconds and the timer in milliseconds: 1 becomes 1000.
    EXPECT_EQ(menu.TimerDesasignaUsuario->interval(), 1000);
    gUsuario = "10";
    // The spaces around the name are there to show that the panel trims it: " CAJERO UNO " is
    // shown as "CAJERO UNO".
    gNombreUsuario = " CAJERO UNO ";
    menu.MuestraUsuario();
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario: 10 CAJERO UNO");
    // The handler is called directly, so the test need not wait the second or depend on when the
    // timer fires.
    menu.TimerDesasignaUsuarioTimer();
    EXPECT_EQ(gUsuario, "");
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario:  ");
    // The timer goes on after a release, so it can also let go the next user who identifies
    // himself.
    EXPECT_TRUE(menu.TimerDesasignaUsuario->isActive());

    gUsuario = "10";
    menu.Accion("mnuDesasignarUsuario")->trigger();
    EXPECT_EQ(gUsuario, "");
    EXPECT_EQ(gNombreUsuario, "");
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario:  ");
}

TEST_F(MenuReportes, RepaintOfTheWorkAreaRefreshesTheUserPanel)
{
    // With the release timer off, nothing clears the user during the waits below.
    Generales("001", 0);
    TfrmMenuReportes menu;
    menu.show();
    // Lets the paints caused by show go by first; otherwise one of them could show the new user,
    // and the repaint asked for below would prove nothing.
    QTest::qWait(50);
    gUsuario = "10";
    gNombreUsuario = "CAJERO UNO";
    menu.mdiArea->viewport()->repaint();
    // The result is dropped on purpose: the EXPECT that follows fails just the same and also
    // prints the text found.
    static_cast<void>(
        QTest::qWaitFor([&] { return menu.PanelUsuario->text() == "Usuario: 10 CAJERO UNO"; }, 2000));
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario: 10 CAJERO UNO");
    // the refresh's own repaints do not keep asking for more
    QTest::qWait(50);
    // The user changes with no repaint asked for. If a refresh brought about another one, the
    // panel would turn to 11 by itself; keeping 10 shows that the chain has ended.
    gUsuario = "11";
    QTest::qWait(50);
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario: 10 CAJERO UNO");
}

TEST_F(MenuReportes, CutEntriesOpenTheClosedCutsByTheirRightAndTheCounterSaleBrowser)
{
    // the cut search works on the sale module's tenders
    auto venta = test::ConectaDMVenta();
    ASSERT_TRUE(venta);
    // Any rows already there go first, so that both functions are sure to ask for a password
    // whatever the seed holds.
    Ejecuta("delete from fun_funciones where id_funcion in (41, 42)");
    Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave) values "
            "(41, 'CORTE DESGLOSADO', 'S'), (42, 'REIMPRIME CORTE', 'S')");
    // Dated now() so that it falls among today's cuts; cashier 03, folio 7 and till 2 are the
    // values expected in the printed texts further down.
    Ejecuta("insert into cortes_resumen (sucursal, fecha_hora_corte, cajero_corte, folio_corte, "
            "caja_corte, estatus_corte) values ('001', now(), '03', 7, 2, 'C')");
    TfrmMenuReportes menu;
    menu.show();
    {
        // each entry asks its own function; refused, no search opens
        Script claves;
        // One refusal for each entry. Both are queued beforehand because each trigger blocks in
        // its own dialog.
        claves.Modal(0).Modal(0);
        menu.Accion("mnuCortesReimpresion")->trigger();
        menu.Accion("mnuCortesDesglosados")->trigger();
        const auto modales = claves.Records(ui::testing::Kind::Modal);
        // An ASSERT, as the two records are read by index right after it.
        ASSERT_EQ(modales.size(), 2) << claves.Report().toStdString();
        EXPECT_EQ(modales[0].className, "TFrmIdentificacion");
        // The entries were triggered as reprint and then breakdown, so 42 has to come before 41;
        // swapped rights would show here.
        EXPECT_TRUE(modales[0].text.contains("REIMPRIME CORTE (42)")) << modales[0].text.toStdString();
        EXPECT_TRUE(modales[1].text.contains("CORTE DESGLOSADO (41)")) << modales[1].text.toStdString();
    }

    // with the functions free: today's closed cuts, the chosen one printed
    // again or broken down
    Ejecuta("update fun_funciones set con_clave='N' where id_funcion in (41, 42)");
    QStringList impresos;
    // Replaces the printing services with functions that only note their arguments, so the test
    // sees what would be printed without printing it.
    ServiciosImprimeCorte.ImprimeCorte = [&](const QString& sucursal, const QString&,
                                             const QString& cajero, bool, int modo, int folio,
                                             const QDateTime&, const QDateTime&) {
        // For the seeded cut this gives "corte 001 03 4/7": branch, cashier, mode 4 and folio 7.
        impresos << QString("corte %1 %2 %3/%4").arg(sucursal, cajero).arg(modo).arg(folio);
        return true;
    };
    ServiciosImprimeCorte.ImprimeCorteDesglosado = [&](const QString& cajero,
                                                       const QString& sucursal, int folio,
                                                       int caja) {
        // Here the service receives the cashier before the branch, while the text puts the branch
        // first, as in the other service.
        impresos << QString("desglosado %1 %2 %3 caja %4").arg(sucursal, cajero).arg(folio).arg(caja);
        return true;
    };
    QStringList titulos;
    auto elige = [&](QDialog& d) {
        titulos << d.windowTitle();
        // The cast is not checked, so elige may only be queued for entries that open the cut
        // search.
        static_cast<TFrmBuscaCortes&>(d).Selecciona();
        return 0;
    };
    {
        Script busquedas;
        busquedas.Modal(elige).Modal(elige);
        menu.Accion("mnuCortesReimpresion")->trigger();
        menu.Accion("mnuCortesDesglosados")->trigger();
        EXPECT_TRUE(busquedas.Done()) << busquedas.Report().toStdString();
    }
    // The functions hold references to impresos, a local of this test, while the services are
    // global; they must be emptied before the test ends.
    ServiciosImprimeCorte = {};
    // Both entries open the same search, so the titles are equal; only the service called
    // afterwards tells them apart.
    EXPECT_EQ(titulos, QStringList(2, "Búsqueda de cortes de caja ya obtenidos previamente"));
    EXPECT_EQ(impresos, (QStringList{"corte 001 03 4/7", "desglosado 001 03 7 caja 2"}));
    {
        // the counter-sale entry opens the counter-sale browser
        Script busqueda;
        busqueda.Modal(0);
        menu.Accion("mnuMostrador")->trigger();
        const auto modales = busqueda.Records(ui::testing::Kind::Modal);
        ASSERT_EQ(modales.size(), 1) << busqueda.Report().toStdString();
        EXPECT_EQ(modales[0].className, "TFrmBuscaMostrador");
    }
    test::DescartaDMVenta(venta);

    // the movement inquiry opens as a window of its own, once
    ASSERT_EQ(test::SiembraFuncion(242, "CONSULTA MOVIMIENTOS", true), "");
    SinClave(242, true);
    Script script;
    menu.Accion("mnuConsultaMovimientos")->trigger();
    menu.Accion("mnuConsultaMovimientos")->trigger();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    QList<TFrmBuscaMovimientos*> consultas;
    // This window is not looked for in the menu's work area but among the top-level windows of the
    // application; two triggers must leave just one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<TFrmBuscaMovimientos*>(w))
            consultas << c;
    ASSERT_EQ(consultas.size(), 1);
    EXPECT_TRUE(consultas[0]->isVisible());
    consultas[0]->close();
}

// The entries that open a search or window of their own ask their right
// there, which may change the current user: here user 10, shown on the
// panel, has none of the rights and is let go by the check. The panel shows
// whoever is current once each entry returns. The menu is not shown, so no
// repaint refreshes the panel meanwhile.
TEST_F(MenuReportes, EntriesOpeningTheirOwnSearchRefreshTheUserPanel)
{
    auto venta = test::ConectaDMVenta();
    ASSERT_TRUE(venta);
    // Unlike in the test before, the functions ask no password, so the searches open at once; the
    // check of the right still lets user 10 go.
    Ejecuta("delete from fun_funciones where id_funcion in (41, 42)");
    Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave) values "
            "(41, 'CORTE DESGLOSADO', 'N'), (42, 'REIMPRIME CORTE', 'N')");
    ASSERT_EQ(test::SiembraFuncion(242, "CONSULTA MOVIMIENTOS", true), "");
    SinClave(242, true);
    TfrmMenuReportes menu;
    const struct {
        const char* entrada;
        bool busqueda;   // a modal search opens (cancelled here)
        bool derecho;    // a right is asked, which lets user 10 go
    } entradas[] = {{"mnuCortesReimpresion", true, true},
                    {"mnuCortesDesglosados", true, true},
                    {"mnuMostrador", true, false},
                    {"mnuConsultaMovimientos", false, true}};
    for (const auto& e : entradas) {
        SCOPED_TRACE(e.entrada);
        // Set again in each pass, because the entry before may have cleared the user.
        gUsuario = "10";
        gNombreUsuario = "CAJERO UNO";
        menu.MuestraUsuario();
        ASSERT_EQ(menu.PanelUsuario->text(), "Usuario: 10 CAJERO UNO");
        Script script;
        // An answer is queued only for the entries that open a search; mnuConsultaMovimientos
        // opens its window without a modal dialog.
        if (e.busqueda)
            script.Modal(0);
        menu.Accion(e.entrada)->trigger();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        // Both sides are booleans: mnuMostrador asks no right, so user 10 must stay, and with the
        // other three he must be gone.
        EXPECT_EQ(gUsuario == "10", !e.derecho);
        // The expected text is built from the globals as the entry left them: "Usuario: 10 CAJERO
        // UNO" after mnuMostrador. A panel not refreshed after a release would still show user 10.
        EXPECT_EQ(menu.PanelUsuario->text(), "Usuario: " + gUsuario + " " + gNombreUsuario.trimmed());
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<TFrmBuscaMovimientos*>(w))
            c->close();
    test::DescartaDMVenta(venta);
}

TEST_F(MenuReportes, HiddenWarehouseEntryAndConcentratorOpenTheirWindows)
{
    TfrmMenuReportes menu;
    menu.show();
    // the warehouse entry is hidden, yet its action opens the report
    Ejecuta("insert ignore into fun_funciones (id_funcion,descripcion) values (327,'ESPECIALES')");
    // The insert leaves a row that already exists as it was, so the password is turned off
    // separately.
    SinClave(327, true);
    menu.Accion("mnuMovimientosAlmacenVsVentas")->trigger();
    EXPECT_TRUE(qobject_cast<TfrmRepBase*>(menu.Reporte("frmRepEspecialesMovtosVsVentas")));
    // the concentrator asks no right at all
    Script script;
    menu.Accion("mnuConcentradorEstatus")->trigger();
    EXPECT_TRUE(qobject_cast<TfrmRepBase*>(menu.Reporte("frmEstatusConcentrador")));
    EXPECT_TRUE(script.Records(ui::testing::Kind::Modal).isEmpty()) << script.Report().toStdString();
}

// Especiales ▸ Observaciones opens a window titled as its report, not as the
// sales reports are.
TEST_F(MenuReportes, TheRemarksReportsWindowIsTitledAsItsReport)
{
    TfrmMenuReportes menu;
    menu.show();
    Ejecuta("insert ignore into fun_funciones (id_funcion,descripcion) values (327,'ESPECIALES')");
    // Function 327 is freed here as it is for the warehouse report.
    SinClave(327, true);
    menu.Accion("mnuObservacionesArticulos")->trigger();
    auto* forma = qobject_cast<TfrmRepBase*>(menu.Reporte("frmRepArticuloObservaciones"));
    ASSERT_TRUE(forma);
    EXPECT_EQ(forma->windowTitle(), "Reporte de articulos con observaciones");
}

// Movements and payments, and warehouse against sales, go to the top of
// the work area each time they are activated, wherever they were moved.
TEST_F(MenuReportes, TwoReportsMoveToTheTopWhenActivated)
{
    TfrmMenuReportes menu;
    menu.resize(1024, 768);
    menu.show();
    Ejecuta("insert ignore into fun_funciones (id_funcion,descripcion) values (327,'ESPECIALES')");
    Ejecuta("insert ignore into fun_funciones (id_funcion,descripcion) values (313,'MOVIMIENTOS Y PAGOS')");
    SinClave(313, true);
    SinClave(327, true);
    // Function 304 is for FormaPago, which serves here as the other window.
    SinClave(304, true);
    for (const auto& [accion, forma] : {std::pair{"Movimientosypagos1", "frmRepEspecialesMovtosPagos"},
                                        std::pair{"mnuMovimientosAlmacenVsVentas", "frmRepEspecialesMovtosVsVentas"}}) {
        SCOPED_TRACE(accion);
        menu.Accion(accion)->trigger();
        // The form is wrapped in a subwindow of the work area, and it is this wrapper that moves
        // and is activated.
        auto* sub = qobject_cast<QMdiSubWindow*>(menu.Reporte(forma)->parentWidget());
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->y(), 0);
        // Opening another report takes the activation away; without it, sub would still be the
        // active one and activating it below would change nothing.
        menu.Accion("FormaPago")->trigger();
        sub->move(sub->x(), 40);
        menu.mdiArea->setActiveSubWindow(sub);
        EXPECT_EQ(sub->y(), 0);
        // another report keeps where it is
        auto* otra = qobject_cast<QMdiSubWindow*>(menu.Reporte("frmRepVentasXFormaPago")->parentWidget());
        // The counterpart: FormaPago, moved down 30 and activated in the same way, must not go to
        // the top.
        otra->move(otra->x(), 30);
        menu.mdiArea->setActiveSubWindow(otra);
        EXPECT_EQ(otra->y(), 30);
        // Closes both windows for the next pass, which opens FormaPago again and needs it to take
        // the activation as a new window.
        menu.mdiArea->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MenuReportes, ProfitabilityEntriesOpenTheirWindowsUnderTheirRights)
{
    TfrmMenuReportes menu;
    menu.show();
    // Each entry with the function that guards it and the name under which the menu finds its
    // window.
    const struct {
        int derecho;
        const char* accion;
        const char* forma;
    } entradas[] = {{302, "Costodeventas1", "frmRepEspecialesCostoVentas"},
                    {309, "Ordenventas1", "frmRepEspecialesOrdenVenta"},
                    {317, "mnuArtculosConCostos", "frmRepVentasMensuales"}};
    for (const auto& e : entradas) {
        Ejecuta(QString("insert ignore into fun_funciones (id_funcion,descripcion) values (%1,'REPORTE')")
                    .arg(e.derecho));
        SinClave(e.derecho, true);
        menu.Accion(e.accion)->trigger();
        EXPECT_TRUE(qobject_cast<TfrmRepBase*>(menu.Reporte(e.forma))) << e.accion;
    }
}

// --- the data module --------------------------------------------------------------

QStringList Codigos(data::Query& q)
{
    // Gives "code/type" for each row in the order of the query, which is left past its last row. A
    // row with an empty type ends in the slash, as "CDO/" does.
    QStringList r;
    for (q.First(); !q.Eof(); q.Next())
        r << q.FieldByName("codigo_movimiento").AsString() + "/" +
                 q.FieldByName("tipo_de_operacion").AsString();
    return r;
}

// Loads the list for several filter codes and profiles and compares codes, types and order at
// once.
TEST_F(MenuReportes, MovementTypesByFilterCode)
{
    struct Caso {
        QString codigo, perfil;
        QStringList esperado;
    };
    const QStringList todos = {"010/V", "012/V", "020/V", "060/C", "070/F", "071/T", "APA/A",
                               "CJV/J", "COMP/M", "ENTR/M", "FAFD/F", "SALE/M"};
    // "NoM" drops the three rows of type M from the full twelve and leaves nine. "VATB" adds CDO,
    // which is not in the full list, in its place by code. A code not recognised, such as "vatb"
    // in lower case or an empty one, gives the full list, where CJV stays even for profile 027.
    const Caso casos[] = {
        {"VATB", "027", {"010/V", "012/V", "020/V", "071/T", "APA/A", "CDO/"}},
        {"VATB", "002", {"010/V", "012/V", "020/V", "071/T", "APA/A", "CDO/", "CJV/J"}},
        {"VM", "027", {"010/V", "012/V", "020/V", "COMP/M", "ENTR/M", "SALE/M"}},
        {"NoM", "002", {"010/V", "012/V", "020/V", "060/C", "070/F", "071/T", "APA/A", "CJV/J", "FAFD/F"}},
        {"MOV", "027", {"COMP/M", "ENTR/M", "SALE/M"}},
        {"vatb", "027", todos},
        {"", "027", todos},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.codigo + " " + c.perfil).toStdString());
        // The profile is read from this global during the load, so it has to be set first.
        gCodigoPerfilCliente = c.perfil;
        data::Query q;
        CargaTiposMovimiento(q, c.codigo);
        QStringList r = Codigos(q);
        EXPECT_EQ(r, c.esperado);
    }
    data::Query q;
    CargaTiposMovimiento(q, "VATB");
    ASSERT_TRUE(q.Locate("codigo_movimiento", "CDO"));
    EXPECT_EQ(q.FieldByName("descripcion").AsString(), "CAMBIO DE DOCUMENTO");

    QString texto;
    gCodigoPerfilCliente = "002";
    TDMReporte::TextoTodosMovimientos(texto);
    EXPECT_EQ(texto, "Todos menos Canjes de Ventas");
    gCodigoPerfilCliente = "027";
    TDMReporte::TextoTodosMovimientos(texto);
    EXPECT_EQ(texto, "Todos");
}

TEST_F(MenuReportes, SelectedCodesQuotedWithCommasAndCursorOnTheFirst)
{
    data::Query q;
    // Rows 0 to 4 are 010, 012, 020, 071 and APA under both profiles, so the rows picked below do
    // not depend on which one is set.
    CargaTiposMovimiento(q, "VATB");
    QTableView grid;
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    data::DataSetModel modelo(&q);
    modelo.AddColumn("codigo_movimiento");
    modelo.AttachView(&grid);

    grid.clearSelection();
    // Starts with some text to show that the list is emptied, not added to, when nothing is
    // selected.
    QString lista = "x";
    CodigosSeleccionados(true, q, lista, grid);
    EXPECT_EQ(lista, "");
    EXPECT_EQ(q.RecNo(), 1);

    // Puts the cursor away from the rows to be selected, so that finding it on 012 afterwards
    // proves that the call moved it.
    q.Last();
    auto* sel = grid.selectionModel();
    grid.clearSelection();
    // Row 4 is selected before row 1, yet the list must come out as 012 and then APA: it follows
    // the order of the grid, not that of the selection. Model rows count from 0, while RecNo
    // counts from 1.
    sel->select(modelo.index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(modelo.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    CodigosSeleccionados(true, q, lista, grid);
    // The comma after the last code is part of the result, so whoever puts the list into a query
    // has to allow for it.
    EXPECT_EQ(lista, "'012','APA',");
    EXPECT_EQ(q.FieldByName("codigo_movimiento").AsString(), "012");
    CodigosSeleccionados(false, q, lista, grid);
    EXPECT_EQ(lista, "012,APA,");
}

// Tries the look-ups on account 1101 with hits and misses; the same texto is used throughout, so a
// miss must also overwrite the earlier answer.
TEST_F(MenuReportes, AccountLookUps)
{
    QString texto;
    dmReporte->ObtieneNombreCuenta("1101", "001", texto);
    EXPECT_EQ(texto, "CAJA GENERAL");
    dmReporte->ObtieneNombreCuenta("9999", "001", texto);
    // An account that does not exist gives back its own number in place of a name.
    EXPECT_EQ(texto, "9999");
    // Part of the name is enough: "CAJA" finds "CAJA GENERAL".
    dmReporte->BuscaCuentaPorNombre("CAJA", "001", "D", texto);
    EXPECT_EQ(texto, "1101");
    dmReporte->BuscaCuentaPorNombre("CAJA", "001", "A", texto);
    // texto still held "1101" from the search before, so the empty result shows that a miss clears
    // it.
    EXPECT_EQ(texto, "");
    dmReporte->ObtieneTipoCuenta("1101", "001", texto);
    EXPECT_EQ(texto, "D");
    // The look-ups must leave this query closed.
    EXPECT_FALSE(dmReporte->qryTemp2->Active());

    // Set before Append, because the new row takes its CuentaBase from here; its partial amount
    // starts at zero.
    dmReporte->CuentaBase = "1101";
    ASSERT_TRUE(dmReporte->DataCuentasParciales->Append());
    EXPECT_EQ(dmReporte->DataCuentasParciales->FieldByName("CuentaBase").AsString(), "1101");
    EXPECT_EQ(dmReporte->DataCuentasParciales->FieldByName("ImporteParcial").AsFloat(), 0.0);
}

} // namespace
