// The change-document browser through the back-office menu: the branch and
// date filters, the deletion of one document with its lines (and, for a
// document of every branch, the record of where it was applied) in one
// transaction, and the rights of its commands.
#include <QComboBox>
#include <QDateEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/articles/CvnCambioCostos.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/util/CvnNoDisponible.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

void Documento(const QString& sucursal, const QString& fecha, const QString& provedor)
{
    ASSERT_EQ(test::InsertaFila("cambios_costos_maestro", {{"sucursal", sucursal}, {"fecha_cambio", fecha},
                                                           {"cod_provedor", provedor}, {"estatus_costos", "P"},
                                                           {"estatus_precios", "P"}}),
              "");
    ASSERT_EQ(test::InsertaFila("cambios_costos_detalle", {{"sucursal", sucursal}, {"fecha_cambio", fecha},
                                                           {"cod_provedor", provedor}, {"cod_articulo", "A1"}}),
              "");
}

void SiembraCambios()
{
    test::SiembraFuncionesCatalogos();
    for (int f : {254, 255, 642, 643})
        ASSERT_EQ(test::SiembraFuncion(f, "CAMBIOS " + QString::number(f), true), "");
    if (test::Valor("select count(*) from generales").toInt() == 0)
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}}), "");
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '000', sucursal_matriz = '000'"), "");
    for (const char* s : {"000", "001"})
        test::InsertaFila("sucursales", {{"id_sucursal", s}, {"nombre", QString("SUC ") + s}});
    Documento("", "2024-06-10 23:59:00", "P1");
    Documento("", "2024-06-10 23:59:00", "P2");
    Documento("001", "2024-06-08 10:00:00", "");
    Documento("001", "2024-06-11 00:00:00", "");
    ASSERT_EQ(test::InsertaFila("cambios_costos_aplicados", {{"sucursal", "001"}, {"fecha_cambio", "2024-06-10 23:59:00"},
                                                             {"cod_provedor", "P1"}}),
              "");
}

class CambioCostos : public test::ModuloSembrado<SiembraCambios> {
protected:
    void SetUp() override
    {
        gSucursal = "000";
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 10), QTime(12, 0)); };
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        dmCorvanta = test::ConectaDMCorvanta();
        Script inicio;
        menu = std::make_unique<TfrmMenuCatalogos>();
        menu->resize(1024, 768);
        menu->show();
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        inicio.Clear();
        gUsuario = "00";
        menu->Accion("mnuCambioPreciosCostos")->trigger();
        forma = qobject_cast<TfrmCambioCostos*>(menu->Forma("frmCambioCostos"));
        ASSERT_TRUE(forma);
    }
    void TearDown() override
    {
        menu.reset();
        test::DescartaDMCorvanta(dmCorvanta);
        Reloj = {};
        ModuloSembrado::TearDown();
    }
    QStringList Lista()
    {
        QStringList r;
        data::DataSet& d = *dm->DataCostosMaestro;
        for (int i = 0; i < d.RecordCount(); ++i)
            r << d.RowValue(i, d.FieldByName("sucursal").Index()).toString().trimmed() + "|" +
                     d.RowValue(i, d.FieldByName("fecha_cambio").Index()).toDateTime().toString("dd hh:mm") + "|" +
                     d.RowValue(i, d.FieldByName("cod_provedor").Index()).toString().trimmed();
        return r;
    }
    std::unique_ptr<TDMCorvanta> dmCorvanta;
    std::unique_ptr<TfrmMenuCatalogos> menu;
    TfrmCambioCostos* forma = nullptr;
};

TEST_F(CambioCostos, FiltrosYBorrado)
{
    EXPECT_EQ(forma->cmbSucursal->currentText(), "    Todas");
    EXPECT_TRUE(forma->cmbSucursal->isEnabled());
    EXPECT_EQ(forma->dtpFechaIni->date(), QDate(2024, 6, 5));
    EXPECT_EQ(Lista(), (QStringList{"|10 23:59|P1", "|10 23:59|P2", "001|08 10:00|"}));
    forma->cmbSucursal->setCurrentIndex(2);   // 001
    forma->CargaLista();
    EXPECT_EQ(Lista(), (QStringList{"001|08 10:00|"}));
    forma->cmbSucursal->setCurrentIndex(0);
    forma->dtpFechaFin->setDate(QDate(2024, 6, 11));
    forma->CargaLista();
    EXPECT_EQ(Lista().size(), 4);
    forma->dtpFechaFin->setDate(QDate(2024, 6, 10));
    forma->CargaLista();

    // the first of two documents of one minute goes with its lines and where it was applied
    forma->GridCostosMaestro->setFocus();
    forma->GridCostosMaestro->setCurrentIndex(forma->DSCostosMaestro->index(0, 0));
    Script script;
    script.Modal(6);   // "Si"

    QTest::keyClick(forma->GridCostosMaestro, Qt::Key_Delete);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_FALSE(script.Records().isEmpty());
    EXPECT_EQ(script.Records()[0].text, "Desea eliminar los costos y precios del 10 Jun 2024 23:59\r\n del provedor P1 ?");
    EXPECT_EQ(Lista(), (QStringList{"|10 23:59|P2", "001|08 10:00|"}));
    EXPECT_EQ(test::CuentaFilas("cambios_costos_detalle", "cod_provedor = 'P2'"), 1);
    EXPECT_EQ(test::CuentaFilas("cambios_costos_detalle", "cod_provedor = 'P1'"), 0);
    EXPECT_EQ(test::CuentaFilas("cambios_costos_aplicados"), 0);

    // a failing header delete leaves the lines too
    forma->GridCostosMaestro->setCurrentIndex(forma->DSCostosMaestro->index(0, 0));
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        return sql.contains("DELETE FROM cambios_costos_maestro") ? QStringLiteral("falla") : QString();
    });
    Script s2;
    s2.Modal(6).Modal(0);
    QTest::keyClick(forma->GridCostosMaestro, Qt::Key_Delete);
    data::SetStatementFault({});
    EXPECT_EQ(test::CuentaFilas("cambios_costos_detalle", "cod_provedor = 'P2'"), 1);
    EXPECT_EQ(Lista().size(), 2);
}

TEST_F(CambioCostos, DerechosYEditorPendiente)
{
    Script script;
    forma->GridCostosMaestro->setFocus();
    QTest::keyClick(forma->GridCostosMaestro, Qt::Key_F8);
    EXPECT_EQ(test::Mensajes(script), QStringList{TextoNoDisponible("TfrmEditaCambioPrecios")});
    EXPECT_EQ(gModoEdicion, QLatin1Char('N'));
    // without 254 and 255 nothing happens
    ASSERT_EQ(test::Exec("delete from fun_derechos where funcion in (254, 255)"), "");
    script.Clear();
    script.Modal(0);   // the rights prompt, cancelled
    QTest::keyClick(forma->GridCostosMaestro, Qt::Key_F6);
    EXPECT_TRUE(test::Mensajes(script).isEmpty());
}

} // namespace
