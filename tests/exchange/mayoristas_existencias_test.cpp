// A wholesaler's catalogue and the stock rows a till sells from: their
// prices and costs are written at the file's end, so a sale of one of its
// articles goes through while the file is applied, and the file stays whole
// or refused.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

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

// A till's sale as the till writes it on its own connection (a server that
// gives up a lock after 1 s): the stock row, then the article marked
// changed for the next export, committed; empty, or why it failed.
QString VentaDeCaja(data::Connection& caja, const QString& articulo)
{
    const bool ok = caja.BeginTrans()
                    && caja.Execute("update articulos_existencias set existencia = existencia - 1 where cod_articulo = '"
                                    + articulo + "' and sucursal = '001'")
                    && caja.Execute("update articulos_maestro set modificado = 'S' where cod_articulo = '" + articulo
                                    + "'")
                    && caja.CommitTrans();
    const QString error = ok ? QString() : caja.LastError() + QStringLiteral(" ");
    if (!ok && caja.InTransaction())
        caja.RollbackTrans();
    return error;
}

// While the second line is applied a till sells the first line's article,
// marking its master row as a till does: it goes through, and the file's
// description and price and the sale's stock are all there at the end.
TEST_F(ExistenciasMayorista, UnaCajaMarcaElMaestroDeUnArticuloDelArchivoSinEsperarlo)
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
    QString error = QStringLiteral("<sin venta>");
    data::SetStatementFault([&](data::Connection& c, const QString& sql) {
        if (&c != &caja && sql.startsWith("select case when e.cod_articulo") && ++busquedas == 2)
            error = VentaDeCaja(caja, kExistente);
        return QString();
    });
    const QString memo = Importa({Linea(kExistente, "000001600"), Linea(kNuevo, "000001500")});
    data::SetStatementFault({});
    EXPECT_EQ(error, "");
    EXPECT_TRUE(memo.contains("2 actualizados")) << memo.toStdString();
    EXPECT_EQ(Filas("select m.descripcion_corta, m.modificado, e.precio_venta, e.existencia from articulos_maestro m "
                    "join articulos_existencias e on e.cod_articulo = m.cod_articulo where m.cod_articulo = '" +
                    kExistente + "'"),
              "ARTICULO|S|16|4");
}

// A till that holds a stock row of the file's article when the file's end
// writes the stock rows: the file waits for the sale, and the sale, marking
// the article's master row, does not wait for the file (its master rows are
// written after its stock rows, the till's own order): no deadlock.
TEST_F(ExistenciasMayorista, ElFinalDelArchivoYUnaVentaNoSeEsperanEntreSi)
{
    if (!dm)
        return;
    const QString base = Con().Database().databaseName();
    std::mutex m;
    std::condition_variable cv;
    bool tomada = false;
    QString error = QStringLiteral("<sin venta>");
    std::thread hilo;
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        if (!sql.startsWith("update articulos_existencias ae") || hilo.joinable())
            return QString();
        // the till takes the stock row on its own thread and connection,
        // then marks the master row once the file waits for that row
        hilo = std::thread([&] {
            data::Connection caja;
            QString e;
            if (!caja.Open(data::Kind::MySql,
                           "Data Source=" + test::Server().socket + ";User ID=" + test::Server().user, base)
                || !caja.Execute("set innodb_lock_wait_timeout = 5") || !caja.BeginTrans()
                || !caja.Execute("update articulos_existencias set existencia = existencia - 1 where cod_articulo = '" +
                                 kExistente + "' and sucursal = '001'"))
                e = caja.LastError() + QStringLiteral(" ");
            {
                std::lock_guard l(m);
                tomada = true;
            }
            cv.notify_one();
            if (e.isEmpty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                if (!caja.Execute("update articulos_maestro set modificado = 'S' where cod_articulo = '" + kExistente +
                                  "'")
                    || !caja.CommitTrans())
                    e = caja.LastError() + QStringLiteral(" ");
            }
            if (caja.InTransaction())
                caja.RollbackTrans();
            std::lock_guard l(m);
            error = e;
        });
        std::unique_lock l(m);
        cv.wait(l, [&] { return tomada; });
        return QString();
    });
    const QString memo = Importa({Linea(kExistente, "000001600"), Linea(kNuevo, "000001500")});
    data::SetStatementFault({});
    ASSERT_TRUE(hilo.joinable());
    hilo.join();
    EXPECT_EQ(error, "");
    EXPECT_TRUE(memo.contains("2 actualizados")) << memo.toStdString();
    EXPECT_EQ(Filas("select m.descripcion_corta, m.modificado, e.precio_venta, e.existencia from articulos_maestro m "
                    "join articulos_existencias e on e.cod_articulo = m.cod_articulo where m.cod_articulo = '" +
                    kExistente + "'"),
              "ARTICULO|S|16|4");
}

