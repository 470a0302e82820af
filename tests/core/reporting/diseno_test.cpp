// The column layout of a report table without its window: the size the
// table names reaches every text it lays out, a title may take a width and
// an alignment of its own or keep to one line, the summary caption stands
// where the table puts it, and a table that names nothing keeps the
// engine's defaults; a group may be keyed by several fields; a list may
// have no summary.
#include <gtest/gtest.h>
#include <cmath>
#include <stdexcept>

#include "core/reporting/CvnDisenoReporte.h"
#include "platform/report/Metrics.h"
#include "platform/report/Output.h"

#include <QFontMetricsF>
#include <QMap>

namespace {

using report::Align;
using report::BandKind;

reportes::TTablaReporte Tabla()
{
    reportes::TTablaReporte t;
    t.titulosSuperiores = {{.texto = "Ventas", .left = 0, .ancho = 300}};
    t.columnas = {{.campo = "codigo", .titulo = "Codigo", .left = 0, .ancho = 60},
                  {.campo = "importe", .titulo = "Importe", .left = 100, .ancho = 80, .mascara = "#,##0.00",
                   .alinea = Align::Right, .sumaGrupo = "#,##0.00", .sumaTotal = "#,##0.00",
                   .anchoTitulo = 120, .alineaTitulo = Align::Left}};
    t.grupos = {{.campo = "sucursal", .encabezado = {{.campo = "sucursal"}}, .pie = "Total {sucursal}",
                 .texto = "Sucursal {sucursal}"}};
    t.resumen = {.texto = "Total", .left = 40, .ancho = 90, .leyenda = {"* nota"}};
    return t;
}

struct Diseno {
    report::Report r;
    double faltantes = 0;
    explicit Diseno(const reportes::TTablaReporte& t)
    {
        reportes::DisenaColumnas(
            r, t, [](const QString& s) { return s; }, [](const QString&) { return true; }, faltantes);
    }
    const report::Band& Banda(BandKind tipo) const
    {
        for (const auto& b : r.Bands())
            if (b->kind == tipo)
                return *b;
        throw std::runtime_error("sin banda");
    }
};

TEST(DisenaColumnas, ElTamanoDeLaTablaLlegaATodosLosTextos)
{
    reportes::TTablaReporte t = Tabla();
    t.puntos = 8;
    const Diseno d(t);
    int textos = 0;
    for (const auto& b : d.r.Bands())
        for (const report::Item& i : b->items) {
            EXPECT_EQ(i.font.pointSize, 8) << b->name.toStdString() << " " << i.name.toStdString();
            ++textos;
        }
    // superior title, 2 titles, group text and field, 2 rows, group caption
    // and sum, summary caption, sum and note
    EXPECT_EQ(textos, 12);
}

TEST(DisenaColumnas, SinTamanoQuedanLosDelMotor)
{
    const Diseno d(Tabla());
    for (const auto& b : d.r.Bands())
        for (const report::Item& i : b->items)
            EXPECT_EQ(i.font.pointSize, report::Font{}.pointSize) << i.name.toStdString();
}

// A title of several words wraps at its blanks unless the table keeps its
// titles on one line, in boxes of the table's height.
TEST(DisenaColumnas, TitulosPartidosOEnUnaLinea)
{
    reportes::TTablaReporte t;
    t.columnas = {{.campo = "total", .titulo = "Total por Pagar", .left = 0, .ancho = 120}};
    EXPECT_EQ(Diseno(t).Banda(BandKind::ColumnHeader).items.at(0).kind, report::ItemKind::Memo);
    t.titulosPartidos = false;
    t.altoTexto = 14;
    const Diseno d(t);
    const report::Item& titulo = d.Banda(BandKind::ColumnHeader).items.at(0);
    EXPECT_EQ(titulo.kind, report::ItemKind::Label);
    EXPECT_EQ(titulo.height, 14);
    EXPECT_EQ(d.Banda(BandKind::Detail).items.at(0).height, 14);
}

TEST(DisenaColumnas, TituloYResumenDondeLaTablaDice)
{
    const Diseno d(Tabla());
    const report::Band& titulos = d.Banda(BandKind::ColumnHeader);
    ASSERT_EQ(titulos.items.size(), 3u);
    // the first title keeps its column's box; the second its own
    EXPECT_EQ(titulos.items[1].width, 60);
    EXPECT_EQ(titulos.items[1].align, Align::Left);
    EXPECT_EQ(titulos.items[2].left, 100);
    EXPECT_EQ(titulos.items[2].width, 120);
    EXPECT_EQ(titulos.items[2].align, Align::Left);
    // the amount itself stays right-aligned in its own width
    const report::Band& detalle = d.Banda(BandKind::Detail);
    ASSERT_EQ(detalle.items.size(), 2u);
    EXPECT_EQ(detalle.items[1].width, 80);
    EXPECT_EQ(detalle.items[1].align, Align::Right);
    const report::Band& resumen = d.Banda(BandKind::Summary);
    ASSERT_FALSE(resumen.items.empty());
    EXPECT_EQ(resumen.items[0].text, "Total");
    EXPECT_EQ(resumen.items[0].left, 40);
    EXPECT_EQ(resumen.items[0].width, 90);
}

// One row of named values.
class Fila : public report::DataSource {
public:
    explicit Fila(QVariantMap valores) : FValores(std::move(valores)) {}
    bool First() override { return true; }
    bool Next() override { return false; }
    bool Eof() const override { return false; }
    QVariant Value(const QString& campo) const override { return FValores.value(campo); }
    bool HasField(const QString& campo) const override { return FValores.contains(campo); }

private:
    QVariantMap FValores;
};

// A column made from other fields by its formula: the row and its sums show
// the same value, in the order the terms are written, and a column without a
// field of its own still prints.
TEST(DisenaColumnas, ColumnaDeFormula)
{
    const Fila fila({{"a", 10.5}, {"b", 2.25}, {"c", 0.0}, {"texto", "3"}});
    struct Caso {
        QStringList formula;
        double esperado;
    } casos[] = {
        {{"a", "b"}, 12.75},
        {{"a", "-b"}, 8.25},
        {{"-a"}, -10.5},
        {{"-b", "a", "-texto"}, 5.25},
        {{"a", "falta"}, 10.5},  // a missing field counts as zero
    };
    for (const Caso& c : casos) {
        reportes::TTablaReporte t;
        t.columnas = {{.titulo = "Valor", .ancho = 80, .sumaTotal = "#,##0.00", .formula = c.formula}};
        const Diseno d(t);
        const auto& detalle = d.Banda(BandKind::Detail).items;
        ASSERT_EQ(detalle.size(), 1u) << c.formula.join(",").toStdString();
        ASSERT_TRUE(detalle[0].expression);
        EXPECT_EQ(detalle[0].expression(fila).toDouble(), c.esperado) << c.formula.join(",").toStdString();
        const auto& resumen = d.Banda(BandKind::Summary).items;
        ASSERT_EQ(resumen.size(), 1u);
        ASSERT_TRUE(resumen[0].expression);
        EXPECT_EQ(resumen[0].expression(fila).toDouble(), c.esperado);
    }
    // a negated zero prints as the hand-written negation did
    reportes::TTablaReporte t;
    t.columnas = {{.ancho = 80, .formula = {"-c"}}};
    EXPECT_TRUE(std::signbit(Diseno(t).Banda(BandKind::Detail).items.at(0).expression(fila).toDouble()));
}

// A formula that adds from zero prints a zero total as 0, never -0.
TEST(DisenaColumnas, FormulaDesdeCero)
{
    const Fila fila({{"a", -0.0}, {"b", 0.0}, {"c", 1.5}});
    const auto valor = [&fila](QStringList formula) {
        return reportes::ValorColumna({.formula = formula, .formulaDesdeCero = true})(fila).toDouble();
    };
    EXPECT_FALSE(std::signbit(valor({"a"})));
    EXPECT_FALSE(std::signbit(valor({"-b"})));
    EXPECT_EQ(valor({"a", "c", "-c", "c"}), 1.5);
}

// The first text whose field is above zero wins; none gives a blank text.
// A due date is the date moved on by the row's days, blank for the codes
// that never fall due.
TEST(DisenaColumnas, PrimerPositivoYVencimiento)
{
    const reportes::TColumna documento{.siPositivo = {{"factura", "{serie}{factura}"}, {"ticket", "{ticket}"}}};
    const reportes::TColumna vence{.masDias = {"fecha", "dias", "codigo", {"ABON", "ABDE"}}};
    const QDateTime fecha(QDate(2026, 2, 27), QTime(10, 30));
    struct Caso {
        QVariantMap fila;
        QString texto;
        QVariant vence;
    } casos[] = {
        {{{"factura", 15}, {"serie", "A"}, {"ticket", 9}, {"fecha", fecha}, {"dias", 3}, {"codigo", "VTA"}},
         "A15", QDateTime(QDate(2026, 3, 2), QTime(10, 30))},
        {{{"factura", 0}, {"serie", "A"}, {"ticket", 9}, {"fecha", fecha}, {"codigo", "ABON"}}, "9", QVariant()},
        {{{"factura", -1}, {"ticket", 0}, {"fecha", fecha}, {"codigo", "ABDE"}}, "", QVariant()},
        {{{"fecha", fecha}, {"dias", 0}, {"codigo", "abon"}}, "", fecha},
    };
    for (const Caso& c : casos) {
        const Fila fila(c.fila);
        const QVariant texto = reportes::ValorColumna(documento)(fila);
        EXPECT_EQ(texto.typeId(), QMetaType::QString);
        EXPECT_EQ(texto.toString(), c.texto);
        EXPECT_EQ(reportes::ValorColumna(vence)(fila), c.vence) << c.texto.toStdString();
    }
}

bool gConAlterno = false;

// The other field's trimmed text wins when it is not blank and its switch
// holds; else the column's own field, as it is.
TEST(DisenaColumnas, CampoAlterno)
{
    const reportes::TColumna siempre{.alterno = {"numero", "alterno"}};
    const reportes::TColumna conSwitch{.alterno = {"numero", "alterno", [] { return gConAlterno; }}};
    const Fila conTexto({{"numero", 12}, {"alterno", " C-12 "}});
    const Fila enBlanco({{"numero", 12}, {"alterno", "   "}});
    EXPECT_EQ(reportes::ValorColumna(siempre)(conTexto), QVariant("C-12"));
    EXPECT_EQ(reportes::ValorColumna(siempre)(enBlanco), QVariant(12));
    gConAlterno = false;
    EXPECT_EQ(reportes::ValorColumna(conSwitch)(conTexto), QVariant(12));
    gConAlterno = true;
    EXPECT_EQ(reportes::ValorColumna(conSwitch)(conTexto), QVariant("C-12"));
    gConAlterno = false;
}

// Columns that read codes or leave a number out: the text pieces follow the
// row's codes, a document number prints only above zero.
TEST(DisenaColumnas, ReglasYPositivo)
{
    const reportes::TColumna codigos{
        .reglas = {{"proceso", "E", "Envio", "Recibo"}, {"estatus", "P", "/Procesado", "/No Procesado"}}};
    const reportes::TColumna numero{.positivo = "num"};
    struct Caso {
        QVariantMap fila;
        QString texto;
        QVariant numero;
    } casos[] = {
        {{{"proceso", "E"}, {"estatus", "P"}, {"num", 12}}, "Envio/Procesado", 12},
        {{{"proceso", "R"}, {"estatus", "N"}, {"num", 0}}, "Recibo/No Procesado", QVariant()},
        {{{"proceso", "e"}, {"num", -3}}, "Recibo/No Procesado", QVariant()},
        {{}, "Recibo/No Procesado", QVariant()},
    };
    for (const Caso& c : casos) {
        const Fila fila(c.fila);
        EXPECT_EQ(reportes::ValorColumna(codigos)(fila).toString(), c.texto);
        EXPECT_EQ(reportes::ValorColumna(numero)(fila), c.numero);
    }
    // laid out as a row without a field of its own
    reportes::TTablaReporte t;
    t.columnas = {codigos};
    EXPECT_EQ(Diseno(t).Banda(BandKind::Detail).items.size(), 1u);
}

// A column's text made from row fields keeps to text (the sheet exports it
// so); a piece without a field always prints, and a piece that names a code
// fills its code, reads no name for a blank code and compares the name only
// when told.
TEST(DisenaColumnas, PlantillaYCatalogo)
{
    const Fila fila({{"num", 1234.5}, {"dia", QDateTime(QDate(2024, 3, 5), QTime(10, 0))},
                     {"sucursal", ""}, {"iva", "IVA16"}});
    const QVariant texto =
        reportes::ValorColumna({.plantilla = "N {num:#,##0.00} el {dia:dd/mm/yyyy} {falta}."})(fila);
    EXPECT_EQ(texto.typeId(), QMetaType::QString);
    EXPECT_EQ(texto.toString(), "N 1,234.50 el 05/03/2024 .");

    using reportes::TCatalogo;
    struct Caso {
        reportes::TRegla regla;
        QString texto;
    } casos[] = {
        {{.si = "VENTA "}, "VENTA "},
        {{.campo = "iva", .igual = "", .si = "", .sino = "<{codigo}>", .catalogo = TCatalogo::Impuesto},
         "<IVA16>"},
        {{.campo = "iva", .igual = "IVA16", .si = "{codigo}:{codigo}", .sino = "no"}, "IVA16:IVA16"},
        {{.campo = "sucursal", .igual = "", .si = "", .sino = " {codigo}"}, ""},
        {{.campo = "sucursal", .igual = "", .si = "[{codigo}]", .sino = "{codigo} {nombre}",
          .catalogo = TCatalogo::Sucursal, .comparaNombre = true},
         "[]"},
        {{.campo = "sucursal", .igual = "x", .si = "", .sino = "({nombre})", .catalogo = TCatalogo::Usuario},
         "()"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(reportes::ValorColumna({.reglas = {c.regla}})(fila).toString(), c.texto)
            << c.texto.toStdString();
}

// A quantity column's row and sums take the mask of their own value; the
// other columns keep theirs.
TEST(DisenaColumnas, MascaraDeCantidad)
{
    reportes::TTablaReporte t;
    t.columnas = {{.campo = "unidades", .mascara = "#,##0.00", .sumaGrupo = "#,##0.00",
                   .sumaTotal = "#,##0.00", .mascaraCantidad = true},
                  {.campo = "importe", .left = 100, .mascara = "#,##0.00", .sumaTotal = "#,##0.00"}};
    t.grupos = {{.campo = "sucursal"}};
    Diseno d(t);
    struct Caso {
        double valor;
        QString mascara;
    } casos[] = {{3, "#,##0"}, {2.5, "#,###0.000"}, {-0.25, "#,###0.000"}, {0, "#,##0"}};
    for (const Caso& c : casos) {
        for (const auto& [tipo, nombre] : {std::pair{BandKind::Detail, QString("unidades")},
                                           std::pair{BandKind::GroupFooter, QString("Grupo0_unidades")},
                                           std::pair{BandKind::Summary, QString("Suma_unidades")}}) {
            report::Band banda = d.Banda(tipo);
            ASSERT_TRUE(banda.beforePrint) << nombre.toStdString();
            const Fila fila({{"unidades", c.valor}, {"importe", c.valor}});
            report::PrintContext contexto(banda, &fila, 1, [&c](const QString&) { return c.valor; });
            banda.beforePrint(contexto);
            EXPECT_EQ(contexto.Item(nombre)->mask, c.mascara) << nombre.toStdString() << " " << c.valor;
            if (report::Item* importe = contexto.Item(tipo == BandKind::Detail ? "importe" : "Suma_importe")) {
                EXPECT_EQ(importe->mask, "#,##0.00");
            }
        }
    }
    // without quantity columns the bands keep no handler of their own
    t.columnas[0].mascaraCantidad = false;
    EXPECT_FALSE(Diseno(t).Banda(BandKind::Detail).beforePrint);
}

// Each row decides its own look: the sign's colour, a smaller size for a
// long text, and a zero row left out while the flag holds.
TEST(DisenaColumnas, CadaFilaDecideSuAspecto)
{
    reportes::TTablaReporte t;
    t.columnas = {{.campo = "codigo", .largoMaximo = 3, .puntosLargo = 6, .puntosCorto = 8},
                  {.left = 100, .formula = {"dif"}, .colorSigno = true}};
    t.ocultaCero = {"solo", "dif"};
    struct Caso {
        QString codigo;
        double dif;
        double puntos;
        QColor color;
        bool imprime;
    } casos[] = {{"ABC", 2, 8, Qt::blue, true},
                 {"ABCD", -1, 6, Qt::red, true},
                 {"", 0, 8, Qt::black, false}};
    for (const bool solo : {false, true}) {
        report::Report r;
        double faltantes = 0;
        reportes::DisenaColumnas(
            r, t, [](const QString& s) { return s; }, [solo](const QString& n) { return n == "solo" && solo; },
            faltantes);
        const report::Band* detalle = r.FindBand("qrdetail");
        for (const Caso& c : casos) {
            report::Band banda = *detalle;
            const Fila fila({{"codigo", c.codigo}, {"dif", c.dif}});
            report::PrintContext contexto(banda, &fila, 1, [](const QString&) { return 0.0; });
            banda.beforePrint(contexto);
            EXPECT_EQ(banda.items[0].font.pointSize, c.puntos) << c.codigo.toStdString();
            EXPECT_EQ(banda.items[1].color, c.color) << c.dif;
            EXPECT_EQ(banda.items[1].font.bold, c.dif != 0);
            EXPECT_EQ(contexto.PrintBand(), c.imprime || !solo) << c.dif << " " << solo;
        }
    }
}

// A column that goes out as text keeps its sums on the number, and a sum
// with the configured formats takes them by its value.
TEST(DisenaColumnas, TextoConSumaNumerica)
{
    reportes::TTablaReporte t;
    t.columnas = {{.ancho = 70, .sumaTotal = QString(), .formula = {"-cantidad"}, .textoCon = "#,##0.0",
                   .sumaConFormatos = true}};
    Diseno d(t);
    const Fila fila({{"cantidad", 1234.5}});
    const QVariant texto = d.Banda(BandKind::Detail).items.at(0).expression(fila);
    EXPECT_EQ(texto.typeId(), QMetaType::QString);
    EXPECT_EQ(texto.toString(), "-1,234.5");
    report::Band resumen = d.Banda(BandKind::Summary);
    ASSERT_EQ(resumen.items.size(), 1u);
    EXPECT_EQ(resumen.items[0].expression(fila).toDouble(), -1234.5);
    EXPECT_TRUE(resumen.beforePrint);
}

// A plain column has no expression; the column's own code wins over the
// kinds that describe it.
TEST(DisenaColumnas, ValorDeColumna)
{
    EXPECT_FALSE(reportes::ValorColumna({.campo = "a"}));
    EXPECT_TRUE(reportes::ValorColumna({.llaveArticulo = "codigo_articulo"}));
    const reportes::TColumna propia{
        .valor = [](const report::DataSource&) { return QVariant(7); }, .formula = {"a"}};
    EXPECT_EQ(reportes::ValorColumna(propia)(Fila({{"a", 1}})).toInt(), 7);
}

// A list without summary: an empty title keeps its place when the table
// asks, and a column of a row's second line puts its title and its value
// that far down, under titles moved down for those put over them by hand.
TEST(DisenaColumnas, TitulosYFilasSinResumen)
{
    reportes::TTablaReporte t;
    t.columnas = {{.campo = "a", .titulo = "", .left = 0, .ancho = 50},
                  {.campo = "b", .titulo = "Abajo", .left = 0, .ancho = 90, .top = 16}};
    t.titulosVacios = true;
    t.topTitulos = 16;
    report::Report r;
    const report::Band& titulos = reportes::DisenaTitulosYFilas(
        r, t, [](const QString& s) { return s; }, [](const QString&) { return true; });
    EXPECT_EQ(titulos.kind, BandKind::ColumnHeader);
    for (const auto& b : r.Bands())
        EXPECT_NE(b->kind, BandKind::Summary);
    ASSERT_EQ(titulos.items.size(), 2u);
    EXPECT_EQ(titulos.items[0].top, 16);
    EXPECT_EQ(titulos.items[1].top, 32);
    const report::Band* filas = r.FindBand("qrdetail");
    ASSERT_TRUE(filas);
    ASSERT_EQ(filas->items.size(), 2u);
    EXPECT_EQ(filas->items[1].top, 16);
    // without the switch an empty title takes no place
    t.titulosVacios = false;
    report::Report otro;
    EXPECT_EQ(reportes::DisenaTitulosYFilas(
                  otro, t, [](const QString& s) { return s; }, [](const QString&) { return true; })
                  .items.size(),
              1u);
}

// Rows held in memory, walked in order.
class Filas : public report::DataSource {
public:
    explicit Filas(QList<QVariantMap> filas) : filas_(std::move(filas)) {}
    bool First() override { return (i_ = 0) < filas_.size(); }
    bool Next() override { return ++i_ < filas_.size(); }
    bool Eof() const override { return i_ >= filas_.size(); }
    QVariant Value(const QString& campo) const override { return filas_.value(i_).value(campo); }
    bool HasField(const QString& campo) const override { return filas_.value(0).contains(campo); }
    QStringList FieldNames() const override { return filas_.value(0).keys(); }

private:
    QList<QVariantMap> filas_;
    qsizetype i_ = 0;
};

// A group keyed by two fields starts again when either changes (the same
// order number of another branch), and its header's fields print through
// their own masks and alignment.
TEST(DisenaColumnas, GrupoDeLlaveCompuestaConCamposConMascara)
{
    reportes::TTablaReporte t;
    t.columnas = {{.campo = "pago", .titulo = "Pago", .left = 200, .ancho = 60}};
    t.grupos = {{.encabezado = {{"pedido", 0, 60, "0", Align::Right}, {"importe", 70, 80, "#,##0.00", Align::Right}},
                 .llave = [](const report::DataSource& f) {
                     return QVariant(f.Value("pedido").toString() + '|' + f.Value("sucursal").toString());
                 }}};
    Diseno d(t);
    d.r.SetFormatter([](const QVariant& v, const QString& mascara) {
        return mascara.isEmpty() ? v.toString() : QString::number(v.toDouble(), 'f', mascara == "0" ? 0 : 2);
    });
    const report::Band& encabezado = d.Banda(BandKind::GroupHeader);
    ASSERT_EQ(encabezado.items.size(), 2u);
    EXPECT_EQ(encabezado.items[1].mask, "#,##0.00");
    EXPECT_EQ(encabezado.items[1].align, Align::Right);
    Filas filas({{{"pedido", 1}, {"sucursal", "001"}, {"importe", 5.5}, {"pago", "A"}},
                 {{"pedido", 1}, {"sucursal", "001"}, {"importe", 5.5}, {"pago", "B"}},
                 {{"pedido", 1}, {"sucursal", "002"}, {"importe", 7}, {"pago", "C"}}});
    const QString texto = report::TextOf(d.r.Run(filas));
    EXPECT_EQ(texto.count("5.50"), 1) << texto.toStdString();
    EXPECT_EQ(texto.count("7.00"), 1) << texto.toStdString();
}

// A column's title wraps only between its words and fits its column (its
// letter made smaller where a word is wider), and a row's text stops where
// the next column starts while a number is never cut: nothing runs into the
// next column.
TEST(DisenaColumnas, TitulosYTextosCabenEnSuColumna)
{
    struct Caso {
        QString titulo;
        double ancho;
        double altoTitulo;
    } casos[] = {{"Tipo Movim.", 40, 30},       {"Id.Movimiento", 55, 30}, {"No.Factura", 50, 30},
                 {"Cantidad", 55, 30},          {"Mov.   brutos sin descuentos", 85, 30},
                 {"Existencia actual", 80, 0},  {"Fecha", 105, 0}};
    reportes::TTablaReporte t;
    t.titulosPartidos = false;
    double left = 0;
    for (const Caso& c : casos) {
        t.columnas << reportes::TColumna{.campo = "c" + QString::number(t.columnas.size()), .titulo = c.titulo,
                                         .left = left, .ancho = c.ancho, .altoTitulo = c.altoTitulo};
        left += c.ancho + 5;
    }
    t.columnas << reportes::TColumna{.campo = "articulo", .titulo = "Articulo", .left = left, .ancho = 180}
               << reportes::TColumna{.campo = "cantidad", .titulo = "Cant.", .left = left + 185, .ancho = 20,
                                     .mascara = "#,##0", .alinea = Align::Right};
    t.altoColumnas = 34;
    const QString largo = "ACEITE DE OLIVA EXTRA VIRGEN 500ML _ BOTELLA DE VIDRIO";
    Diseno d(t);
    Filas filas({{{"articulo", largo}, {"cantidad", 1234567.0}}});
    const report::Document documento = d.r.Run(filas);
    ASSERT_EQ(documento.PageCount(), 1);
    const auto ancho = [](const report::Element& e) {
        return QFontMetricsF(report::MakeFont(e.font), report::LayoutDevice()).horizontalAdvance(e.text);
    };
    for (const report::PrintedBand& banda : documento.pages[0].bands) {
        if (banda.kind == BandKind::ColumnHeader) {
            // the lines of each title, by its left edge
            QMap<double, QStringList> lineas;
            for (const report::Element& e : banda.elements) {
                lineas[e.rect.left()] << e.text;
                EXPECT_LE(ancho(e), e.rect.width() + 0.5) << e.text.toStdString();
                EXPECT_GE(e.font.pointSize, 6);
            }
            int n = 0;
            for (const Caso& c : casos)
                EXPECT_EQ(lineas.value(lineas.keys().value(n++)).join(' ').simplified(), c.titulo.simplified());
        }
        if (banda.kind == BandKind::Detail) {
            ASSERT_EQ(banda.elements.size(), 9u);
            const report::Element& texto = banda.elements[7];
            EXPECT_LE(ancho(texto), 185);   // up to the quantity's column
            EXPECT_GT(texto.text.size(), 15);
            // cut on the page with its mark, whole for the exports
            ASSERT_TRUE(texto.text.endsWith(QChar(0x2026))) << texto.text.toStdString();
            EXPECT_TRUE(largo.startsWith(texto.text.chopped(1))) << texto.text.toStdString();
            EXPECT_EQ(texto.whole, largo);
            EXPECT_EQ(banda.elements[8].text, "1,234,567");
        }
    }
}

} // namespace
