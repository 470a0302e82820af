// The order browser: its statement, the bound search, the search column,
// deleting an order whole or not at all, other branches' orders; and the
// supplier-invoice dialog's checks.
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include "support/PreguntaPorOmision.h"
#include "Ventana.h"
#include "backoffice/purchasing/CvnCuentasPagarInicial.h"
#include "pos/sale/CvnPideComun.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Transactions.h"
#include "support/TextosCortados.h"

namespace {

using test::Num;
using test::Txt;

class Busca : public test::Ventana {
protected:
    void SetUp() override
    {
        test::Ventana::SetUp();
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 5), QTime(9, 30)); };
    }
    void TearDown() override
    {
        Reloj = {};
        test::Ventana::TearDown();
    }
    // An order row written directly: id, branch, status.
    static void Pedido(int id, const char* sucursal, const char* estatus, const char* provedor = "PRV01")
    {
        ASSERT_EQ(test::InsertaFila("pedidos_maestro",
                                    {{"id_pedido", id}, {"sucursal", sucursal}, {"estatus", estatus},
                                     {"cod_movimiento", "080"}, {"cod_provedor", provedor},
                                     {"num_pedido", QString("N%1").arg(id)},
                                     {"fecha_hora_pedido", QDateTime(QDate(2024, 6, 3), QTime(9, 0))}}),
                  "");
        ASSERT_EQ(test::InsertaFila("pedidos_detalle", {{"id_pedido", id}, {"sucursal", sucursal},
                                                        {"id_articulo", 1}, {"codigo_articulo", "A100"},
                                                        {"cantidad_pedida", 1}}),
                  "");
        ASSERT_EQ(test::InsertaFila("pedidos_atributos", {{"id_pedido", id}, {"sucursal", sucursal},
                                                          {"id_atributo", 1}, {"cod_articulo", "A200"},
                                                          {"cod_atributo1", "AZU"}, {"cantidad_pedida", 1}}),
                  "");
    }
    std::unique_ptr<TFrmBuscaPedidos> Abre()
    {
        auto b = std::make_unique<TFrmBuscaPedidos>();
        b->show();
        QApplication::setActiveWindow(b.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(b.get()));
        return b;
    }
    QList<int> Ids() const
    {
        QList<int> ids;
        data::DataSet& d = *pedidos->DataPedidoMaestro;
        for (d.First(); !d.Eof(); d.Next())
            ids << d.FieldByName("id_pedido").AsInteger();
        return ids;
    }
};

