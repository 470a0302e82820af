// The sales, tax and movement reports on the shared movement fixture: the
// faults their earlier forms had (lines joined on the movement alone, the
// net sale by database kind, excise-only lines lost, the hour window past
// midnight, layaway payments counted per article line, the work table left
// behind after a failed run) and the messages of their parameters.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <algorithm>
#include <gtest/gtest.h>

#include "core/util/CvnTiposSucursal.h"
#include "platform/data/FaultInjection.h"
#include "platform/files/Workbook.h"
#include "platform/report/Metrics.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnRepVentasArtXCat.h"
#include "support/FixtureMovimientos.h"
#include "support/corvanta/BaseCorvanta.h"
#include "tests/reports/ModuloReporte.h"

namespace {

void SinFilas() {}

class Ventas : public test::ModuloReporte<SinFilas> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        gNombreSucursal = "CENTRO";
        gCaja = 1;
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 4, 2), QTime(9, 30, 15)); };
        Ejecuta("insert into generales (sucursal_matriz) select '' from dual where not exists "
                "(select * from generales)");
        PreparaReporte("update generales set sucursal_matriz = '001', numero_sucursal = '001', "
                       "decimales = 2, hora_inicio_nuevo_dia = '1900-01-01 00:00:00', "
                       "precios_con_impuesto_incluido = 'S'");
        const QStringList tablas = {"movimientos_maestro", "movimientos_detalle", "cortes_detalle",
                                    "apartados_maestro",   "apartados_articulos", "apartados_pagos",
                                    "articulos_maestro",   "sucursales",          "provedores_maestro",
                                    "categorias_maestro",  "categorias_definicion", "articulos_existencias"};
        for (const QString& t : tablas)
            Ejecuta("delete from " + t);
        const test::FixtureMovimientos fixture = test::FixtureMovimientos::Base();
        for (const QString& s : fixture.Sentencias())
            Ejecuta(s);
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        delete forma;
        ModuloReporte::TearDown();
    }
    void Abre(const char* id)
    {
        forma = reportes::CreaReporte(id);
        forma->show();
        forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
        forma->dtpFechaFin->setDate(QDate(2024, 3, 31));
    }
    QStringList Acepta(bool conVistaPrevia = true)
    {
        return test::AceptaReporte(forma->btnAceptar, conVistaPrevia);
    }
    QString Texto() const { return report::TextOf(forma->Documento); }
    static int Tablas(const QString& nombre)
    {
        return test::Valor("select count(*) from information_schema.tables where table_schema = "
                           "database() and table_name = '" + nombre + "'")
            .toInt();
    }

    // The shirt in two colours and sizes (a second line in blue, large),
    // its attributes and their stock rows; the suppliers of the articles.
    void Atributos()
    {
        test::FixtureMovimientos f;
        f.Proveedor("PR1", "TEXTILES DEL NORTE").Proveedor("PR2", "JABONERA SA");
        f.Sql("insert into categorias_definicion (cod_definicion,descripcion) values ('7','COLOR')");
        f.Sql("insert into categorias_definicion (cod_definicion,descripcion) values ('8','TALLA')");
        f.Categoria("7", "ROJ", "ROJO").Categoria("7", "AZU", "AZUL");
        f.Categoria("8", "CH", "CHICA").Categoria("8", "G", "GRANDE");
        f.Sql("update articulos_maestro set cod_subcate1 = '7', cod_subcate2 = '8' where cod_articulo = 'CAMISA'");
        for (const char* a1 : {"ROJ", "AZU"})
            for (const char* a2 : {"CH", "G"})
                f.Sql(QString("insert into articulos_existencias (cod_articulo,sucursal,cod_atributo1,cod_atributo2) "
                              "values ('CAMISA','001','%1','%2')").arg(a1, a2));
        f.Agrega(test::FixtureMovimientos::Linea{.movimiento = 1, .renglon = 6, .articulo = "CAMISA",
                                                  .cantidad = -1, .totalNeto = 29, .iva = 4, .codigoIva = "A",
                                                  .atributo1 = "AZU", .atributo2 = "G"});
        for (const QString& sql : f.Sentencias())
            Ejecuta(sql);
    }
    QCheckBox* Caja(const char* nombre) const { return forma->findChild<QCheckBox*>(nombre); }
    int Veces(const QString& texto, const QString& buscado) const { return int(texto.count(buscado)); }

    TfrmRepBase* forma = nullptr;
};

