/*
 * Moves the data modules and globals of the test to a new database and builds the text lines to
 * import. A test composes lines with LineaFija, RegistroDOS or an entry of LayoutsArticulos,
 * writes them through Escribe or EscribeUtf8, imports the returned path and reads the outcome with
 * V or Filas. SetUp has to finish first, because those queries reach the database through dm. The
 * line builders are free functions that keep no state between calls.
 */
#pragma once
// A fresh database per test for the wholesaler and old-system imports:
// branch 001 (head office), branch 002, taxes A (IVA 16) and B (IVA 0),
// supplier P01, the harness's user "00" holding the wholesaler rights, and
// files written in Windows-1252 (or UTF-8 where a test says so) into the
// test's folder.
#include <QDir>
#include <QFile>
#include <QMap>
#include <functional>

#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "support/corvanta/BaseCorvanta.h"
#include "tests/exchange/ArnesExporta.h"

namespace test {

class BaseMayoristas : public ExportaTest {
protected:
    // Replaces the connection ExportaTest::SetUp made with one to a database of this test's own.
    // An ASSERT here ends SetUp, but one inside Ej or Derecho ends just that helper, so later
    // statements still run in a test already marked as failed.
    void SetUp() override
    {
        ExportaTest::SetUp();
        if (!dm)
            return;
        // Counts the fixtures set up in this process, so the databases are named from may1, may2
        // and so on and two tests of one run do not share one.
        static int n = 0;
        const QString base = CreaBaseCorvantaExtra(QStringLiteral("may") + QString::number(++n));
        ASSERT_FALSE(base.isEmpty());
        DescartaDMCorvanta(catalogo);
        DescartaDMComun(dm);
        dm = ConectaDMComun(base);
        ASSERT_TRUE(dm);
        catalogo = ConectaDMCorvanta();
        gSucursal = QStringLiteral("001");
        gUsuario = QStringLiteral("00");
        gEsFarmacia = true;
        gDirectorioTrabajo = carpeta.path() + QLatin1Char('/');
        Ej("delete from generales");
        Ej("insert into generales (numero_sucursal, sucursal_matriz, importa_separador, precios_con_impuesto_incluido, "
           "decimales) values ('001', '001', '\t', 'N', 2)");
        Ej("delete from impuestos");
        Ej("insert into impuestos (cod_impuesto, descripcion, porcentaje, iva_o_ieps, id_fiscal) values "
           "('A', 'IVA 16', 16, 'I', 1), ('B', 'IVA 0', 0, 'I', 1)");
        Ej("delete from categorias_definicion");
        Ej("delete from categorias_maestro");
        Ej("delete from sucursales");
        Ej("insert into sucursales (id_sucursal, nombre) values ('001', 'CENTRO'), ('002', 'NORTE')");
        Ej("insert into provedores_maestro (cod_provedor, nombre) values ('P01', 'DROGUERIA')");
        Ej("update fun_usuarios set grupo = 'U' where clave_usuario = '00'");
        for (int f : {605, 643, 660, 633})
            Derecho(f, true);
        // dm connected while generales still held its earlier row, so the reload comes after the
        // inserts.
        dm->RecargaGenerales();
    }

    // With otorgado false the function stays defined but nobody holds it. Both deletes come first,
    // so it can be called again for the same number: Derecho(605, false) in a test withdraws what
    // SetUp granted. The second delete takes the rights of every user to that function, not just
    // those of "00".
    void Derecho(int funcion, bool otorgado)
    {
        const QString n = QString::number(funcion);
        Ej("delete from fun_funciones where id_funcion = " + n);
        Ej("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) values (" + n
           + ", 'FUNCION', 'S', 'N')");
        Ej("delete from fun_derechos where funcion = " + n);
        if (otorgado)
            Ej("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) values ('U', '00', " + n
               + ", 'S', 'S')");
    }

