// A catalogue's writes many at a time: the price journal's lines of a block
// in one statement, the updates of the rows found here in one statement per
// table (those a till's sale writes at the file's end, just before its
// commit), each writing the columns it changes. What is stored, the memo and
// the journal are what row-by-row statements gave, a batch the server
// refuses is written row by row so that the refused row names its line, and
// a till selling one of the file's articles meanwhile does not wait for it.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "exchange/CvnImporta.h"
#include "platform/data/FaultInjection.h"
#include "support/TestDatabase.h"
#include "tests/exchange/ArnesImporta.h"

namespace {

using test::Fila;

class Lotes : public test::ImportaBaseTest {
protected:
    void TearDown() override
    {
        data::SetStatementFault({});
        ExportaTest::TearDown();
    }
    bool Usa(const QString& sufijo) { return !CreaBase(sufijo, "001", "001").isEmpty(); }

    static QString Codigo(int i) { return QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')); }
    static Fila Maestro(int i)
    {
        return {{"cod_articulo", Codigo(i)}, {"descripcion_corta", "ART " + QString::number(i)},
                {"descripcion_larga", "ARTICULO " + QString::number(i)}, {"cobro_minimo", "1.5"},
                {"cod_cate1", "D1"}, {"inventariable", "S"}};
    }
    static Fila Existencia(int i)
    {
        return {{"cod_articulo", Codigo(i)}, {"sucursal", "001"}, {"precio_venta", QString::number(10 + i)},
                {"costo_promedio", "4.25"}, {"fecha_ultima_entrada", "2024/03/01 10:00:00"}};
    }
    static QList<QPair<QString, Fila>> Filas(Fila (*fila)(int), int n)
    {
        QList<QPair<QString, Fila>> filas;
        for (int i = 1; i <= n; ++i)
            filas.append({"A", fila(i)});
        return filas;
    }
    // The catalogue of 30 articles, the description of one in three and the
    // price of one in two changed from what Filas gives.
    QString Cambiado()
    {
        auto maestro = Filas(&Maestro, 30);
        auto existencias = Filas(&Existencia, 30);
        for (int i = 0; i < 30; i += 3)
            maestro[i].second["descripcion_corta"] = "NUEVA " + QString::number(i + 1);
        for (int i = 0; i < 30; i += 2)
            existencias[i].second["precio_venta"] = QString::number(50 + i);
        return Bloque("articulos_maestro", maestro) + Bloque("articulos_existencias", existencias);
    }
    QString Base() { return Bloque("articulos_maestro", Filas(&Maestro, 30)) + Bloque("articulos_existencias", Filas(&Existencia, 30)); }
    // The file imported, the statements it sent (upper case) kept.
    bool Importa(const QString& texto, QStringList* sentencias = nullptr, data::StatementFault falla = {})
    {
        salida.lineas.clear();
        data::SetStatementFault([sentencias, falla](data::Connection& con, const QString& sql) {
            if (sentencias)
                *sentencias << sql.simplified().toUpper();
            return falla ? falla(con, sql) : QString();
        });
        const bool ok = ImportaArticulos(Escribe("Articulos.txt", texto), false);
        data::SetStatementFault({});
        return ok;
    }
    static int Cuenta(const QStringList& sentencias, const QString& patron)
    {
        return int(sentencias.filter(QRegularExpression(patron)).size());
    }
    // the journal's key is the minute of its run: its lines are compared without it
    const QStringList tablas{"articulos_maestro", "articulos_existencias"};
    QStringList Memo() const { return salida.lineas.filter(QRegularExpression("^(?!Pulse F2)")); }
    QString Diario()
    {
        return V("select group_concat(concat(cod_articulo, ':', precio_anterior, '>', nuevo_precio) order by "
                 "cod_articulo) from importacion_cambios_precios_detalle");
    }
};

// A block's changed prices make one statement of journal lines, and the
// rows found here changed make one update per table; what is stored, the
// memo and the journal are those of the same file written row by row (the
// batches refused by the server, so that each row goes on its own).
TEST_F(Lotes, LosCambiosEnUnaSentenciaComoRenglonPorRenglon)
{
    if (!dm || !Usa("lotes"))
        return;
    ASSERT_TRUE(Importa(Base())) << salida.Texto().toStdString();
    const QString antes = Foto(tablas);
    Ej("delete from importacion_cambios_precios_detalle");

    QStringList sentencias;
    ASSERT_TRUE(Importa(Cambiado(), &sentencias)) << salida.Texto().toStdString();
    const QString porLotes = Foto(tablas);
    const QString diario = Diario();
    const QStringList memo = Memo();
    EXPECT_EQ(Cuenta(sentencias, "^INSERT INTO IMPORTACION_CAMBIOS_PRECIOS_DETALLE"), 1);
    EXPECT_EQ(Cuenta(sentencias, "^UPDATE.* ARTICULOS_MAESTRO"), 1);
    EXPECT_EQ(Cuenta(sentencias, "^UPDATE.* ARTICULOS_EXISTENCIAS"), 1);
    EXPECT_TRUE(memo.contains("30 registros procesados de articulos_maestro, 10 guardados, 20 sin cambio"))
        << salida.Texto().toStdString();
    EXPECT_TRUE(memo.contains("30 registros procesados de articulos_existencias, 15 guardados, 15 sin cambio"))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select concat(descripcion_corta, '|', descripcion_larga) from articulos_maestro where cod_articulo='C04'"),
              "NUEVA 4|ARTICULO 4");
    EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo='C03'"), "52");
    EXPECT_TRUE(Diario().startsWith("C01:11>50,C03:13>52,C05:15>54")) << Diario().toStdString();

