// Customer payments: the open charges of the customer, the payment typed
// on each (never above what is owed), then the payment dialog for the sum.
#include <QAction>
#include <QBrush>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "DialogoPagos.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "pos/payments/CvnAbonosClientes.h"
#include "support/EditoresAjenos.h"
#include "support/TeclasFoco.h"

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

namespace {
QString Moneda(double v) { return FormateaNumero(gFormatoMoneda, v).trimmed(); }
} // namespace

using test::Tecla;

// "Importe Pago" typed as a cashier does, left by Enter, Tab or an arrow:
// what the row keeps, what it still owes, and where the cursor goes.
TEST_F(AbonosCliente, PaymentsTypedIntoTheGridAreKeptByEveryKeyThatLeavesTheCell)
{
    ASSERT_EQ(test::InsertaFila("clientes_cobrar_maestro", {{"sucursal", "001"},
                                                            {"numero_cliente", 5},
                                                            {"sucursal_cliente", "001"},
                                                            {"id_movim_opera", 78},
                                                            {"estatus", "P"},
                                                            {"importe_cargo", 500},
                                                            {"importe_abonado", 0}}),
              "");
    test::EditoresAjenos editores;
    const struct {
        int id;
        const char* tecleado;
        int sale;
        double pago, resta;
        const char* foco;   // where the key leaves the focus
    } casos[] = {
        {77, "250", Qt::Key_Return, 250, 450, "GridAbonos"},
        {78, "800", Qt::Key_Tab, 500, 0, "edtBuscar"},         // lowered to what is owed
        {77, "-5", Qt::Key_Up, 250, 450, "GridAbonos"},        // refused: the payment it had
        {77, "120.5", Qt::Key_Down, 120.5, 579.5, "GridAbonos"},
    };
    Script script;
    const auto teclea = [&](TFrmAbonosClientes& f) {
        data::DataSet& a = *venta->DataGridAbonos;
        const auto valor = [&](int id, const char* campo) {
            for (int r = 0; r < a.RecordCount(); ++r)
                if (a.RowValue(r, a.FieldByName("IdMovimOpera").Index()).toInt() == id)
                    return a.RowValue(r, a.FieldByName(campo).Index()).toDouble();
            return -1.0;
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(QString("%1 %2").arg(c.id).arg(c.tecleado).toStdString());
            ASSERT_TRUE(a.Locate("IdMovimOpera", c.id));
            f.GridAbonos->setFocus();
            f.GridAbonos->setCurrentIndex(f.Modelo->index(a.CurrentRow(), 7));
            test::Teclea(c.tecleado);
            Tecla(c.sale);
            QApplication::processEvents();
            EXPECT_DOUBLE_EQ(valor(c.id, "CantidadPagada"), c.pago);
            EXPECT_DOUBLE_EQ(valor(c.id, "RestaPorPagar"), c.resta);
            EXPECT_EQ(test::Foco(), c.foco);
        }
        EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("SubTotal").AsFloat(), 620.5);
        EXPECT_EQ(f.lblTotalAbonos->text(), Moneda(620.5));
        f.edtBuscar->setFocus();   // Esc from the grid only goes back to the search
    };
    script.Modal([&](QDialog& d) {
        teclea(static_cast<TFrmAbonosClientes&>(d));
        return 0;
    });
    EXPECT_FALSE(PideAbonosCliente());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// The money columns show money as the till's currency mask does (a mask
// with its sign and blank, as the general row's decimals make it); the
// payment is typed as a plain number.
TEST_F(AbonosCliente, TheMoneyColumnsShowTheTillsCurrency)
{
    const QString formato = gFormatoMoneda;
    gFormatoMoneda = "$ #,##0.000";
    QStringList vistos;
    QString editado;
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmAbonosClientes&>(d);
        for (int c = 3; c <= 7; ++c)
            vistos << f.Modelo->index(0, c).data().toString().trimmed();
        editado = f.Modelo->index(0, 6).data(Qt::EditRole).toString();
        return 0;
    });
    EXPECT_FALSE(PideAbonosCliente());
    gFormatoMoneda = formato;
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(vistos, (QStringList{"$ 1,000.000", "$ 0.000", "$ 300.000", "$ 700.000", "$ 0.000"}));
    EXPECT_EQ(editado, "700.000");
}

