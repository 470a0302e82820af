// The taxes catalogue through the catalogue harness: the form protocol,
// saving with its audit row, the refusals, a key taken meanwhile by another
// connection, the release timer, the search by template, the grid search and
// sort, and the list report with its range and additional filter.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatImpuesto.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// Seeds three taxes and drives the tax form through its keys, checking the form state, the
// messages, the table and the audit rows together. Each seeded row has a part: X is found by
// template, sorts last and passes the percentage filter, O carries an apostrophe into the search,
// and K is held only by a category. Tests queue the answers to modal dialogs in a Script before
// the key that opens them. The release timer runs while nothing is being edited and stops during a
// capture, which several tests use as a sign that an operation has ended.
void SiembraImpuestos()
{
    ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", "X"}, {"descripcion", "ABONO PRUEBA"},
                                              {"porcentaje", 20}, {"iva_o_ieps", "E"}}),
              "");
    ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", "O"}, {"descripcion", "TASA O'BRIEN"},
                                              {"porcentaje", 5}, {"iva_o_ieps", "E"}}),
              "");
    // a tax only a category names
    ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", "K"}, {"descripcion", "IEPS CATEGORIA"},
                                              {"porcentaje", 8}, {"iva_o_ieps", "E"}}),
              "");
    ASSERT_EQ(test::Exec("update categorias_maestro set cod_ieps = 'K' where cod_definicion = '1' and cod_categoria = '01'"), "");
}

class Impuestos : public test::ArnesCatalogo<TfrmCatImpuesto, SiembraImpuestos> {
protected:
    QString EntradaMenu() const override { return "mnuImpuestos"; }
    QString NombreForma() const override { return "frmCatImpuesto"; }
    // Types a whole new tax and accepts it, without judging the outcome, so it serves for saves
    // and refusals alike. The type list is left as F5 sets it, which is stored as "I".
    void Alta(const QString& clave, const QString& descripcion, const QString& porcentaje)
    {
        Tecla("F5");
        Escribe("edtClave", clave);
        Escribe("edtDescripcion", descripcion);
        Escribe("edtPorcentaje", porcentaje);
        Tecla("F3");
    }
    // The assertion returns only from this helper. A missing code marks the test as failed, but
    // the caller carries on with its next line.
    void Ubica(const QString& clave)
    {
        ASSERT_TRUE(forma->Datos()->Locate("cod_impuesto", clave));
    }
    // Shows the report range page and runs F9; the preview is answered.
    QString Reporte(Script& script)
    {
        // Queued before F9 because the preview is modal. UltimoReporte is not cleared here, so a
        // test that expects no report has to reset it first.
        script.Modal(0);
        Tecla("F9");
        // Without a report the text is empty, so checks that something is contained fail, while
        // checks that it is absent pass. Pair the two kinds.
        return forma->UltimoReporte ? report::TextOf(*forma->UltimoReporte) : QString();
    }
};

TEST_F(Impuestos, ProtocoloDeLaForma)
{
    Ubica("X");
    // The numbers after the edit mode are the changes in tax rows and audit rows: 1, 1 for a new
    // tax, 0, 1 for a real change, 0, 0 for a save without changes and -1, 1 for a deletion. The
    // order matters, since the cases work on one form and one table. The search case passes a
    // further 1; F8 is the key that opens a modal look-up.
    RevisaProtocolo("impuestos", 213, {
        {"alta", {"F5"}, {}, "ALTA", test::kEditando, 0, 0},
        {"alta aceptada", {"F5", "F3"}, [this] {
             Escribe("edtClave", "P");
             Escribe("edtDescripcion", "PROTOCOLO");
         }, "", test::kNavegando, 1, 1},
        {"baja cancelada", {"F6", "F4"}, {}, "", test::kNavegando, 0, 0},
        {"edicion", {"F7"}, {}, "MODIFICA", test::kEditando, 0, 0},
        {"edicion sin cambios", {"F7", "F3"}, {}, "", test::kNavegando, 0, 0},
        {"edicion con cambio", {"F7", "F3"}, [this] { Escribe("edtDescripcion", "PROTOCOLO 2"); },
         "", test::kNavegando, 0, 1},
        {"busqueda", {"F8"}, {}, "BUSCANDO", test::kEditando, 0, 0, {}, 1},
        {"baja aceptada", {"F6", "F3"}, {}, "", test::kNavegando, -1, 1},
    });
}

