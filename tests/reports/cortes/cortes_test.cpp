// Cash reports and the frame's hooks on seeded cut rows (the full texts of
// the cut reports are golden cases of the registry test): pickups of one
// tender; the end-of-day window's own date check; a table's first pass and
// its work table, dropped after a run, also after a failing one; a layout
// hook, two groups and a column shown by a parameter; a failing
// missing-days statement.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "reports/CvnRepCortes.h"
#include "reports/CvnRepVentas.h"
#include "pos/cut/CvnImprimeCorte.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"
#include "tests/reports/ModuloReporte.h"

namespace {

using ui::testing::Script;

// Builds a moment in March 2024, the month all seeded rows fall in; Momento(2, 16, 45) is 2 March
// at 16:45. QTime takes hours 0 to 23, so midnight at the end of a day has to be written as hour 0
// of the next one.
QDateTime Momento(int dia, int hora, int minuto = 0)
{
    return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto));
}

// Inserts one cut-detail row and hands back the insert's error text, which callers compare with ""
// to prove success. The cut time and the movement time are separate arguments, and so are the sale
// amount and the paid amount: a pickup passes 0 as the sale and its amount as the payment.
QString Detalle(const QString& sucursal, const QDateTime& corte, const QString& cajero, int folio,
                int movimiento, const QDateTime& movim, const QString& pago, double venta,
                double importe, const QString& tipo)
{
    return test::InsertaFila("cortes_detalle", {{"sucursal", sucursal},
                                                {"fecha_hora_corte", corte},
                                                {"cajero_corte", cajero},
                                                {"folio_corte", folio},
                                                {"id_movimiento", movimiento},
                                                {"fecha_hora_movim", movim},
                                                {"sigla_pago", pago},
                                                {"importe_venta", venta},
                                                {"importe_pago_pesos", importe},
                                                {"cod_movimiento", tipo}});
}

// Inserts the amount due and the amount handed over for one tender of a cut, always for branch
// 001. Dollar amounts default to zero, so only rows that test them need to give them.
QString Entrega(const QString& cajero, const QDateTime& corte, int folio, const QString& pago,
                double porEntregar, double entregado, double porEntregarDolares = 0,
                double entregadoDolares = 0)
{
    return test::InsertaFila("cortes_entregas", {{"sucursal", "001"},
                                                 {"fecha_hora_corte", corte},
                                                 {"cajero_corte", cajero},
                                                 {"folio_corte", folio},
                                                 {"sigla_pago", pago},
                                                 {"imp_por_entregar_pesos", porEntregar},
                                                 {"imp_entregado_pesos", entregado},
                                                 {"imp_por_entregar_dolares", porEntregarDolares},
                                                 {"imp_entregado_dolares", entregadoDolares}});
}

// Seeds the rows shared by the tests of the fixture. It must return void because ASSERT_EQ leaves
// the function at the first failed insert, and the rows after that one are then not added.
void AgregaCortes()
{
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}), "");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "C1"}, {"nombre", "CAJERA UNO"}}), "");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "C2"}, {"nombre", "CAJERO DOS"}}), "");
    // two types with one description: one line
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "V01"},
                                                      {"descripcion", "VENTA MOSTRADOR"},
                                                      {"tipo_de_operacion", "V"}}),
              "");
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "V02"},
                                                      {"descripcion", "VENTA MOSTRADOR"},
                                                      {"tipo_de_operacion", "V"}}),
              "");
    // Each day gets the same four movements with ids 10 * dia to 10 * dia + 3, so day 2 uses 20 to
    // 23. The extra pickups further down take 98 and 99 to stay clear of these.
    for (int dia = 1; dia <= 3; ++dia) {
        const QDateTime corte = Momento(dia, 21);
        ASSERT_EQ(test::InsertaFila("cortes_resumen", {{"sucursal", "001"},
                                                       {"fecha_hora_corte", corte},
                                                       {"cajero_corte", "C1"},
                                                       {"folio_corte", dia},
                                                       {"estatus_corte", "C"},
                                                       {"caja_corte", 1}}),
                  "");
        ASSERT_EQ(Detalle("001", corte, "C1", dia, 10 * dia, Momento(dia, 10), "EFE", 100, 100, "V01"), "");
        ASSERT_EQ(Detalle("001", corte, "C1", dia, 10 * dia + 1, Momento(dia, 11), "BAN", 200, 200, "V02"), "");
        // a return: negative count and amount
        ASSERT_EQ(Detalle("001", corte, "C1", dia, 10 * dia + 2, Momento(dia, 12), "EFE", -40, -40, "020"), "");
        // pickups
        ASSERT_EQ(Detalle("001", corte, "C1", dia, 10 * dia + 3, Momento(dia, 15, 30), "EFE", 0, 500, "REC"), "");
    }
    // The one BAN pickup among the seeded rows. Its amount appears nowhere else, so a report that
    // shows 250.50 must have read this row.
    ASSERT_EQ(Detalle("001", Momento(2, 21), "C1", 2, 99, Momento(2, 16, 45), "BAN", 0, 250.5, "REC"), "");
    // midnight at the start of the day after the final date (the 3rd)
    ASSERT_EQ(Detalle("001", Momento(3, 21), "C1", 3, 98, Momento(4, 0), "EFE", 0, 999, "REC"), "");

    // The deliveries cover exact, short and over amounts: 500 due against 480 is 20 short, and
    // 1200 against 1250.5 is 50.5 over. Only the row of 2 March carries dollars, 10 due and 12
    // delivered.
    ASSERT_EQ(Entrega("C1", Momento(1, 21), 1, "EFE", 1000, 1000), "");
    ASSERT_EQ(Entrega("C1", Momento(1, 23), 3, "BAN", 500, 480), "");
    ASSERT_EQ(Entrega("C1", Momento(2, 21), 2, "EFE", 1200, 1250.5, 10, 12), "");
    ASSERT_EQ(Entrega("C2", Momento(2, 22), 1, "EFE", 800, 790), "");
    ASSERT_EQ(Entrega("C2", Momento(3, 22), 2, "EFE", 12345.6, 12345.6), "");
}

