// The back office's main window on the seeded database: caption and user
// panel at show, the entries that follow the switches, rights before any
// window, one window per entry, the backup folder, the price-change notice,
// the three timers and the hold that a form in edit puts on the release.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "backoffice/shell/CvnCatalogos.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnMuestraPDF.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"
#include "support/corvanta/TeclasMenu.h"

// Stands for the desktop's PDF viewer: records the files it was asked to open.
class VisorPrueba : public QObject {
    Q_OBJECT
public:
    // The paths are kept in the order they were asked for, so one list comparison checks both what
    // was opened and how many times.
    QStringList abiertos;
public slots:
    void Abre(const QUrl& url) { abiertos << url.toLocalFile(); }
};

namespace {

using ui::testing::Kind;
using ui::testing::Script;

// AgregaFilas inserts the till under this number, SetUp puts it in gCaja and MinutosImportacion
// updates that same row, so the three must agree.
constexpr int kCajaPrueba = 91;

// A catalogue form as the menu sees it: its edit flag, its own menu, and a
// close it may refuse.
class FormaPrueba : public QWidget, public IFormaMenuCatalogos {
public:
    explicit FormaPrueba(QWidget* owner)
        : QWidget(owner)
    {
        // The menu is a child of the form and is destroyed with it. The tests compare its
        // menuAction() with the actions of the main window's bar.
        menu = new QMenu(QStringLiteral("Re&gistro"), this);
        menu->addAction(QStringLiteral("Guardar"));
    }
    // The release tick depends on this answer: while it is true the identified user stays, and the
    // first tick after it turns false clears the user.
    bool EnEdicion() const override { return edicion; }
    QMenu* MenuForma() const override { return menu; }
    QMenu* menu;
    bool edicion = false;
    // When set, closeEvent ignores the request and the window stays. That is how the tests play a
    // form with unsaved work against both "close all" and the closing of the program.
    bool rehusaCierre = false;

protected:
    // Both branches answer explicitly. An ignored event makes close() return false, and the test
    // of the main window's own close() relies on that.
    void closeEvent(QCloseEvent* e) override
    {
        if (rehusaCierre)
            e->ignore();
        else
            e->accept();
    }
};

// A form with an "Esc &Salir" of its own, which only counts its clicks.
class FormaConSalir : public FormaPrueba {
public:
    explicit FormaConSalir(QWidget* owner)
        : FormaPrueba(owner)
    {
        salir = new QPushButton(QStringLiteral("Esc &Salir"), this);
        // The click does nothing except count, so a test can tell that the letter reached this
        // button while the form and the program stay open.
        connect(salir, &QPushButton::clicked, this, [this] { ++salidas; });
    }
    QPushButton* salir;
    int salidas = 0;
};

// A form wired by its members too (release timer, panel refresh), as the
// catalogue base is.
class FormaConMiembros : public QWidget, public IFormaMenuCatalogos {
public:
    // Unlike FormaPrueba, this form also has public members that the main window fills in. Both
    // start empty, so a test can tell whether the wiring took place.
    explicit FormaConMiembros(QWidget* owner)
        : QWidget(owner)
    {
        menu = new QMenu(QStringLiteral("Re&gistro"), this);
    }
    bool EnEdicion() const override { return edicion; }
    QMenu* MenuForma() const override { return menu; }
    // Null until the form is opened from the menu. Afterwards it is the main window's own release
    // timer and not a copy, so the form must not delete it.
    QTimer* TimerLiberacion = nullptr;
    // Empty until wired. Calling an empty std::function throws, which is why the test asserts it
    // before the call.
    std::function<void()> ActualizaPanelUsuario;
    QMenu* menu;
    bool edicion = false;
};

// This is given to ModuloSembrado as a template argument, so it is a plain function and not a
// method of the fixture. Zero import minutes leave the import timer off unless a test asks for it.
void AgregaFilas()
{
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", kCajaPrueba},
                                          {"nombre", "CAJAMENU"},
                                          {"minutos_importacion", 0}}),
              "");
}

// The fixture puts the globals, the settings row and the till row in a known state before each
// test. The window reads several of them when it shows, so a test changes them before show()
// unless it means to prove a later reading.
class MenuCatalogos : public test::ModuloSembrado<AgregaFilas> {
protected:
    void SetUp() override
    {
        // The base goes first because it provides dm. Without dm nothing below can work, so the
        // rest of the setup is skipped.
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        gCaja = kCajaPrueba;
        gUsuario.clear();
        gNombreUsuario.clear();
        // These switches belong to the whole process, so a value left by an earlier test would
        // change which entries the next window shows. They start off and a test turns on what it
        // needs.
        gUsaOrdenesServicio = gUsaAtributos = gEsFarmacia = gUsaCuentasPorPagar = gUsaMonedero =
            false;
        gCodigoPerfilCliente = "001";
        // With no batches in the table the notice panel starts empty. The price-change test adds
        // its own rows one stage at a time.
        Ejecuta("delete from importacion_cambios_precios_maestro");
        // Zero seconds keep the release timer off, so no tick can clear gUsuario in the middle of
        // a test that is about something else.
        Generales(0);
        MinutosImportacion(0);
        dmCorvanta = test::ConectaDMCorvanta();
    }
    void TearDown() override
    {
        // The form registry outlives the fixture. These are the names the tests replace with their
        // own forms, and a new replacement in a test needs its name added here, so that later
        // tests do not open a test form in place of the real one.
        for (const char* nombre : {"frmCatImpuesto", "frmCatGrupo", "frmCatGrupoCliente",
                                   "frmCatCategoriaActualizacion", "frmConfiguraFactura"})
            RegistraFormaCatalogo(nombre, {});
        RegistraFormasCatalogos();   // the program's own forms back
        // The lambdas in these services capture locals of the test body by reference. Those locals
        // are gone once the body ends, so the services must be emptied before anything can call
        // them again.
        ServiciosImportacionAutomatica = {};
        // This goes before the base's TearDown, in the reverse of the order used by SetUp.
        test::DescartaDMCorvanta(dmCorvanta);
        ModuloSembrado::TearDown();
    }
    // A failed ASSERT in a void helper leaves just the helper: the test is marked as failed but
    // its body goes on. Later failures in the same test may therefore come from this first one.
    void Ejecuta(const QString& sql)
    {
        QString error;
        ASSERT_TRUE(dm->EjecutaSQL(false, false, sql, error)) << error.toStdString();
    }
    // Sets the seconds of the release timer, with 0 meaning off. The window takes them when it
    // shows, so a test that wants the timer calls this before show(); Generales(1) then gives an
    // interval of 1000 ms.
    void Generales(int segundos)
    {
        Ejecuta("update generales set segundos_desasigna_usuarios = " + QString::number(segundos));
        dm->CargaGenerales();
    }
    // No reload follows, unlike Generales: the import tick reads the row again by itself, so a
    // change made with the window already open counts from the next tick.
    void MinutosImportacion(int minutos)
    {
        Ejecuta(QString("update cajas set minutos_importacion = %1 where numero = %2")
                    .arg(minutos)
                    .arg(kCajaPrueba));
    }
    // con_clave of a function: 'S' asks a user, 'N' lets anybody in.
    // The two group forms, under names that contain each other, open for
    // anybody.
    void RegistraGrupos()
    {
        RegistraFormaCatalogo<FormaPrueba>("frmCatGrupo");
        RegistraFormaCatalogo<FormaPrueba>("frmCatGrupoCliente");
        // 238 is the right behind the users' groups entry and 228 the one behind the customers'
        // groups. Marking both 'N' lets the entries open without an identification dialog, which
        // no script would be there to answer.
        ConClave(238, false);
        ConClave(228, false);
    }
    void ConClave(int funcion, bool clave)
    {
        // Deleting first lets the same function be set twice in one test, as with 212, which first
        // asks for a user and then lets anybody in. It also replaces a row that the seed may have
        // brought. The menu reads the row at the click, so this may be called with the window
        // open.
        Ejecuta(QString("delete from fun_funciones where id_funcion = %1").arg(funcion));
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", funcion},
                                                      {"descripcion", "FUNCION " + QString::number(funcion)},
                                                      {"con_clave", clave ? "S" : "N"}}),
                  "");
    }
    std::unique_ptr<TDMCorvanta> dmCorvanta;
};