    // the same from the same start, every batch refused: row by row
    Ej("delete from importacion_cambios_precios_detalle");
    Ej("delete from importacion_cambios_precios_maestro");
    ASSERT_TRUE(Importa(Base())) << salida.Texto().toStdString();
    ASSERT_EQ(Foto(tablas), antes);
    Ej("delete from importacion_cambios_precios_detalle");
    sentencias.clear();
    ASSERT_TRUE(Importa(Cambiado(), &sentencias, [](data::Connection&, const QString& sql) {
        const QString s = sql.simplified().toUpper();
        return s.startsWith("UPDATE CVN_ACTUALIZACIONES") || (s.startsWith("INSERT INTO IMPORTACION_CAMBIOS_PRECIOS_DETALLE") && s.contains("), ("))
                   ? QStringLiteral("rechazado")
                   : QString();
    })) << salida.Texto().toStdString();
    EXPECT_EQ(Cuenta(sentencias, "^INSERT INTO IMPORTACION_CAMBIOS_PRECIOS_DETALLE"), 1 + 15);
    EXPECT_EQ(Cuenta(sentencias, "^UPDATE ARTICULOS_MAESTRO"), 10);
    EXPECT_EQ(Foto(tablas), porLotes);
    EXPECT_EQ(Diario(), diario);
    EXPECT_EQ(Memo(), memo);
}

// A batch the server refuses is written row by row: the row it refuses
// names its line and the file is refused whole, the journal and the first
// block's rows with it.
TEST_F(Lotes, UnLoteRechazadoNombraLaLineaDeSuRenglon)
{
    if (!dm || !Usa("rechazo"))
        return;
    ASSERT_TRUE(Importa(Base())) << salida.Texto().toStdString();
    const QString antes = Foto(tablas);
    struct Caso {
        const char* rechaza;   // the row's statement the server refuses
        const char* linea;
    } casos[] = {
        // C07 is the 7th row of the first block: line 9
        {"UPDATE ARTICULOS_MAESTRO SET DESCRIPCION_CORTA = 'NUEVA 7' WHERE COD_ARTICULO = 'C07'", "Línea 9: "},
        // C05 of the second block: 30 rows, its end, its table and header lines before it
        {"UPDATE ARTICULOS_EXISTENCIAS SET PRECIO_VENTA = 54 WHERE COD_ARTICULO = 'C05'", "Línea 40: "},
        {"INSERT INTO IMPORTACION_CAMBIOS_PRECIOS_DETALLE VALUES ('", "Línea 36: "},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.rechaza);
        const QString rechaza = QString::fromUtf8(caso.rechaza);
        EXPECT_FALSE(Importa(Cambiado(), nullptr, [rechaza](data::Connection&, const QString& sql) {
            const QString s = sql.simplified().toUpper();
            if (s.startsWith("UPDATE CVN_ACTUALIZACIONES")
                || (s.startsWith("INSERT INTO IMPORTACION_CAMBIOS_PRECIOS_DETALLE") && s.contains("), (")))
                return QStringLiteral("rechazado");
            return s.startsWith(rechaza) ? QStringLiteral("Data too long for column 'x' at row 1") : QString();
        }));
        EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(caso.linea) + "la base de datos rechazó el registro"))
            << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), antes);
        EXPECT_EQ(V("select count(*) from importacion_cambios_precios_detalle where nuevo_precio >= 50"), "0");
    }
}

