/*
 * Checks how a cash drawer is opened: first the parsing of a serial port text, then the whole
 * opening against the test database. The fixture stores a till row and a serial definition, and
 * AbreCajon loads the definition named by its id into gImpresora. If abre_cajon is a port text the
 * drawer gets two bytes on that port; otherwise its codes go as one job to the printer, here a
 * capture folder. CORVANTA_COM2 points COM2 at a pseudo terminal and must be set before the call,
 * and a dialog script records any notice shown.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "support/Pty.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

// A port text, the expected return value and what each output must hold afterwards, including
// outputs the call leaves alone.
struct CasoPuerto {
    const char* texto;
    bool valido;
    const char* puerto;
    qint32 baud;
    QSerialPort::Parity paridad;
    QSerialPort::DataBits datos;
    QSerialPort::StopBits stop;
};

} // namespace

TEST(InterpretaPuertoSerie, ReadsThePortText)
{
    // Outputs start as 1200 / mark / 6 / 1.5: a value left as it was shows.
    const auto M = QSerialPort::MarkParity;
    const auto D6 = QSerialPort::Data6;
    const auto S15 = QSerialPort::OneAndHalfStop;
    // The return value, not the name, tells whether the text is a port: LPT1 is refused but its
    // name is still written, while a text without a colon empties it.
    const CasoPuerto casos[] = {
        {"COM2:9600,S,8,1", true, "COM2", 9600, QSerialPort::NoParity, QSerialPort::Data8,
         QSerialPort::OneStop},
        {"com1:19200,n,7,2", true, "COM1", 19200, QSerialPort::EvenParity, QSerialPort::Data7,
         QSerialPort::TwoStop},
        {"COM3:4800,P,5,1", true, "COM3", 4800, QSerialPort::OddParity, QSerialPort::Data5,
         QSerialPort::OneStop},
        // not numbers: baud untouched, 8 data bits, 1 stop bit
        {"COM1:X,S,A,B", true, "COM1", 1200, QSerialPort::NoParity, QSerialPort::Data8,
         QSerialPort::OneStop},
        // out of range: untouched
        {"COM1:9600,Q,9,3", true, "COM1", 9600, M, D6, S15},
        {"COM1:9600", true, "COM1", 1200, M, QSerialPort::Data8, S15},
        {"COM1", false, "", 1200, M, D6, S15},
        {"LPT1:9600,S,8,1", false, "LPT1", 1200, M, D6, S15},
        {"27 112 0 40 40", false, "", 1200, M, D6, S15},
    };
    for (const CasoPuerto& c : casos) {
        QString puerto = "antes";
        qint32 baud = 1200;
        QSerialPort::Parity paridad = M;
        QSerialPort::StopBits stop = S15;
        QSerialPort::DataBits datos = D6;
        // The stop bits go before the data bits here, the reverse of their order in CasoPuerto.
        EXPECT_EQ(TfrmPuertoSerie::InterpretaPuertoSerie(c.texto, puerto, baud, paridad, stop,
                                                         datos),
                  c.valido)
            << c.texto;
        EXPECT_EQ(puerto, c.puerto) << c.texto;
        EXPECT_EQ(baud, c.baud) << c.texto;
        EXPECT_EQ(paridad, c.paridad) << c.texto;
        EXPECT_EQ(datos, c.datos) << c.texto;
        EXPECT_EQ(stop, c.stop) << c.texto;
    }
}

// GoogleTest builds a new fixture object for each test, so the capture folder starts empty and the
// first job is 000001. The tables and globals outlive a test, which is why SetUp resets them.
class CajonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        gModulo = "VENTAS";
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        dm->RegistraImpresorasDefault();
        ASSERT_EQ(test::Exec("delete from cajas"), "");
        ASSERT_EQ(test::Exec("delete from impresoras where id_impresora in ('CSERIE','CVACIO')"),
                  "");
        // The till number must match the row inserted next: its tipo_de_maquina decides whether
        // this till has a drawer at all.
        gCaja = 5;
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 5}, {"nombre", "CAJA05"},
                                              {"tipo_de_maquina", "P"}}),
                  "");
        // The port text is stored in lower case; the serial test expects it in upper case once
        // loaded.
        ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "CSERIE"},
                                                   {"nombre", "CAJON SERIE"},
                                                   {"abre_cajon", "com2:9600,s,8,1"}}),
                  "");
        QDir().mkpath(dir.path() + "/captura");
        QDir().mkpath(dir.path() + "/trabajo");
        // The closing slash is needed: job names are appended to this path as they are.
        captura = dir.path() + "/captura/";
        gDirectorioTrabajo = dir.path() + "/trabajo/";
        gImpresora = impresoras{};
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a leftover value would send another
        // test's COM2 to this one's device.
        qunsetenv("CORVANTA_COM2");
        test::DescartaDMComun(dm);
    }
    QStringList Trabajos() const { return QDir(captura).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<TDMComun> dm;
    QTemporaryDir dir;
    QString captura;
    TfrmPuertoSerie frm;
};

TEST_F(CajonTest, SerialDrawerGetsTwoKicks)
{
    test::Pty pty;
    ASSERT_FALSE(pty.name.isEmpty());
    qputenv("CORVANTA_COM2", pty.name.toLocal8Bit());
    ui::testing::Script script;
    // The folder is passed as printer too, yet stays empty: a definition with a port text makes no
    // print job here.
    frm.AbreCajon(captura, "CSERIE");
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(pty.ReadAll(), QByteArray("\x1c\x1c"));
    EXPECT_EQ(gImpresora.abre_cajon, "COM2:9600,S,8,1");
    EXPECT_EQ(frm.ComPort->baudRate(), 9600);
    EXPECT_EQ(frm.ComPort->parity(), QSerialPort::NoParity);
    EXPECT_EQ(frm.ComPort->dataBits(), QSerialPort::Data8);
    EXPECT_EQ(frm.ComPort->stopBits(), QSerialPort::OneStop);
    EXPECT_FALSE(frm.ComPort->isOpen()) << "the port is held only for the two bytes";
    EXPECT_TRUE(Trabajos().isEmpty());
}

TEST_F(CajonTest, PrinterDrawerGetsTheSequenceAsOneJob)
{
    ui::testing::Script script;
    frm.AbreCajon(captura, "EPSONT");
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    ASSERT_EQ(Trabajos(), QStringList({"000001_Abre_Caja5.prn"}));
    QFile f(captura + Trabajos()[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // These are 27, 112, 0, 40 and 40. The length is given because the text would otherwise end at
    // the zero byte.
    EXPECT_EQ(f.readAll(), QByteArray("\x1b\x70\x00\x28\x28", 5));

    // Without a definition id the one already loaded is used.
    frm.AbreCajon(captura, "");
    EXPECT_EQ(Trabajos().size(), 2);
}

// A pulse with codes 128-159 (on time 150, off time 140) reaches the
// printer as the bytes typed in the definition, not as "?".
TEST_F(CajonTest, PrinterDrawerGetsCodesAbove127AsTyped)
{
    // SetUp does not clear CALTO, so the test deletes it before, in case an earlier run stopped
    // halfway, and after.
    ASSERT_EQ(test::Exec("delete from impresoras where id_impresora='CALTO'"), "");
    ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "CALTO"},
                                               {"nombre", "CAJON PULSO LARGO"},
                                               {"abre_cajon", "27,112,0,150,140"}}),
              "");
    ui::testing::Script script;
    frm.AbreCajon(captura, "CALTO");
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    ASSERT_EQ(Trabajos().size(), 1);
    QFile f(captura + Trabajos()[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toHex(' '), QByteArray("1b 70 00 96 8c"));
    ASSERT_EQ(test::Exec("delete from impresoras where id_impresora='CALTO'"), "");
}

TEST_F(CajonTest, NoDrawerOnTillsOfType8Or9OrNoneNorWithoutASequence)
{
    // The pseudo terminal is there to prove the silence: had CSERIE been kicked, its bytes would
    // show up in the last checks.
    test::Pty pty;
    qputenv("CORVANTA_COM2", pty.name.toLocal8Bit());
    ui::testing::Script script;
    for (const char* tipo : {"8", "9", ""}) {
        ASSERT_EQ(test::Exec(QString("update cajas set tipo_de_maquina='%1'").arg(tipo)), "");
        frm.AbreCajon(captura, "EPSONT");
        frm.AbreCajon(captura, "CSERIE");
    }
    // Back to a till with a drawer, so that only the definition can explain why nothing is sent.
    ASSERT_EQ(test::Exec("update cajas set tipo_de_maquina='P'"), "");
    frm.AbreCajon(captura, "LASER");   // no drawer sequence
    EXPECT_TRUE(gImpresora.abre_cajon.isEmpty());
    frm.AbreCajon(captura, "NOHAY");   // no such definition
    EXPECT_TRUE(Trabajos().isEmpty());
    EXPECT_TRUE(pty.ReadAll().isEmpty());
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
}

TEST_F(CajonTest, DrawerThatCannotBeReachedIsShownAndLogged)
{
    qputenv("CORVANTA_COM2", "/dev/corvanta-no-existe");
    const struct { const char* impresora; const char* id; const char* aviso; } casos[] = {
        {"/dev/corvanta-no-existe", "EPSONT",
         "No se pudo abrir el cajon en la impresora /dev/corvanta-no-existe"},
        {"", "CSERIE", "No se pudo abrir el puerto COM2 del cajon"},
    };
    for (const auto& c : casos) {
        ui::testing::Script script;
        script.Modal(1);
        frm.AbreCajon(c.impresora, c.id);
        ASSERT_EQ(script.Records().size(), 1) << c.id;
        EXPECT_TRUE(script.Records()[0].text.contains(c.aviso))
            << script.Records()[0].text.toStdString();
        // The log file is shared by both cases, but the notices differ, so the second cannot pass
        // on the first one's line.
        QString bitacora;
        files::ReadText(ArchivoBitacora(QDateTime::currentDateTime()), bitacora);
        EXPECT_TRUE(bitacora.contains(c.aviso)) << bitacora.toStdString();
    }
}
