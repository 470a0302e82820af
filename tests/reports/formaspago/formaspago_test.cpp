// "Formas de pago" on seeded cut-detail rows of March 2024 (two branches,
// two tenders, a sale paid with both, days without rows; its text is the
// golden case of the registry test): the PDF's text and the workbook's
// numeric cells; the business-day period; the frame's rules on the
// movement-type grid and its messages; the report printer.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/files/Zip.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"
#include "tests/reports/ModuloReporte.h"

namespace {

using ui::testing::Script;

QDateTime Momento(int mes, int dia, int hora, int minuto = 0, int segundo = 0)
{
    return QDateTime(QDate(2024, mes, dia), QTime(hora, minuto, segundo));
}

QString Fila(const QString& sucursal, const QDateTime& corte, int movimiento, const QString& pago,
             double importe, const QString& tipo)
{
    return test::InsertaFila("cortes_detalle", {{"sucursal", sucursal},
                                                {"fecha_hora_corte", corte},
                                                {"cajero_corte", "10"},
                                                {"folio_corte", 1},
                                                {"id_movimiento", movimiento},
                                                {"fecha_hora_movim", corte},
                                                {"sigla_pago", pago},
                                                {"importe_pago_pesos", importe},
                                                {"cod_movimiento", tipo}});
}

// 001: cash every day of March but the 10th and the 20th, and on the 5th a
// sale paid 30 cash and 70 by card; 002: card every day. Around them rows
// just outside March, a type the report does not offer, and a sale exactly
// at the end of the 31st.
void AgregaCortes()
{
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "002"}, {"nombre", "NORTE"}}), "");
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "CJV"},
                                                      {"descripcion", "CANJE DE VENTA"},
                                                      {"tipo_de_operacion", "J"}}),
              "");
    int id = 1;
    for (int dia = 1; dia <= 31; ++dia) {
        if (dia != 10 && dia != 20) {
            ASSERT_EQ(Fila("001", Momento(3, dia, 12), id++, "EFE", 100, "010"), "");
        }
        ASSERT_EQ(Fila("002", Momento(3, dia, 12), id++, "BAN", 50, "010"), "");
    }
    ASSERT_EQ(Fila("001", Momento(3, 5, 13), 500, "EFE", 30, "012"), "");
    ASSERT_EQ(Fila("001", Momento(3, 5, 13), 500, "BAN", 70, "012"), "");
    ASSERT_EQ(Fila("001", Momento(2, 29, 23), id++, "EFE", 1000, "010"), "");
    ASSERT_EQ(Fila("001", Momento(4, 1, 0), id++, "EFE", 1000, "010"), "");
    ASSERT_EQ(Fila("001", Momento(3, 15, 12), id++, "EFE", 1000, "COMP"), "");
    ASSERT_EQ(Fila("002", Momento(3, 31, 12), id++, "EFE", 1000, "CJV"), "");
}

class FormasPago : public test::ModuloReporte<AgregaCortes> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        gNombreSucursal = "CENTRO";
        gNombreEmpresa = "FARMACIAS CORVANTA";
        gImagenLogo = QImage();
        gCaja = 1;
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 4, 2), QTime(9, 30, 15)); };
        PreparaReporte("update generales set sucursal_matriz = '001', numero_sucursal = '001', "
                       "hora_inicio_nuevo_dia = '1900-01-01 00:00:00'");
        forma = reportes::CreaReporte("formaspago");
        forma->show();
        forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
        forma->dtpFechaFin->setDate(QDate(2024, 3, 31));
    }
    void TearDown() override
    {
        delete forma;
        ModuloReporte::TearDown();
    }
    // Aceptar with the preview answered; the messages shown.
    QStringList Acepta(bool conVistaPrevia = true)
    {
        return test::AceptaReporte(forma->btnAceptar, conVistaPrevia);
    }
    QString Texto() const { return report::TextOf(forma->Documento); }
    QModelIndex Fila0(int fila) const
    {
        return forma->dbgTiposMovimiento->model()->index(fila, 0);
    }
    int Seleccionadas() const
    {
        return int(forma->dbgTiposMovimiento->selectionModel()->selectedRows().size());
    }

    TfrmRepBase* forma = nullptr;
};

