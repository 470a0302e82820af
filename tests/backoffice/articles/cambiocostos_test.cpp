// The change-document browser through the back-office menu: the branch and
// date filters with the last minute of the range, the deletion of one
// document with its lines (and, for a document of every branch, the record
// of where it was applied) in one transaction, the document shown again
// when the browser is activated after a new one, the export of the current
// document and the rights of its commands.
#include <QAction>
#include <QPointer>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/articles/CvnCambioCostos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FaultInjection.h"
#include "exchange/CvnPideFormaExportar.h"
#include "platform/data/Query.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// Writes a header and one line that share the key of branch, date and supplier, both statuses at
// 'P'. An empty sucursal makes a document of every branch. A failed ASSERT returns from this
// helper only, so the caller goes on.
void Documento(const QString& sucursal, const QString& fecha, const QString& provedor)
{
    ASSERT_EQ(test::InsertaFila("cambios_costos_maestro", {{"sucursal", sucursal}, {"fecha_cambio", fecha},
                                                           {"cod_provedor", provedor}, {"estatus_costos", "P"},
                                                           {"estatus_precios", "P"}}),
              "");
    ASSERT_EQ(test::InsertaFila("cambios_costos_detalle", {{"sucursal", sucursal}, {"fecha_cambio", fecha},
                                                           {"cod_provedor", provedor}, {"cod_articulo", "A1"}}),
              "");
}

// Seeds four documents around the edge of the period that the fixed clock gives the browser: three
// fall inside it and the one of midnight on the 11th falls just outside.
void SiembraCambios()
{
    test::SiembraFuncionesCatalogos();
    for (int f : {254, 255, 642, 643})
        ASSERT_EQ(test::SiembraFuncion(f, "CAMBIOS " + QString::number(f), true), "");
    // The update below needs a row to act on, so one is inserted when the table is empty.
    if (test::Valor("select count(*) from generales").toInt() == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}}), "");
    }
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '000', sucursal_matriz = '000'"), "");
    for (const char* s : {"000", "001"})
        test::InsertaFila("sucursales", {{"id_sucursal", s}, {"nombre", QString("SUC ") + s}});
    // These two differ in supplier alone, so a command that looked up its document by branch and
    // date would hit both.
    Documento("", "2024-06-10 23:59:00", "P1");
    Documento("", "2024-06-10 23:59:00", "P2");
    Documento("001", "2024-06-08 10:00:00", "");
    // One minute after the 23:59 documents: it is out of a range ending on the 10th and in one
    // ending on the 11th.
    Documento("001", "2024-06-11 00:00:00", "");
    // The document itself has an empty branch, while this record names the branch where it was
    // applied, 001; the two keys match only in date and supplier.
    ASSERT_EQ(test::InsertaFila("cambios_costos_aplicados", {{"sucursal", "001"}, {"fecha_cambio", "2024-06-10 23:59:00"},
                                                             {"cod_provedor", "P1"}}),
              "");
}

