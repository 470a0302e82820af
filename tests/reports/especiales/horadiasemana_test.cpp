// Sales by hour and weekday: the amount titles, profile 002's article
// kinds, the empty message, and the till's work table: gone after a run,
// also after one made to fail while it is written, one per till.
#include "Especiales.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/FaultInjection.h"

namespace {

class HoraDiaSemana : public test::RepEspecial {
protected:
    void SetUp() override
    {
        RepEspecial::SetUp();
        if (!dm)
            return;
        Ejecuta("insert into articulos_maestro (cod_articulo,descripcion_larga,tipo_articulo) "
                "values ('A1','UNO','N'),('SRV','SERVICIO','C')");
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        RepEspecial::TearDown();
    }
    void Venta(int id, const QString& cuando, const QString& articulo = "A1")
    {
        Ejecuta(QString("insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,"
                        "fecha_hora_movim,cod_movimiento) values (%1,'001','V','%2','V01')")
                    .arg(id).arg(cuando));
        Ejecuta(QString("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,"
                        "codigo_articulo,es_un_componente,cantidad,total_neto,valor_iva) values "
                        "(%1,'001',1,'%2','N',-1,116,16)")
                    .arg(id).arg(articulo));
    }
};

TEST_F(HoraDiaSemana, AmountTitlesProfile002AndTheEmptyMessage)
{
    Venta(1, "2024-03-04 10:00:00");
    Venta(2, "2024-03-04 11:00:00", "SRV");
    Abre("horadiasemana", QDate(2024, 3, 1), QDate(2024, 3, 31));
    Opcion("rdgImporte", 1);
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Texto().count("IMP. BRUTO"), 7);
    EXPECT_EQ(Lineas({"10:00 a 10:59", "11:00 a 11:59"}).size(), 2);
    Opcion("rdgImporte", 2);
    gCodigoPerfilCliente = "002";
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Texto().count("IMP. NETO"), 7);
    // the service is left out; the net takes the taxes off
    EXPECT_EQ(Lineas({"10:00 a 10:59", "11:00 a 11:59"}),
              QStringList{"10:00 a 10:59 1 100.00 0 0.00 0 0.00 0 0.00 0 0.00 0 0.00 0 0.00"});

    forma->dtpFechaIni->setDate(QDate(2024, 5, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 5, 31));
    EXPECT_EQ(Acepta(false), QStringList{"No hay ventas para los datos seleccionados"});
}

TEST_F(HoraDiaSemana, WorkTableGoesAfterEveryRunAndFailsWhole)
{
    for (int h = 0; h < 6; ++h)
        Venta(h + 1, QString("2024-03-04 %1:15:00").arg(h + 8, 2, 10, QLatin1Char('0')));
    Abre("horadiasemana", QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(forma->TablaTrabajo("tmp_reporte_diasemana_"), "tmp_reporte_diasemana_1");
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_FALSE(ExisteTabla("tmp_reporte_diasemana_1"));

    // the fifth row of the table refused: rolled back, shown, no report
    int filas = 0;
    data::SetStatementFault([&filas](data::Connection&, const QString& sql) {
        if (sql.startsWith("insert into tmp_reporte_diasemana_1") && ++filas == 5)
            return QString("fila rechazada");
        return QString();
    });
    EXPECT_EQ(Acepta(false), QStringList{"fila rechazada"});
    data::SetStatementFault({});
    EXPECT_TRUE(forma->Documento.IsEmpty());
    EXPECT_FALSE(ExisteTabla("tmp_reporte_diasemana_1"));

    // another till: a table of its own
    gCaja = 2;
    TfrmRepBase* otra = reportes::CreaReporte("horadiasemana");
    otra->show();
    EXPECT_EQ(otra->TablaTrabajo("tmp_reporte_diasemana_"), "tmp_reporte_diasemana_2");
    delete otra;
}

} // namespace
