// Messages of the stored-value card service against a fake service on
// 127.0.0.1 over HTTPS: the envelopes as sent, the stan, the reading and
// evaluation of replies, and the certificate check.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ServicioMonederoPrueba.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "pos/payments/CvnMonederoServicio.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

// The same namespace goes into the client's configuration and into the fake replies, and the
// golden envelopes depend on it too, so changing it means changing those files.
const QString kNs = "http://service.giftcard.example/";

// The reply nests one returnCode inside another, so the reader must take the code from the inner
// element. The stan is fixed at 101010 whatever was sent, and such replies are still expected to
// be accepted. Texts are inserted unescaped, so callers must pass valid XML content.
QByteArray Respuesta(const QString& codigo, const QString& descripcion,
                     const QString& autorizacion = "123456", const QString& saldo = "300.5",
                     const QString& aprobado = "99.5")
{
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
            "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
            "<ns1:redemptionResponse xmlns:ns1=\"" + kNs + "\"><ns1:redemptionReturn>"
            "<ns1:approvedAmount><ns1:amount>" + aprobado + "</ns1:amount><ns1:currency>MXN</ns1:currency>"
            "</ns1:approvedAmount><ns1:authorizationCode>" + autorizacion + "</ns1:authorizationCode>"
            "<ns1:balanceAmount><ns1:amount>" + saldo + "</ns1:amount><ns1:currency>MXN</ns1:currency>"
            "</ns1:balanceAmount><ns1:returnCode><ns1:returnCode>" + codigo + "</ns1:returnCode>"
            "<ns1:returnDescription>" + descripcion + "</ns1:returnDescription></ns1:returnCode>"
            "<ns1:stan>101010</ns1:stan></ns1:redemptionReturn></ns1:redemptionResponse>"
            "</soapenv:Body></soapenv:Envelope>")
        .toUtf8();
}

QByteArray Golden(const QString& nombre)
{
    QFile f(qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/pos/payments/monedero/casos/" +
            nombre + ".xml");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
    QByteArray t = f.readAll();
    // The final newline of a saved file is not part of the envelope sent, and the comparison is
    // byte for byte.
    while (t.endsWith('\n'))
        t.chop(1);
    return t;
}

// Runs the client against a simulated clock: pauses are recorded and push the time forward instead
// of sleeping, so tests on the stan are exact and take no real time.
class ServicioMonedero : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last stan is global. One left by another test for this same second would force a
        // wait and change the first stan expected.
        gUltimoStanMonedero.clear();
        ahora_ = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7, 42));
        Reloj.Ahora = [this] { return ahora_; };
        Reloj.Pausa = [this](int ms) {
            pausas_ << ms;
            ahora_ = ahora_.addMSecs(ms);
        };
    }
    // The clock's callbacks capture this fixture, so they must go before it is destroyed.
    void TearDown() override { Reloj = {}; }

    // The ampersands in the password and the merchant name are deliberate: XML does not allow them
    // raw, so they exercise the escaping in the envelope, while the Basic header needs the
    // password as it is.
    TConfiguracionMonedero Config(const QString& url, const QString& ca)
    {
        TConfiguracionMonedero c;
        c.NamespaceURI = kNs;
        c.RoutingID = "6000000000000000001";
        c.NumeroComercio = "123456";
        c.ArchivoCA = ca;
        c.Usuario = "tienda";
        c.Password = "s3cr&to";
        c.Url = url;
        c.NombreComercial = "Abarrotes & Cia";
        c.Sucursal = "001";
        c.Factura = "00000003";
        return c;
    }

    // Holds the authority file of each fake service. A test decides whom the client trusts by the
    // path it passes to Config.
    QTemporaryDir dir_;
    QDateTime ahora_;
    QList<int> pausas_;
};