// Opens the browser through the menu for each case. Rows can outlast a case, so cases that add
// documents or change statuses undo that at their end, and a new case should do the same.
class CambioCostos : public test::ModuloSembrado<SiembraCambios> {
protected:
    void SetUp() override
    {
        gSucursal = "000";
        // The clock must be fixed before the menu action builds the form, because the default
        // dates come from it: with 10 June as today the range starts on 5 June.
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 10), QTime(12, 0)); };
        ModuloSembrado::SetUp();
        // Without the data module the rest of the set-up has nothing to work on; TearDown still
        // runs after this return.
        if (!dm)
            return;
        // every case starts with the rights a case before may have taken
        for (int f : {254, 255, 642, 643})
            ASSERT_EQ(test::SiembraFuncion(f, "CAMBIOS " + QString::number(f), true), "");
        dmCorvanta = test::ConectaDMCorvanta();
        ASSERT_NO_FATAL_FAILURE(test::AbreMenuCatalogos(menu));
        gUsuario = "00";
        menu->Accion("mnuCambioPreciosCostos")->trigger();
        // The cast gives null if the action opened no form or one of another class, and the ASSERT
        // then stops the case before it uses forma.
        forma = qobject_cast<TfrmCambioCostos*>(menu->Forma("frmCambioCostos"));
        ASSERT_TRUE(forma);
    }
    // The order matters: the menu goes first, with its windows, while the data modules they read
    // still exist. The clock is put back so that the fixed date does not reach other tests.
    void TearDown() override
    {
        menu.reset();
        test::DescartaDMCorvanta(dmCorvanta);
        Reloj = {};
        ModuloSembrado::TearDown();
    }
    // Does nothing when no editor is open. The events are processed so that the closing has taken
    // effect before the case goes on.
    void CierraEditor()
    {
        if (QWidget* e = menu->Forma("frmEditaCambioPrecios"))
            e->close();
        QApplication::processEvents();
    }
    // Reads the browser's data set row by row into "branch|day hour:minute|supplier", trimmed of
    // padding. The 001 document of 8 June without a supplier becomes "001|08 10:00|". Row i here
    // is also row i of the grid's model, which the export case relies on.
    QStringList Lista()
    {
        QStringList r;
        data::DataSet& d = *dm->DataCostosMaestro;
        for (int i = 0; i < d.RecordCount(); ++i)
            r << d.RowValue(i, d.FieldByName("sucursal").Index()).toString().trimmed() + "|" +
                     d.RowValue(i, d.FieldByName("fecha_cambio").Index()).toDateTime().toString("dd hh:mm") + "|" +
                     d.RowValue(i, d.FieldByName("cod_provedor").Index()).toString().trimmed();
        return r;
    }
    std::unique_ptr<TDMCorvanta> dmCorvanta;
    std::unique_ptr<TfrmMenuCatalogos> menu;
    // Not owned here: the form belongs to the menu's windows and must not be used once it is
    // closed.
    TfrmCambioCostos* forma = nullptr;
};


// The delegate's own colours of a cell, as the grid draws it.
struct OpcionesDeCelda : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