    void Ej(const QString& sql)
    {
        ASSERT_TRUE(Con().Execute(sql)) << Con().LastError().toStdString() << " " << sql.toStdString();
    }
    data::Connection& Con() { return *dm->ADOConnectionCorvanta; }
    // First column of the first row as text. A failed query and one without rows both give
    // "<nada>".
    QString V(const QString& sql)
    {
        data::Cursor c(&Con());
        return c.Open(sql) && c.Next() ? c.Value(0).toString() : QStringLiteral("<nada>");
    }
    // Every row of a select as "a|b|c" lines.
    QString Filas(const QString& sql)
    {
        // A failed query returns the error text in place of rows, so a comparison shows the cause;
        // no rows give an empty string. The order is that of the select, so a query expected to
        // give several rows needs its own order by.
        data::Cursor c(&Con());
        if (!c.Open(sql))
            return c.LastError();
        QStringList filas;
        while (c.Next()) {
            QStringList f;
            for (int i = 0; i < c.Columns().size(); ++i)
                f << c.Value(i).toString();
            filas << f.join(QLatin1Char('|'));
        }
        return filas.join(QLatin1Char('\n'));
    }
    QString Ruta(const QString& nombre) const { return QDir(carpeta.path()).filePath(nombre); }
    // Ends the last line too: {"A", "B"} is written as A, CR LF, B, CR LF, and an empty list as a
    // lone CR LF. A file already there is emptied first.
    QString Escribe(const QString& nombre, const QStringList& lineas)
    {
        QFile f(Ruta(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(files::ToWindows1252(lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return Ruta(nombre);
    }
    // The same lines as a careless sender saves them: UTF-8.
    QString EscribeUtf8(const QString& nombre, const QStringList& lineas)
    {
        // Ñ takes two bytes here against one in Escribe, so in a fixed-column line what follows it
        // stands one byte further on, though its character column is the same.
        QFile f(Ruta(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        return Ruta(nombre);
    }
    bool Existe(const QString& nombre) const { return QFile::exists(Ruta(nombre)); }

    // One importacion_farmacias row of supplier P01 (switches "S" unless
    // given; aplica_descuento, afecta_costo_medio and suma_impuesto_precio
    // "N"). With sola false the rows already there stay.
    void FilaFarmacias(const QString& mayorista, const QString& proceso, const QString& archivo,
                       const QMap<QString, QString>& interruptores = {}, bool sola = true)
    {
        if (sola)
            Ej("delete from importacion_farmacias");
        QStringList columnas{"cod_provedor", "mayorista", "proceso", "nombre_archivo", "id_negocio"};
        QStringList valores{"'P01'", data::Quote(mayorista), data::Quote(proceso), data::Quote(archivo), "'12345'"};
        for (const char* s : {"afecta_clasificacion", "afecta_descripcion", "afecta_costo_provedor", "aplica_descuento",
                              "afecta_costo_medio", "afecta_costo_ultimo", "suma_impuesto_precio",
                              "afecta_precios_en_linea", "genera_cambio_precios", "agrega_en_cambio_precios"}) {
            // A switch given in interruptores wins over the default. Names in the map that are not
            // in the list above have no effect.
            columnas << s;
            valores << data::Quote(interruptores.value(s, s == QLatin1String("aplica_descuento")
                                                               || s == QLatin1String("afecta_costo_medio")
                                                               || s == QLatin1String("suma_impuesto_precio")
                                                           ? "N"
                                                           : "S"));
        }
        Ej("insert into importacion_farmacias (" + columnas.join(',') + ") values (" + valores.join(',') + ")");
        ASSERT_TRUE(BuscaImportacionFarmacias(QString(), QString(), QStringLiteral("EXPORTA PEDIDOS")));
    }
};

// A line with fields at 1-based columns, blanks elsewhere (at least `largo`).
inline QString LineaFija(std::initializer_list<std::pair<int, QString>> campos, int largo = 0)
{
    // largo is a minimum and cuts nothing. {1, "AB"} and {5, "C"} give AB, two blanks and C, five
    // wide; with largo 8 three blanks follow. Fields are laid in list order, so a later one
    // overwrites an earlier one it overlaps. Columns must be 1 or more.
    QString l(largo, QLatin1Char(' '));
    for (const auto& [columna, texto] : campos) {
        if (l.size() < columna - 1 + texto.size())
            l.resize(columna - 1 + texto.size(), QLatin1Char(' '));
        l.replace(columna - 1, texto.size(), texto);
    }
    return l;
}

// The width of each record type, as the old system writes it.
inline int AnchoDOS(char tipo)
{
    // A type not listed gives 0, which LineaFija takes as no minimum: the record is then as long
    // as its fields.
    switch (tipo) {
    case '2': return 216;
    case '3': return 201;
    case '4': return 55;
    case '5': return 86;
    case '6': return 21;
    case '7': return 82;
    case '8': return 360;
    case 'A': return 167;
    case 'B': return 186;
    case 'F': return 150;
    case 'G': return 44;
    case 'I': return 73;
    default: return 0;
    }
}

// An old-system record: operation at 4, type at 5, the rest at their columns, blanks up
// to its type's width (or `largo`).
inline QString RegistroDOS(const char* op, const char* tipo, std::initializer_list<std::pair<int, QString>> campos, int largo = 0)
{
    // With op "1", tipo "6" and no fields the record is 00116 followed by 16 blanks, 21 in all.
    QString l = LineaFija(campos, largo ? largo : AnchoDOS(*tipo));
    // An unlisted type may give fewer than five characters, and the writes to l[3] and l[4] need
    // them.
    if (l.size() < 5)
        l.resize(5, QLatin1Char(' '));
    // The first five columns are written last, so they override anything campos put there.
    l.replace(0, 3, QStringLiteral("001"));
    l[3] = QLatin1Char(*op);
    l[4] = QLatin1Char(*tipo);
    return l;
}

// The count stands in columns 62 to 67 with leading zeros: 12 lines are written 000012.
inline QString CabeceraDOS(int lineas) { return LineaFija({{1, "CORVANTA DOS"}, {62, QString::number(lineas).rightJustified(6, '0')}}); }

// An article layout of the wholesalers: a whole line of it for a barcode
// and a description (price 123.45, cost 98.76), where its price and cost
// stand and their width.
struct LayoutArticulos {
    const char* mayorista;
    const char* proceso;
    std::function<QString(const QString& barras, const QString& descripcion)> linea;
    // Columns count from 1 and ancho is the width of both figures. With 94, 85 and 9 the cost
    // fills 85 to 93 and the price 94 to 102, so replacing ancho characters at precio - 1 changes
    // the price alone.
    int precio, costo, ancho;
};
inline const QList<LayoutArticulos>& LayoutsArticulos()
{
    // Each article code ends in the last two characters of the barcode, so two barcodes need
    // different endings to make two articles. The three numbers after a lambda must follow its
    // columns when its line changes.
    static const QList<LayoutArticulos> layouts{
        {"FANASA", "ALTA ARTICULOS",
         [](const QString& b, const QString& d) {
             return LineaFija({{1, "A"}, {2, "000000" + b.right(2)}, {10, b}, {23, "M"}, {27, "A"}, {28, "16"},
                               {30, d}, {85, "000009876"}, {94, "000012345"}});
         },
         94, 85, 9},
        {"FANASA", "CAMBIO PRECIOS",
         [](const QString& b, const QString& d) {
             return LineaFija({{1, "A"}, {2, "000000" + b.right(2)}, {10, b}, {30, d}, {85, "000009876"},
                               {94, "000012345"}});
         },
         94, 85, 9},
        {"RAMA", "ALTA ARTICULOS",
         [](const QString& b, const QString& d) {
             return LineaFija({{1, "R000" + b.right(2)}, {7, b}, {21, d}, {58, "M"}, {59, "A"}, {62, "00009876"},
                               {70, "00012345"}});
         },
         70, 62, 8},
        {"RAMA", "CAMBIO PRECIOS",
         [](const QString& b, const QString& d) {
             // The fields of RAMA's ALTA ARTICULOS, one column further right.
             return LineaFija({{2, "R000" + b.right(2)}, {8, b}, {22, d}, {59, "M"}, {60, "A"}, {63, "00009876"},
                               {71, "00012345"}});
         },
         71, 63, 8},
        {"DROGUEROS", "ALTA ARTICULOS",
         [](const QString& b, const QString& d) {
             return LineaFija({{1, "D000" + b.right(2)}, {7, "A"}, {8, d}, {38, "000012345"}, {47, "000009876"},
                               {65, "M"}, {66, b}}, 108);
         },
         38, 47, 9},
        {"DROGUEROS", "CAMBIO PRECIOS",
         [](const QString& b, const QString& d) {
             return LineaFija({{3, "D000" + b.right(2)}, {9, "A"}, {10, d}, {45, "000012345"}, {54, "000009876"},
                               {64, "1"}, {65, b}}, 102);
         },
         45, 54, 9},
        {"MARZAM", "ALTA ARTICULOS",
         [](const QString& b, const QString& d) {
             return LineaFija({{1, "M0000" + b.right(2)}, {8, d}, {39, "0009876"}, {46, "0012345"}, {53, "16"},
                               {55, "ET"}, {100, b}});
         },
         46, 39, 7},
        {"MARZAM", "CAMBIO PRECIOS",   // prices without tax: the second price column
         [](const QString& b, const QString& d) {
             // The figure at 39 is the price with tax, 123.45 x 1.16 = 143.20, so a reader taking
             // that column stores a price the test can tell apart.
             return LineaFija({{1, d}, {32, "M0000" + b.right(2)}, {39, "0014320"}, {46, "0012345"},
                               {53, "0009876"}, {60, b}}, 99);
         },
         46, 53, 7},
        {"NADRO", "CAMBIO PRECIOS",
         [](const QString& b, const QString& d) {
             return LineaFija({{2, "N00000" + b.right(2)}, {10, "1"}, {17, "1"}, {18, d}, {63, "000012345"},
                               {72, "000009876"}, {88, b}});
         },
         63, 72, 9},
    };
    return layouts;
}

} // namespace test
