// Card operations of the wallet form against a fake service: fallbacks
// between issue and recharge, reversals, the second cancel, the retry loop
// and the end-of-sale routines over the sale's tenders.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include "ServicioMonederoPrueba.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/startup/CvnTipos.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DialogScript.h"
#include "pos/payments/CvnMonederoServicio.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnDMVentas.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"

namespace {

const QString kTarjeta = "6000123412341234567";

QByteArray Respuesta(const QString& codigo, const QString& descripcion = "",
                     const QString& autorizacion = "654321")
{
    return ("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
            "<ns1:r xmlns:ns1=\"urn:x\"><ns1:out><ns1:authorizationCode>" + autorizacion +
            "</ns1:authorizationCode><ns1:balanceAmount><ns1:amount>300</ns1:amount></ns1:balanceAmount>"
            "<ns1:returnCode><ns1:returnCode>" + codigo + "</ns1:returnCode><ns1:returnDescription>" +
            descripcion + "</ns1:returnDescription></ns1:returnCode></ns1:out></ns1:r>"
            "</soapenv:Body></soapenv:Envelope>")
        .toUtf8();
}

QString Operacion(const QByteArray& cuerpo)
{
    for (const char* op : {"issueGiftCard", "cardRecharge", "redemption", "merchandiseReturn",
                           "balanceInquiry", "reversal", "cancel"})
        if (cuerpo.contains(QByteArray("<gif:") + op + ">"))
            return op;
    return "?";
}

QString Valor(const QByteArray& cuerpo, const QByteArray& elemento)
{
    const qsizetype i = cuerpo.indexOf("<gif:" + elemento + ">");
    if (i < 0)
        return "-";
    const qsizetype d = i + elemento.size() + 6;
    return QString::fromUtf8(cuerpo.mid(d, cuerpo.indexOf("</gif:" + elemento + ">", d) - d));
}

class Operaciones : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm_ = test::ConectaDMComun();
        ASSERT_TRUE(dm_);
        venta_ = test::ConectaDMVenta();
        ASSERT_TRUE(venta_);
        servicio_ = std::make_unique<test::ServicioMonederoPrueba>(
            dir_.filePath("ca.pem"), [this](const QByteArray& b) {
                {
                    QMutexLocker g(&reloj_);
                    ahora_ = ahora_.addSecs(demora_);
                }
                QByteArray r;
                {
                    QMutexLocker g(&m_);
                    r = respuestas_.isEmpty() ? Respuesta("01") : respuestas_.takeFirst();
                }
                Q_UNUSED(b);
                return r;
            });
        QFile f(dir_.filePath("CORVANTASQL.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Monedero]\r\nNamespaceURI=urn:x\r\nRoutingID=6000000000000000001\r\n"
                 "NumeroComercio=123456\r\nArchivoCA=" + dir_.filePath("ca.pem") + "\r\n")
                    .toUtf8());
        f.close();
        guardado_ = {gArchivoConfiguracion, gSucursal, gDirectorioTrabajo};
        gArchivoConfiguracion = dir_.filePath("CORVANTASQL.INI");
        gDirectorioTrabajo = dir_.path() + "/";
        gSucursal = "009";
        gCaja = 3;
        gUsaMonedero = true;
        test::Exec("delete from sucursales where id_sucursal='009'");
        ASSERT_EQ(test::InsertaFila("sucursales",
                                    {{"id_sucursal", "009"},
                                     {"monedero_usuario", "u"},
                                     {"monedero_password", "p"},
                                     {"monedero_url", servicio_->Url()}}),
                  "");
        gUltimoStanMonedero.clear();
        ahora_ = QDateTime(QDate(2026, 3, 9), QTime(9, 0, 0));
        RelojMonedero.Ahora = [this] {
            QMutexLocker g(&reloj_);
            return ahora_;
        };
        RelojMonedero.Pausa = [this](int ms) {
            pausas_ << ms;
            QMutexLocker g(&reloj_);
            ahora_ = ahora_.addMSecs(ms);
        };
    }
    void TearDown() override
    {
        RelojMonedero = {};
        gUsaMonedero = false;
        if (!guardado_.isEmpty()) {
            gArchivoConfiguracion = guardado_[0];
            gSucursal = guardado_[1];
            gDirectorioTrabajo = guardado_[2];
        }
        servicio_.reset();
        test::DescartaDMVenta(venta_);
        test::DescartaDMComun(dm_);
    }
    void Responde(const QList<QByteArray>& r)
    {
        QMutexLocker g(&m_);
        respuestas_ = r;
    }
    QStringList Enviadas()
    {
        QStringList r;
        for (const QByteArray& b : servicio_->Pedidos())
            r << Operacion(b);
        return r;
    }
    QString Bitacora()
    {
        QFile f(dir_.path() + "/" + QDate::currentDate().toString("yyyyMMdd") + "SQL.LOG");
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    void Pago(const QString& tipo, const QString& tarjeta, double cantidad)
    {
        data::DataSet& p = *DMVenta->DataFormasPago;
        if (!p.Active())
            p.Open();
        ASSERT_TRUE(p.Append());
        p.FieldByName("Sigla").SetAsString(tipo);
        p.FieldByName("TipoPago").SetAsString(tipo);
        p.FieldByName("NumTarjeta").SetAsString(tarjeta);
        p.FieldByName("CantPagada").SetAsFloat(cantidad);
        ASSERT_TRUE(p.Post()) << p.LastError().toStdString();
    }
    QStringList Autorizaciones()
    {
        QStringList r;
        data::DataSet& p = *DMVenta->DataFormasPago;
        for (p.First(); !p.Eof(); p.Next())
            r << p.FieldByName("NumAutorizacion").AsString() + "/" +
                     p.FieldByName("IdStanMonedero").AsString();
        return r;
    }

    QTemporaryDir dir_;
    std::unique_ptr<TDMComun> dm_;
    std::unique_ptr<TDMVenta> venta_;
    std::unique_ptr<test::ServicioMonederoPrueba> servicio_;
    QMutex m_;
    QList<QByteArray> respuestas_;
    std::atomic<int> demora_{0};   // seconds the service takes to answer
    QDateTime ahora_;
    QMutex reloj_;
    QList<int> pausas_;
    QStringList guardado_;
};