// A document applied whole (costs and prices) is drawn in grey; one applied
// in half is not.
TEST_F(CambioCostos, DocumentoAplicadoSeDibujaEnGris)
{
    // P1 gets both statuses at 'A', P2 only the costs, and the 001 document stays at 'P' in both,
    // so the three rows cover whole, half and not applied.
    ASSERT_EQ(test::Exec("update cambios_costos_maestro set estatus_costos = 'A', estatus_precios = 'A' where "
                         "cod_provedor = 'P1'"),
              "");
    ASSERT_EQ(test::Exec("update cambios_costos_maestro set estatus_costos = 'A' where cod_provedor = 'P2'"), "");
    // The updates went straight to the database, so the open list has to be read again to show
    // them.
    forma->CargaLista();
    ASSERT_EQ(Lista(), (QStringList{"|10 23:59|P1", "|10 23:59|P2", "001|08 10:00|"}));
    auto* delegado = qobject_cast<QStyledItemDelegate*>(forma->GridCostosMaestro->itemDelegate());
    ASSERT_TRUE(delegado);
    QStringList colores;
    for (int fila = 0; fila < 3; ++fila) {
        // A fresh option for each row, or the grey set for row 0 would still be there when row 1
        // is examined.
        QStyleOptionViewItem opcion;
        // The option starts with the grid's own palette, which a row that is not grey keeps. The
        // call below goes through a member pointer because initStyleOption is protected in the
        // delegate; being virtual, it still reaches the override of the grid's real delegate.
        opcion.initFrom(forma->GridCostosMaestro);
        (delegado->*(&OpcionesDeCelda::initStyleOption))(&opcion, forma->DSCostosMaestro->index(fila, 3));
        colores << (opcion.palette.color(QPalette::Text) == QColor(0x80, 0x80, 0x80) ? "gris" : "normal");
    }
    EXPECT_EQ(colores, (QStringList{"gris", "normal", "normal"}));
    // The statuses go back to 'P' for the cases that follow.
    ASSERT_EQ(test::Exec("update cambios_costos_maestro set estatus_costos = 'P', estatus_precios = 'P'"), "");
}
TEST_F(CambioCostos, FiltrosYBorrado)
{
    EXPECT_EQ(forma->cmbSucursal->currentText(), "    Todas");
    EXPECT_TRUE(forma->cmbSucursal->isEnabled());
    EXPECT_EQ(forma->dtpFechaIni->date(), QDate(2024, 6, 5));
    // The document of midnight on the 11th is missing from the default range, which ends on the
    // 10th.
    EXPECT_EQ(Lista(), (QStringList{"|10 23:59|P1", "|10 23:59|P2", "001|08 10:00|"}));
    forma->cmbSucursal->setCurrentIndex(2);   // 001
    forma->CargaLista();
    // Choosing one branch also leaves out the documents of every branch, whose sucursal is empty.
    EXPECT_EQ(Lista(), (QStringList{"001|08 10:00|"}));
    forma->cmbSucursal->setCurrentIndex(0);
    forma->dtpFechaFin->setDate(QDate(2024, 6, 11));
    forma->CargaLista();
    EXPECT_EQ(Lista().size(), 4);
    // Back to the three-row list, so that row 0 is P1 again for the deletion.
    forma->dtpFechaFin->setDate(QDate(2024, 6, 10));
    forma->CargaLista();

    // the first of two documents of one minute goes with its lines and where it was applied
    forma->GridCostosMaestro->setFocus();
    forma->GridCostosMaestro->setCurrentIndex(forma->DSCostosMaestro->index(0, 0));
    Script script;
    // The answer has to be queued before the key press, since the question is modal and keyClick
    // returns only after it is closed.
    script.Modal(6);   // "Si"

    QTest::keyClick(forma->GridCostosMaestro, Qt::Key_Delete);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_FALSE(script.Records().isEmpty());
    EXPECT_EQ(script.Records()[0].text, "Desea eliminar los costos y precios del 10 Jun 2024 23:59\r\n del provedor P1 ?");
    EXPECT_EQ(Lista(), (QStringList{"|10 23:59|P2", "001|08 10:00|"}));
    // P2 has the same branch and minute as P1, so its surviving line shows that the supplier is
    // part of the delete condition.
    EXPECT_EQ(test::CuentaFilas("cambios_costos_detalle", "cod_provedor = 'P2'"), 1);
    EXPECT_EQ(test::CuentaFilas("cambios_costos_detalle", "cod_provedor = 'P1'"), 0);
    EXPECT_EQ(test::CuentaFilas("cambios_costos_aplicados"), 0);

    // a failing header delete leaves the lines too
    forma->GridCostosMaestro->setCurrentIndex(forma->DSCostosMaestro->index(0, 0));
    // A non-empty text makes the statement fail with that message and an empty one lets it run.
    // The match is case-sensitive, so it depends on how the browser writes its DELETE.
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("DELETE FROM cambios_costos_maestro") ? QStringLiteral("falla") : QString();
    });
    Script s2;
    // The first answer confirms the deletion, the second closes the dialog that follows the
    // failure.
    s2.Modal(6).Modal(0);
    QTest::keyClick(forma->GridCostosMaestro, Qt::Key_Delete);
    // The fault is lifted at once so that it cannot touch statements run later.
    data::SetStatementFault({});
    EXPECT_EQ(test::CuentaFilas("cambios_costos_detalle", "cod_provedor = 'P2'"), 1);
    EXPECT_EQ(Lista().size(), 2);
}