TEST_F(Impuestos, AltaEscribeElRenglonYUnaAuditoria)
{
    // Audit rows are counted as a difference from this number, so rows already there for function
    // 213 do not matter.
    const auto antes = test::AuditoriaCambios(213).size();
    {
        Script script;
        // Typed in lower case on purpose: the stored row must read "B" and "IVA 8%".
        Alta("b", "iva 8%", "8");
        // No record at all means that a plain save neither asks nor tells anything.
        EXPECT_TRUE(script.Records().isEmpty()) << script.Texts().join('|').toStdString();
    }
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select descripcion from impuestos where cod_impuesto = 'B'").toString(), "IVA 8%");
    EXPECT_EQ(test::Valor("select porcentaje from impuestos where cod_impuesto = 'B'").toDouble(), 8);
    EXPECT_EQ(test::Valor("select iva_o_ieps from impuestos where cod_impuesto = 'B'").toString(), "I");
    const auto filas = test::AuditoriaCambios(213);
    // rows of the same second have the same time: look for it among them
    ASSERT_EQ(filas.size(), antes + 1);
    EXPECT_TRUE(std::any_of(filas.begin(), filas.end(), [](const test::FilaAuditoria& f) {
        return f.operacion == "A" && f.datos.trimmed() == "Impuesto: B";
    }));
    EXPECT_TRUE(forma->TextoAuditoria.isEmpty());

    // the same code again is refused before anything is written
    Script script;
    Alta("B", "OTRO", "1");
    // The form's own check empties the boxes and stays in ALTA. A duplicate found only by the
    // database keeps what was typed, as the test with the other connection shows.
    ASSERT_EQ(script.Texts(), QStringList{"La clave del impuesto: B, ya se encuentra registrada."});
    EXPECT_EQ(forma->Estado, "ALTA");
    EXPECT_TRUE(Control<QLineEdit>("edtClave")->text().isEmpty());
    EXPECT_TRUE(Control<QLineEdit>("edtDescripcion")->text().isEmpty());
    EXPECT_EQ(test::AuditoriaCambios(213).size(), antes + 1);
    Tecla("F4");
    EXPECT_EQ(test::CuentaFilas("impuestos", "cod_impuesto = 'B'"), 1);
}

TEST_F(Impuestos, ValidacionesDeLaCaptura)
{
    // Each F3 reports only the first thing missing: with both boxes empty the code, and once Z is
    // typed the description. Two presses therefore give exactly two messages.
    Script script;
    Tecla("F5");
    Tecla("F3");
    Escribe("edtClave", "Z");
    Tecla("F3");
    EXPECT_EQ(script.Texts(), (QStringList{"Debe seleccionar la Clave.", "Debe registrar la Descripción."}));
    EXPECT_EQ(forma->Estado, "ALTA");
    // one character: the width of the code
    Escribe("edtClave", "ZZ");
    EXPECT_EQ(Control<QLineEdit>("edtClave")->text(), "Z");
    Tecla("F4");
    EXPECT_EQ(test::CuentaFilas("impuestos", "cod_impuesto = 'Z'"), 0);
}

