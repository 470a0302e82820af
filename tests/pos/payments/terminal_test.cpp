// The bank-terminal exchange of the payment dialog against a fake terminal
// client: this executable started again as a child process that watches
// the exchange folder, keeps every request it reads and answers with the
// replies it was given, in order.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <cstdlib>

#include "DialogoPagos.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/files/IniFile.h"
#include "pos/payments/CvnTerminalBancaria.h"

using ui::testing::Script;

namespace {

// The fake client: replies separated by '#', requests kept as solicitud<n>.
int ClienteTerminal()
{
    const QString dir = QString::fromLocal8Bit(qgetenv("CVN_TERMINAL_DIR"));
    const QStringList respuestas =
        QString::fromLocal8Bit(qgetenv("CVN_TERMINAL_RESPUESTAS")).split(QLatin1Char('#'));
    const QString in = dir + "TERMINAL.IN", out = dir + "TERMINAL.OUT", flg = dir + "TERMINAL.FLG";
    int n = 0;
    QElapsedTimer reloj;
    reloj.start();
    while (!QFile::exists(dir + "ALTO") && reloj.elapsed() < 120000) {
        if (QFile::exists(flg) && QFile::exists(out) && !QFile::exists(in)) {
            QFile o(out);
            if (!o.open(QIODevice::ReadOnly))
                continue;
            const QByteArray solicitud = o.readAll();
            o.close();
            QFile copia(dir + "../solicitud" + QString::number(++n));
            if (copia.open(QIODevice::WriteOnly))
                copia.write(solicitud);
            copia.close();
            QString respuesta = respuestas.value(n - 1);
            if (respuesta.startsWith('@')) {
                // answered late, after the cashier has given up waiting
                respuesta.remove(0, 1);
                QThread::msleep(600);
            }
            if (respuesta.contains('~')) {
                // written in place in two pieces 300 ms apart, as a slow client does;
                // a second piece "!" never comes, and the window closes later
                QFile r(in);
                if (r.open(QIODevice::WriteOnly)) {
                    r.write(respuesta.section('~', 0, 0).toLatin1());
                    r.flush();
                }
                QThread::msleep(300);
                const QString resto = respuesta.section('~', 1);
                if (resto != "!")
                    r.write(resto.toLatin1());
                r.close();
                if (resto == "!")
                    QThread::msleep(1200);
            } else {
                QFile r(in + ".tmp");
                if (r.open(QIODevice::WriteOnly))
                    r.write(respuesta.toLatin1());
                r.close();
                QFile::rename(in + ".tmp", in);
            }
            QFile::remove(flg);
        }
        QThread::msleep(5);
    }
    return 0;
}

} // namespace

TEST(TerminalFalsa, Proceso)
{
    if (qEnvironmentVariableIsEmpty("CVN_TERMINAL_DIR"))
        GTEST_SKIP() << "solo como proceso hijo";
    std::_Exit(ClienteTerminal());
}