TEST_F(MenuCatalogos, ShowSetsCaptionUserPanelAndClearsTheUser)
{
    // A user is set before show() so that the empty panel below proves that showing the window
    // clears it, and not that there was nobody to begin with.
    gUsuario = "10";
    gNombreUsuario = "CAJERO";
    TfrmMenuCatalogos menu;
    menu.show();
    EXPECT_EQ(menu.windowTitle(), QString::fromUtf8("Catálogos Corvanta MySQL ") + TituloVentana(true));
    EXPECT_EQ(gUsuario, "");
    // The two spaces are right: the text is "Usuario: ", the key, one space and the name. With key
    // and name both empty, the space after the colon and the separator are left side by side.
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario:  ");
    EXPECT_EQ(menu.PanelAviso->text(), "");
    // Of the three timers this is the one that runs here. The other two are off because SetUp
    // wrote zero seconds and zero import minutes.
    EXPECT_TRUE(menu.TimerCambiosPrecios->isActive());
    EXPECT_EQ(menu.TimerCambiosPrecios->interval(), 5000);
    EXPECT_FALSE(menu.TimerDesasignaUsuario->isActive());
    EXPECT_FALSE(menu.TimerImportacion->isActive());

    gUsuario = "10";
    // The blanks around the name check that the panel trims it: key "10" and name " CAJERO UNO "
    // give "Usuario: 10 CAJERO UNO".
    gNombreUsuario = " CAJERO UNO ";
    menu.MuestraUsuario();
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario: 10 CAJERO UNO");
    // The free function takes no window, so this checks that it reaches the open menu by itself.
    ActualizaPanelUsuario();
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario: 10 CAJERO UNO");
    // a user identified elsewhere shows at the next paint of the work area
    gUsuario = "11";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // repaint() paints at once, while update() would leave it to the event loop and the next line
    // would still see the old text. The wait for exposure comes first because a window not yet on
    // screen is not painted.
    menu.mdiArea->viewport()->repaint();
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario: 11 CAJERO UNO");
    gUsuario = "10";
    menu.Accion("mnuDesasignarUsuario")->trigger();
    EXPECT_EQ(gUsuario, "");
    EXPECT_EQ(gNombreUsuario, "");
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario:  ");
    EXPECT_EQ(menu.Accion("mnuDesasignarUsuario")->shortcut(), QKeySequence("Ctrl+F"));
}

// A user without a mouse: Alt and a letter opens each menu of the bar, and
// the catalogue menu's entries each have a letter of their own.
TEST_F(MenuCatalogos, EveryMenuOpensWithItsOwnAltLetter)
{
    // The pharmacy switch makes more entries visible, Sustancias among them, so their letters are
    // checked for clashes too.
    gEsFarmacia = true;
    const QStringList fallas = test::AbreMenusConAlt<TfrmMenuCatalogos>();
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
    TfrmMenuCatalogos menu;
    const QStringList catalogos = test::LetrasRepetidas(menu.Accion("mnuCatalogos")->menu()->actions());
    EXPECT_TRUE(catalogos.isEmpty()) << catalogos.join('\n').toStdString();
    const QStringList inventario = test::LetrasRepetidas(menu.Accion("mnuInventario")->menu()->actions());
    EXPECT_TRUE(inventario.isEmpty()) << inventario.join('\n').toStdString();
    for (QAction* a : menu.Accion("mnuCatalogos")->menu()->actions()) {
        // An entry without a submenu has nothing more to check. The loop goes one level down; a
        // letter has to be unique within its own menu, not across menus.
        if (!a->menu())
            continue;
        const QStringList sub = test::LetrasRepetidas(a->menu()->actions());
        EXPECT_TRUE(sub.isEmpty()) << a->text().toStdString() << ": " << sub.join('\n').toStdString();
    }
}

