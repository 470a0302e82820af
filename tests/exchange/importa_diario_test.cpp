// A branch's daily import: the head office's catalogue again over the rows
// it wrote. A row the file brings as it is stored is not written again, a
// value that differs in any way is, and the stock rows are read ahead
// rather than looked up row by row; what is stored, the memo and the price
// journal stay what writing every row gave.
#include <QRegularExpression>
#include <ctime>
#include <cmath>
#include <gtest/gtest.h>

#include "core/util/CvnTiposDirectorios.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportaInterno.h"
#include "platform/data/FaultInjection.h"
#include "tests/exchange/ArnesImporta.h"

namespace {

using test::Fila;

const QString kExcepcion = importa::kExcepcionCategoria;

class Diario : public test::ImportaBaseTest {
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
                {"dias_entrega", "7"}, {"inventariable", "S"}};
    }
    static Fila Existencia(int i)
    {
        return {{"cod_articulo", Codigo(i)}, {"sucursal", "001"}, {"precio_venta", QString::number(10 + i)},
                {"costo_promedio", "4.25"}, {"existencia", "5"}, {"fecha_ultima_entrada", "2024/03/01 10:00:00"}};
    }
    QList<QPair<QString, Fila>> Filas(Fila (*fila)(int), int n)
    {
        QList<QPair<QString, Fila>> filas;
        for (int i = 1; i <= n; ++i)
            filas.append({"A", fila(i)});
        return filas;
    }
    // The file imported, the statements it sent (upper case) kept.
    bool Importa(const QString& texto, QStringList* sentencias = nullptr)
    {
        salida.lineas.clear();
        if (sentencias)
            data::SetStatementFault([sentencias](data::Connection&, const QString& sql) {
                *sentencias << sql.simplified().toUpper();
                return QString();
            });
        const bool ok = ImportaArticulos(Escribe("Articulos.txt", texto), false);
        data::SetStatementFault({});
        return ok;
    }
    static int Cuenta(const QStringList& sentencias, const QString& inicio, const QString& tabla)
    {
        int n = 0;
        for (const QString& s : sentencias)
            n += s.startsWith(inicio) && s.contains(tabla) ? 1 : 0;
        return n;
    }
    QStringList Cuentas() const
    {
        return salida.lineas.filter(QRegularExpression("registros (procesados|actualizados)"));
    }
};

// A file's date is read by hand in the forms the exchange writes, and by
// Qt's parser in every form it took before: both give what the parser
// alone gave, over every day of three years and texts near those forms.
TEST(FechaTexto, LeeLoQueElAnalizadorDeQtLeia)
{
    auto qt = [](const QString& t) {
        for (const char* f : {"yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd H:mm:ss", "yyyy/MM/dd HH:mm", "yyyy/MM/dd",
                              "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"}) {
            const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
            if (d.isValid())
                return d;
        }
        const QTime h = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        return h.isValid() ? QDateTime(QDate(1899, 12, 30), h) : QDateTime();
    };
    QStringList textos;
    for (QDate d(2024, 1, 1); d <= QDate(2026, 12, 31); d = d.addDays(1)) {
        const QTime t(d.day() % 24, d.month() * 4, d.dayOfYear() % 60);
        for (const char* f : {"yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd HH:mm", "yyyy/MM/dd", "yyyy-MM-dd HH:mm:ss",
                              "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"})
            textos << QDateTime(d, t).toString(QLatin1String(f));
    }
    textos << "2024/02/30" << "2023/02/29 10:00:00" << "2024/13/01" << "2024/00/10" << "2024/01/32 00:00"
           << "2024/01/05 24:00:00" << "2024/01/05 23:60:00" << "2024/01/05 23:59:60" << "2024/1/5"
           << "2024/01/05 9:07:03" << "2024/01/05 09:07" << "2024-01-05 09:07" << "2024/01/05T09:07:03"
           << "2024-01-05T09:07" << "2024/01-05" << "2024-01/05" << " 2024/01/05" << "2024/01/05 " << "2024/01/0x"
           << "+024/01/05" << "0001/01/01" << "9999/12/31 23:59:59" << "10:20:30" << "25:00:00" << "" << "fecha"
           << "2024/01/05  09:07:03" << "2024/01/05 09:07:03.5" << "２０２４/01/05";
    for (const QString& t : textos) {
        const QDateTime esperada = qt(t);
        EXPECT_EQ(importa::FechaTexto(t), esperada) << qPrintable(t);
        QDate fecha;
        QTime hora;
        EXPECT_EQ(importa::FechaPartes(t, fecha, hora), esperada.isValid()) << qPrintable(t);
        if (esperada.isValid()) {
            EXPECT_EQ(fecha, esperada.date()) << qPrintable(t);
            EXPECT_EQ(hora, esperada.time()) << qPrintable(t);
        }
    }
}

