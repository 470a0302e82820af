// What every reader of an exchange file checks of a header and of a row,
// whatever form the file has: key columns present, no value wider than its
// column, no negative price or cost, and an empty field that leaves the
// stored value as it is.
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportaInterno.h"
#include "exchange/CvnTextosIntercambio.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/files/Workbook.h"
#include "tests/exchange/ArnesImporta.h"

namespace {

using test::Fila;
using files::Cell;

class ImportaPuerta : public test::ImportaBaseTest {
protected:
    bool Usa(const QString& sufijo) { return !CreaBase(sufijo, "001", "001").isEmpty(); }
    bool Existe(const QString& nombre) const { return QFile::exists(Ruta(nombre)); }
    QString Libro(const QString& nombre, const QList<files::Sheet>& hojas)
    {
        files::Workbook libro;
        libro.sheets = hojas;
        QString error;
        EXPECT_TRUE(files::WriteWorkbook(Ruta(nombre), libro, error)) << error.toStdString();
        return Ruta(nombre);
    }
    static QList<Cell> Textos(const QStringList& textos)
    {
        QList<Cell> celdas;
        for (const QString& t : textos)
            celdas << (t.isEmpty() ? Cell::Empty() : Cell::Text(t));
        return celdas;
    }
    // Article E1 at this branch: price 25.50, costs 11.25 (last entry) and 12 (average).
    void Articulo()
    {
        Ej("insert into articulos_maestro (cod_articulo, descripcion_corta) values ('E1', 'UNO')");
        Ej("insert into articulos_existencias (cod_articulo, sucursal, precio_venta, costo_ultima_entrada, "
           "costo_promedio, existencia) values ('E1', '001', 25.5, 11.25, 12, 1)");
    }
    QString Existencia() { return V("select concat(precio_venta,'/',costo_ultima_entrada,'/',costo_promedio,'/',existencia) "
                                    "from articulos_existencias where cod_articulo='E1' and sucursal='001'"); }
};

// A sheet may name any of its table's columns, but not leave out a key
// column: the row could not be found. It is refused naming sheet and column.
TEST_F(ImportaPuerta, UnaHojaSinUnaColumnaLlaveSeRechaza)
{
    if (!dm || !Usa("llaves"))
        return;
    Articulo();
    const QStringList tablas{"articulos_maestro", "articulos_existencias"};
    const QString foto = Foto(tablas);
    const struct {
        QStringList encabezado, renglon;
        const char* falta;
    } casos[] = {
        {{"Operacion", "cod_articulo", "sucursal", "precio_venta"}, {"A", "E1", "001", "30"}, "COD_ATRIBUTO1"},
        {{"Operacion", "cod_articulo", "cod_atributo1", "cod_atributo2", "precio_venta"}, {"A", "E1", "", "", "30"}, "SUCURSAL"},
        {{"Operacion", "sucursal", "cod_atributo1", "cod_atributo2", "precio_venta"}, {"A", "001", "", "", "30"}, "COD_ARTICULO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falta);
        salida.lineas.clear();
        const QString libro = Libro("Articulos.xlsx", {
            {"Articulos_maestro", {Textos({"Operacion", "cod_articulo", "descripcion_corta"}), Textos({"A", "E1", "UNO"})}},
            {"Articulos_existencias", {Textos(c.encabezado), Textos(c.renglon)}}});
        EXPECT_FALSE(ImportaArticulos(libro, false));
        EXPECT_TRUE(salida.Texto().contains(QStringLiteral("La hoja Articulos_existencias no tiene la columna llave ")
                                            + c.falta))
            << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
        EXPECT_TRUE(Existe("Articulos.xlsx"));
    }
    // the combined sheet finds its article by its code
    salida.lineas.clear();
    EXPECT_FALSE(ImportaArticulos(Libro("Articulos.xlsx", {{"Articulos_maestro", {
        Textos({"Operacion", "descripcion_corta", "cod_atributo1"}), Textos({"A", "UNO", "ROJO"})}}}), false));
    EXPECT_TRUE(salida.Texto().contains("La hoja Articulos_maestro no tiene la columna llave COD_ARTICULO"))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto(tablas), foto);
}

// One row in UTF-8 among rows in Windows-1252 refuses the file: it would be
// stored garbled ("MAÃ‘ANA").
TEST_F(ImportaPuerta, UnRenglonEnUtf8EntreWindows1252RechazaElArchivo)
{
    if (!dm || !Usa("mezcla"))
        return;
    const QString foto = Foto({"motivos_devolucion"});
    const QStringList lineas = Bloque("motivos_devolucion", {{"A", {{"cod_motivo", "1"}, {"descripcion", QString::fromUtf8("AÑO")}}},
                                                             {"A", {{"cod_motivo", "2"}, {"descripcion", QString::fromUtf8("MAÑANA")}}}})
                                   .split("\r\n");
    QByteArray bytes;
    for (int i = 0; i < lineas.size(); ++i)
        bytes += (i == 3 ? lineas[i].toUtf8() : files::ToWindows1252(lineas[i])) + (i + 1 < lineas.size() ? "\r\n" : "");
    QFile f(Ruta("Motivos.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    salida.lineas.clear();
    EXPECT_FALSE(ImportaMotivosDevolucion(Ruta("Motivos.txt"), false));
    EXPECT_TRUE(salida.lineas.contains(QString::fromUtf8("El archivo no está en Windows-1252 (línea 4: \"Ã‘\", que en UTF-8 es \"Ñ\") ")
                                       + Ruta("Motivos.txt")))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto({"motivos_devolucion"}), foto);
    EXPECT_TRUE(Existe("Motivos.txt"));
}

// A value wider than its column is refused with its line before any
// statement is made of it, in the text form as in a workbook.
TEST_F(ImportaPuerta, UnValorMasAnchoQueSuColumnaSeRechazaConSuLinea)
{
    if (!dm || !Usa("anchos"))
        return;
    const QString foto = Foto({"motivos_devolucion"});
    const auto texto = [&](const QString& descripcion) {
        return Escribe("Motivos.txt", Bloque("motivos_devolucion", {{"A", {{"cod_motivo", "1"}, {"descripcion", "BIEN"}}},
                                                                    {"A", {{"cod_motivo", "2"}, {"descripcion", descripcion}}}}));
    };
    salida.lineas.clear();
    EXPECT_FALSE(ImportaMotivosDevolucion(texto(QString(31, 'D')), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(
        "Valor de 31 caracteres, la columna admite 30 (MOTIVOS_DEVOLUCION, línea 4, columna descripcion)")))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto({"motivos_devolucion"}), foto);
    // megabytes of it: the line is not read whole
    salida.lineas.clear();
    EXPECT_FALSE(ImportaMotivosDevolucion(texto(QString(20 << 20, 'D')), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(" caracteres (MOTIVOS_DEVOLUCION, línea 4)")))
        << salida.Texto().left(2000).toStdString();
    EXPECT_LT(salida.Texto().size(), 2000);
    EXPECT_EQ(Foto({"motivos_devolucion"}), foto);

    salida.lineas.clear();
    EXPECT_FALSE(ImportaMotivosDevolucion(Libro("Motivos.xlsx", {{"motivos_devolucion", {
        Textos({"Operacion", "cod_motivo", "descripcion"}), Textos({"A", "1", "BIEN"}), Textos({"A", "2", QString(31, 'D')})}}}),
        false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(
        "Valor de 31 caracteres, la columna admite 30 (MOTIVOS_DEVOLUCION, línea 3, columna descripcion)")))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto({"motivos_devolucion"}), foto);
    // what fits comes whole
    ASSERT_TRUE(ImportaMotivosDevolucion(Escribe("Motivos.txt", Bloque("motivos_devolucion", {
        {"A", {{"cod_motivo", "2"}, {"descripcion", QString(30, 'D')}}}})), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select descripcion from motivos_devolucion where cod_motivo='2'"), QString(30, 'D'));
}

// On update an empty number leaves its column as it is, as a column the
// file does not name does; a new row takes the column's default.
TEST_F(ImportaPuerta, UnCampoVacioDejaElValorGuardado)
{
    if (!dm || !Usa("vacios"))
        return;
    Articulo();
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_existencias", {
        {"A", {{"cod_articulo", "E1"}, {"sucursal", "001"}, {"existencia", "3"}}},
        {"A", {{"cod_articulo", "E2"}, {"sucursal", "001"}, {"precio_venta", "9"}, {"existencia", "4"}}}})), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(Existencia(), "25.5/11.25/12/3");
    EXPECT_EQ(V("select concat(precio_venta,'/',costo_promedio,'/',existencia) from articulos_existencias where cod_articulo='E2'"),
              "9/0/4");
    // a generic table, row by row and in a batch
    Ej("insert into impuestos (cod_impuesto, descripcion, porcentaje) values ('Z', 'CERO', 16)");
    ASSERT_TRUE(ImportaImpuestos(Escribe("Impuestos.txt", Bloque("impuestos", {
        {"A", {{"cod_impuesto", "Z"}, {"descripcion", "IVA"}}}})), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select concat(descripcion,'/',porcentaje) from impuestos where cod_impuesto='Z'"), "IVA/16");

    // a workbook's empty price cell, in the combined sheet of articles
    ASSERT_TRUE(ImportaArticulos(Libro("Articulos.xlsx", {{"Articulos_maestro", {
        Textos({"Operacion", "cod_articulo", "descripcion_corta", "cod_atributo1", "precio_venta", "existencia"}),
        Textos({"A", "E1", "UNO", "", "", "5"})}}}), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(Existencia(), "25.5/11.25/12/5");
}

// A price or a cost below zero refuses the file, saying where.
TEST_F(ImportaPuerta, UnPrecioOCostoNegativoRechazaElArchivo)
{
    if (!dm || !Usa("negativos"))
        return;
    Articulo();
    const QStringList tablas{"articulos_existencias", "articulos_precios_variables"};
    const QString foto = Foto(tablas);
    const struct {
        const char* tabla;
        const char* columna;
        Fila fila;
    } casos[] = {
        {"articulos_existencias", "precio_venta", {{"cod_articulo", "E1"}, {"sucursal", "001"}, {"precio_venta", "-25.50"}}},
        {"articulos_existencias", "costo_ultima_entrada",
         {{"cod_articulo", "E1"}, {"sucursal", "001"}, {"precio_venta", "25.50"}, {"costo_ultima_entrada", "-11.25"}}},
        {"articulos_existencias", "costo_promedio", {{"cod_articulo", "E2"}, {"sucursal", "001"}, {"costo_promedio", "-1"}}},
        {"articulos_precios_variables", "precio_venta",
         {{"cod_articulo", "E1"}, {"sucursal", "001"}, {"num_cliente", "7"}, {"cantidad_minima", "1"}, {"precio_venta", "-3"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + " " + c.columna);
        salida.lineas.clear();
        EXPECT_FALSE(ImportaArticulos(Escribe("Articulos.txt", Bloque(c.tabla, {{"A", c.fila}})), false));
        EXPECT_TRUE(salida.Texto().contains(QStringLiteral("Precio o costo negativo \"") + c.fila.value(c.columna)
                                            + "\" (" + QString(c.tabla).toUpper() + QString::fromUtf8(", línea 3, columna ")
                                            + c.columna + ")"))
            << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
        EXPECT_TRUE(Existe("Articulos.txt"));
    }
    // zero is a price
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_existencias", {
        {"A", {{"cod_articulo", "E1"}, {"sucursal", "001"}, {"precio_venta", "0"}}}})), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select precio_venta from articulos_existencias where cod_articulo='E1'"), "0");
}

// A form feed, vertical tab or end-of-file mark inside a text, a one-letter
// flag or code in lower case (compared as it stands, no till reads "s" as
// "S") and an operation letter in lower case (a "b" would change the row
// its sender meant to delete) are no file the export writes: refused whole,
// naming line and column, leaving everything as it was.
TEST_F(ImportaPuerta, UnControlOUnaMinusculaSeRechazanConSuLinea)
{
    if (!dm || !Usa("minusculas"))
        return;
    Articulo();
    const QStringList tablas{"articulos_maestro", "articulos_existencias"};
    const QString foto = Foto(tablas);
    const struct {
        const char* operacion;
        Fila fila;
        QString mensaje;
    } casos[] = {
        {"A", {{"cod_articulo", "E1"}, {"descripcion_corta", QString("CAFÉ") + QChar(0x0C) + "ÚNICO"}},
         QString::fromUtf8("Carácter de control en el texto \"CAFÉ\fÚNICO\" (ARTICULOS_MAESTRO, línea 3, columna descripcion_corta)")},
        {"A", {{"cod_articulo", "E1"}, {"descripcion_corta", QString("UNO") + QChar(0x0B) + "DOS"}},
         QString::fromUtf8("Carácter de control en el texto \"UNO\vDOS\" (ARTICULOS_MAESTRO, línea 3, columna descripcion_corta)")},
        {"A", {{"cod_articulo", "E1"}, {"descripcion_corta", QString("UNO") + QChar(0x1A) + "DOS"}},
         QString::fromUtf8("Carácter de control en el texto \"UNO\x1A" "DOS\" (ARTICULOS_MAESTRO, línea 3, columna descripcion_corta)")},
        {"A", {{"cod_articulo", "E1"}, {"usa_bascula", "s"}},
         QString::fromUtf8("Letra minúscula \"s\" en una columna de una letra (ARTICULOS_MAESTRO, línea 3, columna usa_bascula)")},
        {"b", {{"cod_articulo", "E1"}}, QString::fromUtf8("Operación \"b\" en minúscula (ARTICULOS_MAESTRO, línea 3)")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        salida.lineas.clear();
        EXPECT_FALSE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_maestro", {{c.operacion, c.fila}})), false));
        EXPECT_TRUE(salida.Texto().contains(c.mensaje)) << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
        EXPECT_TRUE(Existe("Articulos.txt"));
    }
    // in capitals, the flag is taken
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_maestro", {
        {"A", {{"cod_articulo", "E1"}, {"usa_bascula", "S"}}}})), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select usa_bascula from articulos_maestro where cod_articulo='E1'"), "S");
}