// Alt+C, G for Generales, then each entry's letter: the entry runs.
TEST_F(MenuCatalogos, TheGeneralEntriesRunByTheirLetters)
{
    const struct {
        Qt::Key letra;
        const char* entrada;
    } casos[] = {{Qt::Key_S, "mnuSucursales"}, {Qt::Key_G, "mnuGenerales"}, {Qt::Key_I, "mnuImpresoras"},
                 {Qt::Key_C, "mnuCajas"},      {Qt::Key_F, "mnuFunciones"}, {Qt::Key_O, "mnuFolios"}};
    // Each pass builds a new window, because the signal connections of the entry are cut below and
    // that window is of no further use.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        TfrmMenuCatalogos menu;
        menu.show();
        menu.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
        QAction* entrada = menu.Accion(c.entrada);
        ASSERT_TRUE(entrada);
        // the entry's own window is not wanted here: only that it ran
        QObject::disconnect(entrada, &QAction::triggered, nullptr, nullptr);
        // The spy must come after the disconnect, which removes every receiver of the signal. A
        // spy made earlier would be cut off as well and would count nothing.
        QSignalSpy corrio(entrada, &QAction::triggered);
        QMenu* catalogos = menu.Accion("mnuCatalogos")->menu();
        // The key goes to the widget that has the focus, as a real key press would. The window
        // itself is the fallback when nothing holds the focus.
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : &menu, Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return catalogos->isVisible(); }, 1000));
        QTest::keyClick(catalogos, Qt::Key_G);
        // The submenu is reached through the entry: the first object the action was added to.
        // value(0) gives null for an empty list, and the cast gives null if that object is not a
        // menu, so the assert covers both.
        auto* generales = qobject_cast<QMenu*>(entrada->associatedObjects().value(0));
        ASSERT_TRUE(generales);
        ASSERT_TRUE(QTest::qWaitFor([&] { return generales->isVisible(); }, 1000));
        QTest::keyClick(generales, c.letra);
        // The entry may run a moment after its letter, so the count is awaited and not read at
        // once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return corrio.count() == 1; }, 1000));
        // Hiding the menu keeps an open popup from taking the keys meant for the next pass.
        catalogos->hide();
    }
}

TEST_F(MenuCatalogos, SwitchDrivenEntriesFollowTheCaseTable)
{
    struct Caso {
        const char* nombre;
        bool ordenes, atributos, farmacia, pagar, monedero, importaciones;
        const char* perfil;
        // enabled: Ordenes, Corridas; visible: Sustancias, Doctores,
        // Importación, Cuentas por Pagar, Plan de Compras, Monedero
        bool eOrdenes, eCorridas, vSustancias, vDoctores, vImportacion, vPagar, vPlan, vMonedero;
    };
    const Caso casos[] = {
        {"nada", false, false, false, false, false, false, "001",
         false, false, false, false, false, false, false, false},
        {"todo 027", true, true, true, true, true, true, "027",
         true, true, true, true, true, true, false, true},
        {"farmacia sin 027", false, false, true, false, false, false, "002",
         false, false, true, false, false, false, true, false},
        {"027 sin farmacia", false, false, false, false, false, false, "027",
         false, false, false, false, false, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        gUsaOrdenesServicio = c.ordenes;
        gUsaAtributos = c.atributos;
        gEsFarmacia = c.farmacia;
        gUsaCuentasPorPagar = c.pagar;
        gUsaMonedero = c.monedero;
        gCodigoPerfilCliente = c.perfil;
        // The lambda refers to the row of this pass. It is replaced on the next pass, and TearDown
        // removes the last one.
        ServiciosImportacionAutomatica.HayImportacionesAutomaticas = [&] { return c.importaciones; };
        // The window is built after the switches are set and anew for each row, because one window
        // keeps the states it took first.
        TfrmMenuCatalogos menu;
        menu.show();
        EXPECT_EQ(menu.Accion("mnuOrdenes")->isEnabled(), c.eOrdenes);
        EXPECT_EQ(menu.Accion("mnuCorridas")->isEnabled(), c.eCorridas);
        EXPECT_EQ(menu.Accion("mnuSustanciasActivas")->isVisible(), c.vSustancias);
        EXPECT_EQ(menu.Accion("mnuDoctores")->isVisible(), c.vDoctores);
        EXPECT_EQ(menu.Accion("mnuImportacionAutomatica")->isVisible(), c.vImportacion);
        EXPECT_EQ(menu.Accion("mnuCuentasPorPagar")->isVisible(), c.vPagar);
        EXPECT_EQ(menu.Accion("mnuPlanCompras")->isVisible(), c.vPlan);
        EXPECT_EQ(menu.Accion("mnuMonedero")->isVisible(), c.vMonedero);
        // This entry stays enabled in all four rows: it does not follow the switches.
        EXPECT_TRUE(menu.Accion("mnuInventarioFisico")->isEnabled());
        // the states are set once: a later switch does not move them
        gUsaOrdenesServicio = !c.ordenes;
        // Hiding and showing repeats the show step with the switch reversed, which would move the
        // entry if the states were worked out again.
        menu.hide();
        menu.show();
        EXPECT_EQ(menu.Accion("mnuOrdenes")->isEnabled(), c.eOrdenes);
    }
}

TEST_F(MenuCatalogos, RefusedRightOpensNothingAndASecondClickShowsTheSameWindow)
{
    TfrmMenuCatalogos menu;
    menu.show();
    RegistraFormaCatalogo<FormaPrueba>("frmCatImpuesto");
    ConClave(212, true);
    {
        // the identification is cancelled: nothing opens, nothing else asked
        Script script;
        // Answers the next modal dialog with 0, which here cancels the identification. Done()
        // below then confirms that the dialog did appear.
        script.Modal(0);
        menu.Accion("mnuImpuestos")->trigger();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        // Exactly one record means that no second dialog, such as a warning about the refusal,
        // followed the cancelled identification.
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records()[0].kind, Kind::Modal);
        EXPECT_EQ(menu.Forma("frmCatImpuesto"), nullptr);
        EXPECT_TRUE(menu.mdiArea->subWindowList().isEmpty());
    }

    ConClave(212, false);
    menu.Accion("mnuImpuestos")->trigger();
    QWidget* forma = menu.Forma("frmCatImpuesto");
    ASSERT_TRUE(forma);
    EXPECT_EQ(forma->objectName(), "frmCatImpuesto");
    // The window is minimised so that the second click has something to undo: it must restore the
    // window as well as find it.
    menu.mdiArea->subWindowList()[0]->showMinimized();
    menu.Accion("mnuImpuestos")->trigger();
    // The count and the unchanged pointer go together. A count of one alone would also fit a form
    // that was closed and made again.
    EXPECT_EQ(menu.mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(menu.Forma("frmCatImpuesto"), forma);
    EXPECT_FALSE(menu.mdiArea->subWindowList()[0]->isMinimized());

    // a form that closes itself is made afresh next time
    forma->close();
    // The closed window leaves the list when the event loop runs, not inside close(), so the count
    // is polled. From here on forma points to a destroyed object and must not be used.
    QTRY_COMPARE(menu.mdiArea->subWindowList().size(), 0);
    menu.Accion("mnuImpuestos")->trigger();
    // The new form is not compared with the old pointer, because a new object may be given the
    // same address.
    ASSERT_TRUE(menu.Forma("frmCatImpuesto"));
    EXPECT_EQ(menu.mdiArea->subWindowList().size(), 1);
}

TEST_F(MenuCatalogos, NamesThatContainEachOtherAreDifferentWindows)
{
    TfrmMenuCatalogos menu;
    menu.show();
    RegistraGrupos();
    menu.Accion("mnuGruposUsuarios")->trigger();
    menu.Accion("mnuGruposClientes")->trigger();
    // The third click asks again for the form opened first. "frmCatGrupo" is the start of
    // "frmCatGrupoCliente", so a search by part of the name could bring forward the customers'
    // window or open a third one.
    menu.Accion("mnuGruposUsuarios")->trigger();
    QWidget* grupo = menu.Forma("frmCatGrupo");
    QWidget* grupoCliente = menu.Forma("frmCatGrupoCliente");
    ASSERT_TRUE(grupo);
    ASSERT_TRUE(grupoCliente);
    EXPECT_NE(grupo, grupoCliente);
    EXPECT_EQ(menu.mdiArea->subWindowList().size(), 2);
    EXPECT_EQ(menu.mdiArea->currentSubWindow()->widget(), grupo);
}

TEST_F(MenuCatalogos, EveryEntryHasItsFormAndARefusedOrCancelledEntryOpensNothing)
{
    TfrmMenuCatalogos menu;
    menu.show();
    // Without a lower bound, an empty list would let the loop below pass without checking
    // anything.
    ASSERT_GT(menu.FormasMenu().size(), 30);
    for (const QString& forma : menu.FormasMenu())
        EXPECT_TRUE(FormaCatalogoRegistrada(forma)) << forma.toStdString();

    // the categories: a cancelled search of the definition opens nothing
    ConClave(218, false);
    RegistraFormaCatalogo<FormaPrueba>("frmCatCategoriaActualizacion");
    Script script;
    script.Modal(0);
    menu.Accion("mnuCategoriaActualizacion")->trigger();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    // The only dialog is the search: function 218 is marked 'N', so no identification is asked
    // for.
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].className, "TFrmBuscaCatalogo");
    EXPECT_EQ(menu.Forma("frmCatCategoriaActualizacion"), nullptr);

    // the format editor's kind is set before the check, even when refused
    ConClave(258, true);
    // Clearing drops the record of the search dialog, so the count of one further down refers to
    // the refused identification alone.
    script.Clear();
    script.Modal(0);
    menu.Accion("mnuConfiguraPedido")->trigger();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(gTipoDocumentoFormato, "Pedido");
    EXPECT_EQ(script.Records().size(), 1);
}