class TerminalBancaria : public DialogoPagos {
protected:
    void SetUp() override
    {
        DialogoPagos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        carpeta = dir.path() + "/terminal/";
        QDir().mkpath(carpeta);
        Ejecuta("update sucursales set autbanco_directorio=" + data::Quote(carpeta) +
                ", autbanco_pagos='', autbanco_formato='', autbanco_programa='' where id_sucursal='001'");
        Tenders("update pagos set pide_lectura_banda='S', es_tarjeta_credito='S', imprime_voucher='N',"
                " pide_numero_doc='N', pide_autorizacion='N', num_digitos_autoriza=0 where cod_pago='BAN'");
        gUsaAutorizacionBancaria = true;
        // a client that never answers fails the test instead of hanging it:
        // the cashier's Pause, pressed for him now and then
        QObject::connect(&guardia, &QTimer::timeout, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TFrmPagos*>(w))
                    f->abortar = true;
        });
        guardia.start(20000);
    }

    void TearDown() override
    {
        if (cliente.state() != QProcess::NotRunning) {
            QFile alto(carpeta + "ALTO");
            alto.open(QIODevice::WriteOnly);
            alto.close();
            cliente.waitForFinished(5000);
        }
        DialogoPagos::TearDown();
    }

    void Cliente(const QStringList& respuestas)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CVN_TERMINAL_DIR", carpeta);
        env.insert("CVN_TERMINAL_RESPUESTAS", respuestas.join('#'));
        cliente.setProcessEnvironment(env);
        cliente.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TerminalFalsa.Proceso"});
        ASSERT_TRUE(cliente.waitForStarted());
    }

    QByteArray Solicitud(int n) const
    {
        QFile f(dir.path() + "/solicitud" + QString::number(n));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool HaySolicitud(int n) const { return QFile::exists(dir.path() + "/solicitud" + QString::number(n)); }

    // One card sale of 100 that the terminal answers with `respuesta`.
    bool VentaCon(const char* respuesta, bool& aprobado, QString& mensaje)
    {
        Venta(100);
        Cliente({respuesta});
        Paga("BAN", 100);
        Totaliza();
        Script script;
        Abre();
        venta->DataFormasPago->Locate("Sigla", "BAN");
        return forma->TransaccionTerminal('V', aprobado, mensaje, 100);
    }

    // The tracking prompt answered: accepted as it comes, or cancelled.
    static ui::testing::ModalHandler Seguimiento(bool acepta)
    {
        return [acepta](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Seguimiento para Cancelación"));
            return acepta ? 1 : 0;
        };
    }

    QString carpeta;
    QProcess cliente;
    QTimer guardia;
};

namespace {
const char* kAprobada = "1234567890|trn_internal_respcode=-1|trn_auth_code=A12345|"
                        "trn_card_number=************1111|trn_exp_date=1227|trn_msg_host=APROBADA|"
                        "dcs_reply=OK|";
const char* kCancelada = "9999999999|trn_internal_respcode=-1|trn_auth_code=C00001|"
                         "trn_msg_host=CANCELADA|dcs_reply=OK|";
const char* kDeclinadaSinTexto = "|trn_internal_respcode=05|dcs_reply=OK|";
} // namespace

TEST_F(TerminalBancaria, SaleRequestDeclineApprovalAndTheGuards)
{
    Venta(1234.5);
    Cliente({kDeclinadaSinTexto, kAprobada});
    Paga("BAN", 1234.5);
    Totaliza();
    Script script;
    Abre();

    // a decline without the host's text refuses, and posts nothing
    script.Modal(1);
    EXPECT_FALSE(forma->ValidaFinPago());
    EXPECT_EQ(Solicitud(1), QByteArray("|dcs_form=T060S000|trn_amount=1234.50|\r\n"));
    EXPECT_TRUE(Avisos(script).contains(QString::fromUtf8("Operación declinada")))
        << Avisos(script).join("|").toStdString();
    EXPECT_EQ(Celda(Fila("BAN"), "IdSeguimientoBanco"), "");
    EXPECT_TRUE(Posteos().isEmpty());

    // approved: authorisation and tracking id stored
    script.Clear();
    EXPECT_TRUE(forma->ValidaFinPago()) << Avisos(script).join("|").toStdString();
    EXPECT_EQ(Celda(Fila("BAN"), "NumAutorizacion"), "A12345");
    EXPECT_EQ(Celda(Fila("BAN"), "IdSeguimientoBanco"), "12345678");
    EXPECT_EQ(Celda(Fila("BAN"), "NumTarjeta"), "************1111");
    for (const char* f : {"TERMINAL.IN", "TERMINAL.OUT", "TERMINAL.FLG"})
        EXPECT_FALSE(QFile::exists(carpeta + f)) << f;

    // F2 is refused while the card holds it
    script.Clear();
    script.Modal(1);
    forma->MnuContinuarVentaClick();
    EXPECT_TRUE(forma->isVisible());
    EXPECT_EQ(Avisos(script),
              QStringList({QString::fromUtf8("TARJETA BANCARIA tiene una autorización bancaria. \n"
                                             "No se permite regresar a la venta.\n"
                                             "Si lo desea, cancele el pago poniendo su importe en cero")}));
}