TEST_F(Impuestos, NoSeBorraUnImpuestoEnUso)
{
    // A null text means that only the beginning and the end of the message are compared, leaving
    // open what it names in between.
    const struct { const char* clave; const char* texto; } casos[] = {
        {"A", "No se puede borrar este impuesto.COCA COLA LATA 355ml aun lo esta usando"},
        {"K", nullptr},   // named by a category only
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        Ubica(c.clave);
        // A new Script for each case keeps the count of messages at one.
        Script script;
        // The refusal comes with F6 itself, before any F3, so the form is back to browsing with
        // the timer running.
        Tecla("F6");
        ASSERT_EQ(script.Texts().size(), 1);
        if (c.texto) {
            EXPECT_EQ(script.Texts().first(), QString::fromUtf8(c.texto));
        }
        EXPECT_TRUE(script.Texts().first().startsWith("No se puede borrar este impuesto."));
        EXPECT_TRUE(script.Texts().first().endsWith(" aun lo esta usando"));
        EXPECT_EQ(forma->Estado, "");
        EXPECT_TRUE(timer->isActive());
    }
}

TEST_F(Impuestos, EdicionSinCambiosNoAudita)
{
    Ubica("T");
    const auto antes = test::AuditoriaCambios(213).size();
    Tecla("F7");
    // The code is the key of the row and stays locked while a tax is being changed.
    EXPECT_FALSE(Control<QLineEdit>("edtClave")->isEnabled());
    Tecla("F3");
    // Accepting an unchanged row adds no audit row, so the later count of antes + 1 belongs to the
    // real change alone.
    EXPECT_EQ(test::AuditoriaCambios(213).size(), antes);

    Tecla("F7");
    Escribe("edtDescripcion", "IVA CERO");
    auto* tipo = Control<QComboBox>("cmbTipo");
    tipo->setCurrentIndex(1);   // "E IEPS"
    Tecla("F3");
    EXPECT_EQ(test::Valor("select iva_o_ieps from impuestos where cod_impuesto = 'T'").toString(), "E");
    const auto filas = test::AuditoriaCambios(213);
    ASSERT_EQ(filas.size(), antes + 1);
    // Searched by operation and key instead of taking the last row. The two spaces after T divide
    // the key from the changed fields, which follow as name and value.
    const auto m = std::find_if(filas.begin(), filas.end(), [](const test::FilaAuditoria& f) {
        return f.operacion == "M" && f.datos.startsWith("Impuesto: T  ");
    });
    // Must stop the test here, since the next lines dereference the iterator.
    ASSERT_NE(m, filas.end());
    EXPECT_TRUE(m->datos.contains("descripcion: IVA CERO")) << m->datos.toStdString();
    EXPECT_TRUE(m->datos.contains("iva_o_ieps: E"));
}

TEST_F(Impuestos, EscapeConAlgoPendienteAvisa)
{
    const struct { const char* tecla; const char* aviso; } casos[] = {
        {"F5", "Existe un registro en Edición"},
        {"F8", "Existe una busqueda pendiente"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecla);
        Script script;
        // Only F8 opens a dialog. An answer queued for F5 would find nothing to answer.
        if (QString(c.tecla) == "F8")
            script.Modal(0);   // the look-up of the search
        Tecla(c.tecla);
        Tecla("Esc");
        // Filtered to messages, because in the F8 case the Script holds the look-up too.
        ASSERT_EQ(script.Records(ui::testing::Kind::Message).size(), 1);
        EXPECT_EQ(script.Records(ui::testing::Kind::Message).first().caption, "AVISO");
        EXPECT_EQ(script.Records(ui::testing::Kind::Message).first().text, QString::fromUtf8(c.aviso));
        // Esc must neither destroy the form nor hide it while something is pending.
        EXPECT_TRUE(forma);
        EXPECT_TRUE(forma->isVisible());
        // Ends the pending operation, so the next case starts from browsing.
        Tecla("F4");
    }
}

