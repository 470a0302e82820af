// Recovery of past sales: what is still returnable of a sale through its
// returns, one movement per return, the manual capture, the currency of the
// sale, invoicing of past days and the reprint choice.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "support/PreguntaPorOmision.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Format.h"

#include "Recupera.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/search/CvnConsulta.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "pos/cut/CvnCorte.h"
#include "pos/payments/CvnImprimeTicket.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnBuscaVentas.h"
#include "pos/sale/CvnCapturaDevolucionManual.h"
#include "pos/sale/CvnPideOpciones.h"

using ui::testing::Script;

namespace {

// The capture of F5 driven by `maneja`, which closes it.
void CapturaCon(Script& script, std::function<void(TfrmCapturaDevolucionManual&)> maneja)
{
    script.Modal([maneja](QDialog& d) {
        maneja(static_cast<TfrmCapturaDevolucionManual&>(d));
        return ui::testing::DialogResult;
    });
}

data::DataSet& Captura()
{
    return *DMVenta->DataDevolucionManual;
}

void TecleaCaptura(TfrmCapturaDevolucionManual& f, const QString& codigo)
{
    data::DataSet& c = Captura();
    c.Last();
    c.Edit();
    c.FieldByName("Codigo").SetAsString(codigo);
    f.TeclaRejilla(Qt::Key_Return);
}

void CambiaCantidad(TfrmCapturaDevolucionManual& f, double cantidad)
{
    data::DataSet& c = Captura();
    c.Edit();
    c.FieldByName("Cantidad").SetAsFloat(cantidad);
    f.ValidaRenglon();
}

} // namespace

TEST_F(Recupera, AReturnLoadsWhatIsLeftOfTheSaleAndTakesOneMovement)
{
    Venta500();
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    gTiempoEsperaComando = 77;
    Script script;
    int tiempoDentro = 0;
    const bool ok = RecuperaCon(script, [&](TFrmRecuperaVentas& f) {
        tiempoDentro = gTiempoEsperaComando;
        EXPECT_EQ(f.windowTitle(), "Recuperación de ventas para su Devolución");
        Busca(f, "500");
        EXPECT_EQ(f.DataMovsRecupera->RecordCount(), 1);
        EXPECT_TRUE(f.BtnAceptar->isEnabled());
        EXPECT_TRUE(f.btnCapturaArticulos->isEnabled());
        Busca(f, "501");   // a return takes one movement
        EXPECT_EQ(f.DataMovsRecupera->RecordCount(), 1);
        f.mnuAceptarClick();
    }, 1);
    EXPECT_TRUE(ok) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script),
              QStringList{"Esta operación solo permite recuperar un movimiento a la vez"});
    EXPECT_EQ(tiempoDentro, 1200);
    EXPECT_EQ(gTiempoEsperaComando, 77);
    gTiempoEsperaComando = 60;
    EXPECT_EQ(Lineas(), QStringList{"1001 3 6.5"});
    EXPECT_EQ(Campo("Id_movim_recuperado"), "500");
    EXPECT_EQ(Campo("Id_artic_recuperado"), "1");
    EXPECT_EQ(Campo("Tipo_recuperado"), "V");
    EXPECT_EQ(Valor("CantidadRecuperada"), 3);
    EXPECT_EQ(gIdMovimientoRecuperado, 500);
    EXPECT_EQ(gFolioVentaRecuperado, 77);
    EXPECT_EQ(gTipoOperacionRecuperada, "V");
}

TEST_F(Recupera, ASaleReturnedWholeLoadsNothingAndStillClosesWithOk)
{
    Venta500();
    Maestro(502, "020", 79, -19.5, hoy);
    Detalle(502, 1, "1001", 3, 6.5, 500);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    Script script;
    EXPECT_TRUE(RecuperaCon(script, [](TFrmRecuperaVentas& f) {
        Busca(f, "500");
        f.mnuAceptarClick();
    }, 1));
    EXPECT_EQ(Avisos(script),
              QStringList{"El importe neto de El movimiento 500 que intenta recuperar es cero"});
    EXPECT_TRUE(Lineas().isEmpty());
}

