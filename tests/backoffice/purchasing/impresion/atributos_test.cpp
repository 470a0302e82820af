// The attribute matrix of an order line: built in memory from the module's
// rows and the stock, typed by keys, written back into the module's rows
// (stored only by the order's save), read-only on a closed order, the
// stock notice of an exit, and no work table in the database.
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "backoffice/purchasing/CvnAtributosPedido.h"
#include "backoffice/purchasing/CvnCapturaAtributos.h"
#include "backoffice/purchasing/sugerencia/Avisos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ImpresionPedidos.h"

namespace {

using test::Valor;

class Atributos : public test::ImpresionPedidos {
protected:
    void SetUp() override
    {
        ImpresionPedidos::SetUp();
        if (!dm)
            return;
        ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo='T800'"), "");
        ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo='T800'"), "");
        ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "T800"}, {"descripcion_larga", "PLAYERA"},
                                                          {"inventariable", "S"}, {"activo", "S"},
                                                          {"cod_subcate1", "7"}, {"cod_provedor", "PRV01"}}),
                  "");
        // sizes: S and M come in boxes of 12
        const struct {
            const char* talla;
            double existencia, piezas;
        } filas[] = {{"", 0, 1}, {"S", 4, 12}, {"M", 5, 12}, {"L", 2, 1}};
        for (const auto& f : filas)
            ASSERT_EQ(test::InsertaFila("articulos_existencias",
                                        {{"cod_articulo", "T800"}, {"cod_atributo1", f.talla}, {"sucursal", "001"},
                                         {"existencia", f.existencia}, {"piezas_por_empaque", f.piezas}}),
                      "");
    }

    // The order form's click on the matrix line: the dialog by its keys.
    bool Matriz(int modo, const QList<QPair<int, QString>>& celdas, double& pedida, double& recibida,
                ui::testing::Script& script, QString* titulo = nullptr)
    {
        script.Modal([&](QDialog& d) {
            auto& f = static_cast<TFrmCapturaAtributos&>(d);
            if (titulo)
                *titulo = f.gbxCaptura->title();
            for (const auto& [columna, texto] : celdas) {
                f.GridCaptura->setCurrentIndex(f.GridCaptura->model()->index(0, columna));
                // the first key opens the cell's editor, the rest go into it
                QTest::keyClick(f.GridCaptura, texto[0].toLatin1());
                QTest::keyClicks(QApplication::focusWidget(), texto.mid(1));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            QTest::keyClick(f.GridCaptura, Qt::Key_F10);
            return ui::testing::DialogResult;
        });
        return CapturaAtributosPedido("T800", "7", "", modo, pedida, recibida);
    }

    // The module's rows of line 60: "a1/a2=pedida/recibida".
    QStringList Filas() const
    {
        QStringList r;
        const data::DataSet& a = *pedidos->DataAtributosPedido;
        for (int i : pedidos->RenglonesAtributos(60, "T800"))
            r << a.RowValue(i, a.FieldByName("cod_atributo1").Index()).toString() + "/" +
                     a.RowValue(i, a.FieldByName("cod_atributo2").Index()).toString() + "=" +
                     a.RowValue(i, a.FieldByName("cantidad_pedida").Index()).toString() + "/" +
                     a.RowValue(i, a.FieldByName("cantidad_recibe_surte").Index()).toString();
        r.sort();
        return r;
    }
};

