// The order window by keys: the header check, a new order typed and saved
// under this till's lock, another till's lock, receiving with its
// confirmation, the supplier's invoice and the shortfall, batches, closing.
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

#include "Ventana.h"
#include "support/EditoresAjenos.h"
#include "backoffice/purchasing/CvnCapturaLotesRecetas.h"
#include "backoffice/purchasing/CvnCargaPedido.h"
#include "backoffice/purchasing/CvnCuentasPagarInicial.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "pos/sale/CvnPideComun.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "support/TextosCortados.h"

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

// In the header Enter moves on as Tab does, and Shift with either goes back.
TEST_F(Captura, EnterYTabAvanzanEnLaCabeceraYConShiftRegresan)
{
    TfrmCapturaPedidos* f = AbreVentana('N');
    ASSERT_TRUE(f);
    const auto enProvedor = [f] { return f->cmbProvedor->lineEdit()->hasFocus() || f->cmbProvedor->hasFocus(); };
    ASSERT_TRUE(f->cmbOperacion->hasFocus());
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Tab)}) {
        SCOPED_TRACE(tecla);
        f->cmbOperacion->setFocus();
        ui::testing::Script script;
        Tecla(tecla);
        EXPECT_TRUE(enProvedor());
        if (f->cmbProvedor->currentText().isEmpty())
            Escribe("PRV01");   // an empty supplier is not left
        Tecla(tecla == Qt::Key_Tab ? Qt::Key_Backtab : tecla, Qt::ShiftModifier);
        EXPECT_TRUE(f->cmbOperacion->hasFocus());
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
}

// Under profile 027 with no default receipt operation a new order starts
// with no operation: whatever type the window's last order was, every
// header field opens enabled; the type chosen then decides them.
TEST_F(Captura, LaCabeceraAbreHabilitadaSinHeredarElTipoDelPedidoAnterior)
{
    gCodigoPerfilCliente = "027";
    ASSERT_EQ(test::Exec("update movimientos_tipos set tipo_de_operacion='M' where codigo_movimiento='ENN'"), "");
    ASSERT_EQ(test::Exec("update generales set op_recibe_pedido=''"), "");
    dm->CargaGenerales();
    for (const char* tipo : {"080", "ENN", "SAL"}) {
        SCOPED_TRACE(tipo);
        TfrmCapturaPedidos* f = AbreVentana('N');
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->cmbOperacion->currentText().isEmpty());
        f->cmbOperacion->setEditText(tipo);
        ASSERT_TRUE(f->cmbOperacionExit());
        // the chosen type leaves only some of them open
        EXPECT_FALSE(f->cmbProvedor->isEnabled() && f->cmbSucursalOrigen->isEnabled() &&
                     f->cmbSucursalDestino->isEnabled());
        QPointer<TfrmCapturaPedidos> ventana(f);
        ui::testing::Script script;
        script.Modal(7);   // what was chosen is not kept
        f->close();
        QApplication::processEvents();
        ASSERT_TRUE(!ventana || !ventana->isVisible());

        f = AbreVentana('N');
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->cmbOperacion->currentText().isEmpty());
        for (QWidget* w : std::initializer_list<QWidget*>{f->cmbOperacion, f->cmbProvedor, f->cmbSucursalOrigen,
                                                          f->cmbSucursalDestino, f->edtNumPedido,
                                                          f->MemoObservaciones})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        f->close();
        QApplication::processEvents();
    }
}

// The operation typed or chosen from its list, then Tab: the header follows
// it either way (the list's own focus moves may check the old text first).
TEST_F(Captura, LaOperacionElegidaDeLaListaRigeLaCabeceraComoLaTecleada)
{
    ASSERT_EQ(test::Exec("update movimientos_tipos set pide_provedor='N' where codigo_movimiento='SAL'"), "");
    for (const bool deLaLista : {false, true}) {
        SCOPED_TRACE(deLaLista ? "de la lista" : "tecleada");
        TfrmCapturaPedidos* f = AbreVentana('N');
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->cmbOperacion->hasFocus());
        if (deLaLista) {
            // the list opening and closing ran the check on 080
            ASSERT_TRUE(RevisaPendientesVentana(f));
            const int i = f->cmbOperacion->findText("SAL", Qt::MatchStartsWith);
            ASSERT_GE(i, 0);
            f->cmbOperacion->setCurrentIndex(i);
            emit f->cmbOperacion->activated(i);
        } else {
            f->cmbOperacion->lineEdit()->selectAll();
            Escribe("SAL");
        }
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(pedidos->CodMovimiento, "SAL");
        EXPECT_FALSE(f->cmbSucursalOrigen->isEnabled());
        EXPECT_TRUE(f->cmbSucursalDestino->isEnabled());
        EXPECT_EQ(pedidos->SucursalOrigen, "001");
        ui::testing::Script script;
        script.Modal(7);
        f->close();
        QApplication::processEvents();
    }
}

// A code the header refuses (an operation or a supplier that does not
// exist) stays in its combo as typed, selected, to be mended: closing the
// window then asks, Yes refuses it again and keeps the window and what was
// typed, No closes. It used to be put back to the code before, so a
// closing after the refusal went without a word and the typing was gone.
TEST_F(Captura, UnCodigoRehusadoDelEncabezadoSeQuedaComoSeTecleo)
{
    for (const char* nombre : {"cmbOperacion", "cmbProvedor"}) {
        SCOPED_TRACE(nombre);
        TfrmCapturaPedidos* f = AbreVentana('N');
        ASSERT_TRUE(f);
        auto* combo = f->findChild<QComboBox*>(nombre);
        ASSERT_TRUE(combo);
        if (combo == f->cmbProvedor) {
            f->cmbOperacion->setEditText("080");
            ASSERT_TRUE(f->cmbOperacionExit());
            ASSERT_TRUE(combo->isEnabled());
        }
        combo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        combo->lineEdit()->selectAll();
        Escribe("ZZ99");
        {
            ui::testing::Script script;
            script.Modal(1);   // the refusal
            Tecla(Qt::Key_Tab);
            EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        }
        EXPECT_EQ(combo->currentText(), "ZZ99");
        EXPECT_EQ(combo->lineEdit()->selectedText(), "ZZ99");
        QPointer<TfrmCapturaPedidos> ventana(f);
        {
            ui::testing::Script script;
            script.Modal(6).Modal(1);   // Yes, and the code refused again
            f->close();
            QApplication::processEvents();
            EXPECT_TRUE(script.Done()) << script.Report().toStdString();
            ASSERT_TRUE(ventana && ventana->isVisible());
            EXPECT_EQ(combo->currentText(), "ZZ99");
        }
        ui::testing::Script script;
        script.Modal(7);
        f->close();
        QApplication::processEvents();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(!ventana || !ventana->isVisible());
    }
}

