#include <QThread>
#include <atomic>
#include <thread>

#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/datamodule/CvnDMOperaPromociones.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "support/TestDatabase.h"
#include "tests/core/articles/articulos/Articulos.h"
#include "support/corvanta/OtraCaja.h"

namespace {

// Articles of their own: PA1, PA2 of supplier PRV9; PB1, PC1 of PRV8.
void AgregaPromociones()
{
    const QList<QPair<QString, articulos::V>> filas = {
        {"articulos_maestro", {{"cod_articulo", "PA1"}, {"cod_provedor", "PRV9"}, {"cod_cate2", "09"}}},
        {"articulos_maestro", {{"cod_articulo", "PA2"}, {"cod_provedor", "PRV9"}, {"cod_cate2", "08"}}},
        {"articulos_maestro", {{"cod_articulo", "PB1"}, {"cod_provedor", "PRV8"}, {"cod_cate2", "09"}}},
        {"articulos_maestro", {{"cod_articulo", "PC1"}, {"cod_provedor", "PRV8"}, {"cod_cate2", "07"}}},
        {"articulos_existencias", {{"cod_articulo", "PA1"}, {"sucursal", "001"}}},
        {"articulos_existencias", {{"cod_articulo", "PA1"}, {"sucursal", "002"}}},
        {"articulos_existencias", {{"cod_articulo", "PA2"}, {"sucursal", "001"}}},
        {"articulos_existencias", {{"cod_articulo", "PB1"}, {"sucursal", "001"}}},
        {"articulos_existencias", {{"cod_articulo", "PC1"}, {"sucursal", "001"}}},
        {"categorias_maestro", {{"cod_definicion", "2"}, {"cod_categoria", "09"}, {"descripcion", "NUEVE"}}},
        {"categorias_maestro", {{"cod_definicion", "2"}, {"cod_categoria", "08"}, {"descripcion", "OCHO"}}},
        {"categorias_maestro", {{"cod_definicion", "2"}, {"cod_categoria", "07"}, {"descripcion", "SIETE"}}},
    };
    for (const auto& [tabla, valores] : filas)
        ASSERT_EQ(test::InsertaFila(tabla, valores), "") << tabla.toStdString();
}

class PromocionesTest : public articulos::ModuloCon<AgregaPromociones> {
protected:
    void SetUp() override
    {
        ModuloCon::SetUp();
        if (!dm)
            return;
        Ejecuta("drop trigger if exists falla_categorias");
        Ejecuta("update articulos_existencias set cod_promocion='', cod_promocion_fija='' "
                "where cod_articulo in ('PA1','PA2','PB1','PC1')");
        Ejecuta("update articulos_maestro set cod_cate3='', cod_cate4='' "
                "where cod_articulo in ('PA1','PA2','PB1','PC1')");
        Ejecuta("update categorias_maestro set cod_promocion='' where cod_definicion='2' "
                "and cod_categoria in ('07','08','09')");
        Ejecuta("delete from promociones_otorgadas");
    }

    void TearDown() override
    {
        if (!test::Server().socket.isEmpty())
            test::Exec("drop trigger if exists falla_categorias");
        ModuloCon::TearDown();
    }

    // "article@branch=normal/fixed" of every stock row of these articles.
    static QString Existencias()
    {
        QStringList r;
        data::Connection con;
        const test::ServerInfo s = test::Server();
        if (!con.Open(data::Kind::MySql, "Data Source=" + s.socket + ";Initial Catalog=" +
                                             test::DatabaseName() + ";User ID=" + s.user +
                                             (s.password.isEmpty() ? "" : ";Password=" + s.password)))
            return con.LastError();
        data::Query q(&con);
        q.SetSQL("select cod_articulo,sucursal,cod_promocion,cod_promocion_fija from articulos_existencias "
                 "where cod_articulo in ('PA1','PA2','PB1','PC1') order by cod_articulo,sucursal");
        if (!q.Open())
            return q.LastError();
        for (q.First(); !q.Eof(); q.Next())
            r << q.Fields(0).AsString() + "@" + q.Fields(1).AsString() + "=" + q.Fields(2).AsString() +
                     "/" + q.Fields(3).AsString();
        return r.join(' ');
    }