TEST_F(Atributos, UnaTallaEsUnRenglonYSeGuardaConElPedido)
{
    Nuevo("080", "PRV01");
    ASSERT_TRUE(RenglonMatriz("T800", 60, 0, 0, 10));
    ASSERT_TRUE(PreparaMatrizAtributos("T800", "7", 1, true));
    // one row, the sizes as columns (by code); a new line at 0 beside the stock
    data::DataSet& c = *pedidos->DataCapturaAtributos;
    data::DataSet& k = *pedidos->DataConsultaAtributos;
    ASSERT_EQ(c.RecordCount(), 1);
    EXPECT_EQ(MatrizAtributos().columnas, (QStringList{"L", "M", "S"}));
    EXPECT_EQ(c.FieldNames(), (QStringList{"Atributo1", "t_L", "t_M", "t_S", "Total"}));
    EXPECT_EQ(c.FieldByName("Total").AsInteger(), 0);
    EXPECT_EQ(k.FieldByName("t_L").AsInteger(), 2);
    EXPECT_EQ(k.FieldByName("t_S").AsInteger(), 4);
    // boxes of 12: 2 M and 1 S are 36 pieces
    double pedida = 0, recibida = 0;
    {
        ui::testing::Script script;
        EXPECT_TRUE(Matriz(1, {{2, "2"}, {3, "1"}}, pedida, recibida, script)) << script.Report().toStdString();
    }
    EXPECT_EQ(pedida, 36);
    EXPECT_EQ(Filas(), (QStringList{"L/=0/0", "M/=2/0", "S/=1/0"}));
    // opened again it shows them; -3 is taken as 3
    {
        ui::testing::Script script;
        EXPECT_TRUE(Matriz(1, {{1, "-3"}}, pedida, recibida, script)) << script.Report().toStdString();
    }
    EXPECT_EQ(pedida, 39);
    EXPECT_EQ(c.FieldByName("Total").AsInteger(), 6);
    EXPECT_EQ(Filas(), (QStringList{"L/=3/0", "M/=2/0", "S/=1/0"}));
    // nothing reaches the table before the order's save
    EXPECT_EQ(Valor("select count(*) from pedidos_atributos").toInt(), 0);
    data::DataSet& g = *pedidos->DataGridPedido;
    g.Edit();
    g.FieldByName("Cantidad").SetAsFloat(pedida);
    g.Post();
    ASSERT_TRUE(Guarda());
    EXPECT_EQ(Valor("select count(*) from pedidos_atributos where cod_articulo='T800' and cod_atributo2='' "
                    "and cod_atributo1 in ('S','M','L')")
                  .toInt(),
              3);
    // a change left unsaved when the order closes: the table keeps the stored rows
    {
        ui::testing::Script script;
        EXPECT_TRUE(Matriz(1, {{1, "9"}}, pedida, recibida, script));
    }
    EXPECT_EQ(Valor("select cantidad_pedida from pedidos_atributos where cod_atributo1='L'").toInt(), 3);
    // and no work table was ever made
    EXPECT_EQ(Valor("select count(*) from information_schema.tables where table_schema=database() and "
                    "table_name like 'tmp_pedidos_atributos%'")
                  .toInt(),
              0);
}

// The grid's pop-up menu holds "Guardar" (F10): it keeps what was typed as
// the button does; on a closed order it is disabled as the button is.
TEST_F(Atributos, GuardarDelMenuDeLaRejilla)
{
    Nuevo("080", "PRV01");
    ASSERT_TRUE(RenglonMatriz("T800", 60, 0, 0, 10));
    double pedida = 0, recibida = 0;
    {
        ui::testing::Script script;
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TFrmCapturaAtributos&>(d);
            auto* guardar = f.findChild<QAction*>("mnuGuardar");
            EXPECT_TRUE(guardar && guardar->isEnabled());
            EXPECT_EQ(guardar ? guardar->text() : QString(), "Guardar");
            EXPECT_EQ(guardar ? guardar->shortcut() : QKeySequence(), QKeySequence(Qt::Key_F10));
            f.GridCaptura->setCurrentIndex(f.GridCaptura->model()->index(0, 1));
            QTest::keyClick(f.GridCaptura, '2');
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (guardar)
                guardar->trigger();
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(CapturaAtributosPedido("T800", "7", "", 1, pedida, recibida)) << script.Report().toStdString();
    }
    EXPECT_EQ(pedida, 2);
    pedidos->EstatusPedido = "C";
    ui::testing::Script script;
    bool habilitado = true;
    script.Modal([&habilitado](QDialog& d) {
        auto* guardar = d.findChild<QAction*>("mnuGuardar");
        habilitado = !guardar || guardar->isEnabled();
        return 0;
    });
    CapturaAtributosPedido("T800", "7", "", 1, pedida, recibida);
    EXPECT_FALSE(habilitado);
}

TEST_F(Atributos, CerradoSoloSeConsulta)
{
    Nuevo("080", "PRV01");
    ASSERT_TRUE(RenglonMatriz("T800", 60, 3, 3, 10));
    Celda(60, "T800", "L", "", 3, 3);
    pedidos->EstatusPedido = "C";
    double pedida = 3, recibida = 3;
    QString titulo;
    ui::testing::Script script;
    script.Modal([&titulo](QDialog& d) {
        auto& f = static_cast<TFrmCapturaAtributos&>(d);
        titulo = f.gbxCaptura->title();
        EXPECT_FALSE(f.btnGuardar->isEnabled());
        EXPECT_TRUE(f.windowTitle().startsWith("Consulta "));
        f.GridCaptura->setCurrentIndex(f.GridCaptura->model()->index(0, 1));
        QTest::keyClicks(f.GridCaptura, "7");
        QTest::keyClick(f.GridCaptura, Qt::Key_Escape);
        return ui::testing::DialogResult;
    });
    EXPECT_FALSE(CapturaAtributosPedido("T800", "7", "", 1, pedida, recibida));
    EXPECT_EQ(titulo, "Consulta cantidades RECIBIDAS de PLAYERA");
    EXPECT_EQ(pedida, 3);
    EXPECT_EQ(Filas(), QStringList{"L/=3/3"});
}

