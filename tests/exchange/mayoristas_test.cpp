// The wholesaler import window against MariaDB, offscreen and by keys:
// catalogues and price lists, offers, invoices against open orders, and the
// window's own checks.
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "core/articles/CvnAplicaCambioCostos.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/dialogs/CvnPideFecha.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsValida.h"
#include "exchange/CvnImportaFarmacias.h"
#include "exchange/CvnLayoutsMayoristas.h"
#include "exchange/fmMenuExporta.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/CasosDorados.h"
#include "support/TestDatabase.h"
#include "tests/exchange/ArnesMayoristas.h"

namespace {

using test::LineaFija;
using ui::testing::Script;

const QString kNuevo = QStringLiteral("7501000000012");
const QString kExistente = QStringLiteral("7501000000029");
const QString kOtro = QStringLiteral("7501000000036");

class Mayoristas : public test::BaseMayoristas {
protected:
    void SetUp() override
    {
        BaseMayoristas::SetUp();
        if (!dm)
            return;
        // an article the branch already has, in department IA
        Ej("insert into categorias_definicion (cod_definicion, descripcion) values ('1', 'DEPARTAMENTO')");
        Ej("insert into categorias_maestro (cod_definicion, cod_categoria, descripcion, cod_iva, cod_ieps) values "
           "('1', 'IA', 'IVA=16.00%', 'A', '')");
        Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + kExistente
           + "', 'JARABE', 'A', 'IA')");
        Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('"
           + kExistente + "', '001', '" + kExistente + "', 20, 0)");
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        BaseMayoristas::TearDown();
    }

    void Fila(const QString& mayorista, const QString& proceso, const QString& archivo,
              const QMap<QString, QString>& interruptores = {}, bool sola = true)
    {
        FilaFarmacias(mayorista, proceso, archivo, interruptores, sola);
    }
    // "Importar" on the window's selected row, by keys; the memo.
    QString Importa(TfrmImportaFarmacias& forma)
    {
        forma.DBGridFarmacias->setFocus();
        QTest::keyClick(forma.btnImportar, Qt::Key_Space);
        return forma.Memo1->toPlainText();
    }
    QString Importa()
    {
        TfrmImportaFarmacias forma;
        forma.show();
        return Importa(forma);
    }
    QDate Servidor()
    {
        QDateTime s;
        dm->FechaHoraServidor(s);
        return s.date();
    }
    QString Dia() { return FormateaFechaHora(QStringLiteral("dd mmm yyyy"), QDateTime(Servidor(), QTime())); }
    QString Foto(const QStringList& tablas) { return test::TableSnapshot(Con().Database(), tablas); }
};

// The memo and what the catalogue wrote, the server's day shown as {DIA}.
TEST_F(Mayoristas, CatalogoDroguerosComoElCasoDorado)
{
    if (!dm)
        return;
    const test::CasoDorado caso(QStringLiteral("exchange"), QStringLiteral("drogueros"));
    QFile::copy(caso.RutaEntrada("CATALOGO.TXT"), Ruta("CATALOGO.TXT"));
    Fila("DROGUEROS", "ALTA ARTICULOS", Ruta("CATALOGO.TXT"));
    QString memo = Importa();
    EXPECT_TRUE(caso.Compara("memo.txt", memo.replace(Dia(), "{DIA}").toUtf8() + '\n'));
    const QString dia = Servidor().toString("yyyy-MM-dd");
    QString tablas;
    for (const char* sql :
         {"select cod_articulo, descripcion_corta, descripcion_larga, cod_provedor, cod_cate1, cod_cate2, cod_cate3, "
          "cod_iva, cod_ieps, modificado from articulos_maestro where cod_articulo like '75010%' order by cod_articulo",
          "select cod_articulo, cod_barras, precio_venta, costo_ultima_entrada, costo_promedio, cod_promocion, "
          "date(fecha_ultima_entrada) from articulos_existencias where cod_articulo like '75010%' order by cod_articulo",
          "select * from provedores_costos order by cod_articulo_base",
          "select cod_definicion, cod_categoria, descripcion, cod_iva, cod_ieps from categorias_maestro "
          "order by cod_definicion, cod_categoria",
          "select * from categorias_definicion order by cod_definicion",
          "select cod_impuesto, descripcion, porcentaje, iva_o_ieps from impuestos order by cod_impuesto",
          "select sucursal, date(fecha_cambio), cod_provedor, estatus_costos, estatus_precios from cambios_costos_maestro",
          "select cod_articulo, nuevo_precio_venta, precio_anterior, cod_promocion from cambios_costos_detalle "
          "order by cod_articulo"})
        tablas += QString::fromLatin1(sql) + "\n" + Filas(QString::fromLatin1(sql)) + "\n\n";
    EXPECT_TRUE(caso.Compara("tablas.txt", tablas.replace(dia, "{DIA}").toUtf8()));
}

// A line the server refuses refuses its whole file: nothing of the lines
// before it stays, not even the department made for them, and the memo
// names the line in the shop's words, never the server's text.
TEST_F(Mayoristas, UnaLineaQueFallaAlGrabarRechazaElArchivoEntero)
{
    if (!dm)
        return;
    const auto linea = [](const QString& barras, const char* precio) {
        return LineaFija({{1, "000101"}, {7, "A"}, {8, "ARTICULO"}, {38, precio}, {47, "000001000"}, {65, "M"},
                          {66, barras}}, 108);
    };
    Escribe("CAT.TXT", {linea(kOtro, "000001600"), linea(kNuevo, "000001500")});
    Fila("DROGUEROS", "ALTA ARTICULOS", Ruta("CAT.TXT"));
    // the supplier cost of the second line is refused by the server
    int vistos = 0;
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        return sql.contains("provedores_costos") && sql.startsWith("insert") && ++vistos == 2
                   ? QStringLiteral("Data too long for column 'cod_articulo_provedor' at row 1 in `cvn_secreta`")
                   : QString();
    });
    const QString memo = Importa();
    data::SetStatementFault({});
    EXPECT_TRUE(memo.contains("Línea 2: la base de datos rechazó el registro: un valor no cabe en su columna"))
        << memo.toStdString();
    EXPECT_TRUE(memo.contains("Archivo " + Ruta("CAT.TXT") + " rechazado: no se aplicó ninguna línea")) << memo.toStdString();
    EXPECT_FALSE(memo.contains("cvn_secreta") || memo.contains("Data too long") || memo.contains("Termina"))
        << memo.toStdString();
    for (const QString& a : {kNuevo, kOtro}) {
        for (const char* t : {"articulos_maestro", "articulos_existencias", "cambios_costos_detalle"})
            EXPECT_EQ(V(QString("select count(*) from ") + t + " where cod_articulo = '" + a + "'"), "0") << t;
        EXPECT_EQ(V("select count(*) from provedores_costos where cod_articulo_base = '" + a + "'"), "0");
    }
    EXPECT_EQ(V("select count(*) from categorias_maestro where cod_definicion = '2' and cod_categoria = 'FAR'"), "0");
}