TEST_F(TerminalBancaria, CancellingAnApprovedPayment)
{
    Venta(100);
    Cliente({kAprobada, kCancelada});
    Paga("BAN", 100);
    Totaliza();
    Script script;
    Abre();
    ASSERT_TRUE(forma->ValidaFinPago()) << Avisos(script).join("|").toStdString();
    ASSERT_EQ(Celda(Fila("BAN"), "IdSeguimientoBanco"), "12345678");

    // Cancel in the tracking prompt: nothing is sent, the payment stays
    script.Modal(6).Modal(Seguimiento(false)).Modal(1);
    Captura(Fila("BAN"), kColImporte, 0.0);
    EXPECT_FALSE(HaySolicitud(2));
    EXPECT_EQ(Importe(Fila("BAN")), 100);
    EXPECT_EQ(Celda(Fila("BAN"), "IdSeguimientoBanco"), "12345678");
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();

    // approved cancellation: no amount and no card data left
    script.Clear();
    script.Modal(6).Modal(Seguimiento(true));
    Captura(Fila("BAN"), kColImporte, 0.0);
    EXPECT_EQ(Solicitud(2), QByteArray("|dcs_form=T120S000|trn_orig_id=12345678|\r\n"));
    EXPECT_EQ(Importe(Fila("BAN")), 0);
    for (const char* c : {"IdSeguimientoBanco", "NumAutorizacion", "NumTarjeta", "TrackDos", "FechaVence"})
        EXPECT_EQ(Celda(Fila("BAN"), c), "") << c;
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(TerminalBancaria, FailedPostingKeepsTheDialogAndOffersTheCancellation)
{
    // the posting made to fail in its cut step: the cut is not there
    gFolioCorte = 999;
    gFechaHoraCorte = QDateTime::currentDateTime();
    Venta(100);
    Cliente({kAprobada, kCancelada});
    Paga("BAN", 100);
    Totaliza();
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmPagos&>(d);
        f.MnuTerminaOperacionClick();
        EXPECT_FALSE(f.isVisible());   // the tenders taken
        return ui::testing::DialogResult;
    });
    // the posting's notice; the dialog again with its tenders, which offers
    // to cancel the approved card as it shows
    script.Modal(1).Modal(6).Modal(Seguimiento(true)).Modal([&](QDialog& d) {
        auto& f = static_cast<TFrmPagos&>(d);
        EXPECT_EQ(venta->DataFormasPago->RecordCount(), 2);
        EXPECT_DOUBLE_EQ(Importe(Fila("BAN")), 0);
        f.MnuContinuarVentaClick();
        return ui::testing::DialogResult;
    });
    EXPECT_EQ(CobraOperacion(nullptr), 2);
    EXPECT_EQ(Solicitud(1), QByteArray("|dcs_form=T060S000|trn_amount=100.00|\r\n"));
    EXPECT_EQ(Solicitud(2), QByteArray("|dcs_form=T120S000|trn_orig_id=12345678|\r\n"));
    EXPECT_EQ(test::Valor("select count(*) from movimientos_maestro").toInt(), 0);
    EXPECT_EQ(Celda(Fila("BAN"), "IdSeguimientoBanco"), "");
    QStringList preguntas;
    for (const auto& r : script.Records(ui::testing::Kind::Modal))
        if (r.className == QLatin1String("TFrmPreguntaSN"))
            preguntas << r.text.trimmed();
    EXPECT_EQ(preguntas.size(), 1) << script.Report().toStdString();
    EXPECT_TRUE(preguntas.value(0).contains("Pago previo ya autorizado. Desea cancelarlo ?"));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(TerminalBancaria, TheTillApprovesByItselfOnlyWithTheLocalTestSwitch)
{
    // no client at all: only the branch's test format in the database
    Ejecuta("update sucursales set autbanco_formato='SUBTECH_PR' where id_sucursal='001'");
    Venta(100);
    Paga("BAN", 100);
    Totaliza();
    Script script;
    Abre();
    venta->DataFormasPago->Locate("Sigla", "BAN");
    const QString ini = dir.path() + "/CORVANTASQL.INI";
    for (bool interruptor : {false, true}) {
        SCOPED_TRACE(interruptor);
        files::IniFile f(ini);
        f.WriteString("Parametros", "PruebaTerminalBancaria", interruptor ? "SI" : "NO");
        ASSERT_TRUE(f.Save());
        FijaNombreArchivoConfiguracion(ini);
        // the cashier gives up twice (the wait for the reply, then for the flag)
        int pausas = 0;
        QTimer pausa;
        QObject::connect(&pausa, &QTimer::timeout, [&] {
            if (!forma->abortar && ++pausas <= 2)
                forma->abortar = true;
        });
        if (!interruptor)
            pausa.start(60);
        bool aprobado = false;
        QString mensaje;
        const bool ok = forma->TransaccionTerminal('V', aprobado, mensaje, 100);
        pausa.stop();
        FijaNombreArchivoConfiguracion(QString());
        EXPECT_EQ(ok, interruptor) << mensaje.toStdString();
        EXPECT_EQ(aprobado, interruptor);
        if (interruptor) {
            EXPECT_EQ(Celda(Fila("BAN"), "IdSeguimientoBanco"), "98765432");
        } else {
            EXPECT_TRUE(mensaje.startsWith("No se obtuvo respuesta bancaria")) << mensaje.toStdString();
            EXPECT_EQ(Celda(Fila("BAN"), "IdSeguimientoBanco"), "");
        }
    }
}