TEST_F(Ventas, MovementsAndPaymentsTendersLineAndWorkTableOfTheTill)
{
    gCaja = 3;
    Abre("movimientospagos");
    EXPECT_TRUE(Acepta().isEmpty());
    const QString texto = Texto();
    EXPECT_TRUE(texto.contains("Forma pago: EFE: 100.00  TAR: 50.00")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Total: 150.00")) << texto.toStdString();
    EXPECT_EQ(Tablas("tmp_movimientos_pagos_3"), 0);

    // the report's statement fails: its message, then the empty one; the table goes all the same
    int vistos = 0;
    data::SetStatementFault([&vistos](data::Connection&, const QString& sql) {
        return sql.contains("GROUP BY mm.id_movimiento") && ++vistos == 1 ? QString("falla") : QString();
    });
    const QStringList mensajes = Acepta(false);
    EXPECT_FALSE(mensajes.isEmpty());
    EXPECT_EQ(Tablas("tmp_movimientos_pagos_3"), 0);

    // a period without payments: no tender column, no rows
    data::SetStatementFault({});
    forma->dtpFechaIni->setDate(QDate(2024, 1, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 1, 31));
    EXPECT_EQ(Acepta(false), QStringList{"No existe información para los datos seleccionados"});
    EXPECT_FALSE(forma->UltimaSentencia.contains("SUM(CASE sigla_pago"));
}

TEST_F(Ventas, TaxesBrokenDownNetSaleByPricesWithOrWithoutTax)
{
    Abre("impuestosdesglosado");
    EXPECT_TRUE(Acepta().isEmpty());
    // VAT line of the shirts: 58 with 8 of tax; the soaps of both branches
    // (27 + 9) under the excise tax, each branch's lines once
    QString texto = Texto();
    EXPECT_TRUE(texto.contains("36.00")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("VENTA   IVA 16%")) << texto.toStdString();

    Ejecuta("update generales set precios_con_impuesto_incluido = 'N'");
    dm->CargaGenerales();
    EXPECT_TRUE(Acepta().isEmpty());
    texto = Texto();
    // without tax in the prices the net is the line total: 58 + 65
    EXPECT_TRUE(texto.contains("123.00   123.00")) << texto.toStdString();
}

TEST_F(Ventas, TaxesSummarisedExciseOnlyLinesAndARangeWithoutTaxes)
{
    Abre("impuestosconcentrado");
    EXPECT_TRUE(Acepta().isEmpty());
    const QString texto = Texto();
    // the excise part holds the soaps though they carry no VAT code
    EXPECT_TRUE(texto.contains("IEPS 8%                               36.00")) << texto.toStdString();
    EXPECT_LT(texto.indexOf("IVA 16%"), texto.indexOf("IEPS 8%"));

    // a tax of no kind alone in the range: nothing runs
    Ejecuta("insert into impuestos (cod_impuesto,descripcion,iva_o_ieps) values ('Z','OTRO','')");
    delete forma;
    Abre("impuestosconcentrado");
    forma->cbxTodosImpuesto->setChecked(false);
    forma->cmbImpuestoIni->setCurrentIndex(forma->cmbImpuestoIni->count() - 1);
    forma->cmbImpuestoFin->setCurrentIndex(forma->cmbImpuestoFin->count() - 1);
    forma->UltimaSentencia = "x";
    EXPECT_EQ(Acepta(false),
              QStringList{"El rango de impuestos seleccionado no contiene impuestos"});
    EXPECT_TRUE(forma->UltimaSentencia.isEmpty());
}

TEST_F(Ventas, SalesByArticleLayawayOnceAndHourWindow)
{
    Abre("ventasarticulo");
    forma->cmbSucursalFin->setCurrentIndex(0);   // 001 alone
    EXPECT_TRUE(Acepta().isEmpty());
    QString texto = Texto();
    // 100 + 50 of this branch, each payment once though the layaway has two articles
    EXPECT_TRUE(texto.simplified().contains("Anticipo por Apartados 150.00")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("  GRATIS  JABON DE TOCADOR")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("100.00")) << texto.toStdString();

    // 09:00 to 13:00: sales from 09:00:00 to 14:00:00 each day, and the
    // layaway payments too: 40 paid at 18:00 of the first day is outside
    Ejecuta("insert into apartados_pagos (num_apartado,id_pago,importe_pago,sucursal,fecha_hora_movim,"
            "fecha_hora_corte) values (1,4,40,'001','2024-03-05 18:00:00','2024-03-05 18:00:00')");
    forma->chbPorHora->setChecked(true);
    forma->DTPHoraIni->setTime(QTime(9, 0));
    forma->DTPHoraFin->setTime(QTime(13, 0));
    EXPECT_TRUE(Acepta().isEmpty());
    texto = Texto();
    EXPECT_TRUE(texto.contains("de las 09:00 hrs.  a las 14:00 hrs.")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("CAMISA")) << texto.toStdString();
    EXPECT_TRUE(texto.simplified().contains("Anticipo por Apartados 150.00")) << texto.toStdString();

    // the default end 23:59:58: a sale at 15:00 still counts
    Ejecuta("update movimientos_maestro set fecha_hora_movim = '2024-03-05 15:00:00'");
    forma->DTPHoraIni->setTime(QTime(0, 0));
    forma->DTPHoraFin->setTime(QTime(23, 59, 58));
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Texto().contains("CAMISA"));
}

