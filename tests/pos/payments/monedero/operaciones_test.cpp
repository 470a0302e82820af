// Card operations of the wallet form against a fake service: fallbacks
// between issue and recharge, reversals, the second cancel, the retry loop
// and the end-of-sale routines over the sale's tenders.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include "ServicioMonederoPrueba.h"
#include "core/datamodule/CvnDMComun.h"
#include <QApplication>
#include <QLineEdit>
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSet.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/Sql.h"
#include "platform/ui/DialogScript.h"
#include "pos/payments/CvnMonederoServicio.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnDMVentas.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloVenta.h"
#include "support/TeclasFoco.h"

namespace {

// Nineteen digits ending in 4567: the log checks look for that ending after the mask, as "**4567",
// and for the absence of the whole number.
const QString kTarjeta = "6000123412341234567";

// The balance in the reply is fixed at 300, so tests pick amounts on either side of it: a payment
// of 100 passes, one of 500 does not. The arguments go into the XML unescaped, so a code or
// description must not contain markup characters.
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

// Recognises a request by its exact opening tag. A body with none of the listed operations gives
// "?", so an unexpected request still takes its place in the list that the tests compare instead
// of disappearing from it.
QString Operacion(const QByteArray& cuerpo)
{
    for (const char* op : {"issueGiftCard", "cardRecharge", "redemption", "merchandiseReturn",
                           "balanceInquiry", "reversal", "cancel"})
        if (cuerpo.contains(QByteArray("<gif:") + op + ">"))
            return op;
    return "?";
}

// Returns the text between the first opening tag of the element and its closing tag. A missing
// element gives "-", which keeps it apart from an element that is present but empty.
QString Valor(const QByteArray& cuerpo, const QByteArray& elemento)
{
    const qsizetype i = cuerpo.indexOf("<gif:" + elemento + ">");
    if (i < 0)
        return "-";
    // The 6 covers "<gif:" (five characters) and ">" (one). For "stan" the value starts at i + 4 +
    // 6, which is just past the ten characters of "<gif:stan>".
    const qsizetype d = i + elemento.size() + 6;
    return QString::fromUtf8(cuerpo.mid(d, cuerpo.indexOf("</gif:" + elemento + ">", d) - d));
}

// Gives each test its own data modules, fake service, configuration file and hand-driven clock.
// The service's handler and the test share the reply queue and the clock, so both sides go through
// the mutexes. Globals changed here outlive the test, which is why SetUp saves three of them and
// TearDown puts them back.
class Operaciones : public ::testing::Test {
protected:
    // The ASSERTs leave this function at the first failure, but the framework still calls
    // TearDown, so the cleanup has to cope with a half-finished set-up.
    void SetUp() override
    {
        dm_ = test::ConectaDMComun();
        ASSERT_TRUE(dm_);
        venta_ = test::ConectaDMVenta();
        ASSERT_TRUE(venta_);
        servicio_ = std::make_unique<test::ServicioMonederoPrueba>(
            dir_.filePath("ca.pem"), [this](const QByteArray& b) {
                {
                    // The clock moves before the reply is handed over, so the client sees demora_
                    // seconds gone by when the answer arrives, without any real waiting. Each
                    // request moves it, reversals included.
                    QMutexLocker g(&reloj_);
                    ahora_ = ahora_.addSecs(demora_);
                }
                QByteArray r;
                {
                    QMutexLocker g(&m_);
                    // Replies are used up in order, one per request. Once the queue is empty every
                    // further request is answered "01", so a test that wants a refusal has to
                    // queue it.
                    r = respuestas_.isEmpty() ? Respuesta("01") : respuestas_.takeFirst();
                }
                Q_UNUSED(b);
                return r;
            });
        QFile f(dir_.filePath("CORVANTASQL.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // ArchivoCA names the same ca.pem path that was given to the service above, so that the
        // client can check the certificate of the fake server.
        f.write(("[Monedero]\r\nNamespaceURI=urn:x\r\nRoutingID=6000000000000000001\r\n"
                 "NumeroComercio=123456\r\nArchivoCA=" + dir_.filePath("ca.pem") + "\r\n")
                    .toUtf8());
        f.close();
        // Saved before the three globals are overwritten, and in the order in which TearDown reads
        // them back by index.
        guardado_ = {gArchivoConfiguracion, gSucursal, gDirectorioTrabajo};
        gArchivoConfiguracion = dir_.filePath("CORVANTASQL.INI");
        gDirectorioTrabajo = dir_.path() + "/";
        gSucursal = "009";
        gCaja = 3;
        gUsaMonedero = true;
        // A row left by an earlier run would get in the way of the insert. It cannot be reused
        // either, because the address comes from the service created a few lines above.
        test::Exec("delete from sucursales where id_sucursal='009'");
        ASSERT_EQ(test::InsertaFila("sucursales",
                                    {{"id_sucursal", "009"},
                                     {"monedero_usuario", "u"},
                                     {"monedero_password", "p"},
                                     {"monedero_url", servicio_->Url()}}),
                  "");
        // Process-wide state: without this, a test would start with what the previous one left
        // here.
        gUltimoStanMonedero.clear();
        // Bitacora() has this same day written into its file name, so the two must be changed
        // together.
        ahora_ = QDateTime(QDate(2026, 3, 9), QTime(9, 0, 0));
        Reloj.Ahora = [this] {
            QMutexLocker g(&reloj_);
            return ahora_;
        };
        // Pauses are noted and added to the clock instead of being slept. Tests can then check
        // their exact lengths, and code that measures elapsed time still sees them pass.
        Reloj.Pausa = [this](int ms) {
            pausas_ << ms;
            QMutexLocker g(&reloj_);
            ahora_ = ahora_.addMSecs(ms);
        };
    }
    void TearDown() override
    {
        // The clock functions capture this fixture, so they are removed before anything they use
        // goes away.
        Reloj = {};
        gUsaMonedero = false;
        // The list is empty when SetUp stopped before saving. Restoring then would index past its
        // end.
        if (!guardado_.isEmpty()) {
            gArchivoConfiguracion = guardado_[0];
            gSucursal = guardado_[1];
            gDirectorioTrabajo = guardado_[2];
        }
        // Stopped here and not left to the destructor: the queue, the delay and the mutexes that
        // the handler uses are declared after servicio_, so as members they would be destroyed
        // before it.
        servicio_.reset();
        test::DescartaDMVenta(venta_);
        test::DescartaDMComun(dm_);
    }
    // Replaces the queue and does not append to it, so replies left unused by an earlier step of
    // the test are dropped.
    void Responde(const QList<QByteArray>& r)
    {
        QMutexLocker g(&m_);
        respuestas_ = r;
    }
    // Lists every request since SetUp, in order of arrival. Responde() does not clear it, so a
    // test with several steps has to skip the earlier entries.
    QStringList Enviadas()
    {
        QStringList r;
        for (const QByteArray& b : servicio_->Pedidos())
            r << Operacion(b);
        return r;
    }
    // A log that cannot be opened reads as an empty string. A check that some text is absent would
    // then pass by itself, so pair it with a check that some other text is present.
    QString Bitacora()
    {
        // the log is named after the pinned clock's day
        QFile f(dir_.path() + "/20260309SQL.LOG");
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Opens the tenders only when they are closed, so repeated calls add rows to the same sale.
    // The authorisation and the stan are not filled in, which marks the tender as not yet applied.
    // An ASSERT here ends only this helper, not the test that called it.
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
    // One "authorisation/stan" text per tender, in row order; a bare "/" means that both are
    // empty. The walk leaves the cursor at the end of the data set.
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
    // m_ guards respuestas_ and reloj_ guards ahora_. The handler takes them one after the other
    // and never holds both, so the two locks cannot block each other.
    QMutex m_;
    QList<QByteArray> respuestas_;
    std::atomic<int> demora_{0};   // seconds the service takes to answer
    QDateTime ahora_;
    QMutex reloj_;
    // Every pause asked for, in milliseconds and in order. Nothing empties it between steps of a
    // test.
    QList<int> pausas_;
    // Configuration file, branch and working directory, in that order. Being empty means there is
    // nothing to restore.
    QStringList guardado_;
};

TEST_F(Operaciones, RecargaRechazadaConVeintidosSeInicializa)
{
    // The first reply, "22", turns the recharge into an issue; the second refuses that issue. The
    // message must therefore come from the last attempt and not from the one that started the
    // fallback.
    Responde({Respuesta("22", "No existe"), Respuesta("05", "Rechazada")});
    TfrmPideDatosMonederoElectronico f;
    QString mensaje;
    f.SolicitaRecarga(true, kTarjeta, mensaje, 150);
    EXPECT_EQ(mensaje, "05 Rechazada");
    EXPECT_EQ(Enviadas(), (QStringList{"cardRecharge", "issueGiftCard"}));
    const auto p = servicio_->Pedidos();
    EXPECT_EQ(Valor(p[1], "cardNumber"), kTarjeta);
    EXPECT_EQ(Valor(p[1], "amount"), "150");
    // Pins both the number and the order of the pauses. They add up to 1400 ms, which pass on the
    // fixture's clock only.
    EXPECT_EQ(pausas_, (QList<int>{200, 1000, 200}));
    // the log shows the card masked
    EXPECT_TRUE(Bitacora().contains("05 Rechazada Inicia ")) << Bitacora().toStdString();
    // Also proves that the log was read, without which the next check would pass on an empty
    // string.
    EXPECT_TRUE(Bitacora().contains("/Tar: **4567")) << Bitacora().toStdString();
    EXPECT_FALSE(Bitacora().contains(kTarjeta));
}

TEST_F(Operaciones, InicializacionConVeintiunoSinImporte)
{
    // Only one reply is queued on purpose. If the issue went on to a recharge, that request would
    // get the default "01", and both the message and the list of operations would differ.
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
    // The delay is in seconds per request: 1 must count as quick and 12 as late. In the third case
    // the fifth reply, "01", has to stay unused, since a fourth reversal would consume it and
    // lengthen the list. The last case has no delay, so its reversal can only come from the
    // missing reply.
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
        // Each case needs an empty request list and a clock back at its start, so the fixture is
        // taken down and built again by hand. The framework's own TearDown later closes the last
        // round. The temporary directory stays the same, so the log keeps the lines of the earlier
        // cases.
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
        // Entry 0 is the redemption itself. Each reversal must carry its stan and amount, which
        // tie it to the operation being undone; in the quick case the loop has nothing to check.
        for (int i = 1; i < p.size(); ++i) {
            EXPECT_EQ(Valor(p[i], "stan"), Valor(p[0], "stan")) << c.caso;
            EXPECT_EQ(Valor(p[i], "amount"), "80") << c.caso;
        }
        // Four requests means one redemption and three refused reversals, the only case that gives
        // up and leaves a note in the log.
        if (c.enviadas.size() == 4) {
            EXPECT_TRUE(Bitacora().contains("sin reversar /Tar: **4567")) << c.caso;
        }
    }
}

TEST_F(Operaciones, CancelacionConQuinceSeRepiteUnaVez)
{
    // The third reply would accept the cancel. It must not be reached: the message stays "15" and
    // only two requests go out.
    Responde({Respuesta("15"), Respuesta("15"), Respuesta("01")});
    TfrmPideDatosMonederoElectronico f;
    QString mensaje;
    f.SolicitaCancelacion(kTarjeta, "101010", mensaje, 250);
    EXPECT_EQ(mensaje, "15");
    EXPECT_EQ(Enviadas(), (QStringList{"cancel", "cancel"}));
    for (const QByteArray& b : servicio_->Pedidos()) {
        EXPECT_EQ(Valor(b, "stan"), "101010");
        // The call passes 250, but the cancel is sent with 0. The stan alone says which operation
        // is meant.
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
    // Traced over two tenders: the first is accepted with A1, the second is refused, and the retry
    // from the dialog is accepted with A2. That makes three redemptions, with the first tender not
    // sent again.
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
    // Both tenders already have an authorisation, so the count stays at three.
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
    // The refused tender keeps neither an authorisation nor a stan, and this is what leaves it out
    // of the reverse run below.
    EXPECT_EQ(Autorizaciones()[2], "/");

    // the reverse call cancels exactly the two done
    Responde({Respuesta("01"), Respuesta("01")});
    EXPECT_TRUE(AplicaMonederosPagos(true));
    // Four requests came before: three redemptions for the first two tenders and one refused for
    // the third. From position 4 on there are only the cancels.
    EXPECT_EQ(Enviadas().mid(4), (QStringList{"cancel", "cancel"}));
    EXPECT_EQ(Autorizaciones(), (QStringList{"/", "/", "/"}));

    // with the wallet off nothing is sent
    gUsaMonedero = false;
    EXPECT_TRUE(AplicaMonederosPagos(false));
    EXPECT_TRUE(AplicaMonederosVenta(false));
    // Three, plus one refused, plus two cancels make six; neither routine has added to them.
    EXPECT_EQ(servicio_->Pedidos().size(), 6);
}


// --- the card dialog -----------------------------------------------------------

const QString kDigitos = "6000123412341234567";

using ui::testing::Kind;

// Adds what the card dialog reads from the database: general settings, the rights to type a card
// by hand, and an empty table of card owners.
class DialogoTarjeta : public Operaciones {
protected:
    void SetUp() override
    {
        Operaciones::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function. Without this
        // check the lines below would go on to use modules that may not exist.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dm_->CargaGenerales());
        // Set again after CargaGenerales, so that whatever the load leaves here, the dialog looks
        // up the row inserted by the base fixture.
        gSucursal = "009";   // the branch that holds the service's address
        ASSERT_TRUE(BuscaTipoMovimiento("010"));
        // Some tests count the rows of the whole table without a filter, so it has to start empty.
        Ejecuta("delete from clientes_monedero");
        // Right 14 is used when loading a card and 55 when paying with one. Both start with
        // con_clave 'S', so a typed card brings up the request for the right as a second dialog; a
        // test that does not want it sets 'N'.
        for (int f : {14, 55}) {
            Ejecuta(QString("delete from fun_funciones where id_funcion=%1").arg(f));
            Ejecuta(QString("insert into fun_funciones (id_funcion, descripcion, con_clave, "
                            "registra_auditoria) values (%1, 'tarjeta a mano %1', 'S', 'N')")
                        .arg(f));
        }
    }
    void TearDown() override
    {
        // Cleared here as well as in the tests, because a test that stops early would leave the
        // next one working offline.
        gPruebaSinWebService = false;
        Operaciones::TearDown();
    }
    // A failed statement marks the test as failed but ends only this helper; the calling test
    // carries on.
    void Ejecuta(const QString& sql) { ASSERT_EQ(test::Exec(sql), "") << sql.toStdString(); }
    // Customer 31 of this branch; with the card, registered to him.
    void Cliente(bool conTarjeta)
    {
        Ejecuta("delete from clientes where numero_cliente=31");
        ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 31}, {"sucursal", gSucursal},
                                                 {"nombre", "ANA PEREZ"}, {"email", "ana@example.com"}}),
                  "");
        if (conTarjeta) {
            ASSERT_EQ(test::InsertaFila("clientes_monedero", {{"id_tarjeta", kDigitos}, {"num_cliente", 31},
                                                              {"sucursal", gSucursal}, {"nombre", "ANA PEREZ"},
                                                              {"email", "ana@example.com"}}),
                      "");
        }
    }
    // Gives null for an unknown name, and most callers use the result directly, so the name must
    // match the field's object name in the dialog.
    static QLineEdit* Campo(QDialog& d, const char* nombre) { return d.findChild<QLineEdit*>(nombre); }
    // Sends the text key by key and ends with Return, as a card reader does. Tests that set the
    // text directly skip these key events.
    static void Desliza(QDialog& d, const QString& texto)
    {
        QLineEdit* e = Campo(d, "edtMonedero");
        e->setFocus();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    static void Acepta(QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("btnAceptar"), Qt::LeftButton); }
};