    static QString Categoria(const char* codigo)
    {
        return Cadena(QString("select cod_promocion from categorias_maestro where cod_definicion='2' "
                              "and cod_categoria='%1'").arg(codigo));
    }

    static QString Cate(const char* columna, const char* articulo)
    {
        return Cadena(QString("select %1 from articulos_maestro where cod_articulo='%2'").arg(columna, articulo));
    }

    // By article, supplier or category 2.
    static bool Aplica(const QString& accion, const QString& promocion, const QString& articulo,
                       const QString& provedor, const QString& categoria2, int fija = 0,
                       const QString& definicion = "", const QString& categoria = "")
    {
        const QString valor = accion == "Aplicar" ? promocion : QString();
        return AplicaPromocion(accion, promocion, valor, articulo, provedor, "", categoria2, "", "",
                               "", "", definicion, categoria, fija);
    }
};

TEST_F(PromocionesTest, PorProveedorSoloSusArticulosEnTodasLasSucursales)
{
    ASSERT_TRUE(Aplica("Aplicar", "PX", "", "PRV9 PROVEEDOR NUEVE", ""));
    EXPECT_EQ(Existencias(), "PA1@001=PX/ PA1@002=PX/ PA2@001=PX/ PB1@001=/ PC1@001=/");
    EXPECT_EQ(Categoria("09") + Categoria("08"), "");
}

TEST_F(PromocionesTest, PorCategoriaFijaYSuCategoria)
{
    ASSERT_TRUE(Aplica("Aplicar", "PY", "", "", "09 NUEVE", 1));
    EXPECT_EQ(Existencias(), "PA1@001=/PY PA1@002=/PY PA2@001=/ PB1@001=/PY PC1@001=/");
    EXPECT_EQ(Categoria("09"), "PY");
    EXPECT_EQ(Categoria("08"), "");
}

TEST_F(PromocionesTest, PorArticuloConClasificacion)
{
    ASSERT_TRUE(Aplica("Aplicar", "PZ", "PC1 ARTICULO", "", "", 0, "3", "OFE"));
    EXPECT_EQ(Existencias(), "PA1@001=/ PA1@002=/ PA2@001=/ PB1@001=/ PC1@001=PZ/");
    EXPECT_EQ(Cate("cod_cate3", "PC1"), "OFE");
    EXPECT_EQ(Cate("cod_cate3", "PB1"), "");
}

TEST_F(PromocionesTest, CancelarPorProveedorConClasificacion)
{
    ASSERT_TRUE(Aplica("Aplicar", "PW", "", "PRV8", "", 0, "4", "W4"));
    ASSERT_TRUE(Aplica("Aplicar", "PV", "", "PRV9", "", 0, "4", "V4"));
    EXPECT_EQ(Existencias(), "PA1@001=PV/ PA1@002=PV/ PA2@001=PV/ PB1@001=PW/ PC1@001=PW/");
    EXPECT_EQ(Cate("cod_cate4", "PB1") + Cate("cod_cate4", "PA1"), "W4V4");

    ASSERT_TRUE(Aplica("Cancelar", "PW", "", "PRV8", "", 0, "4", "W4"));
    EXPECT_EQ(Existencias(), "PA1@001=PV/ PA1@002=PV/ PA2@001=PV/ PB1@001=/ PC1@001=/");
    EXPECT_EQ(Cate("cod_cate4", "PB1") + Cate("cod_cate4", "PC1"), "");
    EXPECT_EQ(Cate("cod_cate4", "PA1"), "V4");
}

TEST_F(PromocionesTest, CancelarSinFiltrosQuitaLaPromocionDeTodo)
{
    Ejecuta("update articulos_existencias set cod_promocion='PX' where cod_articulo='PA1'");
    Ejecuta("update articulos_existencias set cod_promocion='PQ', cod_promocion_fija='PX' "
            "where cod_articulo='PB1'");
    Ejecuta("update categorias_maestro set cod_promocion='PX' where cod_definicion='2' and cod_categoria='08'");
    Ejecuta("insert into promociones_otorgadas (sucursal,cod_promocion,cod_articulo,promociones_disponibles) values "
            "('001','PX','PA1',3),('001','PX','PA2',3),('002','PX','PA1',3),('001','PQ','PB1',3)");

    ASSERT_TRUE(Aplica("Cancelar", "PX", "", "", ""));
    EXPECT_EQ(Existencias(), "PA1@001=/ PA1@002=/ PA2@001=/ PB1@001=PQ/PX PC1@001=/");
    EXPECT_EQ(Categoria("08"), "");
    // this branch's counters of PX only
    EXPECT_EQ(Cadena("select group_concat(concat(sucursal,cod_promocion,cod_articulo) order by 1) "
                     "from promociones_otorgadas"),
              "001PQPB1,002PXPA1");
}

TEST_F(PromocionesTest, UnaFallaAMitadNoCambiaNada)
{
    // the stock rows are written before the categories: make the latter fail
    Ejecuta("create trigger falla_categorias before update on categorias_maestro for each row "
            "signal sqlstate '45000' set message_text='categoria bloqueada'");
    Ejecuta("insert into promociones_otorgadas (sucursal,cod_promocion,cod_articulo,promociones_disponibles) "
            "values ('001','PT','PA1',3)");
    const QString antes = Existencias();

    gModulo = "CATALOGOS";
    ui::testing::Script script;
    script.Modal(6);   // yes to the question
    EXPECT_FALSE(Aplica("Aplicar", "PT", "", "PRV9", "09"));
    EXPECT_EQ(Existencias(), antes);
    EXPECT_EQ(Categoria("09"), "");
    const QStringList mensajes = script.Texts();
    ASSERT_EQ(mensajes.size(), 2) << script.Report().toStdString();
    EXPECT_TRUE(mensajes[1].startsWith("No se pudo aplicar la promoción: ")) << mensajes[1].toStdString();
    EXPECT_TRUE(mensajes[1].contains("categoria bloqueada"));
    EXPECT_FALSE(dm->Conexion0()->InTransaction());

    // a cancellation whose counters cannot go keeps the stock rows as well
    Ejecuta("drop trigger falla_categorias");
    Ejecuta("update articulos_existencias set cod_promocion='PT' where cod_articulo='PA2'");
    Ejecuta("create trigger falla_categorias before delete on promociones_otorgadas for each row "
            "signal sqlstate '45000' set message_text='contadores bloqueados'");
    gModulo = "VENTAS";
    EXPECT_FALSE(Aplica("Cancelar", "PT", "", "PRV9", ""));
    EXPECT_EQ(Existencias(), "PA1@001=/ PA1@002=/ PA2@001=PT/ PB1@001=/ PC1@001=/");
    EXPECT_EQ(Numero("select count(*) from promociones_otorgadas"), 1);
}

// Inside the caller's transaction nothing is asked nor told, even in the
// back office: the caller asked before it began, and the rows already
// written would wait on the answer.
TEST_F(PromocionesTest, EnLaTransaccionDelLlamadorNoPreguntaNiConfirma)
{
    data::Connection& conexion = *dm->Conexion0();
    gModulo = "CATALOGOS";
    ui::testing::Script script;
    ASSERT_TRUE(conexion.BeginTrans());
    EXPECT_TRUE(Aplica("Aplicar", "PU", "PA2", "", ""));
    EXPECT_TRUE(conexion.InTransaction());
    // not committed: nothing shown, and another session sees nothing
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Report().toStdString();
    QString motivo;
    EXPECT_FALSE(AplicaPromocion("Aplicar", "PU", "PU", "", "", "", "", "", "", "", "", "", "", 0, &motivo));
    EXPECT_EQ(motivo, QString::fromUtf8("No hay ningún criterio definido para aplicar esta promocion."));
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(Existencias(), "PA1@001=/ PA1@002=/ PA2@001=/ PB1@001=/ PC1@001=/");
    ASSERT_TRUE(conexion.RollbackTrans());
    EXPECT_EQ(Existencias(), "PA1@001=/ PA1@002=/ PA2@001=/ PB1@001=/ PC1@001=/");
}

TEST_F(PromocionesTest, EnCatalogosPreguntaYAvisa)
{
    gModulo = "CATALOGOS";
    {
        ui::testing::Script script;
        EXPECT_FALSE(Aplica("Aplicar", "PS", "", "", ""));
        EXPECT_EQ(script.Texts(), QStringList({"No hay ningún criterio definido para aplicar esta promocion."}));
    }
    {
        ui::testing::Script script;
        script.Modal(7);   // no
        EXPECT_FALSE(Aplica("Aplicar", "PS", "PA1", "", ""));
        EXPECT_TRUE(script.Texts().join("").contains("Desea Aplicar esta promoción Normal ?"))
            << script.Report().toStdString();
        EXPECT_EQ(Existencias(), "PA1@001=/ PA1@002=/ PA2@001=/ PB1@001=/ PC1@001=/");
    }
    {
        ui::testing::Script script;
        script.Modal(6);
        EXPECT_TRUE(Aplica("Aplicar", "PS", "PA1", "", "", 1));
        ASSERT_EQ(script.Texts().size(), 2);
        EXPECT_TRUE(script.Texts()[0].contains("Desea Aplicar esta promoción Fija ?"));
        EXPECT_EQ(script.Texts()[1], "La promoción ha sido aplicada.");
        EXPECT_EQ(Existencias(), "PA1@001=/PS PA1@002=/PS PA2@001=/ PB1@001=/ PC1@001=/");
    }
    {
        ui::testing::Script script;
        script.Modal(6);
        EXPECT_TRUE(Aplica("Cancelar", "PS", "", "", "", 1));
        ASSERT_EQ(script.Texts().size(), 2);
        EXPECT_TRUE(script.Texts()[0].contains("No hay filtros definidos. Desea Cancelar esta promoción "
                                               "Fija de todos los artículos que la contengan ?"));
        EXPECT_EQ(script.Texts()[1], "La promoción ha sido cancelada.");
        EXPECT_EQ(Existencias(), "PA1@001=/ PA1@002=/ PA2@001=/ PB1@001=/ PC1@001=/");
    }
}

TEST_F(PromocionesTest, ContadoresDePromocionesOtorgadas)
{
    qint16 disponibles = 5, otorgadas = -1;
    PromocionOtorgada(false, "PO", "PA1", "", "", disponibles, otorgadas);
    EXPECT_EQ(otorgadas, 0);
    EXPECT_EQ(Numero("select promociones_disponibles from promociones_otorgadas where cod_promocion='PO' "
                     "and sucursal='001' and cod_articulo='PA1'"), 5);
    Ejecuta("update promociones_otorgadas set promociones_otorgadas=2 where cod_promocion='PO'");

    disponibles = 0;
    PromocionOtorgada(false, "PO", "PA1", "", "", disponibles, otorgadas);
    EXPECT_EQ(disponibles, 5);
    EXPECT_EQ(otorgadas, 2);

    disponibles = 9;
    PromocionOtorgada(true, "PO", "PA1", "", "", disponibles, otorgadas);
    EXPECT_EQ(Numero("select promociones_disponibles from promociones_otorgadas where cod_promocion='PO'"), 9);
    EXPECT_EQ(Numero("select promociones_otorgadas from promociones_otorgadas where cod_promocion='PO'"), 2);

    EXPECT_TRUE(BorraPromocionOtorgada("PO", "PA1", "", ""));
    EXPECT_EQ(Numero("select count(*) from promociones_otorgadas where cod_promocion='PO'"), 0);
}

namespace {

using test::OtraCaja;

} // namespace

TEST_F(PromocionesTest, UnaPromocionOtorgadaEnOtraCajaMientrasTantoCuenta)
{
    qint16 disponibles = 5, otorgadas = 0;
    PromocionOtorgada(false, "PO", "PA1", "", "", disponibles, otorgadas);
    Ejecuta("update promociones_otorgadas set promociones_otorgadas=2 where cod_promocion='PO'");
    // Another till posts a sale that grants the promotion 3 times while
    // this one changes what may still be granted: both changes stay.
    OtraCaja otra({"update promociones_otorgadas SET promociones_otorgadas=promociones_otorgadas+3 "
                   "where sucursal='001' and cod_promocion='PO' and cod_articulo='PA1'"});
    disponibles = 9;
    PromocionOtorgada(true, "PO", "PA1", "", "", disponibles, otorgadas);
    EXPECT_EQ(otra.Termina(), "");
    EXPECT_EQ(Numero("select promociones_disponibles from promociones_otorgadas where cod_promocion='PO'"), 9);
    EXPECT_EQ(Numero("select promociones_otorgadas from promociones_otorgadas where cod_promocion='PO'"), 5);
}

// --- wholesaler imports -----------------------------------------------------------

void AgregaMayoristas()
{
    for (const char* sql : {
             "insert into articulos_maestro (cod_articulo,cod_provedor,cod_cate1,cod_cate3) values "
             "('MY1','PRM','A1','C3'),('MY2','PRM','B1',''),('MY3','SCA','B1',''),('MY4','SCB','B1','')",
             "insert into importacion_descuentos (cod_provedor,id_categoria,cod_categoria,porcentaje_descuento) "
             "values ('PRM','','',5),('PRM','3','C3',8),('PRM','1','ZZ',50),('SCA','1','ZZ',50),"
             "('SCB','1','ZZ',50),('SCB','','',4)",
             "insert into provedores_costos (cod_articulo_base,cod_provedor,ultimo_costo,estatus) values "
             "('1002','PRM',16,'N')",
             "insert into importacion_rangos_promociones (cod_provedor,precio_inferior,precio_superior,"
             "cod_promocion) values ('PRM',0,50,''),('PRM',10,100,'P1')",
             "insert into importacion_excepciones_rangos_promociones (cod_provedor,id_categoria,cod_categoria) "
             "values ('PRM','5','EX')",
             "insert into importacion_farmacias (cod_provedor,mayorista,proceso,nombre_archivo) values "
             "('PRM','MAYORISTA','PEDIDOS','pedido.txt'),('PRM','MAYORISTA','OFERTAS','')",
             "insert into importacion_ofertas (fecha_oferta,cod_articulo,cod_provedor,tipo_oferta) values "
             "('2024-06-01','MY1','PRM','M')",
         })
        ASSERT_EQ(test::Exec(sql), "") << sql;
}

class MayoristasTest : public articulos::ModuloCon<AgregaMayoristas> {
protected:
};

TEST_F(MayoristasTest, DescuentoDelProveedor)
{
    double descuento = -1, factor = -1;
    DescuentoProveedor("PRM", "MY1", descuento, factor);   // category 3 over the general 5 %
    EXPECT_DOUBLE_EQ(descuento, 8);
    EXPECT_DOUBLE_EQ(factor, 0.92);
    DescuentoProveedor("PRM", "MY2", descuento, factor);
    EXPECT_DOUBLE_EQ(descuento, 5);
    DescuentoProveedor("NADIE", "MY1", descuento, factor);
    EXPECT_DOUBLE_EQ(descuento, 0);
    EXPECT_DOUBLE_EQ(factor, 1);
    // Category rows are no general discount, whichever row comes first: an
    // article of another category takes the general row or nothing.
    const struct {
        const char *provedor, *articulo;
        double descuento;
    } casos[] = {{"SCA", "MY3", 0}, {"SCB", "MY4", 4}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.provedor);
        DescuentoProveedor(c.provedor, c.articulo, descuento, factor);
        EXPECT_DOUBLE_EQ(descuento, c.descuento);
        EXPECT_DOUBLE_EQ(factor, 1 - c.descuento / 100);
    }
}