// Each of the seven bodies is byte for byte the golden envelope at a pinned
// clock; the credentials also go to the transport.
TEST_F(ServicioMonedero, SobresDeLasSieteOperaciones)
{
    test::ServicioMonederoPrueba servicio(dir_.filePath("ca.pem"),
                                          [](const QByteArray&) { return Respuesta("01", "Aprobada"); });
    const TConfiguracionMonedero c = Config(servicio.Url(), dir_.filePath("ca.pem"));
    using O = TOperacionMonedero;
    const struct {
        O operacion;
        const char* golden;
        QString pista;
    } casos[] = {
        {O::Activacion, "issueGiftCard", ""},
        {O::Recarga, "cardRecharge", ""},
        {O::Redencion, "redemption", "%B6000123412341234567^^"},
        {O::Devolucion, "merchandiseReturn", ""},
        {O::Saldo, "balanceInquiry", ""},
        {O::Reversa, "reversal", ""},
        {O::Cancelacion, "cancel", ""},
    };
    // The fake answers all seven operations with the same redemptionResponse, and each must be
    // read correctly, so the reader cannot depend on the operation's name in the reply.
    for (const auto& caso : casos) {
        TPedidoMonedero p;
        p.Operacion = caso.operacion;
        p.Tarjeta = "6000123412341234567";
        p.PistaDos = caso.pista;
        // A balance inquiry moves no money, so it is sent with 0; the rest carry 99.5.
        p.Importe = caso.operacion == O::Saldo ? 0 : 99.5;
        p.Stan = "140507";
        p.Fecha = ahora_;
        TRespuestaMonedero r;
        QString error;
        ASSERT_TRUE(EnviaPedidoMonedero(c, p, r, error)) << error.toStdString();
        EXPECT_EQ(servicio.Pedidos().last(), Golden(caso.golden)) << caso.golden;
        EXPECT_EQ(r.Codigo, "01");
        EXPECT_EQ(r.Autorizacion, "123456");
        EXPECT_DOUBLE_EQ(r.Saldo, 300.5);
        EXPECT_DOUBLE_EQ(r.Aprobado, 99.5);
    }
    // Header names may come in any case, so the whole head is lowered. The expected Base64 is
    // lowered as well, only to match it.
    const QByteArray cabeza = servicio.Cabezas().first().toLower();
    EXPECT_TRUE(cabeza.contains("authorization: basic " +
                                QByteArray("tienda:s3cr&to").toBase64().toLower()));
    EXPECT_TRUE(cabeza.contains("soapaction: \"\""));
}

TEST_F(ServicioMonedero, StanDistintoEnElMismoSegundo)
{
    QDateTime t;
    // The stan is the time as HHmmss, so 14:05:07 gives 140507. The moment used is returned as
    // well, so that the request's date and its stan agree.
    EXPECT_EQ(GeneraStanMonedero(t), "140507");
    EXPECT_EQ(t, ahora_);
    ahora_ = ahora_.addMSecs(300);   // same second
    // At 14:05:07.342 the stan would repeat 140507, so one pause of 1000 ms is made and the clock
    // is read again at 14:05:08.342, which gives 140508.
    EXPECT_EQ(GeneraStanMonedero(t), "140508");
    EXPECT_EQ(pausas_, QList<int>{1000});
    EXPECT_EQ(t.toString("HH:mm:ss.zzz"), "14:05:08.342");
    EXPECT_EQ(gUltimoStanMonedero, "140508");

    // a clock that does not move: two waits and no more
    pausas_.clear();
    // This pause only notes the request and leaves the time at 14:05:08, whose stan is already
    // used. After two attempts the repeated 140508 is returned, so a stopped clock cannot hang the
    // till.
    Reloj.Pausa = [this](int ms) { pausas_ << ms; };
    EXPECT_EQ(GeneraStanMonedero(t), "140508");
    EXPECT_EQ(pausas_, (QList<int>{1000, 1000}));
}

