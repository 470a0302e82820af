// The electronic invoice of a sale, printed after its posting on a till
// whose printer fails: the status window answered by keys, the mails
// counted at a local SMTP server.
#include "RegistroCorte.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnCorreoElectronico.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/net/SmtpSink.h"
#include "platform/report/Output.h"
#include "pos/invoices/CvnVentanaComprobanteFiscal.h"
#include "support/LineasMemo.h"

using ui::testing::Script;

namespace {

const QString kNoImpreso =
    QStringLiteral("La operación quedó registrada, pero el documento no se imprimió. Puede reimprimirlo.");

// Restores an environment variable when the test ends.
struct Entorno {
    explicit Entorno(const char* n) : nombre(n), valor(qgetenv(n)) {}
    ~Entorno()
    {
        if (valor.isNull())
            qunsetenv(nombre);
        else
            qputenv(nombre, valor);
    }
    const char* nombre;
    QByteArray valor;
};

} // namespace

class ImpresionFactura : public RegistroCorte {
protected:
    void SetUp() override
    {
        // no printer anywhere: every print fails
        qunsetenv("PRINTER");
        qputenv("CUPS_SERVER", "/sin/servidor/de/impresion");
        RegistroCorte::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!report::ResolvePrinter(QString()).isEmpty())
            GTEST_SKIP() << "el sistema de impresión da una impresora";
        const QString datos = qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/platform/crypto/datos/";
        ASSERT_TRUE(QDir().mkpath(trabajo.path() + "/cfd"));
        Ejecuta("update generales set rfc='AAA010101AAA', nombre_empresa='FARMACIAS DEL CENTRO SA DE CV', "
                "direccion_fiscal='AV. JUAREZ 100', colonia_fiscal='CENTRO', delegacion_fiscal='CUAUHTEMOC', "
                "ciudad_fiscal='CIUDAD DE MEXICO', cod_postal_fiscal='06000', tope_aviso_recoleccion=1");
        ASSERT_TRUE(DMComun->CargaGenerales());
        Ejecuta("update sucursales set cfd_version='3.0', cfd_pac='EDICOM', cfd_usuario_pac='pac', "
                "cfd_password_pac='pac', cfd_url_pac='https://127.0.0.1:9/', cfd_archivo_cer=" +
                data::Quote(datos + "CSD01_AAA010101AAA.cer") +
                ", cfd_archivo_key=" + data::Quote(datos + "CSD01_AAA010101AAA.key") +
                ", cfd_password_cer='12345678a', cfd_directorio_archivos=" + data::Quote(trabajo.path() + "/cfd/") +
                ", cfd_servidor_correo='127.0.0.1', cfd_puerto_correo=" + QString::number(sink.Puerto()) +
                ", cfd_usuario_correo='tienda@ejemplo.mx', cfd_password_correo='Clave#Correo9', "
                "cfd_remitente_correo='tienda@ejemplo.mx', cfd_copia_correo='', "
                "cfd_solicita_respuesta_correo='N' where id_sucursal='001'");
        Ejecuta("update movimientos_tipos set formato_impresion='CFDI_CARTA.FDI' where codigo_movimiento='010'");
        Ejecuta("delete from clientes where numero_cliente=77");
        Ejecuta("insert into clientes (numero_cliente, sucursal, nombre, rfc) values (77, '001', "
                "'CLIENTE 77', 'XAXX010101000')");
        gFormatoCFD = "EDICOM_SIN_CONEXION";
        gCorreoArchivoCA = tls.filePath("ca.pem");
        gPausaEstatusCorreoMs = 0;
        ServiciosImprimeTicket.ImprimeNotasRegalo = [this](int folio, int, QString&, const QDateTime&) {
            notasRegalo << folio;
            return true;
        };
        AbreCorte("03", 0);
        // the posting's date inside the test certificate's validity
        ASSERT_TRUE(DMComun->Conexion0()->Execute("set timestamp=unix_timestamp('2019-04-15 13:05:09')"));
        NuevaVenta("010");
        gImprimirTicketFactura = "F";
    }
    void TearDown() override
    {
        gFormatoCFD.clear();
        gCorreoArchivoCA.clear();
        gPausaEstatusCorreoMs = 1500;
        gOperacionReimpresion = false;
        RegistroCorte::TearDown();
    }

    // A sale of 1001 and a store gift card (so a gift note follows the
    // document) to customer 77, whose mail address the invoice data took.
    void Venta()
    {
        Renglon("1001", 2, 6.5);
        Renglon("1008", 1, 100, "I");
        Totales(113);
        Paga("EFE", 113);
        data::DataSet& v = *venta->DataVenta;
        ASSERT_TRUE(v.Edit());
        v.FieldByName("NumeroCliente").SetAsInteger(77);
        v.FieldByName("SucursalCliente").SetAsString("001");
        v.FieldByName("CorreoDocumento").SetAsString("cliente@ejemplo.mx");
        ASSERT_TRUE(v.Post());
        ASSERT_TRUE(DMComun->LocalizaCliente(77, "001"));
    }

    // The status window after a failed print: what it shows, then
    // "Reintentar" (Shift+Tab from "Salir", which has the focus, then
    // Space) or "Salir" (Esc).
    ui::testing::ModalHandler Ventana(bool reintenta, QStringList& lineas)
    {
        return [reintenta, &lineas](QDialog& v) {
            lineas = test::LineasMemo(&v);
            if (v.objectName() != "frmImprimeFacturaElectronica") {
                ADD_FAILURE() << "otra ventana: " << v.objectName().toStdString();
                return 1;
            }
            EXPECT_FALSE(v.findChild<QPushButton*>("btnVtaPendiente")->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), v.findChild<QPushButton*>("btnSalir"));
            if (reintenta) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
            return ui::testing::DialogResult;
        };
    }

    Entorno impresora{"PRINTER"}, servidor{"CUPS_SERVER"};
    QTemporaryDir tls;
    test::SmtpSink sink{tls.filePath("ca.pem")};
    QList<int> notasRegalo;
};

