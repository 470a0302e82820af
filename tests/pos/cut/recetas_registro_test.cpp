// A posted sale of controlled lines: one prescription row per controlled
// line, all under one prescription number of the series FCR.
#include <gtest/gtest.h>

#include "RegistroCorte.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/DataSet.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

using ui::testing::Script;

// Edits whatever row the grid stands on, so call it straight after the Renglon it belongs to. A
// failed ASSERT_TRUE leaves this helper only, not the test that called it.
void Receta(TDMVenta& venta, const QString& cedula, const QDate& fecha)
{
    data::DataSet& g = *venta.DataGridVenta;
    ASSERT_TRUE(g.Edit());
    g.FieldByName("CodCate4").SetAsString("AC");
    g.FieldByName("CedulaDoctorReceta").SetAsString(cedula);
    g.FieldByName("FechaReceta").SetAsDate(fecha);
    ASSERT_TRUE(g.Post());
}

TEST_F(RegistroCorte, EachControlledLineRecordsItsPrescriptionUnderOneNumber)
{
    gEsFarmacia = true;
    gCodigoPerfilCliente = "027";
    AbreCorte("03", 100);
    Renglon("1001", 1, 6.5);
    Receta(*venta, "C77", QDate(2024, 3, 1));
    Renglon("1001", 1, 6.5);   // not controlled
    Renglon("1001", 1, 6.5);
    Receta(*venta, "C78", QDate(2024, 3, 2));
    Totales(19.5);
    Paga("EFE", 19.5);
    Script script;
    int folio = 0, id = 0;
    // The result is kept rather than asserted at once: the two globals must be put back before an
    // ASSERT can leave the test, or later tests would inherit them.
    const bool registrada = Registra("010", folio, id, script);
    gEsFarmacia = false;
    gCodigoPerfilCliente.clear();
    ASSERT_TRUE(registrada) << script.Report().toStdString();
    EXPECT_EQ(Texto("select group_concat(concat(id_articulo,'|',cedula_doctor,'|',date(fecha_receta))"
                    " order by id_articulo separator ' ') from movimientos_control_recetas where id_movimiento="
                    + QString::number(id)),
              "1|C77|2024-03-01 3|C78|2024-03-02");
    // Two rows but one distinct number. The check after it rules out a shared zero.
    EXPECT_EQ(Entero("select count(distinct id_receta) from movimientos_control_recetas"), 1);
    EXPECT_GT(Entero("select min(id_receta) from movimientos_control_recetas"), 0);
}

} // namespace