class RepCortes : public test::ModuloReporte<AgregaCortes> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        // Without the data module there is no database to prepare, so the rest of the setup is
        // skipped.
        if (!dm)
            return;
        gNombreSucursal = "CENTRO";
        gCaja = 1;
        // A fixed clock, later than the seeded days, keeps whatever the reports take from the
        // current time the same on every run.
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 4, 2), QTime(9, 30, 15)); };
        PreparaReporte("update generales set sucursal_matriz = '001', numero_sucursal = "
                       "'001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00'");
    }
    void TearDown() override
    {
        // The end-of-day test installs a callback that captures its local counter by reference.
        // Clearing the services here, which also happens after a failed assertion, keeps that
        // dangling reference from reaching a later test.
        ServiciosImprimeCorte = {};
        ModuloReporte::TearDown();
    }
    // Shows the form on 1-3 March, clicks Aceptar with the preview answered.
    QStringList Corre(TfrmRepBase& forma, bool conVistaPrevia = true)
    {
        // The dates are set on every call, so values a test gave earlier are overwritten. A test
        // that needs another period has to click Aceptar itself.
        forma.dtpFechaIni->setDate(QDate(2024, 3, 1));
        forma.dtpFechaFin->setDate(QDate(2024, 3, 3));
        // The result holds the texts of the messages shown, so an empty list means the run raised
        // none. Pass false for conVistaPrevia when the run is expected to end before a preview
        // opens.
        return test::AceptaReporte(forma.btnAceptar, conVistaPrevia);
    }
};

// The seeded EFE pickups are of 500 and the BAN one is of 250.50, so the amounts alone show
// whether the tender filter reached the statement.
TEST_F(RepCortes, PickupsOfOneTender)
{
    std::unique_ptr<TfrmRepBase> forma(reportes::CreaReporte("recolecciones"));
    forma->show();
    forma->cmbFormaPago->setCurrentIndex(BuscaEnCombo(forma->cmbFormaPago, "BAN", 3));
    EXPECT_TRUE(Corre(*forma).isEmpty());
    const QString texto = report::TextOf(forma->Documento);
    EXPECT_TRUE(texto.contains("250.50"));
    EXPECT_FALSE(texto.contains("500.00")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Pago: BAN")) << texto.toStdString();
}

TEST_F(RepCortes, EndOfDayReversedDatesStopWithItsOwnWording)
{
    // no end-of-day cut is printed
    int llamadas = 0;
    // Stands in for the cut printing and counts its calls. It returns true whenever it is called,
    // so an unexpected call would look like a success and only the counter would reveal it.
    ServiciosImprimeCorte.ImprimeCorte = [&](const QString&, const QString&, const QString&, bool,
                                             int, int, const QDateTime&, const QDateTime&) {
        return ++llamadas > 0;
    };
    std::unique_ptr<TfrmRepBase> forma(reportes::CreaReporte("findia"));
    forma->show();
    forma->dtpFechaIni->setDate(QDate(2024, 3, 5));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 4));
    // The script has to exist before the click, since it collects the texts of the dialogs that
    // the click opens.
    Script script;
    QTest::mouseClick(forma->btnAceptar, Qt::LeftButton);
    EXPECT_EQ(script.Texts(), QStringList{"La fecha inicial debe ser menor o igual que la fecha final"});
    // The refused run also moves the initial date back to the final one, from the 5th to the 4th.
    EXPECT_EQ(forma->dtpFechaIni->date(), QDate(2024, 3, 4));
    EXPECT_EQ(llamadas, 0);
    EXPECT_TRUE(forma->Documento.IsEmpty());
}

