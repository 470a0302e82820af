// The movement reports beyond their golden cases: the balance's layouts,
// its empty and one-day periods, its stop when the rows fail, its SQL
// Server texts and the profile 002 types; the cost totals of profile 059;
// the sale price of the category report (variable ranges, promotions) and
// its group report (lines without base article, one branch per footer).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/FaultInjection.h"
#include "platform/files/Workbook.h"
#include "platform/files/Zip.h"
#include "platform/ui/DialogScript.h"
#include "platform/report/Output.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnRepEspecialesBalance.h"
#include "reports/CvnRepMovimientosArtXCat.h"
#include "support/FixtureMovimientos.h"
#include "tests/reports/ModuloReporte.h"

namespace {

using F = test::FixtureMovimientos;

// The fixture base takes a seeding function as its template argument. This one adds no rows,
// because SetUp seeds through Siembra(Escenario()).
void SinFilas() {}

// A time in March 2024, the month that Abre covers by default. A day outside 1 to 31 would give an
// invalid date.
QDateTime Dia(int dia, int hora, int minuto = 0)
{
    return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto));
}

// Emptied by SetUp before each seeding, so that Escenario can insert the same codes and movement
// numbers again and the exact totals count no other rows.
const char* const kTablas[] = {"movimientos_maestro", "movimientos_detalle", "articulos_maestro",
                               "articulos_existencias", "sucursales", "articulos_precios_variables",
                               "promociones", "movimientos_tipos", "provedores_maestro",
                               "categorias_maestro"};

// ARTA of PR1 (department ABA) moving in 001 and 002, ARTB of PR2.
F Escenario()
{
    F f;
    f.Sucursal("001", "CENTRO").Sucursal("002", "NORTE");
    f.Departamento("ABA", "ABARROTES");
    f.Proveedor("PR1", "PROVEEDOR UNO").Proveedor("PR2", "PROVEEDOR DOS");
    // The fourth argument gives the direction and with it the prefix of the type's column in the
    // balance: E turns 100 into E_100, S turns 010 into S_010.
    f.TipoInventario("100", "ENTRADA COMPRA", "M", "E", "S")
        .TipoInventario("101", "ENTRADA PEDIDO", "M", "E", "P")
        .TipoInventario("102", "TRASPASO", "M", "E", "E")
        .TipoInventario("050", "AJUSTE", "M", "N", "N")
        .TipoInventario("010", "VENTA", "V", "S", "N");
    f.Agrega(F::ArticuloInventario{.codigo = "ARTA", .descripcion = "ARTICULO A", .proveedor = "PR1",
                                   .categoria1 = "ABA"})
        .Agrega(F::ArticuloInventario{.codigo = "ARTB", .descripcion = "ARTICULO B", .proveedor = "PR2",
                                      .categoria1 = "ABA"});
    // ARTB's own price stays 0, so a sale price for it has to come from a variable range. ARTA's
    // 20 gives the 280.00 of the category report: 14 units x 20.
    f.Agrega(F::Existencia{.articulo = "ARTA", .existencia = 12, .costoPromedio = 5, .precio = 20})
        .Agrega(F::Existencia{.articulo = "ARTA", .sucursal = "002", .existencia = 3, .precio = 20})
        .Agrega(F::Existencia{.articulo = "ARTB", .existencia = 4, .precio = 0});
    f.Agrega(F::MovimientoInventario{.id = 1, .tipo = "100", .fecha = Dia(5, 9)});
    // Entries carry a positive quantity and a negative net total. The balance takes their cost
    // from quantity x average cost, here 10 x 5 = 50; the category report takes it from the net
    // total.
    f.Agrega(F::LineaInventario{.movimiento = 1, .articulo = "ARTA", .cantidad = 10,
                                .existenciaArticulo = 12, .costoPromedio = 5, .totalNeto = -50});
    f.Agrega(F::LineaInventario{.movimiento = 1, .renglon = 2, .articulo = "ARTB", .cantidad = 4,
                                .existenciaArticulo = 4, .costoPromedio = 6, .totalNeto = -24});
    // This line has no average cost. It lifts ARTA's entries in the balance from 10 to 11 while
    // their cost stays 50.00, yet it adds its 5 to the cost of the category report.
    f.Agrega(F::LineaInventario{.movimiento = 1, .renglon = 3, .articulo = "ARTA", .cantidad = 1,
                                .existenciaArticulo = 12, .totalNeto = -5, .sinBase = true});
    // The number 1 is used again in branch 002: a movement is known by its number together with
    // its branch, and its lines must name both. Midnight of the 6th is chosen to sit right on the
    // limit between two days.
    f.Agrega(F::MovimientoInventario{.id = 1, .sucursal = "002", .tipo = "102", .fecha = Dia(6, 0),
                                     .origen = "001", .destino = "002"});
    f.Agrega(F::LineaInventario{.movimiento = 1, .sucursal = "002", .articulo = "ARTA", .cantidad = 3,
                                .existenciaArticulo = 3, .totalNeto = -15});
    return f;
}

