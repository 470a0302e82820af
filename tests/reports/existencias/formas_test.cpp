// The stock report windows on the three days of movements: their messages,
// today's prices, the count of profile 027, the branch columns of the
// matrix, the business state's figures that the golden case does not show,
// a failed statement ending the run, and the work tables of each till.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "core/articles/CvnAplicaConteo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/movements/CvnMovimientos.h"
#include "core/movements/CvnTransaccion.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/FaultInjection.h"
#include "platform/files/Zip.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnRepEstadoNegocio.h"
#include "support/corvanta/BaseCorvanta.h"
#include "tests/reports/ModuloReporte.h"
#include "tests/reports/existencias/Escenario.h"

namespace {

// Runs the stock report windows as a user would and checks the printed text, the messages and the
// work tables left behind. Each test seeds its rows, opens a window for a date through Abre, sets
// its options, accepts it through Acepta and then picks lines out of the finished document. The
// clock is fixed at 7 March 2024, the day after the last movement, so that date means today's
// stock and an earlier one means a rebuild. Till number, profile, attribute switch and statement
// hook are global state, so a test that changes one depends on its being put back. Later tests
// post tickets, receipts and counts through the program's own routines and compare the business
// state with the stock report.
void SinFilas() {}

class Formas : public test::ModuloReporte<SinFilas> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        gNombreSucursal = "CENTRO";
        // The till number ends the names of the work tables, so it must be known before a report
        // runs.
        gCaja = 1;
        // A fixed clock keeps "today" apart from the three days of movements (4 to 6 March) and
        // keeps the expected dates in the texts stable.
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 3, 7), QTime(9, 30)); };
        // Inserts a row only when the table is empty, because the update that follows needs one to
        // change.
        Ejecuta("insert into generales (sucursal_matriz) select '' from dual where not exists "
                "(select * from generales)");
        PreparaReporte("update generales set sucursal_matriz = '001', numero_sucursal = '001', "
                       "decimales = 2, hora_inicio_nuevo_dia = '1900-01-01 00:00:00', "
                       "precios_con_impuesto_incluido = 'N', costos_con_impuesto_incluido = 'N'");
        gCodigoPerfilCliente = "001";
        // Clears the tables first, so the totals of the reports come from the scenario's rows
        // alone.
        for (const char* t : test::kTablasEscenario)
            Ejecuta(QString("delete from ") + t);
        const test::FixtureMovimientos escenario = test::EscenarioExistencias();
        for (const QString& s : escenario.Sentencias())
            Ejecuta(s);
    }
    void TearDown() override
    {
        // The hook goes first: the lambdas set by the tests capture their local lists, which are
        // already gone, and later statements must not reach them.
        data::SetStatementFault({});
        delete forma;
        // One test switches to till 2, so the number goes back to 1 for the tests after it.
        gCaja = 1;
        ModuloReporte::TearDown();
    }
    // Deletes the window opened before, so a test can open several in turn, but a pointer to a
    // control of the earlier window is dead after this call.
    void Abre(const char* id, const QDate& fecha)
    {
        delete forma;
        forma = reportes::CreaReporte(id);
        forma->show();
        forma->dtpFechaIni->setDate(fecha);
    }
    // Gives null when the window has no check box of that name, so a wrong name crashes at the
    // first use.
    QCheckBox* Caja(const char* nombre) { return forma->findChild<QCheckBox*>(nombre); }
    // Returns the messages shown while the report ran; an empty list means it ran without any.
    // Pass false when no preview is expected, as with a refused date or a stopped run.
    QStringList Acepta(bool conVistaPrevia = true)
    {
        return test::AceptaReporte(forma->btnAceptar, conVistaPrevia);
    }
    QString Texto() const { return report::TextOf(forma->Documento); }
    // The line of the report that starts with the text.
    QString Linea(const QString& inicio) const
    {
        for (const QString& l : Texto().split('\n'))
            if (l.simplified().startsWith(inicio))
                return l.simplified();
        return {};
    }
    // Counts the work tables of any till in the current database; each run should leave 0.
    static int TablasTemporales()
    {
        return test::Valor("select count(*) from information_schema.tables where table_schema = "
                           "database() and table_name like 'tmp%'")
            .toInt();
    }

    // Owned by the fixture: Abre replaces it and TearDown deletes it while the data module is
    // still there.
    TfrmRepBase* forma = nullptr;
};