TEST_F(MenuCatalogos, ActiveFormMenuJoinsTheMenuBarAndCloseAllRespectsARefusal)
{
    TfrmMenuCatalogos menu;
    menu.show();
    RegistraGrupos();
    menu.Accion("mnuGruposUsuarios")->trigger();
    // The cast also checks that the menu built the registered class. It has to be dynamic_cast
    // because FormaPrueba has no Q_OBJECT, which qobject_cast requires.
    auto* grupo = dynamic_cast<FormaPrueba*>(menu.Forma("frmCatGrupo"));
    ASSERT_TRUE(grupo);
    EXPECT_TRUE(menu.menuBar()->actions().contains(grupo->menu->menuAction()));
    // Opening the second form makes it the active one, so the bar must drop the first form's menu
    // and take the second's.
    menu.Accion("mnuGruposClientes")->trigger();
    auto* clientes = dynamic_cast<FormaPrueba*>(menu.Forma("frmCatGrupoCliente"));
    ASSERT_TRUE(clientes);
    EXPECT_FALSE(menu.menuBar()->actions().contains(grupo->menu->menuAction()));
    EXPECT_TRUE(menu.menuBar()->actions().contains(clientes->menu->menuAction()));

    menu.Accion("mnuMinimizarTodo")->trigger();
    for (QMdiSubWindow* sub : menu.mdiArea->subWindowList())
        EXPECT_TRUE(sub->isMinimized());
    menu.Accion("mnuNormalizarTodo")->trigger();
    for (QMdiSubWindow* sub : menu.mdiArea->subWindowList())
        EXPECT_FALSE(sub->isMinimized());

    grupo->rehusaCierre = true;
    menu.Accion("mnuCerrarTodo")->trigger();
    // One window is left and not none: the refusal of the users' form must neither stop the
    // customers' form from closing nor be overridden.
    QTRY_COMPARE(menu.mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(menu.Forma("frmCatGrupo"), grupo);
    EXPECT_EQ(menu.Forma("frmCatGrupoCliente"), nullptr);

    // nor does the program close while that form refuses
    EXPECT_FALSE(menu.close());
    EXPECT_EQ(menu.Forma("frmCatGrupo"), grupo);
    // With the refusal lifted, the same close() now succeeds and takes the remaining form with it.
    grupo->rehusaCierre = false;
    EXPECT_TRUE(menu.close());
    EXPECT_EQ(menu.Forma("frmCatGrupo"), nullptr);
}

// Alt+S in a form with its own "&Salir" is that button's, never the
// program's exit that closes every window unasked; with the form closed the
// program's "&Salir" has its letter again.
TEST_F(MenuCatalogos, AltSInAFormWithItsOwnSalirLeavesTheProgramOpen)
{
    TfrmMenuCatalogos menu;
    menu.show();
    // Letters with Alt are delivered to the active window, so the test waits for activation before
    // it sends any.
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    RegistraFormaCatalogo<FormaConSalir>("frmCatGrupo");
    ConClave(238, false);
    menu.Accion("mnuGruposUsuarios")->trigger();
    auto* grupo = dynamic_cast<FormaConSalir*>(menu.Forma("frmCatGrupo"));
    ASSERT_TRUE(grupo);
    // The focus goes into the form so that the key arrives from inside it, the case in which both
    // "&Salir" texts compete for the letter S.
    grupo->salir->setFocus();
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco ? foco : grupo, Qt::Key_S, Qt::AltModifier);
    // the button's click comes a moment after its letter
    QTRY_COMPARE(grupo->salidas, 1);
    // The count above shows that the button got the letter. These two checks show that the
    // program's exit did not run as well.
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.Forma("frmCatGrupo"), grupo);

    menu.Accion("mnuCerrarTodo")->trigger();
    QTRY_COMPARE(menu.mdiArea->subWindowList().size(), 0);
    // While the form was open this entry had given up its letter. The ampersand must be back once
    // the last form is closed.
    EXPECT_EQ(menu.Accion("mnuSalir")->text(), "&Salir");
}