// Gives each test a freshly seeded database and one report form. A test may add rows with Siembra,
// then opens a report with Abre, runs it with Acepta and reads the result through Texto, Linea or
// the form's Documento. The globals that a report depends on have to be set before Abre.
class Movimientos : public test::ModuloReporte<SinFilas> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        // Without the data module there is nothing to seed, and the statements below need it.
        // TearDown still copes, as forma is null until the first Abre.
        if (!dm)
            return;
        gNombreSucursal = "CENTRO";
        gCaja = 1;
        // A fixed clock makes the printed date predictable: the balance's heading "Totales al 20
        // Mar 2024" comes from here.
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 3, 20), QTime(9, 30)); };
        // The update that follows changes an existing row, so on an empty table it would do
        // nothing. This puts a row there first, and adds none when one exists.
        Ejecuta("insert into generales (sucursal_matriz) select '' from dual where not exists "
                "(select * from generales)");
        PreparaReporte("update generales set sucursal_matriz = '001', numero_sucursal = '001', "
                       "decimales = 2, hora_inicio_nuevo_dia = '1900-01-01 00:00:00'");
        // Set again for each test, since some switch this global to 002 or 059 and leave it so.
        gCodigoPerfilCliente = "001";
        for (const char* t : kTablas)
            Ejecuta(QString("delete from ") + t);
        Siembra(Escenario());
    }
    void TearDown() override
    {
        // A test that stops halfway would leave its injected fault in place, and statements of
        // later tests could fail on it.
        data::SetStatementFault({});
        // The form is deleted while the base's data module still stands, so it goes before the
        // base's own TearDown.
        delete forma;
        ModuloReporte::TearDown();
    }
    // Runs the statements in the order the fixture lists them and clears nothing first, so rows
    // add to those of Escenario. A test that seeds more must use movement numbers or branches not
    // yet taken.
    void Siembra(const F& f)
    {
        for (const QString& s : f.Sentencias())
            Ejecuta(s);
    }
    // Replaces the open form, if any, so pointers and references taken from the earlier one are
    // dead after this call. The dates are written after show, which leaves them as the last values
    // set before the report runs.
    void Abre(const char* id, const QDate& desde = QDate(2024, 3, 1),
              const QDate& hasta = QDate(2024, 3, 31))
    {
        delete forma;
        forma = reportes::CreaReporte(id);
        forma->show();
        forma->dtpFechaIni->setDate(desde);
        forma->dtpFechaFin->setDate(hasta);
    }
    // Presses the accept button and returns the messages shown, an empty list when there were
    // none. Pass false when the run should end in a message and not in a preview.
    QStringList Acepta(bool conVistaPrevia = true)
    {
        return test::AceptaReporte(forma->btnAceptar, conVistaPrevia);
    }
    QString Texto() const { return report::TextOf(forma->Documento); }
    // Returns the first line that begins with the given text, its runs of blanks reduced to one,
    // so expected lines need no column widths. The match is by prefix and heeds case. With no
    // match the result is an empty string, which fails the comparison in the test.
    QString Linea(const QString& inicio) const
    {
        for (const QString& l : Texto().split('\n'))
            if (l.simplified().startsWith(inicio))
                return l.simplified();
        return {};
    }
    // Works for check boxes and radio buttons alike. The name must belong to a child of the open
    // form, as the pointer found is used without a test for null.
    void Marca(const char* nombre, bool on) { forma->findChild<QAbstractButton*>(nombre)->setChecked(on); }

    // Owned by the fixture: Abre replaces it and TearDown deletes it. The helpers that read or
    // press something need an Abre before them.
    TfrmRepBase* forma = nullptr;
};