// F2 in a department combo searches the departments (categories of
// definition 1) under that definition's name, and the chosen one is picked,
// not the first item whose code starts like the definition's.
TEST_F(Formas, F2InADepartmentComboPicksTheChosenDepartment)
{
    Ejecuta("delete from categorias_maestro where cod_definicion in ('1','2')");
    Ejecuta("delete from categorias_definicion where cod_definicion in ('1','2')");
    Ejecuta("insert into categorias_definicion (cod_definicion,descripcion) values "
            "('1','DEPARTAMENTO'),('2','FAMILIA')");
    // Department 1 has the same code as the definition, and LIM exists under both definitions, so
    // a pick by the wrong key would show up as ABARROTES or LIMONES.
    Ejecuta("insert into categorias_maestro (cod_definicion,cod_categoria,descripcion) values "
            "('1','1','ABARROTES'),('1','DUL','DULCES'),('1','LIM','LIMPIEZA'),('2','LIM','LIMONES')");
    Abre("existenciaymovimientos", QDate(2024, 3, 7));
    auto* todos = Caja("cbxTodoDepto");
    auto* combo = forma->findChild<QComboBox*>("cmbDeptoIni");
    ASSERT_TRUE(todos && combo);
    todos->setChecked(false);
    combo->setCurrentIndex(0);
    QString titulo;
    QStringList filas;
    ui::testing::Script script;
    // The handler must be in place before F2 is pressed, because the search dialog is modal and
    // keyClick returns only once it has been closed.
    script.Modal([&](QDialog& d) {
        auto& b = static_cast<TFrmBuscaCatalogo&>(d);
        titulo = d.windowTitle();
        QAbstractItemModel* m = b.GridDatos->model();
        // Column 1 holds the code. Every row is collected as well as the chosen one, so the list
        // shows what the search was limited to.
        for (int i = 0; i < m->rowCount(); ++i) {
            filas << m->index(i, 1).data().toString().trimmed();
            if (m->index(i, 1).data().toString().trimmed() == "LIM")
                b.GridDatos->setCurrentIndex(m->index(i, 2));
        }
        b.BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_F2);
    // Shows that the dialog really opened and was answered; without it an unopened dialog would
    // only appear as an empty title.
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(titulo, QString::fromUtf8("Búsqueda de DEPARTAMENTO"));
    // Three rows: the LIM of definition 2 would make a fourth if the search were not limited to
    // departments.
    EXPECT_EQ(filas, QStringList({"1", "DUL", "LIM"}));
    EXPECT_EQ(TfrmRepBase::CodigoCombo(*combo), "LIM") << combo->currentText().toStdString();
}

TEST_F(Formas, StockAtDateRefusesTheFutureAndValuesTodaysPrices)
{
    // One day after the fixed clock, so the report refuses it before building a document.
    Abre("existenciasarticulos", QDate(2024, 3, 8));
    EXPECT_EQ(Acepta(false), QStringList{"La fecha inicial, no puede ser mayor a la fecha actual."});
    EXPECT_TRUE(forma->Documento.IsEmpty());

    // today: ARTB's price of 0 takes its variable price; TOALLA's promotion
    // in force lowers it; VASO priced 0 without a variable price: margin 0
    Ejecuta("update articulos_existencias set precio_venta = 0 where cod_articulo in ('ARTB','VASO')");
    Ejecuta("insert into articulos_precios_variables (cod_articulo,sucursal,precio_venta) values "
            "('ARTB','001',12)");
    Ejecuta("update articulos_existencias set cod_promocion = 'P10' where cod_articulo = 'TOALLA'");
    Ejecuta("insert into promociones (cod_promocion,fecha_hora_inicio,fecha_hora_fin,"
            "verifica_solo_horas,porcentaje,importe,precio_minimo) values ('P10','2024-03-01 "
            "00:00:00','2024-03-31 23:59:00','N',10,0,0)");
    // The window is opened again after the price changes, now for the clock's own day, so prices
    // come from today's rows and not from past lines.
    Abre("existenciasarticulos", QDate(2024, 3, 7));
    forma->findChild<QCheckBox*>("chbDesglosaSucursales")->setChecked(false);
    Caja("chbPromocion")->setChecked(true);
    EXPECT_TRUE(Acepta().isEmpty());
    // the title goes on two lines: "Precio" over "NETO"
    EXPECT_TRUE(Texto().contains("NETO"));
    // 17 at 3.00 cost 51.00 and at the variable price of 12.00 are worth 204.00; the margin is (12
    // - 3) / 12 = 75 %.
    EXPECT_EQ(Linea("ARTB"), "ARTB ARTICULO B 17 3.00 51.00 12.00 204.00 75");
    // The promotion takes 10 % off 15.00, leaving 13.50: 8 are worth 108.00 and the margin is
    // (13.50 - 4) / 13.50 = 70.37 %.
    EXPECT_EQ(Linea("TOALLA"), "TOALLA TOALLA 8 4.00 32.00 13.50 108.00 70.37");
    // The margin divides by the price, so a price of 0 must print 0 and not fail.
    EXPECT_EQ(Linea("VASO"), "VASO VASO 36 1.00 36.00 0.00 0.00 0");
}

// Over every branch, branches not broken down, each line is one cost and
// one price: its price value is its quantity by its price, and an article's
// lines add up to the value of its rows. Today ARTA is 6 at 21.00 (001) and
// 30 at 20.00 (002): 126.00 + 600.00, never 36 at a mean 20.50 = 738.00.
TEST_F(Formas, StockOverEveryBranchValuesEachBranchAtItsOwnPrice)
{
    struct Cifras {
        double existencia = 0, valorCosto = 0, valorPrecio = 0;
    };
    // quantity, cost, cost value, price, price value and margin: the last
    // six figures of a line
    auto figuras = [](const QString& linea) {
        QList<double> v;
        for (const QString& t : linea.split(' ').mid(linea.split(' ').size() - 6))
            v << QString(t).remove(',').toDouble();
        return v;
    };
    // today's truth: the stock rows without attributes, at their own cost and price
    auto deLasExistencias = [](const QString& donde) {
        const QString filas = " from articulos_existencias where cod_atributo1 = '' and cod_atributo2 = '' "
                              "and existencia <> 0" + donde;
        // Each row is rounded to cents before it is added, so the truth is a sum of line values
        // and not one product rounded at the end.
        return Cifras{test::Valor("select sum(existencia * piezas_por_empaque)" + filas).toDouble(),
                      test::Valor("select sum(round(existencia * piezas_por_empaque * costo_promedio, 2))" +
                                  filas).toDouble(),
                      test::Valor("select sum(round(existencia * piezas_por_empaque * precio_venta, 2))" +
                                  filas).toDouble()};
    };
    struct Caso {
        QDate dia;
        Cifras arta;
        double valorPrecioTotal;
    };
    // The truth for today is read here, while the table is built, so it is taken before the loop
    // changes the price of branch 002.
    const Caso casos[] = {
        {QDate(2024, 3, 7), deLasExistencias(" and cod_articulo = 'ARTA'"), deLasExistencias("").valorPrecio},
        // day 2, with 002's row priced 25.00: 001 holds 7 (the 12:00 line) at
        // 5.50 and 20.00; 002 its day-1 entry of 30 at 5.00, priced by its
        // row (no sale priced it). The rest as the golden case: ARTB 20 x 9,
        // TOALLA 8 x 15, VASO 36 x 2, and CAMISA's pair 4 x 100.
        {QDate(2024, 3, 5), {7 + 30, 7 * 5.5 + 30 * 5, 7 * 20 + 30 * 25},
         7 * 20 + 30 * 25 + 20 * 9 + 8 * 15 + 36 * 2 + 4 * 100},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dia.toString(Qt::ISODate).toStdString());
        // Today's case has to run first: the new price of 25.00 stays in the stock row and would
        // no longer match the 20.00 today's truth was read with.
        if (c.dia < QDate(2024, 3, 7))
            Ejecuta("update articulos_existencias set precio_venta = 25 where cod_articulo = 'ARTA' and "
                    "sucursal = '002'");
        Abre("existenciasarticulos", c.dia);
        Caja("chbDesglosaSucursales")->setChecked(false);
        EXPECT_TRUE(Acepta().isEmpty());
        Cifras arta;
        int lineas = 0;
        for (const QString& l : Texto().split('\n')) {
            if (!l.simplified().startsWith("ARTA "))
                continue;
            ++lineas;
            const QList<double> v = figuras(l.simplified());
            // Half a cent of tolerance: the printed value may differ from quantity by price only
            // by its rounding. The figures are 0 quantity, 1 cost, 2 cost value, 3 price, 4 price
            // value.
            EXPECT_NEAR(v[4], v[0] * v[3], 0.005) << l.toStdString();
            EXPECT_NEAR(v[2], v[0] * v[1], 0.005) << l.toStdString();
            arta.existencia += v[0];
            arta.valorCosto += v[2];
            arta.valorPrecio += v[4];
        }
        // The two branches have different prices, so they must not be merged into one line.
        EXPECT_EQ(lineas, 2) << Texto().toStdString();
        EXPECT_DOUBLE_EQ(arta.existencia, c.arta.existencia);
        EXPECT_NEAR(arta.valorCosto, c.arta.valorCosto, 0.001);
        EXPECT_NEAR(arta.valorPrecio, c.arta.valorPrecio, 0.001);
        // For 5 March the total is 140 + 750 + 180 + 120 + 72 + 400 = 1,662.00, so the rows of the
        // other articles are checked too.
        EXPECT_NEAR(figuras(Linea("Totales"))[4], c.valorPrecioTotal, 0.001) << Linea("Totales").toStdString();
    }
}