// A code written with blanks before it is another code to the server, which
// keeps " E1" apart from "E1": taken off by the reader it would update E1.
// Every reader refuses the file naming the line and the column; a blank
// after the code, which the server does not tell apart, or before a text
// that is no key, is taken off.
TEST_F(ImportaPuerta, UnCodigoConBlancosAntesSeRechazaConSuLinea)
{
    if (!dm || !Usa("blancos"))
        return;
    Articulo();
    const QStringList tablas{"articulos_maestro", "articulos_existencias"};
    const QString foto = Foto(tablas);
    const QStringList combinada{"Operacion", "cod_articulo", "descripcion_corta", "cod_atributo1", "precio_venta"};
    const struct {
        const char* lector;
        QString archivo;
        const char* donde;
    } casos[] = {
        {"texto entre comillas",
         Escribe("Articulos1.txt", Bloque("articulos_maestro", {{"A", {{"cod_articulo", "\" E1\""}, {"descripcion_corta", "\"OTRO\""}}}})),
         "ARTICULOS_MAESTRO, línea 3, columna cod_articulo"},
        {"texto sin comillas",
         Escribe("Articulos2.txt", Bloque("articulos_existencias", {{"A", {{"cod_articulo", "  E1"}, {"sucursal", "001"},
                                                                          {"precio_venta", "10"}}}})),
         "ARTICULOS_EXISTENCIAS, línea 3, columna cod_articulo"},
        {"libro", Libro("Articulos3.xlsx", {{"Articulos_maestro", {Textos({"Operacion", "cod_articulo", "descripcion_corta"}),
                                                                    Textos({"A", " E1", "OTRO"})}},
                                            {"Articulos_existencias", {Textos({"Operacion", "cod_articulo", "cod_atributo1",
                                                                               "cod_atributo2", "sucursal", "precio_venta"}),
                                                                       Textos({"A", " E1", "", "", "001", "10"})}}}),
         "ARTICULOS_MAESTRO, línea 2, columna cod_articulo"},
        {"hoja combinada", Libro("Articulos4.xlsx", {{"Articulos_maestro", {Textos(combinada), Textos({"A", " E1", "OTRO", "", "10"})}}}),
         "ARTICULOS_MAESTRO, línea 2, columna cod_articulo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lector);
        salida.lineas.clear();
        EXPECT_FALSE(ImportaArticulos(c.archivo, false));
        EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Código \"E1\" con blancos antes, que la base de datos guarda "
                                                              "como otro código (")
                                            + QString::fromUtf8(c.donde) + ")"))
            << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
        EXPECT_TRUE(QFile::exists(c.archivo));
    }
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos5.txt", Bloque("articulos_maestro", {
        {"A", {{"cod_articulo", "\"E1  \""}, {"descripcion_corta", "\"  OTRO\""}}}})), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select descripcion_corta from articulos_maestro where cod_articulo='E1'"), "OTRO");
}

