// The profitability reports (cost of sales, sales ranking, article costs and
// prices) on the shared movement fixture with costs: the profit percentage
// by both formulas and its zero divisors, the parameters and their
// messages, the print-time choice of the first N entries, the per-line taxes
// of costs and prices, the layaway advances and the texts each database kind
// is sent. F2 in the classification fields of these and the other
// category reports, and in their final article field.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "core/search/CvnBuscaCatalogo.h"

#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/files/Zip.h"
#include "platform/data/FaultInjection.h"
#include "reports/CvnPiezasUtilidad.h"
#include "support/FixtureMovimientos.h"
#include "tests/reports/especiales/Especiales.h"

namespace {

using test::FixtureMovimientos;

// Fixture of the report tests. SetUp empties a few tables and seeds the movement set with costs,
// the helpers add or replace data and reload the settings, and each test then opens a report by
// its id, sets its controls, accepts it and reads the text, the messages or the last SQL
// statement. Data must be in place before the report is accepted, and the settings go through
// Generales so that dm sees them.
class Rentabilidad : public test::RepEspecial {
protected:
    void SetUp() override
    {
        // The base prepares the form and dm. When dm is still null after it, the seeding is left
        // out, because Siembra calls through dm.
        RepEspecial::SetUp();
        if (!dm)
            return;
        // Emptied before the seeding, not after: the other way round, rows that the fixture puts
        // in these tables would be lost.
        for (const char* t : {"sucursales", "provedores_maestro", "cortes_detalle", "apartados_articulos",
                              "articulos_existencias"})
            Ejecuta(QString("delete from ") + t);
        Siembra(FixtureMovimientos::Costos());
    }
    void TearDown() override
    {
        // An ASSERT that fails leaves the test at once, with its fault hook still set. That hook
        // may hold references to locals of the test, so it is cleared before the base runs its own
        // tear-down.
        data::SetStatementFault({});
        RepEspecial::TearDown();
    }
    void Siembra(const FixtureMovimientos& f)
    {
        // Runs the statements in the order the fixture gives them, then reloads the general
        // settings, in case the seed touched them.
        for (const QString& s : f.Sentencias())
            Ejecuta(s);
        dm->CargaGenerales();
    }
    void Generales(const QString& asignaciones)
    {
        // The text goes into the SET clause as it stands, so several columns are given as "a =
        // 'x', b = 'y'". With no WHERE, the whole table is updated; the reload after it brings the
        // new values into dm.
        Ejecuta("update generales set " + asignaciones);
        dm->CargaGenerales();
    }
    // Only the movements of the test from here on.
    void SinMovimientos()
    {
        // Header and detail go together, so that no detail line is left without its movement.
        // Articles, suppliers and settings stay.
        Ejecuta("delete from movimientos_maestro");
        Ejecuta("delete from movimientos_detalle");
    }
    // One sale line of ARTICULO on March 10th (movement `id`).
    void Venta(int id, const QString& articulo, double cantidad, double neto,
               FixtureMovimientos::Linea l = {})
    {
        // Movement, article, quantity and net total of `l` are overwritten with the arguments; its
        // other fields, such as the average cost or the tax codes, are kept as the caller set
        // them. Sales are passed with a negative quantity. Each call adds a header of its own, so
        // an id can't be repeated until SinMovimientos has run.
        FixtureMovimientos f;
        f.Agrega(FixtureMovimientos::Movimiento{.id = id, .fecha = QDateTime(QDate(2024, 3, 10), QTime(10, 0))});
        l.movimiento = id;
        l.articulo = articulo;
        l.cantidad = cantidad;
        l.totalNeto = neto;
        f.Agrega(l);
        Siembra(f);
    }
    // The range takes in March 10th, the day Venta uses.
    void AbreMarzo(const char* id) { Abre(id, QDate(2024, 3, 1), QDate(2024, 3, 31)); }
    void EligeOpcion(const char* grupo, const QString& item)
    {
        // The option is found by its text, so its position in the group doesn't matter. The ASSERT
        // leaves just this helper: on a missing item the failure is recorded, the former option
        // stays chosen and the calling test goes on.
        auto* g = Hijo<TGrupoRadio>(grupo);
        ASSERT_TRUE(g->Items().contains(item)) << item.toStdString();
        g->FijaItemIndex(int(g->Items().indexOf(item)));
    }
};

// --- cost of sales -----------------------------------------------------------------

TEST_F(Rentabilidad, CostOfSalesProfitPercentageByBothFormulas)
{
    // The rows traced: (100 - 60) / 100 = 40%, and 100 / 80 - 1 = 25%. In the third the cost is
    // the divisor and is zero, in the fourth the net sale is; both print 0.00.
    const struct {
        double neto, costo;
        const char* formula;
        const char* titulo;
        const char* porcentaje;
    } casos[] = {
        {100, 60, "(Precio - Costo) / Precio", "%Uti P-C", "40.00"},
        {100, 80, "(Precio / Costo) - 1", "%Uti P/C", "25.00"},
        {100, 0, "(Precio / Costo) - 1", "%Uti P/C", "0.00"},
        // no net sale: no division by zero, 0.00
        {0, 30, "(Precio - Costo) / Precio", "%Uti P-C", "0.00"},
    };
    // With both settings at 'N' the amounts seeded are compared as they are, with no tax to take
    // out of either side.
    Generales("precios_con_impuesto_incluido = 'N', costos_con_impuesto_incluido = 'N'");
    for (const auto& c : casos) {
        // Every case uses movement 50 again, so the former sale has to go first; it would also add
        // its amounts to the same article line.
        SinMovimientos();
        Venta(50, "CAMISA", -1, c.neto, {.costoPromedio = c.costo});
        AbreMarzo("costoventas");
        EligeOpcion("rdgCalculoUtilidad", c.formula);
        ASSERT_TRUE(Acepta().isEmpty()) << c.formula;
        // Either text selects a line. The column heading comes first and ends with the title of
        // the formula; the article's line follows and ends with the percentage.
        const QStringList lineas = Lineas({"CAMISA MANGA LARGA", "Costo venta"});
        ASSERT_EQ(lineas.size(), 2) << Texto().toStdString();
        EXPECT_TRUE(lineas[0].endsWith(c.titulo)) << lineas[0].toStdString();
        // The blank before the figure makes it match whole: without it, "140.00" would pass for
        // "40.00".
        EXPECT_TRUE(lineas[1].endsWith(QString(" ") + c.porcentaje)) << c.neto << " " << c.costo << " "
                                                                     << lineas[1].toStdString();
    }
}

TEST_F(Rentabilidad, CostOfSalesOffTheHeadOfficeAndAnEmptyBreakdown)
{
    Generales("sucursal_matriz = '002'");   // this branch, 001, is not the head office
    AbreMarzo("costoventas");
    // Off the head office the breakdown by branch can be neither ticked nor left ticked, and the
    // printed report has no branch heading.
    EXPECT_FALSE(Hijo<QCheckBox>("chbDesglosaSucursales")->isEnabled());
    EXPECT_FALSE(Hijo<QCheckBox>("chbDesglosaSucursales")->isChecked());
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_FALSE(Texto().contains("Suc.")) << Texto().toStdString();

    // The same form is accepted again with January, where there is nothing to report: the answer
    // is the message instead of a document.
    forma->dtpFechaIni->setDate(QDate(2024, 1, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 1, 31));
    EXPECT_EQ(Acepta(false), QStringList{QString::fromUtf8("No existe información para los datos seleccionados.")});
}

TEST_F(Rentabilidad, CostOfSalesLookUpErrorsAreShownAndTheCombosStayEmpty)
{
    // A text returned by the hook becomes the error of that statement; an empty one lets it run.
    // Here the supplier list alone fails, the rest of the form's look-ups work.
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("from provedores_maestro order by") ? QString("sin proveedores") : QString();
    });
    // Set up before the form opens, because the combos are filled, and their errors shown, during
    // the opening.
    ui::testing::Script script;
    AbreMarzo("costoventas");
    EXPECT_FALSE(script.Records(ui::testing::Kind::Message).isEmpty()) << script.Report().toStdString();
    EXPECT_TRUE(forma->cmbClasificacionIni->currentText().trimmed().isEmpty());
}

