// A weighed article sold by keys: the stock falls by the grams typed, not
// by a rounding of them.
#include "VentanaVentas.h"

namespace {

// Asks the database again on each call, so the test compares what each sale stored, not what the
// window shows. It reads one stock row: article 1006 with both attributes blank, at branch 001.
double Existencia()
{
    return test::Valor("select existencia from articulos_existencias where cod_articulo='1006' "
                       "and cod_atributo1='' and cod_atributo2='' and sucursal='001'")
        .toDouble();
}

TEST_F(VentanaVentas, AWeighedQuantitySoldTakesItsGramsOffTheStock)
{
    Ejecuta("update articulos_maestro set usa_bascula='S' where cod_articulo='1006'");
    Ejecuta("update generales set hay_articulos_usan_bascula='S', cantidad_minima=0.001");
    // Starting from zero makes the expected stock the negated running total: 0 - 0.755 = -0.755,
    // then -0.755 - 0.755 = -1.51.
    Ejecuta("update articulos_existencias set existencia=0 where cod_articulo='1006' and sucursal='001'");
    ASSERT_TRUE(dm->CargaGenerales());
    // the tickets' numbers are given back at the end: other tests count from 1
    Ejecuta("drop table if exists folios_bascula");
    Ejecuta("create table folios_bascula as select * from folios");
    // the rest in cash and F3
    const auto pagaEnEfectivo = [&](QDialog& d) {
        auto* f = qobject_cast<TFrmPagos*>(&d);
        if (!f)
            return 0;
        data::DataSet& fp = *venta->DataFormasPago;
        EXPECT_TRUE(fp.Locate("Sigla", "EFE"));
        // The grid row is taken from the dataset's current row, so the Locate of EFE has to come
        // first.
        f->GridPagos->setCurrentIndex(f->ModeloPagos->index(fp.CurrentRow(), kColImporte));
        QTest::keyClick(f->GridPagos, Qt::Key_F7);
        QTest::keyClick(f->GridPagos, Qt::Key_F3);
        return ui::testing::DialogResult;
    };
    Cajero("03");
    Script script;
    ASSERT_NO_FATAL_FAILURE(Abre());
    const struct {
        const char* tecleado;
        double existencia;
    } ventas[] = {{"0.755", -0.755}, {"0.755", -1.51}};
    for (const auto& v : ventas) {
        SCOPED_TRACE(v.tecleado);
        // Answers are queued before the keys that open their dialogs: the seller's before Inicia,
        // the payment's before F3.
        script.Modal(2);   // seller
        Inicia("010");
        Teclea("1006");
        QTableView* g = ventana->GridVentas;
        g->setCurrentIndex(g->model()->index(0, 0));   // "Cantidad"
        // The focused widget is looked up for each character, since the first key can open a cell
        // editor that takes the focus.
        for (const QChar c : QString(v.tecleado))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
        script.Modal(pagaEnEfectivo);
        Tecla(Qt::Key_F3);
        ASSERT_EQ(venta->DataGridVenta->RecordCount(), 0) << script.Report().toStdString();
        // The tolerance is far below a gram: a quantity rounded to 0.76 would miss by 0.005 and
        // fail.
        EXPECT_NEAR(Existencia(), v.existencia, 1e-9);
    }
    // the movement says what the stock lost
    EXPECT_NEAR(test::Valor("select -sum(cantidad) from movimientos_detalle where codigo_articulo='1006'").toDouble(),
              1.51, 1e-9);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
    Ejecuta("update articulos_maestro set usa_bascula='' where cod_articulo='1006'");
    Ejecuta("update generales set hay_articulos_usan_bascula='N'");
    // Emptied first, or the copied rows would be added to those the sales advanced.
    Ejecuta("delete from folios");
    Ejecuta("insert into folios select * from folios_bascula");
    Ejecuta("drop table folios_bascula");
}

} // namespace