// Whatever character the head office stored, in a one-letter column or
// inside a text, what the export writes of it passes the door once it has
// gone through the file's code page.
TEST(TextoAdmitido, TodoLoQueSeEscribeLaPuertaLoAdmite)
{
    for (int b = 0; b < 256; ++b) {
        const QString c = files::FromWindows1252(QByteArray(1, char(b)));
        for (const QString& valor : {c, "A" + c + "B"}) {
            bool ajustado = false;
            const QString escrito = intercambio::TextoAdmitido(valor, int(valor.size()), ajustado);
            const QString leido = files::FromWindows1252(files::ToWindows1252(escrito));
            EXPECT_EQ(leido, escrito) << b;
            EXPECT_FALSE(std::any_of(leido.cbegin(), leido.cend(), intercambio::EsControlDeTexto)) << b;
            EXPECT_FALSE(intercambio::EsLetraMinuscula(int(valor.size()), leido)) << b;
            // only what the door refuses is changed
            if (!intercambio::EsControlDeTexto(c.at(0)) && !intercambio::EsLetraMinuscula(int(valor.size()), valor)) {
                EXPECT_EQ(escrito, valor) << b;
            }
        }
    }
}

// Every part of a combined sheet's row passes the door with its own table's
// rules: its stock part refuses a negative price or cost as the stock sheet
// does, and nothing of the row is written, not even its article.
TEST_F(ImportaPuerta, LaHojaCombinadaPasaSuExistenciaPorLaPuerta)
{
    if (!dm || !Usa("combinada"))
        return;
    Articulo();
    const QStringList tablas{"articulos_maestro", "articulos_existencias"};
    const QString foto = Foto(tablas);
    const QStringList encabezado{"Operacion", "cod_articulo", "descripcion_corta", "cod_atributo1", "precio_venta",
                                 "costo_ultima_entrada", "costo_promedio", "existencia"};
    const struct {
        const char* columna;
        QStringList renglon;
        const char* valor;
    } casos[] = {
        {"precio_venta", {"A", "E1", "DOS", "", "-25.5", "11.25", "12", "1"}, "-25.5"},
        {"costo_ultima_entrada", {"A", "E1", "DOS", "", "25.5", "-11.25", "12", "1"}, "-11.25"},
        {"costo_promedio", {"A", "E9", "NUEVO", "", "25.5", "11.25", "-12", "1"}, "-12"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.columna);
        salida.lineas.clear();
        EXPECT_FALSE(ImportaArticulos(Libro("Articulos.xlsx", {{"Articulos_maestro", {Textos(encabezado), Textos(k.renglon)}}}),
                                      false));
        EXPECT_TRUE(salida.Texto().contains(QStringLiteral("Precio o costo negativo \"") + k.valor
                                            + QString::fromUtf8("\" (ARTICULOS_EXISTENCIAS, línea 2, columna ") + k.columna + ")"))
            << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
        EXPECT_TRUE(Existe("Articulos.xlsx"));
    }
    // the same row at its right price is taken whole
    ASSERT_TRUE(ImportaArticulos(Libro("Articulos.xlsx", {{"Articulos_maestro", {
        Textos(encabezado), Textos({"A", "E1", "DOS", "", "26", "11.5", "12.5", "2"})}}}), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(Existencia(), "26/11.5/12.5/2");
    EXPECT_EQ(V("select descripcion_corta from articulos_maestro where cod_articulo='E1'"), "DOS");
}

// The combined sheet's stock part keeps the stock sheet's rules: a column
// that no table of the sheet knows (a mistyped, blank-padded or emptied
// name would leave its value out of the row), and a new stock row whose
// price the file leaves empty or whose sheet has no price column, refuse
// the file naming the line, and nothing of it is written. An existing
// row's empty price leaves its stored price.
TEST_F(ImportaPuerta, LaHojaCombinadaRechazaLoQueLaHojaDeExistenciasRechaza)
{
    if (!dm || !Usa("combinadarechaza"))
        return;
    Articulo();
    const QStringList tablas{"articulos_maestro", "articulos_existencias", "categorias_maestro"};
    const QString foto = Foto(tablas);
    const auto encabezado = [](const char* precio, const char* costo, const char* existencia) {
        return QStringList{"Operacion", "cod_articulo", "descripcion_corta", "cod_atributo1",
                           QString::fromUtf8(precio), QString::fromUtf8(costo), QString::fromUtf8(existencia)};
    };
    const QStringList nuevo{"A", "E9", "NUEVO", "", "8.5", "4.25", "2"};
    const QString desconocida = QString::fromUtf8("\" no existe en la tabla articulos_maestro ni en articulos_existencias "
                                                  "(ARTICULOS_MAESTRO, línea 1)");
    const QString sinPrecio = QString::fromUtf8("Artículo nuevo \"E9\" sin precio de venta "
                                                "(ARTICULOS_EXISTENCIAS, línea 2, columna precio_venta)");
    const struct {
        const char* caso;
        QStringList encabezado, renglon;
        QString mensaje;
    } casos[] = {
        {"precio mal escrito", encabezado("precio_vXenta", "costo_promedio", "existencia"), nuevo,
         "Columna \"precio_vXenta" + desconocida},
        {"costo con un dígito", encabezado("precio_venta", "costo_promedio7", "existencia"), nuevo,
         "Columna \"costo_promedio7" + desconocida},
        {"existencia con un blanco", encabezado("precio_venta", "costo_promedio", "exist encia"), nuevo,
         "Columna \"exist encia" + desconocida},
        {"nombre vacío", encabezado("precio_venta", "", "existencia"), nuevo, "Columna \"" + desconocida},
        {"precio vacío", encabezado("precio_venta", "costo_promedio", "existencia"),
         {"A", "E9", "NUEVO", "", "", "4.25", "2"}, sinPrecio},
        {"sin columna de precio", {"Operacion", "cod_articulo", "descripcion_corta", "cod_atributo1", "existencia"},
         {"A", "E9", "NUEVO", "", "2"}, sinPrecio},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        salida.lineas.clear();
        EXPECT_FALSE(ImportaArticulos(Libro("Articulos.xlsx", {{"Articulos_maestro", {Textos(k.encabezado), Textos(k.renglon)}}}),
                                      false));
        EXPECT_TRUE(salida.Texto().contains(k.mensaje)) << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
        EXPECT_TRUE(Existe("Articulos.xlsx"));
    }
    // an existing row needs no price: its empty field leaves the stored one
    ASSERT_TRUE(ImportaArticulos(Libro("Articulos.xlsx", {{"Articulos_maestro", {
        Textos(encabezado("precio_venta", "costo_promedio", "existencia")), Textos({"A", "E1", "DOS", "", "", "11.5", "2"})}}}),
                                 false))
        << salida.Texto().toStdString();
    EXPECT_EQ(Existencia(), "25.5/11.25/11.5/2");
    // and the new article with its price is taken whole, at this branch
    // (the sheet has no branch column); sent twice, it stays as it is
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_TRUE(ImportaArticulos(Libro("Articulos.xlsx", {{"Articulos_maestro", {
            Textos(encabezado("precio_venta", "costo_promedio", "existencia")), Textos(nuevo)}}}), false))
            << salida.Texto().toStdString();
        EXPECT_EQ(V("select group_concat(concat(sucursal,'/',precio_venta,'/',costo_promedio,'/',existencia)) "
                    "from articulos_existencias where cod_articulo='E9'"),
                  "001/8.5/4.25/2");
    }
}

// Every price and cost the import writes refuses a value below zero, in
// every table that holds one; an order's quantities and amounts keep their
// sign (an issue or a return is negative) and are taken as sent.
TEST_F(ImportaPuerta, CadaPrecioYCostoQueSeImportaDeclaraSuRegla)
{
    if (!dm || !Usa("precios"))
        return;
    Articulo();
    const QStringList tablas{"provedores_costos", "articulos_componentes", "pedidos_detalle", "cambios_costos_detalle"};
    const QString foto = Foto(tablas);
    using Entrada = bool (*)(const QString&, bool);
    const struct {
        const char* tabla;
        const char* columna;
        Entrada entrada;
        Fila fila;
    } casos[] = {
        {"provedores_costos", "ultimo_costo", ImportaCostosProveedores,
         {{"cod_articulo_base", "E1"}, {"cod_provedor", "P1"}, {"ultimo_costo", "-8.25"}}},
        {"articulos_componentes", "precio", ImportaArticulos,
         {{"cod_articulo_base", "E1"}, {"cod_componente", "E2"}, {"cantidad", "1"}, {"precio", "-3"}}},
        {"pedidos_detalle", "precio", ImportaPedidos,
         {{"id_pedido", "5"}, {"sucursal", "001"}, {"id_articulo", "1"}, {"codigo_articulo", "E1"}, {"precio", "-11.25"}}},
        {"pedidos_detalle", "precio_venta_cierre", ImportaPedidos,
         {{"id_pedido", "5"}, {"sucursal", "001"}, {"id_articulo", "1"}, {"codigo_articulo", "E1"}, {"precio", "11.25"},
          {"precio_venta_cierre", "-25.5"}}},
        {"cambios_costos_detalle", "nuevo_costo_actualizacion", ImportaCambiosPrecios,
         {{"sucursal", "001"}, {"fecha_cambio", "2024/03/14 10:00:00"}, {"cod_articulo", "E1"},
          {"nuevo_costo_actualizacion", "-12"}}},
        {"cambios_costos_detalle", "nuevo_precio_venta", ImportaCambiosPrecios,
         {{"sucursal", "001"}, {"fecha_cambio", "2024/03/14 10:00:00"}, {"cod_articulo", "E1"},
          {"nuevo_precio_venta", "-21.5"}}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.tabla) + " " + k.columna);
        salida.lineas.clear();
        EXPECT_FALSE(k.entrada(Escribe("Archivo.txt", Bloque(k.tabla, {{"A", k.fila}})), false));
        EXPECT_TRUE(salida.Texto().contains(QStringLiteral("Precio o costo negativo \"") + k.fila.value(k.columna)
                                            + "\" (" + QString(k.tabla).toUpper() + QString::fromUtf8(", línea 3, columna ")
                                            + k.columna + ")"))
            << salida.Texto().toStdString();
        EXPECT_EQ(Foto(tablas), foto);
        EXPECT_TRUE(Existe("Archivo.txt"));
    }
    // an issue order's line as the export writes it: negative quantities and amounts
    Ej("insert into pedidos_maestro (id_pedido, sucursal, estatus) values (5, '001', 'A')");
    ASSERT_TRUE(ImportaPedidos(Escribe("Pedidos.txt",
        Bloque("pedidos_detalle", {{"A", {{"id_pedido", "5"}, {"sucursal", "001"}, {"id_articulo", "1"},
                                            {"codigo_articulo", "E1"}, {"cantidad_pedida", "-3"},
                                            {"cantidad_recibe_surte", "-3"}, {"precio", "11.25"},
                                            {"total_neto", "-33.75"}, {"valor_iva", "-5.4"},
                                            {"precio_venta_cierre", "25.5"}}}})), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select concat(cantidad_pedida,'/',precio,'/',total_neto,'/',precio_venta_cierre) from pedidos_detalle"),
              "-3/11.25/-33.75/25.5");
}

// A new stock row whose price this branch takes from the file must bring
// it: left empty it would sell at 0. A branch's row at the head office
// takes no price from the file and is still created without one.
TEST_F(ImportaPuerta, UnaExistenciaNuevaSinPrecioSeRechaza)
{
    if (!dm || !Usa("sinprecio"))
        return;
    Articulo();
    const QStringList tablas{"articulos_maestro", "articulos_existencias"};
    const QString foto = Foto(tablas);
    salida.lineas.clear();
    EXPECT_FALSE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_existencias", {
        {"A", {{"cod_articulo", "E1"}, {"sucursal", "001"}, {"existencia", "3"}}},
        {"A", {{"cod_articulo", "E2"}, {"sucursal", "001"}, {"existencia", "4"}}}})), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(
        "Artículo nuevo \"E2\" sin precio de venta (ARTICULOS_EXISTENCIAS, línea 4, columna precio_venta)")))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto(tablas), foto);
    // a stock sheet without the column says the same
    salida.lineas.clear();
    EXPECT_FALSE(ImportaArticulos(Libro("Articulos.xlsx", {
        {"Articulos_maestro", {Textos({"Operacion", "cod_articulo", "descripcion_corta"}), Textos({"A", "E2", "DOS"})}},
        {"Articulos_existencias", {Textos({"Operacion", "cod_articulo", "cod_atributo1", "cod_atributo2", "sucursal", "existencia"}),
                                   Textos({"A", "E2", "", "", "001", "4"})}}}), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(
        "Artículo nuevo \"E2\" sin precio de venta (ARTICULOS_EXISTENCIAS, línea 2, columna precio_venta)")))
        << salida.Texto().toStdString();
    EXPECT_EQ(Foto(tablas), foto);
    // a branch's rows at the head office: their prices stay the head office's
    ASSERT_TRUE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_existencias", {
        {"A", {{"cod_articulo", "E1"}, {"sucursal", "002"}, {"precio_venta", "30"}, {"existencia", "3"}}},
        {"A", {{"cod_articulo", "E2"}, {"sucursal", "002"}, {"existencia", "4"}}}})), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select group_concat(concat(cod_articulo,'/',precio_venta,'/',existencia) order by cod_articulo) "
                "from articulos_existencias where sucursal='002'"),
              "E1/0/3,E2/0/4");
    // at a branch, the head office's new row needs its price too
    Ej("update generales set numero_sucursal='002'");
    gSucursal = "002";
    salida.lineas.clear();
    EXPECT_FALSE(ImportaArticulos(Escribe("Articulos.txt", Bloque("articulos_existencias", {
        {"A", {{"cod_articulo", "E3"}, {"sucursal", "001"}, {"existencia", "4"}}}})), false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8("Artículo nuevo \"E3\" sin precio de venta")))
        << salida.Texto().toStdString();
    EXPECT_EQ(V("select count(*) from articulos_existencias where cod_articulo='E3'"), "0");
}