TEST_F(Rentabilidad, CostOfSalesByCategoryWithCostsIncludingTax)
{
    Ejecuta("update articulos_maestro set cod_cate1 = 'ROPA' where cod_articulo = 'CAMISA'");
    // The tax is taken out of the cost: 2 x 20 = 40, and 40 / 1.16 = 34.48.
    Generales("costos_con_impuesto_incluido = 'S'");
    AbreMarzo("costoventas");
    forma->findChild<QRadioButton*>("rgpClasificacion1")->setChecked(true);
    // Without the article breakdown the amount is read from the category's own line.
    Marca("cbxDesglosarArticulos", false);
    ASSERT_TRUE(Acepta().isEmpty());
    // two shirts at 20 with 16% VAT: 34.48; the other articles have no category
    const QStringList lineas = Lineas({"ROPA"});
    ASSERT_FALSE(lineas.isEmpty()) << Texto().toStdString();
    EXPECT_TRUE(lineas.last().contains("34.48")) << lineas.last().toStdString();
    EXPECT_TRUE(Texto().contains("DEPARTAMENTO: Todos")) << Texto().toStdString();
}

// --- sales ranking -----------------------------------------------------------------

TEST_F(Rentabilidad, RankingDefaultsAndItsPairOfOrderBoxes)
{
    AbreMarzo("ordenventas");
    EXPECT_EQ(Hijo<TGrupoRadio>("rgpClasificacion")->ItemSeleccionado(), QString::fromUtf8("Artículo"));
    EXPECT_FALSE(Hijo<QCheckBox>("cbxReporteDesglosado")->isChecked());
    EXPECT_FALSE(Hijo<QCheckBox>("cbxReporteDesglosado")->isEnabled());
    auto* asc = Hijo<QCheckBox>("cbxOrdenAsc");
    auto* desc = Hijo<QCheckBox>("cbxOrdenDesc");
    // by keys: the box may lie below the visible part of the parameter page
    QTest::keyClick(asc, Qt::Key_Space);
    // Ticking one box unticks the other, and pressing the ticked one again changes nothing, so the
    // ranking is never left without a direction.
    EXPECT_TRUE(asc->isChecked());
    EXPECT_FALSE(desc->isChecked());
    QTest::keyClick(asc, Qt::Key_Space);   // the ticked box stays ticked
    EXPECT_TRUE(asc->isChecked());
    EXPECT_FALSE(desc->isChecked());
}