// The sales-by-tender table with a first pass that makes this till's work
// table (and fails when asked to).
struct ConTabla {
    // Held by value, so a test can change its own table definition between runs.
    reportes::TTablaReporte tabla = TablaVentasXFormaPago();
    bool falla = false;
    ConTabla()
    {
        // The lambda captures this, so the object must stay where it was built and outlive every
        // run that uses it. It reads falla at run time, which lets a test switch the failure on
        // and off between runs.
        tabla.prepara = [this](TfrmRepBase& f) {
            // The name must be registered first: the CREATE statement below takes the full name
            // from FTablasTrabajo.
            f.TablaTrabajo("tmp_movimientos_pagos_");
            QString error;
            // The table is created before falla is looked at, so a failing first pass still leaves
            // a table that the form has to drop.
            DMComun->EjecutaSQL(true, true, "CREATE TABLE " + f.FTablasTrabajo.value(0) + " (x int)", error);
            return !falla;
        };
    }
};

TEST_F(RepCortes, FirstPassAndWorkTableDroppedAfterEveryRun)
{
    // Counts the work tables left in the current database. The backslash makes the underscore
    // literal, as LIKE would otherwise let it match any character.
    auto tablas = [] {
        return test::Valor("select count(*) from information_schema.tables where table_schema = "
                           "database() and table_name like 'tmp\\_%'")
            .toInt();
    };
    ConTabla t;
    // The form is declared after t and so is destroyed before it. The later steps change t and
    // expect this same form to notice, so it has to work on t.tabla itself and not on a copy.
    TfrmRepBase forma(t.tabla);
    forma.show();
    EXPECT_TRUE(Corre(forma).isEmpty());
    EXPECT_TRUE(forma.FTablasTrabajo.isEmpty());
    EXPECT_FALSE(forma.Documento.IsEmpty());
    EXPECT_EQ(tablas(), 0);

    // the first pass fails: nothing runs, no message, the table goes all the same
    t.falla = true;
    // Cleared so that the statement of the first run cannot be mistaken for one of the failing
    // run.
    forma.UltimaSentencia.clear();
    EXPECT_TRUE(Corre(forma, false).isEmpty());
    EXPECT_TRUE(forma.UltimaSentencia.isEmpty());
    EXPECT_EQ(tablas(), 0);

    // the statement fails: the error is shown, then the empty message; the
    // table goes all the same
    t.falla = false;
    // Appending text that is not SQL breaks the main statement while the first pass still succeeds
    // and creates its table.
    t.tabla.sentencia.cola += " no es sql";
    const QStringList textos = Corre(forma, false);
    // An assertion rather than an expectation, because the next line indexes the second text. The
    // first is the database error, whose wording is not checked.
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[1], QString::fromUtf8("No existe información para los datos seleccionados"));
    EXPECT_EQ(tablas(), 0);
}