// Every article layout of the wholesalers, its description written at the
// field's whole width with every character of Windows-1252 above ASCII:
// each description is stored in capitals as the column holds them (a
// letter whose capital the code page lacks, "µ", or whose capital is two,
// "ß", as written). The same file with the server refusing its last line
// changes nothing, and the memo names that line.
TEST_F(Mayoristas, CadaLetraDeWindows1252EnCadaLayoutOElArchivoEntero)
{
    if (!dm)
        return;
    // the oracle of capitals, written out: what each lower-case letter of
    // the code page becomes
    const QString minusculas = QString::fromUtf8("šœžàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ");
    const QString mayusculas = QString::fromUtf8("ŠŒŽÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸ");
    const auto capitales = [&](const QString& t) {
        QString r = t;
        for (QChar& ch : r) {
            if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
                ch = QChar(ch.unicode() - 32);
            else if (const qsizetype i = minusculas.indexOf(ch); i >= 0)
                ch = mayusculas.at(i);
        }
        return r;
    };
    QString abc;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const QString ch = files::FromWindows1252(QByteArray(1, char(b)));
        if (ch.size() == 1 && ch.at(0).isPrint())
            abc += ch;
    }
    ASSERT_GT(abc.size(), 120);
    const QString muestra = QString::fromUtf8("jarabe 500µG straße");
    const QStringList tablas{"articulos_maestro", "articulos_existencias", "provedores_costos", "categorias_maestro",
                             "impuestos", "cambios_costos_maestro", "cambios_costos_detalle"};
    for (const test::LayoutArticulos& l : test::LayoutsArticulos()) {
        SCOPED_TRACE(std::string(l.mayorista) + " " + l.proceso);
        const bool lista = QLatin1String(l.proceso) == QLatin1String("CAMBIO PRECIOS");
        // the field's width, as the layout reads it
        const TLineaArticuloMayorista sonda =
            LeeLineaArticulo(MayoristaDe(l.mayorista), lista, l.linea(kExistente, QString(80, 'W')), false, 1);
        const int ancho = int(sonda.descripcionLarga.count(QLatin1Char('W')));
        ASSERT_GE(ancho, 20);
        // the alphabet in descriptions of full width, each between two
        // letters so that no blank of it stands at an end
        QStringList descripciones{muestra};
        for (qsizetype i = 0; i < abc.size(); i += ancho - 2)
            descripciones << (QLatin1Char('a') + abc.mid(i, ancho - 2) + QLatin1Char('z')).leftJustified(ancho, 'x');
        QStringList barras, lineas;
        Ej("delete from articulos_maestro where cod_articulo like '7502%'");
        Ej("delete from articulos_existencias where cod_articulo like '7502%'");
        for (int i = 0; i < descripciones.size(); ++i) {
            const QString digitos = QStringLiteral("750200000%1").arg(i + 10, 3, 10, QLatin1Char('0'));
            barras << digitos + DigitoVerificador(digitos);
            Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('"
               + barras.last() + "', 'VIEJA', 'A', 'IA')");
            Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('"
               + barras.last() + "', '001', '" + barras.last() + "', 20, 0)");
            lineas << l.linea(barras.last(), descripciones[i]);
        }
        const QString archivo = Escribe("ART1.TXT", lineas);
        Fila(l.mayorista, l.proceso, archivo);
        // the server refuses the last line: nothing changes
        const QString antes = Foto(tablas);
        {
            TfrmImportaFarmacias forma;
            forma.show();
            data::SetStatementFault([&](data::Connection&, const QString& sql) {
                return forma.LineasLeidas == int(lineas.size())
                               && (sql.startsWith("update") || sql.startsWith("insert"))
                           ? QStringLiteral("Incorrect string value: '\\xB5G' for column `cvn_secreta`.`articulos_maestro`")
                           : QString();
            });
            const QString memo = Importa(forma);
            data::SetStatementFault({});
            EXPECT_EQ(Foto(tablas), antes) << memo.toStdString();
            EXPECT_TRUE(memo.contains(QStringLiteral("Línea %1: la base de datos rechazó el registro: un texto lleva un "
                                                     "carácter que la columna no guarda").arg(lineas.size())))
                << memo.toStdString();
            EXPECT_TRUE(memo.contains("rechazado: no se aplicó ninguna línea")) << memo.toStdString();
            EXPECT_FALSE(memo.contains("cvn_secreta")) << memo.toStdString();
        }
        // as written: every line, every letter
        const QString memo = Importa();
        EXPECT_TRUE(memo.contains(QStringLiteral("%1 registros procesados  %1 actualizados").arg(lineas.size())))
            << memo.toStdString();
        for (int i = 0; i < descripciones.size(); ++i) {
            SCOPED_TRACE(descripciones[i].toStdString());
            const QString larga = capitales(descripciones[i]);
            EXPECT_EQ(V("select descripcion_larga from articulos_maestro where cod_articulo = '" + barras[i] + "'"),
                      larga.trimmed());
            EXPECT_EQ(V("select descripcion_corta from articulos_maestro where cod_articulo = '" + barras[i] + "'"),
                      larga.left(30).trimmed());
        }
        EXPECT_EQ(V("select descripcion_corta from articulos_maestro where cod_articulo = '" + barras[0] + "'"),
                  QString::fromUtf8("JARABE 500µG STRAßE"));
    }
}

TEST_F(Mayoristas, ElDocumentoPendienteSeAplicaConLaRutinaDeCambios)
{
    if (!dm)
        return;
    Escribe("LISTA.TXT", {LineaFija({{3, "000102"}, {9, "A"}, {10, "JARABE"}, {45, "000002500"}, {54, "000001200"},
                                     {64, "1"}, {65, kExistente}}, 102)});
    Fila("DROGUEROS", "CAMBIO PRECIOS", Ruta("LISTA.TXT"), {{"afecta_precios_en_linea", "N"}});
    const QString memo = Importa();
    EXPECT_TRUE(memo.contains("El proceso genero un cambio de precios para el dia " + Dia())) << memo.toStdString();
    EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo = '" + kExistente + "'"), "20");
    EXPECT_EQ(V("select estatus_precios from cambios_costos_maestro"), "P");
    TAplicacionCambio cambio;
    cambio.sucursal = "001";
    cambio.fechaCambio = QDateTime(Servidor(), QTime(0, 0));
    cambio.provedor = "P01";
    cambio.sucursalAplicacion = "001";
    cambio.precios = true;
    QString error;
    ASSERT_TRUE(AplicaCambioCostos(*dm, cambio, error)) << error.toStdString();
    EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo = '" + kExistente + "'"), "25");
    // unlinking: refused while the article holds stock
    Ej("update articulos_existencias set existencia = 3");
    Escribe("LISTA.TXT", {LineaFija({{3, "000102"}, {9, "A"}, {64, "2"}, {65, kExistente}})});
    EXPECT_TRUE(Importa().contains("Linea 1 Articulo " + kExistente + " con existencia diferente de 0 no se puede eliminar"));
    EXPECT_EQ(V("select count(*) from provedores_costos where cod_articulo_base = '" + kExistente + "'"), "1");
}

