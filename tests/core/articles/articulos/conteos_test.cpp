#include "tests/core/articles/articulos/Articulos.h"

#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"

namespace {

void AgregaConteos()
{
    const QList<QPair<QString, articulos::V>> filas = {
        {"conteos_maestro", {{"sucursal", "001"}, {"fecha", QDateTime(QDate(2024, 6, 1), QTime(0, 0))}, {"conteo", 1}, {"estatus", "P"}}},
        {"conteos_maestro", {{"sucursal", "001"}, {"fecha", QDateTime(QDate(2024, 6, 1), QTime(0, 59))}, {"conteo", 2}, {"estatus", ""}}},
        {"conteos_maestro", {{"sucursal", "001"}, {"fecha", QDateTime(QDate(2024, 6, 1), QTime(1, 0))}, {"conteo", 3}, {"estatus", "T"}}},
        {"conteos_maestro", {{"sucursal", "002"}, {"fecha", QDateTime(QDate(2024, 6, 1), QTime(0, 30))}, {"conteo", 1}, {"estatus", "T"}}},
        {"conteos_maestro", {{"sucursal", "001"}, {"fecha", QDateTime(QDate(2024, 5, 31), QTime(23, 59))}, {"conteo", 1}}},
        {"conteos_detalle", {{"sucursal", "001"}, {"fecha", QDateTime(QDate(2024, 6, 1), QTime(0, 0))}, {"conteo", 1},
                             {"cod_articulo", "1001"}, {"cantidad", 5}}},
        {"provedores_maestro", {{"cod_provedor", "PRV1"}, {"nombre", "DISTRIBUIDORA UNO"}}},
        {"cambios_costos_maestro", {{"sucursal", "001"}, {"fecha_cambio", QDateTime(QDate(2024, 6, 1), QTime(10, 30))},
                                    {"cod_provedor", "PRV1"}, {"estatus_costos", "A"}, {"estatus_precios", "P"}}},
        {"cambios_costos_maestro", {{"sucursal", "001"}, {"fecha_cambio", QDateTime(QDate(2024, 6, 1), QTime(10, 30, 20))},
                                    {"cod_provedor", "PRV2"}}},
        {"cambios_costos_maestro", {{"sucursal", "001"}, {"fecha_cambio", QDateTime(QDate(2024, 6, 2), QTime(23, 0))},
                                    {"cod_provedor", "PRV2"}}},
        {"cambios_costos_maestro", {{"sucursal", "001"}, {"fecha_cambio", QDateTime(QDate(2024, 6, 3), QTime(0, 0))},
                                    {"cod_provedor", "PRV1"}}},
        {"cambios_costos_maestro", {{"sucursal", "002"}, {"fecha_cambio", QDateTime(QDate(2024, 6, 2), QTime(8, 0))},
                                    {"cod_provedor", "PRV1"}}},
        {"cambios_costos_detalle", {{"sucursal", "001"}, {"fecha_cambio", QDateTime(QDate(2024, 6, 1), QTime(10, 30))},
                                    {"cod_provedor", "PRV1"}, {"cod_articulo", "1001"}, {"nuevo_costo_actualizacion", 4.0},
                                    {"nuevo_precio_venta", 7.0}}},
        {"cambios_costos_detalle", {{"sucursal", "002"}, {"fecha_cambio", QDateTime(QDate(2024, 6, 2), QTime(8, 0))},
                                    {"cod_provedor", "PRV1"}, {"cod_articulo", "1001"}, {"nuevo_costo_actualizacion", 4.0},
                                    {"nuevo_precio_venta", 7.0}}},
    };
    for (const auto& [tabla, valores] : filas)
        ASSERT_EQ(test::InsertaFila(tabla, valores), "") << tabla.toStdString();
}

class ConteosTest : public articulos::ModuloCon<AgregaConteos> {
protected:
    // Rows of a dataset as "field=value" of one field.
    static QStringList Columna(data::DataSet& ds, const char* campo)
    {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(campo).AsString();
        return r;
    }
};

// One minute is one stock-taking: a count 59 minutes later is another one.
TEST_F(ConteosTest, AbreConteosDelMinutoExacto)
{
    const QDateTime junio(QDate(2024, 6, 1), QTime(0, 0));
    dm->AbreConteos("", "", junio, junio);
    data::DataSet& c = *dm->DataConteosMaestros;
    ASSERT_TRUE(c.Active());
    EXPECT_EQ(Columna(c, "sucursal"), QStringList({"001"}));
    dm->AbreConteos("", "", junio, QDateTime(QDate(2024, 6, 1), QTime(0, 59)));
    EXPECT_EQ(Columna(c, "sucursal"), QStringList({"001", "001", "002"}));
    EXPECT_EQ(Columna(c, "conteo"), QStringList({"1", "2", "1"}));
    EXPECT_EQ(Columna(c, "NombreEstatus"),
              QStringList({"Aplicado Parcial", "Abierto", "Aplicado Total"}));

    dm->AbreConteos("001", "2", junio, junio);
    EXPECT_EQ(c.RecordCount(), 0);
    dm->AbreConteos("001", "2", junio.addSecs(59 * 60), junio.addSecs(59 * 60));
    EXPECT_EQ(c.RecordCount(), 1);
    dm->AbreConteos("001", "", junio, QDateTime(QDate(2024, 6, 1), QTime(23, 59, 59)));
    EXPECT_EQ(Columna(c, "conteo"), QStringList({"1", "2", "3"}));
}

TEST_F(ConteosTest, AbreCambiosCostosPorMinutoOPorDias)
{
    data::DataSet& c = *dm->DataCostosMaestro;
    // only the from date-time: that minute exactly (seconds 0)
    dm->AbreCambiosCostos("", "001", QDateTime(QDate(2024, 6, 1), QTime(10, 30)), QDateTime());
    EXPECT_EQ(Columna(c, "cod_provedor"), QStringList({"PRV1"}));
    EXPECT_EQ(c.FieldByName("EstatusCosto").AsString(), "Aplicados");
    EXPECT_EQ(c.FieldByName("EstatusPrecio").AsString(), "Por Aplicar");
    EXPECT_EQ(c.FieldByName("NombreProvedor").AsString(), "DISTRIBUIDORA UNO");

    // the days from..to, both whole
    dm->AbreCambiosCostos("", "001", QDateTime(QDate(2024, 6, 1), QTime(18, 0)),
                          QDateTime(QDate(2024, 6, 2), QTime(1, 0)));
    EXPECT_EQ(Columna(c, "cod_provedor"), QStringList({"PRV1", "PRV2", "PRV2"}));
    dm->AbreCambiosCostos("PRV1", "", QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
                          QDateTime(QDate(2024, 6, 3), QTime(0, 0)));
    EXPECT_EQ(Columna(c, "sucursal"), QStringList({"001", "001", "002"}));
    EXPECT_EQ(Columna(c, "NombreProvedor").first(), "DISTRIBUIDORA UNO");
}

TEST_F(ConteosTest, LineaContadaSeAuditaYNoAceptaNegativos)
{
    Ejecuta("delete from fun_funciones where id_funcion=244");
    Ejecuta("insert into fun_funciones (id_funcion,descripcion,registra_auditoria) values "
            "(244,'CONTEOS','S')");
    Ejecuta("delete from auditoria where id_funcion=244");
    gUsuario = "ADMIN";
    dm->PreparaCamposCalculadosArticulos();
    data::Query& lineas = *dm->DataConteosDetalles;
    QString error;
    ASSERT_TRUE(dm->AbreConsulta(false, false, lineas,
                                 "select * from conteos_detalle where sucursal='001' and conteo=1",
                                 error));
    ASSERT_EQ(lineas.RecordCount(), 1);
    EXPECT_EQ(lineas.FieldByName("nombre_articulo").AsString(), "COCA COLA");

    ASSERT_TRUE(lineas.Edit());
    lineas.FieldByName("cantidad").SetAsFloat(7);
    ASSERT_TRUE(lineas.Post()) << lineas.LastError().toStdString();
    EXPECT_DOUBLE_EQ(Numero("select cantidad from conteos_detalle where sucursal='001' and conteo=1"), 7);
    const QString detalle = Cadena("select datos from auditoria where id_funcion=244 and operacion='C'");
    EXPECT_EQ(detalle, "Conteo: 1 Fecha: 01/06/2024 Artículo: 1001 Atributo1:  Atributo2:  cantidad: 7");

    // a negative quantity is refused: shown, set to 0, nothing written
    ui::testing::Script script;
    ASSERT_TRUE(lineas.Edit());
    lineas.FieldByName("cantidad").SetAsFloat(-3);
    EXPECT_FALSE(lineas.Post());
    EXPECT_EQ(script.Texts(), QStringList({"No se pueden registrar cantidades menores de 0"}));
    EXPECT_DOUBLE_EQ(lineas.FieldByName("cantidad").AsFloat(), 0);
    lineas.Cancel();
    EXPECT_DOUBLE_EQ(Numero("select cantidad from conteos_detalle where sucursal='001' and conteo=1"), 7);
    EXPECT_EQ(Numero("select count(*) from auditoria where id_funcion=244"), 1);

    // a post that changes nothing writes no audit row
    ASSERT_TRUE(lineas.Edit());
    ASSERT_TRUE(lineas.Post());
    EXPECT_EQ(Numero("select count(*) from auditoria where id_funcion=244"), 1);
}

TEST_F(ConteosTest, CostosDelDocumentoSonDeSuSucursal)
{
    QString descripcion;
    double promedio = 0, ultimo = 0, reposicion = 0, precio = 0;
    // the branch 002 row comes second in key order: it must still be the one read
    ASSERT_TRUE(dm->DatosCostoArticulo("1001", "", "", "002", descripcion, promedio, ultimo,
                                       reposicion, precio));
    EXPECT_EQ(descripcion, "COCA COLA LATA 355ml");
    EXPECT_DOUBLE_EQ(promedio, 9.9);
    EXPECT_DOUBLE_EQ(ultimo, 9.5);
    EXPECT_DOUBLE_EQ(reposicion, 9.7);
    EXPECT_DOUBLE_EQ(precio, 19.9);
    ASSERT_TRUE(dm->DatosCostoArticulo("1001", "", "", "001", descripcion, promedio, ultimo,
                                       reposicion, precio));
    EXPECT_DOUBLE_EQ(promedio, 3.5);
    EXPECT_DOUBLE_EQ(precio, 6.5);
    EXPECT_FALSE(dm->DatosCostoArticulo("1012", "", "", "001", descripcion, promedio, ultimo,
                                        reposicion, precio));
    EXPECT_FALSE(dm->qryTemp->Active());

    // the lines of each document show their own branch's costs
    dm->PreparaCamposCalculadosArticulos();
    data::Query& lineas = *dm->DataCostosDetalle;
    QString error;
    ASSERT_TRUE(dm->AbreConsulta(false, false, lineas,
                                 "select * from cambios_costos_detalle where cod_articulo='1001' "
                                 "order by sucursal",
                                 error));
    ASSERT_EQ(lineas.RecordCount(), 2);
    lineas.First();
    EXPECT_EQ(lineas.FieldByName("NombreArticulo").AsString(), "COCA COLA LATA 355ml");
    EXPECT_DOUBLE_EQ(lineas.FieldByName("CostoPromedio").AsFloat(), 3.5);
    lineas.Next();
    EXPECT_DOUBLE_EQ(lineas.FieldByName("CostoPromedio").AsFloat(), 9.9);
    EXPECT_DOUBLE_EQ(lineas.FieldByName("UltimoCosto").AsFloat(), 9.5);

    // typed negatives are stored as their absolute value
    ASSERT_TRUE(lineas.Edit());
    lineas.FieldByName("nuevo_costo_actualizacion").SetAsFloat(-12.5);
    lineas.FieldByName("nuevo_precio_venta").SetAsFloat(-20);
    ASSERT_TRUE(lineas.Post()) << lineas.LastError().toStdString();
    EXPECT_DOUBLE_EQ(Numero("select nuevo_costo_actualizacion from cambios_costos_detalle "
                            "where sucursal='002' and cod_articulo='1001'"), 12.5);
    EXPECT_DOUBLE_EQ(Numero("select nuevo_precio_venta from cambios_costos_detalle "
                            "where sucursal='002' and cod_articulo='1001'"), 20);
}

TEST_F(ConteosTest, UltimoCambioDePreciosImportado)
{
    Ejecuta("delete from importacion_cambios_precios_maestro");
    QDateTime fecha;
    EXPECT_FALSE(dm->UltimoCambioPreciosImportado("", fecha));
    EXPECT_FALSE(fecha.isValid());
    Ejecuta("insert into importacion_cambios_precios_maestro (fecha_cambio,tipo_cambio,revisado) values "
            "('2024-05-01 10:00','P','S'),('2024-05-03 10:00','P','N'),('2024-05-02 09:00','C','N'),"
            "('2024-05-04 18:30','P','S')");
    ASSERT_TRUE(dm->UltimoCambioPreciosImportado("N", fecha));
    EXPECT_EQ(fecha, QDateTime(QDate(2024, 5, 3), QTime(10, 0)));
    ASSERT_TRUE(dm->UltimoCambioPreciosImportado("", fecha));
    EXPECT_EQ(fecha, QDateTime(QDate(2024, 5, 4), QTime(18, 30)));
}

TEST_F(ConteosTest, CambioDeCostosRecalculaPromocionesPorRango)
{
    const QDateTime cambio(QDate(2024, 6, 5), QTime(9, 15));
    const QList<QPair<QString, articulos::V>> filas = {
        {"articulos_maestro", {{"cod_articulo", "RG1"}, {"cod_provedor", "PRV3"}, {"cod_cate2", "01"}}},
        {"articulos_maestro", {{"cod_articulo", "RG2"}, {"cod_provedor", "PRV3"}, {"cod_cate2", "01"}}},
        {"articulos_maestro", {{"cod_articulo", "RG3"}, {"cod_provedor", "PRV3"}, {"cod_cate2", "04"}}},
        {"articulos_existencias", {{"cod_articulo", "RG1"}, {"sucursal", "001"}, {"precio_venta", 30}}},
        {"articulos_existencias", {{"cod_articulo", "RG1"}, {"sucursal", "002"}, {"precio_venta", 30}}},
        {"articulos_existencias", {{"cod_articulo", "RG2"}, {"sucursal", "001"}, {"precio_venta", 5}, {"cod_promocion", "VIEJA"}}},
        {"articulos_existencias", {{"cod_articulo", "RG3"}, {"sucursal", "001"}, {"precio_venta", 43}, {"cod_promocion", "OTRA"}}},
        {"importacion_rangos_promociones", {{"cod_provedor", "PRV3"}, {"precio_inferior", 0}, {"precio_superior", 50}, {"cod_promocion", ""}}},
        {"importacion_rangos_promociones", {{"cod_provedor", "PRV3"}, {"precio_inferior", 10}, {"precio_superior", 100}, {"cod_promocion", "P1"}}},
        {"importacion_excepciones_rangos_promociones", {{"cod_provedor", "PRV3"}, {"id_categoria", "2"}, {"cod_categoria", "04"}}},
    };
    for (const auto& [tabla, valores] : filas)
        ASSERT_EQ(test::InsertaFila(tabla, valores), "") << tabla.toStdString();
    for (const char* articulo : {"RG1", "RG2", "RG3"})
        ASSERT_EQ(test::InsertaFila("cambios_costos_detalle",
                                    {{"sucursal", "001"}, {"fecha_cambio", cambio}, {"cod_provedor", "PRV3"},
                                     {"cod_articulo", articulo}}),
                  "");
    auto promocion = [](const char* articulo, const char* sucursal) {
        return Cadena(QString("select cod_promocion from articulos_existencias where cod_articulo='%1' "
                              "and sucursal='%2'").arg(articulo, sucursal));
    };

    gEsFarmacia = false;   // only pharmacies use ranges
    dm->ProcesaCambioCostos("001", "001", "PRV3", cambio);
    EXPECT_EQ(promocion("RG1", "001"), "");

    gEsFarmacia = true;
    dm->ProcesaCambioCostos("001", "001", "PRV3", cambio);
    EXPECT_EQ(promocion("RG1", "001"), "P1");
    EXPECT_EQ(promocion("RG1", "002"), "");     // another branch's document
    EXPECT_EQ(promocion("RG2", "001"), "");     // no range gives it one
    EXPECT_EQ(promocion("RG3", "001"), "");     // its category is excluded
    EXPECT_FALSE(dm->QryCambioPrecios->Active());

    // An every-branch document applied at 002: the lines are the document's
    // (branch empty), the stock rows those of 002.
    for (const auto& [tabla, valores] : QList<QPair<QString, articulos::V>>{
             {"articulos_maestro", {{"cod_articulo", "RG4"}, {"cod_provedor", "PRV3"}, {"cod_cate2", "01"}}},
             {"articulos_existencias", {{"cod_articulo", "RG4"}, {"sucursal", "001"}, {"precio_venta", 30}}},
             {"articulos_existencias", {{"cod_articulo", "RG4"}, {"sucursal", "002"}, {"precio_venta", 30}}},
             {"cambios_costos_detalle", {{"sucursal", ""}, {"fecha_cambio", cambio}, {"cod_provedor", "PRV3"},
                                         {"cod_articulo", "RG4"}}}})
        ASSERT_EQ(test::InsertaFila(tabla, valores), "") << tabla.toStdString();
    dm->ProcesaCambioCostos("", "002", "PRV3", cambio);
    EXPECT_EQ(promocion("RG4", "002"), "P1");
    EXPECT_EQ(promocion("RG4", "001"), "");
    EXPECT_EQ(promocion("RG1", "002"), "");     // a line of branch 001's document
}

} // namespace