TEST_F(Movimientos, BalanceHasAColumnPerTypeUpToSevenThenEntriesAndExits)
{
    // five types moved: 100, 102, and three more inventory types for ARTB
    F f;
    // Gives types 201, 202 and 203, movements 11 to 13 at 10:00, 11:00 and 12:00. Each line states
    // the stock left after it, so ARTB climbs from 4 to 5, 6 and 7 in the order of time.
    for (int i = 1; i <= 3; ++i) {
        const QString codigo = "2" + QString::number(i).rightJustified(2, '0');
        f.TipoInventario(codigo, "ENTRADA " + codigo, "M", "E", "N");
        f.Agrega(F::MovimientoInventario{.id = 10 + i, .tipo = codigo, .fecha = Dia(7, 9 + i)});
        f.Agrega(F::LineaInventario{.movimiento = 10 + i, .articulo = "ARTB", .cantidad = 1,
                                    .existenciaArticulo = 4.0 + i});
    }
    // and two exits: seven types
    f.TipoInventario("301", "SALIDA 301", "M", "S", "N").TipoInventario("302", "SALIDA 302", "M", "S", "N");
    f.Agrega(F::MovimientoInventario{.id = 20, .tipo = "301", .fecha = Dia(8, 9)});
    // Exits have negative quantities, and the stock after them goes on from 7 to 6 and then 5. The
    // last of these in time is the closing stock of the balance.
    f.Agrega(F::LineaInventario{.movimiento = 20, .articulo = "ARTB", .cantidad = -1,
                                .existenciaArticulo = 6});
    f.Agrega(F::MovimientoInventario{.id = 21, .tipo = "302", .fecha = Dia(8, 10)});
    f.Agrega(F::LineaInventario{.movimiento = 21, .articulo = "ARTB", .cantidad = -1,
                                .existenciaArticulo = 5});
    Siembra(f);
    Abre("balance");
    EXPECT_TRUE(Acepta().isEmpty());
    // Cuts out the rest of the heading line after the first "Código", so a code found elsewhere in
    // the report cannot satisfy the check.
    const QString titulos = Texto().section("Código", 1, 1).section('\n', 0, 0);
    for (const char* c : {"E_100", "E_102", "E_201", "E_202", "E_203", "S_301", "S_302"})
        EXPECT_TRUE(titulos.contains(c)) << c << " " << titulos.toStdString();
    // Opening 0, then the seven types (4 0 1 1 1 -1 -1), entries 7 costing 24.00 (4 x 6, the added
    // lines having no cost), exits -2, and closing 0 + 7 - 2 = 5.
    EXPECT_EQ(Linea("ARTB"), "ARTB ARTICULO B 0 4 0 1 1 1 -1 -1 7 24.00 -2 0.00 5 24.00");

    // an eighth type: entries and exits
    F octavo;
    octavo.TipoInventario("303", "SALIDA 303", "M", "S", "N");
    octavo.Agrega(F::MovimientoInventario{.id = 22, .tipo = "303", .fecha = Dia(8, 11)});
    octavo.Agrega(F::LineaInventario{.movimiento = 22, .articulo = "ARTB", .cantidad = -1,
                                     .existenciaArticulo = 4});
    Siembra(octavo);
    Abre("balance");
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Texto().contains("Entradas")) << Texto().toStdString();
    EXPECT_FALSE(Texto().contains("E_100"));
    // The eight type columns give way to two, 7 in and -3 out. The totals after them are kept, and
    // the closing stock is 0 + 7 - 3 = 4.
    EXPECT_EQ(Linea("ARTB"), "ARTB ARTICULO B 0 7 -3 7 24.00 -3 0.00 4 24.00");
}

TEST_F(Movimientos, BalanceOfAnEmptyPeriodAndOfOneDay)
{
    // The first movement is on the 5th, so this period has none. The run ends in a message without
    // a preview, hence the false.
    Abre("balance", QDate(2024, 3, 1), QDate(2024, 3, 4));
    EXPECT_EQ(Acepta(false), QStringList{"No existe información para los datos seleccionados."});
    EXPECT_TRUE(forma->Documento.IsEmpty());

    // the 5th: the transfer at 00:00 of the 6th is the next day's
    Abre("balance", QDate(2024, 3, 5), QDate(2024, 3, 5));
    EXPECT_TRUE(Acepta().isEmpty());
    // The opening stock is worked back from the stock after the last line: 12 - (10 + 1) = 1. With
    // one type moved there is a single type column, followed by the total of entries, also 11.
    EXPECT_EQ(Linea("ARTA"), "ARTA ARTICULO A 1 11 11 50.00 0 0.00 12 50.00");
    // the 6th alone: only the transfer, whose branch keeps its own stock
    Abre("balance", QDate(2024, 3, 6), QDate(2024, 3, 6));
    EXPECT_TRUE(Acepta().isEmpty());
    // Branch 001 has no movement on this day, so its 12 units stay out of the line. Branch 002
    // gives 3 - 3 = 0 at opening and 3 at closing.
    EXPECT_EQ(Linea("ARTA"), "ARTA ARTICULO A 0 3 3 0.00 0 0.00 3 0.00");
}

TEST_F(Movimientos, BalanceGroupedBySupplierAndStoppedWhenItsRowsFail)
{
    Abre("balance");
    // Index 1 groups by supplier. It must be set before accepting, as the rows are fetched then.
    forma->FProcesarPor->FijaItemIndex(1);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Texto().contains(QString::fromUtf8("ordenados por Proveedor")));
    EXPECT_EQ(Linea("Proveedor: PR1"), "Proveedor: PR1 PROVEEDOR UNO");
    // ARTA is the one article of PR1, so the total repeats its figures over both branches: opening
    // 1 + 0, entries 11 + 3 = 14, closing 12 + 3 = 15.
    EXPECT_EQ(Linea("TOTAL PR1"), "TOTAL PR1 PROVEEDOR UNO 1 11 3 14 50.00 0 0.00 15 50.00");

    // The statement that reads the rows back starts with this text (see SentenciaFilas below), so
    // the fault strikes after the work table has been made and filled. If that opening changes,
    // the fault no longer hits and the test has to follow.
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.startsWith("select clave_categoria") ? QStringLiteral("falla inyectada") : QString();
    });
    // Runs again on the form that has just printed well, so the empty document checked below also
    // shows that the earlier report does not survive a failed run.
    const QStringList mensajes = Acepta(false);
    data::SetStatementFault({});
    EXPECT_TRUE(mensajes.contains("falla inyectada")) << mensajes.join('|').toStdString();
    EXPECT_TRUE(forma->Documento.IsEmpty());
}