// An article code that does not exist, typed into the new line of a new
// order and not left: closing asks, Yes refuses the code with its message
// and keeps the window with the code in its cell; closing again asks again
// and refuses it again (the save checks every line whose code was
// refused, so F10 too refuses it, naming it, and stores nothing); No
// closes. The code used to be put back (emptied) by the refusal, so the
// second close went without a word and the typing was gone.
TEST_F(Captura, UnCodigoRehusadoDeLaRejillaSeQuedaEnSuCelda)
{
    TfrmCapturaPedidos* f = AbreVentana('N');
    ASSERT_TRUE(f);
    Tecla(Qt::Key_Tab);
    Escribe("PRV01");
    HastaRejilla(f);
    Escribe("7531");
    data::DataSet& g = *pedidos->DataGridPedido;
    const auto codigoEnCelda = [&] {
        const QModelIndex celda = f->GridPedidos->model()->index(g.RecordCount() - 1, f->Columna("Codigo"));
        return celda.data().toString().trimmed();
    };
    const auto avisos = [](const ui::testing::Script& script) {
        QStringList textos;
        for (const ui::testing::Record& r : script.Records())
            textos << r.text.trimmed();
        return textos;
    };
    QPointer<TfrmCapturaPedidos> ventana(f);
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        ui::testing::Script script;
        script.Modal(6).Modal(1);   // Yes, and the code refused
        f->close();
        QApplication::processEvents();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_TRUE(ventana && ventana->isVisible());
        const QStringList textos = avisos(script);
        ASSERT_EQ(textos.size(), 2);
        EXPECT_TRUE(textos[0].contains("Desea guardar los cambios realizados antes de salir ?"))
            << textos[0].toStdString();
        EXPECT_TRUE(textos[1].contains("7531")) << textos[1].toStdString();
        EXPECT_EQ(codigoEnCelda(), "7531");
    }
    {
        ui::testing::Script script;
        script.Modal(1);
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        f->GridPedidos->setFocus();
        QTest::keyClick(Foco() ? Foco() : f->GridPedidos, Qt::Key_F10);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(avisos(script).value(0).contains("7531")) << script.Report().toStdString();
        EXPECT_EQ(codigoEnCelda(), "7531");
    }
    EXPECT_EQ(Num("select count(*) from pedidos_maestro"), 0);
    ui::testing::Script script;
    script.Modal(7);
    f->close();
    QApplication::processEvents();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(!ventana || !ventana->isVisible());
    EXPECT_EQ(Num("select count(*) from pedidos_detalle"), 0);
}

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
    // stored, the order is edited from then on: the title says so
    EXPECT_TRUE(f->windowTitle().startsWith(QString::fromUtf8("Edición de pedido de la Sucursal 001")))
        << f->windowTitle().toStdString();
    // Esc back to the header, Esc again closes: the lock goes back to the till
    QPointer<TfrmCapturaPedidos> ventana(f);
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(f->cmbOperacion->hasFocus() || f->cmbOperacion->lineEdit()->hasFocus());
    Tecla(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(!ventana || !ventana->isVisible());
    EXPECT_EQ(Num("select caja_pedido" + pedido), 1);
}

// The header as the back office opens the window on a 1024x768 screen: the
// chosen supplier's name shows whole, as does every label.
TEST_F(Captura, ElProveedorElegidoSeVeCompleto)
{
    // a supplier of its own: the other tests keep the usual one
    ASSERT_EQ(test::Exec("insert into provedores_maestro (cod_provedor, nombre) "
                         "values ('PRV09', 'DISTRIBUIDORA DEMOSTRACION')"),
              "");
    TfrmMenuCatalogos menu;
    menu.resize(1024, 768);
    menu.show();
    QApplication::processEvents();
    TfrmCapturaPedidos* f = AbreVentana('N');
    ASSERT_TRUE(f);
    ASSERT_TRUE(menu.isAncestorOf(f));
    Tecla(Qt::Key_Tab);
    Escribe("PRV09");
    Tecla(Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(f->cmbProvedor->currentText().contains("DISTRIBUIDORA DEMOSTRACION"))
        << f->cmbProvedor->currentText().toStdString();
    const QStringList cortados = test::TextosCortados(*f, true);
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join('\n').toStdString();
}

// F10 pressed while a cell or a header field still holds what was typed:
// that value is saved, on a new order and on a saved one (where F10 was
// disabled until the field was left, so the key did nothing and said nothing).
TEST_F(Captura, F10GuardaLoTecleadoEnLaCeldaAbierta)
{
    TfrmCapturaPedidos* f = AbreVentana('N');
    ASSERT_TRUE(f);
    Tecla(Qt::Key_Tab);
    Escribe("PRV01");
    HastaRejilla(f);
    Escribe("1001");
    Tecla(Qt::Key_Return);
    const QString linea = "select cantidad_pedida from pedidos_detalle where id_pedido=1 and "
                          "codigo_articulo='1001'";
    for (const char* cantidad : {"5", "7"}) {
        SCOPED_TRACE(cantidad);
        // back to the line and across to its ordered quantity
        Tecla(Qt::Key_Up);
        while (f->CampoColumna(f->GridPedidos->currentIndex().column()) != QLatin1String("Cantidad") &&
               f->GridPedidos->currentIndex().column() < f->GridPedidos->model()->columnCount() - 1)
            Tecla(Qt::Key_Right);
        ASSERT_EQ(f->CampoColumna(f->GridPedidos->currentIndex().column()), "Cantidad");
        Escribe(cantidad);
        ASSERT_NE(Foco(), f->GridPedidos);   // the cell's editor holds the typing
        ui::testing::Script script;
        Tecla(Qt::Key_F10);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(pedidos->IdPedidoActual, 1);
        EXPECT_EQ(Num(linea), QString(cantidad).toDouble());
        EXPECT_FALSE(f->mnuGuardar->isEnabled());
    }
    // a code typed on the next line and F10: the line is stored, ordered once
    Tecla(Qt::Key_Down);
    while (f->GridPedidos->currentIndex().column() > 0)
        Tecla(Qt::Key_Left);
    Escribe("A100");
    ui::testing::Script script;
    Tecla(Qt::Key_F10);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Num("select cantidad_pedida from pedidos_detalle where id_pedido=1 and "
                  "codigo_articulo='A100'"),
              1);
    // the same in a header field: a note typed, F10 without leaving it
    Tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Foco(), f->MemoObservaciones);
    Escribe("URGENTE");
    ui::testing::Script nota;
    Tecla(Qt::Key_F10);
    EXPECT_TRUE(nota.Done()) << nota.Report().toStdString();
    EXPECT_EQ(Txt("select observaciones_pedido from pedidos_maestro where id_pedido=1"), "URGENTE");
}