TEST_F(Recupera, LinesAtEachPriceStaySeparateAndAFreeZeroLineIsLeftOut)
{
    Maestro(700, "010", 90, 39, hoy);
    Detalle(700, 1, "1001", -4, 6.5);
    Detalle(700, 2, "1001", -2, 7.0);
    Detalle(700, 3, "1003", -1, 0, 0, 0);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    const auto recupera = [&] {
        venta->DataGridVenta->EmptyDataSet();
        Script script;
        EXPECT_TRUE(RecuperaCon(script, [](TFrmRecuperaVentas& f) {
            Busca(f, "700");
            f.mnuAceptarClick();
        })) << script.Report().toStdString();
        return Lineas();
    };
    EXPECT_EQ(recupera(), (QStringList{"1001 4 6.5", "1001 2 7"}));
    // an earlier return of one at the first price: the return line sorts
    // between the two sold lines and still meets its own price
    Maestro(701, "020", 91, -6.5, hoy);
    Detalle(701, 2, "1001", 1, 7.0, 700);
    Detalle(701, 9, "1001", 0, 0, 700, 0);
    EXPECT_EQ(recupera(), (QStringList{"1001 4 6.5", "1001 1 7"}));
    Ejecuta("delete from movimientos_detalle where id_movimiento=701");
    Detalle(701, 1, "1001", 1, 6.5, 700);
    EXPECT_EQ(recupera(), (QStringList{"1001 3 6.5", "1001 2 7"}));
}