// A catalogue or price list whose line is cut, carries a price or cost that
// is not written over its whole field or is zero, or comes in UTF-8 (which
// moves every column after a "Ñ") is refused whole: not even the line
// before it is applied. Every layout, price 123.45 and cost 98.76.
TEST_F(Mayoristas, ListaCortadaConImporteIncompletoOEnUtf8RechazaElArchivo)
{
    if (!dm)
        return;
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + kOtro
       + "', 'OTRO', 'A', 'IA')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('"
       + kOtro + "', '001', '" + kOtro + "', 20, 0)");
    const QString articulos = "select cod_articulo, precio_venta, costo_ultima_entrada from articulos_existencias "
                              "where cod_articulo in ('" + kExistente + "', '" + kOtro + "') order by cod_articulo";
    Ej("update articulos_existencias set costo_ultima_entrada = 0");
    const QString antes = Filas(articulos);
    const QString pina = QString::fromUtf8("JARABE PIÑA");
    for (const test::LayoutArticulos& l : test::LayoutsArticulos()) {
        const QString entera = l.linea(kExistente, "JARABE"), otra = l.linea(kOtro, "OTRO");
        const auto con = [&](int columna, const QString& texto) {
            QString r = entera;
            r.replace(columna - 1, texto.size(), texto);
            return r;
        };
        struct Falla {
            const char* caso;
            QString linea;
            QString error;
            bool utf8 = false;
        };
        const Falla fallas[] = {
            {"cortada en el precio", entera.left(l.precio + 1),
             "Registro incompleto en línea 2: tiene " + QString::number(l.precio + 1) + " posiciones"},
            {"precio corto", con(l.precio, QString("12").leftJustified(l.ancho)), "Precio no válido en línea 2"},
            {"precio en ceros", con(l.precio, QString(l.ancho, '0')), "Precio no válido en línea 2"},
            {"costo en ceros", con(l.costo, QString(l.ancho, '0')), "Costo no válido en línea 2"},
            {"UTF-8", l.linea(kExistente, pina), "El archivo no está en Windows-1252", true},
            // every column after it one place on (the DROGUEROS list's
            // movement then reads a blank, a line to skip)
            {"tabulador en el precio", QString(entera).insert(l.precio + 1, QLatin1Char('\t')), "en línea 2"},
        };
        for (const Falla& f : fallas) {
            SCOPED_TRACE(std::string(l.mayorista) + " " + l.proceso + ": " + f.caso);
            if (f.utf8)
                EscribeUtf8("ART1.TXT", {otra, f.linea});
            else
                Escribe("ART1.TXT", {otra, f.linea});
            Fila(l.mayorista, l.proceso, Ruta("ART1.TXT"));
            const QString memo = Importa();
            EXPECT_TRUE(memo.contains(f.error)) << memo.toStdString();
            EXPECT_TRUE(memo.contains("Archivo " + Ruta("ART1.TXT") + " rechazado: no se aplicó ninguna línea"))
                << memo.toStdString();
            EXPECT_FALSE(memo.contains("Termina")) << memo.toStdString();
            EXPECT_EQ(Filas(articulos), antes);
            EXPECT_EQ(V("select count(*) from provedores_costos"), "0");
        }
        // the whole lines are read as written
        SCOPED_TRACE(std::string(l.mayorista) + " " + l.proceso);
        Escribe("ART1.TXT", {otra, entera});
        Fila(l.mayorista, l.proceso, Ruta("ART1.TXT"));
        const QString memo = Importa();
        EXPECT_TRUE(memo.contains("2 registros procesados  2 actualizados")) << memo.toStdString();
        EXPECT_EQ(Filas(articulos), kExistente + "|123.45|98.76\n" + kOtro + "|123.45|98.76");
        EXPECT_EQ(Filas("select distinct ultimo_costo from provedores_costos"), "98.76");
        Ej("update articulos_existencias set precio_venta = 20, costo_ultima_entrada = 0");
        Ej("delete from provedores_costos");
    }
}

// MARZAM, RAMA without its IEPS mark and NADRO carry no IEPS rate: a
// department made for the line of an article that has an IEPS code says
// 0 %, not the article's own rate.
TEST_F(Mayoristas, DepartamentoNuevoSinTasaDeIepsDiceCero)
{
    if (!dm)
        return;
    Ej("delete from impuestos where cod_impuesto in ('A', 'E')");
    Ej("insert into impuestos (cod_impuesto, descripcion, porcentaje, iva_o_ieps, id_fiscal) values "
       "('A', 'IVA 16.00%', 16, 'I', 1), ('E', 'IEPS 8.00%', 8, 'E', 1)");
    for (const test::LayoutArticulos& l : test::LayoutsArticulos()) {
        const QString mayorista = QString::fromLatin1(l.mayorista);
        if (mayorista != QLatin1String("MARZAM") && mayorista != QLatin1String("RAMA")
            && mayorista != QLatin1String("NADRO"))
            continue;
        SCOPED_TRACE(std::string(l.mayorista) + " " + l.proceso);
        Ej("delete from categorias_maestro where cod_categoria = 'IAE'");
        Ej("delete from articulos_maestro where cod_articulo = '" + kOtro + "'");
        Ej("delete from articulos_existencias where cod_articulo = '" + kOtro + "'");
        Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_ieps, cod_cate1) values ('"
           + kOtro + "', 'OTRO', 'A', 'E', '')");
        Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('"
           + kOtro + "', '001', '" + kOtro + "', 20, 0)");
        Escribe("ART1.TXT", {l.linea(kOtro, "OTRO")});
        Fila(l.mayorista, l.proceso, Ruta("ART1.TXT"));
        const QString memo = Importa();
        EXPECT_TRUE(memo.contains("1 actualizados")) << memo.toStdString();
        EXPECT_EQ(Filas("select descripcion, cod_iva, cod_ieps from categorias_maestro where cod_definicion = '1' "
                        "and cod_categoria = 'IAE'"),
                  "IVA=16.00%  IEPS=0.00%|A|E");
        EXPECT_EQ(Filas("select cod_cate1, cod_ieps from articulos_maestro where cod_articulo = '" + kOtro + "'"), "IAE|E");
    }
}