// The cost typed into a line is read as a shop in Mexico writes it: a comma
// groups thousands ("1,250" is 1,250.00) and any other comma is refused with
// "Valor numerico invalido", the cell open again on what was typed and the
// cost as it was. The grid is never handed an editor it has already let go.
TEST_F(Captura, ElCostoTecleadoSeLeeComoSeEscribeEnMexico)
{
    test::EditoresAjenos editores;
    // the cost column shows while an order is typed, and a changed cost is this user's to give
    ASSERT_EQ(test::Exec("update generales set muestra_costos_pedido_elabora='S'"), "");
    ASSERT_EQ(test::SiembraFuncion(410, "Cambia costo", true, false), "");
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='N' where id_funcion=410"), "");
    dm->CargaGenerales();
    TfrmCapturaPedidos* f = AbreVentana('N');
    ASSERT_TRUE(f);
    Tecla(Qt::Key_Tab);
    Escribe("PRV01");
    HastaRejilla(f);
    Escribe("1001");
    Tecla(Qt::Key_Return);
    QTableView* rejilla = f->GridPedidos;
    ASSERT_FALSE(rejilla->isColumnHidden(f->Columna("Precio")));
    const auto campo = [&] { return f->CampoColumna(rejilla->currentIndex().column()); };
    // by keys to the cost of the first line, each key given a bounded number of tries
    const auto alCosto = [&] {
        for (int i = 0; i < 5 && rejilla->currentIndex().row() > 0; ++i) {
            ASSERT_EQ(Foco(), rejilla);
            Tecla(Qt::Key_Up);
        }
        for (int i = 0; i < 10 && campo() != QLatin1String("Precio"); ++i) {
            ASSERT_EQ(Foco(), rejilla);
            Tecla(rejilla->currentIndex().column() < f->Columna("Precio") ? Qt::Key_Right : Qt::Key_Left);
        }
        ASSERT_EQ(rejilla->currentIndex().row(), 0);
        ASSERT_EQ(campo(), "Precio");
        ASSERT_EQ(Foco(), rejilla);
    };
    data::DataSet& g = *pedidos->DataGridPedido;
    const auto costo = [&] { return g.RowValue(0, g.FieldByName("Precio").Index()).toDouble(); };
    struct Caso {
        const char* tecleado;
        double leido;   // < 0: refused, the cost stays
    } casos[] = {{"1,250", 1250}, {"1,250.50", 1250.5}, {"12,5", -1}, {"0,755", -1}, {"1e3", -1}};
    double antes = costo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        ASSERT_NO_FATAL_FAILURE(alCosto());
        ui::testing::Script script;
        Escribe(c.tecleado);
        ASSERT_NE(Foco(), rejilla);   // the cell's editor holds the typing
        Tecla(Qt::Key_Return);
        if (c.leido >= 0) {
            QTest::qWait(50);
            EXPECT_TRUE(script.Done()) << script.Report().toStdString();
            EXPECT_DOUBLE_EQ(costo(), c.leido);
            antes = costo();
            continue;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !script.Records().isEmpty(); }, 2000));
        EXPECT_EQ(script.Texts(), QStringList{"Valor numerico invalido en Costo"});
        QTest::qWait(50);
        auto* editor = qobject_cast<QLineEdit*>(Foco());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), c.tecleado);
        EXPECT_EQ(rejilla->currentIndex().row(), 0);
        EXPECT_EQ(campo(), "Precio");
        EXPECT_DOUBLE_EQ(costo(), antes);
        // the refused text rubbed out and the cost typed as it stood
        for (int i = 0; i < 20 && !editor->text().isEmpty(); ++i)
            Tecla(Qt::Key_Backspace);
        ASSERT_TRUE(editor->text().isEmpty());
        Escribe(QString::number(antes, 'f', 2));
        Tecla(Qt::Key_Return);
        QTest::qWait(50);
        EXPECT_EQ(script.Texts(), QStringList{"Valor numerico invalido en Costo"});
        EXPECT_EQ(Foco(), rejilla);
        EXPECT_DOUBLE_EQ(costo(), antes);
    }
    // what the cell shows is what is stored
    EXPECT_EQ(rejilla->model()->index(0, f->Columna("Precio")).data().toString(), "1,250.50");
    ui::testing::Script script;
    Tecla(Qt::Key_F10);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(Num("select precio from pedidos_detalle where id_pedido=1 and codigo_articulo='1001'"), 1250.5);
}

// A refused cost, then Esc (the header's, which checks the cell again): each
// notice's box takes the activation as a real one does, so the cell opens
// again while the window is not active and its editor, not the grid, gets
// the focus back. A cost typed there is still checked on its own line
// before F10 stores it: the right to change a cost is asked and, refused,
// the line keeps its cost; the order's total is its lines' cost times
// quantity.
TEST_F(Captura, UnCostoTecleadoEnLaCeldaReabiertaSeRevisaAntesDeGuardar)
{
    ASSERT_EQ(test::Exec("update generales set muestra_costos_pedido_elabora='S'"), "");
    ASSERT_EQ(test::SiembraFuncion(410, "Cambia costo", false, false), "");
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S' where id_funcion=410"), "");
    dm->CargaGenerales();
    // granted in an earlier order of the session: not in this one
    pedidos->CostoAutorizado = true;
    TfrmCapturaPedidos* f = AbreVentana('N');
    ASSERT_TRUE(f);
    Tecla(Qt::Key_Tab);
    Escribe("PRV01");
    HastaRejilla(f);
    Escribe("1001");
    Tecla(Qt::Key_Return);
    QTableView* rejilla = f->GridPedidos;
    data::DataSet& g = *pedidos->DataGridPedido;
    Tecla(Qt::Key_Up);
    for (int i = 0; i < 10 && f->CampoColumna(rejilla->currentIndex().column()) != QLatin1String("Precio"); ++i)
        Tecla(Qt::Key_Right);
    ASSERT_EQ(f->CampoColumna(rejilla->currentIndex().column()), "Precio");
    {
        ui::testing::Script script;
        Escribe("1,250");
        Tecla(Qt::Key_Return);
        QTest::qWait(50);
        ASSERT_TRUE(script.Done()) << script.Report().toStdString();
    }
    Tecla(Qt::Key_Up);
    ASSERT_EQ(rejilla->currentIndex().row(), 0);
    QWidget caja;
    const auto reactiva = [&] {
        caja.hide();
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
    };
    ui::testing::Script script;
    script.Modal(QDialog::Rejected);   // the right to change the cost, refused
    script.WhileShown([&](const ui::testing::Record& r) {
        if (r.kind != ui::testing::Kind::Message)
            return;
        caja.show();
        QApplication::setActiveWindow(&caja);
        QApplication::processEvents();
    });
    Escribe("12,5");
    Tecla(Qt::Key_Return);
    QTest::qWait(50);
    reactiva();
    Tecla(Qt::Key_Escape);
    QTest::qWait(50);
    reactiva();
    EXPECT_EQ(script.Texts(), QStringList(2, "Valor numerico invalido en Costo"));
    auto* editor = qobject_cast<QLineEdit*>(Foco());
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->text(), "12,5");
    for (int i = 0; i < 10 && !editor->text().isEmpty(); ++i)
        Tecla(Qt::Key_Backspace);
    Escribe("5");
    Tecla(Qt::Key_F10);
    QTest::qWait(50);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(script.Records(ui::testing::Kind::Modal).size(), 1);
    EXPECT_TRUE(script.Records(ui::testing::Kind::Modal)[0].text.contains("(410)"));
    EXPECT_DOUBLE_EQ(g.RowValue(0, g.FieldByName("Precio").Index()).toDouble(), 1250);
    EXPECT_EQ(Num("select count(*) from pedidos_detalle where precio=5"), 0);
    // stored as the line now stands
    ui::testing::Script guarda;
    reactiva();
    ASSERT_TRUE(Foco());
    Tecla(Qt::Key_F10);
    EXPECT_TRUE(guarda.Done()) << guarda.Report().toStdString();
    EXPECT_EQ(Num("select precio from pedidos_detalle where id_pedido=1 and codigo_articulo='1001'"), 1250);
    EXPECT_EQ(Num("select total_pedido from pedidos_maestro where id_pedido=1"),
              Num("select sum(precio*cantidad_pedida) from pedidos_detalle where id_pedido=1"));
}

} // namespace