// A branch's stock of six figures keeps its cents: 20,001 at 13.37 and at
// 26.37 are worth 267,413.37 and 527,426.37 (single precision gave .38).
TEST_F(Formas, StockValuesOfSixFiguresKeepTheirCents)
{
    // ARTB has no movement in branch 002, so on the past date its figures can only come from this
    // stock row.
    Ejecuta("insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,"
            "piezas_por_empaque,costo_promedio,precio_venta) values ('ARTB','','','002',20001,1,13.37,26.37)");
    // The same line is expected for today and for the past day, so both ways of getting the stock
    // must keep the cents.
    for (const QDate& dia : {QDate(2024, 3, 7), QDate(2024, 3, 5)}) {
        SCOPED_TRACE(dia.toString(Qt::ISODate).toStdString());
        Abre("existenciasarticulos", dia);
        EXPECT_TRUE(Acepta().isEmpty());
        // The branch is part of the text looked for, because ARTB also has a row in 001. The
        // margin is (26.37 - 13.37) / 26.37 = 49.30 %.
        EXPECT_EQ(Linea("ARTB ARTICULO B 002"), "ARTB ARTICULO B 002 20,001 13.37 267,413.37 26.37 527,426.37 49.30")
            << Texto().toStdString();
    }
}

TEST_F(Formas, StockAtDateWithoutHistoryAdjustmentDropsTheNeverMovedRow)
{
    Abre("existenciasarticulos", QDate(2024, 3, 5));
    // Unticked, the report uses only lines before the instant, so an article with none has no
    // stock to print.
    Caja("chbMovimientos")->setChecked(false);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Linea("VASO").isEmpty());
    EXPECT_TRUE(Linea("ARTB").isEmpty());   // moved only later: no fallback either
    // ARTA has a line of day 2 and does not depend on the fallback: 7 at 5.50 are 38.50, at 20.00
    // they are 140.00, and the margin is (20 - 5.50) / 20 = 72.50 %.
    EXPECT_EQ(Linea("ARTA ARTICULO A 001"), "ARTA ARTICULO A 001 7 5.50 38.50 20.00 140.00 72.50");
}

TEST_F(Formas, Profile027TakesTheCountOfTheDay)
{
    // Set before the window is opened, since the count list and the disabled movements box are
    // checked as soon as it is shown.
    gCodigoPerfilCliente = "027";
    const QDateTime conteo(QDate(2024, 3, 5), QTime(20, 0));
    test::FixtureMovimientos f;
    // A finished count of the report's own day with only ARTA in it, so every other row counts as
    // not counted.
    f.ConteoTerminado("001", conteo)
        .Agrega(test::FixtureMovimientos::Conteo{.fecha = conteo, .articulo = "ARTA", .cantidad = 5});
    for (const QString& s : f.Sentencias())
        Ejecuta(s);
    Abre("existenciasarticulos", QDate(2024, 3, 5));
    ASSERT_TRUE(forma->cmbConteo->isVisible());
    EXPECT_FALSE(Caja("chbMovimientos")->isEnabled());
    forma->cmbConteo->setCurrentIndex(1);
    EXPECT_TRUE(Acepta().isEmpty());
    // The quantity is the counted 5 in place of the rebuilt 7, while cost and price are still
    // those of the rebuild: 5 at 5.50 are 27.50 and at 20.00 they are 100.00.
    EXPECT_EQ(Linea("ARTA ARTICULO A 001"), "ARTA ARTICULO A 001 5 5.50 27.50 20.00 100.00 72.50");
    // not counted (here, and the other branch's row): 0, dropped by "<> 0"
    EXPECT_TRUE(Linea("TOALLA").isEmpty());
    EXPECT_TRUE(Linea("ARTA ARTICULO A 002").isEmpty());

    // 31 February has the form of a date but is none, so reading it fails.
    forma->cmbConteo->addItem("31/02/2024 10:00:00");
    forma->cmbConteo->setCurrentIndex(forma->cmbConteo->count() - 1);
    EXPECT_EQ(Acepta(), QStringList{"Fecha de conteo incorrecta"});
    // The message does not end the run: the report goes on with the rebuilt stock, so TOALLA is
    // back with its 8.
    EXPECT_EQ(Linea("TOALLA"), "TOALLA TOALLA 001 8 4.00 32.00 15.00 120.00 73.33");
}

TEST_F(Formas, StockAtDateGroupsBySupplier)
{
    Ejecuta("update articulos_maestro set cod_provedor = 'PR1'");
    Ejecuta("delete from provedores_maestro");
    Ejecuta("insert into provedores_maestro (cod_provedor,nombre) values ('PR1','PROVEEDOR UNO')");
    Abre("existenciasarticulos", QDate(2024, 3, 5));
    forma->FProcesarPor->FijaItemIndex(1);
    // The signal is sent by hand after the index is set, so the window reacts as it would to a
    // user's click on that option.
    emit forma->FProcesarPor->Click(1);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Texto().contains("Proveedor: PR1  PROVEEDOR UNO")) << Texto().toStdString();
    // With a single supplier its total covers all the stock of that day: 7 + 30 + 20 + 8 + 36 + 4
    // = 105.
    EXPECT_TRUE(Linea("Total: PR1").startsWith("Total: PR1 PROVEEDOR UNO 105 ")) << Texto().toStdString();
}

