// Customer payments: the open charges of the customer, the payment typed
// on each (never above what is owed), then the payment dialog for the sum.
#include <QLineEdit>
#include <QPushButton>

#include "DialogoPagos.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "pos/payments/CvnAbonosClientes.h"

using ui::testing::Script;

class AbonosCliente : public DialogoPagos {
protected:
    void SetUp() override
    {
        DialogoPagos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Ejecuta("delete from fun_funciones where id_funcion in (29,30)");
        Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) "
                "values (29,'ABONOS','N','N'),(30,'SIN CARGO','N','N')");
        Ejecuta("delete from movimientos_tipos where codigo_movimiento='ABON'");
        ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "ABON"},
                                                          {"descripcion", "Abono de clientes"},
                                                          {"tipo_de_operacion", "B"},
                                                          {"tipo_movim", "S"}}),
                  "");
        ASSERT_TRUE(BuscaTipoMovimiento("ABON"));
        Ejecuta("delete from clientes_cobrar_maestro");
        Ejecuta("delete from clientes_cobrar_detalle");
        Ejecuta("delete from clientes where numero_cliente=5");
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 5},
                                                 {"sucursal", "001"},
                                                 {"nombre", "CLIENTE CINCO"}}),
                  "");
        ASSERT_EQ(test::InsertaFila("clientes_cobrar_maestro", {{"sucursal", "001"},
                                                                {"numero_cliente", 5},
                                                                {"sucursal_cliente", "001"},
                                                                {"id_movim_opera", 77},
                                                                {"estatus", "P"},
                                                                {"importe_cargo", 1000},
                                                                {"importe_abonado", 300}}),
                  "");
        FijaEncabezado("NumeroCliente", 5);
        FijaEncabezado("SucursalCliente", "001");
    }
};

TEST_F(AbonosCliente, PaymentAboveTheRestIsLoweredAndPostedAsTheCustomerPayment)
{
    Script script;
    int pagos = 0;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmAbonosClientes&>(d);
        data::DataSet& a = *venta->DataGridAbonos;
        EXPECT_EQ(a.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(a.FieldByName("RestaPorPagar").AsFloat(), 700);
        const QModelIndex i = f.Modelo->index(0, 7);
        f.GridAbonos->setFocus();
        f.GridAbonos->setCurrentIndex(i);
        f.Modelo->setData(i, 800.0);
        QTest::keyClick(f.GridAbonos, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(a.FieldByName("CantidadPagada").AsFloat(), 700);
        EXPECT_DOUBLE_EQ(a.FieldByName("RestaPorPagar").AsFloat(), 0);
        EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("SubTotal").AsFloat(), 700);
        // the payment dialog: the rest into cash, F3
        script.Modal([&](QDialog& p) {
            auto& fp = static_cast<TFrmPagos&>(p);
            ++pagos;
            fp.GridPagos->setCurrentIndex(fp.ModeloPagos->index(Fila("EFE"), kColImporte));
            QTest::keyClick(fp.GridPagos, Qt::Key_F7);
            EXPECT_DOUBLE_EQ(Importe(Fila("EFE")), 700);
            EXPECT_FALSE(fp.BtnVentaPendiente->isEnabled());
            QTest::keyClick(fp.GridPagos, Qt::Key_F3);
            return ui::testing::DialogResult;
        });
        f.PagarClick();
        return ui::testing::DialogResult;
    });
    EXPECT_TRUE(PideAbonosCliente()) << script.Report().toStdString();
    EXPECT_EQ(pagos, 1);
    EXPECT_EQ(Posteos(), QStringList({"ABON 700.00"}));
    EXPECT_EQ(Avisos(script), QStringList());
    // the tenders are reset afterwards
    EXPECT_EQ(Importe(Fila("EFE")), 0);
}