TEST_F(Operaciones, RecargaRechazadaConVeintidosSeInicializa)
{
    Responde({Respuesta("22", "No existe"), Respuesta("05", "Rechazada")});
    TfrmPideDatosMonederoElectronico f;
    QString mensaje;
    f.SolicitaRecarga(true, kTarjeta, mensaje, 150);
    EXPECT_EQ(mensaje, "05 Rechazada");
    EXPECT_EQ(Enviadas(), (QStringList{"cardRecharge", "issueGiftCard"}));
    const auto p = servicio_->Pedidos();
    EXPECT_EQ(Valor(p[1], "cardNumber"), kTarjeta);
    EXPECT_EQ(Valor(p[1], "amount"), "150");
    EXPECT_EQ(pausas_, (QList<int>{200, 1000, 200}));
    // the log shows the card masked
    EXPECT_TRUE(Bitacora().contains("05 Rechazada Inicia ")) << Bitacora().toStdString();
    EXPECT_TRUE(Bitacora().contains("/Tar: **4567")) << Bitacora().toStdString();
    EXPECT_FALSE(Bitacora().contains(kTarjeta));
}

TEST_F(Operaciones, InicializacionConVeintiunoSinImporte)
{
    Responde({Respuesta("21", "Ya existe")});
    TfrmPideDatosMonederoElectronico f;
    QString mensaje;
    f.SolicitaActivacion(true, kTarjeta, mensaje, 0);
    EXPECT_EQ(mensaje, "21 Ya existe");
    EXPECT_EQ(Enviadas(), QStringList{"issueGiftCard"});
    EXPECT_TRUE(f.MemoEstatus->toPlainText().contains("21 Ya existe"));
}