// A share or a code printed smaller than the row's figures stands on the
// row's line: every one-line text of a row or of the totals has one
// baseline, none hung from the top above the others.
TEST_F(Ventas, SalesByArticleSmallerSharesStandOnTheRowsLine)
{
    Abre("ventasarticulo");
    EXPECT_TRUE(Acepta().isEmpty());
    int mezclados = 0;
    for (const report::Page& p : forma->Documento.pages)
        for (const report::PrintedBand& b : p.bands) {
            if (b.kind != report::BandKind::Detail && b.kind != report::BandKind::Summary)
                continue;
            double grande = 0, chico = 100, arriba = 1e9, abajo = -1e9;
            for (const report::Element& e : b.elements) {
                if (e.text.isEmpty() || e.kind != report::ElementKind::Text || e.rect.top() > b.rect.top() + 6)
                    continue;
                grande = std::max(grande, e.font.pointSize);
                chico = std::min(chico, e.font.pointSize);
                const double base = e.rect.top() + report::Ascent(e.font);
                arriba = std::min(arriba, base);
                abajo = std::max(abajo, base);
            }
            if (grande > 0) {
                EXPECT_NEAR(arriba, abajo, 0.01) << "banda en " << b.rect.top();
            }
            mezclados += chico < grande;
        }
    EXPECT_GE(mezclados, 1);
}

TEST_F(Ventas, SalesByArticleMatrixModeOncePerArticleWithItsMatrix)
{
    Atributos();
    gCaja = 4;
    Abre("ventasarticulo");
    forma->cmbSucursalFin->setCurrentIndex(0);
    // the two attribute boxes untick each other
    Caja("cbxDesglosarAtributosM")->setChecked(true);
    EXPECT_FALSE(Caja("cbxDesglosarAtributos")->isChecked());
    Caja("cbxDesglosarAtributos")->setChecked(true);
    EXPECT_FALSE(Caja("cbxDesglosarAtributosM")->isChecked());

    // lines: the two shirt rows, each with its own amounts
    EXPECT_TRUE(Acepta().isEmpty());
    const QString porLineas = Texto();
    EXPECT_EQ(Veces(porLineas, "CAMISA MANGA LARGA"), 2) << porLineas.toStdString();

    Caja("cbxDesglosarAtributosM")->setChecked(true);
    EXPECT_TRUE(Acepta().isEmpty());
    const QString texto = Texto();
    // once, with the three shirts and their amounts summed (58 + 29), and its matrix under it
    EXPECT_EQ(Veces(texto, "CAMISA MANGA LARGA"), 1) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression("CAMISA MANGA LARGA\\s+001\\s+3\\s+\\S+\\s+87\\.00")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("COLOR")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression("ROJ\\s+-?2\\s+0"))) << texto.toStdString();
    // the shares still add up to 100
    EXPECT_EQ(Veces(texto, "100.00"), Veces(porLineas, "100.00")) << texto.toStdString();
    EXPECT_EQ(Tablas("tmp_reporte_matricial_4"), 0);
}

TEST_F(Ventas, MatrixGrossAddsUpToItsTotalWithPricesWithoutTax)
{
    Atributos();
    Ejecuta("update generales set precios_con_impuesto_incluido = 'N'");
    dm->CargaGenerales();
    Abre("ventasarticulo");
    forma->cmbSucursalFin->setCurrentIndex(0);
    Caja("cbxDesglosarAtributosM")->setChecked(true);
    EXPECT_TRUE(Acepta().isEmpty());
    const QString texto = Texto();
    // the shirts' gross carries their taxes (58 + 8 + 29 + 4), as the column's total does
    EXPECT_TRUE(texto.contains(QRegularExpression("CAMISA MANGA LARGA\\s+001\\s+3\\s+\\S+\\s+99\\.00\\s+99\\.00")))
        << texto.toStdString();
}