TEST_F(Movimientos, BalancePrintsToPdfAndWorkbook)
{
    Abre("balance");
    EXPECT_TRUE(Acepta().isEmpty());
    QTemporaryDir dir;
    QString error;
    const QString dePdf = test::TextoPdf(forma->Documento).simplified();
    // The first date pair is the period asked for; the last date is that of the fixed clock.
    for (const char* texto : {"Movimientos de artículos por tipo de operación", "E_100", "E_102",
                              "ARTICULO A", "Totales del 01 Mar 2024 al 31 Mar 2024", "Totales al 20 Mar 2024"})
        EXPECT_TRUE(dePdf.contains(QString::fromUtf8(texto))) << texto << "\n" << dePdf.toStdString();

    const QString xlsx = dir.filePath("balance.xlsx");
    ASSERT_TRUE(report::ExportXlsx(forma->Documento, xlsx, error)) << error.toStdString();
    QByteArray bytes;
    // A workbook is a zip archive, and the sheet is read as raw XML to see the values as stored:
    // the 50.00 of the page is a plain 50 there.
    ASSERT_TRUE(files::ReadZipEntry(xlsx, "xl/worksheets/sheet1.xml", bytes, error)) << error.toStdString();
    const QString hoja = QString::fromUtf8(bytes);
    // ARTA's closing stock over both branches and its entry cost, as numbers
    EXPECT_TRUE(hoja.contains("<v>15</v>")) << hoja.left(3000).toStdString();
    EXPECT_TRUE(hoja.contains("<v>50</v>"));
}

// The type columns, the code and the name print smaller than the row's
// figures; they stand on the row's line, lower in their box than the
// figures, not hung from its top above the line.
TEST_F(Movimientos, BalanceSmallerColumnsStandOnTheRowsLine)
{
    Abre("balance");
    EXPECT_TRUE(Acepta().isEmpty());
    int renglones = 0;
    for (const report::Page& p : forma->Documento.pages)
        for (const report::PrintedBand& b : p.bands) {
            if (b.kind != report::BandKind::Detail && b.kind != report::BandKind::Summary)
                continue;
            // The largest font among the band's texts is taken as that of the row's figures; any
            // smaller text counts as one of the small columns.
            double grande = 0;
            for (const report::Element& e : b.elements)
                if (!e.text.isEmpty() && e.kind == report::ElementKind::Text)
                    grande = std::max(grande, e.font.pointSize);
            for (const report::Element& e : b.elements) {
                // Blank texts and those that start more than 12 units below the band's top are
                // left out, so the comparison stays within the first line of the band.
                if (e.text.isEmpty() || e.kind != report::ElementKind::Text || e.rect.top() > b.rect.top() + 12)
                    continue;
                // A small text has to start more than 1 unit below the band's top, while one in
                // the full size starts exactly at it.
                if (e.font.pointSize < grande)
                    EXPECT_GT(e.rect.top(), b.rect.top() + 1) << e.text.toStdString();
                else
                    EXPECT_DOUBLE_EQ(e.rect.top(), b.rect.top()) << e.text.toStdString();
            }
            // Adds 1 for a detail band and 0 for a summary. The count guards the loops: without
            // bands they would check nothing and pass. ARTA and ARTB make the 2 rows expected.
            renglones += b.kind == report::BandKind::Detail;
        }
    EXPECT_GE(renglones, 2);
    // the text reads as before
    EXPECT_EQ(Linea("ARTA"), "ARTA ARTICULO A 1 11 3 14 50.00 0 0.00 15 50.00");
}

// A name longer than its column, the balance run by its keys: the page
// shows it cut with the mark of a cut text (never "... VIRGEN 50", which
// reads as another size), the PDF as the page; the text export and the
// workbook's cell hold the whole name.
TEST_F(Movimientos, BalanceCutsALongNameOnThePageOnlyAndMarksTheCut)
{
    // Long enough to be cut, with "500ML" last, so that a cut inside the number would read as 50.
    const QString nombre = "ACEITE DE OLIVA EXTRA VIRGEN 500ML";
    Ejecuta("update articulos_maestro set descripcion_larga = '" + nombre + "' where cod_articulo = 'ARTA'");
    Abre("balance");
    forma->activateWindow();
    // The key press below goes through the focus, which needs an active window; without one the
    // rest of the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma));
    {
        // The script is made ready before the key is pressed, because the preview is modal and has
        // to be answered while it is open.
        ui::testing::Script script;
        script.Modal(0);   // the preview
        QWidget* foco = QApplication::focusWidget();
        // The key goes to the focused widget when it lies inside the form, otherwise to the form
        // itself, since the focus may be nowhere or in another window.
        QTest::keyClick(foco && forma->isAncestorOf(foco) ? foco : forma, Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 3000)) << script.Report().toStdString();
    }
    const report::Document& d = forma->Documento;
    ASSERT_FALSE(d.IsEmpty());
    QStringList enPagina;
    for (const report::PrintedBand& b : d.pages[0].bands)
        for (const report::Element& e : b.elements)
            if (e.text.startsWith("ACEITE"))
                enPagina << e.text;
    ASSERT_FALSE(enPagina.isEmpty());
    // Each text is either the whole name or ends in the ellipsis character; dropping that one
    // character must leave a beginning of the name. The check above for an empty list keeps this
    // loop from passing with nothing to look at.
    for (const QString& t : enPagina)
        EXPECT_TRUE(t == nombre || (t.endsWith(QChar(0x2026)) && nombre.startsWith(t.chopped(1))))
            << t.toStdString();
    const QString pdf = test::TextoPdf(d).simplified();
    EXPECT_TRUE(pdf.contains("ACEITE DE OLIVA")) << pdf.toStdString();
    // The blank after 50 matters: "VIRGEN 500ML" does not match, whereas a name cut there without
    // its mark, followed by the next column, would.
    EXPECT_FALSE(pdf.contains("VIRGEN 50 ")) << pdf.toStdString();

    EXPECT_TRUE(Linea("ARTA").startsWith("ARTA " + nombre + " ")) << Texto().toStdString();
    QTemporaryDir dir;
    QString error;
    const QString xlsx = dir.filePath("balance.xlsx");
    ASSERT_TRUE(report::ExportXlsx(d, xlsx, error)) << error.toStdString();
    files::Workbook libro;
    ASSERT_TRUE(files::ReadWorkbook(xlsx, libro, error)) << error.toStdString();
    QStringList celdas;
    for (const auto& fila : libro.sheets.at(0).rows)
        for (const files::Cell& c : fila)
            if (c.kind == files::CellKind::Text && c.text.startsWith("ACEITE"))
                celdas << c.text;
    // Compares the whole list, so the name must stand complete and in exactly one cell of the
    // first sheet.
    EXPECT_EQ(celdas, QStringList{nombre});
}