TEST_F(TerminalBancaria, AReplyWrittenInTwoPiecesIsReadWhole)
{
    // cut inside the authorisation code, the flag still up between the pieces
    bool aprobado = false;
    QString mensaje;
    EXPECT_TRUE(VentaCon("1234567890|trn_internal_respcode=-1|trn_auth_code=A1~2345|"
                         "trn_card_number=************1111|trn_msg_host=APROBADA|dcs_reply=OK|",
                         aprobado, mensaje))
        << mensaje.toStdString();
    EXPECT_TRUE(aprobado);
    EXPECT_EQ(Celda(Fila("BAN"), "NumAutorizacion"), "A12345");
    EXPECT_EQ(Celda(Fila("BAN"), "IdSeguimientoBanco"), "12345678");
}

TEST_F(TerminalBancaria, AnUnfinishedReplyIsKeptAndNeverADecline)
{
    pagos::gTurnosRespuestaIncompleta = 3;
    bool aprobado = true;
    QString mensaje;
    const bool ok = VentaCon("1234567890|trn_internal_respcode=-1|trn_auth_code=A1~!", aprobado, mensaje);
    pagos::gTurnosRespuestaIncompleta = 60;
    EXPECT_FALSE(ok);
    EXPECT_FALSE(aprobado);
    EXPECT_EQ(mensaje, QString::fromUtf8("La respuesta bancaria está incompleta.\r\nVerifique en la "
                                         "terminal si la operación fue aprobada antes de intentarla "
                                         "de nuevo.\r\nNúmero de seguimiento: 12345678"));
    EXPECT_EQ(Celda(Fila("BAN"), "IdSeguimientoBanco"), "");
    // the reply stays, under a name with its time
    const QStringList guardadas = QDir(carpeta).entryList({"TERMINAL.IN.*"}, QDir::Files);
    ASSERT_EQ(guardadas.size(), 1) << QDir(carpeta).entryList().join(' ').toStdString();
    EXPECT_TRUE(QRegularExpression("^TERMINAL\\.IN\\.\\d{8}-\\d{6}$").match(guardadas[0]).hasMatch())
        << guardadas[0].toStdString();
    QFile guardada(carpeta + guardadas[0]);
    ASSERT_TRUE(guardada.open(QIODevice::ReadOnly));
    EXPECT_EQ(guardada.readAll(), QByteArray("1234567890|trn_internal_respcode=-1|trn_auth_code=A1"));
    for (const char* f : {"TERMINAL.IN", "TERMINAL.OUT", "TERMINAL.FLG"})
        EXPECT_FALSE(QFile::exists(carpeta + f)) << f;
}