// Track one: the 19 digits after "%B"; with more than 90 characters the
// focus moves on, with fewer it stays on the card.
TEST_F(DialogoTarjeta, LecturaDePistaUno)
{
    for (const int largo : {95, 60}) {
        // The text itself has 41 characters: "%B", the 19 digits and 20 more. The zeros pad it to
        // 95 or 60, one length on each side of the limit of 90.
        const QString crudo = ("%B" + kDigitos + "^CLIENTE/PRUEBA^4912").leftJustified(largo, QLatin1Char('0'));
        ui::testing::Script s;
        s.Modal([&](QDialog& d) {
            Desliza(d, crudo);
            EXPECT_EQ(Campo(d, "edtMonedero")->text(), kDigitos);
            // Compares two conditions: at 95 characters the card field must have lost the focus,
            // at 60 it must still have it.
            EXPECT_EQ(QApplication::focusWidget() == Campo(d, "edtMonedero"), largo <= 90) << largo;
            return 0;
        });
        QString tarjeta;
        int cliente = 0;
        double importe = 100, carga = 0;
        bool banda = false;
        EXPECT_FALSE(PideDatosMonederoElectronico('C', tarjeta, cliente, 0, importe, carga, banda));
        EXPECT_TRUE(s.Failures().isEmpty()) << s.Report().toStdString();
    }
}