// Needs no fixture: the functions only build texts, so the SQL Server form is checked without such
// a server.
TEST(BalanceSentencias, SqlServerAndMySqlTexts)
{
    using data::Kind;
    // Each pair is a type's code and its direction, joined the other way round as the column name:
    // E_100 and S_010.
    const QList<balance::TTipo> tipos{{"100", "E"}, {"010", "S"}};
    // The table's name is part of each constraint's name because SQL Server wants those unique
    // within a schema; two work tables with equal constraint names could not exist together.
    const QString tabla = balance::SentenciaCreaTabla(Kind::SqlServer, "tmp_reporte_balance_1", tipos);
    for (const char* parte :
         {"CREATE TABLE [dbo].[tmp_reporte_balance_1] ( clave_categoria ",
          "varchar(6) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL CONSTRAINT "
          "[DF_tmp_reporte_balance_1_clave_categoria] DEFAULT ('')",
          "CONSTRAINT [DF_tmp_reporte_balance_1_nombre_articulo]",
          " E_100 float NOT NULL CONSTRAINT [DF_tmp_reporte_balance_1_E_100] DEFAULT ('0')",
          "ALTER TABLE [dbo].[tmp_reporte_balance_1] WITH NOCHECK ADD  CONSTRAINT "
          "[PK_tmp_reporte_balance_1] PRIMARY KEY  CLUSTERED  ([clave_categoria],   [cod_articulo],   "
          "[cod_atributo1],   [cod_atributo2],   [sucursal]   ) WITH FILLFACTOR = 90 ON [PRIMARY]"})
        EXPECT_TRUE(tabla.contains(parte)) << parte << "\n" << tabla.toStdString();
    EXPECT_FALSE(balance::SentenciaCreaTabla(Kind::MySql, "t", tipos).contains("CONSTRAINT"));

    EXPECT_TRUE(balance::SentenciaFilas(Kind::SqlServer, "t", tipos, true, false)
                    .startsWith("select clave_categoria,cod_articulo,nombre,sum (inv_inicial) as "
                                "inv_inicial,sum (E_100) as E_100,sum (S_010) as S_010,"));
    // With an empty list of types the statement sums entradas and salidas in place of a column per
    // type, the layout used above seven types.
    EXPECT_TRUE(balance::SentenciaFilas(Kind::MySql, "t", {}, false, false)
                    .startsWith("select clave_categoria,sum(inv_inicial) as inv_inicial,sum(entradas) as "
                                "entradas,sum(salidas) as salidas,"));
    balance::TConsulta c;
    c.tabla = "t";
    c.desde = c.hasta = QDate(2024, 3, 5);
    // The list arrives already quoted and goes as it is between the parentheses of the IN.
    c.tipos = "'100'";
    const QString tipos1 = balance::SentenciaTipos(Kind::SqlServer, c);
    EXPECT_TRUE(tipos1.startsWith("set dateformat ymd select distinct mm.cod_movimiento, mt.tipo_movim"));
    // The upper limit is the day after hasta, itself excluded. For the 5th it is "before the 6th",
    // which takes in the whole last day and leaves out a movement at 00:00 of the 6th.
    EXPECT_TRUE(tipos1.contains("fecha_hora_movim<'2024/03/06")) << tipos1.toStdString();
    EXPECT_TRUE(tipos1.contains(" AND mm.cod_movimiento IN ( '100')"));
    // the last line of each article and branch: by time, movement and line
    EXPECT_TRUE(balance::SentenciaLlena(Kind::SqlServer, c)
                    .contains("ORDER BY mm.fecha_hora_movim DESC, md.id_movimiento DESC, md.id_articulo DESC"));
    // MySQL gets the same order from one joined text key. The numbers are padded with zeros so
    // that text order follows number order: 9 becomes 0000000009 and sorts before 0000000010,
    // while a bare "9" would sort after "10".
    EXPECT_TRUE(balance::SentenciaLlena(Kind::MySql, c)
                    .contains("CONCAT(DATE_FORMAT(mm.fecha_hora_movim,'%Y%m%d'), DATE_FORMAT(mm.fecha_hora_movim,"
                              "'%H:%i:%s'), LPAD(md.id_movimiento, 10, '0'), LPAD(md.id_articulo, 6, '0'),"));
}