TEST_F(Rentabilidad, RankingNumberOfEntriesMessages)
{
    AbreMarzo("ordenventas");
    auto* n = Hijo<QLineEdit>("edtCategoriasReportar");
    // Text that is no number and a zero have messages of their own.
    n->setText("abc");
    EXPECT_EQ(Acepta(false), QStringList{QString::fromUtf8(
                                 "Debe seleccionar una cantidad válida, en el número de categorías a reportar.")});
    n->setText("0");
    EXPECT_EQ(Acepta(false), QStringList{QString::fromUtf8(
                                 "Debe seleccionar una cantidad mayor a 0, en el número de categorías a reportar.")});
    // No statement was built by either attempt: the number is checked before any SQL is put
    // together.
    EXPECT_TRUE(forma->UltimaSentencia.isEmpty());
}

TEST_F(Rentabilidad, RankingSummedSharesTiesAndNumericCells)
{
    SinMovimientos();
    // six articles; the fifth and sixth place tie at one unit
    const QStringList articulos = {"A1", "A2", "A3", "A4", "A5", "A6"};
    // The six quantities add up to 19 units, the first five to 18. A5 and A6 compete for the last
    // place with one unit each, and the net amounts, 33.33 times the position, grow the opposite
    // way, so an order by amount would show.
    const double cantidades[] = {-7, -5, -3, -2, -1, -1};
    for (int i = 0; i < articulos.size(); ++i) {
        // The article goes in before its sale, so that the line has a description to print.
        Siembra(FixtureMovimientos().Agrega(FixtureMovimientos::Articulo{articulos[i], "ARTICULO " + articulos[i]}));
        Venta(60 + i, articulos[i], cantidades[i], 33.33 * (i + 1), {.costoPromedio = 1});
    }
    AbreMarzo("ordenventas");
    // The number of entries isn't touched here: the five lines, and the LIMIT 5 below, come from
    // the form's default.
    ASSERT_TRUE(Acepta().isEmpty());
    const QString primera = Texto();
    const QStringList lineas = Lineas({"ARTICULO "});
    ASSERT_EQ(lineas.size(), 5) << primera.toStdString();
    // Of the tied pair A5 is kept. The second run further down must give the same text, so the tie
    // can't be left to the order in which the database returns the rows.
    EXPECT_TRUE(lineas[4].startsWith("A5 ")) << lineas[4].toStdString();
    double suma = 0;
    // Split by blanks, the code and the two words of the description take positions 0 to 2, so 5
    // is the third figure after them. The shares are taken over the rows printed: by units over
    // all six articles, for instance, the five would reach just 18 / 19 = 94.74.
    for (const QString& l : lineas)
        suma += l.split(' ')[5].toDouble();
    // Each share is rounded to two decimals, which can move it by 0.005; five of them stay within
    // 0.025 of 100, inside the tolerance.
    EXPECT_NEAR(suma, 100.0, 0.05) << primera.toStdString();
    EXPECT_TRUE(forma->UltimaSentencia.endsWith(" LIMIT 5")) << forma->UltimaSentencia.toStdString();
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Texto(), primera);

    QTemporaryDir dir;
    QString error;
    const QString xlsx = dir.filePath("orden.xlsx");
    ASSERT_TRUE(report::ExportXlsx(forma->Documento, xlsx, error)) << error.toStdString();
    QByteArray bytes;
    ASSERT_TRUE(files::ReadZipEntry(xlsx, "xl/worksheets/sheet1.xml", bytes, error)) << error.toStdString();
    // 33.33 is the net amount of A1. A number stands in the sheet itself as the cell's value,
    // while a text cell would not carry its digits there.
    EXPECT_TRUE(QString::fromUtf8(bytes).contains("<v>33.33</v>")) << bytes.left(1500).toStdString();

    // the SQL Server text keeps its first-rows clause
    gTipoBaseDatos = 0;
    // The messages are ignored, as just the text of the statement counts here, not whether the
    // test's database can run it.
    Acepta(false);
    // Put back at once, with no check in between that could leave the test while the global still
    // names the other database kind.
    gTipoBaseDatos = 1;
    EXPECT_TRUE(forma->UltimaSentencia.contains(" SELECT TOP 5 ")) << forma->UltimaSentencia.toStdString();
    EXPECT_FALSE(forma->UltimaSentencia.contains("LIMIT"));
}

