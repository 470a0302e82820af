// The quotation search at the till: Enter in the box puts the cursor on the
// typed number and Enter in the grid takes the row it stands on, the
// quotation's currency, the refusals, a new quotation, and the
// deletion guarded by function 7 and refused once charged.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <iostream>
#include <gtest/gtest.h>

#include "DocumentosCliente.h"
#include "core/util/CvnClasesOperacion.h"
#include "core/util/CvnTiposPrograma.h"
#include "pos/customers/CvnBuscaApartado.h"
#include "pos/customers/CvnBuscaCotizacion.h"
#include "pos/customers/CvnBuscaMostrador.h"
#include "pos/customers/CvnBuscaOrdenes.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "pos/till/CvnVentas.h"

namespace {

using ui::testing::Script;

class Cotizaciones : public DocumentosCliente {
protected:
    void SetUp() override
    {
        DocumentosCliente::SetUp();
        if (HasFatalFailure() || !dm)
            return;
        Ejecuta("update generales set permite_vender_sin_existencia='S'");
        ASSERT_TRUE(dm->CargaGenerales());
        Encabezado({{"Cajero", "03"}});
        gModulo = "VENTAS";
        for (const char* t : {"cotiza_maestro", "cotiza_detalle", "cotiza_entrega_maestro",
                              "cotiza_entrega_detalle", "cotiza_entrega_destinatarios"})
            Ejecuta(QString("delete from ") + t);
        // cancelling needs function 7, asked with a password
        Ejecuta("delete from fun_funciones where id_funcion=7");
        ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", 7},
                                                      {"descripcion", "Cancela operacion"},
                                                      {"con_clave", "S"}}),
                  "");
        Ejecuta("delete from fun_derechos where funcion=7");
        Operacion("CUSD", "C", "N", {{"tipo_moneda_factura", "USD"}});
        gMonedaFactura.clear();
        gTipoCambio = 1;
    }
    void TearDown() override
    {
        gModulo.clear();
        gMonedaFactura.clear();
        gTipoCambio = 1;
        DocumentosCliente::TearDown();
    }
    void Cotizacion(int numero, const test::Valores& mas = {})
    {
        test::Valores v = {{"num_cotiza", numero}, {"cod_movimiento", "CUSD"},
                           {"suc_cliente", "001"}, {"tipo_cambio", 17.5},
                           {"estatus_entregas", "N"}};
        for (const auto& par : mas) {
            v.erase(std::remove_if(v.begin(), v.end(),
                                   [&](const auto& x) { return x.first == par.first; }),
                    v.end());
            v << par;
        }
        ASSERT_EQ(test::InsertaFila("cotiza_maestro", v), "");
        Ejecuta(QString("update cotiza_maestro set fecha_hora_cotiza=now() where num_cotiza=%1").arg(numero));
        ASSERT_EQ(test::InsertaFila("cotiza_detalle", {{"num_cotiza", numero}, {"id_cotiza", 1},
                                                       {"cantidad", 2}, {"cod_articulo", "1001"},
                                                       {"precio", 10}, {"total", 20}}),
                  "");
        // a kit component: total 0, never recovered
        ASSERT_EQ(test::InsertaFila("cotiza_detalle", {{"num_cotiza", numero}, {"id_cotiza", 2},
                                                       {"cantidad", 1}, {"cod_articulo", "1002"},
                                                       {"precio", 3}, {"total", 0}}),
                  "");
    }
    static TFrmBuscaCotizaciones& Forma(QDialog& d)
    {
        auto* f = qobject_cast<TFrmBuscaCotizaciones*>(&d);
        EXPECT_NE(f, nullptr);
        return *f;
    }
    // The search answered by keys: the number typed, Enter, Tab to the
    // list and Enter takes it.
    static ui::testing::ModalHandler TomaPorTeclas(const char* numero)
    {
        return [numero](QDialog& d) {
            auto& f = Forma(d);
            QTest::keyClicks(f.edtBuscar, numero);
            QTest::keyClick(f.edtBuscar, Qt::Key_Return);
            QTest::keyClick(f.edtBuscar, Qt::Key_Tab);
            QTest::keyClick(f.GridLista, Qt::Key_Return);
            return ui::testing::DialogResult;
        };
    }
    static void EnLaFila(TFrmBuscaCotizaciones& f, int numero)
    {
        ASSERT_TRUE(f.Lista->Locate("num_cotiza", numero));
        f.GridLista->setFocus();
    }
    int Cuenta(const QString& tabla, int numero)
    {
        return test::Valor(QString("select count(*) from %1 where num_cotiza=%2").arg(tabla).arg(numero))
            .toInt();
    }
};