// Track two through a Spanish layout: swiped, sent with the balance check
// of a payment; the same text with another character at 21 is not swiped
// and OK asks the right to type a card (55 for a payment).
TEST_F(DialogoTarjeta, LecturaDePistaDosYDerechoDeCaptura)
{
    // Adds up to 41: one character, 19 digits, one separator, 15 digits, another separator and 4
    // digits. The separator at index 20 is the 21st character, the one changed in the second half
    // of the test.
    const QString pista = QString::fromUtf8("Ñ") + kDigitos + QString::fromUtf8("¡") + "491210100000000" + "_" + "0001";
    ASSERT_EQ(pista.size(), 41);
    Cliente(true);
    {
        Responde({Respuesta("01")});   // balance 300
        ui::testing::Script s;
        s.Modal([&](QDialog& d) {
            Desliza(d, pista);
            Acepta(d);
            return ui::testing::DialogResult;
        });
        QString tarjeta;
        int cliente = 0;
        double importe = 100, carga = 0;
        bool banda = false;
        EXPECT_TRUE(PideDatosMonederoElectronico('V', tarjeta, cliente, 0, importe, carga, banda))
            << s.Report().toStdString();
        EXPECT_TRUE(banda);
        EXPECT_EQ(tarjeta, kDigitos);
        ASSERT_EQ(servicio_->Pedidos().size(), 1);
        EXPECT_EQ(Valor(servicio_->Pedidos()[0], "cardTrackTwo"), pista);
    }
    {
        QString otra = pista;
        // The length and the digits stay the same, so this one character decides whether the text
        // counts as swiped.
        otra[20] = QLatin1Char('=');
        ui::testing::Script s;
        s.Modal([&](QDialog& d) {
            Desliza(d, otra);
            EXPECT_EQ(Campo(d, "edtMonedero")->text(), kDigitos);
            Acepta(d);   // asks right 55: refused
            EXPECT_EQ(Campo(d, "edtMonedero")->text(), "");
            return 0;
        });
        // Answers the request for the right, which opens while the first handler is still inside
        // its click on OK.
        s.Modal(0);
        QString tarjeta;
        int cliente = 0;
        double importe = 100, carga = 0;
        bool banda = false;
        EXPECT_FALSE(PideDatosMonederoElectronico('V', tarjeta, cliente, 0, importe, carga, banda));
        ASSERT_EQ(s.Records(Kind::Modal).size(), 2);
        EXPECT_TRUE(s.Records(Kind::Modal)[1].text.contains("(55)")) << s.Texts().join("|").toStdString();
        // Still the single request of the first half: the refusal comes before the service is
        // asked for anything.
        EXPECT_EQ(servicio_->Pedidos().size(), 1);
    }
}

