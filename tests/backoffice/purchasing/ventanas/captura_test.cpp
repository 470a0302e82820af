// The order window by keys: the header check, a new order typed and saved
// under this till's lock, another till's lock, receiving with its
// confirmation, the supplier's invoice and the shortfall, batches, closing.
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include "Ventana.h"
#include "backoffice/purchasing/CvnCapturaLotesRecetas.h"
#include "backoffice/purchasing/CvnCargaPedido.h"
#include "backoffice/purchasing/CvnCuentasPagarInicial.h"
#include "core/util/CvnReloj.h"

namespace {

using test::Num;
using test::Txt;

// --- the header check ---------------------------------------------------------------------

TEST(EncabezadoPedido, PrimerMensajeDeCadaCaso)
{
    struct Caso {
        const char* modo;
        const char* sucursalPedido;
        const char* pide;
        const char* tipo;
        const char* origen;
        const char* destino;
        const char* provedor;
        bool abierto;
        const char* mensaje;
    } casos[] = {
        {"E", "002", "P", "E", "", "", "", true, ""},   // another branch's order passes
        {"N", "001", "S", "E", "", "001", "", true, ""},
        {"N", "001", "S", "E", "002", "001", "", true, "La sucursal origen debe quedar vacía"},
        {"N", "001", "S", "E", "", "002", "P01", true, "La sucursal destino debe ser 001"},
        {"E", "001", "S", "E", "", "002", "P01", false, ""},
        {"N", "001", "P", "E", "", "001", "", true, "Debe elegir un proveedor"},
        {"N", "001", "P", "E", "", "001", "P01", true, ""},
        {"N", "001", "E", "E", "002", "001", "P01", true, "El proveedor debe quedar vacío"},
        {"N", "001", "N", "E", "002", "002", "", true, "Las sucursales deben ser diferentes"},
        {"N", "001", "E", "E", "001", "003", "", true, "La sucursal origen no puede ser 001"},
        {"N", "001", "E", "E", "002", "003", "", true, "La sucursal destino debe ser 001"},
        {"N", "001", "E", "E", "", "001", "", true, "Seleccione la sucursal ORIGEN que envia el pedido"},
        {"N", "001", "N", "E", "", "001", "", true, ""},
        {"N", "001", "E", "S", "002", "003", "", true, "La sucursal origen debe ser 001"},
        {"N", "001", "E", "S", "001", "001", "", true, "Las sucursales deben ser diferentes"},
        {"N", "001", "N", "S", "001", "", "", true, ""},
        {"N", "001", "E", "S", "001", "", "", true, "Seleccione la sucursal DESTINO a donde se envia el pedido"},
        {"N", "001", "E", "S", "001", "002", "", true, ""},
    };
    for (const Caso& c : casos) {
        TEncabezadoPedido e;
        e.modo = QLatin1Char(c.modo[0]);
        e.sucursalPedido = c.sucursalPedido;
        e.estaSucursal = "001";
        e.pideProvedor = c.pide;
        e.tipoMovim = c.tipo;
        e.origen = c.origen;
        e.destino = c.destino;
        e.provedor = c.provedor;
        e.abierto = c.abierto;
        EXPECT_EQ(MensajeIniciarOperacion(e), QString::fromUtf8(c.mensaje))
            << c.modo << " " << c.pide << c.tipo << " " << c.origen << ">" << c.destino;
    }
}

class Captura : public test::Ventana {};

// --- a new order by keys --------------------------------------------------------------------

TEST_F(Captura, NuevoPedidoTecleadoSeGuardaConElCandadoDeEstaCaja)
{
    TfrmCapturaPedidos* f = AbreVentana('N');
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cmbOperacion->currentText().left(4).trimmed(), "080");
    EXPECT_TRUE(f->cmbOperacion->hasFocus());
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(f->cmbProvedor->lineEdit()->hasFocus() || f->cmbProvedor->hasFocus());
    Escribe("PRV01");
    HastaRejilla(f);
    // the scanner's way: the code and Enter, twice; grouping is off
    for (int i = 0; i < 2; ++i) {
        Escribe("1001");
        Tecla(Qt::Key_Return);
    }
    data::DataSet& g = *pedidos->DataGridPedido;
    ASSERT_EQ(g.RecordCount(), 3);   // two lines and the next one, empty
    EXPECT_TRUE(f->mnuGuardar->isEnabled());
    ui::testing::Script script;
    Tecla(Qt::Key_F10);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const int id = pedidos->IdPedidoActual;
    ASSERT_EQ(id, 1);
    const QString pedido = " from pedidos_maestro where sucursal='001' and id_pedido=1";
    EXPECT_EQ(Txt("select estatus" + pedido), "A");
    EXPECT_EQ(Txt("select cod_provedor" + pedido), "PRV01");
    EXPECT_EQ(Num("select caja_pedido" + pedido), -1);
    EXPECT_EQ(Num("select count(*) from pedidos_detalle where id_pedido=1 and cantidad_pedida=1 "
                  "and codigo_articulo='1001'"),
              2);
    EXPECT_FALSE(f->mnuGuardar->isEnabled());
    EXPECT_EQ(f->lblIdPedido->text(), "Id. Pedido 1");
    // Esc back to the header, Esc again closes: the lock goes back to the till
    QPointer<TfrmCapturaPedidos> ventana(f);
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(f->cmbOperacion->hasFocus() || f->cmbOperacion->lineEdit()->hasFocus());
    Tecla(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(!ventana || !ventana->isVisible());
    EXPECT_EQ(Num("select caja_pedido" + pedido), 1);
}

} // namespace