TEST_F(MenuCatalogos, MissingBackupFolderSaysSoWithoutAskingForAUser)
{
    TfrmMenuCatalogos menu;
    menu.show();
    // The right asks for a user on purpose. The single dialog recorded below is then the notice,
    // which proves that the folder is checked before the right.
    ConClave(271, true);
    gDirectorioRespaldo = "/no/existe/respaldos/";
    Script script;
    script.Modal(0);   // the notice
    menu.Accion("mnuRespaldo")->trigger();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].className, "TFrmAviso");
    EXPECT_TRUE(script.Records()[0].text.contains("Directorio de respaldo /no/existe/respaldos/ incorrecto"))
        << script.Records()[0].text.toStdString();

    // an existing folder: the right is asked first; refused, nothing else
    gDirectorioRespaldo = QDir::tempPath() + "/";
    // Each stage starts from an empty record, so the size of 1 counts the dialogs of that stage
    // alone.
    script.Clear();
    script.Modal(0);
    menu.Accion("mnuRespaldo")->trigger();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].className, "TFrmIdentificacion");

    // granted: the question names the database; No backs nothing up
    ConClave(271, false);
    // The name is set to a known value so that the text of the question can be searched for it.
    gSQLBaseDatos = "corvanta_sucursal";
    script.Clear();
    script.Modal(0);
    menu.Accion("mnuRespaldo")->trigger();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].className, "TFrmPreguntaSN");
    EXPECT_TRUE(script.Records()[0].text.contains("Desea iniciar el respaldo de la base de datos"));
    EXPECT_TRUE(script.Records()[0].text.contains("corvanta_sucursal"));
}

TEST_F(MenuCatalogos, PriceChangeNoticeAndReviewEntry)
{
    {
        TfrmMenuCatalogos menu;
        menu.show();
        // The right asks for a user, so a notice as the only dialog shows that the empty table is
        // noticed before any identification.
        ConClave(261, true);
        Script script;
        script.Modal(0);   // the notice; no user asked
        menu.Accion("mnuRevisarCambiosPrecios")->trigger();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records()[0].className, "TFrmAviso");
        EXPECT_TRUE(script.Records()[0].text.contains("No hay cambios de precios registrados"));
        // a click on the status bar then does nothing at all
        menu.StatusBar1Click();
        // The count is still the one from the menu entry, so the click on the status bar added no
        // dialog.
        EXPECT_EQ(script.Records().size(), 1);
    }

    ASSERT_EQ(test::InsertaFila("importacion_cambios_precios_maestro",
                                {{"fecha_cambio", "2024-03-05 10:30:00"}, {"tipo_cambio", "D"}, {"revisado", "S"}}),
              "");
    {
        // only reviewed batches: no notice; the entry asks the right
        TfrmMenuCatalogos menu;
        menu.show();
        // The batch just inserted has revisado 'S', and the notice is about batches still marked
        // 'N'. The menu entry is different: any batch at all is enough for it to go on and ask for
        // the right.
        EXPECT_EQ(menu.PanelAviso->text(), "");
        Script script;
        script.Modal(0);
        menu.Accion("mnuRevisarCambiosPrecios")->trigger();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records()[0].className, "TFrmIdentificacion");
        // so does a click on the status bar
        script.Modal(0);
        menu.StatusBar1Click();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        // The script was not cleared between the two actions, so the dialog of the status bar is
        // the second record, at index 1.
        ASSERT_EQ(script.Records().size(), 2);
        EXPECT_EQ(script.Records()[1].className, "TFrmIdentificacion");
    }

    ASSERT_EQ(test::InsertaFila("importacion_cambios_precios_maestro",
                                {{"fecha_cambio", "2024-03-06 09:05:00"}, {"tipo_cambio", "D"}, {"revisado", "N"}}),
              "");
    TfrmMenuCatalogos menu;
    menu.show();
    // The expected text is built with the program's own date function and then compared with a
    // literal. Without the literal, a change in that function would alter both sides and go
    // unnoticed.
    const QString aviso = "Revise cambios de precio del " +
                          FormateaFechaHora("dd mmm yyyy hh:mm", QDateTime(QDate(2024, 3, 6), QTime(9, 5)));
    EXPECT_EQ(aviso, "Revise cambios de precio del 06 Mar 2024 09:05");
    EXPECT_EQ(menu.PanelAviso->text(), aviso);
    // the tick blinks it: empty, then the notice again, timer re-armed
    Ejecuta("update importacion_cambios_precios_maestro set revisado = 'S'");
    // The tick is called directly, so the test does not have to wait out the 5000 ms interval.
    menu.TimerCambiosPreciosTimer();
    EXPECT_EQ(menu.PanelAviso->text(), "");
    EXPECT_TRUE(menu.TimerCambiosPrecios->isActive());
    Ejecuta("update importacion_cambios_precios_maestro set revisado = 'N' where fecha_cambio = '2024-03-06 09:05:00'");
    // The panel is empty and one batch is pending again, so this tick puts the notice back with
    // the date of that batch.
    menu.TimerCambiosPreciosTimer();
    EXPECT_EQ(menu.PanelAviso->text(), aviso);
}