// The browser as it opens: an order's date and time show whole under
// "Fecha Pedido", as does every column's title.
TEST_F(Busca, LaFechaDelPedidoSeVeCompleta)
{
    Pedido(7, "001", "A");
    auto b = Abre();
    ASSERT_EQ(Ids(), QList<int>{7});
    const QStringList fallas = test::CeldasCortadas(*b->GridPedidos, "Fecha") + test::TextosCortados(*b);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// "Total" shows the currency mask of the configuration.
TEST_F(Busca, ElTotalConLaMascaraDeMoneda)
{
    Pedido(7, "001", "A");
    ASSERT_EQ(test::Exec("update pedidos_maestro set total_pedido = 1234.5 where id_pedido = 7"), "");
    const QString antes = gFormatoMoneda;
    gFormatoMoneda = "$ #,##0.000";
    auto b = Abre();
    gFormatoMoneda = antes;
    ASSERT_EQ(Ids(), QList<int>{7});
    EXPECT_EQ(b->GridPedidos->model()->index(0, 8).data().toString(), "$ 1,234.500");
}

// The browser's field moves: Down from the search box to the next control
// (the status filter), Esc from the list back to the box, and Enter or Tab
// through the filters (Shift back).
TEST_F(Busca, LasTeclasMuevenEntreLaBusquedaLaListaYLosFiltros)
{
    Pedido(7, "001", "A");
    auto b = Abre();
    const auto nombre = [] {
        QWidget* w = QApplication::focusWidget();
        while (w && (w->objectName().isEmpty() || w->objectName().startsWith("qt_")))
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    };
    const struct {
        QWidget* desde;
        int tecla;
        Qt::KeyboardModifiers mod;
        QWidget* llega;
    } pasos[] = {
        {b->edtBuscar, Qt::Key_Down, Qt::NoModifier, b->cmbEstatus},
        {b->GridPedidos, Qt::Key_Escape, Qt::NoModifier, b->edtBuscar},
        {b->cmbEstatus, Qt::Key_Return, Qt::NoModifier, b->DTPDesde},
        {b->DTPDesde, Qt::Key_Return, Qt::NoModifier, b->DTPHasta},
        {b->DTPHasta, Qt::Key_Tab, Qt::NoModifier, b->cmbTipoMov},
        {b->cmbTipoMov, Qt::Key_Return, Qt::ShiftModifier, b->DTPHasta},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE((p.desde->objectName() + " -> " + p.llega->objectName()).toStdString());
        p.desde->setFocus();
        ui::testing::Script script;
        Tecla(p.tecla, p.mod);
        EXPECT_EQ(nombre(), p.llega->objectName());
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        EXPECT_TRUE(b->isVisible());
    }
}

TEST_F(Busca, FiltrosYBusquedaLigada)
{
    for (int id : {5, 12, 112, 7})
        Pedido(id, "001", id == 5 ? "C" : "A");
    Pedido(12, "002", "A");
    auto b = Abre();
    // "Abiertos" of this branch: the hidden branch combo adds it
    const QString sql = b->SentenciaPedidos();
    EXPECT_TRUE(sql.contains(" and sucursal= '001'")) << sql.toStdString();
    EXPECT_TRUE(sql.contains(" and estatus='A'"));
    EXPECT_FALSE(sql.contains("cod_movimiento="));
    EXPECT_EQ(Ids(), (QList<int>{7, 12, 112}));
    b->cmbEstatus->setCurrentText("Todos");
    EXPECT_FALSE(b->SentenciaPedidos().contains("estatus"));
    b->cmbEstatus->setCurrentText("x' or 'a'='a");
    EXPECT_FALSE(b->SentenciaPedidos().contains("estatus"));
    b->cmbEstatus->setCurrentIndex(2);
    EXPECT_EQ(Ids().size(), 4);
    // "12" in column 0: ids containing 12
    b->edtBuscar->setFocus();
    test::Ventana::Escribe("12");
    EXPECT_EQ(Ids(), (QList<int>{12, 112}));
    EXPECT_TRUE(b->SentenciaPedidos().contains(" and id_pedido like :buscar escape '!' order by id_pedido ASC"));
    // quotes and wildcards are letters of the text
    for (const char* texto : {"O'B", "50%", "1_2"}) {
        b->edtBuscar->clear();
        test::Ventana::Escribe(texto);
        EXPECT_TRUE(pedidos->DataPedidoMaestro->Active()) << texto;
        EXPECT_EQ(Ids().size(), 0) << texto;
    }
    b->edtBuscar->clear();
    // F2 from column 7 gives 0; Shift+F2 from 0 gives 7; the title of "Total" gives 0
    b->ColumnaBusqueda = 7;
    b->edtBuscar->setFocus();
    test::Ventana::Tecla(Qt::Key_F2);
    EXPECT_EQ(b->ColumnaBusqueda, 0);
    test::Ventana::Tecla(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(b->ColumnaBusqueda, 7);
    EXPECT_EQ(b->lblBuscar->text(), "Buscar por Tipo Mov");
    b->TituloClick(8);
    EXPECT_EQ(b->ColumnaBusqueda, 0);
}

TEST_F(Busca, EliminarTodoONadaYSoloDeEstaSucursal)
{
    gEnlaceConcentrador = 1;
    ASSERT_EQ(test::Exec("update generales set sucursal_matriz='001'"), "");
    ASSERT_EQ(test::Exec("update sucursales set servidor='srv', base_datos='bd' where id_sucursal='002'"), "");
    dm->CargaGenerales();
    Pedido(5, "001", "C");
    Pedido(6, "001", "A");
    Pedido(6, "002", "A");
    auto b = Abre();
    // at the head office the branch combo shows; "Todas" adds no branch
    ASSERT_FALSE(b->cmbSucursal->isHidden());
    b->cmbSucursal->setCurrentText("    Todas");
    b->cmbEstatus->setCurrentIndex(2);
    b->CargaPedidos();
    EXPECT_FALSE(b->SentenciaPedidos().contains("sucursal="));
    EXPECT_EQ(Ids().size(), 3);
    data::Query& d = *pedidos->DataPedidoMaestro;
    {
        // a closed order: refused before any question
        ASSERT_TRUE(d.Locate("id_pedido;sucursal", QVariantList{5, "001"}));
        ui::testing::Script script;
        script.Modal(1);
        b->EliminarClick();
        EXPECT_EQ(script.Texts(), QStringList{"Pedido 5 ya cerrado. No se puede eliminar"});
    }
    {
        // another branch's order of the same id as one of ours: never deleted here
        ASSERT_TRUE(d.Locate("id_pedido;sucursal", QVariantList{6, "002"}));
        ui::testing::Script script;
        script.Modal(1);
        b->EliminarClick();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Num("select count(*) from pedidos_maestro where id_pedido=6"), 2);
    }
    {
        // a trigger refusing the attribute rows' delete: everything stays
        ASSERT_EQ(test::Exec("create trigger tr_no_borra before delete on pedidos_atributos for each row "
                             "signal sqlstate '45000' set message_text='no se borra'"),
                  "");
        ASSERT_TRUE(d.Locate("id_pedido;sucursal", QVariantList{6, "001"}));
        ui::testing::Script script;
        script.Modal(6).Modal(1);
        b->EliminarClick();
        ASSERT_EQ(test::Exec("drop trigger tr_no_borra"), "");
        EXPECT_TRUE(script.Texts().join("|").contains("no se borra")) << script.Report().toStdString();
        EXPECT_EQ(Num("select count(*) from pedidos_maestro where id_pedido=6 and sucursal='001'"), 1);
        EXPECT_EQ(Num("select count(*) from pedidos_detalle where id_pedido=6 and sucursal='001'"), 1);
        EXPECT_EQ(Num("select count(*) from concentrador_modificados"), 0);
    }
    {
        // someone's transaction open on the connection: refused, nothing deleted
        ASSERT_TRUE(d.Locate("id_pedido;sucursal", QVariantList{6, "001"}));
        ASSERT_TRUE(dm->Conexion0()->BeginTrans());
        data::testing::TransactionOfAnotherOperation(*dm->Conexion0());
        ui::testing::Script script;
        script.Modal(6).Modal(1);
        b->EliminarClick();
        dm->Conexion0()->RollbackTrans();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Num("select count(*) from pedidos_maestro where id_pedido=6 and sucursal='001'"), 1);
    }
    // F4 in the grid, Yes: no row of the order left, the head office told
    ASSERT_TRUE(d.Locate("id_pedido;sucursal", QVariantList{6, "001"}));
    QApplication::setActiveWindow(b.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(b.get()));
    b->GridPedidos->setFocus();
    ui::testing::Script script;
    script.Modal(6);
    test::Ventana::Tecla(Qt::Key_F4);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Texts().value(0), "Desea eliminar el pedido 6 ?");
    for (const char* t : {"pedidos_maestro", "pedidos_detalle", "pedidos_atributos"})
        EXPECT_EQ(Num(QString("select count(*) from ") + t + " where id_pedido=6 and sucursal='001'"), 0) << t;
    EXPECT_EQ(Num("select count(*) from pedidos_maestro where id_pedido=6 and sucursal='002'"), 1);
    for (const char* tabla : {"eped", "emov"})
        EXPECT_EQ(Num(QString("select count(*) from concentrador_modificados where id_tabla='") + tabla +
                      "' and codigo1='6' and accion_cm='B'"),
                  1)
            << tabla;
}