// By keys: the number typed and Enter put the cursor on that quotation;
// Tab and Enter take it, or the row the cursor was moved to.
TEST_F(Cotizaciones, EnterInTheBoxFindsTheTypedOneAndEnterInTheGridTakesItsRow)
{
    Operacion("COT", "C", "N");
    Cotizacion(12);
    Cotizacion(112);
    Cotizacion(50);
    const struct {
        const char* caso;
        int mueveA;
        int recuperada;
    } casos[] = {{"Tab y Enter", 0, 12}, {"otra fila", 112, 112}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        InicializaEstadoVenta();
        venta->DataGridVenta->EmptyDataSet();
        int cursor = 0;
        Script script;
        script.Modal([&](QDialog& d) {
            auto& f = Forma(d);
            EXPECT_TRUE(f.btnNueva->isVisible());
            QTest::keyClicks(f.edtBuscar, "12");
            QTest::keyClick(f.edtBuscar, Qt::Key_Return);
            cursor = f.GridLista->model()->index(f.GridLista->currentIndex().row(), 0).data().toInt();
            QTest::keyClick(f.edtBuscar, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), f.GridLista);
            if (c.mueveA)
                EnLaFila(f, c.mueveA);
            QTest::keyClick(f.GridLista, Qt::Key_Return);
            return ui::testing::DialogResult;
        });
        int numero = -1;
        ASSERT_TRUE(BuscaCotizacion(numero)) << script.Report().toStdString();
        EXPECT_EQ(cursor, 12);
        EXPECT_EQ(numero, c.recuperada);
        EXPECT_EQ(gFolioCotizacionRecuperado, c.recuperada);
        data::DataSet& g = *venta->DataGridVenta;
        ASSERT_EQ(g.RecordCount(), 1);
        g.First();
        EXPECT_EQ(g.FieldByName("Codigo").AsString().trimmed(), "1001");
        EXPECT_EQ(g.FieldByName("Tipo_recuperado").AsString(), "C");
        EXPECT_EQ(g.FieldByName("Folio_recuperado").AsInteger(), c.recuperada);
        EXPECT_DOUBLE_EQ(g.FieldByName("Cantidad").AsFloat(), 2);
        // the quotation's type bills in dollars: the sale takes its currency and rate
        EXPECT_EQ(gMonedaFactura, "USD");
        EXPECT_DOUBLE_EQ(gTipoCambio, 17.5);
        gMonedaFactura.clear();
        gTipoCambio = 1;
        ASSERT_TRUE(BuscaTipoMovimiento("COT"));
    }
}