// A UTF-8 byte-order mark before lines of plain ASCII marks nothing that
// reads otherwise in Windows-1252: the file is read. Before UTF-8 text it
// is refused, the mark named.
TEST_F(Mayoristas, MarcaDeUtf8AntesDeTextoAscii)
{
    if (!dm)
        return;
    const test::LayoutArticulos& l = test::LayoutsArticulos()[4];
    const QString articulos = "select precio_venta from articulos_existencias where cod_articulo = '" + kExistente + "'";
    Fila(l.mayorista, l.proceso, Ruta("ART1.TXT"));
    for (const bool ascii : {false, true}) {
        SCOPED_TRACE(ascii);
        QFile f(Ruta("ART1.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\xEF\xBB\xBF" + l.linea(kExistente, ascii ? "JARABE" : QString::fromUtf8("JARABE PIÑA")).toUtf8() + "\r\n");
        f.close();
        const QString memo = Importa();
        EXPECT_EQ(memo.contains(QStringLiteral("la marca de UTF-8")), !ascii) << memo.toStdString();
        EXPECT_EQ(V(articulos), ascii ? "123.45" : "20") << memo.toStdString();
    }
}

// A line shifted one column right by a digit at the edge of its cost would
// read a price and cost in the millions: the file is refused, nothing moves.
TEST_F(Mayoristas, UnaLineaCorridaUnaColumnaRechazaElArchivo)
{
    if (!dm)
        return;
    const QString articulos = "select precio_venta, costo_ultima_entrada from articulos_existencias where cod_articulo = '"
                              + kExistente + "'";
    const QString antes = Filas(articulos);
    const struct {
        const char* mayorista;
        QString linea;
        int columna;
        const char* error;
    } casos[] = {
        {"FANASA",
         LineaFija({{1, "A"}, {2, "00000029"}, {10, kExistente}, {23, "M"}, {27, "A"}, {28, "16"}, {30, "JARABE"},
                    {85, "000009876"}, {94, "000012345"}}),
         85, "Texto después de la columna 102 en línea 2"},
        {"RAMA",
         LineaFija({{1, "R00029"}, {7, kExistente}, {21, "JARABE"}, {58, "M"}, {59, "A"}, {62, "00009876"}, {70, "00012345"}}),
         62, "Texto después de la columna 77 en línea 2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mayorista);
        QString corrida = c.linea;
        corrida.insert(c.columna - 1, QLatin1Char('7'));
        Escribe("ART1.TXT", {c.linea, corrida});
        Fila(c.mayorista, "ALTA ARTICULOS", Ruta("ART1.TXT"));
        const QString memo = Importa();
        EXPECT_TRUE(memo.contains(QString::fromUtf8(c.error))) << memo.toStdString();
        EXPECT_TRUE(memo.contains("Archivo " + Ruta("ART1.TXT") + " rechazado: no se aplicó ninguna línea"))
            << memo.toStdString();
        EXPECT_EQ(Filas(articulos), antes);
    }
}

// A MARZAM price list whose line lost a column inside (a tool squeezed a
// double blank of its description) would update the article kept under the
// line's 12-digit UPC at ten times its price and cost: the file is refused,
// with or without its trailing blanks, and so is the catalogue's line.
TEST_F(Mayoristas, ListaConUnaLineaDeUnaColumnaDeMenosOConBarrasCortas)
{
    if (!dm)
        return;
    const QString upc = QStringLiteral("036000291452");
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + upc
       + "', 'JARABE', 'A', 'IA')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('" + upc
       + "', '001', '" + upc + "', 20, 0)");
    const auto linea = [](const QString& barras, const QString& descripcion) {
        return LineaFija({{1, descripcion}, {32, "M000001"}, {39, "0014320"}, {46, "0012345"}, {53, "0009876"},
                          {60, barras}, {99, "X"}});
    };
    const QString precios = "select cod_articulo, precio_venta, costo_ultima_entrada from articulos_existencias where "
                            "cod_articulo in ('" + upc + "', '" + kExistente + "') order by cod_articulo";
    const QString antes = Filas(precios);
    QString corta = linea("0" + upc, QString::fromUtf8("JARABE  PIÑA"));
    corta.remove(7, 1);
    QString memo;
    // with a whole line beside it, and alone in its file
    for (const QStringList& archivo : {QStringList{linea(kExistente, "OTRO"), corta}, QStringList{corta}}) {
        Escribe("ART1.TXT", archivo);
        Fila("MARZAM", "CAMBIO PRECIOS", Ruta("ART1.TXT"));
        memo = Importa();
        EXPECT_TRUE(memo.contains(QString::fromUtf8("Registro incompleto en línea %1: tiene 98 posiciones, se esperaban 99")
                                      .arg(archivo.size())))
            << memo.toStdString();
        EXPECT_TRUE(memo.contains("Archivo " + Ruta("ART1.TXT") + " rechazado: no se aplicó ninguna línea"))
            << memo.toStdString();
        EXPECT_EQ(Filas(precios), antes);
    }
    // One column short while the file also changed: the price list's line
    // then stripped (71 columns), the catalogue's with its line break kept
    // (111 columns, as wide as an honest line with a short barcode). Each
    // field read as its kind shows the shift: the code reads "0000010", the
    // catalogue's rate "6E".
    const QString catalogo = LineaFija({{1, "M000001"}, {8, "JARABE  PARA LA TOS 120 ML"}, {39, "0009876"},
                                        {46, "0012345"}, {53, "16"}, {55, "ET"}, {100, "0" + upc}});
    const QString lista = LineaFija({{1, "JARABE  PARA LA TOS 120 ML"}, {32, "M000001"}, {39, "0014320"},
                                     {46, "0012345"}, {53, "0009876"}, {60, "0" + upc}}, 99);
    const struct {
        const char* proceso;
        QString linea;
        const char* error;
    } corridas[] = {
        {"CAMBIO PRECIOS", QString(lista).remove(6, 1).trimmed(), "Código de proveedor no válido en línea 1"},
        {"ALTA ARTICULOS", QString(catalogo).remove(13, 1), "Tasa de IVA no válida en línea 1"},
    };
    for (const auto& c : corridas) {
        SCOPED_TRACE(c.proceso);
        Escribe("ART1.TXT", {c.linea});
        Fila("MARZAM", c.proceso, Ruta("ART1.TXT"));
        memo = Importa();
        EXPECT_TRUE(memo.contains(QString::fromUtf8(c.error))) << memo.toStdString();
        EXPECT_TRUE(memo.contains("Archivo " + Ruta("ART1.TXT") + " rechazado: no se aplicó ninguna línea"))
            << memo.toStdString();
        EXPECT_EQ(Filas(precios), antes);
        EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo = '0" + upc + "'"), "0");
    }
    Fila("MARZAM", "CAMBIO PRECIOS", Ruta("ART1.TXT"));
    // the same lines stripped of their trailing blanks, the control code
    // blank: a barcode in its 13-digit form reads; twelve digits cut by the
    // line's end are one that lost its first column
    const auto sinBlancos = [&](const QString& barras) {
        QString l = linea(barras, "JARABE");
        l[98] = QLatin1Char(' ');
        return l.trimmed();
    };
    Escribe("ART1.TXT", {sinBlancos(kExistente), sinBlancos(upc)});
    memo = Importa();
    EXPECT_TRUE(memo.contains(QString::fromUtf8("Código de barras no válido en línea 2"))) << memo.toStdString();
    EXPECT_EQ(Filas(precios), antes);
    // (the 13-digit form is no barcode of the shop's: the line's supplier
    // code, linked by the line before, names the article)
    Escribe("ART1.TXT", {sinBlancos(kExistente), sinBlancos("0" + upc)});
    memo = Importa();
    EXPECT_TRUE(memo.contains("2 registros procesados  2 actualizados")) << memo.toStdString();
    EXPECT_EQ(Filas(precios), upc + "|20|0\n" + kExistente + "|123.45|98.76");
}

// A DROGUEROS catalogue whose lines were stripped of their trailing blanks
// (the control code at 108 left out) is read whole, its amounts written
// with their point too; only its last line, without a line break, may have
// been cut there and refuses the file.
// A catalogue or price list as a tool that strips trailing blanks leaves
// it, with its IEPS rate and control code blank: CR LF or LF, with or
// without its last line break, it applies as the whole file.
TEST_F(Mayoristas, CatalogoSinBanderasFinalesSeLee)
{
    if (!dm)
        return;
    const auto catalogo = [](const QString& barras, const char* precio) {
        return LineaFija({{1, "000101"}, {7, "A"}, {8, "ARTICULO"}, {38, precio}, {47, "000010.00"}, {65, "M"},
                          {66, barras}});
    };
    const auto lista = [](const QString& barras, const char* precio) {
        return LineaFija({{3, "000101"}, {9, "A"}, {10, "ARTICULO"}, {45, precio}, {54, "000001000"}, {64, "1"},
                          {65, barras}});
    };
    struct Caso {
        const char* proceso;
        std::function<QString(const QString&, const char*)> linea;
        int largo;
    };
    const Caso casos[] = {{"ALTA ARTICULOS", catalogo, 78}, {"CAMBIO PRECIOS", lista, 77}};
    int precio = 1500;
    for (const Caso& c : casos)
        for (const char* salto : {"\r\n", "\n"})
            for (const bool ultimo : {true, false}) {
                SCOPED_TRACE(std::string(c.proceso) + (salto[1] ? " CRLF" : " LF") + (ultimo ? "" : " sin el último salto"));
                ++precio;
                const QByteArray texto = QByteArray::number(precio).rightJustified(9, '0');
                const QStringList lineas{c.linea(kNuevo, texto.constData()), c.linea(kExistente, texto.constData())};
                ASSERT_EQ(lineas[1].size(), c.largo);
                QFile f(Ruta("CAT.TXT"));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(files::ToWindows1252(lineas.join(QLatin1String(salto)) + (ultimo ? QString::fromLatin1(salto) : QString())));
                f.close();
                Fila("DROGUEROS", c.proceso, Ruta("CAT.TXT"));
                const QString memo = Importa();
                EXPECT_TRUE(memo.contains("2 registros procesados  2 actualizados")) << memo.toStdString();
                const QString p = QString::number(precio / 100.0);
                EXPECT_EQ(Filas("select cod_articulo, precio_venta from articulos_existencias where cod_articulo in ('"
                                + kNuevo + "', '" + kExistente + "') order by cod_articulo"),
                          kNuevo + "|" + p + "\n" + kExistente + "|" + p);
            }
}

TEST_F(Mayoristas, OfertasSeGuardanPorFechaYSeActualizan)
{
    if (!dm)
        return;
    const auto oferta = [](const char* precio) {
        return LineaFija({{8, "000102"}, {24, "D"}, {25, "00000002"}, {33, precio}, {63, "01000"}, {89, kExistente}});
    };
    Escribe("OFE1.TXT", {oferta("0000010000"), LineaFija({{8, "000999"}, {24, "D"}, {33, "0000010000"}, {63, "01000"}}, 101)});
    Fila("DROGUEROS", "OFERTAS", Ruta("OFE*.TXT"));
    const auto fecha = [](const QDate& d) {
        return [d](QDialog& dialogo) {
            dialogo.findChild<QDateEdit*>()->setDate(d);
            return 1;
        };
    };
    {
        Script script;
        script.Modal(fecha(QDate(2024, 3, 15)));
        const QString memo = Importa();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(script.Records().value(0).caption, "Fecha de la oferta del archivo OFE1.TXT");
        EXPECT_TRUE(memo.contains("Cod.Articulo 000999 no tiene codigo de barras")) << memo.toStdString();
    }
    EXPECT_EQ(Filas("select date(fecha_oferta), cod_articulo, tipo_oferta, precio_farmacia, precio_oferta, "
                    "porcentaje_descuento from importacion_ofertas"),
              "2024-03-15|" + kExistente + "|D|100|90|10");
    Escribe("OFE1.TXT", {oferta("0000020000")});
    for (const QDate& d : {QDate(2024, 3, 15), QDate(2024, 3, 16)}) {
        Script script;
        script.Modal(fecha(d));
        Importa();
    }
    EXPECT_EQ(Filas("select date(fecha_oferta), precio_oferta from importacion_ofertas order by fecha_oferta"),
              "2024-03-15|180\n2024-03-16|180");
    // a barcode the branch does not know: the article of the supplier's code
    Ej("insert into provedores_costos (cod_articulo_base, cod_provedor, cod_articulo_provedor) values ('" + kExistente
       + "', 'P01', '000777')");
    Escribe("OFE1.TXT", {LineaFija({{8, "000777"}, {24, "P"}, {25, "00000001"}, {43, "0000005000"}, {89, kOtro}}),
                         LineaFija({{8, "000778"}, {24, "P"}, {43, "0000004000"}, {89, kNuevo}})});
    Script script;
    script.Modal(fecha(QDate(2024, 3, 17)));
    const QString memo = Importa();
    EXPECT_EQ(Filas("select cod_articulo, tipo_oferta, precio_oferta from importacion_ofertas where fecha_oferta = '2024-03-17'"),
              kExistente + "|P|50");
    EXPECT_TRUE(memo.contains("Cod.Articulo 000778 Cod.Barras=" + kNuevo + " no existente en ofertas de DROGUEROS"))
        << memo.toStdString();
}

// A cut line or a garbled price refuses the whole offer file: the lines
// before it are not written either.
TEST_F(Mayoristas, OfertaCortadaOConPrecioIlegibleRechazaElArchivo)
{
    if (!dm)
        return;
    const QString buena = LineaFija({{8, "000102"}, {24, "D"}, {25, "00000002"}, {33, "0000010000"}, {63, "01000"},
                                     {89, kExistente}});
    const QString garbled = LineaFija({{8, "000102"}, {24, "M"}, {25, "00000002"}, {33, "00000A1250"}, {89, kExistente}});
    const QString marzam = LineaFija({{1, "M000001"}, {39, "0001000"}, {46, "0006"}, {50, "0002"}, {54, "00"},
                                      {58, kExistente}});
    struct Caso {
        const char* mayorista;
        QStringList lineas;
        QString error;
    };
    const Caso casos[] = {
        {"DROGUEROS", {buena, "", garbled}, "Precio de farmacia no válido en línea 3"},
        {"DROGUEROS", {buena, buena.left(60)}, "Registro incompleto en línea 2: tiene 60 posiciones, se esperaban 67"},
        {"MARZAM", {marzam, marzam.left(50)}, "Registro incompleto en línea 2: tiene 50 posiciones, se esperaban 55"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.error.toStdString());
        Escribe("OFE1.TXT", c.lineas);
        Fila(c.mayorista, "OFERTAS", Ruta("OFE*.TXT"));
        Script script;
        script.Modal([](QDialog& dialogo) {
            dialogo.findChild<QDateEdit*>()->setDate(QDate(2024, 3, 15));
            return 1;
        });
        const QString memo = Importa();
        EXPECT_TRUE(memo.contains(c.error)) << memo.toStdString();
        EXPECT_TRUE(memo.contains("Archivo " + Ruta("OFE1.TXT") + " rechazado: no se aplicó ninguna línea"))
            << memo.toStdString();
        EXPECT_FALSE(memo.contains("Termina")) << memo.toStdString();
        EXPECT_EQ(V("select count(*) from importacion_ofertas"), "0");
        EXPECT_TRUE(Existe("OFE1.TXT"));
    }
}

class Facturas : public Mayoristas {
protected:
    void SetUp() override
    {
        Mayoristas::SetUp();
        if (!dm)
            return;
        Ej("insert into pedidos_maestro (id_pedido, sucursal, estatus, cod_provedor) values (30, '001', 'A', 'P01'), "
           "(25, '001', 'C', 'P01')");
        Ej("insert into pedidos_detalle (id_pedido, sucursal, id_articulo, codigo_articulo, cantidad_pedida) values "
           "(30, '001', 1, '" + kExistente + "', 10), (25, '001', 1, '" + kExistente + "', 10)");
    }
    static QString Linea(const char* factura, const char* cantidad, const char* marca, const QString& barras,
                         const char* pedido)
    {
        return LineaFija({{8, factura}, {15, "000102"}, {21, cantidad}, {28, "0000010000"}, {38, marca},
                          {78, "1000"}, {82, "0500"}, {86, barras}, {110, QString::fromLatin1(pedido).rightJustified(10, QLatin1Char('0'))},
                          {128, "0000001"}});
    }
};

TEST_F(Facturas, DroguerosLlenaElPedidoAbiertoYRenombraElArchivo)
{
    if (!dm)
        return;
    Escribe("FAC1.DRO", {Linea("123", "0000004", "0000000000", kExistente, "30"),
                         Linea("12", "0000004", "0000000000", kExistente, "30"),
                         Linea("124", "0000002", "0000000000", kExistente, "25")});
    Fila("DROGUEROS", "IMPORTA PEDIDOS", Ruta("FAC*.DRO"));
    QString memo = Importa();
    EXPECT_EQ(Filas("select cantidad_recibe_surte, cantidad_sin_cargo, precio from pedidos_detalle where id_pedido = 30"),
              "4|1|85.5");
    EXPECT_EQ(Filas("select num_pedido, observaciones_pedido from pedidos_maestro where id_pedido = 30"),
              "12|Facturas: 123 12 ");
    EXPECT_TRUE(memo.contains("Id.Pedido 0000000025 estatus cerrado")) << memo.toStdString();
    EXPECT_EQ(V("select cantidad_recibe_surte from pedidos_detalle where id_pedido = 25"), "0");
    EXPECT_TRUE(memo.contains("3 registros procesados  2 actualizados")) << memo.toStdString();
    EXPECT_TRUE(Existe("20240315_221005.BAK"));
    EXPECT_FALSE(Existe("FAC1.DRO"));

    // free goods; an order without the article is reported, not counted;
    // a second file in the same second keeps both backups
    Ej("insert into pedidos_maestro (id_pedido, sucursal, estatus, cod_provedor) values (31, '001', 'A', 'P01')");
    Escribe("FAC2.DRO", {Linea("200", "0000004", "9999999999", kExistente, "30"),
                         Linea("200", "0000004", "0000000000", kExistente, "31")});
    memo = Importa();
    EXPECT_EQ(Filas("select cantidad_recibe_surte, cantidad_sin_cargo from pedidos_detalle where id_pedido = 30"), "0|4");
    EXPECT_TRUE(memo.contains("Id.Pedido 0000000031 sin articulo " + kExistente)) << memo.toStdString();
    EXPECT_TRUE(memo.contains("2 registros procesados  1 actualizados")) << memo.toStdString();
    EXPECT_TRUE(Existe("20240315_221005.BAK"));
    EXPECT_TRUE(Existe("20240315_221005_1.BAK"));

    // a cancelled file keeps its name
    Escribe("FAC3.DRO", {Linea("300", "0000001", "0000000000", kExistente, "30")});
    TfrmImportaFarmacias forma;
    forma.show();
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        if (sql.contains("pedidos_detalle"))
            QTest::keyClick(forma.btnSalir, Qt::Key_Space);   // "Cancelar"
        return QString();
    });
    memo = Importa(forma);
    data::SetStatementFault({});
    EXPECT_TRUE(Existe("FAC3.DRO")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("Termina IMPORTA PEDIDOS de DROGUEROS")) << memo.toStdString();
}