// A date told valid without making its instant is one FechaTexto reads
// valid, in zones whose clocks change: a skipped hour, a skipped half hour,
// a change at midnight and a day that was skipped whole.
TEST(FechaTexto, LaFechaExactaValidaLoEsEnLaHoraLocal)
{
    const QByteArray antes = qgetenv("TZ");
    int validas = 0, saltadas = 0;
    for (const char* zona : {"America/New_York", "Australia/Lord_Howe", "America/Santiago", "Pacific/Apia"}) {
        qputenv("TZ", zona);
        tzset();
        QHash<qint64, bool> dias;
        for (QDate d(2010, 1, 1); d <= QDate(2012, 12, 31); d = d.addDays(1))
            for (int m = 0; m < 24 * 60; m += 30) {
                const QString t = QDateTime(d, QTime(m / 60, m % 60), Qt::UTC).toString("yyyy/MM/dd HH:mm:ss");
                const bool valida = importa::FechaTexto(t).isValid();
                if (importa::FechaExactaValida(dias, t)) {
                    EXPECT_TRUE(valida) << zona << " " << qPrintable(t);
                    ++validas;
                } else
                    saltadas += valida ? 0 : 1;
            }
    }
    if (antes.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", antes);
    tzset();
    // the zones do skip times, and most days are told without the instant
    EXPECT_GT(saltadas, 0);
    EXPECT_GT(validas, 4 * 1000 * 48);
}

// A file's figure is read by hand where it is plain, by Qt where it is long
// or out of range: always Qt's value, and refused where Qt refused it.
TEST(NumeroEstricto, LeeLoQueQtLeia)
{
    QStringList textos{"0", "-0", "+0", "1.5", "+1.50", "-12.345", ".5", "5.", "007", "0.1", "0.30000000000000004",
                       "123456789012345678901234567890", "9007199254740993", "1.7976931348623157",
                       "179769313486231570000000000000000000000000000000000000000000000000000000000000000000000000"
                       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
                       "0." + QString(400, QLatin1Char('0')) + "1", QString(70, QLatin1Char('9')) + ".5",
                       // whole numbers about the most digits read by hand
                       "999999999999999", "-999999999999999", "+000000000000001", "1000000000000000",
                       "9999999999999999", "-0000000000000000", "00000000000000000000000012"};
    for (int i = 0; i < 2000; ++i)
        textos << QString::number(i * 7919 % 100000 / 100.0, 'f', i % 4) << QString::number(-i * 0.37, 'f', 2);
    for (const QString& t : textos) {
        double valor = -1;
        bool ok = false;
        const double qt = t.toDouble(&ok);
        ASSERT_EQ(importa::NumeroEstricto(t, valor), ok) << qPrintable(t);
        if (ok) {
            EXPECT_EQ(valor, qt) << qPrintable(t);
            EXPECT_EQ(std::signbit(valor), std::signbit(qt)) << qPrintable(t);
        }
    }
    // what is no plain figure is refused before any reading
    for (const char* t : {"1e3", "1,5", " 1", "1 ", "", "+", "-", ".", "1.2.3", "0x10", "inf", "nan", "１"}) {
        double valor = 0;
        EXPECT_FALSE(importa::NumeroEstricto(QString::fromUtf8(t), valor)) << t;
    }
}

// The same file twice: the second run writes nothing, reads the stock rows
// ahead, and says it stored nothing: every row was as the file has it.
TEST_F(Diario, ElMismoArchivoOtraVezNoEscribeNada)
{
    if (!dm || !Usa("otravez"))
        return;
    const QString texto = Bloque("articulos_maestro", Filas(&Maestro, 40))
                          + Bloque("articulos_existencias", Filas(&Existencia, 40));
    ASSERT_TRUE(Importa(texto)) << salida.Texto().toStdString();
    const QStringList tablas{"articulos_maestro", "articulos_existencias", "importacion_cambios_precios_maestro",
                             "importacion_cambios_precios_detalle"};
    const QString foto = Foto(tablas);
    const QStringList cuentas = Cuentas();
    ASSERT_TRUE(cuentas.contains("40 registros procesados de articulos_existencias, 40 guardados"))
        << salida.Texto().toStdString();

    QStringList sentencias;
    ASSERT_TRUE(Importa(texto, &sentencias)) << salida.Texto().toStdString();
    EXPECT_EQ(Foto(tablas), foto);
    EXPECT_EQ(Cuentas(), QStringList({"40 registros procesados de articulos_maestro, 0 guardados, 40 sin cambio",
                                      "40 registros procesados de articulos_existencias, 0 guardados, 40 sin cambio"}))
        << salida.Texto().toStdString();
    EXPECT_EQ(sentencias.filter(QRegularExpression("^(UPDATE|INSERT|DELETE)")), QStringList());
    // the stock rows of forty articles in a few reads, not two a row
    EXPECT_LE(Cuenta(sentencias, "SELECT", "ARTICULOS_EXISTENCIAS"), 4);
    EXPECT_EQ(Cuenta(sentencias, "SELECT", "FROM ARTICULOS_MAESTRO WHERE COD_ARTICULO="), 0);
}

// The export's own file of the articles with their stock, taken back over
// the rows it came from: nothing is written, the stock rows in a few reads.
TEST_F(Diario, LaExportacionDeVueltaSobreSusRenglones)
{
    if (!dm || !Usa("exportado"))
        return;
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) select concat('ART', seq), "
       "concat('ARTICULO ', seq) from seq_1_to_300");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, precio_venta) select concat('ART', seq), '001', "
       "10 + seq % 90 from seq_1_to_300");
    ASSERT_TRUE(ExportaArticulos(0, "A", "", "ZZZZZZZZZZ", "TODAS", "TODAS", false, false, false, 0))
        << salida.Texto().toStdString();
    const QStringList tablas{"articulos_maestro", "articulos_existencias", "importacion_cambios_precios_detalle"};
    const QString foto = Foto(tablas);
    QStringList sentencias;
    data::SetStatementFault([&sentencias](data::Connection&, const QString& sql) {
        sentencias << sql.simplified().toUpper();
        return QString();
    });
    salida.lineas.clear();
    const bool ok = ImportaArticulos(Ruta("Articulos.txt"), false);
    data::SetStatementFault({});
    ASSERT_TRUE(ok) << salida.Texto().toStdString();
    EXPECT_EQ(Foto(tablas), foto);
    EXPECT_EQ(sentencias.filter(QRegularExpression("^(UPDATE|INSERT|DELETE)")), QStringList());
    EXPECT_LE(Cuenta(sentencias, "SELECT", "ARTICULOS_EXISTENCIAS"), 10)
        << sentencias.filter("ARTICULOS_EXISTENCIAS").mid(0, 20).join("\n").toStdString();
}