// The same file again writes nothing: each row of the articles is read back
// once, its stored values as one text, and matched as before;
// the memo counts every row unchanged. A stored value that holds the
// separator of that text, one with blanks at its end and a changed row in
// the middle of the block are told changed and written, and those alone.
TEST_F(Lotes, ElMismoArchivoOtraVezNoEscribeNada)
{
    if (!dm || !Usa("igual"))
        return;
    ASSERT_TRUE(Importa(Base())) << salida.Texto().toStdString();
    const QString antes = Foto(tablas);
    Ej("delete from importacion_cambios_precios_detalle");
    QStringList sentencias;
    ASSERT_TRUE(Importa(Base(), &sentencias)) << salida.Texto().toStdString();
    EXPECT_EQ(Foto(tablas), antes);
    EXPECT_EQ(Cuenta(sentencias, "^(INSERT|UPDATE|DELETE|REPLACE|LOAD)"), 0) << sentencias.join("\n").toStdString();
    EXPECT_EQ(Cuenta(sentencias, "^SELECT COD_ARTICULO, CONCAT_WS\\(.* FROM ARTICULOS_MAESTRO WHERE"), 1);
    EXPECT_TRUE(Memo().contains("30 registros procesados de articulos_maestro, 0 guardados, 30 sin cambio"))
        << salida.Texto().toStdString();
    EXPECT_TRUE(Memo().contains("30 registros procesados de articulos_existencias, 0 guardados, 30 sin cambio"))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select count(*) from importacion_cambios_precios_detalle"), "0");

    Ej("update articulos_maestro set descripcion_larga = concat('ARTICULO', char(31), '4') where cod_articulo = 'C04'");
    Ej("update articulos_maestro set descripcion_corta = 'ART 9  ' where cod_articulo = 'C09'");
    auto maestro = Filas(&Maestro, 30);
    maestro[14].second["descripcion_corta"] = "NUEVA 15";
    sentencias.clear();
    ASSERT_TRUE(Importa(Bloque("articulos_maestro", maestro) + Bloque("articulos_existencias", Filas(&Existencia, 30)),
                        &sentencias))
        << salida.Texto().toStdString();
    EXPECT_TRUE(Memo().contains("30 registros procesados de articulos_maestro, 3 guardados, 27 sin cambio"))
        << salida.Texto().toStdString();
    EXPECT_TRUE(Memo().contains("30 registros procesados de articulos_existencias, 0 guardados, 30 sin cambio"))
        << salida.Texto().toStdString();
    // the row whose text did not part is read again on its own
    EXPECT_EQ(Cuenta(sentencias, "^SELECT COD_ARTICULO, CONCAT\\(.* FROM ARTICULOS_MAESTRO WHERE COD_ARTICULO IN \\('C04'\\)"), 1)
        << sentencias.join("\n").toStdString();
    EXPECT_EQ(V("select group_concat(concat(cod_articulo, '=', descripcion_corta, '/', descripcion_larga) order by "
                "cod_articulo) from articulos_maestro where cod_articulo in ('C04', 'C09', 'C15')"),
              "C04=ART 4/ARTICULO 4,C09=ART 9/ARTICULO 9,C15=NUEVA 15/ARTICULO 15");
    // each writes the one column it changes
    const QStringList temporales = sentencias.filter(QRegularExpression("^INSERT INTO CVN_ACTUALIZACIONES"));
    EXPECT_EQ(V("select count(*) from articulos_maestro where descripcion_corta like 'ART %' or "
                "descripcion_corta like 'NUEVA %'"),
              "30");
    EXPECT_EQ(Cuenta(sentencias, "^UPDATE ARTICULOS_MAESTRO SET DESCRIPCION_LARGA = 'ARTICULO 4' WHERE"), 1)
        << sentencias.join("\n").toStdString();
    EXPECT_TRUE(temporales.isEmpty()) << temporales.join("\n").toStdString();
}