TEST_F(Recupera, AFolioOfTwoMovementsOffersTheChoiceInAReturnAndTakesBothInAnInvoice)
{
    Maestro(600, "010", 88, 6.5, hoy);
    Detalle(600, 1, "1001", -1, 6.5);
    Maestro(601, "010", 88, 14, hoy);
    Detalle(601, 1, "1002", -1, 14);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    {
        Script script;
        script.Modal([](QDialog& d) {
            auto& f = static_cast<TFrmRecuperaVentas&>(d);
            f.CambiaColumnaBusqueda(1);
            Busca(f, "88");
            EXPECT_EQ(f.DataMovsRecupera->RecordCount(), 1);
            EXPECT_EQ(f.DataMovsRecupera->FieldByName("id_movimiento").AsInteger(), 601);
            f.mnuAceptarClick();
            return ui::testing::DialogResult;
        });
        script.Modal([](QDialog& d) {
            auto& c = static_cast<TfrmConsulta&>(d);
            EXPECT_EQ(c.DataSource->rowCount(), 2);
            EXPECT_TRUE(c.DataSource->GetDataSet()->Locate("id_movimiento", 601));
            c.accept();
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(RecuperaVentas()) << script.Report().toStdString();
        EXPECT_EQ(Lineas(), QStringList{"1002 1 14"});
        EXPECT_EQ(Campo("Id_movim_recuperado"), "601");
    }
    venta->DataGridVenta->EmptyDataSet();
    ASSERT_TRUE(BuscaTipoMovimiento("070"));
    Script script;
    EXPECT_TRUE(RecuperaCon(script, [](TFrmRecuperaVentas& f) {
        EXPECT_EQ(f.windowTitle(), "Recuperación de ventas para su facturación");
        f.CambiaColumnaBusqueda(1);
        Busca(f, "88");
        EXPECT_EQ(f.DataMovsRecupera->RecordCount(), 2);
        EXPECT_FALSE(f.btnCapturaArticulos->isEnabled());
        f.mnuAceptarClick();
    })) << script.Report().toStdString();
    QStringList movimientos;
    const data::DataSet& g = *venta->DataGridVenta;
    for (int fila = 0; fila < g.RecordCount(); ++fila)
        movimientos << g.RowValue(fila, g.FieldByName("Id_movim_recuperado").Index()).toString();
    EXPECT_EQ(movimientos, (QStringList{"600", "601"}));
}

TEST_F(Recupera, ADollarSaleComesBackInDollarsAndAnotherRateIsRefused)
{
    Maestro(800, "010", 95, 350, hoy, 0, 17.5, "USD");
    Detalle(800, 1, "1001", -2, 175);
    Maestro(801, "010", 96, 180, hoy, 0, 18, "USD");
    Detalle(801, 1, "1001", -1, 180);
    ASSERT_TRUE(BuscaTipoMovimiento("070"));
    Script script;
    EXPECT_TRUE(RecuperaCon(script, [](TFrmRecuperaVentas& f) {
        Busca(f, "800");
        Busca(f, "801");
        EXPECT_EQ(f.DataMovsRecupera->RecordCount(), 1);
        f.mnuAceptarClick();
    }, 1));
    EXPECT_EQ(Avisos(script),
              QStringList{"El movimiento 801 que intenta recuperar tiene tipos de moneda diferentes"});
    EXPECT_EQ(gTipoCambio, 17.5);
    EXPECT_EQ(gMonedaFactura, "USD");
    EXPECT_EQ(Lineas(), QStringList{"1001 2 10"});

    // the manual capture proposes the same price
    venta->DataGridVenta->EmptyDataSet();
    ASSERT_TRUE(venta->DataGridVenta->Append());
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    Script captura;
    double propuesto = 0;
    EXPECT_TRUE(RecuperaCon(captura, [&](TFrmRecuperaVentas& f) {
        Busca(f, "800");
        CapturaCon(captura, [&](TfrmCapturaDevolucionManual& c) {
            TecleaCaptura(c, "1001");
            propuesto = Captura().FieldByName("PrecioVenta").AsFloat();
            c.Devolver();
        });
        f.mnuCapturaArticulosClick();
    })) << captura.Report().toStdString();
    EXPECT_EQ(propuesto, 10);
    EXPECT_EQ(Lineas(), QStringList{"1001 2 10"});
}

TEST_F(Recupera, TheManualCaptureProposesWhatIsLeftAndKeepsTheQuantityInBounds)
{
    Venta500();
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    Script script;
    QStringList proposiciones;
    EXPECT_TRUE(RecuperaCon(script, [&](TFrmRecuperaVentas& f) {
        Busca(f, "500");
        CapturaCon(script, [&](TfrmCapturaDevolucionManual& c) {
            EXPECT_EQ(c.windowTitle(), "Captura articulos a devolver de id movimiento 500");
            EXPECT_FALSE(c.btnDevolver->isEnabled());
            TecleaCaptura(c, "1001");
            proposiciones << Captura().FieldByName("Cantidad").AsString();
            EXPECT_TRUE(c.btnDevolver->isEnabled());
            for (double cantidad : {4.0, -1.0, 2.5}) {
                CambiaCantidad(c, cantidad);
                proposiciones << Captura().FieldByName("Cantidad").AsString();
            }
            CambiaCantidad(c, 1);
            EXPECT_EQ(c.lblTotImporte->text(), FormateaNumero(gFormatoMoneda, 6.5));
            c.Devolver();
        });
        Cierra(script, 3);
        f.mnuCapturaArticulosClick();
    })) << script.Report().toStdString();
    EXPECT_EQ(proposiciones, (QStringList{"3", "3", "3", "3"}));
    EXPECT_EQ(Avisos(script),
              (QStringList{"La cantidad máxima a devolver es 3",
                           "La cantidad a devolver no puede ser menor que cero",
                           "Este articulo no esta programado para aceptar cantidades fraccionarias"}));
    EXPECT_EQ(Lineas(), QStringList{"1001 1 6.5"});
    EXPECT_EQ(Campo("Id_movim_recuperado"), "500");
}

TEST_F(Recupera, TheManualCaptureCarriesTheSoldLineAndRefusesWhatIsNotLeft)
{
    Maestro(900, "010", 97, 30, hoy);
    Detalle(900, 1, "1002", -1, 14);
    Detalle(900, 2, "1003", -1, 1);
    Detalle(900, 3, "1001", -2, 6.5);
    Maestro(901, "020", 98, -14, hoy);
    Detalle(901, 1, "1002", 1, 14, 900);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    Script script;
    EXPECT_TRUE(RecuperaCon(script, [&](TFrmRecuperaVentas& f) {
        Busca(f, "900");
        CapturaCon(script, [&](TfrmCapturaDevolucionManual& c) {
            TecleaCaptura(c, "1002");   // returned already
            TecleaCaptura(c, "1004");   // not in the sale
            TecleaCaptura(c, "1001");
            EXPECT_EQ(Captura().RecordCount(), 1);
            c.Devolver();
        });
        Cierra(script, 2);
        f.mnuCapturaArticulosClick();
    })) << script.Report().toStdString();
    EXPECT_EQ(Avisos(script),
              (QStringList{"Artículo 1002 sin cantidad a devolver en operación 900",
                           "Artículo 1004 no existente en operación 900"}));
    EXPECT_EQ(Lineas(), QStringList{"1001 2 6.5"});
    EXPECT_EQ(Campo("Id_artic_recuperado"), "3");
}

TEST_F(Recupera, ThePostedReturnPointsEveryLineAtTheSale)
{
    Maestro(500, "010", 77, 45.5, hoy);
    Detalle(500, 1, "1001", -5, 6.5);
    Detalle(500, 2, "1002", -1, 13);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    Script script;
    ASSERT_TRUE(RecuperaCon(script, [](TFrmRecuperaVentas& f) {
        Busca(f, "500");
        f.mnuAceptarClick();
    })) << script.Report().toStdString();
    ASSERT_EQ(Lineas(), (QStringList{"1001 5 6.5", "1002 1 13"}));
    // a cut of cashier 03 and the refund in cash
    QString mensaje;
    const int corte = ObtieneFolio("FCC", 0, mensaje);
    ASSERT_GT(corte, 0) << mensaje.toStdString();
    ASSERT_TRUE(RegistraCorteResumen(corte, "03", "CAJERO (03)", hoy, "VP", 'A', gCaja, 1, 100,
                                     mensaje))
        << mensaje.toStdString();
    gFolioCorte = corte;
    gFechaHoraCorte = hoy;
    FijaEncabezado("Cajero", "03");
    venta->CalculaTotalVenta();
    const double total = Encabezado("Total");
    Paga("EFE", total);
    FijaEncabezado("TotalRecibido", total);
    ServiciosImprimeTicket.ImprimeTicketVenta = [](int, int, bool, auto&&, auto&&) { return true; };
    int folio = 0, id = 0;
    Script registro;
    const bool registrado = RegistraOperacion("020", "03", folio, total, 0, id);
    ServiciosImprimeTicket = {};
    ASSERT_TRUE(registrado) << registro.Report().toStdString();
    EXPECT_EQ(test::Valor("select concat(count(*),'|',min(id_movim_cancela),'|',"
                          "max(id_movim_cancela)) from movimientos_detalle where id_movimiento=" +
                          QString::number(id))
                  .toString(),
              "2|500|500");
    gFolioCorte = 0;
    gFechaHoraCorte = QDateTime();
}

TEST_F(Recupera, InvoicingAnEarlierDayAsksTheRightWithItsAuditText)
{
    const QDateTime ayer = hoy.addDays(-3);
    Maestro(500, "010", 77, 32.5, ayer);
    Detalle(500, 1, "1001", -5, 6.5);
    Maestro(510, "010", 80, 6.5, hoy);
    Detalle(510, 1, "1001", -1, 6.5);
    Funcion(56, true);
    ASSERT_TRUE(BuscaTipoMovimiento("070"));
    FijaEncabezado("Cajero", "ZZ");   // no such user: the right is asked of another
    Script script;
    gDatosAuditoria.clear();
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmRecuperaVentas&>(d);
        Busca(f, "500");
        EXPECT_TRUE(f.DataMovsRecupera->IsEmpty());
        Busca(f, "510");   // the same day asks nothing
        EXPECT_EQ(f.DataMovsRecupera->RecordCount(), 1);
        f.mnuAceptarClick();
        return ui::testing::DialogResult;
    });
    QString detalle;   // of the audit row, as the authorisation has it
    script.Modal([&detalle](QDialog&) {
        detalle = gDatosAuditoria;
        return 2;   // the authorisation is refused
    });
    EXPECT_TRUE(RecuperaVentas()) << script.Report().toStdString();
    EXPECT_EQ(Lineas(), QStringList{"1001 1 6.5"});
    QDateTime servidor;
    DMComun->FechaHoraServidor(servidor);
    EXPECT_EQ(detalle, "El " + FormateaFechaHora("dd mmm yyyy", servidor) +
                                   " se factura movimiento 500 del " +
                                   FormateaFechaHora("dd mmm yyyy", ayer));
    EXPECT_EQ(script.Records(ui::testing::Kind::Modal).size(), 2) << script.Report().toStdString();
}