// Blocks of different tables one after the other, each table twice: each
// row is applied by its own block's columns and key, a table's second
// block as its first (a key of two columns matches both rows of one
// article, a key of one its one row).
TEST_F(Diario, CadaBloqueConSusColumnasYSuLlave)
{
    if (!dm || !Usa("bloques"))
        return;
    auto series = [this](const QString& aduana1, const QString& aduana2) {
        return Bloque("articulos_series",
                      {{"A", {{"cod_articulo", "C01"}, {"numero_serie", "S1"}, {"aduana", aduana1},
                              {"fecha_entrada", "2024/03/01 10:00:00"}, {"id_venta", "3"}}},
                       {"A", {{"cod_articulo", "C01"}, {"numero_serie", "S2"}, {"aduana", aduana2},
                              {"fecha_entrada", "2024/03/02 11:00:00"}, {"id_venta", "4"}}}});
    };
    QList<QPair<QString, Fila>> nuevas;
    for (int i = 2; i <= 4; ++i) {
        Fila f = Maestro(i);
        f["descripcion_corta"] = "NUEVA " + QString::number(i);
        f["dias_entrega"] = QString::number(20 + i);
        nuevas.append({"A", f});
    }
    ASSERT_TRUE(Importa(Bloque("articulos_maestro", Filas(&Maestro, 3)) + series("NORTE", "SUR")
                        + Bloque("articulos_maestro", nuevas) + series("ESTE", "OESTE")))
        << salida.Texto().toStdString();
    auto fila = [this](const QString& codigo) {
        return V("select concat_ws('|', descripcion_corta, descripcion_larga, cobro_minimo, dias_entrega, "
                 "inventariable) from articulos_maestro where cod_articulo = " + data::Quote(codigo));
    };
    EXPECT_EQ(fila("C01"), "ART 1|ARTICULO 1|1.5|7|S");
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(fila(Codigo(i)), QString("NUEVA %1|ARTICULO %1|1.5|%2|S").arg(i).arg(20 + i));
    EXPECT_EQ(V("select group_concat(concat_ws('/', cod_articulo, numero_serie, aduana, id_venta, "
                "date_format(fecha_entrada, '%Y-%m-%d %H:%i')) order by numero_serie separator ' ') "
                "from articulos_series"),
              "C01/S1/ESTE/3/2024-03-01 10:00 C01/S2/OESTE/4/2024-03-02 11:00");
}