// The stock reports keep "Todos" on a click with Ctrl alone (or Shift
// alone), which takes a row out or adds one: the heading then lists the
// rows chosen, never "Todos" over fewer rows. A plain click unticks it.
TEST_F(Movimientos, BalanceKeepsTodosOnCtrlClickButItsHeadingListsTheRows)
{
    Abre("balance");
    QTableView* grid = forma->dbgTiposMovimiento;
    // Finds the row of type 050 by its code, so the test does not depend on how the grid is
    // sorted. -1 means not found and stops the test before the row is used.
    int fila = -1;
    for (int i = 0; i < grid->model()->rowCount(); ++i)
        if (grid->model()->index(i, 0).data().toString().trimmed() == "050")
            fila = i;
    ASSERT_GE(fila, 0);
    forma->dtpFechaIni->setFocus();   // the grid never saw Ctrl pressed
    const QPoint punto = grid->visualRect(grid->model()->index(fila, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, punto);
    EXPECT_TRUE(forma->cbxTipoMovimiento->isChecked());
    // The Ctrl click has taken out one row, 050, with the box still ticked. The statement and the
    // heading must both follow the selection and not the box.
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), grid->model()->rowCount() - 1);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_FALSE(forma->UltimaSentencia.contains("'050'"));
    EXPECT_TRUE(Texto().contains("Tipo Movimientos: 010,100,101,102")) << Texto().toStdString();

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_FALSE(forma->cbxTipoMovimiento->isChecked());
}

TEST_F(Movimientos, Profile002AllLeavesTheSalesSwapsUnselected)
{
    // Set before Abre, because the selection is already made when the form has opened.
    gCodigoPerfilCliente = "002";
    Siembra(F().TipoInventario("J01", "CANJE", "J", "S", "N"));
    Abre("balance");
    QTableView* grid = forma->dbgTiposMovimiento;
    QStringList elegidos;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        elegidos << grid->model()->index(i.row(), 0).data().toString().trimmed();
    // The selection model promises no order for its rows, so the codes are sorted before
    // comparing.
    elegidos.sort();
    EXPECT_EQ(elegidos, (QStringList{"010", "050", "100", "101", "102"}));
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Texto().contains("Tipo Movimientos: Todos menos Canjes de Ventas")) << Texto().toStdString();
}

TEST_F(Movimientos, StockAndMovementsCostTotalsAreSignedUnderProfile059)
{
    // Two units sold and one given away make 3 out, and the stock after the line is 10. Quantity
    // and free units are both negative, as in other exits.
    Siembra(F()
                .Agrega(F::MovimientoInventario{.id = 30, .tipo = "010", .operacion = "V", .fecha = Dia(9, 9),
                                                .documento = 7})
                .Agrega(F::LineaInventario{.movimiento = 30, .articulo = "ARTA", .cantidad = -2,
                                           .existenciaArticulo = 10, .costoPromedio = 5, .gratis = -1}));
    Abre("existenciaymovimientos");
    // Limits the report to the first branch of the list, so the transfer in 002 does not enter the
    // figures.
    forma->cbxTodosSucursal->setChecked(false);
    forma->cmbSucursalFin->setCurrentIndex(0);
    EXPECT_TRUE(Acepta().isEmpty());
    // 3 out with the free unit; opening 12 - 10 = 2, then 12, 13 and 10
    EXPECT_EQ(Linea("VENTA"), "VENTA 09/03/2024 09:00 30 t7 0 3 10 0.00 0.00 5.00 50.00");
    // absolute: the sale's 5 x -3
    EXPECT_EQ(Linea("TOTALES"), "TOTALES 14 15.00");

    gCodigoPerfilCliente = "059";
    Abre("existenciaymovimientos");
    forma->cbxTodosSucursal->setChecked(false);
    forma->cmbSucursalFin->setCurrentIndex(0);
    EXPECT_TRUE(Acepta().isEmpty());
    // cost x balance over every line: 5 x 12 + 0 x 13 + 5 x 10 for ARTA
    EXPECT_EQ(Linea(QString::fromUtf8("Total artículo: ARTICULO A")),
              QString::fromUtf8("Total artículo: ARTICULO A 11 3 10 0.00 0.00 5.00 110.00"));
}

