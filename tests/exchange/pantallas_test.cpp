// The exchange program's windows offscreen, driven by keys: the catalogue
// and movement export screens, the options dialog, the exceptions window and
// the shell.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnExcepciones.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnPideFormaExportar.h"
#include "exchange/fmExportaCatalogos.h"
#include "exchange/fmExportaMovimientos.h"
#include "exchange/fmMenuExporta.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "tests/exchange/ArnesExporta.h"

namespace {

using ui::testing::Script;

using test::Elige;
using test::Otorga;
using test::TabHasta;
using test::TabRegresa;
using test::TeclaAlFoco;

// Shared ground for the window tests: they run on the base fixture's `dm`, with process-wide
// globals standing in for the settings the windows read. Returning early from SetUp does not stop
// GoogleTest from running the test body, which is why the tests repeat the `if (!dm) return;`
// check before touching a window.
class Pantallas : public test::ExportaTest {
protected:
    void SetUp() override
    {
        ExportaTest::SetUp();
        if (!dm)
            return;
        gUsuario = "00";
        dm->RecargaGenerales();
    }
    // The customer profile and the hub link are globals, so a value such as "034" left behind
    // would add entries to the export lists of the next test. They are cleared before the base
    // class tears down.
    void TearDown() override
    {
        gCodigoPerfilCliente.clear();
        gEnlaceConcentrador = 0;
        ExportaTest::TearDown();
    }
};

TEST_F(Pantallas, LaListaDeCatalogosSigueLosInterruptores)
{
    if (!dm)
        return;
    // One setting of the switches, with entries that must be in the list and entries that must
    // not. Neither list has to be complete: an entry named in neither goes unchecked.
    struct Caso {
        bool farmacia, monedero;
        int concentrador;
        const char* perfil;
        QStringList estan, faltan;
    };
    // The second row turns on the pharmacy switch alone: "Sustancias activas" appears but
    // "Doctores" does not. The third turns on everything at once, so it proves that the four
    // entries can appear together, not which switch brings which one.
    const QList<Caso> casos{
        {false, false, 0, "", {"Generales", "Artículos"}, {"Sustancias activas", "Doctores", "Monederos clientes", "Concentrador Procesos"}},
        {true, false, 0, "", {"Sustancias activas"}, {"Doctores"}},
        {true, true, 1, "027", {"Sustancias activas", "Doctores", "Monederos clientes", "Concentrador Procesos"}, {}},
    };
    for (const Caso& c : casos) {
        // The globals must hold the case's values before the window is built and shown, because
        // the list is filled from them at that point. A fresh window is made for each case, so no
        // entries carry over from the previous one.
        gEsFarmacia = c.farmacia;
        gUsaMonedero = c.monedero;
        gEnlaceConcentrador = c.concentrador;
        gCodigoPerfilCliente = QLatin1String(c.perfil);
        TfrmExportaCatalogos forma;
        forma.show();
        const QStringList items = forma.rdgSeleccionArchivos->Items();
        for (const QString& i : c.estan)
            EXPECT_TRUE(items.contains(i)) << i.toStdString();
        for (const QString& i : c.faltan)
            EXPECT_FALSE(items.contains(i)) << i.toStdString();
        // Nothing has been chosen yet, and the export button stays disabled until a kind of file
        // is.
        EXPECT_FALSE(forma.btnExporta->isEnabled());
        // the list is filled while the window shows: its entries show too
        for (QRadioButton* b : forma.rdgSeleccionArchivos->findChildren<QRadioButton*>())
            EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
    }
}

TEST_F(Pantallas, EnUnaSucursalElOrigenEsElla)
{
    if (!dm)
        return;
    // With branch "002" as the current one, the origin combo must hold that branch alone and be
    // locked, while the destination still starts with the entry for all branches.
    gSucursal = "002";
    TfrmExportaCatalogos forma;
    forma.show();
    Elige(forma.rdgSeleccionArchivos, "Artículos");
    EXPECT_TRUE(forma.grbSucursales->isVisible());
    EXPECT_EQ(forma.cmbSucursalOrigen->count(), 1);
    EXPECT_EQ(forma.cmbSucursalOrigen->currentText(), "002 NORTE");
    EXPECT_FALSE(forma.cmbSucursalOrigen->isEnabled());
    // The trailing blank belongs to the expected text, since the comparison is exact.
    EXPECT_EQ(forma.cmbSucursalDestino->itemText(0), "Todas ");
    EXPECT_FALSE(forma.edtClasificacionIni->text().isEmpty());
    EXPECT_FALSE(forma.edtClasificacionFin->text().isEmpty());
    // at the head office every branch is an origin
    gSucursal = "001";
    // The window is the same one, and only the global has changed since. Making another choice is
    // what rebuilds the origin list, which goes from one locked branch to two selectable ones.
    Elige(forma.rdgSeleccionArchivos, "Promociones");
    EXPECT_EQ(forma.cmbSucursalOrigen->count(), 2);
    EXPECT_TRUE(forma.cmbSucursalOrigen->isEnabled());
}

TEST_F(Pantallas, GeneralesFuerzaAltasYRemplazoYExporta)
{
    if (!dm)
        return;
    // Right 652 guards the export. Without it the button asks for an identification first, as
    // SinElDerechoNoSeEscribeNada checks, and that modal dialog would hold this test.
    Otorga(652, true);
    TfrmExportaCatalogos forma;
    forma.show();
    // "Bajas" is chosen first so that the forced change shows: had the operation been left alone,
    // "Altas / Cambios" could simply be the value it already had.
    Elige(forma.rdgOperacion, "Bajas");
    Elige(forma.rdgSeleccionArchivos, "Generales");
    EXPECT_EQ(forma.rdgOperacion->ItemSeleccionado(), "Altas / Cambios");
    EXPECT_EQ(forma.rdgAppend->ItemSeleccionado(), "Remplazar el archivo");
    EXPECT_FALSE(forma.rdgOperacion->isEnabled());
    EXPECT_FALSE(forma.rdgAppend->isEnabled());
    EXPECT_FALSE(forma.edtClasificacionIni->text().isEmpty());
    Elige(forma.rdgFormatoExporta, "Texto");
    forma.btnExporta->setFocus();
    QTest::keyClick(forma.btnExporta, Qt::Key_Space);
    // The text file must open with the table name on a line of its own, ended by CR LF. If it does
    // not, the collected output is printed with the failure.
    EXPECT_TRUE(Archivo("Generales.txt").startsWith("generales\r\n")) << salida.Texto().toStdString();
}

TEST_F(Pantallas, SinElDerechoNoSeEscribeNada)
{
    if (!dm)
        return;
    Otorga(652, false);
    gUsuario = "00";
    TfrmExportaCatalogos forma;
    forma.show();
    Elige(forma.rdgSeleccionArchivos, "Generales");
    {
        // The answer is set up before the key is sent, because a modal dialog runs inside
        // `keyClick` and the test gets control back only once it closes. `Done()` then proves that
        // the dialog did appear; an empty folder alone would also result from a key that did
        // nothing.
        Script script;
        script.Modal(0);   // the identification is cancelled
        QTest::keyClick(forma.btnExporta, Qt::Key_Space);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_TRUE(Archivos().isEmpty());
    Otorga(652, true);
}

TEST_F(Pantallas, MovimientosFechasDeTreintaDiasYNominaSoloConPerfil034)
{
    if (!dm)
        return;
    // The clock is fixed so that the 30-day window is known: counting back from 10 May 2024 gives
    // 10 April, which leaves both March days out and the first list empty.
    Reloj.Ahora = [] { return QDateTime(QDate(2024, 5, 10), QTime(9, 0)); };
    TfrmExportaMovimientos forma;
    forma.show();
    EXPECT_FALSE(forma.rdgSeleccionArchivos->Items().contains("Movimientos Clientes Brelto"));
    Elige(forma.rdgSeleccionArchivos, "Movimientos Inventario");
    // the 15th and 16th of March lie beyond the last 30 days
    EXPECT_EQ(forma.cbxInicial->count(), 0);
    // choosing the branch again lists every day
    forma.cbxSucursal->setFocus();
    QTest::keyClick(forma.cbxSucursal, Qt::Key_Down);
    QTest::keyClick(forma.cbxSucursal, Qt::Key_Up);
    // Down and then Up ends on the branch it started from. The direct call runs the handler on
    // that final choice, whatever the two keys set off by themselves, and the list then holds both
    // days despite their age.
    forma.cbxSucursalClick();
    ASSERT_EQ(forma.cbxInicial->count(), 2);
    // The default range runs from the oldest day to the newest, so it covers everything listed.
    // The trailing blank is part of the item text.
    EXPECT_EQ(forma.cbxInicial->currentText(), "15/03/2024 ");
    EXPECT_EQ(forma.cbxFinal->currentText(), "16/03/2024 ");
    EXPECT_EQ(forma.cbxSucursal->itemText(0), "Todas ");
    // The profile changes after the first window has filled its list, so a second window is built
    // to see the extra entry. Choosing it locks the file mode on appending, the opposite of what
    // "Generales" does in the catalogue window, and disables the final date.
    gCodigoPerfilCliente = "034";
    TfrmExportaMovimientos otra;
    otra.show();
    EXPECT_TRUE(otra.rdgSeleccionArchivos->Items().contains("Movimientos Clientes Brelto"));
    Elige(otra.rdgSeleccionArchivos, "Movimientos Clientes Brelto");
    EXPECT_EQ(otra.rdgAppend->ItemSeleccionado(), "Agregar datos al archivo");
    EXPECT_FALSE(otra.rdgAppend->isEnabled());
    EXPECT_FALSE(otra.cbxFinal->isEnabled());
}

TEST_F(Pantallas, ElDialogoDeOpcionesDevuelveLasElecciones)
{
    if (!dm)
        return;
    // The starting values tell the outcomes apart. After a cancelled dialog `agregar` and `excel`
    // must keep what they had, while `articulos` must go from true to false, because without an
    // order number there are no order articles to export.
    bool agregar = true, excel = false, articulos = true;
    {
        Script script;
        // The callback runs while the dialog is open, so it can inspect the widgets; the 0 it
        // returns cancels the dialog. Order number 0 must hide the articles group, and the title
        // must carry the file name passed in.
        script.Modal([](QDialog& d) {
            EXPECT_FALSE(d.findChild<QGroupBox*>("grbExportaArticulos")->isVisible());
            EXPECT_EQ(d.windowTitle(), "Exportación hacia Pedidos-001.txt");
            return 0;
        });
        EXPECT_FALSE(PideFormaExportar("Pedidos-001.txt", 0, agregar, excel, articulos));
    }
    EXPECT_TRUE(agregar);
    EXPECT_FALSE(excel);
    EXPECT_FALSE(articulos);
    Script script;
    // This time the dialog is answered through its own controls: Space ticks the box, Space on
    // `BtnSi` accepts, and the callback returns `DialogResult` instead of a number of its own. The
    // 57 in the caption comes from the second argument, not from the file name.
    script.Modal([](QDialog& d) {
        auto* caja = d.findChild<QCheckBox*>("chbExportaArticulos");
        EXPECT_EQ(caja->text(), "Generar Exportación de Artículos del pedido 57");
        QTest::keyClick(caja, Qt::Key_Space);
        QTest::keyClick(d.findChild<QPushButton*>("BtnSi"), Qt::Key_Space);
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(PideFormaExportar("Pedidos-001-57.txt", 57, agregar, excel, articulos));
    EXPECT_TRUE(articulos);
}

TEST_F(Pantallas, ExcepcionesPorTeclas)
{
    if (!dm)
        return;
    Otorga(269, true);
    // Both tables are emptied because later steps depend on it: the first exception must be the
    // single row of its grid, and the users' page opens on a new row only when its list is empty.
    ASSERT_EQ(test::Exec("delete from importacion_excepciones"), "");
    ASSERT_EQ(test::Exec("delete from concentrador_modificados"), "");
    ASSERT_EQ(test::Exec("insert ignore into categorias_definicion (cod_definicion, descripcion) values ('1','FAMILIA')"), "");
    ASSERT_EQ(test::Exec("insert ignore into categorias_maestro (cod_definicion, cod_categoria, descripcion) values ('1','F1','FAMILIA UNO')"), "");
    // Blank provider and branch mean that the exception is not tied to one of them; the grid shows
    // the blank branch as "Todas". This row is also the one that the duplicate check and the
    // article export further down work against.
    ASSERT_EQ(test::InsertaFila("importacion_excepciones", {{"cod_provedor", ""}, {"sucursal", ""}, {"id_categoria", "1"}, {"cod_categoria", "F1"}}), "");
    ASSERT_EQ(test::Exec("insert ignore into fun_usuarios (clave_usuario, nombre) values ('U1','USUARIO UNO')"), "");
    TfrmExcepcionesImportaExporta forma;
    ASSERT_TRUE(forma.AbreConsultas());
    forma.show();
    forma.activateWindow();
    // Keyboard focus needs an active window, so the test stops here if the platform does not
    // activate it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    data::Query& cat = *forma.QryExcepciones;
    EXPECT_EQ(cat.FieldByName("NombreSucursal").AsString(), "Todas");
    EXPECT_EQ(cat.FieldByName("NombreCategoria").AsString(), "FAMILIA UNO");
    TRejillaDetalle* rejilla = forma.dbgExcepciones;
    rejilla->setFocus();
    EXPECT_EQ(forma.StBarCat->text(), "F2 Consulta");
    {
        // Down on the unchanged row: nothing refused, nothing written again,
        // and a new row follows it
        Script script;
        // Down on the last row appends one, which leaves the query in the Insert state. An empty
        // record list shows that no message box came up on the way.
        QTest::keyClick(rejilla, Qt::Key_Down);
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(cat.State(), data::DataSetState::Insert);
    }
    // a second row like the first is refused
    {
        Script script;
        script.Modal(1);
        // Provider and branch stay blank in the new row, so with "1" and "F1" it repeats the
        // existing exception in all four columns. The blank branch is also why the expected
        // message has two spaces after "Sucursal".
        cat.FieldByName("id_categoria").SetAsString("1");
        cat.FieldByName("cod_categoria").SetAsString("F1");
        EXPECT_FALSE(rejilla->Guarda());
        EXPECT_TRUE(script.Texts().join("\n").contains("Excepción de Sucursal  Id.Cat. 1 Cod.Cat. F1 ya registrada"))
            << script.Report().toStdString();
        // The refused row is still pending in the grid; dropping it lets the next block start a
        // row of its own.
        rejilla->Cancela();
    }
    {
        // F2 on the category of a row without a valid definition
        Script script;
        script.Modal(1);
        ASSERT_TRUE(rejilla->Agrega());
        // This test has defined category type "1" but not "9", so F2 in column 3 has no type to
        // list categories for. It must give a message and move the cursor back to column 2, where
        // the wrong value is.
        cat.FieldByName("id_categoria").SetAsString("9");
        rejilla->IrAColumna(3);
        QTest::keyClick(rejilla, Qt::Key_F2);
        EXPECT_TRUE(script.Texts().join("\n").contains("Id. Categoria indefinido")) << script.Report().toStdString();
        EXPECT_EQ(rejilla->ColumnaActual(), 2);
        rejilla->Cancela();
    }
    // users: "b" is stored "B", "X" is refused
    data::Query& usu = *forma.qryUsuarios;
    forma.PageControl1->setCurrentIndex(1);
    // an empty list opens on a new row
    ASSERT_EQ(usu.State(), data::DataSetState::Insert);
    // User U1 was put into `fun_usuarios` above, so the code can be found. The action is typed in
    // lower case and read back from the table, not from the grid, to show what was really stored.
    usu.FieldByName("codigo1").SetAsString("u1");
    usu.FieldByName("accion_cm").SetAsString("b");
    EXPECT_TRUE(forma.dbgUsuarios->Guarda());
    EXPECT_EQ(test::Valor("select accion_cm from concentrador_modificados where codigo1='U1'").toString(), "B");
    {
        Script script;
        script.Modal(1);
        // The row just saved is edited again. The refusal must keep the "X" out, and `Cancela`
        // then abandons the change.
        ASSERT_TRUE(usu.Edit());
        usu.FieldByName("accion_cm").SetAsString("X");
        EXPECT_FALSE(forma.dbgUsuarios->Guarda());
        EXPECT_TRUE(script.Texts().join("\n").contains("La acción debe ser una letra A (alta) o B (baja)"))
            << script.Report().toStdString();
        forma.dbgUsuarios->Cancela();
    }
    // with category exceptions in place a logged deletion still travels in
    // every block, though its article is gone
    ASSERT_TRUE(ExportaArticulos(0, "B", "A", "B", "TODAS", "TODAS", false, false, false, 0));
    EXPECT_EQ(Archivo("Articulos.txt").count("B\t\"AX\""), 5);
    ASSERT_EQ(test::Exec("delete from importacion_excepciones"), "");
}

TEST_F(Pantallas, ExcepcionesSinDerechoNoAbre)
{
    if (!dm)
        return;
    Otorga(269, false);
    Script script;
    // A single answer is given, and exactly one recorded dialog is expected. Its name must differ
    // from that of the exceptions window, so the dialog seen was the identification and nothing
    // opened after it was cancelled.
    script.Modal(0);   // the identification, cancelled; no window after it
    MuestraExcepciones();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records().size(), 1);
    EXPECT_NE(script.Records()[0].objectName, "frmExcepcionesImportaExporta");
    Otorga(269, true);
}

TEST_F(Pantallas, ElMenuDelPrograma)
{
    if (!dm)
        return;
    // One second makes the release of the user quick enough to wait for. The value is read through
    // `dm->RecargaGenerales()`, so both the update and the reload must come before the menu window
    // is built; it then shows up as a timer interval of 1000 ms.
    ASSERT_EQ(test::Exec("update generales set segundos_desasigna_usuarios = 1"), "");
    ASSERT_EQ(test::Exec("delete from importacion_cambios_precios_maestro"), "");
    ASSERT_EQ(test::InsertaFila("importacion_cambios_precios_maestro",
                                {{"fecha_cambio", QDateTime(QDate(2024, 3, 6), QTime(9, 5))}, {"revisado", "N"}}),
              "");
    dm->RecargaGenerales();
    gEsFarmacia = true;
    TfrmMenuExporta menu;
    menu.show();
    QString titulo;
    TituloVentana(true, titulo);
    EXPECT_EQ(menu.windowTitle(), "Importación y Exportación Corvanta" + titulo);
    // SetUp had set user "00"; building the menu window clears it. Tests that go on to use the
    // menu therefore set the user again afterwards.
    EXPECT_EQ(gUsuario, "");
    EXPECT_TRUE(menu.mnuFarmacias->isVisible());
    // the grid opens from here (right 663); running stays on the grid
    EXPECT_TRUE(menu.Configuraimportacionesautomaticas->isEnabled());
    EXPECT_FALSE(menu.mnuImportacionesAutomaticas->isEnabled());
    // The text comes from the unreviewed price change inserted above: 6 March 2024 at 9:05, with
    // `revisado` set to "N".
    EXPECT_EQ(menu.Panel2->text(), "Revise cambios de precio del 06 Mar 2024 09:05");
    {
        Script script;
        script.Modal(1);
        menu.mnuFarmacias->trigger();
        EXPECT_TRUE(script.Texts().join("\n").contains("No hay provedores de farmacias definidos")) << script.Report().toStdString();
    }
    // the user is released at the timer's first tick
    EXPECT_TRUE(menu.TimerDesasignaUsuario->isActive());
    EXPECT_EQ(menu.TimerDesasignaUsuario->interval(), 1000);
    gUsuario = "00";
    // The blanks around the name must be trimmed in the panel, giving "Usuario: 00 UNO".
    gNombreUsuario = " UNO ";
    menu.MuestraUsuario();
    EXPECT_EQ(menu.Panel0->text(), "Usuario: 00 UNO");
    // 1300 ms leaves room for one tick of the 1000 ms timer but not for a second.
    QTest::qWait(1300);
    EXPECT_EQ(gUsuario, "");
    // Two blanks remain after the colon because both the code and the name are now empty.
    EXPECT_EQ(menu.Panel0->text(), "Usuario:  ");
    // the notice blinks without holding the window
    menu.TimerCambiosPreciosTimer();
    EXPECT_EQ(menu.Panel2->text(), "");
    QTest::qWait(700);
    EXPECT_EQ(menu.Panel2->text(), "Revise cambios de precio del 06 Mar 2024 09:05");
    // the catalogue screen opens once
    menu.MnuCatalogos->trigger();
    menu.MnuCatalogos->trigger();
    EXPECT_EQ(menu.mdiArea->subWindowList().size(), 1);
    // The stored setting goes back to 0, since SetUp reloads these values and a menu window built
    // on a one-second limit would drop its user in the middle of a test.
    ASSERT_EQ(test::Exec("update generales set segundos_desasigna_usuarios = 0"), "");
    gEsFarmacia = false;
}

// Each export window opened from the menu, by the keyboard: Tab follows the
// window's order, and "Exportar" is pressed with its Alt letter and with
// Enter once Tab has reached it.
TEST_F(Pantallas, ExportarPorTeclasDesdeElFoco)
{
    if (!dm)
        return;
    Otorga(652, true);
    Otorga(658, true);
    TfrmMenuExporta menu;
    menu.resize(1024, 768);
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    struct Caso {
        QAction* entrada;
        const char* forma;
        const char* item;
    };
    for (const Caso& c : {Caso{menu.MnuCatalogos, "frmExportaCatalogos", "Generales"},
                          Caso{menu.MnuMovimientos, "frmExportaMovimientos", "Conteos de inventario"}}) {
        SCOPED_TRACE(c.forma);
        gUsuario = "00";   // the menu window starts without a user
        c.entrada->trigger();
        QApplication::processEvents();
        auto* forma = menu.findChild<QWidget*>(c.forma);
        ASSERT_TRUE(forma);
        auto* seleccion = forma->findChild<TGrupoRadio*>("rdgSeleccionArchivos");
        auto* exporta = forma->findChild<QPushButton*>("btnExporta");
        ASSERT_TRUE(seleccion && exporta);
        Elige(seleccion, c.item);
        Elige(forma->findChild<TGrupoRadio*>("rdgFormatoExporta"), "Texto");
        ASSERT_TRUE(exporta->isEnabled());
        // The spy counts clicks over the whole pass: one after Alt+X, two after Enter. That
        // separates a key that missed the button from an export that wrote nothing.
        QSignalSpy pulsado(exporta, &QPushButton::clicked);
        TeclaAlFoco(Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(pulsado.count(), 1);
        // once around from the list of kinds
        Elige(seleccion, c.item);
        const QStringList atras = TabRegresa(*forma);
        EXPECT_LE(atras.size(), 1) << atras.join('\n').toStdString();
        ASSERT_TRUE(TabHasta(exporta));
        TeclaAlFoco(Qt::Key_Return);
        EXPECT_EQ(pulsado.count(), 2);
        // The `QLatin1String` makes this a comparison of text; comparing two `const char*` values
        // would compare addresses. The movement case looks for "Conteos" in the file names.
        EXPECT_TRUE(Archivos().join(' ').contains(c.item == QLatin1String("Generales") ? "Generales" : "Conteos"))
            << Archivos().join(' ').toStdString();
        // The window is closed before the next pass, so that Alt+X and the Tab order belong to a
        // single export window.
        forma->close();
        QApplication::processEvents();
    }
}

} // namespace

namespace {

// Each export and import window, opened from its menu by keys and closed by
// Esc, goes whole: no empty frame is left behind, and opening it twice shows
// one.
TEST_F(Pantallas, EscCierraLaVentanaConSuMarco)
{
    if (!dm)
        return;
    TfrmMenuExporta menu;
    menu.resize(1024, 768);
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    // "Esc Salir" is clicked a moment after the key
    const auto procesa = [] {
        QTest::qWait(300);
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    // Alt and the menu's letter, then the entry's letter in the open menu
    const auto abre = [&](Qt::Key menuTecla, Qt::Key entrada) {
        QWidget* foco = QApplication::focusWidget();
        // while an import screen is active Alt+I is its "&Importar": the menu
        // "Importa" is reached from "Exporta" with Right
        const bool cedida = menuTecla == Qt::Key_I && !menu.menuBar()->actions().at(1)->text().contains('&');
        QTest::keyClick(foco ? foco : &menu, cedida ? Qt::Key_E : menuTecla, Qt::AltModifier);
        // the menu drops a moment after the key
        const auto espera = [](QWidget* antes) {
            QTest::qWait(300);
            QWidget* lista = QApplication::activePopupWidget();
            for (int i = 0; i < 50 && (!lista || lista == antes); ++i) {
                QTest::qWait(20);
                lista = QApplication::activePopupWidget();
            }
            return lista == antes ? nullptr : lista;
        };
        QWidget* lista = espera(nullptr);
        ASSERT_TRUE(lista) << "sin menú abierto";
        if (cedida) {
            QTest::keyClick(lista, Qt::Key_Right);
            lista = espera(lista);
            ASSERT_TRUE(lista) << "sin menú Importa";
        }
        QTest::keyClick(lista, entrada);
        procesa();
    };
    struct Caso {
        const char* forma;
        Qt::Key menu, entrada;
    };
    for (const Caso& c : {Caso{"frmExportaCatalogos", Qt::Key_E, Qt::Key_C},
                          Caso{"frmExportaMovimientos", Qt::Key_E, Qt::Key_M},
                          Caso{"frmImportaCatalogos", Qt::Key_I, Qt::Key_C},
                          Caso{"frmImportaMovimientos", Qt::Key_I, Qt::Key_M}}) {
        SCOPED_TRACE(c.forma);
        gUsuario = "00";
        // The second round checks that a window closed with Esc can be opened again, with one
        // frame in the area as before.
        for (int vez = 0; vez < 2; ++vez) {
            ASSERT_NO_FATAL_FAILURE(abre(c.menu, c.entrada));
            ASSERT_NO_FATAL_FAILURE(abre(c.menu, c.entrada));
            ASSERT_EQ(menu.mdiArea->subWindowList().size(), 1);
            QWidget* forma = menu.mdiArea->subWindowList().first()->widget();
            ASSERT_TRUE(forma);
            EXPECT_EQ(forma->objectName(), c.forma);
            // Esc goes to whatever has the focus, so the focus must be inside the window for the
            // key to test its closing.
            ASSERT_TRUE(forma->isAncestorOf(QApplication::focusWidget()));
            TeclaAlFoco(Qt::Key_Escape);
            procesa();
            EXPECT_TRUE(menu.mdiArea->subWindowList().isEmpty());
        }
    }
}

} // namespace

namespace {

// The rows a choice shows take their room: the window grows, so that no
// list is squeezed below its height (a squeezed one cut the accent off a
// branch's name: "001 MÉRIDA" read "001 MERIDA"). The name itself comes as
// stored.
TEST_F(Pantallas, LasFilasDeUnaEleccionNoSeAprietan)
{
    if (!dm)
        return;
    ASSERT_EQ(test::Exec(QString::fromUtf8("update sucursales set nombre = 'MÉRIDA' where id_sucursal = '001'")), "");
    TfrmMenuExporta menu;
    menu.resize(1024, 768);
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    // Lists the visible combos, buttons and line edits that are lower than their size hint, with
    // both heights, so a failure names the squeezed widget. Hidden ones are skipped, as they take
    // no room in the layout. An empty list means that everything fits.
    const auto completas = [](QWidget& forma) {
        QStringList apretadas;
        for (QWidget* w : forma.findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                   qobject_cast<QLineEdit*>(w)) &&
                w->height() < w->sizeHint().height())
                apretadas << QString("%1 %2 < %3").arg(w->objectName()).arg(w->height()).arg(w->sizeHint().height());
        return apretadas;
    };
    menu.MnuMovimientos->trigger();
    QApplication::processEvents();
    auto* movimientos = menu.findChild<TfrmExportaMovimientos*>("frmExportaMovimientos");
    ASSERT_TRUE(movimientos);
    Elige(movimientos->rdgSeleccionArchivos, "Movimientos Inventario");
    QApplication::processEvents();
    EXPECT_TRUE(movimientos->cbxFiltro->isVisible());
    EXPECT_EQ(completas(*movimientos), QStringList()) << completas(*movimientos).join('\n').toStdString();
    EXPECT_NE(movimientos->cbxSucursal->findText(QString::fromUtf8("001 MÉRIDA")), -1)
        << movimientos->cbxSucursal->itemText(0).toStdString();
    menu.MnuCatalogos->trigger();
    QApplication::processEvents();
    auto* catalogos = menu.findChild<TfrmExportaCatalogos*>("frmExportaCatalogos");
    ASSERT_TRUE(catalogos);
    Elige(catalogos->rdgSeleccionArchivos, "Artículos");
    QApplication::processEvents();
    EXPECT_TRUE(catalogos->grbSucursales->isVisible());
    EXPECT_EQ(completas(*catalogos), QStringList()) << completas(*catalogos).join('\n').toStdString();
    EXPECT_NE(catalogos->cmbSucursalOrigen->findText(QString::fromUtf8("001 MÉRIDA")), -1);
}

// Tab from the catalogue list goes to the filters, where the window lists
// them first, never past them to "Operación", where an arrow key would
// choose "Bajas".
TEST_F(Pantallas, ElPrimerTabDeExportaDatosVaALosFiltros)
{
    if (!dm)
        return;
    TfrmMenuExporta menu;
    menu.resize(1024, 768);
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    menu.MnuCatalogos->trigger();
    QApplication::processEvents();
    auto* forma = menu.findChild<TfrmExportaCatalogos*>("frmExportaCatalogos");
    ASSERT_TRUE(forma);
    const auto enOperacion = [forma] {
        QWidget* f = QApplication::focusWidget();
        return f && (f == forma->rdgOperacion || forma->rdgOperacion->isAncestorOf(f));
    };
    // Nothing has been chosen yet here: the first Tab after opening must already land on the first
    // filter.
    TeclaAlFoco(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), forma->cbxTodoClasificacion);
    for (const char* item : {"Clientes", "Usuarios", "Artículos", "Sucursales"}) {
        SCOPED_TRACE(item);
        Elige(forma->rdgSeleccionArchivos, QString::fromUtf8(item));
        QWidget* foco = QApplication::focusWidget();
        // The Tab says something only if it starts from the catalogue list, so the focus is
        // checked before the key is sent.
        ASSERT_TRUE(foco && forma->rdgSeleccionArchivos->isAncestorOf(foco));
        TeclaAlFoco(Qt::Key_Tab);
        foco = QApplication::focusWidget();
        EXPECT_TRUE(foco && forma->grbFiltros->isAncestorOf(foco)) << (foco ? foco->objectName().toStdString() : "");
        EXPECT_FALSE(enOperacion());
        // Besides the focus, the operation itself must be unchanged, so that a passing Tab did not
        // alter what would be exported.
        EXPECT_EQ(forma->rdgOperacion->ItemSeleccionado(), "Altas / Cambios");
    }
}

} // namespace