TEST_F(ServicioMonedero, EvaluacionDeRespuestas)
{
    // The card number in the request picks the reply, so one service covers all the cases; any
    // number not matched, here 7, gets the SOAP fault.
    test::ServicioMonederoPrueba servicio(dir_.filePath("ca.pem"), [](const QByteArray& b) {
        if (b.contains("<gif:cardNumber>1</gif:cardNumber>"))
            return QByteArray();
        if (b.contains("<gif:cardNumber>2</gif:cardNumber>"))
            return Respuesta("05", "Rechazada");
        if (b.contains("<gif:cardNumber>3</gif:cardNumber>"))
            return Respuesta("01", "Invalid Message");
        if (b.contains("<gif:cardNumber>4</gif:cardNumber>"))
            return Respuesta("07", "");
        if (b.contains("<gif:cardNumber>5</gif:cardNumber>"))
            return test::kCorta;
        if (b.contains("<gif:cardNumber>6</gif:cardNumber>"))
            return QByteArray("<html>no es soap</html>");
        return QByteArray("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                          "<soapenv:Body><soapenv:Fault><faultcode>x</faultcode><faultstring>caido"
                          "</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>");
    });
    const TConfiguracionMonedero c = Config(servicio.Url(), dir_.filePath("ca.pem"));
    // Delivery and approval are separate: llega says a readable reply came back, mensaje what the
    // evaluation makes of it. Card 2 is delivered but rejected with "05 Rechazada", while a fault,
    // as for card 7, counts as not delivered. An empty reply points to the connection, an
    // unreadable one to the service.
    const struct {
        const char* tarjeta;
        bool llega;
        const char* mensaje;
    } casos[] = {
        {"1", false, "Verifique conexion a Internet"},
        {"2", true, "05 Rechazada"},
        {"3", true, ""},
        {"4", true, "07"},
        {"5", false, "Respuesta de monedero incorrecta"},
        {"6", false, "Respuesta de monedero incorrecta"},
        {"7", false, "Respuesta de monedero incorrecta"},
    };
    for (const auto& caso : casos) {
        TPedidoMonedero p;
        p.Operacion = TOperacionMonedero::Redencion;
        p.Tarjeta = caso.tarjeta;
        p.Importe = 10;
        p.Stan = "000001";
        p.Fecha = ahora_;
        TRespuestaMonedero r;
        QString error;
        EXPECT_EQ(EnviaPedidoMonedero(c, p, r, error), caso.llega) << caso.tarjeta;
        EXPECT_EQ(EvaluaRespuestaMonedero(r.Codigo, r.Descripcion, error), caso.mensaje)
            << caso.tarjeta << " " << error.toStdString();
        // A reply that could not be read must leave no authorization or balance that a caller
        // might take for real.
        if (!caso.llega) {
            EXPECT_EQ(r.Autorizacion, "");
            EXPECT_EQ(r.Saldo, 0);
        }
    }
}

// A service whose certificate comes from an authority the till was not told
// to trust never sees the request.
TEST_F(ServicioMonedero, CertificadoDeOtraAutoridad)
{
    test::ServicioMonederoPrueba confiable(dir_.filePath("ca.pem"),
                                           [](const QByteArray&) { return Respuesta("01", ""); });
    // The first service supplies a valid ca.pem and the second has its own authority. The client
    // trusts the first and calls the second, so the refusal comes from the mismatch and not from a
    // missing file.
    test::ServicioMonederoPrueba ajeno(dir_.filePath("otra.pem"),
                                       [](const QByteArray&) { return Respuesta("01", ""); });
    TPedidoMonedero p;
    p.Operacion = TOperacionMonedero::Saldo;
    p.Tarjeta = "6000123412341234567";
    p.Stan = "000001";
    p.Fecha = ahora_;
    TRespuestaMonedero r;
    QString error;
    EXPECT_FALSE(EnviaPedidoMonedero(Config(ajeno.Url(), dir_.filePath("ca.pem")), p, r, error));
    // The connection must break during the TLS handshake, before the card number and credentials
    // are sent; a failed result alone would not prove that.
    EXPECT_TRUE(ajeno.Pedidos().isEmpty());
    EXPECT_EQ(EvaluaRespuestaMonedero(r.Codigo, r.Descripcion, error),
              "Respuesta de monedero incorrecta");
    // a plain http address is refused too
    EXPECT_FALSE(EnviaPedidoMonedero(Config("http://127.0.0.1:1/x", ""), p, r, error));
}

