// The movement writer on its own: a connection, a transaction and the
// struct, with no data module and no sale document.
#include <QDateTime>
#include <gtest/gtest.h>

#include "core/movements/CvnMovimientos.h"
#include "core/movements/CvnTransaccion.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Sql.h"
#include "support/TestDatabase.h"
#include "support/corvanta/BaseCorvanta.h"

namespace {

using movimientos::TEfectoExistencia;
using movimientos::TMovimiento;
using movimientos::TRenglonMovimiento;

const QDateTime kFecha(QDate(2024, 5, 17), QTime(10, 30, 0));

QString Texto(const QString& sql) { return test::Valor(sql).toString(); }

class EscrituraMovimiento : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        for (const char* t : {"movimientos_maestro", "movimientos_detalle",
                              "movimientos_control_recetas", "concentrador_modificados_movimientos",
                              "concentrador_modificados_articulos", "sucursales"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
        ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo like 'M%'"), "");
        ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo like 'M%'"), "");
        ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "M100"},
                                                          {"inventariable", "S"},
                                                          {"cod_cate1", "01"},
                                                          {"cod_iva", "A"},
                                                          {"modificado", "N"}}),
                  "");
        ASSERT_EQ(test::InsertaFila("articulos_existencias",
                                    {{"cod_articulo", "M100"}, {"sucursal", "001"},
                                     {"existencia", 5}, {"costo_promedio", 10},
                                     {"costo_ultima_entrada", 11}}),
                  "");
        ASSERT_TRUE(con.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()))
            << con.LastError().toStdString();
    }
    void TearDown() override { data::SetStatementFault({}); }

    // A purchase receipt: 10 of M100 at 12.00 into branch 001.
    static TMovimiento Recepcion()
    {
        TMovimiento m;
        m.sucursal = "001";
        m.tipoOpera = "E";
        m.numDocumento = 77;
        m.fechaHora = kFecha;
        m.codigoMovimiento = "REM";
        m.proveedor = "PRV01";
        m.numPedido = "P-9";
        m.total = 120;
        TRenglonMovimiento l;
        l.articulo = "M100";
        l.articuloBase = "M100";
        l.departamento = "01";
        l.cantidad = 10;
        l.precio = 12;
        l.totalNeto = 120;
        l.efecto = TEfectoExistencia::Entrada;
        m.renglones.push_back(l);
        return m;
    }

    // Writes in a transaction of the test's own, committed on success.
    bool Escribe(TMovimiento& m, QString& error, const movimientos::TOpcionesMovimiento& o = {})
    {
        movimientos::Transaccion t(con);
        return t.Inicia(error) && movimientos::EscribeMovimiento(con, m, error, o) &&
               t.Confirma(error);
    }

    // Every row of the tables the writer touches, as text.
    QString Foto()
    {
        return test::TableSnapshot(con.Database(),
                                   {"movimientos_maestro", "movimientos_detalle",
                                    "movimientos_control_recetas", "articulos_existencias",
                                    "articulos_maestro", "concentrador_modificados_movimientos",
                                    "concentrador_modificados_articulos"});
    }

    data::Connection con;
};

