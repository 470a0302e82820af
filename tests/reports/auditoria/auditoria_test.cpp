// The audit report on seeded audit rows of one branch (its full text is the
// golden case of the registry test): whole days without the next day's
// midnight, the numeric range of functions and the users range, the days
// without rows, the messages, a database error and the F2 search.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "reports/CvnRegistroReportes.h"
#include "support/SentenciasServidor.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"
#include "tests/reports/ModuloReporte.h"

namespace {

using ui::testing::Script;

QString Auditoria(const QDateTime& cuando, const QString& usuario, int funcion, const QString& datos,
                  const QString& sucursal = "001")
{
    return test::InsertaFila("auditoria", {{"sucursal_operacion", sucursal},
                                           {"fecha_hora_mov", cuando},
                                           {"clave_usuario", usuario},
                                           {"id_funcion", funcion},
                                           {"caja", 1},
                                           {"operacion", "M"},
                                           {"datos", datos}});
}

void AgregaAuditoria()
{
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "002"}, {"nombre", "NORTE"}}), "");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "A1"}, {"nombre", "ANA"}}), "");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "B2"}, {"nombre", "BETO"}}), "");
    for (const auto& [id, texto] : QList<QPair<int, QString>>{
             {21, "CANCELA"}, {205, "ARTICULOS"}, {210, "CLIENTES"}, {300, "OTRA"}})
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", id}, {"descripcion", texto}}), "");
    const QDate dia(2024, 3, 12);
    ASSERT_EQ(Auditoria(QDateTime(dia, QTime(9, 0)), "A1", 205, "uno"), "");
    ASSERT_EQ(Auditoria(QDateTime(dia, QTime(10, 0)), "B2", 210, "dos"), "");
    ASSERT_EQ(Auditoria(QDateTime(dia, QTime(11, 0)), "A1", 21, "tres"), "");
    ASSERT_EQ(Auditoria(QDateTime(dia, QTime(12, 0)), "B2", 300, "cuatro"), "");
    ASSERT_EQ(Auditoria(QDateTime(dia, QTime(13, 0)), "A1", 205, "cinco"), "");
    ASSERT_EQ(Auditoria(QDateTime(dia.addDays(1), QTime(0, 0)), "A1", 205, "medianoche"), "");
    ASSERT_EQ(Auditoria(QDateTime(dia, QTime(14, 0)), "A1", 205, "otra sucursal", "002"), "");
}

class RepAuditoria : public test::ModuloReporte<AgregaAuditoria> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        gNombreSucursal = "CENTRO";
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 3, 20), QTime(8, 0)); };
        PreparaReporte("update generales set sucursal_matriz = '001', numero_sucursal = '001'");
        forma = reportes::CreaReporte("auditoria");
        forma->show();
        forma->dtpFechaIni->setDate(QDate(2024, 3, 12));
        forma->dtpFechaFin->setDate(QDate(2024, 3, 12));
    }
    void TearDown() override
    {
        delete forma;
        ModuloReporte::TearDown();
    }
    QStringList Acepta(bool conVistaPrevia = true)
    {
        return test::AceptaReporte(forma->btnAceptar, conVistaPrevia);
    }
    // The text lines of the report that hold one of the words.
    QStringList Lineas(const QStringList& palabras) const
    {
        QStringList r;
        for (const QString& l : report::TextOf(forma->Documento).split('\n'))
            for (const QString& p : palabras)
                if (l.contains(p)) {
                    r << l.simplified();
                    break;
                }
        return r;
    }
    static void Elige(QComboBox* combo, const QString& clave)
    {
        const int i = BuscaEnCombo(combo, clave, clave.size());
        ASSERT_GE(i, 0) << clave.toStdString();
        combo->setCurrentIndex(i);
    }

    TfrmRepBase* forma = nullptr;
};

TEST_F(RepAuditoria, WholeDaysWithoutTheNextMidnight)
{
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_FALSE(report::TextOf(forma->Documento).contains("medianoche"));
    EXPECT_TRUE(forma->UltimaSentencia.contains("fecha_hora_mov < '2024/03/13'"))
        << forma->UltimaSentencia.toStdString();
}

TEST_F(RepAuditoria, FunctionRangeComparesNumbersAndUsersRange)
{
    forma->cbxTodosFunciones->setChecked(false);
    Elige(forma->cmbFuncionIni, "205");
    Elige(forma->cmbFuncionFin, "210");
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Lineas({"12/03/2024"}),
              (QStringList{"12/03/2024 13:00:00 205 ARTICULOS 1 M cinco",
                           "12/03/2024 10:00:00 210 CLIENTES 1 M dos",
                           "12/03/2024 09:00:00 205 ARTICULOS 1 M uno"}));
    EXPECT_EQ(Lineas({"Funciones :"}), QStringList{"Funciones : 205 al 210"});

    forma->cbxTodosEmpleados->setChecked(false);
    Elige(forma->cmbEmpleadoIni, "B2");
    Elige(forma->cmbEmpleadoFin, "B2");
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_EQ(Lineas({"12/03/2024"}), QStringList{"12/03/2024 10:00:00 210 CLIENTES 1 M dos"});
}