TEST_F(Busca, PedidoDeOtraSucursalSeAbreSoloParaVerEnLaMatriz)
{
    gEnlaceConcentrador = 1;
    ASSERT_EQ(test::Exec("update generales set sucursal_matriz='001'"), "");
    dm->CargaGenerales();
    Pedido(6, "001", "A");
    Pedido(6, "002", "A");
    auto b = Abre();
    b->cmbSucursal->setCurrentText("    Todas");
    b->CargaPedidos();
    ASSERT_EQ(Ids(), (QList<int>{6, 6}));
    for (int tecla : {Qt::Key_F6, Qt::Key_F7}) {
        SCOPED_TRACE(tecla);
        ASSERT_TRUE(pedidos->DataPedidoMaestro->Locate("id_pedido;sucursal", QVariantList{6, "002"}));
        QApplication::setActiveWindow(b.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(b.get()));
        b->GridPedidos->setFocus();
        test::Ventana::Tecla(tecla);
        TfrmCapturaPedidos* f = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<TfrmCapturaPedidos*>(w); c && c->isVisible())
                f = c;
        ASSERT_TRUE(f);
        QApplication::setActiveWindow(f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        EXPECT_TRUE(f->SoloLectura);
        EXPECT_EQ(f->SucursalPedido, "002");
        ASSERT_EQ(pedidos->DataGridPedido->RecordCount(), 1);
        // printing and labels stay; nothing that writes
        EXPECT_TRUE(f->mnuImprimir->isEnabled());
        EXPECT_TRUE(f->mnuEtiquetas->isEnabled());
        for (QAction* a : {f->mnuGuardar, f->mnuAfectar, f->mnuEliminaRenglon, f->mnuCaptura,
                           f->mnuRecibeTodo})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        // typing over the quantity of its mode changes nothing
        const char* campo = tecla == Qt::Key_F6 ? "Cantidad" : "CantidadRecibeSurte";
        f->GridPedidos->setFocus();
        f->GridPedidos->setCurrentIndex(f->GridPedidos->model()->index(0, f->Columna(campo)));
        test::Ventana::Escribe("9");
        test::Ventana::Tecla(Qt::Key_Return);
        pedidos->DataGridPedido->First();
        EXPECT_NE(pedidos->DataGridPedido->FieldByName(campo).AsFloat(), 9);
        f->GridPedidos->setFocus();
        test::Ventana::Tecla(Qt::Key_F10);
        test::Ventana::Tecla(Qt::Key_F3);
        // no lock taken on either branch's order 6, nothing written
        EXPECT_EQ(Num("select count(*) from pedidos_maestro where caja_pedido<>0"), 0);
        EXPECT_EQ(Num("select count(*) from pedidos_maestro where estatus='A'"), 2);
        QPointer<TfrmCapturaPedidos> ventana(f);
        f->close();
        QApplication::processEvents();
        EXPECT_TRUE(!ventana || !ventana->isVisible());
        if (ventana)
            delete ventana.data();
    }
}