TEST_F(TerminalBancaria, AReplyArrivingAfterTheCashierGaveUpIsKeptAndNeverADecline)
{
    // Pause before any reply; the client answers (approved) while the till
    // waits for its window to close, then takes the flag away
    Venta(100);
    Cliente({QString("@") + kAprobada});
    Paga("BAN", 100);
    Totaliza();
    Script script;
    Abre();
    venta->DataFormasPago->Locate("Sigla", "BAN");
    int pausas = 0;
    QTimer pausa;
    QObject::connect(&pausa, &QTimer::timeout, [&] {
        if (pausas == 0) {
            ++pausas;
            forma->abortar = true;
        }
    });
    pausa.start(60);
    bool aprobado = true;
    QString mensaje;
    const bool ok = forma->TransaccionTerminal('V', aprobado, mensaje, 100);
    pausa.stop();
    EXPECT_EQ(pausas, 1);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(aprobado);
    EXPECT_TRUE(mensaje.startsWith(QString::fromUtf8("La respuesta bancaria está incompleta.")))
        << mensaje.toStdString();
    EXPECT_TRUE(mensaje.endsWith("12345678")) << mensaje.toStdString();
    const QStringList guardadas = QDir(carpeta).entryList({"TERMINAL.IN.*"}, QDir::Files);
    ASSERT_EQ(guardadas.size(), 1) << QDir(carpeta).entryList().join(' ').toStdString();
    QFile guardada(carpeta + guardadas[0]);
    ASSERT_TRUE(guardada.open(QIODevice::ReadOnly));
    EXPECT_EQ(guardada.readAll(), QByteArray(kAprobada));
}

