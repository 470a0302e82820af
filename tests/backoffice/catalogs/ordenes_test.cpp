// The back office's service orders: no adding or deleting, a change of the
// quantity or the status audited and stamped with its user and time, and
// the listing joined to the customer of the order's own branch.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QLineEdit>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnProOrdenes.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "FuncionesClientes.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// Hands the harness its two functions through the template argument below. 235 is also the number
// the audit test reads back with AuditoriaCambios, so the two have to change together.
void SiembraFuncionesOrdenes()
{
    prueba::SiembraFuncion(234, "Consulta ordenes de servicio", true);
    prueba::SiembraFuncion(235, "Modifica ordenes de servicio", true);
}

// Puts its own rows around the harness: the flag, customers and orders go in before the base SetUp
// and come out after the base TearDown. The base supplies forma, already usable when a test body
// starts, and Tecla and Escribe drive it by keys.
class Ordenes : public test::ArnesCatalogo<TfrmProOrdenes, SiembraFuncionesOrdenes> {
protected:
    void SetUp() override
    {
        gUsaOrdenesServicio = true;
        ASSERT_EQ(test::Exec("delete from ordenes_servicio"), "");
        ASSERT_EQ(test::Exec("delete from clientes where numero_cliente=905"), "");
        // One customer number lives in two branches and differs in the name. A join on the number
        // alone would match both rows and print CLIENTE 002 as well.
        for (const char* sucursal : {"001", "002"})
            ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 905},
                                                     {"sucursal", sucursal},
                                                     {"nombre", QString("CLIENTE ") + sucursal},
                                                     {"status", "A"}}),
                      "");
        // Order 12 has two rows told apart by id_orden, with totals 100 and 200, both for the
        // customer of branch 001. The listing test relies on their sum of 300.
        for (int id : {1, 2})
            ASSERT_EQ(test::InsertaFila("ordenes_servicio",
                                        {{"numero_orden", 12}, {"id_orden", id},
                                         {"estatus_orden", "D"}, {"num_cliente", 905},
                                         {"suc_cliente", "001"}, {"cod_articulo", "1001"},
                                         {"cantidad_articulos", 1}, {"total", 100.0 * id},
                                         {"anticipo_recibe", 20.0}}),
                      "");
        // Last on purpose: whatever the base SetUp loads already finds the orders and the flag in
        // place.
        ArnesCatalogo::SetUp();
    }
    void TearDown() override
    {
        ArnesCatalogo::TearDown();
        gUsaOrdenesServicio = false;
        test::Exec("delete from clientes where numero_cliente=905");
        test::Exec("delete from ordenes_servicio");
    }
    QString EntradaMenu() const override { return "mnuOrdenes"; }
    QString NombreForma() const override { return "frmProOrdenes"; }

    // Reads one column of order 12, id 1, straight from the table, so a test sees what was stored
    // and not what the form holds. The name is spliced into the SQL, so pass a plain column name.
    static QString Columna(const char* columna)
    {
        return test::Valor(QString("select %1 from ordenes_servicio where numero_orden=12 and id_orden=1")
                               .arg(columna))
            .toString()
            .trimmed();
    }
};


// F8's search chooses one order of a number that holds two: the pair is
// the one shown.
TEST_F(Ordenes, LaBusquedaConservaElIdDeLaOrdenElegida)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& b = static_cast<TFrmBuscaCatalogo&>(d);
        QAbstractItemModel* m = b.GridDatos->model();
        // Columns 0 and 1 are the number and the id. Both are compared because 12 appears on two
        // rows and the number alone would not tell them apart.
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toString().trimmed() == "12" && m->index(i, 1).data().toString().trimmed() == "2")
                b.GridDatos->setCurrentIndex(m->index(i, 1));
        b.BtnAceptar->click();
        // The click on Aceptar has already closed the dialog with its own result, which this
        // return value passes on in place of a fixed answer.
        return ui::testing::DialogResult;
    });
    Tecla("F8");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(forma->Datos()->FieldByName("numero_orden").AsInteger(), 12);
    EXPECT_EQ(forma->Datos()->FieldByName("id_orden").AsInteger(), 2);
}
TEST_F(Ordenes, OrdersAreNeverAddedOrDeleted)
{
    EXPECT_EQ(forma->windowTitle(), "Ordenes");
    EXPECT_FALSE(forma->Accion("Nuevo")->isEnabled());
    EXPECT_FALSE(forma->Accion("Borrar")->isEnabled());
    EXPECT_EQ(forma->cmbEstatusOrden->currentText(), "D  DIRECTA TERMINADA");
    Script script;
    // Neither key may start an operation here, so the state stays empty after both.
    Tecla("F5");
    Tecla("F6");
    EXPECT_EQ(forma->Estado, "");
    // A round trip through edit and cancel, since leaving an operation is a moment when the
    // actions could be enabled again.
    Tecla("F7");
    Tecla("Esc");
    EXPECT_FALSE(forma->Accion("Nuevo")->isEnabled());
    EXPECT_FALSE(forma->Accion("Borrar")->isEnabled());
}