// A quotation of 2 x 10.00 made when 1001 cost that, which now costs 12.50,
// recovered under an operation of every kind the types' registry holds,
// each with every kind of movement, of those the till offers (its own
// list of operations): its line is priced as a new line of that kind is.
// The line validation looks the branch's price up, and the line is
// charged today's 12.50, except where it looks none up: an invoice of
// quotations or of tickets, and a reprint (which the till starts as such
// for its kind), keep the 10.00 the quotation stored. What the sale then
// charges is its lines, but in a customer payment.
TEST_F(Cotizaciones, ARecoveredLineIsPricedAsANewLineOfItsKind)
{
    Operacion("COT", "C", "N");
    Cotizacion(12, {{"cod_movimiento", "COT"}});
    Ejecuta("update articulos_existencias set precio_venta=12.5 where cod_articulo='1001' and sucursal='001'");
    QStringList sinCaja;
    int corridas = 0;
    for (const TClaseOperacion& clase : ClasesOperacion())
        for (const TClaseOperacion& movim : ClasesMovimiento()) {
            const QString codigo = "K" + clase.codigo + movim.codigo;
            SCOPED_TRACE(codigo.toStdString());
            Operacion(codigo, clase.codigo, movim.codigo);
            // the till's own list of operations
            if (test::Valor("select count(*) from (" + SentenciaOperaciones() +
                            ") t where codigo_movimiento=" + data::Quote(codigo))
                    .toInt() == 0) {
                sinCaja << codigo;
                continue;
            }
            ++corridas;
            InicializaEstadoVenta();
            gOperacionReimpresion = clase.codigo == QLatin1String("R");
            venta->DataGridVenta->EmptyDataSet();
            Script script;
            script.Modal(TomaPorTeclas("12"));
            int numero = -1;
            ASSERT_TRUE(BuscaCotizacion(numero)) << script.Report().toStdString();
            const bool buscaPrecio = !gOperacionReimpresion && clase.codigo != QLatin1String("F") &&
                                     clase.codigo != QLatin1String("T");
            const double precio = buscaPrecio ? 12.5 : 10;
            data::DataSet& g = *venta->DataGridVenta;
            ASSERT_EQ(g.RecordCount(), 1) << script.Report().toStdString();
            g.First();
            EXPECT_EQ(g.FieldByName("Codigo").AsString().trimmed(), "1001");
            EXPECT_DOUBLE_EQ(g.FieldByName("Precio").AsFloat(), precio);
            EXPECT_DOUBLE_EQ(g.FieldByName("Total").AsFloat(), 2 * precio);
            // what the sale charges
            const bool calcula = gCalculaTotales;
            gCalculaTotales = true;
            venta->CalculaSubtotalVenta();
            venta->CalculaTotalVenta();
            gCalculaTotales = calcula;
            // (a customer payment charges what is paid on the customer's
            // charges, never lines: none is paid here)
            EXPECT_DOUBLE_EQ(venta->DataVenta->FieldByName("Total").AsFloat(),
                             clase.codigo == QLatin1String("B") ? 0 : 2 * precio);
            gOperacionReimpresion = false;
            ASSERT_TRUE(BuscaTipoMovimiento("COT"));
        }
    // the kinds the till never runs, named
    std::cout << "Operaciones que la caja no ofrece: " << sinCaja.join(", ").toStdString() << std::endl;
    EXPECT_GT(corridas, 0);
}

// Alt+S presses "&Selecciona" in the customer documents' browsers: "Esc
// &Salir" marks the same letter but Esc is its key.
TEST_F(Cotizaciones, AltSChoosesInEveryDocumentBrowser)
{
    Operacion("COT", "C", "N");
    Cotizacion(12);
    const std::pair<const char*, std::function<void()>> buscas[] = {
        {"cotizaciones", [] { int n = 0; BuscaCotizacion(n); }},
        {"mostrador", [] { int n = 0; BuscaVentaMostrador(n); }},
        {"ordenes", [] { int n = 0; BuscaOrdenServicio(n); }},
        {"apartados", [] { int n = 0; BuscaApartado(n); }},
    };
    for (const auto& [nombre, busca] : buscas) {
        SCOPED_TRACE(nombre);
        int pulsado = 0;
        Script script;
        script.Modal([&](QDialog& d) {
            auto* selecciona = d.findChild<QPushButton*>("BtnAceptar");
            EXPECT_TRUE(selecciona);
            if (!selecciona)
                return 0;
            // the press is counted instead of choosing
            QObject::disconnect(selecciona, &QPushButton::clicked, nullptr, nullptr);
            QObject::connect(selecciona, &QPushButton::clicked, [&] { ++pulsado; });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            // a button's letter clicks it a moment later
            EXPECT_TRUE(QTest::qWaitFor([&] { return pulsado > 0; }, 3000));
            return 0;
        });
        busca();
        EXPECT_EQ(pulsado, 1);
    }
}