// --- article costs and prices ---------------------------------------------------

TEST_F(Rentabilidad, CostsAndPricesPerLineTaxesAndMeans)
{
    SinMovimientos();
    // The cost carries its tax: 116 / 1.16 = 100.00, the figure expected before each price below.
    FixtureMovimientos::Linea iva{.codigoIva = "A", .costoPromedio = 116};
    // 10, 10 and 16 whatever the quantities: mean 12, highest 16, lowest 10
    Venta(70, "CAMISA", -1, 10, [&] { auto l = iva; l.precio = 10; return l; }());
    // Five units at the same price tell the two means apart: by lines (10 + 10 + 16) / 3 = 12.00,
    // by units 76 / 7 = 10.86.
    Venta(71, "CAMISA", -5, 50, [&] { auto l = iva; l.precio = 10; return l; }());
    Venta(72, "CAMISA", -1, 16, [&] { auto l = iva; l.precio = 16; return l; }());
    Venta(73, "JABON", -1, 116, {.codigoIva = "A", .codigoIeps = "P", .precio = 100});
    Generales("precios_con_impuesto_incluido = 'S', costos_con_impuesto_incluido = 'S'");
    AbreMarzo("costosprecios");
    const struct {
        const char* precio;
        const char* camisa;
    } casos[] = {{"Promedio", " 100.00 12.00 "}, {"Máximo", " 100.00 16.00 "}, {"Mínimo", " 100.00 10.00 "}};
    for (const auto& c : casos) {
        EligeOpcion("rdgPrecio", QString::fromUtf8(c.precio));
        ASSERT_TRUE(Acepta().isEmpty());
        const QStringList camisa = Lineas({"CAMISA MANGA"});
        ASSERT_EQ(camisa.size(), 1) << Texto().toStdString();
        EXPECT_TRUE(camisa[0].contains(c.camisa)) << c.precio << " " << camisa[0].toStdString();
    }
    // with tax in the prices 100.00 stays; without, 16% VAT over 8% IEPS: 125.28
    EligeOpcion("rdgPrecio", "Promedio");
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Lineas({"JABON DE"}).value(0).contains(" 100.00 0.00 8 16 ")) << Texto().toStdString();
    Generales("precios_con_impuesto_incluido = 'N'");
    ASSERT_TRUE(Acepta().isEmpty());
    // The taxes are applied one on the other: 100 x 1.08 = 108, and 108 x 1.16 = 125.28. Adding
    // the rates first would give 124.00.
    EXPECT_TRUE(Lineas({"JABON DE"}).value(0).contains(" 125.28 ")) << Texto().toStdString();
}