// A cut or garbled invoice line refuses the whole file: the order keeps what
// it had, even for the lines before it, and the file keeps its name.
TEST_F(Facturas, FacturaCortadaOConPrecioIlegibleNoTocaElPedidoNiRenombra)
{
    if (!dm)
        return;
    const QString buena = Linea("123", "0000004", "0000000000", kExistente, "30");
    QString garbled = buena;
    garbled.replace(27, 10, QStringLiteral("00000A1250"));
    const QString fanasa = LineaFija({{1, "D"}, {2, "F0000001"}, {10, kExistente}, {23, "000003"}, {85, "0001000"}}, 92);
    QString pina = buena;
    pina.replace(47, 4, QString::fromUtf8("PIÑA"));
    struct Caso {
        const char* mayorista;
        const char* archivo;
        QStringList lineas;
        QString error;
        bool utf8 = false;
    };
    const Caso casos[] = {
        {"DROGUEROS", "FAC1.DRO", {buena, garbled}, "Precio no válido en línea 2"},
        {"DROGUEROS", "FAC1.DRO", {pina}, "El archivo no está en Windows-1252", true},
        {"DROGUEROS", "FAC1.DRO", {buena, "", buena.left(100)},
         "Registro incompleto en línea 3: tiene 100 posiciones, se esperaban 119"},
        {"FANASA", "FAC1.DRO",
         {LineaFija({{1, "F"}, {2, "12345"}, {7, "00000888"}, {27, "00000030"}}, 90), fanasa, fanasa.left(88)},
         "Registro incompleto en línea 3: tiene 88 posiciones, se esperaban 91"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.error.toStdString());
        if (c.utf8)
            EscribeUtf8(c.archivo, c.lineas);
        else
            Escribe(c.archivo, c.lineas);
        Fila(c.mayorista, "IMPORTA PEDIDOS", Ruta("FAC*.DRO"));
        const QString memo = Importa();
        EXPECT_TRUE(memo.contains(c.error)) << memo.toStdString();
        EXPECT_TRUE(memo.contains("Archivo " + Ruta(c.archivo) + " rechazado: no se aplicó ninguna línea"))
            << memo.toStdString();
        EXPECT_EQ(Filas("select cantidad_recibe_surte, cantidad_sin_cargo, precio from pedidos_detalle where id_pedido = 30"),
                  "0|0|0");
        EXPECT_EQ(Filas("select coalesce(num_pedido, ''), coalesce(observaciones_pedido, '') from pedidos_maestro "
                        "where id_pedido = 30"),
                  "|");
        EXPECT_TRUE(Existe(c.archivo));
        EXPECT_FALSE(Existe("20240315_221005.BAK"));
    }
}