TEST_F(Formas, MatrixTakesTheFirstFifteenBranchesAndReportsEmptyRanges)
{
    // Adds 003 to 016 to the two branches of the scenario, 16 in all and one more than the matrix
    // has columns for. The number is padded to three digits to match the ids.
    for (int i = 3; i <= 16; ++i)
        Ejecuta(QString("insert into sucursales (id_sucursal,nombre) values ('%1','S%1')")
                    .arg(i, 3, 10, QChar('0')));
    Abre("existenciassucursales", QDate(2024, 3, 5));
    EXPECT_TRUE(Acepta().isEmpty());
    const QString titulos = Linea(QString::fromUtf8("Código"));
    EXPECT_TRUE(titulos.contains("S_001 S_002 S_003")) << titulos.toStdString();
    EXPECT_TRUE(titulos.contains("S_015 Total")) << titulos.toStdString();
    EXPECT_FALSE(titulos.contains("S_016"));
    // "<> 0": a row with one non-zero branch stays
    EXPECT_EQ(Linea("ARTB"), "ARTB ARTICULO B 20 0 0 0 0 0 0 0 0 0 0 0 0 0 0 20");

    forma->cbxTodosSucursal->setChecked(false);
    // The combos offer a range that no row of sucursales falls into, so the run finds no branch to
    // report.
    forma->cmbSucursalIni->addItem("900 NINGUNA");
    forma->cmbSucursalFin->addItem("901 NINGUNA");
    forma->cmbSucursalIni->setCurrentIndex(forma->cmbSucursalIni->count() - 1);
    forma->cmbSucursalFin->setCurrentIndex(forma->cmbSucursalFin->count() - 1);
    EXPECT_EQ(Acepta(false), QStringList{"No existen sucursales a reportar"});

    // a branch id that cannot be a column name stops the run, naming it
    Ejecuta("insert into sucursales (id_sucursal,nombre) values ('-01','RARA')");
    Abre("existenciassucursales", QDate(2024, 3, 5));
    EXPECT_EQ(Acepta(false), QStringList{"La sucursal -01 no puede ser columna del reporte"});
    // Removed before the next run, which would otherwise stop at the same branch and never reach
    // the message for no articles.
    Ejecuta("delete from sucursales where id_sucursal = '-01'");

    Abre("existenciassucursales", QDate(2024, 3, 5));
    // No stock of the scenario is below zero, so this filter leaves no article at all.
    forma->findChild<QComboBox*>("cmbFiltroExistencia")->setCurrentIndex(0);   // "<   0"
    EXPECT_EQ(Acepta(false), QStringList{"No hay articulos a reportar para los datos seleccionados"});
    // Runs that end with a message must drop their work tables just as complete ones do.
    EXPECT_EQ(TablasTemporales(), 0);
}

TEST_F(Formas, AFailedStatementEndsTheRunWithoutAReportAndNoWorkTableRemains)
{
    for (const char* id : {"existenciasarticulos", "existenciassucursales", "estadonegocio"}) {
        SCOPED_TRACE(id);
        Abre(id, QDate(2024, 3, 5));
        int enviadas = 0;
        // The sixth statement falls inside the run of all three reports, with the window already
        // open, so each must stop half way and clean up after itself.
        data::SetStatementFault(data::FailNthStatement(6, "falla inyectada", &enviadas));
        const QStringList mensajes = Acepta(false);
        // Cleared inside the loop, before the counter it points to goes out of scope and before
        // the count of tables sends its own statement.
        data::SetStatementFault({});
        // Looks for the message among the rest, since it is the database's error text that has to
        // reach the user.
        EXPECT_TRUE(mensajes.contains("falla inyectada")) << mensajes.join('|').toStdString();
        EXPECT_TRUE(forma->Documento.IsEmpty());
        EXPECT_EQ(TablasTemporales(), 0);
    }
}

TEST_F(Formas, EachTillRunsOnItsOwnWorkTables)
{
    Abre("existenciasarticulos", QDate(2024, 3, 5));
    // Changed after the window is open: the table name must come from the till number at the time
    // of the run, not from when the window was created.
    gCaja = 2;
    QStringList creadas;
    // The hook serves only as a listener here. It returns an empty text, which lets each statement
    // go ahead, and keeps the part of each CREATE TABLE before the parenthesis.
    data::SetStatementFault([&creadas](data::Connection&, const QString& sql) {
        if (sql.startsWith("CREATE TABLE"))
            creadas << sql.section('(', 0, 0);
        return QString();
    });
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(creadas, QStringList{"CREATE TABLE tmp_reporte_sucursales_2"});
    EXPECT_EQ(TablasTemporales(), 0);
}

TEST_F(Formas, BusinessStateChecksItsDatesAndItsCostsWithTax)
{
    Abre("estadonegocio", QDate(2024, 3, 6));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 4));
    EXPECT_EQ(Acepta(false), QStringList{"La fecha inicial debe ser menor que la fecha final"});
    // The refusal also moves the first date back to the last one, so the range left in the window
    // is valid.
    EXPECT_EQ(forma->dtpFechaIni->date(), QDate(2024, 3, 4));

    // costs with tax: the sale's cost divided by the line's tax rate
    Ejecuta("update generales set costos_con_impuesto_incluido = 'S'");
    // The settings are read again after the update; otherwise the report would go on with the
    // values loaded before it.
    dm->CargaGenerales();
    Ejecuta("insert into impuestos (cod_impuesto,descripcion,porcentaje,iva_o_ieps) values "
            "('A','IVA',16,'I')");
    // Gives every line the 16 % tax, so the whole cost of the day is divided by 1.16: 19.50
    // becomes 16.81.
    Ejecuta("update movimientos_detalle set codigo_iva = 'A'");
    Abre("estadonegocio", QDate(2024, 3, 5));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 5));
    EXPECT_TRUE(Acepta().isEmpty());
    // day 2: ARTA 3 at 5 and 5.5 -> 2*5 + 5.5 = 15.5; TOALLA 1 at 4 (the component is left out)
    EXPECT_EQ(Linea("Costo de Venta Neto"), "Costo de Venta Neto " +
                                                QString::number(std::round((15.5 + 4) / 1.16 * 100) / 100,
                                                                'f', 2));
}

TEST_F(Formas, StockAtDatePrintsToPdfAndWorkbook)
{
    Abre("existenciasarticulos", QDate(2024, 3, 5));
    EXPECT_TRUE(Acepta().isEmpty());
    QTemporaryDir dir;
    QString error;
    // The PDF splits text into pieces and lines, so the blanks are reduced before searching for
    // whole phrases.
    const QString dePdf = test::TextoPdf(forma->Documento).simplified();
    for (const char* texto : {"Reporte de existencias de artículos al 05 Mar 2024, Costo promedio",
                              "Sucursales: 001 a 002", "ARTICULO A", "38.50", "140.00",
                              "72.50"})
        EXPECT_TRUE(dePdf.contains(QString::fromUtf8(texto))) << texto;

    const QString xlsx = dir.filePath("existencias.xlsx");
    ASSERT_TRUE(report::ExportXlsx(forma->Documento, xlsx, error)) << error.toStdString();
    QByteArray bytes;
    // A workbook is a zip archive, and the cells of its first sheet are in this entry.
    ASSERT_TRUE(files::ReadZipEntry(xlsx, "xl/worksheets/sheet1.xml", bytes, error)) << error.toStdString();
    const QString hoja = QString::fromUtf8(bytes);
    // The cell holds the bare number 38.5 and not the printed text "38.50", so the spreadsheet can
    // calculate with it.
    EXPECT_TRUE(hoja.contains("<v>38.5</v>")) << hoja.left(3000).toStdString();
    EXPECT_TRUE(hoja.contains("<v>140</v>"));
}