// The search edit and the grid hand the focus to each other by the keys
// given for them; Esc in the search edit leaves.
TEST_F(AbonosCliente, TheSearchEditAndTheGridMoveByKeys)
{
    const struct {
        const char* desde;
        int tecla;
        Qt::KeyboardModifiers mod;
        const char* hacia;
    } casos[] = {
        {"edtBuscar", Qt::Key_Tab, {}, "GridAbonos"},
        {"edtBuscar", Qt::Key_Down, {}, "GridAbonos"},
        {"edtBuscar", Qt::Key_Backtab, Qt::ShiftModifier, "GridAbonos"},
        {"edtBuscar", Qt::Key_Down, Qt::ShiftModifier, "GridAbonos"},
        {"edtBuscar", Qt::Key_Return, {}, "GridAbonos"},
        {"GridAbonos", Qt::Key_Escape, {}, "edtBuscar"},
        {"GridAbonos", Qt::Key_Tab, {}, "edtBuscar"},
        {"GridAbonos", Qt::Key_Backtab, Qt::ShiftModifier, "edtBuscar"},
    };
    bool cerrado = false;
    Script script;
    const auto recorre = [&](QDialog& d) {
        EXPECT_EQ(QApplication::focusWidget(), d.findChild<QWidget*>("edtBuscar"));
        for (const auto& c : casos) {
            SCOPED_TRACE(QString("%1 %2 %3").arg(c.desde).arg(c.tecla).arg(int(c.mod)).toStdString());
            d.findChild<QWidget*>(c.desde)->setFocus(Qt::OtherFocusReason);
            Tecla(c.tecla, c.mod);
            ASSERT_TRUE(d.isVisible());
            EXPECT_EQ(test::Foco(), c.hacia);
        }
        d.findChild<QWidget*>("edtBuscar")->setFocus(Qt::OtherFocusReason);
        Tecla(Qt::Key_Escape);
        cerrado = !d.isVisible();
    };
    script.Modal([&](QDialog& d) {
        recorre(d);
        return 0;
    });
    EXPECT_FALSE(PideAbonosCliente());
    EXPECT_TRUE(cerrado);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

// The pop-up offers "Pagar" (F3) and "RestaPagar" (F7); the search column's
// title is yellow and the other searchable one sky blue, following F2; Enter
// with a text that is no operation's number clears the search edit.
TEST_F(AbonosCliente, PopUpEntriesSearchTitlesAndEnterOnAText)
{
    QStringList entradas, colores;
    QString tras12, trasTexto, trasNumero;
    double pago = -1;
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmAbonosClientes&>(d);
        for (QAction* a : f.actions())
            if (!a->shortcut().isEmpty())
                entradas << a->shortcut().toString() + " " + a->text();
        const auto titulos = [&f] {
            QString r;
            for (int c = 0; c < 2; ++c) {
                const QVariant fondo = f.GridAbonos->model()->headerData(c, Qt::Horizontal, Qt::BackgroundRole);
                r += fondo.isValid() ? qvariant_cast<QBrush>(fondo).color().name() : QStringLiteral("-");
                r += c < 1 ? QStringLiteral(",") : QString();
            }
            return r;
        };
        colores << titulos();
        QTest::keyClick(f.edtBuscar, Qt::Key_F2);
        colores << titulos();
        QTest::keyClick(f.edtBuscar, Qt::Key_F2);
        QTest::keyClicks(f.edtBuscar, "ABC");
        QTest::keyClick(f.edtBuscar, Qt::Key_Return);
        trasTexto = f.edtBuscar->text();
        f.edtBuscar->setFocus();
        QTest::keyClicks(f.edtBuscar, "12");
        QTest::keyClick(f.edtBuscar, Qt::Key_Return);   // no operation 12
        tras12 = f.edtBuscar->text();
        f.edtBuscar->setFocus();
        QTest::keyClicks(f.edtBuscar, "77");
        QTest::keyClick(f.edtBuscar, Qt::Key_Return);
        trasNumero = f.edtBuscar->text();
        EXPECT_EQ(test::Foco(), "GridAbonos");
        QTest::keyClick(f.GridAbonos, Qt::Key_F7);
        pago = venta->DataGridAbonos->FieldByName("CantidadPagada").AsFloat();
        f.edtBuscar->setFocus();
        QTest::keyClick(f.edtBuscar, Qt::Key_Escape);
        return 0;
    });
    EXPECT_FALSE(PideAbonosCliente());
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(entradas, (QStringList{"F3 Pagar", "F7 RestaPagar"}));
    EXPECT_EQ(colores, (QStringList{"#ffff00,#a6caf0", "#a6caf0,#ffff00"}));
    EXPECT_EQ(trasTexto, "");
    EXPECT_EQ(tras12, "");
    EXPECT_EQ(trasNumero, "77");
    EXPECT_DOUBLE_EQ(pago, 700);
}