// A book hands the import only the rows it writes: a sheet that jumps
// from its header to row 1,048,576 is one row, not a million empty ones,
// and a row of empty cells creates nothing (no row of an empty code).
TEST_F(ImportaPuerta, UnLibroSoloAplicaLosRenglonesQueEscribe)
{
    if (!dm || !Usa("lejanos"))
        return;
    files::Sheet hoja{"motivos_devolucion", {Textos({"Operacion", "cod_motivo", "descripcion"})}};
    hoja.rows << QList<Cell>{Cell::Text(""), Cell::Text(""), Cell::Text("")};
    hoja.rows << Textos({"A", "1", "CERCA"});
    while (hoja.rows.size() < 4999)
        hoja.rows << QList<Cell>();
    hoja.rows << Textos({"A", "2", "LEJOS"});
    while (hoja.rows.size() < files::kMaxRows - 1)
        hoja.rows << QList<Cell>();
    hoja.rows << Textos({"A", "3", "AL FINAL"});
    ASSERT_TRUE(ImportaMotivosDevolucion(Libro("Motivos.xlsx", {hoja}), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select group_concat(concat(cod_motivo,'/',descripcion) order by cod_motivo) from motivos_devolucion"),
              "1/CERCA,2/LEJOS,3/AL FINAL");
    EXPECT_TRUE(salida.lineas.contains("3 registros procesados de motivos_devolucion, 3 guardados"))
        << salida.Texto().toStdString();
    // the combined sheet of articles as well
    files::Sheet articulos{"Articulos_maestro", {Textos({"Operacion", "cod_articulo", "descripcion_corta", "cod_atributo1",
                                                         "sucursal", "precio_venta"})}};
    while (articulos.rows.size() < files::kMaxRows - 1)
        articulos.rows << QList<Cell>();
    articulos.rows << Textos({"A", "L1", "LEJANO", "", "001", "10"});
    ASSERT_TRUE(ImportaArticulos(Libro("Articulos.xlsx", {articulos}), false)) << salida.Texto().toStdString();
    EXPECT_EQ(V("select descripcion_corta from articulos_maestro where cod_articulo='L1'"), "LEJANO");
    EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo=''"), "0");
    EXPECT_EQ(V("select concat(precio_venta) from articulos_existencias where cod_articulo='L1' and sucursal='001'"), "10");
}

// A logical cell (TRUE) where a figure is due is refused naming its line,
// not read as a price of 1.00; the article keeps what it had.
TEST_F(ImportaPuerta, UnaCeldaLogicaNoEsUnaCifra)
{
    if (!dm || !Usa("logica"))
        return;
    Articulo();
    const QString antes = Existencia();
    files::Sheet hoja{"Articulos_maestro", {Textos({"Operacion", "cod_articulo", "descripcion_corta", "cod_atributo1",
                                                    "precio_venta", "existencia"})}};
    hoja.rows << (Textos({"A", "E1", "UNO", ""}) << Cell::Boolean(true) << Cell::Number(1));
    salida.lineas.clear();
    EXPECT_FALSE(ImportaArticulos(Libro("Articulos.xlsx", {hoja}), false)) << salida.Texto().toStdString();
    EXPECT_TRUE(salida.Texto().contains("VERDADERO")) << salida.Texto().toStdString();
    EXPECT_EQ(Existencia(), antes);
    EXPECT_TRUE(Existe("Articulos.xlsx"));
}

// The automatic import (a silent run, between two sales) takes a book of
// at most kRenglonesImportacionAutomatica rows, whatever its bytes allow:
// one row more is left for an import by hand before any row is applied.
TEST_F(ImportaPuerta, LaImportacionAutomaticaTieneTopeDeRenglones)
{
    if (!dm || !Usa("tope"))
        return;
    files::Sheet hoja{"Articulos_maestro", {Textos({"Operacion", "cod_articulo", "descripcion_corta", "cod_atributo1",
                                                    "precio_venta"})}};
    for (qint64 i = 0; i <= importa::kRenglonesImportacionAutomatica; ++i)
        hoja.rows << Textos({"A", QStringLiteral("T%1").arg(i), QStringLiteral("ARTICULO %1").arg(i), "",
                             QString::number(10 + i % 7)});
    const QString libro = Libro("Articulos.xlsx", {hoja});
    EXPECT_FALSE(ImportaArticulos(libro, true));
    EXPECT_EQ(V("select count(*) from articulos_maestro where cod_articulo like 'T%'"), "0");
    EXPECT_TRUE(Existe("Articulos.xlsx"));
    files::WorkbookRows filas;
    QString error;
    files::WorkbookLimits limites = files::WorkbookRows::RowLimits();
    limites.maxRows = importa::kRenglonesImportacionAutomatica;
    ASSERT_TRUE(filas.Open(libro, error, limites)) << error.toStdString();
    EXPECT_FALSE(filas.ReadRows(0, [](qint64, const QList<Cell>&) { return true; }, error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("más de %1 renglones").arg(importa::kRenglonesImportacionAutomatica)))
        << error.toStdString();
}

// A header line is bounded as a row of its block is: megabytes of it are
// refused naming the line, without reading it whole.
TEST_F(ImportaPuerta, UnEncabezadoDesmedidoSeRechazaSinLeerloEntero)
{
    if (!dm || !Usa("encabezado"))
        return;
    const QString foto = Foto({"motivos_devolucion"});
    salida.lineas.clear();
    EXPECT_FALSE(ImportaMotivosDevolucion(Escribe("Motivos.txt", "MOTIVOS_DEVOLUCION\r\nOperacion\t" + QString(20 << 20, 'x')
                                                                 + "\r\nA\t1\tUNO\r\n*FIN*\r\n"),
                                          false));
    EXPECT_TRUE(salida.Texto().contains(QString::fromUtf8(" caracteres (MOTIVOS_DEVOLUCION, línea 2)"))
                && salida.Texto().contains("Encabezado de más de"))
        << salida.Texto().left(2000).toStdString();
    EXPECT_EQ(Foto({"motivos_devolucion"}), foto);
}

} // namespace