// Tab leaves the capture grid for the next control of the dialog, and
// Shift+Tab back into it.
TEST_F(Atributos, TabSaleDeLaRejillaAlSiguienteControl)
{
    Nuevo("SAL");
    ASSERT_TRUE(RenglonMatriz("T800", 60, 0, 0, 10));
    double pedida = 0, recibida = 0;
    QString tras, regreso;
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmCapturaAtributos&>(d);
        f.GridCaptura->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tras = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        regreso = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        return 0;
    });
    CapturaAtributosPedido("T800", "7", "", 1, pedida, recibida);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(tras, "GridConsulta");   // the received quantities below it
    EXPECT_EQ(regreso, "GridCaptura");
}

TEST_F(Atributos, UnaSalidaAvisaDeLaExistencia)
{
    Nuevo("SAL");
    ASSERT_TRUE(RenglonMatriz("T800", 60, 0, 0, 10));
    double pedida = 0, recibida = 0;
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmCapturaAtributos&>(d);
        f.GridCaptura->setCurrentIndex(f.GridCaptura->model()->index(0, 1));
        QTest::keyClicks(f.GridCaptura, "5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(f.GridCaptura, Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    script.Modal(1);   // the notice, at Enter
    EXPECT_TRUE(CapturaAtributosPedido("T800", "7", "", 1, pedida, recibida)) << script.Report().toStdString();
    const QStringList avisos = test::Avisos(script);
    ASSERT_FALSE(avisos.isEmpty());
    EXPECT_EQ(avisos[0], "No hay existencia de 5 para TALLA L");
    EXPECT_EQ(pedida, 5);   // outside receive mode the cell stays
}

TEST_F(Atributos, AlSurtirSinExistenciaDecideElDerecho16)
{
    // receiving a supply: right 16 asks for a password now and nobody gives it
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S' where id_funcion=16"), "");
    Nuevo("SAL", QString(), QLatin1Char('R'));
    ASSERT_TRUE(RenglonMatriz("T800", 60, 5, 0, 10));
    Celda(60, "T800", "L", "", 5, 0);
    double pedida = 5, recibida = 0;
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmCapturaAtributos&>(d);
        f.GridCaptura->setCurrentIndex(f.GridCaptura->model()->index(0, 1));
        QTest::keyClick(f.GridCaptura, '5');
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(f.GridCaptura, Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    // the notice; the authorisation, shown the detail of its audit row, cancelled
    QString detalle;
    script.Modal(1).Modal([&detalle](QDialog&) {
        detalle = gDatosAuditoria;
        return 0;
    });
    EXPECT_TRUE(CapturaAtributosPedido("T800", "7", "", 2, pedida, recibida)) << script.Report().toStdString();
    test::Exec("update fun_funciones set con_clave='N' where id_funcion=16");
    EXPECT_EQ(test::Avisos(script).value(0), "No hay existencia de 5 para TALLA L");
    EXPECT_EQ(detalle, "Cantidad=5, Articulo T800-L");
    EXPECT_EQ(gDatosAuditoria, "");   // the check took it
    EXPECT_EQ(recibida, 0);
    EXPECT_EQ(Filas(), QStringList{"L/=5/0"});   // a line with stored cells shows only them
}

// A quantity above stock is checked however its cell is left: a click on
// another cell, or Tab, asks right 16 at once as Enter does, and what is
// saved after it is what the right allowed.
TEST_F(Atributos, LaExistenciaSeRevisaComoSeaQueSeDejeLaCelda)
{
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S' where id_funcion=16"), "");
    const struct {
        const char* como;
        std::function<void(TFrmCapturaAtributos&)> sale;
    } casos[] = {
        {"clic en otra celda", [](TFrmCapturaAtributos& f) {
             const QRect r = f.GridCaptura->visualRect(f.GridCaptura->model()->index(0, 2));
             QTest::mouseClick(f.GridCaptura->viewport(), Qt::LeftButton, {}, r.center());
         }},
        {"Tab", [](TFrmCapturaAtributos&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        Nuevo("SAL", QString(), QLatin1Char('R'));
        ASSERT_TRUE(RenglonMatriz("T800", 60, 5, 0, 10));
        Celda(60, "T800", "L", "", 5, 0);
        double pedida = 5, recibida = 0;
        int avisosAlSalir = -1;
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            auto& f = static_cast<TFrmCapturaAtributos&>(d);
            f.GridCaptura->setFocus();
            f.GridCaptura->setCurrentIndex(f.GridCaptura->model()->index(0, 1));
            QTest::keyClick(f.GridCaptura, '5');
            c.sale(f);
            QApplication::processEvents();
            avisosAlSalir = int(test::Avisos(script).size());
            QTest::mouseClick(f.btnGuardar, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        script.Modal(1).Modal(0);   // the notice; the authorisation cancelled
        EXPECT_TRUE(CapturaAtributosPedido("T800", "7", "", 2, pedida, recibida)) << script.Report().toStdString();
        EXPECT_EQ(avisosAlSalir, 1) << script.Report().toStdString();
        EXPECT_EQ(test::Avisos(script), QStringList{"No hay existencia de 5 para TALLA L"});
        EXPECT_EQ(recibida, 0);
        EXPECT_EQ(Filas(), QStringList{"L/=5/0"});
    }
    test::Exec("update fun_funciones set con_clave='N' where id_funcion=16");
}

// Clicked away and saved at once by F10, before the grid's turn comes: the
// cell left is checked first, and one below the stock never asks twice.
TEST_F(Atributos, F10TrasUnClicRevisaLaCeldaDejada)
{
    Nuevo("SAL");
    ASSERT_TRUE(RenglonMatriz("T800", 60, 0, 0, 10));
    double pedida = 0, recibida = 0;
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmCapturaAtributos&>(d);
        f.GridCaptura->setFocus();
        f.GridCaptura->setCurrentIndex(f.GridCaptura->model()->index(0, 1));
        QTest::keyClick(f.GridCaptura, '5');
        const QRect r = f.GridCaptura->visualRect(f.GridCaptura->model()->index(0, 2));
        QTest::mouseClick(f.GridCaptura->viewport(), Qt::LeftButton, {}, r.center());
        QTest::keyClick(f.GridCaptura, Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    script.Modal(1);   // the notice of the cell left
    EXPECT_TRUE(CapturaAtributosPedido("T800", "7", "", 1, pedida, recibida)) << script.Report().toStdString();
    EXPECT_EQ(test::Avisos(script), QStringList{"No hay existencia de 5 para TALLA L"});
    EXPECT_EQ(pedida, 5);   // outside receive mode the cell stays
}

TEST_F(Atributos, RecibeTodoConLaMismaPreparacion)
{
    Nuevo("080", "PRV01");
    ASSERT_TRUE(RenglonMatriz("T800", 60, 5, 0, 10));
    Celda(60, "T800", "L", "", 3, 0);
    Celda(60, "T800", "M", "", 2, 0);
    gModoEdicion = QLatin1Char('E');
    ASSERT_TRUE(PreparaMatrizAtributos("T800", "7", 2, false));
    double piezas = 0;
    EXPECT_TRUE(pedidos->RecibeAtributosCaptura(piezas));
    EXPECT_EQ(piezas, 3 + 2 * 12);
    EXPECT_EQ(Filas(), (QStringList{"L/=3/3", "M/=2/2"}));
}

TEST_F(Atributos, SinAtributosLoDice)
{
    Nuevo("080", "PRV01");
    ASSERT_TRUE(Renglon("A100", 1, 10));
    ui::testing::Script script;
    script.Modal(1);
    EXPECT_FALSE(PreparaMatrizAtributos("A100", "", 1, true));
    EXPECT_EQ(test::Avisos(script),
              QStringList{QString::fromUtf8("No hay atributos a capturar en formato matricial. \n"
                                            "Utilice el código del articulo con sus atributos")});
    // the entry lets the line go on as typed
    double pedida = 1, recibida = 0;
    script.Modal(1);
    EXPECT_TRUE(CapturaAtributosPedido("A100", "", "", 1, pedida, recibida));
    EXPECT_EQ(pedida, 1);
}

} // namespace
