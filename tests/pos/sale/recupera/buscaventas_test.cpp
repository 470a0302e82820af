// The past-sale search: the date range up to the end of its last day, the
// filter as typed, the kinds of an exchange cancellation, the choice.
#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "Recupera.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "pos/sale/CvnBuscaVentas.h"

using ui::testing::Script;

namespace {

// Ids in the order the query returns them, so a test can check the sorting as well as the content.
QStringList Ids(const TFrmBuscaVentas& f)
{
    QStringList r;
    const data::Query& q = *f.QryMovMaestro;
    for (int fila = 0; fila < q.RecordCount(); ++fila)
        r << q.RowValue(fila, q.FieldByName("id_movimiento").Index()).toString();
    return r;
}

} // namespace

TEST_F(Recupera, ThePastSaleSearchListsTheRangeTheTypedTextAndTheKinds)
{
    // Ten days back keeps movements 1 and 2 out of the list for today that the dialog opens with.
    const QDate dia = hoy.date().addDays(-10);
    // One second before midnight and midnight itself: a range from dia to dia must take movement 1
    // and leave out 2.
    Maestro(1, "010", 1, 10, QDateTime(dia, QTime(23, 59, 59)));
    Maestro(2, "010", 2, 10, QDateTime(dia.addDays(1), QTime(0, 0, 0)));
    // Typing 12 must find 12, 112 and 120, where it stands at the end or the start, but not 13.
    for (int id : {12, 112, 120, 13})
        Maestro(id, "010", id, 10, hoy);
    // Two movements of other kinds, dated today: neither may show under "010", and only the "J"
    // one under "021".
    Maestro(30, "010", 30, 10, hoy, 0, 0, {}, "J");
    Maestro(31, "COMP", 31, 10, hoy, 0, 0, {}, "M");
    Ejecuta("delete from movimientos_tipos where codigo_movimiento='021'");
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "021"},
                                                      {"descripcion", "Cancela canje"},
                                                      {"tipo_de_operacion", "J"},
                                                      {"tipo_movim", "E"}}),
              "");
    // The movement type is loaded before the search opens, because the kinds listed depend on it.
    ASSERT_TRUE(BuscaTipoMovimiento("010"));
    // An arbitrary value that shows the wait is raised to 1200 while the dialog is open and put
    // back afterwards.
    gTiempoEsperaComando = 77;
    QStringList rango, hoyTodos, doce;
    int tiempoDentro = 0;
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmBuscaVentas&>(d);
        tiempoDentro = gTiempoEsperaComando;
        hoyTodos = Ids(f);
        // Sorted as text, "112" comes before "12", which is the order expected below.
        hoyTodos.sort();
        f.DTPDesde->setDate(dia);
        f.DTPHasta->setDate(dia);
        f.ConsultaMovimientos();
        rango = Ids(f);
        f.DTPDesde->setDate(hoy.date());
        f.DTPHasta->setDate(hoy.date());
        // No call to ConsultaMovimientos follows here: setting the text must by itself leave the
        // matching movements of today in the list.
        f.edtBuscar->setText("12");
        doce = Ids(f);
        // The second of the three rows, so that getting 112 back proves the current row is
        // returned and not the first.
        f.QryMovMaestro->Locate("id_movimiento", 112);
        f.accept();
        return ui::testing::DialogResult;
    });
    // Starts at -1 so that the 0 expected below must have been written by the search.
    int id = 0, cliente = -1;
    QString sucursal;
    EXPECT_TRUE(BuscaVentas(id, cliente, sucursal)) << script.Report().toStdString();
    EXPECT_EQ(tiempoDentro, 1200);
    EXPECT_EQ(gTiempoEsperaComando, 77);
    // The wait is a global, so the 77 is not left behind for later tests.
    gTiempoEsperaComando = 60;
    EXPECT_EQ(hoyTodos, (QStringList{"112", "12", "120", "13"}));
    EXPECT_EQ(rango, QStringList{"1"});
    EXPECT_EQ(doce, (QStringList{"120", "112", "12"}));
    EXPECT_EQ(id, 112);
    EXPECT_EQ(cliente, 0);

    // cancelling an exchange lists the exchanges only
    ASSERT_TRUE(BuscaTipoMovimiento("021"));
    QStringList canjes;
    Script otro;
    otro.Modal([&](QDialog& d) {
        canjes = Ids(static_cast<TFrmBuscaVentas&>(d));
        return 2;
    });
    EXPECT_FALSE(BuscaVentas(id, cliente, sucursal));
    EXPECT_EQ(canjes, QStringList{"30"});
}

