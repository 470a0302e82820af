// Cash reports on seeded cut rows: sales by cut and movement type, cash
// pickups and shortages and surpluses against their golden texts; the
// end-of-day window's hand-over to CorteFinDia; the work table of a report
// dropped after a run, also after a failing one.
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
#include "reports/CvnDMReporte.h"
#include "reports/CvnRepCortes.h"
#include "reports/CvnRepVentas.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "support/CasosDorados.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloSembrado.h"
#include "tests/reports/ModuloReporte.h"

namespace {

using ui::testing::Script;

QDateTime Momento(int dia, int hora, int minuto = 0)
{
    return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto));
}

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
    ASSERT_EQ(Detalle("001", Momento(2, 21), "C1", 2, 99, Momento(2, 16, 45), "BAN", 0, 250.5, "REC"), "");
    // midnight at the start of the day after the final date (the 3rd)
    ASSERT_EQ(Detalle("001", Momento(3, 21), "C1", 3, 98, Momento(4, 0), "EFE", 0, 999, "REC"), "");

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
        if (!dm)
            return;
        gNombreSucursal = "CENTRO";
        gCaja = 1;
        gRelojReportes = [] { return QDateTime(QDate(2024, 4, 2), QTime(9, 30, 15)); };
        PreparaReporte("update generales set sucursal_matriz = '001', numero_sucursal = "
                       "'001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00'");
    }
    void TearDown() override
    {
        ServiciosBuscaCortes = {};
        ModuloReporte::TearDown();
    }
    // Shows the form on 1-3 March, clicks Aceptar with the preview answered.
    QStringList Corre(TfrmRepBase& forma, bool conVistaPrevia = true)
    {
        forma.dtpFechaIni->setDate(QDate(2024, 3, 1));
        forma.dtpFechaFin->setDate(QDate(2024, 3, 3));
        return test::AceptaReporte(forma.btnAceptar, conVistaPrevia);
    }
    static bool Dorado(const TfrmRepBase& forma, const char* caso)
    {
        return test::CasoDorado("reports/cortes", caso)
            .Compara("reporte.txt", report::TextOf(forma.Documento).toUtf8());
    }
};

TEST_F(RepCortes, SalesByCutAndType)
{
    TfrmRepVentasXCorte forma;
    forma.show();
    EXPECT_TRUE(Corre(forma).isEmpty());
    EXPECT_TRUE(Dorado(forma, "tipomovimiento"));
    EXPECT_TRUE(forma.UltimaSentencia.endsWith(" GROUP BY descripcion ORDER BY descripcion"));
}

TEST_F(RepCortes, PickupsOfEveryTenderAndOneTender)
{
    TfrmRepVentasRecolecciones forma;
    forma.show();
    EXPECT_TRUE(Corre(forma).isEmpty());
    EXPECT_TRUE(Dorado(forma, "recolecciones"));

    forma.cmbFormaPago->setCurrentIndex(BuscaEnCombo(forma.cmbFormaPago, "BAN", 3));
    EXPECT_TRUE(Corre(forma).isEmpty());
    const QString texto = report::TextOf(forma.Documento);
    EXPECT_TRUE(texto.contains("250.50"));
    EXPECT_FALSE(texto.contains("500.00")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Pago: BAN")) << texto.toStdString();
}

TEST_F(RepCortes, ShortagesAndSurplusesPerCashier)
{
    TfrmRepFaltantes forma;
    forma.show();
    EXPECT_TRUE(Corre(forma).isEmpty());
    EXPECT_TRUE(Dorado(forma, "faltantes"));
}

TEST_F(RepCortes, EndOfDayHandsBothBranchesAndDates)
{
    QStringList llamadas;
    ServiciosBuscaCortes.CorteFinDia = [&](bool muestra, const QString& ini, const QString& fin,
                                        const QDate& desde, const QDate& hasta) {
        llamadas << QString("%1 %2 %3 %4 %5")
                        .arg(muestra)
                        .arg(ini, fin, desde.toString("yyyy-MM-dd"), hasta.toString("yyyy-MM-dd"));
        return true;
    };
    TfrmRepCorteFinDia forma;
    forma.show();
    EXPECT_TRUE(Corre(forma, false).isEmpty());
    EXPECT_EQ(llamadas, QStringList{"0 001 001 2024-03-01 2024-03-03"});

    forma.dtpFechaIni->setDate(QDate(2024, 3, 5));
    forma.dtpFechaFin->setDate(QDate(2024, 3, 4));
    Script script;
    QTest::mouseClick(forma.btnAceptar, Qt::LeftButton);
    EXPECT_EQ(script.Texts(), QStringList{"La fecha inicial debe ser menor o igual que la fecha final"});
    EXPECT_EQ(forma.dtpFechaIni->date(), QDate(2024, 3, 4));
    EXPECT_EQ(llamadas.size(), 1);
}

// A report with a work table of this till, whose statement fails once.
class TfrmRepConTabla : public TfrmRepVentasXFormaPago {
public:
    bool falla = false;
    TfrmRepConTabla() { NombreTablaTemporal("tmp_movimientos_pagos_", FTablaTrabajo); }
    QString Tabla() const { return FTablaTrabajo; }

protected:
    QString ArmaSentencia(QString& desdeDonde) override
    {
        QString error;
        DMComun->EjecutaSQL(true, true, "CREATE TABLE " + FTablaTrabajo + " (x int)", error);
        const QString sql = TfrmRepVentasXFormaPago::ArmaSentencia(desdeDonde);
        return falla ? sql + " no es sql" : sql;
    }
};

TEST_F(RepCortes, WorkTableDroppedAfterEveryRun)
{
    auto tablas = [] {
        return test::Valor("select count(*) from information_schema.tables where table_schema = "
                           "database() and table_name like 'tmp\\_%'")
            .toInt();
    };
    TfrmRepConTabla forma;
    forma.show();
    EXPECT_EQ(forma.Tabla(), "tmp_movimientos_pagos_1");
    EXPECT_TRUE(Corre(forma).isEmpty());
    EXPECT_EQ(tablas(), 0);

    // the statement fails: the error is shown, then the empty message; the
    // table goes all the same
    forma.falla = true;
    const QStringList textos = Corre(forma, false);
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[1], QString::fromUtf8("No existe información para los datos seleccionados"));
    EXPECT_EQ(tablas(), 0);
}

// A report whose missing-days statement fails.
class TfrmRepFaltantesMalos : public TfrmRepVentasXCorte {
protected:
    QString SentenciaFaltantes(const QString&) const override
    {
        return "SELECT fecha, sucursal FROM tabla_que_no_existe";
    }
};

TEST_F(RepCortes, FailingMissingDaysStatementIsLoggedNotShown)
{
    QTemporaryDir dir;
    const QString antes = gDirectorioTrabajo;
    gDirectorioTrabajo = dir.path() + "/";
    TfrmRepFaltantesMalos forma;
    forma.show();
    EXPECT_TRUE(Corre(forma).isEmpty());
    gDirectorioTrabajo = antes;
    EXPECT_FALSE(report::TextOf(forma.Documento).contains("NO Consideradas"));
    QString bitacora;
    for (const QString& archivo : QDir(dir.path()).entryList(QDir::Files)) {
        QFile f(dir.filePath(archivo));
        if (f.open(QIODevice::ReadOnly))
            bitacora += QString::fromLatin1(f.readAll());
    }
    EXPECT_TRUE(bitacora.contains("tabla_que_no_existe")) << bitacora.toStdString();
}

} // namespace