TEST_F(Ventas, ArticleAndCategoryLayoutsGroupingsAndLayaway)
{
    Atributos();
    Abre("ventasartxcat");
    // articles unticked: the boxes that go with them unticked and disabled
    Caja("cbxDesglosaArticulo")->setChecked(false);
    for (const char* c : {"cbxDesglosarAtributos", "cbxDesglosarAtributosM", "cbxIncluirComponentes",
                          "cbxImprimeArticulosGratis"}) {
        EXPECT_FALSE(Caja(c)->isChecked()) << c;
        EXPECT_FALSE(Caja(c)->isEnabled()) << c;
    }
    // accumulated by day: one line per supplier and day, the short month name
    forma->findChild<QRadioButton*>("rbtDia")->setChecked(true);
    EXPECT_TRUE(Acepta().isEmpty());
    QString texto = Texto();
    EXPECT_TRUE(texto.contains("Reporte ventas por categoría")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("05 Mar 2024")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Fecha")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("JABONERA SA")) << texto.toStdString();
    // every branch: the layaway's payments of both, once each
    EXPECT_TRUE(texto.contains("Anticipo por Apartados 220.00")) << texto.toStdString();

    // detailed by day, long month names; a classification range: no layaway lines
    Caja("cbxDesglosaArticulo")->setChecked(true);
    EXPECT_TRUE(Caja("cbxIncluirComponentes")->isEnabled());
    forma->cbxTodoClasificacion->setChecked(false);
    EXPECT_TRUE(Acepta().isEmpty());
    texto = Texto();
    EXPECT_TRUE(texto.contains("TOTAL Dia: 05 Marzo 2024")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Total TEXTILES DEL NORTE")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Anticipo")) << texto.toStdString();

    // matrix mode: the shirt once in its supplier's group
    Caja("cbxDesglosarAtributosM")->setChecked(true);
    EXPECT_FALSE(Caja("cbxDesglosarAtributos")->isChecked());
    forma->findChild<QRadioButton*>("rbtNoAgrupar")->setChecked(true);
    EXPECT_TRUE(Acepta().isEmpty());
    texto = Texto();
    EXPECT_EQ(Veces(texto, "CAMISA MANGA LARGA"), 1) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression("Total TEXTILES DEL NORTE\\s+3\\s+87\\.00")))
        << texto.toStdString();
}

// Matrix mode grouped by day: the shirt once each day, with that day's
// units and matrix; its rows of both days one after the other (they were
// summed into the first day) or apart (the second day got the first
// day's matrix).
TEST_F(Ventas, CategoryMatrixByDayShowsEachDaysOwnMatrix)
{
    using F = test::FixtureMovimientos;
    Atributos();
    for (const bool otroArticulo : {false, true}) {
        SCOPED_TRACE(otroArticulo ? "another article between the days" : "the days together");
        F f;
        if (!otroArticulo) {
            f.Agrega(F::Movimiento{.id = 2, .fecha = QDateTime(QDate(2024, 3, 6), QTime(10, 0))});
            f.Agrega(F::Linea{.movimiento = 2, .articulo = "CAMISA", .cantidad = -4, .totalNeto = 116, .iva = 16,
                              .codigoIva = "A", .atributo1 = "AZU", .atributo2 = "G"});
        } else {
            f.Agrega(F::Articulo{"PANTALON", "PANTALON DE VESTIR", "PR1", "ROPA"});
            f.Agrega(F::Linea{.movimiento = 1, .renglon = 7, .articulo = "PANTALON", .totalNeto = 10});
        }
        for (const QString& sql : f.Sentencias())
            Ejecuta(sql);
        Abre("ventasartxcat");
        Caja("cbxDesglosarAtributosM")->setChecked(true);
        forma->findChild<QRadioButton*>("rbtDia")->setChecked(true);
        EXPECT_TRUE(Acepta().isEmpty());
        QStringList camisas;
        for (const QString& l : Texto().split('\n'))
            if (l.contains("CAMISA MANGA LARGA") || l.contains("COLOR") || l.contains("AZU") || l.contains("ROJ"))
                camisas << l.simplified();
        EXPECT_EQ(camisas, (QStringList{"CAMISA CAMISA MANGA LARGA 001 3 87.00 87.00 0.00 75.00", "COLOR CH G",
                                        "AZU 0 1", "ROJ 2 0",
                                        "CAMISA CAMISA MANGA LARGA 001 4 116.00 116.00 0.00 100.00", "COLOR CH G",
                                        "AZU 0 4", "ROJ 0 0"}))
            << Texto().toStdString();
        delete forma;
        forma = nullptr;
    }
}