namespace {

// --- another till's lock ---------------------------------------------------------------------

TEST_F(Captura, PedidoDeOtraCajaSoloConDerecho411YSinGuardarEncima)
{
    Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 5), QTime(9, 30)); };
    const int id = PedidoGuardado({{"A100", 2, 10.00}});
    ASSERT_EQ(test::Exec("update pedidos_maestro set caja_pedido=-2"), "");
    const QString pedido = " from pedidos_maestro where sucursal='001' and id_pedido=" + QString::number(id);
    TFrmBuscaPedidos b;
    b.show();
    QApplication::setActiveWindow(&b);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
    ASSERT_EQ(pedidos->DataPedidoMaestro->RecordCount(), 1) << b.SentenciaPedidos().toStdString();
    {
        // 411 asks for a password and nobody gives it: nothing opens
        ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S' where id_funcion=411"), "");
        ui::testing::Script script;
        script.Modal(1).Modal(0);
        b.EditarClick();
        EXPECT_TRUE(script.Texts().join("|").contains(
            QString::fromUtf8("La caja 2 está editando el pedido 1")))
            << script.Report().toStdString();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<TfrmCapturaPedidos*>(w) && w->isVisible());
    }
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='N' where id_funcion=411"), "");
    ui::testing::Script aviso;
    aviso.Modal(1);
    b.EditarClick();
    TfrmCapturaPedidos* f = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<TfrmCapturaPedidos*>(w); c && c->isVisible())
            f = c;
    ASSERT_TRUE(f);
    EXPECT_EQ(Num("select caja_pedido" + pedido), -2);
    // a change and F10: the holder's order is not overwritten
    QApplication::setActiveWindow(f);
    f->MemoObservaciones->setFocus();
    Escribe("X");
    Tecla(Qt::Key_Tab);
    const QString antes = test::Txt("select observaciones_pedido" + pedido) + "|" +
                          QString::number(Num("select count(*) from pedidos_detalle"));
    ASSERT_TRUE(f->mnuGuardar->isEnabled());
    ui::testing::Script script;
    script.Modal(1);
    f->mnuGuardar->trigger();
    EXPECT_TRUE(script.Texts().join("|").contains(
        QString::fromUtf8("La caja 2 está editando el pedido 1")))
        << script.Report().toStdString();
    EXPECT_EQ(test::Txt("select observaciones_pedido" + pedido) + "|" +
                  QString::number(Num("select count(*) from pedidos_detalle")),
              antes);
    EXPECT_EQ(Num("select caja_pedido" + pedido), -2);
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    script.Modal(7);   // leaving without saving
    f->close();
    EXPECT_EQ(Num("select caja_pedido" + pedido), -2);
}

// --- receiving ------------------------------------------------------------------------------------