// The stock rows read ahead bring their article's categories: a row of an
// article in a category this installation does not take is skipped, the
// others written, and a new attribute's category is created as before.
TEST_F(Diario, LasExistenciasLeidasConLasCategoriasDeSuArticulo)
{
    if (!dm || !Usa("categorias"))
        return;
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_cate2, cod_cate3, cod_subcate1) "
       "select concat('C0', seq), concat('ART ', seq), if(seq = 4, 'X', 'Y'), if(seq = 2, 'X', 'Y'), "
       "if(seq = 5, 'T', '') from seq_1_to_5");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, precio_venta) "
       "select concat('C0', seq), '001', 10 + seq from seq_1_to_5");
    Ej("insert into importacion_excepciones (cod_provedor, sucursal, id_categoria, cod_categoria) "
       "values ('', '', '3', 'X'), ('', '', '2', 'X')");
    QList<QPair<QString, Fila>> filas = Filas(&Existencia, 5);
    for (auto& [op, f] : filas)
        f["precio_venta"] = QString::number(f["precio_venta"].toInt() + 100);
    filas[4].second["cod_atributo1"] = "ROJO";
    ASSERT_TRUE(Importa(Bloque("articulos_existencias", filas))) << salida.Texto().toStdString();
    EXPECT_EQ(V("select group_concat(concat(cod_articulo, cod_atributo1, '=', precio_venta) order by cod_articulo, "
                "cod_atributo1 separator ' ') from articulos_existencias where cod_articulo like 'C0%'"),
              "C01=111 C02=12 C03=113 C04=14 C05=15 C05ROJO=115");
    EXPECT_TRUE(salida.Texto().contains(kExcepcion)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select count(*) from categorias_maestro where cod_definicion = 'T' and cod_categoria = 'ROJO'"), "1");
}