// However many rows a day holds, the status legend closes a page that has
// rows on it: where it does not fit under the last row, that row goes with
// it to the next page, never the legend alone under the headings.
TEST_F(RepAuditoria, TheLegendNeverStandsAloneOnItsPage)
{
    const QDate dia(2024, 3, 16);
    const QString borra = "delete from auditoria where fecha_hora_mov >= '2024-03-16' and fecha_hora_mov < '2024-03-17'";
    ASSERT_EQ(test::Exec(borra), "");
    forma->dtpFechaIni->setDate(dia);
    forma->dtpFechaFin->setDate(dia);
    int paginasDeMas = 0;
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(Auditoria(QDateTime(dia, QTime(8, 0).addSecs(60 * n)), "A1", 205, "fila"), "");
        if (n < 20)
            continue;
        ASSERT_TRUE(Acepta().isEmpty());
        const auto& paginas = forma->Documento.pages;
        ASSERT_FALSE(paginas.empty());
        int filas = 0, leyendas = 0;
        for (const report::PrintedBand& b : paginas.back().bands) {
            filas += b.kind == report::BandKind::Detail;
            for (const report::Element& e : b.elements)
                leyendas += e.text == "M  MODIFICACION";
        }
        EXPECT_EQ(leyendas, 1);
        EXPECT_GT(filas, 0);
        int impresas = 0;
        for (const report::Page& p : paginas)
            for (const report::PrintedBand& b : p.bands)
                impresas += b.kind == report::BandKind::Detail;
        EXPECT_EQ(impresas, n);
        paginasDeMas += paginas.size() > 1;
    }
    ASSERT_EQ(test::Exec(borra), "");
    EXPECT_GT(paginasDeMas, 0);
}

// Rows that a page break sends to the next page stand under their user
// there, as the rows above them: every row of every page follows a header
// of its own user on that page, also the last row the legend carries.
TEST_F(RepAuditoria, RowsOnTheNextPageKeepTheirUser)
{
    const QDate dia(2024, 3, 16);
    const QString borra = "delete from auditoria where fecha_hora_mov >= '2024-03-16' and fecha_hora_mov < '2024-03-17'";
    ASSERT_EQ(test::Exec(borra), "");
    forma->dtpFechaIni->setDate(dia);
    forma->dtpFechaFin->setDate(dia);
    int siguientes = 0;
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE(n);
        // blocks of 25 rows of one user, then the other
        const QString usuario = (n - 1) / 25 % 2 == 0 ? "A1" : "B2";
        ASSERT_EQ(Auditoria(QDateTime(dia, QTime(8, 0).addSecs(60 * n)), usuario, 205, usuario + "-" + QString::number(n)), "");
        if (n < 25)
            continue;
        ASSERT_TRUE(Acepta().isEmpty());
        int filas = 0;
        for (const report::Page& p : forma->Documento.pages) {
            QString encabezado;
            for (const report::PrintedBand& b : p.bands) {
                if (b.kind == report::BandKind::GroupHeader && !b.elements.empty())
                    encabezado = b.elements.front().text;
                if (b.kind != report::BandKind::Detail)
                    continue;
                ++filas;
                QString datos;
                for (const report::Element& e : b.elements)
                    if (e.text.contains('-'))
                        datos = e.text;
                EXPECT_EQ(datos.section('-', 0, 0), encabezado) << "hoja " << p.number << ": " << datos.toStdString();
                siguientes += p.number > 1;
            }
        }
        EXPECT_EQ(filas, n);
    }
    ASSERT_EQ(test::Exec(borra), "");
    EXPECT_GT(siguientes, 0);
}