TEST_F(Rentabilidad, CostsAndPricesAdvancesOncePerPaymentAndTheBarcodeOfProfile034)
{
    AbreMarzo("costosprecios");
    // "All branches" has to be unticked before the two limits count; both are 001, so one branch
    // is reported.
    forma->cbxTodosSucursal->setChecked(false);
    Elige("cmbSucursalIni", "001");
    Elige("cmbSucursalFin", "001");
    // The payments must not be joined line by line with the layaway's two articles: each would
    // count twice and the total would be 300.00.
    ASSERT_TRUE(Acepta().isEmpty());
    // the layaway of two articles: 100 and 50 in 001, each payment once
    EXPECT_EQ(Lineas({"Anticipo por Apartados"}), QStringList{"Anticipo por Apartados 150.00"});
    EXPECT_EQ(Lineas({"Total Con Anticipo"}).size(), 1);

    int anticipos = 0;
    // Used as a counter, not as a fault: it returns no error, so the statements run as usual, and
    // it adds one for each that mentions the payments table.
    data::SetStatementFault([&anticipos](data::Connection&, const QString& sql) {
        anticipos += sql.contains("apartados_pagos");
        return QString();
    });
    Marca("cbxTodoClasificacion", false);
    ASSERT_TRUE(Acepta().isEmpty());
    // With a classification range the advances aren't even queried, which is more than their line
    // missing from the text.
    EXPECT_EQ(anticipos, 0);
    EXPECT_TRUE(Lineas({"Anticipo por Apartados"}).isEmpty());
    // The hook holds a reference to the local counter, so it is taken off as soon as the count is
    // done.
    data::SetStatementFault({});

    // Just JABON gets a barcode, so one run prints a line with it and a line without.
    Ejecuta("insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,cod_barras) "
            "values ('JABON','','','001','7501234567890')");
    gCodigoPerfilCliente = "034";
    Marca("cbxTodoClasificacion", true);
    ASSERT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Texto().contains("JABON , 7501234567890")) << Texto().toStdString();
    EXPECT_TRUE(Lineas({"CAMISA MANGA"}).value(0).startsWith("CAMISA CAMISA")) << Texto().toStdString();
    // the wider code column only on the line with a barcode, in the same
    // run: the other line's code keeps its width and size and its
    // description its place
    double jabon = 0, camisa = 0;
    // Both point into the form's document, so they are good until the report is made again. The
    // positions start at zero and the pointers at null, so an element that isn't found makes the
    // checks fail.
    const report::Element* codigoJabon = nullptr;
    const report::Element* codigoCamisa = nullptr;
    for (const report::Page& p : forma->Documento.pages)
        for (const report::PrintedBand& b : p.bands)
            for (const report::Element& e : b.elements)
                if (b.kind != report::BandKind::Detail)
                    continue;
                else if (e.text.startsWith("JABON DE"))
                    jabon = e.rect.left() - forma->Documento.page.leftMargin;
                else if (e.text.startsWith("CAMISA MANGA"))
                    camisa = e.rect.left() - forma->Documento.page.leftMargin;
                else if (e.text == "JABON , 7501234567890")
                    codigoJabon = &e;
                else if (e.text == "CAMISA")
                    codigoCamisa = &e;
    // The wider code column moves everything by 18: its width goes from 91 to 109 and the
    // description's left edge from 94 to 112, which keeps the gap of 3 between them. The code's
    // font drops from 8 to 6 on that line alone.
    EXPECT_EQ(jabon, 112);
    EXPECT_EQ(camisa, 94);
    ASSERT_TRUE(codigoJabon && codigoCamisa) << Texto().toStdString();
    EXPECT_EQ(codigoJabon->rect.width(), 109);
    EXPECT_EQ(codigoJabon->font.pointSize, 6);
    EXPECT_EQ(codigoCamisa->rect.width(), 91);
    EXPECT_EQ(codigoCamisa->font.pointSize, 8);
    // Line breaks and repeated blanks become single blanks, so the title is found even if it is
    // broken over two lines.
    const QString pdf = TextoPdf().simplified();
    EXPECT_TRUE(pdf.contains("Reporte de costos, precios y ventas (Costo Promedio, Precio Promedio)"))
        << pdf.toStdString();
}