// The buttons' F-keys with Ctrl, Shift or Alt run nothing (Ctrl+F4 is no
// deletion); Tab and Shift+Tab leave the list, Esc goes back to "Desde".
TEST_F(CambioCostos, TeclasFSolasYLaListaSeDejaConTab)
{
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    QTableView* g = forma->GridCostosMaestro;
    // Counted now and not written as a number, because earlier cases may have removed documents.
    const int documentos = test::CuentaFilas("cambios_costos_maestro");
    // No answers are queued: the script is here to record any dialog that a key might open.
    Script script;
    for (const Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier})
        for (const Qt::Key tecla : {Qt::Key_F4, Qt::Key_F6, Qt::Key_F8}) {
            if (m == Qt::ControlModifier && tecla == Qt::Key_F4)
                continue;   // the work area's closing key: at the end
            g->setFocus();
            QTest::keyClick(g, tecla, m);
        }
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    // F8 alone opens this editor, so its absence shows that F8 with Shift, Ctrl or Alt did not.
    EXPECT_FALSE(menu->Forma("frmEditaCambioPrecios"));
    EXPECT_EQ(test::CuentaFilas("cambios_costos_maestro"), documentos);

    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the pair is sent that way.
    for (const auto& [tecla, modificador] : {std::pair{Qt::Key_Tab, Qt::NoModifier},
                                             std::pair{Qt::Key_Backtab, Qt::ShiftModifier}}) {
        g->setFocus();
        QTest::keyClick(g, tecla, modificador);
        EXPECT_NE(QApplication::focusWidget(), g) << tecla;
    }
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), forma->dtpFechaIni);

    // Ctrl+F4 closes the window, deleting nothing
    g->setFocus();
    // This comes last because it closes the window that holds g; afterwards only the script and
    // the database are looked at.
    QTest::keyClick(g, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(test::CuentaFilas("cambios_costos_maestro"), documentos);
}

// The grid's pop-up menu: its entries in order (applying is the editor's,
// its entry hidden) and "Salir" closing the window.
TEST_F(CambioCostos, MenuDeLaListaConSalir)
{
    QStringList entradas;
    for (QAction* a : forma->GridCostosMaestro->actions())
        if (a->isVisible())
            entradas << QString(a->text()).remove('&');
    EXPECT_EQ(entradas, (QStringList{"Nuevo Movimiento", "Editar Movimiento", "Eliminar Movimiento", "Exportar",
                                     "Importar", "Salir"}));
    QAction* salir = forma->findChild<QAction*>("mnuSalir");
    ASSERT_TRUE(salir);
    // A QPointer turns null if the window is destroyed, so the check below holds whether closing
    // deletes the form or only hides it.
    QPointer<QWidget> ventana = forma;
    salir->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(!ventana || !ventana->isVisible());
    EXPECT_FALSE(menu->Forma("frmCambioCostos") && menu->Forma("frmCambioCostos")->isVisible());
}

TEST_F(CambioCostos, DerechosYEditorPendiente)
{
    Script script;
    forma->GridCostosMaestro->setFocus();
    QTest::keyClick(forma->GridCostosMaestro, Qt::Key_F8);
    EXPECT_TRUE(menu->Forma("frmEditaCambioPrecios"));
    EXPECT_EQ(gModoEdicion, QLatin1Char('N'));
    CierraEditor();
    // without 254 and 255 nothing happens
    ASSERT_EQ(test::Exec("delete from fun_derechos where funcion in (254, 255)"), "");
    // Drops what was recorded so far, so that the check below sees only what F6 brings up.
    script.Clear();
    script.Modal(0);   // the rights prompt, cancelled
    QTest::keyClick(forma->GridCostosMaestro, Qt::Key_F6);
    EXPECT_TRUE(test::Mensajes(script).isEmpty());
}