// The days of the period without rows of the branch close the report, read
// from the rows it printed: the first and the last day of the period, a
// run of days and a day alone, rows at the first and the last instant of a
// day, rows just outside the period and rows of another branch on the
// missing days. The report asks the server for its rows and the branches,
// not for its days again.
TEST_F(RepAuditoria, DaysWithoutRowsComeFromTheRowsPrinted)
{
    const QString borra = "delete from auditoria where fecha_hora_mov >= '2024-02-28' and fecha_hora_mov < '2024-03-10'";
    forma->dtpFechaIni->setDate(QDate(2024, 3, 1));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 7));
    const QString titulo = "Sucursales y Fechas NO Consideradas en el reporte";
    struct Caso {
        const char* nombre;
        QList<QDateTime> filas;   // of branch 001
        QStringList lineas;
    };
    const auto a = [](int dia, QTime hora = QTime(12, 0)) { return QDateTime(QDate(2024, 3, dia), hora); };
    const Caso casos[] = {
        {"todos", {a(1), a(2), a(3), a(4), a(5), a(6), a(7)}, {}},
        // a day alone after a gap is written with a blank after it
        {"el primero, uno solo y el último", {a(2), a(3), a(5), a(6)},
         {titulo, "Sucursal 001: 01Mar2024, 04Mar2024 07Mar2024"}},
        {"dos tramos", {a(4), a(4, QTime(13, 0))},
         {titulo, "Sucursal 001: 01Mar2024 al 03Mar2024, 05Mar2024 al 07Mar2024"}},
        {"los extremos del día", {a(1, QTime(0, 0)), a(7, QTime(23, 59, 59, 999))},
         {titulo, "Sucursal 001: 02Mar2024 al 06Mar2024"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(test::Exec(borra), "");
        int n = 0;
        for (const QDateTime& cuando : c.filas)
            ASSERT_EQ(Auditoria(cuando, n++ % 2 ? "A1" : "B2", 205, "fila"), "");
        // outside the period, and the other branch's on every day
        ASSERT_EQ(Auditoria(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)), "A1", 205, "antes"), "");
        ASSERT_EQ(Auditoria(QDateTime(QDate(2024, 3, 8), QTime(0, 0)), "A1", 205, "despues"), "");
        for (int dia = 1; dia <= 7; ++dia)
            ASSERT_EQ(Auditoria(a(dia, QTime(9, 30)), "A1", 205, "norte", "002"), "");
        test::SentenciasServidor cuenta;
        ASSERT_TRUE(Acepta().isEmpty());
        EXPECT_EQ(cuenta.Desde(), 2);
        EXPECT_EQ(Lineas({"Sucursal", "NO Consideradas"}).mid(1), c.lineas);
    }
    ASSERT_EQ(test::Exec(borra), "");

    // an empty period prints nothing and asks for nothing more
    ASSERT_EQ(Auditoria(QDateTime(QDate(2024, 3, 9), QTime(9, 0)), "A1", 205, "otra", "002"), "");
    forma->dtpFechaIni->setDate(QDate(2024, 3, 9));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 9));
    test::SentenciasServidor cuenta;
    EXPECT_EQ(Acepta(false),
              QStringList{QString::fromUtf8("No existen información, para los datos seleccionados")});
    EXPECT_EQ(cuenta.Desde(), 1);
    ASSERT_EQ(test::Exec(borra), "");
}

TEST_F(RepAuditoria, MessagesAndNothingRuns)
{
    forma->dtpFechaIni->setDate(QDate(2024, 3, 13));
    EXPECT_EQ(Acepta(false), QStringList{"La fecha inicial debe ser menor que la fecha final"});
    EXPECT_EQ(forma->dtpFechaIni->date(), QDate(2024, 3, 13));
    EXPECT_TRUE(forma->UltimaSentencia.isEmpty());

    forma->dtpFechaIni->setDate(QDate(2024, 3, 14));
    forma->dtpFechaFin->setDate(QDate(2024, 3, 14));
    EXPECT_EQ(Acepta(false),
              QStringList{QString::fromUtf8("No existen información, para los datos seleccionados")});
}

TEST_F(RepAuditoria, DatabaseErrorIsShownThroughTheQueryHelper)
{
    QString error;
    ASSERT_TRUE(dm->EjecutaSQL(false, false, "RENAME TABLE fun_funciones TO fun_funciones_x", error));
    const QStringList textos = Acepta(false);
    ASSERT_TRUE(dm->EjecutaSQL(false, false, "RENAME TABLE fun_funciones_x TO fun_funciones", error));
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(textos[0].contains("fun_funciones")) << textos[0].toStdString();
    EXPECT_EQ(textos[1], QString::fromUtf8("No existen información, para los datos seleccionados"));
    EXPECT_FALSE(forma->qryMOvimientos->Active());
}

TEST_F(RepAuditoria, F2SearchesTheCombosCatalogue)
{
    forma->cbxTodosFunciones->setChecked(false);
    Elige(forma->cmbFuncionIni, "210");
    QString titulo;
    Script script;
    script.Modal([&](QDialog& d) {
        titulo = d.windowTitle();
        return 0;
    });
    QTest::keyClick(forma->cmbFuncionIni, Qt::Key_F2);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(titulo, QString::fromUtf8("Búsqueda de Funciones de Seguridad"));
    EXPECT_EQ(TfrmRepBase::CodigoCombo(*forma->cmbFuncionIni), "210");
}

} // namespace