TEST_F(Ordenes, AChangedQuantityIsAuditedAndStampedWithTheUserAndTheServerTime)
{
    {
        // The block ends this script before the second edit of the test starts another.
        Script script;
        Tecla("F7");
        ASSERT_EQ(forma->Estado, "MODIFICA");
        EXPECT_FALSE(forma->pnlNoModifica1->isEnabled());
        EXPECT_TRUE(forma->pnlModifica->isEnabled());
        Escribe("dbeCantidad", "3");
        Tecla("F3");
        EXPECT_EQ(forma->Estado, "");
    }
    EXPECT_EQ(Columna("cantidad_articulos"), "3");
    EXPECT_EQ(Columna("estatus_orden"), "D");
    EXPECT_EQ(Columna("quien_modifica"), "00");
    // The stamp is compared with now() on the server, so the clock of the machine running the test
    // does not count. Anything under a minute passes.
    EXPECT_LT(test::Valor("select abs(timestampdiff(second, fecha_hora_modifica, now())) from "
                          "ordenes_servicio where numero_orden=12 and id_orden=1")
                  .toInt(),
              60);
    const QList<test::FilaAuditoria> auditoria = test::AuditoriaCambios(235);
    ASSERT_EQ(auditoria.size(), 1);
    EXPECT_EQ(auditoria[0].operacion, "M");
    EXPECT_TRUE(auditoria[0].datos.startsWith("Numero orden: 12 ")) << auditoria[0].datos.toStdString();
    EXPECT_TRUE(auditoria[0].datos.contains("cantidad_articulos"));
    // The status was not touched in this edit, so the audit text must name the changed column and
    // leave this one out.
    EXPECT_FALSE(auditoria[0].datos.contains("estatus_orden"));

    // the status list stores the first word of the chosen item
    Script script;
    Tecla("F7");
    forma->cmbEstatusOrden->setCurrentText("C  CANCELADA");
    Tecla("F3");
    EXPECT_EQ(Columna("estatus_orden"), "C");
}

TEST_F(Ordenes, TheListingJoinsTheCustomerOfTheOrdersOwnBranch)
{
    Script script;
    script.Modal(0);   // the preview
    Tecla("F9");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_TRUE(forma->UltimoReporte);
    const QString texto = report::TextOf(*forma->UltimoReporte);
    EXPECT_TRUE(texto.contains("Reporte de ordenes")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Total cliente"));
    EXPECT_TRUE(texto.contains("CLIENTE 001"));
    EXPECT_FALSE(texto.contains("CLIENTE 002"));
    EXPECT_TRUE(texto.contains("DIRECTA TERMINADA"));
    // each line once: 100 + 200, not twice over
    EXPECT_TRUE(texto.contains("$300.00")) << texto.toStdString();
    // 600 is what the two rows would add up to if each were joined to both customers: (100 + 200)
    // x 2.
    EXPECT_FALSE(texto.contains("$600.00"));
}

// By keys at the window's size: F7 puts "Estatus orden" in sight, Tab and
// Enter go from "Cantidad" to it, a date shows whole and the date an order
// was never changed shows nothing. The status list sat below the page, Tab
// and Enter from "Cantidad" went elsewhere, "15/12/2026 10:30:00" showed
// its end and the zero date "30/12/1899".
TEST_F(Ordenes, TheStatusIsReachedAndInSightAndTheDatesShowWhole)
{
    ASSERT_EQ(test::Exec("update ordenes_servicio set fecha_hora_recibe='2026-12-15 10:30:00',"
                         " fecha_hora_modifica='1899-12-30 00:00:00'"),
              "");
    // The dates were changed behind the form's back, so it has to read the rows again before its
    // boxes are looked at.
    forma->Accion("Refresh")->trigger();
    QApplication::processEvents();
    auto* recibe = Control<QLineEdit>("dbeFechaRecibe");
    auto* modifica = Control<QLineEdit>("dbeFechaModifica");
    ASSERT_TRUE(recibe && modifica);
    EXPECT_EQ(recibe->text(), "15/12/2026 10:30:00");
    // text() returns the full string even when the box clips it, so the drawn width is measured
    // too: the box less 6 pixels must hold the whole date in its own font.
    EXPECT_GE(recibe->width() - 6, recibe->fontMetrics().horizontalAdvance(recibe->text()))
        << recibe->width();
    EXPECT_EQ(modifica->text(), "");

    Script script;
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    QApplication::processEvents();
    // Maps the control into the viewport's coordinates and asks for its whole rectangle, so a
    // control that is half scrolled away does not count as in sight.
    auto enVista = [this](QWidget* w) {
        auto* area = forma->findChild<QScrollArea*>("ScrollCat");
        const QRect caja(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        return area->viewport()->rect().contains(caja);
    };
    EXPECT_EQ(QApplication::focusWidget(), forma->cmbEstatusOrden);
    EXPECT_TRUE(enVista(forma->cmbEstatusOrden));
    auto* cantidad = Control<QLineEdit>("dbeCantidad");
    for (Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Return}) {
        // Focus returns to the quantity before each key, so Enter is tried from the same place as
        // Tab.
        cantidad->setFocus();
        QTest::keyClick(cantidad, tecla);
        EXPECT_EQ(QApplication::focusWidget(), forma->cmbEstatusOrden) << int(tecla);
        EXPECT_TRUE(enVista(forma->cmbEstatusOrden));
    }
    Tecla("Esc");
}

} // namespace