TEST_F(Cotizaciones, SameCurrencyKeepsTheRateAndRefusalsKeepTheDialog)
{
    Operacion("FCOT", "T", "S", {{"tipo_moneda_factura", "USD"}});
    gMonedaFactura = "USD";
    gTipoCambio = 18;
    Cotizacion(12, {{"num_factura", 5}});
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma(d);
        EXPECT_FALSE(f.btnNueva->isVisible());
        // the number typed, chosen from the box with Alt+S
        f.edtBuscar->setFocus();
        f.FijaBusqueda("99");
        QTest::keyClick(f.edtBuscar, Qt::Key_S, Qt::AltModifier);
        // a button's letter clicks it a moment later: the notice tells it came
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Records(ui::testing::Kind::Modal).size() >= 2; }, 5000));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.focusWidget(), f.edtBuscar);
        // the number refused stays, selected, to be mended
        EXPECT_EQ(f.edtBuscar->text(), "99");
        EXPECT_EQ(f.edtBuscar->selectedText(), "99");
        f.FijaBusqueda("12");
        f.GridLista->setFocus();
        QTest::keyClick(f.GridLista, Qt::Key_Return);   // invoice again? No
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.edtBuscar->text(), "");
        return 0;
    });
    script.Modal(1);   // "no existente"
    script.Modal(0);   // the question, answered No
    int numero = -1;
    EXPECT_FALSE(BuscaCotizacion(numero));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const auto dialogos = script.Records(ui::testing::Kind::Modal);
    ASSERT_EQ(dialogos.size(), 3);
    EXPECT_TRUE(dialogos[1].text.contains(QString::fromUtf8("Cotización 99 no existente")));
    EXPECT_TRUE(dialogos[2].text.contains(QString::fromUtf8("Facturar de nuevo la cotización 12 ?")))
        << script.Report().toStdString();
    EXPECT_DOUBLE_EQ(gTipoCambio, 18);
    EXPECT_EQ(venta->DataGridVenta->RecordCount(), 0);
}

// Enter in the search box lists the range again, under the paid list that
// the typed search leaves out; the grid's Enter chooses the row it stands on.
TEST_F(Cotizaciones, EnterInTheBoxRefreshesAndTheGridChooses)
{
    Operacion("COT", "C", "N");
    Cotizacion(12);
    Cotizacion(112, {{"id_movimiento_cobro", 40}});
    Cotizacion(7);
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma(d);
        f.cmbPagadas->setCurrentIndex(1);   // PAGADAS
        EXPECT_EQ(f.Lista->RecordCount(), 1);
        f.edtBuscar->setFocus();
        QTest::keyClicks(f.edtBuscar, "12");
        // typed: paid or not, 12 and 112
        EXPECT_EQ(f.Lista->RecordCount(), 2);
        QTest::keyClick(f.edtBuscar, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.edtBuscar->hasFocus());
        EXPECT_EQ(f.Lista->RecordCount(), 1);
        EXPECT_EQ(f.Lista->FieldByName("num_cotiza").AsInteger(), 112);
        EXPECT_EQ(venta->DataGridVenta->RecordCount(), 0);
        f.cmbPagadas->setCurrentIndex(0);
        QTest::keyClick(f.edtBuscar, Qt::Key_Tab);
        EXPECT_TRUE(f.GridLista->hasFocus());
        QTest::keyClick(f.GridLista, Qt::Key_Return);
        return ui::testing::DialogResult;
    });
    int numero = -1;
    ASSERT_TRUE(BuscaCotizacion(numero)) << script.Report().toStdString();
    // 12 is not paid: the cursor stands on 112, the quotation taken
    EXPECT_EQ(numero, 112);
    EXPECT_EQ(gFolioCotizacionRecuperado, 112);
    EXPECT_EQ(venta->DataGridVenta->RecordCount(), 1);
}

