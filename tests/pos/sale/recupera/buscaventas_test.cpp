// The past-sale search: the date range up to the end of its last day, the
// filter as typed, the kinds of an exchange cancellation, the choice.
#include <QDateEdit>
#include <QLineEdit>

#include "Recupera.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "pos/sale/CvnBuscaVentas.h"

using ui::testing::Script;

namespace {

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
    const QDate dia = hoy.date().addDays(-10);
    Maestro(1, "010", 1, 10, QDateTime(dia, QTime(23, 59, 59)));
    Maestro(2, "010", 2, 10, QDateTime(dia.addDays(1), QTime(0, 0, 0)));
    for (int id : {12, 112, 120, 13})
        Maestro(id, "010", id, 10, hoy);
    Maestro(30, "010", 30, 10, hoy, 0, 0, {}, "J");
    Maestro(31, "COMP", 31, 10, hoy, 0, 0, {}, "M");
    Ejecuta("delete from movimientos_tipos where codigo_movimiento='021'");
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "021"},
                                                      {"descripcion", "Cancela canje"},
                                                      {"tipo_de_operacion", "J"},
                                                      {"tipo_movim", "E"}}),
              "");
    ASSERT_TRUE(BuscaTipoMovimiento("010"));
    gTiempoEsperaComando = 77;
    QStringList rango, hoyTodos, doce;
    int tiempoDentro = 0;
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmBuscaVentas&>(d);
        tiempoDentro = gTiempoEsperaComando;
        hoyTodos = Ids(f);
        hoyTodos.sort();
        f.DTPDesde->setDate(dia);
        f.DTPHasta->setDate(dia);
        f.ConsultaMovimientos();
        rango = Ids(f);
        f.DTPDesde->setDate(hoy.date());
        f.DTPHasta->setDate(hoy.date());
        f.edtBuscar->setText("12");
        doce = Ids(f);
        f.QryMovMaestro->Locate("id_movimiento", 112);
        f.accept();
        return ui::testing::DialogResult;
    });
    int id = 0, cliente = -1;
    QString sucursal;
    EXPECT_TRUE(BuscaVentas(id, cliente, sucursal)) << script.Report().toStdString();
    EXPECT_EQ(tiempoDentro, 1200);
    EXPECT_EQ(gTiempoEsperaComando, 77);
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