TEST(PiezasUtilidad, SharesRoundHalfToEvenAndTheMySqlForm)
{
    // An exact half goes to the even digit: 12.345 gives 12.34 and 12.355 gives 12.36. Anything
    // above the half goes up, as 12.3451 does. These decimals have no exact binary form, so the
    // function has to treat them as the halves they are written as.
    EXPECT_DOUBLE_EQ(reportes::RedondeaPar(12.345), 12.34);
    EXPECT_DOUBLE_EQ(reportes::RedondeaPar(12.355), 12.36);
    EXPECT_DOUBLE_EQ(reportes::RedondeaPar(12.3451), 12.35);
    // Sales carry negative quantities, yet the share comes out positive. A zero total gives 0
    // instead of a division by zero.
    EXPECT_DOUBLE_EQ(reportes::Participacion(-1, 3), 33.33);
    EXPECT_DOUBLE_EQ(reportes::Participacion(5, 0), 0);
    // MySQL by default doesn't take a name followed by a blank and a parenthesis as its built-in
    // aggregate, so "SUM (" has to become "SUM(". The other blanks stay.
    EXPECT_EQ(reportes::SinBlancoAgregados("round (SUM (x) / COUNT(*),2), MAX (p), MIN (p)"),
              "round(SUM(x) / COUNT(*),2), MAX(p), MIN(p)");
    EXPECT_EQ(reportes::TextoClaveFecha("202403", true), "Marzo 2024");
    EXPECT_EQ(reportes::TextoClaveFecha("20240305", false), "05 Mar 2024");
    // There is no month 13 to name, so the parts of the key are given as plain digits: day, month,
    // year.
    EXPECT_EQ(reportes::TextoClaveFecha("20241305", false), "05/13/2024");
}

// --- F2 in the classification fields ----------------------------------------------

// Answers the catalogue search with the row that holds `clave`; its caption
// goes to titulo and the keys it listed (first column) to listados.
ui::testing::ModalHandler EligeEnBusqueda(const QString& clave, QString& titulo,
                                          QStringList* listados = nullptr)
{
    // The key is copied, but `titulo` and `listados` belong to the caller and must live until the
    // dialog has been answered.
    return [clave, &titulo, listados](QDialog& d) {
        // Taken before the type check, so that when some other dialog opens its caption appears in
        // the test's failure. That dialog is then cancelled with 0.
        titulo = d.windowTitle();
        auto* b = qobject_cast<TFrmBuscaCatalogo*>(&d);
        if (!b)
            return 0;
        QAbstractItemModel* m = b->GridDatos->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (listados)
                *listados << m->index(i, 0).data().toString().trimmed();
        // The key is looked for in all the columns, and the last match wins. Without a match the
        // current row stays as it was, and the caller's check of the field shows it.
        for (int i = 0; i < m->rowCount(); ++i)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(i, c).data().toString().trimmed() == clave)
                    b->GridDatos->setCurrentIndex(m->index(i, c));
        // The button is clicked, instead of a code being returned, so that the search's own accept
        // code hands over the row.
        b->BtnAceptar->click();
        return ui::testing::DialogResult;
    };
}