// --- the supplier's invoice ---------------------------------------------------------------------

TEST_F(Busca, FacturaDelProveedorRevisaDiasImporteYNumero)
{
    struct Caso {
        const char* numero;
        const char* importe;
        const char* dias;
        const char* mensaje;
    } casos[] = {
        {"F-1", "100", "-1", "Días crédito debe ser mayor o igual a cero"},
        {"F-1", "x", "30", "Importe factura incorrecto"},
        // a comma groups thousands and is never the decimal point
        {"F-1", "12,5", "30", "Importe factura incorrecto"},
        {"", "100", "30", "Se requiere numero de factura"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        TfrmCuentasPagarInicial d;
        d.DTPFechaFactura->setDate(QDate(2024, 6, 3));
        d.edtNumFactura->setText(c.numero);
        d.edtImpfactura->setText(c.importe);
        d.edtDias->setText(c.dias);
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.BtnAceptar->setFocus();
        ui::testing::Script script;
        script.Modal(1);
        d.done(1);
        EXPECT_EQ(script.Texts().value(0), QString::fromUtf8(c.mensaje));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), 0);
        // what was typed stays to be corrected, never the figure it replaced
        EXPECT_EQ(d.edtImpfactura->text(), QString(c.importe).toUpper());
        EXPECT_EQ(d.edtDias->text(), c.dias);
    }
    {
        // "5,000" is five thousand, as the payments grid reads it
        TfrmCuentasPagarInicial d;
        d.DTPFechaFactura->setDate(QDate(2024, 6, 3));
        d.edtNumFactura->setText("F-1");
        d.edtImpfactura->setText("5,000");
        d.edtDias->setText("30");
        d.show();
        ui::testing::Script script;
        d.done(1);
        EXPECT_TRUE(script.Texts().isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(LeeImporteCapturado(d.edtImpfactura->text()), std::optional<double>(5000));
    }
    // days move the due date and the due date the days
    TfrmCuentasPagarInicial d;
    d.DTPFechaFactura->setDate(QDate(2024, 6, 3));
    d.edtDias->setText("30");
    EXPECT_EQ(d.dtpFechaVence->date(), QDate(2024, 7, 3));
    d.dtpFechaVence->setDate(QDate(2024, 6, 13));
    EXPECT_EQ(d.edtDias->text(), "10");
}