TEST_F(Formas, AttributeMatrixPrintsOneLinePerArticleWithItsSums)
{
    // Switched on before the window is created and off again straight after the run: TearDown does
    // not reset it, and the ASSERT below could leave the test early.
    gUsaAtributos = true;
    test::FixtureMovimientos f;
    f.Agrega(test::FixtureMovimientos::Existencia{.articulo = "CAMISA", .existencia = 2,
                                                  .costoPromedio = 50, .precio = 100,
                                                  .atributo1 = "AZU", .atributo2 = "CH"});
    for (const QString& s : f.Sentencias())
        Ejecuta(s);
    Abre("existenciasarticulos", QDate(2024, 3, 7));
    Caja("cbxDesglosarAtributosM")->setChecked(true);
    EXPECT_TRUE(Acepta().isEmpty());
    gUsaAtributos = false;
    // ROJ/CH 4 and AZU/CH 2 today: one line of 6, the matrix under it
    QStringList camisas;
    for (const QString& l : Texto().split('\n'))
        if (l.simplified().startsWith("CAMISA"))
            camisas << l.simplified();
    ASSERT_EQ(camisas.size(), 1) << Texto().toStdString();
    // The quantity is the sum of the pairs, and both cost 50.00, so 6 are worth 300.00.
    EXPECT_TRUE(camisas[0].contains(" 6 50.00 300.00 ")) << camisas[0].toStdString();
}

// The matrix line's price value adds each pair's own value: ROJ/CH 4 at
// 100.00 and AZU/CH 2 at 120.00 are 640.00, not 6 at the first pair's price.
TEST_F(Formas, AttributeMatrixValuesEachPairAtItsOwnPrice)
{
    gUsaAtributos = true;
    test::FixtureMovimientos f;
    // The same pair as in the test before but at 120.00, so one price for all 6 would give 600.00
    // or 720.00 and never the right 640.00.
    f.Agrega(test::FixtureMovimientos::Existencia{.articulo = "CAMISA", .existencia = 2,
                                                  .costoPromedio = 50, .precio = 120,
                                                  .atributo1 = "AZU", .atributo2 = "CH"});
    for (const QString& s : f.Sentencias())
        Ejecuta(s);
    Abre("existenciasarticulos", QDate(2024, 3, 7));
    Caja("cbxDesglosarAtributosM")->setChecked(true);
    EXPECT_TRUE(Acepta().isEmpty());
    gUsaAtributos = false;
    const QString camisa = Linea("CAMISA");
    EXPECT_TRUE(camisa.contains(" 6 50.00 300.00 ")) << camisa.toStdString();
    EXPECT_TRUE(camisa.contains(" " + QString::number(4 * 100 + 2 * 120) + ".00 ")) << camisa.toStdString();
}

TEST_F(Formas, SalirDuringTheRebuildStopsBeforeTheNextBranch)
{
    Abre("existenciasarticulos", QDate(2024, 3, 5));
    QStringList ramas;
    // The hook runs inside the report's own loop, which lets the test press Salir in the middle of
    // a branch without timers.
    data::SetStatementFault([this, &ramas](data::Connection&, const QString& sql) {
        if (sql.contains("LEFT JOIN")) {
            // The last three characters of the statement are the end of the branch id and its
            // quote, enough to tell 001 from 002.
            ramas << sql.right(3);
            if (ramas.size() == 1)
                forma->btnSalir->click();   // the first Salir of the run only stops it
        }
        return QString();
    });
    EXPECT_TRUE(Acepta(false).isEmpty());
    data::SetStatementFault({});
    // Only branch 001 was worked on: the request is honoured before the next one begins.
    EXPECT_EQ(ramas, QStringList{"01'"});
    // The window stays open, without a document and no longer processing, so the user can run the
    // report again.
    EXPECT_TRUE(forma->isVisible());
    EXPECT_TRUE(forma->Documento.IsEmpty());
    EXPECT_FALSE(forma->Procesando);
    EXPECT_EQ(TablasTemporales(), 0);
}

// Every text each status panel shows during a run, in order, each repeat
// once: the texts painted and the ones on the panels as each statement runs.
class TextosDeLaBarra : public QObject {
public:
    // Needs the window already open, because it looks up that window's labels. It also takes the
    // one statement hook, so a test cannot inject a fault while this object lives. A panel that is
    // not found stays null and gives no texts.
    explicit TextosDeLaBarra(TfrmRepBase& f)
    {
        for (int i = 0; i < 3; ++i)
            if (auto* l = f.findChild<QLabel*>("StBarCatPanel" + QString::number(i))) {
                paneles_[i] = l;
                l->installEventFilter(this);
            }
        // Paint events alone could miss a text that is replaced before Qt gets to paint it, so the
        // panels are read at each statement too.
        data::SetStatementFault([this](data::Connection&, const QString&) {
            for (int i = 0; i < 3; ++i)
                Anota(i);
            return QString();
        });
    }
    // The hook captures this object, so it must be gone before the object is.
    ~TextosDeLaBarra() override { data::SetStatementFault({}); }
    QStringList textos[3];
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            for (int i = 0; i < 3; ++i)
                if (o == paneles_[i])
                    Anota(i);
        // Returning false lets the label go on and paint itself; the filter only watches.
        return false;
    }

private:
    // Skips a text only when it equals the last one noted. One that comes back after another is
    // kept, as the business state's alternating stock and cost messages need.
    void Anota(int i)
    {
        const QString t = paneles_[i] ? paneles_[i]->text() : QString();
        if (!t.isEmpty() && (textos[i].isEmpty() || textos[i].last() != t))
            textos[i] << t;
    }
    QLabel* paneles_[3] = {};
};