TEST_F(Impuestos, LlaveTomadaPorOtraConexionDaLlaveDuplicada)
{
    // The handler below runs after the form has looked for the code and before its row is sent.
    // The check therefore passes and the unique key of the table is what refuses the row.
    const auto antes = test::AuditoriaCambios(213).size();
    // another workstation saves the same code between the check and the post
    forma->Datos()->BeforePost = [](data::DataSet&) {
        ASSERT_EQ(test::InsertaFila("impuestos", {{"cod_impuesto", "C"}, {"descripcion", "DE OTRA CAJA"}}), "");
    };
    Script script;
    Alta("C", "MIA", "3");
    // Removed at once, so that no later post inserts the other row again.
    forma->Datos()->BeforePost = {};
    EXPECT_EQ(script.Texts(), QStringList{"Llave duplicada"});
    EXPECT_EQ(forma->Estado, "ALTA");
    // What was typed survives this refusal, and the capture stays open with the timer stopped
    // until F4.
    EXPECT_EQ(Control<QLineEdit>("edtDescripcion")->text(), "MIA");
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(test::AuditoriaCambios(213).size(), antes);
    // The row in the table is the one inserted by the handler, not "MIA".
    EXPECT_EQ(test::Valor("select descripcion from impuestos where cod_impuesto = 'C'").toString(),
              "DE OTRA CAJA");
    Tecla("F4");
    EXPECT_TRUE(timer->isActive());
}

TEST_F(Impuestos, TimerDeLiberacion)
{
    // The timer and EstaEditando are checked as opposites: a capture stops the timer and
    // cancelling it starts the timer again.
    Tecla("F5");
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(forma->EstaEditando());
    Tecla("F4");
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(forma->EstaEditando());

    // a user without the right, and no authorising user given
    ASSERT_EQ(test::Exec("delete from fun_usuarios where clave_usuario = 'ZZ'"), "");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "ZZ"}, {"nombre", "SIN DERECHOS"}}), "");
    // The user is inserted without a row of rights, so F5 has to ask for somebody who may
    // authorise. The queued 0 closes that dialog without one.
    gUsuario = "ZZ";
    Script script;
    script.Modal(0);
    Tecla("F5");
    EXPECT_EQ(forma->Estado, "");
    // A refused start must leave no trace, or the timer would stay stopped with nothing to finish.
    EXPECT_FALSE(forma->OperacionIniciada);
    EXPECT_TRUE(timer->isActive());
}

TEST_F(Impuestos, ElPanelDeUsuarioSeVaciaSoloFueraDeEdicion)
{
    // the rights check of F5 made "00" the current user and showed him
    Tecla("F5");
    EXPECT_TRUE(menu->PanelUsuario->text().startsWith("Usuario: 00"));
    menu->TimerDesasignaUsuarioTimer();   // a tick while the tax is in "ALTA"
    EXPECT_EQ(gUsuario, "00");
    EXPECT_TRUE(menu->PanelUsuario->text().startsWith("Usuario: 00"));
    Tecla("F4");
    EXPECT_TRUE(timer->isActive());
    // The tick is called directly, so the test does not wait for the interval. The same call left
    // user 00 in place while the tax was in ALTA.
    menu->TimerDesasignaUsuarioTimer();
    EXPECT_TRUE(gUsuario.isEmpty());
    EXPECT_EQ(menu->PanelUsuario->text().trimmed(), "Usuario:");

    // a refused F5 holds nothing either
    gUsuario = "00";
    // Fills the panel first; otherwise finding it empty at the end would prove nothing.
    menu->MuestraUsuario();
    ASSERT_EQ(test::Exec("delete from fun_usuarios where clave_usuario = 'ZY'"), "");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "ZY"}, {"nombre", "SIN DERECHOS"}}), "");
    gUsuario = "ZY";
    {
        Script script;
        script.Modal(0);
        Tecla("F5");
    }
    EXPECT_EQ(forma->Estado, "");
    EXPECT_TRUE(timer->isActive());
    menu->TimerDesasignaUsuarioTimer();
    EXPECT_TRUE(gUsuario.isEmpty());
    EXPECT_EQ(menu->PanelUsuario->text().trimmed(), "Usuario:");
}