// Every kind of exchange the terminal takes (its table), run on the same
// card payment of 100, with and without a recovered sale whose cut is of
// today: the request names the form of the kind sent (a return on the day
// of its sale's cut goes as a cancellation of that sale), and the approval
// leaves the row as the kind asked for says. A cancellation the cashier
// asks for (of an authorised amount he changed) empties the row: nothing
// stays charged. Any other approval (a sale, a return, however sent, a
// voucher's reprint) keeps the amount with the reply's card, authorisation
// and tracking number: the bank charged or refunded that card.
TEST_F(TerminalBancaria, EveryKindLeavesTheRowAsItsApprovalSays)
{
    const char* respuesta = "5555555555|trn_internal_respcode=-1|trn_auth_code=B00001|"
                            "trn_card_number=************2222|trn_exp_date=1228|trn_msg_host=APROBADA|"
                            "dcs_reply=OK|";
    struct Caso {
        TTipoTerminal tipo;
        bool corteDeHoy;
    };
    QList<Caso> casos;
    for (const TTipoTerminal& t : TiposTerminal())
        for (const bool hoy : {false, true})
            casos << Caso{t, hoy};
    QStringList respuestas;
    for (int i = 0; i < casos.size(); ++i)
        respuestas << respuesta;
    Venta(100);
    Cliente(respuestas);
    Paga("BAN", 100);
    Totaliza();
    Abre();
    data::DataSet& fp = *venta->DataFormasPago;
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString(c.tipo.tipo).toStdString() + (c.corteDeHoy ? " (corte de hoy)" : ""));
        gFechaHoraCorteRecuperado = c.corteDeHoy ? QDateTime::currentDateTime() : QDateTime();
        // a sale or a return comes with a row not yet sent; what is cancelled
        // or reprinted, with the approval it holds
        const bool aprobada = c.tipo.tipo == QLatin1Char('C') || c.tipo.tipo == QLatin1Char('R');
        ASSERT_TRUE(fp.Locate("Sigla", "BAN"));
        ASSERT_TRUE(fp.Edit());
        fp.FieldByName("CantPagada").SetAsFloat(100);
        fp.FieldByName("IdSeguimientoBanco").SetAsString(aprobada ? "12345678" : "");
        fp.FieldByName("NumAutorizacion").SetAsString(aprobada ? "A12345" : "");
        fp.FieldByName("NumTarjeta").SetAsString(aprobada ? "************1111" : "");
        ASSERT_TRUE(fp.Post());
        // the tracking prompt of a cancellation: the sale's number typed
        const bool cancela =
            c.tipo.tipo == QLatin1Char('C') || (c.tipo.tipo == QLatin1Char('D') && c.corteDeHoy);
        Script script;
        if (cancela)
            script.Modal([](QDialog& d) {
                if (auto* e = d.findChild<QLineEdit*>("edtSeguimiento"))
                    e->setText("12345678");
                return 1;
            });
        bool aprobado = false;
        QString mensaje;
        EXPECT_TRUE(forma->TransaccionTerminal(c.tipo.tipo, aprobado, mensaje, 100)) << mensaje.toStdString();
        EXPECT_TRUE(aprobado);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ++n;
        const QString enviada = QString::fromLatin1(Solicitud(n));
        QString formaEnviada = c.tipo.forma;
        for (const TTipoTerminal& t : TiposTerminal())
            if (cancela && t.tipo == QLatin1Char('C'))
                formaEnviada = t.forma;
        EXPECT_TRUE(enviada.startsWith("|dcs_form=" + formaEnviada + "|")) << enviada.toStdString();
        if (c.tipo.tipo == QLatin1Char('C')) {
            EXPECT_EQ(Importe(Fila("BAN")), 0);
            for (const char* campo : {"IdSeguimientoBanco", "NumAutorizacion", "NumTarjeta"})
                EXPECT_EQ(Celda(Fila("BAN"), campo), "") << campo;
        } else {
            EXPECT_EQ(Importe(Fila("BAN")), 100);
            EXPECT_EQ(Celda(Fila("BAN"), "NumAutorizacion"), "B00001");
            EXPECT_EQ(Celda(Fila("BAN"), "IdSeguimientoBanco"), "55555555");
            EXPECT_EQ(Celda(Fila("BAN"), "NumTarjeta"), "************2222");
            EXPECT_EQ(Celda(Fila("BAN"), "FormaLecturaTarjeta"), "S");
        }
    }
    gFechaHoraCorteRecuperado = QDateTime();
}

// A return on the day of its sale's cut, refunded by the bank as a
// cancellation of that sale, is posted with its card: the cut holds the
// refund with the reply's authorisation and tracking number.
TEST_F(TerminalBancaria, AReturnRefundedAsACancellationIsPostedWithItsCard)
{
    TipoMov("tipo_movim", "E");
    Recarga();
    Tenders("update pagos set pide_lectura_banda='S', es_tarjeta_credito='S' where cod_pago='BAN'");
    gFechaHoraCorteRecuperado = QDateTime::currentDateTime();
    Venta(100);
    Cliente({"5555555555|trn_internal_respcode=-1|trn_auth_code=B00001|trn_card_number=************2222|"
             "trn_msg_host=APROBADA|dcs_reply=OK|"});
    Paga("BAN", 100);
    Totaliza();
    Script script;
    script.Modal([&](QDialog& d) {
        static_cast<TFrmPagos&>(d).MnuTerminaOperacionClick();
        return ui::testing::DialogResult;
    });
    script.Modal([](QDialog& d) {
        if (auto* e = d.findChild<QLineEdit*>("edtSeguimiento"))
            e->setText("12345678");
        return 1;
    });
    EXPECT_EQ(CobraOperacion(nullptr), 1) << script.Report().toStdString();
    gFechaHoraCorteRecuperado = QDateTime();
    EXPECT_EQ(Solicitud(1), QByteArray("|dcs_form=T120S000|trn_orig_id=12345678|\r\n"));
    EXPECT_EQ(Posteos().size(), 1) << Posteos().join(" | ").toStdString();
    EXPECT_EQ(test::Valor("select concat(trim(sigla_pago), ' ', cast(abs(importe_pago_pesos) as signed), ' ', "
                          "trim(num_autorizacion), ' ', trim(id_seguimiento)) from cortes_detalle "
                          "where id_movimiento > 0")
                  .toString(),
              "BAN 100 B00001 55555555");
    TipoMov("tipo_movim", "S");
}