TEST_F(FormasPago, MarchPdfAndWorkbook)
{
    EXPECT_TRUE(Acepta().isEmpty());
    ASSERT_FALSE(forma->Documento.IsEmpty());

    // the PDF's text with its blanks run together
    const QString dePdf = test::TextoPdf(forma->Documento).simplified();
    QTemporaryDir dir;
    QString error;
    for (const char* linea : {"Reporte de ventas por forma de pago",
                              "Del 01 Mar 2024 00:00 al 31 Mar 2024 23:59", "EFECTIVO",
                              "TARJETA BANCARIA", "2,930.00", "4,550.00", "Obtenido en: 001 CENTRO",
                              "Sucursales y Fechas NO Consideradas en el reporte",
                              "Fecha emisión:  02/04/2024 09:30:15", "Hoja:  1"})
        EXPECT_TRUE(dePdf.contains(QString::fromUtf8(linea).simplified())) << linea;

    const QString xlsx = dir.filePath("reporte.xlsx");
    ASSERT_TRUE(report::ExportXlsx(forma->Documento, xlsx, error)) << error.toStdString();
    QByteArray bytes;
    ASSERT_TRUE(files::ReadZipEntry(xlsx, "xl/worksheets/sheet1.xml", bytes, error)) << error.toStdString();
    const QString hoja = QString::fromUtf8(bytes);
    EXPECT_TRUE(hoja.contains("<v>2930</v>")) << hoja.left(2000).toStdString();
    EXPECT_TRUE(hoja.contains("<v>4550</v>"));
}

TEST_F(FormasPago, BusinessDayFromSixOClock)
{
    Ejecuta("update generales set hora_inicio_nuevo_dia = '1900-01-01 06:00:00'");
    dm->CargaGenerales();
    EXPECT_TRUE(Acepta().isEmpty());
    const QString texto = Texto();
    // the start is the day before at the new-day hour (plus the second the
    // business day adds), the end the final day at that hour
    EXPECT_TRUE(texto.contains("Del 29 Feb 2024 06:00 al 31 Mar 2024 06:00")) << texto.toStdString();
    // Feb 29 23:00 comes in (1000 more cash), the noon rows of the 31st stay out
    EXPECT_TRUE(texto.contains("3,830.00")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("1,500.00")) << texto.toStdString();
}

// Any release over the grid unticks "Todos", whatever keys are held; and a
// heading says "Todos" only over every row: a row taken out while the box
// stays ticked is left out of the statement and the heading lists the rest.
TEST_F(FormasPago, TypeGridReleaseUnticksTodosAndTheHeadingFollowsTheRows)
{
    QTableView* grid = forma->dbgTiposMovimiento;
    const QPoint punto = grid->visualRect(Fila0(1)).center();
    for (const Qt::KeyboardModifiers teclas :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ShiftModifier | Qt::ControlModifier}) {
        forma->cbxTipoMovimiento->setChecked(true);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, teclas, punto);
        EXPECT_FALSE(forma->cbxTipoMovimiento->isChecked()) << int(teclas);
    }

    forma->cbxTipoMovimiento->setChecked(true);
    const QString fuera = Fila0(1).data().toString().trimmed();
    grid->selectionModel()->select(Fila0(1), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    ASSERT_TRUE(forma->cbxTipoMovimiento->isChecked());
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_FALSE(forma->UltimaSentencia.contains("'" + fuera + "'")) << forma->UltimaSentencia.toStdString();
    const QString tipos = Texto().section("Tipo Movimiento: ", 1, 1).section('\n', 0, 0);
    EXPECT_FALSE(tipos.startsWith("Todos")) << tipos.toStdString();
    EXPECT_TRUE(tipos.startsWith(Fila0(0).data().toString().trimmed() + ",")) << tipos.toStdString();
    EXPECT_FALSE(tipos.contains(fuera)) << tipos.toStdString();
}