TEST(VentasFechas, DayAndMonthKeysAsText)
{
    EXPECT_EQ(reportes::TextoFechaAgrupada("20240105", true), "05 Ene 2024");
    EXPECT_EQ(reportes::TextoFechaAgrupada("20240229", false), "29 Febrero 2024");
    EXPECT_EQ(reportes::TextoFechaAgrupada("202403", false), "Marzo 2024");
    EXPECT_EQ(reportes::TextoFechaAgrupada("20241305", true), "05/13/2024");
    EXPECT_EQ(reportes::TextoFechaAgrupada("202400", true), "202400");
}

// One layout of each report as its PDF reads.
TEST_F(Ventas, EachReportThroughPdf)
{
    Atributos();
    const struct {
        const char* id;
        const char* linea;
    } casos[] = {
        {"movimientospagos", "Forma pago: EFE: 100.00 TAR: 50.00"},
        {"impuestosdesglosado", "VENTA IVA 16%"},
        {"impuestosconcentrado", "IEPS 8%"},
        {"ventasarticulo", "Anticipo por Apartados 220.00"},
        {"ventasartxcat", "Total JABONERA SA"},
        {"observaciones", "Reporte de articulos con observaciones"},
    };
    Ejecuta("update movimientos_detalle set observaciones = 'SIN BOLSA' where codigo_articulo = 'JABON'");
    for (const auto& c : casos) {
        Abre(c.id);
        EXPECT_TRUE(Acepta().isEmpty()) << c.id;
        const QString pdf = test::TextoPdf(forma->Documento).simplified();
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(c.linea))) << c.id << "\n" << pdf.toStdString();
        delete forma;
        forma = nullptr;
    }
}

// A title wrapped onto several lines keeps every line in its own column of
// the workbook, as the preview prints it (the second line used to land
// under the next column's title).
TEST_F(Ventas, SalesByArticleWorkbookKeepsWrappedTitlesInTheirColumns)
{
    Abre("ventasarticulo");
    EXPECT_TRUE(Acepta().isEmpty());
    QTemporaryDir dir;
    QString error;
    const QString xlsx = dir.filePath("ventas.xlsx");
    ASSERT_TRUE(report::ExportXlsx(forma->Documento, xlsx, error)) << error.toStdString();
    files::Workbook libro;
    ASSERT_TRUE(files::ReadWorkbook(xlsx, libro, error)) << error.toStdString();
    ASSERT_FALSE(libro.sheets.isEmpty());
    const auto& filas = libro.sheets.first().rows;
    // the title rows: from the one holding "Descuentos" to the first figure
    qsizetype desde = -1;
    for (qsizetype i = 0; i < filas.size() && desde < 0; ++i)
        for (const files::Cell& c : filas[i])
            if (c.kind == files::CellKind::Text && c.text == "Descuentos")
                desde = i;
    ASSERT_GE(desde, 0);
    QMap<qsizetype, QString> titulos;
    for (qsizetype i = desde; i < filas.size(); ++i) {
        if (std::any_of(filas[i].begin(), filas[i].end(),
                        [](const files::Cell& c) { return c.kind == files::CellKind::Number; }))
            break;
        for (qsizetype col = 0; col < filas[i].size(); ++col)
            if (filas[i][col].kind == files::CellKind::Text)
                titulos[col] = (titulos[col] + " " + filas[i][col].text).simplified();
    }
    QStringList enLibro = titulos.values();
    for (const char* titulo : {"Mov. totales con impuestos", "Mov. brutos sin descuentos", "Descuentos",
                               "Mov. netos sin impuestos"})
        EXPECT_TRUE(enLibro.contains(titulo)) << titulo << "\n" << enLibro.join(" | ").toStdString();

    // the text export: each wrapped line starts inside its own title's columns
    const QStringList lineas = Texto().split('\n');
    qsizetype primera = -1;
    for (qsizetype i = 0; i < lineas.size() && primera < 0; ++i)
        if (lineas[i].contains("Descuentos"))
            primera = i;
    ASSERT_GE(primera, 0);
    const qsizetype descuentos = lineas[primera].indexOf("Descuentos");
    const qsizetype netos = lineas[primera].indexOf("Mov. netos");
    ASSERT_GT(netos, descuentos) << lineas[primera].toStdString();
    // "sin" and "impuestos" of the net column, on the lines under it
    for (const char* palabra : {"sin", "impuestos"}) {
        qsizetype ultima = -1;
        for (qsizetype i = primera + 1; i < std::min(primera + 4, lineas.size()); ++i)
            ultima = std::max(ultima, lineas[i].lastIndexOf(palabra));
        EXPECT_GE(ultima, netos) << palabra << "\n" << Texto().toStdString();
    }
}