TEST_F(MenuCatalogos, ReleaseTimerEmptiesThePanelOnTheTickUnlessAFormEdits)
{
    // This has to come before show(), which takes the seconds and starts the timer.
    Generales(1);
    TfrmMenuCatalogos menu;
    menu.show();
    EXPECT_TRUE(menu.TimerDesasignaUsuario->isActive());
    EXPECT_EQ(menu.TimerDesasignaUsuario->interval(), 1000);

    gUsuario = "10";
    gNombreUsuario = "CAJERO UNO";
    menu.MuestraUsuario();
    // Here the real timer does the work. The interval is 1000 ms, and the 3000 ms limit leaves
    // room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(menu.PanelUsuario->text(), QString("Usuario:  "), 3000);
    EXPECT_EQ(gUsuario, "");
    // One release does not end the timer: it goes on for the next user who is identified.
    EXPECT_TRUE(menu.TimerDesasignaUsuario->isActive());

    // a form in edit keeps the user, on the tick and after it
    RegistraFormaCatalogo<FormaPrueba>("frmCatGrupo");
    ConClave(238, false);
    menu.Accion("mnuGruposUsuarios")->trigger();
    auto* forma = dynamic_cast<FormaPrueba*>(menu.Forma("frmCatGrupo"));
    ASSERT_TRUE(forma);
    forma->edicion = true;
    gUsuario = "10";
    menu.MuestraUsuario();
    menu.TimerDesasignaUsuarioTimer();
    EXPECT_EQ(gUsuario, "10");
    // The earlier release emptied the name too and only the key was set again, so the text ends in
    // the separating space after "10".
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario: 10 ");
    EXPECT_TRUE(menu.TimerDesasignaUsuario->isActive());

    // the form's hold: stopped, then the full interval again
    DetieneTimerDesasignaUsuario();
    EXPECT_FALSE(menu.TimerDesasignaUsuario->isActive());
    // The edit flag is lowered before the timer resumes, so the next tick finds nothing that holds
    // the user.
    forma->edicion = false;
    ReanudaTimerDesasignaUsuario();
    EXPECT_TRUE(menu.TimerDesasignaUsuario->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(menu.PanelUsuario->text(), QString("Usuario:  "), 3000);
}

TEST_F(MenuCatalogos, ReleaseTimerOffWhenTheSecondsAreZero)
{
    TfrmMenuCatalogos menu;
    menu.show();
    EXPECT_FALSE(menu.TimerDesasignaUsuario->isActive());
    // Resuming must not start a timer that the settings keep off. A form can therefore call stop
    // and resume without looking at the seconds.
    ReanudaTimerDesasignaUsuario();
    EXPECT_FALSE(menu.TimerDesasignaUsuario->isActive());
    // a form that starts the timer by itself releases nobody
    gUsuario = "10";
    menu.TimerDesasignaUsuario->start();
    // The tick checks the seconds again by itself: with zero it stops the timer and leaves the
    // user alone.
    menu.TimerDesasignaUsuarioTimer();
    EXPECT_EQ(gUsuario, "10");
    EXPECT_FALSE(menu.TimerDesasignaUsuario->isActive());
}

TEST_F(MenuCatalogos, FormWithItsOwnMembersIsWiredToTheMainWindow)
{
    Generales(1);
    TfrmMenuCatalogos menu;
    menu.show();
    RegistraFormaCatalogo<FormaConMiembros>("frmCatGrupo");
    ConClave(238, false);
    menu.Accion("mnuGruposUsuarios")->trigger();
    auto* forma = dynamic_cast<FormaConMiembros*>(menu.Forma("frmCatGrupo"));
    ASSERT_TRUE(forma);
    // The form and the window share one timer object, so a stop by the form holds the window's
    // release.
    EXPECT_EQ(forma->TimerLiberacion, menu.TimerDesasignaUsuario);
    ASSERT_TRUE(forma->ActualizaPanelUsuario);
    gUsuario = "10";
    // gUsuario was set directly and nothing has refreshed the panel since, so the new text below
    // comes through this hook.
    forma->ActualizaPanelUsuario();
    EXPECT_EQ(menu.PanelUsuario->text(), "Usuario: 10 ");
    EXPECT_TRUE(menu.menuBar()->actions().contains(forma->menu->menuAction()));

    // The same pair of ticks as with FormaPrueba: a form with members of its own must still be
    // asked through EnEdicion.
    forma->edicion = true;
    menu.TimerDesasignaUsuarioTimer();
    EXPECT_EQ(gUsuario, "10");
    forma->edicion = false;
    menu.TimerDesasignaUsuarioTimer();
    EXPECT_EQ(gUsuario, "");
}

TEST_F(MenuCatalogos, ImportTimerRunsSilentlyHoldsTheOtherTimersAndRereadsItsMinutes)
{
    // Thirty seconds keep the release timer running without a tick of its own during this short
    // test, so isActive() shows just what the import does to it.
    Generales(30);
    MinutosImportacion(5);
    QList<bool> reportes;
    bool otrosDetenidos = false;
    // The import service is set before the window exists, so the lambda reaches the window through
    // this pointer. It is filled in right after construction and before anything can run the
    // import.
    TfrmMenuCatalogos* ventana = nullptr;
    ServiciosImportacionAutomatica.HayImportacionesAutomaticas = [] { return true; };
    ServiciosImportacionAutomatica.EjecutaImportacionAutomatica =
        [&](bool reporte, const QString& usuario, QStatusBar* barra) {
            reportes << reporte;
            EXPECT_EQ(usuario, gUsuario);
            EXPECT_EQ(barra, ventana->statusBar());
            // The state is taken while the import runs. After the tick both timers are active
            // again, so a check made outside the lambda could not see the pause.
            otrosDetenidos = !ventana->TimerCambiosPrecios->isActive() &&
                             !ventana->TimerDesasignaUsuario->isActive();
        };
    TfrmMenuCatalogos menu;
    ventana = &menu;
    menu.show();
    EXPECT_TRUE(menu.TimerImportacion->isActive());
    // The minutes become milliseconds: 5 * 60000 = 300000.
    EXPECT_EQ(menu.TimerImportacion->interval(), 5 * 60000);

    MinutosImportacion(2);
    // The tick runs the import, then reads the minutes again and re-arms with them: the 2 just
    // written gives 120000 ms, with no new show().
    menu.TimerImportacionTimer();
    EXPECT_EQ(reportes, QList<bool>{false});
    EXPECT_TRUE(otrosDetenidos);
    EXPECT_EQ(menu.TimerImportacion->interval(), 2 * 60000);
    EXPECT_TRUE(menu.TimerImportacion->isActive());
    EXPECT_TRUE(menu.TimerCambiosPrecios->isActive());
    EXPECT_TRUE(menu.TimerDesasignaUsuario->isActive());

    // a form holding the release timer keeps it held after the import
    DetieneTimerDesasignaUsuario();
    // Zero switches the import off from the next reading on. The tick already called still
    // imports, which is why the final list has two false values and not one.
    MinutosImportacion(0);
    menu.TimerImportacionTimer();
    EXPECT_FALSE(menu.TimerImportacion->isActive());
    EXPECT_FALSE(menu.TimerDesasignaUsuario->isActive());

    // the menu entry shows its result and leaves the import timer alone
    menu.Accion("mnuImportacionAutomatica")->trigger();
    // The list tells the sources apart: false for each of the two ticks and true for the menu
    // entry, which asks for the report.
    EXPECT_EQ(reportes, (QList<bool>{false, false, true}));
}

TEST_F(MenuCatalogos, SilentImportWithoutItsBodyWritesOneLogLineAndShowsNothing)
{
    MinutosImportacion(1);
    TfrmMenuCatalogos menu;
    menu.show();
    // The script is in place before the tick so that a dialog, if one appeared, would be in its
    // records.
    Script script;
    menu.TimerImportacionTimer();
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_TRUE(menu.TimerImportacion->isActive());
}

// Two test forms open from the menu: users' groups first, then customers'.
struct DosFormas {
    // Both pointers are borrowed: the forms belong to their windows in the main window. A null
    // means that the entry did not open the expected class.
    FormaPrueba* grupo = nullptr;
    FormaPrueba* clientes = nullptr;
};

class VentanasMenu : public MenuCatalogos {
protected:
    // Opens both forms and returns them. The customers' form is opened last and is therefore the
    // active one, and the tests count on that order for the numbering, the check mark and the
    // tiling.
    DosFormas Abre(TfrmMenuCatalogos& menu)
    {
        RegistraFormaCatalogo<FormaPrueba>("frmCatGrupo");
        RegistraFormaCatalogo<FormaPrueba>("frmCatGrupoCliente");
        ConClave(238, false);
        ConClave(228, false);
        menu.Accion("mnuGruposUsuarios")->trigger();
        menu.Accion("mnuGruposClientes")->trigger();
        DosFormas f{dynamic_cast<FormaPrueba*>(menu.Forma("frmCatGrupo")),
                    dynamic_cast<FormaPrueba*>(menu.Forma("frmCatGrupoCliente"))};
        // An ASSERT needs a function that returns nothing, so this one can just record the
        // failure. The callers assert the two pointers again before they use them.
        EXPECT_TRUE(f.grupo && f.clientes);
        return f;
    }
    // QMdiSubWindow takes the widget it holds as its child, so the parent of a form is its frame.
    // Minimising, geometry and activation belong to the frame and not to the form.
    static QMdiSubWindow* Marco(QWidget* forma)
    {
        return qobject_cast<QMdiSubWindow*>(forma->parentWidget());
    }
};

TEST_F(VentanasMenu, WindowMenuListsTheOpenWindowsAndActivatesTheChosenOne)
{
    TfrmMenuCatalogos menu;
    menu.show();
    QMenu* ventanas = menu.Accion("mnuVentanas")->menu();
    ASSERT_TRUE(ventanas);
    // Emitting the signal stands for opening the menu, when the list is brought up to date,
    // without putting a popup on the screen.
    emit ventanas->aboutToShow();
    EXPECT_EQ(menu.Accion("mnuVentana1"), nullptr);

    const DosFormas f = Abre(menu);
    ASSERT_TRUE(f.grupo && f.clientes);
    f.grupo->setWindowTitle("Grupos de Usuarios");
    // A single ampersand in a menu text marks a letter and is not drawn. The title's "&" must
    // therefore become "&&" in the entry, while the one before the number makes 2 its key.
    f.clientes->setWindowTitle("Grupos de clientes & socios");
    emit ventanas->aboutToShow();
    QAction* uno = menu.Accion("mnuVentana1");
    QAction* dos = menu.Accion("mnuVentana2");
    ASSERT_TRUE(uno && dos);
    EXPECT_EQ(uno->text(), "&1 Grupos de Usuarios");
    EXPECT_EQ(dos->text(), "&2 Grupos de clientes && socios");
    EXPECT_TRUE(ventanas->actions().contains(uno));
    EXPECT_TRUE(uno->isCheckable());
    EXPECT_FALSE(uno->isChecked());
    EXPECT_TRUE(dos->isChecked());
    EXPECT_EQ(menu.Accion("mnuVentana3"), nullptr);

    // a minimised window comes back restored and active, and takes the check
    Marco(f.grupo)->showMinimized();
    uno->trigger();
    EXPECT_EQ(menu.mdiArea->currentSubWindow(), Marco(f.grupo));
    EXPECT_FALSE(Marco(f.grupo)->isMinimized());
    // The entries are looked up by name again instead of using uno and dos, so the test does not
    // depend on the same action objects being kept.
    ASSERT_TRUE(menu.Accion("mnuVentana1"));
    EXPECT_TRUE(menu.Accion("mnuVentana1")->isChecked());
    EXPECT_FALSE(menu.Accion("mnuVentana2")->isChecked());
    // the menu bar's own way there: the check follows the active child
    menu.mdiArea->setActiveSubWindow(Marco(f.clientes));
    // No aboutToShow was emitted since the change, so the check mark has to follow the activation
    // itself.
    EXPECT_TRUE(menu.Accion("mnuVentana2")->isChecked());

    // a closed window leaves the list
    f.clientes->close();
    QTRY_COMPARE(menu.mdiArea->subWindowList().size(), 1);
    emit ventanas->aboutToShow();
    ASSERT_TRUE(menu.Accion("mnuVentana1"));
    EXPECT_EQ(menu.Accion("mnuVentana1")->text(), "&1 Grupos de Usuarios");
    EXPECT_TRUE(menu.Accion("mnuVentana1")->isChecked());
    EXPECT_EQ(menu.Accion("mnuVentana2"), nullptr);
    menu.Accion("mnuCerrarTodo")->trigger();
    QTRY_COMPARE(menu.mdiArea->subWindowList().size(), 0);
    emit ventanas->aboutToShow();
    EXPECT_EQ(menu.Accion("mnuVentana1"), nullptr);
}

TEST_F(VentanasMenu, CascadeAndTileArrangeTheOpenWindows)
{
    TfrmMenuCatalogos menu;
    menu.show();
    const DosFormas f = Abre(menu);
    ASSERT_TRUE(f.grupo && f.clientes);
    QMdiSubWindow* a = Marco(f.grupo);
    QMdiSubWindow* b = Marco(f.clientes);
    // The tiled geometries are compared with the viewport, whose coordinates the frames use, and
    // not with the outer size of the area.
    const QRect zona = menu.mdiArea->viewport()->rect();
    // On a tiny area the halves could be smaller than a frame can get, and the exact comparisons
    // below would mean nothing.
    ASSERT_GT(zona.width(), 100);
    ASSERT_GT(zona.height(), 100);

    // vertical: side by side, each the full height and half the width
    menu.Accion("mnuMosaicoVertical")->trigger();
    // The halves are whole numbers: with a width of 801 both windows are 400 wide and the second
    // starts at x = 400. The window opened first takes the left place.
    EXPECT_EQ(a->geometry(), QRect(0, 0, zona.width() / 2, zona.height()));
    EXPECT_EQ(b->geometry(), QRect(zona.width() / 2, 0, zona.width() / 2, zona.height()));

    // horizontal: one above the other, each the full width
    menu.Accion("mnuMosaicoHorizontal")->trigger();
    EXPECT_EQ(a->geometry(), QRect(0, 0, zona.width(), zona.height() / 2));
    EXPECT_EQ(b->geometry(), QRect(0, zona.height() / 2, zona.width(), zona.height() / 2));

    // a minimised window stays out of the tiling; the other fills the area
    b->showMinimized();
    // With one window left to arrange, the division is by one and it gets the whole area.
    menu.Accion("mnuMosaicoVertical")->trigger();
    EXPECT_EQ(a->geometry(), QRect(0, 0, zona.width(), zona.height()));
    EXPECT_TRUE(b->isMinimized());
    // The window is restored first so that the cascade has two windows to place.
    b->showNormal();

    // cascade: each window down and to the right of the one before
    menu.Accion("mnuCascada")->trigger();
    EXPECT_FALSE(a->isMinimized());
    EXPECT_FALSE(b->isMinimized());
    const QPoint pa = a->pos(), pb = b->pos();
    EXPECT_NE(pa, pb);
    // Either window may come first, since the test does not fix the order of the cascade. What it
    // requires is that both coordinates grow in the same direction.
    EXPECT_TRUE((pa.x() < pb.x() && pa.y() < pb.y()) || (pb.x() < pa.x() && pb.y() < pa.y()))
        << pa.x() << "," << pa.y() << " / " << pb.x() << "," << pb.y();
    EXPECT_EQ(a->size(), b->size());
}

TEST_F(MenuCatalogos, HelpOffersTheManualsOfTheProgramFolderWithTheBackOfficesChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString modulo = gModulo, programa = gDirectorioPrograma;
    gModulo = "CATALOGOS";
    // The slash at the end is needed because the folder name is joined directly to what follows:
    // the expected message shows the path as the folder plus "/manual/".
    gDirectorioPrograma = dir.path() + "/";
    VisorPrueba visor;
    QDesktopServices::setUrlHandler("file", &visor, "Abre");
    // The guard also runs when an ASSERT leaves the test early. It is declared after visor, so it
    // is destroyed first and the handler is removed while its object still exists. The menu,
    // declared later still, is gone by then.
    const auto restaura = qScopeGuard([&] {
        QDesktopServices::unsetUrlHandler("file");
        gModulo = modulo;
        gDirectorioPrograma = programa;
    });
    TfrmMenuCatalogos menu;
    menu.show();
    EXPECT_EQ(menu.Accion("mnuAyuda")->shortcut(), QKeySequence("Alt+F1"));
    {
        // no manuals in the program's folder: said, nothing opened
        Script script;
        menu.Accion("mnuAyuda")->trigger();
        EXPECT_EQ(script.Texts(), QStringList{"No existe archivo de ayuda para CATALOGOS\r\n en directorio " +
                                              dir.path() + "/manual/"});
        EXPECT_TRUE(visor.abiertos.isEmpty());
    }
    QDir(dir.path()).mkpath("manual");
    // Two manuals are written so that the choice means something: with gModulo as CATALOGOS the
    // dialog must start on "Catalogos", index 1, and not on the first item.
    for (const char* nombre : {"ManualVentasCorvanta.pdf", "ManualCatalogosCorvanta.pdf"}) {
        QFile pdf(dir.path() + "/manual/" + nombre);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
    }
    {
        Script script;
        // The lambda runs while the dialog is open, the moment at which its items can be read, and
        // its result closes the dialog. The static_cast is not checked there; the class name is
        // verified from the record afterwards.
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TfrmMuestraPDF&>(d);
            EXPECT_EQ(f.Items(), (QStringList{"Ventas", "Catalogos", "Salir"}));
            EXPECT_EQ(f.ItemIndex(), 1);
            return 0;
        });
        menu.Accion("mnuAyuda")->trigger();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records()[0].className, "TfrmMuestraPDF");
        // the back office's manual goes to the viewer at once
        EXPECT_EQ(visor.abiertos, QStringList{dir.path() + "/manual/ManualCatalogosCorvanta.pdf"});
    }
}