// The progress texts of the three stock reports on a past day, each in its
// panel and order: the rebuild's steps in this report's own words.
TEST_F(Formas, EachStockReportWordsItsProgress)
{
    // One panel of one report per case. An empty list means that the panel must show nothing
    // during the run.
    struct Caso {
        const char* id;
        int panel;
        QStringList textos;
    };
    const QString conAtributos = QStringLiteral("Procesando movimientos de articulos con atributos");
    const QString sinMovimientos = QStringLiteral("Totalizando existencias de articulos sin movimientos");
    const QString costos = QStringLiteral("Totalizando costos de articulos sin movimientos");
    // The rebuild's instant is exclusive, so the business state opens at 05 Mar, the start of its
    // first day, and closes at 07 Mar, the midnight after its last day, the 6th.
    const Caso casos[] = {
        {"existenciasarticulos", 1, {}},
        {"existenciasarticulos", 2,
         {"Obteniendo articulos de movimientos", conAtributos,
          "Actualizando existencias de articulos sin movimientos",
          "Procesando articulos sin atributos ni movimientos", "Procesando articulos con atributos y movimientos",
          "Procesando articulos sin movimientos"}},
        {"existenciassucursales", 1,
         {QString::fromUtf8("Obteniendo artículos a procesar"), "Procesando existencias de sucursal: 001  1 de 2",
          "Procesando existencias de sucursal: 002  2 de 2"}},
        {"existenciassucursales", 2, {conAtributos, "Actualizando existencias de articulos sin movimientos"}},
        {"estadonegocio", 0,
         {"Obteniendo articulos de movimientos",
          "Obteniendo existencias y costos de articulos de sucursal 001 al 05 Mar 2024", conAtributos,
          "Obteniendo existencias y costos de articulos de sucursal 002 al 05 Mar 2024", conAtributos,
          QString::fromUtf8("Totalizando movimientos de artículos"),
          "Obteniendo existencias y costos de articulos sin atributos ni movimientos", sinMovimientos, costos,
          sinMovimientos, costos, "Procesando articulos sin movimientos", costos,
          "Totalizando articulos sin movimientos",
          QString::fromUtf8("Obteniendo información de operaciones de crédito"),
          QString::fromUtf8("Obteniendo información de compras"),
          QString::fromUtf8("Obteniendo información de devoluciones a proveedores"),
          QString::fromUtf8("Obteniendo información de Ajustes de Entrada"),
          QString::fromUtf8("Obteniendo información de Ajustes de Salida"),
          QString::fromUtf8("Obteniendo información de Traspasos de Entrada"),
          QString::fromUtf8("Obteniendo información de Traspasos de Salida"),
          QString::fromUtf8("Obteniendo información de operaciones de ventas y devoluciones"),
          // the closing stock, valued at the end of the last day as the opening one
          "Obteniendo articulos de movimientos",
          "Obteniendo existencias y costos de articulos de sucursal 001 al 07 Mar 2024", conAtributos,
          "Obteniendo existencias y costos de articulos de sucursal 002 al 07 Mar 2024", conAtributos,
          QString::fromUtf8("Totalizando movimientos de artículos"),
          "Obteniendo existencias y costos de articulos sin atributos ni movimientos", sinMovimientos, costos,
          sinMovimientos, costos, "Procesando articulos sin movimientos", costos,
          "Totalizando articulos sin movimientos"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.id) + " panel " + std::to_string(c.panel));
        Abre(c.id, QDate(2024, 3, 5));
        if (QString(c.id) == "estadonegocio")
            forma->dtpFechaFin->setDate(QDate(2024, 3, 6));
        // Made after the dates are set and destroyed at the end of each pass, before Abre deletes
        // the window whose labels it holds.
        TextosDeLaBarra barra(*forma);
        EXPECT_TRUE(Acepta().isEmpty());
        EXPECT_EQ(barra.textos[c.panel], c.textos);
    }
}

// Today the stock matrix by branch tells in panel 2 the article lines it is
// putting in the matrix, from the first, out of all of them.
TEST_F(Formas, StockMatrixOfTodayTellsItsArticles)
{
    // The clock's own day, so there is no rebuild by branch and panel 2 is free for the article
    // counter.
    Abre("existenciassucursales", QDate(2024, 3, 7));
    TextosDeLaBarra barra(*forma);
    EXPECT_TRUE(Acepta().isEmpty());
    ASSERT_FALSE(barra.textos[2].isEmpty());
    // Only the first text is checked. It must start at 1 and give a total above zero, whatever the
    // number of lines is.
    EXPECT_TRUE(QRegularExpression("^Procesando articulo: 1 de [1-9][0-9]*$").match(barra.textos[2].first()).hasMatch())
        << barra.textos[2].join(" | ").toStdString();
}

// A count posts its differences on lines valued at cost under a header of
// no amount, under an entry or an exit type alike: the business state's
// closing stock still equals the stock report's value of the same day.
TEST_F(Formas, BusinessStateClosesAtTheStockReportsValueAfterACount)
{
    using F = test::FixtureMovimientos;
    for (const QString& codigo : {QString("ENTR"), QString("SALE")}) {
        SCOPED_TRACE(codigo.toStdString());
        // Each pass starts from empty tables, since the first one leaves its count and its changed
        // stock behind.
        for (const char* t : test::kTablasEscenario)
            Ejecuta(QString("delete from ") + t);
        F f;
        f.Sucursal("001", "CENTRO");
        f.TipoInventario("E01", "ENTRADA COMPRA", "M", "E", "S");
        f.TipoInventario("ENTR", "ENTRADA AL ALMACEN", "M", "E", "N");
        f.TipoInventario("SALE", "SALIDA DEL ALMACEN", "M", "S", "N");
        f.Agrega(F::ArticuloInventario{"CNT1", "CONTADO MENOS"})
            .Agrega(F::ArticuloInventario{"CNT2", "CONTADO MAS"});
        f.Agrega(F::Existencia{.articulo = "CNT1", .existencia = 10, .costoPromedio = 5, .costoUltima = 5,
                               .precio = 9})
            .Agrega(F::Existencia{.articulo = "CNT2", .existencia = 4, .costoPromedio = 2.5,
                                  .costoUltima = 2.5, .precio = 4});
        f.Agrega(F::MovimientoInventario{.id = 1, .tipo = "E01", .fecha = test::Dia(1, 9), .total = -60});
        // The purchase of day 1 is the opening stock: 10 at 5.00 and 4 at 2.50 are 60.00.
        f.Agrega(F::LineaInventario{.movimiento = 1, .articulo = "CNT1", .cantidad = 10,
                                    .existenciaArticulo = 10, .costoPromedio = 5, .costoUltima = 5});
        f.Agrega(F::LineaInventario{.movimiento = 1, .renglon = 2, .articulo = "CNT2", .cantidad = 4,
                                    .existenciaArticulo = 4, .costoPromedio = 2.5, .costoUltima = 2.5});
        for (const QString& sql : f.Sentencias())
            Ejecuta(sql);
        // counted: 4 of 10 (-30.00) and 9 of 4 (+12.50)
        const QDateTime fecha = test::Dia(2, 10);
        const QString dia = "'" + fecha.toString("yyyy-MM-dd hh:mm:ss") + "'";
        Ejecuta("insert into conteos_maestro (sucursal,fecha,conteo,estatus,cod_movimiento) values ('001'," +
                dia + ",1,'A','" + codigo + "')");
        // Each line gives the quantity counted and the stock it was compared with; the difference
        // is what gets posted, 4 - 10 = -6 and 9 - 4 = +5.
        Ejecuta("insert into conteos_detalle (sucursal,fecha,conteo,cod_articulo,cod_atributo1,cod_atributo2,"
                "cantidad,existencia) values ('001'," + dia + ",1,'CNT1','','',4,10), ('001'," + dia +
                ",1,'CNT2','','',9,4)");
        TAplicacionConteo a;
        a.sucursal = "001";
        a.fecha = fecha;
        a.codigoMovimiento = codigo;
        a.tipoOpera = "M";
        a.caja = 1;
        a.usuario = "00";
        QString error;
        // Posts through the program's own routine rather than by inserting lines, so the test
        // covers the lines as a real count writes them.
        ASSERT_TRUE(AplicaConteo(*dm->Conexion0(), a, error)) << error.toStdString();

        Abre("existenciasarticulos", QDate(2024, 3, 7));
        EXPECT_TRUE(Acepta().isEmpty());
        const QStringList totales = Linea("Totales").split(' ');
        ASSERT_EQ(totales.size(), 7) << Linea("Totales").toStdString();
        // The stock after the count: 4 at 5.00 and 9 at 2.50 are 20.00 + 22.50 = 42.50. The size
        // is checked first because field 3 is read by position.
        EXPECT_EQ(totales[3], "42.50");

        Abre("estadonegocio", QDate(2024, 3, 5));
        forma->dtpFechaFin->setDate(QDate(2024, 3, 7));
        EXPECT_TRUE(Acepta().isEmpty());
        EXPECT_EQ(Linea("Inventario Inicial"), "Inventario Inicial 60.00");
        // Each difference goes to the section of its own sign, whatever the type of the header:
        // 60.00 + 12.50 - 30.00 = 42.50.
        EXPECT_EQ(Linea("Ajustes de Entrada"), "Ajustes de Entrada 12.50");
        EXPECT_EQ(Linea("Ajustes de Salida"), "Ajustes de Salida -30.00");
        EXPECT_EQ(Linea("Inventario Final"), "Inventario Final " + totales[3]);
    }
}

