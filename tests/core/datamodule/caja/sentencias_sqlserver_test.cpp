// The SQL Server forms of statements of the common data module that only run
// here on MariaDB: with the SQL Server kind chosen each one fails on the test
// server, and the text it sent is read back from its dataset.
#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

class SentenciasSqlServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
    }
    void TearDown() override
    {
        gTipoBaseDatos = 1;
        test::DescartaDMComun(dm);
    }

    std::unique_ptr<TDMComun> dm;
};

TEST_F(SentenciasSqlServer, PrimerRenglonYPrefijoDeFechas)
{
    struct Caso {
        const char* nombre;
        std::function<void(TDMComun&)> corre;
        std::function<data::Query&(TDMComun&)> consulta;
        const char* sql;
    };
    const Caso casos[] = {
        {"siguiente caja",
         [](TDMComun& m) { int n = 0; m.SiguienteNumeroCaja(n); },
         [](TDMComun& m) -> data::Query& { return *m.DataCajas; },
         "select top 1 * from cajas order by numero desc"},
        {"siguiente cliente",
         [](TDMComun& m) { int n = 0; QString e; m.SiguienteNumeroCliente("001", n, e); },
         [](TDMComun& m) -> data::Query& { return *m.DataClientes; },
         "select top 1 * from clientes where sucursal='001' order by numero_cliente desc"},
        {"ultimo cambio de precios",
         [](TDMComun& m) { QDateTime f; QString e; m.UltimoCambioPreciosImportado("N", f, &e); },
         [](TDMComun& m) -> data::Query& { return *m.qryTemp; },
         "select top 1 * from importacion_cambios_precios_maestro WHERE revisado= 'N'"
         " order by fecha_cambio DESC"},
        {"articulo",
         [](TDMComun& m) { QString e; m.LocalizaArticulo("1001", {}, {}, e); },
         [](TDMComun& m) -> data::Query& { return *m.DataArticulos; },
         "set dateformat ymd  select * from articulos_maestro where cod_articulo= '1001'"
         " order by cod_articulo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ui::testing::Script script;   // the server's refusal is shown and logged
        gTipoBaseDatos = 0;
        c.corre(*dm);
        gTipoBaseDatos = 1;
        EXPECT_EQ(c.consulta(*dm).SQL(), QString::fromUtf8(c.sql));
    }
}

} // namespace