TEST_F(ServicioMonedero, ModoSinServicio)
{
    TConfiguracionMonedero c = Config("https://127.0.0.1:1", "");
    // With this switch the answer is made up locally, so the address, where nothing is expected to
    // listen, is never needed.
    c.PruebaSinWebService = true;
    TPedidoMonedero p;
    p.Operacion = TOperacionMonedero::Recarga;
    p.Importe = 250;
    TRespuestaMonedero r;
    QString error;
    ASSERT_TRUE(EnviaPedidoMonedero(c, p, r, error));
    EXPECT_EQ(r.Codigo, "01");
    // The simulated recharge balance is the amount plus 1, so 250 gives 251, and the authorization
    // is that balance as text.
    EXPECT_EQ(r.Saldo, 251);
    EXPECT_EQ(r.Autorizacion, "251");
    // a recharge with cents: its balance as it is, not rounded
    p.Importe = 100.5;
    ASSERT_TRUE(EnviaPedidoMonedero(c, p, r, error));
    EXPECT_EQ(r.Autorizacion, "101.5");
    p.Operacion = TOperacionMonedero::Saldo;
    ASSERT_TRUE(EnviaPedidoMonedero(c, p, r, error));
    // A simulated balance inquiry answers 10 whatever the amount; the request still carries 100.5
    // from the step before.
    EXPECT_EQ(r.Autorizacion, "10");
}

// The contract keys come from [Monedero], the credentials and address from
// this branch's row, the merchant name from generales.
TEST_F(ServicioMonedero, ConfiguracionDeLaSucursal)
{
    auto dm = test::ConectaDMComun();
    ASSERT_TRUE(dm);
    const QString ini = dir_.filePath("CORVANTASQL.INI");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Monedero]\r\nNamespaceURI=urn:x\r\nRoutingID=6000000000000000001\r\n"
            "NumeroComercio=123456\r\nArchivoCA=/tmp/ca.pem\r\n");
    // Closed before the load, so that the buffered text is on disk when the configuration is read.
    f.close();
    // The globals are saved here and put back at the end. From this point only EXPECT checks are
    // used, since a failed ASSERT would return early and leave the changed branch and till to
    // later tests.
    const QString archivo = gArchivoConfiguracion, sucursal = gSucursal;
    const quint8 caja = gCaja;
    gArchivoConfiguracion = ini;
    gSucursal = "007";
    gCaja = 3;
    EXPECT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "007"},
                                               {"monedero_usuario", "u"},
                                               {"monedero_password", "p'w"},
                                               {"monedero_url", "https://servicio.example/"}}),
              "");
    TConfiguracionMonedero c;
    QString error;
    EXPECT_TRUE(CargaConfiguracionMonedero(*dm->Conexion0(), c, error)) << error.toStdString();
    EXPECT_EQ(c.NamespaceURI, "urn:x");
    EXPECT_EQ(c.RoutingID, "6000000000000000001");
    EXPECT_EQ(c.NumeroComercio, "123456");
    EXPECT_EQ(c.ArchivoCA, "/tmp/ca.pem");
    EXPECT_EQ(c.Usuario, "u");
    // The quote in the password must come back from the row unchanged.
    EXPECT_EQ(c.Password, "p'w");
    // The row holds only the base address. The service path is added to it, and the slash already
    // at its end is not doubled.
    EXPECT_EQ(c.Url, "https://servicio.example/gcweb/services/GiftCardOnline");
    // Till 3 padded with zeros to eight digits.
    EXPECT_EQ(c.Factura, "00000003");
    EXPECT_EQ(c.Sucursal, gSucursal);
    gArchivoConfiguracion = archivo;
    gSucursal = sucursal;
    gCaja = caja;
    test::DescartaDMComun(dm);
}

} // namespace