TEST(MovimientosXCat, DateLabels)
{
    // The first flag tells a year and month (200801) from a full date (20080105); the second picks
    // the whole month name or its three-letter form.
    EXPECT_EQ(movimientosxcat::TextoFecha("200801", true, true), "Enero 2008");
    EXPECT_EQ(movimientosxcat::TextoFecha("200801", true, false), "Ene 2008");
    EXPECT_EQ(movimientosxcat::TextoFecha("20080105", false, true), "05 Enero 2008");
    EXPECT_EQ(movimientosxcat::TextoFecha("20081205", false, false), "05 Dic 2008");
}

TEST_F(Movimientos, SalePriceOfTheCategoryReport)
{
    Siembra(F()
                .Agrega(F::PrecioVariable{.articulo = "ARTB", .minima = 1, .maxima = 10, .precio = 15})
                .Sql("update articulos_existencias set cod_promocion = 'P100' where cod_articulo = 'ARTA' "
                     "and sucursal = '001'")
                .Agrega(F::Promocion{.codigo = "P100", .inicio = Dia(1, 0), .fin = Dia(31, 23, 59),
                                     .porcentaje = 100}));
    const QDateTime ahora = Dia(20, 10);
    // Asks for the price in branch 001. The promotion flag is off unless given, and a call without
    // a time uses ahora, since a default QDateTime is not valid.
    auto precio = [&](const char* articulo, double cantidad, bool promocion = false,
                      const QDateTime& cuando = {}) {
        return movimientosxcat::PrecioVentaArticulo(articulo, "", "", "001", cantidad, promocion,
                                                    cuando.isValid() ? cuando : ahora);
    };
    EXPECT_EQ(precio("ARTB", 4), 15);
    // The sign of the quantity does not count, so -4 falls in the range from 1 to 10 just as 4
    // does.
    EXPECT_EQ(precio("ARTB", -4), 15);
    // 12 lies outside the range, and the price falls back to the one in stock, which is 0 for
    // ARTB.
    EXPECT_EQ(precio("ARTB", 12), 0);
    // a 100 % promotion leaves the price
    EXPECT_EQ(precio("ARTA", 1, true), 20);

    Siembra(F()
                .Agrega(F::PrecioVariable{.articulo = "ARTB", .sucursal = "", .minima = 11, .maxima = 20,
                                          .precio = 13})
                .Sql("update articulos_existencias set cod_promocion = 'PH' where cod_articulo = 'ARTA' "
                     "and sucursal = '001'")
                .Agrega(F::Promocion{.codigo = "PH", .inicio = Dia(18, 9), .fin = Dia(24, 13),
                                     .soloHoras = true, .porcentaje = 10}));
    // The second range, 11 to 20, now covers 12, which had no price before.
    EXPECT_EQ(precio("ARTB", 12), 13);
    // 10 % off 20 gives 18. At 10:00 the time is within the hours 9 to 13 of a promotion limited
    // to hours; at 14:00 of the same day the dates still fit but the hour does not, and the price
    // stays 20.
    EXPECT_EQ(precio("ARTA", 1, true, Dia(20, 10)), 18);
    EXPECT_EQ(precio("ARTA", 1, true, Dia(20, 14)), 20);
    // Same moment as the discounted case, but with the flag off the promotion is not applied.
    EXPECT_EQ(precio("ARTA", 1, false, Dia(20, 10)), 20);
}

TEST_F(Movimientos, CategoryGroupReportCountsLinesWithoutBaseAndNamesOneBranchOnly)
{
    Siembra(F()
                .Sql("update movimientos_tipos set tipo_de_operacion = 'M'")
                .Agrega(F::PrecioVariable{.articulo = "ARTB", .minima = 1, .maxima = 10, .precio = 15}));
    Abre("movimientosartxcat");
    // Without the breakdown by article each supplier prints as a single line, which is what the
    // checks below look for.
    Marca("cbxDesglosaArticulo", false);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Texto().contains(QString::fromUtf8("Reporte movimientos por categoría")));
    // PR1: 10 + 1 (no base article) in 001 and 3 in 002: no branch named
    EXPECT_EQ(Linea("PR1"), "PR1 PROVEEDOR UNO 14 5.00 70.00 20.00 280.00");
    // All of PR2's units are in 001, so the branch is named. Cost 24 / 4 = 6.00; sale 4 x 15 =
    // 60.00, by the variable price seeded above.
    EXPECT_EQ(Linea("PR2"), "PR2 PROVEEDOR DOS 001 4 6.00 24.00 15.00 60.00");
    // The unit figures are worked from the totals and not averaged over the groups: 94 / 18 = 5.22
    // and 340 / 18 = 18.89.
    EXPECT_EQ(Linea("Total General"), "Total General 18 5.22 94.00 18.89 340.00");

    // by month without articles: short month names
    Marca("rbtMes", true);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Linea("PR2"), "PR2 PROVEEDOR DOS Mar 2024 001 4 6.00 24.00 15.00 60.00");
}

} // namespace