TEST_F(Captura, RecibirConfirmaPideFacturaYGeneraElFaltante)
{
    Reloj.Ahora = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30)); };
    const int id = PedidoGuardado({{"1001", 5, 10.00}, {"A100", 3, 20.00}});
    TfrmCapturaPedidos* f = AbrePedido(id, 'R');
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Recepción de pedido de la Sucursal 001 CENTRO"));
    EXPECT_TRUE(f->GridPedidos->hasFocus());
    ASSERT_EQ(pedidos->DataGridPedido->RecordCount(), 2);
    EXPECT_TRUE(f->mnuAfectar->isEnabled());
    Tecla(Qt::Key_F7);
    data::DataSet& g = *pedidos->DataGridPedido;
    g.First();
    EXPECT_DOUBLE_EQ(g.FieldByName("CantidadRecibeSurte").AsFloat(), 5);
    // 6 of the first (excess) and 1 of the second (short), typed in the grid
    g.First();
    f->GridPedidos->setCurrentIndex(f->GridPedidos->model()->index(0, f->Columna("CantidadRecibeSurte")));
    Escribe("6");
    Tecla(Qt::Key_Down);
    f->GridPedidos->setCurrentIndex(f->GridPedidos->model()->index(1, f->Columna("CantidadRecibeSurte")));
    Escribe("1");
    Tecla(Qt::Key_Up);
    ui::testing::Script script;
    double propuesto = 0;
    QDate vence, factura;
    script.Modal(6)
        .Modal([&](QDialog& d) {
            propuesto = LeeImporteCapturado(d.findChild<QLineEdit*>("edtImpfactura")->text()).value_or(-1);
            EXPECT_EQ(d.findChild<QLineEdit*>("edtImpfactura")->text(), "89.60");   // with the money mask
            vence = d.findChild<QDateEdit*>("dtpFechaVence")->date();
            factura = d.findChild<QDateEdit*>("DTPFechaFactura")->date();
            d.findChild<QLineEdit*>("edtNumFactura")->setText("FAC-7");
            QPushButton* aceptar = d.findChild<QPushButton*>("BtnAceptar");
            aceptar->setFocus();
            QTest::mouseClick(aceptar, Qt::LeftButton);
            return ui::testing::DialogResult;
        })
        .Modal(6);
    Tecla(Qt::Key_F3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const QList<ui::testing::Record> r = script.Records();
    ASSERT_GE(r.size(), 3);
    EXPECT_EQ(r[0].text, QString::fromUtf8("Hay excedentes y faltantes  en este pedido. Desea Recibir así ?"));
    EXPECT_EQ(r[2].text, "Desea generar un nuevo pedido por el faltante ?");
    // 6 x 10 + 1 x 20 = 80, IVA of 1001 (16 %) 9.60; costs carry no tax
    EXPECT_DOUBLE_EQ(propuesto, 89.60);
    EXPECT_EQ(factura.daysTo(vence), 30);
    const QString pedido = " from pedidos_maestro where sucursal='001' and id_pedido=" + QString::number(id);
    EXPECT_EQ(Txt("select estatus" + pedido), "C");
    const int mov = test::Valor("select id_movimiento" + pedido).toInt();
    EXPECT_GT(mov, 0);
    EXPECT_DOUBLE_EQ(test::Existencia("1001").existencia, 10);
    EXPECT_DOUBLE_EQ(test::Existencia("A100").existencia, 6);
    const QString pagar = " from pedidos_por_pagar where id_pedido=" + QString::number(id);
    EXPECT_EQ(Txt("select estatus" + pagar), "A");
    EXPECT_EQ(Txt("select num_factura" + pagar), "FAC-7");
    EXPECT_DOUBLE_EQ(Num("select total_pagado" + pagar), 0);
    EXPECT_DOUBLE_EQ(Num("select total_factura" + pagar), 89.60);
    // the shortfall: an open order of the 2 pieces of A100 missing
    EXPECT_EQ(Txt("select estatus from pedidos_maestro where id_pedido_origen=" + QString::number(id)), "A");
    EXPECT_DOUBLE_EQ(Num("select sum(cantidad_pedida) from pedidos_detalle where id_pedido=" +
                         QString::number(id + 1)),
                     2);
    // the window shows the closed order again, as stored
    EXPECT_EQ(pedidos->EstatusPedido, "C");
    EXPECT_EQ(g.RecordCount(), 2);
    EXPECT_TRUE(f->lblEstatus->text().startsWith("Cerrado"));
}

TEST_F(Captura, ConfirmacionSegunLoRecibido)
{
    struct Caso {
        double recibe1, recibe2;
        const char* pregunta;
    } casos[] = {
        {5, 3, "Desea Recibir este pedido actualizando el inventario ?"},
        {6, 3, "Hay excedentes en este pedido. Desea Recibir así ?"},
        {5, 2, "Hay faltantes  en este pedido. Desea Recibir así ?"},
        {0, 0, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.recibe1);
        test::ReiniciaPedidos();
        const int id = PedidoGuardado({{"1001", 5, 10.00}, {"A100", 3, 20.00}});
        TfrmCapturaPedidos* f = AbrePedido(id, 'R');
        ASSERT_TRUE(f);
        data::DataSet& g = *pedidos->DataGridPedido;
        int i = 0;
        for (g.First(); !g.Eof(); g.Next(), ++i) {
            g.Edit();
            g.FieldByName("CantidadRecibeSurte").SetAsFloat(i == 0 ? c.recibe1 : c.recibe2);
            g.Post();
        }
        ui::testing::Script script;
        script.Modal(c.pregunta ? 7 : 1);
        bool faltante = false;
        EXPECT_FALSE(f->ConfirmaAfectacion(faltante));
        EXPECT_EQ(script.Texts().value(0),
                  c.pregunta ? QString::fromUtf8(c.pregunta)
                             : QStringLiteral("No hay cantidades recibidas capturadas"));
        EXPECT_EQ(Txt("select estatus from pedidos_maestro where id_pedido=" + QString::number(id)), "A");
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        delete f;
    }
}

// --- closing ----------------------------------------------------------------------------------------

TEST_F(Captura, CerrarConGuardadoFallidoNoCierraYConNoDejaLoGuardado)
{
    // an order with a matrix line whose cells were received short
    Nuevo("080", "PRV01");
    pedidos->SucursalDestino = "001";
    ASSERT_TRUE(RenglonMatriz("A200", 7, 5, 0, 6.00));
    Celda(7, "A200", "AZU", "", 2, 0);
    Celda(7, "A200", "ROJ", "", 3, 0);
    ASSERT_TRUE(Guarda());
    Cierra();
    const int id = pedidos->IdPedidoActual;
    data::Connection con;
    ASSERT_TRUE(con.Open(data::Kind::MySql, test::ConnectionText(), test::DatabaseName()));
    auto foto = [&] {
        return test::TableSnapshot(con.Database(), {"pedidos_maestro", "pedidos_detalle",
                                                    "pedidos_atributos", "articulos_existencias"});
    };
    TfrmCapturaPedidos* f = AbrePedido(id, 'R');
    ASSERT_TRUE(f);
    const QString inicio = foto();
    // F7 receives every cell (the matrix it opens left as it came), in memory only
    {
        ui::testing::Script script;
        script.Modal(0);
        Tecla(Qt::Key_F7);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(Num("select sum(cantidad_recibe_surte) from pedidos_atributos"), 0);
    ASSERT_TRUE(f->mnuGuardar->isEnabled());
    QPointer<TfrmCapturaPedidos> ventana(f);
    {
        // Yes, and the save fails: the window stays with what was received
        data::SetStatementFault([](data::Connection&, const QString& sql) {
            return sql.contains("insert INTO pedidos_detalle") ? QStringLiteral("falla inyectada")
                                                               : QString();
        });
        const auto reporte = ui::testing::SetFailureReporter([](const QString&) {});
        ui::testing::Script script;
        script.Modal(6).Modal(1);
        f->close();
        data::SetStatementFault({});
        ui::testing::SetFailureReporter(reporte);
        ASSERT_TRUE(ventana);
        EXPECT_TRUE(ventana->isVisible());
        const data::DataSet& g = *pedidos->DataGridPedido;
        EXPECT_GT(g.FieldByName("CantidadRecibeSurte").AsFloat(), 0);
        EXPECT_DOUBLE_EQ(g.FieldByName("CantidadRecibeSurte").AsFloat(),
                         g.FieldByName("Cantidad").AsFloat());
    }
    EXPECT_EQ(Num("select caja_pedido from pedidos_maestro where id_pedido=" + QString::number(id)), -1);
    // No: the order and its cells as stored, the lock given back
    ui::testing::Script script;
    script.Modal(7);
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->close();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(test::Exec("update pedidos_maestro set caja_pedido=-1"), "");
    EXPECT_EQ(foto(), inicio);
    delete f;
}

// Remarks typed into an open order and not left: the window asks before it
// closes, however it is closed (its frame's button, Ctrl+F4, its own close,
// the program's exit); Yes stores them, No leaves the order as it was (they
// went without a word).
TEST_F(Captura, LasObservacionesSinDejarSePreguntanComoSeaQueSeCierre)
{
    const int id = PedidoGuardado({{"1001", 3, 10.0}});
    const QString observaciones =
        "select observaciones_pedido from pedidos_maestro where id_pedido=" + QString::number(id);
    TfrmMenuCatalogos menu;
    menu.resize(1024, 768);
    struct Caso {
        const char* via;
        std::function<void(TfrmCapturaPedidos&)> cierra;
        bool si;
    };
    const std::vector<Caso> casos{
        {"el botón del marco", [](TfrmCapturaPedidos& f) { qobject_cast<QMdiSubWindow*>(f.parentWidget())->close(); },
         true},
        {"Ctrl+F4", [](TfrmCapturaPedidos&) { Tecla(Qt::Key_F4, Qt::ControlModifier); }, true},
        {"su cierre", [](TfrmCapturaPedidos& f) { f.close(); }, false},
        {"la salida del programa", [&menu](TfrmCapturaPedidos&) { menu.close(); }, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.via);
        ASSERT_EQ(test::Exec("update pedidos_maestro set observaciones_pedido='', caja_pedido=0"), "");
        menu.show();
        QApplication::processEvents();
        QPointer<TfrmCapturaPedidos> f = AbrePedido(id, 'E');
        ASSERT_TRUE(f);
        ASSERT_TRUE(menu.isAncestorOf(f));
        f->MemoObservaciones->setFocus(Qt::TabFocusReason);
        Escribe("ENTREGAR EN ANDEN 2");
        ui::testing::Script script;
        script.Modal(c.si ? 6 : 7);
        c.cierra(*f);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records()[0].text, "Desea guardar los cambios realizados antes de salir ?");
        EXPECT_TRUE(!f || !f->isVisible());
        EXPECT_EQ(Txt(observaciones), c.si ? "ENTREGAR EN ANDEN 2" : "");
    }
}