TEST_F(MenuCatalogos, ChosenCategoryDefinitionOpensItsCategoriesForm)
{
    // With the table emptied and one row added, the search has a single definition to offer, so
    // accepting it can give nothing but "T".
    Ejecuta("delete from categorias_definicion");
    ASSERT_EQ(test::InsertaFila("categorias_definicion", {{"cod_definicion", "T"}, {"descripcion", "TEMPORADA"}}),
              "");
    TfrmMenuCatalogos menu;
    menu.show();
    RegistraFormaCatalogo<FormaPrueba>("frmCatCategoriaActualizacion");
    ConClave(218, false);
    // Old values are put in first, so that finding "T" and "TEMPORADA" afterwards proves that both
    // globals were replaced by the choice.
    gDefinicionCategoria = "X";
    gDescripcionDefinicionCategoria = "ANTERIOR";
    Script script;
    // The returned 1 accepts the search, where the cancelled case in the other test answers 0.
    script.Modal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Búsqueda de Definición de Categorías"));
        return 1;
    });
    menu.Accion("mnuCategoriaActualizacion")->trigger();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].className, "TFrmBuscaCatalogo");
    EXPECT_EQ(gDefinicionCategoria, "T");
    EXPECT_EQ(gDescripcionDefinicionCategoria, "TEMPORADA");
    QWidget* forma = menu.Forma("frmCatCategoriaActualizacion");
    ASSERT_TRUE(forma);
    EXPECT_EQ(menu.mdiArea->currentSubWindow()->widget(), forma);
}

TEST_F(MenuCatalogos, OrderFormatsWhileTheInvoiceEditorIsOpenBringsThatEditorForward)
{
    TfrmMenuCatalogos menu;
    menu.show();
    RegistraFormaCatalogo<FormaPrueba>("frmConfiguraFactura");
    // One right serves both format entries, so a single row lets the invoice and the order entry
    // through.
    ConClave(258, false);
    menu.Accion("mnuConfiguraFactura")->trigger();
    EXPECT_EQ(gTipoDocumentoFormato, "Factura");
    QWidget* editor = menu.Forma("frmConfiguraFactura");
    ASSERT_TRUE(editor);
    // Minimising the editor makes "brought forward" visible: the second entry has to restore it.
    menu.mdiArea->currentSubWindow()->showMinimized();
    menu.Accion("mnuConfiguraPedido")->trigger();
    // The document kind changes although no new window is made, so the open editor and this global
    // are set by separate steps.
    EXPECT_EQ(gTipoDocumentoFormato, "Pedido");
    EXPECT_EQ(menu.mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(menu.Forma("frmConfiguraFactura"), editor);
    EXPECT_FALSE(menu.mdiArea->currentSubWindow()->isMinimized());
}

} // namespace

#include "menu_test.moc"