TEST_F(MayoristasTest, CostoDeLaOferta)
{
    const struct {
        const char* tipo;
        const char* provedor;
        int minimo, gratis;
        double farmacia, oferta, descuento, costo;
    } casos[] = {
        {"M", "NADIE", 10, 2, 100, 0, 0, 83.3},    // R2(100 / 12) x 10
        {"1", "PRM", 0, 0, 100, 0, 10, 82.8},      // 90, then the supplier's 8 %
        {"D", "NADIE", 0, 0, 33.33, 0, 15, 28.33},
        {"P", "PRM", 0, 0, 0, 50, 0, 46},
        {"C", "NADIE", 0, 2, 0, 0, 0, 7},          // 2 free pieces of 1001 at 3.5
        {"C", "PRM", 0, 2, 0, 0, 0, 29.44},        // supplier's cost of 1002 (16), 2 pieces, 8 %
        {"X", "PRM", 1, 1, 100, 100, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        double costo = -1, descuento = -1;
        const char* gratis = std::string(c.provedor) == "PRM" ? "1002" : "1001";
        CalculaCostoImportacion(c.minimo, c.gratis, c.tipo, c.farmacia, c.oferta, c.descuento,
                                c.provedor, "MY1", gratis, costo, descuento);
        EXPECT_NEAR(costo, c.costo, 1e-9);
        EXPECT_DOUBLE_EQ(descuento, std::string(c.provedor) == "PRM" ? 8 : 0);
    }
}

TEST_F(MayoristasTest, RangoDePromocionPorPrecio)
{
    QString promocion = "previa", error = "x";
    RangoPromocionImportacion("PRM", "", "", "", "", "", "", 30, promocion, error);
    EXPECT_EQ(promocion, "P1");
    EXPECT_EQ(error, "");
    RangoPromocionImportacion("PRM", "", "", "", "", "", "", 5, promocion, error);
    EXPECT_EQ(promocion, "");
    RangoPromocionImportacion("PRM", "", "", "", "", "EX", "", 30, promocion, error);
    EXPECT_EQ(promocion, "");
    EXPECT_TRUE(ExcepcionRangoPromocion("PRM", "", "", "", "", "EX", "", error));
    EXPECT_FALSE(ExcepcionRangoPromocion("PRM", "EX", "", "", "", "", "", error));
}

TEST_F(MayoristasTest, AjustesDelMayorista)
{
    EXPECT_FALSE(BuscaImportacionFarmacias("PRM", "", ""));   // pharmacies only
    gEsFarmacia = true;
    EXPECT_TRUE(BuscaImportacionFarmacias("PRM", "", ""));
    EXPECT_EQ(dm->DataFarmacias->RecordCount(), 1);            // with a file name
    EXPECT_FALSE(BuscaImportacionFarmacias("PRM", "", "PEDIDOS"));
    EXPECT_TRUE(BuscaDescuentoImportacion("PRM", "3", "C3"));
    EXPECT_FALSE(BuscaDescuentoImportacion("", "3", "C3"));
    EXPECT_TRUE(BuscaOfertaImportacion("MY1", "PRM", "M", QDate(2024, 6, 1)));
    EXPECT_FALSE(BuscaOfertaImportacion("MY1", "PRM", "M", QDate(2024, 6, 2)));
}

} // namespace