TEST_F(FormasPago, TypeGridTodosRules)
{
    const int filas = forma->dbgTiposMovimiento->model()->rowCount();
    EXPECT_EQ(Seleccionadas(), filas);   // "Todos" selects every row, CDO too

    // a plain click with "Todos" ticked: unticked and nothing selected
    QTableView* grid = forma->dbgTiposMovimiento;
    const QRect r = grid->visualRect(Fila0(1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_FALSE(forma->cbxTipoMovimiento->isChecked());
    EXPECT_EQ(Seleccionadas(), 0);
    EXPECT_EQ(Acepta(false), QStringList{"Debe seleccionar el tipo de movimiento a procesar"});
    EXPECT_TRUE(forma->UltimaSentencia.isEmpty());

    // Ctrl keeps every row
    forma->cbxTipoMovimiento->setChecked(true);
    EXPECT_EQ(Seleccionadas(), filas);
    QTest::keyPress(grid, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(forma->cbxTipoMovimiento->isChecked());
    EXPECT_EQ(Seleccionadas(), filas);

    // two rows chosen: both codes in the condition and the heading
    grid->clearSelection();
    grid->selectionModel()->select(Fila0(0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(Fila0(1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(forma->UltimaSentencia.contains(" AND  cod_movimiento IN ( '010','012')"))
        << forma->UltimaSentencia.toStdString();
    EXPECT_TRUE(Texto().contains("Tipo Movimiento: 010,012")) << Texto().toStdString();
}

TEST_F(FormasPago, Profile002SkipsExchangesAndSaysSo)
{
    delete forma;
    gCodigoPerfilCliente = "002";
    forma = reportes::CreaReporte("formaspago");
    forma->show();
    forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 31));
    const int filas = forma->dbgTiposMovimiento->model()->rowCount();
    EXPECT_EQ(Seleccionadas(), filas - 1);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_FALSE(forma->UltimaSentencia.contains("'CJV'"));
    EXPECT_TRUE(Texto().contains("Tipo Movimiento: Todos menos Canjes de Ventas")) << Texto().toStdString();
}

TEST_F(FormasPago, ReversedDatesAndEmptyPeriod)
{
    forma->dtpFechaIni->setDate(QDate(2024, 3, 20));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 10));
    EXPECT_EQ(Acepta(false), QStringList{"La fecha inicial debe ser menor que la fecha final"});
    EXPECT_EQ(forma->dtpFechaIni->date(), QDate(2024, 3, 10));
    EXPECT_TRUE(forma->UltimaSentencia.isEmpty());

    forma->dtpFechaIni->setDate(QDate(2024, 5, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 5, 31));
    EXPECT_EQ(Acepta(false), QStringList{QString::fromUtf8("No existe información para los datos seleccionados")});
    EXPECT_FALSE(forma->qryMOvimientos->Active());
}

TEST_F(FormasPago, BranchRangeAndUninstalledReportPrinter)
{
    Ejecuta("update cajas set impresora_reportes = 'NO EXISTE' where numero = 1");
    dm->LocalizaCaja(1, QString());
    forma->cbxTodosSucursal->setChecked(false);
    forma->cmbSucursalIni->setCurrentIndex(1);
    forma->cmbSucursalFin->setCurrentIndex(1);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(forma->UltimaSentencia.contains(" AND  cd.sucursal >= '002' AND  cd.sucursal <= '002'"));
    EXPECT_FALSE(Texto().contains("EFECTIVO"));
    EXPECT_EQ(forma->NombreImpresora, report::ResolvePrinter(QString()));
}

TEST_F(FormasPago, WheelMovesTheFocusedGridOneRowPerStep)
{
    QTableView* grid = forma->dbgTiposMovimiento;
    forma->activateWindow();
    grid->setFocus();
    QApplication::setActiveWindow(forma);
    grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    grid->selectionModel()->setCurrentIndex(Fila0(0), QItemSelectionModel::NoUpdate);
    auto rueda = [&](int delta) {
        QWheelEvent e(QPointF(5, 5), grid->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
    };
    rueda(-120);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    rueda(-120);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    rueda(120);
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

TEST_F(FormasPago, BranchThatIsNotTheHeadOfficeReportsWithoutBranchCondition)
{
    delete forma;
    Ejecuta("update generales set sucursal_matriz = '009'");
    dm->CargaGenerales();
    forma = reportes::CreaReporte("formaspago");
    forma->show();
    forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 31));
    EXPECT_TRUE(forma->cbxTodosSucursal->isChecked());
    EXPECT_FALSE(forma->cbxTodosSucursal->isEnabled());
    EXPECT_FALSE(forma->cmbSucursalIni->isEnabled());
    EXPECT_EQ(forma->cmbSucursalIni->count(), 1);
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_FALSE(forma->UltimaSentencia.contains("cd.sucursal >="));
}

// Space on the branches' "Todos" unticks it and leaves the keyboard there,
// so the next Tab goes to "Inicial"; a click still takes the user to it.
TEST_F(FormasPago, UntickingAllBranchesByItsKeyThenTabGoesToTheInitialBranch)
{
    // the branch range open, as at the head office
    forma->cbxTodosSucursal->setEnabled(true);
    forma->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma));
    forma->cbxTodosSucursal->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_FALSE(forma->cbxTodosSucursal->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), forma->cmbSucursalIni)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "ninguno");

    const QPoint casilla(6, forma->cbxTodosSucursal->height() / 2);
    QTest::mouseClick(forma->cbxTodosSucursal, Qt::LeftButton, Qt::NoModifier, casilla);
    ASSERT_TRUE(forma->cbxTodosSucursal->isChecked());
    QTest::mouseClick(forma->cbxTodosSucursal, Qt::LeftButton, Qt::NoModifier, casilla);
    ASSERT_FALSE(forma->cbxTodosSucursal->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), forma->cmbSucursalIni);
}

} // namespace