// A payment above the balance keeps the dialog open with the red line.
TEST_F(DialogoTarjeta, ImporteMayorQueElSaldo)
{
    Responde({Respuesta("01")});   // balance 300
    Cliente(true);
    ui::testing::Script s;
    s.Modal([&](QDialog& d) {
        Desliza(d, ("%B" + kDigitos + "^X^").leftJustified(95, QLatin1Char('0')));
        Acepta(d);
        EXPECT_TRUE(d.isVisible());
        // The amount is formatted with the program's own money format, so the expected text
        // follows the configuration and is not tied to one notation.
        EXPECT_TRUE(d.findChild<QTextEdit*>("MemoCliente")->toPlainText().contains(
            "Importe solicitado " + FormateaNumero(gFormatoMoneda, 500).trimmed() +
            " mayor que saldo disponible"));
        return 0;
    });
    QString tarjeta;
    int cliente = 0;
    double importe = 500, carga = 0;
    bool banda = false;
    EXPECT_FALSE(PideDatosMonederoElectronico('V', tarjeta, cliente, 0, importe, carga, banda));
}

// 18 digits are refused (accepted offline); a gift card of price 100 takes
// only multiples of 100.
TEST_F(DialogoTarjeta, NumeroEImporte)
{
    for (const bool sinServicio : {false, true}) {
        gPruebaSinWebService = sinServicio;
        ui::testing::Script s;
        s.Modal([&](QDialog& d) {
            Desliza(d, kDigitos.left(18));
            // Online the field is emptied after the warning; offline the 18 digits stay as typed.
            EXPECT_EQ(Campo(d, "edtMonedero")->text(), sinServicio ? kDigitos.left(18) : QString());
            return 0;
        });
        if (!sinServicio)
            s.Modal(1);
        QString tarjeta;
        int cliente = 0;
        double importe = 0, carga = 0;
        bool banda = false;
        PideDatosMonederoElectronico('C', tarjeta, cliente, 0, importe, carga, banda);
        EXPECT_EQ(s.Texts().contains("Numero de tarjeta incorrecto"), !sinServicio) << s.Texts().join("|").toStdString();
    }
    gPruebaSinWebService = false;
    ui::testing::Script s;
    s.Modal([&](QDialog& d) {
        QLineEdit* importe = Campo(d, "edtImporte");
        importe->setFocus();
        // 250 leaves 50 over when divided by 100. Setting the text checks nothing: the amount is
        // validated when the focus leaves the field, hence the setFocus calls before and after.
        importe->setText("250");
        Campo(d, "edtMonedero")->setFocus();
        EXPECT_EQ(importe->text(), "0.00");
        return 0;
    });
    QString tarjeta;
    int cliente = 0;
    double importe = 100, carga = 0;
    bool banda = false;
    PideDatosMonederoElectronico('J', tarjeta, cliente, 100, importe, carga, banda);
    EXPECT_TRUE(s.Texts().contains("El importe debe ser multiplo de 100")) << s.Texts().join("|").toStdString();
}