TEST_F(Impuestos, UnSegundoClicMuestraLaMismaVentana)
{
    // Opening the form again must give the same pointer and leave the number of windows as it was.
    const int ventanas = int(menu->mdiArea->subWindowList().size());
    EXPECT_EQ(AbreForma(), forma.data());
    EXPECT_EQ(int(menu->mdiArea->subWindowList().size()), ventanas);
    // the form's own menu sits in the menu bar while it is active
    EXPECT_EQ(forma->MenuForma()->title(), "Re&gistro");
    EXPECT_TRUE(forma->MenuForma()->actions().contains(forma->Accion("Aceptar")));
}

TEST_F(Impuestos, ConsultaF2DeLaCuentaContable)
{
    Script script;
    Tecla("F5");
    auto* cuenta = Control<QLineEdit>("edtCuentaContable");
    // The hint in panel 2 follows the focus: it appears in a box that has a look-up and goes when
    // another box takes over.
    cuenta->setFocus();
    EXPECT_EQ(forma->Panel(2), "F2 Consulta");
    // Given a function, the Script hands it the open dialog to inspect. The 0 it returns closes
    // the look-up with nothing chosen.
    script.Modal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Búsqueda de Cuentas Contables");
        return 0;
    });
    QTest::keyClick(cuenta, Qt::Key_F2);
    EXPECT_EQ(script.Records(ui::testing::Kind::Modal).size(), 1);
    // Leaving the look-up empty-handed must not end the capture beneath it.
    EXPECT_EQ(forma->Estado, "ALTA");
    Control<QLineEdit>("edtDescripcion")->setFocus();
    EXPECT_EQ(forma->Panel(2), "");
    Tecla("F4");
}

TEST_F(Impuestos, BuscarPorPlantilla)
{
    // Starts on another tax, so that ending on X shows the search moved the record. The template
    // "ab" finds "ABONO PRUEBA" whatever its case.
    Ubica("T");
    {
        Script script;
        script.Modal(0);   // no code chosen in the look-up: the template is typed
        Tecla("F8");
        Escribe("edtDescripcion", "ab");
        Tecla("F3");
        EXPECT_EQ(script.Records(ui::testing::Kind::Message).size(), 0) << script.Texts().join('|').toStdString();
    }
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(forma->Datos()->FieldByName("cod_impuesto").AsString(), "X");

    Script script;
    script.Modal(0);
    Tecla("F8");
    Escribe("edtDescripcion", "NADA ASI");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{"Codigo no existente"});
    // A search without a match leaves the record where it was, on X.
    EXPECT_EQ(forma->Datos()->FieldByName("cod_impuesto").AsString(), "X");

    // a template without any criterion finds nothing
    script.Modal(0);
    Tecla("F8");
    Tecla("F3");
    // The same Script also holds the message of the search before, hence the last one.
    EXPECT_EQ(test::Mensajes(script).last(), "Codigo no existente");
    EXPECT_EQ(forma->Datos()->FieldByName("cod_impuesto").AsString(), "X");
}