// A field of a row as the text form writes it: blanks and control
// characters around it left out, a quoted one taken whole up to the quote
// that closes it before a separator.
TEST(CampoDesde, CadaCampoComoLoEscribeElArchivo)
{
    const QChar antes = gSeparadorCampos;
    gSeparadorCampos = QLatin1Char('|');
    const struct {
        const char* renglon;    // as the reader hands it: the row and one separator more
        QStringList campos;
    } casos[] = {
        {"A| b |c|", {"A", "b", "c"}},
        {"|x||", {"", "x", ""}},
        {" \t\x01 x \x02|", {"x"}},
        {"\"x|y\"|z|", {"x|y", "z"}},
        {"\"\"|a|", {"", "a"}},
        {"\"a\"b\"|c|", {"a\"b", "c"}},
        {"\" q \"|", {"q"}},
        {"\"abierta|z|", {"\"abierta", "z"}},
        {"a\"|b|", {"a\"", "b"}},
        {"a|\"b", {"a", "\"b"}},
        {"\"", {"\""}},
        {"\"|b|", {"\"", "b"}},   // a lone quote opens no quoted field
        {"", {""}},
        // one-letter fields, as most of a catalogue's are
        {"S| N |\"x\"|\xd1|1||", {"S", "N", "x", "\xc3\x91", "1", ""}},
    };
    for (const auto& caso : casos) {
        const QString renglon = QString::fromLatin1(caso.renglon);
        QStringList campos;
        qsizetype desde = 0;
        do {
            QString campo;
            importa::CampoDesde(renglon, desde, campo);
            campos << campo;
        } while (desde < renglon.size());
        EXPECT_EQ(campos, caso.campos) << caso.renglon;
        EXPECT_EQ(desde, renglon.size()) << caso.renglon;
    }
    gSeparadorCampos = antes;
}

// One value of one row changed in the file: written exactly when the stored
// value would change, whatever its column's kind.
TEST_F(Diario, UnValorDistintoSeEscribeYUnoIgualNo)
{
    if (!dm || !Usa("clases"))
        return;
    struct Caso {
        const char* tabla;
        const char* columna;
        QString valor;      // in the file
        QString guardado;   // stored after it
        bool escribe;
    };
    const Caso casos[] = {
        {"articulos_maestro", "descripcion_corta", "art 3", "art 3", true},    // case only
        {"articulos_maestro", "descripcion_corta", "ART 3 ", "ART 3", false},  // trimmed as it is stored
        {"articulos_maestro", "cobro_minimo", "1.50", "1.5", false},
        {"articulos_maestro", "cobro_minimo", "1.5000000001", "1.5000000001", true},
        {"articulos_maestro", "dias_entrega", "+07", "7", false},
        {"articulos_maestro", "dias_entrega", "8", "8", true},
        {"articulos_maestro", "dias_entrega", "", "7", false},                // empty keeps the stored value
        // texts that look like the marks of a packed look-up
        {"articulos_maestro", "descripcion_larga", "12:ARTICULO-", "12:ARTICULO-", true},
        {"articulos_maestro", "descripcion_larga", "-", "-", true},
        {"articulos_maestro", "descripcion_larga", "", "", true},
        {"articulos_maestro", "descripcion_larga", "ARTICULO 3", "ARTICULO 3", false},
        {"articulos_existencias", "precio_venta", "13.00", "13", false},
        {"articulos_existencias", "precio_venta", "13.01", "13.01", true},
        {"articulos_existencias", "existencia", "5.0", "5", false},
        {"articulos_existencias", "existencia", "-5", "-5", true},
        {"articulos_existencias", "fecha_ultima_entrada", "2024-03-01 10:00:00", "2024-03-01 10:00:00", false},
        {"articulos_existencias", "fecha_ultima_entrada", "2024/03/01 10:00:01", "2024-03-01 10:00:01", true},
        {"articulos_existencias", "fecha_ultima_entrada", "2024/03/01", "2024-03-01 00:00:00", true},
        {"articulos_existencias", "fecha_ultima_entrada", "", "2024-03-01 10:00:00", false},
        {"articulos_existencias", "loc_fisica1", "1:A-", "1:A-", true},
        {"articulos_existencias", "loc_fisica1", "", "", false},
    };
    const QString base = Bloque("articulos_maestro", Filas(&Maestro, 5))
                         + Bloque("articulos_existencias", Filas(&Existencia, 5));
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.columna) + " = '" + c.valor.toStdString() + "'");
        ASSERT_TRUE(Importa(base)) << salida.Texto().toStdString();
        const bool maestro = QLatin1String(c.tabla) == QLatin1String("articulos_maestro");
        auto filas = Filas(maestro ? &Maestro : &Existencia, 5);
        filas[2].second[c.columna] = c.valor;
        const QString texto = maestro ? Bloque("articulos_maestro", filas)
                                      : Bloque("articulos_existencias", filas);
        const QString diario = Foto({"importacion_cambios_precios_detalle"});
        QStringList sentencias;
        ASSERT_TRUE(Importa(texto, &sentencias)) << salida.Texto().toStdString();
        EXPECT_EQ(V(QStringLiteral("select concat(%1, '') from %2 where cod_articulo='C03'").arg(c.columna, c.tabla)),
                  c.guardado);
        EXPECT_EQ(Cuenta(sentencias, "UPDATE", QString(c.tabla).toUpper()), c.escribe ? 1 : 0);
        EXPECT_TRUE(salida.lineas.contains(
            (c.escribe ? QStringLiteral("5 registros procesados de %1, 1 guardados, 4 sin cambio")
                       : QStringLiteral("5 registros procesados de %1, 0 guardados, 5 sin cambio"))
                .arg(c.tabla)))
            << salida.Texto().toStdString();
        // the journal tells a price written, from the one stored before it
        if (c.escribe && QLatin1String(c.columna) == QLatin1String("precio_venta"))
            EXPECT_EQ(V("select concat(precio_anterior, '>', nuevo_precio) from importacion_cambios_precios_detalle "
                        "where cod_articulo='C03' order by fecha_cambio desc limit 1"),
                      "13>" + c.guardado);
        else
            EXPECT_EQ(Foto({"importacion_cambios_precios_detalle"}), diario);
    }
}

