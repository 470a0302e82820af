#include "core/devices/CvnPuertoSerie.h"

#include <QThread>

#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/printing/RawPrint.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/device/SerialPorts.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TfrmPuertoSerie* frmPuertoSerie = nullptr;

namespace {

// The drawer's kick on a serial port, sent twice.
constexpr char kPulsoCajon = 28;
constexpr int kPausaPulsosMs = 50;
constexpr int kEsperaEscrituraMs = 1000;

// Text before the next ',' ("" when there is none), and what follows it.
QString TomaHastaComa(QString& resto)
{
    const qsizetype coma = resto.indexOf(QLatin1Char(','));
    if (coma < 0)
        return QString();
    const QString pieza = resto.left(coma);
    resto = resto.mid(coma + 1);
    return pieza;
}

} // namespace

TfrmPuertoSerie::TfrmPuertoSerie(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmPuertoSerie"));
    setWindowTitle(QStringLiteral("Puerto Serie"));
    ComPort = new QSerialPort(this);
    ComPort->setObjectName(QStringLiteral("ComPort"));
}

TfrmPuertoSerie::~TfrmPuertoSerie() = default;

bool TfrmPuertoSerie::InterpretaPuertoSerie(const QString& texto, QString& puerto, qint32& baud,
                                            QSerialPort::Parity& paridad,
                                            QSerialPort::StopBits& stop,
                                            QSerialPort::DataBits& datos)
{
    QString resto = Mayusculas(texto);
    const qsizetype dosPuntos = resto.indexOf(QLatin1Char(':'));
    puerto = dosPuntos < 0 ? QString() : resto.left(dosPuntos);
    if (!resto.contains(QLatin1String("COM")) || dosPuntos < 0)
        return false;
    resto = resto.mid(dosPuntos + 1);

    bool numero = false;
    const int velocidad = TomaHastaComa(resto).toInt(&numero);
    if (numero)
        baud = velocidad;

    const char16_t letra = resto.isEmpty() ? u'\0' : resto[0].unicode();
    switch (letra) {
    case u'N': paridad = QSerialPort::EvenParity; break;
    case u'P': paridad = QSerialPort::OddParity; break;
    case u'S': paridad = QSerialPort::NoParity; break;
    default: break;
    }
    TomaHastaComa(resto);

    const int bits = TomaHastaComa(resto).toInt(&numero);
    if (!numero)
        datos = QSerialPort::Data8;
    else if (bits >= 5 && bits <= 8)
        datos = QSerialPort::DataBits(bits);

    QString textoStop = resto.contains(QLatin1Char(',')) ? TomaHastaComa(resto) : resto.left(1);
    const int paradas = textoStop.toInt(&numero);
    if (!numero)
        stop = QSerialPort::OneStop;
    else if (paradas == 1)
        stop = QSerialPort::OneStop;
    else if (paradas == 2)
        stop = QSerialPort::TwoStop;
    return true;
}

void TfrmPuertoSerie::AbreCajon(const QString& impresora, const QString& idImpresora)
{
    // Only tills that sell have a drawer.
    QString tipoMaquina;
    if (DMComun && DMComun->LocalizaCaja(gCaja, QString()))
        tipoMaquina = QuitaEspacios(
            DMComun->DataCajas->FieldByName(QStringLiteral("tipo_de_maquina")).AsString());
    if (tipoMaquina.isEmpty() || tipoMaquina[0] == u'8' || tipoMaquina[0] == u'9')
        return;

    if (!idImpresora.isEmpty())
        CargaImpresora(idImpresora);
    const QString codigo = gImpresora.abre_cajon;
    if (codigo.isEmpty())
        return;

    QString puerto;
    qint32 baud = 9600;
    QSerialPort::Parity paridad = QSerialPort::NoParity;
    QSerialPort::StopBits stop = QSerialPort::OneStop;
    QSerialPort::DataBits datos = QSerialPort::Data8;
    if (InterpretaPuertoSerie(codigo, puerto, baud, paridad, stop, datos)) {
        ComPort->setBaudRate(baud);
        ComPort->setParity(paridad);
        ComPort->setStopBits(stop);
        ComPort->setDataBits(datos);
        ComPort->setFlowControl(QSerialPort::NoFlowControl);
        if (!ComPort->isOpen()) {
            ComPort->setPortName(device::PortLocation(puerto));
            if (!ComPort->open(QIODevice::ReadWrite)) {
                MuestraAviso(false, true,
                             QStringLiteral("No se pudo abrir el puerto %1 del cajon: %2")
                                 .arg(puerto, ComPort->errorString()));
                return;
            }
        }
        ComPort->clear(QSerialPort::AllDirections);
        bool enviado = ComPort->write(&kPulsoCajon, 1) == 1 &&
                       ComPort->waitForBytesWritten(kEsperaEscrituraMs);
        QThread::msleep(kPausaPulsosMs);
        enviado = ComPort->write(&kPulsoCajon, 1) == 1 &&
                  ComPort->waitForBytesWritten(kEsperaEscrituraMs) && enviado;
        const QString error = ComPort->errorString();
        ComPort->close();
        if (!enviado)
            MuestraAviso(false, true,
                         QStringLiteral("No se pudo enviar la apertura del cajon al puerto %1: %2")
                             .arg(puerto, error));
        return;
    }

    // The drawer hangs on the ticket printer.
    RawPrint = std::make_unique<TRawPrint>();
    RawPrint->DeviceName = impresora;
    RawPrint->JobName = QStringLiteral("Abre_Caja") + QString::number(gCaja);
    bool correcto = RawPrint->BeginDoc();
    QString error = RawPrint->UltimoError();
    if (correcto) {
        correcto = RawPrint->Write(TextoACodigos(codigo));
        error = RawPrint->UltimoError();
        if (!RawPrint->EndDoc() && correcto) {
            correcto = false;
            error = RawPrint->UltimoError();
        }
    }
    if (!correcto)
        MuestraAviso(false, true,
                     QStringLiteral("No se pudo abrir el cajon en la impresora %1: %2")
                         .arg(impresora, error));
}