// A batch of rows of a one-column key is read as one range of its index:
// the rows of the file the range holds are matched there, those it does not
// (new codes, a code in other letters' case, rows out of the file's order)
// by one list; rows stored within the range that the file does not bring
// stay as they are.
TEST_F(Lotes, UnLoteSeBuscaPorRangoDeLlave)
{
    if (!dm || !Usa("rango"))
        return;
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) select concat('K', lpad(seq, 3, '0')), "
       "concat('GUARDADO ', seq) from seq_1_to_120");
    QList<QPair<QString, Fila>> filas;
    for (int i = 1; i <= 100; ++i) {
        if (i % 10 == 0)
            continue;   // stored, not in the file
        const QString codigo = i == 7 ? QStringLiteral("k007") : QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
        filas.append({"A", {{"cod_articulo", codigo}, {"descripcion_corta", "ARCHIVO " + QString::number(i)}}});
        if (i % 25 == 3)   // a new code between stored ones
            filas.append({"A", {{"cod_articulo", QStringLiteral("K%1A").arg(i, 3, 10, QLatin1Char('0'))},
                                {"descripcion_corta", "NUEVO " + QString::number(i)}}});
    }
    filas.move(5, 60);   // one row out of order
    QStringList sentencias;
    ASSERT_TRUE(Importa(Bloque("articulos_maestro", filas), &sentencias)) << salida.Texto().toStdString();
    const QStringList lecturas = sentencias.filter(QRegularExpression("^SELECT COD_ARTICULO.* FROM ARTICULOS_MAESTRO WHERE"));
    ASSERT_EQ(lecturas.size(), 2) << lecturas.join("\n").toStdString();
    EXPECT_TRUE(lecturas[0].contains("WHERE COD_ARTICULO >= 'K001' AND COD_ARTICULO <= 'K099' ORDER BY"))
        << lecturas[0].toStdString();
    EXPECT_TRUE(lecturas[1].contains(" IN ('K003A', 'K028A', 'K053A', 'K078A')")) << lecturas[1].toStdString();
    EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo like 'K%'"), "124");
    EXPECT_EQ(V("select count(*) from articulos_maestro where descripcion_corta like 'ARCHIVO %'"), "90");
    EXPECT_EQ(V("select concat(cod_articulo, '|', descripcion_corta) from articulos_maestro where cod_articulo = 'K007'"),
              "k007|ARCHIVO 7");
    EXPECT_EQ(V("select group_concat(descripcion_corta order by cod_articulo) from articulos_maestro where "
                "cod_articulo in ('K010', 'K053A', 'K110')"),
              "GUARDADO 10,NUEVO 53,GUARDADO 110");
    EXPECT_TRUE(salida.lineas.contains("94 registros procesados de articulos_maestro, 94 guardados"))
        << salida.Texto().toStdString();
}

