// The statements of the price-change browser and of the order query: the
// SQL Server texts stay as that kind has always received them (MariaDB, the
// kind that runs here, is proven by the tests that open them).
#include <QDate>
#include <QDateEdit>
#include <gtest/gtest.h>

#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/search/CvnConsulta.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"

namespace {

class SentenciasTest : public ::testing::Test {
protected:
    void SetUp() override { gSucursal = "001"; }
    void TearDown() override { gTipoBaseDatos = 1; }
};

TEST_F(SentenciasTest, PriceChangeBatchesAndLines)
{
    TFrmBuscaCambiosPrecios f;
    f.DTPDesde->setDate(QDate(2024, 3, 5));
    f.DTPHasta->setDate(QDate(2024, 3, 5));
    const QDateTime lote(QDate(2024, 3, 5), QTime(10, 30));
    struct Caso {
        quint8 tipo;
        QString lotes, directo, programado;
    } casos[] = {
        {0,
         "set dateformat ymd  select * from importacion_cambios_precios_maestro where "
         "fecha_cambio>='2024/03/05' and fecha_cambio<'2024/03/06' order by fecha_cambio DESC",
         "set dateformat ymd  select * from importacion_cambios_precios_detalle where "
         "fecha_cambio='2024/03/05 10:30:00'",
         "set dateformat ymd SELECT sucursal,fecha_cambio,cod_articulo,cod_atributo1,"
         "cod_atributo2,precio_anterior,nuevo_precio_venta as nuevo_precio FROM "
         "cambios_costos_detalle WHERE sucursal= '001' and fecha_cambio= '2024/03/05 10:30'"},
        {1,
         " select * from importacion_cambios_precios_maestro where fecha_cambio>='2024/03/05' "
         "and fecha_cambio<'2024/03/06' order by fecha_cambio DESC",
         " select * from importacion_cambios_precios_detalle where fecha_cambio='2024/03/05 "
         "10:30:00'",
         "SELECT sucursal,fecha_cambio,cod_articulo,cod_atributo1,cod_atributo2,"
         "precio_anterior,nuevo_precio_venta as nuevo_precio FROM cambios_costos_detalle WHERE "
         "sucursal= '001' and fecha_cambio= '2024/03/05 10:30'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.tipo));
        gTipoBaseDatos = c.tipo;
        EXPECT_EQ(f.SentenciaCambios(), c.lotes);
        EXPECT_EQ(TFrmBuscaCambiosPrecios::SentenciaDetalle(lote, "D"), c.directo);
        EXPECT_EQ(TFrmBuscaCambiosPrecios::SentenciaDetalle(lote, "P"), c.programado);
    }
}

TEST_F(SentenciasTest, OrdersOfADateRangeTakeTheDatePrefixOnSqlServer)
{
    const QDate desde(2024, 3, 1), hasta(2024, 3, 31);
    for (int tipoFecha : {0, 1, 2}) {
        for (bool porId : {true, false}) {
            gTipoBaseDatos = 1;
            const QString mysql = SentenciaConsultaPedidos(tipoFecha, porId, desde, hasta);
            gTipoBaseDatos = 0;
            EXPECT_EQ(SentenciaConsultaPedidos(tipoFecha, porId, desde, hasta),
                      "set dateformat ymd " + mysql);
        }
    }
}

} // namespace
