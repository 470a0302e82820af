// The sales, tax and movement reports on the shared movement fixture: the
// faults their earlier forms had (lines joined on the movement alone, the
// net sale by database kind, excise-only lines lost, the hour window past
// midnight, layaway payments counted per article line, the work table left
// behind after a failed run) and the messages of their parameters.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "core/util/CvnTiposSucursal.h"
#include "platform/data/FaultInjection.h"
#include "platform/report/Output.h"
#include "reports/CvnFrmReporte.h"
#include "reports/CvnPiezasReporte.h"
#include "reports/CvnRegistroReportes.h"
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
                                    "articulos_maestro",   "sucursales"};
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
    EXPECT_TRUE(texto.contains("Anticipo por Apartados 150.00")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("  GRATIS  JABON DE TOCADOR")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("100.00")) << texto.toStdString();

    // 09:00 to 13:00: sales from 09:00:00 to 14:00:00 each day
    forma->chbPorHora->setChecked(true);
    forma->DTPHoraIni->setTime(QTime(9, 0));
    forma->DTPHoraFin->setTime(QTime(13, 0));
    EXPECT_TRUE(Acepta().isEmpty());
    texto = Texto();
    EXPECT_TRUE(texto.contains("de las 09:00 hrs.  a las 14:00 hrs.")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("CAMISA")) << texto.toStdString();

    // the default end 23:59:58: a sale at 15:00 still counts
    Ejecuta("update movimientos_maestro set fecha_hora_movim = '2024-03-05 15:00:00'");
    forma->DTPHoraIni->setTime(QTime(0, 0));
    forma->DTPHoraFin->setTime(QTime(23, 59, 58));
    EXPECT_TRUE(Acepta().isEmpty());
    EXPECT_TRUE(Texto().contains("CAMISA"));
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

} // namespace