TEST_F(EscrituraMovimiento, AReceiptOfTenAtTwelveOntoFiveLeavesFifteen)
{
    ASSERT_EQ(test::InsertaFila("movimientos_maestro", {{"id_movimiento", 41}, {"sucursal", "001"}}),
              "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "001"},
                                               {"servidor", "srv"},
                                               {"base_datos", "bd"}}),
              "");
    movimientos::TOpcionesMovimiento o;
    o.registraMovimientos = true;
    o.sucursalMatriz = "000";
    QStringList bitacora;
    o.bitacora = [&](const QString& t) { bitacora << t; };
    TMovimiento m = Recepcion();
    QString error;
    ASSERT_TRUE(Escribe(m, error, o)) << error.toStdString();
    EXPECT_EQ(m.idMovimiento, 42);
    EXPECT_EQ(m.renglones[0].idArticulo, 1);
    EXPECT_EQ(Texto("select concat_ws('|', tipo_opera, num_documento, fecha_hora_movim, "
                    "cod_movimiento, cod_provedor, num_pedido, total_movimiento, fecha_hora_corte) "
                    "from movimientos_maestro where id_movimiento=42"),
              "E|77|2024-05-17 10:30:00|REM|PRV01|P-9|120|1899-12-30 00:00:00");
    // the line keeps the stock and costs as the receipt leaves them
    EXPECT_EQ(Texto("select concat_ws('|', id_articulo, codigo_articulo, cod_depto, "
                    "id_componente, cod_articulo_base, es_un_componente, cantidad, precio, "
                    "total_neto, existencia_articulo, costo_promedio, costo_ultima_entrada) "
                    "from movimientos_detalle where id_movimiento=42"),
              "1|M100|01|1|M100|N|10|12|120|15|10|11");
    EXPECT_EQ(Texto("select concat_ws('|', existencia, fecha_ultima_entrada, "
                    "fecha_hora_actualizacion, fecha_ultima_venta) from articulos_existencias "
                    "where cod_articulo='M100'"),
              "15|2024-05-17 10:30:00|2024-05-17 10:30:00|1900-01-01 00:00:00");
    EXPECT_EQ(Texto("select modificado from articulos_maestro where cod_articulo='M100'"), "S");
    EXPECT_EQ(Texto("select concat(sucursal,'|',id_movimiento,'|',accion_cm) from "
                    "concentrador_modificados_movimientos"),
              "001|42|A");
    EXPECT_EQ(Texto("select concat(sucursal,'|',cod_articulo,'|',accion_cm) from "
                    "concentrador_modificados_articulos"),
              "001|M100|A");
    EXPECT_TRUE(bitacora.isEmpty()) << bitacora.join('\n').toStdString();
}

// The attribute row moves the quantity when attributes are on; the
// article's row moves it times that row's pack factor either way, and a
// sale dates the last sale.
TEST_F(EscrituraMovimiento, ASaleMovesTheAttributeRowAndThePacksOfTheArticle)
{
    ASSERT_EQ(test::InsertaFila("articulos_existencias",
                                {{"cod_articulo", "M100"}, {"sucursal", "001"},
                                 {"cod_atributo1", "R"}, {"cod_atributo2", "G"},
                                 {"existencia", 4}, {"piezas_por_empaque", 6},
                                 {"costo_promedio", 20}}),
              "");
    struct Caso {
        bool atributos;
        const char* existencias;   // article row, attribute row
        const char* linea;         // existencia_articulo, existencia_atributo, costo_promedio
    } casos[] = {
        {true, "-7|2", "-7|2|20"},
        {false, "3|4", "3|4|20"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.atributos);
        ASSERT_EQ(test::Exec("update articulos_existencias set existencia=if(cod_atributo1='',5,4) "
                             "where cod_articulo='M100'"),
                  "");
        TMovimiento m = Recepcion();
        m.tipoOpera = "V";
        m.renglones[0].atributo1 = "R";
        m.renglones[0].atributo2 = "G";
        m.renglones[0].cantidad = -2;
        m.renglones[0].efecto = TEfectoExistencia::Salida;
        movimientos::TOpcionesMovimiento o;
        o.usaAtributos = c.atributos;
        QString error;
        ASSERT_TRUE(Escribe(m, error, o)) << error.toStdString();
        EXPECT_EQ(Texto("select group_concat(existencia order by cod_atributo1 separator '|') "
                        "from articulos_existencias where cod_articulo='M100'"),
                  c.existencias);
        EXPECT_EQ(Texto("select concat_ws('|', existencia_articulo, existencia_atributo, "
                        "costo_promedio) from movimientos_detalle where id_movimiento=" +
                        QString::number(m.idMovimiento)),
                  c.linea);
        EXPECT_EQ(Texto("select concat(fecha_ultima_venta) from articulos_existencias where "
                        "cod_articulo='M100' and cod_atributo1=''"),
                  "2024-05-17 10:30:00");
    }
}