TEST_F(Facturas, FanasaPideElNumeroDeNegocioYUnEncabezadoValido)
{
    if (!dm)
        return;
    const auto encabezado = [](const char* negocio, const char* factura, const char* pedido) {
        return LineaFija({{1, "F"}, {2, negocio}, {7, factura}, {27, pedido}}, 90);
    };
    const QString detalle =
        LineaFija({{1, "D"}, {2, "F0000001"}, {10, kExistente}, {23, "000003"}, {85, "0001000"}}, 92);
    Escribe("FANASA1.TXT", {detalle, encabezado("99999", "00000777", "00000030"), detalle,
                            encabezado("12345", "00000888", "00000030"), detalle, "S", detalle});
    Fila("FANASA", "IMPORTA PEDIDOS", Ruta("FANASA*.TXT"));
    const QString memo = Importa();
    EXPECT_TRUE(memo.contains("Id.Negocio 99999 no es del proveedor P01")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("7 registros procesados  1 actualizados")) << memo.toStdString();
    EXPECT_EQ(Filas("select cantidad_recibe_surte, precio from pedidos_detalle where id_pedido = 30"), "3|3.33");
    EXPECT_EQ(Filas("select num_pedido, observaciones_pedido from pedidos_maestro where id_pedido = 30"),
              "00000888|Facturas: 00000777 00000888 ");
}