// A code read by the scanner goes into the box and refreshes the list as
// Enter there does: both lists' filters hold.
TEST_F(Cotizaciones, TheScannersCodeRefreshesAsEnter)
{
    Operacion("COT", "C", "N");
    Cotizacion(12);
    Cotizacion(112, {{"id_movimiento_cobro", 40}});
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma(d);
        f.cmbPagadas->setCurrentIndex(1);   // PAGADAS
        f.edtBuscar->setFocus();
        f.RecibeScanner("0012X\r");
        EXPECT_EQ(f.edtBuscar->text(), "12");
        // typed, 12 and 112 would show; the refreshed list holds the paid one
        EXPECT_EQ(f.Lista->RecordCount(), 1);
        EXPECT_EQ(f.Lista->FieldByName("num_cotiza").AsInteger(), 112);
        return int(QDialog::Rejected);
    });
    int numero = -1;
    BuscaCotizacion(numero);
    EXPECT_TRUE(script.PendingAnswers().isEmpty()) << script.Report().toStdString();
}

TEST_F(Cotizaciones, NewQuotationNeverTakesTheTypedNumber)
{
    Operacion("COT", "C", "N");
    Cotizacion(12);
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma(d);
        f.FijaBusqueda("12");
        QTest::keyClick(f.edtBuscar, Qt::Key_F8);
        return ui::testing::DialogResult;
    });
    int numero = -1;
    EXPECT_TRUE(BuscaCotizacion(numero));
    EXPECT_EQ(numero, 0);
    EXPECT_EQ(venta->DataGridVenta->RecordCount(), 0);
}

TEST_F(Cotizaciones, DeletionNeedsFunction7AndAnUnchargedQuotation)
{
    Operacion("COT", "C", "N");
    Cotizacion(11, {{"id_movimiento_cobro", 40}});
    Cotizacion(13, {{"estatus_entregas", "S"}});
    ASSERT_EQ(test::InsertaFila("cotiza_entrega_maestro", {{"num_cotiza", 13}}), "");
    ASSERT_EQ(test::InsertaFila("cotiza_entrega_detalle",
                                {{"num_cotiza", 13}, {"cod_articulo", "1001"}, {"id_articulo", 1},
                                 {"cod_destinatario", 4}}),
              "");
    ASSERT_EQ(test::InsertaFila("cotiza_entrega_destinatarios", {{"cod_destinatario", 4}, {"nombre", "ANA"}}),
              "");
    bool conDerecho = false;
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = Forma(d);
        EnLaFila(f, 11);
        QTest::keyClick(f.GridLista, Qt::Key_Delete);   // charged: refused
        EnLaFila(f, 13);
        // the delivery state colours the number; its own column stays hidden
        const QModelIndex actual = f.GridLista->currentIndex();
        EXPECT_TRUE(f.GridLista->isColumnHidden(11));
        EXPECT_EQ(actual.sibling(actual.row(), 11).data().toString().trimmed(), "S");
        QTest::keyClick(f.GridLista, Qt::Key_Delete);   // no right: nothing deleted
        EXPECT_EQ(Cuenta("cotiza_maestro", 13), 1);
        Ejecuta("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga)"
                " values ('U', '03', 7, 'S', 'N')");
        conDerecho = true;
        EnLaFila(f, 13);
        QTest::keyClick(f.GridLista, Qt::Key_Delete);
        f.edtBuscar->setFocus();   // Esc from the grid only goes back to the box
        return 0;
    });
    script.Modal(1);   // "ya fue cobrada"
    script.Modal(6);   // delete 13? Yes
    script.Modal(0);   // the authorisation, refused
    script.Modal(6);   // delete 13? Yes
    int numero = 0;
    BuscaCotizacion(numero);
    EXPECT_TRUE(conDerecho);
    const auto dialogos = script.Records(ui::testing::Kind::Modal);
    ASSERT_GE(dialogos.size(), 5) << script.Report().toStdString();
    EXPECT_TRUE(dialogos[1].text.contains(
        QString::fromUtf8("La cotización 11 ya fue cobrada, no se puede eliminar")));
    EXPECT_TRUE(dialogos[2].text.contains(
        QString::fromUtf8("Desea eliminar la cotización 13 y sus datos de entrega ?")));
    EXPECT_EQ(Cuenta("cotiza_maestro", 11), 1);
    EXPECT_EQ(Cuenta("cotiza_detalle", 11), 2);
    for (const char* t : {"cotiza_maestro", "cotiza_detalle", "cotiza_entrega_maestro",
                          "cotiza_entrega_detalle"})
        EXPECT_EQ(Cuenta(t, 13), 0) << t;
    EXPECT_EQ(test::Valor("select count(*) from cotiza_entrega_destinatarios").toInt(), 1);
}