// F6 (the pop-up's "Ver Detalle") shows the lines of the movement and its
// returns with every column the line keeps: stock, costs, reason, free and
// no-charge quantities and points.
TEST_F(Recupera, F6ShowsTheLinesWithAllTheirColumns)
{
    Venta500();
    // Only the return's line gets these values, so finding them while standing on sale 500 proves
    // that its returns are listed too.
    Ejecuta("update movimientos_detalle set existencia_articulo=9, costo_promedio=4.25,"
            " motivo_cancela='D', cuantos_gratis=1, cantidad_sin_cargo=2, puntos=15"
            " where id_movimiento=501");
    ASSERT_TRUE(BuscaTipoMovimiento("010"));
    QStringList titulos, devolucion;
    QString entrada, boton;
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmBuscaVentas&>(d);
        // Looked up by shortcut, so a missing F6 action leaves entrada empty and fails the check
        // of its text.
        for (QAction* a : f.actions())
            if (a->shortcut() == QKeySequence(Qt::Key_F6))
                entrada = a->text();
        // EXPECT and not ASSERT, because the lambda returns a value and ASSERT only compiles in
        // functions returning void.
        EXPECT_TRUE(f.QryMovMaestro->Locate("id_movimiento", 500));
        // The key goes to the search box, so F6 must work without the focus being on a grid.
        QTest::keyClick(f.edtBuscar, Qt::Key_F6);
        boton = f.btnVerDetalles->text();
        QAbstractItemModel* m = f.GridArticulos->model();
        for (int c = 0; c < m->columnCount(); ++c)
            titulos << m->headerData(c, Qt::Horizontal).toString();
        // The first column holds the movement id; the row of 501 is copied whole, in the same
        // column order as titulos.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == "501")
                for (int c = 0; c < m->columnCount(); ++c)
                    devolucion << m->index(r, c).data().toString();
        // A second F6 hides the lines again before the dialog closes.
        QTest::keyClick(f.edtBuscar, Qt::Key_F6);
        return 2;
    });
    int id = 0, cliente = 0;
    QString sucursal;
    BuscaVentas(id, cliente, sucursal);
    EXPECT_EQ(entrada, "Ver Detalle");
    EXPECT_EQ(boton, "F6 &Ocultar detalles");
    // Fatal, with the titles in the message: 25 columns less the first 17 leave the eight compared
    // next.
    ASSERT_EQ(titulos.size(), 25) << titulos.join(",").toStdString();
    EXPECT_EQ(titulos.mid(17),
              (QStringList{"Existencia Artículo", "Existencia Atributo", "Costo Promedio",
                           "Ultimo Costo", "Motivo Cancela", "Gratis", "Sin Cargo", "Puntos"}));
    // Guards the indexing below, since the list stays empty when no row of 501 is found.
    ASSERT_EQ(devolucion.size(), 25);
    // Positions follow the titles: 17 is the stock, 19 the average cost, 21 the reason and 24 the
    // points.
    EXPECT_EQ(devolucion[17].toDouble(), 9);
    EXPECT_EQ(devolucion[19].toDouble(), 4.25);
    EXPECT_EQ(devolucion[21], "D");
    EXPECT_EQ(devolucion[24].toInt(), 15);
    EXPECT_FALSE(gActivaDesplazaMovMaestro);
}