// An invoice whose lines end in a lone CR is read line by line as any other.
TEST_F(Facturas, FanasaConSaltosDeLineaSoloCR)
{
    if (!dm)
        return;
    const QString encabezado = LineaFija({{1, "F"}, {2, "12345"}, {7, "00000888"}, {27, "00000030"}}, 90);
    const QString detalle =
        LineaFija({{1, "D"}, {2, "F0000001"}, {10, kExistente}, {23, "000003"}, {85, "0001000"}}, 92);
    QFile f(Ruta("FANASA1.TXT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(files::ToWindows1252(encabezado + "\r" + detalle + "\rS\r"));
    f.close();
    Fila("FANASA", "IMPORTA PEDIDOS", Ruta("FANASA*.TXT"));
    const QString memo = Importa();
    EXPECT_TRUE(memo.contains("3 registros procesados  1 actualizados")) << memo.toStdString();
    EXPECT_EQ(Filas("select cantidad_recibe_surte, precio from pedidos_detalle where id_pedido = 30"), "3|3.33");
}

// A DROGUEROS invoice whose second line lost one blank of its description:
// every field after it stands a column to the left, the 5 % discount reads
// 50 %, the barcode reads the shop's UPC and the order id reads short. The
// file is refused whole, as its lines stand nothing is received; whole, the
// first line is received and the second is an article the order lacks.
TEST_F(Facturas, UnaLineaDeFacturaConUnaColumnaDeMenosNoSeRecibe)
{
    if (!dm)
        return;
    const QString upc = QStringLiteral("036000291452");
    Ej("insert into articulos_maestro (cod_articulo, descripcion_corta, cod_iva, cod_cate1) values ('" + upc
       + "', 'JARABE', 'A', 'IA')");
    Ej("insert into articulos_existencias (cod_articulo, sucursal, cod_barras, precio_venta, existencia) values ('" + upc
       + "', '001', '" + upc + "', 20, 0)");
    Ej("insert into pedidos_detalle (id_pedido, sucursal, id_articulo, codigo_articulo, cantidad_pedida) values "
       "(30, '001', 2, '" + upc + "', 10)");
    const auto linea = [](const char* codigo, const char* cantidad, const char* precio, const char* d1, const char* d2,
                          const QString& barras) {
        return LineaFija({{8, "123"}, {15, codigo}, {21, cantidad}, {28, precio}, {38, "0000000000"},
                          {48, "JARABE  PARA LA TOS"}, {78, d1}, {82, d2}, {86, barras}, {110, "0000000030"}});
    };
    const QString uno = linea("000102", "0000004", "0000010000", "1000", "0500", kExistente);
    QString dos = linea("000104", "0000006", "0000020000", "0500", "0000", "0" + upc);
    ASSERT_EQ(uno.size(), 119);
    dos.remove(54, 1);   // one blank of "JARABE  PARA"
    Escribe("FAC1.DRO", {uno, dos});
    Fila("DROGUEROS", "IMPORTA PEDIDOS", Ruta("FAC*.DRO"));
    QString memo = Importa();
    EXPECT_TRUE(memo.contains(QString::fromUtf8("Registro incompleto en línea 2: tiene 118 posiciones, se esperaban 119")))
        << memo.toStdString();
    EXPECT_EQ(Filas("select codigo_articulo, cantidad_recibe_surte, precio from pedidos_detalle where id_pedido = 30 "
                    "order by id_articulo"),
              kExistente + "|0|0\n" + upc + "|0|0");
    EXPECT_TRUE(Existe("FAC1.DRO"));
    // as written
    Escribe("FAC1.DRO", {uno, linea("000104", "0000006", "0000020000", "0500", "0000", "0" + upc)});
    memo = Importa();
    EXPECT_EQ(Filas("select codigo_articulo, cantidad_recibe_surte, precio from pedidos_detalle where id_pedido = 30 "
                    "order by id_articulo"),
              kExistente + "|4|85.5\n" + upc + "|0|0");
    EXPECT_TRUE(memo.contains("Cod.Articulo 000104 Cod.Barras=0" + upc + " no existente en Pedido 0000000030"))
        << memo.toStdString();
}

// A file from which nothing was applied keeps its name, and says so: a
// DROGUEROS invoice of a closed order, and a FANASA invoice whose header,
// stripped of its trailing blanks, is no header of the layout (an "F" line
// of more than 80 columns), so that no detail names its order.
TEST_F(Facturas, UnArchivoDelQueNadaSeAplicoConservaSuNombre)
{
    if (!dm)
        return;
    Escribe("FAC1.DRO", {Linea("124", "0000002", "0000000000", kExistente, "25")});
    Fila("DROGUEROS", "IMPORTA PEDIDOS", Ruta("FAC*.DRO"));
    QString memo = Importa();
    EXPECT_TRUE(memo.contains("Id.Pedido 0000000025 estatus cerrado")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("1 registros procesados  0 actualizados")) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QString::fromUtf8("conserva su nombre: no se aplicó ninguna de sus líneas")))
        << memo.toStdString();
    EXPECT_TRUE(Existe("FAC1.DRO"));
    QFile::remove(Ruta("FAC1.DRO"));

    const QString encabezado = LineaFija({{1, "F"}, {2, "12345"}, {7, "00000888"}, {27, "00000030"}});
    ASSERT_EQ(encabezado.size(), 34);
    const QString detalle =
        LineaFija({{1, "D"}, {2, "F0000001"}, {10, kExistente}, {23, "000003"}, {85, "0001000"}});
    Escribe("FANASA1.TXT", {encabezado, detalle, detalle, "S"});
    Fila("FANASA", "IMPORTA PEDIDOS", Ruta("FANASA*.TXT"));
    memo = Importa();
    EXPECT_TRUE(memo.contains(QString::fromUtf8(
        "Factura sin encabezado: el detalle de la línea 2 no tiene un encabezado F de más de 80 posiciones que nombre su "
        "pedido (el de la línea 1 tiene 34 posiciones)")))
        << memo.toStdString();
    EXPECT_TRUE(memo.contains(QString::fromUtf8("rechazado: no se aplicó ninguna línea"))) << memo.toStdString();
    EXPECT_TRUE(Existe("FANASA1.TXT"));
    EXPECT_EQ(V("select cantidad_recibe_surte from pedidos_detalle where id_pedido = 30"), "0");
}

using Ventana = Mayoristas;