// Matrix mode: an article prints once per branch and day, its matrix and
// figures those of that branch's rows of that day only.
TEST_F(Movimientos, MatrixModePrintsAnArticleOncePerBranchAndDay)
{
    F f;
    f.Definicion("7", "COLOR").Definicion("8", "TALLA");
    f.Categoria("7", "AZU", "AZUL").Categoria("7", "ROJ", "ROJO");
    f.Categoria("8", "CH", "CHICA").Categoria("8", "G", "GRANDE");
    f.Agrega(F::ArticuloInventario{.codigo = "CAMISA", .descripcion = "CAMISA MANGA LARGA", .proveedor = "PR1"});
    // Ties the shirt to the two definitions, colour first and size second; the matrix then has
    // colours as its rows and sizes as its columns.
    f.Sql("update articulos_maestro set cod_subcate1 = '7', cod_subcate2 = '8' where cod_articulo = 'CAMISA'");
    for (const char* sucursal : {"001", "002"})
        for (const auto& [a1, a2] : {std::pair{"AZU", "G"}, std::pair{"ROJ", "CH"}})
            f.Agrega(F::Existencia{.articulo = "CAMISA", .sucursal = sucursal, .precio = 10, .atributo1 = a1,
                                   .atributo2 = a2});
    // One movement line of the shirt: its movement and branch, the pair of attributes and the
    // quantity.
    struct Renglon {
        int movimiento;
        const char* sucursal;
        const char* a1;
        const char* a2;
        double cantidad;
    };
    // day 5: 001 only; day 6: both branches with both pairs
    f.Agrega(F::MovimientoInventario{.id = 10, .tipo = "100", .fecha = Dia(5, 10)});
    f.Agrega(F::MovimientoInventario{.id = 11, .tipo = "100", .fecha = Dia(6, 10)});
    f.Agrega(F::MovimientoInventario{.id = 11, .sucursal = "002", .tipo = "100", .fecha = Dia(6, 11)});
    const Renglon renglones[] = {{10, "001", "ROJ", "CH", 2}, {10, "001", "AZU", "G", 1},
                                 {11, "001", "ROJ", "CH", 1}, {11, "001", "AZU", "G", 4},
                                 {11, "002", "ROJ", "CH", 3}, {11, "002", "AZU", "G", 2}};
    int n = 0;
    // The line numbers run on from 11 over all movements, so none repeats. A net total of 10 per
    // unit equals the sale price, which makes both amounts of a printed line the same.
    for (const Renglon& r : renglones)
        f.Agrega(F::LineaInventario{.movimiento = r.movimiento, .sucursal = r.sucursal, .renglon = 10 + ++n,
                                    .articulo = "CAMISA", .cantidad = r.cantidad, .atributo1 = r.a1,
                                    .atributo2 = r.a2, .totalNeto = -10 * r.cantidad});
    Siembra(f);
    // Switched on just while the form opens, then off at once, so that a later failed check cannot
    // leave it on for other tests.
    gUsaAtributos = true;
    Abre("movimientosartxcat");
    gUsaAtributos = false;
    Marca("cbxDesglosarAtributosM", true);
    Marca("rbtDia", true);
    // Narrows the report to the shirt; the lines of ARTA and ARTB on the same days would otherwise
    // enter the day totals.
    Marca("cbxTodosArticulos", false);
    forma->edtArtIni->setText("CAMISA");
    forma->edtArtFin->setText("CAMISA");
    // The expected lines are split by branch, so the test stops here if the form no longer opens
    // with this box ticked.
    ASSERT_TRUE(forma->findChild<QCheckBox*>("chbDesglosaSucursales")->isChecked());
    EXPECT_TRUE(Acepta().isEmpty());
    // Keeps the shirt's lines, the matrix rows and the day totals in printed order, which lets one
    // comparison check their sequence as well as their figures.
    QStringList camisas;
    for (const QString& l : Texto().split('\n'))
        if (l.contains("CAMISA MANGA LARGA") || l.contains("TOTAL Dia") || l.contains("COLOR") ||
            l.contains("AZU") || l.contains("ROJ"))
            camisas << l.simplified();
    // On the 5th the matrix holds AZU/G 1 and ROJ/CH 2, together 3. On the 6th each branch has 5
    // units from its own pairs, 4 + 1 and 2 + 3, and the day adds up to 10.
    EXPECT_EQ(camisas, (QStringList{
                           "CAMISA CAMISA MANGA LARGA 001 3 10.00 30.00 10.00 30.00",
                           "COLOR G CH", "AZU 1 0", "ROJ 0 2",
                           "TOTAL Dia: 05 Marzo 2024 3 10.00 30.00 10.00 30.00",
                           "CAMISA CAMISA MANGA LARGA 001 5 10.00 50.00 10.00 50.00",
                           "COLOR G CH", "AZU 4 0", "ROJ 0 1",
                           "CAMISA CAMISA MANGA LARGA 002 5 10.00 50.00 10.00 50.00",
                           "COLOR G CH", "AZU 2 0", "ROJ 0 3",
                           "TOTAL Dia: 06 Marzo 2024 10 10.00 100.00 10.00 100.00",
                       }))
        << Texto().toStdString();
    // 3 units of the 5th and 10 of the 6th, at 10 each.
    EXPECT_EQ(Linea("Total general"), "Total general 13 10.00 130.00 10.00 130.00");
}