TEST_F(Impuestos, BusquedaYOrdenEnLaRejilla)
{
    Script script;
    forma->PageControl->setCurrentWidget(forma->TbShtGrid);
    auto* busca = Control<QLineEdit>("edtBusca");
    // Showing the grid page puts the focus in the search box by itself; the keys below rely on it.
    ASSERT_TRUE(busca->hasFocus());
    // the columns as the record page names their fields
    EXPECT_EQ(forma->Panel(3), "Buscar por Clave");
    // Shift+F2 steps backwards through the columns and F2 forwards, and both wrap around: back
    // from "Clave" gives the last column, one step forward returns to "Clave", and the next is
    // "Descripción".
    QTest::keyClick(busca, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(forma->Panel(3), "Buscar por Cuenta contable");
    QTest::keyClick(busca, Qt::Key_F2);
    EXPECT_EQ(forma->Panel(3), "Buscar por Clave");
    QTest::keyClick(busca, Qt::Key_F2);
    EXPECT_EQ(forma->Panel(3), QString::fromUtf8("Buscar por Descripción"));

    // Matches inside "TASA O'BRIEN", not just at its start, and the apostrophe must reach the
    // query as plain text.
    QTest::keyClicks(busca, "O'B");
    QTest::keyClick(busca, Qt::Key_Return);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Texts().join('|').toStdString();
    ASSERT_EQ(forma->Datos()->RecordCount(), 1);
    EXPECT_EQ(forma->Datos()->FieldByName("cod_impuesto").AsString(), "O");

    // an empty box brings the whole catalogue back
    busca->clear();
    QTest::keyClick(busca, Qt::Key_Return);
    EXPECT_GT(forma->Datos()->RecordCount(), 3);

    auto* rejilla = Control<QTableView>("DBGrid");
    // Five pixels inside the first column, measured in the header's viewport, which is the widget
    // that receives the click.
    const int x = rejilla->horizontalHeader()->sectionViewportPosition(0) + 5;
    QTest::mouseClick(rejilla->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    // The first click puts X at the top and the second puts A there, so the order is reversed each
    // time. First() is needed because the check reads the current record, not the top row.
    forma->Datos()->First();
    EXPECT_EQ(forma->Datos()->FieldByName("cod_impuesto").AsString(), "X");
    QTest::mouseClick(rejilla->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    forma->Datos()->First();
    EXPECT_EQ(forma->Datos()->FieldByName("cod_impuesto").AsString(), "A");
}

TEST_F(Impuestos, ReporteConRangoYFiltroAdicional)
{
    Script script;
    QString texto = Reporte(script);
    EXPECT_TRUE(texto.contains("Catálogo de Impuestos"));
    EXPECT_TRUE(texto.contains("Impuesto inicial: "));
    EXPECT_TRUE(texto.contains("IVA 16%"));
    EXPECT_FALSE(texto.contains("Filtro adicional: "));

    // With porcentaje > 10 the seeded 20 stays in the report, and the heading repeats the
    // condition as it was chosen.
    forma->cbxAplicaFiltroAdicional->setChecked(true);
    forma->cmbFiltroCampo1->setCurrentText("porcentaje");
    forma->cmbFiltroCondicion1->setCurrentText(">");
    forma->edtFiltroValor1->setText("10");
    texto = Reporte(script);
    EXPECT_TRUE(texto.contains("Filtro adicional: porcentaje > 10"));
    EXPECT_TRUE(texto.contains("IVA 16%"));
    EXPECT_TRUE(texto.contains("ABONO PRUEBA"));
    EXPECT_FALSE(texto.contains("EXENTO"));
    ASSERT_TRUE(forma->UltimoReporte);
    // Shows that the band was met at all; without it, a report lacking the heading would pass the
    // loop unnoticed.
    bool encabezado = false;
    for (const report::PrintedBand& b : forma->UltimoReporte->pages.front().bands)
        if (b.name == "Encabezado") {
            encabezado = true;
            EXPECT_EQ(b.rect.height(), 145);
        }
    EXPECT_TRUE(encabezado);

    // a value that is not a number of the field stops the report
    const int usuarios = test::CuentaFilas("fun_usuarios");
    forma->edtFiltroValor1->setText("1; DELETE FROM fun_usuarios");
    // Cleared so that a null pointer afterwards means this F9 produced no report.
    forma->UltimoReporte.reset();
    Tecla("F9");
    EXPECT_FALSE(forma->UltimoReporte);
    ASSERT_FALSE(script.Texts().isEmpty());
    // The message names the field whose value was refused, and the count of users shows that
    // nothing in the text was executed.
    EXPECT_TRUE(script.Texts().last().contains("porcentaje"));
    EXPECT_EQ(test::CuentaFilas("fun_usuarios"), usuarios);
    // text values are bound as they are
    forma->cmbFiltroCampo1->setCurrentText("descripcion");
    forma->cmbFiltroCondicion1->setCurrentText("=");
    forma->edtFiltroValor1->setText("x' OR '1'='1");
    Tecla("F9");
    // The whole text, quotes included, is compared with the description. No tax is called that, so
    // there is nothing to print.
    EXPECT_EQ(script.Texts().last(), "No existen datos para generar el reporte.");
    script.Clear();

    // a range from the report page
    forma->cbxAplicaFiltroAdicional->setChecked(false);
    forma->rango.todos->setChecked(false);
    // Entries are found by their code and not by the text shown. The range includes its ends: K,
    // the upper one, is printed, while O sorts after it and is left out.
    forma->rango.inicial->setCurrentIndex(forma->rango.inicial->findData("E"));
    forma->rango.final->setCurrentIndex(forma->rango.final->findData("K"));
    texto = Reporte(script);
    EXPECT_TRUE(texto.contains("EXENTO"));
    EXPECT_TRUE(texto.contains("IEPS CATEGORIA"));
    EXPECT_FALSE(texto.contains("IVA 16%"));
    EXPECT_FALSE(texto.contains("TASA O'BRIEN"));
}

// A key that reaches the grid while a started change or delete is pending
// disables the code box; browsing it does not.
TEST_F(Impuestos, TeclaEnLaRejillaDuranteUnaOperacion)
{
    Script script;
    forma->PageControl->setCurrentWidget(forma->TbShtGrid);
    Ubica("X");
    const struct { const char* nombre; const char* tecla; bool claveHabilitada; } casos[] = {
        {"navegando", nullptr, true},
        {"baja", "F6", false},
        {"despues de cancelar", nullptr, true},
    };
    // The cases are steps of one sequence: browse, leave a deletion pending with F6, then cancel
    // it with F4. The first finds the state empty and presses neither key.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.tecla)
            Tecla(c.tecla);
        else if (!forma->Estado.isEmpty())
            Tecla("F4");
        // Chosen again in each round, so that the arrow key reaches the grid whichever page the
        // operation left in front.
        forma->PageControl->setCurrentWidget(forma->TbShtGrid);
        forma->DBGrid->setFocus();
        QTest::keyClick(forma->DBGrid, Qt::Key_Right);
        // Asks about the box relative to its panel, so a panel that is itself disabled does not
        // count as a locked code box.
        EXPECT_EQ(forma->edtClave->isEnabledTo(forma->PnlCat), c.claveHabilitada);
    }
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Texts().join('|').toStdString();
}

// Status panels 0 and 1 follow the form's activation in the work area:
// cleared while another window is active, filled again when it comes back.
TEST_F(Impuestos, PanelesSiguenLaActivacion)
{
    // The activation belongs to the subwindow around the form, so that is what has to be
    // activated, not the form.
    auto* propia = qobject_cast<QMdiSubWindow*>(forma->parentWidget());
    ASSERT_TRUE(propia);
    // An empty window is enough, as only its activation matters. It is deleted at the end together
    // with the widget inside it.
    QMdiSubWindow* otra = menu->mdiArea->addSubWindow(new QWidget);
    otra->show();
    const struct { const char* nombre; QMdiSubWindow* activa; bool vacios; } casos[] = {
        {"otra ventana", otra, true},
        {"de vuelta", propia, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        menu->mdiArea->setActiveSubWindow(c.activa);
        EXPECT_EQ(forma->Panel(0).isEmpty(), c.vacios);
        EXPECT_EQ(forma->Panel(1).isEmpty(), c.vacios);
    }
    EXPECT_EQ(forma->Panel(0), "Catálogo de Impuestos");
    // The total is left out of the comparison, since it depends on how many taxes the table holds.
    EXPECT_TRUE(forma->Panel(1).startsWith("Registro 1 de ")) << forma->Panel(1).toStdString();
    delete otra;
}

} // namespace