TEST_F(Ventana, SinDerechoNoSeCreaNada)
{
    if (!dm)
        return;
    Escribe("CAT.TXT", {LineaFija({{66, kNuevo}})});
    Fila("DROGUEROS", "ALTA ARTICULOS", Ruta("CAT.TXT"));
    Derecho(605, false);
    {
        Script script;
        script.Modal(0);   // no authorising user
        Importa();
    }
    EXPECT_EQ(V("select count(*) from categorias_definicion where cod_definicion in ('2', '3')"), "0");
    gUsuario = "00";   // the cancelled identification left no user
    // a file that is not there
    Fila("DROGUEROS", "ALTA ARTICULOS", Ruta("NOHAY.TXT"));
    EXPECT_EQ(Importa().trimmed(), "Archivo " + Ruta("NOHAY.TXT") + " no existente");
    // invoices without files
    Fila("DROGUEROS", "IMPORTA PEDIDOS", Ruta("*.DRO"));
    Script script;
    script.Modal(1);
    Importa();
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_EQ(script.Texts()[0], "No existen archivos \n" + QDir(carpeta.path()).path());
    // the exchange program's "Farmacias" opens the window
    TfrmMenuExporta menu;
    menu.mnuFarmacias->trigger();
    ASSERT_EQ(menu.mdiArea->subWindowList().size(), 1);
    EXPECT_EQ(menu.mdiArea->subWindowList()[0]->widget()->objectName(), "frmImportaFarmacias");
    EXPECT_EQ(menu.mdiArea->subWindowList()[0]->widget()->windowTitle(), "Importa datos de Mayoristas Farmacéuticos");
}

// By keys alone: Enter on the list runs "Importar" on its row, and Tab
// leaves the list for the buttons instead of walking its cells.
TEST_F(Ventana, EnterEnLaListaImportaYTabLlegaAImportar)
{
    if (!dm)
        return;
    Fila("DROGUEROS", "ALTA ARTICULOS", Ruta("NOHAY.TXT"));
    TfrmImportaFarmacias forma;
    forma.show();
    forma.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    ASSERT_EQ(QApplication::focusWidget(), forma.DBGridFarmacias);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(forma.Memo1->toPlainText().trimmed(), "Archivo " + Ruta("NOHAY.TXT") + " no existente");
    forma.DBGridFarmacias->setFocus();
    for (int i = 0; i < 3 && QApplication::focusWidget() != forma.btnImportar; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), forma.btnImportar);
}

// The row chosen when "Importar" is pressed is the run's to its end: the grid
// is disabled meanwhile, and moving its cursor anyway changes nothing.
TEST_F(Ventana, LaCorridaUsaLaFilaDelInicioAunqueLaRejillaSeMueva)
{
    if (!dm)
        return;
    Escribe("CAT.TXT", {("000101CASPIRINA 500 MG               000001500000001000         M" + kNuevo).leftJustified(108),
                        ("000103Cgasa esteril                  000002200000001200         M" + kOtro).leftJustified(108)});
    Fila("DROGUEROS", "ALTA ARTICULOS", Ruta("CAT.TXT"));
    Fila("FANASA", "CAMBIO PRECIOS", Ruta("NOHAY.TXT"), {}, false);
    TfrmImportaFarmacias forma;
    forma.show();
    QTableView* rejilla = forma.DBGridFarmacias;
    ASSERT_EQ(rejilla->model()->rowCount(), 2);
    ASSERT_EQ(rejilla->currentIndex().row(), 0);
    bool rejillaActiva = true, importarActivo = true;
    int filaTrasClic = -1;
    QString mayoristaMovido;
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        if (sql.contains("insert into articulos_maestro") && filaTrasClic < 0) {
            rejillaActiva = rejilla->isEnabled();
            importarActivo = forma.btnImportar->isEnabled();
            // a click on the other row is not heard
            QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {},
                              rejilla->visualRect(rejilla->model()->index(1, 0)).center());
            filaTrasClic = rejilla->currentIndex().row();
            // the cursor moved anyway: the run keeps its row
            rejilla->setCurrentIndex(rejilla->model()->index(1, 0));
            mayoristaMovido = DMComun->DataFarmacias->FieldByName("mayorista").AsString().trimmed();
        }
        return QString();
    });
    const QString memo = Importa(forma);
    data::SetStatementFault({});
    EXPECT_FALSE(rejillaActiva);
    EXPECT_FALSE(importarActivo);
    EXPECT_EQ(filaTrasClic, 0);
    EXPECT_EQ(mayoristaMovido, "FANASA");
    EXPECT_TRUE(memo.contains("Termina ALTA ARTICULOS de DROGUEROS  2 registros procesados  2 actualizados"))
        << memo.toStdString();
    EXPECT_FALSE(memo.contains("FANASA")) << memo.toStdString();
    EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo in ('" + kNuevo + "', '" + kOtro + "')"), "2");
    EXPECT_TRUE(rejilla->isEnabled());
    EXPECT_TRUE(forma.btnImportar->isEnabled());
}

TEST_F(Ventana, CancelarEnElSegundoArchivoDeUnaMascara)
{
    if (!dm)
        return;
    const auto linea = [](const QString& barras) {
        return LineaFija({{1, "A"}, {2, barras.right(8)}, {10, barras}, {23, "M"}, {27, "A"}, {28, "16"}, {30, "ART"},
                          {85, "000001000"}, {94, "000002000"}});
    };
    Escribe("PRE1.TXT", {linea(kNuevo)});
    Escribe("PRE2.TXT", {linea(kOtro), linea(kExistente)});
    Escribe("PRE3.TXT", {linea(kExistente)});
    Fila("FANASA", "CAMBIO PRECIOS", Ruta("PRE*.TXT"), {{"genera_cambio_precios", "N"}});
    TfrmImportaFarmacias forma;
    forma.show();
    forma.activateWindow();
    data::SetStatementFault([&](data::Connection&, const QString& sql) {
        if (sql.contains("insert into articulos_maestro") && forma.Memo1->toPlainText().contains("PRE2.TXT"))
            QTest::keyClick(forma.btnSalir, Qt::Key_Space);
        return QString();
    });
    const QStringList memo = Importa(forma).split('\n');
    data::SetStatementFault({});
    ASSERT_EQ(memo.size(), 6) << memo.join('\n').toStdString();
    EXPECT_TRUE(memo[3].endsWith("Termina CAMBIO PRECIOS de FANASA  1 registros procesados  1 actualizados"));
    EXPECT_TRUE(memo[4].endsWith("Inicia CAMBIO PRECIOS de FANASA  PRE3.TXT"));
    EXPECT_TRUE(memo[5].endsWith("0 registros procesados  0 actualizados"));
    EXPECT_EQ(forma.btnSalir->text(), "Salir");
    // "Guardar" names its file
    Script script;
    QTest::keyClick(forma.Memo1, Qt::Key_G, Qt::ControlModifier);
    const QString archivo = Ruta("20240315_221005_EstatusProceso.txt");
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_EQ(script.Texts()[0], "Estatus guardado en archivo \r\n" + archivo);
    EXPECT_TRUE(Existe("20240315_221005_EstatusProceso.txt"));
    // a folder that does not exist: the failure is told, not swallowed
    gDirectorioTrabajo = Ruta("nohay/");
    QTest::keyClick(forma.Memo1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(script.Texts().value(1).startsWith("No se pudo guardar el estatus")) << script.Report().toStdString();
}

} // namespace