// A card read moves on to the owner's number; Enter in it and in the
// amount goes on to the next field, never closing the dialog.
TEST_F(DialogoTarjeta, EnterEnLosCamposPasaAlSiguiente)
{
    // The customer exists but the card has no owner yet, so the dialog has to ask for one and the
    // focus lands on his number.
    Cliente(false);
    const struct {
        const char* desde;
        const char* tecleado;
        const char* hacia;
    } casos[] = {{"edtCliente", "31", "edtImporte"}, {"edtImporte", "100", "btnAceptar"}};
    ui::testing::Script s;
    s.Modal([&](QDialog& d) {
        Desliza(d, ("%B" + kDigitos + "^X^").leftJustified(95, QLatin1Char('0')));
        EXPECT_EQ(test::Foco(), "edtCliente");
        for (const auto& c : casos) {
            SCOPED_TRACE(c.desde);
            Campo(d, c.desde)->setFocus();
            // With the old content selected, the typed text replaces it and is not added to it.
            Campo(d, c.desde)->selectAll();
            test::Teclea(c.tecleado);
            test::Tecla(Qt::Key_Return);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(test::Foco(), c.hacia);
        }
        return 0;
    });
    QString tarjeta;
    int cliente = 0;
    double importe = 0, carga = 0;
    bool banda = false;
    EXPECT_FALSE(PideDatosMonederoElectronico('C', tarjeta, cliente, 0, importe, carga, banda));
    EXPECT_TRUE(s.Failures().isEmpty()) << s.Report().toStdString();
}