// Refused quickly: nothing to undo; late: reversals with the failed stan,
// 500 ms apart, at most three, stopping at the first "01"; without a reply
// (connection dropped after the request) a reversal is sent too.
TEST_F(Operaciones, ReversaDeUnaRedencionFallida)
{
    const struct {
        const char* caso;
        int demora;
        QList<QByteArray> respuestas;
        QStringList enviadas;
    } casos[] = {
        {"rapida", 1, {Respuesta("05", "Rechazada")}, {"redemption"}},
        {"tardia",
         12,
         {Respuesta("05", "Rechazada"), Respuesta("96"), Respuesta("01")},
         {"redemption", "reversal", "reversal"}},
        {"tardia sin exito",
         12,
         {Respuesta("05"), Respuesta("96"), Respuesta("96"), Respuesta("96"), Respuesta("01")},
         {"redemption", "reversal", "reversal", "reversal"}},
        {"sin respuesta", 0, {test::kCorta, Respuesta("01")}, {"redemption", "reversal"}},
    };
    for (const auto& c : casos) {
        Operaciones::TearDown();
        Operaciones::SetUp();
        demora_ = c.demora;
        Responde(c.respuestas);
        TfrmPideDatosMonederoElectronico f;
        QString mensaje;
        double aprobado = 0;
        f.SolicitaRedencion(kTarjeta, mensaje, aprobado, 80);
        EXPECT_FALSE(mensaje.isEmpty()) << c.caso;
        EXPECT_EQ(Enviadas(), c.enviadas) << c.caso;
        const auto p = servicio_->Pedidos();
        for (int i = 1; i < p.size(); ++i) {
            EXPECT_EQ(Valor(p[i], "stan"), Valor(p[0], "stan")) << c.caso;
            EXPECT_EQ(Valor(p[i], "amount"), "80") << c.caso;
        }
        if (c.enviadas.size() == 4)
            EXPECT_TRUE(Bitacora().contains("sin reversar /Tar: **4567")) << c.caso;
    }
}

TEST_F(Operaciones, CancelacionConQuinceSeRepiteUnaVez)
{
    Responde({Respuesta("15"), Respuesta("15"), Respuesta("01")});
    TfrmPideDatosMonederoElectronico f;
    QString mensaje;
    f.SolicitaCancelacion(kTarjeta, "101010", mensaje, 250);
    EXPECT_EQ(mensaje, "15");
    EXPECT_EQ(Enviadas(), (QStringList{"cancel", "cancel"}));
    for (const QByteArray& b : servicio_->Pedidos()) {
        EXPECT_EQ(Valor(b, "stan"), "101010");
        EXPECT_EQ(Valor(b, "amount"), "0");
    }
    EXPECT_TRUE(Bitacora().contains("sin cancelar /Tar: **4567 /Stan: 101010"));
}

// "Reintentar" runs the operation again and a success closes; "Salir"
// leaves the routine false, the tenders already done keep their
// authorisation; a second forward call sends nothing.
TEST_F(Operaciones, ReintentoYSalidaEnLosPagos)
{
    Pago("R", "1111222233334444", 100);
    Pago("J", "5555666677778888", 50);
    Responde({Respuesta("01", "", "A1"), Respuesta("05", "Rechazada"), Respuesta("01", "", "A2")});
    {
        ui::testing::Script s;
        s.Modal([](QDialog& d) {
            EXPECT_TRUE(d.findChild<QTextEdit*>("MemoEstatus")->toPlainText().contains("05 Rechazada"));
            QTest::mouseClick(d.findChild<QPushButton*>("BtnReintentar"), Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        EXPECT_TRUE(AplicaMonederosPagos(false));
        EXPECT_TRUE(s.Failures().isEmpty()) << s.Failures().join("\n").toStdString();
    }
    EXPECT_EQ(Enviadas(), (QStringList{"redemption", "redemption", "redemption"}));
    const QStringList a = Autorizaciones();
    ASSERT_EQ(a.size(), 2);
    EXPECT_TRUE(a[0].startsWith("A1/")) << a[0].toStdString();
    EXPECT_TRUE(a[1].startsWith("A2/")) << a[1].toStdString();

    // nothing left to do
    EXPECT_TRUE(AplicaMonederosPagos(false));
    EXPECT_EQ(servicio_->Pedidos().size(), 3);

    // a new tender refused, the cashier leaves
    Pago("R", "9999000011112222", 30);
    Responde({Respuesta("05", "Rechazada")});
    {
        ui::testing::Script s;
        s.Modal([](QDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>("btnSalir"), Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        EXPECT_FALSE(AplicaMonederosPagos(false));
    }
    EXPECT_TRUE(Autorizaciones()[0].startsWith("A1/"));
    EXPECT_EQ(Autorizaciones()[2], "/");

    // the reverse call cancels exactly the two done
    Responde({Respuesta("01"), Respuesta("01")});
    EXPECT_TRUE(AplicaMonederosPagos(true));
    EXPECT_EQ(Enviadas().mid(4), (QStringList{"cancel", "cancel"}));
    EXPECT_EQ(Autorizaciones(), (QStringList{"/", "/", "/"}));

    // with the wallet off nothing is sent
    gUsaMonedero = false;
    EXPECT_TRUE(AplicaMonederosPagos(false));
    EXPECT_TRUE(AplicaMonederosVenta(false));
    EXPECT_EQ(servicio_->Pedidos().size(), 6);
}

} // namespace