// The hour window as SQL Server reads it, and its end past midnight.
TEST(VentasHoras, WindowTextAndEndCappedAtTheDay)
{
    QDateTime fin;
    EXPECT_EQ(reportes::CondicionHoras(data::Kind::SqlServer, "fecha_hora_movim",
                                       QDateTime(QDate(2024, 3, 1), QTime(9, 0)),
                                       QDateTime(QDate(2024, 3, 3), QTime(13, 0)), &fin),
              " AND convert (char (8),fecha_hora_movim,112) >='20240301' AND convert (char "
              "(8),fecha_hora_movim,112) <='20240303' AND convert (char (8),fecha_hora_movim,108) "
              ">='09:00:00' AND convert (char (8),fecha_hora_movim,108) <='14:00:00'");
    EXPECT_EQ(fin, QDateTime(QDate(2024, 3, 3), QTime(14, 0)));
    const QString tope = reportes::CondicionHoras(data::Kind::MySql, "f",
                                                  QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                                  QDateTime(QDate(2024, 3, 3), QTime(23, 59, 58)), &fin);
    EXPECT_TRUE(tope.contains("<='20240303'")) << tope.toStdString();
    EXPECT_TRUE(tope.contains("<='23:59:59'")) << tope.toStdString();
    EXPECT_EQ(fin, QDateTime(QDate(2024, 3, 3), QTime(23, 59, 59)));
}

// A branch range heads the articles with remarks as "Sucursales: <first> a
// <last>"; one branch as "Sucursal: <it>".
TEST_F(Ventas, RemarksHeadABranchRange)
{
    Ejecuta("update movimientos_detalle set observaciones = 'SIN BOLSA' where codigo_articulo = 'JABON'");
    Abre("observaciones");
    forma->cmbSucursalIni->setCurrentIndex(0);
    forma->cmbSucursalFin->setCurrentIndex(forma->cmbSucursalFin->count() - 1);
    ASSERT_NE(forma->cmbSucursalIni->currentText(), forma->cmbSucursalFin->currentText());
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Texto().contains(QRegularExpression("Sucursales: 001\\s+CENTRO a 002\\s+NORTE"))) << Texto().toStdString();
    forma->cmbSucursalFin->setCurrentIndex(0);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Texto().contains(QRegularExpression("Sucursal: 001\\s+CENTRO"))) << Texto().toStdString();
    EXPECT_FALSE(Texto().contains("Sucursales:")) << Texto().toStdString();
}

// The article boxes of the sales by article say "F2 Consulta" while they
// have the focus, and F2 there opens the article search.
TEST_F(Ventas, SalesByArticleBoxesSayAndOpenTheirSearch)
{
    Abre("ventasarticulo");
    forma->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma));
    ASSERT_TRUE(forma->edtArtIni);
    forma->cbxTodosArticulos->setChecked(false);
    auto* panel = forma->findChild<QLabel*>("StBarCatPanel2");
    ASSERT_TRUE(panel);
    for (QLineEdit* caja : {forma->edtArtIni, forma->edtArtFin}) {
        SCOPED_TRACE(caja->objectName().toStdString());
        forma->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(forma));
        caja->setFocus();
        EXPECT_EQ(panel->text(), "F2 Consulta");
        ui::testing::Script script;
        script.Modal(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(script.Records(ui::testing::Kind::Modal).size(), 1);
        EXPECT_EQ(script.Records(ui::testing::Kind::Modal).first().className, "TFrmBuscaArticulos");
        forma->dtpFechaIni->setFocus();
        EXPECT_EQ(panel->text(), "");
    }
}

} // namespace