TEST_F(EscrituraMovimiento, LinesAreNumberedOnAndGroupedUnderTheirLine)
{
    TMovimiento m = Recepcion();
    m.renglones[0].receta = movimientos::TRecetaRenglon{"CED1", QDate(2024, 5, 1), 9};
    TRenglonMovimiento componente;
    componente.articulo = "M100";
    componente.articuloBase = "M100";
    componente.esComponente = true;
    componente.agrupado = true;
    componente.cantidad = 3;
    componente.efecto = TEfectoExistencia::Entrada;
    // a free article that is not there is left out, with no stock
    TRenglonMovimiento gratis;
    gratis.articulo = "M999";
    gratis.agrupado = true;
    gratis.datosDelArticulo = true;
    TRenglonMovimiento departamento;
    departamento.departamento = "07";
    departamento.cantidad = 1;
    m.renglones.push_back(componente);
    m.renglones.push_back(gratis);
    m.renglones.push_back(departamento);
    TMovimiento segundo = Recepcion();
    segundo.renglones[0].efecto = TEfectoExistencia::Ninguno;
    std::vector<TMovimiento> ms{m, segundo};
    movimientos::Transaccion t(con);
    QString error;
    ASSERT_TRUE(t.Inicia(error) && movimientos::EscribeMovimientos(con, ms, error) &&
                t.Confirma(error))
        << error.toStdString();
    EXPECT_EQ(ms[0].idMovimiento, 1);
    EXPECT_EQ(ms[1].idMovimiento, 2);
    EXPECT_EQ(ms[0].renglones[2].idArticulo, 0);
    EXPECT_EQ(Texto("select group_concat(concat_ws(':', id_movimiento, id_articulo, "
                    "codigo_articulo, cod_depto, id_componente, es_un_componente) "
                    "order by id_articulo) from movimientos_detalle"),
              "1:1:M100:01:1:N,1:2:M100::1:S,1:3::07:3:N,2:4:M100:01:4:N");
    EXPECT_EQ(Texto("select concat_ws('|', id_movimiento, id_articulo, cedula_doctor, "
                    "fecha_receta, id_receta) from movimientos_control_recetas"),
              "1|1|CED1|2024-05-01 00:00:00|9");
    // the second header moves no stock: 5 + 10 + 3
    EXPECT_EQ(Texto("select existencia from articulos_existencias where cod_articulo='M100'"),
              "18");
}

// Codes the server keeps apart are two articles to the writer as well:
// each line reads and moves its own row's stock and cost ("ß" is never
// "SS"; on MariaDB "ÿ" is not "Ÿ"), while a code written in other capitals
// or with blanks after it is the same row.
TEST_F(EscrituraMovimiento, EachLineMovesTheRowTheServerTakesForItsCode)
{
    const struct {
        const char* codigo;
        double costo;
    } articulos[] = {{"Mß1", 10}, {"MSS1", 30}, {"Mÿ1", 50}, {"MŸ1", 70}};
    TMovimiento m = Recepcion();
    m.renglones.clear();
    for (const auto& a : articulos) {
        const QString codigo = QString::fromUtf8(a.codigo);
        ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", codigo}, {"inventariable", "S"},
                                                          {"cod_cate1", "01"}, {"cod_iva", "A"}}),
                  "");
        ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", codigo}, {"sucursal", "001"},
                                                              {"existencia", 5}, {"costo_promedio", a.costo}}),
                  "");
        TRenglonMovimiento l;
        l.articulo = codigo;
        l.articuloBase = codigo;
        l.departamento = "01";
        l.cantidad = 1;
        l.precio = a.costo;
        l.totalNeto = a.costo;
        l.efecto = TEfectoExistencia::Entrada;
        m.renglones.push_back(l);
    }
    // the first article again, in small letters and with a blank after it
    m.renglones.push_back(m.renglones.front());
    m.renglones.back().articulo = QString::fromUtf8("mß1 ");
    QString error;
    ASSERT_TRUE(Escribe(m, error)) << error.toStdString();
    const QString id = QString::number(m.idMovimiento);
    EXPECT_EQ(Texto("select group_concat(concat_ws(':', existencia_articulo, costo_promedio) order by id_articulo) "
                    "from movimientos_detalle where id_movimiento=" + id),
              "6:10,6:30,6:50,6:70,7:10");
    for (const auto& a : articulos)
        EXPECT_EQ(Texto("select existencia from articulos_existencias where cod_articulo='" +
                        QString::fromUtf8(a.codigo) + "'"),
                  QString::fromUtf8(a.codigo) == QString::fromUtf8("Mß1") ? "7" : "6")
            << a.codigo;
}