// A line in the middle of a file that the server refuses, at the line or
// at the file's end where the rows a till writes go: the memo names it and
// nothing of the file is written, neither the lines before it nor after.
TEST_F(ExistenciasMayorista, UnaLineaRechazadaEnMedioNoEscribeNada)
{
    if (!dm)
        return;
    const QString kOtro = QStringLiteral("7501000000036");
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + kOtro +
       "', 'OTRO', 'A', 'IA')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('" +
       kOtro + "', '001', '" + kOtro + "', 30, 2)");
    const QStringList tablas{"articulos_maestro", "articulos_existencias", "provedores_costos", "categorias_maestro",
                             "cambios_costos_maestro", "cambios_costos_detalle", "impuestos"};
    const QString antes = test::TableSnapshot(Con().Database(), tablas);
    struct Caso {
        const char* caso;
        std::function<bool(const QString& sql, int& vistas)> rechaza;
    };
    const Caso casos[] = {
        {"su costo de proveedor",
         [](const QString& sql, int& vistas) {
             return sql.startsWith("insert") && sql.contains("provedores_costos") && ++vistas == 2;
         }},
        // the batch first, then the middle line's row alone
        {"su artículo al final",
         [](const QString& sql, int& vistas) {
             return (sql.startsWith("insert into cvn_maestros_archivo"))
                    || (sql.startsWith("update articulos_maestro set") && ++vistas == 2);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        int vistas = 0;
        data::SetStatementFault([&](data::Connection&, const QString& sql) {
            return c.rechaza(sql, vistas)
                       ? QStringLiteral("Data too long for column 'descripcion_corta' at row 1 in `cvn_secreta`")
                       : QString();
        });
        const QString memo =
            Importa({Linea(kExistente, "000001600"), Linea(kOtro, "000001700"), Linea(kNuevo, "000001500")});
        data::SetStatementFault({});
        EXPECT_TRUE(memo.contains("Línea 2: la base de datos rechazó el registro: un valor no cabe en su columna "
                                  "descripcion_corta"))
            << memo.toStdString();
        EXPECT_TRUE(memo.contains("Archivo " + Ruta("CAT.TXT") + " rechazado: no se aplicó ninguna línea"))
            << memo.toStdString();
        EXPECT_FALSE(memo.contains("Termina")) << memo.toStdString();
        EXPECT_EQ(test::TableSnapshot(Con().Database(), tablas), antes);
    }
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

// Codes the server keeps apart keep their own prices and journal lines,
// whatever Qt's capitals make of them ("ÿ1" and "Ÿ1" on MariaDB, "ß1" and
// "SS1" everywhere): each article takes its own line's price, and the
// journal shows each one's own previous price.
TEST_F(ExistenciasMayorista, CodigosQueLaBaseDistingueGuardanCadaUnoSuPrecio)
{
    if (!dm)
        return;
    const struct {
        const char* codigo;
        const char* barras;
        const char* precio;
        const char* guardado;
    } articulos[] = {{"ÿ1", "7501000000043", "000001100", "11"},
                     {"Ÿ1", "7501000000050", "000001200", "12"},
                     {"ß1", "7501000000067", "000001300", "13"},
                     {"SS1", "7501000000074", "000001400", "14"}};
    QStringList lineas;
    for (const auto& a : articulos) {
        const QString codigo = QString::fromUtf8(a.codigo);
        Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + codigo +
           "', 'JARABE', 'A', 'IA')");
        Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('" +
           codigo + "', '001', '" + a.barras + "', 20, 5)");
        lineas << Linea(a.barras, a.precio);
    }
    const QString memo = Importa(lineas);
    EXPECT_TRUE(memo.contains("4 actualizados")) << memo.toStdString();
    for (const auto& a : articulos) {
        const QString codigo = QString::fromUtf8(a.codigo);
        SCOPED_TRACE(a.codigo);
        EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo = '" + codigo + "'"),
                  a.guardado);
        EXPECT_EQ(Filas("select precio_anterior, nuevo_precio_venta from cambios_costos_detalle where cod_articulo = "
                        "'" + codigo + "'"),
                  QString("20|") + a.guardado);
    }
}

// An article without a tax twice in a file, its lines with different tax
// marks: the second line finds the tax and department the first one gave
// (not yet written) and keeps them, as an article with a tax does.
TEST_F(ExistenciasMayorista, LaSegundaLineaDeUnArticuloVeLaClasificacionDeLaPrimera)
{
    if (!dm)
        return;
    const QString kOtro = QStringLiteral("7501000000036");
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + kOtro +
       "', 'OTRO', '', '')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('" +
       kOtro + "', '001', '" + kOtro + "', 30, 2)");
    QString exenta = Linea(kOtro, "000001700");
    exenta[6] = QLatin1Char('X');   // IVA 0
    const QString memo = Importa({Linea(kOtro, "000001600"), exenta});
    EXPECT_TRUE(memo.contains("2 actualizados")) << memo.toStdString();
    EXPECT_EQ(Filas("select cod_iva, cod_cate1 from articulos_maestro where cod_articulo = '" + kOtro + "'"), "A|IA");
    EXPECT_EQ(V("select count(*) from categorias_maestro where cod_categoria = 'IB'"), "0");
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