// Receiving everything (F7) asks the sizes of a matrix line: the matrix
// opens to capture what arrived (starting at what was ordered, the order
// beside it), and what is typed there becomes the line's cells and its
// received pieces (ROJ comes in packs of 12).
TEST_F(Captura, F7PreguntaLoRecibidoDeCadaCeldaDeLaMatriz)
{
    Nuevo("080", "PRV01");
    pedidos->SucursalDestino = "001";
    ASSERT_TRUE(RenglonMatriz("A200", 7, 5, 0, 6.00));
    Celda(7, "A200", "AZU", "", 2, 0);
    Celda(7, "A200", "ROJ", "", 3, 0);
    ASSERT_TRUE(Guarda());
    Cierra();
    TfrmCapturaPedidos* f = AbrePedido(pedidos->IdPedidoActual, 'R');
    ASSERT_TRUE(f);
    QStringList titulos, celdas;
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        for (const QGroupBox* g : d.findChildren<QGroupBox*>())
            titulos << g->title();
        auto* rejilla = d.findChild<QTableView*>("GridCaptura");
        const QAbstractItemModel* m = rejilla->model();
        for (int c = 1; c < m->columnCount() - 1; ++c)
            celdas << m->headerData(c, Qt::Horizontal).toString() + "=" + m->index(0, c).data().toString();
        // AZU as it came, ROJ short: one pack
        rejilla->setFocus();
        QTest::keyClick(rejilla, Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        QTest::keyClick(rejilla, Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    Tecla(Qt::Key_F7);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(titulos, (QStringList{"Captura cantidades a RECIBIR de ARTICULO A200",
                                    "Consulta cantidades PEDIDAS de ARTICULO A200"}));
    EXPECT_EQ(celdas, (QStringList{"AZU=2", "ROJ=3"}));
    const data::DataSet& a = *pedidos->DataAtributosPedido;
    QStringList recibidas;
    for (int i = 0; i < a.RecordCount(); ++i)
        recibidas << a.RowValue(i, a.FieldByName("cod_atributo1").Index()).toString().trimmed() + "=" +
                         QString::number(a.RowValue(i, a.FieldByName("cantidad_recibe_surte").Index()).toDouble());
    recibidas.sort();
    EXPECT_EQ(recibidas, (QStringList{"AZU=2", "ROJ=1"}));
    data::DataSet& g = *pedidos->DataGridPedido;
    ASSERT_TRUE(g.Locate("Codigo", "A200"));
    EXPECT_DOUBLE_EQ(g.FieldByName("CantidadRecibeSurte").AsFloat(), 14);
    EXPECT_TRUE(f->mnuGuardar->isEnabled());
}

TEST_F(Captura, CapturaF5CambiaLosRenglonesEnMemoriaYLaGuardaF10)
{
    ASSERT_EQ(test::Exec("update movimientos_tipos set pide_codigo_barras='' where codigo_movimiento='080'"), "");
    Nuevo("080", "PRV01");
    pedidos->SucursalDestino = "001";
    ASSERT_TRUE(Renglon("1001", 5, 10.00, 0));
    ASSERT_TRUE(RenglonMatriz("A200", 7, 5, 0, 6.00));
    Celda(7, "A200", "AZU", "", 2, 0);
    Celda(7, "A200", "ROJ", "", 3, 0);
    ASSERT_TRUE(Guarda());
    Cierra();
    const int id = pedidos->IdPedidoActual;
    TfrmCapturaPedidos* f = AbrePedido(id, 'R');
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->GridPedidos->hasFocus());
    ASSERT_TRUE(f->mnuCaptura->isEnabled());
    // two scans of 1001 and one of a cell of the matrix line, then F10 in the capture
    ui::testing::Script script;
    script.Modal([](QDialog& d) {
        auto* lista = d.findChild<QTableView*>("GridEntrega");
        for (const char* codigo : {"1001", "1001", "A200-ROJ"}) {
            lista->setFocus();
            QTest::keyClick(lista, codigo[0]);
            QTest::keyClicks(QApplication::focusWidget(), QString(codigo).mid(1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QTest::keyClick(lista, Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    Tecla(Qt::Key_F5);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    data::DataSet& g = *pedidos->DataGridPedido;
    ASSERT_TRUE(g.Locate("Codigo", "1001"));
    EXPECT_DOUBLE_EQ(g.FieldByName("CantidadRecibeSurte").AsFloat(), 2);
    ASSERT_TRUE(g.Locate("Codigo", "A200"));
    EXPECT_DOUBLE_EQ(g.FieldByName("CantidadRecibeSurte").AsFloat(), 1);
    // nothing stored before the save
    const QString donde = " where id_pedido=" + QString::number(id);
    EXPECT_DOUBLE_EQ(Num("select sum(cantidad_recibe_surte) from pedidos_detalle" + donde), 0);
    EXPECT_DOUBLE_EQ(Num("select sum(cantidad_recibe_surte) from pedidos_atributos" + donde), 0);
    ASSERT_TRUE(f->mnuGuardar->isEnabled());
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->GridPedidos->setFocus();
    Tecla(Qt::Key_F10);
    EXPECT_DOUBLE_EQ(Num("select cantidad_recibe_surte from pedidos_detalle" + donde +
                         " and codigo_articulo='1001'"),
                     2);
    EXPECT_DOUBLE_EQ(Num("select cantidad_recibe_surte from pedidos_atributos" + donde +
                         " and cod_atributo1='ROJ'"),
                     1);
    EXPECT_DOUBLE_EQ(Num("select sum(cantidad_recibe_surte) from pedidos_atributos" + donde), 1);
}

TEST_F(Captura, F6AbreLaSugerenciaSobreElPedido)
{
    const int id = PedidoGuardado({{"1001", 5, 10.00}});
    TfrmCapturaPedidos* f = AbrePedido(id, 'E');
    ASSERT_TRUE(f);
    HastaRejilla(f);
    ASSERT_TRUE(f->mnuSugiere->isEnabled());
    QString titulo;
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        titulo = d.windowTitle();
        return int(QDialog::Rejected);
    });
    Tecla(Qt::Key_F6);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(titulo, "Opciones para sugerir nuevo pedido a PRV01  PROVEEDOR UNO");
    EXPECT_EQ(pedidos->DataGridPedido->RecordCount(), 1);   // cancelled: the order as it was
}

// The ordered quantity typed on a line above the empty one, the cost column
// shown (not typed: the demo's settings), Enter: the cursor goes to the next
// line's code, where typing goes (it formerly went to that line's
// "C.Pedida", which takes nothing before a code).
TEST_F(Captura, EnterEnCPedidaLlevaAlCodigoDelSiguienteRenglon)
{
    ASSERT_EQ(test::Exec("update generales set muestra_costos_pedido_elabora=''"), "");
    dm->CargaGenerales();
    TfrmCapturaPedidos* f = AbreVentana('N');
    ASSERT_TRUE(f);
    ASSERT_FALSE(f->GridPedidos->isColumnHidden(f->Columna("Precio")));
    Tecla(Qt::Key_Tab);
    Escribe("PRV01");
    HastaRejilla(f);
    Escribe("1001");
    Tecla(Qt::Key_Return);   // ordered once, on to the next line's code
    data::DataSet& g = *pedidos->DataGridPedido;
    ASSERT_EQ(g.RecordCount(), 2);
    Tecla(Qt::Key_Up);
    while (f->CampoColumna(f->GridPedidos->currentIndex().column()) != QLatin1String("Cantidad"))
        Tecla(Qt::Key_Right);
    Escribe("10");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(f->GridPedidos->currentIndex().row(), 1);
    EXPECT_EQ(f->CampoColumna(f->GridPedidos->currentIndex().column()), "Codigo");
    g.SetRecNo(1);
    EXPECT_EQ(g.FieldByName("Cantidad").AsFloat(), 10);
}

// The lines the suggestion appends take the place of the empty line left
// for the next code (formerly they came after it, an empty line between).
TEST_F(Captura, F6PoneLoSugeridoEnLugarDelRenglonVacio)
{
    TfrmCapturaPedidos* f = AbreVentana('N');
    ASSERT_TRUE(f);
    Tecla(Qt::Key_Tab);
    Escribe("PRV01");
    HastaRejilla(f);
    Escribe("1001");
    Tecla(Qt::Key_Return);
    data::DataSet& g = *pedidos->DataGridPedido;
    ASSERT_EQ(g.RecordCount(), 2);   // the line and the next one, empty
    ui::testing::Script script;
    script.Modal([&](QDialog& d) {
        // as the suggestion appends a line of its own
        pedidos->NuevoRenglonPedido();
        g.FieldByName("Codigo").SetAsString("1001");
        g.FieldByName("Cantidad").SetAsFloat(3);
        g.Post();
        EXPECT_TRUE(pedidos->ValidaRenglonPedido(false, false, false, 0));
        d.setResult(QDialog::Accepted);
        d.hide();
        return ui::testing::DialogResult;
    });
    Tecla(Qt::Key_F6);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    QStringList lineas;
    for (int i = 1; i <= g.RecordCount(); ++i) {
        g.SetRecNo(i);
        lineas << g.FieldByName("Codigo").AsString().trimmed() + "x" +
                      QString::number(g.FieldByName("Cantidad").AsFloat());
    }
    EXPECT_EQ(lineas.join(' '), "1001x1 1001x3");
    EXPECT_EQ(f->GridPedidos->currentIndex().row(), 1);
}

// --- loading ----------------------------------------------------------------------------------------

TEST_F(Captura, CargaDeUnPedidoConTipoDeCambioCero)
{
    const int id = PedidoGuardado({{"A100", 2, 12.50}});
    ASSERT_EQ(test::Exec("update pedidos_maestro set tipo_cambio=0"), "");
    QString error;
    ASSERT_TRUE(pedidos->LocalizaPedidoMaestro(id, "001", error));
    ASSERT_TRUE(CargaPedidoEnRejilla(*pedidos, id, "001", 0));
    data::DataSet& g = *pedidos->DataGridPedido;
    ASSERT_EQ(g.RecordCount(), 1);
    g.First();
    EXPECT_DOUBLE_EQ(g.FieldByName("Precio").AsFloat(), 12.50);
    EXPECT_DOUBLE_EQ(pedidos->DataPedido->FieldByName("SubTotal").AsFloat(), 25.00);
    EXPECT_FALSE(pedidos->RenglonModificado);
}

} // namespace

namespace {

// --- batches of a pharmacy ---------------------------------------------------------------------

TEST_F(Captura, LotesDeLosRenglonesControladosAlRecibir)
{
    Reloj.Ahora = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30)); };
    gEsFarmacia = true;
    gCodigoPerfilCliente = "027";
    ASSERT_EQ(test::Exec("update articulos_maestro set cod_cate4='AC' where cod_articulo in "
                         "('1001','G600','E500')"),
              "");
    ASSERT_EQ(test::Exec("update articulos_maestro set usa_bascula='S' where cod_articulo='E500'"), "");
    const int id = PedidoGuardado({{"1001", 2, 10.00}, {"G600", 1, 10.00}, {"E500", 1, 10.00}});
    TfrmCapturaPedidos* f = AbrePedido(id, 'R');
    ASSERT_TRUE(f);
    // under this profile the operation combo holds the order's operation only
    EXPECT_EQ(f->cmbOperacion->count(), 1);
    Tecla(Qt::Key_F7);
    data::DataSet& g = *pedidos->DataGridPedido;
    ASSERT_TRUE(g.Locate("Codigo", "E500"));
    g.Edit();
    g.FieldByName("CantidadRecibeSurte").SetAsFloat(0.5);
    g.Post();
    ASSERT_TRUE(pedidos->ValidaRenglonPedido(false, true, true, 0));
    int filas = 0;
    ui::testing::Script script;
    script.Modal(6)   // "Hay faltantes ..."
        .Modal([&](QDialog& d) {
            filas = pedidos->DataGridLotesRecetas->RecordCount();
            auto* grid = d.findChild<QTableView*>("GridLotes");
            Escribe("abc1");
            Tecla(Qt::Key_Return);   // written upper-cased, on to the expiry
            EXPECT_EQ(grid->currentIndex().column(), 4);
            {
                // an expiry refused is told once the grid let the cell go,
                // and the cell opens again on what was typed
                ui::testing::Script interno;
                bool soltada = false;
                interno.Modal([&](QDialog&) {
                    soltada = grid->indexWidget(grid->model()->index(0, 4)) == nullptr;
                    return 1;
                });
                Escribe("XYZ");
                Tecla(Qt::Key_Return);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !interno.Records().isEmpty(); }, 2000));
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        QWidget* e = grid->indexWidget(grid->model()->index(0, 4));
                        return e && QApplication::focusWidget() == e;
                    },
                    2000));
                EXPECT_TRUE(interno.Done()) << interno.Report().toStdString();
                EXPECT_EQ(interno.Texts(), QStringList{"Fecha de caducidad XYZ incorrecta"});
                EXPECT_TRUE(soltada);
                auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                EXPECT_TRUE(editor && editor->parentWidget() == grid->viewport() && editor->text() == "XYZ");
                EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 4));
                Tecla(Qt::Key_Escape);
            }
            grid->setCurrentIndex(grid->model()->index(1, 3));
            Escribe("l2");
            Tecla(Qt::Key_Return);
            // Tab leaves the grid for the next control
            grid->setFocus();
            Tecla(Qt::Key_Tab);
            EXPECT_FALSE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
            EXPECT_TRUE(d.isAncestorOf(QApplication::focusWidget()));
            QTest::mouseClick(d.findChild<QPushButton*>("btnCancelar"), Qt::LeftButton);
            return ui::testing::DialogResult;
        })
        .Modal([](QDialog& d) {
            d.findChild<QLineEdit*>("edtNumFactura")->setText("F-1");
            QPushButton* aceptar = d.findChild<QPushButton*>("BtnAceptar");
            aceptar->setFocus();
            QTest::mouseClick(aceptar, Qt::LeftButton);
            return ui::testing::DialogResult;
        })
        .Modal(7);   // no shortfall order
    Tecla(Qt::Key_F3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(filas, 2);
    const int mov = test::Valor("select id_movimiento from pedidos_maestro where id_pedido=" +
                                QString::number(id))
                        .toInt();
    ASSERT_GT(mov, 0);
    const QString recetas = " from movimientos_control_recetas where id_movimiento=" + QString::number(mov);
    EXPECT_EQ(Num("select count(*)" + recetas), 2);
    EXPECT_EQ(Num("select count(*)" + recetas + " and lote_recibido='ABC1' and fecha_caducidad='MAR 2026'"), 1);
    EXPECT_EQ(Num("select count(*)" + recetas + " and lote_recibido='L2' and fecha_caducidad='MAR 2026'"), 1);
}