// A new store sells 1002 at the till on two lines of one ticket: the stock
// reports open at 0 before it and close at what Existencias ▸ Artículos
// shows after it (-2 at 15.80), not at the stock after the whole ticket
// taken for the first line.
TEST_F(Formas, ATicketWithAnArticleOnTwoLinesOpensAtZeroAndClosesAtTheStockReport)
{
    using F = test::FixtureMovimientos;
    for (const char* t : test::kTablasEscenario)
        Ejecuta(QString("delete from ") + t);
    F f;
    f.Sucursal("001", "CENTRO");
    f.TipoInventario("010", "VENTA MOSTRADOR", "V", "S", "N");
    // Removed first, so that adding the category next cannot meet a row already there.
    f.Sql("delete from categorias_maestro where cod_definicion = '1' and cod_categoria = 'HEL'");
    f.Categoria("1", "HEL", "HELADOS");
    f.Agrega(F::ArticuloInventario{.codigo = "1002", .descripcion = "HELADO CHOCOLATE", .categoria1 = "HEL"});
    f.Agrega(F::Existencia{.articulo = "1002", .costoPromedio = 15.8, .costoUltima = 15.8, .precio = 32});
    for (const QString& sql : f.Sentencias())
        Ejecuta(sql);
    // the ticket as the posting writes it: 1002 Enter 1002 Enter
    movimientos::TMovimiento m;
    m.sucursal = "001";
    m.tipoOpera = "V";
    m.codigoMovimiento = "010";
    m.numDocumento = 1;
    m.caja = 1;
    m.fechaHora = m.fechaHoraCorte = test::Dia(2, 10);
    m.total = 64;
    // Two separate lines of one unit each, with the quantity negative because the goods go out.
    for (int i = 0; i < 2; ++i) {
        movimientos::TRenglonMovimiento l;
        l.articulo = "1002";
        l.datosDelArticulo = true;
        l.cantidad = -1;
        l.precio = l.totalNeto = 32;
        l.efecto = movimientos::TEfectoExistencia::Salida;
        m.renglones.push_back(l);
    }
    QString error;
    movimientos::Transaccion t(*dm->Conexion0());
    ASSERT_TRUE(t.Inicia(error)) << error.toStdString();
    // The posting runs between Inicia and Confirma; a failed step leaves the test before the
    // ticket is confirmed.
    ASSERT_TRUE(movimientos::EscribeMovimiento(*dm->Conexion0(), m, error)) << error.toStdString();
    ASSERT_TRUE(t.Confirma(error)) << error.toStdString();

    const QDate dia = test::Dia(2, 0).date();
    Abre("existenciasarticulos", dia);
    EXPECT_TRUE(Acepta().isEmpty());
    // (32.00 - 15.80) / 32.00 = 50.625 %
    EXPECT_EQ(Linea("1002"), "1002 HELADO CHOCOLATE 001 -2 15.80 -31.60 32.00 -64.00 50.63");
    const QStringList totales = Linea("Totales").split(' ');
    ASSERT_EQ(totales.size(), 7) << Linea("Totales").toStdString();
    // Two units at 15.80 below zero: a negative stock has a negative value, and the business state
    // must close at the same figure.
    EXPECT_EQ(totales[3], "-31.60");

    Abre("estadonegocio", dia);
    forma->dtpFechaFin->setDate(dia);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Linea("Inventario Inicial"), "Inventario Inicial 0.00");
    EXPECT_EQ(Linea("Inventario Final"), "Inventario Final " + totales[3]);
    // the movements explain it all: nothing revalued, never "-0.00"
    EXPECT_EQ(Linea(QString::fromUtf8("Revaluación de Inventario")),
              QString::fromUtf8("Revaluación de Inventario 0.00"));

    Abre("existenciaymovimientos", dia);
    forma->dtpFechaFin->setDate(dia);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Linea("1002").endsWith("Existencia anterior 0")) << Texto().toStdString();
    QStringList saldos;
    // The fifth field from the end is the running stock, which must go down line by line and not
    // show -2 on both.
    for (const QString& l : Texto().split('\n'))
        if (l.simplified().startsWith("VENTA MOSTRADOR"))
            saldos << l.simplified().section(' ', -5, -5);
    EXPECT_EQ(saldos, (QStringList{"-1", "-2"})) << Texto().toStdString();
    EXPECT_TRUE(Linea("Total departamento").contains(" 0 2 -2 ")) << Texto().toStdString();
    EXPECT_EQ(Linea("TOTALES"), "TOTALES -2 31.60") << Texto().toStdString();
}