// Registration writes the owner row once; a
// card text with a quote reaches no SQL error.
TEST_F(DialogoTarjeta, RegistroDelDueno)
{
    Cliente(false);
    // Runs one whole registration and returns the result, the customer and the texts shown. Focus
    // is moved into and out of each field because the dialog processes a value when its field is
    // left; the button gets it last, so the amount is taken before the click.
    const auto registra = [&](const QString& texto) {
        ui::testing::Script s;
        s.Modal([&](QDialog& d) {
            if (texto == kDigitos) {
                Desliza(d, ("%B" + texto + "^X^").leftJustified(95, QLatin1Char('0')));
            } else {
                Campo(d, "edtMonedero")->setFocus();
                Campo(d, "edtMonedero")->setText(texto);   // typed, with the right
            }
            QLineEdit* c = Campo(d, "edtCliente");
            c->setFocus();
            c->setText("31");
            Campo(d, "edtImporte")->setFocus();
            Campo(d, "edtImporte")->setText("100");
            d.findChild<QPushButton*>("btnAceptar")->setFocus();
            Acepta(d);
            return ui::testing::DialogResult;
        });
        QString tarjeta;
        int cliente = 0;
        double importe = 0, carga = 0;
        bool banda = false;
        const bool ok = PideDatosMonederoElectronico('C', tarjeta, cliente, 0, importe, carga, banda);
        return std::tuple{ok, cliente, s.Texts()};
    };
    auto [ok, cliente, textos] = registra(kDigitos);
    EXPECT_TRUE(ok) << textos.join("|").toStdString();
    EXPECT_EQ(cliente, 31);
    EXPECT_EQ(test::Valor("select concat(num_cliente,'/',nombre,'/',email) from clientes_monedero where id_tarjeta='" +
                          kDigitos + "'")
                  .toString(),
              "31/ANA PEREZ/ana@example.com");
    // The same card and customer again: the row written the first time must be found and not
    // duplicated.
    registra(kDigitos);
    EXPECT_EQ(test::Valor("select count(*) from clientes_monedero").toInt(), 1);
    gPruebaSinWebService = true;   // any text is a card then
    // Without the password, the typed card goes through with no second dialog, which the script in
    // registra does not provide for.
    Ejecuta("update fun_funciones set con_clave='N' where id_funcion=14");
    auto [ok2, c2, textos2] = registra("12'34");
    EXPECT_FALSE(textos2.join("|").contains("SQL")) << textos2.join("|").toStdString();
    // Inside an SQL literal the doubled quote stands for one, so this looks for 12'34: the quote
    // must have been stored as plain data.
    EXPECT_EQ(test::Valor("select count(*) from clientes_monedero where id_tarjeta='12''34'").toInt(), 1);
}

