#include "core/devices/CvnScanner.h"

#include <QSerialPort>

#include "core/util/CvnTiposScanner.h"

void ConfiguraPuertoScanner(QSerialPort& puerto)
{
    puerto.setPortName(gPuertoScaner);
    puerto.setBaudRate(gBaudRatePuertoScaner);
    switch (gDataBitsPuertoScaner) {
    case 5: puerto.setDataBits(QSerialPort::Data5); break;
    case 6: puerto.setDataBits(QSerialPort::Data6); break;
    case 7: puerto.setDataBits(QSerialPort::Data7); break;
    case 8: puerto.setDataBits(QSerialPort::Data8); break;
    default: break;
    }
    if (gStopBitsPuertoScaner == 1)
        puerto.setStopBits(QSerialPort::OneStop);
    else if (gStopBitsPuertoScaner == 2)
        puerto.setStopBits(QSerialPort::TwoStop);
    if (gParidadPuertoScaner == QLatin1String("NON"))
        puerto.setParity(QSerialPort::OddParity);
    else if (gParidadPuertoScaner == QLatin1String("PAR"))
        puerto.setParity(QSerialPort::EvenParity);
    else
        puerto.setParity(QSerialPort::NoParity);
}