// Retrying a print that fails does not mail the customer again; leaving it
// leaves the sale posted, says that the document can be reprinted, and the
// gift note and the pickup reminder follow. A reprint mails nothing.
TEST_F(ImpresionFactura, ElCorreoSaleUnaVezYSalirDeLaImpresionNoEsUnaFalla)
{
    ASSERT_NO_FATAL_FAILURE(Venta());
    QStringList primera, segunda;
    Script script;
    script.Modal(Ventana(true, primera)).Modal(Ventana(false, segunda)).Modal(1).Modal(1);
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();

    const QString enviando = "Enviando Correo a cliente@ejemplo.mx|#000080";
    EXPECT_TRUE(primera.contains(enviando)) << primera.join('\n').toStdString();
    EXPECT_TRUE(primera.contains("Correo Electrónico enviado|#000000")) << primera.join('\n').toStdString();
    EXPECT_TRUE(primera.last().endsWith("|#ff0000")) << primera.join('\n').toStdString();
    EXPECT_FALSE(segunda.contains(enviando)) << segunda.join('\n').toStdString();
    EXPECT_EQ(segunda.last(), primera.last());
    EXPECT_EQ(sink.Mensajes(2).size(), 1);

    EXPECT_EQ(Avisos(script), (QStringList{kNoImpreso, "Recuerde efectuar una recolección"}));
    EXPECT_EQ(notasRegalo, QList<int>{folio});
    EXPECT_GT(id, 0);
    EXPECT_EQ(Entero("select count(*) from movimientos_facturas where id_movimiento=" + QString::number(id)), 1);

    // the reprint of that document on the same printer: no mail at all
    gOperacionReimpresion = true;
    gIdMovimientoRecuperado = id;
    gFolioVentaRecuperado = folio;
    gFechaHoraMovimientoRecuperado = QDateTime::currentDateTime();
    gFormatoReimpresion = "CFDI_CARTA.FDI";
    QStringList reimpresion, otra;
    Script script2;
    script2.Modal(Ventana(true, reimpresion)).Modal(Ventana(false, otra)).Modal(1);
    int folio2 = 0, id2 = 0;
    ASSERT_TRUE(Registra("010", folio2, id2, script2)) << script2.Report().toStdString();
    EXPECT_TRUE(script2.Done()) << script2.Report().toStdString();
    EXPECT_TRUE(reimpresion.last().endsWith("|#ff0000")) << reimpresion.join('\n').toStdString();
    EXPECT_FALSE(reimpresion.contains(enviando));
    EXPECT_EQ(Avisos(script2).value(0), kNoImpreso);
    EXPECT_EQ(sink.Mensajes(2).size(), 1);
}

// A graphic invoice whose file cannot be written: said and logged once,
// and the gift note and the pickup reminder still follow the posting.
TEST_F(ImpresionFactura, UnaFacturaGraficaSinSuArchivoSeAvisaUnaVezYLaVentaSigue)
{
    Ejecuta("update movimientos_tipos set formato_impresion='CFCBB_CARTA' where codigo_movimiento='010'");
    // a file in the folder's place: no PDF can be written under it
    QFile estorbo(trabajo.path() + "/estorbo");
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    Ejecuta("update sucursales set cfd_directorio_archivos=" + data::Quote(trabajo.path() + "/estorbo/cfd/") +
            " where id_sucursal='001'");
    QString aviso;
    ASSERT_TRUE(DMComun->ValidaSucursal("001", aviso)) << aviso.toStdString();
    NuevaVenta("010");
    ASSERT_NO_FATAL_FAILURE(Venta());
    QFile::remove(ArchivoBitacora(AhoraReloj()));
    Script script;
    script.Modal(1).Modal(1);
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const QStringList avisos = Avisos(script);
    ASSERT_EQ(avisos.size(), 2) << avisos.join('\n').toStdString();
    EXPECT_TRUE(avisos[0].contains("Al crear " + trabajo.path() + "/estorbo/cfd/")) << avisos[0].toStdString();
    EXPECT_EQ(avisos[1], "Recuerde efectuar una recolección");
    EXPECT_EQ(notasRegalo, QList<int>{folio});
    QFile bitacora(ArchivoBitacora(AhoraReloj()));
    ASSERT_TRUE(bitacora.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(bitacora.readAll()).count("Al crear "), 1);
}