// --- an issue re-checks its stock before it is confirmed --------------------------------------

TEST_F(Captura, SurtidoRevisaExistenciaAntesDeConfirmar)
{
    ASSERT_EQ(test::Exec("update movimientos_tipos set pide_provedor='N' where codigo_movimiento='SAL'"), "");
    Nuevo("SAL");
    pedidos->SucursalOrigen = "001";
    pedidos->SucursalDestino = "002";
    ASSERT_TRUE(Renglon("A100", 4, 10.00, 0));
    ASSERT_TRUE(Guarda());
    Cierra();
    const int id = pedidos->IdPedidoActual;
    // the stock went down since the order was written
    ASSERT_EQ(test::Exec("update articulos_existencias set existencia=2 where cod_articulo='A100'"), "");
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S' where id_funcion=16"), "");
    TfrmCapturaPedidos* f = AbrePedido(id, 'R');
    ASSERT_TRUE(f);
    pedidos->DataGridPedido->First();
    pedidos->DataGridPedido->Edit();
    pedidos->DataGridPedido->FieldByName("CantidadRecibeSurte").SetAsFloat(4);
    pedidos->DataGridPedido->FieldByName("CantidadRecibeSurtePrevia").SetAsFloat(4);
    pedidos->DataGridPedido->Post();
    ui::testing::Script script;
    script.Modal(1).Modal(0);   // the notice, then right 16 refused
    Tecla(Qt::Key_F3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(script.Texts().value(0).startsWith(QString::fromUtf8("No hay existencia de artículo A100")))
        << script.Report().toStdString();
    EXPECT_EQ(Txt("select estatus from pedidos_maestro where id_pedido=" + QString::number(id)), "A");
    EXPECT_DOUBLE_EQ(test::Existencia("A100").existencia, 2);
}

// --- the unit of an article needs right 223 ------------------------------------------------------

TEST_F(Captura, TipoDeUnidadesPideDerecho223)
{
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S' where id_funcion=223"), "");
    ASSERT_EQ(test::Exec("delete from fun_derechos where funcion=223"), "");
    const int id = PedidoGuardado({{"A100", 2, 10.00}});
    TfrmCapturaPedidos* f = AbrePedido(id, 'E');
    ASSERT_TRUE(f);
    HastaRejilla(f);
    pedidos->DataGridPedido->First();
    const QString articulo = "select concat(modificado, '|', udes_entrada) from articulos_maestro "
                             "where cod_articulo='A100'";
    const QString antes = Txt(articulo);
    ui::testing::Script script;
    script.Modal(0);   // nobody authorises 223
    Tecla(Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Records().size(), 1);
    EXPECT_EQ(script.Records()[0].className, "TFrmIdentificacion");
    EXPECT_EQ(Txt(articulo), antes);
}

} // namespace