TEST_F(Rentabilidad, F2InAClassificationFieldSearchesTheKindChosen)
{
    const struct {
        const char* reporte;
        const char* campo;     // a combo, an edit, a combo without an edit
        int opcion;            // the classification's item
        const char* clave;
        const char* titulo;
        const char* antes;     // what the field shows before F2
        const char* despues;
    } casos[] = {
        {"ventasartxcat", "cmbClasificacionIni", 1, "ROPA", "DEPARTAMENTO", "BAÑO BAÑO", "ROPA ROPA"},
        {"costoventas", "cmbClasificacionIni", 0, "PR2", "Proveedores", "PR1 PROVEEDOR UNO",
         "PR2 PROVEEDOR DOS"},
        {"costosprecios", "edtClasificacionIni", 2, "ROPA", "DEPARTAMENTO", "BAÑO   BAÑO", "ROPA ROPA"},
        {"costosprecios", "edtClasificacionIni", 1, "PR2", "Proveedores", "PR1   PROVEEDOR UNO",
         "PR2 PROVEEDOR DOS"},
        {"comisiones", "cmbClasificacionIni", 0, "ROPA", "DEPARTAMENTO", "BAÑO BAÑO", "ROPA ROPA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.reporte) + " " + c.campo);
        AbreMarzo(c.reporte);
        // Some reports have a radio button per classification, numbered in its name, and others a
        // single group; a null result means the second form.
        if (auto* radio = forma->findChild<QRadioButton*>("rgpClasificacion" + QString::number(c.opcion)))
            radio->setChecked(true);
        else
            Opcion("rgpClasificacion", c.opcion);
        // The field has to be usable to take F2, so "all" is unticked once the kind is chosen.
        Marca("cbxTodoClasificacion", false);
        auto* campo = Hijo<QWidget>(c.campo);
        ASSERT_TRUE(campo);
        auto texto = [campo] {
            auto* edit = qobject_cast<QLineEdit*>(campo);
            // What isn't an edit is cast to a combo unchecked, so the rows of the table may name
            // no other type of widget.
            return (edit ? edit->text() : static_cast<QComboBox*>(campo)->currentText()).trimmed();
        };
        EXPECT_EQ(texto(), QString::fromUtf8(c.antes));
        // Cancel leaves the field as it was
        QString titulo;
        ui::testing::Script script;
        // Answers are used in order: the first F2 is cancelled, the second one picks the key.
        script.Modal(0).Modal(EligeEnBusqueda(c.clave, titulo));
        QTest::keyClick(campo, Qt::Key_F2);
        EXPECT_EQ(texto(), QString::fromUtf8(c.antes));
        QTest::keyClick(campo, Qt::Key_F2);
        // Done means both answers were used, so each F2 did open a dialog; otherwise the unchanged
        // text after the first would prove nothing.
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(titulo, QString::fromUtf8("Búsqueda de ") + c.titulo);
        EXPECT_EQ(texto(), QString::fromUtf8(c.despues));
    }
    // the costs report's edits say F2 searches; its hint goes with the focus
    AbreMarzo("costosprecios");
    auto* panel = Hijo<QLabel>("StBarCatPanel0");
    Marca("cbxTodoClasificacion", false);
    // Focus changes reach the widgets of the active window, and the hint depends on them.
    QApplication::setActiveWindow(forma);
    Hijo<QLineEdit>("edtClasificacionIni")->setFocus();
    EXPECT_EQ(panel->text(), "F2 Busca");
    forma->dtpFechaIni->setFocus();
    EXPECT_TRUE(panel->text().isEmpty());
    // commissions: "Todos" again is the whole level, whatever F2 chose
    AbreMarzo("comisiones");
    Marca("cbxTodoClasificacion", false);
    {
        QString titulo;
        ui::testing::Script script;
        script.Modal(EligeEnBusqueda("ROPA", titulo));
        QTest::keyClick(Hijo<QComboBox>("cmbClasificacionIni"), Qt::Key_F2);
    }
    EXPECT_EQ(Hijo<QComboBox>("cmbClasificacionIni")->currentText(), "ROPA ROPA");
    // Ticking it again puts the first category back in the initial field, in place of the one
    // chosen by the search.
    Marca("cbxTodoClasificacion", true);
    EXPECT_EQ(Hijo<QComboBox>("cmbClasificacionIni")->currentText(), QString::fromUtf8("BAÑO BAÑO"));
}

// The ranking's range lists: F2 searches the kind chosen and selects the
// chosen item in the list, with "F2 Consulta" while a list has the focus;
// the article edits of the sales report say their search too.
TEST_F(Rentabilidad, F2InTheRankingsRangeListsSelectsTheChosenItem)
{
    const struct {
        int opcion;
        const char* clave;
        const char* titulo;
    } casos[] = {{1, "PR2", "Proveedores"}, {2, "ROPA", "DEPARTAMENTO"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        AbreMarzo("ordenventas");
        Opcion("rgpClasificacion", c.opcion);
        Marca("cbxTodoClasificacion", false);
        auto* lista = Hijo<QComboBox>("cmbClasificacionFin");
        ASSERT_TRUE(lista);
        QApplication::setActiveWindow(forma);
        // The hint is set by the focus, so it is checked before F2 and again once the focus has
        // gone to the date.
        lista->setFocus();
        EXPECT_EQ(Hijo<QLabel>("StBarCatPanel2")->text(), "F2 Consulta");
        QString titulo;
        ui::testing::Script script;
        script.Modal(EligeEnBusqueda(c.clave, titulo));
        QTest::keyClick(lista, Qt::Key_F2);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(titulo, QString::fromUtf8("Búsqueda de ") + c.titulo);
        // Compared by the code of the selected item, so the description shown beside it doesn't
        // matter.
        EXPECT_EQ(TfrmRepBase::CodigoCombo(*lista), c.clave);
        forma->dtpFechaIni->setFocus();
        EXPECT_TRUE(Hijo<QLabel>("StBarCatPanel2")->text().isEmpty());
    }
    AbreMarzo("ventasarticulo");
    QApplication::setActiveWindow(forma);
    // The article edits can take the focus once "all articles" is unticked.
    Marca("cbxTodosArticulos", false);
    forma->edtArtIni->setFocus();
    EXPECT_EQ(Hijo<QLabel>("StBarCatPanel2")->text(), "F2 Consulta");
    forma->dtpFechaIni->setFocus();
    EXPECT_TRUE(Hijo<QLabel>("StBarCatPanel2")->text().isEmpty());
}

// F2 in the final article edit lists the articles of the final
// classification only; the initial edit keeps the search of every article.
TEST_F(Rentabilidad, F2InTheFinalArticleSearchesTheFinalClassificationsArticles)
{
    // The final classification isn't set by the test: it is the one the form proposes, PR2 or
    // ROPA, and the condition in the caption shows which one the search used.
    const struct {
        const char* reporte;
        int opcion;
        const char* titulo;
        QStringList listados;
        const char* clave;
        const char* despues;
    } casos[] = {
        {"ventasartxcat", 0, "Articulos cod_provedor='PR2'", {"JABON", "KIT", "TOALLA"}, "KIT",
         "KIT KIT DE BAÑO"},
        {"ventasartxcat", 1, "Articulos cod_cate1='ROPA'", {"CAMISA"}, "CAMISA", "CAMISA CAMISA MANGA LARGA"},
        {"movimientosartxcat", 0, "Articulos cod_provedor='PR2'", {"JABON", "KIT", "TOALLA"}, "TOALLA",
         "TOALLA TOALLA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.reporte) + " " + std::to_string(c.opcion));
        AbreMarzo(c.reporte);
        Hijo<QRadioButton>(("rgpClasificacion" + std::to_string(c.opcion)).c_str())->setChecked(true);
        Marca("cbxTodoClasificacion", false);
        Marca("cbxTodosArticulos", false);
        auto* fin = Hijo<QLineEdit>("edtArtFin");
        // Emptied first, so that the text checked at the end can come from the search alone.
        fin->clear();
        QString titulo;
        QStringList listados;
        ui::testing::Script script;
        script.Modal(EligeEnBusqueda(c.clave, titulo, &listados));
        QTest::keyClick(fin, Qt::Key_F2);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(titulo, QString::fromUtf8("Búsqueda de ") + c.titulo);
        // The whole list is compared, order included: an article of another supplier or category
        // would make it fail, as would a missing one.
        EXPECT_EQ(listados, c.listados);
        EXPECT_EQ(fin->text(), QString::fromUtf8(c.despues));
    }
}

} // namespace