TEST(IntercambioTerminal, ARepliesWholeAnswerAndItsTrackingNumber)
{
    const struct {
        const char* texto;
        bool completa;
    } casos[] = {
        {"1234567890|trn_internal_respcode=-1|trn_auth_code=A12345|dcs_reply=OK|", true},
        {"1234567890|dcs_reply=OK|trn_internal_respcode=-1|\r\n", true},
        {"|trn_internal_respcode=05|dcs_reply=OK|", true},
        {"|dcs_reply=ERROR|", true},   // a failure is a whole answer too
        {"1234567890|trn_internal_respcode=-1|trn_auth_code=A12345|", false},
        {"1234567890|trn_internal_respcode=-1|dcs_reply=O", false},
        {"1234567890|dcs_reply=OK|trn_internal_respcode=-1|trn_auth_code=A1", false},
        {"1234567890|dcs_reply=OK|", false},
        {"", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RespuestaTerminalCompleta(c.texto), c.completa) << c.texto;
    EXPECT_EQ(SeguimientoDeRespuesta("1234567890|trn_auth_code=A1"), "12345678");
    EXPECT_EQ(SeguimientoDeRespuesta("|trn_auth_code=A1"), "");
    EXPECT_EQ(SeguimientoDeRespuesta("trn_auth_code=A1"), "");
}

TEST(IntercambioTerminal, RequestLinesReplyFieldsAndVoucher)
{
    const struct {
        QChar tipo;
        const char* meses;
        const char* linea;
    } solicitudes[] = {
        {'V', "", "|dcs_form=T060S000|trn_amount=1234.50|"},
        {'V', "06", "|dcs_form=T060S000|trn_amount=1234.50|trn_plan_id=3|trn_qty_pay=06|trn_grace_numbers=0|"},
        {'C', "", "|dcs_form=T120S000|trn_orig_id=12345678|"},
        {'D', "", "|dcs_form=T040S000|trn_amount=1234.50|trn_auth_code=A12345|"},
        {'R', "", "|dcs_form=PRINT|fmi_key=12345678|"},
    };
    gFormatoImporte = "#,##0.00";
    for (const auto& s : solicitudes)
        EXPECT_EQ(LineaSolicitudTerminal(s.tipo, 1234.5, "12345678", "A12345", s.meses), s.linea);

    // each field taken out with its name and bar; what is left leads with the tracking number
    QString respuesta = "1234567890|dcs_reply=OK|trn_msg_host=APROBADA|trn_print_document=A^B|";
    QString valor;
    ExtraeValorRespuesta("dcs_reply", respuesta, valor);
    EXPECT_EQ(valor, "OK");
    ExtraeValorRespuesta("trn_print_document", respuesta, valor);
    EXPECT_EQ(valor, "A^B");
    ExtraeValorRespuesta("trn_cvc", respuesta, valor);
    EXPECT_EQ(valor, "");
    EXPECT_EQ(respuesta, "1234567890|trn_msg_host=APROBADA|");

    // the voucher: a short leading piece dropped, the date, card and total lines framed
    const QString voucher =
        ArmaVoucherBancario("ABC^ 01-12-26 10:30 ^**/**  1234^TOTAL $ 100.00^_______^FINAL^sobra", 24);
    EXPECT_EQ(voucher.split('|'), QStringList({"  FECHA 01-12-26 10:30  ", "    **/** Aut: 1234     ", " ",
                                               "     TOTAL $ 100.00     ", " ", "         FINAL          ",
                                               ""}));
    EXPECT_EQ(TarjetaDeDocumento("XX% ************1111 VISA"), "************1111");
}
