// An invoice sale whose stamping the provider refuses: the status window of
// the electronic run shows its steps in their colours and the fault in red,
// and "Venta Pendiente" keeps the sale as a pending sale.
#include <QPushButton>

#include "DialogoPagos.h"
#include "core/util/CvnTiposVenta.h"
#include "pos/invoices/CvnComprobanteFiscal.h"
#include "pos/invoices/CvnGeneraCFD.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "support/LineasMemo.h"
#include "support/ServidorHttpsPrueba.h"

using ui::testing::Script;

namespace {

class FacturaElectronicaCaja : public DialogoPagos {
protected:
    void SetUp() override
    {
        DialogoPagos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString datos = qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/platform/crypto/datos/";
        QDir().mkpath(captura + "cfd");
        Ejecuta("update generales set rfc='AAA010101AAA', nombre_empresa='FARMACIAS DEL CENTRO SA DE CV', "
                "direccion_fiscal='AV. JUAREZ 100', colonia_fiscal='CENTRO', delegacion_fiscal='CUAUHTEMOC', "
                "ciudad_fiscal='CIUDAD DE MEXICO', cod_postal_fiscal='06000'");
        ASSERT_TRUE(dm->CargaGenerales());
        Ejecuta("update sucursales set cfd_version='3.0', cfd_pac='EDICOM', cfd_archivo_cer=" +
                data::Quote(datos + "CSD01_AAA010101AAA.cer") + ", cfd_archivo_key=" +
                data::Quote(datos + "CSD01_AAA010101AAA.key") + ", cfd_password_cer='12345678a', " +
                "cfd_directorio_archivos=" + data::Quote(captura + "cfd") + ", cfd_url_pac=" +
                data::Quote(pac.Url()) + ", cfd_usuario_pac='usuario', cfd_password_pac='otra', " +
                "direccion='CALLE 5 DE MAYO 12' where id_sucursal='001'");
        Ejecuta("delete from clientes where numero_cliente=902");
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 902},
                                                 {"sucursal", gSucursalClientes},
                                                 {"nombre", "PEÑA & HIJOS"},
                                                 {"rfc", "XAXX010101000"}}),
                  "");
        ASSERT_TRUE(DMComun->LocalizaCliente(902, gSucursalClientes));
        gCfdArchivoCAPac = tls.filePath("ca.pem");
        gImprimirTicketFactura = "F";
        gCopiasReciboVentaPendiente = 0;
        // the document printer's own part (format, folios) is not under test:
        // the generation pass of the invoice runs on the sale's lines
        ServiciosImprimeDocumento.ImprimeDocumento = [this](const QString&, int&, int&, bool soloPrepara, bool,
                                                            bool, const QDateTime&, int&, QString& mensaje) {
            if (!soloPrepara)
                return true;
            LineaFactura();
            TDatosComprobanteFiscal d;
            d.prepara = true;
            d.fechaHora = QDateTime(QDate(2019, 4, 15), QTime(13, 5, 9));
            d.leyendaPago = "PAGO EN UNA SOLA EXHIBICION";
            d.bruto = 86.21;
            d.iva = 13.79;
            d.total = 100;
            return GeneraComprobanteFiscal(d, mensaje) && mensaje.isEmpty();
        };
    }
    void TearDown() override
    {
        ServiciosImprimeDocumento = {};
        gCfdArchivoCAPac.clear();
        gImprimirTicketFactura.clear();
        DialogoPagos::TearDown();
    }
    void LineaFactura()
    {
        data::DataSet& l = *venta->DataImpresionFacturas;
        if (l.Active())
            l.EmptyDataSet();
        l.Append();
        l.FieldByName("Codigo").SetAsString("1001");
        l.FieldByName("Cantidad").SetAsFloat(1);
        l.FieldByName("Descripcion").SetAsString("ARTICULO 1001");
        l.FieldByName("PrecioBruto").SetAsFloat(86.21);
        l.FieldByName("TotBruto").SetAsFloat(86.21);
        l.Post();
        data::DataSet& t = *venta->DataTaxFactura;
        if (t.Active())
            t.EmptyDataSet();
        t.Append();
        t.FieldByName("TipoImpuesto").SetAsString("I");
        t.FieldByName("CodImpuesto").SetAsString("1");
        t.FieldByName("porcentaje").SetAsFloat(16);
        t.FieldByName("ImporteImpuesto").SetAsFloat(13.79);
        t.Post();
    }

    QTemporaryDir tls;
    test::ServidorHttpsPrueba pac{tls.filePath("ca.pem"),
                                  [](const QByteArray&) -> QByteArray {
                                      return "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv="
                                             "\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                                             "<soapenv:Fault><faultcode>soapenv:Server</faultcode>"
                                             "<faultstring>Usuario o password no validos</faultstring>"
                                             "</soapenv:Fault></soapenv:Body></soapenv:Envelope>";
                                  },
                                  "/EDIWINWS/CFDi"};
};

TEST_F(FacturaElectronicaCaja, ARefusedStampShowsTheStepsAndVentaPendienteKeepsTheSale)
{
    Venta(100);
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmPagos&>(d);
        f.GridPagos->setCurrentIndex(f.ModeloPagos->index(Fila("EFE"), kColImporte));
        QTest::keyClick(f.GridPagos, Qt::Key_F7);
        QTest::keyClick(f.GridPagos, Qt::Key_F3);
        return ui::testing::DialogResult;
    });
    script.Modal([](QDialog& d) {   // the invoice data, as they come
        d.findChild<QPushButton*>("BtnImprimir")->click();
        return d.result();
    });
    QStringList lineas;
    bool pendienteHabilitado = false;
    script.Modal([&](QDialog& v) {
        lineas = test::LineasMemo(&v);
        auto* boton = v.findChild<QPushButton*>("btnVtaPendiente");
        if (!boton)
            return 0;
        pendienteHabilitado = boton->isEnabled();
        QTest::mouseClick(boton, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    script.Modal(1);   // the posting's notice that the sale was not posted
    EXPECT_EQ(CobraOperacion(nullptr), 1);   // done: the sale window starts anew

    EXPECT_EQ(lineas, (QStringList{"Generando archivos CFD para EDICOM|#000000",
                                   "Esperando respuesta de EDICOM|#000080",
                                   "Usuario o password no validos|#ff0000"}));
    EXPECT_TRUE(pendienteHabilitado);
    EXPECT_EQ(pac.Pedidos().size(), 1);
    // kept as a pending sale, nothing posted
    EXPECT_EQ(test::Valor("select count(*) from ventas_pendientes where id_caja=1 and cajero='03'").toInt(), 1);
    EXPECT_DOUBLE_EQ(test::Valor("select TotalVenta from ventas_pendientes").toDouble(), 100);
    EXPECT_EQ(test::Valor("select count(*) from movimientos_maestro").toInt(), 0);
    EXPECT_EQ(script.Pending(), 0) << script.Report().toStdString();
}

} // namespace