TEST_F(EscrituraMovimiento, AnArticleThatIsNotThereStopsTheMovement)
{
    TMovimiento m = Recepcion();
    m.renglones[0].articulo = "M404";
    const QString antes = Foto();
    QString error;
    EXPECT_FALSE(Escribe(m, error));
    EXPECT_EQ(error, "Articulo M404 no existe para actualizar");
    EXPECT_EQ(Foto(), antes);
}

TEST_F(EscrituraMovimiento, OutsideATransactionNothingIsWritten)
{
    TMovimiento m = Recepcion();
    const QString antes = Foto();
    QString error;
    EXPECT_FALSE(movimientos::EscribeMovimiento(con, m, error));
    EXPECT_TRUE(error.contains("transacción")) << error.toStdString();
    EXPECT_EQ(Foto(), antes);
}

// Whichever statement fails, the caller's rollback leaves every table as
// it was, and the error is the statement's (the id's own text when the
// numbering fails).
TEST_F(EscrituraMovimiento, EveryFailingStatementLeavesTheTablesAsTheyWere)
{
    const auto movimiento = [] {
        TMovimiento m = Recepcion();
        m.renglones[0].receta = movimientos::TRecetaRenglon{"CED1", QDate(2024, 5, 1), 9};
        TRenglonMovimiento componente = m.renglones[0];
        componente.receta.reset();
        componente.agrupado = componente.esComponente = true;
        m.renglones.push_back(componente);
        return m;
    };
    const QString antes = Foto();
    int enviadas = 0;
    {
        data::SetStatementFault(data::FailNthStatement(0, "nunca", &enviadas));
        movimientos::Transaccion t(con);
        TMovimiento m = movimiento();
        QString error;
        ASSERT_TRUE(t.Inicia(error) && movimientos::EscribeMovimiento(con, m, error))
            << error.toStdString();
        data::SetStatementFault({});
    }
    ASSERT_EQ(Foto(), antes);
    // articles and stock read, two stock updates, the modified mark, the
    // stock read again, lock, last id, header, lines, prescription
    ASSERT_EQ(enviadas, 11);
    for (int k = 1; k <= enviadas; ++k) {
        SCOPED_TRACE(k);
        TMovimiento m = movimiento();
        QString error;
        movimientos::Transaccion t(con);
        ASSERT_TRUE(t.Inicia(error)) << error.toStdString();
        data::SetStatementFault(data::FailNthStatement(k, "falla inducida"));
        EXPECT_FALSE(movimientos::EscribeMovimiento(con, m, error));
        data::SetStatementFault({});
        EXPECT_TRUE(error.contains("falla inducida") ||
                    error == "No se puede recuperar id movimiento")
            << error.toStdString();
        t.Deshace();
        ASSERT_EQ(Foto(), antes);
    }
    TMovimiento m = movimiento();
    QString error;
    ASSERT_TRUE(Escribe(m, error)) << error.toStdString();
    EXPECT_EQ(Texto("select existencia from articulos_existencias where cod_articulo='M100'"),
              "25");
}

// A change-log row that cannot be written is logged and the movement stands.
TEST_F(EscrituraMovimiento, AFailedChangeLogRowIsLoggedAndTheMovementStands)
{
    movimientos::TOpcionesMovimiento o;
    o.registraMovimientos = true;
    QStringList bitacora;
    o.bitacora = [&](const QString& t) { bitacora << t; };
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("concentrador_modificados_movimientos") ? QString("falla inducida")
                                                                    : QString();
    });
    TMovimiento m = Recepcion();
    QString error;
    ASSERT_TRUE(Escribe(m, error, o)) << error.toStdString();
    data::SetStatementFault({});
    ASSERT_EQ(bitacora.size(), 1);
    EXPECT_TRUE(bitacora[0].startsWith("falla inducida insert into "
                                       "concentrador_modificados_movimientos"))
        << bitacora[0].toStdString();
    EXPECT_EQ(Texto("select count(*) from movimientos_maestro"), "1");
}