// Cut-detail rows grouped by branch and tender, the movement column shown
// only for a chosen tender, returns left out by a detail handler.
TEST_F(RepCortes, TwoGroupsAColumnByParameterAndALayoutHook)
{
    using reportes::TColumna;
    // The ORDER BY starts with the two group fields in nesting order, so equal values stay
    // together and each group prints once. The forma_pago parameter drives two things: the extra
    // condition in the statement and whether the Tipo column is visible.
    reportes::TTablaReporte tabla{
        .ventana = "Prueba",
        .titulo = "Prueba",
        .parametros = {reportes::TParametro::Sucursal, reportes::TParametro::FormaPago},
        .periodo = reportes::TPeriodo::DiasCompletos,
        .sentencia = {.select = "SELECT sucursal, sigla_pago, cod_movimiento, importe_pago_pesos",
                      .desde = " FROM cortes_detalle WHERE fecha_hora_movim >= :dia_desde AND "
                               "fecha_hora_movim < :dia_hasta AND sucursal = :sucursal_ini",
                      .condiciones = {{"forma_pago", " AND sigla_pago = :forma_pago"}},
                      .cola = " ORDER BY sucursal, sigla_pago, id_movimiento"},
        .columnas = {{.campo = "cod_movimiento", .titulo = "Tipo", .left = 100, .ancho = 60,
                      .visibleSi = "forma_pago"},
                     {.campo = "importe_pago_pesos", .titulo = "Importe", .left = 200, .ancho = 100,
                      .mascara = "#,##0.00", .alinea = report::Align::Right,
                      .sumaGrupo = "#,##0.00", .sumaTotal = "#,##0.00"}},
        .grupos = {{.campo = "sucursal", .encabezado = {{"sucursal", 0, 60}}, .pie = "Suc {sucursal}"},
                   {.campo = "sigla_pago", .encabezado = {{"sigla_pago", 20, 60}},
                    .pie = "Pago {sigla_pago}"}},
        .resumen = {.texto = "Total"},
        .disena =
            [](report::Report& r, TfrmRepBase&) {
                // Runs before each detail row. Refusing the band for a negative amount also keeps
                // the row out of the group and report sums; an amount of zero would still print.
                r.FindBand("qrdetail")->beforePrint = [](report::PrintContext& c) {
                    c.SetPrintBand(c.Value("importe_pago_pesos").toDouble() >= 0);
                };
            },
    };
    TfrmRepBase forma(tabla);
    forma.show();
    forma.dtpFechaIni->setDate(QDate(2024, 3, 1));
    // Both dates are the same day. The statement's upper bound is exclusive, so the run covers the
    // whole of 1 March: 100, 200, -40 and 500.
    forma.dtpFechaFin->setDate(QDate(2024, 3, 1));
    EXPECT_TRUE(test::AceptaReporte(forma.btnAceptar).isEmpty());
    // Reads the form's current document on each call, so it serves both runs. Collapsing the
    // spaces makes the comparisons independent of column positions.
    auto lineasDe = [&] {
        QStringList lineas = report::TextOf(forma.Documento).split('\n');
        for (QString& l : lineas)
            l = l.simplified();
        return lineas;
    };
    QStringList lineas = lineasDe();
    // Skips the title lines. The match is on a whole line, so it also proves that the heading
    // holds Importe alone, with Tipo hidden while no tender is chosen.
    lineas = lineas.mid(lineas.indexOf("Importe"));
    // the return (-40) does not print and does not add up
    EXPECT_EQ(lineas.mid(0, 10),
              (QStringList{"Importe", "001", "BAN", "200.00", "Pago BAN 200.00", "EFE", "100.00",
                           "500.00", "Pago EFE 600.00", "Suc 001 800.00"}));
    // BAN 200 plus EFE 600 gives 800; with the return counted it would be 760.
    EXPECT_TRUE(lineas.contains("Total 800.00"));

    // Same day, now for BAN only. The one row left is the V02 sale of 200, as the BAN pickup
    // belongs to 2 March.
    forma.cmbFormaPago->setCurrentIndex(BuscaEnCombo(forma.cmbFormaPago, "BAN", 3));
    EXPECT_TRUE(test::AceptaReporte(forma.btnAceptar).isEmpty());
    lineas = lineasDe();
    EXPECT_TRUE(lineas.contains("Tipo Importe")) << lineas.join('\n').toStdString();
    EXPECT_TRUE(lineas.contains("V02 200.00")) << lineas.join('\n').toStdString();
    EXPECT_TRUE(forma.UltimaSentencia.contains(" AND sigla_pago = 'BAN'"));
}

TEST_F(RepCortes, FailingMissingDaysStatementIsLoggedNotShown)
{
    QTemporaryDir dir;
    const QString antes = gDirectorioTrabajo;
    // The log goes to a temporary directory of this test. QTemporaryDir::path() has no trailing
    // slash, so one is added.
    gDirectorioTrabajo = dir.path() + "/";
    reportes::TTablaReporte tabla = TablaVentasXCorte();
    // An unknown column breaks just the missing-days statement; the main one stays valid and the
    // report still prints.
    tabla.faltantes.sucursal = "columna_que_no_existe sucursal";
    TfrmRepBase forma(tabla);
    forma.show();
    EXPECT_TRUE(Corre(forma).isEmpty());
    // Restored before the checks, so the global does not keep pointing at a directory that is
    // deleted when the test ends.
    gDirectorioTrabajo = antes;
    EXPECT_FALSE(report::TextOf(forma.Documento).contains("NO Consideradas"));
    QString bitacora;
    // Every file in the directory is read, so the test does not depend on how the log is named.
    for (const QString& archivo : QDir(dir.path()).entryList(QDir::Files)) {
        QFile f(dir.filePath(archivo));
        if (f.open(QIODevice::ReadOnly))
            bitacora += QString::fromLatin1(f.readAll());
    }
    EXPECT_TRUE(bitacora.contains("columna_que_no_existe")) << bitacora.toStdString();
}

} // namespace