TEST_F(CambioCostos, UltimoMinutoDelPeriodo)
{
    // the range's last day keeps its 23:59, the next day's 00:00 waits for it
    forma->cmbSucursal->setCurrentIndex(2);   // 001
    // The seeded 23:59 documents have no branch and the 001 filter hides them, so the last minute
    // needs a document of its own in 001.
    ASSERT_EQ(test::InsertaFila("cambios_costos_maestro", {{"sucursal", "001"}, {"fecha_cambio", "2024-06-10 23:59:00"},
                                                           {"cod_provedor", "P7"}}),
              "");
    forma->CargaLista();
    EXPECT_EQ(Lista(), (QStringList{"001|08 10:00|", "001|10 23:59|P7"}));
    forma->dtpFechaFin->setDate(QDate(2024, 6, 11));
    forma->CargaLista();
    EXPECT_EQ(Lista(), (QStringList{"001|08 10:00|", "001|10 23:59|P7", "001|11 00:00|"}));
    // an end before the start lists nothing
    forma->dtpFechaIni->setDate(QDate(2024, 6, 12));
    forma->CargaLista();
    EXPECT_TRUE(Lista().isEmpty());
    // Enter on the empty list opens a new document
    Script script;
    // Blanked first, so that an 'N' afterwards can only come from the key press.
    gModoEdicion = ' ';
    forma->GridCostosMaestro->setFocus();
    QTest::keyClick(forma->GridCostosMaestro, Qt::Key_Return);
    EXPECT_EQ(gModoEdicion, QLatin1Char('N'));
    EXPECT_TRUE(menu->Forma("frmEditaCambioPrecios"));
    CierraEditor();
    ASSERT_EQ(test::Exec("delete from cambios_costos_maestro where cod_provedor = 'P7'"), "");
}

TEST_F(CambioCostos, ActivacionTrasUnDocumentoNuevo)
{
    {
        Script script;
        forma->GridCostosMaestro->setFocus();
        QTest::keyClick(forma->GridCostosMaestro, Qt::Key_F8);   // the editor, in mode 'N'
    }
    // the editor saved a document and left the browser's set on it; it
    // sorts last in the list
    ASSERT_EQ(test::InsertaFila("cambios_costos_maestro", {{"sucursal", "001"}, {"fecha_cambio", "2024-06-09 08:00:00"},
                                                           {"cod_provedor", "P9"}}),
              "");
    // The full key narrows the browser's shared data set to the new document alone, as the editor
    // would leave it. The count of 1 below confirms this start; without it the full list at the
    // end would prove nothing.
    dm->AbreCambiosCostos("P9", "001", QDateTime(QDate(2024, 6, 9), QTime(8, 0)), QDateTime());
    ASSERT_EQ(dm->DataCostosMaestro->RecordCount(), 1);
    // another window takes the activation and gives it back
    auto* otra = new QWidget;
    // The sub-window takes ownership of the widget, so nothing here deletes it. Events are
    // processed after each switch so that the browser really loses the activation before it gets
    // it back.
    QMdiSubWindow* sub = menu->mdiArea->addSubWindow(otra);
    otra->show();
    menu->mdiArea->setActiveSubWindow(sub);
    QApplication::processEvents();
    menu->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(forma->parentWidget()));
    QApplication::processEvents();
    // The expected size is taken from the table, since earlier cases may have deleted documents.
    // The open upper bound of the 11th takes in 23:59 of the 10th, as the browser's filter does.
    const int enRango = test::CuentaFilas("cambios_costos_maestro",
                                          "fecha_cambio >= '2024-06-05' and fecha_cambio < '2024-06-11'");
    // With a single document in range, a reloaded list could not be told from the one-record set
    // left above.
    ASSERT_GT(enRango, 1);
    EXPECT_EQ(Lista().size(), enRango);
    EXPECT_EQ(Lista().last(), "001|09 08:00|P9");
    EXPECT_EQ(dm->DataCostosMaestro->FieldByName("cod_provedor").AsString().trimmed(), "P9");
    // The data set and the grid must agree on the new document, which sorts last: with four
    // documents in range that is row 3.
    EXPECT_EQ(forma->GridCostosMaestro->currentIndex().row(), enRango - 1);
    EXPECT_TRUE(forma->GridCostosMaestro->hasFocus());
    // Cleared before the other window closes, as that can activate the browser again and must not
    // find mode 'N'.
    gModoEdicion = ' ';
    sub->close();
    ASSERT_EQ(test::Exec("delete from cambios_costos_maestro where cod_provedor = 'P9'"), "");
}