// The owner keeps the customer's e-mail whole, as long as the customer's
// catalogue takes it; an owner the database does not store assigns no card:
// the dialog says so and gives no card back to the operation.
TEST_F(DialogoTarjeta, UnDuenoQueNoSeGuardaNoRecibeLaTarjeta)
{
    Cliente(false);
    const QString correo = "ana.maria.de.los.angeles.perez@sucursal-centro.example.com";
    // Keeps the test meaningful if the address is edited: a short one would not show whether the
    // e-mail is cut. The present one has 58 characters.
    ASSERT_GT(correo.size(), 40);
    Ejecuta("update clientes set email=" + data::Quote(correo) + " where numero_cliente=31");
    const auto registra = [&](bool conAviso) {
        ui::testing::Script s;
        s.Modal([&](QDialog& d) {
            Desliza(d, ("%B" + kDigitos + "^X^").leftJustified(95, QLatin1Char('0')));
            QLineEdit* c = Campo(d, "edtCliente");
            c->setFocus();
            c->setText("31");
            Campo(d, "edtImporte")->setFocus();
            Campo(d, "edtImporte")->setText("100");
            d.findChild<QPushButton*>("btnAceptar")->setFocus();
            Acepta(d);
            return ui::testing::DialogResult;
        });
        // A refused owner brings up a notice on top of the card dialog, and the script needs an
        // answer ready for it.
        if (conAviso)
            s.Modal(1);
        QString tarjeta;
        int cliente = 0;
        double importe = 0, carga = 0;
        bool banda = false;
        const bool ok = PideDatosMonederoElectronico('C', tarjeta, cliente, 0, importe, carga, banda);
        return std::pair{ok, s.Texts()};
    };
    // refused by the database: no card, and the cashier is told
    data::SetStatementFault([](data::Connection&, const QString& sql) {
        // Only statements with this exact fragment fail; the empty string lets the others through.
        // If the insert is worded differently the fault no longer triggers and the checks below
        // fail.
        return sql.contains("clientes_monedero values") ? QString("Data too long for column 'email'") : QString();
    });
    const auto [rehusada, avisos] = registra(true);
    // Removed before the checks and before the second registration, since the fault would
    // otherwise hit that insert too.
    data::SetStatementFault({});
    EXPECT_FALSE(rehusada);
    EXPECT_TRUE(avisos.join("|").contains("No se registró la tarjeta " + kDigitos + ": Data too long"))
        << avisos.join("|").toStdString();
    EXPECT_EQ(test::Valor("select count(*) from clientes_monedero").toInt(), 0);
    // stored whole
    const auto [ok, textos] = registra(false);
    EXPECT_TRUE(ok) << textos.join("|").toStdString();
    EXPECT_EQ(test::Valor("select email from clientes_monedero where id_tarjeta='" + kDigitos + "'").toString(),
              correo);
}

// F8 in the card dialog registers a new customer, who is saved without an
// e-mail; the card's owner still needs one, asked next with the focus on
// "Correo"; then the card dialog takes his number.
TEST_F(DialogoTarjeta, NuevoClienteSinCorreo)
{
    Ejecuta("delete from fun_funciones where id_funcion=27");
    Ejecuta("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria)"
            " values (27, 'Alta/Modifica cliente en venta', 'N', 'N')");
    // customers of this branch, where the card dialog reads them
    const QString sucursalClientes = gSucursalClientes;
    // Put back right after the dialog call. No ASSERT stands in between in this function, so the
    // restoring line is always reached.
    gSucursalClientes = gSucursal;
    const QString consulta = "select concat(nombre,'/',email) from clientes where nombre='LUIS SIN CORREO'";
    QString numero, guardado, foco;
    // Starts as true so that the test fails if the handler for the new customer never gets to run.
    bool abierta = true;
    // The three handlers are used in the order in which the dialogs open. The second and third
    // open during the F8 key click of the first, so the customer number is read only after both
    // have closed.
    ui::testing::Script s;
    s.Modal([&](QDialog& d) {
        QLineEdit* c = Campo(d, "edtCliente");
        c->setFocus();
        QTest::keyClick(c, Qt::Key_F8);
        numero = c->text();
        d.reject();
        return ui::testing::DialogResult;
    });
    s.Modal([&](QDialog& d) {   // the new customer: a name, no e-mail
        auto* nombre = d.findChild<QLineEdit*>("edtNombre");
        // If some other dialog turns up in this place, the handler backs out and the checks at the
        // end report it, instead of the test crashing on a null pointer.
        if (!nombre)
            return 0;
        nombre->setFocus();
        QTest::keyClicks(nombre, "LUIS SIN CORREO");
        QTest::keyClick(nombre, Qt::Key_F10);
        abierta = d.isVisible();
        if (abierta)
            d.reject();
        return ui::testing::DialogResult;
    });
    s.Modal([&](QDialog& d) {   // the owner's e-mail
        // Read before the e-mail is typed, which shows that the customer was already stored
        // without one.
        guardado = test::Valor(consulta).toString();
        auto* correo = d.findChild<QLineEdit*>("edtCorreo");
        if (!correo)
            return 0;
        foco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QTest::keyClicks(correo, "luis@example.com");
        QTest::keyClick(correo, Qt::Key_F10);
        return ui::testing::DialogResult;
    });
    QString tarjeta;
    int cliente = 0;
    double importe = 0, carga = 0;
    bool banda = false;
    PideDatosMonederoElectronico('C', tarjeta, cliente, 0, importe, carga, banda);
    gSucursalClientes = sucursalClientes;
    EXPECT_FALSE(abierta) << s.Report().toStdString();
    EXPECT_EQ(guardado, "LUIS SIN CORREO/");
    EXPECT_EQ(foco, "edtCorreo");
    EXPECT_FALSE(numero.isEmpty()) << s.Report().toStdString();
    // The address typed for the card's owner must also have reached the customer's own row.
    EXPECT_EQ(test::Valor(consulta).toString(), "LUIS SIN CORREO/luis@example.com");
}