// Stock rows read ahead, among rows the read does not name: a new stock row
// of a known article, the same row twice, a deletion and an article with
// no stock row yet. Each ends as the row-by-row look-ups left it, and the
// journal tells each price written from the one stored before it.
TEST_F(Diario, LasExistenciasLeidasPorAdelantado)
{
    if (!dm || !Usa("adelanto"))
        return;
    ASSERT_TRUE(Importa(Bloque("articulos_maestro", Filas(&Maestro, 30))
                        + Bloque("articulos_existencias", Filas(&Existencia, 30))))
        << salida.Texto().toStdString();
    Ej("delete from articulos_existencias where cod_articulo in ('C10', 'C20')");
    Ej("update articulos_existencias set existencia = 0 where cod_articulo = 'C25'");
    Ej("delete from importacion_cambios_precios_detalle");
    QList<QPair<QString, Fila>> filas = Filas(&Existencia, 30);
    filas[4].second["precio_venta"] = "99";                // C05 changed
    filas[10].second["precio_venta"] = "40";               // C11 twice: 21, 40 and 41
    filas.insert(11, {"A", [] { Fila f = Existencia(11); f["precio_venta"] = "41"; return f; }()});
    filas[25].first = "B";                                 // C25 deleted
    filas.append({"A", [] { Fila f = Existencia(31); f["cod_articulo"] = "C31"; return f; }()});   // no article
    QStringList sentencias;
    ASSERT_TRUE(Importa(Bloque("articulos_existencias", filas), &sentencias)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select group_concat(concat(cod_articulo, '=', precio_venta) order by cod_articulo) from "
                "articulos_existencias where cod_articulo in ('C05', 'C10', 'C11', 'C20', 'C25', 'C31')"),
              "C05=99,C10=20,C11=41,C20=30,C31=41");
    EXPECT_EQ(V("select group_concat(concat(cod_articulo, ':', precio_anterior, '>', nuevo_precio) order by "
                "cod_articulo) from importacion_cambios_precios_detalle"),
              "C05:15>99,C10:0>20,C11:40>41,C20:0>30,C31:0>41");
    // written: C05, C10, C11 twice, C20, C25 (deleted) and C31
    EXPECT_TRUE(salida.lineas.contains("32 registros procesados de articulos_existencias, 7 guardados, 25 sin cambio"))
        << salida.Texto().toStdString();
    // thirty-two rows: a few reads ahead and the rows the reads could not name
    EXPECT_LE(Cuenta(sentencias, "SELECT", "ARTICULOS_EXISTENCIAS"), 16);
}

} // namespace