// A quotation recovered after a sale whose payment took a promotion keeps
// the discounts it was agreed with when its payment opens: the undo of a
// promotion run belongs to the operation that ran it.
TEST_F(Cotizaciones, ARecoveredQuotationKeepsItsDiscountAfterASaleWithAPromotion)
{
    Operacion("COT", "C", "N");
    Ejecuta("delete from promociones_fin_venta");
    ASSERT_EQ(test::InsertaFila("promociones_fin_venta",
                                {{"porcentaje_descuento", 10}, {"aplicar_con_otras_promociones", "S"},
                                 {"importe_venta_minimo", 0.01}, {"importe_venta_maximo", 100000},
                                 {"fecha_hora_inicio", "2000-01-01 00:00:00"},
                                 {"fecha_hora_fin", "2099-12-31 23:59:59"}}),
              "");
    Ejecuta("update articulos_existencias set existencia=10");
    ASSERT_TRUE(BuscaTipoMovimiento("010"));
    ASSERT_TRUE(CargaImpuestos());
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    gCalculaTotales = true;
    // the sale: its payment takes the whole-sale promotion, then it ends
    Renglon("1001", 2, 10, {{"cod_iva", "A"}});
    venta->CalculaSubtotalVenta();
    venta->CalculaTotalVenta();
    QString formaPago;
    {
        Script s;
        s.Modal(1);
        AplicaPromocionesPago(formaPago);
    }
    ASSERT_EQ(venta->DataVenta->FieldByName("DescuentoFinVenta").AsFloat(), 10);
    venta->LimpiaOperacion();
    ASSERT_TRUE(BuscaTipoMovimiento("010"));
    ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    Ejecuta("delete from promociones_fin_venta");

    // the quotation, agreed with 5 % on the whole and 3 % on its line
    Cotizacion(12, {{"cod_movimiento", "COT"}, {"descuento_fin_venta", 5}});
    Ejecuta("update cotiza_detalle set descuento2=3 where num_cotiza=12 and id_cotiza=1");
    Script script;
    script.Modal(TomaPorTeclas("12"));
    int numero = 0;
    ASSERT_TRUE(BuscaCotizacion(numero)) << script.Report().toStdString();
    ASSERT_EQ(numero, 12);
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_TRUE(g.Locate("Codigo", "1001"));
    ASSERT_EQ(g.FieldByName("Descuento2").AsFloat(), 3);
    {
        Script s;
        AplicaPromocionesPago(formaPago);   // what F3 runs as the payment opens
    }
    EXPECT_EQ(venta->DataVenta->FieldByName("DescuentoFinVenta").AsFloat(), 5);
    ASSERT_TRUE(g.Locate("Codigo", "1001"));
    EXPECT_EQ(g.FieldByName("Descuento2").AsFloat(), 3);
}

} // namespace
