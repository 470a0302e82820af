// A negative figure typed into a line of the order grid is taken as the
// positive one: the quantity the mode works on (ordered, or received when
// receiving), the free pieces and the cost. The line's total, the order's
// total and taxes, the stored lines, and the stock and movement of a
// receipt all follow the positive figure.
#include <QLineEdit>
#include <QPushButton>

#include "Ventana.h"

namespace {

using test::Num;
using test::Txt;

class Negativos : public test::Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // a cost typed over a line's asks right 410: granted here
        ASSERT_EQ(test::Exec("update fun_funciones set con_clave='N' where id_funcion=410"), "");
    }
};

// Typed over a saved order of 2 pieces of 1001 at 10.00 (IVA 16 %): the
// ordered quantity while editing, the cost and the received and free
// quantities while receiving (all received first by F7), then F10.
TEST_F(Negativos, UnNegativoTecleadoEnLaRejillaSeGuardaPositivo)
{
    gEsFarmacia = true;   // the free pieces' column shows when receiving
    struct Caso {
        QChar modo;
        const char* campo;
        const char* valor;
        const char* renglon;   // ordered|received|free|cost|net|IVA as stored
        double total;          // the order's
        double iva;
    };
    const Caso casos[] = {
        {'E', "Cantidad", "-5", "5|0|0|10|-50.00|-8.00", 50, 8},
        {'R', "Precio", "-12", "2|2|0|12|-24.00|-3.84", 24, 3.84},
        {'R', "CantidadRecibeSurte", "-1", "2|1|0|10|-10.00|-1.60", 10, 1.60},
        {'R', "CantidadSinCargo", "-3", "2|2|3|10|-20.00|-3.20", 20, 3.20},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.valor);
        const int id = PedidoGuardado({{"1001", 2, 10.00}});
        TfrmCapturaPedidos* f = AbrePedido(id, c.modo);
        ASSERT_TRUE(f);
        if (!f->GridPedidos->hasFocus())
            HastaRejilla(f);
        if (c.modo == QLatin1Char('R'))
            Tecla(Qt::Key_F7);
        IrA(f, 0, c.campo);
        Escribe(c.valor);
        Tecla(Qt::Key_Return);
        const data::DataSet& g = *pedidos->DataGridPedido;
        EXPECT_GE(g.FieldByName(c.campo).AsFloat(), 0) << "the grid shows what is stored";
        Tecla(Qt::Key_F10);
        const QString pedido = " where id_pedido=" + QString::number(id);
        EXPECT_EQ(Txt("select concat_ws('|', cantidad_pedida + 0, cantidad_recibe_surte + 0, "
                      "cantidad_sin_cargo + 0, precio + 0, round(total_neto, 2), round(valor_iva, 2)) "
                      "from pedidos_detalle" + pedido),
                  c.renglon);
        EXPECT_DOUBLE_EQ(Num("select total_pedido from pedidos_maestro" + pedido), c.total);
        EXPECT_DOUBLE_EQ(Num("select round(total_iva, 2) from pedidos_maestro" + pedido), c.iva);
        delete f;
        QApplication::processEvents();
    }
}

// A receipt of 2 pieces typed as "-2" and applied by F3 moves the stock by
// 2 and its movement line says 2, as the stored order does.
TEST_F(Negativos, UnaRecepcionTecleadaNegativaMueveLaExistenciaPositiva)
{
    const int id = PedidoGuardado({{"1001", 2, 10.00}});
    TfrmCapturaPedidos* f = AbrePedido(id, 'R');
    ASSERT_TRUE(f);
    IrA(f, 0, "CantidadRecibeSurte");
    Escribe("-2");
    Tecla(Qt::Key_Return);
    ui::testing::Script script;
    script.Modal(6)   // receive it
        .Modal([](QDialog& d) {   // the supplier's invoice
            d.findChild<QLineEdit*>("edtNumFactura")->setText("F-2");
            QPushButton* aceptar = d.findChild<QPushButton*>("BtnAceptar");
            aceptar->setFocus();
            QTest::mouseClick(aceptar, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
    Tecla(Qt::Key_F3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const QString pedido = " from pedidos_maestro where id_pedido=" + QString::number(id);
    EXPECT_EQ(Txt("select estatus" + pedido), "C");
    const QString mov = test::Valor("select id_movimiento" + pedido).toString();
    EXPECT_DOUBLE_EQ(test::Existencia("1001").existencia, 6);
    EXPECT_DOUBLE_EQ(Num("select sum(cantidad) from movimientos_detalle where id_movimiento=" + mov), 2);
    EXPECT_DOUBLE_EQ(Num("select cantidad_recibe_surte from pedidos_detalle where id_pedido=" +
                         QString::number(id)),
                     2);
}

} // namespace
