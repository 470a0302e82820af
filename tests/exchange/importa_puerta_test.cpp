// What every reader of an exchange file checks of a header and of a row,
// whatever form the file has: key columns present, no value wider than its
// column, no negative price or cost, and an empty field that leaves the
// stored value as it is.
#include <QFile>
#include <gtest/gtest.h>

#include "core/util/CvnTiposSucursal.h"
#include "exchange/CvnImporta.h"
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
        {"A", {{"cod_articulo", "E2"}, {"sucursal", "001"}, {"existencia", "4"}}}})), false))
        << salida.Texto().toStdString();
    EXPECT_EQ(Existencia(), "25.5/11.25/12/3");
    EXPECT_EQ(V("select concat(precio_venta,'/',costo_promedio,'/',existencia) from articulos_existencias where cod_articulo='E2'"),
              "0/0/4");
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

} // namespace