TEST_F(CambioCostos, ExportaElDocumentoActual)
{
    QTemporaryDir carpeta;
    const QString antes = gDirectorioExporta;
    // The file name is appended directly, so the folder needs its closing slash.
    gDirectorioExporta = carpeta.path() + "/";
    // The 000 is the branch set in gSucursal; the exported document's own branch is empty.
    const QString archivo = gDirectorioExporta + "CostosPrecios-000" + gExtensionArchivos;
    // two documents of one minute: only the current one's supplier goes
    Documento("", "2024-06-07 07:00:00", "P5");
    Documento("", "2024-06-07 07:00:00", "P6");
    forma->CargaLista();
    // indexOf gives -1 when the document is not listed, which the check below stops before it is
    // used as a row.
    const int fila = int(Lista().indexOf("|07 07:00|P5"));
    ASSERT_GE(fila, 0);
    forma->GridCostosMaestro->setFocus();
    forma->GridCostosMaestro->setCurrentIndex(forma->DSCostosMaestro->index(fila, 0));
    {
        Script script;
        // Runs while the dialog is open: it checks the offered defaults, changes to text so that
        // the file can be read below, and returns the result that the button press gave the
        // dialog.
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TfrmPideFormaExportar&>(d);
            EXPECT_EQ(f.rdgFormatoExporta->ItemIndex(), 1);   // Excel offered
            EXPECT_EQ(f.rdgAppend->ItemIndex(), 1);           // replacing the file
            f.rdgFormatoExporta->FijaItemIndex(0);              // text
            QTest::mouseClick(f.BtnSi, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        QTest::keyClick(forma->GridCostosMaestro, Qt::Key_X, Qt::ControlModifier);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    QString texto;
    ASSERT_TRUE(files::ReadText(archivo, texto, nullptr)) << archivo.toStdString();
    EXPECT_TRUE(texto.contains("cambios_costos_maestro\r\n")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("cambios_costos_detalle\r\n"));
    EXPECT_TRUE(texto.contains("2024/06/07 07:00:00\t\"P5\""));
    // P6 shares branch and minute with P5, so it would appear if the export ignored the supplier.
    EXPECT_FALSE(texto.contains("P6")) << texto.toStdString();
    // Removed so that the file's absence at the end proves the second attempt wrote nothing.
    QFile::remove(archivo);

    // without 642 or 643 nothing is asked or written
    ASSERT_EQ(test::Exec("delete from fun_derechos where funcion in (642, 643)"), "");
    // The dialog took the activation; keys and focus need the menu's window active again.
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    forma->GridCostosMaestro->setFocus();
    {
        Script script;
        script.Modal(0).Modal(0);   // the two rights prompts, cancelled
        QTest::keyClick(forma->GridCostosMaestro, Qt::Key_X, Qt::ControlModifier);
        // the closed prompt hands the activation back
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        forma->GridCostosMaestro->setFocus();
        QTest::keyClick(forma->GridCostosMaestro, Qt::Key_I, Qt::ControlModifier);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        // Both recorded dialogs must be the rights prompt: one of another class would mean that
        // the export or the import had gone on.
        for (const auto& r : script.Records())
            EXPECT_EQ(r.className, "TFrmIdentificacion");
    }
    EXPECT_FALSE(QFile::exists(archivo));
    // Restored before the temporary folder is deleted at the end of the case.
    gDirectorioExporta = antes;
    ASSERT_EQ(test::Exec("delete from cambios_costos_maestro where cod_provedor in ('P5', 'P6')"), "");
    ASSERT_EQ(test::Exec("delete from cambios_costos_detalle where cod_provedor in ('P5', 'P6')"), "");
}

} // namespace