TEST_F(Recupera, AReprintOfATicketWithAnInvoiceAsksWhichDocument)
{
    Maestro(500, "012", 77, 32.5, hoy, 15);
    Detalle(500, 1, "1001", -5, 6.5);
    gOperacionReimpresion = true;
    ASSERT_TRUE(BuscaTipoMovimiento("010"));
    Script script;
    script.Modal([](QDialog& d) {
        static_cast<TFrmRecuperaVentas&>(d).edtBuscar->setText("500");
        static_cast<TFrmRecuperaVentas&>(d).BuscaDatos();
        static_cast<TFrmRecuperaVentas&>(d).mnuAceptarClick();
        return ui::testing::DialogResult;
    });
    script.Modal(1);   // the first option: the ticket
    EXPECT_TRUE(RecuperaVentas()) << script.Report().toStdString();
    ASSERT_EQ(script.Records(ui::testing::Kind::Modal).size(), 2);
    EXPECT_EQ(script.Records(ui::testing::Kind::Modal)[1].caption,
              "ReImprimir Ticket, Factura, Nota Venta ?");
    EXPECT_EQ(gImprimirTicketFactura, "T");
}

TEST_F(Recupera, AReturnWithWalletCreditNeedsTheCard)
{
    Venta500();
    Ejecuta("update movimientos_detalle set importe_descuento_monedero=1.5 where id_movimiento=500");
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    gUsaMonedero = true;
    QString operaciones;
    ServiciosPideDatosMonederoElectronico.PideDatosMonederoElectronico =
        [&](QChar operacion, QString&, int&, double, double& importe, double&, bool&) {
            operaciones += QString("%1 %2").arg(operacion).arg(importe);
            return false;
        };
    Script script;
    const bool ok = RecuperaCon(script, [](TFrmRecuperaVentas& f) {
        Busca(f, "500");
        f.mnuAceptarClick();
    }, 1);
    ServiciosPideDatosMonederoElectronico = {};
    gUsaMonedero = false;
    EXPECT_FALSE(ok);
    EXPECT_EQ(operaciones, "L 1.5");
    ASSERT_EQ(Avisos(script).size(), 1) << script.Report().toStdString();
    EXPECT_TRUE(Avisos(script)[0].startsWith("Se require el monedero"));
    EXPECT_EQ(gDescuentoMonederoDevolucion, 0);
    EXPECT_EQ(Lineas(), QStringList{"1001 3 6.5"});   // the lines stay; the caller refuses
}