// A right click anywhere on the dialog opens its pop-up menu: "Buscar" F2
// and "Agrega/Modifica Cliente" F8, the latter enabled as "F8 Nuevo" is
// (a load lets the owner be registered, a payment does not).
TEST_F(DialogoTarjeta, MenuEmergente)
{
    for (const char codigo : {'C', 'V'}) {
        SCOPED_TRACE(codigo);
        QStringList entradas;
        bool menuNuevo = false, botonNuevo = false;
        ui::testing::Script s;
        s.Modal([&](QDialog& d) {
            auto* boton = d.findChild<QPushButton*>("btnAceptar");
            QContextMenuEvent clic(QContextMenuEvent::Mouse, QPoint(2, 2), boton->mapToGlobal(QPoint(2, 2)));
            // Sent to a button and not to the dialog, to show that a right click on a child
            // control also reaches the menu.
            QApplication::sendEvent(boton, &clic);
            auto* menu = d.findChild<QMenu*>("PMenuMonedero");
            if (menu && menu->isVisible()) {
                for (QAction* a : menu->actions())
                    entradas << a->text() + " " + a->shortcut().toString();
                // value(1) gives null when the menu has fewer than two entries, so a short menu
                // reads as disabled and does not crash.
                menuNuevo = menu->actions().value(1) && menu->actions().value(1)->isEnabled();
                menu->close();
            }
            botonNuevo = d.findChild<QPushButton*>("btnNuevoCliente")->isEnabled();
            return 0;
        });
        QString tarjeta;
        int cliente = 0;
        double importe = codigo == 'V' ? 10 : 0, carga = 0;
        bool banda = false;
        PideDatosMonederoElectronico(QChar(codigo), tarjeta, cliente, 0, importe, carga, banda);
        EXPECT_TRUE(s.Done()) << s.Report().toStdString();
        EXPECT_EQ(entradas, QStringList({"Buscar F2", "Agrega/Modifica Cliente F8"}));
        EXPECT_EQ(menuNuevo, codigo == 'C');
        EXPECT_EQ(botonNuevo, codigo == 'C');
    }
}

// A wallet load line is recharged once, keeps its authorisation and stan,
// is not sent again, and the reverse run cancels it with that stan.
TEST_F(DialogoTarjeta, LineasDeMonederoDeLaVenta)
{
    data::DataSet& g = *DMVenta->DataGridVenta;
    // Takes off the hook that runs before a row is stored, so the lines can be posted with only
    // the fields set here.
    g.BeforePost = nullptr;
    if (!g.Active())
        g.CreateDataSet();
    ASSERT_TRUE(g.Append());
    g.FieldByName("Codigo").SetAsString("1001");
    g.FieldByName("IdMonedero").SetAsString(kDigitos);
    g.FieldByName("Tipo_articulo").SetAsString("C");
    g.FieldByName("Cantidad").SetAsFloat(1);
    g.FieldByName("Precio").SetAsFloat(100);
    g.FieldByName("Total").SetAsFloat(100);
    ASSERT_TRUE(g.Post()) << g.LastError().toStdString();
    ASSERT_TRUE(g.Append());   // a line without card takes no part
    g.FieldByName("Codigo").SetAsString("1002");
    g.FieldByName("Tipo_articulo").SetAsString("C");
    g.FieldByName("Total").SetAsFloat(50);
    ASSERT_TRUE(g.Post());
    Responde({Respuesta("01", "", "AUT1")});
    EXPECT_TRUE(AplicaMonederosVenta(false));
    EXPECT_EQ(Enviadas(), QStringList{"cardRecharge"});
    EXPECT_EQ(Valor(servicio_->Pedidos()[0], "amount"), "100");
    // The second line was the last one appended, so the cursor has to go back to the line with the
    // card before its fields are read.
    g.First();
    const QString stan = g.FieldByName("IdStanMonedero").AsString();
    EXPECT_EQ(g.FieldByName("AutorizacionMonedero").AsString(), "AUT1");
    EXPECT_EQ(stan, Valor(servicio_->Pedidos()[0], "stan"));
    EXPECT_EQ(g.FieldByName("SaldoMonedero").AsFloat(), 300);

    EXPECT_TRUE(AplicaMonederosVenta(false));
    // The line already has its authorisation, so the second forward run adds no request.
    EXPECT_EQ(servicio_->Pedidos().size(), 1);

    Responde({Respuesta("01")});
    EXPECT_TRUE(AplicaMonederosVenta(true));
    EXPECT_EQ(Enviadas(), (QStringList{"cardRecharge", "cancel"}));
    // The stan was read from the line before the cancel, so this ties the cancel to the recharge
    // it undoes.
    EXPECT_EQ(Valor(servicio_->Pedidos()[1], "stan"), stan);
    g.First();
    EXPECT_EQ(g.FieldByName("AutorizacionMonedero").AsString(), "");
}

} // namespace