// Into an empty table a batch's rows are new without a look-up, but for a
// key an earlier batch of the block brought (the same code again, or in
// other letters' case), which is looked up and updated as ever (the code
// as the file writes it).
TEST_F(Lotes, UnaTablaVaciaNoBuscaLoQueNingunLoteTrajo)
{
    if (!dm || !Usa("vacia"))
        return;
    Ej("delete from articulos_existencias");
    Ej("delete from articulos_maestro");
    const auto codigo = [](int i) { return QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')); };
    QList<QPair<QString, Fila>> filas;
    for (int i = 1; i <= 2100; ++i)
        filas.append({"A", {{"cod_articulo", codigo(i)}, {"descripcion_corta", "ART " + QString::number(i)}}});
    // past the first batch of 2,000 rows
    filas.append({"A", {{"cod_articulo", codigo(5)}, {"descripcion_corta", "OTRA VEZ 5"}}});
    filas.append({"A", {{"cod_articulo", "e0007"}, {"descripcion_corta", "OTRA VEZ 7"}}});
    QStringList sentencias;
    ASSERT_TRUE(Importa(Bloque("articulos_maestro", filas), &sentencias)) << salida.Texto().toStdString();
    const QStringList lecturas = sentencias.filter(QRegularExpression("^SELECT COD_ARTICULO.* FROM ARTICULOS_MAESTRO WHERE"));
    ASSERT_EQ(lecturas.size(), 1) << lecturas.join("\n").left(2000).toStdString();
    EXPECT_TRUE(lecturas[0].contains(" WHERE COD_ARTICULO IN ('E0005', 'E0007')")) << lecturas[0].toStdString();
    EXPECT_EQ(V("select count(*) from articulos_maestro"), "2100");
    EXPECT_EQ(V("select group_concat(concat(cod_articulo, '=', descripcion_corta) order by cod_articulo) from "
                "articulos_maestro where cod_articulo in ('E0005', 'E0006', 'E0007', 'E2100')"),
              "E0005=OTRA VEZ 5,E0006=ART 6,e0007=OTRA VEZ 7,E2100=ART 2100");
    EXPECT_TRUE(salida.lineas.contains("2102 registros procesados de articulos_maestro, 2102 guardados"))
        << salida.Texto().right(2000).toStdString();
}

// While the file is read a till sells an article whose description and
// price the file changes (a second connection that gives up a lock after
// 1 s): the sale goes through, and the file's description and price, the
// sale's stock and its mark of the article changed are all there at the end.
TEST_F(Lotes, UnaVentaDeUnArticuloDelArchivoNoEsperaAlArchivo)
{
    if (!dm || !Usa("venta"))
        return;
    ASSERT_TRUE(Importa(Base())) << salida.Texto().toStdString();
    Ej("update articulos_existencias set existencia = 5");
    data::Connection caja;
    ASSERT_TRUE(caja.Open(data::Kind::MySql, "Data Source=" + test::Server().socket + ";User ID=" + test::Server().user,
                          Con().Database().databaseName()))
        << caja.LastError().toStdString();
    ASSERT_TRUE(caja.Execute("set innodb_lock_wait_timeout = 1"));
    bool intento = false, vendio = false;
    QString error;
    const QString texto = Cambiado() + Bloque("articulos_series", {{"A", {{"cod_articulo", "C01"}, {"numero_serie", "S1"}}}});
    const bool ok = Importa(texto, nullptr, [&](data::Connection& c, const QString& sql) {
        // the file's third block: both of C01's rows are behind
        if (&c == &caja || intento || !sql.contains("articulos_series", Qt::CaseInsensitive))
            return QString();
        intento = true;
        vendio = caja.BeginTrans()
                 && caja.Execute("update articulos_existencias set existencia = existencia - 1 where cod_articulo = 'C01' "
                                 "and sucursal = '001'")
                 && caja.Execute("update articulos_maestro set modificado = 'S' where cod_articulo in ('C01')")
                 && caja.CommitTrans();
        error = caja.LastError();
        if (caja.InTransaction())
            caja.RollbackTrans();
        return QString();
    });
    ASSERT_TRUE(ok) << salida.Texto().toStdString();
    ASSERT_TRUE(intento);
    EXPECT_TRUE(vendio) << error.toStdString();
    EXPECT_EQ(V("select concat(m.descripcion_corta, '|', m.modificado, '|', e.precio_venta, '|', e.existencia) from "
                "articulos_maestro m join articulos_existencias e on e.cod_articulo = m.cod_articulo "
                "where m.cod_articulo = 'C01'"),
              "NUEVA 1|S|50|4");
}

} // namespace