// A payment charges what is paid on the charges: the lines of a document it
// pays off come in for their promotions, but neither their total, nor the
// document's own end-of-sale discount, nor an end-of-sale promotion change
// the amount the customer hands over.
TEST_F(AbonosCliente, APaymentChargesTheSumOfWhatIsPaidOnTheCharges)
{
    // charge 77 (700 owed) is a sale of 10 × 100.00 less 10 % at its end,
    // 300.00 paid since; charge 78 owes 500.00
    Ejecuta("insert into movimientos_maestro (id_movimiento, sucursal, tipo_opera, num_documento, "
            "cod_movimiento, num_cliente, sucursal_cliente, descuento_fin_venta, total_movimiento) values "
            "(77, '001', 'V', 41, '010', 5, '001', 10, 900)");
    Ejecuta("insert into movimientos_detalle (id_movimiento, sucursal, id_articulo, codigo_articulo, cod_depto, "
            "cantidad, precio, total_neto, codigo_iva) values (77, '001', 1, '1001', '01', -10, 100, 1000, 'A')");
    ASSERT_EQ(test::InsertaFila("clientes_cobrar_maestro", {{"sucursal", "001"},
                                                            {"numero_cliente", 5},
                                                            {"sucursal_cliente", "001"},
                                                            {"id_movim_opera", 78},
                                                            {"estatus", "P"},
                                                            {"importe_cargo", 500},
                                                            {"importe_abonado", 0}}),
              "");
    Ejecuta("delete from promociones_fin_venta");
    struct SinPromocion {
        ~SinPromocion() { test::Exec("delete from promociones_fin_venta"); }
    } sinPromocion;
    ASSERT_EQ(test::InsertaFila("promociones_fin_venta", {{"porcentaje_descuento", 15},
                                                          {"aplicar_con_otras_promociones", "S"},
                                                          {"importe_venta_minimo", 0.01},
                                                          {"importe_venta_maximo", 100000},
                                                          {"fecha_hora_inicio", "2000-01-01 00:00:00"},
                                                          {"fecha_hora_fin", "2099-12-31 23:59:59"}}),
              "");
    const struct {
        const char* caso;
        double sobre78;   // paid on charge 78 besides paying 77 off
        double total;
    } casos[] = {
        {"77 pagado", 0, 700},
        {"77 pagado y parte de 78", 120, 820},
    };
    // a type that takes discounts up to 50 %
    Ejecuta("update movimientos_tipos set maximo_porcentaje_descuento=50 where codigo_movimiento='ABON'");
    ASSERT_TRUE(BuscaTipoMovimiento("ABON"));
    gCalculaTotales = true;   // as the sale window keeps it
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Ejecuta("delete from cortes_detalle");
        Ejecuta("delete from clientes_cobrar_detalle");
        Ejecuta("update clientes_cobrar_maestro set importe_abonado=300, estatus='P' where id_movim_opera=77");
        Ejecuta("update clientes_cobrar_maestro set importe_abonado=0, estatus='P' where id_movim_opera=78");
        double cobrado = -1;
        Script script;
        script.Modal([&](QDialog& d) {
            auto& f = static_cast<TFrmAbonosClientes&>(d);
            data::DataSet& a = *venta->DataGridAbonos;
            EXPECT_TRUE(a.Locate("IdMovimOpera", 77));
            f.RestaPagarClick();
            if (c.sobre78 > 0) {
                EXPECT_TRUE(a.Locate("IdMovimOpera", 78));
                a.Edit();
                a.FieldByName("CantidadPagada").SetAsFloat(c.sobre78);
                f.AceptaAbono();
            }
            script.Modal([&](QDialog& p) {
                auto* fp = qobject_cast<TFrmPagos*>(&p);
                if (!fp)
                    return 0;   // a notice where the payment dialog was due
                cobrado = venta->DataVenta->FieldByName("Total").AsFloat();
                fp->GridPagos->setCurrentIndex(fp->ModeloPagos->index(Fila("EFE"), kColImporte));
                QTest::keyClick(fp->GridPagos, Qt::Key_F7);
                QTest::keyClick(fp->GridPagos, Qt::Key_F3);
                return ui::testing::DialogResult;
            });
            f.PagarClick();
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(PideAbonosCliente()) << script.Report().toStdString();
        EXPECT_DOUBLE_EQ(cobrado, c.total);
        EXPECT_EQ(Posteos(), QStringList({"ABON " + QString::number(c.total, 'f', 2)}));
        // what the charges were paid, the same as what was charged
        EXPECT_DOUBLE_EQ(test::Valor("select -sum(importe_opera) from clientes_cobrar_detalle").toDouble(), c.total);
        venta->LimpiaOperacion();
        FijaEncabezado("Cajero", "03");
        FijaEncabezado("NumeroCliente", 5);
        FijaEncabezado("SucursalCliente", "001");
    }
}