TEST_F(Recupera, F1SearchesTheChosenSaleAndStaysOpenWithoutAChoice)
{
    Venta500();
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    Script script;
    EXPECT_TRUE(RecuperaCon(script, [&](TFrmRecuperaVentas& f) {
        {
            // the search closed without a choice
            Script busqueda;
            busqueda.Modal(0);
            f.btnConsulta->click();
            EXPECT_TRUE(busqueda.Done()) << busqueda.Report().toStdString();
        }
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.DataMovsRecupera->IsEmpty());
        {
            Script busqueda;
            busqueda.Modal([](QDialog& d) {
                auto& b = static_cast<TFrmBuscaVentas&>(d);
                EXPECT_TRUE(b.QryMovMaestro->Locate("id_movimiento", 500));
                b.accept();
                return ui::testing::DialogResult;
            });
            f.btnConsulta->click();
            EXPECT_TRUE(busqueda.Done()) << busqueda.Report().toStdString();
        }
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.DataMovsRecupera->RecordCount(), 1);
        f.BtnAceptar->click();
    })) << script.Report().toStdString();
    EXPECT_EQ(Lineas(), QStringList{"1001 3 6.5"});
}

TEST_F(Recupera, TheManualCaptureOffersNoPriceReturnedWholeAndAsksBeforeDiscarding)
{
    Maestro(950, "010", 99, 40, hoy);
    Detalle(950, 1, "1001", -4, 6.5);
    Detalle(950, 2, "1001", -2, 7);
    Maestro(951, "020", 100, -14, hoy);
    Detalle(951, 1, "1001", 2, 7, 950);
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    Script script;
    QStringList filas;
    bool abierta = false;
    EXPECT_FALSE(RecuperaCon(script, [&](TFrmRecuperaVentas& f) {
        Busca(f, "950");
        CapturaCon(script, [&](TfrmCapturaDevolucionManual& c) {
            TecleaCaptura(c, "1001");
            const data::DataSet& d = Captura();
            for (int fila = 0; fila < d.RecordCount(); ++fila)
                filas << QString("%1 %2").arg(d.RowValue(fila, d.FieldByName("Cantidad").Index()).toDouble())
                             .arg(d.RowValue(fila, d.FieldByName("PrecioVenta").Index()).toDouble());
            CambiaCantidad(c, 5);   // above what is left at that price
            c.Salir();              // No: stays
            abierta = c.isVisible();
            c.Salir();              // Yes: leaves
        });
        Cierra(script);        // the maximum
        script.Modal(test::PreguntaConNo(2));   // "Desea salir sin devolver ..." No
        script.Modal(6);       // Yes
        f.mnuCapturaArticulosClick();
        f.edtBuscar->setFocus();
        f.reject();
    })) << script.Report().toStdString();
    EXPECT_EQ(filas, QStringList{"4 6.5"});
    EXPECT_EQ(Avisos(script), QStringList{"La cantidad máxima a devolver es 4"});
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(Lineas().isEmpty());
}