// 12 pieces from size PZ (20) into boxes of 6 (CJ6, 1): the two attribute
// rows end at 8 and 3 and take their dates; the pieces stay in the
// article, whose row keeps its 26 and its dates, and both lines record 26.
TEST_F(EscrituraMovimiento, ATransferBetweenAttributeRowsLeavesTheArticleRowAlone)
{
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "M200"},
                                                      {"inventariable", "S"},
                                                      {"cod_cate1", "02"},
                                                      {"cod_iva", "A"}}),
              "");
    struct Fila {
        const char* atributo;
        double existencia;
        int factor;
        double costo;
    };
    for (const Fila& f : {Fila{"", 26, 1, 10}, Fila{"PZ", 20, 1, 10}, Fila{"CJ6", 1, 6, 60}})
        ASSERT_EQ(test::InsertaFila("articulos_existencias",
                                    {{"cod_articulo", "M200"}, {"sucursal", "001"},
                                     {"cod_atributo1", f.atributo}, {"existencia", f.existencia},
                                     {"piezas_por_empaque", f.factor}, {"costo_promedio", f.costo},
                                     {"costo_ultima_entrada", f.costo},
                                     {"fecha_hora_actualizacion", "2024-01-02 03:04:05"}}),
                  "");
    const auto fila = [](const char* atributo) {
        return Texto(QString("select concat_ws('|', existencia, fecha_ultima_entrada, "
                             "fecha_ultima_salida, fecha_hora_actualizacion) from "
                             "articulos_existencias where cod_articulo='M200' and "
                             "cod_atributo1='%1'")
                         .arg(atributo));
    };
    const QString articulo = fila("");
    const auto movimiento = [](const char* tipo, const char* atributo, double cantidad,
                               TEfectoExistencia efecto) {
        TMovimiento m;
        m.sucursal = "001";
        m.tipoOpera = "M";
        m.fechaHora = kFecha;
        m.codigoMovimiento = tipo;
        TRenglonMovimiento l;
        l.articulo = l.articuloBase = "M200";
        l.atributo1 = atributo;
        l.datosDelArticulo = true;
        l.cantidad = efecto == TEfectoExistencia::Entrada ? cantidad : -cantidad;
        l.cantidadExistencia = cantidad;
        l.efecto = efecto;
        m.renglones.push_back(l);
        return m;
    };
    TMovimiento salida = movimiento("STR", "PZ", 12, TEfectoExistencia::Salida);
    TMovimiento entrada = movimiento("ETR", "CJ6", 2, TEfectoExistencia::Entrada);
    movimientos::TOpcionesMovimiento o;
    o.campoFechaSalida = "fecha_ultima_salida";
    QString error;
    {
        movimientos::Transaccion t(con);
        ASSERT_TRUE(t.Inicia(error) &&
                    movimientos::EscribeTransferenciaAtributos(con, salida, entrada, error, o) &&
                    t.Confirma(error))
            << error.toStdString();
    }
    EXPECT_EQ(fila(""), articulo);
    EXPECT_EQ(fila("PZ"), "8|1900-01-01 00:00:00|2024-05-17 10:30:00|2024-01-02 03:04:05");
    EXPECT_EQ(fila("CJ6"), "3|2024-05-17 10:30:00|1900-01-01 00:00:00|2024-01-02 03:04:05");
    // cantidad, article row, attribute row, costs of the attribute row
    EXPECT_EQ(Texto("select group_concat(concat_ws('|', md.id_articulo, md.cod_atributo1, "
                    "md.cod_depto, md.cantidad, md.existencia_articulo, md.existencia_atributo, "
                    "md.costo_promedio) order by md.id_movimiento separator ' ') from "
                    "movimientos_detalle md"),
              "1|PZ|02|-12|26|8|10 1|CJ6|02|2|26|3|60");
    EXPECT_EQ(salida.idMovimiento + 1, entrada.idMovimiento);

    // a row that is not there: nothing stays after the caller's rollback
    const QString antes = Foto();
    for (const char* destino : {"XX", ""}) {
        SCOPED_TRACE(destino);
        TMovimiento s = movimiento("STR", "PZ", 1, TEfectoExistencia::Salida);
        TMovimiento e = movimiento("ETR", destino, 1, TEfectoExistencia::Entrada);
        movimientos::Transaccion t(con);
        ASSERT_TRUE(t.Inicia(error));
        EXPECT_FALSE(movimientos::EscribeTransferenciaAtributos(con, s, e, error, o));
        EXPECT_EQ(error, QString::fromUtf8("No existe el artículo M200") +
                             (*destino ? QString(" ") + destino : QString()) +
                             " en la sucursal 001");
        t.Deshace();
        EXPECT_EQ(Foto(), antes);
    }
}

} // namespace