// An article sold into a negative stock at cost 35, received 10 at 37 (the
// receipt over the negative stock takes the new cost) and counted to 7: the
// business state closes at the 259.00 Existencias ▸ Artículos shows for that
// day, not at the 261.00 its movements add up to, and prints the -2.00 of
// the unit sold at 35 and revalued at 37 on a line of its own, so the
// stock section adds up to its closing line.
TEST_F(Formas, BusinessStateClosesAtTheStockReportsValueAfterANegativeStockIsReceived)
{
    using F = test::FixtureMovimientos;
    for (const char* t : test::kTablasEscenario)
        Ejecuta(QString("delete from ") + t);
    F f;
    f.Sucursal("001", "CENTRO");
    f.TipoInventario("010", "VENTA MOSTRADOR", "V", "S", "N");
    f.TipoInventario("E01", "ENTRADA COMPRA", "M", "E", "S");
    f.TipoInventario("SALE", "SALIDA DEL ALMACEN", "M", "S", "N");
    f.Agrega(F::ArticuloInventario{"NEG1", "VENDIDO SIN EXISTENCIA"});
    f.Agrega(F::Existencia{.articulo = "NEG1", .costoPromedio = 35, .costoUltima = 35, .precio = 50});
    for (const QString& sql : f.Sentencias())
        Ejecuta(sql);
    // Posts a movement of one line. The sign of the quantity decides whether it goes out or in,
    // and the price is the total over the quantity without sign: -370 over 10 gives 37. Only a
    // receipt passes a cost.
    auto escribe = [&](const QString& tipo, const QString& codigo, const QDateTime& cuando, double cantidad,
                       double total, std::optional<movimientos::TCostoEntrada> costo) {
        movimientos::TMovimiento m;
        m.sucursal = "001";
        m.tipoOpera = tipo;
        m.codigoMovimiento = codigo;
        m.caja = 1;
        m.fechaHora = m.fechaHoraCorte = cuando;
        m.total = total;
        movimientos::TRenglonMovimiento l;
        l.articulo = "NEG1";
        l.datosDelArticulo = true;
        l.cantidad = cantidad;
        l.precio = l.totalNeto = std::abs(total / cantidad);
        l.efecto = cantidad < 0 ? movimientos::TEfectoExistencia::Salida : movimientos::TEfectoExistencia::Entrada;
        l.costoEntrada = costo;
        m.renglones.push_back(l);
        QString error;
        movimientos::Transaccion t(*dm->Conexion0());
        ASSERT_TRUE(t.Inicia(error)) << error.toStdString();
        ASSERT_TRUE(movimientos::EscribeMovimiento(*dm->Conexion0(), m, error)) << error.toStdString();
        ASSERT_TRUE(t.Confirma(error)) << error.toStdString();
    };
    // An ASSERT inside the lambda leaves only the lambda, so this macro is needed to stop the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(escribe("V", "010", test::Dia(1, 10), -1, 50, std::nullopt));
    // Brings the stock from -1 to 9 and its cost from 35 to 37.
    ASSERT_NO_FATAL_FAILURE(escribe("M", "E01", test::Dia(2, 10), 10, -370,
                                    movimientos::TCostoEntrada{.costo = 37, .promedio = true, .ultimaEntrada = true}));
    const QDateTime fecha = test::Dia(3, 10);
    const QString dia = "'" + fecha.toString("yyyy-MM-dd hh:mm:ss") + "'";
    Ejecuta("insert into conteos_maestro (sucursal,fecha,conteo,estatus,cod_movimiento) values ('001'," + dia +
            ",1,'A','SALE')");
    // 7 counted against a stock of 9, so the count takes out 2 units at the new cost.
    Ejecuta("insert into conteos_detalle (sucursal,fecha,conteo,cod_articulo,cod_atributo1,cod_atributo2,"
            "cantidad,existencia) values ('001'," + dia + ",1,'NEG1','','',7,9)");
    TAplicacionConteo a;
    a.sucursal = "001";
    a.fecha = fecha;
    a.codigoMovimiento = "SALE";
    a.tipoOpera = "M";
    a.caja = 1;
    a.usuario = "00";
    QString error;
    ASSERT_TRUE(AplicaConteo(*dm->Conexion0(), a, error)) << error.toStdString();

    const QDate ultimo = fecha.date();
    Abre("existenciasarticulos", ultimo);
    EXPECT_TRUE(Acepta().isEmpty());
    const QStringList totales = Linea("Totales").split(' ');
    ASSERT_EQ(totales.size(), 7) << Linea("Totales").toStdString();
    // 7 units at 37.00 are 259.00.
    EXPECT_EQ(totales[3], "259.00");

    Abre("estadonegocio", test::Dia(1, 0).date());
    forma->dtpFechaFin->setDate(ultimo);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Linea("Inventario Inicial"), "Inventario Inicial 0.00");
    EXPECT_EQ(Linea("Inventario Final"), "Inventario Final 259.00") << Texto().toStdString();
    // The movements add up to -35 + 370 - 74 = 261.00, and the closing stock is worth 259.00, so
    // -2.00 is left for this line.
    EXPECT_EQ(Linea(QString::fromUtf8("Revaluación de Inventario")),
              QString::fromUtf8("Revaluación de Inventario -2.00"));
    // the stock section, from its opening line to the line before the
    // closing one, adds to the closing figure
    double suma = 0;
    bool dentro = false;
    for (const QString& l : Texto().split('\n')) {
        const QString s = l.simplified();
        dentro = dentro || s.startsWith("Inventario Inicial");
        // Stops before the closing line is added, which would count the stock twice.
        if (s.startsWith("Inventario Final"))
            break;
        // The last word of a line is its amount; a line that does not end in a number adds 0.
        if (dentro)
            suma += s.section(' ', -1).remove(',').toDouble();
    }
    EXPECT_NEAR(suma, 259.00, 0.001) << Texto().toStdString();
}

TEST(EstadoNegocio, ProfitPercentageUnderBothFormulasAndZeroDivisors)
{
    struct Caso {
        double ventas, costo;
        bool porPrecio;
        double porcentaje;
    };
    // The same sale of 50 with a cost of 17 gives about 194 % over the cost but (50 - 17) / 50 =
    // 66 % over the price. When the divisor of the chosen formula is 0, sales in one and cost in
    // the other, the result must be 0.
    const Caso casos[] = {{50, 17, false, (50.0 / 17 - 1) * 100}, {50, 17, true, 66},
                          {0, 17, true, 0},                      {50, 0, false, 0}};
    for (const Caso& c : casos) {
        reportes::TEstadoNegocio e;
        e.ventasBrutas = c.ventas;
        e.costoVenta = c.costo;
        e.Calcula(c.porPrecio);
        EXPECT_DOUBLE_EQ(e.porcentajeUtilidad, c.porcentaje);
    }
}

} // namespace
