// A wholesaler's catalogue and the stock rows a till sells from: their
// prices and costs are written at the file's end, so a sale of one of its
// articles goes through while the file is applied, and the file stays whole
// or refused.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "exchange/CvnImportaFarmacias.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultInjection.h"
#include "support/TestDatabase.h"
#include "tests/exchange/ArnesMayoristas.h"

namespace {

using test::LineaFija;

const QString kNuevo = QStringLiteral("7501000000012");
const QString kExistente = QStringLiteral("7501000000029");

// The wholesaler's own code of each article is its bar code's last six digits.
QString Linea(const QString& barras, const char* precio)
{
    return LineaFija({{1, barras.right(6)}, {7, "A"}, {8, "ARTICULO"}, {38, precio}, {47, "000001000"}, {65, "M"},
                      {66, barras}},
                     108);
}

class ExistenciasMayorista : public test::BaseMayoristas {
protected:
    void SetUp() override
    {
        BaseMayoristas::SetUp();
        if (!dm)
            return;
        Ej("insert into categorias_definicion (cod_definicion, descripcion) values ('1', 'DEPARTAMENTO')");
        Ej("insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, cod_iva, cod_ieps) values "
           "('1', 'IA', 'IVA=16.00%', 'A', '')");
        Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + kExistente +
           "', 'JARABE', 'A', 'IA')");
        Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('" +
           kExistente + "', '001', '" + kExistente + "', 20, 5)");
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        BaseMayoristas::TearDown();
    }
    QString Importa(const QStringList& lineas)
    {
        Escribe("CAT.TXT", lineas);
        FilaFarmacias("DROGUEROS", "ALTA ARTICULOS", Ruta("CAT.TXT"));
        TfrmImportaFarmacias forma;
        forma.show();
        forma.DBGridFarmacias->setFocus();
        QTest::keyClick(forma.btnImportar, Qt::Key_Space);
        return forma.Memo1->toPlainText();
    }
};

// While the second line is applied a till sells the first line's article
// (a server that gives up a lock after 1 s): the sale goes through, and the
// file's price and the sale's stock are both there at the end.
TEST_F(ExistenciasMayorista, UnaVentaDeUnArticuloDelArchivoNoEsperaAlArchivo)
{
    if (!dm)
        return;
    data::Connection caja;
    ASSERT_TRUE(caja.Open(data::Kind::MySql,
                          "Data Source=" + test::Server().socket + ";User ID=" + test::Server().user,
                          Con().Database().databaseName()))
        << caja.LastError().toStdString();
    ASSERT_TRUE(caja.Execute("set innodb_lock_wait_timeout = 1"));
    int busquedas = 0;
    bool vendio = false, intento = false;
    QString error;
    data::SetStatementFault([&](data::Connection& c, const QString& sql) {
        if (&c == &caja || intento || !sql.startsWith("select case when e.cod_articulo") || ++busquedas != 2)
            return QString();
        intento = true;
        vendio = caja.Execute("update articulos_existencias set existencia = existencia - 1 where cod_articulo = '" +
                              kExistente + "' and sucursal = '001'");
        error = caja.LastError();
        return QString();
    });
    const QString memo = Importa({Linea(kExistente, "000001600"), Linea(kNuevo, "000001500")});
    data::SetStatementFault({});
    ASSERT_TRUE(intento);
    EXPECT_TRUE(vendio) << error.toStdString();
    EXPECT_TRUE(memo.contains("2 actualizados")) << memo.toStdString();
    EXPECT_EQ(Filas("select precio_venta, existencia from articulos_existencias where cod_articulo = '" + kExistente +
                    "'"),
              QString("16|%1").arg(vendio ? 4 : 5));
    EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo = '" + kNuevo + "'"), "15");
}

// An article twice in a file: its second line finds the price the first
// one gave, as the price-change document shows, and the last price stays.
TEST_F(ExistenciasMayorista, LaSegundaLineaDeUnArticuloVeLoQueDejoLaPrimera)
{
    if (!dm)
        return;
    const QString memo = Importa({Linea(kExistente, "000001600"), Linea(kExistente, "000001700")});
    EXPECT_TRUE(memo.contains("2 actualizados")) << memo.toStdString();
    EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo = '" + kExistente + "'"), "17");
    EXPECT_EQ(Filas("select precio_anterior, nuevo_precio_venta from cambios_costos_detalle where cod_articulo = '" +
                    kExistente + "'"),
              "16|17");
}

// The stock rows' write refused by the server refuses the file by the line
// of that row: nothing of the file stays, not even the new article of the
// line before it.
TEST_F(ExistenciasMayorista, UnaExistenciaRechazadaAlFinalRechazaElArchivoPorSuLinea)
{
    if (!dm)
        return;
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.startsWith("update articulos_existencias")
                   ? QStringLiteral("Data too long for column 'cod_promocion' at row 1 in `cvn_secreta`")
                   : QString();
    });
    const QString memo = Importa({Linea(kNuevo, "000001500"), Linea(kExistente, "000001600"), Linea(kNuevo, "000001400")});
    data::SetStatementFault({});
    EXPECT_TRUE(memo.contains("Línea 2: la base de datos rechazó el registro: un valor no cabe en su columna"))
        << memo.toStdString();
    EXPECT_TRUE(memo.contains("Archivo " + Ruta("CAT.TXT") + " rechazado: no se aplicó ninguna línea"))
        << memo.toStdString();
    EXPECT_FALSE(memo.contains("cvn_secreta")) << memo.toStdString();
    EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo = '" + kNuevo + "'"), "0");
    EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo = '" + kExistente + "'"), "20");
}

} // namespace