// The pop-up holds the four commands with their keys, each enabled as its
// button is; the lines show their quantity under the quantity mask and the
// movement its date with the month's name; no title is a column's name.
TEST_F(Recupera, ThePopUpEntriesFollowTheirButtonsAndTheGridsShowTheMasks)
{
    const QString bascula = test::Valor("select hay_articulos_usan_bascula from generales").toString();
    Generales("hay_articulos_usan_bascula='S'");
    Venta500();
    ASSERT_TRUE(BuscaTipoMovimiento("020"));
    QStringList antes, despues;
    QString cantidad, fecha;
    QStringList titulos;
    Script script;
    const bool ok = RecuperaCon(script, [&](TFrmRecuperaVentas& f) {
        const auto entradas = [&f] {
            QStringList r;
            for (QAction* a : f.actions())
                if (!a->shortcut().isEmpty())
                    r << a->shortcut().toString() + " " + a->text() + (a->isEnabled() ? " si" : " no");
            return r;
        };
        antes = entradas();
        QTest::keyClicks(f.edtBuscar, "500");
        QTest::keyClick(f.edtBuscar, Qt::Key_Return);
        despues = entradas();
        cantidad = f.GridArticulos->model()->index(0, 4).data().toString();
        fecha = f.GridMaestro->model()->index(0, 4).data().toString();
        for (int c = 0; c < 2; ++c)
            titulos << f.GridArticulos->model()->headerData(c, Qt::Horizontal).toString();
        QTest::keyClick(f.edtBuscar, Qt::Key_F3);
    });
    Generales("hay_articulos_usan_bascula='" + bascula + "'");
    EXPECT_TRUE(ok) << script.Report().toStdString();
    EXPECT_EQ(antes, (QStringList{"F1 Consulta Movimientos si", "F3 Recupera Todo no",
                                  QString::fromUtf8("F5 Captura Artículos no"),
                                  QString::fromUtf8("F8 Devolución Manual si")}));
    EXPECT_EQ(despues, (QStringList{"F1 Consulta Movimientos si", "F3 Recupera Todo si",
                                    QString::fromUtf8("F5 Captura Artículos si"),
                                    QString::fromUtf8("F8 Devolución Manual si")}));
    EXPECT_EQ(cantidad, "-5.000");
    EXPECT_EQ(fecha, data::FormatDateTime("dd MMM yyyy hh:mm", hoy));
    // the lines name their movement and, on a return's line, the sale it returns
    EXPECT_EQ(titulos, (QStringList{"Id.Movimiento", "Id.Mov.Cancela"}));
    EXPECT_EQ(Lineas(), QStringList{"1001 3 6.5"});
}
