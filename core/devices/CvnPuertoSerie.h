#pragma once
// The point of sale's hidden window for the cash drawer: a drawer on a
// serial port is kicked with two bytes, a drawer on the ticket printer with
// the printer definition's opening sequence sent as a raw job.
#include <QSerialPort>
#include <QString>
#include <QWidget>
#include <memory>

class TRawPrint;

class TfrmPuertoSerie : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPuertoSerie(QWidget* owner = nullptr);
    ~TfrmPuertoSerie() override;

    QSerialPort* ComPort;
    std::unique_ptr<TRawPrint> RawPrint;

    // Opens the drawer of this till: the definition idImpresora is loaded
    // first when given; its abre_cajon decides between the serial port and
    // the printer `impresora`. Tills of type 8 or 9 (or none) have no
    // drawer. Failures are shown and logged; the sale goes on.
    void AbreCajon(const QString& impresora, const QString& idImpresora);

    // "COM2:9600,S,8,1": true when the text holds "COM" and ':'. Parity
    // letters N even, P odd, S none; data bits 5-8 (8 when not a number);
    // stop bits 1 or 2 (1 when not a number). A value outside these leaves
    // its output as it was.
    static bool InterpretaPuertoSerie(const QString& texto, QString& puerto, qint32& baud,
                                      QSerialPort::Parity& paridad, QSerialPort::StopBits& stop,
                                      QSerialPort::DataBits& datos);

};

extern TfrmPuertoSerie* frmPuertoSerie;