TEST_F(Busca, SalirSinFacturaAfectaSinCuentaPorPagar)
{
    const int id = PedidoGuardado({{"A100", 2, 10.00}});
    TfrmCapturaPedidos* f = AbrePedido(id, 'R');
    ASSERT_TRUE(f);
    Tecla(Qt::Key_F7);
    ui::testing::Script script;
    script.Modal(6)
        .Modal([](QDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>("BtnCancelar"), Qt::LeftButton);
            return ui::testing::DialogResult;
        })
        .Modal(test::PreguntaConNo(6));
    Tecla(Qt::Key_F3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(script.Texts().value(2), "Desea salir sin generar la cuenta por pagar ?");
    EXPECT_EQ(Txt("select estatus from pedidos_maestro where id_pedido=" + QString::number(id)), "C");
    EXPECT_EQ(Num("select count(*) from pedidos_por_pagar"), 0);
}

// Alt+A in the supplier's invoice presses "Aceptar": the order is applied
// with its payable.
TEST_F(Busca, AltAAceptaLaFacturaDelProveedor)
{
    const int id = PedidoGuardado({{"A100", 2, 10.00}});
    TfrmCapturaPedidos* f = AbrePedido(id, 'R');
    ASSERT_TRUE(f);
    Tecla(Qt::Key_F7);
    bool cerrada = false;
    ui::testing::Script script;
    script.Modal(6).Modal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Datos para la Cuenta por Pagar del pedido " + QString::number(id));
        QTest::keyClicks(QApplication::focusWidget(), "F-77");
        QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier);
        cerrada = QTest::qWaitFor([&d] { return !d.isVisible(); }, 2000);
        return ui::testing::DialogResult;
    });
    Tecla(Qt::Key_F3);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(cerrada);
    EXPECT_EQ(Num("select count(*) from pedidos_por_pagar where id_pedido=" + QString::number(id)), 1);
}

// F8 opens the order reports' options after right 406.
TEST_F(Busca, F8AbreLosReportesDePedidos)
{
    auto b = Abre();
    b->GridPedidos->setFocus();
    ui::testing::Script script;
    script.Modal(0);
    test::Ventana::Tecla(Qt::Key_F8);
    ASSERT_FALSE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(script.Records().last().objectName, "frmReportePedidos");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

} // namespace
